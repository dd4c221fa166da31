// The main window's commands on a real font overview: DejaVu Sans opened
// from the command line, a point moved in the font document and undone by
// Ctrl+Z, the overview's zoom keys and zoom box, grouping and sorting from
// the Overview toolbar, and the menu state the overview gives.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTest>

#include <filesystem>

#include "app/active_form_info.h"
#include "app/main_frm.h"
#include "app_test_environment.h"
#include "document/font_actions_points.h"
#include "documents_test_support.h"
#include "fontdata/reference_data.h"
#include "geometry/contour.h"
#include "model/fontcontainer.h"
#include "model/vellumcraft_project.h"
#include "outline/glyph_layers.h"
#include "outline/outline_elements.h"
#include "runtime/application_settings.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "runtime/streams_stream.h"
#include "runtime/qt/dm_unit.h"
#include "tables/open_type_importer.h"
#include "variation/font_masters.h"
#include "views/qt/font_overview.h"
#include "views/qt/font_overview_selection.h"
#include "views/qt/glyph_list_view.h"

namespace vc {
namespace {

using namespace vc::testing;

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class OverviewCommands : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << "DejaVu Sans not installed";
    static TdmGlobalNon* own = nullptr;
    if (!dmGlobalNon) {
      own = new TdmGlobalNon();
      own->InitFontData();
    }
    fSettings.OnStartupOpenFonts = false;

    // No welcome dialog over the window these tests drive.
    fSettings.OnStartupShowWelcome = false;

    fWindow = std::make_unique<TMainFormVellumcraft>(fSettings);
    if (!fWindow->DocumentOperations().Load) {
      TFontDocumentOperations ops = fWindow->DocumentOperations();
      ops.Load = [](TTrueTypeFontManager& aDocument, const std::string& aPath, int32_t) {
        TActionStatus status;
        TOpenTypeImporter importer(&aDocument.FontContainer());
        importer.ImportFromFile(aPath);
        aDocument.Project().SetState(TVLProjectState::psProjectFromFont);
        aDocument.Project().SetFileName(aPath);
        status.Success();
        return status;
      };
      fWindow->SetDocumentOperations(ops);
    }
    fWindow->resize(1200, 800);
    fWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fWindow.get()));
    fWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
    ASSERT_TRUE(WaitFor([&] { return !fWindow->IsFirstTime(); }));
    fWindow->ProcessCommandLine(TCommandLineArgsSource::casShell, {kDejaVu});
    ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveFormInfo().IsFont(); }, 60000));
    fOverview = fWindow->ActiveOverview();
    ASSERT_NE(fOverview, nullptr);
    fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  }
  void TearDown() override { fWindow.reset(); }

  QAction* Action(const char* aName) { return fWindow->findChild<QAction*>(aName); }
  QString Status(const char* aName) { return fWindow->findChild<QLabel*>(aName)->text(); }

  TPrivateUserFolders fFolders;
  Tdm fDm;
  TAppSettings fSettings;
  std::unique_ptr<TMainFormVellumcraft> fWindow;
  TFrameFont* fOverview = nullptr;
};

