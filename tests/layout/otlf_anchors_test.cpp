/*
 * Checks the anchors themselves, the slot lists that hold them, and the classes that tie base and
 * mark anchors together. A slot's index carries meaning, so anchors are made null in place, and
 * compaction cuts slots at the end alone. Classes live in an owning list, or are pointed to by a
 * reference list; cursive classes are kept beside the ordinary ones under negative ids. The stream
 * tests compare exact bytes for the current and the older forms, and then cut or damage the input
 * to show that a refused load leaves its target as it was.
 */
#include "layout/otlf_anchors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../fontdata/reference_test_support.h"
#include "../variation/stream_bytes.h"
#include "anchor_layers_fixture.h"
#include "fontdata/unicode_names.h"
#include "runtime/streams_stream.h"

namespace vc {
namespace {

using testing::TBytes;
using testing::TBytesStream;

// Returns the bytes that the given save call writes, so a golden comparison fits on one line.
std::vector<uint8_t> Saved(const std::function<void(TStream&)>& aSave) {
  TMemoryStream s;
  aSave(s);
  return testing::StreamBytes(s);
}

std::string Slots(const TOTGPOSAnchorList& aList) { return testing::SlotText(aList); }

// Fills a list with y one above x. Null slots get coordinates as well, which lets a test show that
// the values of a null slot do not count.
void SetSlots(TOTGPOSAnchorList& aList, const std::vector<std::pair<bool, int>>& aSlots) {
  aList.Clear();
  for (auto [set, x] : aSlots) {
    TOTGPOSAnchor* a = aList.Add();
    a->SetIsNULL(!set);
    a->SetXCoord(int16_t(x));
    a->SetYCoord(int16_t(x + 1));
  }
}

TEST(AnchorTest, SlotsForceCompactAndMatch) {
  TOTGPOSAnchorList list;
  // The missing slots 0 and 1 are created null and just the requested one is set, at (0,0).
  TOTGPOSAnchor* forced = list.ForceAnchor(2);
  EXPECT_EQ(Slots(list), "- - (0,0)");
  EXPECT_EQ(forced, &list[2]);
  EXPECT_THROW(list.ForceAnchor(-1), EListError);
  // The out parameter and the result say different things: for a null slot the pointer is filled
  // in though the result is false, and beyond the end it becomes nullptr.
  TOTGPOSAnchor* a = nullptr;
  EXPECT_FALSE(list.ValidAnchor(0, a));
  EXPECT_EQ(a, &list[0]);
  EXPECT_FALSE(list.ValidAnchor(3, a));
  EXPECT_EQ(a, nullptr);
  EXPECT_TRUE(list.ValidAnchor(2));
  EXPECT_EQ(list.FindAnchor(-1), nullptr);
  EXPECT_FALSE(TOTGPOSAnchor::IsSet(nullptr));

  SetSlots(list, {{true, 1}, {false, 2}, {true, 3}, {false, 4}, {false, 5}});
  // The null slot in the middle stays, as removing it would move the anchor (3,4) from index 2 to
  // index 1. The two at the end carry no position and go.
  list.Compact();
  EXPECT_EQ(Slots(list), "(1,2) - (3,4)");
  SetSlots(list, {{false, 1}, {false, 2}});
  EXPECT_FALSE(list.ContainsExistingAnchors());
  list.Compact();
  EXPECT_EQ(list.Count(), 0);

  // Null anchors match whatever their coordinates; set ones by coordinates.
  TOTGPOSAnchorList x, y;
  SetSlots(x, {{false, 1}, {true, 5}});
  SetSlots(y, {{false, 9}, {true, 5}});
  EXPECT_TRUE(x.Matches(y));
  y[1].SetXCoord(6);
  EXPECT_FALSE(x.Matches(y));
  // One side is now set and the other null, which is a mismatch whatever the coordinates.
  y[1].SetIsNULL(true);
  EXPECT_FALSE(x.Matches(y));
  y.Assign(x);
  EXPECT_TRUE(x.Matches(y));
  EXPECT_TRUE(y[1].SameCoord(5, 6));
  // A null slot has no position, so the comparison fails although x's slot 0 was filled with
  // (1,2).
  EXPECT_FALSE(y[0].SameCoord(1, 2));
}

TEST(AnchorTest, MoveTransformAndFlagCycle) {
  TOTGPOSAnchor a;
  a.SetXCoord(10);
  a.SetYCoord(10);
  // 10.5 goes down to 10 and 11.5 up to 12.
  a.Move(0.5, 1.5);  // halves to even
  EXPECT_TRUE(a.SameCoord(10, 12));
  a.Move(TPoint{-3, 4});
  EXPECT_TRUE(a.SameCoord(7, 16));
  a.Move(1e12, -1e12);  // wide sums clamp, nothing wraps
  EXPECT_TRUE(a.SameCoord(32767, -32768));
  a.SetXCoord(100);
  a.SetYCoord(50);
  // The lock has to stop both kinds of change, so the move and the scaling leave (100,50) as it
  // is.
  a.Lock(true);
  a.Move(5, 5);
  TCM scale = AffineMatrix(0, 0, 2, 2, 0, 0);
  a.TransMatrix(scale, false);
  EXPECT_TRUE(a.SameCoord(100, 50));
  a.Lock(false);
  // The second argument limits the transformation to auto-attached anchors. This one becomes so
  // two lines below, and the same call then doubles it.
  a.TransMatrix(scale, true);  // not auto-attached
  EXPECT_TRUE(a.SameCoord(100, 50));
  a.AutoAttached();
  a.TransMatrix(scale, true);
  EXPECT_TRUE(a.SameCoord(200, 100));
  // 200 * 200 = 40000 is clamped to 32767, while y fits with 100 * 200 = 20000.
  a.TransMatrix(AffineMatrix(0, 0, 200, 200, 0, 0), false);
  EXPECT_TRUE(a.SameCoord(32767, 20000));

  TOTGPOSAnchor b;
  b.SetXCoord(3);
  a.SetXCoord(10);
  a.SetYCoord(1);
  EXPECT_EQ(a.Diff(b), (TPoint{7, 1}));

  // Inherited anchors become "was inherited"; locks and used-by marks go.
  a.Lock(true);
  a.UsedByOther();
  a.ClearInternalFlags();
  EXPECT_TRUE(a.WasInherited());
  EXPECT_FALSE(a.Locked() || a.UsedBy() || a.AutoAttach());
  // "Was inherited" lasts for one round: the second call removes it and no flag is left.
  a.ClearInternalFlags();
  EXPECT_TRUE(a.Flags().Empty());

  TOTGPOSAnchorList list;
  list.ForceAnchor(1)->AutoAttached();
  list.ForceAnchor(0);
  list.ClearInternalFlags();
  // Slot 1 was auto-attached and is now marked as was inherited. It becomes null and is not
  // erased, so the list keeps two slots.
  list.RemoveInheritedAnchors();
  EXPECT_EQ(Slots(list), "(0,0) -");
  // References to a null slot or beyond the end are ignored, so just the set slot 0 is counted.
  list.ReferenceAnchor(0);
  list.ReferenceAnchor(1);
  list.ReferenceAnchor(7);
  EXPECT_EQ(list[0].RefCount(), 1);
  EXPECT_EQ(list[1].RefCount(), 0);
}

TEST(AnchorTest, GoldenAnchorForms) {
  TOTGPOSAnchorList list;
  list.ForceAnchor(1)->SetXCoord(-250);
  list[1].SetYCoord(700);
  // The project form is little-endian: a count, then a null byte and two singles per slot, with
  // coordinates written for null slots too.
  const std::vector<uint8_t> vl14 = TBytes().LE32(2).U8(1).Sgl(0).Sgl(0).U8(0).Sgl(-250).Sgl(700).b;
  EXPECT_EQ(Saved([&](TStream& s) { list.SaveToStreamVL14(s); }), vl14);
  // A single anchor in the internal form is three big-endian words, format 1, x and y; 0xFF06 is
  // -250.
  EXPECT_EQ(Saved([&](TStream& s) { list[1].SaveToStream(s); }), TBytes().BE16(1).BE16(0xFF06).BE16(700).b);

  // Loading the project form appends and rounds halves to even.
  TOTGPOSAnchorList loaded;
  loaded.Add()->SetXCoord(5);
  // The existing (5,0) stays in front. 2.5 becomes 2 and -3.5 becomes -4, and the third slot is
  // null although 7 and 8 are stored for it.
  TBytesStream s(TBytes().LE32(2).U8(0).Sgl(2.5f).Sgl(-3.5f).U8(1).Sgl(7).Sgl(8).b);
  loaded.LoadFromStreamVL14(s);
  EXPECT_EQ(Slots(loaded), "(5,0) (2,-4) -");
  TBytesStream again(vl14);
  TOTGPOSAnchorList copy;
  copy.LoadFromStreamVL14(again);
  EXPECT_EQ(Saved([&](TStream& o) { copy.SaveToStreamVL14(o); }), vl14);

  // Legacy forms: internal (format 2 carries an anchor point), with null
  // flags, V2 and V1.
  const std::vector<uint8_t> internal1 = TBytes().BE16(1).BE16(0xFFF6).BE16(20).b;
  const std::vector<uint8_t> internal2 = TBytes().BE16(2).BE16(30).BE16(40).BE16(7).b;
  TBytes v2 = TBytes().LE32(2);
  v2.b.insert(v2.b.end(), internal2.begin(), internal2.end());
  v2.b.insert(v2.b.end(), internal1.begin(), internal1.end());
  TBytesStream sv2(v2.b);
  // The loaders differ in what they do to existing slots. This one replaces them, as
  // LoadFromStream does below, while V1 reads a single anchor without a count and appends it.
  loaded.LoadFromStreamLegacyV2(sv2);
  EXPECT_EQ(Slots(loaded), "(30,40) (-10,20)");
  // Nothing may be left over, which shows that the fourth word of the format 2 anchor was
  // consumed.
  EXPECT_EQ(sv2.Remaining(), 0);
  // The null byte comes before the anchor, and a null slot still has its anchor words in the
  // stream, so they must be read past.
  TBytes withNull = TBytes().LE32(2).U8(1);
  withNull.b.insert(withNull.b.end(), internal1.begin(), internal1.end());
  withNull.U8(0);
  withNull.b.insert(withNull.b.end(), internal2.begin(), internal2.end());
  TBytesStream sn(withNull.b);
  loaded.LoadFromStream(sn);
  EXPECT_EQ(Slots(loaded), "- (30,40)");
  TBytesStream sv1(internal1);
  loaded.LoadFromStreamLegacyV1(sv1);
  EXPECT_EQ(Slots(loaded), "- (30,40) (-10,20)");
}

TEST(AnchorTest, DamagedAnchorDataLeavesTheListAlone) {
  const std::vector<uint8_t> good = TBytes().LE32(2).U8(0).Sgl(1).Sgl(2).U8(1).Sgl(3).Sgl(4).b;
  for (size_t n = 0; n < good.size(); ++n) {
    TOTGPOSAnchorList list;
    // A slot from before the load makes it visible if the slots read ahead of the cut are added to
    // the list.
    list.ForceAnchor(0)->SetXCoord(9);
    TBytesStream s(std::vector<uint8_t>(good.begin(), good.begin() + long(n)));
    EXPECT_THROW(list.LoadFromStreamVL14(s), EReadException) << n;
    EXPECT_EQ(Slots(list), "(9,0)");
  }
  // Range is judged after rounding: 32767.5 goes to 32768 and -32768.6 to -32769, each one step
  // outside 16 bits. NaN and infinity have no integer value at all.
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 32767.5f,
                       -32768.6f, 1e30f};
  for (float v : bad) {
    TOTGPOSAnchor a;
    TBytesStream s(TBytes().U8(0).Sgl(v).Sgl(0).b);
    EXPECT_THROW(a.LoadFromStreamVL14(s), EReadException) << v;
    EXPECT_TRUE(a.SameCoord(0, 0));
  }
  TOTGPOSAnchor edge;
  // The counterpart just inside the limits: -32768.4 rounds to -32768, and 32766.5 to the even
  // 32766.
  TBytesStream s(TBytes().U8(0).Sgl(-32768.4f).Sgl(32766.5f).b);
  edge.LoadFromStreamVL14(s);
  EXPECT_TRUE(edge.SameCoord(-32768, 32766));
  TBytesStream flag(TBytes().U8(2).Sgl(0).Sgl(0).b);
  EXPECT_THROW(edge.LoadFromStreamVL14(flag), EReadException);
  // A count that the single byte behind it cannot satisfy must be refused as unreadable data, not
  // turned into a huge allocation.
  TBytesStream huge(TBytes().LE32(0x7FFFFFFF).U8(0).b);
  TOTGPOSAnchorList list;
  EXPECT_THROW(list.LoadFromStream(huge), EReadException);
  // Format 2 calls for a fourth 16-bit word and one byte is left.
  TBytesStream shortFormat2(TBytes().BE16(2).BE16(1).BE16(2).U8(0).b);
  EXPECT_THROW(list.LoadFromStreamLegacyV1(shortFormat2), EReadException);
  EXPECT_EQ(list.Count(), 0);
}

TEST(AnchorClassTest, NamesIdsAndLookups) {
  TAnchorClass a, b;
  EXPECT_EQ(a.Name().rfind("Anchor_", 0), 0u);
  // "Anchor_" has 7 characters, which leaves 8 for the part that sets the two provisional names
  // apart.
  EXPECT_EQ(a.Name().size(), 15u);
  EXPECT_NE(a.Name(), b.Name());
  EXPECT_EQ(a.TypeName(true), "Mark");
  EXPECT_EQ(a.TypeName(false), "Base");

  TAnchorClassList list(true);
  TAnchorClass* cursive = list.EntryExitClass();
  EXPECT_TRUE(cursive->IsCursive());
  // Ids of ordinary classes are their positions from 0 up, which leaves the negative numbers to
  // cursive classes.
  EXPECT_EQ(cursive->Id(), -1);
  EXPECT_EQ(cursive->Name(), "Cursive");
  EXPECT_EQ(cursive->TypeName(true), "Entry");
  EXPECT_EQ(cursive->TypeName(false), "Exit");
  TAnchorClassList other(true);
  EXPECT_NE(other.EntryExitClass(), cursive);

  TAnchorClass* top = list.CreateClass("top");
  EXPECT_EQ(top->Id(), 0);
  list.CreateClass("Anchor_1");
  // "Anchor_1" is taken, so the search moves on to 2. The id is 2 as well, but because this is the
  // third class in the list.
  TAnchorClass* unique = list.CreateUniqueClass();
  EXPECT_EQ(unique->Name(), "Anchor_2");
  EXPECT_EQ(unique->Id(), 2);
  EXPECT_EQ(list.FindClass("Top"), nullptr);
  EXPECT_EQ(list.ForceClass("top"), top);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.FindClassByIndex(-1), cursive);
  EXPECT_EQ(list.FindClassByIndex(-2), nullptr);
  EXPECT_EQ(list.FindClassByIndex(list.Count()), nullptr);
  EXPECT_EQ(list.FindClassByIndex(0), top);

