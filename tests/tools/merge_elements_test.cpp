// The path merge on glyph elements: which elements are consumed and kept,
// the conversion of quadratic and cubic contours there and back (implied
// on-curve points stay implied), errors that leave the element list as it
// was, the start-up hook, and the four operations on real CJK outlines
// checked against the region oracle and an independent Clipper run.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "geometry/cjk_glyph_fixture.h"
#include "geometry/region_oracle.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "runtime/streams_stream.h"
#include "merge_test_areas.h"
#include "tools/merge/qm_merge_vl_adapter.h"
#include "tools/merge/qm_merge_vl_operation.h"
#include "tools/tools_initializer.h"

namespace vc {
namespace {

// Calls the merge directly and not through the hook, so the tests using it do not depend on
// ToolsInitializer having run.
void Merge(TOutlineElements& aElements, const TElementSelection& aSelection, TMSIOperation aOperation) {
  merge::MergeSelectedElements(aElements, aSelection, aOperation, 0);
}

// Each point is x, y and a flag, where any non-zero value means on-curve. The contour is closed; a
// test that needs an open path reopens it afterwards.
std::unique_ptr<TContour> Polygon(TBezierCurve aKind, const std::vector<std::array<double, 3>>& aPoints) {
  auto c = std::make_unique<TContour>(aKind);
  for (const auto& p : aPoints) c->AddNewPointDouble(p[0], p[1], p[2] != 0);
  c->SetClosed(true);
  return c;
}

// A TrueType circle of eight off-curve points (every on-curve point implied), clockwise.
std::unique_ptr<TContour> QuadCircle(double aCx, double aCy, double aR) {
  auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
  // The midpoint of two points at distance r and 45 degrees apart lies at r * cos(22.5 degrees)
  // from the centre, so this r puts the implied on-curve points at distance aR. For aR = 200 it is
  // about 216.5.
  const double r = aR / std::cos(M_PI / 8);
  for (int k = 0; k < 8; ++k) {
    // The angle starts at 22.5 degrees and falls by 45 each step, which gives the clockwise order.
    // For radius 200 the first points round to (200,83), (200,-83) and (83,-200); their implied
    // midpoints are (200,0) and (141.5,-141.5), so implied points can lie on half units.
    const double a = M_PI / 8 - k * M_PI / 4;
    c->AddNewPointDouble(std::round(aCx + r * std::cos(a)), std::round(aCy + r * std::sin(a)), false);
  }
  return c;
}

// A cubic circle, clockwise, starting at the top.
std::unique_ptr<TContour> CubicCircleContour(double aCx, double aCy, double aR) {
  // The distance of each handle from its on-curve point. For radius 100 at the origin the first
  // cubic runs from (0,100) over (55.23,100) and (100,55.23) to (100,0).
  const double k = 0.5523 * aR;
  return Polygon(TBezierCurve::bcCubicCFF, {{aCx, aCy + aR, 1}, {aCx + k, aCy + aR, 0}, {aCx + aR, aCy + k, 0},
                                            {aCx + aR, aCy, 1}, {aCx + aR, aCy - k, 0}, {aCx + k, aCy - aR, 0},
                                            {aCx, aCy - aR, 1}, {aCx - k, aCy - aR, 0}, {aCx - aR, aCy - k, 0},
                                            {aCx - aR, aCy, 1}, {aCx - aR, aCy + k, 0}, {aCx - k, aCy + aR, 0}});
}

// The corners run clockwise with Y upwards as long as x0 < x1 and y0 < y1, the direction that
// outer contours have in these tests.
std::unique_ptr<TContour> Box(TBezierCurve aKind, double x0, double y0, double x1, double y1) {
  return Polygon(aKind, {{x0, y0, 1}, {x0, y1, 1}, {x1, y1, 1}, {x1, y0, 1}});
}

// Collects the contours of the closed paths in list order, leaving out open paths and elements
// that are not paths, so an index here need not be the element's index. The pointers belong to the
// list and must not be used after a merge has replaced their paths.
std::vector<const TContour*> ClosedPaths(const TOutlineElements& aElements) {
  std::vector<const TContour*> result;
  for (int32_t i = 0; i < aElements.Count(); ++i) {
    TOutlinePath* p = nullptr;
    if (aElements.ElementAsPath(i, p) && p->Contour().Closed()) result.push_back(&p->Contour());
  }
  return result;
}

// The saved bytes stand for the state of the whole list, so one comparison shows whether a merge
// changed anything that is saved.
std::vector<uint8_t> StreamOf(const TOutlineElements& aElements) {
  TMemoryStream s;
  aElements.SaveToStreamEx(s);
  return s.Bytes();
}

// Measures the flattened outlines, so curved contours come out slightly off and need a tolerance.
// ExactOutlineArea is used where the comparison is with another program's area.
double Area(const std::vector<const TContour*>& aContours) {
  return oracle::ShapeArea(oracle::FlattenContours(aContours));
}

TEST(MergeElements, UnionOfQuadraticCirclesKeepsImpliedPointsImplied) {
  TOutlineElements list(nullptr);
  list.AddPath(Box(TBezierCurve::bcQuadraticTTF, 500, 0, 600, 100));  // not selected: stays
  list.AddPath(QuadCircle(0, 0, 200));
  list.AddPath(QuadCircle(250, 40, 200));
  TElementSelection sel;
  sel.AddSelection(1);
  sel.AddSelection(2);
  const auto inputs = ClosedPaths(list);
  // Both circles are flattened before the merge, which consumes the contours that inputs points
  // to. The unselected box is inputs[0], hence the indices 1 and 2.
  const oracle::TFlatShape a = oracle::FlattenContours(std::vector<const TContour*>{inputs[1]});
  const oracle::TFlatShape b = oracle::FlattenContours(std::vector<const TContour*>{inputs[2]});
  Merge(list, sel, TMSIOperation::opUnion);
  // The two circles give way to one contour, which follows the box that was kept.
  ASSERT_EQ(list.Count(), 2);
  TOutlinePath* kept = nullptr;
  ASSERT_TRUE(list.ElementAsPath(0, kept));
  EXPECT_EQ(kept->Contour().Count(), 4);
  TOutlinePath* united = nullptr;
  ASSERT_TRUE(list.ElementAsPath(1, united));
  const TContour& u = united->Contour();
  EXPECT_EQ(u.BezierCurve(), TBezierCurve::bcQuadraticTTF);
  EXPECT_TRUE(u.Closed());
  EXPECT_EQ(u.GetContourDirectionSure(), TContourDirection::cdClockwise);
  // The only on-curve points are those at the two crossings (and lines beside them).
  int on = 0;
  for (int32_t i = 0; i < u.Count(); ++i) on += u[i]->OnCurve ? 1 : 0;
  // The centres are about 253 units apart, less than the two radii together, so the outlines cross
  // at two points. An implied point made explicit would add to this count.
  EXPECT_GE(on, 2);
  EXPECT_LE(on, 6);
  EXPECT_GE(u.Count() - on, 10);  // off-curve points of both circles survive
  // The contours of both circles go into one shape, as the union rule is checked against all
  // inputs taken together.
  oracle::TFlatShape inputsShape = a;
  inputsShape.insert(inputsShape.end(), b.begin(), b.end());
  const oracle::TRegionReport report =
      oracle::CheckOperation(inputsShape, oracle::FlattenContours(std::vector<const TContour*>{&u}), oracle::TRegionRule::Union);
  EXPECT_TRUE(report.Ok()) << report.Describe();
}

TEST(MergeElements, SubtractionReplacesSubjectAndClipAndKeepsOpenPaths) {
  TOutlineElements list(nullptr);
  list.AddPath(CubicCircleContour(0, 0, 100));
  auto open = Polygon(TBezierCurve::bcCubicCFF, {{0, 0, 1}, {300, 300, 1}});
  open->SetClosed(false);
  list.AddPath(std::move(open));
  list.AddPath(Box(TBezierCurve::bcCubicCFF, 0, 0, 200, 200));
  TElementSelection sel;
  // For a subtraction the selected box is the clip and the unselected closed circle is the
  // subject. The open path is neither, though it crosses both.
  sel.AddSelection(2);
  Merge(list, sel, TMSIOperation::opSubtraction);
  ASSERT_EQ(list.Count(), 2);
  TOutlinePath* first = nullptr;
  ASSERT_TRUE(list.ElementAsPath(0, first));
  EXPECT_FALSE(first->Contour().Closed());  // the open path stays
  const auto result = ClosedPaths(list);
  ASSERT_EQ(result.size(), 1u);
  // The box covers the upper right quarter of the circle, so three quarters of its area remain,
  // about 23562. The tolerance allows for the cubic approximation and the flattening.
  EXPECT_NEAR(Area(result), M_PI * 100 * 100 * 0.75, 30);
  EXPECT_EQ(result[0]->BezierCurve(), TBezierCurve::bcCubicCFF);
}

TEST(MergeElements, MixedKindsAreMergedAsCubicInOneRun) {
  TOutlineElements list(nullptr);
  list.AddPath(QuadCircle(0, 0, 100));
  list.AddPath(Box(TBezierCurve::bcCubicCFF, 50, -50, 200, 50));
  TElementSelection sel;
  sel.AddSelection(0);
  sel.AddSelection(1);
  // The box reaches from x = 50 into the circle of radius 100, so a single contour comes out only
  // if both kinds went through the same run.
  Merge(list, sel, TMSIOperation::opUnion);
  const auto result = ClosedPaths(list);
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0]->BezierCurve(), TBezierCurve::bcCubicCFF);
}

