#include "views/qt/frame_glyph_canvas_commands.h"

#include "document/document_glyph_edit_commands.h"
#include "document/true_type_font_manager.h"

namespace vc {

using C = TDocumentGlyphCanvasCommands;

// One row per command: the document's command, or the message while the
// document has none.
// clang-format off
void C::ModifyAnchor(TGlyphContainer&, TFontMaster&, int32_t, bool, int32_t, int32_t, int32_t) { RaiseGlyphCommandNotAvailable(); }
void C::ActionModifyHelperAnchor(int32_t, bool, int32_t, int32_t, int32_t) { RaiseGlyphCommandNotAvailable(); }
void C::ActionMoveHelperAnchors(int32_t, int32_t) { RaiseGlyphCommandNotAvailable(); }
void C::DeleteAnchors(TGlyphContainer&, TFontMaster&) { RaiseGlyphCommandNotAvailable(); }
void C::DeleteHelperLayerAnchors() { RaiseGlyphCommandNotAvailable(); }
void C::EditAnchor(TGlyphContainer&, TFontMaster&, int32_t, bool, int32_t, int32_t, int32_t) { RaiseGlyphCommandNotAvailable(); }
void C::ApplyColorPaletteIndex(int32_t, int32_t, int32_t) { RaiseGlyphCommandNotAvailable(); }
void C::DeleteSelectedColorGlyphs(int32_t) { RaiseGlyphCommandNotAvailable(); }
void C::CopyGlyphAsColor(int32_t) { RaiseGlyphCommandNotAvailable(); }
void C::ImportFromFreeDraw(const TBitmap32&, double, const TPoint&, const std::string&) { RaiseGlyphCommandNotAvailable(); }
// clang-format on

}  // namespace vc
