/*
 * Runs one request to compile or syntax-check feature text through a fresh language compiler.
 * CreateCompiler builds and wires it, the DoCompile methods run it and copy its status, and the
 * public operations decide what becomes of the result and the recorded font changes. fComp stays
 * alive after the run because the font changes and the undo journal are still fetched from it.
 * Another thread reaches the run through the atomic fAborted and, under fCompLock, through fComp.
 */
#include "featurelang/framework/otlf_compiler.h"

#include "featurelang/fea/fea_compiler.h"
#include "featurelang/otlfd/otlfd_compiler.h"
#include "featurelang/volt/volt_compiler.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookups.h"

namespace vc {

// fBaseOptions is declared before fOutput, so its default is in place when fOutput is built from
// it; the order of the declarations matters.
TOpenTypeCompiler::TOpenTypeCompiler(TOpenTypeFeatureSet* aFeatureSet)
    : fFeatureSet(aFeatureSet), fOutput(fBaseOptions) {}

TOpenTypeCompiler::~TOpenTypeCompiler() = default;

// The new compiler is set up in a local variable and reaches fComp only when it is complete, so
// Abort cannot meet a half-configured one.
bool TOpenTypeCompiler::CreateCompiler(TOpenTypeCompilerType aType) {
  std::unique_ptr<TAbstractOTLFCompiler<>> compiler;
  switch (aType) {
    case TOpenTypeCompilerType::dcOTLFD:
      compiler = std::make_unique<TOTLFDCompiler>(fFeatureSet);
      break;
    case TOpenTypeCompilerType::dcFEA: {
      auto fea = std::make_unique<TFEACompiler>(fFeatureSet);
      fea->FEAPath = FEAPath;
      fea->FontContainer = FontContainer;
      compiler = std::move(fea);
      break;
    }
    case TOpenTypeCompilerType::dcVOLT: {
      auto volt = std::make_unique<TVOLTCompiler>(fFeatureSet);
      if (UseGlyphIds) volt->VOLTOptions.Include(TVOLTParserOption::vpoUseGlyphIds);
      if (CaseSensitive) volt->VOLTOptions.Include(TVOLTParserOption::vpoCaseSensitive);
      compiler = std::move(volt);
      break;
    }
    default:
      break;
  }
  if (!compiler) {
    {
      std::lock_guard<std::mutex> lock(fCompLock);
      fComp.reset();
    }
    fOutput.AddError(nullptr, std::string("Unknown compiler type!"));
    fCompileStatus = TCompileStatus::csFailed;
    return false;
  }
  compiler->SetOnCheckAbort([this] { CheckAbort(); });
  compiler->SetOnUpdateProgress([this](TObjectEx* aSender, const std::string& aTitle, int aPercentage) {
    if (OnUpdateProgress) OnUpdateProgress(aSender, aTitle, aPercentage);
  });
  compiler->Output().SetOnMessage(fOutput.OnMessage());
  compiler->SetOptions(fOptions);
  compiler->SetBaseOptions(fBaseOptions);
  // Abort may be using fComp at this moment, so the swap, which destroys the old compiler, happens
  // under the lock.
  std::lock_guard<std::mutex> lock(fCompLock);
  fComp = std::move(compiler);
  // An abort that came before the compiler existed still counts.
  if (fAborted.load()) fComp->SetCompileStatus(TCompileStatus::csCancelled);
  return true;
}

void TOpenTypeCompiler::DoCompileFeatureSet(TOpenTypeCompilerType aType, std::string_view aInput,
                                            std::unique_ptr<TOpenTypeFeatureSet>& aOutput) {
  aOutput.reset();
  fFontChanges.Clear();
  if (!CreateCompiler(aType)) return;
  aOutput = fComp->CompileFeatureSet(aInput);
  // Abort can still mark fComp cancelled after the compile has returned its set, so the status is
  // read afterwards and decides whether the set is kept.
  fCompileStatus = fComp->CompileStatus();
  if (fCompileStatus != TCompileStatus::csSucceeded) aOutput.reset();
}

void TOpenTypeCompiler::DoCompileLookup(TOpenTypeCompilerType aType, TAbstractFeatureSetLookup* aLookup,
                                        std::string_view aInput, TAbstractFeatureSetLookup*& aResult) {
  aResult = nullptr;
  fFontChanges.Clear();
  if (!CreateCompiler(aType)) return;
  aResult = fComp->CompileLookup(aInput, aLookup);
  fCompileStatus = fComp->CompileStatus();
}

// Moves the record out of fComp, so it has to run before the next CreateCompiler replaces that
// compiler. After an unknown type fComp is null and the record stays empty.
void TOpenTypeCompiler::TakeFontChanges() {
  if (fComp && fCompileStatus == TCompileStatus::csSucceeded) fFontChanges = std::move(fComp->FontChanges());
  else fFontChanges.Clear();
}

std::unique_ptr<TOpenTypeFeatureSet> TOpenTypeCompiler::CompileFeatureSet(TOpenTypeCompilerType aType,
                                                                          std::string_view aSource) {
  fOutput.AddStatus(std::string("Compile script"));
  std::unique_ptr<TOpenTypeFeatureSet> result;
  DoCompileFeatureSet(aType, aSource, result);
  TakeFontChanges();
  return result;
}

TAbstractFeatureSetLookup* TOpenTypeCompiler::CompileLookup(TOpenTypeCompilerType aType,
                                                            TAbstractFeatureSetLookup* aLookup,
                                                            std::string_view aSource) {
  fOutput.AddStatus(std::string("Compile lookup"));
  TAbstractFeatureSetLookup* result = nullptr;
  DoCompileLookup(aType, aLookup, aSource, result);
  if (fCompileStatus != TCompileStatus::csSucceeded || !result) {
    TakeFontChanges();
    return nullptr;
  }
  result->CreatePrettySubTableNames(false);
  result->SortItems();
  TakeFontChanges();
  return result;
}

void TOpenTypeCompiler::SyntaxCheckFeatureSet(TOpenTypeCompilerType aType, std::string_view aSource) {
  fOutput.AddStatus(std::string("Syntax check script"));
  std::unique_ptr<TOpenTypeFeatureSet> result;
  DoCompileFeatureSet(aType, aSource, result);
  result.reset();
  fFontChanges.Clear();
}

void TOpenTypeCompiler::SyntaxCheckLookup(TOpenTypeCompilerType aType, TAbstractFeatureSetLookup* aLookup,
                                          std::string_view aSource) {
  fOutput.AddStatus(std::string("Syntax check lookup"));
  TAbstractFeatureSetLookup* result = nullptr;
  DoCompileLookup(aType, aLookup, aSource, result);
  if (result) {
    // A failed compile has already undone its changes and gives null here. After success the
    // lookup goes first, since it may use classes that the journal then removes.
    fFeatureSet->DeleteLookup(result);
    fComp->RollBackLookupChanges();
  }
  fFontChanges.Clear();
}

void TOpenTypeCompiler::Abort() {
  // Set before the lock is taken: a compiler published later sees the flag in CreateCompiler, and
  // one published earlier is cancelled below. Nothing resets the flag, so it also holds for later
  // requests.
  fAborted = true;
  std::lock_guard<std::mutex> lock(fCompLock);
  if (fComp) fComp->SetCompileStatus(TCompileStatus::csCancelled);
}

void TOpenTypeCompiler::CheckAbort() {
  if (OnCheckAbortEx) {
    bool abort = false;
    OnCheckAbortEx(this, abort);
    // The handler can only ask for an abort; answering false does not withdraw an earlier one.
    if (abort) fAborted = true;
  }
  if (fAborted.load()) {
    fCompileStatus = TCompileStatus::csCancelled;
    // The driver's report then says "Cancelled" (this runs on the
    // compile's own thread, while fComp is alive).
    if (fComp) fComp->SetCompileStatus(TCompileStatus::csCancelled);
    throw ECompilerAborted("");
  }
}

}  // namespace vc
