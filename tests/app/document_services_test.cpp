// What documents and panels ask of the main window, on real fonts opened in
// the real window: moves to a master or a named instance's location, next
// and previous master through the masters and layers panel, selecting a
// glyph, images dropped on cells, pasting contours into the overview's
// selection, and the glyph properties panel's name and code-point requests.

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

#include <filesystem>
#include <string>
#include <vector>

#include "app/main_frm.h"
#include "app/main_frm_property_panels.h"
#include "designer/qt/anchor_manager_frm.h"
#include "document/document_forms.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "views/qt/frames_anchormanager.h"
#include "app_test_environment.h"
#include "document/clipboard_access.h"
#include "document/true_type_font_manager.h"
#include "documents_test_support.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/streams_stream.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/utils_numbers.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/var_instances.h"
#include "variation/variation_metrics.h"
#include "model/vellumcraft_project.h"
#include "views/anchor_view.h"
#include "views/layerspanel_model.h"
#include "views/layerspanel_types.h"
#include "views/qt/font_overview.h"
#include "views/qt/font_overview_selection.h"
#include "views/qt/frame_glyph.h"
#include "editor/qt/controller_glyph.h"
#include "views/qt/frames_layers.h"
#include "views/qt/glyph_list_view.h"
#include "support/temp_folder.h"
#include "support/requires.h"

namespace vc {
namespace {

using namespace vc::testing;

// Fonts installed on the system, not test data. A test names the one it needs in VC_REQUIRE_FILE
// before opening it, and Open returns false for a path that does not exist.
const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

// Each test gets its own main window. Open fills fOverview, and Document, Font, Frame, List and
// the helpers built on them dereference it, so a test must assert that Open succeeded before it
// uses them.
class DocumentServices : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureFontData();
    // Has to be set before the window is built, since the window is constructed on these settings.
    fSettings.OnStartupOpenFonts = false;
    fWindow = std::make_unique<TMainFormVellumcraft>(fSettings);
    fWindow->resize(1200, 800);
    fWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fWindow.get()));
    // Being exposed is not enough: the tests start once the window has also finished its
    // first-time work.
    ASSERT_TRUE(WaitFor([&] { return !fWindow->IsFirstTime(); }));
  }
  // Destroys the window while the settings, scripted messages and private folders it ran with
  // still exist.
  void TearDown() override { fWindow.reset(); }

  // Opens the font from the command line and waits for its overview.
  bool Open(const std::string& aPath) {
    if (!std::filesystem::exists(aPath)) return false;
    QTabBar& tabs = *fWindow->findChild<QTabBar*>("ChromeTabs1");
    const int before = tabs.count();
    fWindow->ProcessCommandLine(TCommandLineArgsSource::casShell, {aPath});
    // The new tab is the sign that the font is docked; counting from the value before the call
    // lets a test open a font with other tabs present. Loading gets up to a minute.
    if (!WaitFor([&] { return tabs.count() == before + 1; }, 60000)) return false;
    auto* pages = fWindow->findChild<QStackedWidget*>("pgDocuments");
    fOverview = qobject_cast<TDockPanelFont*>(pages->currentWidget());
    // The cast gives null when the current page is not a font overview, which ends in false here.
    // The last wait matters because ShownLayer and many window commands go through ActiveFormInfo.
    return fOverview && fOverview->FrameFont() &&
           WaitFor([&] { return fWindow->ActiveFormInfo().IsAvailable(); });
  }
  TTrueTypeFontManager& Document() { return *fOverview->FontManager(); }
  // Double-clicks the overview's cell of aName; the glyph window that opened.
  TFrameGlyph* OpenByDoubleClick(const std::string& aName) {
    // Finds the first cell with this glyph name, double-clicks its centre and waits for one more
    // tab. Null means there is no such cell, the cell is out of view, or no glyph window came up
    // in time.
    TGlyphListView& list = List();
    int32_t item = -1;
    for (int32_t i = 0; i < list.CellCount() && item < 0; ++i)
      if (TGlyphContainer* g = list.CellGlyph(i); g && g->Name() == aName) item = i;
    if (item < 0) return nullptr;
    const QRect cell = list.GetItemRect(item);
    // The list is not scrolled here: a click outside the viewport would miss the cell, so a cell
    // whose centre is out of sight counts as a failure.
    if (!list.viewport()->rect().contains(cell.center())) return nullptr;
    QTabBar& tabs = *fWindow->findChild<QTabBar*>("ChromeTabs1");
    const int before = tabs.count();
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    if (!WaitFor([&] { return tabs.count() == before + 1; })) return nullptr;
    auto* pages = fWindow->findChild<QStackedWidget*>("pgDocuments");
    auto* panel = qobject_cast<TDockPanelGlyph*>(pages->currentWidget());
    if (!panel || !QTest::qWaitForWindowExposed(panel)) return nullptr;
    // The window's activation completes after the current event.
    if (!WaitFor([&] { return fWindow->ActiveFormInfo().IsAvailable(); })) return nullptr;
    return panel->FrameGlyph();
  }
  TFontContainer& Font() { return Document().FontContainer(); }
  TFrameFont& Frame() { return *fOverview->FrameFont(); }
  TGlyphListView& List() { return *Frame().GlyphListView(); }
  // Read through the window's active form, so it follows whichever document window is current, be
  // it the overview or a glyph window.
  TBaseLayer* ShownLayer() { return fWindow->ActiveFormInfo().BaseLayer(); }
  // Selects the glyph in the overview; the masters and layers panel shows it.
  TGlyphContainer* ShowGlyph(const std::string& aName) {
    TGlyphContainer* glyph = nullptr;
    if (!Font().GlyphByName(aName, glyph)) return nullptr;
    // SelectGlyph wants a glyph index, not a name. The explicit update then refreshes the tool
    // windows, and the glyph is returned only once the panel's model has rows.
    fWindow->SelectGlyph(glyph->GlyphIndex());
    fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
    TFrameLayers& panel = *fWindow->FrameLayers();
    return WaitFor([&] { return panel.Model().FlatCount() > 0; }) ? glyph : nullptr;
  }
  // The cells of the first count glyphs with outlines, selected in the list.
  std::vector<int32_t> SelectCells(int aCount) {
    // Holds glyph indices, not cell numbers, as a cell's position need not equal its glyph's
    // index. Cells without a glyph and glyph 0 are passed over, and the result is shorter than
    // aCount when the list ends first, so callers check its size.
    std::vector<int32_t> glyphs;
    List().ClearSelection();
    for (int32_t i = 0; i < List().CellCount() && static_cast<int>(glyphs.size()) < aCount; ++i) {
      TGlyphContainer* g = List().CellGlyph(i);
      if (!g || g->GlyphIndex() == 0) continue;
      List().SetSelected(i, true);
      glyphs.push_back(g->GlyphIndex());
    }
    return glyphs;
  }
  // Counts on the default master's layer, whatever master is shown at the moment.
  int32_t ElementCount(int32_t aGlyphIndex) {
    TGlyphContainer& g = *Font().Items(aGlyphIndex);
    return g.Layers()->DefaultMaster()->Outline().Elements().Count();
  }

  // Members are built in this order and destroyed in reverse, so the private folders are in place
  // before the settings and the window, and outlive them.
  TPrivateUserFolders fFolders;
  Tdm fDm;
  TScriptedMessages fMessages;
  TAppSettings fSettings;
  std::unique_ptr<TMainFormVellumcraft> fWindow;
  // A borrowed pointer to a page of the window, null until Open has docked a font.
  TDockPanelFont* fOverview = nullptr;
};

