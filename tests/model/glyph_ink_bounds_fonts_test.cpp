// The glyph's ink box (BoundingBoxInk) on imported Debian fonts against
// fontTools' glyph sets (oracle/glyph_ink_bounds.py): every glyph of DejaVu
// Sans at the default master, composites included, and a sample of Inter's
// glyphs at a location between its masters, where the box comes from a
// temporary interpolated layer. The glyf header's xMin..yMax is the box of
// all points, so it is compared with the outline's point box, and the ink
// box with fontTools' tight (curve) bounds.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../support/oracle.h"
#include "model/fontcontainer.h"
#include "model_test_support.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "variation/font_master.h"
#include "variation/variation_axis.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace {

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

struct TBoxes {
  bool Empty = true;
  TDoubleRect Tight, Control;
};

std::map<int32_t, TBoxes> Oracle(const std::vector<std::string>& aArgs) {
  const testing::TOracleResult run = testing::RunOracleCached("model/oracle/glyph_ink_bounds.py", aArgs);
  EXPECT_EQ(run.Status, 0);
  std::map<int32_t, TBoxes> result;
  for (const std::string& line : run.Lines()) {
    std::istringstream in(line);
    int32_t index;
    in >> index;
    TBoxes& b = result[index];
    double v[8];
    for (double& x : v)
      if (!(in >> x)) break;
    if (!in) continue;
    b.Empty = false;
    b.Tight = {v[0], v[1], v[2], v[3]};
    b.Control = {v[4], v[5], v[6], v[7]};
  }
  return result;
}

class GlyphInkBoundsFonts : public ::testing::Test {
protected:
  static void SetUpTestSuite() { testing::EnsureReferenceData(); }
  void SetUp() override { TGarbageCollector::SetActive(false); }
  void TearDown() override { TGarbageCollector::SetActive(true); }
  static std::unique_ptr<TFontContainer> Import(const std::string& aFile) {
    auto font = std::make_unique<TFontContainer>();
    TOpenTypeImporter importer(font.get());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(aFile);
    return font;
  }
};

void ExpectBox(const TDoubleRect& aActual, const TDoubleRect& aExpected, double aTolerance, const std::string& aWhat) {
  EXPECT_NEAR(aActual.Left, aExpected.Left, aTolerance) << aWhat;
  EXPECT_NEAR(aActual.Top, aExpected.Top, aTolerance) << aWhat;
  EXPECT_NEAR(aActual.Right, aExpected.Right, aTolerance) << aWhat;
  EXPECT_NEAR(aActual.Bottom, aExpected.Bottom, aTolerance) << aWhat;
}

TEST_F(GlyphInkBoundsFonts, DefaultMasterMatchesFontToolsForEveryDejaVuGlyph) {
  const std::map<int32_t, TBoxes> expected = Oracle({kDejaVu});
  std::unique_ptr<TFontContainer> font = Import(kDejaVu);
  ASSERT_EQ(font->Count(), static_cast<int32_t>(expected.size()));
  TFontMaster* master = font->FontMasters().DefaultMaster();
  int32_t composites = 0, tightDiffers = 0;
  for (const auto& [index, boxes] : expected) {
    TGlyphContainer* glyph = font->Items(index);
    const std::string what = "glyph " + std::to_string(index) + " " + glyph->Name();
    const TDoubleRect ink = glyph->BoundingBoxInk(master);
    EXPECT_EQ(ink, glyph->BoundingBoxInk(nullptr)) << what;
    if (boxes.Empty) {
      EXPECT_EQ(ink, TDoubleRect()) << what;
      continue;
    }
    composites += glyph->MainOutline()->HasComposites();
    tightDiffers += !(boxes.Tight == boxes.Control);
    ExpectBox(ink, boxes.Tight, 1e-3, what + " ink");
    ExpectBox(glyph->MainOutline()->BoundingBox(), boxes.Control, 1e-3, what + " points");
  }
  // The font has both kinds of glyph that make this check worth running.
  EXPECT_GT(composites, 1000);
  EXPECT_GT(tightDiffers, 100);
}

TEST_F(GlyphInkBoundsFonts, InterpolatedLocationMatchesFontToolsOnInterSample) {
  const std::map<int32_t, TBoxes> expected = Oracle({kInter, "wght=550", "slnt=-5"});
  std::unique_ptr<TFontContainer> font = Import(kInter);
  TVarTuple tuple;
  for (int32_t i = 0; i < font->VariationAxes().Count(); ++i) {
    const TVariationAxis& axis = font->VariationAxes().Items(i);
    const double user = axis.AxisTag == TTag("wght") ? 550 : axis.AxisTag == TTag("slnt") ? -5 : axis.defaultValue;
    tuple.Add(axis.UserToNormalized(user));
  }
  TLayerInterpolated location(tuple);
  ASSERT_EQ(font->Count(), static_cast<int32_t>(expected.size()));
  int32_t checked = 0, moved = 0;
  for (int32_t index = 0; index < font->Count(); index += 7) {
    const TBoxes& boxes = expected.at(index);
    TGlyphContainer* glyph = font->Items(index);
    const std::string what = "glyph " + std::to_string(index) + " " + glyph->Name();
    const TDoubleRect ink = glyph->BoundingBoxInk(&location);
    if (boxes.Empty) {
      EXPECT_EQ(ink, TDoubleRect()) << what;
      continue;
    }
    // fontTools keeps the interpolated points unrounded.
    ExpectBox(ink, boxes.Tight, 1.0, what);
    ++checked;
    moved += !(ink == glyph->BoundingBoxInk(nullptr));
  }
  EXPECT_GT(checked, 300);
  EXPECT_GT(moved, checked / 2);  // not the default master's boxes
}

// The point box measured alone (PointBox, as glyf records and side
// bearings read it) equals the one measured with the ink boxes, exactly,
// at every master layer of DejaVu Sans and Inter (composites nested and
// placed at offsets).
TEST_F(GlyphInkBoundsFonts, PointBoxAloneEqualsTheFullBoxesAtEveryMaster) {
  for (const std::string& file : {kDejaVu, kInter}) {
    SCOPED_TRACE(file);
    std::unique_ptr<TFontContainer> font = Import(file);
    int32_t composites = 0;
    for (int32_t i = 0; i < font->Count(); ++i) {
      TGlyphLayers& layers = *font->Items(i)->Layers();
      for (int32_t j = 0; j < layers.Count(); ++j) {
        TOutlineBase& outline = layers.Items(j)->Outline();
        // Stale boxes, without a change report.
        outline.SetParent(outline.Parent());
        const TDoubleRect alone = outline.PointBox();
        const TDoubleRect flattened = outline.PointBoxFlattened();
        EXPECT_TRUE(alone == outline.BoundingBox()) << font->Items(i)->Name() << " layer " << j;
        EXPECT_TRUE(flattened == outline.BoundingBoxFlattened()) << font->Items(i)->Name() << " layer " << j;
        composites += outline.HasComposites();
      }
    }
    EXPECT_GT(composites, 500);
  }
}

}  // namespace
}  // namespace vc
