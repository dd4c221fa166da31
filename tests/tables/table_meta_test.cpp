// meta: the layouts we write, read back by fontTools; tables fontTools makes,
// read by us; other versions, long and repeated maps, bad text and damaged
// tables.

#include "tables/table_meta.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/oracle.h"
#include "fontdata/fontglobalmetrics.h"
#include "runtime/streams_substream.h"
#include "table_metrics_test_support.h"

namespace vc {
namespace {

using testing::LoadBytes;
using testing::SavedBytes;
using testing::TBytes;
using testing::ToHex;

// Checks TTableMeta against expected bytes and against fontTools in both directions, with the
// oracle script compiling maps to a table or listing the maps of ours. Bytes cross to and from the
// script as hex text, which FromHex and ToHex convert. The layout worked out by hand in these
// tests is a 16-byte header, 12 bytes for each map record, then the texts. Failure tests load into
// a table that already holds text and check that the text survives.
constexpr const char* kOracle = "tables/oracle/meta_tables.py";

// Turns each pair of digits into one byte; an odd last digit is dropped.
std::string FromHex(const std::string& aHex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < aHex.size(); i += 2) bytes += static_cast<char>(std::stoi(aHex.substr(i, 2), nullptr, 16));
  return bytes;
}

// fontTools' table of these maps.
std::string FontToolsTable(const std::vector<std::string>& aMaps) {
  std::vector<std::string> args = {"compile"};
  args.insert(args.end(), aMaps.begin(), aMaps.end());
  const auto result = vc::testing::RunOracleCached(kOracle, args);
  EXPECT_EQ(result.Status, 0);
  // EXPECT does not stop the function, so a script that printed nothing must not lead to reading
  // Lines()[0].
  return result.Lines().empty() ? std::string() : FromHex(result.Lines()[0]);
}

// The maps fontTools finds in aBytes, "<tag> <hex>" each.
std::vector<std::string> FontToolsMaps(const std::string& aBytes) {
  const auto result = vc::testing::RunOracleCached(kOracle, {"decompile", ToHex(aBytes)});
  EXPECT_EQ(result.Status, 0);
  return result.Lines();
}

TEST(TableMeta, SavedLayoutsAreWhatFontToolsReads) {
  // Offsets follow from the record count: one map puts the text at 16 + 12 = 28, two put it at 40,
  // and the second text starts at 40 + 4 = 44. An empty language text gets no record.
  const struct {
    std::string Dlng, Slng, Bytes;
    std::vector<std::string> Maps;
  } cases[] = {
      {"", "Latn", TBytes().U32(1).U32(0).U32(28).U32(1).Text("slng").U32(28).U32(4).Text("Latn"),
       {"slng " + ToHex("Latn")}},
      {"Latn", "Latn, Cyrl",
       TBytes().U32(1).U32(0).U32(40).U32(2).Text("dlng").U32(40).U32(4).Text("slng").U32(44).U32(10).Text(
           "LatnLatn, Cyrl"),
       {"dlng " + ToHex("Latn"), "slng " + ToHex("Latn, Cyrl")}},
      {"", "", TBytes().U32(1).U32(0).U32(16).U32(0), {}},
  };
  for (const auto& c : cases) {
    TTableMeta table;
    table.fDataDlng = c.Dlng;
    table.fDataSlng = c.Slng;
    EXPECT_EQ(table.IsEmpty(), c.Dlng.empty() && c.Slng.empty());
    const std::string bytes = SavedBytes(table);
    EXPECT_EQ(bytes, c.Bytes);
    EXPECT_EQ(bytes.size(), c.Bytes.size());
    EXPECT_EQ(FontToolsMaps(bytes), c.Maps);
  }
}

TEST(TableMeta, ReadsTheLanguageMapsOfFontToolsTables) {
  const struct {
    std::vector<std::string> Maps;
    std::string Dlng, Slng;
  } cases[] = {
      {{"dlng=Latn, Cyrl"}, "Latn, Cyrl", ""},
      {{"slng=Hani, Jpan, Kore"}, "", "Hani, Jpan, Kore"},
      {{"appl=other data", "dlng=Arab", "slng=Arab, Latn"}, "Arab", "Arab, Latn"},
      {{"dlng=Latn, \xE6\x97\xA5\xE6\x9C\xAC"}, "Latn, \xE6\x97\xA5\xE6\x9C\xAC", ""},
  };
  // A tag such as appl is passed over without disturbing the two language maps.
  for (const auto& c : cases) {
    const std::string bytes = FontToolsTable(c.Maps);
    TTableMeta table;
    LoadBytes(table, bytes);
    EXPECT_EQ(table.fDataDlng, c.Dlng);
    EXPECT_EQ(table.fDataSlng, c.Slng);

    // Every cut of the table leaves its last map short.
    TBytesStream whole(bytes);
    for (int64_t n = 0; n < static_cast<int64_t>(bytes.size()); ++n) {
      TSubStream cut(whole, 0, n);
      EXPECT_THROW(table.LoadFromStream(cut), EReadException) << n;
    }
    // The failed loads above all ran on this table, and the text from the good load is still
    // there.
    EXPECT_EQ(table.fDataDlng, c.Dlng);
  }
}

TEST(TableMeta, LanguagesTravelThroughTheGlobalMetrics) {
  TGlobalMetrics global;
  global.fDataDlng = "Latn, Cyrl";
  TTableMeta table;
  // The export must overwrite this with the empty text of the global metrics, or it would be saved
  // as a map.
  table.fDataSlng = "stale";
  table.GlobalMetricsExport(global);
  TTableMeta reread;
  LoadBytes(reread, SavedBytes(table));
  TGlobalMetrics imported;
  // Likewise on import: a table without an slng map clears the old value.
  imported.fDataSlng = "stale";
  reread.GlobalMetricsImport(imported);
  EXPECT_EQ(imported.fDataDlng, "Latn, Cyrl");
  EXPECT_EQ(imported.fDataSlng, "");
}

TEST(TableMeta, OtherVersionsLongMapsAndRepeatedTags) {
  TTableMeta table;
  table.fDataDlng = "old";
  LoadBytes(table, TBytes().U32(2).U32(7).U32(28).U32(1).Text("dlng").U32(28).U32(4).Text("Latn"));
  // Version 2 raises nothing, but its well-formed map is ignored and the old text is dropped.
  EXPECT_TRUE(table.IsEmpty());
  // The new save starts over with version 1, flags 0 in place of 7, and no maps.
  EXPECT_EQ(SavedBytes(table), TBytes().U32(1).U32(0).U32(16).U32(0).Str());

  // A map above 10000 bytes is skipped; a later map of a tag replaces an
  // earlier one; flags become 0.
  const std::string longText(10001, 'x');
  // Three records put the texts at 16 + 3 * 12 = 52; the long one starts at 56 and the second dlng
  // text at 10057. The long text is 10001 bytes, one above the limit.
  LoadBytes(table, TBytes()
                       .U32(1).U32(5).U32(52).U32(3)
                       .Text("dlng").U32(52).U32(4)
                       .Text("slng").U32(56).U32(10001)
                       .Text("dlng").U32(52 + 4 + 10001).U32(4)
                       .Text("Latn").Text(longText).Text("Grek"));
  EXPECT_EQ(table.fDataDlng, "Grek");
  EXPECT_EQ(table.fDataSlng, "");
  EXPECT_EQ(table.fFlags, 0u);

  // Bytes that are no UTF-8 become U+FFFD.
  LoadBytes(table, TBytes().U32(1).U32(0).U32(28).U32(1).Text("slng").U32(28).U32(3).Text("a\xFF" "b"));
  // EF BF BD is U+FFFD in UTF-8. The literal is split before b, which would otherwise be read as
  // another hex digit of the escape.
  EXPECT_EQ(table.fDataSlng, "a\xEF\xBF\xBD" "b");
}

TEST(TableMeta, DamagedCountsAndOffsetsRaiseReadErrors) {
  TTableMeta table;
  table.fDataSlng = "kept";
  // In order: a huge count with no records, a length one byte too long, an offset past the end, an
  // unknown tag with a bad length, and a header without its count. In 32 bits 20 + 0xFFFFFFF0
  // wraps to 4, so an end computed that way would wrongly look in range.
  const std::string cases[] = {
      TBytes().U32(1).U32(0).U32(16).U32(0xFFFFFFFF),
      TBytes().U32(1).U32(0).U32(28).U32(1).Text("slng").U32(28).U32(5).Text("Latn"),
      TBytes().U32(1).U32(0).U32(28).U32(1).Text("slng").U32(0xFFFFFFFF).U32(2).Text("Latn"),
      TBytes().U32(1).U32(0).U32(28).U32(1).Text("zzzz").U32(20).U32(0xFFFFFFF0).Text("Latn"),
      TBytes().U32(1).U32(0).U32(28),
  };
  for (const std::string& bytes : cases) EXPECT_THROW(LoadBytes(table, bytes), EReadException);
  EXPECT_EQ(table.fDataSlng, "kept");
}

}  // namespace
}  // namespace vc
