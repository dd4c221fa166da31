// Web fonts: writing the .woff2 of DejaVu Sans and Noto Sans (the font read
// from its file untimed, the web font written to a file timed) and reading
// it back (LoadWOFFFromStream and SaveTTFToStream of the file's bytes,
// read untimed), against woff2_compress and woff2_decompress on the same
// files. Each iteration runs the peer program once and ours once,
// alternating, so both meet the same machine; the peer is timed from its
// start to its end (a fresh process, as a user meets it; CPU time from the
// child's rusage), ours in this process. The counters give the median wall
// and CPU seconds of both sides with their range (min, max), the ratio of
// ours to the peer's (aims: writing 1.2, reading 2) and the file sizes.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench_peer_process.h"
#include "export/woff_exporter.h"
#include "export/woff_importer.h"

namespace {

namespace fs = std::filesystem;

const char* const kFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"};

using vc::bench::ReportPeer;
using vc::bench::RunPeer;
using vc::bench::TTimes;
using vc::bench::TWorkFolder;

void BM_WriteWOFF2(benchmark::State& state) {
  const std::string font = kFonts[state.range(0)];
  TWorkFolder work("vc-woff-bench");
  const std::string copy = work.Path + "/font.ttf";
  fs::copy_file(font, copy);
  TTimes ours, peer;
  for (auto _ : state) {
    double wall = 0, cpu = 0;
    if (!RunPeer({"/usr/bin/woff2_compress", copy}, wall, cpu)) {
      state.SkipWithError("woff2_compress failed");
      return;
    }
    peer.Add(wall, cpu);
    vc::TWOFFExporter writer;
    writer.LoadTTFFromFile(font);
    const double start = vc::bench::WallSeconds();
    const double cpuStart = vc::bench::CpuSeconds();
    writer.SaveWOFFToFileWoff2(work.Path + "/ours.woff2");
    ours.Add(vc::bench::WallSeconds() - start, vc::bench::CpuSeconds() - cpuStart);
  }
  ReportPeer(state, ours, peer);
  state.counters["bytes"] = double(fs::file_size(work.Path + "/ours.woff2"));
  state.counters["peer_bytes"] = double(fs::file_size(work.Path + "/font.woff2"));
  state.counters["size_ratio"] = state.counters["bytes"] / state.counters["peer_bytes"];
}

void BM_ReadWOFF2(benchmark::State& state) {
  const std::string font = kFonts[state.range(0)];
  TWorkFolder work("vc-woff-bench");
  const std::string woff = work.Path + "/font.woff2";
  {
    vc::TWOFFExporter writer;
    writer.LoadTTFFromFile(font);
    writer.SaveWOFFToFileWoff2(woff);
  }
  vc::TMemoryStream bytes;
  bytes.LoadFromFile(woff);
  TTimes ours, peer;
  int64_t size = 0;
  for (auto _ : state) {
    double wall = 0, cpu = 0;
    if (!RunPeer({"/usr/bin/woff2_decompress", woff}, wall, cpu)) {
      state.SkipWithError("woff2_decompress failed");
      return;
    }
    peer.Add(wall, cpu);
    const double start = vc::bench::WallSeconds();
    const double cpuStart = vc::bench::CpuSeconds();
    vc::TWOFFImporter reader;
    bytes.SetPosition(0);
    reader.LoadWOFFFromStream(bytes);
    vc::TMemoryStream sfnt;
    reader.SaveTTFToStream(sfnt);
    ours.Add(vc::bench::WallSeconds() - start, vc::bench::CpuSeconds() - cpuStart);
    size = sfnt.Size();
  }
  ReportPeer(state, ours, peer);
  state.counters["bytes"] = double(size);
  state.counters["peer_bytes"] = double(fs::file_size(work.Path + "/font.ttf"));
}

BENCHMARK(BM_WriteWOFF2)->DenseRange(0, 1)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWOFF2)->DenseRange(0, 1)->Iterations(21)->Unit(benchmark::kMillisecond);

}  // namespace
