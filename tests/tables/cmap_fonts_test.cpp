// The cmap tables of the Debian fonts: read with the glyph count of `maxp`
// and compared with fontTools' reading; written again (after dropping empty
// records, as the exporter does), decoded by fontTools and checked by
// ots-sanitize in the font.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "runtime/streams_substream.h"
#include "support/oracle.h"
#include "tables/cmap_test_support.h"
#include "tables/table_cmap.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

namespace fs = std::filesystem;
using testing::FindFontTable;
using testing::FirstNonZero;
using testing::TCodeGlyphs;

// Font files, as "path" or "path#0" for the first face of a collection.
std::vector<std::string> DebianFonts() {
  std::vector<std::string> fonts;
  for (const char* folder : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/noto",
                             "/usr/share/fonts/opentype/cantarell", "/usr/share/fonts/truetype/inter-vf",
                             "/usr/share/fonts/opentype/noto"}) {
    // Iterating a folder that does not exist would throw. A missing package therefore just
    // shortens the list, and the test's minimum of 30 fonts catches it.
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file()) continue;
      if (ext == ".ttf" || ext == ".otf") fonts.push_back(entry.path().string());
      if (ext == ".ttc") fonts.push_back(entry.path().string() + "#0");
    }
  }
  // Directory order is unspecified. Sorting fixes the order of the oracle's arguments, the file
  // numbers and the fonts that the seeded sample picks.
  std::sort(fonts.begin(), fonts.end());
  return fonts;
}

struct TOracleRecord {
  int Platform = 0, Encoding = 0, Format = 0;
  TCodeGlyphs Mappings;
  // With the selector first, the default array comparison sorts by selector, then base, then
  // glyph.
  std::vector<std::array<int32_t, 3>> Sequences;  // selector, base, glyph (-1: default)
};

// The dump of cmap_dump.py, by font.
std::map<std::string, std::vector<TOracleRecord>> ParseDump(const std::string& aOutput) {
  std::map<std::string, std::vector<TOracleRecord>> fonts;
  // Points into the map. That stays valid while other fonts are added, because inserting into a
  // std::map does not move its elements.
  std::vector<TOracleRecord>* current = nullptr;
  std::istringstream lines(aOutput);
  for (std::string line; std::getline(lines, line);) {
    // Skips the tag and the blank after it. A line of one or two characters gives an empty stream,
    // so its loops add nothing.
    std::istringstream in(line.size() > 2 ? line.substr(2) : std::string());
    switch (line.empty() ? ' ' : line[0]) {
      case 'F': {
        std::string spec;
        in >> spec;
        // Creates the entry even when no record follows, so that looking the font up with at()
        // succeeds and yields an empty list.
        current = &fonts[spec];
        break;
      }
      case 'R': {
        TOracleRecord r;
        in >> r.Platform >> r.Encoding >> r.Format;
        current->push_back(r);
        break;
      }
      case 'M':
        // Needs an F and an R line before it, as do the S lines.
        for (int32_t code, glyph; in >> code >> glyph;) current->back().Mappings.emplace_back(code, glyph);
        break;
      case 'S':
        // The dump gives the base first; the stored triple starts with the selector.
        for (int32_t base, selector, glyph; in >> base >> selector >> glyph;)
          current->back().Sequences.push_back({selector, base, glyph});
        // Several S lines may add to one record, so the whole list is sorted again after each,
        // into the order that Sequences() also returns.
        std::sort(current->back().Sequences.begin(), current->back().Sequences.end());
        break;
    }
  }
  return fonts;
}

// Brings the subtable's sequences into the form of the dump. A default sequence has a negative
// glyph index here, such as minus its base, and -1 in the dump: base 0x4E00 with selector 0xFE00
// and glyph -0x4E00 becomes {0xFE00, 0x4E00, -1}.
std::vector<std::array<int32_t, 3>> Sequences(const TCmapEncodingSubTable& aSubTable) {
  std::vector<std::array<int32_t, 3>> out;
  for (const TVariationSequence& v : aSubTable.UnicodeVariationSequences().Items)
    out.push_back({v.Selector, v.Base, v.GlyphIndex < 0 ? -1 : v.GlyphIndex});
  std::sort(out.begin(), out.end());
  return out;
}


