// The metric, location, profile, OS/2, signature and raw variation tables of
// the Debian fonts: loaded as the importer primes them, compared with what
// fontTools reads, saved, and read back by fontTools. Damaged copies (every
// table cut short) must raise a read error.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../support/oracle.h"
#include "table_metrics_test_support.h"
#include "fontdata/font_stream_helpers.h"
#include "runtime/streams_stream.h"
#include "runtime/streams_substream.h"
#include "tables/font_table_registry.h"
#include "tables/table_dsig.h"
#include "tables/table_hmtx.h"
#include "tables/table_loca.h"
#include "tables/table_maxp.h"
#include "tables/table_os2.h"
#include "tables/table_vhea.h"
#include "tables/table_vmtx.h"
#include "fontdata/fontglobalmetrics.h"
#include "variation/fontvariationmetrics.h"
#include "variation/var_instances.h"

namespace vc {
namespace {

using testing::RunOracle;
using testing::RunOracleCached;
using testing::TTempFolder;
using testing::LoadBytes;

constexpr const char* kOracle = "tables/oracle/hmtx_vmtx_os2_maxp.py";

struct TFace {
  std::string Path;
  int Index = 0;
};

const std::vector<TFace>& Faces() {
  static const std::vector<TFace> faces = {
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 0},
      {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0},
      {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0},
      {"/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf", 0},
      {"/usr/share/fonts/truetype/inter-vf/Inter.var.ttf", 0},
  };
  return faces;
}

uint16_t U16(const std::string& aBytes, size_t aAt) {
  return static_cast<uint16_t>((uint8_t(aBytes.at(aAt)) << 8) | uint8_t(aBytes.at(aAt + 1)));
}
uint32_t U32(const std::string& aBytes, size_t aAt) { return (uint32_t(U16(aBytes, aAt)) << 16) | U16(aBytes, aAt + 2); }

// The tables of one face of a font file or collection.
class TSfntFace {
public:
  explicit TSfntFace(const TFace& aFace) {
    std::ifstream in(aFace.Path, std::ios::binary);
    fFile.assign(std::istreambuf_iterator<char>(in), {});
    uint32_t directory = 0;
    if (fFile.compare(0, 4, "ttcf") == 0) directory = U32(fFile, 12 + 4 * aFace.Index);
    const uint16_t count = U16(fFile, directory + 4);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t record = directory + 12 + 16 * i;
      fTables[fFile.substr(record, 4)] = fFile.substr(U32(fFile, record + 8), U32(fFile, record + 12));
    }
  }

  bool Has(const std::string& aTag) const { return fTables.count(aTag) != 0; }
  const std::string& Table(const std::string& aTag) const { return fTables.at(aTag); }

  // A table object made by tag, primed as the importer primes it: glyph
  // count from maxp, long-metric counts from hhea and vhea, the offset
  // format from head.
  std::unique_ptr<TFontTable> MakeTable(const std::string& aTag) const {
    std::unique_ptr<TFontTable> table = CreateFontTableByTag(TTag(aTag));
    const uint16_t numGlyphs = U16(Table("maxp"), 4);
    if (auto* hmtx = dynamic_cast<TTableHmtx*>(table.get())) {
      hmtx->InitializeNumGlyphs(numGlyphs);
      hmtx->SetNumberOfHMetrics(U16(Table("hhea"), 34));
    } else if (auto* vmtx = dynamic_cast<TTableVmtx*>(table.get())) {
      vmtx->InitializeNumGlyphs(numGlyphs);
      vmtx->SetNumOfLongVerMetrics(U16(Table("vhea"), 34));
    } else if (auto* loca = dynamic_cast<TTableLoca*>(table.get())) {
      loca->NumGlyphs = numGlyphs;
      loca->indexToLocFormat = static_cast<int16_t>(U16(Table("head"), 50));
    }
    return table;
  }

  // MakeTable, loaded from the face's bytes.
  std::unique_ptr<TFontTable> LoadTable(const std::string& aTag) const {
    std::unique_ptr<TFontTable> table = MakeTable(aTag);
    TBytesStream stream(Table(aTag));
    table->LoadFromStream(stream);
    return table;
  }

private:
  std::string fFile;
  std::map<std::string, std::string> fTables;
};

const auto& Saved = testing::SavedBytes;