// Open is not called, so fOverview is null and the test may use fWindow alone.
TEST_F(DocumentServices, WithoutADocumentTheServicesDoNothing) {
  fWindow->SetMaster(nullptr);
  fWindow->SelectGlyph(3);
  fWindow->ChangeLayer(TLayerChange::lcNext);
  fWindow->FramePropertiesGenerateName("a", "U+0041");
  // True even though there is no glyph: false is the answer that makes the panel clear its box, as
  // the ".notdef" case further down shows.
  EXPECT_TRUE(fWindow->FramePropertiesGenerateCodePoint("A"));
  EXPECT_FALSE(fWindow->FrameFontImportFromFiles({1}, {"/nonexistent.svg"}));
  EXPECT_TRUE(fMessages.Messages.empty());
}

TEST_F(DocumentServices, NamedInstancesMoveToAMasterWhereOneLiesElseToAnInterpolatedLocation) {
  VC_REQUIRE_FILE(kInter);
  ASSERT_TRUE(Open(kInter)) << kInter;
  TFontMasters& masters = Font().FontMasters();
  TVarInstances& instances = Font().VarInstances();
  ASSERT_GE(masters.Count(), 2);
  // A named instance at a master's location, and one between the masters.
  const TVarInstance* atMaster = nullptr;
  const TVarInstance* between = nullptr;
  TFontMaster* master = nullptr;
  for (int i = 0; i < instances.Count(); ++i) {
    TFontMaster* found = nullptr;
    // Sorts the instances by whether a master lies at their coordinates. The first of each kind is
    // kept, and masters[0] is passed over so that the move to the master has to leave the first
    // one.
    if (masters.FindByCoordinates(instances[i].Coordinates, found)) {
      if (!atMaster && found != &masters[0]) atMaster = &instances[i], master = found;
    } else if (!between) {
      between = &instances[i];
    }
  }
  // A font without an instance of either kind would leave a null pointer that is dereferenced
  // below.
  ASSERT_NE(atMaster, nullptr);
  ASSERT_NE(between, nullptr);
  ASSERT_NE(ShowGlyph("a"), nullptr);

  fWindow->SetVarInstance(*atMaster);
  // Compares identity, not content: the shown layer must be the master object itself. The cast
  // brings both pointers to the same base type.
  EXPECT_EQ(ShownLayer(), static_cast<TBaseLayer*>(master));

  fWindow->SetVarInstance(*between);
  TBaseLayer* shown = ShownLayer();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetLayerType(), TLayerType::ltInterpolated);
  // The instance carries coordinates and the layer a tuple, so the font's axes turn the first into
  // the second before they are compared.
  TVarTuple expected;
  Font().VariationAxes().SetTuple(expected, between->Coordinates);
  ASSERT_NE(shown->GetTuple(), nullptr);
  EXPECT_TRUE(shown->GetTuple()->Equals(&expected));

  // Back to the first master through SetMaster.
  fWindow->SetMaster(&masters[0]);
  EXPECT_EQ(ShownLayer(), static_cast<TBaseLayer*>(&masters[0]));
}

