// The feature-definition parser over the glyph-set font: what each text
// builds (a dump of the new set) and the exact errors, warnings and hints
// with their places.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/otlfd_fixture.h"

namespace vc {
namespace {

// With this option a missing glyph or class gives a warning and the compile goes on. Without it
// the same text stops at a syntax error, so several tests compile one text both ways.
constexpr TOTLFCompilerOptions kWarn{TOTLFCompilerOption::loMissingGlyphIsWarning};
// Lowers the report on a well-formed but unknown tag from warning to hint: "script zzzz { }" then
// gives "[Hint] (1: 8)" in place of "[Warning] (1: 8)". The compile succeeds either way.
constexpr TOTLFCompilerOptions kTagHint{TOTLFCompilerOption::loUnknownTagIsHint};

struct TCase {
  const char* Name;
  std::string Text;
  TOTLFCompilerOptions Extra;
  TCompileStatus Status;
  // Whole report text, one line per message in the order issued. It is compared on success and on
  // failure alike, so an extra, missing or reordered message fails the case.
  std::string Reports;
  std::string Dump;  // compared when the compile succeeds
};

// Compiles the cases in turn against one opened font, so a compile must not leave anything in that
// font that changes a later case. A success is judged by its dump. A failure must return no result
// at all, not a partly built set, and the Dump field of such a case is ignored.
void RunCases(const std::vector<TCase>& aCases) {
  test::TOpenedFont font;
  for (const TCase& c : aCases) {
    test::TCompileRun run = test::CompileOTLFD(*font, c.Text, c.Extra);
    EXPECT_EQ(run.Status, c.Status) << c.Name;
    EXPECT_EQ(run.Reports, c.Reports) << c.Name;
    if (c.Status == TCompileStatus::csSucceeded) EXPECT_EQ(run.Dump, c.Dump) << c.Name;
    else EXPECT_EQ(run.Result, nullptr) << c.Name;
  }
}

const TCompileStatus kOK = TCompileStatus::csSucceeded, kFail = TCompileStatus::csFailed;

// Positions point at the offending token, or just past the text when it ends too early. Two
// comment lines that each end in a line break put the end of data at (3: 1), and "class @x [a" has
// 11 characters, so its end is at column 12. A word that is no keyword and a keyword that cannot
// start a declaration, such as "sub", get different messages.
TEST(OTLFDParser, StructureAndTopLevelStatements) {
  RunCases({
      {"empty", "", {}, kFail, "[Error] (1: 1): Syntax error: Declaration expected but end of file found\n", ""},
      {"comments only", "# one\n// two\n", {}, kFail,
       "[Error] (3: 1): Syntax error: Declaration expected but end of file found\n", ""},
      {"identifier", "abc;", {}, kFail, "[Error] (1: 1): Syntax error: \"keyword\" expected but \"abc\" found\n", ""},
      {"number", "12", {}, kFail, "[Error] (1: 1): Syntax error: \"keyword\" expected but \"12\" found\n", ""},
      {"punctuation", "{", {}, kFail, "[Error] (1: 1): Syntax error: \"keyword\" expected but \"{\" found\n", ""},
      {"sub", "sub a;", {}, kFail, "[Error] (1: 1): Syntax error: Unexpected keyword \"sub\"\n", ""},
      {"cut statement", "class @x [a", {}, kFail,
       "[Error] (1: 12): Syntax error: Declaration expected but end of file found\n", ""},
  });
}

// The comment line moves the rest of the text down by one line, so positions in the reports may
// differ between the two runs. That is why status and dump are compared and the reports are not.
TEST(OTLFDParser, LeadingCommentParsesLikeTheTextWithout) {
  test::TOpenedFont font;
  const std::string text = "class @x [a b];\nscript latn { feature f; }\nfeature f liga { }\n";
  test::TCompileRun plain = test::CompileOTLFD(*font, text);
  test::TCompileRun commented = test::CompileOTLFD(*font, "# heading\n" + text);
  ASSERT_EQ(plain.Status, TCompileStatus::csSucceeded) << plain.Reports;
  EXPECT_EQ(commented.Status, plain.Status);
  EXPECT_EQ(commented.Dump, plain.Dump);
  // The feature has no lookups, so the passes after the parse drop it.
  EXPECT_EQ(plain.Dump, "script latn\n  dflt:\nclass x: a b\n");
}

// Each name is compiled twice: with missing glyphs as warnings, to see what the class then holds,
// and strictly, to see the same message become a syntax error. The message depends on how the name
// was read. "uni0410" is a well-formed code point the font lacks, while "uniZZ" has no hex digits
// and is reported as a plain name. "500" is reported as a glyph index, but "65536", one past the
// 16-bit range, is reported as a name again.
TEST(OTLFDParser, GlyphNamesResolveByNameCodePointAndIndex) {
  struct TRow {
    const char* Name;
    const char* Glyph;   // "" when none
    const char* Report;  // the warning, "" when none
  };
  const std::vector<TRow> rows{
      {"a", "a", ""},
      {"uni0041", "A", ""},
      {"UNI0041", "A", ""},
      {"\"a.sc\"", "a.sc", ""},
      {"uniZZ", "", "Glyph \"uniZZ\" not found"},
      {"uni0410", "", "Codepoint \"uni0410\" not found"},
      {"0", ".notdef", ""},
      {"13", "c", ""},
      {"12", "12", ""},
      {"500", "", "Glyph index \"500\" not found"},
      {"65536", "", "Glyph \"65536\" not found"},
      {"70000", "", "Glyph \"70000\" not found"},
      {"mark", "", "Glyph \"mark\" not found"},
  };
  test::TOpenedFont font;
  // The row for "13" expects "c", which holds only while glyph 13 of the test font has that name.
  // A changed font stops here instead of failing later as if the parser were wrong.
  ASSERT_EQ(font->Items(13)->Name(), "c");
  for (const TRow& row : rows) {
    // The prefix "class @x [" takes 10 characters, so the name under test starts at column 11, the
    // place in the expected reports. The trailing z keeps the class from being empty when the name
    // is not found, and shows that reading goes on after the warning.
    const std::string text = std::string("class @x [") + row.Name + " z];";
    test::TCompileRun warned = test::CompileOTLFD(*font, text, kWarn);
    ASSERT_EQ(warned.Status, TCompileStatus::csSucceeded) << row.Name << warned.Reports;
    const std::string glyphs = *row.Glyph ? std::string(" ") + row.Glyph : "";
    EXPECT_EQ(warned.Dump, "class x:" + glyphs + " z\n") << row.Name;
    test::TCompileRun strict = test::CompileOTLFD(*font, text);
    // An empty Report starts with the terminating zero, so this picks the rows that expect a
    // message. The other rows must compile strictly as well.
    if (*row.Report) {
      // Only the first line is compared because passes after the parse can add reports of their
      // own, such as one for the unreferenced class x.
      EXPECT_EQ(warned.Reports.substr(0, warned.Reports.find('\n')),
                std::string("[Warning] (1: 11): ") + row.Report) << row.Name;
      EXPECT_EQ(strict.Status, TCompileStatus::csFailed) << row.Name;
      EXPECT_EQ(strict.Reports, std::string("[Error] (1: 11): Syntax error: ") + row.Report + "\n") << row.Name;
    } else {
      EXPECT_EQ(strict.Status, TCompileStatus::csSucceeded) << row.Name << strict.Reports;
    }
  }
}

// A range is expanded from its two end names: by letter with a shared suffix ("a.sc - c.sc"), by
// digit word ("zero - two") or by code point. A gap inside it costs one warning and keeps the
// rest, so "T - W" gives T V W. A missing end drops the whole range, so "a - q z" leaves z alone
// without even a. A reversed range and stray dashes add nothing and are not reported, and neither
// is a reference to class 0.
TEST(OTLFDParser, GlyphListsRangesAndClassReferences) {
  struct TRow {
    const char* List;
    const char* Glyphs;
    const char* Reports;
  };
  const std::vector<TRow> rows{
      {"a - c", " a b c", ""},
      {"a.sc - c.sc", " a.sc b.sc c.sc", ""},
      {"zero.alt - two.alt", " zero.alt one.alt two.alt", ""},
      {"zero - two", " zero one two", ""},
      {"uni0041 - uni0043", " A B C", ""},
      {"A-C", " A B C", ""},
      {"T - W", " T V W", "[Warning] (1: 29): Glyph \"U\" not found\n"},
      {"c - a z", " z", ""},
      {"a - q z", " z", "[Warning] (1: 29): Glyph \"q\" not found\n"},
      {"- a -", " a", ""},
      {"@y b", " a b", ""},
      {"@\"y\" @y", " a a", "[Warning] (1: 22): Class does not contain unique glyphs: a\n"},
      {"@none b", " b", "[Warning] (1: 26): Class \"none\" not found\n"},
      {"@class0 b", " b", ""},
  };
  test::TOpenedFont font;
  for (const TRow& row : rows) {
    // The text before the list takes 24 characters, so the list starts at column 25. In "T - W"
    // the W is at column 29, which shows that a gap is reported at the end of the range. The
    // repeated glyph of the class row is reported at column 22, the name x of the class being
    // declared.
    const std::string text = std::string("class @y [a]; class @x [") + row.List + "];";
    test::TCompileRun run = test::CompileOTLFD(*font, text, kWarn);
    ASSERT_EQ(run.Status, TCompileStatus::csSucceeded) << row.List << run.Reports;
    EXPECT_EQ(run.Dump, std::string("class y: a\nclass x:") + row.Glyphs + "\n") << row.List;
    // Unreferenced classes are reported after the parse; only the parse's
    // own reports are compared.
    std::string parse = run.Reports;
    const size_t checks = parse.find("Unreferenced");
    // Cuts at the start of the line that holds the first "Unreferenced" and keeps the line break
    // before it. When that line comes first, rfind returns npos, and npos + 1 wraps to 0, which
    // leaves an empty string.
    if (checks != std::string::npos) parse = parse.substr(0, parse.rfind('\n', checks) + 1);
    if (checks != std::string::npos && parse.find("Unreferenced") == 0) parse.clear();
    EXPECT_EQ(parse, row.Reports) << row.List;
  }
}

// Class 0 is refused whatever its letter case, as "Class0" shows. Empty brackets are an error, but
// with the warning option a class whose glyphs are all unknown gets a second warning and is left
// out of the set, so that compile succeeds with an empty dump.
TEST(OTLFDParser, ClassDeclarationErrors) {
  RunCases({
      {"class0", "class @Class0 [a];", {}, kFail,
       "[Error] (1: 8): Syntax error: Class 0 is a system class and cannot be user-defined\n", ""},
      {"duplicate", "class @x [a];\nclass @x [b];", {}, kFail,
       "[Error] (2: 8): Syntax error: Duplicate declaration of class x\n", ""},
      {"empty", "class @x [];", {}, kFail, "[Error] (1: 8): Syntax error: Class cannot be empty\n", ""},
      {"empty, warnings", "class @x [q];", kWarn, kOK,
       "[Warning] (1: 11): Glyph \"q\" not found\n"
       "[Warning] (1: 8): Class is empty as it does not contain known glyphs\n",
       ""},
      {"missing class", "class @x [@y];", {}, kFail, "[Error] (1: 12): Syntax error: Class \"y\" not found\n", ""},
      {"no at", "class x [a];", {}, kFail, "[Error] (1: 7): Syntax error: \"@\" expected but \"x\" found\n", ""},
  });
  // "group" is the older keyword: a hint, then the same declaration.
  test::TOpenedFont font;
  // The dump says "class", so the older keyword leaves no trace in the set that is built. Again
  // just the first report line matters here.
  test::TCompileRun run = test::CompileOTLFD(*font, "group @x [a];");
  EXPECT_EQ(run.Status, TCompileStatus::csSucceeded);
  EXPECT_EQ(run.Dump, "class x: a\n");
  EXPECT_EQ(run.Reports.substr(0, run.Reports.find('\n')),
            "[Hint] (1: 1): Use of keyword \"group\" is deprecated. Use \"class\" instead.");
}

// Some checks run at the token and others wait for the end of the text or block, which shows in
// the order of the reports. In the duplicate lookup case the second "a" at column 35 is warned
// about first, and the undeclared lookup is then reported at column 18, where the first reference
// starts. A tag of the right form that is not known is a warning or hint, while "abcdef" is too
// long for a tag and is an error.
TEST(OTLFDParser, ScriptsLanguagesAndFeatures) {
  RunCases({
      {"default after language", "script latn { language DEU { feature f; } feature g; }", {}, kFail,
       "[Error] (1: 43): Syntax error: Default language feature references not allowed after languages\n", ""},
      {"duplicate script", "script latn { }\nscript latn { }", {}, kFail,
       "[Error] (2: 8): Syntax error: Duplicate declaration of script \"latn\"\n", ""},
      {"duplicate language", "script latn { language DEU { feature f; } language DEU { feature f; } }", {}, kFail,
       "[Error] (1: 52): Syntax error: Duplicate declaration of language \"DEU\"\n", ""},
      {"duplicate feature reference", "script latn { feature f; feature f; }", {}, kFail,
       "[Error] (1: 34): Syntax error: Duplicate reference to feature \"f\"\n", ""},
      {"feature declared twice", "feature f liga { }\n  feature f liga { }", {}, kFail,
       "[Warning] (1: 9): Empty feature declared\n"
       "[Error] (2: 11): Syntax error: Feature \"f\" already declared at: 1:9\n",
       ""},
      {"skipped duplicate lookup", "feature f liga { lookup a; lookup a; }", {}, kFail,
       "[Warning] (1: 35): Skip duplicate reference to lookup \"a\"\n"
       "[Error] (1: 18): Syntax error: Undeclared lookup \"a\"\n",
       ""},
      {"unknown script tag", "script zzzz { }", {}, kOK, "[Warning] (1: 8): \"zzzz\" is not a known script tag\n",
       "script zzzz\n"},
      {"unknown script tag as hint", "script zzzz { }", kTagHint, kOK,
       "[Hint] (1: 8): \"zzzz\" is not a known script tag\n", "script zzzz\n"},
      {"invalid script tag", "script abcdef { }", {}, kFail,
       "[Error] (1: 8): Syntax error: \"abcdef\" is not a valid <script tag> identifier\n", ""},
      {"script name not an identifier", "script a!b { }", {}, kFail,
       "[Error] (1: 8): Syntax error: \"a!b\" is not a valid script name\n", ""},
      {"script tag expected", "script { }", {}, kFail,
       "[Error] (1: 8): Syntax error: \"<scripttag>\" expected but \"{\" found\n", ""},
      {"feature body", "feature f liga { sub; }", {}, kFail, "[Error] (1: 18): Syntax error: Unexpected keyword \"sub\"\n", ""},
  });
}

// A feature may name a parameter block that is declared after it. Where a language has two names
// in one place the first is kept, so "Regular" stays and "Other" is dropped without a report. An
// empty variant still takes a number: in the cv03 case the three variants count 100, 101 and 102,
// and the dump has 100 and 102. A dash before a number makes it negative even across a blank, so
// "- 5" is out of bounds at the dash in column 34.
TEST(OTLFDParser, FeatureParameters) {
  // Parameters reach the set's parameter blocks through the feature that
  // names them (ss01-ss20, cv01-cv99, size); no script names these
  // features, and the set keeps only the size feature of them.
  RunCases({
      {"size", "feature f size { params p; }\nparams p sizeparams { designsize 100; subfamily 2; range 80 120;"
               " name 1033 \"Regular\"; name 1033 Other; name 1031 \"Normal\"; }",
       {}, kOK, "[Warning] (1: 9): Unreferenced feature \"f\"\n", "feature f size:\nsize 100 2 80..120: 1033/0=Regular 1031/0=Normal\n"},
      {"stylistic set, quoted names", "feature \"my set\" ss02 { params \"p q\"; }\n"
                                      "params \"p q\" ssetparams { name 1033 Alt; name 1033 Second; }",
       {}, kOK, "[Warning] (1: 9): Unreferenced feature \"my set\"\n", "ssets: 1033/2=Alt\n"},
      {"character variant", "feature f cv03 { params p; }\nparams p cvarparams { variant { name 1033 one; } "
                            "variant { } variant { name 1033 three; } label { name 1033 L; name 1033 M; } "
                            "tooltip { name 0 tip; } sampletext { name 1033 \"s t\"; } characters [65 66 1114111]; }",
       {}, kOK, "[Warning] (1: 9): Unreferenced feature \"f\"\n",
       "cv3: 1033/100=one 1033/102=three 1033/1=L 0/2=tip 1033/3=s t chars 65 66 1114111\n"},
      {"characters bound", "params p cvarparams { characters [65 1114112]; }", {}, kFail,
       "[Error] (1: 38): Syntax error: Value out of bounds (0..1114111)\n", ""},
      {"negative size", "params p sizeparams { designsize - 5; }", {}, kFail,
       "[Error] (1: 34): Syntax error: Value out of bounds (0..65535)\n", ""},
      {"dash and word", "params p sizeparams { designsize - x; }", {}, kFail,
       "[Error] (1: 36): Syntax error: Unexpected \"x\"\n", ""},
      {"dash alone", "params p sizeparams { designsize -; }", {}, kFail,
       "[Error] (1: 35): Syntax error: \"<identifier>\" expected but \";\" found\n", ""},
      {"unknown kind", "params p bogus { }", {}, kFail,
       "[Error] (1: 10): Syntax error: \"bogus\" is not a valid <FeatureParams> identifier\n", ""},
      {"declared twice", "params p ssetparams { name 1 a; }\nparams p ssetparams { }", {}, kFail,
       "[Error] (2: 8): Syntax error: FeatureParam \"p\" already declared at: 1:8\n", ""},
      {"second params in a feature", "feature f ss01 { params p; params q; }", {}, kFail,
       "[Error] (1: 28): Syntax error: Duplicate FeatureParams reference in feature \"f\"\n", ""},
      {"empty params", "feature f ss01 { params p; }\nparams p ssetparams { }", {}, kOK,
       "[Warning] (2: 8): Empty FeatureParams declared\n[Warning] (1: 9): Unreferenced feature \"f\"\n", ""},
      {"feature tag mark", "feature m mark { }", {}, kOK,
       "[Warning] (1: 9): Empty feature declared\n[Warning] (1: 9): Unreferenced feature \"m\"\n", ""},
      // A quoted tag keeps its blanks, a leading one included.
      {"quoted feature tag", "script latn { feature f; }\nfeature f \" RQD\" { lookup l; }\nlookup l { sub a -> b; }",
       {}, kOK, "[Warning] (2: 11): \" RQD\" is not a known feature tag\n",
       "script latn\n  dflt: f\nfeature f  RQD: l\n"},
  });
}

}  // namespace
}  // namespace vc

