// Whole feature files compiled through the compiler's front door, then
// GSUB, GPOS and GDEF written as the exporter writes them, beside fontTools'
// feature-file builder doing the same (bench/peers/fealib_compile.py:
// addOpenTypeFeaturesFromString into the font, then the three tables
// compiled) in the same run. The texts are the layouts of real fonts as
// tests/featurelang/oracle/fea_from_font.py writes them (made once, before
// the rounds, in the build folder):
//   0 Noto Sans            its own GSUB, GPOS and GDEF
//   1 Noto Sans CJK JP     its GSUB, with an aalt block over twelve of its
//                          single and alternate features
// Our side reads the font stripped of its layout (Noto Sans) or a font of
// the CJK font's glyph names (outlines play no part) outside the timing;
// the peer reads the same stripped font (for the CJK text the CJK font)
// outside its timing too. Counters are those of
// bench_paired_runs.h, and rules_per_s (the text's statements ending in
// ";" per second, ours warm); for the CJK text also no_aalt_wall_s (the
// median of three warm compiles without the aalt block) and aalt_wall_s
// (the difference: grouping the alternates and writing their lookups).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_paired_runs.h"
#include "featurelang/fea/fea_compiler.h"
#include "featurelang/framework/otlf_compiler_font_changes.h"
#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/streams_stream.h"
#include "tables/open_type_importer.h"
#include "tables/otlf_split.h"
#include "runtime/utils_garbagecollector.h"
#include "../tests/support/oracle.h"

namespace {

struct TBenchText {
  const char* Label;
  const char* Font;
  const char* Aalt;  // the --aalt tags, or none
};

const TBenchText kTexts[] = {
    {"NotoSans", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", nullptr},
    {"NotoSansCJKjp", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
     "locl,vert,vrt2,jp78,jp83,jp90,fwid,hwid,pwid,ruby,nlck,hist"},
};

std::string Folder(int aText) { return std::string(VC_BINARY_DIR) + "/fea_compile_bench/" + kTexts[aText].Label; }

std::string ReadFile(const std::string& aPath) {
  std::ifstream in(aPath);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The text (and the font it goes into), written by the oracle when missing.
bool Prepare(int aText) {
  const std::string folder = Folder(aText);
  if (std::filesystem::exists(folder + "/layout.fea")) return true;
  std::filesystem::create_directories(folder);
  std::vector<std::string> args{"prepare", kTexts[aText].Font, "0", folder};
  if (kTexts[aText].Aalt) args.insert(args.end(), {"--aalt", kTexts[aText].Aalt});
  return vc::testing::RunOracle(std::string(VC_SOURCE_DIR) + "/tests/featurelang/oracle/fea_from_font.py", args)
             .Status == 0;
}

// The font our side compiles into: the stripped font, or one of the glyph
// names the oracle listed.
std::unique_ptr<vc::TFontContainer> LoadFont(int aText) {
  const std::string folder = Folder(aText);
  auto font = std::make_unique<vc::TFontContainer>();
  if (!kTexts[aText].Aalt) {
    vc::TMemoryStream stream;
    stream.LoadFromFile(folder + "/stripped.ttf");
    vc::TOpenTypeImporter(font.get()).ImportFromStream(stream, vc::TImportContext::Normal);
    return font;
  }
  std::istringstream order(ReadFile(folder + "/glyphs.txt"));
  font->BeginUpdate();
  for (std::string line; std::getline(order, line);) font->AddGlyph()->SetName(line);
  font->EndUpdate(false);
  font->FontMasters().AddDefault();
  return font;
}

// The text without its aalt block (for the share the aalt feature takes).
std::string WithoutAalt(const std::string& aText) {
  const size_t start = aText.find("feature aalt {");
  const size_t end = aText.find("} aalt;", start);
  if (start == std::string::npos || end == std::string::npos) return aText;
  return aText.substr(0, start) + aText.substr(end + 7);
}

vc::bench::TSeconds CompileOnce(int aText, bool aWithoutAalt = false) {
  const std::unique_ptr<vc::TFontContainer> font = LoadFont(aText);
  std::string text = ReadFile(Folder(aText) + "/layout.fea");
  if (aWithoutAalt) text = WithoutAalt(text);
  vc::TAppSettings settings;
  int64_t bytes = 0;
  const vc::bench::TSeconds seconds = vc::bench::TimeOnce([&] {
    vc::TFEACompiler compiler(&font->FeatureSet());
    compiler.FontContainer = font.get();
    std::unique_ptr<vc::TOpenTypeFeatureSet> set = compiler.CompileFeatureSet(text);
    if (!set) return;
    // The glyph classes of GDEF are font changes.
    compiler.FontChanges().Apply(*font);
    set->PrepareBeforeSplit();
    vc::TMemoryStream gsub, gpos, gdef;
    {
      vc::TOpenTypeFeatureSplitter splitter(*set);
      splitter.Split();
      splitter.GSUBSet().SaveToFontStream(gsub, &settings);
      splitter.GPOSSet().SaveToFontStream(gpos, &settings);
    }
    set->SaveToFontGDEFStream(gdef);
    bytes = gsub.Size() + gpos.Size() + gdef.Size();
  });
  // A failed compile or nothing written is no figure.
  if (bytes == 0) return {-1, -1};
  return seconds;
}

void BM_FEACompile(benchmark::State& state) {
  vc::TGarbageCollector::SetActive(false);
  const int text = static_cast<int>(state.range(0));
  if (!Prepare(text)) {
    state.SkipWithError("fea_from_font.py failed");
    return;
  }
  vc::bench::TPairedRuns runs("^BM_FEACompile/" + std::to_string(text) + "/", [&] { return CompileOnce(text); });
  const std::string source = ReadFile(Folder(text) + "/layout.fea");
  // The peer reads the font ours reads, or (for the CJK text) the CJK font.
  const std::string peerFont = kTexts[text].Aalt ? kTexts[text].Font : Folder(text) + "/stripped.ttf";
  const auto peer = vc::bench::PeerScript("fealib_compile.py", {peerFont, "0", Folder(text) + "/layout.fea", "2"});
  for (auto _ : state) {
    std::string error;
    if (!runs.Round(peer, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    if (runs.OursWarm.Wall.back() < 0) {
      state.SkipWithError("our compile failed");
      return;
    }
  }
  state.SetLabel(kTexts[text].Label);
  runs.Report(state);
  // The aalt block's share: the same compile without it, warm, three times.
  if (kTexts[text].Aalt) {
    std::vector<double> without;
    for (int i = 0; i < 3; ++i) without.push_back(CompileOnce(text, true).Wall);
    std::sort(without.begin(), without.end());
    state.counters["no_aalt_wall_s"] = without[1];
    state.counters["aalt_wall_s"] = state.counters["wall_s"] - without[1];
  }
  state.counters["rules_per_s"] =
      static_cast<double>(std::count(source.begin(), source.end(), ';')) / state.counters["wall_s"];
}
BENCHMARK(BM_FEACompile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
