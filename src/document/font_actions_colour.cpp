// Colour glyph actions.

#include "document/font_actions_colour.h"

#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"

namespace vc {

namespace {

// The colour layers come first, then the SVG document. SwapColour must load them in the same
// order.
void SaveColour(TGlyphContainer& aGlyph, TStream& aStream) {
  aGlyph.SaveColorDataToStream(aStream);
  aGlyph.ColorSVGDocumentToStreamEx(aStream);
}

// Swaps the recorded colour layers and SVG document with the current ones.
void SwapColour(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) {
  // The current data is saved before the loads replace it; otherwise the opposite replay would
  // have nothing to restore.
  SaveColour(aGlyph, aOut);
  aGlyph.LoadColorDataFromStream(aIn);
  aGlyph.ColorSVGDocumentFromStreamEx(aIn);
  // The selection was made on the layers just replaced, so it is dropped.
  aGlyph.ClearColorSelection();
  aGlyph.PropertyChanged();
}

void SwapSVG(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) {
  aGlyph.ColorSVGDocumentToStreamEx(aOut);
  aGlyph.ColorSVGDocumentFromStreamEx(aIn);
  aGlyph.PropertyChanged();
}

}  // namespace

bool TActionGlyphColorize::PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) {
  // Both the layers and the SVG document are recorded, because ClearColor below removes them.
  SaveColour(aGlyph, aStream);
  aGlyph.ClearColor();
  aGlyph.ClearColorSelection();
  // The glyph is added to its own emptied layer list, which leaves it as the single layer.
  aGlyph.EditColorGlyphs().Add(&aGlyph, fFontContainer->ColorPaletteEntryIndex());
  aGlyph.PropertyChanged();
  return true;
}

void TActionGlyphColorize::UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) {
  SwapColour(aGlyph, aIn, aOut);
}

bool TActionGlyphDecolorize::IncludeGlyph(TGlyphContainer& aGlyph) { return aGlyph.HasColor(); }

bool TActionGlyphDecolorize::PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) {
  SaveColour(aGlyph, aStream);
  aGlyph.ClearColor();
  aGlyph.ClearColorSelection();
  aGlyph.PropertyChanged();
  return true;
}

void TActionGlyphDecolorize::UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) {
  SwapColour(aGlyph, aIn, aOut);
}

bool TActionGlyphCOLRtoSVG::PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) {
  // Just the SVG document is recorded, as this is what the conversion replaces and what SwapSVG
  // restores.
  aGlyph.ColorSVGDocumentToStreamEx(aStream);
  // Integer division rounds down: 1000 units per em give a stroke width of 31, and 2048 give 64.
  const int32_t strokeWidth = static_cast<int32_t>(fFontContainer->GlobalMetrics().fUnitsPerEm) / 32;
  aGlyph.ConvertCOLRtoSVG(false, fSingleLine, strokeWidth, fFontContainer->ColorPaletteIndex());
  return true;
}

void TActionGlyphCOLRtoSVG::UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) {
  SwapSVG(aGlyph, aIn, aOut);
}

bool TActionGlyphColorSVGFromStream::PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) {
  aGlyph.ColorSVGDocumentToStreamEx(aStream);
  if (fStream) {
    // The stream is rewound each time, so that every glyph processed gets the whole document and
    // not what an earlier read left.
    fStream->SetPosition(0);
    aGlyph.ColorSVGDocumentFromStream(*fStream, fStream->Size());
  } else {
    aGlyph.EditColorSVGDocument().Clear();
  }
  aGlyph.PropertyChanged();
  return true;
}

void TActionGlyphColorSVGFromStream::UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) {
  // The replay works from recorded bytes alone and does not use fStream, which this action does
  // not own.
  SwapSVG(aGlyph, aIn, aOut);
}

}  // namespace vc
