// The layer's boolean operations, masks and strokes (ContoursOperation,
// FlattenMasks, ApplyOrderBasedMaskSubtraction, RemoveOverlap,
// ExpandStrokes) and the flattened copy of a layer, on glyphs of a small
// font. The merge is a recording double that works on axis-aligned boxes:
// a subtraction keeps each subject box that no clip box covers, a union
// gives the box around the selected boxes; like the real merge it leaves
// the list as it was when its result is empty.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "box_glyph_font.h"
#include "geometry/outline_contours.h"
#include "model/fontcontainer.h"
#include "outline/base_glyph_layer.h"
#include "outline/element_flattening.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "runtime/streams_stream.h"

namespace vc {
namespace {

using testing::BoxGlyphFont;

// Aggregate order is low X, low Y, high X, high Y, so {10, 10, 20, 20} is a box 10 wide whose far
// corner is at (20, 20). The helpers below rely on low values coming first.
struct TBox {
  double X0, Y0, X1, Y1;
  friend bool operator==(const TBox&, const TBox&) = default;
};

// An open contour gets the same four points as a closed one, so BoxOf gives the same box for both
// and only the closed flag tells them apart. The caller owns the contour until it is handed to an
// element list.
std::unique_ptr<TContour> BoxContour(const TBox& b, bool aClosed = true) {
  auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
  c->AddNewPointDouble(b.X0, b.Y0, true);
  c->AddNewPointDouble(b.X0, b.Y1, true);
  c->AddNewPointDouble(b.X1, b.Y1, true);
  c->AddNewPointDouble(b.X1, b.Y0, true);
  c->SetClosed(aClosed);
  return c;
}

// Starts from an inverted box so that the first point sets all four edges. A contour without
// points therefore comes back inverted, with X0 at 1e9 and X1 at -1e9.
TBox BoxOf(const TContour& c) {
  TBox b{1e9, 1e9, -1e9, -1e9};
  for (int32_t i = 0; i < c.Count(); ++i) {
    b.X0 = std::min(b.X0, c[i]->Coordinate.X);
    b.Y0 = std::min(b.Y0, c[i]->Coordinate.Y);
    b.X1 = std::max(b.X1, c[i]->Coordinate.X);
    b.Y1 = std::max(b.Y1, c[i]->Coordinate.Y);
  }
  return b;
}

// Edges count as covered, so a box covers an identical one. There is no partial result:
// {0,0,10,10} does not cover {0,0,100,100}, which a subtraction then keeps whole.
bool Covers(const TBox& aOuter, const TBox& aInner) {
  return aOuter.X0 <= aInner.X0 && aOuter.Y0 <= aInner.Y0 && aOuter.X1 >= aInner.X1 && aOuter.Y1 >= aInner.Y1;
}

// What one call was given. Count is the length of the list before the merge changes it, and
// Selected holds indexes into that same unchanged list.
struct TMergeCall {
  TMSIOperation Operation;
  std::vector<int32_t> Selected;
  int32_t Timeout;
  int32_t Count;
};

// The hook captures this object's address, so the recorder has to stay in place and in scope while
// layers are operated on. The hook is a single slot: once the recorder is destroyed no merge is
// installed, which the failure test uses to reach the not-available error.
class RecordingMerge {
public:
  RecordingMerge() {
    SetMergeSelectedElementsHook([this](TOutlineElements& e, const TElementSelection& s, TMSIOperation op, int32_t t) {
      Merge(e, s, op, t);
    });
  }
  ~RecordingMerge() { SetMergeSelectedElementsHook(nullptr); }
  // Grows over the recorder's whole life. Tests that run several operations clear it in between,
  // so that Calls[0] is the first call of the current step.
  std::vector<TMergeCall> Calls;
  bool Raise = false;

private:
  // Closed paths are split into clip (selected) and subject (the others). Open paths and
  // components take no part, and outside a union they would be lost when a non-empty result
  // replaces the list. Intersection has no branch of its own and runs as a subtraction; the test
  // that uses it looks only at the recorded selection.
  void Merge(TOutlineElements& aElements, const TElementSelection& aSelection, TMSIOperation aOperation,
             int32_t aTimeout) {
    // Recorded before the throw and before any change, so a failing call is still counted and
    // Count includes the masks.
    TMergeCall call{aOperation, {}, aTimeout, aElements.Count()};
    for (const auto& item : aSelection.Items()) call.Selected.push_back(item.ElementIndex);
    Calls.push_back(call);
    if (Raise) throw Exception("merge failed");
    std::vector<TBox> subject, clip, result;
    for (int32_t i = 0; i < aElements.Count(); ++i) {
      TOutlinePath* p = nullptr;
      if (!aElements.ElementAsPath(i, p) || !p->Contour().Closed()) continue;
      (aSelection.SelectionExists(i) ? clip : subject).push_back(BoxOf(p->Contour()));
    }
    if (aOperation == TMSIOperation::opUnion) {
      // A union with nothing selected is recorded but changes nothing, so a test can see that the
      // call was made while the outline keeps its separate boxes.
      if (clip.empty()) return;
      TBox u = clip[0];
      // The braced list is evaluated in full before u is assigned, so all four edges are worked
      // out from the old u.
      for (const TBox& b : clip) u = {std::min(u.X0, b.X0), std::min(u.Y0, b.Y0), std::max(u.X1, b.X1), std::max(u.Y1, b.Y1)};
      result.push_back(u);
    } else {
      // With no clip boxes none_of is true for each subject, so an empty subtraction keeps them
      // all.
      for (const TBox& s : subject)
        if (std::none_of(clip.begin(), clip.end(), [&](const TBox& c) { return Covers(c, s); })) result.push_back(s);
    }
    if (result.empty()) return;  // the list stays as it was
    if (aOperation == TMSIOperation::opUnion) {
      // Runs backwards because the selection holds the original indexes; deleting from the front
      // would shift the elements still to be checked.
      for (int32_t i = aElements.Count() - 1; i >= 0; --i)
        if (aSelection.SelectionExists(i)) aElements.Delete(i);
    } else {
      aElements.Clear();
    }
    // Results go to the end of the list. After a union the unselected elements therefore come
    // first and the merged box last.
    for (const TBox& b : result) aElements.AddPath(BoxContour(b));
  }
};

// A stroked path expands into its box grown by the stroke width; a path of
// width 99 into two boxes; of width 98 into nothing.
void BoxStrokes() {
  SetStrokeExpandHook([](const TContour& c, const TStrokeAttrs& s, TBezierCurve, TOutlineContours& d) {
    // Returning with the destination still empty is how the hook reports a stroke without ink.
    if (s.Width == 98) return;
    TBox b = BoxOf(c);
    const double w = s.Width;
    // The width is added on all four sides: {300,0,400,10} with width 5 becomes {295,-5,405,15}.
    d.AddDuplicateFrom(*BoxContour({b.X0 - w, b.Y0 - w, b.X1 + w, b.Y1 + w}));
    if (s.Width == 99) d.AddDuplicateFrom(*BoxContour({b.X0, b.Y0, b.X1, b.Y1}));
  });
}

class LayerBooleanOperations : public BoxGlyphFont {
public:
  // These hooks are set through free functions and would outlast the test, so they are cleared
  // here, before the base fixture takes down the font. The merge hook is cleared by
  // RecordingMerge's destructor.
  void TearDown() override {
    SetStrokeExpandHook(nullptr);
    SetPathDecorationHook({});
    BoxGlyphFont::TearDown();
  }
  TGlyphLayerNew& LayerOf(TGlyphContainer* aGlyph) { return *aGlyph->Layers()->DefaultMaster(); }
  TOutlineElements& ElementsOf(TGlyphContainer* aGlyph) { return LayerOf(aGlyph).Outline().Elements(); }
  // The returned path belongs to the glyph's list; it is handed back so that a stroke can be set
  // in the same statement. Do not keep it across an operation that may replace the elements.
  TOutlinePath* AddBox(TGlyphContainer* aGlyph, const TBox& aBox, bool aMask = false, bool aClosed = true) {
    TOutlinePath* p = ElementsOf(aGlyph).AddPath(BoxContour(aBox, aClosed));
    p->SetMask(aMask);
    return p;
  }
  void AddComponent(TGlyphContainer* aGlyph, TGlyphContainer* aPlaced, double aDx, bool aMask = false) {
    TOutlineComponent* c = ElementsOf(aGlyph).AddComponent();
    c->Component().SetGlyph(aPlaced);
    c->Component().offsetX = aDx;
    c->SetMask(aMask);
  }
  // The content of the stream does not matter to these tests, only that there is one, so that they
  // can see whether an operation drops the hinting data or keeps it.
  void SetHinting(TGlyphContainer* aGlyph) {
    const uint8_t bytes[] = {0xB0, 0x01, 0x2F};
    LayerOf(aGlyph).Outline().EditInstructionStream().WriteBuffer(bytes, sizeof bytes);
  }
  // The elements as (kind, mask, box): "P" closed path, "O" open, "C" component.
  std::vector<std::string> Describe(TGlyphContainer* aGlyph) {
    std::vector<std::string> out;
    for (const auto& e : ElementsOf(aGlyph)) {
      std::string s;
      if (const TOutlinePath* p = e->AsPath()) {
        const TBox b = BoxOf(p->Contour());
        // Coordinates are cut to whole numbers, so a fractional shift would not show in the text.
        s = std::string(p->Contour().Closed() ? "P" : "O") + std::to_string(int(b.X0)) + "," +
            std::to_string(int(b.Y0)) + "," + std::to_string(int(b.X1)) + "," + std::to_string(int(b.Y1));
      } else {
        // Whatever is not a path is taken to be a component. Its offset is not part of the text,
        // so Describe cannot show that a component moved.
        s = "C" + e->AsComponent()->Component().GetGlyph()->GlyphName();
      }
      if (e->Mask()) s += "m";
      out.push_back(s);
    }
    return out;
  }
  // Outline and hinting data one after the other, so that comparing two snapshots catches a change
  // in either.
  std::vector<uint8_t> Stream(TGlyphContainer* aGlyph) {
    TMemoryStream s;
    LayerOf(aGlyph).SaveOutlineToStream(s);
    LayerOf(aGlyph).Outline().SaveHintingDataToStream(s);
    return s.Bytes();
  }
};

using V = std::vector<std::string>;

// Each case gets a glyph of its own with hinting data. That data must be gone afterwards even
// where no merge was called, because dropping a leading mask already changes the outline.
TEST_F(LayerBooleanOperations, MasksCutWhatLiesBeforeThemInElementOrder) {
  RecordingMerge merge;
  struct TCase {
    std::string Name;
    std::function<void(LayerBooleanOperations&, TGlyphContainer*)> Build;
    V Expected;
    size_t Merges;
  };
  // Created once and captured by pointer in the component cases. Its box is 0 to 50 both ways.
  TGlyphContainer* placed = Glyph("placed", -1, 500, 0, 0, 50, 50);
  const std::vector<TCase> cases = {
      {"a mask first with nothing before it vanishes",
       [](auto& t, auto* g) {
         t.AddBox(g, {0, 0, 900, 900}, true);
         t.AddBox(g, {10, 10, 20, 20});
       },
       {"P10,10,20,20"}, 0},
      {"two masks apply together; a contour after them stays",
       [](auto& t, auto* g) {
         // The first mask covers this box; {200,0,300,100} is covered by neither mask. The last
         // box also lies inside the first mask but is kept because it comes after it.
         t.AddBox(g, {0, 0, 100, 100});
         t.AddBox(g, {200, 0, 300, 100});
         t.AddBox(g, {0, 0, 150, 150}, true);
         t.AddBox(g, {400, 0, 500, 100}, true);
         t.AddBox(g, {0, 0, 50, 50});
       },
       {"P200,0,300,100", "P0,0,50,50"}, 1},
      {"a mask covering its whole contour leaves nothing",
       [](auto& t, auto* g) {
         // The merge finds nothing left and returns with contour and mask still in its list, so
         // the empty outline expected here has to come from the layer, not from the merge.
         t.AddBox(g, {10, 10, 20, 20});
         t.AddBox(g, {0, 0, 100, 100}, true);
       },
       {}, 1},
      {"contour, component and mask: the component ends the list",
       [placed](auto& t, auto* g) {
         t.AddBox(g, {0, 0, 100, 100});
         t.AddComponent(g, placed, 500);
         t.AddBox(g, {0, 0, 10, 10}, true);
         t.AddBox(g, {0, 0, 300, 100}, false, false);
       },
       {"P0,0,100,100", "O0,0,300,100", "Cplaced"}, 1},
      {"a mask component is decomposed and cuts",
       [placed](auto& t, auto* g) {
         // Shifted by 590, the component covers 590 to 640 by 0 to 50, which contains this box but
         // not the next one.
         t.AddBox(g, {600, 0, 640, 40});
         t.AddBox(g, {0, 0, 10, 10});
         t.AddComponent(g, placed, 590, true);
       },
       {"P0,0,10,10"}, 1},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].Name);
    TGlyphContainer* g = Glyph("g" + std::to_string(i), -1, 500);
    cases[i].Build(*this, g);
    SetHinting(g);
    merge.Calls.clear();
    LayerOf(g).FlattenMasks();
    EXPECT_EQ(Describe(g), cases[i].Expected);
    EXPECT_EQ(merge.Calls.size(), cases[i].Merges);
    EXPECT_FALSE(LayerOf(g).Outline().HasHintingData());
  }
}