// fontTools' lines for a table of the face; with aSaved, for those bytes
// decompiled as that table of the face.
std::vector<std::string> OracleLines(const TFace& aFace, const std::string& aTag, const std::string& aSaved = "",
                                     int aLongCount = -1) {
  std::vector<std::string> args = {aFace.Path, std::to_string(aFace.Index), aTag};
  if (!aSaved.empty()) args.push_back(aSaved);
  if (aLongCount >= 0) args.push_back(std::to_string(aLongCount));
  const testing::TOracleResult result = aSaved.empty() ? RunOracleCached(kOracle, args) : RunOracle(kOracle, args);
  EXPECT_EQ(result.Status, 0) << "fontTools could not read " << aTag;
  return result.Lines();
}

template <class TEntry>
std::vector<std::string> MetricLines(const std::vector<TEntry>& aList) {
  std::vector<std::string> lines;
  lines.reserve(aList.size());
  for (size_t i = 0; i < aList.size(); ++i) {
    const auto& [advance, bearing] = aList[i];
    lines.push_back(std::to_string(i) + " " + std::to_string(advance) + " " + std::to_string(bearing));
  }
  return lines;
}

// Our OS/2 fields in the oracle's names, those a table of aVersion stores.
std::vector<std::string> Os2Lines(const TTableOS_2& t, uint16_t aVersion) {
  std::vector<std::string> lines;
  auto add = [&](const char* aName, int64_t aValue) { lines.push_back(aName + (" " + std::to_string(aValue))); };
  add("version", aVersion);
  add("xAvgCharWidth", t.xAvgCharWidth);
  add("usWeightClass", t.usWeightClass);
  add("usWidthClass", t.usWidthClass);
  add("fsType", t.fsType);
  add("ySubscriptXSize", t.ySubscriptXSize);
  add("ySubscriptYSize", t.ySubscriptYSize);
  add("ySubscriptXOffset", t.ySubscriptXOffset);
  add("ySubscriptYOffset", t.ySubscriptYOffset);
  add("ySuperscriptXSize", t.ySuperscriptXSize);
  add("ySuperscriptYSize", t.ySuperscriptYSize);
  add("ySuperscriptXOffset", t.ySuperscriptXOffset);
  add("ySuperscriptYOffset", t.ySuperscriptYOffset);
  add("yStrikeoutSize", t.yStrikeoutSize);
  add("yStrikeoutPosition", t.yStrikeoutPosition);
  add("sFamilyClass", t.sFamilyClass);
  const TPanose& p = t.panose;
  std::string panose = "panose";
  for (int v : {p.FamilyType, p.SerifStyle, p.Weight, p.Proportion, p.Contrast, p.StrokeVariation, p.ArmStyle,
                p.Letterform, p.Midline, p.XHeight})
    panose += " " + std::to_string(v);
  lines.push_back(panose);
  add("ulUnicodeRange1", t.ulUnicodeRange1);
  add("ulUnicodeRange2", t.ulUnicodeRange2);
  add("ulUnicodeRange3", t.ulUnicodeRange3);
  add("ulUnicodeRange4", t.ulUnicodeRange4);
  lines.push_back("achVendID " + testing::ToHex(TagToString(t.achVendID)));
  add("fsSelection", t.fsSelection);
  add("usFirstCharIndex", t.usFirstCharIndex);
  add("usLastCharIndex", t.usLastCharIndex);
  add("sTypoAscender", t.sTypoAscender);
  add("sTypoDescender", t.sTypoDescender);
  add("sTypoLineGap", t.sTypoLineGap);
  add("usWinAscent", t.usWinAscent);
  add("usWinDescent", t.usWinDescent);
  if (aVersion >= 1) {
    add("ulCodePageRange1", t.ulCodePageRange1);
    add("ulCodePageRange2", t.ulCodePageRange2);
  }
  if (aVersion >= 2) {
    add("sxHeight", t.sxHeight);
    add("sCapHeight", t.sCapHeight);
    add("usDefaultChar", t.usDefaultChar);
    add("usBreakChar", t.usBreakChar);
    add("usMaxContext", t.usMaxContext);
  }
  if (aVersion >= 5) {
    add("usLowerOpticalPointSize", t.usLowerPointSize);
    add("usUpperOpticalPointSize", t.usUpperPointSize);
  }
  return lines;
}

