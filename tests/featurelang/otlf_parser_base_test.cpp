/*
 * Defines a tiny statement language on the real parser base and uses it to test the services the
 * base gives to language parsers. ParserBaseTest tokenizes a text, builds a TBaseParser and
 * connects it to the shared registry, journal and message capture; Statements then carries the
 * text out on the feature set. The tests compare results and captured messages, positions
 * included. Parser must be called before fParser is used, and each call replaces the previous
 * parser.
 */
#include "featurelang/framework/otlf_parser_base.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gsub_single.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_lookuptypes.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "support/message_capture.h"
#include "support/test_font.h"
#include "support/test_language.h"
#include "variation/font_masters.h"

namespace vc {
namespace {

using test::TTestToken;
using test::TTestTokenizer;

// A language on the real parser base. Statements end with ";":
//   lookup NAME KIND;  (single, or empty: a placeholder without rules)
//   glyph NAME;  class NAME;  newclass NAME;  string "...";  progress N;  false;
class TBaseParser : public TAbstractOTLFParser<TTestToken> {
public:
  TBaseParser(TTokenList<TTestToken>& aTokens, TCompilerOutputBase& aOutput)
      : TAbstractOTLFParser(aTokens, aOutput), fWalker(aTokens, Errors()) {}
  // Reports without a token of their own are placed here. While a glyph is looked up this is the
  // argument, hence (1: 17) for nope.
  TTestToken* GetCurrentToken() const override { return fWalker.Pivot(); }
  std::vector<std::string> Strings;
  std::vector<bool> Glyphs;
  TAbstractFeatureSetLookup* Made = nullptr;

protected:
  bool DoParseFeatureSet(TTokenList<TTestToken>&, TOpenTypeFeatureSet&) override { return Statements(nullptr); }
  bool DoParseLookup(TTokenList<TTestToken>&, TAbstractFeatureSetLookup*& aLookup) override {
    return Statements(&aLookup);
  }

private:
  // Raises when the text has ended, so the caller can use the token without a check.
  TTestToken* Step() {
    fWalker.NextCheckEOF();
    return fWalker.Pivot();
  }
  // aLookup is null for a feature set parse. Running out of text between statements is the normal
  // end and returns true; within a statement it raises.
  bool Statements(TAbstractFeatureSetLookup** aLookup) {
    while (fWalker.Next()) {
      const std::string word = fWalker.Pivot()->Value();
      TTestToken* arg = word == "false" ? nullptr : Step();
      if (word == "lookup") {
        TTestToken* kind = Step();
        // "single" gives a lookup of known kind, while another word gives a placeholder whose kind
        // is still open.
        TAbstractFeatureSetLookup* l = kind->Value() == "single" ? fFeatureSet->AddLookup(lkGSUBSingle)
                                                                 : fFeatureSet->AddLookup(&TCompilerLookup::New);
        l->SetName(arg->Value());
        // Attached at the name token, this data gives later hints their position, such as (1: 8)
        // for b in "lookup b single;".
        SetDeclarationData(l, arg);
        fLookupOrderList.push_back(arg->Value());
        Made = l;
        if (aLookup) *aLookup = l;
      } else if (word == "glyph") {
        Glyphs.push_back(FindGlyph(arg->Value()) != nullptr);
      } else if (word == "class") {
        GetGlyphClass(arg->Value(), false);
      } else if (word == "newclass") {
        SetDeclarationData(fFeatureSet->GlyphClasses().ForceByName(arg->Value()), arg);
      } else if (word == "string") {
        Strings.push_back(ParseString(arg));
      } else if (word == "progress") {
        UpdateProgress(std::stoi(arg->Value()));
      } else if (word == "false") {
        // Leaves before the ";" is read. The false result keeps the base from running its passes.
        return false;
      }
      if (Step()->Value() != ";") Errors().RaiseExpectError(fWalker.Pivot(), ";");
    }
    return true;
  }
  TTokenWalker<TTestToken> fWalker;
};

class ParserBaseTest : public ::testing::Test {
public:
  void SetUp() override {
    fOutput.SetOnMessage(fCapture.Handler());
  }
  void TearDown() override {
    // The parser goes first because it was connected to fData. The data is then detached while the
    // font and fSet still exist.
    fParser.reset();
    fData.DetachAll();
  }
  // Strings, Glyphs and Made start afresh with the new parser, but captured messages, progress,
  // compiler data and journal carry over from one call to the next.
  TBaseParser& Parser(const std::string& aText, TOTLFCompilerOptions aOptions = {}) {
    fTokens.Clear();
    TTestTokenizer().Tokenize(aText, fTokens);
    fParser = std::make_unique<TBaseParser>(fTokens, fOutput);
    fParser->SetOptions(aOptions);
    fParser->SetCompileContext(fData, fJournal);
    fParser->SetOnUpdateProgress([this](TObjectEx*, const std::string& aTitle, int aPercent) {
      fProgress += aTitle + " " + std::to_string(aPercent) + ";";
    });
    return *fParser;
  }
  // Parses the whole text into a new set over the font; the messages, and
  // "raised" after them when the parse ended by a syntax error.
  std::string ParseSet(const std::string& aText, TOTLFCompilerOptions aOptions = {}, bool* aResult = nullptr) {
    fCapture.Clear();
    fSet = std::make_unique<TOpenTypeFeatureSet>(fFont.get());
    std::string out;
    try {
      const bool result = Parser(aText, aOptions).ParseFeatureSet(fTokens, *fSet);
      if (aResult) *aResult = result;
    } catch (const EParserException&) {
      out = "raised";
    }
    // Checked after a raised error too: an update begun by the parse has to be ended on both ways
    // out.
    EXPECT_EQ(fSet->UpdateCount(), 0);
    return fCapture.Lines() + out;
  }

