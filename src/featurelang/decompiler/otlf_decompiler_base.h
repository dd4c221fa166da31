#pragma once
// The frame every feature-language writer shares: the output buffer with
// its indentation and deferred line breaks, the two run modes, and the walk
// over one lookup that hands each subtable to the writer of its lookup type.
//
// A writer is short-lived: the front door (TOpenTypeDecompiler) creates one
// per request, runs DecompileAll or DecompileLookup once and frees it. The
// feature set is read, never changed.
//
// Lines are built between BeginLine and EndLine; a line's break (CR LF) is
// written only when the next line begins, so an EmptyLine request between
// two lines gives exactly one empty line and CancelEmptyLine can drop it
// before a closing brace.

#include <cstdint>
#include <string>
#include <unordered_set>

#include "featurelang/decompiler/otlf_decompiler_report.h"
#include "fontdata/font_data_types.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_format.h"

namespace vc {

class TOpenTypeFeatureSet;
class TAbstractFeatureSetLookup;
class TAbstractFeatureSetLookupSub;
class TGPOSValueLayers;
class TVarAnchorLayers;
class TVarAnchorSet;

// Data a writer cannot put into its language (a name that would break the
// text); the front door frees the writer and no text is returned.
VC_DECLARE_EXCEPTION(EDecompileException, Exception)

enum class TDecompilerMode : uint8_t { dmFeatureSet, dmLookup };

enum class TDecompilerOption : uint8_t { doIncludeSubtableSyntax };
using TDecompilerOptions = TSet<TDecompilerOption>;

class TAbstractOpenTypeDecompiler : public TObjectEx {
public:
  // Keeps aFeatureSet (borrowed), the font name and copyright for the
  // header; an empty buffer, no pending line break or empty line.
  TAbstractOpenTypeDecompiler(TOpenTypeFeatureSet* aFeatureSet, const std::string& aFontName,
                              const std::string& aCopyright);
  TAbstractOpenTypeDecompiler(const TAbstractOpenTypeDecompiler&) = delete;
  TAbstractOpenTypeDecompiler& operator=(const TAbstractOpenTypeDecompiler&) = delete;
  ~TAbstractOpenTypeDecompiler() override = default;

  TDecompilerOptions Options() const { return fOptions; }
  void SetOptions(TDecompilerOptions aOptions) { fOptions = aOptions; }
  char IndentChar() const { return fIndentChar; }
  void SetIndentChar(char aChar);
  int32_t IndentSize() const { return fIndentSize; }
  void SetIndentSize(int32_t aSize);
  TDecompilerMode DecompilerMode() const { return fDecompilerMode; }
  TOpenTypeFeatureSet* FeatureSet() const { return fFeatureSet; }
  // What the run could not write (empty for a language that carries all).
  const TDecompileReport& Report() const { return fReport; }

  // aText holds a control character (CR, LF, TAB, DEL...).
  static bool HasControlCharacter(const std::string& aText);
  // Raises EDecompileException "The name "%s" cannot be written as
  // feature-definition text.".
  [[noreturn]] static void RaiseUnwritableName(const std::string& aName);
  // Some master differs: a value from the default master's, anchors from
  // the first layer's.
  static bool OtherMastersDiffer(const TGPOSValueLayers& aLayers);
  static bool OtherMastersDiffer(const TVarAnchorLayers& aLayers);

  // The whole set as a document: empties the buffer, runs
  // DecompileFeatureSetBody and returns the buffer's text.
  std::string DecompileAll();
  // One lookup alone (DecompileLookupBody); the buffer is not emptied.
  std::string DecompileLookup(TAbstractFeatureSetLookup* aLookup);

protected:
  // ---- writing helpers ---------------------------------------------------
  // A pending empty line, then a pending line break, then the indentation.
  void BeginLine();
  // The current line ends; its break is written by the next BeginLine.
  void EndLine() { fPendingEndLine = true; }
  // Requests one empty line before the next line (repeats give one).
  void EmptyLine() { fPendingEmptyLine = true; }
  void CancelEmptyLine() { fPendingEmptyLine = false; }
  void Indent();
  void Unindent();
  // Appends to the current line.
  void Append(const std::string& aText) { fOutput += aText; }
  void AppendFormat(const std::string& aFormat, const TVarRecs& aArgs) { fOutput += Format(aFormat, aArgs); }
  // BeginLine, the text, EndLine.
  void WriteLine(const std::string& aText) {
    BeginLine();
    fOutput += aText;
    EndLine();
  }
  void WriteLineFormat(const std::string& aFormat, const TVarRecs& aArgs) { WriteLine(Format(aFormat, aArgs)); }
  // " # " and the name of the Windows language identifier.
  void AppendLanguageComment(int32_t aLanguageId);
  // Writes the last line's break; a requested trailing empty line is
  // dropped.
  void FinishOutput();
  const std::string& Output() const { return fOutput; }
  // Empties the buffer; the pending-line state stays.
  void ClearOutput() { fOutput.clear(); }
  int32_t IndentCount() const { return fIndentCount; }

