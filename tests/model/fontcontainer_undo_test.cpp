// The font's undo and snapshot streams, as one table of commands: each
// writes its stream while it changes the font, its undo reads the stream
// back, and the font must look as before.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/anchor_layers_fixture.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otlf_glyphanchors.h"
#include "model/font_palettes.h"
#include "model/fontcontainer.h"
#include "outline/glyph_layers.h"
#include "runtime/streams_stream.h"

namespace vc {
namespace {

class FontUndoStreams : public testing::AnchorFontTest {
protected:
  std::string Names() {
    std::string r;
    for (int32_t i = 0; i < fFont.Count(); ++i) r += fFont.Items(i)->Name() + " ";
    return r;
  }
  std::string Characters() {
    std::vector<std::string> items;
    TCharacterList& list = fFont.Characters();
    for (int32_t i = 0; i < list.Count(); ++i)
      items.push_back(std::to_string(list.GetItem(i)->Codepoint()) + ">" + list.GetItem(i)->Glyph()->Name());
    std::sort(items.begin(), items.end());
    std::string r;
    for (const std::string& s : items) r += s + " ";
    return r;
  }
  // Sorted: the undo appends what it restores.
  std::string Sequences() {
    std::vector<std::string> items;
    TUniVarSequences& uvs = fFont.UniVarSequences();
    for (int32_t i = 0; i < uvs.Count(); ++i)
      items.push_back(std::to_string(uvs.Items(i).Base) + "/" + std::to_string(uvs.Items(i).Selector) + ">" +
                      uvs.Items(i).Glyph->Name());
    std::sort(items.begin(), items.end());
    std::string r;
    for (const std::string& item : items) r += item + " ";
    return r;
  }
  std::string Palettes() {
    std::string r;
    for (int32_t p = 0; p < fFont.Palettes().Count(); ++p) {
      const TFontPalette& palette = fFont.Palettes().Items(p);
      r += "[" + std::to_string(palette.ForegroundColor) + ";" + std::to_string(palette.BackgroundColor);
      for (int32_t c = 0; c < palette.Count(); ++c) r += " " + std::to_string(palette.Colors(c));
      r += "]";
    }
    return r + " current " + std::to_string(fFont.ColorPaletteIndex()) + "/" +
           std::to_string(fFont.ColorPaletteEntryIndex());
  }
  // Deletes the glyphs at aIndexes as the delete command does: marked in a
  // bracket, characters and sequences recorded, deleted when it closes.
  void DeleteGlyphs(TStream& aStream, std::initializer_list<int32_t> aIndexes) {
    fFont.BeginUpdate();
    for (int32_t i : aIndexes) fFont.Items(i)->MarkForDeletion();
    fFont.SaveCharactersMarkedForDeletion(aStream);
    fFont.SaveUVSMarkedForDeletion(aStream);
    fFont.EndUpdate(false);
  }
  // Its undo: the glyphs back at their indexes (by name here), then the
  // characters and sequences.
  void UndeleteGlyphs(TStream& aStream, std::initializer_list<std::pair<int32_t, const char*>> aGlyphs) {
    fFont.BeginUpdate();
    for (const auto& [index, name] : aGlyphs) fFont.InsertGlyph(index)->SetName(name);
    fFont.EndUpdate(false);
    fFont.BeginUpdate();
    aStream.SetPosition(0);
    fFont.LoadChararactersUndo(aStream);
    fFont.LoadUVSUndo(aStream);
    fFont.EndUpdate(false);
  }
  // The glyph list sorted by reorder index (what the font's reorder sort
  // does), inside a bracket, recording the order for the next step.
  // Sorts by reorder index in one bracket and writes the order to restore
  // for the way back.
  void SortByReorderIndex(TStream& aRecord) {
    fFont.BeginUpdate();
    fFont.SortGlyphs(TGlyphSortBy::gsbGlyphReorderIndex);
    fFont.SaveGlyphOrderToStream(aRecord);
    fFont.EndUpdate(false);
  }
  void AddCharacters() {
    fFont.BeginUpdate();
    fFont.AddCharacter(0x41, 1);
    fFont.AddCharacter(0xC0, 1);  // two characters on one deleted glyph
    fFont.AddCharacter(0xB4, 2);
    fFont.AddCharacter(0x5D0, 8);
    fFont.EndUpdate(false);
    fFont.UniVarSequences().AddSequence(0x41, 0xFE00, fFont.Items(1));
    fFont.UniVarSequences().AddSequence(0x5D0, 0xFE00, fFont.Items(8));
    fFont.UniVarSequences().AddSequence(0x41, 0xFE01, fFont.Items(4));
  }
};

struct TCommand {
  const char* what;
  std::function<std::string()> state;
  std::function<void(TMemoryStream&)> doIt;    // writes the stream and changes the font
  std::function<void(TMemoryStream&)> undoIt;  // reads it back
};

TEST_F(FontUndoStreams, CommandsAndTheirUndo) {
  AddCharacters();
  TMemoryStream sortRecord, redoRecord;
  TGlyphContainer* A = G("A");  // deleted and made anew by a later command
  TAnchorClass* top = Set().AnchorClasses().CreateClass("top");
  TOpenTypeFeatureVariation* variation = Set().Variations().AddVariation();
  variation->Conditions().AddConditionUser(&fFont.VariationAxes().Items(0), 100, 300);
  variation->Conditions().AddConditionUser(&fFont.VariationAxes().Items(1), 80, 90);

  const std::vector<TCommand> commands = {
      {"replace the palettes (version 2)", [&] { return Palettes(); },
       [&](TMemoryStream& s) {
         fFont.SavePalettesToStream(s);
         fFont.Palettes().Clear();
         fFont.InsertPalette(0).Add(0xFF00FF00u);
       },
       [&](TMemoryStream& s) {
         s.SetPosition(0);
         fFont.LoadPalettesFromStream(s, 2);
       }},
      {"delete a master", [&] {
         TOTGPOSAnchor* anchor = Set().Anchors().FindAnchor(A, top, false, 0, M(3));
         return std::string(A->Layers()->FindByMaster(M(3)) ? "layer " : "no layer ") +
                (anchor ? std::to_string(anchor->XCoord()) : std::string("no anchor"));
       },
       [&](TMemoryStream& s) {
         M(3)->MarkForDeletion();
         fFont.SaveToUndoStreamMasters(s);
         A->Layers()->DeleteMaster(M(3));
         Set().Anchors().DeleteMaster(M(3));
       },
       [&](TMemoryStream& s) {
         s.SetPosition(0);
         fFont.LoadFromUndoStreamMasters(s);
       }},
      {"delete an axis", [&] { return std::to_string(variation->Conditions().Count()) + " conditions"; },
       [&](TMemoryStream& s) {
         fFont.VariationAxes().Items(0).MarkForDeletion();
         fFont.SaveToUndoStreamAxis(s);
         Set().Variations().DeleteVariationAxis(0);
       },
       [&](TMemoryStream& s) {
         s.SetPosition(0);
         fFont.LoadFromUndoStreamAxis(s);
       }},
      {"delete glyphs A (two characters, a sequence) and alef",
       [&] { return Names() + "| " + Characters() + "| " + Sequences(); },
       [&](TMemoryStream& s) { DeleteGlyphs(s, {1, 8}); },
       [&](TMemoryStream& s) { UndeleteGlyphs(s, {{1, "A"}, {8, "alef"}}); }},
      {"delete a glyph without characters or sequences",
       [&] { return Names() + "| " + Characters() + "| " + Sequences(); },
       [&](TMemoryStream& s) {
         DeleteGlyphs(s, {3});
         EXPECT_EQ(s.Bytes(), std::vector<uint8_t>(8, 0)) << "two zero counts";
       },
       [&](TMemoryStream& s) { UndeleteGlyphs(s, {{3, "gravecomb"}}); }},
      {"rename every glyph", [&] { return Names(); },
       [&](TMemoryStream& s) {
         fFont.SaveGlyphNamesToStream(s);
         fFont.BeginUpdate();
         for (int32_t i = 0; i < fFont.Count(); ++i) fFont.Items(i)->SetName("renamed" + std::to_string(i));
         fFont.EndUpdate(false);
       },
       [&](TMemoryStream& s) {
         fFont.BeginUpdate();
         s.SetPosition(0);
         fFont.LoadGlyphNamesFromStream(s);
         fFont.EndUpdate(false);
       }},
      {"sort the glyphs by name", [&] { return Names(); },
       [&](TMemoryStream&) {
         std::vector<int32_t> order(static_cast<size_t>(fFont.Count()));
         std::iota(order.begin(), order.end(), 0);
         std::sort(order.begin(), order.end(),
                   [&](int32_t a, int32_t b) { return fFont.Items(a)->Name() < fFont.Items(b)->Name(); });
         for (int32_t i = 0; i < fFont.Count(); ++i)
           fFont.Items(order[static_cast<size_t>(i)])->SetGlyphReorderIndex(i);
         SortByReorderIndex(sortRecord);
         EXPECT_EQ(Names(), ".notdef A Aacute acute alef beh cedillacomb dotaccentcomb f_i gravecomb ");
       },
       [&](TMemoryStream&) {
         sortRecord.SetPosition(0);
         fFont.RestoreGlyphOrderFromStream(sortRecord);
         SortByReorderIndex(redoRecord);
       }},
  };
  // Palettes of two colours, the current ones off the defaults.
  fFont.InitPalette();
  fFont.InsertPalette(1).Add(0xFF123456u);
  fFont.SetColorPaletteIndex(1);
  A->Layers()->ForceMaster(M(3), false);
  Set().Anchors().ForceAnchor(A, top, false, 0, M(3))->SetXCoord(77);

  for (const TCommand& c : commands) {
    SCOPED_TRACE(c.what);
    std::string before = c.state();
    TMemoryStream stream;
    c.doIt(stream);
    const std::string changed = c.state();
    EXPECT_NE(changed, before) << "the command changed nothing";
    c.undoIt(stream);
    if (std::string(c.what).starts_with("replace the palettes"))
      before.replace(before.find(" current "), std::string::npos, " current 0/14");  // reset to the first, bluest
    EXPECT_EQ(c.state(), before);
  }
  // Redo of the sort: the sorted order again.
  redoRecord.SetPosition(0);
  fFont.RestoreGlyphOrderFromStream(redoRecord);
  TMemoryStream again;
  SortByReorderIndex(again);
  EXPECT_EQ(Names(), ".notdef A Aacute acute alef beh cedillacomb dotaccentcomb f_i gravecomb ");
}

// Palette files of both versions go through LoadPalettesFromStream after
// their header; a damaged list leaves the palettes as they were.
TEST_F(FontUndoStreams, PaletteFilesAndDamagedPalettes) {
  fFont.InitPalette();
  TMemoryStream file;
  WritePaletteFile(file, fFont.Palettes());
  fFont.Palettes().Clear();
  fFont.InsertPalette(0).Add(0xFF0000FEu);
  fFont.InsertPalette(0);
  file.SetPosition(0);
  const TPaletteFileHeader header = ReadPaletteFileHeader(file);
  EXPECT_EQ(header.EntryCount, 19);
  fFont.LoadPalettesFromStream(file, header.Version);
  ASSERT_EQ(fFont.Palettes().Count(), 1);
  EXPECT_EQ(fFont.PaletteColorsCount(), 19);
  EXPECT_EQ(fFont.ColorPaletteEntryIndex(), 14) << "0xFF0040FF is the closest to blue";

  // Version 1: the older palettes (big-endian, interface colours).
  TMemoryStream old;
  WriteUInt16BE(old, 1);
  WriteUInt16BE(old, 2);
  WriteInt32BE(old, 0);
  WriteInt32BE(old, 0x00FFFFFF);
  WriteUInt32BE(old, 0xFFFF0000u);
  WriteUInt32BE(old, 0xFF0000F0u);
  old.SetPosition(0);
  fFont.LoadPalettesFromStream(old, 1);
  EXPECT_EQ(Palettes(), "[4278190080;4294967295 4294901760 4278190320] current 0/1");

  TMemoryStream cut;
  WriteUInt16BE(cut, 1);
  WriteInt32(cut, 5);
  cut.SetPosition(0);
  EXPECT_THROW(fFont.LoadPalettesFromStream(cut, 2), EReadException);
  EXPECT_EQ(Palettes(), "[4278190080;4294967295 4294901760 4278190320] current 0/1");

  // A list without palettes: no current entry to look for.
  TMemoryStream none;
  WriteUInt16BE(none, 0);
  none.SetPosition(0);
  fFont.LoadPalettesFromStream(none, 2);
  EXPECT_EQ(Palettes(), " current 0/0");
}

// The readers of internal streams still refuse a stream cut short.
TEST_F(FontUndoStreams, ShortStreamsRaise) {
  TMemoryStream names;
  fFont.SaveGlyphNamesToStream(names);
  const std::string before = Names();
  TBytesStream shortNames(std::vector<uint8_t>(names.Bytes().begin(), names.Bytes().end() - 1));
  fFont.BeginUpdate();
  EXPECT_THROW(fFont.LoadGlyphNamesFromStream(shortNames), EReadException);
  fFont.EndUpdate(false);
  EXPECT_EQ(Names(), before) << "no name is set from a short stream";
  TMemoryStream order;
  fFont.SaveGlyphOrderToStream(order);
  TBytesStream shortOrder(std::vector<uint8_t>(order.Bytes().begin(), order.Bytes().end() - 4));
  EXPECT_THROW(fFont.RestoreGlyphOrderFromStream(shortOrder), EReadException);
  TMemoryStream characters;
  WriteInt32BE(characters, 3);
  WriteInt32BE(characters, 0x41);
  characters.SetPosition(0);
  EXPECT_THROW(fFont.LoadChararactersUndo(characters), EReadException);
}

}  // namespace
}  // namespace vc
