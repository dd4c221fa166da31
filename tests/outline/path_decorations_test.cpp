// Path decorations: resolving a decoration to its node by identity through
// edits, the three save forms with golden bytes, reading with remapping,
// attaching and linking, and damaged lists.

#include "outline/path_decorations.h"

#include <gtest/gtest.h>

#include "outline_test_support.h"

namespace vc {
namespace {

using testing::MakeContour;
using testing::TBytes;
using testing::TTestFont;

constexpr TBezierCurve kQ = TBezierCurve::bcQuadraticTTF;

// Elements 0, 2, 3, 4, 5 are triangles, element 1 a component.
class TDecoratedLayer : public IDecoratedLayer {
public:
  // The middle point of each triangle has the element's index as its X, so the contours differ in
  // shape.
  TDecoratedLayer() : Outline(nullptr) {
    for (int i = 0; i < 6; ++i) {
      if (i == 1)
        Outline.Elements.AddComponent();
      else
        Outline.Elements.AddPath(MakeContour(kQ, {{0, 0, true}, {double(i), 10, true}, {20, 0, true}}));
    }
  }
  // The interface asks for a modifiable list from a const method, and Outline is const there,
  // hence the cast.
  TOutlineElements* DecoratedElements() const override { return const_cast<TOutlineElements*>(&Outline.Elements); }
  // The index must name a path element; element 1 is a component and has no contour to return.
  TContour& PathContour(int32_t aIndex) const {
    TOutlinePath* p = nullptr;
    EXPECT_TRUE(Outline.Elements.ElementAsPath(aIndex, p));
    return p->Contour();
  }
  // Turns a position into the node's identity as it is now. Decorations store this id and not the
  // indexes, which is what lets them follow later edits.
  int64_t Node(int32_t aElement, int32_t aPoint) const { return PathContour(aElement)[aPoint]->NodeId(); }

  testing::TTestOutline Outline;
};

// The glyphs get indexes 0, 1 and 2 in the order given, and the golden records refer to them by
// these numbers. Each test starts with a new font, layer and empty list.
class PathDecorationsTest : public ::testing::Test {
protected:
  PathDecorationsTest() : font({"a", "star", "dot"}) {}
  // Attaches by storing the node id alone. Glyph, type and scales keep their defaults, so such a
  // decoration is saved with type 0, glyph -1 and both scales 1.
  TPathDecoration* Add(int32_t aElement, int32_t aPoint, int32_t aOptions = 0) {
    TPathDecoration* d = list.Add();
    d->NodeId = layer.Node(aElement, aPoint);
    d->Options = aOptions;
    return d;
  }
  // One saved decoration takes 36 bytes: four 32-bit numbers, two doubles and the options. A glyph
  // of -1 means none. The lists in these tests put a 32-bit record count in front.
  static std::vector<uint8_t> Record(int32_t aType, int32_t aGlyph, int32_t aElement, int32_t aNode, double aSx,
                                     double aSy, int32_t aOptions) {
    return TBytes().I32(aType).I32(aGlyph).I32(aElement).I32(aNode).F64(aSx).F64(aSy).I32(aOptions).Data();
  }

