// The transform panel's metrics of the selection, the matrices of its
// edits (against fontTools) and the command each edit becomes.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "editor/controller_glyph_transform.h"
#include "editor/editor_test_support.h"
#include "geometry/composite_member.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_element.h"
#include "support/oracle.h"

namespace vc::testing {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Each test works on glyphs in the fixture's font: Layer builds one with a known box, Select marks
// elements in it, and the functions under test then read the layer or work on plain values alone.
class TransformTest : public EditorFixture {
protected:
  // A glyph with a box path from (100, -20) to (500, 700) and the given
  // components after it, active in element mode.
  TGlyphLayerMaster& Layer(std::vector<TCM> aComponents = {}) {
    // The font's glyph count goes into the name, so a test that calls Layer several times asks for
    // a new name as the font grows.
    TGlyphLayerMaster& layer = LayerOf(AddGlyph("t" + std::to_string(fFont.Count())));
    // The path goes in first and is therefore element 0; components start at index 1. The indexes
    // passed to Select rely on this order.
    layer.Outline().Elements().AddPath(BoxContour(100, -20, 500, 700));
    for (const TCM& m : aComponents) {
      TOutlineComponent* c = layer.Outline().Elements().AddComponent();
      c->Component().SetGlyph(fBox);
      c->Component().SetMatrix(m);
    }
    layer.SetSelectionMode(TElementSelectionMode::smElement);
    return layer;
  }
  static void Select(TGlyphLayerMaster& aLayer, std::initializer_list<int32_t> aElements) {
    for (int32_t e : aElements) aLayer.GetSelection().AddElementSelection(e);
    // The selection was changed directly, so the boxes computed from it must be dropped before any
    // metrics are read.
    aLayer.InvalidateSelectionBoundingBoxes();
  }
};

// A uniform scale commutes with a rotation, so the order of the two calls doesn't affect the
// expected values. Matrix(2, kPi / 2) is twice the size and a quarter turn.
TCM Matrix(double aScale, double aAngle) {
  TCM m;
  IdentityMatrix(m);
  MatrixScale(m, aScale, aScale);
  MatrixRotate(m, aAngle);
  return m;
}

TEST_F(TransformTest, MetricsOfTheSelection) {
  TGlyphLayerMaster& layer = Layer();
  Select(layer, {0});
  // The box runs from (100, -20) to (500, 700), so the centre is ((100 + 500) / 2, (-20 + 700) /
  // 2) = (300, 340). The top points lie at the smaller Y, -20. With wpNone the point is (0, 0),
  // yet the metrics stay valid and keep the 400 x 720 size.
  struct Case {
    TWorkingPoint WorkingPoint;
    TCoordinatePoint Expected;
  } cases[] = {{TWorkingPoint::wpLeftTop, {100, -20}},  {TWorkingPoint::wpCenter, {300, 340}},
               {TWorkingPoint::wpRightBottom, {500, 700}}, {TWorkingPoint::wpTop, {300, -20}},
               {TWorkingPoint::wpNone, {0, 0}}};
  for (const Case& c : cases) {
    const TSelectionMetrics m = CalcSelectionMetrics(&layer, c.WorkingPoint);
    EXPECT_TRUE(m.Valid);
    EXPECT_DOUBLE_EQ(m.WorkingPoint.X, c.Expected.X);
    EXPECT_DOUBLE_EQ(m.WorkingPoint.Y, c.Expected.Y);
    EXPECT_DOUBLE_EQ(m.Width, 400);
    EXPECT_DOUBLE_EQ(m.Height, 720);
    EXPECT_EQ(m.ScaleX, 1);
    EXPECT_EQ(m.Angle, 0);
  }
  // Point mode: the point box.
  layer.SetSelectionMode(TElementSelectionMode::smPoint);
  // No point is selected yet, so the result is invalid even though element 0 was selected before
  // the mode changed.
  EXPECT_FALSE(CalcSelectionMetrics(&layer, TWorkingPoint::wpCenter).Valid);
  // Both points lie on one vertical side of the box, from Y -20 to 700. A width of 0 still counts
  // as a valid selection.
  layer.GetSelection().AddPointSelection(0, 0);
  layer.GetSelection().AddPointSelection(0, 1);
  layer.InvalidateSelectionBoundingBoxes();
  const TSelectionMetrics points = CalcSelectionMetrics(&layer, TWorkingPoint::wpLeftTop);
  EXPECT_TRUE(points.Valid);
  EXPECT_DOUBLE_EQ(points.Width, 0);
  EXPECT_DOUBLE_EQ(points.Height, 720);
  // No layer, colour modes: nothing.
  EXPECT_FALSE(CalcSelectionMetrics(nullptr, TWorkingPoint::wpCenter).Valid);
}

TEST_F(TransformTest, SingleComponentReportsItsMatrix) {
  // The sine of kPi is about 1.2e-16 in doubles, not 0, so the second matrix is only nearly
  // diagonal. It must read the same as the exact -1 matrix after it, which is why the checks allow
  // 1e-12.
  struct Case {
    TCM Matrix;
    double ScaleX, ScaleY, Angle;
  } cases[] = {
      {Matrix(2, kPi / 2), 2, 2, 1.5707963267948966},
      {Matrix(1, kPi), -1, -1, 0},  // a half turn reads as a mirror of both axes
      {{-1, 0, 0, 0, -1, 0, 0, 0, 1}, -1, -1, 0},
      {{-1, 0, 0, 0, 1, 0, 0, 0, 1}, -1, 1, 0},
      {Matrix(0.5, -kPi / 4), 0.5, 0.5, -kPi / 4},
  };
  for (const Case& c : cases) {
    TGlyphLayerMaster& layer = Layer({c.Matrix});
    Select(layer, {1});
    const TSelectionMetrics m = CalcSelectionMetrics(&layer, TWorkingPoint::wpCenter);
    EXPECT_TRUE(m.Valid);
    EXPECT_NEAR(m.ScaleX, c.ScaleX, 1e-12);
    EXPECT_NEAR(m.ScaleY, c.ScaleY, 1e-12);
    EXPECT_NEAR(m.Angle, c.Angle, 1e-12);
    EXPECT_NEAR(m.SkewX, 0, 1e-12);
  }
  // Two components, or a path: scales 1 and angle 0.
  TGlyphLayerMaster& two = Layer({Matrix(2, kPi / 2), Matrix(2, kPi / 2)});
  // Both components carry the same matrix, so the neutral values come from there being two of
  // them, not from a mismatch.
  Select(two, {1, 2});
  const TSelectionMetrics m = CalcSelectionMetrics(&two, TWorkingPoint::wpCenter);
  EXPECT_EQ(m.ScaleX, 1);
  EXPECT_EQ(m.ScaleY, 1);
  EXPECT_EQ(m.Angle, 0);
}

TEST_F(TransformTest, ArtworkMetrics) {
  const TCM m = Matrix(2, kPi / 2);
  // The flag alone decides validity here: the same matrix with a non-empty box still gives
  // nothing.
  EXPECT_FALSE(CalcArtworkSelectionMetrics(false, m, {0, 0, 10, 10}, TWorkingPoint::wpCenter).Valid);
  const TSelectionMetrics a = CalcArtworkSelectionMetrics(true, m, {0, 0, 10, 20}, TWorkingPoint::wpCenter);
  EXPECT_TRUE(a.Valid);
  EXPECT_DOUBLE_EQ(a.WorkingPoint.Y, 10);
  EXPECT_DOUBLE_EQ(a.Height, 20);
  EXPECT_NEAR(a.ScaleX, 2, 1e-12);
  EXPECT_NEAR(a.Angle, kPi / 2, 1e-12);
}

TEST_F(TransformTest, EntryPointsAndTheirMatrices) {
  // ApplyPosition 250, 0 with the working point (100, -20) moves by (150, 20).
  const TCM move = TransformMatrix(PositionRequest(250, 0, {100, -20}));
  // The request names where the working point should land, not a distance; every other point takes
  // the same shift, so (10, 10) goes to (160, 30).
  const TCoordinatePoint moved = TransformPoint(move, {10, 10});
  EXPECT_DOUBLE_EQ(moved.X, 160);
  EXPECT_DOUBLE_EQ(moved.Y, 30);
  // Skew: clamped to 80 degrees, the y angle negated.
  const TTransformRequest skew = Skew2Request(1.5, 0.25, {0, 0});
  EXPECT_DOUBLE_EQ(skew.SkewX, 1.3962634016);
  EXPECT_DOUBLE_EQ(skew.SkewY, -0.25);
  // The y angle -2 changes sign and exceeds the limit, so it ends at plus 80 degrees in radians.
  EXPECT_DOUBLE_EQ(Skew2Request(-3, -2, {0, 0}).SkewY, 1.3962634016);
  EXPECT_EQ(skew.Action, TTransformAction::taSkew);
  // Scaling about the pivot keeps the pivot.
  const TCoordinatePoint pivot = TransformPoint(TransformMatrix(ScaleRequest(3, 0.5, {40, 60})), {40, 60});
  EXPECT_DOUBLE_EQ(pivot.X, 40);
  EXPECT_DOUBLE_EQ(pivot.Y, 60);
  const TTransformRequest rotation = RotationRequest(0.5, {1, 2});
  EXPECT_EQ(rotation.Action, TTransformAction::taRotate);
  // An unused scale has to be 1; a 0 would flatten the shape when the matrix is built.
  EXPECT_EQ(rotation.ScaleX, 1);
}

TEST_F(TransformTest, MatricesAgreeWithFontTools) {
  const std::vector<std::vector<double>> cases = {
      {0, 0, 1, 1, 0.5, 0, 0},        {100, -20, 2, 0.5, 0, 0, 0},   {300, 340, 1, 1, 0, 0.3, -0.2},
      {-50, 75, 1.5, -1, 1.2, 0.1, 0.4}, {12.5, 7.25, -0.3, 2, -2.5, -0.7, 0.05}};
  const std::vector<std::vector<double>> points = {{0, 0}, {100, -20}, {-333.5, 812.25}, {1e4, -1e4}};
  const nlohmann::json input = {{"cases", cases}, {"points", points}};
  // One run handles all cases; the reply is indexed by case, then point, then x or y.
  const TOracleResult r = RunOracle("editor/oracle/transforms.py", {input.dump()});
  ASSERT_EQ(r.Status, 0) << r.Output;
  const nlohmann::json expected = nlohmann::json::parse(r.Output);
  ASSERT_EQ(expected.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::vector<double>& c = cases[i];
    // The fields are filled by position: a row's first two numbers become the pivot and the other
    // five follow in field order. Reordering the struct or the row would break the match with the
    // script.
    TTransformRequest request{0, 0, c[2], c[3], c[4], c[5], c[6], {c[0], c[1]}, TTransformAction::taComplete};
    const TCM m = TransformMatrix(request);
    for (size_t k = 0; k < points.size(); ++k) {
      const TCoordinatePoint p = TransformPoint(m, {points[k][0], points[k][1]});
      EXPECT_NEAR(p.X, expected[i][k][0].get<double>(), 1e-9) << "case " << i << " point " << k;
      EXPECT_NEAR(p.Y, expected[i][k][1].get<double>(), 1e-9) << "case " << i << " point " << k;
    }
  }
}

TEST_F(TransformTest, CommandOfATransform) {
  using M = TElementSelectionMode;
  using A = TTransformAction;
  // Point mode never selects all, even with a count of 0. Element mode does so only when nothing
  // is selected, while the colour rows do it with 4 selected as well as with 0. The rotate title
  // appears only in element mode.
  struct Case {
    M Mode;
    A Action;
    int32_t Selected;
    bool Points, SelectAll;
    const char* Title;
  } cases[] = {
      {M::smPoint, A::taScale, 0, true, false, "Transform Points"},
      {M::smPoint, A::taRotate, 3, true, false, "Transform Points"},
      {M::smElement, A::taRotate, 0, false, true, "Rotate Elements"},
      {M::smElement, A::taRotate, 2, false, false, "Rotate Elements"},
      {M::smElement, A::taPos, 1, false, false, "Transform Elements"},
      {M::smColorCOLR, A::taScale, 4, false, true, "Transform Elements"},
      {M::smColorSVG, A::taSkew, 0, false, true, "Transform Elements"},
  };
  for (const Case& c : cases) {
    const TTransformCommand command = TransformCommandFor(c.Mode, c.Action, c.Selected);
    EXPECT_EQ(command.Points, c.Points) << c.Title;
    EXPECT_EQ(command.SelectAllFirst, c.SelectAll) << c.Title;
    EXPECT_EQ(command.Title, c.Title);
  }
}

TEST_F(TransformTest, PanelEditsBecomeRequests) {
  // The metrics hold angles in radians and scales as factors, while the panel edits take degrees
  // and percent. The tiny height and the zero scale are there to reach the cases where dividing by
  // the old value is avoided.
  TSelectionMetrics shown;
  shown.Init();
  shown.Valid = true;
  shown.WorkingPoint = {100, -20};
  shown.Width = 400;
  shown.Height = 0.0005;
  shown.ScaleX = 2;
  shown.ScaleY = 0;
  shown.Angle = 30 * 0.017453292519943295;
  shown.SkewX = 0;

  // Entering the values already shown yields an empty optional, so no request arises from an
  // unchanged field. The other edits below follow the same rule.
  EXPECT_FALSE(PanelPositionEdit(shown, 100, -20));
  std::optional<TTransformRequest> r = PanelPositionEdit(shown, 250, 0);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Action, TTransformAction::taPos);
  EXPECT_DOUBLE_EQ(r->PerformPoint.X, 100);