TEST(CmapFonts, DebianFontsReadAsFontToolsReadsThemAndWriteBack) {
  const std::vector<std::string> fonts = DebianFonts();
  // Without this minimum a machine lacking the fonts would run the loop over few or no files and
  // prove little.
  ASSERT_GE(fonts.size(), 30u) << "the Debian font packages are needed";
  const vc::testing::TOracleResult dump = vc::testing::RunOracleCached("tables/oracle/cmap_dump.py", fonts);
  ASSERT_EQ(dump.Status, 0);
  const auto expected = ParseDump(dump.Output);

  const vc::testing::TTempFolder temp("vc-cmap");
  std::ofstream manifest(temp.Path() + "/manifest.txt");
  // A fixed seed, together with the sorted font list, picks the same sample on each run over the
  // same fonts.
  std::mt19937 random(24);
  std::map<int, int> formatsSeen;
  int index = 0;
  for (const std::string& spec : fonts) {
    SCOPED_TRACE(spec);
    // Without a '#' find returns npos, and substr then keeps the whole path.
    const std::string path = spec.substr(0, spec.find('#'));
    TFileStream file(path, TFileMode::fmOpenRead);
    int64_t offset = 0, length = 0;
    ASSERT_TRUE(FindFontTable(file, 0, TTag("maxp"), offset, length));
    // In `maxp` the glyph count follows the four-byte version. It is read before offset and length
    // are reused for `cmap`.
    file.SetPosition(offset + 4);
    const uint16_t numGlyphs = ReadUInt16BE(file);
    ASSERT_TRUE(FindFontTable(file, 0, TTag("cmap"), offset, length));
    // Subtable offsets in `cmap` count from the start of the table, so the table is read through a
    // window that begins there.
    TSubStream window(file, offset, length);
    TTableCmap table;
    table.InitializeNumGlyphs(numGlyphs);
    table.LoadFromStream(window);

    const std::vector<TOracleRecord>& records = expected.at(spec);
    // Has to stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(table.NumberOfEncodingTables(), static_cast<int>(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
      const TOracleRecord& r = records[i];
      const TCmapEncodingTableEntry& entry = *table.GetCmapEncodingTableEntry(static_cast<int>(i));
      SCOPED_TRACE(std::to_string(r.Platform) + "/" + std::to_string(r.Encoding));
      EXPECT_EQ(entry.PlatFormID, r.Platform);
      EXPECT_EQ(entry.PlatformSpecificEncodingID, r.Encoding);
      EXPECT_EQ(entry.CmapEncodingSubTable->SubTableFormat(), r.Format);
      EXPECT_EQ(FirstNonZero(*entry.CmapEncodingSubTable), r.Mappings);
      EXPECT_EQ(Sequences(*entry.CmapEncodingSubTable), r.Sequences);
      ++formatsSeen[r.Format];
    }

    // Comes after the comparison: dropping records earlier would shift the indexes against the
    // dump.
    table.RemoveEmptyParts();
    TMemoryStream written;
    table.SaveToStream(written);
    // Reading our table again gives the same bytes.
    TTableCmap again;
    // Writing left the position at the end of the stream.
    written.SetPosition(0);
    again.LoadFromStream(written);
    TMemoryStream rewritten;
    again.SaveToStream(rewritten);
    EXPECT_TRUE(SameStreamContent(written, rewritten));

    // Numbered, because a font's path holds slashes and cannot serve as a file name.
    const std::string tablePath = temp.Path() + "/" + std::to_string(index++) + ".cmap";
    written.SaveToFile(tablePath);
    // ots-sanitize for every family but a sample of the many Noto fonts.
    const bool ots = path.find("/truetype/noto/") == std::string::npos || random() % 8 == 0;
    // One line per font, split by tabs: the font, the written table and whether ots-sanitize shall
    // run. The random number is drawn only for paths under truetype/noto, as || stops at a true
    // left side.
    manifest << spec << '\t' << tablePath << '\t' << (ots ? 1 : 0) << '\n';
  }
  // Flushes the manifest to disk before the script opens it.
  manifest.close();
  // Guards the coverage: if no installed font held one of these formats any more, the comparisons
  // above would pass without testing it.
  for (int format : {4, 6, 12, 14}) EXPECT_GT(formatsSeen[format], 0) << format;

  const vc::testing::TOracleResult check =
      vc::testing::RunOracle("tables/oracle/cmap_check_written.py", {temp.Path() + "/manifest.txt"});
  ASSERT_EQ(check.Status, 0);
  int ok = 0;
  for (const std::string& line : check.Lines()) {
    if (line.rfind("OK ", 0) == 0)
      ++ok;
    else
      ADD_FAILURE() << line;
  }
  // Catches a font for which the script printed no line at all, which the loop above cannot
  // notice.
  EXPECT_EQ(ok, static_cast<int>(fonts.size()));
}

}  // namespace
}  // namespace vc
