// The glyph-properties export dialog: the first use, stored separators
// read back, condensed ranges disabling three groups that still answer,
// the proposed file name per separator, a cancelled save dialog keeping
// the dialog open, and the column mask.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "dialogs/qt/export_glyph_properties_frm.h"
#include "dialogs_qt/dialogs_test_support.h"
#include "document/true_type_font_manager.h"
#include "runtime/application_settings.h"
#include "runtime/utils_numbers.h"
#include "support/oracle.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

using testing::DriveModal;

// Clicks near the left edge, on the indicator, since a radio button wider than its text ignores
// clicks past it.
void ClickRadio(QRadioButton* aRadio) { QTest::mouseClick(aRadio, Qt::LeftButton, {}, QPoint(6, aRadio->height() / 2)); }

TEST(ExportGlyphPropertiesForm, FirstUseShowsTheDefaults) {
  TAppSettings settings;
  TExportGlyphPropertiesForm form(settings);
  EXPECT_TRUE(form.rbEntireFont->isChecked());
  EXPECT_TRUE(form.rbFlatList->isChecked());
  EXPECT_TRUE(form.rbByCodePoint->isChecked());
  EXPECT_TRUE(form.rbClipboard->isChecked());
  // A bit mask: 11 is 8 + 2 + 1, so bits 0, 1 and 3 are set.
  EXPECT_EQ(form.GetColumns(), 11);
  EXPECT_TRUE(form.GetIncludeColumnNames());
  EXPECT_TRUE(form.GetExcludeUnencodedGlyphs());
  EXPECT_FALSE(form.GetExcludePUA());
  EXPECT_EQ(form.cbSeparator->currentText(), "Tab");
  EXPECT_EQ(form.GetDelimiter(), u'\t');
  EXPECT_EQ(form.cbEnclosure->currentText(), "Nothing");
  EXPECT_FALSE(form.edCustomSeparator->isEnabled());
  form.show();
  testing::SavePicture(form, "vc-export-glyph-properties.png");
}

