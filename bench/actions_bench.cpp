// Perform, undo and redo of one point-move step, as the glyph editor makes
// it when a drag is released: 20 selected on-curve points dragged with
// paKeepG1 on the Noto Sans CJK JP glyph with the most points (one master,
// the active layer), and on the Inter glyph with the most points whose six
// masters are compatible (all layers at once). The step runs through the
// font document, with its undo record, hinting walk and replays. Prints
// milliseconds per step (median and range over the runs) against the 16 ms
// frame.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_cpu_time.h"
#include "bench_font_tables.h"
#include "bench_reference_data.h"
#include "document/font_actions_points.h"
#include "document/true_type_font_manager.h"
#include "fontdata/reference_data.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layer_selection.h"
#include "outline/glyph_layers.h"
#include "outline/outline_elements.h"
#include "runtime/application_settings.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "variation/font_masters.h"

namespace {

// A case's index arrives as the benchmark argument and drives the whole run: Import loads its face
// into a new document, GlyphWithMostPoints picks the glyph, and BM_MovePointsStep selects points
// there and times perform, undo and redo. One document lives through all iterations, so each step
// starts from the outline the previous one left. Target sets both the layers the move addresses
// and whether the glyph must have compatible layers.
struct TCase {
  const char* Name;
  const char* Path;
  int Face;
  vc::TSelectionTarget Target;
};

const TCase kCases[] = {
    {"Noto Sans CJK JP, active layer", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0,
     vc::TSelectionTarget::stActiveLayer},
    {"Inter, six masters, all layers", "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf", 0,
     vc::TSelectionTarget::stAllLayers},
};

std::unique_ptr<vc::TTrueTypeFontManager> Import(const TCase& aCase) {
  auto doc = std::make_unique<vc::TTrueTypeFontManager>();
  vc::TMemoryStream file;
  file.LoadFromFile(aCase.Path);
  // For a collection this moves the stream to the chosen face's table directory; a file that does
  // not start with "ttcf" gives 0, its beginning.
  file.SetPosition(vc::bench::FaceOffset(file.Bytes(), aCase.Face));
  vc::TOpenTypeImporter importer(&doc->FontContainer());
  importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);
  importer.ImportFromStream(file, vc::TImportContext::Normal);
  return doc;
}

// Returns null when no glyph qualifies. The strict comparison with a start of 0 passes over
// outlines without points and keeps the lowest index among equals.
vc::TGlyphContainer* GlyphWithMostPoints(vc::TFontContainer& aFont, bool aCompatible) {
  vc::TGlyphContainer* best = nullptr;
  int32_t most = 0;
  for (int32_t g = 0; g < aFont.Count(); ++g) {
    vc::TGlyphContainer* glyph = aFont.Items(g);
    vc::TOutlineBase* outline = glyph->MainOutline();
    if (!outline || !outline->HasContours()) continue;
    if (aCompatible && !glyph->Layers()->GetCompatibleLayers()) continue;
    if (outline->NumberOfPoints() > most) {
      most = outline->NumberOfPoints();
      best = glyph;
    }
  }
  return best;
}

using vc::bench::Median;

void BM_MovePointsStep(benchmark::State& state) {
  vc::bench::EnsureReferenceData("vc-actions-bench");
  vc::TGarbageCollector::SetActive(false);
  const TCase& c = kCases[state.range(0)];
  std::unique_ptr<vc::TTrueTypeFontManager> doc = Import(c);
  vc::TFontContainer* font = &doc->FontContainer();
  const bool allLayers = c.Target == vc::TSelectionTarget::stAllLayers;
  vc::TGlyphContainer* glyph = GlyphWithMostPoints(*font, allLayers);
  if (!glyph) {
    state.SkipWithError("no glyph");
    return;
  }
  font->LayerInstance().SetLayer(font->FontMasters().DefaultMaster());
  vc::TGlyphLayerNew& layer = *glyph->Layers()->DefaultMaster();
  vc::TGlyphLayerSelection& selection = layer.GetSelection();
  vc::TOutlineElements& elements = layer.Outline().Elements();
  // Both loops test the count, so selection stops at 20 even in the middle of a contour, and an
  // outline with fewer on-curve points yields fewer. The index e counts all elements, including
  // those that are not paths, because the selection addresses points by element.
  for (int32_t e = 0; e < elements.Count() && selection.PointSelection().Count() < 20; ++e) {
    vc::TOutlinePath* path = elements[e]->AsPath();
    if (!path) continue;
    for (int32_t i = 0; i < path->Contour().Count() && selection.PointSelection().Count() < 20; ++i)
      if (path->Contour()[i]->OnCurve) selection.AddPointSelection(e, i);
  }
  // The document receives the address of this local, so it has to stay alive while the steps run.
  vc::TAppSettings settings;
  settings.EditAcrossLayers = true;
  doc->SetAppSettings(&settings);
  doc->SelectedLayerInstance().SetLayer(font->FontMasters().DefaultMaster());
  doc->SelectedGlyphList().SetSelected(glyph->GlyphIndex(), true);
  std::vector<double> perform, undo, redo;
  // Flips after each iteration: the offsets run (3, 2), (-3, -2), (3, 2) and so on. As each
  // iteration ends with its move redone, the drag goes back and forth instead of carrying the
  // points ever further away.
  double sign = 1;
  for (auto _ : state) {
    vc::TActionOutlineMovePoints move(font, vc::TActionType::atOutlineMovePoints, c.Target);
    move.fActions = {vc::TPointAction::paKeepG1};
    move.fOffset = {3 * sign, 2 * sign};
    double t = vc::bench::WallSeconds();
    doc->PerformSelectionAction(move);
    // The difference is computed before push_back runs, so growth of the vector stays out of the
    // figure.
    perform.push_back(vc::bench::WallSeconds() - t);
    t = vc::bench::WallSeconds();
    doc->PerformUndo(1);
    undo.push_back(vc::bench::WallSeconds() - t);
    t = vc::bench::WallSeconds();
    doc->PerformRedo(1);
    redo.push_back(vc::bench::WallSeconds() - t);
    sign = -sign;
  }
  auto report = [&](const char* aStep, std::vector<double>& aTimes) {
    // Needs at least one time, which the fixed iteration count provides. Median sorts its own
    // copy, so lo and hi stay valid; for 50 runs it averages the 25th and 26th values.
    const auto [lo, hi] = std::minmax_element(aTimes.begin(), aTimes.end());
    std::printf("%s, glyph %s (%d points, %d master layers): %s %.3f ms median (%.3f .. %.3f) per step, frame 16 ms\n",
                c.Name, glyph->Name().c_str(), layer.Outline().NumberOfPoints(), glyph->Layers()->MasterCount(),
                aStep, Median(aTimes) * 1e3, *lo * 1e3, *hi * 1e3);
    state.counters[std::string(aStep) + "_ms"] = Median(aTimes) * 1e3;
  };
  report("perform", perform);
  report("undo", undo);
  report("redo", redo);
  vc::TGarbageCollector::SetActive(true);
}

// The arguments index kCases, so a new case needs its own Arg. The library's own time per
// iteration spans all three steps; the counters separate them.
BENCHMARK(BM_MovePointsStep)->Arg(0)->Arg(1)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace
