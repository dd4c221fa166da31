// The font's palettes and the palette entries of its glyphs' colour layers.

#include "model/fontcontainer.h"

#include <algorithm>

#include "fontdata/font_data_types_geometry.h"
#include "fontdata/font_data_types_records.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

// Keeps the palettes, the current palette and entry selection, and the entry numbers stored in the
// glyphs' colour layers consistent with each other. Layers refer to colours by position, so
// inserting or deleting a colour is applied to every palette and the layers' numbers are shifted
// to match. The selection is stored unchecked and corrected when it is read. Wherever a starting
// colour is needed, the entry of the first palette closest to blue is used.
constexpr TAlphaColor kOpaqueBlue = 0xFF0000FFu;

constexpr TAlphaColor kDefaultPalette[] = {
    0xFF000000u, 0xFF808080u, 0xFFC0C0C0u, 0xFFFFFFFFu, 0xFFFF0000u, 0xFFFF7B00u, 0xFFFFD438u,
    0xFFFFF000u, 0xFF08FF00u, 0xFF99FF00u, 0xFFB2F23Du, 0xFF00FFF0u, 0xFF00DDFFu, 0xFFA7F5F0u,
    0xFF0040FFu, 0xFF0088FFu, 0xFFBB00FFu, 0xFFFF0088u, 0xFFFF67B2u};

}  // namespace

void TFontContainer::ClearColorGlyphs() {
  for (TGlyphContainer* glyph : fItems) glyph->ClearColorGlyphs();
}

// Not const, because an index that no longer fits, for example after a palette was deleted, is
// reset to 0 here, without a change notification.
int32_t TFontContainer::ColorPaletteIndex() {
  if (!fPalettes.ValidIndex(fColorPaletteIndex)) fColorPaletteIndex = 0;
  return fColorPaletteIndex;
}

// Stores the value without a range check; ColorPaletteIndex() falls back to 0 when it is read.
void TFontContainer::SetColorPaletteIndex(int32_t aValue) {
  if (aValue == fColorPaletteIndex) return;
  BeginUpdate();
  fColorPaletteIndex = aValue;
  FontSettingsChanged();
  EndUpdate();
}

int32_t TFontContainer::ColorPaletteEntryIndex() {
  if (!fPalettes.ValidEntryIndex(fColorPaletteEntryIndex)) fColorPaletteEntryIndex = 0;
  return fColorPaletteEntryIndex;
}

TFontPalette& TFontContainer::InsertPalette(int32_t aIndex) { return fPalettes.Insert(aIndex); }

void TFontContainer::AddDefaultPalette() {
  TFontPalette& palette = fPalettes.Add();
  for (TAlphaColor color : kDefaultPalette) palette.Add(color);
}

// A palette is added first if there is none, so that Items(0) exists for the colour search below.
void TFontContainer::InitPalette() {
  if (fPalettes.Count() == 0) AddDefaultPalette();
  fColorPaletteIndex = 0;
  fColorPaletteEntryIndex = fPalettes.Items(0).FindClosestColor(kOpaqueBlue);
}

void TFontContainer::DeletePalette(int32_t aIndex) { fPalettes.Delete(aIndex); }

void TFontContainer::SavePalettesToStream(TStream& aStream) { fPalettes.SaveToStream(aStream); }

void TFontContainer::LoadPalettesFromStream(TStream& aStream, int32_t aPaletteFileVersion) {
  // The palette file's own version is translated into the font section's numbering, which the same
  // reader receives when a project is loaded: 2 and above read as 20, lower ones as 19.
  fPalettes.LoadFromStream(aStream, aPaletteFileVersion >= 2 ? 20 : 19);
  fColorPaletteIndex = 0;
  // The stream may hold no palettes, in which case there is nothing to search and the entry is 0.
  fColorPaletteEntryIndex = fPalettes.Count() > 0 ? fPalettes.Items(0).FindClosestColor(kOpaqueBlue) : 0;
}

void TFontContainer::InsertPaletteColor(int32_t aIndex, TAlphaColor aColor) {
  // Checked against every palette before any changes, so a bad index
  // leaves the palettes as they were.
  for (int32_t i = 0; i < fPalettes.Count(); ++i)
    if (aIndex < 0 || aIndex > fPalettes.Items(i).Count())
      throw EListError(SafeFormat("List index out of bounds (%d)", {int64_t{aIndex}}));
  // An index equal to a palette's count is accepted and appends the colour.
  for (int32_t i = 0; i < fPalettes.Count(); ++i) fPalettes.Items(i).Insert(aIndex, aColor);
  for (TGlyphContainer* glyph : fItems) {
    if (glyph->ColorGlyphs().Count() == 0) continue;
    TColorGlyphs& layers = glyph->EditColorGlyphs();
    for (int32_t k = 0; k < layers.Count(); ++k) {
      const int32_t entry = layers.Items(k).fPaletteEntryIndex;
      // Inserting at 2 turns entry 2 into 3 and leaves 1 alone, so layers keep their colours. The
      // foreground entry is a marker rather than a position and must not shift.
      if (entry >= aIndex && entry != kForegroundPaletteEntry) layers.SetPaletteEntryIndex(k, entry + 1);
    }
  }
}

