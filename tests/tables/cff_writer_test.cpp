// The CFF writer on real data: Cantarell read by us and written again is
// decompiled by fontTools with the same names, outlines, widths and DICT
// values, passes ots-sanitize inside Cantarell, and reads back unchanged;
// the offsets the Top DICT reserves hold at the edges of the number forms.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdlib.h>

#include <filesystem>
#include <set>

#include "platform/digest.h"
#include "platform/process.h"
#include "support/oracle.h"
#include "tables/cff/table_cff.h"
#include "tables/cff_test_support.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

using testing::OutlineText;

// The test has no skip for a missing font: ReadFileBytes throws if this file can't be opened.
const char* const kCantarell = "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf";

// Glyphs drawn by our reader from a loaded table, with given widths.
class TTableGlyphSource : public ICFFGlyphSource {
public:
  // The table is held by reference and read at each outline request, so it must outlive this
  // source. The widths need one entry per glyph.
  TTableGlyphSource(TTableCFF& aTable, std::vector<int> aWidths) : fTable(aTable), fWidths(std::move(aWidths)) {}
  // The width list, not the table, decides how many glyphs there are; a short list would drop
  // glyphs and a long one would ask the table for glyphs it may not have.
  int32_t GlyphCount() const override { return static_cast<int32_t>(fWidths.size()); }
  double GlyphOutline(int32_t aIndex, TOutlineContours& aContours) override {
    TCFFContourSink sink;
    fTable.GetGlyphOutlines(aIndex, sink);
    aContours.Assign(sink.Contours);
    // The outline goes out through aContours, while the return value is the glyph's advance width.
    return fWidths[static_cast<size_t>(aIndex)];
  }

private:
  TTableCFF& fTable;
  std::vector<int> fWidths;
};

// The outline of glyph aGlyph as the writer keeps it: an on-curve point
// that repeats the point before it is a line of length 0, which is not
// written.
std::string SourceText(TTableCFF& aTable, int aGlyph) {
  TCFFContourSink sink;
  aTable.GetGlyphOutlines(aGlyph, sink);
  // Going from the last point down to 1 keeps the indices still to be visited valid after a
  // Delete. In a run of equal on-curve points the first one stays, and point 0 is never removed.
  // Off-curve points are kept even when they repeat a position, since they shape a curve.
  for (TContour* c : sink.Contours)
    for (int32_t i = c->Count() - 1; i > 0; --i)
      if (c->Items(i)->OnCurve && c->Items(i)->Coordinate.IsEqual(c->Items(i - 1)->Coordinate)) c->Delete(i);
  return OutlineText(sink);
}


void WriteFile(const std::string& aPath, const std::vector<uint8_t>& aBytes) {
  TBytesStream s(aBytes);
  s.SaveToFile(aPath);
}

// The font file with table aTag replaced by aTable (directory, offsets and
// checksums rebuilt).
std::vector<uint8_t> SpliceTable(const std::vector<uint8_t>& aFont, const std::string& aTag,
                                 const std::vector<uint8_t>& aTable) {
  // The directory is read from the start of the file, so this works for a single font, not a
  // collection. aTag must already be in the font, because tables are replaced but never added.
  const uint32_t numTables = testing::BigEndian(aFont, 4, 2);
  std::vector<std::pair<std::string, std::vector<uint8_t>>> tables;
  for (uint32_t i = 0; i < numTables; ++i) {
    const std::string tag(aFont.begin() + 12 + 16 * i, aFont.begin() + 16 + 16 * i);
    tables.emplace_back(tag, tag == aTag ? aTable : testing::SfntTable(aFont, 0, tag));
  }
  TMemoryStream out;
  // The first 12 bytes can be copied as they are, since their table count and search fields depend
  // only on the number of tables, which stays the same.
  out.WriteBuffer(aFont.data(), 12);
  // Table data begins right after the directory. With 10 tables that is 12 + 160 = 172, and the
  // sum is a multiple of 4 for any count.
  uint32_t offset = 12 + 16 * numTables;
  for (const auto& [tag, data] : tables) {
    TMemoryStream padded;
    padded.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
    // The checksum and the next offset use the padded size, but the record stores the true length.
    // A table of 10 bytes is recorded as 10 and moves the next offset by 12.
    PadStreamToBoundary(padded, 4);
    out.WriteBuffer(tag.data(), 4);
    WriteUInt32BE(out, CalcTableChecksum(padded, 0, padded.Size()));
    WriteUInt32BE(out, offset);
    WriteUInt32BE(out, static_cast<int64_t>(data.size()));
    offset += static_cast<uint32_t>(padded.Size());
  }
  // The data must follow in the same order and with the same padding as in the first pass, or the
  // offsets already written would point to the wrong places.
  for (const auto& [tag, data] : tables) {
    out.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
    PadStreamToBoundary(out, 4);
  }
  return out.Bytes();
}

