// Cutting Inter to wght 300:500:700 with SubSet: every glyph gets its master
// layers at the new corners, the masters outside go and the axes shrink. The
// font is imported once and copied untimed before each run. The same run
// times fontTools' instantiateVariableFont on an Inter decompiled untimed
// (bench/peers/fonttools_instancer.py) and reports:
//   fonttools_s  fontTools' seconds (the median of three runs)
//   speedup      fontTools' time / ours (higher is better for us)

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../tests/support/oracle.h"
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
  vc::TFontContainer inter;
  {
    vc::TOpenTypeImporter importer(&inter);
    vc::TMemoryStream file;
    file.LoadFromFile(kInter);
    file.SetPosition(0);
    importer.ImportFromStream(file, vc::TImportContext::Normal);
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
  int masters = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto font = std::make_unique<vc::TFontContainer>();
    font->AssignVL14(inter);
    state.ResumeTiming();
    font->SubSet(cut);
    masters = font->FontMasters().Count();
    state.PauseTiming();
    font.reset();
    state.ResumeTiming();
  }
  state.counters["masters"] = masters;
  const auto peer = vc::testing::RunOracle(std::string(VC_SOURCE_DIR) + "/bench/peers/fonttools_instancer.py",
                                           {kInter, "wght=300:500:700", "3"});
  for (const std::string& line : peer.Lines()) {
    const auto space = line.find(' ');
    if (line.substr(0, space) != "fonttools_seconds") continue;
    const double seconds = std::stod(line.substr(space + 1));
    state.counters["fonttools_s"] = seconds;
    state.counters["speedup"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
  }
}
BENCHMARK(BM_SubSetInter)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
