// vhea: the defaults of a new table, every field through load and save, and
// a short table.

#include "tables/table_vhea.h"

#include <gtest/gtest.h>

#include "table_metrics_test_support.h"
#include "variation/fontvariationmetrics.h"

namespace vc {
namespace {

using testing::LoadBytes;
using testing::SavedBytes;
using testing::TBytes;

TEST(TableVhea, DefaultsSaveAsVersionOnePointOne) {
  // A new table already holds usable values: ascender 1854, descender -434, line gap 67 and an
  // upright caret with rise 1 and run 0.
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
  // Field n holds n in both of its bytes, so a swapped or skipped field shows up at once: the
  // tenth, CaretOffset, must read 0x0A0A. With the version this makes 4 + 16 * 2 = 36 bytes.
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
  // One byte short of the full 36, the load raises and the table must still save as a new one
  // does.
  EXPECT_THROW(LoadBytes(untouched, bytes.Str().substr(0, 35)), EReadException);
  EXPECT_EQ(SavedBytes(untouched), SavedBytes(TTableVhea()));
}

TEST(TableVhea, MasterMetricsGoInAndComeBackWithClampedExtents) {
  TTableVhea source;
  source.VertTypoAscender = 500;
  source.VertTypoDescender = -500;
  source.VertTypoLineGap = 10;
  // Rise 0 and run 1 are the reverse of the defaults, so an import that missed them would be
  // noticed.
  source.CaretSlopeRise = 0;
  source.CaretSlopeRun = 1;
  source.CaretOffset = -3;
  // The loop below exports from these same metrics, so the values imported here have to come back
  // out in every case.
  TVariationMetricsInterpolated metrics{TVarTuple()};
  source.VariationMetricsImport(metrics);
  EXPECT_EQ(metrics.f_vasc, 500);
  EXPECT_EQ(metrics.f_vdsc, -500);
  EXPECT_EQ(metrics.f_vlgp, 10);
  EXPECT_EQ(metrics.f_vcrs, 0);
  EXPECT_EQ(metrics.f_vcrn, 1);
  EXPECT_EQ(metrics.f_vcof, -3);

  // The first four numbers are calculated, the last four are what the fields hold. The advance is
  // unsigned, so 70000 becomes 65535 and -5 becomes 0. The others are signed: 32768 becomes 32767
  // and -32769 becomes -32768.
  const struct {
    int32_t AdvanceMax, MinTop, MinBottom, MaxExtent;
    uint16_t Advance;
    int16_t Top, Bottom, Extent;
  } cases[] = {
      {1000, -10, 20, 900, 1000, -10, 20, 900},
      {70000, -40000, 40000, 32768, 65535, -32768, 32767, 32767},
      {-5, 32767, -32768, -32769, 0, 32767, -32768, -32768},
  };
  for (const auto& c : cases) {
    TTableVhea table;
    // The metric count and the reserved fields are not part of the export and must keep what they
    // held before.
    table.NumOfLongVerMetrics = 9;
    table.Reserved2 = 4;
    TCalculatedProperties calc;
    calc.AdvanceHeightMax = c.AdvanceMax;
    calc.MinTopSideBearing = c.MinTop;
    calc.MinBottomSideBearing = c.MinBottom;
    calc.MaxYExtent = c.MaxExtent;
    table.MetricsExport(metrics, calc);
    EXPECT_EQ(table.advanceHeightMax, c.Advance);
    EXPECT_EQ(table.minTopSideBearing, c.Top);
    EXPECT_EQ(table.minBottomSideBearing, c.Bottom);
    EXPECT_EQ(table.yMaxExtent, c.Extent);
    EXPECT_EQ(table.NumOfLongVerMetrics, 9);
    EXPECT_EQ(table.Reserved2, 4);
    EXPECT_EQ(table.TableVersionNumber, 0x00011000u);
    // The source is brought to the state expected of the export, so comparing the saved bytes also
    // covers the master values and the fields with no check of their own.
    source.NumOfLongVerMetrics = 9;
    source.Reserved2 = 4;
    source.advanceHeightMax = c.Advance;
    source.minTopSideBearing = c.Top;
    source.minBottomSideBearing = c.Bottom;
    source.yMaxExtent = c.Extent;
    EXPECT_EQ(SavedBytes(table), SavedBytes(source));
  }

  // A master value the field cannot hold raises and changes nothing.
  metrics.f_vcof = 40000;
  TTableVhea table;
  // Master values are not clamped as the extents are: 40000 is above the signed 16-bit limit of
  // 32767, so the export raises before it changes a field.
  EXPECT_THROW(table.MetricsExport(metrics, TCalculatedProperties()), FontException);
  EXPECT_EQ(SavedBytes(table), SavedBytes(TTableVhea()));
}

}  // namespace
}  // namespace vc
