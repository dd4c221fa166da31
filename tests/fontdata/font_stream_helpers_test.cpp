/*
 * Checks the helpers that read and write font data: big-endian numbers for font files,
 * little-endian records, variable-length integers, texts, checksums, search headers and glyph
 * offsets. Most tests write to a memory stream and read it back in the same order, comparing
 * literal bytes where the layout itself matters. Writers are expected to raise EWriteException for
 * values that do not fit, and readers EReadException for input that ends early. Further tests
 * compare the results with fontTools through an external oracle and with real fonts, which catches
 * mistakes that a matching reader and writer would hide.
 */
#include "fontdata/font_stream_helpers.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "oracle_runner.h"
#include "runtime/streams_substream.h"

namespace vc {
namespace {

using Bytes = std::vector<uint8_t>;

// Runs a writer on a fresh stream and returns a copy of the bytes, since the stream is gone when
// the function returns.
template <class F>
Bytes Written(F&& f) {
  TMemoryStream m;
  f(m);
  return m.Bytes();
}

std::string Hex(const Bytes& b) {
  std::string s;
  // Two hex digits and the terminating zero.
  char buf[3];
  for (uint8_t x : b) {
    std::snprintf(buf, sizeof buf, "%02x", x);
    s += buf;
  }
  return s;
}

Bytes FromHex(const std::string& h) {
  Bytes b;
  // Takes the digits in pairs; a single digit left over at the end is ignored.
  for (size_t i = 0; i + 1 < h.size(); i += 2) b.push_back(static_cast<uint8_t>(std::stoi(h.substr(i, 2), nullptr, 16)));
  return b;
}

// All values share one stream, so a reader that takes the wrong number of bytes also upsets the
// reads after it. The final Remaining check catches a mistake in the last one.
TEST(FontNumbers, BigEndianRoundTrips) {
  TMemoryStream m;
  WriteInt16BE(m, -2);
  WriteUInt16BE(m, 0xABCD);
  WriteUInt24BE(m, 0x123456);
  WriteInt32BE(m, -5);
  WriteUInt32BE(m, 0xDEADBEEF);
  WriteInt64BE(m, -86400);
  WriteUIntN(m, 0x0102, 2);
  WriteUIntN(m, 7, 0);  // n < 2 writes one byte
  WriteTag(m, TTag("cv"));
  WriteFixed(m, 1.5);
  WriteF2Dot14(m, -1);
  // The first seven bytes are pinned literally: -2 is fffe, then abcd and 123456. A round trip
  // alone would also pass with the wrong byte order.
  EXPECT_EQ(Hex(Bytes(m.Bytes().begin(), m.Bytes().begin() + 7)), "fffeabcd123456");
  m.SetPosition(0);
  EXPECT_EQ(ReadInt16BE(m), -2);
  EXPECT_EQ(ReadUFWord(m), 0xABCD);
  EXPECT_EQ(ReadUInt24BE(m), 0x123456u);
  EXPECT_EQ(ReadLongBE(m), -5);
  EXPECT_EQ(ReadUInt32BE(m), 0xDEADBEEFu);
  EXPECT_EQ(ReadInt64BE(m), -86400);
  EXPECT_EQ(ReadUIntN(m, 2), 0x0102u);
  EXPECT_EQ(ReadUIntN(m, 1), 7u);
  const TTag t = ReadTag(m);
  EXPECT_EQ(t.Raw(), "cv  ");
  // Fixed numbers carry 16 fraction bits, so 1.5 is stored as 1.5 * 65536, or 0x18000.
  EXPECT_EQ(ReadInt32BE(m), 0x18000);
  EXPECT_EQ(ReadF2Dot14(m), -1);
  EXPECT_EQ(m.Remaining(), 0);
}

TEST(FontNumbers, WritersRefuseValuesThatDoNotFit) {
  TMemoryStream m;
  // One stream serves all the refused writes, so the size check below proves that the range is
  // tested before any byte, length prefix included, goes out.
  EXPECT_THROW(WriteByte(m, 256), EWriteException);
  EXPECT_THROW(WriteUInt16BE(m, -1), EWriteException);
  EXPECT_THROW(WriteUInt16BE(m, 65536), EWriteException);
  EXPECT_THROW(WriteInt16BE(m, 32768), EWriteException);
  EXPECT_THROW(WriteUInt24BE(m, 0x1000000), EWriteException);
  EXPECT_THROW(WriteInt32BE(m, int64_t(INT32_MAX) + 1), EWriteException);
  EXPECT_THROW(WriteUInt32BE(m, int64_t(UINT32_MAX) + 1), EWriteException);
  EXPECT_THROW(WriteUIntN(m, 256, 1), EWriteException);
  EXPECT_THROW(Write255UInt16(m, 65536), EWriteException);
  EXPECT_THROW(WriteUIntBase128(m, int64_t(UINT32_MAX) + 1), EWriteException);
  EXPECT_THROW(WriteFixed(m, 32768.0), EWriteException);
  EXPECT_THROW(DoubleToFixed(-32768.5), EWriteException);
  // The lower bound itself fits: -32768 * 65536 is exactly INT32_MIN.
  EXPECT_EQ(DoubleToFixed(-32768.0), INT32_MIN);
  // The length prefix counts bytes in 16 bits. 32768 characters need 65536 bytes, one too many,
  // while 32767 need 65534.
  EXPECT_THROW(WriteWideStringBE(m, std::string(32768, 'a')), EWriteException);
  EXPECT_THROW(WriteWideCharsBE(m, std::string(65536, 'a')), EWriteException);
  EXPECT_THROW(WritePascalString(m, std::string(256, 'a')), EWriteException);
  EXPECT_THROW(WriteWord(m, 70000), EWriteException);
  EXPECT_THROW(WriteCardinal(m, -1), EWriteException);
  EXPECT_EQ(m.Size(), 0);  // nothing half-written
  // The largest values that fit are written.
  WriteWideStringBE(m, std::string(32767, 'a'));
  WritePascalString(m, std::string(255, 'a'));
  // A two-byte prefix with 65534 bytes of text, then a one-byte prefix with 255.
  EXPECT_EQ(m.Size(), 2 + 65534 + 1 + 255);
}

TEST(FontNumbers, ShortAndDamagedInputRaises) {
  // Pairs bytes that are too short with the reader that must notice.
  struct Case { const char* name; Bytes bytes; std::function<void(TStream&)> read; };
  // The lambdas below capture both by reference, so they have to outlive the table.
  TIntegerList list;
  TMemoryStream target;
  // The huge counts must be checked against the data left before memory is reserved, since an
  // allocation error would not satisfy the expected exception. An offset table holds one entry
  // more than its glyph count: 2 glyphs need three 16-bit values, and only four bytes are there.
  // INT32_MAX also tests that adding this entry does not overflow.
  const Case cases[] = {
      {"uint16 one byte", {0x01}, [](TStream& s) { ReadUInt16BE(s); }},
      {"uint16 empty", {}, [](TStream& s) { ReadUInt16BE(s); }},
      {"uint32", {1, 2, 3}, [](TStream& s) { ReadUInt32BE(s); }},
      {"tag", {'a', 'b'}, [](TStream& s) { ReadTag(s); }},
      {"255 code without value", {255}, [](TStream& s) { Read255UInt16(s); }},
      {"255 word cut", {253, 1}, [](TStream& s) { Read255UInt16(s); }},
      {"base128 cut", {0x81}, [](TStream& s) { ReadUIntBase128(s); }},
      {"wide string longer than data", {0xFF, 0xFF, 0, 'a'}, [](TStream& s) { ReadWideStringBE(s); }},
      {"wide chars", {0, 'a'}, [](TStream& s) { ReadWideCharsBE(s, 4); }},
      {"memory stream huge count", {0xFF, 0xFF, 0xFF, 0xF0, 1, 2}, [&](TStream& s) { ReadMemoryStream(s, target); }},
      {"integer list huge count", {0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1}, [&](TStream& s) { ReadIntegerListBE(list, s); }},
      {"integer list negative", {0xFF, 0xFF, 0xFF, 0xFF}, [&](TStream& s) { ReadIntegerListBE(list, s); }},
      {"unicode string huge count", {0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}, [](TStream& s) { ReadUnicodeString(s); }},
      {"pascal string", {5, 'a', 'b'}, [](TStream& s) { ReadPascalString(s); }},
      {"double", {1, 2, 3, 4, 5, 6, 7}, [](TStream& s) { ReadDouble(s); }},
      {"matrix", Bytes(70, 0), [](TStream& s) { ReadMatrix(s); }},
      {"panose", Bytes(9, 0), [](TStream& s) { ReadPanose(s); }},
      {"checksum past end", Bytes(6, 0), [](TStream& s) { CalcTableChecksum(s, 0, 8); }},
      {"loca past end", {0, 0, 0, 2}, [](TStream& s) { TOffsets o; o.LoadFromFontStream(s, 2, TOffsetFormat::ofuint16); }},
      {"loca huge count", {0, 0, 0, 2}, [](TStream& s) { TOffsets o; o.LoadFromFontStream(s, INT32_MAX, TOffsetFormat::ofuint32); }},
  };
  for (const Case& c : cases) {
    TBytesStream s(c.bytes);
    EXPECT_THROW(c.read(s), EReadException) << c.name;
  }
}

// Texts read back as written whether they are ASCII or not, short or longer
// than a small read buffer, with the first other character anywhere.
TEST(FontNumbers, WideTextsRoundTrip) {
  const std::string longAscii(300, 'g');
  // The text with a zero inside needs its length of 10 spelled out, or the literal would end at
  // the zero.
  const std::vector<std::string> texts = {
      "",
      "a",
      std::string("nul\0inside", 10),
      longAscii,
      "\xC3\xA9" + longAscii,
      longAscii + "\xE2\x82\xAC",
      "uni" + std::string("\xF0\x9F\x98\x80") + "x",
      "\x7F\xC2\x80",
  };
  for (const std::string& text : texts) {
    // The three text forms follow each other, and the closing 7 shows that each reader stopped at
    // the right byte.
    TBytesStream be(Written([&](TStream& s) {
      WriteWideStringBE(s, text);
      WriteUnicodeString(s, text);
      WriteWideCharsBE(s, text);
      WriteInt32(s, 7);
    }));
    EXPECT_EQ(ReadWideStringBE(be), text) << text.size();
    EXPECT_EQ(ReadUnicodeString(be), text) << text.size();
    // This form has no length prefix, so the byte count is what remains before the four-byte 7.
    const int64_t rest = be.Size() - be.Position() - 4;
    EXPECT_EQ(ReadWideCharsBE(be, int32_t(rest)), text) << text.size();
    EXPECT_EQ(ReadInt32(be), 7);
  }
}

TEST(FontNumbers, WideAndAnsiTexts) {
  const Bytes wide = Written([](TStream& s) { WriteWideStringBE(s, "A\xE2\x82\xAC\xF0\x9F\x98\x80"); });
  // The prefix counts bytes, not characters: two single units and one surrogate pair make four
  // units, or 8 bytes.
  EXPECT_EQ(Hex(wide), "0008004120acd83dde00");
  TBytesStream ws(wide);
  EXPECT_EQ(ReadWideStringBE(ws), "A\xE2\x82\xAC\xF0\x9F\x98\x80");
  // A lone surrogate reads as U+FFFD; the byte length is taken as 16 bits.
  TBytesStream lone(Bytes{0xD8, 0x3D, 0, 'x'});
  // Of 0x10004 the low 16 bits count, which leaves 4 bytes to read.
  EXPECT_EQ(ReadWideCharsBE(lone, 0x10004), "\xEF\xBF\xBDx");

  const Bytes le = Written([](TStream& s) { WriteUnicodeString(s, "ab"); });
  // Here the prefix is a 32-bit little-endian count of UTF-16 units, so two letters give 2 and not
  // 4.
  EXPECT_EQ(Hex(le), "0200000061006200");
  TBytesStream ls(le);
  EXPECT_EQ(ReadUnicodeString(ls), "ab");

  // Windows-1252: the euro sign is 0x80, a character outside it becomes "?".
  const Bytes ps = Written([](TStream& s) { WritePascalString(s, "\xE2\x82\xAC\xC3\xA9\xE4\xB8\x80"); });
  // The prefix counts the bytes after conversion, three here, although the UTF-8 input has eight.
  // The replaced character cannot be recovered on reading.
  EXPECT_EQ(Hex(ps), "0380e93f");
  TBytesStream pr(ps);
  EXPECT_EQ(ReadPascalString(pr), "\xE2\x82\xAC\xC3\xA9?");
  TBytesStream ac(Bytes{0x9F, 'z'});
  EXPECT_EQ(ReadAnsiChars(ac, 2), "\xC5\xB8z");
}

TEST(FontNumbers, LittleEndianRecords) {
  TMemoryStream m;
  WriteBoolean(m, true);
  WriteWord(m, 0xBEEF);
  WriteInteger(m, -7);
  WriteCardinal(m, 0xFFFFFFFF);
  WriteInt64(m, -1);
  WriteSingle(m, 0.5f);
  WriteCoordinatePoint(m, {1.25, -2});
  TCM mat{1, 2, 3, 4, 5, 6, 7, 8, 9};
  WriteMatrix(m, mat);
  TPanose p{2, 11, 6, 3, 3, 8, 4, 2, 2, 4};
  WritePanose(m, p);
  // Four separate doubles, read back at the end as a single rectangle.
  WriteDouble(m, 1);
  WriteDouble(m, 2);
  WriteDouble(m, 3);
  WriteDouble(m, 4);
  // After the Boolean byte the low byte comes first: 0xBEEF is efbe and -7 is f9ffffff.
  EXPECT_EQ(Hex(Bytes(m.Bytes().begin(), m.Bytes().begin() + 7)), "01efbef9ffffff");
  m.SetPosition(0);
  TBytesStream one(Bytes{2});
  EXPECT_TRUE(ReadBoolean(one));  // any non-zero byte is true
  EXPECT_TRUE(ReadBoolean(m));
  EXPECT_EQ(ReadUInt16(m), 0xBEEF);
  EXPECT_EQ(ReadInt32(m), -7);
  EXPECT_EQ(ReadCardinal(m), 0xFFFFFFFFu);
  EXPECT_EQ(ReadInt64(m), -1);
  EXPECT_EQ(ReadSingle(m), 0.5f);
  const TCoordinatePoint cp = ReadCoordinatePoint(m);
  EXPECT_EQ(cp.X, 1.25);
  EXPECT_EQ(cp.Y, -2);
  EXPECT_EQ(ReadMatrix(m), mat);
  EXPECT_EQ(ReadPanose(m), p);
  EXPECT_EQ(ReadDoubleRect(m), DoubleRect(1, 2, 3, 4));
}

TEST(FontNumbers, VariableLengthIntegers) {
  struct W { int64_t v; const char* hex; };
  // Values up to 252 take one byte. From 253 to 508 the code ff is followed by the value less 253,
  // and from 509 to 761 the code fe by the value less 506: 509 gives fe03. Above that, fd
  // introduces a plain 16-bit number.
  for (const W& w : {W{252, "fc"}, {253, "ff00"}, {506, "fffd"}, {508, "ffff"}, {509, "fe03"}, {761, "feff"},
                     {762, "fd02fa"}, {65535, "fdffff"}})
    EXPECT_EQ(Hex(Written([&](TStream& s) { Write255UInt16(s, w.v); })), w.hex) << w.v;
  // 506 can be written in two ways, as 506 + 0 or 253 + 253, and the reader has to accept both,
  // although the writer picks the second.
  for (const char* hex : {"fe00", "fffd"}) {
    TBytesStream s(FromHex(hex));
    EXPECT_EQ(Read255UInt16(s), 506);
  }
  // Each byte carries seven bits, highest group first, with the top bit set while more follow: 128
  // becomes 81 00. The largest 32-bit value needs five bytes.
  for (const W& w : {W{0, "00"}, {127, "7f"}, {128, "8100"}, {4294967295LL, "8fffffff7f"}})
    EXPECT_EQ(Hex(Written([&](TStream& s) { WriteUIntBase128(s, w.v); })), w.hex) << w.v;
  // The first begins with a redundant zero group. The other two exceed 32 bits: in the last, 0x10
  // shifted by 28 is already 2^32.
  for (const char* bad : {"8001", "ffffffffff", "9080808000"}) {
    TBytesStream s(FromHex(bad));
    // The short-input error is caught ahead of the general one, so damaged data reported as
    // truncated fails the test whatever its message says.
    try {
      ReadUIntBase128(s);
      FAIL() << bad;
    } catch (const EReadException&) {
      FAIL() << bad << " is malformed, not short";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Invalid UintBase128-encoded");
    }
  }
}

TEST(FontNumbers, VariableLengthIntegersAgainstFontTools) {
  int status = 0;
  const auto lines = testing::RunOracle({"varint"}, status);
  ASSERT_EQ(status, 0);
  // Without a minimum count, an oracle that printed nothing would let the loop pass unchecked.
  ASSERT_GT(lines.size(), 50u);
  // Their encodings decode to the same values with our readers ...
  std::string ours;
  std::vector<std::string> expected;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::string kind, hex;
    int64_t value;
    in >> kind >> value >> hex;
    TBytesStream s(FromHex(hex));
    const int64_t got = kind == "255" ? int64_t(Read255UInt16(s)) : int64_t(ReadUIntBase128(s));
    EXPECT_EQ(got, value) << line;
    // The right value is not enough: leftover bytes would shift whatever is read next in a real
    // font.
    EXPECT_EQ(s.Remaining(), 0) << line;
    const Bytes mine = Written([&](TStream& w) {
      if (kind == "255") Write255UInt16(w, value);
      else WriteUIntBase128(w, value);
    });
    // One line per value, in the same order as the expected list, because the two lists are
    // compared whole.
    ours += kind + " " + Hex(mine) + "\n";
    expected.push_back(kind + " " + std::to_string(value));
  }
  // ... and ours decode to the same values with theirs.
  std::string dir = (std::filesystem::temp_directory_path() / "vc_varint_XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer.
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string file = dir + "/ours.txt";
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // oracle opens it.
  std::ofstream(file) << ours;
  const auto decoded = testing::RunOracle({"decode", file}, status);
  // Removed before the checks, which may leave the test early.
  std::filesystem::remove_all(dir);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(decoded, expected);
}

TEST(FontNumbers, FixedAndF2Dot14) {
  EXPECT_EQ(DoubleToF2Dot14(1.0), 0x4000);
  EXPECT_EQ(DoubleToF2Dot14(-1.0), 0xC000);
  // F2Dot14 clamps to its limits, whereas DoubleToFixed raises on values out of range.
  EXPECT_EQ(DoubleToF2Dot14(2.0), 0x7FFF);
  EXPECT_EQ(DoubleToF2Dot14(-2.5), 0x8000);
  EXPECT_EQ(DoubleToF2Dot14(0.5 / 16384), 0);      // half to even
  EXPECT_EQ(DoubleToF2Dot14(1.5 / 16384), 2);
  EXPECT_EQ(F2Dot14ToDouble(0x7FFF), 1.99993896484375);
  // The cast restores the sign: 0xC000 taken as positive would be 3, not -1.
  EXPECT_EQ(F2Dot14ToDouble(static_cast<int16_t>(0xC000)), -1);
  EXPECT_EQ(DoubleToFixed(1.5), 98304);
  EXPECT_EQ(DoubleToFixed(-1.5), -98304);
  EXPECT_EQ(DoubleToFixed(0.5 / 65536), 0);
  EXPECT_EQ(FixedToDouble(-98304), -1.5);
  // The minor part keeps its low 16 bits, here 0x8000, and the major part supplies the 1 above
  // them.
  EXPECT_EQ(MakeFixedValue(1, 0x18000), 0x18000);
  EXPECT_EQ(MakeFixedValue(-1, 0), int32_t(0xFFFF0000));
  // The range is judged after rounding: 1.99996 * 16384 is about 32767.34 and fits, while 1.99997
  // gives about 32767.51, which rounds to 32768.
  EXPECT_TRUE(IsF2Dot14Range(1.99996));  // rounds to 32767
  EXPECT_FALSE(IsF2Dot14Range(1.99997));
  // Values are compared as stored. A difference of 1e-6 is about 0.016 of a unit and disappears in
  // rounding.
  EXPECT_EQ(CompareF2Dot14(0.5, 0.5 + 1e-6), 0);
  EXPECT_TRUE(LessOrEqualF2Dot14(0.1, 0.2));
  EXPECT_FALSE(GreaterOrEqualF2Dot14(0.1, 0.2));
}

TEST(FontNumbers, FixedAndF2Dot14AgainstFontTools) {
  int status = 0;
  const auto lines = testing::RunOracle({"fixed"}, status);
  ASSERT_EQ(status, 0);
  ASSERT_GT(lines.size(), 500u);
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::string vs, f2back;
    int64_t fixed16, f2;
    in >> vs >> fixed16 >> f2 >> f2back;
    const double v = std::strtod(vs.c_str(), nullptr);
    EXPECT_EQ(DoubleToFixed(v), fixed16) << line;
    // Outside this range our conversion clamps, so a comparison would test the clamp and not the
    // rounding.
    if (v >= -2 && v < 2) {
      EXPECT_EQ(static_cast<int16_t>(DoubleToF2Dot14(v)), f2) << line;
      EXPECT_EQ(F2Dot14ToDouble(static_cast<int16_t>(f2)), std::strtod(f2back.c_str(), nullptr)) << line;
    }
  }
}

TEST(FontNumbers, ConversionsAndBits) {
  EXPECT_EQ(AsUInt16(-1), 0xFFFF);
  // The As functions keep the low 16 bits, so 0x18000 becomes 0x8000, which is -32768 when signed.
  // ClampInt16 stops at the limit instead.
  EXPECT_EQ(AsInt16(0x18000), -32768);
  // Negative input becomes 0, but input above 65535 becomes -1, which callers can tell from a
  // valid value.
  EXPECT_EQ(CheckUInt16(-3), 0);
  EXPECT_EQ(CheckUInt16(65536), -1);
  EXPECT_EQ(CheckUInt16(400), 400);
  EXPECT_EQ(ClampInt16(40000), 32767);
  EXPECT_TRUE(IsInt8Range(-128));
  EXPECT_FALSE(IsInt8Range(128));
  EXPECT_TRUE(IsUInt32Range(4294967295LL));
  EXPECT_FALSE(IsUInt32Range(4294967296LL));
  EXPECT_EQ(Swap16(0x1234), 0x3412);
  EXPECT_EQ(SwapLong(0x12345678u), 0x78563412u);
  EXPECT_EQ(Swap64(0x0102030405060708ull), 0x0807060504030201ull);
  EXPECT_TRUE(IsBitSet(0x80000000u, 31));
  EXPECT_EQ(SetBit(0, 3), 8u);
  EXPECT_EQ(ClearBit(0xF, 0), 0xEu);
  EXPECT_EQ(ChangeBit(0, 1, true), 2u);
  // Font dates count seconds from 1904, and day 1462 is 1 January 1904 on the day-number scale.
  // The value in the third check is 2957004 whole days, just past the end of the year 9999, and
  // falls back to the start date.
  EXPECT_EQ(LongDateTimeToDateTime(0), 1462);
  EXPECT_EQ(LongDateTimeToDateTime(86400), 1463);
  EXPECT_EQ(LongDateTimeToDateTime(255485145600LL), 1462);
  EXPECT_EQ(DateTimeToLongDateTime(1463.5), 129600);
}

TEST(FontNumbers, LocalTimeConversions) {
  const char* old = getenv("TZ");
  // Copied because setenv may invalidate the pointer from getenv. Afterwards the pointer serves to
  // tell an unset variable from an empty one.
  const std::string saved = old ? old : "";
  // Central European time as a POSIX rule: +1 in winter, +2 in summer.
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  // Makes the C library read the new zone; the same call is needed after the restore.
  tzset();
  const double winter = 45000.5;  // 2023-03-15 12:00
  const double summer = 45100.5;  // 2023-06-23 12:00
  // The checks do not stop the test on failure, so the zone is restored for the tests that follow.
  EXPECT_NEAR(LocalTimeToUTC(winter), winter - 1.0 / 24, 1e-9);
  EXPECT_NEAR(LocalTimeToUTC(summer), summer - 2.0 / 24, 1e-9);
  EXPECT_NEAR(UTCToLocalTime(summer - 2.0 / 24), summer, 1e-9);
  EXPECT_NEAR(UTCToLocalTime(LocalTimeToUTC(winter)), winter, 1e-9);
  if (old) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

TEST(FontNumbers, EveryTruncationRaisesReadException) {
  TMemoryStream m;
  WriteUInt16BE(m, 7);
  WriteTag(m, TTag("kern"));
  Write255UInt16(m, 1000);
  WriteUIntBase128(m, 300000);
  WriteWideStringBE(m, "abc");
  WriteUnicodeString(m, "xyz");
  WritePascalString(m, "pq");
  WriteCoordinatePoint(m, {1, 2});
  TMemoryStream block;
  WriteByte(block, 1);
  WriteMemoryStream(m, block);
  // Reads must follow the order of the writes above, since the stream carries no type marks.
  auto readAll = [](TStream& s) {
    ReadUInt16BE(s);
    ReadTag(s);
    Read255UInt16(s);
    ReadUIntBase128(s);
    ReadWideStringBE(s);
    ReadUnicodeString(s);
    ReadPascalString(s);
    ReadCoordinatePoint(s);
    TMemoryStream target;
    ReadMemoryStream(s, target);
  };
  TBytesStream whole(m.Bytes());
  // The complete data has to pass first, or the loop below could succeed for the wrong reason.
  ASSERT_NO_THROW(readAll(whole));
  // Tries each shorter length, from empty to one byte missing, so a cut falls inside prefixes,
  // numbers and texts alike.
  for (size_t n = 0; n < m.Bytes().size(); ++n) {
    TBytesStream cut(Bytes(m.Bytes().begin(), m.Bytes().begin() + n));
    EXPECT_THROW(readAll(cut), EReadException) << n;
  }
}

TEST(FontNumbers, TagsAndFixedRecords) {
  EXPECT_EQ(StringToTag("abc").Raw(), "abc ");
  EXPECT_TRUE(SameTag(TTag("abc"), TTag("abc ")));
  EXPECT_TRUE(TTag("abc") == TTag("abc "));
  EXPECT_EQ(TTag("toolong").Raw(), "tool");
  // TagToULong puts the first character in the highest byte. ULongToTag below takes it from the
  // lowest, so the two do not undo each other.
  EXPECT_EQ(TagToULong(TTag("head")), 0x68656164u);
  EXPECT_EQ(ULongToTag(0x64616568).Raw(), "head");
  EXPECT_EQ(TagNumberPart(TTag("ss01")), "01");
  EXPECT_EQ(TagToString(TTag("")), "    ");
  EXPECT_LT(CompareTags(TTag("GPOS"), TTag("GSUB")), 0);
  EXPECT_TRUE(TTag("GPOS") < TTag("GSUB"));
  // Tags that compare equal must hash alike, or lookups in hashed containers would miss them.
  EXPECT_EQ(std::hash<TTag>{}(TTag("ab")), std::hash<TTag>{}(TTag("ab  ")));

  // Minor is a fraction of 65536 and is cut, not rounded, to three digits: 65535 gives .999, and
  // 66 is about .00101 and gives .001.
  struct V { int16_t major; uint16_t minor; const char* version; };
  for (const V& v : {V{1, 32768, "1.500"}, V{1, 65535, "1.999"}, V{2, 0, "2.000"}, V{0, 66, "0.001"}}) {
    // The record lists Minor before Major.
    TFixedRec r{v.minor, v.major};
    EXPECT_EQ(r.ToFontVersionString(), v.version);
  }
  TFixedRec r;
  // SetMinor takes thousandths: 500 becomes 32768. 1000 would be 65536, which does not fit in 16
  // bits, and leaves 0.
  r.SetMinor(500);
  EXPECT_EQ(r.Minor, 32768);
  r.SetMinor(1000);
  EXPECT_EQ(r.Minor, 0);
  r.SetValue(-1.25);
  // The fraction is never negative, so -1.25 is held as -2 plus 0.75, and 0.75 * 65536 is 0xC000.
  EXPECT_EQ(r.Major, -2);
  EXPECT_EQ(r.Minor, 0xC000);
  EXPECT_EQ(r.GetValue(), -1.25);
  EXPECT_EQ(r.ToStringDec(), "-1.25");
  EXPECT_TRUE(r.Equals(TFixedRec::FromInt32(DoubleToFixed(-1.25))));
  // The extreme values act as infinities and print as such.
  r.SetIsMax();
  EXPECT_EQ(r.ToStringDec(), "INF");
  EXPECT_EQ(r.ToStringUI(), "INF");
  r.SetIsMin();
  EXPECT_TRUE(r.GetIsMin());
  EXPECT_EQ(r.ToStringDec(), "-INF");
}

TEST(FontFileHelpers, PaddingSearchHeaderAndOffsets) {
  TMemoryStream m;
  WriteByte(m, 1);
  PadStreamToBoundary(m, 4);
  EXPECT_EQ(m.Size(), 4);
  PadStreamToBoundary(m, 4);
  EXPECT_EQ(m.Size(), 4);
  PadStreamToBoundary(m, 0x103);  // taken as a byte: 3
  EXPECT_EQ(m.Size(), 6);

  const TBinarySearchHeader h = CalcBinarySearchHeader(39, 16);
  // The largest power of two within 39 is 32, so the range is 32 * 16 = 512, the selector is 5 and
  // the shift is 39 * 16 - 512 = 112.
  EXPECT_EQ(h.searchRange, 512);
  EXPECT_EQ(h.entrySelector, 5);
  EXPECT_EQ(h.rangeShift, 112);
  const TBinarySearchHeader z = CalcBinarySearchHeader(0, 16);
  EXPECT_EQ(z.searchRange + z.entrySelector + z.rangeShift, 0);
  // 4096 * 16 is 65536, one more than a 16-bit field can hold.
  EXPECT_THROW(CalcBinarySearchHeader(5000, 16), EWriteException);

  TOffsets o;
  // Finalize pads each odd length and moves the later offsets: lengths 11, 13 and 0 become 12, 14
  // and 0. The short form then stores half of each offset, so 26 is written as 000d.
  for (int v : {0, 11, 24, 24}) o.Add(v);
  o.Finalize();
  EXPECT_EQ(o.Format(), TOffsetFormat::ofuint16);
  EXPECT_EQ(o.Offsets16().Items(), (std::vector<int32_t>{0, 12, 26, 26}));
  EXPECT_EQ(o.Size(), 8);
  EXPECT_EQ(Hex(Written([&](TStream& s) { o.SaveToFontStream(s); })), "00000006000d000d");

  TOffsets big;
  big.Add(0);
  // Halved, this is 65536, which no longer fits in 16 bits and forces the long form.
  big.Add(131072);
  big.Finalize();
  EXPECT_EQ(big.Format(), TOffsetFormat::ofuint32);
  EXPECT_EQ(big.Size(), 8);
  TOffsets pushed;  // 131071 padded to 131072
  for (int v : {0, 1, 131071}) pushed.Add(v);
  pushed.Finalize();
  EXPECT_EQ(pushed.Format(), TOffsetFormat::ofuint32);
  EXPECT_EQ(pushed.Offsets16().Count(), 0);

  TBytesStream vl13(FromHex("000000020000000a00000014"));
  TOffsets old;
  // Loading has to replace existing entries, not add to them. The data is a count of 2 followed by
  // two 32-bit values.
  old.Add(99);
  old.LoadFromStreamVL13(vl13);
  EXPECT_EQ(old.Items(), (std::vector<int32_t>{10, 20}));
}

TEST(FontFileHelpers, MemoryStreamBlocks) {
  TMemoryStream src;
  const Bytes payload = FromHex("0102030405");
  src.WriteBuffer(payload.data(), 5);
  // Moves the source position on purpose, to show that the block does not start there.
  src.SetPosition(3);
  TMemoryStream file;
  WriteMemoryStream(file, src);  // the whole source from its start
  EXPECT_EQ(Hex(file.Bytes()), "000000050102030405");
  file.SetPosition(0);
  TMemoryStream target;
  // The old byte must be gone after reading.
  WriteByte(target, 9);
  ReadMemoryStream(file, target);
  EXPECT_TRUE(SameStreamContent(target, src));
}

// One row of the font's table list as the oracle prints it; "stored" is the font's own checksum
// and "oracle" the calculated one.
struct TableEntry {
  std::string tag;
  int64_t offset = 0, length = 0;
  uint32_t stored = 0, oracle = 0;
};

class RealFonts : public ::testing::TestWithParam<const char*> {};

TEST_P(RealFonts, ChecksumsSearchHeadersAndLocaMatchFontTools) {
  const std::string path = GetParam();
  // A missing font fails the test instead of skipping it.
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  int status = 0;
  const auto lines = testing::RunOracle({"tables", path}, status);
  ASSERT_EQ(status, 0);
  TMemoryStream font;
  font.LoadFromFile(path);

  std::map<std::string, TableEntry> tables;
  int cmap4 = 0;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "header" || kind == "cmap4") {
      int64_t n, sr, es, rs, osr, oes, ors;
      in >> n >> sr >> es >> rs >> osr >> oes >> ors;
      // The entry size is 16 bytes for a table record and 2 for a cmap format 4 segment.
      const TBinarySearchHeader h = CalcBinarySearchHeader(n, kind == "header" ? 16 : 2);
      EXPECT_EQ(h.searchRange, osr) << line;
      EXPECT_EQ(h.entrySelector, oes) << line;
      EXPECT_EQ(h.rangeShift, ors) << line;
      EXPECT_EQ(h.searchRange, sr) << line;  // what the font stores
      EXPECT_EQ(h.rangeShift, rs) << line;
      if (kind == "header") {
        // The table count follows the four-byte version at the start of the font.
        font.SetPosition(4);
        EXPECT_EQ(ReadUInt16BE(font), n);
      } else {
        ++cmap4;
      }
    } else if (kind == "table") {
      TableEntry e;
      in >> e.tag >> e.offset >> e.length >> e.stored >> e.oracle;
      // The oracle prints spaces in tags as underscores, because reading with >> would split or
      // drop them.
      std::replace(e.tag.begin(), e.tag.end(), '_', ' ');
      tables[e.tag] = e;
    }
  }
  EXPECT_GE(cmap4, 1);
  ASSERT_GT(tables.size(), 10u);
  for (const auto& [tag, e] : tables) {
    // Each table copied on its own, padded to four bytes, head's adjustment zeroed.
    TMemoryStream t;
    // Checksums are summed over 32-bit words, so the copy is padded before the sum. Working on a
    // copy also leaves the font unchanged when head is edited.
    t.WriteBuffer(font.Memory() + e.offset, e.length);
    PadStreamToBoundary(t, 4);
    if (tag == "head") {
      t.SetPosition(8);
      WriteUInt32BE(t, 0);
    }
    EXPECT_EQ(CalcTableChecksum(t, 0, t.Size()), e.oracle) << tag;
    // The checksum moves the stream to the end of the range it has read.
    EXPECT_EQ(t.Position(), t.Size());
    if (tag != "head") {
      EXPECT_EQ(e.stored, e.oracle) << tag;
    }
  }

