// The glyph window in the main window, driven as a user drives it: DejaVu
// Sans opened from the command line, a double click on a cell of the
// overview opens the glyph in a tab after the font's, a point dragged on
// the canvas is one step of the document, and Ctrl+Z and Ctrl+Y undo and
// redo it exactly.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_frm.h"
#include "app/main_frm_property_panels.h"
#include "app_test_environment.h"
#include "documents_test_support.h"
#include "main_window_font_fixture.h"
#include "document/true_type_font_manager.h"
#include "editor/qt/controller_glyph.h"
#include "editor/qt/qmc_paint_box.h"
#include "geometry/contour.h"
#include "app/main_frm_menu_state.h"
#include "model/fontcontainer.h"
#include "model/grid_settings.h"
#include "model/metrics_settings.h"
#include "model/vellumcraft_project.h"
#include "model/glyphcontainer.h"
#include "outline/base_glyph_layer.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "runtime/application_settings.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptionhandler.h"
#include "views/qt/font_overview.h"
#include "views/qt/frame_glyph.h"
#include "views/qt/frames_layers.h"
#include "views/qt/glyph_list_view.h"

#include <QApplication>
#include <QLineEdit>

#include "views/qt/frames_glyphproperties.h"
#include "views/qt/transform_panel.h"
#include "support/requires.h"

namespace vc {
namespace {

using namespace vc::testing;

const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The glyph as the project stores it (every layer, point and property),
// its time of last change left out: undoing a change is a change too.
std::vector<uint8_t> GlyphRecord(TGlyphContainer& aGlyph) {
  const double lastChange = aGlyph.LastChange();
  aGlyph.SetLastChange(0);
  TMemoryStream s;
  aGlyph.SaveGlyphToStreamVL14(s);
  aGlyph.SetLastChange(lastChange);
  return s.Bytes();
}

// The TrueType glyph record of the shown layer, as the font exports it.
std::vector<uint8_t> GlyfRecord(TBaseGlyphLayer& aLayer) {
  TMemoryStream s;
  aLayer.SaveToStreamTTF(s, true);
  return s.Bytes();
}

class GlyphWindowInMainWindow : public TMainWindowWithFont {};

TEST_F(GlyphWindowInMainWindow, APointDragIsOneStepThatUndoAndRedoReplayExactly) {
  TFrameGlyph* frame = OpenByDoubleClick("A");
  ASSERT_NE(frame, nullptr);
  // The glyph's tab right after the font's, current, named by the glyph.
  ASSERT_EQ(Tabs().count(), 2);
  EXPECT_EQ(Tabs().tabText(1).toStdString(), "A");
  EXPECT_EQ(Tabs().currentIndex(), 1);
  EXPECT_EQ(frame->DockPanelGlyph(), Documents().currentWidget());
  ASSERT_TRUE(frame->ValidGlyph());
  TGlyphContainer& glyph = *frame->GlyphContainer();
  TQmcPaintBox& canvas = *frame->PaintBox();
  ASSERT_EQ(canvas.objectName().toStdString(), "PaintBox1");

  const char* grabDir = std::getenv("VC_GRAB_DIR");
  if (grabDir) fWindow->grab().save(QString::fromStdString(std::string(grabDir) + "/main_window_glyph_A.png"));

  // A double click on empty canvas switches the editor to points.
  QTest::mouseDClick(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
  QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
  EXPECT_FALSE(frame->ControllerGlyph().LeftMouseButtonDown());
  ASSERT_EQ(frame->ControllerGlyph().SelectionMode(), TElementSelectionMode::smPoint);
  QTest::qWait(QApplication::doubleClickInterval() + 50);

  // The apex of "A": the outer contour's highest node, leftmost of a tie.
  TBaseGlyphLayer* layer = frame->ControllerGlyph().ActiveLayer();
  ASSERT_NE(layer, nullptr);
  TOutlineElement* element = layer->Outline().Elements()[0];
  ASSERT_NE(element->AsPath(), nullptr);
  TContour& contour = element->AsPath()->Contour();
  int32_t apex = -1;
  for (int32_t i = 0; i < contour.Count(); ++i) {
    const TTrueTypePoint& p = *contour[i];
    if (!p.OnCurve) continue;
    if (apex < 0 || p.Coordinate.Y > contour[apex]->Coordinate.Y ||
        (p.Coordinate.Y == contour[apex]->Coordinate.Y && p.Coordinate.X < contour[apex]->Coordinate.X))
      apex = i;
  }
  ASSERT_GE(apex, 0);
  const TCoordinatePoint start = contour[apex]->Coordinate;
  const QPoint at(static_cast<int>(std::lround(frame->UnitToPixelX(static_cast<float>(start.X)))),
                  static_cast<int>(std::lround(frame->UnitToPixelY(static_cast<float>(start.Y)))));
  ASSERT_TRUE(canvas.rect().contains(at));

  const std::vector<uint8_t> before = GlyphRecord(glyph);
  const std::vector<uint8_t> glyfBefore = GlyfRecord(*layer);
  const int undoSteps = Undo().UndoCount();
  QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, at);
  for (int dx = 5; dx <= 30; dx += 5) QTest::mouseMove(&canvas, at + QPoint(dx, 0));
  QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, at + QPoint(30, 0));

