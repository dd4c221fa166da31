#pragma once
// The font exporter: turns a font into installable font files.
//
// One exporter serves one run: it is made with the font, the export options
// and the layer the user looks at, one entry point runs, then it is freed.
// Every file is built from a private working copy of the font into table
// objects (FontTables), then assembled here into an sfnt file: the offset
// table, the table directory in tag order, the tables' data in the preferred
// order of the table-order file, each padded to four bytes, the checksums
// and head.checkSumAdjustment. The output step writes the result to its
// path atomically, following the existing-file policy, and may run the
// outside hinting program ttfautohint on the way (TTTFAutoHintRunner; a
// failed run delivers the unhinted file and reports the failure).
//
// Abort may be called from any thread; the running export stops at its next
// check with ETTFExportAborted and nothing reaches the target path.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "export/true_type_font_exporter_options.h"
#include "runtime/utils_exceptions.h"
#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_records.h"
#include "tables/font_tables.h"
#include "model/export_glyph_filter.h"
#include "variation/variation_metrics.h"
#include "variation/vf_subsets.h"

namespace vc {

class TFontContainer;
class TFontMaster;
class TStream;
class TMemoryStream;
class TGlyphContainer;
class TTableCmap;
class TTableCmap;
class TTableCFF;
class TTableHead;
class TTableHhea;
class TTableHmtx;
class TTableLoca;
class TTableGlyf;
class TTableGDEF;
class TTableGSUB;
class TTableGPOS;
class TTableMaxp;
class TTableOS_2;
class TTablePost;
class TTableName;
class TTableVhea;
class TTableVmtx;
class TTableGasp;
class TTableMeta;
class TTableCOLR;
class TTableCPAL;
class TTableSVG;
class TTableAvar;
class TTableFvar;
class TTableGvar;
class TTableHVAR;
class TTableMVAR;
class TTableSTAT;
class TTableKern;
class TTableHinting;
class TTrueTypeToCFFConverter;
class TVarInstance;
class TVarInstances;

// Ends an export that was asked to stop.
VC_DECLARE_EXCEPTION(ETTFExportAborted, Exception)

// Marks a folder as confirmed or chosen by the user in this run of the
// program: options read from a project may overwrite files there.
void ConfirmExportFolder(const std::string& aFolder);
bool IsExportFolderConfirmed(const std::string& aFolder);

// The configured fonts (fontdata/fontconfig_files.h) list exactly this file.
bool IsInstalledFontFile(const std::string& aPath);

class TOpenTypeExporter : public TObjectEx {
  VC_LOG_TAG("OpenTypeExporter")

public:
  // Progress listener: sender, activity text, percent, force flag. Called
  // on the export thread.
  using TProgressEvent =
      std::function<void(TOpenTypeExporter* aSender, const std::string& aActivity, int aPercent, bool aForce)>;

  // Keeps the font (read only) and the options (the run may change
  // ExportVar), holds aLayer as the location of single-instance exports and
  // makes an empty working copy and table container. Neither the font nor
  // the options are owned.
  TOpenTypeExporter(TFontContainer& aFontContainer, TAbstractTTFExportOptions& aOptions, TBaseLayer* aLayer);
  TOpenTypeExporter(const TOpenTypeExporter&) = delete;
  TOpenTypeExporter& operator=(const TOpenTypeExporter&) = delete;
  ~TOpenTypeExporter() override;

  // Asks the running export to stop at its next check. Any thread.
  void Abort() { fAborted = true; }
  bool Aborted() const { return fAborted; }
  // A hinting request (tsvAlways or tsvHVF) whose run reported a non-zero
  // exit code.
  bool DidHintingFail() const;
  uint32_t HintExitCode() const { return fHintExitCode; }
  const std::string& HintErrorMsg() const { return fHintMessage; }
  // ".otf" for CFF outlines, else ".ttf".
  std::string FileExtension() const { return fOptions.FileExtension(); }

