/*
 * Turns typed text into a per-glyph test and fills the search category with the glyphs that pass
 * it. PrepareQuery decides once which fields, flags and text apply, and IncludeGlyph then reads
 * that state for each glyph, so preparation has to come first. TSearchCategory keeps the query as
 * typed beside the prepared one. While it recalculates, its Accepts methods run the prepared test
 * and record hits; at other times they only look up what was recorded.
 */
#include "views/category_search.h"

#include <algorithm>
#include <climits>

#include "fontdata/unicode_names.h"
#include "model/character_container.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/utils_format.h"
#include "runtime/utils_numbers.h"
#include "runtime/utils_textconv.h"

namespace vc {

std::vector<char32_t> QueryCodePoints(const std::string& aText) {
  const std::u16string units = Utf8ToUtf16(aText);
  std::vector<char32_t> result;
  result.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // Each half of the pair carries ten bits above the 0x10000 offset: D83D DE00 gives 0x10000 +
      // 0xF400 + 0x200 = 0x1F600. A surrogate without its partner goes to the else branch and
      // counts as a code point of its own.
      result.push_back(0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00));
      ++i;
    } else {
      result.push_back(u);
    }
  }
  return result;
}

namespace {

// The decimal number of a text of digits only, at most INT32_MAX; else -1.
int32_t DecimalOrMinusOne(const std::string& aText) {
  // INT32_MAX has ten digits, so longer texts are refused before the loop, even those with leading
  // zeros. Ten digits cannot overflow the 64-bit sum: 9999999999 is still added up correctly and
  // then refused by the last line.
  if (aText.empty() || aText.size() > 10) return -1;
  int64_t value = 0;
  for (char c : aText) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value > INT32_MAX ? -1 : static_cast<int32_t>(value);
}

// Bytes outside A to Z, including those of multi-byte UTF-8 characters, come back unchanged.
char AsciiFold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

template <class S>
bool BeginsWith(const S& aText, const S& aPart) {
  return aText.size() >= aPart.size() && std::equal(aPart.begin(), aPart.end(), aText.begin());
}
template <class S>
bool EndsWith(const S& aText, const S& aPart) {
  return aText.size() >= aPart.size() && std::equal(aPart.rbegin(), aPart.rend(), aText.rbegin());
}

}  // namespace

