// The CFF2 writer on small fonts built here: the table's golden bytes
// (header, Top DICT, FDArray, Private DICT with and without subroutines,
// vsindex, empty glyphs), the blend batch, the INDEX offset sizes, refusals
// that leave the output untouched; and the subroutiniser on charstrings
// made of the writer's segments (expansion gives the input back, the bias
// follows the count, the savings rule).

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "outline/outline_test_support.h"
#include "tables/cff/cff2_exporter.h"
#include "tables/cff/cff_charstrings.h"
#include "tables/cff/table_cff2.h"
#include "tables/font_table_registry.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"
#include "tables/var_fixture_font.h"

namespace vc {
namespace {

using namespace std::string_literals;
using testing::MakeContour;
using testing::TPt;

std::string Bytes(TMemoryStream& aStream) {
  return std::string(reinterpret_cast<const char*>(aStream.Memory()), size_t(aStream.Size()));
}
std::string Hex(const std::string& aBytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (unsigned char c : aBytes) {
    if (!s.empty()) s += ' ';
    s += digits[c >> 4];
    s += digits[c & 15];
  }
  return s;
}
uint32_t BE(const std::string& s, size_t at, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(s.at(at + size_t(i)));
  return v;
}
// The items of the CFF2 INDEX at aAt; aAt moves past it.
std::vector<std::string> ReadIndex(const std::string& s, size_t& aAt) {
  const uint32_t count = BE(s, aAt, 4);
  aAt += 4;
  std::vector<std::string> items;
  if (count == 0) return items;
  const int offSize = static_cast<unsigned char>(s.at(aAt++));
  const size_t data = aAt + (count + 1) * size_t(offSize) - 1;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t a = BE(s, aAt + i * size_t(offSize), offSize), b = BE(s, aAt + (i + 1) * size_t(offSize), offSize);
    items.push_back(s.substr(data + a, b - a));
  }
  aAt = data + BE(s, aAt + count * size_t(offSize), offSize);
  return items;
}

// A font over the variation fixture's axes with its default master; more
// masters with AddMaster. Glyphs are squares of a size per master.
struct TSmallFont {
  TFontContainer Font;
  TVariationAxis* Wght = nullptr;
  TVariationAxis* Wdth = nullptr;
  std::vector<TFontMaster*> Masters;

