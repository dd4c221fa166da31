// The head, hhea, post and gasp tables of the Debian fonts: read, written,
// and checked by fontTools against the originals; and every reader on those
// tables cut short and with changed bytes.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/file_whole.h"
#include "support/oracle.h"
#include "tables/table_gasp.h"
#include "tables/table_head.h"
#include "tables/table_hhea.h"
#include "tables/table_post.h"
#include "table_font_files.h"
#include "table_test_support.h"

namespace vc {
namespace {

// Loads and saves the head, hhea, post and gasp tables of the installed fonts and has an oracle
// script judge the result. The first test collects each saved table as a line of one manifest,
// which the script checks in a single run, ending with a count. The second damages the tables of
// four fonts and accepts a clean load and save or one of the exceptions ReadDamaged allows.
const char* const kTags[] = {"head", "hhea", "post", "gasp"};

std::unique_ptr<TFontTable> NewTable(const std::string& aTag) {
  if (aTag == "head") return std::make_unique<TTableHead>();
  if (aTag == "hhea") return std::make_unique<TTableHhea>();
  if (aTag == "post") return std::make_unique<TTablePost>();
  // Any tag other than the three above gives a gasp table, so callers have to pass tags from
  // kTags.
  return std::make_unique<TTableGasp>();
}

// The list comes back sorted, which keeps the manifest text the same from run to run, as
// WriteIfChanged needs.
std::vector<std::string> Fonts() {
  return testing::FontFilesIn({"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/noto",
                               "/usr/share/fonts/opentype/cantarell", "/usr/share/fonts/truetype/inter-vf",
                               "/usr/share/fonts/opentype/noto"});
}

// Writes aText to aPath unless the file holds it already, so the oracle's
// cache (keyed by the file's time) keeps its answer while our output stays
// the same.
void WriteIfChanged(const std::string& aPath, const std::string& aText) {
  std::ifstream in(aPath, std::ios::binary);
  std::ostringstream old;
  old << in.rdbuf();
  // A file that could not be opened leaves the stream in a failed state, so the first run always
  // writes.
  if (in && old.str() == aText) return;
  testing::WriteFileWhole(aPath, aText);
}

TEST(TableHeadHheaPostGaspFonts, WrittenTablesMatchTheOriginals) {
  const std::vector<std::string> fonts = Fonts();
  ASSERT_GE(fonts.size(), 200u) << "fonts-dejavu-core, fonts-noto-core, fonts-cantarell, fonts-inter-variable and "
                                   "fonts-noto-cjk are needed";
  std::string manifest;
  int tables = 0;
  for (const std::string& font : fonts) {
    const auto found = testing::ReadFontTables(font);
    for (const char* tag : kTags) {
      auto it = found.find(tag);
      // Fonts may lack a table; those are neither written to the manifest nor counted.
      if (it == found.end()) continue;
      std::unique_ptr<TFontTable> table = NewTable(tag);
      ASSERT_NO_THROW(testing::Load(*table, it->second)) << font << " " << tag;
      // Hex keeps binary bytes from breaking the format of one line per table with tab-separated
      // fields.
      manifest += font + "\t" + tag + "\t" + testing::Hex(testing::Saved(*table)) + "\n";
      ++tables;
    }
  }
  const std::string manifestPath = std::string(VC_BINARY_DIR) + "/tables-head-hhea-post-gasp-manifest.txt";
  WriteIfChanged(manifestPath, manifest);
  const auto result = vc::testing::RunOracleCached("tables/oracle/table_head_hhea_post_gasp_compare.py", {manifestPath});
  ASSERT_EQ(result.Status, 0) << result.Output;
  const std::vector<std::string> lines = result.Lines();
  // rfind with position 0 matches only at the start of the line, so npos means no mismatch was
  // reported. EXPECT lets the loop go on and show every failing line.
  for (const std::string& line : lines) EXPECT_EQ(line.rfind("MISMATCH", 0), std::string::npos) << line;
  ASSERT_FALSE(lines.empty());
  // The count must equal the number of tables written, so a script that stopped early or skipped
  // lines fails even without a mismatch.
  EXPECT_EQ(lines.back(), "checked " + std::to_string(tables));
}

TEST(TableHeadHheaPostGaspFonts, DamagedTablesLoadOrRaise) {
  const char* const fonts[] = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf",
      "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf",
      "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
  };
  uint32_t seed = 1;
  for (const char* font : fonts) {
    // A missing font is a failure, but the remaining fonts are still tested.
    if (!std::filesystem::exists(font)) {
      ADD_FAILURE() << font << " missing";
      continue;
    }
    const auto found = testing::ReadFontTables(font);
    for (const char* tag : kTags) {
      auto it = found.find(tag);
      if (it == found.end()) continue;
      // Tables of up to 4096 bytes are cut at every length, so a 54-byte head gives 54 shortened
      // copies plus 200 with changed bytes. The seed moves on with each table tested.
      const std::string failure = testing::ReadDamaged(
          it->second,
          [&](const std::string& aBytes) {
            std::unique_ptr<TFontTable> table = NewTable(tag);
            testing::Load(*table, aBytes);
            testing::Saved(*table);
          },
          200, seed++);
      EXPECT_EQ(failure, "") << font << " " << tag;
    }
  }
}

}  // namespace
}  // namespace vc