TEST(MergeElements, CasesThatChangeNothingOrUniteAll) {
  // Only open paths selected: nothing changes.
  TOutlineElements list(nullptr);
  list.AddPath(Box(TBezierCurve::bcCubicCFF, 0, 0, 100, 100));
  auto open = Box(TBezierCurve::bcCubicCFF, 50, 50, 150, 150);
  open->SetClosed(false);
  list.AddPath(std::move(open));
  TElementSelection onlyOpen;
  onlyOpen.AddSelection(1);
  // Taken before the merge and compared byte for byte after it, so a path rebuilt with other
  // points would show up even if its shape were the same.
  const std::vector<uint8_t> before = StreamOf(list);
  Merge(list, onlyOpen, TMSIOperation::opUnion);
  EXPECT_EQ(StreamOf(list), before);

  // Subtraction with an empty selection unites all closed paths.
  TOutlineElements all(nullptr);
  all.AddPath(Box(TBezierCurve::bcCubicCFF, 0, 0, 100, 100));
  all.AddPath(Box(TBezierCurve::bcCubicCFF, 50, 50, 150, 150));
  all.AddPath(Box(TBezierCurve::bcCubicCFF, 400, 0, 500, 100));
  Merge(all, TElementSelection(), TMSIOperation::opSubtraction);
  const auto united = ClosedPaths(all);
  EXPECT_EQ(united.size(), 2u);
  // The first two boxes share a square of 50 by 50: 10000 + 10000 - 2500 = 17500. The third
  // touches neither and adds its 10000.
  EXPECT_NEAR(Area(united), 17500 + 10000, 1e-6);

  // An empty result where clip contours took part removes the participants;
  // without clip contours (zero-area input) the list stays.
  TOutlineElements disjoint(nullptr);
  disjoint.AddPath(Box(TBezierCurve::bcCubicCFF, 0, 0, 100, 100));
  disjoint.AddPath(Box(TBezierCurve::bcCubicCFF, 400, 0, 500, 100));
  TElementSelection second;
  second.AddSelection(1);
  Merge(disjoint, second, TMSIOperation::opIntersection);
  // Box 0 is the subject and box 1 the clip. They have no area in common, so both disappear and
  // nothing takes their place.
  EXPECT_EQ(disjoint.Count(), 0);
  TOutlineElements flat(nullptr);
  // Three points on one line enclose no area, so the union has nothing to return.
  flat.AddPath(Polygon(TBezierCurve::bcCubicCFF, {{0, 0, 1}, {100, 0, 1}, {200, 0, 1}}));
  TElementSelection first;
  first.AddSelection(0);
  const std::vector<uint8_t> flatBefore = StreamOf(flat);
  Merge(flat, first, TMSIOperation::opUnion);
  EXPECT_EQ(StreamOf(flat), flatBefore);
}

