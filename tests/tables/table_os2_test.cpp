// OS/2: the layouts of versions 0 to 5, the repairs made on load, short
// tables, the style facts for font lists, and fontTools reading our
// version 5 table.

#include "tables/table_os2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "../support/oracle.h"
#include "fontdata/fontglobalmetrics.h"
#include "variation/fontvariationmetrics.h"
#include "variation/var_instances.h"
#include "table_metrics_test_support.h"

namespace vc {
namespace {

using testing::LoadBytes;
using testing::SavedBytes;

// A table with a distinct value in every field, saved as aVersion.
std::string Distinct(uint16_t aVersion) {
  // Fields not set below keep the values of a new table, and the import test relies on some of
  // them.
  TTableOS_2 t;
  // The version picks the layout that SavedBytes writes: 78 bytes for 0, 86 for 1, 96 for 2 to 4
  // and 100 for 5.
  t.Version = aVersion;
  t.xAvgCharWidth = -1000;
  t.usWeightClass = 700;
  t.usWidthClass = 3;
  t.fsType = 4;
  t.ySubscriptXSize = 11;
  t.yStrikeoutPosition = -22;
  t.sFamilyClass = 0x0801;
  t.panose = {2, 11, 6, 3, 3, 8, 4, 2, 2, 4};
  // The top bit is set so that any signed handling of the range would show.
  t.ulUnicodeRange1 = 0x80000001;
  t.ulUnicodeRange4 = 0x04000000;
  // The length is given because the tag holds a zero byte; a plain literal would end after Vc.
  t.achVendID = TTag(std::string_view("Vc\0!", 4));
  // Bits 0, 7 and 8; bit 7 is the typographic-metrics flag that the import and export tests
  // follow.
  t.fsSelection = 0x0181;
  t.usFirstCharIndex = 32;
  t.usLastCharIndex = 0xFFFF;
  t.sTypoDescender = -500;
  t.usWinAscent = 2000;
  t.usWinDescent = 600;
  t.ulCodePageRange1 = 0x80000000;
  t.ulCodePageRange2 = 0x00010000;
  t.sxHeight = 1100;
  t.sCapHeight = 1450;
  t.usDefaultChar = 1;
  t.usBreakChar = 32;
  t.usMaxContext = 3;
  // The two point sizes reach the bytes in version 5 alone.
  t.usLowerPointSize = 180;
  t.usUpperPointSize = 720;
  return SavedBytes(t);
}

TEST(TableOS2, VersionsLoadTheirFieldsAndSaveAsVersionFourOrLater) {
  // Fields that a version does not store load as 0, except the upper point size, which loads as
  // 65535 so that the range has no upper end.
  const struct {
    uint16_t Version;
    size_t Size;
    uint32_t CodePage1;
    int16_t XHeight;
    uint16_t Lower, Upper;
  } cases[] = {
      {0, 78, 0, 0, 0, 65535},          {1, 86, 0x80000000, 0, 0, 65535},    {2, 96, 0x80000000, 1100, 0, 65535},
      {3, 96, 0x80000000, 1100, 0, 65535}, {4, 96, 0x80000000, 1100, 0, 65535}, {5, 100, 0x80000000, 1100, 180, 720},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Version);
    const std::string bytes = Distinct(c.Version);
    ASSERT_EQ(bytes.size(), c.Size);
    TTableOS_2 table;
    LoadBytes(table, bytes);
    // Versions 0 to 3 are raised to 4 on load, and 5 stays 5.
    EXPECT_EQ(table.Version, std::max<uint16_t>(c.Version, 4));
    EXPECT_EQ(table.ulCodePageRange1, c.CodePage1);
    EXPECT_EQ(table.sxHeight, c.XHeight);
    // usBreakChar entered the layout together with sxHeight, so a zero height in the case also
    // means no break character.
    EXPECT_EQ(table.usBreakChar, c.XHeight ? 32 : 0);
    EXPECT_EQ(table.usLowerPointSize, c.Lower);
    EXPECT_EQ(table.usUpperPointSize, c.Upper);
    EXPECT_EQ(table.xAvgCharWidth, -1000);
    EXPECT_EQ(table.achVendID, TTag(std::string("Vc\0!", 4)));
    EXPECT_EQ(table.usWinDescent, 600);
    const std::string saved = SavedBytes(table);
    EXPECT_EQ(saved.size(), c.Version == 5 ? 100u : 96u);
    // What the older version stored comes back unchanged.
    EXPECT_EQ(saved.substr(2, c.Size - 2), bytes.substr(2));
  }
}

TEST(TableOS2, OutOfRangeWeightClassesBecomeRegular) {
  // The accepted range is 1 to 1000 with both ends kept; anything outside becomes 400.
  const std::pair<uint16_t, uint16_t> cases[] = {{0, 400}, {1001, 400}, {1000, 1000}, {1, 1}, {65535, 400}};
  for (const auto& [stored, loaded] : cases) {
    std::string bytes = Distinct(4);
    // usWeightClass sits at offset 4, after the version and xAvgCharWidth, high byte first: 1001
    // is stored as 03 E9.
    bytes[4] = static_cast<char>(stored >> 8);
    bytes[5] = static_cast<char>(stored & 0xFF);
    TTableOS_2 table;
    LoadBytes(table, bytes);
    EXPECT_EQ(table.usWeightClass, loaded) << stored;
  }
}

TEST(TableOS2, TablesShorterThanTheirVersionRaise) {
  TTableOS_2 table;
  const std::string before = SavedBytes(table);
  for (uint16_t version : {0, 1, 2, 4, 5}) {
    const std::string bytes = Distinct(version);
    // 68 bytes is short even of version 0, and size - 1 cuts into the last field of each version.
    for (size_t n : {size_t(0), size_t(1), size_t(68), bytes.size() - 1})
      EXPECT_THROW(LoadBytes(table, bytes.substr(0, n)), EReadException) << version << " " << n;
  }
  // A version 5 header on a version 4 body.
  std::string promised = Distinct(4);
  // The low byte of the version: the header now calls for 100 bytes and only 96 are there.
  promised[1] = 5;
  EXPECT_THROW(LoadBytes(table, promised), EReadException);
  // One table took all the failed loads and still saves as it did when new.
  EXPECT_EQ(SavedBytes(table), before);
}

TEST(TableOS2, ImportFillsTheGlobalAndMasterMetrics) {
  TTableOS_2 table;
  LoadBytes(table, Distinct(4));
  TGlobalMetrics global;
  table.GlobalMetricsImport(global);
  EXPECT_EQ(global.fFontEmbedding, 4);
  EXPECT_EQ(global.fUnicodeRange1, 0x80000001u);
  EXPECT_EQ(global.fUnicodeRange4, 0x04000000u);
  EXPECT_EQ(global.fCodePageRange1, 0x80000000u);
  EXPECT_EQ(global.fCodePageRange2, 0x00010000u);
  EXPECT_EQ(global.fVendID, table.achVendID);
  EXPECT_TRUE(global.fUseTypoMetrics);  // fsSelection 0x0181
  // Bit 7 is clear here, so the second import must switch off the flag that the first one set.
  table.fsSelection = 0x0040;
  table.GlobalMetricsImport(global);
  EXPECT_FALSE(global.fUseTypoMetrics);

  TVariationMetricsInterpolated metrics{TVarTuple()};
  table.VariationMetricsImport(metrics);
  // Distinct does not set sTypoAscender, so this is the value of a new table, carried through save
  // and load.
  EXPECT_EQ(metrics.f_hasc, 1491);
  EXPECT_EQ(metrics.f_hdsc, -500);
  EXPECT_EQ(metrics.f_hlgp, 307);
  EXPECT_EQ(metrics.f_hcla, 2000);
  // The table stores the descent as a positive distance, the model as a negative coordinate, so
  // the sign turns on import.
  EXPECT_EQ(metrics.f_hcld, -600);
  EXPECT_EQ(metrics.f_xhgt, 1100);
  EXPECT_EQ(metrics.f_cpht, 1450);
  EXPECT_EQ(metrics.f_sbxs, 11);
  EXPECT_EQ(metrics.f_sbys, 1331);
  EXPECT_EQ(metrics.f_sbyo, 283);
  EXPECT_EQ(metrics.f_spxs, 1434);
  EXPECT_EQ(metrics.f_spyo, 977);
  EXPECT_EQ(metrics.f_strs, 102);
  EXPECT_EQ(metrics.f_stro, -22);
  table.usWinDescent = 65535;
  table.VariationMetricsImport(metrics);
  // The largest stored descent does not fit a signed 16-bit value once negated, so the model must
  // hold it in something wider.
  EXPECT_EQ(metrics.f_hcld, -65535);
}

TEST(TableOS2, ModelRoundTripAndExportRules) {
  TTableOS_2 source;
  LoadBytes(source, Distinct(4));
  source.usWinDescent = 434;
  TGlobalMetrics global;
  TVariationMetricsInterpolated metrics{TVarTuple()};
  TVarInstance instance;
  // The three imports split the table between global metrics, master metrics and instance;
  // ExportData needs all three, plus the calculated properties, to build it again.
  source.GlobalMetricsImport(global);
  source.VariationMetricsImport(metrics);
  source.VarInstanceImport(instance);
  EXPECT_EQ(metrics.f_hcld, -434);
  EXPECT_EQ(instance.WeightClass, 700);
  EXPECT_EQ(instance.WidthClass, 3);
  EXPECT_EQ(instance.FamilyClass, 0x0801);
  EXPECT_EQ(instance.Selection, 0x0181);
  EXPECT_EQ(instance.Panose, source.panose);

  TCalculatedProperties calculated;
  // The average width, character range and break character are taken from the calculated
  // properties, so they are repeated here to match the source.
  calculated.AvgCharWidth = -1000;
  calculated.FirstCharacter = 32;
  // Clamping gives 0xFFFF, which is also the source's usLastCharIndex, so the byte comparison
  // below still holds.
  calculated.LastCharacter = 0x10FFFF;  // clamped
  calculated.BreakChar = 32;
  TTableOS_2 exported;
  exported.ExportData(global, metrics, instance, calculated, false);
  // The model's -434 turns positive again on the way out.
  EXPECT_EQ(exported.usWinDescent, 434);
  // Everything comes back but the default character and context, which the
  // export sets to 0.
  source.usDefaultChar = 0;
  source.usMaxContext = 0;
  EXPECT_EQ(SavedBytes(exported), SavedBytes(source));

  // The typographic-metrics bit follows the global metrics, not the instance.
  instance.Selection = 0x0040;
  // The flag is bit 7, 0x0080: 0x0040 becomes 0x00C0 with it and stays 0x0040 without.
  for (const auto& [useTypo, expected] : {std::pair{true, 0x00C0}, std::pair{false, 0x0040}}) {
    global.fUseTypoMetrics = useTypo;
    exported.ExportData(global, metrics, instance, calculated, false);
    EXPECT_EQ(exported.fsSelection, expected);
  }
  // The loop ended with fUseTypoMetrics false, so bit 7 of the instance is removed: 0x00C1 becomes
  // 0x0041.
  instance.Selection = 0x00C1;
  exported.ExportData(global, metrics, instance, calculated, false);
  EXPECT_EQ(exported.fsSelection, 0x0041);

  // A symbol font is written as an 86-byte version 1 table; the optical
  // size range stays.
  exported.usLowerPointSize = 90;
  // The last argument marks a symbol font.
  exported.ExportData(global, metrics, instance, calculated, true);
  EXPECT_EQ(exported.Version, 1);
  EXPECT_EQ(SavedBytes(exported).size(), 86u);
  // Version 1 does not store this field, but the export leaves the value in the object.
  EXPECT_EQ(exported.usLowerPointSize, 90);
  calculated.FirstCharacter = -5;
  exported.ExportData(global, metrics, instance, calculated, false);
  // A negative first character is clamped to 0, not refused, unlike the out-of-range values in the
  // next test.
  EXPECT_EQ(exported.usFirstCharIndex, 0);
  EXPECT_EQ(exported.usLastCharIndex, 0xFFFF);
}

TEST(TableOS2, ExportRaisesForValuesOutsideTheirFields) {
  TGlobalMetrics global;
  TVariationMetricsInterpolated metrics{TVarTuple()};
  metrics.f_hcld = -434;
  TVarInstance instance;
  TCalculatedProperties calculated;
  // Each lambda changes the shared inputs by reference, and nothing happens until the loop calls
  // it. The first message shows -10 for an input of 10 because the descent changes sign before it
  // is checked.
  const std::vector<std::pair<std::string, std::function<void()>>> cases = {
      {"OS/2 usWinDescent -10 does not fit 16 bits", [&] { metrics.f_hcld = 10; }},
      {"OS/2 usWeightClass 65536 does not fit 16 bits", [&] { instance.WeightClass = 65536; }},
      {"OS/2 sTypoAscender 32768 does not fit 16 bits", [&] { metrics.f_hasc = 32768; }},
      {"OS/2 yStrikeoutPosition -32769 does not fit 16 bits", [&] { metrics.f_stro = -32769; }},
      {"OS/2 xAvgCharWidth 40000 does not fit 16 bits", [&] { calculated.AvgCharWidth = 40000; }},
      {"OS/2 fsType -1 does not fit 16 bits", [&] { global.fFontEmbedding = -1; }},
      {"OS/2 fsSelection 65536 does not fit 16 bits", [&] { instance.Selection = 0x10000; }},
  };
  for (const auto& [message, damage] : cases) {
    TGlobalMetrics g;
    // Everything an earlier case damaged is put back first, so that exactly one value is out of
    // range and the message names that one. Without it the embedding value of -1 would still be
    // there in the fsSelection case.
    global.Assign(g);
    metrics.f_hcld = -434;
    metrics.f_hasc = metrics.f_stro = 0;
    instance.WeightClass = 400;
    instance.Selection = 0;
    calculated.AvgCharWidth = 0;
    // Has to come after the resets, which would undo it.
    damage();
    TTableOS_2 table;
    const std::string before = SavedBytes(table);
    try {
      table.ExportData(global, metrics, instance, calculated, false);
      ADD_FAILURE() << message;
    } catch (const EWriteException& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
    // A refused export leaves the table's saved bytes as they were.
    EXPECT_EQ(SavedBytes(table), before) << message;
  }
}

TEST(TableOS2, GeneralFontInfo) {
  // Regular follows bit 6 of the selection and Italic bit 0, independently, so 0x0041 gives both.
  // The symbol finding needs the top code page bit and a version that stores code pages: version 0
  // has the bit set here and is still not a symbol font.
  const struct {
    uint16_t Version;
    uint16_t Selection;
    uint32_t CodePage1;
    bool Regular;
    uint8_t Italic;
    bool Symbol;
  } cases[] = {
      {4, 0x0040, 1, true, 0, false},
      {1, 0x0001, 0x80000000, false, 1, true},
      {0, 0x0041, 0x80000000, true, 1, false},
  };
  for (const auto& c : cases) {
    TTableOS_2 table;
    table.Version = c.Version;
    table.fsSelection = c.Selection;
    table.ulCodePageRange1 = c.CodePage1;
    table.usWeightClass = 300;
    TGeneralFontInfoItem item;
    table.AddGeneralFontInfo(item);
    EXPECT_EQ(item.Weight, 300);
    EXPECT_EQ(item.FontSelection, c.Selection);
    EXPECT_EQ(item.IsRegular, c.Regular);
    EXPECT_EQ(item.Italic, c.Italic);
    EXPECT_EQ(item.IsSymbol, c.Symbol);
  }
  // A table without the symbol bit leaves an earlier finding alone.
  TTableOS_2 table;
  TGeneralFontInfoItem item;
  item.IsSymbol = true;
  // A new table is used because the finding may come from elsewhere; the call can set IsSymbol but
  // does not clear it.
  table.AddGeneralFontInfo(item);
  EXPECT_TRUE(item.IsSymbol);
}

TEST(TableOS2, FontToolsReadsOurVersionFiveTable) {
  const testing::TTempFolder temp;
  const auto result = vc::testing::RunOracle(
      "tables/oracle/hmtx_vmtx_os2_maxp.py",
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "0", "OS/2", temp.Write("os2.bin", Distinct(5))});
  ASSERT_EQ(result.Status, 0);
  const std::vector<std::string> lines = result.Lines();
  // Compares whole lines, so a value that merely starts with the expected digits does not pass.
  auto has = [&](const std::string& aLine) { return std::find(lines.begin(), lines.end(), aLine) != lines.end(); };
  // Numbers are printed in decimal: 0x0181 is 385 and 0x00010000 is 65536. The vendor tag is
  // printed in hex, where its zero byte shows as 00.
  for (const char* line : {"version 5", "xAvgCharWidth -1000", "panose 2 11 6 3 3 8 4 2 2 4", "achVendID 56630021",
                           "fsSelection 385", "ulCodePageRange2 65536", "usMaxContext 3", "usLowerOpticalPointSize 180",
                           "usUpperOpticalPointSize 720"})
    EXPECT_TRUE(has(line)) << line;
}

}  // namespace
}  // namespace vc
