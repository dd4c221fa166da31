// Layer metrics: measured side bearings against the outline's boxes, the
// setters and their change reports, the project and universal stream forms
// with damaged input, and the hmtx values of every glyph of DejaVu Sans and
// Noto Sans against fontTools.

#include "outline/outline_metrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "outline_test_support.h"
#include "support/oracle.h"

namespace vc {
namespace {

using testing::MakeContour;
using testing::TBytes;
using M = TOutlineMetrics;
using ET = TExpressionTarget;

constexpr TBezierCurve kQ = TBezierCurve::bcQuadraticTTF;

// A layer with an outline and its metrics; records changes and the moves
// asked of the components that place the glyph.
class TMetricsLayer : public testing::TTestLayer, public IMetricsLayer {
public:
  // Each report of the metrics raises the counter, so a test can tell a setter that changed
  // something from one that found the value unchanged.
  TMetricsLayer() : TTestLayer(nullptr), Outline(this), Metrics(this) {
    Metrics.OnChange = [this](TOutlineMetrics&) { ++Changes; };
  }
  // The metrics reach the outline through this method, both to measure its boxes and to move it
  // when a bearing is set.
  TOutlineBase& MetricsOutline() override { return Outline; }
  // Only the requested distance is recorded and nothing is moved, so tests can check the sign and
  // the number of requests.
  void MoveReferringComponents(double aDiffX) override { Moves.push_back(aDiffX); }

  void AddBox(double x0, double y0, double x1, double y1) {
    Outline.Elements().AddPath(MakeContour(kQ, {{x0, y0, true}, {x0, y1, true}, {x1, y1, true}, {x1, y0, true}}));
  }

