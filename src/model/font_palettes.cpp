/*
 * Holds a glyph's colour layers and a font's palettes, and reads and writes both in several stream
 * layouts. Layers refer to glyphs by pointer and to colours by palette entry index, stored either
 * by glyph index or by glyph name. Loaders build their result aside and swap it in at the end, so
 * an exception keeps the old contents. Edits to the layers end in DoChange, while palette edits
 * here notify nobody.
 */
#include "model/font_palettes.h"

#include <cstring>

#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

[[noreturn]] void RaiseIndex(int64_t aIndex) {
  throw EListError(SafeFormat("List index out of bounds (%d)", {aIndex}));
}

// A count read from a stream: not negative and not more 4-byte values than
// the stream still holds.
void CheckColorCount(TStream& aStream, int64_t aCount) {
  // The count arrives as 64 bits, so the multiplication cannot overflow. The test must run before
  // memory is reserved for the colours.
  if (aCount < 0 || aCount * 4 > aStream.Size() - aStream.Position())
    throw EReadException(SafeFormat("Invalid palette colour count: %d", {aCount}));
}

}  // namespace

// ---------------------------------------------------------------- TColorGlyphs

TColorGlyph& TColorGlyphs::Items(int32_t aIndex) {
  if (!ValidIndex(aIndex)) RaiseIndex(aIndex);
  return fColorGlyphs[static_cast<size_t>(aIndex)];
}

const TColorGlyph& TColorGlyphs::Items(int32_t aIndex) const {
  if (!ValidIndex(aIndex)) RaiseIndex(aIndex);
  return fColorGlyphs[static_cast<size_t>(aIndex)];
}

void TColorGlyphs::Add(TGlyphContainer* aGlyph, int32_t aPaletteEntryIndex) {
  fColorGlyphs.push_back({aGlyph, aPaletteEntryIndex});
  DoChange();
}

void TColorGlyphs::Insert(int32_t aIndex, TGlyphContainer* aGlyph, int32_t aPaletteEntryIndex) {
  // Count itself is allowed and appends.
  if (aIndex < 0 || aIndex > Count()) RaiseIndex(aIndex);
  fColorGlyphs.insert(fColorGlyphs.begin() + aIndex, TColorGlyph{aGlyph, aPaletteEntryIndex});
  DoChange();
}

void TColorGlyphs::Delete(int32_t aIndex) {
  if (!ValidIndex(aIndex)) RaiseIndex(aIndex);
  fColorGlyphs.erase(fColorGlyphs.begin() + aIndex);
  DoChange();
}

// aTo is the position after the move: in A B C D, moving 0 to 2 first leaves B C D and then gives
// B C A D. Both indexes are checked against the full list, so aTo still fits once the layer is
// taken out.
void TColorGlyphs::ChangeGlyphOrder(int32_t aFrom, int32_t aTo) {
  if (!ValidIndex(aFrom)) RaiseIndex(aFrom);
  if (!ValidIndex(aTo)) RaiseIndex(aTo);
  const TColorGlyph moved = fColorGlyphs[static_cast<size_t>(aFrom)];
  fColorGlyphs.erase(fColorGlyphs.begin() + aFrom);
  fColorGlyphs.insert(fColorGlyphs.begin() + aTo, moved);
  DoChange();
}

void TColorGlyphs::Clear() {
  fColorGlyphs.clear();
  DoChange();
}

void TColorGlyphs::SetPaletteEntryIndex(int32_t aIndex, int32_t aPaletteEntryIndex) {
  // Items checks the index, so a bad one raises before any change is reported.
  Items(aIndex).fPaletteEntryIndex = aPaletteEntryIndex;
  DoChange();
}

void TColorGlyphs::Assign(const TColorGlyphs& aSource) {
  // Clear would otherwise empty the source before it is copied.
  if (&aSource == this) return;
  // Clear and each Add call DoChange, so copying three layers calls it four times.
  Clear();
  for (const TColorGlyph& layer : aSource.fColorGlyphs) Add(layer.fGlyph, layer.fPaletteEntryIndex);
}

bool TColorGlyphs::Contains(const TGlyphContainer* aGlyph) const {
  for (const TColorGlyph& layer : fColorGlyphs)
    if (layer.fGlyph == aGlyph) return true;
  return false;
}

bool TColorGlyphs::ContainsMarkedComponent() const {
  for (const TColorGlyph& layer : fColorGlyphs)
    if (layer.fGlyph && layer.fGlyph->Flags().Contains(TGlyphContainerFlag::gfUsedBy)) return true;
  return false;
}

