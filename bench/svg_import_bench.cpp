// Converting a large SVG document: 20,000 paths of DejaVu Sans glyph
// outlines, each in a group with its own transform (about 8 MB, made untimed
// by bench/peers/svglib_parse.py), read from its file into contours. The
// peer reads the same document with ElementTree and parses every path's data
// with fontTools' svgLib into a RecordingPen (same script). Rounds alternate
// the peer, our conversion in a fresh process and in this process
// (bench_paired_runs.h: medians and ranges, wall and CPU). rsvg-convert's
// rendering of the document to a PNG is printed for scale (rsvg_s).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench_paired_runs.h"
#include "bench_peer_process.h"
#include "geometry/outline_contours.h"
#include "sources/svg_unit.h"

namespace {

const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The document, made once per build folder.
std::string Document() {
  const std::string path = std::string(VC_BINARY_DIR) + "/svg_import_bench.svg";
  if (!std::filesystem::exists(path)) {
    std::string ignored;
    vc::bench::RunCaptured(vc::bench::PeerScript("svglib_parse.py", {"--make", kDejaVuSans, path + ".part", "20000"}),
                           ignored);
    std::filesystem::rename(path + ".part", path);
  }
  return path;
}

void BM_SVGImport(benchmark::State& state) {
  if (!std::filesystem::exists(kDejaVuSans)) {
    state.SkipWithError("fonts-dejavu-core is not installed");
    return;
  }
  const std::string document = Document();
  int64_t contours = 0;
  const auto once = [&] {
    return vc::bench::TimeOnce([&] {
      vc::TSVGConverter converter;
      converter.LoadFromFile(document);
      contours = converter.Contours().Count();
    });
  };
  vc::bench::TPairedRuns runs("^BM_SVGImport(/|$)", once);
  const auto peer = vc::bench::PeerScript("svglib_parse.py", {document, "3"});
  for (auto _ : state) {
    std::string error;
    if (!runs.Round(peer, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  double rsvgWall = 0, rsvgCpu = 0;
  const std::string png = std::string(VC_BINARY_DIR) + "/svg_import_bench.png";
  if (vc::bench::RunPeer({"/usr/bin/rsvg-convert", "-w", "512", "-h", "512", "-o", png, document}, rsvgWall, rsvgCpu))
    state.counters["rsvg_s"] = rsvgWall;
  state.counters["contours"] = static_cast<double>(contours);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(document));
  runs.Report(state);
}
BENCHMARK(BM_SVGImport)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
