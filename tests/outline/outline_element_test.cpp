// Outline elements: the attribute record, change reporting, stroke
// expansion through its hook, drawing conversion, GLIF lines and the
// component's element operations.

#include <gtest/gtest.h>

#include <limits>

#include "outline/outline_element.h"
#include "outline_test_support.h"

namespace vc {
namespace {

using testing::MakeContour;
using testing::TBytes;
using testing::TRecordingPath;
using testing::TTestFont;
using testing::TTestOutline;

constexpr TBezierCurve kQ = TBezierCurve::bcQuadraticTTF;
constexpr TBezierCurve kC = TBezierCurve::bcCubicCFF;

// The two caps use different kinds, so a reader or writer that swapped them would be noticed.
TStrokeAttrs SomeStroke() {
  TStrokeAttrs s;
  s.Width = 12.5;
  s.Height = 3;
  s.Pos = -1;
  s.CapStart = TCapKind::ckRound;
  s.CapEnd = TCapKind::ckCalligraphic;
  s.Fill = true;
  s.MiterLimit = 9;  // never stored
  return s;
}

// Counts the change reports of a list.
struct TChangeCounter {
  explicit TChangeCounter(TOutlineElements& aList) {
    // The handler replaces one set earlier and captures this, so reports reach only this object. A
    // copy of the counter would keep a frozen number.
    aList.OnChange = [this](TOutlineElements&) { ++Count; };
  }
  int Count = 0;
};

TEST(OutlineElement, AttributeRecordByVersion) {
  TOutlineElements list(nullptr);
  TOutlinePath* writer = list.AddPath(kQ);
  // Sets mask and stroke together without a change report.
  writer->SetAttributesQuiet(true, SomeStroke());
  TMemoryStream out;
  writer->SaveAttributesToStream(out);
  // A stroked record takes 25 bytes: the mask and stroked flags, two doubles, the 32-bit position,
  // one byte for each cap, and the fill flag. Round is stored as 1 and calligraphic as 4.
  EXPECT_EQ(out.Bytes(), TBytes().Bool(true).Bool(true).F64(12.5).F64(3).I32(-1).U8(1).U8(4).Bool(true).Data());

  TMemoryStream unstroked;
  // Without a stroke the record ends after the two flags, so a reader must look at the second one
  // before it asks for more.
  list.AddPath(kQ)->SaveAttributesToStream(unstroked);
  EXPECT_EQ(unstroked.Bytes(), TBytes().Bool(false).Bool(false).Data());

  // The starting attributes differ from the default and from the written stroke, so each case
  // shows whether a value was kept, read or reset.
  TStrokeAttrs before;
  before.Width = 1;
  before.MiterLimit = 7;
  struct Case {
    const char* what;
    uint32_t version;
    std::vector<uint8_t> bytes;
    bool mask;
    TStrokeAttrs stroke;
  };
  TStrokeAttrs read = SomeStroke();
  read.MiterLimit = 7;  // the element keeps its own
  // Versions 17 and 18 leave the stroke as it was. A version 19 record without a stroke is
  // different: it resets the attributes to the default instead of keeping the old width of 1.
  const Case cases[] = {
      {"version 17 carries nothing", 17, {}, false, before},
      {"version 18: the mask only", 18, TBytes().Bool(true).Data(), true, before},
      {"version 19 stroked", 19, out.Bytes(), true, read},
      {"version 19 unstroked resets", 19, unstroked.Bytes(), false, TStrokeAttrs::Default()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new path for each case keeps the result of one load from leaking into the next.
    TOutlinePath* p = list.AddPath(kQ);
    p->SetAttributesQuiet(false, before);
    TBytesStream in(c.bytes);
    p->LoadAttributesFromStream(in, c.version);
    // The record has to be consumed to its last byte, since in a longer stream the next item would
    // start there.
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(p->Mask(), c.mask);
    EXPECT_EQ(p->StrokeAttrs(), c.stroke);
    TBytesStream skip(c.bytes);
    // Skipping must move exactly as far as loading does for the same version, although no element
    // is there to take the values.
    TOutlineElement::SkipAttributesInStream(skip, c.version);
    EXPECT_EQ(skip.Remaining(), 0);
  }
}

TEST(OutlineElement, DamagedAttributeRecordsRaise) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The three records fail in different ways: a width that is not a number, the value 5 as a cap
  // kind, and a stream that ends before the second cap and the fill flag.
  const std::vector<std::vector<uint8_t>> bad = {
      TBytes().Bool(false).Bool(true).F64(nan).F64(0).I32(0).U8(0).U8(0).Bool(false).Data(),
      TBytes().Bool(false).Bool(true).F64(1).F64(0).I32(0).U8(5).U8(0).Bool(false).Data(),
      TBytes().Bool(false).Bool(true).F64(1).F64(0).I32(0).U8(0).Data(),
  };
  TOutlineElements list(nullptr);
  TOutlinePath* p = list.AddPath(kQ);
  p->SetAttributesQuiet(true, SomeStroke());
  for (const auto& bytes : bad) {
    TBytesStream in(bytes);
    EXPECT_THROW(p->LoadAttributesFromStream(in, 19), EReadException);
    // The bad records begin with a mask of false. That it is still true shows that nothing is
    // applied until the whole record has been read and checked.
    EXPECT_TRUE(p->Mask());
    EXPECT_EQ(p->StrokeAttrs(), SomeStroke());
  }
}

TEST(OutlineElement, ChangeReporting) {
  TOutlineElements list(nullptr);
  TOutlinePath* p = list.AddPath(MakeContour(kQ, {{0, 0, true}, {10, 0, true}, {10, 10, true}}));
  TOutlineComponent* c = list.AddComponent();
  TChangeCounter changes(list);
  struct Step {
    const char* what;
    std::function<void()> action;
    int reports;
  };
  // The steps run in order on the same two elements, and the checks at the end rely on their
  // combined effect. The reports do not follow one simple rule: the same kind of change is
  // reported by a path but not by a component, and toggling open changes the path without a
  // report.
  const Step steps[] = {
      {"SetMask to the current value", [&] { p->SetMask(false); }, 0},
      {"SetMask to a new value", [&] { p->SetMask(true); }, 1},
      {"SetStrokeAttrs always", [&] { p->SetStrokeAttrs(p->StrokeAttrs()); }, 1},
      {"path move", [&] { p->MoveElement(1, 2); }, 1},
      {"path round", [&] { p->RoundCoordinates(); }, 1},
      {"path RoundCoordinatesEx", [&] { p->RoundCoordinatesEx(2); }, 0},
      {"path toggle open", [&] { p->ToggleOpenContour(); }, 0},
      {"path direction", [&] { p->ChangeContourDirection(); }, 1},
      {"component move", [&] { c->MoveElement(5, 5); }, 0},
      {"component direction", [&] { c->ChangeContourDirection(); }, 1},
      {"component round", [&] { c->RoundCoordinates(); }, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Clears the count of the previous step, so each step is judged alone.
    changes.Count = 0;
    s.action();
    EXPECT_EQ(changes.Count, s.reports);
  }
  EXPECT_FALSE(p->Contour().Closed());
  EXPECT_TRUE(c->Component().OppositeDirection);
  // The offset has changed to 5 although the move made no report.
  EXPECT_EQ(c->Component().offsetX, 5);
  // The move by 1 took both points at x = 10 to 11. Only the first point has another x, so index 1
  // gives 11 after the change of direction as well.
  EXPECT_EQ(p->Contour()[1]->Coordinate.X, 11);
}

TEST(OutlineElement, StrokeExpansionThroughTheHook) {
  TOutlineElements list(nullptr);
  TOutlinePath* p = list.AddPath(MakeContour(kQ, {{0, 0, true}, {100, 0, true}}, false));
  // Null means that there is nothing to expand, which a caller must tell apart from an expansion
  // without contours.
  EXPECT_EQ(p->GetExpandedContours(), nullptr);  // not stroked

  TStrokeAttrs stroke;
  stroke.Width = 10;
  p->SetStrokeAttrs(stroke);
  // The hook is shared by the whole program and not held by the path, so the test sets it to a
  // known state before relying on it.
  SetStrokeExpandHook(nullptr);
  EXPECT_THROW(p->GetExpandedContours(), FontException);
  TOutlineElements dest(nullptr);
  EXPECT_THROW(p->CopyDecomposed(dest), FontException);  // never a silent plain copy
  EXPECT_EQ(dest.Count(), 0);

  // Both variables are captured by reference. That is how the test sees the number of calls made
  // later.
  int calls = 0;
  int contoursMade = 2;
  SetStrokeExpandHook([&](const TContour& aContour, const TStrokeAttrs& aAttrs, TBezierCurve aCurve,
                          TOutlineContours& aDest) {
    ++calls;
    EXPECT_EQ(aAttrs.Width, 10);
    EXPECT_EQ(aCurve, kQ);
    // Makes copies shifted up by 5 and 10 units, so the expansion holds two usable contours
    // besides the empty one.
    for (int i = 0; i < contoursMade; ++i) aDest.AddDuplicateFrom(aContour)->MovePoints(0, 5 * (i + 1));
    aDest.Add(new TContour(kQ));  // an empty contour is skipped by decomposition
  });
  TOutlineContours* expanded = p->GetExpandedContours();
  ASSERT_NE(expanded, nullptr);
  // The same pointer comes back and the hook is not called again. The contours stay with the path,
  // so the pointer is good only until the cache is dropped or rebuilt.
  EXPECT_EQ(p->GetExpandedContours(), expanded);  // cached
  // The cache remembers the switch value it was built under, so the next request calls the hook a
  // second time. The switch is then set back because it is shared with other code.
  SetStrokeKeepOverlaps(true);
  p->GetExpandedContours();  // another switch value rebuilds
  SetStrokeKeepOverlaps(false);
  EXPECT_EQ(calls, 2);
  p->SetMask(true);
  // The third call to the hook. Of the three contours it makes, only the two with points become
  // elements.
  p->CopyDecomposed(dest);  // the change dropped the cache
  EXPECT_EQ(calls, 3);
  ASSERT_EQ(dest.Count(), 2);
  // The copies inherit the mask but no stroke. The expansion already is the stroke's outline, and
  // a stroke left on it would be expanded again.
  for (const auto& e : dest) {
    EXPECT_TRUE(e->Mask());
    EXPECT_FALSE(e->IsStroked());
  }

  // An expansion with no contour decomposes into a plain copy, stroke included.
  contoursMade = 0;
  // Drops the contours made above, so the path has to ask the hook installed next.
  p->InvalidateCachedExpansion();
  TOutlineElements plain(nullptr);
  SetStrokeExpandHook([](const TContour&, const TStrokeAttrs&, TBezierCurve, TOutlineContours&) {});
  p->CopyDecomposed(plain);
  // Here the result is one element that still has its stroke, unlike the copies above.
  ASSERT_EQ(plain.Count(), 1);
  EXPECT_TRUE(plain[0]->IsStroked());

  // A failing expansion leaves no cache.
  SetStrokeExpandHook([](const TContour&, const TStrokeAttrs&, TBezierCurve, TOutlineContours& aDest) {
    aDest.Add(new TContour(kQ));
    throw FontException("boom");
  });
  p->InvalidateCachedExpansion();
  EXPECT_THROW(p->GetExpandedContours(), FontException);
  SetStrokeExpandHook(nullptr);
  // With no hook set, a cached leftover would be returned here without an error. The exception
  // proves that the failed attempt stored nothing.
  EXPECT_THROW(p->GetExpandedContours(), FontException);
}

TEST(OutlineElement, DrawingConversion) {
  struct Case {
    const char* what;
    TBezierCurve curve;
    std::vector<testing::TPt> points;
    bool closed;
    // A closed contour draws into the first path and an open one into the second. Both lists are
    // checked in each case, so output in the wrong path is noticed.
    std::vector<std::string> closedOps, openOps;
  };
  // Quadratic contours are drawn backwards from the last point, cubic ones forwards. Between two
  // off-curve points a quadratic passes through their midpoint: (20, 0) and (10, 10) give (15, 5).
  // With off-curve points only, drawing starts midway between last and first, so (0, 10) and (0,
  // 0) give (0, 5). A cubic starts at an on-curve point, and off-curve points at the end and the
  // beginning of the list form one curve across the seam.
  const Case cases[] = {
      {"empty", kQ, {}, true, {}, {}},
      {"one point, closed", kC, {{5, 6, true}}, true, {"M 5 6", "L 5 6", "Z"}, {}},
      {"one point, open", kQ, {{5, 6, false}}, false, {}, {"M 5 6", "L 5 6"}},
      {"quadratic from its end",
       kQ,
       {{0, 0, true}, {50, 100, false}, {100, 0, true}, {50, -10, true}},
       true,
       {"M 50 -10", "L 100 0", "Q 50 100 0 0", "Z"},
       {}},
      {"quadratic ending off-curve starts at the first point",
       kQ,
       {{0, 0, true}, {10, 10, false}, {20, 0, false}},
       true,
       {"M 0 0", "Q 20 0 15 5", "Q 10 10 0 0", "Z"},
       {}},
      {"quadratic of off-curve points only",
       kQ,
       {{0, 0, false}, {10, 0, false}, {10, 10, false}, {0, 10, false}},
       true,
       {"M 0 5", "Q 0 10 5 10", "Q 10 10 10 5", "Q 10 0 5 0", "Q 0 0 0 5", "Z"},
       {}},
      {"quadratic wrapping to an on-curve last point",
       kQ,
       {{0, 0, false}, {10, 0, true}, {10, 10, true}},
       true,
       {"M 10 10", "L 10 0", "Q 0 0 10 10", "Z"},
       {}},
      {"open quadratic",
       kQ,
       {{0, 0, true}, {5, 5, false}, {10, 0, true}},
       false,
       {},
       {"M 10 0", "Q 5 5 0 0"}},
      {"cubic forwards",
       kC,
       {{0, 0, true}, {0, 10, false}, {10, 10, false}, {10, 0, true}, {5, -1, true}},
       true,
       {"M 0 0", "C 0 10 10 10 10 0", "L 5 -1", "Z"},
       {}},
      {"cubic starting on its second point",
       kC,
       {{-5, 0, false}, {0, 0, true}, {0, 10, false}, {10, 10, false}, {10, 0, true}, {5, -5, false}},
       true,
       {"M 0 0", "C 0 10 10 10 10 0", "C 5 -5 -5 0 0 0", "Z"},
       {}},
      {"cubic starting off-curve twice takes the last point",
       kC,
       {{0, 10, false}, {10, 10, false}, {10, 0, true}, {5, -5, false}, {-5, 0, false}, {0, 0, true}},
       true,
       {"M 0 0", "C 0 10 10 10 10 0", "C 5 -5 -5 0 0 0", "Z"},
       {}},
  };
  // With the identity matrix the operations show the contour's own coordinates.
  TCM identity;
  IdentityMatrix(identity);
  const TOutlineDrawOptions options;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TOutlineElements list(nullptr);
    TOutlinePath* p = list.AddPath(MakeContour(c.curve, c.points, c.closed));
    TRecordingPath closed, open;
    p->AddToPath(closed, open, options, identity);
    EXPECT_EQ(closed.Ops, c.closedOps);
    EXPECT_EQ(open.Ops, c.openOps);
  }
  // Points go through the drawing matrix.
  TOutlineElements list(nullptr);
  TOutlinePath* p = list.AddPath(MakeContour(kC, {{1, 2, true}, {3, 4, true}}));
  // Scales x by 2 and adds 100, and flips y: (1, 2) becomes (102, -2) and (3, 4) becomes (106,
  // -4).
  TCM m = AffineMatrix(100, 0, 2, -1, 0, 0);
  TRecordingPath closed, open;
  p->AddToPath(closed, open, options, m);
  EXPECT_EQ(closed.Ops, (std::vector<std::string>{"M 102 -2", "L 106 -4", "Z"}));
}

TEST(OutlineElement, GlifLinesOfPaths) {
  struct Case {
    const char* what;
    TBezierCurve curve;
    std::vector<testing::TPt> points;
    bool closed;
    std::vector<std::string> lines;
  };
  // Halves are rounded to the even neighbour: 0.5 gives 0, 1.5 gives 2 and -2.5 gives -2. The type
  // names the segment that arrives at a point. In the closed quadratic the first point follows the
  // on-curve last point, so it is a line, while (10, 0) follows an off-curve point and is a
  // qcurve. Off-curve points get no type.
  const Case cases[] = {
      {"empty path", kQ, {}, true, {"    <contour>", "    </contour>"}},
      {"open contour starts with a move",
       kC,
       {{0.4, 0.5, true}, {10, 0, true}, {20, 5, false}, {30, 5, false}, {40, 0, true}},
       false,
       {"    <contour>", "      <point x=\"0\" y=\"0\" type=\"move\"/>", "      <point x=\"10\" y=\"0\" type=\"line\"/>",
        "      <point x=\"20\" y=\"5\"/>", "      <point x=\"30\" y=\"5\"/>",
        "      <point x=\"40\" y=\"0\" type=\"curve\"/>", "    </contour>"}},
      {"closed quadratic",
       kQ,
       {{1.5, -2.5, true}, {5, 5, false}, {10, 0, true}},
       true,
       {"    <contour>", "      <point x=\"2\" y=\"-2\" type=\"line\"/>", "      <point x=\"5\" y=\"5\"/>",
        "      <point x=\"10\" y=\"0\" type=\"qcurve\"/>", "    </contour>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TOutlineElements list(nullptr);
    std::vector<std::string> lines;
    list.AddPath(MakeContour(c.curve, c.points, c.closed))->ExportToUFO(lines);
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(OutlineElement, GlifLineOfAComponent) {
  // The names cover three kinds of character: those that XML needs escaped, a control character
  // that XML 1.0 does not allow, and a tab, which it does allow.
  TTestFont font({"a", "b<&\"c", "bad\x01name", "ok\tname"});
  TTestOutline outline(font["a"]);
  struct Case {
    const char* what;
    const char* glyph;
    TCM matrix;
    const char* line;
  };
  // Terms equal to their default are left out after rounding. Offsets of 0.4 and -0.5 both become
  // 0, so the identity case writes only the base name. An offset of 10.5 becomes 10, while scales
  // keep up to 15 digits.
  const Case cases[] = {
      {"identity", "b<&\"c", AffineMatrix(0.4, -0.5, 1, 1, 0, 0), "  <component base=\"b&lt;&amp;&quot;c\"/>"},
      {"all terms", "ok\tname", AffineMatrix(10.5, -3, 0.5, 1.0 / 3, 0.25, -0.125),
       "  <component base=\"ok\tname\" xScale=\"0.5\" xyScale=\"0.25\" yxScale=\"-0.125\" "
       "yScale=\"0.333333333333333\" xOffset=\"10\" yOffset=\"-3\"/>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TOutlineComponent* comp = outline.Elements.AddComponent();
    comp->Component().SetGlyph(font[c.glyph]);
    comp->Component().SetMatrix(c.matrix);
    std::vector<std::string> lines;
    comp->ExportToUFO(lines);
    EXPECT_EQ(lines, std::vector<std::string>{c.line});
  }
  TOutlineComponent* bad = outline.Elements.AddComponent();
  bad->Component().SetGlyph(font["bad\x01name"]);
  // Filled by neither of the two failing exports. The list staying empty shows that they raise
  // before a line is added, so the caller never gets part of a component.
  std::vector<std::string> lines;
  EXPECT_THROW(bad->ExportToUFO(lines), FontException);
  EXPECT_THROW(outline.Elements.AddComponent()->ExportToUFO(lines), FontException);  // no glyph
  EXPECT_TRUE(lines.empty());
}

TEST(OutlineElement, PathAndComponentQueries) {
  TTestFont font({"a", "b", "empty"});
  // Marks the glyph as having nothing to draw, which its component below has to pass on.
  font["empty"]->Empty = true;
  TTestOutline outline(font["a"]);
  TOutlineElements& list = outline.Elements;
  TOutlinePath* square = list.AddPath(MakeContour(kQ, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}}));
  TOutlinePath* inner = list.AddPath(MakeContour(kQ, {{40, 40, true}, {40, 60, true}, {60, 60, true}, {60, 40, true}}));
  TOutlinePath* empty = list.AddPath(kQ);
  TOutlineComponent* cb = list.AddComponent();
  cb->Component().SetGlyph(font["b"]);
  TOutlineComponent* cb2 = list.AddComponent();
  cb2->Component().SetGlyph(font["b"]);
  TOutlineComponent* ce = list.AddComponent();
  ce->Component().SetGlyph(font["empty"]);
  TOutlineComponent* none = list.AddComponent();

  // Empty and invalid are separate answers. A path without points is both, a component of an empty
  // glyph is empty, and a component without a glyph is invalid but not empty.
  EXPECT_TRUE(empty->IsEmpty());
  EXPECT_TRUE(empty->IsInvalid());
  EXPECT_FALSE(square->IsInvalid());
  EXPECT_FALSE(cb->IsEmpty());
  EXPECT_TRUE(ce->IsEmpty());
  EXPECT_TRUE(none->IsInvalid());
  EXPECT_FALSE(none->IsEmpty());

  // Two paths of four points match although their sizes differ, so coordinates play no part.
  // Components match when they use the same glyph.
  EXPECT_TRUE(square->CompatibleBasic(*inner));
  EXPECT_FALSE(square->CompatibleBasic(*empty));
  EXPECT_FALSE(square->CompatibleBasic(*cb));
  EXPECT_TRUE(cb->CompatibleBasic(*cb2));
  EXPECT_FALSE(cb->CompatibleBasic(*ce));
  EXPECT_TRUE(cb->IsEqual(*cb2));
  // Moving one component by a single unit ends the equality, so the placement is compared and not
  // the glyph alone.
  cb2->Component().Move(1, 0);
  EXPECT_FALSE(cb->IsEqual(*cb2));
  EXPECT_FALSE(square->IsEqual(*inner));
  EXPECT_FALSE(square->IsEqual(*cb));

  EXPECT_TRUE(inner->ElementInContour(square->Contour()));
  EXPECT_FALSE(square->ElementInContour(inner->Contour()));
  // The result is the address of the contour that was hit, not a copy, and null when the point
  // lies outside.
  EXPECT_EQ(square->PointInElement({50, 50}, 0), &square->Contour());
  EXPECT_EQ(inner->PointInElement({10, 10}, 0), nullptr);
  EXPECT_EQ(square->VisualBoundingBox(), DoubleRect(0, 0, 100, 100));
  EXPECT_FALSE(square->OutOfBounds());
  // An offset of 40000 does not fit a signed 16-bit coordinate. It is set only now because the
  // comparisons above need the component in its first place.
  cb->Component().offsetX = 40000;
  EXPECT_TRUE(cb->OutOfBounds());

  EXPECT_EQ(square->AsComponent(), nullptr);
  EXPECT_EQ(cb->AsPath(), nullptr);
  EXPECT_EQ(cb->AsComponent(), cb);
  EXPECT_EQ(cb->VisualBoundingBox(), TDoubleRect());  // the glyph places no outline
}

TEST(OutlineElement, FlattenedAndDecomposedPathCopies) {
  TOutlineElements list(nullptr);
  TOutlinePath* p = list.AddPath(MakeContour(kC, {{0, 0, true}, {10, 0, true}, {10, 10, true}}));
  p->SetAttributesQuiet(true, SomeStroke());
  TOutlineElements dest(nullptr);
  // The matrix doubles each coordinate and adds 5, so the last point (10, 10) arrives at (25, 25).
  // The flattened copy keeps the curve kind but loses both the mask and the stroke.
  p->AddFlattened(dest, AffineMatrix(5, 5, 2, 2, 0, 0));
  ASSERT_EQ(dest.Count(), 1);
  EXPECT_FALSE(dest[0]->Mask());
  EXPECT_FALSE(dest[0]->IsStroked());
  const TContour& c = dest[0]->AsPath()->Contour();
  EXPECT_EQ(c.BezierCurve(), kC);
  EXPECT_EQ(c[2]->Coordinate.X, 25);
  EXPECT_EQ(c[2]->Coordinate.Y, 25);
  TOutlineContours contours;
  // This overload fills a plain contour list. The path is stroked, yet the result is a single
  // contour with the original three points and not the outline of the stroke.
  p->CopyDecomposed(contours);
  ASSERT_EQ(contours.Count(), 1);
  // The list must get a contour of its own, so that editing it leaves the path unchanged.
  EXPECT_NE(contours[0], &p->Contour());
  EXPECT_EQ(contours[0]->Count(), 3);
}

}  // namespace
}  // namespace vc
