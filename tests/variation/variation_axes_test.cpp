/*
 * Checks the list of variation axes: numbering, look-ups, conversion of whole locations,
 * selection, naming and the project stream. An axis has three separate numbers: its position in
 * the list, its ordering value, and its location index, which counts only the axes in use.
 * Coordinates and tuples hold one value per used axis, so the ids must be rebuilt after axisUsed
 * changes and before locations are converted. The expected numbers follow from the axis ranges
 * and, where present, the maps from user to design values.
 */
#include <gtest/gtest.h>

#include "fontdata/table_name.h"
#include "runtime/lists_integerlist.h"
#include "stream_bytes.h"
#include "variation/ds_location.h"
#include "variation/variation_axes.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace {

using testing::TBytes;

// Appends an axis, and rebuilds the ids last because the location indices depend on the axisUsed
// value set just before. The axis stays in the list, which the returned pointer refers into.
TVariationAxis* AddAxis(TVariationAxes& aAxes, const char* aTag, double mn, double df, double mx, bool aUsed = true) {
  TVariationAxis* a = aAxes.AddVariationAxis(-1);
  a->InitByTag(aTag);
  a->minValue = mn;
  a->defaultValue = df;
  a->maxValue = mx;
  a->axisUsed = aUsed;
  aAxes.RebuildIds();
  return a;
}

std::vector<int> Orderings(const TVariationAxes& aAxes) {
  std::vector<int> r;
  for (int i = 0; i < aAxes.Count(); ++i) r.push_back(aAxes.Items(i).axisOrdering);
  return r;
}

TEST(VariationAxes, AddingNumbersAndOrders) {
  TVariationAxes axes;
  // The pointers are used again after later insertions, so adding an axis must not move the
  // existing ones in memory.
  TVariationAxis* a = axes.AddVariationAxis(-1);
  TVariationAxis* b = axes.AddVariationAxis(-1);
  TVariationAxis* c = axes.AddVariationAxis(-1);
  EXPECT_EQ(Orderings(axes), (std::vector<int>{0, 1, 2}));
  TVariationAxis* d = axes.AddVariationAxis(0);
  // The new axis stands first but takes the next free ordering number, 3; the others keep theirs
  // although their positions shift.
  EXPECT_EQ(Orderings(axes), (std::vector<int>{3, 0, 1, 2}));
  EXPECT_EQ(d->ItemIndex(), 0);
  EXPECT_EQ(a->ItemIndex(), 1);
  EXPECT_EQ(c->ItemIndex(), 3);
  EXPECT_THROW(axes.AddVariationAxis(9), EListError);

  b->axisUsed = false;
  axes.RebuildIds();
  EXPECT_EQ(d->LocationIndex(), 0);
  EXPECT_EQ(a->LocationIndex(), 1);
  // An axis not in use has no place in a location and gets -1, and the axes after it close the
  // gap.
  EXPECT_EQ(b->LocationIndex(), -1);
  EXPECT_EQ(c->LocationIndex(), 2);
  EXPECT_EQ(axes.Used(), 3);
  // Valid ids are location indices: three axes in use allow 0 to 2, although the list has four
  // members.
  EXPECT_TRUE(axes.ValidAxisId(2));
  EXPECT_FALSE(axes.ValidAxisId(3));
}

TEST(VariationAxes, OrderingValidity) {
  // An ordering is valid when it contains each number from 0 to count minus 1 exactly once. {0, 0,
  // 1} repeats a number and {1, 2, 3} starts too high, so both are renumbered by position, while
  // the valid {0, 2, 1} is left alone.
  struct Case {
    std::vector<int> order;
    bool valid;
    std::vector<int> fixed;
  } cases[] = {
      {{0, 2, 1}, true, {0, 2, 1}},
      {{0, 0, 1}, false, {0, 1, 2}},
      {{1, 2, 3}, false, {0, 1, 2}},
      {{}, true, {}},
  };
  for (const Case& c : cases) {
    TVariationAxes axes;
    // Replaces the ordering number that AddVariationAxis has just assigned.
    for (int o : c.order) axes.AddVariationAxis(-1)->axisOrdering = uint16_t(o);
    EXPECT_EQ(axes.HasValidOrdering(), c.valid);
    axes.FixOrder();
    EXPECT_EQ(Orderings(axes), c.fixed);
  }

  TVariationAxes axes;
  AddAxis(axes, "wght", 100, 400, 900)->axisOrdering = 2;
  AddAxis(axes, "wdth", 50, 100, 100, false)->axisOrdering = 0;
  AddAxis(axes, "opsz", 8, 12, 72)->axisOrdering = 0;
  EXPECT_EQ(axes.AxisByOrder(2)->AxisTag, TTag("wght"));
  // Two axes have order 0; the one earlier in the list is returned, even though it is not in use.
  EXPECT_EQ(axes.AxisByOrder(0)->AxisTag, TTag("wdth"));
  TVariationAxesRef refs;
  for (int i = 0; i < axes.Count(); ++i) refs.Add(&axes.Items(i));
  refs.SortByOrder();
  // Ties by location index: the axis not in use (-1) first.
  EXPECT_EQ(refs.Items(0)->AxisTag, TTag("wdth"));
  EXPECT_EQ(refs.Items(1)->AxisTag, TTag("opsz"));
  EXPECT_EQ(refs.Items(2)->AxisTag, TTag("wght"));
}