  TSmallFont() {
    testing::AddVarFixtureAxes(Font, Wght, Wdth);
    Masters.push_back(Font.FontMasters().DefaultMaster());
  }
  TFontMaster* AddMaster(const TVarTuple& aTuple) {
    Masters.push_back(Font.FontMasters().AddMasterAt(aTuple, false));
    return Masters.back();
  }
  // A glyph with a layer in the masters listed (indexes into Masters); the
  // contour of master m is aContour(m), none when aContour is empty.
  TGlyphContainer* AddGlyph(const std::string& aName, const std::vector<int>& aMasters,
                            const std::function<std::vector<TPt>(int)>& aContour = {},
                            TBezierCurve aCurve = TBezierCurve::bcCubicCFF) {
    Font.BeginUpdate();
    TGlyphContainer* glyph = Font.AddGlyph();
    glyph->SetName(aName);
    for (int m : aMasters) {
      TGlyphLayerMaster* layer = glyph->Layers()->ForceMaster(Masters[size_t(m)], false);
      layer->Metrics().InitAW(500);
      if (aContour) layer->Outline().Elements().AddPath(MakeContour(aCurve, aContour(m)));
    }
    Font.EndUpdate(false);
    return glyph;
  }
  std::string Table() {
    TCFF2Exporter writer(Font, Masters[0]);
    TMemoryStream stream;
    writer.SaveToStream(stream);
    Warnings = writer.Warnings();
    return Bytes(stream);
  }
  std::vector<std::string> Warnings;
};

std::vector<TPt> Square(double aSize) {
  return {TPt{0, 0, true}, TPt{aSize, 0, true}, TPt{aSize, aSize, true}, TPt{0, aSize, true}};
}

std::string D5(uint32_t v) {
  std::string s(1, char(29));
  for (int k = 3; k >= 0; --k) s += char((v >> (8 * k)) & 0xFF);
  return s;
}

// A font with only the default master: topDictLength 13, no vstore, the
// Private DICT of three bytes, each charstring the CFF writer's without
// width and endchar, an empty glyph empty.
TEST(CFF2Writer, AStaticFontIsWrittenWithoutVariationData) {
  TSmallFont f;
  f.AddGlyph(".notdef", {0});
  TGlyphContainer* a = f.AddGlyph("a", {0}, [](int) { return Square(100); });
  const std::string table = f.Table();

  TCFFCharString writer(nullptr, nullptr);
  writer.SetIsCFF2(true);
  TMemoryStream expected;
  writer.SaveOutline(expected, a->Layers()->FindByMaster(f.Masters[0])->Outline().Elements().OutlineContours(), 0);
  const std::string glyph = Bytes(expected);
  ASSERT_FALSE(glyph.empty());
  EXPECT_NE(static_cast<unsigned char>(glyph.back()), 14) << "no endchar";

  const uint32_t charStrings = 5 + 13 + 4;
  const uint32_t fdArray = charStrings + 4 + 1 + 3 + uint32_t(glyph.size());
  std::string want = std::string("\x02\x00\x05\x00\x0D", 5) + D5(charStrings) + "\x11" + D5(fdArray) + "\x0C\x24" +
                     std::string(4, '\0');
  want += std::string("\x00\x00\x00\x02\x01\x01\x01", 7) + char(1 + glyph.size()) + glyph;
  want += std::string("\x00\x00\x00\x01\x01\x01\x0C", 7) + D5(3) + D5(fdArray + 18) + "\x12";
  want += "\x7C\x8B\x06";
  EXPECT_EQ(Hex(table), Hex(want));
}

// A variable font: topDictLength 19 with CharStrings, FDArray and vstore
// in that order (five-byte operands); the 18-byte FDArray; a glyph with
// the regions of subtable 2 starts with vsindex 2 (8D 0F), one of
// subtable 0 has none; an empty glyph stays empty; the VariationStore
// follows the Private DICT with its 16-bit length.
TEST(CFF2Writer, AVariableFontWritesVsindexDictsAndTheStore) {
  TSmallFont f;
  f.AddMaster(TVarTuple{-1, 0});
  f.AddMaster(TVarTuple{1, 0});
  f.AddMaster(TVarTuple{0, -1});
  f.AddGlyph(".notdef", {0});
  // Each glyph varies towards another master: three sets of regions.
  for (int m = 1; m <= 3; ++m)
    f.AddGlyph("g" + std::to_string(m), {0, m}, [m](int aMaster) { return Square(100 + 10 * m + (aMaster ? 7 * m : 0)); });
  const std::string table = f.Table();
  EXPECT_TRUE(f.Warnings.empty());
  ASSERT_GE(table.size(), 28u);
  EXPECT_EQ(Hex(table.substr(0, 5)), "02 00 05 00 13");
  EXPECT_EQ(table[5], 29);
  EXPECT_EQ(table[10], 17);
  EXPECT_EQ(table[11], 29);
  EXPECT_EQ(Hex(table.substr(16, 2)), "0C 24");
  EXPECT_EQ(table[18], 29);
  EXPECT_EQ(table[23], 24);
  const uint32_t charStrings = BE(table, 6, 4), fdArray = BE(table, 12, 4), store = BE(table, 19, 4);
  EXPECT_EQ(charStrings, 28u);
  EXPECT_EQ(BE(table, 24, 4), 0u) << "empty Global Subr INDEX";
  size_t at = charStrings;
  const std::vector<std::string> glyphs = ReadIndex(table, at);
  ASSERT_EQ(glyphs.size(), 4u);
  EXPECT_EQ(at, fdArray);
  EXPECT_TRUE(glyphs[0].empty());
  EXPECT_EQ(Hex(glyphs[1].substr(0, 1)), "8B") << "vsindex 0 is not written; the first operand is dx 0";
  EXPECT_EQ(Hex(glyphs[2].substr(0, 2)), "8C 0F");
  EXPECT_EQ(Hex(glyphs[3].substr(0, 2)), "8D 0F");
  const std::string fd = table.substr(fdArray, 18);
  const uint32_t privateOffset = fdArray + 18;
  EXPECT_EQ(Hex(fd), Hex(std::string("\x00\x00\x00\x01\x01\x01\x0C", 7) + D5(3) + D5(privateOffset) + "\x12"));
  EXPECT_EQ(Hex(table.substr(privateOffset, 3)), "7C 8B 06");
  EXPECT_EQ(store, privateOffset + 3);
  EXPECT_EQ(BE(table, store, 2), table.size() - store - 2);
}

// Two glyphs sharing their outline share it as subroutines: the Private
// DICT is 7C 8B 06 1D 00 00 00 09 13 and the Local Subr INDEX follows at
// once; every glyph's charstring is then made of calls.
TEST(CFF2Writer, SharedOutlinesBecomeLocalSubroutines) {
  TSmallFont f;
  f.AddMaster(TVarTuple{1, 0});
  for (const char* name : {"a", "b"})
    f.AddGlyph(name, {0, 1}, [](int m) {
      return std::vector<TPt>{TPt{10, 0, true}, TPt{300, 40, true}, TPt{350, 400, false}, TPt{200, 500 + 50.0 * m, false},
                              TPt{60, 450, true}};
    });
  const std::string table = f.Table();
  const uint32_t fdArray = BE(table, 12, 4), privateOffset = fdArray + 18;
  EXPECT_EQ(BE(table, fdArray + 7 + 1, 4), 9u) << "Private DICT size";
  EXPECT_EQ(Hex(table.substr(privateOffset, 9)), "7C 8B 06 1D 00 00 00 09 13");
  size_t at = privateOffset + 9;
  const std::vector<std::string> subrs = ReadIndex(table, at);
  ASSERT_FALSE(subrs.empty());
  EXPECT_EQ(BE(table, 19, 4), at) << "the VariationStore follows the Local Subr INDEX";
  size_t cs = BE(table, 6, 4);
  const std::vector<std::string> glyphs = ReadIndex(table, cs);
  ASSERT_EQ(glyphs.size(), 2u);
  EXPECT_EQ(glyphs[0], glyphs[1]);
  EXPECT_EQ(Hex(glyphs[0].substr(glyphs[0].size() - 1)), "0A") << "ends with a call";
}

// The blend batch with two regions: only the middle of three values
// varies (one blend for it), all vary (one blend), none varies (plain);
// with one region and the outer values varying, one blend covers all
// three (3 + 2 + 4 is not below 3 + 3 + 2).
TEST(CFF2Writer, TheBlendBatchWritesTheSmallerForm) {
  struct TCase {
    int32_t Regions;
    std::vector<std::pair<int32_t, std::vector<int32_t>>> Values;
    const char* Bytes;
  } const cases[] = {
      {2, {{5, {0, 0}}, {7, {1, -1}}, {9, {0, 0}}}, "90 92 8C 8A 8C 10 94"},
      {2, {{5, {1, 0}}, {7, {0, 2}}}, "90 92 8C 8B 8B 8D 8D 10"},
      {2, {{5, {0, 0}}, {7, {0, 0}}}, "90 92"},
      {1, {{5, {1}}, {7, {0}}, {9, {1}}}, "90 92 94 8C 8B 8C 8E 10"},
      {1, {{5, {0}}, {700, {3}}, {-300, {-2}}, {9, {0}}}, "90 F9 50 FB C0 8E 89 8D 10 94"},
  };
  TFontContainer font;
  TCFF2Exporter writer(font, font.FontMasters().DefaultMaster());
  for (const TCase& c : cases) {
    writer.ResetBatch(c.Regions);
    for (const auto& [value, deltas] : c.Values) writer.AddToBatch(value, deltas.data());
    TMemoryStream out;
    writer.FlushBatch(out, 0, "x");
    EXPECT_EQ(Hex(Bytes(out)), c.Bytes);
  }
  // A segment whose blends would pass the 513 operands of the stack.
  std::vector<int32_t> deltas(100, 1);
  writer.ResetBatch(100);
  for (int i = 0; i < 6; ++i) writer.AddToBatch(i, deltas.data());
  TMemoryStream out;
  try {
    writer.FlushBatch(out, 0, "curve");
    ADD_FAILURE() << "no exception";
  } catch (const FontException& e) {
    EXPECT_NE(std::string(e.what()).find("curve"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("100 regions"), std::string::npos) << e.what();
  }
  EXPECT_EQ(out.Size(), 0);
  // Values beyond the 16-bit charstring integers.
  writer.ResetBatch(1);
  const int32_t big[] = {40000};
  writer.AddToBatch(1, big);
  try {
    writer.FlushBatch(out, 0, "x");
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "CFF2: charstring value out of range: 40000");
  }
}

// The offset size follows the item bytes S and the count n: 1 while
// S + n < 256, 2 while S + 2n < 65536, 3 beyond.
TEST(CFF2Writer, IndexOffsetSizeEdges) {
  struct TCase {
    std::vector<int> Sizes;
    int OffSize;
  } const cases[] = {{{254}, 1}, {{255}, 2}, {{100, 153}, 1}, {{100, 154}, 2}, {{65533}, 2}, {{65534}, 3}};
  for (const TCase& c : cases) {
    TCharStringStreams items;
    for (int size : c.Sizes) {
      items.push_back(std::make_unique<TMemoryStream>());
      const std::string bytes(size_t(size), 'x');
      items.back()->WriteBuffer(bytes.data(), size);
    }
    TMemoryStream out;
    TCFF2Exporter::WriteIndex(out, items);
    const std::string s = Bytes(out);
    EXPECT_EQ(static_cast<unsigned char>(s.at(4)), c.OffSize) << c.Sizes[0];
    size_t at = 0;
    const std::vector<std::string> back = ReadIndex(s, at);
    EXPECT_EQ(at, s.size());
    ASSERT_EQ(back.size(), c.Sizes.size());
  }
  TMemoryStream empty;
  TCFF2Exporter::WriteIndex(empty, {});
  EXPECT_EQ(Hex(Bytes(empty)), "00 00 00 00");
}

// What the writer cannot express raises before anything is written: a
// quadratic contour in a variable glyph, components left in a layer, and
// a glyph whose masters do not match is written without variations and
// named.
TEST(CFF2Writer, RefusalsLeaveTheOutputUntouched) {
  {
    TSmallFont f;
    f.AddMaster(TVarTuple{1, 0});
    f.AddGlyph("q", {0, 1}, [](int m) {
      return std::vector<TPt>{TPt{0, 0, true}, TPt{100.0 + m, 200, false}, TPt{200, 0, true}};
    }, TBezierCurve::bcQuadraticTTF);
    TCFF2Exporter writer(f.Font, f.Masters[0]);
    TMemoryStream out;
    try {
      writer.SaveToStream(out);
      ADD_FAILURE() << "no exception";
    } catch (const FontException& e) {
      EXPECT_NE(std::string(e.what()).find("glyph q"), std::string::npos) << e.what();
    }
    EXPECT_EQ(out.Size(), 0);
  }
  {
    TSmallFont f;
    f.AddMaster(TVarTuple{1, 0});
    f.AddGlyph("a", {0, 1}, [](int m) { return Square(100 + 10 * m); });
    TGlyphContainer* odd = f.AddGlyph("odd", {0, 1}, [](int) { return Square(50); });
    odd->Layers()->FindByMaster(f.Masters[1])->Outline().Elements().AddPath(MakeContour(TBezierCurve::bcCubicCFF, Square(20)));
    const std::string table = f.Table();
    EXPECT_EQ(f.Warnings, std::vector<std::string>{"Glyph odd: written without variations (incompatible masters)"});
    size_t at = BE(table, 6, 4);
    const std::vector<std::string> glyphs = ReadIndex(table, at);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[1].find('\x10'), std::string::npos) << "no blend in the static glyph";
  }
}

