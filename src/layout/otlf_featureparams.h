#pragma once
// Feature parameters: the font-wide data behind the FeatureParams tables of
// the optical-size feature (size), the stylistic sets (ss01 to ss20) and the
// character variants (cv01 to cv99).
//
// A feature set owns one TFeatureParams. It keeps the parameters and their
// user-interface strings per language, independent of any name ID: the
// binary reader fills the values and the name IDs a font refers to, the
// importer offers every name record of the font (ProcessNaming), and the
// exporter lets AddToName give the strings fresh name IDs in the name table
// and write each feature's FeatureParams bytes. Inside TNameInfoList entries
// NameID is a role number, not a font name ID:
//   optical size        0
//   stylistic sets      the set number 1 to 20
//   character variants  1 label, 2 tooltip, 3 sample text, 100 + k the label
//                       of named parameter k
// The name-ID fields are transient: every import and every export rewrites
// them, and the project stream does not hold them.
//
// Project form (little-endian counts, 16-bit values big-endian):
//   optical size    DesignSize, SubfamilyValue, RangeStartAfter, RangeEndAt
//                   (16-bit each), then the names (TNameInfoList form)
//   stylistic sets  the names
//   99 variants     each its names, then its characters (TIntegerList form)

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/character_selection.h"
#include "fontdata/name_data_types.h"
#include "layout/otlf_featureset_objects.h"
#include "layout/otspec_features.h"
#include "runtime/lists_integerlist.h"

namespace vc {

class TTableName;
class TOpenTypeFeatureList;

// The size feature's parameters.
class TFeatureParamOpticalSize : public TObjectEx {
public:
  uint16_t DesignSize = 0;
  uint16_t SubfamilyValue = 0;
  // The font name ID of the subfamily name; set by import and export only.
  uint16_t UISubfamilyNameID = 0;
  uint16_t RangeStartAfter = 0;
  uint16_t RangeEndAt = 0;
  // The subfamily names, every entry with NameID 0.
  TNameInfoList Names;
  // A size FeatureParams table was read from a font already (transient).
  bool IsAvailable = false;

  bool IncludesContent() const { return DesignSize != 0; }
  // The four streamed values become 0 and the names are emptied.
  void Clear();
  // The four streamed values and the names of aSource (not UISubfamilyNameID).
  void Assign(const TFeatureParamOpticalSize& aSource);
  // Adds (aLanguageID, 0, aText) unless a name of that language is held;
  // true when added.
  bool AddNaming(int32_t aLanguageID, const std::string& aText);
  // A name record of the font being read: taken (AddNaming) when
  // SubfamilyValue is non-zero and aNameID is UISubfamilyNameID.
  bool ProcessNaming(int32_t aLanguageID, int32_t aNameID, const std::string& aText);
  // Reads the project form; raises EReadException at the end of the data,
  // leaving this object unchanged.
  void LoadFromStream(TStream& aStream);
  void SaveToStream(TStream& aStream) const;
};

// The stylistic sets' names.
class TFeatureParamStylisticSets : public TObjectEx {
public:
  static constexpr int32_t cSetCount = 20;

  TFeatureParamStylisticSets();

  // Entry n - 1: the font name ID ssNN named when read, -1 when none.
  TIntegerList Ids;
  // Every UI name of every set; an entry's NameID is the set number.
  TNameInfoList Names;

