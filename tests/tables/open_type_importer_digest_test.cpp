// The imported model of a few installed fonts, pinned exactly: a 64-bit
// digest of every glyph's name, type, code points and master layers (their
// project records: outline elements with their exact coordinates,
// instructions and metrics), of the masters (location and metrics) and of
// the warnings. The comparisons with fontTools allow for rounding; this
// test does not, so a change to how the importer builds the model (order,
// rounding, threads) that alters any value shows here.
//
// The expected digests belong to the installed font packages; a font that
// is not installed is skipped.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <filesystem>

#include "model/character_container.h"
#include "model/glyphcontainer.h"
#include "open_type_importer_test_support.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "tables/cff/cff_charstrings.h"
#include "tables/cff/table_cff.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"
#include "support/requires.h"

namespace vc {
namespace {

using namespace vc::testing;

class TDigest {
public:
  void Bytes(const void* aData, size_t aSize) {
    const auto* p = static_cast<const uint8_t*>(aData);
    for (size_t i = 0; i < aSize; ++i) fValue = (fValue ^ p[i]) * 0x100000001B3ull;
  }
  void Text(const std::string& aText) {
    Int(int64_t(aText.size()));
    Bytes(aText.data(), aText.size());
  }
  void Int(int64_t aValue) { Bytes(&aValue, sizeof aValue); }
  void Real(double aValue) { Bytes(&aValue, sizeof aValue); }
  uint64_t Value() const { return fValue; }

private:
  uint64_t fValue = 0xCBF29CE484222325ull;
};

uint64_t ModelDigest(TImport& aImport) {
  TFontContainer& font = aImport.Font;
  TDigest d;
  d.Int(font.Count());
  for (TGlyphContainer* glyph : font.List()) {
    d.Text(glyph->Name());
    d.Int(int64_t(glyph->OTType()));
    TMemoryStream layers;
    glyph->Layers()->SaveToStreamVL14(layers);
    d.Bytes(layers.Memory(), size_t(layers.GetSize()));
  }
  TCharacterList& characters = font.Characters();
  d.Int(characters.Count());
  for (int32_t i = 0; i < characters.Count(); ++i) {
    d.Int(characters.GetItem(i)->Codepoint());
    d.Int(characters.GetItem(i)->Glyph()->GlyphIndex());
  }
  TFontMasters& masters = font.FontMasters();
  d.Int(masters.Count());
  for (int m = 0; m < masters.Count(); ++m) {
    const TVarTuple& tuple = *masters[m].GetTuple();
    for (int k = 0; k < tuple.Count(); ++k) d.Real(tuple[k]);
    d.Int(masters[m].IsPrimary());
    for (const auto& info : TVariationMetrics::Values()) d.Int(masters[m].Metrics().*info.Field);
  }
  for (const std::string& w : aImport.Importer.Warnings()) d.Text(w);
  return d.Value();
}

struct TDigestCase {
  const char* Path;
  int Face;
  uint64_t Expected;
};

void PrintTo(const TDigestCase& aCase, std::ostream* aOut) { *aOut << aCase.Path << " face " << aCase.Face; }

class ImportDigest : public ::testing::TestWithParam<TDigestCase> {};

TEST_P(ImportDigest, ModelIsUnchanged) {
  const TDigestCase& c = GetParam();
  VC_REQUIRE_FILE(c.Path);
  const std::vector<uint8_t> bytes = FileBytes(c.Path);
  TImport run;
  ASSERT_EQ(run.Run(bytes, TImportContext::Normal, FaceOffset(bytes, c.Face)), "");
  const uint64_t digest = ModelDigest(run);
  char text[32];
  std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(digest));
  EXPECT_EQ(digest, c.Expected) << c.Path << " face " << c.Face << ": digest " << text;
}

// A font opened from its file is read table by table from the file, not
// from the whole file in memory: the same model. (The large collection is
// left to the memory form: its tables are read the same way.)
TEST_P(ImportDigest, SameModelReadFromTheFile) {
  const TDigestCase& c = GetParam();
  VC_REQUIRE_FILE(c.Path);
  if (std::filesystem::file_size(c.Path) > 8'000'000) GTEST_SKIP() << "large file";
  const int64_t offset = FaceOffset(FileBytes(c.Path), c.Face);
  TImport run;
  TFileStream file(c.Path, TFileMode::fmOpenRead);
  file.SetPosition(offset);
  run.Importer.ImportFromStream(file, TImportContext::Normal);
  EXPECT_EQ(ModelDigest(run), c.Expected) << c.Path;
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, ImportDigest,
    ::testing::Values(TDigestCase{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, 0x0A2C626E213B4942},
                      TDigestCase{"/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", 0, 0x32A02C7DC9DEAF9B},
                      TDigestCase{"/usr/share/fonts/truetype/noto/NotoSansSignWriting-Regular.ttf", 0, 0x0F7739284BAF5A6B},
                      TDigestCase{"/usr/share/fonts/truetype/inter-vf/Inter.var.ttf", 0, 0x93A4339C5D5D0CA2},
                      TDigestCase{"/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf", 0, 0x26483BD453410B99},
                      TDigestCase{"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0, 0xF628AA2D55F3864B}),
    [](const auto& aInfo) { return FontFileTestName(aInfo.param.Path); });

// Large fonts decode their glyf records on several threads: a damaged record
// there still leaves exactly the warning and the empty glyph that reading
// it alone gives, and every other glyph as it was.
TEST(ImportDigestDamage, DamagedRecordOfALargeFont) {
  const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  VC_REQUIRE_FILE(path);
  std::vector<uint8_t> bytes = FileBytes(path);
  const auto records = RecordsOf(bytes);
  const size_t glyf = Get32(bytes, records.at("glyf") + 8);
  const size_t loca = Get32(bytes, records.at("loca") + 8);
  const size_t head = Get32(bytes, records.at("head") + 8);
  const bool longLoca = ((bytes.at(head + 50) << 8) | bytes.at(head + 51)) != 0;
  const auto offset = [&](size_t aGlyph) -> size_t {
    return longLoca ? Get32(bytes, loca + 4 * aGlyph) : 2 * size_t((bytes.at(loca + 2 * aGlyph) << 8) | bytes.at(loca + 2 * aGlyph + 1));
  };
  // The first simple glyph past the first thread's share: its instruction
  // length now runs past the record.
  size_t glyph = 3000;
  while ((bytes.at(glyf + offset(glyph)) & 0x80) != 0 || offset(glyph + 1) == offset(glyph)) ++glyph;
  const size_t record = glyf + offset(glyph);
  const int contours = (bytes.at(record) << 8) | bytes.at(record + 1);
  ASSERT_GT(contours, 0);
  bytes.at(record + 10 + 2 * size_t(contours)) = 0xFF;
  bytes.at(record + 11 + 2 * size_t(contours)) = 0xFF;

  std::string alone;
  {
    TMemoryStream table;
    table.WriteBuffer(bytes.data() + glyf, static_cast<int64_t>(offset(glyph + 1)));
    TOutlineBase outline(nullptr);
    try {
      outline.LoadFromGlyfStream(table, int32_t(glyph), int64_t(offset(glyph)), int64_t(offset(glyph + 1)));
    } catch (const std::exception& e) {
      alone = e.what();
    }
  }
  ASSERT_FALSE(alone.empty());

  TImport damaged, intact;
  ASSERT_EQ(damaged.Run(bytes), "");
  ASSERT_EQ(intact.Run(FileBytes(path)), "");
  EXPECT_EQ(damaged.Count("Glyph " + std::to_string(glyph) + " could not be read: " + alone), 1);
  int unread = 0;
  for (const std::string& w : damaged.Importer.Warnings()) unread += w.find("could not be read") != std::string::npos;
  EXPECT_EQ(unread, 1);
  for (int i = 0; i < damaged.Font.Count(); ++i) {
    TMemoryStream a, b;
    damaged.Font.Items(i)->Layers()->SaveToStreamVL14(a);
    intact.Font.Items(i)->Layers()->SaveToStreamVL14(b);
    if (i == int(glyph))
      EXPECT_EQ(damaged.Font.Items(i)->Layers()->DefaultMaster()->Outline().Elements().Count(), 0);
    else
      ASSERT_EQ(a.Bytes(), b.Bytes()) << "glyph " << i;
  }
}

// Large variable fonts read their glyph variation records on several
// threads: damaged records there are reported in glyph order, each with the
// reason reading it alone gives, and leave their glyphs without master layers.
TEST(ImportDigestDamage, DamagedVariationRecordsOfALargeFont) {
  const char* path = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
  VC_REQUIRE_FILE(path);
  std::vector<uint8_t> bytes = FileBytes(path);
  const size_t gvar = Get32(bytes, RecordsOf(bytes).at("gvar") + 8);
  const auto u16 = [&](size_t aAt) { return size_t((bytes.at(aAt) << 8) | bytes.at(aAt + 1)); };
  const bool longOffsets = (u16(gvar + 14) & 1) != 0;
  const size_t data = gvar + Get32(bytes, gvar + 16);
  const auto offset = [&](size_t aGlyph) -> size_t {
    return longOffsets ? Get32(bytes, gvar + 20 + 4 * aGlyph) : 2 * u16(gvar + 20 + 2 * aGlyph);
  };
  // Two glyphs of different threads' shares, with records too short for the
  // largest header count.
  std::vector<size_t> glyphs;
  for (size_t g : {size_t{700}, size_t{2000}}) {
    while (offset(g + 1) == offset(g) || offset(g + 1) - offset(g) >= 4 * 0x0FFF + 4) ++g;
    glyphs.push_back(g);
    bytes.at(data + offset(g)) |= 0x0F;
    bytes.at(data + offset(g) + 1) = 0xFF;
  }

  TImport damaged, intact;
  ASSERT_EQ(damaged.Run(bytes), "");
  ASSERT_EQ(intact.Run(FileBytes(path)), "");
  std::vector<std::string> unread;
  for (const std::string& w : damaged.Importer.Warnings())
    if (w.find("variation data could not be read") != std::string::npos) unread.push_back(w);
  std::vector<std::string> expected;
  for (size_t g : glyphs) {
    const std::string id = std::to_string(g);
    expected.push_back("Glyph " + id + ": variation data could not be read: Glyph " + id +
                       " variation data: Stream read error");
  }
  EXPECT_EQ(unread, expected);
  for (size_t g : glyphs) {
    EXPECT_GT(intact.Font.Items(int(g))->Layers()->Count(), 1) << "glyph " << g;
    EXPECT_EQ(damaged.Font.Items(int(g))->Layers()->Count(), 1) << "glyph " << g;
  }
  EXPECT_EQ(damaged.Font.FontMasters().Count(), intact.Font.FontMasters().Count());
}

// Large CFF fonts run their charstrings on several threads: damaged ones
// there give, in glyph order, the warning and empty glyph that running them
// alone gives, and leave every other glyph as it was.
TEST(ImportDigestDamage, DamagedCharStringsOfALargeFont) {
  const char* path = "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf";
  VC_REQUIRE_FILE(path);
  std::vector<uint8_t> bytes = FileBytes(path);
  const size_t record = RecordsOf(bytes).at("CFF ");
  const size_t at = Get32(bytes, record + 8);
  const std::vector<uint8_t> table(bytes.begin() + std::ptrdiff_t(at),
                                   bytes.begin() + std::ptrdiff_t(at + Get32(bytes, record + 12)));
  const auto load = [](const std::vector<uint8_t>& aTable) {
    auto cff = std::make_unique<TTableCFF>(TTag("CFF "));
    TBytesStream stream(aTable);
    cff->LoadFromStream(stream);
    return cff;
  };
  const std::unique_ptr<TTableCFF> intactTable = load(table);
  ASSERT_GT(intactTable->GlyphCount(), 1000);
  // Two glyphs far apart, with charstrings long enough to overflow the
  // operand stack once every byte pushes a number, and found once in the file.
  std::vector<int32_t> glyphs;
  for (int32_t g : {100, 1100}) {
    for (;; ++g) {
      const TCFFSpan span = intactTable->FirstFont()->CharStrings().Item(g);
      if (span.Size < 60) continue;
      const auto found = std::search(bytes.begin(), bytes.end(), span.Data, span.Data + span.Size);
      if (found == bytes.end() || std::search(found + 1, bytes.end(), span.Data, span.Data + span.Size) != bytes.end())
        continue;
      std::fill_n(found, span.Size, uint8_t{0x8B});
      break;
    }
    glyphs.push_back(g);
  }
  std::vector<std::string> expected;
  {
    const std::vector<uint8_t> damagedTable(bytes.begin() + std::ptrdiff_t(at),
                                            bytes.begin() + std::ptrdiff_t(at + table.size()));
    const std::unique_ptr<TTableCFF> alone = load(damagedTable);
    for (int32_t g : glyphs) {
      TCFFRecordingSink sink;
      try {
        alone->GetGlyphOutlines(g, sink);
        ADD_FAILURE() << "glyph " << g << " was drawn";
      } catch (const std::exception& e) {
        expected.push_back("Glyph " + std::to_string(g) + " could not be read: " + e.what());
      }
    }
  }

  TImport damaged, intact;
  ASSERT_EQ(damaged.Run(bytes), "");
  ASSERT_EQ(intact.Run(FileBytes(path)), "");
  std::vector<std::string> unread;
  for (const std::string& w : damaged.Importer.Warnings())
    if (w.find("could not be read") != std::string::npos) unread.push_back(w);
  EXPECT_EQ(unread, expected);
  for (int i = 0; i < damaged.Font.Count(); ++i) {
    if (std::find(glyphs.begin(), glyphs.end(), i) != glyphs.end()) {
      EXPECT_EQ(damaged.Font.Items(i)->Layers()->DefaultMaster()->Outline().Elements().Count(), 0);
      continue;
    }
    TMemoryStream a, b;
    damaged.Font.Items(i)->Layers()->SaveToStreamVL14(a);
    intact.Font.Items(i)->Layers()->SaveToStreamVL14(b);
    ASSERT_EQ(a.Bytes(), b.Bytes()) << "glyph " << i;
  }
}

}  // namespace
}  // namespace vc
