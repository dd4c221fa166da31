#pragma once
// The root of the layout model: one object that owns everything a font's
// GSUB, GPOS and GDEF tables hold, as an editable tree.
//
// Every font container owns exactly one feature set; further sets exist as
// working copies (the designer's copy, a compiler's result, the splitter's
// working sets). A set belongs to its font container for its whole life and
// reads the font's variation axes and glyphs through it.
//
// Edits that change which items refer to which end in Changed, which
// recounts the references (UpdateReferenceCounters) unless an update bracket
// is open: a large edit runs between BeginUpdate and EndUpdate (or inside a
// TFeatureSetUpdate) and the counts are recomputed once, when the outermost
// bracket closes.
//
// The root walks its lists in fixed orders: RebuildIds renumbers the
// scripts, features, lookups, glyph classes, anchor classes, variations and
// the font's variation axes; a whole-set copy (AssignVL14) copies anchor
// classes, glyph classes, lookups, features, scripts, feature parameters,
// variations and glyph anchors, each step resolving the ids of what the
// steps before it copied. Each list joins these walks with its own unit.

#include <cstdint>
#include <memory>
#include <string>

#include "layout/otlf_featureset_objects.h"
#include "layout/otlf_lookup_classes.h"

namespace vc {

class TAppSettings;
class TFontContainer;
class TAnchorClass;
class TAnchorClassList;
class TFeatureSetLookupList;
class TGlyphAnchors;
class TGlyphClass;
class TGlyphClassList;
class TGlyphClassReferenceList;
class TOpenTypeFeature;
class TOpenTypeFeatureList;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;
class TScriptSegment;
class TOpenTypeFeatureTagRecList;
class TOpenTypeFeatureScriptList;
class TAbstractFeatureSetLookup;
class TOpenTypeFeatureVariation;
class TOpenTypeFeatureVariationList;
class TFeatureParams;
class TFontMaster;
class TGlyphNameData;
class TGlyphNameRequests;

class TOpenTypeFeatureSet : public TObjectEx {
  VC_EXCEPTION_CLASS(EFeatureSetException)

public:
  // An empty set of aFontContainer, which it keeps and does not own.
  explicit TOpenTypeFeatureSet(TFontContainer* aFontContainer);
  TOpenTypeFeatureSet(const TOpenTypeFeatureSet&) = delete;
  TOpenTypeFeatureSet& operator=(const TOpenTypeFeatureSet&) = delete;
  ~TOpenTypeFeatureSet() override;

  TFontContainer* FontContainer() const { return fFontContainer; }

  // ---- update bracket ----------------------------------------------------

  // Opens a bracket: Changed recounts nothing until the outermost bracket
  // closes.
  void BeginUpdate() { ++fUpdateCount; }
  // Closes a bracket, then calls Changed. Without an open bracket it reports
  // "EndUpdate without BeginUpdate!" through the check hook, keeps the depth
  // at 0 and still calls Changed.
  void EndUpdate();
  // The nesting depth of open brackets.
  int32_t UpdateCount() const { return fUpdateCount; }
  // Recounts the references (UpdateReferenceCounters) when no bracket is
  // open; inside a bracket nothing.
  void Changed();

  // ---- bookkeeping -------------------------------------------------------

  // Gives every item of every owning list its index there as Id234, so that
  // references can be streamed or copied by id.
  virtual void RebuildIds();
  // Resets the reference counts of the items that UpdateReferenceCounters
  // counts.
  virtual void ClearReferences();
  // Recomputes every item's RefCount from the references the tree holds.
  virtual void UpdateReferenceCounters();
  // Empties the set; with aFull also the glyph anchors and anchor classes.
  virtual void Clear(bool aFull);

  // ---- scripts and features ------------------------------------------------

  TOpenTypeFeatureScriptList& Scripts() { return *fScripts; }
  TOpenTypeFeatureList& Features() { return *fFeatures; }
  const TOpenTypeFeatureList& Features() const { return *fFeatures; }
  // The features that feature variations substitute in.
  TOpenTypeFeatureList& VarFeatures() { return *fVarFeatures; }

