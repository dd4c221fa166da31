// Choosing point numbers when saving glyph variations: the three candidates
// of a header, the choice among them, inferable stretches, and the point
// numbers shared by the headers of a glyph.

#include "variation/packed_optimizer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fontdata/font_stream_helpers.h"
#include "runtime/streams_stream.h"
#include "tuple_variations_double.h"

namespace vc {
namespace {

using testing::TPlainVarOutline;

std::unique_ptr<TTupleVariationHeader> Header(const TVarOutline* o, const std::vector<TCoordinatePoint>& d,
                                              double aPeak = 1) {
  auto h = std::make_unique<TTupleVariationHeader>(o, TVarTuple{std::min(aPeak, 0.0)}, TVarTuple{aPeak},
                                                   TVarTuple{std::max(aPeak, 0.0)});
  for (const TCoordinatePoint& c : d) h->Deltas().AddDelta(c.X, c.Y);
  return h;
}

// One contour of n points on a line y = 0, x = 0, 10, 20, ...
TPlainVarOutline Line(int n) {
  TPlainVarOutline o;
  o.Contours.resize(1);
  for (int k = 0; k < n; ++k) o.Contours[0].push_back({10.0 * k, 0});
  return o;
}

std::vector<int32_t> Numbers(const TPackedPointNumbers& p) { return p.Items(); }

TEST(PackedOptimizer, EveryDeltaActiveChoosesAllPoints) {
  const TPlainVarOutline o = Line(4);
  auto h = Header(&o, {{1, 2}, {-3, 4}, {5, 6}, {7, -8}, {1, 1}, {2, 2}, {3, 3}, {4, 4}});
  h->PrepareForSave();
  EXPECT_TRUE(h->PrivatePointNumbers().UseAll());
  EXPECT_EQ(h->TotalSizeMin(), h->CandidateTotalSize(0));
  EXPECT_EQ(h->CandidateTotalSize(0), 1 + h->CandidateDeltaSize(0));
  EXPECT_FALSE(h->Empty());
}

TEST(PackedOptimizer, EqualDeltasOnAContourListOnlyItsFirstPoint) {
  TPlainVarOutline o = Line(5);
  o.Contours.push_back({{0, 0}, {5, 5}, {9, 0}});
  std::vector<TCoordinatePoint> d(5, {0, 0});
  d.insert(d.end(), 3, {4, -2});
  d.insert(d.end(), 4, {0, 0});
  auto h = Header(&o, d);
  h->PrepareForSave();
  EXPECT_EQ(Numbers(h->Candidate(1)), std::vector<int32_t>{5});
  EXPECT_EQ(Numbers(h->Candidate(2)), std::vector<int32_t>{5});
  EXPECT_EQ(Numbers(h->PrivatePointNumbers()), std::vector<int32_t>{5});
}

TEST(PackedOptimizer, InferableStretchesAreLeftOutOfTheThirdCandidate) {
  // Ten points on a line; X deltas rise by 1 per point from point 1 to 8
  // (interpolable from 1 and 8), the others differ; phantom 1 is active.
  const TPlainVarOutline o = Line(10);
  std::vector<TCoordinatePoint> d = {{9, 1}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {-5, 3}};
  d.insert(d.end(), {{0, 0}, {12, 0}, {0, 0}, {0, 0}});
  auto h = Header(&o, d);
  h->PrepareForSave();
  EXPECT_EQ(Numbers(h->Candidate(1)), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11}));
  EXPECT_EQ(Numbers(h->Candidate(2)), (std::vector<int32_t>{0, 1, 8, 9, 11}));
  EXPECT_FALSE(h->Candidate(0).IsEmpty());
  EXPECT_LT(h->CandidateTotalSize(2), h->CandidateTotalSize(1));

