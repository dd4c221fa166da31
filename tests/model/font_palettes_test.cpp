// Colour layers and palettes: palette look-ups, their stream forms, and the
// font's palette operations that keep the colour layers' entry indexes in
// step with the palettes.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fontdata/font_data_types_records.h"
#include "fontdata/font_stream_helpers.h"
#include "model/font_palettes.h"
#include "model/fontcontainer.h"
#include "model_test_support.h"
#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_garbagecollector.h"

namespace vc {
namespace {

using GS = TGlyphContainerState;
using GF = TGlyphContainerFlag;

// Entry indexes follow the order of the list, while the foreground and background keep the
// defaults of a new palette.
TFontPalette Palette(std::initializer_list<TAlphaColor> aColors) {
  TFontPalette p;
  for (TAlphaColor c : aColors) p.Add(c);
  return p;
}

// Copies the whole stream from its memory whatever the current position, so a test can look at the
// bytes without rewinding first.
std::vector<uint8_t> Bytes(TMemoryStream& aStream) {
  const auto* p = static_cast<const uint8_t*>(aStream.Memory());
  return std::vector<uint8_t>(p, p + aStream.Size());
}

TEST(FontPalette, GetColorAndEntries) {
  // Index 0xFFFF asks for the foreground colour, not an entry. Any other index outside the entries
  // gives opaque black, and a changed foreground does not alter that: entry 0 of the empty palette
  // still reads 0xFF000000.
  TFontPalette empty;
  EXPECT_EQ(empty.GetColor(0xFFFF), 0xFF000000u);
  empty.ForegroundColor = 0xFF123456u;
  EXPECT_EQ(empty.GetColor(0xFFFF), 0xFF123456u) << "foreground even without colours";
  EXPECT_EQ(empty.GetColor(0), 0xFF000000u);
  const TFontPalette p = Palette({0xFFFF0000u, 0x800000FFu});
  EXPECT_EQ(p.GetColor(1), 0x800000FFu);
  EXPECT_EQ(p.GetColor(2), 0xFF000000u);
  EXPECT_EQ(p.GetColor(-1), 0xFF000000u);
  EXPECT_TRUE(p.IsValidEntry(0xFFFF));
  EXPECT_FALSE(p.IsValidEntry(0xFFFE));
  // A list without palettes refuses even 0xFFFF, although a single palette accepts it.
  TPalettesList none;
  for (int32_t i : {0, 1, 0xFFFF}) EXPECT_FALSE(none.ValidEntryIndex(i));
}

TEST(FontPalette, FindClosestColor) {
  const TFontPalette redBlue = Palette({0xFFFF0000u, 0xFF0000FFu});
  struct Case {
    TAlphaColor color;
    // Worked tie: 0x800080 differs from red by 127 and 128 and from blue by 128 and 127, so both
    // squared distances are 16129 + 16384 = 32513, and the lower index is returned.
    int32_t expected;
  } cases[] = {
      {0xFF0000FFu, 1},
      {0xFF800080u, 0},  // as far from both: the first wins
      {0x00FF0000u, 0},  // alpha ignored
      {0xFF1010F0u, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(redBlue.FindClosestColor(c.color), c.expected) << std::hex << c.color;
  // An empty palette also answers 0, so the result alone does not prove that such an entry exists.
  EXPECT_EQ(TFontPalette().FindClosestColor(0xFF0000FFu), 0);
  // The start distance is 0x30000: white against black is 3 * 255^2,
  // below it, so a single far entry is still found.
  EXPECT_EQ(Palette({0xFF000000u, 0xFF000000u}).FindClosestColor(0xFFFFFFFFu), 0);
}

TEST(PalettesList, StreamRoundTripAndLayout) {
  TPalettesList list;
  for (int i = 0; i < 3; ++i) {
    TFontPalette& p = list.Add();
    p.Add(0x11223344u + i);
    p.Add(0xAABBCCDDu);
  }
  // Only the last palette gets its own foreground; the first keeps the defaults that the golden
  // bytes below spell out.
  list.Items(2).ForegroundColor = 0xFF00FF00u;
  TMemoryStream stream;
  list.SaveToStream(stream);
  const std::vector<uint8_t> bytes = Bytes(stream);
  // Two bytes of palette count, then for each palette 4 bytes of colour count, 4 of foreground, 4
  // of background and 2 * 4 of colours, which makes 20.
  ASSERT_EQ(bytes.size(), 2u + 3 * 20);
  EXPECT_EQ(bytes[0], 0x00);
  EXPECT_EQ(bytes[1], 0x03);
  const std::vector<uint8_t> first(bytes.begin() + 2, bytes.begin() + 22);
  // The palette count is big-endian, but the fields of a palette are little-endian: count 2,
  // foreground 0xFF000000, background 0xFFFFFFFF, then 0x11223344 as 44 33 22 11.
  EXPECT_EQ(first, (std::vector<uint8_t>{2, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x44, 0x33, 0x22, 0x11,
                                         0xDD, 0xCC, 0xBB, 0xAA}));
  stream.SetPosition(0);
  TPalettesList back;
  back.Add().Add(1);  // cleared by the load
  back.LoadFromStream(stream, 27);
  ASSERT_EQ(back.Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(back.Items(i), list.Items(i));
  TPalettesList copy;
  copy.Assign(list);
  // Writing through the copy would show up in the source if Assign shared the palettes.
  copy.Items(0).Colors(0) = 0;
  EXPECT_EQ(list.Items(0).Colors(0), 0x11223344u) << "a deep copy";
}

TEST(PalettesList, OlderFormAndBadStreams) {
  // One palette of one colour: count BE, foreground and background as
  // interface colours BE (0x00BBGGRR), colours BE.
  TMemoryStream old;
  WriteUInt16BE(old, 1);
  WriteUInt16BE(old, 1);
  // In an interface colour red is the low byte, so 0x000000FF must load as 0xFFFF0000, with red
  // and blue swapped and the alpha made opaque. The palette's own colours are not converted:
  // 0x80102030 comes back as written, alpha included.
  WriteInt32BE(old, 0x000000FF);  // red
  WriteInt32BE(old, 0x00FFFFFF);
  WriteUInt32BE(old, 0x80102030u);
  old.SetPosition(0);
  TPalettesList list;
  list.LoadFromStream(old, 19);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0).ForegroundColor, 0xFFFF0000u);
  EXPECT_EQ(list.Items(0).BackgroundColor, 0xFFFFFFFFu);
  EXPECT_EQ(list.Items(0).Colors(0), 0x80102030u);

  // A huge colour count in a short stream and a negative count are
  // refused before anything is allocated; a truncated list too.
  for (int32_t count : {0x7FFFFFFF, -1, 3}) {
    // After the three fixed fields just 4 bytes remain, room for one colour. Count 3 would need
    // 12. Count 0x7FFFFFFF times 4 wraps to -4 in 32 bits, so a size check has to be made in a
    // wider type or by division.
    TMemoryStream bad;
    WriteUInt16BE(bad, 1);
    WriteInt32(bad, count);
    WriteCardinal(bad, 0);
    WriteCardinal(bad, 0);
    WriteCardinal(bad, 1);
    bad.SetPosition(0);
    EXPECT_THROW(list.LoadFromStream(bad, 27), EReadException) << count;
  }
  TMemoryStream shortList;
  WriteUInt16BE(shortList, 2);
  shortList.SetPosition(0);
  EXPECT_THROW(list.LoadFromStream(shortList, 27), EReadException);
}

TEST(ColorGlyphs, StackOperationsFireChanges) {
  TColorGlyphs layers;
  int changes = 0;
  layers.OnChange = [&] { ++changes; };
  // These addresses lead to no glyph. The calls in this test may store and compare the pointers
  // but must not follow them.
  auto* a = reinterpret_cast<TGlyphContainer*>(0x10);
  auto* b = reinterpret_cast<TGlyphContainer*>(0x20);
  layers.Add(a, 0);
  layers.Add(b, 1);
  // Trace of (glyph, entry): the two adds give a0 b1, the insert gives bFFFF a0 b1, and moving
  // layer 0 to position 2 gives a0 b1 bFFFF. The second argument of ChangeGlyphOrder is thus the
  // final position.
  layers.Insert(0, b, 0xFFFF);
  layers.ChangeGlyphOrder(0, 2);
  EXPECT_EQ(layers.Items(2).fPaletteEntryIndex, 0xFFFF);
  EXPECT_EQ(layers.Items(0).fGlyph, a);
  layers.SetPaletteEntryIndex(0, 5);
  EXPECT_TRUE(layers.UsesColor(5));
  EXPECT_FALSE(layers.UsesColor(0));
  // One change for each of the two adds, the insert, the move and the new entry index.
  EXPECT_EQ(changes, 5);
  EXPECT_THROW(layers.Items(3), EListError);
  EXPECT_THROW(layers.Insert(4, a, 0), EListError);
  EXPECT_THROW(layers.ChangeGlyphOrder(0, 3), EListError);
  TColorGlyphs copy;
  copy.Assign(layers);
  EXPECT_EQ(copy.Count(), 3);
  EXPECT_TRUE(copy.Contains(b));
  layers.Delete(1);
  layers.Clear();
  // Only Delete and Clear were added to the five, so the refused calls and the copying reported
  // nothing.
  EXPECT_EQ(changes, 7);
}

// Font with four glyphs, "base", "a", "b" and "c" at indexes 0 to 3, and an update left open for
// the test body. Tests that need the update's end call EndUpdate themselves.
class FontPalettes : public ::testing::Test {
protected:
  void SetUp() override {
    testing::EnsureReferenceData();
    // The collector's switch is static, so it reaches beyond this fixture; TearDown has to turn it
    // on again for the tests that follow.
    TGarbageCollector::SetActive(false);
    fFont.BeginUpdate();
    for (const char* n : {"base", "a", "b", "c"}) fFont.AddGlyph()->SetName(n);
  }
  // Closes however many updates are still open. A test may end inside one or, after a fatal
  // assertion, outside any, so the depth is not known here. The font itself is destroyed after
  // this, with the collector active again.
  void TearDown() override {
    while (fFont.IsUpdating()) fFont.EndUpdate(false);
    TGarbageCollector::SetActive(true);
  }
  std::vector<int32_t> Entries(int32_t aGlyph) {
    std::vector<int32_t> out;
    const TColorGlyphs& layers = fFont.Items(aGlyph)->ColorGlyphs();
    for (int32_t i = 0; i < layers.Count(); ++i) out.push_back(layers.Items(i).fPaletteEntryIndex);
    return out;
  }
  // Palettes of aCount colours 0xFF000000 + i (the second palette + 0x100),
  // and colour layers of glyph 0 on each of aEntries.
  void Setup(int aCount, std::initializer_list<int32_t> aEntries) {
    // Gives both palettes the same number of entries but different colours, so a test can tell
    // them apart: entry 2 is 0xFF000002 in the first and 0xFF000102 in the second. The layers all
    // draw glyph 1.
    for (int k = 0; k < 2; ++k) {
      TFontPalette& p = fFont.InsertPalette(k);
      for (int i = 0; i < aCount; ++i) p.Add(0xFF000000u + 0x100u * k + i);
    }
    for (int32_t e : aEntries) fFont.AddColorLayer(0, 1, e);
  }
  TFontContainer fFont;
};

TEST_F(FontPalettes, DeleteAndInsertColorShiftLayers) {
  struct Case {
    const char* what;
    bool insert;
    int32_t index;
    // Deletion lowers the entries above the index and keeps an equal one, which then names the
    // colour that moved into its place. Insertion raises the entries at or above the index, and
    // inserting at the count appends. 0xFFFF is numerically above every index here but must not
    // move, since it stands for the foreground.
    std::vector<int32_t> expected;
  } cases[] = {
      {"delete 2: 3 and 5 move down, 0, 1, 2 and the foreground stay", false, 2, {0, 1, 2, 2, 4, 0xFFFF}},
      {"delete 0", false, 0, {0, 0, 1, 2, 4, 0xFFFF}},
      {"insert at 1: 0 stays, the rest move up", true, 1, {0, 2, 3, 4, 6, 0xFFFF}},
      {"insert at the end", true, 6, {0, 1, 2, 3, 5, 0xFFFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The font is shared by the cases, so old palettes and layers must go first; otherwise Setup
    // would insert its two palettes ahead of the old ones and append to the old layers.
    fFont.Palettes().Clear();
    fFont.Items(0)->ClearColorGlyphs();
    Setup(6, {0, 1, 2, 3, 5, 0xFFFF});
    if (c.insert)
      fFont.InsertPaletteColor(c.index, 0xFF777777u);
    else
      fFont.DeletePaletteColor(c.index);
    EXPECT_EQ(Entries(0), c.expected);
    const int32_t count = c.insert ? 7 : 5;
    EXPECT_EQ(fFont.PaletteColorsCount(), count);
    // One call edits every palette, which keeps an entry index meaningful whichever palette is
    // selected.
    EXPECT_EQ(fFont.Palettes().Items(1).Count(), count);
    if (c.insert) {
      EXPECT_EQ(fFont.Palettes().Items(1).Colors(c.index), 0xFF777777u);
    } else {
      // After deleting entry 2, the second palette holds at index 2 what was entry 3: 0xFF000100 +
      // 2 + 1 = 0xFF000103.
      EXPECT_EQ(fFont.Palettes().Items(1).Colors(c.index), 0xFF000100u + c.index + 1) << "later colours move down";
    }
  }
  // The last case was an insertion, so there are entries 0 to 6. Index 7 is therefore the first
  // that cannot be deleted, and 8 the first that cannot be inserted at, because 7 would append.
  EXPECT_THROW(fFont.DeletePaletteColor(7), EListError);
  EXPECT_THROW(fFont.InsertPaletteColor(8, 0), EListError);
  EXPECT_EQ(fFont.PaletteColorsCount(), 7) << "a bad index changes nothing";
  EXPECT_EQ(fFont.Items(0)->States().Contains(GS::gsPropertyChanged), true);
}

TEST_F(FontPalettes, DefaultPaletteSelectionAndUse) {
  EXPECT_EQ(fFont.PaletteColorsCount(), 0);
  EXPECT_FALSE(fFont.ValidPaletteId(0));
  // The font accepts the foreground id without any palette, unlike ValidEntryIndex of an empty
  // palette list.
  EXPECT_TRUE(fFont.ValidPaletteId(0xFFFF));
  fFont.SetColorPaletteEntryIndex(3);
  EXPECT_EQ(fFont.ColorPaletteEntryIndex(), 0) << "no palette holds entry 3";
  fFont.InitPalette();
  ASSERT_EQ(fFont.Palettes().Count(), 1);
  EXPECT_EQ(fFont.PaletteColorsCount(), 19);
  EXPECT_EQ(fFont.Palettes().Items(0).Colors(18), 0xFFFF67B2u);
  EXPECT_EQ(fFont.ColorPaletteIndex(), 0);
  EXPECT_EQ(fFont.ColorPaletteEntryIndex(), 14) << "0xFF0040FF is nearest to blue";
  fFont.InitPalette();
  EXPECT_EQ(fFont.Palettes().Count(), 1) << "a second call adds no palette";
  fFont.SetColorPaletteIndex(1);
  EXPECT_EQ(fFont.ColorPaletteIndex(), 0) << "only one palette";

  // The argument is the glyph drawn by a layer, not the glyph that owns the layers. While no layer
  // draws glyph 2 the answer equals the selected entry, 14; later glyph 0 draws it with entry 7
  // and glyph 3 with entry 9, and the first in order wins.
  EXPECT_EQ(fFont.GetBestColorIndex(2), 14);
  fFont.AddColorLayer(0, 1, 4);
  fFont.AddColorLayer(0, 2, 7);
  fFont.AddColorLayer(3, 2, 9);
  EXPECT_EQ(fFont.GetBestColorIndex(2), 7) << "glyph order, then layer order";
  EXPECT_EQ(fFont.GetBestColorIndex(1), 4);
  EXPECT_THROW(fFont.AddColorLayer(0, 4, 0), EFontContainerException);

  // The list receives the owner of the layer that uses the colour, here glyph 3, and not glyph 2,
  // which that layer draws.
  TGlyphListEx users(false);
  EXPECT_TRUE(fFont.ColorInUse(9, users));
  ASSERT_EQ(users.Count(), 1);
  EXPECT_EQ(users.Items(0), fFont.Items(3));
  TGlyphListEx none(false);
  EXPECT_FALSE(fFont.ColorInUse(5, none));
  EXPECT_TRUE(fFont.Items(0)->HasColor());
  EXPECT_FALSE(fFont.Items(1)->HasColor());

  fFont.UpdateGlyphMemberFlags();
  // Membership is the reverse of HasColor: glyph 2 is drawn by layers of others, while glyph 3
  // owns a layer but is drawn by none.
  EXPECT_TRUE(fFont.Items(2)->Flags().Contains(GF::gfIsColorGlyphMember));
  EXPECT_TRUE(fFont.Items(2)->IsUsed());
  EXPECT_FALSE(fFont.Items(3)->Flags().Contains(GF::gfIsColorGlyphMember));

  fFont.DeletePalette(0);
  EXPECT_EQ(fFont.PaletteColorsCount(), 0);
  // With no palette left, 0 is just a fallback; ValidPaletteId refuses 0 in that state, as checked
  // at the start.
  EXPECT_EQ(fFont.GetBestColorIndex(3), 0);
  fFont.ClearColorGlyphs();
  EXPECT_FALSE(fFont.Items(0)->HasColor());
}

TEST_F(FontPalettes, DeletedGlyphsLeaveTheColorLayers) {
  Setup(3, {});
  fFont.AddColorLayer(0, 1, 0);
  fFont.AddColorLayer(0, 2, 1);
  fFont.AddColorLayer(0, 1, 2);
  fFont.AddColorLayer(3, 2, 0);
  // Ends the update opened by SetUp, so that the deletion below runs in an update of its own.
  fFont.EndUpdate();
  fFont.BeginUpdate();
  fFont.Items(1)->MarkForDeletion();
  fFont.DataForUndoStored();
  fFont.EndUpdate();
  ASSERT_EQ(fFont.Count(), 3);
  EXPECT_EQ(Entries(0), (std::vector<int32_t>{1}));
  // Layers refer to glyphs by pointer, so the remaining layer still draws "b" although that glyph
  // moved from index 2 to 1. Glyph "c" moved from 3 to 2 and keeps its layer too.
  EXPECT_EQ(fFont.Items(0)->ColorGlyphs().Items(0).fGlyph, fFont.Items(1));
  EXPECT_EQ(fFont.Items(1)->Name(), "b");
  EXPECT_EQ(Entries(2), (std::vector<int32_t>{0}));
}

TEST_F(FontPalettes, CopiedFontKeepsPalettesAndLayers) {
  Setup(2, {});
  fFont.AddColorLayer(0, 2, 1);
  fFont.AddColorLayer(0, 3, 0xFFFF);
  fFont.SetColorPaletteEntryIndex(1);
  fFont.EndUpdate();
  TFontContainer copy;
  copy.AssignVL14(fFont);
  ASSERT_EQ(copy.Palettes().Count(), 2);
  EXPECT_EQ(copy.Palettes().Items(1), fFont.Palettes().Items(1));
  EXPECT_EQ(copy.ColorPaletteEntryIndex(), 1);
  const TColorGlyphs& layers = copy.Items(0)->ColorGlyphs();
  ASSERT_EQ(layers.Count(), 2);
  // Copied layers have to be pointed at the copy's glyphs. Pointers taken over from the source
  // would tie the copy to another font and dangle once that font is destroyed.
  EXPECT_EQ(layers.Items(0).fGlyph, copy.Items(2)) << "the copy's own glyph";
  EXPECT_EQ(layers.Items(1).fGlyph, copy.Items(3));
  EXPECT_EQ(layers.Items(1).fPaletteEntryIndex, 0xFFFF);
  fFont.BeginUpdate();
}

// Drawing options take the font's palette; open contours get a stroke
// width from the em size, the PPI and whether the editor draws.
TEST_F(FontPalettes, OutlineDrawOptions) {
  Setup(3, {});
  fFont.SetColorPaletteIndex(1);
  struct Case {
    int32_t em, ppi;
    TGlyphOutlineMode mode;
    bool editor;
    // Drawing in the editor doubles the width, 16 against 8 at 96 PPI, and the width grows with
    // the PPI: 8 * 144 / 96 = 12. The em size of 100 shows that a small em still yields a width of
    // 1.
    float stroke;
  } cases[] = {
      {2048, 96, TGlyphOutlineMode::gomFMX_OpenContours, true, 16},
      {2048, 96, TGlyphOutlineMode::gomFMX_OpenContours, false, 8},
      {2048, 144, TGlyphOutlineMode::gomFMX_OpenContours, false, 12},
      {100, 96, TGlyphOutlineMode::gomFMX_OpenContours, true, 1},
      {2048, 99, TGlyphOutlineMode::gomFMX_OpenContours, true, 17},  // 16 * 99 / 96 = 16.5, half away from zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.em) + " " + std::to_string(c.ppi) + (c.editor ? " editor" : ""));
    fFont.GlobalMetrics().fUnitsPerEm = c.em;
    TOutlineDrawOptions options;
    fFont.InitOutlineDrawOptions(options, c.ppi, TGlyphDrawMode::gdmColorCOLR, c.mode, true, c.editor);
    EXPECT_EQ(options.StrokeWidth, c.stroke);
    // The index comes from the font's selected palette; it is not among the arguments of the call.
    EXPECT_EQ(options.PaletteIndex, 1);
    EXPECT_EQ(options.GlyphDrawMode, TGlyphDrawMode::gdmColorCOLR);
    EXPECT_TRUE(options.FillOutline);
    EXPECT_EQ(options.CurrentPPI, c.ppi);
  }
  TOutlineDrawOptions defaults;
  defaults.InitEx(96);
  TOutlineDrawOptions winding;
  fFont.InitOutlineDrawOptions(winding, 96, TGlyphDrawMode::gdmMonochrome, TGlyphOutlineMode::gomFMX_Winding, false,
                               true);
  EXPECT_EQ(winding.StrokeWidth, defaults.StrokeWidth) << "only open contours change the stroke";
  EXPECT_EQ(winding.GlyphOutlineMode, TGlyphOutlineMode::gomFMX_Winding);
}

}  // namespace
}  // namespace vc

namespace vc {
namespace {

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> aParts) {
  std::vector<uint8_t> out;
  for (const auto& p : aParts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The indexed form: golden bytes, pairs the font cannot hold skipped (the
// foreground entry kept), and damaged streams refused with the layers kept.
TEST_F(FontPalettes, ColorLayerStreamIndexed) {
  Setup(2, {1, 0xFFFF});
  fFont.EndUpdate();
  TColorGlyphs& layers = fFont.Items(0)->EditColorGlyphs();
  // Placed in front of the two layers from Setup, giving the pairs (3, 0), (1, 1) and (1, 0xFFFF)
  // that the golden bytes show after the count, all as little-endian 32-bit numbers.
  layers.Insert(0, fFont.Items(3), 0);
  TMemoryStream stream;
  layers.SaveToStream(stream);
  EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{3, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,  //
                                                 1, 0, 0, 0, 0xFF, 0xFF, 0, 0}));
  TColorGlyphs back;
  int changes = 0;
  back.OnChange = [&] { ++changes; };
  stream.SetPosition(0);
  back.LoadFromStream(stream, fFont);
  // A load reports one change for the whole list, not one for each layer.
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.Items(0).fGlyph, fFont.Items(3));
  EXPECT_EQ(back.Items(2).fPaletteEntryIndex, 0xFFFF);

  TMemoryStream forged;
  WriteInt32(forged, 5);
  // Read as pairs of glyph and entry: (-1, 0), (4, 0), (2, 2), (2, 0xFFFE) and (2, 1). The font
  // has glyphs 0 to 3 and entries 0 and 1, so only the last pair can be held.
  for (int32_t v : {-1, 0, 4, 0, 2, 2, 2, 0xFFFE, 2, 1}) WriteInt32(forged, v);
  forged.SetPosition(0);
  back.LoadFromStream(forged, fFont);
  ASSERT_EQ(back.Count(), 1) << "glyph -1, glyph 4 (the count), entries 2 and 0xFFFE dropped";
  EXPECT_EQ(back.Items(0).fGlyph, fFont.Items(2));
  EXPECT_EQ(back.Items(0).fPaletteEntryIndex, 1);

  // A pair takes 8 bytes, so 0x10000000 pairs come to 0x80000000 bytes, which is already negative
  // in a signed 32-bit size. The stream holds a single pair.
  for (int32_t count : {-1, 0x10000000}) {
    TMemoryStream bad;
    WriteInt32(bad, count);
    WriteInt32(bad, 0);
    WriteInt32(bad, 0);
    bad.SetPosition(0);
    EXPECT_THROW(back.LoadFromStream(bad, fFont), EReadException) << count;
  }
  // Even a cut inside the last pair must leave the old layers in place, so a load may replace them
  // only once the whole stream has been read.
  for (int64_t length = 0; length < stream.Size(); ++length) {
    TBytesStream cut(std::vector<uint8_t>(stream.Bytes().begin(), stream.Bytes().begin() + length));
    EXPECT_THROW(back.LoadFromStream(cut, fFont), EReadException) << length;
  }
  EXPECT_EQ(back.Count(), 1) << "unchanged by every refused stream";
  // A layer without a glyph has no index to write. The save has to notice this before its first
  // byte, as the target stays empty although the earlier layers are valid.
  layers.Add(nullptr, 0);
  TMemoryStream target;
  EXPECT_THROW(layers.SaveToStream(target), EWriteException);
  EXPECT_EQ(target.Size(), 0);
  fFont.BeginUpdate();
}

// The form by glyph name: golden bytes; names the target font lacks are
// skipped, entries it cannot show become 0.
TEST_F(FontPalettes, ColorLayerStreamByName) {
  Setup(2, {1, 0xFFFF});
  fFont.EndUpdate();
  TColorGlyphs& layers = fFont.Items(0)->EditColorGlyphs();
  layers.Add(fFont.Items(2), 0);
  TMemoryStream stream;
  layers.SaveToStreamByName(stream);
  // Big-endian throughout: a 16-bit layer count, then for each layer the name's length in bytes,
  // its characters of two bytes each, and a 32-bit entry.
  EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{0, 3, 0, 2, 0, 'a', 0, 0, 0, 1, 0, 2, 0, 'a', 0, 0, 0xFF, 0xFF,  //
                                                 0, 2, 0, 'b', 0, 0, 0, 0}));
  // Into a font with "b" and "a" (in that order) and one colour.
  TFontContainer target;
  // The order differs from the source font so that only a match by name can work: "b" has index 2
  // there and 0 here.
  target.BeginUpdate();
  for (const char* n : {"b", "a"}) target.AddGlyph()->SetName(n);
  target.InsertPalette(0).Add(0xFF000000u);
  target.EndUpdate();
  TColorGlyphs back;
  stream.SetPosition(0);
  back.LoadFromStreamByName(stream, target);
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.Items(0).fGlyph, target.Items(1));
  // Unlike the indexed form, which drops a layer with an unknown entry, this form keeps the layer
  // and falls back to entry 0. The foreground entry passes unchanged.
  EXPECT_EQ(back.Items(0).fPaletteEntryIndex, 0) << "entry 1 is not in the target's palettes";
  EXPECT_EQ(back.Items(1).fPaletteEntryIndex, 0xFFFF);
  EXPECT_EQ(back.Items(2).fGlyph, target.Items(0));

