#pragma once
// The zoom and scroll state of the designer's shared drawing surface: the
// factor (screen pixels per font unit) and two scroll bars whose positions
// are the pixel coordinates of the font point at the surface's centre.
// Qt-free: the window copies the bars' ranges and positions to its
// QScrollBars after each change and feeds user scrolls back.

#include <cstdint>

namespace vc {

struct TViewScrollBar {
  int32_t Position = 0;
  int32_t Minimum = 0;
  int32_t Maximum = 0;
  bool Enabled() const { return Maximum != Minimum; }
};

class TDesignerViewport {
public:
  static constexpr double cMinZoom = 0.001;
  static constexpr double cMaxZoom = 10.0;

  double Zoom() const { return fZoom; }
  int32_t Width() const { return fWidth; }
  int32_t Height() const { return fHeight; }
  // The surface's size in pixels; the ranges follow.
  void SetSize(int32_t aWidth, int32_t aHeight);

  // Clamps to cMinZoom..cMaxZoom; the font point under the centre stays
  // (positions scaled by new / old, halves to even). False when aZoom is
  // the current factor (nothing changes).
  bool SetZoom(double aZoom);
  void UpdateScrollRanges();
  // Font units; a position past a bar's range widens the range to it.
  void SetViewOffsetX(double aOffset);
  void SetViewOffsetY(double aOffset);
  double ViewOffsetX() const;
  double ViewOffsetY() const;
  // Puts the font point at the surface's centre.
  void CentreOn(double aX, double aY);
  // The factor for a surface of the current height and the units per em:
  // half the height per em, rounded to two decimals.
  double DefaultZoom(int32_t aUnitsPerEm) const;

  // Canvas pixels to font units and back (font y grows upwards).
  double CanvasToFontX(double aX) const { return aX / fZoom + ViewOffsetX(); }
  double CanvasToFontY(double aY) const { return -aY / fZoom - ViewOffsetY(); }

  TViewScrollBar Horizontal;
  TViewScrollBar Vertical;

private:
  double fZoom = 1.0;
  int32_t fWidth = 0;
  int32_t fHeight = 0;
};

}  // namespace vc
