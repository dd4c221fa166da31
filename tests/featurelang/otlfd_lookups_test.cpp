// Lookup declarations of the feature-definition language over the
// glyph-set font: flags, subtable sections and the option statement, and
// the positioning, mark and simple substitution rules, each as a table of texts
// with the lookups they build (a dump) or the exact messages and places;
// lookup compiles with their rollback; and the compiled lookups written
// into a real font, accepted by ots-sanitize and shaped by HarfBuzz.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gpos_cursive.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/lookups/otlf_gpos_marklig.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_gposvalues.h"
#include "support/file_whole.h"
#include "support/lookup_dump.h"
#include "support/model_bytes.h"
#include "support/oracle.h"
#include "support/otlfd_fixture.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

using test::DumpLookup;
using test::DumpLookups;

// Passed as a row's extra options, this turns an unknown glyph or class from an error into a
// warning, and the compile goes on without it. With it, "pos q <1>;" reports that "q" is not
// found, then that the empty entry is skipped, and the lookup keeps its other rules; without it,
// the same kind of reference ends the compile with a syntax error.
constexpr TOTLFCompilerOptions kWarn{TOTLFCompilerOption::loMissingGlyphIsWarning};
const TCompileStatus kOK = TCompileStatus::csSucceeded, kFail = TCompileStatus::csFailed;

// Rows fill these fields by position. Text, Reports and Dump share one type, so swapping two of
// them here would still compile and silently compare the wrong strings; change the order only
// together with the rows.
struct TCase {
  const char* Name;
  std::string Text;
  // Options on top of the defaults; {} compiles with the defaults alone, where an unknown glyph is
  // an error.
  TOTLFCompilerOptions Extra;
  TCompileStatus Status;
  // The complete message text, one message to a line in the order reported, compared exactly. An
  // empty string therefore demands that the compile says nothing, not even a hint.
  std::string Reports;
  std::string Dump;  // the lookups, compared when the compile succeeds
};

// Each text is a lookup "L" that feature "f" of script latn uses, after the
// shared classes it names (lines 1 and 2 either way, so places stay put).
std::string WithPrelude(const std::string& aText) {
  // The search is for the plain spelling, so a text that writes only @"caps" would not get the
  // class; the row that quotes it also has an unquoted @caps. In a cut text, too, the class is
  // declared only once the cut reaches past the whole name.
  std::string out = aText.find("@caps") != std::string::npos ? "class @caps [A B C];\n" : "#\n";
  out += aText.find("@marks") != std::string::npos ? "class @marks [gravemark acutemark];\n" : "#\n";
  return out + "script latn { feature f; }\nfeature f kern { lookup L; }\n" + aText;
}

// One opened font serves all rows of a table. The checks are EXPECT and carry the row's name, so a
// failing row is identified and the rows after it still run.
void RunCases(const std::vector<TCase>& aCases) {
  test::TOpenedFont font;
  for (const TCase& c : aCases) {
    test::TCompileRun run = test::CompileOTLFD(*font, WithPrelude(c.Text), c.Extra);
    EXPECT_EQ(run.Status, c.Status) << c.Name;
    EXPECT_EQ(run.Reports, c.Reports) << c.Name;
    // The dump needs a result to walk, so the pointer is tested before it is dereferenced; for a
    // row that expects failure the dump is not looked at.
    if (c.Status == kOK && run.Result) {
      EXPECT_EQ(DumpLookups(*run.Result), c.Dump) << c.Name;
    } else {
      // A failed compile has to hand back no set at all, not a partly filled one.
      EXPECT_EQ(run.Result, nullptr) << c.Name;
    }
  }
}

// The flags add up as bits: RightToLeft 1, IgnoreBaseGlyphs 2, IgnoreLigatures 4 and IgnoreMarks 8
// give 0xf. Naming a mark class gives 0x10 and the class as filter, whether it comes from
// UseMarkFilteringSet or from MarkAttachmentType alone. If that class is unknown and only warned
// about, the flag goes with it, so the lookup ends with flags 0 and not with a filter that has no
// class.
TEST(OTLFDLookups, FlagsStatement) {
  // A repeated flag is refused at its second use: "lookupflags RightToLeft RightToLeft" fails at
  // column 36, where the second word begins. The message for a misplaced flags statement depends
  // on what is open: inside a running rule section it says flags must be the first entry, while
  // after an earlier flags statement or a closed block the keyword is simply unexpected. Flags
  // with no rule leave the lookup empty, reported at the closing brace.
  RunCases({
      {"all bits", "lookup L { lookupflags RightToLeft IgnoreBaseGlyphs IgnoreLigatures IgnoreMarks; pos a <1>; }",
       {}, kOK, "", "lookup L single flags 0xf\n  sub \"Subtable 1\"\n    a: 0 0 1 0\n"},
      {"filtering set", "lookup L { lookupflags UseMarkFilteringSet @marks; pos a <1>; }", {}, kOK, "",
       "lookup L single flags 0x10 filter @marks[gravemark acutemark]\n  sub \"Subtable 1\"\n    a: 0 0 1 0\n"},
      {"attachment type alone filters", "lookup L { lookupflags MarkAttachmentType @marks; pos a <1>; }", {}, kOK,
       "", "lookup L single flags 0x10 filter @marks[gravemark acutemark]\n  sub \"Subtable 1\"\n    a: 0 0 1 0\n"},
      {"both: the filtering set wins",
       "lookup L { lookupflags MarkAttachmentType @caps UseMarkFilteringSet @marks; pos a <1>; }", {}, kOK,
       "[Hint] (5: 24): MarkAttachmentType is ignored, as UseMarkFilteringSet is given\n",
       "lookup L single flags 0x10 filter @marks[gravemark acutemark]\n  sub \"Subtable 1\"\n    a: 0 0 1 0\n"},
      {"missing class as a warning", "lookup L { lookupflags UseMarkFilteringSet @nope; pos a <1>; }", kWarn, kOK,
       "[Warning] (5: 45): Class \"nope\" not found\n", "lookup L single flags 0\n  sub \"Subtable 1\"\n    a: 0 0 1 0\n"},
      {"missing class", "lookup L { lookupflags UseMarkFilteringSet @nope; pos a <1>; }", {}, kFail,
       "[Error] (5: 45): Syntax error: Class \"nope\" not found\n", ""},
      {"RightToLeft twice", "lookup L { lookupflags RightToLeft RightToLeft; pos a <1>; }", {}, kFail,
       "[Error] (5: 36): Syntax error: Lookup flag \"RightToLeft\" already used\n", ""},
      {"IgnoreBaseGlyphs twice", "lookup L { lookupflags IgnoreBaseGlyphs IgnoreBaseGlyphs; pos a <1>; }", {}, kFail,
       "[Error] (5: 41): Syntax error: Lookup flag \"IgnoreBaseGlyphs\" already used\n", ""},
      {"IgnoreLigatures twice", "lookup L { lookupflags IgnoreLigatures IgnoreLigatures; pos a <1>; }", {}, kFail,
       "[Error] (5: 40): Syntax error: Lookup flag \"IgnoreLigatures\" already used\n", ""},
      {"IgnoreMarks twice", "lookup L { lookupflags IgnoreMarks IgnoreMarks; pos a <1>; }", {}, kFail,
       "[Error] (5: 36): Syntax error: Lookup flag \"IgnoreMarks\" already used\n", ""},
      {"filtering set twice", "lookup L { lookupflags UseMarkFilteringSet @marks UseMarkFilteringSet @marks; pos a <1>; }",
       {}, kFail, "[Error] (5: 51): Syntax error: Lookup flag \"MarkFilteringSet\" already used\n", ""},
      {"attachment type twice", "lookup L { lookupflags MarkAttachmentType @marks MarkAttachmentType @marks; pos a <1>; }",
       {}, kFail, "[Error] (5: 50): Syntax error: Lookup flag \"MarkAttachmentType\" already used\n", ""},
      {"lower case", "lookup L { lookupflags ignoremarks; pos a <1>; }", {}, kFail,
       "[Error] (5: 24): Syntax error: \"ignoremarks\" is not a known lookup flag\n", ""},
      {"no @", "lookup L { lookupflags UseMarkFilteringSet marks; pos a <1>; }", {}, kFail,
       "[Error] (5: 44): Syntax error: \"@\" expected but \"marks\" found\n", ""},
      {"flags only", "lookup L { lookupflags IgnoreMarks; }", {}, kFail,
       "[Error] (5: 37): Syntax error: Cannot declare empty lookup tables\n", ""},
      {"empty", "lookup L { }", {}, kFail, "[Error] (5: 12): Syntax error: Cannot declare empty lookup tables\n", ""},
      {"second flags statement", "lookup L { lookupflags IgnoreMarks; lookupflags RightToLeft; pos a <1>; }", {},
       kFail, "[Error] (5: 37): Syntax error: Unexpected keyword \"lookupflags\"\n", ""},
      {"flags among single rules", "lookup L { pos a <1>; lookupflags IgnoreMarks; }", {}, kFail,
       "[Error] (5: 23): Syntax error: Lookup flag declarations must be the first entry in a lookup table\n", ""},
      {"flags among pair rules", "lookup L { pos a b <1>; lookupflags IgnoreMarks; }", {}, kFail,
       "[Error] (5: 25): Syntax error: Lookup flag declarations must be the first entry in a lookup table\n", ""},
      {"flags after a block", "lookup L { subtable { pos a <1>; } lookupflags IgnoreMarks; }", {}, kFail,
       "[Error] (5: 36): Syntax error: Unexpected keyword \"lookupflags\"\n", ""},
  });
}

