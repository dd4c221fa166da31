// The colour forms of a glyph: its COLR layers drawn as an SVG document or
// turned into components of its master layers, and the drawing mode a glyph
// resolves "colour if available" to.

#include <memory>
#include <string>
#include <vector>

#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "runtime/utils_format.h"

namespace vc {

// Resolves the automatic mode in a fixed order: COLR layers, then an SVG document, then
// monochrome. An explicit mode is returned unchanged, even if the glyph has no data for it.
TGlyphDrawMode TGlyphContainer::ModeNormalized(TGlyphDrawMode aMode) const {
  if (aMode != TGlyphDrawMode::gdmColorIfAvailable) return aMode;
  if (Extras().ColorGlyphs.Count() > 0) return TGlyphDrawMode::gdmColorCOLR;
  return !Extras().ColorSVGDocument.Bytes().empty() ? TGlyphDrawMode::gdmColorSVG : TGlyphDrawMode::gdmMonochrome;
}

void TGlyphContainer::ConvertCOLRtoSVG(bool aIncludeCPAL, bool aSingleLine, int32_t aStrokeWidth,
                                       int32_t aColorPaletteIndex) {
  // The text is complete before the document changes: a palette or entry
  // the font lacks raises with the old document in place.
  std::string text;
  // A glyph without colour layers skips this block, so its text stays empty and the SVG document
  // is emptied below.
  if (Extras().ColorGlyphs.Count() > 0) {
    const TFontPalette* palette = nullptr;
    auto paint = [&](const char* aName, int32_t aEntry) {
      // The foreground entry has no palette colour. It follows the text colour of the surrounding
      // document, and the palette is not touched for it.
      if (aEntry == kForegroundPaletteEntry) return SafeFormat("%s=\"currentColor\"", {aName});
      // Fetched at the first entry that needs it, so a glyph drawn in the foreground colour alone
      // converts without any palette.
      if (!palette) palette = &fFontContainer->Palettes().Items(aColorPaletteIndex);
      const TAlphaColor color = palette->Colors(aEntry);
      // The colour is packed as alpha, red, green, blue from the highest byte down. 0x80FF0000
      // gives fill="#FF0000" and, for 128 / 255, fill-opacity="0.50196078".
      const int64_t alpha = (color >> 24) & 0xFF, red = (color >> 16) & 0xFF, green = (color >> 8) & 0xFF,
                    blue = color & 0xFF;
      // The variable form lets a style sheet replace the palette entry; the hexadecimal value is
      // its fallback.
      std::string result = aIncludeCPAL
                               ? SafeFormat("%s=\"var(--color%d, #%.2X%.2X%.2X)\"", {aName, aEntry, red, green, blue})
                               : SafeFormat("%s=\"#%.2X%.2X%.2X\"", {aName, red, green, blue});
      if (alpha != 255)
        result += " " + SafeFormat("%s-opacity=\"%.8f\"", {aName, static_cast<double>(alpha) / 255.0});
      return result;
    };
    const char* kLineEnd = "\r\n";
    // Font outlines have y pointing up and SVG has it pointing down, hence the flip around all
    // layers.
    text = "<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\"><g transform=\"scale(1,-1)\">";
    text += kLineEnd;
    for (int32_t i = 0; i < Extras().ColorGlyphs.Count(); ++i) {
      const TColorGlyph& layer = Extras().ColorGlyphs.Items(i);
      std::string attributes;
      if (aSingleLine)
        attributes = "fill=\"none\" " + paint("stroke", layer.fPaletteEntryIndex) +
                     SafeFormat(" stroke-width=\"%d\" stroke-linecap=\"round\" stroke-linejoin=\"round\"",
                                {aStrokeWidth});
      else
        attributes = paint("fill", layer.fPaletteEntryIndex);
      // Tested after the paint is made, so a palette entry the font lacks raises even for a layer
      // without a glyph.
      if (!layer.fGlyph) continue;
      if (const TOutlineBase* outline = layer.fGlyph->MainOutline()) {
        text += outline->ToPath(aSingleLine, attributes);
        text += kLineEnd;
      }
    }
    text += "</g></svg>";
    text += kLineEnd;
  }
  SetColorSVGBytes(text.data(), static_cast<int64_t>(text.size()));
  PropertyChanged();
}

namespace {

// Appends a copy of aElement to aDest; a component keeps placing the very
// glyph it placed.
void CopyElement(TOutlineElements& aDest, const TOutlineElement& aElement) {
  // Stays null for an element that is neither a path nor a component; such an element is not
  // copied.
  TOutlineElement* added = nullptr;
  if (const TOutlinePath* path = aElement.AsPath()) {
    TOutlinePath* p = aDest.AddPath(TBezierCurve::bcQuadraticTTF);
    p->Flags = path->Flags;
    p->Contour().Assign(path->Contour());
    added = p;
  } else if (const TOutlineComponent* component = aElement.AsComponent()) {
    TOutlineComponent* c = aDest.AddComponent();
    c->Flags = component->Flags;
    c->Component().AssignEx(component->Component());
    added = c;
  }
  if (added) added->CopyAttributesFrom(aElement);
}

}  // namespace

// Rebuilds the outline of each master layer from the colour layers, in their order. All checks
// come before the first change, so a refused conversion leaves the outlines as they were.
void TGlyphContainer::ConvertCOLRtoMono() {
  if (Extras().ColorGlyphs.Count() == 0) return;
  // The test below goes by glyph index, so the indexes have to be current first.
  if (fFontContainer) fFontContainer->UpdateIndexes();
  // A layer glyph built from this glyph would make the glyph contain itself.
  for (int32_t i = 0; i < Extras().ColorGlyphs.Count(); ++i) {
    const TGlyphContainer* glyph = Extras().ColorGlyphs.Items(i).fGlyph;
    if (glyph && glyph != this && glyph->UsesGlyph(fGlyphIndex))
      throw FontException(SafeFormat("The colour layer %s of %s uses %s: it cannot become a component of it.",
                                     {glyph->Name(), fName, fName}));
  }
  for (int32_t j = 0; j < fLayers->Count(); ++j) {
    TGlyphLayerNew* layer = fLayers->Items(j);
    if (layer->LayerKind() != TGlyphLayerKind::glkMaster) continue;
    TOutlineBase& outline = layer->Outline();
    // Built beside the old outline because a layer may be the glyph itself, whose elements are
    // read from that outline. Clearing it earlier would lose them.
    auto fresh = std::make_unique<TOutlineElements>(&outline);
    for (int32_t i = 0; i < Extras().ColorGlyphs.Count(); ++i) {
      TGlyphContainer* glyph = Extras().ColorGlyphs.Items(i).fGlyph;
      if (!glyph) continue;
      // The glyph cannot be its own component, so its elements are copied into the place of the
      // layer.
      if (glyph == this) {
        for (const auto& element : outline.Elements()) CopyElement(*fresh, *element);
      } else {
        fresh->AddComponent()->Component().SetGlyph(glyph);
      }
    }
    outline.Clear();
    outline.Elements().TakeOver(*fresh);
    outline.Changed();
  }
}

void TFontContainer::ConvertCOLRtoSVG(bool aIncludeCPAL, bool aSingleLine) {
  // Integer division: 1000 units per em give a stroke of 31, and 2048 give 64.
  const int32_t strokeWidth = static_cast<int32_t>(fGlobalMetrics.fUnitsPerEm) / 32;
  const int32_t palette = ColorPaletteIndex();
  // A glyph without colour layers would only have its empty document
  // emptied again: it is left alone, unmarked.
  BeginUpdate();
  try {
    for (TGlyphContainer* glyph : fItems)
      if (glyph->ColorSVGDocument().Bytes().empty() && glyph->ColorGlyphs().Count() > 0)
        glyph->ConvertCOLRtoSVG(aIncludeCPAL, aSingleLine, strokeWidth, palette);
  } catch (...) {
    // Every BeginUpdate needs its EndUpdate, also when a glyph raises; the exception then passes
    // on to the caller.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// When it returns false, for an index out of range or a layer without a glyph, aBox is left as the
// caller set it.
bool TGlyphContainer::HostColorLayerBoundingBox(TBaseLayer* aBaseLayer, int32_t aIndex, TDoubleRect& aBox) {
  if (!Extras().ColorGlyphs.ValidIndex(aIndex)) return false;
  TGlyphContainer* glyph = Extras().ColorGlyphs.Items(aIndex).fGlyph;
  if (!glyph) return false;
  aBox = glyph->BoundingBoxInk(aBaseLayer);
  return true;
}

}  // namespace vc
