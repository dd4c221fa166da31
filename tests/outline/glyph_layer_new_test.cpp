// The layer kinds: defaults, background creation, copying to and swapping
// with the background, compatibility caches, notification order and the
// shared selection, free notifications, and the layer records (project
// versions, universal variant, offset table) with damaged input.

#include "outline/glyph_layer_new.h"

#include <gtest/gtest.h>

#include "glyph_layer_test_support.h"
#include "outline_test_support.h"
#include "variation/font_master.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace {

using testing::MakeContour;
using testing::TBytes;
using testing::TTestFont;
using testing::TTestStack;
using GP = TGlyphPropertyFlag;
using MP = TMetricsPropertyFlag;

// Runs glyph layers against a shared test stack that writes down each call the layers make on it,
// and clears that log before a step to count what the step caused. A fixture supplies two master
// layers on one stack, the first being the stack's default, so a test can compare a layer with its
// default, its background or a layer of another kind. The record tests take the bytes each part
// writes for itself, join them into the expected layer record, and load such records into fresh
// layers. Stream positions are checked after loading, because a section read too short or too long
// shows there first.
constexpr TBezierCurve kQ = TBezierCurve::bcQuadraticTTF;

// The corners run from (x0, y0) to (x0, y1), (x1, y1) and (x1, y0), so node 1 is the corner at x0
// and y1. Going through Elements() makes an outline that belongs to a layer report the change,
// which the notification tests count on.
void AddBox(TOutlineBase& aOutline, double x0, double y0, double x1, double y1) {
  aOutline.Elements().AddPath(MakeContour(kQ, {{x0, y0, true}, {x0, y1, true}, {x1, y1, true}, {x1, y0, true}}));
}
void AddBox(TBaseGlyphLayer& aLayer, double x0, double y0, double x1, double y1) {
  AddBox(aLayer.Outline(), x0, y0, x1, y1);
}

// The members depend on their order of declaration: both layers take the address of the stack, so
// it has to exist before them and is destroyed after them. Glyph and Default are filled in the
// constructor body, when the layers already exist.
class GlyphLayerNewTest : public ::testing::Test {
protected:
  GlyphLayerNewTest() : font({"a", "b"}), m1(&stack, nullptr), m2(&stack, nullptr) {
    stack.Glyph = font["a"];
    stack.Default = &m1;
    // Glyph b holds a single box, so a component that refers to it adds exactly one contour when
    // it is decomposed.
    AddBox(font["b"]->MakeMain(), 0, 0, 10, 10);
  }
  TTestFont font;
  TTestStack stack;
  TGlyphLayerMaster m1, m2;
};

TEST_F(GlyphLayerNewTest, KindsAndDefaults) {
  // Layers without a background are made with a null second argument, here and in the other tests.
  TGlyphLayerDesignHelper helper(&stack, nullptr);
  EXPECT_EQ(helper.LayerKind(), TGlyphLayerKind::glkHelper);
  EXPECT_EQ(helper.Name, "Helper");
  EXPECT_TRUE(helper.LayerVisible);
  EXPECT_FALSE(helper.LayerLocked);
  EXPECT_EQ(helper.LayerColor, 0xFF808080u);
  EXPECT_EQ(helper.LayerOpacity, 1.0);
  EXPECT_TRUE(helper.Expanded);

  TGlyphLayerNew* background = m1.Background();
  ASSERT_NE(background, nullptr);
  auto* b = dynamic_cast<TBackgroundLayer*>(background);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Name, "Background");
  // Unlike the plain helper above, a background starts hidden although it reports the same kind.
  EXPECT_FALSE(b->LayerVisible);
  EXPECT_EQ(b->LayerKind(), TGlyphLayerKind::glkHelper);
  // A background has none of its own: even the accessor that makes one for a master returns null
  // here, so the chain ends after one step.
  EXPECT_EQ(b->Background(), nullptr);
  EXPECT_EQ(b->BackgroundIfExists(), nullptr);
  EXPECT_EQ(m1.Background(), background);  // made once

  // Clearing a background that was never made must not make one.
  m2.ClearBackground();
  EXPECT_EQ(m2.BackgroundIfExists(), nullptr);

  TVarTuple tuple;
  tuple.Add(0.5);
  TGlyphLayerInterpolated interpolated(&stack, tuple, nullptr);
  EXPECT_EQ(interpolated.LayerKind(), TGlyphLayerKind::glkMaster);
  ASSERT_NE(interpolated.GetBaseLayer(), nullptr);
  // The tuple given to the constructor is read back through the base layer, not from the
  // interpolated layer itself.
  EXPECT_EQ(interpolated.GetBaseLayer()->Tuple()[0], 0.5);
  EXPECT_EQ(TGlyphLayerSmart(&stack).LayerKind(), TGlyphLayerKind::glkSmart);
  // The decorations are made on their first edit; until then the layer
  // reads an empty list and hands none out for change.
  EXPECT_EQ(m1.PathDecorations().Count(), 0);
  EXPECT_EQ(m1.GetPathDecorations(), nullptr);
  EXPECT_FALSE(m1.HasPathDecorations());
  m1.EditPathDecorations().Add();
  // After the first edit the pointer and the reference lead to the same list.
  EXPECT_EQ(m1.GetPathDecorations(), &m1.PathDecorations());
  EXPECT_TRUE(m1.HasPathDecorations());
  // An edit on m1 must not show in another layer that still reads the empty list.
  EXPECT_EQ(m2.PathDecorations().Count(), 0);
}

