// Item variation stores of real fonts against fontTools and HarfBuzz: Inter's
// HVAR and GDEF stores evaluated on a grid of locations, Inter's advances as
// shaped, both stores written and decompiled again, a store with 32-bit
// deltas, Inter's advance deltas built into a new store and map, and the
// MVAR records of the small variable fixture applied at its masters.
//
// The HVAR/MVAR headers and the advance-width map are walked by small readers
// here until the variation-table import reads them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "font_axes_reader.h"
#include "fontdata/font_stream_helpers.h"
#include "runtime/streams_substream.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/item_variation_store.h"
#include "variation/item_variation_store_builder.h"
#include "variation/variation_axes.h"
#include "../support/oracle.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

using testing::FindTable;
using testing::RunOracle;
using testing::RunOracleCached;

// Holds TItemVariationStore to the answers of outside programs: an oracle script is run with a
// mode word, and its text lines are split into words, the first of which tells the kind of line.
// TFontFile finds tables in a font and hands the store a window on its bytes. The tests then
// compare deltas evaluated at the listed locations, rows written and decoded again, and a store
// built anew from single glyphs. Order matters in the parsing, since the position of a location
// line decides which column of a row belongs to it.
const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
const char* kOracle = "variation/oracle/ivs_oracle.py";

std::string DataPath(const char* aName) { return std::string(VC_SOURCE_DIR) + "/tests/data/variation/" + aName; }

std::vector<std::string> Words(const std::string& aLine) {
  std::vector<std::string> words;
  std::istringstream in(aLine);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}


// A font file with its tables found by tag.
struct TFontFile {
  explicit TFontFile(const std::string& aPath) { Font.LoadFromFile(aPath); }
  // Throws when the table is missing. Besides returning the offset it leaves the table's length in
  // fLength, overwriting that of the table asked for before.
  uint32_t TableOffset(const char* aTag) {
    uint32_t offset = 0, length = 0;
    if (!FindTable(Font, aTag, offset, length)) throw std::runtime_error(std::string("no table ") + aTag);
    fLength = length;
    return offset;
  }
  int AxisCount() {
    Font.SetPosition(TableOffset("fvar") + 8);
    return ReadUInt16BE(Font);
  }
  // Loads the store at aStoreOffset of table aTag; the window ends with the table.
  void LoadStore(const char* aTag, uint32_t aStoreOffset, TItemVariationStore& aStore) {
    // Read first, because AxisCount looks up fvar and so overwrites fLength; the lookup of aTag
    // after it leaves the length the window needs.
    const int axes = AxisCount();
    const uint32_t table = TableOffset(aTag);
    // Offsets inside a store count from its own start, so the stream has to begin there. A store
    // at 20 in a table of 1000 bytes gets a window of 980.
    TSubStream window(Font, table + aStoreOffset, fLength - aStoreOffset);
    aStore.LoadFromStream(window, axes);
  }
  uint32_t U32(uint32_t aAt) {
    Font.SetPosition(aAt);
    return ReadUInt32BE(Font);
  }
  uint16_t U16(uint32_t aAt) {
    Font.SetPosition(aAt);
    return ReadUInt16BE(Font);
  }
  void LoadHVAR(TItemVariationStore& aStore) { LoadStore("HVAR", U32(TableOffset("HVAR") + 4), aStore); }
  void LoadGDEF(TItemVariationStore& aStore) { LoadStore("GDEF", U32(TableOffset("GDEF") + 14), aStore); }
  // The advance-width map of HVAR: (outer, inner) per glyph.
  std::vector<std::pair<int, int>> AdvanceMap(int aGlyphCount) {
    const uint32_t hvar = TableOffset("HVAR");
    Font.SetPosition(hvar + U32(hvar + 8));
    const uint8_t format = ReadUInt8(Font);
    const uint8_t entryFormat = ReadUInt8(Font);
    const uint32_t count = format == 1 ? ReadUInt32BE(Font) : ReadUInt16BE(Font);
    // Bits 4 and 5 hold the entry size minus one, the low four bits the inner bit count minus one.
    // For 0x13 that is two bytes and four bits, so an entry 0x0025 means outer 2, inner 5.
    const int size = ((entryFormat >> 4) & 3) + 1, innerBits = (entryFormat & 0xF) + 1;
    // The table may list fewer entries than there are glyphs: the last one then serves the later
    // glyphs, and the list is padded with it. This needs at least one entry.
    std::vector<std::pair<int, int>> map;
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t v = ReadUIntN(Font, size);
      map.emplace_back(int(v >> innerBits), int(v & ((1u << innerBits) - 1)));
    }
    while (int(map.size()) < aGlyphCount) map.push_back(map.back());
    return map;
  }

  TMemoryStream Font;

