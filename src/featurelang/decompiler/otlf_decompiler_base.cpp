#include "featurelang/decompiler/otlf_decompiler_base.h"

#include <algorithm>

#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookups.h"

namespace vc {

namespace {
constexpr const char* kLineBreak = "\r\n";
}  // namespace

TAbstractOpenTypeDecompiler::TAbstractOpenTypeDecompiler(TOpenTypeFeatureSet* aFeatureSet,
                                                         const std::string& aFontName,
                                                         const std::string& aCopyright)
    : fFeatureSet(aFeatureSet), fFontName(aFontName), fCopyright(aCopyright) {}

void TAbstractOpenTypeDecompiler::SetIndentChar(char aChar) {
  fIndentChar = aChar;
  RebuildIndent();
}

void TAbstractOpenTypeDecompiler::SetIndentSize(int32_t aSize) {
  fIndentSize = aSize < 0 ? 0 : aSize;
  RebuildIndent();
}

std::string TAbstractOpenTypeDecompiler::DecompileAll() {
  fDecompilerMode = TDecompilerMode::dmFeatureSet;
  fOutput.clear();
  DecompileFeatureSetBody();
  return fOutput;
}

std::string TAbstractOpenTypeDecompiler::DecompileLookup(TAbstractFeatureSetLookup* aLookup) {
  fDecompilerMode = TDecompilerMode::dmLookup;
  return DecompileLookupBody(aLookup);
}

void TAbstractOpenTypeDecompiler::BeginLine() {
  if (fPendingEmptyLine) {
    fPendingEmptyLine = false;
    fOutput += kLineBreak;
  }
  if (fPendingEndLine) {
    fPendingEndLine = false;
    fOutput += kLineBreak;
  }
  fOutput += fIndent;
}

void TAbstractOpenTypeDecompiler::Indent() {
  ++fIndentCount;
  RebuildIndent();
}

void TAbstractOpenTypeDecompiler::Unindent() {
  --fIndentCount;
  RebuildIndent();
}

void TAbstractOpenTypeDecompiler::RebuildIndent() {
  const int32_t width = fIndentCount > 0 ? fIndentCount * fIndentSize : 0;
  fIndent.assign(static_cast<size_t>(width), fIndentChar);
}

void TAbstractOpenTypeDecompiler::AppendLanguageComment(int32_t aLanguageId) {
  fOutput += " # ";
  fOutput += LanguageIdToName(aLanguageId);
}

void TAbstractOpenTypeDecompiler::FinishOutput() {
  CancelEmptyLine();
  BeginLine();
  EndLine();
}

std::string TAbstractOpenTypeDecompiler::DecompileLookupBody(TAbstractFeatureSetLookup* aLookup) {
  BeginLookup(aLookup);
  if (!SkipSubTables(aLookup)) {
    const TFeatureSetLookupSubList& subTables = aLookup->SubTables();
    const int32_t last = fSubTableLast < 0 ? subTables.Count() : std::min(fSubTableLast, subTables.Count());
    for (int32_t index = std::max(fSubTableFirst, 0); index < last; ++index) {
      TAbstractFeatureSetLookupSub* subTable = subTables[index];
      BeginSubTable(aLookup, subTable, index);
      switch (aLookup->GetLookupKind()) {
        case lkGPOSSingleAdjustment: DecompileGPOSSingle(subTable, index); break;
        case lkGPOSPairAdjustment: DecompileGPOSPair(subTable, index); break;
        case lkGPOSMarkToBase:
        case lkGPOSMarkToMark:
        case lkGPOSMarkToLigature: DecompileGPOSMarkAttachment(subTable, index); break;
        case lkGPOSChainedContext: DecompileGPOSContext(subTable, index); break;
        case lkGPOSCursive: DecompileGPOSCursive(subTable, index); break;
        case lkGSUBSingle: DecompileGSUBSingle(subTable, index); break;
        case lkGSUBMultiple: DecompileGSUBMultiple(subTable, index); break;
        case lkGSUBAlternate: DecompileGSUBAlternate(subTable, index); break;
        case lkGSUBLigature: DecompileGSUBLigature(subTable, index); break;
        case lkGSUBChainedContext: DecompileGSUBContext(subTable, index); break;
        case lkGSUBReverseChainingContext: DecompileGSUBReverseChain(subTable, index); break;
        default: break;  // unknown and extension lookups write no rules
      }
      EndSubTable(aLookup, subTable, index);
    }
  }
  EndLookup(aLookup);
  return fOutput;
}

void TAbstractOpenTypeDecompiler::EndLookup(TAbstractFeatureSetLookup*) {}
void TAbstractOpenTypeDecompiler::EndSubTable(TAbstractFeatureSetLookup*, TAbstractFeatureSetLookupSub*, int32_t) {}
void TAbstractOpenTypeDecompiler::BeginLookup(TAbstractFeatureSetLookup*) {}
void TAbstractOpenTypeDecompiler::BeginSubTable(TAbstractFeatureSetLookup*, TAbstractFeatureSetLookupSub*, int32_t) {
}
bool TAbstractOpenTypeDecompiler::SkipSubTables(TAbstractFeatureSetLookup*) { return false; }

void TAbstractOpenTypeDecompiler::DecompileGSUBSingle(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) {
  DecompileGSUBSimple(aSubTable, aIndex);
}
void TAbstractOpenTypeDecompiler::DecompileGSUBMultiple(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) {
  DecompileGSUBSimple(aSubTable, aIndex);
}
void TAbstractOpenTypeDecompiler::DecompileGSUBAlternate(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) {
  DecompileGSUBSimple(aSubTable, aIndex);
}
void TAbstractOpenTypeDecompiler::DecompileGSUBLigature(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) {
  DecompileGSUBSimple(aSubTable, aIndex);
}
void TAbstractOpenTypeDecompiler::DecompileGSUBSimple(TAbstractFeatureSetLookupSub*, int32_t) {}

}  // namespace vc