  // The working copy as prepared for the last file, the tables of the last
  // file; readable until the exporter is freed.
  TFontContainer& FontContainer() { return *fFontContainer; }
  TFontTables& FontTables() { return fFontTables; }
  const TBaseLayerInstance& LayerInstanceSrc() const { return fLayerInstanceSrc; }
  // The master whose outlines and metrics are written; null until chosen.
  TFontMaster* MasterDst() const { return fMasterDst; }
  void SetMasterDst(TFontMaster* aMaster) { fMasterDst = aMaster; }
  // The sfnt version written at the start of the font: 0x00010000 for
  // TrueType outlines, "OTTO" for CFF.
  uint32_t Version() const { return fVersion; }
  void SetVersion(uint32_t aVersion) { fVersion = aVersion; }

  // The table of that tag in FontTables, or null when the last export kept
  // none (or holds it in another class).
  TTableHead* FontTableHead() const;
  TTableHhea* FontTableHhea() const;
  TTableMaxp* FontTableMaxp() const;
  TTableOS_2* FontTableOS_2() const;
  TTableName* FontTableName() const;
  TTablePost* FontTablePost() const;
  TTableGlyf* FontTableGlyf() const;
  TTableLoca* FontTableLoca() const;
  TTableCFF* FontTableCFF() const;
  TTableHmtx* FontTableHmtx() const;
  TTableVhea* FontTableVhea() const;
  TTableVmtx* FontTableVmtx() const;
  TTableGasp* FontTableGasp() const;
  TTableMeta* FontTableMeta() const;
  TTableCOLR* FontTableCOLR() const;
  TTableCPAL* FontTableCPAL() const;
  TTableSVG* FontTableSVG() const;
  TTableGDEF* FontTableGDEF() const;
  TTableGSUB* FontTableGSUB() const;
  TTableGPOS* FontTableGPOS() const;
  TTableAvar* FontTableAvar() const;
  TTableFvar* FontTableFvar() const;
  TTableGvar* FontTableGvar() const;
  TTableHVAR* FontTableHVAR() const;
  TTableMVAR* FontTableMVAR() const;
  TTableSTAT* FontTableSTAT() const;
  // The model's kerning is written as GPOS, so a kern table is there only
  // when some step adds one.
  TTableKern* FontTableKern() const;
  // The hinting tables copied from the font.
  TTableHinting* FontTableCvt() const;
  TTableHinting* FontTableFpgm() const;
  TTableHinting* FontTablePrep() const;

  // ---- the entry points ---------------------------------------------------

  // Writes one font file at aFileName: a variable source font gives the
  // variable font (evAllMasters, evAllInstances and evFromAxisValues become
  // evVariable), a static one the single instance. Raises what the steps
  // raise; ETTFExportAborted after Abort.
  void ExportToFile(const std::string& aFileName);
  // Writes the files ExportVar asks for into aFolder, named by the
  // definitions or by DefaultFileName.
  void ExportToFolder(const std::string& aFolder);
  // Writes the font at aStream's position (no hinting, no existing-file
  // policy). Raises Exception "This ExportVar is not supported!" for
  // evAllMasters, evAllInstances and evFromAxisValues.
  void ExportToStream(TStream& aStream);
  // Builds the tables of the prepared working copy (PrepareForSave,
  // BuildTables, DropColorTables, CopyRawTables) and writes the font at
  // aStream's position (SaveTablesToStream).
  void SaveToStream(TStream& aStream);

  // ---- preparation of the working copy (open_type_exporter_prepare.cpp) ----

