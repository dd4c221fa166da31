// maxp: versions 0.5 and 1.0, unknown versions, short tables and Assign.

#include "tables/table_maxp.h"

#include <gtest/gtest.h>

#include "table_metrics_test_support.h"

namespace vc {
namespace {

using testing::ExpectFontException;
using testing::LoadBytes;
using testing::SavedBytes;
using testing::TBytes;

std::string FullTable(uint32_t aVersion) {
  TBytes bytes;
  bytes.U32(aVersion).U16(900);
  for (uint16_t v = 1; v <= 13; ++v) bytes.U16(v);
  return bytes;
}

TEST(TableMaxp, LoadedTablesSaveAsVersionOne) {
  TTableMaxp table;
  table.maxPoints = 77;
  LoadBytes(table, TBytes().U32(0x00005000).U16(1322));
  EXPECT_EQ(table.Version(), TTableMaxp::kVersion10);
  EXPECT_EQ(table.NumGlyphs(), 1322);
  EXPECT_EQ(table.maxPoints, 0);
  TBytes expected;
  expected.U32(0x00010000).U16(1322);
  for (int i = 0; i < 13; ++i) expected.U16(0);
  EXPECT_EQ(SavedBytes(table), expected.Str());

  LoadBytes(table, FullTable(0x00010000));
  EXPECT_EQ(SavedBytes(table), FullTable(0x00010000));
  EXPECT_EQ(table.maxZones, 5);
  EXPECT_EQ(table.maxComponentDepth, 13);

  // Another major version: the maxima stay, the glyph count is read.
  LoadBytes(table, TBytes().U32(0x00020001).U16(5).U16(0xAAAA));
  EXPECT_EQ(table.NumGlyphs(), 5);
  EXPECT_EQ(table.maxPoints, 1);
  EXPECT_EQ(table.Version(), TTableMaxp::kVersion10);
}

TEST(TableMaxp, SavingWritesTheHeaderOnlyForVersionHalf) {
  TTableMaxp table;
  table.SetNumGlyphs(3);
  table.maxPoints = 9;
  table.SetVersion(TTableMaxp::kVersion05);
  EXPECT_EQ(SavedBytes(table), TBytes().U32(0x00005000).U16(3).Str());

  table.SetVersion(0x00010001);
  TMemoryStream stream;
  ExpectFontException([&] { table.SaveToStream(stream); }, "Unknown maxp table version (1,1)");
  EXPECT_EQ(stream.Size(), 0);

  TTableMaxp copy;
  table.SetVersion(TTableMaxp::kVersion10);
  copy.Assign(table);
  EXPECT_EQ(SavedBytes(copy), SavedBytes(table));
}

TEST(TableMaxp, ShortTablesRaiseAndLeaveTheTable) {
  TTableMaxp table;
  LoadBytes(table, FullTable(0x00010000));
  const std::string before = SavedBytes(table);
  for (size_t n : {0, 5, 6, 31}) {
    EXPECT_THROW(LoadBytes(table, FullTable(0x00010000).substr(0, n)), EReadException) << n;
    EXPECT_EQ(SavedBytes(table), before);
  }
  EXPECT_THROW(LoadBytes(table, TBytes().U32(0x00005000).U16(0).Str().substr(0, 5)), EReadException);
}

}  // namespace
}  // namespace vc
