/*
 * Exercises the master list of a variable font: creating, finding, sorting and deleting masters,
 * keeping their normalised tuples and design coordinates in step, interpolating metrics, and the
 * project and undo streams. The fixture gives the list two axes in use, so every tuple holds wght
 * at index 0 and wdth at index 1. Most operations start from the default master, which supplies
 * the metrics for new ones, and several tests check that it survives or is replaced by a fixed
 * rule. Primary masters carry metrics of their own, while those of intermediate masters are
 * interpolated and neither copied nor stored in a project. Damaged streams must throw and leave
 * the list as it was.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/lists_integerlist.h"
#include "stream_bytes.h"
#include "variation/ds_location.h"
#include "variation/font_masters.h"
#include "variation/fontvariationmetrics.h"
#include "variation/variation_axes.h"

namespace vc {
namespace {

using testing::TBytes;

// wght 100..400..900, an axis not in use, wdth 50..100..100.
class FontMastersTest : public ::testing::Test {
protected:
  // XTRA sits between the two used axes, so an index into the axis list and an index into a tuple
  // differ: wdth is axis 2 but tuple entry 1. The identifiers are rebuilt last, once XTRA has been
  // switched off.
  FontMastersTest() : masters(&axes) {
    Axis("wght", 100, 400, 900);
    Axis("XTRA", 0, 0, 1)->axisUsed = false;
    Axis("wdth", 50, 100, 100);
    axes.RebuildIds();
  }
  TVariationAxis* Axis(const char* aTag, double mn, double df, double mx) {
    TVariationAxis* a = axes.AddVariationAxis(-1);
    a->InitByTag(aTag);
    a->minValue = mn;
    a->defaultValue = df;
    a->maxValue = mx;
    return a;
  }
  // A primary master at design coordinates, named.
  TFontMaster* At(float w, float d, const char* aName) {
    // The master is created at the origin and then moved, since SetCoordinates also derives the
    // tuple: At(900, 50) ends at {1, -1}.
    TFontMaster* m = masters.AddMasterAt(TVarTuple{0, 0}, false);
    m->SetCoordinates(TVarCoordinates{w, d});
    m->SetName(aName);
    return m;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> r;
    for (int i = 0; i < masters.Count(); ++i) r.push_back(masters.Items(i).Name());
    return r;
  }

  // The axes must be declared before the masters, because members are constructed in this order
  // and destroyed in reverse, and the master list is given a pointer to the axes.
  TVariationAxes axes;
  TFontMasters masters;
};

TEST_F(FontMastersTest, NewMastersAndTheDefault) {
  // Naming an owner does not add the master to its list, which is still empty further down.
  TFontMaster fresh(&masters);
  EXPECT_TRUE(fresh.IsPrimary());
  EXPECT_TRUE(fresh.Enabled());
  EXPECT_TRUE(fresh.Expanded());
  EXPECT_FALSE(fresh.Visible());
  EXPECT_FALSE(fresh.IsVisible());
  EXPECT_EQ(fresh.Color(), 0u);
  EXPECT_EQ(fresh.Name(), "");
  EXPECT_EQ(fresh.Tuple().Count(), 0);
  EXPECT_EQ(fresh.Coordinates().Count(), 0);
  // This metric starts at 1 rather than 0. Stream records for untouched masters therefore hold a 1
  // here.
  EXPECT_EQ(fresh.Metrics().f_hcrs, 1);
  EXPECT_EQ(fresh.Metrics().LayerType(), TLayerType::ltPrimaryMaster);
  // Both metric layers refer to the master's own tuple object, compared here by address, so moving
  // the master moves them without a copy to keep up to date.
  EXPECT_EQ(&fresh.Metrics().Tuple(), &fresh.Tuple());
  EXPECT_EQ(&fresh.MetricsEx().Tuple(), &fresh.Tuple());

  // Without a default master there is nothing to start from, so all three calls throw and none
  // leaves a master behind.
  EXPECT_THROW(masters.AddMaster(), FontException);
  EXPECT_THROW(masters.InsertMaster(0), FontException);
  TDSLocation nowhere;
  nowhere.AddAxisValue("wght", 700, TLocationUnit::luUser, TPositionSpecifier::psNone);
  EXPECT_THROW(masters.ForceByLocation(nowhere, false), FontException);
  EXPECT_EQ(masters.Count(), 0);

  TFontMaster* def = masters.AddDefault();
  EXPECT_EQ(masters.DefaultMaster(), def);
  EXPECT_TRUE(def->IsDefault());
  EXPECT_TRUE(def->IsPrimary());
  EXPECT_TRUE(def->Selected());
  EXPECT_EQ(def->Name(), "");
  EXPECT_EQ(def->Tuple().Items(), (std::vector<double>{0, 0}));
  EXPECT_EQ(def->Coordinates().Items(), (std::vector<float>{400, 100}));
  def->Metrics().f_xhgt = 500;
  def->MetricsEx().fAscender = 800;

  // AddDefault always adds.
  TFontMaster* second = masters.AddDefault();
  EXPECT_EQ(masters.Count(), 2);
  // The newest default takes over while the earlier one stays in the list. Setting def back makes
  // its 500 and 800 the values that the next master copies.
  EXPECT_EQ(masters.DefaultMaster(), second);
  masters.SetDefaultMaster(def);

  TFontMaster* copy = masters.AddMaster(TVarTuple{1, -1});
  EXPECT_EQ(copy->Metrics().f_xhgt, 500);
  EXPECT_EQ(copy->MetricsEx().fAscender, 800);
  // On wght 1 is the maximum, 900. On wdth -1 is the minimum, 50.
  EXPECT_EQ(copy->Coordinates().Items(), (std::vector<float>{900, 50}));
  EXPECT_EQ(copy->ItemIndex(), 2);
  // InsertMaster takes over the default's position but not its metrics, unlike AddMaster. The
  // items behind it are renumbered, so copy moves from 2 to 3.
  TFontMaster* inserted = masters.InsertMaster(0);
  EXPECT_EQ(inserted->ItemIndex(), 0);
  EXPECT_EQ(inserted->Tuple().Items(), def->Tuple().Items());
  EXPECT_EQ(inserted->Metrics().f_xhgt, 0);  // left to the caller
  EXPECT_EQ(copy->ItemIndex(), 3);
}

TEST_F(FontMastersTest, LocationsAndNames) {
  masters.AddDefault();
  TFontMaster* m = masters.AddMaster();
  m->SetTuple(TVarTuple{0.5, -0.5});
  // Each side of the default has its own scale: 400 + 0.5 * 500 = 650 and 100 - 0.5 * 50 = 75. In
  // the other direction 250 gives (250 - 400) / 300 = -0.5.
  EXPECT_EQ(m->Coordinates().Items(), (std::vector<float>{650, 75}));
  m->SetCoordinates(TVarCoordinates{250, 100});
  EXPECT_EQ(m->Tuple().Items(), (std::vector<double>{-0.5, 0}));
  // The master's metric layers stand where the master stands.
  EXPECT_EQ(m->Metrics().Tuple().Items(), (std::vector<double>{-0.5, 0}));
  EXPECT_EQ(m->MetricsEx().Tuple().Items(), (std::vector<double>{-0.5, 0}));
  m->SetTuple(TVarTuple{2, 0});  // extrapolated
  // SetTuple does not clamp: 400 + 2 * 500 = 1400, well past the axis maximum of 900.
  EXPECT_EQ(m->Coordinates().Items(), (std::vector<float>{1400, 100}));
  // Writing into Coordinates leaves the tuple stale until RecalcTuple derives it again, here (700
  // - 400) / 500 = 0.6.
  m->Coordinates().Put(0, 700);
  m->RecalcTuple();
  EXPECT_DOUBLE_EQ(m->Tuple().Get(0), 0.6);
  m->SetNameFromCoordinates();
  EXPECT_EQ(m->Name(), "wght 700 wdth 100");
  // A tuple must have one value for each axis in use. The wrong length is refused before the old
  // tuple is touched.
  EXPECT_THROW(m->SetTuple(TVarTuple{0.5}), EListError);
  EXPECT_EQ(m->Tuple().Count(), 2);
  EXPECT_EQ(axes.DisplayName(*m), "wght 700 wdth 100");

  // A location naming only the weight matches at the other axes' defaults.
  TDSLocation l;
  // Normalised 0.6 on wght is 700, where the master stands. wdth is not named and counts as 100,
  // and opsz is ignored because the list has no such axis.
  l.AddAxisValue("wght", 0.6, TLocationUnit::luNormalized, TPositionSpecifier::psNone);
  l.AddAxisValue("opsz", 99, TLocationUnit::luUser, TPositionSpecifier::psNone);
  EXPECT_TRUE(m->MatchLocation(l));
  // The tuple is not recalculated here, so the mismatch shows that MatchLocation compares design
  // coordinates.
  m->Coordinates().Put(1, 99.9f);
  EXPECT_FALSE(m->MatchLocation(l));

  TFontMaster other(&masters);
  other.SetCoordinates(TVarCoordinates{700, 99.9f});
  other.SetName("a");
  m->SetName("b");
  // At equal coordinates the names decide, a before b. Once the weights differ they come first, so
  // 800 sorts after 700 despite the earlier name.
  EXPECT_LT(other.Compare(*m), 0);
  other.Coordinates().Put(0, 300);
  EXPECT_LT(other.Compare(*m), 0);
  other.Coordinates().Put(0, 800);
  EXPECT_GT(other.Compare(*m), 0);

  // SetLocation of a master: its name and its design coordinates.
  TDSLocation from;
  axes.SetLocation(from, *m);
  EXPECT_EQ(from.Name(), "b");
  // XTRA is left out, so the location has two values and wdth follows wght directly.
  ASSERT_EQ(from.Count(), 2);
  EXPECT_DOUBLE_EQ(from.Items(0).Value, 700);
  EXPECT_EQ(from.Items(1).Tag, TTag("wdth"));
  // Coordinates are floats, and widening one to double keeps its rounding. Comparing with the
  // double 99.9 would fail.
  EXPECT_DOUBLE_EQ(from.Items(1).Value, double(99.9f));
}

TEST_F(FontMastersTest, Colours) {
  const uint32_t expected[12][3] = {{185, 64, 48},  {85, 132, 22},  {42, 59, 171},  {178, 74, 144},
                                    {177, 156, 29}, {73, 125, 135}, {220, 118, 46}, {166, 103, 18},
                                    {94, 61, 183},  {233, 188, 48}, {157, 186, 36}, {80, 131, 222}};
  masters.AddDefault();
  // Thirteen masters are one more than the palette has colours, so the last one wraps round to the
  // first colour.
  for (int i = 1; i < 13; ++i) masters.AddMaster();
  masters.ForceColors();
  for (int i = 0; i < 13; ++i) {
    const uint32_t* rgb = expected[i % 12];
    // The colour is packed as alpha, red, green, blue with full alpha: 185, 64, 48 becomes
    // 0xFFB94030.
    EXPECT_EQ(masters.Items(i).Color(), 0xFF000000u | rgb[0] << 16 | rgb[1] << 8 | rgb[2]) << i;
  }
}

TEST_F(FontMastersTest, InterpolatingOperations) {
  TFontMaster* def = masters.AddDefault();
  def->Metrics().f_hasc = 700;
  TFontMaster* bold = masters.AddMasterAt(TVarTuple{1, 0}, false);
  bold->Metrics().f_hasc = 900;
  TFontMaster* mid = masters.AddMasterAt(TVarTuple{0.5, -0.5}, false);
  mid->SetLayerType(TLayerType::ltIntermediateMaster);

  // Halfway from 700 to 900 on wght gives 800. The wdth part adds nothing, since no primary master
  // stands away from the wdth default.
  EXPECT_EQ(masters.MetricsNeeded(mid)->Metrics().f_hasc, 800);
  TVarTuple place{0.25, 0.5};
  TFontMaster* placed = masters.ForceMaster(place, true);
  // The default of wdth is also its maximum, so a positive value has no room on that axis and
  // becomes 0. ForceMaster writes this back into the caller's tuple. The weight 0.25 then gives
  // 700 + 0.25 * 200 = 750.
  EXPECT_EQ(place.Items(), (std::vector<double>{0.25, 0}));  // neutralised in place
  EXPECT_EQ(placed->Metrics().f_hasc, 750);
  // The combined properties cover the selected masters, and AddDefault has selected its master
  // while the others were left unselected.
  EXPECT_EQ(masters.CalcCombinedProperties().fName.fCombined, TCombinedProperty::cpSingle);  // the default
  // A default must be primary and so needs metrics of its own. The intermediate master is
  // converted first and receives its interpolated 800.
  masters.SetDefaultMaster(mid);  // made primary first
  EXPECT_TRUE(mid->IsPrimary());
  EXPECT_EQ(mid->Metrics().f_hasc, 800);
  EXPECT_EQ(masters.DefaultMaster(), mid);
  masters.SetDefaultMaster(def);
  masters.ForceIntersections(TVarCoordinates{100, 50}, TVarCoordinates{400, 100}, TVarCoordinates{900, 100});
  for (int i = 0; i < masters.Count(); ++i) EXPECT_TRUE(masters.Items(i).IsPrimary()) << i;
  EXPECT_EQ(masters.Items(masters.Count() - 1).ItemIndex(), masters.Count() - 1);

  // A master already at the tuple is returned as it is.
  TVarTuple at{1, 0.4};
  // The 0.4 on wdth is neutralised to 0 before the search, so the tuple lands on bold at {1, 0}.
  EXPECT_EQ(masters.ForceMaster(at, true), bold);
  // For a primary master nothing is interpolated. The instance borrows the master's own layers, so
  // a change made through it reaches the master, and it must not be used after the master is gone.
  std::unique_ptr<TMetricsInstance> own = masters.MetricsNeeded(def);
  EXPECT_FALSE(own->OwnsLayer());
  EXPECT_EQ(&own->Metrics(), &def->Metrics());
  EXPECT_EQ(&own->MetricsEx(), &def->MetricsEx());
}

TEST_F(FontMastersTest, DeletingMasters) {
  TFontMaster* def = masters.AddDefault();
  // The last remaining master cannot be deleted, which keeps a default available. A bad index is a
  // different error, EListError.
  EXPECT_THROW(masters.DeleteMaster(0), FontException);
  EXPECT_EQ(masters.Count(), 1);
  EXPECT_THROW(masters.DeleteMaster(1), EListError);
  At(900, 100, "bold");
  At(100, 100, "light");
  def->SetName("regular");
  masters.DeleteMaster(0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"bold", "light"}));
  // When the default is deleted, the first master left takes its place, and the indexes close up.
  EXPECT_EQ(masters.DefaultMaster(), &masters.Items(0));
  EXPECT_TRUE(masters.Items(0).IsPrimary());
  EXPECT_EQ(masters.Items(1).ItemIndex(), 1);
  At(400, 50, "narrow");
  // The default is moved off the first item, so that keeping it differs from just keeping index 0.
  masters.SetDefaultMaster(&masters.Items(1));
  masters.DeleteNonDefault();
  EXPECT_EQ(Names(), (std::vector<std::string>{"light"}));
  EXPECT_EQ(masters.Items(0).ItemIndex(), 0);
  // ClearFull removes the default as well and resets the pointer to it.
  masters.ClearFull();
  EXPECT_EQ(masters.Count(), 0);
  EXPECT_EQ(masters.DefaultMaster(), nullptr);
}

TEST_F(FontMastersTest, LookUps) {
  TFontMaster* regular = masters.AddDefault();
  regular->SetName("Regular");
  TFontMaster* bold = At(900, 100, "Bold");
  TFontMaster* bold2 = At(900, 100, "Bold Two");
  bold->SetID("id-bold");
  TFontMaster* found = nullptr;
  // Tuples match within a small tolerance: a difference of 0.00006 is accepted and 0.0001 is not.
  // Two masters stand at this place, and the first in list order is returned.
  EXPECT_TRUE(masters.FindByTuple(TVarTuple{1, 0.00006}, found));
  EXPECT_EQ(found, bold);
  EXPECT_FALSE(masters.FindByTuple(TVarTuple{1, 0.0001}, found));
  // A failed search clears the result, so a caller cannot go on with the master found before.
  EXPECT_EQ(found, nullptr);
  EXPECT_TRUE(masters.FindByCoordinates(TVarCoordinates{900, 100.00009f}, found));
  EXPECT_EQ(found, bold);
  EXPECT_TRUE(masters.FindByName("Bold Two", found));
  EXPECT_EQ(found, bold2);
  EXPECT_FALSE(masters.FindByName("bold", found));
  EXPECT_TRUE(masters.FindByID("id-bold", found));
  EXPECT_FALSE(masters.FindByID("ID-BOLD", found));
  TLayerInterpolated layer(TVarTuple{1, 0});
  // This layer stands exactly where bold does but is not in the list. The search goes by object,
  // not by place.
  EXPECT_FALSE(masters.FindByLayer(&layer, found));
  EXPECT_TRUE(masters.FindByLayer(bold2, found));

  // The place must match in each case. Among the masters there, one with the location's name is
  // preferred. With no such name, sameName decides between the first master at the place and
  // nothing.
  struct Case {
    const char* name;
    bool sameName;
    TFontMaster* result;
  } cases[] = {
      {"Bold Two", false, bold2}, {"Bold Two", true, bold2}, {"Black", false, bold},
      {"Black", true, nullptr},
  };
  for (const Case& c : cases) {
    TDSLocation l;
    l.SetName(c.name);
    l.AddAxisValue("wght", 900, TLocationUnit::luUser, TPositionSpecifier::psNone);
    EXPECT_EQ(masters.FindByLocation(l, c.sameName), c.result) << c.name << c.sameName;
  }

  EXPECT_EQ(masters.FindNextLayer(regular), bold);
  // Stepping past either end wraps round to the other.
  EXPECT_EQ(masters.FindNextLayer(bold2), regular);
  EXPECT_EQ(masters.FindPreviousLayer(regular), bold2);
  EXPECT_EQ(masters.FindPreviousLayer(bold), regular);
  // A layer that is not in the list, or null, leads to the first master in both directions. An
  // empty list has none to return, so it throws.
  EXPECT_EQ(masters.FindNextLayer(&layer), regular);
  EXPECT_EQ(masters.FindPreviousLayer(nullptr), regular);
  TFontMasters empty(&axes);
  EXPECT_THROW(empty.FindNextLayer(&layer), EListError);
  EXPECT_THROW(empty.FindPreviousLayer(&layer), EListError);

  // Selection.
  masters.ClearSelection();
  EXPECT_EQ(masters.SingleSelected(), nullptr);
  bold->SetSelected(true);
  EXPECT_EQ(masters.SingleSelected(), bold);
  regular->SetSelected(true);
  EXPECT_EQ(masters.SingleSelected(), nullptr);
  TIntegerList list;
  // The flag sets the direction: true writes the indexes of the selected masters into the list,
  // here 0 and 1, and false selects the masters that the list names.
  masters.SyncSelection(list, true);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(1), 1);
  list.Clear();
  list.Add(2);
  masters.SyncSelection(list, false);
  EXPECT_EQ(masters.SingleSelected(), bold2);
  // With three masters the highest index is 2, so 3 is refused, and bold2 is still the single
  // selected master.
  list.Add(3);
  EXPECT_THROW(masters.SyncSelection(list, false), EListError);
  EXPECT_EQ(masters.SingleSelected(), bold2);
}

TEST_F(FontMastersTest, ForceByLocation) {
  TFontMaster* def = masters.AddDefault();
  def->SetName("Regular");
  def->Metrics().f_cpht = 700;
  TDSLocation l;
  l.SetName("Bold");
  l.AddAxisValue("wght", 700, TLocationUnit::luUser, TPositionSpecifier::psNone);
  l.AddAxisValue("XTRA", 1, TLocationUnit::luUser, TPositionSpecifier::psNone);  // not in use
  l.AddAxisValue("opsz", 1, TLocationUnit::luUser, TPositionSpecifier::psNone);  // no such axis
  // The two unknown or unused axes are skipped and wdth falls back to its default of 100. The new
  // master takes its name from the location and has the default's 700 as its metric value.
  TFontMaster* bold = masters.ForceByLocation(l, true);
  EXPECT_EQ(masters.Count(), 2);
  EXPECT_EQ(bold->Name(), "Bold");
  EXPECT_EQ(bold->Coordinates().Items(), (std::vector<float>{700, 100}));
  EXPECT_DOUBLE_EQ(bold->Tuple().Get(0), 0.6);
  EXPECT_EQ(bold->Metrics().f_cpht, 700);
  EXPECT_EQ(masters.ForceByLocation(l, true), bold);
  // With false the place is enough, so bold is returned under its old name and no master is added.
  l.SetName("Other");
  EXPECT_EQ(masters.ForceByLocation(l, false), bold);
  EXPECT_EQ(masters.Count(), 2);
}

TEST_F(FontMastersTest, UniqueNames) {
  struct Case {
    std::vector<std::string> in, out;
  } cases[] = {
      {{"A", "A", "A"}, {"A", "A (1)", "A (2)"}},
      {{"A", "B", "A"}, {"A", "B", "A (1)"}},
      {{"A", "A (1)", "A"}, {"A", "A (1)", "A (1) (1)"}},  // one pass per master
      {{"", ""}, {"", " (1)"}},
  };
  // The pass for a master numbers the later ones with the same name. For A, A (1), A the first
  // pass turns the last into A (1), and the second finds that equal to its own name and appends
  // another number. Empty names are treated like any other.
  for (const Case& c : cases) {
    TFontMasters list(&axes);
    for (const std::string& n : c.in) list.AddMasterAt(TVarTuple{0, 0}, false)->SetName(n);
    list.ForceUniqueNames();
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.Items(i).Name());
    EXPECT_EQ(names, c.out);
  }

  At(0, 0, "Bold");
  At(0, 0, "Bold (1)");
  TFontMaster* m = At(0, 0, "x");
  // For a single master the numbers are tried until one is free: Bold and Bold (1) are taken, so
  // it becomes Bold (2). A free name is used unchanged.
  masters.ForceUniqueName(m, "Bold");
  EXPECT_EQ(m->Name(), "Bold (2)");
  masters.ForceUniqueName(m, "Light");
  EXPECT_EQ(m->Name(), "Light");
}

TEST_F(FontMastersTest, AxisChangesAndSorting) {
  masters.AddDefault()->SetName("d");
  At(900, 50, "c");
  At(100, 100, "a");
  // Near 100 a float cannot hold a difference of 0.000001, so a and a2 have equal coordinates and
  // their names decide the order.
  At(100, 100.000001f, "a2");
  // A new axis inserts a 0 into each master's values, at the given index or at the end for -1:
  // {900, 50} becomes {900, 0, 50} and then {900, 0, 50, 0}.
  masters.AddVariationAxis(1);
  masters.AddVariationAxis(-1);
  EXPECT_EQ(masters.Items(1).Coordinates().Items(), (std::vector<float>{900, 0, 50, 0}));
  EXPECT_EQ(masters.Items(1).Tuple().Items(), (std::vector<double>{1, 0, -1, 0}));
  masters.MoveVariationAxis(2, 0);
  EXPECT_EQ(masters.Items(1).Coordinates().Items(), (std::vector<float>{50, 900, 0, 0}));
  // Deleting from the end keeps the lower index valid for the second call.
  masters.DeleteVariationAxis(3);
  masters.DeleteVariationAxis(2);
  EXPECT_EQ(masters.Items(1).Tuple().Items(), (std::vector<double>{-1, 1}));
  EXPECT_THROW(masters.DeleteVariationAxis(2), EListError);
  EXPECT_THROW(masters.AddVariationAxis(3), EListError);
  EXPECT_EQ(masters.Items(0).Coordinates().Count(), 2);
  // This restores the order wght, wdth, so the sort compares weights first: a and a2 at 100, d at
  // 400, c at 900.
  masters.MoveVariationAxis(0, 1);

  masters.SortByTags();
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "a2", "d", "c"}));
  EXPECT_EQ(masters.Items(3).ItemIndex(), 3);
}

TEST_F(FontMastersTest, MetricsCaretAndCombinedProperties) {
  TFontMaster* a = masters.AddDefault();
  TFontMaster* b = At(900, 100, "b");
  a->Metrics().f_hcof = 30;
  b->Metrics().f_hcof = 30;
  b->Metrics().f_hcrn = 100;
  b->Metrics().f_hcrs = 1000;
  TFontMaster* c = At(100, 100, "c");
  c->Metrics().f_hcof = 30;
  c->SetLayerType(TLayerType::ltIntermediateMaster);
  // Only a changes. Its f_hcrn is 0, so its offset is dropped, while b has a run of 100 and keeps
  // its 30. An intermediate master is left alone.
  masters.NormalizeCaret();
  EXPECT_EQ(a->Metrics().f_hcof, 0);
  EXPECT_EQ(b->Metrics().f_hcof, 30);
  EXPECT_EQ(c->Metrics().f_hcof, 30);

  a->SetName("b");
  // The default is already selected, so the combination covers a and b. The intermediate master c
  // is not selected and has no effect on the result.
  b->SetSelected(true);
  a->Metrics().f_xhgt = 500;
  b->Metrics().f_xhgt = 510;
  a->MetricsEx().fItalicAngle = -5.5;
  b->MetricsEx().fItalicAngle = -5.5;
  b->SetNote("note");
  TCombinedMasterProperties p = masters.CalcCombinedProperties();
  EXPECT_EQ(p.fName.fCombined, TCombinedProperty::cpSame);
  EXPECT_EQ(p.fxHeight.fCombined, TCombinedProperty::cpMultiple);
  EXPECT_EQ(p.fItalicAngle.fCombined, TCombinedProperty::cpSame);
  EXPECT_EQ(p.fIncludeMetrics.fValue, true);
  EXPECT_EQ(p.fInterpolated.fValue, false);
  // There is one entry for each axis in use. The weights 400 and 900 differ, while both widths are
  // 100 and can be shown as one value.
  ASSERT_EQ(p.fAxesLocation.size(), 2u);
  EXPECT_EQ(p.fAxesLocation[0].fCombined, TCombinedProperty::cpMultiple);
  EXPECT_EQ(p.fAxesLocation[1].fCombined, TCombinedProperty::cpSame);
  EXPECT_DOUBLE_EQ(p.fAxesLocation[1].fValue, 100);
  EXPECT_EQ(p.fCaretSlope.fCombined, TCombinedProperty::cpMultiple);
  EXPECT_EQ(p.fNote.fCombined, TCombinedProperty::cpMultiple);
  EXPECT_EQ(p.fGaspRange[9].fCombined, TCombinedProperty::cpSame);
}

TEST_F(FontMastersTest, AssignAndTypes) {
  TFontMaster* def = masters.AddDefault();
  def->SetName("Regular");
  def->SetID("x");
  def->SetVisible(true);
  def->SetColor(0xFF102030u);
  def->Metrics().f_stro = 300;
  TFontMaster* mid = At(700, 100, "Mid");
  mid->SetLayerType(TLayerType::ltIntermediateMaster);
  mid->Metrics().f_stro = 12;

  TFontMasters copy(&axes);
  copy.Assign(masters);
  ASSERT_EQ(copy.Count(), 2);
  // The default is mapped to the copy's own item. A pointer into the source list would dangle once
  // that list changed.
  EXPECT_EQ(copy.DefaultMaster(), &copy.Items(0));
  EXPECT_EQ(copy.Items(0).Owner(), &copy);
  EXPECT_EQ(copy.Items(0).Metrics().f_stro, 300);
  // An ID is not carried over, while visibility and colour are.
  EXPECT_EQ(copy.Items(0).ID(), "");
  EXPECT_TRUE(copy.Items(0).Visible());
  EXPECT_EQ(copy.Items(0).Color(), 0xFF102030u);
  EXPECT_FALSE(copy.Items(1).IsPrimary());
  EXPECT_EQ(copy.Items(1).Metrics().f_stro, 0);  // an intermediate master's values are not copied
  EXPECT_EQ(copy.Items(1).Coordinates().Items(), mid->Coordinates().Items());

  def->SetName("Renamed");
  copy.Items(0).SetName("Other");
  TFontMasters again(&axes);
  again.Assign(copy);
  EXPECT_EQ(again.DefaultMaster(), &again.Items(0));
  masters.Assign(copy);  // the default is found by name
  EXPECT_EQ(masters.DefaultMaster(), &masters.Items(0));
  // Now two masters in the source share the default's name, so the search by name has two
  // candidates.
  copy.Items(1).SetName("Other");
  masters.Assign(copy);
  EXPECT_EQ(masters.DefaultMaster(), &masters.Items(0));  // the first of that name

  masters.ForceIntermediate(&masters.Items(0));
  EXPECT_EQ(masters.Items(0).LayerType(), TLayerType::ltIntermediateMaster);
  masters.Reinterpolate(&masters.Items(0));  // intermediate: nothing to do
  EXPECT_EQ(masters.Items(0).LayerType(), TLayerType::ltIntermediateMaster);
}

// ---- streams

TBytes MetricsRecord(int32_t aHasc) {
  // The record is a count followed by a tag and a 32-bit value for each metric, in the order of
  // Values(). The count must equal the number of entries there. Two tags default to 1, as in a new
  // master, and the others to 0.
  TBytes b;
  b.LE32(38);
  for (const auto& v : TVariationMetrics::Values()) {
    const std::string tag(v.Tag);
    b.Tag(tag.c_str()).LE32(tag == "hasc" ? uint32_t(aHasc) : (tag == "hcrs" || tag == "vcrs") ? 1 : 0);
  }
  return b;
}

TEST_F(FontMastersTest, ProjectRecordsCurrentForm) {
  TFontMaster* def = masters.AddDefault();
  def->SetName("Reg");
  def->Metrics().f_hasc = 800;
  def->MetricsEx().fAscender = 900;
  def->SetNote("n");
  def->SetColor(0xFFB94030u);
  TFontMaster* mid = At(650, 75, "Mid");
  mid->SetLayerType(TLayerType::ltIntermediateMaster);
  mid->SetVisible(true);
  mid->SetLocked(true);
  mid->SetNote("not stored");

  TMemoryStream s;
  masters.SaveToProjectStream(s);
  const TBytes ex = TBytes().LE32(900).LE32(0).LE32(0).Dbl(0);
  // Version 5 and the number of masters come first. Each master has its name, primary flag,
  // counted tuple in doubles, counted coordinates in singles, three flags starting with the
  // default flag, and its colour. Metrics, extended metrics and note follow for a primary master,
  // so the reader must take the primary flag into account to find the next record.
  EXPECT_EQ(s.Bytes(), TBytes()
                           .LE32(5)
                           .LE32(2)
                           .Uni("Reg").Bool(true).LE32(2).Dbl(0).Dbl(0).LE32(2).Sgl(400).Sgl(100)
                           .Bool(true).Bool(false).Bool(false).LE32(0xFFB94030u)
                           .Add(MetricsRecord(800)).Add(ex).Uni("n")
                           .Uni("Mid").Bool(false).LE32(2).Dbl(0.5).Dbl(-0.5).LE32(2).Sgl(650).Sgl(75)
                           .Bool(false).Bool(true).Bool(true).LE32(0)
                           .b);

  TFontMasters back(&axes);
  s.SetPosition(0);
  back.LoadFromProjectStream(s);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.DefaultMaster(), &back.Items(0));
  EXPECT_EQ(back.Items(0).Metrics().f_hasc, 800);
  EXPECT_EQ(back.Items(0).MetricsEx().fAscender, 900);
  EXPECT_EQ(back.Items(0).Note(), "n");
  EXPECT_EQ(back.Items(1).LayerType(), TLayerType::ltIntermediateMaster);
  EXPECT_EQ(back.Items(1).Note(), "");
  EXPECT_TRUE(back.Items(1).Locked());
  EXPECT_EQ(back.Items(1).ItemIndex(), 1);
  TMemoryStream again;
  // Saving the loaded list again must give the same bytes, which also covers fields that are not
  // checked one by one.
  back.SaveToProjectStream(again);
  EXPECT_EQ(again.Bytes(), s.Bytes());

  // Undo records.
  TMemoryStream undo;
  def->SaveToUndoStream(undo);
  // An undo record has no version and no position, so it can be loaded into a master standing
  // elsewhere.
  EXPECT_EQ(undo.Bytes(), TBytes().Uni("Reg").Add(MetricsRecord(800)).Add(ex).b);
  undo.SetPosition(0);
  back.Items(1).LoadFromUndoStream(undo);
  EXPECT_EQ(back.Items(1).Name(), "Reg");
  EXPECT_EQ(back.Items(1).Metrics().f_hasc, 800);

  TMemoryStream axisUndo;
  masters.SaveToUndoStreamAxis(axisUndo);
  // The axis record is one counted tuple per master in list order, without a number of masters. It
  // therefore fits only a list with the same masters.
  EXPECT_EQ(axisUndo.Bytes(), TBytes().LE32(2).Dbl(0).Dbl(0).LE32(2).Dbl(0.5).Dbl(-0.5).b);
  auto moved = testing::StreamOf(TBytes().LE32(2).Dbl(1).Dbl(-1).LE32(2).Dbl(2).Dbl(0));
  back.LoadFromUndoStreamAxis(moved);
  EXPECT_EQ(back.Items(0).Coordinates().Items(), (std::vector<float>{900, 50}));
  // The tuple keeps its 2, but the coordinate stops at the axis maximum of 900, where SetTuple
  // would give 1400.
  EXPECT_EQ(back.Items(1).Coordinates().Items(), (std::vector<float>{900, 100}));  // not extrapolated
  EXPECT_EQ(back.Items(1).Tuple().Items(), (std::vector<double>{2, 0}));
  // In turn: the second master's tuple is missing, it has one value instead of two, and the first
  // tuple contains a NaN.
  for (const TBytes& bad : {TBytes().LE32(2).Dbl(1).Dbl(-1), TBytes().LE32(2).Dbl(1).Dbl(-1).LE32(1).Dbl(0),
                            TBytes().LE32(2).Dbl(1).Dbl(NAN).LE32(2).Dbl(0).Dbl(0)}) {
    auto in = testing::StreamOf(bad);
    EXPECT_THROW(back.LoadFromUndoStreamAxis(in), EReadException);
    EXPECT_EQ(back.Items(0).Tuple().Items(), (std::vector<double>{1, -1}));
  }
}

// A master record of an older version: F2Dot14 tuples up to version 3, no
// coordinates before 5, no extended metrics before 3, no note before 2.
TBytes OldRecord(int version, const std::string& name, bool primary, double w, double d, bool isDefault) {
  TBytes b;
  b.Uni(name).Bool(primary);
  if (version >= 4)
    b.LE32(2).Dbl(w).Dbl(d);
  else
    b.LE32(2).F2Dot14(w).F2Dot14(d);
  // The default flag, two more flags and the colour, which the tests expect back as 7. An
  // intermediate master's record ends here.
  b.Bool(isDefault).Bool(false).Bool(false).LE32(7);
  if (primary) {
    b.Add(MetricsRecord(600));
    if (version >= 3) b.LE32(1).LE32(2).LE32(3).Dbl(-9);
    if (version >= 2) b.Uni("note");
  }
  return b;
}

TEST_F(FontMastersTest, ProjectRecordsOlderForms) {
  // 0.5 and -0.25 are exact in F2Dot14, so the same expected values hold for all four versions.
  for (int version = 1; version <= 4; ++version) {
    SCOPED_TRACE(version);
    TBytes list;
    list.LE32(uint32_t(version)).LE32(3);
    list.Add(OldRecord(version, "A", true, 0, 0, true));
    list.Add(OldRecord(version, "B", false, 0.5, -0.25, false));
    list.Add(OldRecord(version, "C", true, 1, 0, true));  // the last default wins
    TFontMasters m(&axes);
    auto in = testing::StreamOf(list);
    m.LoadFromProjectStream(in);
    // Reading must stop exactly at the end. A field wrongly expected or skipped for a version
    // would show here.
    EXPECT_EQ(in.Position(), in.Size());
    ASSERT_EQ(m.Count(), 3);
    EXPECT_EQ(m.DefaultMaster(), &m.Items(2));
    // No coordinates are stored before version 5, so they are derived from the tuple: 400 + 0.5 *
    // 500 = 650 and 100 - 0.25 * 50 = 87.5.
    EXPECT_EQ(m.Items(1).Coordinates().Items(), (std::vector<float>{650, 87.5}));
    EXPECT_EQ(m.Items(0).Metrics().f_hasc, 600);
    EXPECT_EQ(m.Items(0).MetricsEx().fAscender, version >= 3 ? 1 : 0);
    EXPECT_EQ(m.Items(0).Note(), version >= 2 ? "note" : "");
    EXPECT_EQ(m.Items(1).Note(), "");
    EXPECT_EQ(m.Items(1).Color(), 7u);
  }
}

TEST_F(FontMastersTest, ProjectRecordsWithoutDefaultFlag) {
  struct Case {
    std::vector<bool> primary;
    int chosen;
  } cases[] = {{{false, true, true}, 1}, {{false, false}, 0}};
  // Without a default flag the first primary master is chosen, index 1 in the first case. If there
  // is none, the first master is taken and made primary.
  for (const Case& c : cases) {
    TBytes list;
    list.LE32(4).LE32(uint32_t(c.primary.size()));
    for (size_t i = 0; i < c.primary.size(); ++i)
      list.Add(OldRecord(4, std::string(1, char('A' + i)), c.primary[i], 0, 0, false));
    TFontMasters m(&axes);
    auto in = testing::StreamOf(list);
    m.LoadFromProjectStream(in);
    ASSERT_NE(m.DefaultMaster(), nullptr);
    EXPECT_EQ(m.DefaultMaster(), &m.Items(c.chosen));
    EXPECT_TRUE(m.DefaultMaster()->IsPrimary());
    // The default stays a master that later operations can start from.
    EXPECT_NE(m.AddMaster(), nullptr);
  }
  // An existing default survives a load without one.
  TFontMaster* def = masters.AddDefault();
  auto in = testing::StreamOf(TBytes().LE32(4).LE32(1).Add(OldRecord(4, "X", false, 0, 0, false)));
  masters.LoadFromProjectStream(in);
  EXPECT_EQ(masters.DefaultMaster(), def);
  EXPECT_FALSE(masters.Items(1).IsPrimary());
}

TEST_F(FontMastersTest, DamagedProjectRecords) {
  TFontMaster* def = masters.AddDefault();
  def->SetName("keep");
  TMemoryStream good;
  masters.SaveToProjectStream(good);
  const TBytes one = OldRecord(4, "N", true, 0, 0, true);
  // In turn: an unknown version, a count with its top bit set, a record cut by one byte, a NaN in
  // the tuple, a second tuple of the wrong length, one coordinate for two axes, and an infinite
  // coordinate. The seven zero bytes stand for three flags and the colour. The fifth has a good
  // master flagged as default before the bad one, so neither may be kept.
  std::vector<TBytes> damaged{
      TBytes().LE32(6).LE32(0),
      TBytes().LE32(5).LE32(0x80000000u).Add(one),
      TBytes{std::vector<uint8_t>(good.Bytes().begin(), good.Bytes().end() - 1)},
      TBytes().LE32(4).LE32(1).Add(OldRecord(4, "N", true, 0, NAN, true)),
      TBytes().LE32(4).LE32(2).Add(one).Uni("M").Bool(false).LE32(1).Dbl(0).Bool(false).Bool(false).Bool(false).LE32(0),
      TBytes().LE32(5).LE32(1).Uni("N").Bool(false).LE32(2).Dbl(0).Dbl(0).LE32(1).Sgl(1).Zeros(7),
      TBytes().LE32(5).LE32(1).Uni("N").Bool(false).LE32(2).Dbl(0).Dbl(0).LE32(2).Sgl(1).Sgl(INFINITY).Zeros(7),
  };
  for (size_t i = 0; i < damaged.size(); ++i) {
    auto in = testing::StreamOf(damaged[i]);
    EXPECT_THROW(masters.LoadFromProjectStream(in), EReadException) << i;
    EXPECT_EQ(masters.Count(), 1);
    EXPECT_EQ(masters.DefaultMaster(), def);
  }
  // A lone record read into a master: the master and its list stay as they were.
  TFontMaster* other = masters.AddMaster();
  other->SetName("other");
  // Two bytes are cut from the end, so the failure comes after the name and the default flag have
  // been read. Neither may take effect.
  auto in = testing::StreamOf(TBytes{std::vector<uint8_t>(one.b.begin(), one.b.end() - 2)});
  EXPECT_THROW(other->LoadFromProjectStream(in, 4), EReadException);
  EXPECT_EQ(other->Name(), "other");
  EXPECT_EQ(masters.DefaultMaster(), def);
}

}  // namespace
}  // namespace vc
