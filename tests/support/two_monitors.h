#pragma once
// One test of this test program run again in a child process whose offscreen
// platform has two monitors side by side, "left" at 96 and "right" at 144
// dpi (device pixel ratio 1 on both: Qt scales nothing, the program sees the
// density). The child test skips itself unless kTwoMonitorsChild is set:
//
//   TEST(Suite, OnTwoMonitorsChild) {
//     if (!testing::IsTwoMonitorsChild()) GTEST_SKIP() << "runs as a child of the next test";
//     ...  // QGuiApplication::screens() holds the two monitors
//   }
//   TEST(Suite, OnTwoMonitors) { testing::ExpectChildPasses("Suite.OnTwoMonitorsChild"); }

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_folder.h"

extern char** environ;

namespace vc::testing {

inline constexpr const char* kTwoMonitorsChild = "VC_TWO_MONITORS_CHILD";

inline bool IsTwoMonitorsChild() { return std::getenv(kTwoMonitorsChild) != nullptr; }

// Runs the test aTest (a gtest filter) of this program on the two monitors
// and fails unless it passes; the child's output goes into the failure.
inline void ExpectChildPasses(const std::string& aTest) {
  TTempFolder folder("vc-two-monitors");
  const std::string config = folder.Write(
      "screens.json",
      R"({"screens": [{"name": "left", "x": 0, "y": 0, "width": 1280, "height": 900, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},)"
      R"( {"name": "right", "x": 1280, "y": 0, "width": 1280, "height": 900, "logicalDpi": 144, "logicalBaseDpi": 144, "dpr": 1}]})");
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0) env.push_back(*e);
  env.push_back("QT_QPA_PLATFORM=offscreen:configfile=" + config);
  env.push_back(std::string(kTwoMonitorsChild) + "=1");
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string self = "/proc/self/exe", filter = "--gtest_filter=" + aTest;
  char* argv[] = {self.data(), filter.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, (folder.Path() + "/child.log").c_str(), O_WRONLY | O_CREAT, 0600);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_EQ(spawned, 0);
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream log(folder.Path() + "/child.log");
  const std::string output((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

}  // namespace vc::testing