  // A new script, appended; the scripts are then sorted by tag.
  TOpenTypeFeatureScript* AddScript(uint32_t aTag);
  // The script's AddLanguage.
  TOpenTypeFeatureLanguage* AddLanguage(TOpenTypeFeatureScript* aScript, uint32_t aTag);
  // A new feature with an empty name, first with aAtStart, else last.
  TOpenTypeFeature* AddFeature(uint32_t aTag, bool aAtStart);
  // A new feature of the variation-substitute list.
  TOpenTypeFeature* AddVarFeature(uint32_t aTag);
  // In the script of aScript (nullptr when absent), the language system
  // aLanguage (made when missing), the first feature tagged aFeature.
  TOpenTypeFeature* FindFeature(uint32_t aScript, uint32_t aLanguage, uint32_t aFeature);
  // Adds aFeature to every language system that has no feature of its tag.
  void AddFeatureToAll(TOpenTypeFeature* aFeature);
  // Every language system drops its first reference to aFeature; Changed.
  void RemoveFeature(TOpenTypeFeature* aFeature);
  // Every language system drops every reference to aFeature, then the
  // feature list frees it; Changed.
  void DeleteFeature(TOpenTypeFeature* aFeature);
  // Each language system holding aOld holds aNew in its place (once).
  void ReplaceFeature(TOpenTypeFeature* aOld, TOpenTypeFeature* aNew);
  // Frees aLanguage, a language system or a script's default one; Changed.
  void DeleteLanguage(TOpenTypeFeatureLanguage* aLanguage);
  // Frees aScript when listed (then Changed).
  void DeleteScript(TOpenTypeFeatureScript* aScript);

  // The feature variation records, in FeatureVariations order.
  TOpenTypeFeatureVariationList& Variations() { return *fVariations; }
  // Frees aVariation when listed (then Changed).
  void DeleteVariation(TOpenTypeFeatureVariation* aVariation);

  // ---- glyph classes ---------------------------------------------------------

  // Every glyph class of the set.
  TGlyphClassList& GlyphClasses() { return *fGlyphClasses; }
  const TGlyphClassList& GlyphClasses() const { return *fGlyphClasses; }
  // The classes of GDEF's mark attachment class definition and mark glyph
  // sets, in table order (referenced, owned by the class list).
  TGlyphClassReferenceList& AttachmentClasses() { return *fAttachmentClasses; }
  // The set's own filtering list, or the list of the set it shares them
  // with (TVirtualOpenTypeFeatureSet::ShareFilterClasses).
  TGlyphClassReferenceList& FilterClasses() { return fSharedFilterClasses ? *fSharedFilterClasses : *fFilterClasses; }
  // Drops aClass from the attachment and filtering lists; the class list
  // calls it before a class leaves it.
  void ForgetClass(const TGlyphClass* aClass);
  // Empties the attachment and filtering lists; done before the class list
  // is emptied or replaced whole.
  void DetachAllClasses();

  // ---- anchors ---------------------------------------------------------------

  // The anchors of every glyph, by glyph.
  TGlyphAnchors& Anchors() { return *fAnchors; }
  const TGlyphAnchors& Anchors() const { return *fAnchors; }
  // The anchor classes (owned); the cursive class is the list's own.
  TAnchorClassList& AnchorClasses() { return *fAnchorClasses; }
  const TAnchorClassList& AnchorClasses() const { return *fAnchorClasses; }
  // Resets the anchors' reference counts, then lets the lookups count the
  // anchors they use.
  void UpdateReferenceAnchorCounters();
  // RemoveAnchorClass, then the glyph anchors drop their sets of aClass and
  // the class list frees it.
  void DeleteAnchorClass(TAnchorClass* aClass);
  // Every lookup drops its uses of aClass.
  void RemoveAnchorClass(TAnchorClass* aClass);
  // Every lookup uses aNew where it used aOld.
  void ReplaceAnchorClass(TAnchorClass* aOld, TAnchorClass* aNew);