TEST_F(GlyphLayerNewTest, NotificationOrderAndSharedSelection) {
  AddBox(m1, 0, 0, 10, 10);
  // The whole log is compared, so one added path gives exactly these two entries, and the
  // interpolators are dropped before the stack is told of the change.
  EXPECT_EQ(stack.Log, (std::vector<std::string>{"invalidate instance", "stack changed"}));
  EXPECT_TRUE(m1.States().Contains(TLayerState::lsOutlineChanged));

  stack.Log.clear();
  // While lsInterpolating is set, moving the outline still reports a stack change but leaves the
  // instance alone.
  m1.DoStateChange({TLayerState::lsInterpolating}, {});
  m1.Outline().MoveOutline(5, 0);
  EXPECT_EQ(stack.Count("invalidate instance"), 0);  // the interpolators stay
  EXPECT_GT(stack.Count("stack changed"), 0);

  // A helper layer's change never drops the interpolators.
  stack.Log.clear();
  TGlyphLayerDesignHelper helper(&stack, nullptr);
  AddBox(helper, 0, 0, 1, 1);
  EXPECT_EQ(stack.Count("invalidate instance"), 0);
  EXPECT_GT(stack.Count("stack changed"), 0);

  stack.Compatible = true;
  // With compatible masters, m2 hands out the selection of the default layer m1, so selecting in
  // one selects in the other. OwnSelection() bypasses this sharing.
  EXPECT_EQ(&m2.GetSelection(), &m1.OwnSelection());
  EXPECT_EQ(&m1.GetSelection(), &m1.OwnSelection());
  stack.Compatible = false;
  EXPECT_EQ(&m2.GetSelection(), &m2.OwnSelection());

  TVarTuple tuple;
  TGlyphLayerIntermediate intermediate(&stack, tuple, nullptr);
  // Compatible is still false here, yet the intermediate layer uses the default layer's selection.
  // It falls back to its own just when the stack has no default.
  EXPECT_EQ(&intermediate.GetSelection(), &m1.OwnSelection());
  stack.Default = nullptr;
  EXPECT_EQ(&intermediate.GetSelection(), &intermediate.OwnSelection());

  // A compatible master's selection change reaches every layer's boxes.
  stack.Log.clear();
  // The comparison of m1 with itself settles it as compatible, which the selection change below
  // needs to reach the boxes of the other layers.
  m1.CalcCompatibilityIssues(&m1);
  m1.OwnSelection().AddElementSelection(0);
  EXPECT_EQ(stack.Count("invalidate all selection boxes"), 1);
  EXPECT_TRUE(m1.States().Contains(TLayerState::lsSelectionChanged));
}

