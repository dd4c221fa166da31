#pragma once
// Scripts, language systems and features: the upper half of the layout tree.
//
// The feature set owns its scripts (each with an optional default language
// system and further language systems) and its features. A language system
// refers to the features it uses, in the order of the binary LangSys
// feature indexes, and a feature refers to the lookups it runs; neither
// owns what it refers to. Several features may share a tag: a feature's
// name ("Kerning1") is what tells them apart for the user.
//
// Sorts "by tag" compare the tag numbers (first character in the high
// byte), so "DFLT" < "arab" < "latn".

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fontdata/opentype_script_tags.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otspec_features.h"

namespace vc {

class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureLanguageList;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureExList;
class TScriptSegment;

// ---- features ------------------------------------------------------------------------

class TOpenTypeFeature : public TAbstractFeatureSetObject {
public:
  // A feature with aTag, an empty name, no lookups and no parameter bytes.
  TOpenTypeFeature(TOpenTypeFeatureSet* aFeatureSet, TOpenTypeFeatureTagRec aTag);

  TOpenTypeFeatureTagRec Tag() const { return fTag; }
  // A new tag changes the lookups a language system's stages apply: noted
  // as an edit of the layout model.
  void SetTag(TOpenTypeFeatureTagRec aTag) {
    if (aTag == fTag) return;
    fTag = aTag;
    TFeatureSetEdits::Note();
  }
  // Uninterpreted parameter bytes the feature carries through copies.
  TMemoryStream& FeatureParams() { return fFeatureParams; }
  TFeatureSetLookupReferenceList& Lookups() { return fLookups; }
  const TFeatureSetLookupReferenceList& Lookups() const { return fLookups; }

  // Same tag, same number of lookups, and every lookup of this feature
  // among aFeature's (order not compared).
  bool Matches(const TOpenTypeFeature& aFeature) const;
  // Counts every referenced lookup once more, then the lookups they call.
  void ReferenceLookups(bool aIncludeRev);
  // Removes every reference to aLookup.
  void RemoveLookup(TAbstractFeatureSetLookup* aLookup) { fLookups.RemoveAll(aLookup); }

  // Project record: name, comment, the tag bytes in reading order, the
  // lookup ids (a count, then ids of the set's lookup list, which must be
  // read already) and, from version 9, the parameter bytes after their
  // big-endian 32-bit length. Raises EReadException on damaged data and
  // EFeatureSetException "Lookup index out of bounds (<id>)".
  void LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) override;
  void SaveToProjectStreamVL14(TStream& aStream) const override;

protected:
  // The name (or the registered feature name when empty), " (tag)".
  std::string GetDisplayName() const override;
  // "name (tag)", with " <- not used!" while RefCount is 0.
  std::string GetDisplayNameEx() const override;
  bool GetEmpty() const override { return fLookups.Count() == 0; }
  // Name, comment, tag, parameter bytes, and the lookups of this set at the
  // source lookups' ids.
  void DoAssign(const TAbstractFeatureSetObject& aSource) override;

private:
  TOpenTypeFeatureTagRec fTag;
  TMemoryStream fFeatureParams;
  TFeatureSetLookupReferenceList fLookups;
};

// The features of a set (owning), or a list referring to them.
class TOpenTypeFeatureList : public TFeatureSetObjectList<TOpenTypeFeature> {
public:
  explicit TOpenTypeFeatureList(TOpenTypeFeatureSet* aFeatureSet, bool aOwnsObjects = true)
      : TFeatureSetObjectList(aFeatureSet, aOwnsObjects) {}

  TOpenTypeFeature* FindByTag(TOpenTypeFeatureTagRec aTag) const;
  TOpenTypeFeature* FindByName(const std::string& aName) const;
  // False for a name empty after trimming; else true unless another
  // feature's trimmed name equals it ignoring case.
  bool HasUniqueName(const TOpenTypeFeature* aFeature) const;
  bool IncludesLookup(const TAbstractFeatureSetLookup* aLookup) const;
  void RemoveLookup(TAbstractFeatureSetLookup* aLookup);
  // Copies of aSource's features (lookups resolved by id), owning; then
  // renumbers.
  void Assign(const TOpenTypeFeatureList& aSource);
  // Refers to aSource's features; stops owning.
  void AssignByRef(const TOpenTypeFeatureList& aSource);
  // Names aFeature uniquely after its tag's identifier when its name is
  // taken or empty.
  void ForceUniqueName(TOpenTypeFeature* aFeature);
  // Names features with empty names (all with aForce) after their tags:
  // the bare identifier for a tag used once, numbered from 1 otherwise.
  void CreatePrettyNames(bool aForce);
  void ForceValidNames();
  void SortByTag();
  void SortByNaturalName();
  // Empties the list, then reads a count and that many feature records.
  // On an error the features read before stay and the error passes on.
  void LoadFromProjectStream(TStream& aStream, uint32_t aVersion) override;
};

