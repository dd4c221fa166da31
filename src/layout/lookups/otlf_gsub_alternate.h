#pragma once
// Alternate substitution (GSUB LookupType 3): one glyph replaced by one of
// several alternates, chosen by the user.
//
// The rules are those of the simple substitution framework
// (otlf_gsub_simple.h): one input class and one output class per
// alternate, in order. This unit adds the binary subtable (format 1).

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
