/*
 * Checks how axis values become coordinates, for design-space locations through TVariationAxis and
 * for smart axes through normalisation, and how both lists are written to and read from a stream.
 * The stream tests compare the saved bytes with a hand-built record, read them back, then feed
 * damaged records that must throw EReadException and leave the target as it was. The two loaders
 * differ: a location appends the values it reads, while TSmartAxes replaces its axes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "stream_bytes.h"
#include "variation/ds_location.h"
#include "variation/variation_axis.h"

namespace vc {
namespace {

using testing::TBytes;

TEST(DSLocation, AxisValueToDesignSpace) {
  TVariationAxis axis;
  axis.minValue = 100;
  axis.defaultValue = 400;
  axis.maxValue = 900;
  // One step is 2^-14, the finest F2Dot14 difference. psPlus and psMinus shift a normalised value
  // by one step before scaling: 0.5 above the default gives 400 + (0.5 + step) * 500, and -0.5
  // below it gives 400 - (0.5 + step) * 300.
  const double step = 1.0 / 16384;
  struct Case {
    double value;
    TLocationUnit unit;
    TPositionSpecifier position;
    double design;
  } cases[] = {
      {700, TLocationUnit::luUser, TPositionSpecifier::psNone, 700},
      {700, TLocationUnit::luDesign, TPositionSpecifier::psNone, 700},
      {0.5, TLocationUnit::luNormalized, TPositionSpecifier::psNone, 650},
      {0.5, TLocationUnit::luNormalized, TPositionSpecifier::psPlus, 650 + 500 * step},
      {-0.5, TLocationUnit::luNormalized, TPositionSpecifier::psMinus, 250 - 300 * step},
      {1.5, TLocationUnit::luNormalized, TPositionSpecifier::psNone, 1150},  // extrapolated
      {1000, TLocationUnit::luUser, TPositionSpecifier::psNone, 1000},
  };
  for (const Case& c : cases) {
    TAxisValue v;
    v.Value = c.value;
    v.UnitType = c.unit;
    v.PositionSpecifier = c.position;
    EXPECT_DOUBLE_EQ(axis.AxisValueToDesignSpace(v), c.design) << c.value;
  }
  // Through a map: user values are mapped, design values not.
  axis.AddMap(100, 20);
  axis.AddMap(400, 80);
  axis.AddMap(900, 200);
  TAxisValue user;
  user.Value = 650;
  // 650 lies halfway between 400 and 900, so the map puts it halfway between 80 and 200, at 140.
  EXPECT_DOUBLE_EQ(axis.AxisValueToDesignSpace(user), 140);
  user.UnitType = TLocationUnit::luDesign;
  EXPECT_DOUBLE_EQ(axis.AxisValueToDesignSpace(user), 650);  // a design value is not mapped
}

TEST(DSLocation, ValuesAndStream) {
  TDSLocation l;
  l.SetName("Bold");
  l.AddAxisValue("wght", 700, TLocationUnit::luUser, TPositionSpecifier::psPlus);
  // A tag holds four characters, so wdthX is cut to wdth. The value after it repeats wght, which
  // the list accepts; FindAxis then returns the first of the two.
  l.AddAxisValue("wdthX", 0.5, TLocationUnit::luNormalized, TPositionSpecifier::psMinus);
  l.AddAxisValue("wght", 1, TLocationUnit::luDesign, TPositionSpecifier::psNone);
  EXPECT_EQ(l.Items(1).Tag, TTag("wdth"));
  EXPECT_EQ(l.FindAxis("wght"), &l.Items(0));
  EXPECT_EQ(l.FindAxis("wdt"), nullptr);
  EXPECT_EQ(l.FindAxis("WGHT"), nullptr);

  TMemoryStream s;
  l.SaveToStream(s);
  // Each value is a tag, a double and a unit byte (0 user, 1 design, 2 normalised). The position
  // specifier is not written, so psPlus and psMinus come back as psNone.
  EXPECT_EQ(s.Bytes(), TBytes()
                           .Uni("Bold")
                           .LE32(3)
                           .Tag("wght").Dbl(700).U8(0)
                           .Tag("wdth").Dbl(0.5).U8(2)
                           .Tag("wght").Dbl(1).U8(1)
                           .b);
  TDSLocation back;
  // With one value already present, the three loaded ones must land at indexes 1 to 3.
  back.AddAxisValue("opsz", 12, TLocationUnit::luUser, TPositionSpecifier::psNone);
  s.SetPosition(0);
  back.LoadFromStream(s);
  EXPECT_EQ(back.Name(), "Bold");
  ASSERT_EQ(back.Count(), 4);  // appended
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(back.Items(i + 1).Tag, l.Items(i).Tag);
    EXPECT_EQ(back.Items(i + 1).Value, l.Items(i).Value);
    EXPECT_EQ(back.Items(i + 1).UnitType, l.Items(i).UnitType);
    EXPECT_EQ(back.Items(i + 1).PositionSpecifier, TPositionSpecifier::psNone);
  }

  // In turn: a unit byte past 2, a NaN value, a count with its top bit set, a second value without
  // its unit byte, and a huge number where the name is due. The fourth fails after one good value,
  // so nothing may be kept until the whole stream has been read.
  const std::vector<TBytes> damaged{
      TBytes().Uni("X").LE32(1).Tag("wght").Dbl(1).U8(3),
      TBytes().Uni("X").LE32(1).Tag("wght").Dbl(std::nan("")).U8(0),
      TBytes().Uni("X").LE32(0x80000000u).Tag("wght").Dbl(1).U8(0),
      TBytes().Uni("X").LE32(2).Tag("wght").Dbl(1).U8(0).Tag("wdth").Dbl(1),
      TBytes().LE32(0x40000000u),
  };
  for (const TBytes& b : damaged) {
    auto in = testing::StreamOf(b);
    EXPECT_THROW(back.LoadFromStream(in), EReadException);
    EXPECT_EQ(back.Name(), "Bold");
    EXPECT_EQ(back.Count(), 4);
  }

  TDSLocations list;
  list.Add()->SetName("A");
  list.Add()->SetName("B");
  EXPECT_EQ(list.FindByName("B"), &list.Items(1));
  // Location names are matched by case, unlike the smart axis names further down.
  EXPECT_EQ(list.FindByName("b"), nullptr);
}

TEST(SmartAxes, Normalisation) {
  TSmartAxis a;
  EXPECT_EQ(a.MinValue(), 0);
  EXPECT_EQ(a.DefaultValue(), 50);
  EXPECT_EQ(a.MaxValue(), 100);
  struct Case {
    double mn, df, mx, v, n;
  } cases[] = {
      {0, 50, 100, 25, -0.5}, {0, 50, 100, 100, 1},   {0, 50, 100, 50, 0},  {0, 50, 100, 150, 2},
      {0, 0, 100, -10, 0},    {0, 100, 100, 120, 0},  {0, 0, 100, 50, 0.5}, {0, 50, 100, 50 + 1e-13, 0},
  };
  // On 0, 50, 100 the value 25 gives (25 - 50) / 50 = -0.5, and 150 gives 2 without clamping.
  // Where the default equals an end, that side has no width and values beyond it give 0. A
  // distance of 1e-13 from the default counts as none.
  for (const Case& c : cases) {
    a.SetMinValue(c.mn);
    a.SetDefaultValue(c.df);
    a.SetMaxValue(c.mx);
    EXPECT_DOUBLE_EQ(a.NormalizeValue(c.v), c.n) << c.mn << " " << c.df << " " << c.mx << " " << c.v;
  }

  TSmartAxes axes;
  axes.Add()->SetName("Width");
  axes.Add()->SetName("Height");
  axes.Items(1).SetDefaultValue(0);
  EXPECT_EQ(axes.FindByName("width"), &axes.Items(0));
  EXPECT_EQ(axes.FindByName("widt"), nullptr);
  // Width gives (75 - 50) / 50 = 0.5. Height has no coordinate, so it stands at its default and
  // gives 0. IsDefault treats a short list the same way and ignores entries past the last axis.
  auto tuple = axes.NormalizeTuple(TVarCoordinates{75});
  EXPECT_EQ(tuple->Items(), (std::vector<double>{0.5, 0}));
  TVarCoordinates defaults;
  axes.DefaultCoordinates(defaults);
  EXPECT_EQ(defaults.Items(), (std::vector<float>{50, 0}));
  EXPECT_TRUE(axes.IsDefault(defaults));
  EXPECT_TRUE(axes.IsDefault(TVarCoordinates{50}));
  EXPECT_TRUE(axes.IsDefault(TVarCoordinates{50, 0, 7}));
  EXPECT_FALSE(axes.IsDefault(TVarCoordinates{50, 1}));
}

TEST(SmartAxes, Stream) {
  TSmartAxes axes;
  TSmartAxis* a = axes.Add();
  a->SetName("Width");
  a->SetTag("wd");
  a->SetMinValue(-1);
  a->SetBottomName("Narrow");
  a->SetTopName("Wide");
  TMemoryStream s;
  axes.SaveToStream(s);
  // The two-letter tag is padded with spaces, and the default and maximum that were not set are
  // written as their initial 50 and 100.
  const TBytes record =
      TBytes().Uni("Width").Tag("wd  ").Dbl(-1).Dbl(50).Dbl(100).Uni("Narrow").Uni("Wide");
  EXPECT_EQ(s.Bytes(), TBytes().LE32(1).Add(record).b);

  TSmartAxes back;
  back.Add()->SetName("old");
  s.SetPosition(0);
  back.LoadFromStream(s);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.Items(0).Name(), "Width");
  EXPECT_EQ(back.Items(0).Tag(), TTag("wd  "));
  EXPECT_EQ(back.Items(0).MinValue(), -1);
  EXPECT_EQ(back.Items(0).TopName(), "Wide");

  TSmartAxes copy;
  copy.Assign(back);
  EXPECT_EQ(copy.Items(0).BottomName(), "Narrow");

  TBytes nan = TBytes().LE32(1).Uni("W").Tag("wd  ").Dbl(0).Dbl(std::nan("")).Dbl(1).Uni("").Uni("");
  // The first count promises a second record that is absent, the next is far larger than the data,
  // and the last stream has a NaN default value.
  const std::vector<TBytes> damaged{
      TBytes().LE32(2).Add(record),
      TBytes().LE32(0xFFFFFFFFu).Add(record),
      nan,
  };
  for (const TBytes& b : damaged) {
    auto in = testing::StreamOf(b);
    EXPECT_THROW(back.LoadFromStream(in), EReadException);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Items(0).Name(), "Width");
  }
}

}  // namespace
}  // namespace vc
