#include "featurelang/framework/otlf_compiler_base.h"

#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_lookuptypes.h"

namespace vc {

namespace {

bool InGroup(TLookupKind aKind, std::initializer_list<TLookupKind> aGroup) {
  for (TLookupKind k : aGroup)
    if (k == aKind) return true;
  return false;
}

// A lookup may change its kind only within one of these groups.
bool KindChangeAllowed(TLookupKind aOld, TLookupKind aNew) {
  const auto marks = {lkGPOSMarkToBase, lkGPOSMarkToMark};
  const auto simple = {lkGSUBSingle, lkGSUBMultiple, lkGSUBAlternate, lkGSUBLigature};
  return (InGroup(aOld, marks) && InGroup(aNew, marks)) || (InGroup(aOld, simple) && InGroup(aNew, simple));
}

}  // namespace

void TAbstractOTLFCompiler<void>::RaiseParserFailed() {
  fOutput.AddError(nullptr, "Parser failed, but without an error message");
  throw EParserException("Parser failed, but without error message.");
}

std::unique_ptr<TOpenTypeFeatureSet> TAbstractOTLFCompiler<void>::CompileFeatureSet(std::string_view aInput) {
  Tokenize(aInput);
  std::unique_ptr<TOpenTypeFeatureSet> result;
  // Whatever ends the run, the report comes first and the compiler data
  // leaves the objects.
  auto finish = [&] {
    ReportResult();
    fCompilerData.DetachAll();
  };
  try {
    StartCompile();
    try {
      result = RunFeatureSetParser();
      fStatus = TCompileStatus::csSucceeded;
    } catch (...) {
      result.reset();
      finish();
      throw;
    }
    finish();
  } catch (const EParserException&) {
    // Listed by the parser; the status stays csFailed.
  } catch (const ECompilerAborted&) {
    CancelCompile();
  }
  if (CompileStatus() != TCompileStatus::csSucceeded) {
    result.reset();
    fFontChanges.Clear();
  }
  return result;
}

TAbstractFeatureSetLookup* TAbstractOTLFCompiler<void>::CompileLookup(std::string_view aInput,
                                                                       TAbstractFeatureSetLookup* aOrgLookup) {
  TAbstractFeatureSetLookup* lookup = nullptr;
  Tokenize(aInput);
  fJournal.Clear();
  // Every way out short of success takes the new lookup out of the set and
  // undoes the parser's other changes.
  auto undo = [&] {
    if (lookup && fFeatureSet->Lookups().IndexOf(lookup) >= 0) fFeatureSet->DeleteLookup(lookup);
    lookup = nullptr;
    RollBackLookupChanges();
  };
  try {
    StartCompile();
    try {
      RunLookupParser(lookup);
      if (!lookup) RaiseParserFailed();
      const TLookupKind oldKind = aOrgLookup ? aOrgLookup->GetLookupKind() : lookup->GetLookupKind();
      const TLookupKind newKind = lookup->GetLookupKind();
      if (oldKind != newKind) {
        const TVarRecs names{LookupTypeToString(oldKind), LookupTypeToString(newKind)};
        if (KindChangeAllowed(oldKind, newKind)) {
          fOutput.AddWarning(nullptr, "Lookuptype has changed from \"%s\" to \"%s\"", names);
        } else {
          fOutput.AddError(nullptr, "Cannot change lookuptype from \"%s\" to \"%s\"", names);
          RaiseClassError<EParserException>("");
        }
      }
      const std::string orgName = aOrgLookup ? aOrgLookup->Name() : std::string();
      if (lookup->Name() != orgName && !fFeatureSet->Lookups().HasUniqueName(lookup)) {
        fOutput.AddError(nullptr, "Lookup name \"%s\" is not unique", {lookup->Name()});
        RaiseClassError<EParserException>("");
      }
      fStatus = TCompileStatus::csSucceeded;
    } catch (...) {
      ReportResult();
      throw;
    }
    ReportResult();
  } catch (const EParserException&) {
    // Listed; the status stays csFailed.
  } catch (...) {
    undo();
    fFontChanges.Clear();
    fCompilerData.DetachAll();
    throw;
  }
  if (CompileStatus() != TCompileStatus::csSucceeded) {
    undo();
    fFontChanges.Clear();
  }
  // A successful compile keeps its journal until the next compile, so that
  // a syntax check can still take back what it wrote (RollBackLookupChanges).
  fCompilerData.DetachAll();
  return lookup;
}

}  // namespace vc
