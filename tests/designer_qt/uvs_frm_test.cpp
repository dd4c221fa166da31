// The variation sequence dialogs as a user drives them over DejaVu Sans:
// the sequence dialog's checks, deleting several rows, Clear answered No and
// Yes, Save and Load in the "$" notation, a damaged file, and the glyph
// pictures of the list.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <fstream>
#include <random>
#include <sstream>

#include "designer/qt/add_uvs_frm.h"
#include "designer/qt/uvs_frm.h"
#include "designer_qt_test_support.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/uni_var_sequences.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/utils_numbers.h"
#include "support/temp_folder.h"

namespace vc::testing {
namespace {

// Drives the variation sequence list and its add and modify dialog with clicks, typed text and
// file choices, mostly comparing the resulting list as text. The fixture fixes the code point
// notation, borrows the shared font and can open a list dialog with four known rows. A modal
// dialog blocks the click that opens it, so DriveModal gets two functions: one fills and closes
// the dialog, the other opens it. Message boxes are answered and recorded by TScriptedMessages
// objects, which must exist before the click.
TGlyphContainer* Glyph(TFontContainer& aFont, const std::string& aName) {
  TGlyphContainer* glyph = nullptr;
  aFont.GlyphByName(aName, glyph);
  // EXPECT, as ASSERT can't be used in a function that returns a value; if the name isn't found,
  // the caller gets null.
  EXPECT_NE(glyph, nullptr) << aName;
  return glyph;
}

// Writes the sequences in list order, for example "$42 $FE00 B;", so a comparison checks the order
// as well as the content. An empty list gives an empty string, and the code points follow the
// notation chosen in SetUp.
std::string Text(const TUniVarSequences& aList) {
  std::string text;
  for (int32_t i = 0; i < aList.Count(); ++i) {
    const TUniVarSequence& s = aList.Items(i);
    text += CodePointToStr(s.Base) + " " + CodePointToStr(s.Selector) + " " + s.Glyph->Name() + ";";
  }
  return text;
}

std::string ReadFile(const std::string& aPath) {
  // Binary mode keeps the CR LF line ends that the save test looks for.
  std::ifstream in(aPath, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class UVSDialogs : public ::testing::Test {
protected:
  void SetUp() override {
    // The expected texts, such as $41, depend on this notation.
    SetCodePointNotation(1);
    Font = &SharedFont(kDejaVuSans);
  }
  // A list dialog holding A, B, C and D on U+0041..U+0044 with FE00.
  std::unique_ptr<TUVSForm> Form() {
    auto form = std::make_unique<TUVSForm>(nullptr, *Font, Settings);
    for (const char* n : {"A", "B", "C", "D"})
      form->UniVarSequences().AddSequence(n[0], 0xFE00, Glyph(*Font, n));
    form->Initialize();
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    return form;
  }
  // Chooses aPath in the file dialog that aOpen opens.
  static void ChooseFile(const std::string& aPath, const std::function<void()>& aOpen) {
    DriveModal(
        [&](QWidget& aModal) {
          auto* dialog = qobject_cast<QFileDialog*>(&aModal);
          ASSERT_NE(dialog, nullptr) << aModal.objectName().toStdString();
          // Typed as a user types it (the dialog's folder view may not
          // list a file made a moment ago yet).
          auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
          ASSERT_NE(name, nullptr);
          name->setText(QString::fromStdString(aPath));
          // accept is protected in QFileDialog but public in QDialog. The call is virtual, so the
          // file dialog's own checks still run and keep it open when it refuses the name.
          static_cast<QDialog*>(dialog)->accept();
          EXPECT_FALSE(dialog->isVisible()) << "the dialog refused " << aPath;
        },
        aOpen);
  }
  static void SelectRows(TUVSForm& aForm, std::initializer_list<int> aRows) {
    QItemSelectionModel& selection = *aForm.vstGlyphNames->selectionModel();
    // Starts from nothing, so that exactly aRows end up selected; the Rows flag widens each index
    // in column 0 to its whole row.
    selection.clearSelection();
    for (int r : aRows)
      selection.select(aForm.vstGlyphNames->model()->index(r, 0),
                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  TFontContainer* Font = nullptr;
  TAppSettings Settings;
};

TEST_F(UVSDialogs, SequenceDialogChecksInOrder) {
  TUniVarSequences list(Font);
  list.AddSequence('A', 0xFE00, Glyph(*Font, "A"));
  list.AddSequence('B', 0xFE00, Glyph(*Font, "B"));
  struct TCase {
    const char* Name;
    bool Modify;  // modifies the first sequence
    const char *Base, *Selector, *GlyphName;
    const char* Message;  // empty: the dialog closes
  };
  // Each refused case breaks one check and has valid values for the others. $42 $FE01 is new
  // because B holds only $FE00, and the blanks around the glyph name are accepted. A modified
  // sequence is not its own duplicate: $41 $FE00 may stay, while $42 $FE00 belongs to the second
  // sequence.
  const TCase cases[] = {
      {"unreadable base", false, "zz", "$FE00", "A", "Please provide a valid code point for the base."},
      {"unreadable selector", false, "$41", "", "A", "Please provide a valid code point for the selector."},
      {"negative selector", false, "$41", "-5", "A", "Please provide a valid code point for the selector."},
      {"no such glyph", false, "$41", "$FE01", "nosuchglyph",
       "Glyph not found in the font. Please provide a valid glyph name."},
      {"duplicate refused", false, "$42", "$FE00", "A",
       "This sequence already exists. Please provide a unique combination of base and selector."},
      {"new pair closes", false, "$42", "$FE01", " B ", ""},
      {"modify unchanged closes", true, "$41", "$FE00", "B", ""},
      {"modify onto another refused", true, "$42", "$FE00", "A",
       "This sequence already exists. Please provide a unique combination of base and selector."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScriptedMessages messages;
    TAddUVSForm dialog(nullptr);
    dialog.FontContainer = Font;
    dialog.UniVarSequences = &list;
    // Null asks for a new sequence. The fields are set before Initialize, which fills the edits
    // from the sequence.
    dialog.UniVarSequence = c.Modify ? &list.Items(0) : nullptr;
    dialog.Initialize();
    if (c.Modify) {
      EXPECT_EQ(dialog.edBase->text().toStdString(), "$41");
      // Also shows that the dialog leaves the list alone: the last case but one closes with glyph
      // B, yet the last still finds A in the first sequence.
      EXPECT_EQ(dialog.edGlyphName->text().toStdString(), "A");
    }
    dialog.show();
    dialog.edBase->setText(c.Base);
    dialog.edSelector->setText(c.Selector);
    dialog.edGlyphName->setText(c.GlyphName);
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    if (*c.Message) {
      ASSERT_EQ(messages.Messages.size(), 1u);
      EXPECT_EQ(messages.Messages[0], c.Message);
      EXPECT_TRUE(dialog.isVisible());
    } else {
      // The streamed text is evaluated only on failure, when there is a first message to read.
      EXPECT_TRUE(messages.Messages.empty()) << messages.Messages[0];
      EXPECT_FALSE(dialog.isVisible());
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
  }
  // Cancel closes whatever the edits hold.
  TScriptedMessages messages;
  // No list is set and Initialize isn't called; Cancel has to work without them.
  TAddUVSForm dialog(nullptr);
  dialog.FontContainer = Font;
  dialog.show();
  QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(messages.Messages.empty());
}

TEST_F(UVSDialogs, AddModifyDeleteSeveralAndClear) {
  std::unique_ptr<TUVSForm> form = Form();
  EXPECT_EQ(form->lblInfo->text().toStdString(), "The font contains 4 UVSes");
  // Modify and Delete depend on the selection, which is empty at first; Clear only needs rows.
  EXPECT_FALSE(form->btnModify->isEnabled());
  EXPECT_FALSE(form->btnDelete->isEnabled());
  EXPECT_TRUE(form->btnClear->isEnabled());

  // Add through the sequence dialog.
  DriveModal(
      [&](QWidget& aModal) {
        auto* add = dynamic_cast<TAddUVSForm*>(&aModal);
        ASSERT_NE(add, nullptr);
        TypeInto(*add->edBase, "$45");
        TypeInto(*add->edSelector, "$FE0F");
        TypeInto(*add->edGlyphName, "E");
        QTest::mouseClick(add->btnOK, Qt::LeftButton);
      },
      [&] { QTest::mouseClick(form->btnInsert, Qt::LeftButton); });
  EXPECT_EQ(form->vstGlyphNames->model()->rowCount(), 5);
  EXPECT_EQ(form->lblInfo->text().toStdString(), "The font contains 5 UVSes");
  // U+0045 is mapped to E, the font's own glyph for it, which makes the sequence a default one; B
  // mapped to Z below is not.
  EXPECT_EQ(form->vstGlyphNames->model()->index(4, 4).data().toString().toStdString(), "Default");

  // Modify the second row onto another glyph.
  SelectRows(*form, {1});
  EXPECT_TRUE(form->btnModify->isEnabled());
  DriveModal(
      [&](QWidget& aModal) {
        auto* add = dynamic_cast<TAddUVSForm*>(&aModal);
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(add->edBase->text().toStdString(), "$42");
        TypeInto(*add->edGlyphName, "Z");
        QTest::mouseClick(add->btnOK, Qt::LeftButton);
      },
      [&] { QTest::mouseClick(form->btnModify, Qt::LeftButton); });
  EXPECT_EQ(form->vstGlyphNames->model()->index(1, 1).data().toString().toStdString(), "Z");
  EXPECT_EQ(form->vstGlyphNames->model()->index(1, 4).data().toString().toStdString(), "Non-default");

  // Rows 0, 2 and 4 go; B and D stay.
  SelectRows(*form, {0, 2, 4});
  EXPECT_FALSE(form->btnModify->isEnabled());
  QTest::mouseClick(form->btnDelete, Qt::LeftButton);
  // Deleting has to allow for shifting rows: once row 0 is gone, C moves from row 2 to row 1, and
  // the old index 2 would hit D. B keeps the glyph Z set above.
  EXPECT_EQ(Text(form->UniVarSequences()), "$42 $FE00 Z;$44 $FE00 D;");
  EXPECT_EQ(form->lblInfo->text().toStdString(), "The font contains 2 UVSes");

  {
    // The block ends this script before the next one answers the same question with Yes.
    TScriptedMessages no({mrNo});
    QTest::mouseClick(form->btnClear, Qt::LeftButton);
    ASSERT_EQ(no.Messages.size(), 1u);
    EXPECT_EQ(no.Messages[0], "Are you sure you want to clear all Unicode Variation Sequences?");
    EXPECT_EQ(form->UniVarSequences().Count(), 2);
  }
  TScriptedMessages yes({mrYes});
  QTest::mouseClick(form->btnClear, Qt::LeftButton);
  EXPECT_EQ(form->UniVarSequences().Count(), 0);
  EXPECT_EQ(form->vstGlyphNames->model()->rowCount(), 0);
  EXPECT_FALSE(form->btnClear->isEnabled());
}

TEST_F(UVSDialogs, SaveInDollarNotationLoadBackAndRefuseDamagedFiles) {
  TTempFolder folder("vc-uvs-dialog");
  std::unique_ptr<TUVSForm> form = Form();
  form->UniVarSequences().Clear();
  // Added out of order, $82A6 before $42, so that the sorting on Load can be seen.
  form->UniVarSequences().AddSequence(0x82A6, 0xE0100, Glyph(*Font, "A"));
  form->UniVarSequences().AddSequence('B', 0xFE00, Glyph(*Font, "B"));
  form->Initialize();
  const std::string file = folder.Path() + "/list.uvs";
  ChooseFile(file, [&] { QTest::mouseClick(form->btnSave, Qt::LeftButton); });
  const std::string written = ReadFile(file);
  // The five digits of 0xE0100 are padded to six, while 0x82A6 stays at four.
  EXPECT_NE(written.find("$82A6 $0E0100 A\r\n"), std::string::npos) << written;
  EXPECT_EQ(Settings.OpenDialogInitialDirUVS, folder.Path());

  // Load replaces the list and sorts it by base.
  form->UniVarSequences().Clear();
  // Has to vanish on Load; if the file were merely appended, Q would still be in the text.
  form->UniVarSequences().AddSequence('Q', 0xFE00, Glyph(*Font, "Q"));
  ChooseFile(file, [&] { QTest::mouseClick(form->btnLoad, Qt::LeftButton); });
  EXPECT_EQ(Text(form->UniVarSequences()), "$42 $FE00 B;$82A6 $0E0100 A;");
  EXPECT_EQ(form->vstGlyphNames->model()->rowCount(), 2);

  // Random bytes are refused with a message; the list stays.
  const std::string damaged = folder.Path() + "/random.uvs";
  {
    std::mt19937 random(157);
    std::ofstream out(damaged, std::ios::binary);
    for (int i = 0; i < 4096; ++i) out.put(static_cast<char>(random()));
  }
  TScriptedMessages messages;
  ChooseFile(damaged, [&] { QTest::mouseClick(form->btnLoad, Qt::LeftButton); });
  ASSERT_EQ(messages.Messages.size(), 1u) << Text(form->UniVarSequences());
  EXPECT_NE(messages.Messages[0].find("random.uvs"), std::string::npos) << messages.Messages[0];
  EXPECT_EQ(Text(form->UniVarSequences()), "$42 $FE00 B;$82A6 $0E0100 A;");
  // A file of comments only is an empty list.
  const std::string empty = folder.Path() + "/empty.uvs";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the dialog reads it.
  std::ofstream(empty) << "# Unicode Variation Sequences\r\n# Base Selector GlyphName\r\n";
  ChooseFile(empty, [&] { QTest::mouseClick(form->btnLoad, Qt::LeftButton); });
  EXPECT_EQ(form->UniVarSequences().Count(), 0);
  // Still only the message about the damaged file: the empty list loaded without another.
  EXPECT_EQ(messages.Messages.size(), 1u);
}

TEST_F(UVSDialogs, RowsShowTheGlyphPicture) {
  std::unique_ptr<TUVSForm> form = Form();
  SelectRows(*form, {1});
  QTreeView& tree = *form->vstGlyphNames;
  // visualRect uses viewport coordinates, so the pixels are taken from a grab of the viewport and
  // not of the whole tree.
  const QRect row0 = tree.visualRect(tree.model()->index(0, 0));
  EXPECT_GE(row0.height(), 28);
  const QImage picture = tree.viewport()->grab().toImage();
  // Ink in the first column's picture area of an unselected row, and light
  // ink on the selected row.
  const auto darkIn = [&](const QRect& aRect) {
    int dark = 0;
    for (int y = aRect.top(); y <= aRect.bottom(); ++y)
      for (int x = aRect.left(); x < aRect.left() + 30; ++x) dark += qGray(picture.pixel(x, y)) < 80;
    return dark;
  };
  // Row 1 is the selected one, so row 0 shows its ink dark; more than 20 pixels below grey 80
  // count as a picture.
  EXPECT_GT(darkIn(row0), 20);
  SavePicture(*form, "vc-uvs-form.png");
  tree.grab().save(QString::fromStdString(std::string(::testing::TempDir()) + "vc-uvs-tree.png"));
}

}  // namespace
}  // namespace vc::testing
