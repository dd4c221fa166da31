// Saving and opening a project (TVellumcraftProject::SaveToFile and
// LoadFromFile: what the user waits for) of imported real fonts, beside
// fontTools opening the same font with every glyph decompiled, and saving
// it again (bench/peers/fonttools_load_save.py). Rounds alternate the peer,
// our operation in a fresh process (the font imported untimed before a
// save; nothing else before a load) and in this process
// (bench_paired_runs.h: medians and ranges, wall and CPU).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench_font_tables.h"
#include "bench_paired_runs.h"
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

// The projects' folder, shared with the processes started for fresh runs
// (through the environment) and removed by the process that made it.
const std::string& Folder() {
  static const char* const kVariable = "VC_PROJECT_BENCH_DIR";
  static const std::string folder = [] {
    if (const char* given = getenv(kVariable)) return std::string(given);
    std::string f = (std::filesystem::temp_directory_path() / "vc-project-bench-XXXXXX").string();
    if (!mkdtemp(f.data())) f.clear();
    setenv(kVariable, f.c_str(), 1);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Folder(), ec);
    });
    return f;
  }();
  return folder;
}

std::string ProjectFile(int aIndex) { return Folder() + "/font" + std::to_string(aIndex) + ".vlp"; }

// Each font imported once, left to the end of the process (freed at exit, a
// font would outlive the runtime singletons its destructor needs).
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
    e.Project->SetFileName(ProjectFile(aIndex));
  }
  return *e.Project;
}

// fontTools rounds per font: it takes a minute over the CJK font.
std::vector<std::string> Peer(int aIndex, const char* aMode) {
  return vc::bench::PeerScript("fonttools_load_save.py", {kFonts[aIndex].Path, std::to_string(kFonts[aIndex].Face),
                                                          aMode, aIndex == 0 ? "3" : "1"});
}

void Rounds(benchmark::State& state, int aIndex, vc::bench::TPairedRuns& aRuns, const std::vector<std::string>& aPeer) {
  for (auto _ : state) {
    std::string error;
    if (!aRuns.Round(aPeer, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  state.SetLabel(kFonts[aIndex].Path);
  state.counters["glyphs"] = Project(aIndex).FontContainer()->Count();
  state.counters["file_bytes"] = double(std::filesystem::file_size(ProjectFile(aIndex)));
  aRuns.Report(state);
}

void BM_ProjectSave(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  const auto once = [index] {
    vc::TVellumcraftProject& project = Project(index);
    return vc::bench::TimeOnce([&] { project.SaveToFile(); });
  };
  vc::bench::TPairedRuns runs("^BM_ProjectSave/" + std::to_string(index) + "(/|$)", once);
  Rounds(state, index, runs, Peer(index, "save"));
}
BENCHMARK(BM_ProjectSave)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ProjectLoad(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  const auto once = [index] {
    auto font = std::make_unique<vc::TFontContainer>();
    vc::TVellumcraftProject project;
    project.SetFontContainer(font.get());
    project.SetFileName(ProjectFile(index));
    const vc::bench::TSeconds s = vc::bench::TimeOnce([&] { project.LoadFromFile(); });
    font.reset();  // freeing is not loading
    return s;
  };
  vc::bench::TPairedRuns runs("^BM_ProjectLoad/" + std::to_string(index) + "(/|$)", once);
  if (!std::filesystem::exists(ProjectFile(index))) Project(index).SaveToFile();
  Rounds(state, index, runs, Peer(index, "load"));
}
BENCHMARK(BM_ProjectLoad)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
