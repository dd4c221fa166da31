// Point hit tests and point editing of element lists: point picking, node
// ids, closing and joining open contours, corner splicing, and the move and
// deletion records replayed by a reader of their own on the DejaVu Sans and
// Cantarell contour fixtures.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <set>

#include "../geometry/contour_shape.h"
#include "fontdata/font_stream_helpers.h"
#include "outline_test_support.h"
#include "runtime/streams_stream.h"

namespace vc {
namespace {

using testing::MakeContour;
using testing::TPt;
using testing::TTestOutline;

constexpr auto Q = TBezierCurve::bcQuadraticTTF;

// Copies the values out, so a list taken before an edit still holds the old coordinates after the
// contour's points have been moved or freed.
std::vector<TPt> Points(const TContour& c) {
  std::vector<TPt> out;
  for (const TTrueTypePoint* p : c) out.push_back({p->Coordinate.X, p->Coordinate.Y, p->OnCurve});
  return out;
}

// Compares the doubles exactly, with no tolerance, and in order. A closed contour that starts at
// another point therefore counts as different, even when it draws the same shape.
bool SamePoints(const std::vector<TPt>& a, const std::vector<TPt>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].X != b[i].X || a[i].Y != b[i].Y || a[i].On != b[i].On) return false;
  return true;
}

// Coordinates are cut to whole numbers towards zero, so 99.9 prints as 99 and this text suits only
// outlines with integer results. A mark after the bracket shows an off-curve point: (3, 0)
// off-curve becomes (3,0)'.
std::string Text(const std::vector<TPt>& aPoints) {
  std::string s;
  for (const TPt& p : aPoints) s += "(" + std::to_string(int(p.X)) + "," + std::to_string(int(p.Y)) + (p.On ? ")" : ")'");
  return s;
}

// The element must be a path. AsPath gives null for a component, and the result is dereferenced
// unchecked.
TContour& ContourOf(TOutlineElements& aList, int32_t aIndex) { return aList[aIndex]->AsPath()->Contour(); }

// ---------------------------------------------------------------- picking

TEST(OutlineEditing, PointsInRectangleIgnoresTheRectanglesOrientationAndCountsEdges) {
  // The component between the two paths has no points but still takes index 1, so hits in the
  // triangle are reported under element 2.
  TTestOutline o(nullptr);
  o.Elements.AddPath(MakeContour(Q, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}}));
  o.Elements.AddComponent();
  o.Elements.AddPath(MakeContour(Q, {{300, 300, true}, {300, 400, true}, {400, 300, true}}));
  struct Case {
    TDoubleRect Rect;
    std::vector<TPointSelectionItem> Expected;
  };
  // All four points lie exactly on the corners of the 0 to 100 rectangle, so getting the full set
  // back proves that the edges belong to the area. The four spellings of that rectangle swap left
  // with right and top with bottom.
  const std::vector<TPointSelectionItem> square{{0, 0}, {0, 1}, {0, 2}, {0, 3}};
  const Case cases[] = {
      {{0, 0, 100, 100}, square},
      {{100, 0, 0, 100}, square},
      {{0, 100, 100, 0}, square},
      {{100, 100, 0, 0}, square},
      {{50, -10, 150, 50}, {{0, 3}}},
      {{250, 250, 350, 350}, {{2, 0}}},
      {{101, 101, 200, 200}, {}},
  };
  for (const Case& c : cases) {
    TPointSelection sel;
    // The return value tells whether the rectangle caught a point. The selection starts out empty
    // for each case, since the call only adds to it.
    EXPECT_EQ(o.Elements.PointsInRectangle(c.Rect, sel), !c.Expected.empty());
    EXPECT_EQ(sel.Items(), c.Expected) << c.Rect.Left << " " << c.Rect.Top << " " << c.Rect.Right << " " << c.Rect.Bottom;
  }
  // Nothing is cleared: a second call keeps what is there.
  TPointSelection sel;
  // The item (7, 7) addresses nothing in this list. The call adds (0, 3) for the point (100, 0),
  // which makes two items.
  sel.AddSelection(7, 7);
  o.Elements.PointsInRectangle({50, -10, 150, 50}, sel);
  EXPECT_EQ(sel.Count(), 2);

  TPointSelection inside;
  // The long side of the triangle runs along x + y = 50. The origin is inside, while (0, 100) and
  // (100, 0) both have the sum 100 and fall outside.
  auto triangle = MakeContour(Q, {{-10, -10, true}, {-10, 60, true}, {60, -10, true}});
  EXPECT_TRUE(o.Elements.PointsInContour(*triangle, inside));
  EXPECT_EQ(inside.Items(), (std::vector<TPointSelectionItem>{{0, 0}}));
  // The point (50, 1) is 1 unit from the edge between the last point (100, 0) and the first point
  // (0, 0), so the closing segment counts as outline too. The centre (50, 50) is 50 units from
  // each side, far beyond the margin of 2.
  EXPECT_TRUE(o.Elements.PointOnOutline({50, 1}, 2));
  EXPECT_FALSE(o.Elements.PointOnOutline({50, 50}, 2));
}

