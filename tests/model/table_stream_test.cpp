// Raw tables kept as bytes (hinting and unknown tables) and the gasp
// ranges: their project-stream forms, list operations and damaged input.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/fontcontainer.h"
#include "model/gasp_ranges.h"
#include "model/table_stream.h"
#include "runtime/utils_serialization.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace {

// Builds tables and ranges from byte strings, streams them out and in, and compares the results
// byte for byte. The small helpers write both the expected bytes and the damaged input by hand, so
// the tests do not lean on the writer they check. Tables are filled through their plain form,
// while lists and the extended form carry lengths and counts. Damaged input must raise
// EReadException and leave its target as it was before the call.
std::string Bytes(const TMemoryStream& aStream) {
  return std::string(reinterpret_cast<const char*>(aStream.Bytes().data()), aStream.Bytes().size());
}

// The shifts work on the unsigned value, so negative numbers come out as two's complement: 5 gives
// 05 00 00 00 and -1 gives FF FF FF FF.
std::string Le32(int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  return s;
}

// Writing leaves the position at the end, so it goes back to 0 for the reader. An empty string
// skips the write and gives a stream of size 0.
std::unique_ptr<TMemoryStream> StreamOf(const std::string& aBytes) {
  auto s = std::make_unique<TMemoryStream>();
  if (!aBytes.empty()) s->WriteBuffer(aBytes.data(), static_cast<int64_t>(aBytes.size()));
  s->SetPosition(0);
  return s;
}

// The plain form has no length in front, so the table takes the whole stream as its bytes.
template <class T>
std::unique_ptr<T> TableWith(const char* aTag, const std::string& aBytes) {
  auto table = std::make_unique<T>(TTag(aTag));
  auto s = StreamOf(aBytes);
  table->LoadFromStream(*s);
  return table;
}

std::string BytesOf(const TTableStream& aTable) { return Bytes(aTable.MemoryStream()); }

TEST(TableStream, ExtendedFormKeepsTheBytes) {
  // The length 5 is needed because the literal begins with a zero byte; without it the string
  // would be empty.
  const std::string bytes("\x00\x01\xB0\x02\xFF", 5);
  auto table = TableWith<TTableHinting>("fpgm", bytes);
  TMemoryStream s;
  table->SaveToStreamEx(s);
  EXPECT_EQ(Bytes(s), Le32(5) + bytes);
  s.SetPosition(0);
  TTableHinting back(TTag("fpgm"));
  back.LoadFromStreamEx(s);
  EXPECT_EQ(BytesOf(back), bytes);
  // The reader must stop right after its own 4 + 5 bytes, or whatever follows in the same stream
  // would be misread.
  EXPECT_EQ(s.GetPosition(), s.GetSize());

  // An empty table: an int32 0 in the extended form, nothing in the plain
  // one, and still a table (kept through import and export).
  TTableUnknown empty(TTag("BASE"));
  TMemoryStream plain, extended;
  empty.SaveToStream(plain);
  empty.SaveToStreamEx(extended);
  EXPECT_EQ(plain.GetSize(), 0);
  EXPECT_EQ(Bytes(extended), Le32(0));
  EXPECT_FALSE(empty.IsEmpty());
}

TEST(TableStream, DamagedExtendedFormRaises) {
  // In turn: a negative length, a length of 6 with only 3 bytes behind it, and 2 bytes where the
  // length itself needs 4.
  for (const std::string& damaged : {Le32(-1), Le32(6) + "abc", std::string("\x01\x00", 2)}) {
    auto s = StreamOf(damaged);
    TTableUnknown table(TTag("MATH"));
    EXPECT_THROW(table.LoadFromStreamEx(*s), EReadException) << damaged.size();
    EXPECT_EQ(table.MemoryStream().GetSize(), 0);
  }
}

