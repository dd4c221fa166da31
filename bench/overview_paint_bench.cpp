// Painting the glyph overview's cells: pages of 200 cells (10 columns x 20
// lines of 84 x 94 pixels, 96 PPI, captions on) of Noto Sans CJK JP through
// the cell painter, into one frame image.
// Figures (milliseconds per frame, median over the pages, with the range;
// the budget of a frame is 16 ms):
//   uncached_*     every cell drawn afresh (the cache off)
//   cached_*       the same page again, every glyph image from the cache
//   scroll_row_*   the view moved by one line: 10 new cells, 190 cached
//   scroll_page_*  the view moved by a page: 200 new cells, cache on
//   freetype_*     the peer: FT_Load_Glyph (no hinting) + FT_Render_Glyph
//                  of the same 200 glyphs at the same pixels per em
//   threaded_gui_*   a new page with the images rendered on worker
//                    threads: the GUI thread's part (paths made, renders
//                    handed out, backgrounds painted)
//   threaded_ready_* the same page until every image is back in the cache
//                    and the page painted from it
// The font is imported before timing starts.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "views/qt/glyph_list_view_painter.h"
#include "views/resultset.h"

namespace {

using namespace vc;

const char* kFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr int kColumns = 10, kLines = 20, kPage = kColumns * kLines, kCellW = 84, kCellH = 94;
constexpr int kPages = 24;

QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "overview_paint_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  return *app;
}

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

struct THost : IGlyphListViewPaintHost {
  void GetPaintSettings(TGlyphListViewPaintSettings& aSettings) override { aSettings = Settings; }
  TGlyphListViewPaintSettings Settings;
};

struct TFigures {
  double Median = 0, Min = 0, Max = 0;
};

TFigures Figures(std::vector<double> aValues) {
  std::sort(aValues.begin(), aValues.end());
  if (aValues.empty()) return {};
  return {aValues[aValues.size() / 2], aValues.front(), aValues.back()};
}

class TOverview {
public:
  TOverview() : fFrame(kColumns * kCellW, kLines * (kCellH + 1), QImage::Format_ARGB32_Premultiplied) {
    TFontContainer& font = Font();
    fHost.Settings.FontContainer = &font;
    fHost.Settings.Layer = font.LayerInstance().Layer();
    fHost.Settings.ListFont.setPixelSize(12);
    fPainter = std::make_unique<TGlyphListViewPainter>(fHost);
    fPainter->OnGetText = [](const TRow& aRow) { return aRow.Name(); };
    fPainter->SetSampleFont("DejaVu Sans");
    fRows.Reserve(static_cast<size_t>(font.Count()));
    for (int32_t i = 0; i < font.Count(); ++i) fRows.AddGlyphRow(font.Items(i));
  }
  TGlyphListViewPainter& Painter() { return *fPainter; }
  // A new page with the renders on worker threads: milliseconds of the GUI
  // thread's first paint, and until the page is painted from the images.
  std::pair<double, double> ThreadedFrame(int32_t aFirst) {
    fPainter->SetThreadedRendering(0);
    const auto start = std::chrono::steady_clock::now();
    const double gui = Frame(aFirst);
    while (fPainter->PendingRenders() > 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    Frame(aFirst);
    fPainter->SetThreadedRendering(-1);
    return {gui, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()};
  }
  int32_t CaptionHeight() { return fPainter->CaptionHeight(); }
  // Paints the page whose first cell is aFirst; milliseconds.
  double Frame(int32_t aFirst) {
    const auto start = std::chrono::steady_clock::now();
    fFrame.fill(Qt::white);
    QPainter p(&fFrame);
    for (int i = 0; i < kPage && aFirst + i < fRows.Count(); ++i) {
      TGlyphListViewPaintCell cell;
      cell.Row = fRows.Items(aFirst + i);
      const int column = i % kColumns, line = i / kColumns;
      cell.Rect = QRect(column * kCellW, line * (kCellH + 1), kCellW, kCellH);
      cell.FirstColumn = column == 0;
      fPainter->PaintCell(p, cell);
    }
    p.end();
    benchmark::DoNotOptimize(fFrame.constBits());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }

private:
  THost fHost;
  std::unique_ptr<TGlyphListViewPainter> fPainter;
  TResultSet fRows{true};
  QImage fFrame;
};

// FreeType renders the glyphs of the page at aPixelsPerEm; milliseconds.
double FreeTypePage(FT_Face aFace, int32_t aFirst) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kPage; ++i) {
    FT_Load_Glyph(aFace, static_cast<FT_UInt>(aFirst + i), FT_LOAD_NO_HINTING);
    FT_Render_Glyph(aFace->glyph, FT_RENDER_MODE_NORMAL);
    benchmark::DoNotOptimize(aFace->glyph->bitmap.buffer);
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Report(benchmark::State& aState, const std::string& aName, const TFigures& aFigures) {
  aState.counters[aName + "_ms"] = aFigures.Median;
  aState.counters[aName + "_min"] = aFigures.Min;
  aState.counters[aName + "_max"] = aFigures.Max;
}

void BM_OverviewPaint(benchmark::State& aState) {
  App();
  TGarbageCollector::SetActive(false);
  TFontContainer& font = Font();
  const int32_t stride = std::max(kPage, (font.Count() - kPage) / kPages);
  for (auto _ : aState) {
    TOverview overview;
    const double pixelsPerEm = 0.65 * (kCellH - overview.CaptionHeight());
    std::vector<double> uncached, cached, row, page, freetype, threadedGui, threadedReady;
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Face face;
    FT_New_Face(library, kFont, 0, &face);
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(pixelsPerEm * 64), 72, 72);
    for (int k = 0; k < kPages; ++k) {
      const int32_t first = k * stride;
      // Peer and ours alternate, page by page.
      freetype.push_back(FreeTypePage(face, first));
      overview.Painter().SetCacheEnabled(false);
      uncached.push_back(overview.Frame(first));
      overview.Painter().SetCacheEnabled(true);
      page.push_back(overview.Frame(first));
      cached.push_back(overview.Frame(first));
      row.push_back(overview.Frame(first + kColumns));
      // A page not painted before (half a stride on).
      const auto [gui, ready] = overview.ThreadedFrame(first + stride / 2);
      threadedGui.push_back(gui);
      threadedReady.push_back(ready);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    Report(aState, "uncached", Figures(uncached));
    Report(aState, "cached", Figures(cached));
    Report(aState, "scroll_row", Figures(row));
    Report(aState, "scroll_page", Figures(page));
    Report(aState, "freetype", Figures(freetype));
    Report(aState, "threaded_gui", Figures(threadedGui));
    Report(aState, "threaded_ready", Figures(threadedReady));
    aState.counters["cache_MB"] = static_cast<double>(overview.Painter().CacheBytes()) / (1 << 20);
    aState.counters["glyphs"] = font.Count();
  }
  TGarbageCollector::SetActive(true);
}
BENCHMARK(BM_OverviewPaint)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
