#pragma once
// Multiple substitution (GSUB LookupType 2): one glyph replaced by a
// sequence of glyphs, or deleted (an empty sequence).
//
// The rules are those of the simple substitution framework
// (otlf_gsub_simple.h): one input class and one output class per glyph of
// the sequence. This unit adds the binary subtable (format 1).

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
