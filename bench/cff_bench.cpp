// Reading every glyph of a large CID-keyed CFF font (Noto Sans CJK JP, face
// 0 of the Debian collection): our table and interpreter, drawing into plain
// contours and into glyph layers as the importer does, against fontTools
// decompiling the same table and drawing every glyph into a RecordingPen.
// The fontTools run is timed inside Python, paired with ours run by run;
// the report gives both sides' medians and the median of their ratios.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "outline/glyph_layer_new.h"
#include "bench_paired_runs.h"
#include "tables/cff/table_cff.h"

namespace {

const char* const kFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

uint32_t BigEndian(const std::vector<uint8_t>& b, size_t at, int n) {
  if (at + static_cast<size_t>(n) > b.size()) throw std::runtime_error("font data too short");
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | b[at + static_cast<size_t>(i)];
  return v;
}

// The `CFF ` table of face 0, located through the collection's directory.
const std::vector<uint8_t>& CFFTable() {
  static const std::vector<uint8_t> table = [] {
    std::ifstream in(kFont, std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const size_t dir = BigEndian(file, 12, 4);
    const uint32_t numTables = BigEndian(file, dir + 4, 2);
    for (uint32_t i = 0; i < numTables; ++i) {
      const size_t rec = dir + 12 + 16 * i;
      if (std::string(file.begin() + static_cast<std::ptrdiff_t>(rec), file.begin() + static_cast<std::ptrdiff_t>(rec + 4)) !=
          "CFF ")
        continue;
      const size_t offset = BigEndian(file, rec + 8, 4), length = BigEndian(file, rec + 12, 4);
      return std::vector<uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(offset),
                                  file.begin() + static_cast<std::ptrdiff_t>(offset + length));
    }
    throw std::runtime_error("no CFF table");
  }();
  return table;
}

// Loads the table and builds the contours of every glyph; the glyph count.
int LoadAndDrawAll() {
  vc::TTableCFF table(vc::TTag("CFF "));
  vc::TBytesStream s(CFFTable());
  table.LoadFromStream(s);
  vc::TCFFContourSink sink;
  const int n = table.GlyphCount();
  for (int g = 0; g < n; ++g) {
    sink.Clear();
    table.GetGlyphOutlines(g, sink);
  }
  return n;
}

// Loads the table and reads every glyph into a master layer of its own, as
// the importer does; the glyph count.
int LoadAndReadAllIntoLayers() {
  vc::TTableCFF table(vc::TTag("CFF "));
  vc::TBytesStream s(CFFTable());
  table.LoadFromStream(s);
  const int n = table.GlyphCount();
  for (int g = 0; g < n; ++g) {
    vc::TGlyphLayerMaster layer(nullptr, nullptr);
    table.GetGlyphOutlines(g, nullptr, layer);
  }
  return n;
}

void BM_CFFLoadAndReadAllGlyphsIntoLayers(benchmark::State& state) {
  CFFTable();
  int glyphs = 0;
  for (auto _ : state) glyphs = LoadAndReadAllIntoLayers();
  state.counters["glyphs"] = glyphs;
}
BENCHMARK(BM_CFFLoadAndReadAllGlyphsIntoLayers)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CFFLoadAndDrawAllGlyphs(benchmark::State& state) {
  CFFTable();
  int glyphs = 0;
  for (auto _ : state) glyphs = LoadAndDrawAll();
  state.counters["glyphs"] = glyphs;
}
BENCHMARK(BM_CFFLoadAndDrawAllGlyphs)->Unit(benchmark::kMillisecond)->Iterations(3);

// Ours into layers paired with a fresh fontTools run, the order switching
// from pair to pair; counters: medians and the median of the per-pair
// ratios (bench_paired_runs.h).
void BM_CFFAgainstFontTools(benchmark::State& state) {
  CFFTable();
  std::string error;
  const auto peer = vc::bench::PeerProcess(
      {"/usr/bin/python3", std::string(VC_SOURCE_DIR) + "/bench/cff_fonttools_draw.py", kFont, "0"}, error);
  vc::bench::TPairs pairs;
  for (auto _ : state) pairs.Add([] { return vc::bench::TimeOnce(LoadAndReadAllIntoLayers); }, peer);
  if (pairs.PeerFailed()) {
    state.SkipWithError(("the fontTools run failed: " + error).c_str());
    return;
  }
  pairs.Report(state);
}
BENCHMARK(BM_CFFAgainstFontTools)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
