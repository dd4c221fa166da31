/*
 * Keeps zoom and scrolling consistent: a bar's position divided by the zoom is the font coordinate
 * at the surface's centre (negated vertically), and the view offsets are derived from it, not
 * stored. SetRange clamps a position into the range for the current size and zoom, while SetOffset
 * lets the position win and changes the range.
 */
#include "designer/opentypedesigner_zoom.h"

#include <algorithm>
#include <cmath>

#include "fontdata/font_data_types_geometry.h"

namespace vc {

namespace {

int32_t RoundPixel(double aValue) {
  return static_cast<int32_t>(std::clamp<int64_t>(RoundToInt(aValue), INT32_MIN, INT32_MAX));
}

// At zoom 1 and extent 800 the range is -16084 to 16083. At zoom 0.001 the ends would cross (284
// and -284), so the bar is zeroed, which disables it.
void SetRange(TViewScrollBar& aBar, double aZoom, int32_t aExtent) {
  const int32_t minimum = RoundPixel(aZoom * -16384 + (3 * aExtent) / 8);
  const int32_t maximum = RoundPixel(aZoom * 16383 - (3 * aExtent) / 8);
  if (minimum < maximum) {
    aBar.Minimum = minimum;
    aBar.Maximum = maximum;
    aBar.Position = std::clamp(aBar.Position, minimum, maximum);
  } else {
    aBar = TViewScrollBar{};
  }
}

void SetOffset(TViewScrollBar& aBar, double aOffset, double aZoom, int32_t aExtent) {
  const int32_t p = RoundPixel(aOffset * aZoom + aExtent / 2.0);
  // Outside the range the opposite end becomes 0 and one pixel is left beyond p: 20000 gives 0 to
  // 20001.
  if (p > aBar.Maximum) {
    aBar = {p, 0, p + 1};
  } else if (p < aBar.Minimum) {
    aBar = {p, p - 1, 0};
  } else {
    aBar.Position = p;
  }
}

}  // namespace

void TDesignerViewport::SetSize(int32_t aWidth, int32_t aHeight) {
  fWidth = std::max(0, aWidth);
  fHeight = std::max(0, aHeight);
  UpdateScrollRanges();
}

bool TDesignerViewport::SetZoom(double aZoom) {
  if (aZoom == fZoom) return false;
  const double zoom = std::clamp(aZoom, cMinZoom, cMaxZoom);
  const double ratio = zoom / fZoom;
  fZoom = zoom;
  // Scaled before UpdateScrollRanges, which may clamp the positions: from zoom 1 to 2, 300 becomes
  // 600.
  const int32_t x = RoundPixel(Horizontal.Position * ratio);
  const int32_t y = RoundPixel(Vertical.Position * ratio);
  UpdateScrollRanges();
  // The scaled positions keep the centre's font point; a range that does
  // not reach them grows as an offset change would grow it.
  SetOffset(Horizontal, (x - fWidth / 2.0) / fZoom, fZoom, fWidth);
  SetOffset(Vertical, (y - fHeight / 2.0) / fZoom, fZoom, fHeight);
  return true;
}

void TDesignerViewport::UpdateScrollRanges() {
  SetRange(Horizontal, fZoom, fWidth);
  SetRange(Vertical, fZoom, fHeight);
}

void TDesignerViewport::SetViewOffsetX(double aOffset) { SetOffset(Horizontal, aOffset, fZoom, fWidth); }
void TDesignerViewport::SetViewOffsetY(double aOffset) { SetOffset(Vertical, aOffset, fZoom, fHeight); }

double TDesignerViewport::ViewOffsetX() const { return (Horizontal.Position - fWidth / 2.0) / fZoom; }
double TDesignerViewport::ViewOffsetY() const { return (Vertical.Position - fHeight / 2.0) / fZoom; }

void TDesignerViewport::CentreOn(double aX, double aY) {
  const double cx = CanvasToFontX(fWidth / 2.0);
  const double cy = CanvasToFontY(fHeight / 2.0);
  const double hx = ViewOffsetX(), vy = ViewOffsetY();
  SetViewOffsetX(hx - cx + aX);
  SetViewOffsetY(vy + cy - aY);
}

double TDesignerViewport::DefaultZoom(int32_t aUnitsPerEm) const {
  if (aUnitsPerEm <= 0) return 1.0;
  return std::nearbyint(fHeight * 0.5 / aUnitsPerEm * 100) / 100;
}

}  // namespace vc
