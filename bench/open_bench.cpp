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

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/main_frm.h"
#include "app/main_frm_files.h"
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
// shown; the window's making and closing are left out. aInTurn: a
// collection's members are opened one after the other.
bool OpenOnce(const std::string& aPath, int aMember, int aTabs, vc::bench::TSeconds& aSeconds,
              bool aInTurn = false) {
  vc::bench::MainWindowProgram();
  vc::TAppSettings settings;
  settings.OnStartupOpenFonts = false;
  settings.OnStartupShowWelcome = false;
  vc::TMainFormVellumcraft window(settings);
  if (aInTurn) {
    vc::TFontDocumentOperations operations = vc::ProgramDocumentOperations();
    operations.LoadMembers = nullptr;
    window.SetDocumentOperations(operations);
  }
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

// The whole collection with its members imported at once (the program's
// way) and one after the other (as before), the two alternating in this
// process, three rounds: medians in seconds, wall beside CPU, and the
// median of the rounds' ratios of at once to in turn. No peer: the
// collection's peer figure is BM_OpenThroughMainWindow's last case.
void BM_OpenCollectionAtOnceAndInTurn(benchmark::State& state) {
  const int members = CollectionMembers(kCJK);
  std::vector<double> onceWall, onceCpu, turnWall, turnCpu, ratio;
  bool shown = true;
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      vc::bench::TSeconds once, turn;
      for (int k = 0; k < 2; ++k) {
        const bool inTurn = (round + k) % 2 == 0;
        shown = OpenOnce(kCJK, -1, members, inTurn ? turn : once, inTurn) && shown;
      }
      onceWall.push_back(once.Wall), onceCpu.push_back(once.Cpu);
      turnWall.push_back(turn.Wall), turnCpu.push_back(turn.Cpu);
      ratio.push_back(once.Wall / turn.Wall);
    }
  }
  if (!shown) {
    state.SkipWithError("the tabs were not shown");
    return;
  }
  auto median = [](std::vector<double> aValues) {
    std::sort(aValues.begin(), aValues.end());
    return aValues[aValues.size() / 2];
  };
  state.counters["at_once_wall_s"] = median(onceWall);
  state.counters["at_once_cpu_s"] = median(onceCpu);
  state.counters["in_turn_wall_s"] = median(turnWall);
  state.counters["in_turn_cpu_s"] = median(turnCpu);
  state.counters["ratio_wall"] = median(ratio);
  state.SetLabel("Noto Sans CJK, the whole collection (" + std::to_string(members) + " faces)");
}

[[maybe_unused]] const bool kRegistered = [] {
  benchmark::RegisterBenchmark("BM_OpenCollectionAtOnceAndInTurn", BM_OpenCollectionAtOnceAndInTurn)
      ->Unit(benchmark::kSecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("BM_OpenThroughMainWindow", BM_OpenThroughMainWindow)
      ->DenseRange(0, CollectionMembers(kCJK) + 1)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  return true;
}();

}  // namespace
