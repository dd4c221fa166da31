// Glyph containers and the font's glyph list: properties and their change
// marks, identity counters, inserting, moving and deleting glyphs, every kind
// of look-up, fast-search brackets and the glyph sets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/fontcontainer.h"
#include "model/glyph_container_list.h"
#include "model_test_support.h"
#include "runtime/utils_garbagecollector.h"

namespace vc {
namespace {

using GS = TGlyphContainerState;
using GF = TGlyphContainerFlag;

// Checks how TFontContainer keeps its glyph list in order and how glyphs are found, marked and
// grouped. SetUp opens an update bracket, and glyphs marked for deletion stay in the list until
// that bracket closes, so several tests end it themselves to see the final list. Tests fill the
// list with AddNamed, reach glyphs by position through G and compare whole lists through Order.
// Positions shift after an insert, a move or a removal, so the same G index can mean another glyph
// later in a test.
class FontContainerGlyphs : public ::testing::Test {
protected:
  void SetUp() override {
    testing::EnsureReferenceData();
    TGarbageCollector::SetActive(false);
    fFont.BeginUpdate();
  }
  // A test may leave several brackets open or have closed the one from SetUp, so this loops on the
  // font's own state instead of ending a fixed number.
  void TearDown() override {
    while (fFont.IsUpdating()) fFont.EndUpdate(false);
    // The switch is static and outlives the fixture, so it has to be turned on again for whatever
    // runs next.
    TGarbageCollector::SetActive(true);
  }
  // Names are given in list order, so in an empty font the position in the argument list is the
  // glyph index. Duplicates are allowed.
  void AddNamed(std::initializer_list<const char*> aNames) {
    for (const char* n : aNames) fFont.AddGlyph()->SetName(n);
  }
  std::vector<std::string> Order() {
    std::vector<std::string> names;
    for (TGlyphContainer* g : fFont.List()) names.push_back(g->Name());
    return names;
  }
  TGlyphContainer* G(int aIndex) { return fFont.Items(aIndex); }

