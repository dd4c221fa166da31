/*
 * Checks the head and hhea tables against hand-built bytes and against the font model. Loading
 * keeps what the file says; saving head replaces a few fields with fixed values, while hhea is
 * written as held. MetricsExport moves model values into a table and has two policies: calculated
 * extents are clamped to their field, whereas values set in the model raise EWriteException if
 * they do not fit. A failed load or export must leave the saved bytes as they were.
 */
#include "tables/table_head.h"

#include <gtest/gtest.h>

#include "tables/table_hhea.h"
#include "variation/fontvariationmetrics.h"
#include "variation/var_instances.h"
#include "table_test_support.h"

namespace vc {
namespace {

using testing::BE;
using testing::Load;
using testing::Saved;

// Builds a 54-byte head table in which only the four fields that saving overrides can vary. The
// rest is constant, so comparing two results shows that the other fields survived.
std::string HeadBytes(int64_t aVersion, int64_t aMagic, int64_t aDirectionHint, int64_t aGlyphDataFormat) {
  return BE({{4, aVersion}, {4, 0x00020000}, {4, 0x12345678}, {4, aMagic}, {2, 0x000B}, {2, 1000},
             {8, 3000000000}, {8, 3100000000}, {2, -50}, {2, -300}, {2, 1200}, {2, 950}, {2, 1}, {2, 9},
             {2, aDirectionHint}, {2, 1}, {2, aGlyphDataFormat}});
}

TEST(TableHead, NewTableWritesDefaultsAndForcedValues) {
  // The constructor stamps the current time, so the clock is read on both sides and Created only
  // has to lie between the two readings.
  const int64_t before = CurrentLongDateTime();
  TTableHead table;
  const int64_t after = CurrentLongDateTime();
  EXPECT_GE(table.Created, before);
  EXPECT_LE(table.Created, after);
  EXPECT_EQ(table.Modified, table.Created);
  EXPECT_EQ(table.Version().AsInt32(), 0);
  EXPECT_EQ(table.MagicNumber(), 0u);

  // Version 1.0, the magic number and the direction hint 2 appear only in the output; the table
  // itself still holds zeros for them.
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
  // 3000000000 does not fit a signed 32-bit integer, so this also shows that the date is read from
  // all eight bytes.
  EXPECT_EQ(table.Created, 3000000000);
  EXPECT_EQ(table.xMin, -50);
  EXPECT_EQ(table.LowestRecPPEM, 9);
  EXPECT_EQ(table.IndexToLocFormat, 1);
  // Version 2.0, magic 0, hint -1 and format 5 were loaded; the output has 1.0, the magic number,
  // 2 and 0 in their places and is otherwise the input.
  EXPECT_EQ(Saved(table), HeadBytes(0x00010000, 0x5F0F3CF5, 2, 0));
}

TEST(TableHead, CutShortRaisesAndKeepsTheTable) {
  const std::string bytes = HeadBytes(0x00010000, 0x5F0F3CF5, 2, 0);
  TTableHead head;
  TTableHhea hhea;
  const std::string headBefore = Saved(head);
  const std::string hheaBefore = Saved(hhea);
  // 35 is one byte short of the 36-byte hhea and 53 one short of the 54-byte head.
  for (size_t length : {size_t(0), size_t(35), size_t(53)}) {
    EXPECT_THROW(Load(head, bytes.substr(0, length)), EReadException) << length;
    EXPECT_EQ(Saved(head), headBefore);
    // hhea needs only 36 bytes, so the 53-byte piece would be long enough for it and is tried on
    // head alone.
    if (length < 36) {
      EXPECT_THROW(Load(hhea, bytes.substr(0, length)), EReadException) << length;
      EXPECT_EQ(Saved(hhea), hheaBefore);
    }
  }
}

TEST(TableHead, GlobalMetricsImport) {
  TTableHead table;
  Load(table, HeadBytes(0x00010000, 0x5F0F3CF5, 2, 0));
  TGlobalMetrics metrics;
  table.GlobalMetricsImport(metrics);
  // The revision crosses over as a 16.16 number: 0x00020000 is 2.0.
  EXPECT_EQ(metrics.fFontRevision.AsInt32(), 0x00020000);
  EXPECT_EQ(metrics.fUnitsPerEm, 1000);
  EXPECT_EQ(metrics.fCreated, 3000000000);
  EXPECT_EQ(metrics.fModified, 3100000000);
  EXPECT_EQ(metrics.fLowestRecPPEM, 9);
  EXPECT_EQ(metrics.fFlags, 0x000B);
}

TEST(TableHead, MetricsExport) {
  TGlobalMetrics global;
  global.fFontRevision = TFixedRec::FromInt32(0x00028000);
  global.fUnitsPerEm = 1000;
  global.fCreated = 3000000000;
  global.fModified = 3100000000;
  global.fFlags = 0x000B;
  TVarInstance instance;
  struct TCase {
    int32_t LowestRecPPEM, Selection;
    TDoubleRect Box;
    uint16_t PPEMOut, MacStyleOut;
    int16_t xMin, yMin, xMax, yMax;
  };
  // Box edges are rounded, then clamped: -40000.4 becomes -32768, -250.6 becomes -251, and the
  // halves -300.5 and 1200.5 go to the even -300 and 1200. The smallest size is raised to at least
  // 7, so 3 and -2 both give 7 while 9 stays. Selection bits are rearranged for macStyle: 0x21,
  // italic and bold, gives 0x3; 0x0A, underscore and outline, gives 0xC; the bits of the third
  // case have no counterpart and give 0.
  const TCase cases[] = {
      {3, 0x21, {-40000.4, -300.5, 12.4, 40000}, 7, 0x3, -32768, -300, 12, 32767},
      {9, 0x0A, {-50, -250.6, 1200.5, 950.49}, 9, 0xC, -50, -251, 1200, 950},
      {-2, 0x40 | 0x80 | 0x10 | 0x04, {0, 0, 0, 0}, 7, 0, 0, 0, 0, 0},
  };
  TTableHead table;
  // The export does not touch these two fields; the 1 and 77 must still be in the bytes expected
  // for each case.
  table.IndexToLocFormat = 1;
  table.CheckSumAdjustment = 77;
  for (const TCase& c : cases) {
    global.fLowestRecPPEM = c.LowestRecPPEM;
    instance.Selection = c.Selection;
    TCalculatedProperties calculated;
    calculated.BoundingBoxInfo.BoundingBox = c.Box;
    table.MetricsExport(global, instance, calculated);
    EXPECT_EQ(Saved(table), BE({{4, 0x00010000}, {4, 0x00028000}, {4, 77}, {4, 0x5F0F3CF5}, {2, 0x000B}, {2, 1000},
                                {8, 3000000000}, {8, 3100000000}, {2, c.xMin}, {2, c.yMin}, {2, c.xMax},
                                {2, c.yMax}, {2, c.MacStyleOut}, {2, c.PPEMOut}, {2, 2}, {2, 1}, {2, 0}}));
  }

  // Model values that do not fit their field raise and change nothing.
  const std::string before = Saved(table);
  global.fUnitsPerEm = 70000;
  try {
    table.MetricsExport(global, instance, TCalculatedProperties{});
    ADD_FAILURE();
  } catch (const EWriteException& e) {
    EXPECT_STREQ(e.what(), "head unitsPerEm 70000 does not fit 16 bits");
  }
  // The previous bad value is put right before the next one is set, so each exception comes from
  // the field under test.
  global.fUnitsPerEm = 1000;
  global.fFlags = -1;
  EXPECT_THROW(table.MetricsExport(global, instance, TCalculatedProperties{}), EWriteException);
  // 0 differs from the flags exported earlier, so a partial export before the failure would change
  // the saved bytes.
  global.fFlags = 0;
  global.fLowestRecPPEM = 65536;
  EXPECT_THROW(table.MetricsExport(global, instance, TCalculatedProperties{}), EWriteException);
  EXPECT_EQ(Saved(table), before);
}

TEST(TableHhea, ModelHandOvers) {
  TVariationMetricsInterpolated metrics{TVarTuple{}};
  TVariationMetricsExInterpolated extended{TVarTuple{}};
  TTableHhea table;
  // Differs from the default run of 0, which shows that the import reads the table; the other
  // expected numbers are the defaults of a new hhea.
  table.CaretSlopeRun = -3;
  table.VariationMetricsImport(metrics, extended);
  EXPECT_EQ((std::vector<int>{extended.fAscender, extended.fDescender, extended.fLineGap, metrics.f_hcrs,
                              metrics.f_hcrn, metrics.f_hcof}),
            (std::vector<int>{1854, -434, 67, 1, -3, 0}));

  struct TCase {
    int32_t AdvanceWidthMax, MinLeftSideBearing, MaxXExtent;
    uint16_t AdvanceWidthMaxOut;
    int16_t MinLeftSideBearingOut, MaxXExtentOut;
  };
  // The advance width is unsigned and clamps to 0 and 65535, so -5 becomes 0. The bearing and the
  // extent are signed and clamp to -32768 and 32767.
  const TCase cases[] = {
      {70000, -40000, 40000, 65535, -32768, 32767},
      {-5, -12, 900, 0, -12, 900},
  };
  TGlobalMetrics global;
  extended.fAscender = 900;
  extended.fDescender = -300;
  extended.fLineGap = 0;
  metrics.f_hcrs = 100;
  metrics.f_hcrn = 12;
  metrics.f_hcof = -4;
  for (const TCase& c : cases) {
    TCalculatedProperties calculated;
    calculated.AdvanceWidthMax = c.AdvanceWidthMax;
    calculated.MinLeftSideBearing = c.MinLeftSideBearing;
    calculated.MinRightSideBearing = 7;
    calculated.MaxXExtent = c.MaxXExtent;
    // Set again for each case because the export clears the reserved fields; the expected bytes
    // have 0 there.
    table.FReserved2 = 9;
    // The last argument, 321, is the number of horizontal metrics and ends up in the table's final
    // field.
    table.MetricsExport(global, metrics, extended, calculated, 321);
    EXPECT_EQ(table.AdvanceWidthMax, c.AdvanceWidthMaxOut);
    EXPECT_EQ(table.MinLeftSideBearing, c.MinLeftSideBearingOut);
    EXPECT_EQ(table.xMaxExtent, c.MaxXExtentOut);
    EXPECT_EQ(Saved(table), BE({{4, 0x00010000}, {2, 900}, {2, -300}, {2, 0}, {2, c.AdvanceWidthMaxOut},
                                {2, c.MinLeftSideBearingOut}, {2, 7}, {2, c.MaxXExtentOut}, {2, 100}, {2, 12},
                                {2, -4}, {2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 321}}));
  }

  // Line and caret values that do not fit raise, naming the field, and change nothing.
  const std::string before = Saved(table);
  // An ascender of 40000 raises, although an extent of 40000 was clamped to 32767 above.
  extended.fAscender = 40000;
  try {
    table.MetricsExport(global, metrics, extended, TCalculatedProperties{}, 5);
    ADD_FAILURE();
  } catch (const EWriteException& e) {
    EXPECT_STREQ(e.what(), "hhea ascender 40000 does not fit 16 bits");
  }
  extended.fAscender = 900;
  metrics.f_hcof = -40000;
  EXPECT_THROW(table.MetricsExport(global, metrics, extended, TCalculatedProperties{}, 5), EWriteException);
  metrics.f_hcof = 0;
  // The metric count is checked like the line values: 65536 is one more than its unsigned field
  // can hold.
  EXPECT_THROW(table.MetricsExport(global, metrics, extended, TCalculatedProperties{}, 65536), EWriteException);
  EXPECT_EQ(Saved(table), before);
}

TEST(TableHhea, DefaultsAndRoundTrip) {
  TTableHhea table;
  EXPECT_EQ(Saved(table), BE({{4, 0x00010000}, {2, 1854}, {2, -434}, {2, 67}, {2, 0}, {2, 0}, {2, 0}, {2, 0},
                              {2, 1}, {2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}}));
  // Every field, reserved ones included, is written as read.
  const std::string bytes = BE({{4, 0x00011000}, {2, 900}, {2, -200}, {2, 0}, {2, 65000}, {2, -10}, {2, -20},
                                {2, 1100}, {2, 5}, {2, -1}, {2, 3}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, -5},
                                {2, 60000}});
  // 65000 and 60000 would turn negative if read as signed, and -5 would turn positive if read as
  // unsigned. The version 0x00011000 is also written back as read, where head would force 1.0.
  Load(table, bytes);
  EXPECT_EQ(table.AdvanceWidthMax, 65000);
  EXPECT_EQ(table.NumberOfHMetrics, 60000);
  EXPECT_EQ(table.FMetricDataFormat, -5);
  EXPECT_EQ(Saved(table), bytes);
}

}  // namespace
}  // namespace vc
