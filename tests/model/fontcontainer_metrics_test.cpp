// The font's metric calculations over small fonts built in code: average
// width, boxes, cap and x-height averages, additional metrics, guide heights
// of suffixed glyphs, Unicode-range bits and the symbol conversion.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/contour.h"
#include "model/fontcontainer.h"
#include "box_glyph_font.h"
#include "model_test_support.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_metrics.h"
#include "runtime/utils_garbagecollector.h"
#include "variation/font_master.h"
#include "variation/var_instances.h"

namespace vc {
namespace {

using FontMetrics = testing::BoxGlyphFont;

TEST_F(FontMetrics, WithoutOutlines) {
  Glyph(".notdef", -1, 500);
  Glyph("A", 'A', 0);
  Glyph("x", 'x', 1001);
  TCalculatedProperties p = fFont.CalcCalculatedProperties(&Master());
  EXPECT_EQ(p.BoundingBoxInfo.BoundingBox, TDoubleRect());
  EXPECT_EQ(p.BoundingBoxInfo.xMinIndex, -1);
  EXPECT_EQ(p.BoundingBoxInfo.yMaxIndex, -1);
  // Only the two glyphs with a width enter the mean: 1501 div 2 drops the half and gives 750.
  // Counting the zero-width A would give 500.
  EXPECT_EQ(p.AvgCharWidth, 750);  // (500 + 1001) div 2: the zero width does not count
  // No glyph has an outline to measure, so both averages fall back to the same 700, the x-height
  // included.
  EXPECT_EQ(fFont.CalcCapHeightAverage(&Master()), 700);
  EXPECT_EQ(fFont.CalcxHeightAverage(&Master()), 700);
  EXPECT_EQ(fFont.CalculateMetricsBoundingBox(&Master()), TDoubleRect());
  EXPECT_EQ(fFont.CalculateMetricsBoundingBoxAll(&Master()), TDoubleRect());
}

TEST_F(FontMetrics, MonospacedAverageTakesTheWidthOfA) {
  // The numbers after the code point are the advance width, then the box's left, bottom, right and
  // top. A glyph given only a width has no outline.
  Glyph("a", 'a', 600, 50, 0, 550, 500);
  Glyph("W", 'W', 1400, 0, 0, 1400, 700);
  fFont.VarInstances().Items(0).Panose.Proportion = 9;
  EXPECT_EQ(fFont.CalcCalculatedProperties(&Master()).AvgCharWidth, 600);
  // Any average over both glyphs gives (600 + 1400) / 2 = 1000, so the 600 above can only be the
  // width of a. The W is made wide to keep the two results apart.
  fFont.VarInstances().Items(0).Panose.Proportion = 3;
  EXPECT_EQ(fFont.CalcCalculatedProperties(&Master()).AvgCharWidth, 1000);
}

TEST_F(FontMetrics, BoxesAndAverages) {
  Glyph(".notdef", -1, 500, -300, -400, 900, 1200);  // never in a metric box
  Glyph("H", 'H', 600, 50, 0, 550, 700);
  Glyph("O", 'O', 600, 40, -10, 560, 711);
  Glyph("x", 'x', 500, 20, 0, 480, 500);
  Glyph("k", 'k', 500, 20, 0, 480, 740);  // an ascender: not in the x-height
  Glyph("ctrl", 21, 500, -50, 0, 10, 10);  // code point 21 is in 20..127
  Glyph("eacute", 0xE9, 500, 20, 0, 480, 760);
  Glyph("alpha", 0x3B1, 500, 20, -600, 480, 500);  // outside both sets
  // The left edge -50 comes from ctrl, the bottom -10 and right 560 from O, and the top 760 from
  // eacute. The -600 of alpha must not show here.
  EXPECT_EQ(fFont.CalculateMetricsBoundingBox(&Master()), DoubleRect(-50, -10, 560, 760));
  // Here alpha counts and lowers the bottom to -600, while the larger box of .notdef still stays
  // out.
  EXPECT_EQ(fFont.CalculateMetricsBoundingBoxAll(&Master()), DoubleRect(-50, -600, 560, 760));
  EXPECT_EQ(fFont.CalcCapHeightAverage(&Master()), 706);  // (700 + 711) / 2 = 705.5, to even
  EXPECT_EQ(fFont.CalcxHeightAverage(&Master()), 500);    // x alone: k has an ascender
}

TEST_F(FontMetrics, AdditionalMetricsDefaults) {
  // A digit without a superior or inferior partner gives nothing to compare, so the expected
  // values are defaults and not measurements.
  Glyph("zero", '0', 500, 50, 0, 450, 700);
  Master().Metrics().f_xhgt = 501;
  fFont.AutoCalcAdditionalMetrics();
  const TVariationMetrics& m = Master().Metrics();
  // The pairs copy the metrics as they are now, so the list has to be built after the calculation.
  const std::vector<std::pair<const char*, std::pair<int32_t, int32_t>>> values = {
      {"sbxs", {m.f_sbxs, 700}}, {"sbys", {m.f_sbys, 650}}, {"spxs", {m.f_spxs, 700}}, {"spys", {m.f_spys, 650}},
      {"sbyo", {m.f_sbyo, 150}}, {"spyo", {m.f_spyo, 450}}, {"sbxo", {m.f_sbxo, 0}},   {"spxo", {m.f_spxo, 0}},
      {"strs", {m.f_strs, 50}},  {"stro", {m.f_stro, 250}}, {"unds", {m.f_unds, 25}},  {"undo", {m.f_undo, -50}}};
  for (const auto& [name, v] : values) EXPECT_EQ(v.first, v.second) << name;
}

TEST_F(FontMetrics, AdditionalMetricsMeasured) {
  Glyph(".notdef", -1, 500);
  Glyph("two", '2', 500, 50, 0, 450, 700);
  Glyph("twosuperior", 0xB2, 300, 20, 350, 320, 770);   // 350 above: more than 0.15 em
  // Both small digits have a box 300 wide and 420 high, against 400 by 700 for the full-size two.
  // The ratios are 0.75 and 0.6.
  Glyph("twoinferior", 0x2082, 300, 20, -120, 320, 300);  // 120 below: more than 0.05 em
  Glyph("underscore", '_', 500, 0, -180, 500, -120);
  Glyph("emdash", 0x2014, 1000, 0, 240, 1000, 300);
  Master().MetricsEx().SetItalicAngle(-12);
  fFont.AutoCalcAdditionalMetrics();
  const TVariationMetrics& m = Master().Metrics();
  EXPECT_EQ(m.f_sbyo, 120);
  EXPECT_EQ(m.f_spyo, 350);
  EXPECT_EQ(m.f_sbxs, 750);  // 300 / 400 of the digit's width
  EXPECT_EQ(m.f_sbys, 600);  // 420 / 700 of its height
  // Leaning right, the subscript moves left and the superscript right.
  const double angle = -12 * 0.017453292519943295;
  EXPECT_EQ(m.f_sbxo, static_cast<int32_t>(RoundToInt(120 * angle * 0.75)));
  // 350 * 0.2094 * 0.75 = 54.98 rounds to 55. The angle in radians is used directly; its tangent
  // would give 55.8 and so 56.
  EXPECT_EQ(m.f_spxo, static_cast<int32_t>(RoundToInt(-(350 * angle * 0.75))));
  // The signs are checked apart from the formula, so the direction of the shift is pinned on its
  // own.
  EXPECT_LT(m.f_sbxo, 0);
  EXPECT_GT(m.f_spxo, 0);
  EXPECT_EQ(m.f_unds, 60);
  // The underscore spans -180 to -120: its height gives the thickness 60, and its top edge, not
  // its middle, gives the position.
  EXPECT_EQ(m.f_undo, -120);
  EXPECT_EQ(m.f_strs, 60);
  // Likewise the top edge of the em dash, whose box runs from 240 to 300.
  EXPECT_EQ(m.f_stro, 300);
}

TEST_F(FontMetrics, AdditionalMetricsOfASymbolFont) {
  fFont.SetIsSymbol(true);
  // The test adds no glyph, so these are fixed values. They differ from the 150, 450 and 700 of an
  // ordinary font, which shows that the symbol flag selects its own set.
  fFont.AutoCalcAdditionalMetrics();
  const TVariationMetrics& m = Master().Metrics();
  EXPECT_EQ(m.f_sbyo, 386);
  EXPECT_EQ(m.f_spyo, 386);
  EXPECT_EQ(m.f_sbxs, 601);
}

TEST_F(FontMetrics, CaretOffsets) {
  // Both side bearings are 100, so the upright glyph is centred and its offset is 0.
  TGlyphContainer* I = Glyph("I", 'I', 400, 100, 0, 300, 700);
  fFont.CalcCaretOffsets();  // upright: nothing
  EXPECT_EQ(Master().Metrics().f_hcof, 0);
  Master().MetricsEx().SetItalicAngle(-12);
  I->MainOutline()->Changed();
  // The offset is still 0, which counts as not set, so this call may write it. The result is
  // (-48.8 - 100) / 2 = -74.4, rounded to -74.
  fFont.CalcCaretOffsets();
  // Slanted back, the box runs from 100 - 700 tan 12 to 300: the side
  // bearings are 100 - 148.8 and 100.
  EXPECT_EQ(Master().Metrics().f_hcof, static_cast<int32_t>(RoundToInt((100 - 700 * std::tan(12 * 0.017453292519943295) - 100) / 2)));
  Master().Metrics().f_hcof = 5;  // a set offset stays
  fFont.CalcCaretOffsets();
  EXPECT_EQ(Master().Metrics().f_hcof, 5);
}

TEST_F(FontMetrics, GuideHeightsOfSuffixedGlyphs) {
  Glyph("H.sc", -1, 500, 0, 0, 500, 520);
  Glyph("x.alt", -1, 500, 0, -5, 500, 480);
  Glyph("h.c2sc", -1, 500, 0, 0, 500, 540);
  // The glyphs asked about have no outlines; their names alone lead to the H, h or x with the same
  // suffix.
  TGlyphContainer* asc = Glyph("a.sc", -1, 500);
  TGlyphContainer* aalt = Glyph("a.alt", -1, 500);
  TGlyphContainer* ac2sc = Glyph("a.c2sc", -1, 500);
  TGlyphContainer* plain = Glyph("a", 'a', 500);
  // The master's heights differ from all the suffixed boxes, so each result shows which source it
  // came from.
  Master().Metrics().f_xhgt = 500;
  Master().Metrics().f_cpht = 700;

  TGlyphMetrics m = fFont.GetMetricsByGlyphName(*asc->Layers()->DefaultMaster());
  EXPECT_EQ(m.Suffix, "sc");
  EXPECT_EQ(m.CapHeight(), 520);
  EXPECT_EQ(m.Base(), 0);
  EXPECT_EQ(m.xHeight(), 0);  // small capitals stop after the cap height
  m = fFont.GetMetricsByGlyphName(*aalt->Layers()->DefaultMaster());
  EXPECT_EQ(m.xHeight(), 480);
  EXPECT_EQ(m.Base(), -5);
  m = fFont.GetMetricsByGlyphName(*ac2sc->Layers()->DefaultMaster());
  EXPECT_EQ(m.CapHeight(), 540);  // no H.c2sc: h.c2sc for a cap suffix
  m = fFont.GetMetricsByGlyphNameEx(*plain->Layers()->DefaultMaster());
  EXPECT_EQ(m.xHeight(), 500);  // no suffix: the master's heights
  EXPECT_EQ(m.CapHeight(), 700);
  EXPECT_TRUE(m.fMetricsOrigin.Contains(TMetricsOrigin::moDefaultX));
  // x.alt supplies the x-height here, so the origin no longer marks it as a default.
  m = fFont.GetMetricsByGlyphNameEx(*aalt->Layers()->DefaultMaster());
  EXPECT_FALSE(m.fMetricsOrigin.Contains(TMetricsOrigin::moDefaultX));
}

TEST_F(FontMetrics, UnicodeRangeBits) {
  struct TCase {
    const char* Name;
    // First and last code point, both inclusive.
    std::vector<std::pair<int32_t, int32_t>> Ranges;
    TUnicodeRanges Expected;
  };
  // Bit n sits in word n / 32 + 1 at position n % 32, so bit 57 is bit 25 of Range2. U+100000 sets
  // bit 57 as well as 90 because it lies above U+FFFF. The last two cases show that coverage
  // matters: one letter of 96 is enough, one ideograph of 20,992 is not.
  const std::vector<TCase> cases = {
      {"Latin letters", {{0x41, 0x5A}, {0x61, 0x7A}}, {1u, 0, 0, 0}},
      {"one emoji", {{0x1F600, 0x1F600}}, {0, 1u << (57 - 32), 0, 0}},
      {"private use", {{0xE000, 0xE000}, {0x100000, 0x100000}}, {0, (1u << (57 - 32)) | (1u << (60 - 32)), 1u << (90 - 64), 0}},
      {"math without Greek", {{0x2200, 0x22FF}}, {0, 0, 0, 0}},
      {"math with Greek", {{0x2200, 0x22FF}, {0x391, 0x3A9}}, {1u << 7, 1u << (38 - 32), 0, 0}},
      {"Cyrillic supplement only", {{0x500, 0x52F}}, {1u << 9, 0, 0, 0}},
      {"one Latin-1 letter in 96", {{0xE9, 0xE9}}, {1u << 1, 0, 0, 0}},
      {"one CJK ideograph in 20,992", {{0x4E00, 0x4E00}}, {0, 0, 0, 0}},
  };
  for (const TCase& c : cases) {
    TFontContainer font;
    font.BeginUpdate();
    // The first glyph takes index 0 and gets no characters; every code point of the case maps to
    // the second.
    font.AddGlyph();
    TGlyphContainer* g = font.AddGlyph();
    for (auto [first, last] : c.Ranges)
      for (int32_t cp = first; cp <= last; ++cp) font.AddCharacter(cp, g->GlyphIndex());
    const TUnicodeRanges r = font.CalculatedUnicodeRanges();
    EXPECT_EQ(r.Range1, c.Expected.Range1) << c.Name;
    EXPECT_EQ(r.Range2, c.Expected.Range2) << c.Name;
    EXPECT_EQ(r.Range3, c.Expected.Range3) << c.Name;
    EXPECT_EQ(r.Range4, c.Expected.Range4) << c.Name;
    font.AutoCalcCharRanges();
    EXPECT_EQ(font.GlobalMetrics().fUnicodeRange2, c.Expected.Range2) << c.Name;
    // The flag comes last because it clears the bits checked above.
    font.SetIsSymbol(true);
    EXPECT_EQ(font.CalculatedUnicodeRanges().Range1, 0u) << c.Name;
    font.EndUpdate(false);
  }
}

// Converting to the symbol encoding and back remaps the characters, sets
// the instances' PANOSE and family class, and recalculates the ranges: a
// symbol font has only code-page bit 31 and no Unicode bits.
TEST_F(FontMetrics, SymbolConversionRecalculatesTheRanges) {
  for (int32_t cp = 'A'; cp <= 'Z'; ++cp) Glyph(std::string(1, char(cp)), cp, 600, 0, 0, 500, 700);
  // A bit set beforehand shows that the conversion replaces the old code-page value instead of
  // adding bit 31 to it.
  fFont.GlobalMetrics().fCodePageRange1 = 1u << 17;
  fFont.ConvertToSymbolEx();
  TVarInstance& instance = fFont.VarInstances().Items(0);
  EXPECT_TRUE(fFont.IsSymbol());
  TGlyphContainer* found = nullptr;
  // A moves from 0x41 to 0xF000 + 0x41.
  EXPECT_TRUE(fFont.GlyphByCodepoint(0xF041, found));
  EXPECT_EQ(instance.Panose.FamilyType, 5);
  EXPECT_EQ(instance.Panose.Weight, 1);
  EXPECT_EQ(instance.Panose.Contrast, 1);
  EXPECT_EQ(instance.FamilyClass, 0x0C00);
  EXPECT_EQ(fFont.GlobalMetrics().fCodePageRange1, 0x80000000u);
  EXPECT_EQ(fFont.GlobalMetrics().fCodePageRange2, 0u);
  EXPECT_EQ(fFont.GlobalMetrics().fUnicodeRange1, 0u);
  fFont.ConvertToUnicodeEx();
  EXPECT_FALSE(fFont.IsSymbol());
  EXPECT_TRUE(fFont.GlyphByCodepoint('A', found));
  // The way back sets family type 2 and zeroes the other digits, so the 1s written for weight and
  // contrast do not linger.
  EXPECT_EQ(instance.Panose, (TPanose{2, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(instance.FamilyClass, 0);
  EXPECT_EQ(fFont.GlobalMetrics().fUnicodeRange1, 1u);
  // Only bit 0 is compared; other code pages may be set too.
  EXPECT_EQ(fFont.GlobalMetrics().fCodePageRange1 & 1u, 1u);
}

}  // namespace
}  // namespace vc