  // ---- lookups ---------------------------------------------------------------

  // The lookups, in the order of the binary LookupList.
  TFeatureSetLookupList& Lookups() { return *fLookups; }
  const TFeatureSetLookupList& Lookups() const { return *fLookups; }
  // The lookups the binary reader makes for reverse-chaining subtables,
  // until MoveRevToActualLookups.
  TFeatureSetLookupList& TempRevLookups() { return *fTempRevLookups; }

  // ---- shaping
  // Shapes the segment with the default language system of the first
  // script of the segment's script tag that has one, else with DFLT's
  // default language system (or with none).
  void ApplyToRun(TScriptSegment& aScriptSegment, TOpenTypeFeatureTagRecList& aFeatureTags, int32_t aAlternateIndex,
                  bool aLayoutMode);
  // Shapes the segment with the given script and language system (either
  // may be none): the trace's script and glyph names, the script's
  // preparation (in layout mode or on the normalisation request), the
  // glyph-type check and the language system's features. In layout mode an
  // arab segment under another script is refused with a trace error.
  void ApplyToRunSL(TOpenTypeFeatureScript* aScript, TOpenTypeFeatureLanguage* aLang, TScriptSegment& aScriptSegment,
                    TOpenTypeFeatureTagRecList& aFeatureTags, int32_t aAlternateIndex, bool aLayoutMode);

  // A new lookup of aClass, appended to the lookup list; returns it.
  TAbstractFeatureSetLookup* AddLookup(TLookupClass aClass);
  // A new lookup of the class of aKind (LookupClassOfKind), appended.
  // Raises EFeatureSetException "Unsupported Lookup type "<kind>"", adding
  // nothing, for a kind without a class.
  TAbstractFeatureSetLookup* AddLookup(TLookupKind aKind);
  // As AddLookup, into the temporary reverse-lookup list.
  TAbstractFeatureSetLookup* AddTempRevLookup(TLookupClass aClass);
  // Every lookup resolves the lookup indexes it read (nested lookup
  // records) against aLookupList, the lookups in file order (the binary
  // reader's list; nullptr resolves nothing).
  void ResolveReferences(TFeatureSetLookupList* aLookupList);
  // Appends the temporary reverse lookups to the lookup list, in order;
  // the temporary list stops owning for good and is left empty.
  void MoveRevToActualLookups();
  // A copy of aLookup (Clone) right after it in the lookup list (first when
  // it is not listed), uniquely named.
  TAbstractFeatureSetLookup* CloneLookup(TAbstractFeatureSetLookup* aLookup);
  // Adds aLookup to the features tagged aFeatureTag of the script
  // aScriptTag (made when missing), emptying them first with aReplace; new
  // features are made where a language system lacks one. Adding to latn
  // also serves an existing DFLT script.
  void AddLookupToFeature(uint32_t aScriptTag, uint32_t aFeatureTag, TAbstractFeatureSetLookup* aLookup,
                          bool aReplace);
  // Adds aLookup to the features tagged aFeatureTag of every script of the
  // direction (0 left-to-right, 1 right-to-left, 2 all); language systems
  // without one share one new feature.
  void AddLookupToFeature(uint32_t aFeatureTag, TAbstractFeatureSetLookup* aLookup, int32_t aDirection);
  void AddLookupToFeature(uint32_t aFeatureTag, TAbstractFeatureSetLookup* aLookup) {
    AddLookupToFeature(aFeatureTag, aLookup, 2);
  }
  // Features and lookups drop aLookup; Changed.
  void RemoveLookup(TAbstractFeatureSetLookup* aLookup);
  // RemoveLookup, then the lookup list frees it.
  void DeleteLookup(TAbstractFeatureSetLookup* aLookup);
  void DeleteLookup(const std::string& aLookupName);
  // Each feature holding aOld holds aNew in its place (once); with
  // aRecursive nested records follow; with aSwap the two exchange their
  // places in the lookup list (EListError when one is not listed).
  void ReplaceLookup(TAbstractFeatureSetLookup* aOld, TAbstractFeatureSetLookup* aNew, bool aRecursive, bool aSwap);
  // Nothing for a single class; else the lookups drop it and the class
  // list frees it.
  void RemoveClass(TGlyphClass* aClass);
  // Nothing for a single class; else the lookups break it into glyphs.
  void BreakClass(TGlyphClass* aClass);