TEST(OutlineEditing, BestPointInRectangleRunsThePassesInOrder) {
  TTestOutline o(nullptr);
  // A on-curve at the origin, B off-curve nearer the click, C far away.
  o.Elements.AddPath(MakeContour(Q, {{0, 0, true}, {3, 0, false}, {100, 100, true}}));
  // D on-curve exactly as far from the centre as B, later in the list.
  o.Elements.AddPath(MakeContour(Q, {{3, 4, true}, {200, 200, true}, {200, 0, true}}));
  // Measured from this centre, A is 2 units away, B is 1 and D is about 4.1. Plain nearest
  // therefore gives B at (0, 1), and a case that returns A at (0, 0) shows that some rule has
  // overruled distance.
  const TDoubleRect click{-2, -6, 6, 6};  // centre (2, 0)
  TPointSelection selA, selB;
  selA.AddSelection(0, 0);
  selB.AddSelection(0, 1);
  // The three option flags act, in order, as selected points first, on-curve points first, and
  // off-curve points ignored. Element and Point are -1 when nothing is found.
  struct Case {
    const char* Name;
    TDoubleRect Rect;
    const TPointSelection* Preferred;
    TBestPointOptions Options;
    bool Found;
    int32_t Element, Point;
  };
  // A preference is a first pass, not a filter: with no selection given, the selected-first pass
  // finds nothing and the search falls back to B. Ignoring off-curve points is a filter that holds
  // in each pass, so the selected B is skipped for A, and a rectangle around B alone finds
  // nothing.
  const Case cases[] = {
      {"nearest of all", click, nullptr, {}, true, 0, 1},
      {"on-curve preferred", click, nullptr, {false, true, false}, true, 0, 0},
      {"selected wins over nearer", click, &selA, {true, false, false}, true, 0, 0},
      {"selected off-curve when no selected on-curve", click, &selB, {true, true, false}, true, 0, 1},
      {"ignoring off-curve skips the selected one", click, &selB, {true, false, true}, true, 0, 0},
      {"no preferred selection excludes every point", click, nullptr, {true, false, false}, true, 0, 1},
      {"only off-curve points inside", {2, -1, 4, 1}, nullptr, {false, false, true}, false, -1, -1},
      {"backwards rectangle", {6, 6, -2, -6}, nullptr, {}, true, 0, 1},
      {"empty rectangle area", {1000, 1000, 1001, 1001}, nullptr, {}, false, -1, -1},
  };
  for (const Case& c : cases) {
    // The outputs start with values that no case expects, including a node pointer that is not
    // null. A failed search that left them untouched would be caught by the checks below. The
    // pointer is only compared with null, never followed.
    int32_t e = 99, p = 99;
    TTrueTypePoint* node = reinterpret_cast<TTrueTypePoint*>(&e);
    EXPECT_EQ(o.Elements.BestPointInRectangle(c.Rect, c.Preferred, c.Options, e, p, node), c.Found) << c.Name;
    EXPECT_EQ(e, c.Element) << c.Name;
    EXPECT_EQ(p, c.Point) << c.Name;
    EXPECT_EQ(node != nullptr, c.Found) << c.Name;
  }
  // Equal distances: the first point in list order wins.
  TTestOutline tie(nullptr);
  tie.Elements.AddPath(MakeContour(Q, {{0, 0, true}, {50, 50, true}, {100, 0, true}}));
  tie.Elements.AddPath(MakeContour(Q, {{10, 0, true}, {50, -50, true}, {100, -10, true}}));
  int32_t e, p;
  TTrueTypePoint* node;
  // The centre is (5, 0), so (0, 0) in the first path and (10, 0) in the second are both 5 units
  // away.
  ASSERT_TRUE(tie.Elements.BestPointInRectangle({-5, -5, 15, 5}, nullptr, {}, e, p, node));
  EXPECT_EQ(e, 0);
  EXPECT_EQ(p, 0);
}

