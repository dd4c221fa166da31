/*
 * Checks the block, plane and script tables on a few handwritten lines, where the expected values
 * can be worked out by eye, and the block and script tables also on the real Unicode data. Text
 * goes in through LoadFromLines, and items are then read back by list index and by code point.
 * Planes take no text of their own: they are derived from a block list, which has to be filled
 * first. The last test compares script and block, code point by code point, with the output of an
 * outside oracle.
 */
#include "fontdata/unicode_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "reference_test_support.h"

namespace vc {
namespace {

using testing::RealUnicodeBlocks;
using testing::RealUnicodeNames;
using testing::RealUnicodeScripts;

// Tags have four characters, so a shorter one is written with its padding, as in "nko ".
constexpr uint32_t T(const char* aTag) { return MakeOTTag(std::string_view(aTag)); }

TEST(UnicodeBlocks, ParsesBlocksFile) {
  TUnicodeBlocks blocks;
  // Five lines give three blocks: the comment and the empty line are skipped without leaving an
  // entry.
  blocks.LoadFromLines({"# Blocks-15.0.0.txt", "", "0000..007F; Basic Latin", "0080..00FF; Latin-1 Supplement",
                        "10000..1007F; Linear B Syllabary"});
  ASSERT_EQ(blocks.Count(), 3);
  EXPECT_EQ(blocks.Get(0)->StartCode, 0);
  EXPECT_EQ(blocks.Get(0)->EndCode, 0x7F);
  EXPECT_EQ(blocks.Get(0)->BlockName, "Basic Latin");
  EXPECT_EQ(blocks.Get(2)->StartCode, 0x10000);
  EXPECT_EQ(blocks.GetUnicodeBlock(0x90)->BlockName, "Latin-1 Supplement");
  // 0x200 lies in the hole between 00FF and 10000, and a hole yields null rather than the nearest
  // block.
  EXPECT_EQ(blocks.GetUnicodeBlock(0x200), nullptr);
  // Both ends belong to the block, so the size is 0x7F - 0 + 1 = 128.
  EXPECT_EQ(blocks.Get(0)->BlockSize(), 128);
}

TEST(UnicodeBlocks, SymbolPseudoBlocksAndCurrentBlock) {
  TUnicodeBlocks blocks;
  blocks.LoadFromLines({"0000..007F; Basic Latin", "0080..00FF; Latin-1 Supplement"});
  EXPECT_EQ(blocks.GetUnicodeBlockByValue(0xF041, nullptr, true)->BlockName, "Symbol");
  // The pseudo block is one lasting object, so callers may compare pointers instead of names.
  EXPECT_EQ(blocks.GetUnicodeBlockByValue(0xF041, nullptr, true), blocks.SymbolUnicodeBlock());
  // With the last argument true, 0x41 is not looked up in the loaded list, where it would be Basic
  // Latin. It counts as lying before the symbol range, and 0xF100 as lying after it.
  EXPECT_EQ(blocks.GetUnicodeBlockByValue(0x41, nullptr, true), blocks.SymbolUnicodeBlockBefore());
  EXPECT_EQ(blocks.GetUnicodeBlockByValue(0xF100, nullptr, true), blocks.SymbolUnicodeBlockAfter());
  // The before and after blocks do not reach without limit: 0 and the first value above 16 bits
  // belong to neither.
  EXPECT_EQ(blocks.GetUnicodeBlockByValue(0, nullptr, true), nullptr);
  EXPECT_EQ(blocks.GetUnicodeBlockByValue(0x10000, nullptr, true), nullptr);
  TUnicodeBlock* latin1 = blocks.Get(1);
  // The second argument is a block to try first. 0xE9 lies in 80..FF and gives that block back,
  // while 0x41 lies outside it and is still found in the list, so an outdated hint does not change
  // the answer.
  EXPECT_EQ(blocks.GetUnicodeBlockByValue(0xE9, latin1, false), latin1);
  EXPECT_EQ(blocks.GetUnicodeBlockByValue(0x41, latin1, false), blocks.Get(0));
  EXPECT_EQ(blocks.SymbolUnicodeBlock()->Size, 224);
  EXPECT_EQ(blocks.PRCBlock()->Size, 24068);
  EXPECT_EQ(blocks.AdobeWestern2UnicodeBlock()->EndCode, 244);
}

TEST(UnicodeBlocks, ExtendFillsGaps) {
  TUnicodeBlocks source, extended;
  source.LoadFromLines({"0000..007F; Basic Latin", "0100..017F; Latin Extended-A"});
  extended.Extend(source);
  // Two source blocks become three: the hole between them is filled with a block from 0x7F + 1 to
  // 0x100 - 1, which is 128 code points. Nothing is added after the last block.
  ASSERT_EQ(extended.Count(), 3);
  EXPECT_EQ(extended.Get(1)->BlockName, "Reserved");
  EXPECT_EQ(extended.Get(1)->StartCode, 0x80);
  EXPECT_EQ(extended.Get(1)->EndCode, 0xFF);
  EXPECT_EQ(extended.Get(1)->Size, 128);
  EXPECT_EQ(extended.Get(2)->BlockName, "Latin Extended-A");
}

TEST(UnicodeBlocks, BlockSizesFromTheRealDatabase) {
  TUnicodeBlocks& blocks = RealUnicodeBlocks();
  const TUnicodeBlock* basic = blocks.GetUnicodeBlock(0x41);
  ASSERT_NE(basic, nullptr);
  EXPECT_TRUE(basic->HasKnownUnicodeNames);
  // Of the 128 code points, the 32 below the space and DELETE at 7F drop out, which leaves 95. The
  // first and last names below are therefore those of 0020 and 007E.
  EXPECT_EQ(basic->Size, 95);  // controls are not counted
  EXPECT_EQ(basic->CharCount, 95);
  EXPECT_EQ(basic->CharNameFirst, "SPACE");
  EXPECT_EQ(basic->CharNameLast, "TILDE");

  const TUnicodeBlock* cjk = blocks.GetUnicodeBlock(0x4E00);
  EXPECT_EQ(cjk->BlockName, "CJK Unified Ideographs");
  // UnicodeData.txt lists just the first and last ideograph of this range, so there are no single
  // names to show. The count has to come from the span, 0x9FFF - 0x4E00 + 1 = 20992, and not from
  // the number of entries.
  EXPECT_FALSE(cjk->HasKnownUnicodeNames);
  EXPECT_EQ(cjk->LastChar, 0x9FFF);
  EXPECT_EQ(cjk->CharCount, 0x9FFF - 0x4E00 + 1);

  for (int32_t start : {0xE000, 0xF0000, 0x100000}) {
    const TUnicodeBlock* pua = blocks.GetUnicodeBlock(start);
    ASSERT_NE(pua, nullptr);
    EXPECT_FALSE(pua->HasKnownUnicodeNames) << pua->BlockName;
  }
}

TEST(UnicodePlanes, FromBlocks) {
  TUnicodeBlocks blocks;
  blocks.LoadFromLines({"0000..007F; Basic Latin", "0100..017F; Latin Extended-A", "10000..1007F; Linear B Syllabary",
                        "20000..2A6DF; CJK Unified Ideographs Extension B", "E0000..E007F; Tags",
                        "F0000..FFFFF; Supplementary Private Use Area-A",
                        "100000..10FFFF; Supplementary Private Use Area-B"});
  TUnicodePlanes planes;
  planes.FromBlocks(blocks);
  // The plane is the code point divided by 0x10000, so seven blocks fall into planes 0, 1, 2, 14,
  // 15 and 16. The two Latin blocks share plane 0.
  ASSERT_EQ(planes.Count(), 6);
  EXPECT_EQ(planes.MinPlane(), 0);
  EXPECT_EQ(planes.MaxPlane(), 16);
  EXPECT_EQ(planes.Get(0).PlaneName, "Basic Multilingual Plane");
  // A plane ends where its last loaded block ends, here 0x17F, and not at 0xFFFF.
  EXPECT_EQ(planes.Get(0).EndCode, 0x17F);
  EXPECT_EQ(planes.Get(1).PlaneName, "Supplementary Multilingual Plane");
  EXPECT_EQ(planes.Get(2).PlaneName, "Supplementary Ideographic Plane");
  EXPECT_EQ(planes.Get(3).PlaneName, "Supplementary Special-purpose Plane");
  EXPECT_EQ(planes.Get(4).PlaneName, "Supplementary Private Use Area-A Plane");
  EXPECT_EQ(planes.Get(5).PlaneName, "Supplementary Private Use Area-B Plane");
  // List index and plane number differ as soon as planes are missing: plane 14 sits at index 3,
  // while plane 3 itself does not exist.
  EXPECT_EQ(planes.GetPlaneIndex(14), 3);
  EXPECT_FALSE(planes.PlaneExists(3));
  // The static form takes a code point and needs no list. 0x30000 is in plane 3, which gets a
  // numbered name.
  EXPECT_EQ(TUnicodePlanes::GetPlaneName(0x30000), "Plane 3");
}

TEST(UnicodeScripts, ParsesScriptsFile) {
  TUnicodeScripts scripts;
  scripts.LoadFromLines({"# Scripts-15.0.0.txt", "0041..005A    ; Latin # L&  [26] LATIN CAPITAL LETTER A..Z",
                         "0000..001F    ; Common # Cc  [32] <control-0000>..<control-001F>",
                         "1800..1801    ; Mongolian # Po   [2] MONGOLIAN BIRGA..",
                         "1400          ; Canadian_Aboriginal # Pd       CANADIAN SYLLABICS HYPHEN",
                         "A840..A873    ; Phags_Pa # Lo  [52] PHAGS-PA LETTER KA..",
                         "0900..0902    ; Devanagari # Mn   [3] DEVANAGARI SIGN ..",
                         "0061..005A    ; Latin # a reversed range is skipped",
                         "ZZZZ          ; Latin # not a number"});
  // Six of the nine lines count. The header, the reversed range and the line without a hex number
  // are dropped without an error, and the single code point 1400 becomes a range of one.
  ASSERT_EQ(scripts.Count(), 6);
  // Sorted by start.
  EXPECT_EQ(scripts.Get(0).StartCode, 0);
  const TUnicodeScript* latin = scripts.GetScriptBlock(0x41);
  ASSERT_NE(latin, nullptr);
  EXPECT_EQ(latin->StartCode, 0x41);
  EXPECT_EQ(latin->EndCode, 0x5A);
  EXPECT_EQ(latin->Name, "Latin");
  EXPECT_EQ(latin->Script, T("latn"));
  EXPECT_EQ(scripts.GetScript(0x1800), T("mong"));
  EXPECT_EQ(scripts.GetScriptBlock(0x1400)->Name, "Canadian Aboriginal");
  // The script is known by name but has no tag, which is a different answer from the one for 0x60
  // below, a code point that no range covers.
  EXPECT_EQ(scripts.GetScript(0x1400), cScriptValueNoTag);
  EXPECT_EQ(scripts.GetScriptBlock(0xA840)->Name, "Phags-Pa");
  EXPECT_EQ(scripts.GetScript(0xA840), T("phag"));
  // Indic scripts get the newer tag, dev2 and not deva, so comparisons elsewhere must use the same
  // form.
  EXPECT_EQ(scripts.GetScript(0x900), T("dev2"));
  EXPECT_EQ(scripts.GetScript(0x10), cScriptValueCommon);
  EXPECT_EQ(scripts.GetScript(0x60), cScriptValueNone);
  EXPECT_EQ(scripts.Scripts().size(), 6u);
  // This list does not follow the sorted ranges: Latin, the first script in the input, leads it,
  // although Get(0) is the Common range.
  EXPECT_EQ(scripts.Scripts()[0].Script, T("latn"));
}

// Small numbers stand beside real tags in the same type: 1 is Common, 2 is Inherited, 4 is a known
// script without a tag and 0 is an unknown name. Hiragana and Katakana share one tag, so the name
// cannot be recovered from it.
TEST(UnicodeScripts, ScriptNamesToTags) {
  struct Case {
    const char* name;
    uint32_t value;
  } cases[] = {{"Latin", T("latn")},      {"Old_Italic", T("ital")},  {"Devanagari", T("dev2")},
               {"Bengali", T("bng2")},    {"Hiragana", T("kana")},    {"Katakana", T("kana")},
               {"Common", 1},             {"Inherited", 2},           {"Han", T("hani")},
               {"Oriya", T("orya")},      {"Nko", T("nko ")},         {"Canadian_Aboriginal", 4}, {"Cuneiform", 4},
               {"Warang_Citi", T("wara")},        {"Unknown_Thing", 0},       {"Arabic", T("arab")}};
  for (const Case& c : cases) EXPECT_EQ(UnicodeScriptToTag(c.name), c.value) << c.name;
}

TEST(UnicodeScripts, ScriptPredicates) {
  EXPECT_EQ(UpgradeIndicScriptTag(T("taml")), T("tml2"));
  EXPECT_EQ(UpgradeIndicScriptTag(T("latn")), T("latn"));
  // Two different real scripts make a mixed run, whereas Common and Inherited give way to a real
  // script on either side.
  EXPECT_EQ(CombineScripts(T("latn"), T("cyrl")), cScriptValueMixed);
  EXPECT_EQ(CombineScripts(2, T("arab")), T("arab"));
  EXPECT_EQ(CombineScripts(T("arab"), 1), T("arab"));
  EXPECT_EQ(CombineScripts(0, 1), 1u);
  EXPECT_EQ(CombineScripts(T("latn"), T("latn")), T("latn"));
  EXPECT_TRUE(IsNeutralScript(2));
  // A script without a tag is still a script of its own, so 4 is not neutral as 1 and 2 are.
  EXPECT_FALSE(IsNeutralScript(4));
  EXPECT_TRUE(IsLatinLikeScript(T("geor")));
  EXPECT_FALSE(IsLatinLikeScript(T("arab")));
  EXPECT_TRUE(IsRightToLeftScript(T("nko ")));
  EXPECT_FALSE(IsRightToLeftScript(T("latn")));
  EXPECT_TRUE(MatchesScriptDirection(T("latn"), 0));
  EXPECT_FALSE(MatchesScriptDirection(T("hebr"), 0));
  EXPECT_TRUE(MatchesScriptDirection(T("hebr"), 1));
  // 5 accepts Hebrew just as 1 does, in line with bidi levels, where odd numbers run right to
  // left.
  EXPECT_TRUE(MatchesScriptDirection(T("hebr"), 5));
  EXPECT_TRUE(IsListedComplexScript(T("thai")));
  EXPECT_FALSE(IsListedComplexScript2(T("thai")));
  EXPECT_TRUE(ScriptMatchesGroup(T("telu"), 1));
  // The two group functions disagree on Telugu for group 1, so one cannot replace the other.
  EXPECT_FALSE(ScriptMatchesGroupEx(T("telu"), 1));
  EXPECT_TRUE(ScriptMatchesGroup(T("latn"), T("latn")));
  // The last argument lets two different real scripts match. The neutral value 2 matches Arabic
  // even without it.
  EXPECT_TRUE(ScriptMatches(T("latn"), T("cyrl"), true));
  EXPECT_FALSE(ScriptMatches(T("latn"), T("cyrl"), false));
  EXPECT_TRUE(ScriptMatches(T("arab"), 2, false));
}

// The script and block of every assigned code point against fontTools'
// unicodedata (compared where both know the code point).
TEST(UnicodeScripts, EveryCodePointAgainstFontTools) {
  int status = 0;
  const std::vector<std::string> lines = testing::RunUnicodeOracle({"scripts"}, status);
  ASSERT_EQ(status, 0);
  // Stops here on short output, since a loop over no lines would count no mismatches and pass.
  ASSERT_GT(lines.size(), 200000u);
  const TUnicodeScripts& scripts = RealUnicodeScripts();
  TUnicodeBlocks& blocks = RealUnicodeBlocks();
  // Scripts are stored as "Phags-Pa" or "Canadian Aboriginal", so both sides are brought to blanks
  // before names are compared.
  auto normalise = [](std::string s) {
    std::replace(s.begin(), s.end(), '_', ' ');
    std::replace(s.begin(), s.end(), '-', ' ');
    return s;
  };
  size_t compared = 0, scriptMismatches = 0, blockMismatches = 0;
  TUnicodeBlock* current = nullptr;
  for (const std::string& line : lines) {
    const auto f = testing::Fields(line);
    ASSERT_EQ(f.size(), 3u) << line;
    // The oracle writes code points in decimal, unlike the hex of the Unicode files.
    const int32_t cp = std::stoi(f[0]);
    const TUnicodeScript* s = scripts.GetScriptBlock(cp);
    // Skips the block comparison too, so blocks are checked just for code points whose script both
    // sides know.
    if (!s || f[1] == "Unknown") continue;
    ++compared;
    if (normalise(s->Name) != normalise(f[1])) {
      // Prints the first nine mismatches at most, but goes on counting for the check at the end.
      if (++scriptMismatches < 10) ADD_FAILURE() << std::hex << cp << ": " << s->Name << " vs " << f[1];
    }
    // The previous result serves as the hint, so each step into another block also tests the
    // fallback from an outdated hint. A null result is passed on as no hint.
    current = blocks.GetUnicodeBlockByValue(cp, current, false);
    // "No_Block" is what fontTools reports for a code point outside all blocks.
    const std::string block = current ? current->BlockName : "No_Block";
    if (block != f[2]) {
      if (++blockMismatches < 10) ADD_FAILURE() << std::hex << cp << ": " << block << " vs " << f[2];
    }
  }
  EXPECT_GT(compared, 140000u);
  EXPECT_EQ(scriptMismatches, 0u);
  EXPECT_EQ(blockMismatches, 0u);
}

}  // namespace
}  // namespace vc
