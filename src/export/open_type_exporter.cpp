/*
 * Turns a font container into finished OpenType fonts and delivers them to a file, a folder or a
 * stream. An entry point settles the export mode, a Prepare call sets up one font, and OutputStep
 * then builds its tables and has them saved. SaveTablesToStream lays out the directory, tables and
 * checksums, and SaveFontToFile wraps that with optional hinting, the existing-file policy and the
 * final write. The steps share the exporter's state (font tables, destination master, hinting
 * result, progress counters), so they run one after the other on one exporter. Aborting works by
 * polling a flag between stages, which ends the export with an exception.
 */
#include "export/open_type_exporter.h"

#include <stdlib.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

#include "export/autohinter.h"
#include "fontdata/font_stream_helpers.h"
#include "fontdata/fontconfig_files.h"
#include "fontdata/table_name.h"
#include "model/table_stream.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "platform/file_io.h"
#include "runtime/kbl_system.h"
#include "runtime/utils_numbers.h"
#include "tables/cff/table_cff.h"
#include "tables/cff/table_cff2.h"
#include "tables/table_colr.h"
#include "tables/table_cpal.h"
#include "tables/table_gasp.h"
#include "tables/table_head.h"
#include "tables/table_hhea.h"
#include "tables/table_hmtx.h"
#include "tables/table_kern.h"
#include "tables/table_loca.h"
#include "tables/table_maxp.h"
#include "tables/table_meta.h"
#include "tables/table_os2.h"
#include "tables/table_ot_base.h"
#include "tables/table_post.h"
#include "tables/table_svg.h"
#include "tables/table_var_streams.h"
#include "tables/table_vhea.h"
#include "tables/table_vmtx.h"
#include "tables/true_type_to_cff.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/var_instances.h"

