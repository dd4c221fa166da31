// Reading the GSUB and GPOS tables of whole fonts into the layout model, as
// the importer does: the font is imported once (glyphs, GDEF classes); each
// iteration clears its feature set, reads GDEF again and waits until the
// collector has freed what was cleared (not timed), then reads GSUB and
// GPOS with the count of references after both (timed). fontTools
// decompiling the same two tables fully
// (bench/peers/fonttools_layout_decompile.py) is the peer. Opening a font
// waits for this read, so it is judged by wall time; the process CPU time is
// reported beside it. Each of five runs (VC_BENCH_ITERATIONS where set, for
// profiling) pairs one read of ours with one fresh run of the peer timing
// its own decompile, the order switching from pair to pair
// (bench_paired_runs.h):
//   wall_s, cpu_s           our read of both tables, medians
//   peer_wall_s, ...        fontTools' decompile of both tables, medians
//   ratio_wall, ratio_cpu   the median of the per-pair ratios of ours to
//                           fontTools' with its range (below 1: faster)
//   speedup                 1 / ratio_wall, as printed before
// With VC_LAYOUT_READER_BENCH_OUT=<folder> the project stream of the set
// read last is saved there (<font>.layout), to check that a change leaves
// what the reader builds as it was.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "layout/binary/otlf_reader.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_objects.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "tables/otlf_reader_gdef.h"
#include "bench_paired_runs.h"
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

// Five, or VC_BENCH_ITERATIONS when set to a positive count.
int64_t BenchIterations() {
  const char* text = std::getenv("VC_BENCH_ITERATIONS");
  const int64_t count = text ? std::atoll(text) : 0;
  return count > 0 ? count : 5;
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
  std::string peerError;
  const auto peer = vc::bench::PeerProcess(
      vc::bench::PeerScript("fonttools_layout_decompile.py", {font.Path, std::to_string(font.Face), "GSUB,GPOS"}),
      peerError);
  vc::bench::TPairs pairs;
  int64_t lookups = 0;
  for (auto _ : state) pairs.Add([&] {
    vc::TOpenTypeFeatureSet& set = container.FeatureSet();
    set.Clear(true);
    if (!gdef.empty()) {
      vc::TMemoryStream stream;
      stream.WriteBuffer(gdef.data(), int64_t(gdef.size()));
      stream.SetPosition(0);
      vc::TGDEFOpenTypeFeatureSetReader(set).LoadFromStream(stream);
    }
    // What was cleared is freed on the collector's thread: the read starts
    // once that is done, as when a font is opened with nothing else going on.
    while (vc::TGarbageCollector::Instance()->IsBusy()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    const double start = vc::bench::WallSeconds(), cpuStart = vc::bench::CpuSeconds();
    vc::TGSUBOpenTypeFeatureSetReader gsub(set);
    vc::TGPOSOpenTypeFeatureSetReader gpos(set);
    vc::TOpenTypeFeatureSetReader* readers[2] = {&gsub, &gpos};
    // As in the importer, references are counted once, after both tables.
    std::optional<vc::TFeatureSetUpdate> update(std::in_place, set);
    for (int t = 0; t < 2; ++t) {
      if (layout[t].empty()) continue;
      vc::TOpenTypeFeatureFontStream stream;
      stream.WriteBuffer(layout[t].data(), int64_t(layout[t].size()));
      stream.SetPosition(0);
      readers[t]->SetOnWarning([](const std::string&, bool& aContinue) { aContinue = true; });
      readers[t]->LoadFromStream(stream);
    }
    update.reset();
    const vc::bench::TSeconds s{vc::bench::WallSeconds() - start, vc::bench::CpuSeconds() - cpuStart};
    lookups = set.Lookups().Count();
    return s;
  }, peer);
  if (const char* out = std::getenv("VC_LAYOUT_READER_BENCH_OUT")) {
    vc::TMemoryStream dump;
    container.FeatureSet().SaveToProjectStream(dump);
    dump.SaveToFile(std::string(out) + "/" + std::filesystem::path(font.Path).filename().string() + ".layout");
  }
  state.SetLabel(std::string(font.Path) + (peerError.empty() ? "" : " (peer left out: " + peerError + ")"));
  state.counters["lookups"] = double(lookups);
  pairs.Report(state);
  if (state.counters.count("ratio_wall") && state.counters["ratio_wall"] > 0)
    state.counters["speedup"] = 1 / state.counters["ratio_wall"];
}
BENCHMARK(BM_ReadLayoutTables)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations());

}  // namespace
