// Glyph tuple variations on small outlines: reading records (regions, point
// numbers, inference of untouched points), damaged records, writing records,
// and applying headers to an outline.

#include "variation/tuple_variations.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "fontdata/font_stream_helpers.h"
#include "runtime/streams_stream.h"
#include "stream_bytes.h"
#include "tuple_variations_double.h"

namespace vc {
namespace {

using testing::TBytes;
using testing::TPlainVarOutline;

// One contour: (0,0) (100,0) (100,100) (0,100), glyph 7.
TPlainVarOutline Square() {
  // Four outline points plus the four phantom points used for the metrics make eight deltas per
  // header, which is why the full lists in these tests have eight entries. The glyph number 7
  // matters too: the error tests look for it in the exception text.
  TPlainVarOutline o;
  o.Glyph = 7;
  o.Contours = {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}};
  return o;
}

// Parses a whole record through an in-memory stream. The byte count passed is the exact size of
// the record, so the position check shows that a successful load leaves the stream at the end of
// the window. The headers take their point count from the outline given to their constructor, so
// it has to match the record.
void ReadRecord(TTupleVariationHeaders& aHeaders, const TBytes& aRecord, const TVarTuples& aShared,
                int aAxisCount = 1) {
  TBytesStream s(aRecord.b);
  aHeaders.LoadFromStream(s, static_cast<int64_t>(aRecord.b.size()), aAxisCount, aShared);
  EXPECT_EQ(s.Position(), s.Size());
}

// Copies only the delta values and drops the available flag. A point that was never touched and
// one moved by zero look the same here, so tests that care about the difference check the flag
// themselves.
std::vector<TCoordinatePoint> DeltasOf(const TTupleVariationHeader& h) {
  std::vector<TCoordinatePoint> r;
  for (int k = 0; k < h.Deltas().Count(); ++k) r.push_back(h.Deltas()[k].delta);
  return r;
}

void ExpectDeltas(const TTupleVariationHeader& h, const std::vector<TCoordinatePoint>& aExpected) {
  const std::vector<TCoordinatePoint> got = DeltasOf(h);
  // The fatal check leaves this helper before the loop could index past the shorter list. It
  // returns only from the helper, so the calling test continues.
  ASSERT_EQ(got.size(), aExpected.size());
  for (size_t k = 0; k < got.size(); ++k) {
    EXPECT_EQ(got[k].X, aExpected[k].X) << "point " << k;
    EXPECT_EQ(got[k].Y, aExpected[k].Y) << "point " << k;
  }
}

// Each case gives two touched coordinates c1 and c2 with their deltas d1 and d2, and asks for the
// delta of an untouched point at c. The first two cases fix the rounding of halves to the even
// neighbour: 0 + 7 * 5 / 10 = 3.5 becomes 4, while 2.5 becomes 2. The swapped pairs show that the
// result depends on which coordinate is smaller, not on the argument order.
TEST(TupleVariations, InterpolateDelta) {
  struct Case {
    double c1, c2, c, d1, d2, expected;
  };
  const Case cases[] = {
      {0, 10, 5, 0, 5, 2},      // 2.5 rounds to 2
      {0, 10, 5, 0, 7, 4},      // 3.5 rounds to 4
      {0, 10, 2, 0, 10, 2},
      {0, 10, -5, 3, 9, 3},     // below both: the smaller coordinate's delta
      {10, 0, -5, 3, 9, 9},
      {0, 10, 15, 3, 9, 9},     // above both: the larger one's
      {10, 0, 15, 3, 9, 3},
      {5, 5, 7, 4, 4, 4},       // equal coordinates, equal deltas
      {5, 5, 7, 4, 6, 0},       // equal coordinates, different deltas
      {0, 10, 0, 3, 9, 3},      // on an end
  };
  for (const Case& c : cases)
    EXPECT_EQ(InterpolateDelta(c.c1, c.c2, c.c, c.d1, c.d2), c.expected) << c.c1 << " " << c.c2 << " " << c.c;
}

TEST(TupleVariations, ReadsRegionsAndSpreadsAListedPoint) {
  const TPlainVarOutline o = Square();
  TVarTuples shared;
  shared.Force(TVarTuple{1});
  // Two headers: shared peak 1 with private point 0 only; embedded peak
  // -0.5 with an explicit region (-1, -0.5, 0) and all points.
  TBytes data1, data2;
  // A run byte holds the run length minus one in its low six bits, and 0x80 marks a run of zeros
  // without stored values. So 0x87 is eight zeros, and the Y runs 0x83, 0x00 and 0x82 in the
  // second block give 4 + 1 + 3 = 8 values.
  data1.U8(0x01).U8(0x00).U8(0x00).U8(0x00).U8(10).U8(0x00).U8(20);  // points {0}; X 10; Y 20
  data2.U8(0x00).U8(0x87).U8(0x83).U8(0x00).U8(0x05).U8(0x82);  // all points; X zeros; Y 0 0 0 0 5 0 0 0
  TBytes r;
  // The data offset 18 is the 4-byte record start, a 4-byte header and a 10-byte header that
  // carries three one-axis tuples after its size and flags. Those tuples are stored as peak,
  // start, end, which is not the order in which the constructor takes them.
  r.BE16(2).BE16(4 + 4 + 10)
      .BE16(uint16_t(data1.b.size())).BE16(0x2000 | 0)
      .BE16(uint16_t(data2.b.size())).BE16(0x8000 | 0x4000 | 0x2000).F2Dot14(-0.5).F2Dot14(-1).F2Dot14(0)
      .Add(data1).Add(data2);
  TTupleVariationHeaders h(&o);
  ReadRecord(h, r, shared);
  ASSERT_EQ(h.Count(), 2);
  // Without an explicit region, the start is the smaller of 0 and the peak and the end is the
  // larger, so peak 1 gives 0 to 1.
  EXPECT_EQ(h[0]->StartTuple().Items(), std::vector<double>{0});
  EXPECT_EQ(h[0]->PeakTuple().Items(), std::vector<double>{1});
  EXPECT_EQ(h[0]->EndTuple().Items(), std::vector<double>{1});
  // A contour with a single touched point moves as a whole, so the delta (10, 20) of point 0
  // reaches the other three corners.
  ExpectDeltas(*h[0], {{10, 20}, {10, 20}, {10, 20}, {10, 20}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
  EXPECT_TRUE(h[0]->Deltas()[3].available);
  EXPECT_FALSE(h[0]->Deltas()[4].available);  // phantom points are never inferred
  EXPECT_EQ(h[1]->StartTuple().Items(), std::vector<double>{-1});
  EXPECT_EQ(h[1]->PeakTuple().Items(), std::vector<double>{-0.5});
  ExpectDeltas(*h[1], {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 5}, {0, 0}, {0, 0}, {0, 0}});
  EXPECT_TRUE(h[1]->Deltas()[7].available);
}

// The three axes cover a positive, a negative and a zero peak at once: 0.5 implies the region 0 to
// 0.5, -1 implies -1 to 0, and 0 stays 0 to 0.
TEST(TupleVariations, ImpliedRegionsAndSharedPoints) {
  TPlainVarOutline o = Square();
  TVarTuples shared;
  shared.Force(TVarTuple{0.5, -1, 0});
  // Shared point numbers {0, 2, 2}: point 2 listed twice accumulates.
  TBytes points;
  points.U8(3).U8(0x02).U8(0).U8(2).U8(0);  // 0, then steps of 2 and 0: 0, 2, 2
  TBytes data;
  // Deltas follow the order of the point list, not the outline. Point 0 takes 1, and the two
  // entries for point 2 take 4 and 2, which add up to 6.
  data.U8(0x02).U8(1).U8(4).U8(2).U8(0x82);  // X 1, 4, 2; Y zeros
  TBytes r;
  // The 0x8000 bit in the count announces shared point numbers, placed at the data offset ahead of
  // the headers' own data. The declared size is 5, the length of the delta block alone; the shared
  // points are not counted in it.
  r.BE16(0x8000 | 1).BE16(8).BE16(uint16_t(data.b.size())).BE16(0).Add(points).Add(data);
  TTupleVariationHeaders h(&o);
  ReadRecord(h, r, shared, 3);
  ASSERT_EQ(h.Count(), 1);
  // For the deltas checked below, point 1 has X 100 like point 2 and so takes 6. Point 3 has X 0,
  // and its next touched point is found by wrapping round to point 0, so it takes 1.
  EXPECT_EQ(h[0]->StartTuple().Items(), (std::vector<double>{0, -1, 0}));
  EXPECT_EQ(h[0]->EndTuple().Items(), (std::vector<double>{0.5, 0, 0}));
  // Points 0 (X 1), 2 (X 4 + 2): untouched 1 and 3 lie between in X.
  ExpectDeltas(*h[0], {{1, 0}, {6, 0}, {6, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
}

TEST(TupleVariations, HeadersOfARecordKeepTheirOwnDeltas) {
  // Three headers over the square with every point (shared UseAll): header
  // k moves point i by X = 10 k + i.
  const TPlainVarOutline o = Square();
  TVarTuples shared;
  shared.Force(TVarTuple{1});
  TBytes r;
  // The offset 16 is 4 + 3 * 4. Each header declares 10 bytes: a run byte, eight X values and one
  // zero run for Y. The single 0 byte after the headers is the shared point list, where a count of
  // 0 means every point.
  r.BE16(0x8000 | 3).BE16(16);
  for (int k = 0; k < 3; ++k) r.BE16(10).BE16(0);
  r.U8(0);
  for (int k = 0; k < 3; ++k) {
    r.U8(0x07);
    for (int i = 0; i < 8; ++i) r.U8(uint8_t(10 * k + i));
    r.U8(0x87);
  }
  TTupleVariationHeaders h(&o);
  ReadRecord(h, r, shared);
  ASSERT_EQ(h.Count(), 3);
  auto expected = [](int k) {
    std::vector<TCoordinatePoint> d;
    for (int i = 0; i < 8; ++i) d.push_back({double(10 * k + i), 0});
    return d;
  };
  // Growing, refilling and emptying one header's deltas leave the others'.
  h[0]->Deltas().AddDelta(-1, -1);
  std::vector<TCoordinatePoint> grown = expected(0);
  grown.push_back({-1, -1});
  ExpectDeltas(*h[0], grown);
  ExpectDeltas(*h[1], expected(1));
  // Init replaces the old contents: the eight deltas become three zero deltas that are not
  // available.
  h[1]->Deltas().Init(3);
  ExpectDeltas(*h[1], {{0, 0}, {0, 0}, {0, 0}});
  EXPECT_FALSE(h[1]->Deltas()[0].available);
  ExpectDeltas(*h[2], expected(2));
  // After Clear, nine deltas are added, one more than the list held before, so the refill has to
  // go beyond the earlier size.
  h[2]->Deltas().Clear();
  std::vector<TCoordinatePoint> third;
  for (int i = 0; i < 9; ++i) {
    h[2]->Deltas().AddDelta(100 + i, 0);
    third.push_back({double(100 + i), 0});
  }
  ExpectDeltas(*h[2], third);
  ExpectDeltas(*h[1], {{0, 0}, {0, 0}, {0, 0}});
  // A copy is its own; a header outlives the others of its record.
  TTupleVariationHeaders fresh(&o);
  ReadRecord(fresh, r, shared);
  TDeltaList copy = fresh[1]->Deltas();
  // Changing the copy must leave the header at its read value, 10 * 1 + 0 = 10.
  copy[0].ProcessInferredDelta(5, 5);
  EXPECT_EQ(fresh[1]->Deltas()[0].delta.X, 10);
  // The higher index goes first because deleting shifts the later entries down. What was header 1
  // then sits at index 0.
  fresh.Delete(2);
  fresh.Delete(0);
  ExpectDeltas(*fresh[0], expected(1));
}

TEST(TupleVariations, InferenceBetweenTouchedPoints) {
  // A contour along X: points at x 0, 5, 10, 20, 30; 0 and 10 touched with
  // X deltas 0 and 5 (point at 5 gets 2.5 -> 2), 30 touched with 7.
  TPlainVarOutline o;
  o.Contours = {{{0, 0}, {5, 0}, {10, 0}, {20, 0}, {30, 0}}, {{0, 0}, {1, 1}}};
  TBytes data;
  // The point list is 0, 2, 4, written as 0 and two steps of 2, with X deltas 0, 5, 7 and three
  // zeros for Y. Points 1 and 3 are left to inference.
  data.U8(3).U8(0x02).U8(0).U8(2).U8(2).U8(0x02).U8(0).U8(5).U8(7).U8(0x82);
  TBytes r;
  r.BE16(1).BE16(8).BE16(uint16_t(data.b.size())).BE16(0x2000).Add(data);
  TVarTuples shared;
  shared.Force(TVarTuple{1});
  TTupleVariationHeaders h(&o);
  ReadRecord(h, r, shared);
  // Point 3 (x 20) between 10 (5) and 30 (7): 6. The second contour has no
  // touched point and stays untouched.
  ExpectDeltas(*h[0], {{0, 0}, {2, 0}, {5, 0}, {6, 0}, {7, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
  // Index 5 is the first point of the second contour. Its zero delta is not enough to show that it
  // was left out of the inference; the flag is.
  EXPECT_FALSE(h[0]->Deltas()[5].available);
}

TEST(TupleVariations, DamagedRecords) {
  const TPlainVarOutline o = Square();
  TVarTuples shared;
  shared.Force(TVarTuple{1});
  TBytes good;
  // The record is 15 bytes: 4 + 4 for the headers and 7 of data. The Y values are three stored
  // bytes and a run of five zeros, eight in total.
  good.BE16(1).BE16(8).BE16(7).BE16(0x2000).U8(0).U8(0x87).U8(0x02).U8(1).U8(2).U8(3).U8(0x84);
  {
    TTupleVariationHeaders whole(&o);
    ReadRecord(whole, good, shared);
    ASSERT_EQ(whole.Count(), 1);
  }
  // The good record cut anywhere: always a read error.
  for (size_t len = 1; len < good.b.size(); ++len) {
    TBytes cut;
    cut.b.assign(good.b.begin(), good.b.begin() + long(len));
    TTupleVariationHeaders h(&o);
    TBytesStream s(cut.b);
    EXPECT_THROW(h.LoadFromStream(s, int64_t(len), 1, shared), EReadException) << len;
    EXPECT_EQ(h.Count(), 0);
  }
  // Runs one damaged record and expects three things: a read error, a message that names the
  // glyph, and a list left empty. The outline and the single shared tuple are captured from the
  // test.
  auto bad = [&](const TBytes& r, const std::string& aWhat) {
    TTupleVariationHeaders h(&o);
    TBytesStream s(r.b);
    try {
      h.LoadFromStream(s, int64_t(r.b.size()), 1, shared);
      ADD_FAILURE() << aWhat << ": no error";
    } catch (const EReadException& e) {
      EXPECT_NE(e.Message().find("Glyph 7"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(h.Count(), 0) << aWhat;
  };
  TBytes many;
  // The count 4095 would need 4 * 4095 = 16380 bytes of headers, but only 16 bytes follow.
  many.BE16(4095).BE16(20).Zeros(16);
  bad(many, "4095 headers in 20 bytes");
  TBytes offset;
  offset.BE16(1).BE16(200).BE16(0).BE16(0x2000);
  bad(offset, "data offset past the window");
  TBytes tuple;
  // The low 12 bits of the flags word are the shared tuple index. It is 1 here, while the list
  // holds one tuple, at index 0.
  tuple.BE16(1).BE16(8).BE16(3).BE16(0x2001).U8(0).U8(0x81).U8(0x81);
  bad(tuple, "shared tuple index");
  TBytes point;
  // Valid point numbers run from 0 to 7, four corners and four phantom points, so 8 is the first
  // one out of range.
  point.BE16(1).BE16(8).BE16(4).BE16(0x2000).U8(1).U8(0).U8(8).U8(0x81);
  bad(point, "point number beyond the points");
  TBytes noPoints;
  // Neither the count nor the header has its point number flag set, so there is no list to assign
  // the deltas to.
  noPoints.BE16(1).BE16(8).BE16(1).BE16(0).U8(0x87);
  bad(noPoints, "no point numbers");
  TBytes small;
  // The record really contains six data bytes, but the header declares three. The size therefore
  // has to bound the read even though more bytes are there.
  small.BE16(1).BE16(8).BE16(3).BE16(0x2000).U8(0).U8(0x83).U8(0x00).U8(1).U8(2).U8(3);
  bad(small, "declared size smaller than the data");
  TBytes runPast;
  // The run byte 0x47 announces eight 16-bit deltas, 16 bytes, and two are left.
  runPast.BE16(1).BE16(8).BE16(4).BE16(0x2000).U8(0).U8(0x47).U8(0).U8(1);
  bad(runPast, "run past the end");

  // The window must lie in the stream.
  TTupleVariationHeaders h(&o);
  TBytesStream s(good.b);
  EXPECT_THROW(h.LoadFromStream(s, int64_t(good.b.size()) + 1, 1, shared), EReadException);
}

TEST(TupleVariations, StreamForms) {
  // A header record and its data read from plain streams, and a whole
  // record read from a file stream (copied, not parsed in place).
  const TPlainVarOutline o = Square();
  TVarTuples shared;
  shared.Force(TVarTuple{1});
  TBytes record;
  // The trailing 0xEE is not part of the header. A position of 10 after the read, for 2 + 2 + 3 *
  // 2 bytes, shows that it was left in the stream.
  record.BE16(7).BE16(0x8000 | 0x4000 | 0x2000).F2Dot14(0.5).F2Dot14(0.25).F2Dot14(1).U8(0xEE);
  TBytesStream rs(record.b);
  TTupleVariationHeader h(&o);
  h.LoadFromStream(rs, 1, shared);
  EXPECT_EQ(rs.Position(), 10);
  EXPECT_EQ(h.VariationDataSize(), 7);
  EXPECT_EQ(h.StartTuple().Items(), std::vector<double>{0.25});
  TBytes data;
  // Six bytes are used: the point list {2}, X 9 and a zero run for Y. The seventh is filler that
  // the declared size still covers.
  data.U8(1).U8(0).U8(2).U8(0).U8(9).U8(0x80).U8(0x33);
  TBytesStream ds(data.b);
  // An empty set of shared points is enough here because the header has the private points flag
  // and reads its list from the data.
  h.LoadVariationData(ds, TPackedPointNumbers());
  EXPECT_EQ(ds.Position(), 7);  // the declared size, the last byte skipped
  ExpectDeltas(h, {{9, 0}, {9, 0}, {9, 0}, {9, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});  // spread over the contour
  // The header still declares 7 bytes from its own record, and this stream offers only 4.
  TBytesStream cut(std::vector<uint8_t>(data.b.begin(), data.b.begin() + 4));
  EXPECT_THROW(h.LoadVariationData(cut, TPackedPointNumbers()), EReadException);

  TBytes whole;
  whole.BE16(1).BE16(8).BE16(7).BE16(0x2000).U8(0).U8(0x87).U8(0x02).U8(1).U8(2).U8(3).U8(0x84);
  // The process id keeps test runs going on at the same time from writing to the same file.
  const std::string path = ::testing::TempDir() + "/gvar_record_" + std::to_string(getpid()) + ".bin";
  TBytesStream(whole.b).SaveToFile(path);
  {
    // The inner block ends the file stream's life before the file is removed.
    TFileStream file(path, TFileMode::fmOpenRead);
    TTupleVariationHeaders list(&o);
    list.LoadFromStream(file, file.Size(), 1, shared);
    ASSERT_EQ(list.Count(), 1);
    ExpectDeltas(*list[0], {{0, 1}, {0, 2}, {0, 3}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
    EXPECT_EQ(file.Position(), file.Size());
  }
  std::remove(path.c_str());
}

TEST(TupleVariations, LeftOverBytesAreSkipped) {
  const TPlainVarOutline o = Square();
  TVarTuples shared;
  shared.Force(TVarTuple{1});
  TBytes r;
  // The offset 12 covers two 4-byte headers. The first declares 5 bytes but uses 3, so the next
  // block has to be located by the declared size and not by where parsing stopped.
  r.BE16(2).BE16(12).BE16(5).BE16(0x2000).BE16(3).BE16(0x2000)
      .U8(0).U8(0x87).U8(0x87).U8(0xEE).U8(0xEE)
      .U8(0).U8(0x07).U8(1).U8(1).U8(1).U8(1).U8(1).U8(1).U8(1).U8(1);
  // The second header declares 3 bytes but its deltas need 11: an error.
  TTupleVariationHeaders bad(&o);
  TBytesStream s(r.b);
  EXPECT_THROW(bad.LoadFromStream(s, int64_t(r.b.size()), 1, shared), EReadException);

  TBytes ok;
  // Same layout, but the second block now fits its 3 bytes exactly. If reading went on from the
  // first unused byte, 0xEE would be taken as a point count and this load could not succeed.
  ok.BE16(2).BE16(12).BE16(5).BE16(0x2000).BE16(3).BE16(0x2000)
      .U8(0).U8(0x87).U8(0x87).U8(0xEE).U8(0xEE)
      .U8(0).U8(0x87).U8(0x87);
  TTupleVariationHeaders h(&o);
  ReadRecord(h, ok, shared);
  ASSERT_EQ(h.Count(), 2);
  EXPECT_EQ(h[0]->VariationDataSize(), 5);
  EXPECT_TRUE(h[1]->Useless());
}

// Builds a header from start, peak and end, in that order, and appends the deltas in outline order
// with the phantom points last. Deltas added this way count as available, so a test that wants an
// untouched point has to clear the flag.
std::unique_ptr<TTupleVariationHeader> Header(const TVarOutline* o, TVarTuple s, TVarTuple p, TVarTuple e,
                                              const std::vector<TCoordinatePoint>& d) {
  auto h = std::make_unique<TTupleVariationHeader>(o, s, p, e);
  for (const TCoordinatePoint& c : d) h->Deltas().AddDelta(c.X, c.Y);
  return h;
}

// Gives small whole numbers that differ between neighbours, so they survive writing and reading
// exactly. For eight points X runs 0, 3, 6, 9, 1, 4, 7, 10 and Y runs 0, 1, 2, 3, 4, 0, 1, 2.
std::vector<TCoordinatePoint> Ramp(int n) {
  std::vector<TCoordinatePoint> d;
  for (int k = 0; k < n; ++k) d.push_back({double(k * 3 % 11), double(k % 5)});
  return d;
}

TEST(TupleVariations, WritingRegionsAndOffsets) {
  const TPlainVarOutline o = Square();
  TTupleVariationHeaders list(&o);
  list.Add(Header(&o, {0}, {1}, {1}, Ramp(8)));
  list.Add(Header(&o, {-1}, {-1}, {0}, Ramp(8)));
  list.Add(Header(&o, {0.2}, {0.5}, {1}, Ramp(8)));
  EXPECT_FALSE(list[0]->NeedsIntermediateRegion());
  EXPECT_FALSE(list[1]->NeedsIntermediateRegion());
  EXPECT_TRUE(list[2]->NeedsIntermediateRegion());
  TVarTuples shared;
  TMemoryStream out;
  EXPECT_EQ(list.SaveToStream(out, shared), TGlyphVariationsSaved::gvsWritten);
  // Saving adds the missing peaks 1, -1 and 0.5 to the shared list, so the headers refer to them
  // by index instead of embedding them. The same list has to be passed when reading back.
  ASSERT_EQ(shared.Count(), 3);
  TBytesStream in(out.Bytes());
  in.SetPosition(2);
  EXPECT_EQ(ReadUInt16BE(in), 4 + 4 + 4 + 8);  // 4 bytes per header, the third with its start and end
  // This is the flags word of the second header: 4 bytes of record start, the first header, then
  // the size field. Neither an embedded peak nor an intermediate region may be flagged, and the
  // point flag has to agree with the header.
  in.SetPosition(4 + 4 + 2);
  EXPECT_EQ(ReadUInt16BE(in) & 0xF000, 0x0000 | (list[1]->HasPrivatePointNumbers() ? 0x2000 : 0));

  // Read back: same regions and deltas.
  TTupleVariationHeaders back(&o);
  TBytesStream again(out.Bytes());
  back.LoadFromStream(again, out.Size(), 1, shared);
  ASSERT_EQ(back.Count(), 3);
  for (int k = 0; k < 3; ++k) {
    // The comparison has to allow for the file format: 0.2 is stored as 3277 / 16384, about
    // 0.20001, so an exact comparison of the third start would fail.
    EXPECT_TRUE(back[k]->EqualsEx(*list[k]));
    EXPECT_TRUE(back[k]->Deltas().Same(list[k]->Deltas())) << k;
  }

  // n headers without intermediate regions: dataOffset 4n + 4.
  TTupleVariationHeaders plain(&o);
  for (int k = 0; k < 5; ++k) plain.Add(Header(&o, {0}, {1}, {1}, Ramp(8)));
  TMemoryStream out5;
  plain.SaveToStream(out5, shared);
  TBytesStream in5(out5.Bytes());
  // The mask keeps the 12-bit count and removes the flag for shared point numbers, which may be
  // set.
  EXPECT_EQ(ReadUInt16BE(in5) & 0x0FFF, 5);
  EXPECT_EQ(ReadUInt16BE(in5), 4 * 5 + 4);
  EXPECT_EQ(shared.Count(), 3);  // the tuple was there already
}

TEST(TupleVariations, WritingNothing) {
  const TPlainVarOutline o = Square();
  TVarTuples shared;
  TMemoryStream out;
  TTupleVariationHeaders empty(&o);
  empty.Add(Header(&o, {0}, {1}, {1}, std::vector<TCoordinatePoint>(8)));
  empty.Add(Header(&o, {-1}, {-1}, {0}, std::vector<TCoordinatePoint>(8)));
  EXPECT_EQ(empty.SaveToStream(out, shared), TGlyphVariationsSaved::gvsNothing);
  // Saving changes the list itself: headers whose deltas are zero are removed from it.
  EXPECT_EQ(empty.Count(), 0);

  // One incompatible header stops the whole glyph, even next to a valid one. Neither the output
  // nor the shared tuples may change, so the peak 1 of the first header must not show up in the
  // list.
  TTupleVariationHeaders incompatible(&o);
  incompatible.Add(Header(&o, {0}, {1}, {1}, Ramp(8)));
  auto bad = std::make_unique<TTupleVariationHeader>(&o, TVarTuple{-1}, TVarTuple{-1}, TVarTuple{0});
  bad->SetIncompatible(true);
  incompatible.Add(std::move(bad));
  EXPECT_EQ(incompatible.SaveToStream(out, shared), TGlyphVariationsSaved::gvsIncompatible);
  EXPECT_EQ(out.Size(), 0);
  EXPECT_EQ(shared.Count(), 0);
}

TEST(TupleVariations, WritingLimits) {
  const TPlainVarOutline o = Square();
  // Odd entries get zero deltas, so half of a full list is useless and could be dropped on saving.
  auto fill = [&](TTupleVariationHeaders& l, int n) {
    for (int k = 0; k < n; ++k)
      l.Add(Header(&o, {0}, {1}, {1}, k % 2 ? std::vector<TCoordinatePoint>(8) : Ramp(8)));
  };
  TVarTuples shared;
  TTupleVariationHeaders ok(&o);
  fill(ok, 4095);
  TMemoryStream out;
  EXPECT_EQ(ok.SaveToStream(out, shared), TGlyphVariationsSaved::gvsWritten);
  TTupleVariationHeaders tooMany(&o);
  // The count is a 12-bit field, so 4095 is the largest that fits. The message reports 4096
  // although half of the headers are useless, so the limit is checked before any are dropped.
  fill(tooMany, 4096);
  TMemoryStream out2;
  try {
    tooMany.SaveToStream(out2, shared);
    ADD_FAILURE() << "no error";
  } catch (const FontException& e) {
    EXPECT_EQ(e.Message(), "Too many tuple variation headers (4096) for glyph 7");
  }
  EXPECT_EQ(out2.Size(), 0);
  // Preparing alone raises the same.
  try {
    // The failed save left the list complete, which is why the same count is reported again.
    tooMany.PrepareForSave();
    ADD_FAILURE() << "no error";
  } catch (const FontException& e) {
    EXPECT_EQ(e.Message(), "Too many tuple variation headers (4096) for glyph 7");
  }

  // Header records longer than 65535 bytes: 4000 headers with explicit
  // regions on four axes take 20 bytes each.
  TTupleVariationHeaders wide(&o);
  // The start 0.1 on the first axis forces an explicit region on each header: 4 + 2 * 4 * 2 = 20
  // bytes, 80000 in total. The seven distinct peaks would be new shared tuples, and the empty list
  // checked below shows that a failed save leaves none behind.
  for (int k = 0; k < 4000; ++k)
    wide.Add(Header(&o, {0.1, 0, 0, 0}, {0.5, 0, 0, double(k % 7) / 8}, {1, 0, 0, double(k % 7) / 8}, Ramp(8)));
  TVarTuples wideShared;
  try {
    wide.SaveToStream(out2, wideShared);
    ADD_FAILURE() << "no error";
  } catch (const FontException& e) {
    EXPECT_NE(e.Message().find("Glyph 7"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(wideShared.Count(), 0);
  EXPECT_EQ(out2.Size(), 0);

  // A delta that does not fit 16 bits, and data longer than 65535 bytes.
  TTupleVariationHeaders big(&o);
  std::vector<TCoordinatePoint> d = Ramp(8);
  // This rounds to 32768, one more than the largest signed 16-bit value.
  d[1].X = 32767.6;
  big.Add(Header(&o, {0}, {1}, {1}, d));
  EXPECT_THROW(big.SaveToStream(out2, shared), FontException);
  EXPECT_EQ(out2.Size(), 0);
  // The one tuple is the peak 1 added by the successful save at the start of the test.
  EXPECT_EQ(shared.Count(), 1);

  TPlainVarOutline huge;
  huge.Glyph = 9;
  huge.Type = TGlyphType::gtComposite;
  // A composite has one delta per component offset, so 17000 offsets and four phantom points need
  // 17004 deltas. Values around 1000 and -1000 do not fit a byte, and 17004 * 2 * 2 = 68016 bytes
  // is more than a 16-bit size can hold.
  huge.Offsets.resize(17000);
  TTupleVariationHeaders hugeList(&huge);
  std::vector<TCoordinatePoint> hd;
  for (int k = 0; k < 17004; ++k) hd.push_back({double(1000 + k % 3), double(-1000 - k % 7)});
  hugeList.Add(Header(&huge, {0}, {0.5}, {0.5}, hd));
  TVarTuples shared2;
  // The tuple 0.25 differs from the peak 0.5 of the header, so a count of 1 after the error shows
  // that the old entry stayed and the new peak was not kept.
  shared2.Force(TVarTuple{0.25});
  EXPECT_THROW(hugeList.SaveToStream(out2, shared2), FontException);
  EXPECT_EQ(shared2.Count(), 1);
  EXPECT_EQ(out2.Size(), 0);
}

TEST(TupleVariations, Apply) {
  TPlainVarOutline o = Square();
  auto h = Header(&o, {0}, {1}, {1}, {{10, 0}, {0, 0}, {0, 20}, {0, 0}, {1, 0}, {40, 0}, {0, 3}, {0, 8}});
  h->Deltas()[1].available = false;
  h->Deltas()[1].delta = {50, 50};  // not available: not applied
  TPlainVarOutline layer = o;
  // Halfway to the peak the scalar is 0.5, so point 0 moves by 5 and point 2 by 10. Each metric
  // takes its own phantom delta with no subtraction between them: the advance width grows by 40 *
  // 0.5 = 20, not by half of 40 - 1.
  EXPECT_TRUE(h->Apply(layer, TVarTuple{0.5}, false));
  EXPECT_EQ(layer.Contours[0][0].X, 5);
  EXPECT_EQ(layer.Contours[0][1].X, 100);
  EXPECT_EQ(layer.Contours[0][2].Y, 110);
  EXPECT_EQ(layer.HOffset, 0.5);
  EXPECT_EQ(layer.AdvanceWidth, 20);
  EXPECT_EQ(layer.VOffset, 1.5);
  EXPECT_EQ(layer.AdvanceHeight, 4);

  // Scalar 0: nothing changes, even for an incompatible header.
  h->SetIncompatible(true);
  TPlainVarOutline untouched = o;
  // The position -0.5 lies outside the region 0 to 1. The scalar is tested before compatibility,
  // so the header reports success here and fails only where it would contribute.
  EXPECT_TRUE(h->Apply(untouched, TVarTuple{-0.5}, false));
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(untouched.Contours[0][size_t(k)].IsEqual(o.Contours[0][size_t(k)]));
  EXPECT_FALSE(h->Apply(untouched, TVarTuple{0.5}, false));

  // Components: offsets, matrices and smart coordinates.
  TPlainVarOutline comp;
  comp.Type = TGlyphType::gtComposite;
  comp.Offsets = {{0, 0}, {100, 0}};
  // Two component offsets and four phantom points give six deltas. At -0.5 the scalar is 0.5
  // again, so the second offset becomes 100 - 4 * 0.5 = 98.
  auto c = Header(&comp, {-1}, {-1}, {0}, {{10, 10}, {-4, 2}, {0, 0}, {6, 0}, {0, 0}, {0, 0}});
  // Transform and smart deltas are matched to components by index. Only the first component gets
  // any, so the second ends with an empty coordinate list.
  c->Transform().push_back({0.5, 0.25, 0, 0});
  c->SmartDeltas().push_back(TVarCoordinates{0, 0, 2});
  EXPECT_TRUE(c->Apply(comp, TVarTuple{-0.5}, false));
  EXPECT_EQ(comp.Offsets[0].X, 5);
  EXPECT_EQ(comp.Offsets[1].X, 98);
  EXPECT_EQ(comp.Matrices[0].DeltaxScale, 0.25);
  EXPECT_EQ(comp.Smart[0], (std::vector<double>{0, 0, 1}));
  EXPECT_TRUE(comp.Smart[1].empty());
  EXPECT_EQ(comp.AdvanceWidth, 3);
}

TEST(TupleVariations, InterpolatingALayer) {
  TPlainVarOutline def = Square();
  def.AdvanceWidth = 500;
  TTupleVariationHeaders list(&def);
  list.Add(Header(&def, {0}, {1}, {1}, {{10, 0}, {10, 0}, {10, 0}, {10, 0}, {0, 0}, {40, 0}, {0, 0}, {0, 0}}));
  list.Add(Header(&def, {-1}, {-1}, {0}, {{-6, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {-20, 0}, {0, 0}, {0, 0}}));
  TPlainVarOutline layer;
  layer.Default = &def;
  layer.AdvanceWidth = 77;  // replaced by the default's metrics
  EXPECT_TRUE(list.InterpolateFromDeltas(layer, TVarTuple{0.5}, false));
  ASSERT_EQ(layer.Contours.size(), 1u);
  EXPECT_EQ(layer.Contours[0][1].X, 105);
  EXPECT_EQ(layer.AdvanceWidth, 520);
  // The layer is reused with its earlier result still in it. An advance of 500 - 20 * 0.5 = 490,
  // and not 510, shows that each call starts again from the default outline.
  EXPECT_TRUE(list.InterpolateFromDeltas(layer, TVarTuple{-0.5}, false));
  EXPECT_EQ(layer.Contours[0][0].X, -3);
  EXPECT_EQ(layer.AdvanceWidth, 490);

  // An incompatible header that applies clears the layer.
  auto bad = std::make_unique<TTupleVariationHeader>(&def, TVarTuple{0}, TVarTuple{1}, TVarTuple{1});
  bad->SetIncompatible(true);
  list.Add(std::move(bad));
  EXPECT_TRUE(list.InterpolateFromDeltas(layer, TVarTuple{-0.5}, false));
  EXPECT_FALSE(list.InterpolateFromDeltas(layer, TVarTuple{0.5}, false));
  EXPECT_TRUE(layer.Contours.empty());
  // Only the outline is lost on failure; the advance width is back at the default's value, without
  // the deltas of the other headers.
  EXPECT_EQ(layer.AdvanceWidth, 500);

  // Advance-width headers: the outline is cleared, the advance interpolated.
  TTupleVariationHeadersAdvanceWidth widths;
  // The list takes ownership of the header, and Add gives access to it so that its delta can be
  // set in the same statement.
  widths.Add(std::make_unique<TTupleVariationHeaderAdvanceWidth>(TVarTuple{0}, TVarTuple{1}, TVarTuple{1}))
      ->SetDeltaAdvanceWidth(100);
  widths.Add(std::make_unique<TTupleVariationHeaderAdvanceWidth>(TVarTuple{-1}, TVarTuple{-1}, TVarTuple{0}))
      ->SetDeltaAdvanceWidth(-50);
  TPlainVarOutline w;
  w.Default = &def;
  w.Contours = def.Contours;
  widths.InterpolateFromDeltas(w, TVarTuple{0.25}, false);
  EXPECT_TRUE(w.Contours.empty());
  // A quarter of the way to the peak adds 100 * 0.25 = 25 to the default advance of 500. The
  // second call starts from 500 again and reaches 450.
  EXPECT_EQ(w.AdvanceWidth, 525);
  widths.InterpolateFromDeltas(w, TVarTuple{-1}, false);
  EXPECT_EQ(w.AdvanceWidth, 450);
}

TEST(TupleVariations, ListsAndUseless) {
  TVarTuples t;
  EXPECT_EQ(t.Force(TVarTuple{0.5, 0}), 0);
  EXPECT_EQ(t.Force(TVarTuple{1, 0}), 1);
  // Force returns the index of an equal tuple or appends a new one. The difference 0.00001 is
  // below the F2Dot14 step of 1 / 16384, about 0.00006, so this tuple is found at index 0.
  EXPECT_EQ(t.Force(TVarTuple{0.5, 0.00001}), 0);
  TMemoryStream s;
  t.SaveToStream(s);
  EXPECT_EQ(s.Bytes(), (std::vector<uint8_t>{0x20, 0, 0, 0, 0x40, 0, 0, 0}));
  TVarTuples back;
  s.SetPosition(0);
  back.LoadFromStream(s, 2, 2);
  EXPECT_EQ(back.Items(1).Items(), (std::vector<double>{1, 0}));
  s.SetPosition(0);
  // Three tuples of two values need 12 bytes and the stream has 8. The failed load must leave the
  // two tuples read before.
  EXPECT_THROW(back.LoadFromStream(s, 3, 2), EReadException);
  EXPECT_EQ(back.Count(), 2);

  TVarTupleRefs refs;
  refs.AddUnique(&t.Items(0));
  // The two pointers lead into different lists but to equal values, so uniqueness is decided by
  // value and not by address.
  refs.AddUnique(&back.Items(0));
  EXPECT_EQ(refs.Count(), 1);

  const TPlainVarOutline o = Square();
  // Deltas are judged after rounding: 0.49 and -0.49 count as zero, while the 0.5 added next makes
  // the header worth keeping.
  auto h = Header(&o, {0}, {1}, {1}, {{0.49, -0.49}, {0, 0}});
  EXPECT_TRUE(h->Useless());
  h->Deltas().AddDelta(0, 0.5);
  EXPECT_FALSE(h->Useless());
  EXPECT_EQ(h->Deltas().Active(0, 3), 2);
  EXPECT_TRUE(h->Deltas().Same(1, 1));
  EXPECT_FALSE(h->Deltas().Same(0, 2));

  // Deviation of point deltas, and combining two glyph headers.
  TTupleVariationHeaders list(&o);
  list.Add(Header(&o, {0}, {0.5}, {1}, {{5, -10}, {2, 0}}));
  list.Add(Header(&o, {0.5}, {1}, {1}, {{10, -20}, {4, 0}}));
  // Deviation compares the deltas of header 0 with those of header 1 times the factor. With 0.5
  // they match exactly. With 0.4, (10, -20) becomes (4, -8) against (5, -10), and the result 2 is
  // the largest difference on a single axis.
  EXPECT_DOUBLE_EQ(list.Deviation(0, 1, 0.5), 0);
  EXPECT_DOUBLE_EQ(list.Deviation(0, 1, 0.4), 2);
  // The first header is exactly half of the second and peaks halfway, so together they describe
  // one straight ramp from 0 to 1, and one header is enough.
  list.DoCombineEx();
  EXPECT_EQ(list.Count(), 1);
}

}  // namespace
}  // namespace vc
