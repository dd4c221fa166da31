#pragma once
// Tidying a feature set at the moments the layout model changes hands.
//
// A feature set is tidied after a font's GSUB, GPOS and GDEF tables were
// read, after feature code was compiled, before the set is written as
// binary tables, before the exporter splits it into its GSUB and GPOS
// parts, and on request. Each moment is one public operation running a
// fixed sequence of passes that delete what is empty, unreferenced or
// duplicated; after a font load the anchor classes the reader made (one
// per mark class of every mark subtable) are also merged where their
// anchors agree and named after the marks that use them ("top",
// "bottom", ...).
//
// The optimizer keeps no state besides the set: the feature set's Prepare
// operations create one, call one operation and free it. Every operation
// changes the set in place and leaves a consistent tree (nothing refers to
// a deleted item). The passes raise nothing of their own; an exception of
// a model operation ends the run, and every update bracket opened here is
// closed on the way out.

#include "runtime/utils_exceptions.h"

namespace vc {

class TAnchorClass;
class TOpenTypeFeatureSet;

class TOpenTypeFeatureSetOptimizer : public TObjectEx {
public:
  // An optimizer of aFeatureSet, which it keeps and does not own.
  explicit TOpenTypeFeatureSetOptimizer(TOpenTypeFeatureSet* aFeatureSet) : fFeatureSet(aFeatureSet) {}
  TOpenTypeFeatureSetOptimizer(const TOpenTypeFeatureSetOptimizer&) = delete;
  TOpenTypeFeatureSetOptimizer& operator=(const TOpenTypeFeatureSetOptimizer&) = delete;

  // After the layout tables of a font were read: drops the 'z'+three-digit
  // languages and features, empty lookups, features, languages and
  // scripts, replaces duplicate features by the first equal one, sorts the
  // variations' substitutions, merges and names the anchor classes, names
  // unnamed features and lookups, and drops unused one-glyph classes and
  // empty glyph classes.
  void OptimizeAfterFontLoad();
  // After a compilation: as OptimizeAfterFontLoad, but languages and
  // scripts stay, and anchor classes are only compacted (neither merged
  // nor renamed).
  void OptimizeAfterFontCompile();
  // Before writing: drops empty features (those a variation uses and a
  // 'size' feature with optical-size values stay) and features nothing
  // references, then replaces duplicate features.
  void OptimizeForSave();
  // Before the exporter splits the set: reverse-chaining lookups carry
  // their substitutions themselves, duplicate features are replaced, then
  // DeleteUnreferenced.
  void OptimizeBeforeSplit();
  // The generic clean-up: DeleteUnreferenced.
  void OptimizeGeneric();

private:
  // Languages, then features, tagged 'z' and three decimal digits.
  void DeleteZNumberTags();
  // Lookups without subtables.
  void DeleteEmptyLookups();
  // Empty subtables of every lookup.
  void DeleteEmptySubTables();
  // Features without lookups, except one a feature variation uses and a
  // 'size' feature while the optical-size parameters hold values.
  void DeleteEmptyFeatures();
  // Languages without features; scripts without languages.
  void DeleteEmptyLanguages();
  void DeleteEmptyScripts();
  // Features that no language and no feature variation references.
  void DeleteUnreferencedFeatures();
  // Feature variations whose substitutions change nothing.
  void DeleteUselessVariations();
  // A feature equal to an earlier one (same tag and lookups, in any order)
  // gives way to the earliest such feature everywhere and is deleted.
  void OptimizeDuplicateFeatures();
  // Every variation's substitutions sorted, duplicates removed.
  void PrepareVariations();
  // Every lookup's Optimize, then a recount outside an update bracket.
  void OptimizeLookups();
  // Empty anchor sets and anchor containers removed.
  void CompactAnchors();
  // Merges equivalent anchor classes into the last of them and names the
  // classes after the marks that use them.
  void OptimizeAnchorClasses();
  // Every reverse-chaining lookup flattens its nested substitutions.
  void PrepareRevChainLookups();
  // Recounts references and deletes unreferenced features and lookups,
  // then what became empty, then the glyph classes no lookup uses.
  void DeleteUnreferenced();

  // When B's anchor sets agree with A's (every layer of a glyph holding
  // both, on enough glyphs), B's sets become sets of A and the answer is
  // true; otherwise nothing changes. aUses: each class's first base and
  // mark set per glyph, as built from the anchors as they stand.
  struct TAnchorUses;
  bool TryMergeAnchorClass(TAnchorClass* aA, TAnchorClass* aB, const TAnchorUses& aUses);

  TOpenTypeFeatureSet* fFeatureSet;
};

}  // namespace vc
