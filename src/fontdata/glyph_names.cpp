/*
 * Translates between code points and glyph names, using lists read from semicolon-separated text,
 * and derives valid glyph names and file names. A list can be searched by code point, by binary
 * search once it is sorted that way, or by name through an index that is built on the first name
 * lookup and dropped when entries may change. The program-wide routines consult shared list
 * pointers first and then fall back on spelled-out forms such as uni0041. A result of -1 stands
 * for no code point throughout.
 */
#include "fontdata/glyph_names.h"

#include <algorithm>
#include <cstdio>

#include "fontdata/reference_text.h"
#include "runtime/utils_serialization.h"
#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"

namespace vc {

// These may be null; the routines below then answer as if the list held no names, and
// DefaultGlyphNameEx returns its fallback.
TGlyphNames* AglfnGlyphNames = nullptr;
TGlyphNames* DefaultGlyphNames = nullptr;
TLegacyGlyphNameList* LegacyGlyphNames = nullptr;

namespace {

// Pads to at least four digits and grows when needed: 0x41 gives 0041 and 0x1F600 gives 1F600.
std::string HexCodepoint(int32_t aValue) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(aValue));
  return buf;
}

std::string ListLine(const TGlyphName& aEntry) { return HexCodepoint(aEntry.Codepoint) + ";" + aEntry.GlyphName; }

// A decimal integer with an optional sign; false when the text is not one.
bool DecimalToInt(std::string_view aText, int32_t& aValue) {
  size_t i = 0;
  bool negative = false;
  if (i < aText.size() && (aText[i] == '+' || aText[i] == '-')) negative = aText[i++] == '-';
  // An empty text or a lone sign holds no digits and is refused.
  if (i >= aText.size()) return false;
  int64_t v = 0;
  for (; i < aText.size(); ++i) {
    const char c = aText[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    // Stopping at each digit keeps a long text from overflowing the 64-bit value. One more than
    // INT32_MAX is let through because -2147483648 needs it; the range test after the sign is
    // applied refuses the positive form.
    if (v > int64_t(INT32_MAX) + 1) return false;
  }
  v = negative ? -v : v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  aValue = static_cast<int32_t>(v);
  return true;
}

// Ends each line with CR LF and saves the text in one go; a failed save raises to the caller.
void WriteTextFile(const std::string& aFilename, const std::vector<std::string>& aLines) {
  std::string text;
  for (const std::string& l : aLines) text += l + "\r\n";
  TMemoryStream stream;
  if (!text.empty()) stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  stream.SaveToFile(aFilename);
}

}  // namespace

// ---------------------------------------------------------------- TGlyphNames

TGlyphName* TGlyphNames::GetItem(int32_t aIndex) {
  // The caller receives a writable entry and may rename it, so the name index cannot be relied on
  // afterwards.
  InvalidateNameIndex();
  if (aIndex < 0 || aIndex >= Count())
    throw EGlyphNameListError(SafeFormat("List index out of bounds (%d)", {aIndex}));
  return &fGlyphNames[static_cast<size_t>(aIndex)];
}

const TGlyphName* TGlyphNames::GetItem(int32_t aIndex) const { return const_cast<TGlyphNames*>(this)->GetItem(aIndex); }

void TGlyphNames::AddName(int32_t aCodepoint, const std::string& aName, bool aOverride) {
  InvalidateNameIndex();
  // Overriding renames the entry found for the code point and leaves its position alone. Without
  // it the entry is appended even when the code point is already listed, so one code point can
  // have several names.
  if (aOverride) {
    if (TGlyphName* existing = GetItemByCodepoint(aCodepoint)) {
      existing->GlyphName = aName;
      return;
    }
  }
  fGlyphNames.push_back(TGlyphName{aCodepoint, aName});
}

