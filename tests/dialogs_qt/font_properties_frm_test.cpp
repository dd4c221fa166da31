// The hexadecimal view as a table of cases, and the font information dialog
// on DejaVu Sans: its figures against fontTools' recalculated ones, the
// unsupported tables of a font with a private table, deleting rows and
// double-clicking figures.

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>

#include "dialogs/qt/font_properties_frm.h"
#include "dialogs/qt/hex_view.h"
#include "dialogs_qt/dialogs_test_support.h"
#include "model/fontcontainer.h"
#include "model/table_stream.h"
#include "runtime/kbl_dialogs.h"
#include "support/oracle.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

// Counts up from aFirst, so Bytes(20, 0x40) gives 0x40 to 0x53. The counter is a byte too and
// would start again at 0 after 0xFF.
std::vector<uint8_t> Bytes(size_t aCount, uint8_t aFirst = 0) {
  std::vector<uint8_t> bytes(aCount);
  std::iota(bytes.begin(), bytes.end(), aFirst);
  return bytes;
}

TEST(HexView, LinesOffsetsPaddingAndCharacters) {
  struct TCase {
    std::vector<uint8_t> Data;
    std::vector<std::string> Lines;
  };
  // A line is an offset of four digits and a space (5), two groups of eight bytes in hex (16 each)
  // and the space between them (1), which makes 38 columns. One more space and sixteen characters
  // follow. In the first case 13 columns are used, hence the 25 spaces up to 38; the text has four
  // characters, hence 12 more. Empty data gives no line at all.
  const TCase cases[] = {
      {{}, {}},
      // Below 32 a space, 'A', and 0x80 as Windows-1252's euro sign.
      {{0x00, 0x1F, 0x41, 0x80}, {"0000 001f4180" + std::string(25, ' ') + " " + "  A\u20ac" + std::string(12, ' ')}},
      // 20 bytes: a full line, then four bytes padded to 38 before the text.
      {Bytes(20, 0x40),
       {"0000 4041424344454647 48494a4b4c4d4e4f @ABCDEFGHIJKLMNO",
        "0010 50515253                          PQRS            "}},
      // Exactly eight bytes: the extra space, then padding.
      {Bytes(8, 0x61), {"0000 6162636465666768                  abcdefgh        "}},
  };
  for (const TCase& c : cases) EXPECT_EQ(HexViewLines(c.Data), c.Lines);
}

// Uncut, 5000 bytes would take 313 lines of 16; the limit leaves 4096 / 16 = 256.
TEST(HexView, ShowsAtMostTheFirst4096Bytes) {
  const std::vector<uint8_t> data(5000, 0x20);
  const std::vector<std::string> lines = HexViewLines(data);
  ASSERT_EQ(lines.size(), 256u);
  // The last line shown is number 255 counted from zero, and 255 * 16 = 4080 is 0x0ff0.
  EXPECT_EQ(lines.back().substr(0, 5), "0ff0 ");
  EXPECT_EQ(HexViewLines(std::vector<uint8_t>(4096, 1)).size(), 256u);
  // One byte past a full line starts a second one.
  EXPECT_EQ(HexViewLines(std::vector<uint8_t>(17, 1)).size(), 2u);
}

// The font is made once and shared by the tests of the suite, so a test must leave sFont as it
// found it. Each test opens a form of its own.
class FontInformation : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    sFolder = new testing::TTempFolder("vc-fontinfo");
    const std::string path = sFolder->Path() + "/private.ttf";
    // The script writes a copy of DejaVu Sans with an extra table to path, which the import below
    // reads. If it fails, the assertion leaves this function and sFont stays null.
    ASSERT_EQ(testing::RunOracle("dialogs_qt/oracle/add_private_table.py", {testing::kDejaVuSans, path}).Status, 0);
    // The suite takes over ownership here; TearDownTestSuite deletes the font.
    sFont = testing::ImportFont(path).release();
  }
  static void TearDownTestSuite() {
    delete sFont;
    delete sFolder;
    sFont = nullptr;
    sFolder = nullptr;
  }

  // Finds rows by the text of their first column. Should a name occur twice, the later row wins.
  // The items still belong to the list, so the pointers hold only as long as the form and its rows
  // do.
  static std::map<std::string, QTreeWidgetItem*> Rows(QTreeWidget* aList) {
    std::map<std::string, QTreeWidgetItem*> rows;
    for (int i = 0; i < aList->topLevelItemCount(); ++i)
      rows[aList->topLevelItem(i)->text(0).toStdString()] = aList->topLevelItem(i);
    return rows;
  }
  // Unlike Rows this keeps the list's order and any duplicates, which the comparison with the
  // font's own table order needs.
  static std::vector<std::string> Tags(QTreeWidget* aList) {
    std::vector<std::string> tags;
    for (int i = 0; i < aList->topLevelItemCount(); ++i) tags.push_back(aList->topLevelItem(i)->text(0).toStdString());
    return tags;
  }
  // Sends a real click through the viewport, whose coordinates visualItemRect uses. The list
  // therefore has to be on a visible page when this is called.
  static void ClickRow(QTreeWidget* aList, int aRow) {
    const QRect r = aList->visualItemRect(aList->topLevelItem(aRow));
    QTest::mouseClick(aList->viewport(), Qt::LeftButton, {}, r.center());
  }

  // Font and file name are set before Initialize. The form is handed a plain pointer and the suite
  // goes on owning the font. The long path is for the label check: the text must fit the form's
  // width and still end in the file name.
  std::unique_ptr<TFontPropertiesForm> Open() {
    auto form = std::make_unique<TFontPropertiesForm>();
    form->fFontContainer = sFont;
    form->fFileName = "/usr/share/fonts/truetype/dejavu/a/rather/long/folder/name/for/the/label/DejaVuSans.ttf";
    form->Initialize();
    form->show();
    return form;
  }

  static testing::TTempFolder* sFolder;
  static TFontContainer* sFont;
};

