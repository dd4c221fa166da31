// Exporting a whole font: Noto Sans (hinting kept) and Inter.var (as a
// variable font) imported (untimed), then ExportToStream into memory, timed
// with everything it does (working copy, preparation, table building,
// layout and variation writing, assembly). The peer is fontTools saving the
// same font (bench/peers/fonttools_save.py: read and decompiled untimed,
// save() into memory timed) with the tables our export wrote and no other:
// the tags of our file are handed to it, and the counters give how many
// tables each side wrote. Rounds alternate the peer, our export in a fresh
// process and in this process (bench_paired_runs.h: medians and ranges,
// wall and CPU).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_paired_runs.h"
#include "export/open_type_exporter.h"
#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"

namespace {

struct TBenchFont {
  const char* Path;
  bool Variable;
};

const TBenchFont kFonts[] = {
    {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", false},
    {"/usr/share/fonts/truetype/inter-vf/Inter.var.ttf", true},
};

// The table tags of an sfnt in memory, joined by commas.
std::string TableTags(vc::TMemoryStream& aFont) {
  aFont.SetPosition(4);
  const uint16_t count = vc::ReadUInt16BE(aFont);
  std::string tags;
  for (int i = 0; i < count; ++i) {
    aFont.SetPosition(12 + 16 * i);
    const uint32_t tag = vc::ReadUInt32BE(aFont);
    if (!tags.empty()) tags += ',';
    for (int shift = 24; shift >= 0; shift -= 8) tags += char((tag >> shift) & 0xFF);
  }
  return tags;
}

void BM_ExportFont(benchmark::State& state) {
  const TBenchFont& bench = kFonts[state.range(0)];
  const char* path = bench.Path;
  vc::TGarbageCollector::SetActive(false);
  std::unique_ptr<vc::TFontContainer> font;
  vc::TCustomTTFExportOptions options;
  options.IncludeGlyphNames = vc::TGlyphNameStyle::gnsProduction;
  options.ExcludeLegacyFontData = true;
  options.ExcludeUnusedGlyphs = false;
  if (bench.Variable) options.ExportVar = vc::TExportVar::evVariable;
  int64_t bytes = 0;
  std::string tags;
  const auto once = [&] {
    if (!font) {
      font = std::make_unique<vc::TFontContainer>();
      vc::TOpenTypeImporter importer(font.get());
      importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);  // the file's names, as the peer keeps them
      importer.ImportFromFile(path);
    }
    vc::TMemoryStream stream;
    const vc::bench::TSeconds s = vc::bench::TimeOnce([&] {
      // The export's options are normalised per run: each run gets a copy.
      vc::TCustomTTFExportOptions runOptions = options;
      vc::TOpenTypeExporter exporter(*font, runOptions, nullptr);
      exporter.ExportToStream(stream);
    });
    bytes = stream.Size();
    tags = TableTags(stream);
    // VC_EXPORT_BENCH_OUT=folder keeps the exported file for the tools.
    if (const char* folder = getenv("VC_EXPORT_BENCH_OUT"))
      stream.SaveToFile(std::string(folder) + "/" + std::filesystem::path(path).filename().string());
    return s;
  };
  vc::bench::TPairedRuns runs("^BM_ExportFont/" + std::to_string(state.range(0)) + "(/|$)", once);
  once();  // untimed: imports the font and names the tables the peer writes
  const auto peer = vc::bench::PeerScript("fonttools_save.py", {path, tags, "3"});
  for (auto _ : state) {
    std::string error;
    if (!runs.Round(peer, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  state.SetLabel(path);
  state.counters["bytes"] = double(bytes);
  state.counters["tables"] = double(std::count(tags.begin(), tags.end(), ',') + 1);
  runs.Report(state);
}
BENCHMARK(BM_ExportFont)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
