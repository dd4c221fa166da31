// Adding a master at an interpolated location of Inter (wght 550, slnt 0)
// through the font document: its metrics, every glyph's layer and the
// feature set's values are interpolated from the six masters; then its undo
// (the master and its layers recorded and deleted) and redo (recreated from
// the record). Inter is imported once; each run performs, undoes and redoes
// and the undo after it puts the font back untimed. The peer is fontTools'
// instantiateVariableFont making the static instance at the same location
// from an Inter decompiled untimed (bench/peers/fonttools_instancer.py, one
// fresh run paired with each perform, the order switching from pair to
// pair). Prints milliseconds (median and range) of each step and the
// peer's; the counters hold the medians and the median of the per-pair
// ratios perform / peer (bench_paired_runs.h: ratio_wall, below 1 faster).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_paired_runs.h"
#include "bench_reference_data.h"
#include "document/font_actions_masters.h"
#include "document/true_type_font_manager.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"

namespace {

const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

using vc::bench::Median;

void BM_AddMasterAtTupleInter(benchmark::State& state) {
  if (!std::filesystem::exists(kInter)) {
    state.SkipWithError("fonts-inter-variable is not installed");
    return;
  }
  vc::bench::EnsureReferenceData("vc-design-space-actions-bench");
  vc::TGarbageCollector::SetActive(false);
  auto doc = std::make_unique<vc::TTrueTypeFontManager>();
  vc::TFontContainer& font = doc->FontContainer();
  {
    vc::TOpenTypeImporter importer(&font);
    vc::TMemoryStream file;
    file.LoadFromFile(kInter);
    file.SetPosition(0);
    importer.ImportFromStream(file, vc::TImportContext::Normal);
  }
  vc::TVarTuple tuple;
  font.VariationAxes().SetTuple(tuple, vc::TVarCoordinates{550, 0});
  std::vector<double> perform, undo, redo;
  std::string error;
  const auto peer = vc::bench::PeerProcess(
      vc::bench::PeerScript("fonttools_instancer.py", {kInter, "wght=550,slnt=0", "1", "--times"}), error);
  vc::bench::TPairs pairs;
  for (auto _ : state)
    pairs.Add(
        [&] {
          auto action = std::make_unique<vc::TActionFontMastersAdd>(&font, vc::TActionType::atFontMastersAdd,
                                                                    vc::TSelectionTarget::stFont);
          action->fFontContainerSrc = &font;
          action->fTuple = &tuple;
          const vc::bench::TSeconds s = vc::bench::TimeOnce([&] { doc->PerformSelectionAction(*action); });
          perform.push_back(s.Wall);
          vc::bench::TimeUndoRedo(*doc, undo, redo);
          return s;
        },
        peer);
  auto report = [&](const char* aStep, std::vector<double>& aTimes) {
    const auto [lo, hi] = std::minmax_element(aTimes.begin(), aTimes.end());
    std::printf("Inter (%d glyphs, 6 masters), master at wght 550 slnt 0: %s %.1f ms median (%.1f .. %.1f)\n",
                font.Count(), aStep, Median(aTimes) * 1e3, *lo * 1e3, *hi * 1e3);
    state.counters[std::string(aStep) + "_ms"] = Median(aTimes) * 1e3;
  };
  report("perform", perform);
  report("undo", undo);
  report("redo", redo);
  if (!pairs.PeerFailed())
    std::printf("fontTools instancer, static instance at wght 550 slnt 0: %.1f ms median, paired with each "
                "perform (it makes a static font; ours adds a master with every layer, which undo keeps)\n",
                Median(pairs.Peer.Wall) * 1e3);
  else
    std::printf("peer left out: %s\n", error.c_str());
  pairs.Report(state);
  vc::TGarbageCollector::SetActive(true);
}
BENCHMARK(BM_AddMasterAtTupleInter)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
