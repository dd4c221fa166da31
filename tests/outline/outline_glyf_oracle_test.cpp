// Every glyf record of DejaVu Sans and three Noto Sans fonts read by the
// outline and written back, against fontTools; decomposed composites and
// their boxes; point-matched components of a fixture font; every prefix of
// real records.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "outline_test_support.h"
#include "support/oracle.h"

namespace vc {
namespace {

using testing::TTestFont;

const char* kScript = "outline/oracle/glyf_records.py";

// Offset is where the glyf table starts in the file and Loca is relative to it, so glyph i runs
// from Offset + Loca[i] up to Offset + Loca[i + 1]. Loca therefore has one entry more than Lines.
struct TGlyfDump {
  int64_t Offset = 0;
  std::vector<int64_t> Loca;
  std::vector<std::string> Names;
  std::vector<std::string> Lines;
};

std::vector<std::string> Words(const std::string& aLine) {
  std::istringstream in(aLine);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Unlike Words it keeps empty parts: "a||b" gives three and an empty text gives one. The glyph
// lines need this, because a field can be empty while the ones after it must keep their place.
std::vector<std::string> Split(const std::string& aText, char aSep) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : aText) {
    if (c == aSep) {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}

TGlyfDump DumpFont(const std::string& aPath) {
  const auto result = vc::testing::RunOracleCached(kScript, {"font", aPath});
  EXPECT_EQ(result.Status, 0);
  const auto lines = result.Lines();
  TGlyfDump d;
  // Output this short gives an empty dump, on which CheckFont stops at its size check, 0 against 0
  // + 1. ASSERT cannot be used here because the function returns a value.
  if (lines.size() < 3) return d;
  d.Offset = std::stoll(Words(lines[0])[1]);
  const auto loca = Words(lines[1]);
  for (size_t i = 1; i < loca.size(); ++i) d.Loca.push_back(std::stoll(loca[i]));
  const auto names = Words(lines[2]);
  d.Names.assign(names.begin() + 1, names.end());
  d.Lines.assign(lines.begin() + 3, lines.end());
  return d;
}

// Six decimals keep neighbouring scale values apart, as these lie 1/16384, about 0.000061, from
// each other.
std::string Num(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  return buf;
}

std::string Hex(const std::vector<uint8_t>& aBytes) {
  static const char* kDigits = "0123456789abcdef";
  std::string s;
  for (uint8_t b : aBytes) {
    s += kDigits[b >> 4];
    s += kDigits[b & 15];
  }
  return s;
}

// The same text the oracle prints for a glyph.
std::string LineOf(TOutlineBase& aOutline) {
  // Fields are joined by '|': kind, box, then either the components or the contour ends and the
  // points, and last the instructions in hex. A simple glyph thus has five fields and a composite
  // four.
  if (aOutline.IsEmpty()) return "E";
  const TDoubleRect& b = aOutline.BoundingBox();
  std::string s = aOutline.HasComposites() ? "C|" : "S|";
  s += std::to_string(int(b.Left)) + "," + std::to_string(int(b.Top)) + "," + std::to_string(int(b.Right)) + "," +
       std::to_string(int(b.Bottom)) + "|";
  if (aOutline.HasComposites()) {
    std::string comps;
    for (const TCompositeMember* m : aOutline.Elements().OutlineComponents()) {
      if (!comps.empty()) comps += ";";
      // Bits for argument size, scale form and MORE_COMPONENTS are left out: they depend on how a
      // record is packed, so a rewritten record may differ there and still describe the same
      // glyph.
      const int flags = (m->UseRound ? 0x4 : 0) | (m->UseMetrics ? 0x200 : 0) |
                        (m->ScaledComponentOffset ? 0x800 : 0) | (m->UnscaledComponentOffset ? 0x1000 : 0);
      comps += std::to_string(m->LinkedGlyphIndex()) + "," + std::to_string(flags) + ",";
      // The "m" keeps matched points 3,4 from reading like offsets 3,4. The cast shows a point
      // number as 0 to 255, where a signed byte would turn 200 into -56.
      comps += m->AreXYValues ? std::to_string(int(m->offsetX)) + "," + std::to_string(int(m->offsetY))
                              : "m" + std::to_string(uint8_t(m->Match1)) + "," + std::to_string(uint8_t(m->Match2));
      comps += "," + Num(m->xScale) + "," + Num(m->scale01) + "," + Num(m->scale10) + "," + Num(m->yScale);
    }
    s += comps;
  } else {
    std::string ends, points;
    // End points are zero-based indexes counted over the whole glyph. Starting at -1, contours of
    // 4 and 3 points give 3 and 6.
    int end = -1;
    for (const TContour* c : aOutline.Elements().OutlineContours()) {
      end += c->Count();
      ends += (ends.empty() ? "" : ",") + std::to_string(end);
      for (const TTrueTypePoint* p : *c) {
        if (!points.empty()) points += ";";
        points += std::to_string(int(p->Coordinate.X)) + "," + std::to_string(int(p->Coordinate.Y)) + "," +
                  (p->OnCurve ? "1" : "0");
      }
    }
    s += ends + "|" + points;
  }
  return s + "|" + Hex(aOutline.InstructionStream().Bytes());
}

// Reads every record of the font into loose outlines (no layer: they keep
// the box they read) and compares with fontTools; then writes them back and
// compares fontTools' decoding of our records.
void CheckFont(const std::string& aPath) {
  SCOPED_TRACE(aPath);
  const TGlyfDump dump = DumpFont(aPath);
  ASSERT_EQ(dump.Loca.size(), dump.Lines.size() + 1);
  TMemoryStream font;
  font.LoadFromFile(aPath);
  // The process id keeps test processes that run side by side out of each other's file.
  const std::filesystem::path recordsFile =
      std::filesystem::temp_directory_path() /
      ("vc_glyf_records_" + std::to_string(getpid()) + "_" + std::filesystem::path(aPath).stem().string());
  TMemoryStream records;
  int mismatches = 0;
  for (size_t gid = 0; gid < dump.Lines.size(); ++gid) {
    TOutlineBase outline(nullptr);
    const int64_t start = dump.Offset + dump.Loca[gid];
    const int64_t end = dump.Offset + dump.Loca[gid + 1];
    // Two equal offsets mean a glyph without a record. The reader raises on an empty window, so it
    // is not called, and the untouched outline prints as E.
    if (end > start) outline.LoadFromGlyfStream(font, int32_t(gid), start, end);
    const std::string ours = LineOf(outline);
    if (ours != dump.Lines[gid] && ++mismatches <= 3)
      ADD_FAILURE() << "glyph " << gid << " read\n ours: " << ours << "\n font: " << dump.Lines[gid];
    TMemoryStream rec;
    // Written without overlap bits but with hinting, because the instructions are part of the
    // compared line.
    outline.SaveToStreamTTF(rec, false, true);
    // A four-byte length before each record lets the script separate them. A glyph without an
    // outline gets a length of 0 and no bytes, so the number of glyphs stays right.
    WriteUInt32BE(records, rec.Size());
    if (rec.Size() > 0) records.WriteBuffer(rec.Bytes().data(), rec.Size());
  }
  EXPECT_EQ(mismatches, 0);
  records.SaveToFile(recordsFile.string());
  // The cached variant would not do, as the file holds what this run has written. It is removed
  // before the status is asserted, so a failing script leaves nothing behind.
  const auto decoded = vc::testing::RunOracle(kScript, {"records", aPath, recordsFile.string()});
  std::filesystem::remove(recordsFile);
  ASSERT_EQ(decoded.Status, 0);
  const auto lines = decoded.Lines();
  ASSERT_EQ(lines.size(), dump.Lines.size());
  mismatches = 0;
  for (size_t gid = 0; gid < lines.size(); ++gid)
    if (lines[gid] != dump.Lines[gid] && ++mismatches <= 3)
      ADD_FAILURE() << "glyph " << gid << " written\n ours: " << lines[gid] << "\n font: " << dump.Lines[gid];
  EXPECT_EQ(mismatches, 0);
}

TEST(GlyfOracle, DejaVuSans) { CheckFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"); }
TEST(GlyfOracle, NotoSansRegular) { CheckFont("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"); }
TEST(GlyfOracle, NotoSansBold) { CheckFont("/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"); }
TEST(GlyfOracle, NotoSansItalic) { CheckFont("/usr/share/fonts/truetype/noto/NotoSans-Italic.ttf"); }

// A font of test glyphs whose main outlines are read from the file and whose
// components are linked as the importer links them.
struct TLoadedFont {
  explicit TLoadedFont(const std::string& aPath) : Dump(DumpFont(aPath)), Font(Dump.Names) {
    TMemoryStream data;
    data.LoadFromFile(aPath);
    for (size_t gid = 0; gid < Dump.Names.size(); ++gid) {
      TOutlineBase& o = Font.GlyphAt(int32_t(gid))->MakeMain();
      const int64_t start = Dump.Offset + Dump.Loca[gid];
      const int64_t end = Dump.Offset + Dump.Loca[gid + 1];
      if (end > start) o.LoadFromGlyfStream(data, int32_t(gid), start, end);
    }
    // This needs a second pass: a component may refer to a glyph with a higher index, whose
    // outline is not yet read during the first.
    for (size_t gid = 0; gid < Dump.Names.size(); ++gid) Font.GlyphAt(int32_t(gid))->Main->InitCompositeConnections();
  }
  // Must stay declared before Font: members are initialised in order of declaration, and Font is
  // built from Dump.Names.
  TGlyfDump Dump;
  TTestFont Font;
};

void ExpectNumbers(const std::string& aExpected, const std::vector<double>& aActual, const std::string& aWhat) {
  const auto parts = Split(aExpected, ',');
  // The assertion leaves only this helper, so the caller goes on with its next check; it also
  // keeps the loop from indexing past aActual.
  ASSERT_EQ(parts.size(), aActual.size()) << aWhat;
  for (size_t i = 0; i < parts.size(); ++i) EXPECT_NEAR(std::stod(parts[i]), aActual[i], 1e-6) << aWhat << " " << i;
}

void CheckDecomposed(TLoadedFont& aFont, const std::string& aPath, int aCount, bool aFixMatches) {
  const auto result = vc::testing::RunOracleCached(kScript, {"decomposed", aPath, std::to_string(aCount)});
  ASSERT_EQ(result.Status, 0);
  // Without lines the loop would check nothing and the test would pass.
  ASSERT_FALSE(result.Lines().empty());
  for (const std::string& line : result.Lines()) {
    const auto f = Split(line, '|');
    ASSERT_EQ(f.size(), 5u);
    SCOPED_TRACE(f[0]);
    TOutlineBase& o = *aFont.Font[f[0]]->Main;
    // Point matches are turned into offsets before the conversion, which then has only offset
    // positioning to deal with.
    if (aFixMatches) o.FixAllNotAreXYValues();
    TOutlineContours contours;
    o.ConvertToSimple(contours);
    std::string ends;
    std::vector<double> coords;
    int end = -1;
    for (const TContour* c : contours) {
      end += c->Count();
      ends += (ends.empty() ? "" : ",") + std::to_string(end);
      for (const TTrueTypePoint* p : *c) {
        coords.push_back(p->Coordinate.X);
        coords.push_back(p->Coordinate.Y);
      }
    }
    EXPECT_EQ(ends, f[1]);
    // Points arrive as "x,y;x,y". With commas throughout they line up with coords, which holds x
    // and y in turn: "0,5;10,5" is compared as 0, 5, 10, 5.
    std::string flat = f[2];
    std::replace(flat.begin(), flat.end(), ';', ',');
    ExpectNumbers(flat, coords, "points");
    if (!f[3].empty()) {
      const TDoubleRect ink = o.BoundingBoxInk();
      ExpectNumbers(f[3], {ink.Left, ink.Top, ink.Right, ink.Bottom}, "ink box");
      const TDoubleRect points = o.BoundingBox();
      ExpectNumbers(f[4], {points.Left, points.Top, points.Right, points.Bottom}, "point box");
    }
  }
}

TEST(GlyfOracle, DecomposedCompositesOfDejaVuSans) {
  const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  TLoadedFont font(path);
  CheckDecomposed(font, path, 150, false);
}

TEST(GlyfOracle, ScaledCompositesOfNotoSerifDisplayBold) {
  const std::string path = "/usr/share/fonts/truetype/noto/NotoSerifDisplay-Bold.ttf";
  TLoadedFont font(path);
  CheckDecomposed(font, path, 400, false);
}

TEST(GlyfOracle, PointMatchedComponents) {
  const std::string path = std::string(VC_TEST_DATA_DIR) + "/outline/point_matched.ttf";
  TLoadedFont font(path);
  CheckDecomposed(font, path, 10, true);
  for (const char* name : {"combo", "twice", "scaled"})
    for (const TCompositeMember* m : font.Font[name]->Main->Elements().OutlineComponents()) EXPECT_TRUE(m->AreXYValues);

  // A match point that does not exist leaves the offsets, switched to offset positioning.
  TOutlineBase& combo = *font.Font["combo"]->Main;
  TCompositeMember& mark = *combo.Elements().OutlineComponents()[1];
  mark.AreXYValues = false;
  mark.Match1 = 100;
  mark.offsetX = 7;
  combo.FixAllNotAreXYValues();
  EXPECT_TRUE(mark.AreXYValues);
  EXPECT_EQ(mark.offsetX, 7);
}

TEST(GlyfOracle, EveryPrefixOfRealRecordsRaises) {
  const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const TGlyfDump dump = DumpFont(path);
  TMemoryStream font;
  font.LoadFromFile(path);
  int checked = 0;
  for (const char* name : {"a", "ampersand", "Aacute", "onequarter", "uni01C4"}) {
    const auto it = std::find(dump.Names.begin(), dump.Names.end(), name);
    ASSERT_NE(it, dump.Names.end()) << name;
    const size_t gid = size_t(it - dump.Names.begin());
    const int64_t start = dump.Offset + dump.Loca[gid];
    const int64_t end = dump.Offset + dump.Loca[gid + 1];
    TOutlineBase whole(nullptr);
    whole.LoadFromGlyfStream(font, int32_t(gid), start, end);
    // Taken from where the reader stopped, not from the end offset: a record can be followed by
    // padding, and a prefix that loses only padding would load without raising.
    const int64_t used = font.Position() - start;
    for (int64_t n = 0; n < used; ++n) {
      TOutlineBase o(nullptr);
      // This path must still be there after the failure: a load that raises leaves the old
      // elements in place.
      o.Elements().AddPath(TBezierCurve::bcQuadraticTTF);
      EXPECT_THROW(o.LoadFromGlyfStream(font, int32_t(gid), start, start + n), EReadException) << name << " " << n;
      EXPECT_EQ(o.Elements().Count(), 1);
      ++checked;
    }
  }
  EXPECT_GT(checked, 500);
}

}  // namespace
}  // namespace vc
