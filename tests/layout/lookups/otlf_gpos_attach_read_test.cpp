// Reading mark-to-base, mark-to-mark, mark-to-ligature and cursive
// subtables: real fonts against fontTools, and damaged subtables.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "layout/lookups/attach_test_support.h"
#include "layout/otlf_variation_rows.h"
#include "support/oracle.h"

namespace vc {
namespace {

using namespace attachtest;

// Fonts with NULL base anchors (Noto Sans, Cantarell), ligatures of one to
// four components with NULL component anchors (DejaVu Sans, the Arabic
// fonts), cursive attachment right to left with NULL entries and exits
// (Noto Nastaliq Urdu), NULL mark-2 anchors (Noto Sans Grantha) and
// variable anchors (Inter).
TEST(AttachmentReading, RealFontsMatchFontTools) {
  for (const std::string path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                 "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                                 "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf",
                                 "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf",
                                 "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
                                 "/usr/share/fonts/truetype/noto/NotoNastaliqUrdu-Regular.ttf",
                                 "/usr/share/fonts/truetype/noto/NotoSansGrantha-Regular.ttf",
                                 "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf"}) {
    SCOPED_TRACE(path);
    const std::vector<uint8_t> file = ReadFile(path);
    if (file.empty()) continue;
    const testing::TOracleResult oracle = testing::RunOracleCached("layout/oracle/attach_dump.py", {path});
    ASSERT_EQ(oracle.Status, 0);
    // Read with the rows of a scope too, as the importer reads.
    for (const bool scoped : {false, true}) {
      SCOPED_TRACE(scoped);
      TAttachFont font;
      const std::vector<std::string> expected = SetUpFromDump(font, oracle.Lines());
      font.LoadGdefStore(TableBytes(file, "GDEF"));
      std::optional<TVariationRowScope> scope;
      if (scoped) scope.emplace(font.Font());
      TGPOSOpenTypeFeatureSetReader reader(font.Set());
      TOpenTypeFeatureFontStream stream;
      Fill(stream, TableBytes(file, "GPOS"));
      ASSERT_NO_THROW(reader.LoadFromStream(stream));
      const std::vector<std::string> actual = DumpAttachments(font.Set(), reader);
      ExpectSameLines(actual, expected);
    }
  }
}

}  // namespace
}  // namespace vc
