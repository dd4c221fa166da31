// The localized-name editor driven by its widgets: the row selected when it
// opens, single and multiple selections, adding, typing a language, the
// language check of OK (and its exemption for an unchanged list), the
// placeholders expanded in the list only, and the multi-line memo's
// breaks.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <string>
#include <vector>

#include "dialogs/qt/localized_edit_frm.h"
#include "dialogs/qt/naming_text_edit.h"
#include "dialogs_qt/dialogs_test_support.h"
#include "model/fontcontainer.h"
#include "runtime/kbl_dialogs.h"

namespace vc {
namespace {

// A plain pair, so that expected lists can be written in braces and compared as a whole.
struct TEntry {
  int32_t Language;
  std::string Text;
};

// Entry i becomes item i. Zero IDs and repeated languages go in as given, which the test of an
// unchanged list relies on.
TSingleNameList MakeList(const std::vector<TEntry>& aEntries) {
  TSingleNameList list;
  for (const TEntry& e : aEntries) list.AddName(e.Language, e.Text);
  return list;
}

std::vector<TEntry> Entries(const TSingleNameList& aList) {
  std::vector<TEntry> out;
  for (int i = 0; i < aList.Count(); ++i) out.push_back({aList.Items(i).Language, aList.Items(i).Value});
  return out;
}

// Stands in the namespace of TEntry so that the comparison of two vectors, made inside the
// standard library, finds it by argument-dependent lookup.
bool operator==(const TEntry& aA, const TEntry& aB) { return aA.Language == aB.Language && aA.Text == aB.Text; }

class LocalizedEditor : public ::testing::Test {
protected:
  void SetUp() override {
    // Takes the place of the message box: it records the text and answers OK at once, so a refusal
    // does not stop the test and its wording can be checked.
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      fMessages.push_back(aMessage);
      return static_cast<int>(mrOk);
    });
    // This is the name that <Family> expands to in the list.
    fFont.GlobalMetrics().fFontName.SetDefaultName("Vellum Sans");
  }
  // The installed function holds this, so it has to be removed before the fixture is destroyed.
  void TearDown() override { SetMessageDlgFunction({}); }