TEST(OutlineEditing, FindPointByNodeIdReportsStoredIndexesAndNothingForZero) {
  TTestOutline o(nullptr);
  o.Elements.AddComponent();
  o.Elements.AddPath(MakeContour(Q, {{0, 0, true}, {0, 100, true}, {100, 0, true}}));
  // The search reports the indexes stored in the elements and points, so they have to be brought
  // up to date before the lookup.
  o.Elements.ForceValidIndexes();
  const int64_t id = ContourOf(o.Elements, 1)[2]->GetNodeId();
  int32_t e = 5, p = 5;
  TTrueTypePoint* node = nullptr;
  ASSERT_TRUE(o.Elements.FindPointByNodeId(id, e, p, node));
  EXPECT_EQ(e, 1);
  EXPECT_EQ(p, 2);
  EXPECT_EQ(node, ContourOf(o.Elements, 1)[2]);
  // The stored index stands until the list is renumbered.
  o.Elements.Exchange(0, 1);
  ASSERT_TRUE(o.Elements.FindPointByNodeId(id, e, p, node));
  EXPECT_EQ(e, 1);
  // Zero stands for no id, and a freshly drawn id belongs to no point in the list. Both must reset
  // the three outputs instead of leaving the values of the previous hit.
  for (int64_t missing : {int64_t{0}, TTrueTypePoint::NewNodeId()}) {
    EXPECT_FALSE(o.Elements.FindPointByNodeId(missing, e, p, node));
    EXPECT_EQ(e, -1);
    EXPECT_EQ(p, -1);
    EXPECT_EQ(node, nullptr);
  }
}

// ---------------------------------------------------------------- closing and joining

TEST(OutlineEditing, MovingAnEndOntoTheOtherEndClosesOnlyWithJoin) {
  // The last point (0, 95) moves by -95 onto the first point (0, 0). Without the join action the
  // contour stays open with two points in one place. With it the contour closes and keeps three
  // points.
  for (const bool join : {false, true}) {
    TTestOutline o(nullptr);
    o.Elements.AddPath(MakeContour(Q, {{0, 0, true}, {100, 0, true}, {100, 100, true}, {0, 95, true}}, false));
    TPointSelection sel;
    sel.AddSelection(0, 3);
    TPointActions actions;
    if (join) actions.Include(TPointAction::paJoin);
    // The return value reports whether a join took place, not whether points moved: the move
    // happens in both rounds.
    EXPECT_EQ(o.Elements.DoMovePoints(sel, 0, -95, actions, 1, nullptr), join);
    const TContour& c = ContourOf(o.Elements, 0);
    EXPECT_EQ(c.Closed(), join);
    // The selected last point stays, the first point goes.
    EXPECT_EQ(Text(Points(c)), join ? "(100,0)(100,100)(0,0)" : "(0,0)(100,0)(100,100)(0,0)");
  }
}