  // Walks one lookup: BeginLookup, for each subtable (unless SkipSubTables)
  // BeginSubTable, the writer of the lookup's kind, EndSubTable; then
  // EndLookup. Returns the buffer's whole text.
  std::string DecompileLookupBody(TAbstractFeatureSetLookup* aLookup);
  // The writer of aLookup's kind for one subtable (no Begin/EndSubTable).
  void DecompileSubTable(TAbstractFeatureSetLookup* aLookup, TAbstractFeatureSetLookupSub* aSubTable,
                         int32_t aIndex);
  // Limits the walk to the subtables aFirst to aLast - 1 (aLast -1: to the
  // end); the indexes passed to the slots stay the lookup's own.
  // The first subtable the lookup walk writes.
  int32_t SubTableFirst() const { return fSubTableFirst < 0 ? 0 : fSubTableFirst; }
  void SetSubTableRange(int32_t aFirst, int32_t aLast) {
    fSubTableFirst = aFirst;
    fSubTableLast = aLast;
  }

  // ---- the slots a language fills ---------------------------------------
  virtual void EndLookup(TAbstractFeatureSetLookup* aLookup);
  virtual void EndSubTable(TAbstractFeatureSetLookup* aLookup, TAbstractFeatureSetLookupSub* aSubTable,
                           int32_t aIndex);
  virtual void BeginLookup(TAbstractFeatureSetLookup* aLookup);
  virtual void BeginSubTable(TAbstractFeatureSetLookup* aLookup, TAbstractFeatureSetLookupSub* aSubTable,
                             int32_t aIndex);
  // True makes the walk write no subtable.
  virtual bool SkipSubTables(TAbstractFeatureSetLookup* aLookup);
  virtual void DecompileGPOSSingle(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) = 0;
  virtual void DecompileGPOSPair(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) = 0;
  virtual void DecompileGPOSCursive(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) = 0;
  // Mark-to-base, mark-to-mark and mark-to-ligature (the subtable's lookup
  // tells which).
  virtual void DecompileGPOSMarkAttachment(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) = 0;
  virtual void DecompileGPOSContext(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) = 0;
  // The four input-to-output substitutions call DecompileGSUBSimple unless
  // a language overrides them.
  virtual void DecompileGSUBSingle(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex);
  virtual void DecompileGSUBMultiple(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex);
  virtual void DecompileGSUBAlternate(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex);
  virtual void DecompileGSUBLigature(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex);
  virtual void DecompileGSUBSimple(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex);
  virtual void DecompileGSUBContext(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) = 0;
  virtual void DecompileGSUBReverseChain(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) = 0;
  // The whole document, run by DecompileAll.
  virtual void DecompileFeatureSetBody() = 0;

  // An anchor set the text carries (null is ignored).
  void NoteWrittenAnchors(const TVarAnchorSet* aSet) {
    if (aSet) fWrittenAnchorSets.insert(aSet);
  }
  // Reports, once per anchor class, the anchors that the text does not
  // carry (noted by nothing), such as those no lookup uses.
  void ReportUnwrittenAnchors();

  TDecompilerOptions fOptions;
  TDecompileReport fReport;
  TOpenTypeFeatureSet* fFeatureSet;
  TDecompilerMode fDecompilerMode = TDecompilerMode::dmFeatureSet;
  std::string fFontName;
  std::string fCopyright;

private:
  void RebuildIndent();

  std::unordered_set<const TVarAnchorSet*> fWrittenAnchorSets;
  int32_t fSubTableFirst = 0;
  int32_t fSubTableLast = -1;

  std::string fIndent;
  char fIndentChar = ' ';
  int32_t fIndentCount = 0;
  int32_t fIndentSize = 2;
  bool fPendingEmptyLine = false;
  bool fPendingEndLine = false;
  std::string fOutput;
};

}  // namespace vc
