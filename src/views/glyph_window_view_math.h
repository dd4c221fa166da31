#pragma once
// The view of a glyph window without the toolkit: the zoom (canvas pixels
// per font unit) and two scroll bars whose integer positions, in pixels at
// the current zoom, are the whole view state. The centre pixel of a W x H
// canvas shows the unit point (HPos / zoom, -VPos / zoom); the scroll
// position in units is (HPos - W/2) / zoom horizontally and
// (VPos - H/2) / zoom vertically, the unit coordinates of the canvas
// origin with the vertical one negated (font units grow upwards).
//
// The window mirrors the two bars into its QScrollBars; everything that
// decides a number lives here so that it can be tested without a display.

#include <cstdint>

#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_geometry.h"
#include "runtime/kbl_system.h"

namespace vc {

constexpr double kMinGlyphZoom = 0.001;
constexpr double kMaxGlyphZoom = 500;
constexpr int32_t kGlyphScrollLargeChange = 200;
constexpr int32_t kGlyphScrollSmallChange = 10;

// A zoom as stored: rounded to single precision first, then limited to
// 0.001 .. 500 (the lower limit in single precision too).
double GlyphZoomValue(double aValue);

struct TGlyphScrollBarState {
  int32_t Min = 0;
  int32_t Max = 100;
  int32_t Position = 0;
  bool Enabled = true;
  // Position limited to Min .. Max.
  void SetPosition(int64_t aValue);
};

// The range of a bar over a canvas extent of aExtent pixels: the view's
// centre may travel from -16384 to 16383 units with three eighths of the
// extent as margin. When the range is empty the bar is disabled at 0
// (range 0 .. 1).
void SetGlyphScrollRange(TGlyphScrollBarState& aBar, int32_t aExtent, double aZoom);

// What a wheel notch does.
struct TGlyphWheelAction {
  enum TKind : uint8_t { wkScrollHorizontal, wkScrollVertical, wkZoom } Kind = wkScrollVertical;
  int32_t Delta = 0;        // pixels added to the bar's position (scrolls)
  double Zoom = 0;          // the new zoom (zoom)
  TPoint ZoomPoint;         // the canvas point moved to the centre (zoom)
};
// aDown: the wheel turned towards the user. Exactly Shift scrolls
// horizontally, Ctrl (with anything) zooms about the mouse (aMouseX,
// aMouseY), anything else scrolls vertically, by a third of the large
// change.
TGlyphWheelAction GlyphWheelAction(bool aDown, TShiftState aShift, int32_t aMouseX, int32_t aMouseY, int32_t aWidth,
                                   int32_t aHeight, double aZoom);

// The auto-scroll step while dragging outside the canvas (0, 0, W, H),
// right and bottom edges outside: a small change per axis towards the
// pointer; (0, 0) inside.
TPoint GlyphAutoScrollStep(int32_t aX, int32_t aY, int32_t aWidth, int32_t aHeight);
// Modes in which the auto-scroll timer does nothing: none, the guideline
// drags and the text tool.
bool GlyphAutoScrollIdle(TGlyphMode aMode);

// Zoom and both bars of one glyph window over a canvas of Width x Height.
class TGlyphWindowView {
public:
  double Zoom() const { return fZoom; }
  int32_t Width() const { return fWidth; }
  int32_t Height() const { return fHeight; }
  const TGlyphScrollBarState& HorizontalBar() const { return fH; }
  const TGlyphScrollBarState& VerticalBar() const { return fV; }
  TGlyphScrollBarState& HorizontalBar() { return fH; }
  TGlyphScrollBarState& VerticalBar() { return fV; }
  // Bars hidden (or not yet shown) keep their ranges when the zoom changes.
  bool BarsVisible = true;

  // The start zoom, stored as given (no rounding, no range update).
  void InitZoom(double aValue) { fZoom = aValue; }
  // The canvas size; recomputes the ranges when aUpdateRanges.
  void SetCanvasSize(int32_t aWidth, int32_t aHeight, bool aUpdateRanges);
  void UpdateRanges();
  // False when the zoom did not change (same value asked). Otherwise the
  // stored value per GlyphZoomValue, the ranges recomputed and both
  // positions scaled so that the view centre stays on its unit point.
  bool SetZoom(double aValue);

  double ScrollXUnits() const;
  double ScrollYUnits() const;
  void SetScrollXUnits(double aValue);
  void SetScrollYUnits(double aValue);
  float PixelToUnitX(float aX) const;
  float PixelToUnitY(float aY) const;
  float UnitToPixelX(float aX) const;
  float UnitToPixelY(float aY) const;
  // The unit point under aPixel moves to the view centre (zoom unchanged).
  void MovePixelToCentre(const TPointF& aPixel);
  // The unit point appears at the centre of the area inside rulers of
  // aRuler pixels.
  void CenterCoordinate(const TPointF& aPointUnits, int32_t aRuler);
  // Amounts of 1e-7 units or less count as zero.
  void ScrollByUnits(float aDX, float aDY);
  void ScrollByPixels(int32_t aDX, int32_t aDY);

private:
  double fZoom = 0.2;
  int32_t fWidth = 0;
  int32_t fHeight = 0;
  TGlyphScrollBarState fH;
  TGlyphScrollBarState fV;
};

}  // namespace vc
