// The composite member: thresholds, matrix operations, hint text, the three
// stream forms and the compatibility of member lists.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/composite_member.h"
#include "outline_test_support.h"

namespace vc {
namespace {

using testing::TBytes;
using testing::TTestFont;

// Both identity checks run because they differ: IsIdentityMatrix takes the matrix from GetMatrix,
// while the member's own IdentityMatrix forgives offsets that round to zero, as the next test
// shows. A new member has to pass both.
TEST(CompositeMember, NewMemberIsTheIdentity) {
  TCompositeMember m;
  EXPECT_TRUE(IsIdentityMatrix(m.GetMatrix()));
  EXPECT_TRUE(m.IdentityMatrix());
  EXPECT_FALSE(m.IsScaled());
  EXPECT_TRUE(m.AreXYValues);
  EXPECT_FALSE(m.HasSmartCoordinates());
  EXPECT_EQ(m.GetGlyph(), nullptr);
}

// IdentityMatrix, IsScaled, ScaleOutOfBounds and OutOfBounds each have their own tolerance, so the
// answers don't follow from one another. An xScale of 1.000005 is neither identity nor scaled, and
// an offset of 32767.6 is out of bounds although its scale is not.
TEST(CompositeMember, Thresholds) {
  struct Case {
    const char* what;
    double xScale, yScale, scale01, scale10, offsetX, offsetY;
    bool identity, scaled, scaleOut, out;
  };
  // F2Dot14 holds -2 up to just under 2 (2 - 1/16384), which is why -2 fits and 2 does not.
  // Offsets are judged after rounding to a 16-bit integer: 32767.4 becomes 32767 and fits, 32767.6
  // becomes 32768 and does not. Ties go to the even number, so 0.5 counts as 0 and 1.5 as 2.
  const Case cases[] = {
      {"offsets that round to 0", 1, 1, 0, 0, 0.4, -0.4, true, false, false, false},
      {"0.5 rounds to even 0", 1, 1, 0, 0, 0.5, 0, true, false, false, false},
      {"1.5 rounds to 2", 1, 1, 0, 0, 1.5, 0, false, false, false, false},
      {"xScale 1.000005 is not scaled", 1.000005, 1, 0, 0, 0, 0, false, false, false, false},
      {"xScale 1.00002 is scaled", 1.00002, 1, 0, 0, 0, 0, false, true, false, false},
      {"a tiny scale01 is 2x2", 1, 1, 1e-12, 0, 0, 0, false, true, false, false},
      {"xScale 2 overflows F2Dot14", 2.0, 1, 0, 0, 0, 0, false, true, true, true},
      {"xScale 1.9999 fits", 1.9999, 1, 0, 0, 0, 0, false, true, false, false},
      {"yScale -2 fits", 1, -2.0, 0, 0, 0, 0, false, true, false, false},
      {"scale10 2 overflows", 1, 1, 0, 2.0, 0, 0, false, true, true, true},
      {"offset 32767.4 fits", 1, 1, 0, 0, 32767.4, 0, false, false, false, false},
      {"offset 32767.6 does not", 1, 1, 0, 0, 32767.6, 0, false, false, false, true},
      {"offset -32768.4 fits", 1, 1, 0, 0, 0, -32768.4, false, false, false, false},
      {"offset -32768.6 does not", 1, 1, 0, 0, 0, -32768.6, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCompositeMember m;
    m.xScale = c.xScale;
    m.yScale = c.yScale;
    m.scale01 = c.scale01;
    m.scale10 = c.scale10;
    m.offsetX = c.offsetX;
    m.offsetY = c.offsetY;
    EXPECT_EQ(m.IdentityMatrix(), c.identity);
    EXPECT_EQ(m.IsScaled(), c.scaled);
    EXPECT_EQ(m.ScaleOutOfBounds(), c.scaleOut);
    EXPECT_EQ(m.OutOfBounds(), c.out);
  }
}

TEST(CompositeMember, MatrixPlacesPoints) {
  TCompositeMember m;
  m.xScale = 2;
  m.yScale = 3;
  m.scale01 = 0.5;   // y' from x
  m.scale10 = 0.25;  // x' from y
  m.offsetX = 10;
  m.offsetY = 20;
  // The off-diagonal values differ so that swapping them would show: X is 8 + 2 + 10 = 20 and Y is
  // 2 + 24 + 20 = 46. With the two exchanged, X would be 22 and Y 45.
  const TCoordinatePoint p = TransformPoint(m.GetMatrix(), {4, 8});
  EXPECT_DOUBLE_EQ(p.X, 2 * 4 + 0.25 * 8 + 10);
  EXPECT_DOUBLE_EQ(p.Y, 0.5 * 4 + 3 * 8 + 20);

  TCompositeMember n;
  TCM withGarbageRow = m.GetMatrix();
  // Index 6 lies in the bottom row, which a member has no field for. SetMatrix drops it, and
  // GetMatrix supplies 0, 0, 1 again, so the two matrices compare equal.
  withGarbageRow[6] = 7;
  n.SetMatrix(withGarbageRow);
  EXPECT_TRUE(SameMatrix(n.GetMatrix(), m.GetMatrix()));
}

TEST(CompositeMember, TransMatrixAppliesAfterThePlacement) {
  TCompositeMember m;
  m.xScale = 2;
  m.yScale = 2;
  m.offsetX = 5;
  TCM move;
  TranslationMatrix(move, 10, 0);
  m.TransMatrix(move);
  EXPECT_DOUBLE_EQ(m.offsetX, 15);  // not 25: the translation acts after the scale
  EXPECT_DOUBLE_EQ(m.xScale, 2);

  TCompositeMember k;
  k.xScale = 0.3;
  k.yScale = 0.7;
  k.scale10 = 0.1;
  k.offsetX = 4;
  k.offsetY = -6;
  TCM scale;
  IdentityMatrix(scale);
  MatrixScale(scale, 2, 2);
  // Unlike TransMatrix, TransMatrixEx leaves xScale and yScale out of the product. The doubling
  // reaches only the rest: scale10 goes from 0.1 to 0.2 and the offsets from (4, -6) to (8, -12).
  k.TransMatrixEx(scale);
  // The comparison is exact on purpose: the double 0.3 differs from 0.3f widened to double, so the
  // test fails if the trip through single precision is dropped.
  EXPECT_EQ(k.xScale, static_cast<double>(0.3f));  // kept, through single precision
  EXPECT_EQ(k.yScale, static_cast<double>(0.7f));
  EXPECT_DOUBLE_EQ(k.scale10, 0.2);
  EXPECT_DOUBLE_EQ(k.offsetX, 8);
  EXPECT_DOUBLE_EQ(k.offsetY, -12);
}

TEST(CompositeMember, ResetAssignEqualsAndRounding) {
  TTestFont font({"a", "b"});
  TCompositeMember m;
  m.SetGlyph(font["b"]);
  // SetGlyph also records the glyph's position in the font, here 1 for the second glyph.
  EXPECT_EQ(m.GlyphIndexOrg, 1);
  m.UseMetrics = true;
  m.UseRound = true;
  m.OppositeDirection = true;
  m.xScale = 3;
  m.offsetX = 2.5;
  m.offsetY = -3.5;
  m.SetSmartCoordinates({0.5f});

  TCompositeMember copy;
  copy.SetGlyph(font["a"]);
  // Assign copies the stored index but not the link, so afterwards the copy points to "a" while
  // its GlyphIndexOrg is that of "b". AssignEx below brings the link along too, and only then does
  // Equals hold.
  copy.Assign(m);
  EXPECT_EQ(copy.GetGlyph(), font["a"]);  // Assign keeps the link
  EXPECT_EQ(copy.GlyphIndexOrg, 1);
  EXPECT_TRUE(copy.OppositeDirection);
  // The glyf record's flags travel with the placement.
  EXPECT_TRUE(copy.UseRound);
  EXPECT_TRUE(copy.UseMetrics);
  EXPECT_EQ(copy.SmartCoordinates().Count(), 1);
  EXPECT_FALSE(copy.Equals(m));
  copy.AssignEx(m);
  EXPECT_TRUE(copy.Equals(m));
  // A shift of 2e-7 is already a difference for Equals, while SameScale looks past the offsets.
  copy.offsetX += 2e-7;
  EXPECT_FALSE(copy.Equals(m));
  EXPECT_TRUE(copy.SameScale(m));

  // Both offsets are ties and go to the even neighbour: 2.5 becomes 2 and -3.5 becomes -4.
  // Rounding half away from zero would give 3 for the first.
  m.RoundOffset();
  EXPECT_EQ(m.offsetX, 2);
  EXPECT_EQ(m.offsetY, -4);
  // Reset is partial: it clears the placement and UseMetrics, but the glyph link, UseRound and
  // OppositeDirection survive. Code that needs a blank member can't rely on it alone.
  m.Reset();
  EXPECT_FALSE(m.UseMetrics);
  EXPECT_TRUE(m.UseRound);
  EXPECT_TRUE(m.OppositeDirection);
  EXPECT_TRUE(IsIdentityMatrix(m.GetMatrix()));
  EXPECT_EQ(m.GetGlyph(), font["b"]);
}

TEST(CompositeMember, SmartCoordinatesInvalidateOnlyASmartGlyph) {
  TTestFont font({"plain", "smart"});
  font["smart"]->Smart = true;
  TCompositeMember m;
  m.SetGlyph(font["plain"]);
  m.SetSmartCoordinates({1.0f});
  EXPECT_EQ(font["plain"]->Invalidations, 0);
  m.SetGlyph(font["smart"]);
  // The new list replaces the earlier single coordinate instead of extending it, and two values
  // cause one invalidation, not one per coordinate.
  m.SetSmartCoordinates({0.25f, 0.5f});
  EXPECT_EQ(font["smart"]->Invalidations, 1);
  EXPECT_EQ(m.SmartCoordinates().Count(), 2);
}

TEST(CompositeMember, Info) {
  TTestFont font({"a"});
  struct Case {
    const char* what;
    TCM matrix;
    const char* text;
  };
  // A rotation has the cosine on the diagonal and the sine off it with opposite signs. Info must
  // recognise that pattern and report degrees, rather than a scale of about 86.6%.
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  const Case cases[] = {
      {"scale only", AffineMatrix(10, 20, 0.5, 1, 0, 0), "glyph a, position: (10, 20) scale: (50.0000%, 100.0000%)"},
      {"plain", AffineMatrix(-3.5, 2.5, 1, 1, 0, 0), "glyph a, position: (-4, 2)"},
      {"rotated", AffineMatrix(0, 0, c, c, s, -s), "glyph a, position: (0, 0) rotate: (30.0000 degrees)"},
  };
  // Positions in the text are rounded with ties to even, so (-3.5, 2.5) reads (-4, 2). The scale
  // or rotation part is left out when there is none.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TCompositeMember m;
    m.SetGlyph(font["a"]);
    m.SetMatrix(k.matrix);
    EXPECT_EQ(m.Info(), k.text);
  }
}

TEST(CompositeMember, LegacyRecordOf62Bytes) {
  TBytes b;
  // The record's length adds up as 7 bytes here, 48 for the six doubles and 7 for the match points
  // and last flags. The two 9s stand in bytes whose values show up in no field checked below.
  b.U16BE(0x0102).Bool(false).U8(9).U8(9).Bool(true).Bool(true);
  b.F64(0.5).F64(1.5).F64(0.25).F64(-0.25).F64(100).F64(-200);
  // The match fields take 16 bits in the stream, but only the low byte is kept, read as signed:
  // 0xFE is 254 - 256 = -2.
  b.U16BE(0x0103).U16BE(0xFFFE).Bool(true).Bool(false).Bool(true);
  ASSERT_EQ(b.Data().size(), 62u);
  TBytesStream stream(b.Data());
  TCompositeMember m;
  // Direction and smart coordinates are set before loading so that the checks at the end can tell
  // "left alone" from "reset to the default".
  m.OppositeDirection = true;
  m.SetSmartCoordinates({0.5f});
  m.LoadFromStream(stream);
  EXPECT_EQ(stream.Position(), 62);
  EXPECT_EQ(m.GlyphIndexOrg, 0x0102);
  EXPECT_FALSE(m.AreXYValues);
  EXPECT_TRUE(m.UseRound);
  EXPECT_TRUE(m.UseMetrics);
  EXPECT_EQ(m.xScale, 0.5);
  EXPECT_EQ(m.yScale, 1.5);
  EXPECT_EQ(m.scale01, 0.25);
  EXPECT_EQ(m.scale10, -0.25);
  EXPECT_EQ(m.offsetX, 100);
  EXPECT_EQ(m.offsetY, -200);
  EXPECT_EQ(m.Match1, 3);   // low byte of 0x0103
  EXPECT_EQ(m.Match2, -2);  // low byte of 0xFFFE
  EXPECT_TRUE(m.OverlapCompound);
  EXPECT_FALSE(m.ScaledComponentOffset);
  EXPECT_TRUE(m.UnscaledComponentOffset);
  EXPECT_TRUE(m.OppositeDirection);  // not part of the record
  EXPECT_EQ(m.SmartCoordinates().Count(), 1);
}

TEST(CompositeMember, ProjectFormVersions) {
  TTestFont font({"a", "b", "c"});
  TCompositeMember m;
  m.SetGlyph(font["c"]);
  m.SetMatrix(AffineMatrix(7, -8, 2, 3, 0.5, 0.25));
  m.OppositeDirection = true;
  m.SetSmartCoordinates({0.75f});
  TMemoryStream out;
  m.SaveToStreamEx(out);
  // The project form is the glyph index, the matrix row by row, the direction flag, then the count
  // of smart coordinates and their values. In the matrix, scale10 (0.25) comes second and scale01
  // (0.5) fourth, with the offsets closing the first two rows.
  const std::vector<uint8_t> expected =
      TBytes().I32(2).Matrix({2, 0.25, 7, 0.5, 3, -8, 0, 0, 1}).Bool(true).I32(1).F32(0.75f).Data();
  EXPECT_EQ(out.Bytes(), expected);

  // Version 11 reads the smart coordinates.
  TBytesStream in11(expected);
  TCompositeMember r11;
  r11.LoadFromStreamEx(in11, 11);
  EXPECT_EQ(in11.Remaining(), 0);
  // Only the index arrives from the stream. Until a caller resolves it to a glyph, GetGlyph stays
  // null.
  EXPECT_EQ(r11.GlyphIndexOrg, 2);
  EXPECT_EQ(r11.GetGlyph(), nullptr);  // the member does not link
  EXPECT_TRUE(SameMatrix(r11.GetMatrix(), m.GetMatrix()));
  EXPECT_TRUE(r11.OppositeDirection);
  ASSERT_EQ(r11.SmartCoordinates().Count(), 1);
  EXPECT_EQ(r11.SmartCoordinates()[0], 0.75f);

  // Version 10 has no smart coordinates: they are cleared, and the record
  // written back is 4 bytes (the count) longer.
  const std::vector<uint8_t> v10 = TBytes().I32(1).Matrix({1, 0, 5, 0, 1, 6, 0, 0, 1}).Bool(false).Data();
  TBytesStream in10(v10);
  TCompositeMember r10;
  r10.SetSmartCoordinates({0.1f, 0.2f});
  r10.LoadFromStreamEx(in10, 10);
  EXPECT_EQ(in10.Remaining(), 0);
  EXPECT_FALSE(r10.HasSmartCoordinates());
  TMemoryStream back;
  r10.SaveToStreamEx(back);
  EXPECT_EQ(back.Size(), static_cast<int64_t>(v10.size()) + 4);

  // An unlinked member writes its stored index.
  TCompositeMember unlinked;
  unlinked.GlyphIndexOrg = 77;
  TMemoryStream u;
  unlinked.SaveToStreamEx(u);
  // Writing leaves the position at the end of the stream, so it must be rewound before the index
  // can be read back.
  u.SetPosition(0);
  EXPECT_EQ(ReadInteger(u), 77);
}

TEST(CompositeMember, UniversalFormNamesTheGlyph) {
  TTestFont font({"a", "acute"});
  TCompositeMember m;
  m.SetGlyph(font["acute"]);
  m.Move(3, 4);
  TMemoryStream out;
  // Apart from the name in place of the index, the layout is that of the project form, including a
  // count of 0 when there are no smart coordinates.
  m.SaveToStreamUniversal(out);
  EXPECT_EQ(out.Bytes(), TBytes().Utf16(u"acute").Matrix({1, 0, 3, 0, 1, 4, 0, 0, 1}).Bool(false).I32(0).Data());

  TCompositeMember unlinked;
  TMemoryStream u;
  unlinked.SaveToStreamUniversal(u);
  u.SetPosition(0);
  EXPECT_EQ(ReadUnicodeString(u), "");
}

// A load must read and check the whole record before it stores anything, since a failure at the
// last value still has to leave the earlier fields as they were.
TEST(CompositeMember, DamagedStreamsRaiseAndLeaveTheMemberUnchanged) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool legacy;
  };
  const std::vector<uint8_t> good = TBytes().I32(1).Matrix({1, 0, 5, 0, 1, 6, 0, 0, 1}).Bool(false).I32(0).Data();
  // An index of 0x10001 cut to 16 bits would become 1 and pass for a valid glyph, so it has to be
  // refused before narrowing.
  std::vector<Case> cases = {
      {"NaN in the matrix", TBytes().I32(1).Matrix({1, 0, nan, 0, 1, 6, 0, 0, 1}).Bool(false).I32(0).Data(), false},
      {"infinity in the matrix", TBytes().I32(1).Matrix({inf, 0, 0, 0, 1, 6, 0, 0, 1}).Bool(false).I32(0).Data(),
       false},
      {"smart count of 2^31", TBytes().I32(1).Matrix({1, 0, 0, 0, 1, 0, 0, 0, 1}).Bool(false).I32(INT32_MIN).Data(),
       false},
      {"NaN smart coordinate",
       TBytes().I32(1).Matrix({1, 0, 0, 0, 1, 0, 0, 0, 1}).Bool(false).I32(1).F32(std::nanf("")).Data(), false},
      {"index beyond 16 bits", TBytes().I32(0x10001).Matrix({1, 0, 0, 0, 1, 0, 0, 0, 1}).Bool(false).I32(0).Data(),
       false},
      {"legacy NaN", TBytes().U16BE(1).Bool(true).U8(0).U8(0).Bool(false).Bool(false).F64(nan).Data(), true},
  };
  // Each proper prefix of the good record is tried, from the empty stream to one that lacks just
  // the last byte.
  for (size_t n = 0; n < good.size(); ++n)
    cases.push_back({"truncated project form", std::vector<uint8_t>(good.begin(), good.begin() + long(n)), false});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCompositeMember m;
    // These starting values occur in none of the streams, so a partial store would show in the
    // checks after the throw.
    m.GlyphIndexOrg = 42;
    m.offsetX = 9;
    m.SetSmartCoordinates({0.5f});
    TBytesStream in(c.bytes);
    // Version 11 matters for the truncated records: without its last four bytes, the count, the
    // good record would be a complete version 10 record and would load.
    if (c.legacy)
      EXPECT_THROW(m.LoadFromStream(in), EReadException);
    else
      EXPECT_THROW(m.LoadFromStreamEx(in, 11), EReadException);
    EXPECT_EQ(m.GlyphIndexOrg, 42);
    EXPECT_EQ(m.offsetX, 9);
    EXPECT_EQ(m.SmartCoordinates().Count(), 1);
  }
}

