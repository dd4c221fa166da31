// What a user waits for through the font document: opening DejaVu Sans and
// face 0 of Noto Sans CJK (file read, reader under the headless host, the
// export settings the source implies), then for DejaVu Sans saving the
// project file and exporting the .ttf. Each iteration uses a fresh
// document. fontTools opening the same font (every table decompiled, every
// glyph drawn; bench/peers/fonttools_open.py) runs three times in the same
// run as the peer. Counters, in seconds:
//   ours_s, ours_cpu_s            median of our runs, wall-clock and CPU
//                                 (CPU counts every thread of the process)
//   ours_min_s, ours_max_s        the range of our runs
//   fonttools_s, fonttools_cpu_s  fontTools' median run (open only)

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/support/oracle.h"
#include "bench_cpu_time.h"
#include "document/true_type_font_manager.h"
#include "export/open_type_exporter.h"
#include "model/fontcontainer.h"
#include "model/vellumcraft_project.h"
#include "runtime/application_settings.h"
#include "runtime/utils_meminifileex.h"

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

struct TPeerSeconds {
  double Wall = 0;
  double Cpu = 0;
};

TPeerSeconds FontToolsSeconds(const std::string& aPath, int aFace) {
  std::vector<double> wall, cpu;
  for (int i = 0; i < 3; ++i) {
    const auto run = vc::testing::RunOracle(std::string(VC_SOURCE_DIR) + "/bench/peers/fonttools_open.py",
                                            {aPath, std::to_string(aFace)});
    std::istringstream in(run.Output);
    double w = 0, c = 0;
    if (run.Status != 0 || !(in >> w >> c)) return {};
    wall.push_back(w);
    cpu.push_back(c);
  }
  return {vc::bench::Median(wall), vc::bench::Median(cpu)};
}

std::unique_ptr<vc::TTrueTypeFontManager> OpenDocument(int aWhich) {
  auto doc = std::make_unique<vc::TTrueTypeFontManager>();
  vc::TActionStatus status;
  if (aWhich == 0)
    doc->LoadFontFromFileEx(kDejaVu, status);
  else
    doc->LoadFontFromCollection(kCJK, 0, status);
  if (!status.StatusSucceeded()) throw std::runtime_error("open failed: " + status.fInfo);
  return doc;
}

std::string PrivateFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vc-open-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

void Report(benchmark::State& state, std::vector<double> aWall, std::vector<double> aCpu, TPeerSeconds aPeer) {
  std::sort(aWall.begin(), aWall.end());
  state.counters["ours_s"] = vc::bench::Median(aWall);
  state.counters["ours_cpu_s"] = vc::bench::Median(aCpu);
  state.counters["ours_min_s"] = aWall.front();
  state.counters["ours_max_s"] = aWall.back();
  if (aPeer.Wall > 0) {
    state.counters["fonttools_s"] = aPeer.Wall;
    state.counters["fonttools_cpu_s"] = aPeer.Cpu;
  }
}

// 0: DejaVu Sans; 1: Noto Sans CJK face 0.
void BM_DocumentOpen(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const TPeerSeconds peer = FontToolsSeconds(which == 0 ? kDejaVu : kCJK, 0);
  std::vector<double> wall, cpu;
  int glyphs = 0;
  for (auto _ : state) {
    const double w = vc::bench::WallSeconds(), c = vc::bench::CpuSeconds();
    auto doc = OpenDocument(which);
    wall.push_back(vc::bench::WallSeconds() - w);
    cpu.push_back(vc::bench::CpuSeconds() - c);
    glyphs = doc->FontContainer().Count();
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetLabel(which == 0 ? "DejaVu Sans" : "Noto Sans CJK face 0");
  state.counters["glyphs"] = glyphs;
  Report(state, wall, cpu, peer);
}
BENCHMARK(BM_DocumentOpen)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(5);

// 0: save the project (.vlp); 1: export the .ttf, both of DejaVu Sans.
void BM_DocumentWrite(benchmark::State& state) {
  const bool save = state.range(0) == 0;
  auto doc = OpenDocument(0);
  const std::string folder = PrivateFolder();
  vc::ConfirmExportFolder(folder);
  doc->Project().ExportSettings().WriteString("options.ttf", "path", folder);
  doc->Project().ExportSettings().WriteInteger("options.ttf", "files", 1);  // overwrite
  doc->Project().SetFileName(folder + "/DejaVu Sans.vlp");
  std::vector<double> wall, cpu;
  for (auto _ : state) {
    const double w = vc::bench::WallSeconds(), c = vc::bench::CpuSeconds();
    const bool ok = save ? doc->SaveFontToProject(false) : doc->ExportFontDesktop();
    wall.push_back(vc::bench::WallSeconds() - w);
    cpu.push_back(vc::bench::CpuSeconds() - c);
    if (!ok) state.SkipWithError("the document's command failed");
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  state.SetLabel(save ? "save DejaVu Sans.vlp" : "export DejaVu Sans .ttf");
  Report(state, wall, cpu, {});
}
BENCHMARK(BM_DocumentWrite)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