// Rules outside a block open an implicit section, and a block may follow it, but once a block has
// closed, further rules must be in blocks too. An unnamed section is called "Subtable" plus its
// position among the sections kept: after a block "one" the next is "Subtable 2", while after a
// dropped empty block the next is still "Subtable 1".
TEST(OTLFDLookups, SectionsOptionsAndDeclarations) {
  // An option belongs to the subtable that is open when it is read. Between two blocks none is
  // open, so PairPosFormat1 there leaves both dumps without "format1"; inside the second block it
  // marks that one only. Mixed lookup types are reported at column 8, the lookup's name, and not
  // at the rule that differs, because the check concerns the lookup as a whole.
  RunCases({
      {"two pair blocks", "lookup L { subtable one { pos a b <1>; } subtable \"two x\" { pos c d <2>; } }", {}, kOK, "",
       "lookup L pair flags 0\n  sub \"one\"\n    a b: 0 0 1 0 | 0 0 0 0\n"
       "  sub \"two x\"\n    c d: 0 0 2 0 | 0 0 0 0\n"},
      {"implicit section then a block", "lookup L { pos a b <1>; subtable { pos c d <2>; } }", {}, kOK, "",
       "lookup L pair flags 0\n  sub \"Subtable 1\"\n    a b: 0 0 1 0 | 0 0 0 0\n  sub \"Subtable 2\"\n    c d: 0 0 2 0 | 0 0 0 0\n"},
      {"mixed types", "lookup L { pos a b <1>; subtable { pos c <2>; } }", {}, kFail,
       "[Error] (5: 8): Syntax error: Cannot mix different lookup types\n", ""},
      {"rule after a closed block", "lookup L { subtable { pos a b <1>; } pos c d <2>; }", {}, kFail,
       "[Error] (5: 38): Syntax error: Declaration not allowed outside subtable section\n", ""},
      {"nested block", "lookup L { subtable { subtable { pos a b <1>; } } }", {}, kFail,
       "[Error] (5: 23): Syntax error: Subtables cannot be nested\n", ""},
      {"invalid block name", "lookup L { subtable .x { pos a b <1>; } }", {}, kFail,
       "[Error] (5: 21): Syntax error: \".x\" is not a valid subtable name\n", ""},
      {"empty block", "lookup L { subtable x { } subtable { pos a b <1>; } }", {}, kOK,
       "[Warning] (5: 23): Empty subtable\n", "lookup L pair flags 0\n  sub \"Subtable 1\"\n    a b: 0 0 1 0 | 0 0 0 0\n"},
      {"option between blocks has no effect",
       "lookup L { subtable { pos a b <1>; } option PairPosFormat1; subtable { pos c d <2>; } }", {}, kOK, "",
       "lookup L pair flags 0\n  sub \"Subtable 1\"\n    a b: 0 0 1 0 | 0 0 0 0\n  sub \"Subtable 2\"\n    c d: 0 0 2 0 | 0 0 0 0\n"},
      {"option inside a block",
       "lookup L { subtable { pos a b <1>; } subtable { option PairPosFormat1; pos c d <2>; } }", {}, kOK, "",
       "lookup L pair flags 0\n  sub \"Subtable 1\"\n    a b: 0 0 1 0 | 0 0 0 0\n  sub \"Subtable 2\" format1\n    c d: 0 0 2 0 | 0 0 0 0\n"},
      {"unknown option", "lookup L { option PairPosFormat2; pos a b <1>; }", {}, kFail,
       "[Error] (5: 19): Syntax error: \"PairPosFormat2\" is not a known option\n", ""},
      {"option without a word", "lookup L { option; pos a b <1>; }", {}, kFail,
       "[Error] (5: 12): Syntax error: \"option\" is not a known option\n", ""},
      {"invalid lookup name", "lookup .x { pos a <1>; }", {}, kFail,
       "[Error] (5: 8): Syntax error: \".x\" is not a valid lookup name\n", ""},
      {"declared twice", "lookup L { pos a <1>; }\nlookup L { pos b <1>; }", {}, kFail,
       "[Error] (6: 8): Syntax error: Duplicate declaration of lookup \"L\"\n", ""},
      {"non-keyword in the body", "lookup L { a <1>; }", {}, kFail,
       "[Error] (5: 12): Syntax error: \"keyword\" expected but \"a\" found\n", ""},
  });
}

