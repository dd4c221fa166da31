// The class manager driven by clicks, keys and scripted pickers and input
// boxes over a document of DejaVu Sans: the class tree's captions, hints,
// sorting and glyph filter; adding, duplicating and renaming with the
// refusal of unusable names; deleting, breaking up and cleaning up
// classes (filtering sets included); member edits; Cancel and OK.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "designer/qt/kern_group_manager_frm.h"
#include "designer/qt/kerning_group_tree.h"
#include "designer_qt/designer_qt_test_support.h"
#include "document/document_forms.h"
#include "document/true_type_font_manager.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "tables/open_type_importer.h"

namespace vc::testing {
namespace {

// Drives the class manager form over a document that is imported once and shared by the whole
// suite. Three levels of data matter: the font's feature set, the Working copy made by SetUp, and
// the form's own copy, which the tests reach through Copy(). Edits land in the form's copy and
// reach Working only through Finalize. The glyph picker is replaced by a hook that serves queued
// answers from Picks, while names and confirmations come from scripted input and message boxes.
// Class and subtable pointers taken from Copy() belong to the current form and must not be used
// after it is reset.
class ClassManager : public ::testing::Test {
protected:
  // Runs once for the suite, so the font is not imported again for each test.
  static void SetUpTestSuite() {
    sDoc = new TTrueTypeFontManager();
    TOpenTypeImporter importer(&sDoc->FontContainer());
    // Set before the import it governs; the tests look glyphs up by the font's own names, such as
    // "acutecomb".
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(kDejaVuSans);
  }
  static void TearDownTestSuite() {
    delete sDoc;
    sDoc = nullptr;
  }
  // Tests that loop over several outcomes also call this directly for a fresh Working. They must
  // reset Form first, because it points into the set that is replaced here.
  void SetUp() override {
    Working = std::make_unique<TOpenTypeFeatureSet>(&Font());
    Working->AssignVL14(Font().FeatureSet());
    // Unsorted, the rows follow the list order, and the move actions stay available.
    Settings.GroupManagerSorted = false;
    // The hook is global and captures this fixture, so it must not outlast the test; fRestoreForms
    // is there to put the former hooks back.
    DocumentForms().SelectCompositeGlyphMemberForm =
        [this](const TSelectCompositeGlyphMemberFormInput& aInput) -> std::optional<TSelectCompositeGlyphMemberFormResult> {
      // Recorded before the empty check, so Hidden describes the latest request even when no
      // glyphs are picked.
      Hidden = aInput.HiddenGlyphs;
      // An empty queue plays a picker that was closed without a choice.
      if (Picks.empty()) return std::nullopt;
      TSelectCompositeGlyphMemberFormResult r{Picks.front()};
      Picks.erase(Picks.begin());
      return r;
    };
  }
  // Builds the form over Working, preselects a class and shows it, since the simulated clicks need
  // laid-out rows. Without an argument no class is preselected.
  void Open(TGlyphClass* aPreselect = nullptr) {
    Form = std::make_unique<TClassManagerForm>(nullptr, Settings, sDoc, Working.get());
    Form->SetActiveGroup(aPreselect);
    Form->show();
    QApplication::processEvents();
  }
  TFontContainer& Font() { return sDoc->FontContainer(); }
  // Gives the glyph's index; an unknown name fails the test and yields -1.
  int32_t Glyph(const char* aName) {
    TGlyphContainer* g = nullptr;
    EXPECT_TRUE(Font().GlyphByName(aName, g)) << aName;
    return g ? g->GlyphIndex() : -1;
  }
  TOpenTypeFeatureSet& Copy() { return Form->FeatureSet(); }
  TKerningSetGroupTree& Tree() { return Form->Tree(); }
  std::string Caption(int aRow) {
    return Tree().model()->index(aRow, 0).data().toString().toStdString();
  }
  // Looks only at the rows now in the tree, so a class hidden by the filter gives -1 just like a
  // missing one. It compares the class name, not the caption with its count.
  int RowNamed(const std::string& aName) {
    for (int r = 0; r < Tree().RowCount(); ++r)
      if (Tree().GetNodeData(r)->GlyphClass()->Name() == aName) return r;
    return -1;
  }
  void ClickRow(int aRow, Qt::KeyboardModifiers aMods = {}) {
    ASSERT_GE(aRow, 0);
    const QModelIndex index = Tree().model()->index(aRow, 0);
    // A row outside the visible area has a rectangle outside the viewport, and a click there would
    // miss it.
    Tree().scrollTo(index);
    QTest::mouseClick(Tree().viewport(), Qt::LeftButton, aMods, Tree().visualRect(index).center());
  }
  void Trigger(const char* aAction) {
    auto* a = Form->findChild<QAction*>(QString::fromLatin1(aAction));
    ASSERT_NE(a, nullptr) << aAction;
    // Triggering a disabled QAction does nothing and says nothing, so without this check a test
    // would fail later for no visible reason.
    ASSERT_TRUE(a->isEnabled()) << aAction;
    a->trigger();
  }
  bool Enabled(const char* aAction) { return Form->findChild<QAction*>(QString::fromLatin1(aAction))->isEnabled(); }
  // Leaves out the one-glyph classes that stand for single glyphs in pairs, as the tree does.
  int NamedClassCount() {
    int n = 0;
    for (const TGlyphClass* c : Copy().GlyphClasses()) n += c->IsSingleClass() ? 0 : 1;
    return n;
  }
  // A class of the copy used by a class pair of a pair subtable.
  std::pair<TGlyphClass*, TGPOSPairLookupSub*> PairClass() {
    for (TAbstractFeatureSetLookup* l : Copy().Lookups())
      for (TAbstractFeatureSetLookupSub* s : l->SubTables())
        if (auto* sub = dynamic_cast<TGPOSPairLookupSub*>(s))
          for (const TGPOSPair* p : sub->Items())
            if (!p->ClassFirst()->IsSingleClass() && p->ClassFirst()->Glyphs().Count() > 1)
              return {p->ClassFirst(), sub};
    return {nullptr, nullptr};
  }
  static int PairsUsing(const TGPOSPairLookupSub& aSub, const TGlyphClass* aClass) {
    int n = 0;
    // A pair with the class on both sides counts once, as it is also one pair that disappears.
    for (const TGPOSPair* p : aSub.Items()) n += p->ClassFirst() == aClass || p->ClassSecond() == aClass;
    return n;
  }
  // Answers the delete-option dialog with option aChoice (-1 Cancel).
  void DeleteClasses(int aChoice) {
    DriveModal(
        [&](QWidget& aModal) {
          auto* ask = qobject_cast<TDeleteKernGroupForm*>(&aModal);
          ASSERT_NE(ask, nullptr);
          // Cancel leaves at once, before either option is touched.
          if (aChoice < 0) return QTest::mouseClick(ask->btnCancel, Qt::LeftButton);
          (aChoice == 0 ? ask->rbDelete : ask->rbBreak)->setChecked(true);
          QTest::mouseClick(ask->btnOK, Qt::LeftButton);
        },
        [&] { Trigger("acDelClass"); });
  }

