// Clearing, decomposing and flattening outlines.

#include "document/font_actions_decompose.h"

#include "document/font_actions_decorations.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/component_record_flags.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "fontdata/font_stream_helpers.h"
#include "runtime/streams_stream.h"
#include "variation/font_master_reference_list.h"

namespace vc {

namespace {

// Empties, decomposes and flattens outlines, either for a single layer or for a whole glyph with
// its masters handled together. The decomposing actions first record the full state through
// RecordLayer or RecordGlyph, then change it in place. Their undo records the current state to
// aOut and loads the old one from aIn, so it serves as redo as well. Component flags follow the
// layer data in a block of their own and are matched to components by position. Stroke expansion
// must come after path decorations are decomposed, since that step can still change the outline.
constexpr int32_t kLayerRecordVersion = 21;

// Switches the stroke expansion's keep-overlaps option on for its scope
// and puts the previous value back on every way out.
class TKeepOverlapsScope {
public:
  // The initializer reads the old value before the body sets the new one. Scopes can therefore
  // nest, and each puts back what it found.
  TKeepOverlapsScope() : fPrevious(StrokeKeepOverlaps()) { SetStrokeKeepOverlaps(true); }
  ~TKeepOverlapsScope() { SetStrokeKeepOverlaps(fPrevious); }
  // A copy would restore the option a second time, possibly after other code has changed it, so
  // copying is ruled out.
  TKeepOverlapsScope(const TKeepOverlapsScope&) = delete;
  TKeepOverlapsScope& operator=(const TKeepOverlapsScope&) = delete;

private:
  bool fPrevious;
};

void ClearMainSelection(TGlyphContainer& aGlyph) {
  // The glyph may have no main selection, in which case there is nothing to clear.
  if (TGlyphLayerSelection* selection = aGlyph.MainSelection()) selection->ClearSelections();
}

TGlyphLayerList AsLayerList(const std::vector<TGlyphLayerNew*>& aLayers) {
  TGlyphLayerList list;
  for (TGlyphLayerNew* layer : aLayers) list.Items.push_back(layer);
  return list;
}

// The glyf record flags of components (ROUND_XY_TO_GRID, USE_MY_METRICS
// and the others), which the layer streams do not hold: an int32 count,
// then one byte per component.
std::vector<TCompositeMember*> LayerComponents(TGlyphLayerNew& aLayer) {
  // The order of this list matters: flags are written and read back by position, so both sides
  // must collect the components in the same way.
  std::vector<TCompositeMember*> result;
  for (TCompositeMember* member : aLayer.Outline().Elements().OutlineComponents()) result.push_back(member);
  return result;
}

void WriteComponentFlags(TStream& aStream, const std::vector<TCompositeMember*>& aMembers) {
  WriteInt32(aStream, static_cast<int32_t>(aMembers.size()));
  for (const TCompositeMember* member : aMembers) WriteUInt8(aStream, PackComponentRecordFlags(*member));
}

// Reads the flags; they go to the components when the counts agree.
void ReadComponentFlags(TStream& aStream, const std::vector<TCompositeMember*>& aMembers) {
  // The count is checked for a negative value and against the bytes left in the stream before the
  // buffer is sized from it.
  const int32_t count = ReadInt32(aStream);
  if (count < 0) RaiseUndoHistoryMisfit();
  aStream.CheckRemaining(count);
  std::vector<uint8_t> flags(static_cast<size_t>(count));
  // An empty vector may have no data pointer, so nothing is read for a count of 0.
  if (count > 0) aStream.ReadBuffer(flags.data(), count);
  // Tested only after the bytes are consumed, so that whatever follows in the stream is still read
  // from the right place. On a mismatch the components keep the flags they have.
  if (static_cast<size_t>(count) != aMembers.size()) return;
  for (size_t i = 0; i < flags.size(); ++i) UnpackComponentRecordFlags(*aMembers[i], flags[i]);
}

bool HasStrokedPath(const TGlyphLayerNew& aLayer) {
  // Only paths count here; a component does not make the layer qualify.
  for (const auto& e : aLayer.Outline().Elements())
    if (e->AsPath() && e->IsStroked()) return true;
  return false;
}

}  // namespace

// ---- clear ---------------------------------------------------------------------

void TActionOutlineMakeEmpty::PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  aLayer.SaveOutlineToStream(aStream);
  aLayer.Outline().Clear();
}

bool TActionOutlineMakeEmpty::PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) {
  // The layer records come first, then the colour data, then the SVG document, and the colour is
  // cleared only after both are saved. The base call's result is not used, because the glyph
  // counts as changed in either case.
  TActionOutlineBase::PerformGlyph(aGlyph, aStream);
  aGlyph.SaveColorDataToStream(aStream);
  aGlyph.ColorSVGDocumentToStreamEx(aStream);
  aGlyph.ClearColor();
  return true;
}

