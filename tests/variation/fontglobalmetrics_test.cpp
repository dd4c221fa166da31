/*
 * Checks the global metrics object against its binary block form: the defaults, the exact bytes
 * written, the reading of block versions 0 to 5 and the refusal of bad input. Fill sets known
 * values and the byte helpers spell out the same values, so a change to one needs the same change
 * in the other. The tests join these pieces in stream order and add or drop parts by block
 * version. Loading is expected to be all or nothing: a failed load throws and leaves the object as
 * it was.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fontdata/fontglobalmetrics.h"
#include "stream_bytes.h"

namespace vc {
namespace {

using testing::TBytes;

// Distinct values in every field, two name lists filled.
void Fill(TGlobalMetrics& m) {
  m.fFontRevision = TFixedRec::FromInt32(0x00028000);  // 2.5
  m.fUnitsPerEm = 2048;
  m.fCreated = 3'600'000'000LL;
  m.fModified = -5;
  m.fLowestRecPPEM = 9;
  m.fFlags = 0x000B;
  m.fDataDlng = "Latn";
  m.fDataSlng = "Cyrl";
  m.fMaxZones = 1;
  m.fMaxTwilightPoints = 2;
  m.fMaxStorage = 3;
  m.fMaxFunctionDefs = 4;
  m.fMaxInstructionDefs = 5;
  m.fMaxStackElements = 6;
  m.fMaxSizeOfInstructions = 7;
  m.fFontEmbedding = 4;
  m.fCodePageRange1 = 0x80000001u;
  m.fCodePageRange2 = 2;
  m.fUnicodeRange1 = 3;
  m.fUnicodeRange2 = 4;
  m.fUnicodeRange3 = 5;
  m.fUnicodeRange4 = 6;
  m.fVendID = TTag("QM");
  m.fUseTypoMetrics = false;
  m.fLowerOpticalPointSize = 8;
  m.fUpperOpticalPointSize = 72;
  m.fFontName.ForceName("Fam");
  m.fNameVarPostScriptPrefix.ForceName("Pre");
}

// The fields from units per em to the flags, as Fill sets them.
TBytes HeadFields() {
  // The two dates are big-endian while their neighbours are little-endian; -5 becomes seven bytes
  // FF and then FB.
  return TBytes().LE32(2048).BE64(3'600'000'000ULL).BE64(uint64_t(-5)).LE32(9).LE32(0x000B);
}
TBytes LanguageTexts() {
  // Each text is led by its length in bytes, not characters: four UTF-16 units give 8.
  return TBytes().BE16(8).BE16('L').BE16('a').BE16('t').BE16('n').BE16(8).BE16('C').BE16('y').BE16('r').BE16('l');
}
TBytes RangesAndVendor() { return TBytes().LE32(0x80000001u).LE32(2).LE32(3).LE32(4).LE32(5).LE32(6).Tag("QM  "); }
TBytes NameLists() {
  TBytes b;
  b.Names("Fam");
  for (int i = 0; i < 12; ++i) b.Names("");
  return b.Names("Pre");
}

TEST(GlobalMetrics, DefaultsAndLastResort) {
  TGlobalMetrics m;
  EXPECT_TRUE(m.fUseTypoMetrics);
  EXPECT_EQ(m.fFontEmbedding, 8);
  EXPECT_EQ(m.fLowestRecPPEM, 7);
  EXPECT_EQ(m.fUnitsPerEm, 0);
  for (const TSingleNameList* list : m.NameLists()) EXPECT_EQ(list->Count(), 0);

  m.SetLastResort(true);
  EXPECT_EQ(m.fFlags, 16384);
  EXPECT_TRUE(m.GetLastResort());
  // Two other bits are set so that clearing bit 14 (16384) must leave them alone: 16387 becomes 3.
  m.fFlags |= 3;
  m.SetLastResort(false);
  EXPECT_EQ(m.fFlags, 3);
  EXPECT_FALSE(m.GetLastResort());
}

TEST(GlobalMetrics, CurrentBlockGoldenBytesAndRoundTrip) {
  TGlobalMetrics m;
  Fill(m);
  TMemoryStream s;
  m.SaveToStream(s);
  TBytes expected;
  expected.LE32(5).BE32(0x00028000).Add(HeadFields()).Add(LanguageTexts());
  for (int v = 1; v <= 7; ++v) expected.LE32(uint32_t(v));
  expected.LE32(4).Add(RangesAndVendor()).Bool(false).LE32(8).LE32(72).Add(NameLists());
  EXPECT_EQ(s.Bytes(), expected.b);

  for (int project : {0, 15, 16, -1}) {
    TGlobalMetrics back;
    s.SetPosition(0);
    back.LoadFromStream(s, project);
    EXPECT_EQ(s.Position(), s.Size());
    EXPECT_TRUE(back.Equals(m)) << project;
    EXPECT_EQ(back.fFontRevision.AsInt32(), 0x00028000);
    EXPECT_EQ(back.fNameVarPostScriptPrefix.DefaultName(), "Pre");
  }

  TGlobalMetrics copy;
  copy.Assign(m);
  EXPECT_TRUE(copy.Equals(m));
  // If Assign shared the name lists instead of copying them, m would gain this name too and the
  // two would still compare equal.
  copy.fNameCopyright.ForceName(1031, "(c) de");
  EXPECT_FALSE(copy.Equals(m));
}

// Blocks written by older versions: what each holds, what it skips and the
// defaults of what it lacks.
TEST(GlobalMetrics, OldBlocks) {
  struct Case {
    int32_t project;
    int32_t block;  // -1: no block version (real revision)
    int readAs;     // the version the block is read as
  } cases[] = {
      {14, -1, 0}, {1, -1, 0}, {15, 0, 0}, {15, 1, 1}, {15, 2, 2},
      {15, 3, 3},  {15, 4, 4}, {0, 5, 5},  {15, 9, 5},
  };
  // Projects 1 and 14 open with a real revision and no block version, while 0 and 15 have one. A
  // block version above 5, here 9, is read as 5.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "project " << c.project << " block " << c.block);
    const int v = c.readAs;
    TBytes b;
    if (c.block < 0)
      b.Dbl(2.5);
    else
      b.LE32(uint32_t(c.block)).BE32(0x00028000);
    b.Add(HeadFields());
    // A version 0 block has four skipped runs of 12, 4, 18 and 4 bytes; version 2 lacks only the
    // run of 18. The position check after loading fails if a run is miscounted.
    if (v < 3) b.Zeros(12);
    b.Add(LanguageTexts());
    if (v >= 5)
      for (int i = 1; i <= 7; ++i) b.LE32(uint32_t(i));
    if (v < 3) b.Zeros(4);
    if (v < 2) b.Zeros(18);
    b.LE32(4);
    if (v < 3) b.Zeros(4);
    b.Add(RangesAndVendor());
    if (v >= 4) b.Bool(false);
    b.LE32(8).LE32(72);
    if (v >= 2) b.Add(NameLists());

    TGlobalMetrics m;
    // Tells a list read as empty from a list not read at all: from version 2 on the load replaces
    // this name, below that it stays.
    m.fNameSample.ForceName("kept");
    auto s = testing::StreamOf(b);
    m.LoadFromStream(s, c.project);
    EXPECT_EQ(s.Position(), s.Size());
    EXPECT_EQ(m.fFontRevision.AsInt32(), 0x00028000);
    EXPECT_EQ(m.fUnitsPerEm, 2048);
    EXPECT_EQ(m.fCreated, 3'600'000'000LL);
    EXPECT_EQ(m.fModified, -5);
    EXPECT_EQ(m.fFlags, 0x000B);
    EXPECT_EQ(m.fDataSlng, "Cyrl");
    EXPECT_EQ(m.fFontEmbedding, 4);
    EXPECT_EQ(m.fCodePageRange1, 0x80000001u);
    EXPECT_EQ(m.fUnicodeRange4, 6u);
    EXPECT_EQ(m.fVendID, TTag("QM  "));
    EXPECT_EQ(m.fUpperOpticalPointSize, 72);
    const std::vector<int32_t> maxp{m.fMaxZones,         m.fMaxTwilightPoints,  m.fMaxStorage,
                                    m.fMaxFunctionDefs,  m.fMaxInstructionDefs, m.fMaxStackElements,
                                    m.fMaxSizeOfInstructions};
    const std::vector<int32_t> expectedMaxp =
        v >= 5 ? std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7} : std::vector<int32_t>{2, 500, 1000, 300, 0, 10000, 30000};
    EXPECT_EQ(maxp, expectedMaxp);
    EXPECT_EQ(m.fUseTypoMetrics, v < 4);
    EXPECT_EQ(m.fFontName.DefaultName(), v >= 2 ? "Fam" : "");
    EXPECT_EQ(m.fNameSample.DefaultName(), v >= 2 ? "" : "kept");
  }
}

TEST(GlobalMetrics, DamagedBlocksLeaveTheObjectUnchanged) {
  TGlobalMetrics good;
  Fill(good);
  TMemoryStream full;
  good.SaveToStream(full);

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t project;
  };
  std::vector<Case> cases;
  // The cuts fall before the first byte, inside the block version, after the first letter of the
  // first language text and one byte before the end. With the last one nearly everything has been
  // read, yet none of it may show in the object.
  for (size_t cut : {size_t{0}, size_t{3}, size_t{40}, full.Bytes().size() - 1})
    cases.push_back({"truncated", std::vector<uint8_t>(full.Bytes().begin(), full.Bytes().begin() + cut), 16});
  {
    auto odd = full.Bytes();
    // Offset 37 is the low byte of the length, so 8 becomes 7, which is no whole number of UTF-16
    // units.
    odd[8 + 4 + 16 + 8 + 1] = 7;  // the design-language byte length
    cases.push_back({"odd text length", odd, 16});
  }
  // None of these fits a 16.16 number, which runs from -32768 to just under 32768. The zeros that
  // follow are more than the rest of the block needs, so the exception cannot come from running
  // out of data.
  for (double revision : {std::nan(""), 40000.0, -32769.0, double(INFINITY)}) {
    TBytes b;
    b.Dbl(revision);
    b.Add(HeadFields()).Zeros(200);
    cases.push_back({"real revision", b.b, 3});
  }
  {
    auto huge = full.Bytes();
    // The first name list's count.
    const size_t at = full.Bytes().size() - NameLists().b.size();
    huge[at] = 0xFF;
    huge[at + 1] = 0xFF;
    huge[at + 2] = 0xFF;
    huge[at + 3] = 0x7F;
    cases.push_back({"name count 2^31-1", huge, 16});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TGlobalMetrics m;
    m.fFontName.ForceName("before");
    TGlobalMetrics before;
    before.Assign(m);
    TBytesStream s(c.bytes);
    EXPECT_THROW(m.LoadFromStream(s, c.project), EReadException);
    EXPECT_TRUE(m.Equals(before));
  }
}

TEST(GlobalMetrics, OverlongLanguageTextIsRefusedOnWriting) {
  TGlobalMetrics m;
  m.fDataDlng = std::string(32768, 'x');  // 65536 bytes as UTF-16
  TMemoryStream s;
  EXPECT_THROW(m.SaveToStream(s), EWriteException);
  // The length has to be checked before the first write, or half a block would be left in the
  // stream.
  EXPECT_EQ(s.Size(), 0);
  // One character fewer gives 65534 bytes, which a 16-bit length can still hold.
  m.fDataDlng.pop_back();
  m.SaveToStream(s);
  TGlobalMetrics back;
  s.SetPosition(0);
  back.LoadFromStream(s, 16);
  EXPECT_EQ(back.fDataDlng.size(), 32767u);
}

}  // namespace
}  // namespace vc
