// The document's decomposing actions reach the outline tools' decoration
// decomposer once it is installed: a corner decoration becomes contour
// points, undo brings the decoration back.

#include <gtest/gtest.h>

#include "action_test_support.h"
#include "document/action_decoration_decomposer.h"
#include "document/font_actions_decompose.h"
#include "document/font_actions_decorations.h"
#include "outline/outline_elements.h"
#include "outline/path_decorations.h"

namespace vc {
namespace testing {
namespace {

class ActionDecorationDecomposerTest : public ActionTest {
protected:
  void SetUp() override { fPrevious = InstallActionDecorationDecomposer(&fDecomposer); }
  void TearDown() override { InstallActionDecorationDecomposer(fPrevious); }
  TActionDecorationDecomposer fDecomposer;
  IActionDecorationDecomposer* fPrevious = nullptr;
};

TEST_F(ActionDecorationDecomposerTest, DecomposingAGlyphPlacesItsCorner) {
  THelperBetweenMasters f;
  f.Font.BeginUpdate();
  // A corner piece without anchors, placed by its shape, in both masters.
  TGlyphContainer* corner = f.Font.AddGlyph();
  corner->SetName("corner");
  for (TFontMaster* master : {f.Regular, f.Bold})
    corner->Layers()->ForceMaster(master, false)->Outline().Elements().AddPath(
        MakeContour(TBezierCurve::bcQuadraticTTF, {{0, 20, true}, {30, 0, true}}));
  TGlyphLayerNew& layer = *f.Glyph->Layers()->FindByMaster(f.Regular);
  TContour& box = *layer.Outline().Elements().OutlineContours()[0];
  TPathDecoration* d = layer.EditPathDecorations().Add();
  d->DecorationType = TPathDecorationType::pdCorner;
  d->Glyph = corner;
  d->SetGlyphName("corner");
  d->NodeId = box[1]->NodeId();  // (100, 500), from (100, 0) towards (400, 500)
  f.Font.EndUpdate();

  TActionSteps driver(f.Font);
  driver.Selection.SetSelected(f.Glyph->GlyphIndex(), true);
  TActionOutlineDecomposePathDecorations action(&f.Font, TActionType::atOutlineDecomposePathDecorations,
                                                TSelectionTarget::stActiveLayer);
  const TRoundTrip trip = RoundTrip(driver, f.Font, action);
  EXPECT_EQ(layer.PathDecorations().Count(), 1) << "undone";
  driver.Replay(trip.Undo2);
  ASSERT_EQ(layer.PathDecorations().Count(), 0);
  const TContour& placed = *layer.Outline().Elements().OutlineContours()[0];
  ASSERT_EQ(placed.Count(), 5);
  // The turn at (100, 500) is to the right, where the piece's first point
  // lands on the incoming edge's line 20 units beyond the corner; its last
  // point goes 30 units along the outgoing edge.
  EXPECT_EQ(placed[1]->Coordinate.X, 100);
  EXPECT_EQ(placed[1]->Coordinate.Y, 520);
  EXPECT_EQ(placed[2]->Coordinate.X, 130);
  EXPECT_EQ(placed[2]->Coordinate.Y, 500);
}

}  // namespace
}  // namespace testing
}  // namespace vc
