// The naming-field text editor ("Edit Naming Field", also "Edit SVG") as a
// user drives it: line breaks kept exactly through typing, pasting and
// deleting, "Fix Line Breaks", files loaded in every encoding a user meets
// (and refused when too large), saved as UTF-8 through the save dialog; and
// the glyph window's EditSvgText on top of it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/qt/advanced_edit_frm.h"
#include "dialogs/qt/glyph_window_dialogs.h"
#include "dialogs/qt/naming_text_edit.h"
#include "dialogs_qt/dialogs_test_support.h"
#include "model/guide_line_settings.h"
#include "platform/file_io.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"

namespace vc {
namespace {

namespace fs = std::filesystem;

class NamingEditor : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/vc_naming_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    fDir = pattern;
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      fMessages.push_back(aMessage);
      return static_cast<int>(mrOk);
    });
  }
  void TearDown() override {
    SetMessageDlgFunction({});
    fs::remove_all(fDir);
  }

  std::string WriteFixture(const std::string& aName, const std::string& aBytes) {
    const std::string path = (fDir / aName).string();
    EXPECT_TRUE(platform::WriteFileAtomic(path, aBytes));
    return path;
  }
  // Puts the path into the dialog's file name box and accepts, as Enter
  // there does (typed keys would go to the box's completion pop-up).
  static void ChooseFile(QFileDialog& aDialog, const std::string& aPath) {
    auto* edit = aDialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setText(QString::fromStdString(aPath));
    static_cast<QDialog&>(aDialog).accept();
  }
  static void PutCursor(TNamingTextEdit& aEdit, int aPosition) {
    QTextCursor cursor = aEdit.textCursor();
    cursor.setPosition(aPosition);
    aEdit.setTextCursor(cursor);
  }

  fs::path fDir;
  std::vector<std::string> fMessages;
};

TEST_F(NamingEditor, PastedBareLineFeedsAreKeptUntilFixLineBreaks) {
  TAdvancedEditForm form;
  form.show();
  EXPECT_EQ(form.windowTitle(), "Edit Naming Field");
  EXPECT_FALSE(form.btnHelp->isVisible());
  EXPECT_FALSE(form.btnFixLineBreaks->isEnabled());
  QApplication::clipboard()->setText("Line one\nLine two\nLine three");
  form.Memo->setFocus();
  QTest::keyClick(form.Memo, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form.Text(), "Line one\nLine two\nLine three");
  EXPECT_EQ(form.Memo->blockCount(), 3);
  EXPECT_TRUE(form.btnFixLineBreaks->isEnabled());
  testing::SavePicture(form, "naming_editor_pasted.png");

  QTest::mouseClick(form.btnFixLineBreaks, Qt::LeftButton);
  EXPECT_EQ(form.Text(), "Line one\r\nLine two\r\nLine three");
  EXPECT_FALSE(form.btnFixLineBreaks->isEnabled());
  EXPECT_EQ(form.Memo->blockCount(), 3);
}

