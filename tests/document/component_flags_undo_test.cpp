// Undoing and redoing an edit of a composite gives its components' glyf
// record flags back: the outline records the edit keeps do not hold them,
// so a component read back from one would otherwise be written without
// them.
// DejaVu Sans's "Aacute" places "A" with USE_MY_METRICS and
// ROUND_XY_TO_GRID.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

#include "document/font_actions_outline_edit.h"
#include "document_test_support.h"
#include "model/component_record_flags.h"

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
  if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP() << "DejaVu Sans not installed";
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

}  // namespace
}  // namespace testing
}  // namespace vc
