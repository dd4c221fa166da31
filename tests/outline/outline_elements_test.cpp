// The element list: derived lists, copying between lists and fonts, element
// indexes, marks, the four streams with damaged input, and hit tests.

#include <gtest/gtest.h>

#include <limits>

#include "geometry/coordinate_list.h"
#include "outline/outline_elements.h"
#include "outline_test_support.h"

namespace vc {
namespace {

using testing::MakeContour;
using testing::TBytes;
using testing::TTestFont;
using testing::TTestOutline;

// The two curve types the tests choose between. They show up in stream bytes as well: a path
// record starts with a 16-bit number that is 1 for bcCubicCFF.
constexpr TBezierCurve kQ = TBezierCurve::bcQuadraticTTF;
constexpr TBezierCurve kC = TBezierCurve::bcCubicCFF;

// Builds a square of four on-curve points, starting at (x, y) and going up, across and down. The
// first point carries x, which is what Describe prints, and the point order is part of the
// expected bytes in the universal stream test.
std::unique_ptr<TContour> Square(double x, double y, double size, TBezierCurve aCurve = kQ) {
  return MakeContour(aCurve, {{x, y, true}, {x, y + size, true}, {x + size, y + size, true}, {x + size, y, true}});
}

// A text per element: "P<first x>" for a path, "C<glyph>" for a component.
std::string Describe(const TOutlineElements& aList) {
  // X is cut to a whole number, so a test that tells paths apart needs a different integer x for
  // each. A path without points gives "P-", an unlinked component "C?". Curve type, mask, stroke
  // and marks don't appear in the text and need checks of their own.
  std::string s;
  for (const auto& e : aList) {
    if (!s.empty()) s += ",";
    if (const TOutlinePath* p = e->AsPath())
      s += "P" + (p->Contour().Count() ? std::to_string(int(p->Contour()[0]->Coordinate.X)) : std::string("-"));
    else
      s += "C" + (e->AsComponent()->Component().GetGlyph() ? e->AsComponent()->Component().GetGlyph()->GlyphName()
                                                           : std::string("?"));
  }
  return s;
}

// Holds a five-glyph font and an outline that belongs to Aacute. Because the list's own glyph is
// Aacute, a component placing it, or placing a glyph that uses it, must be refused wherever
// elements are read or copied.
class OutlineElementsTest : public ::testing::Test {
protected:
  // The order of the names fixes the glyph indexes that Uses and the project streams refer to: A
  // is 0, B is 1, acute is 2, Aacute is 3 and dot is 4. Adding a glyph anywhere but at the end
  // would shift these numbers.
  OutlineElementsTest() : font({"A", "B", "acute", "Aacute", "dot"}), outline(font["Aacute"]) {
    // Aacute places A and acute; A places nothing.
    font["Aacute"]->Uses = {0, 2};
  }
  TOutlineElements& List() { return outline.Elements; }
  // Links the glyph directly on the new member instead of going through AddElement, so no lookup
  // by name takes part in the setup.
  TOutlineComponent* AddComponent(const char* aGlyph, double dx = 0, double dy = 0) {
    TOutlineComponent* c = List().AddComponent();
    c->Component().SetGlyph(font[aGlyph]);
    c->Component().Move(dx, dy);
    return c;
  }
  // The derived lists hold exactly the elements' own contours and members in order.
  void ExpectDerivedListsMatch() {
    // Collects addresses, not values, so a derived list that held equal copies or stale pointers
    // to earlier objects would fail the comparison, as would a wrong order.
    std::vector<const TContour*> contours;
    std::vector<const TCompositeMember*> members;
    for (const auto& e : List()) {
      if (e->AsPath()) contours.push_back(&e->AsPath()->Contour());
      if (e->AsComponent()) members.push_back(&e->AsComponent()->Component());
    }
    std::vector<const TContour*> derivedContours(List().OutlineContours().begin(), List().OutlineContours().end());
    std::vector<const TCompositeMember*> derivedMembers(List().OutlineComponents().begin(),
                                                        List().OutlineComponents().end());
    EXPECT_EQ(derivedContours, contours);
    EXPECT_EQ(derivedMembers, members);
  }

