// Glyph-level commands of the font document other than outline edits:
// glyph names, code points, export flags and the glyph order (each one undo
// step whose callback swaps the recorded state with the current one), the
// guards before glyphs are deleted, and the reference-artwork commands.
//
// Records (BE: big-endian, else little-endian):
//   listed names: the glyph list (Int32 count, Int32 indexes), then per
//     listed glyph its name string (UInt16 BE byte length, UTF-16 BE);
//   all names: every glyph's name string in glyph order;
//   code points removed: Int32 BE count, then per code point Int32 BE code
//     point and Int32 BE glyph index it was mapped to;
//   code points inserted: the code points (Int32 count, Int32 values);
//   export flags: UInt16 BE count, then UInt16 BE glyph index and UInt16 BE
//     flags per glyph;
//   glyph order: per glyph in the order after the change, Int32 its
//     position before the change.
//
// Every writer checks what it writes before the first change, so a command
// that raises leaves the font and the history as they were; every replay
// reads the whole record and checks it against the font before it changes
// anything.

#include <algorithm>
#include <optional>
#include <utility>
#include <unordered_map>

#include "document/document_ui.h"
#include "document/glyph_command_hosts.h"
#include "document/true_type_font_manager.h"
#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "model/layerspanel_persistence.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/glyph_layers.h"
#include "outline/outline_metrics.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_numbers.h"

namespace vc {
namespace {

// Both hooks stay null until a host installs one, and nothing here deletes the objects they point
// to. ChangeGlyphNames raises without its dialog. PerformSortGlyphsFromFile needs its reader only
// for a .plist file.
IGlyphNameDialog* gGlyphNameDialog = nullptr;
IGlyphOrderFileReader* gGlyphOrderFileReader = nullptr;

// The reorder index of the glyphs an order list does not name: after every
// line, in their present order.
constexpr int32_t kUnlistedReorderBase = 1008197300;

// The largest glyph list and index the export-flag record can hold.
constexpr int32_t kMaxUInt16 = 0xFFFF;

// One direct undo step: aRecord writes the item's record and raises
// before anything changes; aApply then makes the change. A raising record
// leaves neither the item nor (when it opened one) the step behind.
template <class TRecord, class TApply>
void DirectStep(TTrueTypeFontManager& aDoc, const std::string& aTitle, TOnUndoRedoRepeat aCallback,
                TRecord&& aRecord, TApply&& aApply) {
  // The order matters: the title opens the step, then the item, then the record, then the change.
  // Callers read the old values inside aRecord, so running aApply first would record the new
  // values and the undo would restore nothing.
  aDoc.UndoBeginUpdate(aTitle);
  TMemoryStream* item = nullptr;
  try {
    item = aDoc.UndoRedoRepeat().Add(std::move(aCallback));
    aRecord(*item);
  } catch (...) {
    // The item is dropped before the step is closed, so a half-written record can never be
    // replayed. item is still null when Add itself raised.
    if (item) aDoc.UndoRedoRepeat().DropItem(item);
    aDoc.UndoEndUpdate();
    throw;
  }
  try {
    aApply(*item);
  } catch (...) {
    // Here the item is kept, unlike above: aApply may have changed some glyphs before it raised,
    // and the complete record is what can bring them back.
    aDoc.UndoEndUpdate();
    throw;
  }
  aDoc.UndoEndUpdate();
}

// A glyph list read from a record whose every index is a glyph of aFont.
void ReadFittingGlyphList(TStream& aStream, const TFontContainer& aFont, TSelectedGlyphList& aList) {
  // The list is checked before the caller indexes the font with it. The stream is left just behind
  // the list, where the per-glyph values of the name and OpenType records begin.
  aList.LoadFromStream(aStream);
  for (int32_t n = 0; n < aList.Count(); ++n)
    if (!aFont.ValidGlyphId(aList.Items(n))) RaiseUndoHistoryMisfit();
}

// The code points of aCodepoints that are mapped, each once, in list order.
std::vector<int32_t> MappedCodepoints(TFontContainer& aFont, const TIntegerList& aCodepoints) {
  // Testing against the result drops repeats: with 65 and 66 mapped and 67 not, the list 65, 67,
  // 66, 65 gives 65, 66. A repeat kept here would be recorded twice and so inserted twice by the
  // undo.
  std::vector<int32_t> mapped;
  for (int32_t cp : aCodepoints.Items())
    if (aFont.GlyphIndexByCodepoint(cp) >= 0 && std::find(mapped.begin(), mapped.end(), cp) == mapped.end())
      mapped.push_back(cp);
  return mapped;
}

}  // namespace

IGlyphNameDialog* GlyphNameDialog() { return gGlyphNameDialog; }
// Returns the hook that was installed before, so a caller can put it back later. Passing null
// removes the dialog.
IGlyphNameDialog* InstallGlyphNameDialog(IGlyphNameDialog* aDialog) {
  return std::exchange(gGlyphNameDialog, aDialog);
}
IGlyphOrderFileReader* GlyphOrderFileReader() { return gGlyphOrderFileReader; }
IGlyphOrderFileReader* InstallGlyphOrderFileReader(IGlyphOrderFileReader* aReader) {
  return std::exchange(gGlyphOrderFileReader, aReader);
}

// ---------------------------------------------------------------------------
// Glyph names

void TTrueTypeFontManager::ChangeGlyphNames(bool aFreeEdit) {
  IGlyphNameDialog* dialog = GlyphNameDialog();
  if (!dialog) throw FontException("Renaming glyphs is not available yet");
  TSelectedGlyphList glyphs;
  std::vector<std::string> names;
  // A false result ends the command before any undo step opens, so a dismissed dialog leaves no
  // trace in the history. Otherwise the dialog has filled glyphs and names as parallel lists.
  if (!dialog->Execute(*fFontContainer, *fSelectedGlyphList, aFreeEdit, glyphs, names)) return;
  SetGlyphNames(glyphs, names);
}

void TTrueTypeFontManager::SetGlyphNames(const TSelectedGlyphList& aGlyphs, const std::vector<std::string>& aNames) {
  TFontContainer& font = *fFontContainer;
  // Names pair with glyphs by position, so both lists must have the same length. This check and
  // the index check run before DirectStep, and a bad call therefore opens no step.
  if (static_cast<size_t>(aGlyphs.Count()) != aNames.size())
    throw EListError("The glyph list and the name list differ in length");
  for (int32_t n = 0; n < aGlyphs.Count(); ++n)
    if (!font.ValidGlyphId(aGlyphs.Items(n)))
      throw EListError("List index out of bounds (" + std::to_string(aGlyphs.Items(n)) + ")");
  DirectStep(
      *this, "Change Glyph Names",
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord) { RestoreGlyphNamesOfList(aSender, aRecord); },
      [&](TStream& aRecord) {
        aGlyphs.SaveToStream(aRecord);
        // These are the names before the change, in list order, which is the order
        // RestoreGlyphNamesOfList reads them in.
        for (int32_t n = 0; n < aGlyphs.Count(); ++n) WriteWideStringBE(aRecord, font.Items(aGlyphs.Items(n))->Name());
        // The new names must fit the record of the undo too.
        TMemoryStream check;
        for (const std::string& name : aNames) {
          WriteWideStringBE(check, name);
          // Only whether the write raises is of interest, so the buffer is emptied after each name
          // and never grows beyond the longest one.
          check.SetSize(0);
          check.SetPosition(0);
        }
      },
      [&](TStream&) {
        // When a glyph is listed twice its last name wins. The undo still works, as the record
        // then holds the same old name for both entries.
        for (int32_t n = 0; n < aGlyphs.Count(); ++n) font.Items(aGlyphs.Items(n))->SetName(aNames[static_cast<size_t>(n)]);
        font.FontSettingsChanged();
      });
}

