// The character map: both directions in step, look-ups and their bounds,
// range counts, character states, symbol conversion and the DejaVu Sans map
// as fontTools reads it.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "model/fontcontainer.h"
#include "model_test_support.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"

namespace vc {
namespace {

using Pairs = std::vector<std::pair<int64_t, int32_t>>;

// The map as (code point, glyph index) pairs in list order.
Pairs MapOf(TFontContainer& aFont) {
  Pairs result;
  // The pairs hold GlyphIndex(), so the indexes are brought up to date before the list is walked.
  aFont.UpdateIndexes();
  for (int32_t i = 0; i < aFont.Characters().Count(); ++i) {
    TCharacterContainer* c = aFont.Characters().GetItem(i);
    result.emplace_back(c->Codepoint(), c->Glyph()->GlyphIndex());
  }
  return result;
}

// Sorts a copy, so the glyph's own list keeps its order and a comparison does not depend on it.
std::vector<int32_t> Sorted(const TCharacterSelection& aList) {
  std::vector<int32_t> v = aList.Items();
  std::sort(v.begin(), v.end());
  return v;
}

// Each test starts with four glyphs, .notdef at 0, A at 1, B at 2 and space at 3, and with the
// update bracket from SetUp still open. The bare glyph indexes in the tests rest on this order.
class FontContainerCharacters : public ::testing::Test {
protected:
  void SetUp() override {
    testing::EnsureReferenceData();
    TGarbageCollector::SetActive(false);
    fFont.BeginUpdate();
    for (const char* name : {".notdef", "A", "B", "space"}) fFont.AddGlyph()->SetName(name);
  }
  void TearDown() override {
    // A test may have closed the bracket itself, as BothDirectionsStayInStep does, so it is ended
    // here only if still open.
    if (fFont.IsUpdating()) fFont.EndUpdate(false);
    TGarbageCollector::SetActive(true);
  }
  TGlyphContainer* G(int aIndex) { return fFont.Items(aIndex); }

