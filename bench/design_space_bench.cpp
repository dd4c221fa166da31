// Cutting Inter to wght 300:500:700 and slnt -10:0 with SubSet: every glyph
// gets its master layers at the new corners, the masters outside go and the
// axes shrink. The font is imported once and copied untimed before each
// run. The peer is fontTools' instantiateVariableFont with the same limits
// on both axes, on an Inter decompiled untimed
// (bench/peers/fonttools_instancer.py). Rounds alternate the peer, our cut
// in a fresh process and in this process (bench_paired_runs.h: medians and
// ranges, wall and CPU).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench_paired_runs.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "tables/open_type_importer.h"
#include "variation/vf_subsets.h"

namespace {

const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

void BM_SubSetInter(benchmark::State& state) {
  if (!std::filesystem::exists(kInter)) {
    state.SkipWithError("fonts-inter-variable is not installed");
    return;
  }
  vc::TVFVariableFont cut;
  cut.SetName("Cut");
  vc::TVFSubset* weight = cut.AddSubset();
  weight->SetName("Weight");
  weight->SetUserMinimum(300);
  weight->SetUserDefault(500);
  weight->SetUserMaximum(700);
  vc::TVFSubset* slant = cut.AddSubset();
  slant->SetName("Slant");
  slant->SetUserMinimum(-10);
  slant->SetUserMaximum(0);
  std::unique_ptr<vc::TFontContainer> inter;
  int masters = 0;
  const auto once = [&] {
    if (!inter) {
      inter = std::make_unique<vc::TFontContainer>();
      vc::TOpenTypeImporter importer(inter.get());
      vc::TMemoryStream file;
      file.LoadFromFile(kInter);
      file.SetPosition(0);
      importer.ImportFromStream(file, vc::TImportContext::Normal);
    }
    auto font = std::make_unique<vc::TFontContainer>();
    font->AssignVL14(*inter);
    const vc::bench::TSeconds s = vc::bench::TimeOnce([&] { font->SubSet(cut); });
    masters = font->FontMasters().Count();
    return s;
  };
  vc::bench::TPairedRuns runs("^BM_SubSetInter(/|$)", once);
  const auto peer =
      vc::bench::PeerScript("fonttools_instancer.py", {kInter, "wght=300:500:700,slnt=-10:0", "3", "--times"});
  for (auto _ : state) {
    std::string error;
    if (!runs.Round(peer, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  state.counters["masters"] = masters;
  runs.Report(state);
}
BENCHMARK(BM_SubSetInter)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
