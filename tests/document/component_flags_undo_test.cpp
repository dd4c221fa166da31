// Undoing and redoing an edit of a composite gives its components' glyf
// record flags back: the outline records the edit keeps do not hold them,
// so a component read back from one would otherwise be written without
// them.
// DejaVu Sans's "Aacute" places "A" with USE_MY_METRICS and
// ROUND_XY_TO_GRID.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

#include "../support/oracle.h"
#include "action_test_support.h"
#include "document/font_actions_composites.h"
#include "document/font_actions_masters.h"
#include "document/font_actions_outline_edit.h"
#include "document_test_support.h"
#include "model/component_record_flags.h"
#include "support/requires.h"
#include "tools/common_composites_unit.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"

namespace vc {
namespace testing {
namespace {

class ComponentFlagsUndo : public ActionTest {};

std::vector<uint8_t> FlagsOf(const TGlyphContainer& aGlyph) {
  std::vector<uint8_t> flags;
  for (const TCompositeMember* component : MasterLayerComponents(aGlyph))
    flags.push_back(PackComponentRecordFlags(*component));
  return flags;
}

// Converting the curves of every layer records the glyph's outlines and
// reads them back on undo and redo; moving a component changes it in place.
TEST_F(ComponentFlagsUndo, EditedCompositeComesBackWithItsFlags) {
  VC_REQUIRE_FILE(kDejaVuSans);
  using TMake = std::function<std::unique_ptr<TActionBase>(TFontContainer&)>;
  const std::pair<const char*, TMake> cases[] = {
      {"convert curves",
       [](TFontContainer& aFont) {
         auto action = std::make_unique<TActionOutlineConvertCurves>(&aFont, TActionType::atOutlineConvertCurves,
                                                                     TSelectionTarget::stGlyphs);
         action->SetConvertTo(TBezierCurve::bcCubicCFF);
         return std::unique_ptr<TActionBase>(std::move(action));
       }},
      {"move a component",
       [](TFontContainer& aFont) {
         auto action = std::make_unique<TActionOutlineTransformElements>(
             &aFont, TActionType::atOutlineTransformElements, TSelectionTarget::stActiveLayer);
         action->SetMatrix(AffineMatrix(25, 0, 1, 1, 0, 0));
         return std::unique_ptr<TActionBase>(std::move(action));
       }},
  };
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    std::unique_ptr<TTestDocument> doc = ImportFont(kDejaVuSans);
    TFontContainer& font = doc->FontContainer();
    font.LayerInstance().SetLayer(font.FontMasters().DefaultMaster());
    TGlyphContainer* glyph = GlyphByName(font, "Aacute");
    ASSERT_NE(glyph, nullptr);
    const std::vector<uint8_t> imported = FlagsOf(*glyph);
    ASSERT_GE(imported.size(), 2u);
    ASSERT_NE(imported[0], 0) << "the fixture's first component carries flags";

    doc->SetSelectedGlyph(*glyph);
    TGlyphLayerNew& layer = *glyph->Layers()->DefaultMaster();
    layer.GetSelection().ClearSelections();
    layer.GetSelection().AddElementSelection(1);
    const std::unique_ptr<TActionBase> action = make(font);
    ASSERT_TRUE(doc->PerformSelectionAction(*action));
    EXPECT_EQ(FlagsOf(*glyph), imported);

    doc->PerformUndo(1);
    EXPECT_EQ(FlagsOf(*glyph), imported) << "undo";
    doc->PerformRedo(1);
    EXPECT_EQ(FlagsOf(*glyph), imported) << "redo";
  }
}

// The components of the glyph's master layers as fontTools lists a glyf
// record's: "base:flags", the flags in their glyf bits, in hexadecimal.
std::string GlyfComponents(const TFontContainer& aFont, const TGlyphContainer& aGlyph) {
  static constexpr uint16_t kGlyfBits[] = {0x0004, 0x0200, 0x0400, 0x0800, 0x1000};
  std::string text;
  for (const TCompositeMember* component : MasterLayerComponents(aGlyph)) {
    const uint8_t packed = PackComponentRecordFlags(*component);
    uint16_t flags = 0;
    for (int bit = 0; bit < 5; ++bit)
      if (packed & (1 << bit)) flags |= kGlyfBits[bit];
    char hex[8];
    std::snprintf(hex, sizeof hex, "%x", flags);
    text += (text.empty() ? "" : " ") + aFont.Items(component->LinkedGlyphIndex())->Name() + ":" + hex;
  }
  return text;
}

// Steps on the whole font keep glyphs and master layers in records that do
// not hold the flags: Complete Composites the glyph records of the glyphs
// it rebuilds, Delete Master the deleted master's layers. Undone (and
// redone and undone again), the composite has the flags the font file gives
// it, as fontTools reads them.
TEST_F(ComponentFlagsUndo, FontStepsGiveCompositesTheirFlagsBack) {
  VC_REQUIRE_FILE(kDejaVuSans);
  const TOracleResult file = RunOracle("document/oracle/component_flags.py", {kDejaVuSans, "Aacute"});
  ASSERT_EQ(file.Status, 0) << file.Output;
  ASSERT_EQ(file.Lines().size(), 1u);
  const std::string fileComponents = file.Lines()[0].substr(std::string("Aacute ").size());
  TCommonCompositesInstance recipes;
  struct TCase {
    const char* Name;
    bool SecondMaster;  // Aacute gets a layer at a second master, which the step deletes
    std::function<std::unique_ptr<TActionBase>(TFontContainer&)> Make;
  };
  const TCase cases[] = {
      {"complete composites", false,
       [&](TFontContainer& aFont) {
         auto action = std::make_unique<TActionFontCompleteComposites>(&aFont, TActionType::atFontCompleteComposites,
                                                                       TSelectionTarget::stFont);
         action->SetAction(TCompleteCompositesAction::ccAnchorBased);
         action->SetRecipes(nullptr, &recipes);
         return std::unique_ptr<TActionBase>(std::move(action));
       }},
      {"delete master", true,
       [](TFontContainer& aFont) {
         return std::unique_ptr<TActionBase>(std::make_unique<TActionFontMastersDelete>(
             &aFont, TActionType::atFontMastersDelete, TSelectionTarget::stFont));
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TTestDocument> doc = ImportFont(kDejaVuSans);
    TFontContainer& font = doc->FontContainer();
    TGlyphContainer* glyph = GlyphByName(font, "Aacute");
    ASSERT_NE(glyph, nullptr);
    ASSERT_EQ(GlyfComponents(font, *glyph), fileComponents);
    std::string expected = fileComponents;
    if (c.SecondMaster) {
      TFontMaster* bold = font.FontMasters().AddMaster();
      bold->SetName("Bold");
      TGlyphLayerMaster* layer = glyph->Layers()->ForceMaster(bold, false);
      layer->Outline().Assign(glyph->Layers()->DefaultMaster()->Outline());
      const std::vector<TCompositeMember*> components = MasterLayerComponents(*glyph);
      ASSERT_EQ(components.size(), 4u);
      // The second master's components carry other flags than the first's.
      UnpackComponentRecordFlags(*components[2], 0x01);
      UnpackComponentRecordFlags(*components[3], 0x02);
      expected += " A:4 Acute:200";
      ASSERT_EQ(GlyfComponents(font, *glyph), expected);
      for (int i = 0; i < font.FontMasters().Count(); ++i) font.FontMasters()[i].SetSelected(&font.FontMasters()[i] == bold);
    }
    TActionSteps steps(font);
    steps.Selection.SetSelected(glyph->GlyphIndex(), true);
    const std::unique_ptr<TActionBase> action = c.Make(font);
    const TActionSteps::TPerformed done = steps.Perform(*action);
    ASSERT_TRUE(done.Recorded);
    const TActionRecord undo = steps.Replay(done.Record);
    EXPECT_EQ(GlyfComponents(font, *glyph), expected) << "undo";
    const TActionRecord redo = steps.Replay(undo);
    steps.Replay(redo);
    EXPECT_EQ(GlyfComponents(font, *glyph), expected) << "second undo";
  }
}

}  // namespace
}  // namespace testing
}  // namespace vc