// Checks how stored values reach the controls, then what OK writes back, then how a custom
// separator is turned into the bytes of the options.
TEST(ExportGlyphPropertiesForm, StoredSeparatorsAndMasksReadBack) {
  const struct {
    char16_t Stored;
    const char* Item;
    char16_t Delimiter;
  } cases[] = {{u'|', "Custom", u'|'}, {u',', "Comma", u','}, {u';', "Semicolon", u';'}, {u'\x1f', "Tab", u'\t'}};
  for (const auto& c : cases) {
    TAppSettings settings;
    settings.ExportGlyphPropertiesDelimiter = c.Stored;
    TExportGlyphPropertiesForm form(settings);
    EXPECT_EQ(form.cbSeparator->currentText(), c.Item);
    EXPECT_EQ(form.GetDelimiter(), c.Delimiter);
  }
  TAppSettings settings;
  settings.ExportGlyphPropertiesColumns = 0x7FFF;  // bits above 8 check nothing more
  settings.ExportGlyphPropertiesScope = 7;         // outside the list: entire font
  TExportGlyphPropertiesForm form(settings);
  // Nine columns give the bits 0 to 8, so 0x7FFF is cut down to 0x1FF.
  EXPECT_EQ(form.GetColumns(), 0x1FF);
  EXPECT_EQ(form.GetScope(), 1);
  form.cbSeparator->setCurrentIndex(3);
  EXPECT_TRUE(form.edCustomSeparator->isEnabled());
  form.edCustomSeparator->clear();
  // Custom with an empty text field answers with a comma.
  EXPECT_EQ(form.GetDelimiter(), u',');
  for (int i = 0; i < form.clbColumns->count(); ++i) form.clbColumns->item(i)->setCheckState(Qt::Unchecked);
  form.show();
  // The output is the clipboard by default, so OK closes the form without asking for a file.
  QTest::mouseClick(form.btnOK, Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  // An empty column choice is accepted and stored as 0; it is not replaced by the default 11.
  EXPECT_EQ(settings.ExportGlyphPropertiesColumns, 0);
  EXPECT_EQ(settings.ExportGlyphPropertiesDelimiter, u',');
  EXPECT_EQ(form.GetOptions().Delimiter, ",");
  // A separator beyond ASCII is written as itself, in UTF-8.
  form.cbSeparator->setCurrentIndex(3);
  // The first two take two and three bytes in UTF-8, so the options hold the separator as a
  // string, while GetDelimiter answers with a single UTF-16 unit.
  for (const char* separator : {"\u00a7", "\u2016", "|"}) {
    form.edCustomSeparator->setText(QString::fromUtf8(separator));
    EXPECT_EQ(form.GetOptions().Delimiter, separator);
  }
}

TEST(ExportGlyphPropertiesForm, CondensedRangesDisableThreeGroupsThatStillAnswer) {
  TAppSettings settings;
  TExportGlyphPropertiesForm form(settings);
  form.show();
  // Chosen before the condensed format, which disables the ordering group; a click on a disabled
  // radio button would have no effect.
  ClickRadio(form.rbByGlyphOrder);
  ClickRadio(form.rbCondensed);
  EXPECT_FALSE(form.gbColumns->isEnabled());
  EXPECT_FALSE(form.rgOrdering->isEnabled());
  EXPECT_FALSE(form.gbFormatting->isEnabled());
  // Disabling a group does not reset it: the ordering picked earlier and the default columns are
  // still reported, and OK stores the ordering below.
  EXPECT_EQ(form.GetOrdering(), 1);
  EXPECT_EQ(form.GetColumns(), 11);
  QTest::mouseClick(form.btnOK, Qt::LeftButton);
  EXPECT_EQ(settings.ExportGlyphPropertiesExportFormat, 1);
  EXPECT_EQ(settings.ExportGlyphPropertiesOrdering, 1);
  ClickRadio(form.rbFlatList);
  EXPECT_TRUE(form.gbColumns->isEnabled());
}

// Runs OK twice on the same form for each separator, first cancelling the save dialog and then
// choosing a file, to show that settings and form survive the cancel.
TEST(ExportGlyphPropertiesForm, SaveToFileProposesANameBySeparator) {
  testing::TTempFolder folder("vc-export-props");
  const struct {
    int Separator;
    const char* Name;
  } cases[] = {{2, "GlyphProperties.tsv"}, {1, "GlyphProperties.csv"}, {3, "GlyphProperties.csv"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TAppSettings settings;
    // Selects output to a file, which makes OK open the save dialog.
    settings.ExportGlyphPropertiesFileFormat = 1;
    TExportGlyphPropertiesForm form(settings);
    form.cbSeparator->setCurrentIndex(c.Separator);
    form.show();
    // First the save dialog is cancelled: the export dialog stays, nothing is stored.
    int round = 0;
    for (bool save : {false, true}) {
      DriveModal(
          [&](QWidget& aModal) {
            auto* dialog = qobject_cast<QFileDialog*>(&aModal);
            // A failed assertion leaves only this function, not the test.
            ASSERT_NE(dialog, nullptr);
            ASSERT_EQ(dialog->selectedFiles().size(), 1);
            EXPECT_EQ(QFileInfo(dialog->selectedFiles().front()).fileName(), c.Name);
            if (!save) {
              dialog->reject();
              return;
            }
            dialog->setDirectory(QString::fromStdString(folder.Path()));
            // The full path is given, so the file name lands in the temporary folder whatever
            // directory the dialog opened in.
            dialog->selectFile(QString::fromStdString(folder.Path() + "/" + c.Name));
            QMetaObject::invokeMethod(dialog, "accept");
          },
          [&] { QTest::mouseClick(form.btnOK, Qt::LeftButton); });
      ++round;
      if (!save) {
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(settings.ExportGlyphPropertiesFileFormat, 1);
        // The settings still hold the default Tab. For separators 1 and 3 the form shows something
        // else by now, so an early store would be noticed here.
        EXPECT_EQ(settings.ExportGlyphPropertiesDelimiter, u'\t');
      }
    }
    EXPECT_EQ(round, 2);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.GetOptions().OutputPath, folder.Path() + "/" + c.Name);
  }
}

// Exports the listing of the full font through the form's options and compares it with the one
// fontTools makes, first as sets to name each differing line, then in order.
TEST(ExportGlyphPropertiesForm, DejaVuSansFlatListMatchesFontTools) {
  auto document = std::make_unique<TTrueTypeFontManager>();
  TActionStatus status;
  document->LoadFontFromFileEx(testing::kDejaVuSans, status);
  ASSERT_TRUE(status.StatusSucceeded()) << status.fInfo;
  testing::TTempFolder folder("vc-export-listing");
  const std::string path = folder.Path() + "/GlyphProperties.csv";
  TAppSettings settings;
  TExportGlyphPropertiesForm form(settings);
  form.show();
  ClickRadio(form.rbFile);
  form.cbSeparator->setCurrentIndex(0);  // comma
  form.cbIncludeColumnNames->setChecked(false);
  // Leaves columns 0, 1 and 8, giving a mask of 1 + 2 + 256 = 259. The filter below reads a code
  // point from the second field, so column 1 has to stay.
  for (int i = 0; i < form.clbColumns->count(); ++i)
    form.clbColumns->item(i)->setCheckState(i == 0 || i == 1 || i == 8 ? Qt::Checked : Qt::Unchecked);
  DriveModal(
      [&](QWidget& aModal) {
        auto* dialog = qobject_cast<QFileDialog*>(&aModal);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(QString::fromStdString(path));
        QMetaObject::invokeMethod(dialog, "accept");
      },
      [&] { QTest::mouseClick(form.btnOK, Qt::LeftButton); });
  // The options only name an output file once the form is accepted, so the export must not run
  // otherwise.
  ASSERT_EQ(form.result(), QDialog::Accepted);
  // The notation is not part of the options or the document, so it is switched just for this
  // export and set to 1 again right after it.
  SetCodePointNotation(0);
  document->ExportGlyphPropertiesWith(form.GetOptions());
  SetCodePointNotation(1);
  std::ifstream file(path, std::ios::binary);
  ASSERT_TRUE(file) << path;
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) {
    if (lines.empty() && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // the UTF-8 mark
    // The file is read in binary, so a line ending of CR LF leaves the CR at the end of the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Control characters the document takes from the font's Macintosh
    // table, which fontTools' best cmap does not consult.
    const size_t comma = line.find(',');
    // stoi stops at the next separator: a rest of "65,..." reads as 65 and is kept, while 13 is
    // below 0x20 and is dropped. Empty lines are skipped first, since stoi throws on text without
    // a number.
    if (!line.empty() && std::stoi(line.substr(comma + 1)) >= 0x20) lines.push_back(line);
  }
  const testing::TOracleResult oracle = testing::RunOracle("dialogs_qt/oracle/glyph_listing.py", {testing::kDejaVuSans});
  ASSERT_EQ(oracle.Status, 0);
  // Makes sure a large part of the font was listed, so two short listings can't pass by being
  // equal.
  EXPECT_GT(lines.size(), 5000u);
  std::vector<std::string> expected = oracle.Lines();
  std::vector<std::string> ours = lines, theirs = expected, extra, missing;
  // set_difference needs sorted input, so copies are sorted and the original order is kept for the
  // last comparison.
  std::sort(ours.begin(), ours.end());
  std::sort(theirs.begin(), theirs.end());
  std::set_difference(ours.begin(), ours.end(), theirs.begin(), theirs.end(), std::back_inserter(extra));
  std::set_difference(theirs.begin(), theirs.end(), ours.begin(), ours.end(), std::back_inserter(missing));
  for (const std::string& line : extra) ADD_FAILURE() << "not in fontTools' listing: " << line;
  for (const std::string& line : missing) ADD_FAILURE() << "missing: " << line;
  // Also catches what the set comparison can't see: the same lines in a different order.
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace vc
