// vhea: the defaults of a new table, every field through load and save, and
// a short table.

#include "tables/table_vhea.h"

#include <gtest/gtest.h>

#include "table_metrics_test_support.h"

namespace vc {
namespace {

using testing::LoadBytes;
using testing::SavedBytes;
using testing::TBytes;

TEST(TableVhea, DefaultsSaveAsVersionOnePointOne) {
  TTableVhea table;
  const std::string expected = TBytes()
                                   .U32(0x00011000)
                                   .U16(1854)
                                   .U16(static_cast<uint16_t>(-434))
                                   .U16(67)
                                   .U16(0).U16(0).U16(0).U16(0)  // extents
                                   .U16(1).U16(0).U16(0)          // caret
                                   .U16(0).U16(0).U16(0).U16(0)  // reserved
                                   .U16(0).U16(0);
  EXPECT_EQ(SavedBytes(table), expected);
}

TEST(TableVhea, EveryFieldSurvivesLoadAndSave) {
  TBytes bytes;
  bytes.U32(0x00010000);
  for (uint16_t v = 1; v <= 16; ++v) bytes.U16(static_cast<uint16_t>(v * 0x0101));
  TTableVhea table;
  LoadBytes(table, bytes);
  EXPECT_EQ(SavedBytes(table), bytes.Str());
  EXPECT_EQ(table.TableVersionNumber, 0x00010000u);
  // Fields in file order.
  EXPECT_EQ(table.VertTypoAscender, 0x0101);
  EXPECT_EQ(table.VertTypoLineGap, 0x0303);
  EXPECT_EQ(table.advanceHeightMax, 0x0404);
  EXPECT_EQ(table.yMaxExtent, 0x0707);
  EXPECT_EQ(table.CaretSlopeRise, 0x0808);
  EXPECT_EQ(table.CaretOffset, 0x0A0A);
  EXPECT_EQ(table.Reserved1, 0x0B0B);
  EXPECT_EQ(table.Reserved4, 0x0E0E);
  EXPECT_EQ(table.MetricDataFormat, 0x0F0F);
  EXPECT_EQ(table.NumOfLongVerMetrics, 0x1010);

  TTableVhea untouched;
  EXPECT_THROW(LoadBytes(untouched, bytes.Str().substr(0, 35)), EReadException);
  EXPECT_EQ(SavedBytes(untouched), SavedBytes(TTableVhea()));
}

}  // namespace
}  // namespace vc
