// Completing a Unicode block: one step adding the printing code points the
// font lacks; nothing for a block already complete.

#include <gtest/gtest.h>

#include "fontdata/unicode_blocks.h"
#include "glyph_list_test_support.h"

namespace vc {
namespace testing {
namespace {

class CompleteUnicodeBlockTest : public ActionTest {};

TEST_F(CompleteUnicodeBlockTest, AddsTheMissingCharactersInOneStepAndNothingWhenComplete) {
  TBoxFont box(3);  // U+E000..U+E002
  TActionSteps steps(box.Font);
  TTrueTypeFontManager& doc = steps.Doc();
  // U+E000..U+E007 plus a control character, which is never added.
  const TUnicodeBlock block(0xE000, 0xE007, 8, "Private Use");
  const TUnicodeBlock controls(0x0000, 0x0002, 3, "Controls");
  const int32_t glyphs = box.Font.Count();
  doc.CompleteUnicodeBlock(block);
  ASSERT_EQ(doc.UndoRedoRepeat().UndoCount(), 1);
  EXPECT_EQ(doc.UndoRedoRepeat().GetCurrentUndoName(), "Complete Category");
  EXPECT_EQ(box.Font.Count(), glyphs + 5);
  for (int32_t cp = 0xE000; cp <= 0xE007; ++cp) EXPECT_GE(box.Font.GlyphIndexByCodepoint(cp), 0) << std::hex << cp;
  // Complete now, and the control characters do not print: no step.
  doc.CompleteUnicodeBlock(block);
  doc.CompleteUnicodeBlock(controls);
  EXPECT_EQ(doc.UndoRedoRepeat().UndoCount(), 1);
  doc.PerformUndo(1);
  EXPECT_EQ(box.Font.Count(), glyphs);
  EXPECT_LT(box.Font.GlyphIndexByCodepoint(0xE003), 0);
}

}  // namespace
}  // namespace testing
}  // namespace vc
