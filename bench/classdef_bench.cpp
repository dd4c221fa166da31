// Writing the glyph class definition of a CJK font: a ClassDef over the
// 65,535 glyphs of Noto Sans CJK built as the GDEF writer builds it (ClassOf
// of each glyph, then AddSingle) and saved, beside fontTools compiling the
// same mapping in the same run (BM_FontToolsClassDefReference reports its
// seconds as a counter).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "layout/otlf_common_classdef.h"
#include "platform/process.h"
#include "runtime/streams_stream.h"

namespace {

const char* const cFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

struct TReference {
  std::vector<uint16_t> Classes;
  double Seconds = 0;
  bool Valid = false;
};

// Runs the Python reference once: the class of every glyph and fontTools'
// time to compile them.
const TReference& Reference() {
  static const TReference reference = [] {
    TReference r;
    std::string folder = (std::filesystem::temp_directory_path() / "vc-bench-XXXXXX").string();
    if (!std::filesystem::exists(cFont) || !mkdtemp(folder.data())) return r;
    const std::string mapFile = folder + "/classes.bin";
    const std::string outFile = folder + "/out.txt";
    const int status = vc::platform::SpawnAndWait(
        {"/usr/bin/python3", std::string(VC_SOURCE_DIR) + "/bench/classdef_reference.py", cFont, mapFile, outFile});
    std::ifstream in(mapFile, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ifstream out(outFile);
    if (status == 0 && (out >> r.Seconds)) {
      for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        r.Classes.push_back(static_cast<uint16_t>((uint8_t(bytes[i]) << 8) | uint8_t(bytes[i + 1])));
      r.Valid = !r.Classes.empty();
    }
    std::filesystem::remove_all(folder);
    return r;
  }();
  return reference;
}

void BM_ClassDefBuildAndSave(benchmark::State& state) {
  const TReference& reference = Reference();
  if (!reference.Valid) {
    state.SkipWithError("Noto Sans CJK or the Python reference is missing");
    return;
  }
  for (auto _ : state) {
    vc::TOTClassDef classDef;
    for (size_t id = 0; id < reference.Classes.size(); ++id) {
      const auto glyph = static_cast<vc::GlyphID>(id);
      if (classDef.ClassOf(glyph) < 0 && reference.Classes[id] != 0) classDef.AddSingle(reference.Classes[id], glyph);
    }
    vc::TMemoryStream out;
    classDef.SaveToStream(out);
    benchmark::DoNotOptimize(out.Size());
  }
  state.counters["glyphs"] = static_cast<double>(reference.Classes.size());
}
BENCHMARK(BM_ClassDefBuildAndSave)->Unit(benchmark::kMillisecond);

void BM_FontToolsClassDefReference(benchmark::State& state) {
  const TReference& reference = Reference();
  if (!reference.Valid) {
    state.SkipWithError("Noto Sans CJK or the Python reference is missing");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(reference.Seconds);
  state.counters["fonttools_ms"] = reference.Seconds * 1000;
}
BENCHMARK(BM_FontToolsClassDefReference)->Iterations(1);

}  // namespace