TEST(OutlineComponents, Compatible) {
  TTestFont font({"a", "b"});
  using I = TLayerCompatibilityIssue;
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, double>> mine, other;  // glyph and xScale
    TInterpolationIssues expected;
  };
  // A different count yields lciOutlines alone, without a glyph mismatch. Swapped glyphs add the
  // mismatch, and a scale difference is reported by itself, without lciOutlines.
  const Case cases[] = {
      {"same", {{"a", 1}, {"b", 1}}, {{"a", 1}, {"b", 1}}, {}},
      {"count", {{"a", 1}}, {{"a", 1}, {"b", 1}}, {I::lciOutlines}},
      {"order", {{"a", 1}, {"b", 1}}, {{"b", 1}, {"a", 1}}, {I::lciOutlines, I::lciOutlineGlyphMismatch}},
      {"scale within 1e-4", {{"a", 1}}, {{"a", 1.00005}}, {}},
      {"scale beyond 1e-4", {{"a", 1}}, {{"a", 1.001}}, {I::lciOutlineGlyphMatrix}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The lists hold plain pointers, so the store owns the members and must outlive both lists.
    // With unique_ptr the members stay in place when the vector grows.
    std::vector<std::unique_ptr<TCompositeMember>> store;
    const auto build = [&](const auto& aSpec) {
      TOutlineComponents list;
      for (const auto& [name, scale] : aSpec) {
        store.push_back(std::make_unique<TCompositeMember>());
        store.back()->SetGlyph(font[name]);
        store.back()->xScale = scale;
        // The store keeps growing across both lists, so members at the same index get different
        // offsets: 37 and 74 in the first list, 111 and 148 in the second.
        store.back()->offsetX = static_cast<double>(store.size()) * 37;  // offsets never matter
        list.Add(store.back().get());
      }
      return list;
    };
    const TOutlineComponents mine = build(c.mine);
    const TOutlineComponents other = build(c.other);
    EXPECT_EQ(mine.Compatible(other), c.expected);
  }
}