  // loca: load, choose the stored form again and write it back unchanged.
  ASSERT_TRUE(tables.count("loca") && tables.count("head") && tables.count("maxp"));
  // indexToLocFormat lies at byte 50 of head, and numGlyphs at byte 4 of maxp.
  font.SetPosition(tables["head"].offset + 50);
  const int16_t locFormat = ReadInt16BE(font);
  font.SetPosition(tables["maxp"].offset + 4);
  const uint16_t numGlyphs = ReadUInt16BE(font);
  // A window on the loca table, so the loader works with positions relative to the table and not
  // the font.
  TSubStream loca(font, tables["loca"].offset, tables["loca"].length);
  TOffsets offsets;
  const TOffsetFormat format = locFormat == 0 ? TOffsetFormat::ofuint16 : TOffsetFormat::ofuint32;
  offsets.LoadFromFontStream(loca, numGlyphs, format);
  // The extra entry marks the end of the last glyph, which is why it equals the length of glyf.
  EXPECT_EQ(offsets.Count(), numGlyphs + 1);
  EXPECT_EQ(offsets.Last(), tables["glyf"].length);
  offsets.Finalize();
  EXPECT_EQ(offsets.Format(), format);
  // Byte equality also shows that Finalize moved no offset that was already even.
  const Bytes saved = Written([&](TStream& s) { offsets.SaveToFontStream(s); });
  EXPECT_EQ(saved, Bytes(font.Memory() + tables["loca"].offset,
                         font.Memory() + tables["loca"].offset + offsets.Size()));
}

// Runs the test once for each font file, under its installed path.
INSTANTIATE_TEST_SUITE_P(DebianFonts, RealFonts,
                         ::testing::Values("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                           "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"));

}  // namespace
}  // namespace vc
