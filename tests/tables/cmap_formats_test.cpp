// The cmap subtable formats: how mapping lists are cut into segments, rows,
// groups and ranges when written, and what reading makes of edge cases.

#include <gtest/gtest.h>

#include <array>

#include "tables/cmap_test_support.h"
#include "tables/table_cmap.h"

namespace vc {
namespace {

using testing::Bytes;
using testing::FirstNonZero;
using testing::Mappings;
using testing::MakeSubTable;
using testing::ReadSubTable;
using testing::TCodeGlyphs;
using testing::U16;
using testing::U24;
using testing::U32;

// Both ends are included and the glyphs rise with the codes: Range(0x41, 0x43, 5) gives 0x41 to 5,
// 0x42 to 6 and 0x43 to 7. A last code below the first gives an empty list.
TCodeGlyphs Range(int32_t aFirstCode, int32_t aLastCode, int32_t aFirstGlyph) {
  TCodeGlyphs out;
  for (int32_t c = aFirstCode; c <= aLastCode; ++c) out.emplace_back(c, aFirstGlyph + (c - aFirstCode));
  return out;
}

// Only strings the parts together in the order given. It neither sorts nor merges, so the parts
// have to be passed in code order where a result is compared with a subtable that was read.
TCodeGlyphs Join(std::initializer_list<TCodeGlyphs> aParts) {
  TCodeGlyphs out;
  for (const auto& p : aParts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// ---- format 4 ------------------------------------------------------------

struct TSegment {
  // With RangeOffset 0 the glyph is code + Delta modulo 65536: Delta 0xFFE3 sends 0x20 to 3.
  // Otherwise RangeOffset is the distance in bytes from its own field in the subtable to the glyph
  // of the Start code.
  uint32_t Start, End, Delta, RangeOffset;
  bool operator==(const TSegment&) const = default;
};

struct TFormat4 {
  uint32_t Length, SegCountX2, SearchRange, EntrySelector, RangeShift;
  std::vector<TSegment> Segments;
  // The glyph array behind the segments, one list for all of them.
  std::vector<uint32_t> GlyphIds;
};

// Cuts the bytes by the format's layout and not with the reader under test, so that a mistake
// shared by writer and reader still shows. The four arrays hold n words each, with a padding word
// after the end codes. For n = 2 the end codes are at 14, the start codes at 20, the deltas at 24,
// the range offsets at 28 and the glyph array at 32.
TFormat4 ParseFormat4(const std::vector<uint8_t>& b) {
  TFormat4 f{U16(b, 2), U16(b, 6), U16(b, 8), U16(b, 10), U16(b, 12), {}, {}};
  const size_t n = f.SegCountX2 / 2;
  for (size_t i = 0; i < n; ++i)
    f.Segments.push_back({U16(b, 16 + 2 * n + 2 * i), U16(b, 14 + 2 * i), U16(b, 16 + 4 * n + 2 * i),
                          U16(b, 16 + 6 * n + 2 * i)});
  // The glyph array has no count of its own; it runs to the length in the header.
  for (size_t at = 16 + 8 * n; at < f.Length; at += 2) f.GlyphIds.push_back(U16(b, at));
  return f;
}

TEST(CmapFormat4, SegmentsCases) {
  // Closes the segment list in each case. Delta 1 turns 0xFFFF into 0x10000, which wraps to glyph
  // 0, so code 0xFFFF counts as unmapped.
  const TSegment final{0xFFFF, 0xFFFF, 1, 0};
  struct TCase {
    const char* Name;
    TCodeGlyphs Input;
    std::vector<TSegment> Segments;
    std::vector<uint32_t> GlyphIds;
    TCodeGlyphs ReadBack;  // what reading the written subtable gives
  };
  // A further segment costs 8 bytes and a glyph in the array 2, so a run of three costs 6 bytes in
  // the array and stays there, while the run 0x43 to 0x60 gets its own segment. Range offsets
  // follow from the segment count: with three segments the first offset field is at 34 and the
  // array at 40, hence 6; the second field is at 36, hence 4.
  const std::vector<TCase> cases = {
      {"one delta run", Range(0x20, 0x7E, 3), {{0x20, 0x7E, 0xFFE3, 0}, final}, {}, Range(0x20, 0x7E, 3)},
      {"short array", {{0x41, 10}, {0x42, 20}, {0x43, 30}}, {{0x41, 0x43, 0, 4}, final}, {10, 20, 30},
       {{0x41, 10}, {0x42, 20}, {0x43, 30}}},
      {"array, then a long delta run", Join({{{0x41, 5}, {0x42, 9}}, Range(0x43, 0x60, 100)}),
       {{0x41, 0x42, 0, 6}, {0x43, 0x60, (100 - 0x43) & 0xFFFF, 0}, final}, {5, 9},
       Join({{{0x41, 5}, {0x42, 9}}, Range(0x43, 0x60, 100)})},
      {"empty", {}, {final}, {}, {}},
      {"short runs stay in the array", Join({Range(0x30, 0x32, 40), Range(0x33, 0x35, 7), {{0x36, 1}}}),
       {{0x30, 0x36, 0, 4}, final}, {40, 41, 42, 7, 8, 9, 1},
       Join({Range(0x30, 0x32, 40), Range(0x33, 0x35, 7), {{0x36, 1}}})},
      {"gaps end runs of any length", {{0x10, 4}, {0x20, 9}, {0x21, 1}},
       {{0x10, 0x10, (4 - 0x10) & 0xFFFF, 0}, {0x20, 0x21, 0, 4}, final}, {9, 1}, {{0x10, 4}, {0x20, 9}, {0x21, 1}}},
      {"code 0xFFFF alone is the final segment", {{0x41, 5}, {0xFFFF, 7}},
       {{0x41, 0x41, (5 - 0x41) & 0xFFFF, 0}, final}, {}, {{0x41, 5}}},
      {"a delta run leaves 0xFFFF out", Range(0xFFFA, 0xFFFF, 10),
       {{0xFFFA, 0xFFFE, (10 - 0xFFFA) & 0xFFFF, 0}, final}, {}, Range(0xFFFA, 0xFFFE, 10)},
      {"an array ends at 0xFFFE", {{0xFFFD, 3}, {0xFFFE, 9}, {0xFFFF, 2}}, {{0xFFFD, 0xFFFE, 0, 4}, final}, {3, 9},
       {{0xFFFD, 3}, {0xFFFE, 9}}},
      {"the first mapping of a repeated code is written", {{0x41, 5}, {0x40, 4}, {0x41, 9}},
       {{0x40, 0x41, (4 - 0x40) & 0xFFFF, 0}, final}, {}, {{0x40, 4}, {0x41, 5}}},
      {"codes above 0xFFFF are left out", {{0x41, 5}, {0x1F600, 6}}, {{0x41, 0x41, (5 - 0x41) & 0xFFFF, 0}, final},
       {}, {{0x41, 5}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TCmapEncodingSubTable s = MakeSubTable(4, c.Input);
    const std::vector<uint8_t> bytes = Bytes(s);
    const TFormat4 f = ParseFormat4(bytes);
    EXPECT_EQ(f.Length, bytes.size());
    EXPECT_EQ(f.Segments, c.Segments);
    EXPECT_EQ(f.GlyphIds, c.GlyphIds);
    EXPECT_EQ(Mappings(ReadSubTable(bytes)), c.ReadBack);
    // The predicted size has to equal the bytes really written.
    EXPECT_EQ(s.Format4ByteSize(), static_cast<int64_t>(bytes.size()));
  }
  // Writing changed nothing: the model keeps its order and its repeated code.
  const TCmapEncodingSubTable repeated = MakeSubTable(4, {{0x41, 5}, {0x40, 4}, {0x41, 9}});
  // Written only for its possible side effects; the bytes themselves do not matter here.
  Bytes(repeated);
  EXPECT_EQ(Mappings(repeated), (TCodeGlyphs{{0x41, 5}, {0x40, 4}, {0x41, 9}}));
}

// SearchRange is twice the largest power of two not above the segment count, EntrySelector that
// power's exponent and RangeShift the rest of SegCountX2. Five lone codes and the final segment
// make 6 segments: 12, 2 * 4 = 8, 2 and 12 - 8 = 4, with a length of 16 + 8 * 6 = 64.
TEST(CmapFormat4, HeaderFollowsTheSegmentCount) {
  struct TCase {
    TCodeGlyphs Input;
    uint32_t SegCountX2, SearchRange, EntrySelector, RangeShift, Length;
  };
  const std::vector<TCase> cases = {
      {Range(0x20, 0x7E, 3), 4, 4, 1, 0, 32},
      {{}, 2, 2, 0, 0, 24},
      {{{1, 1}, {3, 3}, {5, 5}, {7, 7}, {9, 9}}, 12, 8, 2, 4, 64},
  };
  for (const TCase& c : cases) {
    const TFormat4 f = ParseFormat4(Bytes(MakeSubTable(4, c.Input)));
    // Compared as one list, so that a failure prints all five values together.
    EXPECT_EQ(std::vector<uint32_t>({f.SegCountX2, f.SearchRange, f.EntrySelector, f.RangeShift, f.Length}),
              std::vector<uint32_t>({c.SegCountX2, c.SearchRange, c.EntrySelector, c.RangeShift, c.Length}));
  }
}

TEST(CmapFormat4, TooLargeSubtablesAreCutAndSayWhatTheyDrop) {
  // Every second code with its own glyph: one array segment per two codes
  // is impossible, so every code is a segment of 8 bytes.
  TCodeGlyphs sparse;
  // 32,768 codes at 8 bytes each need over 262,000 bytes, while the length field has 16 bits. With
  // 16 bytes besides the segments, at most 8,189 segments fit, the final one included.
  for (int32_t c = 0; c < 0x10000; c += 2) sparse.emplace_back(c, 1 + (c / 2) % 300);
  const TCmapEncodingSubTable s = MakeSubTable(4, sparse);
  EXPECT_FALSE(s.Format4Fits());
  EXPECT_GT(s.Format4ByteSize(), 65535);
  const std::vector<uint8_t> bytes = Bytes(s);
  ASSERT_LE(bytes.size(), 65535u);
  const TFormat4 f = ParseFormat4(bytes);
  EXPECT_EQ(f.Length, bytes.size());
  // The cut must leave room for the final segment, which a cut subtable still needs.
  EXPECT_EQ(f.Segments.back(), (TSegment{0xFFFF, 0xFFFF, 1, 0}));
  const TCodeGlyphs written = Mappings(ReadSubTable(bytes));
  ASSERT_FALSE(written.empty());
  // The subtable keeps a prefix and names the first code it loses.
  EXPECT_EQ(written, TCodeGlyphs(sparse.begin(), sparse.begin() + static_cast<std::ptrdiff_t>(written.size())));
  // What was written is a prefix, so its size is the index of the first code left out.
  EXPECT_EQ(s.Format4FirstDroppedCode(), sparse[written.size()].first);
  EXPECT_EQ(s.Format4DroppedMappings().size(), sparse.size() - written.size());

  // Many codes alone do not make a subtable too large: these 65,535 form a single delta run and
  // take 32 bytes with the final segment.
  EXPECT_TRUE(MakeSubTable(4, Range(0, 0xFFFE, 1)).Format4Fits());
  // A code above 0xFFFF counts as dropped even when the subtable is tiny, since format 4 has
  // 16-bit codes.
  EXPECT_EQ(MakeSubTable(4, {{0x41, 1}, {0x10000, 2}}).Format4FirstDroppedCode(), 0x10000);
}

// ---- formats 0 and 6 ---------------------------------------------------

TEST(CmapFormats0And6, WrittenRangeCases) {
  struct TCase {
    const char* Name;
    uint16_t Format;
    TCodeGlyphs Input;
    std::vector<uint32_t> Header;  // format 6: firstCode, entryCount
    // Compared for format 6 only; the format 0 case has its expected mapping in the loop.
    TCodeGlyphs ReadBack;
  };
  // Format 6 stores one unbroken range from the lowest to the highest code kept, whatever the
  // input order: codes 6 and 3 give first code 3 and 4 entries, with glyph 0 for 4 and 5. With no
  // code to keep it still writes one entry, code 0 with glyph 0.
  const std::vector<TCase> cases = {
      {"format 6, only code 255", 6, {{255, 7}}, {255, 1}, {{255, 7}}},
      {"format 6, gaps hold glyph 0", 6, {{6, 2}, {3, 1}}, {3, 4}, {{3, 1}, {4, 0}, {5, 0}, {6, 2}}},
      {"format 6, nothing below 256", 6, {{300, 7}}, {0, 1}, {{0, 0}}},
      {"format 6, codes above 255 left out", 6, {{65, 3}, {0x2122, 4}}, {65, 1}, {{65, 3}}},
      {"format 0, glyphs above 255 left out", 0, {{65, 300}, {66, 255}, {256, 4}}, {}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<uint8_t> bytes = Bytes(MakeSubTable(c.Format, c.Input));
    if (c.Format == 6) {
      EXPECT_EQ(U16(bytes, 2), bytes.size());
      EXPECT_EQ(std::vector<uint32_t>({U16(bytes, 6), U16(bytes, 8)}), c.Header);
      EXPECT_EQ(Mappings(ReadSubTable(bytes)), c.ReadBack);
    } else {
      // Format 0 has a fixed size, 6 bytes of header and one byte for each of 256 codes. Glyph 300
      // does not fit a byte and code 256 has no place, so only code 66 is left.
      ASSERT_EQ(bytes.size(), 262u);
      EXPECT_EQ(U16(bytes, 2), 262u);
      EXPECT_EQ(FirstNonZero(ReadSubTable(bytes)), (TCodeGlyphs{{66, 255}}));
    }
  }
}

// ---- formats 12 and 13 -------------------------------------------------

TEST(CmapFormats12And13, GroupCases) {
  struct TGroup {
    // Glyph belongs to the Start code in format 12 and rises with the codes; in format 13 all
    // codes of the group share it.
    uint32_t Start, End, Glyph;
    bool operator==(const TGroup&) const = default;
  };
  struct TCase {
    const char* Name;
    uint16_t Format;
    TCodeGlyphs Input;
    std::vector<TGroup> Groups;
  };
  // The case that separates the two formats: format 13 needs one group of 12 bytes for these
  // 65,536 codes, while format 12 would need a group for each code.
  TCodeGlyphs allOne;
  for (int32_t c = 0; c <= 0xFFFF; ++c) allOne.emplace_back(c, 1);
  const std::vector<TCase> cases = {
      {"format 12 runs", 12, {{0x1F600, 7}, {0x1F601, 8}, {0x1F602, 9}, {0x1F604, 10}},
       {{0x1F600, 0x1F602, 7}, {0x1F604, 0x1F604, 10}}},
      {"format 12 breaks on the glyph", 12, {{0x41, 1}, {0x42, 1}}, {{0x41, 0x41, 1}, {0x42, 0x42, 1}}},
      {"format 12 empty", 12, {}, {}},
      {"format 13, one glyph for the whole plane", 13, allOne, {{0, 0xFFFF, 1}}},
      {"format 13 breaks on the glyph", 13, {{0x41, 1}, {0x42, 2}, {0x43, 2}}, {{0x41, 0x41, 1}, {0x42, 0x43, 2}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<uint8_t> bytes = Bytes(MakeSubTable(c.Format, c.Input));
    // The header takes 16 bytes and a group 12. The loop below reads as many groups as expected,
    // so a wrong size has to stop the test first.
    ASSERT_EQ(bytes.size(), 16 + 12 * c.Groups.size());
    EXPECT_EQ(U32(bytes, 4), bytes.size());
    EXPECT_EQ(U32(bytes, 12), c.Groups.size());
    std::vector<TGroup> groups;
    for (size_t i = 0; i < c.Groups.size(); ++i)
      groups.push_back({U32(bytes, 16 + 12 * i), U32(bytes, 20 + 12 * i), U32(bytes, 24 + 12 * i)});
    EXPECT_EQ(groups, c.Groups);
    EXPECT_EQ(Mappings(ReadSubTable(bytes)), c.Input);
  }
}

// ---- format 2 ------------------------------------------------------------

TEST(CmapFormat2, RowsWithTheSameGlyphPatternShareOneRun) {
  // Rows 0x81 and 0x82: same codes, glyphs 50 further in the second, with a
  // gap in both. One-byte codes in row 0.
  TCodeGlyphs input = Range(0x20, 0x22, 3);
  // Skips 0x42, so the run for 0x40 to 0x43 must hold a 0 there: 10, 11, 0, 13.
  for (int low : {0x40, 0x41, 0x43}) input.emplace_back(0x8100 | low, 10 + low - 0x40);
  for (int low : {0x40, 0x41, 0x43}) input.emplace_back(0x8200 | low, 60 + low - 0x40);
  const std::vector<uint8_t> bytes = Bytes(MakeSubTable(2, input));
  EXPECT_EQ(U16(bytes, 2), bytes.size());
  // Keys: 0 for row 0 and every unused row, 8 and 16 for the two rows.
  EXPECT_EQ(U16(bytes, 6 + 2 * 0x81), 8u);
  // A key is the subheader's index times 8, the size of a subheader.
  EXPECT_EQ(U16(bytes, 6 + 2 * 0x82), 16u);
  // 6 bytes of header and 256 two-byte keys come before the subheaders.
  const size_t headers = 518;
  struct THeader {
    uint32_t FirstCode, EntryCount, IdDelta, IdRangeOffset;
  };
  auto header = [&](int i) {
    const size_t at = headers + 8 * static_cast<size_t>(i);
    return THeader{U16(bytes, at), U16(bytes, at + 2), U16(bytes, at + 4), U16(bytes, at + 6)};
  };
  // Three subheaders, then the runs of rows 0 (3 entries) and 0x81 (4).
  EXPECT_EQ(bytes.size(), headers + 3 * 8 + 2 * (3 + 4));
  const THeader row81 = header(1), row82 = header(2);
  EXPECT_EQ(row81.EntryCount, 4u);
  EXPECT_EQ(row81.IdDelta, 0u);
  // Row 0x82 reads the glyphs of row 0x81 and adds 50: 10 becomes 60. The 0 of the gap is not
  // shifted, or code 0x8242 would get glyph 50.
  EXPECT_EQ(row82.IdDelta, 50u);
  // Both point at the same glyphs: each offset counts from its own field.
  EXPECT_EQ(headers + 8 * 1 + 6 + row81.IdRangeOffset, headers + 8 * 2 + 6 + row82.IdRangeOffset);
  EXPECT_EQ(Mappings(ReadSubTable(bytes)), input);
}

TEST(CmapFormat2, ReadingCases) {
  // A hand-made subtable: row 0 (one-byte codes 0x41, 0x42) and row 0x81
  // whose subheader claims entries past low byte 255.
  auto build = [](uint16_t aFirstCode81, uint16_t aEntryCount81, uint16_t aRangeOffset81) {
    TMemoryStream s;
    WriteUInt16BE(s, 2);
    WriteUInt16BE(s, 0);  // length, patched
    WriteUInt16BE(s, 0);
    // Key 8 sends row 0x81 to the second subheader; key 0 leaves the other bytes to row 0.
    for (int i = 0; i < 256; ++i) WriteUInt16BE(s, i == 0x81 ? 8 : 0);
    for (int v : {0x41, 2, 0, 2 * 8 - 6}) WriteUInt16BE(s, v);           // row 0 -> glyphs at 534
    // Delta 5 applies to entries other than 0, so the glyphs 20, 0, 21 read as 25, no mapping and
    // 26.
    for (int v : {int(aFirstCode81), int(aEntryCount81), 5, int(aRangeOffset81)}) WriteUInt16BE(s, v);
    for (int v : {7, 8, 20, 0, 21}) WriteUInt16BE(s, v);                 // glyphs
    const int64_t size = s.Size();
    s.SetPosition(2);
    // The length is known only now; the field sits behind the two-byte format.
    WriteUInt16BE(s, size);
    return s.Bytes();
  };
  // Row 0x81 reads from its field at 532 the entries at 538.
  EXPECT_EQ(Mappings(ReadSubTable(build(0xFD, 3, 6))),
            (TCodeGlyphs{{0x41, 7}, {0x42, 8}, {0x81FD, 25}, {0x81FF, 26}}));
  // From 0xFD only three low bytes are left up to 0xFF, so the other 297 claimed entries are
  // ignored and not looked up past the end of the data.
  EXPECT_EQ(Mappings(ReadSubTable(build(0xFD, 300, 6))),
            (TCodeGlyphs{{0x41, 7}, {0x42, 8}, {0x81FD, 25}, {0x81FF, 26}}));
  // 532 + 600 = 1132 lies behind the 544 bytes of the subtable, and here the entries are wanted,
  // so reading raises.
  EXPECT_THROW(ReadSubTable(build(0x00, 3, 600)), EReadException);
  // A length below 512 gives nothing.
  std::vector<uint8_t> shortLength = build(0xFD, 3, 6);
  // The two bytes make 0x01FF, which is 511, the largest length that is still too short.
  shortLength[2] = 0x01;
  shortLength[3] = 0xFF;
  EXPECT_EQ(ReadSubTable(shortLength).Count(), 0);
}

// ---- format 14 -----------------------------------------------------------

struct TSelectorRecord {
  uint32_t Selector;
  std::vector<std::pair<uint32_t, uint32_t>> Default;  // start, additional count
  std::vector<std::pair<uint32_t, uint32_t>> NonDefault;  // base, glyph
  // Tell a missing table (offset 0) from one that is present but empty; both leave the lists above
  // empty.
  bool DefaultOffsetZero, NonDefaultOffsetZero;
  bool operator==(const TSelectorRecord&) const = default;
};

// A selector record takes 11 bytes from byte 10 on: a 24-bit selector and two 32-bit offsets,
// counted from the start of the subtable. Each table begins with a 32-bit count; a default range
// takes 4 bytes and a base with its glyph 5.
std::vector<TSelectorRecord> ParseFormat14(const std::vector<uint8_t>& b) {
  std::vector<TSelectorRecord> out;
  const uint32_t count = U32(b, 6);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = 10 + 11 * i;
    TSelectorRecord r{U24(b, at), {}, {}, U32(b, at + 3) == 0, U32(b, at + 7) == 0};
    if (const uint32_t d = U32(b, at + 3))
      for (uint32_t k = 0; k < U32(b, d); ++k) r.Default.emplace_back(U24(b, d + 4 + 4 * k), b.at(d + 7 + 4 * k));
    if (const uint32_t n = U32(b, at + 7))
      for (uint32_t k = 0; k < U32(b, n); ++k) r.NonDefault.emplace_back(U24(b, n + 4 + 5 * k), U16(b, n + 7 + 5 * k));
    out.push_back(r);
  }
  return out;
}

TEST(CmapFormat14, WritingCases) {
  using TSequences = std::vector<TVariationSequence>;
  TSequences long300;
  // A negative glyph index marks a default sequence. The count byte of a range ends at 255 further
  // codes, so 300 bases split into 256 from 0x4E00 and 44 from 0x4F00, which the record states as
  // 255 and 43.
  for (int32_t b = 0x4E00; b < 0x4E00 + 300; ++b) long300.push_back({b, 0xFE00, -b});
  struct TCase {
    const char* Name;
    TSequences Input;
    std::vector<TSelectorRecord> Records;
  };
  // Input triples are base, selector, glyph, in no particular order. The writer sorts them:
  // 0x82A6, 0x82A8, 0x82A7 still become one range with 2 further codes. For a repeated pair the
  // first glyph wins, here 6 over 9.
  const std::vector<TCase> cases = {
      {"ranges", {{0x82A6, 0xE0100, -1}, {0x82A8, 0xE0100, -1}, {0x82A7, 0xE0100, -1}, {0x8700, 0xE0100, -1}},
       {{0xE0100, {{0x82A6, 2}, {0x8700, 0}}, {}, false, true}}},
      {"255 and 43", long300, {{0xFE00, {{0x4E00, 255}, {0x4E00 + 256, 43}}, {}, false, true}}},
      {"selectors ascend", {{0x30, 0xFE01, 5}, {0x31, 0xFE00, 6}},
       {{0xFE00, {}, {{0x31, 6}}, true, false}, {0xFE01, {}, {{0x30, 5}}, true, false}}},
      {"both kinds, a repeated pair written once", {{0x31, 0xFE00, 6}, {0x30, 0xFE00, -0x30}, {0x31, 0xFE00, 9}},
       {{0xFE00, {{0x30, 0}}, {{0x31, 6}}, false, false}}},
      {"empty", {}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCmapEncodingSubTable s;
    s.SetSubTableFormat(14);
    s.UnicodeVariationSequences().Items = c.Input;
    const std::vector<uint8_t> bytes = Bytes(s);
    EXPECT_EQ(U16(bytes, 0), 14u);
    EXPECT_EQ(U32(bytes, 2), bytes.size());
    EXPECT_EQ(ParseFormat14(bytes), c.Records);
    // Format, length and a selector count of 0 make 2 + 4 + 4 bytes.
    if (c.Input.empty()) {
      EXPECT_EQ(bytes.size(), 10u);
    }
  }
}

TEST(CmapFormat14, ReadingExpandsRangesAndAppends) {
  TMemoryStream s;
  WriteUInt16BE(s, 14);
  // The length is left at 0: the sequences are found through the offsets, so the reader must not
  // depend on it.
  WriteUInt32BE(s, 0);
  WriteUInt32BE(s, 1);
  WriteUInt24BE(s, 0xFE00);
  // 10 bytes of header and one record of 11 put the default table at 21. It takes 4 + 4 bytes, so
  // the other table starts at 29.
  WriteUInt32BE(s, 21);
  WriteUInt32BE(s, 29);
  WriteUInt32BE(s, 1);  // default: U+4E00 + 3
  WriteUInt24BE(s, 0x4E00);
  WriteUInt8(s, 3);
  WriteUInt32BE(s, 1);  // non-default
  WriteUInt24BE(s, 0x5000);
  WriteUInt16BE(s, 77);
  TCmapEncodingSubTable sub;
  // Format 14 has no language field, so loading must leave this value and the sequence added next
  // alone.
  sub.SetSubTableLanguage(9);
  sub.UnicodeVariationSequences().AddSequence(1, 2, 3);
  s.SetPosition(0);
  sub.LoadFromStream(s, 10);  // glyph IDs of sequences are not checked here
  EXPECT_EQ(sub.SubTableFormat(), 14);
  EXPECT_EQ(sub.SubTableLanguage(), 9u);
  std::vector<std::array<int32_t, 3>> got;
  for (const TVariationSequence& v : sub.UnicodeVariationSequences().Items) got.push_back({v.Base, v.Selector, v.GlyphIndex});
  // The earlier sequence comes first. The range of 0x4E00 and 3 more becomes four entries, each
  // with minus its base as glyph, and glyph 77 stays although the count given was 10.
  EXPECT_EQ(got, (std::vector<std::array<int32_t, 3>>{{1, 2, 3},
                                                      {0x4E00, 0xFE00, -0x4E00},
                                                      {0x4E01, 0xFE00, -0x4E01},
                                                      {0x4E02, 0xFE00, -0x4E02},
                                                      {0x4E03, 0xFE00, -0x4E03},
                                                      {0x5000, 0xFE00, 77}}));
  // Assign replaces the list instead of appending to it.
  TCmapEncodingSubTable copy;
  copy.Assign(sub);
  // The second call meets a filled list: appending would give 12 sequences instead of 6.
  copy.Assign(sub);
  EXPECT_EQ(copy.UnicodeVariationSequences().Count(), 6);
}

// ---- reading ---------------------------------------------------------------

TEST(CmapSubTableReading, EdgeCases) {
  // Writes each word as two bytes, high byte first; a 32-bit field therefore takes two words, as
  // in 0, 52.
  auto bytesOf = [](std::initializer_list<int> aWords) {
    std::vector<uint8_t> b;
    for (int w : aWords) {
      b.push_back(static_cast<uint8_t>(w >> 8));
      b.push_back(static_cast<uint8_t>(w));
    }
    return b;
  };
  // Format 0 with length 6: nothing.
  TCmapEncodingSubTable zero = ReadSubTable(bytesOf({0, 6, 0}));
  EXPECT_EQ(zero.SubTableFormat(), 0);
  EXPECT_EQ(zero.Count(), 0);
  // Format 10 is not read: an empty format 4.
  TCmapEncodingSubTable ten = ReadSubTable(bytesOf({10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ten.SubTableFormat(), 4);
  EXPECT_EQ(ten.Count(), 0);
  // An empty format 4 still writes its final segment: 16 + 8 bytes.
  EXPECT_EQ(Bytes(ten).size(), 24u);
  // Format 4 without segments.
  EXPECT_THROW(ReadSubTable(bytesOf({4, 16, 0, 0, 0, 0, 0, 0})), FontException);
  // Format 4 with only the final segment.
  EXPECT_EQ(ReadSubTable(bytesOf({4, 24, 0, 2, 2, 0, 0, 0xFFFF, 0, 0xFFFF, 1, 0})).Count(), 0);
  // Format 6: the glyph check drops glyphs at or above the count, and a
  // subtable read with language keeps it.
  TCmapEncodingSubTable six = ReadSubTable(bytesOf({6, 16, 3, 0x41, 3, 4, 5, 9}), 6);
  // With a count of 6 the valid glyphs are 0 to 5, so glyph 9 of code 0x43 goes.
  EXPECT_EQ(Mappings(six), (TCodeGlyphs{{0x41, 4}, {0x42, 5}}));
  EXPECT_EQ(six.SubTableLanguage(), 3u);
  // A segment sending 65,281 codes to glyphs the font lacks drops them all.
  TCmapEncodingSubTable missing = ReadSubTable(bytesOf({4, 32, 0, 4, 4, 1, 0,  //
                                                        0xFF00, 0xFFFF, 0,       // end codes, pad
                                                        0, 0xFFFF,               // start codes
                                                        100, 1,                  // deltas
                                                        0, 0}),                  // range offsets
                                               10);
  // Delta 100 gives the glyphs 100 to 65,380, none below the count of 10 and none wrapping round
  // to a low number.
  EXPECT_EQ(missing.Count(), 0);
  // Format 12: an inverted or too large range is skipped, glyphs past 65535
  // are invalid.
  TCmapEncodingSubTable twelve = ReadSubTable(bytesOf({12, 0, 0, 52, 0, 0, 0, 3,  //
                                                       0, 0x50, 0, 0x4F, 0, 1,      //
                                                       0x11, 0, 0x11, 1, 0, 1,      //
                                                       0, 0x41, 0, 0x43, 0, 0xFFFE}));
  // The first group ends before it starts, and the second begins at 0x110000, past the last
  // Unicode code. The third would give 0x43 the glyph 0x10000, so only two of its three codes
  // remain.
  EXPECT_EQ(Mappings(twelve), (TCodeGlyphs{{0x41, 0xFFFE}, {0x42, 0xFFFF}}));
  // A damaged subtable leaves the object as it was.
  TCmapEncodingSubTable kept = MakeSubTable(4, {{1, 1}});
  // Announces three groups but ends after the start code of the first.
  TBytesStream truncated(bytesOf({12, 0, 0, 52, 0, 0, 0, 3, 0, 0x41}));
  EXPECT_THROW(kept.LoadFromStream(truncated, 0), EReadException);
  EXPECT_EQ(Mappings(kept), (TCodeGlyphs{{1, 1}}));
  // The format is checked too: it must not change to 12 before the whole subtable has been read.
  EXPECT_EQ(kept.SubTableFormat(), 4);
}

// Format 8 can be set on a subtable; only writing it raises.
TEST(CmapSubTableWriting, UnknownFormatsRaise) {
  TCmapEncodingSubTable s = MakeSubTable(8, {{1, 1}});
  s.SetSubTableLanguage(3);
  // Caught by hand and not with EXPECT_THROW, because the text is checked as well: it must name
  // the format and show the language, 3, as the version.
  try {
    Bytes(s);
    // Reached only when writing did not raise. FAIL returns from the test and does not throw, so
    // the handler below cannot swallow it.
    FAIL();
  } catch (const FontException& e) {
    EXPECT_STREQ(e.what(), "Unsupported cmap encoding format: Format 8 Version 3");
  }
}

}  // namespace
}  // namespace vc