TEST(OutlineComponents, CompatibleExtendedFindsSwappedUses) {
  TTestFont font({"dot"});
  const auto build = [&](std::vector<std::unique_ptr<TCompositeMember>>& aStore,
                         std::vector<std::pair<double, double>> aOffsets) {
    TOutlineComponents list;
    for (auto [x, y] : aOffsets) {
      aStore.push_back(std::make_unique<TCompositeMember>());
      aStore.back()->SetGlyph(font["dot"]);
      aStore.back()->Move(x, y);
      list.Add(aStore.back().get());
    }
    return list;
  };
  std::vector<std::unique_ptr<TCompositeMember>> store;
  const TOutlineComponents mine = build(store, {{0, 0}, {100, 0}});
  // Each use of "dot" sits exactly where the other list has its neighbour, which counts as
  // swapped. In the next check both uses move by 5, far less than the 100 between them, so each
  // still matches its own index.
  EXPECT_EQ(mine.CompatibleExtended(build(store, {{100, 0}, {0, 0}})),
            TInterpolationIssuesExtended{TLayerCompatibilityIssueExtended::lciOutlineGlyphSwapped});
  EXPECT_TRUE(mine.CompatibleExtended(build(store, {{5, 0}, {105, 0}})).Empty());
  // Lists of unequal length raise instead of returning an issue, so a caller has to compare the
  // counts first.
  EXPECT_THROW(mine.CompatibleExtended(build(store, {{5, 0}})), EListError);

  // Resetting an empty list must simply do nothing, without reaching for a first member.
  TOutlineComponents empty;
  empty.ResetUseMyMetrics();
  store[0]->UseMetrics = true;
  TOutlineComponents one;
  one.Add(store[0].get());
  one.ResetUseMyMetrics();
  EXPECT_FALSE(store[0]->UseMetrics);
}

}  // namespace
}  // namespace vc
