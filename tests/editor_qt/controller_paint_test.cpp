// The controller's painter hand-over, hover, drag permission and the
// select-and-centre and component commands.

#include <gtest/gtest.h>

#include "editor_qt/controller_test_support.h"
#include "fontdata/smart_text.h"
#include "geometry/composite_member.h"
#include "model/glyphcontainer.h"
#include "model/vellumcraft_project.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"

namespace vc::testing {
namespace {

using ControllerPaint = ControllerFixture;

// The checks compare addresses, so the painter must work on the controller's own project, layers,
// smart text and drag data, not on copies that could fall behind.
TEST_F(ControllerPaint, PaintSetupHandsTheStateToThePainter) {
  fWindow.Zoom = 2;
  fController->SetGlyphMode(TGlyphMode::GM_KnifeStart);
  // Zoom and mode are set before this call because the checks below read what the painter holds
  // once it returns.
  fController->PaintSetup();
  EXPECT_EQ(fPainter->fVellumcraftProject, &fDocument->Project());
  EXPECT_EQ(fPainter->fGlyph, Glyph("box"));
  EXPECT_EQ(fPainter->fActiveLayer, fController->ActiveLayer());
  EXPECT_EQ(fPainter->fActiveMetrics, fController->ActiveMetrics());
  EXPECT_EQ(fPainter->fLayer, fController->BaseLayerInstance().Layer());
  EXPECT_EQ(fPainter->fSmartText, &fController->SmartText());
  EXPECT_EQ(fPainter->fDragData, &fController->DragData());
  EXPECT_EQ(fPainter->fGlyphMode, TGlyphMode::GM_KnifeStart);
  EXPECT_EQ(fPainter->fScaleFactor, 2);
  EXPECT_EQ(fPainter->fScrollPos.Y, fWindow.ScrollY);
}

TEST_F(ControllerPaint, DragStartsBeyondTheDragDistanceOnAnUnlockedMaster) {
  fController->MouseMoveData.SetFirst(0, 100, 100);
  // From 100 to 102 is 2 pixels; the next step, 103, makes 3, the smallest distance accepted here.
  fController->MouseMoveData.SetLast(0, 102, 100);
  EXPECT_FALSE(fController->CanStartDrag(0));  // 2 pixels: still a click
  fController->MouseMoveData.SetLast(0, 103, 100);
  // The cast in the message makes a failing kind print as a number, since a uint8_t would be
  // streamed as a character.
  for (uint8_t kind : {0, 1, 3, 4, 5}) EXPECT_TRUE(fController->CanStartDrag(kind)) << int(kind);
  // The pointer still stands 3 pixels from the press, so only the lock can refuse kinds 3 and 5;
  // kind 1 stays allowed.
  Font().FontMasters().DefaultMaster()->SetLocked(true);
  EXPECT_FALSE(fController->CanStartDrag(3));
  EXPECT_FALSE(fController->CanStartDrag(5));
  EXPECT_TRUE(fController->CanStartDrag(1));
  // A move that started from the lasso returns to it.
  fController->fMoveStartedFromLasso = true;
  fController->SetGlyphMode(TGlyphMode::GM_MovePointsStarted);
  fController->FinishMoveMode();
  EXPECT_EQ(fController->GlyphMode(), TGlyphMode::GM_FreehandStart);
  // The return to the lasso works once: a second finish, with the flag not set again, ends in
  // GM_None.
  fController->FinishMoveMode();
  EXPECT_EQ(fController->GlyphMode(), TGlyphMode::GM_None);
  EXPECT_TRUE(fController->IsInsideCanvas(0, 0));
  // The right edge is exclusive: x = 0 is inside, x = Width is already outside.
  EXPECT_FALSE(fController->IsInsideCanvas(fWindow.Width, 0));
}

TEST_F(ControllerPaint, HoverHighlightsThePointUnderThePointer) {
  fController->SetSelectionMode(TElementSelectionMode::smPoint);
  // The target is point 2 of the box contour. Converting it through the controller keeps the test
  // independent of the current scroll and zoom.
  const TPoint p = fController->UnitsToCanvas({300, 200});
  fWindow.Log.clear();
  // One pixel beside the point still counts as a hit.
  fController->UpdateHover(p.X + 1, p.Y);
  EXPECT_TRUE(fController->fHoverPointVisible);
  EXPECT_NE(fController->fHoverPointNodeId, 0);
  fController->UpdateHover(p.X + 1, p.Y);  // the same point: no repaint
  EXPECT_EQ(fWindow.Count("InvalidateCanvas"), 1);
  fController->UpdateHover(p.X + 60, p.Y);
  EXPECT_FALSE(fController->fHoverPointVisible);
  // The count runs on from the clear above: one repaint when the highlight appeared and one when
  // it went.
  EXPECT_EQ(fWindow.Count("InvalidateCanvas"), 2);
  // Other kinds show no point hover.
  fController->UpdateHover(p.X + 1, p.Y);
  fController->SetSelectionMode(TElementSelectionMode::smElement);
  // The pointer has not moved since the last hover, so only the new selection mode can take the
  // highlight away.
  fController->UpdateHover(p.X + 1, p.Y);
  EXPECT_FALSE(fController->fHoverPointVisible);
}

TEST_F(ControllerPaint, SelectAndCentre) {
  fController->SelectAndCenterPoint(0, 2);
  EXPECT_EQ(fController->SelectionMode(), TElementSelectionMode::smPoint);
  EXPECT_EQ(fController->NumberOfSelectedPoints(), 1);
  EXPECT_DOUBLE_EQ(fWindow.Zoom, 5);
  fController->SelectAndCenterContour(0);
  EXPECT_EQ(fController->SelectionMode(), TElementSelectionMode::smElement);
  EXPECT_EQ(fController->NumberOfSelectedElements(), 1);
  // 0.4 x the smaller of 1000 / 200 and 800 / 200.
  EXPECT_DOUBLE_EQ(fWindow.Zoom, 0.4 * 4);
  // Indexes that name nothing change nothing.
  fController->SelectAndCenterPoint(0, 9);
  // The box has one contour, index 0, with points 0 to 3, so point 9 and contour 5 are both out of
  // range and the contour selected before stays selected.
  fController->SelectAndCenterContour(5);
  EXPECT_EQ(fController->NumberOfSelectedElements(), 1);
}

TEST_F(ControllerPaint, EditingAComponentOpensItsGlyphInTheRun) {
  Font().BeginUpdate();
  // The component is appended after the box's square, so the square is element 0 and the component
  // element 1.
  TOutlineComponent* component = Glyph("box")->MainOutline()->Elements().AddComponent();
  component->Component().SetGlyph(Glyph("tri"));
  Font().EndUpdate(false);
  EXPECT_FALSE(fController->EditSelectedComponent());  // nothing selected
  Layer().GetSelection().AddElementSelection(0);        // a contour
  EXPECT_FALSE(fController->EditSelectedComponent());
  // AddElementSelection adds to what is selected, so the contour has to be cleared for the
  // component to stand alone.
  Layer().GetSelection().Clear();
  Layer().GetSelection().AddElementSelection(1);
  EXPECT_TRUE(fController->EditSelectedComponent());
  EXPECT_EQ(fController->GlyphContainer(), Glyph("tri"));
  // The run began as "b", the box's character; opening the component put "t", the character of
  // "tri", behind it.
  EXPECT_EQ(fController->SmartText().GetText(), "bt");
}

}  // namespace
}  // namespace vc::testing

