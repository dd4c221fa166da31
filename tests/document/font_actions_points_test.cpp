// Moving and transforming points: one table of moves on quadratic, cubic
// and multi-master glyphs at each target, every one through the round trip
// (perform, undo, redo, undo restore the font exactly); the rounding of the
// offset, the names, transforms that must record the outline, and damaged
// records, which raise and change nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "action_test_support.h"
#include "document/font_actions_points.h"
#include "outline/outline_elements.h"

namespace vc {
namespace testing {
namespace {

using PA = TPointAction;

// A two-master font of made glyphs: "frac" (a cubic and a quadratic
// contour with fractional coordinates), "open" (an open quadratic contour
// whose last point lies 105 units above its first) and "odd" (incompatible:
// Bold has a second contour).
struct TMadeFont {
  // Doc must stay declared before Font, because members are initialised in declaration order and
  // Font is a reference taken from Doc.
  TTestDocument Doc;
  TFontContainer& Font = Doc.FontContainer();
  TFontMaster* Regular = nullptr;
  TFontMaster* Bold = nullptr;
  TMadeFont() {
    EnsureReferenceData();
    Font.Init(false, 0);
    Font.BeginUpdate();
    Regular = Font.FontMasters().DefaultMaster();
    Bold = Font.FontMasters().AddMaster();
    // The second argument d is 0 for Regular and 20 for Bold, so the masters differ in some X
    // coordinates but keep the same contours and point counts. That is what makes this glyph's
    // layers compatible. The cubic contour holds points 0 to 6 of element 0, and the quadratic one
    // is element 1.
    Add("frac", [](TBaseGlyphLayer& l, double d) {
      l.Outline().Elements().AddPath(MakeContour(TBezierCurve::bcCubicCFF, {{10.25 + d, 0.5, true},
                                                                         {10.25 + d, 50.7, false},
                                                                         {60.4, 100.3, false},
                                                                         {110.6, 100.3, true},
                                                                         {160.1, 100.3, false},
                                                                         {210.9, 50.2, false},
                                                                         {210.9, 0.5, true}}));
      // The halves 300.5 and 0.5 are deliberate ties for the snap rows, which expect rounding to
      // the even neighbour. Changing them to other fractions would make those checks prove less.
      l.Outline().Elements().AddPath(MakeContour(TBezierCurve::bcQuadraticTTF,
                                                 {{300.5, 0.5, true}, {300.5, 99.5, false}, {400.5 + d, 99.5, true}}));
    });
    // The first and last points have no d in their X, so they lie on one vertical in both masters.
    // One offset of (0, -105) therefore brings the ends together in Regular and Bold alike.
    Add("open", [](TBaseGlyphLayer& l, double d) {
      l.Outline().Elements().AddPath(MakeContour(TBezierCurve::bcQuadraticTTF,
                                                 {{0, 0, true}, {100 + d, 0, true}, {100 + d, 100, true}, {0, 105, true}},
                                                 false));
    });
    // Only Bold gets a d above 0, so only Bold gets the second box. Tests that need a glyph with
    // incompatible layers depend on this difference.
    Add("odd", [](TBaseGlyphLayer& l, double d) {
      THelperBetweenMasters::AddBox(l, 0, 0, 100 + d, 100);
      if (d > 0) THelperBetweenMasters::AddBox(l, 200, 0, 300, 100);
    });
    Font.EndUpdate();
    Font.LayerInstance().SetLayer(Regular);
  }
  // Fills one glyph in both masters from a single callback. The Regular layer is looked up and
  // dereferenced without a check, so it has to exist as soon as AddGlyph returns, while the Bold
  // layer is requested through ForceMaster. Regular and Bold must be set before the first call.
  void Add(const char* aName, const std::function<void(TBaseGlyphLayer&, double)>& aFill) {
    TGlyphContainer* g = Font.AddGlyph();
    g->SetName(aName);
    aFill(*g->Layers()->FindByMaster(Regular), 0);
    aFill(*g->Layers()->ForceMaster(Bold, false), 20);
  }
};

// Built on first use, shared by the tests that call it and never deleted. A test must therefore
// put outlines and point selections back as it found them, or later rows and tests start from a
// different state.
TMadeFont& MadeFont() {
  static TMadeFont* font = new TMadeFont;
  return *font;
}

// Element is the index of an element in the layer's outline and Point the index within it. The
// checks reuse these indices after an edit, so they name a position and not a particular point
// object.
struct TPointRef {
  int32_t Element, Point;
};

// Returns a reference into the outline itself, so it shows later edits. A caller that needs the
// old position must copy the coordinate before it performs anything.
TTrueTypePoint& PointAt(TGlyphLayerNew& aLayer, TPointRef aRef) {
  TTrueTypePoint* node = nullptr;
  EXPECT_TRUE(aLayer.Outline().Elements().GetNode(aRef.Element, aRef.Point, node));
  return *node;
}

// The first point of element 0 that is on-curve (or off-curve).
TPointRef FirstOfKind(TGlyphLayerNew& aLayer, bool aOnCurve) {
  const TContour& c = *aLayer.Outline().Elements().OutlineContours()[0];
  for (int32_t i = 0; i < c.Count(); ++i)
    if (c[i]->OnCurve == aOnCurve) return {0, i};
  // ADD_FAILURE does not stop the test, so a placeholder reference is still returned and the row
  // carries on, already marked as failed.
  ADD_FAILURE() << "no such point";
  return {0, 0};
}

// SourceName uses the numeric value as an index into its name table, so a new or moved enumerator
// needs the same change there.
enum class TSource { DejaVu, Cantarell, Inter, Made };

struct TMoveCase {
  const char* Name;
  TSource Source;
  const char* Glyph;
  TPointActions Actions;
  // A distance for the drags, but a target position in the row with paSet and paSetPosX. The snap
  // and conversion rows leave it at (0, 0) because their effect comes from the actions alone.
  TCoordinatePoint Offset;
  // Goes into fJoinMargin. The rows with paJoin use 2, the others 0.
  double Margin;
  // The points to select in the active layer; none when it gives none.
  std::function<std::vector<TPointRef>(TGlyphLayerNew&)> Select;
  // Checks the active layer after the perform.
  std::function<void(TGlyphLayerNew& aLayer, const std::vector<TPointRef>& aSelected, const TActionRecord& aRecord)>
      Check;
};

struct TTarget {
  const char* Name;
  TSelectionTarget Target;
  bool EditAcrossLayers;
};

// The step data of the first glyph's layer in a layer-level record.
struct TMoveStep {
  bool Structural = false;
  // -1 means that no count was read. With Structural false the record was at glyph level and
  // StepOf did not decode it; with Structural true the step carries no point count. Checks have to
  // look at both fields to tell these apart.
  int32_t Records = -1;
};
// Decodes just enough of a record to tell how the first layer was stored: an included byte of 1,
// two doubles, the structural byte and, for a step that is not structural, the recorded selection
// and the count of point records. The reads advance one stream, so their order is the record's
// layout and none can be dropped.
TMoveStep StepOf(const TActionRecord& aRecord) {
  TBytesStream s(aRecord.Data);
  // Only an stAllLayers record starts with a level byte. The && both tests it and moves past it,
  // and for stActiveLayer it skips the read, so the stream still stands on the included byte.
  // Level 2 returns the default step, since a table of offsets comes before the layer data there.
  if (aRecord.Target == TSelectionTarget::stAllLayers && ReadUInt8(s) != 3) return {};
  EXPECT_EQ(ReadUInt8(s), 1);
  ReadDouble(s);
  ReadDouble(s);
  TMoveStep step;
  step.Structural = ReadUInt8(s) == 1;
  if (!step.Structural) {
    // The selection has a variable length, so it is loaded only to bring the stream to the count
    // behind it.
    TPointSelection selection;
    selection.LoadFromStream(s);
    step.Records = ReadInt32(s);
  }
  return step;
}

// Returns the first two on-curve points of element 0, or a single one when the contour has no
// second. The search resumes after the first hit, so the two never coincide.
std::vector<TPointRef> TwoOnCurve(TGlyphLayerNew& aLayer) {
  const TPointRef first = FirstOfKind(aLayer, true);
  const TContour& c = *aLayer.Outline().Elements().OutlineContours()[0];
  for (int32_t i = first.Point + 1; i < c.Count(); ++i)
    if (c[i]->OnCurve) return {first, {0, i}};
  return {first};
}

const TMoveCase kMoves[] = {
    {"quadratic drag keeping G1", TSource::DejaVu, "o", {PA::paKeepG1}, {12.6, -3.2}, 0, TwoOnCurve, nullptr},
    {"cubic drag keeping G1", TSource::Cantarell, "o", {PA::paKeepG1}, {12.6, -3.2}, 0, TwoOnCurve,
     [](TGlyphLayerNew&, const std::vector<TPointRef>& aSelected, const TActionRecord& aRecord) {
       // The moved nodes and the handles the rule changed.
       const TMoveStep step = StepOf(aRecord);
       // At glyph level StepOf gives -1 and there is nothing to compare. Otherwise the count must
       // exceed the two selected points, because a handle changed by the G1 rule has to be
       // recorded too or the undo would leave it displaced.
       if (step.Records >= 0) {
         EXPECT_GT(step.Records, static_cast<int32_t>(aSelected.size()));
       }
     }},
    {"six-master drag keeping G1", TSource::Inter, "o", {PA::paKeepG1}, {-20, 31}, 0, TwoOnCurve, nullptr},
    {"typed X position", TSource::DejaVu, "o", {PA::paSet, PA::paSetPosX}, {100.7, 5}, 0, TwoOnCurve,
     [](TGlyphLayerNew& aLayer, const std::vector<TPointRef>& aSelected, const TActionRecord&) {
       // The offset is a position here: 100.7 rounds to 101, and both points end there wherever
       // they started. The 5 given for Y is not checked.
       for (TPointRef ref : aSelected) EXPECT_EQ(PointAt(aLayer, ref).Coordinate.X, 101);
     }},
    {"snap with a selection", TSource::Made, "frac", {PA::paSetForceRound}, {0, 0}, 0,
     [](TGlyphLayerNew&) { return std::vector<TPointRef>{{0, 1}}; },
     [](TGlyphLayerNew& aLayer, const std::vector<TPointRef>&, const TActionRecord&) {
       // The selected point goes from (10.25, 50.7) to (10, 51). Its neighbour is not selected and
       // must keep exactly 60.4, which shows that the snap stays within the selection.
       EXPECT_EQ(PointAt(aLayer, {0, 1}).Coordinate.X, 10);
       EXPECT_EQ(PointAt(aLayer, {0, 1}).Coordinate.Y, 51);
       EXPECT_EQ(PointAt(aLayer, {0, 2}).Coordinate.X, 60.4);
     }},
    {"snap without a selection", TSource::Made, "frac", {PA::paSetForceRound}, {0, 0}, 0,
     [](TGlyphLayerNew&) { return std::vector<TPointRef>{}; },
     [](TGlyphLayerNew& aLayer, const std::vector<TPointRef>&, const TActionRecord&) {
       // An empty selection widens the snap to the whole layer, so both contours are checked. A
       // coordinate equal to its own nearbyint is already whole.
       for (const TContour* c : aLayer.Outline().Elements().OutlineContours())
         for (int32_t i = 0; i < c->Count(); ++i) {
           EXPECT_EQ((*c)[i]->Coordinate.X, std::nearbyint((*c)[i]->Coordinate.X));
           EXPECT_EQ((*c)[i]->Coordinate.Y, std::nearbyint((*c)[i]->Coordinate.Y));
         }
       // 10.25 rounds to 10, 300.5 and 0.5 to the even 300 and 0.
       EXPECT_EQ(PointAt(aLayer, {0, 0}).Coordinate.X, 10);
       EXPECT_EQ(PointAt(aLayer, {1, 0}).Coordinate.X, 300);
       EXPECT_EQ(PointAt(aLayer, {1, 0}).Coordinate.Y, 0);
     }},
    {"quadratic off-curve to on-curve", TSource::DejaVu, "o", {PA::paSetOnCurve}, {0, 0}, 0,
     [](TGlyphLayerNew& aLayer) { return std::vector<TPointRef>{FirstOfKind(aLayer, false)}; },
     [](TGlyphLayerNew& aLayer, const std::vector<TPointRef>& aSelected, const TActionRecord&) {
       EXPECT_TRUE(PointAt(aLayer, aSelected[0]).OnCurve);
     }},
    {"cubic handle to on-curve", TSource::Cantarell, "o", {PA::paSetOnCurve}, {0, 0}, 0,
     [](TGlyphLayerNew& aLayer) { return std::vector<TPointRef>{FirstOfKind(aLayer, false)}; }, nullptr},
    {"quadratic on-curve to off-curve", TSource::DejaVu, "o", {PA::paSetOffCurve}, {0, 0}, 0,
     [](TGlyphLayerNew& aLayer) { return std::vector<TPointRef>{FirstOfKind(aLayer, true)}; },
     [](TGlyphLayerNew& aLayer, const std::vector<TPointRef>& aSelected, const TActionRecord&) {
       EXPECT_FALSE(PointAt(aLayer, aSelected[0]).OnCurve);
     }},
    {"join drag closing a contour", TSource::Made, "open", {PA::paJoin}, {0, -105}, 2,
     [](TGlyphLayerNew&) { return std::vector<TPointRef>{{0, 3}}; },
     [](TGlyphLayerNew& aLayer, const std::vector<TPointRef>&, const TActionRecord& aRecord) {
       // The last point moves from (0, 105) to (0, 0), onto the first. The two merge, so four
       // points become three and the contour closes.
       const TContour& c = *aLayer.Outline().Elements().OutlineContours()[0];
       EXPECT_TRUE(c.Closed());
       EXPECT_EQ(c.Count(), 3);
       const TMoveStep step = StepOf(aRecord);
       // Skips just the pair that stands for a record StepOf did not decode, -1 with Structural
       // false. A decoded step has to be structural, because the join changed the number of
       // points.
       if (step.Records != -1 || step.Structural) {
         EXPECT_TRUE(step.Structural);
       }
     }},
    // A move that may join but joins nothing records the moved point alone.
    {"join drag joining nothing", TSource::Made, "open", {PA::paJoin}, {0, 5}, 2,
     [](TGlyphLayerNew&) { return std::vector<TPointRef>{{0, 3}}; },
     [](TGlyphLayerNew& aLayer, const std::vector<TPointRef>&, const TActionRecord& aRecord) {
       // The last point goes from Y 105 to 110, far more than the margin of 2 away from the first
       // point, so the contour stays open.
       EXPECT_FALSE(aLayer.Outline().Elements().OutlineContours()[0]->Closed());
       const TMoveStep step = StepOf(aRecord);
       // Holds at glyph level as well, since an undecoded step also has Structural false. The
       // count below is compared only when one was read.
       EXPECT_FALSE(step.Structural);
       if (step.Records != -1) {
         EXPECT_EQ(step.Records, 1);
       }
     }},
};

const TTarget kTargets[] = {
    {"active layer", TSelectionTarget::stActiveLayer, false},
    {"all layers, each at layer level", TSelectionTarget::stAllLayers, false},
    {"all layers across compatible layers", TSelectionTarget::stAllLayers, true},
};

// May return null for an imported font, which the caller reports as not installed. Made hands out
// the shared font, so it must not be deleted.
TFontContainer* FontOf(TSource aSource) {
  switch (aSource) {
    case TSource::DejaVu: return ImportedGlyphs(kDejaVuSans, {'o'});
    case TSource::Cantarell: return ImportedGlyphs(kCantarell, {'o'});
    case TSource::Inter: return ImportedGlyphs(kInterVar, {'o'});
    case TSource::Made: return &MadeFont().Font;
  }
  return nullptr;
}

class PointActions : public ActionTest {};

// The table, one test per font so that they run side by side.
class PointMoves : public ActionTest, public ::testing::WithParamInterface<TSource> {};

// Each row is performed twice: once by hand, to check the moved state and one replay, then through
// RoundTrip. The fonts are reused from row to row, so the active layer and the point selection are
// set at the start and the selection is cleared at the end.
TEST_P(PointMoves, RoundTripOnEveryTarget) {
  for (const TMoveCase& m : kMoves)
    for (const TTarget& t : kTargets) {
      // The table is shared by all instances of this test, and each one runs just the rows of its
      // own font.
      if (m.Source != GetParam()) continue;
      SCOPED_TRACE(std::string(m.Name) + ", " + t.Name);
      TFontContainer* font = FontOf(m.Source);
      if (!font) {
        // A missing font fails the row and moves on, whereas the ASSERT macros further down leave
        // the whole test body.
        ADD_FAILURE() << "font not installed";
        continue;
      }
      font->LayerInstance().SetLayer(font->FontMasters().DefaultMaster());
      TGlyphContainer* glyph = GlyphByName(*font, m.Glyph);
      // An imported font may not have its glyph named "o", so the lookup falls back to the
      // character code.
      if (!glyph && std::string(m.Glyph) == "o") glyph = font->Items(font->GlyphIndexByCodepoint('o'));
      ASSERT_NE(glyph, nullptr);
      if (m.Source == TSource::Inter) {
        EXPECT_EQ(font->FontMasters().Count(), 6);
      }
      // The default master was made the active layer above, so this is the layer that
      // stActiveLayer edits and the one the checks read.
      TGlyphLayerNew& layer = *glyph->Layers()->DefaultMaster();
      TGlyphLayerSelection& selection = layer.GetSelection();
      selection.ClearSelections();
      const std::vector<TPointRef> selected = m.Select(layer);
      // Two selections are in play: the points in the layer, set here, and the glyphs in the
      // driver, set below. The move needs both.
      for (TPointRef ref : selected) selection.AddPointSelection(ref.Element, ref.Point);
      TActionSteps driver(*font);
      driver.EditAcrossLayers = t.EditAcrossLayers;
      driver.Selection.SetSelected(glyph->GlyphIndex(), true);
      TActionOutlineMovePoints move(font, TActionType::atOutlineMovePoints, t.Target);
      move.fActions = m.Actions;
      move.fOffset = m.Offset;
      move.fJoinMargin = m.Margin;
      const std::vector<uint8_t> before = Snapshot(*font, driver.Selection);
      const TActionSteps::TPerformed done = driver.Perform(move);
      ASSERT_TRUE(done.Recorded);
      // Without this, an action that did nothing would pass the later comparisons with the
      // starting state.
      EXPECT_FALSE(Snapshot(*font, driver.Selection) == before);
      if (m.Check) m.Check(layer, selected, done.Record);
      // Back to the start, then the whole round trip.
      driver.Replay(done.Record);
      ASSERT_TRUE(Snapshot(*font, driver.Selection) == before);
      // RoundTrip performs the same move afresh, so it must start from the same selected points as
      // the first perform.
      selection.ClearSelections();
      for (TPointRef ref : selected) selection.AddPointSelection(ref.Element, ref.Point);
      const TRoundTrip r = RoundTrip(driver, *font, move);
      if (m.Check) {
        // A redo puts the moved state back: the checks hold there too.
        const TActionRecord back = driver.Replay(r.Undo2);
        // The checks read the layout of the record made by the perform, so they get that one and
        // not the record returned by the replay.
        m.Check(layer, selected, r.Performed.Record);
        driver.Replay(back);
      }
      EXPECT_TRUE(Snapshot(*font, driver.Selection) == before);
      // The level bytes: layer level without EditAcrossLayers, glyph level
      // with it (the glyphs' layers are compatible).
      if (t.Target == TSelectionTarget::stAllLayers) {
        EXPECT_EQ(done.Record.Data[0], t.EditAcrossLayers ? 2 : 3);
      }
      selection.ClearSelections();
    }
}

// The names become part of the test names, where GoogleTest accepts only unique, non-empty names
// of letters, digits and underscores. Their order must match TSource.
std::string SourceName(const ::testing::TestParamInfo<TSource>& aInfo) {
  static const char* const kNames[] = {"DejaVuSans", "Cantarell", "InterVar", "Made"};
  return kNames[static_cast<int>(aInfo.param)];
}

INSTANTIATE_TEST_SUITE_P(Fonts, PointMoves,
                         ::testing::Values(TSource::DejaVu, TSource::Cantarell, TSource::Inter, TSource::Made),
                         SourceName);

// Performs one move on a compatible and an incompatible glyph and reads the record byte by byte.
// The first glyph must be stored once for both masters, while the second falls back to layer level
// although EditAcrossLayers is on.
TEST_F(PointActions, AcrossLayersEachGlyphKeepsItsOwnLevel) {
  TMadeFont& f = MadeFont();
  TActionSteps driver(f.Font);
  driver.EditAcrossLayers = true;
  TGlyphContainer* frac = GlyphByName(f.Font, "frac");
  TGlyphContainer* odd = GlyphByName(f.Font, "odd");
  // The byte checks below mean nothing unless the two glyphs differ in this respect, so a change
  // to the made font stops the test here.
  ASSERT_TRUE(frac->Layers()->GetCompatibleLayers());
  ASSERT_FALSE(odd->Layers()->GetCompatibleLayers());
  driver.Selection.SetSelected(frac->GlyphIndex(), true);
  driver.Selection.SetSelected(odd->GlyphIndex(), true);
  frac->MainSelection()->AddPointSelection(0, 3);
  odd->Layers()->DefaultMaster()->GetSelection().AddPointSelection(0, 2);
  TActionOutlineMovePoints move(&f.Font, TActionType::atOutlineMovePoints, TSelectionTarget::stAllLayers);
  move.fOffset = {5, 5};
  const TRoundTrip r = RoundTrip(driver, f.Font, move);
  const std::vector<uint8_t>& data = r.Performed.Record.Data;
  EXPECT_EQ(data[0], 2);  // "frac" at glyph level: both masters
  TBytesStream s(data);
  // Byte 0 is the level and byte 1 the included flag, so the table of offsets starts at 2. The
  // offsets in it count from the table's own start.
  s.SetPosition(2);
  TIntegerList table;
  table.LoadFromStream(s);
  ASSERT_EQ(table.Count(), 2);
  EXPECT_GT(table[0], 0);
  EXPECT_GT(table[1], table[0]);
  // "odd" at layer level follows the glyph block: skip the second master's
  // point records.
  s.SetPosition(2 + table[1] + 16);
  ASSERT_EQ(ReadUInt8(s), 0);
  TPointSelection recorded;
  recorded.LoadFromStream(s);
  const int64_t records = ReadInt32(s);
  // Each point record takes 25 bytes, so this jump lands on the first byte of the next glyph. If
  // the record format grows, the 25 must change with it. The count is held in 64 bits, which keeps
  // the product from overflowing.
  s.SetPosition(s.Position() + 25 * records);
  EXPECT_EQ(ReadUInt8(s), 3);
  EXPECT_EQ(ReadUInt8(s), 1);
  // The font is shared, so the points selected here must not remain selected for other tests.
  frac->MainSelection()->ClearSelections();
  odd->Layers()->DefaultMaster()->GetSelection().ClearSelections();
}

TEST_F(PointActions, OffsetsRoundHalvesToEven) {
  struct TCase {
    TCoordinatePoint Offset, Moved;
  };
  // Ties go to the even neighbour: 2.5 becomes 2 while 3.5 becomes 4, and -2.5 becomes -2.
  // Rounding away from zero would give 3, 4 and -3.
  const TCase cases[] = {{{0.4, -0.6}, {0, -1}}, {{2.5, 3.5}, {2, 4}}, {{-2.5, -0.5}, {-2, 0}}};
  for (const TCase& c : cases) {
    THelperBetweenMasters f;
    TGlyphLayerNew& layer = *f.Glyph->Layers()->FindByMaster(f.Regular);
    layer.GetSelection().AddPointSelection(0, 2);
    // A copy, not a reference, because PointAt returns the live point and the difference below
    // would otherwise be 0.
    const TCoordinatePoint before = PointAt(layer, {0, 2}).Coordinate;
    TActionSteps driver(f.Font);
    driver.Selection.SetSelected(f.Glyph->GlyphIndex(), true);
    TActionOutlineMovePoints move(&f.Font, TActionType::atOutlineMovePoints, TSelectionTarget::stActiveLayer);
    move.fOffset = c.Offset;
    RoundTrip(driver, f.Font, move);
    // RoundTrip leaves the move undone, so it is performed once more to read the moved position.
    driver.Perform(move);
    const TCoordinatePoint after = PointAt(layer, {0, 2}).Coordinate;
    EXPECT_EQ(after.X - before.X, c.Moved.X) << c.Offset.X;
    EXPECT_EQ(after.Y - before.Y, c.Moved.Y) << c.Offset.Y;
  }
}

TEST_F(PointActions, MoveNamesComeFromTheActions) {
  struct TCase {
    TPointActions Actions;
    const char* Name;
  };
  // A special name needs its action to stand without conflicting ones: paForceAlign alone gives
  // its own name, but adding paKeepG1 brings back "Move Points". When both curve conversions are
  // set, off-curve wins.
  const TCase cases[] = {
      {{}, "Move Points"},
      {{PA::paKeepG1, PA::paKeepC1}, "Move Points"},
      {{PA::paForceAlign}, "Smooth and Align Curves"},
      {{PA::paForceAlign, PA::paKeepG1}, "Move Points"},
      {{PA::paSetForceG1}, "Smooth Curves"},
      {{PA::paSet, PA::paSetPosY}, "Move Points"},
      {{PA::paSetPosX, PA::paSetOnCurve}, "Move Points"},
      {{PA::paSetOnCurve}, "On-Curve Points"},
      {{PA::paSetOffCurve}, "Off-Curve Points"},
      {{PA::paSetOnCurve, PA::paSetOffCurve}, "Off-Curve Points"},
  };
  for (const TCase& c : cases) {
    // The name depends on the actions alone, so no font is needed here.
    TActionOutlineMovePoints move(nullptr, TActionType::atOutlineMovePoints, TSelectionTarget::stActiveLayer);
    move.fActions = c.Actions;
    // The given name must have no effect on a move. The transform below behaves differently: it
    // starts with its class name and takes the one it is given.
    move.SetName("Nudge");
    EXPECT_EQ(move.GetName(), c.Name);
  }
  TActionOutlineTransformPoints transform(nullptr, TActionType::atOutlineTransformPoints,
                                          TSelectionTarget::stActiveLayer);
  EXPECT_EQ(transform.GetName(), "TActionOutlineTransformPoints");
  transform.SetName("Rotate");
  EXPECT_EQ(transform.GetName(), "Rotate");
}

TEST_F(PointActions, LayersWithoutContoursAreNotIncluded) {
  THelperBetweenMasters f;
  f.Font.BeginUpdate();
  TGlyphContainer* empty = f.Font.AddGlyph();
  f.Font.EndUpdate();
  TActionSteps driver(f.Font);
  driver.Selection.SetSelected(empty->GlyphIndex(), true);
  TActionOutlineMovePoints move(&f.Font, TActionType::atOutlineMovePoints, TSelectionTarget::stActiveLayer);
  // The offset is not zero, so the empty record comes from the missing contours and not from a
  // move of no distance.
  move.fOffset = {3, 3};
  TActionOutlineTransformPoints transform(&f.Font, TActionType::atOutlineTransformPoints,
                                          TSelectionTarget::stActiveLayer);
  // The casts give both entries one pointer type, without which the braced list has no common
  // element type to loop over.
  for (TActionBase* action : {static_cast<TActionBase*>(&move), static_cast<TActionBase*>(&transform)}) {
    const TRoundTrip r = RoundTrip(driver, f.Font, *action);
    // A layer that is not included leaves a single 0 byte, and such a record must still go through
    // undo and redo.
    EXPECT_EQ(r.Performed.Record.Data, (std::vector<uint8_t>{0}));
  }
}

// ---- transforms ---------------------------------------------------------

class PointTransforms : public ActionTest {
protected:
  // "frac" of a fresh made font with the cubic contour's points selected.
  void SetUp() override {
    ActionTest::SetUp();
    // Each test gets its own font instead of the shared one, so a transform that undoes only
    // within a tolerance cannot affect other tests.
    fFont = std::make_unique<TMadeFont>();
    fGlyph = GlyphByName(fFont->Font, "frac");
    fLayer = fGlyph->Layers()->FindByMaster(fFont->Regular);
    // These are the seven points of the cubic contour. The quadratic contour stays unselected, so
    // it can show that a transform leaves it alone.
    for (int32_t i = 0; i < 7; ++i) fLayer->GetSelection().AddPointSelection(0, i);
    fDriver = std::make_unique<TActionSteps>(fFont->Font);
    fDriver->Selection.SetSelected(fGlyph->GlyphIndex(), true);
  }
  // Returns copies in contour order, so 0 to 6 are the selected cubic points and 7 to 9 the
  // quadratic ones.
  std::vector<TCoordinatePoint> Points() {
    std::vector<TCoordinatePoint> result;
    for (const TContour* c : fLayer->Outline().Elements().OutlineContours())
      for (int32_t i = 0; i < c->Count(); ++i) result.push_back((*c)[i]->Coordinate);
    return result;
  }
  // Declared before fDriver, which is built on this font: members are destroyed in reverse order,
  // so the driver goes first. fGlyph and fLayer point into this font and do not own anything.
  std::unique_ptr<TMadeFont> fFont;
  TGlyphContainer* fGlyph = nullptr;
  TGlyphLayerNew* fLayer = nullptr;
  std::unique_ptr<TActionSteps> fDriver;
};

TEST_F(PointTransforms, SingularMatricesRecordTheOutline) {
  struct TCase {
    const char* Name;
    TCM Matrix;
  };
  // The shear has a determinant of about 1e-10, which is not zero but too small for the undo. The
  // third matrix has a determinant of about 1 and is still refused, so the determinant alone does
  // not decide.
  const TCase cases[] = {
      {"scale 0 on X", {0, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"near-degenerate shear", {1, 1, 0, 1, 1 + 1e-10, 0, 0, 0, 1}},
      {"huge and tiny", {1e200, 0, 0, 0, 1e-200, 0, 0, 0, 1}},
      {"not finite", {NAN, 0, 0, 0, 1, 0, 0, 0, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCM inverse = c.Matrix;
    EXPECT_FALSE(InvertMatrixForUndo(inverse));
    TCM identity;
    IdentityMatrix(identity);
    // On refusal the matrix must come back as the identity, not half inverted.
    EXPECT_EQ(inverse, identity);
    // The last two matrices are tested for inversion only. NaN fails isfinite and 1e200 exceeds
    // the limit, so just the first two are applied to the outline.
    if (!std::isfinite(c.Matrix[0]) || c.Matrix[0] > 1e100) continue;
    TActionOutlineTransformPoints transform(&fFont->Font, TActionType::atOutlineTransformPoints,
                                            TSelectionTarget::stActiveLayer);
    transform.fMatrix = c.Matrix;
    const TRoundTrip r = RoundTrip(*fDriver, fFont->Font, transform);
    // Byte 0 is the included flag, bytes 1 to 16 come next and byte 17 tells whether the matrix
    // can be inverted. More than 18 bytes means that data follows this flag.
    ASSERT_GT(r.Performed.Record.Data.size(), 18u);
    EXPECT_EQ(r.Performed.Record.Data[17], 0);  // not invertible: the outline follows
  }
  // The plain inversion takes the shear; the undo record does not trust it.
  TCM shear = cases[1].Matrix;
  EXPECT_TRUE(InvertMatrix(shear));
}

TEST_F(PointTransforms, InvertibleTransformUndoesWithinTolerance) {
  TCM m;
  // The factors are a rotation of 30 degrees, scales of 1.5 and 0.75 and a shift. The determinant
  // is 1.125 in size, well away from the refused range.
  IdentityMatrix(m);
  MatrixRotate(m, 0.5235987755982988);
  MatrixScale(m, 1.5, 0.75);
  MatrixTranslate(m, 13.3, -7.1);
  const std::vector<TCoordinatePoint> before = Points();
  // Set before the perform so that the record can carry it. It is changed to (0, 0) before the
  // undo, so the check passes only if the replay puts it back.
  fLayer->SelectionBoundingBoxes().SetControlPoint({111.5, 50.25});
  TActionOutlineTransformPoints transform(&fFont->Font, TActionType::atOutlineTransformPoints,
                                          TSelectionTarget::stActiveLayer);
  transform.fMatrix = m;
  const TActionSteps::TPerformed done = fDriver->Perform(transform);
  ASSERT_TRUE(done.Recorded);
  EXPECT_EQ(done.Record.Data[17], 1);
  const std::vector<TCoordinatePoint> transformed = Points();
  for (size_t i = 0; i < 7; ++i) {
    const TCoordinatePoint expected = TransformPoint(m, before[i]);
    EXPECT_NEAR(transformed[i].X, expected.X, 1e-9);
    EXPECT_NEAR(transformed[i].Y, expected.Y, 1e-9);
  }
  EXPECT_EQ(transformed[7].X, before[7].X);  // the quadratic contour is not selected
  fLayer->SelectionBoundingBoxes().SetControlPoint({0, 0});
  const TActionRecord undo = fDriver->Replay(done.Record);
  // Points are compared within 1e-9 because the undo runs through an inverse matrix in floating
  // point. The control point and the number of selected points must match exactly.
  auto check = [&](const std::vector<TCoordinatePoint>& aExpected) {
    const std::vector<TCoordinatePoint> now = Points();
    ASSERT_EQ(now.size(), aExpected.size());
    for (size_t i = 0; i < now.size(); ++i) {
      EXPECT_NEAR(now[i].X, aExpected[i].X, 1e-9);
      EXPECT_NEAR(now[i].Y, aExpected[i].Y, 1e-9);
    }
    const TCoordinatePoint control = fLayer->SelectionBoundingBoxes().ControlPoint();
    EXPECT_EQ(control.X, 111.5);
    EXPECT_EQ(control.Y, 50.25);
    EXPECT_EQ(fLayer->GetSelection().PointSelection().Count(), 7);
  };
  check(before);
  // Cleared on purpose: the following check expects seven selected points, so the redo has to
  // restore the selection itself.
  fLayer->GetSelection().ClearPointSelection();
  const TActionRecord redo = fDriver->Replay(undo);
  check(transformed);
  const TActionRecord undo2 = fDriver->Replay(redo);
  check(before);
  // The second undo record must equal the first byte for byte, so repeated undo and redo does not
  // alter what is recorded.
  EXPECT_EQ(undo2.Data, undo.Data);
}

// ---- damaged records --------------------------------------------------

class DamagedRecords : public ActionTest {};

TEST_F(DamagedRecords, MisfitsRaiseWithNothingChangedAndShortRecordsRaiseReadErrors) {
  struct TCase {
    const char* Name;
    // Damages the record or the font after the perform.
    std::function<void(THelperBetweenMasters&, std::vector<uint8_t>&)> Damage;
    // True when the record can be read but does not fit the font or its own layout: the replay
    // raises the misfit message and changes nothing. False when the data simply ends too early,
    // where only the read error is checked.
    bool Misfit;
  };
  // Glyph level: included byte, then the table (count 2, two offsets).
  const TCase cases[] = {
      {"the table names a master layer the glyph lacks",
       [](THelperBetweenMasters& f, std::vector<uint8_t>&) {
         f.Font.BeginUpdate();
         f.Glyph->Layers()->DeleteMaster(f.Bold);
         f.Font.EndUpdate();
       },
       true},
      {"an offset past the record's end",
       [](THelperBetweenMasters&, std::vector<uint8_t>& d) {
         // Byte 0 is the included flag, so the table starts at 1: its count at 1, the first offset
         // at 5 and the second at 9. memcpy is used because these integers are not aligned in the
         // byte vector.
         const int32_t offset = static_cast<int32_t>(d.size()) + 10;
         std::memcpy(&d[1 + 8], &offset, 4);
       },
       true},
      {"an offset inside the table",
       [](THelperBetweenMasters&, std::vector<uint8_t>& d) {
         // The table takes 12 bytes, a count and two offsets, so an offset of 4 would make layer
         // data begin within the table itself.
         const int32_t offset = 4;
         std::memcpy(&d[1 + 4], &offset, 4);
       },
       true},
      {"offsets out of order",
       [](THelperBetweenMasters&, std::vector<uint8_t>& d) {
         // Swapping two valid offsets keeps both inside the record, so only a check of their order
         // can catch it.
         int32_t first, second;
         std::memcpy(&first, &d[1 + 4], 4);
         std::memcpy(&second, &d[1 + 8], 4);
         std::memcpy(&d[1 + 4], &second, 4);
         std::memcpy(&d[1 + 8], &first, 4);
       },
       true},
      {"a structural byte of another kind",
       [](THelperBetweenMasters&, std::vector<uint8_t>& d) {
         int32_t first;
         std::memcpy(&first, &d[1 + 4], 4);
         // The offset counts from the table start at 1, and the structural byte lies behind the
         // two doubles. The value 7 is neither of the kinds 0 and 1.
         d[1 + static_cast<size_t>(first) + 16] = 7;
       },
       true},
      {"a record cut inside a layer's data", [](THelperBetweenMasters&, std::vector<uint8_t>& d) { d.erase(d.end() - 5, d.end()); },
       false},
      {"a table cut short", [](THelperBetweenMasters&, std::vector<uint8_t>& d) { d.resize(7); }, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    THelperBetweenMasters f;
    TActionSteps driver(f.Font);
    driver.Selection.SetSelected(f.Glyph->GlyphIndex(), true);
    f.Glyph->MainSelection()->AddPointSelection(0, 1);
    TActionOutlineMovePoints move(&f.Font, TActionType::atOutlineMovePoints, TSelectionTarget::stGlyphs);
    move.fOffset = {-30, 40};
    TActionSteps::TPerformed done = driver.Perform(move);
    ASSERT_TRUE(done.Recorded);
    // The damage functions write at fixed positions that assume this layout, with the included
    // byte first and no level byte before it.
    ASSERT_EQ(done.Record.Data[0], 1);
    c.Damage(f, done.Record.Data);
    // Taken after the damage, because one case deletes a layer from the font. What must stay
    // unchanged is the state just before the replay.
    const std::vector<uint8_t> before = Snapshot(f.Font, driver.Selection);
    if (c.Misfit) {
      try {
        driver.Replay(done.Record);
        // Reached only when the replay raises nothing. An exception of another type is not caught
        // here and fails the test by itself.
        ADD_FAILURE() << "replayed";
      } catch (const FontException& e) {
        EXPECT_STREQ(e.what(), kUndoHistoryMisfit);
      }
      EXPECT_TRUE(Snapshot(f.Font, driver.Selection) == before);
    } else {
      EXPECT_THROW(driver.Replay(done.Record), EReadException);
    }
  }
}

}  // namespace
}  // namespace testing
}  // namespace vc