  // The lookup class of an internal kind (see otlf_lookup_classes.h).
  TLookupClass LookupClassOfKind(TLookupKind aKind) const { return vc::LookupClassOfKind(aKind); }
  // The classes the binary reader makes for a GPOS (GSUB) LookupType.
  TLookupClass GetGPOSLookupType(uint16_t aType) const { return GPOSLookupClassOfType(aType); }
  TLookupClass GetGSUBLookupType(uint16_t aType) const { return GSUBLookupClassOfType(aType); }

  // ---- feature parameters ----------------------------------------------------

  // The parameters of the size, ssNN and cvNN features, font-wide.
  TFeatureParams& FeatureParams() { return *fFeatureParams; }
  const TFeatureParams& FeatureParams() const { return *fFeatureParams; }

  // ---- copying and binary tables -----------------------------------------

  // Makes this set a copy of aSource (renumbering aSource first) inside one
  // update bracket. When a step raises, the set is cleared (Clear with aFull)
  // before the error passes on, so no item is left referring to one that a
  // later step would have replaced.
  virtual void AssignVL14(TOpenTypeFeatureSet& aSource);
  // As AssignVL14, but the source's anchor classes are merged into this
  // set's by name and its glyph anchors merged into this set's (glyphs by
  // index); glyph classes, lookups, features, scripts and variations are
  // replaced by copies of the source's. The same bracket and clean-up on
  // failure as AssignVL14.
  virtual void Merge(TOpenTypeFeatureSet& aSource);
  // The binary tables are read by their own readers, not by the set: reports
  // "DoLoadFromFontStream not implemented in "<class>"" through the check
  // hook and changes nothing.
  virtual void DoLoadFromFontStream(TOpenTypeFeatureFontStream& aStream);

  // True when both sets write the same bytes, section by section: anchor
  // classes, glyph anchors, glyph classes, features, scripts, feature
  // parameters, variations and lookups (renumbering aSource, then this set).
  bool EqualContent(TOpenTypeFeatureSet& aSource);

  // ---- whole-set passes (otlf_featureset_passes.cpp) ------------------------

  // Masters: the lookups, then the glyph anchors, give every value and
  // anchor a layer for aMaster (ForceDefault) or the missing master layers
  // (ForceIntersections).
  void ForceDefault(TFontMaster* aMaster);
  void ForceIntersections();
  // The glyph anchors, then the lookups, drop the data of aFontMaster.
  void DeleteMaster(TFontMaster* aFontMaster);
  // The glyph anchors and the lookups drop every non-default master layer;
  // then every feature variation is deleted.
  void DeleteVarLayers();
  // The glyph anchors, then every lookup, recompute aFontMaster's values.
  void Reinterpolate(TFontMaster* aFontMaster);
  // aSrcFeatureSet's anchors and values at aSrcMaster (another font's set)
  // become aDstMaster's here: the glyph anchors import theirs, then each
  // source lookup in list order gives its values to the first lookup of
  // this set with exactly its name, when that has the same lookup kind.
  void ImportMaster(TFontMaster* aDstMaster, TOpenTypeFeatureSet& aSrcFeatureSet, TFontMaster* aSrcMaster);

  // Glyph deletion: renumbers, then the glyph classes and the lookups
  // compute their deletion flags for the glyphs the font marked for
  // deletion.
  void PrepareForGlyphDeletion();
  // Every lookup drops the marked glyphs, the glyph classes clean
  // themselves (gcfDeleteMarked) and the glyph anchors drop the anchors of
  // marked glyphs.
  void DeleteMarkedGlyphs();