std::vector<nlohmann::json> DecompileWithFontTools(const std::vector<std::string>& aFiles) {
  const auto result = testing::RunOracle("tables/oracle/cff_written.py", aFiles);
  // An ASSERT can't be used in a function that returns a value, so a failed script is only
  // recorded here and the callers check the number of fonts before indexing.
  EXPECT_EQ(result.Status, 0);
  std::vector<nlohmann::json> fonts;
  // The script gives one JSON line per file; the callers rely on these following the order of
  // aFiles.
  for (const std::string& line : result.Lines()) fonts.push_back(nlohmann::json::parse(line));
  return fonts;
}

TEST(CFFWriter, CantarellWrittenByUsReadsAsItsSourceInFontToolsOtsAndOurReader) {
  const std::vector<uint8_t> file = testing::ReadFileBytes(kCantarell);
  TTableCFF source(TTag("CFF "));
  TBytesStream in(testing::SfntTable(file, 0, "CFF "));
  source.LoadFromStream(in);
  const int n = source.GlyphCount();
  const std::vector<int> widths = testing::AdvanceWidths(file, 0, n);
  TTableGlyphSource glyphs(source, widths);

  TTableCFF table(TTag("CFF "));
  TCFFFontEntry* entry = table.CFFFont().AddEntry();
  // The space and brackets test the clean-up of the font name, which is expected back as
  // CantarellRegular1. The full name below keeps its words but loses the outer blanks, and the
  // inner run of blanks and tab becomes one space.
  entry->fFontName = "Cantarell Regular(1)";
  entry->fFullFontName = "  Cantarell \t  Regular  ";
  entry->fFamilyName = "Cantarell";
  entry->fWeight = "Regular";
  entry->fVersion = "0.303";
  entry->fCopyright = "Copyright 2019 The Cantarell Project Authors";
  entry->fItalicAngle = -12.5;
  entry->fUnderlinePosition = -150;
  entry->fUnderlineThickness = 60;
  entry->fFontBBox = {-346, -256, 1309, 1099};
  entry->fIsFixedPitch = true;
  entry->fForceBold = true;
  entry->fBlueScale = 0.0625;
  // CFF stores a width as its difference from nominalWidthX, so 600 is kept as 29, and a
  // charstring without a width means defaultWidthX. The width checks below therefore fail if
  // either value is applied wrongly.
  entry->fDefaultWidthX = 200;
  entry->fNominalWidthX = 571;
  IdentityMatrix(entry->Matrix2);
  MatrixScaleElements(entry->Matrix2, 0.001);
  // Only the two scale factors should be 0.001, so the corner element is set back to 1. The result
  // is the CFF default matrix, which is why FontMatrix is expected to be absent from the written
  // Top DICT.
  entry->Matrix2[8] = 1;
  // Names are added in glyph order, because name and outline are matched by glyph index.
  for (const std::string& name : source.FirstFont()->CharSet().Names()) entry->CharSet().Add(name);
  // The entry receives the address of a local object, which has to be alive when SaveToStream asks
  // for the outlines.
  entry->SetGlyphSource(&glyphs);
  TMemoryStream written;
  table.SaveToStream(written);

  const vc::testing::TTempFolder dir("vc-cff");
  const std::string cffPath = dir.Path() + "/cantarell.cff";
  WriteFile(cffPath, written.Bytes());
  const auto fonts = DecompileWithFontTools({cffPath});
  ASSERT_EQ(fonts.size(), 1u);
  const nlohmann::json& f = fonts[0];
  EXPECT_EQ(f["fontName"], "CantarellRegular1");
  const nlohmann::json& top = f["top"];
  EXPECT_EQ(top["FullName"], "Cantarell Regular");
  EXPECT_EQ(top["FamilyName"], "Cantarell");
  EXPECT_EQ(top["Weight"], "Regular");
  EXPECT_EQ(top["version"], "0.303");
  EXPECT_EQ(top["Copyright"], "Copyright 2019 The Cantarell Project Authors");
  EXPECT_EQ(top["ItalicAngle"], -12.5);
  EXPECT_EQ(top["UnderlinePosition"], -150);
  EXPECT_EQ(top["UnderlineThickness"], 60);
  EXPECT_EQ(top["FontBBox"], nlohmann::json::parse("[-346, -256, 1309, 1099]"));
  EXPECT_EQ(top["isFixedPitch"], 1);
  EXPECT_FALSE(top.contains("FontMatrix"));
  const nlohmann::json& priv = f["private"];
  // The fixed BlueValues operands -15 0 are deltas: one flat zone at -15.
  EXPECT_EQ(priv["BlueValues"], nlohmann::json::parse("[-15, -15]"));
  EXPECT_EQ(priv["BlueScale"], 0.0625);
  EXPECT_EQ(priv["ForceBold"], 1);
  EXPECT_EQ(priv["defaultWidthX"], 200);
  EXPECT_EQ(priv["nominalWidthX"], 571);
  ASSERT_EQ(static_cast<int>(f["glyphs"].size()), n);
  int differing = 0;
  for (int g = 0; g < n; ++g) {
    const nlohmann::json& glyph = f["glyphs"][static_cast<size_t>(g)];
    EXPECT_EQ(glyph[0], source.GetGlyphName(g));
    EXPECT_EQ(glyph[1], widths[static_cast<size_t>(g)]) << source.GetGlyphName(g);
    // The script returns only an MD5 of each outline text, so the source text is hashed as well.
    // Mismatches are counted to give one failure instead of one per glyph.
    differing += platform::Md5Hex(SourceText(source, g)) != glyph[2].get<std::string>();
  }
  EXPECT_EQ(differing, 0);

  // ots-sanitize accepts Cantarell with our table in place of its own.
  const std::string otfPath = dir.Path() + "/cantarell.otf";
  WriteFile(otfPath, SpliceTable(file, "CFF ", written.Bytes()));
  EXPECT_EQ(platform::SpawnAndWait({"/usr/bin/ots-sanitize", otfPath, dir.Path() + "/sanitized.otf"}), 0);

  // Our reader reads it back unchanged.
  TTableCFF back(TTag("CFF "));
  // Saving leaves the position at the end of the stream, so it is rewound before reading.
  written.SetPosition(0);
  back.LoadFromStream(written);
  ASSERT_EQ(back.GlyphCount(), n);
  EXPECT_EQ(back.FirstFont()->fVersion, "0.303");
  EXPECT_EQ(back.FirstFont()->fDefaultWidthX, 200);
  EXPECT_EQ(back.FirstFont()->fNominalWidthX, 571);
  EXPECT_TRUE(back.FirstFont()->fForceBold);
  for (int g = 0; g < n; ++g) {
    TCFFContourSink b;
    back.GetGlyphOutlines(g, b);
    ASSERT_EQ(back.GetGlyphName(g), source.GetGlyphName(g));
    // Only the source side has its repeated points removed, so this also fails if the writer kept
    // a line of length 0.
    ASSERT_EQ(OutlineText(b), SourceText(source, g)) << g;
  }
}

