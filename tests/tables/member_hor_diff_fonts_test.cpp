// A side bearing that differs from the outline's left edge (hmtx side
// bearing minus the point box's left edge, where the head table does not
// promise side bearings at the box) moves no outline and no component: the
// glyphs keep fontTools' points exactly, and the import says how many
// glyphs differ. DejaVu Sans with that head flag cleared (uni2070 and
// uni2076 lie one unit right of their side bearings and are placed by six
// composites), and with the side bearing of "o", placed by 31 composites,
// moved by 37 units besides. The import stops after the outlines and
// metrics (as for a font read back for WOFF export), before linked metrics
// let composites follow their components' metrics.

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
#include "support/requires.h"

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

// Every outlined glyph equals fontTools' points; answers how many glyphs'
// side bearings differ from their boxes' left edges (by aExtraLsb more for
// aShifted).
int CheckFont(TFontContainer& aFont, const std::map<int32_t, TDumpGlyph>& aDump, int32_t aShifted,
              double aExtraLsb) {
  int checked = 0, differing = 0;
  for (const auto& [gid, g] : aDump) {
    SCOPED_TRACE(gid);
    differing += std::fabs(g.Lsb + (gid == aShifted ? aExtraLsb : 0) - g.XMin) >= 0.5;
    const std::vector<double> coords = Decomposed(*aFont.Items(gid)->MainOutline());
    EXPECT_EQ(coords.size(), g.Coords.size());
    if (coords.size() != g.Coords.size()) continue;
    for (size_t i = 0; i < coords.size(); ++i)
      if (std::fabs(coords[i] - g.Coords[i]) > 1e-3) {
        ADD_FAILURE() << "coordinate " << i << ": " << coords[i] << " for " << g.Coords[i];
        break;
      }
    ++checked;
  }
  EXPECT_GT(checked, 6000);
  return differing;
}

std::string DifferingWarning(int aCount) {
  return std::to_string(aCount) +
         " glyphs' left side bearings differ from their outlines' left edges; the outlines are kept as drawn";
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
  VC_REQUIRE_FILE(kDejaVu);
  const auto dump = Dump();
  testing::TImport import;
  ASSERT_EQ(import.Run(Patched(0, 0), TImportContext::ForWoffExport), "");
  TFontContainer& font = import.Font;
  const int32_t zero = GidOf(font, "uni2070");
  ASSERT_EQ(dump.at(zero).Lsb - dump.at(zero).XMin, -1);
  const int differing = CheckFont(font, dump, -1, 0);
  EXPECT_GE(differing, 2);
  EXPECT_EQ(import.Count(DifferingWarning(differing)), 1);
  // The components stay where they are stored.
  EXPECT_EQ(OffsetsOf(font, GidOf(font, "uni2152"), zero), "1984");
  EXPECT_EQ(OffsetsOf(font, GidOf(font, "uni2080"), zero), "0");
}

TEST(MemberHorDiff, ShiftedSideBearingOfO) {
  VC_REQUIRE_FILE(kDejaVu);
  const auto dump = Dump();
  testing::TImport probe;
  ASSERT_EQ(probe.Run(testing::FileBytes(kDejaVu), TImportContext::ForWoffExport), "");
  const int32_t o = GidOf(probe.Font, "o");
  testing::TImport import;
  ASSERT_EQ(import.Run(Patched(o, 37), TImportContext::ForWoffExport), "");
  TFontContainer& font = import.Font;
  const int differing = CheckFont(font, dump, o, 37);
  EXPECT_EQ(import.Count(DifferingWarning(differing)), 1);
  // The 31 composites placing o hold it where they are stored.
  int users = 0;
  for (TGlyphContainer* glyph : font.List())
    users += !OffsetsOf(font, glyph->GlyphIndex(), o).empty();
  EXPECT_EQ(users, 31);
  EXPECT_EQ(OffsetsOf(font, GidOf(font, "ograve"), o), "0");
  EXPECT_EQ(OffsetsOf(font, GidOf(font, "ohorn"), o), "5");
}

}  // namespace
}  // namespace vc
