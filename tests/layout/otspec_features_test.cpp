/*
 * Tests the OpenType feature and language tables, the conversions between tags and text, and the
 * feature tag list built on them. The table tests pin row counts, unique tags and some positions,
 * then compare display names and identifiers for chosen rows. The tag tests cover padding,
 * trimming, unknown tags and what a failed conversion leaves in its output. The list tests check
 * duplicates, set operations, sorting and the comma text form, comparing contents in order through
 * a small text helper.
 */
#include "layout/otspec_features.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace vc {
namespace {

// Text shorter than four characters is padded with blanks, so F("ss1") is the tag "ss1 ". The
// tests rely on this when they pass short text.
TOpenTypeFeatureTagRec F(const char* aText) { return TOpenTypeFeatureTagRec(MakeOTTag(aText)); }
TOpenTypeLanguageTag L(const char* aText) { return TOpenTypeLanguageTag(MakeOTTag(aText)); }

// The texts keep the padding, so expected lists must spell "ss1 " with its blank.
std::vector<std::string> Texts(const TOpenTypeFeatureTagRecList& aList) {
  std::vector<std::string> texts;
  for (const auto tag : aList) texts.push_back(FeatureTagToString(tag));
  return texts;
}

TEST(OpenTypeFeatureTable, RowsFlagsAndOrder) {
  const auto table = OpenTypeFeatureTable();
  ASSERT_EQ(table.size(), 252u);
  EXPECT_EQ(table.front().Feature, F("aalt"));
  EXPECT_EQ(table.back().Feature, F("vrot"));
  std::set<uint32_t> tags;
  std::vector<std::string> deprecated;
  for (const auto& row : table) {
    tags.insert(row.Feature.Signature);
    if (row.Deprecated) deprecated.push_back(FeatureTagToString(row.Feature));
    // The cast matters because isalnum is undefined for negative values, which a plain char may
    // hold for bytes above 127.
    for (char ch : row.ShortName) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch))) << row.ShortName;
  }
  // The set drops repeats, so a size equal to the row count proves that no tag occurs twice.
  EXPECT_EQ(tags.size(), 252u);
  EXPECT_EQ(deprecated, (std::vector<std::string>{"crcy", "dpng", "jajp", "kokr", "vivn", "zhcn", "zhtw", "trak", "vrot"}));
  // cv01..cv99 follow curs, ss01..ss20 follow smpl.
  EXPECT_EQ(table[21].Feature, F("cv01"));
  // cv01 is at index 21, so cv99 is 98 rows later, at 119.
  EXPECT_EQ(table[119].Feature, F("cv99"));
  // c2pc comes after cv99, so the rows are not in alphabetical order and a binary search by tag
  // would not work on this table.
  EXPECT_EQ(table[120].Feature, F("c2pc"));
  // The result is used as a pointer into the table itself, so its neighbours can be reached: index
  // -1 is the row before ss01, and 19 is ss20. A pointer to a copied row would make these reads
  // invalid.
  const auto* ss01 = FindOpenTypeFeature(F("ss01"));
  ASSERT_NE(ss01, nullptr);
  EXPECT_EQ(ss01[-1].Feature, F("smpl"));
  EXPECT_EQ(ss01[19].Feature, F("ss20"));
  EXPECT_EQ(ss01[20].Feature, F("ssty"));
}