TEST_F(GlyphLayerNewTest, CompatibilityCaches) {
  // Without a layer to compare with, the outlines count as incompatible instead of the call
  // failing.
  EXPECT_EQ(m2.CalcCompatibilityIssues(nullptr), TInterpolationIssues{TLayerCompatibilityIssue::lciOutlines});
  // The extended check finds nothing between two empty outlines, but it does not lift the finding
  // of the basic check, so CompatibleOutlines() stays false.
  EXPECT_TRUE(m2.CalcCompatibilityIssuesExtended(&m1).Empty());
  EXPECT_FALSE(m2.CompatibleOutlines());
  EXPECT_GT(stack.Count("update compatibility"), 0);

  AddBox(m1, 0, 0, 10, 10);
  // The boxes differ in place and size but have the same structure, and that is what makes them
  // compatible.
  AddBox(m2, 5, 5, 20, 20);
  EXPECT_TRUE(m1.CalcCompatibilityIssues(&m1).Empty());
  EXPECT_TRUE(m1.CalcCompatibilityIssuesExtended(&m1).Empty());
  // Findings are kept in a part made only for a layer that has some.
  EXPECT_FALSE(m1.PartsMade());
  EXPECT_TRUE(m1.CompatibilityIssues().Empty());
  // The finding from the comparison with null gave m2 its part.
  EXPECT_TRUE(m2.PartsMade());
  // A layer that had findings and has none now reads none.
  EXPECT_TRUE(m2.CalcCompatibilityIssues(&m1).Empty());
  EXPECT_TRUE(m2.CompatibilityIssues().Empty());
  EXPECT_TRUE(m2.CompatibleOutlines());
  // Now m2 has two contours against one in m1. The basic check reports this, while the extended
  // check stays empty for outlines that already differ in structure.
  AddBox(m2, 30, 30, 40, 40);
  EXPECT_TRUE(m2.CalcCompatibilityIssues(&m1).Contains(TLayerCompatibilityIssue::lciOutlines));
  EXPECT_FALSE(m2.CompatibleOutlines());
  EXPECT_TRUE(m2.CalcCompatibilityIssuesExtended(&m1).Empty());
}

TEST_F(GlyphLayerNewTest, BackgroundCopyAndSwap) {
  // The boxes start at x 0, 100 and 200, so the left edge tells later which element was copied.
  for (int i = 0; i < 3; ++i) AddBox(m1, i * 100, 0, i * 100 + 10, 10);
  // With nothing selected the whole outline is copied.
  m1.CopyToBackground(false);
  EXPECT_EQ(m1.Background()->Outline().NumberOfContours(), 3);
  m1.OwnSelection().AddElementSelection(2);
  m1.OwnSelection().AddElementSelection(0);
  // With a selection just the selected elements are copied, and false replaces the old content: 2
  // elements remain, not 3 + 2.
  m1.CopyToBackground(false);
  const TOutlineElements& b = m1.Background()->Outline().Elements();
  ASSERT_EQ(b.Count(), 2);
  EXPECT_EQ(b[0]->VisualBoundingBox().Left, 200);  // selection order
  EXPECT_EQ(b[1]->VisualBoundingBox().Left, 0);
  // True appends to what is there: 2 + 2 = 4. The reference b is still good, since copying fills
  // the same outline object.
  m1.CopyToBackground(true);
  EXPECT_EQ(b.Count(), 4);

  // The addresses are kept to show that the swap exchanges the outline objects themselves and does
  // not copy their contents.
  TOutlineBase* mine = &m1.Outline();
  TOutlineBase* theirs = &m1.Background()->Outline();
  stack.Log.clear();
  m1.SwapWithBackground();
  EXPECT_EQ(&m1.Outline(), theirs);
  // The parent has to move along with the outline, because later edits are reported through it.
  EXPECT_EQ(m1.Outline().Parent(), &m1);
  EXPECT_EQ(&m1.Background()->Outline(), mine);
  EXPECT_EQ(mine->Parent(), m1.Background());
  // The selection holds element indexes of the outline that left, so it is emptied by the swap.
  EXPECT_EQ(m1.OwnSelection().ElementSelection().Count(), 0);
  EXPECT_EQ(stack.Count("invalidate instance"), 0);  // reported with the layer as sender
  EXPECT_EQ(stack.Count("stack changed"), 1);

  // Each outline reports to its new layer.
  stack.Log.clear();
  // This outline now belongs to the background, a helper layer, so moving it leaves the
  // interpolators alone. The other one now sits in the master and does drop them.
  mine->MoveOutline(1, 0);
  EXPECT_EQ(stack.Count("invalidate instance"), 0);
  EXPECT_GT(stack.Count("stack changed"), 0);
  stack.Log.clear();
  theirs->MoveOutline(1, 0);
  EXPECT_GT(stack.Count("invalidate instance"), 0);

  // A second swap restores the first state, and the three contours show that copying a selection
  // took nothing out of m1.
  m1.SwapWithBackground();
  EXPECT_EQ(&m1.Outline(), mine);
  EXPECT_EQ(m1.Outline().NumberOfContours(), 3);
}