// A language system's features, in LangSys order.
class TOpenTypeFeatureReferenceList : public TFeatureSetReferenceList<TOpenTypeFeature> {
public:
  explicit TOpenTypeFeatureReferenceList(TOpenTypeFeatureSet* aFeatureSet) : TFeatureSetReferenceList(aFeatureSet) {}

  TOpenTypeFeature* FindByTag(TOpenTypeFeatureTagRec aTag) const;
  TOpenTypeFeature* FindByEnum(TOpenTypeFeatureTagRec aTag) const { return FindByTag(aTag); }
  TOpenTypeFeature* FindByName(const std::string& aName) const;
  // Clear, then refer to every feature of aSource.
  void AssignByRef(const TFeatureSetObjectList<TOpenTypeFeature>& aSource);
  // Appends the features of aSource with tag aTag.
  void AddFeaturesByTagByRef(const TOpenTypeFeatureReferenceList& aSource, TOpenTypeFeatureTagRec aTag);
  // Refers, for each feature of aSource (another set, renumbered), to the
  // feature of this set at its id; EListError when there is none.
  void Assign(const TOpenTypeFeatureReferenceList& aSource);
  void ReferenceLookups(bool aIncludeRev);
  void RemoveLookup(TAbstractFeatureSetLookup* aLookup);
  // Appends the features at the stored positions of the set's feature
  // list. Raises EFeatureSetException "Kerning feature index out of bounds
  // (<id>)" for an id outside it (those read before stay) and
  // EReadException for a count the stream cannot hold.
  void LoadFromProjectStream(TStream& aStream, uint32_t aVersion) override;
};

// ---- language systems ------------------------------------------------------------

class TLookupMembership;
class TOpenTypeFeatureVariation;

class TOpenTypeFeatureLanguage : public TAbstractFeatureSetObject {
public:
  TOpenTypeFeatureLanguage(TOpenTypeFeatureSet* aFeatureSet, TOpenTypeFeatureLanguageList* aParent,
                           TOpenTypeLanguageTag aTag);

  TOpenTypeFeatureReferenceList& Features() { return fFeatures; }
  const TOpenTypeFeatureReferenceList& Features() const { return fFeatures; }
  TOpenTypeLanguageTag Tag() const { return fTag; }
  void SetTag(TOpenTypeLanguageTag aTag) { fTag = aTag; }
  // The language list of the script (also for the default language system,
  // which is not an item of it).
  TOpenTypeFeatureLanguageList* Parent() const { return fParent; }

  bool IsDefault() const { return fTag.Signature == 0; }
  bool ContainsFeature(TOpenTypeFeatureTagRec aTag) const { return fFeatures.FindByTag(aTag) != nullptr; }
  void ReferenceFeatures() { fFeatures.ReferenceAll(); }
  void ReferenceLookups(bool aIncludeRev) { fFeatures.ReferenceLookups(aIncludeRev); }
  // Removes the first reference to aFeature.
  void RemoveFeature(TOpenTypeFeature* aFeature) { fFeatures.Remove(aFeature); }
  void RemoveLookup(TAbstractFeatureSetLookup* aLookup) { fFeatures.RemoveLookup(aLookup); }

