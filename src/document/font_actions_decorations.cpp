// Path decorations, corner decomposition and helper-layer anchors.

#include "document/font_actions_decorations.h"

#include <limits>

#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/outline_elements.h"
#include "outline/path_decorations.h"
#include "runtime/streams_stream.h"

namespace vc {

namespace {

// Edits a layer's path decorations and a helper layer's anchors as steps that can be taken back. A
// PerformLayer writes the state it is about to change to the stream and then edits; the matching
// UndoLayer writes the state it replaces to the second stream, puts the recorded one back and
// reports the outline as changed. Work that turns decorations into contours goes through one
// installed decomposer pointer, shared by the free functions and the corner action, so it has to
// be installed before a layer with decorations is decomposed.
constexpr int32_t kLayerRecordVersion = 21;

// Returns the static pointer by reference, so that the installing function can assign through the
// same accessor the others read. It starts as null, and the decomposer must outlive its
// installation because nothing here owns it.
IActionDecorationDecomposer*& InstalledDecomposer() {
  static IActionDecorationDecomposer* decomposer = nullptr;
  return decomposer;
}

// The current layer has to be saved before the load overwrites it, since aOut is then the record
// for the opposite step. The selection is emptied because it was made on the contents just
// replaced.
void SwapLayerVL14(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  aLayer.SaveToStreamVL14(aOut);
  aLayer.LoadFromStreamVL14(aIn, kLayerRecordVersion);
  aLayer.Outline().Changed();
  aLayer.GetSelection().ClearSelections();
}

}  // namespace

IActionDecorationDecomposer* InstallActionDecorationDecomposer(IActionDecorationDecomposer* aDecomposer) {
  IActionDecorationDecomposer* previous = InstalledDecomposer();
  InstalledDecomposer() = aDecomposer;
  return previous;
}

IActionDecorationDecomposer* ActionDecorationDecomposer() { return InstalledDecomposer(); }

void DecomposeLayerDecorations(TGlyphLayerNew& aLayer) {
  if (aLayer.PathDecorations().Count() == 0) return;
  IActionDecorationDecomposer* decomposer = InstalledDecomposer();
  if (!decomposer) throw FontException(kDecorationsNotDecomposable);
  decomposer->DecomposeLayer(aLayer);
}

// Null can mean that no decomposer is installed or that the layer had no caps to capture.
// UpdateLayerCaps accepts both, so a caller can pass the result on without testing it.
std::unique_ptr<TCapReindexCapture> CaptureLayerCaps(TGlyphLayerNew& aLayer) {
  IActionDecorationDecomposer* decomposer = InstalledDecomposer();
  return decomposer ? decomposer->CaptureCapsForReindex(aLayer) : nullptr;
}

void UpdateLayerCaps(TGlyphLayerNew& aLayer, const TCapReindexCapture* aCapture) {
  IActionDecorationDecomposer* decomposer = InstalledDecomposer();
  if (decomposer && aCapture) decomposer->UpdateCapIndicesAfterExpansion(aLayer, *aCapture);
}

// ---- TActionOutlineModifyPathDecoration ------------------------------------------

void TActionOutlineModifyPathDecoration::PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  // Recorded even when the target turns out to be missing, because UndoLayer reads a layer record
  // without any condition.
  aLayer.SaveToStreamVL14(aStream);
  TPathDecorations& decorations = aLayer.EditPathDecorations();
  // fRemove wins when fUpdate is set as well; a decoration is added only when both are false.
  if (fRemove) {
    TPathDecoration* found = decorations.FindAt(&aLayer, fContourIndex, fNodeIndex);
    // FindAt gives a pointer but Delete wants an index, so the list is searched for the same
    // object. The break matters: after the deletion the pointer and the later indexes no longer
    // fit the list.
    for (int32_t i = 0; found && i < decorations.Count(); ++i)
      if (decorations[i] == found) {
        decorations.Delete(i);
        break;
      }
  } else if (fUpdate) {
    // Only scale and options are updated; the decoration keeps its type, glyph and node.
    if (TPathDecoration* found = decorations.FindAt(&aLayer, fContourIndex, fNodeIndex)) {
      found->ScaleX = fScaleX;
      found->ScaleY = fScaleY;
      found->Options = fOptions;
    }
  } else if (fFontContainer->ValidGlyphId(fDecoGlyphIndex)) {
    TGlyphContainer* glyph = fFontContainer->Items(fDecoGlyphIndex);
    TPathDecoration* decoration = decorations.Add();
    decoration->DecorationType = fDecorationType;
    decoration->Glyph = glyph;
    decoration->SetGlyphName(glyph->Name());
    TOutlinePath* path = nullptr;
    // The decoration is tied to the node's id, not to its position in the contour. On a path of 4
    // nodes, fNodeIndex 0 to 3 finds an id; with 4, or when the element is not a path, the
    // decoration is still added and NodeId stays as Add left it.
    if (aLayer.Outline().Elements().ElementAsPath(fContourIndex, path) && fNodeIndex >= 0 &&
        fNodeIndex < path->Contour().Count())
      decoration->NodeId = path->Contour()[fNodeIndex]->NodeId();
    decoration->ScaleX = fScaleX;
    decoration->ScaleY = fScaleY;
    decoration->Options = fOptions;
  }
  aLayer.Outline().Changed();
}