  TTestFont font;
  TDecoratedLayer layer;
  TPathDecorations list;
};

TEST_F(PathDecorationsTest, ResolveFollowsTheNode) {
  TPathDecoration fresh;
  EXPECT_EQ(fresh.ScaleX, 1.0);
  EXPECT_EQ(fresh.ScaleY, 1.0);
  EXPECT_EQ(fresh.DecorationType, TPathDecorationType::pdCorner);

  TPathDecoration* unattached = list.Add();
  // Two decorations share one node, to show below that Resolve works for either of them and that
  // FindAt returns the earlier one.
  TPathDecoration* first = Add(3, 2, 1);
  TPathDecoration* second = Add(3, 2, 2);
  TContour* c;
  // These start without values, so the checks after the first failing call show that Resolve also
  // sets its results on failure: null, -1 and -1.
  int32_t ci, ni;
  EXPECT_FALSE(TPathDecorations::Resolve(unattached, &layer, c, ci, ni));
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(ci, -1);
  EXPECT_EQ(ni, -1);
  EXPECT_FALSE(TPathDecorations::Resolve(first, nullptr, c, ci, ni));
  EXPECT_FALSE(TPathDecorations::Resolve(nullptr, &layer, c, ci, ni));
  ASSERT_TRUE(TPathDecorations::Resolve(second, &layer, c, ci, ni));
  EXPECT_EQ(c, &layer.PathContour(3));
  EXPECT_EQ(ci, 3);
  EXPECT_EQ(ni, 2);
  EXPECT_EQ(list.FindAt(&layer, 3, 2), first);
  EXPECT_EQ(list.FindAt(&layer, 3, 1), nullptr);

  // An element and a point inserted before the node move its indexes.
  layer.Outline.Elements.InsertPath(0, kQ);
  // The path inserted at 0 has turned element 3 into element 4, so the contour is fetched under
  // its new index. The extra point at its front then moves the node from 2 to 3.
  layer.PathContour(4).Insert(0, new TTrueTypePoint());
  ASSERT_TRUE(TPathDecorations::Resolve(first, &layer, c, ci, ni));
  EXPECT_EQ(ci, 4);
  EXPECT_EQ(ni, 3);

  // With its node deleted, a decoration no longer resolves.
  layer.PathContour(4).Delete(3);
  EXPECT_FALSE(TPathDecorations::Resolve(first, &layer, c, ci, ni));
  EXPECT_EQ(list.FindAt(&layer, 4, 3), nullptr);
  TMemoryStream s;
  list.SaveToStream(s, &layer);
  // The list still holds three decorations, but none resolves. The leading count is that of the
  // records written, not of the list.
  EXPECT_EQ(s.Bytes(), TBytes().I32(0).Data());
}

// The list holds decorations on elements 0, none, 2, 5 and 4, in that order. The full save keeps
// this order, does not sort by element, and skips the unattached one.
TEST_F(PathDecorationsTest, SaveFormsWriteResolvedDecorationsOnly) {
  TPathDecoration* a = Add(0, 1, 7);
  a->Glyph = font["star"];
  a->DecorationType = TPathDecorationType::pdBrush;
  a->ScaleX = 0.5;
  list.Add();  // never attached
  Add(2, 0);
  Add(5, 2);
  Add(4, 1);

  TMemoryStream all;
  list.SaveToStream(all, &layer);
  EXPECT_EQ(all.Bytes(), TBytes()
                             .I32(4)
                             .Append(Record(3, 1, 0, 1, 0.5, 1, 7))
                             .Append(Record(0, -1, 2, 0, 1, 1, 0))
                             .Append(Record(0, -1, 5, 2, 1, 1, 0))
                             .Append(Record(0, -1, 4, 1, 1, 1, 0))
                             .Data());

  // Remap is indexed by the current element index and gives the index to write, with node indexes
  // left as they are. In the first case element 2 is written as 0 and element 5 as 1, still with
  // node 2. An empty selection writes a count of 0.
  struct Case {
    std::vector<int32_t> Selected, Remap;
    std::vector<uint8_t> Expected;
  } cases[] = {
      {{2, 5}, {-1, -1, 0, -1, -1, 1},
       TBytes().I32(2).Append(Record(0, -1, 0, 0, 1, 1, 0)).Append(Record(0, -1, 1, 2, 1, 1, 0)).Data()},
      // element 5 has no remap entry; a stray index far beyond the list costs nothing
      {{5, 2, -3, 2000000000}, {-1, -1, 0}, TBytes().I32(1).Append(Record(0, -1, 0, 0, 1, 1, 0)).Data()},
      {{}, {0, 1, 2, 3, 4, 5}, TBytes().I32(0).Data()},
  };
  for (const auto& c : cases) {
    TMemoryStream s;
    list.SaveSelectedToStream(s, &layer, c.Selected, c.Remap);
    EXPECT_EQ(s.Bytes(), c.Expected) << c.Selected.size();
  }

  TMemoryStream slice;
  // The element indexes 5 and 4 are written unchanged; a slice does not renumber them from its
  // start.
  list.SaveSliceToStream(slice, &layer, 3, 10);
  EXPECT_EQ(slice.Bytes(), TBytes().I32(2).Append(Record(0, -1, 5, 2, 1, 1, 0)).Append(Record(0, -1, 4, 1, 1, 1, 0)).Data());
  TMemoryStream before;
  // The last two arguments are a start and a count: -2 and 3 cover -2, -1 and 0, so one record is
  // written. If 3 were an end, the decoration on element 2 would be written too.
  list.SaveSliceToStream(before, &layer, -2, 3);
  EXPECT_EQ(before.Bytes(), TBytes().I32(1).Append(Record(3, 1, 0, 1, 0.5, 1, 7)).Data());
}

TEST_F(PathDecorationsTest, ReadingAttachesLinksAndRemaps) {
  const auto bytes = TBytes()
                         .I32(4)
                         .Append(Record(1, 2, 0, 2, 2, 3, 5))   // remapped to element 3
                         .Append(Record(2, -1, 4, 1, 1, 1, 0))  // outside the remap: stays 4
                         .Append(Record(0, 9, 1, 0, 1, 1, 0))   // a component, an unknown glyph
                         .Append(Record(0, 0, 2, 3, 1, 1, 0))   // node index past the contour
                         .Data();
  list.Add();  // replaced by LoadFromStream
  auto s = testing::StreamOf(bytes);
  // The remap turns stored element 0 into 3 and leaves 1 as 1; stored elements 2 and 4 lie past
  // its end and stay as they are.
  list.LoadFromStream(s, &font, &layer, {3, 1});
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list[0]->NodeId, layer.Node(3, 2));
  EXPECT_EQ(list[0]->Glyph, font["dot"]);
  EXPECT_EQ(list[0]->GlyphName(), "dot");
  EXPECT_EQ(list[0]->DecorationType, TPathDecorationType::pdCap);
  EXPECT_EQ(list[0]->ScaleY, 3);
  EXPECT_EQ(list[0]->Options, 5);
  EXPECT_EQ(list[1]->NodeId, layer.Node(4, 1));
  EXPECT_EQ(list[1]->Glyph, nullptr);
  EXPECT_EQ(list[1]->GlyphName(), "");
  // A record whose node cannot be found is kept with a node id of 0 instead of being dropped. Its
  // glyph is looked up separately: entry 3 has no node but is still linked to "a", while glyph 9
  // of a three-glyph font gives null.
  EXPECT_EQ(list[2]->NodeId, 0);
  EXPECT_EQ(list[2]->Glyph, nullptr);
  EXPECT_EQ(list[3]->NodeId, 0);
  EXPECT_EQ(list[3]->GlyphName(), "a");

