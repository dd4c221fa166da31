/*
 * Carries the parameters of optical size, stylistic set and character variant features between
 * fonts, project streams and an editable model. Loading from a font takes two steps:
 * LoadFromFontStream stores the name IDs found in the feature parameters, then ProcessNaming
 * compares name records with those IDs and collects their texts, so the parameters must be read
 * first. In the model the NameID of a text is a role and not a font name ID: 0 for the optical
 * size, the set number for a stylistic set, 1 to 3 or 100 and up for a character variant.
 * AddToName goes the other way, giving roles new font IDs, writing the name records and rebuilding
 * the parameter bytes of the matching features. Project streams hold roles and texts but no font
 * name IDs.
 */
#include "layout/otlf_featureparams.h"

#include <algorithm>
#include <cstdio>

#include "fontdata/font_stream_helpers.h"
#include "fontdata/table_name.h"
#include "layout/otlf_featureset_scripts.h"
#include "runtime/streams_stream.h"

namespace vc {

namespace {

constexpr uint16_t cPlatformWindows = 3;
constexpr uint16_t cEncodingUnicodeBmp = 1;
// Announces character variants in the stream LoadFromProjectStreamFC13 reads; with another value
// there the variants are not read.
constexpr uint16_t cCharacterVariantsMarker = 1244;
// Role of a character variant's first parameter label; the label at offset k from the first has
// role 100 + k.
constexpr int32_t cParamLabelRole = 100;

[[noreturn]] void RaiseIndex(int32_t aIndex) {
  throw EListError(Format("List index out of bounds (%d)", {aIndex}));
}

// The features of aFeatures tagged aTag.
std::vector<TOpenTypeFeature*> FeaturesTagged(TOpenTypeFeatureList& aFeatures, const std::string& aTag) {
  // One tag can belong to several features, and the export gives each of them the same parameters.
  // The pointers refer to the list's own features.
  std::vector<TOpenTypeFeature*> result;
  const uint32_t tag = MakeOTTag(aTag);
  for (TOpenTypeFeature* feature : aFeatures)
    if (feature->Tag().Signature == tag) result.push_back(feature);
  return result;
}

// Pads to two digits, so "cv" and 1 give "cv01", and "ss" and 12 give "ss12".
std::string NumberedTag(const char* aPrefix, int32_t aNumber) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", static_cast<int>(aNumber));
  return std::string(aPrefix) + digits;
}

// Hands out name IDs of a name table for one export: IDs from 256 up that
// no record uses and that this allocator has not handed out before.
class TNameIdAllocator {
public:
  // Marks the ID of every record on every platform and in every language, since a new ID must not
  // coincide with any of them. The flags are indexed by name ID, hence 65536 entries.
  explicit TNameIdAllocator(const TTableName& aName) : fUsed(65536, false) {
    for (const auto& platform : aName.NameList.NamePlatformList)
      for (const auto& language : platform->NameLanguageList)
        for (const auto& field : language->NameLanguageList) fUsed[field->NameID] = true;
  }

  uint16_t Fresh() { return Run(1); }

  // The first of aCount consecutive free IDs, all taken.
  uint16_t Run(int32_t aCount) {
    // Each search starts again at 256, so single IDs skipped by a longer run are still found
    // later. With 256, 257 and 259 used, Run(2) passes over 258 and answers 260; a following
    // Fresh() answers 258.
    int32_t runStart = 256;
    for (int32_t id = 256; id <= 65535; ++id) {
      if (fUsed[static_cast<size_t>(id)]) {
        runStart = id + 1;
        continue;
      }
      // A count of 0 never matches here and ends in the exception, so aCount must be at least 1.
      if (id - runStart + 1 == aCount) {
        for (int32_t taken = runStart; taken <= id; ++taken) fUsed[static_cast<size_t>(taken)] = true;
        return static_cast<uint16_t>(runStart);
      }
    }
    RaiseFontException("No free font-specific name ID");
  }

private:
  std::vector<bool> fUsed;
};

// The casts drop high bits without notice, so CheckLanguages must have accepted the language
// first. Texts in several languages may share one ID, as the language is part of the record's key.
void WriteName(TTableName& aName, const TNameInfo& aInfo, uint16_t aNameId) {
  aName.SetNameString(cPlatformWindows, cEncodingUnicodeBmp, static_cast<uint16_t>(aInfo.LanguageID), aNameId,
                      aInfo.NameString);
}

void CheckLanguages(const TNameInfoList& aNames) {
  for (int i = 0; i < aNames.Count(); ++i)
    if (!IsUInt16Range(aNames.Items(i).LanguageID))
      throw EWriteException(Format("Name language %d does not fit a name record", {aNames.Items(i).LanguageID}));
}

}  // namespace