  // ---- shaping
  // Applies the segment's own feature settings to aFeatureTags, then the
  // features: in fixed stages in layout mode, else the requested features'
  // lookups in lookup-list order. A lookup runs at most once per request.
  void ApplyFeatures(const TFeatureSetLookupList& aLookups, TScriptSegment& aScriptSegment,
                     TOpenTypeFeatureTagRecList& aFeatureTags, int32_t aAlternateIndex, bool aLayoutMode);
  // GSUB then GPOS lookups of aLookups in their order, each applied for
  // the first entry whose feature is requested and reaches it. Feature
  // variations are not consulted.
  void ApplyInLookupOrder(const TLookupMembership& aMembership, TScriptSegment& aScriptSegment,
                          const TOpenTypeFeatureTagRecList& aFeatureTags, int32_t aAlternateIndex);
  // The GSUB stages and the GPOS stage (the requested tags join the last
  // GSUB stage and the GPOS stage) with the entries of the feature
  // variation at the segment's location.
  void ApplyInStages(const TLookupMembership& aMembership, TScriptSegment& aScriptSegment,
                     const TOpenTypeFeatureTagRecList& aFeatureTags, int32_t aAlternateIndex);
  // The language system's features, each with the lookups it runs under
  // aVariation's substitutions (none: its own), and the entries that reach
  // each lookup of aLookups: built once and kept until a list of the
  // layout model is edited.
  std::shared_ptr<const TLookupMembership> Membership(const TFeatureSetLookupList& aLookups,
                                                      const TOpenTypeFeatureVariation* aVariation) const;

  // Project record: name, comment, the tag bytes (00 00 00 00 for the
  // default language system) and the feature ids (of the set's feature
  // list, which must be read already; EFeatureSetException "Kerning feature
  // index out of bounds (<id>)" otherwise).
  void LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) override;
  void SaveToProjectStreamVL14(TStream& aStream) const override;

protected:
  // "Default", or the language name and " (tag)".
  std::string GetDisplayName() const override;
  bool GetEmpty() const override { return fFeatures.Count() == 0; }
  // Name, comment, tag and the features of this set at the source ids.
  void DoAssign(const TAbstractFeatureSetObject& aSource) override;

private:
  TOpenTypeFeatureReferenceList fFeatures;
  TOpenTypeLanguageTag fTag;
  TOpenTypeFeatureLanguageList* fParent;
  // Membership's tables, one per feature variation asked for; shaping
  // threads share them.
  mutable std::mutex fMembershipLock;
  mutable std::vector<std::shared_ptr<const TLookupMembership>> fMemberships;
};

class TOpenTypeFeatureLanguageList : public TFeatureSetObjectList<TOpenTypeFeatureLanguage> {
public:
  TOpenTypeFeatureLanguageList(TOpenTypeFeatureSet* aFeatureSet, TOpenTypeFeatureScript* aParent,
                               bool aOwnsObjects = true)
      : TFeatureSetObjectList(aFeatureSet, aOwnsObjects), fParent(aParent) {}

  TOpenTypeFeatureScript* Parent() const { return fParent; }

  TOpenTypeFeatureLanguage* FindByTag(TOpenTypeLanguageTag aTag) const;
  TOpenTypeFeatureLanguage* FindByEnum(TOpenTypeLanguageTag aTag) const { return FindByTag(aTag); }
  TOpenTypeFeatureLanguage* FindByDisplayName(const std::string& aName) const;
  // FindByEnum, else a new language system of this list, appended.
  TOpenTypeFeatureLanguage* ForceByEnum(TOpenTypeLanguageTag aTag);
  // Copies of aSource's language systems with this list as parent.
  void Assign(const TOpenTypeFeatureLanguageList& aSource);
  void AssignByRef(const TOpenTypeFeatureLanguageList& aSource);
  void SortByName();
  // Deletes, last to first, the language systems without features.
  void DeleteEmptyLanguages();
  void ReferenceFeatures();
  void ReferenceLookups(bool aIncludeRev);
  void RemoveFeature(TOpenTypeFeature* aFeature);
  // Appends (without emptying the list first) a count and that many
  // language records, each a new language system of this list.
  void LoadFromProjectStream(TStream& aStream, uint32_t aVersion) override;

private:
  TOpenTypeFeatureScript* fParent;
};

// ---- scripts -------------------------------------------------------------------------

class TOpenTypeFeatureScript : public TAbstractFeatureSetObject {
public:
  TOpenTypeFeatureScript(TOpenTypeFeatureSet* aFeatureSet, TOpenTypeScriptTag aTag);
  ~TOpenTypeFeatureScript() override;

