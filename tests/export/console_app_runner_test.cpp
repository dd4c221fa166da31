// The console program runner and the ttfautohint runner, run against fake
// programs (tests/export/programs/fake_console_program.py, chosen by
// FAKE_PROGRAM_MODE): output chunks, the error text's 1024-byte rule,
// progress from the program's output, missing programs, stopping (also a
// program that ignores SIGTERM), a grandchild holding the output, the
// child's arguments, folder and descriptors, and descriptors over many
// start/stop cycles; the command line from the settings file.

#include "export/autohinter.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/user_folders.h"
#include "runtime/kbl_system.h"
#include "runtime/mem_ini_file.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

namespace fs = std::filesystem;

// Each test sets the mode in the environment, starts a recording subclass of the hinting runner,
// waits with WaitFor and then compares what the callbacks stored. The environment has to be set
// before the start, because the child process takes it over at that moment. Output reaches the
// recorder through DataAvailable while the program still runs, so chunks and progress values are
// stored under a lock. The results of the end carry no lock and are read once WaitFor has
// returned. Some tests use small system programs instead of the script, and one feeds chunks in by
// hand without a process.
const std::string kFake = std::string(VC_SOURCE_DIR) + "/tests/export/programs/fake_console_program.py";

// Iterating over the folder opens a descriptor of its own, which is counted too. The number is
// therefore one too high in each call, and only the difference between two calls has a meaning.
int OpenDescriptors() {
  int count = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

// A hinting runner that records what it reports.
class TRecordingRunner : public TTTFAutoHintRunner {
public:
  // The callbacks capture this, so a recorder has to stay at its address as long as a run can
  // still report to it.
  TRecordingRunner() {
    fOnHintingProgress = [this](uint8_t p) {
      std::lock_guard<std::mutex> guard(Lock);
      Progress.push_back(p);
    };
    fOnHintingDone = [this](uint32_t aCode, const std::string& aMessage) {
      // Counted rather than set to a flag, so that a test can tell one report of the end from two.
      ++Done;
      DoneCode = aCode;
      DoneMessage = aMessage;
    };
    // Receives the collected text, not the single chunk: "1", "0%" and a line end arrive here as
    // "10%".
    fWriteComplete = [this](const std::string& aData) { Completed.push_back(aData); };
  }
  // Runs the program with exactly aParameters (no settings, no files).
  void Run(const std::string& aProgram, const std::vector<std::string>& aParameters = {}) {
    fFileName = aProgram;
    fParameters = aParameters;
    Start();
  }
  // Returns a copy made under the lock, so a caller can walk through it while the program is still
  // adding chunks.
  std::vector<std::string> ChunksSoFar() {
    std::lock_guard<std::mutex> guard(Lock);
    return Chunks;
  }
  // Stores the raw chunk, then lets the base class derive progress from it. The inner block
  // releases the lock first: the base class may call fOnHintingProgress from here, which takes the
  // same non-recursive mutex and would deadlock.
  void DataAvailable(const std::string& aChunk) override {
    {
      std::lock_guard<std::mutex> guard(Lock);
      Chunks.push_back(aChunk);
    }
    TTTFAutoHintRunner::DataAvailable(aChunk);
  }
  // Waits until some chunk holds aText.
  bool WaitForOutput(const std::string& aText) {
    // 1000 rounds of 10 ms give the program about ten seconds. Each chunk is searched by itself,
    // so a text split over two chunks is not found; wait for short words.
    for (int i = 0; i < 1000; ++i) {
      for (const std::string& c : ChunksSoFar())
        if (c.find(aText) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  std::mutex Lock;
  std::vector<std::string> Chunks;
  std::vector<int> Progress;
  std::vector<std::string> Completed;
  // Written by fOnHintingDone without the lock; read these three after WaitFor has returned.
  int Done = 0;
  uint32_t DoneCode = 0;
  std::string DoneMessage;
};

class ConsoleRunner : public ::testing::Test {
protected:
  void SetUp() override {
    // The folders lie in this fixture's own temporary folder, so no settings file of the user
    // changes the parameters. Set them before a runner is built, since its fCFGName is already
    // filled in by construction.
    setenv("XDG_RUNTIME_DIR", (home.Path() + "/run").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home.Path() + "/config").c_str(), 1);
    unsetenv("FAKE_PROGRAM_LOG");
  }
  // Call this before Run. The value stays in the process environment until the next call, also
  // across tests.
  static void Mode(const char* aMode) { setenv("FAKE_PROGRAM_MODE", aMode, 1); }

  testing::TTempFolder home{"vc-runner-home"};
};

// The error text keeps what followed the last time the collected text grew
// past 1024 bytes.
std::string ByTheMessageRule(const std::vector<std::string>& aChunks) {
  std::string message;
  for (const std::string& c : aChunks) {
    message += c;
    // Exactly 1024 bytes are kept. Going over drops everything, the chunk just added included:
    // with chunks of 1000 bytes the second makes 2000 and clears, the third starts again, the
    // fourth clears, and the fifth is what remains.
    if (message.size() > 1024) message.clear();
  }
  return message;
}

TEST_F(ConsoleRunner, ProgressComesFromCompletedPercentagesAndTheEnd) {
  // The closing 100 comes from the successful end, not from the output. That is why "progress100"
  // expects a single 100, although its text "100%" is completed as well, and why "ttfautohint"
  // expects 100 without any percentage.
  struct TCase {
    const char* Mode;
    std::vector<int> Progress;
    std::vector<std::string> Completed;
  } cases[] = {
      {"progress42", {42, 100}, {"42%"}},
      {"progress10", {10, 100}, {"10%"}},
      {"progress100", {100}, {"100%"}},
      {"ttfautohint", {100}, {}},
  };
  for (const TCase& c : cases) {
    Mode(c.Mode);
    TRecordingRunner runner;
    runner.Run(kFake);
    ASSERT_TRUE(runner.WaitFor(30000)) << c.Mode;
    EXPECT_EQ(runner.Progress, c.Progress) << c.Mode;
    // A case without expected texts leaves them unchecked; it makes no claim that none were
    // completed.
    if (!c.Completed.empty()) {
      EXPECT_EQ(runner.Completed, c.Completed) << c.Mode;
    }
    EXPECT_EQ(runner.Done, 1) << c.Mode;
    EXPECT_EQ(runner.DoneCode, 0u) << c.Mode;
    EXPECT_EQ(runner.DoneMessage, "") << c.Mode;
    EXPECT_EQ(runner.AppState(), TConsoleAppState::casEnded) << c.Mode;
  }
}

TEST_F(ConsoleRunner, OutputChunksBecomeProgressByTheRule) {
  // A blank or empty chunk completes the text collected so far, if there is any. "1", "0%" and a
  // line end give "10%" and progress 10, while "42%" with its line end in the same chunk completes
  // nothing. Completion does not imply progress: "7%", "100%" and " 10% 20%" complete without a
  // value, and "ab%" reports 0. In the row with "5%", the empty chunk completes it, and the second
  // line end finds nothing left to complete.
  struct TCase {
    std::vector<std::string> Chunks;
    std::vector<int> Progress;
    std::vector<std::string> Completed;
  } cases[] = {
      {{"42%", "\r\n"}, {42}, {"42%"}},
      {{"1", "0%", "\n"}, {10}, {"10%"}},
      {{"100%", "\n"}, {}, {"100%"}},
      {{" 10%", " 20%", "\n"}, {}, {" 10% 20%"}},
      {{"ab%", "\n"}, {0}, {"ab%"}},
      {{"7%", " \n"}, {}, {"7%"}},
      {{"\n", "  "}, {}, {}},
      {{"42%\n"}, {}, {}},
      {{"5%", "", "99%", "\n", "\n"}, {99}, {"5%", "99%"}},
      {{"12%", "\n", "34%", "\n"}, {12, 34}, {"12%", "34%"}},
  };
  for (const TCase& c : cases) {
    TRecordingRunner runner;
    // Called directly with no program started, so no final 100 is mixed into the values.
    for (const std::string& chunk : c.Chunks) runner.DataAvailable(chunk);
    EXPECT_EQ(runner.Progress, c.Progress) << ::testing::PrintToString(c.Chunks);
    EXPECT_EQ(runner.Completed, c.Completed) << ::testing::PrintToString(c.Chunks);
  }
  // Output that never completes keeps only its newest part.
  TRecordingRunner runner;
  // Far more than the limit in one chunk, so the cut has to happen; the "a" expected before "42%"
  // shows that it takes bytes from the front.
  runner.DataAvailable(std::string(100000, 'a'));
  runner.DataAvailable("42%");
  EXPECT_EQ(runner.WriteData().size(), TTTFAutoHintRunner::kWriteDataLimit);
  EXPECT_EQ(runner.WriteData().substr(runner.WriteData().size() - 4), "a42%");
}

TEST_F(ConsoleRunner, AFailedRunKeepsTheOutputAfterTheLastClearing) {
  Mode("chunks");
  TRecordingRunner runner;
  runner.Run(kFake);
  ASSERT_TRUE(runner.WaitFor(30000));
  std::string all;
  for (const std::string& c : runner.Chunks) all += c;
  std::string expected;
  for (char c : std::string("abcde")) expected += std::string(1000, c);
  EXPECT_EQ(all, expected);  // every byte reaches DataAvailable
  EXPECT_EQ(runner.ExitCode(), 3u);
  EXPECT_EQ(runner.DoneCode, 3u);
  EXPECT_EQ(runner.Progress, std::vector<int>{});
  // The pipe may split the 5000 bytes anywhere, so the expected message is worked out from the
  // chunks this run really received instead of being a fixed text.
  const std::string message = ByTheMessageRule(runner.Chunks);
  // An empty message, as one chunk of 5000 bytes would give, would make the comparisons below
  // prove nothing about kept output.
  ASSERT_FALSE(message.empty());
  EXPECT_LE(message.size(), 1024u);
  EXPECT_EQ(runner.LastError(), message);
  EXPECT_EQ(runner.DoneMessage, message);
  EXPECT_EQ(expected.substr(expected.size() - message.size()), message);

  // Without any output the message names the code.
  Mode("fail");
  TRecordingRunner silent;
  // Prints nothing, exits with 1 and takes no notice of the mode, which is set for the script run
  // further down. The message names the program without its folder.
  silent.Run("/bin/false");
  ASSERT_TRUE(silent.WaitFor(30000));
  EXPECT_EQ(silent.DoneCode, 1u);
  EXPECT_EQ(silent.DoneMessage, "false terminated with errorcode 1");
  // A one-letter message is the whole text.
  TRecordingRunner x;
  x.Run(kFake);
  ASSERT_TRUE(x.WaitFor(30000));
  EXPECT_EQ(x.DoneCode, 1u);
  EXPECT_EQ(x.DoneMessage, "x");
}

TEST_F(ConsoleRunner, AProgramThatCannotStartReportsWhy) {
  const std::string missingFolder = home.Path() + "/absent/ttfautohint";
  // The file exists but has no execute permission, so the start fails with error 13 and not with
  // "not found".
  const std::string notExecutable = home.Write("ttfautohint", "#!/bin/sh\n");
  // The message uses the last part of the path, so an empty program name leaves just " not found".
  struct TCase {
    std::string Program;
    std::string Message;
  } cases[] = {
      {missingFolder, "ttfautohint not found"},
      {home.Path() + "/ttfautohint-missing", "ttfautohint-missing not found"},
      {notExecutable, "(13) Permission denied"},
      {"", " not found"},
  };
  for (const TCase& c : cases) {
    TRecordingRunner runner;
    runner.Run(c.Program);
    ASSERT_TRUE(runner.WaitFor(30000)) << c.Program;
    // 0xFFFFFFFF stands for a program that never started. Such a run still ends properly: WaitFor
    // returns true and the end is reported once, but without the closing 100.
    EXPECT_EQ(runner.ExitCode(), 0xFFFFFFFFu) << c.Program;
    EXPECT_EQ(runner.Done, 1) << c.Program;
    EXPECT_EQ(runner.DoneCode, 0xFFFFFFFFu) << c.Program;
    EXPECT_EQ(runner.DoneMessage, c.Message) << c.Program;
    EXPECT_EQ(runner.Progress, std::vector<int>{}) << c.Program;
    EXPECT_EQ(runner.AppState(), TConsoleAppState::casFailed) << c.Program;
  }
  // The hinting runner without the program on the search path (the file
  // there is not executable).
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The search path shrinks to the folder with the non-executable file. The old value was copied
  // into a string first, because setenv may invalidate the pointer that getenv returned.
  setenv("PATH", home.Path().c_str(), 1);
  TRecordingRunner hinter;
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(hinter.fFileName, "ttfautohint");
  // Reduced again for the run itself and restored after WaitFor, so that the whole start happens
  // under the short search path.
  setenv("PATH", home.Path().c_str(), 1);
  hinter.HintFont("in.ttf", "out.ttf");
  ASSERT_TRUE(hinter.WaitFor(30000));
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(hinter.DoneCode, 0xFFFFFFFFu);
  EXPECT_EQ(hinter.DoneMessage, "ttfautohint not found");
}

TEST_F(ConsoleRunner, AStopEndsTheProgramAndIsNoSuccess) {
  for (const char* mode : {"sleep", "ignoreterm"}) {
    Mode(mode);
    TRecordingRunner runner;
    runner.Run(kFake);
    if (std::string(mode) == "ignoreterm") {
      // Output from the script shows that it is past its start-up. A SIGTERM arriving earlier
      // could end it at once, and the lower time limit below would fail.
      ASSERT_TRUE(runner.WaitForOutput("ready"));
    } else {
      while (runner.AppState() != TConsoleAppState::casRunning) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto start = std::chrono::steady_clock::now();
    runner.Terminate();
    ASSERT_TRUE(runner.WaitFor(30000)) << mode;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A stop has its own code, 0xFFFFFFFE, apart from 0xFFFFFFFF for a failed start, and reports
    // no closing 100.
    EXPECT_EQ(runner.ExitCode(), 0xFFFFFFFEu) << mode;
    EXPECT_EQ(runner.Done, 1) << mode;
    EXPECT_EQ(runner.DoneCode, 0xFFFFFFFEu) << mode;
    EXPECT_EQ(runner.Progress, std::vector<int>{}) << mode;
    if (std::string(mode) == "ignoreterm") {
      // Killed after the SIGTERM wait, and gone.
      EXPECT_GE(seconds, 4.5);
      // The process number follows the first blank: "ready 1234" gives 1234, and stoi stops at a
      // line end behind it.
      const std::string ready = runner.Chunks.at(0);
      const pid_t pid = std::stoi(ready.substr(ready.find(' ') + 1));
      // Signal 0 sends nothing and only tests whether the process exists. ESRCH also proves that
      // the runner has collected the child, since a zombie would still be found.
      EXPECT_EQ(kill(pid, 0), -1);
      EXPECT_EQ(errno, ESRCH);
    } else {
      EXPECT_LT(seconds, 4.0);
    }
  }
}

TEST_F(ConsoleRunner, AGrandchildHoldingTheOutputDoesNotKeepTheRunAlive) {
  Mode("grandchild");
  TRecordingRunner runner;
  const auto start = std::chrono::steady_clock::now();
  runner.Run(kFake);
  ASSERT_TRUE(runner.WaitFor(30000));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The pipe reaches its end only when the grandchild closes it too, so a runner that waited for
  // that would need the full 10 s.
  EXPECT_LT(seconds, 6.0);  // the grandchild sleeps 10 s
  EXPECT_EQ(runner.DoneCode, 3u);
  EXPECT_EQ(runner.DoneMessage, "x");
}

TEST_F(ConsoleRunner, TheChildGetsItsArgumentsItsFolderAndNoOtherDescriptor) {
  Mode("args");
  const std::string folder = home.Path() + "/with blank";
  fs::create_directories(folder);
  const fs::path here = fs::current_path();
  // The input name is relative to this folder, but the child works in the program's own folder.
  // HintFont therefore has to pass an absolute path. The current folder belongs to the whole
  // process and is put back after the run.
  fs::current_path(home.Path());
  TRecordingRunner runner;
  runner.fFileName = kFake;
  runner.fParameters = {"--symbol"};
  runner.HintFont("with blank/in put.ttf", "/tmp/out.ttf");
  const std::string commandLine = runner.CommandLine();
  ASSERT_TRUE(runner.WaitFor(30000));
  fs::current_path(here);
  std::string all;
  for (const std::string& c : runner.Chunks) all += c;
  // The report may arrive in several pieces, so it is parsed only after joining them.
  const auto report = nlohmann::json::parse(all);
  const std::vector<std::string> args = report["args"];
  ASSERT_GE(args.size(), 4u);
  EXPECT_EQ(args.front(), "--symbol");
  EXPECT_EQ(args[args.size() - 2], folder + "/in put.ttf");
  EXPECT_EQ(args.back(), "/tmp/out.ttf");
  // Just the three standard streams; a pipe end or socket leaking into the child would show up as
  // a further number.
  EXPECT_EQ(report["fds"], nlohmann::json::array({0, 1, 2}));
  EXPECT_EQ(report["cwd"], fs::path(kFake).parent_path().string());
  // rfind with position 0 tests for a prefix: the program in quotation marks, the preset
  // parameter, then the first one from the settings.
  EXPECT_EQ(commandLine.rfind("\"" + kFake + "\" --symbol --verbose ", 0), 0u) << commandLine;
  EXPECT_NE(commandLine.find(" \"" + folder + "/in put.ttf\" /tmp/out.ttf"), std::string::npos) << commandLine;
}

TEST_F(ConsoleRunner, ParametersComeFromTheSettingsInTheProgramsOrder) {
  const std::vector<std::string> defaults = {"--verbose",           "--hinting-limit=200",   "--ignore-restrictions",
                                             "--hinting-range-min=8", "--hinting-range-max=50", "--no-info",
                                             "--stem-width-mode=qsq", "--increase-x-height=14"};
  // Builds an expected list from the defaults: aInsert goes in front of the default at index aAt,
  // or at the end from 8 on, and the indexes in aDrop are left out. with(1, ...) thus places a
  // parameter right behind "--verbose".
  auto with = [&](size_t aAt, std::vector<std::string> aInsert, std::vector<size_t> aDrop = {}) {
    std::vector<std::string> r;
    for (size_t i = 0; i < defaults.size(); ++i) {
      if (i == aAt) r.insert(r.end(), aInsert.begin(), aInsert.end());
      if (std::find(aDrop.begin(), aDrop.end(), i) == aDrop.end()) r.push_back(defaults[i]);
    }
    if (aAt >= defaults.size()) r.insert(r.end(), aInsert.begin(), aInsert.end());
    return r;
  };
  // "TRUE" switches an option on, "yes" does not. Extra parameters lose their outer blanks and
  // stay one argument, inner blanks and quotation marks included; a blank value adds none. In the
  // last row, false removes two flags, 0 counts as a real value, "nnn" passes through unchanged
  // and the unreadable range maximum falls back to 50.
  struct TCase {
    std::string Ini;
    std::vector<std::string> Parameters;
  } cases[] = {
      {"", defaults},
      {"[autohinting]\nlatin-fallback=TRUE\n", with(1, {"--fallback-script=latn"})},
      {"[autohinting]\nlatin-fallback=yes\nextraparams=   \n", defaults},
      {"[autohinting]\nextraparams=  --x-height-snapping-exceptions=\"6-10, 12\"  \n",
       with(8, {"--x-height-snapping-exceptions=\"6-10, 12\""})},
      {"[autohinting]\nignore-restrictions=false\nno-info=False\nhinting-limit=0\nstem-width-mode=nnn\n"
       "increase-x-height=0\nhinting-range-min=6\nhinting-range-max=x\n",
       {"--verbose", "--hinting-limit=0", "--hinting-range-min=6", "--hinting-range-max=50",
        "--stem-width-mode=nnn", "--increase-x-height=0"}},
  };
  for (const TCase& c : cases) {
    TMemIniFile ini;
    ini.SetText(c.Ini);
    EXPECT_EQ(TTTFAutoHintRunner::ParametersOf(ini), c.Parameters) << c.Ini;
  }

  // The settings file: the user's copy in the data folder "ttfautohint".
  std::string path;
  TSystemUtils::GetDataPath("ttfautohint", "ttfautohint.ini", path);
  std::ofstream(path) << "[autohinting]\r\nlatin-fallback=true\r\nhinting-limit=100\r\n";
  TRecordingRunner runner;
  EXPECT_EQ(runner.fCFGName, path);
  runner.fParameters = {"--symbol"};
  runner.ReadParameters();
  // ReadParameters appends to what is there: "--symbol" keeps index 0 and "--verbose" follows, so
  // the fallback script is at 2 and the limit at 3. That makes 8 defaults plus 2. The CRLF line
  // ends must not stick to the values.
  ASSERT_EQ(runner.fParameters.size(), defaults.size() + 2);
  EXPECT_EQ(runner.fParameters[0], "--symbol");
  EXPECT_EQ(runner.fParameters[2], "--fallback-script=latn");
  EXPECT_EQ(runner.fParameters[3], "--hinting-limit=100");

  // The display form quotes what holds blanks or quotation marks.
  EXPECT_EQ(TThreadedConsoleAppRunner::ParameterText({"--symbol", "/tmp/a b.ttf", "say \"hi\"", ""}),
            "--symbol \"/tmp/a b.ttf\" \"say \"\"hi\"\"\" \"\"");
}

TEST_F(ConsoleRunner, TheProgramReadsWhatIsWrittenToItsInput) {
  Mode("echo");
  TRecordingRunner runner;
  EXPECT_FALSE(runner.Write("early\n"));  // not running yet
  runner.Run(kFake);
  while (runner.AppState() != TConsoleAppState::casRunning) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(runner.Write("hello\n"));
  EXPECT_TRUE(runner.WaitForOutput("hello"));
  // The stop ends the run while the input is still open, so the code is that of a stop and not one
  // of the script's own.
  runner.Terminate();
  ASSERT_TRUE(runner.WaitFor(30000));
  EXPECT_EQ(runner.ExitCode(), 0xFFFFFFFEu);
}

TEST_F(ConsoleRunner, ManyStartsAndStopsLeaveNoDescriptorBehind) {
  // Warm-up: the first run creates the runtime folder and the logging state.
  {
    TRecordingRunner runner;
    runner.Run("/bin/true");
    ASSERT_TRUE(runner.WaitFor(30000));
  }
  const int before = OpenDescriptors();
  for (int i = 0; i < 200; ++i) {
    TRecordingRunner runner;
    runner.Run("/bin/sleep", {"10"});
    // Even rounds wait until the program has left its first state; odd rounds stop at once, which
    // may come before the child exists.
    if (i % 2 == 0)
      while (runner.AppState() == TConsoleAppState::casNotRunning) std::this_thread::yield();
    runner.Terminate();
    ASSERT_TRUE(runner.WaitFor(30000)) << i;
    // A run stopped before its start stays in casNotRunning and reports no end; any other reports
    // exactly one.
    EXPECT_EQ(runner.Done, runner.AppState() == TConsoleAppState::casNotRunning ? 0 : 1) << i;
  }
  // Each runner is destroyed within its round, so a single descriptor left by any of the 200
  // rounds breaks the equality.
  EXPECT_EQ(OpenDescriptors(), before);
  // No socket is left in the runtime folder either.
  const std::string folder = TSystemUtils::GetRuntimeFolder();
  EXPECT_TRUE(fs::is_empty(folder)) << folder;
}

}  // namespace
}  // namespace vc
