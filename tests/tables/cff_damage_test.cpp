// Damaged CFF tables under the sanitizers: Cantarell's table truncated,
// byte-flipped and with single charstrings garbled either loads and draws
// or raises one of our exceptions; nothing reads outside the data or hangs.

#include <gtest/gtest.h>

#include <random>

#include "tables/cff/table_cff.h"
#include "tables/cff_test_support.h"

namespace vc {
namespace {

const char* const kCantarell = "/usr/share/fonts/opentype/cantarell/Cantarell-Bold.otf";

// Loads aTable and draws every glyph (or those given); counts the glyphs
// that raised. False when the table itself raised.
bool LoadAndDraw(const std::vector<uint8_t>& aTable, const std::vector<int>& aGlyphs = {}) {
  TTableCFF table(TTag("CFF "));
  try {
    TBytesStream s(aTable);
    table.LoadFromStream(s);
  } catch (const Exception&) {
    return false;
  }
  std::vector<int> glyphs = aGlyphs;
  if (glyphs.empty())
    for (int g = 0; g < table.GlyphCount(); ++g) glyphs.push_back(g);
  const auto lookup = [](int32_t code) { return code % 7 == 0 ? -1 : code; };
  for (int g : glyphs) {
    try {
      TCFFContourSink sink;
      table.GetGlyphOutlines(g, sink, lookup);
    } catch (const Exception&) {
    }
  }
  return true;
}

TEST(CFFDamage, TruncatedTablesLoadOrRaise) {
  const std::vector<uint8_t> cff = testing::SfntTable(testing::ReadFileBytes(kCantarell), 0, "CFF ");
  ASSERT_TRUE(LoadAndDraw(cff));
  std::mt19937 rng(20261218);
  std::uniform_int_distribution<size_t> length(0, cff.size() - 1);
  int loaded = 0;
  for (int i = 0; i < 120; ++i) {
    const size_t n = i < 20 ? static_cast<size_t>(i) : length(rng);
    loaded += LoadAndDraw(std::vector<uint8_t>(cff.begin(), cff.begin() + static_cast<std::ptrdiff_t>(n)));
  }
  // Cut anywhere before the Private DICT's end, the table refuses to load.
  EXPECT_LT(loaded, 120);
}

TEST(CFFDamage, FlippedBytesLoadOrRaise) {
  const std::vector<uint8_t> cff = testing::SfntTable(testing::ReadFileBytes(kCantarell), 0, "CFF ");
  std::mt19937 rng(1218);
  std::uniform_int_distribution<size_t> at(0, cff.size() - 1);
  // The structures at the start (header, INDEXes, DICTs) are where flips hurt most.
  std::uniform_int_distribution<size_t> early(0, 600);
  std::uniform_int_distribution<int> value(0, 255);
  for (int i = 0; i < 150; ++i) {
    std::vector<uint8_t> damaged = cff;
    for (int k = 0; k < 1 + i % 6; ++k) damaged[i % 2 ? at(rng) : early(rng)] = static_cast<uint8_t>(value(rng));
    LoadAndDraw(damaged);
  }
}

TEST(CFFDamage, GarbledCharStringsDrawOrRaise) {
  const std::vector<uint8_t> cff = testing::SfntTable(testing::ReadFileBytes(kCantarell), 0, "CFF ");
  TTableCFF table(TTag("CFF "));
  TBytesStream s(cff);
  table.LoadFromStream(s);
  TCFFFontEntry& entry = *table.FirstFont();
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> glyph(0, table.GlyphCount() - 1);
  std::uniform_int_distribution<int> value(0, 255);
  int drawn = 0;
  for (int i = 0; i < 600; ++i) {
    const int g = glyph(rng);
    const TCFFSpan item = entry.CharStrings().Item(g);
    std::vector<uint8_t> garbled(item.Data, item.Data + item.Size);
    if (garbled.empty()) continue;
    std::uniform_int_distribution<size_t> at(0, garbled.size() - 1);
    switch (i % 3) {
      case 0:  // a few bytes changed
        for (int k = 0; k < 3; ++k) garbled[at(rng)] = static_cast<uint8_t>(value(rng));
        break;
      case 1:  // cut short
        garbled.resize(at(rng));
        break;
      default:  // noise
        for (uint8_t& b : garbled) b = static_cast<uint8_t>(value(rng));
    }
    try {
      TCFFContourSink sink;
      entry.CharStrings().LoadGlyphFromData({garbled.data(), garbled.size()}, entry.GetFDSubroutines(g),
                                            entry.GlyphMatrix(g), sink);
      ++drawn;
    } catch (const Exception&) {
    }
  }
  EXPECT_GT(drawn, 0);
}

}  // namespace
}  // namespace vc
