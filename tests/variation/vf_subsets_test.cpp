// Variable-font subsets: the included set growing with each write, the last
// subset of a name found, copies, and the three stream levels against
// golden bytes, with newer list versions and damaged records.

#include "variation/vf_subsets.h"

#include <gtest/gtest.h>

#include <limits>

#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"
#include "stream_bytes.h"

namespace vc {
namespace {

using testing::TBytes;
using I = TVFSubsetInclude;

// Checks variable-font subsets on three nested levels: a list holds fonts, a font holds subsets,
// and a subset holds four values with a set telling which are included. The first tests drive
// setters, moves, lookup and copies directly. The stream tests compare against bytes assembled by
// hand in SubsetBytes and ListBytes, while FillList builds the same content through the setters,
// so writing and reading are held to one layout. FillList also supplies the prior content that a
// failed load has to leave intact.
TEST(VFSubsetsTest, IncludesGrowWithEachWrite) {
  TVFSubset s;
  EXPECT_TRUE(s.Includes().Empty());
  s.SetUserValue(400);
  EXPECT_EQ(s.Includes(), TVFSubsetIncludes{I::siUserValue});
  s.SetUserMinimum(300);
  EXPECT_EQ(s.Includes(), (TVFSubsetIncludes{I::siUserValue, I::siUserMinimum}));
  // Inclusion follows the call, not the value: writing again keeps the bit, and the two zeros
  // below still add theirs, which gives all four bits, 0x0F.
  s.SetUserValue(500);
  s.SetUserDefault(0);
  s.SetUserMaximum(0);
  EXPECT_EQ(s.Includes().Bits(), 0x0Fu);
  EXPECT_EQ(s.UserValue(), 500);
}

TEST(VFSubsetsTest, ExcludeKeepsTheValueAndMoveKeepsTheOthersInOrder) {
  TVFSubset s;
  s.SetUserDefault(300);
  s.Exclude(I::siUserDefault);
  EXPECT_TRUE(s.Includes().Empty());
  EXPECT_EQ(s.UserDefault(), 300);

  TVFVariableFonts fonts;
  for (const char* name : {"a", "b", "c", "d"}) fonts.Add()->SetName(name);
  auto names = [&] {
    std::string r;
    for (int i = 0; i < fonts.Count(); ++i) r += fonts[i].Name();
    return r;
  };
  // The target is the index after removal: taking "a" out of "abcd" leaves "bcd", and inserting it
  // at 2 gives "bcad".
  fonts.Move(0, 2);
  EXPECT_EQ(names(), "bcad");
  fonts.Move(3, 0);
  EXPECT_EQ(names(), "dbca");
  fonts.Move(1, 1);
  EXPECT_EQ(names(), "dbca");
  // With four entries, index 4 is already out of range. The order is compared again below to show
  // that a refused move shifts nothing.
  EXPECT_THROW(fonts.Move(0, 4), EListError);
  EXPECT_THROW(fonts.Move(-1, 0), EListError);
  EXPECT_EQ(names(), "dbca");
  TVFVariableFont& font = fonts[0];
  font.AddSubset()->SetName("x");
  font.AddSubset()->SetName("y");
  font.Move(1, 0);
  EXPECT_EQ(font[0].Name(), "y");
  EXPECT_THROW(font.Move(2, 0), EListError);
}

TEST(VFSubsetsTest, FindSubsetAndAssign) {
  TVFVariableFont font;
  font.SetName("Upright");
  TVFSubset* first = font.AddSubset();
  first->SetName("Weight");
  // Differs from its neighbours only in case, so the lookup below has to match case exactly and
  // then prefer the later of two equal names.
  font.AddSubset()->SetName("weight");
  TVFSubset* last = font.AddSubset();
  last->SetName("Weight");
  last->SetUserMaximum(700);
  EXPECT_EQ(font.FindSubset("Weight"), last);
  EXPECT_EQ(font.FindSubset("WEIGHT"), nullptr);

  TVFVariableFonts list, copy;
  list.Add()->Assign(font);
  // Assign has to replace this entry, not append to it, hence the count of 1 below.
  copy.Add()->SetName("old");
  copy.Assign(list);
  ASSERT_EQ(copy.Count(), 1);
  EXPECT_EQ(copy[0].Name(), "Upright");
  ASSERT_EQ(copy[0].Count(), 3);
  // The copy owns its own subsets, and the included set travels with the values.
  EXPECT_NE(&copy[0][2], last);
  EXPECT_EQ(copy[0][2].UserMaximum(), 700);
  EXPECT_EQ(copy[0][2].Includes(), TVFSubsetIncludes{I::siUserMaximum});
}

// All four doubles are written whether included or not. Flag 0x01 stands for the value, and 0x0E
// for minimum, maximum and default together.
TBytes SubsetBytes(const std::string& aName, double v, double mn, double mx, double df, uint32_t aIncludes) {
  return TBytes().Uni(aName).Dbl(v).Dbl(mn).Dbl(mx).Dbl(df).LE32(aIncludes);
}

// Two entries: "Upright" (wght pinned at 400, wdth narrowed) and "Empty".
TBytes ListBytes() {
  // Version, entry count, then for each entry its name, file name, subset count and subsets.
  return TBytes()
      .LE32(1)
      .LE32(2)
      .Uni("Upright")
      .Uni("Up.ttf")
      .LE32(2)
      .Add(SubsetBytes("Weight", 400, 0, 0, 0, 0x01))
      .Add(SubsetBytes("Width", 0, 75, 100, 87.5, 0x0E))
      .Uni("Empty")
      .Uni("")
      .LE32(0);
}

// Must stay in step with ListBytes. "Empty" gets no file name and no subsets, which are written as
// an empty string and a zero count.
void FillList(TVFVariableFonts& aList) {
  TVFVariableFont* up = aList.Add();
  up->SetName("Upright");
  up->SetFileName("Up.ttf");
  TVFSubset* w = up->AddSubset();
  w->SetName("Weight");
  w->SetUserValue(400);
  TVFSubset* d = up->AddSubset();
  d->SetName("Width");
  d->SetUserMinimum(75);
  d->SetUserMaximum(100);
  d->SetUserDefault(87.5);
  aList.Add()->SetName("Empty");
}

TEST(VFSubsetsTest, StreamLevelsAgainstGoldenBytes) {
  TVFVariableFonts list;
  FillList(list);
  TMemoryStream s;
  list.SaveToStream(s);
  EXPECT_EQ(s.Bytes(), ListBytes().b);

  TMemoryStream one;
  // A subset saved alone has the same bytes as inside a list, with no version or count before it.
  list[0][1].SaveToStream(one);
  EXPECT_EQ(one.Bytes(), SubsetBytes("Width", 0, 75, 100, 87.5, 0x0E).b);

  // Loading appends to what is there, at both list levels.
  TVFVariableFonts read;
  read.Add()->SetName("kept");
  TBytesStream in(ListBytes().b);
  read.LoadFromStream(in);
  EXPECT_EQ(in.Position(), in.Size());
  ASSERT_EQ(read.Count(), 3);
  EXPECT_EQ(read[0].Name(), "kept");
  EXPECT_EQ(read[1].FileName(), "Up.ttf");
  EXPECT_EQ(read[1][1].UserDefault(), 87.5);
  EXPECT_EQ(read[1][1].Includes(), (TVFSubsetIncludes{I::siUserMinimum, I::siUserMaximum, I::siUserDefault}));
  EXPECT_EQ(read[2].Count(), 0);

  TVFVariableFont entry;
  entry.AddSubset()->SetName("first");
  // A single entry carries no version. Of the flags 0xF5, binary 11110101, the low four bits 0101
  // remain, which is 0x05.
  TBytesStream entryIn(TBytes().Uni("E").Uni("e.ttf").LE32(1).Add(SubsetBytes("Weight", 1, 2, 3, 4, 0xF5)).b);
  entry.LoadFromStream(entryIn);
  ASSERT_EQ(entry.Count(), 2);
  EXPECT_EQ(entry.Name(), "E");
  EXPECT_EQ(entry[1].Includes().Bits(), 0x05u);  // only bits 0 to 3 mean anything
}

TEST(VFSubsetsTest, NewerVersionLoadsNothing) {
  TBytes bytes = TBytes().LE32(2).Add(TBytes(ListBytes()));  // a version-2 list has unknown content
  TVFVariableFonts list;
  list.Add()->SetName("kept");
  TBytesStream in(bytes.b);
  list.LoadFromStream(in);
  EXPECT_EQ(list.Count(), 1);
  // Only the version field has been read, so the stream stands right behind its four bytes.
  EXPECT_EQ(in.Position(), 4);
}

TEST(VFSubsetsTest, DamagedRecordsChangeNothing) {
  const std::vector<uint8_t> good = ListBytes().b;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The records fail in turn on a huge entry count, a negative one, a huge subset count, a name
  // length and a value that is not a number.
  std::vector<std::vector<uint8_t>> damaged{
      TBytes().LE32(1).LE32(0x7FFFFFFF).b,
      TBytes().LE32(1).LE32(uint32_t(-1)).b,
      TBytes().LE32(1).LE32(1).Uni("A").Uni("").LE32(0x10000000).b,
      TBytes().LE32(1).LE32(1).Uni("A").Uni("").LE32(1).LE32(0x40000000).b,  // name count past the end
      TBytes().LE32(1).LE32(1).Uni("A").Uni("").LE32(1).Add(SubsetBytes("W", nan, 0, 0, 0, 1)).b,
  };
  // Cuts the good bytes at lengths 0, 7, 14 and so on, always short of the full size. The empty
  // stream counts as damaged too.
  for (size_t n = 0; n < good.size(); n += 7) damaged.emplace_back(good.begin(), good.begin() + long(n));
  for (const auto& bytes : damaged) {
    TVFVariableFonts list;
    // Filled before loading, so that a partly applied load would show in the counts or the value
    // below.
    FillList(list);
    TBytesStream in(bytes);
    EXPECT_THROW(list.LoadFromStream(in), EReadException) << bytes.size() << " bytes";
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0].Count(), 2);
    EXPECT_EQ(list[0][0].UserValue(), 400);
  }
}

}  // namespace
}  // namespace vc