  // The variable-font definitions to export: a copy of the source font's,
  // or, when it has none, one made from its used axes (a subset per
  // continuous axis), kept only when some used axis is discrete.
  void BuildVariableFontDefinitions();
  const TVFVariableFonts& VariableFonts() const { return fVariableFonts; }
  // A static source font exports a single instance; evAllInstances takes a
  // copy of the source's named instances; evFromAxisValues becomes
  // evAllInstances over instances made from the STAT axis values.
  void NormalizeExportVar();
  TVarInstances& VarInstancesToExport() { return *fVarInstances; }
  // Fill the working copy from the source font and choose the master to
  // write (fMasterDst), then PrepareExport. aIndex -1: the whole design
  // space.
  void PrepareVariableFont(int aIndex);
  void PrepareMaster(const TFontMaster& aMaster);
  void PrepareInstance(const TVarInstance& aInstance);
  void PrepareSingleInstance();
  // Reduces the working copy to what the file holds: default master,
  // static reduction, component and colour preparation, the glyph filter
  // (repeated until the glyph count stays), the count limits, components,
  // strokes, open contours, overlaps and the automatic calculations. Raises
  // FontException "There are no glyphs included for this export. Can't save
  // font files without glyphs." and "Can't save font files with more than
  // 65535 glyphs.", and "... is not available yet." where a step the copy
  // needs is not built yet.
  void PrepareExport();
  // The glyph's destination set holds eoAll or the ExportOption.
  bool IncludeGlyph(const TGlyphContainer& aGlyph) const;
  // Makes glyph 0 the .notdef glyph: a glyph named ".notdef" that is
  // included moves there; else an unmapped included glyph 0 is renamed;
  // else a new glyph is inserted. It is given the .notdef outline when it
  // has none.
  void EnsureNotdefFirst();
  // The clock behind the modified date (seconds since 1904-01-01 UTC).
  void SetClock(std::function<int64_t()> aClock) { fClock = std::move(aClock); }

  // ---- the tables of the prepared copy (open_type_exporter_tables.cpp) ------

  // Step A: the base tables and the glyph-level data of fMasterDst (glyf
  // and loca or CFF, hmtx, vmtx, post names, cmap, SVG documents) and the
  // metric tables; sets Version and CalculatedProperties. Raises
  // FontException when no master was chosen.
  void PrepareForSave();
  // Rounds every layer's points of aFont (halves to even) as TrueType
  // writes them, glyph by glyph on worker threads, with the glyphs'
  // mutation tokens as rounding one glyph after the other leaves them.
  static void RoundAllCoordinates(TFontContainer& aFont);
  // Every glyph's DecomposeHybrids, with the same outlines, selections,
  // compatibility answers and mutation tokens: on worker threads unless
  // some layer is hybrid (decomposing reads the placed glyphs).
  static void DecomposeAllHybrids(TFontContainer& aFont);
  // Step B: name, layout and variation tables, usMaxContext and DSIG.
  void BuildTables();
  // Step C: the colour tables the ColorFormat keeps.
  void DropColorTables();
  // Step D: the raw tables of the copy. A table whose glyph ids are read
  // (TKeptTableGlyphs) is renumbered to the written glyph order; one that
  // cannot be renumbered is left out. An unreadable table is written
  // unchanged while every glyph keeps its id, else left out. Each case
  // adds a warning.
  void CopyRawTables();
  const TCalculatedProperties& CalculatedProperties() const { return fCalculatedProperties; }
  // The GSUB and GPOS feature tags of the last file, sorted, each once.
  const std::vector<TTag>& FeatureTags() const { return fFeatureTags; }
  // What the last files changed, left out or could not vary, one line per
  // kind with a count: glyphs left out (with the first names), tables of
  // the imported font left out, added or renumbered,
  // glyph names replaced, control characters written to the Unicode
  // character maps, a .notdef outline made, and the variation-table
  // writer's lines.
  const std::vector<std::string>& Warnings() const { return fWarnings; }
  // The files this exporter wrote, in the order written.
  const std::vector<std::string>& FilesWritten() const { return fFilesWritten; }
  // glyf from the glyphs' records in glyph order and loca with each
  // record's offset and the final length. While the records (odd ones
  // counted one byte longer) stay below 0x20000 bytes, odd records get a
  // zero byte, so the short loca form can hold the offsets; an empty glyf
  // gets one zero byte. Raises FontException past 2^32 - 1 bytes.
  static void FillGlyf(const std::vector<std::string>& aRecords, TTableGlyf& aGlyf, TTableLoca& aLoca);

  const TProgressEvent& OnProgress() const { return fOnProgress; }
  void SetOnProgress(TProgressEvent aEvent) { fOnProgress = std::move(aEvent); }
  // The number of files of the run and the zero-based file being written;
  // progress of a run of several files moves once from 0 to 100.
  void SetExportCount(int aNumberOfExports, int aCurrentExport);