  TFontContainer fFont;
};

TEST_F(FontContainerCharacters, BothDirectionsStayInStep) {
  fFont.AddCharacter(0x41, 1);
  fFont.AddCharacter(0x42, 2);
  fFont.AddCharacter(0x41, 1);
  fFont.AddCharacter(0x20, 3);
  fFont.AddCharacters({0xA0, 0x3000}, 3);
  // The list runs by code point, not by order of adding: U+0020 came after U+0042 and stands
  // first. Adding the same pair twice keeps both entries, here and in the glyph's own list below.
  EXPECT_EQ(MapOf(fFont), (Pairs{{0x20, 3}, {0x41, 1}, {0x41, 1}, {0x42, 2}, {0xA0, 3}, {0x3000, 3}}));
  EXPECT_EQ(G(1)->CodePoints().Items(), (std::vector<int32_t>{0x41, 0x41}));
  EXPECT_TRUE(G(1)->States().Contains(TGlyphContainerState::gsPropertyChanged));

  int32_t index;
  // U+0020 is at 0 and the two U+0041 entries are at 1 and 2, so Find must answer 1.
  EXPECT_TRUE(fFont.Characters().Find(0x41, index));
  EXPECT_EQ(index, 1) << "the first of a doubled code point";
  // The result tells whether anything was removed: the first call drops the second U+0041, the
  // next finds nothing to do.
  EXPECT_TRUE(fFont.Characters().RemoveDuplicates());
  EXPECT_FALSE(fFont.Characters().RemoveDuplicates());
  EXPECT_EQ(G(1)->CodePoints().Items(), (std::vector<int32_t>{0x41}));

  // Glyph 3 holds U+0020, U+00A0 and U+3000; all three leave the map in one call, and the entries
  // of the other glyphs stay.
  fFont.DeleteByGlyph(G(3));
  EXPECT_TRUE(G(3)->CodePoints().IsEmpty());
  EXPECT_EQ(MapOf(fFont), (Pairs{{0x41, 1}, {0x42, 2}}));

  // Removed characters are unmapped at once and freed at the end.
  fFont.DeleteCharactersByCodepoint({0x42, 0x99});
  EXPECT_TRUE(G(2)->CodePoints().IsEmpty());
  // U+0099 was never mapped and is passed over without an error, so the one entry is U+0042. The
  // entries dropped earlier in this bracket by RemoveDuplicates and DeleteByGlyph are not in this
  // list. A removed character reads -1 as its code point.
  ASSERT_EQ(fFont.DeletedCharacters()->Count(), 1);
  EXPECT_EQ(fFont.DeletedCharacters()->GetItem(0)->Codepoint(), -1);
  fFont.EndUpdate(false);

  // Outside a bracket a removed character is freed at once.
  fFont.RemoveCharacter(fFont.CharacterByCodepoint(0x41));
  EXPECT_TRUE(G(1)->CodePoints().IsEmpty());
  EXPECT_EQ(fFont.Characters().Count(), 0);
}

TEST_F(FontContainerCharacters, RefusedCodePointsChangeNothing) {
  // 0x80000000 is one more than the largest int32_t, the type in which a glyph lists its code
  // points.
  for (int64_t cp : {int64_t{-1}, int64_t{-5}, int64_t{0x80000000}}) {
    SCOPED_TRACE(cp);
    EXPECT_THROW(fFont.AddCharacter(cp, 1), ECharacterException);
  }
  // Four glyphs make 0 to 3 the valid indexes, so 4 and -1 are the nearest values outside.
  EXPECT_THROW(fFont.AddCharacter(0x41, 4), ECharacterException);
  EXPECT_THROW(fFont.AddCharacter(0x41, -1), ECharacterException);
  // A refused call must leave no half-made entry, neither in the font's list nor in the glyph's.
  EXPECT_EQ(fFont.Characters().Count(), 0);
  EXPECT_TRUE(G(1)->CodePoints().IsEmpty());
  // Beyond Unicode is kept, and marked invalid.
  fFont.AddCharacter(0x110000, 1);
  // 0x110000 is the first value after U+10FFFF, the last Unicode code point.
  EXPECT_TRUE(fFont.CharacterByCodepoint(0x110000)->IsInvalid());
  EXPECT_THROW(fFont.CharacterByCodepoint(0x110000)->SetCodepoint(-2), ECharacterException);
  // The list holds one character, so index 1 is already past its end.
  EXPECT_THROW(fFont.Characters().GetItem(1), ECharacterException);
  fFont.DeleteByGlyph(G(1));
}

TEST_F(FontContainerCharacters, IndexLookupBoundsAndRanges) {
  for (int64_t cp : {0x10, 0x41, 0x410, 0x411, 0x412, 0x500}) fFont.AddCharacter(cp, 1);
  struct TCase {
    int64_t Codepoint;
    bool Up;
    int32_t Expected;
  };
  // For an unmapped code point, Up picks the next higher entry and otherwise the next lower one.
  // U+0042 lies between 0x41 at 1 and 0x410 at 2, giving 2 and 1. Past either end the answer is no
  // valid index: 6, the count, going up from 0x600, and -1 going down from 0x5. Callers must check
  // before using it.
  for (const TCase& c : std::vector<TCase>{
           {0x41, true, 1}, {0x41, false, 1}, {0x42, true, 2}, {0x42, false, 1}, {0x600, true, 6},
           {0x600, false, 5}, {0x5, false, -1}, {0x5, true, 0}}) {
    SCOPED_TRACE(c.Codepoint);
    EXPECT_EQ(fFont.CharacterIndexByCodepoint(c.Codepoint, c.Up), c.Expected);
  }
  // The start is raised to 32: U+0010 does not count.
  TCharacterRange range;
  const TCharRangeInfo info = fFont.GetCharacterRangeEx(0, 0x41, &range);
  EXPECT_EQ(info.CountDefined + info.CountUndefined, 1);
  ASSERT_EQ(range.size(), 1u);
  EXPECT_EQ(range[0]->Codepoint(), 0x41);
  // 256 code points need 2.56 defined characters.
  EXPECT_TRUE(fFont.SupportsCharacterRange(0x400, 0x4FF));
  // U+0410, U+0411 and U+0412 were three characters in the range, just enough; two are too few.
  fFont.RemoveCharacter(fFont.CharacterByCodepoint(0x412));
  EXPECT_FALSE(fFont.SupportsCharacterRange(0x400, 0x4FF));

  fFont.SetIsSymbol(true);
  // The range still holds U+0041 from the call above; emptied here, it shows only what the next
  // call adds.
  range.clear();
  const TCharRangeInfo symbol = fFont.GetCharacterRangeEx(0, 0xFFFF, &range);
  EXPECT_EQ(symbol.CountDefined + symbol.CountUndefined, 0);
  EXPECT_TRUE(range.empty());
  fFont.SetIsSymbol(false);
  fFont.DeleteByGlyph(G(1));
}

TEST_F(FontContainerCharacters, CharacterStates) {
  struct TCase {
    bool Symbol;
    int64_t Codepoint;
    bool Invalid, Undefined, NonVisual;
  };
  // The symbol rows set the bounds: 0xF100 is still valid, while 0xF101 and 0xEFFF are not. 0xF020
  // counts as non-visual, as 0x20 does in a Unicode font. The surrogate 0xD800 is invalid yet not
  // undefined, whereas the noncharacter 0xFFFE is both.
  for (const TCase& c : std::vector<TCase>{
           {true, 0xF100, false, false, false}, {true, 0xF101, true, false, false}, {true, 0xEFFF, true, false, false},
           {true, 0xF020, false, false, true},   {false, 0x41, false, false, false}, {false, 0x20, false, false, true},
           {false, 0xFFFE, true, true, false},   {false, 0xD800, true, false, false}, {false, 0x0D, false, false, true}}) {
    SCOPED_TRACE(c.Codepoint);
    // The symbol flag belongs to the whole font, so each case gets a font of its own.
    TFontContainer font;
    font.BeginUpdate();
    font.AddGlyph();
    // The flag is set while the map is empty: setting it converts characters already mapped, and
    // the case's code point is meant to go in as given.
    font.SetIsSymbol(c.Symbol);
    font.AddCharacter(c.Codepoint, 0);
    TCharacterContainer* ch = font.CharacterByCodepoint(c.Codepoint);
    EXPECT_EQ(ch->IsInvalid(), c.Invalid);
    EXPECT_EQ(ch->IsUndefined(), c.Undefined);
    EXPECT_EQ(ch->IsNonVisualChar(), c.NonVisual);
    // The glyph has no outlines, so every character that should show something reports them
    // missing, invalid ones included.
    EXPECT_EQ(ch->MissingOutlines(), !c.NonVisual);
    font.EndUpdate(false);
  }
}

TEST_F(FontContainerCharacters, GlyphCodePointQueries) {
  struct TCase {
    std::vector<int32_t> Codepoints;
    int32_t Preferred;
  };
  // An ordinary code point wins over a private use one, as 0x41 over 0xE001. Tab and carriage
  // return win over other control codes, whichever comes first: 0x0D beats 0x02 in both orders.
  // Between two private use codes the expected answer is 0xE005, and a glyph without code points
  // gives -1.
  for (const TCase& c : std::vector<TCase>{{{0x0D, 0x09}, 9},
                                           {{0xE001, 0x41}, 0x41},
                                           {{0xE001, 0xE005}, 0xE005},
                                           {{0x0D, 0x02}, 0x0D},
                                           {{0x02, 0x0D}, 0x0D},
                                           {{0x09, 0x01}, 0x09},
                                           {{0xF8FF}, 0xF8FF},
                                           {{}, -1}}) {
    fFont.AddCharacters(c.Codepoints, 1);
    EXPECT_EQ(G(1)->PreferredCodePoint(), c.Preferred);
    // The first code point is the smallest, not the one added first: 0x0D and 0x09 give 0x09.
    EXPECT_EQ(G(1)->FirstCodePoint(), c.Codepoints.empty() ? -1 : *std::min_element(c.Codepoints.begin(), c.Codepoints.end()));
    // The cases share glyph 1, so its code points must go before the next case adds its own.
    G(1)->ClearCodePoints();
    EXPECT_EQ(G(1)->MapCount(), 0);
  }
  fFont.AddCharacters({0x41, 0x391}, 1);
  TCharacterRange range;
  G(1)->AddCharactersToRange(range);
  ASSERT_EQ(range.size(), 2u);
  EXPECT_EQ(range[1]->Codepoint(), 0x391);
  G(1)->ClearCodePoints();
}

// DejaVu Sans as fontTools reads it (glyph order, best cmap, cp1252 codes):
// made by oracle/fontcontainer_dejavu_cmap.py.
struct TDejaVu {
  // A name's position is its glyph index, the number the second half of each Cmap pair refers to.
  std::vector<std::string> GlyphOrder;
  Pairs Cmap;
  // Entry i belongs to the same character as Cmap[i]; the symbol test joins the two by position.
  Pairs Symbol;  // code point -> symbol code, -1 without one
};

// The file is read and parsed once, on the first call, and shared by the tests. A missing file
// makes the parser throw instead of giving empty data.
const TDejaVu& DejaVu() {
  static const TDejaVu data = [] {
    std::ifstream in(std::string(VC_SOURCE_DIR) + "/tests/model/data/fontcontainer_dejavu_cmap.json");
    const nlohmann::json j = nlohmann::json::parse(in);
    TDejaVu d;
    d.GlyphOrder = j["glyphOrder"].get<std::vector<std::string>>();
    for (const auto& p : j["cmap"]) d.Cmap.emplace_back(p[0].get<int64_t>(), p[1].get<int32_t>());
    for (const auto& p : j["symbol"]) d.Symbol.emplace_back(p[0].get<int64_t>(), p[1].get<int32_t>());
    return d;
  }();
  return data;
}

// A font with DejaVu Sans' glyph order and map, filled as a loader does.
void FillDejaVu(TFontContainer& aFont) {
  const TDejaVu& d = DejaVu();
  aFont.BeginUpdate();
  // The glyphs must exist before the map is filled, because AddCharacter throws for an index
  // without a glyph.
  aFont.SetGlyphCount(static_cast<int32_t>(d.GlyphOrder.size()));
  for (size_t i = 0; i < d.GlyphOrder.size(); ++i) aFont.Items(static_cast<int32_t>(i))->SetName(d.GlyphOrder[i]);
  for (const auto& [cp, gid] : d.Cmap) aFont.AddCharacter(cp, gid);
  aFont.EndUpdate(false);
}

TEST(FontContainerDejaVu, LookUpsMatchFontTools) {
  const TDejaVu& d = DejaVu();
  // Without data the loops below would compare nothing and pass.
  ASSERT_GT(d.Cmap.size(), 5000u);
  TFontContainer font;
  FillDejaVu(font);
  for (int fast = 0; fast < 2; ++fast) {
    SCOPED_TRACE(fast ? "inside a fast-search bracket" : "outside");
    if (fast) font.BeginFastGlyphNameSearch();
    // Mismatches are counted and checked once, so one broken look-up does not print thousands of
    // failures.
    int wrong = 0;
    for (size_t i = 0; i < d.GlyphOrder.size(); ++i)
      wrong += font.GlyphIndexByName(d.GlyphOrder[i]) != static_cast<int32_t>(i);
    for (const auto& [cp, gid] : d.Cmap) wrong += font.GlyphIndexByCodepoint(cp) != gid;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(font.GlyphIndexByCodepoint(0x10FFFF), -1);
    EXPECT_EQ(font.GlyphIndexByName("no such glyph"), -1);
    if (fast) font.EndFastGlyphNameSearch();
  }

  int32_t first, last, firstGid, lastGid;
  font.GetMinMaxIndexValues(first, last, firstGid, lastGid);
  // Characters mapped to glyph 0 do not count for the first and last values. The data is in code
  // point order, so the ends of the filtered list are the expected extremes.
  Pairs used;
  for (const auto& p : d.Cmap)
    if (p.second > 0) used.push_back(p);
  EXPECT_EQ(first, used.front().first);
  EXPECT_EQ(firstGid, used.front().second);
  EXPECT_EQ(last, used.back().first);
  EXPECT_EQ(lastGid, used.back().second);
}

// The look-ups by code point answer from a direct table once many have come
// since the map last changed. Before each edit every code point is looked
// up (the table is built); after it every look-up equals the list's own
// first character of the code point, found by walking the list.
TEST(FontContainerDejaVu, DirectLookUpsFollowEveryKindOfMapEdit) {
  TGarbageCollector::SetActive(false);
  TFontContainer font;
  FillDejaVu(font);
  std::vector<int64_t> codepoints;
  for (const auto& p : DejaVu().Cmap) codepoints.push_back(p.first);
  codepoints.push_back(0xE123);  // unmapped until an edit maps it
  // Names are resolved when an edit runs, not when the table is made, since earlier edits shift
  // the glyph indexes.
  const auto at = [&](const char* aName) { return font.GlyphIndexByName(aName); };
  TMemoryStream deleted;
  int32_t deletedAt = -1;
  struct TEdit {
    const char* What;
    std::function<void()> Edit;
  };
  // The edits run in this order on one font, each on what the last one left. The first maps
  // 0xE123, which the third removes, and the undo needs the stream and index stored by the
  // deletion.
  const std::vector<TEdit> edits = {
      {"a character moved to another code point", [&] { font.CharacterByCodepoint('A')->SetCodepoint(0xE123); }},
      {"a code point given to a second glyph", [&] { font.AddCharacter('B', at("C")); }},
      {"characters removed",
       [&] {
         font.BeginUpdate();
         font.DeleteCharactersByCodepoint({'D', 0xE123});
         font.EndUpdate(false);
       }},
      {"a glyph deleted",
       [&] {
         // The index is kept now, because the name can no longer be looked up once the glyph is
         // gone.
         deletedAt = at("a");
         font.BeginUpdate();
         font.Items(deletedAt)->MarkForDeletion();
         font.SaveCharactersMarkedForDeletion(deleted);
         font.EndUpdate(false);
       }},
      {"the deletion undone",
       [&] {
         // The glyph goes back to its old index in a bracket of its own, before its characters are
         // read back.
         font.BeginUpdate();
         font.InsertGlyph(deletedAt)->SetName("a");
         font.EndUpdate(false);
         font.BeginUpdate();
         // After writing, the stream stands at its end, so it is rewound before reading.
         deleted.SetPosition(0);
         font.LoadChararactersUndo(deleted);
         font.EndUpdate(false);
       }},
      {"a glyph inserted before the mapped ones", [&] { font.InsertGlyph(1)->SetName("inserted"); }},
      {"a glyph moved to the end", [&] { font.MoveGlyph(at("b"), font.Count() - 1); }},
      {"the map cleared and filled anew",
       [&] {
         font.BeginUpdate();
         font.Characters().Clear();
         // Each code point goes to the index after the one in the data, so an answer kept from the
         // first filling would be wrong. The remainder keeps the index below the glyph count.
         for (const auto& [cp, gid] : DejaVu().Cmap) font.AddCharacter(cp, (gid + 1) % font.Count());
         font.EndUpdate(false);
       }},
  };
  for (const TEdit& e : edits) {
    SCOPED_TRACE(e.What);
    for (int64_t cp : codepoints) font.GlyphIndexByCodepoint(cp);
    e.Edit();
    std::map<int64_t, TCharacterContainer*> first;
    font.UpdateIndexes();
    font.Characters().EnsureSorted();
    // emplace leaves an existing key alone, so a doubled code point keeps its first character.
    // 'B', held by two glyphs after the second edit, is such a case.
    for (int32_t i = 0; i < font.Characters().Count(); ++i)
      first.emplace(font.Characters().GetItem(i)->Codepoint(), font.Characters().GetItem(i));
    int wrong = 0;
    for (int64_t cp : codepoints) {
      const auto found = first.find(cp);
      TCharacterContainer* character = found == first.end() ? nullptr : found->second;
      TGlyphContainer* glyph = nullptr;
      font.GlyphByCodepoint(cp, glyph);
      // All three look-ups must agree with the walked list; an unmapped code point must give null,
      // null and -1.
      const bool right = font.CharacterByCodepoint(cp) == character &&
                         glyph == (character ? character->Glyph() : nullptr) &&
                         font.GlyphIndexByCodepoint(cp) == (character ? character->Glyph()->GlyphIndex() : -1);
      // Only the first mismatch is reported by code point, the rest are just counted.
      if (!right && wrong++ == 0) ADD_FAILURE() << "first wrong look-up: U+" << std::hex << cp;
    }
    EXPECT_EQ(wrong, 0);
  }
  TGarbageCollector::SetActive(true);
}

TEST(FontContainerDejaVu, SymbolConversionFollowsCp1252AndBack) {
  TGarbageCollector::SetActive(false);
  const TDejaVu& d = DejaVu();
  TFontContainer font;
  FillDejaVu(font);
  // Both lists take only characters that have a symbol code, as conversion drops the others.
  Pairs symbol, unicode;
  for (size_t i = 0; i < d.Cmap.size(); ++i)
    if (d.Symbol[i].second > 0) {
      symbol.emplace_back(d.Symbol[i].second, d.Cmap[i].second);
      unicode.push_back(d.Cmap[i]);
    }
  // Symbol codes need not rise with the Unicode code points, while MapOf lists by code point, so
  // the expected pairs are sorted to match.
  std::sort(symbol.begin(), symbol.end());
  // Checks the data itself first: 'A', 0x41, must appear as 0xF041.
  ASSERT_TRUE(std::find(symbol.begin(), symbol.end(), std::make_pair(int64_t{0xF041}, font.GlyphIndexByName("A"))) !=
              symbol.end());

  font.BeginUpdate();
  font.SetIsSymbol(true);
  font.EndUpdate(false);
  EXPECT_TRUE(font.IsSymbol());
  EXPECT_EQ(MapOf(font), symbol);
  int32_t glyphCodePoints = 0;
  // Counts from the glyphs' side, where a dropped character left behind would not show in MapOf.
  for (int i = 0; i < font.Count(); ++i) glyphCodePoints += font.Items(i)->MapCount();
  EXPECT_EQ(glyphCodePoints, static_cast<int32_t>(symbol.size())) << "dropped characters left their glyphs";
  EXPECT_EQ(Sorted(font.Items(font.GlyphIndexByName("A"))->CodePoints()), (std::vector<int32_t>{0xF041}));

  font.BeginUpdate();
  font.SetIsSymbol(false);
  font.EndUpdate(false);
  // Converting back restores the Unicode values of the characters that survived; those dropped on
  // the way to symbol codes do not return.
  EXPECT_EQ(MapOf(font), unicode);
  TGarbageCollector::SetActive(true);
}

}  // namespace
}  // namespace vc
