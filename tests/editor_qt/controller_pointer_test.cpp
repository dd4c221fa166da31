// The glyph editor's pointer, driven as the window delivers it: presses,
// moves and releases in canvas pixels give modes, cursors and document
// commands; a drag is one command on release.

#include <gtest/gtest.h>

#include "editor/editor_cursor_numbers.h"
#include "editor/qt/free_draw.h"
#include "editor_qt/controller_test_support.h"
#include "geometry/contour.h"
#include "geometry/point_selection.h"
#include "model/glyphcontainer.h"
#include "model/guide_line_settings.h"
#include "model/metrics_settings.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "model/vellumcraft_project.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"

namespace vc::testing {
namespace {

using M = TGlyphMode;
using B = TMouseButton;
constexpr TShiftState kLeft = ShiftBit(TShiftStateItem::ssLeft);
constexpr TShiftState kDouble = ShiftBit(TShiftStateItem::ssDouble);

class ControllerPointer : public ControllerFixture {
protected:
  void SetUp() override {
    ControllerFixture::SetUp();
    fDocument->Project().GuideLines().SetShowGuideLines(false);
  }
  // The canvas pixel of a unit position (zoom 1, units y 800 at the top).
  static TPoint Px(double aX, double aY) { return {static_cast<int32_t>(aX), static_cast<int32_t>(800 - aY)}; }
  void Press(TPoint aAt, TShiftState aShift = 0, B aButton = B::mbLeft) {
    fController->MouseDown(aButton, aShift | (aButton == B::mbLeft ? kLeft : 0), aAt.X, aAt.Y);
  }
  void Move(TPoint aAt, TShiftState aShift = kLeft) { fController->MouseMove(aShift, aAt.X, aAt.Y); }
  void Release(TPoint aAt, TShiftState aShift = 0, B aButton = B::mbLeft) {
    fController->MouseUp(aButton, aShift, aAt.X, aAt.Y);
  }
  // Press at aFrom, move by (aDx, aDy) pixels in aSteps moves, release.
  void Drag(TPoint aFrom, int32_t aDx, int32_t aDy, int aSteps = 1, TShiftState aShift = 0) {
    Press(aFrom, aShift);
    for (int i = 1; i <= aSteps; ++i) Move({aFrom.X + aDx * i / aSteps, aFrom.Y + aDy * i / aSteps}, aShift | kLeft);
    Release({aFrom.X + aDx, aFrom.Y + aDy}, aShift);
  }
  std::vector<std::string> Names() const { return fCommands->Names(); }
  std::string Args(size_t i = 0) const { return i < fCommands->Calls.size() ? fCommands->Calls[i].Args : ""; }
  M Mode() const { return fController->GlyphMode(); }
  TGlyphLayerSelection& Sel() { return Layer().GetSelection(); }
  void PointMode() { fController->SetSelectionMode(TElementSelectionMode::smPoint); }
};

TEST_F(ControllerPointer, PointPressesAndDrags) {
  PointMode();
  // Shift-click toggles the point and no drag follows.
  Press(Px(100, 0), kShift);
  EXPECT_EQ(Mode(), M::GM_DUMMY);
  EXPECT_TRUE(Sel().PointSelectionExists(0, 0));
  Move(Px(140, 0), kShift | kLeft);
  EXPECT_EQ(Mode(), M::GM_DUMMY);
  Release(Px(140, 0), kShift);
  EXPECT_EQ(Mode(), M::GM_None);
  EXPECT_TRUE(Names().empty());

  // 2 pixels do not start the move, 3 do; the release is one command.
  Press(Px(300, 200));
  EXPECT_EQ(Mode(), M::GM_MovePointsStart);
  EXPECT_TRUE(Sel().PointSelectionExists(0, 2));
  EXPECT_FALSE(Sel().PointSelectionExists(0, 0));
  Move({Px(300, 200).X + 2, Px(300, 200).Y});
  EXPECT_EQ(Mode(), M::GM_MovePointsStart);
  Move({Px(300, 200).X + 3, Px(300, 200).Y});
  EXPECT_EQ(Mode(), M::GM_MovePointsStarted);
  EXPECT_EQ(fWindow.Cursor, cursors::crMovePoint);
  Move({Px(300, 200).X + 30, Px(300, 200).Y - 10});
  Release({Px(300, 200).X + 30, Px(300, 200).Y - 10});
  EXPECT_EQ(Mode(), M::GM_None);
  ASSERT_EQ(Names(), std::vector<std::string>{"GlyphMoveSelectedPoints"});
  EXPECT_EQ(Args(), "30 10 {0,1,14} 6");  // smooth joins kept, joined within the snap distance
  EXPECT_EQ(fCommands->Calls[0].SelectedGlyphs, std::vector<int32_t>{Glyph("box")->GlyphIndex()});
  // The glyph itself moved only through the command.
  EXPECT_EQ(Layer().Outline().Elements()[0]->AsPath()->Contour()[2]->Coordinate.X, 300);
}

TEST_F(ControllerPointer, ClicksOnSelectedItemsCycleHandles) {
  PointMode();
  Sel().AddPointSelection(0, 0);
  Sel().AddPointSelection(0, 1);
  Press(Px(100, 0));
  EXPECT_EQ(Mode(), M::GM_MovePointsAlreadySelectedStart);
  Release(Px(100, 0));
  EXPECT_EQ(fController->PointSelectionMode(), TPointSelectionMode::psmResize);
  // With the resize box shown the press lands on its corner handle.
  Press(Px(100, 0));
  EXPECT_EQ(Mode(), M::GM_PointWorkingPointStart);
  Release(Px(100, 0));
  EXPECT_EQ(Mode(), M::GM_None);
  EXPECT_TRUE(Names().empty());

  // Elements: a click on the selected element toggles resize and rotate.
  fController->SetSelectionMode(TElementSelectionMode::smElement);
  Sel().AddElementSelection(0);
  Press(Px(200, 100));
  EXPECT_EQ(Mode(), M::GM_MoveElementsAlreadySelectedStart);
  Release(Px(200, 100));
  EXPECT_EQ(fController->ContourSelectionMode(), TContourSelectionMode::csmRotateAndSkew);
  // In the rotate tool the press hits the box's control point, a drag moves
  // only that point.
  Drag(Px(200, 100), 20, 0);
  EXPECT_TRUE(Names().empty());
  // In the resize tool a drag moves the element; Ctrl copies.
  fController->SetContourSelectionMode(TContourSelectionMode::csmResize);
  Drag(Px(200, 100), 20, 0);
  Drag(Px(220, 100), 0, -40, 2, kCtrl);
  EXPECT_EQ(Names(), (std::vector<std::string>{"GlyphMoveSelectedElements", "GlyphDuplicateSelectedElements"}));
  EXPECT_EQ(Args(0), "20 0");
  EXPECT_EQ(Args(1), "0 40");
}

TEST_F(ControllerPointer, ButtonsRulersAndEmptySpace) {
  // The middle button pans and its release returns to idle.
  Press({500, 400}, 0, B::mbMiddle);
  EXPECT_EQ(Mode(), M::GM_HandStarted);
  Move({480, 390}, ShiftBit(TShiftStateItem::ssMiddle));
  EXPECT_EQ(fWindow.Count("ScrollByPixels 20 10"), 1);
  Release({480, 390}, 0, B::mbMiddle);
  EXPECT_EQ(Mode(), M::GM_None);
  EXPECT_EQ(fWindow.Cursor, crDefault);

  // A right press selects the element under it (the context menu follows).
  fController->SetSelectionMode(TElementSelectionMode::smElement);
  Press(Px(200, 100), 0, B::mbRight);
  EXPECT_TRUE(Sel().ElementSelectionExists(0));
  Release(Px(200, 100), 0, B::mbRight);
  EXPECT_EQ(Mode(), M::GM_MoveElementsStart);
  fController->SetGlyphMode(M::GM_None);  // as the window's context menu does

  // Empty space clears the selection; a drag there is a rubber band.
  fWindow.Height = 900;
  Press(Px(600, 600));
  EXPECT_EQ(Sel().ElementSelection().Count(), 0);
  Move(Px(90, -10));
  EXPECT_EQ(Mode(), M::GM_RectangleSelectionStarted);
  Release(Px(90, -10));
  EXPECT_EQ(Mode(), M::GM_None);
  EXPECT_TRUE(Sel().ElementSelectionExists(0));

  // Rulers: the corner does nothing; a click on the top ruler adds nothing.
  fPainter->fRulerSize = 20;
  fDocument->Project().GuideLines().SetShowGuideLines(true);
  const int32_t before = fDocument->Project().GuideLines().GuidelinesHorizontal().Count();
  Press({5, 5});
  EXPECT_EQ(Mode(), M::GM_None);
  Release({5, 5});
  Press({300, 10});
  EXPECT_EQ(Mode(), M::GM_GuidelineHorizontalStart);
  Release({300, 10});
  EXPECT_EQ(Mode(), M::GM_None);
  EXPECT_EQ(fDocument->Project().GuideLines().GuidelinesHorizontal().Count(), before);
  // Pulled out of the ruler it is added where it is dropped.
  Drag({300, 10}, 0, 290);
  ASSERT_EQ(fDocument->Project().GuideLines().GuidelinesHorizontal().Count(), before + 1);
  EXPECT_EQ(fDocument->Project().GuideLines().GuidelinesHorizontal().Get(before).Value(), 500);
  EXPECT_GE(fFrame.UpdateAll, 1);
  EXPECT_TRUE(Names().empty());  // guidelines are no document command
}

TEST_F(ControllerPointer, GuidelineDragsMoveCopyDropAndTurn) {
  TGuideLineSettings& g = fDocument->Project().GuideLines();
  g.SetShowGuideLines(true);
  g.GuidelinesHorizontal().Add(500);
  // Moved.
  Drag(Px(600, 500), 0, 100);
  ASSERT_EQ(g.GuidelinesHorizontal().Count(), 1);
  EXPECT_EQ(g.GuidelinesHorizontal().Get(0).Value(), 400);
  // Copied with Ctrl.
  Drag(Px(600, 400), 0, -50, 1, kCtrl);
  ASSERT_EQ(g.GuidelinesHorizontal().Count(), 2);
  // Dropped on the ruler (outside the canvas): deleted.
  Drag(Px(600, 450), 0, -500, 5);
  EXPECT_EQ(g.GuidelinesHorizontal().Count(), 1);
  // Turned with Shift: a diagonal through the press point's projection.
  Press(Px(600, 400), kShift);
  EXPECT_EQ(Mode(), M::GM_MoveGuidelineHorizontalAngleStart);
  Move(Px(700, 500), kShift | kLeft);
  EXPECT_EQ(Mode(), M::GM_MoveGuidelineDiagonalAngleStarted);
  Release(Px(700, 500), kShift);
  EXPECT_EQ(g.GuidelinesHorizontal().Count(), 0);
  ASSERT_EQ(g.GuidelinesDiagonal().Count(), 1);
  EXPECT_EQ(g.GuidelinesDiagonal().Get(0).Point1().X, 600);
  EXPECT_EQ(g.GuidelinesDiagonal().Get(0).Point1().Y, 400);
  EXPECT_NEAR(g.GuidelinesDiagonal().Get(0).Angle(), 45, 1e-9);
}

TEST_F(ControllerPointer, ZoomMarqueeAndBearing) {
  // A marquee 200 x 50 on an 800 x 600 canvas zooms by 4.
  fWindow.Width = 800;
  fWindow.Height = 600;
  fController->SetGlyphMode(M::GM_ZoomInStart);
  Drag({100, 100}, 200, 50);
  EXPECT_DOUBLE_EQ(fWindow.Zoom, 4);
  EXPECT_EQ(Mode(), M::GM_ZoomInStart);
  // A click zooms in by 1.25.
  Press({10, 10});
  Release({10, 10});
  EXPECT_DOUBLE_EQ(fWindow.Zoom, 5);
}

TEST_F(ControllerPointer, SideBearingDrag) {
  TMetricsSettings& metrics = fDocument->Project().Metrics();
  metrics.SetVisible(true);
  metrics.SetLocked(false);
  // The right side-bearing line at x 400.
  Press(Px(400, 300));
  EXPECT_EQ(Mode(), M::GM_MoveBearingRightStart);
  EXPECT_EQ(fWindow.Cursor, cursors::crHSplit);
  Move(Px(425, 300));
  Release(Px(425, 300));
  EXPECT_EQ(Mode(), M::GM_None);
  ASSERT_EQ(Names(), std::vector<std::string>{"ActionLayerPropertyChange"});
  EXPECT_EQ(Args(), std::to_string(int(TGlyphProperty::gpRSB)) + " 125");
}

TEST_F(ControllerPointer, DoubleClicksSwitchSelectionKind) {
  fController->SetSelectionMode(TElementSelectionMode::smPoint);
  // On a contour in point mode the double click switches to elements.
  Press(Px(200, 200));
  Release(Px(200, 200));
  fController->DblClick();
  Press(Px(200, 200), kDouble);
  Release(Px(200, 200));
  EXPECT_EQ(fController->SelectionMode(), TElementSelectionMode::smElement);
  EXPECT_FALSE(fController->CompositeDoubleClick);
}

TEST_F(ControllerPointer, SegmentsAndMeasure) {
  PointMode();
  // A click on a segment inserts a point there; a drag bends the segment.
  Press(Px(100, 100));
  EXPECT_EQ(Mode(), M::GM_OutlineSelectedStart);
  EXPECT_EQ(fWindow.Cursor, cursors::crSegment);
  Release(Px(100, 100));
  Press(Px(200, 200));
  Move(Px(200, 230));
  EXPECT_EQ(Mode(), M::GM_OutlineSelectedStarted);
  Release(Px(200, 230));
  EXPECT_EQ(Mode(), M::GM_None);
  ASSERT_EQ(Names(), (std::vector<std::string>{"SplitContourSegmentAtPos", "SegmentMove"}));
  EXPECT_EQ(Args(0), "100 100 3");
  EXPECT_EQ(Args(1), "200 200 200 230 3");
  // The measure tool stores nothing and stays.
  fController->SetGlyphMode(M::GM_MeasureStart);
  Press(Px(500, 500));
  EXPECT_EQ(Mode(), M::GM_MeasureStarted);
  Move(Px(600, 500));
  Release(Px(600, 500));
  EXPECT_EQ(Mode(), M::GM_MeasureStart);
  EXPECT_EQ(Names().size(), 2u);
}

TEST_F(ControllerPointer, EdgeCases) {
  // A drag from a point on a locked master never starts; the release only
  // ends the mode.
  PointMode();
  fDocument->FontContainer().FontMasters().DefaultMaster()->SetLocked(true);
  Press(Px(100, 0));
  Move(Px(140, 0));
  EXPECT_EQ(Mode(), M::GM_MovePointsStart);
  Release(Px(140, 0));
  EXPECT_EQ(Mode(), M::GM_None);
  EXPECT_TRUE(Names().empty());
  fDocument->FontContainer().FontMasters().DefaultMaster()->SetLocked(false);

  // A move with the button flag but without ssLeft is a hover.
  Press(Px(100, 0));
  Move(Px(400, 600), 0);
  EXPECT_FALSE(fController->LeftMouseButtonDown());
  fController->SetGlyphMode(M::GM_None);

  // The left side-bearing line of a zero-width glyph dragged right changes
  // the right side bearing.
  TMetricsSettings& metrics = fDocument->Project().Metrics();
  metrics.SetVisible(true);
  metrics.SetLocked(false);
  fController->SetGlyphContainer(AddGlyph("zero", -1, 0, 100, 0, 300, 200));
  fController->SetSelectionMode(TElementSelectionMode::smElement);
  Press(Px(0, 400));
  EXPECT_EQ(Mode(), M::GM_MoveBearingLeftStart);
  Move(Px(10, 400));
  Release(Px(10, 400));
  ASSERT_EQ(Names(), std::vector<std::string>{"ActionLayerPropertyChange"});
  EXPECT_EQ(Args(), std::to_string(int(TGlyphProperty::gpRSB)) + " -290");
  metrics.SetVisible(false);

  // Hover over a guideline: Shift turns (13), Ctrl copies (14, also with Shift).
  fDocument->Project().GuideLines().SetShowGuideLines(true);
  fDocument->Project().GuideLines().GuidelinesHorizontal().Add(600);
  Move(Px(700, 600), 0);
  EXPECT_EQ(fWindow.Cursor, cursors::crVSplit);
  Move(Px(700, 601), kShift);
  EXPECT_EQ(fWindow.Cursor, cursors::crGuideline);
  Move(Px(700, 600), kCtrl);
  EXPECT_EQ(fWindow.Cursor, cursors::crDuplicate);
  Move(Px(700, 601), kShift | kCtrl);
  EXPECT_EQ(fWindow.Cursor, cursors::crDuplicate);
  fDocument->Project().GuideLines().SetShowGuideLines(false);
  // The rotate tool's corner handles rotate.
  fController->SetGlyphContainer(Glyph("box"));
  fController->SetSelectionMode(TElementSelectionMode::smElement);
  Sel().AddElementSelection(0);
  fController->SetContourSelectionMode(TContourSelectionMode::csmRotateAndSkew);
  Move(Px(300, 200), 0);
  EXPECT_EQ(fWindow.Cursor, cursors::crRotate);
  // Over the rulers the cursor is the default one.
  fPainter->fRulerSize = 20;
  Move({5, 300}, 0);
  EXPECT_EQ(fWindow.Cursor, crDefault);
}

}  // namespace
}  // namespace vc::testing