  test::TTestFont fFont{8};
  std::unique_ptr<TOpenTypeFeatureSet> fSet;
  TTokenList<TTestToken> fTokens;
  TBaseCompilerOptions fOptions = kDefaultBaseCompilerOptions;
  TCompilerOutput<TTestToken> fOutput{fOptions};
  test::TMessageCapture fCapture;
  TCompilerDataRegistry fData;
  TLookupCompileJournal fJournal;
  std::unique_ptr<TBaseParser> fParser;
  std::string fProgress;
};

TEST_F(ParserBaseTest, FeatureSetParsesRunThePassesOnlyWhenTheTextWasRead) {
  bool result = true;
  // This lookup is unreferenced too, yet no hint appears, because the false result skips the
  // passes.
  EXPECT_EQ(ParseSet("lookup a single; false;", {}, &result), "");
  EXPECT_FALSE(result);
  // Read: the passes run (the lookup is unreferenced; the order applies).
  EXPECT_EQ(ParseSet("lookup b single; lookup a single;", {}, &result),
            "[Hint] (1: 8): Unreferenced lookup \"b\"\n[Hint] (1: 25): Unreferenced lookup \"a\"\n"
            "[Hint] (1: 25): Identical lookups found \"b\" and \"a\"\n");
  EXPECT_TRUE(result);
  // The text ends where the kind should be, so the error is at column 9, just behind the name.
  EXPECT_EQ(ParseSet("lookup a", {}, &result),
            "[Error] (1: 9): Syntax error: Declaration expected but end of file found\nraised");
}

TEST_F(ParserBaseTest, MissingGlyphsAndClassesFollowTheOption) {
  const TOTLFCompilerOptions lenient{TOTLFCompilerOption::loMissingGlyphIsWarning};
  EXPECT_EQ(ParseSet("glyph g2; glyph nope; glyph g3;", lenient), "[Warning] (1: 17): Glyph \"nope\" not found\n");
  // With the option a missing glyph only warns and parsing goes on to g3; without it the second
  // statement ends the parse.
  EXPECT_EQ(fParser->Glyphs, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(ParseSet("glyph g2; glyph nope; glyph g3;"), "[Error] (1: 17): Syntax error: Glyph \"nope\" not found\nraised");
  EXPECT_EQ(ParseSet("class nope;", lenient), "[Warning] (1: 7): Class \"nope\" not found\n");
  // This parser is never run, so it has no current token and the messages below carry no position.
  Parser("x");
  fCapture.Clear();
  fParser->SetOptions(lenient);
  // The option softens only what is missing. A malformed class name or codepoint still raises, and
  // so does a missing index when the last argument is true.
  EXPECT_THROW(fParser->ReportNotFound("9x", TNotFoundKind::nfInvalidClassName, false), EParserException);
  EXPECT_THROW(fParser->ReportNotFound("q", TNotFoundKind::nfInvalidCodepoint, false), EParserException);
  EXPECT_THROW(fParser->ReportNotFound("q", TNotFoundKind::nfGlyphIndexNotFound, true), EParserException);
  fParser->ReportNotFound("99", TNotFoundKind::nfGlyphIndexNotFound, false);
  EXPECT_EQ(fCapture.Lines(),
            "[Error] : Syntax error: \"9x\" is not a valid class name\n[Error] : Syntax error: \"q\" is not a valid "
            "codepoint\n[Error] : Syntax error: Glyph index \"q\" not found\n[Warning] : Glyph index \"99\" not found\n");
}

TEST_F(ParserBaseTest, StringsAndProgress) {
  EXPECT_EQ(ParseSet("string \"  a b \"; string \"   \"; progress 0; progress 40; progress 40; progress 70;"),
            "[Warning] (1: 25): Empty string\n");
  // Blanks at the ends are trimmed and inner ones kept, so "  a b " becomes "a b". A string of
  // blanks becomes empty with a warning, and the parse goes on.
  EXPECT_EQ(fParser->Strings, (std::vector<std::string>{"a b", ""}));
  // The opening 0 and the repeated 40 cause no call; the handler sees progress only when it has
  // moved.
  EXPECT_EQ(fProgress, "Parsing 40;Parsing 70;");
  EXPECT_EQ(ParseSet("string \"open"), "[Error] (1: 8): Syntax error: Unterminated string\nraised");
  Parser("\"");
  // One quote is both first and last character of this token, so testing the two ends alone would
  // take it for a closed string.
  TTestToken quote(1, 1);
  quote.Set(test::TTestTokenType::ttQuotedText, "\"");
  EXPECT_THROW(fParser->ParseString(&quote), EParserException);
}

TEST_F(ParserBaseTest, LookupParsesResolveAndJournal) {
  // ParseLookup works here on the font's own set, which outlives the parse, so classes it adds are
  // undone through the journal.
  TOpenTypeFeatureSet& live = fFont->FeatureSet();
  const int classes = live.GlyphClasses().Count();
  // A known type: no resolution.
  TAbstractFeatureSetLookup* lookup = nullptr;
  EXPECT_TRUE(Parser("newclass extra; lookup l single;").ParseLookup(fTokens, live, lookup));
  EXPECT_EQ(lookup, fParser->Made);
  EXPECT_EQ(lookup->GetLookupKind(), lkGSUBSingle);
  // The class it added is journaled, the lookup is the driver's to delete.
  fJournal.RollBack();
  EXPECT_EQ(live.GlyphClasses().Count(), classes);
  EXPECT_EQ(live.Lookups().IndexOf(lookup), 0);
  live.DeleteLookup(lookup);
  fData.DetachAll();
  // A placeholder without rules stays and is returned.
  lookup = nullptr;
  EXPECT_TRUE(Parser("lookup p empty;").ParseLookup(fTokens, live, lookup));
  EXPECT_NE(dynamic_cast<TCompilerLookup*>(lookup), nullptr);
  // A failing parse journals too.
  lookup = nullptr;
  // The last "lookup" has no name, so the parse raises after the class was added. The class stays
  // in the set until the caller rolls back.
  EXPECT_THROW(Parser("newclass more; lookup q single; lookup").ParseLookup(fTokens, live, lookup), EParserException);
  EXPECT_NE(live.GlyphClasses().GetClassByName("more"), nullptr);
  fJournal.RollBack();
  EXPECT_EQ(live.GlyphClasses().GetClassByName("more"), nullptr);
}

TEST_F(ParserBaseTest, CheckSimpleItemAndPairOverlap) {
  Parser("x");
  TOpenTypeFeatureSet& set = fFont->FeatureSet();
  auto* lookup = set.AddLookup(lkGSUBSingle);
  auto* sub = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(lookup->AddSubTable("s"));
  auto g = [&](int aId) { return set.GlyphClasses().ForceByGlyphId(aId); };
  auto item = [&](std::vector<int> aIn, std::vector<int> aOut) {
    auto* rule = new TGSUBSimpleItem(&set);
    for (int i : aIn) rule->Input().Add(g(i));
    for (int o : aOut) rule->Output().Add(g(o));
    return std::unique_ptr<TGSUBSimpleItem>(rule);
  };
  // The duplicate cases below run into this rule, g1 to g2. release hands its ownership to the
  // subtable.
  sub->Items().Add(item({1}, {2}).release());
  struct TCase {
    const char* Name;
    std::vector<int> In, Out;
    bool IgnoreSingles;
    bool Skipped;
    std::string Message;
  };
  // Skipped is the expected return value, true meaning the rule should be left out. Deleting g4
  // draws a hint but is kept. g1 to g3 is skipped because g1 to g2 already takes that input,
  // unless IgnoreSingles is set.
  const std::vector<TCase> cases = {
      {"nothing", {}, {}, false, true, "[Hint] : Empty substitution declaration\n"},
      {"no input", {}, {3}, false, true, "[Warning] : Incomplete substitution declaration\n"},
      {"deletion", {4}, {}, false, false, "[Hint] : Glyph deletion is not recommended\n"},
      {"useless", {5}, {5}, false, true, "[Warning] : Possible useless entry as input and output are the same: g5\n"},
      {"duplicate input", {1}, {3}, false, true, "[Warning] : Unreachable entry due to duplicate input: g1\n"},
      {"duplicate single ignored", {1}, {3}, true, false, ""},
      {"new input", {6}, {7}, false, false, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    fCapture.Clear();
    // The item is a temporary that dies with this statement. It is not added to the subtable, so
    // the cases do not affect each other.
    EXPECT_EQ(fParser->CheckSimpleItem(nullptr, *sub, *item(c.In, c.Out), c.IgnoreSingles), c.Skipped);
    EXPECT_EQ(fCapture.Lines(), c.Message);
  }

  auto* pairs = set.AddLookup(lkGPOSPairAdjustment);
  auto* classSub = dynamic_cast<TGPOSPairLookupSub*>(pairs->AddSubTable("c"));
  auto cls = [&](const std::string& aName, std::vector<int> aIds) {
    std::unique_ptr<TGlyphClass> c = set.GlyphClasses().AddGlyphClass(TGlyphClassSource::gcsUser, aName);
    for (int id : aIds) c->Glyphs().Add(fFont->Items(id));
    // The raw pointer is taken before release, since the set's class list owns the class from the
    // next line on.
    TGlyphClass* r = c.get();
    set.GlyphClasses().Add(c.release());
    return r;
  };
  TGlyphClass* a = cls("A", {1, 2});
  TGlyphClass* b = cls("B", {3});
  classSub->Items().Add(new TGPOSPair(&set, a, b));
  classSub->Items().Add(new TGPOSPair(&set, cls("C", {4}), cls("D", {5, 6})));
  struct TPairCase {
    const char* Name;
    TGlyphClass* First;
    TGlyphClass* Second;
    bool GlyphPairs;
    std::string Message;
  };
  // Different classes that share a glyph overlap: A2 {2, 7} shares 2 with A {1, 2}, and D2 {6}
  // lies within D {5, 6}. Using the very same class again is no overlap.
  const std::vector<TPairCase> pairCases = {
      {"equal classes", a, b, false, ""},
      {"overlapping first", cls("A2", {2, 7}), cls("E", {7}), false,
       "[Warning] : Class overlap detected in first of pair \"@A2\", \"@A\"\n"},
      {"overlapping second", cls("F", {7}), cls("D2", {6}), false,
       "[Warning] : Class overlap detected in second of pair \"@D2\", \"@D\"\n"},
      {"glyph-pair subtable", cls("A3", {2, 7}), b, true, ""},
  };
  for (const TPairCase& c : pairCases) {
    SCOPED_TRACE(c.Name);
    fCapture.Clear();
    // Set for each case, as the check applies to class pairs only: A3 {2, 7} meets A just as A2
    // does, yet a glyph-pair subtable reports nothing.
    classSub->SetPairPosFormat1(c.GlyphPairs);
    TGPOSPair pair(&set, c.First, c.Second);
    fParser->CheckPairOverlap(nullptr, *classSub, pair);
    EXPECT_EQ(fCapture.Lines(), c.Message);
  }
}

TEST(ParserBase, StripTempPrefix) {
  EXPECT_EQ(TAbstractOTLFParser<>::StripTempPrefix("___TMP_PRSR_kern1"), "kern1");
  EXPECT_EQ(TAbstractOTLFParser<>::StripTempPrefix("kern"), "kern");
  // The prefix counts only at the start of a name; further in, it is left alone.
  EXPECT_EQ(TAbstractOTLFParser<>::StripTempPrefix("x___TMP_PRSR_"), "x___TMP_PRSR_");
}

}  // namespace
}  // namespace vc