// A VariationStore of 65,536 bytes or more does not fit its 16-bit length:
// the writer refuses, naming CFF2, before anything is written. Glyphs
// varying towards every subset of twelve masters make 4095 subtables.
TEST(CFF2Writer, AVariationStoreBeyondItsLengthFieldIsRefused) {
  TSmallFont f;
  for (int m = 0; m < 12; ++m) f.AddMaster(m < 8 ? TVarTuple{-1 + 0.25 * (m < 4 ? m : m + 1), 0} : TVarTuple{0, -1 + 0.25 * (m - 8)});
  f.Font.BeginUpdate();
  for (int mask = 1; mask < 4096; ++mask) {
    std::vector<int> masters{0};
    for (int m = 0; m < 12; ++m)
      if (mask & (1 << m)) masters.push_back(m + 1);
    f.AddGlyph("g" + std::to_string(mask), masters, [](int m) { return Square(100 + m); });
  }
  f.Font.EndUpdate(false);
  TCFF2Exporter writer(f.Font, f.Masters[0]);
  TMemoryStream out;
  try {
    writer.SaveToStream(out);
    ADD_FAILURE() << "no exception";
  } catch (const FontException& e) {
    EXPECT_NE(std::string(e.what()).find("CFF2: the VariationStore of"), std::string::npos) << e.what();
  }
  EXPECT_EQ(out.Size(), 0);
}

