// Writing a whole feature set as a feature file: Noto Sans, Amiri and a
// synthetic font of 100,000 kerning pairs (500 class pairs of 10 x 16
// glyphs and 20,000 glyph pairs), each imported outside the timing and
// decompiled three times through the front door (dcFEA). fontTools'
// feature-file parser reading our text (bench/peers/fealib_parse.py,
// Parser(...).parse(), three runs) is the reference: the aim is to write
// the text at least ten times faster than that parse reads it.
//   ours_s     our median run (decompile to text)
//   bytes      the text's size
//   peer_s     fontTools' median parse of the same text
//   ratio      peer_s / ours_s
// The same three sets are also written as feature-definition text
// (dcOTLFD), ours_s and bytes only: no other program reads that language;
// and as VOLT project text (dcVOLT, DejaVu Sans too) beside fontTools'
// VOLT parser reading it (bench/peers/voltlib_parse.py, three runs; no
// figure where the text holds lines VOLT cannot read, which our text
// writes for rules VOLT lacks). ours_cpu_s is the median
// CPU time of our runs beside the wall time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_cpu_time.h"
#include "bench_peer_process.h"
#include "featurelang/decompiler/otlf_decompiler.h"
#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "../tests/model/model_test_support.h"
#include "../tests/support/oracle.h"

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The synthetic kerning font, made with fontTools (bench/peers/kerning_font.py).
std::string MakeKerningFont(const std::string& aFolder) {
  const std::string font = aFolder + "/kerning.ttf";
  const vc::testing::TOracleResult made =
      vc::testing::RunOracle(std::string(VC_SOURCE_DIR) + "/bench/peers/kerning_font.py", {font});
  return made.Status == 0 ? font : std::string();
}

// The peer parse of aText written as aLanguage: median seconds, 0 when no
// peer reads the language or it failed.
double PeerParse(vc::TOpenTypeCompilerType aLanguage, const std::string& aText, const vc::TFontContainer& aFont) {
  if (aLanguage == vc::TOpenTypeCompilerType::dcOTLFD) return 0;
  vc::bench::TWorkFolder folder("vc-decompile-bench");
  const bool volt = aLanguage == vc::TOpenTypeCompilerType::dcVOLT;
  const std::string path = folder.Path + (volt ? "/features.vtp" : "/features.fea");
  std::ofstream(path, std::ios::binary) << aText;
  std::vector<std::string> args{path};
  if (!volt) {
    // The feature-file parser checks glyph names against the model's
    // names, which the text uses.
    const std::string names = folder.Path + "/names.txt";
    std::ofstream out(names, std::ios::binary);
    for (int32_t i = 0; i < aFont.Count(); ++i) out << aFont.Items(i)->Name() << "\n";
    args.push_back(names);
  }
  const std::string script = volt ? "/bench/peers/voltlib_parse.py" : "/bench/peers/fealib_parse.py";
  const auto peer = vc::testing::RunOracle(std::string(VC_SOURCE_DIR) + script, args);
  double peerSeconds = 0, statements = 0;
  if (peer.Status == 0) std::istringstream(peer.Output) >> peerSeconds >> statements;
  return peerSeconds;
}

