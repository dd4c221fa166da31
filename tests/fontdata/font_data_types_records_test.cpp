/*
 * Checks the plain records that carry glyph metrics, drawing options, changed values, calculated
 * properties and preview colours, and the captions of their enumerations. The tests fill a record,
 * call its initialiser and look at which fields return to defaults and which survive. The default
 * outline mode is the one piece of state kept outside the records, so the test that changes it
 * also puts it back.
 */
#include <gtest/gtest.h>

#include "fontdata/font_data_types_records.h"

namespace vc {
namespace {

TEST(FontDataRecords, GlyphMetrics) {
  TGlyphMetrics m;
  m.Suffix = ".sc";
  m.SetCap(700);
  EXPECT_EQ(m.CapHeight(), 700);
  EXPECT_EQ(m.Base(), 0);  // no base without SetBase
  m.SetBase(-20);
  EXPECT_EQ(m.Base(), -20);
  m.SetDefaultX(500);
  // Each setter also adds its own flag, which tells a metric set to 0 from one never set.
  EXPECT_EQ(m.fMetricsOrigin, (TMetricsOrigins{TMetricsOrigin::moSuffixCap, TMetricsOrigin::moSuffixBase,
                                                TMetricsOrigin::moDefaultX}));
  m.Init();
  EXPECT_EQ(m.CapHeight(), 0);
  EXPECT_TRUE(m.fMetricsOrigin.Empty());
  EXPECT_EQ(m.Suffix, ".sc");
}

TEST(FontDataRecords, OutlineDrawOptions) {
  TOutlineDrawOptions o;
  o.SlantOffset = 12;
  o.SlantAngle = 8.5;
  o.ShowNodes = true;
  // Both slant fields survive the reset, while ShowNodes returns to false. Pen width follows the
  // resolution from 0.7 at 96 PPI, so 192 gives 1.4.
  o.InitEx(96);
  EXPECT_EQ(o.PenWidth, 1.0f);  // 0.7 is raised to 1
  EXPECT_EQ(o.SlantOffset, 12);
  EXPECT_EQ(o.SlantAngle, 8.5);
  EXPECT_FALSE(o.ShowNodes);
  EXPECT_EQ(o.OpenContourMode, TOpenContourMode::ocmClose);
  EXPECT_EQ(o.LineColor, 0xFF000000u);
  EXPECT_TRUE(o.FillOutline);
  EXPECT_EQ(o.NodeRadiusOff, 1.5f);
  EXPECT_EQ(o.GlyphOutlineMode, TGlyphOutlineMode::gomFMX_Winding);
  o.InitEx(192);
  EXPECT_FLOAT_EQ(o.PenWidth, 1.4f);
  EXPECT_EQ(o.CurrentPPI, 192);

  // The setting reaches a record at its next InitEx. It is shared, so it must go back to 0 before
  // the test ends or later records would start with the other mode.
  SetDefaultGlyphOutlineModeFromSetting(1);
  o.InitEx(96);
  EXPECT_EQ(o.GlyphOutlineMode, TGlyphOutlineMode::gomFMX_Alternate);
  SetDefaultGlyphOutlineModeFromSetting(0);
  EXPECT_EQ(DefaultGlyphOutlineMode(), TGlyphOutlineMode::gomFMX_Winding);
}

TEST(FontDataRecords, InitKeepsWhatTheyShould) {
  TChangedFontData c;
  c.FontProperty = TUniversalFontProperty::ufpFontName;
  c.ValueText = "x";
  c.ValueRanges[3] = 9;
  c.ValuePanose.Weight = 6;
  c.ValueFixed.Major = 2;
  c.Init();
  EXPECT_EQ(c.FontProperty, TUniversalFontProperty::ufpUndefined);
  EXPECT_EQ(c.ValueText, "");
  EXPECT_EQ(c.ValueRanges[3], 0);
  EXPECT_EQ(c.ValueFixed.Major, 0);
  // Panose is the value Init leaves alone, so a reused record still carries the old one.
  EXPECT_EQ(c.ValuePanose.Weight, 6);

  TCalculatedProperties p;
  p.FirstCharacter = 32;
  p.LastCharacter = 0xFFFF;
  p.MaxPoints = 9;
  p.BreakChar = 32;
  p.Init();
  // The character range outlives Init, though BreakChar does not.
  EXPECT_EQ(p.FirstCharacter, 32);
  EXPECT_EQ(p.LastCharacter, 0xFFFF);
  EXPECT_EQ(p.MaxPoints, 0);
  // Indices reset to -1 because 0 is a valid index.
  EXPECT_EQ(p.MaxPointsIndex, -1);
  EXPECT_EQ(p.MaxYExtentIndex, -1);
  EXPECT_EQ(p.MaxSizeOfInstructionsIndex, -1);
  EXPECT_EQ(p.BoundingBoxInfo.yMaxIndex, -1);
  EXPECT_EQ(p.BreakChar, 0);

  TPreviewColors colors;
  InitPreviewColors(colors);
  EXPECT_FALSE(colors.ColorMarks);
  EXPECT_EQ(colors.TextColor, 0xFF000000u);
  EXPECT_EQ(colors.HighlightColor, 0xFFFF0000u);
  EXPECT_EQ(colors.BaseColor, 0xFF000000u);
  EXPECT_EQ(colors.MarkColor, 0xFF000000u);
  EXPECT_TRUE(colors.KeepFillColor);
}

TEST(FontDataRecords, Captions) {
  EXPECT_EQ(UniversalFontPropertyToString(TUniversalFontProperty::ufpAxisDiscrete), "Property");
  EXPECT_EQ(UniversalFontPropertyToString(TUniversalFontProperty::ufpFontFirst), "Property");
  EXPECT_EQ(UniversalFontPropertyToString(TUniversalFontProperty::ufpInstanceFontFamily),
            "Instance Style Map Family Name");
  EXPECT_EQ(UniversalFontPropertyToString(TUniversalFontProperty::ufpMasterxHeight), "Master x-Height");
  EXPECT_EQ(OrderActionToString(TOrderAction::oaDown), "Move Down");
  // Casts past the last member test the fallback, which differs by function: an empty text here,
  // "Metrics" or "Unknown" below.
  EXPECT_EQ(OrderActionToString(static_cast<TOrderAction>(6)), "");
  EXPECT_EQ(AlignActionToString(TAlignAction::aaAlignMiddle), "Align Middle");
  EXPECT_EQ(DistributeActionToString(static_cast<TDistributeAction>(2)), "");
  EXPECT_EQ(CalcPropertyToString(static_cast<TCalcProperty>(3)), "Metrics");
  EXPECT_EQ(GlyphTypeToString(TGlyphType::gtHybrid), "Hybrid");
  EXPECT_EQ(GlyphTypeToString(static_cast<TGlyphType>(4)), "Unknown");
  EXPECT_EQ(GlyphOpenTypeTypeCaptions[Ord(TGlyphOpenTypeType::gziZavionent)], "Component");
  EXPECT_EQ(CommonFeatureTags.back(), "locl");
  EXPECT_EQ(PanoseValueCaptions[0].front(), "Latin Text");
  EXPECT_EQ(PanoseValueCaptions[2].size(), 10u);
  EXPECT_EQ(PanoseValueCaptions[27].back(), "Very Narrow");
}

}  // namespace
}  // namespace vc
