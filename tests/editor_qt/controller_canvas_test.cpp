// The controller's paint preparation on a real canvas: what a paint hands
// the painter while a drag or a tool runs (the moved copy, the pen contour,
// the shape preview, rulers and side bearings), and the placed path
// decorations the pointer picks and hovers.

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <tuple>

#include "editor/qt/qmc_paint_box.h"
#include "editor_qt/controller_test_support.h"
#include "editor_qt/overlay_test_support.h"
#include "editor_qt/painter_test_support.h"
#include "geometry/contour.h"
#include "geometry/point_selection.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/glyphcontainer.h"
#include "model/metrics_settings.h"
#include "model/vellumcraft_project.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/path_decorations.h"
#include "runtime/application_settings.h"
#include "tools/path_decoration_decomposer_v2.h"
#include "variation/font_masters.h"

namespace vc::testing {
namespace {

using M = TGlyphMode;
using B = TMouseButton;
// Press adds this bit for the left button and Move passes it by default, so a plain Move() is a
// drag. A hover has to pass 0 explicitly.
constexpr TShiftState kLeft = ShiftBit(TShiftStateItem::ssLeft);

// What the painter was handed, read while it paints.
struct THandOver {
  int Paints = 0;
  bool Moving = false;
  // Written when a moving layer is present and its element 0 is a path. Otherwise it keeps the
  // value from an earlier paint, so a test checks Moving first.
  TCoordinatePoint MovingCorner{};  // point (0, 2) of the moved copy
  // -1 means no contour was handed over, which keeps that case apart from an empty contour with 0
  // points.
  int PenPoints = -1;
  bool PenIsTheControllersContour = false;
  int NewObjectPoints = -1;
  TDoubleRect NewObjectBounds{};
  TBaseGlyphLayer* Foreground = nullptr;
  bool ShowRulers = false;
  int32_t Left = 0, Right = 0, Top = 0, Bottom = 0;
};

// Copies what it needs into THandOver while Paint runs, because the tests find the painter's
// moving layer, pen and new-object pointers null again once PaintTheGlyph has returned.
class TProbePainter : public TGlyphEditPainter {
public:
  TProbePainter(TQmcPaintBox* aBox, THandOver& aSeen, const TContour* const& aPen)
      : TGlyphEditPainter(aBox), fSeen(aSeen), fPen(aPen) {}
  void Paint() override {
    ++fSeen.Paints;
    fSeen.Moving = fMovingLayer != nullptr;
    if (fMovingLayer) {
      TOutlinePath* path = nullptr;
      if (fMovingLayer->Outline().Elements().ElementAsPath(0, path))
        fSeen.MovingCorner = path->Contour()[2]->Coordinate;
    }
    fSeen.PenPoints = fUserDefinedContour ? fUserDefinedContour->Count() : -1;
    // The null check comes first, so a paint without a pen contour does not count as a match when
    // both pointers are null.
    fSeen.PenIsTheControllersContour = fUserDefinedContour && fUserDefinedContour == fPen;
    fSeen.NewObjectPoints = fContourNewObject ? fContourNewObject->Count() : -1;
    if (fContourNewObject) fSeen.NewObjectBounds = fContourNewObject->CalculateFullBoundingBox();
    fSeen.Foreground = fForegroundLayer;
    fSeen.ShowRulers = fShowRulers;
    fSeen.Left = fMetricsLeft;
    fSeen.Right = fMetricsRight;
    fSeen.Top = fMetricsTop;
    fSeen.Bottom = fMetricsBottom;
    // The real painting still runs after the readings, so the same call also yields the frame
    // whose pixels the tests examine.
    TGlyphEditPainter::Paint();
  }

private:
  THandOver& fSeen;
  // A reference to the fixture's pointer, not a copy of it: the painter is built before Paint()
  // sets fPenContour, and a copy would keep the null it held at that time.
  const TContour* const& fPen;
};

class ControllerCanvas : public ControllerFixture {
protected:
  // The box takes the window's size here, and the painter gets a raw pointer to it. The fixture
  // owns the box and TearDown drops it after the base class has finished.
  std::unique_ptr<TGlyphEditPainter> MakePainter() override {
    fBox = std::make_unique<TQmcPaintBox>();
    fBox->resize(fWindow.Width, fWindow.Height);
    return std::make_unique<TProbePainter>(fBox.get(), fSeen, fPenContour);
  }
  // The settings are filled before the base SetUp builds on them, while the document can be
  // reached only afterwards. Rulers, anchors, guide lines and metrics are switched off so that
  // their pixels do not enter the counts against white, 0xFFFFFFFF.
  void SetUp() override {
    fSettings.ForceLightGlyphBackground = true;
    fSettings.ShowRulers = false;
    fSettings.ShowAnchors = false;
    ControllerFixture::SetUp();
    fDocument->SetAppSettings(&fSettings);
    fDocument->Project().GuideLines().SetShowGuideLines(false);
    fDocument->Project().Metrics().SetVisible(false);
  }
  void TearDown() override {
    ControllerFixture::TearDown();
    fBox.reset();
  }
  // The canvas pixel of a unit position (zoom 1, units y 800 at the top).
  static TPoint Px(double aX, double aY) { return {static_cast<int32_t>(aX), static_cast<int32_t>(800 - aY)}; }
  // The same mapping as Px, for probing the image. A QRect grows downwards from its corner: Q(600,
  // 110) with a 20 by 20 size covers pixel rows 690 to 709, which are units y 110 down to 91.
  static QPoint Q(double aX, double aY) { return {static_cast<int>(aX), static_cast<int>(800 - aY)}; }
  void Press(TPoint aAt, TShiftState aShift = 0, B aButton = B::mbLeft) {
    fController->MouseDown(aButton, aShift | (aButton == B::mbLeft ? kLeft : 0), aAt.X, aAt.Y);
  }
  void Move(TPoint aAt, TShiftState aShift = kLeft) { fController->MouseMove(aShift, aAt.X, aAt.Y); }
  void Release(TPoint aAt, B aButton = B::mbLeft) { fController->MouseUp(aButton, 0, aAt.X, aAt.Y); }
  // The pen pointer is refreshed before painting, since the probe compares against it during the
  // paint. The result refers to the painter's frame, so a test that compares two paints takes a
  // copy() of the earlier one.
  const QImage& Paint() {
    fPenContour = &fController->NewTrueTypeContour();
    fController->PaintTheGlyph();
    return static_cast<TGlyphEditPainter&>(*fPainter).Frame();
  }
  M Mode() const { return fController->GlyphMode(); }
  TGlyphLayerSelection& Sel() { return Layer().GetSelection(); }
  // Reads the controller's current layer, not the moved copy. If element 0 is no path, the
  // expectation fails but the test runs on with a zero point instead of dereferencing null.
  TCoordinatePoint BoxPoint(int32_t aIndex) {
    TOutlinePath* path = nullptr;
    EXPECT_TRUE(Layer().Outline().Elements().ElementAsPath(0, path));
    return path ? path->Contour()[aIndex]->Coordinate : TCoordinatePoint{};
  }