  // Exactly one step, and the point moved by 30 pixels in units.
  ASSERT_EQ(Undo().UndoCount(), undoSteps + 1);
  const std::string caption = Undo().GetCurrentUndoName();
  EXPECT_EQ(caption, "Move Points");
  // The pressed node follows the pointer: 30 pixels right, the same pixel
  // row (the editor takes the node to the pointer's whole unit).
  const double zoom = frame->ActualZoomFactor();
  const TCoordinatePoint moved = contour[apex]->Coordinate;
  EXPECT_NEAR(moved.X - start.X, 30 / zoom, 1 / zoom + 1);
  EXPECT_NEAR(moved.Y, start.Y, 1 / zoom + 1);
  EXPECT_NE(GlyfRecord(*layer), glyfBefore);
  const std::vector<uint8_t> after = GlyphRecord(glyph);
  EXPECT_NE(after, before);
  EXPECT_TRUE(fMessages.Messages.empty());

  // Ctrl+Z and Ctrl+Y on the canvas, as the user presses them.
  QAction* undo = fWindow->Action("acEditUndo");
  QAction* redo = fWindow->Action("acEditRedo");
  ASSERT_NE(undo, nullptr);
  ASSERT_NE(redo, nullptr);
  ASSERT_TRUE(WaitFor([&] { return undo->isEnabled(); }));
  QTest::keyClick(&canvas, Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(WaitFor([&] { return Undo().UndoCount() == undoSteps; }));
  EXPECT_EQ(GlyphRecord(glyph), before);
  EXPECT_EQ(GlyfRecord(*frame->ControllerGlyph().ActiveLayer()), glyfBefore);
  EXPECT_EQ(Undo().GetCurrentRedoName(), caption);
  ASSERT_TRUE(WaitFor([&] { return redo->isEnabled(); }));
  QTest::keyClick(&canvas, Qt::Key_Y, Qt::ControlModifier);
  ASSERT_TRUE(WaitFor([&] { return Undo().UndoCount() == undoSteps + 1; }));
  EXPECT_EQ(GlyphRecord(glyph), after);
  // The window shows the redone glyph.
  TBaseGlyphLayer* shown = frame->ControllerGlyph().ActiveLayer();
  ASSERT_NE(shown, nullptr);
  const TContour& redone = shown->Outline().Elements()[0]->AsPath()->Contour();
  EXPECT_EQ(redone[apex]->Coordinate.X, moved.X);
  if (grabDir) fWindow->grab().save(QString::fromStdString(std::string(grabDir) + "/main_window_glyph_A_moved.png"));
}

TEST_F(GlyphWindowInMainWindow, DraggingTheWholeOutlineMovesItInOneStep) {
  TFrameGlyph* frame = OpenByDoubleClick("A");
  ASSERT_NE(frame, nullptr);
  TGlyphContainer& glyph = *frame->GlyphContainer();
  TQmcPaintBox& canvas = *frame->PaintBox();
  // In the start mode a press on the outline takes its element.
  ASSERT_EQ(frame->ControllerGlyph().SelectionMode(), TElementSelectionMode::smElement);
  TBaseGlyphLayer* layer = frame->ControllerGlyph().ActiveLayer();
  ASSERT_NE(layer, nullptr);
  const TCoordinatePoint node = layer->Outline().Elements()[0]->AsPath()->Contour()[0]->Coordinate;
  const QPoint at(static_cast<int>(std::lround(frame->UnitToPixelX(static_cast<float>(node.X)))),
                  static_cast<int>(std::lround(frame->UnitToPixelY(static_cast<float>(node.Y)))));
  const std::vector<uint8_t> before = GlyphRecord(glyph);
  const int undoSteps = Undo().UndoCount();
  TShownExceptions shown;
  QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, at);
  for (int dx = 5; dx <= 30; dx += 5) QTest::mouseMove(&canvas, at + QPoint(dx, 0));
  QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, at + QPoint(30, 0));
  EXPECT_TRUE(shown.Messages.empty());
  ASSERT_EQ(Undo().UndoCount(), undoSteps + 1);
  TBaseGlyphLayer* moved = frame->ControllerGlyph().ActiveLayer();
  ASSERT_NE(moved, nullptr);
  EXPECT_GT(moved->Outline().Elements()[0]->AsPath()->Contour()[0]->Coordinate.X, node.X);
  // The editor is ready for the next press, and the step undoes exactly.
  EXPECT_EQ(frame->ControllerGlyph().GlyphMode(), TGlyphMode::GM_None);
  QAction* undo = fWindow->Action("acEditUndo");
  ASSERT_NE(undo, nullptr);
  ASSERT_TRUE(WaitFor([&] { return undo->isEnabled(); }));
  QTest::keyClick(&canvas, Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(WaitFor([&] { return Undo().UndoCount() == undoSteps; }));
  EXPECT_EQ(GlyphRecord(glyph), before);
}

TEST_F(GlyphWindowInMainWindow, GlyphTabsFollowTheirPlaceAndCloseWithTheirWindow) {
  ASSERT_NE(OpenByDoubleClick("A"), nullptr);
  Tabs().setCurrentIndex(0);
  ASSERT_NE(OpenByDoubleClick("B"), nullptr);
  // A window opened from the overview goes right after the overview's tab.
  std::vector<std::string> captions;
  for (int i = 0; i < Tabs().count(); ++i) captions.push_back(Tabs().tabText(i).toStdString());
  EXPECT_EQ(captions, (std::vector<std::string>{"DejaVuSans.ttf", "B", "A"}));
  // The close button of a glyph tab closes that window (after the event).
  emit Tabs().tabCloseRequested(1);
  ASSERT_TRUE(WaitFor([&] { return Tabs().count() == 2; }));
  EXPECT_EQ(Tabs().tabText(1).toStdString(), "A");
  EXPECT_EQ(fOverview->FrameFont()->WindowManager().Count(), 1);
}

TEST_F(GlyphWindowInMainWindow, TheFocusInAGlyphWindowMakesItsFontTheActiveDocument) {
  const std::string mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  VC_REQUIRE_FILE(mono);
  TFrameGlyph* frame = OpenByDoubleClick("A");
  ASSERT_NE(frame, nullptr);
  fWindow->ProcessCommandLine(TCommandLineArgsSource::casShell, {mono});
  ASSERT_TRUE(WaitFor([&] { return Tabs().count() == 3; }, 60000));
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveFormInfo().FontManager() != &Document(); }));
  // Back to the glyph's tab and a click on its canvas.
  for (int i = 0; i < Tabs().count(); ++i)
    if (Tabs().tabText(i) == "A") Tabs().setCurrentIndex(i);
  ASSERT_EQ(Documents().currentWidget(), frame->DockPanelGlyph());
  QTest::mouseClick(frame->PaintBox(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
  EXPECT_TRUE(frame->PaintBox()->hasFocus());
  EXPECT_TRUE(WaitFor([&] { return fWindow->ActiveFormInfo().FontManager() == &Document(); }));
}

}  // namespace
}  // namespace vc

