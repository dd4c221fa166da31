// Background, mask and stroke toggles.

#include "document/font_actions_layer_toggles.h"

#include <cmath>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "outline/glyph_layer_new.h"
#include "outline/outline_elements.h"
#include "runtime/streams_stream.h"

namespace vc {

namespace {

// No element index is stored: a record belongs to the element at the same place in the list. That
// is why UndoLayer insists on an equal count.
void WriteStrokeRecords(TStream& aStream, const TOutlineElements& aElements) {
  WriteInt32(aStream, aElements.Count());
  for (int32_t i = 0; i < aElements.Count(); ++i) WriteStrokeAttrsRecord(aStream, aElements[i]->StrokeAttrs());
}

// NaN and the infinities are refused here, so they cannot reach an element's stroke through a
// damaged record.
double ReadRecordedDouble(TStream& aStream) {
  const double value = ReadDouble(aStream);
  if (!std::isfinite(value)) RaiseUndoHistoryMisfit();
  return value;
}

// The byte is checked before the cast, with ckCalligraphic as the highest accepted kind. A kind
// with a larger value would be refused until this bound moves.
TCapKind ReadRecordedCap(TStream& aStream) {
  const uint8_t value = ReadUInt8(aStream);
  if (value > static_cast<uint8_t>(TCapKind::ckCalligraphic)) RaiseUndoHistoryMisfit();
  return static_cast<TCapKind>(value);
}

}  // namespace

// The fields take 8 + 8 + 4 + 1 + 1 + 1 + 8 = 31 bytes, which must equal kStrokeAttrsRecordSize,
// and their order must match ReadStrokeAttrsRecord.
void WriteStrokeAttrsRecord(TStream& aStream, const TStrokeAttrs& aAttrs) {
  WriteDouble(aStream, aAttrs.Width);
  WriteDouble(aStream, aAttrs.Height);
  WriteInt32(aStream, aAttrs.Pos);
  WriteUInt8(aStream, static_cast<uint8_t>(aAttrs.CapStart));
  WriteUInt8(aStream, static_cast<uint8_t>(aAttrs.CapEnd));
  WriteBoolean(aStream, aAttrs.Fill);
  WriteDouble(aStream, aAttrs.MiterLimit);
}

TStrokeAttrs ReadStrokeAttrsRecord(TStream& aStream) {
  // Checks for the whole record at once, so a short one fails before its first field is read.
  aStream.CheckRemaining(kStrokeAttrsRecordSize);
  TStrokeAttrs attrs;
  attrs.Width = ReadRecordedDouble(aStream);
  attrs.Height = ReadRecordedDouble(aStream);
  attrs.Pos = ReadInt32(aStream);
  attrs.CapStart = ReadRecordedCap(aStream);
  attrs.CapEnd = ReadRecordedCap(aStream);
  attrs.Fill = ReadRecordedFlag(aStream);
  attrs.MiterLimit = ReadRecordedDouble(aStream);
  return attrs;
}

// ---- background ---------------------------------------------------------------

void TActionOutlineBackgroundGeneric::PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  // Saved before the switch, as each of these commands can overwrite the background. An action
  // type not listed below still leaves a record but changes nothing.
  aLayer.SaveBackgroundToStream(aStream);
  switch (ActionType()) {
    case TActionType::atOutlineClearBackground: aLayer.ClearBackground(); break;
    case TActionType::atOutlineAddToBackground: aLayer.CopyToBackground(true); break;
    case TActionType::atOutlineSetAsBackground: aLayer.CopyToBackground(false); break;
    default: break;
  }
}

void TActionOutlineBackgroundGeneric::UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  // The background being replaced is written first; its record has the form just read, so the next
  // replay can run the same way.
  aLayer.SaveBackgroundToStream(aOut);
  aLayer.LoadBackgroundFromStream(aIn);
}

// The stream is unnamed because nothing is recorded at this step: a second swap in DoUndoLayer
// reverses the first.
void TActionOutlineSwapWithBackground::DoPerformLayer(TGlyphLayerNew& aLayer, TStream&) {
  aLayer.SwapWithBackground();
}

