#pragma once
// Arranging elements and points: the stacking order of elements, aligning
// and distributing elements by their visual boxes, aligning and
// distributing points. Each base holds the one parameter and names the
// action after it; the leaves record their layer step and are their own
// inverse (redo calls the undo step).
//
// Layer data:
// - elements order: per element of the new order its position before
//   (int32, no count), the action's element selection before and the new
//   selection;
// - elements align: the layer's element selection, then per selected item
//   the negated move (two doubles; 0, 0 for an item that names no element);
// - elements distribute: the layer's element selection before sorting,
//   int32 m, then m times element index and negated move;
// - points align: the layer's point selection, then per selected point that
//   exists its X and Y before;
// - points distribute: the layer's point selection before sorting, int32 m,
//   then m times element and point index and, when the point exists, its X
//   and Y before.
//
// Distribution sorts stably: items that exist by their coordinate (elements
// by the centre of their visual box), missing items last; equal
// coordinates keep selection order. With fewer than two items, or when an
// item is missing, nothing moves (m = 0).

#include "document/font_actions_outline_bases.h"

namespace vc {

class TActionOutlineOrderBase : public TActionOutlineBase {
public:
  using TActionOutlineBase::TActionOutlineBase;
  TOrderAction fOrderAction = TOrderAction::oaBringToFront;
  // The order action's caption; a set name is not used.
  std::string GetName() const override;
};

class TActionOutlineElementsOrder : public TActionOutlineOrderBase {
public:
  using TActionOutlineOrderBase::TActionOutlineOrderBase;
  // The layer has elements and the action's element selection is not empty.
  bool IncludeLayer(TGlyphLayerNew& aLayer) override;
  // Moves the action's selected elements (a copy of the default master's
  // selection at glyph level); the layer's element selection (and the
  // default master's, for another master layer) becomes their new places.
  // oaUp and oaDown move nothing.
  void PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  void UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;

private:
  // The layer's selection, and the default master's when the layer is
  // another master layer, become aSelection.
  void SetLayerSelection(TGlyphLayerNew& aLayer, const TElementSelection& aSelection);
};

class TActionOutlineAlignBase : public TActionOutlineBase {
public:
  using TActionOutlineBase::TActionOutlineBase;
  TAlignAction fAlignAction = TAlignAction::aaAlignLeft;
  std::string GetName() const override;
};

class TActionOutlineElementsAlign : public TActionOutlineAlignBase {
public:
  using TActionOutlineAlignBase::TActionOutlineAlignBase;
  bool IncludeLayer(TGlyphLayerNew& aLayer) override;
  void PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  void UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
};

class TActionOutlinePointsAlign : public TActionOutlineAlignBase {
public:
  using TActionOutlineAlignBase::TActionOutlineAlignBase;
  bool IncludeLayer(TGlyphLayerNew& aLayer) override;
  void PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  void UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
};

class TActionOutlineDistributeBase : public TActionOutlineBase {
public:
  using TActionOutlineBase::TActionOutlineBase;
  TDistributeAction fDistributeAction = TDistributeAction::daHorizontally;
  std::string GetName() const override;
};

class TActionOutlineElementsDistribute : public TActionOutlineDistributeBase {
public:
  using TActionOutlineDistributeBase::TActionOutlineDistributeBase;
  bool IncludeLayer(TGlyphLayerNew& aLayer) override;
  void PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  void UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
};

class TActionOutlinePointsDistribute : public TActionOutlineDistributeBase {
public:
  using TActionOutlineDistributeBase::TActionOutlineDistributeBase;
  bool IncludeLayer(TGlyphLayerNew& aLayer) override;
  void PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  void UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
};

}  // namespace vc
