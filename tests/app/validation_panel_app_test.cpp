// View ▸ Panels ▸ Validation in the real main window, offscreen, on the
// small font of tests/dialogs_qt/oracle/validation_fixture.py (one outline
// problem per glyph): the dock holds the panel; opening a glyph window
// lists its problems; a double click on a line selects the point or
// contour in the window (a stale line changes nothing); deleting the
// redundant point with the keyboard, or the panel's repair, updates the
// panel as one undo step; the time of a real-time update is measured.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

#include <cstdio>
#include <string>
#include <vector>

#include "dialogs/problem_report_unit.h"
#include "dialogs/qt/frames_validation.h"
#include "editor/qt/controller_glyph.h"
#include "editor/qt/qmc_paint_box.h"
#include "main_window_font_fixture.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_selection.h"
#include "support/fixture_files.h"
#include "geometry/contour.h"
#include "geometry/true_type_point.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_elements.h"
#include "outline/outline_element.h"
#include "variation/base_layer.h"
#include "variation/variation_metrics.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"

namespace vc {
namespace {

using namespace vc::testing;
using V = std::vector<std::string>;

// The program names the fixture's glyphs after the letters they are mapped
// to: clean A, reversed B, redundant C, duplicate D, marginal E, knots F,
// extremes G.
constexpr const char* kRedundant = "C";
constexpr const char* kMarginal = "E";
constexpr const char* kExtremes = "G";

class ValidationPanelApp : public TMainWindowWithFont {
protected:
  std::string FontFile() const override {
    static const std::string file =
        OracleFixtureFile("dialogs_qt/oracle/validation_fixture.py", "validation.ttf");
    return file;
  }
  void SetUp() override {
    TMainWindowWithFont::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    fWindow->Action("acPanelsValidation")->trigger();
    fDock = fWindow->findChild<QDockWidget*>("dpValidation");
    ASSERT_NE(fDock, nullptr);
    ASSERT_TRUE(WaitFor([&] { return fDock->isVisible(); }));
    fPanel = fDock->findChild<TFrameValidation*>("FrameValidation1");
    ASSERT_NE(fPanel, nullptr) << "the dock holds the panel in place of its placeholder";
    // Room for the toolbar's buttons and a few rows beside the other docks.
    fWindow->resizeDocks({fDock}, {420}, Qt::Horizontal);
    fWindow->resizeDocks({fDock}, {420}, Qt::Vertical);
    ASSERT_TRUE(WaitFor([&] { return fPanel->height() > 200 && fPanel->width() > 380; }))
        << fPanel->width() << "x" << fPanel->height();
  }
  QTreeView& Tree() { return *fPanel->vstValidation; }
  // The rows shown, two spaces per level.
  V Rows() {
    V rows;
    QAbstractItemModel* model = Tree().model();
    std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& aParent, int aDepth) {
      for (int r = 0; r < model->rowCount(aParent); ++r) {
        const QModelIndex child = model->index(r, 0, aParent);
        rows.push_back(std::string(static_cast<size_t>(aDepth) * 2, ' ') + child.data().toString().toStdString());
        walk(child, aDepth + 1);
      }
    };
    walk(QModelIndex(), 0);
    return rows;
  }
  QModelIndex Row(const std::string& aText) {
    QAbstractItemModel* model = Tree().model();
    std::vector<QModelIndex> pending{QModelIndex()};
    while (!pending.empty()) {
      const QModelIndex parent = pending.back();
      pending.pop_back();
      for (int r = 0; r < model->rowCount(parent); ++r) {
        const QModelIndex child = model->index(r, 0, parent);
        if (child.data().toString().toStdString() == aText) return child;
        pending.push_back(child);
      }
    }
    return QModelIndex();
  }
  // Double-clicks the row as a user does (it is scrolled into view first).
  bool DoubleClick(const std::string& aText) {
    const QModelIndex index = Row(aText);
    if (!index.isValid()) return false;
    Tree().scrollTo(index);
    const QPoint at = Tree().visualRect(index).center();
    QTest::mouseClick(Tree().viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(Tree().viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    return true;
  }
  bool Lists(const std::string& aText) { return Row(aText).isValid(); }
  void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  QDockWidget* fDock = nullptr;
  TFrameValidation* fPanel = nullptr;
};

TEST_F(ValidationPanelApp, ListsAGlyphsProblemsNavigatesToThemAndFollowsEdits) {
  // The overview starts with its first glyph selected: the panel reports on it.
  EXPECT_EQ(fDock->windowTitle().toStdString(), "Auto Validation (#0 .notdef)");
  EXPECT_EQ(Rows(), V{"Active layer (Regular)"});
  TFrameGlyph* frame = OpenByDoubleClick(kRedundant);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Lists("Redundant points (1)"); })) << ::testing::PrintToString(Rows());
  EXPECT_EQ(fDock->windowTitle().toStdString(), "Auto Validation (#3 C)");
  EXPECT_TRUE(fWindow->findChild<QAction*>("acRemoveRedundantPoints")->isEnabled());