  TFontContainer fFont;
};

TEST_F(FontContainerGlyphs, NewGlyphsAndIdentity) {
  EXPECT_EQ(fFont.CurrentMutationToken(), 0);
  TGlyphContainer* g = fFont.AddGlyph();
  EXPECT_EQ(g->OTType(), TGlyphOpenTypeType::gotAuto);
  EXPECT_EQ(g->LigaCompCount(), 2);
  EXPECT_EQ(g->ExportOptions(), TGlyphExportOptions{TGlyphExportOption::eoAll});
  EXPECT_EQ(g->LastValidatedToken(), -1);
  EXPECT_EQ(g->States(), TGlyphContainerStates{GS::gsNew});
  EXPECT_EQ(g->StableId(), 1);
  EXPECT_FALSE(g->IsSmartComponent());
  g->SmartAxes().Add();
  EXPECT_TRUE(g->IsSmartComponent());
  // A temporary glyph takes the next stable id, 2, but does not enter the list and is not marked
  // as new, so the count stays at 1.
  auto temp = fFont.CreateTempGlyph();
  EXPECT_TRUE(temp->States().Empty());
  EXPECT_EQ(temp->StableId(), 2);
  EXPECT_EQ(fFont.Count(), 1);
  // Font and glyph draw on one counter: this call takes 1, and the glyph's bump then gets 2.
  EXPECT_EQ(fFont.NewMutationToken(), 1);
  g->BumpMutationToken();
  EXPECT_EQ(g->MutationToken(), 2);
  EXPECT_FALSE(fFont.IsMutating());
  fFont.BeginMutation();
  EXPECT_TRUE(fFont.IsMutating());
  fFont.EndMutation();

  // Font ids are random, not a clock: fonts made together differ.
  TFontContainer f1, f2, f3;
  // Equality of all three ids is what fails, so a chance match between two of them does not break
  // the test.
  EXPECT_FALSE(f1.FontId() == f2.FontId() && f2.FontId() == f3.FontId());
}

TEST_F(FontContainerGlyphs, NamesAndPropertyMarks) {
  AddNamed({"a", "b", "c", "d", "e", "f"});
  fFont.EndUpdate(false);
  fFont.BeginUpdate();
  TGlyphContainer* g = G(5);
  struct TCase {
    std::string Value;
    std::string Stored;
    bool Marks;
  };
  // The rows depend on their order, because each name is compared with the one stored before.
  // Names are cut at the first line feed, carriage return or zero; "n" after "n\0o" therefore
  // changes nothing and sets no mark. The explicit length of 3 keeps the zero inside the string.
  for (const TCase& c : std::vector<TCase>{{"f", "f", false}, {"a\nb", "a", true}, {"x\ry", "x", true},
                                           {std::string("n\0o", 3), "n", true}, {"n", "n", false}}) {
    g->ResetStates();
    g->SetNameChanged(false);
    g->SetName(c.Value);
    EXPECT_EQ(g->Name(), c.Stored);
    EXPECT_EQ(g->States().Contains(GS::gsPropertyChanged), c.Marks) << c.Stored;
    // Unlike the property mark, this flag is set by every assignment, even of an equal name, which
    // is why it is cleared for each row.
    EXPECT_TRUE(g->NameChanged());
  }
  EXPECT_EQ(g->DisplayName(), "#5 n");
  g->SetName("");
  EXPECT_EQ(g->DisplayName(), "#5");
  auto temp = fFont.CreateTempGlyph();
  temp->SetName("t");
  EXPECT_EQ(temp->DisplayName(), "# t");

  // Expressions are trimmed and always mark; equal properties do not.
  g->ResetStates();
  g->SetOTType(TGlyphOpenTypeType::gotAuto);
  g->SetLigaCompCount(2);
  g->SetAutoAttach(false);
  EXPECT_TRUE(g->States().Empty());
  g->SetExpressionLSB("  =a+10 \t");
  EXPECT_EQ(g->ExpressionLSB(), "=a+10");
  g->ResetStates();
  g->SetExpressionLSB("=a+10");
  EXPECT_TRUE(g->States().Contains(GS::gsPropertyChanged));
  g->SetOTType(TGlyphOpenTypeType::gotMark);
  // An explicit type wins; only gotAuto lets the calculated type through.
  EXPECT_EQ(g->OTTypeUsed(), TGlyphOpenTypeType::gotMark);
  g->SetOTType(TGlyphOpenTypeType::gotAuto);
  g->SetOTTypeCalc(TGlyphOpenTypeType::gotBase);
  EXPECT_EQ(g->OTTypeUsed(), TGlyphOpenTypeType::gotBase);
  g->ClearExpressions();
  EXPECT_EQ(g->ExpressionLSB(), "");
}

TEST_F(FontContainerGlyphs, UsageAndMissingOutlines) {
  AddNamed({".notdef", "g3", "nul", "a.sc", "space.alt", "A"});
  // A mapping to U+0000 does not make a glyph used, while .notdef counts as used without any
  // mapping.
  fFont.AddCharacter(0, 2);
  fFont.AddCharacter(0x41, 5);
  fFont.AddCharacter(0x20, 4);
  struct TCase {
    int Index;
    bool Used;
  };
  for (const TCase& c : std::vector<TCase>{{0, true}, {1, false}, {2, false}, {5, true}})
    EXPECT_EQ(G(c.Index)->IsUsed(), c.Used) << G(c.Index)->Name();
  // Being part of a composite makes a glyph used but not accessible; a variation sequence flag
  // gives access without a code point.
  G(1)->DoFlagChange({GF::gfIsCompositeGlyphMember}, {});
  EXPECT_TRUE(G(1)->IsUsed());
  EXPECT_FALSE(G(1)->IsAccessible());
  G(1)->DoFlagChange({GF::gfUVS}, {GF::gfIsCompositeGlyphMember});
  EXPECT_TRUE(G(1)->IsAccessible());
  G(1)->ClearFlags();
  EXPECT_FALSE(G(1)->IsUsed());

  EXPECT_TRUE(G(3)->MissingOutlines());
  // The fallback is read from the name before its suffix: a.sc gives U+0061. A has a code point of
  // its own and so reports -1.
  EXPECT_EQ(G(3)->FallbackCodePoint(), 0x61);
  EXPECT_TRUE(G(5)->MissingOutlines());
  EXPECT_EQ(G(5)->FallbackCodePoint(), -1);
  EXPECT_FALSE(G(4)->MissingOutlines()) << "mapped from the invisible U+0020";
  // With the mapping gone only the name still says that the glyph is a space, and that must be
  // enough for it not to count as lacking outlines.
  fFont.DeleteByGlyph(G(4));
  EXPECT_FALSE(G(4)->MissingOutlines()) << "named for the invisible U+0020";
  EXPECT_EQ(G(4)->FallbackCodePoint(), 0x20);
}

TEST_F(FontContainerGlyphs, InsertMoveAndIndexes) {
  AddNamed({"a", "b", "c"});
  EXPECT_FALSE(fFont.DirtyGlyphIndexes());
  // Appending leaves the stored indexes valid, but an insert at the front shifts every later glyph
  // and marks them as outdated. The name look-up must still answer with the current position.
  TGlyphContainer* x = fFont.InsertGlyph(0);
  x->SetName("x");
  EXPECT_TRUE(fFont.DirtyGlyphIndexes());
  EXPECT_EQ(fFont.GlyphIndexByName("a"), 1);
  // The automatic name is an underscore and the insert position. Position 5 in the next call
  // equals the count, which makes it an append.
  EXPECT_EQ(fFont.InsertGlyphEx(2)->Name(), "_2");
  fFont.InsertGlyphEx(5);
  EXPECT_EQ(Order(), (std::vector<std::string>{"x", "a", "_2", "b", "c", "_5"}));
  // The glyph ends up at the target index itself and the others close up: _5 moves from 5 to 4.
  fFont.MoveGlyph(0, 5);
  EXPECT_EQ(fFont.GlyphIndexByName("x"), 5);
  EXPECT_EQ(fFont.GlyphIndexByName("_5"), 4);
  // With six glyphs, 8 lies beyond the append position, and a move may go no further than the last
  // index, 5.
  EXPECT_THROW(fFont.InsertGlyph(8), EFontContainerException);
  EXPECT_THROW(fFont.MoveGlyph(0, 6), EFontContainerException);
  EXPECT_THROW(fFont.SetGlyphCount(3), EFontContainerException);
  EXPECT_TRUE(fFont.ValidGlyphId(5));
  EXPECT_FALSE(fFont.ValidGlyphId(6));

  TFontContainer other;
  // Fields are copied from glyph to glyph by index, so both fonts need the same count; the empty
  // font is refused below.
  other.SetGlyphCount(6);
  other.Items(3)->SetOTTypeCalc(TGlyphOpenTypeType::gotLigature);
  fFont.AssignOtherFields(other);
  EXPECT_EQ(G(3)->OTTypeCalc(), TGlyphOpenTypeType::gotLigature);
  EXPECT_EQ(G(2)->OTTypeCalc(), TGlyphOpenTypeType::gotUnassigned);

  TFontContainer empty;
  EXPECT_THROW(fFont.AssignOtherFields(empty), EFontContainerException);
  // Glyphs made by count come with valid indexes and, unlike those from AddGlyph, without the
  // gsNew state.
  empty.SetGlyphCount(4);
  EXPECT_EQ(empty.Items(3)->GlyphIndex(), 3);
  EXPECT_TRUE(empty.Items(3)->States().Empty());
  EXPECT_FALSE(empty.DirtyGlyphIndexes());
  EXPECT_THROW(TFontContainer().SetGlyphCount(-1), EFontContainerException);
}

TEST_F(FontContainerGlyphs, MarkedGlyphsMoveToTheEndAndLoseTheirCharacters) {
  AddNamed({"a", "b", "c", "d", "e"});
  fFont.AddCharacter(0x62, 1);
  fFont.AddCharacter(0x63, 2);
  G(1)->MarkForDeletion();
  G(3)->MarkForDeletion();
  // The resulting order d, b follows from walking back from the end: d is moved behind e first,
  // then b behind d.
  fFont.DataForUndoStored();
  EXPECT_EQ(Order(), (std::vector<std::string>{"a", "c", "e", "d", "b"}));
  EXPECT_EQ(G(4)->GlyphIndex(), 4);
  EXPECT_FALSE(G(4)->States().Contains(GS::gsStoreDataForUndo));
  EXPECT_TRUE(G(4)->CodePoints().IsEmpty());
  EXPECT_EQ(fFont.GlyphIndexByCodepoint(0x62), -1);
  // The glyph mapped from U+0063 moved from index 2 to 1, and the character look-up must follow
  // it.
  EXPECT_EQ(fFont.GlyphIndexByCodepoint(0x63), 1);
  EXPECT_EQ(fFont.GlyphIndexByName("b"), 4) << "listed until the bracket ends";
  fFont.EndUpdate();
  EXPECT_EQ(Order(), (std::vector<std::string>{"a", "c", "e"}));
}

TEST_F(FontContainerGlyphs, NameLookUpInsideAndOutsideFastSearch) {
  AddNamed({"a", "dup", "b", "dup"});
  TGlyphContainer* found;
  // The same look-ups run once directly and once on the snapshot of a fast-search bracket; both
  // ways must give equal answers.
  for (int fast = 0; fast < 2; ++fast) {
    SCOPED_TRACE(fast);
    if (fast) fFont.BeginFastGlyphNameSearch();
    // Surrounding spaces are ignored, and of the two glyphs called dup the one with the lower
    // index is returned.
    EXPECT_EQ(fFont.GlyphIndexByName("  dup "), 1);
    // The second argument is a glyph to pass over, so the search goes on to the other dup. If the
    // only match is passed over, the result is false and the pointer is cleared.
    ASSERT_TRUE(fFont.GlyphByNameEx("dup", G(1), found));
    EXPECT_EQ(found, G(3));
    EXPECT_FALSE(fFont.GlyphByNameEx("a", G(0), found));
    EXPECT_EQ(found, nullptr);
    EXPECT_FALSE(fFont.GlyphByName("   ", found));
    EXPECT_EQ(fFont.GlyphIndexByName("A"), -1) << "case matters";
    if (fast) fFont.EndFastGlyphNameSearch();
  }
  // Nested brackets keep one snapshot: a rename inside is not seen by it.
  fFont.BeginFastGlyphNameSearch();
  fFont.BeginFastGlyphNameSearch();
  G(2)->SetName("renamed");
  fFont.EndFastGlyphNameSearch();
  // The inner end must not drop the snapshot while the outer bracket is open, so the old name
  // still answers and the new one does not.
  EXPECT_EQ(fFont.GlyphIndexByName("b"), 2);
  EXPECT_EQ(fFont.GlyphIndexByName("renamed"), -1);
  fFont.EndFastGlyphNameSearch();
  fFont.EndFastGlyphNameSearch();  // unmatched: stays at 0
  EXPECT_EQ(fFont.FastGlyphNameSearchCount(), 0);
  EXPECT_EQ(fFont.GlyphIndexByName("b"), -1);
  EXPECT_EQ(fFont.GlyphIndexByName("renamed"), 2);

  // A glyph removed while a snapshot is open is no longer found by it.
  fFont.BeginFastGlyphNameSearch();
  // This marks the first dup. Once the bracket ends, the other one moves from index 3 to 2, and
  // the open snapshot must return it with that new index.
  G(1)->MarkForDeletion();
  fFont.EndUpdate();
  EXPECT_EQ(fFont.GlyphIndexByName("dup"), 2);
  fFont.EndFastGlyphNameSearch();

  int64_t id;
  std::string name;
  EXPECT_TRUE(fFont.GetStableIdByGlyphName("dup", id));
  EXPECT_TRUE(fFont.GetGlyphNameByStableId(id, name));
  EXPECT_EQ(name, "dup");
  // A failed look-up overwrites its output with an empty name or an id of 0, so no earlier result
  // is left in it.
  EXPECT_FALSE(fFont.GetGlyphNameByStableId(999, name));
  EXPECT_EQ(name, "");
  EXPECT_FALSE(fFont.GetStableIdByGlyphName("none", id));
  EXPECT_EQ(id, 0);
}

TEST_F(FontContainerGlyphs, GlyphsFromDefinitions) {
  AddNamed({".notdef", "A", "smile", "uni0042", "u123", "C"});
  fFont.AddCharacter(0x41, 1);
  fFont.AddCharacter(0x1F600, 2);
  fFont.AddCharacter(0x1234, 5);
  fFont.AddCharacter(0x43, 5);
  struct TCase {
    const char* Text;
    int Expected;  // glyph index, -1 for none
  };
  // An existing glyph name comes first: uni0042 finds glyph 3 although U+0042 is unmapped.
  // Otherwise the text is read as a code point, in hexadecimal after uni or u and in decimal
  // without a prefix: 65 is U+0041 and 4660 is U+1234. u0123 fails because it is neither a name
  // here nor a mapped character.
  for (const TCase& c : std::vector<TCase>{{"uni0041", 1}, {"u1F600", 2}, {" smile ", 2}, {"uni0042", 3}, {"u123", 4},
                                           {"u0123", -1}, {"u124", -1}, {"65", 1}, {"4660", 5}, {"C", 5}, {"Aacute", -1},
                                           {"uni1234", 5}, {"u1234", 5}, {"", -1}, {"uniD800", -1}}) {
    TGlyphContainer* g;
    const bool found = fFont.GlyphFromDefinition(c.Text, g);
    EXPECT_EQ(found ? g->GlyphIndex() : -1, c.Expected) << c.Text;
  }
  std::vector<std::string> input{"A", "smile = A + C", "missing", " ", "= A"};
  EXPECT_EQ(fFont.CheckGlyphDefinitions(input, false, true, false), 2);
  EXPECT_EQ(fFont.CheckGlyphDefinitions(input, false, false, false), 3);
  std::vector<std::string> ranges{"A C zz"};
  EXPECT_EQ(fFont.CheckGlyphDefinitions(ranges, true, true, true), 1);
  EXPECT_EQ(ranges, (std::vector<std::string>{"A C zz"}));
  std::vector<std::string> many{"u10000-u1FFFF"};
  EXPECT_EQ(fFont.CheckGlyphDefinitions(many, true, false, true), 0);
  // 0x1270F - 0x10000 = 0x270F = 9999, so the range keeps 10,000 code points, both ends included.
  EXPECT_EQ(many, (std::vector<std::string>{"u10000-u1270F"})) << "cut at the limit and written back as a range";
}

TEST_F(FontContainerGlyphs, GlyphSetsAndLists) {
  AddNamed({"a", "b", "c"});
  TGlyphListEx set(false);
  EXPECT_TRUE(set.AddUnique(G(2)));
  EXPECT_TRUE(set.AddUnique(G(0)));
  EXPECT_FALSE(set.AddUnique(G(2)));
  EXPECT_EQ(set.Count(), 2);
  EXPECT_TRUE(set.Sorted());
  // A plain Add does not keep the order, so the sorted flag is dropped. The following ExistsEx
  // sorts the set again before it searches, which is why a query changes the flag.
  set.Add(G(1));
  EXPECT_FALSE(set.Sorted());
  EXPECT_TRUE(set.ExistsEx(G(1)));
  EXPECT_TRUE(set.Sorted());
  EXPECT_TRUE(std::is_sorted(set.List().begin(), set.List().end()));

  TGlyphContainerList list, other;
  // This list keeps the order of insertion and only skips repeats, giving c, a. Matches compares
  // position by position, so it agrees with other only after the sort by index.
  list.AddUnique(G(2));
  list.AddUnique(G(0));
  list.AddUnique(G(2));
  EXPECT_EQ(list.Count(), 2);
  other.Add(G(0));
  other.Add(G(2));
  EXPECT_FALSE(list.Matches(other)) << "same glyphs in another order";
  other.AddUniqueRange(list);
  list.SortByGlyphId();
  EXPECT_EQ(other.Count(), 2);
  EXPECT_TRUE(list.Matches(other));
  list.ReferenceGlyphs();
  // Each call adds one reference to every listed glyph, hence a count of 2.
  list.ReferenceGlyphs();
  EXPECT_EQ(G(0)->ReferenceCount(), 2);
  EXPECT_TRUE(list.IsReferenced());
  list.ClearReferences();
  EXPECT_FALSE(list.IsReferenced());

  fFont.AddCharacter(0x50, 2);
  fFont.AddCharacter(0x40, 1);
  TGlyphContainerList all;
  for (int i = 2; i >= 0; --i) all.Add(G(i));
  all.AddUnique(fFont.InsertGlyph(1));
  // The insert at 1 pushed b to 2 and c to 3. The indexes must be refreshed before sorting,
  // because unmapped glyphs are ordered by them.
  fFont.UpdateIndexes();
  // The list starts as c, b, a and the new glyph. Unmapped a and the new glyph come first with 0
  // and 1, then b with U+0040 and c with U+0050.
  all.SortByCodePoint();
  std::vector<int32_t> indexes;
  for (TGlyphContainer* g : all.Items()) indexes.push_back(g->GlyphIndex());
  EXPECT_EQ(indexes, (std::vector<int32_t>{0, 1, 2, 3})) << "unmapped first by index, then by code point";
}

}  // namespace
}  // namespace vc
