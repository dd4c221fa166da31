// A font made from nothing in the running program, as a type designer
// makes one: File > New, Font > Insert Characters for A and V, a rectangle
// drawn in each glyph window, the family name and cap height typed into the
// font properties panel, a kern feature with a pair lookup added in the
// OpenType designer and A-V kerned there by -80 while its preview shows
// the text, then File > Export. The written font passes ots-sanitize with
// every table kept, and hb-shape places the glyphs as the designer's
// preview did.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_frm.h"
#include "app_test_environment.h"
#include "designer/qt/add_opentype_item.h"
#include "designer/qt/featuresettree.h"
#include "designer/qt/frames_features.h"
#include "designer/qt/kerning_new_pair_frm.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "designer/qt/opentypedesigner_preview.h"
#include "designer/qt/page_pair.h"
#include "document/true_type_font_manager.h"
#include "editor/qt/qmc_paint_box.h"
#include "documents_test_support.h"
#include "fontdata/opentype_script_tags.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_lookuptypes.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "layout/shaping/otlf_shapingengine_segment.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/base_glyph_layer.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "runtime/application_settings.h"
#include "runtime/qt/dm_unit.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "views/qt/font_overview.h"
#include "views/qt/frame_glyph.h"
#include "views/qt/glyph_list_view.h"