void TActionOutlineSwapWithBackground::DoUndoLayer(TGlyphLayerNew& aLayer, TStream&, TStream&) {
  aLayer.SwapWithBackground();
}

// ---- mask -----------------------------------------------------------------------

void TActionOutlineMaskGeneric::PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  // Covers the flags of the layer and not just the selected elements, so the undo needs no
  // selection.
  aLayer.SaveMaskFlagsToStream(aStream);
  TOutlineElements& elements = aLayer.Outline().Elements();
  for (const TElementSelectionItem& item : ElementSelection().Items()) {
    if (!elements.ValidIndex(item.ElementIndex)) continue;
    TOutlineElement& e = *elements[item.ElementIndex];
    switch (ActionType()) {
      case TActionType::atOutlineSetMask: e.SetMask(true); break;
      case TActionType::atOutlineClearMask: e.SetMask(false); break;
      // Each element flips by itself: a selection with one mask on and one off ends with one off
      // and one on.
      case TActionType::atOutlineToggleMask: e.SetMask(!e.Mask()); break;
      default: break;
    }
  }
}

void TActionOutlineMaskGeneric::UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  aLayer.SaveMaskFlagsToStream(aOut);
  aLayer.LoadMaskFlagsFromStream(aIn);
  aLayer.Outline().Changed();
}

// ---- stroke ---------------------------------------------------------------------

void TActionOutlineStrokeGeneric::PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  aLayer.SaveStrokeAttrsToStream(aStream);
  TOutlineElements& elements = aLayer.Outline().Elements();
  // Both records must be written before the loop below changes any width.
  WriteStrokeRecords(aStream, elements);
  for (const TElementSelectionItem& item : ElementSelection().Items()) {
    if (!elements.ValidIndex(item.ElementIndex)) continue;
    TOutlineElement& e = *elements[item.ElementIndex];
    // Works on a copy in which only Width changes, so caps, fill and the other attributes go back
    // unchanged.
    TStrokeAttrs attrs = e.StrokeAttrs();
    switch (ActionType()) {
      case TActionType::atOutlineSetStroke:
        // An element that already has a stroke keeps its width: 20 stays 20, while an unstroked
        // element gets 50.
        if (!e.IsStroked()) attrs.Width = kDefaultStrokeWidth;
        break;
      case TActionType::atOutlineClearStroke: attrs.Width = 0; break;
      // The toggle does not remember a former width. A stroke of 20 goes to 0, and an unstroked
      // element gets 50 whatever it had earlier; only the undo record brings back the 20.
      case TActionType::atOutlineToggleStroke: attrs.Width = e.IsStroked() ? 0 : kDefaultStrokeWidth; break;
      default: break;
    }
    e.SetStrokeAttrs(attrs);
  }
}

void TActionOutlineStrokeGeneric::UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  // The layer's stroke stream is passed over (read into no list): the
  // complete records after it give the state back.
  TOutlineElements none(nullptr);
  // Needed even though its result is dropped, because it moves aIn forward to the count of the
  // complete records.
  none.LoadStrokeAttrsFromStream(aIn);
  const int32_t count = ReadInt32(aIn);
  if (count != elements.Count()) RaiseUndoHistoryMisfit();
  // Checked in 64 bits before the vector reserves memory. Three elements need 93 bytes.
  aIn.CheckRemaining(static_cast<int64_t>(count) * kStrokeAttrsRecordSize);
  std::vector<TStrokeAttrs> recorded;
  recorded.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) recorded.push_back(ReadStrokeAttrsRecord(aIn));

  // By now all input has been read and checked, so a damaged record has raised before aOut or an
  // element is touched. The output repeats the layout of PerformLayer, so this method can also
  // read it.
  aLayer.SaveStrokeAttrsToStream(aOut);
  WriteStrokeRecords(aOut, elements);
  for (int32_t i = 0; i < count; ++i) elements[i]->SetStrokeAttrs(recorded[static_cast<size_t>(i)]);
  aLayer.Outline().Changed();
}

}  // namespace vc