// The meeting point appears once in the result, and the contours are ordered or reversed so that
// it lies in the middle. When A's start meets B's start, A is reversed to (100,0)(200,0) and B
// follows. When the two ends meet, A stays as it is and B is appended backwards.
TEST(OutlineEditing, JoiningTwoOpenContoursFollowsTheEndsThatMet) {
  struct Case {
    const char* Name;
    int32_t MovedPoint;  // of A: 0 start, 1 end
    TCoordinatePoint Target;
    const char* Expected;
  };
  const Case cases[] = {
      {"A end onto B start", 1, {200, 0}, "(0,0)(200,0)(300,50)"},
      {"A start onto B start", 0, {200, 0}, "(100,0)(200,0)(300,50)"},
      {"A start onto B end", 0, {300, 50}, "(200,0)(300,50)(100,0)"},
      {"A end onto B end", 1, {300, 50}, "(0,0)(300,50)(200,0)"},
  };
  for (const Case& c : cases) {
    TTestOutline o(nullptr);
    o.Elements.AddPath(MakeContour(Q, {{0, 0, true}, {100, 0, true}}, false));
    o.Elements.AddPath(MakeContour(Q, {{200, 0, true}, {300, 50, true}}, false));
    // The mask is set on A alone, which lets the check below tell whose element is left after the
    // join.
    o.Elements[0]->SetMask(true);
    // Needed only to work out the offset before the call. The join drops one of the two points
    // that met, so this reference must not be used afterwards.
    const TTrueTypePoint& moved = *ContourOf(o.Elements, 0)[c.MovedPoint];
    TPointSelection sel;
    sel.AddSelection(0, c.MovedPoint);
    EXPECT_TRUE(o.Elements.DoMovePoints(sel, c.Target.X - moved.Coordinate.X, c.Target.Y - moved.Coordinate.Y,
                                        {TPointAction::paJoin}, 0.5, nullptr))
        << c.Name;
    ASSERT_EQ(o.Elements.Count(), 1) << c.Name;
    EXPECT_TRUE(o.Elements[0]->Mask()) << c.Name << ": A's element survives";
    EXPECT_FALSE(ContourOf(o.Elements, 0).Closed());
    EXPECT_EQ(Text(Points(ContourOf(o.Elements, 0))), c.Expected) << c.Name;
  }
  // Ends farther apart than the margin, or contours of another curve kind, stay apart.
  TTestOutline apart(nullptr);
  apart.Elements.AddPath(MakeContour(Q, {{0, 0, true}, {100, 0, true}}, false));
  apart.Elements.AddPath(MakeContour(TBezierCurve::bcCubicCFF, {{200, 0, true}, {300, 0, true}}, false));
  TPointSelection sel;
  sel.AddSelection(0, 1);
  // The end moves from (100, 0) to (200, 0), exactly onto the start of the other contour. Distance
  // is no obstacle here, so only the different curve kind keeps the two apart.
  EXPECT_FALSE(apart.Elements.DoMovePoints(sel, 100, 0, {TPointAction::paJoin}, 0.5, nullptr));
  EXPECT_EQ(apart.Elements.Count(), 2);
}

TEST(OutlineEditing, AddOverlapSplicesTheNearestMarkedPairs) {
  TTestOutline o(nullptr);
  o.Elements.AddPath(MakeContour(Q, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}}));
  o.Elements.AddPath(MakeContour(Q, {{90, 90, true}, {90, 200, true}, {200, 200, true}, {200, 90, true}}));
  o.Elements.AddPath(MakeContour(Q, {{500, 500, true}, {500, 600, true}, {600, 600, true}}));
  o.Elements.AddPath(MakeContour(TBezierCurve::bcCubicCFF, {{95, 95, true}, {95, 150, true}, {150, 95, true}}));
  // The indexes refer to the list as built above, so the marks have to be set before splicing
  // removes elements and shifts those behind them.
  const auto mark = [&](int32_t e, int32_t p) {
    ContourOf(o.Elements, e)[p]->Flags.Include(TTrueTypePointFlag::ttpfCornerStart);
  };
  mark(0, 2);
  mark(1, 0);
  mark(2, 0);  // a pair within one contour: only the marks go
  mark(2, 2);
  mark(3, 0);  // nearest of all, but cubic: no partner of a quadratic contour
  // The marked points are (100, 100) and (90, 90), about 14.1 units apart. The cubic mark at (95,
  // 95) is only about 7.1 from either, so the search has to pass over it because of its curve
  // kind.
  o.Elements.AddOverlap();
  ASSERT_EQ(o.Elements.Count(), 3);
  // After A's marked point come B's points from the one behind its mark, then B's marked point
  // itself, then the rest of A. No point is dropped: 4 and 4 make 8.
  EXPECT_EQ(Text(Points(ContourOf(o.Elements, 0))), "(0,0)(0,100)(100,100)(90,200)(200,200)(200,90)(90,90)(100,0)");
  // The spliced element is gone, so index 1 is now the triangle. It keeps its three points,
  // because a pair inside one contour is not spliced.
  EXPECT_EQ(ContourOf(o.Elements, 1).Count(), 3);
  // Collects the element index once for each mark left. The cubic path has moved from index 3 to
  // 2, and a single entry shows that the other four marks were cleared.
  std::vector<int> marks;
  for (int32_t e = 0; e < o.Elements.Count(); ++e)
    for (const TTrueTypePoint* p : ContourOf(o.Elements, e))
      if (p->Flags.Contains(TTrueTypePointFlag::ttpfCornerStart)) marks.push_back(e);
  // The lone cubic mark finds no partner and ends the splicing.
  EXPECT_EQ(marks, std::vector<int>{2});
}