TEST(TableStream, ListsRoundTripAndLookUpByTag) {
  TUnknownTables list;
  list.Add(TableWith<TTableUnknown>("BASE", "one"));
  list.Add(TableWith<TTableUnknown>("MATH", "two!"));
  list.Add(TableWith<TTableUnknown>("BASE", "three"));
  // The first of two tables of one tag.
  EXPECT_EQ(BytesOf(*list.TableByTag(TTag("BASE"))), "one");
  EXPECT_EQ(list.TableByTag(TTag("EBDT")), nullptr);

  TMemoryStream s;
  list.SaveToStream(s);
  // The list form is version 2, the count, then for each table its four tag characters, its length
  // and its bytes. Tables keep the order in which they were added, also when a tag repeats.
  EXPECT_EQ(Bytes(s), Le32(2) + Le32(3) + "BASE" + Le32(3) + "one" + "MATH" + Le32(4) + "two!" + "BASE" + Le32(5) +
                          "three");
  s.SetPosition(0);
  TUnknownTables back;
  back.Add(TableWith<TTableUnknown>("kept", "x"));  // reading appends
  back.LoadFromStream(s);
  ASSERT_EQ(back.Count(), 4);
  EXPECT_EQ(TagToString(back[0].TableTag()), "kept");
  EXPECT_EQ(TagToString(back[3].TableTag()), "BASE");
  EXPECT_EQ(BytesOf(back[3]), "three");

  // Short tags are written blank padded.
  THintingTables hinting;
  hinting.Add(TableWith<TTableHinting>("cvt", "\x01\x02"));
  TMemoryStream h;
  hinting.SaveToStream(h);
  // Offset 8 skips the version and the count, 4 bytes each, and lands on the first tag.
  EXPECT_EQ(Bytes(h).substr(8, 4), "cvt ");

  // Removal takes both "BASE" tables, not just the first one that a lookup by tag would find.
  list.RemoveTable(TTag("BASE"));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(TagToString(list[0].TableTag()), "MATH");

  // Copies own their bytes.
  TUnknownTables copy;
  copy.Assign(back);
  // The source is emptied before the copy is read, so bytes shared between the two lists would
  // show up here.
  back.Clear();
  ASSERT_EQ(copy.Count(), 4);
  EXPECT_EQ(BytesOf(copy[1]), "one");
  EXPECT_EQ(BytesOf(*copy.AddTableCopy(copy[2])), "two!");
}

TEST(TableStream, ListStreamsOfVersionOneAndDamagedLists) {
  // Version 1 holds no tables, whatever follows.
  auto v1 = StreamOf(Le32(1) + Le32(1) + "BASE" + Le32(1) + "x");
  TUnknownTables list;
  list.LoadFromStream(*v1);
  EXPECT_EQ(list.Count(), 0);

  const std::string good = Le32(2) + Le32(2) + "BASE" + Le32(1) + "x" + "MATH" + Le32(2) + "yz";
  const std::vector<std::string> damaged = {
      Le32(2) + Le32(-1),                 // negative count
      Le32(2) + Le32(0x10000000),         // more tables than bytes
      good.substr(0, good.size() - 1),    // cut inside the last table
      Le32(2) + Le32(1) + "BASE" + Le32(-5),
  };
  for (size_t i = 0; i < damaged.size(); ++i) {
    auto s = StreamOf(damaged[i]);
    TUnknownTables target;
    EXPECT_THROW(target.LoadFromStream(*s), EReadException) << i;
    EXPECT_EQ(target.Count(), 0) << i;  // all or nothing
  }
  // Every cut of a good list raises or reads it whole.
  for (size_t n = 0; n < good.size(); ++n) {
    // EReadException is the one failure allowed: an exception of another type passes the catch and
    // fails the test.
    auto s = StreamOf(good.substr(0, n));
    TUnknownTables target;
    try {
      target.LoadFromStream(*s);
    } catch (const EReadException&) {
      EXPECT_EQ(target.Count(), 0) << n;
    }
  }
}

TEST(GaspRanges, GenerateSortAndMetrics) {
  struct TCase {
    int32_t Weight;
    int32_t FirstLimit;
  };
  // The weights sit on both sides of each step: 399 gives 9 and 400 gives 8, 699 gives 8 and 700
  // gives 7.
  for (const TCase& c : {TCase{300, 9}, TCase{399, 9}, TCase{400, 8}, TCase{699, 8}, TCase{700, 7}, TCase{900, 7}}) {
    TGaspRanges ranges;
    // This range must be gone afterwards: generating replaces the list, so the count is 3 and not
    // 4.
    ranges.AddGaspRange(1, 1);
    ranges.Generate(c.Weight);
    ASSERT_EQ(ranges.Count(), 3);
    EXPECT_EQ(ranges[0].RangeMaxPPEM, c.FirstLimit) << c.Weight;
    EXPECT_EQ(ranges[0].RangeGaspBehavior, 10);
    EXPECT_EQ(ranges[1].RangeMaxPPEM, 17);
    EXPECT_EQ(ranges[1].RangeGaspBehavior, 5);
    EXPECT_EQ(ranges[2].RangeMaxPPEM, 0xFFFF);
    EXPECT_EQ(ranges[2].RangeGaspBehavior, 15);
  }

  // Equal limits keep their order.
  TGaspRanges ranges;
  // The behaviours 1, 2 and 3 serve as marks of the insertion order, so the sorted list has to
  // read 2, 1, 3.
  ranges.AddGaspRange(17, 1);
  ranges.AddGaspRange(8, 2);
  ranges.AddGaspRange(17, 3);
  ranges.SortRangesByLimit();
  EXPECT_EQ(ranges[0].RangeGaspBehavior, 2);
  EXPECT_EQ(ranges[1].RangeGaspBehavior, 1);
  EXPECT_EQ(ranges[2].RangeGaspBehavior, 3);

  // Twelve ranges: only the first ten meet the metrics.
  TGaspRanges twelve;
  for (int i = 0; i < 12; ++i) twelve.AddGaspRange(100 + i, 0);
  TFontContainer font;
  font.ForceDefaultInstance();
  TVariationMetrics& metrics = font.FontMasters().DefaultMaster()->Metrics();
  twelve.UpdateMetrics(metrics);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(metrics.GetGasp(i), 100 + i);
  for (int i = 0; i < 10; ++i) metrics.SetGasp(i, 200 + i);
  // The way back has the same bound: indexes 0 to 9 take 200 to 209 from the metrics, while 10 and
  // 11 keep their 110 and 111.
  twelve.ProcessMetrics(metrics);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(twelve[i].RangeMaxPPEM, 200 + i);
  EXPECT_EQ(twelve[10].RangeMaxPPEM, 110);
  EXPECT_EQ(twelve[11].RangeMaxPPEM, 111);
}