// The table class: the registry makes a TTableCFF2 for CFF2, another tag
// is refused, and the table writes what its writer builds from the font.
TEST(CFF2Writer, TheTableWritesThroughTheWriter) {
  std::unique_ptr<TFontTable> table = CreateFontTableByTag(TTag("CFF2"));
  auto* cff2 = dynamic_cast<TTableCFF2*>(table.get());
  ASSERT_NE(cff2, nullptr);
  EXPECT_THROW(TTableCFF2(TTag("CFF ")), FontException);
  TMemoryStream none;
  EXPECT_THROW(cff2->SaveToStream(none), FontException);
  TSmallFont f;
  f.AddGlyph("a", {0}, [](int) { return Square(100); });
  cff2->SetFontContainer(&f.Font);
  cff2->SetDefaultMaster(f.Masters[0]);
  TMemoryStream ours;
  cff2->SaveToStream(ours);
  EXPECT_EQ(Bytes(ours), f.Table());
}

// ---- the subroutiniser -------------------------------------------------------

// A segment of the writer: up to six operands, perhaps blended, and a path
// operator.
std::string Segment(std::mt19937& aRandom) {
  static const uint8_t ops[] = {4, 5, 6, 7, 8, 21, 22, 26, 27, 30, 31};
  TMemoryStream s;
  const int operands = 1 + int(aRandom() % 6);
  const bool blend = aRandom() % 3 == 0;
  for (int i = 0; i < operands; ++i) WriteCharStringInteger(s, int32_t(aRandom() % 3000) - 1500);
  if (blend) {
    for (int i = 0; i < operands; ++i) WriteCharStringInteger(s, int32_t(aRandom() % 40) - 20);
    WriteCharStringInteger(s, operands);
    const uint8_t b = 16;
    s.WriteBuffer(&b, 1);
  }
  const uint8_t op = ops[aRandom() % sizeof ops];
  s.WriteBuffer(&op, 1);
  return Bytes(s);
}