// Serves undo and redo alike: it registers itself again with the names it is about to overwrite,
// so each replay produces the record for the opposite direction.
void TTrueTypeFontManager::RestoreGlyphNamesOfList(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  TFontContainer& font = *fFontContainer;
  TSelectedGlyphList glyphs;
  ReadFittingGlyphList(aRecord, font, glyphs);
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(glyphs.Count()));
  for (int32_t n = 0; n < glyphs.Count(); ++n) names.push_back(ReadWideStringBE(aRecord));
  // Bytes left over mean that the record was not written for this list. The test has to come
  // before Add and SetName, so that a misfit leaves the font and the history alone.
  if (aRecord.Remaining() != 0) RaiseUndoHistoryMisfit();
  TMemoryStream* out = fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { RestoreGlyphNamesOfList(aSender, aStream); });
  glyphs.SaveToStream(*out);
  // All current names are written before the first SetName below. Merging the two loops would
  // record an already restored name for a glyph that is listed twice.
  for (int32_t n = 0; n < glyphs.Count(); ++n) WriteWideStringBE(*out, font.Items(glyphs.Items(n))->Name());
  for (int32_t n = 0; n < glyphs.Count(); ++n) font.Items(glyphs.Items(n))->SetName(names[static_cast<size_t>(n)]);
  font.FontSettingsChanged();
}

namespace {

// The layout is the glyph list, then per glyph its name, one byte for the type and an Int32
// ligature count. RestoreGlyphOpenTypeProperties reads the fields in this order, so a change here
// needs the same change there.
void SaveGlyphOpenTypeProperties(TStream& aRecord, const TFontContainer& aFont, const TSelectedGlyphList& aGlyphs) {
  aGlyphs.SaveToStream(aRecord);
  for (int32_t n = 0; n < aGlyphs.Count(); ++n) {
    const TGlyphContainer& glyph = *aFont.Items(aGlyphs.Items(n));
    WriteUnicodeString(aRecord, glyph.Name());
    WriteUInt8(aRecord, static_cast<uint8_t>(glyph.OTType()));
    WriteInt32(aRecord, glyph.LigaCompCount());
  }
}

}  // namespace

