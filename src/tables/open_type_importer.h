#pragma once
// Opening a TrueType or OpenType font (an sfnt stream: a table directory and
// its tables) into a font container.
//
// TOpenTypeImporter reads the table directory, makes one table object per
// tag it keeps (through the tag-to-class map of the table library) and loads
// it from a read-only window onto the stream, then fills the font container
// step by step: glyph count, characters, global metrics, raw and hinting
// tables and gasp ranges (handed to the container), axes and instances
// (fvar), default instance and default-master metrics, outlines (glyf, CFF
// or CFF2), advance widths, the other variation tables (masters and master
// layers), colour documents, layout features, names and kerning from the
// kern table. Between the steps it asks its abort test
// whether to stop; an abort leaves the steps done so far and returns
// normally. It reports progress while it loads tables (0 to 20 percent) and
// while it reads outlines (20 to 100).
//
// Use: make the importer for a font container, set the options, call
// ImportFromStream (or ImportFromFile), then read the result properties
// (FontWasCFF, LegacyKern, HasPostscriptNames, the table getters, Warnings)
// before freeing the importer. TFontLoadThread runs the same import on a
// worker thread.
//
// The stream is untrusted: directory records are checked against the
// stream, a glyph record that cannot be read leaves its glyph empty (and a
// warning in Warnings), and damage in a table the import needs raises
// FontException or EReadException. Every change to the container happens
// inside one update bracket, closed on every way out.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_data_types.h"
#include "runtime/streams_stream.h"
#include "runtime/threading_progressthread.h"
#include "tables/font_tables.h"

namespace vc {

class TFontContainer;
class TOpenTypeFeatureSet;
class TTableCOLR;
class TTableCPAL;
class TTableHead;
class TTableLoca;
class TTableSVG;
class TVarImporter;

// What an import is for.
enum class TImportContext : uint8_t {
  Normal,         // opening a font file
  FromProject,    // the font block of an old project: no variation tables
  ForWoffExport,  // a font just generated, read back up to its variations
};

// When glyphs get automatic names after the import.
enum class TFixGlyphNames : uint8_t { fgnNever, fgnAlways, fgnAuto };

// Compiles the layout source a font keeps in its TSIV table. The importer
// uses the compiler registered with RegisterVOLTSourceCompiler; without one
// the features read from GSUB and GPOS stay.
class IVOLTSourceCompiler {
public:
  virtual ~IVOLTSourceCompiler() = default;
  // Compiles aSource (the table's lines) into aTarget, an empty feature set
  // of the font being imported, with glyphs taken by id and glyph names
  // copied, names compared without case. Answers whether the compilation
  // succeeded; aTarget stays empty when it did not. aMessages receives the
  // compile's errors and warnings as FormatCompilerMessage lines.
  virtual bool CompileFeatureSet(const std::vector<std::string>& aSource, TOpenTypeFeatureSet& aTarget,
                                 std::vector<std::string>& aMessages) = 0;
};

// Registers the compiler every importer uses from then on (null: none).
// Not owned; it must outlive the imports that use it.
void RegisterVOLTSourceCompiler(IVOLTSourceCompiler* aCompiler);

class TOpenTypeImporter : public TObjectEx {
public:
  // An importer for aFontContainer (not owned): outlines needed, unknown
  // tables kept, glyph names fixed always, legacy advance widths off.
  explicit TOpenTypeImporter(TFontContainer* aFontContainer);
  ~TOpenTypeImporter() override;
  TOpenTypeImporter(const TOpenTypeImporter&) = delete;
  TOpenTypeImporter& operator=(const TOpenTypeImporter&) = delete;