// A lookup a feature names before its declaration is replaced in place; the
// order of the lookups is the order of their declarations.
TEST(OTLFDLookups, ForwardReferenceIsReplacedInPlace) {
  // The feature here names three lookups, which the shared prelude cannot give, so the text is
  // written out in full. The three are of different kinds, a single, a pair and a cursive one, so
  // each forward reference has to end as the kind its own declaration asks for.
  test::TOpenedFont font;
  test::TCompileRun run = test::CompileOTLFD(
      *font,
      "script latn { feature f; }\nfeature f kern { lookup first; lookup L; lookup last; }\n"
      "lookup first { pos a <1>; }\nlookup L { pos a b <2>; }\nlookup last { cursive a entry 1 2; }\n");
  // This must stop the test on failure, since the lines below dereference the result.
  ASSERT_EQ(run.Status, kOK) << run.Reports;
  EXPECT_EQ(run.Reports, "");
  EXPECT_EQ(run.Dump, "script latn\n  dflt: f\nfeature f kern: first L last\n");
  // Each name is followed by a space, and ":pair" is added where the object really is a pair
  // lookup. That shows the entry for L is now the declared lookup and not something standing in
  // for it from the moment the feature named it.
  std::string kinds;
  for (TAbstractFeatureSetLookup* lookup : run.Result->Lookups())
    kinds += lookup->Name() + (dynamic_cast<TGPOSPairLookup*>(lookup) ? ":pair " : " ");
  EXPECT_EQ(kinds, "first L:pair last ");
}

// Values are shown as four fields. One number fills the third, so <10> gives 0 0 10 0; two fill
// the third and fourth, so <10 20> gives 0 0 10 20; four fill them in order. Three are refused at
// the ">", where the count becomes known, and a fifth number is refused at its own place. Numbers
// must fit 16 signed bits: -32768 passes, 32768 and -32769 do not.
TEST(OTLFDLookups, SingleAndPairRules) {
  // The first rule settles whether the section holds singles or pairs. After "pos a <1>;" a second
  // operand is unexpected, and after "pos a b <1>;" a rule with one operand fails at its "<". For
  // a repeated glyph or pair the first value stays and the later one is dropped with a warning. A
  // value of zero is warned about but kept. A pair with one missing side is skipped whole, and the
  // message says which side.
  RunCases({
      {"one, two and four numbers", "lookup L { pos a <10>; pos b <10 20>; pos c <1 2 3 4>; pos @caps <-32768>; }",
       {}, kOK, "",
       "lookup L single flags 0\n  sub \"Subtable 1\"\n    a: 0 0 10 0\n    b: 0 0 10 20\n    c: 1 2 3 4\n"
       "    @caps[A B C]: 0 0 -32768 0\n"},
      {"three numbers", "lookup L { pos a <1 2 3>; }", {}, kFail,
       "[Error] (5: 24): Syntax error: Expecting 1, 2 or 4 values\n", ""},
      {"five numbers", "lookup L { pos a <1 2 3 4 5>; }", {}, kFail,
       "[Error] (5: 27): Syntax error: \">\" expected but \"5\" found\n", ""},
      {"32768", "lookup L { pos a <32768>; }", {}, kFail,
       "[Error] (5: 19): Syntax error: Value out of bounds (-32768..32767)\n", ""},
      {"-32769", "lookup L { pos a <1 -32769>; }", {}, kFail,
       "[Error] (5: 21): Syntax error: Value out of bounds (-32768..32767)\n", ""},
      {"zero value kept", "lookup L { pos a <0>; }", {}, kOK, "[Warning] (5: 16): Single value is zero \"a\"\n",
       "lookup L single flags 0\n  sub \"Subtable 1\"\n    a: 0 0 0 0\n"},
      {"repeated single dropped", "lookup L { pos a <1>; pos a <2>; }", {}, kOK,
       "[Warning] (5: 27): Duplicate single items detected \"a\"\n",
       "lookup L single flags 0\n  sub \"Subtable 1\"\n    a: 0 0 1 0\n"},
      {"missing glyph as a warning", "lookup L { pos q <1>; pos a <2>; }", kWarn, kOK,
       "[Warning] (5: 16): Glyph \"q\" not found\n[Warning] (5: 16): Skipping empty entry\n",
       "lookup L single flags 0\n  sub \"Subtable 1\"\n    a: 0 0 2 0\n"},
      {"class 0", "lookup L { pos @class0 <1>; }", {}, kFail,
       "[Error] (5: 16): Syntax error: Class0 reference not allowed here\n", ""},
      {"one operand in a pair section", "lookup L { pos a b <1>; pos c <2>; }", {}, kFail,
       "[Error] (5: 31): Syntax error: Unexpected \"<\"\n", ""},
      {"two operands in a single section", "lookup L { pos a <1>; pos b c <2>; }", {}, kFail,
       "[Error] (5: 29): Syntax error: \"<\" expected but \"c\" found\n", ""},
      {"second value record", "lookup L { pos a b <1> <1 2 3 4>; pos @caps c <-5 6>; }", {}, kOK, "",
       "lookup L pair flags 0\n  sub \"Subtable 1\"\n    @caps[A B C] c: 0 0 -5 6 | 0 0 0 0\n    a b: 0 0 1 0 | 1 2 3 4\n"},
      {"repeated pair removed", "lookup L { pos a b <1>; pos a b <2>; pos c d <3>; }", {}, kOK,
       "[Warning] (5: 29): Duplicate pair items detected \"a\", \"b\"\n",
       "lookup L pair flags 0\n  sub \"Subtable 1\"\n    a b: 0 0 1 0 | 0 0 0 0\n    c d: 0 0 3 0 | 0 0 0 0\n"},
      {"pair sides missing", "lookup L { pos q b <1>; pos a q <2>; pos a b <3>; }", kWarn, kOK,
       "[Warning] (5: 16): Glyph \"q\" not found\n[Warning] (5: 16): Skipping entry, as first of pair is empty\n"
       "[Warning] (5: 31): Glyph \"q\" not found\n[Warning] (5: 29): Skipping entry, as second of pair is empty\n",
       "lookup L pair flags 0\n  sub \"Subtable 1\"\n    a b: 0 0 3 0 | 0 0 0 0\n"},
  });
}

