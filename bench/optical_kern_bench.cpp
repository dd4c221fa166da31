// Optical kerning: the kern wizard's worker building a new "latn_kern"
// lookup (classes and class pairs of the Latin characters) on DejaVu Sans
// and Noto Sans at spacing factor 25, with the wizard's defaults of a first
// use otherwise (no exclusions, trim 0). The fonts are imported once,
// untimed; every run starts with cold optical metrics. No other program
// does this same work, so there is no peer figure. Aim: under 10 s a font.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_cpu_time.h"
#include "bench_reference_data.h"
#include "designer/qt/auto_kern_unit.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookups.h"
#include "model/fontcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "tools/qt/auto_metrics_unit.h"
#include "variation/font_masters.h"

namespace {

const char* const kFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"};

vc::TFontContainer& Font(int aIndex) {
  static std::unique_ptr<vc::TFontContainer> fonts[2];
  if (!fonts[aIndex]) {
    vc::bench::EnsureReferenceData("vc-bench-optical-kern");
    vc::TGarbageCollector::SetActive(false);
    fonts[aIndex] = std::make_unique<vc::TFontContainer>();
    vc::TOpenTypeImporter importer(fonts[aIndex].get());
    importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);
    importer.ImportFromFile(kFonts[aIndex]);
  }
  return *fonts[aIndex];
}

void BM_KernNewLookup(benchmark::State& state) {
  vc::TFontContainer& font = Font(static_cast<int>(state.range(0)));
  vc::TOpticalKerningOptions options;
  options.OpticalFactor = 25;
  std::vector<double> wall, cpu;
  size_t pairs = 0, classes = 0;
  for (auto _ : state) {
    vc::TOpticalMetrics engine(font, font.FontMasters().DefaultMaster());
    vc::SetUpOpticalKerningMetrics(engine, options);
    vc::TOpticalKerningMetrics metrics(engine);
    std::unique_ptr<vc::TAbstractFeatureSetLookup> lookup = vc::TGPOSPairLookup::New(&font.FeatureSet());
    lookup->AddSubTable();
    vc::TOpticalKerningThread worker;
    worker.OpticalMetrics = &metrics;
    worker.Lookup = lookup.get();
    const double w = vc::bench::WallSeconds(), c = vc::bench::CpuSeconds();
    worker.RunHere();
    wall.push_back(vc::bench::WallSeconds() - w);
    cpu.push_back(vc::bench::CpuSeconds() - c);
    pairs = worker.Result().Pairs.size();
    classes = worker.Result().LeftClasses.size() + worker.Result().RightClasses.size();
  }
  state.counters["wall_s"] = vc::bench::Median(wall);
  state.counters["cpu_s"] = vc::bench::Median(cpu);
  state.counters["pairs"] = static_cast<double>(pairs);
  state.counters["classes"] = static_cast<double>(classes);
  state.counters["aim_s"] = 10;
}

}  // namespace

BENCHMARK(BM_KernNewLookup)->DenseRange(0, 1)->Iterations(3)->Unit(benchmark::kMillisecond);
