#pragma once
// Turning a glyph's construction into plain contours, or emptying it: clear,
// decompose components, decompose path decorations, decompose strokes and
// flatten (all of these and the masks). Each works on one layer (layer
// level) or on the whole glyph (glyph level), where the operations that
// could break the compatibility of the masters work on all master layers
// together. Every replay is a swap of the recorded state with the current
// one.
//
// Records: clearing records, per master layer in the table of
// TActionOutlineBase, the layer's outline, and at glyph level then the
// glyph's colour data and its colour SVG document; the other four record
// the glyph's complete layer stack (glyph level) or the layer in version-14
// form (layer level), each followed by the glyf record flags of the
// components there (int32 count, a byte each), which the layer streams do
// not hold.

#include <string>
#include <vector>

#include "document/font_actions_outline_bases.h"

namespace vc {

// atOutlineMakeEmpty: the outline goes (instructions and elements); at
// glyph level the colour layers and SVG document go too.
class TActionOutlineMakeEmpty : public TActionOutlineBase {
public:
  using TActionOutlineBase::TActionOutlineBase;
  bool PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) override;
  void PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  void UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) override;
  void RedoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) override;
  void UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
};

// The swaps the four decomposing actions share.
class TActionOutlineDecomposeBase : public TActionBase {
public:
  using TActionBase::TActionBase;
  // The complete layer stack is read back; the default master layer's
  // selection empties.
  void UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) override;
  void UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;

protected:
  // After a layer's read-back: the layer's selection empties (true) or its
  // outline reports the change (false).
  virtual bool ClearSelectionAfterUndo() const { return true; }
  static void RecordGlyph(TGlyphContainer& aGlyph, TStream& aStream);
  static void RecordLayer(TGlyphLayerNew& aLayer, TStream& aStream);
  // The glyph's master layers, in stack order.
  static std::vector<TGlyphLayerNew*> MasterLayers(TGlyphContainer& aGlyph);
  // Gives the masters that the glyph's components need a layer of their
  // own, then decomposes every layer; clears failed metric expressions.
  static void DecomposeGlyphComponents(TGlyphContainer& aGlyph);
};

// atOutlineDecompose: components become contours.
class TActionOutlineDecompose : public TActionOutlineDecomposeBase {
public:
  using TActionOutlineDecomposeBase::TActionOutlineDecomposeBase;
  bool PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) override;
  void PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
};

// atOutlineDecomposePathDecorations: decorations become contours (raises,
// with nothing recorded, while no decomposer is installed and a layer has
// decorations).
class TActionOutlineDecomposePathDecorations : public TActionOutlineDecomposeBase {
public:
  using TActionOutlineDecomposeBase::TActionOutlineDecomposeBase;
  bool PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) override;
  void PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
};

// atOutlineDecomposeStroke: the selected stroked paths (all without a
// selection) become their expansion; at glyph level the master layers
// expand together so that they stay compatible.
class TActionOutlineDecomposeStroke : public TActionOutlineDecomposeBase {
public:
  using TActionOutlineDecomposeBase::TActionOutlineDecomposeBase;
  // "Decompose Stroke", whatever name was set.
  std::string GetName() const override;
  // A master layer holds a stroked path.
  bool IncludeGlyph(TGlyphContainer& aGlyph) override;
  bool PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) override;
  void PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;

protected:
  bool ClearSelectionAfterUndo() const override { return false; }
};

// atOutlineFlattenOutlines: decorations, strokes, masks and components all
// become plain contours.
class TActionOutlineFlattenOutlines : public TActionOutlineDecomposeBase {
public:
  using TActionOutlineDecomposeBase::TActionOutlineDecomposeBase;
  // "Flatten Outlines", whatever name was set.
  std::string GetName() const override;
  // A master layer has decorations, a component, or a stroked or mask path.
  bool IncludeGlyph(TGlyphContainer& aGlyph) override;
  bool PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) override;
  void PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;

protected:
  bool ClearSelectionAfterUndo() const override { return false; }
};

}  // namespace vc
