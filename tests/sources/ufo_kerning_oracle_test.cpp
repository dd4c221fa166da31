// Real kerning: a DejaVu Sans UFO (make_ufo.py) with UFO 3 kerning groups,
// group and glyph pairs and both kinds of exception (kerned_ufo.py), built
// by ufo2ft into the oracle font; the same UFO imported here and exported
// must shape every text to the same advances and offsets under hb-shape.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/open_type_exporter.h"
#include "export/true_type_font_exporter_options.h"
#include "sources/ufo_test_support.h"
#include "support/oracle.h"
#include "support/requires.h"

namespace vc {
namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(UfoKerningOracle, ShapesAsUfo2ft) {
  VC_REQUIRE_FILE(kDejaVuSans);
  TGarbageCollector::SetActive(false);
  testing::TTempFolder folder("vc-ufo-kern");
  const std::string ufo = folder.Path() + "/k.ufo";
  const std::string oracle = folder.Path() + "/oracle.ttf";
  const std::string ours = folder.Path() + "/ours.ttf";
  ASSERT_EQ(testing::RunOracle("sources/oracle/make_ufo.py", {kDejaVuSans, ufo, "120"}).Status, 0);
  const testing::TOracleResult built = testing::RunOracle("sources/oracle/kerned_ufo.py", {ufo, oracle});
  ASSERT_EQ(built.Status, 0) << built.Output;
  {
    TFontContainer font;
    TUFOImporter importer(&font, ufo);
    importer.Import(false, false);
    TCustomTTFExportOptions options;
    TOpenTypeExporter exporter(font, options, nullptr);
    exporter.ExportToFile(ours);
  }
  for (const char* text : {"AVATo", "TWAVOVA", "Tea WAVE", "VoWo OVO Toca", "ATTA DVD"}) {
    SCOPED_TRACE(text);
    const testing::TOracleResult expected = testing::RunOracle("designer_qt/oracle/hb_positions.py", {oracle, text});
    const testing::TOracleResult got = testing::RunOracle("designer_qt/oracle/hb_positions.py", {ours, text});
    ASSERT_EQ(expected.Status, 0);
    ASSERT_EQ(got.Status, 0);
    // Advances and offsets; our export names glyphs only where asked to.
    const auto positions = [](const std::vector<std::string>& aLines) {
      std::vector<std::string> result;
      for (const std::string& line : aLines) result.push_back(line.substr(line.find(' ') + 1));
      return result;
    };
    EXPECT_EQ(positions(got.Lines()), positions(expected.Lines()));
    EXPECT_EQ(got.Lines().size(), std::string(text).size());
  }
}

}  // namespace
}  // namespace vc