  // Writes the font that FontTables holds at aStream's position: the offset
  // table with Version, the table records in container order, the tables'
  // data in the preferred order (each padded with zeros to four bytes from
  // the font's start), every record's checksum and, when there is a head
  // table, its checkSumAdjustment so that the whole font sums to
  // 0xB1B0AFBA. The head table is summed with checkSumAdjustment 0, whatever
  // it holds. Leaves the stream at the font's end. Raises ETTFExportAborted
  // after Abort (before the offset table, the order and each table, and
  // before the checksum), FontException when an offset or a length does not
  // fit 32 bits, and what the tables raise.
  void SaveTablesToStream(TStream& aStream);

  // The output step for one target path: applies the existing-file policy
  // (which may skip the file or choose another name), writes the font into
  // memory (SaveTablesToStream), runs the hinting step when hinting is
  // asked for TrueType outlines (intermediate files in a private folder,
  // removed on every way out), and replaces the target atomically (mode
  // 0644). Returns the path written, empty when the policy skipped it.
  // A web destination writes the path with the extensions ".woff" and
  // ".woff2" instead, as WOFFVersions asks (SaveWebFonts). Raises
  // Exception for an installed font the policy would rename, and
  // ETTFExportAborted after Abort; the target is untouched then.
  std::string SaveFontToFile(const std::string& aPath);

  // The hinting step from aInputFile to aOutputFile (ttfautohint through
  // TTTFAutoHintRunner): true when the hinted file was made. tsvHVF runs
  // nothing and fails with exit code 0; a failed run leaves its exit code
  // and message (a missing program: 0xFFFFFFFF and "ttfautohint not
  // found"). Raises ETTFExportAborted when aborted before or during the run
  // (the program is stopped first).
  bool HintFont(const std::string& aInputFile, const std::string& aOutputFile);

  // Whether the hinter is told the font is a symbol font: unless the font
  // is not one and the glyph of U+006F has an ink height between 0.3 and
  // 0.8 em at aLayer (the default master when null).
  static bool HintAsSymbolFont(TFontContainer& aFont, TBaseLayer* aLayer);

  // The file name of a folder export: family and style without blanks and
  // hyphens ("Font" and "Regular" when empty) joined by "-", with the
  // extension, made a valid file name and placed in aFolder.
  static std::string DefaultFileName(const std::string& aFolder, const std::string& aFamily,
                                     const std::string& aStyle, const std::string& aExtension);
  // The style part of a folder export's default name: "VF" (evVariable),
  // aMasterDst's name (evAllMasters), the default named instance's style
  // name (evAllInstances), for evSingleInstance the style of the named
  // instance at aMasterDst's coordinates when there is one, else aMasterDst's
  // name.
  static std::string DefaultStyleName(TFontContainer& aFont, TExportVar aExportVar, const TFontMaster* aMasterDst);

  // The table-order list: the order file of the outline kind
  // ("TableOffsetOrderCFF.txt" or "TableOffsetOrder.txt") from the settings
  // or the program's data folder, else the built-in list.
  static std::vector<std::string> PreferredTableOrder(bool aExportAsCFF);
  // The lines of an order file as the order wants them: comment lines
  // (";" first) dropped, every other line padded with blanks or cut to four
  // characters.
  static std::vector<std::string> ParseTableOrder(const std::vector<std::string>& aLines);

  // When the stream's size is not a multiple of aMultiple (taken as a
  // byte), writes the missing zero bytes at its position.
  static void PadStreamSizeToMultiple(TStream& aStream, int aMultiple);

private:
  void CheckAborted() const;
  // Reports aPercent of the current file, scaled into the run.
  void Progress(const std::string& aActivity, int aPercent, bool aForce);
  void Progress(int aPercent);
  // a + (b - a) * c / 100, rounded.
  void ProgressRange(int a, int b, double c);
  // True when the file is to be written; aPath may change.
  bool ApplyExistingFilePolicy(std::string& aPath) const;
  bool HintingRequested() const;
  // The web output of the font file aFontBytes (kept in memory, no
  // temporary file): aPath with ".woff" when WOFFVersions is 0 or 1 and
  // with ".woff2" when it is 0 or 2, each through the existing-file policy
  // and written atomically. Returns the last path written, empty when none.
  std::string SaveWebFonts(const std::string& aPath, const std::string& aFontBytes);

