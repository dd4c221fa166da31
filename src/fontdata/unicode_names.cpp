/*
 * Parses semicolon-separated UnicodeData lines into a list sorted by code point and answers
 * queries on it: names, categories, combining classes and name searches. A load decodes the text,
 * parses line by line, sorts, then builds a direct table for low code points and an index of
 * canonical pairs, both of which depend on the sorted list. The free routines at the end test for
 * invisible characters and reorder combining marks, using either a database passed in or the
 * global UnicodeNames. They accept a null database and then treat characters as having no entry.
 */
#include "fontdata/unicode_names.h"

#include <algorithm>
#include <array>
#include <utility>

#include "fontdata/reference_text.h"
#include "runtime/utils_serialization.h"
#include "runtime/utils_textconv.h"

namespace vc {

TUnicodeNames* UnicodeNames = nullptr;

namespace {

using GC = TGeneralCategory;

// Serves both directions: abbreviation to category while parsing, and category to description for
// display. Dropping a row without lowering 30 would still compile and leave a value-initialized
// record at the end.
constexpr std::array<TheGeneralCategoryRecord, 30> kGeneralCategories = {{
    {"Lu", GC::gcUppercaseLetter, "an uppercase letter"},
    {"Ll", GC::gcLowercaseLetter, "a lowercase letter"},
    {"Lt", GC::gcTitlecaseLetter, "a digraphic character, with first part uppercase"},
    {"Lm", GC::gcModifierLetter, "a modifier letter"},
    {"Lo", GC::gcOtherLetter, "other letters, including syllables and ideographs"},
    {"Mn", GC::gcNonspacingMark, "a nonspacing combining mark (zero advance width)"},
    {"Mc", GC::gcSpacingMark, "a spacing combining mark (positive advance width)"},
    {"Me", GC::gcEnclosingMark, "an enclosing combining mark"},
    {"Nd", GC::gcDecimalNumber, "a decimal digit"},
    {"Nl", GC::gcLetterNumber, "a letterlike numeric character"},
    {"No", GC::gcOtherNumber, "a numeric character of other type"},
    {"Pc", GC::gcConnectorPunctuation, "a connecting punctuation mark, like a tie"},
    {"Pd", GC::gcDashPunctuation, "a dash or hyphen punctuation mark"},
    {"Ps", GC::gcOpenPunctuation, "an opening punctuation mark (of a pair)"},
    {"Pe", GC::gcClosePunctuation, "a closing punctuation mark (of a pair)"},
    {"Pi", GC::gcInitialPunctuation, "an initial quotation mark"},
    {"Pf", GC::gcFinalPunctuation, "a final quotation mark"},
    {"Po", GC::gcOtherPunctuation, "a punctuation mark of other type"},
    {"Sm", GC::gcMathSymbol, "a symbol of mathematical use"},
    {"Sc", GC::gcCurrencySymbol, "a currency sign"},
    {"Sk", GC::gcModifierSymbol, "a non-letterlike modifier symbol"},
    {"So", GC::gcOtherSymbol, "a symbol of other type"},
    {"Zs", GC::gcSpaceSeparator, "a space character (of various non-zero widths)"},
    {"Zl", GC::gcLineSeparator, "U+2028 LINE SEPARATOR only"},
    {"Zp", GC::gcParagraphSeparator, "U+2029 PARAGRAPH SEPARATOR only"},
    {"Cc", GC::gcControl, "a C0 or C1 control code"},
    {"Cf", GC::gcFormat, "a format control character"},
    {"Cs", GC::gcSurrogate, "a surrogate code point"},
    {"Co", GC::gcPrivateUse, "a private-use character"},
    {"Cn", GC::gcUnassigned, "a reserved unassigned code point or a noncharacter"},
}};

// Bidi abbreviations; index + 1 is the TBidiClass value.
constexpr std::array<std::string_view, 23> kBidiAbbr = {
    "L", "R", "AL", "EN", "ES", "ET", "AN", "CS", "NSM", "BN", "B", "S",
    "WS", "ON", "LRE", "LRO", "RLE", "RLO", "PDF", "LRI", "RLI", "FSI", "PDI"};

// Decomposition tags; index + 2 is the TDecompositionType value.
constexpr std::array<std::string_view, 16> kDecompositionTags = {
    "<font>", "<noBreak>", "<initial>", "<medial>", "<final>", "<isolated>", "<circle>", "<super>",
    "<sub>", "<vertical>", "<wide>", "<narrow>", "<small>", "<square>", "<fraction>", "<compat>"};

// Decides whether the code points of a decomposition are stored. For the other types, such as
// <font> or <circle>, the entry keeps its type but its mapping fields stay at their defaults.
bool ReadsCodePoints(TDecompositionType aType) {
  using DT = TDecompositionType;
  switch (aType) {
    case DT::dtCanonical:
    case DT::dtInitial:
    case DT::dtMedial:
    case DT::dtFinal:
    case DT::dtIsolated:
    case DT::dtCompatibility:
      return true;
    default:
      return false;
  }
}

// Decimal integer of a whole text; -1 when it is not one.
int32_t DecimalOrMinusOne(std::string_view aText) {
  // Nine digits at most, so the largest value is 999999999 and the int32_t sum below can't
  // overflow. A sign or a blank also gives -1.
  if (aText.empty() || aText.size() > 9) return -1;
  int32_t v = 0;
  for (char c : aText) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

// The text before the next aSep, advancing aRest past it; the remainder when
// there is no separator.
std::string_view Cut(std::string_view& aRest, char aSep) {
  // Once the last separator is consumed, aRest is empty and further calls return empty views. A
  // line with too few fields therefore yields empty fields rather than an error.
  const size_t p = aRest.find(aSep);
  std::string_view field;
  if (p == std::string_view::npos) {
    field = aRest;
    aRest = {};
  } else {
    field = aRest.substr(0, p);
    aRest.remove_prefix(p + 1);
  }
  return field;
}

bool ParseUnicodeDataLine(std::string_view aLine, TUnicodeMapping& aEntry) {
  std::string_view rest = aLine;
  std::array<std::string_view, 15> f{};
  // Fourteen cuts take the first fourteen fields; whatever follows the fourteenth semicolon lands
  // in f[14], which isn't used below.
  for (size_t i = 0; i < 14; ++i) f[i] = Cut(rest, ';');
  f[14] = rest;

  const std::string_view first = TrimView(f[0]);
  if (first.empty() || first[0] == '#') return false;
  const int32_t cp = HexTextToInt(first);
  if (cp < 0) return false;

  // Resets the whole entry, because the caller reuses one object for all lines and moves from it
  // after each success.
  aEntry = TUnicodeMapping();
  aEntry.UnicodeValue = cp;
  aEntry.UnicodeName = std::string(f[1]);
  // Control characters share one placeholder name, so the older name in field 10 is added to tell
  // them apart: U+000A becomes "<control> [LINE FEED (LF)]".
  if (aEntry.UnicodeName == "<control>" && !f[10].empty())
    aEntry.UnicodeName = "<control> [" + std::string(f[10]) + "]";
  aEntry.CanonicalCombiningClass = DecimalOrMinusOne(f[3]);
  aEntry.GeneralCategory = GeneralCategoryFromAbbr(f[2]);
  aEntry.BidiClass = BidiClassFromAbbr(f[4]);

  std::string_view decomposition = TrimView(f[5]);
  aEntry.DecompositionType = TDecompositionType::dtNone;
  if (!decomposition.empty()) {
    // A leading tag marks a non-canonical decomposition, and Cut leaves just the code points in
    // the view. "<compat> 0020 0308" leaves "0020 0308"; "0041 030A" has no tag and is canonical.
    // An unknown tag gives dtNone, so its code points aren't read.
    if (decomposition[0] == '<') {
      const std::string_view tag = Cut(decomposition, ' ');
      aEntry.DecompositionType = DecompositionTypeFromTag(tag);
    } else {
      aEntry.DecompositionType = TDecompositionType::dtCanonical;
    }
    if (ReadsCodePoints(aEntry.DecompositionType)) {
      // Room for four code points: missing ones become -1 and those beyond the fourth are ignored.
      // "0041 030A" gives 0x41, 0x30A, -1, -1.
      int32_t m[4];
      for (int32_t& v : m) {
        const std::string_view part = TrimView(Cut(decomposition, ' '));
        v = part.empty() ? -1 : HexTextToInt(part);
      }
      // A mapping is stored only if it starts with a positive code point other than the character
      // itself, so no entry begins its decomposition with itself.
      if (m[0] > 0 && m[0] != cp) {
        aEntry.DecompositionMapping1 = m[0];
        aEntry.DecompositionMapping2 = m[1];
        aEntry.DecompositionMapping3 = m[2];
        aEntry.DecompositionMapping4 = m[3];
      }
    }
  }
  aEntry.UppercaseMapping = f[12].empty() ? -1 : HexTextToInt(f[12]);
  aEntry.LowercaseMapping = f[13].empty() ? -1 : HexTextToInt(f[13]);
  return true;
}

int32_t ClassOrZero(const TUnicodeNames* aNames, int32_t aCodePoint) {
  return aNames ? aNames->CombiningClassOf(aCodePoint) : 0;
}

}  // namespace

std::span<const TheGeneralCategoryRecord> GeneralCategoryTable() { return kGeneralCategories; }

std::string GeneralCategoryDescription(TGeneralCategory aCategory) {
  for (const auto& r : kGeneralCategories)
    if (r.Cat == aCategory) return std::string(r.Descr);
  return {};
}

// Exact, case-sensitive match. Unknown text gives the same result as "Cn", so callers can't tell
// the two apart.
TGeneralCategory GeneralCategoryFromAbbr(std::string_view aAbbr) {
  for (const auto& r : kGeneralCategories)
    if (r.Abbr == aAbbr) return r.Cat;
  return TGeneralCategory::gcUnassigned;
}

// The position in kBidiAbbr defines the value: "L" at index 0 gives 1, "PDI" at index 22 gives 23.
// Reordering the table would silently change the classes.
TBidiClass BidiClassFromAbbr(std::string_view aAbbr) {
  for (size_t i = 0; i < kBidiAbbr.size(); ++i)
    if (kBidiAbbr[i] == aAbbr) return static_cast<TBidiClass>(i + 1);
  return TBidiClass::bcUnknown;
}

// Expects the tag with its angle brackets. "<font>" at index 0 gives 2 and "<compat>" at index 15
// gives 17, so the table order must follow the enumeration.
TDecompositionType DecompositionTypeFromTag(std::string_view aTag) {
  for (size_t i = 0; i < kDecompositionTags.size(); ++i)
    if (kDecompositionTags[i] == aTag) return static_cast<TDecompositionType>(i + 2);
  return TDecompositionType::dtNone;
}

// ---------------------------------------------------------------- TCanonicals

void TCanonicals::BuildIndex() {
  // Records whether the list happens to be sorted by code point; ByCodePoint uses binary search
  // only then.
  fInCodePointOrder = std::is_sorted(fItems.begin(), fItems.end(), [](const TCanonical& a, const TCanonical& b) {
    return a.fUnicodeValue < b.fUnicodeValue;
  });
  // Sorts positions rather than the items, so the code point order of fItems survives. The stable
  // sort keeps equal pairs in list order, which makes Find return the same first match as its
  // linear scan.
  fByPair.resize(fItems.size());
  for (size_t i = 0; i < fByPair.size(); ++i) fByPair[i] = static_cast<uint32_t>(i);
  std::stable_sort(fByPair.begin(), fByPair.end(), [this](uint32_t a, uint32_t b) {
    const TCanonical& one = fItems[a];
    const TCanonical& other = fItems[b];
    return std::pair(one.fDecompositionMapping1, one.fDecompositionMapping2) <
           std::pair(other.fDecompositionMapping1, other.fDecompositionMapping2);
  });
  fIndexed = true;
}

// Without an index, or with items out of order, this falls back to a linear scan. With duplicates
// both ways return the first item. The result points into fItems.
const TCanonical* TCanonicals::ByCodePoint(int32_t aCodePoint) const {
  if (fIndexed && fInCodePointOrder) {
    const auto it = std::lower_bound(fItems.begin(), fItems.end(), aCodePoint,
                                     [](const TCanonical& c, int32_t v) { return c.fUnicodeValue < v; });
    return it != fItems.end() && it->fUnicodeValue == aCodePoint ? &*it : nullptr;
  }
  for (const auto& c : fItems)
    if (c.fUnicodeValue == aCodePoint) return &c;
  return nullptr;
}

// Looks up the character that decomposes to this pair: (0x41, 0x30A) finds U+00C5. A decomposition
// to a single code point has -1 as its second part, so it is found only by passing -1.
const TCanonical* TCanonicals::Find(int32_t aDecompositionMapping1, int32_t aDecompositionMapping2) const {
  if (fIndexed) {
    const std::pair key(aDecompositionMapping1, aDecompositionMapping2);
    const auto it = std::lower_bound(fByPair.begin(), fByPair.end(), key, [this](uint32_t i, const auto& v) {
      return std::pair(fItems[i].fDecompositionMapping1, fItems[i].fDecompositionMapping2) < v;
    });
    if (it == fByPair.end()) return nullptr;
    const TCanonical& c = fItems[*it];
    return c.fDecompositionMapping1 == aDecompositionMapping1 && c.fDecompositionMapping2 == aDecompositionMapping2 ? &c
                                                                                                                   : nullptr;
  }
  for (const auto& c : fItems)
    if (c.fDecompositionMapping1 == aDecompositionMapping1 && c.fDecompositionMapping2 == aDecompositionMapping2)
      return &c;
  return nullptr;
}

// ---------------------------------------------------------------- TUnicodeNames

void TUnicodeNames::Clear() {
  // The three containers must be emptied together, since fDirect holds positions in fItems and
  // fCanonicals is derived from it.
  fItems.clear();
  fDirect.clear();
  fCanonicals.Clear();
}

void TUnicodeNames::LoadFromFile(const std::string& aFilename) {
  // Reading and decoding come before LoadFromLines clears the list, so an exception in either
  // leaves the previous contents in place.
  const std::string bytes = ReadFileBytes(aFilename);
  LoadFromLines(SplitLines(DecodeTextBytes(bytes, TDefaultTextEncoding::teAnsi)));
}

void TUnicodeNames::LoadFromStream(TStream& aData) {
  const std::string bytes = ReadStreamBytes(aData);
  LoadFromLines(SplitLines(DecodeTextBytes(bytes, TDefaultTextEncoding::teAnsi)));
}

void TUnicodeNames::LoadFromLines(const std::vector<std::string>& aLines) {
  Clear();
  fItems.reserve(aLines.size());
  TUnicodeMapping entry;
  for (const std::string& line : aLines) {
    try {
      if (ParseUnicodeDataLine(line, entry)) fItems.push_back(std::move(entry));
    } catch (const std::exception&) {
      // A line that cannot be parsed is skipped.
    }
  }
  // The lookups by code point need ascending order. Stability keeps duplicate code points in file
  // order, so the first line wins.
  std::stable_sort(fItems.begin(), fItems.end(), [](const TUnicodeMapping& a, const TUnicodeMapping& b) {
    return a.UnicodeValue < b.UnicodeValue;
  });
  constexpr int32_t kDirectLimit = 0x3400;
  fDirect.assign(kDirectLimit, -1);
  // Runs backwards so that the first of several duplicates is written last and stays, matching
  // what lower_bound finds above the limit.
  for (size_t i = fItems.size(); i-- > 0;)
    if (fItems[i].UnicodeValue >= 0 && fItems[i].UnicodeValue < kDirectLimit)
      fDirect[static_cast<size_t>(fItems[i].UnicodeValue)] = static_cast<int32_t>(i);
  // Must follow the sort, so that the characters are added in ascending code point order. Only the
  // first two mapping values are passed on.
  for (const auto& e : fItems)
    if (e.DecompositionType == TDecompositionType::dtCanonical)
      fCanonicals.Add(TCanonical(e.UnicodeValue, e.DecompositionMapping1, e.DecompositionMapping2));
  fCanonicals.BuildIndex();
}

// Below 0x3400 the table gives the final answer, including a miss; other values use binary search.
// Only code points with a line of their own are found: a range given by its "First" and "Last"
// lines yields nullptr for those in between. The pointer is valid until the next load or Clear.
const TUnicodeMapping* TUnicodeNames::GetUnicodeCodePointInfo(int32_t aCodePoint) const {
  if (aCodePoint >= 0 && static_cast<size_t>(aCodePoint) < fDirect.size()) {
    const int32_t index = fDirect[static_cast<size_t>(aCodePoint)];
    return index < 0 ? nullptr : &fItems[static_cast<size_t>(index)];
  }
  const auto it = std::lower_bound(fItems.begin(), fItems.end(), aCodePoint,
                                   [](const TUnicodeMapping& e, int32_t v) { return e.UnicodeValue < v; });
  if (it == fItems.end() || it->UnicodeValue != aCodePoint) return nullptr;
  return &*it;
}

// A character without an entry counts as class 0, while an entry whose class field wasn't a number
// gives -1.
int32_t TUnicodeNames::CombiningClassOf(int32_t aCodePoint) const {
  const TUnicodeMapping* e = GetUnicodeCodePointInfo(aCodePoint);
  return e ? e->CanonicalCombiningClass : 0;
}

std::string TUnicodeNames::GetUnicode(int32_t aCodePoint) const {
  if (aCodePoint < 0) return {};
  const TUnicodeMapping* e = GetUnicodeCodePointInfo(aCodePoint);
  return e ? e->UnicodeName : std::string();
}

// Turns the upper-case database name into sentence case: "LATIN CAPITAL LETTER A" becomes "Latin
// capital letter A". Unknown characters give an empty text.
std::string TUnicodeNames::GetCharacterDescription(int32_t aCodePoint, bool aIsSymbol) const {
  if (aCodePoint < 0) return {};
  int32_t cp = aCodePoint;
  // In symbol mode 0xF041 is looked up as byte 0x41, while codes from 0xF100 up give no
  // description. Values up to 0xEFFF are looked up unchanged.
  if (aIsSymbol && cp > 0xEFFF) {
    // The symbol area stands for the bytes of the ANSI code page.
    const int32_t code = cp - 0xF000;
    if (code >= 256) return {};
    cp = static_cast<int32_t>(AnsiCharToUnicode(static_cast<unsigned char>(code)));
  }
  std::string text = AsciiLower(GetUnicode(cp));
  const std::string_view phrase = "capital letter ";
  const size_t p = text.find(phrase);
  // The length check guards against a name that ends with the phrase. Only one letter is raised,
  // so "LATIN CAPITAL LETTER AE" ends in "Ae".
  if (p != std::string::npos && p + phrase.size() < text.size()) {
    char& c = text[p + phrase.size()];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 'a' + 'A');
  return text;
}

std::string TUnicodeNames::GetCharacterGeneralCategory(int32_t aCodePoint, bool aIsSymbol) const {
  if (aIsSymbol) return {};
  const TUnicodeMapping* e = GetUnicodeCodePointInfo(aCodePoint);
  return e ? GeneralCategoryDescription(e->GeneralCategory) : std::string();
}

// The start value is exclusive, so passing the last hit continues the search. Start forward with
// -1 to include U+0000, and backward with a value above the last code point. The result is -1 when
// nothing matches.
int32_t TUnicodeNames::SearchPartOfName(const std::string& aSearchString, int32_t aPreviousUnicodeValue,
                                        bool aMatchCase, bool aFindWholeWordsOnly, bool aSearchBackward) const {
  if (fItems.empty()) return -1;
  const std::string search = aMatchCase ? aSearchString : AsciiUpper(aSearchString);
  auto matches = [&](const TUnicodeMapping& e) {
    const std::string name = aMatchCase ? e.UnicodeName : AsciiUpper(e.UnicodeName);
    // The whole-word option compares the complete name, so "LETTER A" doesn't match "LATIN CAPITAL
    // LETTER A". Otherwise an empty search text matches every entry.
    return aFindWholeWordsOnly ? name == search : name.find(search) != std::string::npos;
  };
  if (!aSearchBackward) {
    for (const auto& e : fItems)
      if (e.UnicodeValue > aPreviousUnicodeValue && matches(e)) return e.UnicodeValue;
  } else {
    for (auto it = fItems.rbegin(); it != fItems.rend(); ++it)
      if (it->UnicodeValue < aPreviousUnicodeValue && matches(*it)) return it->UnicodeValue;
  }
  return -1;
}

// ---------------------------------------------------------------- free routines

bool IsInvisibleCharacter(int32_t aCodePoint) { return IsInvisibleCharacter(aCodePoint, UnicodeNames); }

bool IsInvisibleCharacter(int32_t aCodePoint, const TUnicodeNames* aNames) {
  static constexpr int32_t kListed[] = {
      0x0020, 0x00A0, 0x1680, 0x180E, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006,
      0x2007, 0x2008, 0x2009, 0x200A, 0x200B, 0x200C, 0x200D, 0x200E, 0x200F, 0x2011, 0x2028,
      0x2029, 0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x202F, 0x205F, 0x2060, 0x2061, 0x2062,
      0x2063, 0x3000, 0xFE00, 0xFE01, 0xFE02, 0xFE03, 0xFE04, 0xFE05, 0xFE06, 0xFE07, 0xFE08,
      0xFE09, 0xFE0A, 0xFE0B, 0xFE0C, 0xFE0D, 0xFE0E, 0xFE0F, 0xFEFF};
  static_assert(std::size(kListed) == 52);
  for (int32_t v : kListed)
    if (v == aCodePoint) return true;
  // Also covers negative values.
  if (aCodePoint <= 0x20) return true;
  if (aCodePoint >= 0x7F && aCodePoint <= 0xA0) return true;
  switch (aCodePoint) {
    case 0x00AD: case 0x034F: case 0x115F: case 0x1160: case 0x2800: case 0x2D7C: case 0x3164: case 0xFFA0:
      return true;
    default:
      break;
  }
  if (aCodePoint >= 0xFFF9 && aCodePoint <= 0xFFFD) return true;
  // Catches control and format characters outside the fixed lists, such as U+061C. With a null
  // database only the lists decide.
  if (aNames) {
    const TUnicodeMapping* e = aNames->GetUnicodeCodePointInfo(aCodePoint);
    if (e && (e->GeneralCategory == TGeneralCategory::gcControl || e->GeneralCategory == TGeneralCategory::gcFormat))
      return true;
  }
  return false;
}

void NFCReorder(TStableIntegerList& aList) { NFCReorder(aList, UnicodeNames); }

void NFCReorder(TStableIntegerList& aList, const TUnicodeNames* aNames) {
  // The order of two pairs: by combining class when both characters are in
  // the database and their classes differ, else by position. This is not a
  // strict weak order (a character without entry is "equal" to everything),
  // so the pairs are inserted one by one, each moving left only past pairs it
  // must precede; that keeps the order stable by position.
  const size_t n = aList.size();
  // Classes are fetched once for each pair, as the insertion below compares the same pairs
  // repeatedly.
  std::vector<int32_t> cls(n);
  std::vector<bool> known(n);
  for (size_t i = 0; i < n; ++i) {
    const TUnicodeMapping* e = aNames ? aNames->GetUnicodeCodePointInfo(aList[i].Value) : nullptr;
    known[i] = e != nullptr;
    cls[i] = e ? e->CanonicalCombiningClass : 0;
  }
  auto before = [&](size_t a, size_t b) {
    if (known[a] && known[b] && cls[a] != cls[b]) {
      // Class 0 is tested before the numeric comparison so that it also precedes -1, the class of
      // an entry with an unreadable class field.
      if (cls[a] == 0) return true;
      if (cls[b] == 0) return false;
      return cls[a] < cls[b];
    }
    return aList[a].Index < aList[b].Index;
  };
  // Sort a permutation so the class arrays stay aligned with the pairs.
  std::vector<size_t> order;
  order.reserve(n);
  // For a, U+0301 (230), U+0323 (220) the last mark moves left past U+0301 and stops at the class
  // 0 letter, giving a, U+0323, U+0301. A class 0 character moves left past marks too, so a list
  // should hold one base with its marks.
  for (size_t i = 0; i < n; ++i) {
    size_t j = order.size();
    while (j > 0 && before(i, order[j - 1])) --j;
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(j), i);
  }
  TStableIntegerList sorted;
  sorted.reserve(n);
  for (size_t i : order) sorted.push_back(aList[i]);
  aList.swap(sorted);
}

void ReorderCombiningMarks(TStableIntegerList& aList) { ReorderCombiningMarks(aList, UnicodeNames); }

void ReorderCombiningMarks(TStableIntegerList& aList, const TUnicodeNames* aNames) {
  if (aList.empty()) return;
  // The base is copied and taken out so that no mark can move ahead of it.
  const TStableInteger base = aList.front();
  aList.erase(aList.begin());

  // Shadda (class 33) first.
  std::stable_partition(aList.begin(), aList.end(),
                        [&](const TStableInteger& p) { return ClassOrZero(aNames, p.Value) == 33; });

  // Modifier combining marks move to the start of their run.
  auto isModifierMark = [](int32_t cp) {
    switch (cp) {
      case 0x0654: case 0x0655: case 0x0658: case 0x06DC: case 0x06E3: case 0x06E7: case 0x06E8: case 0x08D3:
      case 0x08F3:
        return true;
      default:
        return false;
    }
  };
  // Class 220 comes second, so its marks end up ahead of those of class 230. After a base, U+0651,
  // U+0655, U+0654 first becomes U+0654, U+0651, U+0655 and then U+0655, U+0654, U+0651.
  for (int32_t runClass : {230, 220}) {
    size_t target = 0;
    bool blocked = false;
    for (size_t i = 0; i < aList.size(); ++i) {
      // A run is a stretch of neighbours with the same class, so the list should already be in
      // class order, as NFCReorder leaves it. target restarts at 0, the front of the list after
      // the base, so moved marks also pass the shadda.
      if (ClassOrZero(aNames, aList[i].Value) != runClass) {
        target = 0;
        blocked = false;
        continue;
      }
      if (blocked) continue;
      if (isModifierMark(aList[i].Value)) {
        // Copied because erase shifts the elements. Removing at i and inserting at or before i
        // leaves the later elements in place, so the loop skips none.
        const TStableInteger moved = aList[i];
        aList.erase(aList.begin() + static_cast<std::ptrdiff_t>(i));
        aList.insert(aList.begin() + static_cast<std::ptrdiff_t>(target), moved);
        ++target;
      } else {
        // Only modifier marks that lead their run move. In U+0653, U+0654 the first isn't one, so
        // U+0654 stays behind it.
        blocked = true;
      }
    }
  }

  TStableInteger first = base;
  // The base returns with Index -1 instead of its own, while the marks keep the Index they came
  // with although their order may have changed.
  first.Index = -1;
  aList.insert(aList.begin(), first);
}

}  // namespace vc