TEST(OpenTypeFeatureTable, DisplayNamesAndIdentifiers) {
  struct Case {
    const char* tag;
    const char* displayName;
    const char* identifier;
  };
  // The number is formatted differently per family: cv07 keeps both digits, while ss07 becomes 7.
  // Identifiers drop blanks and punctuation and start each word with a capital. The bracketed part
  // of hojo is left out, but a deprecated feature keeps its mark as "_Deprecated".
  const Case cases[] = {
      {"cv07", "Character Variants 07", "CharacterVariants07"},
      {"ss07", "Stylistic Set 7", "StylisticSet7"},
      {"ss20", "Stylistic Set 20", "StylisticSet20"},
      {"trak", "Trak (Deprecated)", "Trak_Deprecated"},
      {"zhtw", "Traditional Chinese Forms (Deprecated)", "TraditionalChineseForms_Deprecated"},
      {"ccmp", "Glyph Composition / Decomposition", "GlyphCompositionDecomposition"},
      {"fin2", "Terminal Forms #2", "TerminalForms2"},
      {"size", "Optical size", "OpticalSize"},
      {"hojo", "Hojo Kanji Forms (JIS X 0212-1990 Kanji Forms)", "HojoKanjiForms"},
      {"case", "Case-sensitive Forms", "CaseSensitiveForms"},
      {"kern", "Kerning", "Kerning"},
      {"xyz ", "Unknown_xyz ", "Unknown_xyz"},
      {"  ab", "Unknown_  ab", "Unknown_ab"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FeatureTagToDisplayName(F(c.tag)), c.displayName) << c.tag;
    EXPECT_EQ(FeatureTagToIdentifier(F(c.tag)), c.identifier) << c.tag;
  }
  // Unprintable bytes of an unknown tag show as "_"; 161-255 show themselves.
  EXPECT_EQ(FeatureTagToDisplayName(MakeOTTag('a', '\x01', 'b', '\x7F')), "Unknown_a_b_");
  EXPECT_EQ(FeatureTagToDisplayName(MakeOTTag('a', char(0xA0), char(0xA1), char(0xFF))), "Unknown_a_\u00A1\u00FF");
  // Four zero bytes give four underscores, after the one that belongs to the "Unknown_" prefix.
  EXPECT_EQ(FeatureTagToDisplayName(0), "Unknown_____");
}

TEST(OpenTypeFeatureTags, TagCharToDisplayChar) {
  // The values sit on both sides of each edge: 31 and 32, 126 and 127, 160 and 161.
  const std::pair<int, char32_t> cases[] = {{0, U'_'},     {31, U'_'},     {32, U' '},     {65, U'A'},  {126, U'~'},
                                            {127, U'_'},   {0x80, U'_'},   {160, U'_'},    {161, 161},  {255, 255}};
  for (const auto& [byte, expected] : cases) EXPECT_EQ(TagCharToDisplayChar(uint8_t(byte)), expected) << byte;
}

TEST(OpenTypeFeatureTags, Predicates) {
  EXPECT_TRUE(IsKnownFeatureTag(F("liga")));
  EXPECT_TRUE(IsKnownFeatureTag(F("vrot")));
  // The lookup is case-sensitive, and the two tags after this one fall just outside the ss01..ss20
  // and cv01..cv99 ranges.
  EXPECT_FALSE(IsKnownFeatureTag(F("LIGA")));
  EXPECT_FALSE(IsKnownFeatureTag(F("ss21")));
  EXPECT_FALSE(IsKnownFeatureTag(F("cv00")));
  EXPECT_TRUE(IsFeatureTagDeprecated(F("trak")));
  EXPECT_FALSE(IsFeatureTagDeprecated(F("kern")));
  // A tag that is not in the table counts as not deprecated, so a false result does not mean the
  // feature is known.
  EXPECT_FALSE(IsFeatureTagDeprecated(F("abcd")));
  EXPECT_TRUE(IsDefaultOnFeature(F("kern")));
  EXPECT_TRUE(IsDefaultOnFeature(F("size")));
  EXPECT_FALSE(IsDefaultOnFeature(F("smcp")));
  EXPECT_FALSE(IsDefaultOnFeature(F("aalt")));
  EXPECT_TRUE(IsZNumberTag(MakeOTTag("z000")));
  EXPECT_TRUE(IsZNumberTag(MakeOTTag("z999")));
  EXPECT_FALSE(IsZNumberTag(MakeOTTag("Z123")));
  // The padding turns this into "z12 ", and a blank is not a digit.
  EXPECT_FALSE(IsZNumberTag(MakeOTTag("z12")));
  EXPECT_FALSE(IsZNumberTag(MakeOTTag("z1a2")));
}

