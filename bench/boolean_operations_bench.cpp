// Overlap removal on real many-contour glyphs: the union of every contour of
// a Noto Sans CJK glyph (tests/data/geometry/noto_cjk_glyphs.json), alone and
// together with a copy of itself moved a little, so that every stroke crosses
// its copy. Reports the time per glyph.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "../tests/geometry/cjk_glyph_fixture.h"
#include "geometry/contour_msi_manager.h"
#include "geometry/outline_contours.h"

namespace {

// The checkout the benchmark was built from.
std::string SourceDir() { return VC_SOURCE_DIR; }

const std::vector<vc::fixture::TCjkGlyph>& Glyphs() {
  static const std::vector<vc::fixture::TCjkGlyph> glyphs =
      vc::fixture::LoadCjkGlyphs(vc::fixture::CjkGlyphFixturePath(SourceDir()));
  return glyphs;
}

void RunUnion(benchmark::State& state, bool aShiftedCopy) {
  const auto& glyphs = Glyphs();
  std::vector<std::unique_ptr<vc::TOutlineContours>> inputs;
  for (const auto& g : glyphs) {
    inputs.push_back(aShiftedCopy ? vc::fixture::WithShiftedCopy(*g.Contours, 13, 7)
                                  : std::make_unique<vc::TOutlineContours>());
    if (!aShiftedCopy) inputs.back()->Assign(*g.Contours);
  }
  int64_t failed = 0;
  for (auto _ : state) {
    for (const auto& input : inputs) {
      vc::TOutlineContours source;
      source.Assign(*input);
      vc::TContourMSIManager manager(vc::TBezierCurve::bcCubicCFF, 0);
      try {
        if (!manager.OverlapAdd(source, vc::TMSIOperation::opUnion)) ++failed;
      } catch (const vc::Exception&) {
        ++failed;
      }
      benchmark::DoNotOptimize(manager.OutlineContours().Count());
    }
  }
  const double glyphCount = static_cast<double>(inputs.size());
  state.counters["glyphs"] = glyphCount;
  state.counters["per_glyph"] =
      benchmark::Counter(glyphCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["failed"] = static_cast<double>(failed) / static_cast<double>(state.iterations());
}

void BM_RemoveOverlapsCjk(benchmark::State& state) { RunUnion(state, false); }
BENCHMARK(BM_RemoveOverlapsCjk)->Unit(benchmark::kMillisecond);

void BM_UnionWithShiftedCopyCjk(benchmark::State& state) { RunUnion(state, true); }
BENCHMARK(BM_UnionWithShiftedCopyCjk)->Unit(benchmark::kMillisecond);

}  // namespace