// ---- optical size ------------------------------------------------------------------

void TFeatureParamOpticalSize::Clear() {
  // Resets the values a project stores; UISubfamilyNameID and IsAvailable, which come from loading
  // a font, are left alone.
  DesignSize = 0;
  SubfamilyValue = 0;
  RangeStartAfter = 0;
  RangeEndAt = 0;
  Names.Clear();
}

void TFeatureParamOpticalSize::Assign(const TFeatureParamOpticalSize& aSource) {
  if (&aSource == this) return;
  // The font name ID and IsAvailable are not copied, because they describe the font that was read
  // and not the content.
  DesignSize = aSource.DesignSize;
  SubfamilyValue = aSource.SubfamilyValue;
  RangeStartAfter = aSource.RangeStartAfter;
  RangeEndAt = aSource.RangeEndAt;
  Names.Assign(aSource.Names);
}

bool TFeatureParamOpticalSize::AddNaming(int32_t aLanguageID, const std::string& aText) {
  // The first text for a language wins; a later one is refused with false and changes nothing.
  if (Names.Exists(aLanguageID, 0)) return false;
  Names.AddName(aLanguageID, 0, aText);
  return true;
}

bool TFeatureParamOpticalSize::ProcessNaming(int32_t aLanguageID, int32_t aNameID, const std::string& aText) {
  // A subfamily value of 0 means there is no subfamily name, so the stored ID must not be matched
  // then.
  if (SubfamilyValue == 0 || aNameID != UISubfamilyNameID) return false;
  return AddNaming(aLanguageID, aText);
}

void TFeatureParamOpticalSize::LoadFromStream(TStream& aStream) {
  // Reading into a temporary keeps the current values intact if a read throws. The field order
  // must match SaveToStream.
  TFeatureParamOpticalSize read;
  read.DesignSize = ReadUInt16BE(aStream);
  read.SubfamilyValue = ReadUInt16BE(aStream);
  read.RangeStartAfter = ReadUInt16BE(aStream);
  read.RangeEndAt = ReadUInt16BE(aStream);
  read.Names.LoadFromStream(aStream);
  Assign(read);
}

void TFeatureParamOpticalSize::SaveToStream(TStream& aStream) const {
  WriteUInt16BE(aStream, DesignSize);
  WriteUInt16BE(aStream, SubfamilyValue);
  WriteUInt16BE(aStream, RangeStartAfter);
  WriteUInt16BE(aStream, RangeEndAt);
  Names.SaveToStream(aStream);
}

// ---- stylistic sets ----------------------------------------------------------------

TFeatureParamStylisticSets::TFeatureParamStylisticSets() {
  // Slot i belongs to set i + 1. -1 stands for no ID yet and can't equal a name ID from a font.
  for (int32_t i = 0; i < cSetCount; ++i) Ids.Add(-1);
}

bool TFeatureParamStylisticSets::AddNaming(int32_t aLanguageID, int32_t aSet, const std::string& aText) {
  if (Names.Exists(aLanguageID, aSet)) return false;
  // The set number is stored as the text's NameID, which lets one list hold the texts of all sets.
  Names.AddName(aLanguageID, aSet, aText);
  return true;
}

// Merges into the set: a language it already has keeps its text. The NameID of the given names is
// ignored and replaced by aSet.
void TFeatureParamStylisticSets::AddSet(int32_t aSet, const TNameInfoList& aNames) {
  for (int i = 0; i < aNames.Count(); ++i) AddNaming(aNames.Items(i).LanguageID, aSet, aNames.Items(i).NameString);
}