private:
  uint32_t fLength = 0;
};

// Parses the oracle's "L i n..." lines.
std::vector<TVarTuple> Locations(const std::vector<std::string>& aLines) {
  std::vector<TVarTuple> locations;
  for (const std::string& line : aLines) {
    const auto w = Words(line);
    if (w[0] != "L") continue;
    // Words 0 and 1 are the tag and the index. The index is not used: a location is known by its
    // position in the list.
    TVarTuple t;
    for (size_t i = 2; i < w.size(); ++i) t.Add(std::stod(w[i]));
    locations.push_back(t);
  }
  return locations;
}

void ExpectRowsMatchFontTools(const char* aTag, const TItemVariationStore& aStore) {
  const auto lines = RunOracleCached(kOracle, {"rows", kInter, aTag}).Lines();
  const auto locations = Locations(lines);
  ASSERT_EQ(locations.size(), 24u);
  int rows = 0, mismatches = 0;
  for (const std::string& line : lines) {
    const auto w = Words(line);
    if (w[0] != "R") continue;
    ++rows;
    const int outer = std::stoi(w[1]), inner = std::stoi(w[2]);
    for (size_t i = 0; i < locations.size(); ++i) {
      // A row reads R, outer, inner, then one delta per location, so location 0 is word 3.
      const int expected = std::stoi(w[3 + i]);
      const int got = aStore.GetDelta(locations[i], outer, inner);
      // The counter goes up only on a difference; nine are printed in full, the rest are just
      // counted.
      if (got != expected && ++mismatches < 10)
        ADD_FAILURE() << aTag << " row " << outer << "/" << inner << " at location " << i << ": " << got << " != " << expected;
    }
  }
  // Rows are counted on our side too, since the loop above would not notice rows that the oracle
  // left out.
  int ours = 0;
  for (int i = 0; i < aStore.ItemVariationDataSubtables().Count(); ++i)
    ours += aStore.ItemVariationDataSubtables().Items(i).DeltaSets().Count();
  EXPECT_EQ(rows, ours) << aTag;
  EXPECT_EQ(mismatches, 0) << aTag;
}

TEST(ItemVariationStoreInter, DeltasMatchFontTools) {
  TFontFile font(kInter);
  TItemVariationStore hvar, gdef;
  font.LoadHVAR(hvar);
  font.LoadGDEF(gdef);
  EXPECT_EQ(hvar.VariationRegionList().Count(), 5);
  EXPECT_EQ(hvar.ItemVariationDataSubtables().Count(), 31);
  EXPECT_EQ(gdef.ItemVariationDataSubtables().Count(), 52);
  ExpectRowsMatchFontTools("HVAR", hvar);
  ExpectRowsMatchFontTools("GDEF", gdef);
}

TEST(ItemVariationStoreInter, ShapedAdvancesAreDefaultPlusDelta) {
  TFontFile font(kInter);
  TItemVariationStore hvar;
  font.LoadHVAR(hvar);
  const auto locations = Locations(RunOracleCached(kOracle, {"rows", kInter, "HVAR"}).Lines());
  std::map<int, int> defaults;
  std::vector<std::vector<int>> shaped;
  for (const std::string& line : RunOracleCached(kOracle, {"hb", kInter}).Lines()) {
    const auto w = Words(line);
    if (w[0] == "A") defaults[std::stoi(w[1])] = std::stoi(w[2]);
    if (w[0] == "H") {
      // An H line carries pairs of glyph index and advance from word 2 on; each line becomes one
      // entry, in the order of the locations.
      shaped.emplace_back();
      for (size_t i = 2; i < w.size(); ++i) shaped.back().push_back(std::stoi(w[i]));
    }
  }
  ASSERT_EQ(shaped.size(), locations.size());
  const auto map = font.AdvanceMap(int(defaults.size()));
  int checked = 0, off = 0;
  for (size_t l = 0; l < locations.size(); ++l) {
    ASSERT_GT(shaped[l].size(), 2000u);
    for (size_t i = 0; i + 1 < shaped[l].size(); i += 2) {
      const int gid = shaped[l][i], advance = shaped[l][i + 1];
      if (advance == 0) continue;  // marks zeroed by the shaper
      const auto [outer, inner] = map.at(size_t(gid));
      const int expected = defaults.at(gid) + hvar.GetDelta(locations[l], outer, inner);
      ++checked;
      // One unit of difference passes: with 1300 expected, 1301 is accepted and 1302 counted.
      if (std::abs(advance - expected) > 1 && ++off < 10)
        ADD_FAILURE() << "glyph " << gid << " at location " << l << ": " << advance << " != " << expected;
    }
  }
  EXPECT_GT(checked, 20000);
  EXPECT_EQ(off, 0);
}