TEST_F(DocumentServices, NextAndPreviousLayerStepAGlyphWindowThroughTheMastersOfThePanel) {
  VC_REQUIRE_FILE(kInter);
  ASSERT_TRUE(Open(kInter)) << kInter;
  TFontMasters& masters = Font().FontMasters();
  ASSERT_GE(masters.Count(), 2);
  // Synchronised coordinates: the overview and its glyph windows move together.
  Font().SetSyncCoordinates(true);
  // Starts at the first master, so that one step back at the end has nowhere to go.
  fWindow->SetMaster(&masters[0]);
  ASSERT_NE(ShowGlyph("a"), nullptr);
  TFrameGlyph* frame = OpenByDoubleClick("a");
  ASSERT_NE(frame, nullptr);
  TFrameLayers& panel = *fWindow->FrameLayers();
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  // The steps are counted from the panel's focused master, so a different starting row would make
  // the checks below meaningless.
  ASSERT_EQ(panel.FocusedMaster(), &masters[0]);
  // Asks the glyph window's own controller, while ShownLayer asks the main window. After Next both
  // must name the master focused in the panel.
  auto shown = [&] { return frame->ControllerGlyph().BaseLayerInstance().Layer(); };
  QAction* next = fWindow->Action("acLayerNext");
  QAction* previous = fWindow->Action("acLayerPrevious");
  ASSERT_NE(next, nullptr);
  ASSERT_NE(previous, nullptr);
  next->trigger();
  TFontMaster* second = panel.FocusedMaster();
  ASSERT_NE(second, nullptr);
  // Requires just a different master, not masters[1], so the test does not depend on the order of
  // the panel's rows.
  EXPECT_NE(second, &masters[0]);
  EXPECT_EQ(shown(), static_cast<TBaseLayer*>(second));
  EXPECT_EQ(ShownLayer(), static_cast<TBaseLayer*>(second));
  previous->trigger();
  EXPECT_EQ(panel.FocusedMaster(), &masters[0]);
  EXPECT_EQ(shown(), static_cast<TBaseLayer*>(&masters[0]));
  // Before the first master there is none: nothing moves.
  previous->trigger();
  EXPECT_EQ(shown(), static_cast<TBaseLayer*>(&masters[0]));
}

TEST_F(DocumentServices, SelectGlyphSelectsItsCellInTheOverview) {
  VC_REQUIRE_FILE(kDejaVuSans);
  ASSERT_TRUE(Open(kDejaVuSans)) << kDejaVuSans;
  // 65 is a glyph index here, neither a code point nor a cell number; the selected cell is turned
  // back into its glyph for the check.
  fWindow->SelectGlyph(65);
  const std::vector<int32_t> items = List().SelectedItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(List().CellGlyph(items[0])->GlyphIndex(), 65);
}

TEST_F(DocumentServices, ImagesDroppedOnCellsAreImportedOneAGlyphAsOneStep) {
  VC_REQUIRE_FILE(kDejaVuSans);
  ASSERT_TRUE(Open(kDejaVuSans)) << kDejaVuSans;
  TTempFolder folder;
  std::vector<std::string> files;
  for (int i = 0; i < 2; ++i) {
    const std::string path = folder.Path() + "/square" + std::to_string(i) + ".png";
    // Black rectangles on white, 120 pixels high: the first covers x 40 to 99 and is 60 wide, the
    // second x 40 to 139 and is 100 wide. One solid shape in each image is what makes one contour
    // per glyph the expected result.
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 40; y < 160; ++y)
      for (int x = 40; x < 100 + 40 * i; ++x) image.setPixel(x, y, qRgb(0, 0, 0));
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
    files.push_back(path);
  }
  // Two glyphs without outlines take the files (space and a control glyph
  // have none in DejaVu Sans); the drop target hands the cells' glyphs on.
  std::vector<int32_t> targets;
  // Starts at 1 to leave out glyph 0. Taking glyphs without elements means that the single element
  // found after the import must have come from the image.
  for (int32_t i = 1; i < Font().Count() && targets.size() < 2; ++i)
    if (ElementCount(i) == 0) targets.push_back(i);
  ASSERT_EQ(targets.size(), 2u);
  const int steps = Document().UndoRedoRepeat().UndoCount();
  // Checks that the window has connected its handler, then the next line calls it directly with
  // glyphs and files, so no drag has to be simulated.
  ASSERT_TRUE(Frame().OnImportImageFiles);
  EXPECT_TRUE(Frame().OnImportImageFiles(targets, files));
  // Two files into two glyphs are still one step, so a single undo covers the whole drop.
  EXPECT_EQ(Document().UndoRedoRepeat().UndoCount(), steps + 1);
  for (int32_t g : targets) EXPECT_EQ(ElementCount(g), 1) << g;
  // The document's selection is the imported glyphs.
  for (int32_t g : targets) EXPECT_TRUE(Document().SelectedGlyphList().GetSelected(g));
  // The flag must be down again after the import, or the window would go on ignoring changes made
  // in its controls.
  EXPECT_FALSE(fWindow->IgnoringControlChanges());
}

