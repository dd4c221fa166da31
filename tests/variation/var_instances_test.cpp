/*
 * Checks a variable font's instance list by running it on a real font and on hand-built data.
 * Every test creates a TVariationAxes first and hands it to the TVarInstances under test, because
 * the order and use of the axes decide what a coordinate position means. The Inter tests fill the
 * list in two steps: raw fvar records give ids, flags and coordinates, then the name records
 * offered to ProcessNaming supply the style texts. The stream tests spell out the expected bytes
 * field by field, which pins the stored format, and calls that must fail are followed by a look at
 * what the list still holds.
 */
#include "variation/var_instances.h"

#include <gtest/gtest.h>

#include <sstream>

#include "../support/oracle.h"
#include "font_axes_reader.h"
#include "fontdata/table_name.h"
#include "runtime/lists_integerlist.h"
#include "stream_bytes.h"
#include "variation/variation_axes.h"

namespace vc {
namespace {

using testing::StreamOf;
using testing::TBytes;

// The tests that load this font depend on the order of its instance records: they expect Regular
// at index 6 and Bold Italic at 13.
const char* const kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

TVarCoordinates Coords(std::initializer_list<float> aValues) { return TVarCoordinates(aValues); }

std::vector<float> Values(const TVarInstance& aInstance) { return aInstance.Coordinates.Items(); }

// The fvar instance records of a font (ids, flags, coordinates) appended to
// the list, and its name table.
void LoadInterInstances(TVariationAxes& aAxes, TVarInstances& aInstances, TTableName& aName) {
  testing::LoadFontAxes(kInter, aAxes);
  TMemoryStream font;
  font.LoadFromFile(kInter);
  uint32_t offset = 0, length = 0;
  // A failed ASSERT returns from this helper only and the calling test goes on, so the first Inter
  // test asserts the count before it indexes the list.
  ASSERT_TRUE(testing::FindTable(font, "fvar", offset, length));
  // Skips the four version bytes at the start of fvar; the reads below follow the header's field
  // order and must not be rearranged.
  font.SetPosition(offset + 4);
  const uint16_t axesOffset = ReadUInt16BE(font);
  // Reserved field: the read only moves the position, and without it every later field would be
  // taken two bytes too early.
  ReadUInt16BE(font);
  const uint16_t axisCount = ReadUInt16BE(font);
  const uint16_t axisSize = ReadUInt16BE(font);
  const uint16_t instanceCount = ReadUInt16BE(font);
  const uint16_t instanceSize = ReadUInt16BE(font);
  for (int i = 0; i < instanceCount; ++i) {
    // Instance records follow the axis records. Seeking by the stated record size for each one
    // keeps the loop aligned even if a record ends in bytes that are not read.
    font.SetPosition(offset + axesOffset + axisCount * axisSize + i * instanceSize);
    TVarInstance* instance = aInstances.AddInstance();
    instance->SubfamilyNameID = ReadUInt16BE(font);
    instance->flags = ReadUInt16BE(font);
    // Coordinates are signed 16.16 fixed-point values, so 0x02BC0000 becomes 700 and a negative
    // slant keeps its sign.
    for (int a = 0; a < axisCount; ++a) instance->Coordinates.Add(float(FixedToDouble(ReadInt32BE(font))));
    // The PostScript id is optional and only the record size tells whether it is there: with two
    // axes a record takes 12 bytes without it and 14 with it.
    instance->PostScriptNameID =
        instanceSize == axisCount * 4 + 6 ? ReadUInt16BE(font) : TVarInstance::kNoPostScriptName;
  }
  ASSERT_TRUE(testing::FindTable(font, "name", offset, length));
  // The table is copied into a stream of its own so that position 0 is the start of the table,
  // from which the offsets inside a name table are counted.
  TBytesStream name(std::vector<uint8_t>(font.Memory() + offset, font.Memory() + offset + length));
  aName.LoadFromStream(name);
}

// Offers every Windows record of the table to the list; the number taken.
int OfferWindowsNames(TVarInstances& aInstances, const TTableName& aName) {
  // ProcessNaming answers with a bool, so a record adds at most one to this count even if several
  // instances share its id.
  int taken = 0;
  TNamePlatformList* windows = aName.NameList.GetWindowsPlatform();
  for (int l = 0; l < windows->Count(); ++l) {
    TNameLanguageList* language = windows->Get(l);
    for (int f = 0; f < language->Count(); ++f)
      if (aInstances.ProcessNaming(language->LanguageID, language->Get(f)->NameID, language->Get(f)->NameString))
        ++taken;
  }
  return taken;
}

TEST(VarInstance, NewInstanceAndSpareHaveDefaults) {
  TVariationAxes axes;
  TVarInstances list(axes);
  // The cast gives both elements the same pointer type, without which the type of the braced list
  // could not be deduced.
  for (const TVarInstance* i : {static_cast<const TVarInstance*>(list.AddInstance()), &list.Dummy()}) {
    EXPECT_EQ(i->WeightClass, 400);
    EXPECT_EQ(i->WidthClass, 5);
    EXPECT_EQ(i->SubfamilyNameID, -1);
    EXPECT_EQ(i->PostScriptNameID, -1);
    EXPECT_FALSE(i->Include);
    EXPECT_EQ(i->Coordinates.Count(), 0);
  }
  // The spare instance from Dummy() is not a member, so only the added one counts.
  EXPECT_EQ(list.Count(), 1);
}

TEST(VarInstances, InterInstancesTakeTheirNamesAndRegisterThemAgain) {
  TVariationAxes axes;
  TVarInstances list(axes);
  TTableName name;
  LoadInterInstances(axes, list, name);
  // The script reads the same font independently and prints one line per instance, in list order,
  // for the comparison below.
  const auto oracle = testing::RunOracle("variation/oracle/instances_oracle.py", {kInter});
  ASSERT_EQ(oracle.Status, 0);
  const auto lines = oracle.Lines();
  // Both sizes are asserted before the loop because it indexes the list and the lines with the
  // same counter.
  ASSERT_EQ(list.Count(), 18);
  ASSERT_EQ(lines.size(), 18u);

  EXPECT_EQ(OfferWindowsNames(list, name), 18);
  // Name id 1 belongs to no instance, so the record is refused.
  EXPECT_FALSE(list.ProcessNaming(1033, 1, "Inter"));
  for (int i = 0; i < list.Count(); ++i) {
    std::istringstream in(lines[size_t(i)]);
    std::string word;
    int subfamily = 0, postScript = 0, flags = 0;
    float wght = 0, slnt = 0;
    in >> word >> subfamily >> postScript >> flags >> wght >> slnt >> word;
    std::string text;
    // A style name can contain spaces, as Bold Italic does, so the rest of the line is taken
    // whole. The separating space stays in front and substr(1) drops it below.
    std::getline(in, text);
    SCOPED_TRACE(lines[size_t(i)]);
    EXPECT_EQ(list[i].SubfamilyNameID, subfamily);
    EXPECT_EQ(list[i].PostScriptNameID, postScript);
    EXPECT_EQ(list[i].flags, flags);
    EXPECT_EQ(Values(list[i]), (std::vector<float>{wght, slnt}));
    EXPECT_EQ(list[i].StyleName.DefaultName(), text.substr(1));
    EXPECT_EQ(list[i].NamePostScript.Count(), 0);
  }

  // Registering them again reuses the ids of equal texts: the Regular
  // instance finds name id 2 first, the others their own ids; none has a
  // PostScript name.
  for (int i = 0; i < list.Count(); ++i) list[i].Include = true;
  // A fresh copy of the font's own name table receives the registration, so the texts to be
  // matched are already in it.
  TTableName again;
  {
    TMemoryStream font;
    font.LoadFromFile(kInter);
    uint32_t offset = 0, length = 0;
    ASSERT_TRUE(testing::FindTable(font, "name", offset, length));
    TBytesStream bytes(std::vector<uint8_t>(font.Memory() + offset, font.Memory() + offset + length));
    again.LoadFromStream(bytes);
  }
  list.AddToName(again.NameList);
  for (int i = 0; i < list.Count(); ++i) {
    // The ids run from 273 for instance 0 to 290 for instance 17. Regular would have 279 by that
    // rule, but its text is found earlier under id 2.
    EXPECT_EQ(list[i].SubfamilyNameID, i == 6 ? 2 : 273 + i) << i;
    EXPECT_EQ(list[i].PostScriptNameID, 0xFFFF) << i;
  }
  EXPECT_FALSE(list.IncludesPostScriptNames());

  // A PostScript text gets a new font-specific id; the list then has
  // PostScript names unless that instance is excluded or uses id 6.
  const uint16_t next = again.NameList.GetNextAvailableFontSpecificNameId();
  list[0].NamePostScript.SetDefaultName("Inter-Thin");
  // Registers this one instance directly. The id it should get was read just before, so no other
  // name may be added between the two calls.
  list[0].AddToName(again.NameList);
  EXPECT_EQ(list[0].PostScriptNameID, next);
  EXPECT_TRUE(list.IncludesPostScriptNames());
  list[0].Include = false;
  EXPECT_FALSE(list.IncludesPostScriptNames());
  list[0].Include = true;
  // Id 6 is the font's own PostScript name, so an instance that points to it brings no name of its
  // own.
  list[0].PostScriptNameID = 6;
  EXPECT_FALSE(list.IncludesPostScriptNames());
  // Excluded instances are not registered.
  list[1].Include = false;
  // The earlier registration left 274 here; resetting it to -1 makes it visible whether the next
  // call touches the instance.
  list[1].SubfamilyNameID = -1;
  list.AddToName(again.NameList);
  EXPECT_EQ(list[1].SubfamilyNameID, -1);
}

TEST(VarInstances, LookUpByCoordinatesWithinTolerance) {
  TVariationAxes axes;
  TVarInstances list(axes);
  TTableName name;
  LoadInterInstances(axes, list, name);
  // The style names come from this step alone; without it the look-ups by subfamily name at the
  // end would find nothing.
  OfferWindowsNames(list, name);

  // Floats near 700 lie about 0.00006 apart, so this argument is stored as the next value above
  // 700: a real difference, but within the tolerance, while 700.01 is outside it.
  EXPECT_EQ(list.FindByCoordinates(Coords({700.00005f, -10})), 13);
  EXPECT_EQ(list.FindByCoordinates(Coords({700.01f, -10})), -1);
  // A location with fewer values than the instance does not match, even though its first value
  // does.
  EXPECT_EQ(list.FindByCoordinates(Coords({700})), -1);
  TVarInstance* found = nullptr;
  EXPECT_TRUE(list.FindByCoordinates(Coords({400, 0}), found));
  EXPECT_EQ(found, &list[6]);
  // The pointer still holds the previous hit here, so the null check below shows that a miss
  // clears it.
  EXPECT_FALSE(list.FindByCoordinates(Coords({450, 0}), found));
  EXPECT_EQ(found, nullptr);

  // The tolerance applies here too: a near match returns the existing instance and nothing is
  // added.
  EXPECT_EQ(list.ForceInstance(Coords({900, -10.00005f})), &list[17]);
  EXPECT_EQ(list.Count(), 18);
  // No instance lies at this location, so one is appended. It takes over the coordinates only: its
  // weight class stays at the default 400 although the weight coordinate is 450.
  TVarInstance* added = list.ForceInstance(Coords({450, -5}));
  EXPECT_EQ(list.Count(), 19);
  EXPECT_EQ(added, &list[18]);
  EXPECT_EQ(Values(*added), (std::vector<float>{450, -5}));
  EXPECT_EQ(added->WeightClass, 400);
  EXPECT_EQ(added->SubfamilyNameID, -1);

  EXPECT_EQ(list.FindBySubfamilyName("Bold Italic"), &list[13]);
  // The comparison is case-sensitive.
  EXPECT_EQ(list.FindBySubfamilyName("bold italic"), nullptr);
}

TEST(VarInstances, ForceAxisMappingsBuildsMissingMapsOnly) {
  TVariationAxes axes;
  TVariationAxis* wght = axes.AddVariationAxis(-1);
  wght->InitByTag(TTag("wght"));
  wght->minValue = 100, wght->defaultValue = 400, wght->maxValue = 900;
  TVariationAxis* wdth = axes.AddVariationAxis(-1);
  wdth->InitByTag(TTag("wdth"));
  wdth->minValue = 75, wdth->defaultValue = 100, wdth->maxValue = 100;
  TVarInstances list(axes);
  // The first two members are class numbers, the last two the design coordinates on the weight and
  // width axes. Width classes 3 and 5 stand for 75 and 100 percent.
  struct Case {
    int weight, width;
    float w, d;
  };
  // Listed out of order: the built map is sorted.
  for (const Case c : {Case{900, 5, 150, 100}, Case{100, 3, 30, 70}, Case{400, 5, 80, 100}}) {
    TVarInstance* i = list.AddInstance();
    i->WeightClass = c.weight;
    i->WidthClass = c.width;
    i->Coordinates.Add(c.w);
    i->Coordinates.Add(c.d);
  }
  list.ForceAxisMappings();
  // Each pair is a user value and its design value: weight class 900 at coordinate 150 gives {900,
  // 150}.
  EXPECT_EQ(wght->AxisValueMaps.All(), (std::vector<TAxisValueMap>{{100, 30}, {400, 80}, {900, 150}}));
  // Two of the three instances share width class 5 and coordinate 100, and they yield a single
  // entry.
  EXPECT_EQ(wdth->AxisValueMaps.All(), (std::vector<TAxisValueMap>{{75, 70}, {100, 100}}));

  // A weight map stays as it is; the missing width map is still built.
  wght->AxisValueMaps.Clear();
  // These values differ from what the instances would give, so an overwritten map would show.
  wght->AddMap(100, 10);
  wght->AddMap(900, 90);
  wdth->AxisValueMaps.Clear();
  list.ForceAxisMappings();
  EXPECT_EQ(wght->AxisValueMaps.All(), (std::vector<TAxisValueMap>{{100, 10}, {900, 90}}));
  EXPECT_EQ(wdth->AxisValueMaps.Count(), 2);

  // An axis not in use gets no map; a linear result optimises away.
  wght->AxisValueMaps.Clear();
  wdth->AxisValueMaps.Clear();
  wdth->axisUsed = false;
  // The change of axisUsed reaches the location indices only through this call. From then on a
  // location has one value, which is why the loop below refills the coordinates with weight alone.
  axes.RebuildIds();
  for (int i = 0; i < list.Count(); ++i) {
    list[i].Coordinates.Clear();
    // Design value equals weight class, so the map would be 100 to 100, 400 to 400 and 900 to 900,
    // which says no more than having no map.
    list[i].Coordinates.Add(float(list[i].WeightClass));
  }
  list.ForceAxisMappings();
  EXPECT_EQ(wght->AxisValueMaps.Count(), 0);
  EXPECT_EQ(wdth->AxisValueMaps.Count(), 0);
}

TEST(VarInstances, ProjectStreamGoldenBytesAndRoundTrip) {
  TVariationAxes axes;
  TVarInstances list(axes);
  TVarInstance* i = list.AddInstance();
  // Two different bytes, so that a swapped byte order would show.
  i->flags = 0x0102;
  i->Coordinates.Add(700);
  i->StyleName.SetDefaultName("Bold");
  i->Include = true;
  i->NameTypographicFamily.SetDefaultName("Fam");
  i->NameWWSSubfamily.SetDefaultName("W");
  i->WeightClass = 700;
  i->WidthClass = 3;
  i->Panose.FamilyType = 2;
  i->Panose.XHeight = 9;
  i->FamilyClass = 0x0805;
  i->Selection = 32;
  TMemoryStream out;
  list.SaveToProjectStream(out);

  TBytes expected;
  // Version 4 and a count of one, then the record. Flags are big-endian while the counts are
  // little-endian, and the number of coordinates precedes their values.
  expected.LE32(4).LE32(1).BE16(0x0102).LE32(1).Sgl(700).Names("Bold").Names("").Bool(true).Names("Fam").Names("");
  for (int n = 0; n < 8; ++n) expected.Names("");
  // Panose takes ten bytes, with FamilyType first and XHeight last, hence eight zeros between the
  // 2 and the 9. The family class is stored in 32 bits.
  expected.Names("W").LE32(700).LE32(3).U8(2).Zeros(8).U8(9).LE32(0x0805);
  EXPECT_EQ(out.Bytes(), expected.b);

  TVarInstances back(axes);
  // The two instances added here must be gone after loading, because a project stream replaces the
  // list.
  back.AddInstance();
  back.AddInstance();
  auto in = StreamOf(expected);
  back.LoadFromProjectStream(in);
  ASSERT_EQ(back.Count(), 1);
  // The reader must stop exactly at the end, since a record carries no length that could hide a
  // misread field.
  EXPECT_EQ(in.Position(), in.Size());
  const TVarInstance& r = back[0];
  EXPECT_EQ(r.flags, 0x0102);
  EXPECT_EQ(Values(r), std::vector<float>{700});
  EXPECT_TRUE(r.Include);
  EXPECT_EQ(r.StyleName.DefaultName(), "Bold");
  EXPECT_EQ(r.NameTypographicFamily.DefaultName(), "Fam");
  EXPECT_EQ(r.NameWWSSubfamily.DefaultName(), "W");
  EXPECT_EQ(r.WeightClass, 700);
  EXPECT_EQ(r.WidthClass, 3);
  EXPECT_EQ(r.Panose, i->Panose);
  EXPECT_EQ(r.FamilyClass, 0x0805);
  EXPECT_EQ(r.Selection, 0);  // not streamed
  EXPECT_EQ(r.ItemIndex, 0);
}

TEST(VarInstances, OlderRecordVersions) {
  TVariationAxes axes;
  TVarInstances list(axes);
  // Version 1: the two names in the older form (a second 32-bit value per
  // entry), nothing after them.
  TBytes v1;
  // The same list is used for all three versions, so each load also has to drop what the previous
  // one left.
  v1.LE32(1).LE32(2);
  // Each name entry holds a language, the extra value (17 or 6 here) and the text. The extra value
  // has to be read past, or the text would start four bytes too early.
  for (const char* text : {"Light", "Heavy"})
    v1.BE16(1).LE32(1).Sgl(300).LE32(1).LE32(1033).LE32(17).Uni(text).LE32(1).LE32(1033).LE32(6).Uni("PS");
  auto s1 = StreamOf(v1);
  list.LoadFromProjectStream(s1);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(s1.Position(), s1.Size());
  EXPECT_EQ(list[1].StyleName.DefaultName(), "Heavy");
  EXPECT_EQ(list[1].NamePostScript.DefaultName(), "PS");
  EXPECT_EQ(list[1].flags, 1);
  EXPECT_EQ(list[1].ItemIndex, 1);
  // Version 1 stores no weight class, so the default remains.
  EXPECT_EQ(list[1].WeightClass, 400);

  // Version 2: current name form, still nothing after the names.
  TBytes v2;
  v2.LE32(2).LE32(1).BE16(0).LE32(0).Names("Book").Names("");
  auto s2 = StreamOf(v2);
  list.LoadFromProjectStream(s2);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(s2.Position(), s2.Size());
  EXPECT_EQ(list[0].StyleName.DefaultName(), "Book");

  // Version 3: no Include and no typographic names, the rest present.
  TBytes v3;
  v3.LE32(3).LE32(1).BE16(0).LE32(0).Names("Wide").Names("");
  // The eight names start with NameFontFamily. If the reader expected the two typographic names
  // here, Fam would end up in the wrong field.
  for (int n = 0; n < 8; ++n) v3.Names(n == 0 ? "Fam" : "");
  v3.Names("WW").LE32(600).LE32(7).Zeros(10).LE32(0x0101);
  auto s3 = StreamOf(v3);
  list.LoadFromProjectStream(s3);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(s3.Position(), s3.Size());
  EXPECT_FALSE(list[0].Include);
  EXPECT_EQ(list[0].NameTypographicFamily.Count(), 0);
  EXPECT_EQ(list[0].NameFontFamily.DefaultName(), "Fam");
  EXPECT_EQ(list[0].NameWWSSubfamily.DefaultName(), "WW");
  EXPECT_EQ(list[0].WeightClass, 600);
  EXPECT_EQ(list[0].WidthClass, 7);
  EXPECT_EQ(list[0].FamilyClass, 0x0101);
}

TEST(VarInstances, DamagedProjectStreamsLeaveTheListUnchanged) {
  TVariationAxes axes;
  TVarInstances list(axes);
  list.AddInstance()->StyleName.SetDefaultName("Kept");
  TMemoryStream good;
  list.SaveToProjectStream(good);
  const std::vector<uint8_t> bytes = good.Bytes();

  std::vector<TBytes> cases(4);
  cases[0].LE32(5).LE32(0);                                  // newer version
  // Read as a signed 32-bit number this count is negative, so a plain check for too large a value
  // would not catch it.
  cases[1].LE32(4).LE32(0x80000000u);                        // count beyond the bytes
  // Four bytes per coordinate make this 2 to the power of 32, which wraps to zero in 32-bit
  // arithmetic.
  cases[2].LE32(4).LE32(1).BE16(0).LE32(0x40000000u);        // coordinate count beyond the bytes
  // The text claims three characters and only one follows.
  cases[3].LE32(2).LE32(1).BE16(0).LE32(0).LE32(1).LE32(1033).LE32(3).LE16('a');  // text cut short
  for (size_t c = 0; c < cases.size(); ++c) {
    auto in = StreamOf(cases[c]);
    // Loading is all or nothing: the member present before the call must still be there after the
    // exception.
    EXPECT_THROW(list.LoadFromProjectStream(in), EReadException) << c;
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0].StyleName.DefaultName(), "Kept");
  }
  // Every truncation of a good stream fails.
  for (size_t n = 0; n < bytes.size(); ++n) {
    TBytes cut;
    // The lengths run from zero to one byte short of the whole, so the empty stream has to fail as
    // well.
    cut.b.assign(bytes.begin(), bytes.begin() + long(n));
    auto in = StreamOf(cut);
    EXPECT_THROW(list.LoadFromProjectStream(in), EReadException) << n;
  }
  EXPECT_EQ(list.Count(), 1);
}

