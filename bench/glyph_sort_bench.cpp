// Sorting the glyph list of a font (TFontContainer::SortGlyphs) in the
// recommended order and by code point: Noto Sans CJK JP (65,535 glyphs) and
// DejaVu Sans, built from their glyph order and cmap as fontTools dumps them
// (bench/fontcontainer_reference.py), with the Unicode database loaded.
// Every iteration starts from the font's own glyph order (restored outside
// the timing). No other program sorts glyphs this way, so there is no peer
// figure.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "fontdata/reference_data.h"
#include "model/fontcontainer.h"
#include "platform/process.h"
#include "runtime/utils_garbagecollector.h"

namespace {

const char* cCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const char* cDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void EnsureReferenceData() {
  static const bool loaded = [] {
    std::string home = (std::filesystem::temp_directory_path() / "vc-bench-XXXXXX").string();
    if (!mkdtemp(home.data())) return false;
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    (new vc::TdmGlobalNon())->InitFontData();
    return true;
  }();
  (void)loaded;
}

// The font of the dump, glyphs named and mapped; null when the dump failed.
vc::TFontContainer* FontOf(const char* aFile) {
  static std::map<std::string, std::unique_ptr<vc::TFontContainer>> fonts;
  auto& slot = fonts[aFile];
  if (slot) return slot.get();
  std::string folder = (std::filesystem::temp_directory_path() / "vc-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) return nullptr;
  const std::string out = folder + "/reference.json";
  const int status = vc::platform::SpawnAndWait(
      {"/usr/bin/python3", std::string(VC_SOURCE_DIR) + "/bench/fontcontainer_reference.py", aFile, out});
  std::ifstream in(out);
  if (status != 0 || !in) return nullptr;
  const nlohmann::json j = nlohmann::json::parse(in);
  std::filesystem::remove_all(folder);
  auto font = std::make_unique<vc::TFontContainer>();
  const auto order = j["glyphOrder"].get<std::vector<std::string>>();
  font->BeginUpdate();
  font->SetGlyphCount(static_cast<int32_t>(order.size()));
  for (size_t i = 0; i < order.size(); ++i) font->Items(static_cast<int32_t>(i))->SetName(order[i]);
  for (const auto& p : j["cmap"]) font->AddCharacter(p[0].get<int64_t>(), p[1].get<int32_t>());
  font->EndUpdate(false);
  font->InitGlyphReordering();
  slot = std::move(font);
  return slot.get();
}

void BM_SortGlyphs(benchmark::State& state, const char* aFile, vc::TGlyphSortBy aSortBy) {
  EnsureReferenceData();
  vc::TGarbageCollector::SetActive(false);
  vc::TFontContainer* font = FontOf(aFile);
  if (!font) return state.SkipWithError("the fontTools dump did not run");
  for (auto _ : state) {
    state.PauseTiming();
    font->SortGlyphs(vc::TGlyphSortBy::gsbGlyphReorderIndex);  // the file's order again
    state.ResumeTiming();
    font->SortGlyphs(aSortBy);
  }
  font->SortGlyphs(vc::TGlyphSortBy::gsbGlyphReorderIndex);
  state.counters["glyphs"] = font->Count();
}

BENCHMARK_CAPTURE(BM_SortGlyphs, CJK_Recommended, cCJK, vc::TGlyphSortBy::gsbRecommended)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortGlyphs, CJK_Codepoint, cCJK, vc::TGlyphSortBy::gsbCodepoint)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortGlyphs, DejaVu_Recommended, cDejaVu, vc::TGlyphSortBy::gsbRecommended)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortGlyphs, DejaVu_Codepoint, cDejaVu, vc::TGlyphSortBy::gsbCodepoint)
    ->Unit(benchmark::kMillisecond);

}  // namespace