TEST_F(GlyphLayerNewTest, FreeNotifications) {
  std::vector<std::string> calls;
  {
    // The inner block ends the layer's life before the calls are checked. The integers serve just
    // as keys by their address, and the callbacks write to a vector that outlives the layer.
    TGlyphLayerMaster layer(&stack, nullptr);
    int a = 0, b = 0, c = 0;
    layer.RegisterFreeNotify(&a, [&](TGlyphLayerNew&) { calls.push_back("a"); });
    layer.RegisterFreeNotify(&b, [&](TGlyphLayerNew&) { calls.push_back("b"); });
    // A second registration under the same key does not replace the first callback: "a" is heard
    // later and "a again" is not.
    layer.RegisterFreeNotify(&a, [&](TGlyphLayerNew&) { calls.push_back("a again"); });
    layer.RegisterFreeNotify(&c, [&](TGlyphLayerNew&) { calls.push_back("c"); });
    layer.UnregisterFreeNotify(&c);
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
}

// Gives the bytes one writer puts into an empty stream, so that whole records can be compared and
// joined.
std::vector<uint8_t> Bytes(const std::function<void(TStream&)>& aWrite) {
  TMemoryStream s;
  aWrite(s);
  return s.Bytes();
}

TEST_F(GlyphLayerNewTest, ProjectRecordsByVersion) {
  AddBox(m1, 10, 0, 110, 100);
  AddBox(*m1.Background(), 0, 0, 5, 5);
  m1.Metrics().InitAW(300);
  m1.TagObject().SetTagIndex(2);
  TPathDecoration* d = m1.EditPathDecorations().Add();
  TOutlinePath* path;
  // The path is set by this call alone, so the test has to stop here if it fails.
  ASSERT_TRUE(m1.Outline().Elements().ElementAsPath(0, path));
  // In memory the decoration names its node by id. The stream form is written and resolved with
  // the help of the layer, which is why SaveToStream gets m1.
  d->NodeId = path->Contour()[1]->NodeId();
  d->Options = 3;

  const auto tag = Bytes([&](TStream& s) { m1.TagObject().SaveToStream(s); });
  const auto outline = Bytes([&](TStream& s) { m1.Outline().PreciseSaveToStreamEx(s); });
  const auto background = Bytes([&](TStream& s) { m1.Background()->Outline().PreciseSaveToStreamEx(s); });
  const auto metrics = Bytes([&](TStream& s) { m1.Metrics().SaveToStreamVL14(s); });
  const auto decorations = Bytes([&](TStream& s) { m1.PathDecorations().SaveToStream(s, &m1); });
  // A count of 4 bytes, then 36 bytes for the one decoration.
  EXPECT_EQ(decorations.size(), 4u + 36u);

  // The parts follow each other without lengths or markers between them, so a reader has to know
  // from the version which ones are present.
  const auto v14 = TBytes().Append(tag).Append(outline).Append(background).Append(metrics).Append(decorations).Data();
  EXPECT_EQ(Bytes([&](TStream& s) { m1.SaveToStreamVL14(s); }), v14);

  // Outline records changed form over the versions, except an empty one:
  // the version thresholds of the layer record are checked with those.
  const auto empty = Bytes([&](TStream& s) { m2.Outline().PreciseSaveToStreamEx(s); });
  // Version 9 has tag, outline and metrics, the version 13 record adds a background before the
  // metrics, and the version 14 record adds decorations at the end.
  struct Case {
    int32_t Version;
    std::vector<uint8_t> Record;
    bool Background;
    int Decorations;
  } cases[] = {
      {9, TBytes().Append(tag).Append(empty).Append(metrics).Data(), false, 0},
      // An empty background record makes no background.
      {13, TBytes().Append(tag).Append(empty).Append(empty).Append(metrics).Data(), false, 0},
      {14, TBytes().Append(tag).Append(empty).Append(empty).Append(metrics).Append(decorations).Data(), false, 1},
  };
  for (const auto& c : cases) {
    TGlyphLayerMaster l(&stack, nullptr);
    auto s = testing::StreamOf(c.Record);
    ASSERT_NO_THROW(l.LoadFromStreamVL14(s, c.Version)) << c.Version;
    // A section wrongly expected or skipped for the version would leave the position off the end
    // of the record.
    EXPECT_EQ(s.GetPosition(), int64_t(c.Record.size())) << c.Version;
    EXPECT_EQ(l.BackgroundIfExists() != nullptr, c.Background) << c.Version;
    EXPECT_EQ(l.Metrics().AdvanceWidth(), 300) << c.Version;
    EXPECT_EQ(l.TagObject().TagIndex(), 2) << c.Version;
    // The version 14 record pairs a decoration with an empty outline, so its node cannot be found,
    // but the decoration is still loaded and counted.
    EXPECT_EQ(l.PathDecorations().Count(), c.Decorations) << c.Version;
    // A record without decorations makes no list.
    EXPECT_EQ(l.PartsMade(), c.Decorations > 0) << c.Version;
  }

  // A layer without background writes the record of an empty one, and
  // writing does not make it.
  {
    TGlyphLayerMaster without(&stack, nullptr);
    TGlyphLayerMaster with(&stack, nullptr);
    with.Background();
    const auto record = Bytes([&](TStream& s) { without.SaveToStreamVL14(s); });
    EXPECT_EQ(record, Bytes([&](TStream& s) { with.SaveToStreamVL14(s); }));
    EXPECT_EQ(without.BackgroundIfExists(), nullptr);
    // Read back into a layer with a background, the record empties it.
    AddBox(*with.Background(), 0, 0, 5, 5);
    auto s = testing::StreamOf(record);
    with.LoadFromStreamVL14(s, 27);
    EXPECT_EQ(s.GetPosition(), int64_t(record.size()));
    // The background object stays, only its contours are gone.
    EXPECT_EQ(with.Background()->Outline().NumberOfContours(), 0);
  }

  // A current record gives back outline, background and the decoration on its node.
  {
    TGlyphLayerMaster l(&stack, nullptr);
    auto s = testing::StreamOf(v14);
    l.LoadFromStreamVL14(s, 27);
    EXPECT_EQ(s.GetPosition(), int64_t(v14.size()));
    EXPECT_EQ(l.Outline().NumberOfContours(), 1);
    EXPECT_EQ(l.Background()->Outline().NumberOfContours(), 1);
    ASSERT_EQ(l.PathDecorations().Count(), 1);
    TContour* contour;
    int32_t ci, ni;
    ASSERT_TRUE(TPathDecorations::Resolve(l.PathDecorations()[0], &l, contour, ci, ni));
    // The decoration was put on node 1 of the contour and finds that node again in the newly
    // loaded outline.
    EXPECT_EQ(ni, 1);
    EXPECT_EQ(l.PathDecorations()[0]->Options, 3);
  }

  // The universal variant scales the outlines, not the metrics.
  TMemoryStream u;
  m1.SaveToStreamVL14Universal(u);
  TGlyphLayerMaster l(&stack, nullptr);
  // Saving leaves the stream at its end, so it is set back before loading.
  u.SetPosition(0);
  // With a scale of 2 the right edges go from 110 to 220 and from 5 to 10, while the advance width
  // stays 300.
  l.LoadFromStreamVL14Universal(u, 27, 2);
  EXPECT_EQ(u.GetPosition(), u.GetSize());
  EXPECT_EQ(l.Outline().BoundingBoxInk().Right, 220);
  EXPECT_EQ(l.Background()->Outline().BoundingBoxInk().Right, 10);
  EXPECT_EQ(l.Metrics().AdvanceWidth(), 300);
}

// The head of a universal layer record. Six values of 4 bytes take 24 bytes, so the first section
// starts at 24. Two equal neighbours mean an empty section: values 1 and 2 enclose the decomposed
// outline, 3 and 4 the background.
struct TOffsets {
  uint32_t Values[6];
};

TOffsets OffsetsOf(const std::vector<uint8_t>& aRecord) {
  TOffsets o;
  auto s = testing::StreamOf(aRecord);
  for (uint32_t& v : o.Values) v = ReadCardinal(s);
  return o;
}

TEST_F(GlyphLayerNewTest, OffsetTableRecord) {
  AddBox(m1, 10, 0, 110, 100);
  m1.Metrics().InitAW(300);

  // A background layer has no background: its section is empty.
  TGlyphLayerNew* background = m1.Background();
  AddBox(*background, 0, 0, 5, 5);
  const auto plain = Bytes([&](TStream& s) { background->SaveToUniversalStream(s); });
  TOffsets o = OffsetsOf(plain);
  EXPECT_EQ(o.Values[0], 24u);
  EXPECT_EQ(o.Values[1], o.Values[2]);  // no components: no decomposed section
  EXPECT_EQ(o.Values[3], o.Values[4]);  // no background section

  // With a component present the record also carries a decomposed outline, in which the box of
  // glyph b stands as a contour beside m1's own.
  m1.Outline().Elements().AddComponent()->Component().SetGlyph(font["b"]);
  const auto record = Bytes([&](TStream& s) { m1.SaveToUniversalStream(s); });
  o = OffsetsOf(record);
  EXPECT_EQ(o.Values[0], 24u);
  EXPECT_LT(o.Values[1], o.Values[2]);
  EXPECT_LT(o.Values[3], o.Values[4]);
  EXPECT_LT(o.Values[4], o.Values[5]);

  // The flags choose the sections to load. The plain outline gives one component and one contour,
  // the decomposed form no component and 1 + 1 = 2 contours. Without gpMetrics the advance width
  // stays 0.
  struct Case {
    TGlyphPropertyFlags Flags;
    int Components, Contours, BackgroundContours;
    double AW;
  } cases[] = {
      {{GP::gpOutline}, 1, 1, 0, 0},
      {{GP::gpOutline, GP::gpOutlineDecomposed}, 0, 2, 0, 0},
      {{GP::gpBackground, GP::gpMetrics}, 0, 0, 1, 300},
      {{}, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    TGlyphLayerMaster l(&stack, nullptr);
    // The extra byte lies behind the size passed to the loader and is not part of the record.
    auto s = testing::StreamOf(TBytes().Append(record).U8(0xAA).Data());
    l.LoadFromUniversalStream(s, int64_t(record.size()), true, 1, c.Flags, {MP::mpAW});
    EXPECT_EQ(l.Outline().NumberOfComponentsElements(), c.Components);
    EXPECT_EQ(l.Outline().NumberOfContours(), c.Contours);
    EXPECT_EQ(l.BackgroundIfExists() ? l.BackgroundIfExists()->Outline().NumberOfContours() : 0, c.BackgroundContours);
    EXPECT_EQ(l.Metrics().AdvanceWidth(), c.AW);
  }

  // Damaged tables are refused before anything is read.
  auto patched = [&](int aIndex, uint32_t aValue) {
    auto bytes = record;
    for (int i = 0; i < 4; ++i) bytes[size_t(aIndex * 4 + i)] = uint8_t(aValue >> (8 * i));
    return bytes;
  };
  // In order: a first section that starts inside the 24 byte table, an offset one past the end of
  // the record, a section that would end before it starts, an offset beyond the signed 32 bit
  // range, and a stream that stops within the table.
  const std::vector<uint8_t> damaged[] = {
      patched(0, 23),
      patched(4, uint32_t(record.size() + 1)),
      patched(2, o.Values[1] - 1),
      patched(5, 0x80000000u),
      std::vector<uint8_t>(record.begin(), record.begin() + 20),
  };
  for (const auto& bytes : damaged) {
    TGlyphLayerMaster l(&stack, nullptr);
    auto s = testing::StreamOf(bytes);
    // The full record size is passed even for the shortened stream, so that case has to be noticed
    // while reading the table.
    EXPECT_THROW(l.LoadFromUniversalStream(s, int64_t(record.size()), true, 1,
                                           {GP::gpOutline, GP::gpMetrics, GP::gpBackground}, {MP::mpAW}),
                 EReadException);
    EXPECT_TRUE(l.Outline().IsEmpty());
    EXPECT_EQ(l.Metrics().AdvanceWidth(), 0);
  }
}

}  // namespace
}  // namespace vc