  TMemoryStream missing;
  WriteUInt16BE(missing, 2);
  // The entry after an unknown name must still be read, or the next name would start at the wrong
  // byte.
  WriteWideStringBE(missing, "zz");
  WriteUInt32BE(missing, 0);
  WriteWideStringBE(missing, "b");
  // Negative when taken as a signed 32-bit number, so it must fail the lower bound as well as the
  // upper one.
  WriteUInt32BE(missing, 0x80000000u);
  missing.SetPosition(0);
  back.LoadFromStreamByName(missing, target);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.Items(0).fGlyph, target.Items(0));
  EXPECT_EQ(back.Items(0).fPaletteEntryIndex, 0);
  for (int64_t length = 0; length < stream.Size(); ++length) {
    TBytesStream cut(std::vector<uint8_t>(stream.Bytes().begin(), stream.Bytes().begin() + length));
    EXPECT_THROW(back.LoadFromStreamByName(cut, target), EReadException) << length;
  }
  EXPECT_EQ(back.Count(), 1);
  // The list stores the entry without checking it, and the save is where it is refused, again
  // before anything is written.
  layers.SetPaletteEntryIndex(0, -2);
  TMemoryStream refused;
  EXPECT_THROW(layers.SaveToStreamByName(refused), EWriteException);
  EXPECT_EQ(refused.Size(), 0);
  fFont.BeginUpdate();
}

