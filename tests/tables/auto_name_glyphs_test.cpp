// Naming over imported fonts: unmapped glyphs take names from the
// substitutions that produce them (a small fontTools font made by
// oracle/naming_fixture.py), a whole real font comes out with unique names
// that keep what its code points give, and the automatic style-map and
// typographic names of real families equal the ones their foundries wrote.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../model/model_test_support.h"
#include "../support/oracle.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "open_type_importer_test_support.h"
#include "runtime/utils_garbagecollector.h"

namespace vc {
namespace {

class AutoNameGlyphs : public ::testing::Test {
protected:
  void SetUp() override {
    testing::EnsureReferenceData();
    TGarbageCollector::SetActive(false);
  }
  void TearDown() override { TGarbageCollector::SetActive(true); }
};

std::vector<std::string> NamesOf(TFontContainer& aFont) {
  std::vector<std::string> names;
  for (TGlyphContainer* g : aFont.List()) names.push_back(g->Name());
  return names;
}

TEST_F(AutoNameGlyphs, NamesFromSubstitutions) {
  testing::TImport import;
  ASSERT_EQ(import.Run(testing::FileBytes(std::string(VC_TEST_DATA_DIR) + "/tables/autoname.ttf")), "");
  ASSERT_EQ(NamesOf(import.Font)[6], "sc1");

  import.Font.AutoNameGlyphs();
  // smcp of a twice (the second made unique), c2sc of A takes the lower
  // case, the liga of f and i; the glyphs nothing produces keep their names.
  EXPECT_EQ(NamesOf(import.Font),
            (std::vector<std::string>{".notdef", "A", "a", "f", "i", "b", "a.smcp", "a.c2sc", "f_i.liga", "a.smcp.1",
                                      "zz5", "zz6", "zz7"}));
  EXPECT_FALSE(import.Font.IsUpdating());
}

TEST_F(AutoNameGlyphs, ArabicFormsAndTheirLigature) {
  testing::TImport import;
  ASSERT_EQ(import.Run(testing::FileBytes(std::string(VC_TEST_DATA_DIR) + "/tables/autoname-arabic.ttf")), "");
  TFontContainer& font = import.Font;
  ASSERT_EQ(font.Count(), 6);
  font.AutoNameGlyphs();
  EXPECT_EQ(font.Items(1)->Name(), "lam-arab");
  EXPECT_EQ(font.Items(2)->Name(), "alef-arab");
  EXPECT_EQ(font.Items(3)->Name(), "lam-arab.init");
  EXPECT_EQ(font.Items(4)->Name(), "alef-arab.fina");
  // An initial and a final form joined: the ligature stands alone, with
  // the script suffix once.
  EXPECT_EQ(font.Items(5)->Name(), "lam_alef-arab.isol");
}

TEST_F(AutoNameGlyphs, RealFontComesOutUnique) {
  testing::TImport import;
  ASSERT_EQ(import.Run(testing::FileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")), "");
  TFontContainer& font = import.Font;
  const int32_t initForm = font.GlyphIndexByName("uni066E.init");
  const int32_t dotlessBeh = font.GlyphIndexByCodepoint(0x66E);
  ASSERT_GE(initForm, 0);
  ASSERT_GE(dotlessBeh, 0);
  // Names a mapped glyph gets from its code point, before the run.
  std::vector<std::string> expected;
  for (int32_t k = 0; k < font.Count(); ++k) expected.push_back(font.GenerateGlyphNameBasic(k));

  font.AutoNameGlyphs();
  std::set<std::string> seen;
  int32_t generated = 0;
  for (int32_t k = 0; k < font.Count(); ++k) {
    const std::string& name = font.Items(k)->Name();
    ASSERT_FALSE(name.empty()) << k;
    EXPECT_TRUE(seen.insert(name).second) << "twice: " << name;
    if (!expected[size_t(k)].empty()) {
      ++generated;
      EXPECT_EQ(name.rfind(expected[size_t(k)], 0), 0u) << k << " " << name;
    }
  }
  EXPECT_GT(generated, 3000);
  // An unmapped Arabic form keeps its suffix after its base's new name.
  EXPECT_EQ(font.Items(initForm)->Name(), font.Items(dotlessBeh)->Name() + ".init");
}

TEST_F(AutoNameGlyphs, StyleNamesOfRealFamilies) {
  std::vector<std::string> fonts;
  for (const char* style : {"Regular", "Bold", "Light", "Thin", "ExtraBold"})
    fonts.push_back(std::string("/usr/share/fonts/opentype/cantarell/Cantarell-") + style + ".otf");
  for (const char* style : {"Regular", "Italic", "Bold", "BoldItalic", "Light", "LightItalic", "Semibold",
                            "SemiboldItalic", "ExtraBold", "ExtraBoldItalic", "CondBold", "CondLight",
                            "CondLightItalic"})
    fonts.push_back(std::string("/usr/share/fonts/truetype/open-sans/OpenSans-") + style + ".ttf");
  for (const char* style : {"Regular", "Bold", "Italic", "BoldItalic"})
    fonts.push_back(std::string("/usr/share/fonts/truetype/noto/NotoSans-") + style + ".ttf");
  const testing::TOracleResult oracle = testing::RunOracleCached("tables/oracle/style_names.py", fonts);
  ASSERT_EQ(oracle.Status, 0);
  const std::vector<std::string> lines = oracle.Lines();
  ASSERT_EQ(lines.size(), fonts.size());

  for (const std::string& line : lines) {
    std::vector<std::string> fields;
    for (size_t start = 0;;) {
      const size_t tab = line.find('\t', start);
      fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    fields.resize(5);
    SCOPED_TRACE(fields[0]);
    testing::TImport import;
    ASSERT_EQ(import.Run(testing::FileBytes(fields[0])), "");
    TFontContainer& font = import.Font;
    font.AutoCalcNaming(false, true, false);
    const TVarInstance& instance = font.GetDefaultVarInstance();
    EXPECT_EQ(instance.NameFontFamily.DefaultName(), fields[1]);
    EXPECT_EQ(instance.NameFontSubfamily.DefaultName(), fields[2]);
    EXPECT_EQ(instance.NameTypographicFamily.DefaultName(), fields[3]);
    EXPECT_EQ(instance.NameTypographicSubfamily.DefaultName(), fields[4]);
  }
}

}  // namespace
}  // namespace vc