TEST_F(NamingEditor, EditsKeepEveryOtherBreakAndEnterAddsCrLf) {
  TAdvancedEditForm form;
  form.show();
  form.SetText("a\rb\nc\r\nd");
  ASSERT_EQ(form.Memo->blockCount(), 4);
  EXPECT_TRUE(form.btnFixLineBreaks->isEnabled());
  form.Memo->setFocus();

  // Typing at the end and Enter in the middle of a line.
  form.Memo->moveCursor(QTextCursor::End);
  QTest::keyClicks(form.Memo, "!");
  EXPECT_EQ(form.Text(), "a\rb\nc\r\nd!");
  PutCursor(*form.Memo, 3);  // after "b"
  QTest::keyClick(form.Memo, Qt::Key_Return);
  EXPECT_EQ(form.Text(), "a\rb\r\n\nc\r\nd!");
  QTest::keyClick(form.Memo, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(form.Text(), "a\rb\r\n\r\n\nc\r\nd!");

  // Deleting whole breaks: the lone CR after "a", then the CR LF before "d"
  // with Backspace.
  PutCursor(*form.Memo, 1);
  QTest::keyClick(form.Memo, Qt::Key_Delete);
  EXPECT_EQ(form.Text(), "ab\r\n\r\n\nc\r\nd!");
  form.Memo->moveCursor(QTextCursor::End);
  QTest::keyClick(form.Memo, Qt::Key_Left);
  QTest::keyClick(form.Memo, Qt::Key_Left);
  QTest::keyClick(form.Memo, Qt::Key_Backspace);
  EXPECT_EQ(form.Text(), "ab\r\n\r\n\ncd!");
  // A selection across breaks replaced by pasted text with its own break.
  QTextCursor cursor = form.Memo->textCursor();
  cursor.setPosition(2);
  cursor.setPosition(5, QTextCursor::KeepAnchor);  // the three breaks
  form.Memo->setTextCursor(cursor);
  QApplication::clipboard()->setText("-\r-");
  QTest::keyClick(form.Memo, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form.Text(), "ab-\r-cd!");

  // Undo gives the text back with the breaks it had.
  QTest::keyClick(form.Memo, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form.Text(), "ab\r\n\r\n\ncd!");
  QTest::keyClick(form.Memo, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(form.Text(), "ab-\r-cd!");
}

TEST_F(NamingEditor, LoadedFilesDecodeByMarkOrContent) {
  // "Café – ©" and a break, in every encoding a text file comes in.
  const std::string text = "Caf\xC3\xA9 \xE2\x80\x93 \xC2\xA9\r\nx";
  const std::string utf16le("\xFF\xFE" "C\0a\0f\0\xE9\0 \0\x13\x20 \0\xA9\0\r\0\n\0x\0", 24);
  const std::string utf16be("\xFE\xFF" "\0C\0a\0f\0\xE9\0 \x20\x13\0 \0\xA9\0\r\0\n\0x", 24);
  struct Case {
    const char* Name;
    std::string Bytes;
    std::string Text;
  };
  const std::vector<Case> cases = {
      {"utf8.txt", text, text},
      {"utf8bom.txt", "\xEF\xBB\xBF" + text, text},
      {"utf16le.txt", utf16le, text},
      {"utf16be.txt", utf16be, text},
      {"cp1252.txt", "Caf\xE9 \x96 \xA9\r\nx", text},
      {"cr.txt", "one\rtwo\r", "one\rtwo\r"},
      // Damaged UTF-16: an odd last byte, a lone high surrogate.
      {"odd.txt", std::string("\xFF\xFE" "a\0b\0c", 7), "ab\xEF\xBF\xBD"},
      {"surrogate.txt", std::string("\xFF\xFE" "a\0\x00\xD8" "b\0", 8), "a\xEF\xBF\xBD" "b"},
      {"empty.txt", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeNamingTextBytes(c.Bytes), c.Text) << c.Name;
    TAdvancedEditForm form;
    form.SetText("before");
    ASSERT_TRUE(form.LoadFromFile(WriteFixture(c.Name, c.Bytes))) << c.Name;
    EXPECT_EQ(form.Text(), c.Text) << c.Name;
  }
  EXPECT_TRUE(fMessages.empty());
}

TEST_F(NamingEditor, TooLargeAndMissingFilesAreRefusedAndTheTextStays) {
  const std::string large = WriteFixture("large.txt", std::string(17 << 20, 'a'));
  const std::string missing = (fDir / "missing.txt").string();
  for (const std::string& path : {large, missing}) {
    TAdvancedEditForm form;
    form.SetText("kept\r\n");
    fMessages.clear();
    EXPECT_FALSE(form.LoadFromFile(path));
    EXPECT_EQ(form.Text(), "kept\r\n");
    ASSERT_EQ(fMessages.size(), 1u);
    EXPECT_NE(fMessages[0].find(path), std::string::npos) << fMessages[0];
  }
  EXPECT_NE(fMessages[0].find("cannot be read"), std::string::npos) << fMessages[0];
}

TEST_F(NamingEditor, LoadAndSaveGoThroughTheirDialogsAndTheFolderSetting) {
  TAppSettings settings;
  TAdvancedEditForm form;
  form.AppSettings = &settings;
  form.show();
  const std::string source = WriteFixture("source.txt", "first\nsecond");
  testing::DriveModal(
      [&](QWidget& aDialog) {
        auto* dialog = qobject_cast<QFileDialog*>(&aDialog);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog, form.OpenDialog);
        ChooseFile(*dialog, source);
      },
      [&] { QTest::mouseClick(form.btnLoad, Qt::LeftButton); });
  EXPECT_EQ(form.Text(), "first\nsecond");
  EXPECT_EQ(settings.OpenDialogInitialDirNamingField, fDir.string());

  // Saved as UTF-8 without a mark, breaks as they are.
  form.SetText("caf\xC3\xA9\r\nend\n");
  const std::string target = (fDir / "saved.txt").string();
  testing::DriveModal(
      [&](QWidget& aDialog) {
        auto* dialog = qobject_cast<QFileDialog*>(&aDialog);
        ASSERT_EQ(dialog, form.SaveDialog);
        ChooseFile(*dialog, target);
      },
      [&] { QTest::mouseClick(form.btnSave, Qt::LeftButton); });
  std::string bytes;
  ASSERT_TRUE(platform::ReadFileBytes(target, bytes));
  EXPECT_EQ(bytes, "caf\xC3\xA9\r\nend\n");

  // A folder that does not exist: the message names the file.
  EXPECT_FALSE(WriteNamingTextFile((fDir / "no" / "such.txt").string(), "x"));
  ASSERT_EQ(fMessages.size(), 1u);
  EXPECT_NE(fMessages[0].find((fDir / "no" / "such.txt").string()), std::string::npos);
}

TEST_F(NamingEditor, EditSvgTextReturnsTheEditOnlyOnOk) {
  TGlyphWindowDialogs dialogs(nullptr, nullptr);
  const std::string original = "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<circle r=\"5\"/></svg>";
  struct Case {
    bool Ok;
    std::string Expected;
  };
  for (const Case& c : {Case{true, original + "<!-- x -->"}, Case{false, original}}) {
    std::string svg = original;
    bool answer = !c.Ok;
    testing::DriveModal(
        [&](QWidget& aDialog) {
          auto* form = dynamic_cast<TAdvancedEditForm*>(&aDialog);
          ASSERT_NE(form, nullptr);
          EXPECT_EQ(form->windowTitle(), "Edit SVG");
          EXPECT_EQ(form->OpenDialog->nameFilters(), (QStringList{"SVG Files (*.svg)", "All Files (*)"}));
          EXPECT_EQ(form->SaveDialog->defaultSuffix(), "svg");
          EXPECT_EQ(form->Text(), original);
          EXPECT_TRUE(form->btnFixLineBreaks->isEnabled());  // a bare LF in the document
          form->Memo->setFocus();
          form->Memo->moveCursor(QTextCursor::End);
          QTest::keyClicks(form->Memo, "<!-- x -->");
          if (c.Ok) {
            testing::SavePicture(*form, "edit_svg.png");
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
          } else {
            QTest::keyClick(form, Qt::Key_Escape);
          }
        },
        [&] { answer = dialogs.EditSvgText(svg); });
    EXPECT_EQ(answer, c.Ok);
    EXPECT_EQ(svg, c.Expected);
  }
  EXPECT_TRUE(fMessages.empty());
}

}  // namespace
}  // namespace vc