namespace vc {
namespace {

using namespace vc::testing;

// Takes one font from an empty program to an exported file in a single long test, where every
// stage builds on the document left by the stage before. The fixture supplies the window and the
// helpers that open a glyph and draw in it with mouse events; modal dialogs are answered by
// TModalDriver callbacks, nested where one dialog opens another. Advances read from the designer's
// preview are kept until the end and compared with those an outside shaper finds in the exported
// file. Thus the kerning is checked in the preview and again in the written font.
std::string Grab(QWidget& aWidget, const char* aName) {
  const std::string path = (std::filesystem::temp_directory_path() / aName).string();
  aWidget.grab().save(QString::fromStdString(path));
  return path;
}

// Clicks near the left edge at half height, where the indicator is, since a click in the empty
// part of a wide button may not count. A failed check leaves only this helper, not the calling
// test.
void ClickRadio(QRadioButton* aButton) {
  ASSERT_NE(aButton, nullptr);
  QTest::mouseClick(aButton, Qt::LeftButton, {}, QPoint(8, aButton->height() / 2));
}

// The tables of a font file, one tag a line, as fontTools lists them.
std::vector<std::string> Tables(const std::string& aFile) {
  const TOracleResult result = RunOracle("app/oracle/compare_fonts.py", {"tables", aFile});
  // A failed run is recorded, but the lines are still returned, so the caller's own comparison is
  // reported as well.
  EXPECT_EQ(result.Status, 0);
  return result.Lines();
}

class NewFontMilestone : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureFontData();
    fSettings.OnStartupOpenFonts = false;
    fSettings.OnStartupShowWelcome = false;
    // The designer's new-pair dialog lists glyphs on both sides.
    fSettings.OpenTypeDesignerPairKindFirst = 2;
    fSettings.OpenTypeDesignerPairKindSecond = 2;
    // Built only after all four settings are in place.
    fWindow = std::make_unique<TMainFormVellumcraft>(fSettings);
    fWindow->resize(1400, 900);
    fWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fWindow.get()));
    fWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
    ASSERT_TRUE(WaitFor([&] { return !fWindow->IsFirstTime(); }));
  }
  void TearDown() override {
    // Has to come before the reset, because the questions about unsaved documents are asked while
    // the window closes. Eight answers cover more than one question.
    fMessages.Answers.assign(8, int(mrNo));  // closing does not save
    fWindow.reset();
  }

  QAction* Action(const char* aName) { return fWindow->findChild<QAction*>(aName); }
  QTabBar& Tabs() { return *fWindow->findChild<QTabBar*>("ChromeTabs1"); }
  // The first font panel is the right one because the test creates a single font. It is looked up
  // on every call, so nothing is held across the stages.
  TTrueTypeFontManager& Document() { return *fWindow->FontPanels().front()->PanelFontManager(); }
  TFontContainer& Font() { return Document().FontContainer(); }
  // GlyphByName fills its second argument and reports success separately; the pointer is passed on
  // only when the lookup succeeded, otherwise the result is null.
  TGlyphContainer* Glyph(const char* aName) {
    TGlyphContainer* glyph = nullptr;
    return Font().GlyphByName(aName, glyph) ? glyph : nullptr;
  }

  // Opens the glyph's window by a double click on its overview cell.
  TFrameGlyph* OpenGlyph(const char* aName) {
    auto* pages = fWindow->findChild<QStackedWidget*>("pgDocuments");
    // The font's overview is the first tab, since it was opened before any glyph window. Going
    // back to it matters for the second glyph, when the window of the first is still in front.
    Tabs().setCurrentIndex(0);
    auto* overview = qobject_cast<TDockPanelFont*>(pages->currentWidget());
    if (!overview || !overview->FrameFont()) return nullptr;
    TGlyphListView& list = *overview->FrameFont()->GlyphListView();
    int32_t item = -1;
    // The loop stops at the first cell whose glyph has the name. Cells without a glyph are passed
    // over by the null test.
    for (int32_t i = 0; i < list.CellCount() && item < 0; ++i)
      if (TGlyphContainer* g = list.CellGlyph(i); g && g->Name() == aName) item = i;
    if (item < 0) return nullptr;
    const QRect cell = list.GetItemRect(item);
    const int before = Tabs().count();
    // The event goes to the viewport, not to the list itself, because the cell's rectangle is used
    // in viewport coordinates.
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    // The new tab is the sign that the glyph window exists; only then is the current page taken to
    // be that window.
    if (!WaitFor([&] { return Tabs().count() == before + 1; })) return nullptr;
    auto* panel = qobject_cast<TDockPanelGlyph*>(pages->currentWidget());
    if (!panel || !QTest::qWaitForWindowExposed(panel)) return nullptr;
    return panel->FrameGlyph();
  }

  // Draws a rectangle with the glyph window's rectangle tool from unit
  // (x0, y0) to (x1, y1).
  void DrawRectangle(TFrameGlyph& aFrame, double aX0, double aY0, double aX1, double aY1) {
    QWidget& canvas = *aFrame.PaintBox();
    // Turns font units into canvas pixels with the frame's current zoom and offset, rounded to the
    // nearest pixel. The drawn corners can therefore be off by part of a pixel's worth of units.
    const auto at = [&](double aX, double aY) {
      return QPoint(static_cast<int>(std::lround(aFrame.UnitToPixelX(static_cast<float>(aX)))),
                    static_cast<int>(std::lround(aFrame.UnitToPixelY(static_cast<float>(aY)))));
    };
    ASSERT_TRUE(WaitFor([&] { return Action("btnNewRectangle")->isEnabled(); }));
    Action("btnNewRectangle")->trigger();
    const QPoint from = at(aX0, aY0), to = at(aX1, aY1);
    // Both corners must be on the canvas, or the drag would start or end outside the widget that
    // receives it.
    ASSERT_TRUE(canvas.rect().contains(from) && canvas.rect().contains(to));
    QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, from);
    // Moves in quarters so that the tool sees a drag and not a jump. From (100, 400) to (300, 200)
    // the points are (150, 350), (200, 300), (250, 250) and (300, 200), the last being where the
    // button is released.
    for (int step = 1; step <= 4; ++step) QTest::mouseMove(&canvas, from + (to - from) * step / 4);
    QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, to);
  }

  // The window is declared last, so it is constructed after the members above it and would be
  // destroyed before them.
  TPrivateUserFolders fFolders;
  Tdm fDm;
  TScriptedMessages fMessages;
  TAppSettings fSettings;
  std::unique_ptr<TMainFormVellumcraft> fWindow;
};

