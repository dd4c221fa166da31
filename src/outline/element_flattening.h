#pragma once
// The steps that resolve what a layer's outline holds beyond plain contours
// (path decorations, components, stroked paths and masks) into plain
// contours, on an element list of their own. The layer operations run them
// on a working copy of the layer's elements and take the copy over only
// when every step succeeded; the flattened copy of a layer (for drawing and
// the flattened boxes) runs them on a throw-away list.
//
// Merge failures either pass on (aSwallow false) or, on a throw-away list
// (aSwallow true), drop the masks of the failed step and go on. The error
// of a missing merge (EBooleanOperationsNotAvailable) always passes on.

#include <cstdint>
#include <functional>
#include <vector>

#include "outline/glyph_layer_selection.h"
#include "outline/outline_elements.h"
#include "outline/path_decorations.h"

namespace vc {

class TBaseGlyphLayer;

// The decoration decomposer (PathDecorationHook's DecomposeLayer) on
// aElements and aDecorations, the pieces read in aHost's font at its
// location; raises FontException ("Path decorations cannot be applied")
// when none is set. Nothing for empty decorations.
void DecomposePathDecorations(const TBaseGlyphLayer& aHost, TOutlineElements& aElements,
                              TPathDecorations& aDecorations);

// Where each element of a list went in an edit that replaced elements by
// others: NewIndexes[old index] lists its new indexes (empty when it went).
struct TElementIndexMap {
  std::vector<std::vector<int32_t>> NewIndexes;
  // The selection's indexes mapped, in order, each new index once; indexes
  // outside the old list are dropped.
  void MapSelection(TElementSelection& aSelection) const;
};

// Copies aSource into aDest (appended), a component keeping its glyph link.
TOutlineElement* CopyElementInto(TOutlineElements& aDest, const TOutlineElement& aSource);

// Replaces each stroked path (each selected one when aSelection holds any
// index) by the contours of its expansion, in place and in order, keeping
// its mask flag and curve kind; a path whose expansion is empty stays.
// Answers whether any path qualified; aMap (when given) receives where
// every element went. Raises as the stroke expander does.
bool ExpandStrokesIn(TOutlineElements& aElements, const TElementSelection* aSelection, TElementIndexMap* aMap);

// Deletes the paths still stroked after ExpandStrokesIn: their stroke gave
// no ink (a width below the expander's minimum), and where strokes are
// resolved for drawing or writing such a path must not count as filled.
// Answers whether any went.
bool DeleteStrokedPathsIn(TOutlineElements& aElements);

// Replaces the components aWhich accepts by their decomposition, in place
// (nested components resolved; mask flags kept). Answers whether any was.
bool DecomposeComponentsIn(TOutlineElements& aElements, const std::function<bool(const TOutlineElement&)>& aWhich);

// Masks cut away the closed contours before them in element order (see
// the layer's ApplyOrderBasedMaskSubtraction). Answers whether the list
// was rebuilt.
bool ApplyOrderBasedMaskSubtractionIn(TOutlineElements& aElements, int32_t aTimeout, bool aFlattenOverlapsAfter,
                                      bool aSwallow);

// Decomposes the mask components, then applies the masks with the timeout
// 3000 per mask path plus 10000. Answers whether anything was done (the
// caller then drops the hinting data).
bool FlattenMasksIn(TOutlineElements& aElements, bool aSwallow);

// Whether the elements (with aDecorations, may be null) hold anything the
// flattened form resolves: decorations, components, stroked paths, masks.
bool NeedsFlattening(const TOutlineElements& aElements, const TPathDecorations* aDecorations);

}  // namespace vc
