// Opening a font through the main window as the user meets it: LoadFontFile
// of DejaVu Sans, of every member of Noto Sans CJK (the count read from the
// collection's header) and of the whole collection (every member into its
// own tab, as File > Open does with a .ttc) until the overview's tabs are
// shown (offscreen), each open in a fresh window. The peer is fontTools
// opening the same faces (bench/peers/fonttools_open.py: every table
// decompiled, every glyph drawn), which times itself with its start-up left
// out, as ours leaves out the window's. Each round runs the peer and ours in
// a fresh process, then ours warm in this one, the order switching from
// round to round (bench_paired_runs.h); the counters are medians of the
// rounds in seconds, wall beside CPU, with the median of the per-round
// ratios to the peer.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabBar>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "app/main_frm.h"
#include "bench_main_window_program.h"
#include "bench_paired_runs.h"
#include "runtime/application_settings.h"

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// The member count of a collection file ("ttcf" header), 0 when it is none.
int CollectionMembers(const char* aPath) {
  std::ifstream in(aPath, std::ios::binary);
  unsigned char header[12] = {};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return 0;
  if (std::string(reinterpret_cast<const char*>(header), 4) != "ttcf") return 0;
  return int(uint32_t(header[8]) << 24 | uint32_t(header[9]) << 16 | uint32_t(header[10]) << 8 | header[11]);
}

// One LoadFontFile into a fresh window, timed until its aTabs tabs are
// shown; the window's making and closing are left out.
bool OpenOnce(const std::string& aPath, int aMember, int aTabs, vc::bench::TSeconds& aSeconds) {
  vc::bench::MainWindowProgram();
  vc::TAppSettings settings;
  settings.OnStartupOpenFonts = false;
  settings.OnStartupShowWelcome = false;
  vc::TMainFormVellumcraft window(settings);
  window.show();
  QApplication::processEvents();
  auto* tabs = window.findChild<QTabBar*>("ChromeTabs1");
  aSeconds = vc::bench::TimeOnce([&] {
    window.LoadFontFile(aPath, aMember);
    QApplication::processEvents();
  });
  const bool shown = tabs->count() == aTabs && tabs->isVisible();
  window.CloseAllFonts(false, true);
  return shown;
}

// 0: DejaVu Sans; 1 .. n: member 0 .. n-1 of Noto Sans CJK; n + 1: the
// whole collection.
void BM_OpenThroughMainWindow(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const int members = CollectionMembers(kCJK);
  const bool whole = which == members + 1;
  const std::string path = which == 0 ? kDejaVu : kCJK;
  const int member = which == 0 || whole ? -1 : which - 1;
  bool shown = true;
  vc::bench::TPairedRuns runs("^BM_OpenThroughMainWindow/" + std::to_string(which) + "(/|$)", [&] {
    vc::bench::TSeconds s;
    shown = OpenOnce(path, member, whole ? members : 1, s) && shown;
    return s;
  });
  const auto peer =
      vc::bench::PeerScript("fonttools_open.py", {path, whole ? "all" : std::to_string(member < 0 ? 0 : member), "2"});
  for (auto _ : state) {
    std::string error;
    if (!runs.Round(peer, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    if (!shown) {
      state.SkipWithError("the tab was not shown");
      return;
    }
  }
  state.SetLabel(which == 0 ? "DejaVu Sans"
                 : whole   ? "Noto Sans CJK, the whole collection (" + std::to_string(members) + " faces)"
                           : "Noto Sans CJK member " + std::to_string(member));
  runs.Report(state);
}

[[maybe_unused]] const bool kRegistered = [] {
  benchmark::RegisterBenchmark("BM_OpenThroughMainWindow", BM_OpenThroughMainWindow)
      ->DenseRange(0, CollectionMembers(kCJK) + 1)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  return true;
}();

}  // namespace