void TActionOutlineModifyPathDecoration::UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  SwapLayerVL14(aLayer, aIn, aOut);
}

// ---- TActionOutlineDecomposeCorner --------------------------------------------------

bool TActionOutlineDecomposeCorner::IncludeLayer(TGlyphLayerNew& aLayer) {
  // The type is tested too, so a decoration of another kind at the same node leaves the layer out.
  const TPathDecoration* found = aLayer.PathDecorations().FindAt(&aLayer, fContourIndex, fNodeIndex);
  return found && found->DecorationType == TPathDecorationType::pdCorner;
}

void TActionOutlineDecomposeCorner::PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  IActionDecorationDecomposer* decomposer = InstalledDecomposer();
  if (!decomposer) throw FontException(kDecorationsNotDecomposable);
  aLayer.SaveToStreamVL14(aStream);
  decomposer->DecomposeCornerAt(aLayer, fContourIndex, fNodeIndex);
  aLayer.Outline().Changed();
}

void TActionOutlineDecomposeCorner::UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  SwapLayerVL14(aLayer, aIn, aOut);
}

// ---- TActionHelperAnchorModify ----------------------------------------------------

namespace {

// The anchor of the helper's master for a class, side and key; null when a
// step of the way is missing.
TOTGPOSAnchor* FindHelperAnchor(TOpenTypeFeatureSet& aFeatureSet, TGlyphLayerDesignHelper& aHelper,
                                int32_t aClassIndex, bool aMark, int32_t aComponentIndex) {
  TAnchorClass* anchorClass = aFeatureSet.AnchorClasses().FindClassByIndex(aClassIndex);
  if (!anchorClass) return nullptr;
  TVarAnchorSet* set = aHelper.Anchors().FindAnchorSet(anchorClass, aMark);
  if (!set) return nullptr;
  // A set keeps its anchors per master, and the helper looks only at those filed under its own
  // MasterRef().
  TVarAnchorLayerPrimary* layer = set->AnchorsLayers().FindByLayer(aHelper.MasterRef());
  if (!layer) return nullptr;
  return layer->Anchors().FindAnchor(aComponentIndex);
}

// An anchor coordinate is a 16-bit field: a position outside it is
// refused rather than wrapped.
int16_t AnchorCoordinate(int64_t aValue) {
  if (aValue < std::numeric_limits<int16_t>::min() || aValue > std::numeric_limits<int16_t>::max())
    throw FontException("The anchor position does not fit the anchor's 16-bit coordinates.");
  return static_cast<int16_t>(aValue);
}

}  // namespace

