// The installed-fonts catalogue: a full refresh over the machine's fonts
// (the file list from fontconfig, then every file classified from its
// directory, `cmap` records, `name` and `OS/2`), from Update to the
// finished step, beside `fc-list` listing the same files from the same
// warm cache. fc-list runs as a fresh process each round (its start-up
// counts: a user meets it that way); ours runs in this process with a
// catalogue made anew each round, so no entry of an earlier round is
// reused. Rounds alternate; medians with ranges, wall and CPU (ours counts
// the scanner thread). fc-list reads only fontconfig's cache, ours also
// opens every file: the ratio is the price of our own classification.

#include <benchmark/benchmark.h>

#include "bench_cpu_time.h"
#include "bench_peer_process.h"
#include "dialogs/installed_fonts.h"
#include "runtime/threading_threadex.h"

namespace {

using vc::TInstalledFonts;
using vc::TMainThreadSynchronizer;
using vc::bench::TTimes;

void BM_InstalledFontsUpdate(benchmark::State& state) {
  TTimes ours, peer;
  int faces = 0;
  uint32_t files = 0;
  for (auto _ : state) {
    double wall = 0, cpu = 0;
    if (!vc::bench::RunPeer({"/usr/bin/fc-list", "--format=%{file}\\n"}, wall, cpu))
      return state.SkipWithError("fc-list");
    peer.Add(wall, cpu);
    const double startWall = vc::bench::WallSeconds();
    const double startCpu = vc::bench::CpuSeconds();
    TInstalledFonts catalogue;
    catalogue.Update();
    while (catalogue.Updating())
      if (TMainThreadSynchronizer::WaitForPending(5)) TMainThreadSynchronizer::CheckSynchronize();
    ours.Add(vc::bench::WallSeconds() - startWall, vc::bench::CpuSeconds() - startCpu);
    faces = catalogue.Count();
    files = catalogue.NumberOfFilesFound();
  }
  vc::bench::ReportPeer(state, ours, peer);
  // The first refresh of this process, as a user meets it.
  if (!ours.Wall.empty()) {
    state.counters["first_wall_s"] = ours.Wall.front();
    state.counters["first_cpu_s"] = ours.Cpu.front();
  }
  state.counters["files"] = files;
  state.counters["faces"] = faces;
}
BENCHMARK(BM_InstalledFontsUpdate)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