bool TColorGlyphs::HasMemberChanges() const {
  for (const TColorGlyph& layer : fColorGlyphs)
    if (layer.fGlyph && layer.fGlyph->States().Contains(TGlyphContainerState::gsOutlineChanged)) return true;
  return false;
}

bool TColorGlyphs::UsesColor(int32_t aPaletteEntryIndex) const {
  for (const TColorGlyph& layer : fColorGlyphs)
    if (layer.fPaletteEntryIndex == aPaletteEntryIndex) return true;
  return false;
}

TDoubleRect TColorGlyphs::GetBoundingBox(TBaseLayer* aLayer) const {
  TDoubleRect result;
  // The first box is taken as it is. Uniting it with the default rectangle could stretch the
  // result to a place no layer covers. Layers without a glyph are passed over, and with none left
  // the default rectangle is returned.
  bool first = true;
  for (const TColorGlyph& layer : fColorGlyphs) {
    if (!layer.fGlyph) continue;
    const TDoubleRect box = layer.fGlyph->BoundingBoxInk(aLayer);
    result = first ? box : UnionRect(result, box);
    first = false;
  }
  return result;
}

void TColorGlyphs::SelectionChanged() {
  // The state is set before the callback runs, so a handler that looks at it finds it already
  // there.
  fStates.Include(TLayerState::lsSelectionChanged);
  if (OnSelectionChange) OnSelectionChange();
}

void TColorGlyphs::SaveToStream(TStream& aStream) const {
  // Written to memory first: a layer without a glyph raises before aStream has received anything.
  TMemoryStream scratch;
  WriteInt32(scratch, Count());
  for (const TColorGlyph& layer : fColorGlyphs) {
    if (!layer.fGlyph) throw EWriteException("A colour layer has no glyph");
    // The index is the glyph's position at this moment, so the stream must be loaded while the
    // font has the same glyph order. SaveToStreamByName does not depend on the order.
    WriteInt32(scratch, layer.fGlyph->GlyphIndex());
    WriteInt32(scratch, layer.fPaletteEntryIndex);
  }
  scratch.SetPosition(0);
  aStream.CopyFrom(scratch, scratch.GetSize());
}

void TColorGlyphs::LoadFromStream(TStream& aStream, const TFontContainer& aFont) {
  const int32_t count = ReadInt32(aStream);
  // Each layer takes two 4-byte values. The product is formed in 64 bits, since a large count
  // times 8 would overflow 32.
  if (count < 0 || int64_t{count} * 8 > aStream.Remaining())
    throw EReadException(SafeFormat("Invalid colour layer count: %d", {count}));
  std::vector<TColorGlyph> read;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t glyphIndex = ReadInt32(aStream);
    const int32_t entry = ReadInt32(aStream);
    // A layer with an unknown glyph or palette entry is dropped without an error, so fewer layers
    // than count may result.
    if (aFont.ValidGlyphId(glyphIndex) && aFont.ValidPaletteId(entry)) read.push_back({aFont.Items(glyphIndex), entry});
  }
  fColorGlyphs = std::move(read);
  DoChange();
}

void TColorGlyphs::SaveToStreamByName(TStream& aStream) const {
  // The count field has 16 bits here, unlike the 32 bits in SaveToStream.
  if (Count() > 0xFFFF) throw EWriteException(SafeFormat("Too many colour layers (%d)", {Count()}));
  TMemoryStream scratch;
  WriteUInt16BE(scratch, Count());
  for (const TColorGlyph& layer : fColorGlyphs) {
    if (!layer.fGlyph) throw EWriteException("A colour layer has no glyph");
    WriteWideStringBE(scratch, layer.fGlyph->Name());
    WriteUInt32BE(scratch, layer.fPaletteEntryIndex);
  }
  scratch.SetPosition(0);
  aStream.CopyFrom(scratch, scratch.GetSize());
}

void TColorGlyphs::LoadFromStreamByName(TStream& aStream, TFontContainer& aFont) {
  const uint16_t count = ReadUInt16BE(aStream);
  if (int64_t{count} * 6 > aStream.Remaining())  // an empty name and the entry at least
    throw EReadException(SafeFormat("Invalid colour layer count: %d", {int32_t{count}}));
  std::vector<TColorGlyph> read;
  for (uint16_t i = 0; i < count; ++i) {
    const std::string name = ReadWideStringBE(aStream);
    const uint32_t entry = ReadUInt32BE(aStream);
    TGlyphContainer* glyph = nullptr;
    // Both fields have been read by now, so skipping an unknown name leaves the stream at the next
    // layer.
    if (!aFont.GlyphByName(name, glyph) || !glyph) continue;
    // The upper limit is tested first, as a larger value would turn negative in the cast. Unlike
    // LoadFromStream, an invalid entry keeps the layer and falls back to entry 0.
    const bool valid = entry <= INT32_MAX && aFont.ValidPaletteId(static_cast<int32_t>(entry));
    read.push_back({glyph, valid ? static_cast<int32_t>(entry) : 0});
  }
  fColorGlyphs = std::move(read);
  DoChange();
}

