// The glyph window over the real editor: DejaVu Sans "A" shown centred and
// painted, the view's zoom and scroll bars driven through the window, and
// the canvas's mouse and key events reaching the editor in the order and
// form it expects.

#include <gtest/gtest.h>

#include <QDir>

#include <QCheckBox>
#include <QToolButton>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QAction>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/qt/glyphedit_painter.h"
#include "fontdata/font_stream_helpers.h"
#include "fontdata/glyph_tags.h"
#include "fontdata/smart_text.h"
#include "model/vellumcraft_project.h"
#include "runtime/streams_stream.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "tools/bitmap32.h"
#include "views/qt/frame_glyph_canvas_commands.h"
#include "editor/qt/qmc_paint_box.h"
#include "editor_qt/controller_test_support.h"
#include "model/fontcontainer.h"
#include "runtime/kbl_dialogs.h"
#include "model/glyphcontainer.h"
#include "outline/path_decorations.h"
#include "outline/glyph_layer_new.h"
#include "document/document_forms.h"
#include "model/layerspanel_persistence.h"
#include "model/guide_line_settings.h"
#include "model/selected_glyph_list.h"
#include "outline/base_glyph_layer.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "variation/ds_location.h"
#include "geometry/composite_member.h"
#include "overview_test_support.h"
#include "variation/font_masters.h"
#include "views/qt/frame_glyph.h"
#include "views/qt/glyph_list_view.h"
#include "support/requires.h"

namespace vc::testing {
namespace {

// The canvas input as the editor would take it, recorded.
class TRecordingCanvasInput : public IGlyphCanvasInput {
public:
  void DblClick() override { Log.push_back("DblClick"); }
  void MouseDown(TCanvasMouseButton aButton, TShiftState aShift, int32_t aX, int32_t aY) override {
    Log.push_back(Describe("Down", aButton, aShift, aX, aY));
  }
  void MouseMove(TShiftState aShift, int32_t aX, int32_t aY) override {
    Log.push_back(Describe("Move", TCanvasMouseButton::mbLeft, aShift, aX, aY));
  }
  void MouseUp(TCanvasMouseButton aButton, TShiftState aShift, int32_t aX, int32_t aY) override {
    Log.push_back(Describe("Up", aButton, aShift, aX, aY));
  }
  std::vector<std::string> Log;

private:
  static std::string Describe(const char* aWhat, TCanvasMouseButton aButton, TShiftState aShift, int32_t aX,
                              int32_t aY) {
    std::string s = aWhat;
    if (std::string(aWhat) != "Move") s += aButton == TCanvasMouseButton::mbLeft ? " left" : " other";
    if (aShift & ShiftBit(TShiftStateItem::ssDouble)) s += " double";
    if (aShift & ShiftBit(TShiftStateItem::ssShift)) s += " shift";
    return s + " " + std::to_string(aX) + "," + std::to_string(aY);
  }
};

class FrameGlyphTest : public ::testing::Test {
protected:
  void SetUp() override {
    VC_REQUIRE_FILE(kDejaVuSans);
    fDocument = ImportDocument(kDejaVuSans);
    TFontContainer& font = fDocument->FontContainer();
    font.LayerInstance().SetLayer(font.FontMasters().DefaultMaster());
    font.GlyphByName("A", fGlyph);
    ASSERT_NE(fGlyph, nullptr);
    fCommands = std::make_unique<TRecordingCommands>(*fDocument);
    fPanel = std::make_unique<TDockPanelGlyph>(*fDocument, *fCommands, &fFontFrame);
    fPanel->resize(640, 520);
    fFrame = fPanel->FrameGlyph();
    fFrame->UpdateZoomFacor = [this](TFrameGlyph*, double aZoom) { fZoomEvents.push_back(aZoom); };
    fFrame->UpdateLayer(font.LayerInstance().Layer());
    fFrame->SetGlyphContainer(fGlyph);
    fPanel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fPanel.get()));
    fFrame->Initialize(TGlyphDrawMode::gdmMonochrome);
    fZoomEvents.clear();
  }
  void TearDown() override {
    fPanel.reset();
    fCommands.reset();
    fDocument.reset();
  }
  TQmcPaintBox& Canvas() { return *fFrame->PaintBox(); }

  std::unique_ptr<TTrueTypeFontManager> fDocument;
  std::unique_ptr<TRecordingCommands> fCommands;
  TRecordingFontFrame fFontFrame;
  std::unique_ptr<TDockPanelGlyph> fPanel;
  TFrameGlyph* fFrame = nullptr;
  TGlyphContainer* fGlyph = nullptr;
  std::vector<double> fZoomEvents;
};

TEST_F(FrameGlyphTest, ShowsTheGlyphCentredAndPaintsItsOutline) {
  ASSERT_TRUE(fFrame->ValidGlyph());
  EXPECT_EQ(fFrame->Caption(), "A");
  EXPECT_EQ(fFrame->GetCanvasWidth(), Canvas().width());
  EXPECT_EQ(fFrame->GetCanvasHeight(), Canvas().height());
  // The controller zoomed the glyph to fit and centred it; the controller
  // still follows resizes.
  EXPECT_TRUE(fFrame->ControllerGlyph().AutoCenterAndZoomGlyph);
  TBaseGlyphLayer* layer = fFrame->ControllerGlyph().ActiveLayer();
  ASSERT_NE(layer, nullptr);
  const TDoubleRect box = layer->Outline().BoundingBoxInk();
  const float cx = fFrame->UnitToPixelX(static_cast<float>((box.Left + box.Right) / 2));
  // The whole ink box is on the canvas, and fills a good part of its height.
  for (double x : {box.Left, box.Right}) {
    EXPECT_GE(fFrame->UnitToPixelX(static_cast<float>(x)), 0);
    EXPECT_LE(fFrame->UnitToPixelX(static_cast<float>(x)), Canvas().width());
  }
  const float top = fFrame->UnitToPixelY(static_cast<float>(box.Bottom));
  const float bottom = fFrame->UnitToPixelY(static_cast<float>(box.Top));
  EXPECT_GE(top, 0);
  EXPECT_LE(bottom, Canvas().height());
  EXPECT_GT(bottom - top, Canvas().height() * 0.4);
  EXPECT_NEAR(cx, Canvas().width() / 2.0, Canvas().width() * 0.05);
  // The bars mirror the view.
  EXPECT_EQ(fFrame->HorizontalScrollBar()->value(), fFrame->View().HorizontalBar().Position);
  EXPECT_EQ(fFrame->VerticalScrollBar()->minimum(), fFrame->View().VerticalBar().Min);
  EXPECT_TRUE(fFrame->VerticalScrollBar()->isEnabled());

  const QImage shot = fPanel->grab().toImage();
  const char* out = std::getenv("VC_GRAB_DIR");
  if (out) shot.save(QString::fromStdString(std::string(out) + "/glyph_window_A.png"));
  // Dark pixels along the outline: the apex region of "A" (its top edge
  // at the middle) is drawn.
  const int apexX = static_cast<int>(cx);
  const int apexY = static_cast<int>(fFrame->UnitToPixelY(static_cast<float>(box.Bottom)));
  bool dark = false;
  const QImage frame = fFrame->Painter().Frame();
  for (int y = apexY - 3; y <= apexY + 6 && !dark; ++y)
    for (int x = apexX - 40; x <= apexX + 40 && !dark; ++x)
      if (frame.valid(x, y) && qGray(frame.pixel(x, y)) < 128) dark = true;
  EXPECT_TRUE(dark);
}

