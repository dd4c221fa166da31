#include "runtime/utils_serialization.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

namespace vc {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(BinaryWriter, BufferGrowth) {
  TBinaryWriter w;
  EXPECT_TRUE(w.AsRawByteString().empty());
  EXPECT_TRUE(w.GetBytes().empty());
  EXPECT_EQ(w.MaxSize(), 65536);
  for (int i = 0; i < 65536; ++i) w.Write(static_cast<uint8_t>(i));
  EXPECT_EQ(w.MaxSize(), 65536);
  w.Write(uint8_t{1});
  EXPECT_EQ(w.MaxSize(), 131072);
  EXPECT_EQ(w.Size(), 65537);
  EXPECT_EQ(w.GetBytes()[300], 300 % 256);

  TBinaryWriter big;
  const std::vector<uint8_t> block(100000, 7);
  big.Write(block.data(), int64_t(block.size()));
  EXPECT_EQ(big.MaxSize(), 165536);
  EXPECT_EQ(big.GetBytes(), block);
}

TEST(BinaryReader, RawValuesWithoutTokens) {
  TBinaryWriter w;
  w.Write(int32_t{-2});
  w.Write(uint16_t{0xBEEF});
  w.Write(2.5);
  w.Write(std::string("ignored"));  // variable-length values need the serializer
  w.Write(true);
  const std::string bytes = w.AsRawByteString();
  EXPECT_EQ(bytes.size(), 4u + 2 + 8 + 14 + 1);
  TBinaryReader r(bytes.data(), int64_t(bytes.size()), false);
  EXPECT_EQ(r.ReadInteger(), -2);
  EXPECT_EQ(r.ReadWord(), 0xBEEF);
  EXPECT_EQ(r.ReadExtended(), 2.5);
  EXPECT_EQ(r.ReadString(), "");  // size 0 without the serializer's hooks
  EXPECT_EQ(r.Position(), 14);
}

TEST(BinaryReader, InternalReadBounds) {
  const uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  TBinaryReader r(block, 8, false);
  uint8_t buf[8];
  r.InternalRead(buf, 4);
  try {
    r.InternalRead(buf, 5);
    FAIL();
  } catch (const EReadException& e) {
    EXPECT_STREQ(e.what(), "InternalRead: Insufficient data available");
  }
  EXPECT_EQ(r.Position(), 4);
  try {
    r.InternalPeek(buf, 5);
    FAIL();
  } catch (const EReadException& e) {
    EXPECT_STREQ(e.what(), "InternalPeek: Insufficient data available");
  }
  r.InternalRead(buf, 4);  // exactly up to the end
  EXPECT_EQ(buf[3], 8);
  EXPECT_EQ(r.Remaining(), 0);

  // An owned block is freed by the reader (the sanitizer build checks it);
  // an owning reader of a null block frees nothing.
  void* owned = std::malloc(16);
  { TBinaryReader o(owned, 16, true); }
  { TBinaryReader o(nullptr, 16, true); EXPECT_EQ(o.Size(), 0); }
}

Bytes Serialized(const std::function<void(TBinarySerializer&)>& f) {
  TBinarySerializer s;
  f(s);
  return s.GetBytes();
}

TEST(Serializer, ExactBytes) {
  struct Case { const char* name; std::function<void(TBinarySerializer&)> write; Bytes bytes; };
  const Case cases[] = {
      {"integer", [](TBinarySerializer& s) { s.WriteInteger(5); }, {0x69, 5, 0, 0, 0, 0x7C}},
      {"string", [](TBinarySerializer& s) { s.Write("ab"); }, {0x55, 4, 0, 0, 0, 0x61, 0, 0x62, 0, 0x7C}},
      {"empty string", [](TBinarySerializer& s) { s.Write(std::string()); }, {0x55, 0, 0, 0, 0, 0x7C}},
      {"null", [](TBinarySerializer& s) { s.WriteNull(); }, {0x30, 0x7C}},
      {"ansi", [](TBinarySerializer& s) { s.WriteAnsiString("\xE2\x82\xAC!"); }, {0x41, 2, 0, 0, 0, 0x80, 0x21, 0x7C}},
      {"raw", [](TBinarySerializer& s) { const uint8_t d[2] = {9, 8}; s.Write(d, 2); }, {0x78, 2, 0, 0, 0, 9, 8, 0x7C}},
      {"word", [](TBinarySerializer& s) { s.Write(uint16_t{0x1234}); }, {0x6D, 0x34, 0x12, 0x7C}},
      {"uint64", [](TBinarySerializer& s) { s.Write(uint64_t{1}); }, {0x43, 1, 0, 0, 0, 0, 0, 0, 0, 0x7C}},
  };
  for (const Case& c : cases) EXPECT_EQ(Serialized(c.write), c.bytes) << c.name;
}

TEST(Serializer, ConversionsBetweenKinds) {
  const Bytes data = Serialized([](TBinarySerializer& s) {
    s.Write(uint8_t{200});
    s.Write(uint8_t{200});
    s.Write(uint8_t{200});
    s.Write(int8_t{-1});
    s.Write(int8_t{-1});
    s.Write(int8_t{-1});
    s.Write(uint64_t{1} << 63);
    s.Write(int16_t{-300});
    s.Write(char16_t{0x20AC});
    s.Write('\x80');
    s.Write(1.5f);
  });
  TBinaryDeSerializer d(data);
  EXPECT_EQ(d.ReadInteger(), 200);
  EXPECT_EQ(d.ReadInt64(), 200);
  EXPECT_EQ(d.ReadExtended(), 200.0);
  EXPECT_EQ(d.ReadInteger(), -1);
  EXPECT_EQ(d.ReadCardinal(), 255u);
  EXPECT_EQ(d.ReadUInt64(), 255u);
  EXPECT_EQ(d.ReadExtended(), 9.223372036854775808e18);
  EXPECT_EQ(d.ReadInteger(), -300);
  EXPECT_EQ(d.ReadString(), "\xE2\x82\xAC");  // a WideChar read as a string
  EXPECT_EQ(d.ReadWideChar(), 0x80);           // an AnsiChar zero-extended
  EXPECT_EQ(d.ReadExtended(), 1.5);
  EXPECT_EQ(d.Remaining(), 0);

  const Bytes b = Serialized([](TBinarySerializer& s) { s.Write(true); });
  TBinaryDeSerializer bd(b);
  try {
    bd.ReadInteger();
    FAIL();
  } catch (const EReadException& e) {
    EXPECT_STREQ(e.what(), "Unable to convert \"b\" to \"i\"");
  }
  EXPECT_EQ(bd.Position(), 1);  // no payload consumed
}

TEST(Serializer, StringsAndLimits) {
  const Bytes data = Serialized([](TBinarySerializer& s) {
    s.Write("h\xC3\xA9llo \xF0\x9F\x98\x80");
    s.WriteAnsiString("abcdef");
    s.WriteRawByteString(std::string("\0\xFF\x01", 3));
    s.WriteInteger(42);
  });
  TBinaryDeSerializer d(data);
  EXPECT_EQ(d.NextTokenType(), 'U');
  EXPECT_EQ(d.ReadWideString(), u"h\u00e9llo \U0001F600");
  std::string limited;
  d.ReadAnsiString(limited, 3);  // the rest of the value is skipped
  EXPECT_EQ(limited, "abc");
  std::string raw;
  d.ReadRawByteString(raw, 0);
  EXPECT_EQ(raw, std::string("\0\xFF\x01", 3));
  EXPECT_EQ(d.ReadInteger(), 42);
}

TEST(Serializer, DamagedData) {
  // End marker overwritten: raised after the payload was read.
  Bytes data = Serialized([](TBinarySerializer& s) { s.WriteInteger(5); });
  data.back() = 'X';
  TBinaryDeSerializer d(data);
  try {
    d.ReadInteger();
    FAIL();
  } catch (const EReadException& e) {
    EXPECT_STREQ(e.what(), "Expecting \"|\"");
  }
  EXPECT_EQ(d.Position(), 6);

  struct Case { const char* name; Bytes bytes; std::function<void(TBinaryDeSerializer&)> read; };
  const Case cases[] = {
      {"huge string size", {0x55, 0xFF, 0xFF, 0xFF, 0xFF, 0x61, 0}, [](TBinaryDeSerializer& r) { r.ReadString(); }},
      {"huge ansi size", {0x41, 0, 0, 0, 0x80, 0x61}, [](TBinaryDeSerializer& r) { r.ReadAnsiString(); }},
      {"size cut", {0x72, 1, 0}, [](TBinaryDeSerializer& r) { r.ReadRawByteString(); }},
      {"payload cut", {0x69, 1, 2}, [](TBinaryDeSerializer& r) { r.ReadInteger(); }},
      {"marker missing", {0x42, 1}, [](TBinaryDeSerializer& r) { r.ReadByte(); }},
      {"empty", {}, [](TBinaryDeSerializer& r) { r.ReadNull(); }},
      {"raw larger than buffer", {0x78, 8, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0x7C},
       [](TBinaryDeSerializer& r) { uint8_t buf[4]; r.Read(buf, 4); }},
  };
  for (const Case& c : cases) {
    TBinaryDeSerializer r(c.bytes);
    EXPECT_THROW(c.read(r), EReadException) << c.name;
  }
  TBinaryDeSerializer empty(Bytes{});
  try {
    empty.NextTokenType();
    FAIL();
  } catch (const EReadException& e) {
    EXPECT_STREQ(e.what(), "InternalPeek: Insufficient data available");
  }
  const Bytes null = Serialized([](TBinarySerializer& s) { s.WriteNull(); });
  TBinaryDeSerializer n(null);
  n.ReadNull();
  EXPECT_EQ(n.Remaining(), 0);
}

TEST(Serializer, EveryTruncationRaisesReadException) {
  const Bytes data = Serialized([](TBinarySerializer& s) {
    s.WriteNull();
    s.Write("text");
    s.WriteInteger(-9);
    s.WriteAnsiString("ab");
    s.Write(2.5);
    s.WriteRawByteString("raw");
    s.Write(uint64_t{5});
  });
  auto readAll = [](TBinaryDeSerializer& d) {
    d.ReadNull();
    d.ReadString();
    d.ReadInt64();
    d.ReadString();
    d.ReadExtended();
    d.ReadRawByteString();
    d.ReadExtended();
  };
  TBinaryDeSerializer whole(data);
  ASSERT_NO_THROW(readAll(whole));
  for (size_t n = 0; n < data.size(); ++n) {
    TBinaryDeSerializer cut(Bytes(data.begin(), data.begin() + n));
    EXPECT_THROW(readAll(cut), EReadException) << n;
  }
}

class TempDir {
public:
  TempDir() {
    std::string t = (std::filesystem::temp_directory_path() / "vc_ser_XXXXXX").string();
    fPath = mkdtemp(t.data());
  }
  ~TempDir() { std::filesystem::remove_all(fPath); }
  std::string File(const std::string& n) const { return fPath + "/" + n; }

private:
  std::string fPath;
};

TEST(StreamText, StringsOnStreamsAndFiles) {
  TMemoryStream m;
  SaveStringsToStream({}, m);
  EXPECT_EQ(m.Bytes(), Bytes(4, 0));
  m.SetPosition(0);
  TStringList l{"x"};
  LoadStringsFromStream(l, m);
  EXPECT_TRUE(l.empty());

  m.Clear();
  SaveStringsToStream({"ab", "", "\xC3\xA9"}, m);
  EXPECT_EQ(m.Size(), 4 + (4 + 4) + 4 + (4 + 2));
  m.SetPosition(0);
  LoadStringsFromStream(l, m);
  EXPECT_EQ(l, (TStringList{"ab", "", "\xC3\xA9"}));

  for (Bytes bad : {Bytes{0xFF, 0xFF, 0xFF, 0x7F}, Bytes{2, 0, 0, 0, 0, 0, 0, 0}, Bytes{1, 0, 0, 0, 9, 0, 0, 0, 'a', 0},
                    Bytes{1, 0}}) {
    TBytesStream s(bad);
    EXPECT_THROW(LoadStringsFromStream(l, s), EReadException);
  }

  TMemoryStream w;
  WriteStreamInteger(w, 0x01020304);
  WriteStreamInteger(w, 0);
  const int32_t v = 0x0A0B0C0D;
  WriteAt(w, &v, 4, 4);
  EXPECT_EQ(w.Position(), 8);
  w.SetPosition(4);
  EXPECT_EQ(ReadStreamInteger(w), 0x0A0B0C0D);
  EXPECT_THROW(ReadStreamInteger(w), EReadException);

  TempDir dir;
  const std::string f = dir.File("lines.txt");
  SaveStringsUTF8({"a", "b"}, f);
  TMemoryStream file;
  file.LoadFromFile(f);
  EXPECT_EQ(file.Bytes(), (Bytes{0x61, 0x0D, 0x0A, 0x62}));
  LoadStringsUTF8(l, f);
  EXPECT_EQ(l, (TStringList{"a", "b"}));

  struct Load { Bytes bytes; TStringList lines; };
  for (const Load& c : {Load{{0xEF, 0xBB, 0xBF, 'x', '\n', 'y', '\n'}, {"x", "y"}},
                        Load{{0xFF, 0xFE, 'q', 0, '\r', 0, 0xAC, 0x20}, {"q", "\xE2\x82\xAC"}},
                        Load{{0xFE, 0xFF, 0, 'q'}, {"q"}}, Load{{'a', '\r', '\r', 'b'}, {"a", "", "b"}}}) {
    TBytesStream(c.bytes).SaveToFile(f);
    LoadStringsUTF8(l, f);
    EXPECT_EQ(l, c.lines);
  }
  StringsAddFmt(l, "%d-%s", {7, "x"});
  EXPECT_EQ(l.back(), "7-x");
}

}  // namespace
}  // namespace vc
