// maxp: versions 0.5 and 1.0, unknown versions, short tables and Assign.

#include "tables/table_maxp.h"

#include <gtest/gtest.h>

#include "fontdata/fontglobalmetrics.h"
#include "table_metrics_test_support.h"

namespace vc {
namespace {

using testing::ExpectFontException;
using testing::LoadBytes;
using testing::SavedBytes;
using testing::TBytes;

// Feeds hand-built maxp bytes and model values into TTableMaxp and checks its fields, its saved
// bytes and the messages it raises. FullTable makes the 32-byte version 1.0 form: 900 glyphs, then
// thirteen maxima holding 1 to 13 in stored order, so a swapped field shows up as a wrong number.
// Several tests reuse one table object from step to step, so what an earlier load or export left
// behind is part of the next check.
std::string FullTable(uint32_t aVersion) {
  TBytes bytes;
  bytes.U32(aVersion).U16(900);
  for (uint16_t v = 1; v <= 13; ++v) bytes.U16(v);
  return bytes;
}

TEST(TableMaxp, LoadedTablesSaveAsVersionOne) {
  TTableMaxp table;
  // Not zero beforehand, so the 0 expected below proves that loading the short form clears the
  // maxima.
  table.maxPoints = 77;
  LoadBytes(table, TBytes().U32(0x00005000).U16(1322));
  EXPECT_EQ(table.Version(), TTableMaxp::kVersion10);
  EXPECT_EQ(table.NumGlyphs(), 1322);
  EXPECT_EQ(table.maxPoints, 0);
  TBytes expected;
  expected.U32(0x00010000).U16(1322);
  // Version 0.5 stores no maxima, so after the upgrade to 1.0 all thirteen are written as 0.
  for (int i = 0; i < 13; ++i) expected.U16(0);
  EXPECT_EQ(SavedBytes(table), expected.Str());

  LoadBytes(table, FullTable(0x00010000));
  EXPECT_EQ(SavedBytes(table), FullTable(0x00010000));
  EXPECT_EQ(table.maxZones, 5);
  EXPECT_EQ(table.maxComponentDepth, 13);

  // Another major version: the maxima stay, the glyph count is read.
  LoadBytes(table, TBytes().U32(0x00020001).U16(5).U16(0xAAAA));
  // The 1 comes from the FullTable load above; had the maxima been read, maxPoints would be
  // 0xAAAA.
  EXPECT_EQ(table.NumGlyphs(), 5);
  EXPECT_EQ(table.maxPoints, 1);
  EXPECT_EQ(table.Version(), TTableMaxp::kVersion10);
}

TEST(TableMaxp, SavingWritesTheHeaderOnlyForVersionHalf) {
  TTableMaxp table;
  table.SetNumGlyphs(3);
  table.maxPoints = 9;
  table.SetVersion(TTableMaxp::kVersion05);
  // Six bytes in all: maxPoints 9 is held in the table but not written.
  EXPECT_EQ(SavedBytes(table), TBytes().U32(0x00005000).U16(3).Str());

  table.SetVersion(0x00010001);
  TMemoryStream stream;
  ExpectFontException([&] { table.SaveToStream(stream); }, "Unknown maxp table version (1,1)");
  // The version is checked before the first write, so a refused save leaves the stream empty.
  EXPECT_EQ(stream.Size(), 0);

  TTableMaxp copy;
  // Back to a version that can be saved, as SavedBytes would raise for 1.1.
  table.SetVersion(TTableMaxp::kVersion10);
  copy.Assign(table);
  EXPECT_EQ(SavedBytes(copy), SavedBytes(table));
}

TEST(TableMaxp, ShortTablesRaiseAndLeaveTheTable) {
  TTableMaxp table;
  LoadBytes(table, FullTable(0x00010000));
  const std::string before = SavedBytes(table);
  // Nothing at all, a cut inside the glyph count, a header without maxima, and one byte short of
  // the full 32.
  for (size_t n : {0, 5, 6, 31}) {
    EXPECT_THROW(LoadBytes(table, FullTable(0x00010000).substr(0, n)), EReadException) << n;
    // A failed load must not leave half-read values in the table.
    EXPECT_EQ(SavedBytes(table), before);
  }
  EXPECT_THROW(LoadBytes(table, TBytes().U32(0x00005000).U16(0).Str().substr(0, 5)), EReadException);
}

TEST(TableMaxp, ExportTakesTheOutlineMaximaAndTheHintingLimits) {
  TGlobalMetrics global;
  global.fMaxTwilightPoints = 16;
  global.fMaxStorage = 47;
  global.fMaxFunctionDefs = 89;
  global.fMaxInstructionDefs = 2;
  global.fMaxStackElements = 1024;
  global.fMaxSizeOfInstructions = 999;  // the calculated size is written
  TCalculatedProperties calc;
  calc.MaxPoints = 300;
  calc.MaxContours = 20;
  calc.MaxCompositePoints = 400;
  calc.MaxCompositeContours = 30;
  calc.MaxSizeOfInstructions = 2000;
  calc.MaxComponentElements = 4;
  calc.MaxComponentDepth = 2;

  // CFF outlines: the glyph count alone.
  TTableMaxp table;
  // The last two arguments are CFF outlines and hinting; with CFF, hinting being on adds nothing
  // to the six bytes.
  table.ExportData(global, calc, 1322, true, true);
  EXPECT_EQ(SavedBytes(table), TBytes().U32(0x00005000).U16(1322).Str());

  const struct {
    int32_t Zones;
    bool Hinting;
    std::string Hints;  // maxZones to maxSizeOfInstructions
  } cases[] = {
      {2, true, TBytes().U16(2).U16(16).U16(47).U16(89).U16(2).U16(1024).U16(2000)},
      {0, true, TBytes().U16(1).U16(16).U16(47).U16(89).U16(2).U16(1024).U16(2000)},
      {3, true, TBytes().U16(1).U16(16).U16(47).U16(89).U16(2).U16(1024).U16(2000)},
      {2, false, TBytes().U16(1).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0)},
  };
  // The same table goes through all cases, so each export must replace what the one before left.
  // Zones of 0 and 3 become 1 and 2 stays; without hinting the zones are still 1 while the other
  // six values are 0.
  for (const auto& c : cases) {
    global.fMaxZones = c.Zones;
    table.ExportData(global, calc, 7, false, c.Hinting);
    EXPECT_EQ(SavedBytes(table),
              TBytes().U32(0x00010000).U16(7).U16(300).U16(20).U16(400).U16(30).Text(c.Hints).U16(4).U16(2).Str())
        << c.Zones << c.Hinting;
  }