namespace vc {
namespace {

// The rule statements read glyph operands; until they exist, a parser of
// the tests reads "use OPERAND;" (class 0 refused) and "use0 OPERAND;"
// (class 0 allowed) beside class declarations and lists what each
// operand gave.
class TOperandParser : public TOTLFDParser {
public:
  // Keeps the address of the caller's string, so that string must outlive the parser. Here it is a
  // member of the compiler that creates the parser.
  TOperandParser(TTokenList<TOTLFDToken>& aTokens, TCompilerOutputBase& aOutput, std::string& aLog)
      : TOTLFDParser(aTokens, aOutput), fLog(&aLog) {}

protected:
  // The first step puts the walker on the first token. From then on both branches must end with
  // the pivot on the closing semicolon, because the shared step at the bottom of the loop moves
  // past it. Ending one token early or late would make the next statement start in the wrong
  // place.
  bool DoParseFeatureSet(TTokenList<TOTLFDToken>&, TOpenTypeFeatureSet&) override {
    fWalker.NextCheckEOF();
    while (fWalker.Pivot()->TokenType() != TOTLFTokenType::ttEndOfData) {
      if (fWalker.Pivot()->IsKeyword(TOTLFKeyword::kwClass)) {
        ParseClassDeclaration();
      } else {
        // The word has to be read before the step below, which moves the pivot on to the operand.
        // Anything that is neither a class declaration nor "use0" is handled as "use".
        const bool allowClass0 = fWalker.Pivot()->Value() == "use0";
        fWalker.NextCheckEOF();
        // A null operand means the glyph or class was not found and was reported as a warning; as
        // an error it ends the parse here, and the log keeps what came before. The operand's
        // tokens are consumed in both the found and the null case, so the semicolon is the next
        // token either way.
        TGlyphClass* operand = ReadGlyphOperand(allowClass0);
        if (!operand) *fLog += "none;";
        else if (operand->IsSingleClass()) *fLog += operand->Glyphs()[0]->Name() + ";";
        else *fLog += "@" + operand->Name() + ";";
        fWalker.NextExpectType(TOTLFTokenType::ttSemicolon);
      }
      fWalker.Next();
    }
    return true;
  }

private:
  std::string* fLog;
};

// Runs the usual compile with the real tokenizer and swaps in the operand parser, so options,
// error reports and the passes after the parse behave as they do for the parser it derives from.
class TOperandCompiler : public TAbstractOTLFCompiler<TOTLFDToken> {
public:
  using TAbstractOTLFCompiler::TAbstractOTLFCompiler;
  // Filled by the parser during the compile and read by the test afterwards. It is appended to and
  // not cleared, so a second compile on the same object would add to the first log.
  std::string Log;

protected:
  std::unique_ptr<TTokenizer<TOTLFDToken>> CreateTokenizer() override { return std::make_unique<TOTLFDTokenizer>(); }
  std::unique_ptr<TOTLFParserEntryPoints<TOTLFDToken>> CreateParser() override {
    return std::make_unique<TOperandParser>(fTokens, fOutput, Log);
  }
};

// The position depends on the failure: an unknown class is reported at its name, column 6 in "use
// @none", but a refused class 0 at the "@" in column 5. With the warning option the parse goes on,
// so "use q; use a;" logs "none;a;".
TEST(OTLFDParser, GlyphOperands) {
  struct TRow {
    const char* Text;
    TOTLFCompilerOptions Extra;
    const char* Log;
    const char* Reports;
  };
  const std::vector<TRow> rows{
      {"class @k [a b]; use @k; use a; use \"b\"; use uni0041;", {}, "@k;a;b;A;", ""},
      {"use @none; use a;", kWarn, "none;a;", "[Warning] (1: 6): Class \"none\" not found\n"},
      {"use @none;", {}, "", "[Error] (1: 6): Syntax error: Class \"none\" not found\n"},
      {"use q; use a;", kWarn, "none;a;", "[Warning] (1: 5): Glyph \"q\" not found\n"},
      {"use0 @class0;", {}, "@class0;", ""},
      {"use @class0;", {}, "", "[Error] (1: 5): Syntax error: Class0 reference not allowed here\n"},
      {"use [;", {}, "", "[Error] (1: 5): Syntax error: Unexpected \"[\"\n"},
  };
  test::TOpenedFont font;
  for (const TRow& row : rows) {
    // A new compiler for each row starts with an empty log, while the font and its feature set are
    // shared by all rows.
    TOperandCompiler compiler(&font->FeatureSet());
    test::TMessageCapture capture;
    compiler.Output().SetOnMessage(capture.Handler());
    compiler.SetOptions(kDefaultOTLFCompilerOptions + row.Extra);
    compiler.CompileFeatureSet(row.Text);
    EXPECT_EQ(compiler.Log, row.Log) << row.Text;
    // A referenced class is not reported unreferenced afterwards.
    EXPECT_EQ(test::Reports(capture), row.Reports) << row.Text;
  }
}

}  // namespace
}  // namespace vc