  // Must stay declared before outline: members are initialized in declaration order, and outline
  // is built from font["Aacute"].
  TTestFont font;
  TTestOutline outline;
};

TEST_F(OutlineElementsTest, DerivedListsFollowEveryChange) {
  int changes = 0;
  List().OnChange = [&](TOutlineElements& aList) {
    EXPECT_EQ(&aList, &List());
    ++changes;
  };
  // One change to the list and the text Describe must give afterwards. Each step works on what the
  // step before it left, so steps can't be reordered or removed without adjusting the later texts.
  struct Step {
    const char* what;
    std::function<void()> action;
    const char* after;
  };
  // For example, before "move last to first" the list is P7,Cacute,P1,CA. MoveEx(3, 0) takes CA
  // from index 3 to index 0 and the others shift one place right. Delete(1) then removes P7.
  const Step steps[] = {
      {"add path", [&] { List().AddPath(Square(1, 0, 10)); }, "P1"},
      {"add component", [&] { AddComponent("A"); }, "P1,CA"},
      {"insert path", [&] { List().InsertPath(0, kC)->Contour().AddNewPoint(7, 0, true); }, "P7,P1,CA"},
      {"insert component", [&] { List().InsertComponent(1)->Component().SetGlyph(font["acute"]); },
       "P7,Cacute,P1,CA"},
      {"move last to first", [&] { List().MoveEx(3, 0); }, "CA,P7,Cacute,P1"},
      {"delete", [&] { List().Delete(1); }, "CA,Cacute,P1"},
      {"add contours", [&] {
         TOutlineContours contours;
         // Add takes a raw pointer, so the unique_ptr has to give the contour up here. The
         // contours list is gone when this step returns, before the checks after the step run, so
         // the elements must not depend on it.
         contours.Add(Square(3, 0, 1, kC).release());
         List().AddContours(contours);
         // The source contour is cubic, and Describe wouldn't show if the new path had lost that.
         EXPECT_EQ(List()[3]->AsPath()->Contour().BezierCurve(), kC);
       }, "CA,Cacute,P1,P3"},
      {"clear components", [&] { List().ClearComponents(); }, "P1,P3"},
      {"clear paths", [&] { List().ClearPaths(); }, ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.action();
    EXPECT_EQ(Describe(List()), s.after);
    ExpectDerivedListsMatch();
    // Checked after each step, since inserted, moved and converted elements all have to point back
    // to this list.
    for (const auto& e : List()) EXPECT_EQ(e->Parent(), &List());
  }
  // Nine steps run, so this asks for at least ten reports: some step reports more than once. The
  // exact number is deliberately not pinned by the check.
  EXPECT_GT(changes, 9);
  // The last step emptied the list. Index 0 is therefore no element to move, and 1 is already past
  // the end as an insert position.
  EXPECT_THROW(List().MoveEx(0, 1), EListError);
  EXPECT_THROW(List().InsertPath(1, kQ), EListError);
}

TEST_F(OutlineElementsTest, AddElementRelinksComponentsByName) {
  // Sources in another font. Relinked by name into glyph B of this font:
  // "dot" is free, "A" places B here, "B" is the list's own glyph and
  // "missing" does not exist here.
  TTestFont other({"dot", "A", "B", "missing", "Z"});
  TTestOutline source(other["Z"]);
  TTestOutline target(font["B"]);
  // Index 1 is B, the glyph target belongs to. Placing this font's A in B would make B contain
  // itself through A.
  font["A"]->Uses = {1};
  for (const char* name : {"dot", "A", "B", "missing"}) {
    TOutlineComponent* c = source.Elements.AddComponent();
    c->Component().SetGlyph(other[name]);
    c->Component().Move(4, 5);
    // Sets the mask with an empty stroke, and the next line a selection mark, so the copy can be
    // checked for attributes and flags separately.
    c->SetAttributesQuiet(true, {});
    c->MarkSelected();
  }
  TOutlinePath* path = source.Elements.AddPath(Square(9, 9, 1, kC));
  path->MarkForDeletion();
  int changes = 0;
  // Installed before the copy so that the count covers it completely: one report for dot and one
  // for the path.
  target.Elements.OnChange = [&](TOutlineElements&) { ++changes; };
  target.Elements.AddElements(source.Elements);
  EXPECT_EQ(Describe(target.Elements), "Cdot,P9");
  EXPECT_EQ(changes, 2);  // refused components leave no trace
  const TOutlineComponent* dot = target.Elements[0]->AsComponent();
  // The link must go to this font's own dot object, although the source component pointed at the
  // glyph of the same name in the other font.
  EXPECT_EQ(dot->Component().GetGlyph(), font["dot"]);
  EXPECT_EQ(dot->Component().offsetX, 4);
  EXPECT_TRUE(dot->Mask());
  EXPECT_TRUE(dot->Selected());  // AddElement copies the flags
  EXPECT_TRUE(target.Elements[1]->Flags.Contains(TElementFlag::efMarkedForDeletion));
  EXPECT_EQ(target.Elements[1]->AsPath()->Contour().BezierCurve(), kC);
  // Elements 1 to 3 are A, B and missing. Added one at a time, each is refused with a null result,
  // not an exception, so callers of AddElement have to check what they get.
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(target.Elements.AddElement(*source.Elements[i]), nullptr) << i;

  const int32_t before = target.Elements.Count();
  target.Elements.AddElements(target.Elements);  // a list added to itself adds nothing
  EXPECT_EQ(target.Elements.Count(), before);

  TTestOutline onlyComponents(font["B"]);
  // Takes components only, so the path is left out as well, and the same refusals apply to A, B
  // and missing.
  onlyComponents.Elements.AddComponents(source.Elements);
  EXPECT_EQ(Describe(onlyComponents.Elements), "Cdot");
}

TEST_F(OutlineElementsTest, AssignKeepsGlyphObjectsAndAssignUniversalRelinks) {
  List().AddPath(Square(1, 1, 5));
  AddComponent("A", 10, 0)->SetAttributesQuiet(true, {});
  AddComponent("acute", 20, 0)->MarkSelected();

  TTestOutline same(font["B"]);
  // A path that is there beforehand, to show that Assign replaces the content and doesn't append
  // to it.
  same.Elements.AddPath(kQ);
  same.Elements.Assign(List());
  EXPECT_EQ(Describe(same.Elements), "P1,CA,Cacute");
  // Assign keeps the pointer to the very same glyph object, whereas AssignUniversal below looks
  // the glyph up by name in the target's font.
  EXPECT_EQ(same.Elements[1]->AsComponent()->Component().GetGlyph(), font["A"]);
  // The mask belongs to what Assign carries over; the selection mark checked next does not.
  EXPECT_TRUE(same.Elements[1]->Mask());
  EXPECT_FALSE(same.Elements[2]->Selected());  // Assign does not copy flags

  // Here acute has index 0, while in the fixture's font it has index 2, so a match by index would
  // link the wrong glyph or none.
  TTestFont other({"acute", "Z"});
  TTestOutline foreign(other["Z"]);
  foreign.Elements.AssignUniversal(List());
  EXPECT_EQ(Describe(foreign.Elements), "P1,Cacute");  // A is missing there
  EXPECT_EQ(foreign.Elements[1]->AsComponent()->Component().GetGlyph(), other["acute"]);

  TTestOutline sameFont(font["dot"]);
  sameFont.Elements.AssignUniversal(List());
  EXPECT_EQ(Describe(sameFont.Elements), "P1,CA,Cacute");
}

TEST_F(OutlineElementsTest, ListWithoutOutlineParentCannotReachItsFont) {
  TOutlineElements loose(nullptr);
  // With a null parent there is no outline to cast to, and the failed cast surfaces as
  // EInvalidCast. The same error comes out of AddElement for a component, because relinking by
  // name needs the font.
  EXPECT_THROW(loose.GetBaseLayer(), EInvalidCast);
  EXPECT_THROW(loose.ListFont(), EInvalidCast);
  TOutlineComponent* c = List().AddComponent();
  c->Component().SetGlyph(font["A"]);
  EXPECT_THROW(loose.AddElement(*c), EInvalidCast);
  TOutlineElements withPath(nullptr);
  EXPECT_NE(withPath.AddElement(*List().AddPath(kQ)), nullptr);  // paths need no font
}

TEST_F(OutlineElementsTest, Lookups) {
  // The list becomes: 0 a path with two points, 1 A, 2 a path without points, 3 a path with three
  // points, 4 A, 5 acute. Each point's X equals its running number over all paths, 0 to 4.
  List().AddPath(MakeContour(kQ, {{0, 0, true}, {1, 0, true}}));
  AddComponent("A");
  List().AddPath(kQ);
  List().AddPath(MakeContour(kQ, {{2, 0, true}, {3, 0, false}, {4, 0, true}}));
  AddComponent("A");
  AddComponent("acute");

  EXPECT_EQ(List().FindFirst("A"), 1);
  EXPECT_EQ(List().FindLast("A"), 4);
  EXPECT_EQ(List().FindFirst("acute"), 5);
  EXPECT_EQ(List().FindFirst("a"), -1);  // case-sensitive

  TTrueTypePoint* node = nullptr;
  for (int32_t i = 0; i < 5; ++i) {
    // The single-index form counts points through the whole list, skipping components and empty
    // paths. Number 2 is therefore the first point of element 3.
    ASSERT_TRUE(List().GetNode(i, node)) << i;
    EXPECT_EQ(node->Coordinate.X, i);
  }
  // There are five points, so 5 is the first number past the end. A failed lookup also resets the
  // pointer to null, so the node found before can't be used by mistake.
  EXPECT_FALSE(List().GetNode(5, node));
  EXPECT_EQ(node, nullptr);
  EXPECT_FALSE(List().GetNode(-1, node));
  // With two numbers the first is the element and the second the point within it: point 2 of
  // element 3 has X 4. Point 3 doesn't exist there, and element 1 is a component, which has no
  // points.
  EXPECT_TRUE(List().GetNode(3, 2, node));
  EXPECT_EQ(node->Coordinate.X, 4);
  EXPECT_FALSE(List().GetNode(3, 3, node));
  EXPECT_FALSE(List().GetNode(1, 0, node));
  EXPECT_TRUE(List().GetNode(TPointSelectionItem{0, 1}, node));

  TOutlinePath* path;
  TOutlineComponent* comp;
  EXPECT_TRUE(List().ElementAsPath(2, path));
  EXPECT_FALSE(List().ElementAsPath(1, path));
  // The output is cleared when the element has the other type, even though the previous call had
  // just filled it.
  EXPECT_EQ(path, nullptr);
  EXPECT_TRUE(List().ElementAsComponent(1, comp));
  EXPECT_FALSE(List().ElementAsComponent(6, comp));
  EXPECT_TRUE(List().FindFirstComponent(comp));
  EXPECT_EQ(comp->ElementIndex(), 1);
  EXPECT_TRUE(List().FindFirstPath(path));
  EXPECT_EQ(path->ElementIndex(), 0);
  TOutlineElements none(nullptr);
  EXPECT_FALSE(none.FindFirstPath(path));
}

TEST_F(OutlineElementsTest, IndexStreamRecordsAndRevertsAReordering) {
  for (int x : {0, 1, 2}) List().AddPath(Square(x, 0, 1));
  // Gives the elements the indexes 0, 1, 2 as their recorded places. The moves that follow leave
  // these records alone, which is how the stream can later tell where each element came from.
  List().ForceValidIndexes();
  // Moving index 2 to 0 gives P2,P0,P1, and moving index 2 to 1 then gives P2,P1,P0.
  List().MoveEx(2, 0);
  List().MoveEx(2, 1);  // now reversed: P2, P1, P0
  ASSERT_EQ(Describe(List()), "P2,P1,P0");
  TMemoryStream undo;
  List().SaveIndexesToStream(undo);
  // One number per element in the present order, each being the element's earlier index: P2 was at
  // 2, P1 at 1, P0 at 0. No count is written, so the reader takes as many numbers as the list has
  // elements.
  EXPECT_EQ(undo.Bytes(), TBytes().I32(2).I32(1).I32(0).Data());
  undo.SetPosition(0);
  int changes = 0;
  List().OnChange = [&](TOutlineElements&) { ++changes; };
  // Sorts the elements by the numbers read. P2, P1, P0 have the keys 2, 1, 0, which brings P0 to
  // the front, and the whole reordering is reported once.
  List().RestoreIndexesFromStream(undo);
  EXPECT_EQ(Describe(List()), "P0,P1,P2");
  EXPECT_EQ(changes, 1);
  ExpectDerivedListsMatch();
  // Saving again records the inverse (redo).
  TMemoryStream redo;
  // Restoring has in turn recorded the places before it: P0 came from 2, P1 from 1, P2 from 0.
  // These happen to be the same bytes as in the undo stream.
  List().SaveIndexesToStream(redo);
  EXPECT_EQ(redo.Bytes(), TBytes().I32(2).I32(1).I32(0).Data());

  // Equal keys keep their order; a short stream changes nothing.
  TBytesStream ties(TBytes().I32(1).I32(0).I32(1).Data());
  // P0, P1, P2 get the keys 1, 0, 1. P1 goes first, and P0 stays ahead of P2 only because the sort
  // is stable.
  List().RestoreIndexesFromStream(ties);
  EXPECT_EQ(Describe(List()), "P1,P0,P2");
  // Two numbers for three elements. All keys have to be read before anything moves, or the failed
  // read would leave a half-sorted list.
  TBytesStream shortStream(TBytes().I32(1).I32(0).Data());
  EXPECT_THROW(List().RestoreIndexesFromStream(shortStream), EReadException);
  EXPECT_EQ(Describe(List()), "P1,P0,P2");
}

TEST_F(OutlineElementsTest, MarksAndTheElementSelection) {
  for (int x : {0, 1, 2, 3}) List().AddPath(Square(x, 0, 1));
  AddComponent("A");
  // All five elements are marked, yet SelectionInfo below reports two contours, so it counts the
  // entries of the selection it is given and not the marks.
  List().MarkAllSelected();
  TElementSelection selection;
  selection.AddSelection(3);
  selection.AddSelection(1);
  const TElementSelectionInfo info = List().SelectionInfo(selection);
  EXPECT_EQ(info.SelectedContours, 2);
  EXPECT_EQ(info.SelectedComponents, 0);
  selection.AddSelection(4);
  selection.AddSelection(99);  // ignored
  EXPECT_EQ(List().SelectionInfo(selection).SelectedComponents, 1);

  // Index 0 is valid and 5 equals Count, so it is out of range. The count stays at five, which
  // means the indexes are checked before the first element is removed.
  TElementSelection bad;
  bad.AddSelection(0);
  bad.AddSelection(5);
  EXPECT_THROW(List().DeleteElements(bad), EListError);
  EXPECT_EQ(List().Count(), 5);

  // The indexes refer to the list as it was before the call. Removing 1 first and then 3 from the
  // shortened list would hit CA instead of P3.
  TElementSelection del;
  del.AddSelection(3);
  del.AddSelection(1);
  List().DeleteElements(del);
  EXPECT_EQ(Describe(List()), "P0,P2,CA");
  for (const auto& e : List()) EXPECT_TRUE(e->Flags.Empty());  // marks of kept elements cleared too

  List()[2]->MarkSelected();
  List()[0]->MarkSelected();
  TElementSelection updated;
  // An old entry that must disappear, since UpdateSelection rebuilds the selection from the marks.
  // The result is in ascending order, 0 then 2, although element 2 was marked first.
  updated.AddSelection(7);
  List().UpdateSelection(updated);
  ASSERT_EQ(updated.Count(), 2);
  EXPECT_EQ(updated.ElementIndex(0), 0);
  EXPECT_EQ(updated.ElementIndex(1), 2);
}

// ---------------------------------------------------------------- streams

std::vector<uint8_t> PathRecord(uint32_t aVersion, bool aMask, bool aStroked) {
  TBytes b;
  b.U16BE(1).Bool(true).U32BE(2);  // cubic, closed, two points
  b.U16BE(1).F64(1).F64(2).U16BE(0).F64(3.5).F64(-4);
  if (aVersion >= 18) b.Bool(aMask);
  if (aVersion >= 19) {
    b.Bool(aStroked);
    // Width comes first and the position is the 32-bit number; the next two bytes are the start
    // and end caps. The miter limit has no place in the record.
    if (aStroked) b.F64(7).F64(2).I32(3).U8(2).U8(3).Bool(true);
  }
  return b.Data();
}

// The counterpart for a component: glyph index, matrix with aDx as the horizontal offset,
// direction flag, then a count of 1 and one smart coordinate. Its stroke flag is always off, so no
// stroke record follows.
std::vector<uint8_t> ComponentRecord(uint32_t aVersion, int32_t aGlyph, double aDx, bool aMask) {
  TBytes b;
  b.I32(aGlyph).Matrix({1, 0, aDx, 0, 1, 0, 0, 0, 1}).Bool(true).I32(1).F32(0.5f);
  if (aVersion >= 18) b.Bool(aMask);
  if (aVersion >= 19) b.Bool(false);
  return b.Data();
}

TEST_F(OutlineElementsTest, ProjectStreamGoldenBytesByVersion) {
  // The same mask and stroke are requested each time, but the older records leave them out. The
  // checks below therefore expect them only from the version that stores them.
  for (uint32_t version : {17u, 18u, 19u}) {
    SCOPED_TRACE(version);
    const std::vector<uint8_t> bytes = TBytes()
                                           .I32(2)
                                           .U8(0)
                                           .Append(PathRecord(version, true, true))
                                           .U8(1)
                                           .Append(ComponentRecord(version, 2, 15, true))
                                           .Data();
    TBytesStream in(bytes);
    // The stream doesn't state its version, so the caller passes it. A wrong version would make
    // the reader look for too many or too few bytes after each element.
    List().LoadFromStreamEx(in, version);
    EXPECT_EQ(in.Remaining(), 0);
    ASSERT_EQ(Describe(List()), "P1,Cacute");
    const TOutlinePath* p = List()[0]->AsPath();
    EXPECT_EQ(p->Contour().BezierCurve(), kC);
    EXPECT_EQ(p->Contour()[1]->Coordinate.X, 3.5);
    EXPECT_FALSE(p->Contour()[1]->OnCurve);
    const TOutlineComponent* c = List()[1]->AsComponent();
    EXPECT_EQ(c->Component().offsetX, 15);
    EXPECT_TRUE(c->Component().OppositeDirection);
    EXPECT_EQ(p->Mask(), version >= 18);
    EXPECT_EQ(c->Mask(), version >= 18);
    EXPECT_EQ(p->IsStroked(), version >= 19);
    if (version >= 19) {
      EXPECT_EQ(p->StrokeAttrs().Width, 7);
      EXPECT_EQ(p->StrokeAttrs().CapStart, TCapKind::ckInsetRound);
      // Not stored in the record, so a stroke that has been read shows 4.0.
      EXPECT_EQ(p->StrokeAttrs().MiterLimit, 4.0);
      // The writer always writes the full record, so version 19 round-trips.
      TMemoryStream out;
      List().SaveToStreamEx(out);
      EXPECT_EQ(out.Bytes(), bytes);
    }
  }
  // A count of zero is valid input and replaces the two elements loaded before with an empty list.
  TBytesStream empty(TBytes().I32(0).Data());
  List().LoadFromStreamEx(empty, 19);
  EXPECT_EQ(List().Count(), 0);
}

TEST_F(OutlineElementsTest, ProjectStreamLinksComponentsSafely) {
  // A component placing the list's own glyph, or a glyph that uses it, is
  // consumed and dropped; the elements after it are still read.
  font["dot"]->Uses = {3};
  const std::vector<uint8_t> bytes = TBytes()
                                         .I32(4)
                                         .U8(1)
                                         .Append(ComponentRecord(19, 3, 1, false))  // Aacute itself
                                         .U8(1)
                                         .Append(ComponentRecord(19, 4, 2, false))  // dot uses Aacute
                                         .U8(1)
                                         .Append(ComponentRecord(19, 0, 3, false))  // A
                                         .U8(0)
                                         .Append(PathRecord(19, false, false))
                                         .Data();
  TBytesStream in(bytes);
  List().LoadFromStreamEx(in, 19);
  EXPECT_EQ(in.Remaining(), 0);
  EXPECT_EQ(Describe(List()), "CA,P1");

  // An index beyond the font raises and names glyph and index.
  List().AddPath(kQ);
  const std::string before = Describe(List());
  // The font has five glyphs, 0 to 4, so 5 is the first invalid index. Unlike a component that
  // would place its own glyph, this one raises and doesn't get dropped.
  TBytesStream beyond(TBytes().I32(1).U8(1).Append(ComponentRecord(19, 5, 0, false)).Data());
  try {
    List().LoadFromStreamEx(beyond, 19);
    FAIL() << "no exception";
  } catch (const EReadException& e) {
    EXPECT_NE(std::string(e.what()).find("Aacute"), std::string::npos) << e.what();
    // Searched with a space on both sides, so that a 5 inside a longer number doesn't count as a
    // match.
    EXPECT_NE(std::string(e.what()).find(" 5 "), std::string::npos) << e.what();
  }
  EXPECT_EQ(Describe(List()), before);
}

TEST_F(OutlineElementsTest, OneElementRecordReadsBackAtItsIndex) {
  List().AddPath(Square(10, 0, 5));
  AddComponent("A", 30, 0);
  List().AddPath(Square(50, 0, 5, kC));
  TMemoryStream records;
  // Writes a single element with its type byte but no count, so records can be put one after
  // another and read back by separate calls.
  List().SaveElementToStream(records, 1);
  List().SaveElementToStream(records, 2);
  // Deleted from the back, so index 1 still means the component in the second call. Reading goes
  // the other way, because index 2 is a valid insert position only once element 1 is back.
  List().Delete(2);
  List().Delete(1);
  records.SetPosition(0);
  EXPECT_TRUE(List().LoadElementFromStream(records, 27, 1));
  EXPECT_TRUE(List().LoadElementFromStream(records, 27, 2));
  EXPECT_EQ(records.Remaining(), 0);
  EXPECT_EQ(Describe(List()), "P10,CA,P50");
  EXPECT_EQ(List()[2]->AsPath()->Contour().BezierCurve(), kC);
  ExpectDerivedListsMatch();

  // An index outside 0 .. Count raises before reading; a damaged record
  // raises with the list unchanged; a component of the list's own glyph is
  // read and dropped.
  records.SetPosition(0);
  // The list has three elements, so 3 would still append and 4 is the first index refused. The
  // unchanged position shows that the index is checked before any byte is consumed.
  EXPECT_THROW(List().LoadElementFromStream(records, 27, 4), EListError);
  EXPECT_EQ(records.Position(), 0);
  TBytesStream damaged(TBytes().U8(7).Data());
  EXPECT_THROW(List().LoadElementFromStream(damaged, 27, 0), EReadException);
  // Glyph 3 is Aacute, the list's own. The result false tells a dropped component apart from
  // damaged data, which raises.
  TBytesStream own(TBytes().U8(1).Append(ComponentRecord(19, 3, 0, false)).Data());
  EXPECT_FALSE(List().LoadElementFromStream(own, 19, 0));
  EXPECT_EQ(Describe(List()), "P10,CA,P50");
}

TEST_F(OutlineElementsTest, DamagedProjectStreamsLeaveTheListUnchanged) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A valid stream that is used only as the source of the cut-off prefixes below.
  const std::vector<uint8_t> good = TBytes()
                                        .I32(2)
                                        .U8(0)
                                        .Append(PathRecord(19, true, true))
                                        .U8(1)
                                        .Append(ComponentRecord(19, 0, 15, true))
                                        .Data();
  struct Case {
    std::string what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"type byte 2", TBytes().I32(1).U8(2).Append(PathRecord(19, false, false)).Data()},
      {"count 2^31", TBytes().I32(INT32_MIN).U8(0).Append(PathRecord(19, false, false)).Data()},
      {"count too large", TBytes().I32(3).U8(0).Append(PathRecord(19, false, false)).Data()},
      {"point count 2^31", TBytes().I32(1).U8(0).U16BE(0).Bool(true).U32BE(0x80000000u).Data()},
      {"NaN in a matrix",
       TBytes().I32(1).U8(1).I32(0).Matrix({1, 0, nan, 0, 1, 0, 0, 0, 1}).Bool(false).I32(0).Bool(false).Bool(false)
           .Data()},
      {"stroke record cut off", TBytes().I32(1).U8(0).Append(PathRecord(19, false, false)).Data()},
  };
  // An unstroked version 19 path ends with its stroke flag, so changing the last byte announces a
  // stroke record that isn't there. This relies on the case still being the last one, so it has to
  // come before any push_back.
  cases.back().bytes.back() = 1;  // the stroked flag on, then the stream ends
  // A complete path record without points whose start cap is 9. Only the range check of the cap
  // can reject it, as no byte is missing.
  cases.push_back({"bad cap", TBytes()
                                  .I32(1)
                                  .U8(0)
                                  .U16BE(0)
                                  .Bool(true)
                                  .U32BE(0)
                                  .Bool(false)
                                  .Bool(true)
                                  .F64(1)
                                  .F64(1)
                                  .I32(0)
                                  .U8(9)
                                  .U8(0)
                                  .Bool(false)
                                  .Data()});
  // Cuts the valid stream at each length from 0 up to one byte short, so the end of data falls
  // once inside or between each of its fields.
  for (size_t n = 0; n < good.size(); ++n)
    cases.push_back({"prefix " + std::to_string(n), std::vector<uint8_t>(good.begin(), good.begin() + long(n))});