// Opens no step of its own and saves the values as they are at the call. It therefore belongs
// inside an open step or a replay, and before the properties are changed.
void TTrueTypeFontManager::RecordGlyphOpenTypeProperties(const TSelectedGlyphList& aGlyphs) {
  SaveGlyphOpenTypeProperties(*fUndoRedoRepeat->Add([this](TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord) {
    RestoreGlyphOpenTypeProperties(aSender, aRecord);
  }),
                              *fFontContainer, aGlyphs);
}

void TTrueTypeFontManager::RestoreGlyphOpenTypeProperties(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  TFontContainer& font = *fFontContainer;
  TSelectedGlyphList glyphs;
  ReadFittingGlyphList(aRecord, font, glyphs);
  struct TProperties {
    std::string Name;
    TGlyphOpenTypeType Type;
    int32_t LigaCount;
  };
  std::vector<TProperties> values;
  values.reserve(static_cast<size_t>(glyphs.Count()));
  for (int32_t n = 0; n < glyphs.Count(); ++n) {
    std::string name = ReadUnicodeString(aRecord);
    const uint8_t type = ReadUInt8(aRecord);
    // The byte is tested before the cast, with gotAuto as the highest accepted value, so no
    // out-of-range enumerator reaches SetOTType. A type placed after gotAuto in the enumeration
    // would be refused here.
    if (type > static_cast<uint8_t>(TGlyphOpenTypeType::gotAuto)) RaiseUndoHistoryMisfit();
    // Braced initialisation evaluates from left to right, so the count is read after the name and
    // type, as the record stores them.
    values.push_back({std::move(name), static_cast<TGlyphOpenTypeType>(type), ReadInt32(aRecord)});
  }
  if (aRecord.Remaining() != 0) RaiseUndoHistoryMisfit();
  // Saves the current values for the opposite direction. It has to stay between the last check and
  // the loop that overwrites them.
  RecordGlyphOpenTypeProperties(glyphs);
  // The update bracket encloses all the property changes, and the settings notification follows
  // once it has closed.
  font.BeginUpdate();
  for (int32_t n = 0; n < glyphs.Count(); ++n) {
    TGlyphContainer& glyph = *font.Items(glyphs.Items(n));
    const TProperties& value = values[static_cast<size_t>(n)];
    glyph.SetName(value.Name);
    glyph.SetOTType(value.Type);
    glyph.SetLigaCompCount(value.LigaCount);
    glyph.TypePropertyChanged();
  }
  font.EndUpdate();
  font.FontSettingsChanged();
}

void TTrueTypeFontManager::ClearGlyphNames() {
  TFontContainer& font = *fFontContainer;
  // Clearing can touch every glyph, so the record is the names of the whole font rather than a
  // glyph list. GenerateGlyphNames uses the same record and the same callback.
  DirectStep(
      *this, "Clear Glyph Names",
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord) { RestoreAllGlyphNames(aSender, aRecord); },
      [&](TStream& aRecord) { font.SaveGlyphNamesToStream(aRecord); },
      [&](TStream&) {
        font.ClearGlyphNames();
        font.FontSettingsChanged();
      });
}

void TTrueTypeFontManager::GenerateGlyphNames() {
  TFontContainer& font = *fFontContainer;
  DirectStep(
      *this, "Generate Glyph Names",
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord) { RestoreAllGlyphNames(aSender, aRecord); },
      [&](TStream& aRecord) { font.SaveGlyphNamesToStream(aRecord); },
      [&](TStream&) {
        // The generated names are not recorded: the undo saves them through RestoreAllGlyphNames,
        // and a redo puts back those saved names instead of generating them again.
        font.AutoNameGlyphs();
        font.FontSettingsChanged();
      });
}

void TTrueTypeFontManager::RestoreAllGlyphNames(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  TFontContainer& font = *fFontContainer;
  // The record holds exactly one name per glyph.
  const int64_t start = aRecord.Position();
  // A trial read that discards the names. With 3 glyphs it must consume exactly 3 strings and
  // reach the end, which proves the glyph count still matches. The position is then set back for
  // the real read.
  for (int32_t g = 0; g < font.Count(); ++g) ReadWideStringBE(aRecord);
  if (aRecord.Remaining() != 0) RaiseUndoHistoryMisfit();
  aRecord.SetPosition(start);
  TMemoryStream current;
  // The current names are saved to a buffer before the load replaces them. The history item is
  // added only after the load, so a load that raises leaves no item behind.
  font.SaveGlyphNamesToStream(current);
  font.LoadGlyphNamesFromStream(aRecord);
  TMemoryStream* out = fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { RestoreAllGlyphNames(aSender, aStream); });
  // Saving left the position at the end of the buffer, so it goes back to the start before the
  // copy.
  current.SetPosition(0);
  out->CopyFrom(current, current.Size());
  font.FontSettingsChanged();
}

