// Font-wide glyph naming on whole fonts: automatic naming (code points,
// previous names, names derived from the layout), the basic unique names
// and the PostScript names a font file is written with, over DejaVu Sans
// (6,253 glyphs, Arabic forms named from GSUB) and face 0 of Noto Sans CJK
// (65,535 glyphs). Each font is imported once; every iteration names it
// again (automatic naming with every name cleared first). No peer tool
// names glyphs this way, so there is no ratio.

#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "../tests/model/model_test_support.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"

namespace {

const char* const kFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
};

vc::TFontContainer& Font(int aIndex) {
  // Kept to the end of the process: the fonts outlive the program-wide
  // objects their destruction would need.
  static auto* fonts = new std::map<int, vc::TFontContainer*>();
  vc::TFontContainer*& font = (*fonts)[aIndex];
  if (!font) {
    vc::testing::EnsureReferenceData();
    vc::TGarbageCollector::SetActive(false);
    font = new vc::TFontContainer();
    vc::TOpenTypeImporter importer(font);
    importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);
    vc::TMemoryStream stream;
    stream.LoadFromFile(kFonts[aIndex]);
    const std::vector<uint8_t>& bytes = stream.Bytes();
    uint32_t face = 0;
    if (bytes.size() >= 16 && std::string(bytes.begin(), bytes.begin() + 4) == "ttcf")
      for (int i = 0; i < 4; ++i) face = (face << 8) | bytes[12 + size_t(i)];
    stream.SetPosition(face);
    importer.ImportFromStream(stream, vc::TImportContext::Normal);
  }
  return *font;
}

void BM_AutoNameGlyphs(benchmark::State& state) {
  vc::TFontContainer& font = Font(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    font.BeginUpdate();
    font.ClearGlyphNames();
    font.EndUpdate(false);
    state.ResumeTiming();
    font.AutoNameGlyphs();
  }
  state.SetLabel(kFonts[state.range(0)]);
  state.counters["glyphs"] = font.Count();
}
BENCHMARK(BM_AutoNameGlyphs)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ForceBasicUniqueGlyphNames(benchmark::State& state) {
  vc::TFontContainer& font = Font(int(state.range(0)));
  for (auto _ : state) font.ForceBasicUniqueGlyphNames();
  state.SetLabel(kFonts[state.range(0)]);
}
BENCHMARK(BM_ForceBasicUniqueGlyphNames)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ForceValidPostScriptNames(benchmark::State& state) {
  vc::TFontContainer& font = Font(int(state.range(0)));
  for (auto _ : state) font.ForceValidPostScriptNames(state.range(1) != 0);
  state.SetLabel(kFonts[state.range(0)]);
}
BENCHMARK(BM_ForceValidPostScriptNames)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