  // Stands before the metrics, so it is constructed first and destroyed last, and the metrics
  // never outlive the outline they measure.
  TOutlineBase Outline;
  TOutlineMetrics Metrics;
  int Changes = 0;
  std::vector<double> Moves;
};

TEST(OutlineMetrics, NewObjectAndFormulaSetters) {
  TMetricsLayer l;
  EXPECT_EQ(l.Metrics.HorizontalOffset(), 0);
  EXPECT_EQ(l.Metrics.AdvanceWidth(), 0);
  EXPECT_EQ(l.Metrics.VerticalOffset(), 0);
  EXPECT_EQ(l.Metrics.AdvanceHeight(), 0);
  for (int m = M::mLSB; m <= M::mAH; ++m) {
    EXPECT_EQ(l.Metrics.Target(M::TMetric(m)), ET::etValue);
    EXPECT_TRUE(l.Metrics.ExpressionValid(M::TMetric(m)));
  }

  l.Metrics.SetExpressionAW(" \t base() \n");
  EXPECT_EQ(l.Metrics.ExpressionAW(), "base()");
  EXPECT_EQ(l.Changes, 1);
  l.Metrics.SetExpressionAW("base()  ");  // same after trimming: no change
  EXPECT_EQ(l.Changes, 1);

  l.Metrics.SetTargetLSB(ET::etValue);  // unchanged: no report
  EXPECT_EQ(l.Changes, 1);
  l.Metrics.SetTargetLSB(ET::etGlyph);
  EXPECT_EQ(l.Metrics.TargetLSB(), ET::etGlyph);
  // Reset is a request and not a state: what gets stored is etValue. It still counts as a change
  // here because the target was etGlyph, which brings the total to 3 with the formula and the
  // first target.
  l.Metrics.SetTargetLSB(ET::etReset);
  EXPECT_EQ(l.Metrics.TargetLSB(), ET::etValue);
  EXPECT_EQ(l.Changes, 3);

  l.Metrics.ClearExpressions();
  EXPECT_EQ(l.Metrics.ExpressionAW(), "");
}

TEST(OutlineMetrics, AdvanceSettersClampAndCompareWithinTolerance) {
  // Changes is the count for one setter. Both the width and the height are set in each case, hence
  // the factor 2 in the check below.
  struct Case {
    double Stored, Given, Expected;
    int Changes;
  } cases[] = {
      {100, -5, 0, 1},
      {100, 100.00005, 100, 0},
      {100, 100.001, 100.001, 1},
      {0, -0.00001, 0, 0},
  };
  for (const auto& c : cases) {
    TMetricsLayer l;
    l.Metrics.InitAW(c.Stored);
    l.Metrics.InitAH(c.Stored);
    // Storing the starting value may itself have reported a change, so counting begins here.
    l.Changes = 0;
    // Clamping comes with the comparison: -5 becomes 0 and differs from 100, while -0.00001 ends
    // as the stored 0 and reports nothing. A difference of 0.00005 is within the tolerance and
    // keeps the old value, whereas 0.001 is outside it.
    l.Metrics.InitAW(c.Given);
    l.Metrics.InitAH(c.Given);
    EXPECT_DOUBLE_EQ(l.Metrics.AdvanceWidth(), c.Expected) << c.Given;
    EXPECT_DOUBLE_EQ(l.Metrics.AdvanceHeight(), c.Expected) << c.Given;
    EXPECT_EQ(l.Changes, 2 * c.Changes) << c.Given;
  }
}

TEST(OutlineMetrics, MeasuredValuesAndLSBSetterUpright) {
  TMetricsLayer l;
  l.AddBox(20, -10, 220, 700);
  l.Metrics.InitAW(500);
  l.Metrics.SetVerticalOffset(800);
  l.Metrics.InitAH(1000);
  // The box spans 20 to 220 in x and -10 to 700 in y. The right bearing is 500 - 220 = 280, the
  // top one 800 - 700 = 100. The bottom line lies at 800 - 1000 = -200, which leaves -10 + 200 =
  // 190 below the ink.
  EXPECT_EQ(l.Metrics.ValueLSB(), 20);
  EXPECT_EQ(l.Metrics.ValueRSB(), 280);
  EXPECT_EQ(l.Metrics.ValueTSB(), 100);
  EXPECT_EQ(l.Metrics.ValueBSB(), 190);
  EXPECT_EQ(l.Metrics.PosRSB(), 500);
  EXPECT_EQ(l.Metrics.PosBSB(), -200);

  l.Changes = 0;
  // Moves the outline by 50 - 20 = 30 and widens the advance by the same 30, from 500 to 530, so
  // the right bearing stays at 280.
  l.Metrics.SetLSBValueVL14(50);
  EXPECT_EQ(l.Outline.BoundingBoxInk().Left, 50);
  EXPECT_EQ(l.Metrics.AdvanceWidth(), 530);
  EXPECT_EQ(l.Metrics.ValueRSB(), 280);
  EXPECT_EQ(l.Metrics.HorizontalOffset(), 0);
  EXPECT_GT(l.Changes, 0);

  // The right bearing is set through the advance alone; the outline stays where it is.
  l.Metrics.SetRSBValueVL14(40);
  EXPECT_EQ(l.Outline.BoundingBoxInk().Left, 50);
  EXPECT_EQ(l.Metrics.AdvanceWidth(), 50 + 200 + 40);

  l.Metrics.InitSB(10, 30);
  EXPECT_EQ(l.Metrics.ValueLSB(), 10);
  EXPECT_EQ(l.Metrics.ValueRSB(), 30);
}

TEST(OutlineMetrics, SlantedSideBearingsFollowTheReverseSlantedBox) {
  TMetricsLayer l;
  // With an italic angle, the slanted bearings are taken from the outline after the slant has been
  // reversed, so they differ from those of the plain ink box.
  l.Italic = -12;
  l.AddBox(100, 0, 300, 700);
  l.Metrics.InitAW(500);
  const double lsbSlanted = l.Metrics.ValueLSBSlanted();
  const double rsbSlanted = l.Metrics.ValueRSBSlanted();
  ASSERT_GT(std::fabs(lsbSlanted - l.Metrics.ValueLSB()), 1);  // the slant matters here

  l.Metrics.SetLSBValueVL14(50);
  EXPECT_NEAR(l.Metrics.ValueLSBSlanted(), 50, 1e-9);
  EXPECT_NEAR(l.Metrics.ValueRSBSlanted(), rsbSlanted, 1e-9);
  // The outline moves by the distance between the new and the old slanted bearing, here 50 -
  // lsbSlanted, and the advance grows by the same amount. That is what keeps the slanted right
  // bearing.
  EXPECT_NEAR(l.Metrics.AdvanceWidth(), 500 + 50 - lsbSlanted, 1e-9);
  EXPECT_NEAR(l.Outline.BoundingBoxInk().Left, 100 + 50 - lsbSlanted, 1e-9);

  const double inkLeft = l.Outline.BoundingBoxInk().Left;
  l.Metrics.SetRSBValueVL14(40);
  EXPECT_EQ(l.Outline.BoundingBoxInk().Left, inkLeft);
  EXPECT_NEAR(l.Metrics.ValueRSBSlanted(), 40, 1e-9);
}

TEST(OutlineMetrics, VerticalSetters) {
  TMetricsLayer l;
  l.AddBox(0, -10, 100, 700);
  l.Metrics.SetVerticalOffset(800);
  l.Metrics.InitAH(1000);
  // The top bearing rises from 100 to 150 by lifting the vertical offset and adding 50 to the
  // height. The bottom line stays at 850 - 1050 = -200, so the bottom bearing is still 190.
  l.Metrics.SetTSBValueVL14(150);
  EXPECT_EQ(l.Metrics.VerticalOffset(), 850);
  EXPECT_EQ(l.Metrics.AdvanceHeight(), 1050);
  EXPECT_EQ(l.Metrics.ValueBSB(), 190);
  // Only the bottom line moves: the height shrinks by 90 and the top bearing keeps its 150.
  l.Metrics.SetBSBValueVL14(100);
  EXPECT_EQ(l.Metrics.ValueBSB(), 100);
  EXPECT_EQ(l.Metrics.ValueTSB(), 150);
  // Takes the top bearing and the height, not the offset. With the ink top at 700, a bearing of 50
  // puts the top line at 750.
  l.Metrics.InitVerticalMetrics(50, 900);
  EXPECT_EQ(l.Metrics.ValueTSB(), 50);
  EXPECT_EQ(l.Metrics.AdvanceHeight(), 900);
  // The vertical origin is the top line: the bearings are measured from it.
  l.Metrics.InitVerticalMetricsOrigin(800, 1000);
  EXPECT_EQ(l.Metrics.VerticalOffset(), 800);
  EXPECT_EQ(l.Metrics.AdvanceHeight(), 1000);
  // Takes the offset directly: 880 - 700 = 180 above the ink, and a bottom line at 880 - 1000 =
  // -120, which is 110 below the ink bottom of -10.
  l.Metrics.InitVerticalMetricsOffset(880, 1000);
  EXPECT_EQ(l.Metrics.ValueTSB(), 180);
  EXPECT_EQ(l.Metrics.ValueBSB(), 110);
  EXPECT_EQ(l.Metrics.PosBSB(), -120);
}

TEST(OutlineMetrics, LegacyLSBAndPropagation) {
  struct Case {
    double LegacyLSB;
    double InkLeftAfter;
    std::vector<double> Moves;
  } cases[] = {
      {20.5, 20, {}},       // a difference of exactly 0.5 changes nothing
      {19.4, 19.4, {0.6}},  // 0.6 moves the outline and the other way the components
      {-30, -30, {50}},
  };
  for (const auto& c : cases) {
    TMetricsLayer l;
    l.AddBox(20, 0, 120, 100);
    // Records the bearing stored by the older format together with the advance. The outline is
    // brought into line with it by the separate FixLSB call, so the outline must already be loaded
    // by then.
    l.Metrics.InitMetricsVL13(c.LegacyLSB, 300);
    EXPECT_EQ(l.Metrics.AdvanceWidth(), 300);
    l.Metrics.FixLSB();
    EXPECT_NEAR(l.Outline.BoundingBoxInk().Left, c.InkLeftAfter, 1e-9) << c.LegacyLSB;
    ASSERT_EQ(l.Moves.size(), c.Moves.size()) << c.LegacyLSB;
    for (size_t i = 0; i < c.Moves.size(); ++i) EXPECT_NEAR(l.Moves[i], c.Moves[i], 1e-9);
  }

  for (bool propagate : {false, true}) {
    TMetricsLayer l;
    l.AddBox(20, 0, 120, 100);
    // The outline moves from 20 to 35 whether or not the change is propagated. With propagation,
    // the components that place this glyph are asked to move by -15, which cancels the shift where
    // they are used.
    l.Metrics.InitMetrics(35, 400, propagate);
    EXPECT_EQ(l.Outline.BoundingBoxInk().Left, 35);
    EXPECT_EQ(l.Metrics.AdvanceWidth(), 400);
    EXPECT_EQ(l.Moves, propagate ? std::vector<double>{-15} : std::vector<double>{});
  }

  TMetricsLayer l;
  l.AddBox(20, 0, 120, 100);
  l.Metrics.InitAW(300);
  // The values are added to the current ones: 20 + 5 = 25 for the ink, 300 - 400 = -100 for the
  // advance, and 7 and -3 on the zero vertical values.
  l.Metrics.VFInc(5, -400, 7, -3);
  EXPECT_EQ(l.Outline.BoundingBoxInk().Left, 25);
  EXPECT_EQ(l.Metrics.AdvanceWidth(), -100);  // variation deltas are not clamped
  EXPECT_EQ(l.Metrics.VerticalOffset(), 7);
  EXPECT_EQ(l.Metrics.AdvanceHeight(), -3);
}

TEST(OutlineMetrics, HmtxDifferenceAndAssign) {
  TMetricsLayer l;
  l.Outline.Elements().AddPath(MakeContour(kQ, {{40, 0, true}, {10, 50, false}, {60, 100, true}, {90, 0, true}}));
  // The outline is not moved here. The gap between the given bearing of 12 and the leftmost point,
  // the off-curve one at x = 10, is kept as a pending difference of 2 for the caller to apply.
  l.Metrics.InitHmtxMetrics(12, 600);
  EXPECT_EQ(l.Metrics.HorDiff(), 2);  // against the box of all points
  EXPECT_EQ(l.Metrics.IntValueHmxtLSB(), 10);
  EXPECT_GT(l.Metrics.ValueLSB(), 10);  // the ink box ignores the off-curve point's reach
  EXPECT_EQ(l.Metrics.IntValueAW(), 600);

  l.Metrics.SetExpressionRSB("=a");
  l.Metrics.SetTargetAW(ET::etGlyph);
  l.Metrics.SetExpressionValid(M::mAW, false);
  TMetricsLayer copy;
  copy.Metrics.Assign(l.Metrics);
  EXPECT_EQ(copy.Metrics.AdvanceWidth(), 600);
  EXPECT_EQ(copy.Metrics.ExpressionRSB(), "=a");
  EXPECT_EQ(copy.Metrics.TargetAW(), ET::etGlyph);
  // Validity is not copied: the source was marked invalid, yet the copy reports a valid formula.
  // Assign also reports no change to the owner of the copy.
  EXPECT_TRUE(copy.Metrics.ExpressionValidAW());
  EXPECT_EQ(copy.Metrics.HorDiff(), 0);
  EXPECT_EQ(copy.Changes, 0);
}

// Builds the formula part of a record: six UTF-16 strings followed by six target bytes, both in
// metric order. Everything but the advance width has an empty string and target 2, which reads
// back as etValue; 0 reads as etGlyph and 1 as etLayer.
TBytes FormulaBlock(const std::u16string& aAW, uint8_t aTargetAW) {
  TBytes b;
  for (int m = 0; m < 6; ++m) b.Utf16(m == M::mAW ? aAW : u"");
  for (int m = 0; m < 6; ++m) b.U8(m == M::mAW ? aTargetAW : 2);
  return b;
}

TEST(OutlineMetrics, ProjectForm) {
  // Version 5: four singles, no formula block; the stored offset moves the outline.
  {
    TMetricsLayer l;
    l.AddBox(20, 0, 120, 100);
    // The extra byte at the end must stay unread: the four singles take 16 bytes, and a reader
    // expecting formulas in version 5 would go past that position.
    auto bytes = TBytes().F32(12).F32(500).F32(800).F32(1000).U8(0xEE).Data();
    auto s = testing::StreamOf(bytes);
    l.Metrics.LoadFromStreamVL14(s, 5);
    EXPECT_EQ(s.GetPosition(), 16);
    // The stored offset of 12 is spent on the outline, 20 + 12 = 32, and the offset itself ends at
    // 0, so it is not applied twice.
    EXPECT_EQ(l.Outline.BoundingBoxInk().Left, 32);
    EXPECT_EQ(l.Metrics.HorizontalOffset(), 0);
    EXPECT_EQ(l.Metrics.AdvanceWidth(), 500);
    EXPECT_EQ(l.Metrics.VerticalOffset(), 800);
    EXPECT_EQ(l.Metrics.AdvanceHeight(), 1000);
  }
  // Version 6 reads the formulas and targets as stored, and writes back the same bytes.
  const auto golden = TBytes().F32(0).F32(512.5f).F32(800).F32(1000).Append(FormulaBlock(u"n+10", 0).Data()).Data();
  TMetricsLayer l;
  auto s = testing::StreamOf(golden);
  l.Metrics.LoadFromStreamVL14(s, 6);
  EXPECT_EQ(l.Metrics.ExpressionAW(), "n+10");
  EXPECT_EQ(l.Metrics.TargetAW(), ET::etGlyph);
  EXPECT_EQ(l.Metrics.TargetLSB(), ET::etValue);
  TMemoryStream out;
  l.Metrics.SaveToStreamVL14(out);
  EXPECT_EQ(out.Bytes(), golden);
}

TEST(OutlineMetrics, UniversalFormScalesAndSelects) {
  const auto golden = [] {
    TBytes b;
    // The order is left bearing, right bearing, advance width, top bearing, bottom bearing,
    // advance height, all as doubles.
    for (double v : {41.0, 13.0, 1001.0, 20.0, 30.0, 1000.0}) b.F64(v);
    return b.Append(FormulaBlock(u"o", 1).Data()).Data();
  }();
  using MP = TMetricsPropertyFlag;
  using GP = TGlyphPropertyFlag;
  struct Case {
    TGlyphPropertyFlags Glyph;
    TMetricsPropertyFlags Metrics;
    double InkLeft, AW;
    ET TargetAW;
    std::string ExpressionAW;
  } cases[] = {
      {{GP::gpMetrics}, {MP::mpLSB, MP::mpAW}, 20, 500, ET::etValue, ""},  // 20.5 and 500.5 to even
      {{GP::gpMetrics, GP::gpExpressions}, {MP::mpLSB, MP::mpAW}, 20, 500, ET::etLayer, "o"},
      {{GP::gpExpressions}, {MP::mpLSB, MP::mpAW}, 100, 0, ET::etLayer, "o"},
      {{GP::gpMetrics}, {MP::mpAW}, 100, 500, ET::etValue, ""},
  };
  for (const auto& c : cases) {
    TMetricsLayer l;
    l.AddBox(100, 0, 200, 100);
    // Both targets start away from the default, so the cases also show that loading metrics
    // without expressions puts the width target back to etValue.
    l.Metrics.SetTargetAW(ET::etGlyph);
    l.Metrics.SetTargetLSB(ET::etGlyph);
    auto s = testing::StreamOf(golden);
    l.Metrics.LoadFromUniversalStream(s, 0.5, c.Glyph, c.Metrics);
    // The whole record is consumed whatever the flags select, so data following it in a stream is
    // still read from the right place.
    EXPECT_EQ(s.GetPosition(), int64_t(golden.size()));
    EXPECT_EQ(l.Outline.BoundingBoxInk().Left, c.InkLeft);
    EXPECT_EQ(l.Metrics.AdvanceWidth(), c.AW);
    EXPECT_EQ(l.Metrics.TargetAW(), c.TargetAW);
    EXPECT_EQ(l.Metrics.ExpressionAW(), c.ExpressionAW);
  }

  // Written values are the measured ones.
  TMetricsLayer l;
  l.AddBox(30, -5, 130, 600);
  l.Metrics.InitAW(250);
  l.Metrics.SetVerticalOffset(700);
  l.Metrics.InitAH(900);
  TMemoryStream out;
  l.Metrics.SaveToUniversalStream(out);
  TBytes expected;
  // For the box and settings above: 250 - 130 = 120 on the right, 700 - 600 = 100 at the top, and
  // -5 - (700 - 900) = 195 at the bottom.
  for (double v : {30.0, 120.0, 250.0, 100.0, 195.0, 900.0}) expected.F64(v);
  expected.Append(FormulaBlock(u"", 2).Data());
  EXPECT_EQ(out.Bytes(), expected.Data());
}

TEST(OutlineMetrics, DamagedRecordsLeaveTheMetricsUnchanged) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const auto good = FormulaBlock(u"x", 0).Data();
  auto badTarget = FormulaBlock(u"x", 4).Data();
  // Several rows fail late on purpose. In "target 4" the four numbers are valid and the fault
  // comes in the target bytes, so offset 5 and width 2 must not have been applied by then: a
  // record has to be read and checked in full before it takes effect.
  struct Case {
    const char* Name;
    std::vector<uint8_t> Bytes;
    bool Universal;
  } cases[] = {
      {"truncated", TBytes().F32(1).F32(2).Data(), false},
      {"nan", TBytes().F32(0).F32(nan).F32(0).F32(0).Append(good).Data(), false},
      {"target 4", TBytes().F32(5).F32(2).F32(0).F32(0).Append(badTarget).Data(), false},
      {"huge string", TBytes().F32(5).F32(2).F32(0).F32(0).I32(0x7FFFFFFF).Data(), false},
      {"universal out of range",
       TBytes().F64(0).F64(0).F64(1e10).F64(0).F64(0).F64(0).Append(good).Data(), true},
      {"universal infinite",
       TBytes().F64(0).F64(0).F64(INFINITY).F64(0).F64(0).F64(0).Append(good).Data(), true},
      {"universal truncated block", TBytes().F64(0).F64(0).F64(1).F64(0).F64(0).F64(0).Utf16(u"ab").Data(), true},
  };
  for (const auto& c : cases) {
    TMetricsLayer l;
    l.AddBox(20, 0, 120, 100);
    l.Metrics.InitAW(300);
    l.Changes = 0;
    auto s = testing::StreamOf(c.Bytes);
    if (c.Universal)
      EXPECT_THROW(l.Metrics.LoadFromUniversalStream(s, 1, {TGlyphPropertyFlag::gpMetrics, TGlyphPropertyFlag::gpExpressions},
                                                     {TMetricsPropertyFlag::mpAW}),
                   EReadException)
          << c.Name;
    else
      EXPECT_THROW(l.Metrics.LoadFromStreamVL14(s, 14), EReadException) << c.Name;
    EXPECT_EQ(l.Metrics.AdvanceWidth(), 300) << c.Name;
    EXPECT_EQ(l.Outline.BoundingBoxInk().Left, 20) << c.Name;
    EXPECT_EQ(l.Metrics.ExpressionAW(), "") << c.Name;
    EXPECT_EQ(l.Changes, 0) << c.Name;
  }

