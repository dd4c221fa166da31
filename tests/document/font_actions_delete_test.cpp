// Deleting glyphs: the round trip (delete, undo, redo, undo; every state
// restored byte for byte) on made fonts with helper layers, background
// anchors, components and path decorations, the record's selection, and a
// deletion whose decomposition fails, which changes nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "document/font_actions_delete.h"
#include "export/open_type_exporter.h"
#include "export/true_type_font_exporter_options.h"
#include "glyph_list_test_support.h"
#include "outline/element_flattening.h"
#include "outline/glyph_layer_new.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "support/requires.h"

namespace vc {
namespace testing {
namespace {

class DeleteGlyphsTest : public ActionTest {};

// Reads the glyph selection out of a delete record. The first four bytes hold the offset of the
// selection block, which is a 32-bit count followed by that many 32-bit indexes. Deleting glyphs 2
// and 7 gives 2, 2, 7 there. Nothing is checked against the size, so the data must come from a
// delete action.
std::vector<int32_t> RecordedSelection(const std::vector<uint8_t>& aData) {
  int32_t offset, count;
  // memcpy, as the block may start at an offset that is not aligned for an int32_t.
  std::memcpy(&offset, aData.data(), 4);
  std::memcpy(&count, aData.data() + offset, 4);
  std::vector<int32_t> v(static_cast<size_t>(count));
  // With a count of 0 the vector's data pointer may be null, which memcpy does not allow even for
  // zero bytes.
  if (count) std::memcpy(v.data(), aData.data() + offset + 4, v.size() * 4);
  return v;
}

TEST_F(DeleteGlyphsTest, DeletedGlyphsComeBackAtTheirIndexes) {
  struct TCase {
    const char* Name;
    std::vector<int32_t> Deleted;
  };
  // One glyph in the middle, two apart from each other, and both ends: putting glyphs back has to
  // get the index shifts right in each of these.
  const TCase cases[] = {{"glyph 5 of 10", {5}}, {"glyphs 2 and 7", {2, 7}}, {"first and last", {0, 9}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBoxFont box(10);
    box.Font.BeginUpdate();
    for (int32_t g : c.Deleted) {
      TGlyphLayers& layers = *box.Glyph(g).Layers();
      // The deleted glyphs also carry a helper and a background layer, so the record has to bring
      // back more than the master layers.
      THelperBetweenMasters::AddBox(*layers.AddHelper(box.Regular, "Sketch"), 0, 0, 50, 50);
      THelperBetweenMasters::AddBox(*layers.AddBackground(box.Bold), 5, 5, 55, 55);
    }
    box.Font.EndUpdate();
    const std::vector<std::string> names = box.Names();
    TActionSteps steps(box.Font);
    for (int32_t g : c.Deleted) steps.Selection.SetSelected(g, true);
    TActionFontDeleteGlyphs action(&box.Font, TActionType::atFontDeleteGlyphs, TSelectionTarget::stFont);
    const TRoundTrip trip = RoundTrip(steps, box.Font, action);
    // The recorded indexes are those from before the deletion, in ascending order.
    EXPECT_EQ(RecordedSelection(trip.Performed.Record.Data), c.Deleted);
    EXPECT_EQ(box.Names(), names);
    // The code points must lead to the old indexes again, not just the names: glyph g is encoded
    // at 0xE000 + g.
    for (int32_t g : c.Deleted) EXPECT_EQ(box.Font.GlyphIndexByCodepoint(0xE000 + g), g);
    steps.Replay(trip.Undo2);  // redo
    // For glyphs 2 and 7 this is 10 - 2 = 8.
    EXPECT_EQ(box.Font.Count(), 10 - static_cast<int32_t>(c.Deleted.size()));
    // The selected glyphs are gone, so the selection must be empty and not point at the glyphs
    // that moved into their places.
    EXPECT_EQ(steps.Selection.Count(), 0);
    for (int32_t g : c.Deleted) EXPECT_EQ(box.Font.GlyphIndexByCodepoint(0xE000 + g), -1);
  }
}

// Glyph 8 uses glyph 5 as a component in both masters. Deleting glyph 5 must leave its shape in
// glyph 8 as plain contours, in the Bold layer as well as in Regular.
TEST_F(DeleteGlyphsTest, ComponentsOfADeletedGlyphAreDecomposedInEveryLayer) {
  TBoxFont box(10);
  box.Font.BeginUpdate();
  for (TFontMaster* master : {box.Regular, box.Bold})
    box.Glyph(8).Layers()->FindByMaster(master)->Outline().AddGlyphMember(&box.Glyph(5));
  box.Font.EndUpdate();
  TActionSteps steps(box.Font);
  steps.Selection.SetSelected(5, true);
  TActionFontDeleteGlyphs action(&box.Font, TActionType::atFontDeleteGlyphs, TSelectionTarget::stFont);
  const TRoundTrip trip = RoundTrip(steps, box.Font, action);
  // The round trip ended with an undo, so the component must be a component again and not the
  // contours it was turned into.
  EXPECT_EQ(box.Glyph(8).MainOutline()->NumberOfComponentsElements(), 1);
  steps.Replay(trip.Undo2);
  TGlyphContainer& user = box.Glyph(7);  // g8 moved down
  // Makes sure that index 7 really is the former glyph 8 before its outlines are judged.
  ASSERT_EQ(user.Name(), "g8");
  for (TFontMaster* master : {box.Regular, box.Bold}) {
    TOutlineBase& outline = user.Layers()->FindByMaster(master)->Outline();
    EXPECT_EQ(outline.NumberOfComponentsElements(), 0);
    EXPECT_EQ(outline.Elements().Count(), 2) << "its own box and g5's";
  }
}

TEST_F(DeleteGlyphsTest, NothingSelectedRecordsAnEmptySelection) {
  TBoxFont box(4);
  TActionSteps steps(box.Font);
  TActionFontDeleteGlyphs action(&box.Font, TActionType::atFontDeleteGlyphs, TSelectionTarget::stFont);
  const TRoundTrip trip = RoundTrip(steps, box.Font, action);
  // An empty selection is still written: the record has a valid offset and a count of 0.
  EXPECT_TRUE(RecordedSelection(trip.Performed.Record.Data).empty());
  EXPECT_TRUE(trip.Before == trip.After);
}

// A decoration on glyph 3's first point that places glyph 1.
void Decorate(TBoxFont& aBox) {
  aBox.Font.BeginUpdate();
  TGlyphLayerNew& layer = *aBox.Glyph(3).Layers()->FindByMaster(aBox.Regular);
  TTrueTypePoint* node = nullptr;
  // GetNode fills in the pointer; ASSERT_TRUE returns from a void function only, which is why this
  // helper gives no result.
  ASSERT_TRUE(layer.Outline().Elements().GetNode(0, 0, node));
  // Id 0 stands for a point without an id. The decoration finds its node by id, so the point gets
  // a new one first.
  if (node->NodeId() == 0) node->SetNodeId(TTrueTypePoint::NewNodeId());
  TPathDecoration& decoration = *layer.EditPathDecorations().Add();
  decoration.Glyph = &aBox.Glyph(1);
  decoration.NodeId = node->NodeId();
  aBox.Font.EndUpdate();
}

TEST_F(DeleteGlyphsTest, DecorationsOfADeletedGlyph) {
  // The hook is shared by the whole process, so it is cleared before the first block, which needs
  // a font library without a decomposer.
  SetPathDecorationHook({});
  {
    SCOPED_TRACE("without a decomposer the deletion changes nothing");
    TBoxFont box(5);
    Decorate(box);
    TActionSteps steps(box.Font);
    steps.Selection.SetSelected(1, true);
    const std::vector<uint8_t> before = Snapshot(box.Font, steps.Selection);
    // A perform that throws must not leave a step behind in the history either, so the count is
    // compared along with the font.
    const int undoCount = steps.Doc().UndoRedoRepeat().UndoCount();
    TActionFontDeleteGlyphs action(&box.Font, TActionType::atFontDeleteGlyphs, TSelectionTarget::stFont);
    EXPECT_THROW(steps.Perform(action), FontException);
    EXPECT_EQ(steps.Doc().UndoRedoRepeat().UndoCount(), undoCount);
    EXPECT_EQ(box.Font.Count(), 5);
    EXPECT_TRUE(Snapshot(box.Font, steps.Selection) == before);
  }
  {
    SCOPED_TRACE("with a decomposer (a box per decoration)");
    // Stands in for the real decomposition: one box contour for each decoration, then an empty
    // list. The number of elements afterwards tells how many decorations were decomposed.
    SetPathDecorationHook({[](const TBaseGlyphLayer&, TOutlineElements& aElements, TPathDecorations& aDecorations) {
      for (int32_t i = 0; i < aDecorations.Count(); ++i)
        aElements.AddPath(MakeContour(
            TBezierCurve::bcQuadraticTTF, {{0, 0, true}, {0, 9, true}, {9, 9, true}, {9, 0, true}}));
      aDecorations.Clear();
    }, {}});
    TBoxFont box(5);
    Decorate(box);
    TActionSteps steps(box.Font);
    steps.Selection.SetSelected(1, true);
    TActionFontDeleteGlyphs action(&box.Font, TActionType::atFontDeleteGlyphs, TSelectionTarget::stFont);
    const TRoundTrip trip = RoundTrip(steps, box.Font, action);
    // Undone, the layer has its decoration back instead of the box.
    EXPECT_EQ(box.Glyph(3).Layers()->FindByMaster(box.Regular)->PathDecorations().Count(), 1);
    steps.Replay(trip.Undo2);
    // With glyph 1 deleted, the decorated glyph has moved from index 3 to index 2.
    TGlyphLayerNew& layer = *box.Glyph(2).Layers()->FindByMaster(box.Regular);
    EXPECT_EQ(layer.PathDecorations().Count(), 0);
    // Its own box and the one that the hook added for the decoration.
    EXPECT_EQ(layer.Outline().Elements().Count(), 2);
    // Clears the hook again so that later tests in this process do not get the box decomposer.
    SetPathDecorationHook({});
  }
}

}  // namespace
}  // namespace testing
}  // namespace vc

namespace vc {
namespace testing {
namespace {

// "V" and "W" deleted from imported DejaVu Sans and exported: shaping a
// committed text list gives the glyphs and positions of the fontTools
// subsetter's cut of the export before (oracle/deleted_glyphs_layout.py);
// after undo the export equals the one before, table by table.
TEST_F(DeleteGlyphsTest, DeletingFromARealFontKeepsItsLayoutSound) {
  VC_REQUIRE_FILE(kDejaVuSans);
  TTempFolder folder;
  // Moves the XDG configuration folder into the temporary folder, before the font is imported. The
  // 1 overwrites a value that is already set, and the change holds for the rest of the process.
  setenv("XDG_CONFIG_HOME", (folder.Path() + "/config").c_str(), 1);
  std::unique_ptr<TTestDocument> doc = ImportFont(kDejaVuSans);
  TFontContainer& font = doc->FontContainer();
  auto exportTo = [&](const std::string& aName) {
    TCustomTTFExportOptions options;
    // The script gets the removed glyphs by name, so the exported fonts have to carry glyph names.
    options.IncludeGlyphNames = TGlyphNameStyle::gnsProduction;
    TOpenTypeExporter exporter(font, options, nullptr);
    TMemoryStream stream;
    exporter.ExportToStream(stream);
    // Returns the path of the written file, which is what the script takes as its argument.
    return folder.Write(aName, stream.Bytes());
  };
  const std::string before = exportTo("before.ttf");
  TActionSteps steps(font);
  for (const char* name : {"V", "W"}) {
    TGlyphContainer* glyph = GlyphByName(font, name);
    ASSERT_NE(glyph, nullptr) << name;
    steps.Selection.SetSelected(glyph->GlyphIndex(), true);
  }
  TActionFontDeleteGlyphs action(&font, TActionType::atFontDeleteGlyphs, TSelectionTarget::stFont);
  // Performs and undoes step by step instead of through the round trip, because an export is
  // needed in between, while the glyphs are gone.
  const TActionSteps::TPerformed performed = steps.Perform(action);
  ASSERT_TRUE(performed.Recorded);
  EXPECT_EQ(GlyphByName(font, "V"), nullptr);
  const std::string deleted = exportTo("deleted.ttf");
  steps.Replay(performed.Record);
  const std::string after = exportTo("after.ttf");
  // One glyph name per line, matching the two glyphs selected above.
  const std::string removed = folder.Write("removed.txt", std::string("V\nW\n"));
  const TOracleResult r =
      RunOracle("document/oracle/deleted_glyphs_layout.py",
                {before, deleted, after, removed,
                 std::string(VC_SOURCE_DIR) + "/tests/document/oracle/deleted_glyphs_texts.txt"});
  ASSERT_EQ(r.Status, 0) << r.Output;
  // Both verdicts must be there and nothing else; an additional line of output fails the
  // comparison too.
  EXPECT_EQ(r.Lines(), (std::vector<std::string>{"shaping ok", "undo ok"})) << r.Output;
  // VC_KEEP_ORACLE_FILES=<folder> keeps the exports for a closer look.
  if (const char* keep = std::getenv("VC_KEEP_ORACLE_FILES"))
    std::filesystem::copy(folder.Path(), keep, std::filesystem::copy_options::recursive);
}

}  // namespace
}  // namespace testing
}  // namespace vc
