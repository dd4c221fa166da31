#pragma once
// The figures of a benchmark that times single operations in milliseconds:
// the median over the runs with the range, as counters of the state.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace vc::bench {

// Sorts aMs and sets median_ms, min_ms and max_ms; aMs must not be empty.
inline void ReportMilliseconds(benchmark::State& aState, std::vector<double>& aMs) {
  std::sort(aMs.begin(), aMs.end());
  aState.counters["median_ms"] = aMs[aMs.size() / 2];
  aState.counters["min_ms"] = aMs.front();
  aState.counters["max_ms"] = aMs.back();
}

}  // namespace vc::bench
