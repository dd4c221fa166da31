/*
 * Checks STAT axis value records: which coordinates a record covers, which records survive when
 * the axes are restricted to a box, and how records, names and undo data pass through streams.
 * Most tests start from the wght and wdth axes of an Axes object, fill a list bound to them
 * through AddRecord, then call the list and compare. Records point to axes in memory but name them
 * by index in project streams, so writer and reader need the same axis order. The two tests at the
 * end read STAT tables from font files with LoadStat and compare the records, printed by Lines,
 * with the output of an external script.
 */
#include "variation/style_attributes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "fontdata/table_name.h"
#include "runtime/lists_integerlist.h"
#include "../support/oracle.h"
#include "font_axes_reader.h"
#include "stream_bytes.h"
#include "variation/variation_axes.h"

namespace vc {
namespace {

using testing::StreamOf;
using testing::TBytes;

// Raw 16.16 limits that mean "no limit" in a format 2 record. They must be compared as raw
// integers: converted to a number they look like ordinary ends, -32768 and about 32767.99998.
constexpr int32_t kNoLower = INT32_MIN;
constexpr int32_t kNoUpper = INT32_MAX;

TFixedRec Fixed(double aValue) {
  TFixedRec r;
  r.SetValue(aValue);
  return r;
}

// Axes wght 100 ... 900 and wdth 50 ... 200, both in use.
struct Axes {
  Axes() {
    wght = axes.AddVariationAxis(-1);
    wght->InitByTag(TTag("wght"));
    wght->minValue = 100, wght->defaultValue = 400, wght->maxValue = 900;
    wdth = axes.AddVariationAxis(-1);
    wdth->InitByTag(TTag("wdth"));
    wdth->minValue = 50, wdth->defaultValue = 100, wdth->maxValue = 200;
    // Done after both axes are added, and again whenever axisUsed changes. The coordinates given
    // to SubSet follow the axes in use: wght first, then wdth.
    axes.RebuildIds();
  }
  TVariationAxes axes;
  TVariationAxis* wght;
  TVariationAxis* wdth;
};

// aMin and aMax are raw 16.16 values, from Raw or the two limits above, not plain axis units; they
// matter for format 2 only. The list keeps the record and the caller gets a pointer for setting
// more fields. Tests hold such pointers while adding further records, so adding must not move
// existing ones.
TStatAxisValue* AddRecord(TStatAxisValues& aList, uint16_t aFormat, TVariationAxis* aAxis, double aValue,
                          int32_t aMin = 0, int32_t aMax = 0) {
  TStatAxisValue* r = aList.AddStatAxisValue();
  r->format = aFormat;
  r->AddAxisValue(aAxis, aValue);
  r->rangeMinValue = TFixedRec::FromInt32(aMin);
  r->rangeMaxValue = TFixedRec::FromInt32(aMax);
  return r;
}

// The 16.16 integer of a value, for example 500 * 65536 = 32768000.
int32_t Raw(double aValue) { return Fixed(aValue).AsInt32(); }

// Formats 1 and 3 cover just their own value, with a tiny tolerance: 400.00000005 counts as 400,
// 400.001 does not. Format 2 includes both of its ends. The question is about one value on one
// axis, so a format 4 record and a format 1 record with two pairs answer false even for their own
// 400.
TEST(StatAxisValue, InRangeByFormat) {
  Axes a;
  TStatAxisValues list(a.axes);
  TStatAxisValue* single = AddRecord(list, 1, a.wght, 400);
  TStatAxisValue* linked = AddRecord(list, 3, a.wght, 700);
  TStatAxisValue* open = AddRecord(list, 2, a.wght, 400, kNoLower, kNoUpper);
  TStatAxisValue* below = AddRecord(list, 2, a.wght, 400, kNoLower, Raw(500));
  TStatAxisValue* above = AddRecord(list, 2, a.wght, 400, Raw(300), kNoUpper);
  TStatAxisValue* closed = AddRecord(list, 2, a.wght, 400, Raw(300), Raw(500));
  TStatAxisValue* multiple = AddRecord(list, 4, a.wght, 400);
  TStatAxisValue* twoPairs = AddRecord(list, 1, a.wght, 400);
  twoPairs->AddAxisValue(a.wdth, 100);
  struct Case {
    TStatAxisValue* record;
    double value;
    bool expected;
  };
  for (const Case c : {Case{single, 400, true}, {single, 400.00000005, true}, {single, 400.001, false},
                       {linked, 700, true}, {linked, 400, false}, {open, -30000, true}, {open, 30000, true},
                       {below, -1000, true}, {below, 500, true}, {below, 500.01, false}, {above, 299.9, false},
                       {above, 9000, true}, {closed, 300, true}, {closed, 500, true}, {closed, 500.5, false},
                       {closed, 299, false}, {multiple, 400, false}, {twoPairs, 400, false}})
    EXPECT_EQ(c.record->InRange(c.value), c.expected) << c.record->format << " " << c.value;
  EXPECT_EQ(closed->ValuesToString(), "wght 400 [300 - 500]");
  EXPECT_EQ(above->ValuesToString(), "wght 400 [300 - INF]");
  EXPECT_EQ(open->ValuesToString(), "wght 400 [-INF - INF]");
  EXPECT_EQ(twoPairs->ValuesToString(), "wght 400 wdth 100");
  // A linked value is printed for format 3 only; the format 1 record gives an empty string.
  linked->linkedValue = 701.25;
  EXPECT_EQ(linked->LinkedToString(), "701.25");
  EXPECT_EQ(single->LinkedToString(), "");
  EXPECT_EQ(closed->FormatToString(), "Range");
  EXPECT_EQ(multiple->FormatToString(), "Multiple");
  // Bit 0 is the older sibling flag and bit 1 the elided flag. SetFlags replaces both, so the
  // later 2 also clears the older sibling.
  closed->SetFlags(3);
  EXPECT_EQ(closed->FlagsToString(), "Older sibling & Elided");
  closed->SetFlags(2);
  EXPECT_EQ(closed->Flags(), 2);
  EXPECT_EQ(closed->FlagsToString(), "Elided");
}

// The linkedValue serves as a label here, so that the survivors can be recognised afterwards by
// number and order.
TEST(StatAxisValues, SubSetDropsAndNarrows) {
  Axes a;
  TStatAxisValues list(a.axes);
  AddRecord(list, 1, a.wght, 200)->linkedValue = 1;             // below the box: dropped
  AddRecord(list, 3, a.wght, 700)->linkedValue = 2;             // on the edge: kept
  AddRecord(list, 2, a.wght, 400, kNoLower, kNoUpper)->linkedValue = 3;  // kept as it is
  AddRecord(list, 2, a.wght, 300, Raw(200), Raw(350))->linkedValue = 4;  // narrowed to 300 ... 350
  AddRecord(list, 2, a.wght, 800, Raw(750), Raw(850))->linkedValue = 5;  // above: dropped
  AddRecord(list, 2, a.wght, 800, Raw(650), kNoUpper)->linkedValue = 6;  // open end kept
  AddRecord(list, 2, a.wght, 100, kNoLower, Raw(250))->linkedValue = 7;  // below: dropped
  // A record with several pairs needs all of them inside the box: wght 500 fits in both records,
  // but wdth 150 lies beyond 120, so label 9 goes.
  TStatAxisValue* inside = AddRecord(list, 4, a.wght, 500);
  inside->AddAxisValue(a.wdth, 100);
  inside->linkedValue = 8;
  TStatAxisValue* outside = AddRecord(list, 4, a.wght, 500);
  outside->AddAxisValue(a.wdth, 150);
  outside->linkedValue = 9;
  // The first argument holds the lower corner and the second the upper: wght 300 ... 700, wdth 50
  // ... 120.
  list.SubSet(TVarCoordinates{300, 50}, TVarCoordinates{700, 120});
  std::vector<double> kept;
  for (int i = 0; i < list.Count(); ++i) kept.push_back(list.Items(i).linkedValue);
  EXPECT_EQ(kept, (std::vector<double>{2, 3, 4, 6, 8}));
  EXPECT_EQ(list.Items(1).rangeMinValue.AsInt32(), kNoLower);
  EXPECT_EQ(list.Items(1).rangeMaxValue.AsInt32(), kNoUpper);
  EXPECT_DOUBLE_EQ(list.Items(2).rangeMinValue.GetValue(), 300);
  EXPECT_DOUBLE_EQ(list.Items(2).rangeMaxValue.GetValue(), 350);
  // The lower end 650 is already inside the box, and the open upper end keeps its marker instead
  // of becoming 700.
  EXPECT_DOUBLE_EQ(list.Items(3).rangeMinValue.GetValue(), 650);
  EXPECT_EQ(list.Items(3).rangeMaxValue.AsInt32(), kNoUpper);

  // A record on an axis not in use stays whatever the box.
  a.wdth->axisUsed = false;
  a.axes.RebuildIds();
  AddRecord(list, 1, a.wdth, 500);
  list.SubSet(TVarCoordinates{300}, TVarCoordinates{700});
  EXPECT_EQ(list.Count(), 6);
}

TEST(StatAxisValues, BestValueIsNearestSinglePairOnTheAxis) {
  Axes a;
  TStatAxisValues list(a.axes);
  // A decoy: its wght value of 450 would be an exact hit, but a record with two pairs is not
  // considered. The wdth record at 450 is on the wrong axis.
  TStatAxisValue* twoPairs = AddRecord(list, 4, a.wght, 450);
  twoPairs->AddAxisValue(a.wdth, 100);
  AddRecord(list, 1, a.wdth, 450);
  TStatAxisValue* at400 = AddRecord(list, 1, a.wght, 400);
  TStatAxisValue* at500 = AddRecord(list, 2, a.wght, 500, Raw(450), Raw(600));
  // 450 is 50 away from both records, and the earlier one wins the tie. The distance is taken to
  // the nominal value: that 450 lies in the second record's range of 450 ... 600 does not help it.
  EXPECT_EQ(list.GetBestValue(a.wght, 450), at400);
  EXPECT_EQ(list.GetBestValue(a.wght, 470), at500);
  // There is no limit on the distance, so a value far outside still finds its nearest record. Null
  // is returned only when no record has a single pair on that axis.
  EXPECT_EQ(list.GetBestValue(a.wght, -1000), at400);
  TVariationAxes other;
  EXPECT_EQ(list.GetBestValue(other.AddVariationAxis(-1), 450), nullptr);
}

TEST(StyleAttributes, ProjectStreamGoldenBytesRoundTripAndOlderVersion) {
  Axes a;
  TStyleAttributes style(a.axes);
  TStatAxisValue* r = AddRecord(style.StatAxisValues, 2, a.wdth, 100, Raw(75), kNoUpper);
  r->OlderSiblingFont = true;
  r->ValueNames.SetDefaultName("Wide");
  r->linkedValue = 0.5;
  style.ElidedFallbackNames.SetDefaultName("Book");
  TMemoryStream out;
  style.SaveToProjectStream(out);
  TBytes expected;
  // Layout: version, record count, older sibling, elidable, format, names, then the range. Counts
  // and doubles are stored low byte first, but the format and the raw range ends high byte first;
  // the open end goes out as its raw marker 7FFFFFFF.
  expected.LE32(2).LE32(1).Bool(true).Bool(false).BE16(2).Names("Wide").BE32(uint32_t(Raw(75))).BE32(0x7FFFFFFF);
  // The linked value is followed by the number of pairs, and each pair by axis index and value;
  // wdth is index 1. The fallback names come last, after the records.
  expected.Dbl(0.5).LE32(1).LE32(1).Dbl(100).Names("Book");
  EXPECT_EQ(out.Bytes(), expected.b);

  TStyleAttributes back(a.axes);
  auto in = StreamOf(expected);
  back.LoadFromProjectStream(in);
  EXPECT_EQ(in.Position(), in.Size());
  ASSERT_EQ(back.StatAxisValues.Count(), 1);
  const TStatAxisValue& b = back.StatAxisValues.Items(0);
  EXPECT_EQ(b.Flags(), 1);
  EXPECT_EQ(b.format, 2);
  EXPECT_EQ(b.ValueNames.DefaultName(), "Wide");
  EXPECT_EQ(b.rangeMinValue.AsInt32(), Raw(75));
  EXPECT_EQ(b.rangeMaxValue.AsInt32(), kNoUpper);
  EXPECT_EQ(b.linkedValue, 0.5);
  ASSERT_EQ(b.axisCombinations.Count(), 1);
  // The stored index 1 is turned back into a pointer to the axis at that place in the list given
  // to the constructor.
  EXPECT_EQ(b.axisCombinations.Items(0).axis, a.wdth);
  EXPECT_EQ(back.ElidedFallbackNames.DefaultName(), "Book");

  // Version 1 keeps its names in the older form (a second 32-bit value per
  // entry).
  TBytes v1;
  // The 300 after the language 1033, and the 2 further down, are the additional values; the reader
  // has to step over them, or all later fields would be read from the wrong place.
  v1.LE32(1).LE32(1).Bool(false).Bool(true).BE16(1).LE32(1).LE32(1033).LE32(300).Uni("Bold").LE32(0).LE32(0);
  v1.Dbl(0).LE32(1).LE32(0).Dbl(700).LE32(1).LE32(1033).LE32(2).Uni("Regular");
  auto s1 = StreamOf(v1);
  // The target still holds the record from the load above, so this also shows that loading
  // replaces the old records rather than adding to them.
  back.LoadFromProjectStream(s1);
  EXPECT_EQ(s1.Position(), s1.Size());
  EXPECT_EQ(back.StatAxisValues.Items(0).ValueNames.DefaultName(), "Bold");
  EXPECT_TRUE(back.StatAxisValues.Items(0).Elidable);
  EXPECT_EQ(back.StatAxisValues.Items(0).axisCombinations.Items(0).axis, a.wght);
  EXPECT_EQ(back.ElidedFallbackNames.DefaultName(), "Regular");
}

TEST(StyleAttributes, DamagedStreamsLeaveEverythingUnchanged) {
  Axes a;
  TStyleAttributes style(a.axes);
  AddRecord(style.StatAxisValues, 1, a.wght, 700)->ValueNames.SetDefaultName("Bold");
  style.ElidedFallbackNames.SetDefaultName("Regular");
  TMemoryStream good;
  style.SaveToProjectStream(good);
  const std::vector<uint8_t> bytes = good.Bytes();

  std::vector<TBytes> cases(4);
  // The first four cases have well-formed integers with impossible contents. The count of
  // 0x10000000 must be refused because the stream cannot hold that many records.
  cases[0].LE32(3).LE32(0).LE32(0);                         // newer version
  cases[1].LE32(2).LE32(0x80000000u);                       // negative count
  cases[2].LE32(2).LE32(0x10000000);                        // count beyond the bytes
  // Zeros(4) covers the two flags and the format, LE32(0) the empty names, and Zeros(16) the two
  // range ends and the linked value. With indexes 0 and 1 valid, 2 is the first one out of range.
  cases[3].LE32(2).LE32(1).Zeros(4).LE32(0).Zeros(16).LE32(1).LE32(2).Dbl(0).LE32(0);  // axis index 2 of 2 axes
  // Adds each shorter beginning of a good stream, from no bytes to all but the last, so that a cut
  // in any field is tried. In a failure message, case c from 4 on is the first c - 4 bytes.
  for (size_t n = 0; n < bytes.size(); ++n) cases.emplace_back().b.assign(bytes.begin(), bytes.begin() + long(n));
  for (size_t c = 0; c < cases.size(); ++c) {
    auto in = StreamOf(cases[c]);
    EXPECT_THROW(style.LoadFromProjectStream(in), EReadException) << c;
    // The load must be all or nothing. ASSERT is used because the next check reads record 0.
    ASSERT_EQ(style.StatAxisValues.Count(), 1);
    EXPECT_EQ(style.StatAxisValues.Items(0).ValueNames.DefaultName(), "Bold");
    EXPECT_EQ(style.ElidedFallbackNames.DefaultName(), "Regular");
  }
}

TEST(StatAxisValues, AxisDeletionUndoRestoresPositions) {
  Axes a;
  TStatAxisValues list(a.axes);
  // The linkedValue holds the original position, 0 to 4, so the order can be compared after the
  // undo. Records 1, 3 and 4 use wdth.
  AddRecord(list, 1, a.wght, 100)->linkedValue = 0;
  AddRecord(list, 1, a.wdth, 75)->linkedValue = 1;
  AddRecord(list, 1, a.wght, 400)->linkedValue = 2;
  TStatAxisValue* both = AddRecord(list, 4, a.wght, 700);
  both->AddAxisValue(a.wdth, 100);
  both->linkedValue = 3;
  AddRecord(list, 1, a.wdth, 125)->linkedValue = 4;
  // The mark must be set before saving: the undo data takes in the records that use a marked axis.
  a.wdth->MarkForDeletion();
  TMemoryStream undo;
  WriteInteger(undo, 77);  // the count is filled in place, not at the stream's start
  list.SaveToUndoStreamAxis(undo);
  EXPECT_EQ(undo.Position(), undo.Size());
  undo.SetPosition(4);
  EXPECT_EQ(ReadInteger(undo), 3);

  // A record goes as soon as one of its pairs uses the axis, so the one with both wght and wdth
  // disappears too; records 0 and 2 remain.
  list.DeleteVariationAxis(a.wdth->ItemIndex());
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(1).linkedValue, 2);

