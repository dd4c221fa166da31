// The curve-keeping path merge on glyph elements, as the glyph window's
// "remove overlap" runs it: every contour of a Noto Sans CJK glyph
// (tests/data/geometry/noto_cjk_glyphs.json) united, alone and together with
// a copy of itself moved by (13, 7) so that every stroke crosses its copy.
// Reports the time per glyph; bench/peers/overlap_fontforge.py --compare
// runs this program beside FontForge's removeOverlap() on the same glyphs.
// BM_ClipperOnly* time the polygon operation alone on the flattened outlines.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "../tests/geometry/cjk_glyph_fixture.h"
#include "geometry/outline_contours.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_elements.h"
#include "tools/merge/qm_merge_pipeline.h"
#include "tools/merge/qm_merge_vl_adapter.h"
#include "tools/merge/qm_merge_vl_operation.h"

namespace {

const std::vector<vc::fixture::TCjkGlyph>& Glyphs() {
  static const std::vector<vc::fixture::TCjkGlyph> glyphs =
      vc::fixture::LoadCjkGlyphs(vc::fixture::CjkGlyphFixturePath(VC_SOURCE_DIR));
  return glyphs;
}

std::vector<std::unique_ptr<vc::TOutlineContours>> Inputs(bool aShiftedCopy) {
  std::vector<std::unique_ptr<vc::TOutlineContours>> inputs;
  for (const auto& g : Glyphs()) {
    if (aShiftedCopy) {
      inputs.push_back(vc::fixture::WithShiftedCopy(*g.Contours, 13, 7));
    } else {
      inputs.push_back(std::make_unique<vc::TOutlineContours>());
      inputs.back()->Assign(*g.Contours);
    }
  }
  return inputs;
}

void RunMerge(benchmark::State& state, bool aShiftedCopy) {
  const auto inputs = Inputs(aShiftedCopy);
  for (auto _ : state) {
    for (const auto& input : inputs) {
      state.PauseTiming();
      vc::TOutlineElements list(nullptr);
      list.AddContours(*input);
      vc::TElementSelection all;
      for (int32_t i = 0; i < list.Count(); ++i) all.AddSelection(i);
      state.ResumeTiming();
      vc::merge::MergeSelectedElements(list, all, vc::TMSIOperation::opUnion, 0);
      benchmark::DoNotOptimize(list.Count());
    }
  }
  const double glyphCount = static_cast<double>(inputs.size());
  state.counters["glyphs"] = glyphCount;
  state.counters["per_glyph"] =
      benchmark::Counter(glyphCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RemoveOverlapsCjk(benchmark::State& state) { RunMerge(state, false); }
BENCHMARK(BM_RemoveOverlapsCjk)->Unit(benchmark::kMillisecond);

void BM_UnionWithShiftedCopyCjk(benchmark::State& state) { RunMerge(state, true); }
BENCHMARK(BM_UnionWithShiftedCopyCjk)->Unit(benchmark::kMillisecond);

void RunClipperOnly(benchmark::State& state, bool aShiftedCopy) {
  const auto inputs = Inputs(aShiftedCopy);
  std::vector<ClipperLib::Paths> polygons;
  for (const auto& input : inputs) {
    const vc::merge::TContourList merged = vc::merge::OutlineContoursToMerge(*input, 0, nullptr, vc::TBezierCurve::bcCubicCFF);
    ClipperLib::Paths paths;
    for (const auto& c : merged) {
      const vc::merge::TLineContour line(0, c->FlattenToPoints(0.25), true);
      paths.push_back(vc::merge::ContourToPath64(line, 1000));
    }
    polygons.push_back(std::move(paths));
  }
  for (auto _ : state) {
    for (const auto& paths : polygons) {
      ClipperLib::Clipper clipper;
      clipper.AddPaths(paths, ClipperLib::ptSubject, true);
      ClipperLib::Paths out;
      clipper.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
      benchmark::DoNotOptimize(out.size());
    }
  }
  const double glyphCount = static_cast<double>(inputs.size());
  state.counters["per_glyph"] =
      benchmark::Counter(glyphCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ClipperOnlyCjk(benchmark::State& state) { RunClipperOnly(state, false); }
BENCHMARK(BM_ClipperOnlyCjk)->Unit(benchmark::kMillisecond);

void BM_ClipperOnlyShiftedCopyCjk(benchmark::State& state) { RunClipperOnly(state, true); }
BENCHMARK(BM_ClipperOnlyShiftedCopyCjk)->Unit(benchmark::kMillisecond);

}  // namespace
