#pragma once
// What the glyph editor's geometry asks of the glyph window: the canvas
// size, the screen's pixel density and the conversions between canvas
// pixels and font units under the window's zoom and scroll position.
//
// Canvas pixels have y growing downwards, font units y growing upwards.
// With zoom z (pixels per unit) and scroll position (sx, sy) (the unit
// coordinates of the canvas origin, derived by the window from its scroll
// bars) the window answers
//   CanvasXToUnits(x) = x / z + sx        UnitsXToCanvas(X) = (X - sx) * z
//   CanvasYToUnits(y) = -y / z - sy       UnitsYToCanvas(Y) = -(Y + sy) * z
// in single precision. The glyph window implements this interface (its
// controller callbacks extend it); the editor's geometry only reads it.

#include <cstdint>

#include "fontdata/font_data_types_geometry.h"

namespace vc {

class IGlyphEditView {
public:
  virtual ~IGlyphEditView() = default;

  // Canvas size in pixels.
  virtual int32_t GetCanvasWidth() const = 0;
  virtual int32_t GetCanvasHeight() const = 0;
  // aValue * current PPI / 96.
  virtual int32_t ScaleToPPI(int32_t aValue) const = 0;
  // Both coordinates converted as CanvasXToUnits and CanvasYToUnits do.
  virtual TPointF CanvasPointToUnits(const TPointF& aPoint) const = 0;
  virtual float CanvasXToUnits(float aX) const = 0;
  virtual float CanvasYToUnits(float aY) const = 0;
  virtual float UnitsXToCanvas(float aX) const = 0;
  virtual float UnitsYToCanvas(float aY) const = 0;
  // Pixels per font unit.
  virtual double GetActualZoomFactor() const = 0;
  // The unit coordinates of the canvas origin (scroll X, scroll Y above).
  virtual TCoordinatePoint GetScrollPosition() const = 0;
};

// The unit position of a canvas position.
inline TCoordinatePoint CanvasToUnits(const IGlyphEditView& aView, float aX, float aY) {
  return {aView.CanvasXToUnits(aX), aView.CanvasYToUnits(aY)};
}
inline TCoordinatePoint CanvasToUnitsCP(const IGlyphEditView& aView, const TPoint& aPoint) {
  return CanvasToUnits(aView, static_cast<float>(aPoint.X), static_cast<float>(aPoint.Y));
}
// The canvas pixel of a unit position, each coordinate rounded to the
// nearest integer (halves to even).
inline TPoint UnitsToCanvasPoint(const IGlyphEditView& aView, const TCoordinatePoint& aPointUnits) {
  return {static_cast<int32_t>(RoundToInt(aView.UnitsXToCanvas(static_cast<float>(aPointUnits.X)))),
          static_cast<int32_t>(RoundToInt(aView.UnitsYToCanvas(static_cast<float>(aPointUnits.Y))))};
}

}  // namespace vc
