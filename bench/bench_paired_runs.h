#pragma once
// Our operation beside a peer program doing the same work, measured alike
// on both sides. Each round (one pair) runs, one after the other so that
// both meet the same machine, in an order that switches from round to round
// (the side that runs second may find the page cache warmed by the first):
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
// the median of the per-round ratios of ours to the peer's and their range
// (below 1: we are faster), and the load average:
//   wall_s, cpu_s                   ours, warm
//   first_wall_s, first_cpu_s       ours, first run in a fresh process
//   peer_wall_s, peer_cpu_s         the peer, warm (when it ran more than once)
//   peer_first_wall_s, ...          the peer, first run in a fresh process
//   ratio_wall, ratio_cpu, ratio_first_wall, ratio_first_cpu (+ _min, _max)
//   load1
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
#include <map>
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

// Runs a peer that times its own step and prints one "WALL CPU" line per
// run of it (bench/peers/*.py use time.perf_counter and time.process_time
// around the same work ours times); appends the lines to aRuns. False with
// aError set when the peer failed or printed no times.
inline bool RunPeerTimed(const std::vector<std::string>& aPeer, TTimes& aRuns, std::string& aError) {
  std::string output;
  if (!RunCaptured(aPeer, output)) {
    aError = "the peer failed: " + aPeer[0] + " " + (aPeer.size() > 1 ? aPeer[1] : "");
    return false;
  }
  std::istringstream in(output);
  const size_t before = aRuns.Wall.size();
  for (double wall = 0, cpu = 0; in >> wall >> cpu;) aRuns.Add(wall, cpu);
  if (aRuns.Wall.size() == before) {
    aError = "the peer printed no times";
    return false;
  }
  return true;
}

// Runs a peer that prints named figures, one "NAME VALUE" line each (the
// seconds of the steps it times itself, sizes); false with aError set when
// it failed or printed none.
inline bool RunPeerFigures(const std::vector<std::string>& aPeer, std::map<std::string, double>& aFigures,
                           std::string& aError) {
  std::string output;
  if (!RunCaptured(aPeer, output)) {
    aError = "the peer failed: " + aPeer[0] + " " + (aPeer.size() > 1 ? aPeer[1] : "");
    return false;
  }
  std::istringstream in(output);
  aFigures.clear();
  std::string name;
  for (double value = 0; in >> name >> value;) aFigures[name] = value;
  if (aFigures.empty()) aError = "the peer printed no figures";
  return !aFigures.empty();
}

// VC_BENCH_NO_PEER=1 leaves the peers out (for comparing two builds of ours).
inline bool PeerLeftOut() {
  const char* v = getenv("VC_BENCH_NO_PEER");
  return v && *v && std::string(v) != "0";
}

// Pairs of one run of ours in this process and one run of a peer (a
// library call in this process, or a process that times its own step), the
// order switching from pair to pair. aOurs and aPeer answer the seconds of
// their timed step; aPeer answers false when the peer failed, which ends
// the peer's side (PeerFailed) while ours goes on. Report gives both sides'
// medians and the median of the per-pair ratios (ReportPeer).
class TPairs {
public:
  template <class FOurs, class FPeer>
  void Add(const FOurs& aOurs, const FPeer& aPeer) {
    const bool oursFirst = OursFirstInPair(fCount++);
    const auto peer = [&] {
      TSeconds s;
      if (fPeerFailed || !aPeer(s))
        fPeerFailed = true;
      else
        Peer.Add(s.Wall, s.Cpu);
    };
    if (!oursFirst) peer();
    const TSeconds s = aOurs();
    Ours.Add(s.Wall, s.Cpu);
    if (oursFirst) peer();
  }
  bool PeerFailed() const { return fPeerFailed; }
  void Report(benchmark::State& state) const {
    if (fPeerFailed)
      ReportPeer(state, Ours, {});
    else
      ReportPeer(state, Ours, Peer);
  }