TEST(VariationAxes, LookUps) {
  TVariationAxes axes;
  AddAxis(axes, "wght", 100, 400, 900);
  AddAxis(axes, "wdth", 50, 100, 100, false)->fInternalName = "Width";
  AddAxis(axes, "slnt", -10, 0, 0);
  EXPECT_EQ(axes.IndexByTag("wdth"), 1);
  EXPECT_EQ(axes.IndexByTag("WDTH"), -1);
  // A shorter text is not treated as the beginning of a tag.
  EXPECT_EQ(axes.IndexByTag("wdt"), -1);
  TVariationAxis* found = nullptr;
  // The axis exists but is not in use, so this search passes over it, unlike IndexByTag above.
  EXPECT_FALSE(axes.FindUsedByTag("wdth", found));
  EXPECT_EQ(found, nullptr);
  EXPECT_TRUE(axes.FindUsedByTag("slnt", found));
  EXPECT_EQ(found, &axes.Items(2));
  // The helper sets no names, so Slant and Weight come from InitByTag.
  EXPECT_EQ(axes.IndexByName("Slant"), 2);
  EXPECT_EQ(axes.IndexByName("slant"), -1);
  EXPECT_EQ(axes.FindByName("Weight"), &axes.Items(0));
  EXPECT_EQ(axes.IndexByInternalName("Width"), 1);
  EXPECT_EQ(axes.IndexByInternalName("width"), -1);
  // The ids are not rebuilt here, so FirstUsed has to go by the flag itself; the second axis was
  // already out of use, which leaves the third.
  axes.Items(0).axisUsed = false;
  EXPECT_EQ(axes.FirstUsed(), &axes.Items(2));
}

TEST(VariationAxes, WholeLocations) {
  TVariationAxes axes;
  TVariationAxis* a = AddAxis(axes, "wght", 100, 400, 900);
  AddAxis(axes, "XTRA", 0, 5, 10, false);
  AddAxis(axes, "wdth", 50, 100, 100);
  // Maps user values to design values: the weight axis runs from 100 to 900 for the user and from
  // 50 to 1000 in design space.
  a->AddMap(100, 50);
  a->AddMap(400, 400);
  a->AddMap(900, 1000);
  EXPECT_EQ(axes.Used(), 2);

  // Starts with three values for two used axes, so the call has to correct the size as well.
  TVarCoordinates c{9, 9, 9};
  axes.ZeroCoordinates(c);
  EXPECT_EQ(c.Items(), (std::vector<float>{0, 0}));
  axes.DefaultCoordinates(c);
  EXPECT_EQ(c.Items(), (std::vector<float>{400, 100}));
  // The DS calls give design values and the US calls user values; they differ for weight only,
  // since width has no map.
  axes.SetDSMin(c);
  EXPECT_EQ(c.Items(), (std::vector<float>{50, 50}));
  axes.SetDSMax(c);
  EXPECT_EQ(c.Items(), (std::vector<float>{1000, 100}));
  axes.SetUSMin(c);
  EXPECT_EQ(c.Items(), (std::vector<float>{100, 50}));
  axes.SetUSMax(c);
  EXPECT_EQ(c.Items(), (std::vector<float>{900, 100}));
  TVarTuple t{5};
  axes.DefaultTuple(t);
  EXPECT_EQ(t.Items(), (std::vector<double>{0, 0}));

  // Normalised values are scaled in design space on either side of the default: 400 + 0.5 * 600 =
  // 700 and 100 - 0.5 * 50 = 75.
  axes.SetCoordinates(c, TVarTuple{0.5, -0.5}, false);
  EXPECT_EQ(c.Items(), (std::vector<float>{700, 75}));
  // With true, values beyond 1 are extrapolated. Weight gives 400 + 1.5 * 600 = 1300. Width has no
  // room above its default, so 1 stays at 100 and the excess 0.5 is scaled by the axis range of
  // 50.
  axes.SetCoordinates(c, TVarTuple{1.5, 1.5}, true);
  EXPECT_EQ(c.Items(), (std::vector<float>{1300, 100 + 50 * 0.5}));
  axes.SetTuple(t, TVarCoordinates{700, 75});
  EXPECT_EQ(t.Items(), (std::vector<double>{0.5, -0.5}));
  // The tuple must have one value per used axis. The target keeps its size when the call fails.
  EXPECT_THROW(axes.SetCoordinates(c, TVarTuple{0.5}, false), EListError);
  EXPECT_EQ(c.Count(), 2);

  // 250 lies halfway between the map's user values 100 and 400, so it becomes the middle of 50 and
  // 400, which is 225; the way back must return the same numbers.
  TVarCoordinates user{250, 75}, design, back;
  axes.UserToDesignSpace(user, design);
  EXPECT_EQ(design.Items(), (std::vector<float>{225, 75}));
  axes.DesignSpaceToUser(design, back);
  EXPECT_EQ(back.Items(), user.Items());

  // A deviation of about 0.00009 still counts as the default, one of about 0.0002 does not.
  EXPECT_TRUE(axes.IsDefault(TVarCoordinates{400.00009f, 100}));
  EXPECT_FALSE(axes.IsDefault(TVarCoordinates{400, 99.9998f}));

  EXPECT_EQ(axes.DisplayName(TVarCoordinates{400, 87.5}), "wght 400 wdth 87.5");
  // A location with fewer values names only the axes it covers, and values are rounded to two
  // decimals.
  EXPECT_EQ(axes.DisplayName(TVarCoordinates{400.123f}), "wght 400.12");
  // A tuple is converted to design coordinates first: 1 gives 1000 and -0.25 gives 100 - 0.25 * 50
  // = 87.5.
  EXPECT_EQ(axes.DisplayName(TVarTuple{1, -0.25}), "wght 1000 wdth 87.5");
}