  // The point line selects the point at zoom 5.
  ASSERT_TRUE(DoubleClick("Contour index 0; point index 1"));
  TBaseGlyphLayer* layer = frame->ControllerGlyph().ActiveLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->GetSelection().PointSelectionExists(0, 1));
  EXPECT_EQ(layer->GetSelection().PointSelection().Count(), 1);
  EXPECT_DOUBLE_EQ(frame->ActualZoomFactor(), 5.0);
  EXPECT_TRUE(Lists("Redundant points (1)")) << "selecting the point rebuilt the report, unchanged";

  // The user deletes it: one step, and the panel no longer lists the problem.
  const int steps = Undo().UndoCount();
  frame->PaintBox()->setFocus();
  QTest::keyClick(frame->PaintBox(), Qt::Key_Delete);
  Settle();
  EXPECT_EQ(Undo().UndoCount(), steps + 1);
  ASSERT_TRUE(WaitFor([&] { return !Lists("Redundant points (1)"); })) << ::testing::PrintToString(Rows());
  EXPECT_EQ(Rows(), V{"Active layer (Regular)"});
  EXPECT_FALSE(fWindow->findChild<QAction*>("acRemoveRedundantPoints")->isEnabled());

  // Undo brings it back; the panel's own repair removes it as one step.
  fWindow->Action("acEditUndo")->trigger();
  ASSERT_TRUE(WaitFor([&] { return Lists("Redundant points (1)"); }));
  QWidget* repair = fPanel->tbValidation->widgetForAction(fPanel->acRemoveRedundantPoints);
  QTest::mouseClick(repair, Qt::LeftButton);
  Settle();
  EXPECT_EQ(Undo().UndoCount(), steps + 1);
  EXPECT_EQ(Undo().GetCurrentUndoName().empty(), false);
  ASSERT_TRUE(WaitFor([&] { return !Lists("Redundant points (1)"); })) << ::testing::PrintToString(Rows());
  fWindow->grab().save(QDir::temp().filePath("vc-validation-panel-main-window.png"));
}

TEST_F(ValidationPanelApp, AnElementLineSelectsTheContourAndAStaleLineChangesNothing) {
  TFrameGlyph* frame = OpenByDoubleClick(kMarginal);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Lists("Contours with one or two points (1)"); }))
      << ::testing::PrintToString(Rows());
  ASSERT_TRUE(DoubleClick("Element index 1"));
  TBaseGlyphLayer* layer = frame->ControllerGlyph().ActiveLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->GetSelection().ElementSelectionExists(1));
  EXPECT_FALSE(layer->GetSelection().ElementSelectionExists(0));

  // A manual report outlives the edit that makes its line stale: the user
  // deletes the selected contour.
  QWidget* realTime = fPanel->tbValidation->widgetForAction(fPanel->acRealTime);
  QTest::mouseClick(realTime, Qt::LeftButton);
  ASSERT_FALSE(fSettings.EnableGlyphProblemDetection);
  EXPECT_FALSE(fPanel->acRemoveEmptyElements->isEnabled()) << "manual mode, one glyph";
  frame->PaintBox()->setFocus();
  QTest::keyClick(frame->PaintBox(), Qt::Key_Delete);
  Settle();
  ASSERT_EQ(layer->Outline().Elements().Count(), 1);
  ASSERT_TRUE(Lists("Element index 1")) << "manual mode keeps the old report";
  frame->ControllerGlyph().SelectAndCenterContour(0);
  const double zoom = frame->ActualZoomFactor();
  ASSERT_TRUE(DoubleClick("Element index 1"));
  EXPECT_TRUE(layer->GetSelection().ElementSelectionExists(0)) << "the stale line left the selection alone";
  EXPECT_EQ(frame->ActualZoomFactor(), zoom);
  // Refresh brings the report up to date.
  QTest::mouseClick(fPanel->tbValidation->widgetForAction(fPanel->acRefresh), Qt::LeftButton);
  EXPECT_EQ(Rows(), V{"Active layer (Regular)"});
}

