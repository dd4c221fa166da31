/*
 * Exercises glyph classes, the ordered lists that refer to them and the feature set's class list
 * against one small font built in memory. Each test gets its own font. Most classes are added to
 * that font's class list, then looked up, named, marked, streamed or removed. Glyph ids are
 * positions in the font and class ids are positions in the class list, so the expected bytes and
 * names depend on the order in which things are added. Several tests run the same steps with and
 * without a lookup mode and compare the outcomes, emptying the class list between rounds.
 */
#include "layout/otlf_glyphclass.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_common_classdef.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "model/fontcontainer.h"
#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"

namespace vc {
namespace {

using Src = TGlyphClassSource;
using KF = TGlyphClassFlag;

// Reads two hex digits per byte, so "6b00" gives 6b 00; a single digit left at the end is ignored.
// The expected streams are written as adjacent literals, which the compiler joins, mostly one
// little-endian 32-bit value per literal: "02000000" is 2.
std::vector<uint8_t> Bytes(const std::string& aHex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < aHex.size(); i += 2) bytes.push_back(uint8_t(std::stoi(aHex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// A small font: glyphs .notdef, a, b, c, d, A, zero ... nine (16 glyphs),
// "A" mapping U+0041 and the figures U+0030 to U+0039.
class GlyphClassTest : public ::testing::Test {
protected:
  void SetUp() override {
    // This is a static switch, so it outlives the fixture; TearDown has to turn it on again for
    // whatever runs next.
    TGarbageCollector::SetActive(false);
    fFont.BeginUpdate();
    // The position in this list is the glyph id that the tests use as a bare number: a is 1, b 2,
    // c 3, d 4, A 5, zero 6 and nine 15. A name inserted in the middle would shift the expected
    // ids and bytes throughout.
    for (const char* name : {".notdef", "a", "b", "c", "d", "A", "zero", "one", "two", "three", "four", "five", "six",
                             "seven", "eight", "nine"})
      fFont.AddGlyph()->SetName(name);
    fFont.AddCharacter(0x41, 5);
    // Figure i sits at index 6 + i, so U+0030 reaches glyph 6 and U+0039 glyph 15, the last one.
    for (int i = 0; i < 10; ++i) fFont.AddCharacter(0x30 + i, 6 + i);
    fFont.EndUpdate(false);
  }
  // Tests that mark glyphs for deletion return with their update still open, so the loop closes
  // however many are left.
  void TearDown() override {
    while (fFont.IsUpdating()) fFont.EndUpdate(false);
    TGarbageCollector::SetActive(true);
  }

  TGlyphContainer* G(const char* aName) {
    TGlyphContainer* glyph = nullptr;
    fFont.GlyphByName(aName, glyph);
    return glyph;
  }
  // A class of the listed glyphs, owned by the set's class list.
  TGlyphClass* Make(std::initializer_list<const char*> aNames, Src aSource = Src::gcsFont, const char* aName = "") {
    auto* cls = new TGlyphClass(&Set(), aSource);
    cls->SetName(aName);
    // Glyphs go in directly, in the given order and with repeats, so {"d", "b", "d"} stays three
    // entries. Nothing looks for an equal class first, which lets tests list several equal ones.
    for (const char* name : aNames) cls->Glyphs().Add(G(name));
    Classes().Add(cls);
    return cls;
  }
  // Names come back in list order, so a comparison checks order and repeats as well as membership.
  static std::vector<std::string> Names(const TGlyphClass* aClass) {
    std::vector<std::string> names;
    for (const TGlyphContainer* glyph : aClass->Glyphs().Items()) names.push_back(glyph->Name());
    return names;
  }
  TOpenTypeFeatureSet& Set() { return fFont.FeatureSet(); }
  TGlyphClassList& Classes() { return Set().GlyphClasses(); }
  // The classes of aIds, found or made by one ForceByGlyphIds call, or by
  // one ForceByGlyphId call per id.
  std::vector<TGlyphClass*> ForceIds(const std::vector<int32_t>& aIds, bool aAtOnce) {
    // Slot i answers aIds[i] in both branches; a repeated id therefore gives the same pointer in
    // several slots.
    std::vector<TGlyphClass*> got(aIds.size());
    if (aAtOnce)
      Classes().ForceByGlyphIds(aIds.data(), aIds.size(), got.data());
    else
      for (size_t i = 0; i < aIds.size(); ++i) got[i] = Classes().ForceByGlyphId(aIds[i]);
    return got;
  }

  // GoogleTest constructs a new fixture for each test, so no class or renamed glyph carries over
  // from one test to another.
  TFontContainer fFont;
};

// ---- classes ----------------------------------------------------------------------

TEST_F(GlyphClassTest, NamesAndGlyphsByIndex) {
  // A single class that holds its glyph shows the glyph's name, not its own "_a". Other classes
  // show "@" and their own name, and so does a single class with no glyph, which has nothing else
  // to show.
  EXPECT_EQ(Make({"a"}, Src::gcsSingle, "_a")->DisplayName(), "a");
  EXPECT_EQ(Make({"a", "b"}, Src::gcsFont, "caps")->DisplayName(), "@caps");
  EXPECT_EQ(Make({}, Src::gcsSingle, "x")->DisplayName(), "@x");
  TGlyphClass* cls = Make({});
  EXPECT_TRUE(cls->Empty());
  EXPECT_EQ(cls->PrimaryGlyphIndex(), -1);
  cls->AddGlyphByID(3);
  cls->AddGlyphByID(99);  // past the last glyph: glyph 0
  cls->AddGlyphByID(-1);
  // Glyph 3 is already in the class, so this adds nothing, whereas the two fallbacks to glyph 0
  // above were both appended.
  cls->AddUniqueGlyphByID(3);
  EXPECT_EQ(Names(cls), (std::vector<std::string>{"c", ".notdef", ".notdef"}));
  EXPECT_EQ(cls->PrimaryGlyphIndex(), 3);
  TGlyphIdList ids;
  // The ids are those of the glyphs really held: 99 and -1 come back as 0.
  cls->GetGlyphIdList(ids);
  EXPECT_EQ(ids.Items(), (std::vector<GlyphID>{3, 0, 0}));
  // Many ids at once append as one at a time does, ids past the font as
  // glyph 0.
  const GlyphID more[] = {4, 200, 1, 15};
  cls->AddGlyphsByID(more, 4);
  cls->AddGlyphsByID(more, 0);
  EXPECT_EQ(Names(cls), (std::vector<std::string>{"c", ".notdef", ".notdef", "d", ".notdef", "a", "nine"}));
  // The font's last glyph and the id just past it.
  const GlyphID edge[] = {static_cast<GlyphID>(fFont.Count() - 1), static_cast<GlyphID>(fFont.Count())};
  TGlyphClass* edges = Make({});
  edges->AddGlyphsByID(edge, 2);
  EXPECT_EQ(Names(edges), (std::vector<std::string>{fFont.Items(fFont.Count() - 1)->Name(), ".notdef"}));
  // Without a feature set there is no font in which to look ids up. Adding zero ids is still
  // accepted, and the first real id raises.
  TGlyphClass orphan(nullptr, Src::gcsFont);
  orphan.AddGlyphsByID(more, 0);
  EXPECT_THROW(orphan.AddGlyphsByID(more, 1), EFeatureSetException);
  // Matching a glyph needs both the source gcsSingle and that very glyph; a font class holding
  // just "a" does not match it, and null matches nothing.
  EXPECT_TRUE(Make({"a"}, Src::gcsSingle)->Matches(G("a")));
  EXPECT_FALSE(Make({"a"}, Src::gcsFont)->Matches(G("a")));
  EXPECT_FALSE(Make({"a"}, Src::gcsSingle)->Matches(nullptr));
}

TEST_F(GlyphClassTest, SetTestsByCounting) {
  struct Case {
    std::initializer_list<const char*> self, other;
    bool contains, overlaps;
  };
  // Containing is about membership, not amounts: {"a", "b"} contains {"a", "a"} although it has
  // only one a. For two empty classes containing holds, as no glyph is missing, while overlapping
  // fails, as no glyph is shared.
  const Case cases[] = {
      {{"a", "b"}, {"a", "a"}, true, true},
      {{"a"}, {"a", "b"}, false, true},
      {{"a"}, {"b"}, false, false},
      {{"c"}, {"a", "a"}, false, false},  // a twice in the other class, never here
      {{"a", "b", "c"}, {"c", "b", "b"}, true, true},
      {{}, {}, true, false},
  };
  for (const Case& c : cases) {
    TGlyphClass* self = Make(c.self);
    TGlyphClass* other = Make(c.other);
    // On failure the two glyph counts are printed side by side, so "23" means two glyphs here and
    // three in the other class.
    EXPECT_EQ(self->Contains(*other), c.contains) << self->Glyphs().Count() << other->Glyphs().Count();
    EXPECT_EQ(self->OverlapsWith(*other), c.overlaps);
  }
}

TEST_F(GlyphClassTest, UniquenessAndDuplicates) {
  TGlyphClass* cls = Make({"a", "b", "a", "c", "b"});
  std::string repeated = "untouched";
  // Scanning from the front, the a at index 2 is the first glyph seen before, ahead of the b at
  // index 4, so "a" is the name reported.
  EXPECT_FALSE(cls->GetIsUnique(repeated));
  EXPECT_EQ(repeated, "a");
  repeated = "untouched";
  EXPECT_FALSE(cls->GetIsUnique(repeated));  // the state is known: the text stays
  EXPECT_EQ(repeated, "untouched");
  // The first occurrence of each glyph stays in its place, so a, b, a, c, b becomes a, b, c. The
  // remembered answer must be dropped too, or the next query would still say false.
  cls->RemoveDupes();
  EXPECT_EQ(Names(cls), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(cls->GetIsUnique(repeated));
  // Adding a class appends its glyphs without looking for repeats and makes the uniqueness state
  // unknown again, so the next query scans and writes the name.
  cls->AddByClass(*Make({"c"}));
  EXPECT_FALSE(cls->GetIsUnique(repeated));
  EXPECT_EQ(repeated, "c");
}

TEST_F(GlyphClassTest, GlyphFlagsAndTypes) {
  TGlyphClass* cls = Make({"a", "b", "c"});
  G("b")->DoFlagChange({TGlyphContainerFlag::gfOTLFGSUB}, {});
  // The limit 2 covers a and b only. The result counts glyphs that newly got the flag: b had it
  // already, so just a counts. The call for all glyphs afterwards finds only c without it and
  // returns 1 again.
  EXPECT_EQ(cls->MarkGlyphFlags(TGlyphContainerFlag::gfOTLFGSUB, 2), 1);
  EXPECT_FALSE(G("c")->Flags().Contains(TGlyphContainerFlag::gfOTLFGSUB));
  EXPECT_EQ(cls->MarkGlyphFlagsAll(TGlyphContainerFlag::gfOTLFGSUB), 1);
  G("a")->SetLigaCompCountCalc(5);
  // The component count 3 reaches b, but a keeps the 5 it was given before.
  cls->SetOTTypeCalc(TGlyphOpenTypeType::gotLigature, 3);
  EXPECT_EQ(G("a")->LigaCompCountCalc(), 5);
  EXPECT_EQ(G("b")->LigaCompCountCalc(), 3);
  EXPECT_EQ(G("c")->OTTypeCalc(), TGlyphOpenTypeType::gotLigature);
}

TEST_F(GlyphClassTest, DeletionFlagsAndUndo) {
  TGlyphClass* cls = Make({"a", "b", "c", "d"});
  TGlyphClass* whole = Make({"b", "d"});
  TGlyphClass* none = Make({});
  fFont.BeginUpdate();
  G("b")->MarkForDeletion();
  G("d")->MarkForDeletion();
  // Class flags are worked out from the glyph marks on request, so this has to follow the marking.
  // Two of four glyphs going sets only kgfHasGlyphsDeleting, all of them going adds
  // kgfMarkedForDeletion, and an empty class gets neither.
  for (TGlyphClass* c : {cls, whole, none}) c->CalculateClassDeletionFlags();
  EXPECT_EQ(cls->Flags(), TGlyphClassFlags{KF::kgfHasGlyphsDeleting});
  EXPECT_EQ(whole->Flags(), (TGlyphClassFlags{KF::kgfHasGlyphsDeleting, KF::kgfMarkedForDeletion}));
  EXPECT_TRUE(none->Flags().Empty());
  EXPECT_TRUE(cls->Deleting());
  TMemoryStream undo;
  cls->SaveToUndoStream(undo);
  // The stream holds the number of pending glyphs, then a pair of list position and glyph id for
  // each: 2, then (1, 2) for b and (3, 4) for d. It must be saved before the glyphs are removed,
  // while their positions are still known.
  EXPECT_EQ(undo.Bytes(), Bytes("02000000" "01000000" "02000000" "03000000" "04000000"));
  cls->RemoveDeletingGlyphs();
  EXPECT_EQ(Names(cls), (std::vector<std::string>{"a", "c"}));
  whole->RemoveDeletingGlyphs();  // reported through the check hook only
  EXPECT_TRUE(whole->Empty());
  // Writing left the position at the end, so the stream is rewound before reading.
  undo.SetPosition(0);
  // Restoring in ascending position rebuilds the old order: b at 1 turns a, c into a, b, c, and
  // then d fits at 3.
  cls->LoadFromUndoStream(undo);
  EXPECT_EQ(Names(cls), (std::vector<std::string>{"a", "b", "c", "d"}));

  struct Bad {
    const char* hex;
    const char* message;
  };
  // The class holds four glyphs here, so position 5 lies beyond even an append, and ffffffff reads
  // as -1. The third entry has a valid position but glyph id 0x10, which is 16 in a font whose
  // last id is 15.
  const Bad bad[] = {{"01000000" "05000000" "01000000", "Undo/Redo data corrupted: Invalid glyphlist index"},
                     {"01000000" "ffffffff" "01000000", "Undo/Redo data corrupted: Invalid glyphlist index"},
                     {"01000000" "00000000" "10000000", "Undo/Redo data corrupted: Invalid glyph index"}};
  for (const Bad& b : bad) {
    TBytesStream stream(Bytes(b.hex));
    try {
      cls->LoadFromUndoStream(stream);
      ADD_FAILURE() << b.hex;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), b.message);
    }
  }
  // A count of 0x7fffffff with nothing behind it has to end in a read error. The class still
  // holding four glyphs shows that neither this nor the damaged streams above inserted anything.
  TBytesStream huge(Bytes("ffffff7f"));
  EXPECT_THROW(cls->LoadFromUndoStream(huge), EReadException);
  EXPECT_EQ(cls->Glyphs().Count(), 4);
}

TEST_F(GlyphClassTest, ClassPayloads) {
  TGlyphClass* cls = Make({"c", "a"}, Src::gcsUser, "k");
  TMemoryStream stream;
  cls->SaveToProjectStreamVL14(stream);
  // The name comes first, as the length 1 and one two-byte unit for "k". Four zero bytes follow,
  // then the source byte 03 for gcsUser, the glyph count 2 and the ids 3 and 1 in class order, not
  // sorted.
  EXPECT_EQ(stream.Bytes(), Bytes("01000000" "6b00" "00000000" "03" "02000000" "03000000" "01000000"));
  TGlyphClass read(&Set(), Src::gcsUndefined);
  stream.SetPosition(0);
  // The format version is an argument, and 14 makes this reader accept what
  // SaveToProjectStreamVL14 wrote.
  read.LoadFromProjectStreamVL13(stream, 14);
  EXPECT_EQ(read.Source(), Src::gcsUser);
  EXPECT_EQ(read.Name(), "k");
  EXPECT_TRUE(read.Matches(*cls));
  // Damaged payloads raise and keep the class as it was.
  const std::vector<uint8_t> bytes = stream.Bytes();
  std::vector<std::vector<uint8_t>> damaged;
  // The payload is 23 bytes long, so the cuts run from 0 to 22 bytes and end once at every point
  // before, inside and between fields.
  for (size_t n = 0; n < bytes.size(); ++n) damaged.emplace_back(bytes.begin(), bytes.begin() + long(n));
  damaged.push_back(Bytes("00000000" "00000000" "09" "00000000"));                // unknown source
  damaged.push_back(Bytes("00000000" "00000000" "03" "01000000" "10000000"));     // glyph 16 of 16
  damaged.push_back(Bytes("00000000" "00000000" "03" "ffffff7f"));                // absurd count
  for (const auto& b : damaged) {
    TBytesStream in(b);
    // The same object takes each damaged payload in turn, so a load that changed the name or the
    // glyphs before failing would show in the two checks below.
    EXPECT_THROW(read.LoadFromProjectStreamVL13(in, 14), EReadException);
    EXPECT_EQ(read.Name(), "k");
    EXPECT_TRUE(read.Matches(*cls));
  }
}

TEST_F(GlyphClassTest, ClassDefFromAGlyphClass) {
  TOTClassDef classDef;
  classDef.AddFromGlyphClass(*Make({"d", "b", "d"}));
  classDef.AddFromGlyphClass(*Make({}));
  // Class 0 is there from the start and each call adds one class, even for an empty glyph class,
  // so two calls give three. ASSERT ends the test here if that fails, before classes 1 and 2 are
  // fetched.
  ASSERT_EQ(classDef.ClassCount(), 3);
  // Glyph order and repeats are carried over as they are: d, b, d becomes 4, 2, 4.
  EXPECT_EQ(classDef.GetClass(1).Items(), (std::vector<GlyphID>{4, 2, 4}));
  EXPECT_TRUE(classDef.GetClass(2).IsEmpty());
  EXPECT_EQ(classDef.ClassOf(2), 1);
}

// ---- reference lists ----------------------------------------------------------------

TEST_F(GlyphClassTest, ReferenceListQueries) {
  TGlyphClassReferenceList list(&Set());
  // With no class in the list there is none that is unmarked, so the Full flag holds for an empty
  // list.
  EXPECT_EQ(list.Flags(), TGlyphClassFlags{KF::kgfMarkedForDeletionFull});
  EXPECT_THROW(list.FirstGlyph(), EListError);
  TGlyphClass* x = Make({"c", "a", "b", "d", "A"}, Src::gcsFont, "x");   // first glyph 3, five glyphs
  TGlyphClass* y = Make({"a", "b"}, Src::gcsFont, "y");                  // 1, two
  TGlyphClass* z = Make({"b", "c", "d", "A", "zero"}, Src::gcsFont, "z");  // 2, five
  for (TGlyphClass* c : {x, y, z}) list.Add(c);
  // The resulting order z, y, x follows neither the first glyph ids (2, 1, 3) nor the glyph counts
  // (5, 2, 5) alone. The checks up to SortByGlyphName rely on it.
  list.Sort4PairAdjustmentFormat2();
  EXPECT_EQ(list.Items(), (std::vector<TGlyphClass*>{z, y, x}));
  EXPECT_EQ(list.Description(), "@z @y @x");
  EXPECT_EQ(list.DescriptionRev(), "@x @y @z");
  // Entries are added up class by class, 5 + 2 + 5, so b, which is in all three classes, counts
  // three times.
  EXPECT_EQ(list.GetTotalGlyphCount(), 12);
  // This is the first glyph of the first class in the list, here b of z, and not the lowest id
  // present, which is 1.
  EXPECT_EQ(list.FirstGlyphIndex(), 2);
  // Both y and x hold a; y is the answer because it comes earlier in the sorted list.
  EXPECT_EQ(list.FindClassByGlyph(G("a")), y);
  // The new class has the same glyphs in the same order as y, so y's index is returned and the
  // list stays at three. The next check has b before a, and that order matches no class.
  EXPECT_EQ(list.AddUnique(Make({"a", "b"})), 1);
  EXPECT_EQ(list.FindEqualClass(Make({"b", "a"})), -1);
  list.SortByGlyphName();
  EXPECT_EQ(list.Items(), (std::vector<TGlyphClass*>{y, z, x}));  // a, b, c

  // Flags: the union, and Full only when every class is marked.
  fFont.BeginUpdate();
  G("a")->MarkForDeletion();
  G("b")->MarkForDeletion();
  y->CalculateClassDeletionFlags();
  x->CalculateClassDeletionFlags();
  // All of y is going, but only two of x's five glyphs, so x lacks kgfMarkedForDeletion and the
  // list as a whole is not Full. A list of y alone is.
  EXPECT_EQ(list.Flags(), (TGlyphClassFlags{KF::kgfMarkedForDeletion, KF::kgfHasGlyphsDeleting}));
  TGlyphClassReferenceList marked(&Set());
  marked.Add(y);
  EXPECT_TRUE(marked.Flags().Contains(KF::kgfMarkedForDeletionFull));

  // class0 holds what no other class of the sequence (or the includes) holds.
  TGlyphClassReferenceList sequence(&Set());
  // At position 0 class0 stands for the remaining glyphs: c is in it since y lacks c, until the
  // includes claim c; a is not in it since y holds a.
  sequence.Add(Classes().Class0());
  sequence.Add(y);
  TGlyphClassReferenceList includes(&Set());
  includes.Add(Make({"c"}));
  EXPECT_TRUE(sequence.ClassContainsGlyph(0, nullptr, G("c")));
  EXPECT_FALSE(sequence.ClassContainsGlyph(0, &includes, G("c")));
  EXPECT_FALSE(sequence.ClassContainsGlyph(0, nullptr, G("a")));
  EXPECT_TRUE(sequence.ClassContainsGlyph(1, nullptr, G("a")));
  // This query looks only at glyphs actually listed, so d is not found, although by the remainder
  // rule it would belong to class0.
  EXPECT_FALSE(sequence.ContainsGlyph(G("d")));
}

TEST_F(GlyphClassTest, ReferenceListStreams) {
  TGlyphClass* a = Make({"a"}, Src::gcsSingle);
  TGlyphClass* b = Make({"b", "c"});
  // References are written as class ids, so the ids must match the list positions before saving: a
  // is 0 and b is 1.
  Set().RebuildIds();
  TGlyphClassReferenceList list(&Set());
  for (TGlyphClass* c : {b, Classes().Class0(), a, b}) list.Add(c);
  TMemoryStream stream;
  list.SaveToProjectStream(stream);
  // The count 4 comes first, then b, class0, a, b as 1, -1, 0, 1; class0 has no position in the
  // class list and is written as ffffffff.
  EXPECT_EQ(stream.Bytes(), Bytes("04000000" "01000000" "ffffffff" "00000000" "01000000"));
  TGlyphClassReferenceList read(&Set());
  stream.SetPosition(0);
  read.LoadFromProjectStream(stream, 14);
  EXPECT_EQ(read.Items(), list.Items());
  // Two classes are listed, so id 2 is one too far; -2 is below class0's -1; the third stream
  // promises two ids and holds one; the last has a huge count and no ids.
  for (const char* hex : {"01000000" "02000000", "01000000" "feffffff", "02000000" "00000000", "ffffff7f"}) {
    TBytesStream in(Bytes(hex));
    EXPECT_THROW(read.LoadFromProjectStream(in, 14), EReadException) << hex;
  }

  // Undo: references to classes about to go, restored at their positions.
  fFont.BeginUpdate();
  G("b")->MarkForDeletion();
  G("c")->MarkForDeletion();
  b->CalculateClassDeletionFlags();
  TMemoryStream undo;
  list.SaveToUndoStream(undo);
  // Only references to marked classes are saved, as pairs of position and class id. Class b has id
  // 1 and stands at 0 and 3, so it appears twice.
  EXPECT_EQ(undo.Bytes(), Bytes("02000000" "00000000" "01000000" "03000000" "01000000"));
  // What remains is class0, a. Putting b back at 0 gives b, class0, a, and position 3 is then the
  // end, which restores the original four.
  list.DeleteMarkedGlyphs();
  EXPECT_EQ(list.Items(), (std::vector<TGlyphClass*>{Classes().Class0(), a}));
  undo.SetPosition(0);
  list.LoadFromUndoStream(undo);
  // The other list still holds what it loaded before the damaged streams, so this also shows that
  // those failed loads left it unchanged.
  EXPECT_EQ(list.Items(), read.Items());
  struct Bad {
    const char* hex;
    const char* message;
  };
  const Bad bad[] = {{"01000000" "09000000" "00000000", "Undo/Redo stream error: Group index out of bounds (9)"},
                     {"01000000" "00000000" "07000000", "Undo/Redo stream error: GroupId out of bounds (7)"}};
  for (const Bad& c : bad) {
    TBytesStream in(Bytes(c.hex));
    try {
      list.LoadFromUndoStream(in);
      ADD_FAILURE();
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// ---- the class list -----------------------------------------------------------------

TEST_F(GlyphClassTest, ClassListFindsAndCreates) {
  EXPECT_EQ(Classes().Class0()->Name(), "class0");
  EXPECT_EQ(Classes().Class0()->Id234(), -1);
  // Index -1 reaches class0, which is kept apart from the ordinary classes: index 0 still raises
  // while none has been added.
  EXPECT_EQ(Classes().GetItem(-1), Classes().Class0());
  EXPECT_EQ(Classes().GetClassByName("class0"), Classes().Class0());
  EXPECT_EQ(Classes().GetClassByFullName("@class0"), Classes().Class0());
  EXPECT_THROW(Classes().GetItem(0), EListError);

  // An id past the font falls back to glyph 0, and the new class is named "_" plus the glyph's
  // name.
  TGlyphClass* past = Classes().ForceByGlyphId(99);
  EXPECT_EQ(Names(past), std::vector<std::string>{".notdef"});
  EXPECT_EQ(past->Name(), "_.notdef");
  TGlyphClass* a = Classes().ForceByGlyph(G("a"));
  EXPECT_EQ(Classes().ForceByGlyph(G("a")), a);
  EXPECT_EQ(Classes().ForceByGlyphId(1), a);
  EXPECT_EQ(Classes().Count(), 2);
  EXPECT_EQ(Classes().GetClassByName("_a"), nullptr);  // single classes never answer a name

  TGlyphIdList ids;
  for (const GlyphID id : {1, 2, 3}) ids.Add(id);
  TGlyphClass* font = nullptr;
  // True means a class was made, false that an equal one was found; the class comes back through
  // the second argument either way. The reversed ids make another class because order is part of
  // equality.
  EXPECT_TRUE(Classes().ForceByGlyphIds(ids, font));
  TGlyphClass* again = nullptr;
  EXPECT_FALSE(Classes().ForceByGlyphIds(ids, again));
  EXPECT_EQ(again, font);
  TGlyphIdList reversed;
  for (const GlyphID id : {3, 2, 1}) reversed.Add(id);
  EXPECT_TRUE(Classes().ForceByGlyphIds(reversed, again));
  EXPECT_NE(again, font);
  // There are four classes at this point; 8 is the sum of their glyphs, 1 + 1 + 3 + 3.
  EXPECT_EQ(Classes().GetCount(), 8);
  EXPECT_EQ(Classes().NonAutoCount(), 2);

  TGlyphClass* byName = nullptr;
  EXPECT_TRUE(Classes().ForceByGlyphName("b", byName));
  EXPECT_EQ(byName->Name(), "b");
  // A name that no glyph has makes no class and returns false, unlike an id past the font.
  EXPECT_FALSE(Classes().ForceByGlyphName("nothing", byName));
  TGlyphClass* caps = Classes().ForceByName("caps");
  EXPECT_EQ(Classes().ForceByName("caps"), caps);
  // The full form carries a leading "@", which is dropped before the search, so "@caps" finds the
  // class "caps".
  EXPECT_TRUE(Classes().ForceFullByName("@caps", byName));
  EXPECT_EQ(byName, caps);
  EXPECT_EQ(Classes().GetClassByNameCI("CAPS"), caps);
}

TEST_F(GlyphClassTest, GeneratedNames) {
  TGlyphClassList& list = Classes();
  TGlyphClass* capsA = Make({"A", "b", "c"});
  list.CreateUniqueContextClassName(capsA);
  // The class starting with A gets that glyph's name in its own; the second such class finds
  // "CG__A" taken and appends 1. The class starting with a gets a plain number after the prefix.
  EXPECT_EQ(capsA->Name(), "CG__A");
  TGlyphClass* capsA2 = Make({"A", "c", "d"});
  list.CreateUniqueContextClassName(capsA2);
  EXPECT_EQ(capsA2->Name(), "CG__A1");
  TGlyphClass* plain = Make({"a", "b"});
  list.CreateUniqueContextClassName(plain);
  EXPECT_EQ(plain->Name(), "CG_1");
  TGlyphClass* m1 = Make({"a", "b"});
  TGlyphClass* m2 = Make({"c", "d"});
  list.CreateUniqueM2XClassName(m1, true, true);
  list.CreateUniqueM2XClassName(m2, true, true);
  EXPECT_EQ(m1->Name(), "M2B_B_1");
  EXPECT_EQ(m2->Name(), "M2B_B_2");
  TGlyphClass* figures = Make({"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"});
  list.CreateUniqueAutoClassName(figures, "X_");
  // The ten figures in order get the stem FIGS and the given prefix is ignored. With one and zero
  // swapped the class is not recognised and becomes "X_1".
  EXPECT_EQ(figures->Name(), "FIGS1");
  TGlyphClass* shuffled = Make({"one", "zero", "two", "three", "four", "five", "six", "seven", "eight", "nine"});
  list.CreateUniqueAutoClassName(shuffled, "X_");
  EXPECT_EQ(shuffled->Name(), "X_1");

  TGlyphClass* k1 = Make({"a"}, Src::gcsFont, "Kern");
  TGlyphClass* k2 = Make({"b"}, Src::gcsFont, "kern");
  TGlyphClass* k3 = Make({"c"}, Src::gcsFont, "KERN");
  // The first of the names that differ only in case keeps its own. "kern" takes _1, and "KERN" has
  // to go on to _2 because "KERN_1" would equal "kern_1" when case is ignored.
  list.ForceUniqueCI();
  EXPECT_EQ(k1->Name(), "Kern");
  EXPECT_EQ(k2->Name(), "kern_1");
  EXPECT_EQ(k3->Name(), "KERN_2");

  // In a read-only font the class simply gets the fixed name "RO".
  fFont.SetIsReadOnly(true);
  TGlyphClass* ro = Make({"a"});
  list.CreateUniqueContextClassName(ro);
  EXPECT_EQ(ro->Name(), "RO");
}

// The fast glyph-id mode remembers, per name stem, the numbers known taken;
// it must name as the plain search does: around numbers other classes hold,
// from a counter past the known run, again after a class was removed (its
// name is free then), and for one-glyph classes (whose names are never
// counted as taken).
TEST_F(GlyphClassTest, FastModeNamesAsThePlainSearch) {
  const auto run = [&](bool aFast) {
    std::vector<TGlyphClass*> made{Make({"A"}, Src::gcsUser, "K_A2"), Make({"A"}, Src::gcsUser, "K_A4"),
                                   Make({"c"}, Src::gcsUser, "_c")};
    if (aFast) Classes().BeginFastGlyphId();
    std::vector<std::string> names;
    // Single classes are named with an empty stem and the others with "K"; each result is
    // recorded, so both modes can be compared name by name.
    const auto name = [&](TGlyphClass* aClass, int32_t* aCounter = nullptr) {
      Classes().CreateUniqueClassName(aClass, aClass->IsSingleClass() ? "" : "K", aCounter);
      names.push_back(aClass->Name());
      made.push_back(aClass);
      return aClass;
    };
    TGlyphClass* first = nullptr;
    for (int i = 0; i < 4; ++i) {
      TGlyphClass* cls = name(Make({"A", "b"}));
      // The second class named is the one called "K_A1", which the removal below frees again.
      if (i == 1) first = cls;
    }
    // Two classes leave (the list shrinks): "K_A1" and "K_A4" are free.
    TGlyphClass* next = Make({"A", "b"});
    // The braces copy both pointers before the loop starts, so erasing from made while looping
    // does not disturb it. made[1] is the class named "K_A4".
    for (TGlyphClass* gone : {first, made[1]}) {
      Classes().RemoveClass(gone);
      std::erase(made, gone);
    }
    name(next);
    // The search starts at the counter and leaves the number used in it: 7 is free and stays 7.
    // Starting from 2, the names K_A2 and K_A3 are taken and the freed K_A4 is next, so the
    // counter ends at 4.
    int32_t counter = 7;
    name(Make({"A", "b"}), &counter);
    names.push_back(std::to_string(counter));
    counter = 2;
    name(Make({"A", "b"}), &counter);
    names.push_back(std::to_string(counter));
    name(Make({"A", "b"}));
    // The user class "_c" blocks that name, so this one becomes "_c1". The second single class
    // gets "_c1" as well, because the first does not count.
    name(Make({"c"}, Src::gcsSingle));
    name(Make({"c"}, Src::gcsSingle));
    if (aFast) Classes().EndFastGlyphId();
    // The second run has to start from an empty class list too, or the names left by the first
    // would count as taken.
    for (TGlyphClass* cls : made) Classes().RemoveClass(cls);
    return names;
  };
  const std::vector<std::string> plain = run(false);
  EXPECT_EQ(plain, (std::vector<std::string>{"K_A", "K_A1", "K_A3", "K_A5", "K_A1", "K_A7", "7", "K_A4", "4",
                                             "K_A6", "_c1", "_c1"}));
  EXPECT_EQ(run(true), plain);
}

TEST_F(GlyphClassTest, FastModeSeesGlyphsAddedMeanwhile) {
  TGlyphClass* a = Classes().ForceByGlyph(G("a"));
  Classes().BeginFastGlyphId();
  EXPECT_TRUE(Classes().IsInFastGlyphId());
  EXPECT_EQ(Classes().ForceByGlyphId(1), a);
  fFont.BeginUpdate();
  TGlyphContainer* late = fFont.AddGlyph();
  late->SetName("late");
  fFont.EndUpdate(false);
  // Id 16 was past the font when the fast mode began; it must now give the new glyph and not fall
  // back to glyph 0.
  TGlyphClass* lateClass = Classes().ForceByGlyphId(16);
  EXPECT_EQ(Names(lateClass), std::vector<std::string>{"late"});
  EXPECT_EQ(Classes().ForceByGlyphId(16), lateClass);
  // A class removed while the table holds it is forgotten there too.
  Classes().RemoveClass(lateClass);
  EXPECT_EQ(Names(Classes().ForceByGlyphId(16)), std::vector<std::string>{"late"});
  Classes().EndFastGlyphId();
  EXPECT_FALSE(Classes().IsInFastGlyphId());
}

// A fast mode takes over the table of one-glyph classes the last one left
// only while nothing it was made from changed in between: after each change
// the table answers as the plain search does.
TEST_F(GlyphClassTest, FastModeTakesOverTheLastTableOnlyWhileUnchanged) {
  struct TCase {
    const char* Change;
    std::function<void(std::vector<TGlyphClass*>&)> Apply;
  };
  const TCase cases[] = {
      {"nothing", [](std::vector<TGlyphClass*>&) {}},
      {"a class's glyph replaced",
       [&](std::vector<TGlyphClass*>& aMade) {
         // From here on this class answers for id 4 and no longer for id 1.
         aMade[0]->Glyphs().Clear();
         aMade[0]->Glyphs().Add(G("d"));
       }},
      {"a class no longer single", [](std::vector<TGlyphClass*>& aMade) { aMade[1]->SetSource(Src::gcsFont); }},
      {"a class taken out of the list", [&](std::vector<TGlyphClass*>& aMade) { delete Classes().Extract(aMade[2]); }},
      {"two classes of one glyph swapped",
       [&](std::vector<TGlyphClass*>&) { Classes().Exchange(2, Classes().Count() - 1); }},
      {"the glyphs renumbered",
       [&](std::vector<TGlyphClass*>&) {
         // Moving a glyph changes which glyph the ids 1 to 4 stand for while the classes keep
         // their glyphs. The glyph is not moved back, so this case has to stay last.
         fFont.MoveGlyph(1, 4);
         fFont.UpdateIndexes();
       }},
  };
  const auto answers = [&] {
    std::vector<TGlyphClass*> found;
    for (int32_t id = 0; id < 16; ++id) {
      // Reset for each id, so an id without a class is recorded as null.
      TGlyphClass* cls = nullptr;
      Classes().FindByGlyphId(id, cls);
      found.push_back(cls);
    }
    return found;
  };
  for (const TCase& c : cases) {
    Classes().BeginFastGlyphId();
    std::vector<TGlyphClass*> made;
    for (const int32_t id : {1, 2, 3}) made.push_back(Classes().ForceByGlyphId(id));
    Classes().EndFastGlyphId();
    // A second single class of c, at index 3. Glyph c now has two candidates, so swapping items 2
    // and 3 can change the answer for id 3.
    Make({"c"}, Src::gcsSingle);
    // An empty begin and end leaves a table that matches the list including the class just added;
    // the change under test is then the only difference.
    Classes().BeginFastGlyphId();
    Classes().EndFastGlyphId();
    c.Apply(made);
    // The reference answers are taken after the change and with the fast mode off, so they come
    // from the plain search.
    const std::vector<TGlyphClass*> plain = answers();
    Classes().BeginFastGlyphId();
    EXPECT_EQ(answers(), plain) << c.Change;
    Classes().EndFastGlyphId();
    while (Classes().Count() > 0) Classes().RemoveClass(Classes().Get(0));
  }
}

// A glyph added while the fast mode is on is reached by its id, many ids at
// once as one at a time; the id past it gives glyph 0's class.
TEST_F(GlyphClassTest, IdsReachGlyphsAddedInFastMode) {
  for (const bool atOnce : {false, true}) {
    Classes().BeginFastGlyphId();
    fFont.BeginUpdate();
    fFont.AddGlyph()->SetName(atOnce ? "late2" : "late1");
    fFont.EndUpdate(false);
    // Read after the glyph was added, so it is the new glyph's id: 16 in the first round and 17 in
    // the second, each one past the font's end when the mode began.
    const int32_t last = fFont.Count() - 1;
    const std::vector<int32_t> ids{last, last + 1, last};
    const std::vector<TGlyphClass*> got = ForceIds(ids, atOnce);
    Classes().EndFastGlyphId();
    EXPECT_EQ(got[0]->Glyphs()[0], fFont.Items(last)) << atOnce;
    EXPECT_EQ(got[0]->Name(), atOnce ? "_late2" : "_late1");
    EXPECT_EQ(got[1]->Glyphs()[0], fFont.Items(0)) << atOnce;
    EXPECT_EQ(got[2], got[0]) << atOnce;
  }
}

// Many ids at once make and find the classes one call per id would: in the
// same list order, with the same names, repeats and ids the font does not
// have (glyph 0) included, in both modes; with and without a listed name
// starting with '_', for names trimmed (to nothing, too) and in a read-only
// font.
TEST_F(GlyphClassTest, ManyIdsAtOnceAsOneAtATime) {
  // The class names use the trimmed glyph name: " d\t" gives "_d", and glyph 10, whose name is a
  // blank, gives just "_".
  G("d")->SetName(" d\t");
  G("four")->SetName(" ");
  // The ids 99, -1 and 16 are not in the font and share glyph 0's class with id 0, while 3 and 1
  // come twice; eleven ids thus need six classes.
  const std::vector<int32_t> ids{3, 1, 99, 3, 0, 2, -1, 1, 16, 4, 10};
  const auto run = [&](bool aTaken, bool aFast, bool aAtOnce) {
    if (aTaken) Make({"c"}, Src::gcsUser, "_c");
    // The class for b exists before the ids are asked for, so it stands ahead of the classes they
    // make.
    Classes().ForceByGlyphId(2);
    if (aFast) Classes().BeginFastGlyphId();
    const std::vector<TGlyphClass*> got = ForceIds(ids, aAtOnce);
    if (aFast) Classes().EndFastGlyphId();
    std::vector<std::string> seen;
    // First the position and name of the class for each id, then all listed names in order, so a
    // superfluous or misplaced class shows up too.
    for (const TGlyphClass* cls : got) seen.push_back(std::to_string(Classes().IndexOf(cls)) + ":" + cls->Name());
    for (const TGlyphClass* cls : Classes()) seen.push_back(cls->Name());
    while (Classes().Count() > 0) Classes().RemoveClass(Classes().Get(0));
    return seen;
  };
  const std::vector<std::string> free{"1:_c", "2:_a", "3:_.notdef", "1:_c", "3:_.notdef", "0:_b",
                                      "3:_.notdef", "2:_a", "3:_.notdef", "4:_d", "5:_", "_b",
                                      "_c", "_a", "_.notdef", "_d", "_"};
  // With the user class "_c" at index 0 every position moves up by one, and glyph c's class has to
  // be called "_c1".
  const std::vector<std::string> taken{"2:_c1", "3:_a", "4:_.notdef", "2:_c1", "4:_.notdef", "1:_b",
                                       "4:_.notdef", "3:_a", "4:_.notdef", "5:_d", "6:_", "_c",
                                       "_b", "_c1", "_a", "_.notdef", "_d", "_"};
  for (const bool readOnly : {false, true}) {
    fFont.SetIsReadOnly(readOnly);
    for (const bool isTaken : {false, true}) {
      // One call per id without the fast mode is the reference. The two written lists apply to the
      // writable font only; for the read-only font the four ways just have to agree.
      const std::vector<std::string> expected = run(isTaken, false, false);
      if (!readOnly) {
        EXPECT_EQ(expected, isTaken ? taken : free);
      }
      EXPECT_EQ(run(isTaken, false, true), expected) << readOnly << isTaken;
      EXPECT_EQ(run(isTaken, true, false), expected) << readOnly << isTaken;
      EXPECT_EQ(run(isTaken, true, true), expected) << readOnly << isTaken;
    }
  }
}

// The class index answers as the scan does: the first equal class in list
// order, never a single class, also after classes were removed or moved
// while it was on.
TEST_F(GlyphClassTest, ClassIndexFindsWhatTheScanFinds) {
  Make({"a"}, Src::gcsSingle, "_a");
  TGlyphClass* first = Make({"a", "b"}, Src::gcsUser, "first");
  TGlyphClass* second = Make({"a", "b"}, Src::gcsFont, "second");
  TGlyphIdList ab, ba, a;
  for (const GlyphID id : {1, 2}) ab.Add(id);
  for (const GlyphID id : {2, 1}) ba.Add(id);
  a.Add(1);
  Classes().BeginClassIndex();
  // Begin and end calls are counted, so after the first end call below the index is still on.
  Classes().BeginClassIndex();  // nested
  TGlyphClass* found = nullptr;
  EXPECT_FALSE(Classes().ForceByGlyphIds(ab, found));
  EXPECT_EQ(found, first);
  EXPECT_TRUE(Classes().ForceByGlyphIds(ba, found));  // order counts
  TGlyphClass* reversed = found;
  EXPECT_FALSE(Classes().ForceByGlyphIds(ba, found));
  EXPECT_EQ(found, reversed);
  // Glyph a has a listed class, but it is a single one; a new class is made instead.
  EXPECT_TRUE(Classes().ForceByGlyphIds(a, found));  // the single class does not answer
  EXPECT_NE(found->Source(), Src::gcsSingle);
  Classes().RemoveClass(first);
  // The index must forget the removed class and give the next equal one in the list, without
  // making a third.
  EXPECT_FALSE(Classes().ForceByGlyphIds(ab, found));
  EXPECT_EQ(found, second);
  TGlyphClass* third = Make({"a", "b"}, Src::gcsUser, "third");
  // Moved to the front while the index is on, the new class becomes the first equal one and has to
  // take over from second.
  Classes().Move(Classes().IndexOf(third), 0);
  EXPECT_FALSE(Classes().ForceByGlyphIds(ab, found));
  EXPECT_EQ(found, third);
  Classes().EndClassIndex();
  EXPECT_FALSE(Classes().ForceByGlyphIds(ab, found));
  EXPECT_EQ(found, third);
  Classes().EndClassIndex();
  EXPECT_FALSE(Classes().ForceByGlyphIds(ab, found));
  EXPECT_EQ(found, third);
}

// A table read after another takes the class index, and the names of its
// classes, over from the one before while the classes stayed as they were:
// it finds, makes and names classes as separate calls of the two modes do.
TEST_F(GlyphClassTest, NextTableTakesTheClassIndexOverAsItWas) {
  struct TCase {
    const char* Change;
    std::function<void(TGlyphClass*)> Apply;
  };
  const TCase cases[] = {
      {"nothing", [](TGlyphClass*) {}},
      {"a class renamed", [](TGlyphClass* aClass) { aClass->SetName("CG_7"); }},
      {"a class's glyphs changed", [&](TGlyphClass* aClass) { aClass->Glyphs().Add(G("c")); }},
      {"a class no longer listed", [&](TGlyphClass* aClass) { Classes().RemoveClass(aClass); }},
  };
  const auto ids = [](std::initializer_list<GlyphID> aIds) {
    TGlyphIdList list;
    for (const GlyphID id : aIds) list.Add(id);
    return list;
  };
  const TGlyphIdList ab = ids({1, 2}), bc = ids({2, 3}), cd = ids({3, 4});
  const auto read = [&](bool aTogether, const std::function<void()>& aBody) {
    if (aTogether) {
      Classes().BeginFastGlyphIdAndClassIndex();
    } else {
      // The two modes begun separately are the reference for the joint call; they are ended in
      // reverse order.
      Classes().BeginFastGlyphId();
      Classes().BeginClassIndex();
    }
    aBody();
    if (aTogether) {
      Classes().EndClassIndexAndFastGlyphId();
    } else {
      Classes().EndClassIndex();
      Classes().EndFastGlyphId();
    }
  };
  const auto force = [&](const TGlyphIdList& aIds) {
    TGlyphClass* cls = nullptr;
    // Only a class just made is named, so one that was found keeps the name it had, including one
    // given by the test.
    if (Classes().ForceByGlyphIds(aIds, cls)) Classes().CreateUniqueContextClassName(cls);
    return cls;
  };
  const auto run = [&](bool aTogether, const TCase& aCase) {
    TGlyphClass* first = nullptr;
    read(aTogether, [&] {
      const int32_t singles[] = {1, 2, 3};
      TGlyphClass* made[3];
      Classes().ForceByGlyphIds(singles, 3, made);
      first = force(ab);
      force(bc);
    });
    // The change happens between the two reads, when neither mode is on, so the second joint read
    // must notice it by itself.
    aCase.Apply(first);
    std::vector<std::string> seen;
    read(aTogether, [&] {
      for (const TGlyphIdList* list : {&ab, &bc, &cd}) {
        // With no change, ab, bc and cd come out at 3, 4 and 5, after the three single classes. If
        // the class for ab was removed, bc moves to 3 and ab is made anew at 4.
        const TGlyphClass* cls = force(*list);
        seen.push_back(std::to_string(Classes().IndexOf(cls)) + ":" + cls->Name());
      }
    });
    for (const TGlyphClass* cls : Classes()) seen.push_back(cls->Name());
    while (Classes().Count() > 0) Classes().RemoveClass(Classes().Get(0));
    return seen;
  };
  for (const TCase& c : cases) EXPECT_EQ(run(true, c), run(false, c)) << c.Change;
}

// Clearing the use counts leaves every listed class at 0 whatever happened
// since the last clearing: classes counted, counted classes listed anywhere.
TEST_F(GlyphClassTest, ClearingTheCountsAfterChanges) {
  struct TCase {
    const char* Change;
    std::function<void(TGlyphClass*)> Apply;  // given a class counted before the last clearing
  };
  const TCase cases[] = {
      {"a listed class counted", [&](TGlyphClass*) { Classes().Get(1)->Reference(); }},
      {"a listed class counted three times", [&](TGlyphClass*) { Classes().Get(2)->ReferenceTimes(3); }},
      {"a counted class listed first", [&](TGlyphClass* aCounted) { Classes().Insert(0, aCounted); }},
      {"a counted class listed last", [&](TGlyphClass* aCounted) { Classes().Add(aCounted); }},
      {"a counted class in a listed one's place", [&](TGlyphClass* aCounted) { Classes().Put(1, aCounted); }},
  };
  for (const TCase& c : cases) {
    for (const char* name : {"a", "b", "c"}) Make({name}, Src::gcsSingle);
    // This class is counted but not listed, so the clearing calls do not reach it. Once listed it
    // brings its count of 1 along, which the last clearing has to find.
    auto* counted = new TGlyphClass(&Set(), Src::gcsFont);
    counted->Glyphs().Add(G("d"));
    counted->Reference();
    Classes().ClearReferences();
    // The second call runs when every listed count is already 0; the changes that follow must
    // still be noticed.
    Classes().ClearReferences();
    c.Apply(counted);
    Classes().ClearReferences();
    for (const TGlyphClass* cls : Classes()) EXPECT_EQ(cls->RefCount(), 0) << c.Change;
    // The first two cases never list this class, so the test still owns it and deletes it here; in
    // the others it leaves with the list.
    if (!Classes().Contains(counted)) delete counted;
    while (Classes().Count() > 0) Classes().RemoveClass(Classes().Get(0));
  }
}

TEST_F(GlyphClassTest, RemovedClassesLeaveNoReferences) {
  TGlyphClass* gone = Make({"a", "b"}, Src::gcsGDEF, "gone");
  TGlyphClass* parent = Make({"a", "b", "c"}, Src::gcsUser, "parent");
  parent->SubClasses().Add(gone);
  Set().FilterClasses().Add(gone);
  Set().AttachmentClasses().Add(gone);
  // The class is held in three other places, and removal has to take it out of each, or they would
  // keep pointers to a class that is gone.
  Classes().RemoveClass(gone);
  EXPECT_EQ(parent->SubClasses().Count(), 0);
  EXPECT_EQ(Set().FilterClasses().Count(), 0);
  EXPECT_EQ(Set().AttachmentClasses().Count(), 0);

  // Clean-up: the classes the set lists for GDEF count as used.
  TGlyphClass* single = Make({"a"}, Src::gcsSingle, "_a");
  TGlyphClass* listed = Make({"c"}, Src::gcsGDEF, "listed");
  TGlyphClass* unused = Make({"d"}, Src::gcsUser, "unused");
  Set().FilterClasses().Add(listed);
  // With this flag only unused single classes go, so the unused user class stays until the call
  // without flags.
  Classes().CleanClasses({TGlyphClassCleanFlag::gcfSingleOnly});
  EXPECT_EQ(Classes().IndexOf(single), -1);
  EXPECT_GE(Classes().IndexOf(unused), 0);
  // Nothing refers to unused or parent, so both go; listed stays because the filter list holds it.
  Classes().CleanClasses({});
  EXPECT_EQ(Classes().IndexOf(unused), -1);
  EXPECT_EQ(Classes().IndexOf(parent), -1);
  EXPECT_GE(Classes().IndexOf(listed), 0);

  // Marked classes go whole; others lose their pending glyphs.
  TGlyphClass* partly = Make({"b", "c"});
  fFont.BeginUpdate();
  G("c")->MarkForDeletion();
  Classes().CalculateClassDeletionFlags();
  // All of listed is marked, so it goes even though the filter list refers to it, and that entry
  // goes with it. The other class loses c and keeps b.
  Classes().CleanClasses({TGlyphClassCleanFlag::gcfDeleteMarked});
  EXPECT_EQ(Classes().IndexOf(listed), -1);
  EXPECT_EQ(Set().FilterClasses().Count(), 0);
  EXPECT_EQ(Names(partly), std::vector<std::string>{"b"});
}

TEST_F(GlyphClassTest, ClassListStreams) {
  TGlyphClass* a = Make({"a"}, Src::gcsSingle, "_a");
  TGlyphClass* user = Make({"b", "c"}, Src::gcsUser, "user");
  Make({"d"}, Src::gcsAuto, "auto");
  Make({"A"}, Src::gcsUser, "one");
  user->SubClasses().Add(a);
  user->SubClasses().Add(Classes().Class0());
  Set().RebuildIds();
  TMemoryStream stream;
  Classes().SaveToProjectStream(stream);

  TFontContainer other;
  other.BeginUpdate();
  // The stream names glyphs by id, so the receiving font needs as many glyphs; their names play no
  // part.
  for (int i = 0; i < 16; ++i) other.AddGlyph();
  other.EndUpdate(false);
  TGlyphClassList& copy = other.FeatureSet().GlyphClasses();
  // Both loads go into the same list, and the count of 4 after the second shows that loading
  // replaces the classes instead of appending.
  for (const uint32_t version : {14u, 4u}) {
    stream.SetPosition(0);
    copy.LoadFromProjectStream(stream, version);
    ASSERT_EQ(copy.Count(), 4);
    EXPECT_EQ(copy.Get(1)->SubClasses().Items(), (std::vector<TGlyphClass*>{copy.Get(0), copy.Class0()}));
    // The same bytes read as a version below 5 turn gcsAuto into gcsSingle, while a user class
    // with one glyph keeps its source.
    EXPECT_EQ(copy.Get(2)->Source(), version < 5 ? Src::gcsSingle : Src::gcsAuto);
    EXPECT_EQ(copy.Get(3)->Source(), Src::gcsUser);
    TMemoryStream again;
    other.FeatureSet().RebuildIds();
    copy.SaveToProjectStream(again);
    // Only the version 14 round can give the same bytes; after the version 4 load one class has a
    // different source.
    if (version == 14) {
      EXPECT_EQ(again.Bytes(), stream.Bytes());
    }
  }
  const std::vector<uint8_t> bytes = stream.Bytes();
  for (size_t n = 0; n < bytes.size(); n += 3) {
    TBytesStream cut(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)));
    EXPECT_THROW(copy.LoadFromProjectStream(cut, 14), EReadException) << n;
  }
}

TEST_F(GlyphClassTest, WholeSetCopyEmptiesTheGdefLists) {
  TOpenTypeFeatureSet& set = Set();
  Make({"a", "b"}, Src::gcsUser, "ab");
  TFontContainer target;
  target.BeginUpdate();
  for (int i = 0; i < 16; ++i) target.AddGlyph();
  target.EndUpdate(false);
  TOpenTypeFeatureSet& copy = target.FeatureSet();
  // This class belongs to the target's set and is in three of its lists. The copy replaces the
  // class list, so the other two must be emptied, or they would point to a class no longer there.
  auto* held = new TGlyphClass(&copy, Src::gcsGDEF);
  copy.GlyphClasses().Add(held);
  copy.AttachmentClasses().Add(held);
  copy.FilterClasses().Add(held);
  copy.AssignVL14(set);
  EXPECT_EQ(copy.AttachmentClasses().Count(), 0);
  EXPECT_EQ(copy.FilterClasses().Count(), 0);
  ASSERT_EQ(copy.GlyphClasses().Count(), 1);
  EXPECT_EQ(copy.GlyphClasses().Get(0)->Name(), "ab");
  // Glyphs are matched by id: b is 2 in the source, and the copied class holds the target's own
  // glyph 2, not the source font's.
  EXPECT_EQ(copy.GlyphClasses().Get(0)->Glyphs()[1], target.Items(2));
}

}  // namespace
}  // namespace vc
