// Editing modes, the selection kind, the text tool and the status texts of
// the glyph editor controller.

#include <gtest/gtest.h>

#include <QTimer>

#include "editor/qt/key_codes.h"
#include "editor_qt/controller_test_support.h"
#include "fontdata/smart_text.h"
#include "geometry/contour.h"
#include "model/glyphcontainer.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"

namespace vc::testing {
namespace {

using ControllerModes = ControllerFixture;

// Asking for idle while already idle clears the selection once and then does nothing until another
// tool has been used. Leaving that tool keeps the selection and only re-arms the rule, so it is
// the next idle request that clears again.
TEST_F(ControllerModes, RepeatedIdleRequestsClearTheSelectionOnce) {
  TGlyphLayerSelection& s = Layer().GetSelection();
  s.AddElementSelection(0);
  fController->SetGlyphMode(TGlyphMode::GM_None);  // already idle: clears
  EXPECT_EQ(s.ElementSelection().Count(), 0);
  s.AddElementSelection(0);
  fController->SetGlyphMode(TGlyphMode::GM_None);
  fController->SetGlyphMode(TGlyphMode::GM_None);
  EXPECT_EQ(s.ElementSelection().Count(), 1);
  // Another tool in between re-arms it.
  fController->SetGlyphMode(TGlyphMode::GM_KnifeStart);
  fController->SetGlyphMode(TGlyphMode::GM_None);
  EXPECT_EQ(s.ElementSelection().Count(), 1);
  fController->SetGlyphMode(TGlyphMode::GM_None);
  EXPECT_EQ(s.ElementSelection().Count(), 0);
  EXPECT_EQ(fWindow.Count("GlyphModeChanged GM_KnifeStart"), 1);
  // Idle is requested five times but reported once, since only a real change of mode reaches the
  // window.
  EXPECT_EQ(fWindow.Count("GlyphModeChanged GM_None"), 1);
}

// Leaving the text tool makes the glyph under the cursor the edited one. Typing t turns "b" into
// "tb", Left puts the cursor on the t, and ending the tool therefore switches to the glyph tri.
TEST_F(ControllerModes, LeavingTheTextToolFollowsTheCursor) {
  fController->SetGlyphMode(TGlyphMode::GM_TextToolStarted);
  EXPECT_TRUE(fController->BlinkingCaretTimer().isActive());
  EXPECT_TRUE(fController->CaretVisible());
  char32_t c = U't';
  fController->FormKeyPress(c);
  // A character that was inserted is zeroed, so the caller can see it was used.
  EXPECT_EQ(c, 0u);
  // The cursor stands on the edited glyph's item: typing goes before it.
  EXPECT_EQ(fController->SmartText().GetText(), "tb");
  Key(keys::Left);
  fController->SetGlyphMode(TGlyphMode::GM_None);
  EXPECT_FALSE(fController->BlinkingCaretTimer().isActive());
  EXPECT_EQ(fController->GlyphContainer(), Glyph("tri"));
  // The caret tick flips the caret and repaints it.
  fController->BlinkingCaretTick();
  EXPECT_EQ(fWindow.Count("InvalidateCaret"), 1);
}

// Setting the kind that is already active is no change and leaves the knife chosen; only a
// different kind ends the tool.
TEST_F(ControllerModes, SelectionKindChangesEndATool) {
  fController->SetGlyphMode(TGlyphMode::GM_KnifeStart);
  fController->SetSelectionMode(fController->SelectionMode());
  EXPECT_EQ(fController->GlyphMode(), TGlyphMode::GM_KnifeStart);
  fController->SetSelectionMode(TElementSelectionMode::smPoint);
  EXPECT_EQ(fController->SelectionMode(), TElementSelectionMode::smPoint);
  EXPECT_EQ(fController->GlyphMode(), TGlyphMode::GM_None);
}

// Supplies a glyph with known contours and node counts, so that the status texts can be compared
// as whole strings.
class ControllerStatus : public ControllerFixture {
protected:
  // "opn": two boxes and, at element 2, an open cubic contour of 7 points
  // running clockwise.
  TGlyphContainer* OpenContourGlyph() {
    // Opens an update that the EndUpdate below must close before the glyph is handed to the
    // controller.
    Font().BeginUpdate();
    TGlyphContainer* g = AddGlyph("opn", -1, 500, 0, 0, 0, 0);
    for (int i = 0; i < 2; ++i) {
      // Each pass adds three nodes, the second contour shifted by 10: (0, 0), (0, 5), (5, 5) and
      // then (10, 0), (10, 5), (15, 5).
      auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
      c->AddNewPointDouble(i * 10, 0, true);
      c->AddNewPointDouble(i * 10, 5, true);
      c->AddNewPointDouble(i * 10 + 5, 5, true);
      c->SetClosed(true);
      g->MainOutline()->Elements().AddPath(std::move(c));
    }
    auto c = std::make_unique<TContour>(TBezierCurve::bcCubicCFF);
    // The third number is 1 for a point on the curve and 0 for a control point, which makes two
    // cubic segments. The path rises on the left, crosses the top and falls on the right, so it is
    // clockwise with y upward.
    const double pts[7][3] = {{0, 100, 1}, {0, 300, 0}, {100, 400, 0}, {200, 400, 1},
                              {300, 400, 0}, {400, 300, 0}, {400, 100, 1}};
    for (const auto& p : pts) c->AddNewPointDouble(p[0], p[1], p[2] != 0);
    c->SetClosed(false);
    g->MainOutline()->Elements().AddPath(std::move(c));
    Font().EndUpdate(false);
    return g;
  }
};

// The text depends on how much is selected: one contour is described in full, several are only
// counted, and with none the whole glyph is summed up.
TEST_F(ControllerStatus, GlyphInfoTexts) {
  fController->SetGlyphContainer(OpenContourGlyph());
  Layer().GetSelection().AddElementSelection(2);
  EXPECT_EQ(fController->StatusGlyphInfo(),
            "opn -->      Cubic open contour [2] with 7 nodes and clockwise direction selected");
  Layer().GetSelection().AddElementSelection(0);
  EXPECT_EQ(fController->StatusGlyphInfo(), "opn -->      2 contours selected");
  Layer().GetSelection().Clear();
  // The sum is 3 + 3 + 7 = 13 nodes, control points included.
  EXPECT_EQ(fController->StatusGlyphInfo(), "opn -->      3 contours, 13 nodes");
  fController->SelectGlyph(Glyph("empty"));
  fController->SetSelectionMode(TElementSelectionMode::smPoint);
  EXPECT_EQ(fController->StatusGlyphInfo(), "empty -->      Empty");
  std::string hint, info;
  fController->CursorPositionInUnits = {12.4, -3.6};
  EXPECT_TRUE(fController->GetStatus(hint, info));
  // Coordinates are rounded to the nearest unit: 12.4 gives 12 and -3.6 gives -4, where cutting
  // off the fraction would give -3.
  EXPECT_EQ(hint, "(12,-4)");
  EXPECT_EQ(info, "empty -->      Empty");
}

// The drag records are filled in by hand, without a mouse drag, so each text is checked against
// exact values.
TEST_F(ControllerStatus, DragTextsWithFoldedAngles) {
  // One degree in radians, the unit in which the records hold their angles.
  constexpr double kDeg = 0.017453292519943295;
  TTransformDragState& t = fController->fTransform;
  struct Row {
    TContourSelectionMode Mode;
    TWorkingPoint Handle;
    std::string Text;
  };
  t.fResizeRecord.ScaleX = 1.5;
  t.fResizeRecord.ScaleY = 1.2;
  t.fSkewRecord.AngleX = 10 * kDeg;
  t.fSkewRecord.AngleY = -180 * kDeg;
  t.fRotateRecord.TheAngle = 200 * kDeg;
  // Side handles skew and corner handles rotate. Angles are folded into (-180, 180]: -180 becomes
  // 180, and 200 becomes 200 - 360 = -160.
  const Row rows[] = {
      {TContourSelectionMode::csmResize, TWorkingPoint::wpTop, "Resizing: H:150.00% V:120.00%"},
      {TContourSelectionMode::csmRotateAndSkew, TWorkingPoint::wpTop, "Horizontal skew: 10.00 degrees"},
      {TContourSelectionMode::csmRotateAndSkew, TWorkingPoint::wpLeft, "Vertical skew: 180.00 degrees"},
      {TContourSelectionMode::csmRotateAndSkew, TWorkingPoint::wpLeftTop, "Rotating: -160.00 degrees"},
  };
  fController->SetGlyphMode(TGlyphMode::GM_ContourWorkingPointStarted);
  for (const Row& r : rows) {
    fController->SetContourSelectionMode(r.Mode);
    t.fActiveWorkingPoint = r.Handle;
    std::string hint, info;
    EXPECT_TRUE(fController->GetStatus(hint, info));
    EXPECT_EQ(info, r.Text);
  }
  // The knife: start, end, length and the angle in (-180, 180].
  fController->SetGlyphMode(TGlyphMode::GM_KnifeStarted);
  fController->DragData().StartFrom({0, 0});
  // Moving 10 left and 10 down gives a length of sqrt(200) = 14.142 and an angle of -135 degrees.
  fController->DragData().MoveTo({-10, -10});
  std::string hint, info;
  EXPECT_TRUE(fController->GetStatus(hint, info));
  EXPECT_EQ(info, "(0,0) - (-10,-10) length 14.142 angle -135.000 degrees");
  // The measure drag reports through the measure panel instead.
  fController->SetGlyphMode(TGlyphMode::GM_MeasureStarted);
  EXPECT_FALSE(fController->GetStatus(hint, info));
  fController->UpdateMeasureInfo();
  // The panel shows the same drag differently: distances without a sign, two decimals, and the
  // angle counted from 0 to 360, so -135 becomes 225.
  EXPECT_EQ(fWindow.Measure, (std::vector<std::string>{"(0, 0)", "(10, 10)", "14.14", "225.00"}));
  fController->SetGlyphMode(TGlyphMode::GM_None);
  fController->UpdateMeasureInfo();
  // Outside the measuring modes the four fields fall back to dashes.
  EXPECT_EQ(fWindow.Measure, (std::vector<std::string>{"-", "-", "-", "-"}));
}

}  // namespace
}  // namespace vc::testing