// Unlike insertion, the index must name an existing entry in each palette; this is checked before
// any layer or palette changes.
void TFontContainer::DeletePaletteColor(int32_t aIndex) {
  for (int32_t i = 0; i < fPalettes.Count(); ++i)
    if (aIndex < 0 || aIndex >= fPalettes.Items(i).Count())
      throw EListError(SafeFormat("List index out of bounds (%d)", {int64_t{aIndex}}));
  for (TGlyphContainer* glyph : fItems) {
    if (glyph->ColorGlyphs().Count() == 0) continue;
    TColorGlyphs& layers = glyph->EditColorGlyphs();
    for (int32_t k = 0; k < layers.Count(); ++k) {
      const int32_t entry = layers.Items(k).fPaletteEntryIndex;
      // Deleting entry 2 turns entry 3 into 2, following the colours that move down.
      if (entry > aIndex && entry != kForegroundPaletteEntry) layers.SetPaletteEntryIndex(k, entry - 1);
    }
  }
  for (int32_t i = 0; i < fPalettes.Count(); ++i) fPalettes.Items(i).Delete(aIndex);
}

void TFontContainer::AddColorLayer(int32_t aBaseGlyphIndex, int32_t aGlyphIndex, int32_t aPaletteIndex) {
  TGlyphContainer* base = Items(aBaseGlyphIndex);
  // The layer refers to the glyph object, not its index, which is why GetBestColorIndex compares
  // pointers.
  base->EditColorGlyphs().Add(Items(aGlyphIndex), aPaletteIndex);
}

// Adds to whatever the list already holds and reports whether it ends up non-empty, so the answer
// is about this colour only if the caller passes an empty list.
bool TFontContainer::ColorInUse(int32_t aColorIndex, TGlyphListEx& aGlyphList) const {
  for (TGlyphContainer* glyph : fItems)
    if (glyph->UsesColor(aColorIndex)) aGlyphList.Add(glyph);
  return !aGlyphList.IsEmpty();
}

// The first layer found in glyph order that draws this glyph decides, even if other layers draw it
// in other colours. An index out of range or a glyph in no layer gets the entry closest to blue.
int32_t TFontContainer::GetBestColorIndex(int32_t aGlyphIndex) const {
  const TGlyphContainer* target =
      aGlyphIndex >= 0 && aGlyphIndex < Count() ? fItems[static_cast<size_t>(aGlyphIndex)] : nullptr;
  for (const TGlyphContainer* glyph : fItems) {
    if (!target) break;
    const TColorGlyphs& layers = glyph->ColorGlyphs();
    for (int32_t k = 0; k < layers.Count(); ++k) {
      const TColorGlyph& layer = layers.Items(k);
      if (layer.fGlyph == target) return layer.fPaletteEntryIndex;
    }
  }
  return fPalettes.Count() > 0 ? fPalettes.Items(0).FindClosestColor(kOpaqueBlue) : 0;
}

void TFontContainer::InitOutlineDrawOptions(TOutlineDrawOptions& aOutlineDrawOptions, int32_t aCurrentPPI,
                                            TGlyphDrawMode aGlyphDrawMode, TGlyphOutlineMode aGlyphOutlineMode,
                                            bool aFilledOutline, bool aInEditor) {
  aOutlineDrawOptions.InitEx(aCurrentPPI);
  aOutlineDrawOptions.GlyphDrawMode = aGlyphDrawMode;
  aOutlineDrawOptions.GlyphOutlineMode = aGlyphOutlineMode;
  aOutlineDrawOptions.FillOutline = aFilledOutline;
  // Read through the getter, so a stale palette index is corrected before drawing.
  aOutlineDrawOptions.PaletteIndex = ColorPaletteIndex();
  if (aGlyphOutlineMode == TGlyphOutlineMode::gomFMX_OpenContours) {
    // With 1000 units per em the integer division gives 7 in the editor and 3 elsewhere; at 192
    // PPI these become 14 and 6. An em below the divisor gives 0, which the minimum of 1 raises to
    // a visible stroke.
    const int32_t width = fGlobalMetrics.fUnitsPerEm / (aInEditor ? 128 : 256);
    aOutlineDrawOptions.StrokeWidth = static_cast<float>(std::max(1, MulDivRound(width, aCurrentPPI, 96)));
  }
}

}  // namespace vc
