// The combined properties of the selected glyphs: empty without a
// selection, the metric texts by their targets, a temporary interpolated
// layer at a location that is no master, and every master layer with
// EditAcrossLayers.

#include <gtest/gtest.h>

#include "document_test_support.h"
#include "outline/outline_metrics.h"
#include "variation/variation_metrics.h"
#include "support/requires.h"

namespace vc {
namespace testing {
namespace {

class CombinedGlyphProperties : public ActionTest {};

TEST_F(CombinedGlyphProperties, NoSelectionLeavesEveryStateEmpty) {
  TShiftDocument f(2);
  // The empty selection is set explicitly, so the result does not depend on what TShiftDocument
  // selects at the start.
  f.Doc.SelectedGlyphList().Clear();
  const TCombinedGlyphProperties p = f.Doc.CalcCombinedGlyphProperties();
  constexpr TCombinedProperty none = TCombinedProperty::cpNone;
  EXPECT_EQ(p.fInterpolated.fCombined, none);
  EXPECT_EQ(p.fCombinedOTType, none);
  EXPECT_EQ(p.fTagGlyph.fTag, none);
  EXPECT_EQ(p.fTagLayer.fTag, none);
  EXPECT_EQ(p.fZIZavi.fCombined, none);
  EXPECT_EQ(p.fNote.fCombined, none);
  for (const TCombinedPairStringInteger* m : {&p.fLSB, &p.fRSB, &p.fAW, &p.fTSB, &p.fBSB, &p.fAH})
    EXPECT_EQ(m->fCombined, none);
}

// Each metric's target decides which text is reported. The width uses etValue, so its text is the
// number 500 and the glyph's "=n" is passed over. The right bearing takes the layer's "=l+5", the
// left one the glyph's "=o".
TEST_F(CombinedGlyphProperties, MetricTextsFollowTheirTargets) {
  TShiftDocument f(3);
  TGlyphContainer& glyph = *f.Font.Items(0);
  glyph.SetExpressionAW("=n");
  glyph.SetExpressionLSB("=o");
  glyph.SetGlyphNote("round");
  TOutlineMetrics& metrics = f.Layer(0, f.Regular).Metrics();
  metrics.InitAW(500);
  metrics.SetTargetAW(TExpressionTarget::etValue);
  metrics.SetExpressionRSB("=l+5");
  metrics.SetTargetRSB(TExpressionTarget::etLayer);
  metrics.SetTargetLSB(TExpressionTarget::etGlyph);
  f.Select({0});
  TCombinedGlyphProperties p = f.Doc.CalcCombinedGlyphProperties();
  EXPECT_EQ(p.fAW.fCombined, TCombinedProperty::cpSingle);
  EXPECT_EQ(p.fAW.fValStr.fValue, "500");
  EXPECT_EQ(p.fAW.fValInt.fValue, 500);
  EXPECT_EQ(p.fRSB.fValStr.fValue, "=l+5");
  EXPECT_EQ(p.fLSB.fValStr.fValue, "=o");
  // The text comes from the glyph, but the integer beside it is still the value measured on the
  // layer.
  EXPECT_EQ(p.fLSB.fValInt.fValue, metrics.IntValueLSBSlanted());
  EXPECT_EQ(p.fNote.fCombined, TCombinedProperty::cpSingle);
  EXPECT_EQ(p.fNote.fValue, "round");
  EXPECT_EQ(p.fInterpolated.fCombined, TCombinedProperty::cpSingle);
  // False here is a real value from one master layer. The cpSingle above tells it apart from the
  // cpNone of an empty selection.
  EXPECT_FALSE(p.fInterpolated.fValue);

  // Two glyphs: the notes and the widths differ.
  f.Select({0, 1});
  p = f.Doc.CalcCombinedGlyphProperties();
  EXPECT_EQ(p.fNote.fCombined, TCombinedProperty::cpMultiple);
  EXPECT_EQ(p.fAW.fCombined, TCombinedProperty::cpMultiple);
  // Two glyphs that agree give cpSame, not cpSingle, which stands for a single contributor.
  EXPECT_EQ(p.fZIZavi.fCombined, TCombinedProperty::cpSame);
  EXPECT_EQ(p.fZIZavi.fValue, 1);
}

TEST_F(CombinedGlyphProperties, EditAcrossLayersWalksEveryMasterLayer) {
  TShiftDocument f(2);
  // The two masters of one glyph get different widths, so the result shows which layers were read:
  // 500 alone without the setting, 500 and 520 together with it.
  f.Layer(0, f.Regular).Metrics().InitAW(500);
  f.Layer(0, f.Bold).Metrics().InitAW(520);
  f.Select({0});
  TCombinedGlyphProperties p = f.Doc.CalcCombinedGlyphProperties();
  EXPECT_EQ(p.fAW.fCombined, TCombinedProperty::cpSingle);
  EXPECT_EQ(p.fAW.fValInt.fValue, 500);
  TAppSettings settings;
  settings.EditAcrossLayers = true;
  // The document is handed the address of a local. settings is declared after f and so destroyed
  // before it, which is why the last line of the test sets the pointer back to null.
  f.Doc.SetAppSettings(&settings);
  p = f.Doc.CalcCombinedGlyphProperties();
  EXPECT_EQ(p.fAW.fCombined, TCombinedProperty::cpMultiple);
  EXPECT_EQ(p.fInterpolated.fCombined, TCombinedProperty::cpSame);
  // With both widths at 500 the state turns from cpMultiple to cpSame. It does not return to
  // cpSingle, because two layers still contribute.
  f.Layer(0, f.Bold).Metrics().InitAW(500);
  p = f.Doc.CalcCombinedGlyphProperties();
  EXPECT_EQ(p.fAW.fCombined, TCombinedProperty::cpSame);
  f.Doc.SetAppSettings(nullptr);
}

// A location between Inter's masters: a temporary interpolated layer is
// built for it and freed again (the sanitizer build catches a leak).
TEST_F(CombinedGlyphProperties, AnInterpolatedLocationUsesATemporaryLayer) {
  TFontContainer* font = ImportedGlyphs(kInterVar, {'o', 'n'});
  VC_REQUIRE(font, "fonts-inter-variable", "Inter");
  TTrueTypeFontManager& doc = *TTestDocument::Of(*font);
  // A font with one master would have nothing to interpolate between.
  ASSERT_GT(font->FontMasters().Count(), 1);
  const int32_t o = font->GlyphIndexByCodepoint('o');
  doc.SelectedGlyphList().Clear();
  doc.SelectedGlyphList().SetSelected(o, true);
  // Compared again after the calculation, to show that the temporary layer was not left in the
  // glyph.
  const int32_t layersBefore = font->Items(o)->Layers()->Count();
  TVarTuple between;
  // One coordinate is added per axis, so the tuple is as long as the axis list. The assertion
  // after SetInstance confirms that 0.37 did not land on a master.
  for (int32_t a = 0; a < font->VariationAxes().Count(); ++a) between.Add(0.37);
  doc.SelectedLayerInstance().SetInstance(between);
  ASSERT_FALSE(doc.SelectedLayerInstance().Layer()->IsMaster());
  const TCombinedGlyphProperties p = doc.CalcCombinedGlyphProperties();
  EXPECT_EQ(p.fInterpolated.fCombined, TCombinedProperty::cpSingle);
  EXPECT_TRUE(p.fInterpolated.fValue);
  EXPECT_EQ(p.fAW.fCombined, TCombinedProperty::cpSingle);
  // Between the masters' widths.
  int32_t lo = INT32_MAX, hi = INT32_MIN;
  TGlyphLayers& layers = *font->Items(o)->Layers();
  // The bounds start at the opposite extremes, so the first layer sets both. They are taken over
  // all the glyph's layers, so the check holds without knowing Inter's widths.
  for (int32_t i = 0; i < layers.Count(); ++i) {
    lo = std::min(lo, layers[i]->Metrics().IntValueAW());
    hi = std::max(hi, layers[i]->Metrics().IntValueAW());
  }
  EXPECT_GE(p.fAW.fValInt.fValue, lo);
  EXPECT_LE(p.fAW.fValInt.fValue, hi);
  EXPECT_EQ(font->Items(o)->Layers()->Count(), layersBefore);
  // Puts the document back on a master location, with nothing selected.
  doc.SelectedLayerInstance().SetLayer(font->FontMasters().DefaultMaster());
  doc.SelectedGlyphList().Clear();
}

}  // namespace
}  // namespace testing
}  // namespace vc