  TOpenTypeFeatureLanguageList& Languages() { return fLanguages; }
  const TOpenTypeFeatureLanguageList& Languages() const { return fLanguages; }
  // The default language system (owned, never in Languages), or nullptr.
  TOpenTypeFeatureLanguage* DefaultLanguage() const { return fDefaultLanguage.get(); }
  // Takes over aLanguage as the default language system, freeing the one
  // before.
  void SetDefaultLanguage(std::unique_ptr<TOpenTypeFeatureLanguage> aLanguage) {
    fDefaultLanguage = std::move(aLanguage);
  }
  // Hands the default language system (or nullptr) to the caller; the
  // script has none afterwards.
  std::unique_ptr<TOpenTypeFeatureLanguage> ReleaseDefaultLanguage() { return std::move(fDefaultLanguage); }
  TOpenTypeScriptTag Tag() const { return fTag; }
  void SetTag(TOpenTypeScriptTag aTag) { fTag = aTag; }

  // Empties the languages and frees the default language system.
  void Clear() override;
  // A language system of this script: tag 0 becomes the default one
  // (replacing and freeing one that exists), any other is appended.
  TOpenTypeFeatureLanguage* AddLanguage(TOpenTypeLanguageTag aTag);
  // The default language system (made when missing) for tag 0, else the
  // language list's ForceByEnum.
  TOpenTypeFeatureLanguage* ForceLanguage(TOpenTypeLanguageTag aTag);
  bool ContainsLanguage(TOpenTypeLanguageTag aTag) const;
  // Some language system refers to aFeature.
  bool ContainsFeature(const TOpenTypeFeature* aFeature) const;
  // Frees a featureless default language system, then the list's.
  void DeleteEmptyLanguages();
  void ReferenceFeatures();
  void ReferenceLookups(bool aIncludeRev);
  void RemoveFeature(TOpenTypeFeature* aFeature);
  // The default language system (when present), then every other.
  template <class F>
  void ForEachLanguage(F aDo) const {
    if (fDefaultLanguage) aDo(fDefaultLanguage.get());
    for (TOpenTypeFeatureLanguage* language : fLanguages) aDo(language);
  }

  // Project record (no name, no comment): the tag bytes, a 32-bit flag (1
  // when the default language system's record follows), then the language
  // list's count and records.
  void LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) override;
  void SaveToProjectStreamVL14(TStream& aStream) const override;

protected:
  // The script name and " (tag)".
  std::string GetDisplayName() const override;
  bool GetEmpty() const override { return !fDefaultLanguage && fLanguages.Count() == 0; }
  // Clear, then the tag, copies of the language systems and of the default
  // one. Name and comment are not copied.
  void DoAssign(const TAbstractFeatureSetObject& aSource) override;

private:
  TOpenTypeFeatureLanguageList fLanguages;
  std::unique_ptr<TOpenTypeFeatureLanguage> fDefaultLanguage;
  TOpenTypeScriptTag fTag;
};

class TOpenTypeFeatureScriptList : public TFeatureSetObjectList<TOpenTypeFeatureScript> {
public:
  explicit TOpenTypeFeatureScriptList(TOpenTypeFeatureSet* aFeatureSet) : TFeatureSetObjectList(aFeatureSet, true) {}

  TOpenTypeFeatureScript* FindByTag(TOpenTypeScriptTag aTag) const;
  TOpenTypeFeatureScript* FindByEnum(TOpenTypeScriptTag aTag) const { return FindByTag(aTag); }
  TOpenTypeFeatureScript* FindByDisplayName(const std::string& aName) const;
  TOpenTypeFeatureScript* ForceByEnum(TOpenTypeScriptTag aTag);
  // Copies of aSource's scripts; then renumbers.
  void Assign(const TOpenTypeFeatureScriptList& aSource);
  void SortByName() { SortByTag(); }
  void SortByTag();
  void SortScriptLanguagesByName();
  // Language systems keep their order.
  void SortScriptLanguagesByTag() {}
  void ReferenceFeatures();
  // Every script's, reverse-chaining lookups included.
  void ReferenceLookups();
  void RemoveFeature(TOpenTypeFeature* aFeature);
  // Deletes, last to first, the scripts without any language system.
  void DeleteEmptyScripts();
  void DeleteEmptyLanguages();
  // Empties the list, then reads a count and that many script records.
  // On an error the scripts read before stay and the error passes on.
  void LoadFromProjectStream(TStream& aStream, uint32_t aVersion) override;
};

}  // namespace vc
