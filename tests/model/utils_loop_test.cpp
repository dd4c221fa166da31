/*
 * Checks that ranges of glyph names are recognised, expanded into name lists and compressed back
 * into text. GetLoopInfo is tested first, as it decides from two end names whether they span a
 * range and of which kind; then expansion, run finding and quoting get tables of inputs and
 * results. The last test closes the circle: real and random lists are compressed, expanded again
 * and compared. Tests that expand text call EnsureReferenceData first.
 */
#include "model/utils_loop.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>
#include <unordered_set>

#include "model_test_support.h"

namespace vc {
namespace {

using Names = std::vector<std::string>;

// The list starts with a stale entry, so a comparison also proves that expansion replaces the old
// content instead of appending to it. Empty text must therefore give an empty list.
Names Expand(const std::string& aText, bool* aComplete = nullptr) {
  Names out{"stale"};
  const bool complete = ExpandGlyphNameRanges({aText}, out);
  if (aComplete) *aComplete = complete;
  return out;
}

Names Sequence(const std::string& aBefore, std::initializer_list<const char*> aValues, const std::string& aAfter) {
  Names out;
  for (const char* v : aValues) out.push_back(aBefore + v + aAfter);
  return out;
}

TEST(GlyphNameRanges, LoopInfoOfNamePairs) {
  // The values depend on the type: character codes for ltChar and ltDigit ('0' to '9' for zero to
  // nine), parsed numbers for ltHex and ltNumber. A refused pair mostly gives -1, but Z to A keeps
  // both codes, so the type alone tells whether there is a loop.
  const struct {
    std::string first, last;
    TLoopType type;
    int32_t length, vFirst, vLast;
    std::string before, after;
  } cases[] = {
      {"A", "Z", TLoopType::ltChar, 1, 'A', 'Z', "", ""},
      {"Z", "A", TLoopType::ltNone, 1, 'Z', 'A', "", ""},
      {"a.sc", "c.sc", TLoopType::ltChar, 1, 'a', 'c', "", ".sc"},
      {"A.sc", "C", TLoopType::ltNone, 0, -1, -1, "", ""},
      {"uni0041", "uni0043", TLoopType::ltHex, 4, 0x41, 0x43, "uni", ""},
      {"uni41.sc", "uni43.sc", TLoopType::ltHex, 4, 0x41, 0x43, "uni", ".sc"},
      {"u1F600", "u1F602", TLoopType::ltHex, 5, 0x1F600, 0x1F602, "u", ""},
      {"u0041", "x0043", TLoopType::ltHex, 4, 0x41, 0x43, "u", ""},
      {"$41", "$43", TLoopType::ltHex, 4, 0x41, 0x43, "$", ""},
      {"0x10000", "0x10002", TLoopType::ltHex, 5, 0x10000, 0x10002, "0x", ""},
      {"01", "12", TLoopType::ltNumber, 2, 1, 12, "", ""},
      {"zero", "nine", TLoopType::ltDigit, 4, '0', '9', "", ""},
      {"one.osf", "three.osf", TLoopType::ltDigit, 0, '1', '3', "", ".osf"},
      {"1", "12", TLoopType::ltNone, 0, -1, -1, "", ""},
      {".a", ".c", TLoopType::ltNone, 0, -1, -1, "", ""},
      {"\xCE\xB1", "\xCF\x89", TLoopType::ltChar, 1, 0x3B1, 0x3C9, "", ""},  // alpha-omega
  };
  for (const auto& c : cases) {
    const TLoopInfo info = GetLoopInfo(c.first, c.last);
    SCOPED_TRACE(c.first + "-" + c.last);
    EXPECT_EQ(info.vLoopType, c.type);
    EXPECT_EQ(info.vFirst, c.vFirst);
    EXPECT_EQ(info.vLast, c.vLast);
    // Without a loop the text before and after is not compared. For digit names the length is left
    // out as well, so the 4 and 0 in those rows have no effect.
    if (c.type != TLoopType::ltNone) {
      EXPECT_EQ(info.vBefore, c.before);
      EXPECT_EQ(info.vAfter, c.after);
      if (c.type != TLoopType::ltDigit) {
        EXPECT_EQ(info.vLength, c.length);
      }
    }
  }
  // Numbers that overflow are no numbers.
  EXPECT_EQ(GetLoopInfo("u100000000", "u100000001").vLoopType, TLoopType::ltNone);
  // Eleven decimal digits exceed the largest int32_t, 2147483647, so even two equal names form no
  // loop.
  EXPECT_EQ(GetLoopInfo("99999999999", "99999999999").vLoopType, TLoopType::ltNone);
  // The ends are valid code points, but the surrogates D800 to DFFF lie between them.
  EXPECT_EQ(GetLoopInfo("uniD7FF", "uniE000").vLoopType, TLoopType::ltNone);
  // The two numbers are written with four and five digits, so no single width fits the whole
  // range.
  EXPECT_EQ(GetLoopInfo("uniFFFF", "uni10000").vLoopType, TLoopType::ltNone);
}

TEST(GlyphNameRanges, SmallHelpers) {
  EXPECT_EQ(DigitToName('0'), "zero");
  EXPECT_EQ(DigitToName('9'), "nine");
  EXPECT_EQ(DigitToName('a'), "");
  EXPECT_EQ(NameToDigit("seven"), '7');
  EXPECT_EQ(NameToDigit("Seven"), -1);
  std::string prefix, rest, suffix;
  // The number is the length of the prefix. The suffix begins at the first dot after it and keeps
  // the later dots, here .sc.ss01.
  SplitRangeName("uni0041.sc.ss01", 3, prefix, rest, suffix);
  EXPECT_EQ(prefix + "|" + rest + "|" + suffix, "uni|0041|.sc.ss01");
  // A name shorter than the prefix length goes into the prefix whole. The other two strings still
  // hold the parts of the previous call and must come back empty.
  SplitRangeName("ab", 3, prefix, rest, suffix);
  EXPECT_EQ(prefix + "|" + rest + "|" + suffix, "ab||");
  EXPECT_TRUE(IsValidCodePointRange(0, 0xD7FF, false));
  // Both ends are valid here, yet the range is refused for the surrogates between them. The next
  // two lines show the flag: false refuses an end of 0x10000, true allows ranges up to 0x10FFFF.
  EXPECT_FALSE(IsValidCodePointRange(0xD7FF, 0xE000, true));
  EXPECT_FALSE(IsValidCodePointRange(0xE000, 0x10000, false));
  EXPECT_TRUE(IsValidCodePointRange(0xE000, 0x10FFFF, true));
  EXPECT_FALSE(IsValidCodePointRange(5, 4, true));
  EXPECT_FALSE(IsValidCodePointRange(-1, 4, true));
}

TEST(GlyphNameRanges, ExpandsRangeTexts) {
  testing::EnsureReferenceData();
  Names capitals;
  for (char c = 'A'; c <= 'Z'; ++c) capitals.emplace_back(1, c);
  Names digits;
  for (char c = '0'; c <= '9'; ++c) digits.emplace_back(1, c);
  Names twelve;
  // Both ends of 01-12 have two digits, so the names between are padded to that width: 9 becomes
  // 09.
  for (int i = 1; i <= 12; ++i) twelve.push_back((i < 10 ? "0" : "") + std::to_string(i));
  // Text that forms no valid range stays one name, as Z-A does. Hexadecimal names come out in
  // upper case with at least four digits, so uni41 becomes uni0041. Blanks around a hyphen belong
  // to the range. Quotes keep a hyphen literal, a doubled quote stands for one, and an open quote
  // runs to the end of the text. Of several names for one glyph the first spelling stays: A,
  // uni0041 and u0041 give A.
  const struct {
    std::string text;
    Names names;
  } cases[] = {
      {"A-Z", capitals},
      {"Z-A", {"Z-A"}},
      {"0-9", digits},
      {"a.sc-c.sc", {"a.sc", "b.sc", "c.sc"}},
      {"A.sc-C", {"A.sc-C"}},
      {"uni0041-uni0043", {"uni0041", "uni0042", "uni0043"}},
      {"uni41-uni43", {"uni0041", "uni0042", "uni0043"}},
      {"uni004a-uni004c", {"uni004A", "uni004B", "uni004C"}},
      {"uniD7FF-uniE000", {"uniD7FF-uniE000"}},
      {"u1F600-u1F602", {"u1F600", "u1F601", "u1F602"}},
      {"u0041-x0043", {"u0041", "u0042", "u0043"}},
      {"01-12", twelve},
      {"1-12", {"1-12"}},
      {"zero-nine", Sequence("", {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"}, "")},
      {"one.osf-three.osf", {"one.osf", "two.osf", "three.osf"}},
      {"a b - c", {"a", "b", "c"}},
      {"a,b\r\nc\bd", {"a", "b", "c", "d"}},
      {"\"a-b\" a|b", {"a-b"}},
      {"x \"a-b\" \"q\"\"r\" \"-\"", {"x", "a-b", "q\"r", "-"}},
      {"\"open", {"open"}},
      {"A uni0041 A u0041 A.sc uni0041.sc", {"A", "A.sc"}},
      {"f_i=f+i f_i", {"f_i=f+i"}},
      {"= a=", {"a="}},
      {"a -", {"a-"}},
      {"- b", {"-b"}},
      {"\xCE\xB1-\xCE\xB3", {"\xCE\xB1", "\xCE\xB2", "\xCE\xB3"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    bool complete = false;
    EXPECT_EQ(Expand(c.text, &complete), c.names) << c.text;
    EXPECT_TRUE(complete) << c.text;
  }
  // Lines are joined; a name does not run on over a line break.
  Names out;
  EXPECT_TRUE(ExpandGlyphNameRanges({"a b", "c-e"}, out));
  EXPECT_EQ(out, (Names{"a", "b", "c", "d", "e"}));
}

TEST(GlyphNameRanges, ExpansionStopsAtTheLimit) {
  testing::EnsureReferenceData();
  bool complete = true;
  // The range spans 65,536 names. The last one kept, 0x1270F, is 0x10000 + 9999, so the list is
  // cut after exactly 10,000 names.
  const Names big = Expand("u10000-u1FFFF", &complete);
  EXPECT_FALSE(complete);
  EXPECT_EQ(big.size(), size_t(cMaxExpandedGlyphNames));
  EXPECT_EQ(big.back(), "u1270F");
  // Single names count as well; exactly the limit is still complete. The
  // names are CJK ideographs U+4E00 ... U+750E, which no list renames.
  const std::string range = "\xE4\xB8\x80-\xE7\x94\x8E";
  // The range gives 0x750E - 0x4E00 + 1 = 9,999 names, and the single name fills the last place.
  const Names exact = Expand(range + " last", &complete);
  EXPECT_TRUE(complete);
  EXPECT_EQ(exact.size(), size_t(cMaxExpandedGlyphNames));
  EXPECT_EQ(exact.back(), "last");
  // One name more does not fit: it is dropped and the result turns false, while the list keeps its
  // full length.
  const Names over = Expand(range + " last more", &complete);
  EXPECT_FALSE(complete);
  EXPECT_EQ(over.size(), size_t(cMaxExpandedGlyphNames));
}

TEST(GlyphNameRanges, FindsRunsInNameLists) {
  // A run needs three names: a b c is one, a b is not. It ends at the last name that continues it,
  // so one two three five stops at index 2. Without a run the last index is 0, even for a start
  // beyond the list, so callers must look at the type first.
  const struct {
    Names names;
    int32_t start;
    TLoopType type;
    int32_t last;
  } cases[] = {
      {{"a", "b", "c", "d", "x"}, 0, TLoopType::ltChar, 3},
      {{"a", "b", "x"}, 0, TLoopType::ltNone, 0},
      {{"x", "a", "b", "c"}, 1, TLoopType::ltChar, 3},
      {{"uni0041", "uni0042", "uni0043"}, 0, TLoopType::ltHex, 2},
      {{"one", "two", "three", "five"}, 0, TLoopType::ltDigit, 2},
      {{"08", "09", "10", "11"}, 0, TLoopType::ltNumber, 3},
      {{"a", "c", "b", "d"}, 0, TLoopType::ltNone, 0},
      {{"uFFFE", "uFFFF", "u10000"}, 0, TLoopType::ltNone, 0},  // the last is written with five digits
      {{"a", "b", "c"}, 5, TLoopType::ltNone, 0},
  };
  for (const auto& c : cases) {
    const TGlyphNameRange r = FindGlyphNameRangeInList(c.names, c.start);
    EXPECT_EQ(r.LoopType, c.type) << c.names[0];
    EXPECT_EQ(r.LastIndex, c.last) << c.names[0];
  }
  // The form without hexadecimal runs, as the glyph list uses it.
  const Names hex{"uni0041", "uni0042", "uni0043"};
  // The explicit return type hands out references into hex instead of copies, so hex has to
  // outlive the calls.
  auto nameOf = [&hex](int32_t i) -> const std::string& { return hex[static_cast<size_t>(i)]; };
  EXPECT_EQ(FindGlyphNameRangeBy(3, nameOf, 0, false).LoopType, TLoopType::ltNone);
  EXPECT_EQ(FindGlyphNameRangeBy(3, nameOf, 0, true).LastIndex, 2);
}

TEST(GlyphNameRanges, QuotingAndCompression) {
  EXPECT_EQ(QuoteGlyphName("f_i.sc+x=1"), "f_i.sc+x=1");
  EXPECT_EQ(QuoteGlyphName("one-half"), "\"one-half\"");
  EXPECT_EQ(QuoteGlyphName("a\"b"), "\"a\"\"b\"");
  // Four names shrink to a-d, while the pair x y below stays as it is, being too short for a run.
  // The hyphen in one-half needs quotes, or it would read as a range.
  EXPECT_EQ(CompressGlyphNameRanges({"a", "b", "c", "d", "one-half"}), "a-d \"one-half\"");
  EXPECT_EQ(CompressGlyphNameRanges({"uni0041", "uni0042", "uni0043", "x", "y"}), "uni0041-uni0043 x y");
  EXPECT_EQ(CompressGlyphNameRanges({}), "");
}

// A line starting with # opens a new list, and lines before the first one are ignored. A file that
// cannot be opened gives no lists, which the caller's size check turns into a failure.
std::vector<Names> RealGlyphOrders() {
  std::ifstream in(std::string(VC_SOURCE_DIR) + "/tests/model/data/glyph_names_dejavu_noto.txt");
  std::vector<Names> orders;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    if (line[0] == '#') orders.emplace_back();
    else if (!orders.empty()) orders.back().push_back(line);
  }
  return orders;
}

TEST(GlyphNameRanges, CompressedListsExpandToThemselves) {
  testing::EnsureReferenceData();
  std::vector<Names> lists = RealGlyphOrders();
  ASSERT_EQ(lists.size(), 2u);
  // Random lists of runs and odd names, each name standing for a glyph of
  // its own.
  std::mt19937 random(20261218);
  // These names hold the characters with a meaning in range text, such as hyphen, quote, bar and
  // blank, so they survive only if quoting and expansion agree.
  const Names odd{"a-b", "q\"r", "-", "x|y", "\"", "\xCE\xB1", "one.osf", "f_i", "a b"};
  for (int round = 0; round < 30; ++round) {
    Names list;
    std::set<std::string> used;
    for (int piece = 0; piece < 12; ++piece) {
      const int kind = static_cast<int>(random() % 4);
      Names add;
      if (kind == 0) {
        const int first = static_cast<int>(random() % 200) + 0x100;
        // The bound is drawn anew on each pass, which gives one to five names, such as
        // uni0100.alt, uni0101.alt.
        for (int k = 0; k < 1 + static_cast<int>(random() % 5); ++k) add.push_back(TLoopInfo{TLoopType::ltHex, 4, 0, 0, "uni", ".alt"}.NameOf(first + k));
      } else if (kind == 1) {
        const int first = static_cast<int>(random() % 90);
        // These numbers are not padded, so a run may cross from n9 to n10, where the width
        // changes.
        for (int k = 0; k < 1 + static_cast<int>(random() % 6); ++k) add.push_back("n" + std::to_string(first + k));
      } else if (kind == 2) {
        const char first = static_cast<char>('a' + random() % 20);
        // The start is at most t and at most five letters follow, so the names stay within a to y.
        for (int k = 0; k < 1 + static_cast<int>(random() % 6); ++k) add.push_back(std::string(1, char(first + k)) + ".sc");
      } else {
        add.push_back(odd[random() % odd.size()]);
      }
      // Pieces may overlap. Only the first use of a name is kept, as expansion would drop the
      // repeats anyway.
      for (const std::string& name : add)
        if (used.insert(name).second) list.push_back(name);
    }
    lists.push_back(list);
  }
  for (const Names& list : lists) {
    const std::string text = CompressGlyphNameRanges(list);
    Names back;
    ASSERT_TRUE(ExpandGlyphNameRanges({text}, back));
    // Names in a font may stand for the same glyph ("uni021A" beside
    // "Tcommaaccent"): expansion keeps the first, so compare with the list
    // expanded name by name.
    Names expected;
    std::vector<std::string> quoted;
    // Quoted and on a line of its own, a name cannot be read as part of a range.
    for (const std::string& name : list) quoted.push_back(QuoteGlyphName(name));
    ASSERT_TRUE(ExpandGlyphNameRanges(quoted, expected));
    EXPECT_EQ(back, expected) << text.substr(0, 200);
    // Guards the comparison: two lists that had both lost many names would still be equal.
    EXPECT_GT(expected.size(), list.size() * 9 / 10);
  }
}

}  // namespace
}  // namespace vc
