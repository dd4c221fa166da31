// One command of the font document as the glyph editor makes it when a
// point drag is released: one point of one glyph moved (a whole undo step,
// with the hinting walk over every layer of the font), then its undo. On
// DejaVu Sans ("A", whose instructions and those of the composites using it
// go) and Noto Sans CJK JP face 0 (the glyph with the most points). Prints
// milliseconds per command (median and range) against the 16 ms frame.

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
#include "outline/glyph_layer_selection.h"
#include "outline/glyph_layers.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "variation/font_masters.h"

namespace {

struct TCase {
  const char* Name;
  const char* Path;
  int Face;
  const char* Glyph;  // null: the glyph with the most points
};

const TCase kCases[] = {
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, "A"},
    {"Noto Sans CJK JP", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0, nullptr},
};

vc::TGlyphContainer* FindGlyph(vc::TFontContainer& aFont, const char* aName) {
  vc::TGlyphContainer* best = nullptr;
  int32_t most = 0;
  for (int32_t g = 0; g < aFont.Count(); ++g) {
    vc::TGlyphContainer* glyph = aFont.Items(g);
    if (aName) {
      if (glyph->Name() == aName) return glyph;
      continue;
    }
    vc::TOutlineBase* outline = glyph->MainOutline();
    if (outline && outline->HasContours() && outline->NumberOfPoints() > most) {
      most = outline->NumberOfPoints();
      best = glyph;
    }
  }
  return best;
}

using vc::bench::Median;

// Imports face aFace of aPath into the document's font.
void ImportFace(vc::TTrueTypeFontManager& aDoc, const char* aPath, int aFace) {
  vc::TMemoryStream file;
  file.LoadFromFile(aPath);
  file.SetPosition(vc::bench::FaceOffset(file.Bytes(), aFace));
  vc::TOpenTypeImporter importer(&aDoc.FontContainer());
  importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);
  importer.ImportFromStream(file, vc::TImportContext::Normal);
}

void BM_MovePointAndUndo(benchmark::State& state) {
  vc::bench::EnsureReferenceData("vc-document-bench");
  vc::TGarbageCollector::SetActive(false);
  const TCase& c = kCases[state.range(0)];
  vc::TTrueTypeFontManager doc;
  vc::TFontContainer& font = doc.FontContainer();
  ImportFace(doc, c.Path, c.Face);
  vc::TGlyphContainer* glyph = FindGlyph(font, c.Glyph);
  if (!glyph) {
    state.SkipWithError("no glyph");
    return;
  }
  font.LayerInstance().SetLayer(font.FontMasters().DefaultMaster());
  doc.SetSelectedGlyph(*glyph);
  vc::TGlyphLayerNew& layer = *glyph->Layers()->DefaultMaster();
  std::vector<double> perform, undo;
  for (auto _ : state) {
    layer.GetSelection().ClearSelections();
    layer.GetSelection().AddPointSelection(0, 0);
    vc::TActionOutlineMovePoints move(&font, vc::TActionType::atOutlineMovePoints,
                                      vc::TSelectionTarget::stActiveLayer);
    move.fOffset = {3, 2};
    double t = vc::bench::WallSeconds();
    doc.PerformSelectionAction(move);
    perform.push_back(vc::bench::WallSeconds() - t);
    t = vc::bench::WallSeconds();
    doc.PerformUndo(1);
    undo.push_back(vc::bench::WallSeconds() - t);
  }
  auto report = [&](const char* aStep, std::vector<double>& aTimes) {
    const auto [lo, hi] = std::minmax_element(aTimes.begin(), aTimes.end());
    std::printf("%s (%d glyphs), glyph %s: %s %.3f ms median (%.3f .. %.3f) per command, frame 16 ms\n", c.Name,
                font.Count(), glyph->Name().c_str(), aStep, Median(aTimes) * 1e3, *lo * 1e3, *hi * 1e3);
    state.counters[std::string(aStep) + "_ms"] = Median(aTimes) * 1e3;
  };
  report("move", perform);
  report("undo", undo);
  vc::TGarbageCollector::SetActive(true);
}

BENCHMARK(BM_MovePointAndUndo)->Arg(0)->Arg(1)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

// The document's "Sort Glyphs" step by name on the whole font, then its
// undo (the glyph order record replayed). Prints seconds per command.
void BM_SortGlyphsByNameAndUndo(benchmark::State& state) {
  vc::bench::EnsureReferenceData("vc-document-bench");
  vc::TGarbageCollector::SetActive(false);
  const TCase& c = kCases[state.range(0)];
  vc::TTrueTypeFontManager doc;
  ImportFace(doc, c.Path, c.Face);
  std::vector<double> sort, undo;
  for (auto _ : state) {
    double t = vc::bench::WallSeconds();
    doc.SortGlyphs(vc::TGlyphSortBy::gsbName);
    sort.push_back(vc::bench::WallSeconds() - t);
    t = vc::bench::WallSeconds();
    doc.PerformUndo(1);
    undo.push_back(vc::bench::WallSeconds() - t);
  }
  auto report = [&](const char* aStep, std::vector<double>& aTimes) {
    const auto [lo, hi] = std::minmax_element(aTimes.begin(), aTimes.end());
    std::printf("%s (%d glyphs): %s %.3f s median (%.3f .. %.3f) per command\n", c.Name, doc.FontContainer().Count(),
                aStep, Median(aTimes), *lo, *hi);
    state.counters[std::string(aStep) + "_s"] = Median(aTimes);
  };
  report("sort by name", sort);
  report("undo sort", undo);
  vc::TGarbageCollector::SetActive(true);
}

BENCHMARK(BM_SortGlyphsByNameAndUndo)->Arg(1)->Iterations(5)->Unit(benchmark::kSecond);