  // Clears gfOTLFGPOS and gfOTLFGSUB on every glyph, lets the font compute
  // the glyphs' OpenType types (InitOTTypeCalc with aRecalcOTType), counts
  // the lookups the scripts and feature variations reach, then runs the
  // lookups' MarkGlyphFlags until a pass reports 0. A pass that reports
  // more marks has set a new flag, so at most 2 x glyph count + 1 passes
  // run; more reports "MarkGlyphFlags does not settle" through the check
  // hook and stops.
  void MarkGlyphFlags(bool aRecalcOTType);

  // ---- preparation and clean-up (TOpenTypeFeatureSetOptimizer) ------------
  //
  // Each runs one operation of a feature-set optimizer made for this set;
  // all but CleanUp inside an update bracket, closed also when a pass
  // raises.

  // The generic clean-up (OptimizeGeneric): unreferenced features and
  // lookups, what became empty, and the glyph classes no lookup uses.
  void CleanUp();
  // After a feature compilation (OptimizeAfterFontCompile).
  void PrepareAfterCompile();
  // After the font importer read GDEF, GSUB and GPOS (OptimizeAfterFontLoad):
  // also merges and names the anchor classes.
  void PrepareAfterLoad();
  // Before the exporter splits the set into its GSUB and GPOS parts
  // (OptimizeBeforeSplit).
  void PrepareBeforeSplit();
  // The features and the scripts sorted by tag, then OptimizeForSave.
  void OptimizeAfterGenerate();
  // Before the binary tables are written: the features and the scripts
  // sorted by tag; OptimizeForSave; the variations' substitutions sorted;
  // the glyph classes renumbered; every lookup prepared for writing and
  // its large subtables split; RebuildIds.
  void PrepareForSave();

  // Every lookup's Optimize, then Changed.
  void Optimize();
  // Every lookup's AutoClass.
  void AutoClass();
  // BreakClass of every glyph class, last to first.
  void BreakReferencedClasses();
  // Every glyph class without glyphs, last to first: the lookups drop their
  // uses of it and the class list frees it.
  void DeleteEmptyGlyphClasses();
  // Every lookup drops its empty subtables; then the lookups left empty are
  // deleted (DeleteLookup), last to first.
  void RemoveEmptyLookups();
  void SortLookupItems();
  void CheckRanges();
  // Every feature orders its lookups as the lookup list does.
  void ForceFeatureLookupOrder();

  // The features, lookups, anchor classes and glyph classes force valid
  // names, in this order.
  void ForceValidNames();
  // With aSort, the scripts by tag, the scripts' language systems by tag
  // and the features by natural name; then readable names for the features
  // and the lookups (aForce renames named ones too).
  void CreatePrettyNamesEx(bool aForce, bool aSort);

  // The largest context length of any lookup; 0 without lookups.
  int32_t GetMaxContext() const;
  // Some right-to-left script (in list order) refers to aFeature in its
  // default or another language system.
  bool FeatureInRTL(const TOpenTypeFeature* aFeature) const;
  // Reshapes the feature variations so that no two of them overlap (equal
  // conditions merge into the first) and the one matching a location
  // carries the substitute lookups of every variation that matched there
  // before. Two variations that differ on one axis, both with a condition
  // on it, are cut along that axis (the overlap goes to one of them, the
  // part beyond the other stays with its owner); any other two (several
  // axes, or an axis only one of them has a condition on) are cut into
  // their intersection and the boxes of the rest. Every bound of a new condition
  // is a bound of an old one, so the work is bounded.
  void SplitOverlappingVariations();
  // The binary tables are read by their own readers: DoLoadFromFontStream.
  void LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) { DoLoadFromFontStream(aStream); }
  // Writes this set as one binary GSUB or GPOS table at the stream's
  // position (TOpenTypeFeatureSetWriter: PrepareForSave, then the table).
  // The exporter calls it on each part of the split set. aSettings (may be
  // nullptr: packing off) is read for "FontExportCompressOTLF". Raises
  // FontException for a table its offsets cannot reach; the stream is then
  // unchanged.
  void SaveToFontStream(TStream& aStream, const TAppSettings* aSettings = nullptr);
  // Writes the GDEF table of this set and its font at the stream's
  // position (TGDEFOpenTypeFeatureSetWriter); called on the font's whole
  // set after its GSUB and GPOS parts were written.
  void SaveToFontGDEFStream(TStream& aStream);

