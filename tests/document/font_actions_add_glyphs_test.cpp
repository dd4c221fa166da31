// Adding glyphs and characters: the runs of inserted glyphs and their
// records, the add-glyphs undo and redo (round trip: the font comes back
// byte for byte, the redo gives the same glyphs again), glyphs from
// definitions and the custom formula.

#include <gtest/gtest.h>

#include "document/font_actions_add_glyphs.h"
#include "glyph_list_test_support.h"
#include "outline/outline_base.h"

namespace vc {
namespace testing {
namespace {

// Each test builds its own small box font, so glyph indexes start from known values, and runs one
// kind of action on it through a step driver. A round trip ends with the font undone; replaying
// its Undo2 record performs the step once more, and the checks on the new glyphs come after that.
// Record data is compared as plain integers: the number of glyphs inserted, then their indexes in
// the font as it stands after the insertion. The refusal and failure cases look instead at whether
// a step was recorded at all.
class AddGlyphsTest : public ActionTest {};

// Reads the bytes as 32-bit integers in the machine's own byte order. The division drops a tail of
// one to three bytes, so a record with stray bytes at its end would still compare equal.
std::vector<int32_t> Int32s(const std::vector<uint8_t>& aData) {
  std::vector<int32_t> values(aData.size() / 4);
  std::memcpy(values.data(), aData.data(), values.size() * 4);
  return values;
}

// Keeps the order of the list itself, so comparing the result with a record checks the order as
// well as the membership.
std::vector<int32_t> Selected(const TSelectedGlyphList& aList) {
  std::vector<int32_t> v;
  for (int32_t n = 0; n < aList.Count(); ++n) v.push_back(aList.Items(n));
  return v;
}

TEST_F(AddGlyphsTest, InsertedRunsAndTheirRecords) {
  struct TCase {
    const char* Name;
    TInsertGlyphTarget Where;
    int32_t Count;
    std::vector<int32_t> Selection;
    std::vector<int32_t> Record;  // count, then the new indexes
  };
  // Indexes count the runs inserted earlier. With 2 after glyphs 3 and 7, the first run takes 4
  // and 5, which moves old glyph 7 to 9, so the second run takes 10 and 11. The first number is
  // the total over all runs, 4 here, not the count asked for per run. For the first and last
  // targets the selection does not multiply the run.
  const TCase cases[] = {
      {"2 after glyphs 3 and 7", TInsertGlyphTarget::igtAfter, 2, {3, 7}, {4, 4, 5, 10, 11}},
      {"2 before glyphs 3 and 7", TInsertGlyphTarget::igtBefore, 2, {3, 7}, {4, 3, 4, 9, 10}},
      {"3 first", TInsertGlyphTarget::igtFirst, 3, {5}, {3, 0, 1, 2}},
      {"2 last", TInsertGlyphTarget::igtLast, 2, {}, {2, 12, 13}},
      {"none", TInsertGlyphTarget::igtAfter, 0, {1}, {0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBoxFont box(12);
    TActionSteps steps(box.Font);
    for (int32_t g : c.Selection) steps.Selection.SetSelected(g, true);
    // Taken before the action runs, as the reference for both the undo and the order of the old
    // glyphs after the redo.
    const std::vector<std::string> names = box.Names();
    TActionFontGlyphNew action(&box.Font, TActionType::atFontGlyphNew, TSelectionTarget::stFont);
    action.SetInsertGlyphTarget(c.Where);
    action.SetCount(c.Count);
    const TRoundTrip trip = FontRoundTrip(steps, box.Font, action);
    EXPECT_EQ(Int32s(trip.Performed.Record.Data), c.Record);
    EXPECT_EQ(box.Names(), names) << "undo puts every glyph back at its index";
    steps.Replay(trip.Undo2);
    EXPECT_EQ(box.Font.Count(), 12 + c.Record[0]);
    EXPECT_EQ(Selected(steps.Selection), std::vector<int32_t>(c.Record.begin() + 1, c.Record.end()));
    // The old glyphs keep their order around the new ones.
    std::vector<std::string> kept;
    // Unselected stands for old here, which holds only because the redo selects exactly the
    // inserted glyphs, as checked just above.
    for (int32_t g = 0; g < box.Font.Count(); ++g)
      if (!steps.Selection.GetSelected(g)) kept.push_back(box.Glyph(g).Name());
    EXPECT_EQ(kept, names);
  }
}

TEST_F(AddGlyphsTest, AddCharactersRedoGivesTheSameGlyphs) {
  TBoxFont box(3);
  TActionSteps steps(box.Font);
  TIntegerList codePoints;
  codePoints.Add(0x41);
  codePoints.Add(0xE9);
  TActionFontAddCharacters action(&box.Font, TActionType::atFontAddCharacters, TSelectionTarget::stFont);
  action.SetCodePoints(&codePoints);
  action.SetName("Add Characters");
  const TRoundTrip trip = RoundTrip(steps, box.Font, action);
  EXPECT_EQ(Int32s(trip.Performed.Record.Data), (std::vector<int32_t>{2, 3, 4}));
  EXPECT_EQ(box.Font.Count(), 3);
  steps.Replay(trip.Undo2);
  // Stops the test on a wrong count, since the lines below read glyphs 3 and 4 by index.
  ASSERT_EQ(box.Font.Count(), 5);
  EXPECT_EQ(box.Font.GlyphIndexByCodepoint(0x41), 3);
  EXPECT_EQ(box.Font.GlyphIndexByCodepoint(0xE9), 4);
  EXPECT_EQ(box.Glyph(3).Name(), "A");
  EXPECT_EQ(Selected(steps.Selection), (std::vector<int32_t>{3, 4}));
}

// Nothing to add still makes a step: its record is the single number 0, and the earlier selection
// of glyph 1 is cleared just as a real insertion would replace it.
TEST_F(AddGlyphsTest, AnEmptyCodePointListRecordsCountZero) {
  TBoxFont box(3);
  TActionSteps steps(box.Font);
  steps.Selection.SetSelected(1, true);
  TIntegerList none;
  TActionFontAddCharacters action(&box.Font, TActionType::atFontAddCharacters, TSelectionTarget::stFont);
  action.SetCodePoints(&none);
  const TActionSteps::TPerformed performed = steps.Perform(action);
  ASSERT_TRUE(performed.Recorded);
  EXPECT_EQ(Int32s(performed.Record.Data), std::vector<int32_t>{0});
  EXPECT_EQ(steps.Selection.Count(), 0);
  EXPECT_EQ(box.Font.Count(), 3);
}

TEST_F(AddGlyphsTest, ABadCodePointLeavesNoGlyphBehind) {
  TBoxFont box(3);
  TActionSteps steps(box.Font);
  const std::vector<uint8_t> before = Snapshot(box.Font, steps.Selection);
  TIntegerList codePoints;
  // The valid code point comes first, so the failure on -5 is met with an acceptable entry ahead
  // of it in the list. The snapshot then shows that neither a glyph nor a selection change
  // remains.
  codePoints.Add(0x42);
  codePoints.Add(-5);
  TActionFontAddCharacters action(&box.Font, TActionType::atFontAddCharacters, TSelectionTarget::stFont);
  action.SetCodePoints(&codePoints);
  const int undoCount = steps.Doc().UndoRedoRepeat().UndoCount();
  EXPECT_ANY_THROW(steps.Perform(action));
  EXPECT_EQ(steps.Doc().UndoRedoRepeat().UndoCount(), undoCount);
  EXPECT_TRUE(Snapshot(box.Font, steps.Selection) == before);
}

TEST_F(AddGlyphsTest, GlyphsFromDefinitions) {
  TBoxFont box(4);
  TActionSteps steps(box.Font);
  const TStringList formulas = {"pair=g1+g2", "solo"};
  TActionFontFormulaNew action(&box.Font, TActionType::atFontFormulaNew, TSelectionTarget::stFont);
  // The two definitions take indexes 2 and 3, which pushes old glyph g2 to index 4. The entry
  // without an equals sign gives a glyph with just that name.
  action.SetStartIndex(2);
  action.SetFormulas(&formulas);
  const TRoundTrip trip = RoundTrip(steps, box.Font, action);
  EXPECT_EQ(Int32s(trip.Performed.Record.Data), (std::vector<int32_t>{2, 2, 3}));
  steps.Replay(trip.Undo2);
  EXPECT_EQ(box.Glyph(2).Name(), "pair");
  EXPECT_EQ(box.Glyph(3).Name(), "solo");
  EXPECT_EQ(box.Glyph(2).MainOutline()->NumberOfComponentsElements(), 2);
  EXPECT_EQ(box.Glyph(4).Name(), "g2");

  // A start index outside the font is refused: no step.
  for (int32_t start : {-1, box.Font.Count() + 1}) {
    // The font is in its redone state with 6 glyphs, so the two starts tried are -1 and 7. Refusal
    // shows as an unrecorded step, not as an exception.
    TActionFontFormulaNew refused(&box.Font, TActionType::atFontFormulaNew, TSelectionTarget::stFont);
    refused.SetStartIndex(start);
    refused.SetFormulas(&formulas);
    EXPECT_FALSE(steps.Perform(refused).Recorded) << start;
  }
}

TEST_F(AddGlyphsTest, CustomFormulaRebuildsTheGlyph) {
  TBoxFont box(4);
  TActionSteps steps(box.Font);
  box.Font.BeginUpdate();
  box.Font.AddDefaultPalette();
  // Gives glyph 3 a color entry before the step, so the final count of 0 shows that the rebuild
  // removes it. The palette is added first, and the setup ends before the action so that it
  // belongs to the state the undo returns to.
  box.Glyph(3).EditColorGlyphs().Add(&box.Glyph(1), 0);
  box.Font.EndUpdate();
  steps.Selection.SetSelected(3, true);
  TActionGlyphCustomFormula action(&box.Font, TActionType::atGlyphCustomFormula, TSelectionTarget::stGlyphs);
  action.SetFormula("g1+g2");
  const TRoundTrip trip = RoundTrip(steps, box.Font, action);
  // The undone glyph is a plain box again, without components; the two for g1 and g2 appear only
  // after the replay below.
  EXPECT_EQ(box.Glyph(3).MainOutline()->NumberOfComponentsElements(), 0);
  steps.Replay(trip.Undo2);
  EXPECT_EQ(box.Glyph(3).Name(), "g3") << "the definition's name part is ignored";
  EXPECT_EQ(box.Glyph(3).MainOutline()->NumberOfComponentsElements(), 2);
  EXPECT_EQ(box.Glyph(3).ColorGlyphs().Count(), 0);
}

}  // namespace
}  // namespace testing
}  // namespace vc
