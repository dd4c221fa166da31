// The values a font file computes from its glyphs: CalcCalculatedProperties
// (maxima, extremes, average width, font box) and AutoCalcCharRanges (the
// OS/2 Unicode and code-page bits) on face 0 of Noto Sans CJK JP, imported
// once before the loop; and CalcCalculatedProperties of Inter between its
// masters (wght 550, slnt -5), where every glyph is interpolated. The peers,
// one fresh run paired with each of ours in switching order, time the same
// work on the decompiled fonts: fontTools' hhea.recalc, recalcUnicodeRanges
// and recalcAvgCharWidth, and fontTools' glyph set at the location drawn
// into control-bounds pens. The counters give the medians of both sides,
// wall and CPU, and the median of the per-pair ratios (bench_paired_runs.h).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "bench_paired_runs.h"
#include "model/fontcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "variation/variation_axis.h"
#include "variation/variation_metrics.h"
#include "../tests/model/model_test_support.h"

namespace {

const char* kCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

void Import(vc::TFontContainer& aFont, const char* aFile, bool aCollection) {
  vc::TOpenTypeImporter importer(&aFont);
  importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);
  if (!aCollection) {
    importer.ImportFromFile(aFile);
    return;
  }
  vc::TMemoryStream stream;
  stream.LoadFromFile(aFile);
  stream.SetPosition(12);
  stream.SetPosition(vc::ReadUInt32BE(stream));
  importer.ImportFromStream(stream, vc::TImportContext::Normal);
}

// Pairs each run of aRun with one fresh run of the peer script (printing
// the "WALL CPU" seconds of its step), the order switching from pair to
// pair, and reports both (bench_paired_runs.h).
template <class F>
void Measure(benchmark::State& state, const std::string& aScript, const std::vector<std::string>& aArgs, F&& aRun) {
  std::string error;
  const auto peer = vc::bench::PeerProcess(vc::bench::PeerScript(aScript, aArgs), error);
  vc::bench::TPairs pairs;
  for (auto _ : state) pairs.Add([&] { return vc::bench::TimeOnce(aRun); }, peer);
  if (!error.empty()) std::printf("peer left out: %s\n", error.c_str());
  pairs.Report(state);
}

void BM_FontMetrics(benchmark::State& state) {
  vc::testing::EnsureReferenceData();
  vc::TGarbageCollector::SetActive(false);
  vc::TFontContainer font;
  Import(font, kCJK, true);
  Measure(state, "fonttools_recalc.py", {kCJK, "0"}, [&] {
    const vc::TCalculatedProperties p = font.CalcCalculatedProperties(font.FontMasters().DefaultMaster());
    font.AutoCalcCharRanges();
    benchmark::DoNotOptimize(p.AvgCharWidth);
  });
  state.SetLabel(kCJK);
  state.counters["glyphs"] = font.Count();
}
BENCHMARK(BM_FontMetrics)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FontMetricsAtLocation(benchmark::State& state) {
  vc::testing::EnsureReferenceData();
  vc::TGarbageCollector::SetActive(false);
  vc::TFontContainer font;
  Import(font, kInter, false);
  vc::TVarTuple tuple;
  for (int32_t i = 0; i < font.VariationAxes().Count(); ++i) {
    const vc::TVariationAxis& axis = font.VariationAxes().Items(i);
    const double user = axis.AxisTag == vc::TTag("wght")   ? 550
                        : axis.AxisTag == vc::TTag("slnt") ? -5
                                                           : axis.defaultValue;
    tuple.Add(axis.UserToNormalized(user));
  }
  vc::TLayerInterpolated location(tuple);
  Measure(state, "fonttools_bounds_at_location.py", {kInter, "wght=550", "slnt=-5"}, [&] {
    const vc::TCalculatedProperties p = font.CalcCalculatedProperties(&location);
    benchmark::DoNotOptimize(p.MaxXExtent);
  });
  state.SetLabel(std::string(kInter) + " wght=550 slnt=-5");
  state.counters["glyphs"] = font.Count();
}
BENCHMARK(BM_FontMetricsAtLocation)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