namespace vc {
namespace {

// The masters and layers panel docked in the window follows the glyph
// window shown: its master with the glyph's two contours; a click on a
// contour row selects that contour in the window.
TEST_F(GlyphWindowInMainWindow, TheMastersPanelShowsAndSelectsTheGlyphWindowsContours) {
  TFrameGlyph* frame = OpenByDoubleClick("A");
  ASSERT_NE(frame, nullptr);
  auto* dock = fWindow->findChild<QDockWidget*>("dpMasters");
  ASSERT_NE(dock, nullptr);
  dock->show();
  dock->raise();
  TFrameLayers* panel = fWindow->FrameLayers();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->parentWidget(), dock->widget());
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  ASSERT_TRUE(WaitFor([&] { return panel->isVisible() && panel->Model().FlatCount() == 3; }));
  const TLayerNode* master = panel->Model().RootChildren()[0].get();
  ASSERT_EQ(master->Kind(), TLayerNodeKind::lnkMaster);
  const TLayerNode* contour = master->Children()[1].get();
  const QRect row = panel->Tree()->visualRect(panel->ItemModel()->IndexOf(contour));
  ASSERT_TRUE(row.isValid());
  QTest::mouseClick(panel->Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
  TBaseGlyphLayer* layer = frame->ControllerGlyph().ActiveLayer();
  ASSERT_NE(layer, nullptr);
  const auto& selected = layer->GetSelection().ElementSelection().Items();
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0].ElementIndex, 1);
  // The window's own selection comes back to the tree.
  layer->GetSelection().ClearElementSelection();
  layer->GetSelection().AddElementSelection(0);
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcElementSelection});
  EXPECT_EQ(panel->FocusedNode(), master->Children()[0].get());
  fWindow->grab().toImage().save(QDir::temp().filePath("vc_masters_panel_main.png"));
}