  // Content that must survive every failed load, with no change reported along the way.
  List().AddPath(Square(8, 8, 8));
  AddComponent("B");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int changes = 0;
    List().OnChange = [&](TOutlineElements&) { ++changes; };
    TBytesStream in(c.bytes);
    EXPECT_THROW(List().LoadFromStreamEx(in, 19), EReadException);
    EXPECT_EQ(Describe(List()), "P8,CB");
    EXPECT_EQ(changes, 0);
    // This format stores glyph names where the project format stores indexes, so the component
    // bytes are read differently here, but each case still has to end in EReadException.
    TBytesStream universal(c.bytes);
    EXPECT_THROW(List().LoadFromStreamUniversal(universal), EReadException);
    EXPECT_EQ(Describe(List()), "P8,CB");
    // An empty list nobody listens to is read in place: it is empty again.
    TTestOutline aside(font["Aacute"]);
    TBytesStream again(c.bytes);
    EXPECT_THROW(aside.Elements.LoadFromStreamEx(again, 19), EReadException);
    EXPECT_EQ(aside.Elements.Count(), 0);
  }
}

TEST_F(OutlineElementsTest, UniversalStreamIntoAnotherFont) {
  List().AddPath(Square(1, 1, 5, kC))->SetAttributesQuiet(true, {});
  TOutlineComponent* a = AddComponent("A", 10, 0);
  TStrokeAttrs stroke;
  stroke.Width = 3;
  // Gives the component that will be dropped a stroke, so the reader has to consume a full stroke
  // record before it reaches acute.
  a->SetAttributesQuiet(false, stroke);
  TOutlineComponent* acute = AddComponent("acute", 20, 30);
  acute->Component().SetSmartCoordinates({0.25f});
  acute->Component().OppositeDirection = true;
  acute->SetAttributesQuiet(true, {});

  TMemoryStream stream;
  List().SaveToStreamUniversal(stream);
  // Differs from the project format in that a component carries its glyph's name as UTF-16 text in
  // place of an index, which makes it readable in a font with another glyph order. Mask and stroke
  // flag are always present, as no version is passed on reading.
  const std::vector<uint8_t> expected =
      TBytes()
          .I32(3)
          .U8(0)
          .U16BE(1)
          .Bool(true)
          .U32BE(4)
          .U16BE(1).F64(1).F64(1)
          .U16BE(1).F64(1).F64(6)
          .U16BE(1).F64(6).F64(6)
          .U16BE(1).F64(6).F64(1)
          .Bool(true)
          .Bool(false)
          .U8(1)
          .Utf16(u"A")
          .Matrix({1, 0, 10, 0, 1, 0, 0, 0, 1})
          .Bool(false)
          .I32(0)
          .Bool(false)
          .Bool(true).F64(3).F64(0).I32(0).U8(0).U8(0).Bool(false)
          .U8(1)
          .Utf16(u"acute")
          .Matrix({1, 0, 20, 0, 1, 30, 0, 0, 1})
          .Bool(true)
          .I32(1).F32(0.25f)
          .Bool(true)
          .Bool(false)
          .Data();
  EXPECT_EQ(stream.Bytes(), expected);

  // The other font has no A: that component is dropped, its stroke record consumed.
  TTestFont other({"x", "acute"});
  // Makes acute a smart glyph in the target font too; the check below expects its one smart
  // coordinate to arrive.
  other["acute"]->Smart = true;
  TTestOutline target(other["x"]);
  stream.SetPosition(0);
  target.Elements.LoadFromStreamUniversal(stream);
  EXPECT_EQ(stream.Remaining(), 0);
  ASSERT_EQ(Describe(target.Elements), "P1,Cacute");
  EXPECT_TRUE(target.Elements[0]->Mask());
  EXPECT_EQ(target.Elements[0]->AsPath()->Contour().BezierCurve(), kC);
  const TOutlineComponent* read = target.Elements[1]->AsComponent();
  EXPECT_EQ(read->Component().GetGlyph(), other["acute"]);
  EXPECT_EQ(read->Component().offsetY, 30);
  EXPECT_TRUE(read->Component().OppositeDirection);
  EXPECT_EQ(read->Component().SmartCoordinates().Count(), 1);
  EXPECT_TRUE(read->Mask());
  EXPECT_EQ(other["acute"]->Invalidations, 1);

  // Read into the glyph it places, the component is refused.
  TTestOutline self(other["acute"]);
  // Here both components drop out, A because the font lacks it and acute because it is the list's
  // own glyph, so only the path is left.
  stream.SetPosition(0);
  self.Elements.LoadFromStreamUniversal(stream);
  EXPECT_EQ(Describe(self.Elements), "P1");

  // An unlinked member writes an empty name, which nothing matches.
  TOutlineElements loose(nullptr);
  loose.AddComponent();
  TMemoryStream unlinked;
  loose.SaveToStreamUniversal(unlinked);
  unlinked.SetPosition(0);
  target.Elements.LoadFromStreamUniversal(unlinked);
  EXPECT_EQ(target.Elements.Count(), 0);
}