// What reaches the screen: the canvas widget's own grab (not the painter's
// frame) shows the canvas colour around the glyph and dark ink on its
// outline; a paint that fails (a path decoration with no decomposer) or
// has no glyph to show fills the whole canvas with that colour, never
// leaving the opaque widget unpainted (black).
TEST_F(FrameGlyphTest, TheCanvasOnScreenShowsItsColourAlsoWhenAPaintFails) {
  const auto argb = [](const QImage& aImage, int aX, int aY) { return aImage.pixel(aX, aY) | 0xFF000000u; };
  const auto uniform = [&](const QImage& aImage, QRgb aColour) {
    for (int y = 0; y < aImage.height(); y += 3)
      for (int x = 0; x < aImage.width(); x += 3)
        if (argb(aImage, x, y) != aColour) return false;
    return true;
  };
  const char* out = std::getenv("VC_GRAB_DIR");
  const auto save = [&](const QImage& aImage, const char* aName) {
    aImage.save(out ? QString::fromStdString(std::string(out) + "/" + aName) : QDir::temp().filePath(aName));
  };

  QImage shot = Canvas().grab().toImage();
  save(shot, "glyph_canvas_A.png");
  const QRgb canvas = fFrame->Painter().fBackgroundColor | 0xFF000000u;
  TBaseGlyphLayer* layer = fFrame->ControllerGlyph().ActiveLayer();
  ASSERT_NE(layer, nullptr);
  const TDoubleRect box = layer->Outline().BoundingBoxInk();
  // Inside the counter-free middle of the A's lower opening, below the
  // crossbar and above the baseline, is canvas; the left leg's outer edge
  // is ink.
  const double dpr = shot.devicePixelRatio();
  const auto px = [&](double aUnitX, double aUnitY) {
    return QPoint(static_cast<int>(fFrame->UnitToPixelX(static_cast<float>(aUnitX)) * dpr),
                  static_cast<int>(fFrame->UnitToPixelY(static_cast<float>(aUnitY)) * dpr));
  };
  const QPoint background = px((box.Left + box.Right) / 2, 120);
  EXPECT_EQ(argb(shot, background.x(), background.y()), canvas) << "background";
  int darkest = 255;
  const QPoint leg = px(box.Left + 15, 40);
  for (int x = leg.x() - 6; x <= leg.x() + 6; ++x) darkest = std::min(darkest, qGray(shot.pixel(x, leg.y())));
  EXPECT_LT(darkest, 96) << "outline";
  EXPECT_FALSE(uniform(shot, canvas));

  // Failing paint: the decomposer is taken away, "A" gets a decoration and
  // the window shows "Aacute", which places "A" as a component.
  auto failing = std::make_unique<TFailingDecorationsScope>();
  auto* editable = dynamic_cast<TGlyphLayerNew*>(layer);
  ASSERT_NE(editable, nullptr);
  TOutlinePath* path = nullptr;
  ASSERT_TRUE(editable->Outline().Elements().ElementAsPath(0, path));
  TPathDecoration* decoration = editable->EditPathDecorations().Add();
  decoration->DecorationType = TPathDecorationType::pdCorner;
  TGlyphContainer* period = nullptr;
  fDocument->FontContainer().GlyphByName("period", period);
  ASSERT_NE(period, nullptr);
  decoration->Glyph = period;
  decoration->SetGlyphName("period");
  decoration->NodeId = path->Contour()[0]->NodeId();
  TGlyphContainer* aacute = nullptr;
  fDocument->FontContainer().GlyphByName("Aacute", aacute);
  ASSERT_NE(aacute, nullptr);
  fFrame->SetGlyphContainer(aacute);
  shot = Canvas().grab().toImage();
  save(shot, "glyph_canvas_failed.png");
  EXPECT_TRUE(uniform(shot, canvas));
  EXPECT_GT(failing->Reports(), 0) << "the failure is reported";
  editable->EditPathDecorations().Clear();
  failing.reset();

  // No glyph: the box's colour.
  fFrame->SetGlyphContainer(nullptr);
  ASSERT_FALSE(fFrame->ValidGlyph());
  shot = Canvas().grab().toImage();
  EXPECT_TRUE(uniform(shot, canvas)) << std::hex << argb(shot, 5, 5);
}

TEST_F(FrameGlyphTest, StartModeFollowsTheDrawModeOfAPlainGlyph) {
  struct Case {
    TGlyphDrawMode Mode;
    TElementSelectionMode Expected;
  };
  const Case cases[] = {
      {TGlyphDrawMode::gdmMonochrome, TElementSelectionMode::smElement},
      {TGlyphDrawMode::gdmColorIfAvailable, TElementSelectionMode::smElement},  // no colour data
      {TGlyphDrawMode::gdmColorDev, TElementSelectionMode::smPoint},           // left as it was
      {TGlyphDrawMode::gdmColorSBIX, TElementSelectionMode::smPoint},
  };
  TControllerGlyph& controller = fFrame->ControllerGlyph();
  for (const Case& c : cases) {
    controller.SetSelectionMode(TElementSelectionMode::smPoint);
    fFrame->Initialize(c.Mode);
    EXPECT_EQ(controller.SelectionMode(), c.Expected) << static_cast<int>(c.Mode);
  }
}

TEST_F(FrameGlyphTest, SyncNeededMakesTheWindowsGlyphTheDocumentsSelection) {
  TGlyphContainer* b = nullptr;
  fDocument->FontContainer().GlyphByName("B", b);
  ASSERT_NE(b, nullptr);
  fDocument->SetSelectedGlyph(*b);
  fFrame->SyncNeeded();
  const TSelectedGlyphList& selected = fDocument->SelectedGlyphList();
  ASSERT_EQ(selected.Count(), 1);
  EXPECT_EQ(selected.Items(0), fGlyph->GlyphIndex());
  EXPECT_EQ(fDocument->SelectedLayerInstance().Layer(), fFrame->ControllerGlyph().BaseLayerInstance().Layer());
}

TEST_F(FrameGlyphTest, TheSameLayerDoesNotRefreshAnInvalidationDoes) {
  fPanel->grab();  // a paint rebuilds the painter's text run
  ASSERT_FALSE(fFrame->Painter().fOutdatedGlyphRun);
  fFrame->UpdateLayer(fDocument->FontContainer().LayerInstance().Layer());
  EXPECT_FALSE(fFrame->Painter().fOutdatedGlyphRun);
  fFrame->PublicInvalidateGlyph();
  EXPECT_TRUE(fFrame->Painter().fOutdatedGlyphRun);
}

TEST_F(FrameGlyphTest, ZoomThroughTheWindow) {
  fFrame->SetActualZoomFactor(1000, true);
  EXPECT_EQ(fFrame->ActualZoomFactor(), 500);
  EXPECT_FALSE(fFrame->ControllerGlyph().AutoCenterAndZoomGlyph);
  ASSERT_EQ(fZoomEvents.size(), 1u);
  EXPECT_EQ(fZoomEvents[0], 500);
  // The same zoom again: no event, but the auto-centring is cleared.
  fFrame->ControllerGlyph().AutoCenterAndZoomGlyph = true;
  fFrame->SetActualZoomFactor(500, true);
  EXPECT_EQ(fZoomEvents.size(), 1u);
  EXPECT_FALSE(fFrame->ControllerGlyph().AutoCenterAndZoomGlyph);
  fFrame->SetActualZoomFactor(0.3, false);
  EXPECT_EQ(fFrame->ActualZoomFactor(), 0.30000001192092896);
}