  // With a zero delta in the middle of an active contour, the second
  // candidate still lists every point of it.
  std::vector<TCoordinatePoint> z(14, {0, 0});
  z[3] = {5, 5};
  z[6] = {-7, 1};
  auto hz = Header(&o, z);
  hz->PrepareForSave();
  EXPECT_EQ(Numbers(hz->Candidate(1)), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(PackedOptimizer, SpansNeedThreePointsAndOneOutside) {
  // A three-point contour never uses spans.
  const TPlainVarOutline tri = Line(3);
  auto h = Header(&tri, {{0, 0}, {1, 0}, {2, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
  h->PrepareForSave();
  EXPECT_EQ(Numbers(h->Candidate(2)), (std::vector<int32_t>{0, 1, 2}));

  // 66 points with deltas rising along X: a span of 64 points (0 ... 63) is
  // found first, then the span 63 ... 65 leaves out point 64.
  const TPlainVarOutline o = Line(66);
  std::vector<TCoordinatePoint> d;
  for (int k = 0; k < 66; ++k) d.push_back({double(k), 0});
  d.insert(d.end(), 4, {0, 0});
  auto big = Header(&o, d);
  big->PrepareForSave();
  EXPECT_EQ(Numbers(big->Candidate(2)), (std::vector<int32_t>{0, 63, 65}));
}

TEST(PackedOptimizer, RoundedEndsDecideWhatIsLeftOut) {
  // X deltas 0.6, 1, 1.6 on x 0, 10, 20: unrounded the middle interpolates
  // to 1.1, which rounds to 1; a reader sees the ends as 1 and 2 and infers
  // 2. The middle stays listed. (Y deltas 5, 5, 5, -2 keep every other
  // stretch from being inferable.)
  const TPlainVarOutline o = Line(4);
  const std::vector<TCoordinatePoint> phantoms(4, {0, 0});
  std::vector<TCoordinatePoint> wrong = {{0.6, 5}, {1, 5}, {1.6, 5}, {-9, -2}};
  wrong.insert(wrong.end(), phantoms.begin(), phantoms.end());
  auto h = Header(&o, wrong);
  h->PrepareForSave();
  EXPECT_EQ(Numbers(h->Candidate(2)), (std::vector<int32_t>{0, 1, 2, 3}));
  // Ends 0.6 and 2.6 around 2.2: the reader's 1 and 3 give 2 = round(2.2).
  std::vector<TCoordinatePoint> right = {{0.6, 5}, {2.2, 5}, {2.6, 5}, {-9, -2}};
  right.insert(right.end(), phantoms.begin(), phantoms.end());
  auto ok = Header(&o, right);
  ok->PrepareForSave();
  EXPECT_EQ(Numbers(ok->Candidate(2)), (std::vector<int32_t>{0, 2, 3}));
}

TEST(PackedOptimizer, EmptyAndCompositeHeaders) {
  const TPlainVarOutline o = Line(3);
  auto empty = Header(&o, std::vector<TCoordinatePoint>(7));
  empty->PrepareForSave();
  EXPECT_TRUE(empty->Empty());

  TPlainVarOutline comp;
  comp.Type = TGlyphType::gtComposite;
  comp.Offsets.resize(3);
  auto c = Header(&comp, {{0, 0}, {3, 0}, {0, 0}, {0, 0}, {0, 8}, {0, 0}, {0, 0}});
  c->PrepareForSave();
  EXPECT_EQ(Numbers(c->Candidate(1)), (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(Numbers(c->Candidate(2)), (std::vector<int32_t>{1, 4}));
}

TEST(PackedOptimizer, SharedPointNumbers) {
  const TPlainVarOutline o = Line(4);
  const std::vector<TCoordinatePoint> all = {{1, 2}, {-3, 4}, {5, 6}, {7, -8}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};

  // A single header never shares.
  TTupleVariationHeaders one(&o);
  one.Add(Header(&o, all));
  TVarTuples shared;
  TMemoryStream out1;
  one.SaveToStream(out1, shared);
  TBytesStream in1(out1.Bytes());
  EXPECT_EQ(ReadUInt16BE(in1), 1);
  EXPECT_TRUE(one[0]->HasPrivatePointNumbers());

  // Two headers on all points share UseAll: flag 0x8000, the shared byte 00
  // right at dataOffset, no private numbers.
  TTupleVariationHeaders two(&o);
  two.Add(Header(&o, all));
  two.Add(Header(&o, all, -1));
  TMemoryStream out2;
  two.SaveToStream(out2, shared);
  TBytesStream in2(out2.Bytes());
  EXPECT_EQ(ReadUInt16BE(in2), 0x8002);
  const int dataOffset = ReadUInt16BE(in2);
  EXPECT_EQ(dataOffset, 12);
  EXPECT_EQ(out2.Bytes()[size_t(dataOffset)], 0x00);
  EXPECT_EQ(ReadUInt16BE(in2), two[0]->VariationDataSize());
  EXPECT_EQ(ReadUInt16BE(in2) & 0x2000, 0);
  EXPECT_FALSE(two[0]->HasPrivatePointNumbers());
  EXPECT_FALSE(two[1]->HasPrivatePointNumbers());

  // Reading it back gives the same deltas.
  TTupleVariationHeaders back(&o);
  TBytesStream again(out2.Bytes());
  back.LoadFromStream(again, out2.Size(), 1, shared);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_TRUE(back[1]->Deltas().Same(two[1]->Deltas()));
}

TEST(PackedOptimizer, SetsAndSavings) {
  // Three headers: two listing points {0, 1} only, one all points.
  const TPlainVarOutline o = Line(2);
  auto a = Header(&o, {{5, 5}, {7, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
  auto b = Header(&o, {{5, 6}, {8, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
  auto c = Header(&o, {{5, 5}, {7, 1}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
  for (auto* h : {a.get(), b.get(), c.get()}) h->PrepareForSave();
  TPackedOptimizer opt;
  opt.AddItem(a.get());
  opt.AddItem(b.get());
  opt.AddItem(c.get());
  // Sets: all points (a, b, c), {0, 1} (a, b) and c's points with its
  // phantoms; each header's candidate 2 equals its candidate 1.
  ASSERT_EQ(opt.Count(), 3);
  EXPECT_EQ(opt.Items(0).Count(), 3);
  EXPECT_EQ(opt.Items(1).Count(), 2);
  EXPECT_EQ(opt.Items(2).Count(), 1);
  const TPackedSet* best = opt.CalcCandidate();
  ASSERT_NE(best, nullptr);
  int expected = 0;
  for (int k = 0; k < best->Count(); ++k)
    expected += best->Items(k).TupleVariationHeader->TotalSizeMin() - best->Items(k).DeltaDataSize;
  EXPECT_EQ(best->CalcSavings(), expected - best->Items(0).PackedPointNumbers->CalcDataSize());
  EXPECT_GE(best->CalcSavings(), opt.Items(0).CalcSavings());
  EXPECT_GE(best->CalcSavings(), opt.Items(1).CalcSavings());

  // Equal savings: on three points all points cost 1 byte of numbers and
  // 2 bytes more of deltas (the phantoms' zero runs), {0, 1, 2} 5 bytes of
  // numbers: both sets save the same, and the set made first wins.
  const TPlainVarOutline o3 = Line(3);
  const std::vector<TCoordinatePoint> d3 = {{5, 5}, {7, 1}, {2, 9}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
  auto p = Header(&o3, d3);
  auto q = Header(&o3, d3);
  p->PrepareForSave();
  q->PrepareForSave();
  TPackedOptimizer tie;
  tie.AddItem(p.get());
  tie.AddItem(q.get());
  ASSERT_EQ(tie.Count(), 2);
  ASSERT_EQ(tie.Items(0).CalcSavings(), tie.Items(1).CalcSavings());
  EXPECT_EQ(tie.CalcCandidate(), &tie.Items(0));
}

}  // namespace
}  // namespace vc
