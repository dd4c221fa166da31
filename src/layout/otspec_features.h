#pragma once
// Feature and language-system tags of the layout model: the built-in tables of
// registered feature tags and language-system tags with their names, the
// conversions between tags and text, and the list of feature tags that a
// preview or shaping run applies.
//
// Tags are 32-bit numbers with the first character in the high byte (see
// fontdata/opentype_script_tags.h). The default language system has the tag
// value 0, shown as "DFLT".

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fontdata/opentype_script_tags.h"
#include "runtime/utils_exceptions.h"

namespace vc {

// A feature tag record: the 4-byte tag, also readable as one 32-bit value.
struct TOpenTypeFeatureTagRec {
  uint32_t Signature = 0;

  constexpr TOpenTypeFeatureTagRec() = default;
  constexpr TOpenTypeFeatureTagRec(uint32_t aSignature) : Signature(aSignature) {}

  constexpr std::array<char, 4> Tag() const { return OTTagChars(Signature); }
  constexpr std::array<char, 4> Feature() const { return OTTagChars(Signature); }

  friend constexpr bool operator==(TOpenTypeFeatureTagRec, TOpenTypeFeatureTagRec) = default;
};

// A language-system tag record; the value 0 is the default language system.
struct TOpenTypeLanguageTag {
  uint32_t Signature = 0;

  constexpr TOpenTypeLanguageTag() = default;
  constexpr TOpenTypeLanguageTag(uint32_t aSignature) : Signature(aSignature) {}

  constexpr std::array<char, 4> Tag() const { return OTTagChars(Signature); }
  constexpr std::array<char, 4> Language() const { return OTTagChars(Signature); }

  friend constexpr bool operator==(TOpenTypeLanguageTag, TOpenTypeLanguageTag) = default;
};

// The tag value whose four bytes are all 01: in a feature list it asks for
// the script's normalisation step instead of naming a feature.
constexpr uint32_t cNormalizeFeatureTag = 0x01010101u;

// The kind of FeatureParams table a feature tag carries.
enum class TFeatureParamGroup { fpgUndefined, fpgOpticalSize, fpgStylisticSet, fpgCharacterVariants };

// One row of the known-feature table.
struct TOpenTypeFeatureDesc {
  bool Deprecated;
  std::string_view Description;  // readable name
  std::string_view ShortName;    // identifier-style name
  TOpenTypeFeatureTagRec Feature;
};

// One row of the language-system table.
struct TOpenTypeLanguageDesc {
  std::string_view Description;  // readable name, without the registry's qualifier
  std::string_view ShortName;    // identifier-style name, with the qualifier
  TOpenTypeLanguageTag Language;
};

// The known features (252 rows) and the registered language systems (679
// rows), in look-up order.
std::span<const TOpenTypeFeatureDesc> OpenTypeFeatureTable();
std::span<const TOpenTypeLanguageDesc> OpenTypeLanguageTable();
// The first row with the tag, or nullptr.
const TOpenTypeFeatureDesc* FindOpenTypeFeature(TOpenTypeFeatureTagRec aTag);
const TOpenTypeLanguageDesc* FindOpenTypeLanguage(TOpenTypeLanguageTag aTag);

// --- Feature tags ---

TFeatureParamGroup GetFeatureParamType(TOpenTypeFeatureTagRec aTag);
// The third and fourth characters read as an integer; -1 when they are not one.
int GetTagNumber(TOpenTypeFeatureTagRec aTag);
// Stores GetTagNumber(aTag) in aNumber; true when it is 0 or more.
bool TryGetTagNumber(TOpenTypeFeatureTagRec aTag, int& aNumber);

// The four bytes as a byte string.
std::string FeatureTagToAnsiString(TOpenTypeFeatureTagRec aTag);
// The four characters as UTF-8 text.
std::string FeatureTagToString(TOpenTypeFeatureTagRec aTag);
// As FeatureTagToString, without leading and trailing blanks and control characters.
std::string FeatureTagToTrimmedString(TOpenTypeFeatureTagRec aTag);
// The readable name (" (Deprecated)" appended for deprecated rows); for an
// unknown tag "Unknown_" and the four characters made displayable.
std::string FeatureTagToDisplayName(TOpenTypeFeatureTagRec aTag);
// A tag byte as a displayable character: itself for 32-126 and 161-255, "_" otherwise.
char32_t TagCharToDisplayChar(uint8_t aChar);
// The identifier-style name ("_Deprecated" appended for deprecated rows); for
// an unknown tag "Unknown_" and the trimmed tag text.
std::string FeatureTagToIdentifier(TOpenTypeFeatureTagRec aTag);
bool IsFeatureTagDeprecated(TOpenTypeFeatureTagRec aTag);
bool IsKnownFeatureTag(TOpenTypeFeatureTagRec aTag);
bool IsDefaultOnFeature(TOpenTypeFeatureTagRec aTag);
// Parses tag text typed by a user or read from a file (TryStrToTag rules).
bool StringToFeatureTag(std::string_view aText, TOpenTypeFeatureTagRec& aTag);

// --- Language-system tags ---

// True when the record holds the value.
bool SameOTTag(TOpenTypeLanguageTag aTagRecord, uint32_t aValue);
// The four characters; the value 0 gives "DFLT".
std::string OTTagToAnsiString(uint32_t aTag);
std::string OTTagToString(uint32_t aTag);
// As OTTagToString without leading and trailing blanks ("DFLT" for 0).
std::string OTTagToTrimmedString(uint32_t aTag);
// The readable name; "Default" for the default language system (0) and
// "Unknown" for any other tag not in the table.
std::string LanguageTagToDisplayName(TOpenTypeLanguageTag aTag);
// The identifier-style name; "Unknown_" and the trimmed tag text when unknown.
std::string LanguageTagToIdentifier(TOpenTypeLanguageTag aTag);
bool IsKnownLanguageTag(TOpenTypeLanguageTag aTag);
bool StringToLanguageTag(std::string_view aText, TOpenTypeLanguageTag& aTag);
// Writes the tag with its letters a-z upper-cased to aFixedTag; true only when
// that changed the tag and the result names a row of the language table.
bool FixLanguageTagCase(TOpenTypeLanguageTag aTag, TOpenTypeLanguageTag& aFixedTag);

// --- Tag text of the feature compilers ---

// At most 4 characters, not blank, every character printable ASCII.
bool IsValidLayoutTagText(std::string_view aText);
// The blank-filled tag of a valid tag text; false for any other text.
bool TryStringToLayoutTag(std::string_view aText, uint32_t& aTag);
// z followed by three ASCII digits (z000 to z999).
bool IsZNumberTag(uint32_t aTag);

// The ordered set of feature tags a preview or shaping run applies: a tag in
// the list means that feature is on.
class TOpenTypeFeatureTagRecList : public TObjectEx {
public:
  using const_iterator = std::vector<TOpenTypeFeatureTagRec>::const_iterator;

