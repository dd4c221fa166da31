#pragma once
// Changes of one glyph's layer structure, each recording that glyph's
// structure for undo: smart axes and smart layers of a smart component
// (TActionSmartStructure), and helper layers (TActionGlyphLayerStructure).
// Both run at font level (target stFont); the glyph is named by index.
//
// Smart state of a glyph (StaticSaveSmartState): its smart axes, its smart
// layers, its smart coordinates, then int32 n and the list positions of its
// n smart layers, so that a restored stack keeps its order.
// Font data of a smart change: int32 glyph index, the smart state before
// the change.
//
// Helper layers state of a glyph: its helper layers (the auxiliary stream
// form), then int32 n and the list positions of its n helper layers.
// Font data of a helper change: one byte (0: a swap, 1: a layers state),
// int32 glyph index, then for a swap the int32 helper index, else the
// helper layers state before the change.

#include <cstdint>
#include <memory>
#include <string>

#include "document/font_actions.h"

namespace vc {

class TFontMaster;
class TGlyphLayerSmart;
class TMemoryStream;
class TSmartAxis;

class TActionSmartStructure : public TActionBase {
public:
  TActionSmartStructure(TFontContainer* aFontContainer, TActionType aActionType, TSelectionTarget aTarget);
  ~TActionSmartStructure() override;

  int32_t fGlyphIndex = -1;
  TSmartStructureChangeKind fChangeKind = TSmartStructureChangeKind::ssckEditProperties;
  // ssckDeleteAxis: the axis to delete.
  int32_t fAxisIndex = -1;
  // ssckAddAxis: the axis to add; the glyph gets it and the field empties.
  std::unique_ptr<TSmartAxis> fNewAxis;
  // ssckAddLayer: the layer to add (made for the glyph's layer stack); the
  // glyph takes it and the field empties.
  std::unique_ptr<TGlyphLayerSmart> fNewLayer;
  // ssckDeleteLayer: the glyph's smart layer to delete (not owned).
  TGlyphLayerSmart* fLayerToDelete = nullptr;
  // The glyph's smart state before an edit its caller already made.
  std::unique_ptr<TMemoryStream> fBeforeState;

  // Writes aGlyph's smart state (see the header) to aStream.
  static void StaticSaveSmartState(TGlyphContainer& aGlyph, TStream& aStream);
  // fBeforeState becomes the glyph's current smart state.
  void CaptureBeforeState(TGlyphContainer& aGlyph);

  // False, recording nothing, for a glyph index outside the font.
  bool Perform() override;
  // Records, then changes the glyph. A deleted axis takes its value out of
  // every remaining smart layer's location (a location shorter than the
  // axes reads 0 for the missing values); an axis index outside the axes,
  // or a layer to delete that is not one of the glyph's smart layers,
  // changes nothing (the state is still recorded).
  void PerformFont(TStream& aStream) override;
  // Also the redo: swaps the recorded smart state with the current one. A
  // glyph index outside the font or positions that do not fit raise the
  // misfit FontException; a damaged state raises EReadException.
  void UndoFont(TStream& aIn, TStream& aOut) override;
};

class TActionGlyphLayerStructure : public TActionBase {
public:
  using TActionBase::TActionBase;

  int32_t fGlyphIndex = -1;
  TGlyphLayerStructureChangeKind fChangeKind = TGlyphLayerStructureChangeKind::glsckAddHelperLayer;
  // The master of a new helper layer (not owned).
  TFontMaster* fFontMaster = nullptr;
  // The position of a helper layer in the glyph's layer list.
  int32_t fHelperIndex = -1;
  // The name of a new helper layer, or the new name; empty: the default.
  std::string fHelperName;

  // The set name, else by kind: "Add Helper Layer", "Copy Foreground to
  // New Layer", "Copy Foreground Here", "Swap Layers", "Clear Layer",
  // "Rename Layer", "Duplicate Helper Layer", "Delete Helper Layer".
  std::string GetName() const override;
  // False, recording nothing, for a glyph index outside the font.
  bool Perform() override;
  // Records, then changes the glyph. A helper index that does not name a
  // helper layer of the glyph (or, where one is needed, a helper without
  // master layer) changes nothing; the step is still recorded.
  void PerformFont(TStream& aStream) override;
  // Swap records swap again; layers-state records swap the recorded helper
  // layers with the current ones, each back at its recorded position. A kind
  // byte other than 0 or 1, a glyph index outside the font or positions that
  // do not fit raise the misfit FontException.
  void UndoFont(TStream& aIn, TStream& aOut) override;
  void RedoFont(TStream& aIn, TStream& aOut) override;

private:
  void Replay(TStream& aIn, TStream& aOut);
};

}  // namespace vc
