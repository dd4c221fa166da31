// The feature set's project section (format 12), which opening and saving a
// project read and write: the layout sets of imported real fonts written
// into memory and read back into a fresh set of the same font. fontTools
// decompiling the font's GSUB, GPOS and GDEF fully
// (bench/peers/fonttools_layout_decompile.py, fastest of five, CPU time) is the peer
// of reading.
//
// BM_ForceByGlyphIds reports what finding or making the classes of a read
// costs: every multi-glyph class of Noto Sans's imported set entered again
// by its glyph ids into an empty set of the same font (each is compared with
// the classes entered before it).

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench_cpu_time.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otspec_common.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "tables/open_type_importer.h"
#include "../tests/support/oracle.h"
#include "bench_font_tables.h"

namespace {

using vc::bench::TBenchFont;

const TBenchFont kFonts[] = {
    {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0},
};

double FontToolsSeconds(const TBenchFont& aFont) {
  const auto run = vc::testing::RunOracle(std::string(VC_SOURCE_DIR) + "/bench/peers/fonttools_layout_decompile.py",
                                          {aFont.Path, std::to_string(aFont.Face), "GSUB,GPOS,GDEF"});
  return run.Status == 0 && !run.Output.empty() ? std::stod(run.Output) : 0;
}

struct TImported {
  vc::TFontContainer Font;
  explicit TImported(const TBenchFont& aFont) {
    vc::TMemoryStream file;
    file.LoadFromFile(aFont.Path);
    file.SetPosition(vc::bench::FaceOffset(file.Bytes(), aFont.Face));
    vc::TOpenTypeImporter importer(&Font);
    importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);
    importer.ImportFromStream(file, vc::TImportContext::Normal);
  }
};

void BM_FeatureSetStreamWrite(benchmark::State& state) {
  const TBenchFont& font = kFonts[state.range(0)];
  TImported imported(font);
  double cpu = 0;
  int64_t bytes = 0;
  for (auto _ : state) {
    vc::TMemoryStream stream;
    const double start = vc::bench::CpuSeconds();
    imported.Font.FeatureSet().SaveToProjectStreamEx(stream);
    cpu += vc::bench::CpuSeconds() - start;
    bytes = stream.Size();
  }
  state.SetLabel(font.Path);
  state.counters["bytes"] = double(bytes);
  state.counters["lookups"] = double(imported.Font.FeatureSet().Lookups().Count());
  state.counters["cpu_ms"] = 1000 * cpu / double(state.iterations());
}
BENCHMARK(BM_FeatureSetStreamWrite)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FeatureSetStreamRead(benchmark::State& state) {
  const TBenchFont& font = kFonts[state.range(0)];
  TImported imported(font);
  vc::TMemoryStream saved;
  imported.Font.FeatureSet().SaveToProjectStreamEx(saved);
  const double fontTools = FontToolsSeconds(font);
  double seconds = 0, cpu = 0;
  for (auto _ : state) {
    vc::TOpenTypeFeatureSet set(&imported.Font);
    saved.SetPosition(0);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = vc::bench::CpuSeconds();
    set.LoadFromProjectStreamEx(saved);
    cpu += vc::bench::CpuSeconds() - cpuStart;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    set.Clear(true);  // freeing is not reading
    state.ResumeTiming();
  }
  const double perRun = seconds / double(state.iterations());
  state.SetLabel(font.Path);
  state.counters["bytes"] = double(saved.Size());
  state.counters["cpu_ms"] = 1000 * cpu / double(state.iterations());
  state.counters["fonttools_ms"] = 1000 * fontTools;
  if (fontTools > 0 && perRun > 0) state.counters["speedup"] = fontTools / perRun;
}
BENCHMARK(BM_FeatureSetStreamRead)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ForceByGlyphIds(benchmark::State& state) {
  TImported imported(kFonts[0]);
  std::vector<vc::TGlyphIdList> classes;
  for (const vc::TGlyphClass* cls : imported.Font.FeatureSet().GlyphClasses()) {
    if (cls->IsSingleClass() || cls->Glyphs().Count() == 0) continue;
    vc::TGlyphIdList ids;
    for (const vc::TGlyphContainer* glyph : cls->Glyphs().Items()) ids.Add(vc::GlyphID(glyph->GlyphIndex()));
    classes.push_back(ids);
  }
  double cpu = 0;
  int64_t made = 0;
  for (auto _ : state) {
    vc::TOpenTypeFeatureSet set(&imported.Font);
    const double start = vc::bench::CpuSeconds();
    made = 0;
    for (const vc::TGlyphIdList& ids : classes) {
      vc::TGlyphClass* cls = nullptr;
      made += set.GlyphClasses().ForceByGlyphIds(ids, cls) ? 1 : 0;
    }
    cpu += vc::bench::CpuSeconds() - start;
  }
  state.SetLabel(kFonts[0].Path);
  state.counters["classes"] = double(classes.size());
  state.counters["made"] = double(made);
  state.counters["cpu_ms"] = 1000 * cpu / double(state.iterations());
}
BENCHMARK(BM_ForceByGlyphIds)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
