// CFF glyphs read into glyph layers, as the font importer reads them: every
// Cantarell glyph against fontTools' drawing, and the accented glyphs of the
// charstring fixture whose parts the font's own cmap finds by their
// standard-encoding codes.

#include <gtest/gtest.h>

#include "outline/glyph_layer_new.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "platform/digest.h"
#include "support/oracle.h"
#include "tables/cff/table_cff.h"
#include "tables/cff_test_support.h"
#include "tables/table_cmap.h"

namespace vc {
namespace {

using testing::ParseOutlineDump;
using testing::SfntTable;

// The oracle's normalised text of a layer's outline: its paths' points,
// then its components.
std::string LayerText(TBaseGlyphLayer& aLayer) {
  std::string text;
  const auto add = [&text](const std::string& part) {
    if (!text.empty()) text += '|';
    text += part;
  };
  TOutlineElements& elements = aLayer.Outline().Elements();
  for (const TContour* c : elements.OutlineContours()) {
    EXPECT_EQ(c->BezierCurve(), TBezierCurve::bcCubicCFF);
    std::string part;
    for (const TTrueTypePoint* p : *c) {
      if (!part.empty()) part += ' ';
      part += std::to_string(RoundToInt(p->Coordinate.X)) + ' ' + std::to_string(RoundToInt(p->Coordinate.Y)) + ' ' +
              (p->OnCurve ? '1' : '0');
    }
    add(part);
  }
  for (int32_t i = 0; i < elements.Count(); ++i) {
    TOutlineComponent* component = nullptr;
    if (!elements.ElementAsComponent(i, component)) continue;
    const TCompositeMember& m = component->Component();
    add("c " + std::to_string(m.GlyphIndexOrg) + ' ' + std::to_string(RoundToInt(m.offsetX)) + ' ' +
        std::to_string(RoundToInt(m.offsetY)));
  }
  return text;
}

// The font's CFF and cmap tables, loaded as the importer loads them.
struct TFont {
  explicit TFont(const std::string& aPath) {
    const std::vector<uint8_t> file = testing::ReadFileBytes(aPath);
    Cff.SetUnitsPerEm(static_cast<int32_t>(testing::BigEndian(SfntTable(file, 0, "head"), 18, 2)));
    TBytesStream cff(SfntTable(file, 0, "CFF "));
    Cff.LoadFromStream(cff);
    Cmap.InitializeNumGlyphs(static_cast<uint16_t>(testing::BigEndian(SfntTable(file, 0, "maxp"), 4, 2)));
    TBytesStream cmap(SfntTable(file, 0, "cmap"));
    Cmap.LoadFromStream(cmap);
  }
  TTableCFF Cff{TTag("CFF ")};
  TTableCmap Cmap;
};

// Reads every glyph of aPath into a master layer of its own and compares
// the MD5s of the layers' texts with fontTools'; returns the oracle's
// glyphs.
std::map<int, testing::TOracleGlyph> ExpectLayersAsFontTools(const std::string& aPath) {
  SCOPED_TRACE(aPath);
  TFont font(aPath);
  const testing::TOracleResult dump = testing::RunOracleCached("tables/oracle/cff_outlines.py", {aPath, "0", "--cmap"});
  EXPECT_EQ(dump.Status, 0);
  const auto oracle = ParseOutlineDump(dump.Output);
  EXPECT_EQ(static_cast<int>(oracle.size()), font.Cff.GlyphCount());
  int differing = 0;
  for (const auto& [gid, expected] : oracle) {
    TGlyphLayerMaster layer(nullptr, nullptr);
    font.Cff.GetGlyphOutlines(gid, &font.Cmap, layer);
    const std::string text = LayerText(layer);
    if (platform::Md5Hex(text) != expected.Md5 && ++differing <= 3)
      ADD_FAILURE() << "glyph " << gid << " " << expected.Name << ": " << text;
  }
  EXPECT_EQ(differing, 0);
  return oracle;
}

TEST(CFFLayers, EveryCantarellGlyphReadsIntoALayerAsFontToolsDrawsIt) {
  for (const char* weight : {"Regular", "Bold"})
    ExpectLayersAsFontTools(std::string("/usr/share/fonts/opentype/cantarell/Cantarell-") + weight + ".otf");
}

TEST(CFFLayers, AccentedGlyphsBecomeComponentsFoundThroughTheCmap) {
  const std::string path = std::string(VC_TEST_DATA_DIR) + "/tables/cff/charstrings.otf";
  TFont font(path);
  int accented = -1;
  for (int g = 0; g < font.Cff.GlyphCount(); ++g)
    if (font.Cff.GetGlyphName(g) == "Aacute") accented = g;
  ASSERT_GE(accented, 0);
  const auto oracle = testing::ParseOutlineDump(
      testing::RunOracle("tables/oracle/cff_outlines.py", {path, "0", "--glyphs", std::to_string(accented), "--points"})
          .Output);

  // Drawn into a layer that already holds a path: the components follow it.
  TGlyphLayerMaster layer(nullptr, nullptr);
  TContour& kept = layer.Outline().Elements().AddPath(TBezierCurve::bcCubicCFF)->Contour();
  kept.AddNewPointDouble(1, 2, true);
  font.Cff.GetGlyphOutlines(accented, &font.Cmap, layer);
  EXPECT_EQ(LayerText(layer), "1 2 1|" + oracle.at(accented).Text);
  EXPECT_EQ(layer.Outline().Elements().Count(), 3);

  // Without a cmap the parts cannot be found.
  TGlyphLayerMaster other(nullptr, nullptr);
  EXPECT_THROW(font.Cff.GetGlyphOutlines(accented, nullptr, other), FontException);

  // A table without fonts draws nothing.
  TTableCFF empty(TTag("CFF "));
  TGlyphLayerMaster untouched(nullptr, nullptr);
  empty.GetGlyphOutlines(0, &font.Cmap, untouched);
  EXPECT_EQ(untouched.Outline().Elements().Count(), 0);
}

}  // namespace
}  // namespace vc
