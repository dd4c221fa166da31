#include "featurelang/decompiler/otlf_decompiler_base.h"

#include <algorithm>

#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_gposvalues.h"

namespace vc {

namespace {
constexpr const char* kLineBreak = "\r\n";

// The null state is compared along with the coordinates, so a null anchor and a real one at 0, 0
// count as different.
bool SameAnchor(const TOTGPOSAnchor& aLeft, const TOTGPOSAnchor& aRight) {
  return aLeft.IsNULL() == aRight.IsNULL() && aLeft.XCoord() == aRight.XCoord() && aLeft.YCoord() == aRight.YCoord();
}
}  // namespace

bool TAbstractOpenTypeDecompiler::HasControlCharacter(const std::string& aText) {
  return std::any_of(aText.begin(), aText.end(), [](char aChar) {
    // Where char is signed, the bytes of UTF-8 text above 0x7F are negative and would pass as
    // below 0x20. The cast prevents that: 0xC3 is compared as 195, not as -61.
    const unsigned char c = static_cast<unsigned char>(aChar);
    return c < 0x20 || c == 0x7F;
  });
}

void TAbstractOpenTypeDecompiler::RaiseUnwritableName(const std::string& aName) {
  throw EDecompileException(Format("The name \"%s\" cannot be written as feature-definition text.", {aName}));
}

// Tells whether some layer departs from the default master in any of the four value fields.
// Without a default master the layers are compared with a default-constructed value. If the
// default has an XAdvance of -20 and another layer -25, the result is true; fewer than two layers
// always give false.
bool TAbstractOpenTypeDecompiler::OtherMastersDiffer(const TGPOSValueLayers& aLayers) {
  if (aLayers.Count() < 2) return false;
  const TGPOSValueLayerMasterPrimary* master = aLayers.DefaultMaster();
  const TOTGPOSValue defaultValue = master ? master->Value() : TOTGPOSValue();
  for (int i = 0; i < aLayers.Count(); ++i) {
    const TOTGPOSValue& value = aLayers.Items(i).Value();
    if (value.XPlacement() != defaultValue.XPlacement() || value.YPlacement() != defaultValue.YPlacement() ||
        value.XAdvance() != defaultValue.XAdvance() || value.YAdvance() != defaultValue.YAdvance())
      return true;
  }
  return false;
}

// Anchors are compared by position against the first layer, so the same anchors in another order
// count as a difference. Checking the counts first keeps the inner index valid for both lists.
bool TAbstractOpenTypeDecompiler::OtherMastersDiffer(const TVarAnchorLayers& aLayers) {
  if (aLayers.Count() < 2) return false;
  const TOTGPOSAnchorList& first = aLayers.Items(0).Anchors();
  for (int i = 1; i < aLayers.Count(); ++i) {
    const TOTGPOSAnchorList& other = aLayers.Items(i).Anchors();
    if (other.Count() != first.Count()) return true;
    for (int a = 0; a < first.Count(); ++a)
      if (!SameAnchor(first.Items(a), other.Items(a))) return true;
  }
  return false;
}

TAbstractOpenTypeDecompiler::TAbstractOpenTypeDecompiler(TOpenTypeFeatureSet* aFeatureSet,
                                                         const std::string& aFontName,
                                                         const std::string& aCopyright)
    : fFeatureSet(aFeatureSet), fFontName(aFontName), fCopyright(aCopyright) {}

void TAbstractOpenTypeDecompiler::SetIndentChar(char aChar) {
  fIndentChar = aChar;
  RebuildIndent();
}

// A negative size becomes 0. BeginLine uses the prepared fIndent string, so each change to the
// character, size or depth has to rebuild it.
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

// Writes the breaks that were put off, then the indent. With both flags set after a line "a", the
// output is "a", two line breaks and the indent: the first break ends the line and the second
// leaves a blank one.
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

// A depth of 2 with a size of 4 gives 8 characters. A depth below zero gives an empty indent, but
// fIndentCount itself is not clamped, so Indent and Unindent must be called in pairs.
void TAbstractOpenTypeDecompiler::RebuildIndent() {
  const int32_t width = fIndentCount > 0 ? fIndentCount * fIndentSize : 0;
  fIndent.assign(static_cast<size_t>(width), fIndentChar);
}

void TAbstractOpenTypeDecompiler::AppendLanguageComment(int32_t aLanguageId) {
  fOutput += " # ";
  fOutput += LanguageIdToName(aLanguageId);
}

// The break after the last line is still pending at this point, and BeginLine is what writes it.
// Cancelling the empty line first keeps a blank line from being added at the end.
void TAbstractOpenTypeDecompiler::FinishOutput() {
  CancelEmptyLine();
  BeginLine();
  EndLine();
}

// BeginLookup and EndLookup run even when the subtables are skipped, so a block that was opened is
// also closed. The result is the whole of fOutput, not just the part added by this call.
std::string TAbstractOpenTypeDecompiler::DecompileLookupBody(TAbstractFeatureSetLookup* aLookup) {
  BeginLookup(aLookup);
  if (!SkipSubTables(aLookup)) {
    const TFeatureSetLookupSubList& subTables = aLookup->SubTables();
    // fSubTableLast is exclusive, and a negative value means up to the end. With 5 subtables and a
    // first of 1, a last of 3 writes 1 and 2, while -1 or 9 writes 1 to 4.
    const int32_t last = fSubTableLast < 0 ? subTables.Count() : std::min(fSubTableLast, subTables.Count());
    for (int32_t index = std::max(fSubTableFirst, 0); index < last; ++index) {
      TAbstractFeatureSetLookupSub* subTable = subTables[index];
      BeginSubTable(aLookup, subTable, index);
      DecompileSubTable(aLookup, subTable, index);
      EndSubTable(aLookup, subTable, index);
    }
  }
  EndLookup(aLookup);
  return fOutput;
}

// The kind is taken from the lookup, not from the subtable. The three mark attachment kinds share
// one method, so a writer that must tell them apart has to ask the lookup or subtable itself.
void TAbstractOpenTypeDecompiler::DecompileSubTable(TAbstractFeatureSetLookup* aLookup,
                                                    TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) {
  switch (aLookup->GetLookupKind()) {
    case lkGPOSSingleAdjustment: DecompileGPOSSingle(aSubTable, aIndex); break;
    case lkGPOSPairAdjustment: DecompileGPOSPair(aSubTable, aIndex); break;
    case lkGPOSMarkToBase:
    case lkGPOSMarkToMark:
    case lkGPOSMarkToLigature: DecompileGPOSMarkAttachment(aSubTable, aIndex); break;
    case lkGPOSChainedContext: DecompileGPOSContext(aSubTable, aIndex); break;
    case lkGPOSCursive: DecompileGPOSCursive(aSubTable, aIndex); break;
    case lkGSUBSingle: DecompileGSUBSingle(aSubTable, aIndex); break;
    case lkGSUBMultiple: DecompileGSUBMultiple(aSubTable, aIndex); break;
    case lkGSUBAlternate: DecompileGSUBAlternate(aSubTable, aIndex); break;
    case lkGSUBLigature: DecompileGSUBLigature(aSubTable, aIndex); break;
    case lkGSUBChainedContext: DecompileGSUBContext(aSubTable, aIndex); break;
    case lkGSUBReverseChainingContext: DecompileGSUBReverseChain(aSubTable, aIndex); break;
    default: break;  // unknown and extension lookups write no rules
  }
}

void TAbstractOpenTypeDecompiler::EndLookup(TAbstractFeatureSetLookup*) {}
void TAbstractOpenTypeDecompiler::EndSubTable(TAbstractFeatureSetLookup*, TAbstractFeatureSetLookupSub*, int32_t) {}
void TAbstractOpenTypeDecompiler::BeginLookup(TAbstractFeatureSetLookup*) {}
void TAbstractOpenTypeDecompiler::BeginSubTable(TAbstractFeatureSetLookup*, TAbstractFeatureSetLookupSub*, int32_t) {
}
// False is the answer that gets the subtables written; a writer returns true to leave the lookup
// with nothing but its opening and closing.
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

// Reports anchor classes that hold used anchors in a set that was not written. Sets are recognised
// by address in fWrittenAnchorSets, so this has to run after the rules are written and while the
// same set objects exist. A class is named once, in the order found: two unwritten sets of "top"
// give one entry.
void TAbstractOpenTypeDecompiler::ReportUnwrittenAnchors() {
  std::vector<std::string> classes;
  const TGlyphAnchors& anchors = fFeatureSet->Anchors();
  for (int c = 0; c < anchors.Count(); ++c) {
    const TVarAnchorSetList& sets = anchors.Items(c).VarAnchorSetList();
    for (int i = 0; i < sets.Count(); ++i) {
      const TVarAnchorSet& set = sets.Items(i);
      if (!set.UsedAnchorCount() || fWrittenAnchorSets.count(&set)) continue;
      const std::string name = set.AnchorClass() ? set.AnchorClass()->Name() : std::string();
      if (std::find(classes.begin(), classes.end(), name) == classes.end()) classes.push_back(name);
    }
  }
  for (const std::string& name : classes) fReport.AddSet(std::string(kReportUnusedAnchors) + " (" + name + ")");
}

}  // namespace vc
