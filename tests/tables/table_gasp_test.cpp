/*
 * Checks the gasp range list: its ordering, its binary form and its exchange of limits with the
 * variation metrics. Ranges stay sorted by limit whether they are added, loaded or changed by an
 * export, and equal limits keep their relative order. The version written can be higher than the
 * version held, and saving does not alter the held one. Values that do not fit 16 bits raise
 * before the table or the output stream changes.
 */
#include "tables/table_gasp.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "table_test_support.h"
#include "variation/fontvariationmetrics.h"

namespace vc {
namespace {

using testing::BE;
using testing::Load;
using testing::Saved;

std::vector<std::pair<int, int>> Ranges(const TTableGasp& aTable) {
  std::vector<std::pair<int, int>> ranges;
  for (int i = 0; i < aTable.Count(); ++i) ranges.emplace_back(aTable.Get(i)->RangeMaxPPEM, aTable.Get(i)->RangeGaspBehavior);
  return ranges;
}

TEST(TableGasp, RangesStaySortedByLimit) {
  TTableGasp table;
  table.AddRange(20, 1);
  table.AddRange(8, 2);
  table.AddRange(0xFFFF, 3);
  table.AddRange(8, 4);
  EXPECT_EQ(Ranges(table), (std::vector<std::pair<int, int>>{{8, 2}, {8, 4}, {20, 1}, {0xFFFF, 3}}));
  // Index 1 is the later of the two ranges with limit 8, so this removes {8, 4} and the Delete
  // after it removes {8, 2}.
  table.Remove(table.Get(1));
  table.Delete(0);
  EXPECT_EQ(Ranges(table), (std::vector<std::pair<int, int>>{{20, 1}, {0xFFFF, 3}}));

  // Reading places the file's ranges the same way.
  Load(table, BE({{2, 1}, {2, 3}, {2, 100}, {2, 15}, {2, 9}, {2, 2}, {2, 9}, {2, 3}}));
  EXPECT_EQ(Ranges(table), (std::vector<std::pair<int, int>>{{9, 2}, {9, 3}, {100, 15}}));

  // Replaces the three loaded ranges and also takes the version from 1 back to 0.
  table.SetSingleGrayRange();
  EXPECT_EQ(table.Version(), 0);
  EXPECT_EQ(Ranges(table), (std::vector<std::pair<int, int>>{{0xFFFF, 10}}));
}

TEST(TableGasp, VersionWritten) {
  struct TCase {
    uint16_t Version;
    std::vector<std::pair<int, int>> Ranges;
    uint16_t Written;
  };
  // Behaviours 2 and 3 fit in the two low bits and can stay at version 0; 10 and 8 need a higher
  // bit and raise the written version to 1. A held version 1 is not lowered, even when the
  // behaviour is only 2.
  const TCase cases[] = {
      {0, {{8, 2}, {0xFFFF, 10}}, 1},
      {0, {{8, 2}, {0xFFFF, 3}}, 0},
      {0, {}, 0},
      {1, {{0xFFFF, 2}}, 1},
      {0, {{0xFFFF, 8}}, 1},
  };
  for (const TCase& c : cases) {
    TTableGasp table;
    table.SetVersion(c.Version);
    std::string expected;
    for (const auto& [limit, behaviour] : c.Ranges) {
      table.AddRange(limit, behaviour);
      expected += BE({{2, limit}, {2, behaviour}});
    }
    EXPECT_EQ(Saved(table), BE({{2, c.Written}, {2, int64_t(c.Ranges.size())}}) + expected);
    EXPECT_EQ(table.Version(), c.Version);
  }
}

TEST(TableGasp, UnknownVersionLoadsEmptyAndDamageLeavesTheTable) {
  TTableGasp table;
  table.AddRange(8, 2);
  // An unknown version does not raise here: the ranges are dropped and the number 2 is kept.
  Load(table, BE({{2, 2}, {2, 1}, {2, 8}, {2, 2}}));
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.Version(), 2);

  table.AddRange(8, 2);
  // The first input announces two ranges but stops inside the second; the other is a single byte,
  // too short even for the version.
  for (const std::string& bytes : {BE({{2, 1}, {2, 2}, {2, 8}, {2, 2}, {2, 9}}), BE({{1, 0}})}) {
    EXPECT_THROW(Load(table, bytes), EReadException);
    EXPECT_EQ(Ranges(table), (std::vector<std::pair<int, int>>{{8, 2}}));
    EXPECT_EQ(table.Version(), 2);
  }
}

TEST(TableGasp, ModelHandOversCoverTheFirstTenRanges) {
  TTableGasp table;
  // Limits run from 10 to 21 and behaviours from 0 to 11. The tenth range, limit 19, is the last
  // with a metric; limits 20 and 21 have none and must pass through the export unchanged.
  for (int i = 0; i < 12; ++i) table.AddRange(uint16_t(10 + i), uint16_t(i));
  TVariationMetricsInterpolated metrics{TVarTuple{}};
  table.VariationMetricsImport(metrics);
  EXPECT_EQ(metrics.f_gsp0, 10);
  EXPECT_EQ(metrics.f_gsp9, 19);

  // Export sets the first ten limits, then sorts again, keeping equal limits in order.
  metrics.f_gsp0 = 30;
  // A behaviour moves with its limit: ranges 1 and 2 both land on 21, ahead of the existing {21,
  // 11}, and range 0 goes last with 30.
  metrics.f_gsp1 = 21;
  metrics.f_gsp2 = 21;
  table.MetricsExport(metrics);
  std::vector<std::pair<int, int>> expected{{13, 3}, {14, 4}, {15, 5}, {16, 6}, {17, 7}, {18, 8}, {19, 9},
                                            {20, 10}, {21, 1}, {21, 2}, {21, 11}, {30, 0}};
  EXPECT_EQ(Ranges(table), expected);

  // The table has been sorted again, so its first limit is 13 while f_gsp0 still holds 30. An
  // export that stored some limits before failing on 70000 would show in the comparison below.
  metrics.f_gsp9 = 70000;
  try {
    table.MetricsExport(metrics);
    ADD_FAILURE();
  } catch (const EWriteException& e) {
    EXPECT_STREQ(e.what(), "gasp gsp9 70000 does not fit 16 bits");
  }
  EXPECT_EQ(Ranges(table), expected);
}

TEST(TableGasp, ValuesBeyondSixteenBitsAreRefused) {
  for (auto [limit, behaviour] : std::vector<std::pair<int, int>>{{0x10000, 1}, {-1, 1}, {8, 0x10000}}) {
    TTableGasp table;
    auto range = std::make_unique<TGaspRange>();
    range->RangeMaxPPEM = limit;
    range->RangeGaspBehavior = behaviour;
    // Add takes a finished range, whose fields can hold values outside 0 to 65535, so the check
    // has to happen on saving.
    table.Add(std::move(range));
    TMemoryStream out;
    EXPECT_THROW(table.SaveToStream(out), EWriteException);
    EXPECT_EQ(out.Size(), 0);
  }
}

}  // namespace
}  // namespace vc
