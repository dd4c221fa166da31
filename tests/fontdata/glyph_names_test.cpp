/*
 * Tests the mapping between code points and glyph names: single lists, the program-wide lists
 * reached through global pointers, and the helpers that parse or build names. A list keeps its
 * entries in load order until it is sorted, and when a name or code point occurs twice the first
 * entry in the current order wins. The program-wide functions read whatever the global pointers
 * hold, so tests that use them swap the pointers for the length of a scope. Names missing from the
 * lists can still be resolved from their spelling, such as uni0041.
 */
#include "fontdata/glyph_names.h"

#include <gtest/gtest.h>

#include "reference_test_support.h"
#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_serialization.h"

namespace vc {
namespace {

// Sets the program-wide lists for one test and restores them after it.
class GlobalGlyphLists {
public:
  // The old pointers are saved in the initializer list, which runs before the body overwrites the
  // globals. The lists are borrowed, so they must outlive this object: declare them before it.
  GlobalGlyphLists(TGlyphNames* aAglfn, TGlyphNames* aDefault, TLegacyGlyphNameList* aLegacy)
      : fAglfn(AglfnGlyphNames), fDefault(DefaultGlyphNames), fLegacy(LegacyGlyphNames) {
    AglfnGlyphNames = aAglfn;
    DefaultGlyphNames = aDefault;
    LegacyGlyphNames = aLegacy;
  }
  // Runs on a failed ASSERT too, since that returns from the test normally. Nested objects unwind
  // in reverse order, so each puts back what it found.
  ~GlobalGlyphLists() {
    AglfnGlyphNames = fAglfn;
    DefaultGlyphNames = fDefault;
    LegacyGlyphNames = fLegacy;
  }

private:
  TGlyphNames* fAglfn;
  TGlyphNames* fDefault;
  TLegacyGlyphNameList* fLegacy;
};

TEST(GlyphNames, ListTextSkipsBadLines) {
  TGlyphNames names;
  names.LoadFromStrings({"#x", "0041;A", "zz;bad", ";empty", "00C5;Aring;extra", "0042"}, false);
  // The comment, the line with a bad hex number and the line with no code point are skipped. A
  // third field, as after Aring, is ignored.
  ASSERT_EQ(names.Count(), 3);
  EXPECT_EQ(names.GetItem(0)->Codepoint, 0x41);
  EXPECT_EQ(names.GetItem(0)->GlyphName, "A");
  EXPECT_EQ(names.GetItem(1)->GlyphName, "Aring");
  EXPECT_EQ(names.GetItem(2)->GlyphName, "");  // a line without a name field
  EXPECT_THROW(names.GetItem(3), EGlyphNameListError);
  EXPECT_THROW(names.GetItem(-1), EGlyphNameListError);
}

TEST(GlyphNames, OverrideRenamesInPlaceAndAppendsNew) {
  const std::string dir = testing::MakeTempFolder();
  testing::WriteFile(dir + "/new.dat", "0041;A.alt\n0042;B\n");
  TGlyphNames names;
  names.LoadFromStrings({"0041;A", "0043;C"}, false);
  names.OverrideFromFile(dir + "/new.dat");
  ASSERT_EQ(names.Count(), 3);
  // Entries are matched by code point: 0x41 is renamed at index 0, 0x43 stays at index 1, and the
  // unknown 0x42 goes to the end.
  EXPECT_EQ(names.GetItem(0)->GlyphName, "A.alt");
  EXPECT_EQ(names.GetItem(2)->GlyphName, "B");
  // A missing override file leaves the list as it was, unlike LoadFromFile, which ends up with an
  // empty list.
  names.OverrideFromFile(dir + "/missing.dat");
  EXPECT_EQ(names.Count(), 3);
}

TEST(GlyphNames, NameLookUpFollowsChangesOfTheList) {
  TGlyphNames names;
  names.LoadFromStrings({"0391;Alpha", "2C6D;Alpha", "0042;B"}, false);
  EXPECT_EQ(names.GetUnicodeValueBasic("Alpha"), 0x391);  // the first in list order
  names.AddName(0x41, "A", false);
  EXPECT_EQ(names.GetUnicodeValueBasic("A"), 0x41);
  // The name is changed through the item pointer, without a call to the list. A lookup that caches
  // names must still notice it: "Alpha" now has to skip to the second entry, 0x2C6D.
  names.GetItem(0)->GlyphName = "Alfa";
  EXPECT_EQ(names.GetUnicodeValueBasic("Alpha"), 0x2C6D);
  EXPECT_EQ(names.GetUnicodeValueBasic("Alfa"), 0x391);
  names.AddName(0x20, "Alfa", false);
  names.SortByCodepoint();
  // Before the sort 0x391 came first among the two entries named "Alfa"; afterwards 0x20 does, so
  // sorting changes which one is found.
  EXPECT_EQ(names.GetUnicodeValueBasic("Alfa"), 0x20);
  names.Clear();
  EXPECT_EQ(names.GetUnicodeValueBasic("A"), -1);
}

TEST(GlyphNames, LookUpsBothWays) {
  TGlyphNames names;
  names.LoadFromStrings({"0042;B", "0041;A", "0041;A.dup", "00E9;eacute"}, false);
  // Unsorted: the first entry in list order.
  EXPECT_EQ(names.GetGlyphName(0x41), "A");
  EXPECT_EQ(names.GetUnicodeValueBasic("eacute"), 0xE9);
  EXPECT_EQ(names.GetUnicodeValueBasic("Eacute"), -1);
  names.SortByCodepoint();
  EXPECT_TRUE(names.SortedByCodepoint());
  EXPECT_EQ(names.GetItem(0)->Codepoint, 0x41);
  EXPECT_NE(names.GetItemByCodepoint(0x42), nullptr);
  EXPECT_EQ(names.GetGlyphName(0x42), "B");
  EXPECT_EQ(names.GetItemByCodepoint(0x43), nullptr);
  names.SortByGlyphName();
  // Sorting by name ends the code point order, and the flag has to say so.
  EXPECT_FALSE(names.SortedByCodepoint());
  EXPECT_EQ(names.GetItem(0)->GlyphName, "A");
  EXPECT_EQ(names.GetItem(3)->GlyphName, "eacute");

  TGlyphNames empty;
  // With no entry to find, the name is built from "u" and at least four hex digits. A surrogate
  // such as D800 gets no such name.
  EXPECT_EQ(empty.GetGlyphNameEx(0xE9), "u00E9");
  EXPECT_EQ(empty.GetGlyphNameEx(0xD800), "");
  EXPECT_EQ(empty.GetGlyphNameEx(0x1F600), "u1F600");
  // The text is parsed when the list has no such name: hex after "uni", decimal for bare digits.
  // The "u+" form is refused.
  EXPECT_EQ(empty.GetUnicodeValue("uni0041"), 0x41);
  EXPECT_EQ(empty.GetUnicodeValue("u+0041"), -1);
  EXPECT_EQ(empty.GetUnicodeValue("65"), 65);
}

TEST(GlyphNames, SearchPartOfName) {
  TGlyphNames names;
  names.LoadFromStrings({"0041;A", "00C0;Agrave", "00E0;agrave", "0100;Amacron"}, false);
  EXPECT_EQ(names.SearchPartOfName("grave", -1, false, false, false), 0xC0);
  // The second argument is the code point to continue from, itself excluded: after 0xC0 the next
  // hit is 0xE0. Passing -1 starts at the beginning.
  EXPECT_EQ(names.SearchPartOfName("grave", 0xC0, false, false, false), 0xE0);
  EXPECT_EQ(names.SearchPartOfName("Agrave", -1, true, false, false), 0xC0);
  EXPECT_EQ(names.SearchPartOfName("agrave", 0xC0, true, false, false), 0xE0);
  // The third argument makes case count, so this finds nothing, while the next call matches "A"
  // with "a".
  EXPECT_EQ(names.SearchPartOfName("AGRAVE", -1, true, false, false), -1);
  EXPECT_EQ(names.SearchPartOfName("a", -1, false, true, false), 0x41);
  // The last argument reverses the direction: going down from 0x200, the first name with an "a" is
  // Amacron at 0x100.
  EXPECT_EQ(names.SearchPartOfName("a", 0x200, false, false, true), 0x100);
}

TEST(GlyphNames, SaveLoadAndDupes) {
  const std::string dir = testing::MakeTempFolder();
  TGlyphNames names;
  names.LoadFromStrings({"00E9;eacute", "41;A", "0042;A"}, false);
  names.SaveToFile(dir + "/list.dat");
  TStringList lines;
  LoadStringsUTF8(lines, dir + "/list.dat");
  // Three header lines and three entries. The entries are written in code point order with at
  // least four hex digits, so "41;A", loaded second, comes out first as "0041;A".
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "# Unicode - Postscript Name mapping");
  EXPECT_EQ(lines[3], "0041;A");
  EXPECT_EQ(lines[5], "00E9;eacute");

