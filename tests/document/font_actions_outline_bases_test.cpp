// The outline action bases: the per-master table of a glyph-level step
// (aborts, helper layers between masters, no masters), the left edges
// around each layer step and the move an undo makes first, and the
// whole-glyph base restoring the glyph with its anchors.

#include <gtest/gtest.h>

#include "action_test_support.h"
#include "document/font_actions_points.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"

namespace vc {
namespace testing {
namespace {

// A layer step of the swap kind: records the outline, then moves it by
// (7, 3), or empties it; aborts the action at call aAbortAt.
class TOutlineStep : public TActionOutlineBaseEx {
public:
  // Calls is raised before it is compared, so it is at least 1 there and the default aAbortAt of 0
  // never aborts.
  TOutlineStep(TFontContainer* aFont, TSelectionTarget aTarget, int aAbortAt = 0, bool aEmpty = false)
      : TActionOutlineBaseEx(aFont, TActionType::atOutlineJoinContours, aTarget), fAbortAt(aAbortAt), fEmpty(aEmpty) {}
  int Calls = 0;

protected:
  // The outline has to be saved before it changes, since the record must hold the old state. Abort
  // comes last, so the layer that triggers it is still changed and recorded in full.
  void DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override {
    aLayer.SaveOutlineToStream(aStream);
    if (fEmpty)
      aLayer.Outline().Clear();
    else
      aLayer.Outline().MoveOutline(7, 3);
    if (++Calls == fAbortAt) Abort();
  }
  // Serves undo and redo alike: the current outline goes to aOut before aIn replaces it, which
  // makes aOut the record for the opposite direction.
  void DoUndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override {
    aLayer.SaveOutlineToStream(aOut);
    aLayer.LoadOutlineFromStream(aIn, 21);
  }

private:
  int fAbortAt;
  bool fEmpty;
};

// A font with three masters and glyphs "a" and "b", a box in every layer.
struct TThreeMasters {
  TTestDocument Doc;
  TFontContainer& Font = Doc.FontContainer();
  std::vector<TFontMaster*> Masters;
  std::vector<TGlyphContainer*> Glyphs;
  TThreeMasters() {
    Font.Init(false, 0);
    Font.BeginUpdate();
    Masters = {Font.FontMasters().DefaultMaster(), Font.FontMasters().AddMaster(), Font.FontMasters().AddMaster()};
    for (const char* name : {"a", "b"}) {
      TGlyphContainer* glyph = Font.AddGlyph();
      glyph->SetName(name);
      // Each master gets its own box: the first coordinate is 100, 110 and 120 and the third 400,
      // 420 and 440 for masters 0, 1 and 2, so outlines restored to the wrong master would differ.
      for (size_t m = 0; m < Masters.size(); ++m)
        THelperBetweenMasters::AddBox(*glyph->Layers()->ForceMaster(Masters[m], false), 100 + 10.0 * m, 0,
                                      400 + 20.0 * m, 500);
      Glyphs.push_back(glyph);
    }
    Font.EndUpdate();
  }
};

// The table of the glyph block at aOffset of aData.
std::vector<int32_t> TableAt(const std::vector<uint8_t>& aData, int64_t aOffset) {
  // Callers pass offset 1 for the first glyph, to step over its one-byte included flag. The result
  // has one entry per master: where that layer's data starts, or 0 for a layer without data.
  TBytesStream s(aData);
  s.SetPosition(aOffset);
  TIntegerList table;
  table.LoadFromStream(s);
  std::vector<int32_t> result;
  for (int32_t i = 0; i < table.Count(); ++i) result.push_back(table[i]);
  return result;
}

class OutlineActionBases : public ActionTest {};

TEST_F(OutlineActionBases, AbortOnTheSecondMasterStopsTheRest) {
  TThreeMasters f;
  TActionSteps driver(f.Font);
  for (TGlyphContainer* g : f.Glyphs) driver.Selection.SetSelected(g->GlyphIndex(), true);
  // Two glyphs with three masters would give six calls; aborting at call 2 leaves the third layer
  // of "a" and the whole of "b" alone.
  TOutlineStep step(&f.Font, TSelectionTarget::stGlyphs, 2);
  EXPECT_TRUE(step.AutoSelectAll());
  const TRoundTrip r = RoundTrip(driver, f.Font, step, [&] {
    // Steps built here leave aAbortAt at 0, so they do not abort.
    return std::make_unique<TOutlineStep>(&f.Font, TSelectionTarget::stGlyphs);
  });
  EXPECT_FALSE(r.Performed.Continue);
  EXPECT_EQ(step.Calls, 2);
  const std::vector<uint8_t>& data = r.Performed.Record.Data;
  // The flag and the table alone take 1 + 16 = 17 bytes, so a longer record must also hold outline
  // data, and the reads below stay inside it.
  ASSERT_GT(data.size(), 20u);
  EXPECT_EQ(data[0], 1);  // "a" included
  const std::vector<int32_t> table = TableAt(data, 1);
  ASSERT_EQ(table.size(), 3u);
  // The table itself takes 4 bytes for its count and 3 * 4 for its slots, 16 in all, so the first
  // layer's data follows it directly. Offsets count from the start of the table, not from the flag
  // before it.
  EXPECT_EQ(table[0], 16);
  EXPECT_GT(table[1], table[0]);
  // The abort came before the third master, so its slot keeps 0, which cannot be a real offset
  // because the table itself lies there.
  EXPECT_EQ(table[2], 0);
  EXPECT_EQ(data.back(), 0);  // "b" not included
  // The undo replays the two layers and keeps the third one's slot empty.
  const std::vector<int32_t> undoTable = TableAt(r.Undo1.Data, 1);
  EXPECT_EQ(undoTable[0], 16);
  // Moving an outline does not change its stored size, so the second layer starts at the same
  // offset in the undo's own record.
  EXPECT_EQ(undoTable[1], table[1]);
  EXPECT_EQ(undoTable[2], 0);
}

TEST_F(OutlineActionBases, HelperLayerBetweenMastersIsNeverTouched) {
  THelperBetweenMasters f;
  TGlyphLayers& layers = *f.Glyph->Layers();
  // The test proves something only if the helper really sits between the two masters, so this is
  // checked first.
  ASSERT_EQ(layers[1]->LayerKind(), TGlyphLayerKind::glkHelper);
  TActionSteps driver(f.Font);
  driver.Selection.SetSelected(f.Glyph->GlyphIndex(), true);
  TMemoryStream helperBefore;
  layers[1]->SaveOutlineToStream(helperBefore);
  auto helperNow = [&] {
    TMemoryStream s;
    layers[1]->SaveOutlineToStream(s);
    return s.Bytes();
  };
  TOutlineStep step(&f.Font, TSelectionTarget::stGlyphs);
  const TRoundTrip r = RoundTrip(driver, f.Font, step, [&] {
    return std::make_unique<TOutlineStep>(&f.Font, TSelectionTarget::stGlyphs);
  });
  EXPECT_EQ(step.Calls, 2);
  // The table has a slot per master layer, not per layer: three layers, but two entries.
  EXPECT_EQ(TableAt(r.Performed.Record.Data, 1).size(), 2u);
  EXPECT_EQ(helperNow(), helperBefore.Bytes());
  // Both masters moved and came back; the helper never moved.
  EXPECT_EQ(layers.FindByMaster(f.Bold)->Outline().BoundingBox().Left, 80);
  EXPECT_EQ(layers.FindByMaster(f.Regular)->Outline().BoundingBox().Left, 100);
}

TEST_F(OutlineActionBases, GlyphWithoutMastersWritesAnEmptyTable) {
  THelperBetweenMasters f;
  f.Font.BeginUpdate();
  f.Glyph->Layers()->DeleteMaster(f.Regular);
  f.Glyph->Layers()->DeleteMaster(f.Bold);
  f.Font.EndUpdate();
  // Only the helper layer is left, so the glyph still has a layer but none that the step may
  // handle.
  ASSERT_EQ(f.Glyph->Layers()->Count(), 1);
  TActionSteps driver(f.Font);
  driver.Selection.SetSelected(f.Glyph->GlyphIndex(), true);
  TOutlineStep step(&f.Font, TSelectionTarget::stGlyphs);
  const TRoundTrip r = RoundTrip(driver, f.Font, step, [&] {
    return std::make_unique<TOutlineStep>(&f.Font, TSelectionTarget::stGlyphs);
  });
  EXPECT_TRUE(r.Performed.Continue);
  EXPECT_EQ(step.Calls, 0);
  // One flag byte for the included glyph, then a count of 0 in four bytes and no slots. A glyph
  // without masters still counts as included, and the action goes on.
  EXPECT_EQ(r.Performed.Record.Data, (std::vector<uint8_t>{1, 0, 0, 0, 0}));
  EXPECT_EQ(r.Undo1.Data, r.Performed.Record.Data);
}

TEST_F(OutlineActionBases, LeftEdgesSwapOnEveryReplay) {
  for (const bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "step empties the outline" : "step moves the outline");
    THelperBetweenMasters f;
    TActionSteps driver(f.Font);
    driver.Selection.SetSelected(f.Glyph->GlyphIndex(), true);
    // With the active layer as target the record has no per-master table; the two left edges come
    // straight after the flag.
    TOutlineStep step(&f.Font, TSelectionTarget::stActiveLayer, 0, empty);
    const TRoundTrip r = RoundTrip(driver, f.Font, step, [&] {
      return std::make_unique<TOutlineStep>(&f.Font, TSelectionTarget::stActiveLayer);
    });
    auto edges = [](const TActionRecord& aRecord) {
      TBytesStream s(aRecord.Data);
      EXPECT_EQ(ReadUInt8(s), 1);
      // Read into a variable first, because C++ does not fix the order in which two reads passed
      // as arguments would run.
      const double a = ReadDouble(s);
      return std::make_pair(a, ReadDouble(s));
    };
    const auto performed = edges(r.Performed.Record);
    EXPECT_EQ(performed.first, 100);
    // The box starts at 100 and moves by 7, giving 107. For the emptied outline no particular edge
    // value is expected, only that the replays swap it like any other.
    if (!empty) {
      EXPECT_EQ(performed.second, 107);
    }
    // Each replay records the edge it finds and then the edge it leaves, so the undo of 100 to 107
    // holds 107 and then 100, and the redo turns the pair round again.
    EXPECT_EQ(edges(r.Undo1), std::make_pair(performed.second, performed.first));
    EXPECT_EQ(edges(r.Redo), performed);
    EXPECT_EQ(edges(r.Undo2), edges(r.Undo1));
  }
}

TEST_F(OutlineActionBases, UndoFirstPutsAShiftedOutlineWhereTheStepLeftIt) {
  THelperBetweenMasters f;
  TGlyphLayerNew& layer = *f.Glyph->Layers()->FindByMaster(f.Regular);
  TActionSteps driver(f.Font);
  driver.Selection.SetSelected(f.Glyph->GlyphIndex(), true);
  // Drag the top-left corner 10 units left: the left edge moves too.
  layer.GetSelection().AddPointSelection(0, 1);
  const std::vector<uint8_t> before = Snapshot(f.Font, driver.Selection);
  TActionOutlineMovePoints move(&f.Font, TActionType::atOutlineMovePoints, TSelectionTarget::stActiveLayer);
  move.fOffset = {-10, 0};
  const TActionSteps::TPerformed done = driver.Perform(move);
  ASSERT_TRUE(done.Recorded);
  EXPECT_EQ(layer.Outline().BoundingBox().Left, 90);
  // Something moves the whole outline afterwards (a metrics update).
  f.Font.BeginUpdate();
  // Done outside any action, so the record knows nothing of it: the step left the edge at 90, and
  // now it is at 90 + 37 = 127.
  layer.Outline().MoveOutline(37, 0);
  f.Font.EndUpdate();
  // The undo compares the edge of 127 with the recorded 90, moves the outline by -37 and only then
  // takes the step back, ending at 100. Without that first move the later shift would remain in
  // the result.
  driver.Replay(done.Record);
  EXPECT_TRUE(Snapshot(f.Font, driver.Selection) == before);
  EXPECT_EQ(layer.Outline().BoundingBox().Left, 100);
}

// Renames the glyph's anchor positions and adds an anchor of a second class.
class TGlyphStep : public TActionGlyphBase {
public:
  // The anchor classes are borrowed from the feature set and must outlive the step.
  TGlyphStep(TFontContainer* aFont, TAnchorClass* aTop, TAnchorClass* aBottom)
      : TActionGlyphBase(aFont, TActionType::atGlyphCustomFormula, TSelectionTarget::stGlyphs),
        fTop(aTop),
        fBottom(aBottom) {}

protected:
  // Changes the name, an existing anchor, a new anchor and an outline in one go. There is no undo
  // counterpart here, unlike in the layer step: the base class has to restore all of it from its
  // own record.
  void DoPerformGlyph(TGlyphContainer& aGlyph) override {
    TGlyphAnchors& anchors = fFontContainer->FeatureSet().Anchors();
    TFontMaster* master = fFontContainer->FontMasters().DefaultMaster();
    // FindAnchor only looks up, so the glyph must already have an anchor of this class on the
    // default master; ForceAnchor below creates the one it needs.
    TOTGPOSAnchor* top = anchors.FindAnchor(&aGlyph, fTop, false, 0, master);
    top->SetXCoord(1);
    top->SetYCoord(2);
    TOTGPOSAnchor* bottom = anchors.ForceAnchor(&aGlyph, fBottom, false, 0, master);
    bottom->SetXCoord(300);
    aGlyph.SetName("a.alt");
    THelperBetweenMasters::AddBox(*aGlyph.Layers()->DefaultMaster(), 0, 0, 10, 10);
  }

private:
  TAnchorClass* fTop;
  TAnchorClass* fBottom;
};

TEST_F(OutlineActionBases, GlyphBaseRestoresTheGlyphWithItsAnchors) {
  THelperBetweenMasters f;
  TOpenTypeFeatureSet& features = f.Font.FeatureSet();
  f.Font.BeginUpdate();
  TAnchorClass* top = features.AnchorClasses().ForceClass("top");
  TAnchorClass* bottom = features.AnchorClasses().ForceClass("bottom");
  // The anchor must be set on the default master, because that is where the step looks for it.
  TFontMaster* master = f.Regular;
  TOTGPOSAnchor* a = features.Anchors().ForceAnchor(f.Glyph, top, false, 0, master);
  a->SetXCoord(250);
  a->SetYCoord(700);
  f.Font.EndUpdate();
  TActionSteps driver(f.Font);
  driver.Selection.SetSelected(f.Glyph->GlyphIndex(), true);
  // Selects an element before the step, so that the last check can show the restored glyph comes
  // back with no elements selected.
  f.Glyph->MainSelection()->AddElementSelection(0);
  TGlyphStep step(&f.Font, top, bottom);
  const TRoundTrip r = RoundTrip(driver, f.Font, step, [&] { return std::make_unique<TGlyphStep>(&f.Font, top, bottom); });
  EXPECT_TRUE(r.Performed.Continue);
  EXPECT_EQ(f.Glyph->Name(), "a");
  // The glyph record does not hold helper layers: the step keeps them too.
  TGlyphLayers& layers = *f.Glyph->Layers();
  // Two masters and the helper: restoring the glyph must neither drop the helper nor add a second
  // one.
  ASSERT_EQ(layers.Count(), 3);
  EXPECT_EQ(layers.FindHelpers(f.Regular).Count(), 1);
  TOTGPOSAnchor* now = features.Anchors().FindAnchor(f.Glyph, top, false, 0, master);
  ASSERT_NE(now, nullptr);
  // The step had set this anchor to (1, 2), so 250 and 700 can only come from the restore.
  EXPECT_EQ(now->XCoord(), 250);
  EXPECT_EQ(now->YCoord(), 700);
  // The anchor the step created has to be gone altogether, not just set back to zero.
  EXPECT_EQ(features.Anchors().FindAnchor(f.Glyph, bottom, false, 0, master), nullptr);
  EXPECT_EQ(f.Glyph->MainSelection()->ElementSelection().Count(), 0);
}

}  // namespace
}  // namespace testing
}  // namespace vc
