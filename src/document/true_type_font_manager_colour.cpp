// The font document's colour commands: the palettes and their colour
// entries, the colour members (COLR layers) of a glyph, the palette file,
// and the glyph's SVG colour document. Palette and member changes are
// direct undo groups whose callbacks swap the recorded state with the
// current one; the SVG replacement and decolorizing run actions.
//
// Records (BE big-endian, else little-endian):
//   palette delete:  UInt16 BE active index, UInt16 BE index, palette stream;
//   palette insert:  UInt16 BE index of the palette to remove;
//   colour delete:   UInt16 BE entry, then UInt32 BE its colour per palette;
//   colour insert:   UInt16 BE entry to remove;
//   colour value:    UInt16 BE kind, palette, entry; UInt32 BE value;
//   member entries:  UInt16 BE glyph, member selection, UInt16 BE entry per
//                    selected member;
//   members added:   UInt16 BE glyph, selection of the members to remove;
//   members deleted: UInt16 BE glyph, ascending selection, then per member
//                    UInt16 BE glyph index and UInt16 BE entry;
//   member order:    UInt16 BE glyph, position now, position to move to;
//   palettes:        the whole palette list (current form).
//
// Every command checks before its group opens that the two-byte fields can
// hold what it writes (EWriteException otherwise, nothing changed). Every
// replay reads its record and checks it against the font before it
// changes anything (kUndoHistoryMisfit when it does not fit).

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/document_ui.h"
#include "document/font_actions_colour.h"
#include "document/true_type_font_manager.h"
#include "fontdata/font_stream_helpers.h"
#include "model/font_palettes.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layer_selection.h"
#include "platform/file_io.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"

namespace vc {
namespace {

// Largest value of a two-byte record field. It also caps the number of colours per palette,
// because the index 0xFFFF is taken by the foreground colour.
constexpr int32_t kMaxUInt16 = 0xFFFF;
// Start value of a new entry in the palettes. When a deletion is undone it is only a filler,
// overwritten with the recorded colours.
constexpr TAlphaColor kNewEntryColor = 0xFFFFFFFFu;
constexpr const char* kPaletteFilter = "Palettes (*.cpal)|*.cpal";

// Takes 64 bits so that a sum of two counts arrives unwrapped. 65535 passes and 65536 throws.
void CheckUInt16(int64_t aValue, const char* aWhat) {
  if (aValue < 0 || aValue > kMaxUInt16)
    throw EWriteException(SafeFormat("%s %d does not fit the undo record", {std::string(aWhat), aValue}));
}

// Two different failures: a glyph the font lacks is a list error, while an existing glyph whose
// index needs more than two bytes is a write error.
void CheckGlyphIndex(const TFontContainer& aFont, int32_t aGlyphIndex) {
  if (!aFont.ValidGlyphId(aGlyphIndex))
    throw EListError(SafeFormat("List index out of bounds (%d)", {int64_t{aGlyphIndex}}));
  CheckUInt16(aGlyphIndex, "Glyph index");
}

void RaiseIndex(int32_t aIndex) { throw EListError(SafeFormat("List index out of bounds (%d)", {int64_t{aIndex}})); }

void ShowError(const std::string& aMessage) {
  MessageDlgTranslated(aMessage, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
}

// The glyph a record names; misfit when the font has none of that index.
TGlyphContainer& FittingGlyph(TFontContainer& aFont, int32_t aIndex) {
  // Tested before Items is called, so a record from another state of the font ends as a misfit and
  // not as a list error.
  if (!aFont.ValidGlyphId(aIndex)) RaiseUndoHistoryMisfit();
  return *aFont.Items(aIndex);
}

// A member selection read from a record: distinct members, each one of
// aMembers.
void ReadFittingMembers(TStream& aStream, const TColorGlyphs& aMembers, TElementSelection& aSelection) {
  aSelection.LoadFromStream(aStream);
  std::vector<int32_t> seen;
  for (int32_t n = 0; n < aSelection.Count(); ++n) {
    // Repeats are refused because the replays act once per listed member. Deleting 2, 2 would
    // remove member 2 and then the one that moved into its place.
    const int32_t m = aSelection.ElementIndex(n);
    if (!aMembers.ValidIndex(m) || std::find(seen.begin(), seen.end(), m) != seen.end()) RaiseUndoHistoryMisfit();
    seen.push_back(m);
  }
}

// The colour a value record names: kind 0 foreground, 1 background, 2 an
// entry; null for another kind.
TAlphaColor* ColorSlot(TFontContainer& aFont, int32_t aKind, int32_t aPalette, int32_t aEntry) {
  // The palette and, for kind 2, the entry must have been checked by the caller. The pointer leads
  // into the palette itself, so use it before palettes or entries are added or removed.
  if (aKind < 0 || aKind > 2) return nullptr;
  TFontPalette& palette = aFont.Palettes().Items(aPalette);
  if (aKind == 0) return &palette.ForegroundColor;
  if (aKind == 1) return &palette.BackgroundColor;
  return &palette.Colors(aEntry);
}

std::string ParentFolder(const std::string& aPath) {
  std::string folder = platform::ExtractFolder(aPath);
  return folder;
}

}  // namespace

std::string TTrueTypeFontManager::GlyphIndexUndoTitlePrefix(int32_t aGlyphIndex) const {
  return "Glyph " + std::to_string(aGlyphIndex) + " - ";
}

std::string TTrueTypeFontManager::SafeFileNameFromGlyphName(const std::string& aGlyphName, int32_t aGlyphIndex) {
  // The index gives a nameless glyph a distinct file name: glyph 12 becomes glyph12.
  if (aGlyphName.empty()) return "glyph" + std::to_string(aGlyphIndex);
  std::string name;
  name.reserve(aGlyphName.size());
  // Works on single bytes, so a character of two UTF-8 bytes becomes two underscores. A slash is
  // replaced as well, which keeps the result one path component.
  for (unsigned char c : aGlyphName) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                      c == '_' || c == '-';
    name += keep ? static_cast<char>(c) : '_';
  }
  // No hidden files and no "." or "..".
  for (char& c : name) {
    if (c != '.') break;
    c = '_';
  }
  return name;
}

// ---------------------------------------------------------------------------
// Palettes

void TTrueTypeFontManager::AddNewPalette() {
  // The new palette's index will equal the present count. Checking it before the group opens
  // avoids an empty step in the undo history.
  CheckUInt16(fFontContainer->Palettes().Count(), "Palette index");
  UndoBeginUpdate("Add Palette");
  try {
    DoAddPalette();
  } catch (...) {
    // The group has to be closed on failure too, or later commands would end up inside it. The
    // commands below follow the same pattern.
    UndoEndUpdate();
    throw;
  }
  UndoEndUpdate();
}

void TTrueTypeFontManager::DoAddPalette() {
  TFontContainer& font = *fFontContainer;
  const int32_t index = font.Palettes().Count();
  CheckUInt16(index, "Palette index");
  // A copy, not a reference, because InsertPalette may move the palettes in memory. With no
  // palette to copy from, the new one stays as InsertPalette made it.
  std::optional<TFontPalette> source;
  if (index > 0) source = font.Palettes().Items(font.ColorPaletteIndex());
  TMemoryStream* s = fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord) { RestorePaletteRemove(aSender, aRecord); });
  // The record is written before the font changes. With 2 palettes it holds 2, and undo removes
  // palette 2.
  WriteUInt16BE(*s, index);
  TFontPalette& palette = font.InsertPalette(index);
  if (source) palette = *source;
  // The copy becomes the active palette, so colours edited next go into it and not into its
  // source.
  font.SetColorPaletteIndex(index);
  font.FontSettingsChanged();
}