TEST_F(FrameGlyphTest, WheelScrollsAndCtrlWheelZoomsAboutTheMouse) {
  const QPoint mouse(400, 150);
  const float ux = fFrame->PixelToUnitX(mouse.x()), uy = fFrame->PixelToUnitY(mouse.y());
  const double zoom = fFrame->ActualZoomFactor();
  const auto wheel = [&](int aDelta, Qt::KeyboardModifiers aModifiers) {
    const QPoint at = Canvas().mapTo(fFrame, mouse);
    QWheelEvent e(at, fFrame->mapToGlobal(at), QPoint(), QPoint(0, aDelta), Qt::NoButton, aModifiers,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(fFrame, &e);
  };
  wheel(-120, Qt::ControlModifier);
  EXPECT_NEAR(fFrame->ActualZoomFactor(), zoom * 0.8, 1e-6);
  wheel(120, Qt::ControlModifier);
  EXPECT_NEAR(fFrame->ActualZoomFactor(), zoom, 1e-6);
  EXPECT_NEAR(fFrame->PixelToUnitX(mouse.x()), ux, 3 / zoom);
  EXPECT_NEAR(fFrame->PixelToUnitY(mouse.y()), uy, 3 / zoom);
  EXPECT_EQ(fFrame->HorizontalScrollBar()->value(), fFrame->View().HorizontalBar().Position);

  const int h = fFrame->HorizontalScrollBar()->value(), v = fFrame->VerticalScrollBar()->value();
  wheel(-120, Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_EQ(fFrame->VerticalScrollBar()->value(), v + 66);
  wheel(-120, Qt::ShiftModifier);
  EXPECT_EQ(fFrame->HorizontalScrollBar()->value(), h - 66);
  // Dragging the bar moves the view.
  fFrame->HorizontalScrollBar()->setValue(h + 100);
  EXPECT_EQ(fFrame->View().HorizontalBar().Position, h + 100);
}

TEST_F(FrameGlyphTest, HiddenBarsKeepTheirRanges) {
  fFrame->SetShowScrollbars(false);
  EXPECT_FALSE(fFrame->findChild<QWidget*>("pnlScrollbarBottom")->isVisible());
  const int min = fFrame->VerticalScrollBar()->minimum();
  fFrame->SetActualZoomFactor(fFrame->ActualZoomFactor() * 2, true);
  EXPECT_EQ(fFrame->VerticalScrollBar()->minimum(), min);
}

TEST_F(FrameGlyphTest, MouseEventsReachTheEditorAsItExpects) {
  TRecordingCanvasInput input;
  fFrame->SetCanvasInput(&input);
  QTest::mousePress(&Canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 120));
  QTest::mouseMove(&Canvas(), QPoint(130, 120));
  QTest::mouseRelease(&Canvas(), Qt::LeftButton, Qt::ShiftModifier, QPoint(130, 120));
  const std::vector<std::string> drag = {"Down left 100,120", "Move 130,120", "Up left shift 130,120"};
  EXPECT_EQ(input.Log, drag);
  EXPECT_TRUE(Canvas().hasFocus());

  // A double click as the platform delivers it: press, release, press,
  // double click, release. The double click goes first, then its press
  // with ssDouble; the toolkit's own double-click event adds nothing.
  input.Log.clear();
  const auto send = [this](QEvent::Type aType, QPoint aPos, uint64_t aTime) {
    const Qt::MouseButtons held = aType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(aType, QPointF(aPos), Canvas().mapToGlobal(QPointF(aPos)), Qt::LeftButton, held, Qt::NoModifier);
    e.setTimestamp(aTime);
    QApplication::sendEvent(&Canvas(), &e);
  };
  const uint64_t t0 = 10'000'000;
  send(QEvent::MouseButtonPress, {50, 60}, t0);
  send(QEvent::MouseButtonRelease, {50, 60}, t0 + 40);
  send(QEvent::MouseButtonPress, {51, 60}, t0 + 120);
  send(QEvent::MouseButtonDblClick, {51, 60}, t0 + 120);
  send(QEvent::MouseButtonRelease, {51, 60}, t0 + 160);
  const std::vector<std::string> platform = {"Down left 50,60", "Up left 50,60", "DblClick",
                                             "Down left double 51,60", "Up left 51,60"};
  EXPECT_EQ(input.Log, platform);
  // A synthetic double click alone gives the same pair.
  input.Log.clear();
  QTest::mouseDClick(&Canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(70, 80), 400);
  const std::vector<std::string> synthetic = {"DblClick", "Down left double 70,80"};
  EXPECT_EQ(input.Log, synthetic);
  QTest::mouseRelease(&Canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(70, 80), 20);
  fFrame->SetCanvasInput(nullptr);
}

TEST_F(FrameGlyphTest, AutoRepeatedKeyReleasesAreNoKeyUps) {
  Canvas().setFocus();
  TControllerGlyph& controller = fFrame->ControllerGlyph();
  ASSERT_EQ(controller.GlyphMode(), TGlyphMode::GM_None);
  QTest::keyPress(&Canvas(), Qt::Key_Space);
  EXPECT_EQ(controller.GlyphMode(), TGlyphMode::GM_HandStart);
  // A held key on X11: release and press pairs flagged as auto-repeat.
  QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ", true);
  QApplication::sendEvent(&Canvas(), &repeatUp);
  EXPECT_EQ(controller.GlyphMode(), TGlyphMode::GM_HandStart);
  QTest::keyRelease(&Canvas(), Qt::Key_Space);
  EXPECT_EQ(controller.GlyphMode(), TGlyphMode::GM_None);
}

TEST_F(FrameGlyphTest, TheElementMenuOpensOnARightClickWithItsItemsForTheSelection) {
  QMenu& menu = *fFrame->ElementsMenu();
  const auto action = [&](const char* aName) -> QAction* {
    for (QAction* a : menu.findChildren<QAction*>())
      if (a->objectName() == QLatin1String(aName)) return a;
    if (auto* sub = menu.findChild<QMenu*>(QLatin1String(aName))) return sub->menuAction();
    return nullptr;
  };
  const auto state = [&](const char* aName) {
    QAction* a = action(aName);
    if (!a) return std::string("missing");
    return std::string(!a->isVisible() ? "hidden" : a->isEnabled() ? "on" : "off");
  };
  const auto rightClick = [&](QPoint aAt) {
    QContextMenuEvent e(QContextMenuEvent::Mouse, aAt, Canvas().mapToGlobal(aAt));
    QApplication::sendEvent(&Canvas(), &e);
  };
  TBaseGlyphLayer& layer = *fFrame->ControllerGlyph().ActiveLayer();

  // Two points of the outer contour in point mode.
  fFrame->ControllerGlyph().SetSelectionMode(TElementSelectionMode::smPoint);
  layer.GetSelection().AddPointSelection(0, 0);
  layer.GetSelection().AddPointSelection(0, 1);
  rightClick({20, 20});
  ASSERT_TRUE(menu.isVisible());
  EXPECT_EQ(state("miSplitContour"), "on");
  EXPECT_EQ(state("miJoinPoints"), "on");
  EXPECT_EQ(state("miAddOverlap"), "on");
  EXPECT_EQ(state("miAlignLeft"), "on");
  EXPECT_EQ(state("miDistributeVertically"), "off");
  EXPECT_EQ(state("miChangeDirection"), "hidden");
  EXPECT_EQ(state("miOrder"), "hidden");
  EXPECT_EQ(state("miReplaceComponent"), "off");
  if (const char* out = std::getenv("VC_GRAB_DIR"))
    menu.grab().save(QString::fromStdString(std::string(out) + "/glyph_window_point_menu.png"));
  menu.close();
  action("miOnCurve")->trigger();
  action("miSmoothCurves")->trigger();
  ASSERT_EQ(fCommands->Names(),
            (std::vector<std::string>{"GlyphSelectedPointsChangeCurveKind", "GlyphMoveSelectedPoints"}));

  // The first of the two contours in element mode.
  fFrame->ControllerGlyph().SetSelectionMode(TElementSelectionMode::smElement);
  layer.GetSelection().ClearPointSelection();
  layer.GetSelection().AddElementSelection(0);
  rightClick({20, 20});
  ASSERT_TRUE(menu.isVisible());
  EXPECT_EQ(state("miChangeDirection"), "on");
  EXPECT_EQ(state("miSendToBack"), "on");
  EXPECT_EQ(state("miBringToFront"), "off");
  EXPECT_EQ(state("miAlignLeft"), "off");
  EXPECT_EQ(state("miSplitContour"), "hidden");
  EXPECT_EQ(state("acTurnIntoComponent"), "on");
  menu.close();
  fFrame->AskComponentName = [](std::string& aName) {
    EXPECT_EQ(aName, "Component");
    aName = "Apex";
    return true;
  };
  fCommands->Calls.clear();
  action("acTurnIntoComponent")->trigger();
  ASSERT_EQ(fCommands->Names(), std::vector<std::string>{"ActionTurnIntoComponent"});
  EXPECT_EQ(fCommands->Calls[0].Args, "Apex");
  fFrame->AskComponentName = [](std::string&) { return false; };
  action("acTurnIntoComponent")->trigger();
  EXPECT_EQ(fCommands->Calls.size(), 1u);

  // No menu while the left button is down.
  fFrame->ControllerGlyph().SetLeftMouseButtonDown(true);
  EXPECT_FALSE(fFrame->ShowContextMenu({20, 20}));
  fFrame->ControllerGlyph().SetLeftMouseButtonDown(false);
}

TEST_F(FrameGlyphTest, TheWindowsCommandsEachRunOneDocumentCommand) {
  struct TRow {
    std::function<void(TFrameGlyph&)> Run;
    const char* Command;
  };
  const TRow rows[] = {
      {[](TFrameGlyph& f) { f.AddSelectedPoints(); }, "AddSelectedPoints"},
      {[](TFrameGlyph& f) { f.ChangeSelectedContoursDirection(); }, "ActionOutlineContoursDirection"},
      {[](TFrameGlyph& f) { f.MakeEmpty(); }, "ActionGlyphMakeEmpty"},
      {[](TFrameGlyph& f) { f.Decompose(); }, "ActionGlyphDecompose"},
      {[](TFrameGlyph& f) { f.DecomposePathDecorations(); }, "ActionDecomposePathDecorations"},
      {[](TFrameGlyph& f) { f.FlattenOutlines(); }, "ActionFlattenOutlines"},
      {[](TFrameGlyph& f) { f.AddToBackground(); }, "ActionOutlineAddToBackground"},
      {[](TFrameGlyph& f) { f.SetAsBackground(); }, "ActionOutlineSetAsBackground"},
      {[](TFrameGlyph& f) { f.ClearBackground(); }, "ActionOutlineClearBackground"},
      {[](TFrameGlyph& f) { f.SwapWithBackground(); }, "ActionOutlineSwapWithBackground"},
      {[](TFrameGlyph& f) { f.CustomFormula(); }, "CustomFormula"},
      {[](TFrameGlyph& f) { f.SaveSVG(); }, "SaveSVG"},
      {[](TFrameGlyph& f) { f.ImportImage(); }, "ImportImage"},
      {[](TFrameGlyph& f) { f.AddCompositeGlyphMember(); }, "ShowAddCompositeGlyphMember"},
      {[](TFrameGlyph& f) { f.ConvertGlyphOutlines(TBezierCurve::bcCubicCFF); }, "ActionConvertCurves"},
      {[](TFrameGlyph& f) { f.ChangeSelectedPointsCurveKind(true); }, "GlyphSelectedPointsChangeCurveKind"},
      {[](TFrameGlyph& f) { f.SelectedPointsRound(); }, "GlyphMoveSelectedPoints"},
      {[](TFrameGlyph& f) { f.ActionAlign(TAlignAction::aaAlignTop); }, "ActionOutlineElementsAlign"},
      {[](TFrameGlyph& f) { f.ActionDistribute(TDistributeAction::daVertically); }, "ActionOutlineElementsDistribute"},
      {[](TFrameGlyph& f) { f.CutSelection(); }, "CutSelectedContours"},
      {[](TFrameGlyph& f) { f.CopySelection(); }, "CopySelectedContours"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Command);
    fCommands->Calls.clear();
    row.Run(*fFrame);
    ASSERT_EQ(fCommands->Names(), std::vector<std::string>{row.Command});
    // The window's glyph was the document's selection when it ran.
    EXPECT_EQ(fCommands->Calls[0].SelectedGlyphs, std::vector<int32_t>{fGlyph->GlyphIndex()});
  }
  // Align in point mode aligns points; other modes align nothing.
  fCommands->Calls.clear();
  fFrame->ControllerGlyph().SetSelectionMode(TElementSelectionMode::smPoint);
  fFrame->ActionAlign(TAlignAction::aaAlignTop);
  fFrame->ControllerGlyph().SetSelectionMode(TElementSelectionMode::smColorCOLR);
  fFrame->ActionAlign(TAlignAction::aaAlignTop);
  EXPECT_EQ(fCommands->Names(), std::vector<std::string>{"ActionOutlinePointsAlign"});
}

TEST_F(FrameGlyphTest, UndoAndInvertWaitForTheRunningInteraction) {
  fFrame->ControllerGlyph().SetSelectionMode(TElementSelectionMode::smPoint);
  TBaseGlyphLayer& layer = *fFrame->ControllerGlyph().ActiveLayer();
  const int32_t points = layer.Outline().NumberOfPoints();
  layer.GetSelection().AddPointSelection(0, 0);
  fFrame->SyncNeeded();
  fDocument->GlyphMoveSelectedPoints(10, 0, {}, 0);
  ASSERT_EQ(fDocument->UndoRedoRepeat().UndoCount(), 1);
  fFrame->ControllerGlyph().SetGlyphMode(TGlyphMode::GM_MovePointsStarted);
  fFrame->PerformUndo(1);
  fFrame->InvertSelection();
  EXPECT_EQ(fDocument->UndoRedoRepeat().UndoCount(), 1);
  EXPECT_EQ(layer.GetSelection().PointSelection().Count(), 1);
  fFrame->ControllerGlyph().SetGlyphMode(TGlyphMode::GM_None);
  fFrame->PerformUndo(1);
  EXPECT_EQ(fDocument->UndoRedoRepeat().UndoCount(), 0);
  fFrame->PerformRedo(1);
  EXPECT_EQ(fDocument->UndoRedoRepeat().UndoCount(), 1);
  TBaseGlyphLayer& shown = *fFrame->ControllerGlyph().ActiveLayer();
  shown.GetSelection().ClearPointSelection();
  shown.GetSelection().AddPointSelection(0, 0);
  fFrame->InvertSelection();
  EXPECT_EQ(shown.GetSelection().PointSelection().Count(), points - 1);
  EXPECT_FALSE(shown.GetSelection().PointSelectionExists(0, 0));
}

// The canvas commands run the document's own: a sketch traced into the
// shown layer is one step with the caller's title, and undo takes it back.
TEST_F(FrameGlyphTest, CanvasCommandsRunTheDocumentsCommands) {
  TDocumentGlyphCanvasCommands commands(*fDocument);
  TBitmap32 sketch(60, 60);
  for (int32_t y = 15; y < 45; ++y)
    for (int32_t x = 15; x < 45; ++x) sketch.SetPixel(x, y, 0xFF000000u);
  fFrame->ControllerGlyph().SyncNeeded();
  TBaseGlyphLayer& shown = *fFrame->ControllerGlyph().ActiveLayer();
  const int32_t before = shown.Outline().Elements().Count();
  commands.ImportFromFreeDraw(sketch, 10.0, TPoint{0, 0}, "Sketch");
  ASSERT_EQ(fDocument->UndoRedoRepeat().UndoCount(), 1);
  EXPECT_NE(fDocument->UndoRedoRepeat().GetCurrentUndoName().find("Sketch"), std::string::npos);
  EXPECT_EQ(shown.Outline().Elements().Count(), before + 1);
  fFrame->PerformUndo(1);
  EXPECT_EQ(fFrame->ControllerGlyph().ActiveLayer()->Outline().Elements().Count(), before);
}

// The menu the right click opens follows the mode: the text tool's own,
// the colour members' in colour mode, else the element menu; in the text
// tool the clipboard commands act on the text run, not on the outline.
TEST_F(FrameGlyphTest, EachModeOpensItsOwnMenuAndTheTextToolKeepsTheClipboard) {
  const auto rightClick = [&] {
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(30, 30), Canvas().mapToGlobal(QPoint(30, 30)));
    QApplication::sendEvent(&Canvas(), &e);
  };
  const auto shown = [&]() -> std::string {
    for (QMenu* m : {fFrame->ElementsMenu(), fFrame->ColorMenu(), fFrame->TextToolMenu()})
      if (m->isVisible()) {
        m->close();
        return m->objectName().toStdString();
      }
    return "none";
  };
  TControllerGlyph& c = fFrame->ControllerGlyph();
  rightClick();
  EXPECT_EQ(shown(), "pmElements");
  // The popup point is kept in font units.
  EXPECT_NEAR(fFrame->PopupPositionInUnits().X, fFrame->PixelToUnitX(30), 1e-3);
  EXPECT_NEAR(fFrame->PopupPositionInUnits().Y, fFrame->PixelToUnitY(30), 1e-3);
  c.SetSelectionMode(TElementSelectionMode::smColorCOLR);
  rightClick();
  EXPECT_EQ(shown(), "TBpmColor");
  c.SetSelectionMode(TElementSelectionMode::smElement);
  c.SetGlyphMode(TGlyphMode::GM_TextToolStarted);
  rightClick();
  EXPECT_EQ(shown(), "pmTextTool");
  EXPECT_TRUE(IsTextToolMode(c.GlyphMode()));
  TBaseGlyphLayer& layer = *c.ActiveLayer();
  layer.GetSelection().AddElementSelection(0);
  fCommands->Calls.clear();
  fFrame->CutSelection();
  fFrame->CopySelection();
  fFrame->PasteSelection();
  EXPECT_TRUE(fCommands->Calls.empty()) << fCommands->Names().front();
  EXPECT_EQ(fGlyph->Layers()->DefaultMaster()->Outline().Elements().Count(), 2);
  // Add Placeholder puts one item into the run.
  const int32_t items = c.SmartText().Count();
  for (QAction* a : fFrame->TextToolMenu()->actions())
    if (a->objectName() == QLatin1String("acTextToolAddPlaceholder")) a->trigger();
  EXPECT_EQ(c.SmartText().Count(), items + 1);
}