// The charstring with every call replaced by its subroutine's bytes.
std::string Expand(const std::string& aBytes, const std::vector<std::string>& aSubrs, int32_t aBias) {
  std::string out;
  size_t p = 0, number = std::string::npos;
  int32_t value = 0;
  while (p < aBytes.size()) {
    const uint8_t b = static_cast<uint8_t>(aBytes[p]);
    size_t length = 1;
    if (b == 28) {
      length = 3;
      value = int16_t(BE(aBytes, p + 1, 2));
    } else if (b >= 32 && b <= 246) {
      value = b - 139;
    } else if (b >= 247 && b <= 250) {
      length = 2;
      value = (b - 247) * 256 + static_cast<uint8_t>(aBytes[p + 1]) + 108;
    } else if (b >= 251 && b <= 254) {
      length = 2;
      value = -(b - 251) * 256 - static_cast<uint8_t>(aBytes[p + 1]) - 108;
    }
    const bool isNumber = b == 28 || b >= 32;
    if (b == 10) {
      EXPECT_NE(number, std::string::npos);
      out.resize(number);  // drop the subroutine number
      const int32_t index = value + aBias;
      EXPECT_TRUE(index >= 0 && index < int32_t(aSubrs.size())) << index;
      if (index >= 0 && index < int32_t(aSubrs.size())) out += aSubrs[size_t(index)];
    } else {
      if (isNumber) number = out.size();
      out += aBytes.substr(p, length);
    }
    if (!isNumber) number = std::string::npos;
    p += length;
  }
  return out;
}

