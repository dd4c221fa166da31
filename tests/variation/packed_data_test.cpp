// Packed point numbers and packed deltas: the byte forms written for given
// lists, reading them back, and damaged records.

#include "variation/packed_data.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "runtime/streams_stream.h"

namespace vc {
namespace {

using Bytes = std::vector<uint8_t>;

// With a step of 1 the encoder can use byte runs; a step of 131, as in Range(3, 140, 131), is too
// large for a byte and forces word runs.
std::vector<int32_t> Range(int aFirst, int aCount, int aStep = 1) {
  std::vector<int32_t> v;
  for (int i = 0; i < aCount; ++i) v.push_back(aFirst + i * aStep);
  return v;
}

// SaveToFontStream must write exactly as many bytes as CalcDataSize promises, so each byte test
// here checks the size as well. EXPECT is needed instead of ASSERT, because ASSERT cannot be used
// in a function that returns a value.
Bytes WritePoints(const std::vector<int32_t>& aNumbers, bool aUseAll = false) {
  TPackedPointNumbers p;
  for (int32_t v : aNumbers) p.Add(v);
  p.SetUseAll(aUseAll);
  TMemoryStream s;
  p.SaveToFontStream(s);
  EXPECT_EQ(p.CalcDataSize(), s.Size());
  return s.Bytes();
}

Bytes WriteDeltas(const std::vector<int32_t>& aValues) {
  TPackedDeltas d;
  for (int32_t v : aValues) d.Add(v);
  TMemoryStream s;
  d.SaveToStream(s);
  EXPECT_EQ(d.CalcDataSize(), s.Size());
  return s.Bytes();
}

TEST(PackedPointNumbers, WrittenBytes) {
  // The form is a count, then runs made of a control byte (length minus one) and steps from the
  // previous number. Here 03 is the count, 02 a run of three, and 0, 1, 1 the steps.
  EXPECT_EQ(WritePoints({0, 1, 2}), (Bytes{0x03, 0x02, 0x00, 0x01, 0x01}));
  EXPECT_EQ(WritePoints({0, 1, 2}, true), (Bytes{0x00}));
  // An empty list has a count of zero, the same byte as "all points", so the two cannot be told
  // apart after reading.
  EXPECT_EQ(WritePoints({}), (Bytes{0x00}));
  // The step of 200 does not fit a byte run, so it gets its own run with 0x80 set in the control
  // byte and two bytes per step.
  EXPECT_EQ(WritePoints({0, 200}), (Bytes{0x02, 0x00, 0x00, 0x80, 0x00, 0xC8}));
  // 128 is still a byte, 129 already a word.
  EXPECT_EQ(WritePoints({128, 257}), (Bytes{0x02, 0x00, 0x80, 0x80, 0x00, 0x81}));

  // Counts above 127 take two bytes with the top bit set: 300 is 0x012C, written as 81 2C.
  const Bytes b300 = WritePoints(Range(0, 300));
  ASSERT_GE(b300.size(), 2u);
  EXPECT_EQ(b300[0], 0x81);
  EXPECT_EQ(b300[1], 0x2C);

  // 200 steps of one: a byte run of 128 values and one of 72.
  const Bytes b200 = WritePoints(Range(0, 200));
  ASSERT_EQ(b200.size(), 2u + 1 + 128 + 1 + 72);
  EXPECT_EQ(b200[2], 127);
  EXPECT_EQ(b200[2 + 1 + 128], 71);
}

// The last case has 32767 numbers, the largest count that 15 bits hold. {0, 0, 7} shows that a
// repeated number, a step of zero, is legal.
TEST(PackedPointNumbers, RoundTrips) {
  const std::vector<std::vector<int32_t>> cases = {
      {5}, {0, 1, 2}, {0, 200}, Range(0, 300), Range(3, 140, 131), {0, 0, 7}, Range(0, 32767)};
  for (const auto& numbers : cases) {
    TBytesStream s(WritePoints(numbers));
    TPackedPointNumbers p;
    p.LoadFromFontStream(s);
    EXPECT_EQ(p.Items(), numbers);
    EXPECT_FALSE(p.UseAll());
    // The reader must stop right after the record, since other data may follow it in the same
    // stream.
    EXPECT_EQ(s.Position(), s.Size());
  }
}

TEST(PackedPointNumbers, ReadingUseAllKeepsTheList) {
  TPackedPointNumbers p;
  p.Add(7);
  TBytesStream s(Bytes{0x00});
  p.LoadFromFontStream(s);
  EXPECT_TRUE(p.UseAll());
  EXPECT_EQ(p.Items(), std::vector<int32_t>{7});
  EXPECT_FALSE(p.IsEmpty());
  p.Reset();
  EXPECT_TRUE(p.IsEmpty());
}

// The reader finishes a run once it has begun, so the list can end up longer than the count: 4,
// then 4 + 1, then 5 + 1.
TEST(PackedPointNumbers, ARunIsReadWholePastTheCount) {
  // Count 1, but the run holds three values.
  TBytesStream s(Bytes{0x01, 0x02, 0x04, 0x01, 0x01});
  TPackedPointNumbers p;
  p.LoadFromFontStream(s);
  EXPECT_EQ(p.Items(), (std::vector<int32_t>{4, 5, 6}));
}

TEST(PackedPointNumbers, MatchesAndAssign) {
  TPackedPointNumbers a, b;
  a.Add(1);
  b.Add(1);
  EXPECT_TRUE(a.MatchesEx(b));
  b.SetUseAll(true);
  EXPECT_TRUE(a.MatchesEx(b));  // compares the numbers only
  // The match is not symmetric: b has UseAll set and a has not, so b refuses a although their
  // numbers agree.
  EXPECT_FALSE(b.MatchesEx(a));
  a.AssignEx(b);
  EXPECT_TRUE(a.UseAll());
  EXPECT_TRUE(b.MatchesEx(a));
}

TEST(PackedPointNumbers, WritingRefusesWhatDoesNotFit) {
  TPackedPointNumbers p;
  // 32768 numbers need a 16th bit in the count, one more than the form has.
  for (int32_t v : Range(0, 32768)) p.Add(v);
  TMemoryStream s;
  EXPECT_THROW(p.SaveToFontStream(s), FontException);
  TPackedPointNumbers q;
  // Steps cannot be negative, so going from 5 down to 3 is refused. Both checks come before the
  // first byte is written, which the empty stream shows.
  q.Add(5);
  q.Add(3);
  EXPECT_THROW(q.SaveToFontStream(s), EWriteException);
  EXPECT_EQ(s.Size(), 0);
}

TEST(PackedPointNumbers, DamagedRecords) {
  const std::vector<Bytes> damaged = {
      {},                        // nothing
      {0x81},                    // two-byte count cut
      {0x03, 0x02, 0x00, 0x01},  // run cut
      {0x02, 0x81, 0x00},        // word run cut
      {0x05, 0x00, 0x01},        // count larger than its runs
  };
  for (const Bytes& bytes : damaged) {
    TBytesStream s(bytes);
    TPackedPointNumbers p;
    // The 9 stands for earlier content: a failed load must leave the list as it was.
    p.Add(9);
    EXPECT_THROW(p.LoadFromFontStream(s), EReadException);
    EXPECT_EQ(p.Items(), std::vector<int32_t>{9});
  }
}

// The control byte holds the length minus one in its low six bits, 0x80 for zeros and 0x40 for
// words. A lone zero between bytes stays in the byte run, and a lone small value between words
// stays a word; two of them in a row end the run. So {300, 5, 300} is one word run, but {300, 5,
// 5, 300} becomes three runs.
TEST(PackedDeltas, WrittenBytes) {
  struct Case {
    std::vector<int32_t> Values;
    Bytes Expected;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0}, {0x82}},
      {{5, 0, 7}, {0x02, 0x05, 0x00, 0x07}},
      {{5, 0, 0, 7}, {0x00, 0x05, 0x81, 0x00, 0x07}},
      {{300, 5, 300}, {0x42, 0x01, 0x2C, 0x00, 0x05, 0x01, 0x2C}},
      {{-1, -300}, {0x00, 0xFF, 0x40, 0xFE, 0xD4}},
      {{-128, 127, 128}, {0x01, 0x80, 0x7F, 0x40, 0x00, 0x80}},
      {{300, 5, 5, 300}, {0x40, 0x01, 0x2C, 0x01, 0x05, 0x05, 0x40, 0x01, 0x2C}},
      {{0, 5}, {0x80, 0x00, 0x05}},
      {{}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(WriteDeltas(c.Values), c.Expected);
}

// Six bits of length give at most 64 values per run, so a 65th value costs a new control byte
// besides its own.
TEST(PackedDeltas, RunLimits) {
  const Bytes ones64 = WriteDeltas(std::vector<int32_t>(64, 1));
  ASSERT_EQ(ones64.size(), 65u);
  EXPECT_EQ(ones64[0], 0x3F);
  const Bytes ones65 = WriteDeltas(std::vector<int32_t>(65, 1));
  ASSERT_EQ(ones65.size(), 67u);
  EXPECT_EQ(ones65[0], 0x3F);
  EXPECT_EQ(ones65[65], 0x00);
  EXPECT_EQ(ones65[66], 0x01);

  // 40 bytes, a zero, 30 bytes: the zero joins the first run, 41 + 30 > 63.
  std::vector<int32_t> v(40, 2);
  v.push_back(0);
  v.insert(v.end(), 30, 3);
  const Bytes b = WriteDeltas(v);
  ASSERT_EQ(b.size(), 1u + 41 + 1 + 30);
  EXPECT_EQ(b[0], 40);
  EXPECT_EQ(b[41], 0x00);
  EXPECT_EQ(b[42], 29);

  // 100 zeros: 64 and 36.
  EXPECT_EQ(WriteDeltas(std::vector<int32_t>(100, 0)), (Bytes{0xBF, 0xA3}));
}

TEST(PackedDeltas, ReadingRuns) {
  // C1: zeros, bit 6 not looked at.
  TBytesStream zeros(Bytes{0xC1});
  TPackedDeltas d;
  d.LoadFromStream(zeros, 1);
  EXPECT_EQ(d.Items(), (std::vector<int32_t>{0, 0}));

  const std::vector<std::vector<int32_t>> cases = {
      {5, 0, 7, 1, 2, 3}, {300, 5, 300, 0, 0, 0}, {-32768, 32767, -1, 0}, std::vector<int32_t>(200, -7)};
  for (const auto& values : cases) {
    TBytesStream s(WriteDeltas(values));
    TPackedDeltas r;
    // The count passed is in points, with two deltas each, hence half the number of values.
    r.LoadFromStream(s, static_cast<int>(values.size() / 2));
    EXPECT_EQ(r.Items(), values);
    EXPECT_EQ(s.Position(), s.Size());
  }
}

TEST(PackedDeltas, DamagedAndOutOfRange) {
  // Two points need four deltas. The third record announces two words but is cut in the second;
  // the last yields two zeros and then has nothing left to read.
  for (const Bytes& bytes : std::vector<Bytes>{{}, {0x02, 0x01}, {0x41, 0x00, 0x01, 0x00}, {0x81}}) {
    TBytesStream s(bytes);
    TPackedDeltas d;
    EXPECT_THROW(d.LoadFromStream(s, 2), EReadException);
    EXPECT_EQ(d.Count(), 0);
  }
  TPackedDeltas big;
  big.Add(1);
  // 32768 is one more than a signed word holds. The 1 before it is not written either, so a
  // refused list leaves no partial record.
  big.Add(32768);
  TMemoryStream s;
  EXPECT_THROW(big.SaveToStream(s), EWriteException);
  EXPECT_EQ(s.Size(), 0);
}

// The project form is a 32-bit count and plain 32-bit values, high byte first, without runs.
// Loading replaces the 1 that was in the list, while the short stream, with one of its three
// values, leaves the 4 in place.
TEST(PackedData, ProjectForm) {
  TBytesStream s(Bytes{0, 0, 0, 2, 0, 0, 0, 5, 0xFF, 0xFF, 0xFF, 0xFE});
  TPackedDeltas d;
  d.Add(1);
  d.LoadFromStreamVL13(s);
  EXPECT_EQ(d.Items(), (std::vector<int32_t>{5, -2}));
  TBytesStream shortStream(Bytes{0, 0, 0, 3, 0, 0, 0, 5});
  TPackedPointNumbers p;
  p.Add(4);
  EXPECT_THROW(p.LoadFromStreamVL13(shortStream), EReadException);
  EXPECT_EQ(p.Items(), std::vector<int32_t>{4});
}

}  // namespace
}  // namespace vc
