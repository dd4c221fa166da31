// The glyph-name dialog on a small font: find and replace (empty search,
// expressions), edit mode lines, the scope chosen from the selection, the
// refused new names (empty, taken by another glyph) that keep OK disabled,
// the information line, GetNewGlyphNames in ascending order, and the
// histories written by Finalize.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

#include <algorithm>

#include "dialogs/qt/glyph_name_frm.h"
#include "dialogs_qt/dialogs_test_support.h"
#include "document/true_type_font_manager.h"
#include "export/open_type_exporter.h"
#include "export/true_type_font_exporter_options.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/selected_glyph_list.h"
#include "runtime/application_settings.h"
#include "support/oracle.h"
#include "support/requires.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

class GlyphNames : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* name : {".notdef", "a", "b", "a.sc", "sc.alt", "Aa", "c", "d", "e", "f"})
      fFont.AddGlyph()->SetName(name);
  }
  TGlyphNameForm& Open(std::vector<int32_t> aSelected, bool aFreeEdit) {
    fSelection.Clear();
    for (int32_t i : aSelected) fSelection.SetSelected(i, true);
    fForm = std::make_unique<TGlyphNameForm>(fSettings);
    fForm->Initialize(fFont, fSelection, aFreeEdit);
    fForm->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(fForm.get()));
    return *fForm;
  }
  // The "New" column of every row, and its colour.
  std::vector<std::string> NewNames() {
    std::vector<std::string> names;
    for (const TGlyphNameNodeData& row : fForm->Model().Rows()) names.push_back(row.NewName);
    return names;
  }
  QColor NewColour(int aRow) {
    return fForm->Model().data(fForm->Model().index(aRow, 2), Qt::ForegroundRole).value<QColor>();
  }
  static void Type(QComboBox* aBox, const char* aText) {
    aBox->lineEdit()->clear();
    QTest::keyClicks(aBox->lineEdit(), aText);
  }

  TFontContainer fFont;
  TSelectedGlyphList fSelection;
  TAppSettings fSettings;
  std::unique_ptr<TGlyphNameForm> fForm;
};

TEST_F(GlyphNames, EmptySearchChangesNothingAndTheWholeFontIsListed) {
  TGlyphNameForm& form = Open({3}, false);
  EXPECT_EQ(form.windowTitle(), "Find and Replace Glyph Names");
  EXPECT_TRUE(form.rbGlobal->isChecked());
  ASSERT_EQ(form.Model().rowCount(), 10);
  for (int r = 0; r < 10; ++r) {
    EXPECT_EQ(form.Model().Rows()[static_cast<size_t>(r)].NewName, fFont.Items(r)->Name());
    EXPECT_EQ(NewColour(r), QColor(192, 192, 192));
  }
  EXPECT_EQ(form.lblInfo->text(), "Editing 10 glyph names");
  EXPECT_FALSE(form.btnPattern->isEnabled());
  TSelectedGlyphList glyphs;
  std::vector<std::string> names;
  form.GetNewGlyphNames(glyphs, names);
  EXPECT_EQ(glyphs.Count(), 0);
  EXPECT_TRUE(names.empty());
}