  TGlyphNames loaded;
  loaded.LoadFromFile(dir + "/list.dat");
  EXPECT_EQ(loaded.Count(), 3);
  loaded.LoadFromFile(dir + "/missing.dat");
  EXPECT_EQ(loaded.Count(), 0);

  names.SaveDupesToFile(dir + "/dupes.txt");
  LoadStringsUTF8(lines, dir + "/dupes.txt");
  ASSERT_EQ(lines.size(), 2u);
  // A duplicate is a name shared by several code points. Both holders of "A" are written, and
  // eacute, which is unique, is not.
  EXPECT_EQ(lines[0], "0041;A");
  EXPECT_EQ(lines[1], "0042;A");

  TGlyphNames unique;
  unique.LoadFromStrings({"0041;A", "0042;B"}, false);
  unique.SaveDupesToFile(dir + "/none.txt");
  LoadStringsUTF8(lines, dir + "/none.txt");
  EXPECT_EQ(lines, TStringList{"No dupes!"});
  EXPECT_THROW(unique.SaveDupesToFile(dir + "/no/such/folder/x.txt"), Exception);
}

TEST(GlyphNames, LegacyList) {
  TLegacyGlyphNameList legacy;
  TBytesStream stream(std::string("\xEF\xBB\xBF# comment\nDcroat;Dslash\n;empty\nonly\nCdotaccent;Cdot\n"));
  legacy.LoadFromStream(stream);
  // The new name stands first and the legacy name second. Lines lacking either the separator or
  // the new name are dropped, which leaves two.
  ASSERT_EQ(legacy.Count(), 2);
  EXPECT_EQ(legacy.GetNewGlyphName("Dslash"), "Dcroat");
  EXPECT_EQ(legacy.GetNewGlyphName("dslash"), "");
  EXPECT_EQ(legacy.GetNewGlyphName("nothere"), "");

  GlobalGlyphLists globals(nullptr, nullptr, nullptr);
  EXPECT_EQ(NewGlyphNameOfLegacy("Dslash"), "");
  // The destructor of globals runs before that of legacy, so the global never points to a
  // destroyed list.
  LegacyGlyphNames = &legacy;
  EXPECT_EQ(NewGlyphNameOfLegacy("Dslash"), "Dcroat");
}

TEST(GlyphNames, ProgramWideLookUps) {
  TGlyphNames aglfn, defaults;
  aglfn.LoadFromStrings({"0041;A", "00E9;eacute"}, false);
  defaults.LoadFromStrings({"0410;A-cyrl", "0041;A"}, false);
  defaults.SortByCodepoint();
  GlobalGlyphLists globals(&aglfn, &defaults, nullptr);

  EXPECT_EQ(GlyphNameOfCodePoint(0xE9), "eacute");
  EXPECT_EQ(UnicodeValueOfGlyphName("eacute"), 0xE9);
  // Neither list holds 0 or 13; these two names are built into the lookup.
  EXPECT_EQ(DefaultGlyphName(0), ".null");
  EXPECT_EQ(DefaultGlyphName(13), "nonmarkingreturn");
  EXPECT_EQ(DefaultGlyphName(0x410), "A-cyrl");
  // The order is the default list, then the fallback, and with an empty fallback a name built from
  // the number.
  EXPECT_EQ(DefaultGlyphNameEx(0x411, "fallback"), "fallback");
  EXPECT_EQ(DefaultGlyphNameEx(0x411, ""), "u0411");
  EXPECT_EQ(DefaultGlyphNameEx(0x410, "fallback"), "A-cyrl");

  TIntegerList list;
  struct Case {
    const char* name;
    bool ok;
    std::vector<int32_t> cps;
  } cases[] = {{"eacute", true, {0xE9}},          {"A-cyrl", true, {0x410}},
               {"uni00410042", true, {0x41, 0x42}}, {"uni004", false, {}},
               {"u1F600", true, {0x1F600}},       {"uniD800", false, {}},
               {"uni0041D800", false, {0x41}},    {"uni0041.sc", false, {}},
               {"  eacute ", true, {0xE9}},       {"nothing", false, {}}};
  for (const Case& c : cases) {
    EXPECT_EQ(GlyphNameToCodePoints(c.name, list), c.ok) << c.name;
    // The same list serves all cases, so each call must clear it first. A failure can leave a
    // partial result: "uni0041D800" stores 0x41, then stops at the surrogate D800. Callers must
    // test the return value before using the list.
    EXPECT_EQ(list.Items(), c.cps) << c.name;
  }
  EXPECT_EQ(CodePointOfGlyphName("uni0041"), 0x41);
  // A name that stands for two code points has no single value, so the answer is the same as for
  // an unknown name.
  EXPECT_EQ(CodePointOfGlyphName("uni00410042"), -1);

  GlobalGlyphLists none(nullptr, nullptr, nullptr);
  EXPECT_EQ(GlyphNameOfCodePoint(0xE9), "");
  EXPECT_EQ(UnicodeValueOfGlyphName("eacute"), -1);
  // Without a default list even code point 0 falls through to the fallback.
  EXPECT_EQ(DefaultGlyphNameEx(0, "fb"), "fb");
  EXPECT_EQ(DefaultGlyphName(0x41), "");
}

TEST(GlyphNames, CodePointTexts) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {{"65", 65},        {"0x41", 0x41},    {"uni00E9", 0xE9}, {"U+00E9", -1},   {"u1F600", 0x1F600},
               {"uFFFE", -1},     {"uniD800", -1},   {"-1", -1},        {"1114112", -1}, {"", -1},
               {"xyz", -1},       {"UNI0041", 0x41}};
  // Refused are noncharacters (FFFE), surrogates (D800), negatives and anything past the Unicode
  // limit: 1114112 is 0x110000, one too many. The "uni" prefix may be in capitals.
  for (const Case& c : cases) EXPECT_EQ(StrToCodePoint(c.text), c.value) << c.text;
  EXPECT_TRUE(IsNonCharacter(0xFDD0));
  // The last two code points of each plane are noncharacters, as is the range that starts at FDD0.
  EXPECT_TRUE(IsNonCharacter(0x1FFFF));
  EXPECT_FALSE(IsNonCharacter(0xFFFD));
  EXPECT_TRUE(IsUnicodeScalar(0xE000));
  EXPECT_FALSE(IsUnicodeScalar(0xDFFF));
  EXPECT_FALSE(IsUnicodeScalar(0x110000));
}