// ---------------------------------------------------------------- TFontPalette

TAlphaColor& TFontPalette::Colors(int32_t aIndex) {
  // Reaches stored colours only; the special foreground entry is resolved by GetColor.
  if (aIndex < 0 || aIndex >= Count()) RaiseIndex(aIndex);
  return fColors[static_cast<size_t>(aIndex)];
}

TAlphaColor TFontPalette::Colors(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndex(aIndex);
  return fColors[static_cast<size_t>(aIndex)];
}

void TFontPalette::Insert(int32_t aIndex, TAlphaColor aColor) {
  if (aIndex < 0 || aIndex > Count()) RaiseIndex(aIndex);
  fColors.insert(fColors.begin() + aIndex, aColor);
}

void TFontPalette::Delete(int32_t aIndex) {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndex(aIndex);
  fColors.erase(fColors.begin() + aIndex);
}

// Made for looking up a layer's entry: an invalid one yields opaque black instead of raising.
TAlphaColor TFontPalette::GetColor(int32_t aIndex) const {
  if (!IsValidEntry(aIndex)) return 0xFF000000u;
  if (aIndex == kForegroundPaletteEntry) return ForegroundColor;
  return fColors[static_cast<size_t>(aIndex)];
}

// Compares squared distances in red, green and blue and ignores alpha; on a tie the lower index
// stays. An empty palette also returns 0, so callers must check Count before using the result as
// an index.
int32_t TFontPalette::FindClosestColor(TAlphaColor aColor) const {
  const int r = (aColor >> 16) & 0xFF, g = (aColor >> 8) & 0xFF, b = aColor & 0xFF;
  int32_t best = 0;
  // Above the largest possible distance, 3 * 255 * 255 = 195075 against 196608, so the first
  // colour always replaces it.
  int64_t bestDistance = 0x30000;
  for (int32_t i = 0; i < Count(); ++i) {
    const TAlphaColor c = fColors[static_cast<size_t>(i)];
    const int64_t dr = int64_t(((c >> 16) & 0xFF)) - r, dg = int64_t(((c >> 8) & 0xFF)) - g,
                  db = int64_t(c & 0xFF) - b;
    const int64_t d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

void TFontPalette::LoadFromStream(TStream& aStream, int32_t aFormNumber) {
  // Filled aside and moved over at the end, so a stream that breaks off leaves this palette
  // unchanged.
  TFontPalette read;
  if (aFormNumber >= 20) {
    const int32_t count = ReadInt32(aStream);
    read.ForegroundColor = ReadCardinal(aStream);
    read.BackgroundColor = ReadCardinal(aStream);
    // Checked after the two fixed colours are read, so the bytes still ahead are those the entries
    // must fit in.
    CheckColorCount(aStream, count);
    read.fColors.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) read.fColors.push_back(ReadCardinal(aStream));
  } else {
    // Forms below 20 have a 16-bit count and big-endian values, and their two fixed colours are
    // TColor values that need converting. The entries themselves are stored as ARGB already.
    const uint16_t count = ReadUInt16BE(aStream);
    read.ForegroundColor = ColorToARGB(static_cast<TColor>(ReadInt32BE(aStream)));
    read.BackgroundColor = ColorToARGB(static_cast<TColor>(ReadInt32BE(aStream)));
    CheckColorCount(aStream, count);
    read.fColors.reserve(count);
    for (uint16_t i = 0; i < count; ++i) read.fColors.push_back(ReadUInt32BE(aStream));
  }
  *this = std::move(read);
}

// Writes the layout that LoadFromStream expects for form 20 and up; the older one is only read.
void TFontPalette::SaveToStream(TStream& aStream) const {
  WriteInt32(aStream, Count());
  WriteCardinal(aStream, ForegroundColor);
  WriteCardinal(aStream, BackgroundColor);
  for (TAlphaColor c : fColors) WriteCardinal(aStream, c);
}

// ---------------------------------------------------------------- TPalettesList

TFontPalette& TPalettesList::Items(int32_t aIndex) {
  if (!ValidIndex(aIndex)) RaiseIndex(aIndex);
  return *fPalettes[static_cast<size_t>(aIndex)];
}

const TFontPalette& TPalettesList::Items(int32_t aIndex) const {
  if (!ValidIndex(aIndex)) RaiseIndex(aIndex);
  return *fPalettes[static_cast<size_t>(aIndex)];
}

TFontPalette& TPalettesList::Add() { return Insert(Count()); }

TFontPalette& TPalettesList::Insert(int32_t aIndex) {
  if (aIndex < 0 || aIndex > Count()) RaiseIndex(aIndex);
  // Palettes are held by pointer, so references to the others survive the insertion even when the
  // vector moves its storage.
  return **fPalettes.insert(fPalettes.begin() + aIndex, std::make_unique<TFontPalette>());
}

void TPalettesList::Delete(int32_t aIndex) {
  if (!ValidIndex(aIndex)) RaiseIndex(aIndex);
  // Destroys the palette, so references obtained from Items or Add for it end here.
  fPalettes.erase(fPalettes.begin() + aIndex);
}

void TPalettesList::Assign(const TPalettesList& aSource) {
  if (&aSource == this) return;
  Clear();
  // Each palette is copied into an object of its own, so later edits on one side do not show on
  // the other.
  for (const auto& palette : aSource.fPalettes) fPalettes.push_back(std::make_unique<TFontPalette>(*palette));
}

void TPalettesList::LoadFromStream(TStream& aStream, int32_t aFormNumber) {
  const uint16_t count = ReadUInt16BE(aStream);
  // The count and two colours: 4 + 4 + 4 bytes from form 20 on, 2 + 4 + 4 before. With 30 bytes
  // left, four palettes are refused in either form.
  const int64_t smallest = aFormNumber >= 20 ? 12 : 10;  // a palette without colours
  if (count * smallest > aStream.Remaining())
    throw EReadException(SafeFormat("Invalid palette count: %d", {int32_t{count}}));
  std::vector<std::unique_ptr<TFontPalette>> read;
  read.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    read.push_back(std::make_unique<TFontPalette>());
    read.back()->LoadFromStream(aStream, aFormNumber);
  }
  // Replaces the list only when every palette has been read; references to the old palettes end
  // here.
  fPalettes = std::move(read);
}