void TActionOutlineMakeEmpty::UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) {
  // Layers, colour data and SVG document are replayed in the order PerformGlyph wrote them. The
  // present colour state goes to aOut before the loads replace it.
  ReplayLayers(aGlyph, aIn, aOut, true);
  aGlyph.SaveColorDataToStream(aOut);
  aGlyph.ColorSVGDocumentToStreamEx(aOut);
  aGlyph.LoadColorDataFromStream(aIn);
  aGlyph.ColorSVGDocumentFromStreamEx(aIn);
}

void TActionOutlineMakeEmpty::RedoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) {
  // Differs from the undo only in the flag given to ReplayLayers; the colour swap works the same
  // in both directions.
  ReplayLayers(aGlyph, aIn, aOut, false);
  aGlyph.SaveColorDataToStream(aOut);
  aGlyph.ColorSVGDocumentToStreamEx(aOut);
  aGlyph.LoadColorDataFromStream(aIn);
  aGlyph.ColorSVGDocumentFromStreamEx(aIn);
}

void TActionOutlineMakeEmpty::UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  // A plain swap: the current outline is saved for the opposite step before the recorded one
  // replaces it.
  aLayer.SaveOutlineToStream(aOut);
  aLayer.LoadOutlineFromStream(aIn, kLayerRecordVersion);
}

// ---- the decomposing actions' swaps ---------------------------------------------------

void TActionOutlineDecomposeBase::RecordGlyph(TGlyphContainer& aGlyph, TStream& aStream) {
  // The flags have to follow the layers directly, since UndoGlyph reads them from that position.
  aGlyph.Layers()->SaveCompleteToStream(aStream);
  WriteComponentFlags(aStream, MasterLayerComponents(aGlyph));
}

void TActionOutlineDecomposeBase::RecordLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  // The single-layer counterpart of RecordGlyph, read back by UndoLayer in the same order.
  aLayer.SaveToStreamVL14(aStream);
  WriteComponentFlags(aStream, LayerComponents(aLayer));
}

std::vector<TGlyphLayerNew*> TActionOutlineDecomposeBase::MasterLayers(TGlyphContainer& aGlyph) {
  std::vector<TGlyphLayerNew*> result;
  TGlyphLayers& layers = *aGlyph.Layers();
  // Keeps the order of the glyph's layers, which lets callers pair other lists with this one by
  // index.
  for (int32_t i = 0; i < layers.Count(); ++i)
    if (layers[i]->LayerKind() == TGlyphLayerKind::glkMaster) result.push_back(layers[i]);
  return result;
}

void TActionOutlineDecomposeBase::DecomposeGlyphComponents(TGlyphContainer& aGlyph) {
  TGlyphLayers& layers = *aGlyph.Layers();
  TFontMasterReferenceList masters;
  // The reference list starts empty, is handed to this call and then to the forced decomposition,
  // so the two must stay in this order. Expressions are tidied last, once the components they may
  // depend on are gone.
  layers.NeedsSimplification(masters, true);
  layers.ForceDecomposedInstances(masters);
  layers.ClearInvalidExpressions();
}

void TActionOutlineDecomposeBase::UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) {
  TGlyphLayers& layers = *aGlyph.Layers();
  // Must precede the load, which replaces the state being saved here.
  RecordGlyph(aGlyph, aOut);
  layers.LoadCompleteFromStream(aIn, fFontContainer->FontMasters(), &fFontContainer->FeatureSet().Anchors());
  // The components are collected anew after the load, because pointers gathered earlier would
  // belong to the replaced layers.
  ReadComponentFlags(aIn, MasterLayerComponents(aGlyph));
  ClearMainSelection(aGlyph);
}

void TActionOutlineDecomposeBase::UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  RecordLayer(aLayer, aOut);
  aLayer.LoadFromStreamVL14(aIn, kLayerRecordVersion);
  ReadComponentFlags(aIn, LayerComponents(aLayer));
  // Each action decides through ClearSelectionAfterUndo whether the selection is dropped. If it is
  // kept, the outline is told that it changed.
  if (ClearSelectionAfterUndo())
    aLayer.GetSelection().ClearSelections();
  else
    aLayer.Outline().Changed();
}

// ---- decompose components -----------------------------------------------------------

void TActionOutlineDecompose::PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  // Recorded before Decompose, because the flags belong to components that no longer exist
  // afterwards.
  RecordLayer(aLayer, aStream);
  aLayer.Decompose();
  aLayer.Metrics().ClearInvalidExpressions();
}

bool TActionOutlineDecompose::PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) {
  RecordGlyph(aGlyph, aStream);
  // Works on the glyph's layers together, unlike PerformLayer, which decomposes one layer on its
  // own.
  DecomposeGlyphComponents(aGlyph);
  return true;
}

// ---- decompose path decorations -------------------------------------------------------

void TActionOutlineDecomposePathDecorations::PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  RecordLayer(aLayer, aStream);
  DecomposeLayerDecorations(aLayer);
}

