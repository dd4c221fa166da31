// The numbers of the glyph window's context panels: the smart sliders'
// scale and range, and the stroke panel's state and written attributes.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "views/glyph_window_panels.h"

namespace vc {
namespace {

TEST(SmartSliderRange, ScalesTheAxisToAboutAThousandSteps) {
  struct TRow {
    const char* Case;
    double Min, Max;
    double Scale;
    int32_t TrackMin, TrackMax;
  };
  const TRow rows[] = {
      {"0 to 1000", 0, 1000, 1, 0, 1000},
      {"0 to 1", 0, 1, 1000, 0, 1000},
      {"-0.5 to 0.5", -0.5, 0.5, 1000, -500, 500},
      {"equal bounds: one point", 7, 7, 1, 7, 7},
      {"inverted bounds", 10, 0, 1, 10, 10},
      {"a range of 1e-9: the scale stops at 1e6", 0, 1e-9, 1e6, 0, 1},
      {"a tiny range far out: bounds clamped to int", 1e6, 1e6 + 1e-6, 1e6, std::numeric_limits<int32_t>::max(),
       std::numeric_limits<int32_t>::max()},
      {"a wide range: scale rounds to 0, then 1", 0, 1e5, 1, 0, 100000},
  };
  for (const TRow& r : rows) {
    const TSmartSliderRange range = SmartSliderRange(r.Min, r.Max);
    EXPECT_DOUBLE_EQ(range.Scale, r.Scale) << r.Case;
    EXPECT_EQ(range.Min, r.TrackMin) << r.Case;
    EXPECT_EQ(range.Max, r.TrackMax) << r.Case;
  }
}

TEST(SmartSliderRange, PositionsAndValuesMapBothWays) {
  const TSmartSliderRange unit = SmartSliderRange(0, 1);
  EXPECT_EQ(SmartSliderPosition(unit, 0.25), 250);
  EXPECT_DOUBLE_EQ(SmartSliderValue(unit, 250, 0, 1), 0.25);
  // Outside the axis the thumb stays at the end.
  EXPECT_EQ(SmartSliderPosition(unit, 3), 1000);
  const TSmartSliderRange weight = SmartSliderRange(100, 900);
  EXPECT_DOUBLE_EQ(weight.Scale, 1);
  EXPECT_DOUBLE_EQ(SmartSliderValue(weight, 500, 100, 900), 500);
  // A slider of one point always gives the minimum.
  const TSmartSliderRange flat = SmartSliderRange(5, 5);
  EXPECT_DOUBLE_EQ(SmartSliderValue(flat, 5, 5, 5), 5);
  EXPECT_EQ(SmartSliderCaption("Width", 0, 1000.4, 500.6), "Width [0 - 1000] (501)");
}

TStrokeAttrs Stroke(double aWidth, double aHeight, int32_t aPos = 0, TCapKind aStart = TCapKind::ckButt,
                    bool aFill = false) {
  TStrokeAttrs a;
  a.Width = aWidth;
  a.Height = aHeight;
  a.Pos = aPos;
  a.CapStart = aStart;
  a.Fill = aFill;
  return a;
}

TEST(StrokePanel, ShowsWhatTheSelectedPathsShare) {
  // Widths 20 and 30: the width box says "Multiple", the rest is shared.
  TStrokePanelState s = StrokePanelOf({Stroke(20, 20), Stroke(30, 20)});
  EXPECT_EQ(s.Stroked, TCheckState::csChecked);
  EXPECT_FALSE(s.StrokedGreyAllowed);
  EXPECT_FALSE(s.Width.has_value());
  EXPECT_EQ(s.Height, 20);
  EXPECT_EQ(s.PosItem, 1);
  // Changing only the start cap keeps both widths.
  s.CapStart = TCapKind::ckRound;
  EXPECT_EQ(BuildStrokeAttrs(Stroke(20, 20), s).Width, 20);
  EXPECT_EQ(BuildStrokeAttrs(Stroke(30, 20), s).Width, 30);
  EXPECT_EQ(BuildStrokeAttrs(Stroke(30, 20), s).CapStart, TCapKind::ckRound);

  // One stroked and one plain path: "Stroked" and "Fill" grey.
  const TStrokePanelState mixed = StrokePanelOf({Stroke(10, 10, 1, TCapKind::ckButt, true), Stroke(0, 0)});
  EXPECT_EQ(mixed.Stroked, TCheckState::csGrey);
  EXPECT_TRUE(mixed.StrokedGreyAllowed);
  EXPECT_EQ(mixed.Fill, TCheckState::csGrey);
  EXPECT_FALSE(mixed.PosItem.has_value());
  EXPECT_TRUE(mixed.DetailsEnabled());
  // Grey writes the width and fill back unchanged.
  const TStrokeAttrs kept = BuildStrokeAttrs(Stroke(10, 10, 1, TCapKind::ckButt, true), mixed);
  EXPECT_EQ(kept.Width, 10);
  EXPECT_TRUE(kept.Fill);
  EXPECT_EQ(kept.Pos, 1);
  EXPECT_FALSE(StrokePanelOf({Stroke(0, 0)}).DetailsEnabled());
}

TEST(StrokePanel, CheckingAndUncheckingStroked) {
  // Unstroked paths checked: width and height 50.
  TStrokePanelState s = StrokePanelOf({Stroke(0, 0), Stroke(0, 0)});
  ASSERT_EQ(s.Stroked, TCheckState::csUnchecked);
  StrokedClicked(s, true);
  EXPECT_EQ(s.Width, 50);
  EXPECT_EQ(s.Height, 50);
  const TStrokeAttrs on = BuildStrokeAttrs(Stroke(0, 0), s);
  EXPECT_EQ(on.Width, 50);
  EXPECT_EQ(on.Height, 50);
  // Unchecking sets every width to 0 and keeps the other attributes.
  TStrokePanelState t = StrokePanelOf({Stroke(20, 30, -1, TCapKind::ckSquare), Stroke(40, 30, -1, TCapKind::ckSquare)});
  StrokedClicked(t, false);
  for (const TStrokeAttrs& original : {Stroke(20, 30, -1, TCapKind::ckSquare), Stroke(40, 30, -1, TCapKind::ckSquare)}) {
    const TStrokeAttrs off = BuildStrokeAttrs(original, t);
    EXPECT_EQ(off.Width, 0);
    EXPECT_EQ(off.Height, 30);
    EXPECT_EQ(off.Pos, -1);
    EXPECT_EQ(off.CapStart, TCapKind::ckSquare);
  }
  // A checked path without width gets 50, and its height follows.
  TStrokePanelState w = StrokePanelOf({Stroke(5, 0)});
  w.Width = 0;
  const TStrokeAttrs fifty = BuildStrokeAttrs(Stroke(5, 0), w);
  EXPECT_EQ(fifty.Width, 50);
  EXPECT_EQ(fifty.Height, 50);
}

TEST(StrokePanel, AnUnknownPositionShowsCenterAndStaysUnlessPicked) {
  TStrokePanelState s = StrokePanelOf({Stroke(10, 10, 2)});
  EXPECT_EQ(s.PosItem, 1);
  EXPECT_EQ(BuildStrokeAttrs(Stroke(10, 10, 2), s).Pos, 2);
  s.PosEdited = true;
  EXPECT_EQ(BuildStrokeAttrs(Stroke(10, 10, 2), s).Pos, 0);
  s.PosItem = 0;
  EXPECT_EQ(BuildStrokeAttrs(Stroke(10, 10, 2), s).Pos, 1);
  s.PosItem = 2;
  EXPECT_EQ(BuildStrokeAttrs(Stroke(10, 10, 2), s).Pos, -1);
}

}  // namespace
}  // namespace vc