// The kind follows from the shape of the rules: one glyph to one is a single substitution, one to
// several a multiple, several to one a ligature, and a bracketed output an alternate. "<delete>"
// gives an empty output and counts as multiple. An alternate and a ligature rule in one lookup fit
// no common kind, which is reported at the lookup's name.
TEST(OTLFDLookups, SubstitutionRules) {
  // With missing glyphs as warnings, a plain output that lacks a glyph drops its rule, because the
  // sequence would be wrong; a bracketed list only loses that choice, so [b nope c] becomes b c.
  // Duplicates are judged by the input alone: a second "f i" is unreachable even with another
  // output. A rule such as a -> a is dropped without claiming its input, so a following a -> b is
  // kept and not called a duplicate.
  RunCases({
      {"single", "lookup L { sub a -> b; sub c -> d; }", {}, kOK, "",
       "lookup L single-sub flags 0\n  sub \"Subtable 1\"\n    a -> b\n    c -> d\n"},
      {"multiple", "lookup L { sub f_i -> f i; }", {}, kOK, "",
       "lookup L multiple-sub flags 0\n  sub \"Subtable 1\"\n    f_i -> f i\n"},
      {"ligature without separators", "lookup L { sub f f i -> f_i; }", {}, kOK, "",
       "lookup L ligature-sub flags 0\n  sub \"Subtable 1\"\n    f f i -> f_i\n"},
      {"alternate", "lookup L { sub a -> [b c \"d\"]; }", {}, kOK, "",
       "lookup L alternate-sub flags 0\n  sub \"Subtable 1\"\n    a -> b c d\n"},
      {"class operands", "lookup L { sub @caps -> @caps b; }", {}, kOK, "",
       "lookup L multiple-sub flags 0\n  sub \"Subtable 1\"\n    @caps[A B C] -> @caps[A B C] b\n"},
      {"named blocks", "lookup L { subtable one { sub a -> b; } subtable { sub c -> d; } }", {}, kOK, "",
       "lookup L single-sub flags 0\n  sub \"one\"\n    a -> b\n  sub \"Subtable 2\"\n    c -> d\n"},
      {"input all missing", "lookup L { sub nope nix -> b; sub a -> b; }", kWarn, kOK,
       "[Warning] (5: 16): Glyph \"nope\" not found\n[Warning] (5: 21): Glyph \"nix\" not found\n"
       "[Warning] (5: 12): Skipping entry, as input is empty\n",
       "lookup L single-sub flags 0\n  sub \"Subtable 1\"\n    a -> b\n"},
      {"output incomplete", "lookup L { sub f_i -> f nope; sub a -> b; }", kWarn, kOK,
       "[Warning] (5: 25): Glyph \"nope\" not found\n[Warning] (5: 12): Skipping entry, as output is not complete\n",
       "lookup L single-sub flags 0\n  sub \"Subtable 1\"\n    a -> b\n"},
      {"bracketed output keeps the found glyphs", "lookup L { sub a -> [b nope c]; }", kWarn, kOK,
       "[Warning] (5: 24): Glyph \"nope\" not found\n",
       "lookup L alternate-sub flags 0\n  sub \"Subtable 1\"\n    a -> b c\n"},
      {"missing glyph as an error", "lookup L { sub a -> nope; }", {}, kFail,
       "[Error] (5: 21): Syntax error: Glyph \"nope\" not found\n", ""},
      {"deletion", "lookup L { sub a -> \"<delete>\"; }", {}, kOK,
       "[Hint] (5: 12): Glyph deletion is not recommended\n",
       "lookup L multiple-sub flags 0\n  sub \"Subtable 1\"\n    a ->\n"},
      {"deletion with missing glyphs as warnings", "lookup L { sub a -> \"<delete>\"; }", kWarn, kOK,
       "[Hint] (5: 12): Glyph deletion is not recommended\n",
       "lookup L multiple-sub flags 0\n  sub \"Subtable 1\"\n    a ->\n"},
      {"duplicate input", "lookup L { sub f i -> f_i; sub f i -> a; }", {}, kOK,
       "[Warning] (5: 28): Unreachable entry due to duplicate input: f i\n",
       "lookup L ligature-sub flags 0\n  sub \"Subtable 1\"\n    f i -> f_i\n"},
      {"useless", "lookup L { sub a -> a; sub a -> b; }", {}, kOK,
       "[Warning] (5: 12): Possible useless entry as input and output are the same: a\n",
       "lookup L single-sub flags 0\n  sub \"Subtable 1\"\n    a -> b\n"},
      {"missing arrow", "lookup L { sub a b; }", {}, kFail,
       "[Error] (5: 19): Syntax error: \"->\" expected but \";\" found\n", ""},
      {"missing bracket", "lookup L { sub a -> [b c; }", {}, kFail,
       "[Error] (5: 25): Syntax error: \"]\" expected but \";\" found\n", ""},
      {"missing semicolon", "lookup L { sub a -> b }", {}, kFail,
       "[Error] (5: 23): Syntax error: \";\" expected but \"}\" found\n", ""},
      {"class 0", "lookup L { sub a -> @class0; }", {}, kFail,
       "[Error] (5: 21): Syntax error: Class0 reference not allowed here\n", ""},
      {"flags among rules", "lookup L { sub a -> b; lookupflags IgnoreMarks; }", {}, kFail,
       "[Error] (5: 24): Syntax error: Lookup flag declarations must be the first entry in a lookup table\n", ""},
      {"other rule in the section", "lookup L { sub a -> b; pos a <1>; }", {}, kFail,
       "[Error] (5: 24): Syntax error: Unexpected keyword \"pos\"\n", ""},
      {"mixed with positioning", "lookup L { subtable { pos a <1>; } subtable { sub a -> b; } }", {}, kFail,
       "[Error] (5: 8): Syntax error: Cannot mix different lookup types\n", ""},
      {"mixed kinds", "lookup L { sub a -> [b c]; sub f i -> f_i; }", {}, kFail,
       "[Error] (5: 8): Syntax error: Unknown GSUB lookuptype\n", ""},
  });
}

// Context sections over two small lookups the actions call: S (a single
// substitution, line 5) and P (a single positioning, line 6); the context
// lookup L is on line 7.
std::string WithCalled(const std::string& aLookup) {
  // S and P are not named by the feature, so only the actions of L can make them referenced. A row
  // that calls S must expect the warning for P, and the other way round.
  return "lookup S { sub a -> b; }\nlookup P { pos a <5>; }\n" + aLookup;
}
// These warnings come after the messages from the rules themselves, as in the row with the
// sequence index out of bounds. Rows that fail expect the error alone, without them.
const std::string kUnusedS = "[Warning] (5: 8): Unreferenced lookup \"S\"\n";
const std::string kUnusedP = "[Warning] (6: 8): Unreferenced lookup \"P\"\n";
// Both lookups are in the dump ahead of L, in declaration order, even when one is unreferenced:
// the warning does not remove a lookup.
const std::string kCalled = "lookup S single-sub flags 0\n  sub \"Subtable 1\"\n    a -> b\n"
                            "lookup P single flags 0\n  sub \"Subtable 1\"\n    a: 0 0 5 0\n";