// ---------------------------------------------------------------- deletion

TEST(OutlineEditing, DeletingEveryPointOfAPathRemovesItWithOrWithoutARecord) {
  // Runs the same deletion with and without an undo stream, since the resulting list must not
  // depend on whether a record is written.
  for (const bool record : {true, false}) {
    TTestOutline o(nullptr);
    o.Elements.AddPath(MakeContour(Q, {{0, 0, true}, {0, 100, true}, {100, 0, true}}));
    o.Elements.AddComponent();
    o.Elements.AddPath(MakeContour(Q, {{0, 0, true}, {0, 50, true}, {50, 50, true}, {50, 0, true}}));
    o.Elements.AddPath(Q);  // an empty path counts as fully deleted
    TPointSelection sel;
    for (int32_t k = 0; k < 3; ++k) sel.AddSelection(0, k);
    sel.AddSelection(2, 1);
    sel.AddSelection(9, 0);  // addresses nothing
    TMemoryStream undo;
    o.Elements.DoDeletePoints(sel, false, 0, record ? &undo : nullptr);
    // Paths 0 and 3 are removed, so the component moves to index 0 and the square, now one point
    // short, to index 1.
    ASSERT_EQ(o.Elements.Count(), 2) << record;
    EXPECT_TRUE(o.Elements[0]->AsComponent());
    EXPECT_EQ(ContourOf(o.Elements, 1).Count(), 3);
    if (!record) continue;
    undo.SetPosition(0);
    // The record counts the elements as they were before the deletion, not the two that are left.
    EXPECT_EQ(ReadInt32(undo), 4);
    std::vector<int> states;
    for (int i = 0; i < 4; ++i) {
      // One state byte for each old element: 0 is untouched and carries no more data, 1 is
      // shortened, 2 is removed. The last two are followed by the contour as it was.
      states.push_back(ReadUInt8(undo));
      if (states.back() == 0) continue;
      // Steps over a 16-bit field and the closed flag to reach the point count. Each point then
      // takes 17 bytes: two doubles of 8 and one flag byte.
      undo.Seek(2 + 1, TSeekOrigin::soCurrent);
      const int n = ReadUInt16BE(undo);
      undo.Seek(n * 17, TSeekOrigin::soCurrent);
    }
    EXPECT_EQ(states, (std::vector<int>{2, 0, 1, 2}));
    EXPECT_EQ(undo.Position(), undo.Size());
  }
}

// ---------------------------------------------------------------- records replayed

// A reader of the move and deletion records, as the undo of the document reads them.
struct TRecordPoint {
  int32_t Element, Index;
  // The point as it was before the move, so undo can write it back without knowing the offset.
  TPt Point;
};

// The bytes are taken over in memory order, so the result is the little-endian value on a
// little-endian machine. Copying them with memcpy avoids the alignment and aliasing trouble of a
// pointer cast.
double ReadDoubleLE(TStream& s) {
  uint8_t b[8];
  s.ReadBuffer(b, 8);
  double d;
  std::memcpy(&d, b, 8);
  return d;
}

TPt ReadPoint(TStream& s) {
  const double x = ReadDoubleLE(s);
  const double y = ReadDoubleLE(s);
  return {x, y, ReadUInt8(s) != 0};
}

// The layout is one leading byte, a count with that many selection pairs, then a second count with
// that many changed points of 25 bytes each. One selected and one changed point make 1 + 4 + 8 + 4
// + 25 = 42 bytes. The pairs are appended to aSelection, so pass an empty list.
std::vector<TRecordPoint> ReadMoveRecord(TStream& s, std::vector<TPointSelectionItem>& aSelection) {
  ReadUInt8(s);
  const int32_t n = ReadInt32(s);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t e = ReadInt32(s);
    aSelection.push_back({e, ReadInt32(s)});
  }
  std::vector<TRecordPoint> out;
  const int32_t count = ReadInt32(s);
  for (int32_t i = 0; i < count; ++i) {
    TRecordPoint r;
    r.Element = ReadInt32(s);
    r.Index = ReadInt32(s);
    r.Point = ReadPoint(s);
    out.push_back(r);
  }
  return out;
}

