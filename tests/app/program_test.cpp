// The built program in child processes (offscreen, private user folders):
// the start sequence, what closing stores for the next start, and the
// hand-over of command lines between instances.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

// Runs the built executable as real child processes and observes them from outside: the trace file
// shows how far a run has come, writing the quit file asks it to end, and waitpid delivers the
// exit code. A TProgram owns one child and names both files after the run. The fixture gives each
// test a fresh home folder, which all programs of that test share, so they can find one another. A
// test waits for a trace line before it acts on a running program, and calls Quit before Wait
// unless the program ends by itself.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

// How long a wait for a program's trace line or its end may take: several
// instrumented programs start at once beside a full test run and a build.
constexpr std::chrono::milliseconds kPatience = 180s;

// A file that does not exist yet reads as empty text, so polling may begin before the child has
// created its trace.
std::string ReadText(const std::string& aPath) {
  std::ifstream in(aPath);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One run of the program with its own trace file.
class TProgram {
public:
  TProgram(const std::string& aHome, const std::string& aName, const std::vector<std::string>& aArgs)
      : fTrace(aHome + "/" + aName + ".trace"), fQuit(aHome + "/" + aName + ".quit") {
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen",
                                    "HOME=" + aHome,
                                    "XDG_CONFIG_HOME=" + aHome + "/config",
                                    "XDG_DATA_HOME=" + aHome + "/data",
                                    "XDG_CACHE_HOME=" + aHome + "/cache",
                                    "XDG_RUNTIME_DIR=" + aHome + "/run",
                                    "VELLUMCRAFT_TRACE=" + fTrace,
                                    "VELLUMCRAFT_QUIT_FILE=" + fQuit};
    for (char** e = environ; *e; ++e) {
      bool replaced = false;
      // Compares up to and including the equals sign: "HOME=" replaces an inherited "HOME=/root"
      // but leaves a variable such as "HOMEPAGE=x" alone.
      for (const std::string& x : env)
        if (std::strncmp(*e, x.c_str(), x.find('=') + 1) == 0) replaced = true;
      if (!replaced) env.push_back(*e);
    }
    // Pointers are taken only now that env is complete, because a later push_back could move the
    // strings. The list must end with a null pointer, as must argv below.
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string program = VC_BINARY_DIR "/src/app/vellumcraft";
    // By convention the first argument is the program itself; the caller's arguments follow it.
    std::vector<std::string> argText{program};
    argText.insert(argText.end(), aArgs.begin(), aArgs.end());
    std::vector<char*> argv;
    for (std::string& s : argText) argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // posix_spawn returns an error number instead of setting errno. A pid of -1 tells the
    // destructor that there is no child to end.
    if (posix_spawn(&fPid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) fPid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  // Ends a child that a failed assertion left running and reaps it, so no zombie remains. fEnded
  // prevents signals to a pid that was already reaped and may belong to another process by now.
  ~TProgram() {
    if (fPid > 0 && !fEnded) {
      kill(fPid, SIGCONT);
      kill(fPid, SIGKILL);
      waitpid(fPid, nullptr, 0);
    }
  }

  pid_t Pid() const { return fPid; }
  std::string Trace() const { return ReadText(fTrace); }
  bool WaitForTrace(const std::string& aLine, std::chrono::milliseconds aTimeout = kPatience) const {
    const auto deadline = TClock::now() + aTimeout;
    while (TClock::now() < deadline) {
      // The added newline keeps a half-written line from matching. The whole file is read again on
      // every round.
      if (Trace().find(aLine + "\n") != std::string::npos) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }
  // Only leaves the request and returns at once; Wait tells whether the program really ended.
  void Quit() const { std::ofstream(fQuit) << "quit"; }
  // The exit code, or -1 when it did not end in time (it is then killed).
  int Wait(std::chrono::milliseconds aTimeout = kPatience) {
    const auto deadline = TClock::now() + aTimeout;
    while (TClock::now() < deadline) {
      int status = 0;
      const pid_t r = waitpid(fPid, &status, WNOHANG);
      if (r == fPid) {
        fEnded = true;
        // Death by a signal also yields -1, so a crash cannot pass for exit code 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(10ms);
    }
    // fEnded stays false here, which leaves the killing to the destructor.
    return -1;
  }

private:
  std::string fTrace;
  std::string fQuit;
  pid_t fPid = -1;
  bool fEnded = false;
};

class Program : public ::testing::Test {
protected:
  // The runtime folder must exist before the first program starts, since XDG_RUNTIME_DIR points to
  // it.
  void SetUp() override { std::filesystem::create_directories(fHome.Path() + "/run"); }
  vc::testing::TTempFolder fHome{"vc-program"};
};

TEST_F(Program, StartsThroughTheStartWindowAndStoresItsStateOnClose) {
  {
    TProgram first(fHome.Path(), "first", {});
    ASSERT_TRUE(first.WaitForTrace("idle: first")) << first.Trace();
    first.Quit();
    EXPECT_EQ(first.Wait(), 0);
    // The whole trace is compared, so this fixes the order too: the command line is handled after
    // the first idle, and a new trace line at start or close has to be added here.
    EXPECT_EQ(first.Trace(),
              "state: Initialize\n"
              "splash: 5 Loading data\n"
              "splash: 20 Loading data\n"
              "splash: 40 Loading data\n"
              "splash: 60 Loading data\n"
              "splash: 80 Loading data\n"
              "splash: 100 Done\n"
              "state: Running\n"
              "idle: first\n"
              "args: Shell:\n"
              "state: Done\n"
              "state: Stopping\n"
              "state: Stopped\n");
  }
  const std::string registry = ReadText(fHome.Path() + "/config/Quillmark/Vellumcraft/16.0/registry.json");
  // The literal stands for two backslashes in the file, which is how JSON writes a single one.
  EXPECT_NE(registry.find("Position\\\\Main Window"), std::string::npos) << registry;
  EXPECT_NE(ReadText(fHome.Path() + "/data/Quillmark/Vellumcraft/16.0/layout.xml").find("<layout version=\"1\">"),
            std::string::npos);
  EXPECT_NE(ReadText(fHome.Path() + "/config/Quillmark/Vellumcraft/16.0/settings.json").find("ShowToolbarStatus"),
            std::string::npos);
}

TEST_F(Program, ArgumentsGoToThePrimaryInstance) {
  TProgram primary(fHome.Path(), "primary", {});
  ASSERT_TRUE(primary.WaitForTrace("idle: first")) << primary.Trace();

  TProgram sender(fHome.Path(), "sender", {"/tmp/my fonts/a b.ttf", "second.otf"});
  EXPECT_EQ(sender.Wait(), 0);
  // The sender never reaches "state: Running": once the hand-over is accepted, it ends without a
  // window of its own.
  EXPECT_EQ(sender.Trace(), "state: Initialize\nhandover: asking\nhandover: accepted\nstate: Done\n");
  EXPECT_TRUE(primary.WaitForTrace("args: Other instance: [/tmp/my fonts/a b.ttf] [second.otf]"))
      << primary.Trace();

  // Without arguments nothing is handed over: a second window opens.
  TProgram second(fHome.Path(), "second", {});
  ASSERT_TRUE(second.WaitForTrace("idle: first")) << second.Trace();
  EXPECT_NE(second.Trace().find("args: Shell:\n"), std::string::npos);

  // The primary ends: the next sender asks the second to become primary.
  primary.Quit();
  // The primary must be gone before the third program starts, or it would still take the arguments
  // itself.
  EXPECT_EQ(primary.Wait(), 0);
  TProgram third(fHome.Path(), "third", {"c.ttf"});
  EXPECT_EQ(third.Wait(), 0);
  EXPECT_TRUE(second.WaitForTrace("args: Other instance: [c.ttf]")) << second.Trace();
  second.Quit();
  EXPECT_EQ(second.Wait(), 0);
}

TEST_F(Program, AStoppedPrimaryIsGivenUpAfterTwoUnansweredQuestions) {
  TProgram primary(fHome.Path(), "primary", {});
  ASSERT_TRUE(primary.WaitForTrace("idle: first")) << primary.Trace();
  // A stopped process keeps its lock and its socket, so the sender still finds it but gets no
  // answer.
  ASSERT_EQ(kill(primary.Pid(), SIGSTOP), 0);
  TProgram sender(fHome.Path(), "sender", {"own.ttf"});
  ASSERT_TRUE(sender.WaitForTrace("handover: asking")) << sender.Trace();
  const auto start = TClock::now();
  ASSERT_TRUE(sender.WaitForTrace("handover: not accepted")) << sender.Trace();
  const auto waited = TClock::now() - start;
  RecordProperty("gave_up_after_ms",
                 static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()));
  // Two unanswered 2 s questions.
  EXPECT_GE(waited, 3900ms);
  // A third question would bring the wait to about 6 s. The lower bound sits just under 4 s
  // because the trace is polled every 20 ms, which can shorten the measured time.
  EXPECT_LT(waited, 6s);
  ASSERT_TRUE(sender.WaitForTrace("state: Running")) << sender.Trace();
  ASSERT_TRUE(sender.WaitForTrace("args: Shell: [own.ttf]")) << sender.Trace();
  sender.Quit();
  EXPECT_EQ(sender.Wait(), 0);
  // The process has to run again before it can notice the quit file.
  kill(primary.Pid(), SIGCONT);
  primary.Quit();
  EXPECT_EQ(primary.Wait(), 0);
}

}  // namespace
