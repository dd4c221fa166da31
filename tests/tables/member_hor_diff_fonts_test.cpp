// The pending horizontal difference of the import (hmtx side bearing minus
// the point box's left edge, used when the head table does not promise side
// bearings at the box) moves each glyph's outline; the components placing
// such a glyph move back by it, so composites keep their look. DejaVu Sans
// with that head flag cleared (uni2070 and uni2076 lie one unit right of
// their side bearings and are placed by six composites), and with the side
// bearing of "o", placed by 31 composites, moved by 37 units besides; the
// points are fontTools'. The import stops after the outlines and metrics (as
// for a font read back for WOFF export), before linked metrics let
// composites follow their components' metrics.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "geometry/contour.h"
#include "model/glyphcontainer.h"
#include "open_type_importer_test_support.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "support/oracle.h"

namespace vc {
namespace {

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct TDumpGlyph {
  double Lsb = 0, XMin = 0;
  std::vector<double> Coords;  // x, y, x, y, ...
};

// By glyph id.
std::map<int32_t, TDumpGlyph> Dump() {
  const auto result = testing::RunOracleCached("tables/oracle/hor_diff_dump.py", {kDejaVu});
  EXPECT_EQ(result.Status, 0);
  std::map<int32_t, TDumpGlyph> glyphs;
  for (const std::string& line : result.Lines()) {
    std::istringstream in(line);
    int32_t gid;
    std::string name, points;
    TDumpGlyph g;
    in >> gid >> name >> g.Lsb >> g.XMin >> points;
    std::istringstream p(points);
    for (std::string pair; std::getline(p, pair, ';');) {
      const size_t comma = pair.find(',');
      g.Coords.push_back(std::stod(pair.substr(0, comma)));
      g.Coords.push_back(std::stod(pair.substr(comma + 1)));
    }
    glyphs[gid] = g;
  }
  return glyphs;
}

std::vector<double> Decomposed(const TOutlineBase& aOutline) {
  TOutlineContours contours;
  aOutline.ConvertToSimple(contours);
  std::vector<double> coords;
  for (const TContour* c : contours)
    for (const TTrueTypePoint* p : *c) {
      coords.push_back(p->Coordinate.X);
      coords.push_back(p->Coordinate.Y);
    }
  return coords;
}

// DejaVu Sans without the head flag "left side bearing at x = 0", and the
// side bearing of glyph aGlyph moved by aExtraLsb.
std::vector<uint8_t> Patched(int32_t aGlyph, int16_t aExtraLsb) {
  std::vector<uint8_t> bytes = testing::FileBytes(kDejaVu);
  const auto records = testing::RecordsOf(bytes);
  const size_t head = testing::Get32(bytes, records.at("head") + 8);
  bytes.at(head + 17) &= uint8_t(~0x02);
  const size_t at = testing::Get32(bytes, records.at("hmtx") + 8) + 4 * size_t(aGlyph) + 2;
  const auto lsb = uint16_t(((bytes.at(at) << 8) | bytes.at(at + 1)) + aExtraLsb);
  bytes[at] = uint8_t(lsb >> 8);
  bytes[at + 1] = uint8_t(lsb & 0xFF);
  return bytes;
}

// Every outlined glyph equals fontTools' points moved by its own pending
// difference (its side bearing, plus aExtraLsb for aShifted, minus its box's
// left edge): no component carries its glyph's shift into a composite.
void CheckFont(TFontContainer& aFont, const std::map<int32_t, TDumpGlyph>& aDump, int32_t aShifted,
               double aExtraLsb) {
  int checked = 0;
  for (const auto& [gid, g] : aDump) {
    SCOPED_TRACE(gid);
    const double shift = g.Lsb + (gid == aShifted ? aExtraLsb : 0) - g.XMin;
    const std::vector<double> coords = Decomposed(*aFont.Items(gid)->MainOutline());
    ASSERT_EQ(coords.size(), g.Coords.size());
    for (size_t i = 0; i < coords.size(); ++i)
      ASSERT_NEAR(coords[i], g.Coords[i] + (i % 2 == 0 ? shift : 0), 1e-3) << "coordinate " << i;
    ++checked;
  }
  EXPECT_GT(checked, 6000);
}

// "x@offset" of the members of glyph aGid that place glyph aPlaced.
std::string OffsetsOf(TFontContainer& aFont, int32_t aGid, int32_t aPlaced) {
  std::string text;
  for (const TCompositeMember* m : aFont.Items(aGid)->MainOutline()->Elements().OutlineComponents())
    if (m->GetGlyph() == aFont.Items(aPlaced)) text += (text.empty() ? "" : " ") + std::to_string(int(m->offsetX));
  return text;
}

int32_t GidOf(TFontContainer& aFont, const std::string& aName) {
  const int32_t gid = aFont.GlyphIndexByName(aName);
  EXPECT_GE(gid, 0) << aName;
  return gid;
}

TEST(MemberHorDiff, DejaVuSansSideBearingsApart) {
  if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << "fonts-dejavu is not installed";
  const auto dump = Dump();
  testing::TImport import;
  ASSERT_EQ(import.Run(Patched(0, 0), TImportContext::ForWoffExport), "");
  TFontContainer& font = import.Font;
  const int32_t zero = GidOf(font, "uni2070");
  ASSERT_EQ(dump.at(zero).Lsb - dump.at(zero).XMin, -1);
  CheckFont(font, dump, -1, 0);
  // Stored at 1984; the composite itself has no difference.
  EXPECT_EQ(OffsetsOf(font, GidOf(font, "uni2152"), zero), "1985");
  // Stored at 0; the composite moves by its own -1 as well.
  EXPECT_EQ(OffsetsOf(font, GidOf(font, "uni2080"), zero), "0");
}

TEST(MemberHorDiff, ShiftedSideBearingOfO) {
  if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << "fonts-dejavu is not installed";
  const auto dump = Dump();
  testing::TImport probe;
  ASSERT_EQ(probe.Run(testing::FileBytes(kDejaVu), TImportContext::ForWoffExport), "");
  const int32_t o = GidOf(probe.Font, "o");
  testing::TImport import;
  ASSERT_EQ(import.Run(Patched(o, 37), TImportContext::ForWoffExport), "");
  TFontContainer& font = import.Font;
  CheckFont(font, dump, o, 37);
  // Every composite placing o holds it 37 units further left than stored.
  int users = 0;
  for (TGlyphContainer* glyph : font.List())
    users += !OffsetsOf(font, glyph->GlyphIndex(), o).empty();
  EXPECT_EQ(users, 31);
  EXPECT_EQ(OffsetsOf(font, GidOf(font, "ograve"), o), "-37");
  EXPECT_EQ(OffsetsOf(font, GidOf(font, "ohorn"), o), "-32");  // stored: 5
}

}  // namespace
}  // namespace vc
