// The anchor-class manager driven by clicks on its buttons over a small
// feature set: adding, renaming, deleting, moving and sorting classes, the
// refusals of taken names and the cursive class's locked name.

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

#include "designer/qt/anchor_manager_frm.h"
#include "designer_qt/designer_qt_test_support.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "runtime/kbl_dialogs.h"

namespace vc::testing {
namespace {

// Couples a feature set with a shown form. Names reads the classes from the set and Shown reads
// the texts from the list widget, both joined by commas, so comparing the two with one string
// proves that they are in step.
struct Manager {
  explicit Manager(const std::vector<std::string>& aNames) : Set(nullptr) {
    for (const std::string& n : aNames) Set.AnchorClasses().CreateClass(n);
    // The classes are created first because the form takes them over here; a class added to the
    // set later needs another Initialize before the list can be used for it.
    Form.Initialize(&Set);
    Form.show();
    QApplication::processEvents();
  }
  void Click(const char* aButton) {
    auto* b = Form.findChild<QToolButton*>(QString::fromLatin1(aButton));
    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
    // without the click.
    ASSERT_NE(b, nullptr) << aButton;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  void Select(int aRow) {
    QListWidget& list = *Form.findChild<QListWidget*>("lbClasses");
    // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to
    // the list itself. aRow must be an existing row.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(aRow)).center());
  }
  std::string Names() const {
    std::string s;
    for (const TAnchorClass* c : Set.AnchorClasses().List()) s += (s.empty() ? "" : ",") + c->Name();
    return s;
  }
  std::string Shown() const {
    QListWidget& list = *Form.findChild<QListWidget*>("lbClasses");
    std::string s;
    for (int i = 0; i < list.count(); ++i) s += (s.empty() ? "" : ",") + list.item(i)->text().toStdString();
    return s;
  }
  // Gives -1 when no row is current, as after the only class was deleted.
  int Current() const { return Form.findChild<QListWidget*>("lbClasses")->currentRow(); }
  // Takes the name of an action ("acRename"), while Click takes that of a button ("btnRename").
  bool Enabled(const char* aAction) const {
    return Form.findChild<QAction*>(QString::fromLatin1(aAction))->isEnabled();
  }

  // Declared before Form, so it is built earlier and destroyed later than the form that holds a
  // pointer to it.
  TOpenTypeFeatureSet Set;
  TAnchorManagerForm Form;
};

TEST(AnchorManager, EditsTheClassListAndKeepsTheListInStep) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Classes;
    int Select;
    const char* Button;
    // Replies to the input boxes; nullopt is a cancelled box.
    std::vector<std::optional<std::string>> Inputs;
    std::vector<int> Answers;
    const char* After;
    int Current;
    const char* Message;  // "" for none
  };
  // After a deletion the same row stays current, now holding the next class ("c" at row 1), or the
  // new last row if the end was deleted (row 2 becomes 1), or -1 when the list is empty. Sorting
  // ignores case: an exact comparison would put "Bottom" before "above". The row follows the
  // class, so "top" goes from row 0 to row 2.
  const TCase cases[] = {
      {"add", {"top", "bottom"}, 0, "btnAdd", {"new"}, {}, "top,bottom,new", 2, ""},
      {"add cancelled", {"top"}, 0, "btnAdd", {std::nullopt}, {}, "top", 0, ""},
      {"add a taken name", {"top", "bottom"}, 1, "btnAdd", {"top"}, {}, "top,bottom", 1,
       "This anchor name already exists."},
      // FindClass compares exactly: a name differing in case is new.
      {"add a name differing in case", {"top"}, 0, "btnAdd", {"TOP"}, {}, "top,TOP", 1, ""},
      {"rename", {"top", "bottom"}, 1, "btnRename", {"below"}, {}, "top,below", 1, ""},
      {"rename to another's name", {"top", "bottom"}, 1, "btnRename", {"top"}, {}, "top,bottom", 1,
       "This anchor name already exists."},
      {"rename unchanged", {"top", "bottom"}, 0, "btnRename", {"top"}, {}, "top,bottom", 0, ""},
      {"delete answered No", {"top", "bottom"}, 0, "btnDelete", {}, {mrNo}, "top,bottom", 0,
       "This will also remove all references from mark to base, mark to mark, and mark to ligature lookups. Do "
       "you want to continue? "},
      {"delete the last", {"a", "b", "c"}, 2, "btnDelete", {}, {mrYes}, "a,b", 1, "*"},
      {"delete in the middle", {"a", "b", "c"}, 1, "btnDelete", {}, {mrYes}, "a,c", 1, "*"},
      {"delete the only", {"a"}, 0, "btnDelete", {}, {mrYes}, "", -1, "*"},
      {"move up", {"a", "b", "c"}, 2, "btnMoveUp", {}, {}, "a,c,b", 1, ""},
      {"move down", {"a", "b", "c"}, 0, "btnMoveDown", {}, {}, "b,a,c", 1, ""},
      {"sort", {"top", "Bottom", "above"}, 0, "btnSortByName", {}, {}, "above,Bottom,top", 2, ""},
      {"sort keeps equal names in order", {"b", "B", "a"}, 1, "btnSortByName", {}, {}, "a,b,B", 2, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Manager m(c.Classes);
    // Both scripts must be in place before the click, which is what opens the boxes they answer.
    TScriptedInputs inputs(c.Inputs);
    TScriptedMessages messages(c.Answers);
    m.Select(c.Select);
    ASSERT_EQ(m.Current(), c.Select);
    // Kept as a pointer so that a renamed or moved class can still be recognised below. It is only
    // compared, never read through, after the click.
    const TAnchorClass* selected = m.Set.AnchorClasses().Items(c.Select);
    m.Click(c.Button);
    EXPECT_EQ(m.Names(), c.After);
    EXPECT_EQ(m.Shown(), c.After);
    EXPECT_EQ(m.Current(), c.Current);
    if (std::string(c.Message) == "*") {
      // A "*" asks for exactly one message and leaves its wording open; the full text is compared
      // in the "No" case.
      EXPECT_EQ(messages.Messages.size(), 1u);
    } else if (*c.Message) {
      EXPECT_EQ(messages.Messages, std::vector<std::string>{c.Message});
    } else {
      EXPECT_TRUE(messages.Messages.empty());
    }
    // Moves, sorting and renames keep the chosen class current.
    if (std::string(c.Button) != "btnDelete" && std::string(c.Button) != "btnAdd" && m.Current() >= 0) {
      EXPECT_EQ(m.Set.AnchorClasses().Items(m.Current()), selected);
    }
  }
}

// Each query is recorded as title, label and proposed text with bars between. No row is selected
// here: the first class is already current after Initialize, and cancelling Add leaves it so,
// which is why Rename proposes "top".
TEST(AnchorManager, InputBoxesProposeWhatThePartsSay) {
  Manager m({"top"});
  TScriptedInputs inputs({std::nullopt, std::nullopt});
  m.Click("btnAdd");
  m.Click("btnRename");
  const std::vector<std::string> expected = {"Enter anchor name|Anchor name|", "Enter new name|New name|top"};
  EXPECT_EQ(inputs.Queries, expected);
}

TEST(AnchorManager, ActionStatesFollowTheCurrentClass) {
  Manager m({"a", "b"});
  m.Select(0);
  EXPECT_FALSE(m.Enabled("acMoveUp"));
  EXPECT_TRUE(m.Enabled("acMoveDown"));
  EXPECT_TRUE(m.Enabled("acSortByName"));
  m.Select(1);
  EXPECT_TRUE(m.Enabled("acMoveUp"));
  EXPECT_FALSE(m.Enabled("acMoveDown"));

  // The cursive class moves and sorts, but keeps its name.
  m.Set.AnchorClasses().Add(new TAnchorClassCursive);
  // The class was added to the set behind the form's back, so the list is filled again before row
  // 2 can be clicked.
  m.Form.Initialize(&m.Set);
  m.Select(2);
  EXPECT_FALSE(m.Enabled("acRename"));
  EXPECT_FALSE(m.Enabled("acDelete"));
  EXPECT_TRUE(m.Enabled("acMoveUp"));
  m.Click("btnMoveUp");
  EXPECT_EQ(m.Names(), "a,Cursive,b");
  m.Click("btnSortByName");
  // Ignoring case puts "Cursive" after "b"; an exact comparison would have put the capital first.
  EXPECT_EQ(m.Names(), "a,b,Cursive");
  EXPECT_EQ(m.Current(), 2);

  // One class: no sorting; none: nothing current, Rename and Delete off.
  Manager one({"a"});
  EXPECT_FALSE(one.Enabled("acSortByName"));
  TScriptedMessages yes({mrYes});
  one.Click("btnDelete");
  EXPECT_EQ(one.Current(), -1);
  for (const char* a : {"acRename", "acDelete", "acMoveUp", "acMoveDown", "acSortByName"})
    EXPECT_FALSE(one.Enabled(a)) << a;
  EXPECT_TRUE(one.Enabled("acAdd"));
}

TEST(AnchorManager, DeletingAClassOfARealFontDropsItsAnchors) {
  auto set = WorkingCopy(kDejaVuSans);
  TAnchorClassList& classes = set->AnchorClasses();
  ASSERT_GT(classes.Count(), 1);
  TAnchorManagerForm form;
  form.Initialize(set.get());
  form.show();
  const int before = classes.Count();
  TAnchorClass* first = classes.Items(0);
  // Copied before the click, since the class object must not be used once it has been deleted.
  const std::string name = first->Name();
  TScriptedMessages yes({mrYes});
  // No row is chosen first: Initialize made the first class current, so that is the one deleted.
  QTest::mouseClick(form.findChild<QToolButton*>("btnDelete"), Qt::LeftButton);
  EXPECT_EQ(classes.Count(), before - 1);
  EXPECT_EQ(classes.FindClass(name), nullptr);
  EXPECT_EQ(form.findChild<QListWidget*>("lbClasses")->count(), before - 1);
  SavePicture(form, "anchor_manager.png");
  // Close gives OK.
  QTest::mouseClick(form.findChild<QPushButton*>("btnClose"), Qt::LeftButton);
  EXPECT_EQ(form.result(), mrOk);
}

}  // namespace
}  // namespace vc::testing