// A palette file: golden bytes of version 2; versions 0 and 1 with the
// older palettes; the header's refusals; every truncation refused with the
// palettes kept.
TEST(PaletteFile, WriteAndRead) {
  TPalettesList list;
  for (int k = 0; k < 2; ++k) {
    TFontPalette& p = list.Add();
    p.Add(0xFF112233u + k);
    p.Add(0x80000000u);
  }
  TMemoryStream file;
  WritePaletteFile(file, list);
  const std::vector<uint8_t> palette0 = {2, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                         0x33, 0x22, 0x11, 0xFF, 0, 0, 0, 0x80};
  std::vector<uint8_t> palette1 = palette0;
  // Offset 12 follows the colour count, foreground and background. It is the low byte of the first
  // colour, 0x33 + 1 in the second palette.
  palette1[12] = 0x34;
  EXPECT_EQ(Bytes(file), Concat({{'c', 'p', 'a', 'l', 0, 2, 0, 2, 0, 2}, palette0, palette1}));
  file.SetPosition(0);
  // Reading the header takes 8 bytes, the tag, version and entry count, and leaves the stream at
  // the palette count, where LoadFromStream goes on. The two calls must come in this order.
  const TPaletteFileHeader header = ReadPaletteFileHeader(file);
  EXPECT_EQ(header.Version, 2);
  EXPECT_EQ(header.EntryCount, 2);
  TPalettesList back;
  back.LoadFromStream(file, header.FormNumber());
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Items(1), list.Items(1));

  for (uint16_t version : {0, 1}) {
    TMemoryStream old;
    old.WriteBuffer("cpal", 4);
    WriteUInt16BE(old, version);
    // This is the header's entry count; the palette count that follows already belongs to the
    // list.
    WriteUInt16BE(old, 1);
    WriteUInt16BE(old, 1);       // one palette
    WriteUInt16BE(old, 1);       // of one colour
    WriteInt32BE(old, 0x00FF0000);  // blue as an interface colour
    WriteInt32BE(old, 0x00FFFFFF);
    WriteUInt32BE(old, 0x80102030u);
    old.SetPosition(0);
    const TPaletteFileHeader h = ReadPaletteFileHeader(old);
    EXPECT_EQ(h.FormNumber(), 19);
    TPalettesList read;
    read.LoadFromStream(old, h.FormNumber());
    ASSERT_EQ(read.Count(), 1);
    EXPECT_EQ(read.Items(0).ForegroundColor, 0xFF0000FFu);
    EXPECT_EQ(read.Items(0).BackgroundColor, 0xFFFFFFFFu);
    EXPECT_EQ(read.Items(0).Colors(0), 0x80102030u);
  }

  struct Bad {
    std::string bytes;
    const char* message;
  } bad[] = {{"CPAL\x00\x02\x00\x00", "Unknown Palette Format."},
             {"cpa", "Unknown Palette Format."},
             {"", "Unknown Palette Format."},
             {std::string("cpal\x00\x03\x00\x00", 8), "Unsupported Palette Format."}};
  for (const Bad& b : bad) {
    TBytesStream s(b.bytes);
    // The message is part of what is checked, so the exception is caught by hand. Input too short
    // for the tag gets the same message as a wrong tag, while a known tag with version 3 gets the
    // other one.
    try {
      ReadPaletteFileHeader(s);
      ADD_FAILURE() << "no exception";
    } catch (const EReadException& e) {
      EXPECT_STREQ(e.what(), b.message);
    }
  }
  for (int64_t length = 0; length < file.Size(); ++length) {
    TBytesStream cut(std::vector<uint8_t>(file.Bytes().begin(), file.Bytes().begin() + length));
    // Header and list are read in one statement because the cut decides which of them throws:
    // below 8 bytes the header, from there on the list.
    EXPECT_THROW(
        {
          const TPaletteFileHeader h = ReadPaletteFileHeader(cut);
          back.LoadFromStream(cut, h.FormNumber());
        },
        EReadException)
        << length;
    EXPECT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Items(0), list.Items(0));
  }
  // A forged palette count is refused before anything is read.
  TMemoryStream forged;
  WriteUInt16BE(forged, 0xFFFF);
  WriteInt32(forged, 0);
  forged.SetPosition(0);
  EXPECT_THROW(back.LoadFromStream(forged, 20), EReadException);
}

