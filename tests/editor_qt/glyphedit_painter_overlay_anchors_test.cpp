// The anchors on the canvas: the icons of DejaVu Sans "a" where fontTools
// reads its base anchors from GPOS (tests/editor/oracle/base_anchors.py),
// the label texts, the overlap pass over the labels, a helper layer
// without anchors, and a dragged anchor that follows unless auto-attached.

#include <sstream>

#include "editor/glyphedit_common.h"
#include "editor/qt/glyphedit_painter_overlay.h"
#include "editor_qt/overlay_test_support.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/glyph_layers.h"
#include "support/oracle.h"

namespace vc::testing {
namespace {

TEST(PainterOverlayAnchorLabels, TextsAndTheOverlapPass) {
  EXPECT_EQ(AnchorLabelText("top", 0, TAnchorType::atBase), "top");
  EXPECT_EQ(AnchorLabelText("top", 1, TAnchorType::atBase), "top 1");
  EXPECT_EQ(AnchorLabelText("top", 2, TAnchorType::atMark), "top 2 [M]");
  EXPECT_EQ(AnchorLabelText("top", 0, TAnchorType::atMark), "top [M]");
  EXPECT_EQ(AnchorLabelText("cursive", 0, TAnchorType::atEntry), "cursive [Entry]");
  EXPECT_EQ(AnchorLabelText("cursive", 0, TAnchorType::atExit), "cursive [Exit]");

  struct Case {
    const char* Name;
    std::vector<std::pair<TPoint, int>> Labels;  // wanted place, text width
    std::vector<TPoint> Expected;                // in the sorted order
  };
  const std::vector<Case> cases = {
      // 1.25 x 14 = 17.5 rounds to 18; the third is compared with the moved
      // second only and stays on the first's row.
      {"three on one row", {{{30, 100}, 60}, {{10, 100}, 60}, {{20, 100}, 60}}, {{10, 100}, {20, 118}, {30, 100}}},
      {"far apart", {{{10, 100}, 60}, {{200, 100}, 60}}, {{10, 100}, {200, 100}}},
      {"the wider one decides", {{{10, 100}, 100}, {{80, 105}, 20}}, {{10, 100}, {80, 123}}},
      {"rows apart", {{{10, 100}, 60}, {{10, 114}, 60}}, {{10, 100}, {10, 114}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TAnchorLabels labels;
    for (const auto& [point, width] : c.Labels) {
      auto label = std::make_unique<TAnchorLabel>();
      label->vPointOrg = point;
      label->vPointUse = {-1, -1};
      label->vTextWidth = width;
      labels.push_back(std::move(label));
    }
    RepositionLabels(labels, 14);
    ASSERT_EQ(labels.size(), c.Expected.size());
    for (size_t i = 0; i < labels.size(); ++i) {
      EXPECT_EQ(labels[i]->vPointUse.X, c.Expected[i].X) << i;
      EXPECT_EQ(labels[i]->vPointUse.Y, c.Expected[i].Y) << i;
    }
  }
}

class PainterOverlayAnchors : public PainterFixture {
protected:
  void SetUp() override {
    PainterFixture::SetUp();
    fFont = &SharedFont(kDejaVuSans);
    fA = GlyphNamed(*fFont, "a");
    // "a" (2048 units per em) at 0.1 with its origin at (100, 250).
    ShowGlyph(fA, 0.1, 100, 250);
  }
  QPoint Pixel(double aX, double aY) const {
    const TPoint p = fPainter->UnitsToCanvas(aX, aY);
    return QPoint(p.X, p.Y);
  }
  // The painted frame with and without the anchors.
  std::pair<QImage, QImage> Frames() {
    fSettings.ShowAnchors = false;
    QImage without = PaintFrame().copy();
    fSettings.ShowAnchors = true;
    QImage with = PaintFrame().copy();
    return {without, with};
  }
  TVarAnchorSetList& Sets() {
    TVarAnchorSetList* list = nullptr;
    EXPECT_TRUE(fFont->FeatureSet().Anchors().FindByGlyph(fA, list));
    return *list;
  }
  TFontContainer* fFont = nullptr;
  TGlyphContainer* fA = nullptr;
};

TEST_F(PainterOverlayAnchors, IconsWhereFontToolsReadsTheAnchors) {
  const TOracleResult oracle = RunOracle("editor/oracle/base_anchors.py", {kDejaVuSans, "a"});
  ASSERT_EQ(oracle.Status, 0) << oracle.Output;
  ASSERT_FALSE(oracle.Lines().empty());
  const auto [without, with] = Frames();
  SaveFrame(with, "vc-overlay-anchors.png");
  for (const std::string& line : oracle.Lines()) {
    std::istringstream in(line);
    double x = 0, y = 0;
    in >> x >> y;
    SCOPED_TRACE(line);
    const QPoint p = Pixel(x, y);
    // The icon is centred on the anchor: it changes the pixels about the
    // point on both sides.
    EXPECT_GT(Changed(without, with, p + QPoint(-4, 0), 2), 0);
    EXPECT_GT(Changed(without, with, p + QPoint(0, 4), 2), 0);
  }
  // Every anchor the painter drew is one fontTools knows.
  int drawn = 0;
  for (int s = 0; s < Sets().Count(); ++s)
    if (!Sets().Items(s).Mark())
      for (int i = 0; i < Sets().Items(s).AnchorsLayers().DefaultMaster()->Anchors().Count(); ++i) ++drawn;
  EXPECT_EQ(drawn, static_cast<int>(oracle.Lines().size()));
}

TEST_F(PainterOverlayAnchors, AHelperLayerWithoutAnchorsShowsNone) {
  TGlyphLayerDesignHelper* helper = fA->Layers()->AddHelper(fFont->FontMasters().DefaultMaster(), "helper");
  helper->GetSelection().SetSelectionModeForw(TElementSelectionMode::smElement);
  fPainter->fActiveLayer = helper;
  fPainter->fEditingAuxiliary = true;
  const auto [without, with] = Frames();
  EXPECT_EQ(with, without);
  // The master shows them.
  fPainter->fActiveLayer = fA->Layers()->DefaultMaster();
  fPainter->fEditingAuxiliary = false;
  const auto [masterWithout, masterWith] = Frames();
  EXPECT_NE(masterWith, masterWithout);
}

TEST_F(PainterOverlayAnchors, ASelectedAnchorFollowsTheDragUnlessAutoAttached) {
  TVarAnchorSet& set = Sets().Items(0);
  TOTGPOSAnchor& anchor = set.AnchorsLayers().DefaultMaster()->Anchors()[0];
  PaintFrame();  // the view's conversions
  const QPoint at = Pixel(anchor.XCoord(), anchor.YCoord());
  const QPoint to = Pixel(anchor.XCoord() + 600, anchor.YCoord() - 600);  // 60 pixels right and down
  fA->Layers()->DefaultMaster()->GetSelection().AnchorSelection().AddSelection(set.AnchorClass()->Id(), set.Mark(), 0);
  TDragData drag;
  drag.StartFrom({0, 0});
  drag.MoveTo({600, -600});
  drag.CalculateBestEndPoint(false);  // the drag's whole-unit difference
  fPainter->fDragData = &drag;
  fPainter->fGlyphMode = TGlyphMode::GM_MoveAnchorStarted;
  const auto [without, with] = Frames();
  SaveFrame(with, "vc-overlay-anchor-drag.png");
  SCOPED_TRACE(std::to_string(at.x()) + "," + std::to_string(at.y()) + " -> " + std::to_string(to.x()) + "," +
               std::to_string(to.y()));
  EXPECT_GT(Changed(without, with, to + QPoint(-4, 0), 2), 0);
  anchor.AutoAttached();
  const auto [autoWithout, autoWith] = Frames();
  EXPECT_EQ(Changed(autoWithout, autoWith, to + QPoint(-4, 0), 2), 0);
  EXPECT_GT(Changed(autoWithout, autoWith, at + QPoint(-4, 0), 2), 0);
}

}  // namespace
}  // namespace vc::testing
