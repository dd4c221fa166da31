#pragma once
// Small record helpers the outline actions share: the record versions their
// element and outline records are read back with, the checked Boolean of a
// record, the swap of a layer's whole outline and element-selection checks.

#include <cstdint>

#include "document/font_actions.h"
#include "fontdata/font_stream_helpers.h"
#include "outline/glyph_layer_new.h"
#include "outline/outline_elements.h"
#include "runtime/streams_stream.h"

namespace vc {

// The version a layer's precise outline record is read back with.
inline constexpr uint32_t kActionOutlineRecordVersion = 21;
// The version one element's project record is read back with.
inline constexpr uint32_t kActionElementRecordVersion = 27;

// A recorded Boolean that must be 0 or 1; anything else is a misfit.
inline bool ReadActionFlag(TStream& aIn) {
  const uint8_t value = ReadUInt8(aIn);
  if (value > 1) RaiseUndoHistoryMisfit();
  return value == 1;
}

// Writes aLayer's current outline to aOut and reads the recorded one from
// aIn (the layer's selection is emptied by the read).
inline void SwapLayerOutline(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  aLayer.SaveOutlineToStream(aOut);
  aLayer.LoadOutlineFromStream(aIn, kActionOutlineRecordVersion);
}

// Every index of aSelection names an element of aElements; otherwise the
// record does not fit the font.
inline void CheckRecordedElements(const TOutlineElements& aElements, const TElementSelection& aSelection) {
  for (const TElementSelectionItem& item : aSelection.Items())
    if (!aElements.ValidIndex(item.ElementIndex)) RaiseUndoHistoryMisfit();
}

}  // namespace vc