  TAnchorClass* odd = list.CreateClass("a b(c)");
  odd->ForceValidName();
  EXPECT_EQ(odd->Name(), "abc");

  // Assign copies names and ids into an owning list; a reference list takes
  // the objects; Merge forces names.
  TAnchorClassList copy(true);
  copy.Assign(list);
  EXPECT_EQ(copy.Count(), 4);
  EXPECT_NE(copy.Items(0), top);
  EXPECT_EQ(copy.Items(2)->Id(), 2);
  // Matches compares the class objects and not their names: the copy has equal names but its own
  // objects, whereas the reference list below holds the very same ones.
  EXPECT_FALSE(copy.Matches(list));
  TAnchorClassReferenceList refs;
  refs.Assign(list);
  EXPECT_TRUE(refs.Matches(list));
  // A reference list does not own classes, so it has no way to keep a new one.
  EXPECT_THROW(refs.CreateClass("x"), EListError);
  other.CreateClass("bottom");
  other.CreateClass("top");
  // "top" is found by name and not added again; "bottom" is new and goes to the end, taking the
  // count from 4 to 5.
  copy.Merge(other);
  EXPECT_EQ(copy.Count(), 5);
  EXPECT_EQ(copy.Items(4)->Name(), "bottom");
  list.Remove(odd);
  EXPECT_EQ(list.Count(), 3);
}