TEST_F(OutlineElementsTest, MaskAndStrokeStreams) {
  for (int x : {0, 1, 2}) List().AddPath(Square(x, 0, 1));
  int changes = 0;
  List().OnChange = [&](TOutlineElements&) { ++changes; };

  // Five flags for three elements. The two surplus ones are still read, which leaves a following
  // block in the same stream at the right position.
  TBytesStream longer(TBytes().I32(5).Bool(true).Bool(false).Bool(true).Bool(true).Bool(true).Data());
  List().LoadMaskFlagsFromStream(longer);
  EXPECT_EQ(longer.Remaining(), 0);
  EXPECT_TRUE(List()[0]->Mask());
  EXPECT_FALSE(List()[1]->Mask());
  EXPECT_TRUE(List()[2]->Mask());
  TBytesStream shorter(TBytes().I32(1).Bool(false).Data());
  List().LoadMaskFlagsFromStream(shorter);
  EXPECT_FALSE(List()[0]->Mask());
  EXPECT_TRUE(List()[2]->Mask());  // beyond the stream: kept
  TMemoryStream masks;
  List().SaveMaskFlagsToStream(masks);
  EXPECT_EQ(masks.Bytes(), TBytes().I32(3).Bool(false).Bool(false).Bool(true).Data());

  // Values unlike anything in the stream, so it shows whether a stroke was replaced, reset or left
  // alone.
  TStrokeAttrs old;
  old.Width = 99;
  old.MiterLimit = 1;
  List()[2]->SetAttributesQuiet(true, old);
  // Four entries for three elements: element 0 gets a new stroke, element 1 loses its stroke,
  // element 2 changes its width from 99 to 1, and the fourth entry is consumed without effect.
  TBytesStream strokes(TBytes()
                           .I32(4)
                           .Bool(true).F64(5).F64(6).I32(-2).U8(1).U8(3).Bool(true)
                           .Bool(false)
                           .Bool(true).F64(1).F64(1).I32(0).U8(0).U8(0).Bool(false)  // element 2 stays
                           .Bool(true).F64(8).F64(8).I32(0).U8(0).U8(0).Bool(false)  // no element: dropped
                           .Data());
  List()[1]->SetAttributesQuiet(false, old);
  TBytesStream shortStrokes(TBytes().I32(1).Bool(false).Data());
  List().LoadStrokeAttrsFromStream(strokes);
  EXPECT_EQ(strokes.Remaining(), 0);
  EXPECT_EQ(List()[0]->StrokeAttrs().Width, 5);
  EXPECT_EQ(List()[0]->StrokeAttrs().Pos, -2);
  EXPECT_EQ(List()[0]->StrokeAttrs().CapEnd, TCapKind::ckSquare);
  EXPECT_EQ(List()[0]->StrokeAttrs().MiterLimit, 4.0);
  // A cleared flag resets all stroke values to the defaults, so the width 99 set before doesn't
  // linger in an unstroked element.
  EXPECT_EQ(List()[1]->StrokeAttrs(), TStrokeAttrs::Default());
  EXPECT_EQ(List()[2]->StrokeAttrs().Width, 1);
  // Holds one entry only, so element 0 loses its stroke and the elements beyond the stream keep
  // theirs.
  List().LoadStrokeAttrsFromStream(shortStrokes);
  EXPECT_FALSE(List()[0]->IsStroked());
  EXPECT_EQ(List()[2]->StrokeAttrs().Width, 1);
  EXPECT_EQ(changes, 0);  // stored directly, no change report

  TMemoryStream out;
  List().SaveStrokeAttrsToStream(out);
  EXPECT_EQ(out.Bytes(), TBytes().I32(3).Bool(false).Bool(false).Bool(true).F64(1).F64(1).I32(0).U8(0).U8(0)
                             .Bool(false).Data());

  TBytesStream huge(TBytes().I32(INT32_MIN).Bool(true).Data());
  EXPECT_THROW(List().LoadMaskFlagsFromStream(huge), EReadException);
  TBytesStream badCap(TBytes().I32(1).Bool(true).F64(1).F64(1).I32(0).U8(7).U8(0).Bool(false).Data());
  EXPECT_THROW(List().LoadStrokeAttrsFromStream(badCap), EReadException);
  EXPECT_EQ(List()[2]->StrokeAttrs().Width, 1);
}

