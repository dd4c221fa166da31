/*
 * Checks the text helpers against literal expectations: formatting with typed arguments, size
 * texts, text search, blank clean-up, byte swapping, delimited lists and the FNV hash. Most tests
 * walk a local table of rows through one loop. The checks in those loops are EXPECT ones, so a
 * wrong row is reported and the remaining rows still run; the streamed value after the check names
 * the row. Format raises EConvertError on a misfit, while SafeFormat turns the same misfit into
 * text, so the two are checked separately. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/utils_exceptions.h"
#include "runtime/utils_format.h"
#include "runtime/utils_hash.h"

namespace vc {
namespace {

// Arguments are typed and consumed from left to right, and an explicit index moves the position
// for what follows. In "%1:s %0:s %s" the index 0 picks "a", so the plain %s after it takes
// argument 1, giving "b a b". A star takes its width from the arguments first: {4, 7} prints 7 in
// four columns. %u shows -1 as a 32-bit value.
TEST(SafeFormat, FormatsLikeDelphi) {
  struct Case {
    const char* fmt;
    TVarRecs args;
    const char* expected;
  } cases[] = {
      {"%d items", {42}, "42 items"},
      {"%.4d", {-7}, "-0007"},
      {"%5s|%-5s|", {"ab", "cd"}, "   ab|cd   |"},
      {"%.2f", {3.14159}, "3.14"},
      {"%n", {1234567.891}, "1,234,567.89"},
      {"%x", {255}, "FF"},
      {"%u", {-1}, "4294967295"},
      {"%1:s %0:s %s", {"a", "b"}, "b a b"},
      {"%*d", {4, 7}, "   7"},
      {"%e", {1.5}, "1.50000000000000E+000"},
      {"%g", {0.5}, "0.5"},
      {"100%%", {}, "100%"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.fmt, c.args), c.expected) << c.fmt;
}

// A misfit is either an argument of the wrong type or a missing one, and the diagnostic quotes the
// whole format string in both cases. "%s %s" with one argument fails as a whole: the part that did
// fit is not returned.
TEST(SafeFormat, MisfitGivesDiagnosticText) {
  EXPECT_EQ(SafeFormat("%d", {"text"}),
            "Format raised an EConvertError exception for %d Message: Format '%d' invalid or "
            "incompatible with argument");
  EXPECT_EQ(SafeFormat("%s %s", {"one"}),
            "Format raised an EConvertError exception for %s %s Message: No argument for format '%s %s'");
  // An integer is not converted for %f; callers have to pass a floating-point value such as 1.0.
  EXPECT_THROW(Format("%f", {1}), EConvertError);
}

// Ties are judged on the stored binary value, not on the decimal digits in the source: 0.125 is
// exact and goes up to 0.13. Width and precision of %s count UTF-8 characters, so the two-byte
// letter under width 3 gets two blanks in front, not one.
TEST(SafeFormat, RoundsTiesAwayFromZeroAndKeepsCharactersWhole) {
  struct Case {
    const char* fmt;
    TVarRecs args;
    const char* expected;
  } cases[] = {
      {"%.0f", {2.5}, "3"},
      {"%.0f", {-2.5}, "-3"},
      {"%.0f", {0.5}, "1"},
      {"%.2f", {0.125}, "0.13"},
      {"%.2f", {2.675}, "2.67"},  // just below the tie in binary
      {"%.0n", {1234567.5}, "1,234,568"},
      {"%.30e", {1.0}, "1.00000000000000000E+000"},  // at most 18 digits
      {"%3s|", {"\xC3\xA4"}, "  \xC3\xA4|"},         // width counts characters
      {"%.1s", {"\xC3\xA4" "b"}, "\xC3\xA4"},        // never cuts a character in half
      {"%-*d|", {3, 5}, "5  |"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.fmt, c.args), c.expected) << c.fmt;
}

TEST(SafeFormat, HugeStarWidthIsAMisfitNotAnAllocation) {
  // rfind with position 0 can match only at the very start, so this is a "starts with" test. The
  // width asked for is 2^40, which has to be refused before any padding is built.
  EXPECT_EQ(SafeFormat("%*d", {int64_t{1} << 40, 1}).rfind("Format raised an EConvertError exception for %*d", 0), 0u);
  // The star of a precision needs an integer as well; the text "x" in its place raises.
  EXPECT_THROW(Format("%.*f", {"x", 1.0}), EConvertError);
}

// The exact name is pinned only for x86-64 builds; elsewhere it just has to be non-empty.
TEST(FormatHelpers, CompiledPlatformName) {
#if defined(__x86_64__)
  EXPECT_EQ(CompiledPlatformName(), "x64");
#else
  EXPECT_FALSE(CompiledPlatformName().empty());
#endif
}

// The unit is chosen from the exact value and the rounding comes afterwards. 1048575 is still
// below 1 MB, so it stays in KB, where 1023.999 rounds to "1024 KB". GB is the largest unit, hence
// "5120 GB" for 5 * 1024 GB.
TEST(FormatHelpers, BytesToSizeText) {
  const uint64_t GB = uint64_t{1} << 30;
  struct Case {
    uint64_t value;
    const char* expected;
  } cases[] = {
      {0, "0 bytes"},          {1, "1 byte"},        {2, "2 bytes"},
      {1023, "1023 bytes"},    {1024, "1 KB"},       {1075, "1 KB"},  // 1.05 is not within 1 % of 2
      {1536, "2 KB"},          {2560, "3 KB"},       // halves round up
      {1048575, "1024 KB"},    {1048576, "1 MB"},    {10 * GB - 1, "10 GB"},
      {5 * 1024 * GB, "5120 GB"},
  };
  for (const auto& c : cases) EXPECT_EQ(BytesToSizeText(c.value), c.expected) << c.value;
}

// Partial kilobytes round up, unlike in BytesToSizeText: 1025 bytes give "2 KB", and a single byte
// gives "1 KB". Negative sizes count as zero.
TEST(FormatHelpers, BytesToKBText) {
  struct Case {
    int64_t value;
    const char* expected;
  } cases[] = {
      {0, "0 KB"}, {-5, "0 KB"}, {1, "1 KB"}, {1024, "1 KB"}, {1025, "2 KB"}, {int64_t{1024} * 1234567, "1,234,567 KB"},
  };
  for (const auto& c : cases) EXPECT_EQ(BytesToKBText(c.value), c.expected) << c.value;
}

// Scheme 0 divides by 1000, scheme 1 by 1024 with the "Ki" style of prefix, and scheme 2 by 1024
// with plain letters. Values below the first step ignore the digits argument but keep the trailing
// blank, to which a caller can append its unit: 512 gives "512 ". In scheme 1, 17040000000 / 2^30
// is 15.8697, shown as "15.87 Gi".
TEST(FormatHelpers, BytesToUnitText) {
  struct Case {
    uint64_t value;
    int scheme, digits;
    const char* expected;
  } cases[] = {
      {1536, 1, 2, "1.50 Ki"},
      {512, 1, 2, "512 "},
      {uint64_t{1} << 61, 1, 2, "2.00 Ei"},
      {uint64_t{17040000000}, 1, 2, "15.87 Gi"},
      {0, 0, 2, "0 "},
      {999, 0, 1, "999 "},
      {1000, 0, 1, "1.0 k"},
      {1500000, 0, 0, "2 M"},
      {1048576, 2, 0, "1 M"},
      {UINT64_MAX, 2, 2, "16.00 E"},
  };
  for (const auto& c : cases) EXPECT_EQ(BytesToUnitText(c.value, c.scheme, c.digits), c.expected) << c.value;
  // Schemes outside 0 to 2 raise instead of falling back to one of the known ones.
  EXPECT_THROW(BytesToUnitText(1, 3, 0), Exception);
}

// Ignoring case covers letters beyond ASCII, as the umlaut and Greek rows show. An empty search
// text is not found in anything, not even in an empty text, which differs from std::string::find.
TEST(FormatHelpers, ContainsTextEx) {
  struct Case {
    const char* text;
    const char* sub;
    bool caseSensitive;
    bool expected;
  } cases[] = {
      {"Hello World", "world", false, true},
      {"Hello World", "world", true, false},
      {"Hello World", "World", true, true},
      {"\xC3\x84" "BC", "\xC3\xA4" "b", false, true},                  // Ä / ä
      {"\xC3\x84" "BC", "\xC3\xA4" "b", true, false},
      {"\xCE\x91\xCE\x92\xCE\x93", "\xCE\xB2\xCE\xB3", false, true},  // Greek capitals / small
      {"abc", "abcd", false, false},
      {"abc", "", false, false},
      {"", "", true, false},
      {"a\xFF" "b", "\xFF" "B", false, true},  // stray bytes match only themselves
      {"a\xFF" "b", "\xFE" "B", false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ContainsTextEx(c.text, c.sub, c.caseSensitive), c.expected) << c.text << " / " << c.sub;
}

// A run of control characters becomes one blank, while real blanks are kept one by one; both ends
// are then trimmed. So "\r\n\t" between two words gives a single blank, but "\t \t" gives three:
// one for each tab and the blank between them.
TEST(FormatHelpers, NormalizeSpaces) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"one\r\n\ttwo", "one two"},
      {"\r\nline\r\n", "line"},
      {"a  b", "a  b"},
      {"a\t \tb", "a   b"},
      {" \ta\x01" "b ", "a b"},
      {"\x01\x02", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeSpaces(c.text), c.expected) << c.text;
}

TEST(FormatHelpers, ByteOrder) {
  EXPECT_EQ(SwapBytes16(0x1234), 0x3412);
  EXPECT_EQ(SwapBytes32(0x12345678u), 0x78563412u);
  static_assert(SwapBytes32(SwapBytes32(0xA1B2C3D4u)) == 0xA1B2C3D4u);

  unsigned char mem[7] = {0, 0x12, 0x34, 0x56, 0x78, 0, 0};
  SwapInPlace32(mem + 1);  // unaligned
  // The buffers contain zero bytes, so they are compared by length with memcmp; a string
  // comparison would stop at the first zero.
  EXPECT_EQ(0, std::memcmp(mem, "\x00\x78\x56\x34\x12\x00\x00", 7));
  SwapInPlace16(mem + 3);
  EXPECT_EQ(0, std::memcmp(mem, "\x00\x78\x56\x12\x34\x00\x00", 7));

  unsigned char words[4] = {1, 2, 3, 4};
  // The count is in bytes, not in words: 4 bytes are two 16-bit values, each swapped on its own.
  SwapBuffer16(words, 4);
  EXPECT_EQ(0, std::memcmp(words, "\x02\x01\x04\x03", 4));
  unsigned char groups[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  SwapBuffer32(groups, 8);
  EXPECT_EQ(0, std::memcmp(groups, "\x04\x03\x02\x01\x08\x07\x06\x05", 8));
  SwapBuffer32(groups, 0);  // nothing to do

  unsigned char six[6] = {1, 2, 3, 4, 5, 6};
  // Neither count is a multiple of its group size: 6 for groups of four, 5 for groups of two. Both
  // buffers begin with at least one complete group, so the comparison after the catch shows that
  // the count is checked before the first swap.
  for (auto swap : {&SwapBuffer32, &SwapBuffer16}) {
    const size_t count = swap == &SwapBuffer32 ? 6 : 5;
    try {
      swap(six, count);
      FAIL() << "a count of " << count << " must raise";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Invalid swap count");
    }
    EXPECT_EQ(0, std::memcmp(six, "\x01\x02\x03\x04\x05\x06", 6)) << "unchanged";
  }
}

// The delimiter and blanks both separate parts, but only delimiters can create empty ones: "a..b"
// has three parts, "a b" two. A doubled quote inside a quoted part stands for one quote character.
TEST(FormatHelpers, SplitDelimitedText) {
  using V = std::vector<std::string>;
  struct Case {
    const char* text;
    char delimiter;
    V parts;
  } cases[] = {
      {"", '.', {}},
      {"   ", '.', {}},
      {"sc", '.', {"sc"}},
      {"sc.ss01", '.', {"sc", "ss01"}},
      {"a..b", '.', {"a", "", "b"}},       // two delimiters: an empty part between
      {"a.", '.', {"a", ""}},              // a final delimiter: an empty last part
      {"a. ", '.', {"a"}},                 // ... but not when blanks follow it
      {".a", '.', {"", "a"}},
      {"a b", '.', {"a", "b"}},            // blanks separate as well
      {"  a  .  b  ", '.', {"a", "b"}},    // blanks around a delimiter are skipped
      {"a\tb", '.', {"a", "b"}},           // so do control characters
      {"\"a b\".c", '.', {"a b", "c"}},    // quotes keep blanks
      {"\"a.b\"", '.', {"a.b"}},           // ... and delimiters
      {"\"say \"\"hi\"\"\"", '|', {"say \"hi\""}},
      {"\"open", '|', {"open"}},           // an unclosed quote runs to the end
      {"\"ab\"cd|e", '|', {"ab", "cd", "e"}},
      {"a|b;c", '|', {"a", "b;c"}},
      {"a;;b;", ';', {"a", "", "b", ""}},
      {"caf\xc3\xa9.x", '.', {"caf\xc3\xa9", "x"}},  // UTF-8 bytes are ordinary characters
  };
  for (const Case& c : cases) EXPECT_EQ(SplitDelimitedText(c.text, c.delimiter), c.parts) << c.text;
  // The explicit length 4 is needed to carry the NUL into the string; built from the literal
  // alone, it would already end after "a".
  EXPECT_EQ(SplitDelimitedText(std::string("a\0.b", 4), '.'), V{"a"});  // a NUL ends the text
}

// A part is quoted when splitting would otherwise change it: when it holds a blank, a control
// character, a quote or the delimiter in use. A lone empty part needs quotes too, because an empty
// text splits into no parts at all; next to other parts the delimiters already show it, as in
// "a||b".
TEST(FormatHelpers, JoinDelimitedTextRoundTrips) {
  using V = std::vector<std::string>;
  struct Case {
    V parts;
    char delimiter;
    const char* text;
  } cases[] = {
      {{}, '|', ""},
      {{""}, '|', "\"\""},
      {{"a", "b"}, '|', "a|b"},
      {{"a", "", "b"}, '|', "a||b"},
      {{"a", ""}, '|', "a|"},
      {{"", "a"}, '|', "|a"},
      {{"a b"}, '|', "\"a b\""},
      {{"a|b", "c"}, '|', "\"a|b\"|c"},
      {{"a;b"}, '|', "a;b"},  // only this delimiter quotes
      {{"x\ty"}, ';', "\"x\ty\""},
      {{"say \"hi\""}, ';', "\"say \"\"hi\"\"\""},
      {{"/home/u/My Fonts/a.ttf", "/tmp/b.otf"}, ';', "\"/home/u/My Fonts/a.ttf\";/tmp/b.otf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JoinDelimitedText(c.parts, c.delimiter), c.text);
    EXPECT_EQ(SplitDelimitedText(JoinDelimitedText(c.parts, c.delimiter), c.delimiter), c.parts) << c.text;
  }
}

TEST(FormatHelpers, Fnv1a64) {
  // Published FNV-1a 64 test values.
  EXPECT_EQ(Fnv1a64(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(Fnv1a64("a"), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(Fnv1a64("foobar"), 0x85944171f73967e8ull);
  // The hash works on the bytes as given, without folding case, so names that differ only in case
  // get different keys.
  EXPECT_NE(Fnv1a64("a.sc"), Fnv1a64("a.SC"));
}

}  // namespace
}  // namespace vc
