// hmtx and vmtx: folding of the final run of equal advances, loading with
// the primed counts, averages, accessors and the range checks.

#include "tables/table_hmtx.h"

#include <gtest/gtest.h>

#include <vector>

#include "table_metrics_test_support.h"
#include "tables/table_vmtx.h"

namespace vc {
namespace {

using testing::ExpectFontException;
using testing::LoadBytes;
using testing::SavedBytes;
using testing::TBytes;

// Each case goes through three steps: compute the count, save after spoiling that count, then load
// the bytes into a second table. Three equal widths give 2 and not 1, so the fold leaves two full
// records whenever the table has more than one entry, while a single entry gives 1 and an empty
// table 0.
TEST(TableHmtx, SavingFoldsTheFinalRunOfEqualWidthsOnlyWhenAllowed) {
  struct TCase {
    std::vector<int> Widths;
    bool Allow;
    int Count;
  };
  const TCase cases[] = {
      {{500, 600, 600}, true, 2},  {{600, 600, 600}, true, 2},  {{500, 600, 700}, true, 3},
      {{500, 600, 600}, false, 3}, {{600, 600, 600}, false, 3}, {{700}, true, 1},
      {{}, true, 0},               {{1, 2, 3, 3, 3, 3}, true, 3}};
  for (const TCase& c : cases) {
    TTableHmtx table;
    table.SetAllowRepeatLastWidth(c.Allow);
    // Bearings of 0, 10, 20 and so on differ for each glyph, so a bearing read back from the wrong
    // position shows up even where the widths are equal.
    for (size_t i = 0; i < c.Widths.size(); ++i) table.AddHorizontalMetrics(static_cast<int>(10 * i), c.Widths[i]);
    table.UpdateNumberOfHMetrics();
    EXPECT_EQ(table.NumberOfHMetrics(), c.Count);
    // A stale 0 is planted here; the size check below would fail if saving trusted the stored
    // count.
    table.SetNumberOfHMetrics(0);
    const std::string bytes = SavedBytes(table);
    EXPECT_EQ(table.NumberOfHMetrics(), c.Count) << "saving recomputes the count";
    // A full record takes 4 bytes, width and bearing, and each folded glyph takes only its 2-byte
    // bearing. For 500, 600, 600 that is 4 * 2 + 2 * 1 = 10 bytes folded and 12 unfolded.
    EXPECT_EQ(bytes.size(), 4 * c.Count + 2 * (c.Widths.size() - c.Count));

    // Read back with the count it was written with: the same entries.
    TTableHmtx reread;
    // The bytes hold neither count, so both must be set before loading; the reader cannot tell
    // from the data where full records end and bare bearings begin.
    reread.SetNumberOfHMetrics(table.NumberOfHMetrics());
    reread.InitializeNumGlyphs(static_cast<uint16_t>(c.Widths.size()));
    LoadBytes(reread, bytes);
    // This has to be an ASSERT, because the loop indexes both tables by the same count.
    ASSERT_EQ(reread.Count(), table.Count());
    for (int i = 0; i < table.Count(); ++i) {
      EXPECT_EQ(reread.GetHorizontalMetricsWidth(i), c.Widths[i]);
      EXPECT_EQ(reread.GetHorizontalMetricsLeftSide(i), 10 * i);
    }
  }

  // SetAllowRepeatLastWidth is not called here, and the last 600 is still left out, so folding is
  // on by default. Negative bearings are stored as two's complement: -1 as 0xFFFF and -3 as
  // 0xFFFD.
  TTableHmtx table;
  table.AddHorizontalMetrics(-1, 500);
  table.AddHorizontalMetrics(2, 600);
  table.AddHorizontalMetrics(-3, 600);
  EXPECT_EQ(SavedBytes(table), TBytes().U16(500).U16(0xFFFF).U16(600).U16(2).U16(0xFFFD).Str());
}

TEST(TableHmtx, LoadingRepeatsTheLastStoredWidth) {
  // One long record for three glyphs: the bearings come from the trailing
  // array, the width from the record.
  TTableHmtx table;
  table.SetNumberOfHMetrics(1);
  table.InitializeNumGlyphs(3);
  // The first two values form the record, width 500 and bearing 10; the other two are the bearings
  // of glyphs 1 and 2, with 0xFFE2 read as the signed value -30.
  LoadBytes(table, TBytes().U16(500).U16(10).U16(20).U16(0xFFE2));
  ASSERT_EQ(table.Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(table.GetHorizontalMetricsWidth(i), 500);
  EXPECT_EQ(table.GetHorizontalMetricsLeftSide(1), 20);
  EXPECT_EQ(table.GetHorizontalMetricsLeftSide(2), -30);

  // More long records than glyphs: only the glyphs' records are read.
  table.SetNumberOfHMetrics(5);
  table.InitializeNumGlyphs(2);
  LoadBytes(table, TBytes().U16(300).U16(1).U16(400).U16(2));
  ASSERT_EQ(table.Count(), 2);
  EXPECT_EQ(table.GetHorizontalMetricsWidth(1), 400);
}

TEST(TableHmtx, LoadingChecksTheCountsAndTheBytes) {
  TTableHmtx table;
  table.InitializeNumGlyphs(0);
  table.SetNumberOfHMetrics(0);
  LoadBytes(table, "");
  EXPECT_EQ(table.Count(), 0);

  // The entry is added so that the count of 0 after the exception proves something: a load refused
  // for its zero count empties the table, unlike the short read further down.
  table.AddHorizontalMetrics(0, 100);
  table.InitializeNumGlyphs(5);
  ExpectFontException([&] { LoadBytes(table, TBytes().U16(1).U16(2)); },
                      "hmtx numberOfHMetrics is zero while numGlyphs>0 !!");
  EXPECT_EQ(table.Count(), 0);

  // Too short for its glyphs: a read error, and the table keeps its entries.
  table.AddHorizontalMetrics(7, 100);
  // Two records and one bearing need 2 * 4 + 2 = 10 bytes, but the stream holds 8, so only the
  // last bearing is missing.
  table.SetNumberOfHMetrics(2);
  table.InitializeNumGlyphs(3);
  EXPECT_THROW(LoadBytes(table, TBytes().U16(1).U16(2).U16(3).U16(4)), EReadException);
  ASSERT_EQ(table.Count(), 1);
  EXPECT_EQ(table.GetHorizontalMetricsLeftSide(0), 7);

  TTableVmtx vertical;
  // The number of long records is never set, so its initial zero triggers the check.
  vertical.InitializeNumGlyphs(1);
  ExpectFontException([&] { LoadBytes(vertical, TBytes().U16(1).U16(2)); },
                      "vmtx numOfLongVerMetrics is zero while numGlyphs>0 !!");
}

TEST(TableHmtx, AverageWidths) {
  TTableHmtx table;
  EXPECT_EQ(table.CalculatedAvgCharWidthVersion012(), 0);
  EXPECT_EQ(table.CalculatedAvgCharWidthVersion3(), 0);
  table.AddHorizontalMetrics(0, 0);
  // With no width above zero there is nothing to divide by, and the result is 0 rather than a
  // division error.
  EXPECT_EQ(table.CalculatedAvgCharWidthVersion3(), 0);
  table.AddHorizontalMetrics(0, 500);
  table.AddHorizontalMetrics(0, 701);
  // The first average divides by all three entries, 1201 / 3 = 400.33, giving 400. The second
  // counts only the nonzero widths, 1201 / 2 = 600.5, giving 600, so a half is not rounded up
  // here.
  EXPECT_EQ(table.CalculatedAvgCharWidthVersion012(), 400);
  EXPECT_EQ(table.CalculatedAvgCharWidthVersion3(), 600);
}

TEST(TableHmtx, InsertDeleteAndSwapKeepTheGlyphCount) {
  TTableHmtx table;
  table.AddHorizontalMetrics(1, 100);
  table.AddHorizontalMetrics(2, 200);
  table.InitializeNumGlyphs(2);
  // The new entry goes in front of index 1 with width 0, and the glyph count follows the list. The
  // bearings 1 and 2 then identify the original entries through the swap and the deletion.
  table.Insert(1);
  EXPECT_EQ(table.NumGlyphs(), 3);
  EXPECT_EQ(table.GetHorizontalMetricsWidth(1), 0);
  EXPECT_EQ(table.GetHorizontalMetricsWidth(2), 200);
  table.Swap(0, 2);
  EXPECT_EQ(table.GetHorizontalMetricsLeftSide(0), 2);
  table.Delete(0);
  EXPECT_EQ(table.NumGlyphs(), 2);
  EXPECT_EQ(table.GetHorizontalMetricsLeftSide(1), 1);
  // An index equal to the count is valid and appends.
  table.Insert(2);
  EXPECT_EQ(table.Count(), 3);

  TTableHmtx full;
  // The list and the glyph count are each held to 65535. This table fills the list and the next
  // only the count, so each limit is met separately.
  full.HmtxMetricsList.resize(65535);
  ExpectFontException([&] { full.Insert(0); }, "Insert");
  TTableHmtx fullCount;
  fullCount.InitializeNumGlyphs(65535);
  ExpectFontException([&] { fullCount.Insert(0); }, "Insert");
}

TEST(TableHmtx, AccessorsRaiseTheirNameForBadIndexesAndValues) {
  TTableHmtx h;
  h.AddHorizontalMetrics(0, 100);
  TTableVmtx v;
  v.AddVerticalMetrics(0, 100);

  // Negative advances store 0.
  h.SetHorizontalMetricsWidth(0, -5);
  EXPECT_EQ(h.GetHorizontalMetricsWidth(0), 0);
  v.SetVerticalMetricsHeight(0, -5);
  EXPECT_EQ(v.GetVerticalMetricsHeight(0), 0);
  // -32768 is the lowest bearing that fits, and the advance of -1 becomes 0 on adding just as it
  // does in the setters.
  h.AddHorizontalMetrics(-32768, -1);
  EXPECT_EQ(h.GetHorizontalMetricsWidth(1), 0);
  EXPECT_EQ(h.GetHorizontalMetricsLeftSide(1), -32768);
  h.SetHorizontalMetricsWidth(1, 65535);
  EXPECT_EQ(h.GetHorizontalMetricsWidth(1), 65535);

  // The rows rely on h having two entries and v one, which makes 2 and 1 the first bad indexes.
  // Insert needs 3, since 2 would append. Advances are clamped only from below: 65536 raises,
  // while -5 was stored as 0.
  const struct {
    std::function<void()> Action;
    const char* Message;
  } cases[] = {
      {[&] { h.GetHorizontalMetricsLeftSide(2); }, "GetHorizontalMetricsLeftSide"},
      {[&] { h.SetHorizontalMetricsLeftSide(-1, 0); }, "SetHorizontalMetricsLeftSide"},
      {[&] { h.GetHorizontalMetricsWidth(2); }, "GetHorizontalMetricsWidth"},
      {[&] { h.SetHorizontalMetricsWidth(2, 0); }, "SetHorizontalMetricsWidth"},
      {[&] { v.GetVerticalMetricsTopSide(1); }, "GetVerticalMetricsTopSide"},
      {[&] { v.SetVerticalMetricsTopSide(1, 0); }, "SetVerticalMetricsTopSide"},
      {[&] { v.GetVerticalMetricsHeight(1); }, "GetVerticalMetricsHeight"},
      {[&] { v.SetVerticalMetricsHeight(1, 0); }, "SetVerticalMetricsHeight"},
      {[&] { h.Delete(2); }, "Delete"},
      {[&] { h.Swap(0, 2); }, "Swap"},
      {[&] { h.Insert(3); }, "Insert"},
      // Values the fields cannot hold.
      {[&] { h.SetHorizontalMetricsWidth(0, 65536); }, "SetHorizontalMetricsWidth"},
      {[&] { h.SetHorizontalMetricsLeftSide(0, 32768); }, "SetHorizontalMetricsLeftSide"},
      {[&] { h.AddHorizontalMetrics(-32769, 0); }, "AddHorizontalMetrics"},
      {[&] { h.AddHorizontalMetrics(0, 70000); }, "AddHorizontalMetrics"},
      {[&] { v.SetVerticalMetricsHeight(0, 65536); }, "SetVerticalMetricsHeight"},
      {[&] { v.SetVerticalMetricsTopSide(0, -32769); }, "SetVerticalMetricsTopSide"},
      {[&] { v.AddVerticalMetrics(40000, 0); }, "AddVerticalMetrics"},
      {[&] { v.AddVerticalMetrics(0, 65536); }, "AddVerticalMetrics"},
  };
  for (const auto& c : cases) ExpectFontException(c.Action, c.Message);
  // The refused additions left no entry behind, and the refused bearing of 32768 did not disturb
  // the 0 stored earlier.
  EXPECT_EQ(h.Count(), 2);
  EXPECT_EQ(v.Count(), 1);
  EXPECT_EQ(h.GetHorizontalMetricsLeftSide(0), 0);
}

TEST(TableVmtx, SavingAlwaysFoldsAndLoadingRepeatsTheLastHeight) {
  TTableVmtx table;
  for (int h : {1000, 1000, 1000}) table.AddVerticalMetrics(880, h);
  // Three equal heights still keep two full records, followed by one bare top side: 2 * 4 + 2 = 10
  // bytes.
  EXPECT_EQ(SavedBytes(table), TBytes().U16(1000).U16(880).U16(1000).U16(880).U16(880).Str());
  EXPECT_EQ(table.NumOfLongVerMetrics(), 2);

  TTableVmtx reread;
  reread.SetNumOfLongVerMetrics(1);
  reread.InitializeNumGlyphs(3);
  LoadBytes(reread, TBytes().U16(900).U16(1).U16(2).U16(3));
  ASSERT_EQ(reread.Count(), 3);
  EXPECT_EQ(reread.GetVerticalMetricsHeight(2), 900);
  EXPECT_EQ(reread.GetVerticalMetricsTopSide(2), 3);
  // The third top side is missing, and the three entries of the earlier load survive the failure.
  EXPECT_THROW(LoadBytes(reread, TBytes().U16(900).U16(1).U16(2)), EReadException);
  EXPECT_EQ(reread.Count(), 3);
}

}  // namespace
}  // namespace vc
