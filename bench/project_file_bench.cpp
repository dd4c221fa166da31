// Saving and opening a project whose glyph block holds 100 MB: the packing
// (zlib, CRC-32, chunk shuffling) and unpacking of the project file
// container, beside the same zlib and CRC work done by Python's zlib and
// binascii in the same run (BM_PythonZlibReference reports its pack and
// unpack seconds as counters).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "model/vellumcraft_project_file.h"
#include "platform/process.h"
#include "runtime/streams_stream.h"

namespace {

constexpr size_t cBlockSize = 100u << 20;

// Text-like bytes: words of a glyph dump in random order, which zlib
// compresses about as well as real glyph blocks.
const std::vector<uint8_t>& BlockContent() {
  static const std::vector<uint8_t> content = [] {
    static const char* words[] = {"glyph ", "contour ", "point 120 -40 ", "anchor top ", "kern -35 ",
                                  "ligature ", "outline ", "component 3 ", "layer 0 ", "0 0 1 ",
                                  "advance 612 ", "uni0041 "};
    std::mt19937 random(1);
    std::vector<uint8_t> b;
    b.reserve(cBlockSize);
    while (b.size() < cBlockSize) {
      const char* w = words[random() % 12];
      b.insert(b.end(), w, w + std::strlen(w));
    }
    b.resize(cBlockSize);
    return b;
  }();
  return content;
}

std::vector<uint8_t> SavedProject() {
  vc::TBytesStream content(BlockContent());
  vc::TVellumcraftProjectFile file;
  file.AddFileFromStream(vc::TBlockTagRec("GLYF"), content);
  vc::TMemoryStream out;
  file.SaveToStream(out);
  return out.Bytes();
}

void BM_ProjectPack(benchmark::State& state) {
  vc::TBytesStream content(BlockContent());
  for (auto _ : state) {
    vc::TVellumcraftProjectFile file;
    file.AddFileFromStream(vc::TBlockTagRec("GLYF"), content);
    vc::TMemoryStream out;
    file.SaveToStream(out);
    benchmark::DoNotOptimize(out.Size());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cBlockSize));
}
BENCHMARK(BM_ProjectPack)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ProjectUnpack(benchmark::State& state) {
  vc::TBytesStream saved(SavedProject());
  for (auto _ : state) {
    vc::TVellumcraftProjectFile file;
    if (!file.LoadFromStream(saved)) state.SkipWithError("the project did not load");
    benchmark::DoNotOptimize(file.GetStream(vc::TBlockTagRec("GLYF"))->Size());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cBlockSize));
}
BENCHMARK(BM_ProjectUnpack)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PythonZlibReference(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "vc-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  {
    std::ofstream out(folder + "/block.bin", std::ios::binary);
    out.write(reinterpret_cast<const char*>(BlockContent().data()), static_cast<std::streamsize>(cBlockSize));
  }
  double pack = 0, unpack = 0;
  for (auto _ : state) {
    const int status = vc::platform::SpawnAndWait({"/usr/bin/python3", std::string(VC_SOURCE_DIR) +
                                                   "/bench/project_file_reference.py", folder + "/block.bin",
                                                   folder + "/times.txt"});
    std::ifstream times(folder + "/times.txt");
    if (status != 0 || !(times >> pack >> unpack)) state.SkipWithError("the Python reference did not run");
  }
  state.counters["pack_ms"] = pack * 1000;
  state.counters["unpack_ms"] = unpack * 1000;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PythonZlibReference)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
