// Saving and opening a project (TVellumcraftProject::SaveToFile and
// LoadFromFile, wall-clock time: what the user waits for) of imported real
// fonts, beside fontTools opening the same font with every glyph
// decompiled and saving it again (bench/peers/fonttools_load_save.py, the
// fastest of its rounds). Counters: our milliseconds, the peer's and the
// ratio peer / ours.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "../tests/support/oracle.h"
#include "bench_font_tables.h"
#include "model/fontcontainer.h"
#include "model/vellumcraft_project.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"

namespace {

using vc::bench::TBenchFont;

const TBenchFont kFonts[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0},
};

struct TPeer {
  double Load = 0;
  double Save = 0;
};

const TPeer& FontTools(int aIndex) {
  static std::map<int, TPeer> peers;
  auto it = peers.find(aIndex);
  if (it != peers.end()) return it->second;
  const TBenchFont& font = kFonts[aIndex];
  const auto run = vc::testing::RunOracle(std::string(VC_SOURCE_DIR) + "/bench/peers/fonttools_load_save.py",
                                          {font.Path, std::to_string(font.Face), aIndex == 0 ? "3" : "1"});
  TPeer peer;
  std::istringstream in(run.Output);
  if (run.Status == 0) in >> peer.Load >> peer.Save;
  return peers[aIndex] = peer;
}

const std::string& Folder() {
  static const std::string folder = [] {
    std::string f = (std::filesystem::temp_directory_path() / "vc-project-bench-XXXXXX").string();
    if (!mkdtemp(f.data())) f.clear();
    return f;
  }();
  static const bool cleanup = std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
  }) == 0;
  (void)cleanup;
  return folder;
}

// Each font imported once and saved as a project, left to the end of the
// process (freed at exit, a font would outlive the runtime singletons its
// destructor needs).
vc::TVellumcraftProject& Project(int aIndex) {
  struct TEntry {
    std::unique_ptr<vc::TFontContainer> Font;
    std::unique_ptr<vc::TVellumcraftProject> Project;
  };
  static auto* entries = new std::map<int, TEntry>;
  TEntry& e = (*entries)[aIndex];
  if (!e.Project) {
    vc::TGarbageCollector::SetActive(false);
    e.Font = std::make_unique<vc::TFontContainer>();
    vc::TMemoryStream file;
    file.LoadFromFile(kFonts[aIndex].Path);
    file.SetPosition(vc::bench::FaceOffset(file.Bytes(), kFonts[aIndex].Face));
    vc::TOpenTypeImporter importer(e.Font.get());
    importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);
    importer.ImportFromStream(file, vc::TImportContext::Normal);
    e.Project = std::make_unique<vc::TVellumcraftProject>();
    e.Project->SetFontContainer(e.Font.get());
    e.Project->SetFileName(Folder() + "/font" + std::to_string(aIndex) + ".vlp");
    e.Project->SaveToFile();
  }
  return *e.Project;
}

double Seconds(std::chrono::steady_clock::duration aDuration) {
  return std::chrono::duration<double>(aDuration).count();
}

void Report(benchmark::State& state, int aIndex, double aOurs, double aPeer, const char* aPeerName) {
  state.SetLabel(kFonts[aIndex].Path);
  state.counters["glyphs"] = Project(aIndex).FontContainer()->Count();
  state.counters["file_bytes"] = double(std::filesystem::file_size(Project(aIndex).FileName()));
  state.counters["ms"] = 1000 * aOurs;
  state.counters[aPeerName] = 1000 * aPeer;
  if (aOurs > 0 && aPeer > 0) state.counters["ratio"] = aPeer / aOurs;
}

void BM_ProjectSave(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  vc::TVellumcraftProject& project = Project(index);
  const TPeer& peer = FontTools(index);
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    project.SaveToFile();
    total += Seconds(std::chrono::steady_clock::now() - start);
  }
  Report(state, index, total / double(state.iterations()), peer.Save, "fonttools_save_ms");
}
BENCHMARK(BM_ProjectSave)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ProjectLoad(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  const std::string file = Project(index).FileName();
  const TPeer& peer = FontTools(index);
  double total = 0;
  for (auto _ : state) {
    auto font = std::make_unique<vc::TFontContainer>();
    vc::TVellumcraftProject project;
    project.SetFontContainer(font.get());
    project.SetFileName(file);
    const auto start = std::chrono::steady_clock::now();
    project.LoadFromFile();
    total += Seconds(std::chrono::steady_clock::now() - start);
    state.PauseTiming();
    font.reset();  // freeing is not loading
    state.ResumeTiming();
  }
  Report(state, index, total / double(state.iterations()), peer.Load, "fonttools_load_ms");
}
BENCHMARK(BM_ProjectLoad)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