TEST(VariationAxes, NeutralizeTuple) {
  TVariationAxes axes;
  AddAxis(axes, "wdth", 100, 100, 200);  // minimum = default
  AddAxis(axes, "slnt", -10, 0, 0);      // maximum = default
  // A value pointing to a side where the axis has no range becomes 0. In the first case both
  // values do, in the second neither, in the third only the width.
  struct Case {
    TVarTuple in, out;
  } cases[] = {
      {{-0.5, 0.5}, {0, 0}},
      {{0.5, -0.5}, {0.5, -0.5}},
      {{-1, -1}, {0, -1}},
  };
  // The tuple is changed in place, which is why the loop takes the cases by reference.
  for (Case& c : cases) {
    axes.NeutralizeTuple(c.in);
    EXPECT_EQ(c.in.Items(), c.out.Items());
  }
}

TEST(VariationAxes, SelectionNamingAndCombinedProperties) {
  TVariationAxes axes;
  for (const char* tag : {"wght", "wdth", "opsz", "slnt"}) AddAxis(axes, tag, 0, 0, 1);
  TIntegerList list;
  list.Add(2);
  list.Add(0);
  // Selected beforehand and missing from the index list, so the call must also clear flags.
  axes.Items(1).fSelected = true;
  axes.SyncSelection(list, false);
  EXPECT_TRUE(axes.Items(0).fSelected);
  EXPECT_FALSE(axes.Items(1).fSelected);
  EXPECT_TRUE(axes.Items(2).fSelected);
  EXPECT_FALSE(axes.Items(3).fSelected);
  TIntegerList back;
  // A leftover entry that must disappear when the list is filled from the flags.
  back.Add(7);
  axes.SyncSelection(back, true);
  EXPECT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Get(0), 0);
  EXPECT_EQ(back.Get(1), 2);
  TIntegerList bad;
  bad.Add(1);
  // Four axes make index 4 invalid. Index 1 before it is valid, so the whole list has to be
  // checked before any flag changes.
  bad.Add(4);
  EXPECT_THROW(axes.SyncSelection(bad, false), EListError);
  EXPECT_TRUE(axes.Items(0).fSelected);  // nothing changed

  axes.Items(0).AddMap(0, 0);
  axes.Items(0).AddMap(1, 2);
  axes.Items(2).AddMap(0, 0);
  axes.Items(2).AddMap(1, 2);
  // Axes 0 and 2 are selected: their tags differ, but their equal maps combine into one text of
  // user and design pairs.
  TCombinedAxisProperties p = axes.CalcCombinedProperties();
  EXPECT_EQ(p.fTag.fCombined, TCombinedProperty::cpMultiple);
  EXPECT_EQ(p.fAxisMappings.fCombined, TCombinedProperty::cpSame);
  EXPECT_EQ(p.fAxisMappings.fValue, "0 0 | 1 2");
  EXPECT_EQ(p.fAxisUse.fCombined, TCombinedProperty::cpSame);
  axes.ClearSelection();
  EXPECT_EQ(axes.CalcCombinedProperties().fTag.fCombined, TCombinedProperty::cpNone);

  // One name ID shared by two axes reaches both.
  axes.Items(1).axisNameID = 300;
  axes.Items(3).axisNameID = 300;
  EXPECT_TRUE(axes.ProcessNaming(1036, 300, "Largeur"));
  EXPECT_EQ(axes.Items(1).Names.NameByLanguage(1036), "Largeur");
  EXPECT_EQ(axes.Items(3).Names.NameByLanguage(1036), "Largeur");
  EXPECT_FALSE(axes.ProcessNaming(1036, 301, "x"));

  TNameList names;
  axes.AddToName(names);
  // Ids from 256 upwards are the font-specific ones, so the new name stays clear of the predefined
  // ids.
  EXPECT_GE(axes.Items(0).axisNameID, 256);
  EXPECT_NE(axes.Items(0).axisNameID, axes.Items(1).axisNameID);
}

