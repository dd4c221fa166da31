// The property panels' arithmetic and rows without widgets: the transform
// panel's reference point, lock and formula boxes; the variations panel's
// rows, slider steps and the coordinates a row change reports; the anchors
// panel's cells and in-place edits; and the glyph properties panel's name
// and code-point checks on a small font.

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/lists_integerlist.h"
#include "runtime/utils_numbers.h"
#include "variation/variation_axes.h"
#include "views/anchor_view.h"
#include "views/glyph_properties_checks.h"
#include "views/transform_panel_math.h"
#include "views/variationaxis_rows.h"
#include "views_test_support.h"

namespace vc {
namespace {

using B = TPositionButton;
using W = TWorkingPoint;

// Value-initialising the array leaves each button up, and the loop then presses the listed ones at
// the index of their enumerator. The order of the list is therefore lost: what decides between
// several pressed buttons is the order in which WorkingPointOfButtons reads them.
TPositionButtonStates Checked(std::initializer_list<B> aButtons) {
  TPositionButtonStates states{};
  for (B b : aButtons) states[static_cast<size_t>(b)] = true;
  return states;
}

// Checks the two mappings against each other: pressing one button must give its point, and asking
// for that point must give the same button back. Top and bottom swap between the two enumerations,
// so pbLeftTop pairs with wpLeftBottom.
TEST(TransformPanelMath, EachButtonMeasuresFromItsCornerInFontUnits) {
  // Font-unit rectangles have Top at the lower edge: the lower left button
  // is wpLeftTop, the upper left one wpLeftBottom.
  const std::pair<B, W> cases[] = {
      {B::pbLeftBottom, W::wpLeftTop},     {B::pbBottom, W::wpTop},     {B::pbRightBottom, W::wpRightTop},
      {B::pbRight, W::wpRight},            {B::pbRightTop, W::wpRightBottom}, {B::pbTop, W::wpBottom},
      {B::pbLeftTop, W::wpLeftBottom},     {B::pbLeft, W::wpLeft},      {B::pbMiddle, W::wpCenter}};
  for (const auto& [button, point] : cases) {
    EXPECT_EQ(WorkingPointOfButtons(Checked({button})), point) << static_cast<int>(button);
    // The optional is asserted before it is dereferenced, since reading an empty one is undefined.
    ASSERT_TRUE(ButtonOfWorkingPoint(point).has_value());
    EXPECT_EQ(*ButtonOfWorkingPoint(point), button);
  }
  // Reading the buttons gives a point even when none is pressed, namely the centre. The opposite
  // direction can fail: wpNone and wpControlPoint have no button, which is why
  // ButtonOfWorkingPoint returns an optional.
  EXPECT_EQ(WorkingPointOfButtons(Checked({})), W::wpCenter);
  EXPECT_FALSE(ButtonOfWorkingPoint(W::wpNone).has_value());
  EXPECT_FALSE(ButtonOfWorkingPoint(W::wpControlPoint).has_value());
}

TEST(TransformPanelMath, LaterButtonGroupsWinAsTheButtonsAreRead) {
  // Right, upper right, top, upper left: the first checked one; the lower
  // row overrides; then left; then the middle.
  EXPECT_EQ(WorkingPointOfButtons(Checked({B::pbRightTop, B::pbTop})), W::wpRightBottom);
  // pbRight alone would give wpRight, but the lower row is read after it and replaces the result
  // with wpLeftTop.
  EXPECT_EQ(WorkingPointOfButtons(Checked({B::pbRight, B::pbLeftBottom})), W::wpLeftTop);
  // Two rules meet here: the lower row beats pbTop, and within that row pbBottom beats
  // pbRightBottom.
  EXPECT_EQ(WorkingPointOfButtons(Checked({B::pbBottom, B::pbRightBottom, B::pbTop})), W::wpTop);
  EXPECT_EQ(WorkingPointOfButtons(Checked({B::pbLeftBottom, B::pbLeft})), W::wpLeft);
  EXPECT_EQ(WorkingPointOfButtons(Checked({B::pbLeft, B::pbMiddle, B::pbRight})), W::wpCenter);
}

// The arguments are the new value, the shown value it replaces and the shown partner; the result
// is partner * new / shown. For the third case that is 0.5 * 120 / 1 = 60. A shown value of 0
// would mean a division by zero, so the partner comes back unchanged, 7 in the last case.
TEST(TransformPanelMath, TheLockKeepsTheShownProportion) {
  EXPECT_DOUBLE_EQ(LockedPartner(300, 200, 100), 150);  // W 200 -> 300: H 100 -> 150
  EXPECT_DOUBLE_EQ(LockedPartner(50, 1, 1), 50);        // scale 100 % -> 50 %: the other 50 %
  EXPECT_DOUBLE_EQ(LockedPartner(120, 1, 0.5), 60);
  EXPECT_DOUBLE_EQ(LockedPartner(300, 0, 7), 7);  // nothing to scale by
}

// Results are rounded to whole numbers with halves going to the even neighbour, so both 1.5 and
// 2.5 give 2, and (10-4)/4 = 1.5 gives 2 as well. An unclosed bracket, an unknown name, an
// assignment form and a number too large for a double all give no value.
TEST(TransformPanelMath, FormulaBoxesAcceptArithmeticOnly) {
  const struct {
    const char* Text;
    std::optional<double> Value;
  } cases[] = {{"100+20", 120.0}, {"2*(3", std::nullopt}, {"", 42.0},          {"(10-4)/4", 2.0},
               {"1.5", 2.0},      {"2.5", 2.0},          {"max(3,7)*2", 14.0}, {"abs(-5)+round(1.4)", 6.0},
               {"x", std::nullopt}, {"+=10", std::nullopt}, {"1e400", std::nullopt}};
  // The second argument, 42, is the result for an empty text, which counts as valid input and not
  // as an error.
  for (const auto& c : cases) EXPECT_EQ(EvaluateNumberText(c.Text, 42), c.Value) << c.Text;
}

// The slider works in integers, so the range is multiplied by a factor that grows as the range
// shrinks: 1000 for the widths 0.5 and 2, 100 for width 3, 1 for 300 and 800. A line step is a
// hundredth of the scaled range and a page step a tenth: 100..900 gives 8 and 80. A range without
// width, 0.05..0.05, keeps its position at 50 and gets steps of 0.
TEST(VariationRows, SliderStepsFollowTheRange) {
  const struct {
    double Min, Max, Value;
    int Factor, SliderMin, SliderMax, Line, Page, Position;
  } cases[] = {
      {0, 0.5, 0.25, 1000, 0, 500, 5, 50, 250},      {0, 2, 1, 1000, 0, 2000, 20, 200, 1000},
      {0, 3, 1.5, 100, 0, 300, 3, 30, 150},          {100, 400, 250, 1, 100, 400, 3, 30, 250},
      {-0.25, 0.25, -0.1, 1000, -250, 250, 5, 50, -100}, {100, 900, 400, 1, 100, 900, 8, 80, 400},
      {0.05, 0.05, 0.05, 1000, 50, 50, 0, 0, 50}};
  for (const auto& c : cases) {
    const TVariationSliderRange r = VariationSliderRange(c.Min, c.Max, c.Value);
    // The range is printed with each failure because the cases share one loop and the line number
    // alone would not tell them apart.
    EXPECT_EQ(r.Factor, c.Factor) << c.Min << ".." << c.Max;
    EXPECT_EQ(r.Minimum, c.SliderMin) << c.Min << ".." << c.Max;
    EXPECT_EQ(r.Maximum, c.SliderMax) << c.Min << ".." << c.Max;
    EXPECT_EQ(r.LineSize, c.Line) << c.Min << ".." << c.Max;
    EXPECT_EQ(r.PageSize, c.Page) << c.Min << ".." << c.Max;
    EXPECT_EQ(r.Position, c.Position) << c.Min << ".." << c.Max;
  }
}

// Weight 100..900 (default 400, user 400 maps to design 80), an unused
// width axis, optical size 8..144.
void ThreeAxes(TVariationAxes& aAxes) {
  TVariationAxis* weight = aAxes.AddVariationAxis(-1);
  weight->InitByTag("wght");
  weight->Names.SetDefaultName("Weight");
  weight->minValue = 100;
  weight->defaultValue = 400;
  weight->maxValue = 900;
  // The map pairs a user value with a design value. The design limits shown in the captions come
  // from it: user 100, 400 and 900 become 20, 80 and 180.
  weight->AddMap(100, 20);
  weight->AddMap(400, 80);
  weight->AddMap(900, 180);
  TVariationAxis* width = aAxes.AddVariationAxis(-1);
  width->InitByTag("wdth");
  width->Names.SetDefaultName("Width");
  // An unused axis takes no place in a coordinate list. Optical size therefore has location index
  // 1 although it is the third axis added.
  width->axisUsed = false;
  TVariationAxis* size = aAxes.AddVariationAxis(-1);
  size->InitByTag("opsz");
  size->Names.SetDefaultName("Optical size");
  size->minValue = 8;
  size->defaultValue = 12;
  size->maxValue = 144;
  aAxes.RebuildIds();
}

TEST(VariationRows, UsedAxesGiveRowsAtTheirLocationIndexes) {
  TVariationAxes axes;
  ThreeAxes(axes);
  // Two coordinates serve three axes: 120 is for weight and 36 for optical size, with no entry for
  // the unused width.
  const TVarCoordinates design{120, 36};
  const auto rows = VariationRows(axes, design, TDisplayMode::dmDesign);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Row, 0);
  EXPECT_EQ(rows[1].Row, 1);
  EXPECT_EQ(VariationRowCaption(rows[0]), "Weight [20 - 180] (80)");
  EXPECT_DOUBLE_EQ(rows[0].Value, 120);
  const auto user = VariationRows(axes, design, TDisplayMode::dmUser);
  EXPECT_EQ(VariationRowCaption(user[0]), "Weight [100 - 900] (400)");
  // Between two map points the user value is interpolated: (120 - 80) / (180 - 80) = 0.4 of the
  // segment, and 400 + 0.4 * (900 - 400) = 600.
  EXPECT_DOUBLE_EQ(user[0].Value, 600);  // design 120 lies halfway between 80 and 180
  EXPECT_EQ(VariationRowCaption(user[1]), "Optical size [8 - 144] (12)");
  // A list shorter than a used axis's location index is refused.
  EXPECT_THROW(VariationRows(axes, TVarCoordinates{120}, TDisplayMode::dmDesign), EListError);
}

TEST(VariationRows, ARowChangeReportsEveryUsedAxisInDesignSpace) {
  TVariationAxes axes;
  ThreeAxes(axes);
  // The values are given per row, so there is one for each used axis. In design mode they pass
  // through unchanged.
  const TVarCoordinates design = CoordinatesOfRows(axes, {150, 24}, TDisplayMode::dmDesign);
  ASSERT_EQ(design.Count(), 2);
  EXPECT_FLOAT_EQ(design[0], 150);
  EXPECT_FLOAT_EQ(design[1], 24);
  // The inverse of the interpolation in VariationRows: user 650 lies halfway between 400 and 900,
  // so the design value is 80 + 0.5 * (180 - 80) = 130.
  const TVarCoordinates fromUser = CoordinatesOfRows(axes, {650, 24}, TDisplayMode::dmUser);
  EXPECT_FLOAT_EQ(fromUser[0], 130);
  // One value for two used axes throws; no partial location is returned.
  EXPECT_THROW(CoordinatesOfRows(axes, {150}, TDisplayMode::dmDesign), EListError);
}

// A row whose anchor was found, on component 2 of its glyph. Fields not set here keep their
// defaults, so tests that depend on AutoAttach, RefCount or Interpolated set these themselves.
TAnchorViewRow Row(int32_t aX, int32_t aY) {
  TAnchorViewRow row;
  row.Entry = {3, false, 2};
  row.Found = true;
  row.ClassName = "top";
  row.TypeName = "Base";
  row.X = aX;
  row.Y = aY;
  return row;
}

// The first cell is built from up to three parts: the class name, the component index and a "(+)"
// for an interpolated anchor. Component index 0 adds no number, so the class name stands alone.
TEST(AnchorView, CellsNameTheComponentAndInterpolation) {
  TAnchorViewRow row = Row(250, 700);
  EXPECT_EQ(AnchorCellText(row, 0), "top 2");
  EXPECT_EQ(AnchorCellText(row, 1), "Base");
  EXPECT_EQ(AnchorCellText(row, 2), "250");
  EXPECT_EQ(AnchorCellText(row, 3), "700");
  row.Interpolated = true;
  EXPECT_EQ(AnchorCellText(row, 0), "top 2 (+)");
  row.Entry.ComponentIndex = 0;
  row.Interpolated = false;
  EXPECT_EQ(AnchorCellText(row, 0), "top");
  // X and Y still hold 250 and 700 here, yet the cell is empty: without a found anchor the stored
  // numbers are not shown.
  row.Found = false;
  EXPECT_EQ(AnchorCellText(row, 2), "");
  EXPECT_EQ(AnchorRowIcon(row), kAnchorIconMissing);
}

// The two inputs act separately. Automatic attachment alone decides whether coordinates can be
// edited, while the icon depends on both the attachment and whether the reference count is above
// zero.
TEST(AnchorView, IconsAndEditingFollowReferencesAndAutoAttachment) {
  const struct {
    bool Auto;
    int32_t Refs;
    int Icon;
    bool Editable;
  } cases[] = {{false, 0, kAnchorIconFree, true},
               {false, 2, kAnchorIconReferenced, true},
               {true, 0, kAnchorIconAutoFree, false},
               {true, 1, kAnchorIconAutoReferenced, false}};
  for (const auto& c : cases) {
    TAnchorViewRow row = Row(0, 0);
    row.AutoAttach = c.Auto;
    row.RefCount = c.Refs;
    EXPECT_EQ(AnchorRowIcon(row), c.Icon);
    // Columns 2 and 3 are the X and Y cells, and the last argument says whether the layer is a
    // master. Column 0 stays closed even where the coordinates are open.
    EXPECT_EQ(AnchorCellEditable(row, 2, true), c.Editable);
    EXPECT_EQ(AnchorCellEditable(row, 3, true), c.Editable);
    EXPECT_FALSE(AnchorCellEditable(row, 2, false)) << "not on a non-master layer";
    EXPECT_FALSE(AnchorCellEditable(row, 0, true));
  }
}

// The result is the whole new point: the edited column takes the typed number and the other
// coordinate comes from the row, so "300" in column 2 gives (300, 700). Blanks around the number
// and a leading sign are accepted.
TEST(AnchorView, TypedCellsAreReadAsIntegersAndSameValuesChangeNothing) {
  const TAnchorViewRow row = Row(250, 700);
  const struct {
    int Column;
    const char* Text;
    // No value means nothing to change. It covers unreadable text, a fraction, a number out of
    // range, a column that holds no coordinate, and 250 typed over 250.
    std::optional<TPoint> Result;
  } cases[] = {{2, "300", TPoint{300, 700}}, {3, " -12 ", TPoint{250, -12}}, {2, "+7", TPoint{7, 700}},
               {2, "250", std::nullopt},     {2, "abc", std::nullopt},       {3, "12.5", std::nullopt},
               {2, "40000", std::nullopt},   {2, "", std::nullopt},          {1, "5", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(AnchorCellEdit(row, c.Column, c.Text), c.Result) << c.Text;
}

TEST(AnchorView, EntriesSortByClassThenKindThenComponent) {
  // Each pair isolates one level of the order. a comes before b although its component is higher,
  // so kind outranks component; b comes before c although its kind is later, so class outranks
  // kind; d has class -1 and precedes class 0.
  const TAnchorViewEntry a{0, false, 1}, b{0, true, 0}, c{1, false, 0}, d{-1, true, 0};
  EXPECT_LT(CompareAnchorEntries(a, b), 0);
  EXPECT_LT(CompareAnchorEntries(b, c), 0);
  EXPECT_LT(CompareAnchorEntries(d, a), 0);
  EXPECT_GT(CompareAnchorEntries(TAnchorViewEntry{0, false, 2}, a), 0);
  EXPECT_EQ(CompareAnchorEntries(a, a), 0);
}

// Deriving from ViewsFont gives these tests their own suite name. googletest builds a new fixture
// for each test, so glyphs added in one are absent from the next.
class GlyphPropertiesChecks : public testing::ViewsFont {};

// The name is trimmed before it is compared, so " A " collides with "A". The comparison respects
// case, so "a" is free, and the glyph being edited is left out, so "B" may keep its own name.
TEST_F(GlyphPropertiesChecks, NameProblemsInOrderOfTheRules) {
  const int32_t aIndex = Glyph("A", {'A'})->GlyphIndex();
  TGlyphContainer* b = Glyph("B", {'B'});
  const struct {
    const char* Text;
    std::string Problem;
  } cases[] = {{"", "Glyph name should not be empty"},
               {"B\"x", "Double quotation marks are not allowed in the glyph name"},
               {"A", "This name is also used by glyph " + std::to_string(aIndex)},
               {" A ", "This name is also used by glyph " + std::to_string(aIndex)},
               {"a", ""},
               {"B", ""},
               {"B.alt", ""}};
  for (const auto& c : cases) EXPECT_EQ(GlyphNameProblem(fFont, *b, c.Text), c.Problem) << c.Text;
}

TEST_F(GlyphPropertiesChecks, CodePointsOfOtherGlyphsAreNamedOrCounted) {
  TGlyphContainer* a = Glyph("A", {'A'});
  Glyph("C", {'C'});
  TGlyphContainer* b = Glyph("B", {'B'});
  // The texts are built with CodePointToStr, so the expectations hold in whichever code-point
  // notation is in force.
  const std::string A = CodePointToStr('A'), B = CodePointToStr('B'), C = CodePointToStr('C');
  EXPECT_EQ(CodePointsProblem(fFont, *b, B), "");
  EXPECT_EQ(CodePointsProblem(fFont, *b, CodePointToStr('D')), "");
  // The glyph's own code point B is passed over, which leaves one conflict, and a single conflict
  // names the code point and its glyph. Two or more conflicts are only counted.
  EXPECT_EQ(CodePointsProblem(fFont, *b, B + ", " + A),
            "Code-point (" + A + ") is already mapped to glyph (" + a->DisplayName() + ").");
  EXPECT_EQ(CodePointsProblem(fFont, *b, A + ", " + C), "2 code-points are already mapped to other glyphs.");
  EXPECT_EQ(CodePointsProblem(fFont, *b, A + ", " + A), CodePointsProblem(fFont, *b, A)) << "duplicates count once";
  EXPECT_FALSE(CodePointsProblem(fFont, *b, "B A").empty()) << "a parse error names itself";
  // The first code point in text order counts, not the lowest: C stands before A. A text without
  // any gives -1.
  EXPECT_EQ(FirstCodePointOfText(C + ", " + A), 'C');
  EXPECT_EQ(FirstCodePointOfText(""), -1);
}

// The argument is the type chosen in the panel. For gotAuto the label shows the calculated type,
// with the component count if that is a ligature.
TEST_F(GlyphPropertiesChecks, TheComponentLabelNamesTheCalculatedType) {
  TGlyphContainer* g = Glyph("f_f_i");
  g->SetOTType(TGlyphOpenTypeType::gotAuto);
  g->SetOTTypeCalc(TGlyphOpenTypeType::gotLigature);
  g->SetLigaCompCountCalc(3);
  EXPECT_EQ(GlyphTypeComponentText(*g, TGlyphOpenTypeType::gotAuto), "Ligature (3)");
  g->SetOTTypeCalc(TGlyphOpenTypeType::gotMark);
  EXPECT_EQ(GlyphTypeComponentText(*g, TGlyphOpenTypeType::gotAuto), "Mark");
  g->SetOTType(TGlyphOpenTypeType::gotLigature);
  // The set count 2 differs from the calculated 3, so the label shows the calculated one. Once
  // both are 3 there is nothing to point out and the label is empty.
  g->SetLigaCompCount(2);
  EXPECT_EQ(GlyphTypeComponentText(*g, TGlyphOpenTypeType::gotLigature), "(3)");
  g->SetLigaCompCount(3);
  EXPECT_EQ(GlyphTypeComponentText(*g, TGlyphOpenTypeType::gotLigature), "");
  // The glyph itself is still set to gotLigature; the argument decides, and a base glyph has no
  // component count to show.
  EXPECT_EQ(GlyphTypeComponentText(*g, TGlyphOpenTypeType::gotBase), "");
}

}  // namespace
}  // namespace vc