  // A form on aEntries, initialised and shown.
  std::unique_ptr<TLocalizedEditForm> Open(const std::vector<TEntry>& aEntries, bool aSingleLine = true) {
    auto form = std::make_unique<TLocalizedEditForm>();
    // The form keeps only a pointer to the font, which lives in the fixture and so outlasts the
    // forms made in a test. The font, the mode and the names are all set before Initialize, which
    // sets the form up from them.
    form->FontContainer = &fFont;
    form->SingleLine = aSingleLine;
    form->SetCaption("Copyright");
    form->SingleNameList.Assign(MakeList(aEntries));
    form->Initialize();
    form->show();
    return form;
  }
  static QString Cell(TLocalizedEditForm& aForm, int aRow, int aColumn) {
    return aForm.vstValues->model()->index(aRow, aColumn).data().toString();
  }
  static void ClickRow(TLocalizedEditForm& aForm, int aRow, Qt::KeyboardModifiers aModifiers = {}) {
    // Clicks in column 0, the language; column 1 holds the text.
    const QRect r = aForm.vstValues->visualRect(aForm.vstValues->model()->index(aRow, 0));
    QTest::mouseClick(aForm.vstValues->viewport(), Qt::LeftButton, aModifiers, r.center());
  }
  static void TypeLanguage(TLocalizedEditForm& aForm, const QString& aText) {
    // The old text is removed first, otherwise the typed characters would be added to it. The keys
    // arrive singly, so 1033 passes through 1, 10 and 103, and the tests look only at the end
    // state.
    aForm.cbLanguage->lineEdit()->selectAll();
    QTest::keyClick(aForm.cbLanguage->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(aForm.cbLanguage->lineEdit(), aText);
  }
  static bool EditingEnabled(TLocalizedEditForm& aForm) {
    // True only if both editors are enabled. It looks at edContent, so it fits the single-line
    // mode.
    return aForm.cbLanguage->isEnabled() && aForm.edContent->isEnabled();
  }

  TFontContainer fFont;
  std::vector<std::string> fMessages;
};

TEST_F(LocalizedEditor, OpensOnTheEnglishRowElseTheFirstElseNone) {
  struct Case {
    const char* Name;
    std::vector<TEntry> Entries;
    int Row;
  };
  const Case cases[] = {
      {"with English", {{1031, "de"}, {1033, "en"}, {1036, "fr"}}, 1},
      {"without English", {{1036, "fr"}, {1031, "de"}}, 0},
      {"empty", {}, -1},
  };
  for (const Case& c : cases) {
    auto form = Open(c.Entries);
    EXPECT_EQ(form->windowTitle(), "Copyright") << c.Name;
    EXPECT_EQ(form->cbLanguage->count(), 205) << c.Name;
    const std::vector<int> rows = form->SelectedRows();
    if (c.Row < 0) {
      EXPECT_TRUE(rows.empty()) << c.Name;
      // With no row there is nothing to edit or delete, so the name is null and the editors and
      // the delete action are off.
      EXPECT_EQ(form->SelectedName(), nullptr) << c.Name;
      EXPECT_FALSE(EditingEnabled(*form)) << c.Name;
      EXPECT_FALSE(form->actDeleteLocalizedValues->isEnabled()) << c.Name;
    } else {
      EXPECT_EQ(rows, std::vector<int>{c.Row}) << c.Name;
      EXPECT_TRUE(EditingEnabled(*form)) << c.Name;
      EXPECT_EQ(form->edContent->text().toStdString(), c.Entries[static_cast<size_t>(c.Row)].Text) << c.Name;
      EXPECT_EQ(form->cbLanguage->currentText().toStdString(),
                LanguageIdToName(c.Entries[static_cast<size_t>(c.Row)].Language))
          << c.Name;
    }
  }
}

TEST_F(LocalizedEditor, TwoSelectedRowsEmptyTheEditorsAndAreDeletedTogether) {
  auto form = Open({{1033, "en"}, {1031, "de"}, {1036, "fr"}});
  ClickRow(*form, 0);
  ClickRow(*form, 2, Qt::ControlModifier);
  EXPECT_EQ(form->SelectedRows(), (std::vector<int>{0, 2}));
  // SelectedName() needs exactly one row. Two rows give null just as none does, but deleting
  // remains possible.
  EXPECT_EQ(form->SelectedName(), nullptr);
  EXPECT_TRUE(form->edContent->text().isEmpty());
  EXPECT_TRUE(form->cbLanguage->currentText().isEmpty());
  EXPECT_FALSE(EditingEnabled(*form));
  EXPECT_TRUE(form->actDeleteLocalizedValues->isEnabled());
  form->actDeleteLocalizedValues->trigger();
  // Rows 0 and 2 go in one step. Once row 0 is gone "fr" stands at index 1, so the removal must
  // not be misled by the shift; "de" is what has to remain.
  EXPECT_EQ(Entries(form->SingleNameList), (std::vector<TEntry>{{1031, "de"}}));
  EXPECT_EQ(form->SelectedRows(), std::vector<int>{0});
  EXPECT_EQ(form->edContent->text(), "de");
}

TEST_F(LocalizedEditor, AddedRowsTakeTypedLanguagesAndOkChecksThem) {
  auto form = Open({{1033, "Copyright <Family>"}});
  // Placeholders are shown expanded in the list and stored raw.
  EXPECT_EQ(Cell(*form, 0, 1), "Copyright Vellum Sans");
  EXPECT_EQ(form->edContent->text(), "Copyright <Family>");

  // The new row is selected at once, so the text typed next lands in it. Its language is 0, shown
  // as an empty cell.
  form->actAddLocalizedValue->trigger();
  ASSERT_EQ(form->SingleNameList.Count(), 2);
  EXPECT_EQ(form->SelectedRows(), std::vector<int>{1});
  EXPECT_EQ(Cell(*form, 1, 0), "");
  EXPECT_EQ(form->SingleNameList.Items(1).Language, 0);
  QTest::keyClicks(form->edContent, "Urheberrecht <Family>");
  EXPECT_EQ(Cell(*form, 1, 1), "Urheberrecht Vellum Sans");
  EXPECT_EQ(form->SingleNameList.Items(1).Value, "Urheberrecht <Family>");
  testing::SavePicture(*form, "localized_editor.png");

  // An ID of 0 from "Add" is refused, naming the row; the dialog stays.
  QTest::mouseClick(form->btnOK, Qt::LeftButton);
  EXPECT_TRUE(form->isVisible());
  ASSERT_EQ(fMessages.size(), 1u);
  // Messages count rows from 1, so the item at index 1 is "Row 2".
  EXPECT_NE(fMessages.back().find("Row 2"), std::string::npos) << fMessages.back();

  struct Case {
    const char* Typed;
    int32_t Language;
    const char* Shown;
    bool Accepted;
  };
  // The cases share one form and run in order. The accepted one must come last, since it closes
  // the dialog. Text that is no number gives -1; 70000 is stored as typed and refused only by OK;
  // 1033 is a known language but already used by the first row.
  const Case cases[] = {
      {"abc", -1, "Unknown [-1]", false},
      {"70000", 70000, "Unknown [70000]", false},
      {"1033", 1033, "English - United States", false},  // the first row's language
      {"1031", 1031, "German - Germany", true},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so the count below is that of a single click on OK.
    fMessages.clear();
    TypeLanguage(*form, c.Typed);
    EXPECT_EQ(form->SingleNameList.Items(1).Language, c.Language) << c.Typed;
    EXPECT_EQ(Cell(*form, 1, 0), c.Shown) << c.Typed;
    QTest::mouseClick(form->btnOK, Qt::LeftButton);
    EXPECT_EQ(form->isVisible(), !c.Accepted) << c.Typed;
    EXPECT_EQ(fMessages.size(), c.Accepted ? 0u : 1u) << c.Typed;
  }
  EXPECT_EQ(form->result(), mrOk);
  EXPECT_EQ(Entries(form->SingleNameList),
            (std::vector<TEntry>{{1033, "Copyright <Family>"}, {1031, "Urheberrecht <Family>"}}));
}

TEST_F(LocalizedEditor, AnUnchangedListIsAcceptedAsItCame) {
  // Entries a damaged font may bring: ID 0 and English twice.
  const std::vector<TEntry> entries = {{1033, "one"}, {0, "zero"}, {1033, "two"}};
  auto form = Open(entries);
  // Selecting rows loads their values into the editors. Row 1, with its ID of 0, is visited too,
  // to show that loading does not count as a change.
  ClickRow(*form, 2);
  ClickRow(*form, 1);
  QTest::mouseClick(form->btnOK, Qt::LeftButton);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->result(), mrOk);
  EXPECT_TRUE(fMessages.empty());
  EXPECT_EQ(Entries(form->SingleNameList), entries);
  // A list built afresh from the same entries, so the comparison does not depend on anything the
  // form has touched.
  TSingleNameList handedIn = MakeList(entries);
  EXPECT_TRUE(form->SingleNameList.Same(handedIn));

