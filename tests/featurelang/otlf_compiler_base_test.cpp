#include "featurelang/framework/otlf_compiler_base.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "layout/otlf_featureset.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_lookuptypes.h"
#include "runtime/streams_stream.h"
#include "support/message_capture.h"
#include "support/test_font.h"
#include "support/test_parser.h"

namespace vc {
namespace {

using test::TTestCompiler;

// The messages one a line, the elapsed time written as "*".
std::string Lines(const test::TMessageCapture& aCapture) {
  std::string out;
  for (const test::TCapturedMessage& m : aCapture.Messages) {
    if (m.Text.rfind("Elapsed time: ", 0) == 0 && m.Text.size() >= 25 && std::isdigit(static_cast<unsigned char>(m.Text[14])))
      out += "Elapsed time: *\n";
    else
      out += FormatCompilerMessage(m.Level, m.Text, m.Line, m.Col) + "\n";
  }
  return out;
}

std::vector<uint8_t> StreamBytes(TOpenTypeFeatureSet& aSet) {
  TMemoryStream stream;
  aSet.SaveToProjectStreamRecent(stream);
  return stream.Bytes();
}

// Every object of the set that can carry compiler data carries none.
bool NoUserData(TOpenTypeFeatureSet& aSet) {
  for (const TAbstractFeatureSetLookup* l : aSet.Lookups())
    if (l->UserData()) return false;
  for (const TGlyphClass* c : aSet.GlyphClasses())
    if (c->UserData()) return false;
  return true;
}

struct TLookupCompile {
  TOpenTypeFeatureSet Set{nullptr};
  TAbstractFeatureSetLookup* Org = nullptr;
  test::TMessageCapture Capture;
  TCompileStatus Status = TCompileStatus::csInit;
  TAbstractFeatureSetLookup* Result = nullptr;