  // A position beyond the list changes nothing.
  const std::vector<uint8_t> saved = undo.Bytes();
  TBytes bad;
  // Drops the leading 77, so bytes 0 to 3 are the count and byte 4 belongs to the first saved
  // position. Setting it to 9 puts that position far outside a list of two.
  bad.b.assign(saved.begin() + 4, saved.end());
  bad.b[4] = 9;
  auto badStream = StreamOf(bad);
  EXPECT_THROW(list.LoadFromUndoStreamAxis(badStream), EReadException);
  EXPECT_EQ(list.Count(), 2);

  undo.SetPosition(4);
  // Putting the records back in ascending order makes the saved positions fit: 0 2 becomes 0 1 2,
  // then 3 and 4 follow at the end. In the opposite order the first insertion would aim beyond the
  // list.
  list.LoadFromUndoStreamAxis(undo);
  std::vector<double> order;
  for (int i = 0; i < list.Count(); ++i) order.push_back(list.Items(i).linkedValue);
  EXPECT_EQ(order, (std::vector<double>{0, 1, 2, 3, 4}));
  EXPECT_EQ(list.Items(3).axisCombinations.Items(1).axis, a.wdth);
}

TEST(StyleAttributes, NamesAreRegisteredAndCollected) {
  Axes a;
  TStyleAttributes style(a.axes);
  AddRecord(style.StatAxisValues, 1, a.wght, 700)->ValueNames.SetDefaultName("Bold");
  AddRecord(style.StatAxisValues, 1, a.wght, 400)->ValueNames.SetDefaultName("Regular");
  TNameList names;
  // The name list already holds "Regular" under id 2, so the fallback name and the 400 record
  // reuse that id. "Bold" is not there and gets a new one, 256, the first id the name table leaves
  // to fonts.
  names.SetNameString(3, 1, 1033, 2, "Regular");
  style.AddToName(names);
  EXPECT_EQ(style.ElidedFallbackNames.DefaultName(), "Regular");
  EXPECT_EQ(style.ElidedFallbackNameID, 2);
  EXPECT_EQ(style.StatAxisValues.Items(0).valueNameID, 256);
  EXPECT_EQ(style.StatAxisValues.Items(1).valueNameID, 2);

  // A name read from a font is handed to whatever uses its id. Id 2 is shared, so one call reaches
  // both the fallback names and the 400 record; 257 belongs to nothing and gives false.
  EXPECT_TRUE(style.ProcessNaming(1031, 2, "Standard"));
  EXPECT_EQ(style.ElidedFallbackNames.NameByLanguage(1031), "Standard");
  EXPECT_EQ(style.StatAxisValues.Items(1).ValueNames.NameByLanguage(1031), "Standard");
  EXPECT_TRUE(style.ProcessNaming(1031, 256, "Fett"));
  EXPECT_EQ(style.StatAxisValues.Items(0).ValueNames.NameByLanguage(1031), "Fett");
  EXPECT_FALSE(style.ProcessNaming(1033, 257, "Other"));

  // Copied into a font with its axes in the same order, pairs are found by
  // tag and bound to that font's axes; the fallback id is not copied.
  Axes other;
  TStyleAttributes copy(other.axes);
  // The target has its own axis objects, so copied pairs must not keep pointing at those of the
  // source; the IncludesAxis checks below tell the two apart.
  copy.Assign(style);
  EXPECT_EQ(copy.ElidedFallbackNameID, -1);
  EXPECT_EQ(copy.ElidedFallbackNames.NameByLanguage(1031), "Standard");
  const TAxisCombinations& pairs = copy.StatAxisValues.Items(0).axisCombinations;
  EXPECT_EQ(pairs.FindByTag(TTag("wght")), &pairs.Items(0));
  EXPECT_EQ(pairs.Items(0).axis, other.wght);
  EXPECT_TRUE(pairs.IncludesAxis(other.wght));
  EXPECT_FALSE(pairs.IncludesAxis(a.wght));
  EXPECT_EQ(pairs.FindByTag(TTag("wdth")), nullptr);
  // An existing pair is changed in place, from 700 to 600, while a missing axis gets a new pair:
  // the count goes from 1 to 2. The reference pairs sees this because it refers to the same
  // record.
  copy.StatAxisValues.Items(0).axisCombinations.ForceAxisValue(other.wght, 600);
  copy.StatAxisValues.Items(0).axisCombinations.ForceAxisValue(other.wdth, 90);
  EXPECT_EQ(pairs.Count(), 2);
  EXPECT_EQ(pairs.Items(0).value, 600);
  // Clearing puts the fallback names back to their initial "Regular" instead of leaving them
  // empty.
  copy.Clear();
  EXPECT_EQ(copy.StatAxisValues.Count(), 0);
  EXPECT_EQ(copy.ElidedFallbackNames.DefaultName(), "Regular");
}

TEST(StatAxisValues, SelectionAndCombinedProperties) {
  Axes a;
  TStatAxisValues list(a.axes);
  AddRecord(list, 1, a.wght, 300)->Elidable = true;
  AddRecord(list, 1, a.wdth, 75);
  AddRecord(list, 1, a.wght, 700)->Elidable = true;
  TIntegerList selection;
  selection.Add(2);
  selection.Add(0);
  // With false the index list is applied to the records' Selected marks, with true the marks are
  // collected into the list. They come back in record order, so 2, 0 returns as 0, 2.
  list.SyncSelection(selection, false);
  TIntegerList back;
  list.SyncSelection(back, true);
  EXPECT_EQ(back.Items(), (std::vector<int32_t>{0, 2}));
  TIntegerList outside;
  outside.Add(1);
  outside.Add(3);
  // Index 3 is outside three records. The whole list is checked before any mark changes: record 1
  // is not selected although its index was valid, and record 2 keeps its mark.
  EXPECT_THROW(list.SyncSelection(outside, false), EListError);
  EXPECT_FALSE(list.Items(1).Selected);
  EXPECT_TRUE(list.Items(2).Selected);

  // Only the selected records 0 and 2 are combined. They agree on format, axis and flags, but
  // their values 300 and 700 differ and so give cpMultiple. Record 1, on wdth and not elidable,
  // would have spoiled the axis and the flag as well.
  const TCombinedAxisValueProperties c = list.CalcCombinedProperties();
  EXPECT_TRUE(c.fFormat.Equals(1));
  EXPECT_TRUE(c.fAxisIndex.Equals(0));
  EXPECT_EQ(c.fValueDefault.fCombined, TCombinedProperty::cpMultiple);
  EXPECT_TRUE(c.fElidable.Equals(true));
  EXPECT_TRUE(c.fOlderSiblingFont.Equals(false));

  TAxisCombinations& pairs = list.Items(0).axisCombinations;
  // The pairs of a record have a selection of their own, independent of the record's Selected
  // mark.
  pairs.AddAxisValue(a.wdth, 100);
  TIntegerList one;
  one.Add(1);
  pairs.SyncSelection(one, false);
  EXPECT_TRUE(pairs.Items(1).Selected && !pairs.Items(0).Selected);
  pairs.ClearSelection();
  EXPECT_FALSE(pairs.Items(1).Selected);
}

// The font must be installed at this path. The record count of 11 and the place of the regular
// record, checked further down, hold for this particular file.
const char* const kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

// A test-side reader of a font's STAT axis value records (formats 1 to 4).
void LoadStat(const std::string& aPath, TStyleAttributes& aStyle, TVariationAxes& aAxes) {
  TMemoryStream font;
  font.LoadFromFile(aPath);
  uint32_t offset = 0, length = 0;
  // A failing ASSERT leaves only this helper, not the calling test, and it needs a function that
  // returns void.
  ASSERT_TRUE(testing::FindTable(font, "STAT", offset, length));
  // Skips the four bytes of the table version. Offsets in the header count from the start of the
  // table, not of the file, so offset is added each time.
  font.SetPosition(offset + 4);
  const uint16_t axisSize = ReadUInt16BE(font);
  const uint16_t axisCount = ReadUInt16BE(font);
  const uint32_t axesOffset = ReadUInt32BE(font);
  const uint16_t valueCount = ReadUInt16BE(font);
  const uint32_t valuesOffset = ReadUInt32BE(font);
  aStyle.ElidedFallbackNameID = ReadUInt16BE(font);
  TDesignAxes design;
  for (int i = 0; i < axisCount; ++i) {
    // Moves by the record size the table states, not by a fixed one; of each axis record only the
    // tag is needed.
    font.SetPosition(offset + axesOffset + i * axisSize);
    design.push_back(ReadTag(font));
  }
  // Records name an axis by its place in the STAT table, which may differ from the order in aAxes,
  // so the lookup goes through the tag.
  auto axisOf = [&](uint16_t aIndex) { return aAxes.FindByTag(design.at(aIndex)); };
  for (int i = 0; i < valueCount; ++i) {
    font.SetPosition(offset + valuesOffset + 2 * i);
    // The entries of the offset array are relative to the start of that array, not to the table.
    font.SetPosition(offset + valuesOffset + ReadUInt16BE(font));
    TStatAxisValue* r = aStyle.StatAxisValues.AddStatAxisValue();
    r->format = ReadUInt16BE(font);
    // The second word is the number of pairs in format 4 and the axis index in the other formats,
    // so it can be used only once the format is known.
    const uint16_t axisOrCount = ReadUInt16BE(font);
    r->SetFlags(ReadUInt16BE(font));
    r->valueNameID = ReadUInt16BE(font);
    if (r->format == 4) {
      for (int p = 0; p < axisOrCount; ++p) {
        const uint16_t axis = ReadUInt16BE(font);
        r->AddAxisValue(axisOf(axis), FixedToDouble(ReadInt32BE(font)));
      }
      continue;
    }
    r->AddAxisValue(axisOf(axisOrCount), FixedToDouble(ReadInt32BE(font)));
    if (r->format == 2) {
      // The ends are taken over as raw integers, so the markers for "no limit" survive exactly.
      r->rangeMinValue = TFixedRec::FromInt32(ReadInt32BE(font));
      r->rangeMaxValue = TFixedRec::FromInt32(ReadInt32BE(font));
    }
    if (r->format == 3) r->linkedValue = FixedToDouble(ReadInt32BE(font));
  }
}

// A value as Python's repr prints it (the values here are integral or
// short decimals).
std::string Repr(double aValue) {
  char text[40];
  // Whole numbers need the ".0" that Python prints, such as "400.0"; the %g form below would give
  // "400".
  if (aValue == double(int64_t(aValue))) {
    std::snprintf(text, sizeof text, "%.1f", aValue);
    return text;
  }
  // The shortest form that reads back as the same double.
  for (int precision = 1; precision <= 17; ++precision) {
    // Precision grows until the text reads back as the same double: 0.1 stops at one digit.
    // Seventeen digits are enough for any double, so the loop ends with an exact form.
    std::snprintf(text, sizeof text, "%.*g", precision, aValue);
    if (std::strtod(text, nullptr) == aValue) break;
  }
  return text;
}

std::vector<std::string> Lines(const TStatAxisValues& aList) {
  std::vector<std::string> lines;
  for (int i = 0; i < aList.Count(); ++i) {
    const TStatAxisValue& r = aList.Items(i);
    std::string line = std::to_string(r.format) + " " + std::to_string(r.Flags());
    for (int p = 0; p < r.axisCombinations.Count(); ++p)
      line += " " + TagToString(r.axisCombinations.Items(p).axis->AxisTag) + "=" + Repr(r.axisCombinations.Items(p).value);
    if (r.format == 3) line += " " + Repr(r.linkedValue);
    if (r.format == 2) line += " " + Repr(r.rangeMinValue.GetValue()) + " " + Repr(r.rangeMaxValue.GetValue());
    lines.push_back(line);
  }
  return lines;
}

TEST(StyleAttributes, InterSubSetKeepsWhatTheInstancerKeeps) {
  TVariationAxes axes;
  testing::LoadFontAxes(kInter, axes);
  TStyleAttributes style(axes);
  LoadStat(kInter, style, axes);
  const auto all = testing::RunOracleCached("variation/oracle/stat_oracle.py", {kInter});
  ASSERT_EQ(all.Status, 0);
  EXPECT_EQ(Lines(style.StatAxisValues), all.Lines());
  EXPECT_EQ(style.StatAxisValues.Count(), 11);

  // Taken and used before SubSet, which may remove records and with them the object behind the
  // reference.
  const TStatAxisValue& regular = style.StatAxisValues.Items(3);
  EXPECT_TRUE(regular.InRange(400));
  EXPECT_EQ(regular.ValuesToString(), "wght 400");
  EXPECT_EQ(regular.LinkedToString(), "700");
  EXPECT_EQ(style.StatAxisValues.GetBestValue(axes.FindByTag(TTag("wght")), 449), &regular);

  const auto kept = testing::RunOracleCached("variation/oracle/stat_oracle.py", {kInter, "wght=300:700"});
  ASSERT_EQ(kept.Status, 0);
  // The script restricts the weight only, so the -10 ... 0 given for the second axis must not drop
  // a record by itself.
  style.StatAxisValues.SubSet(TVarCoordinates{300, -10}, TVarCoordinates{700, 0});
  EXPECT_EQ(Lines(style.StatAxisValues), kept.Lines());
}

TEST(StyleAttributes, EveryRecordFormatOfAFontBuiltByFontTools) {
  // Formats 2 (open ends, and a range inside the weights kept), 3 and 4.
  const std::string font = std::string(VC_TEST_DATA_DIR) + "/variation/stat-formats.ttf";
  TVariationAxes axes;
  testing::LoadFontAxes(font, axes);
  TStyleAttributes style(axes);
  LoadStat(font, style, axes);
  const auto all = testing::RunOracle("variation/oracle/stat_oracle.py", {font});
  ASSERT_EQ(all.Status, 0);
  EXPECT_EQ(Lines(style.StatAxisValues), all.Lines());

  const TStatAxisValue& any = style.StatAxisValues.Items(1);
  EXPECT_TRUE(any.InRange(-32768));
  EXPECT_TRUE(any.InRange(32767.5));
  const TVariationAxis* wght = axes.FindByTag(TTag("wght"));
  EXPECT_EQ(style.StatAxisValues.GetBestValue(wght, 500), &style.StatAxisValues.Items(2));

  // Restricted to weights 300..700, single values and the format 4 record are
  // kept as fontTools' instancer keeps them. Ranges differ on purpose: ours
  // are narrowed to the weights kept, and a range without limits stays even
  // though its nominal value lies outside (the instancer drops it).
  const auto kept = testing::RunOracle("variation/oracle/stat_oracle.py", {font, "wght=300:700"});
  ASSERT_EQ(kept.Status, 0);
  style.StatAxisValues.SubSet(TVarCoordinates{300, 75}, TVarCoordinates{700, 125});
  // Takes the lines by value, since it removes from them while the caller still needs the full
  // list. The prefix "2 " marks a format 2 record.
  const auto withoutRanges = [](std::vector<std::string> aLines) {
    std::erase_if(aLines, [](const std::string& aLine) { return aLine.starts_with("2 "); });
    return aLines;
  };
  const std::vector<std::string> ours = Lines(style.StatAxisValues);
  EXPECT_EQ(withoutRanges(ours), withoutRanges(kept.Lines()));
  // The nominal 100 is outside 300 ... 700, yet the record stays because it has no limits; its
  // markers print here as the plain numbers they convert to.
  EXPECT_EQ(ours.at(1), "2 0 wght=100.0 -32768.0 32767.99998474121");
  EXPECT_EQ(ours.at(2), "2 2 wght=400.0 300.0 600.0");
  // With weights from 650 up, the range 300 ... 600 no longer overlaps the box and is dropped, so
  // the format 3 record moves up to index 2. Its linked value 900 lies outside the box, but only
  // the record's own value, 700, decides.
  style.StatAxisValues.SubSet(TVarCoordinates{650, 75}, TVarCoordinates{700, 125});
  EXPECT_EQ(Lines(style.StatAxisValues).at(2), "3 0 wght=700.0 900.0");
}

}  // namespace
}  // namespace vc
