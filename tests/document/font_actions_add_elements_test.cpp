// Adding elements to layers: pastes of paths, components and nothing at
// each target through the round trip, the selection they leave, direction
// fixing and curve conversion, decorations that come with a paste and leave
// with its undo, damaged records, and the fit of outside artwork to the
// font (reset to the capital height, stored fit, unusable stored values).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "action_test_support.h"
#include "document/font_actions_add_elements.h"
#include "geometry/outline_contours.h"
#include "outline/outline_elements.h"
#include "outline/path_decorations.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace testing {
namespace {

// Two masters, units per em 1000, capital height 700 at Regular; glyph
// "a" (a box in both masters, one decoration at Regular) and glyph "dot"
// (a small box), which a paste places as a component.
struct TPasteFont {
  TTestDocument Doc;
  TFontContainer& Font = Doc.FontContainer();
  TFontMaster* Regular = nullptr;
  TFontMaster* Bold = nullptr;
  TGlyphContainer* A = nullptr;
  TGlyphContainer* Dot = nullptr;
  TPasteFont() {
    EnsureReferenceData();
    Font.Init(false, 0);
    Font.BeginUpdate();
    Font.GlobalMetrics().fUnitsPerEm = 1000;
    Regular = Font.FontMasters().DefaultMaster();
    Bold = Font.FontMasters().AddMaster();
    Regular->Metrics().f_cpht = 700;
    A = Font.AddGlyph();
    A->SetName("a");
    THelperBetweenMasters::AddBox(*A->Layers()->FindByMaster(Regular), 100, 0, 400, 500);
    THelperBetweenMasters::AddBox(*A->Layers()->ForceMaster(Bold, false), 80, 0, 460, 520);
    Dot = Font.AddGlyph();
    Dot->SetName("dot");
    THelperBetweenMasters::AddBox(*Dot->Layers()->FindByMaster(Regular), 0, 0, 50, 50);
    TGlyphLayerNew& regular = *A->Layers()->FindByMaster(Regular);
    TPathDecoration* own = regular.EditPathDecorations().Add();
    own->NodeId = (*regular.Outline().Elements().OutlineContours()[0])[1]->NodeId();
    own->DecorationType = TPathDecorationType::pdCorner;
    own->Glyph = Dot;
    Font.EndUpdate();
    Font.LayerInstance().SetLayer(Regular);
  }
  TGlyphLayerNew& Layer(TFontMaster* aMaster) const { return *A->Layers()->FindByMaster(aMaster); }
};

TPasteFont& PasteFont() {
  static TPasteFont* font = new TPasteFont;
  return *font;
}

// The list pasted: a counter-clockwise quadratic triangle (the wrong way
// for a quadratic outer contour) and a cubic curve, plus a component of
// "dot" when asked; a list outside any outline, as a clipboard's is.
struct TPasteList {
  TOutlineElements Elements;
  TPasteList(TPasteFont& aFont, bool aComponent) : Elements(nullptr) {
    Elements.AddPath(MakeContour(TBezierCurve::bcQuadraticTTF, {{500, 0, true}, {700, 0, true}, {600, 200, true}}));
    Elements.AddPath(MakeContour(TBezierCurve::bcCubicCFF, {{0, 600, true},
                                                             {20, 700, false},
                                                             {80, 700, false},
                                                             {100, 600, true},
                                                             {50, 550, true}}));
    if (aComponent) {
      TOutlineComponent* c = Elements.AddComponent();
      c->Component().SetGlyph(aFont.Dot);
    }
  }
};

// The first glyph's (first) layer step of a record: its added flag and, when set,
// the recorded selection and decoration count.
struct TAddStep {
  bool Included = false;
  bool Added = false;
  std::vector<int32_t> Selection;
  int32_t Decorations = -1;
};
TAddStep StepOf(const TActionRecord& aRecord) {
  TBytesStream s(aRecord.Data);
  TAddStep step;
  const uint8_t kind = aRecord.Target == TSelectionTarget::stAllLayers ? ReadUInt8(s) : 3;
  step.Included = ReadBoolean(s);
  if (!step.Included) return step;
  if (kind == 2) {
    // A glyph block: the first master layer's data.
    const int64_t block = s.Position();
    TIntegerList table;
    table.LoadFromStream(s);
    s.SetPosition(block + table[0]);
  }
  ReadDouble(s);
  ReadDouble(s);
  step.Added = ReadBoolean(s);
  if (!step.Added) return step;
  TElementSelection selection;
  selection.LoadFromStream(s);
  for (const TElementSelectionItem& item : selection.Items()) step.Selection.push_back(item.ElementIndex);
  step.Decorations = ReadInt32(s);
  return step;
}

std::vector<int32_t> SelectedElements(TGlyphLayerNew& aLayer) {
  std::vector<int32_t> result;
  for (const TElementSelectionItem& item : aLayer.GetSelection().ElementSelection().Items())
    result.push_back(item.ElementIndex);
  return result;
}

class AddElementsActions : public ActionTest {};

TEST_F(AddElementsActions, PastesRoundTripAtEveryTarget) {
  struct TCase {
    const char* Name;
    TSelectionTarget Target;
    bool Component;
    bool FixDirection;
    TPreferredBezierCurve Format;
  };
  const TCase cases[] = {
      {"paths into the active layer", TSelectionTarget::stActiveLayer, false, false,
       TPreferredBezierCurve::pbcAsIsQuadratic},
      {"paths and a component, direction fixed", TSelectionTarget::stActiveLayer, true, true,
       TPreferredBezierCurve::pbcAsIsQuadratic},
      {"into all layers, converted to cubic", TSelectionTarget::stAllLayers, true, true,
       TPreferredBezierCurve::pbcCubicCFF},
  };
  TPasteFont& f = PasteFont();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPasteList list(f, c.Component);
    TActionSteps driver(f.Font);
    driver.EditAcrossLayers = c.Target == TSelectionTarget::stAllLayers;
    driver.Selection.SetSelected(f.A->GlyphIndex(), true);
    TGlyphLayerNew& layer = f.Layer(f.Regular);
    layer.GetSelection().ClearSelections();
    layer.GetSelection().AddElementSelection(0);
    const int32_t before = layer.Outline().Elements().Count();
    TActionOutlineAddElements paste(&f.Font, TActionType::atOutlineAddElements, c.Target);
    paste.SetElements(&list.Elements);
    paste.SetFixContourDirection(c.FixDirection);
    paste.SetPreferredOutlineFormat(c.Format);
    const TRoundTrip r = RoundTrip(driver, f.Font, paste);
    ASSERT_TRUE(r.Performed.Recorded);
    // The redo left the pasted elements in place, as the perform did.
    const int32_t pasted = c.Component ? 3 : 2;
    TOutlineElements& elements = layer.Outline().Elements();
    const TActionRecord redone = driver.Replay(r.Undo2);
    ASSERT_EQ(elements.Count(), before + pasted);
    std::vector<int32_t> expected;
    for (int32_t i = before; i < before + pasted; ++i) expected.push_back(i);
    EXPECT_EQ(SelectedElements(layer), expected);
    const TAddStep step = StepOf(r.Performed.Record);
    EXPECT_TRUE(step.Added);
    EXPECT_EQ(step.Selection, expected);
    EXPECT_EQ(step.Decorations, 0);
    TOutlinePath* triangle = nullptr;
    ASSERT_TRUE(elements.ElementAsPath(before, triangle));
    // The quadratic triangle runs counter-clockwise as pasted; fixing turns
    // it clockwise (its first point stays first). Made cubic, it already
    // runs the way cubic outer contours do.
    const TContour& t = triangle->Contour();
    const bool clockwise = t.Count() == 3 && t[1]->Coordinate.X == 600 && t[1]->Coordinate.Y == 200;
    EXPECT_EQ(clockwise, c.FixDirection && c.Format != TPreferredBezierCurve::pbcCubicCFF);
    if (c.Format == TPreferredBezierCurve::pbcCubicCFF) {
      EXPECT_EQ(t.BezierCurve(), TBezierCurve::bcCubicCFF);
    }
    if (c.Component) {
      TOutlineComponent* component = nullptr;
      ASSERT_TRUE(elements.ElementAsComponent(before + 2, component));
      EXPECT_EQ(component->Component().GetGlyph(), f.Dot);
    }
    if (c.Target == TSelectionTarget::stAllLayers) {
      EXPECT_EQ(f.Layer(f.Bold).Outline().Elements().Count(), 1 + pasted);
    }
    // Back to the font as it was for the next case.
    driver.Replay(redone);
    ASSERT_EQ(elements.Count(), before);
  }
}