TEST(MergeElements, CubicContoursAreReadFromTheirFirstOnCurvePoint) {
  // Starts with two off-curve points; its last cubic wraps to the start.
  const auto c = Polygon(TBezierCurve::bcCubicCFF,
                         {{55, 100, 0}, {100, 55, 0}, {100, 0, 1}, {100, -55, 0}, {55, -100, 0}, {0, -100, 1},
                          {-100, -100, 1}, {-100, 100, 1}, {0, 100, 1}});
  const auto m = merge::CubicContourToMerge(*c, 3);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Id(), 3);
  // Reading starts at the third point, (100,0): a cubic to (0,-100), lines to (-100,-100),
  // (-100,100) and (0,100), then a cubic back to (100,0) whose handles are the two points stored
  // first.
  ASSERT_EQ(m->SegmentCount(), 5);
  EXPECT_EQ(m->Segments()[0].Kind, merge::TSegmentKind::skCubic);
  EXPECT_EQ(m->Segments()[0].P0, (merge::TMergePoint{100, 0}));
  EXPECT_EQ(m->Segments()[4].Kind, merge::TSegmentKind::skCubic);
  EXPECT_EQ(m->Segments()[4].P3, (merge::TMergePoint{100, 0}));
  // A lone handle is read from a repaired copy; the contour itself is untouched.
  const auto lone = Polygon(TBezierCurve::bcCubicCFF, {{0, 0, 1}, {50, 80, 0}, {100, 0, 1}});
  const auto ml = merge::CubicContourToMerge(*lone, 0);
  ASSERT_NE(ml, nullptr);
  EXPECT_EQ(ml->Segments()[0].Kind, merge::TSegmentKind::skCubic);
  EXPECT_EQ(lone->Count(), 3);
  // Quadratic contours are mirrored in Y and their implied points remembered.
  merge::TImpliedPointSet implied;
  const auto q = merge::QuadraticContourToMerge(*QuadCircle(0, 0, 100), 1, &implied);
  ASSERT_NE(q, nullptr);
  // Eight off-curve points in a ring make eight quadratic pieces, each joined to the next at an
  // implied point, hence eight of both.
  EXPECT_EQ(q->SegmentCount(), 8);
  EXPECT_EQ(implied.size(), 8u);
  // The key fits coordinates doubled before rounding: 1.25 becomes 2.5 and then 2, and -0.25
  // becomes -0.5 and then 0 without a minus sign. Midpoints of whole-number points lie on whole or
  // half units, so doubling makes them whole.
  EXPECT_EQ(merge::ImpliedPointKey(1.25, -0.25), "2:0");  // halves to even
  const auto back = merge::MergeContourToOutline(*q, TBezierCurve::bcQuadraticTTF, &implied);
  EXPECT_EQ(back->Count(), 8);
  // The segment ends are all in the set, so they are left out again and the eight off-curve points
  // come back alone.
  for (int32_t i = 0; i < back->Count(); ++i) EXPECT_FALSE((*back)[i]->OnCurve);
  // A single point has no segment, so the result is null. A caller that does not track implied
  // points passes no set.
  EXPECT_EQ(merge::QuadraticContourToMerge(*Polygon(TBezierCurve::bcQuadraticTTF, {{0, 0, 1}}), 0, nullptr), nullptr);
}

