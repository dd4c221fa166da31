#include "tables/open_type_importer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <type_traits>

#include "fontdata/unit_warning_collector.h"
#include "model/fontcontainer.h"
#include "model/table_stream.h"
#include "runtime/streams_substream.h"
#include "runtime/utils_exceptionhandler.h"
#include "tables/cff/table_cff.h"
#include "tables/font_table_registry.h"
#include "tables/table_cmap.h"
#include "tables/table_colr.h"
#include "tables/table_cpal.h"
#include "tables/table_head.h"
#include "tables/table_hhea.h"
#include "tables/table_hmtx.h"
#include "tables/table_loca.h"
#include "tables/table_maxp.h"
#include "tables/table_ot_base.h"
#include "tables/table_post.h"
#include "tables/table_svg.h"
#include "tables/table_vhea.h"
#include "tables/table_vmtx.h"
#include "tables/var_importer.h"

namespace vc {

namespace {

std::atomic<IVOLTSourceCompiler*> gVOLTSourceCompiler{nullptr};

// The smallest offset a table may start at: a directory of at least five
// records ends there.
constexpr int64_t kMinTableOffset = 96;

// Tables the importer never keeps.
bool IsDroppedTable(const std::string& aTag) {
  static const char* const kDropped[] = {"JSTF", "DSIG", "hdmx", "LTSH", "PCLT", "VDMX", "VORG", "cvar", "PfEd",
                                         "TeX ", "BDF ", "FFTM", "TSI0", "TSI1", "TSI2", "TSI3", "TSI4", "TSI5",
                                         "TSIB", "TSID", "TSIJ", "TSIP", "TSIS", "TSI?", "Silf", "Sile", "Sill",
                                         "Silt", "Gloc", "Glat", "Feat"};
  for (const char* tag : kDropped)
    if (aTag == tag) return true;
  return false;
}

bool IsFirstPassTable(const std::string& aTag) {
  return aTag == "head" || aTag == "hhea" || aTag == "maxp" || aTag == "vhea";
}

}  // namespace

void RegisterVOLTSourceCompiler(IVOLTSourceCompiler* aCompiler) { gVOLTSourceCompiler = aCompiler; }

IVOLTSourceCompiler* RegisteredVOLTSourceCompiler() { return gVOLTSourceCompiler.load(); }

// ---------------------------------------------------------------- TOpenTypeImporter

TOpenTypeImporter::TOpenTypeImporter(TFontContainer* aFontContainer)
    : fFontContainer(aFontContainer), fFontTables(std::make_unique<TFontTables>()) {}

TOpenTypeImporter::~TOpenTypeImporter() = default;

TTableCOLR* TOpenTypeImporter::FontTableCOLR() const { return Table<TTableCOLR>("COLR"); }
TTableCPAL* TOpenTypeImporter::FontTableCPAL() const { return Table<TTableCPAL>("CPAL"); }
TTableHead* TOpenTypeImporter::FontTableHead() const { return Table<TTableHead>("head"); }
TTableLoca* TOpenTypeImporter::FontTableLoca() const { return Table<TTableLoca>("loca"); }
TTableSVG* TOpenTypeImporter::FontTableSVG() const { return Table<TTableSVG>("SVG "); }

bool TOpenTypeImporter::HasPostscriptNames() const {
  const TTablePost* post = Table<TTablePost>("post");
  return post && post->NumberOfEntries() != 0;
}

void TOpenTypeImporter::Warn(const std::string& aFormat, const TVarRecs& aArgs) {
  const std::string text = Format(aFormat, aArgs);
  TWarningCollector::Add(text);
  fWarnings.push_back(text);
}

bool TOpenTypeImporter::CheckAbort() {
  if (!fOnCheckAbort) return false;
  bool abort = false;
  fOnCheckAbort(this, abort);
  return abort;
}

void TOpenTypeImporter::DoProgress(int aPercentage) {
  if (fOnProgress) fOnProgress(this, fProgressActivity, aPercentage, false);
}

void TOpenTypeImporter::ImportFromFile(const std::string& aFilename) {
  const std::filesystem::path path(aFilename);
  TExceptionHandler::StoreInfo("FileOpen.Font", std::filesystem::absolute(path).string());
  TExceptionHandler::StoreTrail("File.open", path.filename().string(), "font");
  TMemoryStream stream;
  stream.LoadFromFile(aFilename);
  ImportFromStream(stream, TImportContext::Normal);
}

void TOpenTypeImporter::ImportFromStream(TStream& aStream, TImportContext aContext) {
  if (aStream.GetPosition() >= aStream.GetSize()) RaiseFontException("Stream is empty!");
  DoImport(aStream, aContext);
}

// ---------------------------------------------------------------- the table directory

void TOpenTypeImporter::ReadTableDirectory(TStream& aStream, int64_t aStart) {
  fVersion.Major = ReadInt16BE(aStream);
  fVersion.Minor = ReadUInt16BE(aStream);
  fNumTables = ReadUInt16BE(aStream);
  fTablesHandled = 0;
  if (fNumTables == 0) return;
  const int64_t size = aStream.GetSize();
  if (aStart + 12 + 16 * int64_t{fNumTables} > size)
    throw EReadException(Format("The table directory (%d records) runs past the end of the font.", {fNumTables}));

  for (int pass = 1; pass <= 2; ++pass) {
    for (int32_t i = 0; i < fNumTables; ++i) {
      aStream.SetPosition(aStart + 12 + 16 * int64_t{i});
      const TTag tag = ReadTag(aStream);
      const std::string tagText = TagToString(PadTag(tag));
      ReadUInt32BE(aStream);  // checksum, not verified
      const int64_t offset = ReadUInt32BE(aStream);
      int64_t length = ReadUInt32BE(aStream);
      if (offset < kMinTableOffset || offset > size) {
        Warn("Invalid table offset: %d", {offset});
        continue;
      }
      if (offset + length > size) length = size - offset;
      if (pass == 1) fFontContainer->ImportedTables().Tables.push_back(tagText);
      if (IsFirstPassTable(tagText) != (pass == 1)) continue;
      NewFontTable(aStream, tag, offset, length);
      ++fTablesHandled;
      DoProgress(static_cast<int>(std::lround(20.0 * fTablesHandled / fNumTables)));
    }
  }
  fFontTables->RemoveEmptyTables();
}

void TOpenTypeImporter::NewFontTable(TStream& aStream, const TTag& aTag, int64_t aOffset, int64_t aLength) {
  const std::string tag = TagToString(PadTag(aTag));
  if (IsDroppedTable(tag)) return;
  if ((tag == "glyf" || tag == "loca") && !fOutlinesNeeded) return;

  std::unique_ptr<TFontTable> table = CreateFontTableByTag(aTag);
  if (!table) {
    if (!fOptionAllowUnknownTables) return;
    table = std::make_unique<TTableUnknown>(aTag);
  }

  const TTableMaxp* maxp = Table<TTableMaxp>("maxp");
  const TTableHead* head = Table<TTableHead>("head");
  if (auto* cmap = dynamic_cast<TTableCmap*>(table.get())) {
    if (maxp) cmap->InitializeNumGlyphs(maxp->NumGlyphs());
  } else if (auto* hmtx = dynamic_cast<TTableHmtx*>(table.get())) {
    const TTableHhea* hhea = Table<TTableHhea>("hhea");
    if (!hhea) RaiseFontException("The font is not valid, as the hhea table is missing.");
    hmtx->SetNumberOfHMetrics(hhea->NumberOfHMetrics);
    if (maxp) hmtx->InitializeNumGlyphs(maxp->NumGlyphs());
  } else if (auto* vmtx = dynamic_cast<TTableVmtx*>(table.get())) {
    if (const TTableVhea* vhea = Table<TTableVhea>("vhea")) vmtx->SetNumOfLongVerMetrics(vhea->NumOfLongVerMetrics);
    if (maxp) vmtx->InitializeNumGlyphs(maxp->NumGlyphs());
  } else if (auto* loca = dynamic_cast<TTableLoca*>(table.get())) {
    if (head) {
      loca->indexToLocFormat = head->IndexToLocFormat;
      const int64_t entries = aLength / (loca->indexToLocFormat == 0 ? 2 : 4) - 1;
      loca->NumGlyphs = static_cast<uint16_t>(std::clamp<int64_t>(entries, 0, 0xFFFF));
      if (maxp && loca->NumGlyphs != maxp->NumGlyphs())
        Warn("numglyphs loca (%d) and maxp (%d) are different.", {int64_t{loca->NumGlyphs}, int64_t{maxp->NumGlyphs()}});
    }
  } else if (auto* cff = dynamic_cast<TTableCFF*>(table.get())) {
    if (head) cff->SetUnitsPerEm(head->UnitsPerEm);
  }

  if (fFontTables->TableByName(aTag)) {
    Warn("Duplicate font table: %s", {tag});
    return;
  }
  TSubStream window(aStream, aOffset, aLength);
  TFontTable* loaded = table.get();
  fFontTables->Add(std::move(table));
  try {
    loaded->LoadFromStream(window);
  } catch (const EReadException&) {
    throw;
  } catch (const FontException&) {
    throw;
  } catch (const Exception& e) {
    // A table reader's own error on damaged data: the font cannot be opened.
    throw FontException(e.what());
  }
}

// ---------------------------------------------------------------- the import

void TOpenTypeImporter::DoImport(TStream& aStream, TImportContext aContext) {
  fProgressActivity = "Loading Font...";
  fWarnings.clear();
  fFontWasCFF = false;
  fLegacyKern = false;
  fLastResort = false;
  fFontTables->Clear();
  DoProgress(1);

  TFontContainer& font = *fFontContainer;
  font.BeginUpdate();
  try {
    RunSteps(aStream, aContext);
  } catch (...) {
    ReleaseVarImporter();
    font.EndUpdate();
    throw;
  }
  ReleaseVarImporter();
  font.EndUpdate();
}

void TOpenTypeImporter::HandOverRawTables() {
  TFontContainer& font = *fFontContainer;
  const auto handOver = [&](auto& aList) {
    using TTable = typename std::remove_reference_t<decltype(aList.Items(0))>;
    for (int i = fFontTables->Count() - 1; i >= 0; --i) {
      if (!dynamic_cast<TTable*>(fFontTables->Get(i))) continue;
      std::unique_ptr<TFontTable> table = fFontTables->Extract(i);
      aList.Add(std::unique_ptr<TTable>(static_cast<TTable*>(table.release())));
    }
  };
  handOver(font.UnknownTables());
  handOver(font.HintingTables());
}

void TOpenTypeImporter::ReleaseVarImporter() {
  if (!fVarImporter) return;
  std::unique_ptr<TVarImporter> importer = std::move(fVarImporter);
  for (const std::string& warning : importer->Warnings()) Warn("%s", {warning});
}

void TOpenTypeImporter::RunSteps(TStream& aStream, TImportContext aContext) {
  TFontContainer& font = *fFontContainer;
  const bool autoNames = fFixGlyphNames == TFixGlyphNames::fgnAlways;
  TWarningCollector::Clear();
  font.ClearAll();
  ReadTableDirectory(aStream, aStream.GetPosition());
  const TTableMaxp* maxp = Table<TTableMaxp>("maxp");
  if (!Table<TTableHead>("head")) RaiseFontException("The font is not valid, as the head table is missing.");
  if (!maxp) RaiseFontException("The font is not valid, as the maxp table is missing.");
  if (const TTablePost* post = Table<TTablePost>("post"))
    if (post->NumberOfEntries() != 0 && post->NumberOfEntries() != maxp->NumGlyphs())
      Warn("Post numberOfGlyphs (%d) does not equal Maxp numGlyphs (%d).",
           {int64_t{post->NumberOfEntries()}, int64_t{maxp->NumGlyphs()}});
  if (CheckAbort()) return;

  font.SetGlyphCount(maxp->NumGlyphs());
  ImportCharacters();
  ImportGlobalMetrics();
  if (aContext == TImportContext::FromProject)
    for (const char* tag : {"avar", "cvar", "fvar", "gvar", "HVAR", "MVAR", "STAT", "VVAR"})
      fFontTables->DeleteTableByName(TTag(tag));
  HandOverRawTables();
  ImportGaspRanges();
  fVarImporter = std::make_unique<TVarImporter>(font);
  if (TStreamTable* fvar = Table<TStreamTable>("fvar")) {
    fvar->MemoryStream().SetPosition(0);
    fVarImporter->LoadFromStreamFvar(fvar->MemoryStream());
  }
  font.ForceDefaultInstance();
  ImportDefaultInstance();
  ImportDefaultMasterMetrics();

  RetrieveOutlines();
  if (CheckAbort()) return;
  if (!fAllowNonZeroOffset) {
    ImportAdvanceWidths();
    if (CheckAbort()) return;
  }
  if (!ImportVariations()) return;
  ReleaseVarImporter();
  if (aContext == TImportContext::ForWoffExport) return;

  ImportPalettes();
  ImportColorLayers();
  ImportSVGDocuments();
  font.UpdateIndexes();
  ImportOpenTypeFeatures();
  if (CheckAbort()) return;
  if (autoNames || (fFixGlyphNames == TFixGlyphNames::fgnAuto && aContext == TImportContext::Normal &&
                    !fFontWasCFF && !HasPostscriptNames())) {
    font.AutoNameGlyphs();
    if (CheckAbort()) return;
  }
  font.SetUseMetricsExpressions();
  if (CheckAbort()) return;
  if (aContext == TImportContext::Normal) {
    ImportNames();
    ImportVOLTSource();
    ImportKernTable();
    MergeKernTableFeature();
    if (CheckAbort()) return;
  }
  if (fAllowNonZeroOffset) ImportLegacyAdvanceWidths();
  font.ProcessFontMasters();
}

// ---------------------------------------------------------------- validity test

bool TOpenTypeImporter::IsValidTrueType(const std::string& aFilename) {
  try {
    std::ifstream file(aFilename, std::ios::binary);
    if (!file) return false;
    file.seekg(0, std::ios::end);
    const int64_t size = file.tellg();
    if (size < 12) return false;
    file.seekg(0);
    const auto read = [&](int aBytes) -> uint32_t {
      uint8_t bytes[4] = {};
      if (!file.read(reinterpret_cast<char*>(bytes), aBytes)) throw EReadException("read past the end");
      uint32_t value = 0;
      for (int i = 0; i < aBytes; ++i) value = (value << 8) | bytes[i];
      return value;
    };
    read(4);
    const uint32_t numTables = read(2);
    read(4);
    read(2);
    if (numTables == 0) return false;
    for (uint32_t i = 0; i < numTables; ++i) {
      const uint32_t tag = read(4);
      read(4);
      const uint64_t offset = read(4);
      const uint64_t length = read(4);
      if (offset + length > static_cast<uint64_t>(size)) return false;
      if (tag == 0x68656164u) {  // 'head'
        file.seekg(static_cast<std::streamoff>(offset + 12));
        return read(4) == 0x5F0F3CF5u;
      }
    }
    return false;
  } catch (...) {
    return false;
  }
}

// ---------------------------------------------------------------- TFontLoadThread

TFontLoadThread::TFontLoadThread(TStream& aStream, TFontContainer* aFontContainer, TFixGlyphNames aFixGlyphNames)
    : TProgressThreadEx("TFontLoadThread", true),
      fStream(&aStream),
      fOpenTypeImporter(std::make_unique<TOpenTypeImporter>(aFontContainer)) {
  fOpenTypeImporter->SetOnCheckAbortEx([this](TObjectEx*, bool& aAbort) { aAbort = Aborted(); });
  fOpenTypeImporter->SetOnProgress([this](void*, const std::string& aActivity, int aPercentage, bool aForced) {
    UpdateProgress(aActivity, aPercentage, aForced);
  });
  fOpenTypeImporter->SetFixGlyphNames(aFixGlyphNames);
}

TFontLoadThread::~TFontLoadThread() {
  // The worker reads the importer: it ends before the importer goes.
  DestroyThread();
}

void TFontLoadThread::DoWork() { fOpenTypeImporter->ImportFromStream(*fStream, TImportContext::Normal); }

}  // namespace vc