  // Picking a language from the box is a change: now the check applies.
  auto edited = Open(entries);
  ClickRow(*edited, 1);
  // Finds the item by the language ID kept as its data, not by its displayed name. Setting the
  // index from code is enough to change the row.
  edited->cbLanguage->setCurrentIndex(edited->cbLanguage->findData(1036));
  EXPECT_EQ(edited->SingleNameList.Items(1).Language, 1036);
  QTest::mouseClick(edited->btnOK, Qt::LeftButton);
  EXPECT_TRUE(edited->isVisible());
  ASSERT_EQ(fMessages.size(), 1u);
  // The edit mended row 2, but the check covers the whole list and now finds 1033 at indexes 0 and
  // 2, reported as rows 1 and 3.
  EXPECT_NE(fMessages[0].find("Rows 1 and 3"), std::string::npos) << fMessages[0];
}

TEST_F(LocalizedEditor, TheMemoKeepsBreaksAndOffersTheirFix) {
  // The second argument chooses the multi-line mode, where the memo takes the place of the line
  // edit.
  auto form = Open({{1033, "Line 1\r\nLine 2"}}, false);
  EXPECT_FALSE(form->edContent->isVisible());
  EXPECT_TRUE(form->mmContent->isVisible());
  // The only break so far is a CR LF, so there is nothing to fix.
  EXPECT_FALSE(form->btnFixLineBreaks->isEnabled());
  form->mmContent->setFocus();
  form->mmContent->moveCursor(QTextCursor::End);
  QApplication::clipboard()->setText("\nLine 3");
  QTest::keyClick(form->mmContent, Qt::Key_V, Qt::ControlModifier);
  // The pasted bare LF is stored as it came, next to the CR LF already there. That mixture is what
  // enables the button.
  EXPECT_EQ(form->SingleNameList.Items(0).Value, "Line 1\r\nLine 2\nLine 3");
  EXPECT_TRUE(form->btnFixLineBreaks->isEnabled());
  testing::SavePicture(*form, "localized_editor_memo.png");
  QTest::mouseClick(form->btnFixLineBreaks, Qt::LeftButton);
  // Only the bare LF gains a CR; the break that was already CR LF is not doubled.
  EXPECT_EQ(form->SingleNameList.Items(0).Value, "Line 1\r\nLine 2\r\nLine 3");
  EXPECT_FALSE(form->btnFixLineBreaks->isEnabled());
  QTest::keyClick(form.get(), Qt::Key_Escape);
  EXPECT_EQ(form->result(), mrCancel);
}

}  // namespace
}  // namespace vc
