// The main window's commands as a user drives them: the catalogue and the
// menus found by objectName, undo and redo of a real font document through
// the Edit menu, the keys and the step list, the routing of the Edit and
// Find commands, the refresh and its postponed selection update, and the
// commands that change settings.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/main_frm.h"
#include "app/undo_redo_dropdown.h"
#include "app_test_environment.h"
#include "document/font_actions_points.h"
#include "document/true_type_font_manager.h"
#include "fontdata/reference_data.h"
#include "model/fontcontainer.h"
#include "outline/glyph_layers.h"
#include "outline/outline_elements.h"
#include "runtime/application_settings.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/utils_exceptionhandler.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"
#include "geometry/contour.h"
#include "tables/open_type_importer.h"
#include "variation/font_masters.h"
#include "support/requires.h"

namespace vc {
namespace {

using testing::TPrivateUserFolders;
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The active document as the window reaches it: a glyph window or an
// overview of a real font document, with the state a test sets.
class TTestDocument : public IActionDocument {
public:
  TMenuStateSnapshot State;
  TTrueTypeFontManager* Font = nullptr;
  std::vector<std::pair<TEditCommand, int32_t>> Commands;
  std::vector<std::string> Finds;
  std::vector<TCompleteCompositesAction> Composites;

  void ReadMenuState(TMenuStateSnapshot& aState) const override {
    const TMenuStateSnapshot settings = aState;
    aState = State;
    // The program's settings stay the window's.
    aState.ThemeMode = settings.ThemeMode;
    aState.CompleteCompositesAction = settings.CompleteCompositesAction;
    aState.FilledOutline = settings.FilledOutline;
    aState.ShowBackground = settings.ShowBackground;
    aState.ShowBackgroundNodes = settings.ShowBackgroundNodes;
    aState.ShowRulers = settings.ShowRulers;
    aState.ShowScrollbars = settings.ShowScrollbars;
    aState.ShowConnections = settings.ShowConnections;
    aState.ShowContourDirection = settings.ShowContourDirection;
    aState.ShowCurvatureComb = settings.ShowCurvatureComb;
    aState.ShowAnchors = settings.ShowAnchors;
    aState.LockAnchors = settings.LockAnchors;
    aState.GlyphDrawMode = settings.GlyphDrawMode;
    aState.AnyProjectModified = settings.AnyProjectModified;
  }
  TTrueTypeFontManager* DocumentFontManager() const override { return Font; }
  void PerformUndo(int32_t aCount) override {
    if (Font) Font->PerformUndo(aCount);
  }
  void PerformRedo(int32_t aCount) override {
    if (Font) Font->PerformRedo(aCount);
  }
  void EditCommand(TEditCommand aCommand, int32_t aArgument) override { Commands.emplace_back(aCommand, aArgument); }
  void Find(const std::string& aQuery, TSearchFields, TSearchFlags, TSearchScope, TSearchPerformAction) override {
    Finds.push_back(aQuery);
  }
  void CompleteComposites(TCompleteCompositesAction aAction) override { Composites.push_back(aAction); }
};

TMenuStateSnapshot GlyphWindowState() {
  TMenuStateSnapshot s;
  s.Kind = TActiveForm::tafGlyph;
  s.FontAvailable = s.ValidGlyph = s.ValidLayer = s.ActiveLayerIsMaster = true;
  s.SelectionMode = TElementSelectionMode::smPoint;
  s.GlyphType = TGlyphType::gtSimple;
  s.ElementCount = 2;
  s.AllowCopy = s.AllowCut = s.AllowPaste = true;
  s.EditCommands = s.CanFind = s.CanCompleteComposites = true;
  return s;
}

TMenuStateSnapshot OverviewState() {
  TMenuStateSnapshot s;
  s.Kind = TActiveForm::tafFont;
  s.FontAvailable = true;
  s.GlyphCount = 120;
  s.SelectedGlyphs = 3;
  s.AllowCopy = s.AllowCut = true;
  s.EditCommands = s.CanFind = s.CanCompleteComposites = true;
  return s;
}

class MainWindowActions : public ::testing::Test {
protected:
  void SetUp() override {
    fWindow = std::make_unique<TMainFormVellumcraft>(fSettings);
    fWindow->SetActionDocumentSource([this]() -> IActionDocument* { return fHasDocument ? &fDocument : nullptr; });
    fWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fWindow.get()));
    QApplication::setActiveWindow(fWindow.get());
    fWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
  }

