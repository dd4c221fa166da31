// The subtable manager driven by clicks and keys over a lookup of DejaVu
// Sans' feature set: proposals, blank names, deleting several, moving and
// the action states with several entries selected.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

#include "designer/qt/sub_lookup_manager.h"
#include "designer_qt/designer_qt_test_support.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "runtime/kbl_dialogs.h"

namespace vc::testing {
namespace {

// Drives the subtable manager through real mouse and key events and checks that the lookup, the
// list and the action states agree. The fixture takes a working copy of the font's feature set,
// empties its first lookup, fills it with named subtables and opens the form on it. The form edits
// that lookup in place, so results are read from the lookup itself. The set owns the lookup and
// has to outlive the form; the member order ensures this, as members are destroyed in reverse.
struct Manager {
  explicit Manager(const std::vector<std::string>& aNames) : Set(WorkingCopy(kDejaVuSans)) {
    Lookup = Set->Lookups()[0];
    Lookup->SubTables().Clear();
    for (const std::string& n : aNames) Lookup->AddSubTable(n);
    Form = std::make_unique<TSubLookupMgr>(nullptr, Lookup);
    Form->Initialize();
    Form->show();
    // Handles the pending show and layout events first, because Select clicks at item rectangles.
    QApplication::processEvents();
  }
  QListWidget& List() { return *Form->findChild<QListWidget*>("lbLookups"); }
  void Click(const char* aButton) {
    auto* b = Form->findChild<QToolButton*>(QString::fromLatin1(aButton));
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_NE(b, nullptr) << aButton;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  void Select(int aRow, Qt::KeyboardModifiers aMods = {}) {
    // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
    // list.
    QTest::mouseClick(List().viewport(), Qt::LeftButton, aMods, List().visualItemRect(List().item(aRow)).center());
  }
  std::string Names() {
    std::string s;
    for (const TAbstractFeatureSetLookupSub* sub : Lookup->SubTables()) s += (s.empty() ? "" : ",") + sub->Name();
    return s;
  }
  bool Enabled(const char* aAction) { return Form->findChild<QAction*>(QString::fromLatin1(aAction))->isEnabled(); }

  std::unique_ptr<TOpenTypeFeatureSet> Set;
  TAbstractFeatureSetLookup* Lookup = nullptr;
  std::unique_ptr<TSubLookupMgr> Form;
};

TEST(SubLookupManager, EditsTheLookupsSubtables) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Subtables;
    int Select;
    const char* Button;
    // One answer per input box; nullopt cancels the box, and the list is empty for buttons that
    // ask nothing.
    std::vector<std::optional<std::string>> Inputs;
    const char* Query;  // the input box's caption, prompt and proposal
    const char* After;
    int Current;
  };
  // The proposal for a new subtable is one above the present count: two subtables give Subtable 3.
  // A blank answer falls back to a numbered name, so renaming b in row 1 to blank gives Subtable
  // 2. Deleting row 1 of a, b, c makes row 0 current.
  const TCase cases[] = {
      {"add", {"a", "b"}, 0, "btnNewLookup", {"Subtable 3"}, "Enter subtable name|Subtable name|Subtable 3",
       "a,b,Subtable 3", 2},
      {"add a blank name", {"a", "b"}, 0, "btnNewLookup", {"  "}, "Enter subtable name|Subtable name|Subtable 3",
       "a,b,Subtable 3", 2},
      {"add cancelled", {"a"}, 0, "btnNewLookup", {std::nullopt}, "Enter subtable name|Subtable name|Subtable 2", "a",
       0},
      {"rename", {"a", "b"}, 1, "btnRename", {"kern"}, "Enter new name|New name|b", "a,kern", 1},
      {"rename to blank", {"a", "b"}, 1, "btnRename", {""}, "Enter new name|New name|b", "a,Subtable 2", 1},
      {"move up", {"a", "b", "c"}, 2, "btnMoveUp", {}, "", "a,c,b", 1},
      {"move down", {"a", "b", "c"}, 0, "btnMovedown", {}, "", "b,a,c", 1},
      {"delete", {"a", "b", "c"}, 1, "btnDelete", {}, "", "a,c", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Manager m(c.Subtables);
    // Must exist before the click, since it answers the input box that the button opens.
    TScriptedInputs inputs(c.Inputs);
    m.Select(c.Select);
    m.Click(c.Button);
    EXPECT_EQ(m.Names(), c.After);
    EXPECT_EQ(m.List().count(), m.Lookup->SubTables().Count());
    EXPECT_EQ(m.List().currentRow(), c.Current);
    // An empty Query means that no input box may have opened.
    if (*c.Query)
      EXPECT_EQ(inputs.Queries, std::vector<std::string>{c.Query});
    else
      EXPECT_TRUE(inputs.Queries.empty());
  }
}

TEST(SubLookupManager, SeveralSelectedEntriesOnlyDelete) {
  Manager m({"a", "b", "c"});
  m.Select(0);
  m.Select(1, Qt::ControlModifier);
  ASSERT_EQ(m.List().selectedItems().size(), 2);
  EXPECT_TRUE(m.Enabled("acDelete"));
  // These act on a single entry, so a second selected one disables them.
  for (const char* a : {"acRename", "acMoveUp", "acMovedown"}) EXPECT_FALSE(m.Enabled(a)) << a;
  // Ctrl+A selects every entry; deleting them leaves the lookup without
  // subtables.
  m.List().setFocus();
  QTest::keyClick(&m.List(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(m.List().selectedItems().size(), 3);
  m.Click("btnDelete");
  EXPECT_EQ(m.Lookup->SubTables().Count(), 0);
  EXPECT_EQ(m.List().count(), 0);
  EXPECT_FALSE(m.Enabled("acDelete"));
  EXPECT_TRUE(m.Enabled("acNewLookup"));
}

TEST(SubLookupManager, ListsDisplayNamesAndClosesWithOk) {
  auto set = WorkingCopy(kDejaVuSans);
  TAbstractFeatureSetLookup* lookup = nullptr;
  // The loop doesn't stop at a match, so the last lookup with two or more subtables is used. Row
  // 1, expected to be current below, needs the second one.
  for (TAbstractFeatureSetLookup* l : set->Lookups())
    if (l->SubTables().Count() >= 2) lookup = l;
  ASSERT_NE(lookup, nullptr);
  TSubLookupMgr form(nullptr, lookup);
  form.Initialize();
  form.PrepareScreenshot();
  form.show();
  QListWidget& list = *form.findChild<QListWidget*>("lbLookups");
  ASSERT_EQ(list.count(), lookup->SubTables().Count());
  for (int i = 0; i < list.count(); ++i)
    EXPECT_EQ(list.item(i)->text().toStdString(), lookup->SubTables()[i]->DisplayName());
  EXPECT_EQ(list.currentRow(), 1);
  SavePicture(form, "sub_lookup_manager.png");
  QTest::mouseClick(form.findChild<QPushButton*>("btnClose"), Qt::LeftButton);
  EXPECT_EQ(form.result(), mrOk);
}

}  // namespace
}  // namespace vc::testing