TEST_F(LayerBooleanOperations, PendingMasksAreAppendedAndSelectedWithTheirTimeout) {
  RecordingMerge merge;
  TGlyphContainer* g = Glyph("g", -1, 500);
  AddBox(g, {0, 0, 100, 100});
  AddBox(g, {200, 0, 300, 100});
  AddBox(g, {0, 0, 150, 150}, true);
  AddBox(g, {400, 0, 500, 100}, true);
  LayerOf(g).FlattenMasks();
  ASSERT_EQ(merge.Calls.size(), 1u);
  EXPECT_EQ(merge.Calls[0].Operation, TMSIOperation::opSubtraction);
  // Two subjects and two masks in one list: the masks sit behind the subjects at 2 and 3 while the
  // merge runs.
  EXPECT_EQ(merge.Calls[0].Count, 4);
  EXPECT_EQ(merge.Calls[0].Selected, (std::vector<int32_t>{2, 3}));
  // Comes to 16000, the same value RemoveOverlap passes on for its two contours.
  EXPECT_EQ(merge.Calls[0].Timeout, 2 * 3000 + 10000);

  // Overlaps merged afterwards: an empty subtraction over what remains.
  merge.Calls.clear();
  // Only {200,0,300,100} is left and no mask, yet true as second argument still leads to a merge
  // call; the next test passes false and gets none. The timeout arrives unchanged.
  LayerOf(g).ApplyOrderBasedMaskSubtraction(77, true);
  ASSERT_EQ(merge.Calls.size(), 1u);
  EXPECT_TRUE(merge.Calls[0].Selected.empty());
  EXPECT_EQ(merge.Calls[0].Timeout, 77);
}