void TActionHelperAnchorModify::PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  auto* helper = dynamic_cast<TGlyphLayerDesignHelper*>(&aLayer);
  // Returns before anything is written. UndoLayer makes the same test before it reads, which keeps
  // the two in step for layers that are not helpers.
  if (!helper) return;
  TOpenTypeFeatureSet& featureSet = fFontContainer->FeatureSet();
  TVarAnchorSetList& anchors = helper->Anchors();
  anchors.SetFeatureSet(&featureSet);
  anchors.SaveToProjectStream(aStream);
  TAnchorSelection& selected = aLayer.GetSelection().AnchorSelection();
  switch (fOperation) {
    case THelperAnchorOperation::haoModify:
      if (TOTGPOSAnchor* anchor = FindHelperAnchor(featureSet, *helper, fAnchorClassIndex, fMark, fComponentIndex)) {
        // Both values are checked before either is set, so a y out of range cannot leave the
        // anchor with only its x moved.
        const int16_t x = AnchorCoordinate(fNewX), y = AnchorCoordinate(fNewY);
        anchor->SetXCoord(x);
        anchor->SetYCoord(y);
      }
      break;
    case THelperAnchorOperation::haoMoveAll: {
      // Every target is found and checked before any anchor moves.
      std::vector<std::pair<TOTGPOSAnchor*, std::pair<int16_t, int16_t>>> moves;
      // The sum is made in 64 bits so that a large difference cannot overflow before the check.
      // For example, an x of 32000 moved by 1000 gives 33000, above 32767, and raises while all
      // the selected anchors are still in place.
      for (const TAnchorSelectionItem& item : selected.Items())
        if (TOTGPOSAnchor* anchor =
                FindHelperAnchor(featureSet, *helper, item.AnchorClassIndex, item.Mark, item.ComponentIndex))
          moves.push_back({anchor,
                           {AnchorCoordinate(int64_t(anchor->XCoord()) + fDiffX),
                            AnchorCoordinate(int64_t(anchor->YCoord()) + fDiffY)}});
      for (const auto& [anchor, position] : moves) {
        anchor->SetXCoord(position.first);
        anchor->SetYCoord(position.second);
      }
      break;
    }
    case THelperAnchorOperation::haoAdd: {
      // Coordinates and component index are checked before ForceClass, because a class made for a
      // refused anchor would remain in the feature set, which the anchor record does not cover.
      const int16_t x = AnchorCoordinate(fNewX), y = AnchorCoordinate(fNewY);
      if (fComponentIndex < 0) throw EListError(Format("List index out of bounds (%d)", {fComponentIndex}));
      TAnchorClass* anchorClass = featureSet.AnchorClasses().ForceClass(fAnchorClassName);
      TVarAnchorSet* set = anchors.ForceAnchorSet(anchorClass, fMark);
      TVarAnchorLayerPrimary* layer = set->AnchorsLayers().ForceMaster(helper->MasterRef(), false);
      TOTGPOSAnchor* anchor = layer->Anchors().ForceAnchor(fComponentIndex);
      anchor->SetXCoord(x);
      anchor->SetYCoord(y);
      break;
    }
    case THelperAnchorOperation::haoDelete:
      // Each selected item is looked up step by step, and one whose class, set, master or anchor
      // is missing is passed over. The selection is emptied afterwards since its items name
      // anchors that are gone.
      for (const TAnchorSelectionItem& item : selected.Items()) {
        TAnchorClass* anchorClass = featureSet.AnchorClasses().FindClassByIndex(item.AnchorClassIndex);
        TVarAnchorSet* set = anchorClass ? anchors.FindAnchorSet(anchorClass, item.Mark) : nullptr;
        TVarAnchorLayerPrimary* layer = set ? set->AnchorsLayers().FindByLayer(helper->MasterRef()) : nullptr;
        if (layer && layer->Anchors().FindAnchor(item.ComponentIndex)) layer->Anchors().DeleteAnchor(item.ComponentIndex);
      }
      selected.Clear();
      break;
  }
  aLayer.Outline().Changed();
}

void TActionHelperAnchorModify::UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  auto* helper = dynamic_cast<TGlyphLayerDesignHelper*>(&aLayer);
  if (!helper) return;
  TOpenTypeFeatureSet& featureSet = fFontContainer->FeatureSet();
  // Read aside first: a damaged record leaves the anchors as they are.
  TVarAnchorSetList recorded(&featureSet);
  recorded.LoadFromStreamVL14(aIn, featureSet.Anchors());
  TVarAnchorSetList& anchors = helper->Anchors();
  anchors.SetFeatureSet(&featureSet);
  // Written after the old record has been read in full and before Assign replaces the anchors, so
  // aOut holds the state this step takes away.
  anchors.SaveToProjectStream(aOut);
  anchors.Assign(recorded);
  aLayer.Outline().Changed();
}

}  // namespace vc