namespace vc {
namespace {

// This entry point takes a text with exactly one lookup. In the last row the first lookup is well
// formed and the error comes at the second, at (2: 1), so the zero count below proves that a
// lookup already read is not left in the set. The empty lookup is reported at its closing brace,
// column 14 of the second line.
TEST(OTLFDParser, LookupEntryPoint) {
  struct TRow {
    const char* Text;
    const char* Reports;
  };
  test::TOpenedFont font;
  for (const TRow& row : std::vector<TRow>{
           {"", "[Error] (1: 1): Syntax error: Declaration expected but end of file found\n"},
           {"# note\n", "[Error] (2: 1): Syntax error: Declaration expected but end of file found\n"},
           {"feature f liga { }", "[Error] (1: 1): Syntax error: \"lookup\" expected but keyword \"feature\" found\n"},
           {"\n  lookup x { }", "[Error] (2: 14): Syntax error: Cannot declare empty lookup tables\n"},
           {"lookup x { pos a <1>; }\nlookup y { pos b <1>; }", "[Error] (2: 1): Syntax error: Only 1 lookup may be defined\n"},
       }) {
    TOTLFDCompiler compiler(&font->FeatureSet());
    test::TMessageCapture capture;
    compiler.Output().SetOnMessage(capture.Handler());
    EXPECT_EQ(compiler.CompileLookup(row.Text, nullptr), nullptr) << row.Text;
    EXPECT_EQ(compiler.CompileStatus(), TCompileStatus::csFailed) << row.Text;
    EXPECT_EQ(test::Reports(capture), row.Reports) << row.Text;
    // The rows share one font, so a lookup left by a failed compile would show here and in the
    // rows after it.
    EXPECT_EQ(font->FeatureSet().Lookups().Count(), 0) << row.Text;
  }
}

}  // namespace
}  // namespace vc
