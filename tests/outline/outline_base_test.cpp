// The layer outline: kind, counts and status text, glyph uses, boxes and
// their refresh rules, whole-outline edits, decomposition and component
// upkeep, instructions, and the project and exchange streams.

#include <gtest/gtest.h>

#include <limits>

#include "outline_test_support.h"

namespace vc {
namespace {

using testing::MakeContour;
using testing::TBytes;
using testing::TTestFont;

constexpr TBezierCurve kQ = TBezierCurve::bcQuadraticTTF;

std::unique_ptr<TContour> Box(double x, double y, double w, double h, TBezierCurve aCurve = kQ) {
  return MakeContour(aCurve, {{x, y, true}, {x, y + h, true}, {x + w, y + h, true}, {x + w, y, true}});
}

class OutlineBaseTest : public ::testing::Test {
protected:
  OutlineBaseTest() : font({"s", "c1", "c2", "g", "x", "y", "empty"}) {
    Main("s").Elements().AddPath(Box(0, 0, 10, 20));
    Main("s").Elements().AddPath(Box(2, 2, 2, 2));
    Place(Main("c1"), "s", AffineMatrix(100, 0, 1, 1, 0, 0));
    Place(Main("c2"), "c1", AffineMatrix(0, 50, 2, 2, 0, 0));
    Main("empty");
  }
  TOutlineBase& Main(const char* aGlyph) { return font[aGlyph]->MakeMain(); }
  TCompositeMember& Place(TOutlineBase& aOutline, const char* aGlyph, const TCM& aMatrix) {
    TCompositeMember& m = aOutline.Elements().AddComponent()->Component();
    m.SetGlyph(font[aGlyph]);
    m.SetMatrix(aMatrix);
    return m;
  }

