// The WOFF writer and reader: web fonts of Debian fonts checked with
// fontTools, woff2_compress/woff2_decompress and ots-sanitize; web fonts of
// fontTools and woff2_compress read back and imported as the original
// imports; the format's refusals; damaged files under the sanitizers.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "export/woff_data_types.h"
#include "export/woff_exporter.h"
#include "export/woff_importer.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/brotli_stream.h"
#include "tables/open_type_importer_test_support.h"

namespace vc {
namespace {

using namespace vc::testing;
namespace fs = std::filesystem;

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kNotoSans = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
const std::string kNotoArabic = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
const std::string kCantarell = "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf";
const std::string kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return Get32(b, at); }

std::vector<uint8_t> WriteWoff(const std::string& aFont, int aVersion) {
  TWOFFExporter writer;
  writer.LoadTTFFromFile(aFont);
  TMemoryStream out;
  if (aVersion == 1)
    writer.SaveWOFFToStreamWoff(out);
  else
    writer.SaveWOFFToStreamWoff2(out);
  return out.Bytes();
}

std::vector<uint8_t> DecodeWoff(const std::vector<uint8_t>& aWoff) {
  TWOFFImporter reader;
  TBytesStream in(aWoff);
  reader.LoadWOFFFromStream(in);
  TMemoryStream out;
  reader.SaveTTFToStream(out);
  return out.Bytes();
}

// The text of what loading aWoff raised, with the class name; "" when it read.
std::string LoadError(const std::vector<uint8_t>& aWoff) {
  try {
    TWOFFImporter reader;
    TBytesStream in(aWoff);
    reader.LoadWOFFFromStream(in);
  } catch (const Exception& e) {
    return std::string(e.ClassName()) + ": " + e.what();
  }
  return "";
}

TEST(WOFFDataTypes, KnownTagsAndTheWebFontTest) {
  const TOracleResult tags = RunOracle("export/oracle/woff_check.py", {"tags"});
  ASSERT_EQ(tags.Status, 0);
  const std::vector<std::string> expected = tags.Lines();
  ASSERT_EQ(expected.size(), 63u);
  for (int i = 0; i < 63; ++i) {
    EXPECT_EQ(TagToString(WOFF2TagOfIndex(i)), expected[size_t(i)]);
    EXPECT_EQ(WOFF2IndexOfTag(TTag(expected[size_t(i)])), i);
  }
  EXPECT_EQ(WOFF2IndexOfTag("cvt"), 8);
  EXPECT_EQ(WOFF2IndexOfTag("zzzz"), 63);
  EXPECT_EQ(WOFF2IndexOfTag("GLYF"), 63);

  TTempFolder folder;
  const auto file = [&](const char* aName, const std::string& aLead, size_t aSize) {
    std::string bytes = aLead;
    bytes.resize(aSize, '\0');
    return folder.Write(aName, bytes);
  };
  EXPECT_TRUE(IsWOFFFile(file("a.woff", "wOFF", 100)));
  EXPECT_TRUE(IsWOFFFile(file("b.woff2", "wOF2", 100)));
  EXPECT_FALSE(IsWOFFFile(file("c.woff", "wOFF", 99)));
  EXPECT_FALSE(IsWOFFFile(file("d.woff", "wOFX", 200)));
  EXPECT_FALSE(IsWOFFFile(folder.Path() + "/missing.woff"));
  EXPECT_FALSE(IsWOFFFile(kDejaVu));
}

TEST(WOFFDataTypes, TripletsRoundTripAtTheirBoundaries) {
  const std::vector<int32_t> values = {0, 1, 63, 64, 65, 255, 256, 767, 768, 769, 1279, 1280, 4095, 4096, 32767, 65535};
  for (const int32_t x : values)
    for (const int32_t y : values)
      for (const int sx : {1, -1})
        for (const int sy : {1, -1})
          for (const bool on : {true, false}) {
            const TWOFF2Triplet t = EncodeTriplet(sx * x, sy * y, on);
            ASSERT_EQ(t.Count, TripletDataSize(t.Flag));
            EXPECT_EQ((t.Flag & 0x80) == 0, on);
            int32_t dx = 0, dy = 0;
            DecodeTriplet(t.Flag, t.Data, dx, dy);
            EXPECT_EQ(dx, sx * x);
            EXPECT_EQ(dy, sy * y);
          }
  // The reference encoder's choices: zero counts as positive, the smallest
  // form that holds the step.
  struct Case {
    int32_t X, Y;
    uint8_t Flag, Count;
  } cases[] = {{0, 0, 1, 1}, {0, -5, 0, 1}, {300, 0, 13, 1}, {-1, 1, 22, 1}, {64, -64, 81, 1},
               {65, 1, 87, 2}, {768, 768, 119, 2}, {769, 0, 17, 1}, {0, 1280, 123, 3}, {4096, -1, 125, 4}};
  for (const Case& c : cases) {
    const TWOFF2Triplet t = EncodeTriplet(c.X, c.Y, true);
    EXPECT_EQ(int(t.Flag), int(c.Flag)) << c.X << " " << c.Y;
    EXPECT_EQ(int(t.Count), int(c.Count)) << c.X << " " << c.Y;
  }
  EXPECT_THROW(EncodeTriplet(65536, 0, true), EWriteException);
}

class WebFonts : public ::testing::TestWithParam<std::string> {};

// WOFF 1: fontTools reads every table byte-equal to the source, header and
// directory as written from it, ots-sanitize passes; our reader gives the
// source's tables back.
TEST_P(WebFonts, WOFF1) {
  const std::string& font = GetParam();
  TTempFolder folder;
  const std::vector<uint8_t> woff = WriteWoff(font, 1);
  EXPECT_EQ(woff.size() % 4, 0u);
  const std::string path = folder.Write("ours.woff", woff);
  const TOracleResult check = RunOracle("export/oracle/woff_check.py", {"woff1", font, path});
  ASSERT_EQ(check.Status, 0);
  EXPECT_EQ(check.Output, "ok\n");
  const std::vector<uint8_t> sfnt = DecodeWoff(woff);
  const auto tables = ReadFontTables(font);
  EXPECT_EQ(ReadFontTables(folder.Write("decoded.ttf", sfnt)), tables);
}

// WOFF 2: the transformed glyf equals woff2_compress's, woff2_decompress
// gives the source back, fontTools and ots-sanitize read it, and it is at
// most 0.5 % larger than woff2_compress's file.
TEST_P(WebFonts, WOFF2) {
  const std::string& font = GetParam();
  TTempFolder folder;
  const std::vector<uint8_t> woff = WriteWoff(font, 2);
  EXPECT_EQ(woff.size() % 4, 0u);
  const std::string path = folder.Write("ours.woff2", woff);
  const TOracleResult check = RunOracle("export/oracle/woff_check.py", {"woff2", font, path, folder.Path()});
  ASSERT_EQ(check.Status, 0);
  EXPECT_EQ(check.Output, "ok\n");
  // Our reader: every table but glyf and loca as in the source, every glyph
  // of glyf as well, each record on a 4-byte boundary, checksums 0.
  const std::vector<uint8_t> sfnt = DecodeWoff(woff);
  const std::string decodedPath = folder.Write("decoded.ttf", sfnt);
  const uint16_t numTables = uint16_t(sfnt[4] << 8 | sfnt[5]);
  for (size_t i = 0; i < numTables; ++i) EXPECT_EQ(U32(sfnt, 12 + 16 * i + 4), 0u);
  auto source = ReadFontTables(font);
  auto decoded = ReadFontTables(decodedPath);
  if (source.count("glyf")) {
    const TOracleResult glyphs = RunOracle("export/oracle/woff_check.py", {"glyphs", font, decodedPath});
    ASSERT_EQ(glyphs.Status, 0);
    EXPECT_EQ(glyphs.Output, "ok\n");
    const std::string& loca = decoded["loca"];
    const size_t entry = uint8_t(source["head"][51]) == 0 ? 2 : 4;
    for (size_t at = 0; at + entry <= loca.size(); at += entry) {
      uint32_t offset = 0;
      for (size_t k = 0; k < entry; ++k) offset = offset << 8 | uint8_t(loca[at + k]);
      EXPECT_EQ(offset * (entry == 2 ? 2 : 1) % 4, 0u) << at;
    }
  }
  for (const char* rebuilt : {"glyf", "loca"}) {
    source.erase(rebuilt);
    decoded.erase(rebuilt);
  }
  EXPECT_EQ(decoded, source);
}

INSTANTIATE_TEST_SUITE_P(Fonts, WebFonts, ::testing::Values(kDejaVu, kNotoSans, kCantarell, kInter),
                         [](const auto& aInfo) { return FontFileTestName(aInfo.param); });

struct TReadCase {
  std::string Font;
  std::string File;  // made by woff_check.py make: ref.woff2 (woff2_compress), ft.woff, ft.woff2, ft-plain.woff2
  int Step;
};

void PrintTo(const TReadCase& aCase, std::ostream* aOut) { *aOut << aCase.Font << " " << aCase.File; }

class WebFontReading : public ::testing::TestWithParam<TReadCase> {};

// Web fonts of woff2_compress and fontTools decode and import to what the
// original font imports to.
TEST_P(WebFontReading, ImportsAsTheOriginal) {
  const TReadCase& c = GetParam();
  TTempFolder folder;
  const TOracleResult made = RunOracle("export/oracle/woff_check.py", {"make", c.Font, folder.Path()});
  ASSERT_EQ(made.Status, 0);
  const std::vector<uint8_t> sfnt = DecodeWoff(FileBytes(folder.Path() + "/" + c.File));
  TImport run;
  ASSERT_EQ(run.Run(sfnt), "");
  const auto oracle = RunOracleCached("tables/oracle/import_dump.py", {c.Font, "0", std::to_string(c.Step)});
  ASSERT_EQ(oracle.Status, 0);
  EXPECT_EQ(Differences(oracle.Lines(), ModelDump(run.Font, c.Step)), "");
}

INSTANTIATE_TEST_SUITE_P(Files, WebFontReading,
                         ::testing::Values(TReadCase{kDejaVu, "ref.woff2", 1}, TReadCase{kNotoSans, "ref.woff2", 3},
                                           TReadCase{kNotoArabic, "ref.woff2", 1}, TReadCase{kDejaVu, "ft.woff", 3},
                                           TReadCase{kDejaVu, "ft.woff2", 3}, TReadCase{kDejaVu, "ft-plain.woff2", 3},
                                           TReadCase{kCantarell, "ft.woff", 1}, TReadCase{kCantarell, "ft.woff2", 1}),
                         [](const auto& aInfo) {
                           std::string name = FontFileTestName(aInfo.param.Font) + "_" + aInfo.param.File;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// ---- small web fonts made here -------------------------------------------

// The 50-glyph DejaVu Sans subset (with two composites), made once.
const std::string& Subset() {
  static TTempFolder folder("vc-woff");
  static const std::string path = [] {
    const std::string p = folder.Path() + "/subset.ttf";
    EXPECT_EQ(RunOracle("export/oracle/woff_check.py", {"subset", kDejaVu, p, "50"}).Status, 0);
    return p;
  }();
  return path;
}

struct TEntry {
  std::string Tag;
  int Transform;  // the version bits
  std::vector<uint8_t> Data;
  int64_t OrigLength = -1;   // -1: the data's size
  bool WithTransformLength = false;
};

// A WOFF 2 file of the entries, their data compressed in order.
std::vector<uint8_t> AssembleWOFF2(uint32_t aFlavor, const std::vector<TEntry>& aEntries) {
  TMemoryStream dir;
  std::vector<uint8_t> data;
  for (const TEntry& e : aEntries) {
    const int index = WOFF2IndexOfTag(e.Tag);
    WriteUInt8(dir, index + 64 * e.Transform);
    if (index == 63) WriteTag(dir, e.Tag);
    WriteUIntBase128(dir, e.OrigLength >= 0 ? e.OrigLength : int64_t(e.Data.size()));
    if (e.WithTransformLength) WriteUIntBase128(dir, int64_t(e.Data.size()));
    data.insert(data.end(), e.Data.begin(), e.Data.end());
  }
  TMemoryStream packed;
  {
    TBrotliCompressionStream brotli(packed, TBrotliCompressionLevel::bcGood, 22);
    brotli.WriteBuffer(data.data(), int64_t(data.size()));
    brotli.Finish();
  }
  TMemoryStream out;
  WriteUInt32BE(out, kWOFF2Signature);
  WriteUInt32BE(out, aFlavor);
  WriteUInt32BE(out, 48 + dir.Size() + packed.Size());
  WriteUInt16BE(out, int64_t(aEntries.size()));
  WriteUInt16BE(out, 0);
  WriteUInt32BE(out, 1000);
  WriteUInt32BE(out, packed.Size());
  for (int i = 0; i < 6; ++i) WriteUInt32BE(out, 0);
  out.WriteBuffer(dir.Memory(), dir.Size());
  out.WriteBuffer(packed.Memory(), packed.Size());
  return out.Bytes();
}

// The subset's tables and its transformed glyf.
struct TSubsetParts {
  TWOFFExporter Writer;
  std::vector<uint8_t> Transformed;
  TSubsetParts() {
    Writer.LoadTTFFromFile(Subset());
    EXPECT_TRUE(Writer.BuildTransformedGlyf(Transformed));
  }
  std::vector<uint8_t> Table(const char* aTag) { return Writer.FontLight().Tables().GetTableByTag(aTag)->Stream().Bytes(); }
  // The entries of the font with glyf and loca transformed as given.
  std::vector<TEntry> Entries(const std::vector<uint8_t>& aGlyf) {
    std::vector<TEntry> entries;
    for (int i = 0; i < Writer.FontLight().Tables().Count(); ++i) {
      TTrueTypeTableInfo* info = Writer.FontLight().Tables()[i];
      const std::string tag = TagToString(info->Tag());
      if (tag == "glyf")
        entries.push_back({tag, 0, aGlyf, int64_t(info->Stream().Bytes().size()), true});
      else if (tag == "loca")
        entries.push_back({tag, 0, {}, int64_t(info->Stream().Bytes().size()), true});
      else
        entries.push_back({tag, 0, info->Stream().Bytes()});
    }
    std::sort(entries.begin(), entries.end(),
              [](const TEntry& a, const TEntry& b) { return TagToULong(a.Tag) < TagToULong(b.Tag); });
    return entries;
  }
};

TEST(WOFFReader, RefusalsWithTheirMessages) {
  TSubsetParts parts;
  const std::vector<uint8_t>& t = parts.Transformed;
  ASSERT_GT(t.size(), 36u);
  EXPECT_EQ(LoadError(AssembleWOFF2(0x00010000, parts.Entries(t))), "");
  EXPECT_EQ(LoadError(AssembleWOFF2(0x74746366, parts.Entries(t))),
            "EWOFFException: WOFF2 collections not supported");
  EXPECT_EQ(LoadError(std::vector<uint8_t>(FileBytes(kDejaVu))), "EWOFFException: Not a valid WOFF file");
  // Cut short: the header's length tells how long the file should be.
  std::vector<uint8_t> cut = AssembleWOFF2(0x00010000, parts.Entries(t));
  const size_t whole = cut.size();
  cut.resize(whole / 2);
  EXPECT_EQ(LoadError(cut), "EWOFFException: The file ends at byte " + std::to_string(whole / 2) +
                                ", but the web font runs to byte " + std::to_string(whole) + ".");
  cut.resize(40);
  EXPECT_EQ(LoadError(cut), "EWOFFException: The file ends at byte 40, but the web font's header runs to byte 48.");

  std::vector<TEntry> hmtx = parts.Entries(t);
  for (TEntry& e : hmtx)
    if (e.Tag == "hmtx") {
      e.Transform = 1;
      e.WithTransformLength = true;
    }
  EXPECT_EQ(LoadError(AssembleWOFF2(0x00010000, hmtx)), "EWOFFException: Transformed hmtx table not yet supported");

  std::vector<TEntry> onlyGlyf = parts.Entries(t);
  for (TEntry& e : onlyGlyf)
    if (e.Tag == "loca") {
      e.Transform = 3;
      e.WithTransformLength = false;
      e.Data = parts.Table("loca");
    }
  EXPECT_EQ(LoadError(AssembleWOFF2(0x00010000, onlyGlyf)), "EWOFFException: Invalid transformed table combination");

  // The streams of the transformed glyf: nContour from byte 36.
  const size_t nContour = 36;
  const uint16_t numGlyphs = uint16_t(t[4] << 8 | t[5]);
  size_t bitmapAt = 36;
  for (int k = 0; k < 5; ++k) bitmapAt += U32(t, 8 + 4 * size_t(k));
  int composite = -1;
  for (int i = 0; i < numGlyphs && composite < 0; ++i)
    if (t[nContour + 2 * size_t(i)] == 0xFF) composite = i;
  ASSERT_GE(composite, 0);
  std::vector<uint8_t> minus2 = t;
  minus2[nContour + 2 * size_t(composite)] = 0xFF;
  minus2[nContour + 2 * size_t(composite) + 1] = 0xFE;
  EXPECT_EQ(LoadError(AssembleWOFF2(0x00010000, parts.Entries(minus2))), "EWOFFException: Invalid nContour value");
  std::vector<uint8_t> noBox = t;
  noBox[bitmapAt + size_t(composite) / 8] &= uint8_t(~(0x80 >> (composite % 8)));
  EXPECT_EQ(LoadError(AssembleWOFF2(0x00010000, parts.Entries(noBox))),
            "EWOFFException: Bounding Box required for composite glyphs");
  std::vector<uint8_t> format = t;
  format[7] ^= 1;
  EXPECT_NE(LoadError(AssembleWOFF2(0x00010000, parts.Entries(format))).find("EWOFFException: The index format"),
            std::string::npos);

  // A rebuilt glyf too large for short offsets: two glyphs of 40,000 points.
  TMemoryStream big;
  for (int v : {0, 0, 2, 0}) WriteUInt16BE(big, v);
  std::vector<uint8_t> counts = {0, 1, 0, 1}, points, flags, glyphs, instructions;
  for (int g = 0; g < 2; ++g) {
    points.insert(points.end(), {253, 0x9C, 0x40});  // 40,000
    for (int k = 0; k < 40000; ++k) {
      const TWOFF2Triplet tr = EncodeTriplet(k % 2 ? -300 : 300, k % 2 ? -300 : 300, true);
      flags.push_back(tr.Flag);
      glyphs.insert(glyphs.end(), tr.Data, tr.Data + tr.Count);
    }
    glyphs.push_back(0);
  }
  std::vector<uint8_t> bitmap(4, 0);
  for (const auto* s : {&counts, &points, &flags, &glyphs}) WriteUInt32BE(big, int64_t(s->size()));
  WriteUInt32BE(big, 0);
  WriteUInt32BE(big, 4);
  WriteUInt32BE(big, 0);
  for (const auto* s : {&counts, &points, &flags, &glyphs, &bitmap}) big.WriteBuffer(s->data(), int64_t(s->size()));
  EXPECT_EQ(LoadError(AssembleWOFF2(0x00010000, {{"glyf", 0, big.Bytes(), 1000, true}, {"loca", 0, {}, 6, true}})),
            "EWOFFException: The rebuilt glyf table is too large for the short loca format");
}

// Damaged web fonts of the subset raise or read, never crash, and never
// allocate past what they declare (the sanitizers watch).
TEST(WOFFReader, DamagedInputRaisesOrReads) {
  const std::vector<uint8_t> woff1 = WriteWoff(Subset(), 1);
  const std::vector<uint8_t> woff2 = WriteWoff(Subset(), 2);
  ASSERT_EQ(LoadError(woff1), "");
  ASSERT_EQ(LoadError(woff2), "");
  std::mt19937 rng(20261227);
  for (const std::vector<uint8_t>* file : {&woff1, &woff2}) {
    for (int i = 0; i < 200; ++i) {
      std::vector<uint8_t> cut(file->begin(), file->begin() + std::ptrdiff_t(rng() % file->size()));
      LoadError(cut);
    }
    for (int i = 0; i < 2500; ++i) {
      std::vector<uint8_t> flipped = *file;
      flipped[rng() % flipped.size()] ^= uint8_t(1 + rng() % 255);
      LoadError(flipped);
    }
  }
  // WOFF 1: an origLength of 2^32 - 1 (the compressed size stays below it).
  std::vector<uint8_t> huge = woff1;
  Put32(huge, 44 + 12, 0xFFFFFFFFu);
  EXPECT_NE(LoadError(huge).find("EReadException"), std::string::npos);
  // WOFF 2: a compressed block past the end.
  std::vector<uint8_t> past = woff2;
  Put32(past, 20, uint32_t(past.size()));
  EXPECT_NE(LoadError(past).find("EReadException"), std::string::npos);
  // 100 MB of zeros in a few hundred brotli bytes, 2 KB declared.
  TMemoryStream bomb;
  {
    TBrotliCompressionStream brotli(bomb, TBrotliCompressionLevel::bcGood, 24);
    const std::vector<uint8_t> zeros(1 << 20, 0);
    for (int i = 0; i < 100; ++i) brotli.WriteBuffer(zeros.data(), int64_t(zeros.size()));
    brotli.Finish();
  }
  EXPECT_LT(bomb.Size(), 400);
  std::vector<uint8_t> file = AssembleWOFF2(0x00010000, {{"zzzz", 0, std::vector<uint8_t>(2048, 0)}});
  // Replace the compressed block by the bomb.
  std::vector<uint8_t> withBomb(file.begin(), file.begin() + 48 + 1 + 4 + 2);
  withBomb.insert(withBomb.end(), bomb.Bytes().begin(), bomb.Bytes().end());
  Put32(withBomb, 20, uint32_t(bomb.Size()));
  EXPECT_EQ(LoadError(withBomb), "EWOFFException: Compressed size does not match decompressed size");
}

// Writer choices on small fonts: a CFF source transforms nothing, a tiny
// table is stored raw in WOFF 1, an unknown tag is written in full, the
// font revision splits into the two versions.
TEST(WOFFWriter, SmallCases) {
  const std::vector<uint8_t> cff = WriteWoff(kCantarell, 2);
  TWOFFImporter reader;
  TBytesStream in(cff);
  reader.LoadWOFFFromStream(in);
  for (int i = 0; i < reader.FontLight().Tables().Count(); ++i)
    EXPECT_EQ(reader.FontLight().Tables()[i]->TransformLength, -1);

  TWOFFExporter writer;
  writer.LoadTTFFromFile(Subset());
  TTrueTypeTableInfoList& tables = writer.FontLight().Tables();
  TTrueTypeTableInfo* extra = tables.Add();
  extra->Entry.Tag = TagToULong("zzzz");
  WriteUInt8(extra->Stream(), 7);
  TTrueTypeTableInfo* head = tables.GetTableByTag("head");
  head->Stream().Memory()[4] = 0;
  head->Stream().Memory()[5] = 2;
  head->Stream().Memory()[6] = 0x80;
  head->Stream().Memory()[7] = 0;
  TMemoryStream w1, w2;
  writer.SaveWOFFToStreamWoff(w1);
  writer.SaveWOFFToStreamWoff2(w2);
  const std::vector<uint8_t>& b1 = w1.Bytes();
  const std::vector<uint8_t>& b2 = w2.Bytes();
  EXPECT_EQ(b1[20] << 8 | b1[21], 2);
  EXPECT_EQ(b1[22] << 8 | b1[23], 32768);
  EXPECT_EQ(b2[24] << 8 | b2[25], 2);
  EXPECT_EQ(b2[26] << 8 | b2[27], 32768);
  const size_t last = 44 + 20 * size_t(tables.Count() - 1);
  EXPECT_EQ(U32(b1, last), TagToULong("zzzz"));
  EXPECT_EQ(U32(b1, last + 8), 1u);   // compLength: stored raw
  EXPECT_EQ(U32(b1, last + 12), 1u);  // origLength
  // The WOFF 2 directory ends with the unknown tag: flags 63, the tag, 1.
  const std::vector<uint8_t> tail = {63, 'z', 'z', 'z', 'z', 1};
  EXPECT_NE(std::search(b2.begin(), b2.end(), tail.begin(), tail.end()), b2.end());
  EXPECT_EQ(b2.size() % 4, 0u);
  EXPECT_EQ(U32(b2, 8), uint32_t(b2.size()));
  // Both read back with every table.
  EXPECT_EQ(LoadError(b1), "");
  EXPECT_EQ(LoadError(b2), "");

  // A WOFF 1 file of collection flavor reads (only WOFF 2 refuses it); a
  // WOFF 2 entry of another table with transform bits reads no
  // transformLength and is taken as stored.
  std::vector<uint8_t> flavored = b1;
  Put32(flavored, 4, 0x74746366);
  EXPECT_EQ(LoadError(flavored), "");
  EXPECT_EQ(LoadError(AssembleWOFF2(0x00010000, {{"cmap", 2, {1, 2, 3}}, {"zzzz", 1, {4}}})), "");

  // An abort stops the next header or directory write.
  writer.Abort();
  TMemoryStream aborted;
  EXPECT_THROW(writer.SaveWOFFToStreamWoff(aborted), EWOFFExportAborted);
  EXPECT_THROW(writer.SaveWOFFToStreamWoff2(aborted), EWOFFExportAborted);
  EXPECT_EQ(aborted.Size(), 0);

  TWOFFExporter noHead;
  TTrueTypeTableInfo* only = noHead.FontLight().Tables().Add();
  only->Entry.Tag = TagToULong("cmap");
  TMemoryStream s;
  try {
    noHead.SaveWOFFToStreamWoff2(s);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Input font does not contain a (valid) HEAD table");
  }
  EXPECT_EQ(s.Size(), 0);
}

}  // namespace
}  // namespace vc