TEST(MergeElements, FailuresLeaveTheElementsAsTheyWere) {
  const double inf = std::numeric_limits<double>::infinity();
  // The contour is held by a unique_ptr, so a case cannot be copied: the loop takes it by
  // reference and moves the contour into its list.
  struct Case {
    const char* Name;
    std::unique_ptr<TContour> Contour;
  };
  // One coordinate is finite but huge and the other is infinite, so both kinds of unusable number
  // are covered, one at an on-curve point and one at a handle.
  Case cases[] = {
      {"1e300", Polygon(TBezierCurve::bcCubicCFF, {{0, 0, 1}, {1e300, 0, 1}, {0, 100, 1}})},
      {"infinite handle", Polygon(TBezierCurve::bcCubicCFF, {{0, 0, 1}, {inf, 10, 0}, {20, 10, 0}, {30, 0, 1}})},
  };
  for (Case& c : cases) {
    TOutlineElements list(nullptr);
    list.AddPath(QuadCircle(0, 0, 100));  // mixed kinds: converted on copies
    list.AddPath(std::move(c.Contour));
    list.AddPath(Box(TBezierCurve::bcCubicCFF, 0, 0, 50, 50));
    TElementSelection sel;
    // The bad contour is the clip, with good contours before and after it in the list. A merge
    // that changed elements as it went along would already have altered one when it threw.
    sel.AddSelection(1);
    const std::vector<uint8_t> before = StreamOf(list);
    EXPECT_THROW(Merge(list, sel, TMSIOperation::opSubtraction), FontException) << c.Name;
    // The merge must finish everything that can throw before it touches the list, and this
    // comparison is what holds it to that.
    EXPECT_EQ(StreamOf(list), before) << c.Name;
  }
}

