// The feature-definition writer: its text for small feature sets of every
// rule form, names that must be quoted or refused, the report of what the
// text leaves out, and real fonts whose scripts, classes and features
// compile back through the .otlfd compiler.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "featurelang/decompiler/otlf_decompiler.h"
#include "featurelang/decompiler/otlf_decompiler_otlfd.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featurevariations.h"
#include "runtime/streams_stream.h"
#include "support/decompiler_fixture.h"
#include "support/export_check.h"
#include "support/oracle.h"
#include "support/otlfd_fixture.h"
#include "support/requires.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

using test::Lines;
using test::NameLikeTheSample;
using test::NameObjects;
using test::ProjectBytes;
using test::TFixtureFont;

std::string Write(TOpenTypeFeatureSet& aSet, TDecompilerOptions aOptions = {}) {
  TOTLFDDecompiler writer(&aSet, "", "");
  writer.SetOptions(aOptions);
  return writer.DecompileAll();
}

// ---- rule forms --------------------------------------------------------------------

struct TGoldenCase {
  // Becomes the last part of the test's name through the lambda at the end of the suite, so it
  // must be unique there and hold only letters, digits and underscores, as googletest requires.
  const char* Name;
  // A list parted by spaces. "a=61" gives a glyph its code point in hexadecimal; a bare name such
  // as fi gives a glyph without one, which rules can still use by name.
  const char* Glyphs;
  // Source in .fea syntax, from which the fixture makes the feature set. It is the input form and
  // differs from the expected text: "sub f i by fi" here is "sub f i -> fi" there.
  const char* Features;
  // Uses plain line feeds because it is compared with what Lines returns, and has no line break
  // after the last brace. The names in it, such as F1, L1 and @C1, are those the set has after
  // NameObjects, not names from the .fea source.
  const char* Expected;
};

class OTLFDGolden : public ::testing::TestWithParam<TGoldenCase> {};

// Imports the case's rules, gives the objects predictable names, writes the set and compares the
// whole text. Feature and lookup numbers run separately: in the Substitutions case ccmp is F1 but
// uses L2, because liga's lookup was defined first while the features are listed by tag.
TEST_P(OTLFDGolden, WritesTheExpectedText) {
  const TGoldenCase& golden = GetParam();
  TFixtureFont font(golden.Glyphs, golden.Features);
  ASSERT_TRUE(font.Made()) << font.Output();
  NameObjects(font.Set());
  // Taken after NameObjects, which changes the set itself, and before the write, so that a
  // difference at the end can come from the writer alone.
  const std::vector<uint8_t> before = ProjectBytes(font.Set());
  const std::string text = Write(font.Set());
  // Prints the actual text of each case when the variable is set. Only its presence is tested, so
  // an empty value turns the printing on too.
  if (getenv("VC_PRINT_OTLFD")) printf("=== %s\n%s\n=== end\n", golden.Name, Lines(text).c_str());
  EXPECT_EQ(Lines(text), golden.Expected);
  // No line break ends the text, and the set is as it was.
  ASSERT_FALSE(text.empty());
  // Looks at the raw text, not at the result of Lines. A text ending in a carriage return and line
  // feed also has the line feed as its last character, so one check covers both kinds of line end.
  // The emptiness check has to come first, since back() needs at least one character.
  EXPECT_NE(text.back(), '\n');
  EXPECT_EQ(ProjectBytes(font.Set()), before);
}

// Shared by most of the golden cases, the mark class test and the ReverseContexts round trip, so
// taking a glyph out breaks tests far from here.
constexpr const char* kLatin = "a=61 b=62 c=63 d=64 f=66 i=69 fi A=41 V=56 acutemark gravemark";

