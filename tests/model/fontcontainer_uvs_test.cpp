// Unicode variation sequences of a font: list operations, copies between
// fonts of one glyph order, and removal with their glyphs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/fontcontainer.h"
#include "runtime/utils_garbagecollector.h"

namespace vc {
namespace {

// Compares variation sequence lists as text with decimal numbers, so base 0x2A with selector
// 0xFE0F on glyph a reads "42/65039>a ". Two fonts with the same glyphs a, b and c at indexes 0 to
// 2 show how entries follow glyphs: copied lists point at the target font's glyphs, and deleted
// glyphs take their entries along.
std::string Text(const TUniVarSequences& aList) {
  std::string result;
  for (int32_t i = 0; i < aList.Count(); ++i) {
    const TUniVarSequence& s = aList.Items(i);
    result += std::to_string(s.Base) + "/" + std::to_string(s.Selector) + ">" + s.Glyph->Name() + " ";
  }
  return result;
}

class FontContainerUvs : public ::testing::Test {
protected:
  void SetUp() override {
    // This switch is shared by the whole program, so TearDown must turn it back on for later
    // tests.
    TGarbageCollector::SetActive(false);
    for (TFontContainer* f : {&fFont, &fCopy}) {
      f->BeginUpdate();
      for (const char* n : {"a", "b", "c"}) f->AddGlyph()->SetName(n);
      f->EndUpdate(false);
    }
  }
  void TearDown() override { TGarbageCollector::SetActive(true); }

  TFontContainer fFont, fCopy;
};

TEST_F(FontContainerUvs, ListOperations) {
  TUniVarSequences& uvs = fFont.UniVarSequences();
  uvs.AddSequence(0x845B, 0xE0101, fFont.Items(2));
  uvs.AddSequence(0x845B, 0xE0100, fFont.Items(1));
  uvs.AddSequence(0x8FBB, 0xFE00, fFont.Items(0));
  uvs.Insert(0, 0x2A, 0xFE0F, fFont.Items(0));
  uvs.AddSequence(0x845B, 0xE0100, fFont.Items(2));  // duplicates are kept
  EXPECT_EQ(uvs.Count(), 5);
  EXPECT_TRUE(uvs.Exists(0x845B, 0xE0100));
  // Base and selector are not interchangeable.
  EXPECT_FALSE(uvs.Exists(0xE0100, 0x845B));
  EXPECT_TRUE(uvs.Contains(fFont.Items(1)));
  EXPECT_FALSE(uvs.Contains(fCopy.Items(1)));
  uvs.SortByBase();
  // Equal bases are ordered by selector: 917760 comes before 917761, though it was added later.
  EXPECT_EQ(Text(uvs), "42/65039>a 33883/917760>b 33883/917760>c 33883/917761>c 36795/65024>a ");
  uvs.Delete(1);
  // Four entries remain, so 3 is the last valid index.
  EXPECT_THROW(uvs.Delete(4), EUniVarSequenceException);
  EXPECT_THROW(uvs.Items(-1), EUniVarSequenceException);
  EXPECT_THROW(uvs.Insert(6, 1, 2, fFont.Items(0)), EUniVarSequenceException);
  EXPECT_FALSE(uvs.ValidIndex(4));

  fCopy.UniVarSequences().Assign(uvs);
  EXPECT_EQ(Text(fCopy.UniVarSequences()), Text(uvs));
  // The text cannot tell the fonts apart, as their glyph names match; the pointer can.
  EXPECT_EQ(fCopy.UniVarSequences().Items(0).Glyph, fCopy.Items(0));

  // A copy into a font without the glyph index refuses and keeps its list.
  TFontContainer small;
  small.BeginUpdate();
  small.AddGlyph()->SetName("a");
  small.EndUpdate(false);
  small.UniVarSequences().AddSequence(1, 2, small.Items(0));
  // The list still uses c at index 2, while this font has only index 0.
  EXPECT_THROW(small.UniVarSequences().Assign(uvs), EUniVarSequenceException);
  EXPECT_EQ(small.UniVarSequences().Count(), 1);
}

TEST_F(FontContainerUvs, SequencesLeaveWithTheirGlyphs) {
  TUniVarSequences& uvs = fFont.UniVarSequences();
  uvs.AddSequence(0x41, 0xFE00, fFont.Items(0));
  uvs.AddSequence(0x42, 0xFE00, fFont.Items(1));
  uvs.AddSequence(0x43, 0xFE00, fFont.Items(2));
  fFont.BeginUpdate();
  fFont.Items(1)->MarkForDeletion();
  fFont.DeleteMarkedGlyphs();
  // Checked with the bracket still open: b's entry is already gone.
  EXPECT_EQ(Text(uvs), "65/65024>a 67/65024>c ");
  // Marked and never cleaned up by the caller: removed with the glyph.
  fFont.Items(2)->MarkForDeletion();
  fFont.EndUpdate();
  EXPECT_EQ(Text(uvs), "65/65024>a ");
  fFont.Empty();
  // The reference taken at the start still reads the font's list after it is emptied.
  EXPECT_EQ(uvs.Count(), 0);
}

}  // namespace
}  // namespace vc