bool TActionOutlineDecomposePathDecorations::PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) {
  RecordGlyph(aGlyph, aStream);
  TGlyphLayers& layers = *aGlyph.Layers();
  // Only masters are changed, although RecordGlyph has stored the complete set of layers.
  for (int32_t i = 0; i < layers.Count(); ++i)
    if (layers[i]->IsMaster()) DecomposeLayerDecorations(*layers[i]);
  return true;
}

// ---- decompose strokes -------------------------------------------------------------

std::string TActionOutlineDecomposeStroke::GetName() const { return "Decompose Stroke"; }

bool TActionOutlineDecomposeStroke::IncludeGlyph(TGlyphContainer& aGlyph) {
  // One master with a stroked path is enough to include the glyph.
  for (TGlyphLayerNew* layer : MasterLayers(aGlyph))
    if (HasStrokedPath(*layer)) return true;
  return false;
}

void TActionOutlineDecomposeStroke::PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  RecordLayer(aLayer, aStream);
  DecomposeLayerDecorations(aLayer);
  // The caps are captured after the decorations are decomposed but before the strokes are
  // expanded. UpdateLayerCaps then carries them over to the expanded outline. Capturing later
  // would describe the outline after its elements had already changed.
  const std::unique_ptr<TCapReindexCapture> caps = CaptureLayerCaps(aLayer);
  {
    // The inner block limits the option to this one expansion, so it is back to its old value
    // before the caps are updated.
    TKeepOverlapsScope keep;
    aLayer.ExpandStrokes(&ElementSelection());
  }
  UpdateLayerCaps(aLayer, caps.get());
  aLayer.Outline().Changed();
}

bool TActionOutlineDecomposeStroke::PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) {
  RecordGlyph(aGlyph, aStream);
  const std::vector<TGlyphLayerNew*> masters = MasterLayers(aGlyph);
  // Decorations of the masters are all resolved before any caps are captured, as separate passes.
  for (TGlyphLayerNew* layer : masters) DecomposeLayerDecorations(*layer);
  std::vector<std::unique_ptr<TCapReindexCapture>> caps;
  for (TGlyphLayerNew* layer : masters) caps.push_back(CaptureLayerCaps(*layer));
  if (!masters.empty()) {
    const TGlyphLayerList list = AsLayerList(masters);
    // The masters are expanded in one call rather than one by one, so that their outlines can stay
    // compatible with each other.
    aGlyph.Layers()->ExpandStrokesCompatible(&list, &ElementSelection());
  }
  // Entry i of caps belongs to master i, as both were filled in the same order. The layer pointers
  // collected above are used again here, so the expansion must keep the layer objects in place.
  for (size_t i = 0; i < masters.size(); ++i) UpdateLayerCaps(*masters[i], caps[i].get());
  ClearMainSelection(aGlyph);
  return true;
}

// ---- flatten ------------------------------------------------------------------------

std::string TActionOutlineFlattenOutlines::GetName() const { return "Flatten Outlines"; }

bool TActionOutlineFlattenOutlines::IncludeGlyph(TGlyphContainer& aGlyph) {
  // Any decoration, component, stroked path or masked path in a master gives the flattening
  // something to do.
  for (TGlyphLayerNew* layer : MasterLayers(aGlyph)) {
    if (layer->PathDecorations().Count() > 0) return true;
    for (const auto& e : layer->Outline().Elements()) {
      if (e->AsComponent()) return true;
      if (e->AsPath() && (e->IsStroked() || e->Mask())) return true;
    }
  }
  return false;
}

void TActionOutlineFlattenOutlines::PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  RecordLayer(aLayer, aStream);
  DecomposeLayerDecorations(aLayer);
  {
    TKeepOverlapsScope keep;
    // A null selection is passed where the stroke action gives its element selection, so the
    // expansion is not limited to chosen elements.
    aLayer.ExpandStrokes(nullptr);
  }
  aLayer.FlattenMasks();
  aLayer.Decompose();
  // Comes last, when strokes, masks and components have been turned into plain contours whose
  // order the subtraction can use.
  aLayer.ApplyOrderBasedMaskSubtraction(0, true);
  aLayer.Outline().Changed();
}

bool TActionOutlineFlattenOutlines::PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) {
  RecordGlyph(aGlyph, aStream);
  TGlyphLayers& layers = *aGlyph.Layers();
  const std::vector<TGlyphLayerNew*> masters = MasterLayers(aGlyph);
  for (TGlyphLayerNew* layer : masters) DecomposeLayerDecorations(*layer);
  const TGlyphLayerList list = AsLayerList(masters);
  layers.ExpandStrokesCompatible(&list, nullptr);
  DecomposeGlyphComponents(aGlyph);
  layers.FlattenMasks();
  // The order-based subtraction could give masters different structures.
  if (layers.MasterCount() == 1)
    if (TGlyphLayerNew* only = layers.DefaultMaster()) only->ApplyOrderBasedMaskSubtraction(0, true);
  // Element and point indices from before the flattening may no longer fit the rebuilt outline.
  ClearMainSelection(aGlyph);
  return true;
}

}  // namespace vc