// The colour members' menu: its order items for one member at either end,
// Colorize and Decolorize by whether the glyph has members.
TEST_F(FrameGlyphTest, TheColourMenuEnablesItsItemsFromTheMembers) {
  QMenu& menu = *fFrame->ColorMenu();
  const auto enabled = [&](const char* aName) {
    for (QAction* a : menu.findChildren<QAction*>())
      if (a->objectName() == QLatin1String(aName)) return a->isEnabled();
    ADD_FAILURE() << aName;
    return false;
  };
  // A plain glyph: it can be colourised, nothing else.
  fFrame->UpdateColorMenu();
  EXPECT_TRUE(enabled("miColorColorize"));
  EXPECT_FALSE(enabled("miColorDecolorize"));
  EXPECT_FALSE(enabled("miColorCOLRtoSVG"));
  EXPECT_FALSE(enabled("miColorBringToFront"));
  // Colorize: one document step, then colour mode.
  for (QAction* a : menu.findChildren<QAction*>())
    if (a->objectName() == QLatin1String("miColorColorize")) a->trigger();
  EXPECT_EQ(fCommands->Names(), std::vector<std::string>{"ActionGlyphColorize"});
  EXPECT_EQ(fFrame->ControllerGlyph().SelectionMode(), TElementSelectionMode::smColorCOLR);
  // Two members, the first one selected.
  TGlyphContainer* b = nullptr;
  fDocument->FontContainer().GlyphByName("B", b);
  ASSERT_NE(b, nullptr);
  fGlyph->EditColorGlyphs().Add(b, 0);
  fGlyph->EditColorGlyphs().Add(b, 1);
  TBaseGlyphLayer& layer = *fFrame->ControllerGlyph().ActiveLayer();
  layer.GetSelection().ClearColorGlyphSelection();
  layer.GetSelection().AddColorGlyphSelection(0);
  fFrame->UpdateColorMenu();
  EXPECT_FALSE(enabled("miColorColorize"));
  EXPECT_TRUE(enabled("miColorDecolorize"));
  EXPECT_TRUE(enabled("miColorCOLRtoSVG"));
  EXPECT_TRUE(enabled("miColorBringToFront"));
  EXPECT_TRUE(enabled("miColorBringForward"));
  EXPECT_FALSE(enabled("miColorSendToBack"));
  EXPECT_FALSE(enabled("miColorSendBackward"));
  // Decolorize through the real document: the members go, element mode.
  for (QAction* a : menu.findChildren<QAction*>())
    if (a->objectName() == QLatin1String("miColorDecolorize")) a->trigger();
  EXPECT_EQ(fGlyph->ColorGlyphs().Count(), 0);
  EXPECT_EQ(fFrame->ControllerGlyph().SelectionMode(), TElementSelectionMode::smElement);
}

