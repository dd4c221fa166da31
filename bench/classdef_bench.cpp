// Writing the glyph class definition of a CJK font: a ClassDef over the
// 65,535 glyphs of Noto Sans CJK built as the GDEF writer builds it (ClassOf
// of each glyph, then AddSingle) and saved, beside fontTools compiling the
// same mapping (BM_ClassDefAgainstFontTools pairs the two run by run;
// BM_FontToolsClassDefReference keeps the reference run's seconds).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "layout/otlf_common_classdef.h"
#include "bench_paired_runs.h"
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

// Builds the class definition of every glyph and saves it.
int64_t BuildAndSave(const std::vector<uint16_t>& aClasses) {
  vc::TOTClassDef classDef;
  for (size_t id = 0; id < aClasses.size(); ++id) {
    const auto glyph = static_cast<vc::GlyphID>(id);
    if (classDef.ClassOf(glyph) < 0 && aClasses[id] != 0) classDef.AddSingle(aClasses[id], glyph);
  }
  vc::TMemoryStream out;
  classDef.SaveToStream(out);
  return out.Size();
}

void BM_ClassDefBuildAndSave(benchmark::State& state) {
  const TReference& reference = Reference();
  if (!reference.Valid) {
    state.SkipWithError("Noto Sans CJK or the Python reference is missing");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(BuildAndSave(reference.Classes));
  state.counters["glyphs"] = static_cast<double>(reference.Classes.size());
}
BENCHMARK(BM_ClassDefBuildAndSave)->Unit(benchmark::kMillisecond);

// Ours paired with a fresh run of fontTools compiling the same mapping, the
// order switching from pair to pair (bench_paired_runs.h).
void BM_ClassDefAgainstFontTools(benchmark::State& state) {
  const TReference& reference = Reference();
  if (!reference.Valid) {
    state.SkipWithError("Noto Sans CJK or the Python reference is missing");
    return;
  }
  std::string error;
  const auto peer = vc::bench::PeerProcess(
      {"/usr/bin/python3", std::string(VC_SOURCE_DIR) + "/bench/classdef_reference.py", cFont, "--times"}, error);
  vc::bench::TPairs pairs;
  for (auto _ : state)
    pairs.Add([&] { return vc::bench::TimeOnce([&] { benchmark::DoNotOptimize(BuildAndSave(reference.Classes)); }); },
              peer);
  if (pairs.PeerFailed()) {
    state.SkipWithError(("the fontTools run failed: " + error).c_str());
    return;
  }
  pairs.Report(state);
}
BENCHMARK(BM_ClassDefAgainstFontTools)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
