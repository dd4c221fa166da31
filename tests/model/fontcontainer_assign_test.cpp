// The working copy of a font (AssignVL14) and its helper layers: a glyph
// with a helper gets the same helper record, a glyph without keeps none.

#include <gtest/gtest.h>

#include "project_section_fixture.h"

namespace vc {
namespace {

std::vector<uint8_t> HelperRecord(TGlyphContainer& aGlyph) {
  TMemoryStream stream;
  aGlyph.Layers()->SaveAuxiliaryToStream(stream);
  return stream.Bytes();
}

int HelperCount(TGlyphContainer& aGlyph) {
  int count = 0;
  TGlyphLayers& layers = *aGlyph.Layers();
  for (int32_t i = 0; i < layers.Count(); ++i) count += layers.Items(i)->LayerKind() == TGlyphLayerKind::glkHelper;
  return count;
}

TEST(FontWorkingCopy, HelperLayersFollowTheSource) {
  TGarbageCollector::SetActive(false);
  TFontContainer source;
  testing::FillRichFont(source);
  TFontContainer copy;
  copy.AssignVL14(source);
  ASSERT_EQ(copy.Count(), source.Count());
  int withHelpers = 0;
  for (int32_t i = 0; i < source.Count(); ++i) {
    EXPECT_EQ(HelperCount(*copy.Items(i)), HelperCount(*source.Items(i))) << i;
    EXPECT_EQ(HelperRecord(*copy.Items(i)), HelperRecord(*source.Items(i))) << i;
    withHelpers += HelperCount(*source.Items(i)) > 0;
  }
  ASSERT_GT(withHelpers, 0);
  ASSERT_LT(withHelpers, source.Count());
}

}  // namespace
}  // namespace vc
