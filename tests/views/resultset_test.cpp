// Result sets: row kinds and their values, hints, code-point texts, groups,
// views over rows and who frees what.

#include <gtest/gtest.h>

#include <memory>

#include "fontdata/glyph_tags.h"
#include "runtime/utils_numbers.h"
#include "views/resultset.h"
#include "views_test_support.h"

namespace vc {
namespace {

using ResultSet = testing::ViewsFont;

// Four rows over two glyphs: by glyph, by character, by a glyph without layers and by a glyph with
// a palette entry. TRow::Create puts the row into the set itself, so the set holds four rows
// without a separate add.
TEST_F(ResultSet, RowKindsAndValues) {
  TGlyphContainer* a = Glyph("a", {0x61, 0x251});
  TGlyphContainer* bare = GlyphWithoutLayers("bare");
  TResultSet set(true);
  TRow* glyphRow = TRow::Create(set, a);
  TRow* charRow = TRow::Create(set, fFont.CharacterByCodepoint(0x251));
  TRow* bareRow = TRow::Create(set, bare);
  TRow* colorRow = TRow::Create(set, a, 3);
  ASSERT_EQ(set.Count(), 4);
  EXPECT_EQ(set[0], glyphRow);
  EXPECT_EQ(glyphRow->ResultSet(), &set);
  EXPECT_EQ(glyphRow->GroupId(), 0);

  // The expected metrics follow from the box that Glyph draws: it spans x 50 to 450 in an advance
  // width of 500, so the left bearing is 50 and the right one is 500 - 450 = 50.
  struct Case {
    TRow* row;
    int32_t id, codePoint, width, lsb, rsb;
    TGlyphType type;
    bool character;
  } cases[] = {
      {glyphRow, a->GlyphIndex(), 0x61, 500, 50, 50, TGlyphType::gtSimple, false},
      {charRow, 0x251, 0x251, 500, 50, 50, TGlyphType::gtSimple, true},
      {bareRow, bare->GlyphIndex(), -1, 0, 0, 0, TGlyphType::gtEmpty, false},  // no layers: zeros
      {colorRow, a->GlyphIndex(), 0x61, 500, 50, 50, TGlyphType::gtSimple, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row->Name());
    // The id depends on the kind of row: a character row is identified by its code point, 0x251,
    // the others by their glyph index.
    EXPECT_EQ(c.row->Id(), c.id);
    EXPECT_EQ(c.row->RowData()->CodePoint(), c.codePoint);
    EXPECT_EQ(c.row->Width(), c.width);
    EXPECT_EQ(c.row->LSB(), c.lsb);
    EXPECT_EQ(c.row->RSB(), c.rsb);
    EXPECT_EQ(c.row->RowData()->MasterOutlineType(), c.type);
    EXPECT_EQ(c.row->RowData()->CharacterContainer() != nullptr, c.character);
  }
  EXPECT_EQ(charRow->GlyphIndex(), a->GlyphIndex());
  EXPECT_EQ(charRow->Name(), "a");
  // The type is asserted first, because the static_cast on the next line is undefined for another
  // kind of row data.
  ASSERT_NE(dynamic_cast<TRowColorGlyphData*>(colorRow->RowData()), nullptr);
  EXPECT_EQ(static_cast<TRowColorGlyphData*>(colorRow->RowData())->PaletteEntryIndex(), 3);

  EXPECT_EQ(glyphRow->RowData()->GlyphTagType(), TTagType::ttNone);
  EXPECT_EQ(glyphRow->RowData()->GlyphTagData(), -1);
  // The tag is set after the row was created, and the row must still report it: row data reads the
  // glyph at each call and keeps no copy.
  a->EditTagObject().SetTagIndex(2);
  EXPECT_EQ(glyphRow->RowData()->GlyphTagType(), TTagType::ttIndex);
  EXPECT_EQ(glyphRow->RowData()->GlyphTagData(), 2);
  EXPECT_TRUE(set.ValidIndex(3));
  EXPECT_FALSE(set.ValidIndex(4));
  EXPECT_FALSE(set.ValidIndex(-1));
  EXPECT_THROW(set.Items(4), EListError);
}

TEST_F(ResultSet, CodePointTexts) {
  // The notation is a program-wide setting, so it is saved here and put back at the end; otherwise
  // later tests would see decimal texts.
  const uint8_t notation = GetCodePointNotation();
  SetCodePointNotation(0);  // decimal
  TGlyphContainer* a = Glyph("a", {0x62, 0x61});
  TGlyphContainer* unmapped = Glyph("u");
  TResultSet set(true);
  // The text keeps the order in which the code points were mapped: 0x62 is 98 and comes first.
  EXPECT_EQ(set.AddGlyphRow(a)->RowData()->CodePointsAsString(), "98, 97");  // unsorted
  EXPECT_EQ(set.AddCharacterRow(fFont.CharacterByCodepoint(0x61))->RowData()->CodePointsAsString(), "97");
  EXPECT_EQ(set.AddGlyphRow(unmapped)->RowData()->CodePointsAsString(), "");
  // Unlike the list of numbers, the character form takes the lowest code point, 0x61, although
  // 0x62 was mapped first.
  EXPECT_EQ(set[0]->RowData()->CodePointsAsChar(false), "a");  // the lowest code point
  EXPECT_EQ(set[2]->RowData()->CodePointsAsChar(false), " ");  // unmapped

  // 2500 code points are listed, one more gives the count.
  TGlyphContainer* many = Glyph("many");
  // Steps of two from 0x4E00 end at 0x4E00 + 4998 = 0x6186, well below the 0x9F00 added later, so
  // that one is certain to be the 2501st.
  for (int32_t k = 0; k < 2500; ++k) fFont.AddCharacter(0x4E00 + 2 * k, many->GlyphIndex());
  TRow* row = set.AddGlyphRow(many);
  const std::string listed = row->RowData()->CodePointsAsString();
  // 2500 entries have 2499 commas between them.
  EXPECT_EQ(std::count(listed.begin(), listed.end(), ','), 2499);
  fFont.AddCharacter(0x9F00, many->GlyphIndex());
  // The same row is asked again and its text has changed, so the text is made at each call.
  EXPECT_EQ(row->RowData()->CodePointsAsString(), "2501 code-points");
  SetCodePointNotation(notation);
}

TEST_F(ResultSet, Hints) {
  TGlyphContainer* a = Glyph("a", {0x61});
  TGlyphContainer* bare = GlyphWithoutLayers("bare");
  TGlyphContainer* acute = Glyph("acute", {}, true);
  TGlyphContainer* composite = Glyph("aacute", {}, true);
  // The composite has no contours of its own; the two components alone move its hint from Empty to
  // Composite.
  Place(composite, a);
  Place(composite, acute);
  TResultSet set(true);
  // The layer passed in matters as well as the glyph. A glyph without layers says so even when a
  // master is given, and a null layer makes the simple glyph "Interpolating".
  struct Case {
    TGlyphContainer* glyph;
    TBaseLayer* layer;
    std::string hint;
  } cases[] = {
      {a, &Master(), "Glyph #" + std::to_string(a->GlyphIndex()) + " - Simple - a"},
      {acute, &Master(), "Glyph #" + std::to_string(acute->GlyphIndex()) + " - Empty - acute"},
      {composite, &Master(), "Glyph #" + std::to_string(composite->GlyphIndex()) + " - Composite - aacute"},
      {bare, &Master(), "Glyph #" + std::to_string(bare->GlyphIndex()) + " - No Layers - bare"},
      {a, nullptr, "Glyph #" + std::to_string(a->GlyphIndex()) + " - Interpolating - a"},  // no layer for it
  };
  for (const Case& c : cases) EXPECT_EQ(set.AddGlyphRow(c.glyph)->RowData()->GetHint(c.layer), c.hint);
}

TEST_F(ResultSet, GroupsAndViews) {
  TResultSet set(true);
  TGlyphContainer* g = Glyph("g");
  // One glyph may stand in several rows, and the group id belongs to the row, so the five rows
  // carry 3, 1, 2, 1, 3.
  for (int32_t id : {3, 1, 2, 1, 3}) set.AddGlyphRow(g)->SetGroupId(id);
  set.Groups().SetName("Unicode Blocks");
  // Naming the grouping does not switch it on; it counts as grouped once groups have been added.
  EXPECT_FALSE(set.Groups().HasGrouping());
  set.Groups().Add(1, "One");
  set.Groups().Add(3, "Three");
  set.Groups().Add(1, "Uno");  // an id added twice: the first caption wins
  // The repeated id is counted as an entry of its own, though the lookup by id still finds the
  // first caption.
  EXPECT_EQ(set.Groups().Count(), 3);
  EXPECT_TRUE(set.Groups().HasGrouping());
  EXPECT_EQ(set.Groups().GetGroupCaption(1), "One");
  EXPECT_EQ(set.Groups().GetGroupCaption(2), "");  // never added
  EXPECT_EQ(set[0]->GroupName(), "Three");

  auto view = TVirtualResultSet::CreateFrom(set);
  EXPECT_FALSE(view->OwnsObjects());
  EXPECT_FALSE(view->Groups().HasGrouping());  // a view's groups start empty
  ASSERT_EQ(view->Count(), 5);
  for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(view->Items(k), set.Items(k));  // the same rows
  // Sorting reorders the view's list of pointers and leaves the rows untouched. The source ids 3,
  // 1, 2, 1, 3 become 1, 1, 2, 3, 3, so the view starts with source rows 1 and 3.
  view->SortByGroupId();
  std::vector<int32_t> ids;
  for (TRow* row : view->List()) ids.push_back(row->GroupId());
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 1, 2, 3, 3}));
  EXPECT_EQ(view->Items(0), set.Items(1));  // stable within a group
  EXPECT_EQ(view->Items(1), set.Items(3));
  EXPECT_EQ(set[1]->GroupId(), 1);  // the source keeps its order
  // An owning set frees its rows, so it refuses a mere reference: a row listed twice would be
  // freed twice.
  EXPECT_THROW(set.AddReference(view->Items(0)), EListError);

  // Freeing the view leaves the rows alive (the sanitizer catches a use
  // after free); freeing the owning set frees rows and row data (a leak
  // would fail the run).
  view.reset();
  EXPECT_EQ(set[4]->Name(), "g");
  TVirtualResultSet refs;
  refs.AddReference(set[0]);
  EXPECT_EQ(refs.Count(), 1);
  // The new data replaces the old inside the row, so the reference in refs sees "h" without being
  // updated.
  set[0]->SetRowData(std::make_unique<TRowGlyphData>(Glyph("h")));
  EXPECT_EQ(refs[0]->Name(), "h");
}

TEST_F(ResultSet, ManyRowsAndDisposal) {
  TGlyphContainer* g = Glyph("g");
  auto set = std::make_unique<TResultSet>(true);
  // 70000 rows exceed what 16 bits can count (65535), and the ids equal the positions, so a
  // truncated index would show in the last row.
  for (int32_t k = 0; k < 70000; ++k) set->AddGlyphRow(g)->SetGroupId(k);
  EXPECT_EQ(set->Count(), 70000);
  EXPECT_EQ(set->Items(69999)->GroupId(), 69999);
  // The collector has to run before the set is handed over. Stopping it waits for the freeing, so
  // the rows are gone before the fixture closes the font whose glyphs they refer to.
  TGarbageCollector::SetActive(true);
  DisposeResultSet(std::move(set));  // freed on the collector's thread
  TGarbageCollector::SetActive(false);  // waits until it is freed
}

}  // namespace
}  // namespace vc
