/*
 * Shapes short texts with a font to which no lookups are added and checks how characters are
 * replaced all the same: sara am split in Thai and Lao, parentheses mirrored from right to left,
 * accents composed. A test fills a run, calls Prepare and then ScriptShapeOpenType on a segment,
 * and compares the glyph names, in places the trace too. Where the text is a TSmartText, the links
 * between its items and the glyphs are checked in both directions.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "fontdata/smart_text.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/box_glyph_font.h"
#include "runtime/utils_format.h"

namespace vc {
namespace {

// Box glyphs for Thai, Lao, parentheses, Hebrew, e, é and the combining acute.
class PreShapingTest : public testing::BoxGlyphFont {
protected:
  void SetUp() override {
    BoxGlyphFont::SetUp();
    Glyph(".notdef", -1, 500, 50, 0, 450, 700);
    // The choice of glyphs decides the results: é is here to be composed, while a and the cedilla
    // have only their separate glyphs.
    for (int32_t c : std::initializer_list<int32_t>{0x0E01, 0x0E33, 0x0E4D, 0x0E32, 0x0E81, 0x0EB3, 0x0ECD, 0x0EB2, 0x0EB4, '(', ')', 0x05D0, 'e',
                      0xE9, 0x0301, 'a', 0x0327})
      Glyph(SafeFormat("uni%.4X", {c}), c, 500, 50, 0, 450, 700);
  }
  TBaseLayer* Layer() { return fFont.LayerInstance().Layer(); }
  static std::string Names(const TScriptSegment& aSegment) {
    std::string out;
    for (int32_t i = 0; i < aSegment.Count(); ++i) out += (i ? " " : "") + aSegment.Items(i)->Glyph()->Name();
    return out;
  }
  // The trace as nested brackets: a group's children follow its name inside the same pair, so one
  // string pins both wording and depth.
  static std::string Plain(const TOTLFDebugActions& aNode) {
    std::string out;
    for (int32_t i = 0; i < aNode.Count(); ++i) {
      const auto* node = aNode.Items(i);
      out += "[" + node->DisplayName();
      if (const auto* group = dynamic_cast<const TOTLFDebugActions*>(node)) out += Plain(*group);
      out += "]";
    }
    return out;
  }
};

TEST_F(PreShapingTest, ThaiSaraAmSplitsAndHandsOverItsItem) {
  // Declared before the run and so destroyed after it, because freeing a run clears the
  // destinations held by the text's items.
  TSmartText text;
  text.SetText("\xE0\xB8\x81\xE0\xB8\xB3");  // U+0E01 U+0E33
  TGlyphRun run(&fFont);
  run.SetTraced(true);
  run.AddSmartText(text, Layer());
  run.Prepare(0);
  ASSERT_EQ(run.Count(), 1);
  TScriptSegment* segment = run.Items(0);
  EXPECT_EQ(segment->Script(), ShapingTag("thai"));
  segment->ScriptShapeOpenType();
  EXPECT_EQ(Names(*segment), "uni0E01 uni0E4D uni0E32");
  EXPECT_EQ(segment->Items(1)->SmartChar(), text.Items(1));
  EXPECT_EQ(text.Items(1)->Destination(), segment->Items(1));
  EXPECT_EQ(Plain(*segment->DebugData()),
            "[Analyze characters; index 1 :saraam-thai -> nikhahitcomb-thai and saraaa-thai]");
  // Forcing the glyph that took the item makes it an item of its own.
  ASSERT_TRUE(text.ForceCharacter(segment->Items(1)));
  // The count stays at two: item 1 changes from U+0E33 to U+0E4D, and the other half of the split,
  // U+0E32, gets no item.
  EXPECT_EQ(text.Count(), 2);
  EXPECT_EQ(text.Items(1)->CodePoint(), 0x0E4D);
}

TEST_F(PreShapingTest, LaoSaraAmOnlyAfterAMark) {
  TGlyphRun run(&fFont);
  run.SetTraced(true);
  run.AddString("\xE0\xBA\x81\xE0\xBA\xB4\xE0\xBA\xB3\xE0\xBA\x81\xE0\xBA\xB3", Layer());  // ກ ິ ຳ ກ ຳ
  run.Prepare(0);
  TScriptSegment* segment = run.Items(0);
  ASSERT_EQ(segment->Script(), ShapingTag("lao "));
  segment->ScriptShapeOpenType();
  // The first sara am follows a mark, so it splits and its U+0ECD goes in front of that mark,
  // U+0EB4. The second directly follows a consonant and stays whole.
  EXPECT_EQ(Names(*segment), "uni0E81 uni0ECD uni0EB4 uni0EB2 uni0E81 uni0EB3");
}

TEST_F(PreShapingTest, MirroringInRightToLeftSegments) {
  TGlyphRun run(&fFont);
  run.SetTraced(true);
  run.AddString("\xD7\x90(", Layer());
  run.AddString("a", Layer());
  run.AddString("(", Layer());
  run.Prepare(0);
  // Three strings, two segments: each parenthesis joins the letter before it, which gives it that
  // letter's direction.
  ASSERT_EQ(run.Count(), 2);
  run.Items(0)->ScriptShapeOpenType();
  run.Items(1)->ScriptShapeOpenType();
  EXPECT_EQ(Names(*run.Items(0)), "uni05D0 uni0029");
  EXPECT_EQ(Names(*run.Items(1)), "uni0061 uni0028");  // left to right: unchanged
  EXPECT_EQ(Plain(*run.Items(0)->DebugData()), "[Character Level Mirroring[Index: 1 - uni0028 -> uni0029]]");
}

TEST_F(PreShapingTest, NormalisationComposesClusters) {
  TSmartText text;
  text.SetText("ae\xCC\x81");  // a, e, combining acute
  TGlyphRun run(&fFont);
  run.SetTraced(true);
  run.AddSmartText(text, Layer());
  run.Prepare(0);
  TScriptSegment* segment = run.Items(0);
  segment->ScriptShapeOpenType();
  EXPECT_EQ(Names(*segment), "uni0061 uni00E9");
  EXPECT_EQ(Plain(*segment->DebugData()), "[Normalization[Index 1 :  uni0065 uni0301 ->  uni00E9]]");
  // Both items of the cluster now point at the composed glyph.
  EXPECT_EQ(text.Items(1)->Destination(), segment->Items(1));
  EXPECT_EQ(text.Items(2)->Destination(), segment->Items(1));
  // Two items lead to the glyph, but the glyph leads back only to the first of them, the e.
  EXPECT_EQ(segment->Items(1)->SmartChar(), text.Items(1));
  // a with cedilla has no composed glyph here: the cluster stays.
  run.ClearAndInit(false);
  run.AddString("a\xCC\xA7", Layer());
  run.Prepare(0);
  // The segment is fetched from the run again, since ClearAndInit discarded the earlier ones.
  run.Items(0)->ScriptShapeOpenType();
  EXPECT_EQ(Names(*run.Items(0)), "uni0061 uni0327");
  // Hebrew is never normalised.
  run.ClearAndInit(false);
  run.AddString("\xD7\x90", Layer());
  run.Prepare(0);
  EXPECT_EQ(run.Items(0)->Script(), ShapingTag("hebr"));
}

}  // namespace
}  // namespace vc