  // The suffix a glyph that aLookup produces should carry: every feature
  // that reaches aLookup (in feature-list order, its lookups' reference
  // counts reset and recounted) folds its trimmed tag into aSuffix, which
  // starts as given (empty or a suffix found before): an empty aSuffix
  // takes the tag, a different one PreferredFeatureSuffix of the two. True
  // when some feature reaches aLookup. The lookups' counts are left as
  // counted for the last feature.
  bool FoldFeatureSuffix(const TAbstractFeatureSetLookup* aLookup, std::string& aSuffix);
  // Lets every lookup (in list order) add to aData the substitutions that
  // produce aData's glyph; after each lookup that added some, the suffix
  // folded from the features reaching it so far goes to those entries. The
  // entries are then sorted by preferred suffix. True when some lookup
  // added entries.
  bool GetSuggestedGlyphNameInfo(TGlyphNameData& aData);
  // The same for many glyphs in one pass over the lookups.
  void GetSuggestedGlyphNameInfo(const std::vector<TGlyphNameData*>& aData);
  // The same pass for the glyphs of aRequests, whose data may be made on
  // their first claim; the caller sorts the data (SortByPreferredPrefix).
  void GetSuggestedGlyphNameInfo(TGlyphNameRequests& aRequests);

  // ---- project and undo streams (otlf_featureset_streams.cpp) ------------
  //
  // The feature-set section of a project is the format value (32-bit) and
  // its body; only format 12 is written. Its body, the snapshot form, is
  // eight 32-bit offsets (counted from the first offset, 0 for an absent
  // section) and the sections: anchor classes, glyph anchors, glyph
  // classes, lookups (each its kind and record), features, scripts,
  // feature parameters (always present) and variations. Format 11 is the
  // eight sections back to back; formats 2 to 10 hold glyph classes,
  // lookups, features, scripts and, above 8, the older feature parameters.

  // The format value 12, then the snapshot form.
  void SaveToProjectStreamEx(TStream& aStream);
  // Renumbers, then writes the snapshot form at the position; the position
  // ends at the end of the stream.
  void SaveToProjectStreamRecent(TStream& aStream);
  // The format-11 body (after renumbering).
  void SaveToProjectStream(TStream& aStream);
  // Reads a format value and its body. Raises EFeatureSetException
  // "Unsupported OpenType feature format <8 hex digits>" for a format other
  // than 2 to 12, before anything changes.
  void LoadFromProjectStreamEx(TStream& aStream);
  // The snapshot form, running to the end of aStream: Clear(true), then
  // each present section, read within its own bytes. Raises
  // EReadException for an offset outside the data and for damaged
  // sections, EFeatureSetException for ids outside their lists; the set is
  // then partly read (read into a fresh set, or use LoadSnapshot).
  void LoadFromProjectStreamRecent(TStream& aStream, uint32_t aVersion);
  // Format 11: Clear(true), then the eight sections back to back.
  void LoadFromProjectStreamVL14(TStream& aStream, uint32_t aVersion);
  // Formats 2 to 10: glyph classes, lookups, features and scripts replace
  // the set's; anchors, anchor classes and variations stay.
  void LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion);
  // The whole-set undo: reads the snapshot form into a scratch set of the
  // same font and, only when that succeeds, makes this set a copy of it.
  // A damaged snapshot raises and leaves this set as it was.
  void LoadSnapshot(TStream& aStream);

  // The glyph-deletion undo record: PrepareForGlyphDeletion, then the glyph
  // classes' record, every lookup's record in list order and the glyph
  // anchors' record; then the class count before writing and the store
  // positions of the deleted glyphs' anchor containers, so that reading
  // drops the one-glyph classes that splitting rules left and puts the
  // containers back where they were. It reads back only into a set with
  // the same lookups in the same order.
  void SaveToUndoStream(TStream& aStream);
  void LoadFromUndoStream(TStream& aStream);
  // The master undo record: renumbering, every lookup's masters record in
  // list order, then the glyph anchors'. The same restriction.
  void SaveToUndoStreamMasters(TStream& aStream);
  void LoadFromUndoStreamMasters(TStream& aStream);