// The rows of a store decompiled by fontTools: per outer index the region
// indexes and rows.
struct TDecoded {
  // Keyed by outer index; a subtable without regions gets no key at all, because a key arises only
  // when an index is appended.
  std::map<int, std::vector<int32_t>> Regions;
  std::map<std::pair<int, int>, std::vector<int32_t>> Rows;
  std::map<int, int64_t> Offsets;
};

TDecoded Decode(const vc::testing::TTempFolder& aDir, const std::vector<uint8_t>& aBytes, int aAxes) {
  const std::string path = aDir.Write("store.bin", aBytes);
  const auto result = RunOracle(kOracle, {"decode", path, std::to_string(aAxes)});
  EXPECT_EQ(result.Status, 0);
  TDecoded d;
  for (const std::string& line : result.Lines()) {
    const auto w = Words(line);
    std::vector<int32_t> values;
    if (w[0] == "axis") ADD_FAILURE() << line;
    if (w[0] == "O") d.Offsets[std::stoi(w[1])] = std::stoll(w[2]);
    if (w[0] == "S")
      for (size_t i = 3; i < w.size(); ++i) d.Regions[std::stoi(w[1])].push_back(std::stoi(w[i]));
    // Stored even when no values follow, so rows of a subtable without regions are counted as
    // well.
    if (w[0] == "R") {
      for (size_t i = 3; i < w.size(); ++i) values.push_back(std::stoi(w[i]));
      d.Rows[{std::stoi(w[1]), std::stoi(w[2])}] = values;
    }
  }
  return d;
}

void ExpectDecodedEquals(const TDecoded& d, const TItemVariationStore& aStore) {
  const auto& subtables = aStore.ItemVariationDataSubtables();
  size_t rows = 0;
  for (int s = 0; s < subtables.Count(); ++s) {
    const auto& subtable = subtables.Items(s);
    EXPECT_EQ(d.Regions.count(s) ? d.Regions.at(s) : std::vector<int32_t>{}, subtable.RegionIndexes().Items()) << s;
    for (int r = 0; r < subtable.DeltaSets().Count(); ++r, ++rows) {
      auto it = d.Rows.find({s, r});
      // Leaves the function before the end iterator would be dereferenced below.
      ASSERT_NE(it, d.Rows.end()) << s << "/" << r;
      EXPECT_EQ(it->second, subtable.DeltaSets().Items(r).Values()) << s << "/" << r;
    }
  }
  // The loop looked up only rows the store has; this catches additional ones in the decoded file.
  EXPECT_EQ(d.Rows.size(), rows);
  // equal subtables, and only those, share an offset
  for (int a = 0; a < subtables.Count(); ++a)
    for (int b = a + 1; b < subtables.Count(); ++b)
      EXPECT_EQ(d.Offsets.at(a) == d.Offsets.at(b), subtables.Items(a).Same(subtables.Items(b))) << a << "," << b;
}

TEST(ItemVariationStoreInter, WrittenStoresDecodeToTheSameRows) {
  TFontFile font(kInter);
  const vc::testing::TTempFolder dir("vc-ivs");
  for (const char* tag : {"HVAR", "GDEF"}) {
    TItemVariationStore store;
    if (std::string(tag) == "HVAR")
      font.LoadHVAR(store);
    else
      font.LoadGDEF(store);
    TMemoryStream out;
    store.SaveToStream(out, 2);
    // Checked by the outside decoder first: reading back with our own code alone would hide a
    // mistake made alike in writing and reading.
    ExpectDecodedEquals(Decode(dir, out.Bytes(), 2), store);
    TItemVariationStore back;
    out.SetPosition(0);
    back.LoadFromStream(out, 2);
    ASSERT_EQ(back.ItemVariationDataSubtables().Count(), store.ItemVariationDataSubtables().Count());
    for (int i = 0; i < store.ItemVariationDataSubtables().Count(); ++i)
      EXPECT_TRUE(back.ItemVariationDataSubtables().Items(i).Same(store.ItemVariationDataSubtables().Items(i))) << tag << i;
  }
}

