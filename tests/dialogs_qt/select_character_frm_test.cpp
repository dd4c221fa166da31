// The select-character dialog on DejaVu Sans: the preset character's block
// and row are shown, the glyph column names the font's glyph, only named
// characters have rows, a character in no block leaves both lists at the
// first block, and a double click chooses.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "dialogs/qt/select_character_frm.h"
#include "dialogs_qt/dialogs_test_support.h"
#include "fontdata/unicode_blocks.h"
#include "model/fontcontainer.h"
#include "runtime/utils_numbers.h"

namespace vc {
namespace {

using testing::DriveModal;

// The dialog is created inside ExecuteSelectCharacter and reaches the test as a plain QWidget, so
// its lists are found by object name. The names passed here have to match those the dialog sets.
QTreeWidget& List(QWidget& aForm, const char* aName) {
  auto* list = aForm.findChild<QTreeWidget*>(aName);
  EXPECT_NE(list, nullptr) << aName;
  return *list;
}

class SelectCharacter : public ::testing::Test {
protected:
  void SetUp() override {
    // The dialog lists the blocks of this global table, so the tests make no sense while it is
    // empty.
    ASSERT_TRUE(UnicodeBlocks && UnicodeBlocks->Count() > 0);
    fFont = testing::ImportFont(testing::kDejaVuSans);
    // The notation is a global setting, and the expected texts such as "$41" depend on it.
    SetCodePointNotation(1);
  }
  std::unique_ptr<TFontContainer> fFont;
};

TEST_F(SelectCharacter, PresetIsShownAndOKReturnsIt) {
  int32_t codePoint = 0x41;
  bool ok = false;
  // The second function opens the modal dialog and returns only when it is closed; the first one
  // works on the form while it is open and has to close it. That is why ok and codePoint are
  // checked after the call.
  DriveModal(
      [&](QWidget& aForm) {
        QTreeWidget& blocks = List(aForm, "lvUnicodeBlocks");
        QTreeWidget& chars = List(aForm, "lvCharacters");
        EXPECT_EQ(blocks.topLevelItemCount(), UnicodeBlocks->Count());
        ASSERT_NE(blocks.currentItem(), nullptr);
        EXPECT_EQ(blocks.currentItem()->text(0), "$00");
        EXPECT_EQ(blocks.currentItem()->text(2), "Basic Latin");
        ASSERT_NE(chars.currentItem(), nullptr);
        EXPECT_EQ(chars.currentItem()->text(0), "$41");
        // The glyph column shows the glyph index as a number, so it is compared with the font's
        // own lookup.
        EXPECT_EQ(chars.currentItem()->text(1).toInt(), fFont->GlyphIndexByCodepoint(0x41));
        EXPECT_EQ(chars.currentItem()->text(2), "LATIN CAPITAL LETTER A");
        // Controls (U+0000 ...) are named "<control>" and have rows.
        EXPECT_EQ(chars.topLevelItem(0)->text(0), "$00");
        testing::SavePicture(aForm, "vc-select-character.png");
        // Another row, then OK.
        QTreeWidgetItem* b = chars.findItems("$42", Qt::MatchExactly, 0).value(0);
        // value(0) gives null when nothing was found, which ends the callback here before the row
        // is used.
        ASSERT_NE(b, nullptr);
        chars.setCurrentItem(b);
        QTest::mouseClick(aForm.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
      },
      [&] { ok = ExecuteSelectCharacter(nullptr, *fFont, codePoint); });
  EXPECT_TRUE(ok);
  // codePoint is both input and result: 0x41 goes in as the preset and the row selected before OK
  // comes out.
  EXPECT_EQ(codePoint, 0x42);
}

TEST_F(SelectCharacter, UnnamedAndBlocklessCharactersHaveNoRow) {
  const struct {
    int32_t Preset;
    const char* Block;  // the block shown first
  } cases[] = {
      {0x378, "Greek and Coptic"},  // unassigned inside a block
      {0x2FE5, nullptr},            // between two blocks: the first block
      {-1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Preset);
    int32_t codePoint = c.Preset;
    bool ok = false;
    DriveModal(
        [&](QWidget& aForm) {
          QTreeWidget& blocks = List(aForm, "lvUnicodeBlocks");
          QTreeWidget& chars = List(aForm, "lvCharacters");
          ASSERT_NE(blocks.currentItem(), nullptr);
          // A null Block stands for the first entry of the table, so the test does not depend on
          // its name.
          EXPECT_EQ(blocks.currentItem()->text(2).toStdString(),
                    c.Block ? c.Block : UnicodeBlocks->Get(0)->BlockName);
          EXPECT_TRUE(chars.selectedItems().isEmpty());
          const QString text = QString::fromStdString(CodePointToStr(c.Preset));
          EXPECT_TRUE(chars.findItems(text, Qt::MatchExactly, 0).isEmpty());
          QTest::keyClick(aForm.findChild<QPushButton*>("btnOK"), Qt::Key_Space);
        },
        [&] { ok = ExecuteSelectCharacter(nullptr, *fFont, codePoint); });
    EXPECT_TRUE(ok);
    // OK without a selected row still returns true, but the result is -1. The preset, 0x378 for
    // example, is not handed back.
    EXPECT_EQ(codePoint, -1);
  }
}

TEST_F(SelectCharacter, DoubleClickChoosesAndEscapeCancels) {
  int32_t codePoint = 0x0E01;
  bool ok = false;
  DriveModal(
      [&](QWidget& aForm) {
        QTreeWidget& blocks = List(aForm, "lvUnicodeBlocks");
        QTreeWidget& chars = List(aForm, "lvCharacters");
        EXPECT_EQ(blocks.currentItem()->text(2), "Thai");
        QTreeWidgetItem* item = chars.findItems("$0E02", Qt::MatchExactly, 0).value(0);
        ASSERT_NE(item, nullptr);
        // DejaVu Sans has no Thai: the glyph column is empty.
        EXPECT_EQ(item->text(1), "");
        const QRect rect = chars.visualItemRect(item);
        // The row next to the preset has to be in view already, since the clicks below go to
        // viewport coordinates.
        ASSERT_TRUE(chars.viewport()->rect().intersects(rect));
        // The single click first makes the row current, as the first half of a user's double click
        // does. The double click then closes the dialog without OK.
        QTest::mouseClick(chars.viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(chars.viewport(), Qt::LeftButton, {}, rect.center());
      },
      [&] { ok = ExecuteSelectCharacter(nullptr, *fFont, codePoint); });
  EXPECT_TRUE(ok);
  EXPECT_EQ(codePoint, 0x0E02);

  // Set anew because the double click left 0x0E02 here. ok is still true from that run, so the
  // false below can only come from the cancelled dialog.
  codePoint = 0x41;
  DriveModal([&](QWidget& aForm) { QTest::keyClick(&aForm, Qt::Key_Escape); },
             [&] { ok = ExecuteSelectCharacter(nullptr, *fFont, codePoint); });
  EXPECT_FALSE(ok);
  EXPECT_EQ(codePoint, 0x41);
}

}  // namespace
}  // namespace vc
