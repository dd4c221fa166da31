// The small dialogs around the code editor: search histories, the designer
// settings dialog, the rule manager and the lookup picker.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "designer/qt/dlg_replace_text.h"
#include "designer/qt/opentypedesigner_settings_frm.h"
#include "designer/qt/rule_manager.h"
#include "designer/qt/select_lookup_table_frm.h"
#include "designer_qt/designer_qt_test_support.h"
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gsub_single.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "model/fontcontainer.h"
#include "runtime/application_settings.h"
#include "views/qt/qmc_sptbx_color_button.h"

namespace vc {
namespace {

using testing::TScriptedInputs;

// The bar depends on the index and not on the text so far, so an empty first entry would still
// show as a leading bar.
std::string Entries(const QComboBox& aCombo) {
  std::string out;
  for (int i = 0; i < aCombo.count(); ++i) out += (i ? "|" : "") + aCombo.itemText(i).toStdString();
  return out;
}

TEST(SearchDialogs, HistoriesMoveToTheTop) {
  TTextReplaceDialog dialog;
  // Histories go in as lines separated by CR LF, newest first.
  dialog.SetSearchTextHistory("b\r\na\r\nc");
  dialog.SetReplaceTextHistory("x");
  auto ok = [&](const char* aSearch, const char* aReplace) {
    dialog.SetSearchText(aSearch);
    dialog.SetReplaceText(aReplace);
    // open() returns at once, unlike exec(), so the click on the next line can reach the dialog.
    // The texts are set before it, and each click on OK files them in the histories.
    dialog.open();
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
  };
  ok("a", "y");
  // "a" was second and moves up without being doubled, while the new "y" is put in front of "x".
  EXPECT_EQ(Entries(*dialog.cbSearchText), "a|b|c");
  EXPECT_EQ(dialog.SearchText(), "a");
  EXPECT_EQ(Entries(*dialog.cbReplaceText), "y|x");
  ok("a", "x");
  EXPECT_EQ(Entries(*dialog.cbSearchText), "a|b|c");
  EXPECT_EQ(Entries(*dialog.cbReplaceText), "x|y");
  // An empty search text and Cancel change no history.
  ok("", "");
  EXPECT_EQ(Entries(*dialog.cbSearchText), "a|b|c");
  dialog.SetSearchText("z");
  dialog.open();
  QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
  EXPECT_EQ(Entries(*dialog.cbSearchText), "a|b|c");
  // What is read back holds the ten newest entries.
  for (int i = 1; i <= 11; ++i) ok(("t" + std::to_string(i)).c_str(), "");
  const std::string history = dialog.SearchTextHistory();
  // rfind with position 0 can match only at the start, so this is a "begins with" test.
  EXPECT_EQ(history.rfind("t11\r\nt10\r\n", 0), 0u) << history;
  EXPECT_EQ(history.substr(history.size() - 4), "\r\nt2");
}

class DesignerSettingsDialog : public ::testing::Test {
protected:
  // Built anew for each test, so a dialog's Finalize in one test can't change the settings another
  // starts from.
  TAppSettings Settings;
};

TEST_F(DesignerSettingsDialog, ShowsOnlyTheCallersPage) {
  for (int page : {0, 1}) {
    TFormOpenTypeDesignerSettings dialog(nullptr, Settings);
    dialog.Initialize(page);
    // isVisible is true only for widgets whose window is shown, so the page checks below need
    // this.
    dialog.show();
    EXPECT_EQ(dialog.pcTabs->currentWidget(), page == 0 ? dialog.tsVisualEditor : dialog.tsCodeEditor);
    EXPECT_EQ(dialog.tsVisualEditor->isVisible(), page == 0);
    EXPECT_EQ(dialog.tsCodeEditor->isVisible(), page == 1);
    testing::SavePicture(dialog, "designer_settings_" + std::to_string(page) + ".png");
  }
}

TEST_F(DesignerSettingsDialog, CodeEditorColours) {
  TFormOpenTypeDesignerSettings dialog(nullptr, Settings);
  dialog.Initialize(1);
  EXPECT_EQ(dialog.cbQuickPick->currentIndex(), 1);
  EXPECT_EQ(dialog.lblSelectedFont->text().toStdString(), "Courier New, 8");
  // A line-number colour makes the pick custom and leaves the editor's.
  dialog.cbElement->setCurrentIndex(1);
  EXPECT_EQ(dialog.btnForeGroundColor->ColorActive(), 0x808080u);
  EXPECT_EQ(dialog.btnBackgroundColor->ColorDefault(), 0xF4F4F4u);
  // Changing a button's colour reaches CodeSettings at once, but only for the element chosen in
  // cbElement: the line numbers turn 0x0000FF and the editor's pair stays black on white.
  dialog.btnForeGroundColor->SetColorActive(0x0000FF);
  EXPECT_EQ(dialog.cbQuickPick->currentIndex(), 0);
  EXPECT_EQ(dialog.CodeSettings().QuickPick(), 0);
  EXPECT_EQ(dialog.CodeSettings().LineForeColor(), 0x0000FFu);
  EXPECT_EQ(dialog.CodeSettings().EditorForeColor(), 0u);
  EXPECT_EQ(dialog.CodeSettings().EditorBackColor(), 0xFFFFFFu);
  // Dark refills the buttons for the element shown.
  dialog.cbQuickPick->setCurrentIndex(2);
  // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
  // sends it itself. cbElement needs no such help.
  emit dialog.cbQuickPick->activated(2);
  EXPECT_EQ(dialog.btnForeGroundColor->ColorActive(), 0u);
  EXPECT_EQ(dialog.btnBackgroundColor->ColorActive(), 0xC0C0C0u);
  dialog.cbElement->setCurrentIndex(0);
  EXPECT_EQ(dialog.btnForeGroundColor->ColorActive(), 0xC0C0C0u);
  EXPECT_EQ(dialog.btnBackgroundColor->ColorActive(), 0u);
  // Stands in for the font dialog, which would otherwise wait for a user; true means that a font
  // was chosen.
  dialog.ChooseFont = [](TEditorFont& aFont) {
    aFont = {"DejaVu Sans Mono", 12};
    return true;
  };
  QTest::mouseClick(dialog.btnSelect, Qt::LeftButton);
  EXPECT_EQ(dialog.lblSelectedFont->text().toStdString(), "DejaVu Sans Mono, 12");
  // Nothing is stored before Finalize.
  EXPECT_EQ(Settings.OTLFEditorSettings, "");
  dialog.Finalize();
  // The settings are stored as one string of key=value entries, so the test looks for single
  // entries and doesn't depend on their order.
  EXPECT_NE(Settings.OTLFEditorSettings.find("quickpick=2"), std::string::npos);
  EXPECT_NE(Settings.OTLFEditorSettings.find("editorfont=DejaVu Sans Mono, 12"), std::string::npos);
}

TEST_F(DesignerSettingsDialog, VisualEditorColoursRoundTrip) {
  // Set before the dialog is built and initialised, as its buttons are filled from the settings
  // then.
  Settings.KerningColorBaseLine = 0xFF102030u;
  TFormOpenTypeDesignerSettings dialog(nullptr, Settings);
  dialog.Initialize(0);
  EXPECT_EQ(dialog.btnGrid->ColorActive(), 0xC0C0C0u);
  // The button holds the colour with red and blue exchanged and without alpha: 0xFF102030 becomes
  // 0x302010. Finalize turns it back and sets alpha to FF again, which the check at the end of the
  // test relies on.
  EXPECT_EQ(dialog.btnBaseLine->ColorActive(), 0x302010u);
  EXPECT_TRUE(dialog.cbShowBearings->isChecked());
  EXPECT_FALSE(dialog.cbShowGrid->isChecked());
  dialog.cbShowGrid->setChecked(true);
  // Cancel keeps every setting.
  testing::DriveModal([&](QWidget& aModal) { QTest::mouseClick(aModal.findChild<QPushButton*>("btnCancel"), Qt::LeftButton); },
                      [&] { dialog.exec(); });
  EXPECT_FALSE(Settings.KerningShowGridLines);
  // Cancel doesn't undo the tick inside the dialog, it merely stores nothing. It is the caller who
  // decides by calling Finalize, and here that stores the tick after all.
  dialog.Finalize();
  EXPECT_EQ(Settings.KerningColorGridLines, 0xFFC0C0C0u);
  EXPECT_EQ(Settings.KerningColorBaseLine, 0xFF102030u);
  EXPECT_TRUE(Settings.KerningShowGridLines);
}

class RuleManager : public ::testing::Test {
protected:
  void SetUp() override {
    Set = testing::WorkingCopy(testing::kDejaVuSans);
    Sub = std::make_unique<TGSUBChainedContextLookupSub>(Set.get(), nullptr);
    for (const char* name : {"one", "two", "three"}) {
      auto* rule = new TContextRule(Set.get());
      rule->SetName(name);
      Sub->Rules().Add(rule);
    }
    // The rules are added before this, so that Initialize finds all three to list.
    Manager = std::make_unique<TRuleMgr>(nullptr, *Sub);
    Manager->Initialize();
  }
  std::string Names() const {
    std::string out;
    for (int i = 0; i < Manager->lbRules->count(); ++i)
      out += (i ? "|" : "") + Manager->lbRules->item(i)->text().toStdString();
    return out;
  }
  // setCurrentRow with Select adds a row to the selection and keeps the others, hence the clearing
  // first. The last row given ends up current.
  void Select(std::initializer_list<int> aRows) {
    Manager->lbRules->clearSelection();
    for (int row : aRows) Manager->lbRules->setCurrentRow(row, QItemSelectionModel::Select);
  }
  // The members refer to those above them: Sub is built on Set and Manager on Sub. Destruction
  // runs in reverse order, so the order of these lines matters.
  std::unique_ptr<TOpenTypeFeatureSet> Set;
  std::unique_ptr<TGSUBChainedContextLookupSub> Sub;
  std::unique_ptr<TRuleMgr> Manager;
};

TEST_F(RuleManager, EditsTheRulesInPlace) {
  EXPECT_EQ(Names(), "one|two|three");
  // Rows are listed but none is selected yet, so Delete and Rename are off.
  EXPECT_FALSE(Manager->acDelete->isEnabled());
  EXPECT_FALSE(Manager->btnRename->isEnabled());
  {
    // The proposal counts the rules; an emptied name is named by position.
    TScriptedInputs inputs({std::string("  ")});
    // With three rules present the box proposes "Rule 4". The reply is only blanks, and the new
    // rule at the fourth place gets that same name.
    QTest::mouseClick(Manager->btnAdd, Qt::LeftButton);
    ASSERT_EQ(inputs.Queries.size(), 1u);
    EXPECT_EQ(inputs.Queries[0], "Enter rule name|Rule name|Rule 4");
  }
  EXPECT_EQ(Names(), "one|two|three|Rule 4");
  EXPECT_EQ(Manager->lbRules->currentRow(), 3);
  {
    // With no reply scripted the box counts as cancelled, and the number of rules stays at 4.
    TScriptedInputs cancel;
    Manager->AddRule();
    EXPECT_EQ(Sub->Rules().Count(), 4);
  }
  struct TState {
    std::initializer_list<int> Selected;
    bool Delete, Rename, Up, Down;
  };
  // The first row can't go up and the last, row 3, can't go down. With two rows selected only
  // Delete remains, as renaming and moving work on a single rule.
  for (const TState& s : {TState{{0}, true, true, false, true}, TState{{3}, true, true, true, false},
                          TState{{1}, true, true, true, true}, TState{{1, 2}, true, false, false, false}}) {
    Select(s.Selected);
    EXPECT_EQ(Manager->acDelete->isEnabled(), s.Delete);
    EXPECT_EQ(Manager->acRename->isEnabled(), s.Rename);
    EXPECT_EQ(Manager->acMoveUp->isEnabled(), s.Up);
    EXPECT_EQ(Manager->acMovedown->isEnabled(), s.Down);
  }
  Select({1});
  QTest::mouseClick(Manager->btnMoveDown, Qt::LeftButton);
  EXPECT_EQ(Names(), "one|three|two|Rule 4");
  EXPECT_EQ(Manager->lbRules->currentRow(), 2);
  // No new selection is needed: the moved rule stayed current at row 2, so Up takes it back to row
  // 1.
  QTest::mouseClick(Manager->btnMoveUp, Qt::LeftButton);
  EXPECT_EQ(Names(), "one|two|three|Rule 4");
  {
    // The emptied name isn't replaced by the old one "one" but by the rule's place, here "Rule 1".
    TScriptedInputs inputs({std::string("")});
    Select({0});
    Manager->acRename->trigger();
    EXPECT_EQ(inputs.Queries[0], "Enter new name|New name|one");
  }
  EXPECT_EQ(Names(), "Rule 1|two|three|Rule 4");
  Select({0, 2});
  QTest::mouseClick(Manager->btnDelete, Qt::LeftButton);
  // Rows 0 and 2 are gone together, so removing the first didn't shift the second onto a wrong
  // rule. "Rule 4" keeps its name though it is now second.
  EXPECT_EQ(Names(), "two|Rule 4");
  EXPECT_EQ(Sub->Rules().Count(), 2);
  EXPECT_TRUE(Manager->lbRules->selectedItems().isEmpty());
  Manager->acEditSelectAll->trigger();
  EXPECT_EQ(Manager->lbRules->selectedItems().size(), 2);
}

TEST(LookupPicker, OffersAllButPositioningChainsAndExcluded) {
  auto set = testing::WorkingCopy(testing::kDejaVuSans);
  TFeatureSetLookupList& lookups = set->Lookups();
  auto* chain = new TGPOSChainedContextLookup(set.get());
  chain->SetName("PosChain");
  // Put at index 1 so that rows and lookup indices differ from there on: row 1 shows lookup 2. A
  // picker that took the row as the index would fail.
  lookups.Insert(1, chain);
  const int32_t count = lookups.Count();
  for (bool exclude : {false, true}) {
    TSelectLookupTableForm picker(nullptr, *set);
    // The list of exclusions must be filled before Initialize, which builds the rows.
    if (exclude) picker.ExcludeList().Add(lookups[0]);
    picker.Initialize();
    std::vector<TAbstractFeatureSetLookup*> offered;
    for (int row = 0; row < picker.lbLookupTables->count(); ++row) offered.push_back(picker.LookupAt(row));
    std::vector<TAbstractFeatureSetLookup*> expected;
    // With lookup 0 excluded and the chain at 1 left out, the first row offered is lookup 2.
    for (int32_t i = exclude ? 1 : 0; i < count; ++i)
      if (lookups[i] != chain) expected.push_back(lookups[i]);
    EXPECT_EQ(offered, expected);
    // Selected in the order 3, 1 but expected back as 1, 3: the result follows the rows, not the
    // order of choosing. At least four rows must be offered.
    picker.lbLookupTables->item(3)->setSelected(true);
    picker.lbLookupTables->item(1)->setSelected(true);
    EXPECT_EQ(picker.SelectedLookups(), (std::vector<TAbstractFeatureSetLookup*>{expected[1], expected[3]}));
    picker.show();
    QListWidgetItem* item = picker.lbLookupTables->item(0);
    QTest::mouseClick(picker.lbLookupTables->viewport(), Qt::LeftButton, {}, picker.lbLookupTables->visualItemRect(item).center());
    // The double click alone accepts the dialog, without a button. The picker is new in each pass,
    // so the result can't come from the pass before.
    QTest::mouseDClick(picker.lbLookupTables->viewport(), Qt::LeftButton, {}, picker.lbLookupTables->visualItemRect(item).center());
    EXPECT_EQ(picker.result(), QDialog::Accepted);
  }
}

}  // namespace
}  // namespace vc