int32_t TGlyphNames::IndexOfCodepoint(int32_t aCodepoint) const {
  // The flag must be true only while the entries are in code point order. For 10, 20, 30, 40 and a
  // search for 30, mid is first 1, where 20 is too small, then 2, which is returned. Among equal
  // code points this may return any of them, while the scan below returns the first.
  if (fSortedByCodepoint) {
    int32_t lo = 0, hi = Count() - 1;
    while (lo <= hi) {
      const int32_t mid = (lo + hi) / 2;
      const int32_t v = fGlyphNames[static_cast<size_t>(mid)].Codepoint;
      if (v < aCodepoint) {
        lo = mid + 1;
      } else {
        hi = mid - 1;
        if (v == aCodepoint) return mid;
      }
    }
    return -1;
  }
  for (size_t i = 0; i < fGlyphNames.size(); ++i)
    if (fGlyphNames[i].Codepoint == aCodepoint) return static_cast<int32_t>(i);
  return -1;
}

TGlyphName* TGlyphNames::GetItemByCodepoint(int32_t aCodepoint) {
  InvalidateNameIndex();
  const int32_t i = IndexOfCodepoint(aCodepoint);
  return i < 0 ? nullptr : &fGlyphNames[static_cast<size_t>(i)];
}

const TGlyphName* TGlyphNames::GetItemByCodepoint(int32_t aCodepoint) const {
  const int32_t i = IndexOfCodepoint(aCodepoint);
  return i < 0 ? nullptr : &fGlyphNames[static_cast<size_t>(i)];
}

std::string TGlyphNames::GetGlyphName(int32_t aCodepoint) const {
  const TGlyphName* e = GetItemByCodepoint(aCodepoint);
  return e ? e->GlyphName : std::string();
}

std::string TGlyphNames::GetGlyphNameEx(int32_t aCodepoint) const {
  std::string name = GetGlyphName(aCodepoint);
  // A scalar value without a name gets a made-up one, such as u1F600 for 0x1F600; a surrogate or
  // an out-of-range value stays empty.
  if (name.empty() && IsUnicodeScalar(aCodepoint)) name = "u" + HexCodepoint(aCodepoint);
  return name;
}

int32_t TGlyphNames::GetUnicodeValueBasic(const std::string& aGlyphName) const {
  // The method is const but may build the index, so the lock keeps two simultaneous lookups from
  // building it at once.
  std::lock_guard<std::mutex> lock(fNameIndexLock);
  if (!fNameIndexValid) {
    // The index holds positions in the list, ordered by name, and leaves the list itself in place.
    // The stable sort keeps entries of equal name in list order, so lower_bound lands on the
    // earliest of them.
    fNameIndex.resize(fGlyphNames.size());
    for (size_t i = 0; i < fNameIndex.size(); ++i) fNameIndex[i] = static_cast<int32_t>(i);
    std::stable_sort(fNameIndex.begin(), fNameIndex.end(), [this](int32_t a, int32_t b) {
      return fGlyphNames[static_cast<size_t>(a)].GlyphName < fGlyphNames[static_cast<size_t>(b)].GlyphName;
    });
    fNameIndexValid = true;
  }
  const auto it = std::lower_bound(fNameIndex.begin(), fNameIndex.end(), aGlyphName,
                                   [this](int32_t a, const std::string& name) {
                                     return fGlyphNames[static_cast<size_t>(a)].GlyphName < name;
                                   });
  // lower_bound gives the first name not less than the wanted one, so an exact comparison is still
  // needed.
  if (it == fNameIndex.end() || fGlyphNames[static_cast<size_t>(*it)].GlyphName != aGlyphName) return -1;
  return fGlyphNames[static_cast<size_t>(*it)].Codepoint;
}

int32_t TGlyphNames::GetUnicodeValue(const std::string& aName) const {
  const int32_t v = GetUnicodeValueBasic(aName);
  // The list wins over the spelled-out form; only a name it does not know is parsed as a number,
  // so an unlisted 0x41 gives 65.
  return v != -1 ? v : StrToCodePoint(aName);
}

void TGlyphNames::SortByCodepoint() {
  if (fSortedByCodepoint) return;
  // Sorting moves entries, which would leave the positions in the name index pointing at other
  // names.
  InvalidateNameIndex();
  fSortedByCodepoint = true;
  std::stable_sort(fGlyphNames.begin(), fGlyphNames.end(),
                   [](const TGlyphName& a, const TGlyphName& b) { return a.Codepoint < b.Codepoint; });
}

