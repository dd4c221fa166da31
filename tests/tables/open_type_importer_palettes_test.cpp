// The importer's palettes (CPAL) and colour layers (COLR version 0) in the
// font model, compared with fontTools on the colour-table fixture and on the
// colour Amiri font; a font without CPAL gets the default palette, and
// layer records the font cannot hold are skipped.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "open_type_importer_test_support.h"
#include "support/oracle.h"

namespace vc {
namespace {

const std::string kFixture = std::string(VC_TEST_DATA_DIR) + "/tables/colr_svg_fixture.ttf";
const std::string kAmiri = "/usr/share/fonts/opentype/fonts-hosny-amiri/AmiriQuranColored.ttf";

// The model's palettes and colour layers in the oracle's line form.
std::vector<std::string> Dump(TFontContainer& aFont) {
  std::vector<std::string> lines;
  char hex[16];
  for (int32_t i = 0; i < aFont.Palettes().Count(); ++i) {
    std::string line = "palette " + std::to_string(i) + ":";
    const TFontPalette& p = aFont.Palettes().Items(i);
    for (int32_t k = 0; k < p.Count(); ++k) {
      std::snprintf(hex, sizeof hex, " %08X", p.Colors(k));
      line += hex;
    }
    lines.push_back(line);
  }
  for (TGlyphContainer* g : aFont.List()) {
    const TColorGlyphs& layers = g->ColorGlyphs();
    if (layers.Count() == 0) continue;
    std::string line = "layers " + std::to_string(g->GlyphIndex()) + ":";
    for (int32_t k = 0; k < layers.Count(); ++k)
      line += " " + std::to_string(layers.Items(k).fGlyph->GlyphIndex()) + "/" +
              std::to_string(layers.Items(k).fPaletteEntryIndex);
    lines.push_back(line);
  }
  return lines;
}

TEST(OpenTypeImporterPalettes, PalettesAndLayersMatchFontTools) {
  for (const std::string& path : {kFixture, kAmiri}) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(std::filesystem::exists(path));
    const auto oracle = testing::RunOracleCached("tables/oracle/colr_cpal_dump.py", {path});
    ASSERT_EQ(oracle.Status, 0);
    testing::TImport import;
    ASSERT_EQ(import.Run(testing::FileBytes(path)), "");
    const std::vector<std::string> ours = Dump(import.Font);
    EXPECT_EQ(ours, oracle.Lines());
    EXPECT_EQ(import.Font.ColorPaletteIndex(), 0);
    // The first palette's entry nearest to opaque blue.
    EXPECT_EQ(import.Font.ColorPaletteEntryIndex(),
              import.Font.Palettes().Items(0).FindClosestColor(0xFF0000FFu));
  }
}

TEST(OpenTypeImporterPalettes, FixtureGlyphsAreColourAndWithoutCpalTheDefaultPalette) {
  {
    testing::TImport import;
    ASSERT_EQ(import.Run(testing::FileBytes(kFixture)), "");
    TFontContainer& font = import.Font;
    EXPECT_EQ(font.ColorPaletteEntryIndex(), 1) << "0xFF0000FF itself";
    EXPECT_TRUE(font.Items(1)->HasColor());
    EXPECT_TRUE(font.Items(5)->HasColor()) << "layers, no SVG document";
    EXPECT_FALSE(font.Items(7)->HasColor());
    EXPECT_EQ(font.GetBestColorIndex(4), 1);
  }
  testing::TImport plain;
  ASSERT_EQ(plain.Run(testing::FileBytes(testing::ImportDataDir() + "import_small.ttf")), "");
  ASSERT_EQ(plain.Font.Palettes().Count(), 1);
  EXPECT_EQ(plain.Font.PaletteColorsCount(), 19);
  EXPECT_EQ(plain.Font.ColorPaletteEntryIndex(), 14);
}

// Layer records naming a glyph past the font or a palette entry past the
// palettes are skipped; the others of the same base glyph stay.
TEST(OpenTypeImporterPalettes, BadLayerRecordsAreSkipped) {
  std::vector<uint8_t> bytes = testing::FileBytes(kFixture);
  const size_t record = testing::RecordsOf(bytes).at("COLR");
  const size_t colr = testing::Get32(bytes, record + 8);
  const size_t layers = colr + testing::Get32(bytes, colr + 8);
  // Layer 0 (of glyph 1) gets glyph 200, layer 3 (of glyph 5) palette
  // entry 3.
  bytes.at(layers + 0) = 0;
  bytes.at(layers + 1) = 200;
  bytes.at(layers + 3 * 4 + 2) = 0;
  bytes.at(layers + 3 * 4 + 3) = 3;
  // The checksum is not checked by the importer.
  testing::TImport import;
  ASSERT_EQ(import.Run(bytes), "");
  const std::vector<std::string> dump = Dump(import.Font);
  ASSERT_EQ(dump.size(), 4u);
  EXPECT_EQ(dump[2], "layers 1: 3/1");
  EXPECT_EQ(dump[3], "layers 5: 3/2 4/1");
}

}  // namespace
}  // namespace vc
