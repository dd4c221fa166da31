// Round trips of real fonts: imported, exported with the options that keep
// a font as it is (outlines as read, the current glyph names, Macintosh
// data only where the font has it) and judged by fontTools and hb-shape
// (tests/export/oracle/round_trip_compare.py): outlines, components and
// their flags, character maps, names, advances, the table list and the
// shaping equal, but for what the exporter's warnings name.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "export/open_type_exporter.h"
#include "model/fontcontainer.h"
#include "model/model_test_support.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"
#include "support/requires.h"

namespace vc {
namespace {

namespace fs = std::filesystem;

struct TRoundTripFont {
  std::string Path;
  // Scripts (ISO 15924) left out of the shaping corpus, with the reason.
  std::vector<std::string> NoScripts;
  // Lines the import's or the export's warnings must hold (each the start
  // of a line).
  std::vector<std::string> Warned;
};

void PrintTo(const TRoundTripFont& aFont, std::ostream* aOut) { *aOut << aFont.Path; }

class ExportRoundTrip : public ::testing::TestWithParam<TRoundTripFont> {
protected:
  void SetUp() override {
    TGarbageCollector::SetActive(false);
    testing::EnsureReferenceData();
    setenv("XDG_CONFIG_HOME", (home.Path() + "/config").c_str(), 1);
  }
  testing::TTempFolder home{"vc-round-trip-home"};
  testing::TTempFolder out{"vc-round-trip-out"};
};

// The source's sfnt version and whether it has Macintosh names or a (1,0)
// character map, by fontTools.
struct TSourceFacts {
  bool CFF = false;
  bool Macintosh = false;
  bool Variable = false;
  bool NoPostNames = false;
};

TSourceFacts FactsOf(const std::string& aPath) {
  const auto facts = testing::RunOracleCached("export/oracle/round_trip_compare.py", {"--facts", aPath});
  TSourceFacts result;
  std::istringstream in(facts.Output);
  int cff = 0, mac = 0, variable = 0, noNames = 0;
  in >> cff >> mac >> variable >> noNames;
  result.CFF = cff != 0;
  result.Macintosh = mac != 0;
  result.Variable = variable != 0;
  result.NoPostNames = noNames != 0;
  return result;
}

TEST_P(ExportRoundTrip, ExportsWhatWasImported) {
  const TRoundTripFont& c = GetParam();
  VC_REQUIRE_FILE(c.Path);
  const TSourceFacts facts = FactsOf(c.Path);
  TFontContainer font;
  TOpenTypeImporter importer(&font);
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile(c.Path);

  TCustomTTFExportOptions options;
  options.ExportAsCFF = facts.CFF;
  // The current glyph names, or none for a TrueType font without them.
  options.IncludeGlyphNames =
      facts.NoPostNames && !facts.CFF ? TGlyphNameStyle::gnsNone : TGlyphNameStyle::gnsProduction;
  options.ExcludeLegacyFontData = !facts.Macintosh;
  options.ExcludeUnusedGlyphs = false;
  options.ExportVar = facts.Variable ? TExportVar::evVariable : TExportVar::evSingleInstance;
  TOpenTypeExporter exporter(font, options, nullptr);
  const std::string file = out.Path() + "/" + fs::path(c.Path).filename().string();
  exporter.ExportToFile(file);
  if (const char* keep = getenv("VC_KEEP_EXPORTS"))
    fs::copy_file(file, fs::path(keep) / fs::path(file).filename(), fs::copy_options::overwrite_existing);

  std::string warnings, importWarnings;
  for (const std::string& line : exporter.Warnings()) warnings += line + "\n";
  for (const std::string& line : importer.Warnings()) importWarnings += line + "\n";
  for (const std::string& expected : c.Warned)
    EXPECT_NE((importWarnings + warnings).find(expected), std::string::npos)
        << expected << "\nin\n" << importWarnings << warnings;
  const std::string warningsFile = out.Write("warnings.txt", warnings);
  std::vector<std::string> args{file, c.Path, warningsFile, "--cache", std::string(VC_BINARY_DIR) + "/oracle-cache"};
  for (const std::string& script : c.NoScripts) args.insert(args.end(), {"--no", script});
  const auto check = testing::RunOracle("export/oracle/round_trip_compare.py", args);
  EXPECT_EQ(check.Status, 0);
  EXPECT_EQ(check.Output, "ok\n") << "warnings:\n" << warnings;
}

const TRoundTripFont kRoundTripFonts[] = {
    // CFF outlines with production names.
    {"/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf", {}, {"21 glyph names replaced"}},
    // A GPOS of scripts without lookups, kept.
    {"/usr/share/fonts/truetype/noto/NotoSansMongolian-Regular.ttf", {}, {}},
    // Composites with their record flags, a Macintosh map of Mac Roman's
    // current characters, control characters taken from it.
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", {}, {"2 tables left out: FFTM, kern", "5 control characters"}},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf", {}, {"5 control characters"}},
    // A variable TrueType font: without HVAR, USE_MY_METRICS is left out
    // where the placed glyph's advance differs in a master.
    {"/usr/share/fonts/truetype/inter-vf/Inter.var.ttf", {}, {"composite glyphs written without USE_MY_METRICS"}},
    // CFF outlines whose release names are replaced.
    {"/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf", {}, {"137 glyph names replaced", "1 table left out: PCLT"}},
    // Nested composites whose first component lends its metrics, with ink
    // boxes ending between units: no formula may move them.
    {"/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf", {}, {"1 table left out: DSIG"}},
    // Composites whose side bearings differ from their boxes, and a GPOS
    // of scripts without lookups beside scripts with them.
    {"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", {}, {"307 glyphs' left side bearings differ"}},
    // A symbol font mapped in (3,1): its names stay as they are.
    {"/usr/share/fonts/opentype/urw-base35/D050000L.otf", {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Fonts, ExportRoundTrip, ::testing::ValuesIn(kRoundTripFonts),
                         [](const ::testing::TestParamInfo<TRoundTripFont>& aInfo) {
                           std::string name = fs::path(aInfo.param.Path).stem().string();
                           std::erase_if(name, [](char aChar) { return !std::isalnum(static_cast<unsigned char>(aChar)); });
                           return name;
                         });

}  // namespace
}  // namespace vc