// Backtrack glyphs are written in reading order but stored from the input outwards, so (c d e)
// becomes e d c, while input and lookahead keep their order. Whether L becomes chain-sub or
// chain-pos is derived from what it calls: S makes it a substitution, P a positioning, and calling
// both is an error. An ignore rule has no actions, so its dump ends at the arrow, and it stays in
// front of the rules written after it.
TEST(OTLFDLookups, ContextRules) {
  // An index counts input glyphs from 0, so with "a b" index 2 is past the end; it is warned
  // about, yet kept as 2:S. A reverse rule has neither input nor index, shown as in() and -1, and
  // each takes a subtable of its own. Reverse and forward rules cannot share a lookup, even in
  // separate blocks. An unknown glyph makes a rule be skipped whole, but an include list only
  // loses that entry: "q b" becomes b.
  RunCases({
      {"chained: backtrack stored nearest first", WithCalled("lookup L { context (c d) a b (e f); sub 0 S; sub 1 S; }"),
       {}, kOK, kUnusedP,
       kCalled + "lookup L chain-sub flags 0\n  sub \"Subtable 1\"\n    bt(d c) in(a b) la(e f) -> 0:S 1:S\n"},
      {"backtrack and input only", WithCalled("lookup L { context (c d e) a; sub 0 P; }"), {}, kOK, kUnusedS,
       kCalled + "lookup L chain-pos flags 0\n  sub \"Subtable 1\"\n    bt(e d c) in(a) la() -> 0:P\n"},
      {"quoted names and classes", WithCalled("lookup L { context (@caps) \"a\" (@\"caps\"); sub 0 \"S\"; }"), {},
       kOK, kUnusedP,
       kCalled + "lookup L chain-sub flags 0\n  sub \"Subtable 1\"\n    bt(@caps[A B C]) in(a) la(@caps[A B C]) -> 0:S\n"},
      {"ignore, then a rule", WithCalled("lookup L { ignore context (c) a; context a (d); sub 0 S; }"), {}, kOK, kUnusedP,
       kCalled + "lookup L chain-sub flags 0\n  sub \"Subtable 1\"\n    bt(c) in(a) la() ->\n    bt() in(a) la(d) -> 0:S\n"},
      {"ignore followed by sub", WithCalled("lookup L { ignore context (c) a; sub 0 S; }"), {}, kFail,
       "[Error] (7: 34): Syntax error: Unexpected keyword \"sub\"\n", ""},
      {"include lists with class 0",
       WithCalled("lookup L { include input @caps @class0; include lookahead d; include backtrack c;\n"
                  "context @class0 a (@class0); sub 1 S; }"),
       {}, kOK, kUnusedP,
       kCalled + "lookup L chain-sub flags 0\n  sub \"Subtable 1\"\n    include backtrack: c\n"
                 "    include input: @caps[A B C] @class0[]\n    include lookahead: d\n"
                 "    bt() in(@class0[] a) la(@class0[]) -> 1:S\n"},
      {"include of another list", WithCalled("lookup L { include sub a; context a; sub 0 S; }"), {}, kFail,
       "[Error] (7: 20): Syntax error: Unexpected keyword \"sub\"\n", ""},
      {"include without a rule", WithCalled("lookup L { include input a; }"), {}, kFail,
       "[Error] (7: 29): Syntax error: \"keyword\" expected but \"}\" found\n", ""},
      {"empty parentheses", WithCalled("lookup L { context () (); sub 0 S; }"), {}, kFail,
       "[Error] (7: 25): Syntax error: \"Class reference\" expected but \";\" found\n", ""},
      {"index equal to the input length", WithCalled("lookup L { context a b; sub 2 S; }"), {}, kOK,
       "[Warning] (7: 29): Possible sequence index out of bounds\n" + kUnusedP,
       kCalled + "lookup L chain-sub flags 0\n  sub \"Subtable 1\"\n    bt() in(a b) la() -> 2:S\n"},
      {"not a sequence index", WithCalled("lookup L { context a; sub x S; }"), {}, kFail,
       "[Error] (7: 27): Syntax error: Not a valid sequence index\n", ""},
      {"actions missing", WithCalled("lookup L { context a; }"), {}, kFail,
       "[Error] (7: 23): Syntax error: \"sub\" expected but \"}\" found\n", ""},
      {"ignore without context", WithCalled("lookup L { ignore a; }"), {}, kFail,
       "[Error] (7: 19): Syntax error: \"context\" expected but \"a\" found\n", ""},
      {"GPOS and GSUB calls mixed", WithCalled("lookup L { context a; sub 0 S; sub 0 P; }"), {}, kFail,
       "[Error] (7: 12): Syntax error: Cannot mix GPOS and GSUB lookup table references\n", ""},
      {"reverse rules, one subtable each",
       WithCalled("lookup L { reverse context (c d) (e); sub S; reverse context () (f); sub S; }"), {}, kOK, kUnusedP,
       kCalled + "lookup L reverse-sub flags 0\n  sub \"Subtable 1\"\n    bt(d c) in() la(e) -> -1:S\n"
                 "  sub \"Subtable 2\"\n    bt() in() la(f) -> -1:S\n"},
      {"reverse calling a positioning lookup", WithCalled("lookup L { reverse context (c); sub P; }"), {}, kFail,
       "[Error] (7: 8): Syntax error: Reverse Chaining Context may only reference GSUB Single Substitution tables, "
       "but also refs P\n", ""},
      {"reverse after a rule", WithCalled("lookup L { context a; sub 0 S; reverse context (c); sub S; }"), {}, kFail,
       "[Error] (7: 32): Syntax error: Reverse not expected\n", ""},
      {"reverse in a second subtable",
       WithCalled("lookup L { subtable { context a; sub 0 S; } subtable { reverse context (c); sub S; } }"), {},
       kFail, "[Error] (7: 56): Syntax error: Reverse not expected\n", ""},
      {"rule after reverse rules", WithCalled("lookup L { reverse context (c); sub S; context a; sub 0 S; }"), {},
       kFail, "[Error] (7: 40): Syntax error: Reverse expected\n", ""},
      {"forward action reference",
       "lookup L { context (c) a; sub 0 later; }\nlookup later { sub a -> b; }", {}, kOK, "",
       "lookup L chain-sub flags 0\n  sub \"Subtable 1\"\n    bt(c) in(a) la() -> 0:later\n"
       "lookup later single-sub flags 0\n  sub \"Subtable 1\"\n    a -> b\n"},
      {"undeclared action lookup", "lookup L { context a; sub 0 nope; }", {}, kFail,
       "[Error] (5: 12): Syntax error: Undeclared lookup \"nope\"\n", ""},
      {"unknown glyph as a warning: the rule is skipped",
       WithCalled("lookup L { context (q) a; sub 0 S; include input q b; context a; sub 0 S; }"), kWarn, kOK,
       "[Warning] (7: 21): Glyph \"q\" not found\n"
       "[Warning] (7: 12): Skipping rule, as its context holds an unknown glyph\n"
       "[Warning] (7: 50): Glyph \"q\" not found\n" + kUnusedP,
       kCalled + "lookup L chain-sub flags 0\n  sub \"Subtable 1\"\n    include input: b\n"
                 "    bt() in(a) la() -> 0:S\n"},
      {"unknown glyph", WithCalled("lookup L { context a (q); sub 0 S; }"), {}, kFail,
       "[Error] (7: 23): Syntax error: Glyph \"q\" not found\n", ""},
      {"class 0 outside context lists", "lookup L { sub @class0 -> a; }", {}, kFail,
       "[Error] (5: 16): Syntax error: Class0 reference not allowed here\n", ""},
      {"context mixed with positioning", WithCalled("lookup L { context a; sub 0 S; subtable { pos a <1>; } }"), {},
       kFail, "[Error] (7: 8): Syntax error: Cannot mix different lookup types\n", ""},
      {"flags among rules", WithCalled("lookup L { context a; sub 0 S; lookupflags IgnoreMarks; }"), {}, kFail,
       "[Error] (7: 32): Syntax error: Lookup flag declarations must be the first entry in a lookup table\n", ""},
  });
}