  static inline TTrueTypeFontManager* sDoc = nullptr;
  TDocumentFormsRestorer fRestoreForms;
  TAppSettings Settings;
  std::unique_ptr<TOpenTypeFeatureSet> Working;
  // Declared after Settings and Working, both of which the form uses, so it is destroyed before
  // them.
  std::unique_ptr<TClassManagerForm> Form;
  // One entry of glyph indices for each expected opening of the picker, used from the front.
  std::vector<std::vector<int32_t>> Picks;
  std::vector<int32_t> Hidden;
};

TEST_F(ClassManager, TreeShowsNamedClassesWithCaptionsHintsAndTheGroupCount) {
  Open();
  auto [cls, sub] = PairClass();
  ASSERT_NE(cls, nullptr);
  // A user class of seven glyphs that no lookup uses.
  auto user = Copy().GlyphClasses().AddGlyphClass(TGlyphClassSource::gcsUser, "seven");
  for (const char* n : {"a", "b", "c", "d", "e", "f", "g"}) user->Glyphs().Add(Font().Items(Glyph(n)));
  // The list takes over the class from the unique pointer.
  Copy().GlyphClasses().Add(user.release());
  // The class was added without the form's knowledge; the rebuild gives it a row.
  Tree().Rebuild(true);
  const int row = RowNamed("seven");
  ASSERT_GE(row, 0);
  EXPECT_EQ(Caption(row), "seven (7) <- not used!");
  // The hint names the first five glyphs and sums up the rest: 7 - 5 = 2 more.
  EXPECT_EQ(Tree().model()->index(row, 0).data(Qt::ToolTipRole).toString().toStdString(),
            "Source: User\na\nb\nc\nd\ne\nAnd 2 more glyph(s)");
  const int used = RowNamed(cls->Name());
  EXPECT_EQ(Caption(used), cls->Name() + " (" + std::to_string(cls->Glyphs().Count()) + ")");
  // One row for each named class; one-glyph classes have none.
  EXPECT_EQ(Tree().RowCount(), NamedClassCount());
  // Choosing a class shows its members.
  ClickRow(used);
  EXPECT_EQ(Form->ActiveGroup(), cls);
  EXPECT_EQ(Form->lblName->text().toStdString(), cls->Name());
  EXPECT_EQ(Form->lbGlyphsMembers->count(), cls->Glyphs().Count());
  EXPECT_EQ(Form->lbGlyphsMembers->item(0)->text().toStdString(), cls->Glyphs()[0]->Name());
  EXPECT_EQ(Form->gbClasses->title().toStdString(), " Classes (" + std::to_string(NamedClassCount()) + ") ");
  // Two selected: no member panel.
  ClickRow(row, Qt::ControlModifier);
  EXPECT_EQ(Form->ActiveGroup(), nullptr);
  EXPECT_EQ(Form->lblName->text().toStdString(), "-");
  EXPECT_EQ(Form->lbGlyphsMembers->count(), 0);
  EXPECT_FALSE(Enabled("acRename"));
  EXPECT_TRUE(Enabled("acDelClass"));
  SavePicture(*Form, "class_manager.png");
}

TEST_F(ClassManager, OpensAtTheClassNamedLikeTheDesignersActiveClass) {
  TGlyphClass* designers = nullptr;
  // Ends on the last named class, so a form that merely opened at its first row would fail
  // wherever there are several.
  for (TGlyphClass* c : Working->GlyphClasses())
    if (!c->IsSingleClass()) designers = c;
  ASSERT_NE(designers, nullptr);
  Open(designers);
  ASSERT_NE(Form->ActiveGroup(), nullptr);
  // The form works on its own copy, so the class has to be found again by name; the pointers must
  // differ.
  EXPECT_NE(Form->ActiveGroup(), designers);  // the copy's class
  EXPECT_EQ(Form->ActiveGroup()->Name(), designers->Name());
  EXPECT_EQ(Form->lblName->text().toStdString(), designers->Name());
}

TEST_F(ClassManager, AddDuplicateAndRenameRefuseUnusableNames) {
  Open();
  auto [cls, sub] = PairClass();
  ASSERT_NE(cls, nullptr);
  ClickRow(RowNamed(cls->Name()));
  struct TCase {
    const char* Name;
    const char* Action;
    std::string Entered;
    bool Accepted;
  };
  // The cases build on each other: "vowels" is taken only once the sixth case has added it, and
  // each accepted case leaves its class active for the next one.
  const TCase cases[] = {
      {"add empty", "acAddClass", "", false},
      {"add blank", "acAddClass", "   ", false},
      {"add with a line feed", "acAddClass", "two\nlines", false},
      {"add with a carriage return", "acAddClass", "two\rlines", false},
      {"add a taken name", "acAddClass", cls->Name(), false},
      {"add", "acAddClass", "vowels", true},
      {"duplicate to a taken name", "acDuplicateClass", "vowels", false},
      {"duplicate", "acDuplicateClass", " copy ", true},
      {"rename to a taken name", "acRename", "vowels", false},
      {"rename to blank", "acRename", " ", false},
      {"rename", "acRename", "renamed", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const int before = NamedClassCount();
    TGlyphClass* active = Form->ActiveGroup();
    ASSERT_NE(active, nullptr);
    // The name is copied, since comparing the object with itself later would not reveal a rename
    // that went through.
    const std::string activeName = active->Name();
    // Refilled each time, because only acAddClass uses the picker; an unused entry is overwritten
    // and does not pile up.
    Picks = {{Glyph("u"), Glyph("a"), Glyph("e")}};
    TScriptedInputs inputs({c.Entered});
    TScriptedMessages messages;
    Trigger(c.Action);
    const bool rename = std::string(c.Action) == "acRename";
    if (c.Accepted) {
      EXPECT_TRUE(messages.Messages.empty());
      // Adding and duplicating give one class more, renaming leaves the count as it was.
      EXPECT_EQ(NamedClassCount(), before + (rename ? 0 : 1));
      // Names are stored without surrounding blanks: " copy " becomes "copy".
      const std::string trimmed = QString::fromStdString(c.Entered).trimmed().toStdString();
      ASSERT_NE(Form->ActiveGroup(), nullptr);
      EXPECT_EQ(Form->ActiveGroup()->Name(), trimmed);
      EXPECT_EQ(Form->lblName->text().toStdString(), trimmed);
      // A duplicate counts as a user class whatever its source was, while renaming keeps the
      // source.
      EXPECT_EQ(Form->ActiveGroup()->Source(), rename ? active->Source() : TGlyphClassSource::gcsUser);
    } else {
      EXPECT_EQ(messages.Messages, std::vector<std::string>{"Please provide a unique name."});
      EXPECT_EQ(NamedClassCount(), before);
      EXPECT_EQ(Form->ActiveGroup(), active);
      EXPECT_EQ(active->Name(), activeName);
    }
  }
  // The added class holds the picked glyphs in glyph order; the duplicate
  // its source's glyphs, proposed as name + "(2)".
  TGlyphClass* vowels = Copy().GlyphClasses().GetClassByName("vowels");
  ASSERT_NE(vowels, nullptr);
  ASSERT_EQ(vowels->Glyphs().Count(), 3);
  // Picked as u, a, e and stored as a, e, u.
  EXPECT_EQ(vowels->Glyphs()[0]->Name(), "a");
  EXPECT_EQ(vowels->Glyphs()[2]->Name(), "u");
  ClickRow(RowNamed("vowels"));
  // An input without a value plays Cancel, so only the question is recorded: title, label and
  // proposed name, joined by bars.
  TScriptedInputs cancel({std::nullopt});
  Trigger("acDuplicateClass");
  EXPECT_EQ(cancel.Queries, std::vector<std::string>{"Enter class name|Class name|vowels(2)"});
  // A picker closed without glyphs asks for no name.
  Picks.clear();
  TScriptedInputs none;
  Trigger("acAddClass");
  EXPECT_TRUE(none.Queries.empty());
}

TEST_F(ClassManager, DeletingOrBreakingAPairClassChangesTheLookups) {
  for (int choice : {-1, 0, 1}) {
    SCOPED_TRACE(choice);
    // The form goes before SetUp replaces Working, which it still points to.
    Form.reset();
    SetUp();
    Open();
    auto [cls, sub] = PairClass();
    ASSERT_NE(cls, nullptr);
    // Name and counts are noted beforehand, since deleting may destroy the class that cls points
    // to.
    const std::string name = cls->Name();
    const int glyphs = cls->Glyphs().Count();
    const int using_ = PairsUsing(*sub, cls);
    const int pairs = sub->Items().Count();
    ASSERT_GT(using_, 0);
    ClickRow(RowNamed(name));
    DeleteClasses(choice);
    switch (choice) {
      case -1:
        EXPECT_EQ(Copy().GlyphClasses().GetClassByName(name), cls);
        EXPECT_EQ(sub->Items().Count(), pairs);
        break;
      case 0:
        EXPECT_EQ(Copy().GlyphClasses().GetClassByName(name), nullptr);
        EXPECT_EQ(RowNamed(name), -1);
        // Deleting the class takes along each pair that has it on either side: of 10 pairs with 3
        // using it, 7 remain.
        EXPECT_EQ(sub->Items().Count(), pairs - using_);
        break;
      case 1:
        // The class stays, unused; its pairs became pairs of its glyphs.
        ASSERT_EQ(Copy().GlyphClasses().GetClassByName(name), cls);
        EXPECT_EQ(PairsUsing(*sub, cls), 0);
        EXPECT_EQ(cls->RefCount(), 0);
        // A lower bound: breaking up one pair gives at least one pair for each glyph of the class.
        // With 10 pairs, 2 of them using a class of 4 glyphs, at least 10 - 2 + 4 = 12 remain.
        EXPECT_GE(sub->Items().Count(), pairs - using_ + glyphs);
        EXPECT_NE(Caption(RowNamed(name)).find("<- not used!"), std::string::npos);
        break;
    }
    if (choice >= 0) {
      // Whether deleted or broken up, the class is no longer active afterwards; the Cancel case
      // leaves this unchecked.
      EXPECT_EQ(Form->ActiveGroup(), nullptr);
    }
  }
}

TEST_F(ClassManager, CleanupKeepsUsedAndFilterClassesAndDeletingAFilterClassClearsTheLookups) {
  Open();
  // A user class used by nothing, and one used only as a filtering set.
  for (const char* n : {"unused", "filter"}) {
    auto c = Copy().GlyphClasses().AddGlyphClass(TGlyphClassSource::gcsUser, n);
    c->Glyphs().Add(Font().Items(Glyph("acutecomb")));
    Copy().GlyphClasses().Add(c.release());
  }
  TGlyphClass* filter = Copy().GlyphClasses().GetClassByName("filter");
  TAbstractFeatureSetLookup* lookup = Copy().Lookups()[0];
  // A filtering set is a use that no pair shows, so the cleanup has to look at the lookups'
  // filters as well.
  lookup->SetFilterClass(filter);
  // The second argument makes the filter class the active one, which is checked again after the
  // cleanup.
  Tree().Rebuild(false, filter);
  auto [cls, sub] = PairClass();
  const int before = NamedClassCount();
  {
    TScriptedMessages no({mrNo});
    Trigger("acCleanup");
    EXPECT_EQ(no.Messages, std::vector<std::string>{"Are you sure you want to delete all unused classes?"});
    // Answering No must leave the number of classes unchanged.
    EXPECT_EQ(NamedClassCount(), before);
  }
  {
    TScriptedMessages yes({mrYes});
    Trigger("acCleanup");
  }
  EXPECT_EQ(Copy().GlyphClasses().GetClassByName("unused"), nullptr);
  EXPECT_EQ(Copy().GlyphClasses().GetClassByName("filter"), filter);
  // A class used by a pair survives as the same object, not as a new one of the same name.
  EXPECT_EQ(Copy().GlyphClasses().GetClassByName(cls->Name()), cls);
  EXPECT_EQ(Form->ActiveGroup(), filter);  // kept active
  EXPECT_EQ(lookup->FilterClass(), filter);
  // Deleting the filtering class clears the lookup's filter.
  ClickRow(RowNamed("filter"));
  DeleteClasses(0);
  EXPECT_EQ(Copy().GlyphClasses().GetClassByName("filter"), nullptr);
  // The lookup must not keep pointing to the deleted class.
  EXPECT_EQ(lookup->FilterClass(), nullptr);
}

TEST_F(ClassManager, MemberEdits) {
  Open();
  auto [cls, sub] = PairClass();
  ASSERT_NE(cls, nullptr);
  ClickRow(RowNamed(cls->Name()));
  QListWidget& members = *Form->lbGlyphsMembers;
  const int count = members.count();
  // Moving a member down needs a second one to change places with.
  ASSERT_GE(count, 2);
  const std::string first = cls->Glyphs()[0]->Name();
  // Move down, then up: the member follows.
  members.setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
  // The first member has nowhere to move up to.
  EXPECT_FALSE(Enabled("acMemberMoveUp"));
  Trigger("acMemberMoveDown");
  EXPECT_EQ(cls->Glyphs()[1]->Name(), first);
  EXPECT_EQ(members.currentRow(), 1);
  Trigger("acMemberMoveUp");
  EXPECT_EQ(cls->Glyphs()[0]->Name(), first);
  // Add members: the class's glyphs are hidden from the picker; the class
  // stays in glyph order.
  Picks = {{Glyph(".notdef")}};
  Trigger("acAddMembers");
  EXPECT_EQ(static_cast<int>(Hidden.size()), count);
  EXPECT_EQ(cls->Glyphs().Count(), count + 1);
  // Strictly rising indices also rule out a glyph listed twice.
  for (int i = 1; i < cls->Glyphs().Count(); ++i)
    EXPECT_LT(cls->Glyphs()[i - 1]->GlyphIndex(), cls->Glyphs()[i]->GlyphIndex());
  // Deleting one member (the Delete key) selects the row now at its place.
  const int at = 1;
  members.setCurrentRow(at, QItemSelectionModel::ClearAndSelect);
  // With .notdef added there are at least three members, so the index 2 exists. Once row 1 is
  // deleted, this member moves up into row 1 and should be the current one.
  const std::string next = cls->Glyphs()[at + 1]->Name();
  // The Delete key is tested through the list itself, which gets the focus first.
  members.setFocus();
  QTest::keyClick(&members, Qt::Key_Delete);
  EXPECT_EQ(cls->Glyphs().Count(), count);
  EXPECT_EQ(members.currentItem()->text().toStdString(), next);
  // Deleting every member of a used class asks the longer question; No
  // keeps it.
  members.selectAll();
  {
    TScriptedMessages no({mrNo});
    Trigger("acDeleteMembers");
    // Only part of the text is compared, but exactly one question must have been asked.
    ASSERT_EQ(no.Messages.size(), 1u);
    EXPECT_NE(no.Messages[0].find("All lookups using this group will be affected as well."), std::string::npos);
  }
  EXPECT_EQ(cls->Glyphs().Count(), count);
  // Copied while the class still exists, for the lookup by name after the deletion.
  const std::string name = cls->Name();
  {
    TScriptedMessages yes({mrYes});
    Trigger("acDeleteMembers");
  }
  EXPECT_EQ(Copy().GlyphClasses().GetClassByName(name), nullptr);
  // cls serves only as an address here: PairsUsing compares pointers and does not read the class.
  EXPECT_EQ(PairsUsing(*sub, cls), 0);
  EXPECT_EQ(Form->ActiveGroup(), nullptr);
}

TEST_F(ClassManager, SortingByNameIsNaturalAndTurnsTheMoveActionsOff) {
  Open();
  for (const char* n : {"k10", "k9", "k1"}) {
    auto c = Copy().GlyphClasses().AddGlyphClass(TGlyphClassSource::gcsUser, n);
    c->Glyphs().Add(Font().Items(Glyph("a")));
    Copy().GlyphClasses().Add(c.release());
  }
  Tree().Rebuild(false);
  // Added as k10, k9, k1, so k9 starts above k1.
  EXPECT_LT(RowNamed("k9"), RowNamed("k1"));  // list order
  ClickRow(RowNamed("k9"));
  EXPECT_TRUE(Enabled("acGroupMoveUp"));
  // One step down swaps k9 with k1, giving k10, k1, k9.
  Trigger("acGroupMoveDown");
  EXPECT_GT(RowNamed("k9"), RowNamed("k1"));
  Trigger("acGroupsSort");
  // The form writes the choice into the settings object it was given, so it outlasts the form.
  EXPECT_TRUE(Settings.GroupManagerSorted);
  // With the rows in name order a manual position would have no meaning, so both move actions go
  // off.
  EXPECT_FALSE(Enabled("acGroupMoveUp"));
  EXPECT_FALSE(Enabled("acGroupMoveDown"));
  EXPECT_LT(RowNamed("k1"), RowNamed("k9"));
  // Natural order compares the digits as numbers: k1, k9, k10. Comparing characters would put k10
  // before k9.
  EXPECT_LT(RowNamed("k9"), RowNamed("k10"));
  // The selection survives the re-sort.
  ASSERT_NE(Form->ActiveGroup(), nullptr);
  EXPECT_EQ(Form->ActiveGroup()->Name(), "k9");
}

TEST_F(ClassManager, TheGlyphFilterListsTheClassesHoldingTheGlyph) {
  Open();
  auto [cls, sub] = PairClass();
  ASSERT_NE(cls, nullptr);
  const std::string glyph = cls->Glyphs()[0]->Name();
  ClickRow(RowNamed(cls->Name()));
  QLineEdit& filter = *Form->edFilter;
  // Set in one change, unlike the key clicks below, which change the text once for each character.
  filter.setText(QString::fromStdString(glyph));  // pasted as a whole
  ASSERT_GT(Tree().RowCount(), 0);
  int expected = 0;
  // The expected count is worked out from the classes themselves, skipping the one-glyph classes
  // that have no row.
  for (const TGlyphClass* c : Copy().GlyphClasses())
    expected += !c->IsSingleClass() && c->Glyphs().Contains(cls->Glyphs()[0]);
  EXPECT_EQ(Tree().RowCount(), expected);
  EXPECT_EQ(Form->ActiveGroup(), cls);  // still selected
  // The keys are added behind the glyph name already there, and no class holds a glyph of the
  // combined name.
  QTest::keyClicks(&filter, "nosuchglyph");
  EXPECT_EQ(Tree().RowCount(), 0);
}

TEST_F(ClassManager, CancelDiscardsAndOkWritesTheCopyBack) {
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    Form.reset();
    SetUp();
    // Built without Open, because exec below shows the form itself, and modally.
    Form = std::make_unique<TClassManagerForm>(nullptr, Settings, sDoc, Working.get());
    DriveModal(
        [&](QWidget&) {
          Picks = {{Glyph("o")}};
          // Lives only inside the driver, so the name is scripted just for this one action.
          TScriptedInputs inputs({std::string("added")});
          Trigger("acAddClass");
          QTest::mouseClick(ok ? Form->btnOK : Form->btnCancel, Qt::LeftButton);
        },
        [&] {
          // Closing with OK copies nothing by itself; Finalize carries the form's copy over to
          // Working.
          if (Form->exec() == mrOk) Form->Finalize();
        });
    // With the form gone, the check sees only what was written back to Working.
    Form.reset();
    EXPECT_EQ(Working->GlyphClasses().GetClassByName("added") != nullptr, ok);
  }
}

}  // namespace
}  // namespace vc::testing
