#pragma once
// Work on the master layers of the selected glyphs (stGlyphs): recomputing
// a glyph's layer for the shown master from the other masters, adding a
// master's missing layer, deleting the shown master's layer, and making the
// master layers of a glyph compatible for interpolation.
//
// Per-glyph records (int32 little-endian; a layer in its version-14 form,
// read back as version 21; a master index is the master's position):
// - interpolation: master index; Boolean, true when the glyph had the layer;
//   then that layer as it was;
// - master reference (undo of an interpolation that made the layer, and of
//   an added layer): master index;
// - layer deletion: master index; layer position; the layer; its
//   background's outline in universal form;
// - layer position (undo of a deletion): the layer position;
// - whole glyph (make compatible, both directions): the glyph in
//   version-14 form.
// A recorded master index or position that does not fit the font raises
// the undo history misfit before the glyph changes.

#include "document/font_actions.h"

namespace vc {

class TFontMaster;

class TActionFontMastersInterpolate : public TActionBase {
public:
  using TActionBase::TActionBase;

  // Refused (nothing recorded) unless the shown layer is a master.
  bool Perform() override;
  bool PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) override;
  void UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) override;
  void RedoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) override;

  // Writes the interpolation record and recomputes (or makes) the glyph's
  // layer for aMaster from the other masters.
  void InterpolateMasterLayer(TGlyphContainer& aGlyph, TStream& aStream, TFontMaster& aMaster);
};

class TActionFontMastersAddLayer : public TActionBase {
public:
  using TActionBase::TActionBase;

  // The master whose layer is added (not owned); set before the perform.
  TFontMaster* fFontMaster = nullptr;

  // Refused without a master of this font.
  bool Perform() override;
  // Only glyphs without a layer for fFontMaster.
  bool IncludeGlyph(TGlyphContainer& aGlyph) override;
  bool PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) override;
  void UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) override;
  void RedoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) override;

  // Writes the master reference and makes the glyph's layer for aMaster,
  // interpolated from the other masters; returns it.
  TGlyphLayerNew* AddMasterLayer(TGlyphContainer& aGlyph, TStream& aStream, TFontMaster& aMaster);
};

class TActionFontMastersDeleteLayer : public TActionBase {
public:
  using TActionBase::TActionBase;

  // Only glyphs with a layer for the shown layer.
  bool IncludeGlyph(TGlyphContainer& aGlyph) override;
  bool PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) override;
  void UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) override;
  void RedoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) override;

  // Writes the deletion record of the master layer at aLayerIndex and
  // removes it from the glyph.
  void DeleteMasterLayer(TGlyphContainer& aGlyph, TStream& aStream, int32_t aLayerIndex);
};

class TActionFontMastersMakeCompatible : public TActionBase {
public:
  using TActionBase::TActionBase;

  // Glyphs whose layers can be made compatible (and are not yet).
  bool IncludeGlyph(TGlyphContainer& aGlyph) override;
  bool PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) override;
  // Swaps the recorded glyph with the current one; also the redo.
  void UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) override;
};

}  // namespace vc
