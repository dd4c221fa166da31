// The features frame over DejaVu Sans' feature set: action states per
// selection, the context menu's entries, New Item, rename and change tag
// through their dialogs, the class commands over all lookups, and pictures
// of the frame and the wizard.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <filesystem>

#include "designer/qt/add_opentype_item.h"
#include "designer/qt/featuresettree.h"
#include "designer/qt/frames_features.h"
#include "designer_qt/designer_qt_test_support.h"
#include "fontdata/color_utils.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_lookuptypes.h"
#include "model/fontcontainer.h"
#include "runtime/kbl_dialogs.h"
#include "support/layout_tables.h"
#include "support/oracle.h"
#include "support/temp_folder.h"

namespace vc::testing {
namespace {

// Checks the features frame by driving it as a user would: select a tree node, trigger an action
// found by object name, then read back the feature set, the selection and the action states. The
// fixture owns a working copy of the feature set and a frame built over it, so edits show up in
// the set directly. Set is declared before Frame, so the frame goes first on destruction and does
// not outlive the data it was given. DataChanges counts the tree's change notices, and tests use
// it to show that a command reports once. A test that changes the set directly must call Rebuild
// before the tree has nodes for the change.
struct FrameFixture {
  FrameFixture() : Set(WorkingCopy(kDejaVuSans)), Frame(nullptr) {
    Frame.resize(420, 640);
    // The handler is in place before the first Rebuild, yet the tests expect a count of 1 after
    // one command, so building the tree must not count as a data change.
    Frame.Tree().OnOpenTypeDataChange = [this](TVirtualKerningFeatureTree&) { ++DataChanges; };
    Frame.Rebuild(Set.get(), false, false);
  }
  TVirtualKerningFeatureTree& Tree() { return Frame.Tree(); }
  // The root's children are addressed by position: 0 scripts, 1 features, 2 lookups, 3 variations.
  // A changed order would send the tests to the wrong branch.
  TFeatureTreeNode* Category(int i) { return Tree().Model().Root().Children[static_cast<size_t>(i)].get(); }
  // Returns the first lookup of the kind in tree order, or null when the font has none.
  TFeatureTreeNode* LookupOfKind(TLookupKind aKind) {
    for (auto& n : Category(2)->Children)
      if (n->As<TLookupNodeData>()->fLookup->GetLookupKind() == aKind) return n.get();
    return nullptr;
  }
  QAction* Action(const char* aName) {
    auto* a = Frame.findChild<QAction*>(QString::fromLatin1(aName));
    // An EXPECT, because the ASSERT macros return without a value and cannot stand in a function
    // that returns a pointer.
    EXPECT_TRUE(a) << aName;
    return a;
  }
  std::unique_ptr<TOpenTypeFeatureSet> Set;
  TFeaturesFrame Frame;
  int DataChanges = 0;
};

TEST(FeaturesFrame, ActionStatesFollowTheSelection) {
  FrameFixture f;
  // After the first rebuild nothing was selected: the Scripts category is.
  EXPECT_EQ(f.Tree().SelectedNode(), f.Category(0));
  // Expect holds one character for each entry of names, in the same order: 1 is enabled, 0 is
  // disabled, and a dash leaves the state unchecked.
  struct TRow {
    const char* Name;
    std::function<TFeatureTreeNode*(FrameFixture&)> Node;
    // acDelete acRename acMoveUp acMoveDown acChangeTag acAutoKern acDuplicateLookup acClearLookup acCodeEditor
    const char* Expect;
  };
  // For example, "100010000" for a script allows only acDelete and acChangeTag among the nine. The
  // first lookup's "1101--111" has acMoveUp off and acMoveDown on, as nothing stands above it.
  const TRow rows[] = {
      {"Scripts", [](FrameFixture& f) { return f.Category(0); }, "000000000"},
      {"script", [](FrameFixture& f) { return f.Category(0)->Children[0].get(); }, "100010000"},
      {"first pair lookup", [](FrameFixture& f) { return f.LookupOfKind(lkGPOSPairAdjustment); }, "11--01111"},
      {"first lookup", [](FrameFixture& f) { return f.Category(2)->Children[0].get(); }, "1101--111"},
  };
  const char* names[] = {"acDelete", "acRename", "acMoveUp", "acMoveDown", "acChangeTag", "acAutoKern",
                         "acDuplicateLookup", "acClearLookup", "acCodeEditor"};
  for (const TRow& r : rows) {
    TFeatureTreeNode* node = r.Node(f);
    ASSERT_TRUE(node) << r.Name;
    QTest::mouseClick(f.Tree().viewport(), Qt::LeftButton, {}, f.Tree().visualRect(f.Tree().Model().IndexOf(node)).center());
    // Selecting explicitly after the click fixes which node the states are read for, wherever the
    // click landed.
    f.Tree().FocusAndSelect(node);
    for (int i = 0; i < 9; ++i) {
      if (r.Expect[i] == '-') continue;
      EXPECT_EQ(f.Action(names[i])->isEnabled(), r.Expect[i] == '1') << r.Name << " " << names[i];
    }
    // New Item is on for each of these rows, the pair lookup included; the next test shows a kind
    // of lookup that turns it off.
    EXPECT_TRUE(f.Action("acNewItem")->isEnabled());
  }
}

TEST(FeaturesFrame, ContextMenuEntriesForSingleAndPairLookups) {
  FrameFixture f;
  TAbstractFeatureSetLookup* single = f.Set->AddLookup(lkGPOSSingleAdjustment);
  f.Set->Lookups().InitForFirstUse(single);
  // The lookup was added to the set behind the tree's back, so the tree needs a rebuild before it
  // can select it.
  f.Frame.Rebuild(f.Set.get(), false, false);
  f.Tree().SetActiveLookupInLookupsCategory(single);
  // Called directly, so the entries' visibility can be read without opening a menu. It must run
  // again after every change of selection.
  f.Frame.PopupUpdate();
  EXPECT_FALSE(f.Action("acAutoKern")->isVisible());
  EXPECT_FALSE(f.Action("itPopupTrim")->isVisible());
  EXPECT_TRUE(f.Action("itPopupRename")->isVisible());
  EXPECT_FALSE(f.Action("itPopupChangeTag")->isVisible());
  // A single adjustment lookup offers nothing to add, while the script selected further down does.
  EXPECT_FALSE(f.Action("acNewItem")->isEnabled());
  f.Tree().FocusAndSelect(f.LookupOfKind(lkGPOSPairAdjustment));
  f.Frame.PopupUpdate();
  EXPECT_TRUE(f.Action("acAutoKern")->isVisible());
  EXPECT_TRUE(f.Action("itPopupTrim")->isVisible());
  f.Tree().FocusAndSelect(f.Category(0)->Children[0].get());
  f.Frame.PopupUpdate();
  EXPECT_TRUE(f.Action("itPopupChangeTag")->isVisible());
  EXPECT_FALSE(f.Action("itPopupRename")->isVisible());
  EXPECT_TRUE(f.Action("acNewItem")->isEnabled());
}

TEST(FeaturesFrame, NewItemOnVariationsAddsOneWithoutDialog) {
  FrameFixture f;
  f.Tree().FocusAndSelect(f.Category(3));
  // Triggered without DriveModal: nothing here would answer a dialog if one opened.
  f.Action("acNewItem")->trigger();
  ASSERT_EQ(f.Set->Variations().Count(), 1);
  EXPECT_EQ(f.Tree().GetActiveVariation(), f.Set->Variations()[0]);
  EXPECT_EQ(f.DataChanges, 1);
}

TEST(FeaturesFrame, NewItemOnFeaturesOpensTheFeaturePage) {
  FrameFixture f;
  f.Tree().FocusAndSelect(f.Category(1));
  const int count = f.Set->Features().Count();
  // The first callable works the dialog, the second opens it. The driver comes first because a
  // modal dialog holds up the trigger call until it is closed.
  DriveModal(
      [&](QWidget& aDialog) {
        auto* wizard = dynamic_cast<TOpenTypeItemAddFrm*>(&aDialog);
        // A failed ASSERT leaves only the lambda; the test body goes on after DriveModal, where
        // the feature count then shows that nothing was added.
        ASSERT_TRUE(wizard);
        EXPECT_EQ(wizard->pcPages->currentWidget(), wizard->tsFeature);
        EXPECT_FALSE(wizard->rbExistingFeature->isEnabled());
        // A radio button reacts only over its indicator and label. Clicking 8 pixels from the left
        // edge hits the indicator, whereas the centre of a stretched button can lie beyond the
        // label.
        QTest::mouseClick(wizard->rbLiga, Qt::LeftButton, {}, QPoint(8, wizard->rbLiga->height() / 2));
        QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
      },
      [&] { f.Action("acNewItem")->trigger(); });
  ASSERT_EQ(f.Set->Features().Count(), count + 1);
  ASSERT_TRUE(f.Tree().GetActiveFeature());
  EXPECT_EQ(f.Tree().GetActiveFeature()->Tag().Signature, MakeOTTag("liga"));
  // The new node must hang directly under the Features category, not under a language that uses
  // the feature.
  EXPECT_EQ(f.Tree().SelectedNode()->Parent, f.Category(1));
  EXPECT_EQ(f.DataChanges, 1);
}

TEST(FeaturesFrame, RenameAndChangeTagThroughTheirDialogs) {
  FrameFixture f;
  f.Tree().FocusAndSelect(f.Category(2)->Children[0].get());
  // The pointer is kept so that the checks can tell a renamed lookup from a replaced one.
  TAbstractFeatureSetLookup* lookup = f.Tree().GetActiveLookup();
  DriveModal(
      [&](QWidget& aDialog) {
        auto* edit = aDialog.findChild<QLineEdit*>("edCustom");
        ASSERT_TRUE(edit);
        // Typing replaces selected text; without this the new name would be mixed into the
        // proposed one.
        edit->selectAll();
        QTest::keyClicks(edit, "Renamed lookup");
        QTest::mouseClick(aDialog.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
      },
      [&] { f.Action("acRename")->trigger(); });
  EXPECT_EQ(lookup->Name(), "Renamed lookup");
  EXPECT_EQ(f.Tree().GetActiveLookup(), lookup);
  // rfind with position 0 matches only at the start, so the caption may carry more text after the
  // name.
  EXPECT_EQ(f.Tree().SelectedNode()->Text.rfind("Renamed lookup", 0), 0u);
  EXPECT_EQ(f.DataChanges, 1);

  f.Tree().SetActiveLanguage(MakeOTTag("latn"), MakeOTTag("ROM "));
  TOpenTypeFeatureLanguage* rom = f.Tree().GetActiveLanguage();
  DriveModal(
      [&](QWidget& aDialog) {
        auto* edit = aDialog.findChild<QLineEdit*>("edCustom");
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClicks(edit, "TRK");
        QTest::mouseClick(aDialog.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
      },
      [&] { f.Action("acChangeTag")->trigger(); });
  // Tags have four characters: the three typed letters "TRK" must come back padded with a space.
  EXPECT_EQ(rom->Tag().Signature, MakeOTTag("TRK "));
  EXPECT_EQ(f.Tree().GetActiveLanguage(), rom);
  // The counter runs on through the test: one change for the rename and one for the tag.
  EXPECT_EQ(f.DataChanges, 2);
}

TEST(FeaturesFrame, ClassesOverAllLookups) {
  // A font kerned by glyph pairs only, made by the layout tests' fixture script.
  TTempFolder folder("vc-designer");
  const std::string made = folder.Path() + "/flat.tmp.ttf", path = folder.Path() + "/flat.ttf";
  // The script writes under a temporary name, and the file gets its final name only after a zero
  // exit status.
  ASSERT_EQ(RunOracle("layout/oracle/flat_kern_fixture.py", {made}).Status, 0);
  std::filesystem::rename(made, path);
  TFontContainer& font = SharedFont(path);
  // This is the font's own set, not a working copy, so the tables written from the font later
  // contain what the frame's commands did.
  TOpenTypeFeatureSet& set = font.FeatureSet();
  TFeaturesFrame frame;
  int changes = 0;
  frame.Tree().OnOpenTypeDataChange = [&](TVirtualKerningFeatureTree&) { ++changes; };
  frame.Rebuild(&set, false, false);
  // Counts classes by the name prefix "PairClass"; the font starts with none, so later ones come
  // from the conversion.
  auto pairClasses = [&] {
    int n = 0;
    for (TGlyphClass* c : set.GlyphClasses()) n += c->Name().rfind("PairClass", 0) == 0 ? 1 : 0;
    return n;
  };
  // Reference counts are cleared and gathered afresh on each call, so counts left from before a
  // command cannot enter the result.
  auto referenced = [&] {
    set.GlyphClasses().ClearReferences();
    set.Lookups().ReferenceClasses(true);
    int n = 0;
    // Glyph pairs refer to one-glyph classes; only real classes count.
    for (TGlyphClass* c : set.GlyphClasses()) n += c->RefCount() > 0 && !c->IsSingleClass() ? 1 : 0;
    return n;
  };
  // Every pair keeps its value through the class conversion, as fontTools
  // and hb-shape read the exported tables.
  std::vector<std::string> args{path, "0", "pair"};
  // The "before" tables must be written ahead of the conversion, which changes the set in place.
  // The "after" tables are appended behind them, so the order within args tells the two groups
  // apart.
  for (const std::string& table : WriteLayoutTables(font, folder.Path(), "before")) args.push_back(table);
  ASSERT_EQ(pairClasses(), 0);
  frame.findChild<QAction*>("acAutoClassAll")->trigger();
  EXPECT_GE(pairClasses(), 8);  // four left and four right groups
  EXPECT_GT(referenced(), 0);
  // One notice for the whole run over all lookups, not one for each lookup.
  EXPECT_EQ(changes, 1);
  for (const std::string& table : WriteLayoutTables(font, folder.Path(), "after")) args.push_back(table);
  ExpectSameKerning(args);
  frame.findChild<QAction*>("acBreakClassesAll")->trigger();
  // Only references are checked here: breaking up frees the pairs from the classes, and the
  // classes themselves may stay in the list.
  EXPECT_EQ(referenced(), 0);
  EXPECT_EQ(changes, 2);
}

TEST(FeaturesFrame, RequestsReachTheDesignersHandlers) {
  FrameFixture f;
  // The tree's requests reach the handlers a designer assigns.
  std::vector<std::string> requests;
  // These handlers only record the call, so the test sees that a request arrived and with which
  // lookup, without any work being done.
  f.Tree().OnDoAutoClass = [&](TAbstractFeatureSetLookup* l) { requests.push_back("autoclass " + l->Name()); };
  f.Tree().OnDoGenerateAndUpdate = [&](TVirtualKerningFeatureTree&) { requests.push_back("generate"); };
  int explorer = 0;
  f.Frame.OnToggleExplorer = [&](TFeaturesFrame&) { ++explorer; };
  f.Tree().FocusAndSelect(f.LookupOfKind(lkGPOSPairAdjustment));
  f.Action("acAutoClass")->trigger();
  f.Action("acGenerateAndUpdate")->trigger();
  f.Action("acExplorer")->trigger();
  // Comparing whole vectors also fixes the order and rules out extra requests.
  EXPECT_EQ(requests, (std::vector<std::string>{"autoclass " + f.Tree().GetActiveLookup()->Name(), "generate"}));
  EXPECT_EQ(explorer, 1);
}

TEST(FeaturesFrame, CleanupAsksFirst) {
  FrameFixture f;
  // No feature refers to the new lookup, which makes it a candidate for the cleanup.
  TAbstractFeatureSetLookup* unused = f.Set->AddLookup(lkGSUBSingle);
  f.Set->Lookups().InitForFirstUse(unused);
  f.Frame.Rebuild(f.Set.get(), false, false);
  {
    // The inner scope ends this script of answers before the next one, with Yes, is set up.
    TScriptedMessages messages({mrNo});
    f.Action("acCleanup")->trigger();
    EXPECT_EQ(messages.Messages, std::vector<std::string>{
                                     "Are you sure you want to delete all unused lookups, features, languages and scripts?"});
    EXPECT_TRUE(f.Set->Lookups().Contains(unused));
  }
  TScriptedMessages messages({mrYes});
  f.Action("acCleanup")->trigger();
  EXPECT_FALSE(f.Set->Lookups().Contains(unused));
  // Both runs share the counter, so a total of 1 also shows that the refused cleanup reported no
  // change.
  EXPECT_EQ(f.DataChanges, 1);
}

TEST(FeaturesFrame, PicturesOfTheFrameAndTheWizard) {
  FrameFixture f;
  f.Frame.show();
  f.Frame.activateWindow();
  f.Tree().setFocus();
  TFeatureTreeNode* node = f.Category(0)->Children[1].get();
  f.Tree().FocusAndSelect(node);
  // Pending show, focus and paint events are handled before the frame is grabbed.
  QApplication::processEvents();
  const QImage image = f.Frame.grab().toImage();
  SavePicture(f.Frame, "designer_features_frame.png");
  // The selected row has the light theme's selection colour (focused or not).
  const QRect row = f.Tree().visualRect(f.Tree().Model().IndexOf(node));
  // Close to the right edge, where the pixel should show the row's background and not its text.
  const int x = f.Tree().viewport()->width() - 6;
  // The image covers the whole frame, so the position in the viewport has to be mapped to frame
  // coordinates.
  const QPoint at = f.Tree().viewport()->mapTo(&f.Frame, QPoint(x, row.center().y()));
  // The tree paints with the fixed light-theme colours; the style shades the
  // selection slightly, so the pixel is compared with a tolerance.
  const QPalette& p = f.Tree().palette();
  // The mask drops the alpha byte, so only red, green and blue are compared. State 1 is the
  // selection in the active window, state 2 in an inactive one.
  EXPECT_EQ(p.color(QPalette::Active, QPalette::Highlight).rgb() & 0xFFFFFFu, ColorToARGB(StateBackgroundColor(1)) & 0xFFFFFFu);
  EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Highlight).rgb() & 0xFFFFFFu, ColorToARGB(StateBackgroundColor(2)) & 0xFFFFFFu);
  EXPECT_EQ(p.color(QPalette::Active, QPalette::HighlightedText).rgb() & 0xFFFFFFu, ColorToARGB(StateTextColor(1)) & 0xFFFFFFu);
  EXPECT_EQ(p.color(QPalette::Inactive, QPalette::HighlightedText).rgb() & 0xFFFFFFu, ColorToARGB(StateTextColor(2)) & 0xFFFFFFu);
  // Each channel may differ by up to 32: 100 against 132 passes, 100 against 133 does not.
  auto near = [](QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 32 && std::abs(qGreen(a) - qGreen(b)) <= 32 && std::abs(qBlue(a) - qBlue(b)) <= 32;
  };
  const QRgb pixel = image.pixel(at);
  // Either selection colour will do, since the window system decides whether the window really
  // becomes active.
  EXPECT_TRUE(near(pixel, ColorToARGB(StateBackgroundColor(1))) || near(pixel, ColorToARGB(StateBackgroundColor(2))))
      << std::hex << pixel;
  // Three row heights further down lies outside the selected row, so the plain background, state
  // 0, is expected there.
  const QRgb plain = image.pixel(f.Tree().viewport()->mapTo(&f.Frame, QPoint(x, row.center().y() + row.height() * 3)));
  EXPECT_TRUE(near(plain, ColorToARGB(StateBackgroundColor(0)))) << std::hex << plain;

  TOpenTypeItemAddFrm wizard;
  // The feature is set before Initialize; with Latin's "kern" the wizard is expected to come up
  // with pair adjustment already checked.
  wizard.fFeature = f.Set->Scripts().FindByTag(MakeOTTag("latn"))->DefaultLanguage()->Features().FindByTag(MakeOTTag("kern"));
  wizard.Initialize(f.Set.get());
  wizard.show();
  QApplication::processEvents();
  SavePicture(wizard, "designer_add_item_wizard.png");
  EXPECT_TRUE(wizard.rbPairAdjustment->isChecked());
}

}  // namespace
}  // namespace vc::testing
