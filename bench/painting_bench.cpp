// Painting the glyph overview: every glyph of Noto Sans CJK JP drawn into
// the default overview cell (84 x 94 pixels at 96 dpi) through
// DrawFlattenedAlpha with the background filled and the metric area shown,
// once through the 3x supersampling path and once at 1x. FreeType loading
// (no hinting) and rendering the same glyphs at the same size is the peer.
// The glyph is drawn at 67 pixels per em (0.8 of the cell's width), its
// advance centred in the cell, the baseline at 78 % of the height.
// Figures (wall time, one thread on both sides):
//   cell_us           mean time per cell
//   page_ms_median    median time of a page of 200 cells (the budget of a
//                     frame is 16 ms)
//   page_ms_max       the slowest page
//   freetype_*        the same for FreeType
//   ratio_1x          page median of ours at 1x / FreeType's

#include <benchmark/benchmark.h>

#include <QImage>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <chrono>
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

struct TPages {
  double CellUs = 0, Median = 0, Max = 0;
};

// Times aDraw(i) for every glyph, by pages of 200.
template <class TDraw>
TPages TimePages(int32_t aCount, TDraw&& aDraw) {
  std::vector<double> pages;
  const auto start = std::chrono::steady_clock::now();
  auto pageStart = start;
  for (int32_t i = 0; i < aCount; ++i) {
    aDraw(i);
    if ((i + 1) % kPage == 0) {
      const auto now = std::chrono::steady_clock::now();
      pages.push_back(std::chrono::duration<double, std::milli>(now - pageStart).count());
      pageStart = now;
    }
  }
  const double total = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  TPages result;
  result.CellUs = total / aCount;
  result.Median = Median(pages);
  result.Max = pages.empty() ? 0 : *std::max_element(pages.begin(), pages.end());
  return result;
}

TPages Ours(bool aSuperSample) {
  TFontContainer& font = Font();
  const double scale = kPixelsPerEm / font.GlobalMetrics().fUnitsPerEm;
  QImage cell(kCellWidth, kCellHeight, QImage::Format_ARGB32_Premultiplied);
  TOutlineDrawOptions o;
  o.InitEx(96);
  o.GlyphOutlineMode = TGlyphOutlineMode::gomFMX_Winding;
  o.FillOutline = true;
  o.DrawLine = false;
  o.ShowNodes = false;
  o.FillColor = 0xFF000000;
  o.LineColor = 0xFF808080;
  o.FillBackground = true;
  o.BackgroundColor = 0xFFFFFFFF;
  o.ShowMetrics = true;
  o.SuperSample = aSuperSample;
  o.CurrentPPI = 96;
  return TimePages(font.Count(), [&](int32_t i) {
    TGlyphLayerNew& layer = *font.Items(i)->Layers()->DefaultMaster();
    const int32_t advance = layer.Metrics().IntValueAW();
    o.AdvanceWidth = advance;
    TOutlinePositionScaleTransformData d;
    d.Origin = {static_cast<float>((kCellWidth - advance * scale) / 2), static_cast<float>(kCellHeight * 0.78)};
    d.Scale = scale;
    DrawFlattenedAlpha(layer, cell, o, d);
    benchmark::DoNotOptimize(cell.constBits());
  });
}

TPages FreeType() {
  FT_Library library;
  FT_Init_FreeType(&library);
  FT_Face face;
  FT_New_Face(library, kFont, 0, &face);
  FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(kPixelsPerEm * 64), 72, 72);
  const int32_t count = static_cast<int32_t>(face->num_glyphs);
  const TPages pages = TimePages(count, [&](int32_t i) {
    FT_Load_Glyph(face, static_cast<FT_UInt>(i), FT_LOAD_NO_HINTING);
    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
    benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
  });
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return pages;
}

void Report(benchmark::State& aState, const std::string& aPrefix, const TPages& aPages) {
  aState.counters[aPrefix + "cell_us"] = aPages.CellUs;
  aState.counters[aPrefix + "page_ms_median"] = aPages.Median;
  aState.counters[aPrefix + "page_ms_max"] = aPages.Max;
}

void BM_OverviewPages(benchmark::State& aState) {
  TGarbageCollector::SetActive(false);
  Font();
  for (auto _ : aState) {
    const TPages freetype = FreeType();
    const TPages supersampled = Ours(true);
    const TPages plain = Ours(false);
    Report(aState, "3x_", supersampled);
    Report(aState, "1x_", plain);
    Report(aState, "freetype_", freetype);
    aState.counters["ratio_1x"] = freetype.Median > 0 ? plain.Median / freetype.Median : 0;
    aState.counters["glyphs"] = Font().Count();
  }
  TGarbageCollector::SetActive(true);
}
BENCHMARK(BM_OverviewPages)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
