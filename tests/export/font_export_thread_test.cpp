// The export threads on a 200-glyph unhinted DejaVu Sans subset
// (tests/data/export, made by oracle/make_unhinted_subset.py): progress, the
// targets (file, folder, stream), aborts during hinting, the hinting
// failure report and its question, web fonts without legacy data; the real
// ttfautohint through the exporter (oracle/hinting_check.py); the base
// exporter's progress.

#include "export/font_export_thread.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "export/base_exporter.h"
#include "fake_hinter_program.h"
#include "model/fontcontainer.h"
#include "model/model_test_support.h"
#include "platform/file_io.h"
#include "platform/process.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_system.h"
#include "runtime/mem_ini_file.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"
#include "support/requires.h"

namespace vc {
namespace {

namespace fs = std::filesystem;

// Runs the export threads, and at the end the exporters by themselves, on one small imported font.
// The fixture imports it and puts recorders in place of the message dialog and the forum opener.
// Run starts a worker, then keeps serving the calls it queues for the main thread until it
// finishes. The tests next read the finished state, the recorded progress and the files in the
// output folder. CheckStatus has to be called after the run and before the recorded dialogs are
// compared.
const std::string kSubset = std::string(VC_TEST_DATA_DIR) + "/export/dejavu-sans-200-unhinted.ttf";

std::string ReadFile(const std::string& aPath) {
  std::string bytes;
  platform::ReadFileBytes(aPath, bytes);
  return bytes;
}

// A directory iterator gives entries in no fixed order, so the names are sorted to compare equal
// to a literal list. Subfolders are not entered, but their own names would appear.
std::vector<std::string> FilesIn(const std::string& aFolder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(aFolder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class FontExportThreads : public ::testing::Test {
protected:
  void SetUp() override {
    TGarbageCollector::SetActive(false);
    testing::EnsureReferenceData();
    // Both variables are set before the import and before a thread starts, so lookups through them
    // land in this test's temporary folder and not in the user's own settings.
    setenv("XDG_CONFIG_HOME", (home.Path() + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home.Path() + "/run").c_str(), 1);
    TOpenTypeImporter importer(&font);
    importer.ImportFromFile(kSubset);
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons aButtons, int) {
      dialogs.push_back(aMessage);
      EXPECT_EQ(aButtons, (TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}));
      return answer;
    });
    TAbstractFontExportThread::SetOpenForumFunction([this] { ++forumOpened; });
  }
  // Both functions capture this fixture, which is destroyed after its test. Left in place they
  // would be called through a dangling pointer by whatever opens a dialog next.
  void TearDown() override {
    SetMessageDlgFunction({});
    TAbstractFontExportThread::SetOpenForumFunction({});
  }
  // Runs the thread to its end from this (the main) thread.
  void Run(TAbstractFontExportThread& aThread) {
    // The lists are appended to and not cleared, so after a second Run in the same test they hold
    // the reports of both threads. Checks on the progress of one thread belong directly after its
    // own Run.
    aThread.OnProgress = [this](TObjectEx*, const std::string& aTitle, int32_t aPercent) {
      titles.push_back(aTitle);
      progress.push_back(aPercent);
    };
    aThread.Start();
    // The worker's reports wait for this thread: serve them at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // The deadline keeps a stuck worker from holding the test forever, and the short sleep keeps
    // the loop from using a whole processor while the worker is busy.
    while (!aThread.Finished() && std::chrono::steady_clock::now() < deadline) {
      TMainThreadSynchronizer::CheckSynchronize();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A failed ASSERT in a helper leaves only the helper. The calling test still goes on to its
    // own checks.
    ASSERT_TRUE(aThread.WaitFor(120000));
  }

  // Settings and exports have separate folders, so that FilesIn on the output folder lists
  // exported files alone. Both are declared before the font and therefore outlive it.
  testing::TTempFolder home{"vc-thread-home"};
  testing::TTempFolder out{"vc-thread-out"};
  TFontContainer font;
  std::vector<int> progress;
  std::vector<std::string> titles;
  std::vector<std::string> dialogs;
  // The default answer is No, so a test has to choose mrYes before the forum may be opened.
  int answer = mrNo;
  int forumOpened = 0;
};

TEST_F(FontExportThreads, ADesktopExportReportsProgressAndWritesItsTarget) {
  TTrueTypeFontExportThread thread(font, nullptr);
  EXPECT_EQ(thread.Options().ExportOption, TGlyphExportOption::eoDesktop);
  // A search backwards from position 0 can match only at the start, which makes this a test for a
  // prefix. What follows the dot is left open.
  EXPECT_EQ(thread.Name().rfind("TTrueTypeFontExportThread.", 0), 0u) << thread.Name();
  thread.Options().FileName = out.Path() + "/Subset.ttf";
  Run(thread);
  EXPECT_EQ(thread.FinishedState(), TProgressThreadState::tfCompleted) << thread.FinishedText();
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 100);
  // Equal neighbours pass: a percentage may be reported twice, but it may not go back.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  // The explicit length 4 is needed because the literal begins with a zero byte; without it the
  // string would be empty. These four bytes open a font file with TrueType outlines.
  EXPECT_EQ(ReadFile(out.Path() + "/Subset.ttf").substr(0, 4), std::string("\0\1\0\0", 4));
  EXPECT_FALSE(thread.HinterFailed());
  thread.CheckStatus();
  EXPECT_TRUE(dialogs.empty());

