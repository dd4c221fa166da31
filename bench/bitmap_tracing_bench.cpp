// Bitmap tracing: DejaVu Sans A-Z, a-z, 0-9 rendered by hb-view at 400 px
// (62 bitmaps) and one 4000 x 4000 page tiled from them, traced in Trace and
// Pixels mode, and the page's preview at 100 %. Peer in the same run:
// potrace on the same bitmaps as PGM files, one fresh process per file,
// timed end to end (wall, and CPU from the child's rusage). Each iteration
// runs the peer once and ours once, alternating. Aims: per glyph within
// twice potrace's time, the page under 3 s, the preview under 200 ms.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

#include "bench_peer_process.h"
#include "tools/bitmap_to_contours_conversion_unit.h"
#include "tools/qt/graphics_utils_ex.h"

namespace {

using vc::bench::ReportPeer;
using vc::bench::RunPeer;
using vc::bench::TTimes;

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct TInputs {
  vc::bench::TWorkFolder Work{"vc-trace-bench"};
  std::vector<vc::TBitmap32> Glyphs;
  std::vector<std::string> GlyphPgms;
  vc::TBitmap32 Page;
  std::string PagePgm;
  bool Ok = false;

  TInputs() {
    std::string chars;
    for (char c = 'A'; c <= 'Z'; ++c) chars += c;
    for (char c = 'a'; c <= 'z'; ++c) chars += c;
    for (char c = '0'; c <= '9'; ++c) chars += c;
    QImage page(4000, 4000, QImage::Format_ARGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    int x = 0, y = 0, rowHeight = 0;
    for (char c : chars) {
      const std::string png = Work.Path + "/" + std::to_string(int(c)) + ".png";
      double wall = 0, cpu = 0;
      if (!RunPeer({"/usr/bin/hb-view", "--font-size=400", "--output-format=png", "--output-file=" + png, kFont,
                    std::string(1, c)},
                   wall, cpu))
        return;
      vc::TBitmap32 bitmap;
      vc::LoadImageToBitmap(png, bitmap);
      const QImage image = vc::ImageFromBitmap(bitmap);
      const std::string pgm = Work.Path + "/" + std::to_string(int(c)) + ".pgm";
      image.convertToFormat(QImage::Format_Grayscale8).save(QString::fromStdString(pgm), "PGM");
      Glyphs.push_back(std::move(bitmap));
      GlyphPgms.push_back(pgm);
      if (x + image.width() > 4000) x = 0, y += rowHeight, rowHeight = 0;
      painter.drawImage(x, y, image);
      x += image.width();
      rowHeight = std::max(rowHeight, image.height());
    }
    // The glyphs again until the page is full.
    for (size_t k = 0; y < 4000; k = (k + 1) % Glyphs.size()) {
      const QImage image = vc::ImageFromBitmap(Glyphs[k]);
      if (x + image.width() > 4000) x = 0, y += rowHeight, rowHeight = 0;
      painter.drawImage(x, y, image);
      x += image.width();
      rowHeight = std::max(rowHeight, image.height());
    }
    painter.end();
    Page = vc::BitmapFromImageOnWhite(page);
    PagePgm = Work.Path + "/page.pgm";
    page.convertToFormat(QImage::Format_Grayscale8).save(QString::fromStdString(PagePgm), "PGM");
    Ok = true;
  }
};

TInputs& Inputs() {
  static TInputs inputs;
  return inputs;
}

int64_t Trace(const vc::TBitmap32& aBitmap, bool aPixels) {
  vc::TBitmapToContours tracer;
  tracer.ConversionBitmapOrg() = aBitmap;
  tracer.SetMultiplier(1);
  tracer.SetThreshold(128);
  tracer.SetPixelTrace(aPixels);
  tracer.ExecuteWithoutMultiThreadingEx();
  return tracer.Contours().Count();
}

void BM_TraceGlyphs(benchmark::State& state) {
  TInputs& in = Inputs();
  if (!in.Ok) return state.SkipWithError("hb-view failed");
  const bool pixels = state.range(0) == 1;
  TTimes ours, peer;
  for (auto _ : state) {
    double wall = 0, cpu = 0;
    for (const std::string& pgm : in.GlyphPgms) {
      double w = 0, c = 0;
      if (!RunPeer({"/usr/bin/potrace", "-s", "-o", pgm + ".svg", pgm}, w, c)) return state.SkipWithError("potrace");
      wall += w, cpu += c;
    }
    peer.Add(wall / double(in.GlyphPgms.size()), cpu / double(in.GlyphPgms.size()));
    const double start = vc::bench::WallSeconds(), cpuStart = vc::bench::CpuSeconds();
    for (const auto& g : in.Glyphs) benchmark::DoNotOptimize(Trace(g, pixels));
    ours.Add((vc::bench::WallSeconds() - start) / double(in.Glyphs.size()),
             (vc::bench::CpuSeconds() - cpuStart) / double(in.Glyphs.size()));
  }
  ReportPeer(state, ours, peer);  // per glyph
}

void BM_TracePage(benchmark::State& state) {
  TInputs& in = Inputs();
  if (!in.Ok) return state.SkipWithError("hb-view failed");
  const bool pixels = state.range(0) == 1;
  TTimes ours, peer;
  int64_t contours = 0;
  for (auto _ : state) {
    double wall = 0, cpu = 0;
    if (!RunPeer({"/usr/bin/potrace", "-s", "-o", in.PagePgm + ".svg", in.PagePgm}, wall, cpu))
      return state.SkipWithError("potrace");
    peer.Add(wall, cpu);
    const double start = vc::bench::WallSeconds(), cpuStart = vc::bench::CpuSeconds();
    contours = Trace(in.Page, pixels);
    ours.Add(vc::bench::WallSeconds() - start, vc::bench::CpuSeconds() - cpuStart);
  }
  ReportPeer(state, ours, peer);
  state.counters["contours"] = double(contours);
}

void BM_PreviewPage(benchmark::State& state) {
  TInputs& in = Inputs();
  if (!in.Ok) return state.SkipWithError("hb-view failed");
  TTimes ours;
  for (auto _ : state) {
    vc::TBitmapToContours tracer;
    tracer.ConversionBitmapOrg() = in.Page;
    const double start = vc::bench::WallSeconds(), cpuStart = vc::bench::CpuSeconds();
    benchmark::DoNotOptimize(tracer.PreviewContours().Width);
    ours.Add(vc::bench::WallSeconds() - start, vc::bench::CpuSeconds() - cpuStart);
  }
  ReportPeer(state, ours, {});
}

BENCHMARK(BM_TraceGlyphs)->DenseRange(0, 1)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TracePage)->DenseRange(0, 1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewPage)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