TEST(VarInstances, AxisEditsAndTheirUndoStream) {
  TVariationAxes axes;
  TVarInstances list(axes);
  list.AddInstance()->Coordinates.Add(1);
  list.AddInstance()->Coordinates.Add(2);
  // An index of -1 appends and 0 inserts in front, each adding a zero to every instance: {1}
  // becomes {1, 0} and then {0, 1, 0}.
  list.AddVariationAxis(-1);
  list.AddVariationAxis(0);
  EXPECT_EQ(Values(list[0]), (std::vector<float>{0, 1, 0}));
  list[1].Coordinates.Put(0, 5);
  list[1].Coordinates.Put(2, 7);
  TMemoryStream undo;
  list.SaveToUndoStreamAxis(undo);
  // The undo stream has neither a version nor an instance count, just the coordinates of each
  // member, so it fits only a list with the same number of instances.
  EXPECT_EQ(undo.Bytes(), TBytes().LE32(3).Sgl(0).Sgl(1).Sgl(0).LE32(3).Sgl(5).Sgl(2).Sgl(7).b);

  // The value at index 2 is taken out and put in front: {5, 2, 7} becomes {7, 5, 2}.
  list.MoveVariationAxis(2, 0);
  EXPECT_EQ(Values(list[1]), (std::vector<float>{7, 5, 2}));
  list.DeleteVariationAxis(1);
  EXPECT_EQ(Values(list[1]), (std::vector<float>{7, 2}));
  // Two axes remain, so index 2 is already outside; the check after these three calls shows that
  // none of them changed a value.
  EXPECT_THROW(list.DeleteVariationAxis(2), EListError);
  EXPECT_THROW(list.MoveVariationAxis(0, 2), EListError);
  EXPECT_THROW(list.AddVariationAxis(3), EListError);
  EXPECT_EQ(Values(list[1]), (std::vector<float>{7, 2}));

  // A stream cut inside the second member restores nothing.
  std::vector<uint8_t> bytes = undo.Bytes();
  TBytes cut;
  // With only the last byte missing, the first member can be read in full. Its coordinates must
  // still keep the two values from after the edits.
  cut.b.assign(bytes.begin(), bytes.end() - 1);
  auto bad = StreamOf(cut);
  EXPECT_THROW(list.LoadFromUndoStreamAxis(bad), EReadException);
  EXPECT_EQ(Values(list[0]), (std::vector<float>{0, 1}));

  // Saving left the position at the end of the stream.
  undo.SetPosition(0);
  list.LoadFromUndoStreamAxis(undo);
  EXPECT_EQ(Values(list[0]), (std::vector<float>{0, 1, 0}));
  EXPECT_EQ(Values(list[1]), (std::vector<float>{5, 2, 7}));
}