// Goes through all sets without stopping at a match, because several sets may refer to the same
// name ID and each needs its own copy of the text.
bool TFeatureParamStylisticSets::ProcessNaming(int32_t aLanguageID, int32_t aNameID, const std::string& aText) {
  bool result = false;
  for (int32_t set = 1; set <= cSetCount; ++set)
    if (Ids.Get(set - 1) == aNameID) result = AddNaming(aLanguageID, set, aText);
  return result;
}

// Answers copies in list order; changing them does not change the model.
std::vector<TNameInfo> TFeatureParamStylisticSets::GetNamesByStylisticSet(int32_t aSet) const {
  std::vector<TNameInfo> names;
  for (int i = 0; i < Names.Count(); ++i)
    if (Names.Items(i).NameID == aSet) names.push_back(Names.Items(i));
  return names;
}

bool TFeatureParamStylisticSets::IncludesStylisticSet(int32_t aSet) const {
  for (int i = 0; i < Names.Count(); ++i)
    if (Names.Items(i).NameID == aSet) return true;
  return false;
}

void TFeatureParamStylisticSets::SetFontNameId(int32_t aSet, uint16_t aNameId) {
  // aSet counts from 1, but the error reports the index from 0 that the slot would have.
  if (aSet < 1 || aSet > cSetCount) RaiseIndex(aSet - 1);
  // Only an unset slot is filled, so the first feature read for a set decides its ID.
  if (Ids.Get(aSet - 1) < 0) Ids.Put(aSet - 1, aNameId);
}

// ---- character variants --------------------------------------------------------------

void TCharacterVariant::Init() {
  // Forgets only the font name IDs and the label count; texts and characters stay. 0 means not
  // assigned, which AddToName relies on.
  FeatUiLabelNameId = 0;
  NumberOfNamedParameters = 0;
  FirstParamUiLabelNamedId = 0;
  FeatUiTooltipNameId = 0;
  SampleTextNameId = 0;
}

void TCharacterVariant::Clear() {
  Names.Clear();
  Characters.Clear();
}

void TCharacterVariant::Assign(const TCharacterVariant& aSource) {
  if (&aSource == this) return;
  // Copies content only: the font name IDs and IsAvailable of this variant stay as they are.
  Names.Assign(aSource.Names);
  Characters.Assign(aSource.Characters);
}

void TCharacterVariant::LoadFromStream(TStream& aStream) {
  TCharacterVariant read;
  read.Names.LoadFromStream(aStream);
  read.Characters.LoadFromStream(aStream);
  Assign(read);
}

void TCharacterVariant::SaveToStream(TStream& aStream) const {
  Names.SaveToStream(aStream);
  Characters.SaveToStream(aStream);
}

TFeatureParamCharacterVariants::TFeatureParamCharacterVariants() {
  // All variants exist from the start, empty or not, and index 0 is cv01. Assign and the project
  // streams rely on this fixed number.
  for (int32_t i = 0; i < cVariantCount; ++i) fItems.push_back(std::make_unique<TCharacterVariant>());
}

TCharacterVariant& TFeatureParamCharacterVariants::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndex(aIndex);
  return *fItems[static_cast<size_t>(aIndex)];
}

void TFeatureParamCharacterVariants::Clear() {
  for (auto& variant : fItems) variant->Clear();
}

void TFeatureParamCharacterVariants::Assign(const TFeatureParamCharacterVariants& aSource) {
  if (&aSource == this) return;
  for (int32_t i = 0; i < Count(); ++i) Items(i).Assign(aSource.Items(i));
}

// Takes an index from 0, unlike IncludesStylisticSet, which takes the set number. An index outside
// the list answers false where Items would raise.
bool TFeatureParamCharacterVariants::IncludesCharacterVariant(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) return false;
  return !Items(aIndex).IsEmpty();
}

