#include "tables/table_head.h"

#include <gtest/gtest.h>

#include "tables/table_hhea.h"
#include "table_test_support.h"

namespace vc {
namespace {

using testing::BE;
using testing::Load;
using testing::Saved;

std::string HeadBytes(int64_t aVersion, int64_t aMagic, int64_t aDirectionHint, int64_t aGlyphDataFormat) {
  return BE({{4, aVersion}, {4, 0x00020000}, {4, 0x12345678}, {4, aMagic}, {2, 0x000B}, {2, 1000},
             {8, 3000000000}, {8, 3100000000}, {2, -50}, {2, -300}, {2, 1200}, {2, 950}, {2, 1}, {2, 9},
             {2, aDirectionHint}, {2, 1}, {2, aGlyphDataFormat}});
}

TEST(TableHead, NewTableWritesDefaultsAndForcedValues) {
  const int64_t before = CurrentLongDateTime();
  TTableHead table;
  const int64_t after = CurrentLongDateTime();
  EXPECT_GE(table.Created, before);
  EXPECT_LE(table.Created, after);
  EXPECT_EQ(table.Modified, table.Created);
  EXPECT_EQ(table.Version().AsInt32(), 0);
  EXPECT_EQ(table.MagicNumber(), 0u);

  EXPECT_EQ(Saved(table), BE({{4, 0x00010000}, {4, 0x00010000}, {4, 0}, {4, 0x5F0F3CF5}, {2, 3}, {2, 2048},
                              {8, table.Created}, {8, table.Modified}, {2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0},
                              {2, 7}, {2, 2}, {2, 0}, {2, 0}}));
  // Writing leaves the held values alone.
  EXPECT_EQ(table.Version().AsInt32(), 0);
  EXPECT_EQ(table.FontDirectionHint(), 0);
}

TEST(TableHead, ReadValuesAreKeptAndForcedOnlyWhenWritten) {
  TTableHead table;
  Load(table, HeadBytes(0x00020000, 0, -1, 5));
  EXPECT_EQ(table.Version().AsInt32(), 0x00020000);
  EXPECT_EQ(table.MagicNumber(), 0u);
  EXPECT_EQ(table.FontDirectionHint(), -1);
  EXPECT_EQ(table.GlyphDataFormat(), 5);
  EXPECT_EQ(table.FontRevision.Major, 2);
  EXPECT_EQ(table.UnitsPerEm, 1000);
  EXPECT_EQ(table.Created, 3000000000);
  EXPECT_EQ(table.xMin, -50);
  EXPECT_EQ(table.LowestRecPPEM, 9);
  EXPECT_EQ(table.IndexToLocFormat, 1);
  EXPECT_EQ(Saved(table), HeadBytes(0x00010000, 0x5F0F3CF5, 2, 0));
}

TEST(TableHead, CutShortRaisesAndKeepsTheTable) {
  const std::string bytes = HeadBytes(0x00010000, 0x5F0F3CF5, 2, 0);
  TTableHead head;
  TTableHhea hhea;
  const std::string headBefore = Saved(head);
  const std::string hheaBefore = Saved(hhea);
  for (size_t length : {size_t(0), size_t(35), size_t(53)}) {
    EXPECT_THROW(Load(head, bytes.substr(0, length)), EReadException) << length;
    EXPECT_EQ(Saved(head), headBefore);
    if (length < 36) {
      EXPECT_THROW(Load(hhea, bytes.substr(0, length)), EReadException) << length;
      EXPECT_EQ(Saved(hhea), hheaBefore);
    }
  }
}

TEST(TableHhea, DefaultsAndRoundTrip) {
  TTableHhea table;
  EXPECT_EQ(Saved(table), BE({{4, 0x00010000}, {2, 1854}, {2, -434}, {2, 67}, {2, 0}, {2, 0}, {2, 0}, {2, 0},
                              {2, 1}, {2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}}));
  // Every field, reserved ones included, is written as read.
  const std::string bytes = BE({{4, 0x00011000}, {2, 900}, {2, -200}, {2, 0}, {2, 65000}, {2, -10}, {2, -20},
                                {2, 1100}, {2, 5}, {2, -1}, {2, 3}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, -5},
                                {2, 60000}});
  Load(table, bytes);
  EXPECT_EQ(table.AdvanceWidthMax, 65000);
  EXPECT_EQ(table.NumberOfHMetrics, 60000);
  EXPECT_EQ(table.FMetricDataFormat, -5);
  EXPECT_EQ(Saved(table), bytes);
}

}  // namespace
}  // namespace vc