  // Without a file name the export goes into the folder.
  const std::string folder = out.Path() + "/folder";
  fs::create_directories(folder);
  TTrueTypeFontExportThread intoFolder(font, nullptr);
  intoFolder.Options().Folder = folder;
  Run(intoFolder);
  EXPECT_EQ(intoFolder.FinishedState(), TProgressThreadState::tfCompleted) << intoFolder.FinishedText();
  // The expected name differs from that of the imported file, so the exporter has to form it from
  // the font and not from the source path.
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"DejaVuSans-Book.ttf"});

  // To the stream, nothing reaches a file.
  TTrueTypeFontExportThread toStream(font, nullptr);
  toStream.SetExportToStream(true);
  // A file name is given on purpose: its absence afterwards shows that the stream setting wins
  // over it.
  toStream.Options().FileName = out.Path() + "/NotWritten.ttf";
  Run(toStream);
  EXPECT_EQ(toStream.FinishedState(), TProgressThreadState::tfCompleted) << toStream.FinishedText();
  EXPECT_GT(toStream.Stream().Size(), 1000);
  EXPECT_FALSE(fs::exists(out.Path() + "/NotWritten.ttf"));
}

TEST_F(FontExportThreads, AFailedHintingRunIsReportedAndAsksForTheForum) {
  testing::TFakeHinterProgram hinter(home.Path(), "fail");
  for (int reply : {mrYes, mrNo}) {
    // Both answers run in one fixture, so the records of the first round are emptied before the
    // second.
    dialogs.clear();
    forumOpened = 0;
    answer = reply;
    TTrueTypeFontExportThread thread(font, nullptr);
    thread.Options().IncludeHinting = TTTFETriStateValue::tsvAlways;
    // The second round finds the Subset.ttf of the first in the same place and has to replace it.
    thread.Options().ExistingFiles = TExistingFileAction::efaOverwrite;
    thread.Options().FileName = out.Path() + "/Subset.ttf";
    Run(thread);
    // The unhinted file is delivered; the run itself succeeded.
    EXPECT_EQ(thread.FinishedState(), TProgressThreadState::tfCompleted) << thread.FinishedText();
    EXPECT_TRUE(fs::exists(out.Path() + "/Subset.ttf"));
    EXPECT_TRUE(thread.HinterFailed());
    EXPECT_EQ(thread.HinterFailMsg(), "(00000001) x");
    thread.CheckStatus();
    // Comparing the whole list also proves that the question is asked exactly once.
    EXPECT_EQ(dialogs, std::vector<std::string>{
                           "The font file has been exported, but hinting could not be added. Do you want to go to "
                           "our forum for possible solutions?\r\n\r\nThe error message was: (00000001) x"});
    EXPECT_EQ(forumOpened, reply == mrYes ? 1 : 0);
  }
}