void TFeatureParamCharacterVariants::LoadFeatureParamsFromStream(int32_t aIndex, TStream& aStream) {
  // The variant changes only after the whole table has been read, so a table cut short leaves it
  // untouched.
  TCharacterVariant& variant = Items(aIndex);
  ReadUInt16BE(aStream);  // format
  const uint16_t label = ReadUInt16BE(aStream);
  const uint16_t tooltip = ReadUInt16BE(aStream);
  const uint16_t sample = ReadUInt16BE(aStream);
  const uint16_t parameterCount = ReadUInt16BE(aStream);
  const uint16_t firstParameter = ReadUInt16BE(aStream);
  const uint16_t characterCount = ReadUInt16BE(aStream);
  // Each character takes three bytes, so a count of 2 needs 6 more bytes. Checking first keeps a
  // wrong count from being trusted for the allocation and the loop.
  aStream.CheckRemaining(int64_t{characterCount} * 3);
  std::vector<int32_t> characters;
  characters.reserve(characterCount);
  for (uint16_t i = 0; i < characterCount; ++i) characters.push_back(static_cast<int32_t>(ReadUInt24BE(aStream)));
  variant.FeatUiLabelNameId = label;
  variant.FeatUiTooltipNameId = tooltip;
  variant.SampleTextNameId = sample;
  variant.NumberOfNamedParameters = parameterCount;
  variant.FirstParamUiLabelNamedId = firstParameter;
  for (const int32_t character : characters) variant.Characters.Add(character);
  // Makes LoadFromFontStream skip later tables of the same variant, which would otherwise add
  // their characters to these.
  variant.IsAvailable = true;
}

// Must not be called with ID 0: a variant without parameters holds 0 in its ID fields and would
// match. TFeatureParams::ProcessNaming filters it out. One record can serve several roles and
// variants, so the search never stops early.
bool TFeatureParamCharacterVariants::ProcessNaming(int32_t aLanguageID, int32_t aNameID, const std::string& aText) {
  bool result = false;
  for (auto& variant : fItems) {
    if (aNameID == variant->FeatUiLabelNameId) {
      variant->Names.AddName(aLanguageID, 1, aText);
      result = true;
    }
    if (aNameID == variant->FeatUiTooltipNameId) {
      variant->Names.AddName(aLanguageID, 2, aText);
      result = true;
    }
    if (aNameID == variant->SampleTextNameId) {
      variant->Names.AddName(aLanguageID, 3, aText);
      result = true;
    }
    // The labels occupy consecutive IDs. With a first ID of 260 and 3 labels, IDs 260 to 262
    // become roles 100 to 102.
    const int32_t first = variant->FirstParamUiLabelNamedId;
    if (variant->NumberOfNamedParameters != 0 && aNameID >= first &&
        aNameID <= first + variant->NumberOfNamedParameters - 1) {
      variant->Names.AddName(aLanguageID, aNameID - first + cParamLabelRole, aText);
      result = true;
    }
  }
  return result;
}

void TFeatureParamCharacterVariants::LoadFromStream(TStream& aStream) {
  TFeatureParamCharacterVariants read;
  // The stream holds no count: every variant is stored in turn, empty ones too. Changing the
  // number of variants would therefore change the project format.
  for (auto& variant : read.fItems) variant->LoadFromStream(aStream);
  Assign(read);
}

void TFeatureParamCharacterVariants::SaveToStream(TStream& aStream) const {
  for (const auto& variant : fItems) variant->SaveToStream(aStream);
}

// ---- the feature set's parameters ------------------------------------------------------

void TFeatureParams::Clear() {
  fOpticalSize.Clear();
  fStylisticSets.Clear();
  fCharacterVariants.Clear();
}

void TFeatureParams::Assign(const TFeatureParams& aSource) {
  if (&aSource == this) return;
  fCharacterVariants.Assign(aSource.fCharacterVariants);
  fOpticalSize.Assign(aSource.fOpticalSize);
  fStylisticSets.Assign(aSource.fStylisticSets);
}

bool TFeatureParams::ProcessNaming(int32_t aLanguageID, int32_t aNameID, const std::string& aText) {
  // 0 marks an unassigned ID in the character variants, so a record with ID 0 would match all the
  // unset ones.
  if (aNameID == 0) return false;
  // The three results are kept separately so that each kind sees the record; joining the calls
  // with || would stop at the first match.
  const bool variants = fCharacterVariants.ProcessNaming(aLanguageID, aNameID, aText);
  const bool size = fOpticalSize.ProcessNaming(aLanguageID, aNameID, aText);
  const bool sets = fStylisticSets.ProcessNaming(aLanguageID, aNameID, aText);
  return variants || size || sets;
}

