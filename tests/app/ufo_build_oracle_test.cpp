// A UFO built two ways: a subset of DejaVu Sans, Cantarell (CFF outlines,
// so cubic contours in the UFO) or Noto Sans with a full fontinfo.plist,
// Latin, Cyrillic and Greek kerning and a features.fea declaring the
// language systems DFLT, latn, cyrl, cyrl DEU and grek
// (sources/oracle/ufo_build_oracle.py), imported with the program's own
// source services (the feature compiler and anchor builder) and exported,
// against fontmake's build of the same UFO: head, hhea, OS/2, name, gasp and
// cmap agree field by field but for the fields the script leaves out (and
// says why), and every text shapes to the same glyphs, advances and offsets,
// Cyrillic also under cyrl/DEU.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/source_import_services.h"
#include "export/open_type_exporter.h"
#include "export/true_type_font_exporter_options.h"
#include "model/fontcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "sources/ufo_importer.h"
#include "support/oracle.h"
#include "support/requires.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

struct TFontCase {
  const char* Name;
  const char* Path;
};

void PrintTo(const TFontCase& aCase, std::ostream* aOut) { *aOut << aCase.Name; }

class UfoBuildOracle : public ::testing::TestWithParam<TFontCase> {};

TEST_P(UfoBuildOracle, ImportAndExportAgreeWithFontmake) {
  VC_REQUIRE_FILE(GetParam().Path);
  VC_REQUIRE_FILE("/usr/bin/fontmake");
  TGarbageCollector::SetActive(false);
  testing::TTempFolder folder("vc-ufo-build");
  const std::string ufo = folder.Path() + "/Oracle.ufo";
  const std::string oracle = folder.Path() + "/fontmake.ttf";
  const std::string ours = folder.Path() + "/ours.ttf";
  const testing::TOracleResult made =
      testing::RunOracle("sources/oracle/ufo_build_oracle.py", {"make", GetParam().Path, ufo, oracle});
  ASSERT_EQ(made.Status, 0) << made.Output;
  {
    TSourceImportServices services;
    TFontContainer font;
    TUFOImporter importer(&font, ufo);
    importer.Import(false, false);
    EXPECT_TRUE(importer.Warnings().empty()) << importer.Warnings().front();
    TCustomTTFExportOptions options;
    options.IncludeGlyphNames = TGlyphNameStyle::gnsProduction;
    // Every glyph of the UFO, as fontmake writes them. Left out as unused
    // (DejaVu's unmapped .null and nonmarkingreturn, Noto Sans's NULL, which
    // only U+0000 maps), they would change numberOfHMetrics and
    // xAvgCharWidth, and NULL would take U+0000 and usFirstCharIndex 0 along.
    options.ExcludeUnusedGlyphs = false;
    TOpenTypeExporter exporter(font, options, nullptr);
    exporter.ExportToFile(ours);
  }
  const testing::TOracleResult compared =
      testing::RunOracle("sources/oracle/ufo_build_oracle.py", {"compare", ours, oracle});
  ASSERT_EQ(compared.Status, 0) << compared.Output;
  ASSERT_GT(compared.Lines().size(), 10u);
  // "left-out" lines name the fields the script lets differ, and why.
  for (const std::string& line : compared.Lines()) EXPECT_NE(line.rfind("differ ", 0), 0u) << line;
}

const TFontCase kFonts[] = {
    {"DejaVuSans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"Cantarell", "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf"},
    {"NotoSans", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"},
};

INSTANTIATE_TEST_SUITE_P(Fonts, UfoBuildOracle, ::testing::ValuesIn(kFonts),
                         [](const ::testing::TestParamInfo<TFontCase>& aInfo) { return std::string(aInfo.param.Name); });

}  // namespace
}  // namespace vc