TEST(AnchorClassTest, FurtherCursiveClassesByIdNameAndStream) {
  TAnchorClassList list(true);
  list.CreateClass("top");
  TAnchorClass* second = list.CreateCursiveClass();
  TAnchorClass* third = list.CreateCursiveClass();
  EXPECT_EQ(second->Name(), "Cursive_2");
  EXPECT_EQ(third->Name(), "Cursive_3");
  EXPECT_TRUE(second->IsCursive());
  EXPECT_EQ(second->TypeName(true), "Entry");
  ASSERT_EQ(list.CursiveCount(), 3);
  EXPECT_EQ(list.Count(), 1);  // never items of the list
  struct TCase {
    int Id;
    TAnchorClass* Class;
  };
  // The id of a cursive class is -1 minus its position, so with three classes -3 is the last valid
  // one and -4 finds nothing.
  for (const TCase& c : {TCase{-1, list.EntryExitClass()}, TCase{-2, second}, TCase{-3, third}, TCase{-4, nullptr}}) {
    EXPECT_EQ(list.FindClassByIndex(c.Id), c.Class) << c.Id;
    if (c.Class) {
      EXPECT_EQ(c.Class->Id(), c.Id);
    }
  }
  EXPECT_EQ(list.FindCursiveClass("Cursive"), list.EntryExitClass());
  EXPECT_EQ(list.ForceCursiveClass("Cursive_3"), third);
  EXPECT_EQ(list.ForceCursiveClass(""), list.EntryExitClass());
  EXPECT_THROW(list.CreateCursiveClass("Cursive_2"), EListError);

  // Another list's cursive class resolves by name, created when missing.
  TAnchorClassList other(true);
  EXPECT_EQ(other.ResolveCursiveClass(*list.EntryExitClass()), other.EntryExitClass());
  // The class has id -3 in its own list but gets -2 here, where it comes second. Ids are valid
  // within one list, which is why classes are carried across by name.
  TAnchorClass* made = other.ResolveCursiveClass(*third);
  EXPECT_EQ(made->Name(), "Cursive_3");
  EXPECT_EQ(made->Id(), -2);

  // Assign and Merge carry them; removing one renumbers the ones after it.
  TAnchorClassList copy(true);
  copy.Assign(list);
  ASSERT_EQ(copy.CursiveCount(), 3);
  EXPECT_EQ(copy.CursiveClass(2)->Name(), "Cursive_3");
  other.Merge(list);
  ASSERT_EQ(other.CursiveCount(), 3);
  // The other list already had "Cursive_3" in second place, so the merge appends "Cursive_2"
  // behind it and the two lists end up in different orders.
  EXPECT_EQ(other.CursiveClass(2)->Name(), "Cursive_2");
  // The class that followed moves from id -3 to -2, so an id noted before a removal may afterwards
  // stand for another class. The pointer third remains valid.
  list.Remove(second);
  ASSERT_EQ(list.CursiveCount(), 2);
  EXPECT_EQ(third->Id(), -2);
  EXPECT_EQ(list.FindClassByIndex(-2), third);

  // Stream: a count, then the names as the class list writes them;
  // damaged or repeated names are refused and change nothing.
  const std::vector<uint8_t> form = TBytes().LE32(1).BE16(18).BE16('C').BE16('u').BE16('r').BE16('s').BE16('i')
                                        .BE16('v').BE16('e').BE16('_').BE16('3').b;
  EXPECT_EQ(Saved([&](TStream& o) { list.SaveCursiveClassesToStream(o); }), form);
  TAnchorClassList loaded(true);
  TBytesStream in(form);
  loaded.LoadCursiveClassesFromStream(in);
  ASSERT_EQ(loaded.CursiveCount(), 2);
  EXPECT_EQ(loaded.CursiveClass(1)->Name(), "Cursive_3");
  // Three ways to fail: a name given twice, the name that the built-in class already has, and a
  // last character cut in half.
  const std::vector<uint8_t> repeated =
      TBytes().LE32(2).BE16(4).BE16('x').BE16('y').BE16(4).BE16('x').BE16('y').b;
  const std::vector<uint8_t> named = TBytes().LE32(1).BE16(14).BE16('C').BE16('u').BE16('r').BE16('s').BE16('i')
                                         .BE16('v').BE16('e').b;
  for (const std::vector<uint8_t>& bad : {repeated, named, std::vector<uint8_t>(form.begin(), form.end() - 1)}) {
    TBytesStream damaged(bad);
    EXPECT_THROW(loaded.LoadCursiveClassesFromStream(damaged), EReadException);
    ASSERT_EQ(loaded.CursiveCount(), 2);
  }
  // The built-in class outlives Clear; the further ones do not.
  loaded.Clear();
  EXPECT_EQ(loaded.CursiveCount(), 1);
}

