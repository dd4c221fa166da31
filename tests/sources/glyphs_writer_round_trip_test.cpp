// The .glyphs writer against our own reader: the real-font sources (DejaVu
// Sans, Noto Sans Arabic, an Inter master pair) are imported, written, and
// the written file imported again; the second font
// equals the first in its masters and in every glyph's name, code points,
// and per master its width, contours, components and anchors.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "geometry/composite_member.h"
#include "geometry/contour.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "sources/glyphs_decompiler.h"
#include "sources/glyphs_test_support.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace {

const std::string kFixtures = std::string(VC_TEST_DATA_DIR) + "/sources/glyphs/";

// Numbers are compared as text with four significant digits, so the round trip may change a value
// below that without a report: 0.33333 becomes "0.3333", and 1234.4 and 1234 both become "1234".
std::string N(double aValue) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4g", aValue);
  return buffer;
}

// What a master and a glyph's layers hold, in one text each, keyed by the
// master's place and by glyph name (the writer numbers the master ids).
struct TFontModel {
  std::map<std::string, std::string> Masters;
  std::map<std::string, std::string> Glyphs;
};

// Describes one glyph in one master as a single bracketed text: the master's index, the advance
// width, the outline elements in order, then the anchors. A closed contour of three points reads "
// [0 w600 C 0,0 10,0 ~10,10]". The order of elements and points is part of the text, so a
// reordered outline counts as a difference.
std::string LayerText(TFontContainer& aFont, TGlyphContainer& aGlyph, TFontMaster& aMaster) {
  TGlyphLayerMaster* layer = aGlyph.Layers()->FindByMaster(&aMaster);
  // A missing layer gets a text of its own, so a layer that is lost or gained between the two
  // fonts shows up as a difference.
  if (!layer) return " [no layer]";
  std::string text = " [" + std::to_string(aMaster.ItemIndex()) + " w" + N(layer->Metrics().AdvanceWidth());
  const TOutlineElements& elements = layer->Outline().Elements();
  for (int32_t e = 0; e < elements.Count(); ++e) {
    if (TOutlinePath* path = elements[e]->AsPath()) {
      const TContour& contour = path->Contour();
      text += contour.Closed() ? " C" : " O";
      // "~" marks an off-curve point, so a point that keeps its place but changes its kind still
      // differs.
      for (int32_t i = 0; i < contour.Count(); ++i)
        text += (contour[i]->OnCurve ? " " : " ~") + N(contour[i]->Coordinate.X) + "," + N(contour[i]->Coordinate.Y);
    } else if (TOutlineComponent* component = elements[e]->AsComponent()) {
      const TCompositeMember& member = component->Component();
      // The base is recorded by name because the two fonts hold separate glyph objects whose
      // pointers can't be compared. "?" stands for a base that is null or not a TGlyphContainer.
      const auto* base = dynamic_cast<const TGlyphContainer*>(member.GetGlyph());
      text += " K " + (base ? base->GlyphName() : std::string("?")) + " " + N(member.xScale) + " " +
              N(member.scale01) + " " + N(member.scale10) + " " + N(member.yScale) + " " + N(member.offsetX) + " " +
              N(member.offsetY);
    }
  }
  TOpenTypeFeatureSet& set = aFont.FeatureSet();
  // Anchors are kept in the font's feature set, not in the layer, so every anchor class is asked
  // for this glyph and master. The order of the classes therefore shows in the text too.
  for (int32_t a = 0; a < set.AnchorClasses().Count(); ++a) {
    TAnchorClass* anchorClass = set.AnchorClasses().Items(a);
    // One class can give a glyph both a base and a mark anchor. Base comes first, as in " A top
    // 300,700 A _top 0,0".
    for (const bool mark : {false, true})
      if (const TOTGPOSAnchor* anchor = set.Anchors().FindAnchor(&aGlyph, anchorClass, mark, 0, &aMaster))
        text += std::string(" A ") + (mark ? "_" : "") + anchorClass->Name() + " " + N(anchor->XCoord()) + "," +
                N(anchor->YCoord());
  }
  return text + "]";
}