TEST_F(DocumentServices, PasteTakesContoursIntoEverySelectedCellAndBitmapsOnlyIntoOne) {
  VC_REQUIRE_FILE(kDejaVuSans);
  ASSERT_TRUE(Open(kDejaVuSans)) << kDejaVuSans;
  // Copy both contours of "o" as the glyph window copies them.
  TGlyphContainer* o = nullptr;
  ASSERT_TRUE(Font().GlyphByName("o", o));
  TGlyphLayerNew& source = *o->Layers()->DefaultMaster();
  const int32_t oElements = source.Outline().Elements().Count();
  ASSERT_EQ(oElements, 2);
  // Selects both contours on the layer itself; the lines after it select the glyph and the layer
  // instance. The copy works from these three selections, so they are set by hand in place of a
  // glyph window.
  for (int32_t i = 0; i < oElements; ++i) source.GetSelection().ElementSelection().AddSelection(i);
  Document().SelectedGlyphList().Clear();
  Document().SelectedGlyphList().SetSelected(o->GlyphIndex(), true);
  Document().SelectedLayerInstance().Assign(Font().LayerInstance());
  Document().CopySelectedContours();
  const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(ClipboardHasFormat(kClipboardContourData));
  // Keep the copy to put it back after the bitmap.
  auto* contours = new QMimeData;
  for (const QString& format : copied->formats()) contours->setData(format, copied->data(format));

  // A bitmap alone with five cells selected: nothing can be pasted.
  QImage image(8, 8, QImage::Format_ARGB32);
  image.fill(Qt::black);
  QGuiApplication::clipboard()->setImage(image);
  const std::vector<int32_t> five = SelectCells(5);
  ASSERT_EQ(five.size(), 5u);
  TFontOverViewFrmSelectionHelper& selection = *Frame().Selection();
  // Five cells are selected, and a bitmap can go into one alone.
  EXPECT_FALSE(selection.AllowPasteFromClipboard());
  const int steps = Document().UndoRedoRepeat().UndoCount();
  // Called although pasting is not allowed, to show that the command itself also leaves the
  // history alone when there is nothing it can paste.
  fWindow->FrameFontPaste();
  EXPECT_EQ(Document().UndoRedoRepeat().UndoCount(), steps);

  // The contours: pasted into all five, as one step.
  QGuiApplication::clipboard()->setMimeData(contours);
  // The five glyphs may start with different numbers of contours, so each is measured. Pasting
  // adds to what is there: a glyph with one contour ends with three.
  std::vector<int32_t> before;
  for (int32_t g : five) before.push_back(ElementCount(g));
  EXPECT_TRUE(selection.AllowPasteFromClipboard());
  EXPECT_FALSE(selection.AllowPasteSpecialFromClipboard());
  fWindow->FrameFontPaste();
  EXPECT_EQ(Document().UndoRedoRepeat().UndoCount(), steps + 1);
  for (size_t i = 0; i < five.size(); ++i) EXPECT_EQ(ElementCount(five[i]), before[i] + oElements) << five[i];

  // Glyph data: Paste Special is possible with nothing selected, Paste not.
  Document().CopySelectedGlyphs();
  ASSERT_TRUE(ClipboardHasFormat(kClipboardGlyphData));
  List().ClearSelection();
  EXPECT_TRUE(selection.AllowPasteSpecialFromClipboard());
  EXPECT_FALSE(selection.AllowPasteFromClipboard());
}

