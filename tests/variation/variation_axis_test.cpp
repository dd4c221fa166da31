/*
 * Checks a variation axis against tables of literal numbers and literal byte sequences. User
 * values pass through the axis map to design values, and normalised values are taken from the
 * design range, so an error in the map shows up in the conversions as well. Most tests fill an
 * axis by hand with SetRange and AddMap, then read or write segment maps, text or project records
 * and compare the result. The last two tests load the axes of a real font and compare them with
 * the output of a script run through RunAxesOracle. Tests share no axis, so they can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "font_axes_reader.h"
#include "stream_bytes.h"
#include "support/oracle.h"
#include "variation/variation_axes.h"
#include "support/requires.h"

namespace vc {
namespace {

using testing::TBytes;

// Writes the three fields directly with no check of their order, so a test can also set up
// collapsed ranges such as 400..400..400.
void SetRange(TVariationAxis& a, double mn, double df, double mx) {
  a.minValue = mn;
  a.defaultValue = df;
  a.maxValue = mx;
}

// Gives a braced list a type. EXPECT_EQ cannot deduce a template parameter from bare braces, and
// the call's parentheses keep the commas from splitting the macro arguments.
std::vector<TAxisValueMap> MapOf(std::initializer_list<TAxisValueMap> m) { return m; }

TEST(VariationAxis, ConversionsAndExtrapolation) {
  // Each side of the default has its own unit: on 100..400..900 the value 650 gives 250 / 500 =
  // 0.5 and 250 gives -150 / 300 = -0.5. Outside the range the same slope goes on, so 1000 gives
  // 600 / 500 = 1.2. With the default at the maximum, 1000 on 100..900..900 gives 1 + 100 / 800 =
  // 1.125. 400.00009 must give exactly 0, so a value this close counts as the default, and a range
  // without width gives 0 everywhere instead of dividing by zero.
  struct Case {
    double mn, df, mx;
    double user;
    double normalized;
  } toNormalized[] = {
      {100, 400, 900, 400, 0},      {100, 400, 900, 900, 1},      {100, 400, 900, 650, 0.5},
      {100, 400, 900, 1000, 1.2},   {100, 400, 900, 100, -1},     {100, 400, 900, 250, -0.5},
      {100, 400, 900, 0, -4.0 / 3}, {100, 400, 900, 400.00009, 0},
      // default at the maximum or the minimum: beyond it the whole range is the unit
      {100, 900, 900, 1000, 1.125}, {100, 900, 900, 500, -0.5},   {100, 100, 900, 50, -1.0625},
      {100, 100, 900, 500, 0.5},    {400, 400, 400, 700, 0},      {400, 400, 400, 100, 0},
  };
  for (const Case& c : toNormalized) {
    TVariationAxis a;
    SetRange(a, c.mn, c.df, c.mx);
    EXPECT_DOUBLE_EQ(a.UserToNormalized(c.user), c.normalized) << c.mn << ".." << c.df << ".." << c.mx << " " << c.user;
    // These axes have no map, so the design value is the user value itself, even outside the
    // range.
    EXPECT_DOUBLE_EQ(a.UserToDesignSpace(c.user), c.user);
  }

  // The reverse direction. Without extrapolation 1.5 stops at the maximum of 900; with it the
  // result is 400 + 1.5 * 500 = 1150. With the default at the maximum, the part above 1 is scaled
  // by the whole range: 900 + 0.5 * 800 = 1300. The tiny 0.00000005 has to come back as 400
  // itself, not as 400.000025.
  struct Back {
    double mn, df, mx;
    double normalized;
    bool extrapolate;
    double design;
  } toDesign[] = {
      {100, 400, 900, 1.5, false, 900},  {100, 400, 900, 1.5, true, 1150},   {100, 400, 900, -1.5, true, -50},
      {100, 400, 900, -1.5, false, 100}, {100, 400, 900, 0.5, false, 650},   {100, 400, 900, 0.00000005, true, 400},
      {100, 900, 900, 1.5, true, 1300},  {100, 900, 900, -0.5, true, 500},   {100, 100, 900, -1.5, true, -300},
      {100, 100, 900, 0.5, false, 500},  {400, 400, 400, 0.7, true, 400},
  };
  for (const Back& c : toDesign) {
    TVariationAxis a;
    SetRange(a, c.mn, c.df, c.mx);
    EXPECT_DOUBLE_EQ(a.NormalizedToDesignSpace(c.normalized, c.extrapolate), c.design)
        << c.mn << ".." << c.df << ".." << c.mx << " " << c.normalized;
  }

  // With a map: design values and the way back.
  TVariationAxis a;
  SetRange(a, 100, 400, 900);
  // Only the first pair has to name its type; the other braces take their element type from it.
  for (auto [from, to] : {std::pair{100, 20}, {250, 40}, {400, 80}, {600, 120}, {900, 200}}) a.AddMap(from, to);
  EXPECT_DOUBLE_EQ(a.DesignSpaceMin(), 20);
  EXPECT_DOUBLE_EQ(a.DesignSpaceDef(), 80);
  EXPECT_DOUBLE_EQ(a.UserToDesignSpace(500), 100);
  EXPECT_DOUBLE_EQ(a.UserToDesignSpace(1000), 200 + 100.0 / 300 * 80);  // last segment extended
  EXPECT_DOUBLE_EQ(a.UserToDesignSpace(50), 20 - 50.0 / 150 * 20);      // first segment extended
  EXPECT_DOUBLE_EQ(a.DesignSpaceToUser(100), 500);
  // Normalising works on the design range 20..80..200, not on the user range: 250 maps to 40, and
  // (40 - 80) / (80 - 20) is -2/3, where the unmapped axis would give -0.5.
  EXPECT_DOUBLE_EQ(a.UserToNormalized(250), -2.0 / 3);
  // The way back goes through the same map: 80 + 120 / 3 is 120 in design units, which belongs to
  // user value 600. The 7 below is cut to the maximum, 900.
  EXPECT_DOUBLE_EQ(a.NormalizedToUser(1.0 / 3), 600);
  EXPECT_DOUBLE_EQ(a.NormalizedToUser(7), 900);
  EXPECT_DOUBLE_EQ(a.NormalizedToUserRounded(-2.0 / 3 + 1e-9), 250);

  // A map of equal neighbours answers the earlier entry.
  TAxisValueMaps step;
  // Two entries at 10 make a jump. 10 itself, and 9.99995 by tolerance, answer 5 from the earlier
  // entry, while values past the jump start from the later one: 15 lies halfway from 7 to 20 and
  // gives 13.5.
  step.AddMap(0, 0);
  step.AddMap(10, 5);
  step.AddMap(10, 7);
  step.AddMap(20, 20);
  EXPECT_DOUBLE_EQ(step.FromTo(10), 5);
  EXPECT_DOUBLE_EQ(step.FromTo(9.99995), 5);
  EXPECT_DOUBLE_EQ(step.FromTo(15), 7 + 0.5 * 13);
  // One entry defines no segment, so the value passes through unchanged instead of being shifted
  // by the entry's offset.
  TAxisValueMaps single;
  single.AddMap(1, 2);
  EXPECT_DOUBLE_EQ(single.FromTo(5), 5);
}

TEST(VariationAxis, RoundUserValue) {
  // The rows fit a rule of taking the fewest decimals whose error stays within 1/32768 of the
  // range, up to six decimals. Over a range of 10 that limit is about 0.000305: 2.71828 may become
  // 2.718 (off by 0.00028), but -3.3333333 needs a fourth place because -3.333 would be off by
  // 0.00033. Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
  struct Case {
    double mn, mx, value, rounded;
  } cases[] = {
      {100, 900, 400.00003, 400},      {0, 0.5, 0.25003, 0.25003},    {100, 900, 399.99, 400},
      {0, 32768, 2.5, 2},              {0, 32768, 3.5, 4},            {0, 0.001, 1.23456789e-5, 1.2e-5},
      {100, 900, 650.0061, 650},       {-10, 0, -3.3333333, -3.3333}, {0, 10, 2.71828, 2.718},
  };
  for (const Case& c : cases) {
    TVariationAxis a;
    SetRange(a, c.mn, c.mn, c.mx);
    EXPECT_DOUBLE_EQ(a.RoundUserValue(c.value), c.rounded) << c.value;
  }
}

TEST(VariationAxis, SegmentMapReading) {
  // The pairs are normalised values as the font stores them; the map is what they become on
  // 100..400..900. The bend 0.5 to 0.8 turns into 400 + 0.5 * 500 = 650 and 400 + 0.8 * 500 = 800.
  // An identity map and maps lacking one of the pairs at -1, 0 or 1 end up empty. In the row with
  // equal outputs the second 650 is raised to 650.0002, which keeps the outputs strictly rising.
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> pairs;
    std::vector<TAxisValueMap> map;
  } cases[] = {
      {"identity", {{-1, -1}, {0, 0}, {1, 1}}, {}},
      {"one bend", {{-1, -1}, {0, 0}, {0.5, 0.8}, {1, 1}}, {{100, 100}, {400, 400}, {650, 800}, {900, 900}}},
      {"no zero pair", {{-1, -1}, {0.5, 0.8}, {1, 1}}, {}},
      {"first not -1", {{-0.5, -0.5}, {0, 0}, {0.5, 0.8}, {1, 1}}, {}},
      {"last not 1", {{-1, -1}, {0, 0}, {0.5, 0.8}, {0.9, 0.9}}, {}},
      {"single pair", {{-1, -1}}, {}},
      {"no pairs", {}, {}},
      {"equal outputs",
       {{-1, -1}, {0, 0}, {0.25, 0.5}, {0.5, 0.5}, {1, 1}},
       {{100, 100}, {400, 400}, {525, 650}, {650, 650.0002}, {900, 900}}},
      {"backwards pair dropped",
       {{-1, -1}, {0, 0}, {0.5, 0.8}, {0.4, 0.9}, {1, 1}},
       {{100, 100}, {400, 400}, {650, 800}, {900, 900}}},
      {"falling output dropped",
       {{-1, -1}, {0, 0}, {0.5, 0.8}, {0.6, 0.7}, {1, 1}},
       {{100, 100}, {400, 400}, {650, 800}, {900, 900}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TBytes b;
    b.BE16(uint16_t(c.pairs.size()));
    for (auto [f, t] : c.pairs) b.F2Dot14(f).F2Dot14(t);
    b.U8(0xEE);  // the next segment map starts here
    TVariationAxis a;
    SetRange(a, 100, 400, 900);
    auto s = testing::StreamOf(b);
    a.LoadValueMapsFromStream(s);
    // The reader has to stop right before the marker byte in every case, including maps it rejects
    // and pairs it drops; otherwise the segment map of the next axis would be read from the wrong
    // place.
    EXPECT_EQ(s.Position(), int64_t(b.b.size()) - 1);
    ASSERT_EQ(a.AxisValueMaps.Count(), int(c.map.size()));
    for (size_t i = 0; i < c.map.size(); ++i) {
      // The stored 0.8 is really 13107 / 16384 and lands on about 799.9939. An expected 800 within
      // 1e-9 therefore shows that loaded values are rounded, not just scaled.
      EXPECT_NEAR(a.AxisValueMaps.Items(int(i)).fromCoordinate, c.map[i].fromCoordinate, 1e-9);
      EXPECT_NEAR(a.AxisValueMaps.Items(int(i)).toCoordinate, c.map[i].toCoordinate, 1e-9);
    }
  }

  // An invalid segment map leaves the axis without a map.
  TVariationAxis a;
  SetRange(a, 100, 400, 900);
  // An entry from before the load, to show that reading a segment map replaces the old map even
  // when the new one is rejected.
  a.AddMap(1, 2);
  auto invalid = testing::StreamOf(TBytes().BE16(2).F2Dot14(-1).F2Dot14(-1).F2Dot14(1).F2Dot14(1));
  a.LoadValueMapsFromStream(invalid);
  EXPECT_EQ(a.AxisValueMaps.Count(), 0);
  // Four pairs are announced but the data ends within the second. The read must raise and leave no
  // half-filled map behind.
  auto truncated = testing::StreamOf(TBytes().BE16(4).F2Dot14(-1).F2Dot14(-1).F2Dot14(0));
  EXPECT_THROW(a.LoadValueMapsFromStream(truncated), EReadException);
  EXPECT_EQ(a.AxisValueMaps.Count(), 0);
  // 65535 pairs would take 262140 bytes, and 16 follow.
  auto huge = testing::StreamOf(TBytes().BE16(0xFFFF).Zeros(16));
  EXPECT_THROW(a.LoadValueMapsFromStream(huge), EReadException);
}

TEST(VariationAxis, SegmentMapWriting) {
  TVariationAxis a;
  SetRange(a, 100, 400, 900);
  // An axis without a map still writes its two-byte count of 0, because segment maps follow one
  // another in axis order and none can be left out.
  TMemoryStream none;
  a.SaveValueMapsToStream(none);
  EXPECT_EQ(none.Bytes(), TBytes().BE16(0).b);

  for (auto [f, t] : {std::pair{100.0, 100.0}, {250, 300}, {400, 400}, {650, 800}, {900, 900}}) a.AddMap(f, t);
  // The index of the entry whose user value is the default, 400, counted from 0.
  EXPECT_EQ(a.DefaultMapIndex(), 2);
  TMemoryStream s;
  WriteUInt8(s, 0xAB);  // written at the stream's position
  a.SaveValueMapsToStream(s);
  EXPECT_EQ(s.Bytes(), TBytes()
                           .U8(0xAB)
                           .BE16(5)
                           .F2Dot14(-1).F2Dot14(-1)
                           .F2Dot14(-0.5).BE16(uint16_t(-5461))  // (300 - 400) / 300 rounded to 2.14
                           .F2Dot14(0).F2Dot14(0)
                           .F2Dot14(0.5).F2Dot14(0.8 + 0.2 / 16384)
                           .F2Dot14(1).F2Dot14(1)
                           .b);
  EXPECT_EQ(s.Position(), s.Size());

  // Without an entry at the default the map is not written.
  a.defaultValue = 410;
  // Moving the default leaves all five entries in place, but none sits at 410 any more. The axis
  // then counts as having no map, and writing falls back to the bare 0 count.
  EXPECT_FALSE(a.HasAxisValueMaps());
  EXPECT_EQ(a.DefaultMapIndex(), -1);
  TMemoryStream off;
  a.SaveValueMapsToStream(off);
  EXPECT_EQ(off.Bytes(), TBytes().BE16(0).b);
}

TEST(VariationAxis, MappingsString) {
  // The expected strings use decimal points, so the numeric locale is set before any number is
  // formatted.
  std::setlocale(LC_NUMERIC, "C");
  TVariationAxis a;
  EXPECT_EQ(a.GetMappingsString(), "");
  a.AddMap(100, 120);
  a.AddMap(900.5, 900.123456);
  EXPECT_EQ(a.GetMappingsString(), "100 120 | 900.5 900.12346");

  // Parsing is all or nothing. Each refused text leaves the entry {1, 1} set up in the loop, even
  // "100 120 | x", whose first pair is readable by itself. Accepted text replaces that entry, and
  // the pairs stay in the order they were written, unsorted.
  struct Case {
    const char* text;
    bool taken;
    std::vector<TAxisValueMap> map;
  } cases[] = {
      {"100 120 | 900 900", true, {{100, 120}, {900, 900}}},
      {"  900 900|100 120  ", true, {{900, 900}, {100, 120}}},  // order kept
      {"100 120 | x", false, {}},
      {"100 120 | 900", false, {}},
      {"100 y", false, {}},
      {"100 120 |", false, {}},
      {"100 nan", false, {}},
      {"", true, {}},
  };
  for (const Case& c : cases) {
    TVariationAxis b;
    b.AddMap(1, 1);
    b.SetMappingsString(c.text);
    EXPECT_EQ(b.AxisValueMaps.All(), c.taken ? c.map : MapOf({{1, 1}})) << c.text;
  }
}

TEST(VariationAxis, SubSet) {
  // SubSet edits the map in place, so every case needs a fresh axis.
  auto axis = [] {
    auto a = std::make_unique<TVariationAxis>();
    SetRange(*a, 100, 400, 900);
    for (auto [f, t] : {std::pair{100, 100}, {200, 250}, {300, 350}, {400, 400}, {700, 700}, {900, 900}}) a->AddMap(f, t);
    return a;
  };
  // New limits that fall between two entries get an interpolated entry of their own. 150 lies
  // halfway between 100 to 100 and 200 to 250, so it maps to 175; a new default of 350 lies
  // halfway between outputs 350 and 400 and maps to 375. Collapsing the range to the single value
  // 400 returns false and leaves the map untouched.
  struct Case {
    double mn, df, mx;
    bool result;
    std::vector<TAxisValueMap> map;
  } cases[] = {
      {200, 400, 700, true, {{200, 250}, {300, 350}, {400, 400}, {700, 700}}},
      {150, 400, 800, true, {{150, 175}, {200, 250}, {300, 350}, {400, 400}, {700, 700}, {800, 800}}},
      {100, 350, 900, true, {{100, 100}, {200, 250}, {300, 350}, {350, 375}, {400, 400}, {700, 700}, {900, 900}}},
      {400, 400, 400, false, {{100, 100}, {200, 250}, {300, 350}, {400, 400}, {700, 700}, {900, 900}}},
      {100, 950, 990, true, {}},  // the default is never reached
  };
  for (const Case& c : cases) {
    auto a = axis();
    EXPECT_EQ(a->SubSet(c.mn, c.df, c.mx), c.result);
    EXPECT_EQ(a->AxisValueMaps.All(), c.map) << c.mn << " " << c.df << " " << c.mx;
  }
  TVariationAxis empty;
  EXPECT_TRUE(empty.SubSet(1, 2, 3));
  EXPECT_EQ(empty.AxisValueMaps.Count(), 0);
}

TEST(AxisValueMaps, OrderDuplicatesAndTrivialMaps) {
  TAxisValueMaps m;
  // The first pair is written with doubles because it fixes the type of the others; as a pair of
  // ints it would cost 400.00000001 its fraction.
  for (auto [f, t] : {std::pair{900.0, 900.0}, {100, 100}, {400, 420}, {100, 90}, {400.00000001, 420.00000001}})
    m.AddMap(f, t);
  TAxisValueMaps sorted;
  sorted.Assign(m);
  sorted.FixOrder();
  // Sorting goes by the user value first and by the mapped value for equal ones, which puts {100,
  // 90} before {100, 100}.
  EXPECT_EQ(sorted.All(), MapOf({{100, 90}, {100, 100}, {400, 420}, {400.00000001, 420.00000001}, {900, 900}}));
  // An entry is a duplicate when both numbers agree within a tolerance. The second 400 goes, while
  // the two entries at 100 stay because their outputs differ.
  sorted.RemoveDuplicates();
  EXPECT_EQ(sorted.All(), MapOf({{100, 90}, {100, 100}, {400, 420}, {900, 900}}));
  EXPECT_TRUE(sorted.NonLinear());
  m.Optimize();
  EXPECT_EQ(m.All(), sorted.All());

  // 100 to 100.00005 still counts as mapping to itself, so the map does nothing and Optimize
  // empties it.
  TAxisValueMaps linear;
  linear.AddMap(100, 100.00005);
  linear.AddMap(0, 0);
  EXPECT_FALSE(linear.NonLinear());
  linear.Optimize();
  EXPECT_EQ(linear.Count(), 0);

  // Here the number of entries decides, not their content: three entries doubling their input are
  // cleared, four of the same kind stay.
  TAxisValueMaps three;
  for (int i = 0; i < 3; ++i) three.AddMap(i, i * 2);
  three.ClearIfTrivial();
  EXPECT_EQ(three.Count(), 0);
  for (int i = 0; i < 4; ++i) three.AddMap(i, i * 2);
  three.ClearIfTrivial();
  EXPECT_EQ(three.Count(), 4);
}

TEST(VariationAxis, TagsFlagsNamesAndRange) {
  TVariationAxis a;
  EXPECT_TRUE(a.axisUsed);
  a.InitByTag("wght");
  EXPECT_EQ(a.Names.DefaultName(), "Weight");
  // A tag has exactly four characters: longer text is cut and shorter text is filled up with
  // spaces. Without a known name for the tag, the tag itself becomes the name.
  TVariationAxis b;
  b.InitByTag("QMab_too_long");
  EXPECT_EQ(b.AxisTag, TTag("QMab"));
  EXPECT_EQ(b.Names.DefaultName(), "QMab");
  TVariationAxis c;
  c.InitByTag("xy");
  EXPECT_EQ(c.Names.DefaultName(), "xy  ");

  EXPECT_EQ(a.Flags(), 0);
  a.axisHidden = true;
  EXPECT_EQ(a.Flags(), 1);

  SetRange(a, 100, 400, 900);
  // The limits belong to the range. Once the axis is out of use, the check below accepts 901 as
  // well.
  EXPECT_TRUE(a.InRange(100));
  EXPECT_FALSE(a.InRange(901));
  a.axisUsed = false;
  EXPECT_TRUE(a.InRange(901));

  // Maps count from three entries with one at the default.
  a.AddMap(100, 100);
  // Close enough to 400 to serve as the entry at the default; it is the missing third entry that
  // keeps the map from counting.
  a.AddMap(400.00005, 400);
  EXPECT_FALSE(a.HasAxisValueMaps());
  a.AddMap(900, 900);
  EXPECT_TRUE(a.HasAxisValueMaps());

  a.axisNameID = 256;
  // The name is taken only when its ID is the axis's own axisNameID, here 256; the return value
  // tells whether that happened.
  EXPECT_FALSE(a.ProcessNaming(1031, 257, "Gewicht"));
  EXPECT_TRUE(a.ProcessNaming(1031, 256, "Gewicht"));
  EXPECT_EQ(a.Names.NameByLanguage(1031), "Gewicht");

  TVariationAxis copy;
  a.fInternalName = "internal";
  a.fSelected = true;
  a.MarkForDeletion();
  a.fItemIndex = 3;
  copy.Assign(a);
  EXPECT_EQ(copy.fItemIndex, 3);
  EXPECT_EQ(copy.AxisValueMaps.All(), a.AxisValueMaps.All());
  EXPECT_EQ(copy.Names.NameByLanguage(1031), "Gewicht");
  EXPECT_EQ(copy.axisNameID, 256);
  EXPECT_TRUE(copy.axisHidden);
  EXPECT_FALSE(copy.axisUsed);
  // Assign copies the axis data and the item index, but not the internal name, the selection or
  // the deletion mark. A copy made from a marked axis is therefore not marked itself.
  EXPECT_EQ(copy.fInternalName, "");
  EXPECT_FALSE(copy.fSelected);
  EXPECT_FALSE(copy.MarkedForDeletion());
}

// The record fields after the names, for an axis 100..400..900 with
// ordering 2, in use, hidden, and a two-entry map.
TBytes AxisTail(int version) {
  TBytes b;
  b.LE32(2).Bool(true).Dbl(100).Dbl(400).Dbl(900).Bool(true);
  // Version 3 puts the discrete flag between the hidden flag and the map count. Reading a record
  // with the wrong version would shift everything after it by one byte.
  if (version >= 3) b.Bool(true);
  return b.LE32(2).Dbl(100).Dbl(110).Dbl(900).Dbl(880);
}

TEST(VariationAxis, ProjectRecords) {
  TVariationAxis a;
  a.InitByTag("wght");
  a.axisOrdering = 2;
  SetRange(a, 100, 400, 900);
  a.axisHidden = true;
  a.axisDiscrete = true;
  a.AddMap(100, 110);
  a.AddMap(900, 880);
  a.axisNameID = 300;  // not stored
  TMemoryStream s;
  a.SaveToProjectStream(s);
  EXPECT_EQ(s.Bytes(), TBytes().Tag("wght").Names("Weight").Add(AxisTail(3)).b);

  struct Case {
    int version;
    TBytes bytes;
    bool discrete;
  } cases[] = {
      {3, TBytes().Tag("wght").Names("Weight").Add(AxisTail(3)), true},
      {2, TBytes().Tag("wght").Names("Weight").Add(AxisTail(2)), false},
      // the early name form: a second 32-bit value per entry
      {1, TBytes().Tag("wght").LE32(1).LE32(1033).LE32(77).Uni("Weight").Add(AxisTail(1)), false},
  };
  // Each version has to use up its record to the last byte, and before version 3 the discrete flag
  // reads as false. Unlike segment map loading, this load keeps the entries already present, so
  // the expected map begins with {1, 1}.
  for (const Case& c : cases) {
    TVariationAxis b;
    b.AddMap(1, 1);  // loading appends to the map
    auto in = testing::StreamOf(c.bytes);
    b.LoadFromProjectStream(in, c.version);
    EXPECT_EQ(in.Position(), in.Size()) << c.version;
    EXPECT_EQ(b.AxisTag, TTag("wght"));
    EXPECT_EQ(b.Names.DefaultName(), "Weight");
    EXPECT_EQ(b.axisOrdering, 2);
    EXPECT_TRUE(b.axisUsed);
    EXPECT_EQ(b.maxValue, 900);
    EXPECT_TRUE(b.axisHidden);
    EXPECT_EQ(b.axisDiscrete, c.discrete);
    EXPECT_EQ(b.AxisValueMaps.All(), MapOf({{1, 1}, {100, 110}, {900, 880}}));
  }
}

TEST(VariationAxis, DamagedProjectRecords) {
  const TBytes head = TBytes().Tag("wght").Names("Weight");
  auto withTail = [&](const TBytes& tail) { return TBytes().Add(head).Add(tail); };
  TBytes nanRange;
  nanRange.LE32(2).Bool(true).Dbl(100).Dbl(std::nan("")).Dbl(900).Bool(false).Bool(false).LE32(0);
  TBytes infMap;
  infMap.LE32(2).Bool(true).Dbl(100).Dbl(400).Dbl(900).Bool(false).Bool(false).LE32(1).Dbl(INFINITY).Dbl(1);
  // The count 0x80000000 is far more than the one pair that follows, and it is negative when taken
  // as a signed 32-bit number.
  TBytes hugeMap;
  hugeMap.LE32(2).Bool(true).Dbl(100).Dbl(400).Dbl(900).Bool(false).Bool(false).LE32(0x80000000u).Dbl(1).Dbl(1);
  // An ordering of 70000 does not fit in 16 bits and is refused, though the field itself is 32
  // bits wide.
  TBytes bigOrdering;
  bigOrdering.LE32(70000).Bool(true).Dbl(100).Dbl(400).Dbl(900).Bool(false).Bool(false).LE32(0);
  const TBytes full = withTail(AxisTail(3));
  const std::vector<TBytes> damaged{
      withTail(nanRange), withTail(infMap), withTail(hugeMap), withTail(bigOrdering),
      TBytes().Tag("wght").LE32(0x7FFFFFFF),
      TBytes{std::vector<uint8_t>(full.b.begin(), full.b.end() - 1)},
  };
  // Several of these records fail only after a valid tag and name have been read. The axis must
  // still hold its "opsz" data afterwards, so a loader may not change the axis until the whole
  // record has been accepted.
  for (const TBytes& bytes : damaged) {
    TVariationAxis a;
    a.InitByTag("opsz");
    auto in = testing::StreamOf(bytes);
    EXPECT_THROW(a.LoadFromProjectStream(in, 3), EReadException);
    EXPECT_EQ(a.AxisTag, TTag("opsz"));
    EXPECT_EQ(a.Names.DefaultName(), "Optical Size");
    EXPECT_EQ(a.AxisValueMaps.Count(), 0);
  }
}

// ---- against fontTools

struct TOracleAxis {
  double mn = 0, df = 0, mx = 0;
  std::vector<std::pair<double, double>> values;  // user, normalised
};

std::map<std::string, TOracleAxis> RunAxesOracle(const std::string& aFont) {
  const auto result = testing::RunOracleCached("variation/oracle/axes_oracle.py", {aFont});
  // Not an ASSERT, since those work only in functions returning void. After a failed run the
  // caller goes on with whatever lines there are.
  EXPECT_EQ(result.Status, 0);
  std::map<std::string, TOracleAxis> axes;
  // A line is either "axis", a tag and three limits, or "value", a tag and two numbers; other
  // kinds are passed over. Indexing creates the entry at the first mention of a tag, so the lines
  // may come in any order.
  for (const std::string& line : result.Lines()) {
    std::istringstream in(line);
    std::string kind, tag;
    in >> kind >> tag;
    if (kind == "axis") in >> axes[tag].mn >> axes[tag].df >> axes[tag].mx;
    if (kind == "value") {
      double user = 0, n = 0;
      in >> user >> n;
      axes[tag].values.push_back({user, n});
    }
  }
  return axes;
}

TEST(VariationAxisOracle, FixtureAvarMapsMatchFontTools) {
  const std::string font = std::string(VC_TEST_DATA_DIR) + "/variation/designspace-var.ttf";
  TVariationAxes axes;
  const testing::TFontAxes read = testing::LoadFontAxes(font, axes);
  ASSERT_EQ(axes.Count(), 2);
  const TVariationAxis& wght = axes.Items(0);
  EXPECT_EQ(wght.AxisTag, TTag("wght"));
  // Whole user values on both sides of the non-linear map.
  EXPECT_EQ(wght.AxisValueMaps.All(), MapOf({{100, 100}, {250, 200}, {400, 400}, {600, 566.66}, {900, 900}}));
  EXPECT_EQ(axes.Items(1).AxisValueMaps.Count(), 0);

  const auto oracle = RunAxesOracle(font);
  int compared = 0;
  for (int i = 0; i < axes.Count(); ++i) {
    const TVariationAxis& axis = axes.Items(i);
    // at() throws when the script reported no such tag, so a missing axis cannot pass as one
    // without values.
    const TOracleAxis& o = oracle.at(TagToString(axis.AxisTag));
    for (auto [user, n] : o.values) {
      if (user < o.mn || user > o.mx) continue;  // fontTools clamps there
      // The map was rounded on loading, so the user value is rounded too, and the result may
      // differ by one step of the 2.14 format.
      const double rounded = axis.RoundUserValue(user);
      EXPECT_NEAR(axis.UserToNormalized(rounded), n, 1.0 / 16384) << TagToString(axis.AxisTag) << " " << user;
      ++compared;
    }
    // Writing the map gives the font's segment map back.
    TMemoryStream s;
    axis.SaveValueMapsToStream(s);
    if (axis.HasAxisValueMaps())
      EXPECT_EQ(s.Bytes(), read.SegmentMaps[size_t(i)]) << TagToString(axis.AxisTag);
    else
      EXPECT_EQ(s.Bytes(), TBytes().BE16(0).b);
  }
  // Guards against a run that passes because the script returned few or no values to compare.
  EXPECT_GT(compared, 800);
}

TEST(VariationAxisOracle, InterNormalisationMatchesFontTools) {
  const std::string font = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
  // The font comes from a system directory, not from the test data, so its presence is checked
  // before anything reads it.
  VC_REQUIRE_FILE(font);
  TVariationAxes axes;
  testing::LoadFontAxes(font, axes);
  const auto oracle = RunAxesOracle(font);
  ASSERT_EQ(axes.Count(), 2);
  const TVariationAxis& slnt = axes.Items(1);
  ASSERT_EQ(slnt.AxisTag, TTag("slnt"));
  // This axis ends at its default, which is what makes the special branch for values above the
  // maximum apply below.
  ASSERT_EQ(slnt.maxValue, slnt.defaultValue);
  for (int i = 0; i < axes.Count(); ++i) {
    const TVariationAxis& axis = axes.Items(i);
    for (auto [user, n] : oracle.at(TagToString(axis.AxisTag)).values) {
      double expected = n;
      // Beyond the ends the range continues linearly; beyond an end that is
      // the default, the whole range is the unit.
      const double df = axis.defaultValue, mn = axis.minValue, mx = axis.maxValue;
      // With 100..400..900 a user value of 1000 expects 600 / 500 = 1.2. With 100..900..900 the
      // upper side has no width, so dividing by it is avoided and the result is 100 / 800 + 1 =
      // 1.125.
      if (user > mx) expected = mx == df ? (user - df) / (mx - mn) + 1 : (user - df) / (mx - df);
      if (user < mn) expected = mn == df ? (user - df) / (mx - mn) - 1 : (user - df) / (df - mn);
      EXPECT_NEAR(axis.UserToNormalized(user), expected, 1e-12) << TagToString(axis.AxisTag) << " " << user;
    }
  }
}

}  // namespace
}  // namespace vc