namespace vc {

namespace {

// CalcTableChecksum of aLength bytes from aPos: the words of a memory stream
// summed where they lie, those of other streams through the reader (which
// also raises for a range past the end).
uint32_t SumWords(TStream& aStream, int64_t aPos, int64_t aLength) {
  auto* memory = dynamic_cast<TMemoryStream*>(&aStream);
  const int64_t words = aLength / 4;
  // The direct path needs at least one whole word that lies inside the memory stream; other ranges
  // go to CalcTableChecksum. Bytes past the last whole word are not summed here, which is why
  // SaveTablesToStream pads a table before it asks for the sum.
  if (!memory || aPos < 0 || words <= 0 || aPos + words * 4 > memory->Size())
    return CalcTableChecksum(aStream, aPos, aLength);
  const uint8_t* p = memory->Memory() + aPos;
  uint32_t sum = 0;
  for (int64_t i = 0; i < words; ++i, p += 4) {
    // The word is copied with memcpy because p need not be aligned for a uint32_t. Font data is
    // big-endian, so a little-endian machine swaps it: the bytes 00 01 00 00 count as 0x00010000.
    // The sum wraps modulo 2^32, as table checksums do.
    uint32_t word;
    std::memcpy(&word, p, 4);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap32(word);
    sum += word;
  }
  return sum;
}

// Guards gConfirmedFolders; both functions that touch the set take it first.
std::mutex gRegistryLock;
std::set<std::string> gConfirmedFolders;

// Gives one spelling per folder so that confirmed folders can be compared as text: "/a/b/../c/"
// and "/a/c" both become "/a/c" when no links are involved. Links are resolved for the part of the
// path that exists; if that fails, the path is only tidied as text. Trailing slashes go, except
// for the root "/" itself.
std::string NormalFolder(const std::string& aFolder) {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::weakly_canonical(aFolder, ec);
  if (ec) path = std::filesystem::path(aFolder).lexically_normal();
  std::string text = path.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// A private folder (mode 0700, made by mkdtemp) for the intermediate files
// of one output step; removed with its files when the step ends, however it
// ends.
class TPrivateFolder {
public:
  // A TMPDIR that is unset, empty or relative is ignored in favour of "/tmp". mkdtemp replaces the
  // six X characters inside pattern itself, so fPath can be taken from it only after the call
  // succeeded.
  TPrivateFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/vc-export-XXXXXX";
    if (!mkdtemp(pattern.data())) throw EWriteException("Cannot create a temporary folder for the export");
    fPath = pattern;
  }
  // Uses the error_code form of remove_all because the destructor also runs while an exception
  // unwinds, where a second exception would end the program.
  ~TPrivateFolder() {
    std::error_code ec;
    std::filesystem::remove_all(fPath, ec);
  }
  // A copy would delete the same folder a second time, possibly while the first object still uses
  // it.
  TPrivateFolder(const TPrivateFolder&) = delete;
  TPrivateFolder& operator=(const TPrivateFolder&) = delete;

  std::string File(const std::string& aName) const { return fPath + "/" + aName; }

private:
  std::string fPath;
};

std::string ReadWholeFile(const std::string& aPath) {
  std::string bytes;
  if (!platform::ReadFileBytes(aPath, bytes)) throw EReadException("Cannot read " + aPath);
  return bytes;
}

// Errors stay recorded in the stream, so one test covers open, write and close. It comes after
// close because buffered bytes may reach the disk only then.
void WriteWholeFile(const std::string& aPath, const uint8_t* aData, size_t aSize) {
  std::ofstream out(aPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(aData), static_cast<std::streamsize>(aSize));
  out.close();
  if (!out) throw EWriteException("Cannot write " + aPath);
}

// Offsets and lengths are computed in 64 bits but stored in 32-bit directory fields. 4294967295
// still passes; 4294967296 raises instead of being cut to 0.
void CheckUInt32(int64_t aValue, const char* aWhat) {
  if (aValue < 0 || aValue > int64_t(UINT32_MAX))
    RaiseFontExceptionFmt("The font is too large: %s %d does not fit 32 bits", {aWhat, aValue});
}

// Yields null when the table found under the tag is of another class than T, so callers must test
// the result before use.
template <class T>
T* TableAs(const TFontTables& aTables, const char* aTag) {
  return dynamic_cast<T*>(aTables.TableByName(TTag(aTag)));
}

// Fallback write orders, used when PreferredTableOrder finds no data file. Tags are four
// characters long, so "cvt " and "CFF " need their trailing space to match.
const std::vector<std::string> kOrderTrueType = {"head", "hhea", "maxp", "OS/2", "hmtx", "LTSH", "VDMX",
                                                 "hdmx", "cmap", "fpgm", "prep", "cvt ", "loca", "glyf",
                                                 "kern", "name", "post", "gasp", "PCLT", "DSIG"};
const std::vector<std::string> kOrderCFF = {"head", "hhea", "maxp", "OS/2", "name", "cmap", "post", "CFF ",
                                            "hmtx", "LTSH", "VDMX", "hdmx", "kern", "gasp", "PCLT", "DSIG"};

}  // namespace

// Stores the normalised name, which is the form IsExportFolderConfirmed looks up. The set lives in
// memory, so a confirmation lasts for this run of the program.
void ConfirmExportFolder(const std::string& aFolder) {
  std::lock_guard<std::mutex> guard(gRegistryLock);
  gConfirmedFolders.insert(NormalFolder(aFolder));
}

bool IsExportFolderConfirmed(const std::string& aFolder) {
  std::lock_guard<std::mutex> guard(gRegistryLock);
  return gConfirmedFolders.count(NormalFolder(aFolder)) > 0;
}

bool IsInstalledFontFile(const std::string& aPath) { return IsListedFontFile(aPath); }

TOpenTypeExporter::TOpenTypeExporter(TFontContainer& aFontContainer, TAbstractTTFExportOptions& aOptions,
                                     TBaseLayer* aLayer)
    : fFontContainerOrg(aFontContainer),
      fFontContainer(std::make_unique<TFontContainer>()),
      fOptions(aOptions),
      fVarInstances(std::make_unique<TVarInstances>(aFontContainer.VariationAxes())) {
  fLayerInstanceSrc.SetLayer(aLayer);
}

// Runs anew for each font of a multi-font export, so the tables and the CFF converter of the
// preceding font are dropped first. The font must already have been set up by one of the Prepare
// methods.
void TOpenTypeExporter::BuildFontTables() {
  fFontTables.Clear();
  fCFFConverter.reset();
  PrepareForSave();
  BuildTables();
  DropColorTables();
  CopyRawTables();
  AddFileWarnings();
}

void TOpenTypeExporter::SaveToStream(TStream& aStream) {
  BuildFontTables();
  SaveTablesToStream(aStream);
}

// Testing for efaSkip here avoids building a whole font that would not be written. SaveFontToFile
// repeats the test for callers that reach it directly, and ApplyExistingFilePolicy decides again
// just before the write.
void TOpenTypeExporter::OutputStep(const std::string& aPath) {
  // A web export writes other files than aPath; their policy runs each.
  if (fOptions.FontDestination != TFontDestination::fdWeb &&
      fOptions.ExistingFiles == TExistingFileAction::efaSkip && platform::FileExists(aPath))
    return;
  BuildFontTables();
  SaveFontToFile(aPath);
}

// The family and style come from fFontContainer and fMasterDst as they stand now, so
// ExportToFolder prepares a step before it asks for the path.
std::string TOpenTypeExporter::DefaultPath(const std::string& aFolder) {
  TFontContainer& font = *fFontContainer;
  return DefaultFileName(aFolder, font.GlobalMetrics().fFontName.DefaultName(),
                         DefaultStyleName(font, fOptions.ExportVar, fMasterDst), FileExtension());
}

// One file name holds one font, so the modes that give several fonts are turned into evVariable
// for a variable source, and a source that is not variable gets evSingleInstance. The choice is
// written back to fOptions. When several variable fonts are defined, the first is the one written.
void TOpenTypeExporter::ExportToFile(const std::string& aFileName) {
  BuildVariableFontDefinitions();
  if (fFontContainerOrg.IsVariable()) {
    if (fOptions.ExportVar == TExportVar::evAllMasters || fOptions.ExportVar == TExportVar::evAllInstances ||
        fOptions.ExportVar == TExportVar::evFromAxisValues)
      fOptions.ExportVar = TExportVar::evVariable;
  } else {
    fOptions.ExportVar = TExportVar::evSingleInstance;
  }
  NormalizeExportVar();
  fNumberOfExports = 1;
  fCurrentExport = 0;
  if (fOptions.ExportVar == TExportVar::evVariable) {
    // The definitions were built at the top of this method, so the count is valid here; -1 stands
    // for no definition at all.
    PrepareVariableFont(fVariableFonts.Count() > 0 ? 0 : -1);
  } else {
    PrepareSingleInstance();
  }
  OutputStep(aFileName);
}

void TOpenTypeExporter::ExportToFolder(const std::string& aFolder) {
  BuildVariableFontDefinitions();
  NormalizeExportVar();
  // An empty folder stays empty rather than becoming "/", so the file names remain relative to the
  // working directory.
  const std::string folder = aFolder.empty() || aFolder.back() == '/' ? aFolder : aFolder + "/";
  fCurrentExport = 0;
  switch (fOptions.ExportVar) {
    case TExportVar::evVariable:
      if (fVariableFonts.Count() > 0) {
        fNumberOfExports = fVariableFonts.Count();
        for (int i = 0; i < fVariableFonts.Count(); ++i) {
          PrepareVariableFont(i);
          const TVFVariableFont& definition = fVariableFonts.Items(i);
          std::string base = Trim(definition.FileName());
          if (!base.empty()) {
            // The extension follows the exported format and not the definition: "Sans-VF.otf" is
            // cut to "Sans-VF" before FileExtension() is added. A base taken from Name() is not
            // cut, as it is not a file name.
            base = std::filesystem::path(base).replace_extension().string();
          } else {
            base = Trim(definition.Name());
          }
          if (base.empty()) base = "Font";
          OutputStep(folder + TSystemUtils::GetValidFileName(base + FileExtension()));
          ++fCurrentExport;
        }
      } else {
        fNumberOfExports = 1;
        PrepareVariableFont(-1);
        OutputStep(DefaultPath(folder));
      }
      break;
    case TExportVar::evAllMasters: {
      TFontMasters& masters = fFontContainerOrg.FontMasters();
      fNumberOfExports = masters.Count();
      for (int i = 0; i < masters.Count(); ++i) {
        PrepareMaster(masters.Items(i));
        OutputStep(DefaultPath(folder));
        ++fCurrentExport;
      }
      break;
    }
    case TExportVar::evAllInstances:
    case TExportVar::evFromAxisValues:
      fNumberOfExports = fVarInstances->Count();
      for (int i = 0; i < fVarInstances->Count(); ++i) {
        TVarInstance& instance = fVarInstances->Items(i);
        if (instance.Include) {
          PrepareInstance(instance);
          OutputStep(DefaultPath(folder));
        }
        // Counted for instances that are left out too, because fNumberOfExports includes them.
        // With 4 instances and the second one excluded, the third still starts at 100 * 2 / 4 = 50
        // percent.
        ++fCurrentExport;
      }
      break;
    case TExportVar::evSingleInstance:
      PrepareSingleInstance();
      OutputStep(DefaultPath(folder));
      break;
  }
}

// A stream takes exactly one font, so the modes that would give several raise an exception. The
// tables go out as built: hinting is part of SaveFontToFile and does not happen on this path.
void TOpenTypeExporter::ExportToStream(TStream& aStream) {
  BuildVariableFontDefinitions();
  NormalizeExportVar();
  fCurrentExport = 0;
  if (fOptions.ExportVar == TExportVar::evSingleInstance) {
    PrepareSingleInstance();
  } else if (fOptions.ExportVar == TExportVar::evVariable) {
    fNumberOfExports = 1;
    PrepareVariableFont(fVariableFonts.Count() > 0 ? 0 : -1);
  } else {
    throw Exception("This ExportVar is not supported!");
  }
  SaveToStream(aStream);
  // SaveTablesToStream stops reporting at 90, leaving the rest for the hinting and file steps, so
  // the end is reported here.
  Progress(100);
}

TOpenTypeExporter::~TOpenTypeExporter() = default;

// SaveFontToFile sets the exit code to 0 before hinting, so a font for which the hinter never ran,
// such as a CFF one or one with tsvHVF, does not count as failed.
bool TOpenTypeExporter::DidHintingFail() const { return HintingRequested() && fHintExitCode != 0; }

bool TOpenTypeExporter::HintingRequested() const {
  return fOptions.IncludeHinting == TTTFETriStateValue::tsvAlways ||
         fOptions.IncludeHinting == TTTFETriStateValue::tsvHVF;
}

// These accessors look the table up on every call and return null when the font has no such table,
// which depends on the format and the options. Fetch them again after BuildFontTables, which
// clears the set.
TTableHead* TOpenTypeExporter::FontTableHead() const { return TableAs<TTableHead>(fFontTables, "head"); }
TTableHhea* TOpenTypeExporter::FontTableHhea() const { return TableAs<TTableHhea>(fFontTables, "hhea"); }
TTableMaxp* TOpenTypeExporter::FontTableMaxp() const { return TableAs<TTableMaxp>(fFontTables, "maxp"); }
TTableOS_2* TOpenTypeExporter::FontTableOS_2() const { return TableAs<TTableOS_2>(fFontTables, "OS/2"); }
TTableName* TOpenTypeExporter::FontTableName() const { return TableAs<TTableName>(fFontTables, "name"); }
TTablePost* TOpenTypeExporter::FontTablePost() const { return TableAs<TTablePost>(fFontTables, "post"); }
TTableGlyf* TOpenTypeExporter::FontTableGlyf() const { return TableAs<TTableGlyf>(fFontTables, "glyf"); }
TTableLoca* TOpenTypeExporter::FontTableLoca() const { return TableAs<TTableLoca>(fFontTables, "loca"); }
TTableCFF* TOpenTypeExporter::FontTableCFF() const { return TableAs<TTableCFF>(fFontTables, "CFF "); }
TTableHmtx* TOpenTypeExporter::FontTableHmtx() const { return TableAs<TTableHmtx>(fFontTables, "hmtx"); }
TTableVhea* TOpenTypeExporter::FontTableVhea() const { return TableAs<TTableVhea>(fFontTables, "vhea"); }
TTableVmtx* TOpenTypeExporter::FontTableVmtx() const { return TableAs<TTableVmtx>(fFontTables, "vmtx"); }
TTableGasp* TOpenTypeExporter::FontTableGasp() const { return TableAs<TTableGasp>(fFontTables, "gasp"); }
TTableMeta* TOpenTypeExporter::FontTableMeta() const { return TableAs<TTableMeta>(fFontTables, "meta"); }
TTableCOLR* TOpenTypeExporter::FontTableCOLR() const { return TableAs<TTableCOLR>(fFontTables, "COLR"); }
TTableCPAL* TOpenTypeExporter::FontTableCPAL() const { return TableAs<TTableCPAL>(fFontTables, "CPAL"); }
TTableSVG* TOpenTypeExporter::FontTableSVG() const { return TableAs<TTableSVG>(fFontTables, "SVG "); }
TTableGDEF* TOpenTypeExporter::FontTableGDEF() const { return TableAs<TTableGDEF>(fFontTables, "GDEF"); }
TTableGSUB* TOpenTypeExporter::FontTableGSUB() const { return TableAs<TTableGSUB>(fFontTables, "GSUB"); }
TTableGPOS* TOpenTypeExporter::FontTableGPOS() const { return TableAs<TTableGPOS>(fFontTables, "GPOS"); }
TTableAvar* TOpenTypeExporter::FontTableAvar() const { return TableAs<TTableAvar>(fFontTables, "avar"); }
TTableFvar* TOpenTypeExporter::FontTableFvar() const { return TableAs<TTableFvar>(fFontTables, "fvar"); }
TTableGvar* TOpenTypeExporter::FontTableGvar() const { return TableAs<TTableGvar>(fFontTables, "gvar"); }
TTableHVAR* TOpenTypeExporter::FontTableHVAR() const { return TableAs<TTableHVAR>(fFontTables, "HVAR"); }
TTableMVAR* TOpenTypeExporter::FontTableMVAR() const { return TableAs<TTableMVAR>(fFontTables, "MVAR"); }
TTableSTAT* TOpenTypeExporter::FontTableSTAT() const { return TableAs<TTableSTAT>(fFontTables, "STAT"); }
TTableKern* TOpenTypeExporter::FontTableKern() const { return TableAs<TTableKern>(fFontTables, "kern"); }
// "cvt ", "fpgm" and "prep" share one class, so here the tag alone tells the tables apart and the
// cast would not notice a mix-up.
TTableHinting* TOpenTypeExporter::FontTableCvt() const { return TableAs<TTableHinting>(fFontTables, "cvt "); }
TTableHinting* TOpenTypeExporter::FontTableFpgm() const { return TableAs<TTableHinting>(fFontTables, "fpgm"); }
TTableHinting* TOpenTypeExporter::FontTablePrep() const { return TableAs<TTableHinting>(fFontTables, "prep"); }

void TOpenTypeExporter::SetExportCount(int aNumberOfExports, int aCurrentExport) {
  fNumberOfExports = aNumberOfExports;
  fCurrentExport = aCurrentExport;
}

// Called between stages, so an abort takes effect at the next check and not in the middle of
// writing a table.
void TOpenTypeExporter::CheckAborted() const {
  if (fAborted) throw ETTFExportAborted("");
}

// Maps the percentage of one font onto the whole run: at 50 percent of the second of 4 exports,
// fCurrentExport is 1 and the value is (50 + 100) / 4 = 37, cut to a whole number. The activity is
// remembered for the overload that passes only a percentage. During hinting this runs on the
// runner's thread, so an fOnProgress handler must cope with calls from there.
void TOpenTypeExporter::Progress(const std::string& aActivity, int aPercent, bool aForce) {
  const int value = fNumberOfExports < 2 ? aPercent : (aPercent + 100 * fCurrentExport) / fNumberOfExports;
  fLastActivity = aActivity;
  if (fOnProgress) fOnProgress(this, aActivity, value, aForce);
}

void TOpenTypeExporter::Progress(int aPercent) { Progress(fLastActivity, aPercent, true); }

// Places c, a percentage, within the range from a to b: ProgressRange(20, 60, 50) reports 40.
void TOpenTypeExporter::ProgressRange(int a, int b, double c) {
  Progress(static_cast<int>(std::lround(a + (b - a) * c / 100.0)));
}

// Pads or cuts every line to a four-character tag, so "cvt" in the file becomes "cvt ". Lines
// starting with ";" are comments; an empty line is kept and becomes a tag of four spaces.
std::vector<std::string> TOpenTypeExporter::ParseTableOrder(const std::vector<std::string>& aLines) {
  std::vector<std::string> order;
  for (const std::string& line : aLines) {
    if (!line.empty() && line[0] == ';') continue;
    order.push_back((line + "    ").substr(0, 4));
  }
  return order;
}

// A data file that is found replaces the built-in order completely; the two are not merged. The
// carriage return is stripped so that files with Windows line ends give the same tags.
std::vector<std::string> TOpenTypeExporter::PreferredTableOrder(bool aExportAsCFF) {
  const char* name = aExportAsCFF ? "TableOffsetOrderCFF.txt" : "TableOffsetOrder.txt";
  std::string path;
  if (!TSystemUtils::GetBestDataPath("", name, path)) return aExportAsCFF ? kOrderCFF : kOrderTrueType;
  // A file that fails part-way is used as far as it was read.
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return ParseTableOrder(lines);
}

// Writes an empty directory, then each table followed by its directory record, and last the font
// checksum, which depends on everything before it. The stream must allow seeking and reading back,
// since checksums are taken from the written bytes. Offsets count from fStartPosition, so the font
// may start anywhere in the stream.
void TOpenTypeExporter::SaveTablesToStream(TStream& aStream) {
  fStartPosition = aStream.Position();
  fChecksumAdjust = -1;
  fTotalChecksum = 0;
  const int numTables = fFontTables.Count();

  CheckAborted();
  Progress(67);
  // Fills the search fields of the directory for records of 16 bytes. For 10 tables the OpenType
  // values are 128 (the largest power of two not above 10, times 16), 3 (its exponent) and 32 (160
  // - 128).
  const TBinarySearchHeader search = CalcBinarySearchHeader(numTables, 16);
  WriteUInt32BE(aStream, fVersion);
  WriteUInt16BE(aStream, numTables);
  WriteUInt16BE(aStream, search.searchRange);
  WriteUInt16BE(aStream, search.entrySelector);
  WriteUInt16BE(aStream, search.rangeShift);
  // The records are filled in as the tables are written.
  const std::vector<uint8_t> records(size_t(numTables) * 16, 0);
  // Reserves the room of the records, so that the first table starts behind them and each record
  // can be overwritten in place later.
  if (!records.empty()) aStream.WriteBuffer(records.data(), int64_t(records.size()));
  Progress(68);

  CheckAborted();
  fFontTables.InitialisePreferredTableOffsetOrder(PreferredTableOrder(fOptions.ExportAsCFF));
  Progress(70);

  // The header takes 12 bytes (a 4-byte version and four 2-byte fields) and each record 16: with
  // 10 tables the first one starts at offset 172.
  fNextTablePosition = fStartPosition + 12 + 16 * int64_t(numTables);
  const TPreferredTableOffsetOrder& order = fFontTables.PreferredTableOffsetOrder();
  // Tables are written in the preferred order, while OffsetTableIndex gives the place of each
  // record in the directory. The two orders are independent, so i must not be used to locate a
  // record.
  for (int i = 0; i < order.Count(); ++i) {
    CheckAborted();
    const TPreferredTableOffsetOrderItem& item = order.Get(i);
    const TFontTable& table = *item.FontTable;
    const int64_t tableStart = fNextTablePosition;
    const bool isHead = PadTag(table.TableTag()) == TTag("head");
    aStream.SetPosition(tableStart);
    table.SaveToStream(aStream);
    // Read after SaveToStream so that warnings added while the table is written are included.
    if (const auto* cff2 = dynamic_cast<const TTableCFF2*>(&table))
      fWarnings.insert(fWarnings.end(), cff2->Warnings().begin(), cff2->Warnings().end());
    // Taken before the padding is added: the directory stores the real length, whereas the
    // checksum covers the padded one.
    const int64_t length = aStream.Position() - tableStart;
    if (isHead) {
      // The head table is summed, and the font checksum taken, with
      // checkSumAdjustment 0, whatever the table object held.
      if (length < 12) RaiseFontException("The head table is too short");
      // checkSumAdjustment occupies bytes 8 to 11 of the head table, hence the minimum length of
      // 12 tested above.
      fChecksumAdjust = tableStart + 8;
      aStream.SetPosition(fChecksumAdjust);
      WriteUInt32BE(aStream, 0);
      // Back to the end of the table; otherwise the padding and the next table's position would be
      // worked out from byte 12 of head.
      aStream.SetPosition(tableStart + length);
    }
    static const uint8_t zeros[4] = {};
    // Zero bytes needed to reach a multiple of four, counted from the font's start: an end at 1030
    // gives (4 - 2) % 4 = 2, and an end at 1032 gives 4 % 4 = 0. Since 12 + 16 * numTables is a
    // multiple of four, every table starts on such a boundary.
    const int64_t fill = (4 - (aStream.Position() - fStartPosition) % 4) % 4;
    if (fill > 0) aStream.WriteBuffer(zeros, fill);
    fNextTablePosition = aStream.Position();
    CheckUInt32(tableStart - fStartPosition, "the offset");
    CheckUInt32(length, "the length");
    const uint32_t checksum = SumWords(aStream, tableStart, fNextTablePosition - tableStart);
    fTotalChecksum += checksum;

    // Moves back into the directory for this record. The next round, or the end of the method,
    // seeks forward again from fNextTablePosition.
    aStream.SetPosition(fStartPosition + 12 + 16 * int64_t(item.OffsetTableIndex));
    WriteTag(aStream, table.TableTag());
    WriteUInt32BE(aStream, checksum);
    WriteUInt32BE(aStream, tableStart - fStartPosition);
    WriteUInt32BE(aStream, length);
    const int p = static_cast<int>(std::lround(i * 100.0 / numTables));
    // Table writing covers 71 to 80 percent: table 5 of 10 gives p = 50 and 75.5, which is rounded
    // to 76.
    Progress(static_cast<int>(std::lround(71 + 9 * p / 100.0)));
  }
  Progress(80);

  CheckAborted();
  // Still -1 when the font has no head table, in which case there is no field to fill. The
  // directory can be summed only now, when all its records are in place.
  if (fChecksumAdjust > 0) {
    // The tables lie one after the other from the end of the directory,
    // each padded to whole words and summed with its padding: the sum of
    // the file is the directory's sum plus theirs.
    fTotalChecksum =
        static_cast<uint32_t>(fTotalChecksum + SumWords(aStream, fStartPosition, 12 + 16 * int64_t(numTables)));
    // Chosen so that the 32-bit words of the finished font add up to 0xB1B0AFBA. The subtraction
    // wraps: a sum of 0xC0000000 gives 0xF1B0AFBA. The directory checksum of head stays the one
    // taken with the field at 0.
    const uint32_t adjustment = static_cast<uint32_t>(0xB1B0AFBAu - static_cast<uint32_t>(fTotalChecksum));
    // Keeps the table object in step with the bytes in the stream.
    if (TTableHead* head = FontTableHead()) head->CheckSumAdjustment = adjustment;
    aStream.SetPosition(fChecksumAdjust);
    WriteUInt32BE(aStream, adjustment);
  }
  // Leaves the stream at the end of the padded font, so that whatever the caller writes next
  // follows it.
  aStream.SetPosition(fNextTablePosition);
  Progress(90);
}

// Returns whether to write, and may change aPath to the name to use. With efaRenameExisting the
// old file is moved aside and aPath stays; with efaForceUnique the old file stays and aPath
// changes.
bool TOpenTypeExporter::ApplyExistingFilePolicy(std::string& aPath) const {
  // The link test makes a symbolic link whose target is gone count as an existing file too.
  if (!platform::FileExists(aPath) && !std::filesystem::is_symlink(aPath)) return true;
  TExistingFileAction action = fOptions.ExistingFiles;
  // A policy read from a project overwrites only in a folder the user
  // confirmed or chose in this run.
  if (action == TExistingFileAction::efaOverwrite && fOptions.FromProject &&
      !IsExportFolderConfirmed(platform::ExtractFolder(aPath)))
    action = TExistingFileAction::efaRenameExisting;
  switch (action) {
    case TExistingFileAction::efaRenameExisting: {
      if (IsInstalledFontFile(aPath))
        throw Exception(
            "You can't rename a font file that is currently installed. Uninstall the currently installed file\r\n\r\n\"" +
            aPath + "\"\r\n\r\nor try to save the font file under a different name.");
      const std::string aside = TSystemUtils::ForceUniqueFileName(aPath);
      std::string error;
      if (!platform::RenameReplace(aPath, aside, &error))
        throw EWriteException("Cannot rename " + aPath + ": " + error);
      return true;
    }
    case TExistingFileAction::efaOverwrite:
      return true;
    case TExistingFileAction::efaSkip:
      return false;
    case TExistingFileAction::efaForceUnique:
      aPath = TSystemUtils::ForceUniqueFileName(aPath);
      return true;
  }
  return true;
}

// Returns the path really written, which can differ from aPath, or an empty string when the policy
// skipped the file. The font is completed in memory first, and hinting is the one stage that needs
// files, because the hinter works from one file to another.
std::string TOpenTypeExporter::SaveFontToFile(const std::string& aPath) {
  CheckAborted();
  std::string path = aPath;
  const bool web = fOptions.FontDestination == TFontDestination::fdWeb;
  if (!web && fOptions.ExistingFiles == TExistingFileAction::efaSkip && platform::FileExists(path)) return {};
  // The policy runs once the file is ready, so that a failed or aborted
  // export leaves an existing file where it was.
  TMemoryStream font;
  SaveTablesToStream(font);
  // Clears the outcome of an earlier export, which DidHintingFail would otherwise still report
  // when no hinting runs this time.
  fHintExitCode = 0;
  fHintMessage.clear();
  // Starts as the unhinted font and is replaced only when hinting succeeds, so a failed hinter
  // still leaves a font to write.
  std::string bytes(reinterpret_cast<const char*>(font.Memory()), size_t(font.Size()));
  if (HintingRequested() && !fOptions.ExportAsCFF) {
    TPrivateFolder folder;
    const std::string unhinted = folder.File("unhinted" + FileExtension());
    const std::string hinted = folder.File("hinted" + FileExtension());
    WriteWholeFile(unhinted, font.Memory(), size_t(font.Size()));
    // The result is read into memory inside this block, because the private folder and its files
    // are gone once the block ends.
    if (HintFont(unhinted, hinted)) bytes = ReadWholeFile(hinted);
  }
  CheckAborted();
  // Receives the original aPath, since the policy has not been applied to it at this point.
  if (web) return SaveWebFonts(aPath, bytes);
  if (!ApplyExistingFilePolicy(path)) return {};
  std::string error;
  if (!platform::WriteFileAtomic(path, bytes, 0644, &error)) throw EWriteException("Cannot write " + path + ": " + error);
  fFilesWritten.push_back(path);
  Progress("Finalizing...", 100, true);
  return path;
}

// Judges by the height of the letter "o" (0x6F) whether the font has ordinary Latin proportions.
// With 1000 units per em a height of 500 gives false, while 300 or 800 gives true because the
// limits are exclusive. A font that cannot be measured, having no such glyph or no layer for it,
// counts as a symbol font. A null aLayer means the default master.
bool TOpenTypeExporter::HintAsSymbolFont(TFontContainer& aFont, TBaseLayer* aLayer) {
  if (aFont.IsSymbol()) return true;
  const int32_t index = aFont.Characters().GlyphIndexOf(0x6F);
  if (index < 0 || index >= aFont.Count()) return true;
  TGlyphLayers* layers = aFont.Items(index)->Layers();
  if (!layers) return true;
  TBaseLayer* layer = aLayer ? aLayer : aFont.FontMasters().DefaultMaster();
  std::unique_ptr<TLayerInstance> instance = layers->InstanceNeededEx(layer);
  if (!instance || !instance->Layer()) return true;
  const TDoubleRect& box = instance->Layer()->Outline().BoundingBoxInk();
  const double height = std::fabs(box.Bottom - box.Top);
  const double em = aFont.GlobalMetrics().fUnitsPerEm;
  return !(height > 0.3 * em && height < 0.8 * em);
}

// Returns true only when the output file is there to be read; on false the caller keeps the
// unhinted font. A failed run becomes a warning and not an exception, whereas an abort does raise.
bool TOpenTypeExporter::HintFont(const std::string& aInputFile, const std::string& aOutputFile) {
  CheckAborted();
  if (fOptions.IncludeHinting == TTTFETriStateValue::tsvHVF) return false;
  Progress("Generating hinting information...", 91, true);
  // A run that ends without its report (its thread failed) counts as failed.
  fHintExitCode = TThreadedConsoleAppRunner::kNotStartedExitCode;
  fHintMessage = "ttfautohint ended without a result";
  TTTFAutoHintRunner runner;
  if (HintAsSymbolFont(*fFontContainer, fMasterDst)) runner.fParameters.push_back("--symbol");
  // Both events arrive on the runner's thread while this one waits for it.
  runner.fOnHintingProgress = [this](uint8_t aPercent) {
    Progress(static_cast<int>(std::lround(91 + 8 * aPercent / 100.0)));
  };
  runner.fOnHintingDone = [this](uint32_t aCode, const std::string& aMessage) {
    fHintExitCode = aCode;
    fHintMessage = aMessage;
  };
  // The handlers are assigned before this call because the runner may report as soon as it has
  // started. fHintExitCode and fHintMessage are read again only after WaitFor has returned true.
  runner.HintFont(aInputFile, aOutputFile);
  while (!runner.WaitFor(10)) {
    if (fAborted) {
      runner.Terminate();
      // The runner must have ended before the exception leaves: its handlers refer to this
      // exporter, and unwinding destroys the runner and then the folder holding its files.
      runner.WaitFor(INFINITE);
      throw ETTFExportAborted("");
    }
  }
  CheckAborted();
  if (fHintExitCode != 0) LogWarning(fHintMessage);
  return fHintExitCode == 0 && platform::FileExists(aOutputFile);
}

// An empty result is allowed; DefaultFileName turns it into "Regular". For evSingleInstance a
// named instance at the master's coordinates takes precedence over the master's own name.
std::string TOpenTypeExporter::DefaultStyleName(TFontContainer& aFont, TExportVar aExportVar,
                                                const TFontMaster* aMasterDst) {
  switch (aExportVar) {
    case TExportVar::evVariable:
      return "VF";
    case TExportVar::evAllMasters:
      return aMasterDst ? aMasterDst->GetName() : std::string();
    case TExportVar::evAllInstances:
    case TExportVar::evFromAxisValues:
      return aFont.GetDefaultVarInstance().StyleName.DefaultName();
    case TExportVar::evSingleInstance: {
      TVarInstance* instance = nullptr;
      if (aMasterDst && aFont.VarInstances().FindByCoordinates(aMasterDst->Coordinates(), instance))
        return instance->StyleName.DefaultName();
      return aMasterDst ? aMasterDst->GetName() : std::string();
    }
  }
  return {};
}

std::string TOpenTypeExporter::DefaultFileName(const std::string& aFolder, const std::string& aFamily,
                                               const std::string& aStyle, const std::string& aExtension) {
  // Spaces and hyphens are removed from both parts so that the one hyphen left separates family
  // and style: "Demo Sans" and "Semi-Bold" with ".ttf" give "DemoSans-SemiBold.ttf". When both
  // parts are empty the name is "Font-Regular.ttf".
  auto squeeze = [](const std::string& aText, const char* aEmpty) {
    std::string text;
    for (char c : aText)
      if (c != '-' && c != ' ') text += c;
    text = Trim(text);
    return text.empty() ? std::string(aEmpty) : text;
  };
  const std::string name =
      TSystemUtils::GetValidFileName(squeeze(aFamily, "Font") + "-" + squeeze(aStyle, "Regular") + aExtension);
  if (aFolder.empty()) return name;
  return aFolder.back() == '/' ? aFolder + name : aFolder + "/" + name;
}

// Works out the gap from the stream's size but writes at its current position, so the stream
// should stand at its end. A size of 10 with a multiple of 4 gets 2 zero bytes.
void TOpenTypeExporter::PadStreamSizeToMultiple(TStream& aStream, int aMultiple) {
  // Only the low byte of aMultiple counts: 260 acts as 4, and 256 becomes 0 and adds nothing. This
  // keeps the gap below 256, within the zeros array.
  const int n = aMultiple & 0xFF;
  if (n <= 1) return;
  const int64_t rest = aStream.Size() % n;
  if (rest == 0) return;
  static const uint8_t zeros[256] = {};
  aStream.WriteBuffer(zeros, n - rest);
}

}  // namespace vc