// The Tag submenu shows the font's tag names with their ampersands, checks
// the master's tag, and sets a tag on all layers as one step.
TEST_F(FrameGlyphTest, TagItemsShowTheNamesAndSetTheGlyphsTag) {
  TTagSettings& tags = fDocument->FontContainer().Tags();
  ASSERT_GE(tags.Count(), 2);
  tags.Items(1).SetTagDescription("Bold & Bright");
  QMenu* tag = fFrame->ElementsMenu()->findChild<QMenu*>("miTag");
  ASSERT_NE(tag, nullptr);
  const auto item = [&](const char* aName) -> QAction* {
    for (QAction* a : tag->actions())
      if (a->objectName() == QLatin1String(aName)) return a;
    return nullptr;
  };
  emit tag->aboutToShow();
  ASSERT_NE(item("miGlyphTag1"), nullptr);
  EXPECT_EQ(item("miGlyphTag1")->text().toStdString(), "Bold && Bright");
  EXPECT_FALSE(item("miGlyphTag1")->isChecked());
  EXPECT_EQ(item("miGlyphTag1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_2));
  const int steps = fDocument->UndoRedoRepeat().UndoCount();
  item("miGlyphTag1")->trigger();
  EXPECT_EQ(fDocument->UndoRedoRepeat().UndoCount(), steps + 1);
  TBaseGlyphLayer& master = *fFrame->ControllerGlyph().ActiveLayer();
  EXPECT_EQ(master.TagObject().TagType(), TTagType::ttIndex);
  EXPECT_EQ(master.TagObject().TagIndex(), 1);
  emit tag->aboutToShow();
  EXPECT_TRUE(item("miGlyphTag1")->isChecked());
  EXPECT_FALSE(item("miGlyphTag0")->isChecked());
  // Custom...: a cancelled colour changes nothing; a chosen one is the tag.
  fFrame->AskTagColor = [](TColor& aColor) {
    EXPECT_EQ(aColor, 0x800000u);
    return false;
  };
  item("miTagCustom")->trigger();
  EXPECT_EQ(fDocument->UndoRedoRepeat().UndoCount(), steps + 1);
  fFrame->AskTagColor = [](TColor& aColor) {
    aColor = 0x0000FF;  // red
    return true;
  };
  item("miTagCustom")->trigger();
  EXPECT_EQ(fDocument->UndoRedoRepeat().UndoCount(), steps + 2);
  EXPECT_EQ(fFrame->ControllerGlyph().ActiveLayer()->TagObject().TagType(), TTagType::ttCustom);
  // "(None)" takes the tag off.
  item("miTagNone")->trigger();
  EXPECT_EQ(fFrame->ControllerGlyph().ActiveLayer()->TagObject().TagType(), TTagType::ttNone);
}

// Add Bounding Guidelines puts the box of the selected contour into the
// project's guidelines.
TEST_F(FrameGlyphTest, BoundingGuidelinesGoToTheProject) {
  TGuideLineSettings& guides = fDocument->Project().GuideLines();
  const int vertical = guides.GuidelinesVertical().Count();
  const int horizontal = guides.GuidelinesHorizontal().Count();
  int updates = 0;
  fFrame->UpdateAllGlyphs = [&](TFrameGlyph*) { ++updates; };
  fFrame->ControllerGlyph().ActiveLayer()->GetSelection().AddElementSelection(0);
  fFrame->AddBoundingGuidelines();
  EXPECT_EQ(guides.GuidelinesVertical().Count(), vertical + 2);
  EXPECT_EQ(guides.GuidelinesHorizontal().Count(), horizontal + 2);
  EXPECT_EQ(updates, 1);
}

// Find walks the font's glyphs from the shown one and offers to restart.
TEST_F(FrameGlyphTest, FindShowsTheNextMatchAndOffersToRestart) {
  std::vector<std::string> asked;
  int answer = mrYes;
  SetMessageDlgFunction([&](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
    asked.push_back(aMessage);
    return answer;
  });
  const TSearchFields name{TSearchField::sfiGlyphName};
  const TSearchFlags exact{TSearchFlag::sflWholeWords, TSearchFlag::sflCaseSensitive};
  using A = TSearchPerformAction;
  TGlyphContainer* b = nullptr;
  fDocument->FontContainer().GlyphByName("B", b);
  ASSERT_NE(b, nullptr);
  fFrame->SelectGlyph(b->GlyphIndex());
  ASSERT_EQ(fFrame->GlyphIndex(), b->GlyphIndex());
  // "A" lies before "B": a next search restarts on Yes and finds it.
  fFrame->Find("A", name, exact, A::spaFindNext);
  EXPECT_EQ(asked, std::vector<std::string>{
                       "Could not find next occurrence of \"A\". Do you want to restart from the beginning?"});
  EXPECT_EQ(fFrame->GlyphIndex(), fGlyph->GlyphIndex());
  // "B" after "A" is found at once; a previous search from it finds nothing
  // before it, and No ends there.
  asked.clear();
  fFrame->Find("B", name, exact, A::spaFindNext);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(fFrame->GlyphIndex(), b->GlyphIndex());
  answer = mrNo;
  fFrame->Find("B", name, exact, A::spaFindPrevious);
  EXPECT_EQ(asked, std::vector<std::string>{
                       "Could not find previous occurrence of \"B\". Do you want to restart from the end?"});
  EXPECT_EQ(fFrame->GlyphIndex(), b->GlyphIndex());
  asked.clear();
  fFrame->Find("no such glyph", name, exact, A::spaFindFirst);
  EXPECT_EQ(asked, std::vector<std::string>{"Could not find \"no such glyph\"."});
  SetMessageDlgFunction({});
}

// Files dropped on the window: images are imported and keep the fonts
// from opening; fonts alone go on; in SVG mode an SVG file becomes the
// glyph's SVG document.
TEST_F(FrameGlyphTest, DroppedFilesAreImportedOrHandedOn) {
  const auto drop = [&](const std::vector<std::string>& aFiles) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& f : aFiles) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(f)));
    data.setUrls(urls);
    QWidget& target = *fFrame->DropPanel();
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent dropped(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &dropped);
    EXPECT_TRUE(dropped.isAccepted());
  };
  std::vector<std::vector<std::string>> opened;
  fFrame->DragFontFiles = [&](TFrameGlyph*, const std::vector<std::string>& aFiles) { opened.push_back(aFiles); };
  const std::string dir = ::testing::TempDir();
  const std::string image = dir + "/drop.png", svg = dir + "/drop.svg";
  QImage(4, 4, QImage::Format_ARGB32).save(QString::fromStdString(image));
  {
    TFileStream out(svg, TFileMode::fmCreate);
    const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0L10 0L10 10Z\"/></svg>";
    out.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  }
  drop({kDejaVuSans, image});
  EXPECT_EQ(fCommands->Names(), std::vector<std::string>{"ActionOutlineImportFromFiles"});
  EXPECT_TRUE(opened.empty());
  drop({kDejaVuSans});
  EXPECT_EQ(opened, std::vector<std::vector<std::string>>{{kDejaVuSans}});
  fFrame->ControllerGlyph().SetSelectionMode(TElementSelectionMode::smColorSVG);
  fCommands->Calls.clear();
  drop({svg});
  EXPECT_TRUE(fCommands->Calls.empty());
  EXPECT_GT(fGlyph->ColorSVGDocument().Bytes().size(), 0u);
}

// The tool panels follow the editor's mode; the measure texts land in
// their labels.
TEST_F(FrameGlyphTest, ToolPanelsFollowTheMode) {
  const auto visible = [&](const char* aName) {
    auto* w = fFrame->findChild<QWidget*>(QLatin1String(aName));
    return w && w->isVisible();
  };
  int resets = 0;
  fFrame->ResetToolBar = [&](TFrameGlyph*) { ++resets; };
  TControllerGlyph& c = fFrame->ControllerGlyph();
  EXPECT_FALSE(visible("pnlMeasure"));
  c.SetGlyphMode(TGlyphMode::GM_MeasureStart);
  EXPECT_TRUE(visible("pnlMeasure"));
  EXPECT_GT(resets, 0);
  fFrame->SetMeasureInfo("(10, 20)", "(5, 6)", "7.8", "45");
  EXPECT_EQ(fFrame->findChild<QLabel*>("lblMeasureXY")->text().toStdString(), "(10, 20)");
  EXPECT_EQ(fFrame->findChild<QLabel*>("lblMeasureA")->text().toStdString(), "45");
  c.SetGlyphMode(TGlyphMode::GM_FreeDrawStart);
  EXPECT_FALSE(visible("pnlMeasure"));
  EXPECT_TRUE(visible("pnlFreeDraw"));
  // An empty sketch has nothing to delete or convert.
  EXPECT_FALSE(fFrame->findChild<QPushButton*>("btnFreeDrawDeleteLast")->isEnabled());
  auto* brush = fFrame->findChild<QSpinBox*>("seBrushWidth");
  std::vector<int32_t> widths;
  fFrame->OnBrushWidthChanged = [&](int32_t aWidth) { widths.push_back(aWidth); };
  const int width = brush->value();
  fFrame->FreeDrawGlobalInc();
  EXPECT_EQ(brush->value(), width + 1);
  EXPECT_EQ(widths, std::vector<int32_t>{width + 1});
  c.SetGlyphMode(TGlyphMode::GM_UserDefinedContour);
  EXPECT_FALSE(visible("pnlFreeDraw"));
  EXPECT_TRUE(visible("tbNewContour"));
  c.SetGlyphMode(TGlyphMode::GM_None);
  EXPECT_FALSE(visible("tbNewContour"));
}

// The pen bar as a user drives it: "Back" takes a point back once there is
// one, "Apply" closes the contour once there are three.
TEST_F(FrameGlyphTest, PenBarEnablesBackAndApplyByTheContoursPoints) {
  TControllerGlyph& c = fFrame->ControllerGlyph();
  auto* bar = fFrame->findChild<QToolBar*>("tbNewContour");
  auto* back = fFrame->findChild<QAction*>("btnNewContourBack");
  auto* apply = fFrame->findChild<QAction*>("btnNewContourApply");
  ASSERT_TRUE(bar && back && apply);
  c.NewUserDefinedContour();
  ASSERT_TRUE(bar->isVisible());
  const auto enabled = [&] { return std::pair{back->isEnabled(), apply->isEnabled()}; };
  EXPECT_EQ(enabled(), std::pair(false, false));
  // Left of the glyph, below the bar.
  const QPoint at[] = {{40, 120}, {120, 120}, {120, 200}};
  const std::pair<bool, bool> after[] = {{true, false}, {true, false}, {true, true}};
  for (int i = 0; i < 3; ++i) {
    QTest::mouseClick(&Canvas(), Qt::LeftButton, Qt::NoModifier, at[i]);
    EXPECT_EQ(c.NewTrueTypeContour().Count(), i + 1);
    EXPECT_EQ(enabled(), after[i]) << i;
  }
  if (const char* out = std::getenv("VC_GRAB_DIR"))
    fPanel->grab().save(QString::fromStdString(std::string(out) + "/glyph_window_pen_bar.png"));
  QTest::mouseClick(bar->widgetForAction(back), Qt::LeftButton);
  EXPECT_EQ(c.NewTrueTypeContour().Count(), 2);
  EXPECT_EQ(enabled(), std::pair(true, false));
  QTest::mouseClick(&Canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 220));
  EXPECT_EQ(enabled(), std::pair(true, true));
  QTest::mouseClick(bar->widgetForAction(apply), Qt::LeftButton);
  ASSERT_EQ(fCommands->Names(), std::vector<std::string>{"ActionOutlineAddContours"});
  EXPECT_EQ(fCommands->Calls[0].Args.substr(0, 14), "Insert Contour");
  EXPECT_EQ(c.GlyphMode(), TGlyphMode::GM_None);
  EXPECT_FALSE(bar->isVisible());
  // A new pen starts with both disabled again.
  c.NewUserDefinedContour();
  EXPECT_EQ(enabled(), std::pair(false, false));
}

