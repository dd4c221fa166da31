// The font section of the project file, which saving and opening a project
// write and read: imported real fonts written into memory and read back
// into a fresh font. fontTools compiling and decompiling every outline of
// the same font (bench/peers/fonttools_outlines.py, a fresh run timing its
// step itself, paired with each of ours in switching order) is the peer of
// both. Glyph records are written and read on worker threads: ratio_wall
// compares the time the caller waits, ratio_cpu our process CPU (all
// threads) with the peer's (bench_paired_runs.h).

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "bench_paired_runs.h"
#include "bench_font_tables.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"

namespace {

using vc::bench::TBenchFont;

const TBenchFont kFonts[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0},
};

// fontTools' side of a step ("decompile", "compile") of the font's outlines.
auto FontTools(const TBenchFont& aFont, const char* aStep, std::string& aError) {
  return vc::bench::PeerProcess(
      vc::bench::PeerScript("fonttools_outlines.py", {aFont.Path, std::to_string(aFont.Face), aStep}), aError);
}

// Each font imported once for all benchmarks, and left to the end of the
// process: freed at exit, a font would outlive the runtime singletons its
// destructor needs.
vc::TFontContainer& Imported(int aIndex) {
  static auto* fonts = new std::map<int, std::unique_ptr<vc::TFontContainer>>;
  std::unique_ptr<vc::TFontContainer>& font = (*fonts)[aIndex];
  if (!font) {
    vc::TGarbageCollector::SetActive(false);
    font = std::make_unique<vc::TFontContainer>();
    vc::TMemoryStream file;
    file.LoadFromFile(kFonts[aIndex].Path);
    file.SetPosition(vc::bench::FaceOffset(file.Bytes(), kFonts[aIndex].Face));
    vc::TOpenTypeImporter importer(font.get());
    importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);
    importer.ImportFromStream(file, vc::TImportContext::Normal);
  }
  return *font;
}

void BM_FontSectionWrite(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  vc::TFontContainer& font = Imported(index);
  std::string error;
  const auto peer = FontTools(kFonts[index], "compile", error);
  vc::bench::TPairs pairs;
  int64_t bytes = 0;
  for (auto _ : state)
    pairs.Add(
        [&] {
          vc::TMemoryStream stream;
          const vc::bench::TSeconds s = vc::bench::TimeOnce([&] { font.SaveToProjectStreamEx(stream); });
          bytes = stream.Size();
          return s;
        },
        peer);
  state.SetLabel(kFonts[index].Path + (error.empty() ? "" : " (peer left out: " + error + ")"));
  state.counters["glyphs"] = font.Count();
  state.counters["bytes"] = double(bytes);
  pairs.Report(state);
}
BENCHMARK(BM_FontSectionWrite)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FontSectionRead(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  vc::TFontContainer& font = Imported(index);
  vc::TMemoryStream saved;
  font.SaveToProjectStreamEx(saved);
  std::string error;
  const auto peer = FontTools(kFonts[index], "decompile", error);
  vc::bench::TPairs pairs;
  bool same = true;
  for (auto _ : state)
    pairs.Add(
        [&] {
          auto copy = std::make_unique<vc::TFontContainer>();
          saved.SetPosition(0);
          const vc::bench::TSeconds s = vc::bench::TimeOnce([&] { copy->LoadFromProjectStreamEx(saved); });
          // What was read writes the same bytes again (checked, not timed).
          vc::TMemoryStream again;
          copy->SaveToProjectStreamEx(again);
          same = same && again.Bytes() == saved.Bytes();
          copy.reset();  // freeing is not reading
          return s;
        },
        peer);
  if (!same) state.SkipWithError("the section read back writes other bytes");
  state.SetLabel(kFonts[index].Path + (error.empty() ? "" : " (peer left out: " + error + ")"));
  state.counters["bytes"] = double(saved.Size());
  pairs.Report(state);
}
BENCHMARK(BM_FontSectionRead)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