// The stream must stand at the start of the parameters. When a tag occurs in several features, the
// first parameters read win, and later ones are skipped or have no effect.
void TFeatureParams::LoadFromFontStream(TOpenTypeFeatureTagRec aTag, TStream& aStream) {
  int number = 0;
  switch (GetFeatureParamType(aTag)) {
    case TFeatureParamGroup::fpgOpticalSize: {
      if (fOpticalSize.IsAvailable) return;
      // All five values are read before one is stored, so a failed read leaves the optical size
      // unchanged and still open to a later feature.
      const uint16_t designSize = ReadUInt16BE(aStream);
      const uint16_t subfamily = ReadUInt16BE(aStream);
      const uint16_t nameId = ReadUInt16BE(aStream);
      const uint16_t rangeStart = ReadUInt16BE(aStream);
      const uint16_t rangeEnd = ReadUInt16BE(aStream);
      fOpticalSize.DesignSize = designSize;
      fOpticalSize.SubfamilyValue = subfamily;
      fOpticalSize.UISubfamilyNameID = nameId;
      fOpticalSize.RangeStartAfter = rangeStart;
      fOpticalSize.RangeEndAt = rangeEnd;
      fOpticalSize.IsAvailable = true;
      return;
    }
    case TFeatureParamGroup::fpgStylisticSet:
      if (!TryGetTagNumber(aTag, number) || number < 1 || number > TFeatureParamStylisticSets::cSetCount) return;
      ReadUInt16BE(aStream);  // version
      fStylisticSets.SetFontNameId(number, ReadUInt16BE(aStream));
      return;
    case TFeatureParamGroup::fpgCharacterVariants:
      if (!TryGetTagNumber(aTag, number) || number < 1 || number > fCharacterVariants.Count()) return;
      if (fCharacterVariants.Items(number - 1).IsAvailable) return;
      fCharacterVariants.LoadFeatureParamsFromStream(number - 1, aStream);
      return;
    case TFeatureParamGroup::fpgUndefined:
      return;
  }
}