// A point of "A" dragged in the window: the paint during the drag shows
// the point where the pointer is, the glyph keeps it until the release.
TEST_F(FrameGlyphTest, APointDragIsPaintedWhereThePointerIs) {
  TControllerGlyph& c = fFrame->ControllerGlyph();
  c.SetSelectionMode(TElementSelectionMode::smPoint);
  TBaseGlyphLayer& layer = *c.ActiveLayer();
  TOutlinePath* path = nullptr;
  ASSERT_TRUE(layer.Outline().Elements().ElementAsPath(0, path));
  const TCoordinatePoint p0 = path->Contour()[0]->Coordinate;
  const QPoint from(qRound(fFrame->UnitToPixelX(static_cast<float>(p0.X))),
                    qRound(fFrame->UnitToPixelY(static_cast<float>(p0.Y))));
  const QPoint to = from + QPoint(0, -60);
  QTest::mousePress(&Canvas(), Qt::LeftButton, Qt::NoModifier, from);
  ASSERT_EQ(c.GlyphMode(), TGlyphMode::GM_MovePointsStart);
  fPanel->grab();
  const QImage pressed = fFrame->Painter().Frame().copy();
  QTest::mouseMove(&Canvas(), from + QPoint(0, -30));
  QTest::mouseMove(&Canvas(), to);
  ASSERT_EQ(c.GlyphMode(), TGlyphMode::GM_MovePointsStarted);
  fPanel->grab();
  const QImage dragged = fFrame->Painter().Frame().copy();
  if (const char* out = std::getenv("VC_GRAB_DIR")) dragged.save(QString::fromStdString(std::string(out) + "/glyph_window_point_drag.png"));
  EXPECT_EQ(path->Contour()[0]->Coordinate.Y, p0.Y);
  int changed = 0;
  for (int y = to.y() - 4; y <= to.y() + 4; ++y)
    for (int x = to.x() - 4; x <= to.x() + 4; ++x)
      if (pressed.valid(x, y) && pressed.pixel(x, y) != dragged.pixel(x, y)) ++changed;
  EXPECT_GT(changed, 10);
  QTest::mouseRelease(&Canvas(), Qt::LeftButton, Qt::NoModifier, to);
  EXPECT_EQ(fCommands->Names(), std::vector<std::string>{"GlyphMoveSelectedPoints"});
}

// The stroke panel on the real document: typing a width previews it
// without a step, leaving the box makes one step, and undo brings the
// plain contour back.
TEST_F(FrameGlyphTest, StrokePanelPreviewsWhileTypingAndCommitsOneStep) {
  TControllerGlyph& c = fFrame->ControllerGlyph();
  fFrame->ShowContextInfo(4);
  fFrame->ShowStrokeInfo({0});
  QWidget* panel = fFrame->ContextPanel();
  ASSERT_TRUE(panel->isVisible());
  // At the bottom of the canvas, centred.
  EXPECT_EQ(panel->geometry().bottom() + 1 + fFrame->ScaleToPPI(8), Canvas().height());
  EXPECT_NEAR(panel->geometry().center().x(), Canvas().width() / 2, 2);
  auto* stroked = fFrame->findChild<QCheckBox*>("cbStroked");
  auto* width = fFrame->findChild<QDoubleSpinBox*>("edStrokeWidth");
  ASSERT_NE(stroked, nullptr);
  EXPECT_EQ(stroked->checkState(), Qt::Unchecked);
  EXPECT_FALSE(width->isEnabled());
  const int steps = fDocument->UndoRedoRepeat().UndoCount();
  // Checking "Stroked" gives 50 x 50 as one step.
  QTest::mouseClick(stroked, Qt::LeftButton);
  EXPECT_EQ(fDocument->UndoRedoRepeat().UndoCount(), steps + 1);
  EXPECT_EQ(c.ActiveLayer()->Outline().Elements()[0]->StrokeAttrs().Width, 50);
  EXPECT_EQ(c.ActiveLayer()->Outline().Elements()[0]->StrokeAttrs().Height, 50);
  if (const char* out = std::getenv("VC_GRAB_DIR"))
    fPanel->grab().save(QString::fromStdString(std::string(out) + "/glyph_window_stroke_panel.png"));
  ASSERT_TRUE(width->isEnabled());
  // Typing previews without a step.
  width->setFocus();
  width->selectAll();
  QTest::keyClicks(width, "80");
  EXPECT_EQ(c.ActiveLayer()->Outline().Elements()[0]->StrokeAttrs().Width, 80);
  EXPECT_EQ(fDocument->UndoRedoRepeat().UndoCount(), steps + 1);
  // Leaving the box commits one step.
  QTest::keyClick(width, Qt::Key_Return);
  EXPECT_EQ(fDocument->UndoRedoRepeat().UndoCount(), steps + 2);
  EXPECT_EQ(c.ActiveLayer()->Outline().Elements()[0]->StrokeAttrs().Width, 80);
  fDocument->PerformUndo(1);
  EXPECT_EQ(fFrame->ControllerGlyph().ActiveLayer()->Outline().Elements()[0]->StrokeAttrs().Width, 50);
  fDocument->PerformUndo(1);
  EXPECT_EQ(fFrame->ControllerGlyph().ActiveLayer()->Outline().Elements()[0]->StrokeAttrs().Width, 0);
  // Hiding the panel leaves no preview behind.
  fFrame->ShowContextInfo(0);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(fDocument->UndoRedoRepeat().UndoCount(), steps);
}

// The path-decoration panel at the bottom of the canvas: its percent boxes
// get the room they ask for, so "100%" shows whole.
TEST_F(FrameGlyphTest, DecorationPanelShowsItsPercentBoxesWhole) {
  fFrame->ShowContextInfo(1);
  QWidget* panel = fFrame->ContextPanel();
  ASSERT_TRUE(panel->isVisible());
  for (const char* name : {"seDecoScaleX", "seDecoScaleY"}) {
    auto* box = fFrame->findChild<QSpinBox*>(name);
    ASSERT_NE(box, nullptr) << name;
    EXPECT_EQ(box->text(), "100%");
    EXPECT_GE(box->width(), box->sizeHint().width()) << name;
    EXPECT_GE(box->height(), box->sizeHint().height()) << name;
  }
  panel->grab().save(QDir::temp().filePath("vc-decoration-panel.png"));
  fFrame->ShowContextInfo(0);
}

// The sliders of a smart component: one row per axis with its caption,
// defaults for the coordinates the component lacks, typing previews and
// leaving the box commits one step.
TEST_F(FrameGlyphTest, SmartSlidersShowTheAxesAndCommitOneStep) {
  TGlyphContainer* aacute = nullptr;
  fDocument->FontContainer().GlyphByName("Aacute", aacute);
  ASSERT_NE(aacute, nullptr);
  // "A" becomes a smart component with two axes.
  TSmartAxis* weight = fGlyph->SmartAxes().Add();
  weight->SetName("Weight");
  weight->SetMinValue(0);
  weight->SetDefaultValue(250);
  weight->SetMaxValue(1000);
  TSmartAxis* slant = fGlyph->SmartAxes().Add();
  slant->SetName("Slant");
  slant->SetMinValue(0);
  slant->SetDefaultValue(0.5);
  slant->SetMaxValue(1);
  fFrame->SetGlyphContainer(aacute);
  TBaseGlyphLayer* layer = fFrame->ControllerGlyph().ActiveLayer();
  ASSERT_NE(layer, nullptr);
  TOutlineComponent* component = layer->Outline().Elements()[0]->AsComponent();
  ASSERT_NE(component, nullptr);
  ASSERT_EQ(component->Component().GetGlyph(), fGlyph);
  component->Component().SetSmartCoordinates(TVarCoordinates{600});
  fFrame->ShowContextInfo(3);
  fFrame->ShowSmartInfo(&component->Component(), 0);
  ASSERT_EQ(fFrame->SmartSliderCount(), 2);
  EXPECT_EQ(fFrame->SmartLabel(0)->text().toStdString(), "Weight [0 - 1000] (250)");
  EXPECT_EQ(fFrame->SmartLabel(1)->text().toStdString(), "Slant [0 - 1] (1)");
  EXPECT_EQ(fFrame->SmartTrackBar(0)->value(), 600);
  // The missing second coordinate shows the axis default.
  EXPECT_DOUBLE_EQ(fFrame->SmartEdit(1)->value(), 0.5);
  EXPECT_EQ(fFrame->SmartTrackBar(1)->maximum(), 1000);
  EXPECT_EQ(fFrame->SmartTrackBar(1)->value(), 500);
  const int steps = fDocument->UndoRedoRepeat().UndoCount();
  // Typing in the number box previews at once and moves the thumb.
  QDoubleSpinBox* edit = fFrame->SmartEdit(0);
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, "800");
  EXPECT_EQ(fFrame->SmartTrackBar(0)->value(), 800);
  ASSERT_EQ(component->Component().SmartCoordinates().Count(), 2);
  EXPECT_FLOAT_EQ(component->Component().SmartCoordinates()[0], 800);
  EXPECT_EQ(fDocument->UndoRedoRepeat().UndoCount(), steps);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(fDocument->UndoRedoRepeat().UndoCount(), steps + 1);
  TOutlineComponent* committed = fFrame->ControllerGlyph().ActiveLayer()->Outline().Elements()[0]->AsComponent();
  EXPECT_FLOAT_EQ(committed->Component().SmartCoordinates()[0], 800);
  fDocument->PerformUndo(1);
  TOutlineComponent* undone = fFrame->ControllerGlyph().ActiveLayer()->Outline().Elements()[0]->AsComponent();
  ASSERT_GE(undone->Component().SmartCoordinates().Count(), 1);
  EXPECT_FLOAT_EQ(undone->Component().SmartCoordinates()[0], 600);
  // A component with one axis: the second row hides and the panel shrinks.
  fGlyph->SmartAxes().Delete(1);
  fFrame->ShowSmartInfo(&undone->Component(), 0);
  EXPECT_FALSE(fFrame->SmartTrackBar(1)->isVisible());
  EXPECT_EQ(fFrame->ContextPanel()->height(), fFrame->ScaleToPPI(24 + 52));
}

