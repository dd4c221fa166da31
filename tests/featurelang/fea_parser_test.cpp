// The feature-file parser: its entry points through the front door (empty
// and comment-only texts, top-level statements no row reads, the lookup
// entry), block skipping, "#ifdef" skipping, shared "CG_" classes, class
// references, and class bodies compared with fontTools' feature-file
// parser over the glyph-set font.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "featurelang/framework/otlf_compiler.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"
#include "support/fea_harness.h"
#include "support/oracle.h"
#include "support/otlfd_fixture.h"

namespace vc {
namespace {

using test::TFEAHarnessParser;

TEST(FEAParser, WholeFileEntryPoint) {
  test::TOpenedFont font;
  struct TCase {
    const char* Text;
    // Decides two checks at once: the status, and whether a feature set is returned. A failed row
    // must therefore also come back with a null set.
    bool Succeeds;
    const char* Reports;
  };
  const std::vector<TCase> cases{
      // Nothing to compile is an empty result, not a failure.
      {"", true, ""},
      {"# only a comment\n  # and another", true, ""},
      {"\npos a b -80;", false, "[Error] (2: 1): Syntax error: Unexpected keyword \"pos\"\n"},
      // Keywords are case-sensitive: "FEATURE" is an identifier here.
      {"FEATURE liga {", false, "[Error] (1: 1): Syntax error: Unexpected \"FEATURE\"\n"},
      {"include", false, "[Error] (1: 8): Syntax error: Declaration expected but end of file found\n"},
      {"include x", false, "[Error] (1: 9): Syntax error: \"(\" expected but \"x\" found\n"},
  };
  for (const TCase& c : cases) {
    test::TFEARun run = test::CompileFEA(*font, c.Text, "");
    EXPECT_EQ(run.Status, c.Succeeds ? TCompileStatus::csSucceeded : TCompileStatus::csFailed) << c.Text;
    EXPECT_EQ(run.Reports, c.Reports) << c.Text;
    EXPECT_EQ(run.Set != nullptr, c.Succeeds) << c.Text;
  }
}

TEST(FEAParser, LookupEntryPointWantsALookup) {
  test::TOpenedFont font;
  TOpenTypeCompiler compiler(&font->FeatureSet());
  test::TMessageCapture capture;
  // The handler has to be attached before compiling, or the report compared below would not be
  // captured.
  compiler.Output().SetOnMessage(capture.Handler());
  EXPECT_EQ(compiler.CompileLookup(TOpenTypeCompilerType::dcFEA, nullptr, "feature liga { } liga;"), nullptr);
  EXPECT_EQ(compiler.Status(), TCompileStatus::csFailed);
  EXPECT_EQ(test::FEAReports(capture), "[Error] (1: 1): Syntax error: \"lookup\" expected but keyword \"feature\" found\n");
}

TEST(FEAParser, SkipBlockAndConditionals) {
  test::TOpenedFont font;
  // The token under the walker serves as the block label. The value and line returned afterwards
  // show where the skip came to rest.
  const test::TFEAReader skip = [](TFEAHarnessParser& p) {
    p.SkipBlock(p.Pivot()->Value());
    return p.Pivot()->Value() + " " + std::to_string(p.Pivot()->Line());
  };
  // A "}" closes only with the label and ";" on its own line.
  test::TFEARun run = test::RunFEAReader(*font, "X { a }\nX; b } X ; tail", skip);
  EXPECT_EQ(run.Result, "; 2");
  EXPECT_EQ(run.Reports, "");
  // With the wrong label "Y" the block never closes, so the skip runs off the 8-character text and
  // is reported at column 9.
  run = test::RunFEAReader(*font, "X { } Y;", skip);
  EXPECT_EQ(run.Status, TCompileStatus::csFailed);
  EXPECT_EQ(run.Reports, "[Error] (1: 9): Syntax error: Declaration expected but end of file found\n");
  run = test::RunFEAReader(*font, "X a", skip);
  EXPECT_EQ(run.Reports, "[Error] (1: 3): Syntax error: \"{\" expected but \"a\" found\n");

  const test::TFEAReader conditional = [](TFEAHarnessParser& p) {
    p.SkipConditional();
    return p.Pivot()->Value() + " " + std::to_string(p.Pivot()->Line());
  };
  run = test::RunFEAReader(*font, "#ifdef X\nsub a by b;\n#ifndef Y\n#endif\nz", conditional);
  // The "#ifndef" inside opens no level of its own: the first "#endif" ends the skip. The walker
  // rests on it, so a caller must step past it, and there is one warning, placed at the opening
  // line.
  EXPECT_EQ(run.Result, "#endif 4");
  EXPECT_EQ(run.Reports, "[Warning] (1: 1): ifdef and ifndef not supported yet\n");
}

TEST(FEAParser, FeatureAndLookupBlockStatements) {
  test::TOpenedFont font;
  struct TCase {
    const char* Tag;  // empty: a lookup block
    const char* Text;
    // The value of the token that ended the loop, or empty when a statement raised an error.
    const char* Result;
    const char* Reports;
  };
  // The tag decides what a block accepts: "featureNames" is read under ss01 but refused under
  // cv01. The block kind matters as well, since "#ifdef" is skipped in a feature but refused in a
  // lookup.
  const std::vector<TCase> cases{
      {"liga", "#ifdef X\nsub a by b;\n#endif\n}", "}", "[Warning] (1: 1): ifdef and ifndef not supported yet\n"},
      {"liga", "parameters 10 0;", "", "[Error] (1: 1): Syntax error: The parameters statement is only supported in the "
                                       "optical size feature (size)\n"},
      {"ss01", "featureNames { }; }", "}", "[Warning] (1: 1): Empty FeatureParams declared\n"},
      {"cv01", "featureNames { };", "", "[Error] (1: 1): Syntax error: Unexpected \"featureNames\"\n"},
      {"cv99", "other;", "", "[Error] (1: 1): Syntax error: Unexpected \"other\"\n"},
      {"ss21", "other }", "", "[Error] (1: 1): Syntax error: Unexpected \"other\"\n"},
      {"liga", "other }", "", "[Error] (1: 1): Syntax error: Unexpected \"other\"\n"},
      {"liga", "languagesystem DFLT dflt;", "", "[Error] (1: 1): Syntax error: Unexpected keyword \"languagesystem\"\n"},
      {"liga", "include }", "", "[Error] (1: 9): Syntax error: \"(\" expected but \"}\" found\n"},
      {"", "; ; }", "}", ""},
      {"", "#ifdef X\n#endif }", "", "[Error] (1: 1): Syntax error: Unexpected \"#ifdef X\"\n"},
      {"", "parameters 1;", "", "[Error] (1: 1): Syntax error: Unexpected keyword \"parameters\"\n"},
  };
  for (const TCase& c : cases) {
    const std::string tagText = c.Tag;
    const test::TFEAReader body = [&](TFEAHarnessParser& p) {
      uint32_t tag = 0;
      // Packs the characters with the first in the highest byte, so "liga" becomes 0x6C696761. An
      // empty tag stays 0 and is not used, as the lookup branch takes no tag.
      for (char ch : tagText) tag = (tag << 8) | static_cast<uint8_t>(ch);
      while (p.Pivot()->TokenType() != TFEATokenType::ttCurlyBracketClose) {
        if (tagText.empty()) p.DispatchLookupStatement();
        else p.DispatchFeatureStatement(tag);
        // A statement leaves the walker on its last token, such as ";" or "#endif", so this step
        // is needed to reach the next statement or the closing "}".
        p.Walker().NextCheckEOF();
      }
      return p.Pivot()->Value();
    };
    test::TFEARun run = test::RunFEAReader(*font, c.Text, body);
    EXPECT_EQ(run.Result, c.Result) << c.Tag << ": " << c.Text;
    EXPECT_EQ(run.Reports, c.Reports) << c.Tag << ": " << c.Text;
  }
}

TEST(FEAParser, InlineClassesShareOneListedClass) {
  test::TOpenedFont font;
  const test::TFEAReader twice = [](TFEAHarnessParser& p) {
    std::unique_ptr<TGlyphClass> owned;
    TGlyphClass* first = p.ParseInlineClass(false, false, owned);
    // Steps off the class just read; without it the next call would not start at the following
    // "[".
    p.Walker().NextCheckEOF();
    TGlyphClass* second = p.ParseInlineClass(false, false, owned);
    p.Walker().NextCheckEOF();
    TGlyphClass* other = p.ParseInlineClass(false, false, owned);
    // Comparing pointers shows that the second [a b] is the very object of the first. Glyph order
    // counts: [b a] gets a class of its own, which makes two in the list.
    return std::string(first == second ? "shared " : "apart ") + first->Name() + " " + other->Name() + " " +
           std::to_string(p.Set().GlyphClasses().Count());
  };
  test::TFEARun run = test::RunFEAReader(*font, "[a b] [a b] [b a];", twice);
  EXPECT_EQ(run.Result, "shared CG__a CG__b 2");
  EXPECT_EQ(run.Reports, "");

  // Class references: refused where not allowed, a copy with aAsNewClass.
  const test::TFEAReader refs = [](TFEAHarnessParser& p) {
    std::unique_ptr<TGlyphClass> owned;
    TGlyphClass* listed = p.ParseInlineClass(false, false, owned);
    // The name is set by hand so that the references later in the text have a class to find.
    listed->SetName("caps");
    p.Walker().NextCheckEOF();
    TGlyphClass* found = nullptr;
    p.ParseGlyphOrClass(true, p.Pivot(), true, false, false, found, owned);
    const std::string copy = (found != listed ? "copy: " : "same: ") + test::ClassGlyphs(found);
    p.Walker().NextCheckEOF();
    // The same kind of reference, now with the first argument false, is refused. The error ends
    // the run before the return, which is why the expected result is empty.
    p.ParseGlyphOrClass(false, p.Pivot(), false, false, false, found, owned);
    return copy;
  };
  run = test::RunFEAReader(*font, "[A B] @\"caps\" @caps;", refs);
  EXPECT_EQ(run.Result, "");
  EXPECT_EQ(run.Reports, "[Error] (1: 15): Syntax error: Class reference not allowed here\n");
}

TEST(FEAParser, ClassBodiesMatchFontTools) {
  const std::string table = std::string(VC_SOURCE_DIR) + "/tests/featurelang/oracle/fea_classes.txt";
  const testing::TOracleResult oracle =
      testing::RunOracle("featurelang/oracle/fea_classes.py", {test::GlyphSetPath(), table});
  // Asserted rather than expected, because the lines of a failed script could not be compared with
  // anything.
  ASSERT_EQ(oracle.Status, 0);
  const std::vector<std::string> theirs = oracle.Lines();
  std::ifstream stream(table);
  std::vector<std::string> rows;
  // Blank lines and "#" lines are dropped here, so the script has to print one line for each
  // remaining row, in the same order, for the indexes to pair up.
  for (std::string row; std::getline(stream, row);)
    if (!row.empty() && row[0] != '#') rows.push_back(row);
  // Guards the loop below, which uses one index for both lists.
  ASSERT_EQ(rows.size(), theirs.size());
  test::TOpenedFont font;
  const test::TFEAReader read = [](TFEAHarnessParser& p) {
    std::unique_ptr<TGlyphClass> owned;
    return test::ClassGlyphs(p.ParseInlineClass(true, true, owned));
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    // Without a separator, find gives npos and substr takes the whole row as the body.
    const std::string body = rows[i].substr(0, rows[i].find(" | "));
    test::TFEARun run = test::RunFEAReader(*font, body + ";", read, true);
    const size_t ours = rows[i].find(" | ours: ");
    if (ours == std::string::npos) {
      EXPECT_EQ(run.Result, theirs[i]) << body;
      EXPECT_EQ(run.Reports, "") << body;
    } else {
      // Starting 3 characters on passes the separator that opens the "ours" field itself, so the
      // search finds the one that closes it.
      const size_t end = rows[i].find(" | ", ours + 3);
      // The marker " | ours: " is 9 characters long. In "[a b] | ours: a b | note" it starts at 5
      // and the next separator is at 17, so 3 characters are taken from 14. If no field follows,
      // end is npos and the rest of the row is taken.
      const std::string expected = rows[i].substr(ours + 9, end - ours - 9);
      EXPECT_EQ(run.Result, expected) << body;
      // A row marked "ours" must really differ from fontTools. Should the two come to agree, this
      // fails and shows that the mark is out of date.
      EXPECT_NE(run.Result, theirs[i]) << body;
    }
  }
}

}  // namespace
}  // namespace vc