TEST_F(AddElementsActions, AnEmptyPasteRecordsFalseAndClearsTheSelection) {
  TPasteFont& f = PasteFont();
  TOutlineElements none(nullptr);
  TActionSteps driver(f.Font);
  driver.Selection.SetSelected(f.A->GlyphIndex(), true);
  TGlyphLayerNew& layer = f.Layer(f.Regular);
  layer.GetSelection().AddElementSelection(0);
  TActionOutlineAddElements paste(&f.Font, TActionType::atOutlineAddElements, TSelectionTarget::stActiveLayer);
  paste.SetElements(&none);
  const TRoundTrip r = RoundTrip(driver, f.Font, paste);
  const TAddStep step = StepOf(r.Performed.Record);
  EXPECT_TRUE(step.Included);
  EXPECT_FALSE(step.Added);
  // The replays do nothing with a false layer: the selection stays empty.
  const TActionRecord redone = driver.Replay(r.Undo2);
  EXPECT_TRUE(SelectedElements(layer).empty());
  driver.Replay(redone);
}

TEST_F(AddElementsActions, DecorationsComeWithThePasteAndLeaveWithItsUndo) {
  TPasteFont& f = PasteFont();
  TPasteList list(f, false);
  // Two decorations on the pasted triangle's nodes (the copies keep the
  // node ids); a third one on no node.
  TPathDecorations decorations;
  for (int32_t point : {0, 2}) {
    TPathDecoration* d = decorations.Add();
    d->NodeId = (*list.Elements.OutlineContours()[0])[point]->NodeId();
    d->DecorationType = TPathDecorationType::pdCorner;
    d->Glyph = f.Dot;
  }
  decorations.Add()->DecorationType = TPathDecorationType::pdCap;
  TGlyphLayerNew& layer = f.Layer(f.Regular);
  const TPathDecorations& own = layer.PathDecorations();
  ASSERT_EQ(own.Count(), 1);
  const int64_t ownNode = own[0]->NodeId;
  TActionSteps driver(f.Font);
  driver.Selection.SetSelected(f.A->GlyphIndex(), true);
  TActionOutlineAddElements paste(&f.Font, TActionType::atOutlineAddElements, TSelectionTarget::stActiveLayer);
  paste.SetElements(&list.Elements);
  paste.SetDecorations(&decorations);
  const std::vector<uint8_t> before = Snapshot(f.Font, driver.Selection);
  const TActionSteps::TPerformed done = driver.Perform(paste);
  ASSERT_TRUE(done.Recorded);
  EXPECT_EQ(StepOf(done.Record).Decorations, 3);
  ASSERT_EQ(own.Count(), 4);
  const TActionRecord undone = driver.Replay(done.Record);
  EXPECT_TRUE(Snapshot(f.Font, driver.Selection) == before);
  // Exactly the pasted ones left: the layer's own decoration is the one kept.
  ASSERT_EQ(own.Count(), 1);
  EXPECT_EQ(own[0]->NodeId, ownNode);
  // The redo brings back the two that sit on nodes (the unattached one
  // leaves no record), resolved on the read-back triangle.
  const TActionRecord redone = driver.Replay(undone);
  ASSERT_EQ(own.Count(), 3);
  TContour* contour = nullptr;
  int32_t element = -1, node = -1;
  const int32_t triangle = layer.Outline().Elements().Count() - 2;
  ASSERT_TRUE(TPathDecorations::Resolve(own[1], &layer, contour, element, node));
  EXPECT_EQ(element, triangle);
  EXPECT_EQ(node, 0);
  ASSERT_TRUE(TPathDecorations::Resolve(own[2], &layer, contour, element, node));
  EXPECT_EQ(node, 2);
  EXPECT_EQ(own[2]->Glyph, f.Dot);
  EXPECT_EQ(StepOf(redone).Decorations, 2);
  driver.Replay(redone);
  EXPECT_TRUE(Snapshot(f.Font, driver.Selection) == before);
  ASSERT_EQ(own.Count(), 1);
}

