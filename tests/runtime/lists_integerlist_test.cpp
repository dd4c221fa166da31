/*
 * Checks an integer list in its text form, its binary stream form and its change tracking. Make
 * builds the lists the tests start from. The text parser is lenient and turns bad entries into
 * zeros, whereas the stream reader raises on damaged data.
 */
#include "runtime/lists_integerlist.h"

#include <gtest/gtest.h>

#include "runtime/streams_stream.h"

namespace vc {
namespace {

TIntegerList Make(std::initializer_list<int32_t> v) {
  TIntegerList l;
  for (int32_t x : v) l.Add(x);
  return l;
}

TEST(IntegerList, TextForms) {
  EXPECT_EQ(Make({1, -2, 3}).ToCommaSeparated(), "1,-2,3");
  EXPECT_EQ(Make({7, 8}).ToLogString(), "7 | 8 | ");
  struct Case { const char* text; std::vector<int32_t> values; };
  // An entry that is no number or does not fit 32 bits becomes 0, and a trailing comma adds one
  // more 0. Blanks separate as commas do, and $10 and 0x11 are read as hexadecimal 16 and 17.
  for (const Case& c : {Case{" 4, x ,5", {4, 0, 5}}, Case{"", {}}, Case{"1 2", {1, 2}},
                        Case{"\"3\",$10,0x11", {3, 16, 17}}, Case{"1,", {1, 0}},
                        Case{"99999999999,-7", {0, -7}}, Case{"\"a,b\",6", {0, 6}}}) {
    TIntegerList l;
    l.FromCommaSeparated(c.text);
    EXPECT_EQ(l.Items(), c.values) << c.text;
  }
}

TEST(IntegerList, StreamFormAndDamagedInput) {
  // A little-endian 32-bit count of 2, then the values 1 and -1.
  const uint8_t bytes[] = {2, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  TBytesStream s(std::vector<uint8_t>(bytes, bytes + sizeof bytes));
  // Starts with a 9 so that the check shows loading replaces the old content instead of appending.
  TIntegerList l = Make({9});
  l.LoadFromStream(s);
  EXPECT_EQ(l.Items(), (std::vector<int32_t>{1, -1}));

  TMemoryStream out;
  TIntegerList().SaveToStream(out);
  EXPECT_EQ(out.Bytes(), std::vector<uint8_t>(4, 0));
  out.Clear();
  l.SaveToStream(out);
  EXPECT_EQ(out.Bytes(), std::vector<uint8_t>(bytes, bytes + sizeof bytes));

  // A huge or negative count and a truncated list raise without allocating.
  for (std::vector<uint8_t> bad : {std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4},
                                   std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF},
                                   std::vector<uint8_t>{2, 0, 0, 0, 1, 0, 0, 0, 1},
                                   std::vector<uint8_t>{2, 0}}) {
    // The first case claims 2147483647 entries but carries four bytes of data.
    TBytesStream b(bad);
    EXPECT_THROW(l.LoadFromStream(b), EReadException);
  }
}

TEST(IntegerList, ChangesAndOperations) {
  TIntegerList l;
  EXPECT_FALSE(l.Changed());
  EXPECT_TRUE(l.AllZero());
  l.Add(0);
  EXPECT_TRUE(l.Changed());
  l.ResetChanges();
  // The value is already present, so nothing is added and the list must not report a change.
  l.AddUnique(0);
  EXPECT_FALSE(l.Changed());
  l.AddUnique(5);
  EXPECT_TRUE(l.Changed());
  EXPECT_FALSE(l.AllZero());
  l.ResetChanges();
  l.Put(0, 3);
  EXPECT_TRUE(l.Changed());
  l.Swap(0, 1);
  EXPECT_EQ(l.Items(), (std::vector<int32_t>{5, 3}));
  EXPECT_THROW(l.Swap(0, 2), EListError);
  EXPECT_THROW(l.Get(-1), EListError);
  EXPECT_FALSE(Make({1, 2}).Matches(Make({2, 1})));
  EXPECT_TRUE(Make({1, 2}).Matches(Make({1, 2})));
  TIntegerList c;
  c.Assign(l);
  EXPECT_TRUE(c.Matches(l));
}

}  // namespace
}  // namespace vc