TEST_F(NewFontMilestone, FromFileNewToAKernedFontThatShapesAsThePreview) {
  // File > New: a TrueType font named Milestone.
  {
    // Each driver lives in its own block, so it is gone before the next dialog's driver is set up.
    TModalDriver driver([&](QWidget& aModal) {
      ASSERT_EQ(aModal.objectName(), "NewTrueTypeFontForm");
      auto* name = aModal.findChild<QLineEdit*>("edFamilyName");
      name->selectAll();
      QTest::keyClicks(name, "Milestone");
      for (QRadioButton* r : aModal.findChild<QGroupBox*>("rgOutlineFormat")->findChildren<QRadioButton*>())
        if (r->objectName() == "rbTrueType") ClickRadio(r);
      QTest::mouseClick(aModal.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    });
    QTest::keyClick(fWindow.get(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(driver.Seen, 1);
  }
  ASSERT_EQ(Tabs().count(), 1);
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveFormInfo().IsFont(); }));
  // Brings the actions up to date with the new document before Insert Characters is triggered.
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});

  // Font > Insert Characters: A and V.
  {
    TModalDriver driver([&](QWidget& aModal) {
      ASSERT_EQ(aModal.objectName(), "AddCharactersForm");
      // Hexadecimal code points separated by a comma: $41 is A and $56 is V.
      QTest::keyClicks(aModal.findChild<QLineEdit*>("edCodePoints"), "$41,$56");
      QTest::mouseClick(aModal.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    });
    Action("acFontInsertCharacter")->trigger();
    ASSERT_EQ(driver.Seen, 1);
  }
  // Both pointers are kept; glyphA is used again after the designer closes, to work out the kerned
  // advance.
  TGlyphContainer* glyphA = Glyph("A");
  TGlyphContainer* glyphV = Glyph("V");
  ASSERT_TRUE(glyphA && glyphV);
  EXPECT_EQ(Font().GlyphIndexByCodepoint(0x41), glyphA->GlyphIndex());
  EXPECT_EQ(Font().GlyphIndexByCodepoint(0x56), glyphV->GlyphIndex());

  // A rectangle in each glyph, drawn in its window.
  for (const char* name : {"A", "V"}) {
    TFrameGlyph* frame = OpenGlyph(name);
    ASSERT_NE(frame, nullptr) << name;
    DrawRectangle(*frame, 50, 0, 450, 600);
    TBaseGlyphLayer* layer = frame->ControllerGlyph().ActiveLayer();
    ASSERT_NE(layer, nullptr);
    // One element means the drag made a single shape in this glyph's active layer.
    ASSERT_EQ(layer->Outline().Elements().Count(), 1) << name;
    if (std::string(name) == "A") Grab(*fWindow, "vc-milestone-glyph-A.png");
  }

  // The family name and the cap height in the font properties panel.
  Tabs().setCurrentIndex(0);
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveFormInfo().IsFont(); }));
  Action("acFontProperties")->trigger();
  auto* dock = fWindow->findChild<QDockWidget*>("dpFontProperties");
  ASSERT_TRUE(dock && WaitFor([&] { return dock->isVisible(); }));
  // Clicks the field and waits for focus before typing, as a user would. Selecting everything
  // makes the text replace the old value, and Return commits it. A failed check leaves only this
  // lambda, so the values are checked again later.
  const auto typeInto = [&](const char* aField, const char* aText) {
    auto* edit = dock->findChild<QLineEdit*>(aField);
    ASSERT_NE(edit, nullptr) << aField;
    ASSERT_TRUE(WaitFor([&] { return edit->isVisible() && edit->isEnabled(); })) << aField;
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return edit->hasFocus(); })) << aField;
    edit->selectAll();
    QTest::keyClicks(edit, aText);
    QTest::keyClick(edit, Qt::Key_Return);
  };
  auto* family = dock->findChild<QLineEdit*>("edFontName");
  // Waits until the panel shows the current name, so that a late refresh cannot overwrite what is
  // typed next.
  ASSERT_TRUE(family && WaitFor([&] { return family->text() == QStringLiteral("Milestone"); }));
  typeInto("edFontName", "Milestone Sans");
  EXPECT_EQ(Font().GlobalMetrics().fFontName.DefaultName(), "Milestone Sans");
  // The cap height on the Masters tab, its one master picked in the list.
  auto* tabs = dock->findChild<QTabWidget*>("pcMain");
  ASSERT_NE(tabs, nullptr);
  // indexOf gives -1 if the page is not in the tab widget, which the next check catches.
  const int mastersTab = tabs->indexOf(dock->findChild<QWidget*>("pnlMasters"));
  ASSERT_GE(mastersTab, 0);
  QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(mastersTab).center());
  ASSERT_EQ(tabs->currentIndex(), mastersTab);
  auto* masters = dock->findChild<QTreeView*>("lvMasters");
  ASSERT_TRUE(masters && WaitFor([&] { return masters->model() && masters->model()->rowCount() == 1; }));
  // The master must be selected in the list before its cap height is typed below.
  QTest::mouseClick(masters->viewport(), Qt::LeftButton, {},
                    masters->visualRect(masters->model()->index(0, 0)).center());
  typeInto("edMasterCapHeight", "650");
  Grab(*dock, "vc-milestone-properties.png");

  // The OpenType designer: latn with its default language, kern, a pair
  // lookup, and A-V at -80 while the preview shows "AV".
  std::vector<std::string> previewNames;
  // Declared outside the block because the callback fills them in while the designer is open, and
  // they are needed after it has closed.
  int previewAdvanceA = 0, previewAdvanceV = 0;
  {
    TModalDriver driver([&](QWidget& aModal) {
      auto* designer = dynamic_cast<TOpenTypeDesignerForm*>(&aModal);
      ASSERT_NE(designer, nullptr) << aModal.objectName().toStdString();
      TOpenTypeDesignerForm& f = *designer;
      TVirtualKerningFeatureTree& tree = f.FeaturesFrame().Tree();
      QAction* newItem = f.FeaturesFrame().findChild<QAction*>("acNewItem");
      ASSERT_NE(newItem, nullptr);
      // The wizard, page by page, from wherever the selection starts it.
      const auto runWizard = [&] {
        // A second driver inside the designer's callback, for the wizard that opens on top of the
        // designer.
        TModalDriver wizard([&](QWidget& aDialog) {
          auto& w = dynamic_cast<TOpenTypeItemAddFrm&>(aDialog);
          // At most six presses of Next, so a wizard that refuses to move on cannot hang the test.
          // The four known pages need at most four presses, and the loop ends early once the
          // wizard is hidden.
          for (int guard = 0; guard < 6 && w.isVisible(); ++guard) {
            QWidget* page = w.pcPages->currentWidget();
            if (page == w.tsScript) {
              ClickRadio(w.rbCustomScript);
              QTest::mouseClick(w.edCustomScript, Qt::LeftButton);
              w.edCustomScript->selectAll();
              QTest::keyClicks(w.edCustomScript, "latn");
            } else if (page == w.tsLanguage) {
              ClickRadio(w.rbDefaultLanguage);
            } else if (page == w.tsFeature) {
              ClickRadio(w.rbKern);
            } else if (page == w.tsLookup) {
              ClickRadio(w.rbPairAdjustment);
            }
            // Pressed on every page; one that matches none of the branches is passed with its
            // defaults.
            QTest::mouseClick(w.btnNext, Qt::LeftButton);
          }
        });
        newItem->trigger();
        EXPECT_EQ(wizard.Seen, 1);
      };
      TOpenTypeFeatureSet& set = f.FeatureSet();
      tree.clearSelection();
      // Clearing the selection leaves the current index in place, so that is reset too; the first
      // run then starts with nothing chosen in the tree.
      tree.setCurrentIndex(QModelIndex());
      runWizard();
      TOpenTypeFeatureScript* latn = set.Scripts().FindByTag(MakeOTTag("latn"));
      ASSERT_TRUE(latn && latn->DefaultLanguage());
      // The first run may have made the feature already. Each further run happens only if its item
      // is still absent, with the parent made active first, so nothing is added twice.
      if (!latn->DefaultLanguage()->Features().FindByTag(MakeOTTag("kern"))) {
        tree.SetActiveLanguage(MakeOTTag("latn"), 0);
        runWizard();
      }
      TOpenTypeFeature* kern = latn->DefaultLanguage()->Features().FindByTag(MakeOTTag("kern"));
      ASSERT_NE(kern, nullptr);
      if (kern->Lookups().Count() == 0) {
        tree.SetActiveFeature(MakeOTTag("latn"), 0, kern);
        runWizard();
      }
      // Exactly one lookup, whichever of the runs created it.
      ASSERT_EQ(kern->Lookups().Count(), 1);
      TAbstractFeatureSetLookup* lookup = kern->Lookups()[0];
      ASSERT_EQ(lookup->GetLookupKind(), lkGPOSPairAdjustment);
      // The pair page is used for the active lookup, so the new one is made active before a pair
      // is added.
      tree.SetActiveLookupInLookupsCategory(lookup);
      ASSERT_EQ(f.ActiveLookup(), lookup);

      TPairPage& page = f.PairPage();
      {
        TModalDriver pair([](QWidget& aDialog) {
          auto& d = dynamic_cast<TKerningNewPairForm&>(aDialog);
          const std::pair<QListWidget*, const char*> picks[] = {{d.lbGlyphsLeft, "A"}, {d.lbGlyphsRight, "V"}};
          for (const auto& [list, name] : picks) {
            const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
            ASSERT_FALSE(found.isEmpty()) << name;
            // An item outside the visible part of the list has no place to click, so it is
            // scrolled into view before its rectangle is read.
            list->scrollToItem(found[0]);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
          }
          ASSERT_TRUE(d.btnOK->isEnabled());
          QTest::mouseClick(d.btnOK, Qt::LeftButton);
        });
        page.acPairAdd->trigger();
        ASSERT_EQ(pair.Seen, 1);
      }
      ASSERT_EQ(page.Listed().size(), 1u);
      ASSERT_TRUE(page.seKerning->isVisibleTo(&page));
      page.seKerning->setFocus();
      page.seKerning->selectAll();
      // Typed over the selected old value, so the field reads -80 and not a mix of both.
      QTest::keyClicks(page.seKerning, "-80");
      // Lets pending events run, so the new value is handled before the preview is asked to shape.
      QApplication::processEvents();

      // The preview shapes "AV" with the working copy.
      TOpenTypeDesignerPreview& preview = f.Preview();
      auto* box = preview.findChild<QComboBox*>("edPreviewText");
      ASSERT_TRUE(box && box->lineEdit());
      QLineEdit* text = box->lineEdit();
      text->selectAll();
      QTest::keyClicks(text, "AV");
      QTest::keyClick(text, Qt::Key_Return);
      // The run is read only once the preview reports that it is ready; earlier it could still
      // hold the shaping of other text.
      ASSERT_TRUE(WaitFor([&] { return preview.Ready(); }));
      TGlyphRun& run = preview.GlyphRunComplete();
      for (int32_t s = 0; s < run.Count(); ++s)
        for (int32_t g = 0; g < run.Items(s)->Count(); ++g) {
          TGlyphPositioning* p = run.Items(s)->Items(g);
          if (p->IsNewLine()) continue;
          // The name is stored first, so a size of 1 marks the first glyph: its advance goes to A,
          // and that of a later glyph to V. The sum is the glyph's own width plus the adjustment
          // from shaping, for example 500 + (-80) = 420.
          previewNames.push_back(p->GlyphName());
          (previewNames.size() == 1 ? previewAdvanceA : previewAdvanceV) = p->AdvanceWidth() + p->fXAdvance;
        }
      Grab(f, "vc-milestone-designer.png");
      QTest::mouseClick(f.btnOK, Qt::LeftButton);
    });
    Action("acFontOpenTypeDesigner")->trigger();
    ASSERT_EQ(driver.Seen, 1);
  }
  ASSERT_EQ(previewNames, (std::vector<std::string>{"A", "V"}));
  // The pair is kerned by shortening the advance of its first glyph, so the whole -80 shows on A.
  EXPECT_EQ(previewAdvanceA, glyphA->Layers()->DefaultMaster()->Metrics().AdvanceWidth() - 80);

  // File > Export > Desktop Font into a chosen file.
  TTempFolder files("vc-milestone");
  const std::string target = files.Path() + "/Milestone.ttf";
  {
    TModalDriver driver([&](QWidget& aModal) {
      auto* edit = aModal.findChild<QLineEdit*>("edTTFOutputPath");
      ASSERT_NE(edit, nullptr) << aModal.objectName().toStdString();
      edit->setText(QString::fromStdString(target));
      QTest::mouseClick(aModal.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    });
    // Set up before the export is triggered, so that the run's status is recorded in Runs and can
    // be checked below.
    TScriptedDocumentUI ui;
    Action("acFileExportTTF")->trigger();
    ASSERT_EQ(driver.Seen, 1);
    ASSERT_EQ(ui.Runs.size(), 1u);
    EXPECT_TRUE(ui.Runs[0].StatusSucceeded()) << ui.Runs[0].fInfo;
  }
  ASSERT_TRUE(std::filesystem::exists(target));

  // ots-sanitize keeps every table.
  const std::string sanitized = files.Path() + "/sanitized.ttf";
  // The paths are in single quotes for the shell, and both output streams go to a file in the same
  // temporary folder. The exit status is checked next.
  const std::string ots = "ots-sanitize '" + target + "' '" + sanitized + "' > '" + files.Path() + "/ots.txt' 2>&1";
  EXPECT_EQ(std::system(ots.c_str()), 0);
  const std::vector<std::string> written = Tables(target);
  // Compares the complete lists, so a table that was dropped, added or moved by the sanitizer
  // fails the test.
  EXPECT_EQ(Tables(sanitized), written);
  for (const char* tag : {"GPOS", "cmap", "glyf", "name", "OS/2"})
    EXPECT_NE(std::find(written.begin(), written.end(), tag), written.end()) << tag;

  // The names and metrics typed, and hb-shape's glyphs and advances as the
  // preview showed them.
  const TOracleResult shaped = RunOracle("app/oracle/shaped_advances.py", {target, "AV"});
  ASSERT_EQ(shaped.Status, 0);
  // The whole output must match, line by line: the typed name and cap height come from the file,
  // and the two advances are those the preview gave, with A already shortened by 80.
  EXPECT_EQ(shaped.Lines(), (std::vector<std::string>{"family Milestone Sans", "capHeight 650", "A " + std::to_string(previewAdvanceA),
                                                      "V " + std::to_string(previewAdvanceV)}));
  // The streamed part is evaluated only if the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(fMessages.Messages.empty()) << fMessages.Messages.front();
}

}  // namespace
}  // namespace vc
