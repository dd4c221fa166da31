// The action road of the font document: building actions, performing them
// on the selection with their undo record, and replaying records.
//
// Record layout (little-endian; offsets are positions in the record):
//   UInt16 action type, UInt8 target, Boolean edit across layers, the
//   action's own header; Boolean payload (1); Boolean direction (1: apply
//   with the undo operations); Int32 selection, hinting and data offsets
//   (0: no such block); then the blocks in that order.
//   Selection: the glyph list; for the layer targets an Int32 layer
//   reference L (item index of the master, -1 none, -2 auxiliary layer
//   followed by Int32 glyph index and Int32 index in its layer list).
//   Hinting: Int32 count, then per entry Int32 glyph, Int32 master item
//   index and the instructions (UInt32 BE length and bytes).
//   Data: the action's font data, or per selected glyph (UInt8 kind for
//   stAllLayers) a Boolean included and the action's glyph or layer data.

#include <exception>
#include <numeric>
#include <vector>

#include "document/document_ui.h"
#include "document/font_actions_component_flags.h"
#include "document/font_actions_contours.h"
#include "document/true_type_font_manager.h"
#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "runtime/application_settings.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_clock.h"
#include "runtime/utils_exceptionhandler.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace {

constexpr int32_t kNoMaster = -1;
constexpr int32_t kAuxiliaryLayer = -2;

bool IsLayerTarget(TSelectionTarget aTarget) {
  return aTarget == TSelectionTarget::stActiveLayer || aTarget == TSelectionTarget::stAllLayers;
}

bool IsFontTarget(TSelectionTarget aTarget) {
  return aTarget == TSelectionTarget::stFont || aTarget == TSelectionTarget::stFontGlyphs;
}

// An offset read from a record: 0 or a position inside it.
int32_t CheckedOffset(TStream& aStream, int32_t aOffset) {
  if (aOffset < 0 || aOffset > aStream.Size()) RaiseUndoHistoryMisfit();
  return aOffset;
}

// A count of entries of at least aEntrySize bytes each that the rest of the
// stream can hold.
int32_t CheckedCount(TStream& aStream, int32_t aCount, int64_t aEntrySize) {
  if (aCount < 0 || aCount * aEntrySize > aStream.Remaining()) RaiseUndoHistoryMisfit();
  return aCount;
}

// The layer reference of a selection block.
struct TLayerReference {
  int32_t L = kNoMaster;
  int32_t GlyphIndex = -1;
  int32_t LayerIndex = -1;
};

}  // namespace

std::unique_ptr<TActionBase> TTrueTypeFontManager::CreateAction(TActionType aType, TSelectionTarget aTarget) {
  if (static_cast<int32_t>(aType) >= kActionTypeCount) throw FontException("Unknown action type");
  if (fActionFactory) return fActionFactory(fFontContainer.get(), aType, aTarget);
  return CreateActionOfType(fFontContainer.get(), aType, aTarget);
}

