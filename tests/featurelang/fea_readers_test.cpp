// The feature-file parser's shared readers, each driven through the real
// parser base at the first token of a small text over the glyph-set font
// (some cases with extra glyphs such as "a-z" and "sub"): glyph names with
// hyphens and escapes, class bodies and ranges, numbers, locations, tags,
// labels, glyph sequences, name strings, and what is reported where.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"
#include "support/fea_harness.h"
#include "support/otlfd_fixture.h"
#include "runtime/utils_format.h"

namespace vc {
namespace {

using test::TFEAHarnessParser;

// Appending the pivot's text pins down how far a reader consumed the input, not just what it
// returned. "a 50;" read as a sequence ends in " @50", so the number was seen but left for the
// caller.
std::string PivotText(TFEAHarnessParser& aParser) { return " @" + aParser.Pivot()->Value(); }

// aRead's text, then the token the pivot ends on.
template <class F>
test::TFEAReader Reader(F aRead) {
  // The callable is captured by value because the returned closure outlives this call: it is kept
  // in the static map of Readers().
  return [aRead](TFEAHarnessParser& p) {
    // The read must finish before the pivot is looked at. Written as one expression, aRead(p) +
    // PivotText(p), the order of the two operands would be unspecified and the pivot could be
    // taken from before the read.
    const std::string text = aRead(p);
    return text + PivotText(p);
  };
}

// Printable ASCII passes through, while the space, control characters, 0x7F and bytes from 0x80 up
// become a two-digit hex code in angle brackets. An e acute in UTF-8 therefore shows as its two
// bytes, C3 and A9.
std::string Hex(const std::string& aText) {
  std::string out;
  // Reading the bytes as unsigned keeps 0xC3 at 195. With a signed char it would be negative and
  // reach the format as a negative number.
  for (unsigned char c : aText) {
    if (c >= 0x21 && c < 0x7F) out += static_cast<char>(c);
    else out += SafeFormat("<%.2X>", {static_cast<int>(c)});
  }
  return out;
}

// Each reader returns what it read and the token the pivot ends on.
const std::map<std::string, test::TFEAReader>& Readers() {
  // Built at the first call and shared afterwards. The keys are the names used in the Reader
  // column of the cases, so renaming one here means renaming it in the rows too.
  static const std::map<std::string, test::TFEAReader> readers{
      {"glyph",
       Reader([](TFEAHarnessParser& p) {
         // A null glyph is a normal outcome when missing glyphs count as warnings: "missing;" then
         // reads as "none @missing".
         TGlyphContainer* glyph = p.ParseGlyphName();
         return (glyph ? glyph->Name() : std::string("none"));
       })},
      {"class",
       Reader([](TFEAHarnessParser& p) {
         // The class may belong to this pointer, so the text has to be built before it goes out of
         // scope at the end of the reader.
         std::unique_ptr<TGlyphClass> owned;
         TGlyphClass* c = p.ParseInlineClass(false, false, owned);
         return c->Name() + ": " + test::ClassGlyphs(c);
       })},
      {"class+dups",
       Reader([](TFEAHarnessParser& p) {
         // The two flags are what sets this reader apart from "class". With them "[a b a]" comes
         // back as a b a, repeat included; without them the same text is an error.
         std::unique_ptr<TGlyphClass> owned;
         return test::ClassGlyphs(p.ParseInlineClass(true, true, owned));
       })},
      {"int16",
       Reader([](TFEAHarnessParser& p) {
         // Both bounds are inclusive: -32768 and 32767 pass, 32768 is refused.
         return std::to_string(p.ParseIntegerInRange(p.Pivot(), -32768, 32767));
       })},
      {"float",
       Reader([](TFEAHarnessParser& p) { return SafeFormat("%g", {p.ParseFloatInRange(p.Pivot(), 0, 1)}); })},
      {"location",
       Reader([](TFEAHarnessParser& p) {
         const TFEALocationValue v = p.ParseLocationValue(p.Pivot());
         // Both tables are indexed by the numeric value of the enumerators, so they must keep the
         // enumerators' order. "0.5n+" prints as "0.5 normalized +".
         const char* units[] = {"user", "design", "normalized"};
         const char* specs[] = {"", " +", " -"};
         return SafeFormat("%g %s%s", {v.Value, units[static_cast<int>(v.Unit)], specs[static_cast<int>(v.Specifier)]});
       })},
      {"tag",
       Reader([](TFEAHarnessParser& p) { return test::TagText(p.ParseFeatureTag()); })},
      {"label",
       Reader([](TFEAHarnessParser& p) { return p.ParseLabel(); })},
      {"sequence",
       Reader([](TFEAHarnessParser& p) {
         TGlyphClassReferenceList list(&p.Set());
         // The result is printed next to the list because the list alone can look complete. With
         // missing glyphs as warnings, "a zz b;" leaves [a] [b] and just the "unresolved:" prefix
         // tells that an element was lost.
         const bool resolved = p.ReadGlyphSequence(list, false);
         std::string out = resolved ? "resolved:" : "unresolved:";
         for (int32_t i = 0; i < list.Count(); ++i) out += " [" + test::ClassGlyphs(list[i]) + "]";
         return out;
       })},
      {"name",
       Reader([](TFEAHarnessParser& p) {
         TFEANameRecord r;
         p.ParseNameRecordSpec(r);
         return SafeFormat("%d %d %d ", {r.PlatformId, r.ScriptId, r.LanguageId}) + Hex(r.Content);
       })},
      {"intlist",
       Reader([](TFEAHarnessParser& p) {
         std::vector<int64_t> list;
         // The list starts after the pivot, which is why the cases begin with a filler "x".
         // Repeats are dropped by value, not by spelling: "x 0x10 16 7 16 7;" gives 16,7.
         p.ParseIntegerList(list);
         std::string out;
         for (int64_t v : list) out += std::to_string(v) + ",";
         return out;
       })},
      {"starts",
       Reader([](TFEAHarnessParser& p) {
         std::string out;
         // Prints two marks per token, N for a number start and V for a value start, up to the
         // semicolon. The dash of "-5" is a token of its own and gives "NV", while a dash followed
         // by a space gives "N-".
         while (p.Pivot()->TokenType() != TFEATokenType::ttSemicolon) {
           out += std::string(p.IsNumberStart() ? "N" : "-") + (p.IsValueStart() ? "V " : "- ");
           p.Walker().NextCheckEOF();
         }
         return out;
       })},
      {"number",
       Reader([](TFEAHarnessParser& p) { return std::to_string(p.ParseNumberInRange(p.Pivot(), 0, 65535)); })},
  };
  return readers;
}

struct TCase {
  const char* Reader;
  const char* Text;
  const char* Result;   // empty when the reader raised
  const char* Reports;  // errors, warnings, hints in order
  bool Extra = true;    // the font has the extra glyphs
  // Passed on to the harness; an unknown glyph is then reported as a warning and reading goes on
  // instead of raising.
  bool MissingIsWarning = false;
};

void RunCases(const std::vector<TCase>& aCases) {
  // Both fonts are opened once and serve the whole list, so a reader that altered a font would
  // carry its change into the rows after it.
  test::TOpenedFont plain;
  test::TOpenedFont extra;
  // "a-z" makes hyphenated text resolve to a glyph, and "sub" is a glyph named like a keyword,
  // reachable as "\sub".
  test::AddGlyphs(*extra, {"a-z", "sub", ".null", "Base"});
  for (const TCase& c : aCases) {
    test::TFEARun run =
        test::RunFEAReader(c.Extra ? *extra : *plain, c.Text, Readers().at(c.Reader), c.MissingIsWarning);
    // The expectations below sit on the same lines for the whole table, so this text is what
    // identifies the failing row.
    const std::string where = std::string(c.Reader) + ": " + c.Text;
    EXPECT_EQ(run.Result, c.Result) << where;
    EXPECT_EQ(run.Reports, c.Reports) << where;
    // An empty Result doubles as the mark of a raised error. That is unambiguous because a reader
    // that succeeds ends its text with " @" and a token, so it cannot return an empty string.
    EXPECT_EQ(run.Status, *c.Result ? TCompileStatus::csSucceeded : TCompileStatus::csFailed) << where;
  }
}

// Positions are line and column counted from 1. "[a b" has four characters and its missing end is
// reported at column 5. A range that runs backwards, as in "[C - A]", yields no glyphs and is
// refused as an empty class.
TEST(FEAReaders, GlyphNamesAndClassBodies) {
  RunCases({
      // Hyphens join pieces only when the joined name is a glyph.
      {"glyph", "a-z;", "a-z @z", ""},
      {"glyph", "a-z;", "a @a", "", false},
      {"glyph", "a-b;", "a @a", ""},
      {"glyph", "a - z;", "a @a", ""},
      {"glyph", "\\sub;", "sub @\\sub", ""},
      {"glyph", "Base;", "Base @Base", ""},
      {"glyph", "uni0041;", "A @uni0041", ""},
      {"glyph", "missing;", "", "[Error] (1: 1): Syntax error: Glyph \"missing\" not found\n"},
      {"glyph", "missing;", "none @missing", "[Warning] (1: 1): Glyph \"missing\" not found\n", true, true},
      // "[a-z]" is the glyph a-z when there is one, else a range.
      {"class", "[a-z]", "CG__a-z: a-z @]", ""},
      {"class", "[a-c]", "CG__a: a b c @]", ""},
      {"class", "[a - c]", "CG__a: a b c @]", ""},
      {"class", "[a-z]", "",
       "[Error] (1: 4): Syntax error: Glyph \"g\" not found\n", false},
      {"class", "[A - C]", "CG__A: A B C @]", ""},
      {"class", "[C - A]", "", "[Error] (1: 1): Syntax error: Class cannot be empty\n"},
      {"class", "[a.sc - c.sc]", "CG_1: a.sc b.sc c.sc @]", ""},
      {"class", "[zero - two]", "CG_1: zero one two @]", ""},
      {"class", "[uni0041 - uni0043]", "CG__A: A B C @]", ""},
      {"class", "[A B C]", "CG__A: A B C @]", ""},
      {"class", "[a b a]", "",
       "[Error] (1: 1): Syntax error: Class does not contain unique glyphs, duplicates are not allowed: a\n"},
      {"class+dups", "[a b a]", "a b a @]", ""},
      {"class", "[missing1 missing2]", "", "[Error] (1: 2): Syntax error: Glyph \"missing1\" not found\n"},
      {"class", "[missing1 missing2]", "CG_1:  @]",
       "[Warning] (1: 2): Glyph \"missing1\" not found\n[Warning] (1: 11): Glyph \"missing2\" not found\n"
       "[Warning] (1: 1): Class is empty as it does not contain known glyphs\n",
       true, true},
      {"class", "[a b", "", "[Error] (1: 5): Syntax error: Declaration expected but end of file found\n"},
      {"class", "[@missing]", "", "[Error] (1: 3): Syntax error: Class \"missing\" not found\n"},
  });
}

// Out of range means different things per reader: the integer one raises, the float one warns and
// still returns -2.5. A leading minus is a token of its own, hence the pivot on "2.5", and it must
// touch its digits: "- 5" is refused at the dash.
TEST(FEAReaders, NumbersLocationsTagsAndLabels) {
  RunCases({
      {"int16", "-32768;", "-32768 @32768", ""},
      {"int16", "32767;", "32767 @32767", ""},
      {"int16", "32768;", "", "[Error] (1: 1): Syntax error: Value out of bounds (-32768..32767)\n"},
      {"int16", "$foo;", "0 @$foo", "[Warning] (1: 1): Ignore unoffical fea code \"$foo\"\n"},
      {"int16", "12a;", "", "[Error] (1: 1): Syntax error: Unexpected \"12a\"\n"},
      {"int16", "- 5;", "", "[Error] (1: 1): Syntax error: Unexpected \"-\"\n"},
      {"float", "0.5;", "0.5 @0.5", ""},
      {"float", "-2.5;", "-2.5 @2.5", "[Warning] (1: 1): Value (-2.50) out of bounds (0.00..1.00)\n"},
      {"float", "1.5.2;", "", "[Error] (1: 1): Syntax error: Unexpected \"1.5.2\"\n"},
      {"location", "400u;", "400 user @400u", ""},
      {"location", "0.5n+;", "0.5 normalized + @0.5n+", ""},
      {"location", "300d-;", "300 design - @-", ""},
      {"location", "-300d;", "-300 design @300d", ""},
      {"location", "300;", "", "[Error] (1: 1): Syntax error: \"unit suffix\" expected\n"},
      {"location", "0.5n+-;", "", "[Error] (1: 6): Syntax error: Unexpected \"-\"\n"},
      {"tag", "mark;", "mark @mark", ""},
      {"tag", "ss1;", "ss1 @ss1", ""},
      {"tag", "kerns;", "", "[Error] (1: 1): Syntax error: \"kerns\" is not a valid <feature tag> identifier\n"},
      {"tag", "[;", "", "[Error] (1: 1): Syntax error: Unexpected \"[\"\n"},
      {"label", "my-lookup:two;", "my-lookup:two @two", ""},
      {"label", "name - rest;", "name @name", ""},
      {"label", "name- rest;", "name- @-", ""},
      {"label", "\\lookup;", "lookup @\\lookup", ""},
  });
}

// A sequence stops on the first token that is not an element, such as "by", a number or a quote
// mark, and leaves the pivot there. NULL is consumed and gives an empty, resolved list. Running
// out of text is an error even after good elements.
TEST(FEAReaders, GlyphSequences) {
  RunCases({
      {"sequence", "f f i by f_i;", "resolved: [f] [f] [i] @by", ""},
      {"sequence", "a 50;", "resolved: [a] @50", ""},
      {"sequence", "a' b;", "resolved: [a] @'", ""},
      {"sequence", "NULL;", "resolved: @;", ""},
      {"sequence", "a [b c] @missing <", "", "[Error] (1: 10): Syntax error: Class \"missing\" not found\n"},
      {"sequence", "a .null b;", "resolved: [a] [.null] [b] @;",
       "[Warning] (1: 3): Invalid glyph name, but since it is a very special name, we will accept it.\n"},
      {"sequence", "a .notdef;", "resolved: [a] [.notdef] @;", ""},
      {"sequence", "a .other;", "resolved: [a] @.other", ""},
      {"sequence", "a zz b;", "unresolved: [a] [b] @;", "[Warning] (1: 3): Glyph \"zz\" not found\n", true, true},
      {"sequence", "a b", "", "[Error] (1: 4): Syntax error: Declaration expected but end of file found\n"},
  });
}

// Escapes are UTF-16 units: D83D DE00 is a surrogate pair and becomes the four UTF-8 bytes F0 9F
// 98 80, while D83D alone becomes the replacement character EF BF BD. Numbers may be hexadecimal
// or octal: 0x409 is 4*256+9 and 02011 is 2*512+8+1, both 1033. "09" fails since 9 is no octal
// digit.
TEST(FEAReaders, NameStringsAndNumbers) {
  RunCases({
      {"name", "\"Caf\\00e9\";", "3 1 1033 Caf<C3><A9> @;", ""},
      {"name", "1 \"Name\";", "1 1 1033 Name @;", ""},
      {"name", "3 1 0x409 \"\\0041BC\";", "3 1 1033 ABC @;", ""},
      {"name", "3 1 1033 \"x\\D83D\\DE00\";", "3 1 1033 x<F0><9F><98><80> @;", ""},
      {"name", "\"x\\D83D\";", "3 1 1033 x<EF><BF><BD> @;", ""},
      {"name", "\"line\nbreak\";", "3 1 1033 linebreak @;", ""},
      {"name", "\"end\\00\";", "",
       "[Warning] (1: 1): Expecting four hexadecimal numbers\n"
       "[Error] (1: 1): Syntax error: Invalid special character sequence\n"},
      {"name", "\"bad\\zzzz\";", "", "[Error] (1: 1): Syntax error: Invalid special character sequence\n"},
      {"name", "\"Caf\\00e", "", "[Error] (1: 1): Syntax error: Unterminated string\n"},
      {"name", "\"x\" 3;", "", "[Error] (1: 5): Syntax error: \";\" expected but \"3\" found\n"},
      {"intlist", "x 0x10 16 7 16 7;", "16,7, @;", ""},
      {"intlist", "x 1 z;", "", "[Error] (1: 5): Syntax error: Unexpected \"z\"\n"},
      {"intlist", "x 1 2", "", "[Error] (1: 6): Syntax error: Declaration expected but end of file found\n"},
      // A dash value starts a number; only a minus dash starts a value.
      {"starts", "5 -5 - 5 ( a -;", "NV NV NV N- NV -V -- NV  @;", ""},
      {"number", "0x409 ;", "1033 @;", ""},
      {"number", "02011 ;", "1033 @;", ""},
      {"number", "1033 ;", "1033 @;", ""},
      {"number", "0 ;", "0 @;", ""},
      {"number", "0X409 ;", "", "[Error] (1: 1): Syntax error: Unexpected \"0X409\"\n"},
      {"number", "09 ;", "", "[Error] (1: 1): Syntax error: Unexpected \"09\"\n"},
      {"number", "70000 ;", "", "[Error] (1: 1): Syntax error: Value out of bounds (0..65535)\n"},
  });
}

}  // namespace
}  // namespace vc
