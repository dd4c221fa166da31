#pragma once
// Fixtures of the glyph editor tests: a window view that converts with the
// glyph window's formulas, and a 1000-unit font whose glyph layers, with a
// project of guidelines and a grid, make the editing context.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/controller_glyph_snapping.h"
#include "editor/glyph_edit_view.h"
#include "geometry/contour.h"
#include "model/box_glyph_font.h"
#include "model/glyphcontainer.h"
#include "model/vellumcraft_project.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"

namespace vc::testing {

// The window's conversions: canvas = (units - scroll) * zoom, y flipped.
class TTestView : public IGlyphEditView {
public:
  int32_t GetCanvasWidth() const override { return Width; }
  int32_t GetCanvasHeight() const override { return Height; }
  int32_t ScaleToPPI(int32_t aValue) const override { return aValue * PPI / 96; }
  TPointF CanvasPointToUnits(const TPointF& aPoint) const override {
    return {CanvasXToUnits(aPoint.X), CanvasYToUnits(aPoint.Y)};
  }
  float CanvasXToUnits(float aX) const override { return static_cast<float>(aX / Zoom + ScrollX); }
  float CanvasYToUnits(float aY) const override { return static_cast<float>(-aY / Zoom - ScrollY); }
  float UnitsXToCanvas(float aX) const override { return static_cast<float>((aX - ScrollX) * Zoom); }
  float UnitsYToCanvas(float aY) const override { return static_cast<float>(-(aY + ScrollY) * Zoom); }
  double GetActualZoomFactor() const override { return Zoom; }
  TCoordinatePoint GetScrollPosition() const override { return {ScrollX, ScrollY}; }

  // Shows the units from (aLeft, aBottom) at the canvas's lower left.
  void ShowFrom(double aLeft, double aBottom) {
    ScrollX = aLeft;
    ScrollY = -(aBottom + Height / Zoom);
  }
  // The canvas pixel of a unit position.
  TPoint Pixel(double aX, double aY) const { return UnitsToCanvasPoint(*this, {aX, aY}); }

  double Zoom = 1;
  double ScrollX = 0;
  double ScrollY = -800;
  int32_t Width = 1000;
  int32_t Height = 800;
  int32_t PPI = 96;
};

// A closed contour through the points (on-curve unless listed in aOff).
inline std::unique_ptr<TContour> PolygonContour(std::initializer_list<TCoordinatePoint> aPoints,
                                                TBezierCurve aCurve = TBezierCurve::bcQuadraticTTF) {
  auto c = std::make_unique<TContour>(aCurve);
  for (const TCoordinatePoint& p : aPoints) c->AddNewPointDouble(p.X, p.Y, true);
  c->SetClosed(true);
  return c;
}

inline std::unique_ptr<TContour> BoxContour(double x0, double y0, double x1, double y1) {
  return PolygonContour({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
}

// A font with glyph "box" (a square 100..300 x 0..200) and a project
// whose settings the tests switch on as they need: a horizontal guideline
// at y 500, a vertical one at x 700 and a diagonal one through the origin
// at 45 degrees; a grid of 10 units. The view shows x 0..1000, y 0..800.
class EditorFixture : public BoxGlyphFont {
protected:
  void SetUp() override {
    BoxGlyphFont::SetUp();
    fBox = Glyph("box", -1, 400, 100, 0, 300, 200);
    TGuideLineSettings& g = fProject.GuideLines();
    g.GuidelinesHorizontal().Add(500);
    g.GuidelinesVertical().Add(700);
    g.GuidelinesDiagonal().Add({0, 0}, {0, 0}, 45, TGuideType::gtDiagonalAngle);
    g.SetShowGuideLines(true);
    g.SetSnapGuideLines(true);
    fProject.Grid().SetMinGridUnits(10);
    fProject.Grid().SetMinGridPixel(8);
    fView.ShowFrom(0, 0);
    fContext.View = &fView;
    fContext.Project = &fProject;
    fContext.ActiveLayer = &BoxLayer();
  }

  // A glyph without outline.
  TGlyphContainer* AddGlyph(const std::string& aName) { return Glyph(aName, -1, 0); }
  static TGlyphLayerMaster& LayerOf(TGlyphContainer* aGlyph) { return *aGlyph->Layers()->DefaultMaster(); }
  TGlyphLayerMaster& BoxLayer() { return LayerOf(fBox); }
  void ShowGrid(bool aSnap) {
    fProject.Grid().SetVisible(true);
    fProject.Grid().SetSnapToGrid(aSnap);
  }
  void HideGuidelines() { fProject.GuideLines().SetShowGuideLines(false); }

  TVellumcraftProject fProject;
  TTestView fView;
  TSnapContext fContext;
  TGlyphContainer* fBox = nullptr;
};

}  // namespace vc::testing
