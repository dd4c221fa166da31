// The main window's commands on a real font overview: DejaVu Sans opened
// from the command line, a point moved in the font document and undone by
// Ctrl+Z, the overview's zoom keys and zoom box, grouping and sorting from
// the Overview toolbar, and the menu state the overview gives.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QApplication>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QMimeData>
#include <QLineEdit>
#include <QLabel>
#include <QDir>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeView>

#include <filesystem>
#include <set>
#include <utility>
#include <nlohmann/json.hpp>

#include "app/active_form_info.h"
#include "app/main_frm.h"
#include "app_test_environment.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "dialogs/qt/program_printer.h"
#include "document/document_forms.h"
#include "document/font_actions_points.h"
#include "documents_test_support.h"
#include "fontdata/reference_data.h"
#include "geometry/contour.h"
#include "model/fontcontainer.h"
#include "model/grid_settings.h"
#include "model/guide_line_settings.h"
#include "model/metrics_settings.h"
#include "model/table_stream.h"
#include "model/vellumcraft_project.h"
#include "outline/glyph_layers.h"
#include "outline/outline_elements.h"
#include "runtime/application_settings.h"
#include "runtime/utils_exceptionhandler.h"
#include "support/oracle.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "runtime/streams_stream.h"
#include "runtime/qt/dm_unit.h"
#include "tables/open_type_importer.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "views/qt/categoryframe.h"
#include "views/qt/font_overview.h"
#include "views/qt/font_overview_selection.h"
#include "views/qt/glyph_list_view.h"
#include "support/requires.h"

namespace vc {
namespace {

using namespace vc::testing;

// Runs the main window's menu commands and shortcuts against a real font overview and checks their
// effect on the document behind it. The fixture builds a new window for each test, opens the font
// through the command line route and hands out the active overview. The tests then trigger actions
// or send keys, and mostly judge the result by glyph data and by the number of undo steps.
// Commands that open a modal window do not return until it closes, so scripted dialog slots,
// timers or drivers are put in place before the trigger. Several expected values come from
// fontTools or the poppler tools instead of from the program itself.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Holds one window with one opened font per test. Members are destroyed in reverse order, so the
// folders, icons and settings declared before the window outlive it even without the reset in
// TearDown.
class OverviewCommands : public ::testing::Test {
protected:
  // A fatal failure here makes GoogleTest skip the test body but still run TearDown, so the tests
  // can use fOverview without checking it.
  void SetUp() override {
    VC_REQUIRE_FILE(kDejaVu);
    // The reference data is set up once per process and not deleted here, so later tests find
    // dmGlobalNon set and skip this branch.
    static TdmGlobalNon* own = nullptr;
    if (!dmGlobalNon) {
      own = new TdmGlobalNon();
      own->InitFontData();
    }
    fSettings.OnStartupOpenFonts = false;

    // No welcome dialog over the window these tests drive.
    fSettings.OnStartupShowWelcome = false;

    fWindow = std::make_unique<TMainFormVellumcraft>(fSettings);
    // Used only when the window comes without a Load operation. The existing operations are copied
    // first, so the others keep their values when the set is written back.
    if (!fWindow->DocumentOperations().Load) {
      TFontDocumentOperations ops = fWindow->DocumentOperations();
      ops.Load = [](TTrueTypeFontManager& aDocument, const std::string& aPath, int32_t) {
        TActionStatus status;
        // The importer fills the document's own container in place. An exception from the import
        // passes through this function; Success is set only after the import has returned and the
        // project has its state and file name.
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
    // Qt delivers shortcuts to the active window, so the Ctrl key tests depend on the activation
    // and on the wait after it.
    fWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
    ASSERT_TRUE(WaitFor([&] { return !fWindow->IsFirstTime(); }));
    fWindow->ProcessCommandLine(TCommandLineArgsSource::casShell, {kDejaVu});
    // The font opens while events are processed, so the test waits up to 60 seconds for the
    // overview to become the active form before taking a pointer to it.
    ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveFormInfo().IsFont(); }, 60000));
    fOverview = fWindow->ActiveOverview();
    ASSERT_NE(fOverview, nullptr);
    // Brings the enabled state of the actions in line with the new overview before a test reads
    // it.
    fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  }
  // The overview pointer must not be used after this, because it refers to a part of the window.
  void TearDown() override { fWindow.reset(); }

  // Gives null for an unknown name. Most callers use the result at once, so a renamed action shows
  // up as a crash and not as a failed check.
  QAction* Action(const char* aName) { return fWindow->findChild<QAction*>(aName); }
  QString Status(const char* aName) { return fWindow->findChild<QLabel*>(aName)->text(); }

