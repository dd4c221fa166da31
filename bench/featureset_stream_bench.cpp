// The feature set's project section (format 12), which opening and saving a
// project read and write: the layout sets of imported real fonts written
// into memory and read back into a fresh set of the same font. fontTools
// decompiling the font's GSUB, GPOS and GDEF fully
// (bench/peers/fonttools_layout_decompile.py, timing its step itself) is
// the peer of reading, paired run by run with ours (bench_paired_runs.h:
// medians, wall and CPU, and the median of the per-pair ratios).
//
// BM_ForceByGlyphIds reports what finding or making the classes of a read
// costs: every multi-glyph class of Noto Sans's imported set entered again
// by its glyph ids into an empty set of the same font (each is compared with
// the classes entered before it).

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench_paired_runs.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otspec_common.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "tables/open_type_importer.h"
#include "bench_font_tables.h"

namespace {

using vc::bench::TBenchFont;

const TBenchFont kFonts[] = {
    {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0},
};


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
  std::string peerError;
  const auto peer = vc::bench::PeerProcess(
      vc::bench::PeerScript("fonttools_layout_decompile.py", {font.Path, std::to_string(font.Face), "GSUB,GPOS,GDEF"}),
      peerError);
  vc::bench::TPairs pairs;
  for (auto _ : state)
    pairs.Add(
        [&] {
          vc::TOpenTypeFeatureSet set(&imported.Font);
          saved.SetPosition(0);
          const vc::bench::TSeconds s = vc::bench::TimeOnce([&] { set.LoadFromProjectStreamEx(saved); });
          set.Clear(true);  // freeing is not reading
          return s;
        },
        peer);
  state.SetLabel(font.Path + (peerError.empty() ? "" : " (peer left out: " + peerError + ")"));
  state.counters["bytes"] = double(saved.Size());
  pairs.Report(state);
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