  TMetricsLayer l;
  // The setter accepts this value, but it exceeds the largest single, about 3.4e38. The save must
  // refuse it before writing the offset that comes first in the record.
  l.Metrics.InitAW(1e39);
  TMemoryStream out;
  EXPECT_THROW(l.Metrics.SaveToStreamVL14(out), EWriteException);
  EXPECT_EQ(out.GetSize(), 0);
}

// Fills a layer from each simple glyph's glyf record and hmtx entry as the
// importer does (hmtx metrics, then the pending difference applied to the
// outline) and compares the exported values with the font's hmtx table.
void CheckHmtx(const std::string& aFont) {
  const auto dump = vc::testing::RunOracleCached("outline/oracle/hmtx_metrics.py", {aFont});
  ASSERT_EQ(dump.Status, 0);
  const auto lines = dump.Lines();
  // Guards against a dump that succeeded but is nearly empty, which would let the loop below pass
  // without comparing much.
  ASSERT_GT(lines.size(), 100u);
  std::ifstream in(aFont, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TBytesStream font(file);
  // The first line carries the position of the glyf table in the file after five leading
  // characters. The start and end values of the rows are relative to that position.
  const int64_t glyf = std::stoll(lines[0].substr(5));
  int checked = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::istringstream row(lines[i]);
    int64_t gid, start, end, aw, lsb, contours;
    row >> gid >> start >> end >> aw >> lsb >> contours;
    if (contours < 0) continue;  // composites need their components' glyphs
    TMetricsLayer l;
    // Equal offsets mean a glyph without an outline, such as a space, so nothing is loaded. The
    // outline has to be in place before the hmtx values are set, since the pending difference is
    // measured against its box.
    if (end > start) l.Outline.LoadFromGlyfStream(font, int32_t(gid), glyf + start, glyf + end);
    l.Metrics.InitHmtxMetrics(double(lsb), double(aw));
    if (std::fabs(l.Metrics.HorDiff()) > 1e-4) l.Outline.MoveOutline(l.Metrics.HorDiff(), 0);
    ASSERT_EQ(l.Metrics.IntValueAW(), aw) << aFont << " glyph " << gid;
    // Without contours there is no box to measure a bearing from, so such glyphs are checked for
    // their advance only.
    if (contours > 0) {
      ASSERT_EQ(l.Metrics.IntValueHmxtLSB(), lsb) << aFont << " glyph " << gid;
      ++checked;
    }
  }
  // Counts glyphs whose bearing was compared, so a run that skipped nearly everything fails.
  EXPECT_GT(checked, 1000);
}

TEST(OutlineMetrics, HmtxOfDebianFonts) {
  // A fatal assertion leaves only the helper, so the second font is still checked when the first
  // one fails.
  CheckHmtx("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  CheckHmtx("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf");
}

}  // namespace
}  // namespace vc
