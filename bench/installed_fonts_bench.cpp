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
#include "bench_paired_runs.h"
#include "dialogs/installed_fonts.h"
#include "runtime/threading_threadex.h"

namespace {

using vc::TInstalledFonts;
using vc::TMainThreadSynchronizer;

void BM_InstalledFontsUpdate(benchmark::State& state) {
  int faces = 0;
  uint32_t files = 0;
  vc::bench::TPairs pairs;
  for (auto _ : state)
    pairs.Add(
        [&] {
          TInstalledFonts catalogue;
          const vc::bench::TSeconds s = vc::bench::TimeOnce([&] {
            catalogue.Update();
            while (catalogue.Updating())
              if (TMainThreadSynchronizer::WaitForPending(5)) TMainThreadSynchronizer::CheckSynchronize();
          });
          faces = catalogue.Count();
          files = catalogue.NumberOfFilesFound();
          return s;
        },
        [&](vc::bench::TSeconds& aSeconds) {
          return vc::bench::RunPeer({"/usr/bin/fc-list", "--format=%{file}\\n"}, aSeconds.Wall, aSeconds.Cpu);
        });
  if (pairs.PeerFailed()) return state.SkipWithError("fc-list");
  pairs.Report(state);
  // The first refresh of this process, as a user meets it.
  if (!pairs.Ours.Wall.empty()) {
    state.counters["first_wall_s"] = pairs.Ours.Wall.front();
    state.counters["first_cpu_s"] = pairs.Ours.Cpu.front();
  }
  state.counters["files"] = files;
  state.counters["faces"] = faces;
}
BENCHMARK(BM_InstalledFontsUpdate)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