void TFeatureParams::AddToName(TTableName& aName, TOpenTypeFeatureList& aFeatures) {
  // Everything that could not be written is refused before the name table
  // or a feature changes.
  for (int32_t i = 0; i < fCharacterVariants.Count(); ++i) {
    const TCharacterVariant& variant = fCharacterVariants.Items(i);
    // Every variant is checked, including those without a matching feature in aFeatures, so one
    // bad entry stops the whole export.
    CheckLanguages(variant.Names);
    // The table stores the character count in 16 bits.
    if (variant.Characters.Count() > 65535)
      throw EWriteException(Format("Character variant cv%.2d holds more than 65535 characters", {i + 1}));
    for (const int32_t character : variant.Characters.Items())
      if (character < 0 || character > 0x10FFFF)
        throw EWriteException(Format("Character variant cv%.2d holds the invalid code point %d", {i + 1, character}));
  }
  CheckLanguages(fOpticalSize.Names);
  CheckLanguages(fStylisticSets.Names);

  // One allocator serves all three kinds of parameters, which keeps their new IDs apart. It must
  // be built from the name table before the first text is written.
  TNameIdAllocator ids(aName);

  for (int32_t n = 1; n <= fCharacterVariants.Count(); ++n) {
    TCharacterVariant& variant = fCharacterVariants.Items(n - 1);
    // Drops IDs from a font or an earlier export, so the tests for 0 below mean that no ID has
    // been given in this export. New IDs start at 256 and can't be mistaken for 0.
    variant.Init();
    const std::vector<TOpenTypeFeature*> features = FeaturesTagged(aFeatures, NumberedTag("cv", n));
    if (features.empty()) continue;
    // Works on a copy, so sorting by role leaves the order in the model alone.
    TNameInfoList names(variant.Names);
    names.SortByNameId();
    int32_t parameterCount = 0;
    // The highest label role sets the size of the run, not the number of labels. Roles 100 and 102
    // give 3, which reserves a place for the absent 101; roles 1 to 3 give negative numbers and
    // leave 0.
    for (int i = 0; i < names.Count(); ++i)
      parameterCount = std::max(parameterCount, names.Items(i).NameID - cParamLabelRole + 1);
    uint16_t current = 0;
    for (int i = 0; i < names.Count(); ++i) {
      const TNameInfo& name = names.Items(i);
      uint16_t id;
      if (name.NameID == 1) {
        // The first text of a role takes a new ID and its translations reuse it, so one ID covers
        // all languages.
        if (variant.FeatUiLabelNameId == 0) variant.FeatUiLabelNameId = ids.Fresh();
        id = variant.FeatUiLabelNameId;
      } else if (name.NameID == 2) {
        if (variant.FeatUiTooltipNameId == 0) variant.FeatUiTooltipNameId = ids.Fresh();
        id = variant.FeatUiTooltipNameId;
      } else if (name.NameID == 3) {
        if (variant.SampleTextNameId == 0) variant.SampleTextNameId = ids.Fresh();
        id = variant.SampleTextNameId;
      } else if (name.NameID >= cParamLabelRole) {
        // The labels take one run of IDs at the first label met, so label
        // k is always first + k and never lands on another string.
        if (variant.FirstParamUiLabelNamedId == 0) {
          variant.FirstParamUiLabelNamedId = ids.Run(parameterCount);
          variant.NumberOfNamedParameters = static_cast<uint16_t>(parameterCount);
        }
        // With a run starting at 300, role 102 gets ID 302, the reverse of the mapping in
        // ProcessNaming.
        id = static_cast<uint16_t>(variant.FirstParamUiLabelNamedId + name.NameID - cParamLabelRole);
      } else {
        if (current == 0) current = ids.Fresh();
        id = current;
      }
      current = id;
      WriteName(aName, name, id);
    }
    if (names.Count() == 0) continue;
    for (TOpenTypeFeature* feature : features) {
      // Old parameter bytes are dropped first. The order written here must match
      // LoadFeatureParamsFromStream: seven 16-bit values, then three bytes per character, so 2
      // characters make 20 bytes.
      TMemoryStream& params = feature->FeatureParams();
      params.Clear();
      WriteUInt16BE(params, 0);
      WriteUInt16BE(params, variant.FeatUiLabelNameId);
      WriteUInt16BE(params, variant.FeatUiTooltipNameId);
      WriteUInt16BE(params, variant.SampleTextNameId);
      WriteUInt16BE(params, variant.NumberOfNamedParameters);
      WriteUInt16BE(params, variant.FirstParamUiLabelNamedId);
      WriteUInt16BE(params, variant.Characters.Count());
      for (const int32_t character : variant.Characters.Items()) WriteUInt24BE(params, character);
    }
  }

  if (fOpticalSize.IncludesContent()) {
    const std::vector<TOpenTypeFeature*> features = FeaturesTagged(aFeatures, "size");
    if (!features.empty()) {
      TFeatureParamOpticalSize& size = fOpticalSize;
      // A subfamily name is exported only when both the design size and the subfamily value are
      // set. With design size 100 and subfamily 0 the table holds 100, 0, 0, 0, 0.
      const bool named = size.DesignSize != 0 && size.SubfamilyValue != 0;
      // Clears the ID of an earlier load or export, which would otherwise be written even without
      // a subfamily.
      size.UISubfamilyNameID = 0;
      if (named) {
        size.UISubfamilyNameID = ids.Fresh();
        for (int i = 0; i < size.Names.Count(); ++i) WriteName(aName, size.Names.Items(i), size.UISubfamilyNameID);
      }
      // Without a subfamily the range must be 0 in the table; the model
      // keeps its range for a later export with a subfamily.
      for (TOpenTypeFeature* feature : features) {
        TMemoryStream& params = feature->FeatureParams();
        params.Clear();
        WriteUInt16BE(params, size.DesignSize);
        WriteUInt16BE(params, size.SubfamilyValue);
        WriteUInt16BE(params, size.UISubfamilyNameID);
        WriteUInt16BE(params, named ? size.RangeStartAfter : 0);
        WriteUInt16BE(params, named ? size.RangeEndAt : 0);
      }
    }
  }

  for (int32_t n = 1; n <= TFeatureParamStylisticSets::cSetCount; ++n) {
    const std::vector<TOpenTypeFeature*> features = FeaturesTagged(aFeatures, NumberedTag("ss", n));
    if (features.empty()) continue;
    const std::vector<TNameInfo> names = fStylisticSets.GetNamesByStylisticSet(n);
    if (names.empty()) continue;
    // All languages of the set share this ID. It goes into the name records and the feature bytes
    // only; Ids keeps what was loaded from a font.
    const uint16_t id = ids.Fresh();
    for (const TNameInfo& name : names) WriteName(aName, name, id);
    for (TOpenTypeFeature* feature : features) {
      TMemoryStream& params = feature->FeatureParams();
      params.Clear();
      WriteUInt16BE(params, 0);
      WriteUInt16BE(params, id);
    }
  }
}

