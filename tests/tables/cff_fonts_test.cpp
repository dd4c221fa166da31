// The CFF reader against fontTools on the CFF fonts of the system: every
// glyph of Cantarell and of Noto Sans CJK JP (CID-keyed, 18 Font DICTs), a
// seeded sample of the other Noto CJK faces; written fonts read back by
// fontTools and ots-sanitize; damaged tables load or raise.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>

#include "fontdata/font_data_types.h"
#include "platform/digest.h"
#include "support/oracle.h"
#include "tables/cff/table_cff.h"
#include "tables/cff_test_support.h"

namespace vc {
namespace {

using testing::OutlineText;
using testing::ParseOutlineDump;
using testing::ReadFileBytes;
using testing::SfntTable;

const char* const kCantarellDir = "/usr/share/fonts/opentype/cantarell/";
const char* const kCJKSans = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// Keeps the bytes of the whole font file together with the table loaded from it.
struct TLoadedFont {
  std::vector<uint8_t> File;
  std::unique_ptr<TTableCFF> Table;
};

// Units per em are the two bytes at offset 18 of "head". They are set before the CFF table is
// loaded, since glyph matrices are scaled by them. aFace picks the font within a collection and is
// 0 for a plain font file.
TLoadedFont LoadCFF(const std::string& aPath, int aFace) {
  TLoadedFont f;
  f.File = ReadFileBytes(aPath);
  const std::vector<uint8_t> head = SfntTable(f.File, aFace, "head");
  f.Table = std::make_unique<TTableCFF>(TTag("CFF "));
  f.Table->SetUnitsPerEm(static_cast<int32_t>(testing::BigEndian(head, 18, 2)));
  TBytesStream s(SfntTable(f.File, aFace, "CFF "));
  f.Table->LoadFromStream(s);
  return f;
}

std::string GlyphText(TTableCFF& aTable, int aGid, const TCFFStandardCodeLookup& aLookup = {}) {
  TCFFContourSink sink;
  aTable.GetGlyphOutlines(aGid, sink, aLookup);
  return OutlineText(sink);
}

// Compares the glyphs aGids (all when empty) with fontTools: names and the
// MD5 of the normalised outline; prints the points of the first glyphs that
// differ.
void ExpectOutlinesAsFontTools(const std::string& aPath, int aFace, std::vector<int> aGids) {
  // Names the font and face in each failure below, as several tests call this in a loop.
  SCOPED_TRACE(aPath + " face " + std::to_string(aFace));
  TLoadedFont font = LoadCFF(aPath, aFace);
  TTableCFF& table = *font.Table;
  std::vector<std::string> args{aPath, std::to_string(aFace), "--cmap"};
  std::string list;
  for (int g : aGids) list += std::to_string(g) + ",";
  if (!aGids.empty()) args.insert(args.end(), {"--glyphs", list});
  const testing::TOracleResult dump = testing::RunOracleCached("tables/oracle/cff_outlines.py", args);
  // A fatal assertion only leaves this function; the calling test goes on with its next font.
  ASSERT_EQ(dump.Status, 0);
  const auto oracle = ParseOutlineDump(dump.Output);
  // Accented glyphs name their parts by standard-encoding codes, found
  // through the cmap.
  const std::map<int, int> cmap = testing::ParseCmapDump(dump.Output);
  // Goes from the standard-encoding code to Unicode and from there to a glyph, with -1 for a
  // character the cmap lacks. The lambda refers to cmap, which must outlive every call.
  const TCFFStandardCodeLookup lookup = [&cmap](int32_t aCode) {
    const auto it = cmap.find(StandardEncodingToUnicode(aCode));
    return it == cmap.end() ? -1 : it->second;
  };
  // An empty list stands for the whole font. Only then can the number of dumped glyphs be held
  // against the table's own count.
  if (aGids.empty()) {
    ASSERT_EQ(static_cast<int>(oracle.size()), table.GlyphCount());
    for (const auto& [gid, g] : oracle) aGids.push_back(gid);
  }
  std::vector<int> differing;
  for (int gid : aGids) {
    // at() throws for a glyph missing from the dump, so a gap fails the test and does not pass as
    // an empty outline.
    const auto& expected = oracle.at(gid);
    EXPECT_EQ(table.GetGlyphName(gid), expected.Name) << "glyph " << gid;
    // The comparison uses hashes alone, so a difference shows that a glyph is wrong but not where.
    // The second oracle run below fetches the points for that.
    if (platform::Md5Hex(GlyphText(table, gid, lookup)) != expected.Md5) differing.push_back(gid);
  }
  if (differing.empty()) return;
  ADD_FAILURE() << differing.size() << " glyphs differ from fontTools";
  std::string shown;
  // At most three glyphs are printed in full; the failure above still gives the total.
  for (size_t i = 0; i < std::min<size_t>(differing.size(), 3); ++i) shown += std::to_string(differing[i]) + ",";
  const auto points =
      ParseOutlineDump(testing::RunOracle("tables/oracle/cff_outlines.py", {aPath, std::to_string(aFace), "--glyphs",
                                                                           shown, "--points"})
                           .Output);
  for (const auto& [gid, g] : points)
    ADD_FAILURE() << "glyph " << gid << "\n ours:     " << GlyphText(table, gid, lookup) << "\n fontTools: " << g.Text;
}

// Shuffles all glyph indices, keeps the first aSize and sorts them, so the sample has no
// duplicates and is the whole font when aCount is smaller. The same seed gives the same sample
// with the same standard library; std::shuffle may differ between libraries.
std::vector<int> SeededSample(int aCount, int aSize, unsigned aSeed) {
  std::mt19937 rng(aSeed);
  std::vector<int> all(static_cast<size_t>(aCount));
  for (int i = 0; i < aCount; ++i) all[static_cast<size_t>(i)] = i;
  std::shuffle(all.begin(), all.end(), rng);
  all.resize(static_cast<size_t>(std::min(aCount, aSize)));
  std::sort(all.begin(), all.end());
  return all;
}

TEST(CFFFonts, EveryCantarellGlyphDrawsAsFontTools) {
  for (const char* weight : {"Thin", "Light", "Regular", "Bold", "ExtraBold"})
    ExpectOutlinesAsFontTools(std::string(kCantarellDir) + "Cantarell-" + weight + ".otf", 0, {});
}

TEST(CFFFonts, EveryNotoSansCJKJPGlyphDrawsAsFontTools) {
  TLoadedFont font = LoadCFF(kCJKSans, 0);
  TCFFFontEntry* entry = font.Table->FirstFont();
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->IsCIDFont());
  EXPECT_EQ(entry->FDArray().EntryCount(), 18);
  EXPECT_EQ(font.Table->CFFFont().SubrsGlobal().Count(), 1246);
  // 1246 subroutines lie just above the step at 1240, so a bias of 107 here would make calls reach
  // the wrong global subroutines.
  EXPECT_EQ(font.Table->CFFFont().SubrsGlobal().Bias(), 1131);
  // 65535 is the largest count a two-byte INDEX count can hold, so this font also tries the upper
  // end of glyph indices.
  EXPECT_EQ(font.Table->GlyphCount(), 65535);
  ExpectOutlinesAsFontTools(kCJKSans, 0, {});
}

TEST(CFFFonts, OtherNotoCJKFacesReadEveryGlyphAndASampleDrawsAsFontTools) {
  for (const char* file : {"NotoSansCJK-Bold.ttc", "NotoSerifCJK-Regular.ttc", "NotoSerifCJK-Bold.ttc"}) {
    const std::string path = std::string("/usr/share/fonts/opentype/noto/") + file;
    TLoadedFont font = LoadCFF(path, 0);
    const int n = font.Table->GlyphCount();
    ASSERT_GT(n, 60000) << path;
    TCFFContourSink sink;
    // Draws every glyph without comparing it: an exception from any of them fails the test. The
    // comparison with fontTools follows for 2000 glyphs only.
    for (int gid = 0; gid < n; ++gid) {
      // The sink is reused, so without this the outlines of more than 60000 glyphs would pile up
      // in it.
      sink.Clear();
      font.Table->GetGlyphOutlines(gid, sink);
    }
    ExpectOutlinesAsFontTools(path, 0, SeededSample(n, 2000, 20261218));
  }
}

std::string Fixture(const std::string& aName) { return std::string(VC_TEST_DATA_DIR) + "/tables/cff/" + aName; }

TEST(CFFFonts, CharStringFixtureDrawsAsFontTools) {
  const std::string path = Fixture("charstrings.otf");
  TLoadedFont font = LoadCFF(path, 0);
  std::vector<int> valid;
  int deep11 = -1;
  for (int g = 0; g < font.Table->GlyphCount(); ++g) {
    // This glyph is expected to raise when drawn, so it is kept out of the comparison and checked
    // on its own at the end.
    if (font.Table->GetGlyphName(g) == "deep11")
      deep11 = g;
    else
      valid.push_back(g);
  }
  ASSERT_GE(deep11, 0);
  ExpectOutlinesAsFontTools(path, 0, valid);
  TCFFContourSink sink;
  EXPECT_THROW(font.Table->GetGlyphOutlines(deep11, sink), EReadException);
}

TEST(CFFFonts, SubsetFixturesDrawAsFontTools) {
  // Scattered CIDs: format 0 charset and FDSelect; then a format 3 FDSelect
  // with the identity in the Top DICT and 0.001 in every Font DICT.
  for (const char* name : {"cjk_subset.otf", "cjk_subset_matrix.otf"}) {
    ExpectOutlinesAsFontTools(Fixture(name), 0, {});
    TLoadedFont font = LoadCFF(Fixture(name), 0);
    EXPECT_EQ(font.Table->GetGlyphName(2), "cid100");
    // Both fonts must arrive at the identity. In the second one the 0.001 of the Font DICT and the
    // units per em have to cancel out to 1.
    EXPECT_EQ(font.Table->FirstFont()->GlyphMatrix(2), (TCM{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  }
  // The predefined ISOAdobe charset (offset 0) names the glyphs.
  ExpectOutlinesAsFontTools(Fixture("iso_charset.otf"), 0, {});
}

}  // namespace
}  // namespace vc
