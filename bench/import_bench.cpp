// Opening whole fonts: DejaVu Sans and Inter (variable) from their files,
// and face 0 of Noto Sans CJK (the file read, the stream placed at the face,
// then imported). The peer is fontTools opening the same font
// (bench/peers/fonttools_open.py): every table decompiled, every glyph
// drawn, and for a variable font every glyph drawn at every master too, as
// our importer builds every master's outlines. Rounds alternate the peer,
// our import in a fresh process and our import in this process; the
// counters (bench_paired_runs.h) give medians and ranges, wall and CPU.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_font_tables.h"
#include "bench_paired_runs.h"
#include "model/fontcontainer.h"
#include "tables/open_type_importer.h"

namespace {

using vc::bench::TBenchFont;

struct TImportCase {
  TBenchFont Font;
  const char* PeerRuns;  // fontTools takes minutes over the CJK font: its first run only
};

const TImportCase kCases[] = {
    {{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0}, "3"},
    {{"/usr/share/fonts/truetype/inter-vf/Inter.var.ttf", 0}, "3"},
    {{"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0}, "1"},
};

void BM_ImportFont(benchmark::State& state) {
  const TImportCase& c = kCases[state.range(0)];
  const TBenchFont& font = c.Font;
  int glyphs = 0;
  vc::bench::TPairedRuns runs("^BM_ImportFont/" + std::to_string(state.range(0)) + "(/|$)", [&] {
    vc::TFontContainer container;
    vc::TOpenTypeImporter importer(&container);
    importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);  // the peer keeps the file's names too
    const vc::bench::TSeconds s = vc::bench::TimeOnce([&] {
      if (font.Face == 0 && std::string(font.Path).ends_with(".ttf")) {
        importer.ImportFromFile(font.Path);
      } else {
        vc::TMemoryStream stream;
        stream.LoadFromFile(font.Path);
        stream.SetPosition(vc::bench::FaceOffset(stream.Bytes(), font.Face));
        importer.ImportFromStream(stream, vc::TImportContext::Normal);
      }
    });
    glyphs = container.Count();
    return s;
  });
  const auto peer = vc::bench::PeerScript("fonttools_open.py", {font.Path, std::to_string(font.Face), c.PeerRuns});
  for (auto _ : state) {
    std::string error;
    if (!runs.Round(peer, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  state.SetLabel(font.Path);
  state.counters["glyphs"] = glyphs;
  runs.Report(state);
}
BENCHMARK(BM_ImportFont)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