void TTrueTypeFontManager::DeleteActivePalette() {
  TFontContainer& font = *fFontContainer;
  // The last palette cannot be deleted by this command; with fewer than two it does nothing.
  if (font.Palettes().Count() < 2) return;
  const int32_t active = font.ColorPaletteIndex();
  CheckUInt16(font.Palettes().Count(), "Palette index");
  UndoBeginUpdate("Delete Palette");
  try {
    DoDeletePalette(active);
  } catch (...) {
    UndoEndUpdate();
    throw;
  }
  UndoEndUpdate();
}

// Serves both the delete command and the undo of an insertion. The caller provides the undo group,
// and the insert record made here is what allows the step to be taken back.
void TTrueTypeFontManager::DoDeletePalette(int32_t aIndex) {
  TFontContainer& font = *fFontContainer;
  if (!font.Palettes().ValidIndex(aIndex)) RaiseIndex(aIndex);
  const int32_t active = font.ColorPaletteIndex();
  CheckUInt16(active, "Palette index");
  CheckUInt16(aIndex, "Palette index");
  TMemoryStream* s = fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord) { RestorePaletteInsert(aSender, aRecord); });
  // The active index is stored because the deletion may lower it, and RestorePaletteInsert sets it
  // again.
  WriteUInt16BE(*s, active);
  WriteUInt16BE(*s, aIndex);
  // Must come before DeletePalette, as the colours are gone afterwards.
  font.Palettes().Items(aIndex).SaveToStream(*s);
  font.DeletePalette(aIndex);
  const int32_t count = font.Palettes().Count();
  // Keeps the active index inside the shorter list. Deleting palette 2 of three while it is active
  // leaves a count of 2, so 1 becomes active; without palettes it is 0.
  font.SetColorPaletteIndex(active >= count ? std::max(count - 1, 0) : active);
  font.FontSettingsChanged();
}

void TTrueTypeFontManager::RestorePaletteInsert(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  TFontContainer& font = *fFontContainer;
  const int32_t active = ReadUInt16BE(aRecord);
  const int32_t index = ReadUInt16BE(aRecord);
  // Read into a local palette first, so a record that is cut short or does not fit leaves the font
  // alone.
  TFontPalette palette;
  palette.LoadFromStream(aRecord, 20);
  const int32_t count = font.Palettes().Count();
  // Both indexes may equal the count, since the list is one longer after the insertion. With 1
  // palette left, index 1 and active 1 are valid.
  if (index > count || active > count) RaiseUndoHistoryMisfit();
  // The palettes of a font share one number of entries, so a palette of another size cannot join
  // them. Into an empty list any size may go.
  if (count > 0 && palette.Count() != font.PaletteColorsCount()) RaiseUndoHistoryMisfit();
  // The counterpart goes onto the history before the change: undoing a deletion records a removal,
  // and replaying that records an insertion again.
  TMemoryStream* out = fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { RestorePaletteRemove(aSender, aStream); });
  WriteUInt16BE(*out, index);
  font.InsertPalette(index) = palette;
  font.SetColorPaletteIndex(active);
  font.FontSettingsChanged();
}

void TTrueTypeFontManager::RestorePaletteRemove(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  const int32_t index = ReadUInt16BE(aRecord);
  if (!fFontContainer->Palettes().ValidIndex(index)) RaiseUndoHistoryMisfit();
  // Writes its own insert record, so none is added here.
  DoDeletePalette(index);
}

// ---------------------------------------------------------------------------
// Colour entries

int32_t TTrueTypeFontManager::AddNewPaletteColor() {
  // 0xFFFF names the foreground colour, so the last entry index is 0xFFFE.
  if (fFontContainer->PaletteColorsCount() >= kMaxUInt16)
    throw EWriteException("A palette cannot hold more than 65535 colours");
  UndoBeginUpdate("Add Color");
  try {
    DoAddPaletteColor();
  } catch (...) {
    UndoEndUpdate();
    throw;
  }
  UndoEndUpdate();
  // Entries are appended, so the new one is the last. A count of 4 before the call gives index 4.
  return fFontContainer->PaletteColorsCount() - 1;
}