  TPrivateUserFolders fFolders;
  Tdm fDm;
  TAppSettings fSettings;
  std::unique_ptr<TMainFormVellumcraft> fWindow;
  TFrameFont* fOverview = nullptr;
};

// The point is moved in the document directly, past the window's commands. The window therefore
// has to be told of the change before its Undo item can be checked, and Ctrl+Z then has to find
// its way from the window to that same document.
TEST_F(OverviewCommands, TheOverviewGivesTheMenuStateAndCtrlZUndoesItsDocument) {
  TTrueTypeFontManager& font = *fOverview->FontManager();
  EXPECT_EQ(Status("sbp3").toStdString(), std::to_string(font.FontContainer().Count()) + " glyphs");
  EXPECT_TRUE(Action("acSearch")->isEnabled());
  EXPECT_TRUE(Action("acFileSaveProject")->isEnabled());
  EXPECT_TRUE(Action("miGlyphOverviewGrouping")->isEnabled());
  // The overview's command layer and its search take the Edit and Find
  // commands; nothing to undo yet.
  EXPECT_TRUE(Action("acEditSelectAll")->isEnabled());
  EXPECT_TRUE(Action("acSearchNext")->isEnabled());
  EXPECT_FALSE(Action("acEditUndo")->isEnabled());

  TGlyphContainer* a = nullptr;
  // The loop also stops once a glyph is found, so the first glyph of that name is taken.
  for (int32_t g = 0; g < font.FontContainer().Count() && !a; ++g)
    if (font.FontContainer().Items(g)->Name() == "A") a = font.FontContainer().Items(g);
  ASSERT_NE(a, nullptr);
  // The move below works on the active layer. Making the default master active ensures that it
  // changes the same outline that the test reads.
  font.FontContainer().LayerInstance().SetLayer(font.FontContainer().FontMasters().DefaultMaster());
  font.SetSelectedGlyph(*a);
  TGlyphLayerNew& layer = *a->Layers()->DefaultMaster();
  // A copy, not a reference: the point itself changes with the move and the copy is what the
  // undone value is compared with.
  const TCoordinatePoint before = (*layer.Outline().Elements().OutlineContours()[0])[0]->Coordinate;
  layer.GetSelection().ClearSelections();
  // Contour 0, point 0: the same point whose coordinate was just stored.
  layer.GetSelection().AddPointSelection(0, 0);
  TActionOutlineMovePoints move(&font.FontContainer(), TActionType::atOutlineMovePoints,
                                TSelectionTarget::stActiveLayer);
  // Only X moves, by 25 units, so comparing X is enough after the undo. An X of 100 would go to
  // 125 and back to 100.
  move.fOffset = {25, 0};
  ASSERT_TRUE(font.PerformSelectionAction(move));
  // Without this notice the window would have no cause to refresh the Undo item, since the action
  // did not go through it.
  fWindow->NotifyModelChanges({TModelChange::mcGlyph});
  ASSERT_TRUE(Action("acEditUndo")->isEnabled());
  EXPECT_EQ(Action("acEditUndo")->text().toStdString(), "&Undo " + font.UndoRedoRepeat().GetCurrentUndoName());
  QTest::keyClick(fWindow.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ((*layer.Outline().Elements().OutlineContours()[0])[0]->Coordinate.X, before.X);
  // The undone step has moved to the redo side, which is why Redo is now enabled and Undo is not.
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
    // Both returns of a lambda must deduce the same type; a bare nullptr would not compile next to
    // the glyph pointer.
    return static_cast<TGlyphContainer*>(nullptr);
  };
  TGlyphContainer* o = byName("O");
  TGlyphContainer* q = byName("Q");
  ASSERT_TRUE(o && q);
  // Writes the outline of the default master into memory, so two outlines can be compared byte by
  // byte, whatever they are made of.
  auto outline = [](TGlyphContainer& aGlyph) {
    TMemoryStream s;
    aGlyph.Layers()->DefaultMaster()->SaveOutlineToUniversalStream(s);
    return s.Bytes();
  };
  // The clipboard is shared by the whole process. Emptying it gives the check that Paste is
  // disabled a known start.
  QGuiApplication::clipboard()->clear();
  fOverview->Selection()->SelectGlyph(o);
  fOverview->GlyphListView()->setFocus();
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  EXPECT_TRUE(Action("acEditCopy")->isEnabled());
  EXPECT_TRUE(Action("acEditCut")->isEnabled());
  EXPECT_FALSE(Action("acEditPaste")->isEnabled());
  QTest::keyClick(fWindow.get(), Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("application/x-vellumcraft-glyph-data"));
  // Next to the program's own format the clipboard carries plain text: the glyph's name and a line
  // end.
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "O\r\n");
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  EXPECT_TRUE(Action("acEditPaste")->isEnabled());
  EXPECT_TRUE(Action("acEditPasteSpecial")->isEnabled());

  fOverview->Selection()->SelectGlyph(q);
  QTest::keyClick(fWindow.get(), Qt::Key_V, Qt::ControlModifier);
  // The paste replaces the outline and leaves the name alone, so the target is still "Q". The
  // single undo step shows that the copy before it left none.
  EXPECT_EQ(outline(*q), outline(*o));
  EXPECT_EQ(q->Name(), "Q");
  ASSERT_EQ(font.UndoRedoRepeat().UndoCount(), 1);
  EXPECT_EQ(font.UndoRedoRepeat().GetCurrentUndoName(), "Paste Glyphs");