TCharStringStreams Streams(const std::vector<std::string>& aBytes) {
  TCharStringStreams streams;
  for (const std::string& b : aBytes) {
    streams.push_back(std::make_unique<TMemoryStream>());
    if (!b.empty()) streams.back()->WriteBuffer(b.data(), int64_t(b.size()));
  }
  return streams;
}

// Seeded charstring sets drawn from a small pool of segments (so runs
// repeat within and across glyphs, back to back too): expanding every
// call gives each charstring back byte for byte, every subroutine holds
// whole segments and no call, and the output shrank.
TEST(CFF2Subroutines, ExpandingTheCallsGivesTheInputBack) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    std::mt19937 random(seed);
    std::vector<std::string> pool;
    for (int i = 0; i < 12; ++i) pool.push_back(Segment(random));
    std::vector<std::string> input;
    const int glyphs = 5 + int(random() % 40);
    for (int g = 0; g < glyphs; ++g) {
      std::string bytes;
      const int segments = int(random() % 30);
      if (seed % 2 == 0 && g % 3 == 0) bytes = "\x8D\x0F";  // vsindex 2
      for (int s = 0; s < segments; ++s) bytes += pool[random() % (seed % 3 == 0 ? 2 : pool.size())];
      input.push_back(bytes);
    }
    TCharStringStreams charStrings = Streams(input), subrs;
    TCFF2Exporter::ExtractSubroutines(charStrings, subrs);
    ASSERT_FALSE(subrs.empty()) << seed;
    std::vector<std::string> subrBytes;
    for (auto& s : subrs) {
      subrBytes.push_back(Bytes(*s));
      const std::vector<int32_t> ends =
          TCFF2Exporter::SegmentBoundaries(s->Memory(), static_cast<int32_t>(s->Size()));
      EXPECT_EQ(ends.back(), s->Size()) << "whole segments";
      EXPECT_EQ(Expand(subrBytes.back(), {}, 0), subrBytes.back()) << "no call inside";
    }
    const int32_t bias = TCFF2Exporter::SubroutineBias(int32_t(subrs.size()));
    size_t before = 0, after = 0;
    for (size_t g = 0; g < input.size(); ++g) {
      const std::string ours = Bytes(*charStrings[g]);
      EXPECT_EQ(Hex(Expand(ours, subrBytes, bias)), Hex(input[g])) << "seed " << seed << " glyph " << g;
      before += input[g].size();
      after += ours.size();
    }
    for (const std::string& s : subrBytes) after += s.size();
    EXPECT_LT(after, before) << seed;
  }
}