TEST(OpenTypeFeatureTags, ParamTypeAndTagNumber) {
  struct Case {
    const char* tag;
    TFeatureParamGroup group;
    int number;
  };
  // The group follows from the form of the tag, not from the table, so ss00 and ss99 have one
  // although neither is a known feature. The number is read from the last two characters on its
  // own terms: SS01 gives 1 but no group, because the prefix is case-sensitive. A leading "$"
  // reads as hexadecimal, so "$F" is 15, whereas "-1" and " 5" are refused.
  const Case cases[] = {
      {"size", TFeatureParamGroup::fpgOpticalSize, -1},
      {"ss00", TFeatureParamGroup::fpgStylisticSet, 0},
      {"ss07", TFeatureParamGroup::fpgStylisticSet, 7},
      {"ss99", TFeatureParamGroup::fpgStylisticSet, 99},
      {"cv00", TFeatureParamGroup::fpgCharacterVariants, 0},
      {"cv42", TFeatureParamGroup::fpgCharacterVariants, 42},
      {"ssA1", TFeatureParamGroup::fpgUndefined, -1},
      {"SS01", TFeatureParamGroup::fpgUndefined, 1},
      {"cv1", TFeatureParamGroup::fpgUndefined, -1},
      {"kern", TFeatureParamGroup::fpgUndefined, -1},
      {"ab-1", TFeatureParamGroup::fpgUndefined, -1},
      {"ab 5", TFeatureParamGroup::fpgUndefined, -1},
      {"ab05", TFeatureParamGroup::fpgUndefined, 5},
      {"ab$F", TFeatureParamGroup::fpgUndefined, 15},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetFeatureParamType(F(c.tag)), c.group) << c.tag;
    EXPECT_EQ(GetTagNumber(F(c.tag)), c.number) << c.tag;
    // Starting at 1000 shows that a failed call still writes its output: the number must then be
    // -1, not the old value.
    int number = 1000;
    EXPECT_EQ(TryGetTagNumber(F(c.tag), number), c.number >= 0) << c.tag;
    EXPECT_EQ(number, c.number) << c.tag;
  }
}

TEST(OpenTypeFeatureTags, TextConversions) {
  EXPECT_EQ(FeatureTagToAnsiString(F("ss1")), "ss1 ");
  EXPECT_EQ(FeatureTagToString(F("ss1")), "ss1 ");
  EXPECT_EQ(FeatureTagToTrimmedString(F("ss1")), "ss1");
  // Trimming removes control characters as well as blanks, at both ends: the tab and the byte 1
  // both go.
  EXPECT_EQ(FeatureTagToTrimmedString(MakeOTTag('\t', 'a', 'b', '\x01')), "ab");
  // No special case for 0 in the feature family.
  EXPECT_EQ(FeatureTagToAnsiString(0), std::string(4, '\0'));
  // Zero bytes are trimmed too, so nothing remains of tag 0.
  EXPECT_EQ(FeatureTagToTrimmedString(0), "");
  EXPECT_EQ(FeatureTagToString(MakeOTTag('a', 'b', 'c', char(0xE9))), "abc\u00E9");

  TOpenTypeFeatureTagRec tag;
  EXPECT_TRUE(StringToFeatureTag("ab", tag));
  EXPECT_EQ(tag.Tag(), (std::array<char, 4>{'a', 'b', ' ', ' '}));
  // The failing calls from here on must leave the tag as it was, which the last line of the test
  // checks against "ab". The last of them is four bytes long, so it is refused for its non-ASCII
  // bytes and not for its length.
  EXPECT_FALSE(StringToFeatureTag("", tag));
  EXPECT_FALSE(StringToFeatureTag("    ", tag));
  EXPECT_FALSE(StringToFeatureTag("abcde", tag));
  EXPECT_FALSE(StringToFeatureTag("ab\xC3\xA9", tag));
  EXPECT_EQ(tag, F("ab"));
}

TEST(OpenTypeLayoutTagText, CompilerTagText) {
  // Blanks alone are refused, but a leading blank next to a letter is allowed. "~" is 126, the
  // last printable ASCII character, and 0x7F just after it is refused.
  const std::pair<const char*, bool> validity[] = {
      {"", false}, {"   ", false}, {"abcde", false}, {"ab\x7F", false}, {"\xC3\xA4", false},
      {"ab", true}, {"DFLT", true}, {" a ", true},   {"~", true},
  };
  for (const auto& [text, valid] : validity) {
    EXPECT_EQ(IsValidLayoutTagText(text), valid) << text;
    // The 7 must survive a refused text, so callers can keep a preset value. This differs from
    // TryGetTagNumber, which overwrites its output on failure.
    uint32_t tag = 7;
    EXPECT_EQ(TryStringToLayoutTag(text, tag), valid) << text;
    if (!valid) {
      EXPECT_EQ(tag, 7u);
    }
  }
  uint32_t tag = 0;
  ASSERT_TRUE(TryStringToLayoutTag("ab", tag));
  EXPECT_EQ(tag, MakeOTTag('a', 'b', ' ', ' '));
}