TEST(GaspRanges, StreamForm) {
  TGaspRanges ranges;
  ranges.AddGaspRange(8, 10);
  ranges.AddGaspRange(70000, 5);  // beyond 16 bits: every larger size
  ranges.AddGaspRange(-3, 15);
  ranges[0].Selected = true;
  TMemoryStream s;
  ranges.SaveToStream(s);
  // The two leading int32 values are little-endian, but each range is two big-endian 16-bit words:
  // 8 and 10 give 00 08 00 0A. Limits are clamped to 16 bits, so 70000 becomes FF FF and -3
  // becomes 00 00.
  EXPECT_EQ(Bytes(s), Le32(1) + Le32(3) + std::string("\x00\x08\x00\x0A\xFF\xFF\x00\x05\x00\x00\x00\x0F", 12));
  s.SetPosition(0);
  TGaspRanges back;
  // Unlike the table lists, which append, reading ranges replaces what was there.
  back.AddGaspRange(1, 1);
  back.LoadFromStream(s);
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back[1].RangeMaxPPEM, 0xFFFF);
  // The selection mark has no place in the stream, so it is lost on the way.
  EXPECT_FALSE(back[0].Selected);

  // A behaviour beyond 16 bits is not written at all.
  ranges.AddGaspRange(20, 0x10000);
  TMemoryStream bad;
  EXPECT_THROW(ranges.SaveToStream(bad), EWriteException);
  // Three valid ranges stand before the bad one, yet none of them reaches the stream.
  EXPECT_EQ(bad.GetSize(), 0);

  // Damaged counts leave the ranges as they were.
  for (const std::string& damaged : {Le32(1) + Le32(-1), Le32(1) + Le32(2) + std::string("\x00\x08\x00\x0A", 4)}) {
    auto d = StreamOf(damaged);
    EXPECT_THROW(back.LoadFromStream(*d), EReadException);
    EXPECT_EQ(back.Count(), 3);
  }
}

TEST(GaspRanges, FontContainerOwnsTheLists) {
  TFontContainer font;
  font.Init(false, 0);
  ASSERT_EQ(font.GaspRanges().Count(), 1);
  EXPECT_EQ(font.GaspRanges()[0].RangeMaxPPEM, 0xFFFF);
  EXPECT_EQ(font.GaspRanges()[0].RangeGaspBehavior, 10);
  EXPECT_EQ(font.FontMasters().DefaultMaster()->Metrics().GetGasp(0), 0xFFFF);
  font.UnknownTables().Add(TableWith<TTableUnknown>("BASE", "base"));
  font.HintingTables().Add(TableWith<TTableHinting>("prep", "prep"));
  // A copy of the font holds copies of the lists.
  TFontContainer copy;
  copy.AssignVL14(font);
  // The source is cleared first, so the checks below hold only if the copy has tables of its own.
  font.ClearAll();
  ASSERT_EQ(copy.UnknownTables().Count(), 1);
  EXPECT_EQ(BytesOf(copy.UnknownTables()[0]), "base");
  ASSERT_EQ(copy.HintingTables().Count(), 1);
  EXPECT_EQ(BytesOf(copy.HintingTables()[0]), "prep");
  ASSERT_EQ(copy.GaspRanges().Count(), 1);
  EXPECT_EQ(copy.GaspRanges()[0].RangeGaspBehavior, 10);
  EXPECT_EQ(font.GaspRanges().Count(), 0);
  EXPECT_EQ(font.UnknownTables().Count(), 0);
  EXPECT_EQ(font.HintingTables().Count(), 0);
}

}  // namespace
}  // namespace vc