TEST_F(FontExportThreads, AnAbortWhileHintingEndsAbortedAndSilent) {
  testing::TFakeHinterProgram hinter(home.Path(), "sleep");
  TTrueTypeFontExportThread thread(font, nullptr);
  thread.Options().IncludeHinting = TTTFETriStateValue::tsvAlways;
  thread.Options().FileName = out.Path() + "/Subset.ttf";
  // The thread is started by hand because Run would serve it to its end. The loop below stops as
  // soon as the fake program has logged a run, which means hinting is under way, or when the
  // thread ends without one.
  thread.Start();
  // Progress reports wait for this (the main) thread.
  while (hinter.Runs().empty() && !thread.Finished()) {
    TMainThreadSynchronizer::CheckSynchronize();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The clock starts just before the abort, so the limit of 20 seconds applies to the abort alone
  // and not to the export work before it.
  const auto start = std::chrono::steady_clock::now();
  thread.Abort();
  ASSERT_TRUE(thread.WaitFor(60000));
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 20.0);
  EXPECT_EQ(thread.FinishedState(), TProgressThreadState::tfAbortedByUser) << thread.FinishedText();
  EXPECT_TRUE(thread.Aborted());
  thread.CheckStatus();
  EXPECT_TRUE(dialogs.empty());
  EXPECT_FALSE(fs::exists(out.Path() + "/Subset.ttf"));
}

TEST_F(FontExportThreads, AWebExportHasNoLegacyData) {
  // The desktop export with legacy data shows what the check finds.
  TTrueTypeFontExportThread desktop(font, nullptr);
  desktop.Options().ExcludeLegacyFontData = false;
  desktop.Options().FileName = out.Path() + "/Legacy.ttf";
  Run(desktop);
  ASSERT_EQ(desktop.FinishedState(), TProgressThreadState::tfCompleted) << desktop.FinishedText();
  // The same script has to print just "ok" for the web font below. These four findings show that
  // such an answer does not come from a check that finds nothing.
  EXPECT_EQ(testing::RunOracle("export/oracle/web_font_check.py", {out.Path() + "/Legacy.ttf"}).Lines(),
            (std::vector<std::string>{"flavor None", "cmap (1,0)", "Macintosh names", "DSIG"}));

  TMemIniFile settings;
  settings.SetText("[options.woff]\nversions=2\nhinting=2\npath=" + out.Path() + "\n");
  TWoffExportThread web(font, &settings);
  EXPECT_EQ(web.Options().FontDestination, TFontDestination::fdWeb);
  EXPECT_EQ(web.Options().ExportOption, TGlyphExportOption::eoWeb);
  EXPECT_EQ(web.Name().rfind("TWoffExportThread.", 0), 0u) << web.Name();
  web.Options().FileName = out.Path() + "/Web.ttf";
  Run(web);
  ASSERT_EQ(web.FinishedState(), TProgressThreadState::tfCompleted) << web.FinishedText();
  // The web export was given a name ending in .ttf but leaves a .woff2 file. The exact list also
  // shows that no Web.ttf stays behind.
  EXPECT_EQ(FilesIn(out.Path()), (std::vector<std::string>{"Legacy.ttf", "Web.woff2"}));
  EXPECT_EQ(testing::RunOracle("export/oracle/web_font_check.py", {out.Path() + "/Web.woff2"}).Output, "ok\n");
}

