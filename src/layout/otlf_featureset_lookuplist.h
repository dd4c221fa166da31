#pragma once
// The feature set's lookup list and the lists that refer to lookups.
//
// The feature set owns its lookups in one TFeatureSetLookupList whose order
// is the order of the binary LookupList; a lookup's Id234 is its position
// there after RebuildIds. A feature refers to the lookups it runs through a
// TFeatureSetLookupReferenceList, which never owns them. The lookup list
// names lookups (unique names, generated names by kind) and runs the model
// operations over every lookup.

#include <cstdint>
#include <string>

#include "layout/otlf_featureset_lookups.h"

namespace vc {

class TFeatureSetLookupList : public TFeatureSetObjectList<TAbstractFeatureSetLookup> {
public:
  explicit TFeatureSetLookupList(TOpenTypeFeatureSet* aFeatureSet, bool aOwnsObjects = true)
      : TFeatureSetObjectList(aFeatureSet, aOwnsObjects) {}

  // The first lookup named exactly aName, or nullptr.
  TAbstractFeatureSetLookup* FindByName(const std::string& aName) const;
  // False for a name that is empty after trimming; otherwise true unless
  // another lookup's trimmed name equals it without regard to ASCII case.
  bool HasUniqueName(const TAbstractFeatureSetLookup* aLookup) const;
  // Renames aLookup until its name is unique: with aUseTypeName the kind's
  // name followed by 1, 2, ...; without, its name followed by "_1", "_2",
  // ... A unique name stays.
  void ForceUniqueName(TAbstractFeatureSetLookup* aLookup, bool aUseTypeName);
  // Readies a lookup just added for editing: a unique name from its kind,
  // a first subtable ("Subtable 1") and, for a context subtable, one empty
  // rule under its default name.
  void InitForFirstUse(TAbstractFeatureSetLookup* aLookup);
  // Numbers the lookups per kind in list order (from 1); a lookup whose
  // trimmed name is empty, or every lookup with aForce, is named with its
  // kind's name and number. Then every lookup names its subtables
  // (CreatePrettySubTableNames with aForce).
  void CreatePrettyNames(bool aForce);
  // ForceValidName of every lookup, then CreatePrettyNames without force.
  void ForceValidNames();
  // Renumbers the ids (RebuildIds).
  void NeedIds() { RebuildIds(); }

  // Clears the list, then for each lookup of aSource (a list of another,
  // renumbered set) appends a new lookup of its kind that copies it;
  // renumbers and resolves nested records against this set's list.
  void Assign(const TFeatureSetLookupList& aSource);
  // Clears the list; reads a signed 32-bit count and, per lookup, its kind
  // (signed 32-bit) and payload; then resolves nested records. Raises
  // EFeatureSetException "Unsupported Lookup type "<kind>"" for a kind
  // without a class and EReadException for damaged data; the lookups read
  // before stay.
  void LoadFromProjectStream(TStream& aStream, uint32_t aVersion) override;
  // The count, then per lookup its kind and payload.
  void SaveToProjectStream(TStream& aStream) const override;

  // The largest GetMaxContext; 0 for an empty list.
  int32_t GetMaxContext() const;
  // The sum of MarkGlyphFlags over the lookups with a RefCount above 0:
  // first the GSUB lookups in list order, then the GPOS lookups.
  int32_t MarkGlyphFlags();
  // The union of the lookups' flag words.
  uint16_t UsedLookupFlags() const;

  // Every lookup in list order.
  void AutoClass();
  void BreakClass(TGlyphClass* aClass);
  void CalculateDeletionFlags();
  void RemoveClass(TGlyphClass* aClass);
  void RemoveLookup(TAbstractFeatureSetLookup* aLookup);
  void RemoveAnchorClass(TAnchorClass* aClass);
  void ReplaceAnchorClass(TAnchorClass* aOld, TAnchorClass* aNew);
  void ResolveLookupReferences(TFeatureSetLookupList* aList);
  void ReferenceAnchors();
  void ReferenceClasses(bool aIncludeSingle);
  void ReferenceLookups(bool aIncludeRev);
  void RemoveInvalidItems();
  void SortItems();
  void SplitLargeSubTables();
  void PrepareForFontSave();
  void Optimize();
  // RemoveEmptySubTables of every lookup.
  void DeleteEmptySubTables();
  // Deletes, last to first, the lookups without subtables through the
  // feature set's DeleteLookup, which takes them out of every feature.
  void DeleteEmptyLookups();
  // Every subtable of every lookup, lookup by lookup.
  void CheckRanges();
  void ForceDefault(TFontMaster* aMaster);
  void ForceIntersections();
  void DeleteMaster(TFontMaster* aMaster);
  void DeleteVarLayers();
};

// A feature's lookups, in the order of the binary Feature table.
class TFeatureSetLookupReferenceList : public TFeatureSetReferenceList<TAbstractFeatureSetLookup> {
public:
  explicit TFeatureSetLookupReferenceList(TOpenTypeFeatureSet* aFeatureSet) : TFeatureSetReferenceList(aFeatureSet) {}

  // Clear, then AppendByRef.
  void AssignByRef(const TFeatureSetObjectList<TAbstractFeatureSetLookup>& aSource);
  // Appends every lookup of aSource in order.
  void AppendByRef(const TFeatureSetObjectList<TAbstractFeatureSetLookup>& aSource);
  // Clears the list and refers, for each lookup of aSource (a list of
  // another set numbered by RebuildIds), to the lookup of this list's set
  // at that lookup's Id234. Raises EListError when this set has none there.
  void Assign(const TFeatureSetLookupReferenceList& aSource);
  // The first referenced lookup named exactly aName, or nullptr.
  TAbstractFeatureSetLookup* FindByName(const std::string& aName) const;
  // Whether some referenced lookup IsGSUB (ltGSUB) or IsGPOS (ltGPOS).
  bool ContainsLookupType(TLookupType aType) const;
  // Sorts the references by position in aLookups, ascending; a lookup that
  // aLookups does not hold sorts first.
  void ForceFeatureLookupOrder(const TFeatureSetLookupList& aLookups);
  // Sorts by kind, then by Id234.
  void SortByType();
  // Each referenced lookup's ReferenceLookups: counts the lookups their
  // nested records call, not the referenced lookups themselves.
  void ReferenceLookups(bool aIncludeRev);

  // Appends (without clearing) the lookups at the stored positions of the
  // feature set's lookup list: a signed 32-bit count, then the ids. Raises
  // EFeatureSetException "Lookup index out of bounds (<id>)" for an id
  // outside the list (the references read before it stay) and
  // EReadException for a count the stream cannot hold.
  void LoadFromProjectStream(TStream& aStream, uint32_t aVersion) override;
};

}  // namespace vc