// 1239 and 1240 subroutines: the bias moves from 107 to 1131, so the first
// call is 32 10 (-107) or 254 255 10 (-1131).
TEST(CFF2Subroutines, TheBiasFollowsTheCount) {
  for (int count : {1239, 1240}) {
    std::vector<std::string> input;
    for (int i = 0; i < count; ++i) {
      TMemoryStream s;
      WriteCharStringInteger(s, 2000 + i);
      WriteCharStringInteger(s, -2000 - i);
      const uint8_t rmoveto = 21;
      s.WriteBuffer(&rmoveto, 1);
      input.push_back(Bytes(s));
      input.push_back(Bytes(s));
    }
    TCharStringStreams charStrings = Streams(input), subrs;
    TCFF2Exporter::ExtractSubroutines(charStrings, subrs);
    ASSERT_EQ(int(subrs.size()), count);
    EXPECT_EQ(Hex(Bytes(*charStrings[0])), count == 1239 ? "20 0A" : "FE FF 0A");
    EXPECT_EQ(Bytes(*subrs[0]), input[0]);
  }
}

// The savings rule: two glyphs with the same 8-byte first segment share it
// (each begins with 20 0A); a 4-byte run shared twice or four times stays
// inline, five times it is shared; runs of 3 bytes never are; nothing in
// common leaves everything unchanged.
TEST(CFF2Subroutines, OnlyRunsThatSaveBytesAreShared) {
  const std::string first = "\x1C\x10\x00\x1C\x20\x00\x8B\x15"s;  // 8 bytes: 4096 8192 0 rmoveto
  {
    TCharStringStreams charStrings = Streams({first + "\x9F\x06", first + "\xA9\x07"}), subrs;
    TCFF2Exporter::ExtractSubroutines(charStrings, subrs);
    ASSERT_EQ(subrs.size(), 1u);
    EXPECT_EQ(Bytes(*subrs[0]), first);
    EXPECT_EQ(Hex(Bytes(*charStrings[0])), "20 0A 9F 06");
    EXPECT_EQ(Hex(Bytes(*charStrings[1])), "20 0A A9 07");
  }
  const std::string run4 = "\x1C\x01\x00\x06"s;  // 4 bytes: 256 hlineto
  for (int times : {2, 4, 5}) {
    std::vector<std::string> input;
    for (int i = 0; i < times; ++i) input.push_back(std::string(1, char(140 + 2 * i)) + "\x04" + run4);
    TCharStringStreams charStrings = Streams(input), subrs;
    TCFF2Exporter::ExtractSubroutines(charStrings, subrs);
    EXPECT_EQ(subrs.size(), times == 5 ? 1u : 0u) << times;
    if (times < 5) {
      for (size_t g = 0; g < input.size(); ++g) EXPECT_EQ(Bytes(*charStrings[g]), input[g]);
    }
  }
  {
    TCharStringStreams charStrings = Streams({"\x8C\x8D\x15", "\x8C\x8D\x15", "\x8C\x8D\x15"}), subrs;
    TCFF2Exporter::ExtractSubroutines(charStrings, subrs);
    EXPECT_TRUE(subrs.empty());
  }
}

// A run repeated back to back overlaps its own shifted copy: the kept
// occurrences never overlap, and the glyph expands to its input.
TEST(CFF2Subroutines, OverlappingOccurrencesOfOneRunAreNotBothKept) {
  const std::string a = "\x1C\x10\x00\x1C\x20\x00\x05"s, b = "\x1C\x30\x00\x1C\x40\x00\x05"s;
  const std::string glyph = a + b + a + b + a + b + a;  // abab... : "ab" and "ba" overlap
  TCharStringStreams charStrings = Streams({glyph}), subrs;
  TCFF2Exporter::ExtractSubroutines(charStrings, subrs);
  ASSERT_FALSE(subrs.empty());
  std::vector<std::string> subrBytes;
  for (auto& s : subrs) subrBytes.push_back(Bytes(*s));
  EXPECT_EQ(Hex(Expand(Bytes(*charStrings[0]), subrBytes, 107)), Hex(glyph));
}

}  // namespace
}  // namespace vc
