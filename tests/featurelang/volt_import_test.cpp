// A TrueType font's TSIV project through the font importer: with the VOLT
// source compiler registered the project's lookups become the font's
// layout (its declared glyph types applied), shaped as feaLib builds the
// same lookups; without one, or when the project does not compile, the
// features read from GSUB and GPOS stay and the glyphs keep their names,
// and a failed compile names its first error's line and column. A real
// font's layout written as a project (oracle/volt_from_font.py) and kept
// only as TSIV imports, exports and shapes as that font.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "featurelang/volt/volt_source_compiler.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "support/export_check.h"
#include "support/fealib_compare.h"
#include "support/oracle.h"
#include "support/otlfd_fixture.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"

namespace vc {
namespace {

const std::string kPairs = std::string(VC_SOURCE_DIR) + "/tests/featurelang/oracle/volt_vs_fea/";
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A copy of aFont with aProject (a .vtp path or "noise") as TSIV.
std::string TSIVFont(const testing::TTempFolder& aFolder, const std::string& aFont, const std::string& aProject,
                     const std::string& aName, std::vector<std::string> aOptions = {}) {
  const std::string out = aFolder.Path() + "/" + aName;
  std::vector<std::string> args{aFont, aProject, out};
  args.insert(args.end(), aOptions.begin(), aOptions.end());
  const testing::TOracleResult made = testing::RunOracle("featurelang/oracle/volt_tsiv_font.py", args);
  EXPECT_EQ(made.Status, 0) << made.Output;
  return out;
}

struct TImported {
  std::unique_ptr<TFontContainer> Font = std::make_unique<TFontContainer>();
  std::string VOLTSourceError;
  std::vector<std::string> Warnings;
};

TImported Import(const std::string& aPath) {
  TImported imported;
  TOpenTypeImporter importer(imported.Font.get());
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile(aPath);
  imported.VOLTSourceError = importer.VOLTSourceError();
  imported.Warnings = importer.Warnings();
  return imported;
}

struct TRegistered {
  TVOLTSourceCompiler Compiler;
  TRegistered() { RegisterVOLTSourceCompiler(&Compiler); }
  ~TRegistered() { RegisterVOLTSourceCompiler(nullptr); }
};

std::vector<std::string> GlyphNames(const TFontContainer& aFont) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < aFont.Count(); ++i) names.push_back(aFont.Items(i)->Name());
  return names;
}

TEST(VOLTImport, TheProjectBecomesTheLayout) {
  testing::TTempFolder folder("vc-volt-import");
  const std::string path = TSIVFont(folder, test::GlyphSetPath(), kPairs + "lookups.vtp", "tsiv.ttf");
  {
    // Without a compiler the font has no layout.
    const TImported plain = Import(path);
    EXPECT_EQ(plain.Font->FeatureSet().Lookups().Count(), 0);
    EXPECT_EQ(plain.VOLTSourceError, "");
  }
  TRegistered registered;
  TImported imported = Import(path);
  EXPECT_EQ(imported.VOLTSourceError, "");
  ASSERT_GT(imported.Font->FeatureSet().Lookups().Count(), 5);
  TGlyphContainer* mark = nullptr;
  ASSERT_TRUE(imported.Font->GlyphByName("gravemark", mark) && mark);
  EXPECT_EQ(mark->OTType(), TGlyphOpenTypeType::gotMark);
  int sanitized = -1;
  const std::string ours = test::ExportAndSanitize(*imported.Font, folder.Path(), sanitized);
  EXPECT_EQ(sanitized, 0);
  const testing::TOracleResult result = test::CompareWithFeaLib(ours, kPairs, "lookups", folder.Path());
  EXPECT_EQ(test::ShapingLines(result), (std::vector<std::string>{"compiled", "done"})) << result.Output;
}

TEST(VOLTImport, ARealFontsLayoutAsTSIVShapesAsTheFont) {
  const std::string notoSans = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
  for (const std::string& path : {kDejaVu, notoSans}) {
    SCOPED_TRACE(path);
    testing::TTempFolder folder("vc-volt-real");
    const std::string project = folder.Path() + "/layout.vtp";
    const std::string reference = folder.Path() + "/reference.ttf";
    const testing::TOracleResult written =
        testing::RunOracle("featurelang/oracle/volt_from_font.py", {path, project, "--lookups", reference});
    ASSERT_EQ(written.Status, 0) << written.Output;
    const std::string copy = TSIVFont(folder, path, project, "tsiv.ttf", {"--drop-layout"});
    {
      // Without a compiler the copy opens without layout.
      const TImported plain = Import(copy);
      EXPECT_EQ(plain.Font->FeatureSet().Lookups().Count(), 0);
      EXPECT_EQ(plain.Font->Count(), Import(path).Font->Count());
    }
    TRegistered registered;
    TImported imported = Import(copy);
    ASSERT_EQ(imported.VOLTSourceError, "");
    EXPECT_GT(imported.Font->FeatureSet().Lookups().Count(), 20);
    int sanitized = -1;
    const std::string ours = test::ExportAndSanitize(*imported.Font, folder.Path(), sanitized);
    EXPECT_EQ(sanitized, 0);
    const testing::TOracleResult shaped =
        testing::RunOracle("featurelang/oracle/volt_shape_compare.py", {reference, ours});
    ASSERT_EQ(shaped.Status, 0) << shaped.Output;
    EXPECT_EQ(shaped.Output.rfind("same ", 0), 0u) << shaped.Output << written.Output;
  }
}

TEST(VOLTImport, ADamagedProjectKeepsTheFontsLayout) {
  testing::TTempFolder folder("vc-volt-import");
  const TImported original = Import(kDejaVu);
  const int32_t lookups = original.Font->FeatureSet().Lookups().Count();
  ASSERT_GT(lookups, 10);
  const struct {
    const char* Name;
    std::string Project;
    std::vector<std::string> Options;
  } kCases[] = {
      {"tsiv-cut.ttf", kPairs + "lookups.vtp", {"--cut", "3"}},
      {"tsiv-noise.ttf", "noise", {}},
  };
  TRegistered registered;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Name);
    const TImported imported = Import(TSIVFont(folder, kDejaVu, c.Project, c.Name, c.Options));
    EXPECT_EQ(imported.VOLTSourceError.rfind("TSIV could not be compiled: [Error] (", 0), 0u) << imported.VOLTSourceError;
    EXPECT_EQ(imported.VOLTSourceError.find("[Error] (0: 0)"), std::string::npos);
    EXPECT_NE(std::find(imported.Warnings.begin(), imported.Warnings.end(), imported.VOLTSourceError),
              imported.Warnings.end());
    EXPECT_EQ(imported.Font->FeatureSet().Lookups().Count(), lookups);
    EXPECT_EQ(GlyphNames(*imported.Font), GlyphNames(*original.Font));
  }
}

}  // namespace
}  // namespace vc