void TTrueTypeFontManager::DoAddPaletteColor() {
  TFontContainer& font = *fFontContainer;
  const int32_t count = font.PaletteColorsCount();
  // Repeats the test of AddNewPaletteColor so that a direct call keeps the limit as well.
  if (count >= kMaxUInt16) throw EWriteException("A palette cannot hold more than 65535 colours");
  TMemoryStream* s = fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord) { RestorePaletteColorRemove(aSender, aRecord); });
  WriteUInt16BE(*s, count);
  // Adds the entry to the palettes together, which keeps their sizes equal; a single index in the
  // record is therefore enough to undo it.
  font.InsertPaletteColor(count, kNewEntryColor);
  font.FontSettingsChanged();
}

void TTrueTypeFontManager::DeletePaletteColor(int32_t aIndex) {
  TFontContainer& font = *fFontContainer;
  // At least one entry is kept; the command does nothing when only one is left.
  if (font.PaletteColorsCount() <= 1) return;
  if (aIndex < 0 || aIndex >= font.PaletteColorsCount()) RaiseIndex(aIndex);
  TGlyphListEx users(false);
  // Refused while colour members still name the entry, as they would be left pointing at a
  // different colour or none. The list of users feeds the message.
  if (font.ColorInUse(aIndex, users)) {
    ShowError(SafeFormat(
        "This color can't be removed, as it is in use by %d glyphs. First referenced glyph has index %d.",
        {int64_t{users.Count()}, int64_t{users.Items(0)->GlyphIndex()}}));
    return;
  }
  UndoBeginUpdate("Delete Color");
  try {
    DoDeletePaletteColor(aIndex);
  } catch (...) {
    UndoEndUpdate();
    throw;
  }
  UndoEndUpdate();
}

// Checks only the range. Whether glyphs still use the entry is asked by DeletePaletteColor before
// it gets here.
void TTrueTypeFontManager::DoDeletePaletteColor(int32_t aIndex) {
  TFontContainer& font = *fFontContainer;
  if (aIndex < 0 || aIndex >= font.PaletteColorsCount()) RaiseIndex(aIndex);
  CheckUInt16(aIndex, "Palette entry");
  TMemoryStream* s = fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord) { RestorePaletteColorInsert(aSender, aRecord); });
  WriteUInt16BE(*s, aIndex);
  // The colours are stored in palette order without a count, so the replay relies on finding the
  // same number of palettes. With 2 palettes the record is 2 + 4 + 4 = 10 bytes.
  for (int32_t p = 0; p < font.Palettes().Count(); ++p) WriteUInt32BE(*s, font.Palettes().Items(p).Colors(aIndex));
  font.DeletePaletteColor(aIndex);
  font.FontSettingsChanged();
}

void TTrueTypeFontManager::RestorePaletteColorInsert(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  TFontContainer& font = *fFontContainer;
  const int32_t index = ReadUInt16BE(aRecord);
  // An index equal to the count is valid and puts the entry back at the end.
  if (index > font.PaletteColorsCount()) RaiseUndoHistoryMisfit();
  // The colours are read completely before the insertion, so a record that ends early throws with
  // the palettes unchanged.
  std::vector<TAlphaColor> colors;
  for (int32_t p = 0; p < font.Palettes().Count(); ++p) colors.push_back(ReadUInt32BE(aRecord));
  TMemoryStream* out = fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { RestorePaletteColorRemove(aSender, aStream); });
  WriteUInt16BE(*out, index);
  font.InsertPaletteColor(index, kNewEntryColor);
  // InsertPaletteColor gave the palettes one common colour; here they get back their own, in the
  // order they were recorded.
  for (int32_t p = 0; p < font.Palettes().Count(); ++p)
    font.Palettes().Items(p).Colors(index) = colors[static_cast<size_t>(p)];
  font.FontSettingsChanged();
}

void TTrueTypeFontManager::RestorePaletteColorRemove(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  const int32_t index = ReadUInt16BE(aRecord);
  // Here the index must name an existing entry, so equality with the count is already a misfit.
  if (index >= fFontContainer->PaletteColorsCount()) RaiseUndoHistoryMisfit();
  DoDeletePaletteColor(index);
}

// ---------------------------------------------------------------------------
// Colour values

namespace {

// The value of a palette colour a command names; EListError for a palette
// or an entry the font lacks.
void CheckColorSlot(TFontContainer& aFont, int32_t aKind, int32_t aPalette, int32_t aEntry) {
  if (!aFont.Palettes().ValidIndex(aPalette)) RaiseIndex(aPalette);
  // The entry is tested only for kind 2. For foreground and background it has no meaning, and
  // their commands pass 0.
  if (aKind == 2 && (aEntry < 0 || aEntry >= aFont.Palettes().Items(aPalette).Count())) RaiseIndex(aEntry);
  CheckUInt16(aPalette, "Palette index");
  CheckUInt16(aEntry, "Palette entry");
}

}  // namespace

void TTrueTypeFontManager::SetPaletteForegroundColor(int32_t aPaletteIndex, TAlphaColor aColor) {
  // Checked before the group opens, so a wrong palette index throws without leaving a step in the
  // history.
  CheckColorSlot(*fFontContainer, 0, aPaletteIndex, 0);
  UndoBeginUpdate("Set Foreground Color");
  try {
    DoSetPaletteColorValue(0, aPaletteIndex, 0, aColor);
  } catch (...) {
    UndoEndUpdate();
    throw;
  }
  UndoEndUpdate();
}

void TTrueTypeFontManager::SetPaletteBackgroundColor(int32_t aPaletteIndex, TAlphaColor aColor) {
  CheckColorSlot(*fFontContainer, 1, aPaletteIndex, 0);
  UndoBeginUpdate("Set Background Color");
  try {
    DoSetPaletteColorValue(1, aPaletteIndex, 0, aColor);
  } catch (...) {
    UndoEndUpdate();
    throw;
  }
  UndoEndUpdate();
}

void TTrueTypeFontManager::SetPaletteColor(int32_t aPaletteIndex, int32_t aColorIndex, TAlphaColor aColor) {
  CheckColorSlot(*fFontContainer, 2, aPaletteIndex, aColorIndex);
  UndoBeginUpdate("Set Palette Color");
  try {
    DoSetPaletteColorValue(2, aPaletteIndex, aColorIndex, aColor);
  } catch (...) {
    UndoEndUpdate();
    throw;
  }
  UndoEndUpdate();
}

