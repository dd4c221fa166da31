#pragma once
// The driver of the layout-language compilers: tokenize the whole text into
// the compiler's token list, let the language parser build a new feature
// set (or one lookup inside the input set) from it, and report the result
// with the elapsed time. A language compiler only says which tokenizer and
// which parser to create:
//
//   class TMyCompiler : public TAbstractOTLFCompiler<TMyToken> {
//     using TAbstractOTLFCompiler::TAbstractOTLFCompiler;
//     std::unique_ptr<TTokenizer<TMyToken>> CreateTokenizer() override { ... }
//     std::unique_ptr<TOTLFParserEntryPoints<TMyToken>> CreateParser() override { ... }
//   };
//   TMyCompiler compiler(&featureSet);
//   std::unique_ptr<TOpenTypeFeatureSet> result = compiler.CompileFeatureSet(text);
//   // result is null unless CompileStatus() == csSucceeded
//
// Errors in the text never raise out of a compile: the parser lists them in
// the output and raises EParserException, which the driver absorbs (status
// csFailed). ECompilerAborted from the abort check ends a whole-set compile
// as csCancelled. Any other exception passes on after the report.
//
// Compiler data does not outlive the compile: when a compile ends, every
// piece still on an object (of the result or of the input set) is taken
// off, so nothing keeps pointers into the compiler's token list. A lookup
// compile that does not succeed leaves the input set as it was: the new
// lookup is deleted and the parser's journal of other changes is rolled
// back, also when an exception passes on.
//
// TAbstractOTLFCompiler<> is the token-independent base every language
// compiler shares; code that does not know the token class holds that.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "featurelang/framework/compiler.h"
#include "featurelang/framework/otlf_compiler_font_changes.h"
#include "featurelang/framework/otlf_compiler_options.h"
#include "featurelang/framework/otlf_compiler_utils.h"
#include "featurelang/framework/parser_errors.h"
#include "featurelang/framework/tokenizer.h"
#include "layout/otlf_featureset.h"

namespace vc {

// The abort check: raises ECompilerAborted to stop the compile.
using TOnCheckAbort = std::function<void()>;
// Progress: the sender, a title and a percentage.
using TNotifyProgressEvent =
    std::function<void(TObjectEx* aSender, const std::string& aProgressTitle, int aProgressPercentage)>;

// What a lookup compile changed in the live feature set besides adding the
// lookup itself (classes and anchor classes it added, anchor values it
// wrote): one undo action per change, run newest first by RollBack.
class TLookupCompileJournal {
public:
  void Record(std::function<void()> aUndo) { fUndo.push_back(std::move(aUndo)); }
  // Runs the undo actions newest first and forgets them.
  void RollBack() {
    while (!fUndo.empty()) {
      std::function<void()> undo = std::move(fUndo.back());
      fUndo.pop_back();
      undo();
    }
  }
  void Clear() { fUndo.clear(); }
  bool Empty() const { return fUndo.empty(); }

private:
  std::vector<std::function<void()>> fUndo;
};

// What the driver needs of a layout parser (the language parsers implement
// it through their common base). The driver sets the options, the two
// events (whole-set compiles only) and the compile's compiler-data registry
// and journal before calling one entry point.
template <class T>
class TOTLFParserEntryPoints {
public:
  virtual ~TOTLFParserEntryPoints() = default;

  virtual void SetOptions(TOTLFCompilerOptions aOptions) = 0;
  virtual void SetOnCheckAbort(TOnCheckAbort aHandler) = 0;
  virtual void SetOnUpdateProgress(TNotifyProgressEvent aHandler) = 0;
  // The compile's compiler-data registry and lookup journal; both outlive
  // the parser.
  virtual void SetCompileContext(TCompilerDataRegistry& aCompilerData, TLookupCompileJournal& aJournal) = 0;
  // The compile's record of font writes (outlives the parser).
  virtual void SetFontChanges(TCompilerFontChanges& aFontChanges) = 0;

  // Fills the empty aFeatureSet from the text; false when the text was not
  // read (the driver reports that). Errors: listed, then EParserException.
  virtual bool ParseFeatureSet(TTokenList<T>& aTokens, TOpenTypeFeatureSet& aFeatureSet) = 0;
  // Adds the one lookup of the text to aFeatureSet and sets aLookup to it
  // as soon as it is added (so that the driver can take it out again when
  // the parse then fails); every other change to aFeatureSet goes into the
  // journal.
  virtual bool ParseLookup(TTokenList<T>& aTokens, TOpenTypeFeatureSet& aFeatureSet,
                           TAbstractFeatureSetLookup*& aLookup) = 0;
};

template <class T = void>
class TAbstractOTLFCompiler;

// The token-independent driver.
template <>
class TAbstractOTLFCompiler<void> : public TAbstractCompiler<TAbstractToken> {
  VC_EXCEPTION_CLASS(EAbstractCompilerError)

public:
  // aFeatureSet: the input set (not owned): its font serves a whole-set
  // compile, and a lookup compile adds its lookup to it.
  explicit TAbstractOTLFCompiler(TOpenTypeFeatureSet* aFeatureSet) : fFeatureSet(aFeatureSet) {}

