/*
 * Checks the character name table: parsing of UnicodeData lines, lookup by code point, name
 * search, canonical compositions, and the two reorderings of combining marks that rely on the
 * table's combining classes. Small tables built from literal lines pin down the parsing rules, and
 * the shared real database serves wherever true properties are needed. The reorder functions
 * change a list of value and index pairs in place, so their tests build such a list, run the call
 * and compare the values that come out.
 */
#include "fontdata/unicode_names.h"

#include <gtest/gtest.h>

#include <utility>

#include "reference_test_support.h"
#include "runtime/streams_stream.h"

namespace vc {
namespace {

using testing::RealUnicodeNames;

// Returns the filled table by value, so a test can hold it as const and use nothing but the
// reading methods.
TUnicodeNames FromLines(const std::vector<std::string>& aLines) {
  TUnicodeNames names;
  names.LoadFromLines(aLines);
  return names;
}

TEST(UnicodeNames, ParsesLinesAndSkipsWhatIsNotAnEntry) {
  const TUnicodeNames names = FromLines({
      "# a comment;x;Lu;0;L;;;;;N;;;;;",
      "ZZZZ;NOT HEX;Lu;0;L;;;;;N;;;;;",
      "0007;<control>;Cc;0;BN;;;;;N;BELL;;;;",
      "00B2;SUPERSCRIPT TWO;No;0;EN;<super> 0032;;2;2;N;SUPERSCRIPT DIGIT TWO;;;;",
      "0041;LATIN CAPITAL LETTER A;Lu;0;L;;;;;N;;;;0061;",
      "00C5;LATIN CAPITAL LETTER A WITH RING ABOVE;Lu;0;L;0041 030A;;;;N;;;;00E5;",
      "2066;LEFT-TO-RIGHT ISOLATE;Cf;0;LRI;;;;;N;;;;;",
      "2067;RIGHT-TO-LEFT ISOLATE;Cf;0;RLI;;;;;N;;;;;",
      "0099;SELF;Xx;x;QQ;0099;;;;N;;;;;",
      "4E00;<CJK Ideograph, First>;Lo;0;L;;;;;N;;;;;",
      "9FFF;<CJK Ideograph, Last>;Lo;0;L;;;;;N;;;;;",
      "0030;DIGIT ZERO;Nd;0;EN;;0;0;0;N;;;;;",
  });
  // Twelve lines give ten entries: the comment and the line without a hex number are dropped,
  // while the First and Last lines of a range count as one entry each.
  ASSERT_EQ(names.Count(), 10);
  // Sorted by code point.
  EXPECT_EQ(names.Get(0).UnicodeValue, 0x07);
  // 0030 is the last line of the input and still comes second.
  EXPECT_EQ(names.Get(1).UnicodeValue, 0x30);

  const TUnicodeMapping* bell = names.GetUnicodeCodePointInfo(0x07);
  ASSERT_NE(bell, nullptr);
  // Field two is the same "<control>" for control characters, so the old name from field eleven is
  // added in brackets to tell them apart.
  EXPECT_EQ(bell->UnicodeName, "<control> [BELL]");
  EXPECT_EQ(bell->GeneralCategory, TGeneralCategory::gcControl);
  EXPECT_EQ(bell->BidiClass, TBidiClass::bcBoundaryNeutral);

  const TUnicodeMapping* two = names.GetUnicodeCodePointInfo(0xB2);
  EXPECT_EQ(two->DecompositionType, TDecompositionType::dtSuperscript);
  // For "<super> 0032" just the tag is kept. The target 0x32 is not stored, so this field must not
  // be read as a mapping without looking at the type.
  EXPECT_EQ(two->DecompositionMapping1, 0);

  const TUnicodeMapping* a = names.GetUnicodeCodePointInfo(0x41);
  // An empty case field becomes -1, since 0 would itself be a code point.
  EXPECT_EQ(a->UppercaseMapping, -1);
  EXPECT_EQ(a->LowercaseMapping, 0x61);

  const TUnicodeMapping* ring = names.GetUnicodeCodePointInfo(0xC5);
  EXPECT_EQ(ring->DecompositionType, TDecompositionType::dtCanonical);
  EXPECT_EQ(ring->DecompositionMapping1, 0x41);
  EXPECT_EQ(ring->DecompositionMapping2, 0x30A);
  // The third slot is unused and holds -1, in contrast to the 0 of a decomposition that was not
  // stored at all.
  EXPECT_EQ(ring->DecompositionMapping3, -1);

  EXPECT_EQ(names.GetUnicodeCodePointInfo(0x2066)->BidiClass, TBidiClass::bcLeftToRightIsolate);
  EXPECT_EQ(names.GetUnicodeCodePointInfo(0x2067)->BidiClass, TBidiClass::bcRightToLeftIsolate);

  // A decomposition into itself is not stored; unknown fields fall back.
  const TUnicodeMapping* self = names.GetUnicodeCodePointInfo(0x99);
  EXPECT_EQ(self->DecompositionType, TDecompositionType::dtCanonical);
  EXPECT_EQ(self->DecompositionMapping1, 0);
  // "x" is not a number. It gives -1 and not 0, because 0 is a valid class, that of base
  // characters.
  EXPECT_EQ(self->CanonicalCombiningClass, -1);
  EXPECT_EQ(self->GeneralCategory, TGeneralCategory::gcUnassigned);
  EXPECT_EQ(self->BidiClass, TBidiClass::bcUnknown);

  // Inside an ideograph range there is no entry.
  EXPECT_EQ(names.GetUnicodeCodePointInfo(0x5000), nullptr);
  // Lookups by name answer with an empty string where there is no entry, also for a negative code
  // point, so callers need no null check here.
  EXPECT_EQ(names.GetUnicode(0x5000), "");
  // A code point without an entry counts as visible, so the ideographs inside a range are not
  // hidden.
  EXPECT_FALSE(IsInvisibleCharacter(0x5000, &names));
  EXPECT_EQ(names.GetUnicode(-1), "");

  // Canonical decompositions and compositions.
  ASSERT_NE(names.Canonicals().ByCodePoint(0xC5), nullptr);
  EXPECT_EQ(names.Canonicals().Find(0x41, 0x30A)->fUnicodeValue, 0xC5);
  // A with acute exists in Unicode, but its line was not loaded, and compositions come from the
  // loaded lines alone.
  EXPECT_EQ(names.Canonicals().Find(0x41, 0x301), nullptr);
}

TEST(UnicodeNames, TablesOfCategoriesBidiAndDecompositionTags) {
  EXPECT_EQ(GeneralCategoryTable().size(), 30u);
  EXPECT_EQ(GeneralCategoryFromAbbr("Mn"), TGeneralCategory::gcNonspacingMark);
  // Unknown text falls back to a neutral value instead of failing. For decomposition tags that is
  // dtNone, whereas a mapping without a tag is canonical.
  EXPECT_EQ(GeneralCategoryFromAbbr("Qq"), TGeneralCategory::gcUnassigned);
  EXPECT_EQ(GeneralCategoryDescription(TGeneralCategory::gcCurrencySymbol), "a currency sign");
  EXPECT_EQ(BidiClassFromAbbr("L"), TBidiClass::bcLeftToRight);
  EXPECT_EQ(BidiClassFromAbbr("PDI"), TBidiClass::bcPopDirectionalIsolate);
  EXPECT_EQ(DecompositionTypeFromTag("<compat>"), TDecompositionType::dtCompatibility);
  EXPECT_EQ(DecompositionTypeFromTag("<font>"), TDecompositionType::dtFont);
  EXPECT_EQ(DecompositionTypeFromTag("<other>"), TDecompositionType::dtNone);
}

TEST(UnicodeNames, RealDatabaseLoadsEveryLine) {
  const TUnicodeNames& names = RealUnicodeNames();
  // Unicode 15.0 has 34,931 lines in UnicodeData.txt.
  EXPECT_GT(names.Count(), 34000);
  EXPECT_EQ(names.GetUnicode(0x41), "LATIN CAPITAL LETTER A");
  EXPECT_EQ(names.GetUnicode(0x0A), "<control> [LINE FEED (LF)]");
  // The name is put into sentence case, but the letter it describes stays a capital A.
  EXPECT_EQ(names.GetCharacterDescription(0xC0, false), "Latin capital letter A with grave");
  EXPECT_EQ(names.GetCharacterDescription(-5, false), "");
  // Symbol mode: F041 stands for the ANSI byte 41.
  EXPECT_EQ(names.GetCharacterDescription(0xF041, true), "Latin capital letter A");
  // Byte 80 is read through the Windows ANSI code page, where it is the euro sign, and not as
  // U+0080, a control character.
  EXPECT_EQ(names.GetCharacterDescription(0xF080, true), "Euro sign");
  EXPECT_EQ(names.GetCharacterGeneralCategory(0x41, false), "an uppercase letter");
  // In symbol mode a plain 0x41 gets no category, though the same value has one outside it.
  EXPECT_EQ(names.GetCharacterGeneralCategory(0x41, true), "");
  EXPECT_EQ(names.GetUnicodeCodePointInfo(0x301)->CanonicalCombiningClass, 230);
  EXPECT_EQ(names.Canonicals().Find(0x65, 0x301)->fUnicodeValue, 0xE9);
  // The indexed look-ups answer as a walk over the same items (a list never
  // indexed), for every decomposition, its pair and the pair swapped.
  TCanonicals walked;
  for (int32_t i = 0; i < names.Canonicals().Count(); ++i) walked.Add(names.Canonicals().Get(i));
  // Reduces a result to its code point, or -1 for none, because the two lists hold items at
  // addresses of their own that cannot be compared.
  const auto value = [](const TCanonical* aFound) { return aFound ? aFound->fUnicodeValue : -1; };
  int wrong = 0;
  for (int32_t i = 0; i < walked.Count(); ++i) {
    const TCanonical& c = walked.Get(i);
    wrong += value(names.Canonicals().ByCodePoint(c.fUnicodeValue)) != value(walked.ByCodePoint(c.fUnicodeValue));
    // The next code point often has no decomposition, as C6 after C5, so misses are compared as
    // well as hits.
    wrong += value(names.Canonicals().ByCodePoint(c.fUnicodeValue + 1)) != value(walked.ByCodePoint(c.fUnicodeValue + 1));
    for (const auto& [one, other] : {std::pair(c.fDecompositionMapping1, c.fDecompositionMapping2),
                                     std::pair(c.fDecompositionMapping2, c.fDecompositionMapping1)})
      wrong += value(names.Canonicals().Find(one, other)) != value(walked.Find(one, other));
  }
  // Without this, an empty list would pass with nothing compared.
  EXPECT_GT(walked.Count(), 1000);
  EXPECT_EQ(wrong, 0);
}

TEST(UnicodeNames, SearchPartOfName) {
  const TUnicodeNames& names = RealUnicodeNames();
  EXPECT_EQ(names.SearchPartOfName("latin capital letter a", -1, false, true, false), 0x41);
  // With the third argument on, case matters, and the lower-case text no longer matches the
  // upper-case names.
  EXPECT_EQ(names.SearchPartOfName("latin capital letter a", -1, true, true, false), -1);
  EXPECT_EQ(names.SearchPartOfName("CAPITAL LETTER A WITH", 0x41, false, false, false), 0xC0);
  // The start itself is left out, so passing the last hit back in moves on: C0 leads to C1. With
  // the last argument true the search runs backwards, from C1 to C0.
  EXPECT_EQ(names.SearchPartOfName("CAPITAL LETTER A WITH", 0xC0, false, false, false), 0xC1);
  EXPECT_EQ(names.SearchPartOfName("CAPITAL LETTER A WITH", 0xC1, false, false, true), 0xC0);
  // The search does not wrap round at the end, and a start value without an entry of its own is
  // allowed.
  EXPECT_EQ(names.SearchPartOfName("LETTER", 0x10FFFF, false, false, false), -1);
  EXPECT_EQ(TUnicodeNames().SearchPartOfName("A", -1, false, false, false), -1);
}

TEST(UnicodeNames, InvisibleCharacters) {
  const TUnicodeNames& names = RealUnicodeNames();
  // Spaces, controls and format characters are not the whole set: U+2800 is a symbol by category
  // and U+FE0F a nonspacing mark, yet both must count as invisible.
  struct Case {
    int32_t cp;
    bool invisible;
  } cases[] = {{0x20, true},    {0x0, true},     {0x41, false},   {0x7F, true},  {0xA0, true},
               {0xAD, true},    {0x200B, true},  {0xFE0F, true},  {0xFFFB, true}, {0x2800, true},
               {0x0600, true} /* Cf */, {0x0627, false}, {0xE0001, true} /* Cf */, {0x3000, true}};
  for (const Case& c : cases) EXPECT_EQ(IsInvisibleCharacter(c.cp, &names), c.invisible) << std::hex << c.cp;
}

// Numbers the code points by position, so a later move can be traced through the index.
TStableIntegerList Cluster(std::initializer_list<int32_t> aCodePoints) {
  TStableIntegerList list;
  int32_t i = 0;
  for (int32_t cp : aCodePoints) list.push_back(TStableInteger::Create(cp, i++));
  return list;
}

std::vector<int32_t> Values(const TStableIntegerList& aList) {
  std::vector<int32_t> v;
  for (const auto& p : aList) v.push_back(p.Value);
  return v;
}

TEST(UnicodeNames, NFCReorderIsStableByClass) {
  const TUnicodeNames& names = RealUnicodeNames();
  // Sorting happens within a run of marks. In the second case 0x323 (220) passes both marks of
  // class 230, which must not swap with each other, since their order decides how they stack.
  struct Case {
    std::vector<int32_t> in;
    std::vector<int32_t> out;
  } cases[] = {
      // a, acute (230), dot below (220): the lower class first, the base stays first.
      {{0x61, 0x301, 0x323}, {0x61, 0x323, 0x301}},
      // Two marks of class 230 keep their order.
      {{0x61, 0x301, 0x300, 0x323}, {0x61, 0x323, 0x301, 0x300}},
      // Already canonical.
      {{0x61, 0x323, 0x302}, {0x61, 0x323, 0x302}},
      // Arabic: shadda (33) after kasra (32), fatha (30) first.
      {{0x628, 0x651, 0x650, 0x64E}, {0x628, 0x64E, 0x650, 0x651}},
      // A code point without entry stays where it is and the marks around it
      // do not cross it.
      {{0x61, 0x301, 0x378, 0x323}, {0x61, 0x301, 0x378, 0x323}},
  };
  for (const Case& c : cases) {
    TStableIntegerList list;
    // A fresh list is needed for each case, as the call below reorders it in place.
    for (size_t i = 0; i < c.in.size(); ++i) list.push_back(TStableInteger::Create(c.in[i], int32_t(i)));
    NFCReorder(list, &names);
    EXPECT_EQ(Values(list), c.out);
  }
  // Indexes travel with their values.
  TStableIntegerList list = Cluster({0x61, 0x301, 0x323});
  NFCReorder(list, &names);
  // 0x323 came third and now stands second, so its index is still 2, and the acute behind it keeps
  // 1.
  EXPECT_EQ(list[1].Index, 2);
  EXPECT_EQ(list[2].Index, 1);
}

TEST(UnicodeNames, ArabicMarkReordering) {
  const TUnicodeNames& names = RealUnicodeNames();
  // The last case shows the order of the steps: shadda moves first and gives 651 656 654, then 654
  // goes in front of it and gives 654 651 656. Swapping the steps would leave shadda ahead of the
  // hamza.
  struct Case {
    std::vector<int32_t> in;
    std::vector<int32_t> out;
  } cases[] = {
      // Shadda (33) moves in front of fatha (30).
      {{0x628, 0x64E, 0x651}, {0x628, 0x651, 0x64E}},
      // Hamza above (230) leads its run of class 230 and moves to the front;
      // maddah (230, not a modifier mark) stays behind it.
      {{0x627, 0x656, 0x654, 0x653}, {0x627, 0x654, 0x656, 0x653}},
      // Hamza below leads its run of class 220 and moves to the front.
      {{0x627, 0x64E, 0x655, 0x656}, {0x627, 0x655, 0x64E, 0x656}},
      // A modifier mark behind another mark of its run is blocked.
      {{0x627, 0x653, 0x654}, {0x627, 0x653, 0x654}},
      // Shadda first, then the modifier mark moves to the very front.
      {{0x628, 0x656, 0x651, 0x654}, {0x628, 0x654, 0x651, 0x656}},
  };
  for (const Case& c : cases) {
    TStableIntegerList list;
    for (size_t i = 0; i < c.in.size(); ++i) list.push_back(TStableInteger::Create(c.in[i], int32_t(i)));
    ReorderCombiningMarks(list, &names);
    EXPECT_EQ(Values(list), c.out);
    // The base went in with index 0 and comes out with -1, so after this call the first index no
    // longer tells the original position, unlike after NFCReorder.
    EXPECT_EQ(list[0].Index, -1);
  }
  // There is no first item to mark in an empty list, so it has to come back unchanged.
  TStableIntegerList empty;
  ReorderCombiningMarks(empty, &names);
  EXPECT_TRUE(empty.empty());
}

TEST(UnicodeNames, StreamAndFileLoading) {
  // The literal is split after the byte order mark because a hex escape takes in all hex digits
  // that follow, and "0041" would become part of it. The stream also mixes a CRLF ending with a
  // last line that has none.
  TBytesStream stream(std::string("\xEF\xBB\xBF" "0041;LATIN CAPITAL LETTER A;Lu;0;L;;;;;N;;;;0061;\r\n"
                                  "0042;LATIN CAPITAL LETTER B;Lu;0;L;;;;;N;;;;0062;"));
  TUnicodeNames names;
  names.LoadFromStream(stream);
  // Two entries show that the mark was removed: left in place, it would spoil the hex number of
  // the first line.
  ASSERT_EQ(names.Count(), 2);
  EXPECT_EQ(names.GetUnicode(0x42), "LATIN CAPITAL LETTER B");
  // A missing file raises an exception, unlike a malformed line, which is passed over silently.
  EXPECT_THROW(names.LoadFromFile("/nonexistent/UnicodeData.txt"), Exception);
}

}  // namespace
}  // namespace vc