TEST(ItemVariationStore, LongWordsReadAndWrittenExactly) {
  TMemoryStream file;
  file.LoadFromFile(DataPath("ivs-longwords.bin"));
  TItemVariationStore store;
  store.LoadFromStream(file, 2);
  ASSERT_EQ(store.ItemVariationDataSubtables().Count(), 2);
  const auto& longs = store.ItemVariationDataSubtables().Items(0);
  EXPECT_EQ(longs.DeltaSets().Items(0).Values(), (std::vector<int32_t>{70000, 5, -3}));
  EXPECT_EQ(longs.DeltaSets().Items(1).Values(), (std::vector<int32_t>{1, -70000, 200}));
  EXPECT_EQ(longs.DeltaSets().Items(2).Values(), (std::vector<int32_t>{0, 0, 0}));
  const auto& shorts = store.ItemVariationDataSubtables().Items(1);
  EXPECT_EQ(shorts.RegionIndexes().Items(), (std::vector<int32_t>{2, 0}));
  // -129 lies just below the range of a signed byte, so the first column needs a word, while 127
  // is the largest value a byte holds.
  EXPECT_EQ(shorts.DeltaSets().Items(1).Values(), (std::vector<int32_t>{-129, 127}));
  // all three regions peak at (1, -1)
  EXPECT_EQ(store.GetDelta(TVarTuple{1, -1}, 0, 1), 1 - 70000 + 200);
  EXPECT_EQ(store.GetDelta(TVarTuple{0.5, 0}, 0, 0), 35000);

  TMemoryStream out;
  store.SaveToStream(out, 2);
  const vc::testing::TTempFolder dir("vc-ivs");
  ExpectDecodedEquals(Decode(dir, out.Bytes(), 2), store);
}

// Inter's advance deltas collected per glyph (only the non-zero ones) and
// built into a new store: every glyph keeps its deltas.
TEST(ItemVariationStoreInter, BuiltAdvanceStoreKeepsEveryGlyphsDeltas) {
  TFontFile font(kInter);
  TItemVariationStore original;
  font.LoadHVAR(original);
  font.Font.SetPosition(font.TableOffset("maxp") + 4);
  const int glyphs = ReadUInt16BE(font.Font);
  const auto map = font.AdvanceMap(glyphs);

  TItemVariationStore built;
  // Regions go in first and must keep their numbers, because the entries and the expected values
  // below use the region indexes of the original store.
  for (int r = 0; r < original.VariationRegionList().Count(); ++r)
    ASSERT_EQ(built.ForceRegion(original.VariationRegionList().Items(r)), r);
  TDeltaSetIndexMap indexMap;
  std::vector<std::map<int, int>> expected;
  for (int g = 0; g < glyphs; ++g) {
    // Also made for glyphs whose deltas are all zero, so that entry g of the map always belongs to
    // glyph g.
    auto entry = std::make_unique<TItemVariationOptimizeEntry>();
    const auto& subtable = original.ItemVariationDataSubtables().Items(map[size_t(g)].first);
    const auto& row = subtable.DeltaSets().Items(map[size_t(g)].second);
    expected.emplace_back();
    for (int c = 0; c < row.Count(); ++c)
      if (row.Get(c) != 0) {
        entry->Add(subtable.RegionIndexes().Get(c), row.Get(c));
        expected.back()[subtable.RegionIndexes().Get(c)] = row.Get(c);
      }
    // Has to come before the move, which leaves entry null. The record itself stays at its
    // address, as moving a unique_ptr does not move the object.
    indexMap.Add(&entry->ValueRecord());
    built.CollectVariation(std::move(entry));
  }
  // Has to run between the last CollectVariation and the two saves below, as it turns the
  // collected entries into subtables and rows.
  built.ProcessCollectedEntries();

  // every wide column precedes every byte column
  for (const auto& s : built.ItemVariationDataSubtables().List()) {
    // With 2 wide columns out of 5, columns 0 and 1 must each hold a value beyond a signed byte
    // and columns 2 to 4 must not.
    const int words = s->DeltaSets().CalcShortDeltaCount();
    for (int c = words; c < s->RegionIndexes().Count(); ++c) EXPECT_TRUE(s->DeltaSets().IndexFitsInINT8(c));
    for (int c = 0; c < words; ++c) EXPECT_FALSE(s->DeltaSets().IndexFitsInINT8(c));
  }

  TMemoryStream storeBytes, mapBytes;
  built.SaveToStream(storeBytes, 2);
  indexMap.SaveToStream(mapBytes);
  const vc::testing::TTempFolder dir("vc-ivs");
  const TDecoded decoded = Decode(dir, storeBytes.Bytes(), 2);
  const std::string mapPath = dir.Write("map.bin", mapBytes.Bytes());
  const auto mapLines = RunOracle(kOracle, {"map", mapPath, std::to_string(glyphs)}).Lines();
  ASSERT_EQ(int(mapLines.size()), glyphs);
  int wrong = 0;
  for (const std::string& line : mapLines) {
    const auto w = Words(line);
    const int gid = std::stoi(w[1]), outer = std::stoi(w[2]), inner = std::stoi(w[3]);
    std::map<int, int> got;
    const auto& regions = decoded.Regions.count(outer) ? decoded.Regions.at(outer) : std::vector<int32_t>{};
    const auto& row = decoded.Rows.at({outer, inner});
    // Zeros are dropped as they were in expected: glyphs sharing a subtable may have cells for
    // regions they do not use.
    for (size_t c = 0; c < regions.size(); ++c)
      if (row.at(c) != 0) got[regions[c]] = row[c];
    if (got != expected[size_t(gid)] && ++wrong < 10) ADD_FAILURE() << "glyph " << gid;
  }
  EXPECT_EQ(wrong, 0);
  TMemoryStream originalBytes;
  original.SaveToStream(originalBytes, 2);
  std::cout << "[ sizes    ] Inter advance store: built " << storeBytes.Size() << " + map " << mapBytes.Size()
            << " bytes, original store " << originalBytes.Size() << " bytes\n";
}

