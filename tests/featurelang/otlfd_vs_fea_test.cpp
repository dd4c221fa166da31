// The feature-definition compiler against fontTools' feaLib: each pair in
// oracle/otlfd_vs_fea/ is an .otlfd text and the .fea text that means the
// same lookups. Ours is compiled into the glyph-set font and exported;
// feaLib builds the .fea into the same font. Both fonts pass ots-sanitize,
// their GSUB/GPOS dumps are equal and HarfBuzz shapes the sample runs
// beside each pair (NAME.txt) alike.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/glyphcontainer.h"
#include "support/export_check.h"
#include "support/fealib_compare.h"
#include "support/file_whole.h"
#include "support/oracle.h"
#include "support/otlfd_fixture.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

const std::string kPairs = std::string(VC_SOURCE_DIR) + "/tests/featurelang/oracle/otlfd_vs_fea/";

// The glyph-set font has no GDEF: the two marks and the two ligatures
// (with their component counts) are told their kinds, as a designer would
// set them; the .fea texts give feaLib the same kinds.
void SetGlyphKinds(TFontContainer& aFont) {
  for (const auto& [name, components] :
       std::vector<std::pair<std::string, int>>{{"f_i", 2}, {"f_l", 2}, {"gravemark", 0}, {"acutemark", 0}}) {
    TGlyphContainer* glyph = nullptr;
    ASSERT_TRUE(aFont.GlyphByName(name, glyph) && glyph) << name;
    glyph->SetOTType(components ? TGlyphOpenTypeType::gotLigature : TGlyphOpenTypeType::gotMark);
    if (components) glyph->SetLigaCompCount(components);
  }
}

class OTLFDVersusFeaLib : public ::testing::TestWithParam<const char*> {};

TEST_P(OTLFDVersusFeaLib, BuildsAsFeaLibBuilds) {
  const std::string name = GetParam();
  testing::TTempFolder out{"vc-otlfd-vs-fea"};
  test::TOpenedFont font;
  SetGlyphKinds(*font);
  test::TCompileRun run = test::CompileOTLFD(*font, testing::ReadFileWhole(kPairs + name + ".otlfd"));
  ASSERT_EQ(run.Status, TCompileStatus::csSucceeded) << run.Reports;
  EXPECT_EQ(run.Reports, "");
  font->FeatureSet().AssignVL14(*run.Result);
  run.Result.reset();
  int sanitized = -1;
  const std::string ours = test::ExportAndSanitize(*font, out.Path(), sanitized);
  EXPECT_EQ(sanitized, 0);
  const testing::TOracleResult result = test::CompareWithFeaLib(ours, kPairs, name, out.Path());
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Lines(), (std::vector<std::string>{"compiled", "done"}));
}

INSTANTIATE_TEST_SUITE_P(Pairs, OTLFDVersusFeaLib,
                         ::testing::Values("single", "pair", "cursive", "marks", "ligature-marks", "mark-to-mark",
                                           "substitutions", "flags", "contexts", "reverse", "scripts"),
                         [](const ::testing::TestParamInfo<const char*>& aInfo) {
                           std::string text = aInfo.param;
                           for (char& c : text)
                             if (c == '-') c = '_';
                           return text;
                         });

}  // namespace
}  // namespace vc
