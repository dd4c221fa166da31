// Single, multiple and alternate substitution subtables of real fonts: read,
// prepared and split as before a font save, written, and decoded by
// fontTools, give the glyph mappings fontTools reads from the font.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "layout/lookups/lookup_writer_fixture.h"
#include "layout/lookups/otlf_gsub_alternate.h"
#include "layout/lookups/otlf_gsub_multiple.h"
#include "layout/lookups/otlf_gsub_single.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

using SubstFontsTest = testing::LookupWriterTest;

// A read that runs past the end of the file leaves the stream failed, so the result is an empty
// vector and not a partly filled one. The caller takes empty to mean that the range the oracle
// named could not be read.
std::vector<uint8_t> FileBytes(const std::string& aPath, int64_t aOffset, int64_t aLength) {
  std::ifstream in(aPath, std::ios::binary);
  in.seekg(aOffset);
  std::vector<uint8_t> bytes(static_cast<size_t>(aLength));
  in.read(reinterpret_cast<char*>(bytes.data()), aLength);
  return in ? bytes : std::vector<uint8_t>{};
}

TEST_F(SubstFontsTest, RealSubtablesWriteTheMappingsFontToolsReads) {
  struct TFont {
    std::string Path;
    std::string Face;
  };
  const std::vector<TFont> fonts = {
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "-1"},
      {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", "-1"},
      {"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf", "-1"},
      {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "0"},
  };
  // The key is the lookup type number from the oracle's sub lines. The value pairs the factory for
  // the lookup class with the tag handed to Decode. A type outside 1 to 3 makes kinds.at throw.
  const std::map<int, std::pair<TLookupClass, std::string>> kinds = {
      {1, {&TGSUBSingleLookup::New, "ssub"}},
      {2, {&TGSUBMultipleLookup::New, "msub"}},
      {3, {&TGSUBAlternateLookup::New, "asub"}},
  };
  testing::TTempFolder folder("vc-subst");
  for (const TFont& font : fonts) {
    SCOPED_TRACE(font.Path);
    // A font that is not installed is skipped, so on such a machine its mappings go unchecked and
    // the test can still pass.
    if (!std::ifstream(font.Path)) continue;
    const testing::TOracleResult oracle = testing::RunOracleCached("layout/oracle/subst_subtables.py", {font.Path, font.Face});
    ASSERT_EQ(oracle.Status, 0);
    std::vector<uint8_t> gsub;
    // Per lookup type: the subtables written (each one's parts after the
    // split, then "-") and what fontTools reads from the font.
    std::map<int, std::string> hexes;
    std::map<int, std::vector<std::vector<std::string>>> expected;
    for (const std::string& line : oracle.Lines()) {
      std::istringstream in(line);
      std::vector<std::string> words{std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
      // The glyphs and gsub lines have to come before the sub lines of a font: lookups are built
      // over the glyphs made here and read from the bytes loaded below.
      if (words[0] == "glyphs") {
        MakeFont(std::stoi(words[1]));
        continue;
      }
      if (words[0] == "gsub") {
        gsub = FileBytes(font.Path, std::stoll(words[1]), std::stoll(words[2]));
        ASSERT_FALSE(gsub.empty());
        continue;
      }
      // sub L K TYPE AT MAP...
      SCOPED_TRACE(line.substr(0, 40));
      const int type = std::stoi(words[3]);
      std::unique_ptr<TAbstractFeatureSetLookup> lookup = kinds.at(type).first(&Set());
      TOpenTypeFeatureFontStream stream;
      // The stream gets the whole table and is then moved to AT, since the subtable's position is
      // counted from the start of the GSUB bytes.
      stream.WriteBuffer(gsub.data(), static_cast<int64_t>(gsub.size()));
      stream.SetPosition(std::stoll(words[4]));
      {
        TFastGlyphIdScope fast(&Set());  // as the layout table reader reads
        lookup->AddSubTable()->LoadFromFontStream(stream);
      }
      lookup->PrepareForFontSave();
      lookup->SplitLargeSubTables();
      for (const TAbstractFeatureSetLookupSub* sub : lookup->SubTables()) hexes[type] += Write(*sub) + "\n";
      hexes[type] += "-\n";
      // One entry goes in for each "-" line written, so entry i here and entry i of the decoded
      // groups belong to the same lookup. The mappings start at word 5, after sub, L, K, TYPE and
      // AT.
      expected[type].emplace_back(words.begin() + 5, words.end());
    }
    for (const auto& [type, text] : hexes) {
      SCOPED_TRACE(kinds.at(type).second);
      // Per lookup, the first subtable that covers a glyph decides it.
      std::vector<std::vector<std::string>> got;
      std::map<int, std::string> written;
      for (const std::string& decoded : Decode(kinds.at(type).second, {"@" + folder.Write("subtables.hex", text)})) {
        // This line closes a group: the mappings gathered since the previous one become one entry.
        // The map yields them by rising glyph id, which is the order the vector comparison needs
        // from the oracle.
        if (decoded == "lookup") {
          got.emplace_back();
          for (const auto& [glyph, output] : written) got.back().push_back(std::to_string(glyph) + ">" + output);
          written.clear();
        } else if (decoded.starts_with("map ")) {
          const size_t arrow = decoded.find('>');
          // emplace keeps the value already stored, which gives the earlier subtable precedence;
          // operator[] would let a later one overwrite it. For "map 12>34" the arrow is at 6, so
          // the glyph is the 2 characters from 4, "12", and the output is "34".
          written.emplace(std::stoi(decoded.substr(4, arrow - 4)), decoded.substr(arrow + 1));
        }
      }
      ASSERT_EQ(got.size(), expected[type].size());
      for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[type][i]) << "lookup " << i;
    }
    EXPECT_FALSE(hexes.empty());
  }
}

}  // namespace
}  // namespace vc