// A few square glyphs.
class TSquares : public ICFFGlyphSource {
public:
  int32_t GlyphCount() const override { return 3; }
  double GlyphOutline(int32_t aIndex, TOutlineContours& aContours) override {
    // Glyph 0 stays without contours, which covers an empty charstring. Glyphs 1 and 2 are squares
    // with sides 100 and 200.
    if (aIndex > 0) {
      auto* c = new TContour(TBezierCurve::bcCubicCFF);
      const double s = 100.0 * aIndex;
      // The four corners are given without repeating the first one; reading back must yield the
      // same four in the same order.
      for (auto [x, y] : {std::pair{0.0, 0.0}, {0.0, s}, {s, s}, {s, 0.0}}) c->AddNewCoordinatePoint({x, y}, true);
      aContours.Add(c);
    }
    return 500 + aIndex;
  }
};

TEST(CFFWriter, TopDictOffsetsHoldAtTheEdgesOfTheNumberForms) {
  const vc::testing::TTempFolder dir("vc-cff");
  std::vector<std::string> files;
  TSquares squares;
  // Copyright texts of growing length move every piece across the offsets
  // 107/108 and 1131/1132, where the number forms grow.
  std::vector<int> lengths;
  // Each added letter pushes the data behind the strings at least one byte further. Lengths 91 to
  // 959 are left out because the two ranges are meant to cover the two edges.
  for (int l = 0; l <= 90; ++l) lengths.push_back(l);
  for (int l = 960; l <= 1120; ++l) lengths.push_back(l);
  for (int l : lengths) {
    TTableCFF table(TTag("CFF "));
    TCFFFontEntry* entry = table.CFFFont().AddEntry();
    entry->fFontName = "Squares";
    entry->Matrix2 = {0.001, 0, 0, 0, 0.001, 0, 0, 0, 1};
    entry->fCopyright = std::string(static_cast<size_t>(l), 'c');
    for (const char* name : {".notdef", "one", "two"}) entry->CharSet().Add(name);
    entry->SetGlyphSource(&squares);
    TMemoryStream written;
    table.SaveToStream(written);
    files.push_back(dir.Path() + "/squares" + std::to_string(l) + ".cff");
    WriteFile(files.back(), written.Bytes());
    // Our reader finds every piece.
    TTableCFF back(TTag("CFF "));
    written.SetPosition(0);
    back.LoadFromStream(written);
    ASSERT_EQ(back.GetGlyphName(2), "two") << l;
    TCFFContourSink sink;
    back.GetGlyphOutlines(2, sink);
    // Each group of three is x, y and the on-curve flag, here for the square of side 200.
    ASSERT_EQ(OutlineText(sink), "0 0 1 0 200 1 200 200 1 200 0 1") << l;
  }
  const auto fonts = DecompileWithFontTools(files);
  ASSERT_EQ(fonts.size(), files.size());
  // Each of the three offsets lands on both sides of both edges.
  for (size_t piece = 0; piece < 3; ++piece) {
    // Each edge gives two marks, one for an offset in the 8 bytes below it and one for the 8 bytes
    // from it upwards. Edge 108 gives 216 and 217, edge 1132 gives 2264 and 2265, so four marks
    // mean both sides of both edges were reached. An offset of 103 counts as 216, while 90 counts
    // for nothing.
    std::set<int> sides;
    for (const nlohmann::json& f : fonts) {
      const int offset = f["offsets"][piece];
      for (int edge : {108, 1132}) {
        if (offset >= edge - 8 && offset < edge) sides.insert(edge * 2);
        if (offset >= edge && offset < edge + 8) sides.insert(edge * 2 + 1);
      }
    }
    EXPECT_EQ(sides.size(), 4u) << "piece " << piece;
  }
  for (size_t i = 0; i < fonts.size(); ++i) {
    const nlohmann::json& f = fonts[i];
    SCOPED_TRACE(f["file"].get<std::string>());
    EXPECT_EQ(f["top"].value("Copyright", std::string()).size(), static_cast<size_t>(lengths[i]));
    EXPECT_EQ(f["glyphs"][2][0], "two");
    // TSquares returns 500 plus the index, so glyph 2 must have width 502.
    EXPECT_EQ(f["glyphs"][2][1], 502);
    EXPECT_EQ(f["private"]["BlueValues"], nlohmann::json::parse("[-15, -15]"));
  }
}

}  // namespace
}  // namespace vc