  // Empties the names (Ids stay).
  void Clear() { Names.Clear(); }
  // The names of aSource (not Ids).
  void Assign(const TFeatureParamStylisticSets& aSource) { Names.Assign(aSource.Names); }
  // Adds (aLanguageID, aSet, aText) unless that pair is held; true when
  // added.
  bool AddNaming(int32_t aLanguageID, int32_t aSet, const std::string& aText);
  // AddNaming of every entry of aNames (with its language) for set aSet.
  void AddSet(int32_t aSet, const TNameInfoList& aNames);
  // For every set whose Ids entry is aNameID, AddNaming; the result of the
  // last such call, false when none.
  bool ProcessNaming(int32_t aLanguageID, int32_t aNameID, const std::string& aText);
  // The names of set aSet (copies, in list order).
  std::vector<TNameInfo> GetNamesByStylisticSet(int32_t aSet) const;
  bool IncludesStylisticSet(int32_t aSet) const;
  // The font reader's ssNN: aNameId is kept unless set aSet has one
  // already. Raises EListError for a set outside 1 to 20.
  void SetFontNameId(int32_t aSet, uint16_t aNameId);
  void LoadFromStream(TStream& aStream) { Names.LoadFromStream(aStream); }
  void SaveToStream(TStream& aStream) const { Names.SaveToStream(aStream); }
};

// One character variant cvNN.
class TCharacterVariant : public TObjectEx {
public:
  // Role 1 label, 2 tooltip, 3 sample text, 100 + k parameter label k.
  TNameInfoList Names;
  TCharacterSelection Characters;
  uint16_t FeatUiLabelNameId = 0;
  // Parameters of this variant were read from a font already.
  bool IsAvailable = false;
  uint16_t NumberOfNamedParameters = 0;
  uint16_t FirstParamUiLabelNamedId = 0;
  uint16_t FeatUiTooltipNameId = 0;
  uint16_t SampleTextNameId = 0;

  bool IsEmpty() const { return Names.Count() == 0 && Characters.Count() == 0; }
  // The five name-ID fields become 0 (IsAvailable stays).
  void Init();
  // Empties names and characters.
  void Clear();
  // The names and characters of aSource.
  void Assign(const TCharacterVariant& aSource);
  // Reads names and characters (project form); raises EReadException at the
  // end of the data, leaving this variant unchanged.
  void LoadFromStream(TStream& aStream);
  void SaveToStream(TStream& aStream) const;
};

// The 99 character variants, entry n - 1 for cvNN.
class TFeatureParamCharacterVariants : public TObjectEx {
public:
  static constexpr int32_t cVariantCount = 99;

  TFeatureParamCharacterVariants();

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError outside 0 to 98.
  TCharacterVariant& Items(int32_t aIndex) const;

  void Clear();
  void Assign(const TFeatureParamCharacterVariants& aSource);
  // False outside 0 to 98, else whether that variant has names or
  // characters.
  bool IncludesCharacterVariant(int32_t aIndex) const;
  // Reads one cvNN FeatureParams table (big-endian: format, label,
  // tooltip and sample-text IDs, parameter count, first parameter ID,
  // character count, 24-bit characters) into variant aIndex, appending the
  // characters, and marks it available. Raises EReadException when the
  // table ends early (the variant is then unchanged) and EListError for an
  // index outside 0 to 98.
  void LoadFeatureParamsFromStream(int32_t aIndex, TStream& aStream);
  // Offers a name record to every variant; true when one took it.
  bool ProcessNaming(int32_t aLanguageID, int32_t aNameID, const std::string& aText);
  void LoadFromStream(TStream& aStream);
  void SaveToStream(TStream& aStream) const;

private:
  std::vector<std::unique_ptr<TCharacterVariant>> fItems;
};

// The feature parameters of a feature set.
class TFeatureParams : public TObjectEx {
public:
  TFeatureParams() = default;
  TFeatureParams(const TFeatureParams&) = delete;
  TFeatureParams& operator=(const TFeatureParams&) = delete;

  TFeatureParamCharacterVariants& CharacterVariants() { return fCharacterVariants; }
  const TFeatureParamCharacterVariants& CharacterVariants() const { return fCharacterVariants; }
  TFeatureParamOpticalSize& OpticalSize() { return fOpticalSize; }
  const TFeatureParamOpticalSize& OpticalSize() const { return fOpticalSize; }
  TFeatureParamStylisticSets& StylisticSets() { return fStylisticSets; }
  const TFeatureParamStylisticSets& StylisticSets() const { return fStylisticSets; }

