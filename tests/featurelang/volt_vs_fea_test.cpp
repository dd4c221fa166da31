// VOLT lookups against fontTools' feaLib: each pair in oracle/volt_vs_fea/
// is a .vtp project and a hand-written .fea text that means the same
// lookups. Ours is compiled into the glyph-set font (its declared glyph
// types applied) and exported; feaLib builds the .fea into the same font.
// Both fonts pass ots-sanitize and HarfBuzz shapes the sample runs beside
// each pair (NAME.txt) alike. The tables themselves may differ (subtable
// splits, lookup order of called lookups), so only shaping is compared.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "featurelang/framework/otlf_compiler_options.h"
#include "featurelang/volt/volt_compiler.h"
#include "support/export_check.h"
#include "support/fealib_compare.h"
#include "support/file_whole.h"
#include "support/message_capture.h"
#include "support/oracle.h"
#include "support/otlfd_fixture.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

const std::string kPairs = std::string(VC_SOURCE_DIR) + "/tests/featurelang/oracle/volt_vs_fea/";

class VOLTVersusFeaLib : public ::testing::TestWithParam<const char*> {};

TEST_P(VOLTVersusFeaLib, ShapesAsFeaLibBuilds) {
  const std::string name = GetParam();
  testing::TTempFolder out{"vc-volt-vs-fea"};
  test::TOpenedFont font;
  TVOLTCompiler compiler(&font->FeatureSet());
  test::TMessageCapture capture;
  compiler.Output().SetOnMessage(capture.Handler());
  compiler.SetOptions(kDefaultOTLFCompilerOptions);
  std::unique_ptr<TOpenTypeFeatureSet> compiled =
      compiler.CompileFeatureSet(testing::ReadFileWhole(kPairs + name + ".vtp"));
  ASSERT_TRUE(compiled) << capture.Lines();
  compiler.FontChanges().Apply(*font);
  font->FeatureSet().AssignVL14(*compiled);
  compiled.reset();
  int sanitized = -1;
  const std::string ours = test::ExportAndSanitize(*font, out.Path(), sanitized);
  EXPECT_EQ(sanitized, 0);
  const testing::TOracleResult result = test::CompareWithFeaLib(ours, kPairs, name, out.Path());
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(test::ShapingLines(result), (std::vector<std::string>{"compiled", "done"})) << result.Output;
}

INSTANTIATE_TEST_SUITE_P(Pairs, VOLTVersusFeaLib, ::testing::Values("lookups"),
                         [](const ::testing::TestParamInfo<const char*>& aInfo) { return std::string(aInfo.param); });

}  // namespace
}  // namespace vc