  // "Q" is still selected after the paste, so the cut removes exactly that one glyph.
  const int32_t count = glyphs.Count();
  QTest::keyClick(fWindow.get(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(glyphs.Count(), count - 1);
  EXPECT_EQ(font.UndoRedoRepeat().GetCurrentUndoName(), "Cut Glyphs");
  // Both steps undone, the window closes without asking to save.
  QTest::keyClick(fWindow.get(), Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(fWindow.get(), Qt::Key_Z, Qt::ControlModifier);
  // The count is back and no step is left, so the cut and the paste were one step each.
  EXPECT_EQ(glyphs.Count(), count);
  EXPECT_EQ(font.UndoRedoRepeat().UndoCount(), 0);
}

// Follows one zoom value through three ways of setting it: the keys, the toolbar box and the
// limits of the list. The later checks build on the earlier ones, so the order of the steps
// matters.
TEST_F(OverviewCommands, ZoomKeysTheZoomBoxGroupingAndSortingReachTheOverview) {
  TGlyphListView& list = *fOverview->GlyphListView();
  const int zoom = list.FontZoomFactor();
  QTest::keyClick(fWindow.get(), Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_EQ(list.FontZoomFactor(), zoom + 1);
  // Two steps down from zoom + 1 give zoom - 1, so this covers both directions and a value below
  // the start.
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
  // Setting the text directly goes round the key filter, so Return meets text without a number.
  // The zoom stays at 64 and the box shows 64 again.
  box->setEditText("abc");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(list.FontZoomFactor(), 64);
  EXPECT_EQ(box->currentText(), "64");
  // A value above the limit is not refused but brought down to the largest zoom.
  box->setEditText("500");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(list.FontZoomFactor(), TGlyphListView::kMaxFontZoom);
  // The zoom is stored for the next overviews.
  EXPECT_EQ(fSettings.OverviewFontZoom, TGlyphListView::kMaxFontZoom);

  Action("miGroupNone")->trigger();
  EXPECT_EQ(list.Sorter().GroupColumn(), TGroupColumn::gcNone);
  // The check marks are read after the menu's opening signal. It is emitted by hand because
  // opening the menu for real would need a popup on screen.
  emit Action("miGlyphOverviewGrouping")->menu()->aboutToShow();
  EXPECT_TRUE(Action("miGroupNone")->isChecked());
  EXPECT_FALSE(Action("miGroupDefault")->isChecked());
  Action("miSortGlyphName")->trigger();
  EXPECT_EQ(list.Sorter().SortColumn(), TSortColumn::scGlyphName);
  emit Action("miGlyphOverviewSorting")->menu()->aboutToShow();
  EXPECT_TRUE(Action("miSortGlyphName")->isChecked());
}

// The Edit commands reach the overview's command layer: select all, invert,
// clear, the composites (as fontTools lists them), and Delete only where
// the glyph list has the focus.
TEST_F(OverviewCommands, EditCommandsSelectInvertAndDeleteOnTheOverview) {
  TTrueTypeFontManager& font = *fOverview->FontManager();
  TFontOverViewFrmSelectionHelper& selection = *fOverview->Selection();
  const int32_t count = font.FontContainer().Count();
  TGlyphListView* list = fOverview->GlyphListView();
  list->setFocus();
  QTest::keyClick(fWindow.get(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(selection.Count(), count);
  // Inverting a full selection empties it, and inverting the empty one fills it again, so the two
  // calls cover both ends.
  QTest::keyClick(fWindow.get(), Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(selection.Count(), 0);
  QTest::keyClick(fWindow.get(), Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(selection.Count(), count);
  QTest::keyClick(fWindow.get(), Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(selection.Count(), 0);

  // The script prints one line per composite glyph, so the number of lines is the expected size of
  // the selection.
  const TOracleResult composites = RunOracleCached("app/oracle/composite_glyphs.py", {kDejaVu});
  ASSERT_EQ(composites.Status, 0);
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  ASSERT_TRUE(Action("acEditSelectComposites")->isEnabled());
  Action("acEditSelectComposites")->trigger();
  EXPECT_EQ(selection.Count(), static_cast<int32_t>(composites.Lines().size()));

  // One glyph selected: Delete on the category tree deletes nothing, on the
  // glyph list the glyph, as one step.
  TGlyphContainer* glyph = nullptr;
  for (int32_t g = 0; g < count && !glyph; ++g)
    if (font.FontContainer().Items(g)->Name() == "Q") glyph = font.FontContainer().Items(g);
  ASSERT_NE(glyph, nullptr);
  // Replaces the many selected composites by one glyph; the delete below must lower the count by
  // exactly one.
  selection.SelectGlyph(glyph);
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  ASSERT_TRUE(Action("acEditDelete")->isEnabled());
  auto* tree = fOverview->findChild<QTreeView*>("vstTree");
  ASSERT_NE(tree, nullptr);
  tree->setFocus();
  // The key goes to the focused tree itself, with the glyph still selected and the action enabled.
  // Only the place of the focus differs from the delete that follows.
  QTest::keyClick(tree, Qt::Key_Delete);
  EXPECT_EQ(font.FontContainer().Count(), count);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(font.FontContainer().Count(), count - 1);
  // One step in all: neither the selection commands nor the Delete on the tree added any.
  ASSERT_EQ(font.UndoRedoRepeat().UndoCount(), 1);
  QTest::keyClick(fWindow.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(font.FontContainer().Count(), count);
}

// Cells clicked in the overview and dragged onto a node of its category
// tree: on an export node they are included in that export, on a tag node
// they take the tag, on an OpenType-class node that class, one undo step
// each (Ctrl+Z gives the glyphs back as they were). The drag's data is what the glyph
// list puts on the drag it starts from its selection; the offscreen
// platform runs no drag of its own, so the tree gets the drag's events.
TEST_F(OverviewCommands, CellsDroppedOnTheTreeTakeTheNodesExportOrClass) {
  TTrueTypeFontManager& font = *fOverview->FontManager();
  TGlyphListView* list = fOverview->GlyphListView();
  QTreeView* tree = fOverview->FrameCategory()->vstTree();
  ASSERT_EQ(tree->objectName(), "vstTree");
  // Two cells: a click on the first, a Ctrl+click on the second.
  std::vector<int32_t> cells;
  // Takes the first two cells that hold a glyph and lie at least partly in the viewport, because a
  // click needs a position there. The search ends after 50 items; the check below then reports too
  // few cells.
  for (int32_t item = 0; cells.size() < 2 && item < 50; ++item)
    if (list->CellGlyph(item) && list->GetItemRect(item).intersects(list->viewport()->rect())) cells.push_back(item);
  ASSERT_EQ(cells.size(), 2u);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->GetItemRect(cells[0]).center());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->GetItemRect(cells[1]).center());
  ASSERT_EQ(list->SelectedItems(), cells);
  // The glyph pointers are kept because the checks after the drops and the undos are made on the
  // glyphs, not on their cells.
  std::vector<TGlyphContainer*> glyphs = {list->CellGlyph(cells[0]), list->CellGlyph(cells[1])};
  TDraggedGlyphs dragged;
  // The drag carries the font's id along with the glyph indexes, since an index alone does not
  // tell which font it belongs to.
  dragged.FontId = font.FontContainer().FontId();
  for (TGlyphContainer* g : glyphs) dragged.GlyphIndexes.push_back(g->GlyphIndex());

  // Plays one drag onto the node whose text begins with the given name. It returns false when
  // there is no such node or when the tree refuses the move, so the callers can assert on it.
  const auto dropOn = [&](const QString& aNode) {
    // Searches the whole tree from its first item and stops at the first hit. The match is by
    // prefix, so a node with further text after the name is found too.
    const QModelIndexList found =
        tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, aNode, 1, Qt::MatchStartsWith | Qt::MatchRecursive);
    if (found.isEmpty()) return false;
    // The node has to be scrolled into view first, because its rectangle is used as the position
    // of the events.
    tree->scrollTo(found[0]);
    const QPoint pos = tree->visualRect(found[0]).center();
    // The events only point to this data, so it has to live until the drop has been delivered.
    std::unique_ptr<QMimeData> data(CreateGlyphListMimeData(dragged));
    QDragEnterEvent enter(pos, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(tree->viewport(), &enter);
    QDragMoveEvent move(pos, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(tree->viewport(), &move);
    // A real drag would not drop where the move was refused, so no drop is sent in that case.
    if (!move.isAccepted()) return false;
    QDropEvent drop(pos, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(tree->viewport(), &drop);
    return true;
  };
  // Copies of the values before the first drop; the undos at the end must bring back exactly
  // these.
  const std::vector<TGlyphExportOptions> exports = {glyphs[0]->ExportOptions(), glyphs[1]->ExportOptions()};
  const std::vector<TGlyphOpenTypeType> types = {glyphs[0]->OTType(), glyphs[1]->OTType()};
  const int steps = font.UndoRedoRepeat().UndoCount();
  ASSERT_TRUE(dropOn("Web"));
  EXPECT_EQ(font.UndoRedoRepeat().UndoCount(), steps + 1);
  // The comparison is with the whole set, so Web must be the only export option left on the glyph.
  for (TGlyphContainer* g : glyphs) EXPECT_EQ(g->ExportOptions(), TGlyphExportOptions{TGlyphExportOption::eoWeb}) << g->Name();

  ASSERT_TRUE(dropOn("Mark"));
  EXPECT_EQ(font.UndoRedoRepeat().UndoCount(), steps + 2);
  for (TGlyphContainer* g : glyphs) EXPECT_EQ(g->OTType(), TGlyphOpenTypeType::gotMark) << g->Name();

  // Looks for any tag at all among numbers 0 to 31, so the test need not know which number the
  // node stands for.
  const auto tagged = [](const TGlyphContainer* aGlyph) {
    for (int tag = 0; tag < 32; ++tag)
      if (aGlyph->HasTag(tag)) return true;
    return false;
  };
  // If a glyph already had a tag, the check after the drop would pass without the drop doing
  // anything.
  for (TGlyphContainer* g : glyphs) ASSERT_FALSE(tagged(g)) << g->Name();
  ASSERT_TRUE(dropOn("Important"));
  EXPECT_EQ(font.UndoRedoRepeat().UndoCount(), steps + 3);
  for (TGlyphContainer* g : glyphs) EXPECT_TRUE(tagged(g)) << g->Name();

  // Three drops, three undos: the tag goes first, then the class, then the export option.
  for (int i = 0; i < 3; ++i) QTest::keyClick(fWindow.get(), Qt::Key_Z, Qt::ControlModifier);
  for (TGlyphContainer* g : glyphs) EXPECT_FALSE(tagged(g)) << g->Name();
  for (size_t i = 0; i < glyphs.size(); ++i) {
    EXPECT_EQ(glyphs[i]->ExportOptions(), exports[i]);
    EXPECT_EQ(glyphs[i]->OTType(), types[i]);
  }
  fWindow->grab().save(QDir::temp().filePath("vc-overview-drop.png"));
}

// Find on the overview: the text typed into the Find panel and F3 select
// the glyph; the Glyph menu's Decompose turns the composite found into the
// contours fontTools resolves for it, as one step.
TEST_F(OverviewCommands, FindSelectsAGlyphThatTheGlyphMenuDecomposes) {
  TTrueTypeFontManager& font = *fOverview->FontManager();
  TFontOverViewFrmSelectionHelper& selection = *fOverview->Selection();
  Action("acSearch")->trigger();
  auto* text = fWindow->findChild<QComboBox*>("cbSearchText");
  ASSERT_TRUE(text->isVisible());
  QTest::keyClicks(text->lineEdit(), "Aacute");
  auto* exact = fWindow->findChild<QCheckBox*>("cbFindWholeWords");
  // With whole words on, a longer name that merely contains the text does not count as a hit.
  exact->setChecked(true);
  QTest::keyClick(fWindow.get(), Qt::Key_F3);
  ASSERT_EQ(selection.Count(), 1);
  fOverview->GlyphListView()->setFocus();
  // The selection lives in the overview. It has to be handed on to the document before the
  // document is asked for its single selected glyph.
  selection.SyncNeeded();
  TGlyphContainer* glyph = font.SingleSelectedGlyph();
  ASSERT_NE(glyph, nullptr);
  EXPECT_EQ(glyph->Name(), "Aacute");
  // The reference is used again after the decompose and after the undo, so the test counts on both
  // changing this layer in place.
  TGlyphLayerNew& layer = *glyph->Layers()->DefaultMaster();
  ASSERT_EQ(layer.Outline().GlyphType(), TGlyphType::gtComposite);

  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  ASSERT_TRUE(Action("acGlyphDecomposeComponents")->isEnabled());
  Action("acGlyphDecomposeComponents")->trigger();
  EXPECT_EQ(layer.Outline().GlyphType(), TGlyphType::gtSimple);
  EXPECT_EQ(font.UndoRedoRepeat().UndoCount(), 1);
  // The script gives a JSON list of contours, each a list of points with X first and Y second.
  const TOracleResult oracle = RunOracleCached("app/oracle/glyph_points.py", {kDejaVu, "Aacute"});
  ASSERT_EQ(oracle.Status, 0);
  const nlohmann::json expected = nlohmann::json::parse(oracle.Output);
  const auto& contours = layer.Outline().Elements().OutlineContours();
  ASSERT_EQ(static_cast<size_t>(contours.Count()), expected.size());
  for (int32_t c = 0; c < contours.Count(); ++c) {
    // The counts are asserted before the points are read, because the loop below uses the same
    // index in both lists.
    ASSERT_EQ(static_cast<size_t>(contours[c]->Count()), expected[c].size()) << c;
    for (int32_t p = 0; p < contours[c]->Count(); ++p) {
      // The layer's coordinates are rounded to whole units before they are compared with the
      // integers from the script.
      EXPECT_EQ(std::lround((*contours[c])[p]->Coordinate.X), expected[c][p][0].get<int>()) << c << "/" << p;
      EXPECT_EQ(std::lround((*contours[c])[p]->Coordinate.Y), expected[c][p][1].get<int>()) << c << "/" << p;
    }
  }
  QTest::keyClick(fWindow.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(layer.Outline().GlyphType(), TGlyphType::gtComposite);
}

// The Font and Tools menus reach the document's dialogs (scripted in the
// dialog slots); the commands that open long-running dialogs run inside the
// ignore bracket. Font Information's glyph answer selects that glyph; Insert
// Characters adds the chosen character as one step.
TEST_F(OverviewCommands, FontMenuCommandsOpenTheDocumentsDialogs) {
  // The dialog slots are shared by the whole program, and the functions put into them below refer
  // to locals of this test, so they must not stay in place after it.
  TDocumentFormsRestorer restore;
  TTrueTypeFontManager& font = *fOverview->FontManager();
  TDocumentForms& forms = DocumentForms();
  std::vector<std::pair<std::string, bool>> opened;  // (dialog, inside the bracket)
  // Records the state of the bracket at the moment the dialog runs; after the trigger has returned
  // it could no longer be seen.
  auto note = [&](const char* aName) { opened.emplace_back(aName, fWindow->IgnoringControlChanges()); };
  // An empty result stands for a dialog that was not accepted, so these commands change nothing in
  // the font.
  forms.UVSForm = [&](const TUVSFormInput&) -> std::optional<TFormAccepted> { note("uvs"); return std::nullopt; };
  forms.OpenTypeDesignerForm = [&](const TOpenTypeDesignerFormInput&) -> std::optional<TFormAccepted> {
    note("designer");
    return std::nullopt;
  };
  forms.AnchorManagerForm = [&](const TAnchorManagerFormInput&) -> std::optional<TFormAccepted> {
    note("anchors");
    return std::nullopt;
  };
  forms.TagsForm = [&](const TTagsFormInput&) -> std::optional<TFormAccepted> { note("tags"); return std::nullopt; };
  forms.AutoMetricsForm = [&](const TAutoMetricsFormInput&) -> std::optional<TAutoMetricsFormResult> {
    note("metrics");
    return std::nullopt;
  };
  forms.ValidationWizardForm = [&](const TValidationWizardFormInput&) -> std::optional<TFormAccepted> {
    note("validate");
    return std::nullopt;
  };
  const std::vector<std::pair<const char*, std::pair<std::string, bool>>> cases = {
      {"acFontUVS", {"uvs", false}},
      {"acFontOpenTypeDesigner", {"designer", true}},
      {"acToolsAutoKern", {"designer", true}},
      {"acFontAnchorManager", {"anchors", false}},
      {"acToolsTags", {"tags", false}},
      {"acToolsAutoMetrics", {"metrics", true}},
      {"acFontValidate", {"validate", true}},
  };
  // Clearing the list for each case and comparing it with a list of one entry proves that the
  // command opened one dialog, the right one, with the bracket as expected. Two of the commands
  // share the designer.
  for (const auto& [name, expected] : cases) {
    opened.clear();
    ASSERT_TRUE(Action(name)->isEnabled()) << name;
    Action(name)->trigger();
    EXPECT_EQ(opened, (std::vector<std::pair<std::string, bool>>{expected})) << name;
    // The bracket must be closed again after the command, also when the dialog was not accepted.
    EXPECT_FALSE(fWindow->IgnoringControlChanges()) << name;
  }

  forms.FontPropertiesForm = [&](const TFontPropertiesFormInput&) -> std::optional<TFontPropertiesFormResult> {
    TFontPropertiesFormResult result;
    result.SelectGlyphIndex = 36;
    return result;
  };
  Action("acFontInformation")->trigger();
  // As with Find, the new selection must reach the document before the document is asked for it.
  fOverview->Selection()->SyncNeeded();
  ASSERT_NE(font.SingleSelectedGlyph(), nullptr);
  EXPECT_EQ(font.SingleSelectedGlyph()->GlyphIndex(), 36);

  // U+0E01 (Thai KO KAI) is not in DejaVu Sans.
  const int32_t count = font.FontContainer().Count();
  forms.AddCharactersForm = [&](const TAddCharactersFormInput& aInput) -> std::optional<TAddCharactersFormResult> {
    EXPECT_EQ(aInput.Codepoint, -1);
    return TAddCharactersFormResult{{0x0E01}};
  };
  ASSERT_TRUE(Action("acFontInsertCharacter")->isEnabled());
  Action("acFontInsertCharacter")->trigger();
  EXPECT_EQ(font.FontContainer().Count(), count + 1);
  // The inserted character is the only step, so the dialogs before it and Font Information left
  // nothing to undo.
  EXPECT_EQ(font.UndoRedoRepeat().UndoCount(), 1);
  QTest::keyClick(fWindow.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(font.FontContainer().Count(), count);
}

// Font › OpenType Designer… opens the designer over the font's feature set
// (not "Not available yet."): it shows on the first lookup; Cancel with no
// edit applies nothing.
TEST_F(OverviewCommands, TheDesignerCommandOpensTheDesigner) {
  TTrueTypeFontManager& font = *fOverview->FontManager();
  std::string seen, caption;
  QElapsedTimer clock;
  clock.start();
  QTimer poll;
  poll.setInterval(10);
  // The command blocks in the designer's own event loop, and a timer still fires there. This is
  // how the test gets hold of the window while it is open.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
      // Without a modal window the polling gives up after 30 seconds.
      if (clock.elapsed() > 30000) poll.stop();
      return;
    }
    // Overwritten at each tick, so it ends up with the class of the last modal window met.
    seen = modal->metaObject()->className();
    if (auto* designer = dynamic_cast<TOpenTypeDesignerForm*>(modal)) {
      caption = designer->windowTitle().toStdString();
      EXPECT_NE(designer->ActiveLookup(), nullptr);
      QTest::mouseClick(designer->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      // Another dialog is rejected so that the command can return; its class name then stays in
      // seen unless the designer follows.
      dialog->done(QDialog::Rejected);
    }
  });
  poll.start();
  ASSERT_TRUE(Action("acFontOpenTypeDesigner")->isEnabled());
  Action("acFontOpenTypeDesigner")->trigger();
  poll.stop();
  EXPECT_EQ(seen, "vc::TOpenTypeDesignerForm");
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix;
  // the rest of the title is left open.
  EXPECT_EQ(caption.rfind("OpenType Designer - " + font.Project().Name() + " : ", 0), 0u) << caption;
  EXPECT_EQ(font.UndoRedoRepeat().UndoCount(), 0);
}

// The project's snap switches flip the active font's project settings and
// show them checked; the grid options command runs the dialog it is given
// and repaints.
TEST_F(OverviewCommands, ProjectSwitchesAndOptionDialogs) {
  TVellumcraftProject& project = fOverview->FontManager()->Project();
  // The switches are compared with the opposite of their first state, so the test does not depend
  // on the project's defaults.
  const bool points = project.ElementsSnapTo(), background = project.BackgroundSnapTo();
  Action("acViewPointsSnapTo")->trigger();
  Action("acBackgroundSnapTo")->trigger();
  EXPECT_EQ(project.ElementsSnapTo(), !points);
  EXPECT_EQ(project.BackgroundSnapTo(), !background);
  EXPECT_EQ(Action("acViewPointsSnapTo")->isChecked(), !points);
  EXPECT_EQ(Action("acBackgroundSnapTo")->isChecked(), !background);
  const bool automatic = fOverview->FontManager()->FontContainer().AutoUpdateLinkedMetrics();
  Action("acToolsAutoUpdateMetrics")->trigger();
  EXPECT_EQ(fOverview->FontManager()->FontContainer().AutoUpdateLinkedMetrics(), !automatic);
  EXPECT_EQ(Action("acToolsAutoUpdateMetrics")->isChecked(), !automatic);

  int shown = 0;
  TMainFormVellumcraft::TViewOptionDialogs dialogs;
  dialogs.GridOptions = [&](TGridSettings& aGrid) {
    ++shown;
    // The addresses are compared: the dialog must edit the project's own grid and not a copy of
    // it.
    EXPECT_EQ(&aGrid, &project.Grid());
    return true;
  };
  fWindow->SetViewOptionDialogs(dialogs);
  const int refreshes = fWindow->RefreshCount();
  Action("acToolsGridOptions")->trigger();
  EXPECT_EQ(shown, 1);
  // Only a rise is required, since one command may refresh the window more than once.
  EXPECT_GT(fWindow->RefreshCount(), refreshes);
}

// A command both document kinds take leaves one trail item per trigger.
TEST_F(OverviewCommands, ACommandOfBothDocumentKindsLeavesOneTrailItem) {
  // What follows a marker is this test's.
  TExceptionHandler::StoreTrail("Test", "marker", "");
  Action("acViewZoomIn")->trigger();
  TReportLines lines;
  TExceptionHandler::ExportTrail(lines);
  // The trail is shared and may hold items of earlier tests, so the search starts at the end and
  // takes the newest marker.
  auto marker = std::find_if(lines.rbegin(), lines.rend(),
                             [](const std::string& aLine) { return aLine.find("  Test  marker") != std::string::npos; });
  ASSERT_NE(marker, lines.rend());
  int items = 0;
  // Walks back from the newest line to the marker. Each matching line adds one, because the
  // comparison counts as 0 or 1.
  for (auto line = lines.rbegin(); line != marker; ++line) items += line->find("  Action  acViewZoomIn") != std::string::npos;
  EXPECT_EQ(items, 1);
}

// The add-master drop-down: the two fixed entries, then DejaVu Sans with its
// one master as one item; after two new empty masters the font is a submenu
// with "All from", a separator and three items. Each item adds a master as
// one step; a master that is gone adds nothing.
TEST_F(OverviewCommands, TheAddMasterPopupListsTheOpenFontsMasters) {
  TTrueTypeFontManager& font = *fOverview->FontManager();
  TFontMasters& masters = font.FontContainer().FontMasters();
  ASSERT_EQ(masters.Count(), 1);
  const std::string family = font.FontContainer().GlobalMetrics().fFontName.DefaultName();
  // Puts a separator down as "|", so its place in the menu is checked together with the texts.
  auto captions = [](QMenu& aMenu) {
    std::vector<std::string> texts;
    for (QAction* a : aMenu.actions()) texts.push_back(a->isSeparator() ? "|" : a->text().toStdString());
    return texts;
  };
  QMenu popup;
  fWindow->FillAddMasterPopup(popup);
  EXPECT_EQ(captions(popup), (std::vector<std::string>{"New Empty Master", "Copy from Current Location", "|",
                                                       family + " " + masters.Items(0).GetName()}));
  popup.actions()[0]->trigger();
  EXPECT_EQ(masters.Count(), 2);
  EXPECT_EQ(font.UndoRedoRepeat().UndoCount(), 1);
  // The same popup is filled again. Later it has four entries and not more, so filling replaces
  // what was there.
  fWindow->FillAddMasterPopup(popup);
  popup.actions()[0]->trigger();
  ASSERT_EQ(masters.Count(), 3);

  fWindow->FillAddMasterPopup(popup);
  // Two fixed entries, a separator and the font. With more than one master the font's entry, index
  // 3, carries a submenu.
  ASSERT_EQ(popup.actions().size(), 4);
  QMenu* sub = popup.actions()[3]->menu();
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(popup.actions()[3]->text().toStdString(), family);
  std::vector<std::string> expected{"All from " + family, "|"};
  for (int i = 0; i < 3; ++i) expected.push_back(masters.Items(i).GetName());
  EXPECT_EQ(captions(*sub), expected);
  // Index 2 comes after "All from" and the separator, so it is the first single master.
  sub->actions()[2]->trigger();
  EXPECT_EQ(masters.Count(), 4);
  // Two empty masters and one copied master make three steps.
  EXPECT_EQ(font.UndoRedoRepeat().UndoCount(), 3);
  // The master of the last item goes; its item then adds nothing.
  fWindow->FillAddMasterPopup(popup);
  // The item belongs to the fourth master. The undo removes that master while the popup keeps the
  // item, which is the state to be tried.
  QAction* last = popup.actions()[3]->menu()->actions().back();
  QTest::keyClick(fWindow.get(), Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(masters.Count(), 3);
  last->trigger();
  EXPECT_EQ(masters.Count(), 3);
  while (font.UndoRedoRepeat().CanUndo()) font.PerformUndo(1);
}

// Ctrl+P on the overview opens "Print Font"; OK prints the selected glyph
// through the "Printing" window into the program printer's PDF file. Font >
// Information shows the font's figures. A modal window still open after
// the guard's bound is closed and fails the test instead of hanging it.
std::string RunTool(const QString& aProgram, const QStringList& aArgs) {
  // Runs a tool to its end and returns what it printed. A tool that cannot start, takes over 60
  // seconds or ends with an error code gives an empty string, the same as one that prints nothing.
  QProcess process;
  process.start(aProgram, aArgs);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
  return process.readAllStandardOutput().toStdString();
}

// Closes whatever modal window is still open after aMilliseconds and fails.
class TModalGuard {
public:
  // The interval counts from here and not from the opening of a window, so it has to cover the
  // whole guarded part of the test. The timer repeats, so windows lying over each other are closed
  // one per tick.
  explicit TModalGuard(int aMilliseconds) {
    fTimer.setInterval(aMilliseconds);
    QObject::connect(&fTimer, &QTimer::timeout, [] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      // Reports without leaving the function, so the window is still closed below and the blocked
      // command can return.
      ADD_FAILURE() << "the window " << modal->objectName().toStdString() << " did not close";
      if (auto* cancel = modal->findChild<QPushButton*>("btnCancel"))
        cancel->click();
      else
        modal->close();
    });
    fTimer.start();
  }

private:
  // Destroying the guard stops the timer, so it does not reach into later tests.
  QTimer fTimer;
};

TEST_F(OverviewCommands, CtrlPPrintsTheSelectedGlyphOfTheOverview) {
  VC_REQUIRE(std::filesystem::exists("/usr/bin/pdfinfo"), "poppler-utils", "pdfinfo");
  TTempFolder folder("vc-print-command");
  const std::string file = folder.Path() + "/overview.pdf";
  // This is the program's shared printer, the one the print command uses. The file name set here
  // is cleared at the end of the test.
  QPrinter& printer = ProgramPrinter();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(file));
  printer.setResolution(300);
  TGlyphContainer* a = nullptr;
  TFontContainer& font = fOverview->FontManager()->FontContainer();
  for (int32_t g = 0; g < font.Count() && !a; ++g)
    if (font.Items(g)->Name() == "A") a = font.Items(g);
  ASSERT_NE(a, nullptr);
  fOverview->Selection()->SelectGlyph(a);
  ASSERT_EQ(fOverview->Selection()->Count(), 1);

  std::set<std::string> seen;
  const TModalGuard guard(60000);
  const TModalDriver driver([&](QWidget& aModal) {
    // Notes each modal window by name, also those it leaves alone; the set is later compared with
    // the two windows expected.
    seen.insert(aModal.objectName().toStdString());
    if (aModal.objectName() != "PrintFontForm") return;
    auto* selected = aModal.findChild<QRadioButton*>("rbRangeSelected");
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(selected->isEnabled());
    // Clicks near the left edge, where the button's circle is. The middle of a wide radio button
    // can lie beyond the part that reacts to a click.
    QTest::mouseClick(selected, Qt::LeftButton, {}, QPoint(8, selected->height() / 2));
    aModal.grab().save(QDir::temp().filePath("print_command_font_form.png"));
    QTest::mouseClick(aModal.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
  });
  QTest::keyClick(fWindow.get(), Qt::Key_P, Qt::ControlModifier);
  // The file may exist before printing has ended, so the last modal window must be gone as well.
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(file) && !QApplication::activeModalWidget(); }, 60000));
  EXPECT_EQ(seen, (std::set<std::string>{"PrintFontForm", "PrintAbortForm"}));
  const std::string info = RunTool("/usr/bin/pdfinfo", {QString::fromStdString(file)});
  const size_t pages = info.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << info;
  // Skips the six characters of "Pages:"; stoi then passes over the blanks before the number.
  EXPECT_EQ(std::stoi(info.substr(pages + 6)), 1) << info;
  std::string text = RunTool("/usr/bin/pdftotext", {QString::fromStdString(file), "-"});
  // The text may come back with "fi" as a single ligature character of three bytes. Each one is
  // replaced by two letters, otherwise "filename" would not be found.
  for (size_t at; (at = text.find("\xef\xac\x81")) != std::string::npos;) text.replace(at, 3, "fi");
  EXPECT_NE(text.find("Font filename: " + kDejaVu + " - 1 out of " +
                      std::to_string(fOverview->FontManager()->FontContainer().Count()) + " glyphs - Page: 1/1"),
            std::string::npos)
      << text;
  printer.setOutputFileName({});
}

// The figures exist only in the open dialog, so the callback copies them into strings before it
// presses OK. They are then checked against the document and against fontTools.
TEST_F(OverviewCommands, FontInformationShowsTheFiguresAndCloses) {
  std::string maxPoints, glyphs;
  const TModalGuard guard(30000);
  const TModalDriver driver([&](QWidget& aModal) {
    if (aModal.objectName() != "FontPropertiesForm") return;
    auto* list = aModal.findChild<QTreeWidget*>("lvCalculatedFields");
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* row = list->topLevelItem(i);
      // Rows are found by their label, so their order in the list does not matter. A missing label
      // leaves the string empty and fails the comparison below.
      if (row->text(0) == "Max. Points") maxPoints = row->text(1).toStdString();
      if (row->text(0) == "Number of Glyphs") glyphs = row->text(1).toStdString();
    }
    aModal.grab().save(QDir::temp().filePath("font_information_command.png"));
    QTest::mouseClick(aModal.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
  });
  fWindow->findChild<QAction*>("acFontInformation")->trigger();
  EXPECT_EQ(driver.Seen, 1);
  EXPECT_EQ(glyphs, std::to_string(fOverview->FontManager()->FontContainer().Count()));
  // fontTools' recalculated maxp.maxPoints.
  const std::string oracle =
      RunTool("/usr/bin/python3", {"-c", "import sys; from fontTools.ttLib import TTFont; f = TTFont(sys.argv[1]); "
                                         "f['maxp'].recalc(f); print(f['maxp'].maxPoints)",
                                   QString::fromStdString(kDejaVu)});
  // An empty answer means that the script did not run properly, which is reported here and not as
  // a wrong figure.
  ASSERT_FALSE(oracle.empty());
  // The script's output ends in a line break, so only the text before it is compared.
  EXPECT_EQ(maxPoints, oracle.substr(0, oracle.find('\n')));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace vc
