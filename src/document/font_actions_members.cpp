// Duplicating elements, replacing a component's glyph, smart coordinates
// and stroke attributes.

#include "document/font_actions_members.h"

#include "document/font_actions_layer_toggles.h"
#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_elements.h"
#include "runtime/streams_stream.h"

namespace vc {

namespace {

// The component at aIndex of the layer, or null.
TOutlineComponent* ComponentAt(TGlyphLayerNew& aLayer, int32_t aIndex) {
  TOutlineComponent* component = nullptr;
  return aLayer.Outline().Elements().ElementAsComponent(aIndex, component) ? component : nullptr;
}

// The component a replay names; the misfit error when there is none.
TOutlineComponent& RecordedComponent(TGlyphLayerNew& aLayer, int32_t aIndex) {
  TOutlineComponent* component = ComponentAt(aLayer, aIndex);
  // The dereference below relies on the misfit error leaving this function, so a caller always
  // gets an existing component.
  if (!component) RaiseUndoHistoryMisfit();
  return *component;
}

}  // namespace

// ---- duplicate ----------------------------------------------------------------

bool TActionOutlineDuplicateElements::IncludeLayer(TGlyphLayerNew& aLayer) { return aLayer.Outline().HasContours(); }

void TActionOutlineDuplicateElements::DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  TCM move;
  TranslationMatrix(move, fOffset.X, fOffset.Y);
  TOutlineElements& elements = aLayer.Outline().Elements();
  // The selected elements are gathered in a separate list, so the layer's own list does not grow
  // while the selection's indexes are still being read against it. A selected index the layer does
  // not have is skipped.
  TOutlineElements copies(&aLayer.Outline());
  for (const TElementSelectionItem& item : ElementSelection().Items())
    if (elements.ValidIndex(item.ElementIndex)) copies.AddElement(*elements[item.ElementIndex]);
  copies.TransMatrix(move);
  // Nothing is written to aStream before this point; the call gets both the moved elements and the
  // stream.
  AddElementsToLayer(aLayer, copies, aStream);
}

// ---- replace member -------------------------------------------------------------

namespace {

// Performing and replaying both come through here. The record, member index then current glyph
// index, has to be written before SetGlyph replaces that glyph. If component 2 shows glyph 40 and
// gets glyph 57, the record is 2, 40; replaying it writes 2, 57 and puts glyph 40 back.
// aGlyphIndex is used unchecked, so callers validate it first.
void ReplaceMember(TFontContainer& aFont, TGlyphLayerNew& aLayer, TOutlineComponent& aComponent, int32_t aMemberIndex,
                   int32_t aGlyphIndex, TStream& aStream) {
  TCompositeMember& member = aComponent.Component();
  WriteInt32(aStream, aMemberIndex);
  WriteInt32(aStream, member.GetGlyph() ? member.GetGlyph()->GlyphIndex() : -1);
  member.SetGlyph(aFont.Items(aGlyphIndex));
  aComponent.Changed();
  aLayer.Outline().Changed();
}

}  // namespace

bool TActionOutlineReplaceGlyphMember::Perform() {
  if (!fFontContainer->ValidGlyphId(fGlyphIndex)) return false;
  const TGlyphContainer& glyph = *fFontContainer->Items(fGlyphIndex);
  if (TSelectedGlyphList* selection = SelectedGlyphList())
    for (int32_t n = 0; n < selection->Count(); ++n) {
      const int32_t g = selection->Items(n);
      // A glyph must not end up as a component of itself, directly or through the new glyph. With
      // glyph 12 selected, replacing by 12 is refused, and so is replacing by glyph 30 when 30
      // uses 12. One such glyph in the selection refuses the whole action.
      if (g == fGlyphIndex || glyph.UsesGlyph(g)) return false;
    }
  return true;
}

bool TActionOutlineReplaceGlyphMember::IncludeLayer(TGlyphLayerNew& aLayer) {
  return aLayer.Outline().HasComposites() && ComponentAt(aLayer, fMemberIndex);
}

void TActionOutlineReplaceGlyphMember::PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  // At glyph level every master layer comes here; one without a component
  // at the index keeps its outline and records a null member index.
  TOutlineComponent* component = ComponentAt(aLayer, fMemberIndex);
  if (!component) {
    // Two values, because UndoLayer reads a pair before it can tell which kind of record it has.
    WriteInt32(aStream, -1);
    WriteInt32(aStream, -1);
    return;
  }
  ReplaceMember(*fFontContainer, aLayer, *component, fMemberIndex, fGlyphIndex, aStream);
}

void TActionOutlineReplaceGlyphMember::UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  const int32_t memberIndex = ReadInt32(aIn);
  const int32_t glyphIndex = ReadInt32(aIn);
  if (memberIndex == -1 && glyphIndex == -1) {
    // The null pair is passed on, so the record for the opposite direction also has an entry for
    // this layer.
    WriteInt32(aOut, -1);
    WriteInt32(aOut, -1);
    return;
  }
  TOutlineComponent& component = RecordedComponent(aLayer, memberIndex);
  // Both the component and the glyph are checked before ReplaceMember, so a misfit leaves this
  // layer unchanged and writes nothing for it.
  if (!fFontContainer->ValidGlyphId(glyphIndex)) RaiseUndoHistoryMisfit();
  ReplaceMember(*fFontContainer, aLayer, component, memberIndex, glyphIndex, aOut);
}

