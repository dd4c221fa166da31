// Reading the GSUB and GPOS tables of whole fonts into the layout model, as
// the importer does: the font is imported once (glyphs, GDEF classes); each
// iteration clears its feature set, reads GDEF again (not timed), then
// GSUB and GPOS (timed). fontTools decompiling the same two tables fully
// (bench/peers/fonttools_layout_decompile.py) is the peer. Both sides are
// timed in CPU time, each as its fastest of three runs:
//   ours_s        our fastest read of both tables
//   fonttools_s   fontTools' fastest decompile of both tables
//   speedup       fonttools_s / ours_s
// With VC_LAYOUT_READER_BENCH_OUT=<folder> the project stream of the set
// read last is saved there (<font>.layout), to check that a change leaves
// what the reader builds as it was.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "layout/binary/otlf_reader.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_objects.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "tables/open_type_importer.h"
#include "tables/otlf_reader_gdef.h"
#include "bench_cpu_time.h"
#include "../tests/support/oracle.h"
#include "bench_font_tables.h"

namespace {

using vc::bench::TBenchFont;

const TBenchFont kFonts[] = {
    {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0},
    {"/usr/share/fonts/truetype/noto/NotoNastaliqUrdu-Regular.ttf", 0},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0},
};

uint32_t U32(const std::vector<uint8_t>& aBytes, size_t aAt) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = (value << 8) | aBytes.at(aAt + i);
  return value;
}

// The bytes of table aTag of the face at aFaceOffset; empty when absent.
std::vector<uint8_t> TableBytes(const std::vector<uint8_t>& aBytes, uint32_t aFaceOffset, const std::string& aTag) {
  const uint32_t count = (uint32_t(aBytes.at(aFaceOffset + 4)) << 8) | aBytes.at(aFaceOffset + 5);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t record = aFaceOffset + 12 + 16 * size_t(i);
    if (std::string(aBytes.begin() + long(record), aBytes.begin() + long(record) + 4) != aTag) continue;
    const uint32_t offset = U32(aBytes, record + 8), length = U32(aBytes, record + 12);
    return {aBytes.begin() + offset, aBytes.begin() + offset + length};
  }
  return {};
}

double FontToolsSeconds(const TBenchFont& aFont) {
  const auto run = vc::testing::RunOracle(std::string(VC_SOURCE_DIR) + "/bench/peers/fonttools_layout_decompile.py",
                                          {aFont.Path, std::to_string(aFont.Face)});
  return run.Status == 0 && !run.Output.empty() ? std::stod(run.Output) : 0;
}

void BM_ReadLayoutTables(benchmark::State& state) {
  const TBenchFont& font = kFonts[state.range(0)];
  vc::TFontContainer container;
  vc::TMemoryStream file;
  file.LoadFromFile(font.Path);
  const uint32_t face = vc::bench::FaceOffset(file.Bytes(), font.Face);
  file.SetPosition(face);
  vc::TOpenTypeImporter(&container).ImportFromStream(file, vc::TImportContext::Normal);
  const std::vector<uint8_t> gdef = TableBytes(file.Bytes(), face, "GDEF");
  const std::vector<uint8_t> layout[2] = {TableBytes(file.Bytes(), face, "GSUB"),
                                          TableBytes(file.Bytes(), face, "GPOS")};
  const double fontTools = FontToolsSeconds(font);
  double seconds = 0;
  int64_t lookups = 0;
  for (auto _ : state) {
    vc::TOpenTypeFeatureSet& set = container.FeatureSet();
    set.Clear(true);
    if (!gdef.empty()) {
      vc::TMemoryStream stream;
      stream.WriteBuffer(gdef.data(), int64_t(gdef.size()));
      stream.SetPosition(0);
      vc::TGDEFOpenTypeFeatureSetReader(set).LoadFromStream(stream);
    }
    const double start = vc::bench::CpuSeconds();
    vc::TGSUBOpenTypeFeatureSetReader gsub(set);
    vc::TGPOSOpenTypeFeatureSetReader gpos(set);
    vc::TOpenTypeFeatureSetReader* readers[2] = {&gsub, &gpos};
    for (int t = 0; t < 2; ++t) {
      if (layout[t].empty()) continue;
      vc::TOpenTypeFeatureFontStream stream;
      stream.WriteBuffer(layout[t].data(), int64_t(layout[t].size()));
      stream.SetPosition(0);
      readers[t]->SetOnWarning([](const std::string&, bool& aContinue) { aContinue = true; });
      readers[t]->LoadFromStream(stream);
    }
    const double run = vc::bench::CpuSeconds() - start;
    seconds = seconds > 0 ? std::min(seconds, run) : run;
    lookups = set.Lookups().Count();
  }
  if (const char* out = std::getenv("VC_LAYOUT_READER_BENCH_OUT")) {
    vc::TMemoryStream dump;
    container.FeatureSet().SaveToProjectStream(dump);
    dump.SaveToFile(std::string(out) + "/" + std::filesystem::path(font.Path).filename().string() + ".layout");
  }
  state.SetLabel(std::string(font.Path));
  state.counters["lookups"] = double(lookups);
  state.counters["ours_s"] = seconds;
  state.counters["fonttools_s"] = fontTools;
  if (fontTools > 0 && seconds > 0) state.counters["speedup"] = fontTools / seconds;
}
BENCHMARK(BM_ReadLayoutTables)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
