// Bitmap tracing: DejaVu Sans A-Z, a-z, 0-9 rendered by hb-view at 400 px
// (62 bitmaps) and one 4000 x 4000 page tiled from them, traced in Trace
// mode beside potrace on the same bitmaps as PGM files, and in Pixels mode
// and the page's preview at 100 % (ours alone: potrace has no such work).
// The glyphs go to one potrace process (it takes many files) and the page
// to another; potrace's start-up, timed on a one-pixel page in the same
// pair, is subtracted from each. Pairs alternate which side runs first;
// medians of each side and the median of the per-pair ratios, wall and CPU
// (ours counts every thread, potrace runs on one). Aims: the glyphs and the
// page within potrace's time, the preview under 200 ms.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

#include "bench_paired_runs.h"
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
  std::string DotPgm;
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
    DotPgm = Work.Path + "/dot.pgm";
    QImage dot(1, 1, QImage::Format_Grayscale8);
    dot.fill(Qt::white);
    dot.save(QString::fromStdString(DotPgm), "PGM");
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

// potrace over aFiles as one process, its start-up (a one-pixel page, run
// just before) subtracted.
bool PotraceSeconds(const TInputs& aIn, const std::vector<std::string>& aFiles, vc::bench::TSeconds& aSeconds) {
  double startWall = 0, startCpu = 0, wall = 0, cpu = 0;
  if (!RunPeer({"/usr/bin/potrace", "-s", "-o", aIn.DotPgm + ".svg", aIn.DotPgm}, startWall, startCpu)) return false;
  std::vector<std::string> args{"/usr/bin/potrace", "-s"};
  args.insert(args.end(), aFiles.begin(), aFiles.end());
  if (!RunPeer(args, wall, cpu)) return false;
  aSeconds = {std::max(0.0, wall - startWall), std::max(0.0, cpu - startCpu)};
  return true;
}

// Trace mode against potrace; range(0): 0 the glyphs (figures per glyph),
// 1 the page.
void BM_TraceVsPotrace(benchmark::State& state) {
  TInputs& in = Inputs();
  if (!in.Ok) return state.SkipWithError("hb-view failed");
  const bool page = state.range(0) == 1;
  const double count = page ? 1.0 : double(in.Glyphs.size());
  vc::bench::TPairs pairs;
  int64_t contours = 0;
  for (auto _ : state) {
    pairs.Add(
        [&] {
          return vc::bench::TimeOnce([&] {
            contours = 0;
            if (page)
              contours = Trace(in.Page, false);
            else
              for (const auto& g : in.Glyphs) contours += Trace(g, false);
          });
        },
        [&](vc::bench::TSeconds& aPeer) {
          return PotraceSeconds(in, page ? std::vector<std::string>{in.PagePgm} : in.GlyphPgms, aPeer);
        });
    if (pairs.PeerFailed()) return state.SkipWithError("potrace failed");
  }
  for (auto* side : {&pairs.Ours, &pairs.Peer})
    for (auto* v : {&side->Wall, &side->Cpu})
      for (double& x : *v) x /= count;
  pairs.Report(state);
  state.counters["contours"] = double(contours);
  state.SetLabel(page ? "the page" : "per glyph");
}

// Pixels mode, ours alone; range(0) as above.
void BM_PixelsMode(benchmark::State& state) {
  TInputs& in = Inputs();
  if (!in.Ok) return state.SkipWithError("hb-view failed");
  const bool page = state.range(0) == 1;
  TTimes ours;
  for (auto _ : state) {
    const vc::bench::TSeconds s = vc::bench::TimeOnce([&] {
      if (page)
        benchmark::DoNotOptimize(Trace(in.Page, true));
      else
        for (const auto& g : in.Glyphs) benchmark::DoNotOptimize(Trace(g, true));
    });
    const double count = page ? 1.0 : double(in.Glyphs.size());
    ours.Add(s.Wall / count, s.Cpu / count);
  }
  ReportPeer(state, ours, {});
  state.SetLabel(page ? "the page" : "per glyph");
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

BENCHMARK(BM_TraceVsPotrace)->DenseRange(0, 1)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixelsMode)->DenseRange(0, 1)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewPage)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