// Tries the special readings from narrowest to widest: single character, "#n", code point range,
// plain text. The first two return early with one field left. A reading that does not apply
// removes its own field, so IncludeGlyph never tests a value that was not set.
void TPreparedQuery::PrepareQuery(TFontContainer& aFontContainer, const std::string& aQuery, TSearchFields aFields,
                                  TSearchFlags aFlags) {
  fFontContainer = &aFontContainer;
  fProcessFields = aFields;
  fProcessFlags = aFlags;
  fProcessQuery = aQuery;
  fProcessChar = 0;
  fGlyphIndex = -1;
  fUnicodeRange.Clear();
  const std::vector<char32_t> codePoints = QueryCodePoints(aQuery);

  // Has to run after the last change to fProcessQuery, on every way out, because case-insensitive
  // matching compares against fLowerQuery and not fProcessQuery.
  auto finish = [&] { fLowerQuery = LowerCaseCodePoints(fProcessQuery); };

  if (fProcessFields.Contains(TSearchField::sfiCharacter)) {
    if (codePoints.size() == 1) {
      fProcessFields = {TSearchField::sfiCharacter};
      fProcessChar = codePoints[0];
      TCharacterContainer* character = aFontContainer.CharacterByCodepoint(codePoints[0]);
      // Typing "A" in a font that maps it to a glyph named "A" finds "A", "A.sc" and "Aacute", but
      // not "a". The caller's flags are replaced, so whole words no longer applies. Without a
      // named glyph, the character field stays and IncludeGlyph compares code points instead.
      if (character && character->Glyph() && !character->Glyph()->Name().empty()) {
        fProcessFields = {TSearchField::sfiGlyphName};
        fProcessFlags = {TSearchFlag::sflCaseSensitive, TSearchFlag::sflBeginsWith};
        fProcessQuery = character->Glyph()->Name();
      }
      finish();
      return;
    }
    fProcessFields.Exclude(TSearchField::sfiCharacter);
  }

  if (fProcessFields.Contains(TSearchField::sfiGlyphIndex)) {
    if (codePoints.size() > 1 && aQuery[0] == '#') {
      fGlyphIndex = DecimalOrMinusOne(aQuery.substr(1));
      // "#12" leaves only glyph index 12 to test. "#1a" yields -1, so the index field is dropped
      // and the text goes on to the other fields.
      if (fGlyphIndex >= 0) {
        fProcessFields = {TSearchField::sfiGlyphIndex};
        finish();
        return;
      }
    }
    fProcessFields.Exclude(TSearchField::sfiGlyphIndex);
  }

  if (fProcessFields.Contains(TSearchField::sfiUnicode)) {
    // IncludeGlyph uses a binary search on this range, which needs it sorted. Success does not end
    // the preparation: the same text can still match by name.
    if (fUnicodeRange.TryAssignCharactersEx(aQuery))
      fUnicodeRange.SortAndRemoveDuplicates();
    else {
      fUnicodeRange.Clear();
      fProcessFields.Exclude(TSearchField::sfiUnicode);
    }
  }

  // A lone "*" is kept as literal text, since stripping it would leave an empty query that matches
  // nothing. Only one star is removed, the final one first: "*a*" becomes "*a" with begins-with
  // set.
  if (codePoints.size() > 1) {
    if (fProcessQuery.back() == '*') {
      fProcessQuery.pop_back();
      fProcessFlags.Include(TSearchFlag::sflBeginsWith);
    } else if (fProcessQuery.front() == '*') {
      fProcessQuery.erase(0, 1);
      fProcessFlags.Include(TSearchFlag::sflEndsWith);
    }
  }
  finish();
}

bool TPreparedQuery::MatchesText(const std::string& aCandidate) const {
  if (aCandidate.empty() || fProcessQuery.empty()) return false;
  const bool caseSensitive = fProcessFlags.Contains(TSearchFlag::sflCaseSensitive);
  // A begins-with or ends-with flag, whether passed in or set by a star, takes precedence over
  // whole words.
  if (fProcessFlags.Contains(TSearchFlag::sflWholeWords) && !fProcessFlags.Contains(TSearchFlag::sflBeginsWith) &&
      !fProcessFlags.Contains(TSearchFlag::sflEndsWith)) {
    if (caseSensitive) return aCandidate == fProcessQuery;
    // Sizes are compared first because std::equal is given no end for the query and would
    // otherwise read past it.
    return aCandidate.size() == fProcessQuery.size() &&
           std::equal(aCandidate.begin(), aCandidate.end(), fProcessQuery.begin(),
                      [](char a, char b) { return AsciiFold(a) == AsciiFold(b); });
  }
  if (caseSensitive) {
    if (fProcessFlags.Contains(TSearchFlag::sflBeginsWith)) return BeginsWith(aCandidate, fProcessQuery);
    if (fProcessFlags.Contains(TSearchFlag::sflEndsWith)) return EndsWith(aCandidate, fProcessQuery);
    return aCandidate.find(fProcessQuery) != std::string::npos;
  }
  // Both sides are folded to code points before comparing, so a match cannot start in the middle
  // of a UTF-8 sequence.
  const std::u32string candidate = LowerCaseCodePoints(aCandidate);
  if (fProcessFlags.Contains(TSearchFlag::sflBeginsWith)) return BeginsWith(candidate, fLowerQuery);
  if (fProcessFlags.Contains(TSearchFlag::sflEndsWith)) return EndsWith(candidate, fLowerQuery);
  return candidate.find(fLowerQuery) != std::u32string::npos;
}