void TTrueTypeFontManager::DoSetPaletteColorValue(int32_t aKind, int32_t aPalette, int32_t aEntry,
                                                  TAlphaColor aValue) {
  TFontContainer& font = *fFontContainer;
  CheckUInt16(aKind, "Colour kind");
  // A kind above 2 skips the range tests, because ColorSlot returns null for it and no palette is
  // touched.
  if (aKind >= 0 && aKind <= 2) CheckColorSlot(font, aKind, aPalette, aEntry);
  CheckUInt16(aPalette, "Palette index");
  CheckUInt16(aEntry, "Palette entry");
  TAlphaColor* slot = ColorSlot(font, aKind, aPalette, aEntry);
  TMemoryStream* s = fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord) { RestorePaletteColorValue(aSender, aRecord); });
  WriteUInt16BE(*s, aKind);
  WriteUInt16BE(*s, aPalette);
  WriteUInt16BE(*s, aEntry);
  // Stores the old value, or 0 when the kind names no colour, so the record has the same length
  // for any kind: three fields of 2 bytes and one of 4.
  WriteUInt32BE(*s, slot ? *slot : 0);
  if (slot) *slot = aValue;
  font.FontSettingsChanged();
}

void TTrueTypeFontManager::RestorePaletteColorValue(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  TFontContainer& font = *fFontContainer;
  const int32_t kind = ReadUInt16BE(aRecord);
  const int32_t palette = ReadUInt16BE(aRecord);
  const int32_t entry = ReadUInt16BE(aRecord);
  const TAlphaColor value = ReadUInt32BE(aRecord);
  TAlphaColor* slot = nullptr;
  // The kind comes from an unsigned field, so only its upper end needs testing. Above 2 the slot
  // stays null, and the record is passed on without changing a colour.
  if (kind <= 2) {
    if (!font.Palettes().ValidIndex(palette)) RaiseUndoHistoryMisfit();
    if (kind == 2 && entry >= font.Palettes().Items(palette).Count()) RaiseUndoHistoryMisfit();
    slot = ColorSlot(font, kind, palette, entry);
  }
  // The counterpart has the same form and callback, so undo and redo are one operation: store the
  // present colour, then set the recorded one. After a change from A to B the record holds A; undo
  // sets A and records B.
  TMemoryStream* out = fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { RestorePaletteColorValue(aSender, aStream); });
  WriteUInt16BE(*out, kind);
  WriteUInt16BE(*out, palette);
  WriteUInt16BE(*out, entry);
  WriteUInt32BE(*out, slot ? *slot : 0);
  if (slot) *slot = value;
  font.FontSettingsChanged();
}

// ---------------------------------------------------------------------------
// Palette entries of colour members

void TTrueTypeFontManager::ApplyColorPaletteIndex(int32_t aGlyphIndex, int32_t aMemberIndex, int32_t aPaletteIndex) {
  // Wraps the single member in a selection so that one command and one record form serve both
  // cases.
  TElementSelection selection;
  selection.AddSelection(aMemberIndex);
  ApplyPaletteEntryIndex(aGlyphIndex, selection, aPaletteIndex);
}

void TTrueTypeFontManager::ApplyPaletteEntryIndex(int32_t aGlyphIndex, const TElementSelection& aSelection,
                                                  int32_t aPaletteIndex) {
  // Translates -1 into the entry that stands for the foreground colour, as a negative value does
  // not fit the record.
  SetColorMembersPaletteIndex(aGlyphIndex, aSelection, aPaletteIndex == -1 ? kForegroundPaletteEntry : aPaletteIndex);
}

void TTrueTypeFontManager::SetColorMembersPaletteIndex(int32_t aGlyphIndex, const TElementSelection& aSelection,
                                                       int32_t aEntry) {
  TFontContainer& font = *fFontContainer;
  CheckGlyphIndex(font, aGlyphIndex);
  TColorGlyphs& members = font.Items(aGlyphIndex)->EditColorGlyphs();
  if (!font.ValidPaletteId(aEntry)) RaiseIndex(aEntry);
  // The old entries of the selected members are tested before the group opens, so the loop that
  // writes them does not stop halfway over a value that does not fit.
  for (int32_t n = 0; n < aSelection.Count(); ++n) {
    const int32_t m = aSelection.ElementIndex(n);
    if (!members.ValidIndex(m)) RaiseIndex(m);
    CheckUInt16(members.Items(m).fPaletteEntryIndex, "Palette entry");
  }
  UndoBeginUpdate("Set Palette Index");
  try {
    TMemoryStream* s = fUndoRedoRepeat->Add(
        [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord) { RestorePaletteEntryIndexes(aSender, aRecord); });
    WriteUInt16BE(*s, aGlyphIndex);
    aSelection.SaveToStream(*s);
    for (int32_t n = 0; n < aSelection.Count(); ++n) {
      const int32_t m = aSelection.ElementIndex(n);
      // The old entry has to be read before it is replaced. With members 0 and 2 at entries 5 and
      // 7 set to 1, the record lists selection 0, 2 and then 5, 7.
      WriteUInt16BE(*s, members.Items(m).fPaletteEntryIndex);
      members.SetPaletteEntryIndex(m, aEntry);
    }
  } catch (...) {
    UndoEndUpdate();
    throw;
  }
  UndoEndUpdate();
}