// The transform panel beside the window: X typed and the focus back in the
// window moves the selection as one step; the glyph properties panel names
// the window's glyph.
TEST_F(GlyphWindowInMainWindow, AnXTypedIntoTheTransformPanelAndLeftIsOneStep) {
  TFrameGlyph* frame = OpenByDoubleClick("A");
  ASSERT_NE(frame, nullptr);
  TTrueTypeFontManager& document = Document();
  frame->ControllerGlyph().SelectAll();
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcElementSelection});
  ASSERT_NE(fWindow->PropertyPanels(), nullptr);
  TTransformPanel& panel = fWindow->PropertyPanels()->TransformPanel();
  auto* x = panel.findChild<QLineEdit*>("edTransformPosX");
  ASSERT_NE(x, nullptr);
  ASSERT_TRUE(x->isEnabled());
  const TSelectionMetrics shown = panel.SelectionMetrics();
  ASSERT_TRUE(shown.Valid);
  EXPECT_EQ(x->text().toLongLong(), RoundToInt(shown.WorkingPoint.X));

  const int steps = document.UndoRedoRepeat().UndoCount();
  x->setFocus();
  QApplication::processEvents();
  x->selectAll();
  QTest::keyClicks(x, QString::number(RoundToInt(shown.WorkingPoint.X)) + "+40");
  frame->setFocus();  // the user clicks back into the glyph window
  QApplication::processEvents();
  EXPECT_EQ(document.UndoRedoRepeat().UndoCount(), steps + 1);
  const TSelectionMetrics after =
      frame->ControllerGlyph().CalcSelectionMetrics(panel.GetWorkingPoint());
  EXPECT_NEAR(after.WorkingPoint.X, RoundToInt(shown.WorkingPoint.X) + 40, 0.5);
  EXPECT_NEAR(after.WorkingPoint.Y, shown.WorkingPoint.Y, 0.5);

  // The glyph properties panel names the window's glyph.
  TGlyphPropertiesFrame& properties = fWindow->PropertyPanels()->GlyphProperties();
  EXPECT_EQ(properties.edName->text(), "A");
  EXPECT_TRUE(fMessages.Messages.empty());
}

}  // namespace
}  // namespace vc

#include <nlohmann/json.hpp>

#include <QComboBox>
#include <QMenu>

#include "app/undo_redo_dropdown.h"
#include "support/oracle.h"

