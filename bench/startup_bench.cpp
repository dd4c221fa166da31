// Process start to the main window's first idle moment, offscreen, in a
// fresh process each time (private user folders): what a user waits for
// after starting the program.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

std::string ReadText(const std::string& aPath) {
  std::ifstream in(aPath);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Seconds from spawning the program to its "idle: first" trace line.
double StartToFirstIdle() {
  char pattern[] = "/tmp/vc-startup-XXXXXX";
  const std::string home = mkdtemp(pattern);
  std::filesystem::create_directories(home + "/run");
  const std::string trace = home + "/trace", quit = home + "/quit";
  std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/c",
                                  "XDG_DATA_HOME=" + home + "/d",   "XDG_CACHE_HOME=" + home + "/k",
                                  "XDG_RUNTIME_DIR=" + home + "/run", "VELLUMCRAFT_TRACE=" + trace,
                                  "VELLUMCRAFT_QUIT_FILE=" + quit};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "XDG_", 4) != 0 && std::strncmp(*e, "HOME=", 5) != 0 &&
        std::strncmp(*e, "QT_QPA", 6) != 0)
      env.push_back(*e);
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string program = VC_BINARY_DIR "/src/app/vellumcraft";
  char* argv[] = {program.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  double seconds = -1;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
    if (ReadText(trace).find("idle: first\n") != std::string::npos) {
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::ofstream(quit) << "quit";
  waitpid(pid, nullptr, 0);
  std::filesystem::remove_all(home);
  return seconds;
}

void BM_StartToFirstIdle(benchmark::State& aState) {
  for (auto _ : aState) aState.SetIterationTime(StartToFirstIdle());
}
BENCHMARK(BM_StartToFirstIdle)->UseManualTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(false)
    ->Unit(benchmark::kMillisecond);

}  // namespace