TEST_F(GlyphNames, PlainAndExpressionReplaceOnTheRows) {
  TGlyphNameForm& form = Open({}, false);
  QTest::mouseClick(form.cbCaseSensitive, Qt::LeftButton, {}, QPoint(6, form.cbCaseSensitive->height() / 2));
  ASSERT_FALSE(form.cbCaseSensitive->isChecked());
  Type(form.cbTextToFind, "A");
  Type(form.cbReplaceWith, "b");
  // "a" -> "b" is taken by glyph 2, "a.sc" -> "b.sc" is fine, "Aa" -> "bb".
  EXPECT_EQ(NewNames()[5], "bb");
  EXPECT_EQ(NewNames()[3], "b.sc");
  EXPECT_EQ(form.Model().Rows()[1].Problem, "Another glyph has this name.");
  EXPECT_EQ(NewColour(1), QColor(Qt::red));
  EXPECT_EQ(form.Model().data(form.Model().index(1, 2), Qt::ToolTipRole).toString(), "Another glyph has this name.");
  EXPECT_FALSE(form.btnOK->isEnabled());

  QTest::mouseClick(form.cbRegularExpressions, Qt::LeftButton, {}, QPoint(6, form.cbRegularExpressions->height() / 2));
  EXPECT_TRUE(form.btnPattern->isEnabled());
  QTest::mouseClick(form.cbCaseSensitive, Qt::LeftButton, {}, QPoint(6, form.cbCaseSensitive->height() / 2));
  Type(form.cbTextToFind, "sc");
  // The pattern menu appends its fragment: "sc" + "$".
  form.pmPatterns->actions()[1]->trigger();
  EXPECT_EQ(form.cbTextToFind->currentText(), "sc$");
  Type(form.cbReplaceWith, "smcp");
  EXPECT_EQ(NewNames()[3], "a.smcp");
  EXPECT_EQ(NewNames()[4], "sc.alt");
  EXPECT_EQ(NewColour(3), QColor(0, 0, 128));
  EXPECT_EQ(NewColour(4), QColor(192, 192, 192));
  EXPECT_EQ(form.lblInfo->text(), "Changing 1 out of 10");
  EXPECT_TRUE(form.btnOK->isEnabled());
  // A pattern that does not compile changes nothing and says nothing.
  Type(form.cbTextToFind, "(");
  EXPECT_EQ(form.ChangedCount(), 0);
  testing::SavePicture(form, "vc-glyph-names-find.png");
}

// Edits of the replacement alone reuse which rows the search matched; a
// change of the case option finds the matches again.
TEST_F(GlyphNames, ReplacementEditsKeepTheRowsOfTheSameSearch) {
  TGlyphNameForm& form = Open({}, false);
  ASSERT_TRUE(form.cbCaseSensitive->isChecked());
  Type(form.cbTextToFind, "a");
  Type(form.cbReplaceWith, "x");
  EXPECT_EQ(NewNames(), (std::vector<std::string>{".notdef", "x", "b", "x.sc", "sc.xlt", "Ax", "c", "d", "e", "f"}));
  Type(form.cbReplaceWith, "q");
  EXPECT_EQ(NewNames(), (std::vector<std::string>{".notdef", "q", "b", "q.sc", "sc.qlt", "Aq", "c", "d", "e", "f"}));
  QTest::mouseClick(form.cbCaseSensitive, Qt::LeftButton, {}, QPoint(6, form.cbCaseSensitive->height() / 2));
  EXPECT_EQ(NewNames()[5], "qq");
  Type(form.cbReplaceWith, "");
  EXPECT_EQ(NewNames()[5], "");
  EXPECT_EQ(form.Model().Rows()[5].Problem, "The new name is empty.");
}

TEST_F(GlyphNames, EditModeLinesRenameTheSelectedRows) {
  TGlyphNameForm& form = Open({1, 2, 6, 7, 8}, true);
  EXPECT_EQ(form.windowTitle(), "Edit Glyph Names");
  EXPECT_FALSE(form.rgScope->isVisible());
  EXPECT_TRUE(form.rbSelected->isChecked());
  ASSERT_EQ(form.Model().rowCount(), 5);
  EXPECT_EQ(form.mmGlyphNames->toPlainText(), "a\nb\nc\nd\ne");
  // Three lines for five glyphs: the last two keep their names.
  form.mmGlyphNames->setPlainText("b\na\nc.alt");
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"b", "a", "c.alt", "d", "e"}));
  EXPECT_EQ(form.lblInfo->text(), "Changing 3 out of 5");
  EXPECT_TRUE(form.btnOK->isEnabled());  // a and b swapped is allowed
  // An empty line and a name another glyph keeps are refused; a space is not.
  form.mmGlyphNames->setPlainText("\na.sc\nc d");
  EXPECT_EQ(form.Model().Rows()[0].Problem, "The new name is empty.");
  EXPECT_EQ(form.Model().Rows()[1].Problem, "Another glyph has this name.");
  EXPECT_EQ(form.Model().Rows()[2].Problem, "");
  EXPECT_FALSE(form.btnOK->isEnabled());
  testing::SavePicture(form, "vc-glyph-names-edit.png");
  form.mmGlyphNames->setPlainText("a\nb\nc\nd\ne.alt\nextra\nlines");
  EXPECT_EQ(form.lblInfo->text(), "Changing 1 out of 5");
  EXPECT_TRUE(form.btnOK->isEnabled());
}

