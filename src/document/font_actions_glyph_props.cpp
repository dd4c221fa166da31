// Tags, glyph type and glyph properties.

#include "document/font_actions_glyph_props.h"

#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "outline/glyph_layers.h"

namespace vc {

namespace {

// The glyph's tag, then every layer's tag in layer-list order.
void SaveGlyphTags(TGlyphContainer& aGlyph, TStream& aStream) {
  // No layer count is written, so a record fits only a glyph with the same number of layers in the
  // same order as when it was saved.
  aGlyph.TagObject().SaveToStream(aStream);
  TGlyphLayers& layers = *aGlyph.Layers();
  for (int32_t i = 0; i < layers.Count(); ++i) layers[i]->SaveTagToStream(aStream);
}

// Reads in exactly the order SaveGlyphTags writes; a change to one needs the same change to the
// other. The glyph is notified once, after the last layer, so listeners do not see a half-restored
// set of tags.
void LoadGlyphTags(TGlyphContainer& aGlyph, TStream& aStream) {
  aGlyph.LoadTagFromStream(aStream);
  TGlyphLayers& layers = *aGlyph.Layers();
  for (int32_t i = 0; i < layers.Count(); ++i) layers[i]->LoadTagFromStream(aStream);
  aGlyph.TagPropertyChanged();
}

int LayerTagIndex(const TGlyphLayerNew& aLayer) { return aLayer.TagObject().TagIndex(); }

}  // namespace

// ---- TActionTagChange ------------------------------------------------------

TActionTagChange::TActionTagChange(TFontContainer* aFontContainer, TActionType aActionType, TSelectionTarget aTarget)
    : TActionBase(aFontContainer, aActionType, aTarget),
      fTagObject(std::make_unique<TTagObject>(aFontContainer ? &aFontContainer->Tags() : nullptr)) {}

// Starts from the answer "all the same", which PrepareGlyph and PrepareLayer can only turn to
// false. An action tag without an index starts as false, so toggling never applies to it. With
// action tag 3, prepared tags 3, 3 keep it true and 3, 5 make it false.
void TActionTagChange::Prepare() {
  fAllSame = fTagObject->TagType() == TTagType::ttIndex && fTagObject->TagIndex() >= 0;
}

void TActionTagChange::PrepareGlyph(TGlyphContainer& aGlyph) {
  if (aGlyph.TagObject().TagIndex() != fTagObject->TagIndex()) fAllSame = false;
}

void TActionTagChange::PrepareLayer(TGlyphLayerNew& aLayer) {
  if (LayerTagIndex(aLayer) != fTagObject->TagIndex()) fAllSame = false;
}

// Has to run after the prepare calls and before the perform calls: it turns the action's own tag
// into ttNone, and PerformGlyph and PerformLayer then apply that as an ordinary removal.
bool TActionTagChange::Perform() {
  if (fAllSame && fToggle) fTagObject->SetTagType(TTagType::ttNone);
  return true;
}

bool TActionTagChange::PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) {
  // The glyph's tag and all layer tags are saved whatever the target, even where only some of them
  // change. UndoGlyph can therefore read the record without looking at the target.
  SaveGlyphTags(aGlyph, aStream);
  TGlyphLayers& layers = *aGlyph.Layers();
  if (Target() == TSelectionTarget::stAllLayers) {
    for (int32_t i = 0; i < layers.Count(); ++i) layers[i]->AssignTag(*fTagObject);
  } else {
    aGlyph.AssignTag(*fTagObject);
    // Only master layers lose their tags along with the glyph; layers of other kinds keep theirs.
    // Setting a real tag leaves every layer's tag alone.
    if (fTagObject->TagType() == TTagType::ttNone)
      for (int32_t i = 0; i < layers.Count(); ++i)
        if (layers[i]->LayerKind() == TGlyphLayerKind::glkMaster) layers[i]->AssignTag(*fTagObject);
  }
  aGlyph.TagPropertyChanged();
  return true;
}

void TActionTagChange::PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  aLayer.SaveTagToStream(aStream);
  const int index = fTagObject->TagIndex();
  TGlyphContainer* glyph = fFontContainer->Items(aLayer.GlyphIndex());
  // With action index 2, a layer whose glyph has tag 2 is cleared, while a layer whose glyph has
  // tag 5 gets tag 2. The test for index >= 0 keeps two tags without an index from counting as a
  // match.
  if (index >= 0 && glyph && glyph->TagObject().TagIndex() == index) {
    TTagObject none(&fFontContainer->Tags());
    aLayer.AssignTag(none);
  } else {
    aLayer.AssignTag(*fTagObject);
  }
  // The layer is tagged even when its glyph index finds no glyph; only the notification is left
  // out.
  if (glyph) glyph->TagPropertyChanged();
}

