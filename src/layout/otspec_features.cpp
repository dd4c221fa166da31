/*
 * Looks up feature and language tags in the built-in tables, converts them to and from text, and
 * implements the feature tag list. The naming functions try the table first and build a fallback
 * from the tag's own bytes when no row matches. Parsing goes through TryStrToTag, which decides
 * what counts as a tag. The list keeps insertion order; its AddFeature path refuses duplicates,
 * while Add and LoadFromString let them in. SaveToString and LoadFromString share the comma text
 * helpers at the top.
 */
#include "layout/otspec_features.h"

#include <algorithm>

#include "runtime/utils_numbers.h"
#include "runtime/utils_textconv.h"

namespace vc {

namespace {

#include "layout/otspec_features_features.inc"
#include "layout/otspec_features_languages.inc"

bool IsAsciiDigit(char aChar) { return aChar >= '0' && aChar <= '9'; }

char AsciiUpper(char aChar) { return (aChar >= 'a' && aChar <= 'z') ? char(aChar - 'a' + 'A') : aChar; }

// Removes leading and trailing blanks and control characters (bytes up to 0x20).
std::string TrimText(std::string aText) {
  // For text of blanks only, first reaches the end and last cannot go below it, so the result is
  // empty.
  size_t first = 0;
  while (first < aText.size() && uint8_t(aText[first]) <= 0x20) ++first;
  size_t last = aText.size();
  while (last > first && uint8_t(aText[last - 1]) <= 0x20) --last;
  return aText.substr(first, last - first);
}

// Comma text of the runtime string list: an item containing a blank, a
// control character, a comma or a double quote is written quoted, with inner
// quotes doubled.
void AppendCommaItem(std::string& aText, const std::string& aItem) {
  // An empty item is quoted too, so that it stays visible as an item between the separators.
  const bool quote = aItem.empty() || std::any_of(aItem.begin(), aItem.end(), [](char c) {
                       return uint8_t(c) <= 0x20 || c == '"' || c == ',';
                     });
  if (!quote) {
    aText += aItem;
    return;
  }
  aText += '"';
  for (char c : aItem) {
    if (c == '"') aText += '"';
    aText += c;
  }
  aText += '"';
}

// Splits comma text: outside quotes both commas and blanks separate items;
// a quoted item may hold anything, with doubled quotes for a quote. The text
// ends at a zero byte.
std::vector<std::string> SplitCommaText(std::string_view aText) {
  if (const size_t nul = aText.find('\0'); nul != std::string_view::npos) aText = aText.substr(0, nul);
  std::vector<std::string> items;
  size_t p = 0;
  const size_t n = aText.size();
  // Answers false at the end of the text, which is what stops the skipping loops there.
  auto isBlank = [&](size_t i) { return i < n && uint8_t(aText[i]) <= 0x20; };
  while (isBlank(p)) ++p;
  while (p < n) {
    std::string item;
    if (aText[p] == '"') {
      ++p;
      // A quoted item without its closing quote runs to the end of the text and is still kept.
      while (p < n) {
        if (aText[p] == '"') {
          // A doubled quote adds one quote and the item goes on; a single one closes it. The text
          // "a""b" in quotes thus reads as a"b.
          if (p + 1 < n && aText[p + 1] == '"') {
            item += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += aText[p++];
      }
    } else {
      // Nothing is consumed when a comma stands here, which yields an empty item: a,,b gives a, an
      // empty item and b. The comma is then skipped below, so the outer loop still advances.
      const size_t start = p;
      while (p < n && uint8_t(aText[p]) > 0x20 && aText[p] != ',') ++p;
      item.assign(aText.substr(start, p - start));
    }
    items.push_back(std::move(item));
    while (isBlank(p)) ++p;
    if (p < n && aText[p] == ',') {
      // A comma at the very end has an empty item after it, which the outer loop would not reach:
      // "a," gives a and an empty item.
      if (p + 1 == n) items.emplace_back();
      do {
        ++p;
      } while (isBlank(p));
    }
  }
  return items;
}

}  // namespace

std::span<const TOpenTypeFeatureDesc> OpenTypeFeatureTable() { return cFeatureTable; }

std::span<const TOpenTypeLanguageDesc> OpenTypeLanguageTable() { return cLanguageTable; }

const TOpenTypeFeatureDesc* FindOpenTypeFeature(TOpenTypeFeatureTagRec aTag) {
  // Scans the table row by row, so with repeated tags the earliest row wins. The pointer refers to
  // the table itself and needs no release.
  for (const auto& row : cFeatureTable)
    if (row.Feature == aTag) return &row;
  return nullptr;
}

const TOpenTypeLanguageDesc* FindOpenTypeLanguage(TOpenTypeLanguageTag aTag) {
  for (const auto& row : cLanguageTable)
    if (row.Language == aTag) return &row;
  return nullptr;
}

// --- Feature tags ---

TFeatureParamGroup GetFeatureParamType(TOpenTypeFeatureTagRec aTag) {
  const auto c = aTag.Tag();
  if (aTag.Signature == MakeOTTag("size")) return TFeatureParamGroup::fpgOpticalSize;
  // Both last characters must be digits: ss07 is a stylistic set and cv12 a character variant,
  // while a tag such as ssab falls through to undefined.
  const bool numbered = IsAsciiDigit(c[2]) && IsAsciiDigit(c[3]);
  if (numbered && c[0] == 's' && c[1] == 's') return TFeatureParamGroup::fpgStylisticSet;
  if (numbered && c[0] == 'c' && c[1] == 'v') return TFeatureParamGroup::fpgCharacterVariants;
  return TFeatureParamGroup::fpgUndefined;
}

int GetTagNumber(TOpenTypeFeatureTagRec aTag) {
  const auto c = aTag.Tag();
  // The first two characters are not looked at, so ss07 and cv07 both give 7, and kern gives -1
  // because "rn" is no number. Use GetFeatureParamType to learn which group the number belongs to.
  return StrToIntDef(std::string(c.data() + 2, 2), -1);
}

bool TryGetTagNumber(TOpenTypeFeatureTagRec aTag, int& aNumber) {
  // aNumber is overwritten on failure as well, with the negative result.
  aNumber = GetTagNumber(aTag);
  return aNumber >= 0;
}

std::string FeatureTagToAnsiString(TOpenTypeFeatureTagRec aTag) { return OTTagBytes(aTag.Signature); }

std::string FeatureTagToString(TOpenTypeFeatureTagRec aTag) { return OTTagToUnicodeText(aTag.Signature); }

std::string FeatureTagToTrimmedString(TOpenTypeFeatureTagRec aTag) { return TrimText(FeatureTagToString(aTag)); }

char32_t TagCharToDisplayChar(uint8_t aChar) {
  // Bytes 127 to 160, which include the C1 control range, become underscores along with those
  // below 32.
  if ((aChar >= 32 && aChar <= 126) || aChar >= 161) return aChar;
  return U'_';
}

std::string FeatureTagToDisplayName(TOpenTypeFeatureTagRec aTag) {
  if (const auto* row = FindOpenTypeFeature(aTag)) {
    std::string name(row->Description);
    if (row->Deprecated) name += " (Deprecated)";
    return name;
  }
  // Displayable bytes are the same in Latin-1 and Windows-1252.
  std::string bytes;
  for (char c : aTag.Tag()) bytes += char(TagCharToDisplayChar(uint8_t(c)));
  return "Unknown_" + AnsiToUtf8(bytes);
}

std::string FeatureTagToIdentifier(TOpenTypeFeatureTagRec aTag) {
  if (const auto* row = FindOpenTypeFeature(aTag)) {
    std::string name(row->ShortName);
    if (row->Deprecated) name += "_Deprecated";
    return name;
  }
  // Trimming drops the blanks that fill a short tag: an unknown "ab" followed by two blanks gives
  // Unknown_ab.
  return "Unknown_" + FeatureTagToTrimmedString(aTag);
}

bool IsFeatureTagDeprecated(TOpenTypeFeatureTagRec aTag) {
  const auto* row = FindOpenTypeFeature(aTag);
  return row != nullptr && row->Deprecated;
}

bool IsKnownFeatureTag(TOpenTypeFeatureTagRec aTag) { return FindOpenTypeFeature(aTag) != nullptr; }

bool IsDefaultOnFeature(TOpenTypeFeatureTagRec aTag) {
  // Membership is decided by a separate list of tag values, not by a column of the feature table.
  return std::find(std::begin(cDefaultOnFeatures), std::end(cDefaultOnFeatures), aTag.Signature) !=
         std::end(cDefaultOnFeatures);
}

bool StringToFeatureTag(std::string_view aText, TOpenTypeFeatureTagRec& aTag) {
  uint32_t tag = 0;
  // On failure aTag keeps its former value, since parsing goes to a local first.
  if (!TryStrToTag(aText, tag)) return false;
  aTag = tag;
  return true;
}

// --- Language-system tags ---

bool SameOTTag(TOpenTypeLanguageTag aTagRecord, uint32_t aValue) { return aTagRecord.Signature == aValue; }

// The value 0 has no readable characters of its own, so it is given its conventional text here,
// and the trimmed form inherits it.
std::string OTTagToAnsiString(uint32_t aTag) { return aTag == 0 ? std::string("DFLT") : OTTagBytes(aTag); }

std::string OTTagToString(uint32_t aTag) { return aTag == 0 ? std::string("DFLT") : OTTagToUnicodeText(aTag); }

std::string OTTagToTrimmedString(uint32_t aTag) { return TrimText(OTTagToString(aTag)); }

std::string LanguageTagToDisplayName(TOpenTypeLanguageTag aTag) {
  if (const auto* row = FindOpenTypeLanguage(aTag)) return std::string(row->Description);
  // Reached only without a matching row, so a row for the value 0 would take precedence over
  // "Default".
  return aTag.Signature == 0 ? "Default" : "Unknown";
}

std::string LanguageTagToIdentifier(TOpenTypeLanguageTag aTag) {
  if (const auto* row = FindOpenTypeLanguage(aTag)) return std::string(row->ShortName);
  return "Unknown_" + OTTagToTrimmedString(aTag.Signature);
}

bool IsKnownLanguageTag(TOpenTypeLanguageTag aTag) { return FindOpenTypeLanguage(aTag) != nullptr; }

bool StringToLanguageTag(std::string_view aText, TOpenTypeLanguageTag& aTag) {
  uint32_t tag = 0;
  if (!TryStrToTag(aText, tag)) return false;
  aTag = tag;
  return true;
}

bool FixLanguageTagCase(TOpenTypeLanguageTag aTag, TOpenTypeLanguageTag& aFixedTag) {
  const auto c = aTag.Tag();
  // aFixedTag is written before any test, so it holds the upper-cased tag even when the result is
  // false. Digits and blanks pass through unchanged.
  aFixedTag = MakeOTTag(AsciiUpper(c[0]), AsciiUpper(c[1]), AsciiUpper(c[2]), AsciiUpper(c[3]));
  // A tag already in upper case returns false here even if it is in the table: true means that a
  // correction exists, not that the tag is known.
  if (aFixedTag == aTag) return false;
  // Trimmed texts are compared instead of tag values, so differences in the filling at either end
  // do not prevent a match. With a row DEU, the tag deu is fixed to DEU and gives true.
  const std::string fixedText = OTTagToTrimmedString(aFixedTag.Signature);
  for (const auto& row : cLanguageTable)
    if (OTTagToTrimmedString(row.Language.Signature) == fixedText) return true;
  return false;
}

// --- Tag text of the feature compilers ---

bool IsValidLayoutTagText(std::string_view aText) { return IsValidTagText(aText); }

bool TryStringToLayoutTag(std::string_view aText, uint32_t& aTag) { return TryStrToTag(aText, aTag); }

bool IsZNumberTag(uint32_t aTag) {
  const auto c = OTTagChars(aTag);
  // Only a lower-case z counts; Z001 is not accepted.
  return c[0] == 'z' && IsAsciiDigit(c[1]) && IsAsciiDigit(c[2]) && IsAsciiDigit(c[3]);
}

// --- TOpenTypeFeatureTagRecList ---

int TOpenTypeFeatureTagRecList::Add(TOpenTypeFeatureTagRec aTag) {
  fItems.push_back(aTag);
  return Count() - 1;
}

int TOpenTypeFeatureTagRecList::IndexOf(TOpenTypeFeatureTagRec aTag) const {
  const auto it = std::find(fItems.begin(), fItems.end(), aTag);
  return it == fItems.end() ? -1 : static_cast<int>(it - fItems.begin());
}

void TOpenTypeFeatureTagRecList::Delete(int aIndex) {
  // Checked first because erasing at a position outside the vector is undefined behaviour.
  if (aIndex < 0 || aIndex >= Count())
    RaiseErrorOf<TOpenTypeFeatureTagRecList>("List index out of bounds (%d)", {aIndex});
  fItems.erase(fItems.begin() + aIndex);
}

bool TOpenTypeFeatureTagRecList::AddFeature(TOpenTypeFeatureTagRec aFeatureTag) {
  // The search is linear, so building a list of n tags this way takes on the order of n²
  // comparisons; the lists are bounded in practice by the number of distinct tags.
  if (Contains(aFeatureTag)) return false;
  fItems.push_back(aFeatureTag);
  return true;
}

bool TOpenTypeFeatureTagRecList::AddFeature(std::string_view aFeatureText) {
  uint32_t tag = 0;
  if (!TryStrToTag(aFeatureText, tag)) return false;
  return AddFeature(TOpenTypeFeatureTagRec(tag));
}

void TOpenTypeFeatureTagRecList::AddKernFeature() {
  AddFeature(TOpenTypeFeatureTagRec(MakeOTTag("kern")));
  AddFeature(TOpenTypeFeatureTagRec(MakeOTTag("palt")));
}

void TOpenTypeFeatureTagRecList::AddAllKnownFeatures() {
  // Each tag takes the way through its text, so a row whose bytes TryStrToTag rejects is not
  // added. The temporary string lives until the call returns, which keeps the view valid.
  for (const auto& row : cFeatureTable) AddFeature(std::string_view(FeatureTagToAnsiString(row.Feature)));
}

void TOpenTypeFeatureTagRecList::AddDefaultFeatures() {
  for (const auto& row : cFeatureTable)
    if (IsDefaultOnFeature(row.Feature)) AddFeature(std::string_view(FeatureTagToAnsiString(row.Feature)));
}

bool TOpenTypeFeatureTagRecList::RemoveFeature(TOpenTypeFeatureTagRec aFeatureTag) {
  const int index = IndexOf(aFeatureTag);
  if (index < 0) return false;
  fItems.erase(fItems.begin() + index);
  return true;
}

void TOpenTypeFeatureTagRecList::Assign(const TOpenTypeFeatureTagRecList& aSource) {
  if (&aSource == this) return;
  fItems = aSource.fItems;
}

void TOpenTypeFeatureTagRecList::DoInclude(const TOpenTypeFeatureTagRecList& aSource) {
  // Copy first: the source may be this list.
  const std::vector<TOpenTypeFeatureTagRec> source = aSource.fItems;
  // Entries already present keep their place and new ones go to the end. A tag repeated in the
  // source is added once.
  for (const auto tag : source) AddFeature(tag);
}

void TOpenTypeFeatureTagRecList::DoExclude(const TOpenTypeFeatureTagRecList& aSource) {
  // The copy is needed when the source is this list, as RemoveFeature erases from the vector being
  // walked. Each source entry removes one occurrence: excluding kern from kern, kern leaves one
  // kern.
  const std::vector<TOpenTypeFeatureTagRec> source = aSource.fItems;
  for (const auto tag : source) RemoveFeature(tag);
}

void TOpenTypeFeatureTagRecList::SortByTag() {
  // The first character sits in the high byte, so comparing the upper-cased values as numbers
  // orders them like their texts. Tags that differ only in case get equal keys and keep their
  // relative order.
  auto key = [](TOpenTypeFeatureTagRec aTag) {
    const auto c = aTag.Tag();
    return MakeOTTag(AsciiUpper(c[0]), AsciiUpper(c[1]), AsciiUpper(c[2]), AsciiUpper(c[3]));
  };
  std::stable_sort(fItems.begin(), fItems.end(),
                   [&](TOpenTypeFeatureTagRec a, TOpenTypeFeatureTagRec b) { return key(a) < key(b); });
}

std::string TOpenTypeFeatureTagRecList::SaveToString() const {
  std::string text;
  for (size_t i = 0; i < fItems.size(); ++i) {
    if (i > 0) text += ',';
    // A tag filled with blanks contains a character that needs quoting, so it is written in quotes
    // and its blanks survive; kern is written bare.
    AppendCommaItem(text, FeatureTagToString(fItems[i]));
  }
  return text;
}

void TOpenTypeFeatureTagRecList::LoadFromString(std::string_view aString) {
  // Clearing comes first, so text without a valid tag leaves the list empty rather than unchanged.
  fItems.clear();
  for (const auto& item : SplitCommaText(aString)) {
    uint32_t tag = 0;
    // Items that do not parse are skipped without an error, so the list can be shorter than the
    // text's item count.
    if (TryStrToTag(item, tag)) fItems.push_back(tag);
  }
}

}  // namespace vc