TEST_F(GlyphNames, NewNamesComeBackAscendingAndHistoriesAreStored) {
  fSettings.GlyphNamesHistorySearch = "old\nE\n";
  TGlyphNameForm& form = Open({}, false);
  EXPECT_EQ(form.cbTextToFind->count(), 2);
  // The scope group refills the list.
  QTest::mouseClick(form.rbSelected, Qt::LeftButton, {}, QPoint(6, form.rbSelected->height() / 2));
  EXPECT_EQ(form.Model().rowCount(), 0);
  QTest::mouseClick(form.rbGlobal, Qt::LeftButton, {}, QPoint(6, form.rbGlobal->height() / 2));
  EXPECT_EQ(form.Model().rowCount(), 10);
  // Two of ten through one expression.
  QTest::mouseClick(form.cbRegularExpressions, Qt::LeftButton, {}, QPoint(6, form.cbRegularExpressions->height() / 2));
  Type(form.cbTextToFind, "^([cf])$");
  Type(form.cbReplaceWith, "$1.alt");
  EXPECT_EQ(form.lblInfo->text(), "Changing 2 out of 10");
  TSelectedGlyphList glyphs;
  std::vector<std::string> names;
  form.GetNewGlyphNames(glyphs, names);
  ASSERT_EQ(glyphs.Count(), 2);
  EXPECT_EQ(glyphs.Items(0), 6);
  EXPECT_EQ(glyphs.Items(1), 9);
  EXPECT_EQ(names, (std::vector<std::string>{"c.alt", "f.alt"}));
  form.Finalize();
  EXPECT_EQ(fSettings.GlyphNamesHistorySearch, "^([cf])$\nold\nE\n");
  EXPECT_EQ(fSettings.GlyphNamesHistoryReplace, "$1.alt\n");
  EXPECT_TRUE(fSettings.GlyphNamesOptionsRE);
  EXPECT_TRUE(fSettings.GlyphNamesOptionsCS);
}

TEST(GlyphNamesOnAFont, RenamedDejaVuSansExportsExactlyTheNewNames) {
  auto document = std::make_unique<TTrueTypeFontManager>();
  TActionStatus status;
  document->LoadFontFromFileEx(testing::kDejaVuSans, status);
  ASSERT_TRUE(status.StatusSucceeded()) << status.fInfo;
  TFontContainer& font = document->FontContainer();
  TAppSettings settings;
  settings.GlyphNamesOptionsRE = true;
  TSelectedGlyphList selection;
  TGlyphNameForm form(settings);
  form.Initialize(font, selection, false);
  form.show();
  // The unencoded Arabic marks get another prefix (an encoded glyph takes
  // the release name of its character when exported).
  form.cbTextToFind->setEditText("^arabic_(\\w+)$");
  form.cbReplaceWith->setEditText("arabicmark.$1");
  EXPECT_GE(form.ChangedCount(), 5);
  ASSERT_TRUE(form.btnOK->isEnabled());
  TSelectedGlyphList glyphs;
  std::vector<std::string> names;
  form.GetNewGlyphNames(glyphs, names);
  document->SetGlyphNames(glyphs, names);
  std::vector<std::string> expected{"post 2"};
  for (int32_t i = 0; i < font.Count(); ++i) expected.push_back(font.Items(i)->Name());
  EXPECT_EQ(std::count(expected.begin(), expected.end(), "arabicmark.dot"), 1);

  testing::TTempFolder folder("vc-renamed");
  TCustomTTFExportOptions options;
  options.IncludeGlyphNames = TGlyphNameStyle::gnsRelease;
  options.ExcludeUnusedGlyphs = false;
  const std::string file = folder.Path() + "/Renamed.ttf";
  TOpenTypeExporter(font, options, nullptr).ExportToFile(file);
  const testing::TOracleResult order = testing::RunOracle("dialogs_qt/oracle/glyph_order.py", {file});
  ASSERT_EQ(order.Status, 0);
  // The release names the exporter writes keep every new name at its glyph,
  // and the post table holds each name once.
  const std::vector<std::string> lines = order.Lines();
  ASSERT_EQ(lines.size(), expected.size());
  EXPECT_EQ(lines[0], "post 2");
  for (int32_t n = 0; n < glyphs.Count(); ++n)
    EXPECT_EQ(lines[static_cast<size_t>(glyphs.Items(n)) + 1], names[static_cast<size_t>(n)]);
  std::vector<std::string> sorted(lines.begin() + 1, lines.end());
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "arabic_dot"), 0);
}

