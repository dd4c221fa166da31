// The glyph window's view maths: zoom storage, scroll-bar ranges, wheel
// and auto-scroll steps and the pixel/unit conversions.

#include <gtest/gtest.h>

#include "views/glyph_window_view_math.h"

namespace vc {
namespace {

// Drives a view object and a few free functions with fixed numbers and compares the results, with
// no window open. The view holds a zoom, a canvas size and two scroll bars whose positions are in
// pixels; changing the zoom rescales these positions, and the conversions between pixels and units
// read both. The free functions keep no state: they turn a wheel turn or a mouse position into an
// action or a step, which the caller then applies to the view.
constexpr TShiftState kShift = ShiftBit(TShiftStateItem::ssShift);
constexpr TShiftState kAlt = ShiftBit(TShiftStateItem::ssAlt);
constexpr TShiftState kCtrl = ShiftBit(TShiftStateItem::ssCtrl);

TGlyphWindowView MakeView(int32_t aWidth, int32_t aHeight, double aZoom) {
  TGlyphWindowView view;
  view.InitZoom(aZoom);
  view.SetCanvasSize(aWidth, aHeight, true);
  return view;
}

// 500.00001 needs no limit: single precision has steps of about 0.00003 near 500, so it rounds to
// exactly 500. The lower limit is itself a single, hence the cast of 0.001f, and a negative zoom
// ends there too.
TEST(GlyphWindowViewMath, ZoomIsRoundedToSingleThenLimited) {
  struct Case {
    double In;
    double Stored;
  };
  const Case cases[] = {
      {1000, 500},
      {500.00001, 500},
      {0.0001, static_cast<double>(0.001f)},
      {0.3, 0.30000001192092896},
      {-5, static_cast<double>(0.001f)},
      {2, 2},
  };
  for (const Case& c : cases) {
    TGlyphWindowView view = MakeView(800, 600, 1);
    view.SetZoom(c.In);
    EXPECT_EQ(view.Zoom(), c.Stored) << c.In;
  }
}

TEST(GlyphWindowViewMath, SameZoomChangesNothing) {
  TGlyphWindowView view = MakeView(800, 600, 0.5);
  view.HorizontalBar().SetPosition(123);
  // An equal zoom returns false and leaves the position alone. Going from 0.5 to 1 doubles it, 123
  // to 246.
  EXPECT_FALSE(view.SetZoom(0.5));
  EXPECT_EQ(view.HorizontalBar().Position, 123);
  EXPECT_TRUE(view.SetZoom(1));
  EXPECT_EQ(view.HorizontalBar().Position, 246);
}

// For an extent of 1000 the margin is 375 at each end. At zoom 0.5 this gives -8192 + 375 = -7817
// and 8191.5 - 375 = 7816.5. When the minimum ends up above the maximum, the bar is disabled with
// the range 0 to 1.
TEST(GlyphWindowViewMath, RangesLeaveThreeEighthsMarginAndDisableWhenEmpty) {
  struct Case {
    int32_t Extent;
    double Zoom;
    int32_t Min, Max;
    bool Enabled;
  };
  const Case cases[] = {
      {1000, 1, -16384 + 375, 16383 - 375, true},
      {1000, 0.5, -7817, 7816, true},  // 7816.5 rounds to even
      {1000, 0.02, 0, 1, false},                    // 47 .. -47 is empty
  };
  for (const Case& c : cases) {
    TGlyphScrollBarState bar;
    // A position other than 0, so that the reset of a disabled bar shows.
    bar.Position = 40;
    SetGlyphScrollRange(bar, c.Extent, c.Zoom);
    EXPECT_EQ(bar.Enabled, c.Enabled) << c.Zoom;
    EXPECT_EQ(bar.Min, c.Min) << c.Zoom;
    EXPECT_EQ(bar.Max, c.Max) << c.Zoom;
    if (!c.Enabled) {
      EXPECT_EQ(bar.Position, 0);
    }
  }
  // The empty range of the last case itself: round(-327.68 + 375) and
  // round(327.66 - 375).
  EXPECT_EQ(RoundToInt(-16384 * 0.02 + 375), 47);
  EXPECT_EQ(RoundToInt(16383 * 0.02 - 375), -47);
}

TEST(GlyphWindowViewMath, HiddenBarsKeepRangesAndOnlyScalePositions) {
  TGlyphWindowView view = MakeView(800, 600, 1);
  // Must come before SetZoom, which then leaves the ranges of zoom 1 in place but still doubles
  // the position.
  view.BarsVisible = false;
  const int32_t min = view.VerticalBar().Min, max = view.VerticalBar().Max;
  view.VerticalBar().SetPosition(-300);
  view.SetZoom(2);
  EXPECT_EQ(view.VerticalBar().Min, min);
  EXPECT_EQ(view.VerticalBar().Max, max);
  EXPECT_EQ(view.VerticalBar().Position, -600);
}

TEST(GlyphWindowViewMath, ZoomKeepsTheViewCentre) {
  TGlyphWindowView view = MakeView(800, 600, 1);
  view.CenterCoordinate({250, 350}, 0);
  EXPECT_FLOAT_EQ(view.PixelToUnitX(400), 250);
  EXPECT_FLOAT_EQ(view.PixelToUnitY(300), 350);
  view.SetZoom(4);
  // Bar positions are whole pixels, and at zoom 4 one pixel is 0.25 units, so the centre may shift
  // by that much.
  EXPECT_NEAR(view.PixelToUnitX(400), 250, 0.25);
  EXPECT_NEAR(view.PixelToUnitY(300), 350, 0.25);
}

TEST(GlyphWindowViewMath, PixelUnitRoundTrips) {
  const double zooms[] = {0.05, 0.3, 1, 7.5};
  for (double zoom : zooms) {
    TGlyphWindowView view = MakeView(640, 480, 1);
    view.SetZoom(zoom);
    view.CenterCoordinate({300, 400}, 20);
    for (float u : {-1000.f, 0.f, 123.f, 1499.f}) {
      // The tolerance grows as the zoom shrinks: at 0.05 a pixel covers 20 units, so 0.02 units
      // are allowed.
      EXPECT_NEAR(view.PixelToUnitX(view.UnitToPixelX(u)), u, 1e-3 * std::max(1.0, 1 / zoom)) << zoom;
      EXPECT_NEAR(view.PixelToUnitY(view.UnitToPixelY(u)), u, 1e-3 * std::max(1.0, 1 / zoom)) << zoom;
    }
    // The centre pixel shows (HPos / zoom, -VPos / zoom).
    EXPECT_NEAR(view.PixelToUnitX(320), view.HorizontalBar().Position / view.Zoom(), 1e-3);
    // Units grow upwards and pixels downwards, hence the minus sign. The stored zoom is used
    // because 0.3 changes when rounded to single.
    EXPECT_NEAR(view.PixelToUnitY(240), -view.VerticalBar().Position / view.Zoom(), 1e-3);
  }
}

// Shift turns the scroll horizontal and also flips its sign: down gives 66 vertically but -66
// horizontally. Alt cancels Shift, and Ctrl wins over Shift.
TEST(GlyphWindowViewMath, WheelActions) {
  struct Case {
    bool Down;
    TShiftState Shift;
    TGlyphWheelAction::TKind Kind;
    int32_t Delta;
  };
  const Case cases[] = {
      {true, 0, TGlyphWheelAction::wkScrollVertical, 66},
      {false, 0, TGlyphWheelAction::wkScrollVertical, -66},
      {true, kShift, TGlyphWheelAction::wkScrollHorizontal, -66},
      {false, kShift, TGlyphWheelAction::wkScrollHorizontal, 66},
      {true, kShift | kAlt, TGlyphWheelAction::wkScrollVertical, 66},
      {true, kAlt, TGlyphWheelAction::wkScrollVertical, 66},
      {true, kCtrl | kShift, TGlyphWheelAction::wkZoom, 0},
  };
  for (const Case& c : cases) {
    const TGlyphWheelAction a = GlyphWheelAction(c.Down, c.Shift, 10, 10, 800, 600, 1);
    EXPECT_EQ(a.Kind, c.Kind) << c.Shift;
    EXPECT_EQ(a.Delta, c.Delta) << c.Shift;
  }
}

TEST(GlyphWindowViewMath, CtrlWheelDownThenUpKeepsZoomAndThePointUnderTheMouse) {
  TGlyphWindowView view = MakeView(800, 600, 1);
  view.CenterCoordinate({500, 300}, 0);
  const int32_t mx = 600, my = 150;
  const float ux = view.PixelToUnitX(mx), uy = view.PixelToUnitY(my);
  for (bool down : {true, false}) {
    const TGlyphWheelAction a = GlyphWheelAction(down, kCtrl, mx, my, 800, 600, view.Zoom());
    ASSERT_EQ(a.Kind, TGlyphWheelAction::wkZoom);
    // The order matters: SetZoom keeps the centre, so the point the action names has to be moved
    // there first. The tolerance below is two pixels, expressed in units.
    view.MovePixelToCentre({static_cast<float>(a.ZoomPoint.X), static_cast<float>(a.ZoomPoint.Y)});
    view.SetZoom(a.Zoom);
    EXPECT_NEAR(view.PixelToUnitX(mx), ux, 2 / view.Zoom());
    EXPECT_NEAR(view.PixelToUnitY(my), uy, 2 / view.Zoom());
  }
  // One step down and one step up cancel out, apart from the rounding to single.
  EXPECT_NEAR(view.Zoom(), 1, 1e-6);
}

// Only positions strictly outside the canvas scroll: 0 and 800 still count as inside, while -1 and
// 801 do not. Each axis is judged on its own, so (801, 600) moves in x alone.
TEST(GlyphWindowViewMath, AutoScrollSteps) {
  struct Case {
    int32_t X, Y, DX, DY;
  };
  const Case cases[] = {
      {-5, 700, -10, 10}, {900, -1, 10, -10}, {400, 300, 0, 0}, {0, 0, 0, 0}, {800, 300, 0, 0}, {801, 600, 10, 0},
  };
  for (const Case& c : cases) {
    const TPoint step = GlyphAutoScrollStep(c.X, c.Y, 800, 600);
    EXPECT_EQ(step.X, c.DX) << c.X << "," << c.Y;
    EXPECT_EQ(step.Y, c.DY) << c.X << "," << c.Y;
  }
  EXPECT_TRUE(GlyphAutoScrollIdle(TGlyphMode::GM_None));
  // The ending of a mode's name does not decide: this started mode is idle, while the started text
  // and hand modes are not.
  EXPECT_TRUE(GlyphAutoScrollIdle(TGlyphMode::GM_MoveGuidelineVerticalStarted));
  EXPECT_TRUE(GlyphAutoScrollIdle(TGlyphMode::GM_TextToolStart));
  EXPECT_FALSE(GlyphAutoScrollIdle(TGlyphMode::GM_TextToolStarted));
  EXPECT_FALSE(GlyphAutoScrollIdle(TGlyphMode::GM_HandStarted));
}

TEST(GlyphWindowViewMath, SmallUnitScrollsCountAsZero) {
  TGlyphWindowView view = MakeView(800, 600, 1);
  view.HorizontalBar().SetPosition(401);  // not on the unit grid of W/2
  view.ScrollByUnits(1e-8f, 0);
  EXPECT_EQ(view.HorizontalBar().Position, 401);
  view.ScrollByUnits(5, 0);
  // At zoom 1 a unit is one pixel, so 5 units move the bar from 401 to 406.
  EXPECT_EQ(view.HorizontalBar().Position, 406);
  view.ScrollByPixels(0, -30);
  EXPECT_EQ(view.VerticalBar().Position, -30);
}

}  // namespace
}  // namespace vc