  // The hinting values go back into the global metrics.
  TGlobalMetrics imported;
  global.fMaxZones = 2;
  // The last case ran without hinting and zeroed these values, so the table is exported again
  // before the import.
  table.ExportData(global, calc, 7, false, true);
  table.GlobalMetricsImport(imported);
  EXPECT_EQ(imported.fMaxZones, 2);
  EXPECT_EQ(imported.fMaxStackElements, 1024);
  // 2000 is the calculated size; the 999 in the source metrics never reached the table.
  EXPECT_EQ(imported.fMaxSizeOfInstructions, 2000);
  EXPECT_EQ(imported.fMaxStorage, 47);
}

TEST(TableMaxp, ExportRaisesForValuesAboveSixteenBits) {
  TGlobalMetrics global;
  TCalculatedProperties calc;
  TTableMaxp table;
  table.ExportData(global, calc, 3, false, true);
  const std::string before = SavedBytes(table);

  ExpectFontException([&] { table.ExportData(global, calc, 65536, false, true); },
                      "maxp numGlyphs 65536 does not fit 16 bits");
  // The range check covers maxPoints even for CFF outlines, where the value would not be written.
  calc.MaxPoints = 70000;
  ExpectFontException([&] { table.ExportData(global, calc, 3, true, true); },
                      "maxp maxPoints 70000 does not fit 16 bits");
  // Put back in range so that the stack limit is the one value left to refuse.
  calc.MaxPoints = 0;
  global.fMaxStackElements = -1;
  ExpectFontException([&] { table.ExportData(global, calc, 3, false, true); },
                      "maxp maxStackElements -1 does not fit 16 bits");
  // Three refused exports changed nothing, so the values are checked before the table is touched.
  EXPECT_EQ(SavedBytes(table), before);
  // Without hinting the hinting limits are not used.
  table.ExportData(global, calc, 3, false, false);
  // fMaxStackElements is still -1 here, yet nothing is raised.
  EXPECT_EQ(table.maxStackElements, 0);
  // A zone count out of range is repaired, not refused.
  global.fMaxStackElements = 0;
  global.fMaxZones = 70000;
  table.ExportData(global, calc, 3, false, true);
  EXPECT_EQ(table.maxZones, 1);
}

}  // namespace
}  // namespace vc