testing::TTempFolder* FontInformation::sFolder = nullptr;
TFontContainer* FontInformation::sFont = nullptr;

TEST_F(FontInformation, FiguresEqualFontToolsRecalculatedValues) {
  auto form = Open();
  EXPECT_EQ(form->windowTitle(), "Font Information");
  EXPECT_EQ(form->pcPages->currentWidget(), form->tsCalculatedFields);
  EXPECT_LE(form->lblFileName->fontMetrics().horizontalAdvance(form->lblFileName->text()), form->width() - 16);
  EXPECT_TRUE(form->lblFileName->text().endsWith("DejaVuSans.ttf"));
  ASSERT_EQ(form->lvCalculatedFields->topLevelItemCount(), 19);
  EXPECT_EQ(form->lvCalculatedFields->topLevelItem(0)->text(0), "Number of Glyphs");
  EXPECT_EQ(form->lvCalculatedFields->topLevelItem(18)->text(0), "Last Character");
  const auto rows = Rows(form->lvCalculatedFields);
  const testing::TOracleResult oracle =
      testing::RunOracle("dialogs_qt/oracle/calculated_fields.py", {testing::kDejaVuSans});
  ASSERT_EQ(oracle.Status, 0);
  // Each line of the oracle is a row's name, a tab and the expected figure, compared as text with
  // the row's second column.
  for (const std::string& line : oracle.Lines()) {
    const size_t tab = line.find('\t');
    const std::string name = line.substr(0, tab);
    // Stops at a name the list does not have, because at() below would throw on it.
    ASSERT_TRUE(rows.count(name)) << name;
    EXPECT_EQ(rows.at(name)->text(1).toStdString(), line.substr(tab + 1)) << name;
  }
  // A figure without a glyph leaves the cell empty; an extreme names its glyph.
  EXPECT_TRUE(rows.at("Number of Glyphs")->text(2).isEmpty());
  EXPECT_FALSE(rows.at("Max. Points")->text(2).isEmpty());
  testing::SavePicture(*form, "font-information-calculated.png");
}

TEST_F(FontInformation, DoubleClickOnAFigureWithAGlyphChoosesItAndCloses) {
  auto form = Open();
  const auto rows = Rows(form->lvCalculatedFields);
  QTreeWidget* list = form->lvCalculatedFields;
  // The single click goes first because an item view takes a double click on an item that was not
  // pressed before as an ordinary press.
  auto doubleClick = [&](QTreeWidgetItem* aItem) {
    const QRect r = list->visualItemRect(aItem);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
  };
  doubleClick(rows.at("Number of Glyphs"));
  EXPECT_TRUE(form->isVisible());
  // -1 stands for no glyph chosen; a figure without a glyph must leave it so and keep the form
  // open.
  EXPECT_EQ(form->fSelectGlyphIndex, -1);
  doubleClick(rows.at("Max. Points"));
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->result(), mrOk);
  // The third column holds the glyph's index. The row can still be read here because closing only
  // hides the form, which lives until the end of the test.
  EXPECT_EQ(form->fSelectGlyphIndex, rows.at("Max. Points")->text(2).toInt());
}

