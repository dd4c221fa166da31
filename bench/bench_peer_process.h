#pragma once
// Timing a peer program as a whole process beside our own work: the peer is
// started fresh (posix_spawn, its standard output discarded) and timed from
// start to end, with its CPU time from the child's rusage; medians and
// ranges of both sides go into the benchmark's counters.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_cpu_time.h"

extern char** environ;

namespace vc::bench {

struct TTimes {
  std::vector<double> Wall, Cpu;
  void Add(double aWall, double aCpu) {
    Wall.push_back(aWall);
    Cpu.push_back(aCpu);
  }
};

// Runs a program with its arguments; wall and CPU seconds (user + system of
// the child), or false when it failed.
inline bool RunPeer(const std::vector<std::string>& aArgs, double& aWall, double& aCpu) {
  std::vector<char*> argv;
  std::vector<std::string> args = aArgs;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const double start = WallSeconds();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  aWall = WallSeconds() - start;
  aCpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Median, minimum and maximum of both sides, and the ratios of ours to the
// peer's.
inline void ReportPeer(benchmark::State& state, const TTimes& aOurs, const TTimes& aPeer) {
  const auto put = [&](const std::string& aName, const std::vector<double>& v) {
    if (v.empty()) return;
    state.counters[aName] = Median(v);
    state.counters[aName + "_min"] = *std::min_element(v.begin(), v.end());
    state.counters[aName + "_max"] = *std::max_element(v.begin(), v.end());
  };
  put("wall_s", aOurs.Wall);
  put("cpu_s", aOurs.Cpu);
  put("peer_wall_s", aPeer.Wall);
  put("peer_cpu_s", aPeer.Cpu);
  if (!aPeer.Wall.empty()) {
    state.counters["ratio_wall"] = Median(aOurs.Wall) / Median(aPeer.Wall);
    state.counters["ratio_cpu"] = Median(aOurs.Cpu) / Median(aPeer.Cpu);
  }
}

// A private temporary folder, removed with its contents.
struct TWorkFolder {
  std::string Path;
  explicit TWorkFolder(const std::string& aPrefix = "vc-bench") {
    std::string pattern = (std::filesystem::temp_directory_path() / (aPrefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data())) Path = pattern;
  }
  ~TWorkFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
};

}  // namespace vc::bench
