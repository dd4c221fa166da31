// The OpenType designer in the running program: Font > OpenType Designer
// over an opened font shows its preview as hb-shape shapes the text, its
// explorer finds where a glyph is used and points the tree at it, and the
// class-kerning command of the features frame, applied with OK, is one
// undo step that keeps every kerning value.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <filesystem>
#include <string>
#include <vector>

#include "designer/qt/featuresettree.h"
#include "designer/qt/flat_tree_model.h"
#include "designer/qt/frames_features.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "designer/qt/opentypedesigner_preview.h"
#include "designer/qt/opentypedesigner_search_frm.h"
#include "layout/otlf_explorer.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_glyphclass.h"
#include "main_window_font_fixture.h"
#include "runtime/streams_stream.h"
#include "support/layout_tables.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "views/qt/preview_paint_box.h"

namespace vc::testing {
namespace {

// The click goes through the real tool button, so an action missing from the bar fails here. The
// ASSERT ends only this helper; the caller carries on.
void ClickAction(QToolBar& aBar, QAction* aAction) {
  auto* button = qobject_cast<QToolButton*>(aBar.widgetForAction(aAction));
  ASSERT_NE(button, nullptr) << aAction->objectName().toStdString();
  QTest::mouseClick(button, Qt::LeftButton);
}

// The bytes serve as a snapshot of the whole feature set, so two states can be compared with a
// plain equality.
std::vector<uint8_t> ProjectStream(TFontContainer& aFont) {
  TMemoryStream stream;
  aFont.FeatureSet().SaveToProjectStreamRecent(stream);
  return stream.Bytes();
}

class DesignerInMainWindow : public TMainWindowWithFont {
protected:
  // The glyphs keep the file's names, as hb-shape prints them.
  void SetUp() override {
    // This comes before the base SetUp so that the setting is already in force while the base
    // prepares the window and font.
    fSettings.FontOpenFriendlyGlyphNames = false;
    TMainWindowWithFont::SetUp();
  }
  // Font > OpenType Designer..., once the menus are up to date.
  void OpenDesigner() {
    QAction* open = fWindow->Action("acFontOpenTypeDesigner");
    // The menu is updated on every pass because the action's enabled state is read right after it.
    // If the wait fails, the ASSERT leaves only this method with no dialog opened, which the tests
    // notice through driver.Seen.
    ASSERT_TRUE(WaitFor([&] {
      fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
      return open->isEnabled();
    }));
    open->trigger();
  }
};

TEST_F(DesignerInMainWindow, PreviewShapesAsHarfBuzzAndTheExplorerPointsTheTree) {
  bool opened = false;
  {
    // The driver has to exist before OpenDesigner is called: triggering the action runs the modal
    // dialog, and this function works the dialog while that call is still waiting.
    TModalDriver driver([&](QWidget& aModal) {
      auto* designer = dynamic_cast<TOpenTypeDesignerForm*>(&aModal);
      // An ASSERT in here returns from the lambda alone, so the opened flag tells the outer test
      // whether the designer was really reached.
      ASSERT_NE(designer, nullptr) << aModal.objectName().toStdString();
      opened = true;
      TOpenTypeDesignerForm& f = *designer;
      TOpenTypeDesignerPreview& p = f.Preview();
      p.cbFeatures->setCurrentIndex(TOpenTypeDesignerPreview::fcDefault);
      // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the signal
      // is sent by hand.
      emit p.cbFeatures->activated(TOpenTypeDesignerPreview::fcDefault);
      QLineEdit* text = p.edPreviewText->lineEdit();
      // Selecting everything first makes the typed text replace the old sample instead of adding
      // to it.
      text->selectAll();
      QTest::keyClicks(text, "Office AV");
      QTest::keyClick(text, Qt::Key_Return);
      const QImage picture = p.pbPreview->grab().toImage();
      // Counts dark pixels, those with a grey value below 100, to show that glyphs were drawn
      // without depending on their exact shapes.
      int ink = 0;
      for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) ink += qGray(picture.pixel(x, y)) < 100;
      EXPECT_GT(ink, 50);
      const TOracleResult shaped = RunOracle("designer_qt/oracle/hb_shape_names.py", {FontFile(), "Office AV"});
      ASSERT_EQ(shaped.Status, 0) << shaped.Output;
      ASSERT_EQ(shaped.Lines().size(), 1u);
      // The preview's output field must match the script's single line character for character.
      EXPECT_EQ(p.edPreviewOutput->text().toStdString(), shaped.Lines()[0]);

      // "Explorer" opens the where-used window; "f" lists the lookups using f.
      TOpenTypeDesignerSearchForm& explorer = f.SearchForm();
      ClickAction(*f.FeaturesFrame().SpTBXToolbar1, f.FeaturesFrame().acExplorer);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&explorer));
      EXPECT_EQ(explorer.windowTitle().toStdString(), "OpenType Explorer");
      QTest::mouseClick(explorer.edSearch->lineEdit(), Qt::LeftButton);
      QTest::keyClicks(explorer.edSearch->lineEdit(), "f");
      const TFlatTreeModel& model = explorer.Model();
      int32_t liga = 0, lookups = 0;
      // Node 0 both starts the walk and ends it, so it is never a shown item and liga can use 0
      // for "not found".
      for (int32_t n = model.NextShown(0); n; n = model.NextShown(n))
        if (const auto* l = dynamic_cast<const TOTLFExplorerLookup*>(static_cast<const TOTLFExplorerBase*>(model.Item(n)))) {
          ++lookups;
          // Only the first ligature lookup is kept, while the count goes on over the rest.
          if (!liga && l->Lookup()->GetLookupKind() == lkGSUBLigature) liga = n;
        }
      EXPECT_GT(lookups, 1);
      ASSERT_NE(liga, 0);
      // The walk above established the item's type with a dynamic_cast, so static casts are enough
      // here. The pointer is taken before the click and then compared by identity with the active
      // lookup of both the designer and its tree.
      const TAbstractFeatureSetLookup* lookup =
          static_cast<const TOTLFExplorerLookup*>(static_cast<const TOTLFExplorerBase*>(model.Item(liga)))->Lookup();
      QTest::mouseClick(explorer.vstExplorer->viewport(), Qt::LeftButton, {},
                        explorer.vstExplorer->visualRect(model.IndexOf(liga)).center());
      EXPECT_EQ(f.ActiveLookup(), lookup);
      EXPECT_EQ(f.FeaturesFrame().Tree().GetActiveLookup(), lookup);
      // The picture is only left for viewing; no check depends on it.
      explorer.grab().save(QString::fromStdString((std::filesystem::temp_directory_path() / "vc-app-explorer.png").string()));
      // Closing the dialog ends the modal loop and lets OpenDesigner return.
      QTest::mouseClick(f.btnCancel, Qt::LeftButton);
    });
    OpenDesigner();
    EXPECT_EQ(driver.Seen, 1);
  }
  EXPECT_TRUE(opened);
  // The message after an EXPECT is evaluated only on failure, so front() is not called on an empty
  // list.
  EXPECT_TRUE(fMessages.Messages.empty()) << fMessages.Messages.front();
}

