// The overview's category tree on Noto Sans CJK JP (65,535 glyphs, imported
// untimed): the first full pass over a new tree, a full pass over the
// unchanged font, an outline pass after one glyph's outline changed (the
// whole-tree pass, and the overview's pass given the changed glyph), a full
// pass after one rename given the renamed glyph, and executing "Glyphs" and
// "Unicode" into result sets. Milliseconds per call.

#include <benchmark/benchmark.h>

#include <memory>

#include "../tests/model/model_test_support.h"
#include "bench_font_tables.h"
#include "../tests/views/category_tree.h"
#include "geometry/contour.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "views/resultset.h"

namespace {

const char* cFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";  // face 0: JP

vc::TFontContainer& Font() {
  static const std::unique_ptr<vc::TFontContainer> font = [] {
    vc::testing::EnsureReferenceData();
    auto f = std::make_unique<vc::TFontContainer>();
    vc::TOpenTypeImporter importer(f.get());
    importer.SetFixGlyphNames(vc::TFixGlyphNames::fgnNever);
    vc::TMemoryStream stream;
    stream.LoadFromFile(cFont);
    stream.SetPosition(vc::bench::FaceOffset(stream.Bytes(), 0));
    importer.ImportFromStream(stream, vc::TImportContext::Normal);
    return f;
  }();
  return *font;
}

struct TTree {
  vc::TCategoryManager Manager;
  vc::testing::TCategoryTree Categories;
  TTree() : Categories(vc::testing::BuildCategoryTree(Manager)) {}
};

// One more contour in the glyph's main outline: an outline change.
void AddTriangle(vc::TGlyphContainer& aGlyph) {
  auto c = std::make_unique<vc::TContour>(vc::TBezierCurve::bcCubicCFF);
  c->AddNewPointDouble(0, 0, true);
  c->AddNewPointDouble(0, 100, true);
  c->AddNewPointDouble(100, 100, true);
  c->SetClosed(true);
  aGlyph.MainOutline()->Elements().AddPath(std::move(c));
}

void BM_FirstFullPass(benchmark::State& state) {
  vc::TFontContainer& font = Font();
  for (auto _ : state) {
    state.PauseTiming();
    auto tree = std::make_unique<TTree>();
    state.ResumeTiming();
    tree->Manager.RecalculateCategories(font, true);
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
  }
  state.counters["glyphs"] = font.Count();
}
BENCHMARK(BM_FirstFullPass)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FullPassUnchanged(benchmark::State& state) {
  vc::TFontContainer& font = Font();
  TTree tree;
  tree.Manager.RecalculateCategories(font, true);
  for (auto _ : state) tree.Manager.RecalculateCategories(font, true);
}
BENCHMARK(BM_FullPassUnchanged)->Unit(benchmark::kMillisecond);

void BM_OutlinePassAfterOneGlyphChanged(benchmark::State& state) {
  vc::TFontContainer& font = Font();
  TTree tree;
  tree.Manager.RecalculateCategories(font, true);
  vc::TGlyphContainer* glyph = font.Items(font.Count() / 2);
  for (auto _ : state) {
    state.PauseTiming();
    font.BeginUpdate();
    AddTriangle(*glyph);
    font.EndUpdate(false);
    state.ResumeTiming();
    tree.Manager.RecalculateCategories(font, false);
  }
}
BENCHMARK(BM_OutlinePassAfterOneGlyphChanged)->Unit(benchmark::kMillisecond);

// The whole-tree full pass after one rename (what the overview ran before
// its passes followed the edits).
void BM_FullPassAfterRename(benchmark::State& state) {
  vc::TFontContainer& font = Font();
  TTree tree;
  tree.Manager.RecalculateCategories(font, true);
  vc::TGlyphContainer* glyph = font.Items(font.Count() / 2 + 2);
  int k = 0;
  for (auto _ : state) {
    state.PauseTiming();
    font.BeginUpdate();
    glyph->SetName("renamed" + std::to_string(++k));
    font.EndUpdate(false);
    state.ResumeTiming();
    tree.Manager.RecalculateCategories(font, true);
  }
}
BENCHMARK(BM_FullPassAfterRename)->Unit(benchmark::kMillisecond);

// The overview's passes: the glyph-local categories visit the named glyph.
void BM_FollowingPassAfterOneGlyphChanged(benchmark::State& state) {
  vc::TFontContainer& font = Font();
  TTree tree;
  tree.Manager.RecalculateCategories(font, true);
  vc::TGlyphContainer* glyph = font.Items(font.Count() / 2 + 1);
  vc::TCategoryGlyphChanges changes;
  changes.AddTouched(glyph);
  const bool full = state.range(0) != 0;
  int k = 0;
  for (auto _ : state) {
    state.PauseTiming();
    font.BeginUpdate();
    if (full) {
      glyph->SetName("renamed" + std::to_string(++k));
    } else {
      AddTriangle(*glyph);
    }
    font.EndUpdate(false);
    state.ResumeTiming();
    tree.Manager.RecalculateCategories(font, full, changes);
  }
  state.counters["incremental"] = tree.Manager.LastPassWasIncremental() ? 1 : 0;
}
BENCHMARK(BM_FollowingPassAfterOneGlyphChanged)->Arg(0)->ArgName("full")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FollowingPassAfterOneGlyphChanged)->Arg(1)->ArgName("full")->Unit(benchmark::kMillisecond);

void Execute(benchmark::State& state, vc::TAbstractCategory* aCategory, vc::TFontContainer& aFont) {
  int64_t rows = 0;
  for (auto _ : state) {
    auto set = std::make_unique<vc::TResultSet>(true);
    aCategory->Execute(*set, aFont);
    rows = set->Count();
    state.PauseTiming();
    set.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = double(rows);
}

void BM_ExecuteGlyphs(benchmark::State& state) {
  vc::TFontContainer& font = Font();
  TTree tree;
  tree.Manager.RecalculateCategories(font, true);
  Execute(state, tree.Categories.Glyphs, font);
}
BENCHMARK(BM_ExecuteGlyphs)->Unit(benchmark::kMillisecond);

void BM_ExecuteUnicode(benchmark::State& state) {
  vc::TFontContainer& font = Font();
  TTree tree;
  tree.Manager.RecalculateCategories(font, true);
  Execute(state, tree.Categories.Unicode, font);
}
BENCHMARK(BM_ExecuteUnicode)->Unit(benchmark::kMillisecond);

}  // namespace