TEST_F(AddElementsActions, DamagedRecordsRaiseAndChangeNothing) {
  // Included, two edges, added, then the selection (count, two indexes)
  // and the decoration count.
  constexpr size_t kSelectionAt = 1 + 16 + 1;
  struct TDamage {
    const char* Name;
    size_t Offset;
    int32_t Value;
  };
  const TDamage damages[] = {
      {"an element index beyond the layer", kSelectionAt + 4, 40},
      {"a negative element index", kSelectionAt + 8, -3},
      {"more decorations than the layer holds", kSelectionAt + 12, 9},
      {"a negative decoration count", kSelectionAt + 12, -1},
  };
  for (const TDamage& d : damages) {
    SCOPED_TRACE(d.Name);
    TPasteFont f;
    TPasteList list(f, false);
    TActionSteps driver(f.Font);
    driver.Selection.SetSelected(f.A->GlyphIndex(), true);
    TActionOutlineAddElements paste(&f.Font, TActionType::atOutlineAddElements, TSelectionTarget::stActiveLayer);
    paste.SetElements(&list.Elements);
    TActionSteps::TPerformed done = driver.Perform(paste);
    ASSERT_TRUE(done.Recorded);
    ASSERT_EQ(done.Record.Data.size(), kSelectionAt + 16);
    std::memcpy(&done.Record.Data[d.Offset], &d.Value, 4);
    const std::vector<uint8_t> after = Snapshot(f.Font, driver.Selection);
    try {
      driver.Replay(done.Record);
      ADD_FAILURE() << "replayed";
    } catch (const FontException& e) {
      EXPECT_STREQ(e.what(), kUndoHistoryMisfit);
    }
    EXPECT_TRUE(Snapshot(f.Font, driver.Selection) == after);
  }
}