TEST(OpenTypeLanguageTable, RowsAndNames) {
  const auto table = OpenTypeLanguageTable();
  ASSERT_EQ(table.size(), 679u);
  EXPECT_EQ(table.front().Language, L("AAQ"));
  EXPECT_EQ(table.back().Language, L("ZZA"));
  std::set<uint32_t> tags;
  for (const auto& row : table) {
    tags.insert(row.Language.Signature);
    // Descriptions carry no bracketed remarks, but a short name may still hold more words than its
    // description, as the ATS row below shows.
    EXPECT_EQ(row.Description.find('('), std::string_view::npos) << row.Description;
    for (char ch : row.ShortName) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch))) << row.ShortName;
  }
  EXPECT_EQ(tags.size(), 679u);

  struct Case {
    const char* tag;
    const char* description;
    const char* shortName;
  };
  const Case cases[] = {
      {"AAQ", "Eastern Abenaki", "EasternAbenaki"},
      {"ATS", "Gros Ventre", "GrosVentreAtsina"},
      {"DGO", "Dogri", "DogriIndividualLanguage"},
      {"NYN", "Norwegian Nynorsk", "NorwegianNynorskNynorskNorwegian"},
      {"SYRE", "Syriac, Estrangela script-variant", "SyriacEstrangelaScriptVariantEquivalentToISO15924Syre"},
      {"XPE", "Kpelle", "KpelleLiberia"},
      {"KPL", "Kpelle", "Kpelle"},
      {"BAU", "Baul\u00E9", "Baule"},
      {"BLK", "Pa\u2019o Karen", "PaOKaren"},
      {"NUK", "Nuu-chah-nulth", "NuuChahNulth"},
      {"PRO", "Proven\u00E7al / Old Proven\u00E7al", "ProvencalOldProvencal"},
      {"HO", "Ho", "Ho"},
      {"DEU", "German", "German"},
      {"ZHTM", "Chinese, Traditional, Macao SAR", "ChineseTraditionalMacaoSAR"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LanguageTagToDisplayName(L(c.tag)), c.description) << c.tag;
    EXPECT_EQ(LanguageTagToIdentifier(L(c.tag)), c.shortName) << c.tag;
    EXPECT_TRUE(IsKnownLanguageTag(L(c.tag))) << c.tag;
  }
}

TEST(OpenTypeLanguageTags, DefaultAndUnknown) {
  EXPECT_EQ(LanguageTagToDisplayName(0), "Default");
  EXPECT_EQ(LanguageTagToDisplayName(L("QQQ")), "Unknown");
  // The default language is tag 0. The four letters DFLT form a different tag, which is not in the
  // table, although tag 0 is written as "DFLT" in text.
  EXPECT_EQ(LanguageTagToDisplayName(L("DFLT")), "Unknown");
  EXPECT_EQ(LanguageTagToIdentifier(0), "Unknown_DFLT");
  EXPECT_EQ(LanguageTagToIdentifier(L("QQQ")), "Unknown_QQQ");
  EXPECT_FALSE(IsKnownLanguageTag(0));
  EXPECT_FALSE(IsKnownLanguageTag(L("deu")));

  // The general OTTag functions turn 0 into "DFLT", unlike the feature functions, which give four
  // zero bytes for it. The two families are therefore not interchangeable for tag 0.
  EXPECT_EQ(OTTagToAnsiString(0), "DFLT");
  EXPECT_EQ(OTTagToString(0), "DFLT");
  EXPECT_EQ(OTTagToTrimmedString(0), "DFLT");
  EXPECT_EQ(OTTagToAnsiString(MakeOTTag("DEU")), "DEU ");
  EXPECT_EQ(OTTagToTrimmedString(MakeOTTag("DEU")), "DEU");
  EXPECT_TRUE(SameOTTag(L("DEU"), MakeOTTag("DEU ")));
  // The padding is a blank, not the character "0", so these two tags differ in their fourth byte.
  EXPECT_FALSE(SameOTTag(L("DEU"), MakeOTTag("DEU0")));
  EXPECT_TRUE(SameOTTag(0, 0));

  TOpenTypeLanguageTag tag;
  EXPECT_TRUE(StringToLanguageTag("TRK", tag));
  EXPECT_EQ(tag, L("TRK "));
  EXPECT_FALSE(StringToLanguageTag("TRKEY", tag));
}

