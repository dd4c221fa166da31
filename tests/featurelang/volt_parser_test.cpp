// The VOLT parser's statements: projects over the glyph-set font, each
// with the messages it gives and what the parser read (declared glyphs,
// groups, scripts) or the compiled set.

#include <gtest/gtest.h>

#include <string>

#include "support/volt_fixture.h"

namespace vc {
namespace {

using test::CompileVOLT;
using test::TOpenedFont;
using test::TVOLTRun;

// One row of the table below. The last two members have defaults, so a row that needs no options
// simply stops after Read.
struct TStatementCase {
  const char* Name;
  // A std::string and not a char pointer, because many rows join the shared glyph and script texts
  // below with their own statements.
  std::string Text;
  TCompileStatus Status;
  // The full text of the messages in the order they were given, each as level, line, column and
  // wording. It is compared on success too, so an empty string demands that nothing was reported.
  std::string Reports;
  // What the parser read (TVOLTDumpParser), or the compiled set's dump
  // when it starts with "set:".
  std::string Read;
  // Options of the VOLT parser itself, such as case-sensitive names or matching glyphs by id. The
  // default is the empty set.
  TVOLTParserOptions VOLTOptions = {};
  // Options shared with the general compiler. One row uses them to turn the unknown tag warnings
  // into hints.
  TOTLFCompilerOptions Extra = {};
};

const std::string kAB =
    "DEF_GLYPH \"A\" ID 2 UNICODE 65 TYPE BASE END_GLYPH\n"
    "DEF_GLYPH \"B\" ID 3 UNICODE 66 TYPE BASE END_GLYPH\n";
// What the parser's dump shows for the two glyphs above: name, id, code point, type and component
// count. A missing code point or component count is shown as 0, and a missing type as a dash.
const std::string kABRead = "glyph A 2 65 BASE 0\nglyph B 3 66 BASE 0\n";
// Rows that compare the compiled set all contain this script. It is one whole line, so it also
// keeps the line count easy to follow when more text comes after it.
const std::string kLatn = "DEF_SCRIPT NAME \"Latin\" TAG \"latn\" END_SCRIPT\n";

// Runs each row through a whole compile and compares status, messages and, where the row gives
// one, a dump. The rows share no parser state; what one declares is not meant to be visible to the
// next.
TEST(VOLTParser, Statements) {
  const TCompileStatus ok = TCompileStatus::csSucceeded, failed = TCompileStatus::csFailed;
  // Positions in the expected messages count from 1 and point at the first character of the token,
  // with the C++ escapes already resolved. In DEF_GLYPH "A" ID 70000 the keyword takes columns 1
  // to 9, the name 11 to 13 and ID 15 to 16, so the number is reported at column 18. Dumps list
  // groups by name and not by declaration, so "inner" comes before "outer", but the glyphs inside
  // a group keep the order of reference: GROUP "inner" followed by GLYPH "A" reads as B A.
  const TStatementCase kCases[] = {
      {"empty", "", failed, "[Error] (1: 1): Syntax error: Declaration expected but end of file found\n", ""},
      {"first token data", "\"x\" END", failed,
       "[Error] (1: 1): Syntax error: \"<keyword>\" expected but \"x\" found\n", ""},
      // A settings keyword skips its own data only: the glyphs after it count.
      {"settings first", "GRID_PPEM 20 PRESENTATION_PPEM 72\n" + kAB + "END\nDEF_GLYPH", ok, "", kABRead},
      {"unknown keyword mid-file", kAB + "TO\n" + kLatn, failed,
       "[Error] (3: 1): Syntax error: Unexpected keyword \"TO\"\n", ""},
      {"glyph id too large", "DEF_GLYPH \"A\" ID 70000 END_GLYPH", failed,
       "[Error] (1: 18): Syntax error: \"Glyph ID\" expected but \"70000\" found\n", ""},
      {"glyph id with a letter", "DEF_GLYPH \"A\" ID 2a END_GLYPH", failed,
       "[Error] (1: 18): Syntax error: \"Glyph ID\" expected but \"2a\" found\n", ""},
      {"unicode beyond any integer", "DEF_GLYPH \"A\" ID 2 UNICODE 0x1FFFFFFFFF END_GLYPH", failed,
       "[Error] (1: 28): Syntax error: \"Unicode Index\" expected but \"0x1FFFFFFFFF\" found\n", ""},
      {"unknown type", "DEF_GLYPH \"A\" ID 2 TYPE GLYPH END_GLYPH", failed,
       "[Error] (1: 25): Syntax error: Unexpected keyword \"GLYPH\"\n", ""},
      // A declared glyph the font lacks is a warning even where missing
      // glyphs are errors; hexadecimal code points; components of a mark.
      {"declarations", "DEF_GLYPH \"nosuch\" ID 5 UNICODE $1F600 END_GLYPH\n"
                       "DEF_GLYPH \"gravemark\" ID 47 UNICODE 0x300 TYPE MARK COMPONENTS 2 END_GLYPH\n"
                       "DEF_GLYPH \"f_i\" ID 49 TYPE LIGATURE COMPONENTS 2 END_GLYPH\n"
                       "DEF_GLYPH \"f_l\" ID 50 UNICODEVALUES \"U+FB02\" TYPE COMPONENT END_GLYPH END",
       ok,
       "[Warning] (1: 23): Glyph \"nosuch\" not found\n"
       "[Warning] (2: 53): Declared glyph is not of type 'LIGATURE', ignoring components\n",
       "glyph nosuch 5 128512 - 0\nglyph gravemark 47 768 MARK 0\nglyph f_i 49 0 LIGATURE 2\n"
       "glyph f_l 50 0 COMPONENT 0\n"},
      {"group before its definition", kAB +
           "DEF_GROUP \"outer\" ENUM GROUP \"inner\" GLYPH \"A\" END_ENUM END_GROUP\n"
           "DEF_GROUP \"inner\" ENUM GLYPH \"B\" END_ENUM END_GROUP\n",
       ok, "[Hint] (3: 11): Unreferenced class \"outer\"\n", kABRead + "group inner: B\ngroup outer: B A\n"},
      {"group never defined", kAB + "DEF_GROUP \"outer\" ENUM GROUP \"inner\" END_ENUM END_GROUP\n", failed,
       "[Hint] (3: 11): Unreferenced class \"outer\"\n"
       "[Error] (3: 30): Syntax error: Undeclared class \"inner\"\n",
       ""},
      {"group without ENUM", kAB + "DEF_GROUP \"e\" END_GROUP\nDEF_GROUP \"u\" ENUM GROUP \"e\" END_ENUM END_GROUP\n",
       failed,
       "[Warning] (3: 11): Empty group declaration\n[Hint] (4: 11): Unreferenced class \"u\"\n"
       "[Error] (4: 26): Syntax error: Undeclared class \"e\"\n",
       ""},
      // One warning for the repeated glyph, one copy kept; the nested ENUM
      // block adds its glyphs to the group itself.
      {"repeated glyph", kAB +
           "DEF_GROUP \"g\" ENUM GLYPH \"A\" ENUM GLYPH \"B\" ENUM GLYPH \"A\" END_ENUM END_ENUM END_ENUM END_GROUP\n"
           "DEF_GROUP \"h\" ENUM GROUP \"g\" END_ENUM END_GROUP\n",
       ok,
       "[Warning] (3: 11): Duplicate glyph in class: A\n[Hint] (4: 11): Unreferenced class \"h\"\n",
       kABRead + "group g: A B\ngroup h: A B\n"},
      {"group contains itself", kAB +
           "DEF_GROUP \"g\" ENUM GROUP \"h\" END_ENUM END_GROUP\nDEF_GROUP \"h\" ENUM GROUP \"g\" END_ENUM END_GROUP\n",
       failed, "[Error] (3: 11): Syntax error: Group \"g\" contains itself\n", ""},
      {"group declared twice", kAB + "DEF_GROUP \"g\" ENUM GLYPH \"A\" END_ENUM END_GROUP\n"
                                     "DEF_GROUP \"G\" ENUM GLYPH \"B\" END_ENUM END_GROUP\n",
       failed, "[Error] (4: 11): Syntax error: Group \"G\" already declared.\n", ""},
      // Case-sensitive names keep "G" apart from "g".
      {"case-sensitive groups", kAB + "DEF_GROUP \"g\" ENUM GLYPH \"A\" END_ENUM END_GROUP\n"
                                      "DEF_GROUP \"G\" ENUM GLYPH \"B\" END_ENUM END_GROUP\n",
       ok, "[Hint] (3: 11): Unreferenced class \"g\"\n[Hint] (4: 11): Unreferenced class \"G\"\n",
       kABRead + "group G: B\ngroup g: A\n", {TVOLTParserOption::vpoCaseSensitive}},
      {"range reversed", kAB + "DEF_GROUP \"r\" ENUM RANGE \"B\" TO \"A\" END_ENUM END_GROUP\n", failed,
       "[Error] (3: 26): Syntax error: Range is invalid\n", ""},
      // Ranges run over the declared glyphs in id order; a range equal to a
      // listed class is that class.
      {"ranges", "DEF_GLYPH \"C\" ID 4 END_GLYPH\n" + kAB +
           "DEF_GROUP \"r\" ENUM RANGE \"A\" TO \"C\" END_ENUM END_GROUP\n"
           "DEF_GROUP \"s\" ENUM RANGE \"A\" TO \"C\" END_ENUM END_GROUP\n" + kLatn + "END",
       ok,
       "[Hint] (4: 11): Unreferenced class \"r\"\n[Hint] (5: 11): Unreferenced class \"s\"\n",
       "set:script latn\nclass r: A B C\nclass Range_A_to_C_A: A B C\nclass s: A B C\n"},
      {"class0 reference", kAB + "DEF_GROUP \"g\" ENUM GROUP \"class0\" END_ENUM END_GROUP\n", failed,
       "[Error] (3: 26): Syntax error: Class0 reference not allowed here\n", "", {TVOLTParserOption::vpoCaseSensitive}},
      {"class0 renamed", kAB + "DEF_GROUP \"Class0\" ENUM GLYPH \"A\" END_ENUM END_GROUP\n" + kLatn, ok,
       "[Hint] (3: 11): Unreferenced class \"Class0\"\n", "set:script latn\nclass class_A: A\n"},
      // Scripts: known tags silently; "dflt" is the default language
      // system; one feature object per DEF_FEATURE.
      {"scripts", "DEF_SCRIPT NAME \"Latin\" TAG \"latn\"\n"
                  "DEF_LANGSYS NAME \"Default\" TAG \"dflt\"\n"
                  "DEF_FEATURE NAME \"Kerning\" TAG \"kern\" END_FEATURE\nEND_LANGSYS\n"
                  "DEF_LANGSYS NAME \"German\" TAG \"DEU \"\n"
                  "DEF_FEATURE NAME \"Kerning\" TAG \"kern\" END_FEATURE\nEND_LANGSYS\nEND_SCRIPT\n"
                  "DEF_SCRIPT NAME \"X\" TAG \"xyzw\" END_SCRIPT\nEND",
       ok, "[Warning] (9: 25): \"xyzw\" is not a known script tag\n",
       "script latn\n  language DEU\n    feature kern Kerning:\n  language dflt\n    feature kern Kerning:\n"
       "script xyzw\n"},
      {"unknown tags as hints", "DEF_SCRIPT NAME \"X\" TAG \"xyzw\" DEF_LANGSYS NAME \"Q\" TAG \"QQQ\" "
                                "DEF_FEATURE NAME \"q\" TAG \"qqqq\" END_FEATURE END_LANGSYS END_SCRIPT",
       ok,
       "[Hint] (1: 25): \"xyzw\" is not a known script tag\n[Hint] (1: 57): \"QQQ\" is not a known language tag\n"
       "[Hint] (1: 88): \"qqqq\" is not a known feature tag\n",
       "script xyzw\n  language QQQ\n    feature qqqq q:\n", {}, {TOTLFCompilerOption::loUnknownTagIsHint}},
      {"script tag too long", "DEF_SCRIPT NAME \"Latin\" TAG \"latin\" END_SCRIPT", failed,
       "[Error] (1: 29): Syntax error: \"latin\" is not a valid <script tag> identifier\n", ""},
      {"duplicate lookup reference", "DEF_SCRIPT NAME \"Latin\" TAG \"latn\" DEF_LANGSYS NAME \"D\" TAG \"dflt\"\n"
                                     "DEF_FEATURE NAME \"k\" TAG \"kern\" LOOKUP \"a\"\nLOOKUP \"a\" END_FEATURE",
       failed, "[Error] (3: 8): Syntax error: Duplicate reference to lookup \"a\"\n", ""},
      // Lookups are read by the next part of the front end; until then a
      // referenced lookup stays undeclared.
      {"lookup references", "DEF_SCRIPT NAME \"Latin\" TAG \"latn\" DEF_LANGSYS NAME \"D\" TAG \"dflt\"\n"
                            "DEF_FEATURE NAME \"k\" TAG \"kern\" LOOKUP \"b\" LOOKUP \"a\" END_FEATURE END_LANGSYS "
                            "END_SCRIPT",
       failed, "[Error] (2: 51): Syntax error: Undeclared lookup \"a\"\n",
       "script latn\n  language dflt\n    feature kern k: b a\n"},
      // Glyph ids: the font's names are not consulted; a declaration beyond
      // the font is reported once.
      {"glyph ids", "DEF_GLYPH \"x1\" ID 2 END_GLYPH DEF_GLYPH \"x2\" ID 900 END_GLYPH\n"
                    "DEF_GROUP \"g\" ENUM GLYPH \"x1\" END_ENUM END_GROUP\n" + kLatn,
       ok, "[Warning] (1: 49): Glyph \"x2\" not found\n[Hint] (2: 11): Unreferenced class \"g\"\n",
       "set:script latn\nclass g: A\n", {TVOLTParserOption::vpoUseGlyphIds}},
  };
  // One font serves all the rows, so the expected results hold only if a compile leaves nothing
  // behind in it that a later row could notice.
  TOpenedFont font;
  for (const TStatementCase& c : kCases) {
    // Adds the row's name to each failure below; without it a mismatch would not tell which row it
    // came from.
    SCOPED_TRACE(c.Name);
    const TVOLTRun run = CompileVOLT(*font, c.Text, c.VOLTOptions, c.Extra);
    EXPECT_EQ(run.Status, c.Status);
    // An exact comparison, so an extra hint, a changed column or another order of messages fails
    // the row even when the status is right.
    EXPECT_EQ(run.Reports, c.Reports);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // Read begins with the prefix.
    if (c.Read.rfind("set:", 0) == 0) {
      // Drops the four characters of the prefix: "set:script latn" is compared as "script latn"
      // with the dump of the compiled set.
      EXPECT_EQ(run.Dump, c.Read.substr(4));
    } else if (!c.Read.empty()) {
      // An empty Read means no expectation, not an empty parse. Most failing rows leave it empty,
      // while the undeclared lookup row fails and still checks what was read before the failure.
      EXPECT_EQ(run.Parsed, c.Read);
    }
  }
}

// A VOLT project is compiled as a whole, so asking for one lookup must fail loudly: the caller
// gets an exception and the output gets a message.
TEST(VOLTParser, SingleLookupsAreRefused) {
  TOpenedFont font;
  TVOLTCompiler compiler(&font->FeatureSet());
  test::TMessageCapture capture;
  // Has to be connected before the call, since the message is given while the call is still
  // running.
  compiler.Output().SetOnMessage(capture.Handler());
  // The refusal concerns the request and not the text, so a bare keyword and a null second
  // argument are enough here.
  EXPECT_THROW(compiler.CompileLookup("DEF_GLYPH", nullptr), EInternalParserError);
  // Looks for the wording anywhere in the captured lines, so the level and position printed around
  // it are left open.
  EXPECT_NE(capture.Lines().find("Internal error: Compiling single lookups is not supported for VOLT scripts"),
            std::string::npos);
}

}  // namespace
}  // namespace vc