// ---- smart coordinates ------------------------------------------------------------

namespace {

void ApplySmartCoordinates(TGlyphLayerNew& aLayer, TOutlineComponent& aComponent, int32_t aIndex,
                           const TVarCoordinates& aCoordinates, TStream& aStream) {
  TCompositeMember& member = aComponent.Component();
  WriteInt32(aStream, aIndex);
  // This is a reference, possibly to the member's own coordinates, so it is written out before
  // SetSmartCoordinates can change what it shows.
  const TVarCoordinates& current = member.SmartCoordinates();
  WriteInt32(aStream, current.Count());
  // The count goes first and tells UndoLayer whether a coordinates block follows; for a component
  // without coordinates the record ends at the 0.
  if (current.Count() > 0) current.SaveToStreamVL14(aStream);
  member.SetSmartCoordinates(aCoordinates);
  // The component's new shape may move the connect anchors it joins by.
  if (auto* layers = dynamic_cast<TGlyphLayers*>(aLayer.Owner())) layers->UpdateConnectAlignment(aLayer);
  aComponent.Changed();
  aLayer.Outline().Changed();
}

}  // namespace

bool TActionOutlineSmartCoordinates::IncludeLayer(TGlyphLayerNew& aLayer) {
  return ComponentAt(aLayer, fElementIndex) != nullptr;
}

void TActionOutlineSmartCoordinates::PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  TOutlineComponent* component = ComponentAt(aLayer, fElementIndex);
  if (!component) return;
  ApplySmartCoordinates(aLayer, *component, fElementIndex, fNewCoordinates, aStream);
}

void TActionOutlineSmartCoordinates::UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  const int32_t index = ReadInt32(aIn);
  const int32_t count = ReadInt32(aIn);
  if (count < 0) RaiseUndoHistoryMisfit();
  TVarCoordinates coordinates;
  if (count > 0) {
    coordinates.LoadFromStreamVL14(aIn);
    // The size is known twice, from the count and from the loaded block. A count of 3 followed by
    // a block that loads as 2 coordinates is a misfit, raised before the component is touched.
    if (coordinates.Count() != count) RaiseUndoHistoryMisfit();
  }
  TOutlineComponent& component = RecordedComponent(aLayer, index);
  // With a count of 0 no block was read, and the default-constructed coordinates are applied. The
  // replaced coordinates go to aOut in the same format, ready for the next replay.
  ApplySmartCoordinates(aLayer, component, index, coordinates, aOut);
}

// ---- stroke attributes ----------------------------------------------------------

namespace {

// The two vectors run in parallel: aAttrs[i] belongs to aIndices[i] and is read without a bounds
// check, so callers must pass equal lengths.
void ApplyStrokeAttrs(TGlyphLayerNew& aLayer, const std::vector<int32_t>& aIndices,
                      const std::vector<TStrokeAttrs>& aAttrs, TStream& aStream) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  WriteInt32(aStream, static_cast<int32_t>(aIndices.size()));
  for (size_t i = 0; i < aIndices.size(); ++i) {
    const int32_t index = aIndices[i];
    WriteInt32(aStream, index);
    const bool valid = elements.ValidIndex(index);
    // An index the layer lacks still gets an entry, filled with default attributes, so the entries
    // match the count written above and keep their fixed size.
    WriteStrokeAttrsRecord(aStream, valid ? elements[index]->StrokeAttrs() : TStrokeAttrs::Default());
    if (valid) elements[index]->SetStrokeAttrs(aAttrs[i]);
  }
  aLayer.Outline().Changed();
}

}  // namespace

void TActionOutlineStrokeAttrs::SetTargets(const std::vector<int32_t>& aIndices,
                                           const std::vector<TStrokeAttrs>& aAttrs) {
  // Checked before either field is assigned, so a refused call keeps the earlier targets.
  if (aIndices.size() != aAttrs.size()) throw EListError("The stroke attributes do not match the element indexes");
  fElementIndices = aIndices;
  fNewAttrsPerElement = aAttrs;
}

void TActionOutlineStrokeAttrs::PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  // Repeated here because ApplyStrokeAttrs depends on it; the throw comes before anything is
  // written or changed.
  if (fElementIndices.size() != fNewAttrsPerElement.size())
    throw EListError("The stroke attributes do not match the element indexes");
  ApplyStrokeAttrs(aLayer, fElementIndices, fNewAttrsPerElement, aStream);
}

void TActionOutlineStrokeAttrs::UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  const int32_t count = ReadInt32(aIn);
  if (count < 0) RaiseUndoHistoryMisfit();
  // The count comes from the record, so the space its entries need is checked before the vectors
  // grow. The product is 64-bit: a count of 1,000,000,000 times the 4 index bytes alone exceeds
  // the int32 range.
  aIn.CheckRemaining(static_cast<int64_t>(count) * (4 + kStrokeAttrsRecordSize));
  std::vector<int32_t> indices;
  std::vector<TStrokeAttrs> attrs;
  // All entries are read before the first is applied, so a read that fails midway leaves the
  // layer's strokes as they were.
  for (int32_t i = 0; i < count; ++i) {
    indices.push_back(ReadInt32(aIn));
    attrs.push_back(ReadStrokeAttrsRecord(aIn));
  }
  ApplyStrokeAttrs(aLayer, indices, attrs, aOut);
}

}  // namespace vc
