// The transform script over every glyph of Noto Sans CJK JP (face 0,
// imported untimed, a fresh import per run) two ways, alternating:
//   - bare: the script's run alone, recording nothing;
//   - through the document: Tools > Glyph Transformer as the program runs
//     it (the transformation worker on its thread, each glyph recorded
//     before its first change, the record kept as the step "Glyph
//     Transformer"), then undo and redo of that step.
// Prints wall and CPU seconds (median, min .. max) of each, the recording's
// cost (worker run minus bare run) and the replays' (undo + redo). The aim:
// recording and replay together stay under the bare run's own time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_font_tables.h"
#include "bench_import.h"
#include "bench_paired_runs.h"
#include "bench_reference_data.h"
#include "bench_transform_script.h"
#include "dialogs/transformation_thread.h"
#include "document/document_forms.h"
#include "document/true_type_font_manager.h"
#include "model/fontcontainer.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "runtime/streams_stream.h"
#include "tables/open_type_importer.h"
#include "variation/font_masters.h"

namespace {

const char* cFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";  // face 0: JP

std::unique_ptr<vc::TTrueTypeFontManager> Import() {
  auto doc = std::make_unique<vc::TTrueTypeFontManager>();
  vc::bench::ImportFirstFace(doc->FontContainer(), cFont);
  doc->SelectedLayerInstance().SetLayer(doc->FontContainer().FontMasters().DefaultMaster());
  return doc;
}

struct TSeries {
  vc::bench::TTimes Times;
  void Add(const vc::bench::TSeconds& aSeconds) { Times.Add(aSeconds.Wall, aSeconds.Cpu); }
  double Wall() const { return vc::bench::Median(Times.Wall); }
  double Cpu() const { return vc::bench::Median(Times.Cpu); }
  void Print(const char* aName) const {
    const auto [lo, hi] = std::minmax_element(Times.Wall.begin(), Times.Wall.end());
    std::printf("  %-34s wall %7.3f s (%.3f .. %.3f)  cpu %7.3f s\n", aName, Wall(), *lo, *hi, Cpu());
  }
};

void BM_TransformWithUndo(benchmark::State& state) {
  vc::bench::EnsureReferenceData("vc-transform-undo-bench");
  auto program = std::make_shared<vc::TTransformProgram>();
  vc::bench::AddAffineSteps(*program);
  vc::TDocumentForms& forms = vc::DocumentForms();
  const vc::TDocumentForms saved = forms;
  // The dialog's answer: the script over every glyph, all layers.
  forms.TransformForm = [program](const vc::TTransformFormInput&) -> std::optional<vc::TTransformFormResult> {
    return vc::TTransformFormResult{program, 0, vc::TSelectionTarget::stAllLayers};
  };
  forms.TransformationThread = vc::MakeTransformationWorker;
  TSeries bare, run, undo, redo;
  int32_t glyphs = 0;
  int64_t recordBytes = 0;
  bool failed = false;
  for (auto _ : state) {
    {
      std::unique_ptr<vc::TTrueTypeFontManager> doc = Import();
      vc::TFontContainer& font = doc->FontContainer();
      glyphs = font.Count();
      vc::bench::TNoTransformHost host;
      font.BeginUpdate();
      bare.Add(vc::bench::TimeOnce([&] { vc::RunTransformProgram(*program, font, host, {}); }));
      font.EndUpdate();
    }
    std::unique_ptr<vc::TTrueTypeFontManager> doc = Import();
    const int32_t steps = doc->UndoRedoRepeat().UndoCount();
    run.Add(vc::bench::TimeOnce([&] { doc->Transform(); }));
    if (doc->UndoRedoRepeat().UndoCount() != steps + 1) {
      failed = true;
      break;
    }
    recordBytes = doc->UndoRedoRepeat().Size();
    undo.Add(vc::bench::TimeOnce([&] { doc->PerformUndo(1); }));
    redo.Add(vc::bench::TimeOnce([&] { doc->PerformRedo(1); }));
  }
  forms = saved;
  if (failed) {
    state.SkipWithError("the transformation made no undo step");
    return;
  }
  std::printf("Noto Sans CJK JP face 0, %d glyphs, script Move, Scale 90 %%, Rotate 5, Skew 10, Italic:\n", glyphs);
  bare.Print("bare run (no record)");
  run.Print("through the worker (run + record)");
  undo.Print("undo (replay)");
  redo.Print("redo (replay)");
  const double recording = run.Wall() - bare.Wall();
  const double replays = undo.Wall() + redo.Wall();
  std::printf("  recording %.3f s + undo and redo %.3f s = %.3f s against the bare run's %.3f s (ratio %.2f, "
              "aim below 1); record %.1f MB\n",
              recording, replays, recording + replays, bare.Wall(), (recording + replays) / bare.Wall(),
              recordBytes / 1e6);
  state.counters["glyphs"] = glyphs;
  state.counters["bare_wall_s"] = bare.Wall();
  state.counters["bare_cpu_s"] = bare.Cpu();
  state.counters["worker_wall_s"] = run.Wall();
  state.counters["worker_cpu_s"] = run.Cpu();
  state.counters["undo_wall_s"] = undo.Wall();
  state.counters["redo_wall_s"] = redo.Wall();
  state.counters["ratio_overhead"] = (recording + replays) / bare.Wall();
}
BENCHMARK(BM_TransformWithUndo)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
