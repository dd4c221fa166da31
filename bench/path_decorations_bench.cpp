// Path decorations as the glyph window meets them: DejaVu Sans "M" with a
// corner on every node and four segments, through ComputeHitContours (the
// painter's placed pieces) and DecomposeLayer on a copy (the drawn and
// exported outline); and 200 decorated glyphs through the flattened form
// the drawing uses.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_reference_data.h"
#include "geometry/contour.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/element_flattening.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "tools/path_decoration_decomposer_v2.h"
#include "variation/font_master.h"

namespace vc {
namespace {

// One decorated font serves both benchmarks. The glyph pointers are borrowed from Font and stay
// usable only while this object lives, which is why they sit beside the container instead of being
// returned on their own.
struct TDecoratedFont {
  TFontContainer Font;
  TGlyphContainer* M = nullptr;
  std::vector<TGlyphContainer*> Decorated;
  int Decorations = 0;

  TDecoratedFont() {
    bench::EnsureReferenceData("vc-bench-decorations");
    TGarbageCollector::SetActive(false);
    // Both entry points are the V2 decomposer's static functions. BM_HitContoursAndDecomposeM
    // calls that class directly, so its figure does not include a detour through this hook.
    SetPathDecorationHook(
        {&TPathDecorationDecomposerV2::DecomposeInto, &TPathDecorationDecomposerV2::ComputeHitContoursIn});
    TOpenTypeImporter importer(&Font);
    importer.ImportFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    Font.BeginUpdate();
    TGlyphContainer* corner = Font.AddGlyph();
    corner->SetName("corner.piece");
    // The off-curve point (30, 30) is exactly the midpoint of the ends (0, 60) and (60, 0), so the
    // piece is stored as a quadratic curve but traces a straight diagonal.
    auto piece = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    piece->AddNewPointDouble(0, 60, true);
    piece->AddNewPointDouble(30, 30, false);
    piece->AddNewPointDouble(60, 0, true);
    corner->MainOutline()->Elements().AddPath(std::move(piece));
    TGlyphContainer* hyphen = nullptr;
    Font.GlyphByName("hyphen", hyphen);
    // The segment piece gets its two attachment anchors here, both at y 635 and 600 units apart
    // (700 - 100). They are put on the hyphen before Decorate hands that glyph out as a segment.
    for (auto [name, x] : {std::pair{"origin", 100}, std::pair{"width", 700}}) {
      TOTGPOSAnchor* a = Font.FeatureSet().Anchors().ForceAnchor(
          hyphen, Font.FeatureSet().AnchorClasses().ForceClass(name), false, 0, Font.FontMasters().DefaultMaster());
      a->SetXCoord(static_cast<int16_t>(x));
      a->SetYCoord(635);
    }
    Font.GlyphByName("M", M);
    // Only M's count is kept, because the "decorations" counter describes the M benchmark alone.
    Decorations = Decorate(M, corner, hyphen);
    // 200 glyphs with contours, decorated alike.
    for (int32_t i = 0; i < Font.Count() && static_cast<int>(Decorated.size()) < 200; ++i) {
      TGlyphContainer* g = Font.Items(i);
      // The corner piece would otherwise be decorated with itself. Glyphs without contours have no
      // nodes to attach to and must not use up one of the 200 places.
      if (g == corner || g->MainOutline()->Elements().OutlineContours().Count() == 0) continue;
      // M was decorated above. A second pass would double its decorations and leave the stored
      // count too low, so it is only added to the list.
      if (g != M) Decorate(g, corner, hyphen);
      Decorated.push_back(g);
    }
    Font.EndUpdate();
  }
  static void Add(TGlyphLayerNew& aLayer, TPathDecorationType aType, TGlyphContainer* aPiece, int64_t aNode) {
    TPathDecoration* d = aLayer.PathDecorations().Add();
    d->DecorationType = aType;
    d->Glyph = aPiece;
    // The piece is recorded both by pointer and by name, and the node by its id, not by its index
    // in the contour.
    d->SetGlyphName(aPiece->Name());
    d->NodeId = aNode;
  }
  // A corner on every node of every contour and segments on the first four
  // on-curve nodes of the first contour.
  static int Decorate(TGlyphContainer* aGlyph, TGlyphContainer* aCorner, TGlyphContainer* aSegment) {
    TGlyphLayerNew& layer = *aGlyph->Layers()->DefaultMaster();
    int count = 0;
    TOutlineContours& contours = layer.Outline().Elements().OutlineContours();
    for (int32_t c = 0; c < contours.Count(); ++c) {
      TContour& contour = *contours[c];
      int segments = 0;
      for (int32_t i = 0; i < contour.Count(); ++i) {
        Add(layer, TPathDecorationType::pdCorner, aCorner, contour[i]->NodeId());
        ++count;
        // With one contour of 12 on-curve nodes this gives 12 corners and 4 segments, so 16 is
        // returned. A first contour with only 3 on-curve nodes gets 3 segments.
        if (c == 0 && contour[i]->OnCurve && segments < 4) {
          Add(layer, TPathDecorationType::pdSegment, aSegment, contour[i]->NodeId());
          ++segments;
          ++count;
        }
      }
    }
    return count;
  }
};

// Built on the first call. Both benchmarks call it ahead of their timing loop, so the import and
// the decorating are never timed.
TDecoratedFont& Font() {
  static TDecoratedFont font;
  return font;
}

void BM_HitContoursAndDecomposeM(benchmark::State& aState) {
  TDecoratedFont& f = Font();
  TGlyphLayerNew& layer = *f.M->Layers()->DefaultMaster();
  TDecorationHitContoursV2 hits;
  for (auto _ : aState) {
    TPathDecorationDecomposerV2::ComputeHitContours(layer, hits);
    // DecomposeInto is given copies of the outline and of the decorations, so the layer is still
    // decorated for the next iteration. Making these copies is part of the measured time.
    TOutlineElements copy(&layer.Outline());
    for (const auto& e : layer.Outline().Elements()) CopyElementInto(copy, *e);
    TPathDecorations decorations;
    decorations.Assign(layer.PathDecorations());
    TPathDecorationDecomposerV2::DecomposeInto(layer, copy, decorations);
    benchmark::DoNotOptimize(copy.Count());
  }
  aState.counters["decorations"] = f.Decorations;
  // hits is reused across iterations, so this is the count left by the last one.
  aState.counters["placed"] = hits.Count();
}
BENCHMARK(BM_HitContoursAndDecomposeM)->Unit(benchmark::kMillisecond);

void BM_FlattenedDecoratedGlyphs(benchmark::State& aState) {
  TDecoratedFont& f = Font();
  for (auto _ : aState)
    for (TGlyphContainer* g : f.Decorated) {
      // The flattened layer is freed at the end of each pass of the inner loop, so its release is
      // timed too. The reported time covers the whole list; divide by "glyphs" for one glyph.
      std::unique_ptr<TGlyphLayerTemp> flat = g->Layers()->DefaultMaster()->BuildFlattenedTemp();
      benchmark::DoNotOptimize(flat.get());
    }
  aState.counters["glyphs"] = static_cast<double>(f.Decorated.size());
}
BENCHMARK(BM_FlattenedDecoratedGlyphs)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vc
