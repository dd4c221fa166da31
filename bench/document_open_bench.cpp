// What a user waits for through the font document: opening DejaVu Sans and
// face 0 of Noto Sans CJK (file read, reader under the headless host, the
// export settings the source implies), then for DejaVu Sans saving the
// project file and exporting the .ttf. Each iteration uses a fresh
// document. fontTools opening the same font (every table decompiled, every
// glyph drawn; bench/peers/fonttools_open.py, a fresh run timing its open)
// is paired with each of our opens, the order switching from pair to pair.
// Counters, in seconds (bench_paired_runs.h):
//   wall_s, cpu_s (+ _min, _max)   our runs, medians and range (CPU counts
//                                  every thread of the process)
//   peer_wall_s, peer_cpu_s        fontTools' (open only)
//   ratio_wall, ratio_cpu          the median of the per-pair ratios

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_paired_runs.h"
#include "document/true_type_font_manager.h"
#include "export/open_type_exporter.h"
#include "model/fontcontainer.h"
#include "model/vellumcraft_project.h"
#include "runtime/application_settings.h"
#include "runtime/utils_meminifileex.h"

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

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

// 0: DejaVu Sans; 1: Noto Sans CJK face 0.
void BM_DocumentOpen(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  std::string error;
  const auto peer = vc::bench::PeerProcess(vc::bench::PeerScript("fonttools_open.py", {which == 0 ? kDejaVu : kCJK, "0"}), error);
  vc::bench::TPairs pairs;
  int glyphs = 0;
  for (auto _ : state)
    pairs.Add(
        [&] {
          std::unique_ptr<vc::TTrueTypeFontManager> doc;
          const vc::bench::TSeconds s = vc::bench::TimeOnce([&] { doc = OpenDocument(which); });
          glyphs = doc->FontContainer().Count();
          doc.reset();
          return s;
        },
        peer);
  state.SetLabel(std::string(which == 0 ? "DejaVu Sans" : "Noto Sans CJK face 0") +
                 (error.empty() ? "" : " (peer left out: " + error + ")"));
  state.counters["glyphs"] = glyphs;
  pairs.Report(state);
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
  vc::bench::TTimes ours;
  for (auto _ : state) {
    bool ok = false;
    const vc::bench::TSeconds s =
        vc::bench::TimeOnce([&] { ok = save ? doc->SaveFontToProject(false) : doc->ExportFontDesktop(); });
    ours.Add(s.Wall, s.Cpu);
    if (!ok) state.SkipWithError("the document's command failed");
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  state.SetLabel(save ? "save DejaVu Sans.vlp" : "export DejaVu Sans .ttf");
  vc::bench::ReportPeer(state, ours, {});
}
BENCHMARK(BM_DocumentWrite)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
