// The naming and character dialogs in the running program: DejaVu Sans
// opened in the real main window, then Tools > Glyph Names > Edit renames a
// glyph (one step, Undo restores it), Font > Insert Characters adds
// U+0E01, the glyph properties panel's "U+" button sets a code point, and
// Ctrl+N with "Sans" and cubic outlines opens a new document. Each dialog
// is found by its objectName and pictured.

#include <gtest/gtest.h>

#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>

#include "app/active_form_info.h"
#include "app/main_frm.h"
#include "app_test_environment.h"
#include "document/true_type_font_manager.h"
#include "documents_test_support.h"
#include "fontdata/reference_data.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/vellumcraft_project.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "runtime/application_settings.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "runtime/qt/dm_unit.h"
#include "tables/open_type_importer.h"
#include "views/qt/font_overview.h"
#include "support/requires.h"

namespace vc {
namespace {

using namespace vc::testing;

// Puts each dialog through a real session: the fixture brings up an exposed, active main window, a
// TModalDriver is given a callback, and then an action, a shortcut or a button opens the dialog.
// The callback fills in the fields and clicks btnOK, and the test reads the outcome from the
// document model, not from the dialog. The driver must exist before the dialog is opened, because
// its Seen count is checked as soon as the triggering call returns. The last test opens no dialog;
// it loads a font directly and relies on the window only for the scaling.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The pictures are for people to look at: no test reads them back, so a save that fails changes no
// result.
void Picture(QWidget& aWidget, const char* aName) { aWidget.grab().save(QDir::temp().filePath(aName)); }

class NamingDialogs : public ::testing::Test {
protected:
  void SetUp() override {
    VC_REQUIRE_FILE(kDejaVu);
    EnsureFontData();
    // Both are switched off before the window is constructed from these settings. The Ctrl+N test
    // counts on starting without documents, as it expects exactly one tab afterwards.
    fSettings.OnStartupOpenFonts = false;
    fSettings.OnStartupShowWelcome = false;
    fWindow = std::make_unique<TMainFormVellumcraft>(fSettings);
    if (!fWindow->DocumentOperations().Load) {
      // The operations are copied, given a Load and handed back whole, so the others stay as the
      // window had them. A Load that is already set is kept.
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
    // Qt delivers shortcuts such as Ctrl+N only to an active window, so showing it is not enough.
    fWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
    ASSERT_TRUE(WaitFor([&] { return !fWindow->IsFirstTime(); }));
  }
  // Google Test calls this before the fixture's members are destroyed, so the window goes while
  // the settings and message script it may use still exist.
  void TearDown() override { fWindow.reset(); }

  // Opens the font by the command line route and waits until the active form reports a font. The
  // check is an EXPECT because ASSERT cannot be used in a function that returns a value. The menu
  // update at the end lets callers read the enabled state of actions right away.
  TTrueTypeFontManager& OpenDejaVu() {
    fWindow->ProcessCommandLine(TCommandLineArgsSource::casShell, {kDejaVu});
    EXPECT_TRUE(WaitFor([&] { return fWindow->ActiveFormInfo().IsFont(); }, 60000));
    fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
    return *fWindow->ActiveOverview()->FontManager();
  }
  // Walks the glyphs in index order and returns the first whose name matches exactly, or null,
  // which callers must check.
  TGlyphContainer* Glyph(TTrueTypeFontManager& aDocument, const char* aName) {
    TFontContainer& font = aDocument.FontContainer();
    for (int32_t g = 0; g < font.Count(); ++g)
      if (font.Items(g)->Name() == aName) return font.Items(g);
    return nullptr;
  }
  QAction* Action(const char* aName) { return fWindow->findChild<QAction*>(aName); }

  // Members are constructed in this order and destroyed in reverse, so whatever the window relies
  // on must be declared before fWindow.
  TPrivateUserFolders fFolders;
  Tdm fDm;
  TScriptedMessages fMessages;
  TAppSettings fSettings;
  std::unique_ptr<TMainFormVellumcraft> fWindow;
};

TEST_F(NamingDialogs, EditGlyphNamesRenamesInOneStep) {
  TTrueTypeFontManager& document = OpenDejaVu();
  TGlyphContainer* a = Glyph(document, "a");
  ASSERT_NE(a, nullptr);
  // Taken before the edit, so the test measures the one step added and does not depend on how many
  // steps loading left behind.
  const int32_t undo = document.UndoRedoRepeat().UndoCount();
  TModalDriver driver([&](QWidget& aModal) {
    ASSERT_EQ(aModal.objectName(), "GlyphNameForm");
    auto* text = aModal.findChild<QPlainTextEdit*>("mmGlyphNames");
    ASSERT_NE(text, nullptr);
    QStringList lines = text->toPlainText().split('\n');
    // The text holds one name per line in glyph order, so a glyph's index is also its line number:
    // index 3 is the fourth line. This check keeps the assignment below inside the list.
    ASSERT_GT(lines.size(), a->GlyphIndex());
    lines[a->GlyphIndex()] = "a.alt";
    text->setPlainText(lines.join('\n'));
    Picture(aModal, "vc-app-glyph-names.png");
    QTest::mouseClick(aModal.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
  });
  ASSERT_TRUE(Action("acToolsGlyphNamesEdit")->isEnabled());
  Action("acToolsGlyphNamesEdit")->trigger();
  EXPECT_EQ(driver.Seen, 1);
  EXPECT_EQ(a->Name(), "a.alt");
  EXPECT_EQ(document.UndoRedoRepeat().UndoCount(), undo + 1);
  // Refreshes the actions after the rename; acEditUndo is tested for being enabled before it is
  // triggered.
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  ASSERT_TRUE(Action("acEditUndo")->isEnabled());
  Action("acEditUndo")->trigger();
  EXPECT_EQ(a->Name(), "a");
  EXPECT_TRUE(fMessages.Messages.empty());
}

TEST_F(NamingDialogs, InsertCharactersAddsAGlyphForU0E01) {
  TTrueTypeFontManager& document = OpenDejaVu();
  TFontContainer& font = document.FontContainer();
  // A negative index means that no glyph is mapped to the code point. Without this precondition
  // the lookup at the end could succeed without the dialog having done anything.
  ASSERT_LT(font.GlyphIndexByCodepoint(0x0E01), 0);
  const int32_t count = font.Count();
  TModalDriver driver([&](QWidget& aModal) {
    ASSERT_EQ(aModal.objectName(), "AddCharactersForm");
    QTest::keyClicks(aModal.findChild<QLineEdit*>("edCodePoints"), "$0E01");
    Picture(aModal, "vc-app-insert-characters.png");
    QTest::mouseClick(aModal.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
  });
  Action("acFontInsertCharacter")->trigger();
  EXPECT_EQ(driver.Seen, 1);
  EXPECT_EQ(font.Count(), count + 1);
  EXPECT_GE(font.GlyphIndexByCodepoint(0x0E01), 0);
  EXPECT_TRUE(fMessages.Messages.empty());
}

TEST_F(NamingDialogs, TheCodePointButtonPicksACharacter) {
  TTrueTypeFontManager& document = OpenDejaVu();
  TGlyphContainer* a = Glyph(document, "a");
  ASSERT_NE(a, nullptr);
  // The glyph is selected in the document and in the overview before the menus and the panel are
  // brought up to date, so that the button acts on "a".
  document.SetSelectedGlyph(*a);
  fWindow->ActiveOverview()->SelectGlyph(a->GlyphIndex());
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  fWindow->ShowGlyphPropertiesPanel();
  auto* button = fWindow->findChild<QToolButton*>("btnSelectCodepoint");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(WaitFor([&] { return button->isVisible() && button->isEnabled(); }));
  TModalDriver driver([&](QWidget& aModal) {
    ASSERT_EQ(aModal.objectName(), "AddCharacterToGlyphIndexMappingForm");
    auto* chars = aModal.findChild<QTreeWidget*>("lvCharacters");
    // The glyph's own character is shown first.
    ASSERT_NE(chars->currentItem(), nullptr);
    EXPECT_EQ(chars->currentItem()->text(0), "$61");
    // value(0) gives null for an empty result instead of reading past the end, and the next check
    // turns that into a test failure.
    QTreeWidgetItem* item = chars->findItems("$62", Qt::MatchExactly, 0).value(0);
    ASSERT_NE(item, nullptr);
    chars->setCurrentItem(item);
    Picture(aModal, "vc-app-select-character.png");
    QTest::mouseClick(aModal.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
  });
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(driver.Seen, 1);
  // Still one code point, now 0x62 in place of 0x61: the pick replaces the mapping and does not
  // add a second one.
  ASSERT_EQ(a->CodePoints().Count(), 1);
  EXPECT_EQ(a->CodePoints()[0], 0x62);
  EXPECT_TRUE(fMessages.Messages.empty());
}

TEST_F(NamingDialogs, CtrlNMakesACubicFontNamedSans) {
  QTabBar* tabs = fWindow->findChild<QTabBar*>("ChromeTabs1");
  ASSERT_NE(tabs, nullptr);
  TModalDriver driver([&](QWidget& aModal) {
    ASSERT_EQ(aModal.objectName(), "NewTrueTypeFontForm");
    auto* name = aModal.findChild<QLineEdit*>("edFamilyName");
    name->selectAll();
    // The spaces around the name are deliberate: the document must end up with plain "Sans".
    QTest::keyClicks(name, "  Sans ");
    // The format is found by its label, and the click lands 6 pixels from the left edge, on the
    // button's indicator, at half its height.
    for (QRadioButton* r : aModal.findChild<QGroupBox*>("rgOutlineFormat")->findChildren<QRadioButton*>())
      if (r->text() == "&CFF / PostScript (cubic)") QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(6, r->height() / 2));
    Picture(aModal, "vc-app-new-font.png");
    QTest::mouseClick(aModal.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
  });
  QTest::keyClick(fWindow.get(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(driver.Seen, 1);
  ASSERT_EQ(tabs->count(), 1);
  TTrueTypeFontManager& document = *fWindow->FontPanels().back()->PanelFontManager();
  EXPECT_EQ(document.FontContainer().GlobalMetrics().fFontName.DefaultName(), "Sans");
  // Either of the two cubic formats is accepted; the number is printed on failure because the enum
  // has no readable output here.
  const TPreferredBezierCurve format = document.PreferredOutlineFormat();
  EXPECT_TRUE(format == TPreferredBezierCurve::pbcAsIsCubic || format == TPreferredBezierCurve::pbcCubicCFF)
      << static_cast<int>(format);
  EXPECT_EQ(document.FontContainer().GlobalMetrics().fUnitsPerEm, 1000);
  EXPECT_TRUE(fMessages.Messages.empty());
}

TEST_F(NamingDialogs, TheWindowScalesATemplateThatIsNotAtAThousandUnits) {
  // DejaVu Sans is at 2048 units: made cubic, every glyph is scaled about
  // the origin by the window's registered scale.
  auto document = std::make_unique<TTrueTypeFontManager>();
  TActionStatus status;
  document->LoadFontFromFileEx(kDejaVu, status);
  ASSERT_TRUE(status.StatusSucceeded()) << status.fInfo;
  TFontContainer& font = document->FontContainer();
  ASSERT_EQ(font.GlobalMetrics().fUnitsPerEm, 2048);
  TGlyphContainer* a = Glyph(*document, "a");
  ASSERT_NE(a, nullptr);
  // The reference is taken before the conversion and read again after it, so the test also relies
  // on ForceFont changing this layer in place.
  TGlyphLayerNew& layer = *a->Layers()->DefaultMaster();
  // The advance and the box are copied as values, so they keep the 2048-unit figures to compare
  // with. An advance of 1024 should become 1024 * 1000 / 2048 = 500, and the tolerance of one unit
  // leaves room for rounding.
  const double advance = layer.Metrics().AdvanceWidth();
  const TDoubleRect box = layer.Outline().BoundingBoxInk();
  document->ForceFont();
  EXPECT_EQ(font.GlobalMetrics().fUnitsPerEm, 1000);
  EXPECT_NEAR(layer.Metrics().AdvanceWidth(), advance * 1000 / 2048, 1.0);
  const TDoubleRect scaled = layer.Outline().BoundingBoxInk();
  EXPECT_NEAR(scaled.Left, box.Left * 1000 / 2048, 1.0);
  EXPECT_NEAR(scaled.Top, box.Top * 1000 / 2048, 1.0);
  EXPECT_NEAR(scaled.Bottom, box.Bottom * 1000 / 2048, 1.0);
}

}  // namespace
}  // namespace vc
