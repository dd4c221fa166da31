#pragma once
// Actions that create or change component references: turning the
// selected elements of a glyph into a new glyph that the old one places as
// a component, switching the auto-attach property of composites, and
// replacing a colour glyph's master layers by components of its COLR
// colour-layer glyphs.
//
// Records (little-endian):
// - turn into component: the added-glyphs part of TActionFontAddGlyphs
//   (int32 1, int32 index of the new glyph, or its undo form), then int32
//   the source glyph's index and the source glyph's complete layers
//   (TGlyphLayers::SaveCompleteToStream) and component flags
//   (font_actions_component_flags.h) as they were before the step or
//   replay;
// - added components, per layer: the added-elements form of
//   TActionOutlineAddElementsBase (true, the element selection listing
//   exactly the added components, int32 0 decorations);
// - auto attach: the whole glyph and its anchors (TActionGlyphBase);
// - COLR to monochrome: the glyph's complete layers and component flags,
//   both directions.

#include <string>

#include "document/font_actions_add_elements.h"
#include "document/font_actions_add_glyphs.h"

namespace vc {

class TActionFontTurnElementsIntoComponent : public TActionFontAddGlyphs {
public:
  using TActionFontAddGlyphs::TActionFontAddGlyphs;

  // The wanted name of the new glyph (made unique in the font).
  const std::string& GlyphName() const { return fGlyphName; }
  void SetGlyphName(const std::string& aValue) { fGlyphName = aValue; }

  // Refuses (no step) when no glyph is selected.
  bool Perform() override;
  // The first selected glyph s is the source; the new glyph goes to s + 1
  // and takes, in every master, the elements at the positions selected in
  // the source's default master layer (positions beyond a layer's elements
  // are skipped there); the source keeps its other elements and places the
  // new glyph by one component per master layer, at the end.
  void PerformFont(TStream& aStream) override;
  void UndoFont(TStream& aIn, TStream& aOut) override;
  void RedoFont(TStream& aIn, TStream& aOut) override;

private:
  // Reads the source index (writing it to aOut), writes the source's
  // current complete layers to aOut and reads the recorded ones into it.
  void ExchangeGlyphLayers(TStream& aIn, TStream& aOut);

  std::string fGlyphName;
};

// Appends components of chosen glyphs to each processed layer and makes
// them the layer's selection; undo removes exactly them.
class TActionOutlineAddComponents : public TActionOutlineAddElementsBase {
public:
  using TActionOutlineAddElementsBase::TActionOutlineAddElementsBase;
  // The glyphs to place, in list order (not owned).
  const TSelectedGlyphList* GlyphList() const { return fGlyphList; }
  void SetGlyphList(const TSelectedGlyphList* aValue) { fGlyphList = aValue; }

protected:
  // Indexes that are no glyph of the font, and components the outline
  // refuses (one that would make the glyph contain itself), are skipped:
  // neither added nor selected.
  void DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;

private:
  const TSelectedGlyphList* fGlyphList = nullptr;
};

class TActionGlyphAutoAttach : public TActionGlyphBase {
public:
  using TActionGlyphBase::TActionGlyphBase;
  bool AutoAttach() const { return fAutoAttach; }
  void SetAutoAttach(bool aValue) { fAutoAttach = aValue; }

protected:
  void DoPerformGlyph(TGlyphContainer& aGlyph) override;

private:
  bool fAutoAttach = false;
};

class TActionGlyphCOLRtoMono : public TActionBase {
public:
  using TActionBase::TActionBase;
  // Every master-kind layer becomes one component per colour layer; the
  // colour data stays. Raises FontException, before any change, when a
  // colour-layer glyph places this glyph.
  bool PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) override;
  void UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) override;
};

}  // namespace vc