TEST(OpenTypeLanguageTags, FixLanguageTagCase) {
  struct Case {
    const char* tag;
    const char* fixed;
    bool result;
  };
  // The result is true only when the case changed and the new tag is registered, so a correct DEU
  // also gives false. The output receives the upper-cased tag in either case, and a digit as in
  // bad0 stays as it is.
  const Case cases[] = {
      {"deu", "DEU", true},     // upper-cased tag is registered
      {"dflt", "DFLT", false},  // not a registered language
      {"DEU", "DEU", false},    // unchanged
      {"qqq", "QQQ", false},    // unknown in either case
      {"Ipph", "IPPH", true},
      {"zhtm", "ZHTM", true},
      {"bad0", "BAD0", true},
  };
  for (const auto& c : cases) {
    TOpenTypeLanguageTag fixed;
    EXPECT_EQ(FixLanguageTagCase(L(c.tag), fixed), c.result) << c.tag;
    EXPECT_EQ(fixed, L(c.fixed)) << c.tag;
  }
  // The preset 123 shows that tag 0 is written to the output even though the call returns false.
  TOpenTypeLanguageTag fixed(123);
  EXPECT_FALSE(FixLanguageTagCase(0, fixed));
  EXPECT_EQ(fixed, TOpenTypeLanguageTag(0));
}

TEST(OpenTypeFeatureTagRecList, AddRemoveAndSets) {
  TOpenTypeFeatureTagRecList list;
  EXPECT_TRUE(list.AddFeature(F("kern")));
  EXPECT_FALSE(list.AddFeature(F("kern")));
  EXPECT_EQ(list.Count(), 1);
  EXPECT_TRUE(list.AddFeature("liga"));
  EXPECT_FALSE(list.AddFeature("liga"));
  // Text that cannot become a tag gives the same false as a duplicate, so the result alone does
  // not tell the two apart.
  EXPECT_FALSE(list.AddFeature("toolong"));
  EXPECT_FALSE(list.AddFeature(""));
  EXPECT_TRUE(list.AddFeature("ss1"));
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"kern", "liga", "ss1 "}));

  list.Add(F("kern"));  // plain Add keeps duplicates
  EXPECT_EQ(list.Count(), 4);
  // Removes just the first match: the kern at the front goes, and the one appended by Add stays at
  // the end.
  EXPECT_TRUE(list.RemoveFeature(F("kern")));
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"liga", "ss1 ", "kern"}));
  EXPECT_FALSE(list.RemoveFeature(F("smcp")));

  TOpenTypeFeatureTagRecList other;
  other.AddKernFeature();
  EXPECT_EQ(Texts(other), (std::vector<std::string>{"kern", "palt"}));
  other.AddKernFeature();
  EXPECT_EQ(other.Count(), 2);

  // Only missing tags are appended, so kern keeps its place and palt goes to the end.
  list.DoInclude(other);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"liga", "ss1 ", "kern", "palt"}));
  TOpenTypeFeatureTagRecList exclude;
  exclude.AddFeature("liga");
  // The list does not hold this tag; excluding it must change nothing.
  exclude.AddFeature("zzzz");
  list.DoExclude(exclude);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"ss1 ", "kern", "palt"}));
  // Including a list in itself must neither grow it nor loop on its own additions.
  list.DoInclude(list);
  EXPECT_EQ(list.Count(), 3);

  TOpenTypeFeatureTagRecList copy;
  copy.AddFeature("smcp");
  copy.Assign(list);
  EXPECT_EQ(Texts(copy), Texts(list));
  // Here the list being read is also the one that shrinks. Skipping an item after a removal would
  // leave some tags behind.
  copy.DoExclude(copy);
  EXPECT_TRUE(copy.Empty());
  EXPECT_THROW(copy.Delete(0), Exception);
}