  void Open(const TMenuStateSnapshot& aState) {
    fHasDocument = true;
    fDocument.State = aState;
    fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  }

  QAction* Action(const char* aName) {
    QAction* action = fWindow->findChild<QAction*>(aName);
    EXPECT_NE(action, nullptr) << aName;
    return action;
  }
  template <class T>
  T* Widget(const char* aName) {
    T* widget = fWindow->findChild<T*>(aName);
    EXPECT_NE(widget, nullptr) << aName;
    return widget;
  }
  QString Status(const char* aName) { return Widget<QLabel>(aName)->text(); }

  static std::vector<std::string> Trail() {
    TReportLines lines;
    TExceptionHandler::ExportTrail(lines);
    return lines;
  }

  TPrivateUserFolders fFolders;
  Tdm fDm;
  TAppSettings fSettings;
  TTestDocument fDocument;
  bool fHasDocument = false;
  std::unique_ptr<TMainFormVellumcraft> fWindow;
};

// ---- the catalogue and the menus

TEST_F(MainWindowActions, EveryCatalogueActionIsAWindowActionWithItsCaptionHintAndKeys) {
  for (const TActionDef& def : ActionCatalogue()) {
    QAction* action = Action(def.Name);
    if (!action) continue;
    EXPECT_EQ(action->text().toStdString(), def.Caption) << def.Name;
    EXPECT_EQ(action->statusTip().toStdString(), def.Hint) << def.Name;
    EXPECT_EQ(action->property("category").toString().toStdString(), def.Category) << def.Name;
    EXPECT_TRUE(fWindow->actions().contains(action)) << def.Name;
    QStringList keys;
    for (const QKeySequence& key : action->shortcuts()) keys << key.toString(QKeySequence::PortableText);
    EXPECT_EQ(keys.join(';').toStdString(), def.Shortcuts) << def.Name;
  }
  // The "also" keys and a few that are easy to get wrong.
  EXPECT_EQ(Action("acEditRedo")->shortcuts(),
            (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
  EXPECT_EQ(Action("acEditCut")->shortcuts().value(1), QKeySequence(Qt::SHIFT | Qt::Key_Delete));
  EXPECT_EQ(Action("acEditPaste")->shortcuts().value(1), QKeySequence(Qt::SHIFT | Qt::Key_Insert));
  EXPECT_EQ(Action("acWindowClose")->shortcuts().value(1), QKeySequence(Qt::CTRL | Qt::Key_W));
  EXPECT_EQ(Action("acLayerNext")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Period));
  EXPECT_EQ(Action("acViewZoomIn")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Equal));
  EXPECT_EQ(Action("acHiddenTag3")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_3));
  // One action per command, shown by its menu entry and its button.
  EXPECT_EQ(fWindow->findChildren<QAction*>("acEditUndo").size(), 1);
}

