/*
 * Builds one richly filled font and turns it into bytes that tests can compare. FillRichFont sets
 * up the masters, palette, tags and anchor class first because the glyphs refer to them, then adds
 * the glyph A, the smart component stem and a composite that places both. SectionOf saves a font
 * into memory, and FirstDifference and DifferenceContext find and print the place where two such
 * results part. The functions are inline so that several test sources can include the header.
 */
#pragma once
// A font that fills every part of the project file's font section and of
// the glyph record: two masters (the second with a background carrying
// anchors), a helper layer, glyph anchors, a smart component placed with
// smart coordinates, colour layers and palettes, an SVG document,
// reference artwork, variation sequences, gasp ranges, raw tables and a
// variable-font definition.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model_test_support.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "outline/outline_test_support.h"
#include "runtime/utils_garbagecollector.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"

namespace vc::testing {

// The points run up the left side, across the top and down the right, which is clockwise with y
// pointing up as long as x0 < x1 and y0 < y1. Swapping one pair would reverse the direction.
inline void AddBox(TBaseGlyphLayer& aLayer, double x0, double y0, double x1, double y1) {
  aLayer.Outline().Elements().AddPath(MakeContour(
      TBezierCurve::bcQuadraticTTF, {{x0, y0, true}, {x0, y1, true}, {x1, y1, true}, {x1, y0, true}}));
}

// The casts narrow to 16 bits, so coordinates must lie within -32768 to 32767 to be kept.
inline void SetAnchorAt(TOTGPOSAnchor* aAnchor, int aX, int aY) {
  aAnchor->SetXCoord(static_cast<int16_t>(aX));
  aAnchor->SetYCoord(static_cast<int16_t>(aY));
}

inline std::vector<uint8_t> Bytes(TMemoryStream& aStream) { return aStream.Bytes(); }

// The first position where the two differ; -1 when they are equal.
inline int64_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<int64_t>(i);
  // When one list is the beginning of the other, the shorter length is the answer: {1, 2} against
  // {1, 2, 3} gives 2, a position that exists only in the longer one.
  return a.size() == b.size() ? -1 : static_cast<int64_t>(n);
}

// The bytes around the first difference, for failure messages.
inline std::string DifferenceContext(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  const int64_t at = FirstDifference(a, b);
  if (at < 0) return "equal";
  std::string text = "at " + std::to_string(at) + " of " + std::to_string(a.size()) + "/" + std::to_string(b.size());
  for (const std::vector<uint8_t>* v : {&a, &b}) {
    text += "\n";
    // Prints up to 8 bytes before the difference and 24 from it on: a difference at 100 shows
    // bytes 92 to 123, one at 3 starts at 0. The signed type keeps at - 8 from wrapping round, and
    // the end is clamped for each list, so the rows may differ in length.
    for (int64_t i = std::max<int64_t>(0, at - 8); i < std::min<int64_t>(int64_t(v->size()), at + 24); ++i)
      text += std::to_string((*v)[size_t(i)]) + " ";
  }
  return text;
}

// The section of aFont as bytes.
inline std::vector<uint8_t> SectionOf(TFontContainer& aFont) {
  TMemoryStream s;
  aFont.SaveToProjectStreamEx(s);
  return s.Bytes();
}

