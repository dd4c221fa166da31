#pragma once
// Colour layers and palettes: a colour glyph is a stack of other glyphs of
// the same font, each painted in one entry of a palette. Every palette of a
// font has the same entries, so a layer's entry index means the same slot
// in every palette; 0xFFFF is the text (foreground) colour.
//
// Stream forms (integers little-endian unless marked BE):
// - colour layers, indexed (project file): int32 count, then per layer the
//   int32 glyph index and the int32 palette entry index;
// - colour layers by glyph name (glyph data copied between fonts): uint16 BE
//   count, then per layer the glyph's name (uint16 BE byte length, UTF-16BE)
//   and the uint32 BE palette entry index;
// - palette: int32 colour count n, uint32 foreground, uint32 background,
//   n x uint32 colours (ARGB); the older form (read below form number 20):
//   uint16 BE n, int32 BE foreground and background as interface colours
//   (0x00BBGGRR or a system colour), n x uint32 BE colours;
// - palette list: uint16 BE palette count, then the palettes;
// - palette file (".cpal"): "cpal", uint16 BE version (2 written; 0, 1 and 2
//   read; below 2 the palettes have the older form), uint16 BE entry count,
//   then the palette list.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "fontdata/color_utils.h"
#include "fontdata/font_data_types_geometry.h"
#include "outline/base_glyph_layer.h"

namespace vc {

class TBaseLayer;
class TFontContainer;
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

  // The indexed form. Raises EWriteException, with nothing written, for a
  // layer without a glyph.
  void SaveToStream(TStream& aStream) const;
  // Replaces the layers with those of the indexed form; a layer whose glyph
  // index is not a glyph of aFont or whose entry is not a valid palette
  // entry of aFont (ValidPaletteId) is skipped. Raises EReadException, with
  // the layers unchanged, for a negative count or one the stream does not
  // hold. Fires OnChange once.
  void LoadFromStream(TStream& aStream, const TFontContainer& aFont);
  // The form by glyph name. Raises EWriteException, with nothing written,
  // for more than 65535 layers, a layer without a glyph or a negative
  // entry.
  void SaveToStreamByName(TStream& aStream) const;
  // Replaces the layers with those of the form by glyph name: names aFont
  // has no glyph of are skipped, an entry that is not valid for aFont
  // becomes 0. Raises EReadException, with the layers unchanged, for a
  // stream too short. Fires OnChange once.
  void LoadFromStreamByName(TStream& aStream, TFontContainer& aFont);

  // The union of the ink boxes of the layers' glyphs at aLayer (each
  // measured through a temporary instance where the glyph has no layer
  // there); (0, 0, 0, 0) without layers. Layers without a glyph are left
  // out. Raises where an instance cannot be made.
  TDoubleRect GetBoundingBox(TBaseLayer* aLayer) const;

  // lsSelectionChanged once the glyph's colour-layer selection changed
  // (SelectionChanged, which also fires OnSelectionChange); ResetStates
  // empties the set.
  TLayerStates States() const { return fStates; }
  void ResetStates() { fStates.Clear(); }
  void SelectionChanged();

  std::function<void()> OnChange;
  std::function<void()> OnSelectionChange;

private:
  void DoChange() {
    if (OnChange) OnChange();
  }
  std::vector<TColorGlyph> fColorGlyphs;
  TLayerStates fStates;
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
  // foreground and background are interface colours. Raises EReadException,
  // with the palette unchanged, for a negative count or a stream too short
  // for it.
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

  // Replaces the palettes with those of the stream (each in the form that
  // aFormNumber selects). Raises EReadException, with the list unchanged,
  // for a stream too short for the palettes it announces.
  void LoadFromStream(TStream& aStream, int32_t aFormNumber);
  // Raises EWriteException for more than 65535 palettes.
  void SaveToStream(TStream& aStream) const;

private:
  std::vector<std::unique_ptr<TFontPalette>> fPalettes;
};

// The header of a palette file.
struct TPaletteFileHeader {
  static constexpr uint16_t kVersion = 2;  // written
  uint16_t Version = kVersion;
  uint16_t EntryCount = 0;  // colour entries per palette
  // The palette form of the file's palettes for LoadFromStream.
  int32_t FormNumber() const { return Version >= 2 ? 20 : 19; }
};

// Reads the header; the stream is left at the palette list. Raises
// EReadException "Unknown Palette Format." when the file does not begin
// with "cpal", "Unsupported Palette Format." for a version above 2, and the
// stream's read error for a header cut short.
TPaletteFileHeader ReadPaletteFileHeader(TStream& aStream);
// Writes a palette file of version 2 with the entry count of the first
// palette (0 without palettes). Raises EWriteException, with nothing
// written, for more than 65535 entries or palettes.
void WritePaletteFile(TStream& aStream, const TPalettesList& aPalettes);

}  // namespace vc
