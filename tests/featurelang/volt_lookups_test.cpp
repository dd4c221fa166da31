// VOLT lookup definitions over the glyph-set font: headers and flags,
// contexts, substitution and positioning bodies, anchors and split
// lookups, each a project with the messages it gives and the lookups it
// compiles to.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/lookup_dump.h"
#include "support/volt_fixture.h"

namespace vc {
namespace {

using test::CompileVOLT;
using test::TOpenedFont;
using test::TVOLTRun;

// The test rows depend on these values. The lookup kinds they expect match the TYPE of the glyph
// being attached: "a" (BASE) gives mark-to-base, "f_i" (LIGATURE) mark-to-ligature and "acutemark"
// (MARK) mark-to-mark. The DEF_ANCHOR texts repeat the IDs, such as ON 47 for gravemark, so both
// places must change together. UNICODE is decimal: 768 is U+0300. Names left out here, such as "b"
// and "c", still resolve in the rows. The text fills exactly four lines, and the line numbers in
// the expected messages count on that.
const std::string kGlyphs =
    "DEF_GLYPH \"a\" ID 11 UNICODE 97 TYPE BASE END_GLYPH\n"
    "DEF_GLYPH \"gravemark\" ID 47 UNICODE 768 TYPE MARK END_GLYPH\n"
    "DEF_GLYPH \"acutemark\" ID 48 UNICODE 769 TYPE MARK END_GLYPH\n"
    "DEF_GLYPH \"f_i\" ID 49 UNICODE 64257 TYPE LIGATURE COMPONENTS 2 END_GLYPH\n";

// A project: the glyphs, one script whose default language system lists
// the lookups in one feature, the groups, then aBody.
std::string Project(const std::vector<std::string>& aLookups, const std::string& aBody,
                    const std::string& aGroups = "") {
  std::string text = kGlyphs + "DEF_SCRIPT NAME \"Latin\" TAG \"latn\"\nDEF_LANGSYS NAME \"Default\" TAG \"dflt\"\n"
                               "DEF_FEATURE NAME \"Test\" TAG \"ccmp\"\n";
  for (const std::string& name : aLookups) text += "LOOKUP \"" + name + "\"\n";
  // Groups go ahead of the body, so a class is declared before the lookup that names it. Nothing
  // is put between the pieces: aGroups and aBody must each end in a line break, or the next
  // keyword, in the end the closing END, would run into their last word.
  return text + "END_FEATURE\nEND_LANGSYS\nEND_SCRIPT\n" + aGroups + aBody + "END\n";
}

// The neutral header, which compiles to flags 0. The leading space parts it from the quoted lookup
// name, and the line break at the end starts the body in column 1 of the next line. A header
// passed in its place needs both as well.
const std::string kHeader = " PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\n";

// aName goes between the quotes as it is, so a C++ literal "k\\1" reaches the parser as k\1, the
// spelling of a split lookup's part. The default header is read at each call.
std::string Lookup(const std::string& aName, const std::string& aBody, const std::string& aHeader = kHeader) {
  return "DEF_LOOKUP \"" + aName + "\"" + aHeader + aBody + "\n";
}

// Either side may be empty, and the rows use this: an empty aTo writes a deletion, which draws a
// hint, and an empty aFrom writes an incomplete substitution, which is dropped with a warning.
// Each call fills one line, so a message at column 1 points at the SUB of that call.
std::string Sub(const std::string& aFrom, const std::string& aTo) {
  return "SUB " + aFrom + " WITH " + aTo + " END_SUB\n";
}

// The rows are plain brace lists filled by position, so the order of the members is part of every
// table. A new member belongs at the end with a default, or all rows have to change.
struct TLookupCase {
  const char* Name;
  std::string Text;
  TCompileStatus Status;
  // The full text of all messages, compared exactly: severity, (line: column), wording and a line
  // break after each one. An empty string therefore asserts that the compile reported nothing, not
  // that messages are ignored.
  std::string Reports;
  std::string Dump;  // the lookups (lookup_dump.h), when the compile succeeded
  // Options for this row alone. Most rows stop before this member and get the empty set.
  TOTLFCompilerOptions Extra = {};
};

// N is deduced from the table, so rows can be added without keeping a count. The array must be
// passed itself, since a pointer to its first row would not match this parameter.
template <size_t N>
void RunCases(const TLookupCase (&aCases)[N]) {
  // One font serves the whole table, so anything a compile changes in it is still there for the
  // rows that follow.
  TOpenedFont font;
  for (const TLookupCase& c : aCases) {
    // All rows fail on the same source lines below, so the row's name in the trace is what tells
    // them apart.
    SCOPED_TRACE(c.Name);
    const TVOLTRun run = CompileVOLT(*font, c.Text, {}, c.Extra);
    // These are EXPECT checks, not ASSERT, so a failing row still shows its messages and lookups
    // and the later rows still run.
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_EQ(run.Reports, c.Reports);
    // Result is tested before it is dereferenced, as a failed compile may leave none. An empty
    // Dump skips the comparison, so a row that expects success but leaves Dump empty would not
    // check its lookups at all.
    if (run.Result && !c.Dump.empty()) {
      EXPECT_EQ(test::DumpLookups(*run.Result), c.Dump);
    }
  }
}

const std::string kSingleAB = "AS_SUBSTITUTION\n" + Sub("GLYPH \"a\"", "GLYPH \"b\"") + "END_SUBSTITUTION";

// How to read the expected dumps: a value lists DX, DY and ADV first, so "DY -5" with "ADV 30"
// prints as 0 -5 30 0, and a pair prints the values of its two glyphs around a bar. An anchor
// named MARK_top supplies the mark side of class "top", and plain "top" the base side. A ligature
// lists one point per component, as in 100,600/400,650, and a glyph with no anchor prints "none".
TEST(VOLTLookups, Definitions) {
  const TCompileStatus ok = TCompileStatus::csSucceeded, failed = TCompileStatus::csFailed;
  // Turns an unknown glyph name into a warning, so that the compile goes on and the rows can show
  // what is left of the lookup without that glyph.
  const TOTLFCompilerOptions warn{TOTLFCompilerOption::loMissingGlyphIsWarning};
  const std::string marks = "DEF_GROUP \"marks\" ENUM GLYPH \"gravemark\" GLYPH \"acutemark\" END_ENUM END_GROUP\n";
  // The flags add up bit by bit: RTL is 1, SKIP_BASE 2 and SKIP_MARKS 8, which makes 0xb, while a
  // mark filter sets 0x10. Pair entries are numbered from 1 in the project but from 0 in the
  // messages: "0 1" is reported as column -1, and "1 2" with a single SECOND entry as row 1. An
  // EMPTY or missing entry still uses up its number, so in those rows "2 1" is the pair A V with
  // -2, and the -1 of "1 1" is dropped.
  const TLookupCase kCases[] = {
      // ---- headers
      {"flags 0x000B", Project({"s"}, Lookup("s", kSingleAB, " SKIP_BASE SKIP_MARKS DIRECTION RTL\n")), ok, "",
       "lookup s single-sub flags 0xb\n  sub \"Subtable 1\"\n    a -> b\n"},
      {"quoted NONE", Project({"s"}, Lookup("s", kSingleAB, " PROCESS_BASE PROCESS_MARKS \"NONE\" DIRECTION LTR\n")),
       ok, "", "lookup s single-sub flags 0x8\n  sub \"Subtable 1\"\n    a -> b\n"},
      {"mark glyph set by asterisk",
       Project({"s"}, Lookup("s", kSingleAB, " PROCESS_BASE PROCESS_MARKS \"*marks\" DIRECTION LTR\n"), marks), ok,
       "", "lookup s single-sub flags 0x10 filter @marks[gravemark acutemark]\n  sub \"Subtable 1\"\n    a -> b\n"},
      {"MARK_GLYPH_SET",
       Project({"s"},
               Lookup("s", kSingleAB, " PROCESS_BASE PROCESS_MARKS MARK_GLYPH_SET \"marks\" DIRECTION LTR\n"), marks),
       ok, "", "lookup s single-sub flags 0x10 filter @marks[gravemark acutemark]\n  sub \"Subtable 1\"\n    a -> b\n"},
      // A plain group filters the marks too.
      {"plain group as filter class",
       Project({"s"}, Lookup("s", kSingleAB, " PROCESS_BASE PROCESS_MARKS \"marks\" DIRECTION LTR\n"), marks), ok, "",
       "lookup s single-sub flags 0x10 filter @marks[gravemark acutemark]\n  sub \"Subtable 1\"\n    a -> b\n"},
      {"missing class", Project({"s"}, Lookup("s", kSingleAB, " PROCESS_BASE PROCESS_MARKS \"nosuch\" DIRECTION LTR\n")),
       failed, "[Error] (12: 43): Syntax error: Class \"nosuch\" not found\n", ""},
      {"bad base keyword", Project({"s"}, Lookup("s", kSingleAB, " SKIP_MARKS DIRECTION LTR\n")), failed,
       "[Error] (12: 16): Syntax error: \"PROCESS_BASE or SKIP_BASE\" expected but keyword \"SKIP_MARKS\" found\n", ""},
      {"bad marks keyword", Project({"s"}, Lookup("s", kSingleAB, " SKIP_BASE DIRECTION LTR\n")), failed,
       "[Error] (12: 26): Syntax error: \"PROCESS_MARKS or SKIP_MARKS\" expected but keyword \"DIRECTION\" found\n", ""},
      {"bad direction", Project({"s"}, Lookup("s", kSingleAB, " SKIP_BASE SKIP_MARKS DIRECTION TO\n")), failed,
       "[Error] (12: 47): Syntax error: \"LTR or RTL\" expected but keyword \"TO\" found\n", ""},
      {"no body", Project({"s"}, Lookup("s", "END_SUB", kHeader + " COMMENTS \"x\"\n")), failed,
       "[Error] (14: 1): Syntax error: \"AS_SUBSTITUTION or AS_POSITION\" expected but keyword \"END_SUB\" found\n", ""},
      {"duplicate lookup", Project({"s"}, Lookup("s", kSingleAB) + Lookup("s", kSingleAB)), failed,
       "[Error] (16: 12): Syntax error: Duplicate declaration of lookup \"s\"\n", ""},
      // ---- substitutions
      {"alternates from repeated inputs",
       Project({"s"}, Lookup("s", "AS_SUBSTITUTION\n" + Sub("GLYPH \"a\"", "GLYPH \"b\"") +
                                      Sub("GLYPH \"c\"", "GLYPH \"c.sc\"") + Sub("GLYPH \"a\"", "GLYPH \"c\"") +
                                      "END_SUBSTITUTION")),
       ok, "", "lookup s alternate-sub flags 0\n  sub \"Subtable 1\"\n    a -> b c\n    c -> c.sc\n"},
      {"deletion and incomplete",
       Project({"s", "d"}, Lookup("s", "AS_SUBSTITUTION\n" + Sub("GLYPH \"f\" GLYPH \"i\"", "GLYPH \"f_i\"") +
                                           Sub("", "GLYPH \"c\"") + "END_SUBSTITUTION") +
                               Lookup("d", "AS_SUBSTITUTION\n" + Sub("GLYPH \"a\"", "") + "END_SUBSTITUTION")),
       ok, "[Warning] (16: 1): Incomplete substitution declaration\n[Hint] (20: 1): Glyph deletion is not recommended\n",
       "lookup s ligature-sub flags 0\n  sub \"Subtable 1\"\n    f i -> f_i\nlookup d multiple-sub flags 0\n  sub \"Subtable 1\"\n    a ->\n"},
      {"ligature", Project({"s"}, Lookup("s", "AS_SUBSTITUTION\n" + Sub("GLYPH \"f\" GLYPH \"i\"", "GLYPH \"f_i\"") +
                                                 "END_SUBSTITUTION")),
       ok, "", "lookup s ligature-sub flags 0\n  sub \"Subtable 1\"\n    f i -> f_i\n"},
      // ---- positioning values
      {"single values",
       Project({"p"}, Lookup("p", "AS_POSITION ADJUST_SINGLE GLYPH \"a\" BY POS DX 20 END_POS\n"
                                  "GLYPH \"b\" BY POS ADV 30 ADJUST_BY 2 AT 12 ADJUST_BY 3 AT 13 DY -5 END_POS "
                                  "END_ADJUST END_POSITION")),
       ok, "[Warning] (14: 25): Device adjustments are not supported - Ignored\n",
       "lookup p single flags 0\n  sub \"Subtable 1\"\n    a: 20 0 0 0\n    b: 0 -5 30 0\n"},
      {"value out of bounds",
       Project({"p"}, Lookup("p", "AS_POSITION ADJUST_SINGLE GLYPH \"a\" BY POS ADV 40000 END_POS END_ADJUST "
                                  "END_POSITION")),
       failed, "[Error] (13: 48): Syntax error: Value out of bounds (-32768..32767)\n", ""},
      {"DY before DX",
       Project({"p"}, Lookup("p", "AS_POSITION ADJUST_SINGLE GLYPH \"a\" BY POS DY 1 DX 2 END_POS END_ADJUST "
                                  "END_POSITION")),
       failed, "[Error] (13: 49): Syntax error: \"END_POS\" expected but keyword \"DX\" found\n", ""},
      // A missing glyph is read to its end and dropped.
      {"missing glyph in a single adjustment",
       Project({"p"}, Lookup("p", "AS_POSITION ADJUST_SINGLE GLYPH \"nosuch\" BY POS DX 20 END_POS\n"
                                  "GLYPH \"a\" BY POS DX 5 END_POS END_ADJUST END_POSITION")),
       ok, "[Warning] (13: 33): Glyph \"nosuch\" not found\n",
       "lookup p single flags 0\n  sub \"Subtable 1\"\n    a: 5 0 0 0\n", warn},
      // ---- pairs
      {"pairs with format suffix",
       Project({"k_PPF1"}, Lookup("k_PPF1", "AS_POSITION ADJUST_PAIR FIRST GLYPH \"A\" FIRST GLYPH \"T\"\n"
                                            "SECOND GLYPH \"V\" SECOND GROUP \"lower\"\n"
                                            " 1 1 BY POS ADV -80 END_POS POS END_POS\n"
                                            " 2 2 BY POS ADV -40 END_POS POS DX 3 END_POS END_ADJUST END_POSITION"),
               "DEF_GROUP \"lower\" ENUM GLYPH \"a\" GLYPH \"c\" END_ENUM END_GROUP\n"),
       ok, "",
       "lookup k pair flags 0\n  sub \"Subtable 1\" format1\n    A V: 0 0 -80 0 | 0 0 0 0\n"
       "    T @lower[a c]: 0 0 -40 0 | 3 0 0 0\n"},
      {"column out of bounds",
       Project({"k"}, Lookup("k", "AS_POSITION ADJUST_PAIR FIRST GLYPH \"A\" SECOND GLYPH \"V\"\n"
                                  " 0 1 BY POS END_POS POS END_POS END_ADJUST END_POSITION")),
       failed, "[Error] (13: 54): Syntax error: Column ID is out of bounds (-1)\n", ""},
      {"row out of bounds",
       Project({"k"}, Lookup("k", "AS_POSITION ADJUST_PAIR FIRST GLYPH \"A\" SECOND GLYPH \"V\"\n"
                                  " 1 2 BY POS END_POS POS END_POS END_ADJUST END_POSITION")),
       failed, "[Error] (13: 54): Syntax error: Row ID is out of bounds (1)\n", ""},
      {"EMPTY pair",
       Project({"k_ppf2"}, Lookup("k_ppf2", "AS_POSITION ADJUST_PAIR FIRST EMPTY FIRST GLYPH \"A\" SECOND GLYPH \"V\"\n"
                                            " 1 1 BY POS ADV -1 END_POS POS END_POS\n"
                                            " 2 1 BY POS ADV -2 END_POS POS END_POS END_ADJUST END_POSITION")),
       ok, "[Warning] (13: 66): Pair with an empty class ignored (0, 0)\n",
       "lookup k pair flags 0\n  sub \"Subtable 1\"\n    A V: 0 0 -2 0 | 0 0 0 0\n"},
      // The entries keep their indexes when a glyph is missing.
      {"missing glyph in a pair",
       Project({"k"}, Lookup("k", "AS_POSITION ADJUST_PAIR FIRST GLYPH \"nosuch\" FIRST GLYPH \"A\" SECOND GLYPH \"V\"\n"
                                  " 1 1 BY POS ADV -1 END_POS POS END_POS\n"
                                  " 2 1 BY POS ADV -2 END_POS POS END_POS END_ADJUST END_POSITION")),
       ok, "[Warning] (13: 37): Glyph \"nosuch\" not found\n",
       "lookup k pair flags 0\n  sub \"Subtable 1\"\n    A V: 0 0 -2 0 | 0 0 0 0\n", warn},
      // ---- cursive and mark attachment with anchors
      {"cursive",
       Project({"c"}, Lookup("c", "AS_POSITION ATTACH_CURSIVE EXIT GLYPH \"a\" EXIT GLYPH \"a\" ENTER GLYPH \"b\" "
                                  "END_ATTACH END_POSITION") +
                          "DEF_ANCHOR \"exit\" ON 11 GLYPH a COMPONENT 1 AT POS DX 500 DY 10 END_POS END_ANCHOR\n"
                          "DEF_ANCHOR \"entry\" ON 12 GLYPH b COMPONENT 1 AT POS DX 5 END_POS END_ANCHOR\n"
                          "DEF_ANCHOR \"entry\" ON 12 GLYPH b COMPONENT 2 AT POS DX 9 END_POS END_ANCHOR\n"),
       ok,
       "[Warning] (13: 54): Duplicate glyph entry - Ignored\n"
       "[Warning] (16: 44): Mark glyphs cannot have multiple components - Ignored\n",
       "lookup c cursive flags 0\n  sub \"Subtable 1\"\n    exit a: 500,10\n    entry b: 5,0\n"},
      {"mark to base",
       Project({"m"}, Lookup("m", "AS_POSITION ATTACH GLYPH \"a\" GLYPH \"c\" TO GLYPH \"gravemark\" AT ANCHOR \"top\" "
                                  "END_ATTACH END_POSITION") +
                          "DEF_ANCHOR \"MARK_top\" ON 47 GLYPH gravemark COMPONENT 1 AT POS DX 250 DY 700 END_POS "
                          "END_ANCHOR\n"
                          "DEF_ANCHOR \"top\" ON 11 GLYPH a COMPONENT 1 LOCKED AT POS DX 1 DY 2 END_POS END_ANCHOR\n"
                          "DEF_ANCHOR \"top\" ON 11 GLYPH a COMPONENT 1 AT POS DX 300 DY 600 END_POS END_ANCHOR\n"),
       ok, "", "lookup m mark-to-base flags 0\n  sub \"Subtable 1\"\n    top: marks gravemark 250,700; bases a 300,600; "
               "bases c none\n"},
      {"mark to ligature",
       Project({"m"}, Lookup("m", "AS_POSITION ATTACH GLYPH \"f_i\" TO GLYPH \"gravemark\" AT ANCHOR \"top\" "
                                  "END_ATTACH END_POSITION") +
                          "DEF_ANCHOR \"MARK_top\" ON 47 GLYPH gravemark COMPONENT 1 AT POS DX 250 DY 700 END_POS "
                          "END_ANCHOR\n"
                          "DEF_ANCHOR \"top\" ON 49 GLYPH f_i COMPONENT 1 AT POS DX 100 DY 600 END_POS END_ANCHOR\n"
                          "DEF_ANCHOR \"top\" ON 49 GLYPH f_i COMPONENT 2 AT POS DX 400 DY 650 END_POS END_ANCHOR\n"),
       ok, "", "lookup m mark-to-ligature flags 0\n  sub \"Subtable 1\"\n    top: marks gravemark 250,700; bases f_i "
               "100,600/400,650\n"},
      {"mark to mark and a missing mark",
       Project({"m"}, Lookup("m", "AS_POSITION ATTACH GLYPH \"acutemark\" TO GLYPH \"nosuch\" AT ANCHOR \"top\" "
                                  "GLYPH \"gravemark\" AT ANCHOR \"top\" END_ATTACH END_POSITION")),
       ok, "[Warning] (13: 47): Glyph \"nosuch\" not found\n",
       "lookup m mark-to-mark flags 0\n  sub \"Subtable 1\"\n    top: marks gravemark none; bases acutemark none\n",
       warn},
      {"caret anchor and component bounds",
       Project({}, "DEF_ANCHOR \"caret\" ON 49 GLYPH f_i COMPONENT 257 AT POS ADV 300 END_POS END_ANCHOR\n"), failed,
       "[Error] (11: 46): Syntax error: Value out of bounds (1..256)\n", ""},
      // Caret positions are read and dropped: the lookup stays undeclared.
      {"ATTACH_CARET_ON",
       Project({"c"}, Lookup("c", "AS_POSITION ATTACH_CARET_ON GLYPH \"f_i\" END_ATTACH END_POSITION")), failed,
       "[Error] (8: 8): Syntax error: Undeclared lookup \"c\"\n", ""},
  };
  RunCases(kCases);
}

// Contexts, reversal, split lookups and lookup order: the lookups and the
// features' lookup lists.
TEST(VOLTLookups, ContextsAndSplitLookups) {
  const TCompileStatus ok = TCompileStatus::csSucceeded, failed = TCompileStatus::csFailed;
  // A one-glyph substitution, the kind that reverse chaining can hold. Under a context it compiles
  // to two lookups: "c" keeps the context, and "c_ref", right after it, holds f -> f.sc.
  const std::string sub = "AS_SUBSTITUTION\n" + Sub("GLYPH \"f\"", "GLYPH \"f.sc\"") + "END_SUBSTITUTION";
  // The counterpart with a two-glyph input, which reverse chaining cannot hold. With REVERSAL it
  // gives a warning and an ordinary chain-sub, where the body above gives a reverse-sub.
  const std::string lig = "AS_SUBSTITUTION\n" + Sub("GLYPH \"f\" GLYPH \"i\"", "GLYPH \"f_i\"") + "END_SUBSTITUTION";
  // Builds a lookup with one pair. Only the first glyph varies, so the dump shows which part each
  // subtable came from: pairs("k\\2", "T") must appear as "T V: 0 0 -10 0 | 0 0 0 0" under sub
  // "k\2".
  const auto pairs = [](const std::string& aName, const std::string& aFirst) {
    return Lookup(aName, "AS_POSITION ADJUST_PAIR FIRST GLYPH \"" + aFirst +
                             "\" SECOND GLYPH \"V\" 1 1 BY POS ADV -10 END_POS POS END_POS END_ADJUST END_POSITION");
  };
  // LEFT a LEFT b prints as bt(b a), because the backtrack runs outward from the input, nearest
  // glyph first. An exception becomes a subtable with no action, ahead of the one that calls
  // c_ref: the first matching subtable ends the look-up, so after an "a" nothing is replaced.
  // Parts k\1 to k\3 in a row join into one lookup "k" with a subtable each, but with "x" between
  // them they stay two lookups, both named "k". A repeated input in one part makes the whole
  // joined lookup alternate-sub, so a -> b is stored that way too.
  const TLookupCase kCases[] = {
      {"in context", Project({"c"}, Lookup("c", "IN_CONTEXT LEFT GLYPH \"a\" LEFT GLYPH \"b\" RIGHT GLYPH \"c\" "
                                                "END_CONTEXT\n" + sub)),
       ok, "",
       "lookup c chain-sub flags 0\n  sub \"Subtable 1\"\n    bt(b a) in(@CG__f[f]) la(c) -> 0:c_ref\n"
       "lookup c_ref single-sub flags 0\n  sub \"Subtable 1\"\n    f -> f.sc\n"},
      // Only exceptions: the body applies everywhere else.
      {"exceptions only",
       Project({"c"}, Lookup("c", "EXCEPT_CONTEXT END_CONTEXT EXCEPT_CONTEXT LEFT GLYPH \"a\" END_CONTEXT\n" + sub)),
       ok, "",
       "lookup c chain-sub flags 0\n  sub \"Subtable 1\"\n    bt(a) in(@CG__f[f]) la() ->\n"
       "  sub \"Subtable 2\"\n    bt() in(@CG__f[f]) la() -> 0:c_ref\n"
       "lookup c_ref single-sub flags 0\n  sub \"Subtable 1\"\n    f -> f.sc\n"},
      {"context side keyword", Project({"c"}, Lookup("c", "IN_CONTEXT TO END_CONTEXT\n" + sub)), failed,
       "[Error] (13: 12): Syntax error: Unexpected keyword \"TO\"\n", ""},
      {"no context items",
       Project({"c"}, Lookup("c", "IN_CONTEXT LEFT GLYPH \"a\" END_CONTEXT AS_SUBSTITUTION END_SUBSTITUTION")),
       failed, "[Error] (12: 12): Syntax error: No context items\n", ""},
      {"reversal", Project({"c"}, Lookup("c", "IN_CONTEXT RIGHT GLYPH \"a\" END_CONTEXT\n" + sub,
                                         " PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR REVERSAL\n")),
       ok, "",
       "lookup c reverse-sub flags 0\n  sub \"Subtable 1\"\n    bt() in() la(a) -> 0:c_ref\n"
       "lookup c_ref single-sub flags 0\n  sub \"Subtable 1\"\n    f -> f.sc\n"},
      {"reversal of a ligature", Project({"c"}, Lookup("c", "IN_CONTEXT RIGHT GLYPH \"a\" END_CONTEXT\n" + lig,
                                                       " PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR REVERSAL\n")),
       ok, "[Warning] (12: 12): Reverse Chaining Context does not contain single substitutions - Ignoring\n",
       "lookup c chain-sub flags 0\n  sub \"Subtable 1\"\n    bt() in() la(a) -> 0:c_ref\n"
       "lookup c_ref ligature-sub flags 0\n  sub \"Subtable 1\"\n    f i -> f_i\n"},
      {"split lookups", Project({"k\\1", "k\\2", "k\\3"}, pairs("k\\1", "A") + pairs("k\\2", "T") + pairs("k\\3", "W")),
       ok, "",
       "lookup k pair flags 0\n  sub \"k\\1\"\n    A V: 0 0 -10 0 | 0 0 0 0\n  sub \"k\\2\"\n    T V: 0 0 -10 0 | 0 0 0 0\n"
       "  sub \"k\\3\"\n    W V: 0 0 -10 0 | 0 0 0 0\n"},
      {"split lookups apart", Project({"k\\1", "x", "k\\2"}, pairs("k\\1", "A") + pairs("x", "T") + pairs("k\\2", "W")),
       ok, "",
       "lookup k pair flags 0\n  sub \"k\\1\"\n    A V: 0 0 -10 0 | 0 0 0 0\n"
       "lookup x pair flags 0\n  sub \"Subtable 1\"\n    T V: 0 0 -10 0 | 0 0 0 0\n"
       "lookup k pair flags 0\n  sub \"k\\2\"\n    W V: 0 0 -10 0 | 0 0 0 0\n"},
      // Every part is examined: the second part repeats an input.
      {"split alternates",
       Project({"s\\1", "s\\2"},
               Lookup("s\\1", "AS_SUBSTITUTION\n" + Sub("GLYPH \"a\"", "GLYPH \"b\"") + "END_SUBSTITUTION") +
                   Lookup("s\\2", "AS_SUBSTITUTION\n" + Sub("GLYPH \"c\"", "GLYPH \"c.sc\"") +
                                      Sub("GLYPH \"c\"", "GLYPH \"a\"") + "END_SUBSTITUTION")),
       ok, "",
       "lookup s alternate-sub flags 0\n  sub \"s\\1\"\n    a -> b\n  sub \"s\\2\"\n    c -> c.sc a\n"},
  };
  RunCases(kCases);
}

// A lookup listed before its definition keeps its place in the feature.
TEST(VOLTLookups, DefinitionKeepsTheFeaturePosition) {
  TOpenedFont font;
  // Both lookups share this body, so they differ only in name and the order in the feature is all
  // that can tell them apart.
  const std::string pair = "AS_POSITION ADJUST_PAIR FIRST GLYPH \"A\" SECOND GLYPH \"V\" 1 1 BY POS ADV -10 END_POS "
                           "POS END_POS END_ADJUST END_POSITION";
  // The feature lists b before a, while the definitions come as a, then b. With the same order in
  // both places the test could not tell which one decides.
  const TVOLTRun run = CompileVOLT(*font, Project({"b", "a"}, Lookup("a", pair) + Lookup("b", pair)));
  // The messages are attached because the search below tells little when the compile itself has
  // failed.
  EXPECT_EQ(run.Status, TCompileStatus::csSucceeded) << run.Reports;
  // The line break in the searched text matters: without it a feature line with more lookups after
  // "b a" would match as well. The whole dump is printed on failure to show the order found.
  EXPECT_NE(run.Dump.find("feature Test ccmp: b a\n"), std::string::npos) << run.Dump;
}

}  // namespace
}  // namespace vc