TEST_F(ValidationPanelApp, TheOverlayTogglesRepaintTheGlyphWindowWhileRealTimeIsOn) {
  TFrameGlyph* frame = OpenByDoubleClick(kRedundant);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Lists("Redundant points (1)"); }));
  auto canvas = [&] {
    Settle();
    return frame->PaintBox()->grab().toImage();
  };
  auto click = [&](QAction* aAction) {
    QTest::mouseClick(fPanel->tbValidation->widgetForAction(aAction), Qt::LeftButton);
  };
  ASSERT_FALSE(fSettings.ShowWarningPoints);
  const QImage plain = canvas();
  click(fPanel->acShowWarningPoints);
  EXPECT_TRUE(fSettings.ShowWarningPoints);
  const QImage warned = canvas();
  EXPECT_NE(warned, plain) << "the redundant point is marked";
  // Real-time validation off: the glyph windows draw no overlay.
  click(fPanel->acRealTime);
  EXPECT_FALSE(fSettings.EnableGlyphProblemDetection);
  EXPECT_EQ(canvas(), plain);
  click(fPanel->acRealTime);
  EXPECT_EQ(canvas(), warned);
  click(fPanel->acShowWarningPoints);
  EXPECT_EQ(canvas(), plain);
}

TEST_F(ValidationPanelApp, ARealTimeUpdateIsQuick) {
  TFrameGlyph* frame = OpenByDoubleClick(kExtremes);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Lists("Off-curve extreme coordinates (1)"); }));
  // A selection change in the window runs the panels' refresh, this one
  // with the rebuilt report; the time to the repainted tree.
  QElapsedTimer timer;
  constexpr int kRounds = 20;
  timer.start();
  for (int i = 0; i < kRounds; ++i) {
    frame->ControllerGlyph().SelectAndCenterPoint(0, i % 3);
    fWindow->UpdateMenuAndToolWindows({TModelChange::mcElementSelection});
    Tree().viewport()->repaint();
  }
  const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6 / kRounds;
  std::printf("[ validation panel ] real-time refresh with repaint: %.2f ms (instrumented build)\n", ms);
  EXPECT_LT(ms, 250.0) << "well inside what a user notices, even under the sanitizers";
  EXPECT_TRUE(Lists("Off-curve extreme coordinates (1)"));
}

}  // namespace
}  // namespace vc