// Fills aFont (a new container) with the rich fixture; the bracket is
// closed again.
inline void FillRichFont(TFontContainer& aFont) {
  aFont.Init(false, 0);
  // Paired with the EndUpdate at the end of the function; returning in between would leave the
  // font updating.
  aFont.BeginUpdate();
  TFontMaster* regular = aFont.FontMasters().DefaultMaster();
  TFontMaster* bold = aFont.FontMasters().AddMaster();
  bold->SetName("Bold");
  aFont.InitPalette();
  aFont.Palettes().Items(0).Add(0xFF00FF00u);
  // Glyph A takes tag index 2 below, so at least three tags have to exist.
  TTagSettings& tags = aFont.Tags();
  while (tags.Count() < 3) tags.AddTag();
  TAnchorClass* top = aFont.FeatureSet().AnchorClasses().ForceClass("top");

  TGlyphContainer* a = aFont.AddGlyph();
  a->SetName("A");
  a->SetGlyphNote("a note");
  a->EditTagObject().SetTagIndex(2);
  a->SetOTType(TGlyphOpenTypeType::gotLigature);
  a->SetLigaCompCount(3);
  a->SetExportOptions({TGlyphExportOption::eoDesktop, TGlyphExportOption::eoWeb});
  a->SetAutoAttach(true);
  a->SetExpressionLSB("50");
  a->SetExpressionRSB("B");
  a->SetExpressionAH("1000");
  // The fraction makes a loss of precision to whole numbers visible.
  a->SetLastChange(45000.5);
  AddBox(*a->Layers()->DefaultMaster(), 10, 0, 490, 700);
  a->DefaultMetrics()->InitAW(500);
  TGlyphLayerMaster* aBold = a->Layers()->ForceMaster(bold, false);
  AddBox(*aBold, 5, 0, 545, 700);
  AddBox(*aBold->Background(), 0, 0, 100, 100);
  // The cast is unchecked and relies on Background() being a TBackgroundLayer. The anchor goes to
  // 270, 720 and the glyph's own anchor of the same class to 250, 700, so the two can be told
  // apart.
  SetAnchorAt(static_cast<TBackgroundLayer*>(aBold->Background())
                  ->Anchors()
                  .ForceAnchorSet(top, false)
                  ->AnchorsLayers()
                  .ForceMaster(bold, false)
                  ->Anchors()
                  .ForceAnchor(0),
              270, 720);
  AddBox(*a->Layers()->AddHelper(regular, "sketch"), 0, 0, 50, 50);
  SetAnchorAt(aFont.FeatureSet().Anchors().ForceAnchor(a, top, false, 0, regular), 250, 700);
  // Two characters share one glyph, so the mapping is not one to one.
  aFont.AddCharacter('A', a->GlyphIndex());
  aFont.AddCharacter(0x391, a->GlyphIndex());
  // The first layer takes whichever glyph stands at index 1, with palette entry 0; the second is
  // the glyph itself in the foreground colour. Inserting a glyph earlier could change what index 1
  // means.
  a->EditColorGlyphs().Add(aFont.Items(1), 0);
  a->EditColorGlyphs().Add(a, kForegroundPaletteEntry);
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
  a->EditColorSVGDocument().WriteBuffer(svg.data(), static_cast<int64_t>(svg.size()));
  auto art = std::make_unique<TReferenceArtworkItem>(bold);
  art->Name = "scan";
  art->Format = TReferenceArtworkFormat::rafPNG;
  // The hex escape ends at P, which is no hex digit, so the literal holds exactly 4 bytes. They
  // only begin a PNG and do not form a picture that could be decoded.
  art->ImageData.WriteBuffer("\x89PNG", 4);
  art->Opacity = 0.5;
  a->EditReferenceArtwork().Add(std::move(art));

  TGlyphContainer* stem = aFont.AddGlyph();
  stem->SetName("stem");
  TSmartAxis* axis = stem->SmartAxes().Add();
  axis->SetName("width");
  axis->SetMinValue(0);
  axis->SetDefaultValue(50);
  axis->SetMaxValue(100);
  AddBox(*stem->Layers()->DefaultMaster(), 0, 0, 100, 700);
  auto smart = std::make_unique<TGlyphLayerSmart>(stem->Layers());
  // The smart layer's box is 200 wide against 100 in the default master, so the two layers differ
  // in shape as well as in tuple.
  smart->SmartTuple().Assign(TVarTuple{1.0});
  AddBox(*smart, 0, 0, 200, 700);
  stem->Layers()->Add(std::move(smart));

  TGlyphContainer* composite = aFont.AddGlyph();
  composite->SetName("Astem");
  composite->MainOutline()->AddGlyphMember(a);
  composite->MainOutline()->AddGlyphMember(stem);
  TVarCoordinates coordinates;
  // 25 lies halfway between the axis's minimum 0 and its default 50, so it cannot be mistaken for
  // either.
  coordinates.Add(25);
  // Index 1 is stem only because it was added after A; the order of the two AddGlyphMember calls
  // matters.
  composite->MainOutline()->Elements()[1]->AsComponent()->Component().SetSmartCoordinates(coordinates);
  // glyf record flags, which the layer records do not hold.
  TCompositeMember& first = composite->MainOutline()->Elements()[0]->AsComponent()->Component();
  // The flags are split between the two members, so exchanging or merging them would show. The
  // reference stays usable because no member is added after it is taken.
  first.UseMetrics = true;
  first.UseRound = true;
  composite->MainOutline()->Elements()[1]->AsComponent()->Component().UnscaledComponentOffset = true;
  aFont.AddCharacter(0xC0, composite->GlyphIndex());

  // U+0041 followed by the selector U+FE00 leads to the composite, while U+0041 alone leads to A.
  aFont.UniVarSequences().AddSequence(0x41, 0xFE00, composite);
  aFont.UpdateGasp();
  auto unknown = std::make_unique<TTableUnknown>(TTag("abcd"));
  unknown->MemoryStream().WriteBuffer("raw!", 4);
  aFont.UnknownTables().Add(std::move(unknown));
  auto fpgm = std::make_unique<TTableHinting>(TTag("fpgm"));
  // The length is passed explicitly because these are raw bytes, not text.
  fpgm->MemoryStream().WriteBuffer("\xB0\x01", 2);
  aFont.HintingTables().Add(std::move(fpgm));
  aFont.VariableFonts().Add()->SetName("Roman");
  aFont.EndUpdate(false);
}

}  // namespace vc::testing
