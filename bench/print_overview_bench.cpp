// The glyph overview printout of Noto Sans CJK JP (65,535 glyphs) into a
// 300-dpi PDF printer: the counting pass alone, and the whole worker
// (counting and printing pass) run under its "Printing" window as the user
// meets it. Figures: seconds, pages and pages per second. No peer does
// this work. The font is imported before timing starts.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QPrinter>

#include <chrono>
#include <memory>
#include <string>

#include "../tests/model/model_test_support.h"
#include "bench_font_tables.h"
#include "bench_offscreen_app.h"
#include "dialogs/print_overview_layout.h"
#include "dialogs/qt/print_abort_frm.h"
#include "dialogs/qt/print_overview_thread.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "runtime/qt/threading_synchronize_qt.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"

namespace {

using namespace vc;

const char* kFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";  // face 0: JP

// Imported on the first call and shared by both benchmarks, which fetch it before their loops
// start.
TFontContainer& Font() {
  static const std::unique_ptr<TFontContainer> font = [] {
    testing::EnsureReferenceData();
    auto f = std::make_unique<TFontContainer>();
    TOpenTypeImporter importer(f.get());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    TMemoryStream stream;
    stream.LoadFromFile(kFont);
    // A collection file holds several faces, so the stream is moved to the start of face 0's table
    // directory before the importer reads from it.
    stream.SetPosition(bench::FaceOffset(stream.Bytes(), 0));
    importer.ImportFromStream(stream, TImportContext::Normal);
    return f;
  }();
  return *font;
}

// There is one printer for the process, set up again on each call. QPrinter needs a running Qt
// application, so callers create the offscreen application first.
QPrinter& Printer(const QString& aFile) {
  static QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(aFile);
  // At 300 dpi an A4 sheet is about 2480 x 3508 pixels before margins. The layout's width and
  // height are taken from the printer after this is set.
  printer.setResolution(300);
  printer.setPageSize(QPageSize(QPageSize::A4));
  return printer;
}

double Seconds(std::chrono::steady_clock::time_point aStart) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - aStart).count();
}

void BM_PrintOverviewCountingPass(benchmark::State& aState) {
  bench::OffscreenApplication();
  TFontContainer& font = Font();
  QPrinter& printer = Printer(QDir::temp().filePath("vc-print-overview-bench.pdf"));
  // The geometry is derived once from the printer's resolution; the loop times only the page
  // layout.
  const TPrintOverviewGeometry g = PrintOverviewGeometry(printer.logicalDpiX());
  int32_t pages = 0;
  for (auto _ : aState) {
    pages = LayoutPrintOverview(g, printer.width(), printer.height(), font.Count());
    benchmark::DoNotOptimize(pages);
  }
  aState.counters["glyphs"] = font.Count();
  aState.counters["pages"] = pages;
}

void BM_PrintOverviewPdf300Dpi(benchmark::State& aState) {
  bench::OffscreenApplication();
  TGarbageCollector::SetActive(false);
  // Installed before the worker exists, so that it is in place for any call the thread hands over
  // to the main thread.
  InstallQtMainThreadSynchronizer();
  TFontContainer& font = Font();
  const QString file = QDir::temp().filePath("vc-print-overview-bench.pdf");
  TSelectedGlyphList none;
  double seconds = 0;
  int32_t pages = 0;
  qint64 bytes = 0;
  for (auto _ : aState) {
    QPrinter& printer = Printer(file);
    TPrintFontOverviewThread thread(printer, font, none, kFont);
    // The drawing options are set before the form gets the thread, so the worker does not run with
    // half-set options.
    thread.DrawOptions.InitEx(printer.logicalDpiX());
    thread.DrawOptions.FillOutline = true;
    TPrintAbortForm form(nullptr, &thread);
    const auto start = std::chrono::steady_clock::now();
    // exec() keeps the main thread in an event loop while the window is open. WaitFor then makes
    // sure the worker has ended before its page total and the file size are read.
    form.exec();
    thread.WaitFor();
    seconds = Seconds(start);
    pages = thread.TotalNumberOfPages();
    bytes = QFile(file).size();
  }
  // Removed only after the loop, since the size is taken from the file on disk.
  QFile::remove(file);
  aState.counters["seconds"] = seconds;
  aState.counters["pages"] = pages;
  aState.counters["pages_per_second"] = seconds > 0 ? pages / seconds : 0;
  aState.counters["pdf_mb"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

BENCHMARK(BM_PrintOverviewCountingPass)->Unit(benchmark::kMicrosecond);
// A single iteration, so the counters, which keep the values of the last run, describe the whole
// measurement.
BENCHMARK(BM_PrintOverviewPdf300Dpi)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
