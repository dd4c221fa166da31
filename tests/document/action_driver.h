/*
 * Perform runs an action over the glyphs in Selection and captures its output as a TActionRecord;
 * Replay feeds a record to a fresh action and returns the record for the opposite direction, so
 * undo, redo and undo are chained by passing each result to the next call. The data block has no
 * separators of its own between glyphs, so Replay must read level bytes and included flags exactly
 * where Perform wrote them. Records name glyphs by index and the active layer by pointer, so they
 * only make sense for the same font, in the state the preceding step left.
 */
#pragma once
// A tests-only runner of actions: performs an action with the calling
// protocol an action sees (clearing the layer marks, preparation, Perform,
// the per-glyph perform steps with their level bytes and included flags,
// trimming the selections) and replays a recorded step with a fresh action
// from the factory, writing the record of the opposite replay. It keeps no
// hinting or selection blocks and sets no modification times: those belong
// to the font document.

#include <cstdint>
#include <memory>
#include <vector>

#include "document/font_actions.h"
#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layers.h"
#include "runtime/streams_stream.h"
#include "variation/base_layer.h"

namespace vc::testing {

// One recorded step.
struct TActionRecord {
  TActionType Type = TActionType::atFontPropertyChange;
  TSelectionTarget Target = TSelectionTarget::stFont;
  bool EditAcrossLayers = false;
  // Replaying this record runs the redo operations (false: the undo ones).
  bool Redo = false;
  // The selected glyphs at perform time, in list order.
  std::vector<int32_t> Glyphs;
  // The layer worked on at layer level: the active base layer, or the
  // position of the auxiliary layer in the first glyph's stack.
  TBaseLayer* Layer = nullptr;
  // -1 means no auxiliary layer; 0 is a valid position, so readers test for >= 0.
  int32_t AuxiliaryPosition = -1;
  // For font targets this is just what the action wrote. Otherwise each glyph adds an included
  // flag, preceded by a level byte when the target is stAllLayers, and then the action's data if
  // the flag is true.
  std::vector<uint8_t> Data;
};

class TActionDriver {
public:
  explicit TActionDriver(TFontContainer& aFont) : fFont(aFont), fLayerInstance(&aFont.LayerInstance()) {}

  TSelectedGlyphList Selection;
  bool EditAcrossLayers = false;
  TGlyphLayerNew* AuxiliaryLayer = nullptr;
  void SetLayerInstance(TBaseLayerInstance* aInstance) { fLayerInstance = aInstance; }

  // Three outcomes: a refused step has Continue false and Beeped true; an action whose Perform()
  // returns false leaves Continue true and Recorded false; any other step is recorded, with
  // Continue false if a glyph stopped it.
  struct TPerformed {
    bool Continue = true;  // the protocol's result
    bool Recorded = false;
    bool Beeped = false;
    TActionRecord Record;
  };