TEST(MergeElements, StartUpInstallsTheMergeBehindTheHook) {
  // The hook is shared by the whole process, so it is cleared first and the test does not depend
  // on what ran before it.
  SetMergeSelectedElementsHook(nullptr);
  TOutlineElements list(nullptr);
  list.AddPath(Box(TBezierCurve::bcCubicCFF, 0, 0, 100, 100));
  list.AddPath(Box(TBezierCurve::bcCubicCFF, 50, 50, 150, 150));
  TElementSelection sel;
  sel.AddSelection(0);
  sel.AddSelection(1);
  // The vc:: function goes through the hook, unlike the helper above, and throws while none is
  // installed. The same list and selection are used again afterwards, so the failed call must not
  // have changed them.
  EXPECT_THROW(vc::MergeSelectedElements(list, sel, TMSIOperation::opUnion, 0), EBooleanOperationsNotAvailable);
  ToolsInitializer(TInitializerEvent::ieInitialize);
  EXPECT_TRUE(HasMergeSelectedElementsHook());
  vc::MergeSelectedElements(list, sel, TMSIOperation::opUnion, 0);
  EXPECT_EQ(list.Count(), 1);
  // Takes the hook out again, so no installed merge is left behind for tests that run later in the
  // same process.
  ToolsInitializer(TInitializerEvent::ieFinalize);
  EXPECT_FALSE(HasMergeSelectedElementsHook());
}

TEST(MergeElementsOracle, FourOperationsOnCjkGlyphsAgainstTheirMovedCopies) {
  const auto glyphs = fixture::LoadCjkGlyphs(fixture::CjkGlyphFixturePath(VC_SOURCE_DIR));
  ASSERT_FALSE(glyphs.empty());
  struct Op {
    TMSIOperation Operation;
    oracle::TBinaryOperation Binary;
  };
  // Pairs each merge operation with the oracle's name for it. Subtraction is the oracle's
  // difference, subject minus clip, so the order of the two shapes matters there.
  const Op ops[] = {{TMSIOperation::opUnion, oracle::TBinaryOperation::Union},
                    {TMSIOperation::opIntersection, oracle::TBinaryOperation::Intersection},
                    {TMSIOperation::opSubtraction, oracle::TBinaryOperation::Difference},
                    {TMSIOperation::opExclusion, oracle::TBinaryOperation::Exclusion}};
  double worst = 0;
  for (const auto& g : glyphs) {
    const auto both = fixture::WithShiftedCopy(*g.Contours, 13, 7);
    const int32_t n = g.Contours->Count();
    std::vector<const TContour*> subject, clip;
    // The glyph's own n contours come first and are the subject; those from index n on are the
    // copy moved by (13, 7) and are the clip.
    for (int32_t i = 0; i < both->Count(); ++i) (i < n ? subject : clip).push_back((*both)[i]);
    const oracle::TFlatShape s = oracle::FlattenContours(subject), c = oracle::FlattenContours(clip);
    for (const Op& op : ops) {
      // A merge rewrites its list, so each operation starts from a new one filled from the same
      // contours.
      TOutlineElements list(nullptr);
      list.AddContours(*both);
      TElementSelection sel;
      // The union selects every contour. The other three select from n on, which makes the copy
      // the clip and leaves the glyph as the subject.
      for (int32_t i = op.Operation == TMSIOperation::opUnion ? 0 : n; i < both->Count(); ++i) sel.AddSelection(i);
      Merge(list, sel, op.Operation);
      const oracle::TFlatShape result = oracle::FlattenContours(ClosedPaths(list));
      const double expected = oracle::ShapeArea(oracle::ClipperBinaryRegion(s, c, op.Binary));
      const double diff = std::fabs(oracle::ShapeArea(result) - expected);
      worst = std::max(worst, diff);
      EXPECT_LE(diff, 20) << g.Name << " " << oracle::BinaryOperationName(op.Binary);
      // Equal areas do not prove equal shapes, since a missing piece can be offset by a surplus
      // elsewhere. The region check compares the shapes themselves.
      const oracle::TRegionReport report = oracle::CheckBinaryOperation(s, c, result, op.Binary);
      EXPECT_TRUE(report.Ok()) << g.Name << " " << oracle::BinaryOperationName(op.Binary) << "\n" << report.Describe();
    }
  }
  RecordProperty("WorstAreaDifference", std::to_string(worst));
}