void DecompileFont(benchmark::State& state, const std::string& aFont,
                   vc::TOpenTypeCompilerType aLanguage = vc::TOpenTypeCompilerType::dcFEA) {
  if (aFont.empty() || !std::filesystem::exists(aFont)) {
    state.SkipWithError("font missing");
    return;
  }
  vc::TGarbageCollector::SetActive(false);
  vc::testing::EnsureReferenceData();
  auto font = std::make_unique<vc::TFontContainer>();
  {
    vc::TOpenTypeImporter importer(font.get());
    importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);
    importer.ImportFromFile(aFont);
  }
  std::vector<double> ours;
  std::vector<double> oursCpu;
  std::string text;
  for (auto _ : state) {
    for (int run = 0; run < 3; ++run) {
      const double start = vc::bench::WallSeconds();
      const double startCpu = vc::bench::CpuSeconds();
      vc::TOpenTypeDecompiler decompiler;
      text = decompiler.DecompileFeatureSet(aLanguage, font->FeatureSet(), font->DisplayName(), "");
      ours.push_back(vc::bench::WallSeconds() - start);
      oursCpu.push_back(vc::bench::CpuSeconds() - startCpu);
      benchmark::DoNotOptimize(text.data());
    }
  }
  const double peerSeconds = PeerParse(aLanguage, text, *font);
  const double mine = Median(ours);
  state.counters["ours_s"] = mine;
  state.counters["ours_cpu_s"] = Median(oursCpu);
  state.counters["bytes"] = double(text.size());
  const char* language = aLanguage == vc::TOpenTypeCompilerType::dcFEA     ? ".fea"
                         : aLanguage == vc::TOpenTypeCompilerType::dcVOLT ? ".vtp"
                                                                          : ".otlfd";
  if (peerSeconds > 0) {
    state.counters["peer_s"] = peerSeconds;
    state.counters["ratio"] = peerSeconds / mine;
    std::printf("%s (%s): ours %.4f s (cpu %.4f s) for %.2f MB of text; %s parse %.3f s; parse/ours %.1f\n",
                std::filesystem::path(aFont).filename().c_str(), language, mine, Median(oursCpu),
                double(text.size()) / (1024 * 1024),
                aLanguage == vc::TOpenTypeCompilerType::dcVOLT ? "voltLib" : "feaLib", peerSeconds,
                peerSeconds / mine);
  } else {
    std::printf("%s (%s): ours %.4f s (cpu %.4f s) for %.2f MB of text\n",
                std::filesystem::path(aFont).filename().c_str(), language, mine, Median(oursCpu),
                double(text.size()) / (1024 * 1024));
  }
  font.reset();
  vc::TGarbageCollector::SetActive(true);
}

void BM_DecompileNotoSans(benchmark::State& state) {
  DecompileFont(state, "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf");
}
void BM_DecompileAmiri(benchmark::State& state) {
  DecompileFont(state, "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf");
}
void BM_DecompileKerning(benchmark::State& state) {
  vc::bench::TWorkFolder folder("vc-decompile-kern");
  DecompileFont(state, MakeKerningFont(folder.Path));
}
constexpr auto kOTLFD = vc::TOpenTypeCompilerType::dcOTLFD;
constexpr auto kVOLT = vc::TOpenTypeCompilerType::dcVOLT;
void BM_DecompileOTLFDNotoSans(benchmark::State& state) {
  DecompileFont(state, "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", kOTLFD);
}
void BM_DecompileOTLFDAmiri(benchmark::State& state) {
  DecompileFont(state, "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf", kOTLFD);
}
void BM_DecompileOTLFDKerning(benchmark::State& state) {
  vc::bench::TWorkFolder folder("vc-decompile-kern");
  DecompileFont(state, MakeKerningFont(folder.Path), kOTLFD);
}
void BM_DecompileVOLTDejaVuSans(benchmark::State& state) {
  DecompileFont(state, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", kVOLT);
}
void BM_DecompileVOLTNotoSans(benchmark::State& state) {
  DecompileFont(state, "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", kVOLT);
}
void BM_DecompileVOLTAmiri(benchmark::State& state) {
  DecompileFont(state, "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf", kVOLT);
}
void BM_DecompileVOLTKerning(benchmark::State& state) {
  vc::bench::TWorkFolder folder("vc-decompile-kern");
  DecompileFont(state, MakeKerningFont(folder.Path), kVOLT);
}
BENCHMARK(BM_DecompileNotoSans)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DecompileAmiri)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DecompileKerning)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DecompileOTLFDNotoSans)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DecompileOTLFDAmiri)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DecompileOTLFDKerning)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DecompileVOLTDejaVuSans)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DecompileVOLTNotoSans)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DecompileVOLTAmiri)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DecompileVOLTKerning)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