void TTrueTypeFontManager::RestorePaletteEntryIndexes(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  TFontContainer& font = *fFontContainer;
  const int32_t glyphIndex = ReadUInt16BE(aRecord);
  TColorGlyphs& members = FittingGlyph(font, glyphIndex).EditColorGlyphs();
  TElementSelection selection;
  ReadFittingMembers(aRecord, members, selection);
  // The entries are read and checked as a whole first; a bad one at the end must not leave the
  // earlier members already changed.
  std::vector<int32_t> entries;
  for (int32_t n = 0; n < selection.Count(); ++n) {
    const int32_t entry = ReadUInt16BE(aRecord);
    if (!font.ValidPaletteId(entry)) RaiseUndoHistoryMisfit();
    entries.push_back(entry);
  }
  TMemoryStream* out = fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { RestorePaletteEntryIndexes(aSender, aStream); });
  WriteUInt16BE(*out, glyphIndex);
  selection.SaveToStream(*out);
  // Swaps member by member in the order of the selection, which is also the order in which the
  // record is read. After 5 and 7 were set to 1, undo writes 1, 1 and restores 5, 7.
  for (int32_t n = 0; n < selection.Count(); ++n) {
    const int32_t m = selection.ElementIndex(n);
    WriteUInt16BE(*out, members.Items(m).fPaletteEntryIndex);
    members.SetPaletteEntryIndex(m, entries[static_cast<size_t>(n)]);
  }
}

// ---------------------------------------------------------------------------
// Colour members

void TTrueTypeFontManager::AddColorMembers(int32_t aGlyphIndex, const TSelectedGlyphList& aGlyphs,
                                           const std::string& aTitle) {
  TFontContainer& font = *fFontContainer;
  CheckGlyphIndex(font, aGlyphIndex);
  for (int32_t n = 0; n < aGlyphs.Count(); ++n)
    if (!font.ValidGlyphId(aGlyphs.Items(n))) RaiseIndex(aGlyphs.Items(n));
  // Tests the size the list will reach, in 64 bits, so that the later member positions fit their
  // record fields.
  CheckUInt16(int64_t{font.Items(aGlyphIndex)->ColorGlyphs().Count()} + aGlyphs.Count(), "Colour member");
  UndoBeginUpdate(GlyphIndexUndoTitlePrefix(aGlyphIndex) + aTitle);
  try {
    DoAddColorMembers(aGlyphIndex, aGlyphs);
  } catch (...) {
    UndoEndUpdate();
    throw;
  }
  UndoEndUpdate();
}

void TTrueTypeFontManager::DoAddColorMembers(int32_t aGlyphIndex, const TSelectedGlyphList& aGlyphs) {
  TFontContainer& font = *fFontContainer;
  CheckGlyphIndex(font, aGlyphIndex);
  for (int32_t n = 0; n < aGlyphs.Count(); ++n)
    if (!font.ValidGlyphId(aGlyphs.Items(n))) RaiseIndex(aGlyphs.Items(n));
  TGlyphContainer& glyph = *font.Items(aGlyphIndex);
  TColorGlyphs& members = glyph.EditColorGlyphs();
  TElementSelection& selection = glyph.EditColorSelection();
  TMemoryStream* s = fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord) { RestoreColorMembersRemove(aSender, aRecord); });
  WriteUInt16BE(*s, aGlyphIndex);
  // Edits the glyph's own colour selection, so the new members are selected afterwards and the
  // same list can serve as the undo record.
  selection.Clear();
  for (int32_t n = 0; n < aGlyphs.Count(); ++n) {
    const int32_t g = aGlyphs.Items(n);
    // Taken before Add, when the count is the position the new member will have. With 3 members
    // present, two new glyphs select 3 and 4.
    selection.AddSelection(members.Count());
    members.Add(font.Items(g), font.GetBestColorIndex(g));
  }
  // Written last because the positions are known only after the members have been added.
  selection.SaveToStream(*s);
}

void TTrueTypeFontManager::DeleteSelectedColorGlyphs(int32_t aGlyphIndex) {
  TFontContainer& font = *fFontContainer;
  CheckGlyphIndex(font, aGlyphIndex);
  TGlyphContainer& glyph = *font.Items(aGlyphIndex);
  const TElementSelection& selection = glyph.ColorSelection();
  // A stale index throws here, before the group opens, although DoDeleteColorMembers tests again
  // for its other caller.
  for (int32_t n = 0; n < selection.Count(); ++n)
    if (!glyph.ColorGlyphs().ValidIndex(selection.ElementIndex(n))) RaiseIndex(selection.ElementIndex(n));
  UndoBeginUpdate(GlyphIndexUndoTitlePrefix(aGlyphIndex) + "Delete Color Glyph Members");
  try {
    DoDeleteColorMembers(aGlyphIndex, glyph.HostColorSelection());
  } catch (...) {
    UndoEndUpdate();
    throw;
  }
  UndoEndUpdate();
}

// Used by the delete command and by the undo of an addition. It sorts aSelection in place, and the
// caller's list is changed by that.
void TTrueTypeFontManager::DoDeleteColorMembers(int32_t aGlyphIndex, TElementSelection& aSelection) {
  TFontContainer& font = *fFontContainer;
  CheckGlyphIndex(font, aGlyphIndex);
  TGlyphContainer& glyph = *font.Items(aGlyphIndex);
  TColorGlyphs& members = glyph.EditColorGlyphs();
  // The ascending order matters twice: the replay demands it, and the deletion below walks it
  // backwards.
  aSelection.SortByIndex();
  std::vector<int32_t> indexes;
  // A complete checking pass before the record is opened, so that a member without a glyph or with
  // a value too large stops the command with the list intact.
  for (int32_t n = 0; n < aSelection.Count(); ++n) {
    const int32_t m = aSelection.ElementIndex(n);
    if (!members.ValidIndex(m)) RaiseIndex(m);
    const TColorGlyph& member = members.Items(m);
    if (!member.fGlyph) throw EWriteException("A colour member has no glyph");
    CheckUInt16(member.fGlyph->GlyphIndex(), "Glyph index");
    CheckUInt16(member.fPaletteEntryIndex, "Palette entry");
    indexes.push_back(m);
  }
  TMemoryStream* s = fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord) { RestoreColorMembersInsert(aSender, aRecord); });
  WriteUInt16BE(*s, aGlyphIndex);
  aSelection.SaveToStream(*s);
  // Glyph and entry are written for the members in the order of the saved selection, since the
  // replay pairs them by position only.
  for (int32_t m : indexes) {
    WriteUInt16BE(*s, members.Items(m).fGlyph->GlyphIndex());
    WriteUInt16BE(*s, members.Items(m).fPaletteEntryIndex);
  }
  // Deletes from the back so that the remaining indexes stay right. Removing 1 and 3 of five
  // members forwards would take 1 and then the member that was 4.
  for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) members.Delete(*it);
  glyph.ClearColorSelection();
}