  // Adds aLine to Warnings unless it is there already.
  void AddWarning(const std::string& aLine);
  // The warnings of the file just built: what it leaves out or adds of
  // the imported font's tables, glyph names replaced, control characters
  // of the Macintosh character map written to the Unicode ones, a .notdef
  // outline made.
  void AddFileWarnings();
  // Preparation helpers.
  void PrepareWorkingCopy();
  // Marks the glyphs the file leaves out, those fGlyphFilter does not
  // write.
  void RunGlyphFilter();
  // Steps A to D into fFontTables.
  void BuildFontTables();
  // The tables of the prepared copy written to aPath (SaveFontToFile).
  void OutputStep(const std::string& aPath);
  std::string DefaultPath(const std::string& aFolder);
  // Table-building helpers.
  TVarInstance* DefaultNamedInstance() const;
  bool CopyHasHintingTables() const;
  // Every glyph not pending deletion decomposes the smart components its
  // layers place (TGlyphLayers::DecomposeSmartComponents).
  void DecomposeSmartComponents();
  // Every layer holding components decomposes them (CFF2 has none).
  static void DecomposeAllComponents(TFontContainer& aFont);
  // Every glyph's layers remove their overlaps, in glyph order, with an
  // abort check and a progress text per glyph; the first failure passes on.
  void RemoveOverlaps();
  void BuildCmap(TTableCmap& aCmap);
  // The writing of the layout tables' data, set up by BuildLayoutTables.
  struct TLayoutWriting;
  // Splits the features and adds the GSUB, GPOS and GDEF tables the file
  // holds. Writes their data, or with aDeferred leaves that to aDeferred's
  // Run (on any one thread, while nothing else reads or changes the feature
  // set, the axes or the masters).
  void BuildLayoutTables(TLayoutWriting* aDeferred);

  TFontContainer& fFontContainerOrg;
  std::unique_ptr<TFontContainer> fFontContainer;
  TAbstractTTFExportOptions& fOptions;
  TBaseLayerInstance fLayerInstanceSrc;
  TFontMaster* fMasterDst = nullptr;
  std::atomic<bool> fAborted{false};
  uint32_t fHintExitCode = 0;
  std::string fHintMessage;
  uint32_t fVersion = 0x00010000;
  TFontTables fFontTables;
  TProgressEvent fOnProgress;
  std::string fLastActivity;
  int64_t fStartPosition = 0;
  int64_t fNextTablePosition = 0;
  // Position of head.checkSumAdjustment; -1 until head is written.
  int64_t fChecksumAdjust = -1;
  uint64_t fTotalChecksum = 0;
  int fNumberOfExports = 0;
  int fCurrentExport = 0;
  TVFVariableFonts fVariableFonts;
  std::unique_ptr<TVarInstances> fVarInstances;
  TCalculatedProperties fCalculatedProperties;
  std::vector<TTag> fFeatureTags;
  std::vector<std::string> fWarnings;
  std::vector<std::string> fFilesWritten;
  // What the file being built changed, for its warnings (AddFileWarnings).
  bool fNotdefOutlineAdded = false;
  int32_t fGlyphNamesReplaced = 0;
  std::string fGlyphNameExample;
  // The names of the glyphs the glyph filter left out of the file.
  std::vector<std::string> fGlyphsLeftOut;
  // The glyph filter of the file being built, made from the copy before
  // any glyph moves: it holds the raw tables' glyph references and the
  // copy's glyphs in the source's order.
  std::unique_ptr<TExportGlyphFilter> fGlyphFilter;
  // Draws the CFF table's glyphs: lives until the table is written.
  std::unique_ptr<TTrueTypeToCFFConverter> fCFFConverter;
  std::function<int64_t()> fClock;
};

}  // namespace vc
