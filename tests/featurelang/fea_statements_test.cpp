// The language-system, script, language, subtable-break, lookup and
// lookupflag statements, read from text by the parser: statements at the
// top, and after "feat TAG" those of a feature block up to "end" (which
// notes the active script and language); "flags" notes the lookup flags
// and classes, "single" reads on as the recompile of one lookup does,
// "eof" ends the script. The result lists those notes, the
// declared language systems, and the lookups with their flags, filter
// class and the features holding them. The class @marks holds the two
// marks of the font.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "featurelang/fea/fea_parser.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_scripts.h"
#include "variation/variation_axis.h"
#include "support/fea_harness.h"
#include "support/otlfd_fixture.h"

namespace vc {
namespace {

using test::TFEAHarnessParser;

// Expects the reader to stand on the first token already: the loop looks at the pivot before it
// steps. A branch must leave the pivot on the last token of what it consumed, normally the ";",
// because the loop header then moves on by one. A statement that stopped one token later would
// make the loop swallow the start of the next statement.
std::string RunStatements(TFEAHarnessParser& p) {
  std::string out;
  // Tag handed to the parser with the statements it dispatches. It is 0 until a "feat" has been
  // read, which is how statements at the top of the script are told apart, and it keeps its last
  // value after "end".
  uint32_t feature = 0;
  TOpenTypeFeatureSet& set = p.Set();
  // The class has to exist before the first statement is parsed, since scripts use @marks without
  // defining it.
  TGlyphClass* marks = set.GlyphClasses().ForceByName("marks");
  p.DeclareObject(marks, p.Pivot());
  // Gives the class a reference from the start. The expected reports complain about unreferenced
  // classes that a script defines, and @marks must not turn up among them.
  p.GetTypedCompilerData(marks).SetRefToken(p.Pivot());
  for (const char* name : {"gravemark", "acutemark"}) {
    TGlyphContainer* glyph = nullptr;
    EXPECT_TRUE(set.FontContainer()->GlyphByName(name, glyph));
    marks->Glyphs().Add(glyph);
  }
  // An absent class prints as "-", so a line keeps the same number of fields. DisplayName brings
  // the "@" seen in the expected text, as in "@marks", while the "classes" listing uses Name and
  // shows none.
  auto className = [](const TGlyphClass* aClass) { return aClass ? aClass->DisplayName() : std::string("-"); };
  // Stream formatting drops trailing zeros: 75 prints as "75" and 80.5 as "80.5", where
  // std::to_string would give "80.500000".
  auto number = [](double aValue) {
    std::ostringstream text;
    text << aValue;
    return text.str();
  };
  // The comma expression steps first and then fetches the pivot again, because the token held from
  // the previous round is stale once a parse call has moved the walker. The word "eof" is an
  // ordinary token of the script and differs from the real end of the text, which is reported as
  // an error.
  for (TFEAToken* token = p.Pivot(); token->Value() != "eof"; token = (p.Walker().NextCheckEOF(), p.Pivot())) {
    if (token->IsKeyword(TFEAKeyword::kwlanguagesystem)) {
      p.ParseLanguageSystem();
    } else if (token->IsKeyword(TFEAKeyword::kwanon) || token->IsKeyword(TFEAKeyword::kwanonymous)) {
      p.ParseAnonymousBlock();
    } else if (token->IsKeyword(TFEAKeyword::kwconditionset)) {
      p.ParseConditionSet();
    } else if (token->Value() == "feat") {
      // Steps from "feat" to the tag, and the pivot stays there for the loop to step over. No
      // braces are read, so the statements that follow reach the dispatcher one by one until
      // "end".
      p.Walker().NextCheckEOF();
      EXPECT_TRUE(TryStringToLayoutTag(p.Pivot()->Value(), feature));
      p.Provider().FeatureStart(p.Pivot(), feature);
    } else if (token->Value() == "flags") {
      // Shows the parser's current flag state, which may differ from that of a lookup: an
      // attachment class alone leaves flags 0 and filter "-" here, whereas the lookup built from
      // it has flag 16 and that class as its filter.
      out += "flags " + std::to_string(p.ActiveFlags()) + " filter " + className(p.ActiveFilterClass()) + " attach " +
             className(p.ActiveAttachClass()) + "\n";
    } else if (token->Value() == "single") {
      // The mode is not set back, so it holds for the rest of the script.
      p.SetParseMode(TParseMode::pmLookup);
    } else if (token->Value() == "classes") {
      TGlyphClassList& list = set.GlyphClasses();
      // Leaves out single classes and the preset @marks, so the listing shows what the script
      // itself defined, in list order and with repeated glyphs kept.
      for (int32_t i = 0; i < list.Count(); ++i)
        if (!list[i]->IsSingleClass() && list[i] != marks)
          out += "class " + list[i]->Name() + " [" + test::ClassGlyphs(list[i]) + "]\n";
    } else if (token->Value() == "end") {
      // Script and language are read while the feature is still open, so this must come before
      // FeatureEnd. Either may be null: "active latn/-" means a script was chosen and no language
      // since, and "active -/-" means neither was.
      const TScriptLookups* script = p.Provider().ActiveScript();
      const TLanguageLookups* language = p.Provider().ActiveLanguage();
      // The default language has its own word, "dflt", and other languages print their tag. "
      // exclude" is added when the language does not take over the default rules, so "language TRK
      // exclude_dflt" under latn gives "active latn/TRK exclude".
      out += "active " + (script ? script->Script()->Tag().ToString() : std::string("-")) + "/" +
             (language ? (language->Language()->IsDefault() ? std::string("dflt")
                                                             : test::TagText(language->Language()->Tag().Signature))
                       : std::string("-")) +
             (language && !language->IncludeDefaults() ? " exclude" : "") + "\n";
      p.Provider().FeatureEnd();
    } else {
      // Anything not caught above goes to the parser, including script, language, lookup,
      // lookupflag and "@" class definitions. The harness words are tested first, so they never
      // reach it.
      p.DispatchFeatureStatement(feature);
    }
  }
  // A language's grandparent is its script. A system declared twice is listed once, the repeat
  // showing up as a warning in the reports.
  for (TOpenTypeFeatureLanguage* language : p.LanguageSystems())
    out += "system " + language->Parent()->Parent()->Tag().ToString() + "/" +
           (language->IsDefault() ? std::string("dflt") : test::TagText(language->Tag().Signature)) + "\n";
  // The count is printed before the conditions so that a set that kept none is still visible, as
  // "conditionset heavy 0".
  for (int32_t i = 0; i < p.ConditionSets().Count(); ++i) {
    out += "conditionset " + p.ConditionSets()[i].Name() + " " +
           std::to_string(p.ConditionSets()[i].Conditions().size());
    for (const TCondition& condition : p.ConditionSets()[i].Conditions())
      out += " " + condition.Axis->AxisTag.Raw() + " " + number(condition.Min) + ".." +
             number(condition.Max);
    out += "\n";
  }
  // A lookup is listed even when no feature holds it. Its line then ends right after "in", which
  // is also what an empty lookup referenced from a feature gives.
  for (int32_t i = 0; i < set.Lookups().Count(); ++i) {
    TAbstractFeatureSetLookup* lookup = set.Lookups()[i];
    out += "lookup " + TFEAParser::StripTempPrefix(lookup->Name()) + " flags " + std::to_string(lookup->Flags()) +
           " filter " + className(lookup->FilterClass()) + " in";
    for (int32_t f = 0; f < set.Features().Count(); ++f)
      if (set.Features()[f]->Lookups().IndexOf(lookup) >= 0) out += " " + test::TagText(set.Features()[f]->Tag().Signature);
    out += "\n";
  }
  return out;
}

// One script with its expected outcome. Result also decides the expected status: an empty string
// stands for a failed compile, so a script meant to succeed has to produce some text, for instance
// through "flags", "classes" or a declared language system.
struct TCase {
  const char* Text;
  const char* Result;  // empty when the run raised
  // The messages joined in the order they were raised, one per line, with line and column counted
  // from 1. That order need not follow the columns: a language statement warns about its keywords
  // at 160 and 172 before it reports itself as already specified at 147.
  const char* Reports;
};

// Unknown tags of four letters are accepted with a warning, while a five-letter tag or a misplaced
// "DFLT" or "dflt" ends the run. In the long script, the language statement at column 64 falls
// back on latn. That implied choice does not count as specifying the script: the "script latn" at
// 119 passes silently and the one at 133 is warned about. TRK does count, so both later "language
// TRK" statements are reported.
TEST(FEAStatements, LanguageSystemScriptAndLanguageStatements) {
  const TCase cases[] = {
      {"languagesystem DFLT dflt ; languagesystem latn TRK ; languagesystem latn TRK ; eof",
       "system DFLT/dflt\nsystem latn/TRK\n",
       "[Warning] (1: 54): Duplicate declaration of language system \"latn TRK\"\n"},
      {"languagesystem latn xyzw ; eof", "system latn/xyzw\n",
       "[Warning] (1: 21): \"xyzw\" is not a known language tag\n"},
      {"languagesystem latn TURKS ; eof", "",
       "[Error] (1: 21): Syntax error: \"\"TURKS\" is not a valid language tag\" expected but \"TURKS\" found\n"},
      {"languagesystem latn DFLT ; eof", "",
       "[Error] (1: 21): Syntax error: \"DFLT\" is not a valid language tag; use \"dflt\" instead\n"},
      {"languagesystem dflt dflt ; eof", "",
       "[Error] (1: 16): Syntax error: \"dflt\" is not a valid script tag; use \"DFLT\" instead\n"},
      // Cut short: the language tag is the ";".
      {"languagesystem latn ; languagesystem DFLT dflt ; eof", "",
       "[Warning] (1: 21): \";\" is not a known language tag\n"
       "[Error] (1: 23): Syntax error: \";\" expected but keyword \"languagesystem\" found\n"},
      {"languagesystem latn dflt ; languagesystem latn TRK ;"
       " feat liga language TRK exclude_dflt include_dflt ; script xyzw ; script latn ; script latn ;"
       " language TRK includeDFLT required ; language TRK exclude_dflt ; end eof",
       "active latn/TRK exclude\nsystem latn/dflt\nsystem latn/TRK\n",
       "[Warning] (1: 64): No script statement found, so use first script from defined language systems \"latn\"\n"
       "[Warning] (1: 112): \"xyzw\" is not a known script tag\n"
       "[Warning] (1: 133): script \"latn\" behavior already specified\n"
       "[Warning] (1: 160): Use of includeDFLT and excludeDFLT keywords has been deprecated; it will work, but "
       "please use \"include_dflt\" and \"exclude_dflt\" instead\n"
       "[Warning] (1: 172): The keyword required is currently not implemented\n"
       "[Warning] (1: 147): language \"TRK\" behavior already specified\n"
       "[Warning] (1: 183): language \"TRK\" behavior already specified\n"},
      {"languagesystem latn dflt ; feat liga script latn ; language TRK bogus ; end eof", "",
       "[Error] (1: 65): Syntax error: Unexpected \"bogus\"\n"},
      // A script statement clears the active language: rules go to the
      // script's default language again.
      {"languagesystem latn dflt ; feat liga script latn ; language TRK ; script latn ; end eof",
       "active latn/-\nsystem latn/dflt\n", "[Warning] (1: 67): script \"latn\" behavior already specified\n"},
      // A subtable break with no lookup open.
      {"languagesystem latn dflt ; feat kern subtable ; end eof", "active -/-\nsystem latn/dflt\n",
       "[Warning] (1: 38): Subtable break not allowed here\n"},
  };
  for (const TCase& c : cases) {
    // A new font for each case, so lookups, classes and language systems from one script cannot
    // reach the next.
    test::TOpenedFont font;
    test::TFEARun run = test::RunFEAReader(*font, c.Text, RunStatements);
    // The checks do not stop the loop, and the script text is streamed because a failure would not
    // otherwise say which case it came from.
    EXPECT_EQ(run.Result, c.Result) << c.Text;
    EXPECT_EQ(run.Reports, c.Reports) << c.Text;
    EXPECT_EQ(run.Status, *c.Result ? TCompileStatus::csSucceeded : TCompileStatus::csFailed) << c.Text;
  }
}

// Named flags add up, RightToLeft 1 and IgnoreMarks 8 giving 9, and a later lookupflag statement
// replaces the earlier value instead of adding to it: "lookupflag 8" after that 9 leaves 8.
// Unsupported values are warned about and parsing goes on, but mixing a number with names, or
// repeating a name, ends the run. Labels are compared with case, so "A" closed by "a" is a
// mismatch.
TEST(FEAStatements, LookupBlocksReferencesAndFlags) {
  const TCase cases[] = {
      // A block without rules still defines its label; a reference to it
      // adds nothing.
      {"lookup A { } A ; languagesystem DFLT dflt ; feat liga lookup A ; end eof",
       "active -/-\nsystem DFLT/dflt\nlookup A flags 0 filter - in\n",
       "[Warning] (1: 1): Lookup \"A\" is empty\n"},
      {"lookup A ; lookup A { } A ; eof", "", "[Error] (1: 1): Syntax error: lookup name \"A\" not defined\n"},
      {"lookup A useExtension { } A ; eof", "lookup A flags 0 filter - in\n",
       "[Warning] (1: 10): useExtension is silently ignored \"A\"\n[Warning] (1: 1): Lookup \"A\" is empty\n"},
      {"lookup A { } A ; feat liga lookup A useExtension ; end eof", "",
       "[Warning] (1: 1): Lookup \"A\" is empty\n"
       "[Error] (1: 37): Syntax error: useExtension not allowed in lookup reference \"A\"\n"},
      {"lookup A { } a ; eof", "", "[Error] (1: 14): Syntax error: Lookup label mismatch \"A\" \"a\"\n"},
      {"lookup A { } A ; lookup A { } A ; eof", "",
       "[Warning] (1: 1): Lookup \"A\" is empty\n[Error] (1: 18): Syntax error: Duplicate declaration of lookup \"A\"\n"},
      // Recompiling one lookup refuses a reference, also to a defined label.
      {"lookup A { } A ; single lookup A ; eof", "",
       "[Warning] (1: 1): Lookup \"A\" is empty\n"
       "[Error] (1: 25): Syntax error: lookup reference statement not allowed while editing a single lookup\n"},
      {"lookup A { script latn ; } A ; eof", "",
       "[Error] (1: 12): Syntax error: Script statements are not allowed within standalone lookup blocks\n"},
      // The flags a lookup takes.
      {"feat kern lookupflag 0 ; flags lookupflag 16 ; flags lookupflag RightToLeft IgnoreMarks ; flags"
       " lookupflag 8 ; flags end eof",
       "flags 0 filter - attach -\nflags 0 filter - attach -\nflags 9 filter - attach -\n"
       "flags 8 filter - attach -\nactive -/-\n",
       "[Warning] (1: 43): lookup flag value \"16\" is not supported\n"},
      {"lookupflag IgnoreMarks 8 ; eof", "", "[Error] (1: 24): Syntax error: Lookup flag value \"8\" not allowed here\n"},
      {"lookupflag 8 IgnoreMarks ; eof", "",
       "[Error] (1: 14): Syntax error: \";\" expected but \"IgnoreMarks\" found\n"},
      {"lookupflag RightToLeft RightToLeft ; eof", "",
       "[Error] (1: 24): Syntax error: Lookup flag \"RightToLeft\" already used\n"},
      {"lookupflag MarkAttachmentType @marks MarkAttachmentType @marks ; eof", "",
       "[Error] (1: 38): Syntax error: Lookup flag \"MarkAttachmentType\" already used\n"},
      // The attachment class filters marks unless a filtering set is given.
      {"lookupflag MarkAttachmentType @marks ; flags lookup B { lookupflag MarkAttachmentType [gravemark] ; } B ; eof",
       "flags 0 filter - attach @marks\nlookup B flags 16 filter @CG__gravemark in\n",
       "[Warning] (1: 46): Lookup \"B\" is empty\n"},
      {"lookupflag UseMarkFilteringSet [acutemark] MarkAttachmentType @marks ; flags eof",
       "flags 16 filter @CG__acutemark attach @marks\n",
       "[Hint] (1: 44): MarkAttachmentType is ignored, as UseMarkFilteringSet is given\n"},
      // Cut short.
      {"lookup A { eof", "", "[Error] (1: 12): Syntax error: Unexpected \"eof\"\n"},
      {"lookupflag ; lookupflag bogus ; flags eof", "flags 0 filter - attach -\n",
       "[Warning] (1: 25): lookup flag value \"bogus\" is not supported\n"},
  };
  for (const TCase& c : cases) {
    test::TOpenedFont font;
    test::TFEARun run = test::RunFEAReader(*font, c.Text, RunStatements);
    EXPECT_EQ(run.Result, c.Result) << c.Text;
    EXPECT_EQ(run.Reports, c.Reports) << c.Text;
    // The status follows from Result. A case with warnings or hints but no error still counts as
    // succeeded.
    EXPECT_EQ(run.Status, *c.Result ? TCompileStatus::csSucceeded : TCompileStatus::csFailed) << c.Text;
  }
}

// Tracing caps: the second definition, at column 18, turns [A B] into caps_1, and the third, at
// 32, turns [C] into caps_2, leaving the plain name to [D E]. Among these, the unreferenced
// warning names just the last. lc gets none because lc2 is defined from it. For condition sets,
// the printed count is what remains after dropping: "wide" loses its wght line and keeps wdth, so
// it shows 1.
TEST(FEAStatements, ClassDefinitionsAnonymousBlocksAndConditionSets) {
  const TCase cases[] = {
      {"@CLASS0 = [a] ; eof", "", "[Error] (1: 2): Syntax error: Class 0 is a system class and cannot be user-defined\n"},
      // A redefinition renames the older class to the first free number.
      {"@caps = [A B] ; @caps = [C] ; @caps = [D E] ; @lc = [a - c] ; @lc2 = @lc ; classes eof",
       "class caps_1 [A B]\nclass caps_2 [C]\nclass caps [D E]\nclass lc [a b c]\nclass lc2 [a b c]\n",
       "[Warning] (1: 18): Glyph class caps redefined\n[Warning] (1: 32): Glyph class caps redefined\n"
       "[Warning] (1: 32): Unreferenced class \"caps\"\n[Warning] (1: 64): Unreferenced class \"lc2\"\n"},
      {"@lc = [a] ; @lc2 = lc ; eof", "", "[Error] (1: 20): Syntax error: \"@\" expected but \"lc\" found\n"},
      {"@empty = [nosuchglyph] ; eof", "",
       "[Error] (1: 11): Syntax error: Glyph \"nosuchglyph\" not found\n"},
      {"@dup = [a b a] ; classes eof", "class dup [a b a]\n",
       "[Warning] (1: 2): Class does not contain unique glyphs: a\n[Warning] (1: 2): Unreferenced class \"dup\"\n"},
      // An anonymous block closed on one line is skipped; one whose tag
      // stands on the next line is not closed there.
      {"anon sbit { anything ; } sbit ; @x = [a] ; classes eof", "class x [a]\n",
       "[Warning] (1: 6): Anonymous tagged blocks not supported; ignoring \"sbit\"\n"
       "[Warning] (1: 34): Unreferenced class \"x\"\n"},
      {"anon sbit { anything ; }\nsbit ; eof", "",
       "[Warning] (1: 6): Anonymous tagged blocks not supported; ignoring \"sbit\"\n"
       "[Error] (2: 11): Syntax error: Declaration expected but end of file found\n"},
      // The font has a width axis only: conditions on other axes are dropped
      // after the warning (a variation block names a set that lost them all;
      // only a set written empty is called empty).
      {"conditionset heavy { wght 700 900 ; } heavy ; conditionset none { } none ; eof",
       "conditionset heavy 0\nconditionset none 0\n",
       "[Warning] (1: 22): Axis wght not found\n"
       "[Warning] (1: 47): Condition set \"none\" is empty\n"},
      {"conditionset heavy { } light ; eof", "", "[Error] (1: 24): Syntax error: label mismatch \"heavy\" \"light\"\n"},
      {"conditionset heavy { } heavy ; conditionset heavy { } heavy ; eof", "",
       "[Warning] (1: 1): Condition set \"heavy\" is empty\n"
       "[Error] (1: 45): Syntax error: Duplicate declaration of condition set \"heavy\"\n"},
      {"conditionset heavy { wght ; eof", "",
       "[Warning] (1: 22): Axis wght not found\n[Error] (1: 27): Syntax error: Unexpected \";\"\n"},
      // Conditions are user values, checked against the user range 75..125
      // (its design range, 750..1250, would refuse them all) and kept as
      // read, also outside it.
      {"conditionset narrow { wdth 75 80.5 ; } narrow ; eof", "conditionset narrow 1 wdth 75..80.5\n", ""},
      {"conditionset wide { wdth 120 150 ; wght 700 900 ; } wide ; eof", "conditionset wide 1 wdth 120..150\n",
       "[Warning] (1: 30): Value (150.00) out of bounds (75.00..125.00)\n"
       "[Warning] (1: 36): Axis wght not found\n"},
  };
  for (const TCase& c : cases) {
    test::TOpenedFont font;
    // The axis must be in the font before the reader runs, because conditions find their axis by
    // tag. No wght axis is added, which the "Axis wght not found" cases depend on.
    TVariationAxis* width = font->AddVariationAxis(-1, false);
    width->InitByTag(TTag("wdth"));
    width->minValue = 75;
    width->defaultValue = 100;
    width->maxValue = 125;
    // The map takes user values to design values ten times as large, so the two scales do not
    // overlap and a bounds check on the wrong one would show in the reports.
    width->AddMap(75, 750);
    width->AddMap(125, 1250);
    test::TFEARun run = test::RunFEAReader(*font, c.Text, RunStatements);
    EXPECT_EQ(run.Result, c.Result) << c.Text;
    EXPECT_EQ(run.Reports, c.Reports) << c.Text;
    EXPECT_EQ(run.Status, *c.Result ? TCompileStatus::csSucceeded : TCompileStatus::csFailed) << c.Text;
  }
}

}  // namespace
}  // namespace vc
