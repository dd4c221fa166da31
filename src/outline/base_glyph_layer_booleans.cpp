// Boolean operations, masks and strokes of a glyph layer: every operation
// runs on a working copy of the elements and takes it over at the end.

#include <string>

#include "fontdata/font_stream_helpers.h"
#include "outline/base_glyph_layer.h"
#include "outline/element_flattening.h"
#include "outline/outline_issues.h"

namespace vc {

namespace {

// A working copy of a layer's elements (components keep their glyphs).
class TWorkingElements {
public:
  explicit TWorkingElements(TBaseGlyphLayer& aLayer)
      : fLayer(aLayer), fElements(&aLayer.Outline()) {
    for (const auto& e : aLayer.Outline().Elements()) CopyElementInto(fElements, *e);
  }
  TOutlineElements& Elements() { return fElements; }
  // The layer's outline takes the copy's elements; aDropHinting removes
  // the hinting data as well.
  void Commit(bool aDropHinting) {
    fLayer.Outline().Elements().TakeOver(fElements);
    if (aDropHinting) fLayer.Outline().RemoveHintingData();
  }

private:
  TBaseGlyphLayer& fLayer;
  TOutlineElements fElements;
};

// Runs aSteps; an error other than the missing merge is raised again as
// FontException naming the glyph and the layer.
template <class TSteps>
void RunNamed(TBaseGlyphLayer& aLayer, TSteps&& aSteps) {
  try {
    aSteps();
  } catch (const EBooleanOperationsNotAvailable&) {
    throw;
  } catch (const std::exception& e) {
    IComponentGlyph* glyph = aLayer.LayerGlyph();
    std::string where = " (glyph \"" + (glyph ? glyph->GlyphName() : std::string()) + "\", layer \"" +
                        aLayer.DisplayName() + "\")";
    throw FontException(std::string(e.what()) + where);
  }
}

bool HoldsEveryElement(const TElementSelection& aSelection, int32_t aCount) {
  for (int32_t i = 0; i < aCount; ++i)
    if (!aSelection.SelectionExists(i)) return false;
  return true;
}

}  // namespace

void TBaseGlyphLayer::ContoursOperation(const TElementSelection& aSelection, TMSIOperation aOperation,
                                        int32_t aTimeout) {
  RunNamed(*this, [&] {
    TWorkingElements work(*this);
    TOutlineElements& elements = work.Elements();
    TElementSelection selection;
    selection.Assign(aSelection);
    // The decorations' contours take part in a partial operation.
    TPathDecorations* decorations = GetPathDecorations();
    TPathDecorations decorationsLeft;
    const bool decorated = decorations && decorations->Count() > 0;
    if (decorated) {
      decorationsLeft.Assign(*decorations);
      const int32_t before = elements.Count();
      DecomposePathDecorations(*this, elements, decorationsLeft);
      if (selection.Count() > 0)
        for (int32_t i = before; i < elements.Count(); ++i) selection.AddSelection(i);
    }
    TElementIndexMap map;
    bool dropHinting = ExpandStrokesIn(elements, &selection, &map);
    if (selection.Count() > 0) map.MapSelection(selection);
    if (selection.Count() == 0 || HoldsEveryElement(selection, elements.Count())) {
      const bool whole = selection.Count() > 0;
      dropHinting = FlattenMasksIn(elements, false) || dropHinting;
      selection.Clear();
      if (whole)
        for (int32_t i = 0; i < elements.Count(); ++i) selection.AddSelection(i);
    } else {
      for (int32_t k = selection.Count() - 1; k >= 0; --k) {
        const int32_t index = selection.ElementIndex(k);
        if (elements.ValidIndex(index) && elements[index]->Mask()) selection.RemoveSelection(index);
      }
    }
    MergeSelectedElements(elements, selection, aOperation, aTimeout);
    work.Commit(dropHinting);
    if (decorated) decorations->Assign(decorationsLeft);
  });
}

void TBaseGlyphLayer::FlattenMasks() {
  RunNamed(*this, [&] {
    TWorkingElements work(*this);
    if (FlattenMasksIn(work.Elements(), false)) work.Commit(true);
  });
}

void TBaseGlyphLayer::ApplyOrderBasedMaskSubtraction(int32_t aTimeout, bool aFlattenOverlapsAfter) {
  RunNamed(*this, [&] {
    TWorkingElements work(*this);
    if (ApplyOrderBasedMaskSubtractionIn(work.Elements(), aTimeout, aFlattenOverlapsAfter, false))
      work.Commit(false);
  });
}

void TBaseGlyphLayer::RemoveOverlap() {
  if (Issues().ContoursOverlapping().Count() == 0) return;
  TElementSelection all;
  const int32_t count = Outline().Elements().Count();
  for (int32_t i = 0; i < count; ++i) all.AddSelection(i);
  ContoursOperation(all, TMSIOperation::opUnion, count * 3000 + 10000);
  Outline().RemoveHintingData();
}

}  // namespace vc