  TLookupCompile(TLookupKind aOrgKind, const std::string& aOrgName) {
    Org = Set.AddLookup(aOrgKind);
    Org->SetName(aOrgName);
    Set.AddLookup(lkGSUBSingle)->SetName("other");
  }
  void Compile(const std::string& aText) {
    TTestCompiler compiler(&Set);
    compiler.Output().SetOnMessage(Capture.Handler());
    Result = compiler.CompileLookup(aText, Org);
    Status = compiler.CompileStatus();
  }
};

TEST(OTLFCompiler, LookupCompileKindChanges) {
  struct TCase {
    TLookupKind Org;
    std::string Text;
    bool Succeeds;
    std::string Lines;
  };
  const std::vector<TCase> cases = {
      {lkGSUBSingle, "lookup edited ligature;", true,
       "[Warning] : Lookuptype has changed from \"SingleSubstitution\" to \"Ligature\"\nElapsed time: *\nSucceeded\n"},
      {lkGSUBSingle, "lookup edited single;", true, "Elapsed time: *\nSucceeded\n"},
      {lkGPOSPairAdjustment, "lookup edited singlepos;", false,
       "[Error] : Cannot change lookuptype from \"PairAdjustment\" to \"SingleAdjustment\"\nElapsed time: *\nFailed\n"},
      {lkGPOSMarkToBase, "lookup edited mark2mark;", true,
       "[Warning] : Lookuptype has changed from \"MarkToBase\" to \"MarkToMark\"\nElapsed time: *\nSucceeded\n"},
      {lkGPOSMarkToBase, "lookup edited mark2lig;", false,
       "[Error] : Cannot change lookuptype from \"MarkToBase\" to \"MarkToLigature\"\nElapsed time: *\nFailed\n"},
      {lkGSUBMultiple, "lookup edited pair;", false,
       "[Error] : Cannot change lookuptype from \"MultipleSubstitution\" to \"PairAdjustment\"\nElapsed time: *\nFailed\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text + " over " + LookupTypeToString(c.Org));
    TLookupCompile run(c.Org, "edited");
    run.Compile(c.Text);
    EXPECT_EQ(Lines(run.Capture), c.Lines);
    EXPECT_EQ(run.Status, c.Succeeds ? TCompileStatus::csSucceeded : TCompileStatus::csFailed);
    EXPECT_EQ(run.Result != nullptr, c.Succeeds);
    EXPECT_EQ(run.Set.Lookups().Count(), c.Succeeds ? 3 : 2);
    if (run.Result) {
      EXPECT_EQ(run.Set.Lookups().IndexOf(run.Result), 2);
    }
    EXPECT_TRUE(NoUserData(run.Set));
  }
}

TEST(OTLFCompiler, LookupCompileNameMustStayOrBeUnique) {
  struct TCase {
    std::string Text;
    bool Succeeds;
    std::string Error;
  };
  const std::vector<TCase> cases = {
      {"lookup edited single;", true, ""},
      {"lookup fresh single;", true, ""},
      {"lookup other single;", false, "[Error] : Lookup name \"other\" is not unique\n"},
      {"lookup Edited single;", false, "[Error] : Lookup name \"Edited\" is not unique\n"},
      {"lookup \"\" single;", false, "[Error] : Lookup name \"\" is not unique\n"},
      {"lookup \"  \" single;", false, "[Error] : Lookup name \"  \" is not unique\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TLookupCompile run(lkGSUBSingle, "edited");
    run.Compile(c.Text);
    EXPECT_EQ(run.Status, c.Succeeds ? TCompileStatus::csSucceeded : TCompileStatus::csFailed);
    EXPECT_EQ(run.Result != nullptr, c.Succeeds);
    EXPECT_EQ(Lines(run.Capture), c.Error + "Elapsed time: *\n" + (c.Succeeds ? "Succeeded\n" : "Failed\n"));
    EXPECT_EQ(run.Set.Lookups().Count(), c.Succeeds ? 3 : 2);
  }
}

TEST(OTLFCompiler, AFailedOrBrokenLookupCompileLeavesTheSetAsItWas) {
  struct TCase {
    std::string Text;
    bool Passes;  // the exception passes on
    std::string Lines;
  };
  const std::vector<TCase> cases = {
      {"class extra; lookup edited pair;", false,
       "[Error] : Cannot change lookuptype from \"SingleSubstitution\" to \"PairAdjustment\"\nElapsed time: *\nFailed\n"},
      {"class extra; lookup edited single; fail;", false,
       "[Error] (1: 36): Syntax error: Bad statement\nElapsed time: *\nFailed\n"},
      {"class extra; lookup edited single; throw;", true, "Elapsed time: *\nFailed\n"},
      {"class extra; lookup edited", false,
       "[Error] (1: 27): Syntax error: Declaration expected but end of file found\nElapsed time: *\nFailed\n"},
      {"class extra;", false,
       "[Error] : Parser failed, but without an error message\nElapsed time: *\nFailed\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TLookupCompile run(lkGSUBSingle, "edited");
    const std::vector<uint8_t> before = StreamBytes(run.Set);
    const int classes = run.Set.GlyphClasses().Count();
    if (c.Passes) {
      EXPECT_THROW(run.Compile(c.Text), Exception);
    } else {
      run.Compile(c.Text);
      EXPECT_EQ(run.Status, TCompileStatus::csFailed);
    }
    EXPECT_EQ(run.Result, nullptr);
    EXPECT_EQ(Lines(run.Capture), c.Lines);
    EXPECT_EQ(run.Set.Lookups().Count(), 2);
    EXPECT_EQ(run.Set.GlyphClasses().Count(), classes);
    EXPECT_EQ(run.Set.GlyphClasses().GetClassByName("extra"), nullptr);
    EXPECT_EQ(StreamBytes(run.Set), before);
    EXPECT_TRUE(NoUserData(run.Set));
  }
}

// A lookup compile that writes glyph anchors (moving existing ones, adding
// sets of an existing and of a new anchor class, giving a glyph its first
// anchors) and then fails leaves every anchor, anchor class and class as it
// was; one that succeeds keeps what it wrote.
TEST(OTLFCompiler, ALookupCompileThatFailsGivesTheGlyphAnchorsBack) {
  const std::string writes = "class extra; anchor g1 top 0 50 60; anchor g1 bottom 0 7 70; anchor g2 top 1 30 400; "
                             "anchor g5 bottom 1 5 5; anchor g1 top 0 51 61; ";
  struct TCase {
    std::string Tail;
    bool Passes;  // the exception passes on
    bool Succeeds;
  };
  const std::vector<TCase> cases = {
      {"lookup edited pair;", false, false},
      {"lookup edited single; fail;", false, false},
      {"lookup edited single; throw;", true, false},
      {"lookup edited single; anchor g3 top", false, false},
      {"lookup edited ligature;", false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Tail);
    test::TTestFont font(8);
    TOpenTypeFeatureSet& set = font->FeatureSet();
    TAbstractFeatureSetLookup* org = set.AddLookup(lkGSUBSingle);
    org->SetName("edited");
    TAnchorClass* top = set.AnchorClasses().ForceClass("top");
    TGlyphAnchors& anchors = set.Anchors();
    auto put = [&](int aGlyph, bool aMark, int16_t aX, int16_t aY) {
      TOTGPOSAnchor* a = anchors.ForceAnchor(font->Items(aGlyph), top, aMark, 0, nullptr);
      a->SetXCoord(aX);
      a->SetYCoord(aY);
    };
    put(4, false, 1, 2);
    put(1, false, 10, 20);
    put(2, true, 0, 500);
    const std::vector<uint8_t> before = StreamBytes(set);

    TTestCompiler compiler(&set);
    TAbstractFeatureSetLookup* result = nullptr;
    if (c.Passes) {
      EXPECT_THROW(compiler.CompileLookup(writes + c.Tail, org), Exception);
    } else {
      result = compiler.CompileLookup(writes + c.Tail, org);
    }
    EXPECT_EQ(result != nullptr, c.Succeeds);
    if (!c.Succeeds) {
      EXPECT_EQ(StreamBytes(set), before);
      EXPECT_EQ(set.AnchorClasses().Count(), 1);
      EXPECT_EQ(anchors.Count(), 3);
      EXPECT_EQ(anchors.IndexOfGlyph(font->Items(1)), 1);
      EXPECT_EQ(set.GlyphClasses().GetClassByName("extra"), nullptr);
      continue;
    }
    TOTGPOSAnchor* moved = anchors.FindAnchor(font->Items(1), top, false, 0, nullptr);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->XCoord(), 51);
    EXPECT_EQ(moved->YCoord(), 61);
    EXPECT_EQ(anchors.Count(), 4);
    EXPECT_EQ(set.AnchorClasses().Count(), 2);
    EXPECT_TRUE(NoUserData(set));
  }
}

struct TSetCompile {
  TOpenTypeFeatureSet Input{nullptr};
  test::TMessageCapture Capture;
  std::vector<int> Progress;
  TCompileStatus Status = TCompileStatus::csInit;
  std::unique_ptr<TOpenTypeFeatureSet> Result;

  // The abort check cancels once armed (as the front door's does after the
  // user cancelled); "abort;" in the text asks it.
  bool AbortArmed = false;

  void Compile(const std::string& aText, uint64_t aBaseOptions = 7) {
    AbortArmed = aText.find("abort;") != std::string::npos;
    TTestCompiler compiler(&Input);
    compiler.SetBaseOptions(TBaseCompilerOptions::FromBits(aBaseOptions));
    compiler.Output().SetOnMessage(Capture.Handler());
    compiler.SetOnUpdateProgress([this](TObjectEx*, const std::string& aTitle, int aPercent) {
      EXPECT_EQ(aTitle, "Parsing");
      Progress.push_back(aPercent);
    });
    compiler.SetOnCheckAbort([this, &compiler] {
      if (!AbortArmed) return;
      compiler.SetCompileStatus(TCompileStatus::csCancelled);
      throw ECompilerAborted("Aborted");
    });
    Result = compiler.CompileFeatureSet(aText);
    Status = compiler.CompileStatus();
  }
};

TEST(OTLFCompiler, FeatureSetCompileOutcomes) {
  struct TCase {
    std::string Text;
    uint64_t Options;
    TCompileStatus Status;
    std::string Lines;
  };
  const std::vector<TCase> cases = {
      {"lookup a single; class c; progress 40;", 7, TCompileStatus::csSucceeded,
       "[Hint] (1: 8): Unreferenced lookup \"a\"\n[Hint] (1: 24): Unreferenced class \"c\"\nElapsed time: *\nSucceeded\n"},
      {"lookup a single; class c; progress 40;", 0, TCompileStatus::csSucceeded, ""},
      {"lookup a single; fail;", 7, TCompileStatus::csFailed,
       "[Error] (1: 18): Syntax error: Bad statement\nElapsed time: *\nFailed\n"},
      {"lookup a single; fail;", 0, TCompileStatus::csFailed, "[Error] (1: 18): Syntax error: Bad statement\n"},
      {"lookup a single; false;", 7, TCompileStatus::csFailed,
       "[Error] : Parser failed, but without an error message\nElapsed time: *\nFailed\n"},
      {"lookup a single; abort; lookup b single;", 7, TCompileStatus::csCancelled, "Elapsed time: *\nCancelled\n"},
      {"lookup a", 7, TCompileStatus::csFailed,
       "[Error] (1: 9): Syntax error: Declaration expected but end of file found\nElapsed time: *\nFailed\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TSetCompile run;
    run.Compile(c.Text, c.Options);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_EQ(run.Result != nullptr, c.Status == TCompileStatus::csSucceeded);
    EXPECT_EQ(Lines(run.Capture), c.Lines);
    EXPECT_EQ(run.Input.Lookups().Count(), 0);
    if (run.Result) {
      EXPECT_NE(run.Result.get(), &run.Input);
      EXPECT_EQ(run.Result->FontContainer(), run.Input.FontContainer());
      EXPECT_TRUE(NoUserData(*run.Result));
      EXPECT_EQ(run.Progress, std::vector<int>{40});
    }
  }
}

TEST(OTLFCompiler, OtherExceptionsPassOnAfterTheReport) {
  TSetCompile run;
  EXPECT_THROW(run.Compile("lookup a single; throw;"), Exception);
  EXPECT_EQ(Lines(run.Capture), "Elapsed time: *\nFailed\n");
  EXPECT_EQ(run.Result, nullptr);
}

TEST(OTLFCompiler, ALookupCompileHasNoProgressOrAbortCheck) {
  TOpenTypeFeatureSet set(nullptr);
  TAbstractFeatureSetLookup* org = set.AddLookup(lkGSUBSingle);
  org->SetName("edited");
  TTestCompiler compiler(&set);
  int calls = 0;
  compiler.SetOnUpdateProgress([&](TObjectEx*, const std::string&, int) { ++calls; });
  compiler.SetOnCheckAbort([&] { ++calls; });
  EXPECT_NE(compiler.CompileLookup("lookup edited single; progress 50; abort;", org), nullptr);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(compiler.CompileStatus(), TCompileStatus::csSucceeded);
}

}  // namespace
}  // namespace vc