TEST(VariationAxes, SetLocationOfAnInterpolatedLayer) {
  TVariationAxes axes;
  AddAxis(axes, "wght", 100, 400, 900);
  AddAxis(axes, "XTRA", 0, 5, 10, false);
  AddAxis(axes, "wdth", 50, 100, 100);
  TLayerInterpolated layer(TVarTuple{0.5, -2});
  TDSLocation location;
  location.SetName("old");
  // The old name and this axis value must both be gone afterwards, since the location is rebuilt
  // from the axes.
  location.AddAxisValue("opsz", 1, TLocationUnit::luUser, TPositionSpecifier::psNone);
  axes.SetLocation(location, layer);
  EXPECT_EQ(location.Name(), "");
  ASSERT_EQ(location.Count(), 2);
  EXPECT_EQ(location.Items(0).Tag, TTag("wght"));
  // 0.5 of the way from 400 to 900 is 650.
  EXPECT_DOUBLE_EQ(location.Items(0).Value, 650);
  EXPECT_EQ(location.Items(1).Tag, TTag("wdth"));
  EXPECT_DOUBLE_EQ(location.Items(1).Value, 50);  // clamped to the range
  EXPECT_EQ(location.Items(1).UnitType, TLocationUnit::luDesign);
  // The display text is not clamped: -2 gives 100 - 2 * 50 = 0, where the location above stops at
  // 50.
  EXPECT_EQ(axes.DisplayName(layer), "wght 650 wdth 0");
}

// Builds the stored bytes of one axis with minimum 0, default 1 and maximum 2. The remaining
// fields are fixed, so only an axis set up as in the test below matches it.
TBytes AxisRecord(const char* aTag, const std::string& aName) {
  return TBytes().Tag(aTag).Names(aName).LE32(0).Bool(true).Dbl(0).Dbl(1).Dbl(2).Bool(false).Bool(false).LE32(0);
}

TEST(VariationAxes, ProjectStream) {
  TVariationAxes axes;
  // Names set by InitByTag would appear in the stream, so they are cleared and one known name is
  // put in their place.
  AddAxis(axes, "abcd", 0, 1, 2)->Names.Clear();
  axes.Items(0).Names.ForceName("A");
  TMemoryStream s;
  axes.SaveToProjectStream(s);
  EXPECT_EQ(s.Bytes(), TBytes().LE32(3).LE32(1).Add(AxisRecord("abcd", "A")).b);

  TVariationAxes loaded;
  AddAxis(loaded, "wght", 100, 400, 900);
  s.SetPosition(0);
  loaded.LoadFromProjectStream(s);  // appends
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(loaded.Items(1).AxisTag, TTag("abcd"));
  EXPECT_EQ(loaded.Items(1).ItemIndex(), 1);
  // Loading renumbers the axes itself; the test does not call RebuildIds after it.
  EXPECT_EQ(loaded.Items(1).LocationIndex(), 1);

  TVariationAxes copy;
  copy.Assign(loaded);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Items(1).Names.DefaultName(), "A");
  EXPECT_EQ(copy.Items(0).maxValue, 900);

  const std::vector<TBytes> damaged{
      TBytes().LE32(4).LE32(0),                                 // newer version
      TBytes().LE32(3).LE32(0x80000000u).Add(AxisRecord("abcd", "A")),  // count
      TBytes().LE32(3).LE32(2).Add(AxisRecord("abcd", "A")).Add(AxisRecord("abce", "B")).U8(0),
  };
  for (size_t i = 0; i < damaged.size(); ++i) {
    TBytes bytes = damaged[i];
    // One byte was added behind the second record, so removing two cuts its last byte. The first
    // record is complete and must still not remain in the list.
    if (i == 2) bytes.b.resize(bytes.b.size() - 2);  // the second record ends early
    auto in = testing::StreamOf(bytes);
    EXPECT_THROW(loaded.LoadFromProjectStream(in), EReadException) << i;
    // Loading normally appends, so an unchanged count shows that axes read before the error were
    // not kept.
    EXPECT_EQ(loaded.Count(), 2);
  }
}

}  // namespace
}  // namespace vc