// ---------------------------------------------------------------- hit tests

TEST_F(OutlineElementsTest, ElementsAtPosPicksTheInnerOrShorterContour) {
  // Reused for all queries. A query that finds nothing must also empty it, as the component-only
  // call shows.
  TElementSelection sel;
  // Nested: the inner contour wins whatever the order.
  for (bool innerFirst : {false, true}) {
    SCOPED_TRACE(innerFirst);
    List().Clear();
    if (innerFirst) List().AddPath(Square(40, 40, 20));
    List().AddPath(Square(0, 0, 100));
    if (!innerFirst) List().AddPath(Square(40, 40, 20));
    // The point lies in both squares, the inner one spanning 40 to 60. Both are returned, and
    // index 0 of the selection is the preferred hit, so it must be the small square whether it was
    // added first or last.
    ASSERT_TRUE(List().ElementsAtPos({50, 50}, 1, sel, {TElementType::etPath}));
    ASSERT_EQ(sel.Count(), 2);
    EXPECT_EQ(sel.ElementIndex(0), innerFirst ? 0 : 1);
    EXPECT_FALSE(List().ElementsAtPos({50, 50}, 1, sel, {TElementType::etComponent}));
    EXPECT_EQ(sel.Count(), 0);
  }
  // Crossing: the shorter one wins.
  List().Clear();
  List().AddPath(Square(0, 0, 100));
  // This square spans 50 to 110 and neither contains the other. At (75, 75) both are hit, and the
  // one with perimeter 240 comes before the one with 400.
  List().AddPath(Square(50, 50, 60));
  ASSERT_TRUE(List().ElementsAtPos({75, 75}, 1, sel, {TElementType::etPath, TElementType::etComponent}));
  EXPECT_EQ(sel.ElementIndex(0), 1);
  ASSERT_TRUE(List().ElementsAtPos({20, 20}, 1, sel, {TElementType::etPath}));
  EXPECT_EQ(sel.Count(), 1);
  EXPECT_FALSE(List().ElementsAtPos({500, 500}, 1, sel, {TElementType::etPath}));
}

