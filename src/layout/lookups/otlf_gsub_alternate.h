#pragma once
// Alternate substitution (GSUB LookupType 3): one glyph replaced by one of
// several alternates, chosen by the user.
//
// The rules are those of the simple substitution framework
// (otlf_gsub_simple.h): one input class and one output class per
// alternate, in order. This unit adds the binary subtable (format 1) and
// glyph marking. Rules are written as they stand: every glyph of every
// output class is an alternate of every input glyph.

#include <cstdint>
#include <memory>

#include "layout/lookups/otlf_gsub_simple.h"

namespace vc {

class TGSUBAlternateLookupSub : public TAbstractGSUBSimpleLookupSub {
  VC_EXCEPTION_CLASS(EFeatureSetException)

public:
  using TAbstractGSUBSimpleLookupSub::TAbstractGSUBSimpleLookupSub;

  // Reads AlternateSubstFormat1 from the stream's position, appending one
  // rule per coverage glyph with alternates, in coverage order: input its
  // one-glyph class, outputs the alternates' one-glyph classes (the rule's
  // flags stay empty). An empty AlternateSet, or a glyph or alternate
  // outside the font, gives no rule. Raises "ReadSubTableAlternate: Only
  // SubstFormat 1 is supported!", "Expecting coverage table to be the same
  // size as number of AlternateSets", EOTLFTableReaderException for an
  // unknown Coverage format and EReadException for data or offsets outside
  // the stream or past the reader's item cap; no rule is added then.
  void LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) override;
  // Writes AlternateSubstFormat1: per covered glyph an AlternateSet of
  // every glyph of every output class of its rule, class by class, equal
  // sets shared by the optimizer. A rule without alternates covers no
  // glyph; a glyph covered by two rules takes the earlier one. Raises
  // EListError for a rule without input and EWriteException for more than
  // 65535 glyphs.
  void SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) const override;

  // The glyph count of every rule's input class, summed; a rule without
  // input logs "Alternate substitution with 0 glyphclasses in input??" and
  // counts nothing.
  int32_t GetFullItemCount() const override;
  // Replaces the glyph at aIndex by the first glyph of output class
  // aAlternateIndex of the first rule whose input holds it (and whose input
  // count fits the segment's operating range). An index of -1 is drawn from
  // the run's random generator for the first rule that matches and kept for
  // the later ones; a rule without that output class, or with it empty, is
  // passed over.
  bool ApplyToRun(TScriptSegment& aSegment, int32_t aIndex, int32_t aAlternateIndex) override;
  // Flags every glyph of every output class of each rule whose first input
  // glyph is used with gfOTLFGSUB; answers how many glyphs were newly
  // flagged.
  int32_t MarkGlyphFlags() override;
  // aList becomes an entry for every glyph of every rule's input class,
  // in rule and class order, then sorted by glyph. Raises EListError for a
  // rule without input.
  void BuildFlatList(TFlatItemListAlternate& aList) const;
  // aCoverage becomes the glyph of every entry, in order.
  static void BuildCoverage(const TFlatItemListAlternate& aList, TOpenTypeCoverageTable& aCoverage) {
    aList.BuildCoverage(aCoverage);
  }

  static std::unique_ptr<TAbstractFeatureSetLookupSub> New(TOpenTypeFeatureSet* aSet, TAbstractFeatureSetLookup* aParent) {
    return std::make_unique<TGSUBAlternateLookupSub>(aSet, aParent);
  }
};

class TGSUBAlternateLookup : public TAbstractGSUBSimpleLookup {
public:
  using TAbstractGSUBSimpleLookup::TAbstractGSUBSimpleLookup;
  TLookupKind GetLookupKind() const override { return lkGSUBAlternate; }
  TLookupSubClass GetSubTableClass() const override { return &TGSUBAlternateLookupSub::New; }
  static std::unique_ptr<TAbstractFeatureSetLookup> New(TOpenTypeFeatureSet* aSet) {
    return std::make_unique<TGSUBAlternateLookup>(aSet);
  }
};

}  // namespace vc