  TPerformed Perform(TActionBase& aAction) {
    TPerformed result;
    aAction.SetSelectedGlyphList(&Selection);
    aAction.SetSelectedLayerInstance(fLayerInstance);
    aAction.SetAuxiliaryLayer(AuxiliaryLayer);
    aAction.SetEditAcrossLayers(EditAcrossLayers);
    TBaseLayer* active = fLayerInstance ? fLayerInstance->Layer() : nullptr;
    // A layer action needs an auxiliary layer or a master as the active layer. An stAllLayers
    // action is not refused here; a glyph without a matching layer just gets a false flag later.
    if (aAction.Target() == TSelectionTarget::stActiveLayer && !AuxiliaryLayer && !(active && active->IsMaster())) {
      result.Continue = false;
      result.Beeped = true;
      return result;
    }
    TUpdate update(fFont);
    // Clears the marks in the whole font, not only in the selected glyphs, so marks found
    // afterwards come from this step.
    for (int32_t g = 0; g < fFont.Count(); ++g) {
      TGlyphLayers& layers = *fFont.Items(g)->Layers();
      for (int32_t i = 0; i < layers.Count(); ++i)
        layers[i]->DoStateChange({}, {TLayerState::lsCustom, TLayerState::lsRemoveHinting,
                                      TLayerState::lsHasMemberRemoveHinting});
    }
    aAction.Prepare();
    // Levels are settled once, before Perform() can change whether a glyph's layers are
    // compatible. The second loop reuses them, so each glyph is performed and recorded at the
    // level it was prepared for.
    std::vector<TSelectionTarget> levels;
    for (int32_t n = 0; n < Selection.Count(); ++n) {
      TGlyphContainer& glyph = *fFont.Items(Selection.Items(n));
      const TSelectionTarget level = LevelOf(aAction, glyph);
      levels.push_back(level);
      if (level == TSelectionTarget::stFontGlyphs || level == TSelectionTarget::stGlyphs)
        aAction.PrepareGlyph(glyph);
      else if (level == TSelectionTarget::stActiveLayer)
        if (TGlyphLayerNew* layer = PerformLayerOf(glyph, active)) aAction.PrepareLayer(*layer);
    }
    if (!aAction.Perform()) return result;

    TMemoryStream s;
    const TSelectionTarget target = aAction.Target();
    if (target == TSelectionTarget::stFont || target == TSelectionTarget::stFontGlyphs) {
      aAction.PerformFont(s);
    } else {
      // Once PerformGlyph returns false, later glyphs are skipped but still get a flag. With
      // glyphs 3, 5 and 7 and a stop at 5, the flags are true, true, false, and Replay still finds
      // one flag per glyph.
      bool proceed = true;
      for (int32_t n = 0; n < Selection.Count(); ++n) {
        TGlyphContainer& glyph = *fFont.Items(Selection.Items(n));
        const TSelectionTarget level = levels[static_cast<size_t>(n)];
        if (target == TSelectionTarget::stAllLayers) WriteUInt8(s, static_cast<uint8_t>(level));
        if (level == TSelectionTarget::stGlyphs) {
          if (TGlyphLayerNew* main = glyph.Layers()->DefaultMaster()) aAction.AssignSelections(*main);
          const bool included = proceed && aAction.IncludeGlyph(glyph);
          WriteBoolean(s, included);
          if (included) proceed = aAction.PerformGlyph(glyph, s);
        } else if (level == TSelectionTarget::stActiveLayer) {
          TGlyphLayerNew* layer = proceed ? PerformLayerOf(glyph, active) : nullptr;
          bool included = false;
          if (layer) {
            aAction.AssignSelections(*layer);
            included = aAction.IncludeLayer(*layer);
          }
          WriteBoolean(s, included);
          if (included)
            aAction.PerformLayer(*layer, s);
          else
            aAction.SkipLayer();
        }
        glyph.Layers()->PreventSelectionOutOfBounds();
      }
      result.Continue = proceed;
    }
    result.Recorded = true;
    TActionRecord& r = result.Record;
    r.Type = aAction.ActionType();
    r.Target = target;
    r.EditAcrossLayers = aAction.EditAcrossLayers();
    for (int32_t n = 0; n < Selection.Count(); ++n) r.Glyphs.push_back(Selection.Items(n));
    r.Layer = active;
    // Only the first selected glyph's stack is searched, after the step has run; ReplayLayerOf
    // looks in the same stack.
    if (AuxiliaryLayer && Selection.Count() > 0) {
      TGlyphLayers& layers = *fFont.Items(Selection.Items(0))->Layers();
      for (int32_t i = 0; i < layers.Count(); ++i)
        if (layers[i] == AuxiliaryLayer) r.AuxiliaryPosition = i;
    }
    r.Data = s.Bytes();
    return result;
  }