protected:
  // Another set's filtering list that FilterClasses answers instead of
  // this set's own (referenced); ForgetClass and DetachAllClasses never
  // touch it.
  TGlyphClassReferenceList* fSharedFilterClasses = nullptr;

private:
  // The copying steps of AssignVL14 (aMerge false) and Merge, in order.
  void CopySteps(TOpenTypeFeatureSet& aSource, bool aMerge);

  TFontContainer* const fFontContainer;
  int32_t fUpdateCount = 0;
  std::unique_ptr<TOpenTypeFeatureScriptList> fScripts;
  std::unique_ptr<TOpenTypeFeatureList> fFeatures;
  std::unique_ptr<TOpenTypeFeatureList> fVarFeatures;
  std::unique_ptr<TOpenTypeFeatureVariationList> fVariations;
  std::unique_ptr<TGlyphClassList> fGlyphClasses;
  std::unique_ptr<TGlyphClassReferenceList> fAttachmentClasses;
  std::unique_ptr<TGlyphClassReferenceList> fFilterClasses;
  std::unique_ptr<TFeatureSetLookupList> fLookups;
  std::unique_ptr<TFeatureSetLookupList> fTempRevLookups;
  std::unique_ptr<TFeatureParams> fFeatureParams;
  // Destroyed first: the anchors, then the classes they refer to.
  std::unique_ptr<TAnchorClassList> fAnchorClasses;
  std::unique_ptr<TGlyphAnchors> fAnchors;
};

// The suffix of the two feature suffixes aA and aB (compared exactly) that
// names a glyph best: the first of liga, dlig, hlig, rlig, smcp, pcap, c2sc,
// c2pc, sups, subs, tnum, onum, numr, case, lnum, pnum, dnom, frac, salt,
// init, fina, medi, isol, locl that either equals; else the first of ss00
// to ss99, else of cv01 to cv99; else aA.
std::string PreferredFeatureSuffix(const std::string& aA, const std::string& aB);

// A feature set that lists lookups and glyph classes of another set without
// owning them (its lookup and class lists never free their items).
class TVirtualOpenTypeFeatureSet : public TOpenTypeFeatureSet {
public:
  explicit TVirtualOpenTypeFeatureSet(TFontContainer* aFontContainer);
  // Not supported: reports "Assign not supported for virtualsets!" through
  // the check hook and changes nothing.
  void AssignVL14(TOpenTypeFeatureSet& aSource) override;
  // From now on FilterClasses answers aOwner's list itself, which must
  // outlive this set: lookups written from this set then number their
  // filtering classes in the list aOwner's GDEF table is written from.
  void ShareFilterClasses(TOpenTypeFeatureSet& aOwner) { fSharedFilterClasses = &aOwner.FilterClasses(); }
};

// Holds a feature set's update bracket open for the life of the guard:
// BeginUpdate on construction, EndUpdate on destruction, also when an
// exception leaves the scope.
class TFeatureSetUpdate {
public:
  explicit TFeatureSetUpdate(TOpenTypeFeatureSet& aFeatureSet) : fFeatureSet(aFeatureSet) {
    fFeatureSet.BeginUpdate();
  }
  ~TFeatureSetUpdate() { fFeatureSet.EndUpdate(); }
  TFeatureSetUpdate(const TFeatureSetUpdate&) = delete;
  TFeatureSetUpdate& operator=(const TFeatureSetUpdate&) = delete;

private:
  TOpenTypeFeatureSet& fFeatureSet;
};

}  // namespace vc
