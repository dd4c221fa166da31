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

// The program started: VELLUMCRAFT_PROGRAM when set (another build's, for
// before-and-after figures), else this build's.
std::string Program() {
  const char* other = getenv("VELLUMCRAFT_PROGRAM");
  return other && *other ? other : VC_BINARY_DIR "/src/app/vellumcraft";
}

// Seconds from spawning the program with aFiles on its command line to the
// first trace line that starts with aLine (-1 after 60 s); the program is
// then asked to quit, and killed when it has not after 5 s (a collection
// still opening need not be waited for).
double StartToTrace(const std::vector<std::string>& aFiles, const std::string& aLine) {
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
  std::string program = Program();
  std::vector<std::string> args = aFiles;
  std::vector<char*> argv = {program.data()};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  double seconds = -1;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
    const std::string text = ReadText(trace);
    if (text.rfind(aLine, 0) == 0 || text.find("\n" + aLine) != std::string::npos) {
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::ofstream(quit) << "quit";
  const auto asked = std::chrono::steady_clock::now();
  while (waitpid(pid, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() - asked > std::chrono::seconds(5)) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::filesystem::remove_all(home);
  return seconds;
}

// Seconds from spawning the program to its "idle: first" trace line.
double StartToFirstIdle() { return StartToTrace({}, "idle: first\n"); }

void BM_StartToFirstIdle(benchmark::State& aState) {
  for (auto _ : aState) aState.SetIterationTime(StartToFirstIdle());
}
BENCHMARK(BM_StartToFirstIdle)->UseManualTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(false)
    ->Unit(benchmark::kMillisecond);

// Process start, with a font on the command line, to its first document
// docked in the main window: 0 DejaVu Sans, 1 the whole Noto Sans CJK
// collection (every member opens; the first docked is timed).
void BM_StartToFirstOverview(benchmark::State& aState) {
  const char* const files[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                               "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};
  const std::string file = files[aState.range(0)];
  aState.SetLabel(aState.range(0) == 0 ? "DejaVu Sans" : "Noto Sans CJK collection");
  for (auto _ : aState) {
    const double seconds = StartToTrace({file}, "dock: 1\n");
    if (seconds < 0) {
      aState.SkipWithError("no document docked within 60 s");
      return;
    }
    aState.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_StartToFirstOverview)->DenseRange(0, 1)->UseManualTime()->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(false)->Unit(benchmark::kMillisecond);

}  // namespace