TEST_F(FrameGlyphTest, DialogCommandsSayNotAvailableWhileNoDialogsAreRegistered) {
  ASSERT_EQ(GlyphWindowDialogs(), nullptr);
  std::vector<std::string> messages;
  SetMessageDlgFunction([&](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
    messages.push_back(aMessage);
    return static_cast<int>(mrOk);
  });
  int updates = 0;
  fFrame->UpdateAllGlyphs = [&](TFrameGlyph*) { ++updates; };
  TGuideLineSettings settings;
  EXPECT_EQ(fFrame->EditGuideline(settings, nullptr), nullptr);
  fFrame->GuidelinesChanged();
  // Edit SVG says so itself; Used By and Add Anchor reach the document,
  // whose dialogs are not registered here.
  fFrame->EditSVG();
  for (const char* name : {"miUsedBy", "acAddAnchor"})
    for (QAction* a : fFrame->ElementsMenu()->findChildren<QAction*>())
      if (a->objectName() == QLatin1String(name)) a->trigger();
  SetMessageDlgFunction({});
  const std::string glyphWindow = "This command is not available yet.";
  const std::string document = "Not available yet.";
  EXPECT_EQ(messages, (std::vector<std::string>{glyphWindow, glyphWindow, glyphWindow, document, document}));
  EXPECT_EQ(updates, 0);
}

// A reference image clicked on the canvas: the right click then opens the
// artwork menu, whose order items follow where the image stands among its
// master's images, and whose commands act on it.
TEST_F(FrameGlyphTest, TheArtworkMenuActsOnTheClickedImage) {
  TControllerGlyph& c = fFrame->ControllerGlyph();
  TFontMaster* master = c.ActiveLayerMaster()->Master();
  const auto addImage = [&](QRgb aColor, double aX, double aY) {
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(aColor);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto item = std::make_unique<TReferenceArtworkItem>(master);
    item->ImageData.Write(bytes.constData(), bytes.size());
    TCM m;
    IdentityMatrix(m);
    MatrixTranslate(m, aX, aY);
    MatrixScale(m, 1.5, 1.5);
    item->Matrix = m;
    return fGlyph->EditReferenceArtwork().Add(std::move(item));
  };
  // Over the canvas's upper left corner, clear of the glyph.
  const QPoint at(60, 60);
  const double ux = fFrame->PixelToUnitX(60), uy = fFrame->PixelToUnitY(60);
  TReferenceArtworkItem* front = addImage(qRgb(120, 160, 220), ux - 150, uy - 75);
  QTest::mouseClick(&Canvas(), Qt::LeftButton, {}, at);
  ASSERT_EQ(c.SelectedArtworkItem(), front);
  QMenu& menu = *fFrame->ArtworkMenu();
  const auto state = [&](const char* aName) {
    for (QAction* a : menu.findChildren<QAction*>())
      if (a->objectName() == QLatin1String(aName)) return std::string(a->isEnabled() ? "on" : "off");
    return std::string("missing");
  };
  const auto trigger = [&](const char* aName) {
    for (QAction* a : menu.findChildren<QAction*>())
      if (a->objectName() == QLatin1String(aName)) a->trigger();
  };
  const auto rightClick = [&] {
    QTest::mousePress(&Canvas(), Qt::RightButton, {}, at);
    QTest::mouseRelease(&Canvas(), Qt::RightButton, {}, at);
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, Canvas().mapToGlobal(at));
    QApplication::sendEvent(&Canvas(), &e);
  };
  rightClick();
  ASSERT_TRUE(menu.isVisible());
  EXPECT_FALSE(fFrame->ElementsMenu()->isVisible());
  EXPECT_EQ(c.SelectedArtworkItem(), front);  // the right press kept it
  // The only image of its master: no order item applies.
  for (const char* name : {"miArtworkBringToFront", "miArtworkBringForward", "miArtworkSendBackward",
                           "miArtworkSendToBack"})
    EXPECT_EQ(state(name), "off") << name;
  EXPECT_EQ(state("miArtworkHide"), "on");
  EXPECT_EQ(state("miArtworkProperties"), "on");
  menu.close();

  // A second image behind it: the front one can only go backwards.
  TReferenceArtworkItem* back = addImage(qRgb(230, 170, 90), ux - 50, uy - 200);
  rightClick();
  ASSERT_TRUE(menu.isVisible());
  EXPECT_EQ(state("miArtworkBringToFront"), "off");
  EXPECT_EQ(state("miArtworkSendToBack"), "on");
  if (const char* out = std::getenv("VC_GRAB_DIR")) {
    fPanel->grab().save(QString::fromStdString(std::string(out) + "/glyph_window_artwork.png"));
    menu.grab().save(QString::fromStdString(std::string(out) + "/glyph_window_artwork_menu.png"));
  }
  menu.close();
  trigger("miArtworkSendToBack");
  EXPECT_EQ(&fGlyph->ReferenceArtwork()[0], back);
  EXPECT_EQ(&fGlyph->ReferenceArtwork()[1], front);
  rightClick();
  EXPECT_EQ(state("miArtworkBringToFront"), "on");
  EXPECT_EQ(state("miArtworkSendToBack"), "off");
  menu.close();
  trigger("miArtworkDelete");
  ASSERT_EQ(fGlyph->ReferenceArtwork().Count(), 1);
  EXPECT_EQ(&fGlyph->ReferenceArtwork()[0], back);
  EXPECT_EQ(c.SelectedArtworkItem(), nullptr);
  // Without a selected image the right click opens the element menu.
  rightClick();
  EXPECT_FALSE(menu.isVisible());
  EXPECT_TRUE(fFrame->ElementsMenu()->isVisible());
  fFrame->ElementsMenu()->close();
}

// A corner decoration added from the element menu through the glyph
// chooser, replaced from the context panel's "..." button, and followed to
// its glyph from the panel's "Source" button.
TEST_F(FrameGlyphTest, DecorationItemsChooseAndFollowTheDecorationGlyph) {
  TDocumentFormsRestorer restore;
  TGlyphContainer *b = nullptr, *c = nullptr;
  fDocument->FontContainer().GlyphByName("period", b);
  fDocument->FontContainer().GlyphByName("comma", c);
  ASSERT_TRUE(b && c);
  std::vector<std::string> filters;
  TGlyphContainer* pick = b;
  DocumentForms().SelectCompositeGlyphMemberForm =
      [&](const TSelectCompositeGlyphMemberFormInput& aIn) -> std::optional<TSelectCompositeGlyphMemberFormResult> {
    filters.push_back(aIn.NameFilter);
    return TSelectCompositeGlyphMemberFormResult{{pick->GlyphIndex()}};
  };
  TControllerGlyph& controller = fFrame->ControllerGlyph();
  controller.SetSelectionMode(TElementSelectionMode::smPoint);
  TBaseGlyphLayer& layer = *controller.ActiveLayer();
  layer.GetSelection().AddPointSelection(0, 0);
  for (QAction* a : fFrame->ElementsMenu()->findChildren<QAction*>())
    if (a->objectName() == QLatin1String("miDecorationAddCorner")) a->trigger();
  EXPECT_EQ(filters, std::vector<std::string>{"_corner."});
  auto* editable = dynamic_cast<TGlyphLayerNew*>(&layer);
  ASSERT_NE(editable, nullptr);
  const TPathDecoration* d = editable->PathDecorations().FindAt(editable, 0, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GlyphName(), "period");
  // The next paint shows the decoration panel.
  Canvas().repaint();
  auto* change = fFrame->findChild<QToolButton*>("btnDecoChange");
  auto* source = fFrame->findChild<QPushButton*>("btnDecoSource");
  ASSERT_TRUE(change && source);
  ASSERT_TRUE(change->isVisible());
  if (const char* out = std::getenv("VC_GRAB_DIR"))
    fPanel->grab().save(QString::fromStdString(std::string(out) + "/glyph_window_decoration_panel.png"));
  const int steps = fDocument->UndoRedoRepeat().UndoCount();
  pick = c;
  QTest::mouseClick(change, Qt::LeftButton);
  EXPECT_EQ(fDocument->UndoRedoRepeat().UndoCount(), steps + 2);
  d = editable->PathDecorations().FindAt(editable, 0, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GlyphName(), "comma");
  Canvas().repaint();
  QTest::mouseClick(source, Qt::LeftButton);
  EXPECT_EQ(fFrame->GlyphContainer(), c);
}

}  // namespace
}  // namespace vc::testing