  int Count() const { return static_cast<int>(fItems.size()); }
  bool Empty() const { return fItems.empty(); }
  const TOpenTypeFeatureTagRec& operator[](int aIndex) const { return fItems.at(static_cast<size_t>(aIndex)); }
  const TOpenTypeFeatureTagRec& Items(int aIndex) const { return (*this)[aIndex]; }
  const_iterator begin() const { return fItems.begin(); }
  const_iterator end() const { return fItems.end(); }

  // Appends the tag, also when it is present already; returns its index.
  int Add(TOpenTypeFeatureTagRec aTag);
  // Index of the first occurrence, -1 when absent.
  int IndexOf(TOpenTypeFeatureTagRec aTag) const;
  bool Contains(TOpenTypeFeatureTagRec aTag) const { return IndexOf(aTag) >= 0; }
  void Delete(int aIndex);
  void Clear() { fItems.clear(); }

  // Appends the tag unless the list holds it; true when appended.
  bool AddFeature(TOpenTypeFeatureTagRec aFeatureTag);
  // Parses tag text (TryStrToTag) and appends the tag unless present; true
  // when appended, false also for text that is no valid tag.
  bool AddFeature(std::string_view aFeatureText);
  // kern, then palt.
  void AddKernFeature();
  // Every known feature, in table order.
  void AddAllKnownFeatures();
  // The known features that are on by default, in table order.
  void AddDefaultFeatures();
  // Removes the first occurrence; true when found.
  bool RemoveFeature(TOpenTypeFeatureTagRec aFeatureTag);
  void Assign(const TOpenTypeFeatureTagRecList& aSource);
  // Adds each tag of aSource that the list does not hold.
  void DoInclude(const TOpenTypeFeatureTagRecList& aSource);
  // Removes the first occurrence of each tag of aSource.
  void DoExclude(const TOpenTypeFeatureTagRecList& aSource);
  // Sorts by the tag texts compared case-insensitively (stable).
  void SortByTag();
  // The 4-character texts of the tags (blanks kept) as comma text.
  std::string SaveToString() const;
  // Clears the list and appends every item of the comma text that is a valid
  // tag, in order, duplicates included.
  void LoadFromString(std::string_view aString);

private:
  std::vector<TOpenTypeFeatureTagRec> fItems;
};

}  // namespace vc