TEST_F(MainWindowActions, TheMenuBarIsAToolbarAndTheMenusKeepTheirOrder) {
  auto* bar = Widget<QToolBar>("tbMenuBar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->allowedAreas(), Qt::TopToolBarArea | Qt::BottomToolBarArea);
  auto* menuBar = bar->findChild<QMenuBar*>();
  ASSERT_NE(menuBar, nullptr);
  QStringList captions;
  for (QAction* a : menuBar->actions()) captions << a->text();
  EXPECT_EQ(captions, (QStringList{"&File", "&Edit", "&View", "Fon&t", "&Glyph", "Too&ls", "&Help"}));

  auto names = [](QMenu* aMenu) {
    QStringList list;
    for (QAction* a : aMenu->actions()) list << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    return list;
  };
  EXPECT_EQ(names(Widget<QMenu>("miEdit")),
            (QStringList{"acEditUndo", "acEditRedo", "acEditRepeat", "|", "acEditCut", "acEditCopy", "acEditPaste",
                         "acEditPasteSpecial", "|", "acEditDelete", "|", "acEditSelectAll", "acEditSelectComposites",
                         "miEditSelectTaggedGlyphs", "acEditClearSelection", "acEditInvertSelection", "|",
                         "acSearch", "acSearchNext", "acSearchPrevious"}));
  EXPECT_FALSE(Action("acEditRepeat")->isVisible());
  EXPECT_EQ(names(Widget<QMenu>("miFont")),
            (QStringList{"acFontInsertCharacter", "acFontInsertGlyphs", "|", "acFontProperties", "acFontInformation",
                         "acFontOpenTypeDesigner", "acFontAnchorManager", "acFontUVS", "|", "acFontValidate", "|",
                         "acFontTestTTFOTF", "acFontTestWOFF", "|", "acFontInstall"}));
  EXPECT_EQ(names(Widget<QMenu>("miEditJoinContours")),
            (QStringList{"acGlyphMSIContoursMerge", "acGlyphMSIContoursIntersect", "acGlyphMSIContoursExclusion"}));
  EXPECT_EQ(names(Widget<QMenu>("miViewOutlineFill")),
            (QStringList{"miFillNone", "miFill5", "miFill10", "miFill20", "miFill40", "miFillSolid", "|",
                         "miFillApplyAll"}));
  // The toolbars show the same actions.
  EXPECT_TRUE(Widget<QToolBar>("tbGlyph")->actions().contains(Action("acGlyphInsertComponent")));
  EXPECT_TRUE(Widget<QToolBar>("tbDrawing")->actions().contains(Action("acViewZoomReset")));
  EXPECT_EQ(Widget<QToolButton>("btnCompositesNew")->popupMode(), QToolButton::MenuButtonPopup);
  EXPECT_EQ(Widget<QToolButton>("btnUndo")->defaultAction(), Action("acEditUndo"));
  fWindow->grab().save(QDir::temp().filePath("vc-main-window-actions.png"));
}

TEST_F(MainWindowActions, WithoutADocumentOnlyProgramWideCommandsAreEnabled) {
  Widget<QDockWidget>("dpFind")->show();
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  for (const char* n : {"acEditUndo", "acEditRedo", "acEditCopy", "acSearch", "acEditSelectAll", "acViewZoomIn",
                        "btnZoomIn", "acGlyphClearGlyph", "acFontInformation"})
    EXPECT_FALSE(Action(n)->isEnabled()) << n;
  for (const char* n : {"acViewRulers", "acFileExit", "miFill20", "acHelpAbout"}) EXPECT_TRUE(Action(n)->isEnabled()) << n;
  EXPECT_EQ(Action("acEditUndo")->text(), "&Undo");
  EXPECT_EQ(Action("acEditRedo")->text(), "&Redo");
  EXPECT_FALSE(Widget<QComboBox>("edZoomFactor")->isEnabled());
  EXPECT_EQ(Widget<QComboBox>("edZoomFactor")->currentText(), "");
  EXPECT_FALSE(Widget<QDockWidget>("dpFind")->isVisible());
}

// ---- undo and redo of a real document

class MainWindowUndo : public MainWindowActions {
protected:
  void SetUp() override {
    VC_REQUIRE_FILE(kDejaVuSans);
    // One set of reference lists per program (another test may have made it).
    static TdmGlobalNon* own = nullptr;
    if (!dmGlobalNon) {
      own = new TdmGlobalNon();
      own->InitFontData();
    }
    TGarbageCollector::SetActive(false);
    MainWindowActions::SetUp();
    TFontContainer& font = fFont.FontContainer();
    TOpenTypeImporter importer(&font);
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(kDejaVuSans);
    font.LayerInstance().SetLayer(font.FontMasters().DefaultMaster());
    for (int32_t g = 0; g < font.Count() && !fGlyph; ++g)
      if (font.Items(g)->Name() == "A") fGlyph = font.Items(g);
    ASSERT_NE(fGlyph, nullptr);
    fFont.SetSelectedGlyph(*fGlyph);
    fDocument.Font = &fFont;
    Open(GlyphWindowState());

    const testing::TOracleResult dump = testing::RunOracleCached("app/oracle/glyph_points.py", {kDejaVuSans, "A"});
    ASSERT_EQ(dump.Status, 0);
    fStored = nlohmann::json::parse(dump.Output);
    ASSERT_EQ(Points(), fStored);
  }
  void TearDown() override { TGarbageCollector::SetActive(true); }

  nlohmann::json Points() {
    nlohmann::json contours = nlohmann::json::array();
    for (const TContour* c : fGlyph->Layers()->DefaultMaster()->Outline().Elements().OutlineContours()) {
      nlohmann::json points = nlohmann::json::array();
      for (int32_t i = 0; i < c->Count(); ++i)
        points.push_back({(*c)[i]->Coordinate.X, (*c)[i]->Coordinate.Y, (*c)[i]->OnCurve});
      contours.push_back(points);
    }
    return contours;
  }

  // Point 0 dragged by aDx, as the glyph window's pointer does: one step.
  void DragPoint(double aDx) {
    TGlyphLayerNew& layer = *fGlyph->Layers()->DefaultMaster();
    layer.GetSelection().ClearSelections();
    layer.GetSelection().AddPointSelection(0, 0);
    TActionOutlineMovePoints move(&fFont.FontContainer(), TActionType::atOutlineMovePoints,
                                  TSelectionTarget::stActiveLayer);
    move.fOffset = {aDx, 0};
    ASSERT_TRUE(fFont.PerformSelectionAction(move));
    fWindow->NotifyModelChanges({TModelChange::mcGlyph});
  }

  nlohmann::json Moved(double aDx) {
    nlohmann::json moved = fStored;
    moved[0][0][0] = moved[0][0][0].get<double>() + aDx;
    return moved;
  }

  void ClickMenuItem(const char* aMenu, const char* aAction) {
    auto* menu = Widget<QMenu>(aMenu);
    menu->popup(fWindow->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const QRect item = menu->actionGeometry(Action(aAction));
    QTest::mouseClick(menu, Qt::LeftButton, {}, item.center());
  }

  void Key(Qt::Key aKey, Qt::KeyboardModifiers aModifiers) {
    QTest::keyClick(fWindow.get(), aKey, aModifiers);
  }

  TTrueTypeFontManager fFont;
  TGlyphContainer* fGlyph = nullptr;
  nlohmann::json fStored;
};

TEST_F(MainWindowUndo, ADraggedPointIsUndoneByTheMenuTheKeysAndTheStepList) {
  DragPoint(10);
  ASSERT_EQ(Points(), Moved(10));
  EXPECT_TRUE(Action("acEditUndo")->isEnabled());
  EXPECT_EQ(Action("acEditUndo")->text().toStdString(),
            "&Undo " + fFont.UndoRedoRepeat().GetCurrentUndoName());
  EXPECT_FALSE(Action("acEditRedo")->isEnabled());

  ClickMenuItem("miEdit", "acEditUndo");
  EXPECT_EQ(Points(), fStored);
  EXPECT_FALSE(Action("acEditUndo")->isEnabled());
  EXPECT_TRUE(Action("acEditRedo")->isEnabled());

  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Points(), Moved(10));
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Points(), fStored);
  Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Points(), Moved(10));

  // Row 1 of the step list undoes one step.
  auto* list = Widget<TUndoRedoDropDown>("pmUndo");
  list->popup(fWindow->mapToGlobal(QPoint(20, 20)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
  QTest::mouseClick(list, Qt::LeftButton, {}, list->actionGeometry(list->Row(1)).center());
  EXPECT_EQ(Points(), fStored);
}

TEST_F(MainWindowUndo, TheStepListShowsTwentyOfTwentyFiveStepsAndUndoesTheHoveredCount) {
  for (int i = 1; i <= 25; ++i) DragPoint(1);
  ASSERT_EQ(fFont.UndoRedoRepeat().UndoCount(), 25);
  auto* list = Widget<TUndoRedoDropDown>("pmUndo");
  list->popup(fWindow->mapToGlobal(QPoint(20, 20)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
  int visible = 0;
  for (int i = 1; i <= TUndoRedoDropDown::kRows; ++i) {
    visible += list->Row(i)->isVisible();
    EXPECT_EQ(list->Row(i)->text().toStdString(), fFont.UndoRedoRepeat().GetUndoName(i - 1));
  }
  EXPECT_EQ(visible, 20);
  EXPECT_EQ(list->CaptionText(), "Cancel");
  QTest::mouseMove(list, list->actionGeometry(list->Row(7)).center());
  EXPECT_EQ(list->SelectedIndex(), 7);
  EXPECT_EQ(list->CaptionText(), "Undo 7 actions");
  const QImage shown = list->grab().toImage();
  // Rows 1 to 7 share the highlight, row 8 does not.
  const auto colourAt = [&](int aRow) {
    const QRect r = list->actionGeometry(list->Row(aRow));
    return shown.pixelColor(r.left() + 3, r.center().y());
  };
  EXPECT_EQ(colourAt(1), colourAt(7));
  EXPECT_NE(colourAt(1), colourAt(8));
  shown.save(QDir::temp().filePath("vc-undo-list.png"));
  QTest::mouseClick(list, Qt::LeftButton, {}, list->actionGeometry(list->Row(7)).center());
  EXPECT_EQ(fFont.UndoRedoRepeat().UndoCount(), 18);
  EXPECT_EQ(fFont.UndoRedoRepeat().RedoCount(), 7);
  EXPECT_EQ(Points(), Moved(18));
}

TEST_F(MainWindowUndo, EveryTriggeredNamedActionLeavesATrailItem) {
  DragPoint(10);
  // What follows a marker is this test's.
  TExceptionHandler::StoreTrail("Test", "marker", "");
  Action("acEditUndo")->trigger();
  const std::vector<std::string> after = Trail();
  auto marker = std::find_if(after.rbegin(), after.rend(),
                             [](const std::string& aLine) { return aLine.find("  Test  marker") != std::string::npos; });
  ASSERT_NE(marker, after.rend());
  ASSERT_NE(marker, after.rbegin());
  // The action's item comes first, then what its command records.
  EXPECT_NE((marker - 1)->find("  Action  acEditUndo"), std::string::npos) << *(marker - 1);
  EXPECT_EQ(Points(), fStored);
  QAction unnamed;
  TMainFormVellumcraft::ActionListTrailHook(unnamed);
  EXPECT_EQ(Trail(), after);
}

// ---- routing

TEST_F(MainWindowActions, TextControlsTakeTheClipboardKeysAndTreesSelectAll) {
  Open(GlyphWindowState());
  Widget<QDockWidget>("dpFind")->setFloating(false);
  Widget<QDockWidget>("dpFind")->show();
  auto* search = Widget<QComboBox>("cbSearchText");
  search->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), search);
  QTest::keyClicks(search, "Agrave");
  QApplication::clipboard()->clear();
  QTest::keyClick(search, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(search, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "Agrave");
  // The menu's Copy with the focus in the box copies its text too.
  search->lineEdit()->setSelection(0, 1);
  Action("acEditCopy")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "A");
  EXPECT_TRUE(fDocument.Commands.empty());

  // Select All in a panel's tree selects its rows.
  auto* tree = new QTreeView(Widget<QWidget>("FrameValidation1"));
  auto* model = new QStandardItemModel(3, 1, tree);
  tree->setModel(model);
  tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Widget<QDockWidget>("dpValidation")->show();
  tree->show();
  tree->setFocus();
  Action("acEditSelectAll")->trigger();
  EXPECT_EQ(tree->selectionModel()->selectedRows().size(), 3);
  EXPECT_TRUE(fDocument.Commands.empty());

  // Elsewhere the document gets the command.
  tree->clearFocus();
  fWindow->setFocus();
  Action("acEditSelectAll")->trigger();
  fDocument.State = OverviewState();
  fWindow->UpdateMenuItems();
  Action("acEditSelectTaggedGlyphs0")->trigger();
  Action("acEditSelectTaggedGlyphs3")->trigger();
  ASSERT_EQ(fDocument.Commands.size(), 3u);
  EXPECT_EQ(fDocument.Commands[0].first, TEditCommand::ecSelectAll);
  EXPECT_EQ(fDocument.Commands[1], std::make_pair(TEditCommand::ecSelectTaggedGlyphs, -1));
  EXPECT_EQ(fDocument.Commands[2], std::make_pair(TEditCommand::ecSelectTaggedGlyphs, 2));
}

TEST_F(MainWindowActions, FindKeepsOneHistoryEntryPerTextAndSearchesNothingForBlanks) {
  Open(OverviewState());
  Widget<QDockWidget>("dpFind")->show();
  auto* search = Widget<QComboBox>("cbSearchText");
  auto* find = Widget<QPushButton>("btnSearch");
  search->setEditText("   ");
  QTest::mouseClick(find, Qt::LeftButton);
  EXPECT_EQ(search->count(), 1);
  EXPECT_EQ(search->itemText(0), "   ");
  EXPECT_TRUE(fDocument.Finds.empty());

  search->setEditText("A");
  QTest::mouseClick(find, Qt::LeftButton);
  search->setEditText("B");
  search->setFocus();
  QTest::keyClick(search, Qt::Key_Return);
  search->setEditText("A");
  QTest::mouseClick(find, Qt::LeftButton);
  ASSERT_EQ(search->count(), 3);
  EXPECT_EQ(search->itemText(0), "A");
  EXPECT_EQ(search->itemText(1), "B");
  EXPECT_EQ(fDocument.Finds, (std::vector<std::string>{"A", "B", "A"}));
  // F3 searches on; without a font nothing is searched or remembered.
  Action("acSearchNext")->trigger();
  EXPECT_EQ(fDocument.Finds.size(), 4u);
  fDocument.State.FontAvailable = false;
  search->setEditText("C");
  QTest::mouseClick(find, Qt::LeftButton);
  EXPECT_EQ(fDocument.Finds.size(), 4u);
  EXPECT_EQ(search->findText("C"), -1);
}

TEST_F(MainWindowActions, TabCommandsWrapBothWays) {
  auto* tabs = Widget<QTabBar>("ChromeTabs1");
  for (const char* t : {"A", "B", "C"}) tabs->addTab(t);
  tabs->setCurrentIndex(2);
  Action("acTabNext")->trigger();
  EXPECT_EQ(tabs->currentIndex(), 0);
  Action("acTabPrevious")->trigger();
  EXPECT_EQ(tabs->currentIndex(), 2);
  Action("acTabPrevious")->trigger();
  EXPECT_EQ(tabs->currentIndex(), 1);
  QTest::keyClick(fWindow.get(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(tabs->currentIndex(), 2);
}

// ---- the refresh

TEST_F(MainWindowActions, SelectionChangesWaitForIdleAndMenuChangesTouchNoPanel) {
  int panelRuns = 0;
  fWindow->AddPanelRefresh({TModelChange::mcAny, TModelChange::mcGlyph, TModelChange::mcGlyphSelection},
                           [&](TModelChanges) {
                             EXPECT_TRUE(fWindow->UpdatingPanels());
                             ++panelRuns;
                           });
  Open(OverviewState());
  const int before = fWindow->RefreshCount();
  panelRuns = 0;
  for (int i = 0; i < 50; ++i) fWindow->NotifyModelChanges({TModelChange::mcGlyphSelection});
  EXPECT_EQ(fWindow->RefreshCount(), before);
  EXPECT_TRUE(fWindow->SelectionUpdateRequired());
  fWindow->ApplicationIdle();
  EXPECT_EQ(fWindow->RefreshCount(), before + 1);
  EXPECT_EQ(panelRuns, 1);
  fWindow->ApplicationIdle();
  EXPECT_EQ(fWindow->RefreshCount(), before + 1);
  EXPECT_FALSE(fWindow->UpdatingPanels());

  fWindow->UpdateMenuAndToolWindows({TModelChange::mcMenu});
  EXPECT_EQ(panelRuns, 1);
  fWindow->NotifyModelChanges({TModelChange::mcElementSelection});
  EXPECT_EQ(panelRuns, 1);
  fWindow->NotifyModelChanges({TModelChange::mcGlyph});
  EXPECT_EQ(panelRuns, 2);
  EXPECT_EQ(Status("sbp3"), "120 glyphs");
  EXPECT_EQ(Status("sbp2"), "3 items selected");
}

TEST_F(MainWindowActions, ADragRefreshesOnlyTheFirstBlock) {
  TMenuStateSnapshot state = GlyphWindowState();
  Open(state);
  EXPECT_EQ(Status("sbp3"), "Point mode");
  EXPECT_FALSE(Action("btnFlip")->isEnabled());  // no command for it in this program
  state.GlyphMode = TGlyphMode::GM_MovePointsStarted;
  state.SelectionMode = TElementSelectionMode::smElement;
  state.CanDelete = true;
  fDocument.State = state;
  fWindow->UpdateMenuItems();
  EXPECT_TRUE(Action("btnContour")->isChecked());
  EXPECT_EQ(Status("sbp3"), "Point mode");
  EXPECT_FALSE(Action("acEditDelete")->isEnabled());
  fDocument.State.GlyphMode = TGlyphMode::GM_None;
  fWindow->UpdateMenuItems();
  EXPECT_EQ(Status("sbp3"), "Contour mode");
  EXPECT_TRUE(Action("acEditDelete")->isEnabled());
}

TEST_F(MainWindowActions, HintsGoToTheFirstStatusField) {
  QStatusTipEvent tip(QStringLiteral("  Find a glyph\r\nby   name "));
  QApplication::sendEvent(Widget<QComboBox>("cbSearchText"), &tip);
  EXPECT_EQ(Status("sbp1"), "Find a glyph by  name");
}

// ---- commands that change settings

TEST_F(MainWindowActions, FillItemsSetTheFillAndRefreshAsTheyShould) {
  int panelRuns = 0;
  fWindow->AddPanelRefresh({}, [&](TModelChanges) { ++panelRuns; });
  fSettings.FilledOutline = false;
  fSettings.GlyphFillApplyAll = false;
  Action("miFill20")->trigger();
  EXPECT_TRUE(fSettings.FilledOutline);
  EXPECT_EQ(fSettings.GlyphFillAlpha, 51);
  EXPECT_EQ(panelRuns, 0);  // [mcMenu] only
  QTest::keyClick(fWindow.get(), Qt::Key_H, Qt::ControlModifier);
  EXPECT_FALSE(fSettings.FilledOutline);
  EXPECT_EQ(fSettings.GlyphFillAlpha, 51);
  auto* menu = Widget<QMenu>("miViewOutlineFill");
  emit menu->aboutToShow();
  for (const TFillItem& item : FillItems())
    EXPECT_EQ(Action(item.Name)->isChecked(), std::string(item.Name) == "miFillNone") << item.Name;
  Action("miFillApplyAll")->trigger();
  EXPECT_TRUE(fSettings.GlyphFillApplyAll);
  EXPECT_EQ(panelRuns, 1);  // [mcAny]
  Action("miFillSolid")->trigger();
  EXPECT_EQ(panelRuns, 2);  // everywhere now
  emit menu->aboutToShow();
  EXPECT_TRUE(Action("miFillSolid")->isChecked());
  EXPECT_TRUE(Action("miFillApplyAll")->isChecked());
}

TEST_F(MainWindowActions, TheSplitButtonStoresAndRepeatsItsChoiceTheMenuDoesNot) {
  using A = TCompleteCompositesAction;
  fSettings.CompleteCompositesAction = 1;
  Open(OverviewState());
  auto* button = Widget<QToolButton>("btnCompositesNew");
  ASSERT_TRUE(button->isEnabled());
  Action("btnCompositesNewAnchor")->trigger();
  EXPECT_EQ(fSettings.CompleteCompositesAction, 2);
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
  Action("acGlyphCompositesCC")->trigger();
  EXPECT_EQ(fSettings.CompleteCompositesAction, 2);
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
  EXPECT_EQ(fDocument.Composites, (std::vector<A>{A::ccAnchorBased, A::ccAnchorBased, A::ccCompositeData,
                                                   A::ccAnchorBased}));
  fWindow->UpdateMenuItems();
  EXPECT_TRUE(Action("btnCompositesNewAnchor")->isChecked());
  EXPECT_EQ(button->toolTip(), Action("acGlyphCompositesAnchor")->statusTip());
}

TEST_F(MainWindowActions, ViewTogglesFlipTheirSettingAndShowIt) {
  Open(GlyphWindowState());
  const bool rulers = fSettings.ShowRulers;
  Action("acViewRulers")->trigger();
  EXPECT_EQ(fSettings.ShowRulers, !rulers);
  EXPECT_EQ(Action("acViewRulers")->isChecked(), !rulers);
  Action("acViewDrawModeMono")->trigger();
  EXPECT_EQ(fSettings.GlyphDrawMode, TGlyphDrawMode::gdmMonochrome);
  EXPECT_TRUE(Action("acViewDrawModeMono")->isChecked());
  Action("miCaptionCodePoint")->trigger();
  EXPECT_FALSE(fSettings.GlyphCaptionAuto);
  EXPECT_EQ(fSettings.GlyphCaptionType, TGlyphCaptionType::gctCodePoint);
  Action("miCaptionAuto")->trigger();
  EXPECT_TRUE(fSettings.GlyphCaptionAuto);
  EXPECT_EQ(fSettings.GlyphCaptionType, TGlyphCaptionType::gctCodePoint);
}

}  // namespace
}  // namespace vc