struct TRecordContour {
  bool Closed;
  std::vector<TPt> Points;
};

// Expects the stream just behind the state byte, which the caller has read to decide whether a
// contour follows at all. A contour of three points takes 2 + 1 + 2 + 51 = 56 bytes.
TRecordContour ReadContour(TStream& s) {
  TRecordContour c;
  ReadUInt16BE(s);
  c.Closed = ReadUInt8(s) != 0;
  const int n = ReadUInt16BE(s);
  for (int i = 0; i < n; ++i) c.Points.push_back(ReadPoint(s));
  return c;
}

// The fixture glyphs as element lists, one path per contour.
std::map<std::string, std::vector<const TGlyphContour*>> FixtureGlyphs(const std::vector<TGlyphContour>& aAll) {
  std::map<std::string, std::vector<const TGlyphContour*>> glyphs;
  // The glyph name is the part of What before " #", or the whole text when that mark is absent.
  // The map holds pointers into aAll, so the vector must outlive it and must not be changed
  // meanwhile.
  for (const TGlyphContour& c : aAll) glyphs[c.What.substr(0, c.What.find(" #"))].push_back(&c);
  return glyphs;
}

// Works only on lists made up of paths, because each element is read through ContourOf.
std::vector<std::vector<TPt>> Snapshot(TOutlineElements& aList) {
  std::vector<std::vector<TPt>> out;
  for (int32_t i = 0; i < aList.Count(); ++i) out.push_back(Points(ContourOf(aList, i)));
  return out;
}

TEST(OutlineEditingRecords, MoveRecordsHoldEveryChangedPointAndRestoreTheOutline) {
  const auto all = GlyphContours();
  const auto glyphs = FixtureGlyphs(all);
  ASSERT_GT(glyphs.size(), 5u);
  // A fixed seed makes each run choose the same points, so a failure can be repeated.
  std::mt19937 rng(40);
  const TPointActions actionSets[] = {{},
                                      {TPointAction::paKeepG1},
                                      {TPointAction::paKeepC1},
                                      {TPointAction::paMoveForceG1},
                                      {TPointAction::paSetForceRound},
                                      {TPointAction::paKeepG1, TPointAction::paSetForceRound}};
  int moves = 0;
  for (const auto& [name, contours] : glyphs) {
    for (const TPointActions& actions : actionSets) {
      TTestOutline o(nullptr);
      for (const TGlyphContour* c : contours) o.Elements.AddPath(c->Make());
      const auto before = Snapshot(o.Elements);
      TPointSelection sel;
      // Takes about one point in five. A small glyph may get none, so the first point is then
      // selected to keep the move from being empty.
      for (int32_t e = 0; e < o.Elements.Count(); ++e)
        for (int32_t k = 0; k < ContourOf(o.Elements, e).Count(); ++k)
          if (rng() % 5 == 0) sel.AddSelection(e, k);
      if (sel.Count() == 0) sel.AddSelection(0, 0);
      TMemoryStream undo;
      // No join action is given, so no contour closes or merges and the indexes stay comparable
      // before and after.
      o.Elements.DoMovePoints(sel, 13.25, -7.5, actions, 0, &undo);
      ++moves;
      undo.SetPosition(0);
      std::vector<TPointSelectionItem> selection;
      const auto record = ReadMoveRecord(undo, selection);
      EXPECT_EQ(undo.Position(), undo.Size());
      EXPECT_EQ(selection, sel.Items());
      const auto after = Snapshot(o.Elements);
      ASSERT_EQ(after.size(), before.size());
      // Gathers the recorded positions for the check in the other direction. Each entry must hold
      // an old value, and each point that changed must have an entry, including neighbours that a
      // smoothing action moved along.
      std::set<std::pair<int32_t, int32_t>> recorded;
      for (const TRecordPoint& r : record) {
        recorded.insert({r.Element, r.Index});
        const TPt& orig = before[size_t(r.Element)][size_t(r.Index)];
        EXPECT_TRUE(SamePoints({r.Point}, {orig})) << name << " " << r.Element << ":" << r.Index;
      }
      for (size_t e = 0; e < after.size(); ++e) {
        ASSERT_EQ(after[e].size(), before[e].size()) << name;
        for (size_t k = 0; k < after[e].size(); ++k) {
          if (SamePoints({after[e][k]}, {before[e][k]})) continue;
          EXPECT_TRUE(recorded.count({int32_t(e), int32_t(k)})) << name << " moved but not recorded " << e << ":" << k;
        }
      }
      if (actions.Empty()) {
        // Without smooth-node actions the record holds exactly the selection.
        std::set<std::pair<int32_t, int32_t>> selected;
        for (const auto& it : sel.Items()) selected.insert({it.ElementIndex, it.PointIndex});
        EXPECT_EQ(recorded, selected) << name;
      }
      // Replay.
      for (const TRecordPoint& r : record) {
        TTrueTypePoint* p = ContourOf(o.Elements, r.Element)[r.Index];
        p->Coordinate = {r.Point.X, r.Point.Y};
        p->OnCurve = r.Point.On;
      }
      const auto restored = Snapshot(o.Elements);
      for (size_t e = 0; e < restored.size(); ++e) EXPECT_TRUE(SamePoints(restored[e], before[e])) << name << " " << e;
    }
  }
  // More than five glyphs with six action sets each give at least 36 moves, so this fails if the
  // loops were cut short.
  EXPECT_GT(moves, 30);
}