void TGlyphNames::SortByGlyphName() {
  InvalidateNameIndex();
  std::stable_sort(fGlyphNames.begin(), fGlyphNames.end(),
                   [](const TGlyphName& a, const TGlyphName& b) { return a.GlyphName < b.GlyphName; });
  // Code point lookups must go back to the linear scan once the order is by name.
  fSortedByCodepoint = false;
}

void TGlyphNames::LoadFromStrings(const std::vector<std::string>& aLines, bool aOverride) {
  for (const std::string& line : aLines) {
    try {
      if (!line.empty() && line[0] == '#') continue;
      std::string rest = line;
      const std::string first = CutField(rest, ";");
      const bool hasName = line.find(';') != std::string::npos;
      const int32_t cp = HexTextToInt(first);
      // A negative value is no code point, so the line is passed over like a comment.
      if (cp < 0) continue;
      AddName(cp, hasName ? CutField(rest, ";") : std::string(), aOverride);
    } catch (const std::exception&) {
      // A bad line is skipped.
    }
  }
  // New entries stand in the order of the lines, so binary search has to wait for the next
  // SortByCodepoint.
  fSortedByCodepoint = false;
}

void TGlyphNames::LoadFromFile(const std::string& aFilename) {
  // Clearing comes before reading, so a missing or unreadable file leaves an empty list rather
  // than the old one.
  Clear();
  std::vector<std::string> lines;
  try {
    if (ReferenceFileExists(aFilename))
      lines = SplitLines(DecodeTextBytes(ReadFileBytes(aFilename), TDefaultTextEncoding::teAnsi));
  } catch (const std::exception&) {
    lines.clear();
  }
  LoadFromStrings(lines, false);
}

void TGlyphNames::LoadFromStream(TStream& aStreamData) {
  // Works like LoadFromFile, but with UTF-8 as the default encoding.
  Clear();
  std::vector<std::string> lines;
  try {
    lines = SplitLines(DecodeTextBytes(ReadStreamBytes(aStreamData), TDefaultTextEncoding::teUtf8));
  } catch (const std::exception&) {
    lines.clear();
  }
  LoadFromStrings(lines, false);
}

void TGlyphNames::OverrideFromFile(const std::string& aFilename) {
  std::vector<std::string> lines;
  try {
    if (ReferenceFileExists(aFilename))
      lines = SplitLines(DecodeTextBytes(ReadFileBytes(aFilename), TDefaultTextEncoding::teUtf8));
  } catch (const std::exception&) {
    lines.clear();
  }
  // There is no Clear in this method: the lines are laid over the present entries, renaming listed
  // code points and appending others. An unreadable file therefore leaves the names as they were.
  LoadFromStrings(lines, true);
}

void TGlyphNames::SaveToFile(const std::string& aFilename) {
  // Saving reorders the list itself, so indexes taken earlier may refer to other entries
  // afterwards.
  SortByCodepoint();
  // The heading lines start with #, which LoadFromStrings skips when the file is read back.
  std::vector<std::string> lines = {"# Unicode - Postscript Name mapping",
                                    "# Based on Adobe Glyph List For New Fonts v1.1 located at",
                                    "# https://github.com/adobe-type-tools/agl-aglfn"};
  for (const auto& e : fGlyphNames) lines.push_back(ListLine(e));
  try {
    WriteTextFile(aFilename, lines);
  } catch (const std::exception&) {
    // Saving the list is a convenience; a failure is not reported.
  }
}

void TGlyphNames::SaveDupesToFile(const std::string& aFilename) {
  if (Count() < 2) return;
  // Sorting brings equal names together, so comparing neighbours is enough. The list stays in name
  // order afterwards.
  SortByGlyphName();
  std::vector<std::string> lines;
  for (size_t i = 0; i + 1 < fGlyphNames.size(); ++i) {
    if (fGlyphNames[i].GlyphName != fGlyphNames[i + 1].GlyphName) continue;
    // Each equal pair writes both of its entries, so a name shared by three entries gives four
    // lines, with the middle one repeated.
    lines.push_back(ListLine(fGlyphNames[i]));
    lines.push_back(ListLine(fGlyphNames[i + 1]));
  }
  if (lines.empty()) lines.push_back("No dupes!");
  // Unlike SaveToFile, a failure to write reaches the caller. With fewer than two entries no file
  // is written at all.
  WriteTextFile(aFilename, lines);
}

