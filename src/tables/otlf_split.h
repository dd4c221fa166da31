#pragma once
// Splits a feature set into the two parts the GSUB and GPOS tables hold.
//
// The layout model keeps substitution and positioning in one feature set:
// one script list whose language systems reference features, features that
// may reference lookups of both tables, one lookup list, one glyph-class
// list and one list of feature variations. A font file needs two tables,
// each with its own scripts, features, lookups and feature variations. The
// splitter builds them as two virtual feature sets of the source's font:
//
//   TOpenTypeFeatureSplitter splitter(fontCopy.FeatureSet());
//   splitter.Split();
//   ... write splitter.GSUBSet() and splitter.GPOSSet() ...
//
// Each part holds the source's lookups of its table, in source order, as
// the very same objects (its lookup and class lists own nothing), and new
// scripts, language systems, features and feature variations of its own:
// every script and language system whose features reach a lookup of the
// table (or, for GPOS, a size feature with parameters), each feature
// reduced to the lookups of the table, and the feature variations whose
// substituted features use the table, each with a variation-only copy of
// its substitute. A part's class list holds each glyph class its lookups
// use once, in source order. Both parts share the source's list of mark
// filtering sets rather than copying it, so lookups written from either
// part number their filtering classes in the one list the source's GDEF
// table is written from.
//
// One splitter serves one export: it is made on the prepared feature set,
// Split runs once, the parts are read, then the splitter goes. The source
// must outlive the splitter and stay unchanged while the parts are in use.

#include <memory>

#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_helpers.h"

namespace vc {

class TAbstractFeatureSetLookup;
class TFastGlyphIdScope;
class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureVariation;
class TVarFeatureSubstitution;

// Where the splitter's walk over the source stands: the source objects it
// is placing into a part. Everything starts empty or false.
class TSplitterStack {
public:
  TOpenTypeFeatureScript* Script = nullptr;
  TOpenTypeFeatureLanguage* Language = nullptr;
  // Language is its script's default language system.
  bool DefLang = false;
  TOpenTypeFeature* Feature = nullptr;
  TAbstractFeatureSetLookup* Lookup = nullptr;
  TOpenTypeFeatureVariation* Variation = nullptr;
  TVarFeatureSubstitution* VarSub = nullptr;
  // Feature is the substitute of VarSub.
  bool FeatureTo = false;
};

class TOpenTypeFeatureSplitter : public TObjectEx {
public:
  // A splitter of aFeatureSet (kept, not owned) with two empty parts of its
  // font container, both sharing aFeatureSet's mark filtering sets.
  explicit TOpenTypeFeatureSplitter(TOpenTypeFeatureSet& aFeatureSet);
  TOpenTypeFeatureSplitter(const TOpenTypeFeatureSplitter&) = delete;
  TOpenTypeFeatureSplitter& operator=(const TOpenTypeFeatureSplitter&) = delete;
  // Frees both parts and what they made; the source's lookups and classes,
  // which the parts only list, stay.
  ~TOpenTypeFeatureSplitter() override;

  // Fills both parts from the source; call it once. The source's content
  // is left as it was: only the reference counts of its glyph classes
  // change (they are left as counted for the GSUB part's lookups). A part
  // without scripts is a table the font does not need. From then on until
  // the splitter goes the source's class list keeps its one-glyph-class
  // table (fast glyph-id mode), so that the writes of both parts share it.
  void Split();

  // The parts; empty until Split.
  TVirtualOpenTypeFeatureSet& GSUBSet() { return *fGSUBSet; }
  TVirtualOpenTypeFeatureSet& GPOSSet() { return *fGPOSSet; }
  TOpenTypeFeatureSet& FeatureSet() const { return fFeatureSet; }

private:
  // Records the current stack position in aTarget: the lookup, the script
  // and language system, the feature (made once per source feature), the
  // references between them, and the feature variation with its
  // substitution.
  void Place(TOpenTypeFeatureSet& aTarget);
  // The copy of aSource in aTarget, made by Place's rules when there is
  // none yet: a variation-only feature with aVarOnly, else an ordinary one.
  TOpenTypeFeature* TargetFeature(TOpenTypeFeatureSet& aTarget, TOpenTypeFeature* aSource, bool aVarOnly);
  // Places aLookup into the part of its table.
  void Lookup(TAbstractFeatureSetLookup* aLookup);
  // Places aFeature (a size feature with parameters into the GPOS part
  // even without lookups), then each of its lookups.
  void Feature(TOpenTypeFeature* aFeature);
  // The passes of Split.
  void PlaceLookups();
  void PlaceScripts();
  void PlaceVariations();
  // Fills aTarget's class list with the source's classes aTarget's lookups
  // use, in source order.
  void AssignClasses(TOpenTypeFeatureSet& aTarget);

  TOpenTypeFeatureSet& fFeatureSet;
  std::unique_ptr<TSplitterStack> fStack;
  std::unique_ptr<TVirtualOpenTypeFeatureSet> fGPOSSet;
  std::unique_ptr<TVirtualOpenTypeFeatureSet> fGSUBSet;
  std::unique_ptr<TJoinSplitHelper> fSplitHelper;
  // The source's one-glyph-class table, made once after Split for the
  // writing of both parts (each write would make its own otherwise).
  std::unique_ptr<TFastGlyphIdScope> fFastGlyphIds;
};

}  // namespace vc
