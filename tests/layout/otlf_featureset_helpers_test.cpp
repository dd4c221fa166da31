/*
 * Exercises the number list with its text and binary forms, the two naming counters, the
 * join/split map and the natural text order. The table tests use SCOPED_TRACE to name the failing
 * row. The number list is checked in both directions: what it writes must read back, and damaged
 * bytes must be refused or at least give a plausible count. Random parts use fixed seeds, so a
 * failure repeats on the next run.
 */
#include "layout/otlf_featureset_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "layout/otlf_featureset.h"
#include "runtime/utils_serialization.h"

namespace vc {
namespace {

// ---- TCardinalList -----------------------------------------------------------

TEST(CardinalList, CommaText) {
  struct Case {
    const char* text;
    std::vector<uint32_t> numbers;
    const char* written;
  };
  // An item that is no number in range reads as 0 and keeps its place, so the positions of the
  // others hold. The accepted range runs from -2147483648 to 4294967295, and negative values wrap:
  // -1 becomes 4294967295. One step past either end, 4294967296 or -2147483649, gives 0. A comma
  // at the end adds one more item, hence 5 and 0 for "5,".
  const Case cases[] = {
      {"1, 2, x, 3", {1, 2, 0, 3}, "1,2,0,3"},
      {"", {}, ""},
      {"4294967295", {4294967295u}, "4294967295"},
      {"-1", {4294967295u}, "4294967295"},
      {"-2147483648", {2147483648u}, "2147483648"},
      {"4294967296,-2147483649", {0, 0}, "0,0"},
      {" 7 8\t\"9\" ,$FF, 0x10", {7, 8, 9, 255, 16}, "7,8,9,255,16"},
      {"5,", {5, 0}, "5,0"},
      {"2,2,1", {2, 2, 1}, "2,2,1"},
      {"1.5,\" 12 \"", {0, 12}, "0,12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TCardinalList list;
    // The 99 must be gone after the next call, which replaces the contents instead of appending.
    list.Add(99);
    list.FromCommaSeparated(c.text);
    EXPECT_EQ(list.Items(), c.numbers);
    EXPECT_EQ(list.ToCommaSeparated(), c.written);
    TCardinalList back;
    back.FromCommaSeparated(list.ToCommaSeparated());
    EXPECT_EQ(back.Items(), list.Items());
  }
}

TEST(CardinalList, UniqueAddAndAssign) {
  TCardinalList list;
  list.AddUnique(3);
  list.AddUnique(4294967295u);
  list.AddUnique(3);
  EXPECT_EQ(list.Items(), (std::vector<uint32_t>{3, 4294967295u}));
  EXPECT_EQ(list.IndexOf(4294967295u), 1);
  // Adding 3 twice left two items, so index 2 is the first one out of range.
  EXPECT_THROW(list.Get(2), EListError);
  TCardinalList copy;
  copy.Add(1);
  copy.Assign(list);
  EXPECT_EQ(copy.Items(), list.Items());
}

TEST(CardinalList, SerializedFormReadsBack) {
  for (const std::vector<uint32_t>& numbers :
       {std::vector<uint32_t>{}, std::vector<uint32_t>{0, 1, 2147483648u, 4294967295u}}) {
    TCardinalList list;
    for (uint32_t n : numbers) list.Add(n);
    const std::string bytes = list.Serialize();
    // Column count, count, empty byte string, then one token per number.
    TBinaryDeSerializer tokens(bytes);
    // The tokens come back in the order they were written. Numbers carry the cardinal type 'c', so
    // 2147483648 and 4294967295 need no detour through negative integers.
    EXPECT_EQ(tokens.NextTokenType(), 's');
    EXPECT_EQ(tokens.ReadSmallInt(), 1);
    EXPECT_EQ(tokens.NextTokenType(), 'i');
    EXPECT_EQ(tokens.ReadInteger(), static_cast<int32_t>(numbers.size()));
    EXPECT_EQ(tokens.NextTokenType(), 'r');
    EXPECT_EQ(tokens.ReadRawByteString(), "");
    for (uint32_t n : numbers) {
      EXPECT_EQ(tokens.NextTokenType(), 'c');
      EXPECT_EQ(tokens.ReadCardinal(), n);
    }
    EXPECT_EQ(tokens.Remaining(), 0);

    TCardinalList back;
    back.Add(42);
    ASSERT_TRUE(back.DeSerialize(bytes));
    EXPECT_EQ(back.Items(), numbers);
    TCardinalList fromBuffer;
    ASSERT_TRUE(fromBuffer.DeSerialize(bytes.data(), static_cast<int64_t>(bytes.size())));
    EXPECT_EQ(fromBuffer.Items(), numbers);
  }
}

// Writes the serialized form with chosen token types.
std::string Serialized(int32_t aColumns, int32_t aCount, bool aTextHeader, const std::vector<int32_t>& aNumbers) {
  TBinarySerializer writer;
  writer.Write(aColumns);
  writer.Write(aCount);
  if (aTextHeader)
    writer.Write(std::string("ignored"));
  else
    writer.WriteRawByteString("");
  // These go out as signed integer tokens where Serialize writes cardinals, so -1 has to read back
  // as 4294967295.
  for (int32_t n : aNumbers) writer.Write(n);
  return writer.AsRawByteString();
}

TEST(CardinalList, DeSerializeChecksWhatItReads) {
  struct Case {
    const char* what;
    std::string bytes;
    bool ok;
    std::vector<uint32_t> numbers;
  };
  const Case cases[] = {
      {"integer tokens and a text header", Serialized(1, 2, true, {5, -1}), true, {5, 4294967295u}},
      {"two columns", Serialized(2, 1, false, {5}), false, {}},
      {"negative count", Serialized(1, -1, false, {}), false, {}},
      {"count past the bytes", Serialized(1, 0x7FFFFFFF, false, {1, 2}), false, {}},
      {"count one more than stored", Serialized(1, 3, false, {1, 2}), false, {}},
      {"not a number", [] {
         // Built by hand because Serialized puts down its numbers as integers; the string "7" must
         // be refused although its text is a number.
         TBinarySerializer w;
         w.Write(int32_t{1});
         w.Write(int32_t{1});
         w.WriteRawByteString("");
         w.Write(std::string("7"));
         return w.AsRawByteString();
       }(), false, {}},
      {"empty", "", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCardinalList list;
    list.Add(77);
    EXPECT_EQ(list.DeSerialize(c.bytes), c.ok);
    // A refused load leaves the earlier contents, here the 77, in place.
    EXPECT_EQ(list.Items(), c.ok ? c.numbers : std::vector<uint32_t>{77});
  }
}

TEST(CardinalList, DeSerializeOfTruncatedAndGarbledBytes) {
  TCardinalList source;
  for (uint32_t n : {1u, 300u, 70000u, 4294967295u, 0u}) source.Add(n);
  const std::string bytes = source.Serialize();
  // The loop stops one short of the full length, so each input lacks at least its last byte and
  // has to fail.
  for (size_t length = 0; length < bytes.size(); ++length) {
    TCardinalList list;
    EXPECT_FALSE(list.DeSerialize(bytes.substr(0, length))) << length;
    EXPECT_EQ(list.Count(), 0);
  }
  std::mt19937 random(20261218);
  for (int round = 0; round < 2000; ++round) {
    std::string garbled = bytes;
    // One to four bytes are overwritten, possibly with the value they had, so a successful load is
    // allowed. What must hold then is that the count does not exceed the number of bytes.
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < flips; ++i) garbled[random() % garbled.size()] = static_cast<char>(random());
    TCardinalList list;
    if (list.DeSerialize(garbled)) {
      EXPECT_LE(list.Count(), static_cast<int32_t>(garbled.size()));
    }
  }
}

// ---- naming counters and the join/split map ---------------------------------

TEST(NamingCounters, CountPerKey) {
  TFeatureNamingCounter features;
  const TOpenTypeFeatureTagRec kern(MakeOTTag("kern")), liga(MakeOTTag("liga"));
  EXPECT_EQ(features.IncGetCount(kern), 1);
  EXPECT_EQ(features.IncGetCount(kern), 2);
  EXPECT_EQ(features.IncGetCount(kern), 3);
  // Asking for a count does not raise it: liga is still at 0 here and gets 1 from the next call.
  EXPECT_EQ(features.GetCount(liga), 0);
  EXPECT_EQ(features.IncGetCount(liga), 1);
  EXPECT_EQ(features.GetCount(kern), 3);

  TLookupNamingCounter lookups;
  EXPECT_EQ(lookups.IncGetCount(lkGSUBLigature), 1);
  EXPECT_EQ(lookups.IncGetCount(lkGPOSPairAdjustment), 1);
  EXPECT_EQ(lookups.IncGetCount(lkGSUBLigature), 2);
  EXPECT_EQ(lookups.GetCount(lkGSUBSingle), 0);
}

// The key is the pair of set and source. copy1 and copy2 share a key and the one added first wins,
// while copy3 is told apart by its set.
TEST(JoinSplitHelper, FindsTheFirstCopyPerSetAndSource) {
  TOpenTypeFeatureSet gsub(nullptr), gpos(nullptr);
  TAbstractFeatureSetObject source(nullptr), other(nullptr), copy1(&gsub), copy2(&gsub), copy3(&gpos);
  TJoinSplitHelper map;
  map.Add(&gsub, &source, &copy1);
  map.Add(&gsub, &source, &copy2);
  map.Add(&gpos, &source, &copy3);
  TAbstractFeatureSetObject* found = nullptr;
  ASSERT_TRUE(map.Find(&gsub, &source, found));
  EXPECT_EQ(found, &copy1);
  ASSERT_TRUE(map.Find(&gpos, &source, found));
  EXPECT_EQ(found, &copy3);
  EXPECT_FALSE(map.Find(&gpos, &other, found));
  EXPECT_EQ(found, &copy3) << "a miss leaves the result alone";
  EXPECT_FALSE(map.Find(nullptr, &source, found));
}

// ---- NaturalCompareText ------------------------------------------------------

int Sign(int aValue) { return (aValue > 0) - (aValue < 0); }

TEST(NaturalCompareText, Table) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  // Digit runs compare by value, and the runs of 20 and 21 digits exceed 64 bits, so the value
  // cannot go through a machine integer. Leading zeros count only when all else is equal: x007
  // comes before x7 by bytes, but in x007y and x7z the letters decide first.
  const Case cases[] = {
      {"a2", "a10", -1},
      {"A", "a", -1},
      {"a", "a", 0},
      {"", "", 0},
      {"", "a", -1},
      {"1", "a", -1},
      {"9", "!", -1},  // a digit run sorts before any other character
      {"z", "1", 1},
      {"B", "a", 1},  // letters without case
      {"a_b", "ab", -1},
      {"x007", "x7", -1},  // same value: the bytes decide
      {"x007y", "x7z", -1},
      {"x10", "x9", 1},
      {"file99999999999999999999", "file100000000000000000000", -1},
      {"file00000000000000000000000009", "file10", -1},
      {"v1.10", "v1.9", 1},
      {"a1b2", "a1b10", -1},
      {"\xC3\xA9", "\xC3\x89", 1},  // e-acute: same letter, bytes decide (U+00C9 first)
      {"\xC3\x89ta", "\xC3\xA9tz", -1},
      {"a", "a0", -1},
      {"ss01", "ss1", -1},
      {"\xFF", "z", 1},  // a stray byte sorts after every character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(Sign(NaturalCompareText(c.a, c.b)), c.order);
    EXPECT_EQ(Sign(NaturalCompareText(c.b, c.a)), -c.order);
  }
}

TEST(NaturalCompareText, IsAStrictWeakOrder) {
  std::mt19937 random(1812);
  // Two-byte letters are added whole, so the texts stay valid UTF-8. Both letter cases and the 0
  // are there to produce ties that the final byte comparison must settle.
  const std::string alphabet[] = {"a", "A", "b", "B", "0", "1", "2", "9", "_", ".", " ", "\xC3\xA9", "\xC3\x89", "z"};
  std::vector<std::string> texts;
  for (int i = 0; i < 600; ++i) {
    std::string text;
    const int length = static_cast<int>(random() % 7);
    for (int k = 0; k < length; ++k) text += alphabet[random() % std::size(alphabet)];
    texts.push_back(text);
  }
  const auto less = [](const std::string& x, const std::string& y) { return NaturalCompareText(x, y) < 0; };
  // std::sort requires a strict weak order; the neighbour checks below and the random triples
  // after them test that requirement directly.
  std::sort(texts.begin(), texts.end(), less);
  for (size_t i = 0; i + 1 < texts.size(); ++i) {
    const int c = NaturalCompareText(texts[i], texts[i + 1]);
    EXPECT_LE(c, 0) << texts[i] << " / " << texts[i + 1];
    EXPECT_EQ(Sign(NaturalCompareText(texts[i + 1], texts[i])), -Sign(c));
    // Zero is reserved for identical bytes: texts that differ just in case or leading zeros still
    // have a fixed order.
    EXPECT_EQ(c == 0, texts[i] == texts[i + 1]);
  }
  for (int round = 0; round < 20000; ++round) {
    const std::string& x = texts[random() % texts.size()];
    const std::string& y = texts[random() % texts.size()];
    const std::string& z = texts[random() % texts.size()];
    const int xy = NaturalCompareText(x, y), yz = NaturalCompareText(y, z), xz = NaturalCompareText(x, z);
    EXPECT_EQ(Sign(NaturalCompareText(y, x)), -Sign(xy));
    if (xy < 0 && yz < 0) {
      EXPECT_LT(xz, 0) << x << " < " << y << " < " << z;
    }
    if (xy == 0 && yz == 0) {
      EXPECT_EQ(xz, 0);
    }
  }
}

}  // namespace
}  // namespace vc
