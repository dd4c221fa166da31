/*
 * Exercises the collectors that gather crossings of a curve with a line or of two curves, using
 * hand-picked parameters instead of real geometry. AddMatch refuses near-duplicates, and the line
 * collector also keeps its matches ordered and limited to three. Consolidate then merges
 * neighbours under a wider tolerance and, when passed true, filters for matches at a curve's end.
 * Exclude removes matches close to listed points.
 */
#include <gtest/gtest.h>

#include <vector>

#include "geometry/intersecting.h"

namespace vc {
namespace {

std::vector<double> Params(const TIntersectingLineBezier& c) {
  std::vector<double> r;
  for (const auto& m : c.Match) r.push_back(m.CrossT);
  return r;
}

TEST(IntersectingLineBezier, KeepsAtMostThreeInParameterOrder) {
  struct Case {
    std::vector<double> offered;
    std::vector<double> kept;
  };
  // Once three are held, a fourth can only replace an outer one: 0.8 pushes out 0.6 and 0.1 pushes
  // out 0.3, but 0.3 offered between 0.1 and 0.9 is dropped. The middle match stays.
  const Case cases[] = {
      {{0.2, 0.4, 0.6, 0.8}, {0.2, 0.4, 0.8}},
      {{0.5, 0.1, 0.9, 0.3}, {0.1, 0.5, 0.9}},
      {{0.6, 0.4, 0.2}, {0.2, 0.4, 0.6}},
      {{0.3, 0.5, 0.7, 0.1}, {0.1, 0.5, 0.7}},
      {{0.3, 0.5, 0.4}, {0.3, 0.4, 0.5}},
  };
  for (const Case& c : cases) {
    TIntersectingLineBezier collector;
    // Points far apart so no match counts as a duplicate.
    for (double t : c.offered) collector.AddMatch(t, CoordinatePoint(t * 1000, 0));
    EXPECT_EQ(Params(collector), c.kept);
  }
}

TEST(IntersectingLineBezier, DuplicateOfTheOnlyMatch) {
  TIntersectingLineBezier c;
  c.AddMatch(0.3, {10, 10});
  c.AddMatch(0.3, {10, 10});
  EXPECT_EQ(c.Match.size(), 1u);
  TIntersectingLineBezier d;
  d.AddMatch(0.70, {10, 10});
  // Off by 0.005 in parameter and 0.0005 in X, this is a duplicate. Above 0.5 the larger parameter
  // wins, the one nearer the curve's end.
  d.AddMatch(0.705, {10.0005, 10});
  ASSERT_EQ(d.Match.size(), 1u);
  EXPECT_DOUBLE_EQ(d.Match[0].CrossT, 0.705);
  // Below the middle the stored (smaller) parameter stays.
  TIntersectingLineBezier e;
  e.AddMatch(0.20, {10, 10});
  e.AddMatch(0.205, {10, 10});
  ASSERT_EQ(e.Match.size(), 1u);
  EXPECT_DOUBLE_EQ(e.Match[0].CrossT, 0.20);
}

TEST(IntersectingCollectors, ConsolidateMergesNeighboursByKey) {
  struct Case {
    double t1, t2, kept;
  };
  // The points are 0.3 apart, too far for AddMatch to merge but near enough for Consolidate. The
  // parameter closer to its end of the curve survives.
  for (const Case& c : {Case{0.2, 0.25, 0.2}, Case{0.7, 0.75, 0.75}}) {
    TIntersectingLineBezier l;
    l.AddMatch(c.t1, {100, 100});
    l.AddMatch(c.t2, {100.3, 100});
    l.Consolidate(false);
    ASSERT_EQ(l.Match.size(), 1u);
    EXPECT_DOUBLE_EQ(l.Match[0].CrossT, c.kept);
  }
  // Bezier matches merge by score (t1 * t2) against 0.25.
  TIntersectingBeziers low;
  // The scores are 0.09 and 0.04, both under 0.25, so the lower one is kept.
  low.AddMatch(0.9, 0.1, {100.3, 100});
  low.AddMatch(0.2, 0.2, {100, 100});
  low.Consolidate(false);
  ASSERT_EQ(low.Match.size(), 1u);
  EXPECT_DOUBLE_EQ(low.Match[0].Score, 0.04);
  TIntersectingBeziers high;
  // The scores are 0.64 and 0.30, both over 0.25, so the higher one is kept.
  high.AddMatch(0.8, 0.8, {100.3, 100});
  high.AddMatch(0.6, 0.5, {100, 100});
  high.Consolidate(false);
  ASSERT_EQ(high.Match.size(), 1u);
  EXPECT_DOUBLE_EQ(high.Match[0].Score, 0.64);
  // Far apart: both stay, sorted by score.
  TIntersectingBeziers apart;
  apart.AddMatch(0.9, 0.9, {0, 0});
  apart.AddMatch(0.1, 0.2, {50, 0});
  apart.Consolidate(false);
  ASSERT_EQ(apart.Match.size(), 2u);
  EXPECT_LT(apart.Match[0].Score, apart.Match[1].Score);
}

TEST(IntersectingCollectors, OnlyHeadOrTail) {
  TIntersectingBeziers b;
  b.AddMatch(0.5, 0.5, {1, 1});
  b.Consolidate(true);
  EXPECT_FALSE(b.FoundIt());
  TIntersectingBeziers ends;
  // One parameter at an end is enough to stay, even with the other at 0.5.
  ends.AddMatch(0.5, 1, {1, 1});
  ends.AddMatch(0.3, 0.6, {20, 1});
  ends.Consolidate(true);
  ASSERT_EQ(ends.Match.size(), 1u);
  EXPECT_EQ(ends.Match[0].CrossT2, 1);

  TIntersectingLineBezier single;
  // Unlike the two-curve collector, this one keeps a lone match in the middle of the curve; the
  // filter acts once there are two.
  single.AddMatch(0.5, {1, 1});
  single.Consolidate(true);
  EXPECT_TRUE(single.FoundIt());
  TIntersectingLineBezier two;
  two.AddMatch(0.5, {1, 1});
  two.AddMatch(1, {50, 1});
  two.Consolidate(true);
  ASSERT_EQ(two.Match.size(), 1u);
  EXPECT_EQ(two.Match[0].CrossT, 1);
}

TEST(IntersectingCollectors, ExcludeAndExists) {
  TIntersectingLineBezier l;
  l.AddMatch(0.4, {10, 10});
  TCoordinateList none;
  l.Exclude(none);
  EXPECT_TRUE(l.FoundIt());
  // Offsets of 0.009 in parameter and 0.0009 in X pass, while 0.02 or 0.0011 fails.
  EXPECT_TRUE(l.Exists(0.409, {10.0009, 10}));
  EXPECT_FALSE(l.Exists(0.42, {10, 10}));
  EXPECT_FALSE(l.Exists(0.4, {10.0011, 10}));
  TCoordinateList near;
  near.Add({10.0005, 10});
  l.Exclude(near);
  EXPECT_FALSE(l.FoundIt());

  TIntersectingBeziers b;
  b.AddMatch(0.1, 0.2, {5, 5});
  b.AddMatch(0.3, 0.4, {6, 6});
  EXPECT_TRUE(b.Exists(0.1, 0.21, {5, 5}));
  EXPECT_FALSE(b.Exists(0.1, 0.22, {5, 5}));
  TCoordinateList far;
  far.Add({5.001, 5});
  b.Exclude(far);
  EXPECT_EQ(b.Match.size(), 2u);
  TCoordinateList hit;
  hit.Add({5.0009, 4.9991});
  b.Exclude(hit);
  ASSERT_EQ(b.Match.size(), 1u);
  EXPECT_EQ(b.Match[0].CrossPoint.X, 6);
}

TEST(IntersectingCollectors, MatchEquality) {
  const TIntersectingMatchLineBezier a{{1, 1}, 0.5};
  EXPECT_TRUE(a.IsEqual({{1.009, 0.991}, 0.509}));
  EXPECT_FALSE(a.IsEqual({{1.01, 1}, 0.5}));
  EXPECT_FALSE(a.IsEqual({{1, 1}, 0.52}));
  const TIntersectingMatchBeziers b{{1, 1}, 0.5, 0.5, 0.25};
  // The scores differ, 0.25 against 0, and play no part in equality.
  EXPECT_TRUE(b.IsEqual({{1, 1}, 0.505, 0.495, 0}));
  EXPECT_FALSE(b.IsEqual({{1, 1}, 0.5, 0.52, 0}));
}

}  // namespace
}  // namespace vc