int32_t TGlyphNames::SearchPartOfName(const std::string& aSearchString, int32_t aPreviousUnicodeValue,
                                      bool aMatchCase, bool aFindWholeWordsOnly, bool aSearchBackward) const {
  // Ignoring case works by upper-casing both sides, so the search text is converted once here and
  // each name as it is tested.
  const std::string search = aMatchCase ? aSearchString : AsciiUpper(aSearchString);
  auto matches = [&](const TGlyphName& e) {
    const std::string name = aMatchCase ? e.GlyphName : AsciiUpper(e.GlyphName);
    // A whole word means the entire name: A matches A but not Aacute.
    return aFindWholeWordsOnly ? name == search : name.find(search) != std::string::npos;
  };
  // The comparison with the previous value is strict, so passing the last result continues the
  // search and -1 starts it at code point 0. The first hit in list order is returned, so the list
  // must be sorted by code point for that to be the nearest one.
  if (!aSearchBackward) {
    for (const auto& e : fGlyphNames)
      if (e.Codepoint > aPreviousUnicodeValue && matches(e)) return e.Codepoint;
  } else {
    for (auto it = fGlyphNames.rbegin(); it != fGlyphNames.rend(); ++it)
      if (it->Codepoint < aPreviousUnicodeValue && matches(*it)) return it->Codepoint;
  }
  return -1;
}

// ---------------------------------------------------------------- TLegacyGlyphNameList

void TLegacyGlyphNameList::LoadFromStrings(const std::vector<std::string>& aLines) {
  for (const std::string& line : aLines) {
    if (!line.empty() && line[0] == '#') continue;
    std::string rest = line;
    TLegacyGlyphName e;
    // The new name comes first on the line and the old one second; a line lacking either is
    // ignored.
    e.GlyphNameNew = CutField(rest, ";");
    e.GlyphNameOld = CutField(rest, ";");
    if (e.GlyphNameNew.empty() || e.GlyphNameOld.empty()) continue;
    fItems.push_back(std::move(e));
  }
}

void TLegacyGlyphNameList::LoadFromFile(const std::string& aFilename) {
  Clear();
  try {
    if (ReferenceFileExists(aFilename))
      LoadFromStrings(SplitLines(DecodeTextBytes(ReadFileBytes(aFilename), TDefaultTextEncoding::teAnsi)));
  } catch (const std::exception&) {
    // An unreadable file adds nothing.
  }
}

void TLegacyGlyphNameList::LoadFromStream(TStream& aStreamData) {
  Clear();
  try {
    LoadFromStrings(SplitLines(DecodeTextBytes(ReadStreamBytes(aStreamData), TDefaultTextEncoding::teUtf8)));
  } catch (const std::exception&) {
    // An unreadable stream adds nothing.
  }
}

std::string TLegacyGlyphNameList::GetNewGlyphName(const std::string& aOldGlyphName) const {
  // When an old name occurs on several lines, the first one decides.
  for (const auto& e : fItems)
    if (e.GlyphNameOld == aOldGlyphName) return e.GlyphNameNew;
  return {};
}

// ---------------------------------------------------------------- program-wide routines

std::string GlyphNameOfCodePoint(int32_t aCodepoint) {
  return AglfnGlyphNames ? AglfnGlyphNames->GetGlyphName(aCodepoint) : std::string();
}

int32_t UnicodeValueOfGlyphName(const std::string& aName) {
  return AglfnGlyphNames ? AglfnGlyphNames->GetUnicodeValueBasic(aName) : -1;
}

std::string NewGlyphNameOfLegacy(const std::string& aName) {
  return LegacyGlyphNames ? LegacyGlyphNames->GetNewGlyphName(aName) : std::string();
}

std::string DefaultGlyphName(int32_t aCodepoint) {
  // These control codes have fixed names that take precedence over the list and need no list at
  // all.
  if (aCodepoint == 0) return ".null";
  if (aCodepoint == 9 || aCodepoint == 10 || aCodepoint == 13) return "nonmarkingreturn";
  return DefaultGlyphNames ? DefaultGlyphNames->GetGlyphName(aCodepoint) : std::string();
}

