/*
 * Reads, measures and writes the LigatureArray half of a mark-to-ligature subtable, and reports
 * the anchors its pairs use. Reading goes top down: ReadBaseArray matches the array to the
 * coverage glyphs, ReadLigatureAttach takes one glyph's table and ReadComponentRecord one row of
 * anchor offsets, with the results gathered in a TMarkSubTableRead. Writing hands each glyph to
 * the table optimizer and stores the offset it answers.
 */
#include "layout/lookups/otlf_gpos_marklig.h"

#include "fontdata/font_stream_helpers.h"
#include "layout/binary/otlf_common_coverage.h"
#include "layout/binary/otlf_reader.h"
#include "layout/binary/otlf_table_optimizer.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/glyphcontainer.h"
#include "runtime/streams_stream.h"

namespace vc {

void TGPOSMarkToLigatureLookupSub::ReferenceAnchors() {
  TGlyphAnchors& anchors = fFeatureSet->Anchors();
  for (const TMarkBaseSetAnchorPair* pair : fPairs) {
    for (const TGlyphClass* cls : fBases)
      if (cls)
        for (const TGlyphContainer* glyph : cls->Glyphs().Items())
          for (int32_t c = 0; c < glyph->LigaCompCountUsed(); ++c)
            anchors.ReferenceAnchor(glyph, pair->AnchorClass(), false, c);
    // A mark has no components, so its anchor is referenced at component 0.
    if (pair->MarkClass())
      for (const TGlyphContainer* glyph : pair->MarkClass()->Glyphs().Items())
        anchors.ReferenceAnchor(glyph, pair->AnchorClass(), true, 0);
  }
}

int32_t TGPOSMarkToLigatureLookupSub::AnchorRecordSize(const TGlyphClass& aClass, int32_t aAnchorClassCount) const {
  int32_t size = 2 + 2 * aClass.Glyphs().Count();
  // Two glyphs with 2 and 3 components and 2 anchor classes take 6 bytes for the count and
  // offsets, then 2 + 8 and 2 + 12 for their tables: 30 in all.
  for (const TGlyphContainer* glyph : aClass.Glyphs().Items())
    size += 2 + glyph->LigaCompCountUsed() * aAnchorClassCount * 2;
  return size;
}

void TGPOSMarkToLigatureLookupSub::ReadBaseArray(TStream& aStream, const TOpenTypeCoverageTable& aCoverage,
                                                 TMarkSubTableRead& aRead) const {
  const int64_t start = aStream.Position();
  const uint16_t count = ReadUInt16BE(aStream);
  // Offsets and glyphs are matched by position alone, so with unequal counts a glyph could get no
  // table or a table no glyph.
  if (count != aCoverage.Items().size()) RaiseError("Invalid GPOS table: LigatureCount does not match CoverageCount");
  aStream.CheckRemaining(int64_t{count} * 2);
  std::vector<uint16_t> offsets(count);
  for (uint16_t& offset : offsets) offset = ReadUInt16BE(aStream);
  CountLayoutReadItems(count);
  aRead.BaseClass = count >= 2;
  for (size_t i = 0; i < count; ++i) {
    TGlyphContainer* glyph = ValidGlyph(aCoverage.Items()[i]);
    if (!glyph) continue;  // its LigatureAttach is not read
    aRead.Bases.push_back(glyph);
    SeekInside(aStream, start, offsets[i]);
    ReadLigatureAttach(aStream, glyph, aRead);
  }
}

void TGPOSMarkToLigatureLookupSub::ReadLigatureAttach(TStream& aStream, TGlyphContainer* aGlyph,
                                                      TMarkSubTableRead& aRead) const {
  const int64_t start = aStream.Position();
  const uint16_t components = ReadUInt16BE(aStream);
  aStream.CheckRemaining(int64_t{components} * aRead.ClassCount * 2);
  CountLayoutReadItems(int64_t{components} * aRead.ClassCount);
  // The count is only noted in aRead; the glyph itself is not changed here.
  aRead.ComponentCounts.emplace_back(aGlyph, components);
  for (int32_t c = 0; c < components; ++c) ReadComponentRecord(aStream, start, c, aGlyph, aRead);
}

void TGPOSMarkToLigatureLookupSub::ReadComponentRecord(TStream& aStream, int64_t aAttachStart, int32_t aComponent,
                                                       TGlyphContainer* aGlyph, TMarkSubTableRead& aRead) const {
  for (int32_t m = 0; m < aRead.ClassCount; ++m) {
    const uint16_t offset = ReadUInt16BE(aStream);
    if (offset == 0) continue;
    const int64_t back = aStream.Position();
    SeekInside(aStream, aAttachStart, offset);
    ReadComponentAnchor(aStream, aGlyph, m, aComponent, aRead.Anchors);
    // The offsets of all components lie in one unbroken row. Without the step back the next offset
    // would be read from behind the anchor just visited.
    aStream.SetPosition(back);
  }
}

void TGPOSMarkToLigatureLookupSub::WriteBaseArray(TStream& aStream, const TGlyphClass& aBases,
                                                  const std::vector<const TAnchorClass*>& aAnchorClasses,
                                                  TTableOptimizer& aOptimizer, IOptimizerAnchorSource& aSource) const {
  const int32_t subOffset = aOptimizer.SubOffset();
  // Offsets to LigatureAttach tables count from the start of the LigatureArray, so that start is
  // the optimizer's base while they are stored. The caller's base is put back at the end.
  aOptimizer.SetSubOffset(static_cast<int32_t>(aStream.Position()));
  WriteUInt16BE(aStream, aBases.Glyphs().Count());
  for (const TGlyphContainer* glyph : aBases.Glyphs().Items()) {
    const int32_t field = static_cast<int32_t>(aStream.Position());
    WriteUInt16BE(aStream, aOptimizer.OptStoreLigatureAttach(aStream, field, TOffsetFormat::ofuint16, aSource, glyph,
                                                             glyph->LigaCompCountUsed(), aAnchorClasses));
  }
  aOptimizer.SetSubOffset(subOffset);
}

}  // namespace vc
