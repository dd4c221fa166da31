// The `.glyphs` tokenizer, grammar and item tree: texts to tree dumps or to
// the error they raise, and the value conversions of the items.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/glyphs_test_support.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc {
namespace {

using test::ParseGlyphsTree;

// Runs short texts through the tokenizer and parser and checks what comes out. The grammar table
// compares a tree dump or part of an error message, the next tests check the places reported for
// errors and tokens, and the rest read values from parsed items. The table goes through
// ParseGlyphsTree, which turns an exception into a string. The item tests use TItemFixture, which
// keeps the parser alive and lets a parse error escape.
struct TGrammarCase {
  const char* Name;
  std::string Text;
  std::string Dump;   // expected tree dump (when Error is empty)
  std::string Error;  // a part of the expected exception message
};

// Deep(2) gives "{a = (());}". The root dictionary is a level as well, so Deep(255) nests 256 deep
// and must still parse, while Deep(300) must be refused.
std::string Deep(int aDepth) {
  std::string text = "{a = ";
  for (int i = 0; i < aDepth; ++i) text += "(";
  for (int i = 0; i < aDepth; ++i) text += ")";
  return text + ";}";
}

TEST(GlyphsGrammar, TextsGiveTreesOrErrors) {
  const std::vector<TGrammarCase> cases = {
      {"entry", "{a = b;}", " {}\n/a = b\n", ""},
      {"quoted key and value", "{\"a b\" = \"c d\";}", " {}\n/a b = c d\n", ""},
      {"numbers and dotted names are words", "{a = -1.5; g = a.sc;}", " {}\n/a = -1.5\n/g = a.sc\n", ""},
      {"empty array", "{a = ();}", " {}\n/a ()\n", ""},
      {"trailing comma", "{a = (1,2,);}", " {}\n/a ()\n/a/#0 = 1\n/a/#1 = 2\n", ""},
      {"dictionaries without comma", "{a = ({x = 1;}{y = 2;});}",
       " {}\n/a ()\n/a/#0 {}\n/a/#0/x = 1\n/a/#1 {}\n/a/#1/y = 2\n", ""},
      {"words without comma", "{a = (1 2);}", " {}\n/a ()\n/a/#0 = 1\n/a/#1 = 2\n", ""},
      {"nested arrays", "{a = ((1,2),(3));}", " {}\n/a ()\n/a/#0 ()\n/a/#0/#0 = 1\n/a/#0/#1 = 2\n/a/#1 ()\n/a/#1/#0 = 3\n", ""},
      {"word then quoted text", "{a = (1 \"b\");}", "", "line 1 at position 9 Unexpected \"\"b\"\""},
      {"data", "{a = <0a1b2c>;}", " {}\n/a <>\n", ""},
      {"empty data", "{a = <>;}", " {}\n/a <>\n", ""},
      {"data with a blank", "{a = <0a 1b>;}", "", "Unexpected \"1b\""},
      {"missing semicolon", "{a = b}", "", "\";\" expected but \"}\" found"},
      {"missing semicolon after a dictionary", "{a = {b = c;}}", "", "\";\" expected but \"}\" found"},
      {"line comment", "{# note\na = b;}", "", "Unexpected \"# note\""},
      {"ends inside a dictionary", "{a = {b = c;};", "", "Unexpected EOF"},
      {"empty text", "", "", "Unexpected EOF"},
      {"first token not a brace", "(a)", "", "\"{\" expected but \"(\" found"},
      {"position of an error", "{\n  a = b\n}", "", "line 3 at position 1 \";\" expected but \"}\" found"},
      {"escape 012 is CR LF", "{a = \"x\\012y\";}", " {}\n/a = x\\r\\ny\n", ""},
      {"escape 012 after CR is LF", "{a = \"x\r\\012\";}", " {}\n/a = x\\r\\n\n", ""},
      {"escape 000 is nothing", "{a = \"x\\000y\";}", " {}\n/a = xy\n", ""},
      {"octal escape", "{a = \"\\011\";}", " {}\n/a = \t\n", ""},
      {"U escape", "{a = \"caf\\U00e9\";}", " {}\n/a = caf\xC3\xA9\n", ""},
      {"U escape surrogate pair", "{a = \"\\UD83D\\UDE00\";}", " {}\n/a = \xF0\x9F\x98\x80\n", ""},
      {"U escape lone surrogate", "{a = \"\\UD83Dx\";}", " {}\n/a = \xEF\xBF\xBDx\n", ""},
      {"U escape not hexadecimal", "{a = \"a\\Uzzzzb\";}", " {}\n/a = ab\n", ""},
      {"backslash n stays", "{a = \"a\\nb\";}", " {}\n/a = a\\\\nb\n", ""},
      {"two backslashes", "{a = \"a\\\\b\";}", " {}\n/a = a\\\\b\n", ""},
      {"escaped quote", "{a = \"say \\\"hi\\\"\";}", " {}\n/a = say \"hi\"\n", ""},
      {"backslash 0 without octal digits stays text", "{a = \"x\\0y\";}", " {}\n/a = x\\\\0y\n", ""},
      {"CR LF in a string is CR", "{a = \"x\r\ny\";}", " {}\n/a = x\\ry\n", ""},
      {"LF in a string stays", "{a = \"x\ny\";}", " {}\n/a = x\\ny\n", ""},
      {"string left open", "{a = \"abc", "", "Unexpected EOF"},
      {"256 deep", Deep(255), "", ""},
      {"300 deep", Deep(300), "", "Nesting too deep"},
      {"text after the root is not read", "{a = b;} junk ((", " {}\n/a = b\n", ""},
  };
  for (const TGrammarCase& c : cases) {
    // All rows share one test, so the trace is what names the failing row.
    SCOPED_TRACE(c.Name);
    const test::TGlyphsTreeResult result = ParseGlyphsTree(c.Text);
    // An empty Error means that the text must parse. Such a row may also leave Dump empty to skip
    // the comparison, as the 256 deep row does.
    if (c.Error.empty()) {
      EXPECT_EQ(result.Error, "");
      if (!c.Dump.empty()) {
        EXPECT_EQ(result.Dump, c.Dump);
      }
    } else {
      // Only a part has to match, so a row may leave out the position in front of the message. Its
      // Dump is not looked at.
      EXPECT_NE(result.Error.find(c.Error), std::string::npos) << result.Error;
    }
  }
}

TEST(GlyphsGrammar, SyntaxErrorsReachTheOutputWithTheirPlace) {
  const test::TGlyphsTreeResult result = ParseGlyphsTree("{\n a = (1 \"b\");\n}");
  // Stops the test here if the count is wrong, since the next line indexes the vector.
  ASSERT_EQ(result.Messages.size(), 1u);
  EXPECT_EQ(result.Messages[0], "[Error] (2: 9): Syntax error: Unexpected \"\"b\"\"");
  // The end of the text where more was needed is an error at the end.
  const test::TGlyphsTreeResult eof = ParseGlyphsTree("{a = b;\n");
  ASSERT_EQ(eof.Messages.size(), 1u);
  EXPECT_EQ(eof.Messages[0], "[Error] (2: 1): Syntax error: Unexpected EOF");
}

TEST(GlyphsTokens, DumpShowsKindsAndPlaces) {
  TTokenList<TGlyphsToken> tokens;
  const std::string text = "{a = \"b\";\n}";
  TGlyphsTokenizer().Tokenize(text, tokens);
  // Blanks and line breaks give no token but do move the places. A quoted token keeps its quotes,
  // and the end token stands one column after the last brace.
  EXPECT_EQ(tokens.DumpToString(),
            "[1:1] [CurlyBracketOpen] [{]\r\n[1:2] [Identifier] [a]\r\n[1:4] [Equal] [=]\r\n"
            "[1:6] [QuotedText] [\"b\"]\r\n[1:9] [Semicolon] [;]\r\n[2:1] [CurlyBracketClose] [}]\r\n"
            "[2:2] [<END-OF-DATA>] []\r\n");
}

// One item of a parsed text: the root's first child.
struct TItemFixture {
  // Tokenizes the member and not the argument, so the text lives as long as the tokens and a
  // caller may pass a temporary. Nothing is caught: a text that doesn't parse fails the test by
  // its exception.
  explicit TItemFixture(const std::string& aText) : Text(aText) {
    TGlyphsTokenizer().Tokenize(Text, Tokens);
    Parser = std::make_unique<TGlyphsParser>(Tokens, Output);
    Parser->ParseTreeOnly();
  }
  // Needed raises EInternalParserError for an absent key, so the dereference is never reached with
  // nothing found. The reference is good only while the fixture lives.
  TGlyphsItem& Item(const char* aKey) { return *Parser->Root().Children().Needed(aKey); }

