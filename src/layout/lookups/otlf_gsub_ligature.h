#pragma once
// Ligature substitution (GSUB LookupType 4): a sequence of glyphs (the
// components) replaced by one glyph.
//
// The rules are those of the simple substitution framework
// (otlf_gsub_simple.h): one input class per component and one output
// class. A class rule stands for every combination of one glyph per
// component, numbered like an odometer (the first component varies
// slowest); when the output class holds as many glyphs as there are
// combinations, combination k gives its k-th glyph, otherwise every
// combination gives its first. This unit adds the binary subtable (format
// 1), the breaking of class rules into glyph rules and the flattened list
// the subtable is written from: LigatureSets in coverage order, and inside
// a set the order of the sorted rules, so longer ligatures come before the
// shorter ones they start with (ffi, ff, fi).

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/lookups/otlf_gsub_simple.h"

namespace vc {

class TGlyphContainer;
class TOpenTypeCoverageTable;

// One glyph combination of a rule: its first component glyph and a rule
// (owned) of the combination's one-glyph classes and the rule's output.
struct TFlatListItemLigature {
  TGlyphContainer* Left = nullptr;
  int32_t Index = 0;
  std::unique_ptr<TGSUBSimpleItem> Item;
};

class TFlatItemListLigature {
public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TFlatListItemLigature& Get(int32_t aIndex) const { return fItems.at(static_cast<size_t>(aIndex)); }
  const std::vector<TFlatListItemLigature>& Items() const { return fItems; }
  void Clear() { fItems.clear(); }
  TFlatListItemLigature& Add(TGlyphContainer* aLeft, std::unique_ptr<TGSUBSimpleItem> aItem);
  // Index := position, then sorts by the glyph index of Left and, among
  // equal ones, by Index: entries of one first glyph keep their order.
  void SortByGlyphId();

private:
  std::vector<TFlatListItemLigature> fItems;
};

class TGSUBLigatureLookupSub : public TAbstractGSUBSimpleLookupSub {
  VC_EXCEPTION_CLASS(EFeatureSetException)

public:
  using TAbstractGSUBSimpleLookupSub::TAbstractGSUBSimpleLookupSub;

  // Reads LigatureSubstFormat1 from the stream's position, appending one
  // rule per Ligature in set and file order: inputs the one-glyph classes
  // of the coverage glyph and the components, output the ligature glyph's.
  // A Ligature without components or with a glyph outside the font gives
  // no rule. Raises "ReadSubTableLigature: Only SubstFormat 1 is
  // supported!", "Expecting coverage table to be the same size as number of
  // Ligature Sets", EOTLFTableReaderException for an unknown Coverage
  // format and EReadException for data or offsets outside the stream or
  // past the reader's item cap; no rule is added then.
  void LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) override;
  // Forms the ligature of the first rule whose components (found past the
  // glyphs the lookup ignores, none of another ligature) match from the
  // glyph at aIndex. Not at the trace's break point.
  bool ApplyToRun(TScriptSegment& aSegment, int32_t aIndex, int32_t aAlternateIndex) override;
  // Writes LigatureSubstFormat1 from the flattened rules: one LigatureSet
  // per first glyph, ascending, each with its ligatures in flattened order
  // (equal sets shared by the optimizer). The rules must be prepared
  // (PrepareForFontSave). Raises EListError for a rule without input or
  // output.
  void SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) const override;

  // The glyph combinations of all rules; a rule without input is skipped
  // with a warning.
  int32_t GetFullItemCount() const override;
  // The largest number of components of a rule; 0 without rules.
  int32_t GetMaxContext() const override;
  // Per rule whose input glyphs (the first of each class) are all used,
  // flags the output's first glyph with gfOTLFGSUB. Every rule sets its
  // output's computed type from the first component's type in use: a base
  // makes a ligature of the base and ligature components (a base below
  // two), a ligature a ligature of that count, a mark a mark. Answers the
  // number of glyphs newly flagged. Raises EListError for a rule with
  // input but no output.
  int32_t MarkGlyphFlags() override;
  // Breaks every rule into glyph rules, numbers them, then sorts and drops
  // repeated inputs (the first rule of an input stays).
  void PrepareForFontSave() override;
  // Replaces rule aIndex, when it stands for two or more combinations, by
  // one glyph rule per combination, inserted at its place in reverse
  // combination order. Raises EListError for a rule without output or an
  // empty output class, or one of more than 16,777,216 combinations.
  void BreakItem(int32_t aIndex) override;
  // BreakItem on every rule, last to first.
  void BreakAllItems();
  // aList becomes one entry per glyph combination of every rule, in rule
  // and odometer order, then sorted by first glyph. Raises EListError for
  // a rule without input or output.
  void BuildFlatList(TFlatItemListLigature& aList) const;
  // aCoverage becomes the first glyphs of aList, each once, in order.
  static void BuildCoverage(const TFlatItemListLigature& aList, TOpenTypeCoverageTable& aCoverage);

  // Adds a ligature entry with the first glyph of every input class for
  // every rule whose output begins with aData's glyph.
  void CollectSuggestedGlyphNameInfo(TGlyphNameRequests& aRequests) override;

  static std::unique_ptr<TAbstractFeatureSetLookupSub> New(TOpenTypeFeatureSet* aSet, TAbstractFeatureSetLookup* aParent) {
    return std::make_unique<TGSUBLigatureLookupSub>(aSet, aParent);
  }

private:
  // Calls aVisit with the glyphs of each combination of aItem's input
  // classes in odometer order and the combination's number.
  template <class TVisit>
  void ForEachCombination(const TGSUBSimpleItem& aItem, TVisit aVisit) const;
};

class TGSUBLigatureLookup : public TAbstractGSUBSimpleLookup {
public:
  using TAbstractGSUBSimpleLookup::TAbstractGSUBSimpleLookup;
  TLookupKind GetLookupKind() const override { return lkGSUBLigature; }
  TLookupSubClass GetSubTableClass() const override { return &TGSUBLigatureLookupSub::New; }
  static std::unique_ptr<TAbstractFeatureSetLookup> New(TOpenTypeFeatureSet* aSet) {
    return std::make_unique<TGSUBLigatureLookup>(aSet);
  }
};

}  // namespace vc