  // Records the file with the exception handler, reads the whole file into
  // memory and imports it in the Normal context. Raises the file's read
  // error, or what ImportFromStream raises.
  void ImportFromFile(const std::string& aFilename);
  // Imports the font whose table directory starts at the stream's position;
  // table offsets count from the stream's start (so a collection face is
  // read by positioning the stream at the face's offset). Raises
  // FontException "The file is empty." when the position is at the end,
  // FontException with NotAFontMessage for a file of another kind, and
  // passes on every exception of the import (FontException for a font it
  // cannot open, EReadException for damaged data: "The file ends at byte
  // M, but table 'glyf' runs to byte N." for a file cut short); the font
  // container is then left partly filled and the update bracket closed.
  // An abort ends the import normally.
  void ImportFromStream(TStream& aStream, TImportContext aContext);
  // What a file starting with aStart (its first bytes) is, when it is no
  // font: "The file is not a font: it looks like a PNG image." (a PDF
  // document, a ZIP archive, a GIF image, a JPEG image, a text file), or
  // "The file is a web font cut short: it ends at byte N." for a WOFF
  // header alone. Empty for an sfnt or collection signature and for bytes
  // of no kind it knows (the import then tells what it finds).
  static std::string NotAFontMessage(const std::string& aStart);

  // True when the file is an sfnt font whose directory records lie inside
  // the file and whose head table carries the magic number. Never raises.
  static bool IsValidTrueType(const std::string& aFilename);

  TFixGlyphNames FixGlyphNames() const { return fFixGlyphNames; }
  void SetFixGlyphNames(TFixGlyphNames aValue) { fFixGlyphNames = aValue; }
  bool AllowNonZeroOffset() const { return fAllowNonZeroOffset; }
  void SetAllowNonZeroOffset(bool aValue) { fAllowNonZeroOffset = aValue; }
  const TOnCheckAbortEx& OnCheckAbortEx() const { return fOnCheckAbort; }
  void SetOnCheckAbortEx(TOnCheckAbortEx aValue) { fOnCheckAbort = std::move(aValue); }
  const TOnExtendedProgress& OnProgress() const { return fOnProgress; }
  void SetOnProgress(TOnExtendedProgress aValue) { fOnProgress = std::move(aValue); }
  bool OptionAllowUnknownTables() const { return fOptionAllowUnknownTables; }
  void SetOptionAllowUnknownTables(bool aValue) { fOptionAllowUnknownTables = aValue; }
  bool OutlinesNeeded() const { return fOutlinesNeeded; }
  void SetOutlinesNeeded(bool aValue) { fOutlinesNeeded = aValue; }

  // Set when the outlines came from CFF or CFF2.
  bool FontWasCFF() const { return fFontWasCFF; }
  // Set when the font had a kern table.
  bool LegacyKern() const { return fLegacyKern; }
  // Set when the Windows full-repertoire cmap subtable has format 13.
  bool LastResort() const { return fLastResort; }
  // The font had a post table with glyph names (a 16-bit count above 0).
  bool HasPostscriptNames() const;
  // The sfnt version as read, 1.0 after a TrueType import whose version was
  // another, 'OTTO' after a CFF import.
  const TFixedRec& Version() const { return fVersion; }
  // Every warning of the last import, in the order given.
  const std::vector<std::string>& Warnings() const { return fWarnings; }
  // "TSIV could not be compiled: <first error>" after a failed compile of
  // the font's TSIV source (also among the warnings); else empty.
  const std::string& VOLTSourceError() const { return fVOLTSourceError; }

  // The loaded tables that stay with the importer (null when the font had
  // none).
  TTableCOLR* FontTableCOLR() const;
  TTableCPAL* FontTableCPAL() const;
  TTableHead* FontTableHead() const;
  TTableLoca* FontTableLoca() const;
  TTableSVG* FontTableSVG() const;
  // Every table still held, by tag (null when none).
  TFontTable* FontTable(const TTag& aTag) const { return fFontTables->TableByName(aTag); }

private:
  // The import after the empty-stream check.
  void DoImport(TStream& aStream, TImportContext aContext);
  // The steps inside the update bracket; returns early on an abort.
  void RunSteps(TStream& aStream, TImportContext aContext);
  void ReadTableDirectory(TStream& aStream, int64_t aStart);
  // Makes, primes and loads the table of one directory record; the record's
  // window is [aOffset, aOffset + aLength) of aStream.
  void NewFontTable(TStream& aStream, const TTag& aTag, int64_t aOffset, int64_t aLength);
  // Moves the raw tables (TTableUnknown) and then the hinting tables
  // (TTableHinting) into the font container's lists, each walking the
  // tables from the last to the first.
  void HandOverRawTables();
  bool CheckAbort();
  void DoProgress(int aPercentage);
  // Formats a warning, hands it to the warning collector and keeps it.
  void Warn(const std::string& aFormat, const TVarRecs& aArgs);