TEST_F(DocumentServices, GlyphPropertiesRequestsGenerateNamesAndCodePoints) {
  VC_REQUIRE_FILE(kDejaVuSans);
  ASSERT_TRUE(Open(kDejaVuSans)) << kDejaVuSans;
  // The glyph of index 5 selected in the overview.
  fWindow->SelectGlyph(5);
  // The active form's information is invalidated after each SelectGlyph in this test, so that the
  // calls after it work on the newly selected glyph.
  fWindow->ActiveFormInfo().Invalidate();
  TGlyphContainer* glyph = fWindow->ActiveFormInfo().GetSelectedGlyph();
  ASSERT_NE(glyph, nullptr);
  ASSERT_EQ(glyph->GlyphIndex(), 5);
  // Taken from the font instead of written out, so the second case holds whatever name index 5
  // gives.
  const std::string basic = Font().GenerateGlyphNameBasic(5);

  struct TCase {
    const char* Name;
    const char* CodePoints;
    std::string Expected;
  };
  // Kept in a named string because the table below stores its c_str(), which would dangle if it
  // came from a temporary.
  const std::string privateUse = CodePointToStr(0xE000);
  const TCase cases[] = {
      {"x", privateUse.c_str(), "uE000"},  // the first code point's default name
      {"x", "", basic},                 // none: the name the index gives
      {"keep", "ZZZZ-", "keep"},        // a fault keeps the name found so far
  };
  // The cases run in order on the same glyph. The second leaves the index's name behind, so
  // finding "keep" after the third shows that the name passed in is used, not the one the glyph
  // had.
  for (const TCase& c : cases) {
    fWindow->FramePropertiesGenerateName(c.Name, c.CodePoints);
    EXPECT_EQ(glyph->Name(), c.Expected) << c.CodePoints;
  }

  // A code point from the name, in the user's notation.
  fWindow->FramePropertiesGenerateName("x", privateUse);
  ASSERT_EQ(glyph->Name(), "uE000");
  EXPECT_TRUE(fWindow->FramePropertiesGenerateCodePoint("uniE000"));
  // Exactly one code point must remain, the one spelled out in the name passed in, whatever the
  // glyph was mapped to before.
  ASSERT_EQ(glyph->CodePoints().Count(), 1);
  EXPECT_EQ(glyph->CodePoints()[0], 0xE000);
  // ".notdef" on glyph 0 asks the panel to clear its box.
  fWindow->SelectGlyph(0);
  fWindow->ActiveFormInfo().Invalidate();
  EXPECT_FALSE(fWindow->FramePropertiesGenerateCodePoint(".notdef"));

  // A symbol font refuses names with a message and changes nothing.
  fWindow->SelectGlyph(5);
  fWindow->ActiveFormInfo().Invalidate();
  Font().SetIsSymbol(true);
  const std::string before = glyph->Name();
  fWindow->FramePropertiesGenerateName("x", CodePointToStr(0x42));
  EXPECT_EQ(glyph->Name(), before);
  // The list is not cleared during this test, so a count of one also shows that the earlier
  // requests, the faulty "ZZZZ-" among them, raised no message.
  ASSERT_EQ(fMessages.Messages.size(), 1u);
  EXPECT_EQ(fMessages.Messages[0], "Generate glyph name does not work with Symbol fonts");
}

TEST_F(DocumentServices, TheLayersPanelCommandsActOnTheOverviewsGlyphOfAVariableFont) {
  VC_REQUIRE_FILE(kInter);
  ASSERT_TRUE(Open(kInter)) << kInter;
  TFontMasters& masters = Font().FontMasters();
  ASSERT_GE(masters.Count(), 2);
  // The last master is chosen because its menu entry is then simply the last one, as the menu
  // follows the order of the masters.
  TFontMaster* last = &masters[masters.Count() - 1];
  fWindow->SetMaster(last);
  TGlyphContainer* a = ShowGlyph("a");
  ASSERT_NE(a, nullptr);
  TFrameLayers& panel = *fWindow->FrameLayers();
  QMenu* addLayer = panel.findChild<QMenu*>("miAddLayer");
  ASSERT_NE(addLayer, nullptr);
  EXPECT_TRUE(addLayer->isEnabled());
  EXPECT_TRUE(panel.Action("acLayerMakeCompatible")->isEnabled());
  // Interpolate wants exactly one row: the glyph window's master is the one.
  EXPECT_FALSE(panel.Action("acLayerInterpolate")->isEnabled());
  // Opening the glyph window turns the panel's selection into a single row, which is what switches
  // Interpolate on.
  ASSERT_NE(OpenByDoubleClick("a"), nullptr);
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  EXPECT_EQ(panel.Tree()->selectionModel()->selectedRows().size(), 1);
  EXPECT_TRUE(panel.Action("acLayerInterpolate")->isEnabled());

  // Add Layer lists every master; its entry gives the glyph back the layer
  // it lost, as one step.
  fWindow->SetMaster(last);
  // The deletion is called on the document directly instead of through the panel, so the
  // overview's selection is synced first.
  Frame().Selection()->SyncNeeded();
  Document().ActionFontMastersDeleteLayer();
  // Confirms that the layer is really gone; otherwise the check after the menu entry would pass
  // without the entry doing anything.
  ASSERT_EQ(a->Layers()->FindByLayer(last), nullptr);
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  // The menu's entries are brought up to date when it is about to show. Emitting the signal does
  // that without opening a popup, which would block the test, so the actions are read only after
  // it.
  emit addLayer->aboutToShow();
  const QList<QAction*> entries = addLayer->actions();
  ASSERT_EQ(entries.size(), masters.Count());
  // Names are compared trimmed on the font's side, so surrounding spaces in a master's name do not
  // matter.
  for (int i = 0; i < masters.Count(); ++i)
    EXPECT_EQ(entries[i]->text().toStdString(), QString::fromStdString(masters[i].Name()).trimmed().toStdString());
  const int steps = Document().UndoRedoRepeat().UndoCount();
  entries.back()->trigger();
  EXPECT_NE(a->Layers()->FindByLayer(last), nullptr);
  EXPECT_EQ(Document().UndoRedoRepeat().UndoCount(), steps + 1);

  // The compatibility entries reach the project; the two radio entries
  // exclude each other.
  using C = TCompatibilityOption;
  // Fetches the options anew each time, so every check sees the state after the latest trigger.
  auto options = [&] { return Document().Project().ShowCompatibility(); };
  panel.Action("acLayerShowCompatibility")->trigger();
  EXPECT_TRUE(options().Contains(C::copVisible));
  EXPECT_TRUE(panel.Action("acLayerShowCompatibility")->isChecked());
  panel.Action("acLayerCompShowAllMasters")->trigger();
  EXPECT_TRUE(options().Contains(C::copAllMasters));
  panel.Action("acLayerCompShowIncompatible")->trigger();
  EXPECT_TRUE(options().Contains(C::copIncompatible));
  // The option set two lines earlier must be gone from the project, and the next line checks that
  // its menu entry has lost its mark as well.
  EXPECT_FALSE(options().Contains(C::copAllMasters));
  EXPECT_FALSE(panel.Action("acLayerCompShowAllMasters")->isChecked());
}

