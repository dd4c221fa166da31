#pragma once
// Feature variations: features swapped by location in the design space.
//
// A feature set keeps one list of variation records, shared by GSUB and
// GPOS. Each record is a condition set (ranges on variation axes, in user
// units, all of which must hold) and a list of substitutions (feature A is
// replaced by feature B). Shaping asks for the first record whose
// conditions hold at a layer's location. The unit also holds the small
// lists used around features: the effective features of a language system
// at one location, language systems in feature-file order, and a plain
// list of lookups with unique insertion.

#include <cstdint>
#include <string>
#include <vector>

#include "fontdata/var_tuple.h"
#include "layout/otlf_featureset_scripts.h"

namespace vc {

class TVariationAxis;

// One range of one axis, in user units.
class TVarCondition : public TAbstractFeatureSetObject {
public:
  TVarCondition(TOpenTypeFeatureSet* aFeatureSet, TVariationAxis* aAxis, double aMinValue, double aMaxValue)
      : TAbstractFeatureSetObject(aFeatureSet), Axis(aAxis), MinValue(aMinValue), MaxValue(aMaxValue) {}

  // The bounds through the axis's user-to-normalised conversion.
  double NormalizedMinValue() const;
  double NormalizedMaxValue() const;

  // Same axis object and bounds within 1e-7.
  bool Matches(const TVarCondition& aOther) const;
  // The normalised coordinate lies in the normalised bounds, compared at
  // 2.14 precision.
  bool MatchesT(double aValue) const;
  // The ranges share more than an end point (1e-7).
  bool Overlaps(const TVarCondition& aOther) const;

  TVariationAxis* Axis;  // referenced
  double MinValue;
  double MaxValue;
};

// The conditions of one record (owning).
class TVarConditions : public TFeatureSetObjectList<TVarCondition> {
public:
  explicit TVarConditions(TOpenTypeFeatureSet* aFeatureSet) : TFeatureSetObjectList(aFeatureSet, true) {}

  TVarCondition* AddConditionUser(TVariationAxis* aAxis, double aMinValue, double aMaxValue);
  // Copies of aSource's conditions (same axis objects).
  void Assign(const TVarConditions& aSource);
  TVarCondition* FindByAxis(const TVariationAxis* aAxis) const;
  // Same count and pairwise Matches.
  bool Matches(const TVarConditions& aOther) const;
  // Removes the conditions whose axis has item index aAxisIndex.
  void DeleteVariationAxis(int32_t aAxisIndex);
  // Clamps every condition to the design-space coordinates aMin to aMax
  // (by each axis's location index); false at the first condition that
  // lies wholly outside (those before stay clamped).
  bool SubSet(const TVarTuple& aMin, const TVarTuple& aMax);
  // " (tag: min to max)" per condition, joined and trimmed.
  std::string GetDisplayName() const;

  // Count, then per condition the axis item index (signed 32-bit) and the
  // two bounds (doubles). Reading replaces the list and resolves axes in the
  // font's axis list; an index outside it, a non-finite bound or a count
  // the stream cannot hold raise EReadException and leave the list as it
  // was.
  void LoadFromProjectStream(TStream& aStream, uint32_t aVersion) override;
  void SaveToProjectStream(TStream& aStream) const override;
  // The conditions on axes marked for deletion, with their positions.
  void SaveToUndoStreamAxis(TStream& aStream) const;
  // Puts such conditions back at their positions. Raises EReadException
  // for damaged data (the conditions put back before stay).
  void LoadFromUndoStreamAxis(TStream& aStream);
};

class TVarFeatureSubstitution : public TAbstractFeatureSetObject {
public:
  TVarFeatureSubstitution(TOpenTypeFeatureSet* aFeatureSet, TOpenTypeFeature* aFrom, TOpenTypeFeature* aTo)
      : TAbstractFeatureSetObject(aFeatureSet), FeatureFrom(aFrom), FeatureTo(aTo) {}
  // Both features match (TOpenTypeFeature::Matches).
  bool Matches(const TVarFeatureSubstitution& aOther) const;

