// One redraw of the main window's preview panel as the user meets it while
// typing: UpdatePreview (the text shaped with the "Default" features,
// positioned into lines and drawn into the panel's picture) of a three-line
// paragraph at 72 pt in a 1000 x 300 px picture (offscreen, 96 dpi): Latin
// on DejaVu Sans, Arabic with marks on Amiri. The aim is a frame of 16 ms.
//
// Peer: hb-view writing a PNG of the same lines at the same pixel size
// (72 pt at 96 dpi = 96 px) with its default features, timed as a whole
// process, less the same program run on an empty text (its start-up, font
// load and PNG writing of an empty picture); runs alternate, medians.
//
// Counters: ms (our warm UpdatePreview, wall; _min and _max), cpu_ms,
// first_ms and first_cpu_ms (the first update in a fresh process),
// peer_ms and peer_cpu_ms (hb-view less its empty run), budget (ms / 16),
// ratio_wall and ratio_cpu (ours over the peer's; below 1 we are faster).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QImage>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main_frm.h"
#include "app/main_frm_preview.h"
#include "bench_offscreen_app.h"
#include "bench_paired_runs.h"
#include "fontdata/reference_data.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/dm_unit.h"

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kAmiri = "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf";
constexpr double kFrameBudgetMs = 16.0;

struct TSample {
  const char* Label;
  const char* Font;
  std::vector<std::string> Lines;
};

const TSample& Sample(int aWhich) {
  static const TSample samples[] = {
      {"Latin, DejaVu Sans", kDejaVu, {"The quick brown", "fox jumps over", "the lazy dog."}},
      {"Arabic, Amiri", kAmiri, {"بِسْمِ اللَّهِ", "الرَّحْمَٰنِ", "الرَّحِيمِ"}},
  };
  return samples[aWhich];
}

std::string Joined(const std::vector<std::string>& aLines, const std::string& aBreak) {
  std::string text;
  for (size_t i = 0; i < aLines.size(); ++i) text += (i ? aBreak : std::string()) + aLines[i];
  return text;
}

// The program's data and one main window, with the sample's font open and
// the preview filled; made once per process.
class TPreviewWindow {
public:
  explicit TPreviewWindow(const TSample& aSample) {
    vc::bench::OffscreenApplication();
    fFontData = std::make_unique<vc::TdmGlobalNon>();
    fFontData->InitFontData();
    fDm = std::make_unique<vc::Tdm>();
    vc::SetMessageDlgFunction([](const std::string&, vc::TMsgDlgType, vc::TMsgDlgButtons, int) { return 7; });
    fSettings.OnStartupOpenFonts = false;
    fSettings.OnStartupShowWelcome = false;
    fWindow = std::make_unique<vc::TMainFormVellumcraft>(fSettings);
    fWindow->resize(1400, 900);
    fWindow->show();
    QApplication::processEvents();
    fWindow->LoadFontFile(aSample.Font, -1);
    QApplication::processEvents();
    vc::TPreviewPanel& p = *fWindow->PreviewPanel();
    auto* dock = fWindow->findChild<QDockWidget*>("dpPreview");
    dock->show();
    p.pbPreview->setFixedSize(1000, 300);
    p.sePreviewSize->setValue(72);
    // "Default": the features a shaper applies.
    p.cbFeatures->setCurrentIndex(1);
    emit p.cbFeatures->activated(1);
    p.edPreviewText->setEditText(QString::fromStdString(Joined(aSample.Lines, "/newline ")));
    QApplication::processEvents();
  }

  // One update; false when it shaped nothing or drew no picture of the
  // panel's size.
  bool Update() {
    fWindow->UpdatePreview();
    const vc::TPreviewPanel& p = *fWindow->PreviewPanel();
    const std::string output = p.edPreviewOutput->text().toStdString();
    const QImage& image = p.pbPreview->Image();
    return output.starts_with("/") && image.width() == 1000 && image.height() == 300;
  }

private:
  vc::TAppSettings fSettings;
  std::unique_ptr<vc::TdmGlobalNon> fFontData;
  std::unique_ptr<vc::Tdm> fDm;
  std::unique_ptr<vc::TMainFormVellumcraft> fWindow;
};

// Kept to the end of the process (never destroyed after the program's
// singletons).
TPreviewWindow& Window(int aWhich) {
  static TPreviewWindow* windows[2] = {};
  if (!windows[aWhich]) windows[aWhich] = new TPreviewWindow(Sample(aWhich));
  return *windows[aWhich];
}

void BM_UpdatePreview(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const TSample& sample = Sample(which);
  state.SetLabel(sample.Label);
  if (!std::filesystem::exists(sample.Font)) {
    state.SkipWithError("font not installed");
    return;
  }
  bool drawn = true;
  vc::bench::TPairedRuns runs("^BM_UpdatePreview/" + std::to_string(which) + "(/|$)", [&] {
    TPreviewWindow& window = Window(which);
    return vc::bench::TimeOnce([&] { drawn = window.Update() && drawn; });
  });
  vc::bench::TWorkFolder work("vc-preview-bench");
  const std::string png = work.Path + "/out.png";
  const std::vector<std::string> peer = {"/usr/bin/hb-view", sample.Font, "--font-size=96", "-O", "png",
                                         "-o", png, Joined(sample.Lines, "\n")};
  std::vector<std::string> empty = peer;
  empty.back().clear();
  const bool withPeer = !vc::bench::TPairedRuns::PeerLeftOut() && std::filesystem::exists(peer[0]);
  vc::bench::TTimes peerTimes;
  for (auto _ : state) {
    std::string error;
    if (!runs.Round({}, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    if (withPeer) {
      double wall = 0, cpu = 0, emptyWall = 0, emptyCpu = 0;
      if (!vc::bench::RunPeer(peer, wall, cpu) || !vc::bench::RunPeer(empty, emptyWall, emptyCpu)) {
        state.SkipWithError("hb-view failed");
        return;
      }
      peerTimes.Add(wall - emptyWall, cpu - emptyCpu);
    }
  }
  if (!drawn) {
    state.SkipWithError("the preview drew no shaped text");
    return;
  }
  const auto ms = [](const std::vector<double>& v) { return v.empty() ? 0.0 : vc::bench::Median(v) * 1e3; };
  const auto put = [&](const std::string& aName, const std::vector<double>& v) {
    if (v.empty()) return;
    state.counters[aName] = ms(v);
    state.counters[aName + "_min"] = *std::min_element(v.begin(), v.end()) * 1e3;
    state.counters[aName + "_max"] = *std::max_element(v.begin(), v.end()) * 1e3;
  };
  put("ms", runs.OursWarm.Wall);
  put("cpu_ms", runs.OursWarm.Cpu);
  put("first_ms", runs.OursFirst.Wall);
  put("first_cpu_ms", runs.OursFirst.Cpu);
  put("peer_ms", peerTimes.Wall);
  put("peer_cpu_ms", peerTimes.Cpu);
  state.counters["budget"] = ms(runs.OursWarm.Wall) / kFrameBudgetMs;
  if (!peerTimes.Wall.empty() && ms(peerTimes.Wall) > 0)
    state.counters["ratio_wall"] = ms(runs.OursWarm.Wall) / ms(peerTimes.Wall);
  if (!peerTimes.Cpu.empty() && ms(peerTimes.Cpu) > 0)
    state.counters["ratio_cpu"] = ms(runs.OursWarm.Cpu) / ms(peerTimes.Cpu);
}
BENCHMARK(BM_UpdatePreview)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
