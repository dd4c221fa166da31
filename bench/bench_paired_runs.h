#pragma once
// Our operation beside a peer program doing the same work, measured alike
// on both sides. Each round runs, one after the other so that both meet the
// same machine:
//   - the peer program once, fresh: it prints one "WALL CPU" line per run
//     of the operation it times (its own start-up and untimed set-up
//     excluded), the first a fresh process's first run, any further ones
//     warm;
//   - our operation in a fresh process: this program started again for the
//     same benchmark alone, which runs the operation once (its untimed
//     set-up included, as in the peer) and hands back its figures;
//   - our operation once more in this process (warm).
// Report puts the median, minimum and maximum of each series, wall and CPU
// seconds (CPU counts every thread), into the benchmark's counters, with
// the ratios of ours to the peer's (below 1: we are faster):
//   wall_s, cpu_s                   ours, warm
//   first_wall_s, first_cpu_s       ours, first run in a fresh process
//   peer_wall_s, peer_cpu_s         the peer, warm (when it ran more than once)
//   peer_first_wall_s, ...          the peer, first run in a fresh process
//   ratio_wall, ratio_cpu, ratio_first_wall, ratio_first_cpu
// VC_BENCH_NO_PEER=1 leaves the peer out (for comparing two builds of ours).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench_peer_process.h"

namespace vc::bench {

struct TSeconds {
  double Wall = 0;
  double Cpu = 0;
};

// Wall and process CPU seconds of one call of aWork.
template <class F>
TSeconds TimeOnce(const F& aWork) {
  const double wall = WallSeconds();
  const double cpu = CpuSeconds();
  aWork();
  return {WallSeconds() - wall, CpuSeconds() - cpu};
}

// Runs a program with its arguments and returns what it printed on standard
// output; false when it could not start or failed.
inline bool RunCaptured(const std::vector<std::string>& aArgs, std::string& aOutput) {
  std::vector<std::string> args = aArgs;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return false;
  }
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) break;
    aOutput.append(buffer, size_t(n));
  }
  close(fds[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class TPairedRuns {
public:
  // aBenchmark: a --benchmark_filter expression that selects this benchmark
  // (with its arguments) alone; aOnce: one run of our operation, its untimed
  // set-up inside, answering the timed seconds. In the process started for
  // a fresh run, this runs aOnce, hands its figures back and ends the
  // process.
  TPairedRuns(std::string aBenchmark, std::function<TSeconds()> aOnce)
      : fBenchmark(std::move(aBenchmark)), fOnce(std::move(aOnce)) {
    if (const char* out = getenv(kFreshOut)) {
      const TSeconds s = fOnce();
      std::ofstream(out) << s.Wall << ' ' << s.Cpu << '\n';
      std::fflush(nullptr);
      _exit(0);
    }
  }

  static bool PeerLeftOut() {
    const char* v = getenv("VC_BENCH_NO_PEER");
    return v && *v && std::string(v) != "0";
  }

  // One round (peer, ours fresh, ours warm); false with aError set when a
  // side failed.
  bool Round(const std::vector<std::string>& aPeer, std::string& aError) {
    if (!PeerLeftOut() && !aPeer.empty()) {
      std::string output;
      if (!RunCaptured(aPeer, output)) {
        aError = "the peer failed: " + aPeer[0] + " " + (aPeer.size() > 1 ? aPeer[1] : "");
        return false;
      }
      std::istringstream in(output);
      double wall = 0, cpu = 0;
      for (int run = 0; in >> wall >> cpu; ++run) (run == 0 ? PeerFirst : PeerWarm).Add(wall, cpu);
      if (PeerFirst.Wall.empty()) {
        aError = "the peer printed no times";
        return false;
      }
    }
    TSeconds fresh;
    if (!RunFresh(fresh)) {
      aError = "the fresh run of " + fBenchmark + " failed";
      return false;
    }
    OursFirst.Add(fresh.Wall, fresh.Cpu);
    const TSeconds warm = fOnce();
    OursWarm.Add(warm.Wall, warm.Cpu);
    return true;
  }

  void Report(benchmark::State& state) const {
    const auto put = [&](const std::string& aName, const std::vector<double>& v) {
      if (v.empty()) return;
      state.counters[aName] = Median(v);
      state.counters[aName + "_min"] = *std::min_element(v.begin(), v.end());
      state.counters[aName + "_max"] = *std::max_element(v.begin(), v.end());
    };
    const auto ratio = [&](const std::string& aName, const std::vector<double>& aOurs,
                           const std::vector<double>& aPeer) {
      if (!aOurs.empty() && !aPeer.empty() && Median(aPeer) > 0) state.counters[aName] = Median(aOurs) / Median(aPeer);
    };
    put("wall_s", OursWarm.Wall);
    put("cpu_s", OursWarm.Cpu);
    put("first_wall_s", OursFirst.Wall);
    put("first_cpu_s", OursFirst.Cpu);
    put("peer_wall_s", PeerWarm.Wall);
    put("peer_cpu_s", PeerWarm.Cpu);
    put("peer_first_wall_s", PeerFirst.Wall);
    put("peer_first_cpu_s", PeerFirst.Cpu);
    ratio("ratio_wall", OursWarm.Wall, PeerWarm.Wall);
    ratio("ratio_cpu", OursWarm.Cpu, PeerWarm.Cpu);
    ratio("ratio_first_wall", OursFirst.Wall, PeerFirst.Wall);
    ratio("ratio_first_cpu", OursFirst.Cpu, PeerFirst.Cpu);
  }

  TTimes OursFirst, OursWarm, PeerFirst, PeerWarm;

private:
  static constexpr const char* kFreshOut = "VC_BENCH_FRESH_OUT";

  bool RunFresh(TSeconds& aSeconds) {
    TWorkFolder work("vc-bench-fresh");
    const std::string out = work.Path + "/times";
    setenv(kFreshOut, out.c_str(), 1);
    std::string ignored;
    const bool ran = RunCaptured({"/proc/self/exe", "--benchmark_filter=" + fBenchmark}, ignored);
    unsetenv(kFreshOut);
    std::ifstream in(out);
    return ran && bool(in >> aSeconds.Wall >> aSeconds.Cpu);
  }

  std::string fBenchmark;
  std::function<TSeconds()> fOnce;
};

// The peer scripts' command line: Debian's Python, a script in bench/peers.
inline std::vector<std::string> PeerScript(const std::string& aScript, std::vector<std::string> aArgs) {
  aArgs.insert(aArgs.begin(), {"/usr/bin/python3", std::string(VC_SOURCE_DIR) + "/bench/peers/" + aScript});
  return aArgs;
}

}  // namespace vc::bench
