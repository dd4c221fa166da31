#pragma once
// Support of the outline edit tests: a made one-master font whose glyphs a
// test fills, a check that runs an action once (the test looks at the
// result), undoes it (the font must be back) and then runs the full round
// trip, the glyph layer's contours as point lists, and a switch for the
// program's real merge.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "action_test_support.h"
#include "geometry/region_oracle.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "tools/merge/qm_merge_vl_operation.h"

namespace vc::testing {

// A one-master font of 1000 units per em; glyphs are added by the tests.
struct TEditFont {
  TTestDocument Doc;
  TFontContainer& Font = Doc.FontContainer();
  TFontMaster* Regular = nullptr;
  TEditFont() {
    EnsureReferenceData();
    Font.Init(false, 0);
    Font.GlobalMetrics().fUnitsPerEm = 1000;
    Regular = Font.FontMasters().DefaultMaster();
    Font.LayerInstance().SetLayer(Regular);
  }
  // A new glyph whose default master layer aFill fills.
  TGlyphContainer* Glyph(const std::string& aName, const std::function<void(TGlyphLayerNew&)>& aFill) {
    Font.BeginUpdate();
    TGlyphContainer* g = Font.AddGlyph();
    g->SetName(aName);
    aFill(*g->Layers()->FindByMaster(Regular));
    Font.EndUpdate();
    return g;
  }
  TGlyphLayerNew& Layer(TGlyphContainer* aGlyph) { return *aGlyph->Layers()->FindByMaster(Regular); }
};

// A point as the tests write them: position and on-curve flag.
struct TP {
  double X, Y;
  bool On = true;
  friend bool operator==(const TP&, const TP&) = default;
};
inline std::ostream& operator<<(std::ostream& aOut, const TP& aPoint) {
  return aOut << "(" << aPoint.X << ", " << aPoint.Y << (aPoint.On ? "" : " off") << ")";
}

inline void AddPath(TGlyphLayerNew& aLayer, TBezierCurve aCurve, const std::vector<TP>& aPoints, bool aClosed = true) {
  auto c = std::make_unique<TContour>(aCurve);
  for (const TP& p : aPoints) c->AddNewPointDouble(p.X, p.Y, p.On);
  c->SetClosed(aClosed);
  aLayer.Outline().Elements().AddPath(std::move(c));
}

// The points of each path element of the layer, in list order.
inline std::vector<std::vector<TP>> Paths(TGlyphLayerNew& aLayer) {
  std::vector<std::vector<TP>> result;
  for (const auto& e : aLayer.Outline().Elements()) {
    const TOutlinePath* path = e->AsPath();
    if (!path) continue;
    std::vector<TP> points;
    for (const TTrueTypePoint* p : path->Contour()) points.push_back({p->Coordinate.X, p->Coordinate.Y, p->OnCurve});
    result.push_back(points);
  }
  return result;
}

inline std::vector<int32_t> Elements(const TElementSelection& aSelection) {
  std::vector<int32_t> result;
  for (const TElementSelectionItem& item : aSelection.Items()) result.push_back(item.ElementIndex);
  return result;
}

inline std::vector<std::pair<int32_t, int32_t>> Points(const TPointSelection& aSelection) {
  std::vector<std::pair<int32_t, int32_t>> result;
  for (const TPointSelectionItem& item : aSelection.Items()) result.emplace_back(item.ElementIndex, item.PointIndex);
  return result;
}

// Performs aAction on aGlyph after aSelect set the layer's selection and
// lets aCheck look at the result; undoes it (the font must be as before),
// then selects again and runs the round trip. Returns the first perform.
inline TActionSteps::TPerformed CheckedRoundTrip(TFontContainer& aFont, TGlyphContainer* aGlyph, TActionBase& aAction,
                                                const std::function<void(TGlyphLayerNew&)>& aSelect,
                                                const std::function<void(const TActionSteps::TPerformed&)>& aCheck) {
  TActionSteps driver(aFont);
  driver.Selection.SetSelected(aGlyph->GlyphIndex(), true);
  TGlyphLayerNew& layer = *aGlyph->Layers()->DefaultMaster();
  layer.GetSelection().ClearSelections();
  if (aSelect) aSelect(layer);
  const std::vector<uint8_t> before = Snapshot(aFont, driver.Selection);
  TActionSteps::TPerformed done = driver.Perform(aAction);
  EXPECT_TRUE(done.Recorded);
  if (!done.Recorded) return done;
  if (aCheck) aCheck(done);
  driver.Replay(done.Record);
  EXPECT_TRUE(Snapshot(aFont, driver.Selection) == before) << "the undo did not restore the font";
  layer.GetSelection().ClearSelections();
  if (aSelect) aSelect(layer);
  RoundTrip(driver, aFont, aAction);
  layer.GetSelection().ClearSelections();
  return done;
}

// The program's merge for the boolean operations while in scope.
struct TRealMerge {
  TRealMerge() { SetMergeSelectedElementsHook(&merge::MergeSelectedElements); }
  ~TRealMerge() { SetMergeSelectedElementsHook(nullptr); }
};

// Twice the signed area of a contour, from its fine flattening.
inline double Area2(const TContour& aContour) { return oracle::SignedArea2(oracle::FlattenContour(aContour)); }

}  // namespace vc::testing
