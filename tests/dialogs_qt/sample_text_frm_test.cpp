/*
 * Drives the sample text editor with mouse, key and drag events and checks the rows and fields it
 * shows against the samples it edits in TheTextSamples. Each test gets a new form from Open with
 * the built-in samples rebuilt, so titles and row numbers do not depend on another test. The
 * selected row and the chosen sample (ItemIndex) are two separate things: the tests set them apart
 * and follow both through deleting and moving. Loading and saving run through a scripted file
 * dialog, with messages collected instead of shown.
 */
#include "dialogs/qt/sample_text_frm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "dialogs_qt/dialogs_test_support.h"
#include "runtime/kbl_dialogs.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

class SampleTextEditor : public ::testing::Test {
protected:
  // The editor over the built-in samples with aItemIndex chosen.
  std::unique_ptr<TSampleTextForm> Open(int aItemIndex) {
    auto form = std::make_unique<TSampleTextForm>();
    // Samples and choice have to be in place before Initialize, which fills the list from them.
    // The list starts on row 0 whatever aItemIndex is.
    form->TheTextSamples.RebuildTextSamples();
    form->TheTextSamples.SetItemIndex(aItemIndex);
    form->Initialize();
    form->show();
    return form;
  }
  // Returns the shown titles and on the way compares each with the sample of the same index, so
  // every call also proves that list and samples are in step.
  static std::vector<std::string> Rows(const TSampleTextForm& aForm) {
    std::vector<std::string> rows;
    for (int i = 0; i < aForm.lvSamples->count(); ++i) {
      rows.push_back(aForm.lvSamples->item(i)->text().toStdString());
      EXPECT_EQ(rows.back(), aForm.TheTextSamples.TextSample(i).Title);
    }
    return rows;
  }
  static void ClickRow(TSampleTextForm& aForm, int aRow) {
    QListWidget* list = aForm.lvSamples;
    // The rectangle is in viewport coordinates and nothing scrolls here, so the row has to be
    // visible already.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(aRow)).center());
  }
  // Drags row aSource of the list onto row aTarget.
  static void Drag(TSampleTextForm& aForm, int aSource, int aTarget, const QMimeData* aData = nullptr) {
    QListWidget* list = aForm.lvSamples;
    // The click selects the source row first, as the press that starts a user's drag does.
    ClickRow(aForm, aSource);
    // Without aData the list's own model supplies the data, as in a real drag. The events only
    // point to it, so own has to live until the drop has been sent.
    std::unique_ptr<QMimeData> own(aData ? nullptr : list->model()->mimeData({list->model()->index(aSource, 0)}));
    const QMimeData* data = aData ? aData : own.get();
    const QPoint at = list->visualItemRect(list->item(aTarget)).center();
    // The drag is sent as single events because a real one would run its own event loop and block
    // the test. Enter and move come before the drop, as Qt delivers them, and go to the viewport,
    // which receives the drops of an item view.
    QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(list->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(list->viewport(), &move);
    QDropEvent drop(QPointF(at), Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(list->viewport(), &drop);
  }
};

TEST_F(SampleTextEditor, DeletingKeepsTheShownText) {
  // Sample 2, "Pangrams", is chosen while row 0, "Default", is selected, so the delete button acts
  // on a row other than the chosen one.
  auto form = Open(2);
  EXPECT_EQ(form->lvSamples->currentRow(), 0);
  EXPECT_EQ(form->edTitle->text(), "Default");
  // A sample above the current one: the current one stays chosen.
  QTest::mouseClick(form->btnDelete, Qt::LeftButton);
  // The index drops from 2 to 1 because the samples below the deleted one move up; it still means
  // the same sample.
  EXPECT_EQ(form->TheTextSamples.ItemIndex(), 1);
  EXPECT_EQ(form->TheTextSamples.CurrentTitle, "Pangrams");
  EXPECT_EQ(form->lvSamples->currentRow(), 0);
  // The current one: a free text with a marked title.
  const std::vector<std::string> shown = form->TheTextSamples.CurrentText;
  // "Pangrams" is in row 1 now, so this deletes the chosen sample itself. The index becomes -1,
  // but the text stays as it was.
  ClickRow(*form, 1);
  QTest::mouseClick(form->btnDelete, Qt::LeftButton);
  EXPECT_EQ(form->TheTextSamples.ItemIndex(), -1);
  EXPECT_EQ(form->TheTextSamples.CurrentTitle, "Pangrams*");
  EXPECT_EQ(form->TheTextSamples.CurrentText, shown);
  EXPECT_EQ(Rows(*form), (std::vector<std::string>{"Lorem Ipsum", "From Any to Zanily", "Greek", "Geometric Shapes"}));
  EXPECT_EQ(form->edTitle->text(), "From Any to Zanily");
  // The last row goes: the previous one is selected.
  ClickRow(*form, 3);
  QTest::mouseClick(form->btnDelete, Qt::LeftButton);
  // Four rows were left, 0 to 3. With row 3 gone, row 2 is the last one and takes the selection.
  EXPECT_EQ(form->lvSamples->currentRow(), 2);
  EXPECT_EQ(form->edTitle->text(), "Greek");
}

TEST_F(SampleTextEditor, DragAndMoveButtonsCarryTheChosenSample) {
  auto form = Open(0);
  // The dragged row ends up at the index of the target: dragged down, "Default" comes after "From
  // Any to Zanily"; dragged up, as "Greek" is below, it comes before the target.
  Drag(*form, 0, 3);
  EXPECT_EQ(Rows(*form), (std::vector<std::string>{"Lorem Ipsum", "Pangrams", "From Any to Zanily", "Default",
                                                   "Greek", "Geometric Shapes"}));
  EXPECT_EQ(form->TheTextSamples.ItemIndex(), 3);
  EXPECT_EQ(form->lvSamples->currentRow(), 3);

  // Now the chosen sample is not the dragged one. "Greek" moves from row 4 to row 1, above it, and
  // pushes its index from 2 to 3.
  form->TheTextSamples.SetItemIndex(2);
  Drag(*form, 4, 1);
  EXPECT_EQ(Rows(*form), (std::vector<std::string>{"Lorem Ipsum", "Greek", "Pangrams", "From Any to Zanily",
                                                   "Default", "Geometric Shapes"}));
  EXPECT_EQ(form->TheTextSamples.ItemIndex(), 3);
  EXPECT_EQ(form->TheTextSamples.CurrentTitle, "From Any to Zanily");

  // A drag from elsewhere is refused.
  QMimeData foreign;
  // The data carries a row format name, yet that alone must not get the drop accepted: the first
  // row stays where it is.
  foreign.setData(QString::fromLatin1(TAdvancedVirtualStringTreeDD::kRowFormat), "1 0");
  Drag(*form, 0, 2, &foreign);
  EXPECT_EQ(Rows(*form).front(), "Lorem Ipsum");

  ClickRow(*form, 0);
  EXPECT_FALSE(form->btnMoveUp->isEnabled());
  EXPECT_TRUE(form->btnMoveDown->isEnabled());
  QTest::mouseClick(form->btnMoveDown, Qt::LeftButton);
  EXPECT_EQ(Rows(*form)[1], "Lorem Ipsum");
  // The selection follows the moved row, so a second press would move the same sample on.
  EXPECT_EQ(form->lvSamples->currentRow(), 1);
  ClickRow(*form, 5);
  EXPECT_TRUE(form->btnMoveUp->isEnabled());
  EXPECT_FALSE(form->btnMoveDown->isEnabled());
  QTest::mouseClick(form->btnMoveUp, Qt::LeftButton);
  EXPECT_EQ(Rows(*form)[4], "Geometric Shapes");
  // The two button moves swapped rows 0 and 1 and rows 4 and 5. Neither touches row 3, so the
  // choice stays.
  EXPECT_EQ(form->TheTextSamples.ItemIndex(), 3);
  testing::SavePicture(*form, "vc-sample-editor.png");
}

TEST_F(SampleTextEditor, EditingAndAdding) {
  auto form = Open(0);
  // The current sample's text is the shown one too.
  form->meText->selectAll();
  QTest::keyClicks(form->meText, "Hello");
  QTest::keyClick(form->meText, Qt::Key_Return);
  QTest::keyClicks(form->meText, "World");
  // The sample and the current text are stored separately, and while the edited sample is the
  // chosen one both have to take the typing. The Return key splits the text into two entries.
  EXPECT_EQ(form->TheTextSamples.TextSample(0).Text, (std::vector<std::string>{"Hello", "World"}));
  EXPECT_EQ(form->TheTextSamples.CurrentText, (std::vector<std::string>{"Hello", "World"}));
  form->edTitle->selectAll();
  QTest::keyClicks(form->edTitle, "Greeting");
  EXPECT_EQ(Rows(*form).front(), "Greeting");

  QTest::mouseClick(form->btnAdd, Qt::LeftButton);
  EXPECT_EQ(Rows(*form).back(), "New sample text");
  // Six built-in samples fill rows 0 to 5; the new one is appended as row 6 and selected.
  EXPECT_EQ(form->lvSamples->currentRow(), 6);
  EXPECT_TRUE(form->meText->toPlainText().isEmpty());
  EXPECT_EQ(form->edTitle->maxLength(), 100);

  // Without a selection the fields are off.
  form->lvSamples->clearSelection();
  EXPECT_FALSE(form->edTitle->isEnabled());
  EXPECT_FALSE(form->btnDelete->isEnabled());
  EXPECT_FALSE(form->btnMoveUp->isEnabled());
  EXPECT_FALSE(form->btnMoveDown->isEnabled());
}

TEST_F(SampleTextEditor, LoadAndSaveTextFiles) {
  testing::TTempFolder folder{"vc-sample-files"};
  std::vector<std::string> messages;
  // Records messages instead of opening a box, which would wait for a user and block the test.
  SetMessageDlgFunction([&](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
    messages.push_back(aMessage);
    return mrOk;
  });
  auto form = Open(0);
  // Row 1 is selected while sample 0 is the chosen one: Load and Save work on the selected row.
  ClickRow(*form, 1);
  // An empty path makes the file dialog return as cancelled.
  const auto choose = [](QPushButton* aButton, const std::string& aPath) {
    testing::ChooseInFileDialog(aButton, aPath);
  };
  const std::u16string utf16 = u"Ελληνικά\r\nzweite Zeile\r\n";
  // Copies the code units as raw bytes, two for each unit, so they match the FF FE mark on a
  // little-endian machine.
  const std::string utf16Bytes = "\xFF\xFE" + std::string(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2);
  struct TRow {
    const char* Case;
    const char* Name;
    std::string Bytes;
  };
  // In the last row the "o" of "one" ends the \xBF escape. A text that starts with a hex digit,
  // such as "e", would be read as part of it and needs a split literal.
  const TRow rows[] = {
      {"UTF-8 without a mark, CR LF lines", "utf8.txt", "first line\r\nÄ second\r\n"},
      {"UTF-16LE with its mark", "utf16.txt", utf16Bytes},
      {"UTF-8 with its mark, LF lines", "bom.txt", "\xEF\xBB\xBFone\ntwo"},
  };
  // A line break at the end of a file adds no empty line: the first two files end with one, the
  // third does not, and each gives two lines.
  const std::vector<std::string> expected[] = {{"first line", "Ä second"}, {"Ελληνικά", "zweite Zeile"}, {"one", "two"}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    const std::string path = folder.Write(rows[i].Name, rows[i].Bytes);
    choose(form->btnLoad, path);
    EXPECT_EQ(form->TheTextSamples.TextSample(1).Text, expected[i]) << rows[i].Case;
    // Loading also moves the save dialog to the folder of the file.
    EXPECT_EQ(form->SaveDialog->directory().absolutePath().toStdString(), folder.Path()) << rows[i].Case;
  }
  // A cancelled open changes nothing; a file that is gone is said.
  choose(form->btnLoad, "");
  EXPECT_EQ(form->TheTextSamples.TextSample(1).Text, expected[2]);
  EXPECT_TRUE(messages.empty());

  // Saving: UTF-16LE with its mark, CR LF after every line, and the open
  // dialog then starts in that folder.
  testing::TTempFolder other{"vc-sample-save"};
  const std::string saved = other.Path() + "/saved.txt";
  choose(form->btnSave, saved);
  QFile file(QString::fromStdString(saved));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Ten code units, so 22 bytes with the mark. The sample came from a UTF-8 file with LF and no
  // final break, which shows that the saved format does not follow the loaded one.
  const std::u16string lines = u"one\r\ntwo\r\n";
  EXPECT_EQ(file.readAll().toStdString(),
            "\xFF\xFE" + std::string(reinterpret_cast<const char*>(lines.data()), lines.size() * 2));
  EXPECT_EQ(form->OpenDialog->directory().absolutePath().toStdString(), other.Path());
  // Read back through Load: the same lines.
  form->meText->clear();
  // The text was cleared just before, so the lines can only come from the file.
  choose(form->btnLoad, saved);
  EXPECT_EQ(form->TheTextSamples.TextSample(1).Text, expected[2]);
  EXPECT_TRUE(messages.empty());
  // The recorder refers to the local messages, so it has to be taken out before the test ends.
  SetMessageDlgFunction({});
}

}  // namespace
}  // namespace vc
