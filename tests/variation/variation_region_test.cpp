// Region scalars (standard and extrapolating), region relations, and the
// header kinds and lists built on regions: Useless, combining headers and
// applying the font-metric lists.

#include "variation/variation_region.h"

#include <gtest/gtest.h>

#include <memory>

#include "variation/fontvariationmetrics.h"
#include "variation/var_headers.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc {
namespace {

TEST(VariationRegion, StandardScalar) {
  // Rising side (v - s) / (p - s), falling side (e - v) / (e - p): at 0.75 in 0.2, 0.5, 1 this is
  // 0.25 / 0.5 = 0.5. The axis factors are multiplied, so 0.5 on two axes gives 0.25. An axis
  // whose peak is 0, whose limits are out of order, or whose region spans 0 around a non-zero peak
  // contributes a factor of 1.
  struct Case {
    TVarTuple Start, Peak, End, Location;
    double Expected;
  };
  const Case cases[] = {
      {{0}, {1}, {1}, {0.5}, 0.5},
      {{0}, {1}, {1}, {1}, 1},
      {{0}, {1}, {1}, {1.2}, 0},
      {{0}, {1}, {1}, {0}, 0},
      {{-1}, {-1}, {0}, {-0.25}, 0.25},
      {{0.2}, {0.5}, {1}, {0.75}, 0.5},
      {{0.2}, {0.5}, {1}, {0.1}, 0},
      {{0, 0}, {0, 1}, {0, 1}, {0.7, 0.5}, 0.5},         // a peak of 0 ignores its axis
      {{-0.5}, {0.5}, {1}, {-0.9}, 1},                   // crosses 0 with a non-zero peak
      {{0.5}, {0.2}, {1}, {0.9}, 1},                     // start above peak
      {{0, 0}, {1, 1}, {1, 1}, {0.5, 0.5}, 0.25},        // product over axes
      {{0, 0}, {1, 1}, {1, 1}, {0.5}, 0.5},              // fewer positions in the location
      {{0.5}, {0.5}, {0.5}, {0.5}, 1},                   // degenerate at its peak
  };
  for (const Case& c : cases) {
    TVariationRegion r(c.Start, c.Peak, c.End);
    // Extrapolation is requested, but these regions have no axes, so the standard scalar must come
    // out: 1.2 still gives 0.
    EXPECT_DOUBLE_EQ(r.CalcAxisScalar(c.Location, true), c.Expected) << c.Location.ToLogString();
    EXPECT_DOUBLE_EQ(CalcScalar(c.Location, c.Start, c.Peak, c.End), c.Expected);
  }
  TVariationRegion narrow({0}, {1}, {1});
  // A location longer than the region raises, while the table above accepts a shorter one and
  // ignores the axes it lacks.
  EXPECT_THROW(narrow.CalcAxisScalar(TVarTuple{0.5, 0.5}, false), EListError);
}

TEST(VariationRegion, ExtrapolatingAxisScalar) {
  // An ordinary peak at the edge lets the rising side run on, so 1.2 in 0, 1, 1 gives 1.2. With
  // the peak inside, the falling side continues below zero: (1 - 1.5) / (1 - 0.5) = -1. A region
  // ending before the edge, such as 0.8, is not continued and gives 0 past its end.
  struct Case {
    double Min, Def, Max, V, S, P, E, Expected;
  };
  const Case cases[] = {
      {100, 400, 900, 1.2, 0, 1, 1, 1.2},
      {100, 400, 900, -1.5, -1, -1, 0, 1.5},
      {100, 900, 900, 0.3, -1, -1, 0, 0.7},     // default at the maximum
      {100, 100, 900, -0.3, 0, 1, 1, 0.7},      // default at the minimum
      {100, 400, 900, 0.9, 0, 0.5, 0.8, 0},     // end not at the edge
      {100, 400, 900, 0.5, 0, 1, 1, 0.5},
      {100, 400, 900, 1.5, 0.5, 1, 1, 2},       // (v - s) / (p - s) beyond the edge
      {100, 400, 900, 1.5, 0, 0.5, 1, -1},      // beyond, peak inside: the falling side goes on
      {100, 400, 900, 0.7, 0, 0, 1, 1},         // peak 0
      {100, 400, 900, 1.5, 1, 1, 1, 0},         // degenerate: no division by zero
      {100, 400, 900, -1.5, -1, -1, -1, 0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(AxisScalarExtrapolated(c.Min, c.Def, c.Max, c.V, c.S, c.P, c.E), c.Expected, 1e-12)
        << c.V << " in " << c.S << " " << c.P << " " << c.E;
}

TEST(VariationRegion, ExtrapolationThroughTheAxes) {
  // wght 100 / 400 / 900 and slnt -10 / 0 / 0, plus an axis not in use.
  TVariationAxes axes;
  TVariationAxis* wght = axes.AddVariationAxis(-1);
  wght->minValue = 100;
  wght->defaultValue = 400;
  wght->maxValue = 900;
  // Placed between the other two so that list position and location index differ: slnt is third in
  // the list but has index 1 in a location, because unused axes take up no position there.
  TVariationAxis* unused = axes.AddVariationAxis(-1);
  unused->axisUsed = false;
  TVariationAxis* slnt = axes.AddVariationAxis(-1);
  slnt->minValue = -10;
  slnt->defaultValue = 0;
  slnt->maxValue = 0;
  axes.RebuildIds();
  ASSERT_EQ(slnt->LocationIndex(), 1);

  TVariationRegion heavy({0, 0}, {1, 0}, {1, 0}, &axes);
  EXPECT_DOUBLE_EQ(heavy.CalcAxisScalar(TVarTuple{1.2, 0}, true), 1.2);
  EXPECT_DOUBLE_EQ(heavy.CalcAxisScalar(TVarTuple{1.2, 0}, false), 0);
  TVariationRegion slanted({0, -1}, {0, -1}, {0, 0}, &axes);
  EXPECT_NEAR(slanted.CalcAxisScalar(TVarTuple{0, 0.3}, true), 0.7, 1e-12);  // default at the maximum
  // The axes are extrapolated one by one and multiplied: 1.5 from wght times 0.5 from slnt, which
  // is inside its range, gives 0.75.
  TVariationRegion both({0, -1}, {1, -1}, {1, 0}, &axes);
  EXPECT_NEAR(both.CalcAxisScalar(TVarTuple{1.5, -0.5}, true), 0.75, 1e-12);

  // Without axes a region never extrapolates; Assign takes the axes along.
  TVariationRegion plain({0, 0}, {1, 0}, {1, 0});
  EXPECT_DOUBLE_EQ(plain.CalcAxisScalar(TVarTuple{1.2, 0}, true), 0);
  plain.Assign(heavy);
  // The very same pointer, not a copy of the axes, so the axes have to outlive every region that
  // refers to them.
  EXPECT_EQ(plain.VariationAxes(), &axes);
  // Through the axes a location must have a position for each axis in use; the tolerance for short
  // locations seen in the standard scalar does not apply.
  EXPECT_THROW(heavy.CalcAxisScalar(TVarTuple{1.2}, true), EListError);
}

TEST(VariationRegion, Relations) {
  TVariationRegion a({0, 0}, {1, 0.5}, {1, 1});
  TVariationRegion b({0, 0}, {1, 0.5}, {1, 1});
  TVariationRegion c({0, 0.2}, {1, 0.5}, {1, 0.8});
  EXPECT_TRUE(a.EqualsEx(b));
  EXPECT_FALSE(a.EqualsEx(c));
  // Containment is tested on every axis: 0..1 holds 0.2..0.8 on the second axis, and the first is
  // equal. With -1 the wider region holds the narrower one; with 1 the narrower region answers
  // true for the wider.
  EXPECT_TRUE(a.HoldsRegion(c, -1));
  EXPECT_FALSE(c.HoldsRegion(a, -1));
  EXPECT_TRUE(c.HoldsRegion(a, 1));
  // Regions with a different number of axes never hold one another here, whatever their limits.
  EXPECT_FALSE(a.HoldsRegion(TVariationRegion({0}, {1}, {1}), -1));

  const TVarTuple *far = nullptr, *close = nullptr;
  TVariationRegion r({0.2}, {0.5}, {1});
  // The pointers refer to the region's own tuples, so they are valid only as long as the region
  // is. Nearness is measured from 0: 0.2 is close and 1 is far.
  EXPECT_TRUE(r.GetExtremeTuples(far, close));
  EXPECT_EQ(close, &r.StartTuple());
  EXPECT_EQ(far, &r.EndTuple());
  TVariationRegion even({-0.5}, {0}, {0.5});
  even.GetExtremeTuples(far, close);
  // On a tie, 0.5 to either side, the end tuple is reported as the close one.
  EXPECT_EQ(close, &even.EndTuple());

  TVariationRegion copy;
  copy.Assign(c);
  EXPECT_TRUE(copy.EqualsEx(c));
}

// Builds a header with its deltas in the given order. Ownership goes to the caller, and from there
// to the list it is added to.
std::unique_ptr<TFontMetricsHeader> MetricsHeader(const TVarTuple& s, const TVarTuple& p, const TVarTuple& e,
                                                  std::vector<int32_t> aDeltas) {
  auto h = std::make_unique<TFontMetricsHeader>(s, p, e);
  for (int32_t d : aDeltas) h->Deltas().Add(d);
  return h;
}

class IntHeaders : public TObjectVarIntegerHeaderList<TFontMetricsHeader> {};

TEST(VarHeaderList, CombineFoldsAHeaderOnTheLine) {
  // Q at 0.5 carries half of P's deltas: P's region grows to (0, 1, 1).
  IntHeaders list;
  list.Add(MetricsHeader({0}, {0.5}, {1}, {10, -20, 7}));
  list.Add(MetricsHeader({0.5}, {1}, {1}, {20, -40, 14}));
  // In the grown region the scalar at 0.5 is 0.5, and half of 20, -40 and 14 is exactly 10, -20
  // and 7, so the folded header loses nothing.
  list.DoCombineEx();
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0]->StartTuple().Items(), std::vector<double>{0});
  EXPECT_EQ(list[0]->PeakTuple().Items(), std::vector<double>{1});
  EXPECT_EQ(list[0]->Deltas().Items(), (std::vector<int32_t>{20, -40, 14}));

  // Off the line by more than a quarter unit per unit of scalar: kept.
  IntHeaders off;
  // Here the first delta is 11 where half of 20 is 10, a full unit off, which is enough to keep
  // both headers.
  off.Add(MetricsHeader({0}, {0.5}, {1}, {11, -20, 7}));
  off.Add(MetricsHeader({0.5}, {1}, {1}, {20, -40, 14}));
  off.DoCombineEx();
  EXPECT_EQ(off.Count(), 2);

  // Q's peak at P's end: P (-1, -1, -0.5) takes in Q (-1, -0.5, 0), which
  // carries half of P's deltas, and ends at 0.
  IntHeaders neg;
  neg.Add(MetricsHeader({-1}, {-0.5}, {0}, {-15}));
  neg.Add(MetricsHeader({-1}, {-1}, {-0.5}, {-30}));
  neg.DoCombineEx();
  ASSERT_EQ(neg.Count(), 1);
  EXPECT_EQ(neg[0]->StartTuple().Items(), std::vector<double>{-1});
  EXPECT_EQ(neg[0]->EndTuple().Items(), std::vector<double>{0});
  EXPECT_EQ(neg[0]->Deltas().Items(), std::vector<int32_t>{-30});

  // Across the default: P (-1, 0, 0) and Q (0, 0, 1) with equal deltas.
  IntHeaders across;
  across.Add(MetricsHeader({0, -1}, {0, -1}, {0, 0}, {5}));  // differs on two axes from both others
  across.Add(MetricsHeader({-1, 0}, {0, 0}, {0, 0}, {4}));
  across.Add(MetricsHeader({0, 0}, {0, 0}, {1, 0}, {4}));
  across.DoCombineEx();
  ASSERT_EQ(across.Count(), 2);
  EXPECT_EQ(across[0]->Deltas().Items(), std::vector<int32_t>{5});
}

TEST(VarHeaderList, CombineKeepsIncompatibleAndFarHeaders) {
  IntHeaders list;
  auto q = MetricsHeader({0}, {0.5}, {1}, {10});
  // With these deltas the two headers would fold, as half of 20 is 10. The mark alone prevents it,
  // on the header to be folded here and on the absorbing one below.
  q->SetIncompatible(true);
  list.Add(std::move(q));
  list.Add(MetricsHeader({0.5}, {1}, {1}, {20}));
  list.DoCombineEx();
  EXPECT_EQ(list.Count(), 2);

  IntHeaders absorber;
  auto p = MetricsHeader({0.5}, {1}, {1}, {20});
  p->SetIncompatible(true);
  absorber.Add(std::move(p));
  absorber.Add(MetricsHeader({0}, {0.5}, {1}, {10}));
  absorber.DoCombineEx();
  EXPECT_EQ(absorber.Count(), 2);

  // Regions differing on two axes never combine.
  IntHeaders two;
  two.Add(MetricsHeader({0, 0}, {0.5, 0.5}, {1, 1}, {10}));
  two.Add(MetricsHeader({0.5, 0.5}, {1, 1}, {1, 1}, {20}));
  two.DoCombineEx();
  EXPECT_EQ(two.Count(), 2);

  // Equal distances keep their order.
  IntHeaders order;
  order.Add(MetricsHeader({0, 0}, {1, 0}, {1, 0}, {1}));
  order.Add(MetricsHeader({0, 0}, {0, 1}, {0, 1}, {2}));
  order.Add(MetricsHeader({0, 0}, {1, 1}, {1, 1}, {3}));
  order.DoCombineEx();
  ASSERT_EQ(order.Count(), 3);
  // Combining also sorts by distance of the peak, farthest first, so the header at {1, 1} moves
  // from last place to the front.
  EXPECT_EQ(order[0]->Deltas()[0], 3);
  EXPECT_EQ(order[1]->Deltas()[0], 1);
  EXPECT_EQ(order[2]->Deltas()[0], 2);
}

TEST(VarHeaderList, Useless) {
  IntHeaders list;
  // A list without headers counts as useless, and so does one holding nothing but zero deltas. A
  // single non-zero delta anywhere makes the list useful.
  EXPECT_TRUE(list.Useless());
  list.Add(MetricsHeader({0}, {1}, {1}, {0, 0}));
  EXPECT_TRUE(list.Useless());
  list.Add(MetricsHeader({-1}, {-1}, {0}, {0, 1}));
  EXPECT_FALSE(list.Useless());

  TFontMetricsExHeader single({0}, {1}, {1});
  // Fractional deltas are judged by size: below half a unit in either direction they count as
  // nothing, and -0.5 is already enough.
  single.Deltas().Add(0.49f);
  single.Deltas().Add(-0.49f);
  EXPECT_TRUE(single.Useless());
  single.Deltas().Add(-0.5f);
  EXPECT_FALSE(single.Useless());

  TTupleVariationHeaderAdvanceWidth aw({0}, {1}, {1});
  EXPECT_TRUE(aw.Useless());
  aw.SetDeltaAdvanceWidth(-1);
  EXPECT_FALSE(aw.Useless());
  TTupleVariationHeadersAdvanceWidth awList;
  // Add returns the stored header, so its delta can be set after the list has taken ownership.
  awList.Add(std::make_unique<TTupleVariationHeaderAdvanceWidth>(TVarTuple{0.5}, TVarTuple{1}, TVarTuple{1}))
      ->SetDeltaAdvanceWidth(40);
  awList.Add(std::make_unique<TTupleVariationHeaderAdvanceWidth>(TVarTuple{0}, TVarTuple{0.5}, TVarTuple{1}))
      ->SetDeltaAdvanceWidth(20);
  awList.DoCombineEx();
  EXPECT_EQ(awList.Count(), 1);
}

TEST(VarHeaderList, MetricsInterpolation) {
  // The list is given the address of these default metrics, and interpolation starts from their
  // values: 800 + 0.5 * 100 = 850. They must outlive the list's use.
  TVariationMetricsInterpolated def(TVarTuple{0});
  def.f_hasc = 800;
  def.f_xhgt = 500;
  TFontMetricsHeaders list(&def);
  std::vector<int32_t> deltas(38, 0);
  deltas[0] = 100;   // hasc
  deltas[14] = 25;   // xhgt
  list.Add(MetricsHeader({0}, {1}, {1}, deltas));
  TVariationMetricsInterpolated at(TVarTuple{0.5});
  list.InterpolateFromDeltas(at, false);
  EXPECT_EQ(at.f_hasc, 850);
  EXPECT_EQ(at.f_xhgt, 512);  // 12.5 rounds to even
  TVariationMetricsInterpolated beyond(TVarTuple{1.5});
  // Extrapolation is off, so 1.5 lies outside the region, the scalar is 0 and the default value
  // comes back.
  list.InterpolateFromDeltas(beyond, false);
  EXPECT_EQ(beyond.f_hasc, 800);

  TVariationMetricsExInterpolated peakEx(TVarTuple{-1}), defEx(TVarTuple{0});
  defEx.SetAscender(700);
  defEx.SetItalicAngle(0);
  peakEx.SetAscender(760);
  peakEx.SetItalicAngle(-10);
  auto h = std::make_unique<TFontMetricsExHeader>(TVarTuple{-1}, TVarTuple{-1}, TVarTuple{0});
  // The deltas are peak minus default, in the order ascender, descender, line gap, italic angle:
  // 760 - 700 = 60 and -10 - 0 = -10.
  h->BuildDeltas(defEx, peakEx);
  EXPECT_EQ(h->Deltas().Items(), (std::vector<float>{60, 0, 0, -10}));
  TVariationMetricsExInterpolated defaultEx(TVarTuple{0});
  defaultEx.Assign(defEx);
  TFontMetricsExHeaders exList(&defaultEx);
  exList.Add(std::move(h));
  TVariationMetricsExInterpolated half(TVarTuple{-0.25});
  // At -0.25 the scalar is 0.25, so the ascender becomes 700 + 15 = 715. The angle takes its -2.5
  // without rounding to a whole number.
  exList.InterpolateFromDeltas(half, false);
  EXPECT_EQ(half.Ascender(), 715);
  EXPECT_DOUBLE_EQ(half.ItalicAngle(), -2.5);

  // A default layer of the other metrics type is accepted on construction; the mismatch raises
  // when the list interpolates.
  TFontMetricsHeaders wrong(&defaultEx);
  EXPECT_THROW(wrong.InterpolateFromDeltas(at, false), Exception);
}

}  // namespace
}  // namespace vc