  TTimes Ours, Peer;

private:
  size_t fCount = 0;
  bool fPeerFailed = false;
};

// A peer for TPairs: a process printing "WALL CPU" lines, its first line
// taken (the step's first run in a fresh process).
inline auto PeerProcess(std::vector<std::string> aArgs, std::string& aError) {
  return [args = std::move(aArgs), &aError](TSeconds& aSeconds) {
    if (PeerLeftOut()) return false;
    TTimes runs;
    if (!RunPeerTimed(args, runs, aError)) return false;
    aSeconds = {runs.Wall[0], runs.Cpu[0]};
    return true;
  };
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

  static bool PeerLeftOut() { return vc::bench::PeerLeftOut(); }

  // One round: the peer, then ours fresh and warm, or ours first in every
  // other round; false with aError set when a side failed.
  bool Round(const std::vector<std::string>& aPeer, std::string& aError) {
    const bool withPeer = !PeerLeftOut() && !aPeer.empty();
    const bool oursFirst = OursFirstInPair(fRounds++);
    if (oursFirst && !RunOurs(aError)) return false;
    if (withPeer && !RunPeerRound(aPeer, aError)) return false;
    if (!oursFirst && !RunOurs(aError)) return false;
    return true;
  }

  void Report(benchmark::State& state) const {
    PutSeries(state, "wall_s", OursWarm.Wall);
    PutSeries(state, "cpu_s", OursWarm.Cpu);
    PutSeries(state, "first_wall_s", OursFirst.Wall);
    PutSeries(state, "first_cpu_s", OursFirst.Cpu);
    PutSeries(state, "peer_wall_s", PeerWarm.Wall);
    PutSeries(state, "peer_cpu_s", PeerWarm.Cpu);
    PutSeries(state, "peer_first_wall_s", PeerFirst.Wall);
    PutSeries(state, "peer_first_cpu_s", PeerFirst.Cpu);
    if (!PeerWarmByRound.Wall.empty()) {
      PutRatios(state, "ratio_wall", OursWarm.Wall, PeerWarmByRound.Wall);
      PutRatios(state, "ratio_cpu", OursWarm.Cpu, PeerWarmByRound.Cpu);
    }
    PutRatios(state, "ratio_first_wall", OursFirst.Wall, PeerFirst.Wall);
    PutRatios(state, "ratio_first_cpu", OursFirst.Cpu, PeerFirst.Cpu);
    state.counters["load1"] = LoadAverage();
  }

  TTimes OursFirst, OursWarm, PeerFirst, PeerWarm;
  // The median of the peer's warm runs in each round, paired with ours.
  TTimes PeerWarmByRound;

private:
  bool RunOurs(std::string& aError) {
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

  bool RunPeerRound(const std::vector<std::string>& aPeer, std::string& aError) {
    TTimes runs;
    if (!RunPeerTimed(aPeer, runs, aError)) return false;
    PeerFirst.Add(runs.Wall[0], runs.Cpu[0]);
    if (runs.Wall.size() > 1) {
      const std::vector<double> wall(runs.Wall.begin() + 1, runs.Wall.end());
      const std::vector<double> cpu(runs.Cpu.begin() + 1, runs.Cpu.end());
      PeerWarm.Wall.insert(PeerWarm.Wall.end(), wall.begin(), wall.end());
      PeerWarm.Cpu.insert(PeerWarm.Cpu.end(), cpu.begin(), cpu.end());
      PeerWarmByRound.Add(Median(wall), Median(cpu));
    }
    return true;
  }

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
  size_t fRounds = 0;
};

// The peer scripts' command line: Debian's Python, a script in bench/peers.
inline std::vector<std::string> PeerScript(const std::string& aScript, std::vector<std::string> aArgs) {
  aArgs.insert(aArgs.begin(), {"/usr/bin/python3", std::string(VC_SOURCE_DIR) + "/bench/peers/" + aScript});
  return aArgs;
}

}  // namespace vc::bench