void TActionTagChange::UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) {
  // The current tags must go to aOut before the load overwrites them. Both streams have the same
  // layout, so the output serves as the record for the opposite step.
  SaveGlyphTags(aGlyph, aOut);
  LoadGlyphTags(aGlyph, aIn);
}

void TActionTagChange::UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  aLayer.SaveTagToStream(aOut);
  aLayer.LoadTagFromStream(aIn);
  if (TGlyphContainer* glyph = fFontContainer->Items(aLayer.GlyphIndex())) glyph->TagPropertyChanged();
}

// ---- TActionGlyphTypeChange -----------------------------------------------

bool TActionGlyphTypeChange::PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) {
  WriteUInt8(aStream, static_cast<uint8_t>(aGlyph.OTType()));
  aGlyph.SetOTType(fOpenTypeType);
  return true;
}

void TActionGlyphTypeChange::UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) {
  const uint8_t type = ReadUInt8(aIn);
  // The range is checked before the cast and before anything is written, so a bad record leaves
  // the glyph and aOut untouched. The test takes gotAuto as the highest value; an enumerator
  // placed after it would be refused here.
  if (type > static_cast<uint8_t>(TGlyphOpenTypeType::gotAuto)) RaiseUndoHistoryMisfit();
  WriteUInt8(aOut, static_cast<uint8_t>(aGlyph.OTType()));
  aGlyph.SetOTType(static_cast<TGlyphOpenTypeType>(type));
}

// ---- TActionGlyphPropertyChange -------------------------------------------

namespace {

// Writes the glyph's current value of aCode to aOut and applies the new one.
void ApplyGlyphProperty(TFontContainer& aFont, TGlyphContainer& aGlyph, TGlyphProperty aCode,
                        const std::string& aText, int32_t aCount, TStream& aOut) {
  // Each case writes the old value before setting the new one, in the form that UndoGlyph reads
  // back. A new property needs a case here and a matching read there, or the stream runs out of
  // step.
  switch (aCode) {
    case TGlyphProperty::gpNote:
      WriteUnicodeString(aOut, aGlyph.GlyphNote());
      aGlyph.SetGlyphNote(aText);
      break;
    case TGlyphProperty::gpName:
      WriteUnicodeString(aOut, aGlyph.Name());
      // The name that ends up on the glyph can differ from aText if another glyph already uses it.
      aGlyph.SetName(aFont.ForceUniqueGlyphName(&aGlyph, aText));
      break;
    case TGlyphProperty::gpLigaCount:
      WriteInt32(aOut, aGlyph.LigaCompCount());
      aGlyph.SetLigaCompCount(aCount);
      break;
    default: break;
  }
  aGlyph.TypePropertyChanged();
}

}  // namespace

std::string TActionGlyphPropertyChange::GetName() const {
  switch (fGlyphProperty) {
    case TGlyphProperty::gpNote: return "Set Glyph Note";
    case TGlyphProperty::gpName: return "Set Glyph Name";
    default: return "Set Glyph Property";
  }
}

bool TActionGlyphPropertyChange::PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) {
  // The code leads the record, so undo takes the property from the stream and does not depend on
  // fGlyphProperty.
  WriteInt32(aStream, static_cast<int32_t>(fGlyphProperty));
  ApplyGlyphProperty(*fFontContainer, aGlyph, fGlyphProperty, fValueStr, fValueInt, aStream);
  return true;
}

void TActionGlyphPropertyChange::UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) {
  const int32_t code = ReadInt32(aIn);
  // Codes up to gpAH pass, including those that carry no value; for them nothing more is read, and
  // ApplyGlyphProperty only notifies the glyph.
  if (code < 0 || code > static_cast<int32_t>(TGlyphProperty::gpAH)) RaiseUndoHistoryMisfit();
  const TGlyphProperty property = static_cast<TGlyphProperty>(code);
  WriteInt32(aOut, code);
  std::string text;
  int32_t count = 0;
  if (property == TGlyphProperty::gpNote || property == TGlyphProperty::gpName)
    text = ReadUnicodeString(aIn);
  else if (property == TGlyphProperty::gpLigaCount)
    count = ReadInt32(aIn);
  ApplyGlyphProperty(*fFontContainer, aGlyph, property, text, count, aOut);
}

}  // namespace vc
