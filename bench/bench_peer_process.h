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

// The machine's load average over the last minute: figures taken on a busy
// machine are worth less, so every comparison prints it beside them.
inline double LoadAverage() {
  double load[1] = {-1};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// Median, minimum and maximum of a series as aName, aName_min, aName_max.
inline void PutSeries(benchmark::State& state, const std::string& aName, const std::vector<double>& aValues) {
  if (aValues.empty()) return;
  state.counters[aName] = Median(aValues);
  state.counters[aName + "_min"] = *std::min_element(aValues.begin(), aValues.end());
  state.counters[aName + "_max"] = *std::max_element(aValues.begin(), aValues.end());
}

// The ratios ours / peer of each pair (the i-th run of each side, run next to
// each other); pairs with a zero peer time are left out.
inline std::vector<double> PairRatios(const std::vector<double>& aOurs, const std::vector<double>& aPeer) {
  std::vector<double> ratios;
  for (size_t k = 0; k < std::min(aOurs.size(), aPeer.size()); ++k)
    if (aPeer[k] > 0) ratios.push_back(aOurs[k] / aPeer[k]);
  return ratios;
}

// The median of the per-pair ratios with its range (below 1: we are
// faster). Both series must hold one run per pair.
inline void PutRatios(benchmark::State& state, const std::string& aName, const std::vector<double>& aOurs,
                      const std::vector<double>& aPeer) {
  PutSeries(state, aName, PairRatios(aOurs, aPeer));
}

// Median, minimum and maximum of both sides, wall time first and CPU time
// beside it, the median of the per-pair ratios of ours to the peer's with
// their range, and the load average. aOurs and aPeer hold one run per pair,
// in the order they ran.
inline void ReportPeer(benchmark::State& state, const TTimes& aOurs, const TTimes& aPeer) {
  PutSeries(state, "wall_s", aOurs.Wall);
  PutSeries(state, "cpu_s", aOurs.Cpu);
  PutSeries(state, "peer_wall_s", aPeer.Wall);
  PutSeries(state, "peer_cpu_s", aPeer.Cpu);
  PutRatios(state, "ratio_wall", aOurs.Wall, aPeer.Wall);
  PutRatios(state, "ratio_cpu", aOurs.Cpu, aPeer.Cpu);
  state.counters["load1"] = LoadAverage();
}

// Whether our side runs first in pair aPair: the order switches from pair to
// pair so that neither side always meets the other's warmed caches.
inline bool OursFirstInPair(size_t aPair) { return aPair % 2 == 1; }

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