// Reduces a font to plain texts, so that two fonts can be compared without walking both object
// trees side by side.
TFontModel ModelOf(TFontContainer& aFont) {
  TFontModel model;
  TFontMasters& masters = aFont.FontMasters();
  for (int m = 0; m < masters.Count(); ++m) {
    TFontMaster& master = masters[m];
    std::string text;
    // The location comes before the metrics, one number for each axis: "400 asc 750 desc -250 x
    // 500 cap 700" for a master with a single axis.
    for (int c = 0; c < master.Coordinates().Count(); ++c) text += N(master.Coordinates()[c]) + " ";
    text += "asc " + N(master.MetricsEx().Ascender()) + " desc " + N(master.MetricsEx().Descender()) + " x " +
            N(master.Metrics().f_xhgt) + " cap " + N(master.Metrics().f_cpht);
    model.Masters[std::to_string(m)] = text;
  }
  for (int32_t g = 0; g < aFont.Count(); ++g) {
    TGlyphContainer& glyph = *aFont.Items(g);
    std::string text = "u";
    for (int32_t c = 0; c < glyph.CodePoints().Count(); ++c) text += " " + std::to_string(glyph.CodePoints()[c]);
    // The layers of all masters go into one text, in master order, so a difference in any master
    // is reported under the glyph's name.
    for (int m = 0; m < masters.Count(); ++m) text += LayerText(aFont, glyph, masters[m]);
    // The name is the key: of two glyphs with the same name only the later one would stay in the
    // map.
    model.Glyphs[glyph.GlyphName()] = text;
  }
  return model;
}

// Looks up each entry of the first map in the second. An entry that only the second map has is
// noticed by the size check alone, which doesn't name it.
void ExpectSameEntries(const std::map<std::string, std::string>& aFirst,
                       const std::map<std::string, std::string>& aSecond, const char* aWhat) {
  EXPECT_EQ(aFirst.size(), aSecond.size()) << aWhat;
  int reported = 0;
  for (const auto& [name, text] : aFirst) {
    const auto other = aSecond.find(name);
    if (other == aSecond.end()) {
      ADD_FAILURE() << aWhat << " " << name << " is missing after the round trip";
    } else if (other->second != text) {
      ADD_FAILURE() << aWhat << " " << name << "\n  first:  " << text << "\n  second: " << other->second;
    } else {
      // Equal entries skip the counter below, so only differences use up the limit of five
      // reports.
      continue;
    }
    if (++reported == 5) return;
  }
}

TEST(GlyphsWriterRoundTrip, OurImportOfTheWrittenSourceEqualsTheFirst) {
  for (const char* name : {"dejavu-sans-v3", "noto-sans-arabic-v3", "inter-pair-v3"}) {
    SCOPED_TRACE(name);
    test::TGlyphsTempFolder folder;
    TFontContainer first;
    // The import answers an error text, and "" means success. ASSERT leaves the whole test, so a
    // source that fails here also keeps the later names from running.
    ASSERT_EQ(test::ImportGlyphs(first, kFixtures + name + ".glyphs", false), "");
    const std::string written = folder.Path() + "/written.glyphs";
    TGlyphsDecompiler writer;
    ASSERT_TRUE(writer.ExportToFile(first, written));
    TFontContainer second;
    ASSERT_EQ(test::ImportGlyphs(second, written, false), "");

    const TFontModel a = ModelOf(first);
    const TFontModel b = ModelOf(second);
    // Two empty models would compare equal, so the first import must have produced real content
    // before the comparison means anything.
    ASSERT_GE(a.Glyphs.size(), 10u);
    ASSERT_FALSE(a.Masters.empty());
    ExpectSameEntries(a.Masters, b.Masters, "master");
    ExpectSameEntries(a.Glyphs, b.Glyphs, "glyph");
    // Every source has anchors: they came through, not only nothing.
    EXPECT_GT(first.FeatureSet().AnchorClasses().Count(), 0);
    EXPECT_EQ(first.FeatureSet().AnchorClasses().Count(), second.FeatureSet().AnchorClasses().Count());
  }
}

}  // namespace
}  // namespace vc
