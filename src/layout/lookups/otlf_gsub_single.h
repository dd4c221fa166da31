#pragma once
// Single substitution (GSUB LookupType 1): one glyph replaced by another.
//
// The rules are those of the simple substitution framework
// (otlf_gsub_simple.h); this unit adds the binary subtable (formats 1 and
// 2), the flattened glyph pairs it is written from, glyph marking, moving
// code points through the substitution, glyph-name suggestions and the
// merging of consecutive glyph rules into class rules. A rule uses its
// first input and first output class: equal glyph counts above one map
// glyph to glyph, otherwise every input glyph maps to the output's first
// glyph. When two rules cover one glyph, the earlier one is written.

#include <cstdint>
#include <memory>

#include "layout/lookups/otlf_gsub_simple.h"

namespace vc {

class TGlyphNameData;
class TOpenTypeCoverageTable;

class TGSUBSingleLookupSub : public TAbstractGSUBSimpleLookupSub {
  VC_EXCEPTION_CLASS(EFeatureSetException)

public:
  using TAbstractGSUBSimpleLookupSub::TAbstractGSUBSimpleLookupSub;

  // Reads SingleSubstFormat1 or 2 from the stream's position, appending
  // rules. Format 1 with fewer than three glyphs, and format 2, give one
  // rule per glyph; format 1 with three or more one rule between two
  // classes (shared with equal classes of the set, new ones named from
  // "SubstClass"). A glyph whose id or substitute is outside the font is
  // skipped (both ids leave the classes together); a format-2 substitute
  // array shorter than the coverage covers only its own length. Raises
  // "Unknown Single Substitution Table format" for another format,
  // EOTLFTableReaderException for an unknown Coverage format and
  // EReadException for data the stream does not hold; no rule is added
  // then.
  void LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) override;
  // Replaces the glyph at aIndex by the output of the first rule whose
  // input holds it (the output at the same position when the output class
  // has several glyphs and the position lies in both, else its first
  // glyph). Not at the trace's break point, nor for a glyph shaping may not
  // substitute. Raises EListError for a rule without input or output.
  bool ApplyToRun(TScriptSegment& aSegment, int32_t aIndex, int32_t aAlternateIndex) override;
  // SortItems, unless the last LoadFromFontStream (into an empty subtable,
  // changed no further) made one rule per glyph in ascending input glyph
  // order, which SortItems would keep as it is.
  void SortReadItems() override;
  // Writes the flattened pairs as format 1 when every pair has the same
  // delta (mod 65536; so with at most one pair, and for an empty subtable,
  // which writes delta 0 and an empty coverage), else as format 2, the
  // Coverage handed to aOptimizer. Raises EListError for a rule without
  // input or output and EWriteException for more than 65535 pairs, before
  // anything is written.
  void SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) const override;

  // Appends every rule's glyph pairs to aList (the first pair of an input
  // glyph wins, so the earliest rule), then sorts it by input glyph. Rules
  // with an empty class give none. Raises EListError for a rule without an
  // input or output reference.
  void GetFlatList(TFlatItemList& aList) const;
  // Every pair of aList has the same output minus input glyph index, mod
  // 65536 (true for at most one pair).
  static bool HasCommonDelta(const TFlatItemList& aList);
  // aCoverage becomes the input glyph of every pair, in list order.
  static void BuildCoverage(const TFlatItemList& aList, TOpenTypeCoverageTable& aCoverage);
  // Some rule's first input class holds aGlyph; rules without input are
  // skipped.
  bool IncludesGlyph(const TGlyphContainer* aGlyph) const;

  // The glyph count of every rule's first input class, summed; a rule
  // without input logs "Single substitution with 0 glyphclasses in
  // input??" and counts nothing.
  int32_t GetFullItemCount() const override;
  // Flags, per rule whose first input glyph is accessible, the output
  // glyphs it reaches (all that correspond to input glyphs; the first for
  // a one-glyph class on either side) with gfOTLFGSUB, and hands the
  // input's computed type on: a base input makes non-ligature outputs
  // bases, a ligature input makes the outputs ligatures of its component
  // count. Answers the number of glyphs newly flagged. Raises EListError
  // for a rule without input or output.
  int32_t MarkGlyphFlags() override;
  // Moves the code points of every input glyph to its output glyph (the
  // glyph at its position, or the output's first). Raises EListError for
  // a rule without input or output.
  void MoveCodepoints() override;
  // Runs of three or more sorted glyph rules whose input and output glyph
  // indexes both count up by one become one rule between two classes
  // (shared with equal classes of the set, new ones named from
  // "SingleClass"), standing where the run began. Fewer than three rules:
  // nothing.
  void BuildAutoClasses() override;
  // Replaces the aCount rules from aFirst (glyph rules, ascending) by one
  // rule between the classes of their first input and first output glyphs.
  void MergeRun(int32_t aFirst, int32_t aCount);

  // For every rule, the input glyph at the first position of each output
  // glyph (within the input's length).
  void CollectSuggestedGlyphNameInfo(TGlyphNameRequests& aRequests) override;

  static std::unique_ptr<TAbstractFeatureSetLookupSub> New(TOpenTypeFeatureSet* aSet, TAbstractFeatureSetLookup* aParent) {
    return std::make_unique<TGSUBSingleLookupSub>(aSet, aParent);
  }

private:
  // The rule count LoadFromFontStream left in ascending input order, one
  // rule per glyph, numbered; -1: none.
  int32_t fReadInOrder = -1;
};

class TGSUBSingleLookup : public TAbstractGSUBSimpleLookup {
public:
  using TAbstractGSUBSimpleLookup::TAbstractGSUBSimpleLookup;
  TLookupKind GetLookupKind() const override { return lkGSUBSingle; }
  TLookupSubClass GetSubTableClass() const override { return &TGSUBSingleLookupSub::New; }
  static std::unique_ptr<TAbstractFeatureSetLookup> New(TOpenTypeFeatureSet* aSet) {
    return std::make_unique<TGSUBSingleLookup>(aSet);
  }
};

}  // namespace vc