void TTrueTypeFontManager::RestoreColorMembersInsert(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  TFontContainer& font = *fFontContainer;
  const int32_t glyphIndex = ReadUInt16BE(aRecord);
  TGlyphContainer& glyph = FittingGlyph(font, glyphIndex);
  TColorGlyphs& members = glyph.EditColorGlyphs();
  TElementSelection selection;
  // ReadFittingMembers cannot be used here, because these members are not in the list yet; the
  // loop below applies rules of its own.
  selection.LoadFromStream(aRecord);
  // One member to put back, with its glyph already resolved, so the insertion no longer has to
  // consult the record.
  struct TMember {
    int32_t Position;
    TGlyphContainer* Glyph;
    int32_t Entry;
  };
  std::vector<TMember> inserted;
  int32_t previous = -1;
  for (int32_t n = 0; n < selection.Count(); ++n) {
    const int32_t position = selection.ElementIndex(n);
    // Ascending, each landing inside the list as it grows.
    if (position <= previous || position > members.Count() + n) RaiseUndoHistoryMisfit();
    previous = position;
    TGlyphContainer& member = FittingGlyph(font, ReadUInt16BE(aRecord));
    const int32_t entry = ReadUInt16BE(aRecord);
    if (!font.ValidPaletteId(entry)) RaiseUndoHistoryMisfit();
    inserted.push_back({position, &member, entry});
  }
  TMemoryStream* out = fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { RestoreColorMembersRemove(aSender, aStream); });
  WriteUInt16BE(*out, glyphIndex);
  // The same positions serve the counterpart, as they are where the members stand once they are
  // back.
  selection.SaveToStream(*out);
  glyph.EditColorSelection().Assign(selection);
  // The positions are those in the finished list and therefore work only in ascending order. With
  // members A, C, E left and B, D recorded at 1 and 3, inserting at 1 gives A, B, C, E and at 3
  // gives A, B, C, D, E.
  for (const TMember& m : inserted) members.Insert(m.Position, m.Glyph, m.Entry);
}

void TTrueTypeFontManager::RestoreColorMembersRemove(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  TFontContainer& font = *fFontContainer;
  const int32_t glyphIndex = ReadUInt16BE(aRecord);
  TGlyphContainer& glyph = FittingGlyph(font, glyphIndex);
  TElementSelection selection;
  // Reads into a local selection, since the glyph's own one is cleared during the deletion.
  ReadFittingMembers(aRecord, glyph.ColorGlyphs(), selection);
  // Adds the insert record for the opposite step itself.
  DoDeleteColorMembers(glyphIndex, selection);
  // The glyph may have no main selection, hence the test for null.
  if (TGlyphLayerSelection* main = glyph.MainSelection()) main->Clear();
}

// ---------------------------------------------------------------------------
// Member order

void TTrueTypeFontManager::ColorGlyphOrder(int32_t aGlyphIndex, TOrderAction aOrderAction) {
  TFontContainer& font = *fFontContainer;
  CheckGlyphIndex(font, aGlyphIndex);
  TGlyphContainer& glyph = *font.Items(aGlyphIndex);
  const TElementSelection& selection = glyph.ColorSelection();
  // Reordering is defined for exactly one selected member; otherwise the command does nothing.
  if (selection.Count() != 1) return;
  const int32_t from = selection.ElementIndex(0);
  const int32_t count = glyph.ColorGlyphs().Count();
  if (from < 0 || from >= count) return;
  switch (aOrderAction) {
    // The last position is the front and position 0 the back.
    case TOrderAction::oaBringToFront: DoColorGlyphOrder(aGlyphIndex, "Bring To Front", from, count - 1); break;
    case TOrderAction::oaSendToBack: DoColorGlyphOrder(aGlyphIndex, "Send To Back", from, 0); break;
    case TOrderAction::oaBringForward:
      // At the front there is no next position, so nothing is done and no undo step appears.
      // Sending backward from 0 is treated in the same way.
      if (from + 1 <= count - 1) DoColorGlyphOrder(aGlyphIndex, "Bring Forward", from, from + 1);
      break;
    case TOrderAction::oaSendBackward:
      if (from - 1 >= 0) DoColorGlyphOrder(aGlyphIndex, "Send Backward", from, from - 1);
      break;
    default: break;
  }
}

void TTrueTypeFontManager::DoColorGlyphOrder(int32_t aGlyphIndex, const std::string& aTitle, int32_t aFrom,
                                             int32_t aTo) {
  TFontContainer& font = *fFontContainer;
  CheckGlyphIndex(font, aGlyphIndex);
  TGlyphContainer& glyph = *font.Items(aGlyphIndex);
  if (!glyph.ColorGlyphs().ValidIndex(aFrom)) RaiseIndex(aFrom);
  if (!glyph.ColorGlyphs().ValidIndex(aTo)) RaiseIndex(aTo);
  CheckUInt16(aFrom, "Colour member");
  CheckUInt16(aTo, "Colour member");
  UndoBeginUpdate(GlyphIndexUndoTitlePrefix(aGlyphIndex) + aTitle);
  try {
    TMemoryStream* s = fUndoRedoRepeat->Add(
        [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord) { RestoreColorMemberOrder(aSender, aRecord); });
    WriteUInt16BE(*s, aGlyphIndex);
    // The destination comes first, since that is where the member will stand when the record is
    // replayed. Moving 2 to 0 writes 0, 2, and undo moves 0 to 2.
    WriteUInt16BE(*s, aTo);
    WriteUInt16BE(*s, aFrom);
    glyph.EditColorGlyphs().ChangeGlyphOrder(aFrom, aTo);
    glyph.ClearColorSelection();
    // The selection follows the member to its new place, so a repeated command moves the same
    // member again.
    glyph.EditColorSelection().AddSelection(aTo);
  } catch (...) {
    UndoEndUpdate();
    throw;
  }
  UndoEndUpdate();
}