TEST(GlyphNames, NameHelpers) {
  // A leading digit gets an underscore in front and a blank becomes one, whereas the hyphen and
  // the non-ASCII letter below are simply removed.
  EXPECT_EQ(MakeValidGlyphName("1st glyph"), "_1st_glyph");
  EXPECT_EQ(MakeValidGlyphName(".notdef"), ".notdef");
  // A leading dot is allowed for ".notdef" alone.
  EXPECT_EQ(MakeValidGlyphName(".alt"), "_.alt");
  EXPECT_EQ(MakeValidGlyphName("a-b\xC3\xA9"), "ab");
  EXPECT_EQ(MakeValidGlyphName(std::string(70, 'x')), std::string(63, 'x'));
  EXPECT_EQ(MakeValidGlyphName(std::string(63, 'x')), std::string(63, 'x'));

  struct Case {
    const char* name;
    const char* file;
  } cases[] = {{"A", "A_"},         {"a", "a"},       {".notdef", "_notdef"}, {"con", "_con"},
               {"a.con", "a._con"}, {"com1.alt", "_com1.alt"}, {"a/b:c", "a_b_c"}, {"  ", ""},
               {"AE.sc", "A_E_.sc"}, {"lpt0", "lpt0"}};
  // A capital gets an underscore after it, so "A" and "a" do not collide on a file system that
  // ignores case. Device names are checked in each part between dots, hence "a._con"; "lpt0" is
  // not one of them.
  for (const Case& c : cases) EXPECT_EQ(GlyphNameToFileName(c.name), c.file) << c.name;
  EXPECT_EQ(GlyphNameToFileName(std::string(300, 'a')).size(), 248u);
  // The limit applies after the underscores are added: 200 capitals grow to 400 characters and are
  // then cut to 248.
  EXPECT_EQ(GlyphNameToFileName(std::string(200, 'A')).size(), 248u);

  EXPECT_TRUE(IsReservedDeviceName("Aux"));
  EXPECT_FALSE(IsReservedDeviceName("COM"));

  std::string base;
  EXPECT_TRUE(IsCombGlyphName("gravecomb", base));
  EXPECT_EQ(base, "grave");
  // The suffix alone is not enough; something must remain as the base name.
  EXPECT_FALSE(IsCombGlyphName("comb", base));
  EXPECT_FALSE(IsCombGlyphName("gravecom", base));

  int32_t number = 0;
  EXPECT_TRUE(SplitNumberSuffix("a.001", base, number));
  EXPECT_EQ(base, "a");
  EXPECT_EQ(number, 1);
  // The suffix must be a dot and three digits with a value above zero, so ".000" and ".01" are
  // both refused.
  EXPECT_FALSE(SplitNumberSuffix("a.000", base, number));
  EXPECT_FALSE(SplitNumberSuffix("a.01", base, number));
  EXPECT_EQ(base, "");
}

TEST(GlyphNames, BuiltinAglfnCopy) {
  const TGlyphNames& aglfn = testing::BuiltinAglfn();
  EXPECT_GT(aglfn.Count(), 580);
  EXPECT_EQ(aglfn.GetGlyphName(0xE9), "eacute");
  EXPECT_EQ(aglfn.GetUnicodeValueBasic("Euro"), 0x20AC);
}

}  // namespace
}  // namespace vc