  TAppSettings fSettings;
  std::unique_ptr<TQmcPaintBox> fBox;
  THandOver fSeen;
  const TContour* fPenContour = nullptr;
};

TEST_F(ControllerCanvas, APointDragPaintsAMovedCopyAndLeavesTheGlyph) {
  fController->SetSelectionMode(TElementSelectionMode::smPoint);
  // Copied because the next Paint() renders into the same painter, and both images are needed for
  // the comparison below.
  const QImage before = Paint().copy();
  EXPECT_FALSE(fSeen.Moving);
  // The top right corner (300, 200) dragged 60 pixels right in two moves.
  Press(Px(300, 200));
  Move(Px(330, 200));
  Move(Px(360, 200));
  ASSERT_EQ(Mode(), M::GM_MovePointsStarted);
  const QImage& during = Paint();
  SaveFrame(during, "vc-controller-point-drag.png");
  ASSERT_TRUE(fSeen.Moving);
  // The offset counts from the press, not from the previous move: 300 + 60 = 360.
  EXPECT_DOUBLE_EQ(fSeen.MovingCorner.X, 360);
  EXPECT_DOUBLE_EQ(fSeen.MovingCorner.Y, 200);
  // The model is untouched until the release; the copy went with the paint.
  EXPECT_DOUBLE_EQ(BoxPoint(2).X, 300);
  EXPECT_EQ(fPainter->fMovingLayer, nullptr);
  // The slanted right edge of the preview runs through (330, 100).
  EXPECT_GT(Changed(before, during, Q(330, 100), 3), 0);
  // The neighbourhood of (150, 100) lies inside the box and away from the dragged corner, so it
  // has to look the same in both frames.
  EXPECT_EQ(Changed(before, during, Q(150, 100), 3), 0);
  Release(Px(360, 200));
  EXPECT_EQ(fCommands->Names(), std::vector<std::string>{"GlyphMoveSelectedPoints"});
}

TEST_F(ControllerCanvas, ThePenIsPaintedFromACopy) {
  fController->NewUserDefinedContour();
  for (const TPoint at : {Px(500, 100), Px(700, 100), Px(700, 300)}) {
    Press(at);
    Release(at);
  }
  const TContour& pen = fController->NewTrueTypeContour();
  ASSERT_EQ(pen.Count(), 3);
  // Remembered because the painter draws the contour open. The flag of the controller's own
  // contour must come through the paint unchanged.
  const bool closed = pen.Closed();
  // Hovering shows the rubber band from the last point to the pointer,
  // which the painter draws open.
  Move(Px(550, 350), 0);
  const QImage& frame = Paint();
  SaveFrame(frame, "vc-controller-pen.png");
  EXPECT_EQ(fSeen.PenPoints, 3);
  EXPECT_FALSE(fSeen.PenIsTheControllersContour);
  EXPECT_EQ(fPainter->fUserDefinedContour, nullptr);
  EXPECT_EQ(pen.Closed(), closed);
  // The probes straddle the two placed segments: y = 100 between x 500 and 700, and x = 700
  // between y 100 and 300. One pixel that is not white in either of them satisfies the check.
  EXPECT_GT(CountOther(frame, QRect(Q(600, 110), QSize(20, 20)), 0xFFFFFFFF) +
                CountOther(frame, QRect(Q(690, 220), QSize(20, 20)), 0xFFFFFFFF),
            0);
  // So a press on the closing segment still splits it, as without a paint.
  Press(Px(600, 200));
  EXPECT_EQ(Mode(), M::GM_UserDefinedContourSelectMove);
  EXPECT_EQ(pen.Count(), 4);
  // Outside the pen modes no pen contour is handed over.
  Release(Px(600, 200));
  // Cancelling leaves the pen modes, so the next paint reports -1 rather than a count of points.
  fController->CancelUserDefinedContour();
  Paint();
  EXPECT_EQ(fSeen.PenPoints, -1);
}

TEST_F(ControllerCanvas, TheRectangleToolPreviewsItsShape) {
  fController->StartNewRectangle();
  Press(Px(500, 100));
  Move(Px(560, 140));
  Move(Px(600, 180));
  ASSERT_EQ(Mode(), M::GM_NewObjectStarted);
  const QImage& frame = Paint();
  SaveFrame(frame, "vc-controller-new-rectangle.png");
  EXPECT_EQ(fSeen.NewObjectPoints, 4);
  EXPECT_DOUBLE_EQ(fSeen.NewObjectBounds.Left, 500);
  EXPECT_DOUBLE_EQ(fSeen.NewObjectBounds.Right, 600);
  // Top and Bottom are ordered with min and max, so the check holds whichever of the two carries
  // the larger y.
  EXPECT_DOUBLE_EQ(std::min(fSeen.NewObjectBounds.Top, fSeen.NewObjectBounds.Bottom), 100);
  EXPECT_DOUBLE_EQ(std::max(fSeen.NewObjectBounds.Top, fSeen.NewObjectBounds.Bottom), 180);
  EXPECT_EQ(fPainter->fContourNewObject, nullptr);
  // A strip five pixels wide around the left edge x = 500, at units y 150 down to 131, which lies
  // between the rectangle's ends at 100 and 180.
  EXPECT_GT(CountOther(frame, QRect(Q(498, 150), QSize(5, 20)), 0xFFFFFFFF), 0);
  // The button is still down, so the preview has not issued any command yet.
  EXPECT_TRUE(fCommands->Names().empty());
}

TEST_F(ControllerCanvas, RulersSideBearingsAndTheForegroundLayer) {
  struct Case {
    const char* Glyph;
    bool Rulers;
    int32_t Right;
  };
  // The two cases differ in both respects, so a ruler flag or a right bearing left over from the
  // first glyph would show up in the second.
  for (const Case& c : {Case{"box", true, 400}, Case{"empty", false, 500}}) {
    SCOPED_TRACE(c.Glyph);
    fSettings.ShowRulers = c.Rulers;
    fController->SelectGlyph(Glyph(c.Glyph));
    const QImage& frame = Paint();
    if (c.Rulers) SaveFrame(frame, "vc-controller-rulers.png");
    EXPECT_EQ(fSeen.ShowRulers, c.Rulers);
    EXPECT_EQ(fSeen.Left, 0);
    EXPECT_EQ(fSeen.Right, c.Right);
    EXPECT_EQ(fSeen.Top, fController->MetricsTop());
    EXPECT_EQ(fSeen.Bottom, fController->MetricsBottom());
    // The ruler band down the left edge, the plain background without it.
    EXPECT_EQ(CountOther(frame, QRect(2, 300, 10, 100), 0xFFFFFFFF) > 0, c.Rulers);
    EXPECT_EQ(fSeen.Foreground, nullptr);
  }
  // A helper layer being edited shows the glyph's layer in front.
  TGlyphLayers& layers = *Glyph("empty")->Layers();
  // The loop ended on "empty", so the helper belongs to the glyph the controller is showing.
  TGlyphLayerNew* helper = layers.AddHelper(Font().FontMasters().DefaultMaster(), "sketch");
  fController->SetAuxiliaryLayer(helper);
  Paint();
  EXPECT_EQ(fSeen.Foreground, layers.DefaultMaster());
  fController->ClearAuxiliaryLayer();
}

// The settings the document edits with are the ones painted with: an
// outline drawn unfilled leaves the box's inside white.
TEST_F(ControllerCanvas, ThePainterPaintsWithTheDocumentsSettings) {
  for (const bool filled : {true, false}) {
    SCOPED_TRACE(filled);
    fSettings.FilledOutline = filled;
    const QImage& frame = Paint();
    EXPECT_EQ(fPainter->fSettings, &fSettings);
    // Pixel (200, 700) is unit (200, 100), the middle of the box. It must be white exactly when
    // the outline is unfilled.
    EXPECT_EQ(PixelAt(frame, 200, 700) == 0xFFFFFFFFu, !filled) << std::hex << PixelAt(frame, 200, 700);
  }
}

// The box with a corner piece on its top left node (100, 200).
class ControllerCanvasDecorations : public ControllerCanvas {
protected:
  void SetUp() override {
    ControllerCanvas::SetUp();
    // The hook is set through a free function and so is not tied to this fixture. TearDown sets an
    // empty one, which keeps it from reaching tests that run later.
    SetPathDecorationHook(
        {&TPathDecorationDecomposerV2::DecomposeInto, &TPathDecorationDecomposerV2::ComputeHitContoursIn});
    Font().BeginUpdate();
    TGlyphContainer* piece = AddGlyph("corner", -1, 0, 0, 0, 0, 0);
    auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    // An open curve from (-60, 0) to (0, 60) with one off-curve point. The "left" and "right"
    // anchors added below sit exactly on its two ends, and "origin" on (0, 0).
    c->AddNewPointDouble(-60, 0, true);
    c->AddNewPointDouble(-15, 15, false);
    c->AddNewPointDouble(0, 60, true);
    c->SetClosed(false);
    piece->MainOutline()->Elements().AddPath(std::move(c));
    for (const auto& [name, x, y] :
         {std::tuple{"origin", 0, 0}, std::tuple{"left", -60, 0}, std::tuple{"right", 0, 60}}) {
      TAnchorClass* k = Font().FeatureSet().AnchorClasses().ForceClass(name);
      TOTGPOSAnchor* a = Font().FeatureSet().Anchors().ForceAnchor(piece, k, false, 0, Font().FontMasters().DefaultMaster());
      a->SetXCoord(static_cast<int16_t>(x));
      a->SetYCoord(static_cast<int16_t>(y));
    }
    auto& layer = dynamic_cast<TGlyphLayerNew&>(Layer());
    TPathDecoration* d = layer.EditPathDecorations().Add();
    d->DecorationType = TPathDecorationType::pdCorner;
    d->Glyph = piece;
    d->SetGlyphName(piece->Name());
    TOutlinePath* path = nullptr;
    EXPECT_TRUE(layer.Outline().Elements().ElementAsPath(0, path));
    // The decoration is tied to the node's id, not to its index. Point 1 of the box is its top
    // left corner.
    d->NodeId = path->Contour()[1]->NodeId();
    Font().EndUpdate(false);
    fController->SetSelectionMode(TElementSelectionMode::smPoint);
  }
  void TearDown() override {
    SetPathDecorationHook({});
    ControllerCanvas::TearDown();
  }
  // An on-curve point of the placed piece farthest from the node.
  TPoint PiecePixel() {
    // The placed contours come from the painter, so a test has to call Paint() before it asks for
    // this pixel.
    const TDecorationHitContoursV2* list = fPainter->fDecorationHitContours.get();
    EXPECT_TRUE(list && list->Count() == 1);
    if (!list || list->Count() != 1) return {};
    const TContour& placed = *list->Items(0).Contour;
    TCoordinatePoint best{100, 200};
    // Starting below zero lets the first point win even at distance 0. Of several equally far
    // points the first one stays.
    double far = -1;
    for (int32_t i = 0; i < placed.Count(); ++i) {
      const TCoordinatePoint p = placed[i]->Coordinate;
      const double d = std::hypot(p.X - 100, p.Y - 200);
      if (d > far) {
        far = d;
        best = p;
      }
    }
    // Px truncates, so the coordinates are rounded first: 59.9 becomes 60 instead of 59.
    return Px(std::lround(best.X), std::lround(best.Y));
  }
};

TEST_F(ControllerCanvasDecorations, APressOnThePiecePicksItsNodeAndDragsIt) {
  const QImage& frame = Paint();
  SaveFrame(frame, "vc-controller-decoration.png");
  const TPoint piece = PiecePixel();
  // (100, 600) is the pixel of the decorated node at unit (100, 200), as 800 - 200 = 600.
  ASSERT_GT(std::hypot(piece.X - 100.0, piece.Y - 600.0), 20);  // away from every point of the box
  Press(piece);
  EXPECT_EQ(Mode(), M::GM_MovePointsStart);
  EXPECT_EQ(Sel().PointSelection().Count(), 1);
  // The selection holds the node of the box, element 0 point 1, and not a point of the piece that
  // was pressed.
  EXPECT_TRUE(Sel().PointSelectionExists(0, 1));
  Move({piece.X + 20, piece.Y});
  EXPECT_EQ(Mode(), M::GM_MovePointsStarted);
  Release({piece.X + 20, piece.Y});
  EXPECT_EQ(fCommands->Names(), std::vector<std::string>{"GlyphMoveSelectedPoints"});
  // Compares just the leading offsets. At zoom 1 the 20 pixels to the right are 20 units, and y
  // did not change.
  EXPECT_EQ(fCommands->Calls[0].Args.substr(0, 5), "20 0 ");
  // Off the piece and the box the press selects nothing.
  Press(Px(700, 500));
  Release(Px(700, 500));
  EXPECT_EQ(Sel().PointSelection().Count(), 0);
}

TEST_F(ControllerCanvasDecorations, HoverStoresTheIndexAndRepaintsOnChange) {
  // This paint also supplies the placed contours that PiecePixel reads next.
  const QImage plain = Paint().copy();
  const TPoint piece = PiecePixel();
  // Cleared so that the counts below start at the first hover, without the entries from setup and
  // painting.
  fWindow.Log.clear();
  Move(piece, 0);
  EXPECT_EQ(fController->fHoverDecorationIndex, 0);
  EXPECT_EQ(fWindow.Count("InvalidateCanvas"), 1);
  Move({piece.X, piece.Y + 1}, 0);  // still on it: no repaint
  EXPECT_EQ(fWindow.Count("InvalidateCanvas"), 1);
  const QImage& hovered = Paint();
  SaveFrame(hovered, "vc-controller-decoration-hover.png");
  EXPECT_NE(plain, hovered);
  Move(Px(700, 500), 0);
  EXPECT_EQ(fController->fHoverDecorationIndex, -1);
  // Leaving the piece changes the index from 0 to -1, which is the second change and so the second
  // invalidation.
  EXPECT_EQ(fWindow.Count("InvalidateCanvas"), 2);
}

}  // namespace
}  // namespace vc::testing
