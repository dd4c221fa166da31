#pragma once
// The abstract bases of the outline actions and of the whole-glyph actions.
//
// TActionOutlineBase turns a glyph-level perform into one PerformLayer per
// master layer and records where each layer's data begins: the glyph block
// is an integer-list table (int32 count of the glyph's master layers, then
// per master layer, in layer-list order, the offset of its data from the
// block's start, 0 for a layer not performed), then the layers' data one
// after the other. Its replay (ReplayLayers) follows the table.
//
// TActionOutlineBaseEx wraps every layer step in the left edge of the
// outline's point box before and after the step (two doubles), so that an
// undo first puts the outline where the step left it; the class's own work
// goes into DoPerformLayer and DoUndoLayer (and DoRedoLayer where undo and
// redo differ).
//
// TActionGlyphBase records the whole glyph and its anchors before a
// per-glyph step and swaps them back on a replay.

#include "document/font_actions.h"

namespace vc {

class TAppSettings;
class TOutlineContours;

class TActionOutlineBase : public TActionBase {
public:
  using TActionBase::TActionBase;

  // An empty element selection means all elements.
  bool GetAutoSelectAll() const override { return true; }
  // Marks every master layer of the glyph (PrepareGlyph) or the layer for
  // hinting removal.
  void PrepareGlyph(TGlyphContainer& aGlyph) override;
  void PrepareLayer(TGlyphLayerNew& aLayer) override;
  // Writes the glyph block, performing the master layers in order until a
  // layer step aborts the action; true when none did.
  bool PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) override;
  void UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) override;
  void RedoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) override;

  // The settings ExchangeTransform reads and updates (not owned); without
  // them the fit uses the default settings and keeps nothing.
  TAppSettings* ExchangeSettings() const { return fExchangeSettings; }
  void SetExchangeSettings(TAppSettings* aValue) { fExchangeSettings = aValue; }

  // Fits contours that come from outside the font (pasted or imported
  // vector artwork): each point p becomes ((p.x - origin x) * scale,
  // (p.y - origin y) * scale) with scale = units per em / the stored pixels
  // per em, and with forced repositioning the result is moved so that its
  // visual box starts at (0, 0). When the settings ask for a reset (or hold
  // a pixels-per-em value that is not a positive finite number), the
  // artwork's visual box is first fitted to the capital height of the
  // default master and the fit is stored in the settings for later imports.
  void ExchangeTransform(TOutlineContours& aContours);

protected:
  // Replays a glyph block from aIn into the glyph's master layers (UndoLayer
  // or RedoLayer per recorded layer) and writes the block of the opposite
  // replay to aOut. The whole table is checked first: an entry naming a
  // master layer the glyph lacks, an offset inside the table or past the
  // record's end, or offsets out of order raise the misfit FontException
  // with nothing replayed; a short table raises EReadException.
  void ReplayLayers(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut, bool aUndo);

private:
  TAppSettings* fExchangeSettings = nullptr;
};

class TActionOutlineBaseEx : public TActionOutlineBase {
public:
  using TActionOutlineBase::TActionOutlineBase;

  // The layer block: left edge before, left edge after (doubles), then what
  // DoPerformLayer wrote.
  void PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  // Reads the two edges a, b and writes b, a. The undo then moves the
  // outline horizontally so that its left edge is b (nothing for an outline
  // without points, whose box has no edge) before DoUndoLayer; the redo
  // calls DoRedoLayer without a move.
  void UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
  void RedoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;

protected:
  virtual void DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) = 0;
  virtual void DoUndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) = 0;
  // DoUndoLayer here.
  virtual void DoRedoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut);
};

class TActionGlyphBase : public TActionBase {
public:
  using TActionBase::TActionBase;

  // Writes the glyph in version-14 form, its anchors in universal form and
  // its helper layers (which the glyph record does not hold: the record's
  // reader would drop them), runs DoPerformGlyph, empties the default
  // master layer's selection and answers true.
  bool PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) override;
  // Writes the current glyph, anchors and helper layers to aOut and reads
  // the recorded ones from aIn (the glyph's anchors and helper layers are
  // replaced); empties the default master layer's selection. Redo is the
  // same.
  void UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) override;

protected:
  virtual void DoPerformGlyph(TGlyphContainer& aGlyph) = 0;
};

}  // namespace vc