TEST(AnchorClassTest, ImportanceOrderIsStable) {
  TAnchorClassList list(true);
  TAnchorClassRefs refs;
  for (const char* name : {"plain", "bottom", "top", "other", "topright", "top_stacked", "ring"})
    refs.Add(list.CreateClass(name));
  refs.SortByImportance();
  std::vector<std::string> names;
  for (int i = 0; i < refs.Count(); ++i) names.push_back(refs.Items(i)->Name());
  // "ring" was added last yet comes before "plain", so it has a rank. "plain" and "other" have
  // none and keep the order in which they were added.
  EXPECT_EQ(names, (std::vector<std::string>{"top_stacked", "topright", "top", "bottom", "ring", "plain", "other"}));
}

TEST(AnchorClassTest, MarkClassesByCombiningClass) {
  // UnicodeNames is global, so the old pointer is put back at the end for the tests that follow in
  // the same process. The checks in between are EXPECT, which lets a failure still reach that
  // line.
  TUnicodeNames* saved = UnicodeNames;
  UnicodeNames = const_cast<TUnicodeNames*>(&testing::RealUnicodeNames());
  TAnchorClassList list(true);
  TAnchorClass* top = list.CreateClass("top");
  TAnchorClass* cedilla = list.CreateClass("cedilla");
  TAnchorClass* ogonek = list.CreateClass("ogonek");
  TAnchorClass* bottom = list.CreateClass("bottom");
  struct Case {
    int32_t CodePoint;
    TAnchorClass* Base;
    TAnchorClass* Mark;
  } cases[] = {
      {0x0301, top, top},         {0x0327, cedilla, cedilla}, {0x0328, nullptr, ogonek},
      {0x0323, bottom, bottom},   {0x0041, nullptr, nullptr}, {0x00B4, nullptr, nullptr},
      {0x031B, nullptr, nullptr},  // horn: the font has no class of that name
  };
  // A code point may yield both classes, the mark class alone as for the combining ogonek 0x0328,
  // or none. The letter 0x0041 and the spacing acute 0x00B4 are not combining marks, so they get
  // neither.
  for (const Case& c : cases) {
    const TMarkAnchorClasses r = list.GetMarkAnchorClasses(c.CodePoint);
    EXPECT_EQ(r.AnchorClassBase, c.Base) << std::hex << c.CodePoint;
    EXPECT_EQ(r.AnchorClassMark, c.Mark) << std::hex << c.CodePoint;
  }
  UnicodeNames = saved;
}