namespace vc::testing {
namespace {

// The main window as the overview's glyph windows see it: a tab bar in
// order and the document's editing commands (recording, point moves
// applied).
class TGlyphTabsHost : public TRecordingHost, public IGlyphWindowHost {
public:
  // The font's side as the windows reach it: counts the toggles.
  struct TFontActions : IControllerFontActions {
    void UpdateAllGlyphForms() override {}
    TScriptLanguageInfo GetScriptLanguageInfo() override { return {}; }
    int32_t AlternateIndex() override { return 0; }
    void ToggleShowBackgroundNodes() override { ++Toggles; }
    int Toggles = 0;
  };
  IControllerFontActions& GlyphWindowFontActions(TTrueTypeFontManager&) override { return FontActions; }
  IGlyphEditCommands& GlyphEditCommands(TTrueTypeFontManager& aDocument) override {
    if (!Commands) {
      Commands = std::make_unique<TRecordingCommands>(aDocument);
      Commands->ApplyMoves = true;
    }
    return *Commands;
  }
  TChromeTab* InsertGlyphTab(TDockPanelGlyph& aPanel, TChromeTab* aParentTab, int32_t aIndex) override {
    if (Order.empty())
      for (const auto& tab : fTabs) Order.push_back(tab.get());
    auto tab = std::make_unique<TChromeTab>();
    tab->Caption = aPanel.FrameGlyph()->Caption();
    FontActionsAtTab.push_back(aPanel.FrameGlyph()->ControllerGlyph().ControllerFontActions());
    auto at = std::find(Order.begin(), Order.end(), aParentTab);
    const auto place = at == Order.end() ? Order.size() : static_cast<size_t>(at - Order.begin()) + aIndex + 1;
    Order.insert(Order.begin() + static_cast<std::ptrdiff_t>(std::min(place, Order.size())), tab.get());
    GlyphTabs.push_back(std::move(tab));
    return GlyphTabs.back().get();
  }
  void ActivateGlyphWindow(TFrameGlyph& aFrame) override { ActivatedWindows.push_back(&aFrame); }
  void GlyphWindowClosed(TFrameGlyph& aFrame) override { ClosedWindows.push_back(&aFrame); }
  std::vector<std::string> Captions() const {
    std::vector<std::string> c;
    for (const TChromeTab* tab : Order) c.push_back(tab->Caption.empty() ? "?" : tab->Caption);
    return c;
  }

  std::unique_ptr<TRecordingCommands> Commands;
  TFontActions FontActions;
  // Each window's font actions when its tab was inserted.
  std::vector<IControllerFontActions*> FontActionsAtTab;
  std::vector<TFrameGlyph*> ActivatedWindows;
  std::vector<TFrameGlyph*> ClosedWindows;
  std::vector<TChromeTab*> Order;
  std::vector<std::unique_ptr<TChromeTab>> GlyphTabs;
};

class OverviewGlyphWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    VC_REQUIRE_FILE(kDejaVuSans);
    fOverview = OpenOverview(fHost, ImportDocument(kDejaVuSans));
    fOverview.Frame->SetGlyphWindowHost(&fHost);
    fHost.fTabs.front()->Caption = "DejaVu Sans";
  }
  void TearDown() override { fOverview.Panel.reset(); }
  int32_t ItemOf(const std::string& aName) {
    TGlyphListView& list = *fOverview.Frame->GlyphListView();
    for (int32_t i = 0; i < list.CellCount(); ++i)
      if (TGlyphContainer* g = list.CellGlyph(i); g && g->Name() == aName) return i;
    return -1;
  }

  TGlyphTabsHost fHost;
  TOverview fOverview;
};

TEST_F(OverviewGlyphWindowTest, DoubleClickOpensTheGlyphInAWindowAfterTheOverviewsTab) {
  TGlyphListView& list = *fOverview.Frame->GlyphListView();
  const int32_t item = ItemOf("A");
  ASSERT_GE(item, 0);
  const QRect cell = list.GetItemRect(item);
  ASSERT_TRUE(list.viewport()->rect().contains(cell.center()));
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());

  ASSERT_EQ(fOverview.Frame->WindowManager().Count(), 1);
  auto* frame = dynamic_cast<TFrameGlyph*>(fOverview.Frame->WindowManager().Items().front());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GlyphContainer()->Name(), "A");
  EXPECT_TRUE(frame->ValidGlyph());
  EXPECT_EQ(fHost.fDocked, 1);
  EXPECT_EQ(fHost.Captions(), (std::vector<std::string>{"DejaVu Sans", "A"}));
  EXPECT_EQ(frame->ChromeTab(), fHost.Order[1]);

  // A second double click opens a new window, never reusing the first; a
  // glyph opened from a glyph window lands right after that window's tab.
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  EXPECT_EQ(fOverview.Frame->WindowManager().Count(), 2);
  TGlyphContainer* b = list.CellGlyph(ItemOf("B"));
  ASSERT_NE(b, nullptr);
  frame->EditGlyph(frame, b);
  // The second "A" went right after the overview's tab, "B" right after
  // the first "A".
  EXPECT_EQ(fHost.Captions(), (std::vector<std::string>{"DejaVu Sans", "A", "A", "B"}));
  EXPECT_EQ(frame->ChromeTab(), fHost.Order[2]);

  EXPECT_EQ(fOverview.Frame->WindowManager().Count(), 3);
  // Every window had the font's side before its tab existed, and its keys
  // reach it: J toggles the background nodes.
  EXPECT_EQ(fHost.FontActionsAtTab, std::vector<IControllerFontActions*>(3, &fHost.FontActions));
  QTest::keyClick(frame->PaintBox(), Qt::Key_J);
  EXPECT_EQ(fHost.FontActions.Toggles, 1);
  // A window closed by the user leaves the overview's list.
  frame->FreeDockPanel();
  EXPECT_EQ(fOverview.Frame->WindowManager().Count(), 2);
}

TEST_F(OverviewGlyphWindowTest, EditOpensTheSelectionInOrderAndStopsAtTen) {
  TGlyphListView& list = *fOverview.Frame->GlyphListView();
  list.ClearSelection();
  for (const char* name : {"C", "A", "B"}) list.SetSelected(ItemOf(name), true);
  fOverview.Frame->EditSelectedGlyphs();
  // In list order, the batch right after the overview's tab.
  EXPECT_EQ(fHost.Captions(), (std::vector<std::string>{"DejaVu Sans", "A", "B", "C"}));
  // The Edit command stops at ten windows, a double click does not.
  for (int i = 0; i < 3; ++i) fOverview.Frame->EditSelectedGlyphs();
  EXPECT_EQ(fOverview.Frame->WindowManager().Count(), TFrameFont::kMaxGlyphWindows);
  const QRect cell = list.GetItemRect(ItemOf("A"));
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  EXPECT_EQ(fOverview.Frame->WindowManager().Count(), TFrameFont::kMaxGlyphWindows + 1);
}

TEST_F(OverviewGlyphWindowTest, FocusEnteringTheWindowActivatesItAndTheCanvasTakesIt) {
  TFrameGlyph* frame =
      fOverview.Frame->OpenGlyphEditWindow(fOverview.Frame->GlyphListView()->CellGlyph(ItemOf("A")));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->FrameFont(), fOverview.Frame);
  frame->DockPanelGlyph()->activateWindow();
  fHost.ActivatedWindows.clear();
  fHost.fActivated.clear();
  frame->HorizontalScrollBar()->setFocusPolicy(Qt::StrongFocus);
  frame->HorizontalScrollBar()->setFocus();
  QApplication::processEvents();
  // The window itself becomes the active document, not only its font.
  EXPECT_EQ(fHost.ActivatedWindows, std::vector<TFrameGlyph*>{frame});
  EXPECT_TRUE(fHost.fActivated.empty());
  EXPECT_TRUE(frame->PaintBox()->hasFocus());
  // Moving inside the window activates nothing again.
  frame->HorizontalScrollBar()->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(fHost.ActivatedWindows.size(), 1u);
  // Its end is reported once, while the overview is still there.
  fHost.ActivatedWindows.clear();
  frame->FreeDockPanel();
  EXPECT_EQ(fHost.ClosedWindows, std::vector<TFrameGlyph*>{frame});
  EXPECT_EQ(fOverview.Frame->WindowManager().Count(), 0);
}

TEST_F(OverviewGlyphWindowTest, NoWindowWithoutAHostOrAGlyph) {
  fOverview.Frame->SetGlyphWindowHost(nullptr);
  EXPECT_EQ(fOverview.Frame->OpenGlyphEditWindow(fOverview.Frame->GlyphListView()->CellGlyph(ItemOf("A"))), nullptr);
  fOverview.Frame->SetGlyphWindowHost(&fHost);
  EXPECT_EQ(fOverview.Frame->OpenGlyphEditWindow(nullptr), nullptr);
  EXPECT_EQ(fOverview.Frame->WindowManager().Count(), 0);
}

}  // namespace
}  // namespace vc::testing
