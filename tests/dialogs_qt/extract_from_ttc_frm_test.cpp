/*
 * Drives the collection wizard through real clicks and key presses, then runs the export thread
 * with what the wizard gathered. The form picks source, folder and prefix on one page and ticks
 * faces on the next, and Finish makes the folder but writes no fonts. A TExportFromTTCThread built
 * from the form's collection, file name, folder and prefix does the writing under a progress
 * dialog. The fixture must install the main-thread synchronizer and a message handler first, and
 * each form gets SetFilename before Initialize.
 */
#include "dialogs/qt/extract_from_ttc_frm.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>

#include "dialogs_qt/dialogs_test_support.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/dialogs_progress.h"
#include "runtime/qt/threading_synchronize_qt.h"
#include "support/file_whole.h"
#include "support/oracle.h"
#include "support/requires.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

namespace fs = std::filesystem;
// Ends in a slash because file names are appended directly.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";
const std::string kCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

class ExtractFromTTCWizard : public ::testing::Test {
protected:
  void SetUp() override {
    // The worker's progress reaches the progress dialog through the event
    // loop.
    InstallQtMainThreadSynchronizer();
    // Answers OK at once, so no message box waits for a user, and keeps the text for the tests to
    // compare.
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      messages.push_back(aMessage);
      return mrOk;
    });
  }
  void TearDown() override {
    // The handler captures the fixture, which is destroyed after the test, so it must not stay
    // installed.
    SetMessageDlgFunction({});
    UninstallQtMainThreadSynchronizer();
  }
  // A collection of DejaVu Sans Mono and its bold face in the work folder.
  std::string SmallCollection() {
    const std::string path = work.Path() + "/Pair.ttc";
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // the path comes back even if the script fails.
    EXPECT_EQ(testing::RunOracle("dialogs/oracle/make_fonts.py", {"collection", path, kDejaVu + "DejaVuSansMono.ttf",
                                                                    kDejaVu + "DejaVuSansMono-Bold.ttf"})
                  .Status,
              0);
    return path;
  }
  // Flattens the font list to one string per row, such as "DejaVu Sans Mono|_0.ttf|x". An unticked
  // row ends in a bare "|".
  static std::vector<std::string> Rows(const TExtractFromTTCForm& aForm) {
    std::vector<std::string> rows;
    for (int i = 0; i < aForm.lvFonts->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* row = aForm.lvFonts->topLevelItem(i);
      rows.push_back((row->text(0) + "|" + row->text(1) + (row->checkState(0) == Qt::Checked ? "|x" : "|")).toStdString());
    }
    return rows;
  }
  // A failed ASSERT leaves only this helper; the calling test is marked failed but carries on.
  static void Click(QPushButton* aButton) {
    ASSERT_TRUE(aButton->isEnabled());
    QTest::mouseClick(aButton, Qt::LeftButton);
  }
  // Clears the proposed text first, then sends key by key, so the form reacts as it would to a
  // user.
  static void Type(QLineEdit* aEdit, const std::string& aText) {
    aEdit->clear();
    QTest::keyClicks(aEdit, QString::fromStdString(aText));
  }
  testing::TTempFolder work;
  TAppSettings settings;
  std::vector<std::string> messages;
};

TEST_F(ExtractFromTTCWizard, ExtractsEveryFaceOfTheCJKCollectionAsFontToolsReadsIt) {
  VC_REQUIRE_FILE(kCJK);
  TExtractFromTTCForm form(settings);
  form.SetFilename(kCJK);
  form.Initialize();
  form.show();
  // A collection in a font folder proposes the Documents folder.
  EXPECT_EQ(form.edDestinationFolder->text(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  // The source's name without extension plus "_". A row then adds face index and extension:
  // "NotoSansCJK-Regular_" + 0 + ".ttf".
  EXPECT_EQ(form.edDestinationPrefix->text().toStdString(), "NotoSansCJK-Regular_");
  EXPECT_FALSE(form.btnBack->isVisible());
  const std::string out = work.Path() + "/out";
  Type(form.edDestinationFolder, out);
  Click(form.btnNext);
  ASSERT_EQ(form.pcPages->currentWidget(), form.tsTrueTypeFonts);
  EXPECT_EQ(form.btnNext->text().toStdString(), "&Finish");
  const std::vector<std::string> rows = Rows(form);
  // Fatal, since rows 0 and 9 are read next.
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0], "Noto Sans CJK JP|NotoSansCJK-Regular_0.ttf|x");
  EXPECT_EQ(rows[9], "Noto Sans Mono CJK HK|NotoSansCJK-Regular_9.ttf|x");
  testing::SavePicture(form, "extract_from_ttc.png");
  Click(form.btnNext);  // Finish: the folder is made
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_TRUE(fs::is_directory(out));
  const std::string stale = out + "/NotoSansCJK-Regular_3.ttf";
  // Thirteen bytes under the name of face 3. The later size check above 1000000 bytes shows that
  // the export replaced them.
  testing::WriteFileWhole(stale, "an older file");

  TExportFromTTCThread thread(form.Collection(), form.Filename(), form.DestinationFolder(), form.DestinationPrefix());
  const TActionStatus status = ExecuteWithProgressDialog(nullptr, &thread, "Extracting fonts");
  EXPECT_EQ(status.fResult, TActionResult::arSucceeded) << status.fInfo;
  std::vector<std::string> written;
  for (const auto& entry : fs::directory_iterator(out)) written.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order. Single-digit indices make the alphabetical order the
  // numeric one.
  std::sort(written.begin(), written.end());
  ASSERT_EQ(written.size(), 10u);
  EXPECT_EQ(written[0], "NotoSansCJK-Regular_0.ttf");
  EXPECT_GT(fs::file_size(stale), 1000000u);
  const testing::TOracleResult check =
      testing::RunOracle("tables/oracle/collection_check.py", {kCJK, out + "/", "NotoSansCJK-Regular_"});
  ASSERT_EQ(check.Status, 0);
  const std::vector<std::string> lines = check.Lines();
  ASSERT_EQ(lines.size(), 10u);
  // Each face has its own line, with the script's verdict in the last three characters.
  for (const std::string& line : lines) EXPECT_EQ(line.substr(line.size() - 3), "|ok") << line;
}

