#pragma once
// The font document's commands that the glyph canvas calls directly, not
// through the glyph selection helper: the anchors of a master or of the
// edited helper layer, the anchor dialog, the colour members, and tracing
// the free-draw sketch into contours. Each change is one undo step of the
// document. The glyph window hands the controller the object that carries
// them out; the controller never owns or queries it.

#include <cstdint>
#include <string>

#include "fontdata/font_data_types_geometry.h"

namespace vc {

class TBitmap32;
class TFontMaster;
class TGlyphContainer;

class IGlyphCanvasCommands {
public:
  virtual ~IGlyphCanvasCommands() = default;

  // ---- anchors (an anchor is named by class index, mark side and slot)
  // Moves the glyph's anchor at aMaster to (aX, aY), also when it is there.
  virtual void ModifyAnchor(TGlyphContainer& aGlyph, TFontMaster& aMaster, int32_t aAnchorClassIndex, bool aMark,
                            int32_t aComponentIndex, int32_t aX, int32_t aY) = 0;
  // The same for the anchor of the edited helper layer.
  virtual void ActionModifyHelperAnchor(int32_t aAnchorClassIndex, bool aMark, int32_t aComponentIndex, int32_t aX,
                                        int32_t aY) = 0;
  // Moves the selected anchors of the edited helper layer.
  virtual void ActionMoveHelperAnchors(int32_t aDiffX, int32_t aDiffY) = 0;
  // Deletes the glyph's selected anchors at aMaster.
  virtual void DeleteAnchors(TGlyphContainer& aGlyph, TFontMaster& aMaster) = 0;
  // Deletes the selected anchors of the edited helper layer.
  virtual void DeleteHelperLayerAnchors() = 0;
  // The anchor dialog for one anchor of the glyph at aMaster.
  virtual void EditAnchor(TGlyphContainer& aGlyph, TFontMaster& aMaster, int32_t aAnchorClassIndex, bool aMark,
                          int32_t aComponentIndex, int32_t aX, int32_t aY) = 0;

  // ---- colour members
  virtual void ApplyColorPaletteIndex(int32_t aGlyphIndex, int32_t aMemberIndex, int32_t aPaletteIndex) = 0;
  virtual void DeleteSelectedColorGlyphs(int32_t aGlyphIndex) = 0;
  virtual void CopyGlyphAsColor(int32_t aGlyphIndex) = 0;

  // ---- sketch
  // Traces aBitmap (aMultiplier font units per pixel, its lower left corner
  // at aPosition in font units) into contours added to the shown layer as
  // one step titled aTitle.
  virtual void ImportFromFreeDraw(const TBitmap32& aBitmap, double aMultiplier, const TPoint& aPosition,
                                  const std::string& aTitle) = 0;
};

}  // namespace vc