TEST_F(LayerBooleanOperations, NothingHappensWithoutMasks) {
  RecordingMerge merge;
  TGlyphContainer* g = Glyph("g", -1, 500, 0, 0, 100, 100);
  SetHinting(g);
  const std::vector<uint8_t> before = Stream(g);
  LayerOf(g).FlattenMasks();
  LayerOf(g).ApplyOrderBasedMaskSubtraction(100, false);
  EXPECT_EQ(Stream(g), before);
  EXPECT_TRUE(merge.Calls.empty());
}

TEST_F(LayerBooleanOperations, FailuresLeaveTheLayerAsItWasAndNameGlyphAndLayer) {
  BoxStrokes();
  TGlyphContainer* g = Glyph("failing", -1, 500);
  AddBox(g, {0, 0, 100, 100});
  // A stroke gives ContoursOperation something to expand besides the merge, and the snapshot check
  // shows that no such expansion is left behind after a failure.
  AddBox(g, {0, 0, 300, 10}, false, false)->SetStrokeAttrs({20, 0, 0});
  AddBox(g, {0, 0, 50, 50}, true);
  SetHinting(g);
  const std::vector<uint8_t> before = Stream(g);
  {
    RecordingMerge merge;
    merge.Raise = true;
    // All three run on the same glyph in turn, so each one also starts from what the previous
    // failure left.
    const std::vector<std::function<void()>> operations = {
        [&] { LayerOf(g).FlattenMasks(); },
        [&] { LayerOf(g).ApplyOrderBasedMaskSubtraction(0, true); },
        [&] { LayerOf(g).ContoursOperation(TElementSelection(), TMSIOperation::opUnion, 0); },
    };
    for (const auto& operation : operations) {
      try {
        operation();
        ADD_FAILURE() << "no error";
      } catch (const FontException& e) {
        // The double throws a plain Exception, so the layer has to turn it into a FontException
        // that keeps the original text and adds the glyph and layer names.
        const std::string text = e.what();
        EXPECT_NE(text.find("merge failed"), std::string::npos) << text;
        EXPECT_NE(text.find("\"failing\""), std::string::npos) << text;
        EXPECT_NE(text.find(LayerOf(g).DisplayName()), std::string::npos) << text;
      }
      EXPECT_EQ(Stream(g), before);
    }
  }
  // Without a merge every operation raises the not-available error as it is.
  try {
    LayerOf(g).FlattenMasks();
    ADD_FAILURE() << "no error";
  } catch (const EBooleanOperationsNotAvailable& e) {
    EXPECT_STREQ(e.what(), "Boolean operations on outlines are not available yet");
  }
  EXPECT_THROW(LayerOf(g).ContoursOperation(TElementSelection(), TMSIOperation::opUnion, 0),
               EBooleanOperationsNotAvailable);
  EXPECT_EQ(Stream(g), before);
}