// A rule naming a class that holds no glyph would match nothing: it is
// left out, the other rules stay.
TEST(OTLFDLookups, ContextRuleWithAnEmptyClassIsLeftOut) {
  // Unlike the row with an unknown glyph in the context, the name here does resolve: @none exists,
  // but its one member "q" is missing, so under kWarn the class is declared with nothing in it.
  test::TOpenedFont font;
  // The class declaration inside the text moves S, P and L down by one line, so the fixed warning
  // strings for unreferenced lookups would not match; the test compares the dump only.
  test::TCompileRun run = test::CompileOTLFD(
      *font, WithPrelude("class @none [q];\n" +
                         WithCalled("lookup L { context (@none) a; sub 0 S; context a; sub 0 S; }")),
      kWarn);
  ASSERT_EQ(run.Status, kOK) << run.Reports;
  ASSERT_TRUE(run.Result);
  EXPECT_EQ(DumpLookups(*run.Result),
            kCalled + "lookup L chain-sub flags 0\n  sub \"Subtable 1\"\n    bt() in(a) la() -> 0:S\n");
}

// Entries and exits are gathered separately. Here the exits of a and b share one generated class,
// with the anchors in the same order as its glyphs, while the lone entry stays a plain glyph. An
// anchor given as one number has 0 for y, so "exit 30" reads 30,0. NULL keeps the glyph in the
// list without an anchor, shown as "none", and is warned about at its own place.
TEST(OTLFDLookups, CursiveRulesAndAnchors) {
  // The second entry for the same glyph is reported at the word "entry" and the first anchor, 1,2,
  // is kept. An entry and an exit for one glyph do not count as duplicates.
  RunCases({
      {"entry and exit", "lookup L { cursive a entry 10 20; cursive a exit 30; cursive b exit NULL; }", {}, kOK,
       "[Warning] (5: 69): No anchor defined for glyph \"b\"\n",
       "lookup L cursive flags 0\n  sub \"Subtable 1\"\n    exit @M2B_B__a[a b]: 30,0 none\n    entry a: 10,20\n"},
      {"entry twice keeps the first", "lookup L { cursive a entry 1 2; cursive a entry 3 4; }", {}, kOK,
       "[Warning] (5: 43): Duplicate glyph entry - Ignored\n",
       "lookup L cursive flags 0\n  sub \"Subtable 1\"\n    entry a: 1,2\n"},
      {"missing glyph as a warning", "lookup L { cursive q entry 1 2; cursive b entry 5 6; }", kWarn, kOK,
       "[Warning] (5: 20): Glyph \"q\" not found\n", "lookup L cursive flags 0\n  sub \"Subtable 1\"\n    entry b: 5,6\n"},
      {"neither entry nor exit", "lookup L { cursive a index 1 2; }", {}, kFail,
       "[Error] (5: 22): Syntax error: Unexpected keyword \"index\"\n", ""},
      {"anchor out of bounds", "lookup L { cursive a entry 1 40000; }", {}, kFail,
       "[Error] (5: 30): Syntax error: Value out of bounds (-32768..32767)\n", ""},
  });
}

// A group is a run of mark entries followed by its pos entries; the next mark after those begins
// another group. A group without a name gets a generated one such as Anchor_1, and "anchor top;"
// names it. The groups of a subtable share one list of bases, so a later group must name them in
// the first group's order and cannot add any. A base without an anchor in a group is written with
// NULL, which holds its place.
TEST(OTLFDLookups, MarkAttachmentGroups) {
  // The first pos entry fixes the form for those after it: "pos mark" gives mark-to-mark, "index"
  // gives mark-to-ligature, otherwise the lookup is mark-to-base. Component numbers run from 1 to
  // 255, so 0 and 256 are refused. Entries for one ligature are collected under it: f_i with index
  // 1 at 10 20 and index 2 at 30 40 becomes 10,20/30,40, while a, with one component, has just
  // 5,5.
  RunCases({
      {"two groups, generated and named anchor classes",
       "lookup L { mark gravemark 10 20; mark acutemark 11 21; pos a mark 100 200; pos b mark 110 210;\n"
       "anchor top; mark gravemark 5; pos a mark 1 2; pos b mark NULL; }", {}, kOK,
       "[Warning] (6: 58): No anchor defined for glyph \"b\"\n",
       "lookup L mark-to-base flags 0\n  sub \"Subtable 1\"\n"
       "    Anchor_1: marks @M2B_M_1[gravemark acutemark] 10,20 11,21; bases @M2B_B__a[a b] 100,200 110,210\n"
       "    top: marks gravemark 5,0; bases @M2B_B__a[a b] 1,2 none\n"},
      {"blocks share a named anchor class",
       "lookup L { subtable { anchor top; mark gravemark 1 1; pos a mark 2 2; }\n"
       "subtable { anchor \"top\"; mark acutemark 3 3; pos b mark 4 4; } }", {}, kOK, "",
       "lookup L mark-to-base flags 0\n  sub \"Subtable 1\"\n    top: marks gravemark 1,1; bases a 2,2\n"
       "  sub \"Subtable 2\"\n    top: marks acutemark 3,3; bases b 4,4\n"},
      {"marks all missing", "lookup L { mark q 1 1; pos a mark 2 2; }", kWarn, kOK,
       "[Warning] (5: 17): Glyph \"q\" not found\n", "lookup L mark-to-base flags 0\n  sub \"Subtable 1\"\n"},
      {"mark to mark", "lookup L { mark acutemark 0 0; pos mark gravemark mark 0 50; }", {}, kOK, "",
       "lookup L mark-to-mark flags 0\n  sub \"Subtable 1\"\n    Anchor_1: marks acutemark 0,0; bases gravemark 0,50\n"},
      {"base after mark to mark", "lookup L { mark acutemark 0 0; pos mark gravemark mark 0 50; pos a mark 1 1; }",
       {}, kFail, "[Error] (5: 66): Syntax error: \"mark\" expected but \"a\" found\n", ""},
      {"mark entry later in a group", "lookup L { mark acutemark 0 0; pos a mark 1 1; pos mark b mark 2 2; }", {},
       kFail, "[Error] (5: 52): Syntax error: Unexpected keyword \"mark\"\n", ""},
      {"ligature", "lookup L { mark gravemark 0 0; pos f_i index 1 mark 10 20; pos f_i index 2 mark 30 40; pos a index 1 mark 5 5; }",
       {}, kOK, "", "lookup L mark-to-ligature flags 0\n  sub \"Subtable 1\"\n"
       "    Anchor_1: marks gravemark 0,0; bases @M2B_B_1[f_i a] 10,20/30,40 5,5\n"},
      {"index missing after a ligature entry", "lookup L { mark gravemark 0 0; pos f_i index 1 mark 1 1; pos a mark 2 2; }",
       {}, kFail, "[Error] (5: 64): Syntax error: \"index\" expected but keyword \"mark\" found\n", ""},
      {"component 0", "lookup L { mark gravemark 0 0; pos f_i index 0 mark 1 1; }", {}, kFail,
       "[Error] (5: 46): Syntax error: Value out of bounds (1..255)\n", ""},
      {"component 256", "lookup L { mark gravemark 0 0; pos f_i index 256 mark 1 1; }", {}, kFail,
       "[Error] (5: 46): Syntax error: Value out of bounds (1..255)\n", ""},
      {"second group in another order",
       "lookup L { mark gravemark 0 0; pos a mark 1 1; pos b mark 2 2; mark acutemark 0 0; pos b mark 3 3; }", {},
       kFail, "[Error] (5: 88): Syntax error: Unexpected glyph \"b\", expecting \"a\"\n", ""},
      {"second group with more bases",
       "lookup L { mark gravemark 0 0; pos a mark 1 1; mark acutemark 0 0; pos a mark 3 3; pos b mark 4 4; }", {},
       kFail, "[Error] (5: 88): Syntax error: Unexpected \"b\"\n", ""},
      {"repeated base", "lookup L { mark gravemark 0 0; pos a mark 1 1; pos a mark 2 2; pos b mark 3 3; }", {}, kOK,
       "[Warning] (5: 52): Duplicate glyph entry - Ignored\n",
       "lookup L mark-to-base flags 0\n  sub \"Subtable 1\"\n    Anchor_1: marks gravemark 0,0; bases @M2B_B__a[a b] 2,2 3,3\n"},
      {"group without bases", "lookup L { mark gravemark 0 0; }", {}, kFail,
       "[Error] (5: 32): Syntax error: \"pos\" expected but \"}\" found\n", ""},
  });
}

