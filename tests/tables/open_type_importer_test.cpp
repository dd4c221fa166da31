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

namespace vc {
namespace {

using namespace vc::testing;

// ---- the model printed as the fontTools oracle prints the font ----------------

std::string OutlineText(const TGlyphContainer& aGlyph) {
  const TOutlineBase* outline = aGlyph.MainOutline();
  if (!outline) return "";
  std::vector<std::string> parts;
  std::vector<std::string> components;
  const TOutlineElements& elements = outline->Elements();
  for (int32_t e = 0; e < elements.Count(); ++e) {
    const TOutlineElement* element = elements[e];
    if (const TOutlineComponent* comp = element->AsComponent()) {
      const TCompositeMember& m = comp->Component();
      components.push_back("c " + std::to_string(m.LinkedGlyphIndex()) + " " + std::to_string(RoundToInt(m.offsetX)) +
                           " " + std::to_string(RoundToInt(m.offsetY)));
    } else if (const TOutlinePath* path = element->AsPath()) {
      std::string part;
      for (const TTrueTypePoint* p : path->Contour()) {
        if (!part.empty()) part += ' ';
        part += std::to_string(RoundToInt(p->Coordinate.X)) + ' ' + std::to_string(RoundToInt(p->Coordinate.Y)) + ' ' +
                (p->OnCurve ? '1' : '0');
      }
      parts.push_back(part);
    }
  }
  parts.insert(parts.end(), components.begin(), components.end());
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : "|") + part;
  return text;
}

std::vector<std::string> ModelDump(TFontContainer& aFont, int aStep) {
  std::vector<std::string> out;
  for (int32_t gid = 0; gid < aFont.Count(); gid += aStep) {
    TGlyphContainer* g = aFont.Items(gid);
    out.push_back("g " + std::to_string(gid) + " " + g->Name());
    out.push_back("a " + std::to_string(gid) + " " + std::to_string(RoundToInt(g->DefaultMetrics()->ValueAW())));
    out.push_back("o " + std::to_string(gid) + " " + OutlineText(*g));
  }
  for (int32_t i = 0; i < aFont.Characters().Count(); ++i) {
    const TCharacterContainer* c = aFont.Characters().GetItem(i);
    out.push_back("u " + std::to_string(c->Codepoint()) + " " + std::to_string(c->Glyph()->GlyphIndex()));
  }
  for (int32_t i = 0; i < aFont.UniVarSequences().Count(); ++i) {
    const TUniVarSequence& s = aFont.UniVarSequences().Items(i);
    out.push_back("v " + std::to_string(s.Base) + " " + std::to_string(s.Selector) + " " +
                  std::to_string(s.Glyph->GlyphIndex()));
  }
  for (TGlyphContainer* g : aFont.List()) {
    const int type = static_cast<int>(g->OTType());
    if (type >= 1 && type <= 4) out.push_back("k " + std::to_string(g->GlyphIndex()) + " " + std::to_string(type));
  }
  TOpenTypeFeatureSet& fs = aFont.FeatureSet();
  for (const auto& [glyph, k, x] : CaretsOf(aFont, nullptr))
    out.push_back("c " + std::to_string(glyph) + " " + std::to_string(k) + " " + std::to_string(x));
  for (int32_t i = 0; i < fs.FilterClasses().Count(); ++i)
    for (int32_t gid : GlyphIdsOf(*fs.FilterClasses()[i])) out.push_back("m " + std::to_string(i) + " " + std::to_string(gid));

  TGlobalMetrics& gm = aFont.GlobalMetrics();
  TVarInstance& inst = const_cast<TVarInstance&>(aFont.GetDefaultVarInstance());
  const auto names = SingleNameListsByNameID(gm, inst);
  for (const auto& [id, list] : names)
    if (list->FindName(0x409)) {
      std::string text = list->NameByLanguage(0x409);
      std::replace(text.begin(), text.end(), '\n', ' ');
      std::replace(text.begin(), text.end(), '\r', ' ');
      out.push_back("n " + std::to_string(id) + " " + text);
    }

  TFontMaster* master = aFont.FontMasters().DefaultMaster();
  const TVariationMetrics& vm = master->Metrics();
  const TMetricsExtended& ex = master->MetricsEx();
  std::ostringstream italic;
  italic << ex.fItalicAngle;
  out.push_back("h unitsPerEm " + std::to_string(gm.fUnitsPerEm));
  out.push_back("h ascender " + std::to_string(ex.fAscender));
  out.push_back("h descender " + std::to_string(ex.fDescender));
  out.push_back("h lineGap " + std::to_string(ex.fLineGap));
  if (aFont.Count() > 0 && inst.WeightClass > 0) out.push_back("h weightClass " + std::to_string(inst.WeightClass));
  out.push_back("h typoAscender " + std::to_string(vm.f_hasc));
  out.push_back("h winAscent " + std::to_string(vm.f_hcla));
  out.push_back("h italicAngle " + italic.str());
  out.push_back("h underlinePosition " + std::to_string(vm.f_undo));
  return out;
}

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
    if (!std::filesystem::exists(c.Path)) GTEST_SKIP() << c.Path;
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
