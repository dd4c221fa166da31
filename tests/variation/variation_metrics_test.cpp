/*
 * Checks the metric values that vary with the design location, and the layer base they are built
 * on. A metric is reached by a four-letter tag, by field or by table index, and the tests confirm
 * that these routes meet in the same storage. Project records are compared byte by byte, read
 * back, and then damaged to show that a failed load leaves the old values in place. The layer
 * tests cover the location each layer holds, edits to its axes and the hook behind the enabled
 * state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "stream_bytes.h"
#include "variation/fontvariationmetrics.h"

namespace vc {
namespace {

using testing::TBytes;

TEST(VariationMetrics, ValuesByTag) {
  TVariationMetricsInterpolated m(TVarTuple{});
  EXPECT_EQ(m.Value("xhgt"), 0);
  // The two caret rises start at 1, unlike xhgt, which starts at 0. Clear sets them to 0 as well,
  // as the end of this test shows, so a cleared object differs from a new one.
  EXPECT_EQ(m.Value("hcrs"), 1);
  EXPECT_EQ(m.Value("vcrs"), 1);
  // Deltas add up instead of replacing each other: 20 and 5 give 25. Unknown tags are ignored
  // without an error.
  m.ProcessDelta("hasc", 20);
  m.ProcessDelta("hasc", 5);
  EXPECT_EQ(m.f_hasc, 25);
  m.ProcessDelta("abcd", 7);
  m.ProcessDelta("HASC", 7);  // tags are case-sensitive
  m.ProcessDelta("has", 7);
  EXPECT_EQ(m.f_hasc, 25);
  EXPECT_EQ(m.Value("abcd"), 0);

  // Every tag addresses its own field, in table order.
  for (int i = 0; i < TVariationMetrics::kValueCount; ++i) {
    const auto& info = TVariationMetrics::Values()[size_t(i)];
    m.Clear();
    m.ProcessDelta(TTag(info.Tag), 100 + i);
    EXPECT_EQ(m.*info.Field, 100 + i) << info.Tag;
    EXPECT_EQ(m.Value(TTag(info.Tag)), 100 + i);
    // Counting the non-zero fields shows that no two tags share one. The values start at 100, so
    // even index 0 writes something that can be counted.
    int nonZero = 0;
    for (const auto& other : TVariationMetrics::Values()) nonZero += (m.*other.Field != 0);
    EXPECT_EQ(nonZero, 1);
  }
  // Delta lists address metrics by table position, so a moved entry would send deltas to the wrong
  // metric.
  EXPECT_EQ(TVariationMetrics::Values()[14].Tag, "xhgt");
  EXPECT_EQ(TVariationMetrics::Values()[27].Property, "UnderlinePosition");

  m.Clear();
  EXPECT_EQ(m.Value("hcrs"), 0);
  EXPECT_EQ(m.Value("vcrs"), 0);
}

TEST(VariationMetrics, GaspAccessors) {
  TVariationMetricsInterpolated m(TVarTuple{});
  struct Case {
    int index;
    bool inRange;
  } cases[] = {{0, true}, {9, true}, {5, true}, {-1, false}, {10, false}};
  // Slots run from 0 to 9. An index outside reads as 0 even after a write to it, and the slots are
  // the same storage as the tags gsp0 to gsp9.
  for (const Case& c : cases) {
    m.SetGasp(c.index, 77);
    EXPECT_EQ(m.GetGasp(c.index), c.inRange ? 77 : 0) << c.index;
    if (c.inRange) {
      EXPECT_EQ(m.Value(TTag("gsp" + std::to_string(c.index))), 77);
    }
  }
  EXPECT_EQ(m.f_gsp5, 77);
}

TEST(VariationMetrics, ProjectRecordGoldenBytesAndOddRecords) {
  TVariationMetricsInterpolated m(TVarTuple{0.5});
  // A different value in each field exposes swapped entries, and negative ones check the sign in
  // the 32-bit form.
  for (int i = 0; i < TVariationMetrics::kValueCount; ++i) m.*TVariationMetrics::Values()[size_t(i)].Field = -i;
  TMemoryStream s;
  m.SaveToProjectStream(s);
  TBytes expected;
  // Written as a number instead of kValueCount, so a change to the table size fails here. The
  // record is this count and then 8 bytes per entry, 308 in all.
  expected.LE32(38);
  for (int i = 0; i < 38; ++i) {
    const std::string tag(TVariationMetrics::Values()[size_t(i)].Tag);
    expected.Tag(tag.c_str()).LE32(uint32_t(-i));
  }
  EXPECT_EQ(s.Bytes(), expected.b);

  TVariationMetricsInterpolated back(TVarTuple{});
  s.SetPosition(0);
  back.LoadFromProjectStream(s);
  EXPECT_TRUE(back.SameValues(m));

  // A record holding only hasc leaves every other value 0, the caret rises
  // included; unknown tags are skipped.
  auto only = testing::StreamOf(TBytes().LE32(2).Tag("hasc").LE32(800).Tag("zzzz").LE32(5));
  back.LoadFromProjectStream(only);
  EXPECT_EQ(back.f_hasc, 800);
  EXPECT_EQ(back.f_hcrs, 0);
  EXPECT_EQ(back.f_vcrs, 0);

  // Damaged records raise and leave the values alone.
  const std::vector<TBytes> damaged{
      TBytes().LE32(0x80000000u).Tag("hasc").LE32(1),
      TBytes().LE32(2).Tag("hasc").LE32(1).Tag("xhgt"),
      TBytes().U8(1),
  };
  // The second record holds a complete hasc of 1 before it breaks off. That 800 survives shows
  // that nothing is stored until the whole record has been read.
  for (const TBytes& b : damaged) {
    auto d = testing::StreamOf(b);
    EXPECT_THROW(back.LoadFromProjectStream(d), EReadException);
    EXPECT_EQ(back.f_hasc, 800);
  }
}

TEST(MetricsExtended, ProjectRecord) {
  TVariationMetricsExInterpolated m(TVarTuple{});
  m.SetAscender(900);
  m.SetDescender(-200);
  m.SetLineGap(50);
  m.SetItalicAngle(-12.5);
  TMemoryStream s;
  m.SaveToProjectStream(s);
  // Three 32-bit integers and one double, 20 bytes without a count or tags, so the order alone
  // tells the values apart.
  EXPECT_EQ(s.Bytes(), TBytes().LE32(900).LE32(uint32_t(-200)).LE32(50).Dbl(-12.5).b);
  TVariationMetricsExInterpolated back(TVarTuple{});
  s.SetPosition(0);
  back.LoadFromProjectStream(s);
  EXPECT_TRUE(back.SameValues(m));

  for (double bad : {std::nan(""), double(INFINITY)}) {
    auto d = testing::StreamOf(TBytes().LE32(1).LE32(2).LE32(3).Dbl(bad));
    EXPECT_THROW(back.LoadFromProjectStream(d), EReadException);
  }
  // Seven bytes remain where the angle needs eight.
  auto shortRecord = testing::StreamOf(TBytes().LE32(1).LE32(2).LE32(3).Zeros(7));
  EXPECT_THROW(back.LoadFromProjectStream(shortRecord), EReadException);
  EXPECT_EQ(back.Ascender(), 900);
  EXPECT_EQ(back.ItalicAngle(), -12.5);
}

TEST(VariationMetrics, InterpolatedLayersKeepTheirOwnLocation) {
  auto location = std::make_unique<TVarTuple>(TVarTuple{0.25, -1});
  TVariationMetricsInterpolated m(*location);
  TVariationMetricsExInterpolated ex(*location);
  TLayerInterpolated layer(*location);
  // The source tuple is changed and then destroyed. A layer that kept a reference would show 0.75
  // or read freed memory; each one has to hold its own copy.
  location->Put(0, 0.75);
  location.reset();
  for (const TBaseLayer* l : {static_cast<const TBaseLayer*>(&m), static_cast<const TBaseLayer*>(&ex),
                              static_cast<const TBaseLayer*>(&layer)}) {
    EXPECT_EQ(l->Tuple().Items(), (std::vector<double>{0.25, -1}));
    EXPECT_EQ(l->LayerType(), TLayerType::ltInterpolated);
    EXPECT_FALSE(l->IsMaster());
    EXPECT_FALSE(l->IsDefault());
    EXPECT_FALSE(l->IsVisible());
    EXPECT_EQ(l->Name(), "");
  }
  try {
    layer.AsMaster();
    FAIL() << "AsMaster of an interpolated layer";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Error TBaseLayer.GetAsMaster but no master!");
  }
}

TEST(BaseLayer, AxisEditsOfALayerTuple) {
  TLayerInterpolated layer(TVarTuple{0.1, 0.2, 0.3});
  // An inserted axis starts at position 0, and index -1 appends at the end.
  layer.AddVariationAxis(1);
  EXPECT_EQ(layer.Tuple().Items(), (std::vector<double>{0.1, 0, 0.2, 0.3}));
  layer.AddVariationAxis(-1);
  EXPECT_EQ(layer.Tuple().Items(), (std::vector<double>{0.1, 0, 0.2, 0.3, 0}));
  layer.DeleteVariationAxis(1);
  // The target index counts in the finished list: from {0.1, 0.2, 0.3, 0}, 0.1 is taken out and
  // ends up at index 2.
  layer.MoveVariationAxis(0, 2);
  EXPECT_EQ(layer.Tuple().Items(), (std::vector<double>{0.2, 0.3, 0.1, 0}));
  layer.MoveVariationAxis(3, 0);
  EXPECT_EQ(layer.Tuple().Items(), (std::vector<double>{0, 0.2, 0.3, 0.1}));
  // With four positions left these indexes are out of range, and the refused calls must not change
  // the tuple.
  EXPECT_THROW(layer.AddVariationAxis(6), EListError);
  EXPECT_THROW(layer.MoveVariationAxis(0, 4), EListError);
  EXPECT_THROW(layer.DeleteVariationAxis(4), EListError);
  EXPECT_EQ(layer.Tuple().Count(), 4);

  TLayerInterpolated a(TVarTuple{0.5}), b(TVarTuple{0.5}), c(TVarTuple{0.6});
  EXPECT_EQ(a.Compare(b), 0);
  EXPECT_LT(a.Compare(c), 0);
  EXPECT_GT(c.Compare(a), 0);
}

TEST(BaseLayer, EnabledWriteCallsTheHook) {
  struct TCounting : TLayerInterpolated {
    using TLayerInterpolated::TLayerInterpolated;
    // Records every call. The hook runs on each write, also when the value stays the same, so the
    // two writes of false below both appear.
    void EnabledChanged(bool aValue) override { seen.push_back(aValue); }
    std::vector<bool> seen;
  } layer(TVarTuple{});
  EXPECT_TRUE(layer.Enabled());
  layer.SetEnabled(false);
  layer.SetEnabled(false);
  layer.SetEnabled(true);
  EXPECT_EQ(layer.seen, (std::vector<bool>{false, false, true}));
}

TEST(VarValueRecord, AssignAndCompare) {
  TVarValueRecord a, b;
  a.deltaSetOuterIndex = 3;
  a.deltaSetInnerIndex = 0xFFFF;
  EXPECT_FALSE(a.EqualIndexes(b));
  b.Assign(a);
  EXPECT_TRUE(a.EqualIndexes(b));
  EXPECT_EQ(b.deltaSetInnerIndex, 0xFFFF);
}

}  // namespace
}  // namespace vc