  // Replays aRecord (undo or redo as it says) and returns the record of
  // the opposite replay. The action comes from the factory unless given
  // (a fresh test double of the recorded type and target).
  TActionRecord Replay(const TActionRecord& aRecord, std::unique_ptr<TActionBase> aAction = nullptr) {
    std::unique_ptr<TActionBase> action =
        aAction ? std::move(aAction) : CreateActionOfType(&fFont, aRecord.Type, aRecord.Target);
    action->SetEditAcrossLayers(aRecord.EditAcrossLayers);
    TBytesStream in(aRecord.Data);
    action->LoadHeaderFromStream(in);
    // The replay selects the recorded glyphs in a list of its own, so the driver's Selection is
    // neither used nor changed.
    TSelectedGlyphList glyphs;
    for (int32_t g : aRecord.Glyphs) glyphs.SetSelected(g, true);
    action->SetSelectedGlyphList(&glyphs);
    // Type, target, glyphs and layer carry over unchanged; only the direction and, at the end, the
    // data differ.
    TActionRecord inverse = aRecord;
    inverse.Redo = !aRecord.Redo;
    TMemoryStream out;
    {
      TUpdate update(fFont);
      const bool redo = aRecord.Redo;
      if (aRecord.Target == TSelectionTarget::stFont || aRecord.Target == TSelectionTarget::stFontGlyphs) {
        if (redo)
          action->RedoFont(in, out);
        else
          action->UndoFont(in, out);
        // The move comes first so that the indexes are updated for the resulting glyph order.
        fFont.MoveGlyphsMarkedForDeletion();
        fFont.UpdateIndexes();
      } else {
        for (int32_t g : aRecord.Glyphs) {
          if (!fFont.ValidGlyphId(g)) RaiseUndoHistoryMisfit();
          TGlyphContainer& glyph = *fFont.Items(g);
          TSelectionTarget level = aRecord.Target;
          if (aRecord.Target == TSelectionTarget::stAllLayers) {
            const uint8_t byte = ReadUInt8(in);
            // Only these two levels can occur per glyph. The byte is copied to the output, so the
            // opposite replay takes the same path without asking LevelOf again.
            if (byte != static_cast<uint8_t>(TSelectionTarget::stGlyphs) &&
                byte != static_cast<uint8_t>(TSelectionTarget::stActiveLayer))
              RaiseUndoHistoryMisfit();
            WriteUInt8(out, byte);
            level = static_cast<TSelectionTarget>(byte);
          }
          if (level == TSelectionTarget::stGlyphs) {
            const bool included = ReadBoolean(in);
            WriteBoolean(out, included);
            // A false flag has no action data after it. It was already copied to the output, which
            // keeps the opposite record aligned.
            if (!included) continue;
            if (redo)
              action->RedoGlyph(glyph, in, out);
            else
              action->UndoGlyph(glyph, in, out);
          } else if (level == TSelectionTarget::stActiveLayer) {
            const bool included = ReadBoolean(in);
            WriteBoolean(out, included);
            if (!included) continue;
            TGlyphLayerNew* layer = ReplayLayerOf(aRecord, glyph);
            if (!layer) RaiseUndoHistoryMisfit();
            if (redo)
              action->RedoLayer(*layer, in, out);
            else
              action->UndoLayer(*layer, in, out);
          }
        }
      }
    }
    inverse.Data = out.Bytes();
    return inverse;
  }

private:
  // Closes the bracket also when an action raises.
  struct TUpdate {
    explicit TUpdate(TFontContainer& aFont) : Font(aFont) { Font.BeginUpdate(); }
    ~TUpdate() { Font.EndUpdate(); }
    TFontContainer& Font;
  };

  // Only stAllLayers is decided glyph by glyph: a glyph is handled whole when editing across
  // layers is on, its layers are compatible and no auxiliary layer is set. With two glyphs of
  // which one is incompatible, one step records both levels.
  TSelectionTarget LevelOf(const TActionBase& aAction, TGlyphContainer& aGlyph) const {
    if (aAction.Target() != TSelectionTarget::stAllLayers) return aAction.Target();
    return !AuxiliaryLayer && aAction.EditAcrossLayers() && aGlyph.Layers()->GetCompatibleLayers()
               ? TSelectionTarget::stGlyphs
               : TSelectionTarget::stActiveLayer;
  }
  TGlyphLayerNew* PerformLayerOf(TGlyphContainer& aGlyph, TBaseLayer* aActive) const {
    // The auxiliary layer wins over the active one and is returned whatever the glyph.
    if (AuxiliaryLayer) return AuxiliaryLayer;
    return aActive ? aGlyph.Layers()->FindByLayer(aActive) : nullptr;
  }
  TGlyphLayerNew* ReplayLayerOf(const TActionRecord& aRecord, TGlyphContainer& aGlyph) const {
    if (aRecord.AuxiliaryPosition >= 0) {
      if (aRecord.Glyphs.empty()) return nullptr;
      TGlyphLayers& layers = *fFont.Items(aRecord.Glyphs.front())->Layers();
      // A position beyond the stack gives null, which Replay raises as a misfit.
      return aRecord.AuxiliaryPosition < layers.Count() ? layers[aRecord.AuxiliaryPosition] : nullptr;
    }
    return aRecord.Layer ? aGlyph.Layers()->FindByLayer(aRecord.Layer) : nullptr;
  }

  TFontContainer& fFont;
  // Borrowed, and may be null: then there is no active layer, and layer actions without an
  // auxiliary layer are refused.
  TBaseLayerInstance* fLayerInstance;
};

}  // namespace vc::testing