void TFeatureParams::LoadFromProjectStream(TStream& aStream) {
  // The sections carry no tags, so their order must be the one SaveToProjectStream writes. The
  // temporary protects the current parameters if a section fails to load.
  TFeatureParams read;
  read.fOpticalSize.LoadFromStream(aStream);
  read.fStylisticSets.LoadFromStream(aStream);
  read.fCharacterVariants.LoadFromStream(aStream);
  Assign(read);
}

void TFeatureParams::SaveToProjectStream(TStream& aStream) const {
  fOpticalSize.SaveToStream(aStream);
  fStylisticSets.SaveToStream(aStream);
  fCharacterVariants.SaveToStream(aStream);
}

void TFeatureParams::LoadFromProjectStreamFC13(TStream& aStream) {
  TFeatureParams read;
  // Starts with the current variants, because the stream may hold none; without this copy the
  // final Assign would replace them with empty ones.
  read.fCharacterVariants.Assign(fCharacterVariants);
  // In this format one byte, read and ignored, stands before each section. Skipping it keeps the
  // following reads aligned.
  ReadByte(aStream);
  read.fOpticalSize.LoadFromStream(aStream);
  ReadByte(aStream);
  read.fStylisticSets.LoadFromStream(aStream);
  ReadByte(aStream);
  // The two marker bytes are read in either case; the variants follow only if they match.
  if (ReadUInt16BE(aStream) == cCharacterVariantsMarker) read.fCharacterVariants.LoadFromStream(aStream);
  Assign(read);
}

// ---- feature-file parameter blocks ------------------------------------------------------

bool TFeatureParam::IsEmpty() const {
  // Each case uses its pointer without a null check, relying on SetFeatureParamType to create the
  // object that belongs to the type.
  switch (fFeatureParamType) {
    case TFeatureParamType::fptsize:
      return fOpticalSize->DesignSize == 0 && fOpticalSize->SubfamilyValue == 0 && fOpticalSize->RangeStartAfter == 0 &&
             fOpticalSize->RangeEndAt == 0 && fOpticalSize->Names.Count() == 0;
    case TFeatureParamType::fptsset: return fStylisticSet->Count() == 0;
    case TFeatureParamType::fptcvar: return fCharacterVariant->IsEmpty();
    case TFeatureParamType::fptUnknown: break;
  }
  return true;
}

// Afterwards only the object of the new type exists, or none for fptUnknown. Content is discarded
// even when the type stays the same, so set the type before filling the block.
void TFeatureParam::SetFeatureParamType(TFeatureParamType aType) {
  fFeatureParamType = aType;
  fCharacterVariant.reset();
  fStylisticSet.reset();
  fOpticalSize.reset();
  switch (aType) {
    case TFeatureParamType::fptsize:
      fOpticalSize = std::make_unique<TFeatureParamOpticalSize>();
      break;
    case TFeatureParamType::fptsset:
      fStylisticSet = std::make_unique<TNameInfoList>();
      break;
    case TFeatureParamType::fptcvar:
      fCharacterVariant = std::make_unique<TCharacterVariant>();
      break;
    case TFeatureParamType::fptUnknown:
      break;
  }
}

TFeatureParam* TFeatureParamList::AddFeatureParam(TOpenTypeFeatureSet* aFeatureSet, const std::string& aName) {
  auto* param = new TFeatureParam(aFeatureSet);
  // The name is not checked against the list, so several blocks can share one.
  param->SetName(aName);
  Add(param);
  return param;
}

TFeatureParam* TFeatureParamList::FindByName(const std::string& aName) const {
  // Searches from the end, so of several blocks with the same name the one added last is found.
  for (auto it = fItems.rbegin(); it != fItems.rend(); ++it)
    if ((*it)->Name() == aName) return *it;
  return nullptr;
}

}  // namespace vc