TEST(OpenTypeFeatureTagRecList, KnownAndDefaultFeatures) {
  TOpenTypeFeatureTagRecList list;
  list.AddDefaultFeatures();
  ASSERT_EQ(list.Count(), 32);
  EXPECT_EQ(Texts(list),
            (std::vector<std::string>{"abvf", "abvm", "abvs", "blwm", "blws", "calt", "ccmp", "clig",
                                      "cpsp", "curs", "fin2", "fin3", "fina", "haln", "init", "isol",
                                      "kern", "liga", "ljmo", "locl", "mark", "med2", "medi", "mkmk",
                                      "opbd", "palt", "pres", "psts", "rlig", "size", "tjmo", "vjmo"}));
  // The 32 default features are already in the list and are not added again, so the count is 252
  // and not 284.
  list.AddAllKnownFeatures();
  EXPECT_EQ(list.Count(), 252);
  TOpenTypeFeatureTagRecList all;
  all.AddAllKnownFeatures();
  ASSERT_EQ(all.Count(), 252);
  // Starting from an empty list, the features must arrive in table order.
  for (int i = 0; i < all.Count(); ++i) EXPECT_EQ(all[i], OpenTypeFeatureTable()[i].Feature);
}

TEST(OpenTypeFeatureTagRecList, SortByTagIgnoresCase) {
  TOpenTypeFeatureTagRecList list;
  // "liga" and "Liga" are different tags to AddFeature, so both go in. The sort treats them as
  // equal and they come out in the order added, whereas a plain byte comparison would put "Liga"
  // first.
  for (const char* t : {"liga", "KERN", "ss1", "calt", "Liga", "aalt"}) list.AddFeature(t);
  list.SortByTag();
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"aalt", "calt", "KERN", "liga", "Liga", "ss1 "}));
}

TEST(OpenTypeFeatureTagRecList, CommaText) {
  TOpenTypeFeatureTagRecList list;
  // Loading keeps the repeated kern, so it does not have the duplicate check of AddFeature.
  list.LoadFromString("kern, liga, kern");
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"kern", "liga", "kern"}));

  struct Case {
    const char* text;
    std::vector<std::string> tags;
  };
  // Each item is padded to four characters after parsing, so the quoted "a,b" becomes "a,b ". A
  // closing quote ends an item by itself, which is why calt is read without a separator before it.
  // An invalid item such as "ligature", with eight characters, is passed over and loading goes on.
  const Case cases[] = {
      {"", {}},
      {"kern,liga", {"kern", "liga"}},
      {"kern liga\tcalt", {"kern", "liga", "calt"}},          // blanks separate too
      {"  kern , , liga ,", {"kern", "liga"}},                 // empty items are no tags
      {"\"ss1 \",\"a,b\"", {"ss1 ", "a,b "}},                 // quoted items keep blanks and commas
      {"\"a\"\"b\"", {"a\"b "}},                               // doubled quote inside quotes
      {"ligature,kern,\xC3\xA9t\xC3\xA9", {"kern"}},           // invalid items are skipped
      {"\"ss2 \"calt", {"ss2 ", "calt"}},
      {"\"unclosed", {}},
  };
  for (const auto& c : cases) {
    list.AddFeature("smcp");  // LoadFromString clears the list first
    list.LoadFromString(c.text);
    EXPECT_EQ(Texts(list), c.tags) << c.text;
  }

  TOpenTypeFeatureTagRecList source;
  for (const char* t : {"kern", "ss1", "a\"b", "a,b", "liga"}) source.AddFeature(t);
  const std::string text = source.SaveToString();
  // Tags that contain a blank, a comma or a quote are written in quotes, and a quote inside is
  // doubled: a"b is stored with a padding blank and saved as "a""b ". Plain tags such as kern stay
  // bare.
  EXPECT_EQ(text, "kern,\"ss1 \",\"a\"\"b \",\"a,b \",liga");
  TOpenTypeFeatureTagRecList loaded;
  loaded.LoadFromString(text);
  // Loading the saved text must give the same tags in the same order, so a change to the quoting
  // in SaveToString has to be matched in LoadFromString.
  EXPECT_EQ(Texts(loaded), Texts(source));
  EXPECT_EQ(TOpenTypeFeatureTagRecList().SaveToString(), "");
}

}  // namespace
}  // namespace vc