  std::string Text;
  TTokenList<TGlyphsToken> Tokens;
  // Must be declared before Output, whose initializer uses it; members are built in the order they
  // are declared.
  TBaseCompilerOptions Options = kDefaultBaseCompilerOptions;
  TCompilerOutput<TGlyphsToken> Output{Options};
  // Declared last so that it is destroyed first, before the Tokens and Output it was built from.
  std::unique_ptr<TGlyphsParser> Parser;
};

TEST(GlyphsItems, Conversions) {
  TItemFixture f(
      "{c3 = (1,2,3); c4 = (255,0,0,128); c2 = (128,255); bits = (0,3,33); n = 42; e = \"\"; h = 00C0;"
      " f = 1.25; d = \"2019-05-01 12:30:15 +0000\"; u = \"{1,2}\"; t = abcdef; b = 1;"
      " p = (1,2,3,4,5,6,7,8,9,10); bad = 1x;}");
  // A list of three is not read as red, green and blue: (1,2,3) gives opaque black.
  EXPECT_EQ(f.Item("c3").ValueAsColor(), 0xFF000000u);
  // Four numbers are red, green, blue and alpha, and the alpha moves to the top byte: 128 is 0x80,
  // hence 0x80FF0000.
  EXPECT_EQ(f.Item("c4").ValueAsColor(), 0x80FF0000u);
  // Two numbers are a grey level and alpha: 128 fills all three colours with 0x80, and 255 makes
  // it opaque.
  EXPECT_EQ(f.Item("c2").ValueAsColor(), 0xFF808080u);
  // Bit numbers wrap at 32, so 33 sets bit 1 and the sum is 1 + 8 + 2 = 11.
  EXPECT_EQ(f.Item("bits").ValueAsBits(), (1u << 0) | (1u << 3) | (1u << 1));
  EXPECT_EQ(f.Item("n").ValueAsInteger(), 42);
  EXPECT_EQ(f.Item("e").ValueAsIntegerDef(), 0);
  EXPECT_EQ(f.Item("h").ValueAsHex(), 0xC0);
  EXPECT_DOUBLE_EQ(f.Item("f").ValueAsFloat(), 1.25);
  // 2019-05-01 is 42124 days after 1904-01-01.
  EXPECT_EQ(f.Item("d").ValueAsDate(), int64_t{42124} * 86400 + 12 * 3600 + 30 * 60 + 15);
  EXPECT_EQ(f.Item("u").ValueUncurled(), "1,2");
  // Text longer than a tag is cut to its first four characters.
  EXPECT_EQ(f.Item("t").ValueAsTag(), "abcd");
  EXPECT_TRUE(f.Item("b").ValueAsBoolean());
  EXPECT_EQ(f.Item("p").AsPanose()[9], 10);
  // A list without the ten numbers gives zeros; its first value, 1, is not taken over.
  EXPECT_EQ(f.Item("c3").AsPanose()[0], 0);
  // Digits followed by other characters raise an error; the leading 1 is not returned.
  EXPECT_THROW(f.Item("bad").ValueAsInteger(), EConvertError);
  EXPECT_THROW(f.Item("bad").ValueAsFloat(), EConvertError);
  EXPECT_THROW(f.Item("t").ValueAsDate(), EConvertError);
}

TEST(GlyphsItems, MetricKeysAndLookups) {
  TItemFixture f("{k1 = \"=|n\"; k2 = \"=o\"; k3 = x; fontMaster = ({name = a;});}");
  // The bar asks for the opposite side, so a left bearing refers to the right one of n. An advance
  // width has no opposite, and the next line expects empty text.
  EXPECT_EQ(f.Item("k1").ValueAsMetric("o", TMetricsPropertyFlag::mpLSB), "rsb(n)");
  EXPECT_EQ(f.Item("k1").ValueAsMetric("o", TMetricsPropertyFlag::mpAW), "");
  // A key that names the glyph it belongs to, here o, is written without the name.
  EXPECT_EQ(f.Item("k2").ValueAsMetric("o", TMetricsPropertyFlag::mpLSB), "lsb()");
  EXPECT_EQ(f.Item("k3").ValueAsMetric("o", TMetricsPropertyFlag::mpAW), "aw(x)");
  // EXPECT_THROW would not show the message, so the exception is caught by hand, and ADD_FAILURE
  // covers the case where nothing is raised.
  try {
    f.Parser->Root().Children().Needed("unitsPerEm");
    ADD_FAILURE();
  } catch (const EInternalParserError& e) {
    EXPECT_EQ(std::string(e.what()), "Key unitsPerEm not found.");
  }
  TGlyphsItem& master = *f.Item("fontMaster").Children()[0];
  try {
    master.Children().Needed("id");
    ADD_FAILURE();
  } catch (const EInternalParserError& e) {
    EXPECT_NE(std::string(e.what()).find("Key id not found in fontMaster -> "), std::string::npos) << e.what();
  }
  // The array entry has no key and adds an empty part to the path, hence the two blanks between
  // the arrows.
  EXPECT_EQ(master.Children().Needed("name")->Path(), "fontMaster ->  -> name");
}

TEST(GlyphsItems, Coordinates) {
  TVariationAxes axes;
  for (int i = 0; i < 3; ++i) axes.AddVariationAxis(-1);
  TItemFixture f("{two = (1,2); three = (1,2,3);}");
  TVarCoordinates c;
  // An absent key still fills the coordinates, with 100, 100 and 0 for these three axes.
  f.Parser->Root().Children().ValueAsCoordinates("missing", axes, c);
  EXPECT_EQ(c.Items(), (std::vector<float>{100, 100, 0}));
  f.Parser->Root().Children().ValueAsCoordinates("two", axes, c);
  // Two numbers don't fit three axes. None of them is kept, and the values left in c by the call
  // before are replaced with zeros.
  EXPECT_EQ(c.Items(), (std::vector<float>{0, 0, 0}));
  EXPECT_TRUE(f.Item("three").TryValueAsCoordinates(axes, c));
  EXPECT_EQ(c.Items(), (std::vector<float>{1, 2, 3}));
}

}  // namespace
}  // namespace vc