TEST_F(OutlineElementsTest, ContainmentAndCrossings) {
  List().AddPath(Square(10, 10, 10));
  List().AddPath(Square(30, 30, 10));
  const auto frame = Square(0, 0, 100);
  const auto small = Square(5, 5, 20);
  TElementSelection sel;
  // With true as the last argument all elements must lie inside the contour; with false one is
  // enough. The small square spans 5 to 25 and holds only the first element, so it passes with
  // false and fails with true.
  EXPECT_TRUE(List().ElementsInContour(*frame, &sel, true));
  EXPECT_EQ(sel.Count(), 2);
  sel.Clear();
  EXPECT_TRUE(List().ElementsInContour(*small, &sel, false));
  EXPECT_FALSE(List().ElementsInContour(*small, nullptr, true));
  ASSERT_EQ(sel.Count(), 1);
  EXPECT_EQ(sel.ElementIndex(0), 0);

  // The side at x 15 crosses the first square at y 10 and 20, and the side at x 35 crosses the
  // second at y 40 and 30. Its top at y 50 lies above both squares.
  const auto cutter = MakeContour(kQ, {{15, 0, true}, {15, 50, true}, {35, 50, true}, {35, 0, true}});
  TCoordinateList points;
  EXPECT_TRUE(List().IntersectsWithContour(*cutter, &points));
  EXPECT_EQ(points.Count(), 4);  // two crossings with each square; every element is asked
  TOutlineElements other(nullptr);
  TOutlinePath* far = other.AddPath(Square(500, 500, 1));
  EXPECT_FALSE(List().IntersectsWithElement(*far, nullptr));
  // Spans 15 to 25 and so overlaps the first square, 10 to 20, without either containing the
  // other: their outlines cross at (15, 20) and (20, 15).
  TOutlinePath* near = other.AddPath(Square(15, 15, 10));
  EXPECT_TRUE(List().IntersectsWithElement(*near, nullptr));
}

TEST_F(OutlineElementsTest, CompatibilityOfListsUnitesContoursAndComponents) {
  List().AddPath(Square(0, 0, 10));
  AddComponent("A");
  // A list compared with itself is the baseline: no issue may be reported, in either form of the
  // check.
  EXPECT_TRUE(List().Compatible(List()).Empty());
  EXPECT_TRUE(List().CompatibleEx(List()).Empty());
  TTestOutline other(font["B"]);
  // Two points against four in the contour, and acute against A in the component. Both differences
  // must appear in one result, so the comparison can't stop at the first mismatch it finds.
  other.Elements.AddPath(MakeContour(kQ, {{0, 0, true}, {1, 1, true}}));
  other.Elements.AddComponent()->Component().SetGlyph(font["acute"]);
  const TInterpolationIssues issues = List().Compatible(other.Elements);
  EXPECT_TRUE(issues.Contains(TLayerCompatibilityIssue::lciOutlineGlyphMismatch));
  EXPECT_TRUE(issues.Contains(TLayerCompatibilityIssue::lciOutlines));
}

}  // namespace
}  // namespace vc
