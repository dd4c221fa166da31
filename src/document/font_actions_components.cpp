// Component and colour-to-monochrome actions.

#include "document/font_actions_components.h"

#include "document/font_actions_component_flags.h"

#include "fontdata/font_stream_helpers.h"
#include "geometry/composite_member.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"

namespace vc {

namespace {

// The current state goes out before the recorded one is loaded, since the load overwrites it. The
// flags follow the layers in both streams: LoadComponentFlagsRecord takes them only if the glyph
// has as many components as recorded, so the recorded layers must be back in place first. aOut
// ends up in the same form as aIn and can be fed to this function again.
void SwapCompleteLayers(TFontContainer& aFont, TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) {
  aGlyph.Layers()->SaveCompleteToStream(aOut);
  SaveComponentFlagsRecord(aGlyph, aOut);
  aGlyph.Layers()->LoadCompleteFromStream(aIn, aFont.FontMasters(), &aFont.FeatureSet().Anchors());
  LoadComponentFlagsRecord(aGlyph, aIn);
  aGlyph.MarkChanged();
}

}  // namespace

// ---- TActionFontTurnElementsIntoComponent ---------------------------------

bool TActionFontTurnElementsIntoComponent::Perform() {
  return SelectedGlyphList() && SelectedGlyphList()->Count() > 0;
}

void TActionFontTurnElementsIntoComponent::PerformFont(TStream& aStream) {
  TFontContainer& font = *fFontContainer;
  const int32_t s = SelectedGlyphList()->Items(0);
  TGlyphContainer& source = *font.Items(s);
  CreateGuarded([&](std::vector<TGlyphContainer*>& aCreated) {
    WriteInt32(aStream, 1);
    WriteInt32(aStream, s + 1);
    // The new glyph goes in behind the source, so index s names the source both with and without
    // the new glyph. ExchangeGlyphLayers relies on this for undo as well as redo.
    WriteInt32(aStream, s);
    TGlyphContainer& glyph = *font.InsertGlyphEx(s + 1);
    aCreated.push_back(&glyph);
    font.UpdateIndexes();
    TGlyphLayers& layers = *source.Layers();
    // Written before any layer changes: a raise below leaves the source
    // to be put back from here.
    const int64_t layersAt = aStream.Position();
    layers.SaveCompleteToStream(aStream);
    SaveComponentFlagsRecord(source, aStream);
    glyph.SetName(font.ForceUniqueGlyphName(&glyph, fGlyphName));

    // A copy, because the loop clears the selection of each master layer it handles, the main one
    // included. Read live, the positions would be gone for the layers that follow.
    TElementSelection positions;
    if (TGlyphLayerSelection* main = source.MainSelection()) positions.Assign(main->ElementSelection());
    try {
      for (int32_t i = 0; i < layers.Count(); ++i) {
        TGlyphLayerMaster* layer = dynamic_cast<TGlyphLayerMaster*>(layers[i]);
        if (!layer) continue;
        TFontMaster* master = layer->MasterRef();
        TGlyphLayerMaster& target = *glyph.Layers()->ForceMaster(master, false);
        target.Metrics().Assign(layer->Metrics());
        TOutlineElements& elements = layer->Outline().Elements();
        for (int32_t e = 0; e < elements.Count(); ++e)
          elements[e]->Flags.Exclude(TElementFlag::efMarkedForDeletion);
        // Elements are only marked here and deleted together after the loop, so the selected
        // positions keep pointing at the same elements while they are used. With positions 1 and
        // 2, deleting element 1 at once would make position 2 name the former element 3. Marks
        // left from earlier work are cleared above, or those elements would be deleted too.
        for (int32_t p = 0; p < positions.Count(); ++p) {
          const int32_t e = positions.ElementIndex(p);
          if (!elements.ValidIndex(e)) continue;
          target.Outline().Elements().AddElement(*elements[e]);
          elements[e]->MarkForDeletion();
        }
        elements.DeleteMarkedElements();
        TOutlineComponent* component = elements.AddComponent();
        component->Component().SetGlyph(&glyph);
        layer->GetSelection().ClearSelections();
        layer->Outline().Changed();
        target.Outline().Changed();
      }
    } catch (...) {
      // The source is loaded back from the record just written, layers before flags as they were
      // saved. The stream position then returns to the end of what was written, so the caller
      // finds it where the writing stopped.
      const int64_t end = aStream.Position();
      aStream.SetPosition(layersAt);
      layers.LoadCompleteFromStream(aStream, font.FontMasters(), &font.FeatureSet().Anchors());
      LoadComponentFlagsRecord(source, aStream);
      aStream.SetPosition(end);
      throw;
    }
    source.MarkChanged();
  });
}

void TActionFontTurnElementsIntoComponent::ExchangeGlyphLayers(TStream& aIn, TStream& aOut) {
  TFontContainer& font = *fFontContainer;
  const int32_t s = ReadInt32(aIn);
  font.UpdateIndexes();
  if (!font.ValidGlyphId(s)) RaiseUndoHistoryMisfit();
  WriteInt32(aOut, s);
  SwapCompleteLayers(font, *font.Items(s), aIn, aOut);
}

// The two calls must keep the order in which PerformFont wrote the record: first the part for the
// added glyph, then the source index with its layers and flags.
void TActionFontTurnElementsIntoComponent::UndoFont(TStream& aIn, TStream& aOut) {
  TActionFontAddGlyphs::UndoFont(aIn, aOut);
  ExchangeGlyphLayers(aIn, aOut);
}

void TActionFontTurnElementsIntoComponent::RedoFont(TStream& aIn, TStream& aOut) {
  TActionFontAddGlyphs::RedoFont(aIn, aOut);
  ExchangeGlyphLayers(aIn, aOut);
}

// ---- TActionOutlineAddComponents -----------------------------------------

void TActionOutlineAddComponents::DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  TGlyphLayerSelection& selection = aLayer.GetSelection();
  selection.ClearSelections();
  TOutlineBase& outline = aLayer.Outline();
  const int32_t count = fGlyphList ? fGlyphList->Count() : 0;
  for (int32_t n = 0; n < count; ++n) {
    const int32_t index = fGlyphList->Items(n);
    if (!fFontContainer->ValidGlyphId(index)) continue;
    // A refused glyph adds no element, so the last index is selected only after a successful add.
    // A null or empty list still writes a complete record, with nothing selected.
    if (outline.AddGlyphMember(fFontContainer->Items(index)))
      selection.AddElementSelection(outline.Elements().Count() - 1);
  }
  WriteBoolean(aStream, true);
  selection.ElementSelection().SaveToStream(aStream);
  WriteInt32(aStream, 0);
  outline.Changed();
}

// ---- TActionGlyphAutoAttach ------------------------------------------------

void TActionGlyphAutoAttach::DoPerformGlyph(TGlyphContainer& aGlyph) { aGlyph.SetAutoAttach(fAutoAttach); }

// ---- TActionGlyphCOLRtoMono ------------------------------------------------

bool TActionGlyphCOLRtoMono::PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) {
  // The record has to be complete before the conversion replaces the layers it describes.
  aGlyph.Layers()->SaveCompleteToStream(aStream);
  SaveComponentFlagsRecord(aGlyph, aStream);
  aGlyph.ConvertCOLRtoMono();
  return true;
}

void TActionGlyphCOLRtoMono::UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) {
  SwapCompleteLayers(*fFontContainer, aGlyph, aIn, aOut);
}

}  // namespace vc
