// Smart-component and helper-layer structure changes.

#include "document/font_actions_layer_structure.h"

#include <algorithm>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "outline/glyph_layers.h"
#include "outline/outline_metrics.h"
#include "runtime/streams_stream.h"
#include "variation/ds_location.h"

namespace vc {

namespace {

// The stream versions the layer records of this program are read with.
constexpr int32_t kSmartLayerVersion = 13;
constexpr int32_t kHelperLayerVersion = 21;
constexpr int32_t kProjectSectionVersion = 27;

// These bytes open each helper-layer record: PerformFont writes one and Replay branches on it.
// Undo records already written carry the values, so changing a number would make them replay as
// the other kind.
constexpr uint8_t kSwapRecord = 0;
constexpr uint8_t kLayersStateRecord = 1;

// Reads the glyph index that opens a record, checks it, and copies it to aOut, so the inverse
// record begins with the same index. The check comes before the copy and before Items(), which is
// therefore never asked for an index outside the font.
TGlyphContainer& RecordedGlyph(TFontContainer& aFont, TStream& aIn, TStream& aOut) {
  const int32_t index = ReadInt32(aIn);
  if (!aFont.ValidGlyphId(index)) RaiseUndoHistoryMisfit();
  WriteInt32(aOut, index);
  return *aFont.Items(index);
}

// The layers of aKind in list order.
std::vector<TGlyphLayerNew*> LayersOfKind(TGlyphLayers& aLayers, TGlyphLayerKind aKind) {
  std::vector<TGlyphLayerNew*> result;
  for (int32_t i = 0; i < aLayers.Count(); ++i)
    if (aLayers[i]->LayerKind() == aKind) result.push_back(aLayers[i]);
  return result;
}

// Writes a count, then the places of these layers in the whole stack, not among their own kind. A
// stack of master, smart, master, smart gives 2, 1, 3 for the smart kind.
void WritePositions(TStream& aStream, TGlyphLayers& aLayers, TGlyphLayerKind aKind) {
  std::vector<int32_t> positions;
  for (int32_t i = 0; i < aLayers.Count(); ++i)
    if (aLayers[i]->LayerKind() == aKind) positions.push_back(i);
  WriteInt32(aStream, static_cast<int32_t>(positions.size()));
  for (int32_t p : positions) WriteInt32(aStream, p);
}

// Recorded positions of aCount layers of one kind in a stack that will
// hold aTotal layers: ascending and inside it.
std::vector<int32_t> ReadPositions(TStream& aIn, int32_t aTotal) {
  const int32_t n = ReadInt32(aIn);
  // The count is checked before it sizes the vector, so a damaged record cannot ask for a huge
  // allocation. The product is taken in 64 bits because a large count times 4 would overflow
  // int32; a count of 3 needs 12 bytes left.
  if (n < 0 || n > aTotal || static_cast<int64_t>(n) * 4 > aIn.Remaining()) RaiseUndoHistoryMisfit();
  std::vector<int32_t> positions(static_cast<size_t>(n));
  // Starting at -1 lets position 0 pass, while negative values and repeats fail the strict
  // comparison. With a total of 4, the positions 1, 3 are accepted, but 1, 1 and 1, 4 raise the
  // misfit.
  int32_t previous = -1;
  for (int32_t& p : positions) {
    p = ReadInt32(aIn);
    if (p <= previous || p >= aTotal) RaiseUndoHistoryMisfit();
    previous = p;
  }
  return positions;
}

// Puts the layers of aKind (in list order) at aPositions, the other layers
// keeping their order.
void RestorePositions(TGlyphLayers& aLayers, TGlyphLayerKind aKind, const std::vector<int32_t>& aPositions) {
  // The pointers are gathered before the first move, because each move shifts indexes in the stack
  // and could change the order in which the layers are found.
  const std::vector<TGlyphLayerNew*> layers = LayersOfKind(aLayers, aKind);
  // Positions are filled from the lowest up. Layers that start at the end of the stack move only
  // towards the front, so slots already filled stay put: M0, M1, S0, S1 with positions 0 and 2
  // becomes S0, M0, M1, S1 and then S0, M0, S1, M1. If the two lists differ in length, the surplus
  // is ignored.
  for (size_t k = 0; k < layers.size() && k < aPositions.size(); ++k) {
    // The index is searched again for each layer since earlier moves may have shifted it. The
    // search ends because the pointer came from this same stack.
    int32_t current = 0;
    while (aLayers[current] != layers[k]) ++current;
    aLayers.Move(current, std::min(aPositions[k], aLayers.Count() - 1));
  }
}

// Reads a smart state (see the header) into the glyph.
void LoadSmartState(TFontContainer& aFont, TGlyphContainer& aGlyph, TStream& aIn) {
  TGlyphLayers& layers = *aGlyph.Layers();
  // The axes are read into a local object, so an exception here, or while the layers are read,
  // comes before the glyph's own axes are replaced.
  TSmartAxes axes;
  axes.LoadFromStream(aIn);
  // Old and recorded smart layers have the same kind, so once both are in the stack only these
  // pointers tell them apart.
  const std::vector<TGlyphLayerNew*> old = LayersOfKind(layers, TGlyphLayerKind::glkSmart);
  // The recorded layers are read (appended) before the current ones go.
  layers.LoadSmartFromStream(aIn, kSmartLayerVersion, aFont.FontMasters());
  // Deletes exactly the layers noted before the read. Going backwards keeps the indexes still to
  // be visited valid after a deletion.
  for (TGlyphLayerNew* layer : old)
    for (int32_t i = layers.Count() - 1; i >= 0; --i)
      if (layers[i] == layer) layers.Delete(i);
  aGlyph.SmartAxes().Assign(axes);
  aGlyph.LoadSmartCoordinatesFromStream(aIn);
  // The positions come last in the stream and are checked against the count after the exchange.
  // With 2 other layers and 3 recorded smart layers the total is 5, so positions 0 to 4 are
  // accepted.
  RestorePositions(layers, TGlyphLayerKind::glkSmart, ReadPositions(aIn, layers.Count()));
  layers.InvalidateSmartInterpolator();
}

// Writes the helper layers and then their positions, the order in which LoadHelperState reads them
// back. Both the perform and Replay call it before changing anything.
void SaveHelperState(TGlyphContainer& aGlyph, TStream& aStream) {
  TGlyphLayers& layers = *aGlyph.Layers();
  layers.SaveAuxiliaryToStream(aStream);
  WritePositions(aStream, layers, TGlyphLayerKind::glkHelper);
}

// Reads what SaveHelperState wrote. Count() is taken after the layers are loaded, so the positions
// are checked against the restored stack and not the one being replaced.
void LoadHelperState(TFontContainer& aFont, TGlyphContainer& aGlyph, TStream& aIn) {
  TGlyphLayers& layers = *aGlyph.Layers();
  layers.LoadAuxiliaryFromStream(aIn, kHelperLayerVersion, kProjectSectionVersion, aFont.FontMasters(),
                                 &aFont.FeatureSet().Anchors());
  RestorePositions(layers, TGlyphLayerKind::glkHelper, ReadPositions(aIn, layers.Count()));
  layers.Changed();
}

// The helper at aIndex of the glyph's list, or null.
TGlyphLayerDesignHelper* HelperAt(TGlyphLayers& aLayers, int32_t aIndex) {
  // The index counts all layers of the stack, so it can name a layer of another kind; the cast
  // then gives null. For master, helper, master, index 1 gives the helper and index 0 gives null.
  if (aIndex < 0 || aIndex >= aLayers.Count()) return nullptr;
  return dynamic_cast<TGlyphLayerDesignHelper*>(aLayers[aIndex]);
}

// Exchanges outline and main anchors between a helper and the layer of its master. Without such a
// helper or master layer it does nothing and reports nothing, so callers write their record first
// and a replay runs through the same test.
void SwapWithHelper(TGlyphLayers& aLayers, int32_t aIndex) {
  TGlyphLayerDesignHelper* helper = HelperAt(aLayers, aIndex);
  TGlyphLayerMaster* master = helper ? aLayers.FindByMaster(helper->MasterRef()) : nullptr;
  if (!master) return;
  master->Main().SwapOutline(helper->Main());
  master->SwapMainAnchorsWithHelperLayer(helper);
  // Both layers are notified, since each now holds the other's outline.
  master->OutlineChanged(master);
  helper->OutlineChanged(helper);
}

}  // namespace

// ---- TActionSmartStructure -------------------------------------------------

TActionSmartStructure::TActionSmartStructure(TFontContainer* aFontContainer, TActionType aActionType,
                                             TSelectionTarget aTarget)
    : TActionBase(aFontContainer, aActionType, aTarget) {}

// Defined here and not in the header, because the header only forward-declares the types held by
// the unique_ptr fields, and deleting them needs the complete types.
TActionSmartStructure::~TActionSmartStructure() = default;

// The writing order is the contract with LoadSmartState: axes, layers, coordinates, positions. A
// field added here must be read at the same place there, or everything after it is misread.
void TActionSmartStructure::StaticSaveSmartState(TGlyphContainer& aGlyph, TStream& aStream) {
  TGlyphLayers& layers = *aGlyph.Layers();
  aGlyph.SmartAxes().SaveToStream(aStream);
  layers.SaveSmartToStream(aStream);
  aGlyph.SaveSmartCoordinatesToStream(aStream);
  WritePositions(aStream, layers, TGlyphLayerKind::glkSmart);
}

// Must be called before the caller's first edit, since it stores the state as it is at that
// moment. A second call replaces the first capture.
void TActionSmartStructure::CaptureBeforeState(TGlyphContainer& aGlyph) {
  fBeforeState = std::make_unique<TMemoryStream>();
  StaticSaveSmartState(aGlyph, *fBeforeState);
}

// PerformFont uses fGlyphIndex without a check of its own and relies on this test having passed.
bool TActionSmartStructure::Perform() { return fFontContainer->ValidGlyphId(fGlyphIndex); }

void TActionSmartStructure::PerformFont(TStream& aStream) {
  TGlyphContainer& glyph = *fFontContainer->Items(fGlyphIndex);
  TGlyphLayers& layers = *glyph.Layers();
  TSmartAxes& axes = glyph.SmartAxes();
  WriteInt32(aStream, fGlyphIndex);
  // With a captured state the glyph has already been edited, so saving it now would record the
  // result and an undo would bring back nothing. The buffer stands at its end after being written
  // and is rewound before the copy.
  if (fBeforeState) {
    fBeforeState->SetPosition(0);
    aStream.CopyFrom(*fBeforeState, fBeforeState->Size());
  } else {
    StaticSaveSmartState(glyph, aStream);
  }
  switch (fChangeKind) {
    case TSmartStructureChangeKind::ssckAddAxis:
      if (!fNewAxis) break;
      axes.Add()->Assign(*fNewAxis);
      fNewAxis.reset();
      // A smart location needs a value for each axis, so locations are padded with 0 and existing
      // values stay. With two axes after the addition, (100) becomes (100, 0), and an empty
      // location becomes (0, 0).
      for (TGlyphLayerNew* layer : LayersOfKind(layers, TGlyphLayerKind::glkSmart)) {
        auto& smart = static_cast<TGlyphLayerSmart&>(*layer);
        while (smart.SmartTuple().Count() < axes.Count()) smart.SmartTuple().Add(0);
        smart.SetName("");
      }
      break;
    case TSmartStructureChangeKind::ssckDeleteAxis: {
      if (fAxisIndex < 0 || fAxisIndex >= axes.Count()) break;
      // Runs backwards because layers may be deleted on the way.
      for (int32_t i = layers.Count() - 1; i >= 0; --i) {
        if (layers[i]->LayerKind() != TGlyphLayerKind::glkSmart) continue;
        TVarTuple& tuple = static_cast<TGlyphLayerSmart*>(layers[i])->SmartTuple();
        // A location too short to hold this axis counts as 0 on it. For axis 1, a layer at (0,
        // 100) is deleted, one at (50, 0) becomes (50), and one at (50) stays as it is. The test
        // is for exactly 0.
        const double value = fAxisIndex < tuple.Count() ? tuple[fAxisIndex] : 0;
        if (value != 0)
          layers.Delete(i);
        else if (fAxisIndex < tuple.Count())
          tuple.Delete(fAxisIndex);
      }
      axes.Delete(fAxisIndex);
      break;
    }
    case TSmartStructureChangeKind::ssckAddLayer:
      if (fNewLayer) layers.Add(std::move(fNewLayer));
      break;
    case TSmartStructureChangeKind::ssckDeleteLayer:
      // The layer is found by comparing pointers, without reading through fLayerToDelete, so a
      // pointer that is not in this stack matches nothing.
      for (int32_t i = layers.Count() - 1; i >= 0; --i)
        if (fLayerToDelete && layers[i] == fLayerToDelete && layers[i]->LayerKind() == TGlyphLayerKind::glkSmart)
          layers.Delete(i);
      // The pointer is dropped because the layer it named may just have been destroyed.
      fLayerToDelete = nullptr;
      break;
    // The caller has made the edit already, so only the record and the invalidation below are
    // needed.
    case TSmartStructureChangeKind::ssckEditProperties: break;
  }
  layers.InvalidateSmartInterpolator();
}

// The current state goes to aOut before the load overwrites it. That output has the same form as
// the input, which lets this method serve both directions.
void TActionSmartStructure::UndoFont(TStream& aIn, TStream& aOut) {
  TGlyphContainer& glyph = RecordedGlyph(*fFontContainer, aIn, aOut);
  StaticSaveSmartState(glyph, aOut);
  LoadSmartState(*fFontContainer, glyph, aIn);
}

// ---- TActionGlyphLayerStructure --------------------------------------------

std::string TActionGlyphLayerStructure::GetName() const {
  // The base answers with the class name when no name was set.
  const std::string set = TActionBase::GetName();
  // A set name that equals the class name cannot be told from an unset one and also falls through
  // to the names by kind.
  if (set != GetClassName()) return set;
  switch (fChangeKind) {
    case TGlyphLayerStructureChangeKind::glsckAddHelperLayer: return "Add Helper Layer";
    case TGlyphLayerStructureChangeKind::glsckCopyToNewHelperLayer: return "Copy Foreground to New Layer";
    case TGlyphLayerStructureChangeKind::glsckCopyToHelperLayer: return "Copy Foreground Here";
    case TGlyphLayerStructureChangeKind::glsckSwapWithHelperLayer: return "Swap Layers";
    case TGlyphLayerStructureChangeKind::glsckClearHelperLayer: return "Clear Layer";
    case TGlyphLayerStructureChangeKind::glsckRenameHelperLayer: return "Rename Layer";
    case TGlyphLayerStructureChangeKind::glsckDuplicateHelperLayer: return "Duplicate Helper Layer";
    case TGlyphLayerStructureChangeKind::glsckDeleteHelperLayer: return "Delete Helper Layer";
  }
  return set;
}

bool TActionGlyphLayerStructure::Perform() { return fFontContainer->ValidGlyphId(fGlyphIndex); }

// Writes the kind byte and glyph index, then splits. A swap needs only the helper index because
// repeating it reverses it; other kinds save all helper layers before the change.
void TActionGlyphLayerStructure::PerformFont(TStream& aStream) {
  using K = TGlyphLayerStructureChangeKind;
  TGlyphContainer& glyph = *fFontContainer->Items(fGlyphIndex);
  TGlyphLayers& layers = *glyph.Layers();
  const bool swap = fChangeKind == K::glsckSwapWithHelperLayer;
  WriteUInt8(aStream, swap ? kSwapRecord : kLayersStateRecord);
  WriteInt32(aStream, fGlyphIndex);
  if (swap) {
    WriteInt32(aStream, fHelperIndex);
    SwapWithHelper(layers, fHelperIndex);
    // Leaves before layers.Changed(), as SwapWithHelper has notified both layers itself.
    return;
  }
  SaveHelperState(glyph, aStream);

  // Looked up once, before the switch changes the stack. Both pointers may be null, and the cases
  // that use them test for that.
  TGlyphLayerDesignHelper* helper = HelperAt(layers, fHelperIndex);
  TGlyphLayerMaster* helperMaster = helper ? layers.FindByMaster(helper->MasterRef()) : nullptr;
  switch (fChangeKind) {
    case K::glsckAddHelperLayer:
      if (fFontMaster) {
        // The number comes from this master's own helpers: with two present, the next is "Helper
        // 3". Helpers of other masters do not count.
        const std::string name = fHelperName.empty()
                                     ? "Helper " + std::to_string(layers.FindHelpers(fFontMaster).Count() + 1)
                                     : fHelperName;
        layers.AddHelper(fFontMaster, name);
      }
      break;
    case K::glsckCopyToNewHelperLayer:
      // Without a layer for the master there is nothing to copy, so no empty helper is created
      // either.
      if (TGlyphLayerMaster* master = fFontMaster ? layers.FindByMaster(fFontMaster) : nullptr) {
        TGlyphLayerDesignHelper* added = layers.AddHelper(fFontMaster, fHelperName.empty() ? "Background" : fHelperName);
        added->Outline().Assign(master->Outline());
        master->CopyMainAnchorsToHelperLayer(added, true);
      }
      break;
    case K::glsckCopyToHelperLayer:
      if (helperMaster) {
        helper->Outline().Assign(helperMaster->Outline());
        helperMaster->CopyMainAnchorsToHelperLayer(helper, true);
      }
      break;
    case K::glsckClearHelperLayer:
      if (helper) helper->Outline().Clear();
      break;
    case K::glsckRenameHelperLayer:
      if (helper) helper->Name = fHelperName;
      break;
    case K::glsckDuplicateHelperLayer:
      if (helper) {
        // The copy belongs to the same master as its source. Its properties are carried over one
        // by one, so a property not listed here keeps the value AddHelper gave it.
        TGlyphLayerDesignHelper* copy =
            layers.AddHelper(helper->MasterRef(), fHelperName.empty() ? helper->Name + " copy" : fHelperName);
        copy->Outline().Assign(helper->Outline());
        copy->Metrics().Assign(helper->Metrics());
        copy->LayerVisible = helper->LayerVisible;
        copy->LayerLocked = helper->LayerLocked;
        copy->LayerColor = helper->LayerColor;
        copy->LayerOpacity = helper->LayerOpacity;
        copy->Anchors().Assign(helper->Anchors());
      }
      break;
    case K::glsckDeleteHelperLayer:
      // The recorded state before puts it back at its place in the stack.
      if (helper) layers.Delete(fHelperIndex);
      break;
    case K::glsckSwapWithHelperLayer: break;
  }
  layers.Changed();
}

void TActionGlyphLayerStructure::UndoFont(TStream& aIn, TStream& aOut) { Replay(aIn, aOut); }
void TActionGlyphLayerStructure::RedoFont(TStream& aIn, TStream& aOut) { Replay(aIn, aOut); }

// Reads kind and glyph index, echoing both to aOut, and then either swaps again or exchanges the
// helper state. As aOut gets the same layout as aIn, undo and redo can share it.
void TActionGlyphLayerStructure::Replay(TStream& aIn, TStream& aOut) {
  const uint8_t kind = ReadUInt8(aIn);
  if (kind != kSwapRecord && kind != kLayersStateRecord) RaiseUndoHistoryMisfit();
  WriteUInt8(aOut, kind);
  TGlyphContainer& glyph = RecordedGlyph(*fFontContainer, aIn, aOut);
  if (kind == kSwapRecord) {
    const int32_t helperIndex = ReadInt32(aIn);
    WriteInt32(aOut, helperIndex);
    // A swap is its own inverse.
    SwapWithHelper(*glyph.Layers(), helperIndex);
    return;
  }
  // Must come before the load, which replaces the helper layers this line records.
  SaveHelperState(glyph, aOut);
  LoadHelperState(*fFontContainer, glyph, aIn);
}

}  // namespace vc