// ---------------------------------------------------------------------------
// Code points

namespace {

// The removal record of aCodepoints (all mapped), then their removal.
void RecordAndDeleteCodepoints(TFontContainer& aFont, TStream& aRecord, const std::vector<int32_t>& aCodepoints) {
  // The mapping has to be written before the deletion, because afterwards the font can no longer
  // tell which glyph a code point belonged to. Removing 65 from glyph 3 writes 1, 65, 3 as three
  // Int32 values, 12 bytes in all.
  WriteInt32BE(aRecord, static_cast<int32_t>(aCodepoints.size()));
  for (int32_t cp : aCodepoints) {
    WriteInt32BE(aRecord, cp);
    WriteInt32BE(aRecord, aFont.GlyphIndexByCodepoint(cp));
  }
  aFont.DeleteCharactersByCodepoint(aCodepoints);
}

}  // namespace

void TTrueTypeFontManager::DeleteCodepoints(const TIntegerList& aCodepoints) {
  TFontContainer& font = *fFontContainer;
  const std::vector<int32_t> mapped = MappedCodepoints(font, aCodepoints);
  // When none of the code points is mapped there is nothing to undo, so no empty step is opened.
  if (mapped.empty()) return;
  UndoBeginUpdate("Remove Codepoints");
  try {
    TMemoryStream* record = fUndoRedoRepeat->Add(
        [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { RestoreCodepointsInsert(aSender, aStream); });
    RecordAndDeleteCodepoints(font, *record, mapped);
  } catch (...) {
    UndoEndUpdate();
    throw;
  }
  UndoEndUpdate();
}

void TTrueTypeFontManager::DeleteSelectedCharacters() {
  TIntegerList codepoints;
  // Null entries are skipped, and so are code points outside 0 to INT32_MAX, because the list and
  // the record hold them as Int32. DeleteCodepoints then removes repeats and opens the undo step.
  for (const TCharacterContainer* character : *fSelectedCharacterList)
    if (character && character->Codepoint() >= 0 && character->Codepoint() <= INT32_MAX)
      codepoints.Add(static_cast<int32_t>(character->Codepoint()));
  DeleteCodepoints(codepoints);
}

// Undoes a removal by mapping each code point to its recorded glyph again, and leaves an item
// whose replay, RestoreCodepointsRemove, takes them away once more. The two callbacks alternate as
// the user undoes and redoes.
void TTrueTypeFontManager::RestoreCodepointsInsert(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  TFontContainer& font = *fFontContainer;
  const int32_t count = ReadInt32BE(aRecord);
  // Each entry takes 8 bytes, so a count of 3 needs at least 24 more bytes. Checking this first
  // keeps a damaged count from reserving a huge vector, and the 64-bit product cannot overflow.
  if (count < 0 || int64_t{count} * 8 > aRecord.Remaining()) RaiseUndoHistoryMisfit();
  std::vector<std::pair<int32_t, int32_t>> entries;
  entries.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const int32_t cp = ReadInt32BE(aRecord);
    const int32_t glyph = ReadInt32BE(aRecord);
    // A removed code point was mapped, and is free again now.
    if (!font.ValidGlyphId(glyph) || font.GlyphIndexByCodepoint(cp) >= 0) RaiseUndoHistoryMisfit();
    entries.emplace_back(cp, glyph);
  }
  TMemoryStream* out = fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { RestoreCodepointsRemove(aSender, aStream); });
  // The opposite record needs only the code points: RestoreCodepointsRemove looks up their glyphs
  // in the font when it writes its own record.
  TIntegerList inserted;
  for (const auto& [cp, glyph] : entries) {
    font.AddCharacter(cp, glyph);
    inserted.Add(cp);
  }
  inserted.SaveToStream(*out);
}

void TTrueTypeFontManager::RestoreCodepointsRemove(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  TFontContainer& font = *fFontContainer;
  TIntegerList codepoints;
  codepoints.LoadFromStream(aRecord);
  const std::vector<int32_t>& items = codepoints.Items();
  // Every code point must still be mapped, otherwise a glyph index below zero would go into the
  // new record and RestoreCodepointsInsert would refuse it.
  for (int32_t cp : items)
    if (font.GlyphIndexByCodepoint(cp) < 0) RaiseUndoHistoryMisfit();
  TMemoryStream* out = fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { RestoreCodepointsInsert(aSender, aStream); });
  RecordAndDeleteCodepoints(font, *out, items);
}

// ---------------------------------------------------------------------------
// Export flags

