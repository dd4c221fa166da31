// Project load and save on their worker threads: the progress a load
// reports, an abort in the middle of a load (aborted state, bracket
// closed, the half-filled font discarded cleanly), a failing load, the
// project's progress handler given back, and a save process killed
// outright, which leaves the previous file readable.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "../support/temp_folder.h"
#include "project_section_fixture.h"
#include "tables/open_type_importer.h"
#include "vellumcraft_project_test_support.h"

namespace vc {
namespace {

using testing::TProjectWithFont;

class VellumcraftProjectThreads : public ::testing::Test {
protected:
  static void SetUpTestSuite() { testing::EnsureReferenceData(); }
  void SetUp() override { TGarbageCollector::SetActive(false); }
  void TearDown() override { TGarbageCollector::SetActive(true); }

  std::string Path(const std::string& aName) const { return folder.Path() + "/" + aName; }
  // A saved project of the rich fixture.
  std::string SaveRich(const std::string& aName) {
    TProjectWithFont p(Path(aName));
    testing::FillRichFont(*p.Font);
    p.Project->SaveToFile();
    return Path(aName);
  }

  testing::TTempFolder folder{"vc-project-threads"};
};

struct TRecorder {
  std::vector<std::string> Progress;
  std::vector<TProgressThreadState> Finished;
  std::string FinishedText;

  void Hook(TProgressThreadEx& aThread) {
    aThread.OnProgress = [this](TObjectEx*, const std::string& aTitle, int32_t aPercent) {
      Progress.push_back(aTitle + " " + std::to_string(aPercent));
    };
    aThread.OnFinished = [this](TObjectEx*, TProgressThreadState aState, const std::string& aText) {
      Finished.push_back(aState);
      FinishedText = aText;
    };
  }
};

TEST_F(VellumcraftProjectThreads, LoadAndSaveReportProgress) {
  const std::string file = SaveRich("rich.vlp");
  TProjectWithFont p(file);
  int ownProgress = 0;
  p.Project->SetOnProgress([&](void*, const std::string&, int, bool) { ++ownProgress; });
  TRecorder load;
  {
    TProjectLoadThread thread(*p.Project);
    load.Hook(thread);
    thread.Start();
    ASSERT_TRUE(thread.WaitFor());
    EXPECT_EQ(thread.FinishedState(), TProgressThreadState::tfCompleted);
  }
  EXPECT_EQ(load.Progress, (std::vector<std::string>{"Processing 5", "Processing 10", "Processing 15",
                                                     "Processing 20", "Processing 25", "Processing 70",
                                                     "Processing 75", "Processing 80", "Processing 100"}));
  EXPECT_EQ(load.Finished, std::vector<TProgressThreadState>{TProgressThreadState::tfCompleted});
  EXPECT_EQ(p.Font->Count(), 5);
  EXPECT_FALSE(p.Project->ProjectIsLoading());
  // The worker gave the project its own handler back.
  EXPECT_EQ(ownProgress, 0);
  ASSERT_TRUE(p.Project->OnProgress());
  p.Project->OnProgress()(nullptr, "x", 1, false);
  EXPECT_EQ(ownProgress, 1);

  p.Project->SetFileName(Path("saved.vlp"));
  TRecorder save;
  {
    TProjectSaveThread thread(*p.Project);
    save.Hook(thread);
    thread.Start();
    ASSERT_TRUE(thread.WaitFor());
  }
  EXPECT_EQ(save.Finished, std::vector<TProgressThreadState>{TProgressThreadState::tfCompleted});
  ASSERT_FALSE(save.Progress.empty());
  EXPECT_EQ(save.Progress.front(), "Save 0");
  EXPECT_EQ(save.Progress.back(), "Done 100");
  EXPECT_EQ(testing::ReadProjectBlocks(Path("saved.vlp")).size(), 4u);
}

// The abort comes in the first progress report, after the font block: the
// load stops at its next check, returns without error and the worker ends
// as aborted by the user.
TEST_F(VellumcraftProjectThreads, AbortDuringLoad) {
  const std::string file = SaveRich("rich.vlp");
  TProjectWithFont p(file);
  bool loadingSeen = false;
  TRecorder run;
  {
    TProjectLoadThread thread(*p.Project);
    run.Hook(thread);
    thread.OnProgress = [&](TObjectEx*, const std::string& aTitle, int32_t aPercent) {
      run.Progress.push_back(aTitle + " " + std::to_string(aPercent));
      loadingSeen = p.Project->ProjectIsLoading();
      thread.Abort();
    };
    thread.Start();
    ASSERT_TRUE(thread.WaitFor());
    EXPECT_EQ(thread.FinishedState(), TProgressThreadState::tfAbortedByUser);
    EXPECT_TRUE(run.FinishedText.empty());
  }
  EXPECT_TRUE(loadingSeen);
  EXPECT_EQ(run.Finished, std::vector<TProgressThreadState>{TProgressThreadState::tfAbortedByUser});
  // Progress up to the next check (after PROP), and not beyond it.
  EXPECT_EQ(run.Progress.back(), "Processing 25");
  EXPECT_FALSE(p.Project->ProjectIsLoading());
  EXPECT_FALSE(p.Font->IsUpdating());
  EXPECT_TRUE(p.Project->LoadAborted());
  // The owner discards the half-filled font.
  p.Project->SetFontContainer(nullptr);
  p.Font.reset();
}

TEST_F(VellumcraftProjectThreads, FailedLoadEndsInError) {
  const std::string file = SaveRich("rich.vlp");
  std::string bytes = testing::FileText(file);
  bytes.resize(bytes.size() / 2);
  folder.Write("half.vlp", bytes);
  TProjectWithFont p(Path("half.vlp"));
  TRecorder run;
  {
    TProjectLoadThread thread(*p.Project);
    run.Hook(thread);
    thread.Start();
    ASSERT_TRUE(thread.WaitFor());
  }
  EXPECT_EQ(run.Finished, std::vector<TProgressThreadState>{TProgressThreadState::tfError});
  EXPECT_FALSE(run.FinishedText.empty());
  EXPECT_FALSE(p.Project->ProjectIsLoading());
  EXPECT_FALSE(p.Font->IsUpdating());
  p.Font.reset();
}

// A process saving a real font again and again is killed outright at
// different moments: the project file is always one whole project (a
// stray temporary file beside it is allowed, nothing runs clean-up).
TEST_F(VellumcraftProjectThreads, KilledSaveLeavesAWholeFile) {
  TProjectWithFont p(Path("dejavu.vlp"));
  TOpenTypeImporter importer(p.Font.get());
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  p.Project->SaveToFile();
  const std::vector<uint8_t> font = testing::FindBlock(testing::ReadProjectBlocks(Path("dejavu.vlp")), "FONT")->Content;
  const auto started = std::chrono::steady_clock::now();
  p.Project->SaveToFile();
  const auto saveTime = std::chrono::steady_clock::now() - started;

  for (int round = 0; round < 4; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) p.Project->SaveToFile();
    }
    std::this_thread::sleep_for(saveTime * (round + 1) / 3 + std::chrono::milliseconds(5));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    const auto blocks = testing::ReadProjectBlocks(Path("dejavu.vlp"));
    ASSERT_EQ(blocks.size(), 4u) << round;
    EXPECT_EQ(testing::FindBlock(blocks, "FONT")->Content, font) << round;
  }
}

}  // namespace
}  // namespace vc