  TTestFont font;
};

TEST_F(OutlineBaseTest, KindCountsAndStatusText) {
  TOutlineBase& g = Main("g");
  EXPECT_EQ(g.GlyphType(), TGlyphType::gtEmpty);
  EXPECT_EQ(g.NumberOfComponentDepth(), 0);
  EXPECT_EQ(g.GetStatusGlyphInfoBasic(), "Empty");
  EXPECT_EQ(g.BoundingBoxInk(), TDoubleRect());
  EXPECT_FALSE(g.HasOutlines());

  for (int n : {4, 5, 7}) {
    TContour& c = g.Elements().AddPath(kQ)->Contour();
    for (int i = 0; i < n; ++i) c.AddNewPoint(i, i * i, true);
  }
  EXPECT_EQ(g.GlyphType(), TGlyphType::gtSimple);
  EXPECT_EQ(g.GetStatusGlyphInfoBasic(), "3 contours, 16 nodes");
  g.Clear();
  g.Elements().AddPath(kQ)->Contour().AddNewPoint(1, 1, true);
  Place(g, "s", AffineMatrix(0, 0, 1, 1, 0, 0));
  EXPECT_EQ(g.GlyphType(), TGlyphType::gtHybrid);
  EXPECT_EQ(g.GetStatusGlyphInfoBasic(), "1 component, 1 contour, 1 node");

  TOutlineBase& c2 = Main("c2");
  EXPECT_EQ(c2.GlyphType(), TGlyphType::gtComposite);
  EXPECT_EQ(c2.NumberOfComponentsElements(), 1);
  EXPECT_EQ(c2.NumberOfCompositeContours(), 2);
  EXPECT_EQ(c2.NumberOfCompositePoints(), 8);
  EXPECT_EQ(Main("c1").NumberOfComponentDepth(), 1);
  EXPECT_EQ(c2.NumberOfComponentDepth(), 2);
  EXPECT_TRUE(c2.HasOutlines());
  Place(Main("g"), "empty", AffineMatrix(0, 0, 1, 1, 0, 0));
  TOutlineBase onlyEmpty(font["g"]->Layer.get());
  Place(onlyEmpty, "empty", AffineMatrix(0, 0, 1, 1, 0, 0));
  EXPECT_FALSE(onlyEmpty.HasOutlines());
}

TEST_F(OutlineBaseTest, UsesGlyphAndAddGlyphMember) {
  TOutlineBase& c2 = Main("c2");
  EXPECT_TRUE(c2.UsesGlyph(1));   // c1 directly
  EXPECT_TRUE(c2.UsesGlyph(0));   // s through c1
  EXPECT_FALSE(c2.UsesGlyph(3));  // g
  // x and y place each other (a damaged font): the question still ends.
  Place(Main("x"), "y", AffineMatrix(0, 0, 1, 1, 0, 0));
  Place(Main("y"), "x", AffineMatrix(0, 0, 1, 1, 0, 0));
  EXPECT_TRUE(Main("x").UsesGlyph(3));
  EXPECT_TRUE(Main("x").UsesGlyph(4));

  int changes = 0;
  Main("s").OnChange = [&](TOutlineBase&) { ++changes; };
  EXPECT_FALSE(Main("s").AddGlyphMember(font["s"]));   // itself
  EXPECT_FALSE(Main("s").AddGlyphMember(font["c2"]));  // c2 uses s
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(Main("s").AddGlyphMember(font["g"]));
  EXPECT_GE(changes, 1);
  EXPECT_EQ(Main("s").Elements().OutlineComponents()[0]->GlyphIndexOrg, 3);
}

TEST_F(OutlineBaseTest, BoxesRefreshOutsideLoadingOnly) {
  TOutlineBase& g = Main("g");
  font["g"]->Layer->Loading = true;
  g.Elements().AddPath(Box(0, 0, 100, 200));
  EXPECT_EQ(g.BoundingBoxInk(), TDoubleRect());  // stale while the glyph loads
  font["g"]->Layer->Loading = false;
  EXPECT_EQ(g.BoundingBoxInk(), DoubleRect(0, 0, 100, 200));
  EXPECT_EQ(g.BoundingBoxRevSlanted(), g.BoundingBoxInk());  // italic angle 0
  EXPECT_EQ(g.BoundingBoxFlattened(), g.BoundingBox());
  font["g"]->Layer->Italic = 12;
  g.MoveOutline(0, 0);
  EXPECT_NE(g.BoundingBoxRevSlanted(), g.BoundingBoxInk());

  // Composite boxes describe the decomposed glyph.
  EXPECT_EQ(Main("c2").BoundingBoxInk(), DoubleRect(200, 50, 220, 90));
  EXPECT_EQ(Main("c2").ElementVisualBoundingBox(0), DoubleRect(200, 50, 220, 90));
  EXPECT_THROW(Main("c2").ElementVisualBoundingBox(1), EListError);

  // Masks, strokes and decorations are flattened by a concrete layer;
  // this outline's layer is none, so its flattened boxes are the plain ones.
  g.Elements()[0]->SetMask(true);
  EXPECT_EQ(g.BoundingBoxInkFlattened(), g.BoundingBoxInk());
  g.Elements()[0]->SetMask(false);
  font["g"]->Layer->Decorations = true;
  g.MoveOutline(0, 0);
  EXPECT_EQ(g.BoundingBoxFlattened(), g.BoundingBox());
  font["g"]->Layer->Decorations = false;
  EXPECT_EQ(g.BoundingBoxOnFlattened(), g.BoundingBoxOn());

  // Forced boxes stay until the next change; without a layer, for good.
  g.WOFF2ForceBoundingBox(-1, -2, 3, 4);
  EXPECT_EQ(g.BoundingBox(), DoubleRect(-1, -2, 3, 4));
  EXPECT_EQ(g.BoundingBoxInkFlattened(), DoubleRect(-1, -2, 3, 4));
  g.MoveOutline(1, 0);
  EXPECT_EQ(g.BoundingBox(), DoubleRect(1, 0, 101, 200));
  TOutlineBase loose(nullptr);
  loose.Elements().AddPath(Box(0, 0, 5, 5));
  loose.WOFF2ForceBoundingBox(7, 7, 8, 8);
  loose.Elements().AddPath(Box(0, 0, 50, 50));
  EXPECT_EQ(loose.BoundingBox(), DoubleRect(7, 7, 8, 8));
}

TEST_F(OutlineBaseTest, EditsAndDecomposition) {
  TOutlineBase& g = Main("g");
  g.AddMissingGlyphOutlines(500, 700, 50);
  ASSERT_EQ(g.NumberOfContours(), 2);
  EXPECT_EQ(g.BoundingBox(), DoubleRect(256, 0, 756, 700));
  EXPECT_EQ(g.Elements().OutlineContours()[1]->Items(2)->Coordinate.X, 706);

  // Rings: each path becomes two contours running opposite ways.
  g.Clear();
  g.Elements().AddPath(Box(0, 0, 100, 100));
  g.Elements().AddPath(Box(200, 0, 100, 100, TBezierCurve::bcCubicCFF));
  g.MakeHollow(20, 20);
  ASSERT_EQ(g.NumberOfContours(), 4);
  for (int ring = 0; ring < 2; ++ring) {
    const TContour& outer = *g.Elements().OutlineContours()[2 * ring];
    const TContour& inner = *g.Elements().OutlineContours()[2 * ring + 1];
    EXPECT_NE(outer.GetContourDirection(), inner.GetContourDirection()) << ring;
    EXPECT_LT(outer.CalculateVisualBoundingBox().Left, inner.CalculateVisualBoundingBox().Left) << ring;
  }

  // Each element scaled about its own lower left corner.
  g.Clear();
  g.Elements().AddPath(Box(10, 10, 10, 10));
  g.Elements().AddPath(Box(50, 0, 20, 10));
  g.DoTransformScalePerContour(2, 3, TCornerKind::ckLeftBottom);
  EXPECT_EQ(g.ElementVisualBoundingBox(0), DoubleRect(10, 10, 30, 40));
  EXPECT_EQ(g.ElementVisualBoundingBox(1), DoubleRect(50, 0, 90, 30));

  // DecomposeElement moves the paths of a component to the end.
  TOutlineBase& h = Main("x");
  Place(h, "s", AffineMatrix(5, 5, 1, 1, 0, 0));
  h.Elements().AddPath(Box(-9, -9, 1, 1));
  h.Elements().DecomposeElement(0);
  ASSERT_EQ(h.Elements().Count(), 3);
  EXPECT_EQ(h.Elements()[0]->AsPath()->Contour()[0]->Coordinate.X, -9);
  EXPECT_EQ(h.Elements()[1]->AsPath()->Contour()[0]->Coordinate.X, 5);

  // A reversed component cannot go into a font file: it is decomposed, and
  // an empty component removed; the hinting goes with them.
  TOutlineBase& y = Main("y");
  Place(y, "s", AffineMatrix(0, 0, 1, 1, 0, 0)).OppositeDirection = true;
  Place(y, "empty", AffineMatrix(0, 0, 1, 1, 0, 0));
  font["empty"]->Empty = true;
  y.EditInstructionStream().WriteBuffer("\x01", 1);
  const TContourDirection before = Main("s").Elements().OutlineContours()[0]->GetContourDirection();
  EXPECT_TRUE(y.ForceSupportedComponents());
  EXPECT_EQ(y.GlyphType(), TGlyphType::gtSimple);
  EXPECT_EQ(y.NumberOfContours(), 2);
  EXPECT_NE(y.Elements().OutlineContours()[0]->GetContourDirection(), before);
  EXPECT_FALSE(y.HasHintingData());
  EXPECT_FALSE(y.ForceSupportedComponents());

  // Flattening: depth 1 stays, depth 2 becomes one level.
  TOutlineElements* before1 = &Main("c1").Elements();
  Main("c1").FlattenComponents();
  EXPECT_EQ(&Main("c1").Elements(), before1);
  TOutlineBase& c2 = Main("c2");
  c2.FlattenComponents();
  ASSERT_EQ(c2.NumberOfComponentsElements(), 1);
  const TCompositeMember& flat = *c2.Elements().OutlineComponents()[0];
  EXPECT_EQ(flat.GetGlyph(), font["s"]);
  EXPECT_EQ(flat.offsetX, 200);
  EXPECT_EQ(flat.offsetY, 50);
  EXPECT_EQ(flat.xScale, 2);
  int changes = 0;
  c2.OnChange = [&](TOutlineBase&) { ++changes; };
  c2.Elements()[0]->MoveElement(1, 0);
  c2.Elements()[0]->ChangeContourDirection();
  EXPECT_EQ(changes, 1);  // the new list is bound to the outline

  // Decompose replaces components by paths and drops the instructions.
  c2.EditInstructionStream().WriteBuffer("\x05", 1);
  c2.Decompose();
  EXPECT_EQ(c2.GlyphType(), TGlyphType::gtSimple);
  EXPECT_FALSE(c2.HasHintingData());
  EXPECT_EQ(c2.BoundingBoxInk(), DoubleRect(201, 50, 221, 90));
  EXPECT_NE(c2.ToPath(true, "").find("d=\"M201 50l0"), std::string::npos);  // the first placed point
}

TEST_F(OutlineBaseTest, AssignAndInstructions) {
  TOutlineBase& s = Main("s");
  s.EditInstructionStream().WriteBuffer("\x01\x02\x03", 3);
  TOutlineBase& g = Main("g");
  g.EditInstructionStream().WriteBuffer("\x09\x09\x09\x09\x09", 5);
  g.Assign(s);
  EXPECT_EQ(g.InstructionStream().Bytes(), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(g.NumberOfContours(), 2);

  TBytesStream source(std::vector<uint8_t>{7, 8, 9});
  EXPECT_EQ(g.HintingDataCopyFrom(source, 0), 0);
  EXPECT_EQ(g.HintingDataCopyFrom(source, 2), 2);
  EXPECT_EQ(g.InstructionStream().Bytes(), (std::vector<uint8_t>{1, 2, 3, 7, 8}));
  EXPECT_THROW(g.HintingDataCopyFrom(source, 2), EReadException);
  g.RemoveHintingData();
  EXPECT_FALSE(g.HasHintingData());
}

TEST_F(OutlineBaseTest, StreamForms) {
  TOutlineBase& s = Main("s");
  s.EditInstructionStream().WriteBuffer("\xAB", 1);
  // Version 9 and above: the element list's project form, then the instruction block.
  TMemoryStream precise;
  s.PreciseSaveToStreamEx(precise);
  TMemoryStream elements;
  s.Elements().SaveToStreamEx(elements);
  EXPECT_EQ(precise.Bytes(), TBytes().Append(elements.Bytes()).U32BE(1).U8(0xAB).Data());
  TOutlineBase& g = Main("g");
  precise.SetPosition(0);
  g.PreciseLoadFromStreamEx(precise, 27);
  EXPECT_EQ(g.NumberOfPoints(), 8);
  EXPECT_EQ(g.InstructionStream().Bytes(), std::vector<uint8_t>{0xAB});

  // Hinting data alone.
  TMemoryStream hinting;
  s.SaveHintingDataToStream(hinting);
  EXPECT_EQ(hinting.Bytes(), TBytes().U32BE(1).U8(0xAB).Data());
  TMemoryStream none;
  Main("c1").SaveHintingDataToStream(none);
  EXPECT_EQ(none.Bytes(), TBytes().U32BE(0).Data());

  // A font-stream contour (curve word, closed, count, then x, y doubles and an on-curve byte per point).
  const auto fontContour = [](TBytes& b) {
    b.U16BE(0).Bool(true).U16BE(2).F64(1).F64(2).U8(1).F64(3).F64(4).U8(0);
  };
  struct Case {
    const char* what;
    uint32_t version;
    std::vector<uint8_t> bytes;
    int contours, components;
    std::vector<uint8_t> instructions;
  };
  std::vector<Case> cases;
  {
    TBytes b;
    b.U8(1).U16BE(1).F64(0).F64(0).F64(3).F64(4);
    fontContour(b);
    b.U16BE(2).U8(5).U8(6);
    cases.push_back({"simple, version 6", 6, b.Data(), 1, 0, {5, 6}});
  }
  {
    TBytes b;
    b.U8(1);
    for (int i = 0; i < 4; ++i) b.F64(i).F64(i).F64(10 + i).F64(10 + i);
    b.U8(1).U8(0).U16BE(1);
    fontContour(b);
    b.U32BE(1).U8(7);
    cases.push_back({"simple, version 7", 7, b.Data(), 1, 0, {7}});
  }
  {
    TBytes b;
    b.U8(2).U16BE(0xFFFF).F64(0).F64(0).F64(1).F64(1).U16BE(1);
    b.U16BE(0).Bool(true).U8(0).U8(0).Bool(false).Bool(false);
    b.F64(1).F64(1).F64(0).F64(0).F64(25).F64(0).U16BE(0).U16BE(0).Bool(false).Bool(false).Bool(false);
    b.U16BE(0);
    cases.push_back({"composite, version 8", 8, b.Data(), 0, 1, {}});
  }
  cases.push_back({"unknown kind, version 8", 8, TBytes().U8(3).Data(), 0, 0, {}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TBytesStream in(c.bytes);
    g.PreciseLoadFromStreamEx(in, c.version);
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(g.NumberOfContours(), c.contours);
    EXPECT_EQ(g.NumberOfComponentsElements(), c.components);
    EXPECT_EQ(g.InstructionStream().Bytes(), c.instructions);
  }
  // The composite of version 8 was linked to glyph s at offset 25.
  TBytesStream again(cases[2].bytes);
  g.PreciseLoadFromStreamEx(again, 8);
  EXPECT_EQ(g.Elements().OutlineComponents()[0]->GetGlyph(), font["s"]);
  EXPECT_EQ(g.Elements().OutlineComponents()[0]->offsetX, 25);
  // Version 7 restores the boxes and the overlap state.
  TOutlineBase loose(nullptr);
  TBytesStream v7(cases[1].bytes);
  loose.PreciseLoadFromStreamEx(v7, 7);
  EXPECT_EQ(loose.BoundingBoxInk(), DoubleRect(1, 1, 11, 11));
  EXPECT_EQ(loose.HasOverlap(), THasOverlap::hoYes);

  // The oldest form: version 3 has no trailing byte, version 4 has one.
  for (uint32_t version : {3u, 4u}) {
    SCOPED_TRACE(version);
    TBytes b;
    b.U16BE(1).F64(0).F64(0).F64(5).F64(5).U32BE(1);
    b.U16BE(0).Bool(true).U32BE(1).U16BE(1).F64(5).F64(5);
    b.U32BE(0);
    if (version >= 4) b.U8(0x99);
    TBytesStream in(b.Data());
    g.LoadFromProjectStream(in, version);
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(g.NumberOfPoints(), 1);
  }

  // Damaged: no contours, a wrong composite marker, truncated, NaN boxes:
  // the outline keeps what it had.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Bad {
    const char* what;
    uint32_t version;
    std::vector<uint8_t> bytes;
  };
  const Bad bad[] = {
      {"no contours", 6, TBytes().U8(1).U16BE(0).Data()},
      {"composite marker", 8, TBytes().U8(2).U16BE(2).Data()},
      {"truncated", 6, std::vector<uint8_t>(cases[0].bytes.begin(), cases[0].bytes.end() - 1)},
      {"NaN box", 7, TBytes().U8(1).F64(nan).Data()},
      {"count 2^31", 27, TBytes().U32BE(0).U8(0x80).Data()},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    TBytesStream in(b.bytes);
    EXPECT_ANY_THROW(g.PreciseLoadFromStreamEx(in, b.version));
    EXPECT_EQ(g.NumberOfPoints(), 1);
  }
}

// An outline's component records find font and glyph through the outline
// (its read-aside list included): the named glyph is linked; an index
// beyond the font raises naming the outline's glyph; an outline outside any
// glyph cannot read one.
TEST_F(OutlineBaseTest, ComponentRecordsReadThroughTheirOutline) {
  const auto read = [](TOutlineBase& aOutline, TMemoryStream& aStream) {
    aStream.SetPosition(0);
    aOutline.PreciseLoadFromStreamEx(aStream, 27);
  };
  TMemoryStream placesS;
  Main("c1").PreciseSaveToStreamEx(placesS);
  TOutlineBase& g = Main("g");
  read(g, placesS);
  ASSERT_EQ(g.NumberOfComponentsElements(), 1);
  EXPECT_EQ(g.Elements().OutlineComponents()[0]->GetGlyph(), font["s"]);

  TTestFont larger({"a", "b", "c", "d", "e", "f", "g", "h", "far"});
  TOutlineBase& h = larger["h"]->MakeMain();
  h.Elements().AddComponent()->Component().SetGlyph(larger["far"]);
  TMemoryStream placesFar;
  h.PreciseSaveToStreamEx(placesFar);
  try {
    read(Main("x"), placesFar);
    ADD_FAILURE() << "a component beyond the font was read";
  } catch (const EReadException& e) {
    EXPECT_STREQ(e.what(), "Glyph x: component glyph index 8 is beyond the font's 7 glyphs");
  }

  TOutlineBase loose(nullptr);
  EXPECT_THROW(read(loose, placesS), EReadException);
}

TEST_F(OutlineBaseTest, UniversalFormScalesOnlyBeyondItsTolerance) {
  TOutlineBase& s = Main("s");
  s.EditInstructionStream().WriteBuffer("\x01\x02", 2);
  TMemoryStream stream;
  s.SaveToUniversalStream(stream);
  struct Case {
    double scale;
    double right;
  };
  for (const Case& c : {Case{1.00005, 10}, Case{1.001, 10.01}, Case{2, 20}}) {
    SCOPED_TRACE(c.scale);
    stream.SetPosition(0);
    TOutlineBase& g = Main("g");
    g.LoadFromUniversalStream(stream, c.scale);
    EXPECT_DOUBLE_EQ(g.BoundingBox().Right, c.right);
    EXPECT_EQ(g.InstructionStream().Bytes(), (std::vector<uint8_t>{1, 2}));  // never scaled
  }
  // Damaged: an element list that ends inside the instruction block.
  std::vector<uint8_t> cut = stream.Bytes();
  cut.pop_back();
  TBytesStream in(cut);
  EXPECT_THROW(Main("g").LoadFromUniversalStream(in, 1), EReadException);
  EXPECT_EQ(Main("g").NumberOfPoints(), 8);
}

}  // namespace
}  // namespace vc

namespace vc {
namespace {

TEST_F(OutlineBaseTest, ProbesAndMemberBoxes) {
  TOutlineBase& g = Main("g");
  g.Elements().AddPath(Box(0, 0, 100, 100));
  g.Elements().AddPath(Box(200, 0, 100, 100));
  TCoordinatePoint p{-1, -1};
  EXPECT_FALSE(g.HasPointOnOutlineMostLeft(500, p));
  EXPECT_EQ(p.X, -1);  // untouched
  ASSERT_TRUE(g.HasPointOnOutlineMostLeft(50, p));
  EXPECT_NEAR(p.X, 0, 1e-6);
  ASSERT_TRUE(g.HasPointOnOutlineMostRight(50, p));
  EXPECT_NEAR(p.X, 300, 1e-6);
  ASSERT_TRUE(g.HasPointOnOutlineMostTop(50, p));
  EXPECT_NEAR(p.Y, 100, 1e-6);
  ASSERT_TRUE(g.HasPointOnOutlineVertTopBot(50, p));
  EXPECT_NEAR(p.Y, 100, 1e-6);  // the second from the bottom of two
  EXPECT_TRUE(g.GlyphInContour(*Box(-1, -1, 400, 400)));
  TElementSelection inside;
  EXPECT_TRUE(g.ElementsInContour(*Box(150, -1, 200, 200), inside));
  EXPECT_EQ(inside.Count(), 1);

  TOutlineBase& c2 = Main("c2");
  EXPECT_EQ(c2.GlyphVisualBoundingBox(0), DoubleRect(200, 50, 220, 90));
  EXPECT_THROW(c2.GlyphVisualBoundingBox(1), EListError);
  const TDoubleRect skewed = c2.VisualBoundingBoxSkewedMember(0, 0.5);
  EXPECT_NE(skewed.Left, 200);
  EXPECT_EQ(skewed.Top, 50);
  EXPECT_EQ(c2.VisualBoundingBoxSkewed(0), DoubleRect(200, 50, 220, 90));
}

TEST_F(OutlineBaseTest, MeasuredBoxesAndMemberPresetsHoldUntilAChange) {
  TOutlineBase& c2 = Main("c2");
  const TDoubleRect fresh = c2.VisualBoundingBoxSkewedMember(0, 0.5);
  const TDoubleRect marker = DoubleRect(1, 2, 3, 4);
  c2.PresetMemberBox(0, 0.5, marker);
  EXPECT_EQ(c2.VisualBoundingBoxSkewedMember(0, 0.5), marker);
  EXPECT_NE(c2.VisualBoundingBoxSkewedMember(0, 0.25), marker);  // another angle is measured
  c2.Changed();
  EXPECT_EQ(c2.VisualBoundingBoxSkewedMember(0, 0.5), fresh);
  c2.PresetMemberBox(0, 0.5, marker);
  c2.DropMemberBoxPreset();
  EXPECT_EQ(c2.VisualBoundingBoxSkewedMember(0, 0.5), fresh);

  // Measured boxes replace only boxes a read would compute again.
  TBoundingRects measured;
  measured.BoundingBoxInk = marker;
  const TDoubleRect ink = c2.BoundingBoxInk();
  c2.TakeMeasuredBoxes(measured);
  EXPECT_EQ(c2.BoundingBoxInk(), ink);
  c2.Changed();
  c2.TakeMeasuredBoxes(measured);
  EXPECT_EQ(c2.BoundingBoxInk(), marker);
}

TEST_F(OutlineBaseTest, CountsStopAtTheNestingLimit) {
  // "x" places itself (a damaged font the link checks never saw).
  Place(Main("x"), "x", AffineMatrix(0, 0, 1, 1, 0, 0));
  EXPECT_THROW(Main("x").NumberOfComponentDepth(), FontException);
  EXPECT_THROW(Main("x").NumberOfCompositePoints(), FontException);
  EXPECT_THROW(Main("x").HasOutlines(), FontException);
  EXPECT_THROW(Main("x").BoundingBoxInk(), FontException);
  EXPECT_TRUE(Main("x").UsesGlyph(4));  // a cycle counts as a use
  EXPECT_EQ(Main("c2").NumberOfComponentDepth(), 2);  // the count starts afresh
}

}  // namespace
}  // namespace vc

namespace vc {
namespace {

TEST_F(OutlineBaseTest, DecomposeSelectedElements) {
  TOutlineBase& g = Main("g");
  g.Elements().AddPath(Box(-5, -5, 1, 1));                      // 0 kept
  Place(g, "s", AffineMatrix(10, 0, 1, 1, 0, 0));               // 1 decomposed into 2 paths
  Place(g, "c1", AffineMatrix(0, 0, 1, 1, 0, 0));               // 2 kept
  g.EditInstructionStream().WriteBuffer("\x01", 1);
  TElementSelection in, out;
  g.Decompose(in, out);  // nothing selected: nothing happens
  EXPECT_EQ(g.Elements().Count(), 3);
  EXPECT_TRUE(g.HasHintingData());
  in.AddSelection(1);
  g.Decompose(in, out);
  ASSERT_EQ(g.Elements().Count(), 4);
  EXPECT_EQ((std::vector<int32_t>{out.ElementIndex(0), out.ElementIndex(1)}), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(g.Elements()[1]->AsPath()->Contour()[0]->Coordinate.X, 10);
  EXPECT_EQ(g.Elements()[3]->AsComponent()->Component().GetGlyph(), font["c1"]);
  EXPECT_FALSE(g.HasHintingData());
}

}  // namespace
}  // namespace vc