TEST_F(FontInformation, UnsupportedTablesShowHexAndDeleteKeepsASelection) {
  auto form = Open();
  // The page has to be in front before rows are clicked, since the form opens on the calculated
  // figures.
  form->pcPages->setCurrentWidget(form->tsUnsupportedTables);
  QTreeWidget* list = form->lvUnsupportedTables;
  const std::vector<std::string> tags = Tags(list);
  // Only the tables the program does not model; the private one among them.
  std::vector<std::string> expected;
  // The expected tags come from the font itself, in its own order, so the test does not depend on
  // which extra tables DejaVu Sans brings along.
  for (int i = 0; i < sFont->UnknownTables().Count(); ++i)
    expected.push_back(sFont->UnknownTables().Items(i).TableTag().Raw());
  EXPECT_EQ(tags, expected);
  for (const char* modelled : {"glyf", "cmap", "name", "hmtx", "GSUB", "fpgm"})
    EXPECT_EQ(std::count(tags.begin(), tags.end(), modelled), 0) << modelled;
  const auto test = std::find(tags.begin(), tags.end(), "TEST");
  ASSERT_NE(test, tags.end());
  const int row = static_cast<int>(test - tags.begin());
  // No row is selected when the page is first shown, so there is nothing to delete or to view.
  EXPECT_FALSE(form->btnDelete->isEnabled());
  EXPECT_TRUE(form->mmHexView->toPlainText().isEmpty());

  ClickRow(list, row);
  EXPECT_TRUE(form->btnDelete->isEnabled());
  EXPECT_EQ(list->topLevelItem(row)->text(1), "20");
  EXPECT_TRUE(list->topLevelItem(row)->text(2).isEmpty());
  // The table holds the 20 bytes 0x00 to 0x13: sixteen on the first line and four on the second,
  // at offset 0x10. All are below 32, so the text part is blank.
  EXPECT_EQ(form->mmHexView->toPlainText().toStdString(),
            "0000 0001020304050607 08090a0b0c0d0e0f                 \n"
            "0010 10111213                                          ");
  EXPECT_EQ(form->mmHexView->textCursor().position(), 0);
  EXPECT_TRUE(QFontInfo(form->mmHexView->font()).fixedPitch());
  testing::SavePicture(*form, "font-information-tables.png");

  // Deleting the last row selects the one above; the font keeps the table.
  ClickRow(list, list->topLevelItemCount() - 1);
  // Read before the deletion, because this tag must turn up first in DeletedTableTags at the end.
  const std::string last = Tags(list).back();
  QTest::mouseClick(form->btnDelete, Qt::LeftButton);
  if (list->topLevelItemCount() > 0) {
    EXPECT_TRUE(list->topLevelItem(list->topLevelItemCount() - 1)->isSelected());
    EXPECT_TRUE(form->btnDelete->isEnabled());
  }
  // Deleting from the middle selects the row now at the same place.
  while (list->topLevelItemCount() > 1) {
    // Row 1 moves up to row 0 when row 0 goes, so its tag, noted beforehand, is the one that must
    // be selected afterwards. Each pass removes one row until a single one is left.
    ClickRow(list, 0);
    const std::string next = list->topLevelItem(1)->text(0).toStdString();
    QTest::mouseClick(form->btnDelete, Qt::LeftButton);
    EXPECT_EQ(list->selectedItems().value(0)->text(0).toStdString(), next);
  }
  // The only row: nothing selected afterwards, Delete disabled, view empty.
  ClickRow(list, 0);
  // One row must remain at this point, so the font needs at least two unknown tables: one for the
  // first deletion and one for this.
  QTest::mouseClick(form->btnDelete, Qt::LeftButton);
  EXPECT_EQ(list->topLevelItemCount(), 0);
  EXPECT_FALSE(form->btnDelete->isEnabled());
  EXPECT_TRUE(form->mmHexView->toPlainText().isEmpty());
  // The form only notes the tags of deleted rows, in the order of deletion. The font's own table
  // count stays the same, which also keeps sFont fit for other tests.
  ASSERT_EQ(form->DeletedTableTags().size(), expected.size());
  EXPECT_EQ(form->DeletedTableTags().front().Raw(), last);
  EXPECT_EQ(sFont->UnknownTables().Count(), static_cast<int>(expected.size()));
}

TEST_F(FontInformation, AFontWithoutUnknownTablesShowsAnEmptyPage) {
  // Declared before the form and so destroyed after it, as the form keeps a pointer to it.
  TFontContainer empty;
  TFontPropertiesForm form;
  form.fFontContainer = &empty;
  // Initialize is not called here, unlike in Open, yet the figures are expected to be filled in,
  // with 0 glyphs for an empty container.
  form.show();
  EXPECT_EQ(form.lvUnsupportedTables->topLevelItemCount(), 0);
  EXPECT_FALSE(form.btnDelete->isEnabled());
  EXPECT_EQ(form.lvCalculatedFields->topLevelItem(0)->text(1), "0");
}

}  // namespace
}  // namespace vc
