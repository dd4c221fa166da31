#pragma once
// The sketch layer of the free-draw tool: strokes of a round brush over
// the glyph, stored in font units, drawn onto any painter for a scroll
// position and scale (the canvas overlay and the off-screen rendering the
// tracing reads).
//
// A stroke is a polyline with a brush diameter (1 ... 512 units) and an
// ink-or-erase flag; ink draws in the foreground colour, the eraser in the
// background colour over earlier strokes. Holding Shift locks a stroke to
// the axis of its first clear move.

#include <QPainter>

#include <functional>
#include <memory>
#include <vector>

#include "fontdata/color_utils.h"
#include "fontdata/font_data_types_geometry.h"

namespace vc {

enum class TShapeDirection { sdUnknown, sdHor, sdVert };

struct TShapePoint {
  double X = 0;
  double Y = 0;
};

class TFreeDrawShape {
public:
  static constexpr int kMinBrushWidth = 1;
  static constexpr int kMaxBrushWidth = 512;

  TFreeDrawShape(int aBrushWidth, bool aDraw);
  // The first point (Move without Shift).
  void SetStartPoint(double aX, double aY);
  // Appends a point; with aShift the stroke locks to the axis of the first
  // move of more than 0.001 units from the last point.
  void Move(double aX, double aY, bool aShift);
  // The polyline at width fBrushWidth * aScale (rounded halves to even), in
  // the foreground colour for ink and the background colour for the eraser,
  // with the painter's caps and joins; a one-point stroke is a dot.
  void DrawFMX(QPainter& aCanvas, const TCoordinatePoint& aScrollPos, double aScale, TAlphaColor aBackgroundColor,
               TAlphaColor aForegroundColor) const;
  void GlobalInc();
  void GlobalDec();

  const std::vector<TShapePoint>& Points() const { return fShape; }
  TShapeDirection Direction() const { return fShapeDirection; }
  int BrushWidth() const { return fBrushWidth; }
  bool Draw() const { return fDraw; }

private:
  std::vector<TShapePoint> fShape;
  TShapeDirection fShapeDirection = TShapeDirection::sdUnknown;
  int fBrushWidth;
  bool fDraw;
};

class TFreeDrawShapes {
public:
  // A new stroke starting at (aX, aY), appended and returned.
  TFreeDrawShape* Add(double aX, double aY, int aBrushWidth, bool aDraw);
  int Count() const { return static_cast<int>(fShapes.size()); }
  TFreeDrawShape& Items(int aIndex) const { return *fShapes.at(static_cast<size_t>(aIndex)); }
  void Clear() { fShapes.clear(); }
  // Deletes the last stroke; nothing when there is none.
  void RemoveLast();
  void DrawFMX(QPainter& aCanvas, const TCoordinatePoint& aScrollPos, double aScale, TAlphaColor aBackgroundColor,
               TAlphaColor aForegroundColor) const;
  void GlobalInc();
  void GlobalDec();

private:
  std::vector<std::unique_ptr<TFreeDrawShape>> fShapes;
};

class TFreeDrawLayer {
public:
  // Called after every change of the strokes.
  std::function<void()> fOnChange;
  // The brush width of the next stroke (1 ... 512).
  int fBrushWidth = 64;

  bool IsEmpty() const { return fStrokes.Count() == 0; }
  void Clear();
  // Appends a stroke and makes it current.
  void Start(double aX, double aY, int aBrushWidth, bool aDraw);
  // Extends the current stroke; nothing without one.
  void Move(double aX, double aY, bool aShift);
  // Removes the last stroke (nothing on an empty sketch); the current
  // stroke goes when it was that one.
  void RemoveLastStroke();
  // The brush width and every stroke's width one up (at most 512) or down
  // (at least 1); no change event.
  void GlobalInc();
  void GlobalDec();
  // Round caps and joins, then every stroke in order.
  void DrawFMX(QPainter& aCanvas, const TCoordinatePoint& aScrollPos, double aScale, TAlphaColor aBackgroundColor,
               TAlphaColor aForegroundColor) const;

  const TFreeDrawShapes& Strokes() const { return fStrokes; }
  TFreeDrawShape* CurrentStroke() const { return fCurrentStroke; }

private:
  void Changed() {
    if (fOnChange) fOnChange();
  }
  TFreeDrawShapes fStrokes;
  TFreeDrawShape* fCurrentStroke = nullptr;
};

}  // namespace vc
