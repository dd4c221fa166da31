#pragma once
// Multiple substitution (GSUB LookupType 2): one glyph replaced by a
// sequence of glyphs, or deleted (an empty sequence).
//
// The rules are those of the simple substitution framework
// (otlf_gsub_simple.h): one input class and one output class per glyph of
// the sequence. This unit adds the binary subtable (format 1), the
// breaking of class rules into glyph rules it is written from, and glyph
// marking.

#include <cstdint>
#include <memory>

#include "layout/lookups/otlf_gsub_simple.h"

namespace vc {

class TGSUBMultipleLookupSub : public TAbstractGSUBSimpleLookupSub {
  VC_EXCEPTION_CLASS(EFeatureSetException)

public:
  using TAbstractGSUBSimpleLookupSub::TAbstractGSUBSimpleLookupSub;

  // Reads MultipleSubstFormat1 from the stream's position, appending one
  // rule per coverage glyph, in coverage order: input its one-glyph class,
  // output one one-glyph class per glyph of its Sequence (none for a
  // deletion). A glyph or sequence glyph outside the font drops that rule.
  // Raises "ReadSubTableMultiple: Only SubstFormat 1 is supported!",
  // "Expecting coverage table to be the same size as number of Sequences",
  // EOTLFTableReaderException for an unknown Coverage format and
  // EReadException for data or offsets outside the stream or past the
  // reader's item cap; no rule is added then.
  void LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) override;
  // Writes MultipleSubstFormat1 from the flattened rules: one Sequence per
  // covered glyph (the first glyph of each output class; none for a
  // deletion), equal Sequences shared by the optimizer. The rules must be
  // prepared (PrepareForFontSave). A glyph covered by two rules takes the
  // earlier one. Raises EListError for a rule without input and
  // EWriteException for more than 65535 glyphs.
  void SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) const override;

  // The glyph counts of all input classes of every rule, summed; a rule
  // without input logs a warning and counts nothing.
  int32_t GetFullItemCount() const override;
  // Replaces the glyph at aIndex by the outputs of the first rule whose
  // input holds it at position p: per output class its glyph p, or its
  // first glyph when it has fewer. A rule without output deletes the glyph;
  // a rule with an empty output class is passed over. Not at the trace's
  // break point, nor for a glyph shaping may not substitute.
  bool ApplyToRun(TScriptSegment& aSegment, int32_t aIndex, int32_t aAlternateIndex) override;
  // Flags the first glyph of every non-empty output class of each rule
  // whose first input glyph is used with gfOTLFGSUB; answers how many
  // glyphs were newly flagged.
  int32_t MarkGlyphFlags() override;
  // Breaks every class rule into glyph rules (BreakAllItems), then sorts
  // and drops repeated inputs (the first rule of a glyph stays).
  void PrepareForFontSave() override;
  // Replaces rule aIndex, when its one input class holds two glyphs or
  // more and exactly one output class holds several glyphs, as many as the
  // input, by one rule per input glyph l (in ascending l, where the rule
  // stood): output glyph l of that class, the first glyph of the others.
  // Any other rule stays whole. Raises EListError for an empty output
  // class.
  void BreakItem(int32_t aIndex) override;
  // Every rule whose one input class holds several glyphs, last to first,
  // becomes one rule per input glyph l: each output class gives its glyph
  // l when it holds as many glyphs as the input, else its first glyph. So
  // no input glyph is lost, whatever the output classes hold. Raises
  // EListError for an empty output class.
  void BreakAllItems();
  // aList becomes, per rule in order, an entry for each of the first m
  // glyphs of its input class (m: the input's glyph count without output,
  // else the smaller of it and the first output's), sorted by glyph.
  // Raises EListError for a rule without input.
  void BuildFlatList(TFlatItemListMultiple& aList) const;
  // aCoverage becomes the glyph of every entry, in order.
  static void BuildCoverage(const TFlatItemListMultiple& aList, TOpenTypeCoverageTable& aCoverage) {
    aList.BuildCoverage(aCoverage);
  }

  static std::unique_ptr<TAbstractFeatureSetLookupSub> New(TOpenTypeFeatureSet* aSet, TAbstractFeatureSetLookup* aParent) {
    return std::make_unique<TGSUBMultipleLookupSub>(aSet, aParent);
  }
};

class TGSUBMultipleLookup : public TAbstractGSUBSimpleLookup {
public:
  using TAbstractGSUBSimpleLookup::TAbstractGSUBSimpleLookup;
  TLookupKind GetLookupKind() const override { return lkGSUBMultiple; }
  TLookupSubClass GetSubTableClass() const override { return &TGSUBMultipleLookupSub::New; }
  static std::unique_ptr<TAbstractFeatureSetLookup> New(TOpenTypeFeatureSet* aSet) {
    return std::make_unique<TGSUBMultipleLookup>(aSet);
  }
};

}  // namespace vc
