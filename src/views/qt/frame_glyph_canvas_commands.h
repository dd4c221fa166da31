#pragma once
// The document commands a glyph window's canvas calls directly (anchors,
// colour members, tracing the sketch), on the window's font document. Each
// runs the document's command where it has one; until then it raises
// "This command is not available yet." (FontException) and changes
// nothing, and the application's handler shows the text. One per glyph
// window, made and owned by it; no state but the document.

#include "editor/glyph_canvas_commands.h"

namespace vc {

class TTrueTypeFontManager;

class TDocumentGlyphCanvasCommands final : public IGlyphCanvasCommands {
public:
  explicit TDocumentGlyphCanvasCommands(TTrueTypeFontManager& aDocument) : fDocument(aDocument) {}
  TTrueTypeFontManager& Document() const { return fDocument; }

  void ModifyAnchor(TGlyphContainer& aGlyph, TFontMaster& aMaster, int32_t aAnchorClassIndex, bool aMark,
                    int32_t aComponentIndex, int32_t aX, int32_t aY) override;
  void ActionModifyHelperAnchor(int32_t aAnchorClassIndex, bool aMark, int32_t aComponentIndex, int32_t aX,
                                int32_t aY) override;
  void ActionMoveHelperAnchors(int32_t aDiffX, int32_t aDiffY) override;
  void DeleteAnchors(TGlyphContainer& aGlyph, TFontMaster& aMaster) override;
  void DeleteHelperLayerAnchors() override;
  void EditAnchor(TGlyphContainer& aGlyph, TFontMaster& aMaster, int32_t aAnchorClassIndex, bool aMark,
                  int32_t aComponentIndex, int32_t aX, int32_t aY) override;
  void ApplyColorPaletteIndex(int32_t aGlyphIndex, int32_t aMemberIndex, int32_t aPaletteIndex) override;
  void DeleteSelectedColorGlyphs(int32_t aGlyphIndex) override;
  void CopyGlyphAsColor(int32_t aGlyphIndex) override;
  void ImportFromFreeDraw(const TBitmap32& aBitmap, double aMultiplier, const TPoint& aPosition,
                          const std::string& aTitle) override;

private:
  TTrueTypeFontManager& fDocument;
};

}  // namespace vc
