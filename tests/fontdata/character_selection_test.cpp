/*
 * Exercises TCharacterSelection, an ordered list of code points that can be filled from number
 * text, plain strings or a binary stream and written back as text. A notation number selects how
 * values are spelled: 0 is decimal, 1 is hex with $, 2 is hex with 0x and 3 is bare hex. Most
 * tests run text through the parser and compare the resulting list, the error message or the
 * rewritten text. Calls without a notation argument depend on program-wide state, so tests that
 * use them hold a NotationGuard.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fontdata/character_selection.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_numbers.h"

namespace vc {
namespace {

std::vector<int32_t> ValuesOf(const TCharacterSelection& s) { return s.Items(); }

// Restores the program-wide notation after a test changes it.
class NotationGuard {
public:
  // The old notation is read in the initialiser list, before the body overwrites it; the other
  // order would save the new value.
  explicit NotationGuard(uint8_t aNotation) : fSaved(GetCodePointNotation()) { SetCodePointNotation(aNotation); }
  ~NotationGuard() { SetCodePointNotation(fSaved); }

private:
  uint8_t fSaved;
};

// Each text is parsed, compared as values and written back in the same notation. A prefixed number
// is accepted in notations 0 to 2 whatever the notation is, so "0x41 $41 65" gives 65 three times.
// Only runs of three or more become a range on output: 12, 13 stays two items while "1-2, 3"
// becomes 1-3. The hex output here is padded to an even digit count, as in 01F600.
TEST(CharacterSelection, ParsesEachNotation) {
  struct Case {
    uint8_t notation;
    const char* text;
    std::vector<int32_t> values;
    const char* written;  // ToStringEx without sorting
  } cases[] = {
      {0, "65-67, 97", {65, 66, 67, 97}, "65-67, 97"},
      {1, "$41 $42", {0x41, 0x42}, "$41, $42"},
      {0, "0x41 $41 65", {65, 65, 65}, "65, 65, 65"},
      {1, "0x41,$41,65", {65, 65, 65}, "$41, $41, $41"},
      {2, "0x41-0x43 ,  90", {65, 66, 67, 90}, "0x41-0x43, 0x5A"},
      {3, "41", {65}, "41"},
      {3, "20AC-20AE 1F600", {0x20AC, 0x20AD, 0x20AE, 0x1F600}, "20AC-20AE, 01F600"},
      {0, "  10, 12-13,  5  ", {10, 12, 13, 5}, "10, 12, 13, 5"},
      {0, "1-2, 3", {1, 2, 3}, "1-3"},
      {1, "", {}, ""},
      {0, "1114111", {0x10FFFF}, "1114111"},
  };
  for (const auto& c : cases) {
    // A fresh selection for each case keeps values of an earlier case out of the comparison.
    TCharacterSelection s;
    EXPECT_EQ(s.ParseCharacters(c.notation, c.text), "") << c.text;
    EXPECT_EQ(ValuesOf(s), c.values) << c.text;
    EXPECT_EQ(s.ToStringEx(c.notation, false), c.written) << c.text;
  }
}

// Parsing stops at the first fault and returns its message, but values completed before it stay in
// the selection. For "65 - 67" the space ends 65, which is kept, and the lone dash is the fault.
// For "70-65" the range fails as a whole, so not even 70 is added. Overlong content is quoted only
// up to 16 characters.
TEST(CharacterSelection, ReportsTheFirstFault) {
  struct Case {
    uint8_t notation;
    const char* text;
    const char* message;
    std::vector<int32_t> kept;
  } cases[] = {
      {3, "0x41", "Unexpected content [0x41].", {}},
      {0, "65 - 67", "Unexpected character [-] near [- 67].", {65}},
      {0, "70-65", "Invalid end of range [70-65].", {}},
      {0, "65,", "Unexpected end of content [65,].", {65}},
      {0, "65-66, ", "Unexpected end of content [65-66,].", {65, 66}},
      {3, "D800", "Invalid code-point [D800].", {}},
      {0, "1114112", "Invalid code-point [1114112].", {}},
      {0, "65;66", "Unexpected character [;] near [65;66].", {}},
      {0, "1 2 3 4 5 6 7 8 9 x", "Unexpected character [x] near [x].", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {0, "12345678901234567890", "Unexpected content [1234567890123456].", {}},
      {0, "10 ,12", "Unexpected character [,] near [,12].", {10}},
      {0, "65-x", "Unexpected character [x] near [65-x].", {}},
      {0, "65-", "Unexpected content [65-].", {}},
      {1, "\xC3\xA9", "Unexpected character [\xC3\xA9] near [\xC3\xA9].", {}},
  };
  for (const auto& c : cases) {
    TCharacterSelection s;
    EXPECT_EQ(s.ParseCharacters(c.notation, c.text), c.message) << c.text;
    EXPECT_EQ(ValuesOf(s), c.kept) << c.text;
  }
}

TEST(CharacterSelection, RaisingAndTryFormsUseTheCurrentNotation) {
  // Notation 3 makes "41" mean 0x41 and rejects the 0x prefix. The guard must outlive all calls
  // below that pass no notation.
  NotationGuard guard(3);
  TCharacterSelection s;
  s.AssignCharactersEx("41-42");
  EXPECT_EQ(ValuesOf(s), (std::vector<int32_t>{0x41, 0x42}));
  EXPECT_EQ(s.ToStringEx(false), "41, 42");
  try {
    s.AssignCharactersEx("0x41");
    FAIL() << "no exception";
  } catch (const ECharacterSelectionException& e) {
    EXPECT_STREQ(e.what(), "Unexpected content [0x41].");
  }
  // A failed try returns false instead of throwing, yet it has already replaced the old content:
  // 41 was read before the trailing comma failed. Callers that need the previous values must keep
  // a copy.
  EXPECT_FALSE(s.TryAssignCharactersEx("41,"));
  EXPECT_EQ(ValuesOf(s), (std::vector<int32_t>{0x41}));
  // An explicit notation overrides the current one, so "65" is read as decimal here.
  EXPECT_TRUE(s.TryAssignCharactersEx(0, "65"));
  EXPECT_EQ(ValuesOf(s), (std::vector<int32_t>{65}));
}

// Unsorted output folds only neighbours that rise by one, so 3, 3, 4 stays separate. Sorted, the
// list is 3, 3, 4, 5, 6, 7, 9, 10; the repeated 3 breaks the run, and the range starts at the
// second 3.
TEST(CharacterSelection, WritingFoldsRuns) {
  TCharacterSelection s;
  for (int v : {5, 6, 7, 9, 10, 3, 3, 4}) s.Add(v);
  EXPECT_EQ(s.ToStringEx(0, false), "5-7, 9, 10, 3, 3, 4");
  EXPECT_EQ(s.ToStringEx(2, true), "0x03, 0x03-0x07, 0x09, 0x0A");
}

TEST(CharacterSelection, DuplicatesAndMatching) {
  TCharacterSelection s;
  for (int v : {5, 3, 5, 3}) s.Add(v);
  // The return value is the number of entries removed. The first occurrence of each value survives
  // in its place, hence 5, 3 and not 3, 5.
  EXPECT_EQ(s.RemoveDuplicates(), 2);
  EXPECT_EQ(ValuesOf(s), (std::vector<int32_t>{5, 3}));

  TCharacterSelection t;
  for (int v : {5, 3, 5, 3}) t.Add(v);
  EXPECT_EQ(t.SortAndRemoveDuplicates(), 2);
  EXPECT_EQ(ValuesOf(t), (std::vector<int32_t>{3, 5}));

  TCharacterSelection u;
  u.Add(5);
  u.Add(3);
  EXPECT_TRUE(s.MatchesEx(u));
  EXPECT_EQ(ValuesOf(u), (std::vector<int32_t>{3, 5}));  // both are sorted
  // Matching sorts but does not drop duplicates: u is now 3, 3, 5 against 3, 5 and differs.
  u.Add(3);
  EXPECT_FALSE(s.MatchesEx(u));
}

// The string is decoded as UTF-8 into code points, and each call replaces the previous content.
// The space and the tab leave no entry in the list.
TEST(CharacterSelection, AssignString) {
  TCharacterSelection s;
  s.AssignStringEx("A B");
  EXPECT_EQ(ValuesOf(s), (std::vector<int32_t>{0x41, 0x42}));
  s.AssignStringEx("\t\xE2\x82\xAC\xF0\x9F\x98\x80", true);
  EXPECT_EQ(ValuesOf(s), (std::vector<int32_t>{0x20AC, 0x1F600}));
}

TEST(CharacterSelection, ConvertText) {
  // Equal source and target notations return the text untouched, without parsing, which is why
  // invalid text passes.
  EXPECT_EQ(ConvertCharacterTextEx(0, 0, "not parsed"), "not parsed");
  // The text parses to 66, 65, 66, 67; the second 66 is dropped and the order kept. No rising run
  // of three remains, so nothing folds.
  EXPECT_EQ(ConvertCharacterTextEx(0, 1, "66, 65-67"), "$42, $41, $43");
  EXPECT_THROW(ConvertCharacterTextEx(0, 1, "65,"), ECharacterSelectionException);
  NotationGuard guard(0);
  // These two forms convert between the current notation, decimal here, and notation 1, in
  // opposite directions.
  EXPECT_EQ(ConvertCharacterText("8364"), "$20AC");
  EXPECT_EQ(ConvertCharacterTextBack("$20AC-$20AE"), "8364-8366");
}

TEST(CharacterSelection, DisplayStrings) {
  EXPECT_EQ(CodePointToDisplayString(0x41, false), "A");
  EXPECT_EQ(CodePointToDisplayString(-1, false), " ");
  EXPECT_EQ(CodePointToDisplayString(0x20AC, false), "\xE2\x82\xAC");
  EXPECT_EQ(CodePointToDisplayString(0x1F600, false), "\xF0\x9F\x98\x80");
  EXPECT_EQ(CodePointToDisplayString(0xD800, false), "\xEF\xBF\xBD");
  // With the flag set, the 0xF000 offset is taken off first: 0xF041 shows as 0x41. Values outside
  // that block, and 0xF07F, give an empty string.
  EXPECT_EQ(CodePointToDisplayString(0xF041, true), "A");
  EXPECT_EQ(CodePointToDisplayString(0x41, true), "");
  EXPECT_EQ(CodePointToDisplayString(0xF07F, true), "");
  // 0x1F600 less 0x10000 is 0xF600. Its top ten bits, 0x3D, are added to 0xD800 and its low ten
  // bits, 0x200, to 0xDC00.
  EXPECT_EQ(HighSurrogateOf(0x1F600), 0xD83D);
  EXPECT_EQ(LowSurrogateOf(0x1F600), 0xDE00);
}

TEST(CharacterSelection, Version13Stream) {
  TMemoryStream s;
  // A big-endian 32-bit count of 2, followed by two big-endian 32-bit code points.
  const uint8_t bytes[] = {0, 0, 0, 2, 0, 0, 0x20, 0xAC, 0, 0, 0, 0x41};
  s.WriteBuffer(bytes, sizeof bytes);
  // Writing leaves the position at the end, so it is rewound before loading.
  s.SetPosition(0);
  TCharacterSelection sel;
  sel.LoadFromStreamVL13(s);
  EXPECT_EQ(ValuesOf(sel), (std::vector<int32_t>{0x20AC, 0x41}));

  TMemoryStream truncated;
  // Eight bytes hold the count and the first value only, so reading the promised second value must
  // throw.
  truncated.WriteBuffer(bytes, 8);
  truncated.SetPosition(0);
  EXPECT_THROW(sel.LoadFromStreamVL13(truncated), EReadException);
}

}  // namespace
}  // namespace vc
