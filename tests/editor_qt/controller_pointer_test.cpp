// The glyph editor's pointer, driven as the window delivers it: presses,
// moves and releases in canvas pixels give modes, cursors and document
// commands; a drag is one command on release.

#include <gtest/gtest.h>

#include "editor/editor_cursor_numbers.h"
#include "editor/qt/free_draw.h"
#include "editor/qt/key_codes.h"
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
#include "outline/outline_metrics.h"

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

namespace vc::testing {
namespace {

// The rotate-and-skew box of a selected element: corners rotate, the top and
// bottom edges skew sideways, the left and right ones up and down, the
// control point moves.
TEST_F(ControllerPointer, RotateToolCursorsOverTheHandles) {
  fWindow.Height = 900;  // the box's bottom edge inside the canvas
  fController->SetSelectionMode(TElementSelectionMode::smElement);
  Sel().AddElementSelection(0);
  fController->SetContourSelectionMode(TContourSelectionMode::csmRotateAndSkew);
  struct Row {
    const char* Handle;
    TPoint At;
    TCursor Cursor;
  };
  const Row rows[] = {
      {"left top", Px(100, 200), cursors::crRotate},     {"right bottom", Px(300, 0), cursors::crRotate},
      {"top", Px(200, 200), cursors::crSizeWE},          {"bottom", Px(200, 0), cursors::crSizeWE},
      {"left", Px(100, 100), cursors::crSizeNS},         {"right", Px(300, 100), cursors::crSizeNS},
      {"control point", Px(200, 100), cursors::crSizeAll},
  };
  for (const Row& r : rows) {
    fWindow.Cursor = 12345;
    Move({600, 100}, 0);  // away, so the next move is a new position
    Move(r.At, 0);
    EXPECT_EQ(fWindow.Cursor, r.Cursor) << r.Handle;
  }
  // In the resize tool the same corner is a resize handle.
  fController->SetContourSelectionMode(TContourSelectionMode::csmResize);
  Move({600, 100}, 0);
  Move(Px(300, 0), 0);
  EXPECT_NE(fWindow.Cursor, cursors::crRotate);
  EXPECT_NE(fWindow.Cursor, crDefault);
}

// The top and bottom side-bearing lines of a font with vertical metrics:
// the drag sets the bearing between the ink box and the release point.
TEST_F(ControllerPointer, TopAndBottomBearingDrags) {
  Font().SetIncludesVertical(true);
  Layer().Metrics().InitVerticalMetricsOffset(700, 800);  // top line 700, bottom -100
  TMetricsSettings& metrics = fDocument->Project().Metrics();
  metrics.SetVisible(true);
  metrics.SetLocked(false);
  metrics.SetLines(TMetricReferenceLines{TMetricReferenceLine::mrlLeftSideBearing,
                                         TMetricReferenceLine::mrlRightSideBearing,
                                         TMetricReferenceLine::mrlTopSideBearing,
                                         TMetricReferenceLine::mrlBottomSideBearing});
  fWindow.Height = 1000;
  struct Row {
    TPoint From, To;
    M Start;
    TGlyphProperty Property;
    const char* Value;
  };
  const Row rows[] = {
      // Ink 0 .. 200: the top bearing is release Y - 200, the bottom 0 - release Y.
      {Px(600, 700), Px(600, 750), M::GM_MoveBearingTopStart, TGlyphProperty::gpTSB, "550"},
      {Px(600, -100), Px(600, -150), M::GM_MoveBearingBottomStart, TGlyphProperty::gpBSB, "150"},
  };
  for (const Row& r : rows) {
    fCommands->Calls.clear();
    Press(r.From);
    EXPECT_EQ(Mode(), r.Start);
    EXPECT_EQ(fWindow.Cursor, cursors::crVSplit);
    Move(r.To);
    Release(r.To);
    EXPECT_EQ(Mode(), M::GM_None);
    ASSERT_EQ(Names(), std::vector<std::string>{"ActionLayerPropertyChange"});
    EXPECT_EQ(Args(), std::to_string(int(r.Property)) + " " + r.Value);
  }
  // Without vertical metrics the lines are not there.
  Font().SetIncludesVertical(false);
  Press(Px(600, 700));
  EXPECT_NE(Mode(), M::GM_MoveBearingTopStart);
  Release(Px(600, 700));
}

// The temporary marquee zoom of Ctrl+Space: a marquee zooms to its span, a
// click steps, Alt zooms out, and releasing Space gives back the tool.
TEST_F(ControllerPointer, TemporaryMarqueeZoomReleases) {
  fWindow.Width = 800;
  fWindow.Height = 600;
  fController->SetGlyphMode(M::GM_MeasureStart);
  uint16_t space = keys::Space;
  fController->FormKeyDown(space, kCtrl);
  EXPECT_EQ(Mode(), M::GM_MarqueeZoomStart);
  Drag({100, 100}, 200, 50, 3, kCtrl);
  EXPECT_DOUBLE_EQ(fWindow.Zoom, 4);
  EXPECT_EQ(Mode(), M::GM_MarqueeZoomStart);
  Press({400, 300}, kCtrl);
  Release({400, 300}, kCtrl);
  EXPECT_DOUBLE_EQ(fWindow.Zoom, 5);
  // Alt switches to zooming out: a click steps by 0.8, a marquee inverts.
  uint16_t alt = keys::Alt;
  fController->FormKeyDown(alt, kCtrl | kAlt);
  Press({400, 300}, kCtrl | kAlt);
  Release({400, 300}, kCtrl | kAlt);
  EXPECT_DOUBLE_EQ(fWindow.Zoom, 4);
  Drag({100, 100}, 400, 50, 3, kCtrl | kAlt);
  EXPECT_DOUBLE_EQ(fWindow.Zoom, 1.0 / (800.0 / 400 * 4));
  space = keys::Space;
  fController->FormKeyUp(space, kCtrl | kAlt);
  EXPECT_EQ(Mode(), M::GM_MeasureStart);
  EXPECT_FALSE(fController->TemporaryMarqueeZoom());
  EXPECT_TRUE(Names().empty());
}

// A double click on a component: the first click selects it, the double
// click turns to points, and its release opens the component's glyph.
TEST_F(ControllerPointer, DoubleClickOnAComponentOpensItsGlyph) {
  Font().BeginUpdate();
  TOutlineComponent* component = Glyph("box")->MainOutline()->Elements().AddComponent();
  component->Component().SetGlyph(Glyph("tri"));
  Font().EndUpdate(false);
  fController->SetSelectionMode(TElementSelectionMode::smElement);
  const TPoint at = Px(250, 400);  // inside the triangle, above the square
  Press(at);
  Release(at);
  EXPECT_TRUE(Sel().ElementSelectionExists(1));
  fController->DblClick();
  EXPECT_TRUE(fController->CompositeDoubleClick);
  EXPECT_EQ(fController->SelectionMode(), TElementSelectionMode::smPoint);
  Press(at, kDouble);
  Release(at);
  EXPECT_FALSE(fController->CompositeDoubleClick);
  EXPECT_EQ(fController->GlyphContainer(), Glyph("tri"));
  EXPECT_TRUE(Names().empty());
}

// A double click on a guideline opens its dialog on the release; one on a
// ruler opens the guideline settings.
TEST_F(ControllerPointer, DoubleClicksOnGuidelinesAndRulers) {
  TGuideLineSettings& g = fDocument->Project().GuideLines();
  g.SetShowGuideLines(true);
  g.GuidelinesHorizontal().Add(500);
  Press(Px(600, 500));
  Release(Px(600, 500));
  fController->DblClick();
  EXPECT_TRUE(fController->GuidelineDoubleClick);
  EXPECT_EQ(fWindow.Count("EditGuideline Horizontal: Y = 500"), 0);  // not before the release
  Press(Px(600, 500), kDouble);
  Release(Px(600, 500));
  EXPECT_FALSE(fController->GuidelineDoubleClick);
  EXPECT_EQ(fWindow.Count("EditGuideline Horizontal: Y = 500"), 1);
  EXPECT_EQ(fFrame.UpdateAll, 1);
  EXPECT_EQ(g.GuidelinesHorizontal().Count(), 1);  // the click did not move it
  // The rulers: over the top ruler the double click opens the settings.
  fPainter->fRulerSize = 20;
  fController->MouseMove(0, 300, 10);
  fController->DblClick();
  EXPECT_EQ(fWindow.Count("GuidelinesChanged"), 1);
  EXPECT_EQ(Mode(), M::GM_None);
  // The corner is no ruler.
  fController->MouseMove(0, 5, 5);
  fController->DblClick();
  EXPECT_EQ(fWindow.Count("GuidelinesChanged"), 1);
}

// The lasso with Shift starts also on a point and adds to the selection.
TEST_F(ControllerPointer, LassoWithShiftAddsFromAPoint) {
  fWindow.Height = 900;
  PointMode();
  Sel().AddPointSelection(0, 0);
  fController->SetGlyphMode(M::GM_FreehandStart);
  // Around the right edge's two points (300, 0) and (300, 200).
  const TPoint loop[] = {Px(300, 200), Px(350, 250), Px(350, -50), Px(250, -50), Px(250, 250), Px(299, 210)};
  Press(loop[0], kShift);
  EXPECT_EQ(Mode(), M::GM_FreehandStarted);
  EXPECT_TRUE(Sel().PointSelectionExists(0, 0));
  for (const TPoint& p : loop) Move(p, kShift | kLeft);
  Release(loop[5], kShift);
  EXPECT_EQ(Mode(), M::GM_FreehandStart);
  EXPECT_EQ(Sel().PointSelection().Count(), 3);
  EXPECT_TRUE(Sel().PointSelectionExists(0, 0));
  EXPECT_TRUE(Sel().PointSelectionExists(0, 2));
  EXPECT_TRUE(Sel().PointSelectionExists(0, 3));
  EXPECT_TRUE(Names().empty());
  // The lasso's outline, as the painter draws it: the press and each move.
  const TContour& lasso = fController->FreehandContour();
  ASSERT_GE(lasso.Count(), 6);
  EXPECT_EQ(lasso[0]->Coordinate.X, 300);
  EXPECT_EQ(lasso[0]->Coordinate.Y, 200);
  EXPECT_EQ(lasso[lasso.Count() - 1]->Coordinate.X, 299);
  EXPECT_EQ(lasso[lasso.Count() - 1]->Coordinate.Y, 210);
  int corners = 0;
  for (int32_t i = 0; i < lasso.Count(); ++i)
    corners += lasso[i]->Coordinate.X == 350 && lasso[i]->Coordinate.Y == -50;
  EXPECT_EQ(corners, 1);
}

// While a rubber band is dragged the paint preparation turns it into the
// lasso outline the painter draws: the band's four corners.
TEST_F(ControllerPointer, RubberBandBecomesTheLassoOutline) {
  Press(Px(600, 600));
  Move(Px(500, 650));
  Move(Px(400, 700));
  EXPECT_EQ(Mode(), M::GM_RectangleSelectionStarted);
  fController->PaintTheGlyph();
  const TContour& band = fController->FreehandContour();
  ASSERT_EQ(band.Count(), 4);
  const double corners[4][2] = {{600, 600}, {400, 600}, {400, 700}, {600, 700}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(band[i]->Coordinate.X, corners[i][0]) << i;
    EXPECT_EQ(band[i]->Coordinate.Y, corners[i][1]) << i;
  }
  Release(Px(400, 700));
  EXPECT_EQ(Mode(), M::GM_None);
}

}  // namespace
}  // namespace vc::testing