  EXPECT_FALSE(PanelSizeEdit(shown, 400, 0.0005));
  // The factor is new size over old, 800 / 400 = 2; for the height the quotient would be 5 /
  // 0.0005 = 10000, so it is left at 1.
  r = PanelSizeEdit(shown, 800, 5);
  ASSERT_TRUE(r);
  EXPECT_DOUBLE_EQ(r->ScaleX, 2);
  EXPECT_DOUBLE_EQ(r->ScaleY, 1);  // the old height is below 0.001

  // 200 percent equals the shown factor 2, and 0 percent the shown 0.
  EXPECT_FALSE(PanelScaleEdit(shown, 200, 0));
  r = PanelScaleEdit(shown, 300, 50);
  ASSERT_TRUE(r);
  EXPECT_DOUBLE_EQ(r->ScaleX, 1.5);  // (300 / 100) / 2
  EXPECT_DOUBLE_EQ(r->ScaleY, 0.5);  // the old scale is 0

  EXPECT_FALSE(PanelRotationEdit(shown, 30));
  // The request carries the difference from the shown angle, 75 - 30 = 45 degrees, not the typed
  // angle.
  r = PanelRotationEdit(shown, 75);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Action, TTransformAction::taRotate);
  EXPECT_NEAR(r->Rotate, 45 * 0.017453292519943295, 1e-12);

  EXPECT_FALSE(PanelSkewEdit(shown, 0));
  r = PanelSkewEdit(shown, 100);  // beyond 80 degrees: clamped
  ASSERT_TRUE(r);
  EXPECT_DOUBLE_EQ(r->SkewX, 1.3962634016);
  EXPECT_DOUBLE_EQ(r->SkewY, 0);
}

}  // namespace
}  // namespace vc::testing