TEST(ItemVariationStore, MVARRecordsAppliedAtTheMasters) {
  const std::string path = DataPath("designspace-var.ttf");
  TFontFile font(path);
  const uint32_t mvar = font.TableOffset("MVAR");
  // MVAR gives the record size at byte 6, the record count at 8, a 16-bit store offset at 10 and
  // the records from 12 on.
  const uint16_t recordSize = font.U16(mvar + 6), count = font.U16(mvar + 8);
  TItemVariationStore store;
  font.LoadStore("MVAR", font.U16(mvar + 10), store);
  TMVValueRecords records;
  for (int i = count - 1; i >= 0; --i) {  // reversed, so sorting has work to do
    // Steps by the size stated in the table, so records longer than the eight bytes read here
    // would still be found.
    font.Font.SetPosition(mvar + 12 + uint32_t(i) * recordSize);
    TMVValueRecord& r = records.Add();
    r.valueTag = ReadTag(font.Font);
    r.deltaSetOuterIndex = ReadUInt16BE(font.Font);
    r.deltaSetInnerIndex = ReadUInt16BE(font.Font);
  }
  records.SortByTag();
  for (int i = 1; i < records.Count(); ++i)
    EXPECT_LT(TagToULong(records.Items(i - 1).valueTag), TagToULong(records.Items(i).valueTag));

  std::map<std::string, int> defaults;
  std::map<int, TVarTuple> peaks;
  std::map<int, std::map<std::string, int>> expected;
  for (const std::string& line : RunOracle(kOracle, {"mvar", path}).Lines()) {
    const auto w = Words(line);
    // D gives a tag's default, P the two coordinates of a master's peak, V the value of a tag at
    // that master.
    if (w[0] == "D") defaults[w[1]] = std::stoi(w[2]);
    if (w[0] == "P") peaks[std::stoi(w[1])] = TVarTuple{std::stod(w[2]), std::stod(w[3])};
    if (w[0] == "V") expected[std::stoi(w[1])][w[2]] = std::stoi(w[3]);
  }
  ASSERT_EQ(peaks.size(), 4u);
  TVariationAxes axes;
  // The order sets the meaning of the coordinates: the first number of each peak is wght, the
  // second wdth.
  for (const char* tag : {"wght", "wdth"}) axes.AddVariationAxis(-1)->InitByTag(tag);
  axes.RebuildIds();
  TFontMasters masters(&axes);
  for (const auto& [i, peak] : peaks) {
    TFontMaster* master = masters.AddMasterAt(peak, false);
    // ProcessDelta adds, so the difference to the present value brings the metric to the default:
    // from 1 to 700 takes 699. Apply then only has to add the variation.
    for (const auto& [tag, value] : defaults) master->Metrics().ProcessDelta(TTag(tag), value - master->Metrics().Value(TTag(tag)));
    for (int r = 0; r < records.Count(); ++r) store.Apply(*master, records.Items(r));
    for (const auto& [tag, value] : expected.at(i)) EXPECT_EQ(master->Metrics().Value(TTag(tag)), value) << tag << " at master " << i;
  }
}

}  // namespace
}  // namespace vc