namespace vc {
namespace {

// The contours of the shown master as the glyf table stores them.
nlohmann::json ContourPoints(TFrameGlyph& aFrame) {
  nlohmann::json contours = nlohmann::json::array();
  TBaseGlyphLayer* layer = aFrame.ControllerGlyph().ActiveLayer();
  if (!layer) return contours;
  for (const TContour* c : layer->Outline().Elements().OutlineContours()) {
    nlohmann::json points = nlohmann::json::array();
    for (int32_t i = 0; i < c->Count(); ++i)
      points.push_back({(*c)[i]->Coordinate.X, (*c)[i]->Coordinate.Y, (*c)[i]->OnCurve});
    contours.push_back(points);
  }
  return contours;
}

// The milestone on the real window: the point dragged on the canvas of
// "A" is undone by Edit > Undo, by Ctrl+Z and by row 1 of the undo list,
// and redone by Ctrl+Y and Ctrl+Shift+Z; after each undo the points are
// fontTools' dump of the font's glyf record.
TEST_F(GlyphWindowInMainWindow, TheGlyphWindowIsTheActiveDocumentOfUndoAndRedo) {
  const testing::TOracleResult dump = testing::RunOracleCached("app/oracle/glyph_points.py", {kDejaVuSans, "A"});
  ASSERT_EQ(dump.Status, 0);
  const nlohmann::json stored = nlohmann::json::parse(dump.Output);
  TFrameGlyph* frame = OpenByDoubleClick("A");
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveGlyphWindow() == frame; }));
  EXPECT_EQ(fWindow->ActionDocument()->DocumentFontManager(), &Document());
  ASSERT_EQ(ContourPoints(*frame), stored);
  TQmcPaintBox& canvas = *frame->PaintBox();

  // Point mode from the toolbar, then the drag of the first node.
  QAction* pointMode = fWindow->Action("btnPoint");
  ASSERT_TRUE(WaitFor([&] { return pointMode->isEnabled(); }));
  pointMode->trigger();
  ASSERT_EQ(frame->ControllerGlyph().SelectionMode(), TElementSelectionMode::smPoint);
  const nlohmann::json& first = stored[0][0];
  const QPoint at(static_cast<int>(std::lround(frame->UnitToPixelX(first[0].get<float>()))),
                  static_cast<int>(std::lround(frame->UnitToPixelY(first[1].get<float>()))));
  const int undoSteps = Undo().UndoCount();
  QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, at);
  for (int dx = 6; dx <= 30; dx += 6) QTest::mouseMove(&canvas, at + QPoint(dx, 0));
  QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, at + QPoint(30, 0));
  ASSERT_EQ(Undo().UndoCount(), undoSteps + 1);
  const nlohmann::json moved = ContourPoints(*frame);
  ASSERT_NE(moved, stored);
  EXPECT_NEAR(moved[0][0][0].get<double>() - first[0].get<double>(), 30 / frame->ActualZoomFactor(),
              1 / frame->ActualZoomFactor() + 1);

  QAction* undo = fWindow->Action("acEditUndo");
  QAction* redo = fWindow->Action("acEditRedo");
  auto undone = [&] { return Undo().UndoCount() == undoSteps; };
  auto redone = [&] { return Undo().UndoCount() == undoSteps + 1; };

  // Edit > Undo, clicked in the open menu.
  ASSERT_TRUE(WaitFor([&] { return undo->isEnabled(); }));
  auto* edit = fWindow->findChild<QMenu*>("miEdit");
  ASSERT_NE(edit, nullptr);
  edit->popup(fWindow->mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));
  QTest::mouseClick(edit, Qt::LeftButton, {}, edit->actionGeometry(undo).center());
  ASSERT_TRUE(WaitFor(undone));
  EXPECT_EQ(ContourPoints(*frame), stored);

  // Ctrl+Y and Ctrl+Z on the canvas.
  ASSERT_TRUE(WaitFor([&] { return redo->isEnabled(); }));
  QTest::keyClick(&canvas, Qt::Key_Y, Qt::ControlModifier);
  ASSERT_TRUE(WaitFor(redone));
  EXPECT_EQ(ContourPoints(*frame), moved);
  QTest::keyClick(&canvas, Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(WaitFor(undone));
  EXPECT_EQ(ContourPoints(*frame), stored);

  // Ctrl+Shift+Z redoes, then row 1 of the undo list undoes one step.
  QTest::keyClick(&canvas, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(WaitFor(redone));
  EXPECT_EQ(ContourPoints(*frame), moved);
  auto* list = fWindow->findChild<TUndoRedoDropDown*>("pmUndo");
  ASSERT_NE(list, nullptr);
  list->popup(fWindow->mapToGlobal(QPoint(20, 20)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
  ASSERT_TRUE(list->Row(1)->isVisible());
  QTest::mouseClick(list, Qt::LeftButton, {}, list->actionGeometry(list->Row(1)).center());
  ASSERT_TRUE(WaitFor(undone));
  EXPECT_EQ(ContourPoints(*frame), stored);
  EXPECT_TRUE(fMessages.Messages.empty());
}

// The Glyph menu and the tools act on the active glyph window and follow
// its selection; with the overview active they are disabled again.
TEST_F(GlyphWindowInMainWindow, GlyphCommandsFollowTheActiveGlyphWindow) {
  TFrameGlyph* frame = OpenByDoubleClick("A");
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveGlyphWindow() == frame; }));
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  TControllerGlyph& c = frame->ControllerGlyph();
  QAction* curveOff = fWindow->Action("acGlyphCurveOff");
  QAction* direction = fWindow->Action("acGlyphChangeDirection");
  QAction* hand = fWindow->Action("btnHand");
  EXPECT_TRUE(hand->isEnabled());
  EXPECT_FALSE(curveOff->isEnabled());
  EXPECT_FALSE(direction->isEnabled());

  // One contour selected in contour mode: Change Direction, one step.
  TBaseGlyphLayer* layer = c.ActiveLayer();
  ASSERT_NE(layer, nullptr);
  layer->GetSelection().AddElementSelection(0);
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcElementSelection});
  ASSERT_TRUE(direction->isEnabled());
  const int steps = Undo().UndoCount();
  direction->trigger();
  EXPECT_EQ(Undo().UndoCount(), steps + 1);

  // A tool button picks the tool and shows it; Selection goes back.
  hand->trigger();
  EXPECT_EQ(c.GlyphMode(), TGlyphMode::GM_HandStart);
  EXPECT_TRUE(hand->isChecked());
  EXPECT_FALSE(fWindow->Action("btnSelection")->isChecked());
  fWindow->Action("btnSelection")->trigger();
  EXPECT_EQ(c.GlyphMode(), TGlyphMode::GM_None);
  EXPECT_TRUE(fWindow->Action("btnSelection")->isChecked());

  // The zoom button picks the zoom tool first, then zooms by 1.25.
  const double zoom = frame->ActualZoomFactor();
  QAction* zoomIn = fWindow->Action("btnZoomIn");
  zoomIn->trigger();
  EXPECT_EQ(c.GlyphMode(), TGlyphMode::GM_ZoomInStart);
  EXPECT_DOUBLE_EQ(frame->ActualZoomFactor(), zoom);
  zoomIn->trigger();
  EXPECT_NEAR(frame->ActualZoomFactor(), zoom * 1.25, 1e-6);
  fWindow->Action("btnSelection")->trigger();

  // The zoom box takes a percentage; letters keep the zoom.
  auto* box = fWindow->findChild<QComboBox*>("edZoomFactor");
  ASSERT_NE(box, nullptr);
  box->setEditText("250%");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_NEAR(frame->ActualZoomFactor(), 2.5, 1e-6);
  box->setEditText("abc");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_NEAR(frame->ActualZoomFactor(), 2.5, 1e-6);
  EXPECT_EQ(box->currentText().toStdString(), "250.00%");

  // Next Glyph shows the glyph after "A".
  const int32_t index = frame->GlyphIndex();
  QAction* next = fWindow->Action("btnNextGlyph");
  ASSERT_TRUE(next->isEnabled());
  next->trigger();
  EXPECT_EQ(frame->GlyphIndex(), index + 1);

  // The overview's tab: the glyph-window commands are disabled.
  Tabs().setCurrentIndex(0);
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveGlyphWindow() == nullptr; }));
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  EXPECT_FALSE(direction->isEnabled());
  EXPECT_FALSE(hand->isEnabled());
  EXPECT_FALSE(fWindow->Action("btnFlip")->isEnabled());
}