// The anchors panel's Add and Edit run the document's own anchor dialogs
// (scripted here in the document's form slots): each accepted dialog is one
// step, a cancelled one changes nothing.
TEST_F(DocumentServices, TheAnchorsPanelAddsAndEditsThroughTheDocumentsDialogs) {
  VC_REQUIRE_FILE(kDejaVuSans);
  ASSERT_TRUE(Open(kDejaVuSans)) << kDejaVuSans;
  TGlyphContainer* a = ShowGlyph("a");
  ASSERT_NE(a, nullptr);
  TFontMaster& master = *Font().FontMasters().DefaultMaster();
  // The class that the scripted Add dialog answers with. Its unusual name lets the test find the
  // new row by text later.
  TAnchorClass* added = Font().FeatureSet().AnchorClasses().ForceClass("vc_panel_test");
  TDocumentForms& forms = DocumentForms();
  // Puts the two dialog slots back when the test ends, also when an ASSERT returns early. The
  // slots are shared, and the lambdas put into them refer to this test's locals, so leaving them
  // installed would let a later call reach variables that no longer exist.
  struct TRestore {
    TDocumentForms& Forms;
    decltype(TDocumentForms::FormAddAnchor) Add;
    decltype(TDocumentForms::FormEditAnchor) Edit;
    ~TRestore() {
      Forms.FormAddAnchor = Add;
      Forms.FormEditAnchor = Edit;
    }
  } restore{forms, forms.FormAddAnchor, forms.FormEditAnchor};
  // Records each dialog that is opened with the values it was given, in order; accept decides
  // whether the next one is confirmed or cancelled.
  std::vector<std::string> asked;
  bool accept = false;
  forms.FormAddAnchor = [&](const TAddAnchorFormInput& aInput) -> std::optional<TAddAnchorFormResult> {
    asked.push_back("add " + aInput.Glyph.Name() + " " + std::to_string(aInput.Pos.X) + "," +
                    std::to_string(aInput.Pos.Y) + (&aInput.Master == &master ? " master" : " other"));
    if (!accept) return std::nullopt;
    // The class, false and 0 are the same key that the anchor lookup below uses; 120 and 340 are
    // the new position.
    return TAddAnchorFormResult{added, false, 0, 120, 340};
  };
  forms.FormEditAnchor = [&](const TEditAnchorFormInput& aInput) -> std::optional<TEditAnchorFormResult> {
    asked.push_back("edit " + std::to_string(aInput.X) + "," + std::to_string(aInput.Y));
    if (!accept) return std::nullopt;
    return TEditAnchorFormResult{150, 360};
  };
  TAnchorManagerFrame& panel = fWindow->PropertyPanels()->AnchorManager();
  auto* add = panel.findChild<QAction*>("acAddAnchor");
  auto* edit = panel.findChild<QAction*>("acEdit");
  ASSERT_TRUE(add && edit);
  ASSERT_TRUE(add->isEnabled());
  // Looks the anchor up on every call instead of keeping a pointer, since adding, editing and
  // undoing may change which object is there. Check it with IsSet before reading its coordinates.
  const auto anchor = [&] {
    return Font().FeatureSet().Anchors().FindAnchor(a, added->Id(), false, 0, &master);
  };
  const int steps = Document().UndoRedoRepeat().UndoCount();
  add->trigger();  // cancelled
  EXPECT_EQ(Document().UndoRedoRepeat().UndoCount(), steps);
  EXPECT_FALSE(TOTGPOSAnchor::IsSet(anchor()));
  accept = true;
  // Switched off first, so that finding it on again after the add proves that the add did it.
  fSettings.ShowAnchors = false;
  add->trigger();
  // Must stop the test on failure, because the next lines read the anchor's coordinates.
  ASSERT_TRUE(TOTGPOSAnchor::IsSet(anchor()));
  EXPECT_EQ(anchor()->XCoord(), 120);
  EXPECT_EQ(anchor()->YCoord(), 340);
  EXPECT_EQ(Document().UndoRedoRepeat().UndoCount(), steps + 1);
  EXPECT_TRUE(fSettings.ShowAnchors);  // an added anchor is shown
  // The new row, focused, is edited through the document's dialog.
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  auto* rows = panel.findChild<QTreeView*>("vstAnchors");
  ASSERT_NE(rows, nullptr);
  // Stays -1 when no row bears the class name, which the assertion after the loop catches before
  // the value is used as a row.
  int row = -1;
  for (int r = 0; r < rows->model()->rowCount() && row < 0; ++r)
    if (rows->model()->index(r, 0).data().toString() == QStringLiteral("vc_panel_test")) row = r;
  ASSERT_GE(row, 0);
  rows->setCurrentIndex(rows->model()->index(row, 0));
  // Edit becomes available some time after the row is made current, and triggering a disabled
  // action would do nothing.
  ASSERT_TRUE(WaitFor([&] { return edit->isEnabled(); }));
  accept = false;
  edit->trigger();
  EXPECT_EQ(anchor()->XCoord(), 120);
  accept = true;
  edit->trigger();
  EXPECT_EQ(anchor()->XCoord(), 150);
  EXPECT_EQ(anchor()->YCoord(), 360);
  // Two dialogs were accepted, one Add and one Edit, so there are two steps; the two cancelled
  // ones added none.
  EXPECT_EQ(Document().UndoRedoRepeat().UndoCount(), steps + 2);
  // Four dialogs in order. Both adds start at 0,0, and both edits start at 120,340 because the
  // cancelled edit left the anchor where it was.
  const std::vector<std::string> expected = {"add a 0,0 master", "add a 0,0 master", "edit 120,340", "edit 120,340"};
  EXPECT_EQ(asked, expected);
  // Takes back the edit and then the add, after which the anchor must no longer be set.
  Document().PerformUndo(2);
  EXPECT_FALSE(TOTGPOSAnchor::IsSet(anchor()));
}