  TOpenTypeFeature* FeatureFrom;  // referenced
  TOpenTypeFeature* FeatureTo;    // referenced
};

class TVarFeatureSubstitutions : public TFeatureSetObjectList<TVarFeatureSubstitution> {
public:
  explicit TVarFeatureSubstitutions(TOpenTypeFeatureSet* aFeatureSet) : TFeatureSetObjectList(aFeatureSet, true) {}

  TVarFeatureSubstitution* AddSubstitution(TOpenTypeFeature* aFrom, TOpenTypeFeature* aTo);
  // Removes the pairs whose two features have no lookups.
  void CleanUp();
  // A pair's feature refers to a lookup of the table.
  bool ContainsLookupType(TLookupType aType) const;
  bool Matches(const TVarFeatureSubstitutions& aOther) const;
  // Sorts by the FeatureFrom's position in the set's feature list (stable)
  // and keeps the first pair of each FeatureFrom.
  void SortAndRemoveDupes();
  // Every pair's features are empty (so an empty list).
  bool Useless() const;

  // Count, then per pair the ids (feature-list positions) of FeatureFrom
  // and FeatureTo. Reading replaces the list; an id outside the feature
  // list or a count the stream cannot hold raise EReadException and leave
  // the list as it was.
  void LoadFromProjectStream(TStream& aStream, uint32_t aVersion) override;
  void SaveToProjectStream(TStream& aStream) const override;
};

class TOpenTypeFeatureVariation : public TAbstractFeatureSetObject {
public:
  explicit TOpenTypeFeatureVariation(TOpenTypeFeatureSet* aFeatureSet)
      : TAbstractFeatureSetObject(aFeatureSet), fConditions(aFeatureSet), fSubstitutions(aFeatureSet) {}

  TVarConditions& Conditions() { return fConditions; }
  const TVarConditions& Conditions() const { return fConditions; }
  TVarFeatureSubstitutions& Substitutions() { return fSubstitutions; }
  const TVarFeatureSubstitutions& Substitutions() const { return fSubstitutions; }

  // Normalised bounds, converted to user units at the axis's resolution.
  TVarCondition* AddCondition(TVariationAxis* aAxis, double aMin, double aMax);
  // Every condition holds at aLocation (normalised, by location index; a
  // coordinate the tuple lacks is 0), and a substituted feature has a
  // lookup of the table.
  bool Matches(const TVarTuple& aLocation, TLookupType aType) const;
  // The conditions alone.
  bool MatchesLocation(const TVarTuple& aLocation) const;
  void DeleteFeature(const TOpenTypeFeature* aFeature);
  void ReplaceFeature(const TOpenTypeFeature* aOld, TOpenTypeFeature* aNew);
  // False when a pair from aOld and a pair from aNew lead to features that
  // do not match.
  bool CanReplaceFeature(const TOpenTypeFeature* aOld, const TOpenTypeFeature* aNew) const;
  bool FeatureInUse(const TOpenTypeFeature* aFeature) const;
  bool FeatureInUseAsFrom(const TOpenTypeFeature* aFeature) const;
  // Counts every FeatureTo once more.
  void ReferenceFeatures();
  // Every FeatureTo counts its lookups.
  void ReferenceLookups();
  // Takes aLookup out of every FeatureTo.
  void RemoveLookup(TAbstractFeatureSetLookup* aLookup);
  // The conditions, then the substitutions.
  void LoadFromProjectStream(TStream& aStream, uint32_t aVersion);
  void SaveToProjectStream(TStream& aStream) const;

protected:
  // "Variation " and the conditions' display name.
  std::string GetDisplayNameEx() const override { return "Variation " + fConditions.GetDisplayName(); }

private:
  TVarConditions fConditions;
  TVarFeatureSubstitutions fSubstitutions;
};

// The records in FeatureVariations order: the first match wins.
class TOpenTypeFeatureVariationList : public TFeatureSetObjectList<TOpenTypeFeatureVariation> {
public:
  explicit TOpenTypeFeatureVariationList(TOpenTypeFeatureSet* aFeatureSet) : TFeatureSetObjectList(aFeatureSet, true) {}