TEST_F(ExtractFromTTCWizard, RefusesWhatCannotBeExtracted) {
  VC_REQUIRE_FILE(kDejaVu + "DejaVuSansMono.ttf");
  const std::string pair = SmallCollection();
  TExtractFromTTCForm form(settings);
  form.SetFilename("");
  form.Initialize();
  form.show();
  // From the command: nothing but the prefix; a valid source typed by hand
  // enables Next without a destination, and Finish refuses then.
  EXPECT_TRUE(form.edSourceFile->text().isEmpty());
  EXPECT_TRUE(form.edDestinationFolder->text().isEmpty());
  // With no source the stem is empty and only the "_" is left, which gives "_0.ttf" and "_1.ttf"
  // below.
  EXPECT_EQ(form.edDestinationPrefix->text().toStdString(), "_");
  EXPECT_FALSE(form.btnNext->isEnabled());
  Type(form.edSourceFile, kDejaVu + "DejaVuSansMono.ttf");
  EXPECT_FALSE(form.btnNext->isEnabled());  // a single font
  Type(form.edSourceFile, pair);
  Click(form.btnNext);
  EXPECT_EQ(Rows(form), (std::vector<std::string>{"DejaVu Sans Mono|_0.ttf|x", "DejaVu Sans Mono Bold|_1.ttf|x"}));
  Click(form.btnNext);
  EXPECT_EQ(messages, std::vector<std::string>{"The destination folder is invalid."});
  EXPECT_NE(form.result(), QDialog::Accepted);

  // Unticked rows; then Back and Next tick every face again.
  for (int i = 0; i < 2; ++i) form.lvFonts->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
  messages.clear();
  Click(form.btnNext);
  // The destination is still empty here, yet this is the sole message: the check for ticked rows
  // wins over the one for the folder.
  EXPECT_EQ(messages, std::vector<std::string>{"No fonts selected."});
  Click(form.btnBack);
  EXPECT_EQ(form.pcPages->currentWidget(), form.tsTrueTypeCollection);
  EXPECT_FALSE(form.btnBack->isVisible());
  Type(form.edDestinationFolder, work.Path() + "/a/b");
  Type(form.edDestinationPrefix, "pair-");
  Click(form.btnNext);
  EXPECT_EQ(Rows(form),
            (std::vector<std::string>{"DejaVu Sans Mono|pair-0.ttf|x", "DejaVu Sans Mono Bold|pair-1.ttf|x"}));
  // Unticking face 0 does not renumber the rest: face 1 is still written as pair-1.ttf and
  // pair-0.ttf never appears.
  form.lvFonts->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
  Click(form.btnNext);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  // Neither "a" nor "a/b" existed, so Finish has to make both levels.
  EXPECT_TRUE(fs::is_directory(work.Path() + "/a/b"));
  TExportFromTTCThread thread(form.Collection(), form.Filename(), form.DestinationFolder(), form.DestinationPrefix());
  EXPECT_EQ(ExecuteWithProgressDialog(nullptr, &thread, "Extracting fonts").fResult, TActionResult::arSucceeded);
  EXPECT_FALSE(fs::exists(work.Path() + "/a/b/pair-0.ttf"));
  EXPECT_GT(fs::file_size(work.Path() + "/a/b/pair-1.ttf"), 1000u);
}

TEST_F(ExtractFromTTCWizard, ACollectionCutInItsDirectoryIsNamedAndNothingIsWritten) {
  VC_REQUIRE_FILE(kDejaVu + "DejaVuSansMono.ttf");
  const std::string bytes = testing::ReadFileWhole(SmallCollection());
  // The second face's offset (header: tag, version, count, offsets) and a
  // cut 20 bytes into its directory.
  const size_t second = size_t(uint8_t(bytes[16])) << 24 | size_t(uint8_t(bytes[17])) << 16 |
                        size_t(uint8_t(bytes[18])) << 8 | uint8_t(bytes[19]);
  // The 20 bytes kept are the 12-byte table header and 8 bytes of the first 16-byte table record,
  // so the second face's directory is incomplete while the first offset stays readable. If the
  // second face started at 304, the file would be 324 bytes long. The floor of 200 only counts for
  // offsets below 180.
  const std::string cut = work.Write("Cut.ttc", bytes.substr(0, std::max<size_t>(second + 20, 200)));
  TExtractFromTTCForm form(settings);
  form.SetFilename(cut);
  form.Initialize();
  form.show();
  Click(form.btnNext);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "This is not a valid font file.\n\n" + cut);
  // The refused source keeps the wizard on its first page, so another file can be chosen.
  EXPECT_EQ(form.pcPages->currentWidget(), form.tsTrueTypeCollection);
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(work.Path())) files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  // Just the two files the test made itself.
  EXPECT_EQ(files, (std::vector<std::string>{"Cut.ttc", "Pair.ttc"}));
}

}  // namespace
}  // namespace vc
