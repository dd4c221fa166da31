// The drag preview: a working copy of the active layer that moves with the
// drag while the glyph stays as it is.

#include <gtest/gtest.h>

#include "editor/controller_glyph_preview.h"
#include "editor/editor_test_support.h"
#include "geometry/point_selection.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_element.h"

namespace vc::testing {
namespace {

class DragPreview : public EditorFixture {};

TEST_F(DragPreview, MovesTheCopyOnly) {
  TGlyphLayerMaster& layer = BoxLayer();
  layer.Outline().Elements().AddPath(BoxContour(400, 0, 500, 100));
  TGlyphLayerSelection& selection = layer.GetSelection();
  selection.AddPointSelection(0, 1);  // (100, 200) of the box
  int notified = 0;
  layer.Outline().OnChange = [&](TOutlineBase&) { ++notified; };

  auto preview = MakePreviewLayer(layer, nullptr);
  ASSERT_NE(preview, nullptr);
  PreviewMovePoints(*preview, selection, {30, -10}, {});
  const TContour& moved = preview->Outline().Elements()[0]->AsPath()->Contour();
  EXPECT_EQ(moved[1]->Coordinate.X, 130);
  EXPECT_EQ(moved[1]->Coordinate.Y, 190);
  EXPECT_EQ(moved[0]->Coordinate.X, 100);
  const TContour& original = layer.Outline().Elements()[0]->AsPath()->Contour();
  EXPECT_EQ(original[1]->Coordinate.X, 100);
  EXPECT_EQ(original[1]->Coordinate.Y, 200);

  // Elements: only the selected second path moves.
  selection.AddElementSelection(1);
  PreviewMoveElements(*preview, selection, {-50, 5});
  const TContour& second = preview->Outline().Elements()[1]->AsPath()->Contour();
  EXPECT_EQ(second[0]->Coordinate.X, 350);
  EXPECT_EQ(second[0]->Coordinate.Y, 5);
  EXPECT_EQ(layer.Outline().Elements()[1]->AsPath()->Contour()[0]->Coordinate.X, 400);
  EXPECT_EQ(notified, 0);
  EXPECT_EQ(selection.PointSelection().Count(), 1);
  preview.reset();
  EXPECT_EQ(layer.Outline().Elements().Count(), 2);
}

}  // namespace
}  // namespace vc::testing