  TOpenTypeFeatureVariation* AddVariation();
  TOpenTypeFeatureVariation* FindByConditions(const TVarConditions& aConditions) const;
  // The first record matching the location for the table, or nullptr.
  TOpenTypeFeatureVariation* FindReplacement(const TVarTuple& aLocation, TLookupType aType) const;
  bool CanReplaceFeature(const TOpenTypeFeature* aOld, const TOpenTypeFeature* aNew) const;
  bool FeatureInUse(const TOpenTypeFeature* aFeature) const;
  bool FeatureInUseAsFrom(const TOpenTypeFeature* aFeature) const;
  void DeleteFeature(const TOpenTypeFeature* aFeature);
  void ReplaceFeature(const TOpenTypeFeature* aOld, TOpenTypeFeature* aNew);
  void ReferenceFeatures();
  void ReferenceLookups();
  void RemoveLookup(TAbstractFeatureSetLookup* aLookup);
  void CleanUp();
  // Every record's SortAndRemoveDupes.
  void PrepareForFontSave();
  // Every record drops its conditions on the axis; records stay.
  void DeleteVariationAxis(int32_t aAxisIndex);
  // Deletes, last to first, the records whose conditions fail SubSet.
  void SubSet(const TVarTuple& aMin, const TVarTuple& aMax);
  // Copies of aSource's records (another, renumbered set): conditions on
  // this set's axes and substitutions of this set's features at the same
  // indexes; then renumbers.
  void Assign(const TOpenTypeFeatureVariationList& aSource);
  // Count, then every record. Reading replaces the list (the records read
  // before an error stay) and renumbers.
  void LoadFromProjectStream(TStream& aStream, uint32_t aVersion) override;
  void SaveToProjectStream(TStream& aStream) const override;
  // Every record's conditions on axes marked for deletion.
  void SaveToUndoStreamAxis(TStream& aStream) const;
  void LoadFromUndoStreamAxis(TStream& aStream);
};

// ---- lists used around features --------------------------------------------------

// A feature of a language system and the lookups it runs at a location.
class TOpenTypeFeatureEx : public TAbstractFeatureSetObject {
public:
  explicit TOpenTypeFeatureEx(TOpenTypeFeatureSet* aFeatureSet) : TAbstractFeatureSetObject(aFeatureSet) {}

  TOpenTypeFeature* SourceFeature = nullptr;
  TOpenTypeFeature* TargetFeature = nullptr;
  // The lookup list of SourceFeature or of TargetFeature (not a copy).
  TFeatureSetLookupReferenceList* TargetLookups = nullptr;
};

class TOpenTypeFeatureExList : public TFeatureSetObjectList<TOpenTypeFeatureEx> {
public:
  // A working list: its edits stale no cache of the model.
  explicit TOpenTypeFeatureExList(TOpenTypeFeatureSet* aFeatureSet) : TFeatureSetObjectList(aFeatureSet, true) {
    SetOutsideModel();
  }

  // One entry per feature, in order, running the feature's own lookups.
  void Build(const TOpenTypeFeatureReferenceList& aFeatures);
  int32_t FindByFeature(const TOpenTypeFeature* aFeature) const;
  // Every entry back to its own feature's lookups.
  void ResetTargetLookups();
  // Resets, then applies the pairs of the record found for the location.
  void ApplyVariations(const TOpenTypeFeatureVariationList& aVariations, const TVarTuple& aLocation, TLookupType aType);
};

// Language systems (referenced) in feature-file order.
class TLanguageSystems : public TFeatureSetReferenceList<TOpenTypeFeatureLanguage> {
public:
  using TFeatureSetReferenceList::TFeatureSetReferenceList;
  // DFLT, then latn, then other scripts by tag; in a script the default
  // language system first, then by tag.
  void SortByFea();
};

// A plain list of lookups (referenced).
class TLookupList : public TFeatureSetReferenceList<TAbstractFeatureSetLookup> {
public:
  using TFeatureSetReferenceList::TFeatureSetReferenceList;
  void AddUniqueRange(const TLookupList& aList);
  // Removes the first occurrence of each lookup of aList.
  void RemoveRange(const TLookupList& aList);
};

}  // namespace vc