TEST(OutlineEditingRecords, DeletionRecordsRestoreRemovedAndShortenedContours) {
  const auto all = GlyphContours();
  const auto glyphs = FixtureGlyphs(all);
  std::mt19937 rng(41);
  int fullyDeleted = 0, partlyDeleted = 0;
  for (const auto& [name, contours] : glyphs) {
    for (const bool smart : {false, true}) {
      TTestOutline o(nullptr);
      for (const TGlyphContour* c : contours) o.Elements.AddPath(c->Make());
      const auto before = Snapshot(o.Elements);
      std::vector<bool> closed;
      for (int32_t e = 0; e < o.Elements.Count(); ++e) closed.push_back(ContourOf(o.Elements, e).Closed());
      TPointSelection sel;
      for (int32_t e = 0; e < o.Elements.Count(); ++e) {
        // The mode is drawn once for each contour. With mode 1 a contour may still end up with no
        // point selected, or by chance with all of them, so the state is taken from the record
        // later and not from the mode.
        const int mode = int(rng() % 3);  // untouched, some points, every point
        for (int32_t k = 0; k < ContourOf(o.Elements, e).Count(); ++k)
          if (mode == 2 || (mode == 1 && rng() % 4 == 0)) sel.AddSelection(e, k);
      }
      TMemoryStream undo;
      o.Elements.DoDeletePoints(sel, smart, 1, &undo);
      undo.SetPosition(0);
      const int32_t count = ReadInt32(undo);
      ASSERT_EQ(count, int32_t(before.size()));
      // Rebuild the outline before the deletion from the record and what is left.
      std::vector<std::vector<TPt>> rebuilt;
      // Index into the shortened list. It advances for states 0 and 1, whose contours still exist,
      // and stands still for 2: the states 0, 2, 1 read the survivors 0, none, 1.
      int32_t survivor = 0;
      for (int32_t e = 0; e < count; ++e) {
        const int state = ReadUInt8(undo);
        if (state == 0) {
          // The record holds no points for an untouched contour, so they come from the live list.
          // This fits only while the survivors keep their order.
          rebuilt.push_back(Points(ContourOf(o.Elements, survivor++)));
          continue;
        }
        const TRecordContour c = ReadContour(undo);
        EXPECT_EQ(c.Closed, closed[size_t(e)]);
        rebuilt.push_back(c.Points);
        if (state == 1) {
          ++survivor;
          ++partlyDeleted;
        } else {
          ++fullyDeleted;
        }
      }
      // Each element left in the list must have been matched by a record entry, with none over.
      EXPECT_EQ(survivor, o.Elements.Count()) << name;
      EXPECT_EQ(undo.Position(), undo.Size());
      ASSERT_EQ(rebuilt.size(), before.size());
      for (size_t e = 0; e < before.size(); ++e) EXPECT_TRUE(SamePoints(rebuilt[e], before[e])) << name << " " << e;
    }
  }
  // Makes sure that the random choices really reached both kinds of deletion and the loop did not
  // pass on untouched contours alone.
  EXPECT_GT(fullyDeleted, 5);
  EXPECT_GT(partlyDeleted, 5);
}

}  // namespace
}  // namespace vc