// Blocks come as scripts, classes, features, lookups. A lookup gets subtable blocks when it has
// several subtables: in SingleValues L1 has two and L2 one. Values shrink to the shortest form: <0
// 0 40 0> becomes <40>, the x advance, and <0 0 0 -30> becomes <0 -30>, both advances, while a
// placement needs all four numbers. A base class is written out glyph by glyph, and a NULL anchor
// gets no line. A reverse rule keeps its contexts, and its substitution moves to a lookup of its
// own, such as L4 for L3.
INSTANTIATE_TEST_SUITE_P(
    Forms, OTLFDGolden,
    ::testing::Values(
        TGoldenCase{"Substitutions", kLatin,
                    "languagesystem DFLT dflt;\n"
                    "feature liga { sub f i by fi; } liga;\n"
                    "feature ccmp { sub fi by f i; sub a by b; } ccmp;\n",
                    "script DFLT {\n"
                    "  feature F1;\n"
                    "  feature F2;\n"
                    "}\n"
                    "\n"
                    "feature F1 ccmp {\n"
                    "  lookup L2;\n"
                    "}\n"
                    "\n"
                    "feature F2 liga {\n"
                    "  lookup L1;\n"
                    "}\n"
                    "\n"
                    "lookup L1 {\n"
                    "  sub f i -> fi;\n"
                    "}\n"
                    "\n"
                    "lookup L2 {\n"
                    "  sub a -> b;\n"
                    "  sub fi -> f i;\n"
                    "}"},
        TGoldenCase{"DeleteAndAlternates", kLatin,
                    "languagesystem DFLT dflt;\n"
                    "feature ccmp { sub c by NULL; } ccmp;\n"
                    "feature salt { sub a from [b c d]; } salt;\n",
                    "script DFLT {\n"
                    "  feature F1;\n"
                    "  feature F2;\n"
                    "}\n"
                    "\n"
                    "feature F1 ccmp {\n"
                    "  lookup L1;\n"
                    "}\n"
                    "\n"
                    "feature F2 salt {\n"
                    "  lookup L2;\n"
                    "}\n"
                    "\n"
                    "lookup L1 {\n"
                    "  sub c -> \"<delete>\";\n"
                    "}\n"
                    "\n"
                    "lookup L2 {\n"
                    "  sub a -> [b c d];\n"
                    "}"},
        TGoldenCase{"PairsWithClassesAndRanges", "uni0041=41 uni0042=42 uni0043=43 x=78 V=56 uni0061=61 uni0062=62",
                    "languagesystem DFLT dflt;\n"
                    "@Caps = [uni0041 uni0042 uni0043 x];\n"
                    "@Two = [uni0061 uni0062];\n"
                    "feature kern { pos V x -20; pos @Caps @Two -80; } kern;\n",
                    "script DFLT {\n"
                    "  feature F1;\n"
                    "}\n"
                    "\n"
                    "class @C1 [uni0041-uni0043 x];\n"
                    "class @C2 [uni0061 uni0062];\n"
                    "\n"
                    "feature F1 kern {\n"
                    "  lookup L1;\n"
                    "}\n"
                    "\n"
                    "lookup L1 {\n"
                    "  subtable \"Subtable 1\" {\n"
                    "    pos V x <-20> <0>;\n"
                    "  }\n"
                    "  subtable \"Subtable 2\" {\n"
                    "    pos @C1 @C2 <-80> <0>;\n"
                    "  }\n"
                    "}"},
        TGoldenCase{"SingleValues", kLatin,
                    "languagesystem DFLT dflt;\n"
                    "feature ss01 { pos a <10 20 30 0>; pos b <0 0 40 0>; } ss01;\n"
                    "feature vkrn { pos c <0 0 0 -30>; } vkrn;\n",
                    "script DFLT {\n"
                    "  feature F1;\n"
                    "  feature F2;\n"
                    "}\n"
                    "\n"
                    "feature F1 ss01 {\n"
                    "  lookup L1;\n"
                    "}\n"
                    "\n"
                    "feature F2 vkrn {\n"
                    "  lookup L2;\n"
                    "}\n"
                    "\n"
                    "lookup L1 {\n"
                    "  subtable \"Subtable 1\" {\n"
                    "    pos a <10 20 30 0>;\n"
                    "  }\n"
                    "  subtable \"Subtable 2\" {\n"
                    "    pos b <40>;\n"
                    "  }\n"
                    "}\n"
                    "\n"
                    "lookup L2 {\n"
                    "  pos c <0 -30>;\n"
                    "}"},
        TGoldenCase{"MarkToBaseAndMark", kLatin,
                    "languagesystem DFLT dflt;\n"
                    "markClass acutemark <anchor 0 700> @top;\n"
                    "feature mark { pos base [a b] <anchor 250 500> mark @top; } mark;\n"
                    "feature mkmk { pos mark gravemark <anchor 10 900> mark @top; } mkmk;\n",
                    "script DFLT {\n"
                    "  feature F1;\n"
                    "  feature F2;\n"
                    "}\n"
                    "\n"
                    "class @C1 [a b];\n"
                    "\n"
                    "feature F1 mark {\n"
                    "  lookup L1;\n"
                    "}\n"
                    "\n"
                    "feature F2 mkmk {\n"
                    "  lookup L2;\n"
                    "}\n"
                    "\n"
                    "lookup L1 {\n"
                    "  anchor Anchor_2;\n"
                    "  mark acutemark 0 700;\n"
                    "  pos a mark 250 500;\n"
                    "  pos b mark 250 500;\n"
                    "}\n"
                    "\n"
                    "lookup L2 {\n"
                    "  anchor Anchor_2;\n"
                    "  mark acutemark 0 700;\n"
                    "  pos mark gravemark mark 10 900;\n"
                    "}"},
        TGoldenCase{"LigatureMarksAndCursive", kLatin,
                    "languagesystem DFLT dflt;\n"
                    "markClass acutemark <anchor 0 700> @top;\n"
                    "feature mark { pos ligature fi <anchor 100 600> mark @top ligComponent <anchor NULL> mark @top; } mark;\n"
                    "feature curs { lookupflag RightToLeft IgnoreMarks; pos cursive a <anchor 0 0> <anchor 500 100>;\n"
                    "  pos cursive b <anchor NULL> <anchor 400 0>; } curs;\n",
                    "script DFLT {\n"
                    "  feature F1;\n"
                    "  feature F2;\n"
                    "}\n"
                    "\n"
                    "feature F1 curs {\n"
                    "  lookup L2;\n"
                    "}\n"
                    "\n"
                    "feature F2 mark {\n"
                    "  lookup L1;\n"
                    "}\n"
                    "\n"
                    "lookup L1 {\n"
                    "  anchor Anchor_1;\n"
                    "  mark acutemark 0 700;\n"
                    "  pos fi index 1 mark 100 600;\n"
                    "}\n"
                    "\n"
                    "lookup L2 {\n"
                    "  lookupflags RightToLeft IgnoreMarks;\n"
                    "\n"
                    "  cursive a entry 0 0;\n"
                    "  cursive a exit 500 100;\n"
                    "  cursive b exit 400 0;\n"
                    "}"},
        TGoldenCase{"ContextAndReverse", kLatin,
                    "languagesystem DFLT dflt;\n"
                    "lookup AtoB { sub a by b; } AtoB;\n"
                    "feature calt { ignore sub c a'; sub [c d] a' lookup AtoB d; } calt;\n"
                    "feature rclt { rsub c a' d by b; } rclt;\n",
                    "script DFLT {\n"
                    "  feature F1;\n"
                    "  feature F2;\n"
                    "}\n"
                    "\n"
                    "class @C1 [c d];\n"
                    "\n"
                    "feature F1 calt {\n"
                    "  lookup L2;\n"
                    "}\n"
                    "\n"
                    "feature F2 rclt {\n"
                    "  lookup L3;\n"
                    "}\n"
                    "\n"
                    "lookup L1 {\n"
                    "  sub a -> b;\n"
                    "}\n"
                    "\n"
                    "lookup L2 {\n"
                    "  subtable \"Subtable 1\" {\n"
                    "    ignore context (c) a;\n"
                    "  }\n"
                    "  subtable \"Subtable 2\" {\n"
                    "    context (@C1) a (d);\n"
                    "    sub 0 L1;\n"
                    "  }\n"
                    "}\n"
                    "\n"
                    "lookup L3 {\n"
                    "  reverse context (c) (d);\n"
                    "  sub L4;\n"
                    "}\n"
                    "\n"
                    "lookup L4 {\n"
                    "  sub a -> b;\n"
                    "}"},
        TGoldenCase{"ReverseWithOnlyLookahead", kLatin,
                    "languagesystem DFLT dflt;\n"
                    "feature rclt { rsub a' d by b; } rclt;\n",
                    // Empty parentheses stand for the backtrack.
                    "script DFLT {\n"
                    "  feature F1;\n"
                    "}\n"
                    "\n"
                    "feature F1 rclt {\n"
                    "  lookup L1;\n"
                    "}\n"
                    "\n"
                    "lookup L1 {\n"
                    "  reverse context () (d);\n"
                    "  sub L2;\n"
                    "}\n"
                    "\n"
                    "lookup L2 {\n"
                    "  sub a -> b;\n"
                    "}"},
        TGoldenCase{"ScriptsAndLanguages", kLatin,
                    "languagesystem DFLT dflt; languagesystem latn dflt; languagesystem latn TRK;\n"
                    "feature locl { script latn; language TRK exclude_dflt; sub i by b; } locl;\n"
                    "feature liga { sub f i by fi; } liga;\n",
                    "script DFLT {\n"
                    "  feature F1;\n"
                    "}\n"
                    "\n"
                    "script latn {\n"
                    "  feature F1;\n"
                    "  language TRK {\n"
                    "    feature F1;\n"
                    "    feature F2;\n"
                    "  }\n"
                    "}\n"
                    "\n"
                    "feature F1 liga {\n"
                    "  lookup L2;\n"
                    "}\n"
                    "\n"
                    "feature F2 locl {\n"
                    "  lookup L1;\n"
                    "}\n"
                    "\n"
                    "lookup L1 {\n"
                    "  sub i -> b;\n"
                    "}\n"
                    "\n"
                    "lookup L2 {\n"
                    "  sub f i -> fi;\n"
                    "}"}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// ---- edits of one fixture: the sample, names, options and flags -----------------------

constexpr const char* kKernGlyphs = "A=41 B=42 C=43 V=56 a=61";
// Gives one lookup with one subtable and one rule. The tests below take Lookups()[0],
// SubTables()[0] and Items()[0] without searching, so another feature or rule here could make them
// look at the wrong object.
constexpr const char* kKernFeatures =
    "languagesystem latn dflt;\n"
    "@caps = [A B C];\n"
    "feature kern { pos @caps V -80; } kern;\n";

// Compares the raw text without Lines, which makes this the test that pins the line ends: a
// carriage return and line feed after each line but the last. It also pins the range form, where
// the neighbours A, B and C become [A-C].
TEST(OTLFDWriter, WritesTheSampleByteForByte) {
  TFixtureFont font(kKernGlyphs, kKernFeatures);
  ASSERT_TRUE(font.Made()) << font.Output();
  NameLikeTheSample(font.Set());
  // Unused classes the importer made stay out of the text.
  for (int32_t i = font.Set().GlyphClasses().Count() - 1; i >= 0; --i) {
    // The walk goes from the last class to the first because RemoveClass shortens the list; going
    // forward, the class after each removed one would move into its place and be skipped. Classes
    // that count as single stay whatever their name.
    TGlyphClass* glyphClass = font.Set().GlyphClasses()[i];
    if (!glyphClass->IsSingleClass() && glyphClass->Name() != "caps") font.Set().RemoveClass(glyphClass);
  }
  TOpenTypeDecompiler door;
  TDecompileReport report;
  // An entry from an earlier run. The writer has to clear the report it is given before filling
  // it, or the check for an empty report at the end fails.
  report.AddSet("left from before");
  const std::string text = door.DecompileFeatureSet(TOpenTypeCompilerType::dcOTLFD, font.Set(), "", "", &report);
  EXPECT_EQ(text,
            "script latn {\r\n"
            "  feature Kerning;\r\n"
            "}\r\n"
            "\r\n"
            "class @caps [A-C];\r\n"
            "\r\n"
            "feature Kerning kern {\r\n"
            "  lookup pairs;\r\n"
            "}\r\n"
            "\r\n"
            "lookup pairs {\r\n"
            "  pos @caps V <-80> <0>;\r\n"
            "}");
  EXPECT_TRUE(report.Empty()) << report.ToText();
}

// A lone subtable named "Subtable 1" gets no block of its own. Either the option or a different
// name brings the block back, and the test takes these one at a time with a new writer for each.
TEST(OTLFDWriter, SubtableBlocksFollowTheNameAndTheOption) {
  TFixtureFont font(kKernGlyphs, kKernFeatures);
  ASSERT_TRUE(font.Made()) << font.Output();
  NameLikeTheSample(font.Set());
  TAbstractFeatureSetLookup* lookup = font.Set().Lookups()[0];
  const std::string plain = "lookup pairs {\n  pos @caps V <-80> <0>;\n}";
  const std::string block = "lookup pairs {\n  subtable Kerning {\n    pos @caps V <-80> <0>;\n  }\n}";
  const std::string option = "lookup pairs {\n  subtable \"Subtable 1\" {\n    pos @caps V <-80> <0>;\n  }\n}";
  TOTLFDDecompiler writer(&font.Set(), "", "");
  // Writes this one lookup without the script, class and feature blocks, although the rule refers
  // to @caps.
  EXPECT_EQ(Lines(writer.DecompileLookup(lookup)), plain);
  TOTLFDDecompiler withOption(&font.Set(), "", "");
  withOption.SetOptions(TDecompilerOptions{TDecompilerOption::doIncludeSubtableSyntax});
  EXPECT_EQ(Lines(withOption.DecompileLookup(lookup)), option);
  // Case counts: "subtable 1" is another name.
  for (const char* name : {"Kerning", "subtable 1"}) {
    // Renames the subtable in the fixture for good, so the two checks that need the default name
    // have to run before this loop.
    lookup->SubTables()[0]->SetName(name);
    TOTLFDDecompiler named(&font.Set(), "", "");
    // Kerning is a plain identifier and stands bare; "subtable 1" holds a space and has to be
    // quoted.
    const std::string expected = std::string(name) == "Kerning" ? block : "lookup pairs {\n  subtable \"subtable 1\" {\n    pos @caps V <-80> <0>;\n  }\n}";
    EXPECT_EQ(Lines(named.DecompileLookup(lookup)), expected) << name;
  }
}

// Pairs a name as the model stores it with the form it takes in the text.
struct TNameCase {
  const char* Stored;
  const char* Written;
};

// Keywords are matched without regard to case, so Lookup is quoted like feature. A period is plain
// inside a name but not at its start. A quote inside a name is doubled: the three characters of
// a"b become six, with one quote added inside and two around. An empty name becomes a pair of
// quotes, which keeps its place in the line.
TEST(OTLFDWriter, QuotesNamesThatAreNoPlainIdentifiers) {
  const TNameCase cases[] = {
      {"pairs", "pairs"},         {"a.sc", "a.sc"},           {"uni0041+x\\y", "uni0041+x\\y"},
      {"feature", "\"feature\""}, {"Lookup", "\"Lookup\""},   {"a\"b", "\"a\"\"b\""},
      {".notdef", "\".notdef\""}, {"small caps", "\"small caps\""}, {"", "\"\""},
  };
  // QuoteName is static and looks at the name alone, so no font or set is needed.
  for (const TNameCase& c : cases) EXPECT_EQ(TOTLFDDecompiler::QuoteName(c.Stored), c.Written) << c.Stored;
}

// The first half shows that names needing quotes are quoted in a lookup's heading and in its
// rules. The second shows that names with control characters stop the writing with an error, since
// quoting does not help there: a line break would split the line even between quotes.
TEST(OTLFDWriter, KeywordAndQuoteNamesInRulesAndControlCharactersRaise) {
  TFixtureFont font(kKernGlyphs, kKernFeatures);
  ASSERT_TRUE(font.Made()) << font.Output();
  NameLikeTheSample(font.Set());
  TAbstractFeatureSetLookup* lookup = font.Set().Lookups()[0];
  lookup->SetName("feature");
  auto* sub = dynamic_cast<TGPOSPairLookupSub*>(lookup->SubTables()[0]);
  // Renames the class object the rule points to, so the rule picks up the new name through its
  // reference. In the text the @ sign stays outside the quotes.
  sub->Items()[0]->ClassFirst()->SetName("a\"b");
  {
    TOTLFDDecompiler writer(&font.Set(), "", "");
    EXPECT_EQ(Lines(writer.DecompileLookup(lookup)), "lookup \"feature\" {\n  pos @\"a\"\"b\" V <-80> <0>;\n}");
  }
  // A tab, a carriage return with line feed and a lone line feed. In the second name a brace
  // follows the break, so written as it is it would stand at the start of a line like the end of a
  // block.
  for (const char* bad : {"caps\tx", "caps\r\n}", "x\n"}) {
    sub->Items()[0]->ClassFirst()->SetName(bad);
    // Taken anew for each name, because SetName has just changed the set.
    const std::vector<uint8_t> named = ProjectBytes(font.Set());
    TOpenTypeDecompiler door;
    TDecompileReport report;
    // Caught by hand because the message is checked as well as the type. It has to quote the name
    // exactly as stored, control characters included.
    try {
      door.DecompileFeatureSet(TOpenTypeCompilerType::dcOTLFD, font.Set(), "", "", &report);
      ADD_FAILURE() << "no error for " << bad;
    } catch (const EDecompileException& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string("The name \"") + bad + "\" cannot be written as feature-definition text.");
    }
    // The set must also be unchanged when the writing breaks off partway with an error.
    EXPECT_EQ(ProjectBytes(font.Set()), named);
  }
}

// Runs single flag values through the writer, then uses the value left on the lookup by the last
// case to check the report of both writers.
TEST(OTLFDWriter, LookupFlags) {
  TFixtureFont font(kKernGlyphs, kKernFeatures);
  ASSERT_TRUE(font.Made()) << font.Output();
  NameLikeTheSample(font.Set());
  TAbstractFeatureSetLookup* lookup = font.Set().Lookups()[0];
  struct TFlagCase {
    TOTLFLookupFlags Flags;
    // Null means that no flags line is written and the rules follow the heading directly.
    const char* Line;
  };
  // The low bits are OpenType lookup flags and the high byte is the mark attachment type. 0x0010
  // asks for a mark filtering set, but the lookup has no filter class here, so the keyword stands
  // alone. 0x0300 is attachment type 3 with no low bit set and gives no line. This case has to
  // stay last, since the report checks after the loop need the attachment type still on the
  // lookup.
  const TFlagCase cases[] = {
      {0x0000, nullptr},
      {0x0010, "lookupflags;"},
      {0x0001 | 0x0008, "lookupflags RightToLeft IgnoreMarks;"},
      {0x0002 | 0x0004, "lookupflags IgnoreBaseGlyphs IgnoreLigatures;"},
      {0x0300, nullptr},
  };
  for (const TFlagCase& c : cases) {
    lookup->SetFlags(c.Flags);
    TOTLFDDecompiler writer(&font.Set(), "", "");
    // An empty line parts the flags from the rules.
    const std::string expected = c.Line ? std::string("lookup pairs {\n  ") + c.Line + "\n\n  pos @caps V <-80> <0>;\n}"
                                        : "lookup pairs {\n  pos @caps V <-80> <0>;\n}";
    EXPECT_EQ(Lines(writer.DecompileLookup(lookup)), expected) << c.Flags;
  }
  // The mark attachment type is not in the language: reported.
  TOpenTypeDecompiler door;
  TDecompileReport report;
  door.DecompileLookup(TOpenTypeCompilerType::dcOTLFD, *lookup, &report);
  // The entry is filed under the lookup's name, and the list for the set as a whole stays empty.
  EXPECT_EQ(report.LookupEntries("pairs"), std::vector<std::string>{kReportMarkAttachmentType});
  EXPECT_TRUE(report.SetEntries().empty());
  // The .fea writer carries it: its report stays empty.
  door.DecompileFeatureSet(TOpenTypeCompilerType::dcFEA, font.Set(), "", "", &report);
  // The same report object held an entry from the call before, so this also shows that each call
  // starts it afresh.
  EXPECT_TRUE(report.Empty()) << report.ToText();
}

// Name ID 1 is the label and IDs from 100 up are the variants in order, so 102 is the third. The
// text gives no IDs, only positions, and the missing 100 and 101 therefore need an empty variant
// block each; without them "Third" would read as the first variant.
TEST(OTLFDWriter, CharacterVariantPlaceholdersAndParameterReferences) {
  TFixtureFont font(kKernGlyphs,
                    "languagesystem latn dflt;\n"
                    "feature cv01 { sub A by B; } cv01;\n");
  ASSERT_TRUE(font.Made()) << font.Output();
  NameObjects(font.Set());
  TCharacterVariant& variant = font.Set().FeatureParams().CharacterVariants().Items(0);
  variant.Names.Clear();
  // Added before the label on purpose of order: the text has to put the label first although the
  // model holds it second.
  variant.Names.AddName(1033, 102, "Third");
  variant.Names.AddName(1033, 1, "Label");
  const std::vector<uint8_t> before = ProjectBytes(font.Set());
  const std::string text = Lines(Write(font.Set()));
  // Label is quoted because it matches the keyword label without regard to case, while Third
  // stands bare.
  const std::string expected =
      "params FeatureParams_cv01 cvarparams {\n"
      "  label {\n"
      "    name 1033 \"Label\"; # English - United States\n"
      "  }\n"
      "  variant {} # 1\n"
      "  variant {} # 2\n"
      "  variant {\n"
      "    name 1033 Third; # English - United States\n"
      "  }\n"
      "}\n";
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  EXPECT_NE(text.find("feature F1 cv01 {\n  params FeatureParams_cv01;\n  lookup L1;\n}"), std::string::npos) << text;
  // The model's records keep their order.
  EXPECT_EQ(variant.Names.Items(0).NameID, 102);
  EXPECT_EQ(ProjectBytes(font.Set()), before);
}

// Glyphs alone give no text at all, not even an empty block or a line break.
TEST(OTLFDWriter, EmptySetGivesEmptyText) {
  TFixtureFont font(kKernGlyphs, "");
  ASSERT_TRUE(font.Made()) << font.Output();
  EXPECT_EQ(Write(font.Set()), "");
}

TEST(OTLFDWriter, MarkClassWithoutAnchorClassWritesNoLines) {
  TFixtureFont font(kLatin,
                    "languagesystem DFLT dflt;\n"
                    "markClass acutemark <anchor 0 700> @top;\n"
                    "feature mark { pos base [a b] <anchor 250 500> mark @top; } mark;\n");
  ASSERT_TRUE(font.Made()) << font.Output();
  NameObjects(font.Set());
  TAbstractFeatureSetLookup* lookup = font.Set().Lookups()[0];
  // The cast reaches the marks and their links to anchor classes, which the general subtable type
  // does not offer here. The check that follows stops the test if the lookup is of another kind.
  auto* sub = dynamic_cast<TGPOSMarkToXXXLookupSub*>(lookup->SubTables()[0]);
  ASSERT_NE(sub, nullptr);
  ASSERT_EQ(sub->Marks().Count(), 1);
  // Filled in by RemoveByMark; the test needs only the success it returns.
  TAnchorClass* anchorClass = nullptr;
  // Cuts the link between the mark class and its anchor class and leaves the marks themselves in
  // place. Without that link the writer has no anchor to name, so it drops the anchor, mark and
  // pos lines together and keeps the lookup with an empty body.
  ASSERT_TRUE(sub->Pairs().RemoveByMark(sub->Marks()[0], anchorClass));
  TOTLFDDecompiler writer(&font.Set(), "", "");
  EXPECT_EQ(Lines(writer.DecompileLookup(lookup)), "lookup L1 {\n}");
}

// ---- the report on a font with several masters ------------------------------------------

TEST(OTLFDWriter, ReportNamesTheLookupsWhoseMastersDiffer) {
  const std::string source = "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf";
  VC_REQUIRE_FILE(source);
  test::TOpenedFont font(source);
  TOpenTypeFeatureSet& set = font->FeatureSet();
  TOpenTypeDecompiler door;
  TDecompileReport report;
  const std::vector<uint8_t> before = ProjectBytes(set);
  door.DecompileFeatureSet(TOpenTypeCompilerType::dcOTLFD, set, "", "", &report);
  EXPECT_EQ(ProjectBytes(set), before);
  // Without this check an empty report would pass the loop below without testing anything.
  ASSERT_FALSE(report.Lookups().empty());
  for (const TDecompileReport::TLookupEntry& entry : report.Lookups()) {
    const TAbstractFeatureSetLookup* lookup = nullptr;
    for (const TAbstractFeatureSetLookup* candidate : set.Lookups())
      if (candidate->Name() == entry.first) lookup = candidate;
    ASSERT_NE(lookup, nullptr) << entry.first;
    // Only positioning carries master values.
    EXPECT_TRUE(lookup->IsGPOS()) << entry.first;
  }
  // A kerning lookup is among them; substitutions never are.
  bool kerning = false;
  // Looks for a pair lookup whose only entry is the one about other masters. One is enough; the
  // other lookups are not held to it.
  for (const TAbstractFeatureSetLookup* lookup : set.Lookups())
    if (lookup->GetLookupKind() == lkGPOSPairAdjustment &&
        report.LookupEntries(lookup->Name()) == std::vector<std::string>{kReportOtherMasters})
      kerning = true;
  EXPECT_TRUE(kerning) << report.ToText();
  // A font without feature variations skips this check. With them, the entry about them must be
  // the only one for the set as a whole.
  if (set.Variations().Count() > 0) {
    EXPECT_EQ(report.SetEntries(), std::vector<std::string>{kReportFeatureVariations});
  }
}

// ---- real fonts through the .otlfd compiler ------------------------------------------------

// The text without lookup blocks and lookup references: the parts the
// compiler reads today.
std::string WithoutLookups(const std::string& aText) {
  // Copies the text line by line and leaves out lookup blocks and references to them. A feature of
  // three lines, "feature Kerning kern {", "  lookup pairs;" and "}", comes out as its first and
  // last line.
  std::string out;
  bool inLookup = false;
  size_t begin = 0;
  while (begin < aText.size()) {
    size_t end = aText.find("\r\n", begin);
    // The last line has no line break, so it ends with the text. Adding 2 then moves past the end,
    // which stops the loop.
    if (end == std::string::npos) end = aText.size();
    const std::string line = aText.substr(begin, end - begin);
    begin = end + 2;
    if (!inLookup && line.rfind("lookup ", 0) == 0) {
      inLookup = true;
      continue;
    }
    if (inLookup) {
      // Only a brace with nothing before it ends the block. The brace of a subtable inside is
      // indented and so is dropped with the rest.
      if (line == "}") inLookup = false;
      continue;
    }
    // Reached outside lookup blocks only, so these are the references inside features.
    if (line.rfind("  lookup ", 0) == 0) continue;
    out += line + "\n";
  }
  return out;
}

// The dump of the language systems (without their features), the classes
// (without empty ones, which the compiler drops) and the parameters.
std::string DumpWithoutLookups(const TOpenTypeFeatureSet& aSet) {
  // Filters a dump down to what can survive a compile without lookups. The test passes both the
  // original set and the compiled one through it, so each omission applies to both sides alike.
  std::string out;
  const std::string dump = test::DumpSet(aSet);
  size_t begin = 0;
  while (begin < dump.size()) {
    // Relies on the dump ending every line with a line feed; there is no fallback for a last line
    // without one, unlike in WithoutLookups.
    const size_t end = dump.find('\n', begin);
    std::string line = dump.substr(begin, end - begin);
    begin = end + 1;
    // The compiler drops features without lookups, and their references.
    if (line.rfind("feature ", 0) == 0) continue;
    // Cuts an indented line after its first colon, which drops the features listed there and keeps
    // the language system. Without a colon the line becomes empty, because npos + 1 wraps to 0.
    if (line.rfind("  ", 0) == 0) line = line.substr(0, line.find(':') + 1);
    // A class line that ends in its colon lists no glyphs. The prefix is tested first, so back()
    // is not called on an empty line.
    if (line.rfind("class ", 0) == 0 && line.back() == ':') continue;
    out += line + "\n";
  }
  return out;
}

// A round-trip case: an installed font, or (Path null) a fixture made from
// glyph names and feature-file text.
struct TCompileBackCase {
  const char* Name;
  // Decides which kind of case this is; when it is set, the two fields below are not read.
  const char* Path;
  const char* Glyphs = nullptr;
  const char* Features = nullptr;
};

// The case's font, opened from its file or made as a fixture.
class TCaseFont {
public:
  // Sets exactly one of the two pointers, and the members below depend on that to tell which font
  // they have.
  explicit TCaseFont(const TCompileBackCase& aCase) {
    if (aCase.Path) fOpened = std::make_unique<test::TOpenedFont>(aCase.Path);
    else fFixture = std::make_unique<TFixtureFont>(aCase.Glyphs, aCase.Features);
  }
  // An opened font counts as made. The fixture is asked only when there is no opened font, so its
  // pointer is not null at that point.
  bool Made() const { return fOpened || fFixture->Made(); }
  std::string Output() const { return fFixture ? fFixture->Output() : ""; }
  // The first star goes through the smart pointer, the second through the font object's own
  // operator, which gives the container. The reference holds only while this object lives, as does
  // any feature set reached through it.
  TFontContainer& operator*() const { return fOpened ? **fOpened : **fFixture; }
  TFontContainer* operator->() const { return &**this; }

private:
  std::unique_ptr<test::TOpenedFont> fOpened;
  std::unique_ptr<TFixtureFont> fFixture;
};

class OTLFDCompileBack : public ::testing::TestWithParam<TCompileBackCase> {};

// Covers the text around the lookups: the written text is stripped of them, compiled over the same
// font, and the result compared with the original set as filtered dumps.
TEST_P(OTLFDCompileBack, ScriptsClassesAndFeaturesCompileBack) {
  const TCompileBackCase& c = GetParam();
  if (c.Path) {
    VC_REQUIRE_FILE(c.Path);
  }
  TCaseFont font(c);
  ASSERT_TRUE(font.Made()) << font.Output();
  TOpenTypeFeatureSet& set = font->FeatureSet();
  const std::vector<uint8_t> before = ProjectBytes(set);
  TOpenTypeDecompiler door;
  TDecompileReport report;
  const std::string text = door.DecompileFeatureSet(TOpenTypeCompilerType::dcOTLFD, set, "", "", &report);
  EXPECT_EQ(ProjectBytes(set), before);
  // One master: nothing is left out but the anchors no lookup uses (Noto
  // Sans's ligature carets), which the language has no place for.
  EXPECT_TRUE(report.Lookups().empty()) << report.ToText();
  // Tests how the entry begins, since more text may follow the fixed words.
  for (const std::string& entry : report.SetEntries()) EXPECT_EQ(entry.rfind(kReportUnusedAnchors, 0), 0U) << entry;
  // Makes sure the text had lookup blocks to strip; otherwise the filter would have had nothing to
  // do.
  ASSERT_NE(text.find("\nlookup "), std::string::npos);
  test::TCompileRun run = test::CompileOTLFD(*font, WithoutLookups(text));
  ASSERT_EQ(run.Status, TCompileStatus::csSucceeded) << run.Reports;
  EXPECT_EQ(DumpWithoutLookups(*run.Result), DumpWithoutLookups(set));
}

// The whole text, lookups included: the new set holds the imported set's
// lookups in order, each with its original's name, kind, flags, filtering
// glyphs and subtable count, and the fonts exported with each set have
// equal layout dumps (the lookups' content, glyph by glyph).
TEST_P(OTLFDCompileBack, LookupsCompileBackAndExportAlike) {
  const TCompileBackCase& c = GetParam();
  if (c.Path) {
    VC_REQUIRE_FILE(c.Path);
  }
  testing::TTempFolder out{"vc-otlfd-roundtrip"};
  TCaseFont font(c);
  ASSERT_TRUE(font.Made()) << font.Output();
  TOpenTypeFeatureSet& set = font->FeatureSet();
  TOpenTypeDecompiler door;
  const std::string text = door.DecompileFeatureSet(TOpenTypeCompilerType::dcOTLFD, set, "", "", nullptr);
  test::TCompileRun run = test::CompileOTLFD(*font, text);
  ASSERT_EQ(run.Status, TCompileStatus::csSucceeded) << run.Reports;
  // Both lists are references, one into the font's set and one into the compile result. They have
  // to be compared before the set is overwritten and the result released further down.
  const TFeatureSetLookupList& before = set.Lookups();
  const TFeatureSetLookupList& after = run.Result->Lookups();
  ASSERT_EQ(after.Count(), before.Count());
  // Joins glyph names because the two sets hold different class objects, which cannot be compared
  // by address. A missing class gives an empty string, so it counts as equal to a class without
  // glyphs.
  const auto glyphs = [](const TGlyphClass* aClass) {
    std::string names;
    if (aClass)
      for (int32_t g = 0; g < aClass->Glyphs().Count(); ++g) names += aClass->Glyphs()[g]->Name() + " ";
    return names;
  };
  for (int32_t i = 0; i < before.Count(); ++i) {
    const TAbstractFeatureSetLookup& a = *before[i];
    const TAbstractFeatureSetLookup& b = *after[i];
    EXPECT_EQ(b.Name(), a.Name()) << i;
    EXPECT_EQ(b.GetLookupKind(), a.GetLookupKind()) << a.Name();
    EXPECT_EQ(b.Flags(), a.Flags()) << a.Name();
    EXPECT_EQ(glyphs(b.FilterClass()), glyphs(a.FilterClass())) << a.Name();
    EXPECT_EQ(b.SubTables().Count(), a.SubTables().Count()) << a.Name();
  }
  int sanitized = -1;
  const std::string original = test::ExportAndSanitize(*font, out.Path(), sanitized);
  EXPECT_EQ(sanitized, 0);
  // The first dump is read before the font is exported again, since both exports go to the same
  // folder.
  const testing::TOracleResult first = testing::RunOracle("layout/oracle/layout_dump.py", {original});
  ASSERT_EQ(first.Status, 0);
  // Replaces the font's own features with the compiled ones, so the second export differs from the
  // first only by the trip through the text.
  set.AssignVL14(*run.Result);
  // Released before the second export, which then rests on what the font's set itself holds.
  run.Result.reset();
  const std::string compiled = test::ExportAndSanitize(*font, out.Path(), sanitized);
  EXPECT_EQ(sanitized, 0);
  const testing::TOracleResult second = testing::RunOracle("layout/oracle/layout_dump.py", {compiled});
  ASSERT_EQ(second.Status, 0);
  // The lines only one of the dumps holds, marked by side.
  std::string differences;
  // Each line is looked up anywhere in the other dump, so a line that only moved is no difference,
  // and a failure lists just the lines that one side lacks.
  const std::vector<std::string> a = first.Lines(), b = second.Lines();
  for (const std::string& line : a)
    if (std::find(b.begin(), b.end(), line) == b.end()) differences += "- " + line + "\n";
  for (const std::string& line : b)
    if (std::find(a.begin(), a.end(), line) == a.end()) differences += "+ " + line + "\n";
  EXPECT_EQ(differences, "");
  // The lookup above cannot see repeats: a line found twice in one dump and once in the other
  // leaves the differences empty. Comparing the counts catches that.
  EXPECT_EQ(b.size(), a.size());
}

// Both tests of the suite run on every case here. The last one has a null path and so is built
// from its glyph list and rules, which needs no installed font.
INSTANTIATE_TEST_SUITE_P(Fonts, OTLFDCompileBack,
                         ::testing::Values(
                             // Its required feature has the tag " RQD".
                             TCompileBackCase{"DejaVuSans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
                             TCompileBackCase{"NotoSans_Regular", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"},
                             // Reverse chaining rules with both contexts, only a
                             // lookahead and only a backtrack.
                             TCompileBackCase{"ReverseContexts", nullptr, kLatin,
                                              "languagesystem DFLT dflt;\n"
                                              "feature rclt { rsub c a' d by b; rsub a' d by c; rsub c b' by a; } rclt;\n"}),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

}  // namespace
}  // namespace vc