  // The steps (open_type_importer_steps.cpp).
  void ImportCharacters();
  void ImportGlobalMetrics();
  void ImportGaspRanges();
  void ImportDefaultInstance();
  void ImportDefaultMasterMetrics();
  void RetrieveOutlines();
  void RetrieveOutlinesFromGlyfTable();
  void RetrieveOutlinesFromCFFTable();
  void ImportAdvanceWidths();
  void ImportLegacyAdvanceWidths();
  // The variation tables after the outlines and advances; false on an
  // abort.
  bool ImportVariations();
  void ImportMasterItalicAngles();
  // Keeps the variation importer's warnings and frees it.
  void ReleaseVarImporter();
  void ImportNames();
  void ImportPalettes();
  void ImportColorLayers();
  void ImportSVGDocuments();
  void ImportOpenTypeFeatures();
  void ImportVOLTSource();
  // The kern table's pairs as the lookup "KerningFromKernTable"; then a
  // kern feature under latn/default runs it, unless the font's own kern
  // feature runs a pair-adjustment lookup, which wins: the converted
  // lookup is deleted then.
  void ImportKernTable();
  void MergeKernTableFeature();

  // The loaded table of that tag when it is of class T, else null.
  template <class T>
  T* Table(const char* aTag) const {
    return dynamic_cast<T*>(fFontTables->TableByName(TTag(aTag)));
  }

  TFontContainer* fFontContainer;
  std::unique_ptr<TFontTables> fFontTables;
  // Made at the fvar step, freed once the variation tables are read or the
  // import ends.
  std::unique_ptr<TVarImporter> fVarImporter;
  TFixedRec fVersion;
  std::string fProgressActivity;
  TOnExtendedProgress fOnProgress;
  bool fOutlinesNeeded = true;
  bool fOptionAllowUnknownTables = true;
  // The stream starts with an sfnt signature; without one a directory
  // that does not fit, or no head table, means the file is no font.
  bool fSignatureKnown = true;
  bool fFontWasCFF = false;
  bool fLegacyKern = false;
  TFixGlyphNames fFixGlyphNames = TFixGlyphNames::fgnAlways;
  bool fLastResort = false;
  bool fAllowNonZeroOffset = false;
  TOnCheckAbortEx fOnCheckAbort;
  std::vector<std::string> fWarnings;
  std::string fVOLTSourceError;
  // Directory records handed to the table factory in both passes together.
  int32_t fTablesHandled = 0;
  int32_t fNumTables = 0;
};

// Runs an import on a worker thread; the font document starts it under its
// progress dialog and reads the importer afterwards.
class TFontLoadThread : public TProgressThreadEx {
public:
  // A suspended thread importing aStream (not owned) into aFontContainer
  // with aFixGlyphNames; the importer's abort test answers the thread's
  // abort request and its progress goes to the thread's progress report.
  TFontLoadThread(TStream& aStream, TFontContainer* aFontContainer, TFixGlyphNames aFixGlyphNames);
  ~TFontLoadThread() override;

  TOpenTypeImporter& OpenTypeImporter() { return *fOpenTypeImporter; }

protected:
  // ImportFromStream in the Normal context.
  void DoWork() override;

private:
  TStream* fStream;
  std::unique_ptr<TOpenTypeImporter> fOpenTypeImporter;
};

}  // namespace vc
