#include "tables/open_type_importer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_common_classdef.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_glyphclass.h"
#include "model/font_name_lists.h"
#include "model/fontcontainer.h"
#include "model/model_test_support.h"
#include "outline/outline_element.h"
#include "support/oracle.h"
#include "tables/open_type_importer_test_support.h"
#include "tables/table_ot_base.h"
#include "support/requires.h"

namespace vc {
namespace {

using namespace vc::testing;

struct TOracleFont {
  std::string Path;
  int Face;
  int Step;
};

class ImportOracle : public ::testing::TestWithParam<TOracleFont> {};

// Glyph names, outlines, advance widths, characters, variation sequences,
// GDEF classes, carets and mark sets, names and the kept header values,
// against fontTools' reading of the same font.
TEST_P(ImportOracle, ModelMatchesFontTools) {
  const TOracleFont& f = GetParam();
  ASSERT_TRUE(std::filesystem::exists(f.Path)) << f.Path;
  const std::vector<uint8_t> bytes = FileBytes(f.Path);
  TImport run;
  ASSERT_EQ(run.Run(bytes, TImportContext::Normal, FaceOffset(bytes, f.Face)), "");
  for (const std::string& w : run.Importer.Warnings()) EXPECT_EQ(w.find("could not be read"), std::string::npos) << w;
  const auto oracle = RunOracleCached("tables/oracle/import_dump.py",
                                      {f.Path, std::to_string(f.Face), std::to_string(f.Step)});
  ASSERT_EQ(oracle.Status, 0);
  EXPECT_EQ(Differences(oracle.Lines(), ModelDump(run.Font, f.Step)), "");
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, ImportOracle,
    ::testing::Values(TOracleFont{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, 1},
                      TOracleFont{"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 0, 3},
                      TOracleFont{"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", 0, 3},
                      TOracleFont{"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0, 3},
                      TOracleFont{"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf", 0, 1},
                      TOracleFont{"/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf", 0, 1},
                      TOracleFont{"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0, 97},
                      TOracleFont{"/usr/share/fonts/truetype/inter-vf/Inter.var.ttf", 0, 5},
                      TOracleFont{ImportDataDir() + "import_small.ttf", 0, 1}),
    [](const auto& aInfo) { return FontFileTestName(aInfo.param.Path); });

// A font with layout tables states its glyph types in GDEF: the classes it
// lists, and no class for every other glyph (every glyph of a font without
// GDEF), while the model still computes what each glyph would be (a
// ligature and its component count from its code point and the ligature
// substitution that makes it). Written again, GDEF lists the source's
// classes only.
TEST(OpenTypeImporter, GlyphsTheFontLeavesUnclassedKeepNoClass) {
  EnsureReferenceData();  // the Unicode data the computed types come from
  using T = TGlyphOpenTypeType;
  struct Glyph {
    const char* Name;
    T Type;
    T Calc;
    int32_t Count;  // LigaCompCountCalc
    int32_t Written;  // the GDEF class written, 0 for none
  };
  struct Case {
    std::string Path;
    std::vector<Glyph> Glyphs;
  };
  const std::vector<Case> cases = {
      {"/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf",
       {{"fi", T::gotUnassigned, T::gotLigature, 2, 0},
        {"fl", T::gotUnassigned, T::gotLigature, 2, 0},
        {"uni2116", T::gotUnassigned, T::gotLigature, 2, 0},  // from N o period
        {"period", T::gotUnassigned, T::gotUnassigned, 0, 0},
        {"f", T::gotBase, T::gotBase, 1, 1},
        {"uni030A_uni0301", T::gotMark, T::gotMark, 0, 3}}},  // from two marks
      // GSUB and GPOS without GDEF.
      {std::string(VC_TEST_DATA_DIR) + "/export/featurevars.ttf",
       {{"A", T::gotUnassigned, T::gotBase, 1, 0},
        {"A.alt", T::gotUnassigned, T::gotBase, 0, 0}}},  // through the substitution A -> A.alt
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    VC_REQUIRE_FILE(c.Path);
    TImport run;
    ASSERT_EQ(run.Run(FileBytes(c.Path)), "");
    TFontContainer& font = run.Font;
    TMemoryStream gdef;
    font.FeatureSet().SaveToFontGDEFStream(gdef);
    gdef.SetPosition(4);
    const int64_t offset = ReadUInt16BE(gdef);
    TOTClassDef written;
    if (offset != 0) {
      gdef.SetPosition(offset);
      written.LoadFromStream(gdef);
    }
    const auto classOf = [&](const TGlyphContainer& aGlyph) {
      return offset == 0 ? 0 : std::max(written.ClassOf(aGlyph.GlyphIndex()), 0);
    };
    for (const Glyph& g : c.Glyphs) {
      SCOPED_TRACE(g.Name);
      TGlyphContainer* glyph = nullptr;
      ASSERT_TRUE(font.GlyphByName(g.Name, glyph));
      EXPECT_EQ(glyph->OTType(), g.Type);
      EXPECT_EQ(glyph->OTTypeCalc(), g.Calc);
      EXPECT_EQ(glyph->LigaCompCountCalc(), g.Count);
      EXPECT_EQ(classOf(*glyph), g.Written);
    }
    // No glyph is automatic, and each keeps its class on the way out.
    for (const TGlyphContainer* glyph : font.List()) {
      ASSERT_NE(glyph->OTType(), T::gotAuto) << glyph->Name();
      const int type = static_cast<int>(glyph->OTType());
      ASSERT_EQ(classOf(*glyph), type) << glyph->Name();
    }
  }
}

}  // namespace
}  // namespace vc
