// A point drag is one undo step: a point of DejaVu Sans "A" dragged 30
// pixels in five moves is moved by one "Move Points" step, and its undo
// gives back the glyf record (instructions included) that fontTools dumps
// from the font itself (tests/editor/oracle/dejavu_sans_A.ttx).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "document/true_type_font_manager.h"
#include "editor/controller_glyph_snapping.h"
#include "editor/editor_test_support.h"
#include "export/open_type_exporter.h"
#include "model/fontcontainer.h"
#include "outline/glyph_layer_selection.h"
#include "outline/glyph_layers.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"
#include "variation/font_masters.h"

namespace vc::testing {
namespace {

// Applies a single move command to the document directly, without pointer events, and watches both
// the undo list and the exported glyph. SetUp imports the font and selects "A"; ExportedA turns
// the document's present state into text through a temporary font file and a script, so the states
// before the move, after it and after the undo can be compared as strings.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string ReadText(const std::string& aPath) {
  std::ifstream in(aPath);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class PointDragUndo : public ::testing::Test {
protected:
  void SetUp() override {
    // A skip in SetUp also skips the test body, but TearDown still runs.
    if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << kDejaVu;
    EnsureReferenceData();
    TGarbageCollector::SetActive(false);
    // The last argument replaces a value that is already set, so code that honours this variable
    // looks in the temporary folder and not in the user's own configuration.
    setenv("XDG_CONFIG_HOME", (home.Path() + "/config").c_str(), 1);
    TOpenTypeImporter importer(&fDoc.FontContainer());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(kDejaVu);
    TFontContainer& font = fDoc.FontContainer();
    font.LayerInstance().SetLayer(font.FontMasters().DefaultMaster());
    font.GlyphByName("A", fGlyph);
    ASSERT_NE(fGlyph, nullptr);
    fDoc.SetSelectedGlyph(*fGlyph);
  }
  void TearDown() override { TGarbageCollector::SetActive(true); }

  // "A" as ttx dumps it from our export of the font.
  std::string ExportedA() {
    TCustomTTFExportOptions options;
    options.IncludeGlyphNames = TGlyphNameStyle::gnsProduction;
    options.ExcludeUnusedGlyphs = false;
    options.ExcludeLegacyFontData = false;
    // Each call uses the same path, so states are compared by the returned text, not by files.
    const std::string file = out.Path() + "/A.ttf";
    TOpenTypeExporter exporter(fDoc.FontContainer(), options, nullptr);
    exporter.ExportToFile(file);
    const TOracleResult r = RunOracle("editor/oracle/glyf_glyph.py", {file, "A"});
    EXPECT_EQ(r.Status, 0) << r.Output;
    return r.Output;
  }

  TTempFolder home{"vc-point-drag-home"};
  TTempFolder out{"vc-point-drag-out"};
  TTrueTypeFontManager fDoc;
  // Filled by the lookup in SetUp; the fixture does not delete it.
  TGlyphContainer* fGlyph = nullptr;
};

TEST_F(PointDragUndo, OneStepUndoneToTheCommittedGlyf) {
  const std::string original = ReadText(OracleScriptPath("editor/oracle/dejavu_sans_A.ttx"));
  ASSERT_FALSE(original.empty());
  EXPECT_EQ(ExportedA(), original);

  TGlyphLayerNew& layer = *fGlyph->Layers()->DefaultMaster();
  // The command moves whatever is selected, so the selection is emptied before the one point is
  // added.
  layer.GetSelection().ClearSelections();
  layer.GetSelection().SetSelectionModeForw(TElementSelectionMode::smPoint);
  layer.GetSelection().AddPointSelection(1, 0);
  // Counted relative to this value, so steps already in the list do not matter.
  const int32_t steps = fDoc.UndoRedoRepeat().UndoCount();
  fDoc.GlyphMoveSelectedPoints(30, 0, {}, 0);
  EXPECT_EQ(fDoc.UndoRedoRepeat().UndoCount(), steps + 1);
  EXPECT_EQ(fDoc.UndoRedoRepeat().GetCurrentUndoName(), "Move Points");
  const std::string moved = ExportedA();
  EXPECT_NE(moved.find("<pt x=\"616\" y=\"1493\" on=\"1\"/>"), std::string::npos) << moved;
  EXPECT_EQ(moved.find("<instructions>\n    <assembly>"), std::string::npos);  // hinting dropped with the edit

  fDoc.PerformUndo(1);
  // One undo brings the count back to its start, so the move left no second entry behind.
  EXPECT_EQ(fDoc.UndoRedoRepeat().UndoCount(), steps);
  EXPECT_EQ(ExportedA(), original);
}

}  // namespace
}  // namespace vc::testing