TEST(MetricTablesFonts, HorizontalAndVerticalMetricsMatchFontTools) {
  TTempFolder temp;
  for (const TFace& face : Faces()) {
    SCOPED_TRACE(face.Path);
    const TSfntFace font(face);
    for (const std::string tag : {"hmtx", "vmtx"}) {
      if (!font.Has(tag)) continue;
      SCOPED_TRACE(tag);
      const std::unique_ptr<TFontTable> table = font.LoadTable(tag);
      const auto* hmtx = dynamic_cast<const TTableHmtx*>(table.get());
      const auto* vmtx = dynamic_cast<const TTableVmtx*>(table.get());
      const std::vector<std::string> expected = OracleLines(face, tag);
      ASSERT_EQ(hmtx ? MetricLines(hmtx->HmtxMetricsList) : MetricLines(vmtx->VmtxMetricsList), expected);

      // Saving folds the final run of equal advances; the bytes equal the
      // original's when the font folded them the same way.
      const uint16_t primed = U16(font.Table(tag == "hmtx" ? "hhea" : "vhea"), 34);
      const std::string saved = Saved(*table);
      const int count = hmtx ? hmtx->NumberOfHMetrics() : vmtx->NumOfLongVerMetrics();
      if (count == primed) {
        EXPECT_TRUE(saved == font.Table(tag));
      }
      EXPECT_EQ(OracleLines(face, tag, temp.Write(tag + ".bin", saved), count), expected);
    }
  }
}

TEST(MetricTablesFonts, DejaVuSansMonoStoresOneLongRecordFewer) {
  // The font stores four long records though its last three advances are
  // equal; ours keeps three, and fontTools reads the same widths.
  const TSfntFace font(Faces()[1]);
  const std::unique_ptr<TFontTable> table = font.LoadTable("hmtx");
  const std::string saved = Saved(*table);
  EXPECT_EQ(U16(font.Table("hhea"), 34), 4);
  EXPECT_EQ(dynamic_cast<TTableHmtx&>(*table).NumberOfHMetrics(), 3);
  EXPECT_EQ(saved.size(), font.Table("hmtx").size() - 2);
}

TEST(MetricTablesFonts, LocaMaxpSignatureAndVariationTablesSaveTheirBytes) {
  int checked = 0;
  for (const TFace& face : Faces()) {
    SCOPED_TRACE(face.Path);
    const TSfntFace font(face);
    for (const std::string tag : {"loca", "DSIG", "vhea", "STAT", "fvar", "gvar", "HVAR"}) {
      if (!font.Has(tag)) continue;
      SCOPED_TRACE(tag);
      EXPECT_TRUE(Saved(*font.LoadTable(tag)) == font.Table(tag));
      ++checked;
    }
    if (U32(font.Table("maxp"), 0) == TTableMaxp::kVersion10) {
      EXPECT_TRUE(Saved(*font.LoadTable("maxp")) == font.Table("maxp"));
      ++checked;
    }
  }
  // loca of the four TrueType fonts, DSIG of Noto Sans and Inter, vhea of
  // the CJK face, four variation tables of Inter, maxp of four fonts.
  EXPECT_EQ(checked, 4 + 2 + 1 + 4 + 4);
}

TEST(MetricTablesFonts, MaxpHalfVersionSavesAsFullTableFontToolsReads) {
  TTempFolder temp;
  for (const TFace& face : {Faces()[3], Faces()[4]}) {
    SCOPED_TRACE(face.Path);
    const TSfntFace font(face);
    ASSERT_EQ(U32(font.Table("maxp"), 0), TTableMaxp::kVersion05);
    const std::string saved = Saved(*font.LoadTable("maxp"));
    ASSERT_EQ(saved.size(), 32u);
    std::vector<std::string> expected = {"tableVersion 65536", "numGlyphs " + std::to_string(U16(font.Table("maxp"), 4))};
    for (const char* name : {"maxPoints", "maxContours", "maxCompositePoints", "maxCompositeContours", "maxZones",
                             "maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs",
                             "maxStackElements", "maxSizeOfInstructions", "maxComponentElements",
                             "maxComponentDepth"})
      expected.push_back(std::string(name) + " 0");
    EXPECT_EQ(OracleLines(face, "maxp", temp.Write("maxp.bin", saved)), expected);
  }
}