// ttfautohint itself, through the exporter.
TEST_F(FontExportThreads, TheRealHinterHintsTheExport) {
  VC_REQUIRE(!platform::FindProgram("ttfautohint").empty(), "ttfautohint", "ttfautohint");
  // Each call builds a fresh exporter that differs only in the hinting option and the file name,
  // and returns the hinter's exit code. The progress list may be null when the caller has no use
  // for it.
  auto exportWith = [&](TTTFETriStateValue aHinting, const std::string& aName, std::vector<int>* aProgress) {
    TCustomTTFExportOptions options;
    options.IncludeHinting = aHinting;
    TOpenTypeExporter exporter(font, options, nullptr);
    exporter.SetOnProgress([&](TOpenTypeExporter*, const std::string&, int aPercent, bool) {
      if (aProgress) aProgress->push_back(aPercent);
    });
    exporter.ExportToFile(out.Path() + "/" + aName);
    EXPECT_FALSE(exporter.DidHintingFail()) << aName << ": " << exporter.HintErrorMsg();
    return exporter.HintExitCode();
  };
  std::vector<int> hinting;
  EXPECT_EQ(exportWith(TTTFETriStateValue::tsvAlways, "Hinted.ttf", &hinting), 0u);
  exportWith(TTTFETriStateValue::tsvNever, "Unhinted.ttf", nullptr);
  EXPECT_EQ(testing::RunOracle("export/oracle/hinting_check.py",
                               {out.Path() + "/Hinted.ttf", out.Path() + "/Unhinted.ttf"}).Output,
            "ok\n");
  // Nothing between the start of hinting and its successful end.
  const auto at91 = std::find(hinting.begin(), hinting.end(), 91);
  ASSERT_NE(at91, hinting.end());
  EXPECT_EQ(std::vector<int>(at91, hinting.end()), (std::vector<int>{91, 99, 100}));

  // The user's settings file is read: latin-fallback still hints.
  std::string settings;
  // The settings file is created only now, so Hinted.ttf above was made without it and can serve
  // as the comparison.
  TSystemUtils::GetDataPath("ttfautohint", "ttfautohint.ini", settings);
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the next export reads it.
  std::ofstream(settings) << "[autohinting]\nlatin-fallback=true\n";
  EXPECT_EQ(exportWith(TTTFETriStateValue::tsvAlways, "Fallback.ttf", nullptr), 0u);
  // An exit code of 0 would not show that the settings were read; the differing bytes do.
  EXPECT_NE(ReadFile(out.Path() + "/Fallback.ttf"), ReadFile(out.Path() + "/Hinted.ttf"));
}

TEST(BaseExporter, ActivityProgressIsScaledIntoItsRange) {
  TBaseExporter exporter;
  std::vector<std::pair<std::string, int>> reports;
  exporter.SetOnProgress([&](const std::string& aActivity, int32_t aProgress) { reports.push_back({aActivity, aProgress}); });
  exporter.SetActivity("Writing glyphs", 5);
  // One of four steps in the range 10 to 90 gives 10 + 80 * 1 / 4 = 30. The report carries the
  // title set by the last SetActivity.
  exporter.SetActivityProgress(10, 90, 1, 4);
  // A total of zero makes no report: the expected list goes straight from 30 to 33.
  exporter.SetActivityProgress(10, 90, 1, 0);
  // A third of 100 is 33.3, reported as 33.
  exporter.SetActivityProgress(0, 100, 1, 3);
  exporter.SetActivityProgress(0, 5, 1, 2);  // 2.5: halves to even
  EXPECT_EQ(reports, (std::vector<std::pair<std::string, int>>{
                         {"Writing glyphs", 5}, {"Writing glyphs", 30}, {"Writing glyphs", 33}, {"Writing glyphs", 2}}));
  EXPECT_FALSE(exporter.AbortRequested());
  exporter.Abort();
  EXPECT_TRUE(exporter.AbortRequested());
}

}  // namespace
}  // namespace vc
