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
// (dcOTLFD), ours_s and bytes only: no other program reads that language.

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

void DecompileFont(benchmark::State& state, const std::string& aFont) {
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
  std::string text;
  for (auto _ : state) {
    for (int run = 0; run < 3; ++run) {
      const double start = vc::bench::WallSeconds();
      vc::TOpenTypeDecompiler decompiler;
      text = decompiler.DecompileFeatureSet(vc::TOpenTypeCompilerType::dcFEA, font->FeatureSet(), font->DisplayName(),
                                            "");
      ours.push_back(vc::bench::WallSeconds() - start);
      benchmark::DoNotOptimize(text.data());
    }
  }
  vc::bench::TWorkFolder folder("vc-decompile-bench");
  const std::string path = folder.Path + "/features.fea";
  std::ofstream(path, std::ios::binary) << text;
  // The parser checks glyph names against the model's names, which the
  // text uses.
  const std::string names = folder.Path + "/names.txt";
  {
    std::ofstream out(names, std::ios::binary);
    for (int32_t i = 0; i < font->Count(); ++i) out << font->Items(i)->Name() << "\n";
  }
  const auto peer =
      vc::testing::RunOracle(std::string(VC_SOURCE_DIR) + "/bench/peers/fealib_parse.py", {path, names});
  double peerSeconds = 0, statements = 0;
  if (peer.Status == 0) std::istringstream(peer.Output) >> peerSeconds >> statements;
  const double mine = Median(ours);
  state.counters["ours_s"] = mine;
  state.counters["bytes"] = double(text.size());
  state.counters["peer_s"] = peerSeconds;
  if (peerSeconds > 0) state.counters["ratio"] = peerSeconds / mine;
  std::printf("%s: ours %.4f s for %.2f MB of text; feaLib parse %.3f s; parse/ours %.1f\n",
              std::filesystem::path(aFont).filename().c_str(), mine, double(text.size()) / (1024 * 1024), peerSeconds,
              peerSeconds > 0 ? peerSeconds / mine : 0.0);
  font.reset();
  vc::TGarbageCollector::SetActive(true);
}

// The same sets as feature-definition text (no peer reads that language).
void DecompileFontOTLFD(benchmark::State& state, const std::string& aFont) {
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
  std::string text;
  for (auto _ : state) {
    for (int run = 0; run < 3; ++run) {
      const double start = vc::bench::WallSeconds();
      vc::TOpenTypeDecompiler decompiler;
      text = decompiler.DecompileFeatureSet(vc::TOpenTypeCompilerType::dcOTLFD, font->FeatureSet(),
                                            font->DisplayName(), "");
      ours.push_back(vc::bench::WallSeconds() - start);
      benchmark::DoNotOptimize(text.data());
    }
  }
  const double mine = Median(ours);
  state.counters["ours_s"] = mine;
  state.counters["bytes"] = double(text.size());
  std::printf("%s (.otlfd): ours %.4f s for %.2f MB of text\n", std::filesystem::path(aFont).filename().c_str(), mine,
              double(text.size()) / (1024 * 1024));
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
void BM_DecompileOTLFDNotoSans(benchmark::State& state) {
  DecompileFontOTLFD(state, "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf");
}
void BM_DecompileOTLFDAmiri(benchmark::State& state) {
  DecompileFontOTLFD(state, "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf");
}
void BM_DecompileOTLFDKerning(benchmark::State& state) {
  vc::bench::TWorkFolder folder("vc-decompile-kern");
  DecompileFontOTLFD(state, MakeKerningFont(folder.Path));
}
BENCHMARK(BM_DecompileNotoSans)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DecompileAmiri)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DecompileKerning)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DecompileOTLFDNotoSans)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DecompileOTLFDAmiri)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DecompileOTLFDKerning)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