void TTrueTypeFontManager::RestoreColorMemberOrder(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  TFontContainer& font = *fFontContainer;
  const int32_t glyphIndex = ReadUInt16BE(aRecord);
  TGlyphContainer& glyph = FittingGlyph(font, glyphIndex);
  // The position where the member stands now, followed by the one it returns to.
  const int32_t a = ReadUInt16BE(aRecord);
  const int32_t b = ReadUInt16BE(aRecord);
  if (!glyph.ColorGlyphs().ValidIndex(a) || !glyph.ColorGlyphs().ValidIndex(b)) RaiseUndoHistoryMisfit();
  TMemoryStream* out = fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { RestoreColorMemberOrder(aSender, aStream); });
  WriteUInt16BE(*out, glyphIndex);
  // Written in swapped order for the opposite step: a record of 0, 2 moves 0 to 2 and leaves 2, 0
  // behind.
  WriteUInt16BE(*out, b);
  WriteUInt16BE(*out, a);
  glyph.EditColorGlyphs().ChangeGlyphOrder(a, b);
  glyph.ClearColorSelection();
  glyph.EditColorSelection().AddSelection(b);
}

// ---------------------------------------------------------------------------
// The palette file

void TTrueTypeFontManager::LoadPalettesFromFile() {
  TFileQuestion question;
  question.Title = "Load Palettes";
  question.Filters = ParseFileFilters(kPaletteFilter);
  question.FilterIndex = 0;
  question.MustExist = true;
  const std::optional<std::string> path = DocumentUI().AskOpenFile(question);
  // Without a path, as when the question is cancelled, nothing changes.
  if (path) LoadPalettesFromFilePerform(*path);
}

void TTrueTypeFontManager::SavePalettesToFile() {
  TFileQuestion question;
  question.Title = "Save Palettes";
  question.Filters = ParseFileFilters(kPaletteFilter);
  question.FilterIndex = 0;
  question.DefaultExtension = "cpal";
  question.ConfirmOverwrite = true;
  const std::optional<std::string> path = DocumentUI().AskSaveFile(question);
  if (path) SavePalettesToFilePerform(*path);
}

bool TTrueTypeFontManager::LoadPalettesFromFilePerform(const std::string& aFileName) {
  TFontContainer& font = *fFontContainer;
  // The file is read and checked aside; the font's palettes change only
  // once all of it has been read.
  TPalettesList read;
  std::unique_ptr<TFileStream> file;
  TPaletteFileHeader header;
  // Opening and header have a try block of their own, because their messages are shown as they
  // are, while later errors are prefixed with the file name.
  try {
    file = std::make_unique<TFileStream>(aFileName, TFileMode::fmOpenRead);
    header = ReadPaletteFileHeader(*file);
  } catch (const Exception& e) {
    // "Unknown Palette Format.", "Unsupported Palette Format.", or why the
    // file could not be opened or its header read.
    ShowError(e.what());
    return false;
  }
  try {
    // The file may hold more entries than the font has but not fewer, otherwise colour members
    // could name entries that no longer exist.
    if (header.EntryCount < font.PaletteColorsCount()) {
      ShowError(SafeFormat("Could not replace existing palettes. Please ensure the existing number of color entries "
                           "(%d) does not exceed the number of entries from file (%d).",
                           {int64_t{font.PaletteColorsCount()}, int64_t{header.EntryCount}}));
      return false;
    }
    // Counts checked against the file's size before anything is allocated.
    const int64_t start = file->GetPosition();
    const int64_t palettes = ReadUInt16BE(*file);
    // Bytes per palette: a fixed part that depends on the form, plus 4 per colour. In form 20 a
    // palette of 16 entries takes 12 + 64 = 76 bytes, so 3 palettes need 228 after the count.
    const int64_t paletteSize = (header.FormNumber() >= 20 ? 12 : 10) + int64_t{header.EntryCount} * 4;
    if (palettes == 0) throw EReadException("The palette file holds no palettes.");
    if (palettes * paletteSize > file->Remaining())
      throw EReadException(SafeFormat("The palette file announces %d palettes of %d entries, more than it holds.",
                                      {palettes, int64_t{header.EntryCount}}));
    file->SetPosition(start);
    read.LoadFromStream(*file, header.FormNumber());
    // The list reader takes each palette's own count, so it is compared with the header; palettes
    // of unequal size would break the rule that an entry exists in all of them.
    for (int32_t p = 0; p < read.Count(); ++p)
      if (read.Items(p).Count() != header.EntryCount)
        throw EReadException(SafeFormat("Palette %d of the file holds %d entries instead of %d.",
                                        {int64_t{p}, int64_t{read.Items(p).Count()}, int64_t{header.EntryCount}}));
  } catch (const Exception& e) {
    ShowError(SafeFormat("Could not load palettes from %s. %s", {aFileName, std::string(e.what())}));
    return false;
  }
  // Written out again in the current form, so the font loads one form only, whichever version the
  // file had.
  TMemoryStream list;
  read.SaveToStream(list);
  list.SetPosition(0);
  UndoBeginUpdate("Load Palettes");
  try {
    TMemoryStream* s = fUndoRedoRepeat->Add(
        [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord) { RestorePalettes(aSender, aRecord); });
    // The record is the whole list before the change, so it must be taken ahead of the load.
    font.SavePalettesToStream(*s);
    font.LoadPalettesFromStream(list, TPaletteFileHeader::kVersion);
    font.FontSettingsChanged();
  } catch (...) {
    UndoEndUpdate();
    throw;
  }
  UndoEndUpdate();
  return true;
}

bool TTrueTypeFontManager::SavePalettesToFilePerform(const std::string& aFileName) {
  // The file is built in memory first; if that fails, the existing file has not been touched.
  TMemoryStream file;
  std::string error;
  try {
    WritePaletteFile(file, fFontContainer->Palettes());
  } catch (const Exception& e) {
    error = e.what();
  }
  if (error.empty()) {
    const std::vector<uint8_t>& bytes = file.Bytes();
    // Only a view of the bytes, so file must stay unchanged until the write is done.
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Both kinds of failure, building and writing, leave their reason in error and share the
    // message below. The mode 0644 lets the owner write and others read.
    if (platform::WriteFileAtomic(aFileName, data, 0644, &error)) return true;
  }
  ShowError(SafeFormat("Could not save palettes to %s. %s", {aFileName, error}));
  return false;
}

