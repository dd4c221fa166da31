#pragma once
// Glyph actions on a glyph's colour data: its COLR layers (colour-glyph
// members, each a glyph with a palette entry) and its colour SVG document.
// Colorize makes the glyph a one-layer colour glyph of itself, Decolorize
// removes all colour data, COLR-to-SVG draws an SVG document from the COLR
// layers, SVG-from-stream replaces the SVG document by given bytes. Each
// replay swaps the recorded data with the current one (redo is undo).
//
// Records: Colorize and Decolorize the colour layers
// (TGlyphContainer::SaveColorDataToStream), then the SVG document
// (ColorSVGDocumentToStreamEx); the two SVG actions the SVG document.

#include "document/font_actions.h"

namespace vc {

class TActionGlyphColorize : public TActionBase {
public:
  using TActionBase::TActionBase;
  // The font's current palette entry paints the new layer.
  bool PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) override;
  void UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) override;
};

class TActionGlyphDecolorize : public TActionBase {
public:
  using TActionBase::TActionBase;
  // Only glyphs with colour data take part.
  bool IncludeGlyph(TGlyphContainer& aGlyph) override;
  bool PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) override;
  void UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) override;
};

class TActionGlyphCOLRtoSVG : public TActionBase {
public:
  using TActionBase::TActionBase;
  // Draw the COLR layers as stroked single lines.
  bool SingleLine() const { return fSingleLine; }
  void SetSingleLine(bool aValue) { fSingleLine = aValue; }
  // Without the palette embedded, stroke width units per em div 32, the
  // font's current palette. Raises EListError, before any change, for a
  // palette entry the font lacks.
  bool PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) override;
  void UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) override;

private:
  bool fSingleLine = false;
};

class TActionGlyphColorSVGFromStream : public TActionBase {
public:
  using TActionBase::TActionBase;
  // The new document (not owned); all its bytes are taken, an empty or
  // missing stream empties the document.
  TStream* Stream() const { return fStream; }
  void SetStream(TStream* aValue) { fStream = aValue; }
  bool PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) override;
  void UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) override;

private:
  TStream* fStream = nullptr;
};

}  // namespace vc