void TTrueTypeFontManager::PerformAction(TActionType aType, TSelectionTarget aTarget, const std::string& aName) {
  std::unique_ptr<TActionBase> action = CreateAction(aType, aTarget);
  action->SetName(aName);
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::WriteActionHeader(TStream& aStream, TActionBase& aAction) {
  WriteUInt16(aStream, static_cast<uint8_t>(aAction.ActionType()));
  WriteUInt8(aStream, static_cast<uint8_t>(aAction.Target()));
  WriteBoolean(aStream, aAction.EditAcrossLayers());
  aAction.SaveHeaderToStream(aStream);
}

std::unique_ptr<TActionBase> TTrueTypeFontManager::ReadActionHeader(TStream& aStream) {
  const uint16_t type = ReadUInt16(aStream);
  const uint8_t target = ReadUInt8(aStream);
  if (target > static_cast<uint8_t>(TSelectionTarget::stVisibleLayers)) RaiseUndoHistoryMisfit();
  const bool editAcrossLayers = ReadBoolean(aStream);
  std::unique_ptr<TActionBase> action =
      CreateAction(static_cast<TActionType>(type & 0xFF), static_cast<TSelectionTarget>(target));
  action->SetEditAcrossLayers(editAcrossLayers);
  action->LoadHeaderFromStream(aStream);
  return action;
}

TSelectionTarget TTrueTypeFontManager::GlyphTargetKind(TGlyphContainer& aGlyph, const TActionBase& aAction) const {
  if (aAction.Target() != TSelectionTarget::stAllLayers) return aAction.Target();
  return !fAuxiliaryLayer && aAction.EditAcrossLayers() && aGlyph.Layers()->GetCompatibleLayers()
             ? TSelectionTarget::stGlyphs
             : TSelectionTarget::stActiveLayer;
}

TGlyphLayerNew* TTrueTypeFontManager::TargetLayer(TGlyphContainer& aGlyph) const {
  if (fAuxiliaryLayer) return fAuxiliaryLayer;
  return aGlyph.Layers()->FindByLayer(fSelectedLayerInstance->Layer());
}

TGlyphLayerMaster& TTrueTypeFontManager::FitLayer(int32_t aGlyphIndex, int32_t aMasterIndex) {
  if (!fFontContainer->ValidGlyphId(aGlyphIndex)) RaiseUndoHistoryMisfit();
  TFontMasters& masters = fFontContainer->FontMasters();
  if (aMasterIndex < 0 || aMasterIndex >= masters.Count()) RaiseUndoHistoryMisfit();
  TGlyphLayerMaster* layer = fFontContainer->Items(aGlyphIndex)->Layers()->FindByMaster(&masters[aMasterIndex]);
  if (!layer) RaiseUndoHistoryMisfit();
  return *layer;
}

bool TTrueTypeFontManager::PerformSelectionAction(TActionBase& aAction) {
  const std::string name = aAction.Name();
  TExceptionHandler::StoreInfo("TTrueTypeFontManager.PerformSelectionAction", name);
  TExceptionHandler::StoreTrail("Edit", name, "");
  const TSelectionTarget target = aAction.Target();
  TBaseLayer* shown = fSelectedLayerInstance->Layer();
  if (target == TSelectionTarget::stActiveLayer && !fAuxiliaryLayer && !(shown && shown->IsMaster())) {
    DocumentUI().Beep();
    return false;
  }

  // An auxiliary layer belongs to one glyph: a layer step covers that glyph
  // alone, whatever else is selected.
  TSelectedGlyphList ownerOnly;
  TSelectedGlyphList* selection = fSelectedGlyphList.get();
  if (fAuxiliaryLayer && IsLayerTarget(target)) {
    ownerOnly.SetSelected(fAuxiliaryLayer->GlyphIndex(), true);
    selection = &ownerOnly;
  }
  aAction.SetSelectedGlyphList(selection);
  aAction.SetSelectedLayerInstance(fSelectedLayerInstance.get());
  aAction.SetAuxiliaryLayer(fAuxiliaryLayer);
  aAction.SetEditAcrossLayers(AppSettings().EditAcrossLayers);

  // The hinting walk's marks of an earlier step go; only glyphs that
  // entered a state since the last reset can hold them (every glyph when
  // the font cannot tell).
  TFontContainer& font = *fFontContainer;
  std::vector<TGlyphContainer*> walked;
  const bool narrow = font.GlyphsWithStates(walked);
  auto clearMarks = [](TGlyphContainer& aGlyph) {
    TGlyphLayers& layers = *aGlyph.Layers();
    for (int32_t i = 0; i < layers.Count(); ++i)
      layers[i]->DoStateChange(
          {}, {TLayerState::lsCustom, TLayerState::lsRemoveHinting, TLayerState::lsHasMemberRemoveHinting});
  };
  if (narrow) {
    for (TGlyphContainer* glyph : walked) clearMarks(*glyph);
  } else {
    for (int32_t g = 0; g < font.Count(); ++g) clearMarks(*font.Items(g));
  }

  bool goOn = true;
  aAction.Prepare();
  std::vector<TSelectionTarget> kinds;
  kinds.reserve(static_cast<size_t>(selection->Count()));
  for (int32_t n = 0; n < selection->Count(); ++n) {
    const int32_t index = selection->Items(n);
    TGlyphContainer* glyph = font.Items(index);
    if (!glyph) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    const TSelectionTarget kind = GlyphTargetKind(*glyph, aAction);
    kinds.push_back(kind);
    if (kind == TSelectionTarget::stFontGlyphs || kind == TSelectionTarget::stGlyphs)
      aAction.PrepareGlyph(*glyph);
    else if (kind == TSelectionTarget::stActiveLayer)
      if (TGlyphLayerNew* layer = TargetLayer(*glyph)) aAction.PrepareLayer(*layer);
  }
  if (!aAction.Perform()) return true;

  UndoBeginUpdateForAction(aAction);

  // What the guard needs to complete and replay a record cut short.
  enum class TPhase { Record, Hinting, Data, Done } phase = TPhase::Record;
  TMemoryStream* record = nullptr;
  int64_t offsetsAt = 0;
  int32_t selectionOffset = 0, hintingOffset = 0, dataOffset = 0;
  TMemoryStream hinting;
  int64_t hintingComplete = 0;  // end of the last complete hinting entry
  int32_t hintingCount = 0;
  int64_t entryStart = 0;  // start of the current glyph's data entry
  int32_t entryGlyph = 0;  // its position in the selection
  const int32_t selectedCount = selection->Count();
  auto writeHinting = [&] {
    if (hintingCount == 0) return;
    hintingOffset = static_cast<int32_t>(record->Position());
    WriteInt32(*record, hintingCount);
    hinting.SetPosition(4);
    record->CopyFrom(hinting, hintingComplete - 4);
  };
  auto writeOffsets = [&] {
    const int64_t end = record->Position();
    record->SetPosition(offsetsAt);
    WriteInt32(*record, selectionOffset);
    WriteInt32(*record, hintingOffset);
    WriteInt32(*record, dataOffset);
    record->SetPosition(end);
  };

  // Drops the record from the history, undoing it first (aReplay) when it
  // is complete enough to be replayed (aRestorable); a document that could
  // not be restored loses its history.
  auto takeBack = [&](bool aReplay, bool aRestorable) {
    bool replayed = aRestorable;
    if (aReplay && aRestorable) {
      try {
        TSelectedGlyphList kept;
        kept.Assign(*fSelectedGlyphList);
        TMemoryStream scratch;
        record->SetPosition(0);
        ReplayActionRecord(*record, scratch);
        fSelectedGlyphList->Assign(kept);
      } catch (...) {
        replayed = false;
      }
    }
    fUndoRedoRepeat->DropItem(record);
    UndoEndUpdate();
    // A document the replay could not restore no longer matches its history.
    if (!replayed) fUndoRedoRepeat->Clear();
  };

  try {
    record = fUndoRedoRepeat->Add(OnRestorePerformSelectionAction());
    WriteActionHeader(*record, aAction);
    WriteBoolean(*record, true);
    WriteBoolean(*record, true);
    offsetsAt = record->Position();
    WriteInt32(*record, 0);
    WriteInt32(*record, 0);
    WriteInt32(*record, 0);

    if (target != TSelectionTarget::stFont && target != TSelectionTarget::stVisibleLayers) {
      selectionOffset = static_cast<int32_t>(record->Position());
      selection->SaveToStream(*record);
      if (IsLayerTarget(target)) {
        TLayerReference ref;
        if (fAuxiliaryLayer && !dynamic_cast<TGlyphLayerMaster*>(fAuxiliaryLayer)) {
          ref.L = kAuxiliaryLayer;
          ref.GlyphIndex = fAuxiliaryLayer->GlyphIndex();
          TGlyphLayers& layers = *font.Items(ref.GlyphIndex)->Layers();
          for (int32_t i = 0; i < layers.Count(); ++i)
            if (layers[i] == fAuxiliaryLayer) ref.LayerIndex = i;
        } else if (fAuxiliaryLayer) {
          ref.L = fAuxiliaryLayer->GetBaseLayer()->ItemIndex();
        } else if (shown) {
          TFontMaster* master = shown->IsMaster() ? shown->AsMaster() : nullptr;
          if (!master) font.FontMasters().FindByTuple(shown->Tuple(), master);
          if (master) ref.L = master->ItemIndex();
        }
        WriteInt32(*record, ref.L);
        if (ref.L == kAuxiliaryLayer) {
          WriteInt32(*record, ref.GlyphIndex);
          WriteInt32(*record, ref.LayerIndex);
        }
      }
    }

    phase = TPhase::Hinting;
    // The layers to lose their instructions: those the step marked and
    // those placing one of them, directly or through others. Only glyphs
    // that entered a state can hold the step's marks, and only they and
    // the glyphs placing them need the walk (every glyph when the font
    // cannot tell).
    std::vector<TGlyphContainer*> marked;
    std::vector<int32_t> walk;  // by glyph index
    if (narrow && font.GlyphsWithStates(marked) && font.GlyphsPlacing(marked, walked)) {
      for (const TGlyphContainer* glyph : walked) walk.push_back(glyph->GlyphIndex());
    } else {
      walk.resize(static_cast<size_t>(font.Count()));
      std::iota(walk.begin(), walk.end(), 0);
    }
    for (const int32_t g : walk) font.Items(g)->Layers()->SetHasMemberRemoveHinting();
    WriteInt32(hinting, 0);
    hintingComplete = hinting.Position();
    for (const int32_t g : walk) {
      TGlyphLayers& layers = *font.Items(g)->Layers();
      for (int32_t i = 0; i < layers.Count(); ++i) {
        TGlyphLayerNew* layer = layers[i];
        const TLayerStates states = layer->States();
        if (!states.Contains(TLayerState::lsRemoveHinting) && !states.Contains(TLayerState::lsHasMemberRemoveHinting))
          continue;
        TBaseLayer* base = layer->GetBaseLayer();
        // Replays find a hinting entry by glyph and master, which names
        // the master layer alone; other layers keep their instructions.
        if (!base || layers.FindByLayer(base) != layer || !layer->Outline().HasHintingData()) continue;
        WriteInt32(hinting, g);
        WriteInt32(hinting, base->ItemIndex());
        layer->Outline().SaveHintingDataToStream(hinting);
        layer->Outline().RemoveHintingData();
        hintingComplete = hinting.Position();
        ++hintingCount;
      }
    }
    writeHinting();

    phase = TPhase::Data;
    dataOffset = static_cast<int32_t>(record->Position());
    entryStart = record->Position();
    if (IsFontTarget(target)) {
      aAction.PerformFont(*record);
    } else {
      for (entryGlyph = 0; entryGlyph < selectedCount; ++entryGlyph) {
        entryStart = record->Position();
        TGlyphContainer& glyph = *font.Items(selection->Items(entryGlyph));
        const TSelectionTarget kind = kinds[static_cast<size_t>(entryGlyph)];
        if (target == TSelectionTarget::stAllLayers) WriteUInt8(*record, static_cast<uint8_t>(kind));
        if (kind == TSelectionTarget::stGlyphs) {
          if (TGlyphLayerNew* main = glyph.Layers()->DefaultMaster()) aAction.AssignSelections(*main);
          const bool included = goOn && aAction.IncludeGlyph(glyph);
          WriteBoolean(*record, included);
          if (included) {
            goOn = aAction.PerformGlyph(glyph, *record);
            glyph.SetLastChange(TClock::Now());
          }
        } else if (kind == TSelectionTarget::stActiveLayer) {
          TGlyphLayerNew* layer = goOn ? TargetLayer(glyph) : nullptr;
          bool included = false;
          if (layer) {
            aAction.AssignSelections(*layer);
            included = aAction.IncludeLayer(*layer);
          }
          WriteBoolean(*record, included);
          if (included) {
            aAction.PerformLayer(*layer, *record);
            glyph.SetLastChange(TClock::Now());
          } else {
            aAction.SkipLayer();
          }
        }
      }
    }
    phase = TPhase::Done;
    if (!IsFontTarget(target))
      for (int32_t n = 0; n < selectedCount; ++n) font.Items(selection->Items(n))->Layers()->PreventSelectionOutOfBounds();
    writeOffsets();
    font.ForceSyncSelection();
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    if (record) {
      // Complete the record as far as it got and undo that much.
      bool replayed = true;
      try {
        switch (phase) {
          case TPhase::Record: hintingOffset = dataOffset = 0; break;
          case TPhase::Hinting:
            record->SetSize(record->Position());
            writeHinting();
            dataOffset = 0;
            break;
          case TPhase::Data:
            if (IsFontTarget(target)) {
              record->SetSize(dataOffset);
              record->SetPosition(dataOffset);
              dataOffset = 0;
            } else {
              record->SetSize(entryStart);
              record->SetPosition(entryStart);
              for (int32_t n = entryGlyph; n < selectedCount; ++n) {
                if (target == TSelectionTarget::stAllLayers)
                  WriteUInt8(*record, static_cast<uint8_t>(kinds[static_cast<size_t>(n)]));
                WriteBoolean(*record, false);
              }
            }
            break;
          case TPhase::Done: break;
        }
        writeOffsets();
      } catch (...) {
        replayed = false;
      }
      takeBack(true, replayed);
    } else {
      UndoEndUpdate();
    }
    std::rethrow_exception(error);
  }
  // A step that changed nothing is not kept. Layers that lost their
  // instructions get them back by the replay; without such layers there is
  // nothing to replay, and the layers keep their selections as they are.
  if (const auto* operation = dynamic_cast<const TActionOutlineContoursOperation*>(&aAction);
      operation && !operation->ChangedSomething()) {
    takeBack(hintingCount > 0, true);
    return goOn;
  }
  UndoEndUpdate();
  return goOn;
}

void TTrueTypeFontManager::RestorePerformSelectionAction(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  TMemoryStream* inverse = fUndoRedoRepeat->Add(OnRestorePerformSelectionAction());
  aRecord.SetPosition(0);
  ReplayActionRecord(aRecord, *inverse);
}

void TTrueTypeFontManager::ReplayActionRecord(TStream& aIn, TStream& aOut) {
  std::unique_ptr<TActionBase> action = ReadActionHeader(aIn);
  const std::string name = action->Name();
  TExceptionHandler::StoreInfo("TTrueTypeFontManager.RestorePerformSelectionAction", name);
  TExceptionHandler::StoreTrail("Undo.replay", name, "");
  action->SetSelectedGlyphList(fSelectedGlyphList.get());
  WriteActionHeader(aOut, *action);
  const bool payload = ReadBoolean(aIn);
  WriteBoolean(aOut, payload);
  if (!payload) return;
  const bool undo = ReadBoolean(aIn);
  WriteBoolean(aOut, !undo);
  const int32_t selectionOffset = CheckedOffset(aIn, ReadInt32(aIn));
  const int32_t hintingOffset = CheckedOffset(aIn, ReadInt32(aIn));
  const int32_t dataOffset = CheckedOffset(aIn, ReadInt32(aIn));
  const int64_t offsetsAt = aOut.Position();
  WriteInt32(aOut, selectionOffset);
  WriteInt32(aOut, hintingOffset);
  WriteInt32(aOut, dataOffset);
  int32_t inverseSelection = selectionOffset, inverseHinting = 0, inverseData = dataOffset;
  TFontContainer& font = *fFontContainer;

  // The instructions in place now go to the inverse record.
  if (hintingOffset != 0) {
    aIn.SetPosition(hintingOffset);
    inverseHinting = static_cast<int32_t>(aOut.Position());
    const int32_t count = CheckedCount(aIn, ReadInt32(aIn), 12);
    WriteInt32(aOut, count);
    for (int32_t i = 0; i < count; ++i) {
      const int32_t g = ReadInt32(aIn);
      const int32_t m = ReadInt32(aIn);
      TGlyphLayerMaster& layer = FitLayer(g, m);
      WriteInt32(aOut, g);
      WriteInt32(aOut, m);
      layer.Outline().SaveHintingDataToStream(aOut);
      const uint32_t length = ReadUInt32BE(aIn);
      aIn.CheckRemaining(length);
      aIn.Seek(length, TSeekOrigin::soCurrent);
    }
  }

  const TSelectionTarget target = action->Target();
  TLayerReference ref;
  TFontMaster* master = nullptr;
  if (selectionOffset > 0) {
    aIn.SetPosition(selectionOffset);
    inverseSelection = static_cast<int32_t>(aOut.Position());
    TSelectedGlyphList glyphs;
    glyphs.LoadFromStream(aIn);
    for (int32_t n = 0; n < glyphs.Count(); ++n)
      if (!font.ValidGlyphId(glyphs.Items(n))) RaiseUndoHistoryMisfit();
    fSelectedGlyphList->Assign(glyphs);
    fSelectedGlyphList->SaveToStream(aOut);
    if (IsLayerTarget(target)) {
      ref.L = ReadInt32(aIn);
      WriteInt32(aOut, ref.L);
      if (ref.L == kAuxiliaryLayer) {
        ref.GlyphIndex = ReadInt32(aIn);
        ref.LayerIndex = ReadInt32(aIn);
        WriteInt32(aOut, ref.GlyphIndex);
        WriteInt32(aOut, ref.LayerIndex);
      } else if (ref.L >= 0) {
        if (ref.L >= font.FontMasters().Count()) RaiseUndoHistoryMisfit();
        master = &font.FontMasters()[ref.L];
      } else if (ref.L != kNoMaster) {
        RaiseUndoHistoryMisfit();
      }
    }
  }

  if (dataOffset > 0) {
    aIn.SetPosition(dataOffset);
    inverseData = static_cast<int32_t>(aOut.Position());
    if (IsFontTarget(target)) {
      if (undo)
        action->UndoFont(aIn, aOut);
      else
        action->RedoFont(aIn, aOut);
      font.MoveGlyphsMarkedForDeletion();
      font.UpdateIndexes();
    } else {
      for (int32_t n = 0; n < fSelectedGlyphList->Count(); ++n) {
        TGlyphContainer& glyph = *font.Items(fSelectedGlyphList->Items(n));
        TSelectionTarget kind = target;
        if (target == TSelectionTarget::stAllLayers) {
          const uint8_t byte = ReadUInt8(aIn);
          if (byte != static_cast<uint8_t>(TSelectionTarget::stGlyphs) &&
              byte != static_cast<uint8_t>(TSelectionTarget::stActiveLayer))
            RaiseUndoHistoryMisfit();
          WriteUInt8(aOut, byte);
          kind = static_cast<TSelectionTarget>(byte);
        }
        if (kind == TSelectionTarget::stGlyphs) {
          const bool included = ReadBoolean(aIn);
          WriteBoolean(aOut, included);
          if (!included) continue;
          const TComponentFlagsKeeper flags(glyph);
          if (undo)
            action->UndoGlyph(glyph, aIn, aOut);
          else
            action->RedoGlyph(glyph, aIn, aOut);
          flags.Restore(glyph);
        } else if (kind == TSelectionTarget::stActiveLayer) {
          const bool included = ReadBoolean(aIn);
          WriteBoolean(aOut, included);
          if (!included) continue;
          TGlyphLayerNew* layer = nullptr;
          TGlyphLayers& layers = *glyph.Layers();
          if (ref.L == kAuxiliaryLayer) {
            if (ref.LayerIndex >= 0 && ref.LayerIndex < layers.Count()) layer = layers[ref.LayerIndex];
          } else if (master) {
            layer = layers.FindByMaster(master);
          }
          // The layer's data follows; without the layer it cannot be read.
          if (!layer) RaiseUndoHistoryMisfit();
          const TComponentFlagsKeeper flags(glyph);
          if (undo)
            action->UndoLayer(*layer, aIn, aOut);
          else
            action->RedoLayer(*layer, aIn, aOut);
          flags.Restore(glyph);
        }
      }
    }
  }

  // The recorded instructions come back after the outlines they belong to.
  if (hintingOffset != 0) {
    aIn.SetPosition(hintingOffset);
    const int32_t count = CheckedCount(aIn, ReadInt32(aIn), 12);
    for (int32_t i = 0; i < count; ++i) {
      const int32_t g = ReadInt32(aIn);
      const int32_t m = ReadInt32(aIn);
      FitLayer(g, m).Outline().LoadHintingDataFromStream(aIn);
    }
  }

  const int64_t end = aOut.Position();
  aOut.SetPosition(offsetsAt);
  WriteInt32(aOut, inverseSelection);
  WriteInt32(aOut, inverseHinting);
  WriteInt32(aOut, inverseData);
  aOut.SetPosition(end);
  font.ForceSyncSelection();
}

}  // namespace vc