TEST(MetricTablesFonts, Os2FieldsMatchFontToolsAndSurviveSaving) {
  TTempFolder temp;
  for (const TFace& face : Faces()) {
    SCOPED_TRACE(face.Path);
    const TSfntFace font(face);
    const uint16_t version = U16(font.Table("OS/2"), 0);
    const std::unique_ptr<TFontTable> loaded = font.LoadTable("OS/2");
    const auto& table = dynamic_cast<const TTableOS_2&>(*loaded);
    EXPECT_EQ(table.Version, std::max<uint16_t>(version, 4));
    const std::vector<std::string> expected = OracleLines(face, "OS/2");
    ASSERT_EQ(Os2Lines(table, version), expected);

    // Saved in the layout of version 4 or later: fontTools reads every
    // field of the source's version back unchanged.
    const std::string saved = Saved(table);
    EXPECT_EQ(saved.size(), 96u);
    if (version == 4) {
      EXPECT_TRUE(saved == font.Table("OS/2"));
    }
    std::vector<std::string> reread = OracleLines(face, "OS/2", temp.Write("os2.bin", saved));
    ASSERT_GE(reread.size(), expected.size());
    EXPECT_EQ(reread[0], "version 4");
    reread.resize(expected.size());
    EXPECT_EQ(std::vector<std::string>(reread.begin() + 1, reread.end()),
              std::vector<std::string>(expected.begin() + 1, expected.end()));

    // Through the model and back: the exported table equals the source but
    // for the fields the export sets itself (default character and context
    // 0, version 4).
    TGlobalMetrics global;
    TVariationMetricsInterpolated metrics{TVarTuple()};
    TVarInstance instance;
    table.GlobalMetricsImport(global);
    table.VariationMetricsImport(metrics);
    table.VarInstanceImport(instance);
    TCalculatedProperties calculated;
    calculated.AvgCharWidth = table.xAvgCharWidth;
    calculated.FirstCharacter = table.usFirstCharIndex;
    calculated.LastCharacter = table.usLastCharIndex;
    calculated.BreakChar = table.usBreakChar;
    TTableOS_2 exported;
    exported.ExportData(global, metrics, instance, calculated, false);
    TTableOS_2 expectedTable;
    LoadBytes(expectedTable, font.Table("OS/2"));
    expectedTable.Version = 4;
    expectedTable.usDefaultChar = 0;
    expectedTable.usMaxContext = 0;
    EXPECT_TRUE(Saved(exported) == Saved(expectedTable));
  }
}

// Every table of the fonts cut short, at every length up to 600 bytes and
// at a seeded sample of longer ones: each cut raises EReadException and
// leaves the table as it was; no cut crashes or allocates by a damaged
// count.
TEST(MetricTablesFonts, TablesCutShortRaiseReadErrors) {
  std::mt19937 random(20261218);
  for (const TFace& face : Faces()) {
    SCOPED_TRACE(face.Path);
    const TSfntFace font(face);
    for (const std::string tag : {"hmtx", "vmtx", "vhea", "loca", "maxp", "OS/2", "DSIG"}) {
      if (!font.Has(tag)) continue;
      SCOPED_TRACE(tag);
      const std::string& bytes = font.Table(tag);
      // Saving hmtx and vmtx recomputes their long-record count, so the
      // bytes to keep come from a table of their own.
      const std::unique_ptr<TFontTable> table = font.LoadTable(tag);
      const std::string before = Saved(*font.LoadTable(tag));
      TBytesStream whole(bytes);
      std::vector<int64_t> cuts;
      const auto size = static_cast<int64_t>(bytes.size());
      for (int64_t n = 0; n < std::min<int64_t>(size, 600); ++n) cuts.push_back(n);
      if (size > 600) {
        std::uniform_int_distribution<int64_t> pick(600, size - 1);
        for (int i = 0; i < 300; ++i) cuts.push_back(pick(random));
        cuts.push_back(size - 1);
      }
      for (int64_t n : cuts) {
        TSubStream cut(whole, 0, n);
        EXPECT_THROW(table->LoadFromStream(cut), EReadException) << n;
      }
      EXPECT_TRUE(Saved(*table) == before);
    }
  }
}

}  // namespace
}  // namespace vc