void TTrueTypeFontManager::RestorePalettes(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  TFontContainer& font = *fFontContainer;
  // Read aside first: a damaged record leaves the palettes as they are.
  TPalettesList check;
  // Remembered because the trial read uses up the record, which is then read a second time for the
  // font itself.
  const int64_t start = aRecord.GetPosition();
  check.LoadFromStream(aRecord, 20);
  aRecord.SetPosition(start);
  TMemoryStream* out = fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { RestorePalettes(aSender, aStream); });
  // Saves the present palettes before they are replaced. The counterpart again holds a whole list,
  // so the same callback serves undo and redo.
  font.SavePalettesToStream(*out);
  font.LoadPalettesFromStream(aRecord, TPaletteFileHeader::kVersion);
  font.FontSettingsChanged();
}

// ---------------------------------------------------------------------------
// SVG colour documents

void TTrueTypeFontManager::ColorSVGSaveToFile(int32_t aGlyphIndex) {
  TFontContainer& font = *fFontContainer;
  if (!font.ValidGlyphId(aGlyphIndex)) RaiseIndex(aGlyphIndex);
  TGlyphContainer& glyph = *font.Items(aGlyphIndex);
  TFileQuestion question;
  question.Title = "Save Color SVG";
  question.Filters = ParseFileFilters("Scalable Vector Graphic|*.svg");
  question.FilterIndex = 0;
  question.StartFolder = AppSettings().OpenDialogInitialDirImportImage;
  question.ProposedName = SafeFileNameFromGlyphName(glyph.Name(), aGlyphIndex);
  question.DefaultExtension = "svg";
  question.ConfirmOverwrite = true;
  const std::optional<std::string> path = DocumentUI().AskSaveFile(question);
  if (!path) return;
  // Saving and importing an SVG share this remembered folder. It is stored once a path is chosen,
  // whether or not the write succeeds, and skipped when there are no writable settings.
  if (fWritableAppSettings) fWritableAppSettings->OpenDialogInitialDirImportImage = ParentFolder(*path);
  const std::vector<uint8_t>& bytes = glyph.ColorSVGDocument().Bytes();
  const std::string_view data(reinterpret_cast<const char*>(bytes.data()),
                              bytes.size());
  std::string error;
  if (!platform::WriteFileAtomic(*path, data, 0644, &error))
    ShowError(SafeFormat("Could not save the SVG document to %s. %s", {*path, error}));
}

void TTrueTypeFontManager::ColorSVGLoadFromFile(int32_t aGlyphIndex) {
  // Asked before the dialog opens, so the user does not pick a file for a glyph that does not
  // exist.
  if (!fFontContainer->ValidGlyphId(aGlyphIndex)) RaiseIndex(aGlyphIndex);
  TFileQuestion question;
  question.Title = "Import SVG";
  question.Filters = ParseFileFilters("All Files (*.*)|*.*|All SVG Files|*.svg|Scalable Vector Graphic|*.svg");
  question.FilterIndex = 1;
  question.StartFolder = AppSettings().OpenDialogInitialDirImportImage;
  question.MustExist = true;
  const std::optional<std::string> path = DocumentUI().AskOpenFile(question);
  if (!path) return;
  if (fWritableAppSettings) fWritableAppSettings->OpenDialogInitialDirImportImage = ParentFolder(*path);
  ColorSVGLoadFromFilePerform(aGlyphIndex, *path);
}

void TTrueTypeFontManager::ColorSVGLoadFromFilePerform(int32_t aGlyphIndex, const std::string& aFileName) {
  // Tested again because this method can be called with a file name directly, without the dialog.
  if (!fFontContainer->ValidGlyphId(aGlyphIndex)) RaiseIndex(aGlyphIndex);
  // The whole file is read first: a read error changes nothing.
  std::string bytes;
  if (!platform::ReadFileBytes(aFileName, bytes)) {
    ShowError(SafeFormat("Cannot read file %s.", {aFileName}));
    return;
  }
  TMemoryStream stream;
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Writing left the position at the end, where the action would find nothing to read.
  stream.SetPosition(0);
  DoColorSVGFromStream("Import SVG", aGlyphIndex, stream);
}

void TTrueTypeFontManager::ColorSVGLoadFromStream(int32_t aGlyphIndex, TStream& aStream) {
  DoColorSVGFromStream("Edit SVG", aGlyphIndex, aStream);
}

void TTrueTypeFontManager::DoColorSVGFromStream(const std::string& aTitle, int32_t aGlyphIndex, TStream& aStream) {
  if (!fFontContainer->ValidGlyphId(aGlyphIndex)) RaiseIndex(aGlyphIndex);
  // The action is created and its type checked before the glyph selection changes, so a failure
  // here leaves the selection as it was.
  std::unique_ptr<TActionBase> created =
      CreateAction(TActionType::atGlyphColorSVGFromStream, TSelectionTarget::stGlyphs);
  auto* action = dynamic_cast<TActionGlyphColorSVGFromStream*>(created.get());
  if (!action) throw FontException("The action of type atGlyphColorSVGFromStream is not a TActionGlyphColorSVGFromStream");
  // The action works on the selected glyphs, so the target is set through the selection. It stays
  // on this glyph afterwards.
  fSelectedGlyphList->SelectSingleGlyph(aGlyphIndex);
  action->SetName(aTitle);
  // Hands over the address of the caller's stream, so the stream has to live at least until
  // PerformSelectionAction returns.
  action->SetStream(&aStream);
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionGlyphDecolorize() {
  // Takes no glyph index: the target is the present glyph selection, which may cover several
  // glyphs.
  PerformAction(TActionType::atGlyphDecolorize, TSelectionTarget::stGlyphs, "");
}

}  // namespace vc