// ---- lookup compiles ---------------------------------------------------------

using test::SetBytes;

// What is left of a single-lookup compile once the set has been put back: plain values, no pointer
// to the compiled lookup, which no longer exists by then. Status starts at csInit, which is
// neither of the outcomes the tests expect, and Dump stays empty when the compile gives no lookup.
struct TLookupRun {
  TCompileStatus Status = TCompileStatus::csInit;
  std::string Reports;
  std::string Dump;
};

// Compiles the declaration of one lookup against the font's live set, with aOrg as the lookup it
// is meant for, then takes the result out again. No prelude is added, so places count from the
// first line of aText, and other lookups or classes it names have to be in the set already.
TLookupRun CompileLookupText(TFontContainer& aFont, TAbstractFeatureSetLookup* aOrg, const std::string& aText,
                             TOTLFCompilerOptions aExtra = {}) {
  TOTLFDCompiler compiler(&aFont.FeatureSet());
  test::TMessageCapture capture;
  // The handler has to be in place before the compile, or its messages would be missed.
  compiler.Output().SetOnMessage(capture.Handler());
  compiler.SetOptions(kDefaultOTLFCompilerOptions + aExtra);
  TLookupRun run;
  TAbstractFeatureSetLookup* result = compiler.CompileLookup(aText, aOrg);
  // Status and messages are copied for both outcomes, before the branch, so a failing compile is
  // described as fully as a successful one.
  run.Status = compiler.CompileStatus();
  run.Reports = test::Reports(capture);
  // A null result leaves nothing to dump or delete. There is no rollback call on this path, so a
  // failing compile has to undo its own changes; the callers check that by comparing the set's
  // bytes.
  if (result) {
    // The dump comes first, because it reads the lookup together with the classes and anchors the
    // compile put into the set, and the next two steps take those away.
    run.Dump = DumpLookup(aFont.FeatureSet(), *result);
    // Deleting the lookup alone is not enough: the compile may also have added generated classes
    // or glyph anchors. The rollback that follows takes those back, and both steps are needed for
    // the set to match its earlier bytes.
    aFont.FeatureSet().DeleteLookup(result);
    compiler.RollBackLookupChanges();
  }
  return run;
}

// Each kind recompiled alone into the live set; a failing compile and a
// rolled-back one leave the set's bytes (lookups, classes, anchors) as they
// were.
TEST(OTLFDLookups, LookupCompilesAndRollback) {
  test::TOpenedFont font;
  TOpenTypeFeatureSet& set = font->FeatureSet();
  // The order matters: kinds[n] becomes the lookup named "org" plus n + 1, and the rows depend on
  // both numbers. Org 4, for example, is org5, the substitution lookup that the context rows call,
  // and Org 0 is org1, the positioning one.
  const std::vector<TLookupKind> kinds = {lkGPOSSingleAdjustment, lkGPOSPairAdjustment, lkGPOSCursive,
                                         lkGPOSMarkToBase, lkGSUBSingle, lkGSUBChainedContext,
                                         lkGPOSChainedContext, lkGSUBReverseChainingContext};
  std::vector<TAbstractFeatureSetLookup*> orgs;
  for (TLookupKind kind : kinds) {
    orgs.push_back(set.AddLookup(kind));
    orgs.back()->SetName("org" + std::to_string(orgs.size()));
  }
  // Taken after the eight lookups have been added, so the reference state contains them, still
  // without rules.
  const std::vector<uint8_t> before = SetBytes(set);
  // Org is the index into orgs, one less than the number in the lookup's name. A failing row has
  // an empty Dump.
  struct TRow {
    size_t Org;
    std::string Text;
    TCompileStatus Status;
    std::string Dump;
  };
  // A simple substitution may change its kind by its rules: org5 is added as single but can come
  // out as ligature or multiple. A context lookup may not change tables: org6 fails when it calls
  // the positioning lookup org1, while org7 accepts the same text. Text for a feature, or with a
  // second lookup after the first, is refused. An unnamed subtable has an empty name for some
  // kinds and "Subtable 1" for the cursive, mark and reverse ones.
  const std::vector<TRow> rows = {
      {0, "lookup org1 { lookupflags IgnoreMarks; pos a <5>; }", kOK,
       "lookup org1 single flags 0x8\n  sub \"\"\n    a: 0 0 5 0\n"},
      {1, "lookup org2 { subtable { pos a b <5>; } subtable s { pos c d <6>; } }", kOK,
       "lookup org2 pair flags 0\n  sub \"\"\n    a b: 0 0 5 0 | 0 0 0 0\n  sub \"s\"\n    c d: 0 0 6 0 | 0 0 0 0\n"},
      {2, "lookup org3 { cursive a entry 1 2; cursive a exit 3 4; cursive b exit 5 6; }", kOK,
       "lookup org3 cursive flags 0\n  sub \"Subtable 1\"\n    exit @M2B_B__a[a b]: 3,4 5,6\n    entry a: 1,2\n"},
      // Anchors are written before the failure.
      {2, "lookup org3 { cursive a entry 1 2; cursive b exit 3 4; cursive c exit 5 }", kFail, ""},
      {3, "lookup org4 { anchor top; mark gravemark 1 2; pos a mark 3 4; pos b mark 5 6; }", kOK,
       "lookup org4 mark-to-base flags 0\n  sub \"Subtable 1\"\n    top: marks gravemark 1,2; bases @M2B_B__a[a b] 3,4 5,6\n"},
      {3, "lookup org4 { mark gravemark 1 2; pos a mark 3 4; mark acutemark 0 0; pos b mark 5 6; }", kFail, ""},
      {0, "lookup org1 { pos a <5>; }\nlookup two { pos b <1>; }", kFail, ""},
      {0, "feature f kern { }", kFail, ""},
      {1, "lookup org2 { pos a b <1>; subtable { pos c <2>; } }", kFail, ""},
      {4, "lookup org5 { sub a -> b; sub c -> d; }", kOK,
       "lookup org5 single-sub flags 0\n  sub \"\"\n    a -> b\n    c -> d\n"},
      {4, "lookup org5 { sub f i -> f_i; }", kOK, "lookup org5 ligature-sub flags 0\n  sub \"\"\n    f i -> f_i\n"},
      {4, "lookup org5 { sub a -> \"<delete>\"; }", kOK, "lookup org5 multiple-sub flags 0\n  sub \"\"\n    a ->\n"},
      {4, "lookup org5 { sub f i -> f_i; sub a -> [b c]; }", kFail, ""},
      {4, "lookup org5 { sub a -> nope; }", kFail, ""},
      {5, "lookup org6 { context (c d) a; sub 0 org5; }", kOK,
       "lookup org6 chain-sub flags 0\n  sub \"\"\n    bt(d c) in(a) la() -> 0:org5\n"},
      // A lookup compile keeps the lookup's table and kind.
      {5, "lookup org6 { context a; sub 0 org1; }", kFail, ""},
      {6, "lookup org7 { context a; sub 0 org1; }", kOK,
       "lookup org7 chain-pos flags 0\n  sub \"\"\n    bt() in(a) la() -> 0:org1\n"},
      {7, "lookup org8 { reverse context (c) (d); sub org5; }", kOK,
       "lookup org8 reverse-sub flags 0\n  sub \"Subtable 1\"\n    bt(c) in() la(d) -> -1:org5\n"},
      // Lookups the actions name must be in the set already.
      {5, "lookup org6 { context a; sub 0 later; }", kFail, ""},
      {5, "lookup org6 { context a; sub 0 org1; sub 0 org5; }", kFail, ""},
  };
  // The rows run one after another on the same set, and the bytes are compared after each, so
  // anything left behind shows up at the row that left it. The comparison applies to successful
  // rows as well, as CompileLookupText has removed their lookup by then.
  for (const TRow& row : rows) {
    TLookupRun run = CompileLookupText(*font, orgs[row.Org], row.Text);
    EXPECT_EQ(run.Status, row.Status) << row.Text << run.Reports;
    EXPECT_EQ(run.Dump, row.Dump) << row.Text;
    EXPECT_EQ(SetBytes(set), before) << row.Text;
  }
}

