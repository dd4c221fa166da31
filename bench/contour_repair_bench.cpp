// Clean-up of real glyph outlines, per contour: the outline optimiser, the
// on-curve extreme insertion and the redundant-point check on the DejaVu Sans
// and Cantarell contours of tests/data/geometry_contours.json.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "geometry/contour.h"
#include "geometry/point_selection.h"

namespace {

// The checkout the benchmark was built from.
std::string SourceDir() { return VC_SOURCE_DIR; }

// Built on the first call and shared by the three benchmarks. The const vector still hands out
// writable contours, so callers work on copies.
const std::vector<std::unique_ptr<vc::TContour>>& Contours() {
  static const std::vector<std::unique_ptr<vc::TContour>> contours = [] {
    std::vector<std::unique_ptr<vc::TContour>> out;
    // A file that fails to open reads as empty input, on which the parser throws.
    std::ifstream in(SourceDir() + "/tests/data/geometry_contours.json");
    for (const auto& g : nlohmann::json::parse(in)) {
      // Any kind other than "cubic" is loaded as quadratic.
      const auto kind = g["kind"] == "cubic" ? vc::TBezierCurve::bcCubicCFF : vc::TBezierCurve::bcQuadraticTTF;
      for (const auto& contour : g["contours"]) {
        auto c = std::make_unique<vc::TContour>(kind);
        for (const auto& p : contour) c->AddNewPointDouble(p[0], p[1], p[2]);
        out.push_back(std::move(c));
      }
    }
    return out;
  }();
  return contours;
}

// Gives aOp a fresh copy of each contour, so edits from one pass never reach the next. Making the
// copy is inside the timed loop and counts in the figures.
template <typename Op>
void PerContour(benchmark::State& state, Op aOp) {
  const auto& contours = Contours();
  for (auto _ : state) {
    for (const auto& source : contours) {
      vc::TContour c(source->BezierCurve());
      c.Assign(*source);
      aOp(c);
      benchmark::DoNotOptimize(c.Count());
    }
  }
  const double n = static_cast<double>(contours.size());
  state.counters["contours"] = n;
  // Inverted rate, hence seconds per contour: 200 contours over 10 iterations in 4 s give 500 per
  // second, shown as 0.002 s.
  state.counters["per_contour"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_OptimizeContour(benchmark::State& state) {
  PerContour(state, [](vc::TContour& c) { c.OptimizeContour(1.0, false); });
}
// The unit applies to a whole pass over the contours, not to per_contour.
BENCHMARK(BM_OptimizeContour)->Unit(benchmark::kMillisecond);

void BM_InsertOnCurveExtremePoints(benchmark::State& state) {
  PerContour(state, [](vc::TContour& c) { c.InsertOnCurveExtremePoints(true, nullptr, true, false, {}); });
}
BENCHMARK(BM_InsertOnCurveExtremePoints)->Unit(benchmark::kMillisecond);

void BM_CheckRedundantPoints(benchmark::State& state) {
  PerContour(state, [](vc::TContour& c) {
    // Declared inside the lambda so each contour starts with empty selections.
    vc::TPointSelection redundant, suspicious;
    c.CheckRedundantPoints(0, &redundant, &suspicious, true, true, 1, 1);
  });
}
BENCHMARK(BM_CheckRedundantPoints)->Unit(benchmark::kMillisecond);

}  // namespace
