// The colour tables of real fonts: COLR and CPAL of the colour Amiri font
// and of a fontTools-made fixture with a COLR version 1 paint graph, and the
// fixture's SVG table checked by fontTools; every reader on these tables
// cut short and with changed bytes.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/oracle.h"
#include "tables/table_colr.h"
#include "tables/table_cpal.h"
#include "tables/table_svg.h"
#include "table_font_files.h"
#include "table_test_support.h"

namespace vc {
namespace {

using testing::Load;
using testing::Saved;

// Loads the colour tables of two font files into the COLR, CPAL and SVG readers, saves them again
// and compares the result with the file's bytes, with known records or with an oracle script's
// verdict. The Amiri font supplies tables that must survive unchanged, while the fixture supplies
// a version 1 COLR, whose save is empty, and an SVG table compared by document. A last test feeds
// damaged copies of these tables through the same load and save path.
const std::string kAmiri = "/usr/share/fonts/opentype/fonts-hosny-amiri/AmiriQuranColored.ttf";
const std::string kFixture = std::string(VC_SOURCE_DIR) + "/tests/data/tables/colr_svg_fixture.ttf";

TEST(TableColrCpalSvgFonts, AmiriColourTablesWriteBackByteForByte) {
  ASSERT_TRUE(std::filesystem::exists(kAmiri)) << "fonts-hosny-amiri is needed";
  const auto tables = testing::ReadFontTables(kAmiri);
  TTableCOLR colr;
  Load(colr, tables.at("COLR"));
  EXPECT_GT(colr.BaseGlyphs.size(), 100u);
  EXPECT_EQ(Saved(colr), tables.at("COLR"));
  TTableCPAL cpal;
  Load(cpal, tables.at("CPAL"));
  EXPECT_FALSE(cpal.Colors.empty());
  EXPECT_EQ(Saved(cpal), tables.at("CPAL"));
}

TEST(TableColrCpalSvgFonts, VersionOneFixtureLoadsItsVersionZeroRecords) {
  const auto tables = testing::ReadFontTables(kFixture);
  TTableCOLR colr;
  Load(colr, tables.at("COLR"));
  EXPECT_EQ(colr.Version(), 1);
  // A = glyph 1 and E = glyph 5 are layered; F's paint graph is not read.
  ASSERT_EQ(colr.BaseGlyphs.size(), 2u);
  // Each triple is glyph, first layer, layer count: glyph 1 owns layers 0 and 1, glyph 5 owns
  // layers 2 to 4, which together cover the five layers checked below.
  EXPECT_EQ((std::vector<int>{colr.BaseGlyphs[0].GlyphIndex, colr.BaseGlyphs[0].FirstLayerIndex,
                              colr.BaseGlyphs[0].NumLayers, colr.BaseGlyphs[1].GlyphIndex,
                              colr.BaseGlyphs[1].FirstLayerIndex, colr.BaseGlyphs[1].NumLayers}),
            (std::vector<int>{1, 0, 2, 5, 2, 3}));
  std::vector<std::pair<int, int>> layers;
  for (const TColrGlyphLayer& l : colr.GlyphLayers) layers.emplace_back(l.GlyphIndex, l.PaletteIndex);
  EXPECT_EQ(layers, (std::vector<std::pair<int, int>>{{2, 0}, {3, 1}, {3, 2}, {2, 0}, {4, 1}}));
  EXPECT_EQ(Saved(colr), "");

  TTableCPAL cpal;
  Load(cpal, tables.at("CPAL"));
  EXPECT_EQ(cpal.NumPaletteEntries, 3);
  ASSERT_EQ(cpal.Colors.size(), 6u);
  // The file stores blue, green, red, alpha, and the value is those four bytes read little-endian.
  // 0xFFFF0000 is therefore opaque red, and 0x8000FF00 is green at about half alpha.
  EXPECT_EQ(cpal.Colors[0].Color, 0xFFFF0000u);
  EXPECT_EQ(cpal.Colors[2].Color, 0x8000FF00u);
  EXPECT_EQ(Saved(cpal), tables.at("CPAL"));
}

TEST(TableColrCpalSvgFonts, FixtureSvgReadsAndWritesTheSameDocuments) {
  const auto tables = testing::ReadFontTables(kFixture);
  TTableSVG svg;
  Load(svg, tables.at("SVG "));
  ASSERT_EQ(svg.SVGDocuments.size(), 4u);
  for (const auto& doc : svg.SVGDocuments)
    EXPECT_EQ(std::string(doc->Document.Bytes().begin(), doc->Document.Bytes().end()).rfind("<svg", 0), 0u);

  std::string tmpl = (std::filesystem::temp_directory_path() / "vc-svg-XXXXXX").string();
  // mkstemp overwrites the X characters in place, so it needs the string's own writable buffer. It
  // also creates and opens the file; the descriptor is closed because the stream below opens the
  // file by name.
  const int fd = mkstemp(tmpl.data());
  ASSERT_GE(fd, 0);
  close(fd);
  {
    // The enclosing block closes the stream, and so flushes it, before the script reads the file.
    std::ofstream out(tmpl, std::ios::binary);
    out << Saved(svg);
  }
  const auto result = vc::testing::RunOracle("tables/oracle/table_svg_compare.py", {kFixture, tmpl});
  // Removal comes before the assertions because a failing ASSERT leaves the function at once and
  // the file would stay behind.
  std::filesystem::remove(tmpl);
  ASSERT_EQ(result.Status, 0) << result.Output;
  EXPECT_EQ(result.Lines(), std::vector<std::string>{"checked 4"});
}

TEST(TableColrCpalSvgFonts, DamagedTablesLoadOrRaise) {
  struct TCase {
    std::string Font;
    std::string Tag;
    // A factory, so that each damaged copy gets a new table and nothing left by a failed load
    // reaches the next one.
    std::function<std::unique_ptr<TFontTable>()> Make;
  };
  const TCase cases[] = {
      {kAmiri, "COLR", [] { return std::make_unique<TTableCOLR>(); }},
      {kAmiri, "CPAL", [] { return std::make_unique<TTableCPAL>(); }},
      {kFixture, "COLR", [] { return std::make_unique<TTableCOLR>(); }},
      {kFixture, "CPAL", [] { return std::make_unique<TTableCPAL>(); }},
      {kFixture, "SVG ", [] { return std::make_unique<TTableSVG>(); }},
  };
  // Seeds are fixed and differ by case, so a failure can be repeated with the same damaged bytes.
  uint32_t seed = 7;
  for (const TCase& c : cases) {
    const auto tables = testing::ReadFontTables(c.Font);
    const std::string failure = testing::ReadDamaged(
        tables.at(c.Tag),
        [&](const std::string& aBytes) {
          std::unique_ptr<TFontTable> table = c.Make();
          Load(*table, aBytes);
          // Bytes that load despite the damage must also get through saving; an exception from
          // either step ends this variant.
          Saved(*table);
        },
        300, seed++);
    EXPECT_EQ(failure, "") << c.Font << " " << c.Tag;
  }
}

}  // namespace
}  // namespace vc