// Each lookup text cut after any character, as a whole text and as a lookup
// compile, fails with a place (every cut leaves the lookup open); the set
// stays as it was.
TEST(OTLFDLookups, CutTextsFailWithAPlace) {
  test::TOpenedFont font;
  TOpenTypeFeatureSet& set = font->FeatureSet();
  // One cursive lookup stands as the original for texts of quite different kinds. That is enough
  // here, because a cut text is expected to fail whatever it declares.
  TAbstractFeatureSetLookup* org = set.AddLookup(lkGPOSCursive);
  org->SetName("L");
  // Lets the context texts find the lookup S they call when compiled alone; without it, a cut
  // after such a call could fail for the missing name and not for the cut.
  set.AddLookup(lkGSUBSingle)->SetName("S");
  const std::vector<uint8_t> before = SetBytes(set);
  const std::vector<std::string> texts = {
      "lookup L { subtable s { sub a -> [b \"c\" d]; } subtable { sub @caps -> b; sub c -> d; } }",
      "lookup L { sub a -> \"<delete>\"; sub f_i -> f i; }",
      "lookup L { include input @caps @class0; ignore context (c) a; context (@caps) a b (d); sub 0 S; sub 1 \"S\"; }",
      "lookup L { reverse context (c) (d e); sub S; }",
      "lookup L { lookupflags IgnoreMarks UseMarkFilteringSet @marks; subtable x { option PairPosFormat1; "
      "pos a @caps <1 2 3 4> <5 6>; } }",
      "lookup L { pos a <1 2>; pos b <-3>; }",
      "lookup L { cursive a entry 1 2; cursive b exit NULL; cursive c exit -4; }",
      "lookup L { anchor top; mark gravemark 1 2; pos f_i index 1 mark 3 4; pos f_i index 2 mark NULL;\n"
      "subtable { mark acutemark 0 0; pos mark gravemark mark 5 6; } }",
  };
  for (const std::string& text : texts) {
    // The length stops one short of the full text, so the final "}" is missing from each cut and
    // the complete declaration is not tried. Length 0 is included: the lookup compile then gets an
    // empty text, and the whole compile gets only the prelude, whose feature names an L that is
    // not declared.
    for (size_t length = 0; length < text.size(); ++length) {
      const std::string cut = text.substr(0, length);
      test::TCompileRun whole = test::CompileOTLFD(*font, WithPrelude(cut));
      EXPECT_EQ(whole.Status, kFail) << cut;
      // The wording and the place differ from cut to cut, so only the start of an error with a
      // position is looked for. Warnings may come before it, and an error without a place would
      // not pass.
      EXPECT_NE(whole.Reports.find("[Error] ("), std::string::npos) << cut << "\n" << whole.Reports;
      TLookupRun lookup = CompileLookupText(*font, org, cut);
      EXPECT_EQ(lookup.Status, kFail) << cut;
      EXPECT_NE(lookup.Reports.find("[Error] ("), std::string::npos) << cut << "\n" << lookup.Reports;
      // One comparison covers both compiles above it, since the whole-text compile is given the
      // same font and must leave its live set alone too.
      EXPECT_EQ(SetBytes(set), before) << cut;
    }
  }
}

// Damaged lookup files: each fails at its place, as a whole text and as a
// lookup compile, and the set's bytes (anchors too) stay as they were.
TEST(OTLFDLookups, DamagedFilesFailAtTheirPlace) {
  // The original is a mark-to-base lookup, a kind whose compile writes glyph anchors; the snapshot
  // below therefore also shows whether anchors written before the failure have been taken back.
  test::TOpenedFont font;
  TOpenTypeFeatureSet& set = font->FeatureSet();
  TAbstractFeatureSetLookup* org = set.AddLookup(lkGPOSMarkToBase);
  org->SetName("L");
  const std::vector<uint8_t> before = SetBytes(set);
  const std::string dir = std::string(VC_TEST_DATA_DIR) + "/featurelang/damaged/";
  // The files are compiled as they are, without the prelude, so the places are those in the file
  // itself. One report serves both ways of compiling, which must agree to the letter. The range
  // 1..255 is that of a ligature component, the other that of a 16-bit value.
  for (const auto& [file, report] : std::vector<std::pair<std::string, std::string>>{
           {"mark-cut.otlfd", "[Error] (4: 17): Syntax error: Declaration expected but end of file found\n"},
           {"values.otlfd", "[Error] (3: 17): Syntax error: Value out of bounds (1..255)\n"},
           {"value-high.otlfd", "[Error] (1: 19): Syntax error: Value out of bounds (-32768..32767)\n"},
           {"value-low.otlfd", "[Error] (1: 28): Syntax error: Value out of bounds (-32768..32767)\n"},
       }) {
    const std::string text = testing::ReadFileWhole(dir + file);
    TLookupRun run = CompileLookupText(*font, org, text);
    EXPECT_EQ(run.Status, kFail) << file;
    EXPECT_EQ(run.Reports, report) << file;
    // Compared before the whole-text compile runs, so a difference here can only come from the
    // lookup compiles.
    EXPECT_EQ(SetBytes(set), before) << file;
    test::TCompileRun whole = test::CompileOTLFD(*font, text);
    EXPECT_EQ(whole.Status, kFail) << file;
    EXPECT_EQ(whole.Reports, report) << file;
  }
}

}  // namespace
}  // namespace vc
