// The real document over DejaVu Sans: a point of "A" moved by one "Move
// Points" step and undone gives back the glyf record (instructions
// included) that fontTools dumps from the font itself
// (tests/editor/oracle/dejavu_sans_A.ttx); the anchors of "a" are hit.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "document/true_type_font_manager.h"
#include "editor/controller_glyph_snapping.h"
#include "editor/editor_test_support.h"
#include "editor/controller_glyph_anchors.h"
#include "export/open_type_exporter.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "outline/glyph_layer_selection.h"
#include "outline/glyph_layers.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"
#include "variation/font_masters.h"
#include "support/requires.h"

namespace vc::testing {
namespace {

// Imports an installed font into a document and checks it against the output of external scripts.
// SetUp leaves the imported font and its glyph "A" in the fixture; ExportedA writes the font out
// again and returns a script's text dump, which the move test takes before the edit, after it and
// after the undo. The anchor test needs no export: its script reads the expected positions
// straight from the font file.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A file that cannot be opened yields an empty string instead of an error, so the caller has to
// check for that.
std::string ReadText(const std::string& aPath) {
  std::ifstream in(aPath);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class DejaVuDocument : public ::testing::Test {
protected:
  void SetUp() override {
    VC_REQUIRE_FILE(kDejaVu);
    EnsureReferenceData();
    TGarbageCollector::SetActive(false);
    setenv("XDG_CONFIG_HOME", (home.Path() + "/config").c_str(), 1);
    TOpenTypeImporter importer(&fDoc.FontContainer());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(kDejaVu);
    TFontContainer& font = fDoc.FontContainer();
    font.LayerInstance().SetLayer(font.FontMasters().DefaultMaster());
    font.GlyphByName("A", fGlyph);
    // A fatal failure here keeps gtest from running the test body, so the tests can use fGlyph
    // without checking it.
    ASSERT_NE(fGlyph, nullptr);
    fDoc.SetSelectedGlyph(*fGlyph);
  }
  // The switch is static, so without this the collector would stay off for later tests in the same
  // process.
  void TearDown() override { TGarbageCollector::SetActive(true); }

  // "A" as ttx dumps it from our export of the font.
  std::string ExportedA() {
    TCustomTTFExportOptions options;
    options.IncludeGlyphNames = TGlyphNameStyle::gnsProduction;
    options.ExcludeUnusedGlyphs = false;
    options.ExcludeLegacyFontData = false;
    const std::string file = out.Path() + "/A.ttf";
    TOpenTypeExporter exporter(fDoc.FontContainer(), options, nullptr);
    exporter.ExportToFile(file);
    const TOracleResult r = RunOracle("editor/oracle/glyf_glyph.py", {file, "A"});
    // ASSERT macros need a void function, so a failed script is recorded here and its output still
    // goes to the caller's comparison.
    EXPECT_EQ(r.Status, 0) << r.Output;
    return r.Output;
  }

  // Members are destroyed in reverse order, so the document goes before the two folders.
  TTempFolder home{"vc-point-drag-home"};
  TTempFolder out{"vc-point-drag-out"};
  TTrueTypeFontManager fDoc;
  TGlyphContainer* fGlyph = nullptr;
};

TEST_F(DejaVuDocument, PointMoveIsOneStepUndoneToTheCommittedGlyf) {
  const std::string original = ReadText(OracleScriptPath("editor/oracle/dejavu_sans_A.ttx"));
  ASSERT_FALSE(original.empty());
  // Proves the unedited round trip first; otherwise a mismatch after the undo could come from
  // import or export alone.
  EXPECT_EQ(ExportedA(), original);

  TGlyphLayerNew& layer = *fGlyph->Layers()->DefaultMaster();
  layer.GetSelection().ClearSelections();
  layer.GetSelection().SetSelectionModeForw(TElementSelectionMode::smPoint);
  layer.GetSelection().AddPointSelection(1, 0);
  const int32_t steps = fDoc.UndoRedoRepeat().UndoCount();
  fDoc.GlyphMoveSelectedPoints(30, 0, {}, 0);
  EXPECT_EQ(fDoc.UndoRedoRepeat().UndoCount(), steps + 1);
  EXPECT_EQ(fDoc.UndoRedoRepeat().GetCurrentUndoName(), "Move Points");
  const std::string moved = ExportedA();
  // The step adds 30 to x and 0 to y: 586 becomes 616, while y stays 1493.
  EXPECT_NE(moved.find("<pt x=\"616\" y=\"1493\" on=\"1\"/>"), std::string::npos) << moved;
  EXPECT_EQ(moved.find("<instructions>\n    <assembly>"), std::string::npos);  // hinting dropped with the edit

  fDoc.PerformUndo(1);
  EXPECT_EQ(fDoc.UndoRedoRepeat().UndoCount(), steps);
  EXPECT_EQ(ExportedA(), original);
}

// Every mark-to-base anchor fontTools reads from GPOS for "a" is found by a
// hit rectangle around it, and each anchor found there sits inside it.
TEST_F(DejaVuDocument, BaseAnchorsOfTheFontAreHit) {
  TGlyphContainer* a = nullptr;
  ASSERT_TRUE(fDoc.FontContainer().GlyphByName("a", a));
  const TOracleResult r = RunOracle("editor/oracle/base_anchors.py", {kDejaVu, "a"});
  ASSERT_EQ(r.Status, 0) << r.Output;
  // With no lines the loop below would run zero times and the test would pass unchecked.
  ASSERT_FALSE(r.Lines().empty());
  const TGlyphAnchors& anchors = fDoc.FontContainer().FeatureSet().Anchors();
  TGlyphLayerNew& layer = *a->Layers()->DefaultMaster();
  for (const std::string& line : r.Lines()) {
    std::istringstream in(line);
    double x = 0, y = 0;
    in >> x >> y;
    TAnchorSelection found;
    // The rectangle is left, top, right, bottom with y pointing up: an anchor at (100, 500) gives
    // 96.5, 503.5, 103.5, 496.5. Whole coordinates up to 3 units away fall inside, which is the
    // tolerance checked below, since a neighbouring anchor may be hit too.
    ASSERT_TRUE(FontAnchorsInRectangle(anchors, layer, {x - 3.5, y + 3.5, x + 3.5, y - 3.5}, &found)) << line;
    for (const TAnchorSelectionItem& item : found.Items()) {
      const TOTGPOSAnchor* anchor = anchors.FindAnchor(a, item.AnchorClassIndex, item.Mark, item.ComponentIndex,
                                                       layer.GetBaseLayer());
      ASSERT_NE(anchor, nullptr) << line;
      EXPECT_FALSE(anchor->IsNULL());
      EXPECT_LE(std::abs(anchor->XCoord() - x), 3) << line;
      EXPECT_LE(std::abs(anchor->YCoord() - y), 3) << line;
    }
  }
}

}  // namespace
}  // namespace vc::testing