// Returns the script's output as JSON, or a null value if it could not be started, ended with an
// error or printed nothing. Its error output is thrown away, so a failure shows only as that null
// value.
nlohmann::json PeerAreas(const char* aScript = "cjk_peer_areas.py") {
  const std::string cmd = std::string("/usr/bin/python3 '") + VC_SOURCE_DIR + "/tests/tools/oracle/" + aScript + "' 2>/dev/null";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    if (pclose(p) != 0) out.clear();
  }
  return out.empty() ? nlohmann::json() : nlohmann::json::parse(out);
}

// FontForge's removeOverlap() of each glyph alone and with its moved copy,
// and booleanOperations' four operations of the glyph against the copy
// (oracle/cjk_peer_areas.py).
TEST(MergeElementsOracle, CjkGlyphsAgainstFontForgeAndBooleanOperations) {
  const nlohmann::json peers = PeerAreas();
  ASSERT_FALSE(peers.is_null()) << "the peer script failed";
  const auto glyphs = fixture::LoadCjkGlyphs(fixture::CjkGlyphFixturePath(VC_SOURCE_DIR));
  // Peers and glyphs are paired by position, so both the number and each name are asserted; one
  // shifted entry would compare areas of different glyphs.
  ASSERT_EQ(peers["glyphs"].size(), glyphs.size());
  double worstFontForge = 0, worstBoolean = 0;
  for (size_t k = 0; k < glyphs.size(); ++k) {
    const auto& g = glyphs[k];
    const nlohmann::json& peer = peers["glyphs"][k];
    ASSERT_EQ(peer["name"].get<std::string>(), g.Name);
    const auto both = fixture::WithShiftedCopy(*g.Contours, 13, 7);
    const int32_t n = g.Contours->Count();
    // Merges a new list made from aContours and returns the exact area of its closed paths.
    // Contours from aFirstSelected to the end are selected, so 0 selects all and n only the moved
    // copy.
    auto run = [&](const TOutlineContours& aContours, int32_t aFirstSelected, TMSIOperation aOperation) {
      TOutlineElements list(nullptr);
      list.AddContours(aContours);
      TElementSelection sel;
      for (int32_t i = aFirstSelected; i < list.Count(); ++i) sel.AddSelection(i);
      Merge(list, sel, aOperation);
      return merge::ExactOutlineArea(ClosedPaths(list));
    };
    const double alone = run(*g.Contours, 0, TMSIOperation::opUnion);
    const double withCopy = run(*both, 0, TMSIOperation::opUnion);
    const double ffAlone = peer["fontforgeAlone"].get<double>(), ffCopy = peer["fontforgeWithCopy"].get<double>();
    EXPECT_LE(std::fabs(alone - ffAlone), 1e-4 * ffAlone) << g.Name << " alone: " << alone << " against " << ffAlone;
    // FontForge's one result off by more than 0.01 %: its area is 90 units^2
    // larger than ours, while ours agrees with Clipper on the flattened
    // inputs within 20 units^2 (FourOperationsOnCjkGlyphsAgainstTheirMovedCopies)
    // and with booleanOperations below.
    const bool fontForgeOff = g.Name == "cid45038";
    EXPECT_LE(std::fabs(withCopy - ffCopy), (fontForgeOff ? 3e-4 : 1e-4) * ffCopy)
        << g.Name << " with copy: " << withCopy << " against " << ffCopy;
    // Recorded as fractions of FontForge's areas, with the one exception included, so that glyph
    // may set the reported value.
    worstFontForge = std::max({worstFontForge, std::fabs(alone - ffAlone) / ffAlone, std::fabs(withCopy - ffCopy) / ffCopy});
    const nlohmann::json& bo = peer["booleanOperations"];
    const struct {
      TMSIOperation Operation;
      double Expected;
    } ops[] = {{TMSIOperation::opUnion, bo["union"].get<double>()},
               {TMSIOperation::opIntersection, bo["intersection"].get<double>()},
               {TMSIOperation::opSubtraction, bo["difference"].get<double>()},
               {TMSIOperation::opExclusion, bo["xor"].get<double>()}};
    // The limit here is in square units and not relative, so it is the same for a large union and
    // a small exclusion.
    for (const auto& op : ops) {
      const double ours = run(*both, op.Operation == TMSIOperation::opUnion ? 0 : n, op.Operation);
      EXPECT_LE(std::fabs(ours - op.Expected), 60) << g.Name << " operation " << int(op.Operation);
      worstBoolean = std::max(worstBoolean, std::fabs(ours - op.Expected));
    }
  }
  RecordProperty("WorstFontForgeRelative", std::to_string(worstFontForge));
  RecordProperty("WorstBooleanOperations", std::to_string(worstBoolean));
}