std::string DefaultGlyphNameEx(int32_t aCodepoint, const std::string& aFallback) {
  if (!DefaultGlyphNames) return aFallback;
  if (aCodepoint == 0) return ".null";
  if (aCodepoint == 9 || aCodepoint == 10 || aCodepoint == 13) return "nonmarkingreturn";
  // A fallback replaces the made-up name: an unlisted 0x1F600 gives the fallback if there is one
  // and u1F600 otherwise.
  if (!aFallback.empty()) {
    std::string name = DefaultGlyphNames->GetGlyphName(aCodepoint);
    return name.empty() ? aFallback : name;
  }
  return DefaultGlyphNames->GetGlyphNameEx(aCodepoint);
}

bool GlyphNameToCodePoints(const std::string& aName, TIntegerList& aList) {
  aList.Clear();
  const std::string name(TrimView(aName));
  int32_t v = UnicodeValueOfGlyphName(name);
  // The lookup's -1 is not a scalar value, so this one test covers both an unknown name and an
  // unusable code point.
  if (IsUnicodeScalar(v)) {
    aList.Add(v);
    return true;
  }
  v = DefaultGlyphNames ? DefaultGlyphNames->GetUnicodeValueBasic(name) : -1;
  if (IsUnicodeScalar(v)) {
    aList.Add(v);
    return true;
  }
  // Every four digits give one code point, so uni00410042 gives 0x41 and 0x42. A bad group ends
  // the call with false, though earlier groups may already be in the list, so callers must test
  // the result first.
  if (name.rfind("uni", 0) == 0) {
    const std::string_view digits = std::string_view(name).substr(3);
    if (digits.empty() || digits.size() % 4 != 0) return false;
    for (size_t i = 0; i < digits.size(); i += 4) {
      const int32_t cp = HexTextToInt(digits.substr(i, 4));
      if (!IsUnicodeScalar(cp)) return false;
      aList.Add(cp);
    }
    return true;
  }
  // The length limits allow u followed by four to six digits, enough for 10FFFF.
  if (name.rfind("u", 0) == 0 && name.size() >= 5 && name.size() <= 7) {
    const int32_t cp = HexTextToInt(std::string_view(name).substr(1));
    if (IsUnicodeScalar(cp)) {
      aList.Add(cp);
      return true;
    }
  }
  return false;
}

int32_t CodePointOfGlyphName(const std::string& aName) {
  TIntegerList list;
  // A name that stands for several code points, such as uni00410042, gives -1.
  if (GlyphNameToCodePoints(aName, list) && list.Count() == 1) return list.Get(0);
  return -1;
}

int32_t StrToCodePoint(const std::string& aText) {
  int32_t v = -1;
  // Decimal is tried first, so 41 means 41 and not 0x41. Each later form is tried only while v is
  // still -1.
  if (!DecimalToInt(aText, v)) v = -1;
  if (v == -1 && aText.rfind("0x", 0) == 0) v = HexTextToInt(std::string_view(aText).substr(2));
  if (v == -1) {
    const std::string upper = AsciiUpper(aText);
    if (upper.rfind("UNI", 0) == 0) v = HexTextToInt(std::string_view(upper).substr(3));
    // Reached with v still -1 when the text lacks the longer prefix or its digits did not parse.
    if (v == -1 && upper.rfind("U", 0) == 0) v = HexTextToInt(std::string_view(upper).substr(1));
  }
  return IsNonCharacter(v) ? -1 : v;
}

bool IsNonCharacter(int32_t aValue) {
  // Out-of-range values and surrogates count here too, so a false result means a usable character
  // code.
  if (aValue < 0 || aValue > 0x10FFFF) return true;
  if (aValue >= 0xD800 && aValue <= 0xDFFF) return true;
  if (aValue >= 0xFDD0 && aValue <= 0xFDEF) return true;
  // The last two values of each plane are excluded: 0x1FFFE masks to 0xFFFE.
  const int32_t low = aValue & 0xFFFF;
  return low == 0xFFFE || low == 0xFFFF;
}

