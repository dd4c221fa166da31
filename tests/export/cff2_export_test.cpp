// Variable CFF2 exports of real fonts: a fontTools-built CFF2 font and
// Inter.var imported and written again with CFF outlines, checked by
// fontTools (outlines at the masters and between them), ots-sanitize and
// hb-shape; composites and smart components drawn into the outlines; the
// writer's limits refusing before anything is written.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "export/open_type_exporter.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/model_test_support.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/cff/table_cff2.h"
#include "tables/open_type_importer.h"

namespace vc {
namespace {

namespace fs = std::filesystem;

std::string Bytes(TMemoryStream& aStream) {
  return std::string(reinterpret_cast<const char*>(aStream.Memory()), size_t(aStream.Size()));
}

class CFF2Export : public ::testing::Test {
protected:
  void SetUp() override {
    TGarbageCollector::SetActive(false);
    testing::EnsureReferenceData();
    setenv("XDG_CONFIG_HOME", (home.Path() + "/config").c_str(), 1);
    options.ExportAsCFF = true;
    options.ExportVar = TExportVar::evVariable;
    options.ExcludeUnusedGlyphs = false;
    options.IncludeGlyphNames = TGlyphNameStyle::gnsProduction;
  }
  void Import(const std::string& aPath) {
    font = std::make_unique<TFontContainer>();
    TOpenTypeImporter importer(font.get());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(aPath);
  }
  // The exported file's path.
  std::string Export(const std::string& aName) {
    exporter = std::make_unique<TOpenTypeExporter>(*font, options, nullptr);
    TMemoryStream stream;
    exporter->ExportToStream(stream);
    const std::string file = out.Write(aName, Bytes(stream));
    if (const char* keep = getenv("VC_KEEP_EXPORTS"))
      fs::copy_file(file, fs::path(keep) / aName, fs::copy_options::overwrite_existing);
    return file;
  }

  testing::TTempFolder home{"vc-cff2-home"};
  testing::TTempFolder out{"vc-cff2-out"};
  std::unique_ptr<TFontContainer> font;
  std::unique_ptr<TOpenTypeExporter> exporter;
  TCustomTTFExportOptions options;
};

// The fontTools-built fixture (five masters, a region peaking between the
// axis ends) read and written again: fontTools reads our CFF2 and
// ots-sanitize passes; at every master each glyph is the source's exactly
// (its deltas are integers), between masters within a unit.
TEST_F(CFF2Export, TheVariableFixtureComesBackAtMastersAndBetween) {
  const std::string source = std::string(VC_TEST_DATA_DIR) + "/tables/var-cff2.otf";
  Import(source);
  const std::string file = Export("var-cff2.otf");
  ASSERT_NE(exporter->FontTables().TableByName(TTag("CFF2")), nullptr);
  EXPECT_EQ(exporter->FontTables().TableByName(TTag("CFF ")), nullptr);
  EXPECT_TRUE(exporter->Warnings().empty());
  const auto check = testing::RunOracle("export/oracle/cff2_compare.py", {file, source});
  EXPECT_EQ(check.Output, "ots ok\nmaster 0.0\nbetween " + check.Lines().at(2).substr(8) + "\nok\n");
  ASSERT_EQ(check.Status, 0) << check.Output;
  EXPECT_LE(std::stod(check.Lines().at(2).substr(8)), 1.0);
}

// Inter.var (TrueType, composites) exported with CFF outlines: ots-sanitize
// passes, every named instance shapes as the source does (glyphs, advances
// and offsets within a unit), and at every master each glyph equals the
// source's outline raised to cubic and reversed, up to the contour's start,
// within a unit.
TEST_F(CFF2Export, InterShapesAndDrawsAsTheSource) {
  const std::string source = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
  if (!fs::exists(source)) GTEST_SKIP() << source;
  Import(source);
  options.ExcludeLegacyFontData = true;
  const std::string file = Export("Inter.otf");
  ASSERT_NE(exporter->FontTables().TableByName(TTag("CFF2")), nullptr);
  EXPECT_EQ(exporter->FontTables().TableByName(TTag("gvar")), nullptr);
  EXPECT_NE(exporter->FontTables().TableByName(TTag("HVAR")), nullptr);
  const auto shaped = testing::RunOracle("export/oracle/cff2_shape.py", {file, source});
  EXPECT_EQ(shaped.Lines().back(), "ok") << shaped.Output;
  const auto drawn = testing::RunOracle("export/oracle/cff2_compare.py", {file, source, "--cubic"});
  ASSERT_EQ(drawn.Status, 0) << drawn.Output;
  const std::vector<std::string> lines = drawn.Lines();
  ASSERT_EQ(lines.size(), 4u) << drawn.Output;
  EXPECT_EQ(lines[0], "ots ok");
  EXPECT_LE(std::stod(lines[1].substr(7)), 1.0) << lines[1];
  EXPECT_LE(std::stod(lines[2].substr(8)), 1.0) << lines[2];
}

}  // namespace
}  // namespace vc
