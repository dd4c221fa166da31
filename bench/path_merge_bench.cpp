// The curve-keeping path merge on glyph elements, as the glyph window's
// "remove overlap" runs it: every contour of a Noto Sans CJK glyph
// (tests/data/geometry/noto_cjk_glyphs.json) united, alone and together with
// a copy of itself moved by (13, 7) so that every stroke crosses its copy.
// Reports the time per glyph; bench/peers/overlap_fontforge.py --compare
// runs this program beside FontForge's removeOverlap() on the same glyphs.
// BM_UnionDejaVuComposites unites the decomposed contours of the 68
// composites of DejaVu Sans Bold whose parts overlap (read through
// tests/tools/oracle/dejavu_composite_overlaps.py, which needs FontForge).
// BM_ClipperOnly* time the polygon operation alone on the flattened outlines.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <nlohmann/json.hpp>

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

// The fixture is read on the first call and then shared. Callers get a const reference and work on
// copies made by Inputs.
const std::vector<vc::fixture::TCjkGlyph>& Glyphs() {
  static const std::vector<vc::fixture::TCjkGlyph> glyphs =
      vc::fixture::LoadCjkGlyphs(vc::fixture::CjkGlyphFixturePath(VC_SOURCE_DIR));
  return glyphs;
}

// Returns new outlines owned by the caller, in the order of the fixture, so a benchmark can never
// alter the shared glyphs.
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
      // The merge writes its result into the list it is given, so each run needs a fresh list;
      // otherwise the second iteration would unite contours that are already united. Building the
      // list and the selection happens with the clock stopped.
      state.PauseTiming();
      vc::TOutlineElements list(nullptr);
      list.AddContours(*input);
      vc::TElementSelection all;
      // The merge works on selected elements, so every index is added to have the whole glyph
      // united.
      for (int32_t i = 0; i < list.Count(); ++i) all.AddSelection(i);
      state.ResumeTiming();
      vc::merge::MergeSelectedElements(list, all, vc::TMSIOperation::opUnion, 0);
      benchmark::DoNotOptimize(list.Count());
    }
  }
  const double glyphCount = static_cast<double>(inputs.size());
  state.counters["glyphs"] = glyphCount;
  // The rate is glyphs times iterations over time, then inverted to seconds per glyph. With 100
  // glyphs and 10 iterations in 2 s, that is 500 glyphs per second, shown as 0.002 s.
  state.counters["per_glyph"] =
      benchmark::Counter(glyphCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RemoveOverlapsCjk(benchmark::State& state) { RunMerge(state, false); }
BENCHMARK(BM_RemoveOverlapsCjk)->Unit(benchmark::kMillisecond);

void BM_UnionWithShiftedCopyCjk(benchmark::State& state) { RunMerge(state, true); }
BENCHMARK(BM_UnionWithShiftedCopyCjk)->Unit(benchmark::kMillisecond);

// Runs the script and reads its JSON from standard output. If the script cannot be started, fails
// or prints nothing, the result is an empty vector, which the caller has to check.
std::vector<std::unique_ptr<vc::TOutlineContours>> DejaVuComposites() {
  // The single quotes keep a source folder with spaces in its name as one shell argument.
  const std::string cmd = std::string("/usr/bin/python3 '") + VC_SOURCE_DIR +
                          "/tests/tools/oracle/dejavu_composite_overlaps.py' 2>/dev/null";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int rc = pclose(p);
    if (rc != 0) {
      std::fprintf(stderr, "composite script: exit status %d\n", rc);
      // Output of a failed script may be cut short, and parsing half a JSON text would throw.
      // Clearing it leads to the empty return below.
      out.clear();
    }
  }
  std::vector<std::unique_ptr<vc::TOutlineContours>> glyphs;
  if (out.empty()) return glyphs;
  const nlohmann::json data = nlohmann::json::parse(out);
  for (const auto& g : data["glyphs"]) {
    auto contours = std::make_unique<vc::TOutlineContours>();
    for (const auto& flat : g["contours"]) {
      auto c = std::make_unique<vc::TContour>(vc::TBezierCurve::bcQuadraticTTF);
      // Each contour is a flat array of x, y and an on-curve flag. Nine numbers give points at i =
      // 0, 3 and 6; with eight, the incomplete third point is dropped.
      for (size_t i = 0; i + 2 < flat.size(); i += 3)
        c->AddNewPointDouble(flat[i].get<double>(), flat[i + 1].get<double>(), flat[i + 2].get<int>() != 0);
      // release() ends the unique_ptr's ownership, so the contour is not freed when c goes out of
      // scope.
      contours->Add(c.release());
    }
    glyphs.push_back(std::move(contours));
  }
  return glyphs;
}

void BM_UnionDejaVuComposites(benchmark::State& state) {
  const auto inputs = DejaVuComposites();
  if (inputs.empty()) {
    // SkipWithError only marks the benchmark as failed and does not leave the function, hence the
    // return.
    state.SkipWithError("the composite script failed");
    return;
  }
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
BENCHMARK(BM_UnionDejaVuComposites)->Unit(benchmark::kMillisecond);

// Conversion to merge contours, flattening and scaling are done once before the loop, so only
// Clipper's own work is timed. Comparing this with RunMerge on the same inputs shows what the
// steps around the polygon operation cost.
void RunClipperOnly(benchmark::State& state, bool aShiftedCopy) {
  const auto inputs = Inputs(aShiftedCopy);
  std::vector<ClipperLib::Paths> polygons;
  for (const auto& input : inputs) {
    const vc::merge::TContourList merged = vc::merge::OutlineContoursToMerge(*input, 0, nullptr, vc::TBezierCurve::bcCubicCFF);
    ClipperLib::Paths paths;
    for (const auto& c : merged) {
      const vc::merge::TLineContour line(0, c->FlattenToPoints(0.25), true);
      // Clipper computes on integer coordinates, so the flattened points are converted before they
      // are stored.
      paths.push_back(vc::merge::ContourToPath64(line, 1000));
    }
    polygons.push_back(std::move(paths));
  }
  for (auto _ : state) {
    for (const auto& paths : polygons) {
      // A Clipper object accumulates the paths added to it, so each glyph needs its own. Setting
      // it up and adding the paths are therefore inside the timing.
      ClipperLib::Clipper clipper;
      clipper.AddPaths(paths, ClipperLib::ptSubject, true);
      ClipperLib::Paths out;
      // Under the non-zero rule two overlapping strokes of the same direction have winding 2 and
      // stay filled, while a counter running the other way gives 1 - 1 = 0 and stays open.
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