void TTrueTypeFontManager::ActionGlyphExportChange(int32_t aTag) {
  TFontContainer& font = *fFontContainer;
  const TSelectedGlyphList& selection = *fSelectedGlyphList;
  // The record stores both the count and each index as UInt16, so 65535 is the limit for either.
  // All of these checks run before the step opens.
  if (selection.Count() > kMaxUInt16)
    throw EWriteException("The export flags of more than 65535 glyphs cannot be recorded");
  for (int32_t n = 0; n < selection.Count(); ++n) {
    const int32_t g = selection.Items(n);
    if (!font.ValidGlyphId(g)) throw EListError("List index out of bounds (" + std::to_string(g) + ")");
    if (g > kMaxUInt16) throw EWriteException("The export flags of glyph " + std::to_string(g) + " cannot be recorded");
  }
  // Tags 0 to 3 choose the flags. For another tag this stays empty, and the apply part then sets
  // no glyph.
  std::optional<TGlyphExportOptions> flags;
  switch (aTag) {
    case 0: flags = TGlyphExportOptions{TGlyphExportOption::eoAll}; break;
    case 1: flags = TGlyphExportOptions{TGlyphExportOption::eoNone}; break;
    case 2: flags = TGlyphExportOptions{TGlyphExportOption::eoDesktop}; break;
    case 3: flags = TGlyphExportOptions{TGlyphExportOption::eoWeb}; break;
    default: break;
  }
  DirectStep(
      *this, "Include in Exports",
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aRecord) { RestoreGlyphExportOptions(aSender, aRecord); },
      [&](TStream& aRecord) {
        WriteUInt16BE(aRecord, selection.Count());
        for (int32_t n = 0; n < selection.Count(); ++n) {
          const int32_t g = selection.Items(n);
          WriteUInt16BE(aRecord, g);
          // The flags are stored as their raw bits and rebuilt by FromBits on replay, so changing
          // the bit of an option would change the meaning of records already in the history.
          WriteUInt16BE(aRecord, static_cast<int64_t>(font.Items(g)->ExportOptions().Bits()));
        }
      },
      [&](TStream&) {
        if (!flags) return;
        for (int32_t n = 0; n < selection.Count(); ++n) font.Items(selection.Items(n))->SetExportOptions(*flags);
      });
}

void TTrueTypeFontManager::RestoreGlyphExportOptions(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  TFontContainer& font = *fFontContainer;
  const uint16_t count = ReadUInt16BE(aRecord);
  // An entry is a 2-byte index and 2 bytes of flags, so a count of 5 needs at least 20 more bytes.
  // The test is made before any entry is read.
  if (int64_t{count} * 4 > aRecord.Remaining()) RaiseUndoHistoryMisfit();
  std::vector<std::pair<int32_t, uint16_t>> entries;
  entries.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    const int32_t g = ReadUInt16BE(aRecord);
    const uint16_t bits = ReadUInt16BE(aRecord);
    if (!font.ValidGlyphId(g)) RaiseUndoHistoryMisfit();
    entries.emplace_back(g, bits);
  }
  TMemoryStream* out = fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { RestoreGlyphExportOptions(aSender, aStream); });
  // The new record has the same glyphs in the same order. For each glyph the current flags are
  // written just before they are replaced, and the loop runs only after all entries were read and
  // checked.
  WriteUInt16BE(*out, count);
  for (const auto& [g, bits] : entries) {
    TGlyphContainer& glyph = *font.Items(g);
    WriteUInt16BE(*out, g);
    WriteUInt16BE(*out, static_cast<int64_t>(glyph.ExportOptions().Bits()));
    glyph.SetExportOptions(TGlyphExportOptions::FromBits(bits));
  }
}

// ---------------------------------------------------------------------------
// Glyph order

