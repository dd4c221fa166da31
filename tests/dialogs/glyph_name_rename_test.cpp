// The per-row rename computation of the glyph-name dialog and the check of
// the new names: plain and expression replace with and without case,
// edit-mode lines, invalid and pathological patterns, and which new names
// are refused.

#include <gtest/gtest.h>

#include <chrono>

#include "dialogs/glyph_name_rename.h"

namespace vc {
namespace {

TEST(GlyphNameRename, FindAndReplaceCases) {
  const struct {
    bool Regex, Case;
    const char* Search;
    const char* Replace;
    const char* Name;
    const char* Expected;
    bool Matched;  // stays so for any replacement
  } cases[] = {
      {false, false, "A", "b", "Aa", "bb", true},
      {false, true, "A", "b", "Aa", "ba", true},
      {false, true, "", "x", "a.sc", "a.sc", false},
      {false, true, "aa", "a", "aaaa", "aa", true},  // occurrences do not overlap
      {false, true, "a", "a", "a", "a", true},       // matched, though the name stays
      {false, true, "x", "y", "a", "a", false},
      {true, true, "sc$", "smcp", "a.sc", "a.smcp", true},
      {true, true, "sc$", "smcp", "sc.alt", "sc.alt", false},
      {true, false, "^A", "B", "a.alt", "B.alt", true},
      {true, true, "^A", "B", "a.alt", "a.alt", false},
      {true, true, "(\\w+)\\.(\\w+)", "$2_$1", "a.sc", "sc_a", true},
      {true, true, "\\.", "", "a.b.c", "abc", true},
      {true, true, "(", "x", "a(b", "a(b", false},   // does not compile: unchanged
      {true, true, "a", "$9", "abc", "abc", true},   // a bad group reference: unchanged, tried again
      {true, true, "", "x", "abc", "abc", false},
      {true, true, "\\x{e9}", "e", "caf\xc3\xa9", "cafe", true},  // UTF mode
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Search) + " -> " + c.Replace + " on " + c.Name);
    TGlyphNameRenamer renamer;
    renamer.SetOptions({false, c.Regex, c.Case, c.Search, c.Replace});
    bool matched = !c.Matched;
    EXPECT_EQ(renamer.NewName(c.Name, nullptr, &matched), c.Expected);
    EXPECT_EQ(matched, c.Matched);
  }
}

TEST(GlyphNameRename, EditModeTakesTheRowsLineOrKeepsTheName) {
  TGlyphNameRenamer renamer;
  renamer.SetOptions({true, true, true, "a", "b"});  // the search text plays no part
  const std::string line = " x y ";
  EXPECT_EQ(renamer.NewName("a", &line), " x y ");
  EXPECT_EQ(renamer.NewName("a", nullptr), "a");
  EXPECT_FALSE(renamer.PatternValid());
}

TEST(GlyphNameRename, PatternsCompileOncePerChangeAndPathologicalOnesStayBounded) {
  TGlyphNameRenamer renamer;
  renamer.SetOptions({false, true, true, "(", ""});
  EXPECT_FALSE(renamer.PatternValid());
  renamer.SetOptions({false, true, true, "(a+)+$", "x"});
  EXPECT_TRUE(renamer.PatternValid());
  // 60,000 names that make the pattern backtrack: each stays as it is, and
  // the whole pass takes well under a second per thousand names.
  const std::string hostile(30, 'a');
  const std::string name = hostile + "!";
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 60000; ++i) ASSERT_EQ(renamer.NewName(name, nullptr), name);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 60.0);
  // The case switch recompiles.
  renamer.SetOptions({false, true, true, "A", "b"});
  EXPECT_EQ(renamer.NewName("a", nullptr), "a");
  renamer.SetOptions({false, true, false, "A", "b"});
  EXPECT_EQ(renamer.NewName("a", nullptr), "b");
}

TEST(GlyphNameRename, CheckRefusesEmptyAndDuplicateNewNames) {
  const struct {
    std::vector<std::string> Final;
    std::vector<int32_t> Changed;
    std::vector<std::string> Reasons;
  } cases[] = {
      {{".notdef", "", "b"}, {1}, {kGlyphNameEmpty}},
      {{".notdef", "b", "b"}, {1}, {kGlyphNameDuplicate}},      // equals an unchanged glyph
      {{".notdef", "b", "a"}, {1, 2}, {"", ""}},                // a and b swapped
      {{".notdef", "a b", "b"}, {1}, {""}},                     // a space is accepted
      {{".notdef", "x", "x", "c"}, {1, 2}, {kGlyphNameDuplicate, kGlyphNameDuplicate}},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckNewGlyphNames(c.Final, c.Changed), c.Reasons);
}

TEST(GlyphNameRename, HistoryKeepsFifteenUniqueEntriesNewestFirst) {
  std::vector<std::string> lines = HistoryLines("b\r\nA\n\nc\n");
  EXPECT_EQ(lines, (std::vector<std::string>{"b", "A", "c"}));
  PushHistory(lines, "a");  // re-used with another casing: moves up with it
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c"}));
  PushHistory(lines, "");
  EXPECT_EQ(lines.size(), 3u);
  for (int i = 0; i < 20; ++i) PushHistory(lines, "x" + std::to_string(i));
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines.front(), "x19");
  EXPECT_EQ(lines.back(), "x5");
  EXPECT_EQ(HistoryLines(HistoryText(lines)), lines);
}

}  // namespace
}  // namespace vc
