// The overview's commands on its selected glyphs: each copies the list's
// selection into the document, then hands the work to the document (which
// decides what an empty selection means).

#include "document/true_type_font_manager.h"
#include "views/qt/font_overview_selection.h"

namespace vc {

namespace {

using T = TSelectionTarget;

}  // namespace

// SyncNeeded comes first because the action receives a target but no glyphs: it works on the
// document's own selection, which would otherwise still be the one from an earlier command. The
// other glyph commands below rely on the same order. stGlyphs is the target of the background
// commands and of MakeGlyphsEmpty.
void TFontOverViewFrmSelectionHelper::ClearBackground() {
  SyncNeeded();
  fFontManager->ActionOutlineClearBackground(T::stGlyphs);
}

void TFontOverViewFrmSelectionHelper::SetAsBackground() {
  SyncNeeded();
  fFontManager->ActionOutlineSetAsBackground(T::stGlyphs);
}

void TFontOverViewFrmSelectionHelper::SwapWithBackground() {
  SyncNeeded();
  fFontManager->ActionOutlineSwapWithBackground(T::stGlyphs);
}

void TFontOverViewFrmSelectionHelper::Colorize() {
  SyncNeeded();
  fFontManager->ActionGlyphColorize();
}

void TFontOverViewFrmSelectionHelper::ColrToMono() {
  SyncNeeded();
  fFontManager->ActionGlyphCOLRtoMono();
}

void TFontOverViewFrmSelectionHelper::ColrToSvg() {
  SyncNeeded();
  fFontManager->ActionGlyphCOLRtoSVG();
}

void TFontOverViewFrmSelectionHelper::Decolorize() {
  SyncNeeded();
  fFontManager->ActionGlyphDecolorize();
}

void TFontOverViewFrmSelectionHelper::CompleteComposites(TCompleteCompositesAction aAction) {
  SyncNeeded();
  fFontManager->CompleteComposites(aAction);
}

void TFontOverViewFrmSelectionHelper::CompositesAutoAttach(bool aActivate) {
  SyncNeeded();
  fFontManager->CompositesAutoAttach(aActivate);
}

// The operation is passed through unchanged, but the target is fixed to stAllLayers, unlike the
// background commands with stGlyphs. Decompose, DecomposePathDecorations, FlattenOutlines and the
// curve conversion fix the same target.
void TFontOverViewFrmSelectionHelper::ContoursOperation(TMSIOperation aOperation) {
  SyncNeeded();
  fFontManager->ContoursOperation(aOperation, T::stAllLayers);
}

void TFontOverViewFrmSelectionHelper::Copy() {
  SyncNeeded();
  fFontManager->CopySelectedGlyphs();
}

void TFontOverViewFrmSelectionHelper::Cut() {
  SyncNeeded();
  fFontManager->CutSelectedGlyphs();
}

void TFontOverViewFrmSelectionHelper::Delete() {
  SyncNeeded();
  fFontManager->DeleteSelectedGlyphs();
}

// Here, as in Tag, the caller picks the target, so the same command can serve different scopes;
// the glyphs still come from the synced selection.
void TFontOverViewFrmSelectionHelper::CustomTagColor(TAlphaColor aTagColor, TSelectionTarget aTarget) {
  SyncNeeded();
  fFontManager->ActionGlyphTagCustom(aTagColor, aTarget);
}

void TFontOverViewFrmSelectionHelper::Tag(int32_t aTag, bool aToggle, TSelectionTarget aTarget) {
  SyncNeeded();
  fFontManager->ActionGlyphTagIndex(aTag, aToggle, aTarget);
}

void TFontOverViewFrmSelectionHelper::Decompose() {
  SyncNeeded();
  fFontManager->ActionGlyphDecompose(T::stAllLayers);
}

void TFontOverViewFrmSelectionHelper::DecomposePathDecorations() {
  SyncNeeded();
  fFontManager->ActionDecomposePathDecorations(T::stAllLayers);
}

void TFontOverViewFrmSelectionHelper::FlattenOutlines() {
  SyncNeeded();
  fFontManager->ActionFlattenOutlines(T::stAllLayers);
}

void TFontOverViewFrmSelectionHelper::IncludeExports(int32_t aTag) {
  SyncNeeded();
  fFontManager->ActionGlyphExportChange(aTag);
}

void TFontOverViewFrmSelectionHelper::MakeGlyphsEmpty() {
  SyncNeeded();
  fFontManager->ActionGlyphMakeEmpty(T::stGlyphs);
}

void TFontOverViewFrmSelectionHelper::OptimizeContours() {
  SyncNeeded();
  fFontManager->OptimizeContours();
}

void TFontOverViewFrmSelectionHelper::SelectedGlyphsConvertGlyphOutlines(TBezierCurve aConvertTo) {
  SyncNeeded();
  fFontManager->ActionConvertCurves(aConvertTo, T::stAllLayers);
}

void TFontOverViewFrmSelectionHelper::SetType(TGlyphOpenTypeType aType) {
  SyncNeeded();
  fFontManager->ActionGlyphType(aType);
}

void TFontOverViewFrmSelectionHelper::AddCompositeGlyphMember() {
  SyncNeeded();
  fFontManager->ShowAddCompositeGlyphMember();
}

void TFontOverViewFrmSelectionHelper::CustomFormula() {
  SyncNeeded();
  fFontManager->CustomFormula();
}

void TFontOverViewFrmSelectionHelper::SaveSVG() {
  SyncNeeded();
  fFontManager->SaveSVG();
}

void TFontOverViewFrmSelectionHelper::ShowInsertGlyphs() {
  SyncNeeded();
  fFontManager->ShowInsertGlyphs();
}

void TFontOverViewFrmSelectionHelper::Transform() {
  SyncNeeded();
  fFontManager->Transform();
}

void TFontOverViewFrmSelectionHelper::ImportImage() {
  // The count is tested before the sync, so with zero or two cells selected the document's
  // selection is left untouched as well.
  if (Count() != 1) return;
  SyncNeeded();
  fFontManager->ImportImage();
}

int32_t TFontOverViewFrmSelectionHelper::ShowUsedBy() {
  SyncNeeded();
  // The argument is the document's own list, which SyncNeeded has just filled; reading it before
  // the sync would ask about the previous selection.
  return fFontManager->ShowUsedBy(fFontManager->SelectedGlyphList());
}

// Works on characters, so it fills the document's character list through SyncCharacters and leaves
// its glyph list alone. What goes depends on the kind of row: for a glyph with two code points, a
// selected character row contributes its one character, while a row without a character
// contributes both.
void TFontOverViewFrmSelectionHelper::CharacterDelete() {
  SyncCharacters();
  fFontManager->DeleteSelectedCharacters();
}

}  // namespace vc