// Seeded byte flips of a palette file and of both colour-layer forms: each
// reads or raises EReadException, and a refused one changes nothing.
TEST_F(FontPalettes, FlippedBytes) {
  Setup(3, {1, 0xFFFF, 2});
  fFont.EndUpdate();
  TMemoryStream file, indexed, byName;
  WritePaletteFile(file, fFont.Palettes());
  fFont.Items(0)->ColorGlyphs().SaveToStream(indexed);
  fFont.Items(0)->ColorGlyphs().SaveToStreamByName(byName);
  // The fixed seed repeats the same flips on every run, so a failing round can be reproduced.
  std::mt19937 random(7);
  auto flipped = [&](TMemoryStream& aSource) {
    std::vector<uint8_t> bytes = aSource.Bytes();
    // One to three flips on a copy of the source bytes. The mask is 1 to 255, never 0, so each
    // flip changes its byte, though two flips on the same byte may cancel out.
    for (int flips = 1 + int(random() % 3); flips > 0; --flips)
      bytes[random() % bytes.size()] ^= uint8_t(1 + random() % 255);
    return TBytesStream(bytes);
  };
  for (int round = 0; round < 300; ++round) {
    TPalettesList list;
    // A known colour that must survive a refused load; a partly filled or cleared list would lose
    // it.
    list.Add().Add(0x12345678u);
    TBytesStream f = flipped(file);
    try {
      const TPaletteFileHeader header = ReadPaletteFileHeader(f);
      // Not throwing is a valid outcome too, since a flip inside a colour still leaves a readable
      // file.
      list.LoadFromStream(f, header.FormNumber());
    } catch (const EReadException&) {
      ASSERT_EQ(list.Count(), 1);
      EXPECT_EQ(list.Items(0).Colors(0), 0x12345678u);
    }
    for (bool named : {false, true}) {
      TColorGlyphs layers;
      layers.Add(fFont.Items(3), 0);
      TBytesStream s = flipped(named ? byName : indexed);
      try {
        if (named)
          layers.LoadFromStreamByName(s, fFont);
        else
          layers.LoadFromStream(s, fFont);
        // Whatever a load accepts must be usable with this font: an entry within its three colours
        // or the foreground.
        for (int32_t k = 0; k < layers.Count(); ++k)
          EXPECT_TRUE(fFont.ValidPaletteId(layers.Items(k).fPaletteEntryIndex));
      } catch (const EReadException&) {
        ASSERT_EQ(layers.Count(), 1);
        EXPECT_EQ(layers.Items(0).fGlyph, fFont.Items(3));
      }
    }
  }
  fFont.BeginUpdate();
}

}  // namespace
}  // namespace vc