#include "layout/shaping/otlf_shapingengine.h"
#include "layout/shaping/otlf_shapingengine_segment.h"

namespace vc::testing {
namespace {

// Lays a run out left to right on one line: each glyph's cell spans its
// advance, from 800 units above the base line to 200 below.
class TLineLayout : public IGlyphRunShaper {
public:
  // Does nothing, so the glyphs keep their own advances and the positions in the tests can be
  // worked out by hand.
  void ApplyToRun(TGlyphRun&, TScriptSegment&, TOpenTypeFeatureScript*, TOpenTypeFeatureLanguage*, int32_t,
                  bool) override {}
  void CalcPositions(TGlyphRun& aRun, const TRect&, double aScale, const TPointF& aOrigin, TVariationMetrics*,
                     TGlyphDrawMode) override {
    // Declared outside both loops, so a new segment continues where the one before it ended.
    double x = aOrigin.X;
    for (int32_t s = 0; s < aRun.Count(); ++s)
      for (int32_t i = 0; i < aRun.Items(s)->Count(); ++i) {
        TGlyphPositioning* g = aRun.Items(s)->Items(i);
        g->fLeft = x;
        // Advances x and stores the new value in one step, so each right edge is the next glyph's
        // left edge. At scale 1 from origin 0, "b" with advance 400 spans 0 to 400 and "t" with
        // 600 spans 400 to 1000.
        g->fRight = x += g->AdvanceWidth() * aScale;
        g->fBase = aOrigin.Y;
        // Y grows downwards here, so going up from the base line subtracts.
        g->fTop = aOrigin.Y - 800 * aScale;
        g->fBottom = aOrigin.Y + 200 * aScale;
      }
  }
  // Moves every cell by the same amount without laying out again; widths and heights stay as
  // CalcPositions left them.
  void Scroll(TGlyphRun& aRun, double aDX, double aDY) override {
    for (int32_t s = 0; s < aRun.Count(); ++s)
      for (int32_t i = 0; i < aRun.Items(s)->Count(); ++i) {
        TGlyphPositioning* g = aRun.Items(s)->Items(i);
        g->fLeft += aDX;
        g->fRight += aDX;
        g->fBase += aDY;
        g->fTop += aDY;
        g->fBottom += aDY;
      }
  }
};

TEST_F(ControllerPaint, AGlyphOfTheTextRunBecomesTheEditedGlyph) {
  TLineLayout layout;
  fPainter->fShaper = &layout;
  TSmartText& t = fController->SmartText();
  // The current position goes behind "b" so that "t" is inserted there, then back to 0 so that "b"
  // is the edited glyph again.
  t.SetCurrent(1);
  t.AddCharacter('t', 0, false);
  t.SetCurrent(0);
  ASSERT_EQ(t.GetText(), "bt");
  fController->PaintSetup();
  // The edited "b" stands at the origin, "t" follows 400 units on.
  EXPECT_FALSE(fController->TextRunGlyphAt(10, -10, true));    // the current item
  // The run ends at 400 + 600 = 1000, so 2000 lies past its last cell.
  EXPECT_FALSE(fController->TextRunGlyphAt(2000, -10, true));  // nothing there
  // With false the call only reports the hit, 10 units into "t"; the edited glyph stays the box
  // until the same call is made with true.
  EXPECT_TRUE(fController->TextRunGlyphAt(410, -10, false));
  EXPECT_EQ(fController->GlyphContainer(), Glyph("box"));
  // Read before the switch, which changes the scroll position.
  const double scrollX = fWindow.ScrollX;
  EXPECT_TRUE(fController->TextRunGlyphAt(410, -10, true));
  EXPECT_EQ(fController->GlyphContainer(), Glyph("tri"));
  EXPECT_EQ(t.Current(), 1);
  // The run stays where it was on screen: the view moved by the new
  // glyph's offset in the run.
  EXPECT_DOUBLE_EQ(fController->CurrentOffsetUnits().X, 400);
  // The spot at 410 in the box's units is 10 in those of "tri". Lowering ScrollX by 400 as well
  // leaves its distance from the left canvas edge unchanged.
  EXPECT_DOUBLE_EQ(fWindow.ScrollX, scrollX - 400);
  // The painter belongs to the fixture and outlives this test body, so it must let go of the local
  // layout first.
  fPainter->fShaper = nullptr;
}

}  // namespace
}  // namespace vc::testing
