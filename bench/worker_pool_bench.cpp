// Round trip of a call to the worker pool: ParallelForEachIndex over
// one-index chunks, each index doing a little work (or some tens of
// microseconds' worth, as the short loops of loading and importing do),
// timed from the call to its return on the calling thread.
// BM_PoolRoundTrip calls back to back; BM_PoolAfterPause sleeps 2 ms before
// each call (the pool's threads are asleep by then), as a loop after a step
// without helpers finds them. Counters: wall time and process CPU per call
// (spinning shows there), and how many threads joined the caller and when.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "bench_cpu_time.h"
#include "runtime/parallel_for.h"

namespace {

std::atomic<unsigned> sSink{0};

// When each thread other than the caller ran its first index of the
// current call, in seconds after the call started.
struct TJoins {
  double Start = 0;
  std::atomic<int> Threads{0};
  std::atomic<uint64_t> SumNs{0}, LastNs{0};
};
TJoins sJoins;
thread_local int tJoinedCall = -1;
int sCall = 0;

void NoteJoin() {
  if (tJoinedCall == sCall) return;
  tJoinedCall = sCall;
  const uint64_t ns = uint64_t(1e9 * (vc::bench::WallSeconds() - sJoins.Start));
  sJoins.Threads.fetch_add(1, std::memory_order_relaxed);
  sJoins.SumNs.fetch_add(ns, std::memory_order_relaxed);
  for (uint64_t last = sJoins.LastNs.load(); last < ns && !sJoins.LastNs.compare_exchange_weak(last, ns);) {
  }
}

// aCount indices of aSteps steps of arithmetic each (a step is about a
// nanosecond) on up to aThreads threads.
void Call(size_t aThreads, size_t aCount, int aSteps) {
  ++sCall;
  tJoinedCall = sCall;  // the caller does not count
  sJoins.Start = vc::bench::WallSeconds();
  vc::ParallelForEachIndex(aCount, 1, aThreads, [aSteps](size_t i) {
    NoteJoin();
    unsigned x = unsigned(i);
    for (int k = 0; k < aSteps; ++k) x = x * 1664525u + 1013904223u;
    sSink.fetch_add(x, std::memory_order_relaxed);
  });
}

// Arguments: threads, indices (0: one per thread), steps per index.
void Measure(benchmark::State& state, bool aPause) {
  const size_t threads = size_t(state.range(0));
  const size_t count = state.range(1) > 0 ? size_t(state.range(1)) : threads;
  const int steps = int(state.range(2));
  Call(threads, count, steps);  // starts the pool's threads
  double wall = 0, cpu = 0, joinSum = 0, lastJoinSum = 0;
  int64_t joins = 0;
  for (auto _ : state) {
    if (aPause) {
      state.PauseTiming();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      state.ResumeTiming();
    }
    const double w = vc::bench::WallSeconds(), c = vc::bench::CpuSeconds();
    Call(threads, count, steps);
    wall += vc::bench::WallSeconds() - w;
    cpu += vc::bench::CpuSeconds() - c;
    joins += sJoins.Threads.exchange(0);
    joinSum += 1e-9 * double(sJoins.SumNs.exchange(0));
    lastJoinSum += 1e-9 * double(sJoins.LastNs.exchange(0));
  }
  const double n = double(state.iterations());
  state.counters["wall_us"] = 1e6 * wall / n;
  state.counters["cpu_us"] = 1e6 * cpu / n;
  // Threads that ran an index besides the caller, per call, and when they
  // started on average and at the latest.
  state.counters["joined"] = double(joins) / n;
  state.counters["join_us"] = joins > 0 ? 1e6 * joinSum / double(joins) : 0;
  state.counters["last_join_us"] = 1e6 * lastJoinSum / n;
}

// Empty-ish calls with 2, 8 and 16 threads, and 64 or 256 indices of about
// 5 us each on 16 threads.
void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({2, 0, 200})->Args({8, 0, 200})->Args({16, 0, 200})->Args({16, 64, 4000})->Args({16, 256, 4000});
  b->Unit(benchmark::kMicrosecond)->UseRealTime();
}

void BM_PoolRoundTrip(benchmark::State& state) { Measure(state, false); }
BENCHMARK(BM_PoolRoundTrip)->Apply(Sizes);

void BM_PoolAfterPause(benchmark::State& state) { Measure(state, true); }
BENCHMARK(BM_PoolAfterPause)->Apply(Sizes)->Iterations(300);

}  // namespace
