#pragma once
// Colour layers and palettes: a colour glyph is a stack of other glyphs of
// the same font, each painted in one entry of a palette. Every palette of a
// font has the same entries, so a layer's entry index means the same slot
// in every palette; 0xFFFF is the text (foreground) colour.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "fontdata/color_utils.h"

namespace vc {

class TGlyphContainer;
class TStream;

inline constexpr int32_t kForegroundPaletteEntry = 0xFFFF;

// One colour layer: the glyph painted (not owned) and its palette entry.
struct TColorGlyph {
  TGlyphContainer* fGlyph = nullptr;
  int32_t fPaletteEntryIndex = 0;
};

// The colour layers of one glyph, bottom first. Every change of the stack
// fires OnChange afterwards when it is set.
class TColorGlyphs {
public:
  int32_t Count() const { return static_cast<int32_t>(fColorGlyphs.size()); }
  bool ValidIndex(int32_t aIndex) const { return aIndex >= 0 && aIndex < Count(); }
  // Raises EListError for a bad index.
  TColorGlyph& Items(int32_t aIndex);
  const TColorGlyph& Items(int32_t aIndex) const;

  void Add(TGlyphContainer* aGlyph, int32_t aPaletteEntryIndex);
  // aIndex may equal Count (appends); raises EListError otherwise.
  void Insert(int32_t aIndex, TGlyphContainer* aGlyph, int32_t aPaletteEntryIndex);
  void Delete(int32_t aIndex);
  // Moves the layer at aFrom to aTo; raises EListError for a bad index.
  void ChangeGlyphOrder(int32_t aFrom, int32_t aTo);
  void Clear();
  void SetPaletteEntryIndex(int32_t aIndex, int32_t aPaletteEntryIndex);
  // Clears, then adds every layer of aSource (one change per step).
  void Assign(const TColorGlyphs& aSource);

  bool Contains(const TGlyphContainer* aGlyph) const;
  // A layer's glyph carries gfUsedBy.
  bool ContainsMarkedComponent() const;
  // A layer's glyph has gsOutlineChanged.
  bool HasMemberChanges() const;
  bool UsesColor(int32_t aPaletteEntryIndex) const;

  std::function<void()> OnChange;

private:
  void DoChange() {
    if (OnChange) OnChange();
  }
  std::vector<TColorGlyph> fColorGlyphs;
};

// One palette: its colours in entry order, with the foreground and
// background colours used to show it.
class TFontPalette {
public:
  int32_t Count() const { return static_cast<int32_t>(fColors.size()); }
  TAlphaColor& Colors(int32_t aIndex);  // raises EListError for a bad index
  TAlphaColor Colors(int32_t aIndex) const;
  void Add(TAlphaColor aColor) { fColors.push_back(aColor); }
  void Insert(int32_t aIndex, TAlphaColor aColor);
  void Delete(int32_t aIndex);
  void Clear() { fColors.clear(); }

  TAlphaColor ForegroundColor = 0xFF000000u;
  TAlphaColor BackgroundColor = 0xFFFFFFFFu;

  // 0 <= aIndex < Count, or the foreground entry.
  bool IsValidEntry(int32_t aIndex) const {
    return (aIndex >= 0 && aIndex < Count()) || aIndex == kForegroundPaletteEntry;
  }
  // Opaque black for an invalid entry, the foreground colour for 0xFFFF.
  TAlphaColor GetColor(int32_t aIndex) const;
  // The entry nearest in RGB (alpha ignored); the first of equals wins;
  // 0 for an empty palette.
  int32_t FindClosestColor(TAlphaColor aColor) const;

  // aFormNumber >= 20: the current form; below: the older form whose
  // foreground and background are interface colours. Raises EReadException
  // for a negative count or a stream too short for it.
  void LoadFromStream(TStream& aStream, int32_t aFormNumber);
  void SaveToStream(TStream& aStream) const;

  friend bool operator==(const TFontPalette&, const TFontPalette&) = default;

private:
  std::vector<TAlphaColor> fColors;
};

// The font's palettes. Colour operations of the font insert and delete an
// entry in every palette at once; the first palette gives the entry count.
class TPalettesList {
public:
  int32_t Count() const { return static_cast<int32_t>(fPalettes.size()); }
  TFontPalette& Items(int32_t aIndex);  // raises EListError for a bad index
  const TFontPalette& Items(int32_t aIndex) const;
  TFontPalette& Add();
  // aIndex may equal Count; raises EListError otherwise.
  TFontPalette& Insert(int32_t aIndex);
  void Delete(int32_t aIndex);
  void Clear() { fPalettes.clear(); }
  void Assign(const TPalettesList& aSource);

  bool ValidIndex(int32_t aIndex) const { return aIndex >= 0 && aIndex < Count(); }
  bool ValidEntryIndex(int32_t aIndex) const { return Count() > 0 && fPalettes[0]->IsValidEntry(aIndex); }

  void LoadFromStream(TStream& aStream, int32_t aFormNumber);
  // Raises EWriteException for more than 65535 palettes.
  void SaveToStream(TStream& aStream) const;

private:
  std::vector<std::unique_ptr<TFontPalette>> fPalettes;
};

}  // namespace vc