// The "Index" column on DejaVu Sans: 28-pixel rows, each cell a filled
// thumbnail of the glyph before its index; a repaint copies the kept
// thumbnails instead of drawing the outlines again.
TEST(GlyphNamesOnAFont, IndexCellsShowAThumbnailBeforeTheIndex) {
  VC_REQUIRE_FILE(testing::kDejaVuSans);
  std::unique_ptr<TFontContainer> font = testing::ImportFont(testing::kDejaVuSans);
  TAppSettings settings;
  TSelectedGlyphList selection;
  TGlyphNameForm form(settings);
  form.Initialize(*font, selection, false);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  TGlyphContainer* h = nullptr;
  font->GlyphByName("H", h);
  ASSERT_NE(h, nullptr);
  const QModelIndex cell = form.Model().index(h->GlyphIndex(), 0);
  form.vstGlyphNames->scrollTo(cell, QAbstractItemView::PositionAtTop);
  form.vstGlyphNames->clearSelection();
  QRect rect = form.vstGlyphNames->visualRect(cell);
  EXPECT_EQ(rect.height(), TGlyphNameIndexDelegate::kRowHeight);
  const QImage shot = form.vstGlyphNames->viewport()->grab().toImage();
  if (const char* out = std::getenv("VC_GRAB_DIR"))
    form.grab().save(QString::fromStdString(std::string(out) + "/glyph_name_index_column.png"));
  const qreal ratio = shot.devicePixelRatio();
  const auto inkColumns = [&](int aFrom, int aTo) {
    // Columns of the cell's band between aFrom and aTo (cell pixels) that
    // hold a dark pixel.
    int columns = 0;
    for (int x = aFrom; x < aTo; ++x)
      for (int y = rect.top() + 2; y < rect.bottom() - 1; ++y)
        if (qGray(shot.pixel(static_cast<int>((rect.left() + x) * ratio), static_cast<int>(y * ratio))) < 100) {
          ++columns;
          break;
        }
    return columns;
  };
  // "H" at 0.75 x 28 px per em: two stems from x = 2 + 8 onwards; its
  // advance (1508 units, about 21 px) puts the index at 2 + 25.
  const int stems = inkColumns(8, 26);
  EXPECT_GE(stems, 3) << "the thumbnail";
  EXPECT_LT(stems, 18) << "two stems with a gap, not a block";
  EXPECT_GT(inkColumns(28, 60), 3) << "the index text";
  EXPECT_EQ(inkColumns(0, 8), 0);

  const int64_t drawn = form.IndexDelegate().ThumbnailsDrawn();
  EXPECT_GT(drawn, 0);
  form.vstGlyphNames->viewport()->grab();
  form.vstGlyphNames->viewport()->grab();
  EXPECT_EQ(form.IndexDelegate().ThumbnailsDrawn(), drawn) << "repaints draw no outline again";
}

}  // namespace
}  // namespace vc