// The remaining fields are alternatives: the first that matches accepts the glyph.
bool TPreparedQuery::IncludeGlyph(TGlyphContainer* aGlyph) const {
  const TCharacterSelection& codePoints = aGlyph->CodePoints();
  if (fProcessFields.Contains(TSearchField::sfiCharacter) &&
      codePoints.Contains(static_cast<int32_t>(fProcessChar)))
    return true;
  if (fProcessFields.Contains(TSearchField::sfiGlyphIndex) && aGlyph->GlyphIndex() == fGlyphIndex) return true;
  if (fProcessFields.Contains(TSearchField::sfiUnicode)) {
    const auto& range = fUnicodeRange.Items();
    for (int32_t cp : codePoints.Items())
      if (std::binary_search(range.begin(), range.end(), cp)) return true;
  }
  if (fProcessFields.Contains(TSearchField::sfiGlyphName) && MatchesText(aGlyph->Name())) return true;
  // MapCount is checked before FirstCodePoint is used, and the name table pointer may be null, in
  // which case this field matches nothing.
  if (fProcessFields.Contains(TSearchField::sfiPostcriptName) && aGlyph->MapCount() > 0 && UnicodeNames &&
      MatchesText(UnicodeNames->GetUnicode(aGlyph->FirstCodePoint())))
    return true;
  return false;
}

// ---------------------------------------------------------------- category

TSearchCategory::TSearchCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TExecutableCategory(aParent, aManager), fPreparedQuery(std::make_unique<TPreparedQuery>()) {
  Include(TCategoryFlag::cfExplicitCalculate);
  Include(TCategoryFlag::cfDoNotLocalize);
}

void TSearchCategory::SetQuery(TFontContainer& aFontContainer, const std::string& aQuery, TSearchFields aFields,
                               TSearchFlags aFlags) {
  // The active values keep what the caller passed, while preparation may rewrite its own copies.
  // The results of the previous query stay until the next recalculation.
  fActiveFields = aFields;
  fActiveFlags = aFlags;
  fActiveQuery = aQuery;
  fSearchVisible = true;
  fPreparedQuery->PrepareQuery(aFontContainer, aQuery, aFields, aFlags);
}

std::string TSearchCategory::GetName() const {
  std::string name = "Search \"" + fActiveQuery + "\"";
  const std::vector<char32_t> codePoints = QueryCodePoints(fActiveQuery);
  // An empty query also comes here and gets an empty pair of parentheses.
  if (codePoints.size() <= 3) {
    name += "\xE2\x80\x8E (";  // U+200E LEFT-TO-RIGHT MARK
    for (size_t k = 0; k < codePoints.size(); ++k) {
      if (k > 0) name += ", ";
      name += CodePointToStr(codePoints[k]);
    }
    name += ")";
  }
  return name;
}

// The base class walk calls back into AcceptsGlyph and AcceptsCharacter, and fCalculating tells
// Test to record hits meanwhile. Both containers are cleared first so that old hits do not mix
// with new ones.
void TSearchCategory::DoRecalculate(TFontContainer& aFontContainer) {
  fResult.clear();
  fResultSet.clear();
  fCalculating = true;
  try {
    TExecutableCategory::DoRecalculate(aFontContainer);
  } catch (...) {
    // If the flag stayed set after an exception, later membership questions would append to the
    // results instead of reading them.
    fCalculating = false;
    throw;
  }
  fCalculating = false;
}

bool TSearchCategory::Test(TGlyphContainer* aGlyph) {
  if (!fCalculating) return fResultSet.count(aGlyph) > 0;
  if (!fPreparedQuery->IncludeGlyph(aGlyph)) return false;
  // A glyph reached through two characters is added twice here but once to the set, so GetCount
  // counts hits and not distinct glyphs.
  fResult.push_back(aGlyph);
  fResultSet.insert(aGlyph);
  return true;
}

bool TSearchCategory::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) {
  if (aGlyph->MapCount() > 0) return false;  // found through its characters
  return Test(aGlyph);
}

bool TSearchCategory::AcceptsCharacter(TCharacterContainer* aChar, bool&) {
  // A character without a glyph is refused before Test, which would dereference the pointer while
  // calculating.
  return aChar->Glyph() && Test(aChar->Glyph());
}

}  // namespace vc
