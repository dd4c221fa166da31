// A set compiled from the tests' language, with its placeholders resolved,
// written into a real font: ots-sanitize accepts the font, and fontTools
// reads the chained context lookups the placeholders became, in the order
// the text defined the lookups.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "model/model_test_support.h"
#include "runtime/utils_garbagecollector.h"
#include "support/export_check.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "support/test_parser.h"
#include "tables/open_type_importer.h"

namespace vc {
namespace {

TEST(OTLFCompilerExport, ResolvedPlaceholdersExportAsChainedContextLookups) {
  const std::string source = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(source)) GTEST_SKIP() << source;
  TGarbageCollector::SetActive(false);
  testing::EnsureReferenceData();
  testing::TTempFolder home{"vc-fl-export-home"};
  testing::TTempFolder out{"vc-fl-export-out"};
  setenv("XDG_CONFIG_HOME", (home.Path() + "/config").c_str(), 1);
  auto font = std::make_unique<TFontContainer>();
  {
    TOpenTypeImporter importer(font.get());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(source);
  }
  // Defined: the GPOS pair lookup before the GSUB single one; the context
  // placeholders decide their table by the lookup they call.
  const std::string text =
      "kern pairs A V 80; sub swap a b; sub swap c d; ctx posctx A pairs; ctx subctx a swap; "
      "feature kern posctx; feature calt subctx;";
  test::TTestCompiler compiler(&font->FeatureSet());
  std::unique_ptr<TOpenTypeFeatureSet> result = compiler.CompileFeatureSet(text);
  ASSERT_EQ(compiler.CompileStatus(), TCompileStatus::csSucceeded);
  ASSERT_NE(result, nullptr);
  font->FeatureSet().AssignVL14(*result);
  result.reset();

  int sanitized = -1;
  const std::string file = test::ExportAndSanitize(*font, out.Path(), sanitized);
  EXPECT_EQ(sanitized, 0);

  const testing::TOracleResult dump = testing::RunOracle("layout/oracle/layout_dump.py", {file});
  ASSERT_EQ(dump.Status, 0);
  // Everything but the glyph order: the placeholders became chained
  // context lookups calling the lookups of their own table, each table in
  // the order of definition.
  std::vector<std::string> layout;
  for (const std::string& line : dump.Lines())
    if (!line.starts_with("glyph ")) layout.push_back(line);
  EXPECT_EQ(layout, (std::vector<std::string>{"lookup G0 1 0", "subst G0 0 a>b c>d", "lookup G1 6 0",
                                              "rule G1 0 B: I:68 L: R:0:G0", "lookup P0 2 0",
                                              "kern P0 0 36 57 0,0,80,0 0,0,0,0", "lookup P1 8 0",
                                              "rule P1 0 B: I:36 L: R:0:P0", "lang DFLT dflt calt:G1 kern:P1"}));
  font.reset();
  TGarbageCollector::SetActive(true);
}

}  // namespace
}  // namespace vc
