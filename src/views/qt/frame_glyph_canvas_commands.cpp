/*
 * Hands each canvas edit straight to the command of the same name on fDocument, arguments
 * unchanged and in the same order, with no check, state or result of its own.
 */
#include "views/qt/frame_glyph_canvas_commands.h"

#include "document/document_glyph_edit_commands.h"
#include "document/true_type_font_manager.h"

namespace vc {

using C = TDocumentGlyphCanvasCommands;

// One row per command: the document's command of that name.
// clang-format off
void C::ModifyAnchor(TGlyphContainer& g, TFontMaster& m, int32_t c, bool mark, int32_t i, int32_t x, int32_t y) { fDocument.ModifyAnchor(g, m, c, mark, i, x, y); }
// Unlike ModifyAnchor, the helper commands pass no glyph or master, so what they act on is settled
// behind fDocument.
void C::ActionModifyHelperAnchor(int32_t c, bool mark, int32_t i, int32_t x, int32_t y) { fDocument.ActionModifyHelperAnchor(c, mark, i, x, y); }
void C::ActionMoveHelperAnchors(int32_t dx, int32_t dy) { fDocument.ActionMoveHelperAnchors(dx, dy); }
void C::DeleteAnchors(TGlyphContainer& g, TFontMaster& m) { fDocument.DeleteAnchors(g, m); }
void C::DeleteHelperLayerAnchors() { fDocument.DeleteHelperLayerAnchors(); }
// Same parameter list as ModifyAnchor: calling one for the other still compiles.
void C::EditAnchor(TGlyphContainer& g, TFontMaster& m, int32_t c, bool mark, int32_t i, int32_t x, int32_t y) { fDocument.EditAnchor(g, m, c, mark, i, x, y); }
// Three plain int32_t in a row; swapped arguments would compile without a warning.
void C::ApplyColorPaletteIndex(int32_t g, int32_t member, int32_t palette) { fDocument.ApplyColorPaletteIndex(g, member, palette); }
void C::DeleteSelectedColorGlyphs(int32_t g) { fDocument.DeleteSelectedColorGlyphs(g); }
void C::CopyGlyphAsColor(int32_t g) { fDocument.CopyGlyphAsColor(g); }
void C::ImportFromFreeDraw(const TBitmap32& b, double k, const TPoint& at, const std::string& title) { fDocument.ImportFromFreeDraw(b, k, at, title); }
// clang-format on

}  // namespace vc
