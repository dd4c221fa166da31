// Feature-definition text compiled over DejaVu Sans and written into a real
// font: ots-sanitize accepts it, and fontTools reads the language systems
// and the size parameters the text declared.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/export_check.h"
#include "support/oracle.h"
#include "support/otlfd_fixture.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

TEST(OTLFDCompilerExport, SizeParametersAndLanguageSystemsReachTheFont) {
  const std::string source = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(source)) GTEST_SKIP() << source;
  testing::TTempFolder out{"vc-otlfd-export"};
  test::TOpenedFont font(source);
  const std::string text =
      "# optical size of the text face\n"
      "script latn {\n  feature optical;\n  language DEU { feature optical; }\n}\n"
      "feature optical size { params opsz; }\n"
      "params opsz sizeparams {\n  designsize 100; subfamily 1; range 80 120;\n"
      "  name 1033 \"Text\"; name 1033 \"Ignored\";\n}\n";
  test::TCompileRun run = test::CompileOTLFD(*font, text);
  ASSERT_EQ(run.Status, TCompileStatus::csSucceeded) << run.Reports;
  EXPECT_EQ(run.Reports, "");
  EXPECT_EQ(run.Dump, "script latn\n  dflt: optical\n  DEU: optical\nfeature optical size:\nsize 100 1 80..120: 1033/0=Text\n");
  font->FeatureSet().AssignVL14(*run.Result);
  run.Result.reset();

  int sanitized = -1;
  const std::string file = test::ExportAndSanitize(*font, out.Path(), sanitized);
  EXPECT_EQ(sanitized, 0);

  const testing::TOracleResult dump = testing::RunOracle("featurelang/oracle/feature_params.py", {file});
  ASSERT_EQ(dump.Status, 0);
  // Design size and range are in decipoints (fontTools shows points); the
  // first name of a language wins. The German system lists what the default
  // one lists, so the font leaves it to the default.
  EXPECT_EQ(dump.Lines(), (std::vector<std::string>{"GPOS latn dflt: size", "GPOS size 10 1 8 12 256",
                                                    "name 256 1033 Text"}));
}

}  // namespace
}  // namespace vc