  // Into no layer and no font: appended, unattached, unlinked; dropped on save.
  auto again = testing::StreamOf(bytes);
  EXPECT_EQ(list.LoadAppendFromStream(again, nullptr, nullptr, {}), 4);
  ASSERT_EQ(list.Count(), 8);
  for (int i = 4; i < 8; ++i) EXPECT_EQ(list[i]->NodeId, 0);
  TMemoryStream out;
  list.SaveToStream(out, &layer);
  // Only two of the eight decorations are attached. The first is written with element 3, not the 0
  // it was read with, because saving works out the indexes from the node id.
  EXPECT_EQ(out.Bytes(), TBytes()
                             .I32(2)
                             .Append(Record(1, 2, 3, 2, 2, 3, 5))
                             .Append(Record(2, -1, 4, 1, 1, 1, 0))
                             .Data());

  // A copy keeps node ids and glyph names.
  TPathDecorations copy;
  // The copy has decoration objects of its own that point to the same glyphs.
  copy.Assign(list);
  ASSERT_EQ(copy.Count(), 8);
  EXPECT_NE(copy[0], list[0]);
  EXPECT_EQ(copy[0]->NodeId, list[0]->NodeId);
  EXPECT_EQ(copy[0]->Glyph, font["dot"]);
  // The name is kept apart from the glyph pointer, so it outlives the link.
  copy[0]->Glyph = nullptr;
  EXPECT_EQ(copy[0]->GlyphName(), "dot");
}

TEST_F(PathDecorationsTest, DamagedListsLeaveTheListUnchanged) {
  const auto good = Record(0, -1, 0, 0, 1, 1, 0);
  // The count promises two records, but only one follows, and that one lacks its last byte.
  auto truncated = TBytes().I32(2).Append(good).Data();
  truncated.pop_back();
  // The damage covers types outside the known range, counts that are negative or far larger than
  // the data, and data that ends early. In the second case a good record comes before the bad one
  // and must not be left behind in the list.
  const std::vector<uint8_t> cases[] = {
      TBytes().I32(1).Append(Record(9, -1, 0, 0, 1, 1, 0)).Data(),
      TBytes().I32(2).Append(good).Append(Record(-1, -1, 0, 0, 1, 1, 0)).Data(),
      TBytes().I32(0x7FFFFFFF).Append(good).Data(),
      TBytes().I32(int32_t(0x80000000u)).Data(),
      truncated,
      TBytes().U8(1).Data(),
  };
  Add(0, 0);
  for (const auto& bytes : cases) {
    auto s = testing::StreamOf(bytes);
    EXPECT_THROW(list.LoadAppendFromStream(s, &font, &layer, {}), EReadException);
    // The failed read may have moved the first stream, so the second call gets a new one.
    auto s2 = testing::StreamOf(bytes);
    EXPECT_THROW(list.LoadFromStream(s2, &font, &layer, {}), EReadException);
    // Loading normally replaces the list, so the old entry surviving here shows that it is given
    // up only once the whole stream has been read.
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0]->NodeId, layer.Node(0, 0));
  }
}

}  // namespace
}  // namespace vc