TEST_F(LayerBooleanOperations, ContoursOperationSelections) {
  RecordingMerge merge;
  BoxStrokes();
  // Returned by pointer and dereferenced at the call; the temporary lives until that full
  // statement ends, long enough for the operation.
  auto selection = [](std::vector<int32_t> aIndexes) {
    auto s = std::make_unique<TElementSelection>();
    for (int32_t i : aIndexes) s->AddSelection(i);
    return s;
  };
  // Two of three selected, one a mask: only the other one is operated on.
  TGlyphContainer* a = Glyph("a", -1, 500);
  AddBox(a, {0, 0, 10, 10});
  AddBox(a, {20, 0, 30, 10}, true);
  AddBox(a, {40, 0, 50, 10});
  LayerOf(a).ContoursOperation(*selection({1, 2}), TMSIOperation::opUnion, 5);
  ASSERT_EQ(merge.Calls.size(), 1u);
  // The second box keeps index 2, so the mask still holds place 1 in the list when the merge is
  // called.
  EXPECT_EQ(merge.Calls[0].Selected, (std::vector<int32_t>{2}));
  EXPECT_EQ(merge.Calls[0].Timeout, 5);

  // The selection follows an expanded stroke (width 99: two contours).
  merge.Calls.clear();
  TGlyphContainer* b = Glyph("b", -1, 500);
  AddBox(b, {0, 0, 10, 10});
  AddBox(b, {100, 100, 200, 110}, false, false)->SetStrokeAttrs({99, 0, 0});
  AddBox(b, {40, 0, 50, 10});
  AddBox(b, {60, 0, 70, 10});
  LayerOf(b).ContoursOperation(*selection({1, 3}), TMSIOperation::opIntersection, 0);
  ASSERT_EQ(merge.Calls.size(), 1u);
  // Old element 1 becomes 1 and 2, which moves old 2 to 3 and old 3 to 4. Selecting {1, 3}
  // therefore ends as {1, 2, 4}.
  EXPECT_EQ(merge.Calls[0].Selected, (std::vector<int32_t>{1, 2, 4}));

  // Empty selection with union: strokes expanded and masks applied, nothing merged.
  merge.Calls.clear();
  TGlyphContainer* c = Glyph("c", -1, 500);
  AddBox(c, {0, 0, 100, 100});
  AddBox(c, {300, 0, 400, 10}, false, false)->SetStrokeAttrs({5, 0, 0});
  AddBox(c, {0, 0, 10, 10}, true);
  SetHinting(c);
  LayerOf(c).ContoursOperation(TElementSelection(), TMSIOperation::opUnion, 0);
  ASSERT_EQ(merge.Calls.size(), 2u);
  EXPECT_EQ(merge.Calls[0].Operation, TMSIOperation::opSubtraction);  // the mask
  EXPECT_TRUE(merge.Calls[1].Selected.empty());
  EXPECT_EQ(Describe(c), (V{"P0,0,100,100", "P295,-5,405,15"}));
  EXPECT_FALSE(LayerOf(c).Outline().HasHintingData());

  // A selection of every element is one of every element after the masks.
  merge.Calls.clear();
  TGlyphContainer* d = Glyph("d", -1, 500);
  AddBox(d, {0, 0, 100, 100});
  AddBox(d, {200, 0, 300, 100});
  AddBox(d, {0, 0, 10, 10}, true);
  LayerOf(d).ContoursOperation(*selection({0, 1, 2}), TMSIOperation::opUnion, 0);
  ASSERT_EQ(merge.Calls.size(), 2u);
  // The mask at index 2 is gone after the first call, so the selection shrinks to the two boxes
  // left, and their union spans 0 to 300.
  EXPECT_EQ(merge.Calls[1].Selected, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(Describe(d), (V{"P0,0,300,100"}));
}

TEST_F(LayerBooleanOperations, ContoursOperationTakesTheDecorationsContours) {
  RecordingMerge merge;
  int decomposed = 0;
  SetPathDecorationHook({[&](const TBaseGlyphLayer&, TOutlineElements& aElements, TPathDecorations& aDecorations) {
    ++decomposed;
    // Appended as element 2, behind the two boxes. The selection {0} must grow to {0, 2}, or the
    // decoration's contour would stay out of the union.
    aElements.AddPath(BoxContour({500, 500, 510, 510}));
    aDecorations.Clear();
  }, {}});
  TGlyphContainer* g = Glyph("g", -1, 500);
  AddBox(g, {0, 0, 10, 10});
  AddBox(g, {20, 0, 30, 10});
  LayerOf(g).EditPathDecorations().Add();
  TElementSelection one;
  one.AddSelection(0);
  LayerOf(g).ContoursOperation(one, TMSIOperation::opUnion, 0);
  EXPECT_EQ(decomposed, 1);
  ASSERT_EQ(merge.Calls.size(), 1u);
  EXPECT_EQ(merge.Calls[0].Selected, (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(LayerOf(g).PathDecorations().Count(), 0);
  // The unselected box keeps its place at the front; {0,0,10,10} and {500,500,510,510} merge into
  // the box around both, added last.
  EXPECT_EQ(Describe(g), (V{"P20,0,30,10", "P0,0,510,510"}));
}

TEST_F(LayerBooleanOperations, RemoveOverlapOnlyWhereContoursOverlap) {
  RecordingMerge merge;
  TGlyphContainer* apart = Glyph("apart", -1, 500);
  AddBox(apart, {0, 0, 10, 10});
  // A gap of 10 units separates the boxes, so the merge is not called and the hinting data
  // survives.
  AddBox(apart, {20, 0, 30, 10});
  SetHinting(apart);
  LayerOf(apart).RemoveOverlap();
  EXPECT_TRUE(merge.Calls.empty());
  EXPECT_TRUE(LayerOf(apart).Outline().HasHintingData());

  TGlyphContainer* overlapping = Glyph("overlapping", -1, 500);
  AddBox(overlapping, {0, 0, 100, 100});
  AddBox(overlapping, {50, 50, 150, 150});
  SetHinting(overlapping);
  LayerOf(overlapping).RemoveOverlap();
  ASSERT_EQ(merge.Calls.size(), 1u);
  EXPECT_EQ(merge.Calls[0].Operation, TMSIOperation::opUnion);
  EXPECT_EQ(merge.Calls[0].Timeout, 2 * 3000 + 10000);
  EXPECT_EQ(Describe(overlapping), (V{"P0,0,150,150"}));
  EXPECT_FALSE(LayerOf(overlapping).Outline().HasHintingData());
}

TEST_F(LayerBooleanOperations, ExpandStrokesReportsWhereElementsWent) {
  BoxStrokes();
  TGlyphContainer* g = Glyph("g", -1, 500);
  AddBox(g, {0, 0, 10, 10});
  AddBox(g, {0, 0, 100, 10}, true, false)->SetStrokeAttrs({99, 0, 0});
  AddBox(g, {0, 0, 100, 10}, false, false)->SetStrokeAttrs({98, 0, 0});  // expands to nothing: stays
  AddBox(g, {0, 0, 100, 10}, false, false)->SetStrokeAttrs({1, 0, 0});
  const TElementIndexMap map = LayerOf(g).ExpandStrokes(nullptr);
  // One entry for each old element, listing its new indexes. The two-contour stroke takes 1 and 2,
  // the stroke without ink moves from 2 to 3, and the last one from 3 to 4.
  EXPECT_EQ(map.NewIndexes, (std::vector<std::vector<int32_t>>{{0}, {1, 2}, {3}, {4}}));
  // Both contours made from the masked stroke carry the mask flag. The path that expands to
  // nothing is still open, and the next check shows that it keeps its stroke.
  EXPECT_EQ(Describe(g), (V{"P0,0,10,10", "P-99,-99,199,109m", "P0,0,100,10m", "O0,0,100,10", "P-1,-1,101,11"}));
  EXPECT_TRUE(ElementsOf(g)[3]->IsStroked());
}

TEST_F(LayerBooleanOperations, StrokesWithoutInkAreLeftOutOfTheFlattenedOutline) {
  // A closed path whose stroke expands to nothing must not be drawn or
  // measured as a filled contour, neither in its glyph nor placed elsewhere.
  BoxStrokes();
  TGlyphContainer* g = Glyph("g", -1, 500);
  AddBox(g, {0, 0, 100, 100});
  AddBox(g, {300, 300, 400, 400})->SetStrokeAttrs({98, 0, 0});
  TGlyphContainer* h = Glyph("h", -1, 500);
  AddComponent(h, g, 1000);
  // If the stroke without ink were treated as a fill, this box would reach to 400, and the one
  // below to 1400.
  EXPECT_EQ(LayerOf(g).Outline().BoundingBoxInkFlattened(), DoubleRect(0, 0, 100, 100));
  EXPECT_EQ(LayerOf(h).Outline().BoundingBoxInkFlattened(), DoubleRect(1000, 0, 1100, 100));
  for (TGlyphContainer* glyph : {g, h}) {
    const std::unique_ptr<TGlyphLayerTemp> temp = LayerOf(glyph).BuildFlattenedTemp();
    ASSERT_TRUE(temp);
    ASSERT_EQ(temp->Outline().Elements().Count(), 1) << glyph->Name();
    EXPECT_FALSE(temp->Outline().Elements()[0]->IsStroked());
  }
  // The layer itself keeps the stroked path.
  ASSERT_EQ(ElementsOf(g).Count(), 2);
  EXPECT_TRUE(ElementsOf(g)[1]->IsStroked());
}

TEST_F(LayerBooleanOperations, FlattenedBoxesComeFromTheFlattenedCopy) {
  RecordingMerge merge;
  BoxStrokes();
  TGlyphContainer* g = Glyph("g", -1, 500);
  AddBox(g, {0, 0, 100, 100});
  AddBox(g, {200, 0, 300, 100});
  // Covers the second box but not the first, and reaches beyond both, so the flattened and plain
  // boxes differ on three sides.
  AddBox(g, {150, -10, 350, 120}, true);
  TOutlineBase& outline = LayerOf(g).Outline();
  EXPECT_EQ(outline.BoundingBoxInkFlattened(), DoubleRect(0, 0, 100, 100));
  EXPECT_EQ(outline.PointBoxFlattened(), DoubleRect(0, 0, 100, 100));
  // The plain ink box counts the mask as an ordinary contour, hence -10, 350 and 120.
  EXPECT_EQ(outline.BoundingBoxInk(), DoubleRect(0, -10, 350, 120));
  // The copy is the layer's: not in the stack, the outline untouched.
  std::unique_ptr<TGlyphLayerTemp> temp = LayerOf(g).BuildFlattenedTemp();
  ASSERT_TRUE(temp);
  EXPECT_EQ(temp->Outline().Elements().Count(), 1);
  EXPECT_EQ(ElementsOf(g).Count(), 3);
  // A failing merge in the throw-away copy drops the masks.
  merge.Raise = true;
  // Moves no point, but counts as a change to the outline, so the box is worked out again with the
  // failing merge instead of being the earlier result.
  outline.MoveOutline(0, 0);
  EXPECT_EQ(outline.BoundingBoxInkFlattened(), DoubleRect(0, 0, 300, 100));
  // A stroke is measured expanded.
  merge.Raise = false;
  // Takes the mask out. The stroked path added next grows from {0,0,10,10} to {-50,-50,60,60},
  // which sets the low edges, while the two boxes set the high ones.
  ElementsOf(g).Delete(2);
  AddBox(g, {0, 0, 10, 10}, false, false)->SetStrokeAttrs({50, 0, 0});
  EXPECT_EQ(outline.BoundingBoxInkFlattened(), DoubleRect(-50, -50, 300, 100));
  // Once nothing needs flattening, the flattened boxes follow the plain ones
  // again through later changes.
  ElementsOf(g).Delete(ElementsOf(g).Count() - 1);
  // The zero shift checks the state right after the last stroke was deleted, the second a real
  // move, which takes the ink box from 0..300 to 25..325.
  for (double dx : {0.0, 25.0}) {
    outline.MoveOutline(dx, 0);
    EXPECT_EQ(outline.BoundingBoxInkFlattened(), outline.BoundingBoxInk());
    EXPECT_EQ(outline.BoundingBoxFlattened(), outline.BoundingBox());
    EXPECT_EQ(outline.BoundingBoxOnFlattened(), outline.BoundingBoxOn());
    EXPECT_EQ(outline.BoundingBoxRevSlantedFlattened(), outline.BoundingBoxRevSlanted());
    EXPECT_EQ(outline.PointBoxFlattened(), outline.PointBox());
  }
  EXPECT_EQ(outline.BoundingBoxInkFlattened(), DoubleRect(25, 0, 325, 100));
  // Without a merge the flattened boxes of a mask raise its error.
  SetMergeSelectedElementsHook(nullptr);
  AddBox(g, {0, 0, 10, 10}, true);
  // Unlike the failing merge above, which only drops the masks, a merge that is not installed
  // passes its error on to the caller.
  EXPECT_THROW(outline.BoundingBoxInkFlattened(), EBooleanOperationsNotAvailable);
}

}  // namespace
}  // namespace vc