  // Empties the three parts (the counts of variants and set ids stay).
  void Clear();
  // Copies the variants' names and characters, the optical size's streamed
  // values and names, and the stylistic sets' names.
  void Assign(const TFeatureParams& aSource);
  // A name record of the font being read. Name ID 0 answers false; any
  // other is offered to the variants, the optical size and the stylistic
  // sets (all three); true when one took it.
  bool ProcessNaming(int32_t aLanguageID, int32_t aNameID, const std::string& aText);
  // The font reader's FeatureParams table of a feature tagged aTag: the
  // first table met per tag fills size (five values), ssNN (the name ID) or
  // cvNN (LoadFeatureParamsFromStream); other tags and later tables read
  // nothing. Raises EReadException when the table ends early.
  void LoadFromFontStream(TOpenTypeFeatureTagRec aTag, TStream& aStream);

  // Gives the strings of the features in aFeatures fresh name IDs of
  // aName (Windows Unicode records, 256 and up, never an ID in use) and
  // writes the FeatureParams bytes of every cvNN, size and ssNN feature
  // of aFeatures. The labels of a variant's named parameters get a run of
  // consecutive IDs (first + k for label k). Raises EWriteException, before
  // anything is written, for a variant with more than 65535 characters or a
  // character outside 0 to 0x10FFFF.
  void AddToName(TTableName& aName, TOpenTypeFeatureList& aFeatures);

  // The project form. LoadFromProjectStream replaces the content; it raises
  // EReadException at the end of the data, leaving this object unchanged.
  void LoadFromProjectStream(TStream& aStream);
  void SaveToProjectStream(TStream& aStream) const;
  // The older project form: a byte, the optical size, a byte, the
  // stylistic sets, a byte, a 16-bit big-endian marker, and the variants
  // only when the marker is 1244. Variants are kept when they are absent.
  void LoadFromProjectStreamFC13(TStream& aStream);

private:
  TFeatureParamCharacterVariants fCharacterVariants;
  TFeatureParamOpticalSize fOpticalSize;
  TFeatureParamStylisticSets fStylisticSets;
};

enum class TFeatureParamType : uint8_t { fptUnknown, fptsize, fptsset, fptcvar };

// One named FeatureParams block of a feature file; its name is the
// object's name. At most one content object exists, the one of its type.
class TFeatureParam : public TAbstractFeatureSetObject {
public:
  explicit TFeatureParam(TOpenTypeFeatureSet* aFeatureSet) : TAbstractFeatureSetObject(aFeatureSet) {}

  TFeatureParamType FeatureParamType() const { return fFeatureParamType; }
  // Stores the type and makes its content object fresh (an optical size,
  // a name list or a character variant; none for fptUnknown), freeing the
  // one before.
  void SetFeatureParamType(TFeatureParamType aType);
  // The content of the type; nullptr for the other types.
  TCharacterVariant* CharacterVariant() const { return fCharacterVariant.get(); }
  TNameInfoList* StylisticSet() const { return fStylisticSet.get(); }
  TFeatureParamOpticalSize* OpticalSize() const { return fOpticalSize.get(); }
  // Nothing set: no size value or name, no stylistic-set name, no
  // character-variant name or character (always for fptUnknown).
  bool IsEmpty() const;

private:
  TFeatureParamType fFeatureParamType = TFeatureParamType::fptUnknown;
  std::unique_ptr<TCharacterVariant> fCharacterVariant;
  std::unique_ptr<TNameInfoList> fStylisticSet;
  std::unique_ptr<TFeatureParamOpticalSize> fOpticalSize;
};

class TFeatureParamList : public TFeatureSetObjectList<TFeatureParam> {
public:
  explicit TFeatureParamList(TOpenTypeFeatureSet* aFeatureSet) : TFeatureSetObjectList(aFeatureSet, true) {}

  // A new parameter block named aName, appended.
  TFeatureParam* AddFeatureParam(TOpenTypeFeatureSet* aFeatureSet, const std::string& aName);
  // The last block named exactly aName, or nullptr.
  TFeatureParam* FindByName(const std::string& aName) const;
};

}  // namespace vc