void TPalettesList::SaveToStream(TStream& aStream) const {
  // Raised before the first byte is written, since the count has to fit 16 bits.
  if (Count() > 0xFFFF) throw EWriteException(SafeFormat("Too many palettes (%d)", {int64_t{Count()}}));
  WriteUInt16BE(aStream, Count());
  for (const auto& palette : fPalettes) palette->SaveToStream(aStream);
}

// ---------------------------------------------------------------- palette files

TPaletteFileHeader ReadPaletteFileHeader(TStream& aStream) {
  char signature[4] = {};
  // A stream shorter than four bytes fails here as well, with the same message as a wrong
  // signature.
  if (aStream.Read(signature, 4) != 4 || std::memcmp(signature, "cpal", 4) != 0)
    throw EReadException("Unknown Palette Format.");
  TPaletteFileHeader header;
  header.Version = ReadUInt16BE(aStream);
  // Lower versions pass, and the caller finds the number in the header. The stream is left just
  // behind the entry count, where WritePaletteFile puts the palettes list.
  if (header.Version > TPaletteFileHeader::kVersion) throw EReadException("Unsupported Palette Format.");
  header.EntryCount = ReadUInt16BE(aStream);
  return header;
}

void WritePaletteFile(TStream& aStream, const TPalettesList& aPalettes) {
  // The header's entry count comes from the first palette alone; the others are not compared with
  // it. Without palettes it is 0.
  const int32_t entries = aPalettes.Count() > 0 ? aPalettes.Items(0).Count() : 0;
  if (entries > 0xFFFF) throw EWriteException(SafeFormat("Too many palette entries (%d)", {entries}));
  // Built in memory, so an exception from SaveToStream leaves nothing half written in aStream.
  TMemoryStream scratch;
  scratch.WriteBuffer("cpal", 4);
  WriteUInt16BE(scratch, TPaletteFileHeader::kVersion);
  WriteUInt16BE(scratch, entries);
  aPalettes.SaveToStream(scratch);
  scratch.SetPosition(0);
  aStream.CopyFrom(scratch, scratch.GetSize());
}

}  // namespace vc
