/*
 * Exercises outline contours end to end: cyclic point access, editing, segment iteration,
 * measuring, conversion between quadratic and cubic curves, and exact stream bytes, plus the
 * visitors, pair list and point selection that go with them. Most cases build a contour from
 * literal points with Make, act on it, then compare it as a string through Text or as a copied
 * list through Segments. The fixture cases read real glyph outlines from a JSON file under
 * VC_TEST_DATA_DIR instead. No state is shared between cases, but inside one case the steps build
 * on each other, so their order matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "geometry/contour.h"
#include "geometry/contour_iteration.h"
#include "geometry/contour_pairs.h"
#include "geometry/intersecting.h"
#include "geometry/point_selection.h"
#include "runtime/lists_integerlist.h"
#include "runtime/streams_memoryview.h"
#include "runtime/streams_stream.h"

namespace vc {
namespace {

using Q = TBezierCurve;

struct Pt {
  double x, y;
  bool on;
};

// The caller owns the result. Points keep the order of the list, so a point's position in the
// literal is its index in the contour, which the index checks rely on.
std::unique_ptr<TContour> Make(TBezierCurve aKind, std::initializer_list<Pt> aPoints, bool aClosed = true) {
  auto c = std::make_unique<TContour>(aKind);
  for (const Pt& p : aPoints) c->AddNewPointDouble(p.x, p.y, p.on);
  c->SetClosed(aClosed);
  return c;
}

// The contour as text "x,y+ x,y- ..." (+ on-curve, - off-curve).
std::string Text(const TContour& c) {
  std::string s;
  for (const TTrueTypePoint* p : c) {
    if (!s.empty()) s += ' ';
    // Coordinates are rounded to whole units, halves away from zero, so -0.5 prints as -1. Small
    // numeric noise from a conversion therefore doesn't show; where fractions matter, compare
    // Coordinate directly.
    s += std::to_string(static_cast<int>(std::lround(p->Coordinate.X))) + "," +
         std::to_string(static_cast<int>(std::lround(p->Coordinate.Y))) + (p->OnCurve ? "+" : "-");
  }
  return s;
}

std::vector<TContourSegment> Segments(const TContour& c) {
  std::vector<TContourSegment> out;
  // Each segment is copied out because the callback only gets a reference. The abort argument is
  // left alone, so the walk runs to its end.
  c.IterateSegments([&](const TContourSegment& s, void*, bool&) { out.push_back(s); }, nullptr);
  return out;
}

std::vector<uint8_t> Bytes(const TMemoryStream& s) { return s.Bytes(); }

TEST(Contour, CyclicAccessAndRanges) {
  // Each X equals the point's index, so an X value below tells which point was returned.
  auto c = Make(Q::bcQuadraticTTF, {{0, 0, true}, {1, 0, true}, {2, 0, true}, {3, 0, true}, {4, 0, true}});
  EXPECT_EQ(c->RealIndex(-1), 4);
  EXPECT_EQ(c->RealIndex(5), 0);
  // Indices wrap in both directions and by more than one turn: with five points, -6 becomes -6 +
  // 10 = 4.
  EXPECT_EQ(c->RealIndex(-6), 4);
  // The offset is added before wrapping: 4 + 2 = 6, which is index 1 of five points.
  EXPECT_EQ(c->PointNear(4, 2)->Coordinate.X, 1);
  EXPECT_EQ(c->PointNear(0, -1)->Coordinate.X, 4);
  EXPECT_EQ(c->PointAfter(4)->Coordinate.X, 0);
  EXPECT_EQ(c->PointBefore(0)->Coordinate.X, 4);
  EXPECT_EQ(c->NumberOfPointsInRange(1, 3), 3);
  // Both ends of the range count, and a start beyond the end wraps: 3 to 1 covers 3, 4, 0 and 1,
  // so four points. Equal ends give one point.
  EXPECT_EQ(c->NumberOfPointsInRange(3, 1), 4);
  EXPECT_EQ(c->NumberOfPointsInRange(-1, -1), 1);
  c->Items(1)->MarkForDeletion();
  c->Items(2)->MarkForDeletion();
  int32_t next = 0;
  // The search leaves out the start index and steps over marked points, so from 0 it passes 1 and
  // 2 and stops at 3.
  ASSERT_TRUE(c->NextNotMarkedForDeletion(0, next));
  EXPECT_EQ(next, 3);
  ASSERT_TRUE(c->PreviousNotMarkedForDeletion(3, next));
  EXPECT_EQ(next, 0);
  EXPECT_EQ(c->ContourDeletionState(), TContourDeletionState::cdsSome);
  c->DeleteByFlag(TTrueTypePointFlag::ttpfMarkForDeletion);
  EXPECT_EQ(Text(*c), "0,0+ 3,0+ 4,0+");
  EXPECT_EQ(c->ContourDeletionState(), TContourDeletionState::cdsNone);
  // An empty contour reports cdsAll, not cdsNone, so a caller that drops fully deleted contours
  // drops empty ones too.
  EXPECT_EQ(TContour(Q::bcCubicCFF).ContourDeletionState(), TContourDeletionState::cdsAll);
}

TEST(Contour, AssignAddFromAndMoveRange) {
  auto a = Make(Q::bcCubicCFF, {{0, 0, true}, {1, 1, false}, {2, 1, false}, {3, 0, true}}, false);
  TContour b(Q::bcQuadraticTTF);
  // The target starts with the other curve kind and the default closed state, which shows that
  // Assign overwrites both and not just the points.
  b.Assign(*a);
  EXPECT_EQ(b.BezierCurve(), Q::bcCubicCFF);
  EXPECT_FALSE(b.Closed());
  for (int i = 0; i < 4; ++i) {
    // Assign makes new point objects but carries the node ids over, so ids can match points
    // between a contour and its copy while pointers can't.
    EXPECT_EQ(b[i]->NodeId(), (*a)[i]->NodeId());
    EXPECT_NE(b[i], (*a)[i]);
  }
  TContour c(Q::bcCubicCFF);
  const TTrueTypePoint* first = (*a)[0];
  c.AddFromContour(*a);
  EXPECT_EQ(c.Count(), 4);
  // AddFromContour moves the very same point objects instead of copying them. The source ends up
  // empty and no longer owns objects, which keeps one owner for each point.
  EXPECT_EQ(c[0], first);
  EXPECT_EQ(a->Count(), 0);
  EXPECT_FALSE(a->OwnsObjects());

  auto d = Make(Q::bcQuadraticTTF, {{0, 0, true}, {1, 0, true}, {2, 0, true}, {3, 0, true}, {4, 0, true}});
  TContour e(Q::bcQuadraticTTF);
  // Here the end index is exclusive, unlike in NumberOfPointsInRange: 1 to 3 moves the points at 1
  // and 2 only.
  d->MoveRangeTo(e, 1, 3);
  EXPECT_EQ(Text(e), "1,0+ 2,0+");
  EXPECT_EQ(Text(*d), "0,0+ 3,0+ 4,0+");
  TContour f(Q::bcQuadraticTTF);
  // After the first move d holds x = 0, 3, 4. Starting at index 2 and stopping before index 1
  // takes x = 4, wraps to x = 0 and leaves x = 3.
  d->MoveRangeTo(f, 2, 1);  // wraps: the last point, then the first
  EXPECT_EQ(Text(f), "4,0+ 0,0+");
  EXPECT_EQ(Text(*d), "3,0+");
}

TEST(Contour, InsertingPoints) {
  auto c = Make(Q::bcQuadraticTTF, {{0, 0, true}, {10, 0, true}});
  TTrueTypePoint* p = c->InsertNewCoordinatePointAfter((*c)[0], {5, 5}, false);
  EXPECT_EQ((*c)[1], p);
  c->InsertNewCoordinatePointBefore((*c)[0], {-5, 0}, true);
  // The contour has four points by now, so index 4 equals the count and the point is appended. An
  // index equal to the count is valid; a larger one is not.
  c->InsertNewOnCurveCoordinatePoint(4, {20, 0});
  EXPECT_EQ(Text(*c), "-5,0+ 0,0+ 5,5- 10,0+ 20,0+");
  TTrueTypePoint stranger;
  // The anchor is looked up by identity, so a point that isn't in this contour raises. The count
  // check below shows that neither failed insertion left a point behind.
  EXPECT_THROW(c->InsertNewCoordinatePointBefore(&stranger, {1, 1}, true), std::out_of_range);
  EXPECT_THROW(c->InsertNewCoordinatePoint(9, {1, 1}, true), std::out_of_range);
  EXPECT_EQ(c->Count(), 5);
  TContour d(Q::bcCubicCFF);
  // AddCubicABC adds the first three points of its curve and AddCubic the last three, so the joint
  // (4, 0) is added by neither call and doesn't appear in the text.
  d.AddCubicABC({{0, 0}, {1, 2}, {3, 2}, {4, 0}});
  d.AddCubic({{4, 0}, {5, -2}, {7, -2}, {8, 0}});
  EXPECT_EQ(Text(d), "0,0+ 1,2- 3,2- 5,-2- 7,-2- 8,0+");
}

TEST(Contour, DirectionAndStartPoint) {
  auto closed = Make(Q::bcQuadraticTTF, {{0, 0, true}, {1, 0, true}, {2, 0, true}, {3, 0, true}});
  // Reversing a closed contour keeps point 0 as the start and turns the rest around. An open
  // contour has real ends, so there the first and last points swap.
  closed->ChangeDirection();
  EXPECT_EQ(Text(*closed), "0,0+ 3,0+ 2,0+ 1,0+");
  auto open = Make(Q::bcQuadraticTTF, {{0, 0, true}, {1, 0, true}, {2, 0, true}, {3, 0, true}}, false);
  open->ChangeDirection();
  EXPECT_EQ(Text(*open), "3,0+ 2,0+ 1,0+ 0,0+");

  auto s = Make(Q::bcQuadraticTTF, {{0, 0, false}, {1, 0, false}, {2, 0, false}, {3, 0, true}});
  s->StartWithON();
  EXPECT_EQ(Text(*s), "0,0- 1,0- 2,0- 3,0+");
  auto t = Make(Q::bcQuadraticTTF, {{0, 0, false}, {1, 0, false}, {2, 0, true}, {3, 0, true}});
  // The contour is rotated, not reordered: the two leading off-curve points move to the back and
  // keep their cyclic place after (3, 0).
  t->StartWithON();
  EXPECT_EQ(Text(*t), "2,0+ 3,0+ 0,0- 1,0-");

  auto b = Make(Q::bcQuadraticTTF, {{10, 0, true}, {20, 0, true}, {0, 5, true}, {5, -1, false}});
  // The lowest point, (5, -1), is off-curve and so is not taken as the start; an on-curve point at
  // y 0 is. The cyclic order stays.
  b->StartWithOnAtBottomLeft();
  EXPECT_EQ(Text(*b), "20,0+ 0,5+ 5,-1- 10,0+");
}

TEST(Contour, FlagsTransformsAndRounding) {
  auto c = Make(Q::bcQuadraticTTF, {{0, 0, true}, {5, 5, false}, {10, 0, true}, {15, 0, true}});
  // InitFlags records only what an on-curve point's neighbours are. Point 0 is followed by the
  // off-curve point and point 2 is preceded by it; the off-curve point itself and point 3, whose
  // next point wraps to 0, get no flags.
  c->InitFlags();
  using F = TTrueTypePointFlag;
  EXPECT_EQ((*c)[0]->Flags, TTrueTypePointFlags{F::ttpfNextIsOff});
  EXPECT_TRUE((*c)[1]->Flags.Empty());
  EXPECT_EQ((*c)[2]->Flags, TTrueTypePointFlags{F::ttpfPrevIsOff});
  EXPECT_TRUE((*c)[3]->Flags.Empty());
  // The flags are replaced, not added to: the neighbour flags set by InitFlags are gone
  // afterwards.
  c->MarkAllOrg();
  for (const TTrueTypePoint* p : *c) EXPECT_EQ(p->Flags, TTrueTypePointFlags{F::ttpfOriginal});

  auto r = Make(Q::bcQuadraticTTF, {{0.5, 1.5, true}, {2.5, -2.5, true}, {1.23456, 7.65432, true}});
  TContour r2(Q::bcQuadraticTTF);
  // The copy is taken before the rounding, so r2 still has the full fractions for the two-decimal
  // case.
  r2.Assign(*r);
  r->RoundCoordinates();
  // Halves go to the even neighbour: 0.5 gives 0, 1.5 gives 2, 2.5 gives 2 and -2.5 gives -2.
  // Rounding halves away from zero would fail here.
  EXPECT_EQ((*r)[0]->Coordinate.X, 0);
  EXPECT_EQ((*r)[0]->Coordinate.Y, 2);
  EXPECT_EQ((*r)[1]->Coordinate.X, 2);
  EXPECT_EQ((*r)[1]->Coordinate.Y, -2);
  r2.RoundCoordinatesEx(2);
  EXPECT_DOUBLE_EQ(r2[2]->Coordinate.X, 1.23);
  EXPECT_DOUBLE_EQ(r2[2]->Coordinate.Y, 7.65);
  r2.MovePoints(10, -1);
  EXPECT_DOUBLE_EQ(r2[2]->Coordinate.X, 11.23);
  TCM m;
  IdentityMatrix(m);
  MatrixScale(m, 2, 3);
  r2.TransMatrix(m);
  // The steps add up: 7.65 after rounding, minus 1 from the move is 6.65, then times 3 from the
  // vertical scale.
  EXPECT_DOUBLE_EQ(r2[2]->Coordinate.Y, 3 * 6.65);
}

TEST(Contour, Ellipse) {
  TContour q(Q::bcQuadraticTTF);
  q.AsEllipse(0, 0, 50, 50);
  ASSERT_EQ(q.Count(), 16);
  EXPECT_NEAR(q[0]->Coordinate.X, 0, 1e-12);
  EXPECT_NEAR(q[0]->Coordinate.Y, -50, 1e-12);
  const TDoubleRect box = q.CalculateVisualBoundingBox();
  EXPECT_NEAR(box.Left, -50, 1e-9);
  // Bottom is the largest Y and Top the smallest, in this rectangle type and in the bounding box
  // checks that follow.
  EXPECT_NEAR(box.Bottom, 50, 1e-9);
  TContour c(Q::bcCubicCFF);
  // The arguments are centre and radii: x runs from 100 - 30 to 100 + 30 and y from 200 - 10 to
  // 200 + 10. Twelve points are four arcs with one on-curve point and two controls each.
  c.AsEllipse(100, 200, 30, 10);
  ASSERT_EQ(c.Count(), 12);
  const TDoubleRect cb = c.CalculateVisualBoundingBox();
  EXPECT_NEAR(cb.Left, 70, 1e-9);
  EXPECT_NEAR(cb.Right, 130, 1e-9);
  EXPECT_NEAR(cb.Top, 190, 1e-9);
  EXPECT_NEAR(cb.Bottom, 210, 1e-9);
}

TEST(ContourStreams, FontFormGoldenBytes) {
  auto c = Make(Q::bcCubicCFF, {{1, 2, true}, {-0.5, 0, false}}, false);
  TMemoryStream s;
  c->SaveToStream(s);
  // The header words are big-endian while the doubles are little-endian, so 1.0 ends in F0 3F.
  // Each point takes 17 bytes: X, Y and one on-curve byte. Saved fonts depend on this exact
  // layout.
  const std::vector<uint8_t> expected = {
      0x00, 0x01,  // cubic
      0x00,        // open
      0x00, 0x02,  // two points
      0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0x00, 0x40, 1,     // (1, 2) on
      0, 0, 0, 0, 0, 0, 0xE0, 0xBF, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0,     // (-0.5, 0) off
  };
  EXPECT_EQ(Bytes(s), expected);
  s.SetPosition(0);
  TContour d(Q::bcQuadraticTTF);
  d.LoadFromStream(s);
  EXPECT_EQ(d.BezierCurve(), Q::bcCubicCFF);
  EXPECT_FALSE(d.Closed());
  EXPECT_EQ(Text(d), Text(*c));
  // Node ids are not part of the stream, so loaded points get new ones; Assign is the way to keep
  // them.
  EXPECT_NE(d[0]->NodeId(), (*c)[0]->NodeId());
}

TEST(ContourStreams, ProjectFormGoldenBytesAndVersions) {
  auto c = Make(Q::bcQuadraticTTF, {{1, 2, true}}, false);
  TMemoryStream s;
  c->SaveToProjectStream(s);
  // This form differs from the font form in two places: the count has 32 bits instead of 16, and
  // the on-curve flag is a word that comes before the coordinates. A point therefore takes 18
  // bytes.
  const std::vector<uint8_t> expected = {
      0x00, 0x00,              // quadratic
      0x00,                    // open
      0x00, 0x00, 0x00, 0x01,  // one point
      0x00, 0x01,              // on-curve word
      0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0x00, 0x40,
  };
  EXPECT_EQ(Bytes(s), expected);
  s.SetPosition(0);
  TContour d(Q::bcCubicCFF);
  d.LoadFromProjectStream(s, 3);
  EXPECT_FALSE(d.Closed());
  EXPECT_EQ(Text(d), "1,2+");

  // Over memory the points are taken in place; the next record follows.
  Make(Q::bcCubicCFF, {{3, 4, false}, {5, 6, true}})->SaveToProjectStream(s);
  // The load above left the stream at its end, so the second record was appended behind the first.
  // The view is built only now because it works on the memory and size as they are at this moment.
  TMemoryViewStream view(s.Memory(), s.Size());
  TContour g(Q::bcQuadraticTTF), h(Q::bcQuadraticTTF);
  g.LoadFromProjectStream(view, 3);
  h.LoadFromProjectStream(view, 3);
  EXPECT_EQ(Text(g), "1,2+");
  EXPECT_EQ(Text(h), "3,4- 5,6+");
  EXPECT_TRUE(h.Closed());
  // Each load must consume exactly its own record; one byte too many or too few would shift the
  // record after it.
  EXPECT_EQ(view.Remaining(), 0);

  // The older form: no closed byte; Closed keeps its value.
  TMemoryStream old;
  // Version 2 goes from the kind word straight to the count. The rest reads as one off-curve
  // point, with 3.0 and 4.0 as little-endian doubles.
  const std::vector<uint8_t> oldBytes = {0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
                                         0, 0, 0, 0, 0, 0, 0x08, 0x40, 0, 0, 0, 0, 0, 0, 0x10, 0x40};
  old.WriteBuffer(oldBytes.data(), static_cast<int64_t>(oldBytes.size()));
  old.SetPosition(0);
  TContour e(Q::bcQuadraticTTF);
  e.LoadFromProjectStream(old, 2);
  // A new contour starts out closed, and this load has no byte that would change it.
  EXPECT_TRUE(e.Closed());
  EXPECT_EQ(e.BezierCurve(), Q::bcCubicCFF);
  EXPECT_EQ(Text(e), "3,4-");

  // A count that reads negative as a signed 32-bit value gives no points.
  TMemoryStream negative;
  // The count bytes are all FF, which is -1 when signed. This is accepted as an empty contour,
  // unlike the large positive count in the damaged input case, which raises.
  const std::vector<uint8_t> negBytes = {0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF};
  negative.WriteBuffer(negBytes.data(), 7);
  negative.SetPosition(0);
  TContour f(Q::bcQuadraticTTF);
  f.LoadFromProjectStream(negative, 3);
  EXPECT_EQ(f.Count(), 0);
}

TEST(ContourStreams, DamagedInputRaises) {
  // A huge count with no points behind it.
  TMemoryStream huge;
  // The count is 0x7FFFFFFF, the largest positive 32-bit value. The load has to end in a read
  // error, not in an attempt to make room for two billion points.
  const std::vector<uint8_t> hugeBytes = {0x00, 0x00, 0x01, 0x7F, 0xFF, 0xFF, 0xFF};
  huge.WriteBuffer(hugeBytes.data(), 7);
  huge.SetPosition(0);
  TContour c(Q::bcQuadraticTTF);
  EXPECT_THROW(c.LoadFromProjectStream(huge, 3), EReadException);
  // An unknown curve kind.
  TMemoryStream kind;
  // Apart from the kind value 7 this is a complete empty contour in the font form, so the kind
  // alone must cause the exception.
  const std::vector<uint8_t> kindBytes = {0x00, 0x07, 0x01, 0x00, 0x00};
  kind.WriteBuffer(kindBytes.data(), 5);
  kind.SetPosition(0);
  EXPECT_THROW(c.LoadFromStream(kind), EReadException);
  // Non-finite coordinates.
  auto bad = Make(Q::bcQuadraticTTF, {{std::numeric_limits<double>::infinity(), 0, true}});
  TMemoryStream inf;
  // Saving accepts an infinite coordinate and writes it out; the check sits on the loading side.
  // The NaN case below does the same through the project form.
  bad->SaveToStream(inf);
  inf.SetPosition(0);
  EXPECT_THROW(c.LoadFromStream(inf), EReadException);
  auto nan = Make(Q::bcQuadraticTTF, {{0, std::numeric_limits<double>::quiet_NaN(), true}});
  TMemoryStream nanStream;
  nan->SaveToProjectStream(nanStream);
  nanStream.SetPosition(0);
  EXPECT_THROW(c.LoadFromProjectStream(nanStream, 3), EReadException);
  // Every truncation of a good stream raises.
  auto good = Make(Q::bcCubicCFF, {{1, 2, true}, {3, 4, false}});
  TMemoryStream full;
  good->SaveToProjectStream(full);
  // The full stream is 7 header bytes plus two points of 18, so 43 bytes, and lengths 0 to 42 are
  // tried. That includes cuts exactly between two points, where only the count reveals that data
  // is lacking.
  for (int64_t n = 0; n < full.Size(); ++n) {
    TMemoryStream cut;
    cut.WriteBuffer(full.Memory(), n);
    cut.SetPosition(0);
    EXPECT_THROW(c.LoadFromProjectStream(cut, 3), EReadException) << n;
  }
}

TEST(ContourStreams, TooManyPointsForTheFontForm) {
  TContour c(Q::bcQuadraticTTF);
  // The font form stores the count in 16 bits, so 65535 is the most it can hold. One point more
  // must raise instead of wrapping to a count of 0.
  for (int i = 0; i < 65536; ++i) c.AddNewPoint(i, 0, true);
  TMemoryStream s;
  EXPECT_THROW(c.SaveToStream(s), EWriteException);
}

TEST(ContourSegments, QuadraticWithImpliedPoints) {
  // With no on-curve point at all, each curve starts and ends halfway between two neighbouring
  // controls. The first one has control (10, 0), starts at the middle of (0, 0) and (10, 0), which
  // is (5, 0), and ends at (10, 5).
  auto circle = Make(Q::bcQuadraticTTF, {{0, 0, false}, {10, 0, false}, {10, 10, false}, {0, 10, false}});
  const auto segs = Segments(*circle);
  ASSERT_EQ(segs.size(), 4u);
  for (const auto& s : segs) {
    EXPECT_EQ(s.SegmentType, TSegmentType::stQuadratic);
    EXPECT_TRUE(s.FirstPointVirtual());
    EXPECT_TRUE(s.LastPointVirtual());
  }
  EXPECT_DOUBLE_EQ(segs[0].fPoint1.X, 5);  // the implied points between the controls
  EXPECT_DOUBLE_EQ(segs[0].fPoint1.Y, 0);
  EXPECT_DOUBLE_EQ(segs[0].fPoint3.X, 10);
  EXPECT_DOUBLE_EQ(segs[0].fPoint3.Y, 5);
  EXPECT_TRUE(segs[0].fIsFirst);
  EXPECT_TRUE(segs[3].fIsLast);
  // The end point is implied and has no index of its own, so LastIndex names the control point,
  // index 1.
  EXPECT_EQ(segs[0].LastIndex, 1);

  auto mixed = Make(Q::bcQuadraticTTF, {{0, 0, true}, {10, 10, false}, {20, 10, false}, {30, 0, true}});
  const auto m = Segments(*mixed);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0].SegmentType, TSegmentType::stQuadratic);
  EXPECT_TRUE(m[0].LastPointVirtual());
  // The two controls imply a joint at ((10 + 20) / 2, 10) = (15, 10), which ends the first curve
  // and starts the second. The third segment is the line closing the contour from point 3 to point
  // 0.
  EXPECT_DOUBLE_EQ(m[0].fPoint3.X, 15);
  EXPECT_EQ(m[1].SegmentType, TSegmentType::stQuadratic);
  EXPECT_TRUE(m[1].FirstPointVirtual());
  EXPECT_EQ(m[1].LastIndex, 3);
  EXPECT_EQ(m[2].SegmentType, TSegmentType::stLine);
  EXPECT_TRUE(m[2].fIsLast);
}

TEST(ContourSegments, OpenAndClosedLines) {
  auto open = Make(Q::bcQuadraticTTF, {{0, 0, true}, {1, 0, true}, {1, 1, true}}, false);
  auto segs = Segments(*open);
  ASSERT_EQ(segs.size(), 2u);
  // fIsLast marks the segment that closes the contour, not simply the final one visited, so an
  // open contour has none. A loop that waits for fIsLast would not see it there.
  for (const auto& s : segs) EXPECT_FALSE(s.fIsLast);
  open->SetClosed(true);
  segs = Segments(*open);
  ASSERT_EQ(segs.size(), 3u);
  EXPECT_TRUE(segs[2].fIsLast);
  EXPECT_TRUE(segs[2].IsLastIndex());
  auto single = Make(Q::bcCubicCFF, {{4, 5, true}}, false);
  segs = Segments(*single);
  // A lone point still yields one segment, of type stPoint, so callers must expect a segment
  // without any extent.
  ASSERT_EQ(segs.size(), 1u);
  EXPECT_EQ(segs[0].SegmentType, TSegmentType::stPoint);
  int calls = 0;
  // The comparison is evaluated before the assignment, so abort turns true on the second call. The
  // contour is closed by now and has three segments, so the third one is what gets cut off.
  open->IterateSegments([&](const TContourSegment&, void*, bool& abort) { abort = ++calls == 2; }, nullptr);
  EXPECT_EQ(calls, 2);
}

TEST(ContourSegments, CubicSkipsInvalidPoints) {
  // A cubic curve needs two controls between its on-curve points, and (5, 5) stands alone. No
  // segment is produced from (0, 0) to (10, 0), not even a line.
  auto c = Make(Q::bcCubicCFF, {{0, 0, true}, {5, 5, false}, {10, 0, true}, {10, 10, true}});
  const auto segs = Segments(*c);
  for (const auto& s : segs) EXPECT_NE(s.SegmentType, TSegmentType::stCubic);
  ASSERT_EQ(segs.size(), 2u);  // (10,0)-(10,10) and the closing line
  c->SetBezierCurve(Q::bcQuadraticTTF, 0.5);
  // The lone control point is lost, and with it the point that starts the broken curve.
  EXPECT_EQ(Text(*c), "10,0+ 10,10+");
}

TEST(ContourSegments, SegmentOperations) {
  auto c = Make(Q::bcQuadraticTTF, {{0, 0, true}, {100, 0, true}, {150, 50, false}, {100, 100, true}});
  const TContourSegment line = c->SegmentAt(0);
  EXPECT_DOUBLE_EQ(line.AngleAtEnd(), 90);
  EXPECT_DOUBLE_EQ(line.AngleAtStart(), -90);
  // For a line this returns the opposite end, x 0, while for a curve it is a point within 0.02 of
  // the end, as checked below.
  EXPECT_EQ(line.PointCloseToEnd().X, 0);
  const TContourSegment quad = line.GetNextSegment();
  ASSERT_EQ(quad.SegmentType, TSegmentType::stQuadratic);
  EXPECT_EQ(quad.FirstIndex, 1);
  EXPECT_LT(TIntersecting::DistanceBetweenPoints(quad.PointCloseToEnd(), {100, 100}), 0.02);
  EXPECT_EQ(quad.GetPrevSegment().FirstIndex, 0);
  // SegmentAt wraps negative indices like point access does: -1 is index 3, where the closing line
  // starts.
  EXPECT_EQ(c->SegmentAt(-1).FirstIndex, 3);
  EXPECT_EQ(quad.GetNextSegment().FirstIndex, 3);
  EXPECT_EQ(c->SegmentAt(2).SegmentType, TSegmentType::stUndefined);  // starts at an off-curve point
  EXPECT_EQ(quad.OffsetFromFirstIndex(5), 2);
  EXPECT_THROW(line.ToBezierRecQuadratic(), Exception);
  try {
    line.ToBezierRecCubic();
  } catch (const Exception& e) {
    // The message is compared letter for letter, so its spelling is part of what callers may see
    // and match.
    EXPECT_EQ(e.Message(), "Wrong bezier curver type");
  }
  EXPECT_EQ(line.GetPoint3().X, 0);
  EXPECT_EQ(quad.PointBeforeLast().X, 150);

  TContourSegment same;
  same.SegmentType = TSegmentType::stQuadratic;
  same.fPoint1 = same.fPoint2 = same.fPoint3 = {3, 3};
  EXPECT_TRUE(same.SameLocation());
  same.SegmentType = TSegmentType::stPoint;
  // The segment type decides here: a quadratic whose three points coincide counts as the same
  // location, while an stPoint segment does not, although its coordinates are equal.
  EXPECT_FALSE(same.SameLocation());

  TContourSegment r;
  r.SegmentType = TSegmentType::stQuadratic;
  r.FlagsFirst = {TTrueTypePointFlag::ttpfVirtual};
  r.fPoint1 = {0.5, 0.5};
  r.fPoint2 = {1.5, 2.4};
  r.fPoint3 = {3.6, 0.2};
  r.RoundAll();
  // The virtual flag on the first point protects it: an implied point follows from its neighbours,
  // so RoundAll leaves 0.5 alone while 1.5 becomes 2 and 3.6 becomes 4. The variant below rounds
  // it too, and 0.5 goes to the even 0.
  EXPECT_EQ(r.fPoint1.X, 0.5);
  EXPECT_EQ(r.fPoint2.X, 2);
  EXPECT_EQ(r.fPoint3.X, 4);
  r.RoundAllIncludingVirtual();
  EXPECT_EQ(r.fPoint1.X, 0);
  TContourSegment pull = r;
  pull.fPoint1 = {0, 0};
  pull.fPoint2 = {10, 10};
  pull.fPoint3 = {20, 0};
  pull.Pull();
  EXPECT_EQ(pull.fPoint2.X, 10);
  // The control moves halfway towards the middle of the chord, (10, 0), so (10, 10) becomes (10,
  // 5).
  EXPECT_EQ(pull.fPoint2.Y, 5);
}

TEST(ContourMeasures, SquarePathLengthAndAngles) {
  auto sq = Make(Q::bcQuadraticTTF, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}});
  // Coordinates are relative to the previous point, consecutive lines share one l, and a minus
  // sign doubles as the separator. The closing line is written out before the z; an open contour
  // gets neither.
  EXPECT_EQ(sq->ToPath(false), "M0 0l0 100 100 0 0-100-100 0 z");
  EXPECT_DOUBLE_EQ(sq->CalcContourLength(), 400);
  const double corner = sq->AngleAtIndex(1);
  // Either side of the corner is accepted, since 90 and 270 describe the same right angle. A
  // straight pass, checked below, is 180.
  EXPECT_TRUE(corner == 90 || corner == 270) << corner;
  EXPECT_FALSE(sq->AlmostHorizontalOrVerticalAtIndex(1));  // one side vertical, one horizontal
  auto straight = Make(Q::bcQuadraticTTF, {{0, 0, true}, {100, 0, true}, {200, 0, true}, {100, 50, true}});
  EXPECT_DOUBLE_EQ(straight->AngleAtIndex(1), 180);
  EXPECT_TRUE(straight->AlmostHorizontalOrVerticalAtIndex(1));
  const TCoordinatePoint center = sq->CalcCenter();
  EXPECT_EQ(center.X, 50);
  EXPECT_EQ(sq->DiverseCount(), 4);
  EXPECT_FALSE(sq->IsTiny());
  EXPECT_FALSE(sq->OutOfBounds());
  auto far = Make(Q::bcQuadraticTTF, {{0, 0, true}, {32767.4, 0, true}});
  // The limits are those of a signed 16-bit value after rounding: 32767.4 still rounds to 32767,
  // but -32768.6 rounds to -32769.
  EXPECT_FALSE(far->OutOfBounds());
  far->AddNewPointDouble(0, -32768.6, true);
  EXPECT_TRUE(far->OutOfBounds());
  // (99.6, 0.4) rounds to the corner (100, 0) and is found.
  EXPECT_TRUE(sq->CoordinateExists({99.6, 0.4}, true));
  EXPECT_FALSE(sq->CoordinateExists({99.4, 0.4}, false));
  TIntegerList sel;
  // The rectangle is given with left and right swapped, and still selects as x from -10 to 110.
  // With y from 50 to 150 that leaves the two points at y 100.
  EXPECT_TRUE(sq->PointsInRectangle(DoubleRect(110, 50, -10, 150), sel));
  EXPECT_EQ(sel.ToCommaSeparated(), "1,2");
  auto dup = Make(Q::bcQuadraticTTF, {{1, 1, true}, {1, 1, true}, {1, 1, false}});
  // Only the location counts, so the off-curve point at (1, 1) is not a different one.
  EXPECT_EQ(dup->DiverseCount(), 1);
  EXPECT_TRUE(dup->IsTiny());

  auto quad = Make(Q::bcQuadraticTTF, {{0, 0, true}, {50, 100, false}, {100, 0, true}});
  EXPECT_EQ(quad->ToPath(false), "M0 0q50 100 100 0l-100 0 z");
  auto cubic = Make(Q::bcCubicCFF, {{0, 0, true}, {0, 50, false}, {100, 50, false}, {100, 0, true}}, false);
  EXPECT_EQ(cubic->ToPath(true), "M0 0c0 50 100 50 100 0");
}

TEST(ContourMeasures, BoundingBoxes) {
  auto c = Make(Q::bcQuadraticTTF, {{0, 0, true}, {50, 100, false}, {100, 0, true}, {80, -20, false}, {20, -20, false}});
  const TDoubleRect full = c->CalculateFullBoundingBox();
  EXPECT_EQ(full.Top, -20);
  // The full box includes the control points themselves, so it reaches y 100 although the curve
  // doesn't.
  EXPECT_EQ(full.Bottom, 100);
  const TDoubleRect on = c->CalculateBoundingBoxOn();
  EXPECT_EQ(on.Top, -20);  // the implied point between the two lower controls
  EXPECT_EQ(on.Bottom, 0);
  const TDoubleRect visual = c->CalculateVisualBoundingBox();
  // The curve peaks at t = 0.5, where the control has weight one half: 0.5 * 100 = 50.
  EXPECT_NEAR(visual.Bottom, 50, 1e-9);
  EXPECT_NEAR(visual.Top, -20, 1e-9);  // reached at the implied point
  // A contour without points gives the zero rectangle, so merging it into a union would wrongly
  // pull in the origin unless the caller leaves it out.
  EXPECT_EQ(TContour(Q::bcQuadraticTTF).CalculateVisualBoundingBox(), TDoubleRect{});
  TSkewRecord skew;
  skew.AngleX = std::atan(1.0);  // x' = x + y
  const TDoubleRect skewed = Make(Q::bcQuadraticTTF, {{0, 0, true}, {0, 100, true}, {10, 100, true}})
                                 ->VisualBoundingBoxSkewed(skew);
  // The point (10, 100) moves to x = 10 + 100 = 110.
  EXPECT_NEAR(skewed.Right, 110, 1e-9);
}

TEST(ContourConversion, RoundTripKeepsTheSquare) {
  auto sq = Make(Q::bcQuadraticTTF, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}});
  const std::string before = Text(*sq);
  sq->SetBezierCurve(Q::bcCubicCFF, 0.5);
  EXPECT_EQ(sq->BezierCurve(), Q::bcCubicCFF);
  // TrueType and CFF outlines run in opposite directions by convention, so changing the kind also
  // reverses the contour. That is why a second conversion brings back the original order.
  EXPECT_EQ(Text(*sq), "0,0+ 100,0+ 100,100+ 0,100+");  // reversed, same start
  EXPECT_TRUE(sq->Closed());
  sq->SetBezierCurve(Q::bcQuadraticTTF, 0.5);
  EXPECT_EQ(Text(*sq), before);
  EXPECT_TRUE(sq->Closed());
  // An open contour stays open; its reversal has no start to keep.
  auto open = Make(Q::bcQuadraticTTF, {{0, 0, true}, {0, 100, true}, {100, 100, true}}, false);
  open->SetBezierCurve(Q::bcCubicCFF, 0.5);
  EXPECT_FALSE(open->Closed());
  EXPECT_EQ(Text(*open), "100,100+ 0,100+ 0,0+");
}

TEST(ContourConversion, CurvesChangeKindAndDirection) {
  auto q = Make(Q::bcQuadraticTTF, {{0, 0, true}, {0, 90, false}, {90, 90, true}, {90, 0, true}});
  q->SetBezierCurve(Q::bcCubicCFF, 0.5);
  // Raising the degree puts each cubic control two thirds of the way from an end to the quadratic
  // control: (0, 60) from (0, 0) and (30, 90) from (90, 90). After the reversal the curve comes
  // last and ends at the start point, which is not repeated.
  EXPECT_EQ(Text(*q), "0,0+ 90,0+ 90,90+ 30,90- 0,60-");
  auto c = Make(Q::bcCubicCFF, {{0, 0, true}, {0, 500, false}, {500, 1000, false}, {1000, 1000, true}});
  const TDoubleRect before = c->CalculateVisualBoundingBox();
  TIntegerList maxSegments;
  c->CompatConvertToQuadraticInit(maxSegments, 0.5);
  // The list has one entry for each segment, holding its number of quadratic pieces: first the
  // curve, then the closing line with 1.
  ASSERT_EQ(maxSegments.Count(), 2);
  EXPECT_EQ(maxSegments[1], 1);
  TContour compat(Q::bcCubicCFF);
  // The copy must be taken before c is converted further down, because SetBezierCurve changes its
  // contour in place.
  compat.Assign(*c);
  // Asking for two pieces more than this curve needs stands for contours that must end up with
  // equal point counts: the apply step has to follow the list, not its own estimate.
  maxSegments.Put(0, maxSegments[0] + 2);
  compat.CompatConvertToQuadraticApply(maxSegments, 0.5);
  EXPECT_EQ(compat.BezierCurve(), Q::bcQuadraticTTF);
  // Each piece adds one control and one on-curve point to the start point, so n pieces give 1 +
  // 2n. The closing line adds nothing.
  EXPECT_EQ(compat.Count(), 1 + 2 * maxSegments[0]);
  c->SetBezierCurve(Q::bcQuadraticTTF, 0.5);
  const TDoubleRect after = c->CalculateVisualBoundingBox();
  EXPECT_NEAR(after.Right, before.Right, 0.5);
  EXPECT_NEAR(after.Bottom, before.Bottom, 0.5);
  EXPECT_EQ((*c)[0]->Coordinate.X, 0);
  EXPECT_TRUE((*c)[c->Count() - 1]->OnCurve == false);  // reversed: the curve now ends at the start
}

// Contours of DejaVu Sans and Cantarell (tests/geometry/oracle/contour_fixtures.py)
// against fontTools' BoundsPen and ControlBoundsPen.
TEST(ContourFixtures, BoundsMatchFontTools) {
  std::ifstream in(std::string(VC_TEST_DATA_DIR) + "/geometry_contours.json");
  ASSERT_TRUE(in.good());
  const nlohmann::json glyphs = nlohmann::json::parse(in);
  // Guards against an empty or cut down fixture, with which the loop below would pass without
  // checking anything.
  ASSERT_GE(glyphs.size(), 20u);
  for (const auto& g : glyphs) {
    const TBezierCurve kind = g["kind"] == "cubic" ? Q::bcCubicCFF : Q::bcQuadraticTTF;
    bool first = true;
    TDoubleRect visual{}, control{};
    for (const auto& contour : g["contours"]) {
      TContour c(kind);
      for (const auto& p : contour) c.AddNewPointDouble(p[0], p[1], p[2]);
      const TDoubleRect v = c.CalculateVisualBoundingBox();
      const TDoubleRect f = c.CalculateFullBoundingBox();
      // The first contour sets the box instead of joining it; a union with the initial zero
      // rectangle would stretch the box to the origin.
      visual = first ? v : UnionRect(visual, v);
      control = first ? f : UnionRect(control, f);
      first = false;
      // Saved and loaded, the contour is the same.
      TMemoryStream s;
      c.SaveToProjectStream(s);
      s.SetPosition(0);
      TContour d(Q::bcQuadraticTTF);
      d.LoadFromProjectStream(s, 3);
      EXPECT_EQ(Text(d), Text(c));
    }
    const std::string what = g["font"].get<std::string>() + " " + g["glyph"].get<std::string>();
    const auto& b = g["bounds"];
    // The fontTools bounds are ordered xMin, yMin, xMax, yMax, so Top is compared with yMin and
    // Bottom with yMax.
    EXPECT_NEAR(visual.Left, b[0].get<double>(), 1e-6) << what;
    EXPECT_NEAR(visual.Top, b[1].get<double>(), 1e-6) << what;
    EXPECT_NEAR(visual.Right, b[2].get<double>(), 1e-6) << what;
    EXPECT_NEAR(visual.Bottom, b[3].get<double>(), 1e-6) << what;
    const auto& cb = g["controlBounds"];
    // The tolerance is tighter than for the visual box because control bounds are plain minima and
    // maxima of the input, while curve extremes have to be computed.
    EXPECT_NEAR(control.Left, cb[0].get<double>(), 1e-9) << what;
    EXPECT_NEAR(control.Top, cb[1].get<double>(), 1e-9) << what;
    EXPECT_NEAR(control.Right, cb[2].get<double>(), 1e-9) << what;
    EXPECT_NEAR(control.Bottom, cb[3].get<double>(), 1e-9) << what;
  }
}

TEST(ContourFixtures, CubicGlyphsConvertToQuadraticAndBack) {
  std::ifstream in(std::string(VC_TEST_DATA_DIR) + "/geometry_contours.json");
  const nlohmann::json glyphs = nlohmann::json::parse(in);
  for (const auto& g : glyphs) {
    if (g["kind"] != "cubic") continue;
    for (const auto& contour : g["contours"]) {
      TContour c(Q::bcCubicCFF);
      for (const auto& p : contour) c.AddNewPointDouble(p[0], p[1], p[2]);
      const TDoubleRect before = c.CalculateVisualBoundingBox();
      const TTrueTypePoint* start = c[0];
      // The coordinate is copied before the conversion, since the conversion may replace the point
      // objects and leave the pointer dangling.
      const TCoordinatePoint startAt = start->Coordinate;
      c.SetBezierCurve(Q::bcQuadraticTTF, 0.5);
      EXPECT_TRUE(c[0]->Coordinate.IsEqual(startAt));
      const TDoubleRect after = c.CalculateVisualBoundingBox();
      // Slightly wider than the 0.5 passed to the conversion, to leave room for deviations at the
      // extremes.
      EXPECT_NEAR(after.Left, before.Left, 0.6);
      EXPECT_NEAR(after.Right, before.Right, 0.6);
      EXPECT_NEAR(after.Top, before.Top, 0.6);
      EXPECT_NEAR(after.Bottom, before.Bottom, 0.6);
    }
  }
}

TEST(ContourIteration, Visitors) {
  TContourIterationContourDirection dir;
  dir.Init();
  for (double a : {10.0, 20.0}) dir.AddAngle(a);
  // LastAngle announces that the next angle is the final one. That call sets Done, and the later
  // AddAngle(50) no longer changes the sum, while AddAngleComplete still adds its 5.
  dir.LastAngle = true;
  dir.AddAngle(200);
  EXPECT_DOUBLE_EQ(dir.ContourAngle, 10);
  EXPECT_TRUE(dir.Done);
  dir.AddAngle(50);
  EXPECT_DOUBLE_EQ(dir.ContourAngle, 10);
  dir.AddAngleComplete(5);
  EXPECT_DOUBLE_EQ(dir.ContourAngle, 15);

  TPointSelection suspicious;
  TContourIterationCheckRedundantPointsCubic redundant;
  redundant.ContourIndex = 3;
  // With no list attached yet, the call only counts. The two calls after the list is set add a
  // single entry, so the counter tells the number of reports and the list the distinct points.
  redundant.SetSuspiciousPoint(7);
  redundant.SuspiciousPoints = &suspicious;
  redundant.SetSuspiciousPoint(7);
  redundant.SetSuspiciousPoint(7);
  EXPECT_EQ(redundant.SuspiciousPointCount, 3);
  ASSERT_EQ(suspicious.Count(), 1);
  EXPECT_EQ(suspicious[0], (TPointSelectionItem{3, 7}));

  TCoordinateList extremes;
  TContourIterationExtremes ext(Q::bcCubicCFF);
  ext.ExtremePoints = &extremes;
  ext.AddToExtremeList({1, 1});
  ext.AddToExtremeList({1, 1});
  EXPECT_EQ(ext.ExtremesCount, 2);
  EXPECT_EQ(extremes.Count(), 1);
  // Without PerformMethod this call does nothing, so the same visitor can count extremes without
  // building a contour.
  ext.PerformAddToContour({1, 1}, true);
  EXPECT_EQ(ext.Contour->Count(), 0);
  ext.PerformMethod = true;
  ext.PerformAddToContour({1, 1}, true);
  EXPECT_EQ(ext.Contour->Count(), 1);
  EXPECT_EQ(ext.Contour->BezierCurve(), Q::bcCubicCFF);

  // A vertical line through a horizontal one at its middle crosses; a
  // corner resting on the line from above touches it.
  auto h = Make(Q::bcQuadraticTTF, {{-10, 0, true}, {10, 0, true}, {10, -5, true}, {-10, -5, true}});
  auto v = Make(Q::bcQuadraticTTF, {{0, -10, true}, {0, 10, true}, {5, 10, true}});
  auto roof = Make(Q::bcQuadraticTTF, {{-5, 5, true}, {0, 0, true}, {5, 5, true}});
  TCoordinateList crossings, touchings;
  TContourIterationIntersecting it;
  it.TheIntersectingPoints = &crossings;
  it.TouchingPoints = &touchings;
  it.Init();
  it.ProcessMatch({0, 0}, h->SegmentAt(0), v->SegmentAt(0));
  EXPECT_TRUE(it.Intersecting);
  EXPECT_EQ(crossings.Count(), 1);
  // Init resets the result but keeps the list pointers, so the touch below still reaches
  // touchings. Without this call Intersecting would stay true from the crossing.
  it.Init();
  // The segment ends on the line and the next one goes back up, so the contour stays on one side:
  // a touch, not a crossing.
  it.ProcessMatch({0, 0}, h->SegmentAt(0), roof->SegmentAt(0));
  EXPECT_FALSE(it.Intersecting);
  EXPECT_EQ(touchings.Count(), 1);
}

TEST(ContourPairs, CountsAndRemoval) {
  TContour a(Q::bcQuadraticTTF), b(Q::bcQuadraticTTF), c(Q::bcQuadraticTTF), d(Q::bcQuadraticTTF);
  TContourPairs pairs;
  pairs.AddPair(&a, &b, TContourMatch::cmInside);
  pairs.AddPair(&a, &c, TContourMatch::cmThroughMaybe);
  pairs.AddPair(&a, &d, TContourMatch::cmThroughMaybe);
  pairs.AddPair(&b, &a, TContourMatch::cmThroughMaybe);
  // Only pairs with a in first place count, so the pair (b, a) is left out. cmInside counts as
  // sure, cmThroughMaybe as maybe.
  const TContourPairCount count = pairs.CountAsContour1(&a);
  EXPECT_EQ(count.CountSure, 1);
  EXPECT_EQ(count.CountMaybe, 2);
  EXPECT_TRUE(pairs.SecondContains(&a));
  TContour e(Q::bcQuadraticTTF);
  EXPECT_FALSE(pairs.SecondContains(&e));
  pairs.FixCertains();  // only cmInside and cmThroughMaybe pairs: nothing changes
  EXPECT_EQ(pairs[1].fContourMatch, TContourMatch::cmThroughMaybe);
  // Marking and removing are separate steps, so indices stay valid until RemoveMarked. The pair
  // (b, a) survives because a is only its second contour.
  pairs.MarkForRemovalFirstContains(&a);
  pairs.RemoveMarked();
  ASSERT_EQ(pairs.Count(), 1);
  EXPECT_EQ(pairs[0].fContour1, &b);
}

TEST(PointSelection, ListOperations) {
  TPointSelection s;
  int changes = 0;
  s.OnChange = [&] { ++changes; };
  s.AddSelection(1, 7);
  s.AddSelection(0, 3);
  s.AddSelection(1, 7);
  // Adding an item that is already selected changes nothing and doesn't notify, so three calls
  // give two changes.
  EXPECT_EQ(changes, 2);
  s.AddSelection(1, 2);
  // For each element the item added last wins: of (1, 7) and (1, 2) the second stays, and it keeps
  // its place behind (0, 3).
  s.RestrictOnePerElement();
  ASSERT_EQ(s.Count(), 2);
  EXPECT_EQ(s[0], (TPointSelectionItem{0, 3}));
  EXPECT_EQ(s[1], (TPointSelectionItem{1, 2}));
  // The item is already present, so it moves to the front instead of appearing twice.
  s.AddFirstSelection(1, 2);
  EXPECT_EQ(s[0], (TPointSelectionItem{1, 2}));
  s.ToggleSelection(0, 3);
  s.ToggleSelection(0, 3);
  EXPECT_EQ(s[1], (TPointSelectionItem{0, 3}));
  s.ToggleSelection(5, 5);
  s.ToggleSelection(5, 5);
  EXPECT_EQ(s.Count(), 2);

  TPointSelection p;
  for (auto [e, i] : {std::pair{2, 4}, {2, 5}, {2, 9}, {3, 5}}) p.AddSelection(e, i);
  // Indices from 5 on shift up by one, but only in element 2: 5 becomes 6 and 9 becomes 10, while
  // (2, 4) and (3, 5) stay.
  p.PointInserted(2, 5);
  EXPECT_EQ(p[1], (TPointSelectionItem{2, 6}));
  EXPECT_EQ(p[2], (TPointSelectionItem{2, 10}));
  EXPECT_EQ(p[3], (TPointSelectionItem{3, 5}));
  EXPECT_EQ(p.FindFirst(s), -1);
  p.AddSelection(0, 3);
  // The result is a position in p, not in s: (0, 3) was appended as p's fifth item.
  EXPECT_EQ(p.FindFirst(s), 4);
}

TEST(PointSelection, StreamsAndAssign) {
  TPointSelection s;
  s.SetPointSelectionMode(TPointSelectionMode::psmRotateAndSkew);
  s.AddSelection(1, 2);
  s.AddSelection(-1, 300);
  TMemoryStream m;
  s.SaveToStream(m);
  // A mode byte, a 32-bit count, then two 32-bit values for each item, all little-endian, unlike
  // the contour headers. -1 is stored as four FF bytes and 300 as 2C 01 00 00.
  const std::vector<uint8_t> expected = {2, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x2C, 1, 0, 0};
  EXPECT_EQ(Bytes(m), expected);
  TPointSelection t;
  t.Assign(s);
  EXPECT_EQ(t.PointSelectionMode(), TPointSelectionMode::psmRotateAndSkew);
  EXPECT_EQ(t.Items(), s.Items());
  TMemoryStream huge;
  // The count is 0x0FFFFFFF with no items behind it, so the load must raise a read error.
  const std::vector<uint8_t> hugeBytes = {0, 0xFF, 0xFF, 0xFF, 0x0F};
  huge.WriteBuffer(hugeBytes.data(), 5);
  huge.SetPosition(0);
  EXPECT_THROW(t.LoadFromStream(huge), EReadException);
}

}  // namespace
}  // namespace vc