TEST(VarInstances, SortSelectAssignAndCombine) {
  TVariationAxes axes;
  axes.AddVariationAxis(-1)->InitByTag(TTag("wght"));
  axes.AddVariationAxis(-1)->InitByTag(TTag("ital"));
  axes.AddVariationAxis(-1)->InitByTag(TTag("wdth"));
  // An axis not in use takes no place in a location, so the instances below carry two coordinates
  // for three axes.
  axes.Items(1).axisUsed = false;
  axes.RebuildIds();
  TVarInstances list(axes);
  const std::vector<std::pair<float, float>> at{{700, 100}, {300, 100}, {700, 75}, {300, 100}};
  for (size_t n = 0; n < at.size(); ++n) {
    TVarInstance* i = list.AddInstance();
    i->Coordinates.Add(at[n].first);
    i->Coordinates.Add(at[n].second);
    // The weight class serves as a marker for the original position, which makes the order after
    // sorting readable.
    i->WeightClass = int32_t(n);
  }
  // Weight decides first and width breaks ties, giving 300/100 twice, then 700/75, then 700/100.
  list.SortByTags();
  std::vector<int> order;
  for (int n = 0; n < list.Count(); ++n) order.push_back(list[n].WeightClass);
  EXPECT_EQ(order, (std::vector<int>{1, 3, 2, 0}));  // equal members keep their order

  TIntegerList selection;
  selection.Add(3);
  selection.Add(1);
  // With false the index list sets the flags; with true the flags fill the index list, replacing
  // its contents in ascending order.
  list.SyncSelection(selection, false);
  EXPECT_TRUE(list[1].Selected && list[3].Selected && !list[0].Selected);
  TIntegerList back;
  back.Add(99);
  list.SyncSelection(back, true);
  EXPECT_EQ(back.Items(), (std::vector<int32_t>{1, 3}));
  TIntegerList outside;
  outside.Add(0);
  // Index 4 is one past the end. The indices have to be checked before any flag changes, or
  // instance 0 would already be selected when the exception comes.
  outside.Add(4);
  EXPECT_THROW(list.SyncSelection(outside, false), EListError);
  EXPECT_TRUE(list[1].Selected && !list[0].Selected);

  list[1].FamilyClass = 0x0305;
  list[3].FamilyClass = 0x0307;
  list[1].StyleName.SetDefaultName("Same");
  list[3].StyleName.SetDefaultName("Same");
  // Combines the selected instances, 1 and 3. They lie at 300/100 and 700/100, and their family
  // classes share the high byte 3 but differ in the low byte, so the main class is common and the
  // subclass is not.
  const TCombinedInstanceProperties c = list.CalcCombinedProperties();
  ASSERT_EQ(c.fAxesLocation.size(), 2u);
  EXPECT_EQ(c.fAxesLocation[0].fCombined, TCombinedProperty::cpMultiple);  // 300 and 700
  EXPECT_TRUE(c.fAxesLocation[1].Equals(100));
  EXPECT_EQ(c.fName.fCombined, TCombinedProperty::cpSame);
  EXPECT_EQ(c.fName.fValue, "Same");
  EXPECT_TRUE(c.fFamilyClass.fMain.Equals(3));
  EXPECT_EQ(c.fFamilyClass.fSub.fCombined, TCombinedProperty::cpMultiple);
  EXPECT_EQ(c.fWeightClass.fCombined, TCombinedProperty::cpMultiple);

  TVarInstances copy(axes);
  copy.AddInstance();
  list[1].Selection = 4;
  list[1].SubfamilyNameID = 300;
  // Assign replaces the instance already in the copy. It carries over Selection, which the project
  // stream leaves out, but not the Selected flag.
  copy.Assign(list);
  ASSERT_EQ(copy.Count(), 4);
  EXPECT_EQ(copy[1].Selection, 4);
  EXPECT_EQ(copy[1].SubfamilyNameID, 300);
  EXPECT_EQ(copy[1].StyleName.DefaultName(), "Same");
  EXPECT_FALSE(copy[1].Selected);
  copy.DeleteInstance(0);
  EXPECT_EQ(copy.Count(), 3);
  EXPECT_THROW(copy.DeleteInstance(3), EListError);
}

}  // namespace
}  // namespace vc