void TTrueTypeFontManager::SortGlyphs(TGlyphSortBy aSorting) {
  TFontContainer& font = *fFontContainer;
  UndoBeginUpdate("Sort Glyphs");
  try {
    TMemoryStream* record = fUndoRedoRepeat->Add(
        [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { RestoreGlyphOrder(aSender, aStream); });
    // The group's font update keeps every glyph's former index until it
    // closes, so the record maps each new position to the old one.
    font.SortGlyphs(aSorting);
    // Unlike the other commands this one writes its record after the change, because it describes
    // the new order. Sorting A, B, C into C, A, B writes 2, 0, 1: C was at 2, A at 0, B at 1.
    font.SaveGlyphOrderToStream(*record);
  } catch (...) {
    UndoEndUpdate();
    throw;
  }
  UndoEndUpdate();
}

void TTrueTypeFontManager::SortGlyphsByNames(const std::vector<std::string>& aNames) {
  TFontContainer& font = *fFontContainer;
  // The first glyph of each name, as GlyphByName finds it.
  std::unordered_map<std::string, int32_t> byName;
  byName.reserve(static_cast<size_t>(font.Count()));
  // emplace does not overwrite, so of several glyphs with the same trimmed name the one with the
  // lowest index is kept.
  for (int32_t g = 0; g < font.Count(); ++g) byName.emplace(Trim(font.Items(g)->Name()), g);
  std::vector<int32_t> keys(static_cast<size_t>(font.Count()));
  // Each glyph starts with a key for being unlisted, and the loop below replaces it with a line
  // number where a name matches. For glyphs A, B, C and the lines B, A the keys become 1, 0 and
  // the base plus 2, which sorts to B, A, C.
  for (int32_t g = 0; g < font.Count(); ++g) keys[static_cast<size_t>(g)] = kUnlistedReorderBase + g;
  // The cap keeps each line number below the base, so a listed glyph cannot end up among the
  // unlisted ones.
  const size_t lines = std::min(aNames.size(), static_cast<size_t>(kUnlistedReorderBase));
  for (size_t i = 0; i < lines; ++i) {
    const std::string name = Trim(aNames[i]);
    if (name.empty()) continue;
    const auto found = byName.find(name);
    // Names without a glyph are ignored. A name that occurs on several lines gets the number of
    // the last one, as each match overwrites the key.
    if (found != byName.end()) keys[static_cast<size_t>(found->second)] = static_cast<int32_t>(i);
  }
  UndoBeginUpdate("Sort Glyphs");
  try {
    TMemoryStream* record = fUndoRedoRepeat->Add(
        [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { RestoreGlyphOrder(aSender, aStream); });
    // The keys were worked out before the step opened, so here they are only handed to the glyphs,
    // and the sort then follows them. The record is saved while the step is still open, as in
    // SortGlyphs.
    for (int32_t g = 0; g < font.Count(); ++g) font.Items(g)->SetGlyphReorderIndex(keys[static_cast<size_t>(g)]);
    font.SortGlyphs(TGlyphSortBy::gsbGlyphReorderIndex);
    font.SaveGlyphOrderToStream(*record);
  } catch (...) {
    UndoEndUpdate();
    throw;
  }
  UndoEndUpdate();
}

void TTrueTypeFontManager::PerformSortGlyphsFromFile(const std::string& aFilename) {
  const size_t dot = aFilename.rfind('.');
  const size_t slash = aFilename.rfind('/');
  // Only an ending of exactly ".plist" after the last slash selects the reader: "lib.plist" goes
  // to it, while "order.txt" or a name without a dot is read as text with one glyph name per line.
  const bool plist =
      dot != std::string::npos && (slash == std::string::npos || dot > slash) && aFilename.substr(dot) == ".plist";
  std::vector<std::string> names;
  if (plist) {
    IGlyphOrderFileReader* reader = GlyphOrderFileReader();
    // The program installs the reader at start; without one this is a
    // fault of the program, not of the file.
    if (!reader) throw FontException("Internal error: no UFO glyph order reader is installed");
    // The file is read completely before SortGlyphsByNames opens its step, so a read that raises
    // leaves the glyph order and the history alone.
    names = reader->ReadGlyphOrder(aFilename);
  } else {
    names = ReadTextFileLines(aFilename);
  }
  SortGlyphsByNames(names);
}

void TTrueTypeFontManager::SortGlyphsFromFile() {
  TFileQuestion question;
  question.Filters = ParseFileFilters("All Files (*.*)|*.*|All Text Files|*.txt|All UFO Order Files|lib.plist|");
  question.FilterIndex = 0;
  question.MustExist = true;
  const std::optional<std::string> chosen = DocumentUI().AskOpenFile(question);
  // No answer means the dialog was dismissed, and the glyph order stays as it is.
  if (chosen) PerformSortGlyphsFromFile(*chosen);
}

void TTrueTypeFontManager::RestoreGlyphOrder(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  TFontContainer& font = *fFontContainer;
  const int32_t count = font.Count();
  // The record has no count of its own, so its length must be exactly 4 bytes per glyph, 12 bytes
  // for 3 glyphs. Any other length shows that it belongs to a different number of glyphs.
  if (aRecord.Remaining() != int64_t{count} * 4) RaiseUndoHistoryMisfit();
  // The record must name every position once.
  std::vector<int32_t> order(static_cast<size_t>(count));
  std::vector<bool> seen(static_cast<size_t>(count), false);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t position = ReadInt32(aRecord);
    // With the length fixed, refusing values out of range and repeats is enough to prove a
    // permutation: 2, 0, 1 passes, while 2, 0, 2 raises at the last value.
    if (position < 0 || position >= count || seen[static_cast<size_t>(position)]) RaiseUndoHistoryMisfit();
    seen[static_cast<size_t>(position)] = true;
    order[static_cast<size_t>(i)] = position;
  }
  TMemoryStream* out = fUndoRedoRepeat->Add(
      [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { RestoreGlyphOrder(aSender, aStream); });
  // The former indexes must survive until the opposite record is saved, so the sort and the save
  // both happen inside this update. Both the normal and the raising path close it with
  // EndUpdate(true).
  font.BeginUpdate();
  try {
    // Each glyph gets its old position as sort key. With C, A, B and the record 2, 0, 1 the keys
    // put A, B, C back, and the record saved next is 1, 2, 0, which leads to C, A, B again.
    for (int32_t i = 0; i < count; ++i) font.Items(i)->SetGlyphReorderIndex(order[static_cast<size_t>(i)]);
    font.SortGlyphs(TGlyphSortBy::gsbGlyphReorderIndex);
    font.SaveGlyphOrderToStream(*out);
  } catch (...) {
    font.EndUpdate(true);
    throw;
  }
  font.EndUpdate(true);
}

// ---------------------------------------------------------------------------
// Guards

bool TTrueTypeFontManager::ColorMembersInUse(const TSelectedGlyphList& aGlyphs) {
  TFontContainer& font = *fFontContainer;
  // One flag per glyph makes the membership test in the nested loops a plain lookup. Invalid
  // indexes in the list are skipped.
  std::vector<bool> listed(static_cast<size_t>(font.Count()), false);
  for (int32_t n = 0; n < aGlyphs.Count(); ++n)
    if (font.ValidGlyphId(aGlyphs.Items(n))) listed[static_cast<size_t>(aGlyphs.Items(n))] = true;
  int32_t users = 0;
  int32_t first = -1;
  for (int32_t g = 0; g < font.Count(); ++g) {
    // Listed glyphs are not counted as users, so a colour glyph and its members can go together in
    // one operation.
    if (listed[static_cast<size_t>(g)]) continue;
    const TColorGlyphs& members = font.Items(g)->ColorGlyphs();
    for (int32_t i = 0; i < members.Count(); ++i) {
      const TGlyphContainer* member = members.Items(i).fGlyph;
      // A member counts only if the font holds that same object at the member's index. The
      // validity test comes first, as both lookups use the index.
      if (member && font.ValidGlyphId(member->GlyphIndex()) && font.Items(member->GlyphIndex()) == member &&
          listed[static_cast<size_t>(member->GlyphIndex())]) {
        if (first < 0) first = g;
        ++users;
        // Leaves the member loop so that a glyph counts once however many listed members it has.
        // With glyph 5 listed, used twice by glyph 2 and once by glyph 9, the message reports 2
        // users and first index 2.
        break;
      }
    }
  }
  if (users == 0) return false;
  MessageDlgTranslated(Format("Can't perform this operation, as one or more glyphs are in use by %d colored glyphs. "
                              "First referenced glyph has index %d.",
                              {users, first}),
                       TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
  return true;
}

bool TTrueTypeFontManager::CanDeleteSelectedGlyphs() {
  // Not a silent query: it can show the error of ColorMembersInUse. An empty selection gives false
  // without a message, as the second test is then not reached.
  return fSelectedGlyphList->Count() > 0 && !ColorMembersInUse(*fSelectedGlyphList);
}

// True means that the operation is refused and the user has been told why; false lets the caller
// go on.
bool TTrueTypeFontManager::CheckAutoAttach(TGlyphContainer& aGlyph) {
  if (!aGlyph.AutoAttach()) return false;
  MessageDlgTranslated(
      "This operation can't be performed, as this glyph is set to Auto Attach, which takes care of glyph member "
      "positioning through anchors.",
      TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
  return true;
}

// ---------------------------------------------------------------------------
// Contours replaced from another layer

namespace {

// The version the layer records are read with (the newest project form).
constexpr int32_t kLayerRecordVersion = 21;

void WriteMetricsAndOutline(TStream& aStream, TGlyphLayerNew& aLayer) {
  // RestoreLayerOutlineAndMetrics reads in this same order, so the two calls cannot be swapped
  // here alone.
  aLayer.Metrics().SaveToStreamVL14(aStream);
  aLayer.SaveOutlineToStream(aStream);
}

}  // namespace

void TTrueTypeFontManager::ReplaceContoursInGlyph(TGlyphLayerMaster* aLayerMaster, TGlyphLayerNew* aLayerMasterSrc,
                                                  const std::string& aTitle) {
  if (!aLayerMaster || !aLayerMasterSrc) return;
  // The metrics are replaced too, so the record holds them beside the
  // outline; one record restores both (the metrics first: reading them
  // moves the outline, which the outline read then replaces).
  {
    TMemoryStream check;  // raises for metrics the record cannot hold, before the step opens
    aLayerMaster->Metrics().SaveToStreamVL14(check);
  }
  UndoBeginUpdateForLayer(*aLayerMaster, aTitle);
  TMemoryStream* record = nullptr;
  try {
    record = fUndoRedoRepeat->Add([this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) {
      RestoreLayerOutlineAndMetrics(aSender, aStream);
    });
    // The header goes first because the replay uses it to find the layer before it can read the
    // rest.
    WriteHeaderGlyphLayer(*record, *aLayerMaster);
    WriteMetricsAndOutline(*record, *aLayerMaster);
  } catch (...) {
    if (record) fUndoRedoRepeat->DropItem(record);
    UndoEndUpdate();
    throw;
  }
  try {
    aLayerMaster->Duplicate_C222(aLayerMasterSrc, true, true);
    // A selection made on the former contours is not carried over to the ones that replace them.
    aLayerMaster->GetSelection().ClearSelections();
  } catch (...) {
    UndoEndUpdate();
    throw;
  }
  UndoEndUpdate();
}

void TTrueTypeFontManager::RestoreLayerOutlineAndMetrics(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  TGlyphLayerMaster& layer = ReadHeaderGlyphLayer(aRecord);
  // Holds the header, metrics and outline as they are before the loads, in the layout that this
  // same method reads. It becomes the opposite record once both loads have succeeded, so a load
  // that raises adds no item.
  TMemoryStream current;
  WriteHeaderGlyphLayer(current, layer);
  WriteMetricsAndOutline(current, layer);
  layer.Metrics().LoadFromStreamVL14(aRecord, kLayerRecordVersion);
  layer.LoadOutlineFromStream(aRecord, kLayerRecordVersion);
  TMemoryStream* out = fUndoRedoRepeat->Add([this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) {
    RestoreLayerOutlineAndMetrics(aSender, aStream);
  });
  current.SetPosition(0);
  out->CopyFrom(current, current.Size());
}

// ---------------------------------------------------------------------------
// Reference artwork

namespace {

int IndexInList(const TReferenceArtworkItems& aItems, const TReferenceArtworkItem* aItem) {
  // Compares addresses rather than contents, so a duplicate with equal fields is not mistaken for
  // the item. The result is -1 if the item is not in the list.
  for (int i = 0; i < aItems.Count(); ++i)
    if (&aItems[i] == aItem) return i;
  return -1;
}

}  // namespace

void TTrueTypeFontManager::ReferenceArtworkOrder(TGlyphContainer* aGlyph, TReferenceArtworkItem* aItem,
                                                 TOrderAction aOrderAction) {
  if (!aGlyph || !aItem) return;
  TReferenceArtworkItems& all = aGlyph->EditReferenceArtwork();
  // Moves happen among the items of the same master only, so the positions below count within this
  // subset, not within the glyph's whole list. An item the glyph does not hold is left alone.
  const std::vector<TReferenceArtworkItem*> items = all.FindByMaster(aItem->MasterRef);
  const auto at = std::find(items.begin(), items.end(), aItem);
  if (at == items.end()) return;
  const int b = static_cast<int>(at - items.begin());
  int target;
  switch (aOrderAction) {
    // Position 0 is the front and the last position the back, so forward lowers the position and
    // backward raises it.
    case TOrderAction::oaBringToFront: target = 0; break;
    case TOrderAction::oaSendToBack: target = static_cast<int>(items.size()) - 1; break;
    case TOrderAction::oaBringForward: target = b - 1; break;
    case TOrderAction::oaSendBackward: target = b + 1; break;
    default: return;
  }
  // An item already at the end it should move to stays there, and the document is not marked as
  // changed.
  if (target < 0 || target >= static_cast<int>(items.size()) || target == b) return;
  // Translates the subset positions back to the whole list. With A, X, B, where X belongs to
  // another master, bringing B forward goes from position 1 to 0 in A, B, and so from index 2 to 0
  // in the whole list.
  all.ChangeOrder(IndexInList(all, aItem), IndexInList(all, items[static_cast<size_t>(target)]));
  MarkChangedWithoutUndo();
}

void TTrueTypeFontManager::ActionDuplicateReferenceArtwork(TGlyphContainer* aGlyph, TReferenceArtworkItem* aSource) {
  if (!aGlyph || !aSource) return;
  // The copy is built field by field, so a field added to TReferenceArtworkItem must be added here
  // as well or duplicates will lack it.
  auto copy = std::make_unique<TReferenceArtworkItem>(aSource->MasterRef);
  copy->Name = aSource->Name.empty() ? "Copy" : aSource->Name + " copy";
  copy->Format = aSource->Format;
  copy->Matrix = aSource->Matrix;
  copy->Opacity = aSource->Opacity;
  copy->Visible = aSource->Visible;
  copy->Locked = aSource->Locked;
  copy->UseSingleColor = aSource->UseSingleColor;
  copy->SingleColor = aSource->SingleColor;
  const std::vector<uint8_t>& image = aSource->ImageData.Bytes();
  // The image bytes are written into the copy's own stream, and an empty image is skipped.
  if (!image.empty()) copy->ImageData.WriteBuffer(image.data(), static_cast<int64_t>(image.size()));
  // Writing leaves the position behind the last byte, so it is set back for whoever reads the
  // image next.
  copy->ImageData.SetPosition(0);
  // Ownership passes to the glyph's list, so copy must not be used after this call. The change is
  // marked without an undo step, as in ReferenceArtworkOrder.
  aGlyph->EditReferenceArtwork().Add(std::move(copy));
  MarkChangedWithoutUndo();
}

}  // namespace vc
