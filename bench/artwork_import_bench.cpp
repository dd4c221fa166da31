// Importing a large PDF page: 20,000 paths of DejaVu Sans glyph outlines
// (the SVG document of svg_import_bench, made untimed by
// bench/peers/svglib_parse.py, converted to PDF by rsvg-convert -f pdf),
// loaded from its file and its page content converted into contours.
// pdftocairo -svg converting the same file is timed beside it for scale
// (alternating runs, medians of both, wall and CPU, and the ratio).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench_paired_runs.h"
#include "geometry/outline_contours.h"
#include "sources/content_stream_contours.h"
#include "sources/ps_document.h"

namespace {

const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The PDF, made once per build folder.
std::string Document() {
  const std::string pdf = std::string(VC_BINARY_DIR) + "/artwork_import_bench.pdf";
  if (!std::filesystem::exists(pdf)) {
    const std::string svg = std::string(VC_BINARY_DIR) + "/artwork_import_bench.svg";
    std::string ignored;
    vc::bench::RunCaptured(vc::bench::PeerScript("svglib_parse.py", {"--make", kDejaVuSans, svg, "20000"}), ignored);
    double wall = 0, cpu = 0;
    vc::bench::RunPeer({"/usr/bin/rsvg-convert", "-f", "pdf", "-o", pdf + ".part", svg}, wall, cpu);
    std::filesystem::rename(pdf + ".part", pdf);
  }
  return pdf;
}

void BM_PDFArtworkImport(benchmark::State& state) {
  if (!std::filesystem::exists(kDejaVuSans) || !std::filesystem::exists("/usr/bin/pdftocairo")) {
    state.SkipWithError("fonts-dejavu-core or poppler-utils is not installed");
    return;
  }
  const std::string document = Document();
  const std::string svg = std::string(VC_BINARY_DIR) + "/artwork_import_bench.out.svg";
  int64_t contours = 0;
  vc::bench::TPairs pairs;
  for (auto _ : state)
    pairs.Add(
        [&] {
          return vc::bench::TimeOnce([&] {
            vc::pdf::TPSDocument pdf;
            pdf.LoadFromFile(document);
            vc::TOutlineContours result;
            vc::pdf::ContentStreamToContours(pdf.ContentsStream(), result, false);
            contours = result.Count();
          });
        },
        [&](vc::bench::TSeconds& aSeconds) {
          return vc::bench::RunPeer({"/usr/bin/pdftocairo", "-svg", document, svg}, aSeconds.Wall, aSeconds.Cpu);
        });
  if (pairs.PeerFailed()) {
    state.SkipWithError("pdftocairo failed");
    return;
  }
  state.counters["contours"] = static_cast<double>(contours);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(document));
  // pdftocairo is a whole process that also writes its SVG; ours reads into
  // memory.
  state.SetLabel("peer: pdftocairo as a process, SVG written");
  pairs.Report(state);
}
BENCHMARK(BM_PDFArtworkImport)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