namespace vc {
namespace {

// The same font with a weight axis and two masters.
class ValidationPanelAppVariable : public ValidationPanelApp {
protected:
  std::string FontFile() const override {
    static const std::string file =
        OracleFixtureFile("dialogs_qt/oracle/validation_fixture.py", "validation-var.ttf", {"variable"});
    return file;
  }
};

TEST_F(ValidationPanelAppVariable, AKinkLineShowsTheLocationMidWayBetweenItsMasters) {
  // The user's masters of C disagree at the smooth point in its left edge:
  // straight up in one, a corner turned into a line in the other, so
  // half-way between them the edge bends there.
  TFontContainer& font = Document().FontContainer();
  ASSERT_EQ(font.FontMasters().Count(), 2);
  TGlyphContainer* glyph = nullptr;
  ASSERT_TRUE(font.GlyphByName(kRedundant, glyph));
  for (int m = 0; m < 2; ++m) {
    TGlyphLayerMaster* layer = glyph->Layers()->FindByMaster(&font.FontMasters().Items(m));
    ASSERT_NE(layer, nullptr);
    TOutlinePath* path = layer->Outline().Elements().Items(0)->AsPath();
    ASSERT_NE(path, nullptr);
    TContour& contour = path->Contour();
    ASSERT_EQ(contour.Count(), 5);
    if (&font.FontMasters().Items(m) != font.FontMasters().DefaultMaster()) {
      contour[0]->Coordinate = {100, 0};
      contour[1]->Coordinate = {300, 0};
      contour[2]->Coordinate = {600, 0};
    }
    contour[1]->Flags.Include(TTrueTypePointFlag::ttpIsSmooth);
    layer->Outline().Changed();
  }
  glyph->Layers()->InvalidateValidationIssues();
  TFrameGlyph* frame = OpenByDoubleClick(kRedundant);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Lists("Kinks (1)"); })) << ::testing::PrintToString(Rows());
  const QModelIndex kinks = Row("Kinks (1)");
  const QModelIndex pair = kinks.model()->index(0, 0, kinks);
  EXPECT_EQ(pair.data().toString().toStdString(), "Regular <-> Black (1)");
  ASSERT_TRUE(pair.isValid());
  const QModelIndex line = pair.model()->index(0, 0, pair);
  ASSERT_EQ(line.data().toString().toStdString(), "Contour index 0; point index 1");

  TVarTuple mean;
  const TVarTuple& a = font.FontMasters().Items(0).Tuple();
  const TVarTuple& b = font.FontMasters().Items(1).Tuple();
  for (int i = 0; i < a.Count(); ++i) mean.Add((a[i] + b[i]) / 2);
  Tree().scrollTo(line);
  const QPoint at = Tree().visualRect(line).center();
  QTest::mouseClick(Tree().viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(Tree().viewport(), Qt::LeftButton, Qt::NoModifier, at);
  Settle();
  TBaseLayerInstance& shown = frame->ControllerGlyph().BaseLayerInstance();
  ASSERT_NE(shown.Layer(), nullptr);
  ASSERT_NE(shown.Layer()->GetTuple(), nullptr);
  EXPECT_TRUE(shown.Layer()->GetTuple()->Equals(&mean)) << shown.Layer()->GetTuple()->ToLogString();
  EXPECT_DOUBLE_EQ(frame->ActualZoomFactor(), 5.0);
  TBaseGlyphLayer* layer = frame->ControllerGlyph().ActiveLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->GetSelection().PointSelectionExists(0, 1));
  // The refresh the selection ran leaves the window's location valid.
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  Settle();
  EXPECT_TRUE(frame->ControllerGlyph().BaseLayerInstance().Layer()->GetTuple()->Equals(&mean));
  fWindow->grab().save(QDir::temp().filePath("vc-validation-panel-kink.png"));
}

}  // namespace
}  // namespace vc

namespace vc {
namespace {

// DejaVu Sans as shipped: its "u" carries a second contour of one point.
class ValidationPanelDejaVu : public ValidationPanelApp {
protected:
  std::string FontFile() const override { return kMainWindowDejaVuSans; }
};

TEST_F(ValidationPanelDejaVu, AOnePointContourIsListedSelectedAndRemovedAsOneStep) {
  // The overview scrolled to the cell of "u".
  TGlyphListView& list = *fOverview->FrameFont()->GlyphListView();
  for (int32_t i = 0; i < list.CellCount(); ++i)
    if (TGlyphContainer* g = list.CellGlyph(i); g && g->Name() == "u") {
      list.SetVerticalOffset(list.VerticalOffset() + list.GetItemRect(i).top() - 10);
      break;
    }
  Settle();
  TFrameGlyph* frame = OpenByDoubleClick("u");
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Lists("Contours with one or two points (1)"); }))
      << ::testing::PrintToString(Rows());
  EXPECT_EQ(Rows(), (V{"Active layer (Book)", "  Simple glyph index: 88 - Name: u",
                       "    Contours with one or two points (1)", "      Element index 1"}));
  ASSERT_TRUE(DoubleClick("Element index 1"));
  TBaseGlyphLayer* layer = frame->ControllerGlyph().ActiveLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->GetSelection().ElementSelectionExists(1));

  const int steps = Undo().UndoCount();
  ASSERT_TRUE(fPanel->acRemoveEmptyElements->isEnabled());
  QTest::mouseClick(fPanel->tbValidation->widgetForAction(fPanel->acRemoveEmptyElements), Qt::LeftButton);
  Settle();
  EXPECT_EQ(Undo().UndoCount(), steps + 1);
  EXPECT_EQ(layer->Outline().Elements().Count(), 1);
  EXPECT_TRUE(WaitFor([&] { return Rows() == V{"Active layer (Book)"}; })) << ::testing::PrintToString(Rows());
  fWindow->grab().save(QDir::temp().filePath("vc-validation-panel-dejavu.png"));
}

}  // namespace
}  // namespace vc
