#pragma once
// Mark-to-ligature attachment (GPOS LookupType 5): marks attached to one
// component of a preceding ligature.
//
// Everything but the second array is the mark attachment of
// otlf_gpos_mark.h: the pairs of mark class and anchor class, the MarkArray
// and the editing operations. In place of a BaseArray the subtable reads and
// writes a LigatureArray with one LigatureAttach per ligature glyph, which
// holds one anchor per component and mark class: the ligature's base anchor
// of that class at that component index. Reading raises a glyph's stored
// component count to the number of components its LigatureAttach lists;
// writing lists the components in effect for the glyph, a component
// without an anchor of a class getting a NULL offset.

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/lookups/otlf_gpos_mark.h"

namespace vc {

class TGPOSMarkToLigatureLookupSub : public TGPOSMarkToXXXLookupSub {
public:
  using TGPOSMarkToXXXLookupSub::TGPOSMarkToXXXLookupSub;

  // Every ligature glyph references its base anchors of every pair's anchor
  // class at components 0 to (components in effect) - 1; every mark its
  // mark anchor.
  void ReferenceAnchors() override;
  // 2 + 2 × glyphs + per glyph 2 + components in effect × anchor classes ×
  // 2: the LigatureArray with its LigatureAttach tables, without anchors.
  int32_t AnchorRecordSize(const TGlyphClass& aClass, int32_t aAnchorClassCount) const override;
  // Reads the LigatureArray at the stream's position. Raises "Invalid GPOS
  // table: LigatureCount does not match CoverageCount" and EReadException
  // for data outside the stream.
  void ReadBaseArray(TStream& aStream, const TOpenTypeCoverageTable& aCoverage,
                     TMarkSubTableRead& aRead) const override;
  // Writes the LigatureArray at the stream's position: one LigatureAttach
  // per glyph of aBases, shared between equal ones.
  void WriteBaseArray(TStream& aStream, const TGlyphClass& aBases,
                      const std::vector<const TAnchorClass*>& aAnchorClasses, TTableOptimizer& aOptimizer,
                      IOptimizerAnchorSource& aSource) const override;

  // One LigatureAttach table at the stream's position, for aGlyph.
  void ReadLigatureAttach(TStream& aStream, TGlyphContainer* aGlyph, TMarkSubTableRead& aRead) const;
  // One ComponentRecord at the stream's position; its offsets count from
  // aAttachStart.
  void ReadComponentRecord(TStream& aStream, int64_t aAttachStart, int32_t aComponent, TGlyphContainer* aGlyph,
                           TMarkSubTableRead& aRead) const;

  static std::unique_ptr<TAbstractFeatureSetLookupSub> New(TOpenTypeFeatureSet* aSet, TAbstractFeatureSetLookup* aParent) {
    return std::make_unique<TGPOSMarkToLigatureLookupSub>(aSet, aParent);
  }
};

class TGPOSMarkToLigatureLookup : public TGPOSMarkToXXXLookup {
public:
  explicit TGPOSMarkToLigatureLookup(TOpenTypeFeatureSet* aFeatureSet) : TGPOSMarkToXXXLookup(aFeatureSet) {
    fMarkType = TMarkType::mtMarkToLigature;
  }
  TLookupSubClass GetSubTableClass() const override { return &TGPOSMarkToLigatureLookupSub::New; }
  static std::unique_ptr<TAbstractFeatureSetLookup> New(TOpenTypeFeatureSet* aSet) {
    return std::make_unique<TGPOSMarkToLigatureLookup>(aSet);
  }
};

}  // namespace vc
