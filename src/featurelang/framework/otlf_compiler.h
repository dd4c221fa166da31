#pragma once
// The front door of one compile request: everything outside the feature
// languages compiles feature text through this class (or through the
// compiler thread, which runs it on a worker). It picks the language
// compiler by type, hands it the options, the message sink, the progress
// and abort events, runs one of four operations and keeps the status:
//
//   TOpenTypeCompiler compiler(&font.FeatureSet());
//   compiler.Output().SetOnMessage(handler);
//   std::unique_ptr<TOpenTypeFeatureSet> set =
//       compiler.CompileFeatureSet(TOpenTypeCompilerType::dcOTLFD, text);
//   if (compiler.Status() == TCompileStatus::csSucceeded) {
//     ... take set; apply compiler.FontChanges() to the font ...
//   }
//
// A fresh language compiler serves every operation. Errors in the text
// are messages, not exceptions: the status says how it ended. Abort may
// be called from another thread; a whole-set compile stops at its next
// check point with csCancelled.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "featurelang/framework/compiler.h"
#include "featurelang/framework/compiler_output.h"
#include "featurelang/framework/otlf_compiler_base.h"
#include "featurelang/framework/otlf_compiler_font_changes.h"
#include "featurelang/framework/otlf_compiler_options.h"
#include "runtime/threading_progressthread.h"

namespace vc {

class TAbstractFeatureSetLookup;
class TFontContainer;
class TOpenTypeFeatureSet;

class TOpenTypeCompiler : public TObjectEx {
public:
  // aFeatureSet: the input set (not owned). Base options 7, compiler
  // options 240.
  explicit TOpenTypeCompiler(TOpenTypeFeatureSet* aFeatureSet);
  ~TOpenTypeCompiler() override;
  TOpenTypeCompiler(const TOpenTypeCompiler&) = delete;
  TOpenTypeCompiler& operator=(const TOpenTypeCompiler&) = delete;

  TBaseCompilerOptions BaseOptions() const { return fBaseOptions; }
  void SetBaseOptions(TBaseCompilerOptions aOptions) { fBaseOptions = aOptions; }
  TCompilerOutputDing& Output() { return fOutput; }
  TOTLFCompilerOptions Options() const { return fOptions; }
  void SetOptions(TOTLFCompilerOptions aOptions) { fOptions = aOptions; }
  TCompileStatus Status() const { return fCompileStatus.load(); }
  bool Aborted() const { return fAborted.load(); }
  TNotifyProgressEvent OnUpdateProgress;
  TOnCheckAbortEx OnCheckAbortEx;
  bool UseGlyphIds = false;    // VOLT: glyphs are given by id
  bool CaseSensitive = false;  // VOLT: names are case-sensitive
  std::string FEAPath;         // FEA: folder of included files
  TFontContainer* FontContainer = nullptr;  // FEA: the font the text names

  // A new feature set owned by the caller, or null unless csSucceeded.
  std::unique_ptr<TOpenTypeFeatureSet> CompileFeatureSet(TOpenTypeCompilerType aType, std::string_view aSource);
  // A new lookup in the input set beside aLookup (the lookup being edited),
  // its unnamed subtables named and its items sorted; null unless
  // csSucceeded (the input set then is as before).
  TAbstractFeatureSetLookup* CompileLookup(TOpenTypeCompilerType aType, TAbstractFeatureSetLookup* aLookup,
                                           std::string_view aSource);
  TAbstractFeatureSetLookup* CompileLookup(int aType, TAbstractFeatureSetLookup* aLookup, std::string_view aSource) {
    return CompileLookup(static_cast<TOpenTypeCompilerType>(aType), aLookup, aSource);
  }
  // Compiles and drops the result.
  void SyntaxCheckFeatureSet(TOpenTypeCompilerType aType, std::string_view aSource);
  void SyntaxCheckFeatureSet(int aType, std::string_view aSource) {
    SyntaxCheckFeatureSet(static_cast<TOpenTypeCompilerType>(aType), aSource);
  }
  // Compiles, then takes the new lookup out of the input set again and
  // rolls back every other change, so the set is exactly as before.
  void SyntaxCheckLookup(TOpenTypeCompilerType aType, TAbstractFeatureSetLookup* aLookup, std::string_view aSource);
  void SyntaxCheckLookup(int aType, TAbstractFeatureSetLookup* aLookup, std::string_view aSource) {
    SyntaxCheckLookup(static_cast<TOpenTypeCompilerType>(aType), aLookup, aSource);
  }
  // Any thread: marks the request aborted and the running language compile
  // cancelled.
  void Abort();

  // What the last compile would write into the font: filled only after
  // csSucceeded of a compile (never of a syntax check). The caller applies
  // it on the font's thread.
  TCompilerFontChanges& FontChanges() { return fFontChanges; }

private:
  // A new language compiler for aType with the events and options, or null
  // after the error "Unknown compiler type!" (status csFailed).
  bool CreateCompiler(TOpenTypeCompilerType aType);
  void DoCompileFeatureSet(TOpenTypeCompilerType aType, std::string_view aInput,
                           std::unique_ptr<TOpenTypeFeatureSet>& aOutput);
  void DoCompileLookup(TOpenTypeCompilerType aType, TAbstractFeatureSetLookup* aLookup, std::string_view aInput,
                       TAbstractFeatureSetLookup*& aResult);
  // The language compiler's abort check: asks OnCheckAbortEx; once
  // aborted, status csCancelled and ECompilerAborted.
  void CheckAbort();
  // Takes the language compiler's record after a successful compile.
  void TakeFontChanges();

  std::unique_ptr<TAbstractOTLFCompiler<>> fComp;
  // Guards fComp against Abort from another thread while it is replaced.
  std::mutex fCompLock;
  TOpenTypeFeatureSet* fFeatureSet;
  TBaseCompilerOptions fBaseOptions = kDefaultBaseCompilerOptions;
  TCompilerOutputDing fOutput;
  TOTLFCompilerOptions fOptions = kDefaultOTLFCompilerOptions;
  std::atomic<TCompileStatus> fCompileStatus{TCompileStatus::csInit};
  std::atomic<bool> fAborted{false};
  TCompilerFontChanges fFontChanges;
};

}  // namespace vc
