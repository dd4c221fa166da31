// Starts the built program under Qt's offscreen platform and checks what it
// shows.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

// RunProgram spawns the program with its standard output on a pipe, reads until the output ends or
// the deadline passes, then reaps the child and hands everything back in a TRunResult. The test
// compares that output as a whole, so an additional line fails it just as a missing one does.
extern char** environ;

namespace {

struct TRunResult {
  // Stays false when the pipe or the spawn fails; the other fields then keep their defaults.
  bool started = false;
  bool timedOut = false;
  int exitStatus = -1;  // exit code, or -1 when ended by a signal
  std::string out;
};

// Runs aProgram with the current environment plus aExtraEnv, collecting its
// standard output; the program is killed after aTimeout.
TRunResult RunProgram(const std::string& aProgram, const std::vector<std::string>& aExtraEnv,
                      std::chrono::seconds aTimeout) {
  TRunResult result;
  std::vector<std::string> envText(aExtraEnv);
  for (char** e = environ; *e; ++e) {
    bool overridden = false;
    // The comparison includes the "=", so only the same variable is dropped: for
    // "QT_QPA_PLATFORM=offscreen" it covers 16 characters, and a longer name such as
    // QT_QPA_PLATFORM_THEME survives.
    for (const std::string& x : aExtraEnv)
      if (std::strncmp(*e, x.c_str(), x.find('=') + 1) == 0) overridden = true;
    if (!overridden) envText.push_back(*e);
  }
  std::vector<char*> envp;
  // envText must be complete by now, as adding to it could move the strings these pointers refer
  // to.
  for (std::string& s : envText) envp.push_back(s.data());
  envp.push_back(nullptr);

  int fds[2];
  // Close-on-exec keeps both pipe ends out of the new program; the duplicate made on its standard
  // output does not inherit the flag and stays open.
  if (pipe2(fds, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  std::string program = aProgram;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held its own write end, read would never report the end of output.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return result;
  }
  result.started = true;

  const auto deadline = std::chrono::steady_clock::now() + aTimeout;
  char buf[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    // A timeout or an interrupted poll goes back to the top, where the deadline decides.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;  // end of output: the program is ending
    result.out.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  // Also collects a child that was just killed, so no zombie remains.
  waitpid(pid, &status, 0);
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TEST(VellumcraftStartup, ShowsTitleAndCaptionAndExitsCleanlyOnClose) {
  const TRunResult r = RunProgram(VC_BINARY_DIR "/src/app/vellumcraft",
                                  {"QT_QPA_PLATFORM=offscreen", "VELLUMCRAFT_PRINT_TITLES=1"},
                                  std::chrono::seconds(120));
  ASSERT_TRUE(r.started);
  // Checked before the exit status, which would be just -1 after the kill.
  ASSERT_FALSE(r.timedOut) << r.out;
  EXPECT_EQ(r.exitStatus, 0) << r.out;
  EXPECT_EQ(r.out,
            "title: Quillmark Vellumcraft\n"
            "caption: Vellumcraft\n"
            "visible: yes\n"
            "shutdown: finalized\n");
}

}  // namespace
