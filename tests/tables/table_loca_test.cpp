// loca: choice of the stored form, loading both forms, and the checks that
// keep a save from writing offsets its form cannot hold.

#include "tables/table_loca.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "table_metrics_test_support.h"

namespace vc {
namespace {

using testing::ExpectFontException;
using testing::LoadBytes;
using testing::SavedBytes;
using testing::TBytes;

// A table with these offsets, one glyph fewer than offsets.
std::unique_ptr<TTableLoca> Make(const std::vector<int64_t>& aOffsets) {
  auto table = std::make_unique<TTableLoca>();
  for (int64_t offset : aOffsets) table->AddOffset(offset);
  table->NumGlyphs = static_cast<uint16_t>(aOffsets.empty() ? 0 : aOffsets.size() - 1);
  return table;
}

TEST(TableLoca, FormatFollowsTheLargestAndOddOffsets) {
  const struct {
    std::vector<int64_t> Offsets;
    int16_t Format;
  } cases[] = {{{0, 100, 131070}, 0}, {{0, 100, 131072}, 1}, {{0, 101, 200}, 1}, {{}, 0}, {{0, 0xFFFFFFFF}, 1}};
  for (const auto& c : cases) {
    auto table = Make(c.Offsets);
    table->indexToLocFormat = 7;
    table->UpdateIndexToLocFormat();
    EXPECT_EQ(table->indexToLocFormat, c.Format) << c.Offsets.size();
  }

  auto shortForm = Make({0, 100, 131070});
  shortForm->UpdateIndexToLocFormat();
  EXPECT_EQ(SavedBytes(*shortForm), TBytes().U16(0).U16(50).U16(65535).Str());
  auto longForm = Make({0, 101, 0xFFFFFFFF});
  longForm->UpdateIndexToLocFormat();
  EXPECT_EQ(SavedBytes(*longForm), TBytes().U32(0).U32(101).U32(0xFFFFFFFF).Str());
}

TEST(TableLoca, LoadsBothFormsForTheGlyphCount) {
  TTableLoca table;
  table.NumGlyphs = 2;
  table.indexToLocFormat = 0;
  // 150 is no multiple of 4: only a debug note.
  LoadBytes(table, TBytes().U16(0).U16(50).U16(75).U16(99));
  ASSERT_EQ(table.Count(), 3);
  EXPECT_EQ(table.Get(1).Offset, 100u);
  EXPECT_EQ(table.Get(2).Offset, 150u);

  table.indexToLocFormat = 1;
  table.NumGlyphs = 1;
  LoadBytes(table, TBytes().U32(4).U32(0x80000000));
  ASSERT_EQ(table.Count(), 2);
  EXPECT_EQ(table.Items(1).Offset, 0x80000000u);
  ExpectFontException([&] { table.Get(2); }, "Get");

  // Too short, or a wrong format: the table keeps what it had.
  table.NumGlyphs = 2;
  EXPECT_THROW(LoadBytes(table, TBytes().U32(0).U32(4).U16(0)), EReadException);
  table.indexToLocFormat = 2;
  ExpectFontException([&] { LoadBytes(table, TBytes().U32(0).U32(4).U32(8)); }, "Wrong indexToLocFormat value 2");
  EXPECT_EQ(table.Count(), 2);

  // No glyphs: nothing is read.
  table.NumGlyphs = 0;
  LoadBytes(table, "");
  EXPECT_EQ(table.Count(), 0);
}

TEST(TableLoca, SavingRaisesRatherThanWritingWhatDoesNotFit) {
  auto none = Make({});
  ExpectFontException([&] { SavedBytes(*none); }, "Can't save loca table to stream when numglyphs is zero!");

  auto wrongFormat = Make({0, 4});
  wrongFormat->indexToLocFormat = -1;
  ExpectFontException([&] { SavedBytes(*wrongFormat); }, "Wrong indexToLocFormat value -1");

  auto tooFew = Make({0, 4});
  tooFew->NumGlyphs = 2;
  EXPECT_THROW(SavedBytes(*tooFew), FontException);

  for (int64_t offset : {int64_t(101), int64_t(0x20000)}) {
    auto table = Make({0, offset});
    table->indexToLocFormat = 0;
    TMemoryStream stream;
    EXPECT_THROW(table->SaveToStream(stream), FontException) << offset;
    EXPECT_EQ(stream.Size(), 0);
  }
  TTableLoca table;
  ExpectFontException([&] { table.AddOffset(0x100000000); }, "AddOffset");
  ExpectFontException([&] { table.AddOffset(-2); }, "AddOffset");

  // Offsets past the glyph count are not written.
  auto more = Make({0, 2, 4, 6});
  more->NumGlyphs = 1;
  EXPECT_EQ(SavedBytes(*more), TBytes().U16(0).U16(1).Str());
}

}  // namespace
}  // namespace vc