// At a named instance between the masters of Inter the anchors panel shows
// "a"'s anchors interpolated (marked so, each within the range of its
// values at the masters) and edits nothing: Add,
// Delete and Edit are off and no cell opens an editor.
TEST_F(DocumentServices, TheAnchorsPanelAtAnInterpolatedLocationShowsButEditsNothing) {
  VC_REQUIRE_FILE(kInter);
  ASSERT_TRUE(Open(kInter)) << kInter;
  TFontMasters& masters = Font().FontMasters();
  TVarInstances& instances = Font().VarInstances();
  const TVarInstance* between = nullptr;
  for (int i = 0; i < instances.Count() && !between; ++i) {
    TFontMaster* found = nullptr;
    // An instance with no master at its coordinates is what forces an interpolated layer; the
    // assertion on the layer type further down confirms it.
    if (!masters.FindByCoordinates(instances[i].Coordinates, found)) between = &instances[i];
  }
  ASSERT_NE(between, nullptr);
  TGlyphContainer* a = ShowGlyph("a");
  ASSERT_NE(a, nullptr);
  fWindow->SetVarInstance(*between);
  ASSERT_EQ(ShownLayer()->GetLayerType(), TLayerType::ltInterpolated);
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  TAnchorManagerFrame& panel = fWindow->PropertyPanels()->AnchorManager();
  const std::vector<TAnchorViewRow>& rows = panel.View();
  // With no rows the loop below would check nothing and the test would pass empty.
  ASSERT_FALSE(rows.empty());
  auto* tree = panel.findChild<QTreeView*>("vstAnchors");
  ASSERT_NE(tree, nullptr);
  // A row is made current first, so that Edit and Delete cannot be off merely because nothing is
  // selected.
  tree->setCurrentIndex(tree->model()->index(0, 0));
  for (const char* name : {"acAddAnchor", "acDeleteAnchor", "acEdit"})
    EXPECT_FALSE(panel.findChild<QAction*>(name)->isEnabled()) << name;
  // Entry r of the view and row r of the tree model are taken as the same anchor.
  for (size_t r = 0; r < rows.size(); ++r) {
    const TAnchorViewRow& row = rows[r];
    SCOPED_TRACE(row.ClassName + " " + row.TypeName);
    EXPECT_TRUE(row.Interpolated);
    for (int column : {2, 3})
      EXPECT_FALSE(tree->model()->flags(tree->model()->index(static_cast<int>(r), column)) & Qt::ItemIsEditable);
    // Starts with the limits crossed, so the first master that has the anchor sets both of them.
    int lo = INT32_MAX, hi = INT32_MIN, found = 0;
    for (int m = 0; m < masters.Count(); ++m) {
      TOTGPOSAnchor* at = Font().FeatureSet().Anchors().FindAnchor(a, row.Entry.AnchorClassIndex, row.Entry.Mark,
                                                                    row.Entry.ComponentIndex, &masters[m]);
      if (!TOTGPOSAnchor::IsSet(at)) continue;
      lo = std::min<int>(lo, at->XCoord());
      hi = std::max<int>(hi, at->XCoord());
      ++found;
    }
    // A range needs the anchor at two masters or more. With values of 100 and 140, for example, an
    // interpolated X from 100 to 140 is accepted.
    ASSERT_GE(found, 2);
    EXPECT_GE(row.X, lo);
    EXPECT_LE(row.X, hi);
  }
}

// Needs no font: the panel belongs to the window and is there before a document is opened.
TEST_F(DocumentServices, TheLayersPanelMarkColumnsFollowTheScreenDensity) {
  TFrameLayers& panel = *fWindow->FrameLayers();
  QHeaderView& header = *panel.Tree()->header();
  // The widths scale from 20 at 96 ppi: 20 * 144 / 96 = 30 and 20 * 192 / 96 = 40. Going back down
  // to 96 at the end shows that a width does not build on the one before it.
  for (auto [ppi, width] : {std::pair{144, 30}, {192, 40}, {96, 20}}) {
    panel.ChangeScale(ppi);
    for (int c = TLayersItemModel::colVisibility; c <= TLayersItemModel::colColor; ++c)
      EXPECT_EQ(header.sectionSize(c), width) << ppi;
  }
}

