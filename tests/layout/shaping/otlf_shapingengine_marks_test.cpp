// The mark-class checkers of the invalid-mark pass, and the selection
// toggle of glyph lists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layout/shaping/otlf_shapingengine_marks.h"
#include "shaping_fixture.h"

namespace vc {
namespace {

struct TCheckerCase {
  const char* Name;
  uint32_t Script;
  std::vector<int32_t> Marks;  // on one base
  bool Valid;
};

// Marks clash by class, not only when equal: fatha with kasra fails although the code points
// differ, while fatha with shadda passes. Marks without a class never count, so U+0615 may even
// repeat. The verdict is read once, after the last mark.
TEST(InvalidCombiningMarks, CheckersJudgeTheMarksOfOneBase) {
  const TCheckerCase cases[] = {
      {"fatha-kasra", ShapingTag("arab"), {0x064E, 0x0650}, false},
      {"fatha-shadda", ShapingTag("arab"), {0x064E, 0x0651}, true},
      {"two-fathas", ShapingTag("arab"), {0x064E, 0x064E}, false},
      {"hamza-above-below", ShapingTag("arab"), {0x0654, 0x0655}, false},
      {"unclassed-marks", ShapingTag("arab"), {0x0615, 0x0615, 0x064E}, true},
      {"patah-qamats", ShapingTag("hebr"), {0x05B7, 0x05B8}, true},
      {"two-patahs", ShapingTag("hebr"), {0x05B7, 0x05B7}, false},
      {"shin-and-sin-dot", ShapingTag("hebr"), {0x05C1, 0x05C2}, false},
      {"two-accents-of-one-class", ShapingTag("hebr"), {0x0591, 0x05A3}, false},
      {"thai-two-tone-marks", ShapingTag("thai"), {0x0E48, 0x0E49}, false},
      {"thai-above-and-below", ShapingTag("thai"), {0x0E34, 0x0E38, 0x0E48}, true},
      {"lao-two-below-classes", ShapingTag("lao "), {0x0EB8, 0x0EBC}, true},
      {"lao-two-tone-marks", ShapingTag("lao "), {0x0EC8, 0x0ECB}, false},
  };
  for (const TCheckerCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TAbstractInvalidCombiningMarks> checker = InvalidCombiningMarksFor(c.Script);
    ASSERT_TRUE(checker);
    checker->Reset();
    for (int32_t mark : c.Marks) checker->AddMark(mark);
    EXPECT_EQ(checker->IsValid(), c.Valid);
    // This matters for the rejected rows: after two fathas the verdict is false, and Reset must
    // clear it so that one checker can serve base after base. No marks at all count as valid.
    checker->Reset();
    EXPECT_TRUE(checker->IsValid());
  }
  // A script without a checker gives a null pointer, so a caller has to test the result before
  // using it.
  EXPECT_FALSE(InvalidCombiningMarksFor(ShapingTag("latn")));
}

class GlyphListTest : public testing::ShapingFixture {};

// Merge takes the other list in order, removing a glyph that is present and appending one that is
// absent: {a, b} with {a, c} drops a and gains c.
TEST_F(GlyphListTest, MergeTogglesTheOtherListsGlyphs) {
  fRun = std::make_unique<TGlyphRun>(&fFont);
  fRun->AddString("abcd", Layer());
  TScriptSegment& segment = *fRun->Items(0);
  TGlyphPositioning* a = segment.Items(0);
  TGlyphPositioning* b = segment.Items(1);
  TGlyphPositioning* c = segment.Items(2);
  TGlyphPositioning* d = segment.Items(3);
  struct TCase {
    TGlyphPositioningList Into, Other, Expected;
  };
  // In the last row the first a takes a out, leaving c, and the second appends it again: c, a. The
  // comparison includes the order, so toggling twice is not the same as no change.
  const TCase cases[] = {
      {{a, b}, {a, c}, {b, c}},
      {{}, {a, b}, {a, b}},
      {{a, b, c}, {b}, {a, c}},
      // A glyph toggled back in goes to the end, where it was appended last.
      {{a}, {b, d, b, b}, {a, d, b}},
      {{a, c}, {a, a}, {c, a}},
  };
  for (const TCase& test : cases) {
    TGlyphPositioningList list = test.Into;
    list.Merge(test.Other);
    EXPECT_EQ(list, test.Expected);
  }
}

}  // namespace
}  // namespace vc
