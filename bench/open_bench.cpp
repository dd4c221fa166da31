// Opening a font through the main window as the user meets it: LoadFontFile
// of DejaVu Sans and of every member of Noto Sans CJK until the overview's
// tab is shown (offscreen), each face in a fresh window. The peer is
// fontTools opening the same face (bench/peers/fonttools_open.py: every
// table decompiled, every glyph drawn), timed as a whole process, so its
// start-up is included; runs alternate between the two sides. Counters in
// seconds: wall_s, cpu_s (median, with _min and _max), peer_wall_s,
// peer_cpu_s, and the ratios.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabBar>

#include <memory>
#include <string>

#include "app/main_frm.h"
#include "bench_cpu_time.h"
#include "bench_peer_process.h"
#include "fontdata/reference_data.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/dm_unit.h"

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

struct TProgram {
  TProgram() {
    static int argc = 1;
    static char name[] = "open_bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    App = std::make_unique<QApplication>(argc, argv);
    FontData = std::make_unique<vc::TdmGlobalNon>();
    FontData->InitFontData();
    Dm = std::make_unique<vc::Tdm>();
    // No question stops a run.
    vc::SetMessageDlgFunction([](const std::string&, vc::TMsgDlgType, vc::TMsgDlgButtons, int) { return 7; });
  }
  std::unique_ptr<QApplication> App;
  std::unique_ptr<vc::TdmGlobalNon> FontData;
  std::unique_ptr<vc::Tdm> Dm;
};

TProgram& Program() {
  static TProgram program;
  return program;
}

// One LoadFontFile into a fresh window, until its tab is shown.
bool OpenOnce(const std::string& aPath, int aMember, double& aWall, double& aCpu) {
  vc::TAppSettings settings;
  settings.OnStartupOpenFonts = false;
  vc::TMainFormVellumcraft window(settings);
  window.show();
  QApplication::processEvents();
  auto* tabs = window.findChild<QTabBar*>("ChromeTabs1");
  const double w = vc::bench::WallSeconds(), c = vc::bench::CpuSeconds();
  window.LoadFontFile(aPath, aMember);
  QApplication::processEvents();
  aWall = vc::bench::WallSeconds() - w;
  aCpu = vc::bench::CpuSeconds() - c;
  const bool shown = tabs->count() == 1 && tabs->isVisible();
  window.CloseAllFonts(false, true);
  return shown;
}

// 0: DejaVu Sans; 1 .. 10: member 0 .. 9 of Noto Sans CJK.
void BM_OpenThroughMainWindow(benchmark::State& state) {
  Program();
  const int which = static_cast<int>(state.range(0));
  const std::string path = which == 0 ? kDejaVu : kCJK;
  const int member = which == 0 ? -1 : which - 1;
  vc::bench::TTimes ours, peer;
  for (auto _ : state) {
    double w = 0, c = 0;
    if (!OpenOnce(path, member, w, c)) {
      state.SkipWithError("the tab was not shown");
      return;
    }
    ours.Add(w, c);
    state.PauseTiming();
    if (vc::bench::RunPeer({"/usr/bin/python3", std::string(VC_SOURCE_DIR) + "/bench/peers/fonttools_open.py", path,
                            std::to_string(member < 0 ? 0 : member)},
                           w, c))
      peer.Add(w, c);
    state.ResumeTiming();
  }
  state.SetLabel(which == 0 ? "DejaVu Sans" : "Noto Sans CJK member " + std::to_string(member));
  vc::bench::ReportPeer(state, ours, peer);
}
BENCHMARK(BM_OpenThroughMainWindow)->DenseRange(0, 10)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
