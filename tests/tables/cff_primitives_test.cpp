/*
 * Checks the low-level pieces of CFF reading and writing: the operand stack, the number forms, the
 * operator tables and the standard strings. Numbers are written to a TMemoryStream and decoded
 * again through a TCFFCursor, whose end position shows that the reader took exactly the bytes
 * written. Operators are turned into bytes and back through their tables. The strings and charsets
 * are compared with the lines printed by a fontTools oracle script, so that test needs the script
 * to run.
 */
#include "tables/cff/cff_primitives.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/oracle.h"

namespace vc {
namespace {

std::vector<uint8_t> Bytes(TMemoryStream& s) { return s.Bytes(); }

TEST(CFFOperandStack, HoldsFortyEightOperandsAndShiftsFromTheBottom) {
  TCFFOperandStack k;
  k.Init();
  for (int i = 0; i < 48; ++i) k.Push(i);
  try {
    // The try block is used instead of EXPECT_THROW because the message text is checked too;
    // FAIL() reports the case where nothing is thrown.
    k.Push(48);
    FAIL() << "the 49th operand was taken";
  } catch (const FontException& e) {
    EXPECT_STREQ(e.what(), "Stack overflow");
  }
  k.Clear();
  for (double v : {5.0, 6.0, 7.0}) k.Push(v);
  // Shift takes the oldest operand and Pop the newest. Items are counted from the current bottom,
  // so once 5 is gone index 0 holds 6.
  EXPECT_EQ(k.Shift(), 5);
  EXPECT_EQ(k.Count, 2);
  EXPECT_EQ(k.Item(0), 6);
  EXPECT_EQ(k.Pop(), 7);
  // Shifted room is reused: 48 more fit after shifting.
  k.Clear();
  for (int i = 0; i < 48; ++i) k.Push(i);
  k.Shift();
  // After the shift, 1 to 47 occupy items 0 to 46, so 99 must land in item 47. A stack that only
  // moved its bottom forward would run out of room here.
  k.Push(99);
  EXPECT_EQ(k.Item(0), 1);
  EXPECT_EQ(k.Item(47), 99);
  k.Clear();
  EXPECT_THROW(k.Shift(), FontException);
  EXPECT_THROW(k.Pop(), FontException);
  k.Push(1);
  k.Push(2);
  // With false, leftover operands are tolerated and stay on the stack; with true, the same two
  // operands raise.
  k.CheckEmpty(false);
  EXPECT_EQ(k.Count, 2);
  try {
    k.CheckEmpty(true);
    FAIL();
  } catch (const FontException& e) {
    EXPECT_STREQ(e.what(), "Expected empty stack but still 2 items left");
  }
}

TEST(CFFNumbers, IntegersTakeTheShortestFormAndReadBack) {
  struct TCase {
    int32_t Value;
    size_t DictBytes;
    size_t CharStringBytes;  // 0: refused
  };
  // The values sit on both sides of each change of form: 107/108, 1131/1132 and 32767/32768, with
  // their negatives. For example 1131 - 108 = 1023 = 3 * 256 + 255, the largest value the two-byte
  // form can hold, so 1132 needs three bytes.
  const TCase cases[] = {{0, 1, 1},        {-107, 1, 1},     {107, 1, 1},     {108, 2, 2},   {1131, 2, 2},
                         {1132, 3, 3},     {-1131, 2, 2},    {-1132, 3, 3},   {-108, 2, 2},  {32767, 3, 3},
                         {-32768, 3, 3},   {32768, 5, 0},    {-32769, 5, 0},  {-2000000000, 5, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Value);
    TMemoryStream dict;
    WriteDictInteger(dict, c.Value);
    ASSERT_EQ(dict.Size(), static_cast<int64_t>(c.DictBytes));
    TCFFCursor cur(dict.Memory(), dict.Bytes().size());
    // The caller takes the lead byte, and the reader fetches the remaining bytes from the same
    // cursor. AtEnd then proves that none were left over.
    EXPECT_EQ(ReadDictInteger(cur.Byte(), cur), c.Value);
    EXPECT_TRUE(cur.AtEnd());

    TMemoryStream cs;
    if (c.CharStringBytes == 0) {
      try {
        WriteCharStringInteger(cs, c.Value);
        FAIL() << "stored";
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Can't store this value " + std::to_string(c.Value));
      }
      // The refusal has to come before the first byte is written, or a broken number would stay in
      // the charstring.
      EXPECT_EQ(cs.Size(), 0);
      continue;
    }
    WriteCharStringInteger(cs, c.Value);
    ASSERT_EQ(cs.Size(), static_cast<int64_t>(c.CharStringBytes));
    // Byte 29 starts the five-byte integer in a DICT, but in a Type 2 charstring it is the
    // callgsubr operator.
    EXPECT_NE(cs.Memory()[0], 29);
    TCFFCursor cc(cs.Memory(), cs.Bytes().size());
    // The one-, two- and three-byte forms are the same in DICTs and charstrings, so the DICT
    // reader can check both.
    EXPECT_EQ(ReadDictInteger(cc.Byte(), cc), c.Value);
  }
  const uint8_t bad[] = {27};
  TCFFCursor c(bad, 1);
  try {
    ReadDictInteger(c.Byte(), c);
    FAIL();
  } catch (const FontException& e) {
    EXPECT_STREQ(e.what(), "Wrong DICT byte 27");
  }
  // A two-byte form cut short reads past the end.
  const uint8_t cut[] = {28, 1};
  TCFFCursor c2(cut, 2);
  EXPECT_THROW(ReadDictInteger(c2.Byte(), c2), EReadException);
  // Out-of-range values stop at the nearest limit instead of wrapping, and 2.5 gives 2, not 3.
  EXPECT_EQ(ClampToInt16(40000.7), 32767);
  EXPECT_EQ(ClampToInt16(-40000), -32768);
  EXPECT_EQ(ClampToInt16(2.5), 2);
}

TEST(CFFNumbers, RealsAreWrittenFromTheirElevenCharacterText) {
  struct TCase {
    double Value;
    std::vector<uint8_t> Bytes;
    double ReadBack;
  };
  // Each nibble holds one character: 0 to 9 are digits, A the point, B is E, C is E- and E the
  // minus sign; F ends the number. So -0.5 becomes E 0 A 5, then FF to fill the byte. The text is
  // cut, not rounded: 1.2345678... keeps 1.234567E17, eleven characters.
  const TCase cases[] = {
      {-0.5, {30, 0xE0, 0xA5, 0xFF}, -0.5},
      {0.001, {30, 0x0A, 0x00, 0x1F}, 0.001},
      {1, {30, 0x1F}, 1},
      {0.00048828125, {30, 0x0A, 0x00, 0x04, 0x88, 0x28, 0x1F}, 0.000488281},
      // Below 0.00001 the text is scientific, and a cut keeps the exponent whole.
      {1e-7, {30, 0x1C, 0x7F}, 1e-7},
      {-1.2345678901e-100, {30, 0xE1, 0xA2, 0x34, 0xC1, 0x00, 0xFF}, -1.234e-100},
      {123456789012345678.0, {30, 0x1A, 0x23, 0x45, 0x67, 0xB1, 0x7F}, 1.234567e17},
      {-12.75, {30, 0xE1, 0x2A, 0x75, 0xFF}, -12.75},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Value);
    TMemoryStream s;
    WriteDictReal(s, c.Value);
    EXPECT_EQ(Bytes(s), c.Bytes) << DictRealText(c.Value);
    TCFFCursor cur(s.Memory(), s.Bytes().size());
    // ReadDictReal starts after the lead byte 30, so the test has to consume it first.
    ASSERT_EQ(cur.Byte(), 30);
    EXPECT_DOUBLE_EQ(ReadDictReal(cur), c.ReadBack);
    EXPECT_TRUE(cur.AtEnd());
  }
  TMemoryStream s;
  // Infinity and NaN have no DICT form. The empty stream below shows that not even the lead byte
  // was written.
  EXPECT_THROW(WriteDictReal(s, INFINITY), EWriteException);
  EXPECT_THROW(WriteDictReal(s, NAN), EWriteException);
  EXPECT_EQ(s.Size(), 0);
}

TEST(CFFNumbers, RealsAndFixedNumbersRead) {
  struct TCase {
    std::vector<uint8_t> Bytes;  // after byte 30
    double Value;
  };
  // Read by nibbles, E2 A2 5F is - 2 . 2 5 end, and 1C 3F is 1 E- 3 end, which gives 0.001.
  const TCase cases[] = {
      {{0xE2, 0xA2, 0x5F}, -2.25},
      {{0x1C, 0x3F}, 0.001},
      {{0x1B, 0x3F}, 1000},
      // A high nibble 15 alone does not end the number.
      {{0xF1, 0x2F}, 12},
      // A text that is no number reads as 0.
      {{0xAA, 0xFF}, 0},
      {{0xEF}, 0},
  };
  for (const TCase& c : cases) {
    TCFFCursor cur(c.Bytes.data(), c.Bytes.size());
    EXPECT_DOUBLE_EQ(ReadDictReal(cur), c.Value);
    EXPECT_TRUE(cur.AtEnd());
  }
  // No low nibble here is 15, so the reader looks for a third byte and runs off the data.
  const uint8_t unended[] = {0x12, 0x34};
  TCFFCursor cur(unended, 2);
  EXPECT_THROW(ReadDictReal(cur), EReadException);

  const uint8_t fixed[] = {0xFF, 0xFE, 0x80, 0x00};  // -2 + 0.5
  TCFFCursor f(fixed, 4);
  EXPECT_DOUBLE_EQ(ReadFixed(f), -1.5);
}

TEST(CFFOperators, CodesAndNamesMatchTheirTables) {
  uint8_t code = 0;
  bool escaped = false;
  // The loop relies on the enum order: each value before tt2NoOperator must have bytes that lead
  // back to it.
  for (int i = 0; i < static_cast<int>(TType2Operator::tt2NoOperator); ++i) {
    const auto op = static_cast<TType2Operator>(i);
    ASSERT_TRUE(Type2OperatorBytes(op, code, escaped));
    EXPECT_EQ(Type2OperatorOf(code, escaped), op);
  }
  EXPECT_FALSE(Type2OperatorBytes(TType2Operator::tt2Reserved, code, escaped));
  for (int reserved : {0, 2, 9, 13, 15, 16, 17})
    EXPECT_EQ(Type2OperatorOf(static_cast<uint8_t>(reserved), false), TType2Operator::tt2Reserved);
  for (int reserved : {1, 2, 6, 7, 8, 13, 16, 17, 19, 25, 31, 32, 33})
    EXPECT_EQ(Type2OperatorOf(static_cast<uint8_t>(reserved), true), TType2Operator::tt2Reserved);
  // Code 37 is the last escaped operator in the table. Reserved codes below it give tt2Reserved,
  // while 38 lies past the table and raises.
  EXPECT_EQ(Type2OperatorOf(37, true), TType2Operator::tt2flex1);
  try {
    Type2OperatorOf(38, true);
    FAIL();
  } catch (const FontException& e) {
    EXPECT_STREQ(e.what(), "Wrong Type 2 Operator bytes 12 38");
  }

  // The argument is the position in the enum, not the DICT byte; the byte is shown in brackets,
  // with 12.3 meaning escape 12 followed by 3. Positions past the end give a text instead of
  // raising.
  EXPECT_EQ(TopDictOperatorName(9), "UnderlineThickness (12.3)");
  EXPECT_EQ(TopDictOperatorName(35), "NoOperator");
  EXPECT_EQ(TopDictOperatorName(37), "Out of bounds 37");
  EXPECT_EQ(PrivateDictOperatorName(3), "FamilyOtherBlue (9)");
  EXPECT_EQ(PrivateDictOperatorName(21), "Out of bounds 21");
  EXPECT_EQ(TopDictOperatorOf(4, true), TCFFTopDictOperator::tdoUnderlineThickness);
  EXPECT_EQ(TopDictOperatorOf(38, true), TCFFTopDictOperator::tdoFontName);
  EXPECT_EQ(TopDictOperatorOf(39, true), TCFFTopDictOperator::tdoUnknown);
  EXPECT_EQ(PrivateDictOperatorOf(15, true), TCFFPrivateDictOperator::pdo12_15);
  EXPECT_TRUE(TopDictOperatorBytes(TCFFTopDictOperator::tdoBaseFontBlend, code, escaped));
  EXPECT_EQ(code, 23);
  // A CID-keyed font is written with ROS, CIDCount, FDArray and FDSelect;
  // the other CID entries are read but never written.
  for (auto [op, expected] : {std::pair{TCFFTopDictOperator::tdoROS, 30}, {TCFFTopDictOperator::tdoCIDCount, 34},
                              {TCFFTopDictOperator::tdoFDArray, 36}, {TCFFTopDictOperator::tdoFDSelect, 37}}) {
    // Both outputs are reset so that results left from the previous operator can't satisfy the
    // checks.
    code = 0;
    escaped = false;
    EXPECT_TRUE(TopDictOperatorBytes(op, code, escaped));
    EXPECT_EQ(code, expected);
    EXPECT_TRUE(escaped);
  }
  EXPECT_FALSE(TopDictOperatorBytes(TCFFTopDictOperator::tdoCIDFontVersion, code, escaped));
  EXPECT_FALSE(TopDictOperatorBytes(TCFFTopDictOperator::tdoFontName, code, escaped));
  // This operator is recognised when read, as checked above, but has no bytes for writing.
  EXPECT_FALSE(PrivateDictOperatorBytes(TCFFPrivateDictOperator::pdo12_15, code, escaped));
}

TEST(CFFStandardStrings, EqualTheFontToolsListAndPredefinedCharsets) {
  const auto out = testing::RunOracle("tables/oracle/cff_standard_strings.py", {});
  ASSERT_EQ(out.Status, 0);
  const auto lines = out.Lines();
  // The script prints one standard string per line in SID order, then the Expert and ExpertSubset
  // charsets as one line each.
  ASSERT_EQ(lines.size(), 391u + 2u);
  for (int sid = 0; sid < kCFFStandardStringCount; ++sid) {
    EXPECT_EQ(CFFStandardString(sid), lines[static_cast<size_t>(sid)]);
    EXPECT_EQ(CFFStandardStringSID(lines[static_cast<size_t>(sid)]), sid);
  }
  EXPECT_EQ(CFFStandardStringSID("space"), 1);
  EXPECT_EQ(CFFStandardStringSID("Semibold"), 390);
  // The lookup is case-sensitive: "Space" is unknown although "space" has SID 1.
  EXPECT_EQ(CFFStandardStringSID("Space"), -1);
  EXPECT_EQ(CFFStandardString(391), "");
  // The Expert and ExpertSubset charsets, glyph by glyph, as names.
  for (auto [charset, line] : {std::pair{TCFFPredefinedCharset::pcExpert, lines[391]},
                               std::pair{TCFFPredefinedCharset::pcExpertSubset, lines[392]}}) {
    std::string names;
    for (int g = 0; g < CFFPredefinedCharsetCount(charset); ++g)
      names += std::string(names.empty() ? "" : " ") + std::string(CFFStandardString(CFFPredefinedCharsetSID(charset, g)));
    EXPECT_EQ(names, line);
    // One glyph past the end must give -1, not a neighbouring entry.
    EXPECT_EQ(CFFPredefinedCharsetSID(charset, CFFPredefinedCharsetCount(charset)), -1);
  }
  EXPECT_EQ(CFFPredefinedCharsetCount(TCFFPredefinedCharset::pcISOAdobe), 229);
  // In ISOAdobe the glyph index equals the SID, so the last of its 229 glyphs, 228, maps to
  // itself.
  EXPECT_EQ(CFFPredefinedCharsetSID(TCFFPredefinedCharset::pcISOAdobe, 228), 228);
}

}  // namespace
}  // namespace vc