TEST_F(OverviewCommands, TheOverviewGivesTheMenuStateAndCtrlZUndoesItsDocument) {
  TTrueTypeFontManager& font = *fOverview->FontManager();
  EXPECT_EQ(Status("sbp3").toStdString(), std::to_string(font.FontContainer().Count()) + " glyphs");
  EXPECT_TRUE(Action("acSearch")->isEnabled());
  EXPECT_TRUE(Action("acFileSaveProject")->isEnabled());
  EXPECT_TRUE(Action("miGlyphOverviewGrouping")->isEnabled());
  // What the overview cannot do yet stays disabled.
  EXPECT_FALSE(Action("acEditSelectAll")->isEnabled());
  EXPECT_FALSE(Action("acSearchNext")->isEnabled());
  EXPECT_FALSE(Action("acEditUndo")->isEnabled());

  TGlyphContainer* a = nullptr;
  for (int32_t g = 0; g < font.FontContainer().Count() && !a; ++g)
    if (font.FontContainer().Items(g)->Name() == "A") a = font.FontContainer().Items(g);
  ASSERT_NE(a, nullptr);
  font.FontContainer().LayerInstance().SetLayer(font.FontContainer().FontMasters().DefaultMaster());
  font.SetSelectedGlyph(*a);
  TGlyphLayerNew& layer = *a->Layers()->DefaultMaster();
  const TCoordinatePoint before = (*layer.Outline().Elements().OutlineContours()[0])[0]->Coordinate;
  layer.GetSelection().ClearSelections();
  layer.GetSelection().AddPointSelection(0, 0);
  TActionOutlineMovePoints move(&font.FontContainer(), TActionType::atOutlineMovePoints,
                                TSelectionTarget::stActiveLayer);
  move.fOffset = {25, 0};
  ASSERT_TRUE(font.PerformSelectionAction(move));
  fWindow->NotifyModelChanges({TModelChange::mcGlyph});
  ASSERT_TRUE(Action("acEditUndo")->isEnabled());
  EXPECT_EQ(Action("acEditUndo")->text().toStdString(), "&Undo " + font.UndoRedoRepeat().GetCurrentUndoName());
  QTest::keyClick(fWindow.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ((*layer.Outline().Elements().OutlineContours()[0])[0]->Coordinate.X, before.X);
  EXPECT_EQ(font.UndoRedoRepeat().RedoCount(), 1);
  EXPECT_TRUE(Action("acEditRedo")->isEnabled());
  EXPECT_FALSE(Action("acEditUndo")->isEnabled());
}

// Ctrl+C on the overview copies its selected glyph to the system clipboard,
// Ctrl+V pastes it over another selected glyph as one step, Ctrl+X cuts;
// the Edit items follow the selection and the clipboard.
TEST_F(OverviewCommands, CutCopyAndPasteGlyphsWithTheKeys) {
  TTrueTypeFontManager& font = *fOverview->FontManager();
  TFontContainer& glyphs = font.FontContainer();
  auto byName = [&](const std::string& aName) {
    for (int32_t g = 0; g < glyphs.Count(); ++g)
      if (glyphs.Items(g)->Name() == aName) return glyphs.Items(g);
    return static_cast<TGlyphContainer*>(nullptr);
  };
  TGlyphContainer* o = byName("O");
  TGlyphContainer* q = byName("Q");
  ASSERT_TRUE(o && q);
  auto outline = [](TGlyphContainer& aGlyph) {
    TMemoryStream s;
    aGlyph.Layers()->DefaultMaster()->SaveOutlineToUniversalStream(s);
    return s.Bytes();
  };
  QGuiApplication::clipboard()->clear();
  fOverview->Selection()->SelectGlyph(o);
  fOverview->GlyphListView()->setFocus();
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  EXPECT_TRUE(Action("acEditCopy")->isEnabled());
  EXPECT_TRUE(Action("acEditCut")->isEnabled());
  EXPECT_FALSE(Action("acEditPaste")->isEnabled());
  QTest::keyClick(fWindow.get(), Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("application/x-vellumcraft-glyph-data"));
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "O\r\n");
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  EXPECT_TRUE(Action("acEditPaste")->isEnabled());
  EXPECT_TRUE(Action("acEditPasteSpecial")->isEnabled());

  fOverview->Selection()->SelectGlyph(q);
  QTest::keyClick(fWindow.get(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(outline(*q), outline(*o));
  EXPECT_EQ(q->Name(), "Q");
  ASSERT_EQ(font.UndoRedoRepeat().UndoCount(), 1);
  EXPECT_EQ(font.UndoRedoRepeat().GetCurrentUndoName(), "Paste Glyphs");

  const int32_t count = glyphs.Count();
  QTest::keyClick(fWindow.get(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(glyphs.Count(), count - 1);
  EXPECT_EQ(font.UndoRedoRepeat().GetCurrentUndoName(), "Cut Glyphs");
  // Both steps undone, the window closes without asking to save.
  QTest::keyClick(fWindow.get(), Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(fWindow.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(glyphs.Count(), count);
  EXPECT_EQ(font.UndoRedoRepeat().UndoCount(), 0);
}

TEST_F(OverviewCommands, ZoomKeysTheZoomBoxGroupingAndSortingReachTheOverview) {
  TGlyphListView& list = *fOverview->GlyphListView();
  const int zoom = list.FontZoomFactor();
  QTest::keyClick(fWindow.get(), Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_EQ(list.FontZoomFactor(), zoom + 1);
  QTest::keyClick(fWindow.get(), Qt::Key_Minus, Qt::ControlModifier);
  QTest::keyClick(fWindow.get(), Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_EQ(list.FontZoomFactor(), zoom - 1);
  QTest::keyClick(fWindow.get(), Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(list.FontZoomFactor(), TGlyphListView::kDefaultFontZoom);

  auto* box = fWindow->findChild<QComboBox*>("edZoomFactor");
  ASSERT_TRUE(box->isEnabled());
  EXPECT_EQ(box->currentText().toStdString(), std::to_string(list.FontZoomFactor()));
  box->setFocus();
  box->lineEdit()->selectAll();
  QTest::keyClicks(box, "6x4");  // the letter is swallowed
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(list.FontZoomFactor(), 64);
  EXPECT_EQ(box->currentText(), "64");
  box->setEditText("abc");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(list.FontZoomFactor(), 64);
  EXPECT_EQ(box->currentText(), "64");
  box->setEditText("500");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(list.FontZoomFactor(), TGlyphListView::kMaxFontZoom);
  // The zoom is stored for the next overviews.
  EXPECT_EQ(fSettings.OverviewFontZoom, TGlyphListView::kMaxFontZoom);

  Action("miGroupNone")->trigger();
  EXPECT_EQ(list.Sorter().GroupColumn(), TGroupColumn::gcNone);
  emit Action("miGlyphOverviewGrouping")->menu()->aboutToShow();
  EXPECT_TRUE(Action("miGroupNone")->isChecked());
  EXPECT_FALSE(Action("miGroupDefault")->isChecked());
  Action("miSortGlyphName")->trigger();
  EXPECT_EQ(list.Sorter().SortColumn(), TSortColumn::scGlyphName);
  emit Action("miGlyphOverviewSorting")->menu()->aboutToShow();
  EXPECT_TRUE(Action("miSortGlyphName")->isChecked());
}

}  // namespace
}  // namespace vc
