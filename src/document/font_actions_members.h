#pragma once
// Edits of single elements of a layer's outline: duplicating the selected
// elements, pointing a component at another glyph, setting a smart
// component's axis coordinates and setting the stroke attributes of
// elements. Each replay swaps the recorded values with the current ones
// (redo is the undo).
//
// Layer data (little-endian):
// - duplicate: the add-elements record (font_actions_add_elements.h);
// - replace member: int32 member index, int32 glyph index the component
//   placed before;
// - smart coordinates: int32 element index, int32 n (the coordinates the
//   component held) and, when n > 0, the coordinates in their version-14
//   form;
// - stroke attributes: int32 n, then n times an int32 element index and
//   the stroke record before the change (WriteStrokeAttrsRecord, miter
//   limit included).

#include <vector>

#include "document/font_actions_add_elements.h"
#include "fontdata/var_tuple.h"
#include "outline/outline_element.h"

namespace vc {

// Copies of the selected elements, moved by fOffset, appended to each
// layer whose outline has contours. A component whose glyph uses the
// edited glyph is not copied (it would place the glyph inside itself).
class TActionOutlineDuplicateElements : public TActionOutlineAddElementsBase {
public:
  using TActionOutlineAddElementsBase::TActionOutlineAddElementsBase;

  TCoordinatePoint fOffset{0, 0};

  bool IncludeLayer(TGlyphLayerNew& aLayer) override;

protected:
  void DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
};

// The component at fMemberIndex places glyph fGlyphIndex instead.
class TActionOutlineReplaceGlyphMember : public TActionOutlineBase {
public:
  using TActionOutlineBase::TActionOutlineBase;

  int32_t fGlyphIndex = 0;
  int32_t fMemberIndex = 0;

  // Refuses (no step) a glyph index outside the font and a glyph that is
  // one of the selected glyphs or places one: either would make a glyph
  // contain itself.
  bool Perform() override;
  // The layer has components and fMemberIndex names one of them.
  bool IncludeLayer(TGlyphLayerNew& aLayer) override;
  void PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  // A recorded element that is not a component, or a glyph index outside
  // the font, raises the misfit FontException.
  void UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
};

// The component at fElementIndex gets fNewCoordinates as its smart
// coordinates.
class TActionOutlineSmartCoordinates : public TActionOutlineBase {
public:
  using TActionOutlineBase::TActionOutlineBase;

  int32_t fElementIndex = 0;
  TVarCoordinates fNewCoordinates;

  // fElementIndex names a component of the layer.
  bool IncludeLayer(TGlyphLayerNew& aLayer) override;
  void PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  // A recorded element that is not a component raises the misfit
  // FontException.
  void UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
};

// Element fElementIndices[i] gets fNewAttrsPerElement[i]; indexes outside
// a layer's elements record the default attributes and change nothing.
class TActionOutlineStrokeAttrs : public TActionOutlineBase {
public:
  using TActionOutlineBase::TActionOutlineBase;

  std::vector<int32_t> fElementIndices;
  std::vector<TStrokeAttrs> fNewAttrsPerElement;

  // Copies both lists; raises EListError, with nothing changed, for lists
  // of different lengths.
  void SetTargets(const std::vector<int32_t>& aIndices, const std::vector<TStrokeAttrs>& aAttrs);

  void PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  void UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
};

}  // namespace vc