  TOpenTypeFeatureSet* FeatureSet() const { return fFeatureSet; }
  TOTLFCompilerOptions Options() const { return fOptions; }
  void SetOptions(TOTLFCompilerOptions aOptions) { fOptions = aOptions; }
  void SetOnCheckAbort(TOnCheckAbort aHandler) { fOnCheckAbort = std::move(aHandler); }
  void SetOnUpdateProgress(TNotifyProgressEvent aHandler) { fOnUpdateProgress = std::move(aHandler); }

  // Compiles the text into a new feature set over the input set's font;
  // null unless the status is csSucceeded. A tokenizer exception passes on
  // before the compile starts.
  std::unique_ptr<TOpenTypeFeatureSet> CompileFeatureSet(std::string_view aInput);
  // Compiles the text of one lookup into a new lookup of the input set,
  // which stands in for aOrgLookup (the lookup being edited; it stays in
  // the set). The kind may change only within mark-to-base/mark-to-mark or
  // within the simple substitutions (a warning), and a new name must be
  // unique. Returns the new lookup, or null unless the status is
  // csSucceeded; then the new lookup is gone and the set's other changes
  // are rolled back.
  TAbstractFeatureSetLookup* CompileLookup(std::string_view aInput, TAbstractFeatureSetLookup* aOrgLookup);
  // Undoes, newest first, what the last lookup parse changed in the input
  // set besides adding its lookup.
  void RollBackLookupChanges() { fJournal.RollBack(); }
  // What the compile would write into the font; empty unless the last
  // compile succeeded.
  TCompilerFontChanges& FontChanges() { return fFontChanges; }

protected:
  // Tokenizes aInput into the compiler's token list (a compiler serves one
  // compile).
  virtual void Tokenize(std::string_view aInput) = 0;
  // A new feature set filled by the parser and prepared for use, or an
  // exception (the new set is freed then).
  virtual std::unique_ptr<TOpenTypeFeatureSet> RunFeatureSetParser() = 0;
  // Lets the parser add its lookup to the input set.
  virtual void RunLookupParser(TAbstractFeatureSetLookup*& aLookup) = 0;

  // The error "Parser failed, but without an error message", raised.
  [[noreturn]] void RaiseParserFailed();

  TOpenTypeFeatureSet* fFeatureSet;
  TOTLFCompilerOptions fOptions;
  TOnCheckAbort fOnCheckAbort;
  TNotifyProgressEvent fOnUpdateProgress;
  TCompilerDataRegistry fCompilerData;
  TLookupCompileJournal fJournal;
  TCompilerFontChanges fFontChanges;
};

// The driver over the token class T.
template <class T>
class TAbstractOTLFCompiler : public TAbstractOTLFCompiler<void> {
public:
  using TAbstractOTLFCompiler<void>::TAbstractOTLFCompiler;

  const TTokenList<T>& Tokens() const { return fTokens; }

protected:
  virtual std::unique_ptr<TTokenizer<T>> CreateTokenizer() = 0;
  // A parser over fTokens and fOutput.
  virtual std::unique_ptr<TOTLFParserEntryPoints<T>> CreateParser() = 0;

  void Tokenize(std::string_view aInput) override {
    std::unique_ptr<TTokenizer<T>> tokenizer = CreateTokenizer();
    tokenizer->Tokenize(aInput, fTokens);
  }

  std::unique_ptr<TOpenTypeFeatureSet> RunFeatureSetParser() override {
    std::unique_ptr<TOTLFParserEntryPoints<T>> parser = CreateParser();
    parser->SetOnUpdateProgress([this](TObjectEx* aSender, const std::string& aTitle, int aPercentage) {
      if (fOnUpdateProgress) fOnUpdateProgress(aSender, aTitle, aPercentage);
    });
    parser->SetOnCheckAbort([this] {
      if (fOnCheckAbort) fOnCheckAbort();
    });
    parser->SetOptions(fOptions);
    parser->SetCompileContext(fCompilerData, fJournal);
    parser->SetFontChanges(fFontChanges);
    auto set = std::make_unique<TOpenTypeFeatureSet>(fFeatureSet->FontContainer());
    if (!parser->ParseFeatureSet(fTokens, *set)) RaiseParserFailed();
    set->PrepareAfterCompile();
    return set;
  }

  void RunLookupParser(TAbstractFeatureSetLookup*& aLookup) override {
    std::unique_ptr<TOTLFParserEntryPoints<T>> parser = CreateParser();
    parser->SetOptions(fOptions);
    parser->SetCompileContext(fCompilerData, fJournal);
    parser->SetFontChanges(fFontChanges);
    parser->ParseLookup(fTokens, *fFeatureSet, aLookup);
  }

  TTokenList<T> fTokens;
};

}  // namespace vc
