// The designer surface's zoom and scroll state: clamping, ranges, the
// centre kept through zooming, offsets widening a range, centring.

#include <gtest/gtest.h>

#include <cmath>

#include "designer/opentypedesigner_zoom.h"

namespace vc {
namespace {

TEST(DesignerViewport, ZoomClampsAndRangesFollow) {
  TDesignerViewport v;
  v.SetSize(800, 400);
  // zoom 1: minimum round(-16384 + 150), maximum round(16383 - 150).
  EXPECT_EQ(v.Vertical.Minimum, -16384 + 150);
  EXPECT_EQ(v.Vertical.Maximum, 16383 - 150);
  EXPECT_EQ(v.Horizontal.Minimum, -16384 + 300);
  struct Case {
    double Asked, Zoom;
  };
  for (const Case& c : {Case{2.5, 2.5}, Case{0, 0.001}, Case{50, 10}, Case{-3, 0.001}, Case{0.5, 0.5}}) {
    v.SetZoom(c.Asked);
    EXPECT_DOUBLE_EQ(v.Zoom(), c.Zoom) << c.Asked;
  }
  EXPECT_FALSE(v.SetZoom(0.5));
  // So small a zoom leaves no range: the bar is disabled at 0.
  v.SetZoom(0.001);
  EXPECT_FALSE(v.Vertical.Enabled());
  EXPECT_EQ(v.Vertical.Position, 0);
  EXPECT_EQ(v.Vertical.Maximum, 0);
}

TEST(DesignerViewport, ZoomKeepsTheCentreAndCentringReachesFarPoints) {
  TDesignerViewport v;
  v.SetSize(640, 480);
  v.CentreOn(683, 512);
  const auto centreX = [&] { return v.CanvasToFontX(v.Width() / 2.0); };
  const auto centreY = [&] { return v.CanvasToFontY(v.Height() / 2.0); };
  EXPECT_NEAR(centreX(), 683, 1);
  EXPECT_NEAR(centreY(), 512, 1);
  // Each step keeps the centre's point within a pixel of the new zoom
  // (positions are whole pixels, so steps may add their roundings up).
  for (double zoom : {4.0, 0.3, 1.7, 0.05, 1.0}) {
    const double x = centreX(), y = centreY();
    v.SetZoom(zoom);
    EXPECT_NEAR(centreX(), x, 1 / zoom) << zoom;
    EXPECT_NEAR(centreY(), y, 1 / zoom) << zoom;
  }
  // Far outside the range: the bar's range grows to the point.
  v.SetZoom(1);
  v.CentreOn(100000, -90000);
  EXPECT_NEAR(centreX(), 100000, 1);
  EXPECT_NEAR(centreY(), -90000, 1);
  EXPECT_GE(v.Horizontal.Maximum, v.Horizontal.Position);
  EXPECT_GE(v.Vertical.Maximum, v.Vertical.Position);
  // Default zoom: half the height per em, two decimals.
  EXPECT_DOUBLE_EQ(v.DefaultZoom(2048), 0.12);
  EXPECT_DOUBLE_EQ(v.DefaultZoom(1000), 0.24);
}

}  // namespace
}  // namespace vc
