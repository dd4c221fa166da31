#pragma once
// Single substitution (GSUB LookupType 1): one glyph replaced by another.
//
// The rules are those of the simple substitution framework
// (otlf_gsub_simple.h); this unit adds the binary subtable (formats 1 and
// 2). A rule uses its first input and first output class: equal glyph
// counts above one map glyph to glyph, otherwise every input glyph maps to
// the output's first glyph.

#include <cstdint>
#include <memory>

#include "layout/lookups/otlf_gsub_simple.h"

namespace vc {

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

  // The glyph count of every rule's first input class, summed.
  int32_t GetFullItemCount() const override;

  // Adds a single-substitution entry with the input glyph at the position
  // of aData's glyph in a rule's output, for every rule producing it.
  bool GetSuggestedGlyphNameInfo(TGlyphNameData& aData) override;

  static std::unique_ptr<TAbstractFeatureSetLookupSub> New(TOpenTypeFeatureSet* aSet, TAbstractFeatureSetLookup* aParent) {
    return std::make_unique<TGSUBSingleLookupSub>(aSet, aParent);
  }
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