TEST(AnchorClassTest, GoldenClassListForms) {
  // Names are UTF-16 big-endian behind a byte length: 6 for "top", 2 for the single character
  // 0xE9, which becomes the two UTF-8 bytes C3 A9. The class "stale" must be gone after the load.
  const std::vector<uint8_t> vl14 = TBytes().LE32(2).BE16(6).BE16('t').BE16('o').BE16('p').BE16(2).BE16(0xE9).b;
  TAnchorClassList list(true);
  list.CreateClass("stale");
  TBytesStream s(vl14);
  list.LoadFromStreamVL14(s);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(1)->Name(), "\xC3\xA9");
  EXPECT_EQ(list.Items(1)->Id(), 1);
  EXPECT_EQ(Saved([&](TStream& o) { list.SaveToStreamVL14(o); }), vl14);

  // VL13: the first record (cursive) is skipped; an empty name keeps the
  // provisional one.
  const std::vector<uint8_t> vl13 =
      TBytes().LE32(3).Uni("Cursive").LE32(0).Uni("bottom").b;
  TAnchorClassList old(true);
  TBytesStream s13(vl13);
  // The count of 3 includes the skipped cursive record, so two classes result and their ids start
  // at 0 with the second record.
  old.LoadFromStreamVL13(s13);
  ASSERT_EQ(old.Count(), 2);
  EXPECT_EQ(old.Items(0)->Name().rfind("Anchor_", 0), 0u);
  EXPECT_EQ(old.Items(0)->Id(), 0);
  EXPECT_EQ(old.Items(1)->Name(), "bottom");
  EXPECT_EQ(old.Items(1)->Id(), 1);

  // The loop goes over addresses, so the comparison below can tell which of the two loaders
  // belongs to the bytes.
  for (const std::vector<uint8_t>* form : {&vl14, &vl13}) {
    for (size_t n = 0; n < form->size(); ++n) {
      TAnchorClassList target(true);
      target.CreateClass("kept");
      TBytesStream cut(std::vector<uint8_t>(form->begin(), form->begin() + long(n)));
      if (form == &vl14)
        EXPECT_THROW(target.LoadFromStreamVL14(cut), EReadException) << n;
      else
        EXPECT_THROW(target.LoadFromStreamVL13(cut), EReadException) << n;
      // Loading replaces the list, so "kept" survives a cut at whatever length only if the old
      // classes are dropped after the last name has been read.
      ASSERT_EQ(target.Count(), 1);
      EXPECT_EQ(target.Items(0)->Name(), "kept");
    }
  }
}

}  // namespace
}  // namespace vc
