/*
 * These tests run TTextSearch over short strings and compare its results as compact text, so each
 * expectation shows status and position together. Find and ReplaceAll both take a scope as start
 * and end offsets; Find also takes a starting offset and a direction. Offsets count UTF-8 bytes,
 * not characters.
 */
#include "designer/code_editor_search.h"

#include <gtest/gtest.h>

#include <string>

namespace vc {
namespace {

// "start-end" of the match, "none" or "limit".
std::string Found(const TSearchMatch& m) {
  if (m.Status == TSearchStatus::ssNotFound) return "none";
  if (m.Status == TSearchStatus::ssTooComplex) return "limit";
  return std::to_string(m.Start) + "-" + std::to_string(m.End);
}

std::string Replaced(const std::string& aText, const std::string& aPattern, const TTextSearchOptions& aOptions,
                     const std::string& aReplacement) {
  TTextSearch search(aPattern, aOptions);
  const TReplaceResult r = search.ReplaceAll(aText, 0, aText.size(), aReplacement);
  if (r.Status == TSearchStatus::ssTooComplex) return "limit";
  if (r.Status == TSearchStatus::ssNotFound) return "none";
  std::string text = aText;
  // Only the reported span is exchanged; the text around it comes from the original.
  text.replace(r.SpanStart, r.SpanEnd - r.SpanStart, r.Replacement);
  return text + " (" + std::to_string(r.Count) + ")";
}

TEST(CodeEditorSearch, FindsWithTheOptions) {
  // The three flags are, in order, case-sensitive, whole words and regular expression.
  const TTextSearchOptions plain{}, cased{true, false, false}, words{false, true, false}, regex{false, false, true};
  struct TCase {
    const char* Text;
    const char* Pattern;
    TTextSearchOptions Options;
    size_t From;
    bool Backwards;
    const char* Expected;
  };
  // Searching backwards, a match must end at or before From: in "Sub sub", From 7 finds 4-7, while
  // From 6 falls back to 0-3. In the accented whole-word case the first "sub" touches a letter of
  // two bytes, so the match is the one at 6-9.
  const TCase cases[] = {
      {"Sub sub", "sub", plain, 0, false, "0-3"},
      {"Sub sub", "sub", cased, 0, false, "4-7"},
      {"Sub sub", "sub", plain, 1, false, "4-7"},
      {"Sub sub", "sub", plain, 7, true, "4-7"},
      {"Sub sub", "sub", plain, 6, true, "0-3"},
      {"Sub sub", "sub", cased, 3, true, "none"},
      // Plain text is literal, also when it looks like an expression.
      {"a.b a+b", "a+b", plain, 0, false, "4-7"},
      {"a.b a+b", "a.b", regex, 1, false, "4-7"},
      // Whole words: letters, digits, "_" and non-ASCII join a word.
      {"subtable sub_x sub", "sub", words, 0, false, "15-18"},
      {"\xC3\xA9sub sub", "sub", words, 0, false, "6-9"},
      // Case-insensitive matching knows non-ASCII letters.
      {"x \xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9", plain, 0, false, "2-7"},
      {"lookup; lookupflag", "^\\w+;$", regex, 0, false, "none"},
      {"a\nlookup;\n", "^\\w+;$", regex, 0, false, "2-9"},
  };
  for (const TCase& c : cases) {
    TTextSearch search(c.Pattern, c.Options);
    ASSERT_TRUE(search.Valid()) << c.Pattern;
    const std::string text = c.Text;
    EXPECT_EQ(Found(search.Find(text, 0, text.size(), c.From, c.Backwards)), c.Expected) << c.Text << " / " << c.Pattern;
  }
  // The scope limits the matches.
  TTextSearch search("sub", plain);
  // The text has matches at 0-3, 4-7 and 8-11, but only 4-7 lies wholly within 2 to 8. A From of
  // 0, before the scope, is accepted.
  EXPECT_EQ(Found(search.Find("sub sub sub", 2, 8, 0, false)), "4-7");
  EXPECT_EQ(Found(search.Find("sub sub sub", 2, 8, 8, true)), "4-7");
  EXPECT_EQ(Found(search.Find("sub sub sub", 5, 11, 5, false)), "8-11");
}

TEST(CodeEditorSearch, EmptyMatchesMoveOn) {
  TTextSearch empty("x*", {false, false, true});
  EXPECT_EQ(Found(empty.Find("ab", 0, 2, 1, false)), "1-1");
  // The last argument refuses an empty match at From itself, so the search moves from 1 to 2.
  // Without it, a repeated search would stay in place; at the end of the text nothing is left to
  // find.
  EXPECT_EQ(Found(empty.Find("ab", 0, 2, 1, false, true)), "2-2");
  EXPECT_EQ(Found(empty.Find("ab", 0, 2, 2, false, true)), "none");
  EXPECT_EQ(Replaced("ab", "x*", {false, false, true}, "-"), "-a-b- (3)");
  // The accented letter takes two bytes but gets no replacement between them, hence three matches
  // and not four.
  EXPECT_EQ(Replaced("\xC3\xA9" "b", "x*", {false, false, true}, "-"), "-\xC3\xA9-b- (3)");
}

TEST(CodeEditorSearch, ReplacesEveryMatch) {
  EXPECT_EQ(Replaced("sub a by b; sub c by d;", "sub (\\w) by (\\w)", {false, false, true}, "sub $2 by $1"),
            "sub b by a; sub d by c; (2)");
  // In a plain search "$1" is ordinary text on both sides, whereas the expression above fills in
  // its groups.
  EXPECT_EQ(Replaced("a$1a", "a", {}, "$1"), "$1$1$1 (2)");
  EXPECT_EQ(Replaced("Sub sub", "sub", {true, false, false}, "pos"), "Sub pos (1)");
  EXPECT_EQ(Replaced("abc", "x", {}, "y"), "none");
  // Only the changed span is handed back.
  TTextSearch search("b", {});
  // The span runs from the first match at 1 to the end of the last at 4, so the unchanged "c"
  // between them is part of the replacement.
  const TReplaceResult r = search.ReplaceAll("abcb d", 0, 6, "XY");
  EXPECT_EQ(r.SpanStart, 1u);
  EXPECT_EQ(r.SpanEnd, 4u);
  EXPECT_EQ(r.Replacement, "XYcXY");
}

TEST(CodeEditorSearch, RunsStopAtTheLimits) {
  // The final "b" rules out a match, and 30 letters can be split into groups in 2^29 ways, so a
  // backtracking search reaches its limit. That is reported apart from "none", in both directions
  // and when replacing.
  const std::string text = std::string(30, 'a') + "b";
  TTextSearch search("(a+)+$", {false, false, true});
  ASSERT_TRUE(search.Valid());
  EXPECT_EQ(Found(search.Find(text, 0, text.size(), 0, false)), "limit");
  EXPECT_EQ(Found(search.Find(text, 0, text.size(), text.size(), true)), "limit");
  EXPECT_EQ(Replaced(text, "(a+)+$", {false, false, true}, "x"), "limit");
  // A pattern that does not compile leaves an error text, and Find then reports no match.
  TTextSearch broken("(a", {false, false, true});
  EXPECT_FALSE(broken.Valid());
  EXPECT_FALSE(broken.Error().empty());
  EXPECT_EQ(Found(broken.Find("(a", 0, 2, 0, false)), "none");
}

}  // namespace
}  // namespace vc
