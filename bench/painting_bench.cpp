// Painting the glyph overview: every glyph of Noto Sans CJK JP drawn into
// the default overview cell (84 x 94 pixels at 96 dpi) through
// DrawFlattenedAlpha with the background filled and the metric area shown,
// once through the 3x supersampling path and once at 1x. FreeType loading
// (no hinting) and rendering the same glyphs at the same size is the peer.
// The glyph is drawn at 67 pixels per em (0.8 of the cell's width), its
// advance centred in the cell, the baseline at 78 % of the height.
// The three run in turn page by page (FreeType, 3x, 1x for each page of
// 200 glyphs), so a drift of the machine's speed touches all alike.
// Figures (one thread on every side):
//   *_cell_us          mean wall time per cell
//   *_page_ms_median   median wall time of a page of 200 cells (the budget
//                      of a frame is 16 ms); *_page_ms_min and _max beside it
//   *_page_cpu_ms      median CPU time of a page
//   *_first_page_ms    the first page, as a user meets it
//   ratio_1x, ratio_3x page medians of ours / FreeType's

#include <benchmark/benchmark.h>

#include <QImage>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "model/qt/layer_drawing.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"

namespace {

using namespace vc;

const char* kFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr int kCellWidth = 84, kCellHeight = 94, kPage = 200;
constexpr double kPixelsPerEm = 0.8 * kCellWidth;

TFontContainer& Font() {
  static std::unique_ptr<TFontContainer> font = [] {
    auto f = std::make_unique<TFontContainer>();
    TOpenTypeImporter importer(f.get());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    TMemoryStream stream;
    stream.LoadFromFile(kFont);
    stream.SetPosition(12);
    const uint32_t offset = ReadUInt32BE(stream);
    stream.SetPosition(offset);
    importer.ImportFromStream(stream, TImportContext::Normal);
    return f;
  }();
  return *font;
}

double Median(std::vector<double> aValues) {
  if (aValues.empty()) return 0;
  std::sort(aValues.begin(), aValues.end());
  return aValues[aValues.size() / 2];
}

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Page timings of one side.
struct TPages {
  std::vector<double> Wall, Cpu;
  double TotalUs = 0;
  int32_t Cells = 0;
  // Draws cells aFirst ... aLast - 1 and records the page.
  template <class TDraw>
  void Time(int32_t aFirst, int32_t aLast, TDraw&& aDraw) {
    const double cpu = CpuMs();
    const auto start = std::chrono::steady_clock::now();
    for (int32_t i = aFirst; i < aLast; ++i) aDraw(i);
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    Wall.push_back(wall);
    Cpu.push_back(CpuMs() - cpu);
    TotalUs += wall * 1e3;
    Cells += aLast - aFirst;
  }
};

// Our side: one cell image and options, for 3x or 1x.
class TOurs {
public:
  explicit TOurs(bool aSuperSample) : fCell(kCellWidth, kCellHeight, QImage::Format_ARGB32_Premultiplied) {
    fScale = kPixelsPerEm / Font().GlobalMetrics().fUnitsPerEm;
    fOptions.InitEx(96);
    fOptions.GlyphOutlineMode = TGlyphOutlineMode::gomFMX_Winding;
    fOptions.FillOutline = true;
    fOptions.DrawLine = false;
    fOptions.ShowNodes = false;
    fOptions.FillColor = 0xFF000000;
    fOptions.LineColor = 0xFF808080;
    fOptions.FillBackground = true;
    fOptions.BackgroundColor = 0xFFFFFFFF;
    fOptions.ShowMetrics = true;
    fOptions.SuperSample = aSuperSample;
    fOptions.CurrentPPI = 96;
  }
  void operator()(int32_t aIndex) {
    TGlyphLayerNew& layer = *Font().Items(aIndex)->Layers()->DefaultMaster();
    const int32_t advance = layer.Metrics().IntValueAW();
    fOptions.AdvanceWidth = advance;
    TOutlinePositionScaleTransformData d;
    d.Origin = {static_cast<float>((kCellWidth - advance * fScale) / 2), static_cast<float>(kCellHeight * 0.78)};
    d.Scale = fScale;
    DrawFlattenedAlpha(layer, fCell, fOptions, d);
    benchmark::DoNotOptimize(fCell.constBits());
  }

private:
  QImage fCell;
  TOutlineDrawOptions fOptions;
  double fScale = 1;
};

void Report(benchmark::State& aState, const std::string& aPrefix, const TPages& aPages) {
  aState.counters[aPrefix + "cell_us"] = aPages.Cells ? aPages.TotalUs / aPages.Cells : 0;
  aState.counters[aPrefix + "page_ms_median"] = Median(aPages.Wall);
  aState.counters[aPrefix + "page_ms_min"] = *std::min_element(aPages.Wall.begin(), aPages.Wall.end());
  aState.counters[aPrefix + "page_ms_max"] = *std::max_element(aPages.Wall.begin(), aPages.Wall.end());
  aState.counters[aPrefix + "page_cpu_ms"] = Median(aPages.Cpu);
  aState.counters[aPrefix + "first_page_ms"] = aPages.Wall.front();
}

void BM_OverviewPages(benchmark::State& aState) {
  TGarbageCollector::SetActive(false);
  const int32_t count = Font().Count();
  FT_Library library;
  FT_Init_FreeType(&library);
  FT_Face face;
  FT_New_Face(library, kFont, 0, &face);
  FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(kPixelsPerEm * 64), 72, 72);
  auto freetype = [&](int32_t i) {
    FT_Load_Glyph(face, static_cast<FT_UInt>(i), FT_LOAD_NO_HINTING);
    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
    benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
  };
  for (auto _ : aState) {
    TOurs supersampled(true), plain(false);
    TPages peer, ours3, ours1;
    for (int32_t first = 0; first < count; first += kPage) {
      const int32_t last = std::min(count, first + kPage);
      peer.Time(first, last, freetype);
      ours3.Time(first, last, supersampled);
      ours1.Time(first, last, plain);
    }
    Report(aState, "3x_", ours3);
    Report(aState, "1x_", ours1);
    Report(aState, "freetype_", peer);
    const double peerMedian = Median(peer.Wall);
    aState.counters["ratio_1x"] = peerMedian > 0 ? Median(ours1.Wall) / peerMedian : 0;
    aState.counters["ratio_3x"] = peerMedian > 0 ? Median(ours3.Wall) / peerMedian : 0;
    aState.counters["glyphs"] = count;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  TGarbageCollector::SetActive(true);
}
BENCHMARK(BM_OverviewPages)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