bool IsUnicodeScalar(int32_t aValue) {
  // Only surrogates and out-of-range values fail, so 0xFFFE passes here although IsNonCharacter
  // reports it.
  return (aValue >= 0 && aValue <= 0xD7FF) || (aValue >= 0xE000 && aValue <= 0x10FFFF);
}

std::string MakeValidGlyphName(const std::string& aName) {
  if (aName == ".notdef" || aName == ".null" || aName == "nonmarkingreturn") return aName;
  std::string source = aName;
  // A leading dot or digit gets an underscore in front, so 1st name becomes _1st_name.
  if (!source.empty() && (source[0] == '.' || (source[0] >= '0' && source[0] <= '9'))) source.insert(0, "_");
  std::string result;
  for (char c : source) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // Characters outside the allowed set are dropped, including every byte of a non-ASCII
    // character, so the result can be empty.
    if (c == '.' || (c >= '0' && c <= '9') || letter || c == '_')
      result += c;
    else if (c == ' ')
      result += '_';
  }
  // Only ASCII is left by now, so cutting at 63 bytes cannot split a character.
  if (result.size() >= 64) result.resize(63);
  return result;
}

bool IsReservedDeviceName(const std::string& aPart) {
  const std::string upper = AsciiUpper(aPart);
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
  // Only the digits 1 to 9 count: com1 is reserved, COM0 and COM10 are not.
  if (upper.size() == 4 && (upper.rfind("COM", 0) == 0 || upper.rfind("LPT", 0) == 0) && upper[3] >= '1' &&
      upper[3] <= '9')
    return true;
  return false;
}

std::string GlyphNameToFileName(const std::string& aName) {
  std::string name(TrimView(aName));
  if (name.empty()) return {};
  if (name[0] == '.') name[0] = '_';
  std::string joined;
  size_t start = 0;
  while (true) {
    const size_t dot = name.find('.', start);
    std::string part = name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // Each part between dots is tested on its own, so con.alt becomes _con.alt. This must precede
    // the underscores added after capitals, which would hide a name such as CON.
    if (IsReservedDeviceName(part)) part.insert(0, "_");
    joined += part;
    if (dot == std::string::npos) break;
    joined += '.';
    start = dot + 1;
  }
  static const std::string_view kIllegal = "\"*+/:<>?[\\]|";
  std::string result;
  size_t characters = 0;
  for (size_t i = 0; i < joined.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(joined[i]);
    // Count UTF-8 characters by their lead bytes, so that cutting keeps
    // characters whole.
    const bool lead = (c & 0xC0) != 0x80;
    if (lead) {
      // The limit is tested at lead bytes only, so the continuation bytes of the last character
      // still get through.
      if (characters >= 248) break;
      ++characters;
    }
    if (c < 32 || c == 127 || kIllegal.find(char(c)) != std::string_view::npos) {
      result += '_';
    } else {
      result += char(c);
      // An underscore after each capital keeps names apart where the file system ignores case: A
      // gives A_ while a stays a. It counts towards the limit and is left off when the capital was
      // character 248.
      if (c >= 'A' && c <= 'Z') {
        if (characters >= 248) break;
        result += '_';
        ++characters;
      }
    }
  }
  return result;
}

bool IsCombGlyphName(const std::string& aName, std::string& aBase) {
  if (aName.size() < 5) return false;
  // aBase is set before the ending is tested, so it has meaning only when the result is true:
  // acutecomb gives acute.
  aBase = aName.substr(0, aName.size() - 4);
  return aName.compare(aName.size() - 4, 4, "comb") == 0;
}

bool SplitNumberSuffix(const std::string& aName, std::string& aBase, int32_t& aNumber) {
  aBase.clear();
  aNumber = 0;
  // The dot must be followed by exactly three characters: a.001 gives a and 1, while a.01 is
  // refused.
  if (aName.size() < 4 || aName[aName.size() - 4] != '.') return false;
  int32_t v = 0;
  // Zero is refused as well, so a.000 returns false with the base empty and the number 0.
  if (!DecimalToInt(std::string_view(aName).substr(aName.size() - 3), v) || v <= 0) return false;
  aNumber = v;
  aBase = aName.substr(0, aName.size() - 4);
  return true;
}

}  // namespace vc