// Closing the active glyph window leaves no record of it: the overview
// becomes the active document again.
TEST_F(GlyphWindowInMainWindow, ClosingTheActiveGlyphWindowForgetsIt) {
  TFrameGlyph* frame = OpenByDoubleClick("A");
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveGlyphWindow() == frame; }));
  emit Tabs().tabCloseRequested(1);
  ASSERT_TRUE(WaitFor([&] { return Tabs().count() == 1; }));
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveFormInfo().GetActiveForm() == TActiveForm::tafFont; }));
  EXPECT_EQ(fWindow->ActiveGlyphWindow(), nullptr);
  EXPECT_EQ(fWindow->ActiveFormInfo().RecordedFrameGlyph(), nullptr);
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  EXPECT_FALSE(fWindow->Action("btnHand")->isEnabled());
}

// The zoom box lists a glyph window's percentages while one is active and
// the overview's sizes again when the overview is; picking "200%" zooms the
// glyph window to 2.
TEST_F(GlyphWindowInMainWindow, TheZoomBoxListFollowsTheActiveDocumentKind) {
  auto* box = fWindow->findChild<QComboBox*>("edZoomFactor");
  ASSERT_NE(box, nullptr);
  auto items = [box] {
    QStringList list;
    for (int i = 0; i < box->count(); ++i) list << box->itemText(i);
    return list.join(';').toStdString();
  };
  const std::string overview = "12;14;16;18;20;22;24;26;28;36;48;72;128";
  const std::string glyph = "1%;5%;10%;25%;50%;75%;100%;200%;300%;400%;500%;1000%;2500%;5000%";
  ASSERT_TRUE(WaitFor([&] { return items() == overview; })) << items();
  TFrameGlyph* frame = OpenByDoubleClick("A");
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveGlyphWindow() == frame; }));
  ASSERT_TRUE(WaitFor([&] { return items() == glyph; })) << items();
  // The list kept the glyph window's zoom as its text.
  EXPECT_EQ(box->currentText().toStdString(), FormatZoomFactor(frame->ActualZoomFactor(), false));
  box->setCurrentIndex(box->findText("200%"));
  emit box->textActivated(box->currentText());
  EXPECT_DOUBLE_EQ(frame->ActualZoomFactor(), 2.0);

  Tabs().setCurrentIndex(0);
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveFormInfo().GetActiveForm() == TActiveForm::tafFont; }));
  ASSERT_TRUE(WaitFor([&] { return items() == overview; })) << items();
  EXPECT_EQ(box->currentText().toStdString(),
            std::to_string(fOverview->FrameFont()->GlyphListView()->FontZoomFactor()));
}

