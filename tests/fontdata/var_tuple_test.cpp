/*
 * Checks variation tuples and the related coordinate and single-precision lists: tolerant
 * equality, ordering, distances and the byte layouts they use in streams. Stream tests compare
 * exact bytes first, then rewind and load them back, so a writer and a reader that share the same
 * mistake cannot pass together. Some layouts start with a count and others leave the count to the
 * caller, which decides how short or damaged input is detected.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fontdata/var_tuple.h"
#include "runtime/streams_stream.h"

namespace vc {
namespace {

// Copies from the start of the memory whatever the current position is, so it can be called right
// after a save.
std::vector<uint8_t> BytesOf(TMemoryStream& s) { return std::vector<uint8_t>(s.Memory(), s.Memory() + s.GetSize()); }

void Load(TMemoryStream& s, const std::vector<uint8_t>& bytes) {
  s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Writing leaves the position at the end; without the rewind a loader would find nothing to
  // read.
  s.SetPosition(0);
}

TEST(VarTuple, EqualityWithinOneF2Dot14Unit) {
  // One unit is 1/16384, about 0.000061, so a gap of 0.00006 is equal and 0.00007 is not. Tuples
  // of different length differ even when the extra value is 0.
  struct Case {
    TVarTuple a, b;
    bool equal;
  } cases[] = {
      {{0.5}, {0.50006}, true},
      {{0.5}, {0.50007}, false},
      {{0.5, -1}, {0.5, -1.00006}, true},
      {{0.5}, {0.5, 0}, false},
      {{}, {}, true},
      {{0}, {0.999 / 16384}, false},  // the bound itself is not inside
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a.Equals(&c.b), c.equal);
    EXPECT_EQ(c.b.Equals(&c.a), c.equal);
  }
  TVarTuple t{1};
  EXPECT_FALSE(t.Equals(nullptr));
}

TEST(VarTuple, DefaultAxisAndDistance) {
  // The limit of 0.0001 is itself still default, and a tuple without axes counts as default too.
  EXPECT_TRUE((TVarTuple{0.0001, -0.0001}).IsDefault());
  EXPECT_FALSE((TVarTuple{0.00011}).IsDefault());
  EXPECT_TRUE(TVarTuple{}.IsDefault());
  EXPECT_TRUE((TVarTuple{0, 0.3, 0}).OnAxis());
  EXPECT_FALSE((TVarTuple{0.2, 0.3}).OnAxis());
  EXPECT_TRUE(TVarTuple{}.OnAxis());

  TVarTuple a{3, 4};
  EXPECT_DOUBLE_EQ(a.DistanceToDefault(), 5);
  // Only the axes of the left tuple count: the 9 is ignored and the square root of 9 + 16 gives 5.
  // A shorter argument throws because the second axis has no partner.
  EXPECT_DOUBLE_EQ(a.Distance(TVarTuple{0, 0, 9}), 5);
  EXPECT_THROW(a.Distance(TVarTuple{1}), EListError);

  TVarTuple b;
  b.Assign(a);
  EXPECT_EQ(b.Items(), a.Items());
  EXPECT_EQ((TVarTuple{0.5, 1}).ToLogString(), "0.5 | 1 | ");
}

TEST(VarTuple, Comparers) {
  // Results are the first difference that counts, times 100000 and rounded: 0.5 against 0.2 gives
  // 30000, while a gap of 0.000004 gives 0. A shorter tuple sorts first, and a huge difference is
  // held at the 32-bit limit instead of overflowing.
  struct Case {
    TVarTuple a, b;
    int result;
  } cases[] = {
      {{0.5}, {0.500004}, 0},
      {{0.5}, {0.50001}, -1},
      {{0.50001}, {0.5}, 1},
      {{0, 0}, {0, 0, 0}, -1},
      {{0.3, 0.5}, {0.3, 0.2}, 30000},
      {{1e300}, {-1e300}, INT32_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(CompareVarTuple(c.a, c.b), c.result);

  EXPECT_EQ(CompareVarCoordinates(TVarCoordinates{100, 200}, TVarCoordinates{100, 200.5}), -50000);
  EXPECT_EQ(CompareVarCoordinates(TVarCoordinates{1}, TVarCoordinates{}), 1);
}

TEST(VarTuple, SortingUsesAStrictKey) {
  // The tolerant comparison would call b equal to a and to c but a less
  // than c; the strict key still yields one consistent order.
  TVarTuple a{0.0}, b{0.000004}, c{0.000008}, d{-1}, e{0, 0};
  std::vector<TVarTuple*> list{&e, &c, &a, &d, &b};
  SortVarTuples(list);
  // The tuple with two zeros comes last although its values match those of a, because length goes
  // before value.
  EXPECT_EQ(list, (std::vector<TVarTuple*>{&d, &a, &b, &c, &e}));
  EXPECT_FALSE(VarTupleSortKeyLess(a, a));
}

TEST(VarTuple, StreamForms) {
  TVarTuple t{1, -0.5};
  TMemoryStream f2;
  t.SaveToStream(f2);
  // Big-endian 2.14 values without a count: 1 is 16384 or 0x4000, and -0.5 is -8192 or 0xE000. The
  // loader must therefore be told to read 2.
  EXPECT_EQ(BytesOf(f2), (std::vector<uint8_t>{0x40, 0x00, 0xE0, 0x00}));
  f2.SetPosition(0);
  TVarTuple back{9};
  back.LoadFromStream(f2, 2);
  EXPECT_EQ(back.Items(), (std::vector<double>{1, -0.5}));

  TVarTuple ex2{0.5, -1};
  TMemoryStream s;
  ex2.SaveToStreamEx2(s);
  // A little-endian 32-bit count comes first, then each value as a little-endian 64-bit real.
  EXPECT_EQ(BytesOf(s), (std::vector<uint8_t>{2, 0, 0, 0,                      //
                                              0, 0, 0, 0, 0, 0, 0xE0, 0x3F,    // 0.5
                                              0, 0, 0, 0, 0, 0, 0xF0, 0xBF}));  // -1
  s.SetPosition(0);
  back.LoadFromStreamEx2(s);
  EXPECT_EQ(back.Items(), (std::vector<double>{0.5, -1}));

  TMemoryStream old;
  // The older form has the same count but big-endian 2.14 values after it.
  Load(old, {2, 0, 0, 0, 0x40, 0x00, 0xE0, 0x00});
  back.LoadFromStreamExOld(old);
  EXPECT_EQ(back.Items(), (std::vector<double>{1, -0.5}));

  // Damaged counts are refused before reading.
  for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0, 0},
                                            std::vector<uint8_t>{3, 0, 0, 0, 0x40, 0, 0xE0, 0}}) {
    TMemoryStream bad;
    Load(bad, bytes);
    EXPECT_THROW(back.LoadFromStreamExOld(bad), EReadException);
    // The second loader has to start at the count again, wherever the failed attempt stopped.
    bad.SetPosition(0);
    EXPECT_THROW(back.LoadFromStreamEx2(bad), EReadException);
  }
  TMemoryStream shortF2;
  // Two values need four bytes and only three are present.
  Load(shortF2, {0x40, 0x00, 0xE0});
  EXPECT_THROW(back.LoadFromStream(shortF2, 2), EReadException);
}

TEST(SingleList, AddUniqueAndPop) {
  TSingleList l;
  EXPECT_EQ(l.AddUnique(0.1), 0);
  EXPECT_EQ(l.AddUnique(0.1), 0);
  EXPECT_EQ(l.Count(), 1);
  EXPECT_EQ(l.AddUnique(0.1000000001), 0);  // equal as a 32-bit real
  EXPECT_EQ(l.AddUnique(0.2), 1);
  EXPECT_TRUE(l.ValidIndex(1));
  EXPECT_FALSE(l.ValidIndex(2));
  // Values are held as 32-bit reals, so the comparison needs 0.2f; the 64-bit 0.2 is a different
  // number.
  EXPECT_EQ(l.Pop(), 0.2f);
  EXPECT_EQ(l.Pop(), 0.1f);
  EXPECT_THROW(l.Pop(), EListError);
}

TEST(VarCoordinates, ToleranceAndOrderTests) {
  TVarCoordinates a{100, 200}, b{200, 100}, c{100.00005f, 200};
  // Less and More both hold for the same pair, since one coordinate is smaller and the other
  // larger. They also both hold when the lengths differ, so neither can serve as a sort order.
  EXPECT_TRUE(a.Less(b));
  EXPECT_TRUE(a.More(b));
  EXPECT_TRUE(a.Equals(&c));
  EXPECT_FALSE(a.Equals(&b));
  EXPECT_FALSE(a.Less(a));
  EXPECT_FALSE(a.More(a));
  TVarCoordinates shorter{100};
  EXPECT_TRUE(a.Less(shorter));
  EXPECT_TRUE(a.More(shorter));
  EXPECT_FALSE(a.Equals(&shorter));
}

TEST(VarCoordinates, StreamForms) {
  TVarCoordinates v{1.5f, -2};
  TMemoryStream s;
  v.SaveToStreamVL14(s);
  EXPECT_EQ(BytesOf(s), (std::vector<uint8_t>{2, 0, 0, 0, 0, 0, 0xC0, 0x3F, 0, 0, 0, 0xC0}));
  s.SetPosition(0);
  TVarCoordinates back;
  back.LoadFromStreamVL14(s);
  EXPECT_TRUE(back.Equals(&v));

  TMemoryStream font;
  v.SaveToFontStream(font);
  // The font form is big-endian 16.16 without a count: 1.5 is 0x00018000 and -2 is 0xFFFE0000.
  EXPECT_EQ(BytesOf(font), (std::vector<uint8_t>{0x00, 0x01, 0x80, 0x00, 0xFF, 0xFE, 0x00, 0x00}));

  TMemoryStream bad;
  // The count claims nine values, but only four bytes follow, enough for one.
  Load(bad, {9, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_THROW(back.LoadFromStreamVL14(bad), EReadException);
}

}  // namespace
}  // namespace vc