// The fit of outside artwork: a box of (10, 20) - (60, 120), 100 units high.
class ExchangeFit : public ActionTest {
protected:
  static TDoubleRect Fit(TAppSettings& aSettings) {
    TPasteFont& f = PasteFont();
    TOutlineElements elements(nullptr);
    elements.AddPath(MakeContour(TBezierCurve::bcQuadraticTTF,
                                 {{10, 20, true}, {10, 120, true}, {60, 120, true}, {60, 20, true}}));
    TActionOutlineAddElements paste(&f.Font, TActionType::atOutlineAddElements, TSelectionTarget::stActiveLayer);
    paste.SetElements(&elements);
    paste.SetPerformExchangeTransform(true);
    paste.SetExchangeSettings(&aSettings);
    paste.Prepare();
    return elements.OutlineContours().CalculateContourVisualBoundings();
  }
};

TEST_F(ExchangeFit, ResetFitsTheCapitalHeightAndKeepsTheFit) {
  TAppSettings settings;
  settings.VectorImageEPSReset = true;
  settings.VectorImageEPSForceRepositioning = false;
  TDoubleRect box = Fit(settings);
  // Scale 700 / 100 from the box's corner (10, 20).
  EXPECT_NEAR(box.Left, 0, 1e-9);
  EXPECT_NEAR(box.Top, 0, 1e-9);
  EXPECT_NEAR(box.Right, 350, 1e-9);
  EXPECT_NEAR(box.Bottom, 700, 1e-9);
  EXPECT_FALSE(settings.VectorImageEPSReset);
  EXPECT_NEAR(settings.VectorImageEPSPixelsPerEm, 1000.0 / 7, 1e-9);
  EXPECT_EQ(settings.VectorImageEPSOriginX, 10);
  EXPECT_EQ(settings.VectorImageEPSOriginY, 20);
  // The next import uses the stored fit.
  box = Fit(settings);
  EXPECT_NEAR(box.Right, 350, 1e-9);
  EXPECT_NEAR(settings.VectorImageEPSPixelsPerEm, 1000.0 / 7, 1e-9);
}

TEST_F(ExchangeFit, StoredFitAndRepositioning) {
  struct TCase {
    const char* Name;
    double PixelsPerEm;
    bool Reposition;
    TDoubleRect Expected;
    bool Refitted;
  };
  const TCase cases[] = {
      // Scale 1000 / 500 = 2 from the default origin (100, 600).
      {"stored fit", 500, false, {-180, -1160, -80, -960}, false},
      {"stored fit, repositioned", 500, true, {0, 0, 100, 200}, false},
      // Not a usable value: fitted anew as by a reset.
      {"pixels per em 0", 0, false, {0, 0, 350, 700}, true},
      {"pixels per em not finite", std::nan(""), false, {0, 0, 350, 700}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TAppSettings settings;
    settings.VectorImageEPSPixelsPerEm = c.PixelsPerEm;
    settings.VectorImageEPSForceRepositioning = c.Reposition;
    const TDoubleRect box = Fit(settings);
    EXPECT_NEAR(box.Left, c.Expected.Left, 1e-9);
    EXPECT_NEAR(box.Top, c.Expected.Top, 1e-9);
    EXPECT_NEAR(box.Right, c.Expected.Right, 1e-9);
    EXPECT_NEAR(box.Bottom, c.Expected.Bottom, 1e-9);
    EXPECT_TRUE(std::isfinite(settings.VectorImageEPSPixelsPerEm));
    if (c.Refitted) {
      EXPECT_NEAR(settings.VectorImageEPSPixelsPerEm, 1000.0 / 7, 1e-9);
    } else {
      EXPECT_EQ(settings.VectorImageEPSPixelsPerEm, c.PixelsPerEm);
    }
  }
}

}  // namespace
}  // namespace testing
}  // namespace vc