// The grid and metrics switches act on the glyph window's project and show
// their state; Delete removes the glyph window's selection only while its
// drawing area has the focus.
TEST_F(GlyphWindowInMainWindow, ProjectSwitchesAndDeleteOnTheGlyphWindow) {
  TFrameGlyph* frame = OpenByDoubleClick("A");
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveGlyphWindow() == frame; }));
  TVellumcraftProject& project = Document().Project();
  QAction* grid = fWindow->Action("acViewShowGrid");
  QAction* metrics = fWindow->Action("acViewShowMetrics");
  ASSERT_TRUE(WaitFor([&] { return grid->isEnabled() && metrics->isEnabled(); }));
  const bool shown = project.Grid().Visible(), lines = project.Metrics().Visible();
  grid->trigger();
  metrics->trigger();
  EXPECT_EQ(project.Grid().Visible(), !shown);
  EXPECT_EQ(project.Metrics().Visible(), !lines);
  EXPECT_EQ(grid->isChecked(), !shown);
  EXPECT_EQ(metrics->isChecked(), !lines);

  TQmcPaintBox& canvas = *frame->PaintBox();
  frame->ControllerGlyph().SelectAll();
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  QAction* remove = fWindow->Action("acEditDelete");
  ASSERT_TRUE(remove->isEnabled());
  const int steps = Undo().UndoCount();
  // The tab bar has the focus: nothing is deleted.
  Tabs().setFocus();
  ASSERT_TRUE(WaitFor([&] { return Tabs().hasFocus(); }));
  remove->trigger();
  EXPECT_EQ(Undo().UndoCount(), steps);
  EXPECT_GT(frame->ControllerGlyph().ActiveLayer()->Outline().Elements().Count(), 0);
  canvas.setFocus();
  ASSERT_TRUE(WaitFor([&] { return canvas.hasFocus(); }));
  remove->trigger();
  EXPECT_EQ(Undo().UndoCount(), steps + 1);
  EXPECT_EQ(frame->ControllerGlyph().ActiveLayer()->Outline().Elements().Count(), 0);
  QTest::keyClick(&canvas, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Undo().UndoCount(), steps);
}

}  // namespace
}  // namespace vc