// Cantarell letters (cubic) intersected with a copy moved by (13, 7),
// against FontForge's intersect() (oracle/cantarell_intersections.py).
TEST(MergeElementsOracle, CantarellLettersIntersectedWithAMovedCopyMatchFontForge) {
  const nlohmann::json peers = PeerAreas("cantarell_intersections.py");
  ASSERT_FALSE(peers.is_null()) << "the FontForge script failed";
  double worst = 0;
  for (const nlohmann::json& g : peers["glyphs"]) {
    const std::string name = g["name"].get<std::string>();
    TOutlineElements list(nullptr);
    // The first pass adds the letter as it is and the second adds it again moved by 13, with the 7
    // units in Y tied to dx not being zero. All originals therefore come before all copies.
    for (const double dx : {0.0, 13.0})
      for (const nlohmann::json& flat : g["contours"]) {
        auto c = std::make_unique<TContour>(TBezierCurve::bcCubicCFF);
        for (size_t i = 0; i + 2 < flat.size(); i += 3)
          c->AddNewPointDouble(flat[i].get<double>() + dx, flat[i + 1].get<double>() + (dx != 0 ? 7 : 0),
                               flat[i + 2].get<int>() != 0);
        list.AddPath(std::move(c));
      }
    TElementSelection copy;
    // The originals take the first indices, one for each contour in the peer data, so selection
    // from that number on covers just the copies and makes them the clip.
    for (int32_t i = static_cast<int32_t>(g["contours"].size()); i < list.Count(); ++i) copy.AddSelection(i);
    Merge(list, copy, TMSIOperation::opIntersection);
    const double area = merge::ExactOutlineArea(ClosedPaths(list));
    const double expected = g["area"].get<double>();
    // FontForge intersected the same cubic outlines, so neither side is flattened here and two
    // square units are enough.
    EXPECT_LE(std::fabs(area - expected), 2) << name << ": " << area << " against " << expected;
    worst = std::max(worst, std::fabs(area - expected));
  }
  RecordProperty("WorstAreaDifference", std::to_string(worst));
}

}  // namespace
}  // namespace vc