// Font > Anchor Manager… and the Anchors panel's button open the
// anchor-class manager on a copy of the set: a rename is one undo step the
// Anchors panel shows, and undo restores the set; closing the window
// otherwise keeps the set.
TEST_F(DocumentServices, TheAnchorManagerRenamesAClassAsOneUndoStep) {
  VC_REQUIRE_FILE(kDejaVuSans);
  ASSERT_TRUE(Open(kDejaVuSans)) << kDejaVuSans;
  ASSERT_NE(ShowGlyph("a"), nullptr);
  TAnchorManagerFrame& panel = fWindow->PropertyPanels()->AnchorManager();
  auto* rows = panel.findChild<QTreeView*>("vstAnchors");
  ASSERT_NE(rows, nullptr);
  // Gives an empty string for an empty tree, so it can be polled while the panel is still filling.
  const auto firstRow = [&] {
    return rows->model()->rowCount() > 0 ? rows->model()->index(0, 0).data().toString().toStdString()
                                         : std::string();
  };
  ASSERT_TRUE(WaitFor([&] { return !firstRow().empty(); }));
  const std::string old = firstRow();
  TAnchorClassList& classes = Font().FeatureSet().AnchorClasses();
  ASSERT_NE(classes.FindClass(old), nullptr);
  // Noted before the rename, as the old name finds nothing afterwards. The same index picks the
  // row in the manager's list and the class in the font's list.
  const int index = classes.IndexOf(classes.FindClass(old));
  // Writes the whole feature set to memory. Comparing these bytes shows that undo restored the
  // full set, not just the one name.
  const auto setBytes = [&] {
    TMemoryStream stream;
    Font().FeatureSet().SaveToProjectStreamRecent(stream);
    return stream.Bytes();
  };
  const std::vector<uint8_t> before = setBytes();
  const int steps = Document().UndoRedoRepeat().UndoCount();
  std::vector<std::string> asked;
  // Replaces the dialog that asks for a name. aValue comes in holding the suggested text and goes
  // out holding the answer, and true stands for OK.
  SetInputQueryFunction([&](const std::string& aCaption, const std::string&, std::string& aValue) {
    asked.push_back(aCaption + "|" + aValue);
    aValue = "vc_renamed";
    return true;
  });
  // Removes the replacement on every way out of the test, early returns included. It is declared
  // after asked and so runs before that list, which the lambda refers to, is destroyed.
  struct TRestoreInput {
    ~TRestoreInput() { SetInputQueryFunction({}); }
  } restoreInput;
  {
    // Must be in place before the action is triggered, because the dialog is modal and trigger()
    // returns only after it has closed. The driver selects the class, renames it and closes the
    // window.
    TModalDriver driver([&](QWidget& aModal) {
      auto* form = qobject_cast<TAnchorManagerForm*>(&aModal);
      ASSERT_NE(form, nullptr) << aModal.objectName().toStdString();
      QListWidget& list = *form->lbClasses;
      QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(index)).center());
      QTest::mouseClick(form->findChild<QToolButton*>("btnRename"), Qt::LeftButton);
      QTest::mouseClick(form->btnClose, Qt::LeftButton);
    });
    fWindow->findChild<QAction*>("acFontAnchorManager")->trigger();
    // Guards against a dialog that did not open, in which case none of the checks inside the
    // driver would have run.
    EXPECT_EQ(driver.Seen, 1);
  }
  // One question was asked, and it offered the current name as the text to start from.
  EXPECT_EQ(asked, std::vector<std::string>{"Enter new name|" + old});
  for (const std::string& m : fMessages.Messages) EXPECT_EQ(m.find("Not available yet."), std::string::npos) << m;
  EXPECT_EQ(Document().UndoRedoRepeat().UndoCount(), steps + 1);
  EXPECT_EQ(Font().FeatureSet().AnchorClasses().Items(index)->Name(), "vc_renamed");
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  // The panel has to show the new name as well, not just the font's class list.
  ASSERT_TRUE(WaitFor([&] { return firstRow() == "vc_renamed"; }));
  panel.grab().save(QDir::temp().filePath("anchor_panel_renamed.png"));

  Document().PerformUndo(1);
  EXPECT_EQ(setBytes(), before);

  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  auto* button = panel.findChild<QAction*>("acAnchorManager");
  ASSERT_TRUE(button && button->isEnabled());
  {
    TModalDriver driver([&](QWidget& aModal) {
      ASSERT_NE(qobject_cast<TAnchorManagerForm*>(&aModal), nullptr);
      // Leaves the manager by rejecting the dialog instead of by its Close button.
      qobject_cast<QDialog*>(&aModal)->reject();
    });
    button->trigger();
    EXPECT_EQ(driver.Seen, 1);
  }
  // The undo brought the count back to its starting value, and a rejected dialog must not add to
  // it.
  EXPECT_EQ(Document().UndoRedoRepeat().UndoCount(), steps);
  EXPECT_EQ(setBytes(), before);
}

}  // namespace
}  // namespace vc