// A font kerned by glyph pairs only (the layout tests' fixture script).
class DesignerClassKerningInMainWindow : public DesignerInMainWindow {
protected:
  std::string FontFile() const override {
    // The static path makes the script run once per process, however often the method is called.
    // The folder is static too, so the file outlives the first caller.
    static const std::string path = [] {
      static TTempFolder folder("vc-app-flat-kern");
      const std::string made = folder.Path() + "/flat.tmp.ttf", kept = folder.Path() + "/flat.ttf";
      // The lambda returns a value, which rules out ASSERT; a failing script is recorded and the
      // code goes on.
      EXPECT_EQ(RunOracle("layout/oracle/flat_kern_fixture.py", {made}).Status, 0);
      std::filesystem::rename(made, kept);
      return kept;
    }();
    return path;
  }
};

TEST_F(DesignerClassKerningInMainWindow, GenerateClassesThenOkIsOneStepThatKeepsTheKerning) {
  TFontContainer& font = Document().FontContainer();
  TTempFolder tables("vc-app-class-kerning");
  // The order matters: the font and options come first, then the tables written before the edit,
  // and after the dialog those written from the edited font.
  std::vector<std::string> args{FontFile(), "0", "pair"};
  for (const std::string& t : WriteLayoutTables(font, tables.Path(), "before")) args.push_back(t);
  const std::vector<uint8_t> before = ProjectStream(font);
  const int steps = Undo().UndoCount();
  {
    TModalDriver driver([&](QWidget& aModal) {
      auto* designer = dynamic_cast<TOpenTypeDesignerForm*>(&aModal);
      ASSERT_NE(designer, nullptr) << aModal.objectName().toStdString();
      TFeaturesFrame& frame = designer->FeaturesFrame();
      QAction* generate = frame.findChild<QAction*>("acAutoClassAll");
      ASSERT_NE(generate, nullptr);
      EXPECT_EQ(generate->text().toStdString(), "Generate Classes (all lookups)");
      generate->trigger();
      int classes = 0;
      // The comparison adds 1 for each class whose name starts with PairClass.
      for (TGlyphClass* c : designer->FeatureSet().GlyphClasses()) classes += c->Name().rfind("PairClass", 0) == 0;
      EXPECT_GE(classes, 8);  // four left and four right groups
      QTest::mouseClick(designer->btnOK, Qt::LeftButton);
    });
    OpenDesigner();
    // This must stop the test, since the undo checks below mean nothing if the dialog never
    // appeared.
    ASSERT_EQ(driver.Seen, 1);
  }
  // Generating classes for all lookups changes many objects, yet OK has to add exactly one step.
  ASSERT_EQ(Undo().UndoCount(), steps + 1);
  EXPECT_EQ(Undo().GetCurrentUndoName(), "OpenType Designer Changes");
  // Without this, an edit that did nothing would pass the kerning comparison below.
  EXPECT_NE(ProjectStream(font), before);
  for (const std::string& t : WriteLayoutTables(font, tables.Path(), "after")) args.push_back(t);
  ExpectSameKerning(args);
  // The Undo action is enabled by the menu update, so it is refreshed until ready; triggering a
  // disabled action would do nothing.
  ASSERT_TRUE(WaitFor([&] {
    fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
    return fWindow->Action("acEditUndo")->isEnabled();
  }));
  fWindow->Action("acEditUndo")->trigger();
  // One undo has to restore the feature set byte for byte, not just the same kerning.
  EXPECT_EQ(ProjectStream(font), before);
  EXPECT_TRUE(fMessages.Messages.empty()) << fMessages.Messages.front();
}

}  // namespace
}  // namespace vc::testing
