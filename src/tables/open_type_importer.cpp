/*
 * Opens an sfnt font from a file or stream and fills a font container from it. ImportFromStream
 * judges the first bytes, DoImport resets the state and brackets the work in an update of the
 * container, and RunSteps reads the table directory and runs the import steps in a fixed order.
 * The steps look up the parsed tables in fFontTables by tag, so a table has to be loaded before a
 * step needs it. Recoverable oddities become warnings, while fatal ones raise. A separate quick
 * validity test reads a file without importing it, and a worker thread runs the importer while
 * passing on progress and abort requests.
 */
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
#include "model/kept_table_order.h"
#include "model/table_stream.h"
#include "runtime/streams_memoryview.h"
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

// Atomic, so one thread can register a compiler while another asks for it. Null until one is
// registered; the object is not owned here.
std::atomic<IVOLTSourceCompiler*> gVOLTSourceCompiler{nullptr};

// The smallest offset a table may start at: a directory of at least five
// records ends there.
constexpr int64_t kMinTableOffset = 96;

constexpr const char* kNoFontSignature = "The file is not a font: its first bytes are no font signature.";

// Tables the importer never keeps.
bool IsDroppedTable(const std::string& aTag) {
  // Compared with the blank-padded tag, so short names carry their blanks here.
  static const char* const kDropped[] = {"JSTF", "DSIG", "hdmx", "LTSH", "PCLT", "VDMX", "VORG", "cvar", "PfEd",
                                         "TeX ", "BDF ", "FFTM", "TSI0", "TSI1", "TSI2", "TSI3", "TSI4", "TSI5",
                                         "TSIB", "TSID", "TSIJ", "TSIP", "TSIS", "TSI?", "Silf", "Sile", "Sill",
                                         "Silt", "Gloc", "Glat", "Feat"};
  for (const char* tag : kDropped)
    if (aTag == tag) return true;
  return false;
}

// NewFontTable hands values from these tables to cmap, hmtx, vmtx, loca and CFF objects before
// they load. Reading them in a pass of their own makes that work wherever the directory lists
// them.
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
  // A post table that carries no names counts the same as a missing one.
  return post && post->NumberOfEntries() != 0;
}

// The text goes both to the shared collector and to the importer's own list; RunSteps clears the
// former and DoImport the latter at the start of an import.
void TOpenTypeImporter::Warn(const std::string& aFormat, const TVarRecs& aArgs) {
  const std::string text = Format(aFormat, aArgs);
  TWarningCollector::Add(text);
  fWarnings.push_back(text);
}

bool TOpenTypeImporter::CheckAbort() {
  // Without a handler an import is never aborted.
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

namespace {

uint32_t Signature(const std::string& aStart) {
  uint32_t value = 0;
  // Builds a big-endian number, so "OTTO" becomes 0x4F54544F. Missing bytes count as 0, which is
  // why callers also check that at least 4 bytes are present.
  for (size_t i = 0; i < 4 && i < aStart.size(); ++i) value |= uint32_t(uint8_t(aStart[i])) << (24 - 8 * i);
  return value;
}

// The signatures an sfnt font or collection starts with.
bool IsFontSignature(uint32_t aSignature) {
  return aSignature == 0x00010000u || aSignature == 0x4F54544Fu /* OTTO */ || aSignature == 0x74727565u /* true */ ||
         aSignature == 0x74797031u /* typ1 */ || aSignature == 0x74746366u /* ttcf */;
}

// Text: no control character but tab, line feed, carriage return and form
// feed, and bytes above 127 only as well-formed UTF-8 sequences (one cut
// at the end of aStart counts as well-formed).
bool LooksLikeText(const std::string& aStart) {
  for (size_t i = 0; i < aStart.size();) {
    const uint8_t c = uint8_t(aStart[i]);
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') return false;
      if (c == 0x7F) return false;
      ++i;
      continue;
    }
    // The lead byte gives the sequence length: 0xC3 starts 2 bytes, 0xE2 starts 3. A stray
    // continuation byte such as 0x80 gives 0 and ends the test, as do 0xC0 and 0xC1, which could
    // only start overlong forms.
    const size_t length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || c == 0xC0 || c == 0xC1) return false;
    for (size_t k = 1; k < length && i + k < aStart.size(); ++k)
      if ((uint8_t(aStart[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

}  // namespace

// Answers an empty string both for a font signature and for bytes it cannot place, so an empty
// answer does not mean that the data is a font.
std::string TOpenTypeImporter::NotAFontMessage(const std::string& aStart) {
  const auto startsWith = [&](const char* aMagic, size_t aLength) {
    return aStart.size() >= aLength && aStart.compare(0, aLength, aMagic, aLength) == 0;
  };
  const uint32_t signature = Signature(aStart);
  if (aStart.size() >= 4 && IsFontSignature(signature)) return "";
  std::string what;
  if (startsWith("\x89PNG\r\n\x1A\n", 8))
    what = "a PNG image";
  else if (startsWith("%PDF-", 5))
    what = "a PDF document";
  else if (startsWith("PK\x03\x04", 4) || startsWith("PK\x05\x06", 4))
    what = "a ZIP archive";
  else if (startsWith("GIF87a", 6) || startsWith("GIF89a", 6))
    what = "a GIF image";
  else if (startsWith("\xFF\xD8\xFF", 3))
    what = "a JPEG image";
  else if (startsWith("wOFF", 4) || startsWith("wOF2", 4))
    return "The file is a web font cut short: it ends at byte " + std::to_string(aStart.size()) + ".";
  else if (!aStart.empty() && LooksLikeText(aStart))
    what = "a text file";
  else
    return "";
  return "The file is not a font: it looks like " + what + ".";
}

void TOpenTypeImporter::ImportFromStream(TStream& aStream, TImportContext aContext) {
  const int64_t start = aStream.GetPosition();
  if (start >= aStream.GetSize()) RaiseFontException("The file is empty.");
  // The first bytes tell a file of another kind from a damaged font.
  std::string first(size_t(std::min<int64_t>(aStream.GetSize() - start, 512)), '\0');
  aStream.ReadBuffer(first.data(), int64_t(first.size()));
  // Back to the start, because DoImport expects the table directory at the current position.
  aStream.SetPosition(start);
  // An unknown signature is not refused here. The import goes on, and if the directory or the head
  // table then turns out unusable, this flag makes the error say that the file is no font instead
  // of reporting damage.
  fSignatureKnown = first.size() >= 4 && IsFontSignature(Signature(first));
  if (const std::string message = NotAFontMessage(first); !message.empty()) RaiseFontException(message);
  // 12 bytes are the fixed part of the table directory, ahead of its records.
  if (first.size() < 12) {
    if (!fSignatureKnown) RaiseFontException(kNoFontSignature);
    throw EReadException(Format("The file ends at byte %d, but the table directory runs to byte %d.",
                                {aStream.GetSize(), start + 12}));
  }
  DoImport(aStream, aContext);
}

// ---------------------------------------------------------------- the table directory

void TOpenTypeImporter::ReadTableDirectory(TStream& aStream, int64_t aStart) {
  fVersion.Major = ReadInt16BE(aStream);
  fVersion.Minor = ReadUInt16BE(aStream);
  fNumTables = ReadUInt16BE(aStream);
  fTablesHandled = 0;
  // Not an error at this point: RunSteps then finds no head table and raises.
  if (fNumTables == 0) return;
  const int64_t size = aStream.GetSize();
  // Ten tables need 12 + 16 * 10 = 172 bytes after aStart. Checked up front, so the record reads
  // below stay inside the stream.
  if (aStart + 12 + 16 * int64_t{fNumTables} > size) {
    if (!fSignatureKnown) RaiseFontException(kNoFontSignature);
    throw EReadException(Format("The file ends at byte %d, but the table directory runs to byte %d.",
                                {size, aStart + 12 + 16 * int64_t{fNumTables}}));
  }
  // A table that runs past the end means the file was cut short: the one
  // reaching farthest tells how long the file should be.
  int64_t farthest = size;
  std::string farthestTag;
  for (int32_t i = 0; i < fNumTables; ++i) {
    // Positioning by record index also skips the header's three search fields, which are not used.
    aStream.SetPosition(aStart + 12 + 16 * int64_t{i});
    const std::string tagText = TagToString(PadTag(ReadTag(aStream)));
    ReadUInt32BE(aStream);
    const int64_t offset = ReadUInt32BE(aStream);
    // Added in 64 bits, as two 32-bit values can exceed 32 bits together.
    const int64_t end = offset + int64_t{ReadUInt32BE(aStream)};
    // Records with too small an offset are left out, because the loading passes skip them too.
    if (offset >= kMinTableOffset && end > farthest) {
      farthest = end;
      farthestTag = tagText;
    }
  }
  if (!farthestTag.empty()) {
    if (!fSignatureKnown) RaiseFontException(kNoFontSignature);
    throw EReadException(
        Format("The file ends at byte %d, but table '%s' runs to byte %d.", {size, farthestTag, farthest}));
  }

  // Both passes walk the whole directory: the first loads the tables others depend on, the second
  // loads the rest. This starts only after the check for a cut file, so such a file fails before
  // any table object is made.
  for (int pass = 1; pass <= 2; ++pass) {
    for (int32_t i = 0; i < fNumTables; ++i) {
      aStream.SetPosition(aStart + 12 + 16 * int64_t{i});
      const TTag tag = ReadTag(aStream);
      const std::string tagText = TagToString(PadTag(tag));
      ReadUInt32BE(aStream);  // checksum, not verified
      const int64_t offset = ReadUInt32BE(aStream);
      const int64_t length = ReadUInt32BE(aStream);
      if (offset < kMinTableOffset) {
        Warn("Invalid table offset: %d", {offset});
        continue;
      }
      // Recorded in the first pass only, which lists each usable record once and in directory
      // order, including tables that are not kept later.
      if (pass == 1) fFontContainer->ImportedTables().Tables.push_back(tagText);
      if (IsFirstPassTable(tagText) != (pass == 1)) continue;
      NewFontTable(aStream, tag, offset, length);
      ++fTablesHandled;
      // Reading tables covers the first 20 percent of the progress: 5 of 10 tables handled reports
      // 10.
      DoProgress(static_cast<int>(std::lround(20.0 * fTablesHandled / fNumTables)));
    }
  }
  fFontTables->RemoveEmptyTables();
}

// Creates the object for one directory record, gives it the values it needs from tables loaded
// earlier, puts it into the container and then loads its bytes. Tables that are dropped, not
// needed or unknown without permission are passed over silently.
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
    // The hmtx data does not say how many full metrics it holds; that number comes from hhea, so
    // loading cannot go on without it.
    if (!hhea) RaiseFontException("The font is not valid, as the hhea table is missing.");
    hmtx->SetNumberOfHMetrics(hhea->NumberOfHMetrics);
    if (maxp) hmtx->InitializeNumGlyphs(maxp->NumGlyphs());
  } else if (auto* vmtx = dynamic_cast<TTableVmtx*>(table.get())) {
    if (const TTableVhea* vhea = Table<TTableVhea>("vhea")) vmtx->SetNumOfLongVerMetrics(vhea->NumOfLongVerMetrics);
    if (maxp) vmtx->InitializeNumGlyphs(maxp->NumGlyphs());
  } else if (auto* loca = dynamic_cast<TTableLoca*>(table.get())) {
    if (head) {
      loca->indexToLocFormat = head->IndexToLocFormat;
      // loca has one more entry than there are glyphs: 202 bytes in the 2-byte format are 101
      // entries, so 100 glyphs. An empty table would give -1, which the clamp turns into 0.
      const int64_t entries = aLength / (loca->indexToLocFormat == 0 ? 2 : 4) - 1;
      loca->NumGlyphs = static_cast<uint16_t>(std::clamp<int64_t>(entries, 0, 0xFFFF));
      if (maxp && loca->NumGlyphs != maxp->NumGlyphs())
        Warn("numglyphs loca (%d) and maxp (%d) are different.", {int64_t{loca->NumGlyphs}, int64_t{maxp->NumGlyphs()}});
    }
  } else if (auto* cff = dynamic_cast<TTableCFF*>(table.get())) {
    // Without a head table the CFF table keeps its default of 1000 units.
    if (head) cff->SetUnitsPerEm(head->UnitsPerEm);
  }

  // Tested ahead of Add, which would raise on a duplicate. The first table of a tag wins and the
  // import goes on.
  if (fFontTables->TableByName(aTag)) {
    Warn("Duplicate font table: %s", {tag});
    return;
  }
  // The offset counts from the start of the stream, not from the directory, as sfnt collections
  // require for tables shared between fonts.
  TSubStream window(aStream, aOffset, aLength);
  // Taken before ownership moves to the container, since the table pointer is null after the Add.
  TFontTable* loaded = table.get();
  fFontTables->Add(std::move(table));
  try {
    if (StreamMemory(aStream) || dynamic_cast<TStreamTable*>(loaded)) {
      loaded->LoadFromStream(window);
    } else {
      // A font read from its file: a parsed table reads its bytes from
      // memory, taken in one read (a kept table copies them itself).
      TMemoryStream bytes;
      bytes.LoadFromStream(window);
      bytes.SetPosition(0);
      loaded->LoadFromStream(bytes);
    }
  } catch (const EReadException&) {
    // Read errors and font errors pass through unchanged, so a caller can still tell them apart;
    // other library errors become FontException below.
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
  // Results of an earlier run are reset here, so one importer can be used for several imports.
  fWarnings.clear();
  fVOLTSourceError.clear();
  fFontWasCFF = false;
  fLegacyKern = false;
  fLastResort = false;
  fFontTables->Clear();
  DoProgress(1);

  TFontContainer& font = *fFontContainer;
  // Balanced by EndUpdate on both the normal and the failing path. The variation importer is
  // released ahead of it on both, so its warnings are kept even when the import fails.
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
    // Runs backwards because Extract shifts the later tables down by one; going forwards would
    // skip the table after each extracted one.
    for (int i = fFontTables->Count() - 1; i >= 0; --i) {
      if (!dynamic_cast<TTable*>(fFontTables->Get(i))) continue;
      std::unique_ptr<TFontTable> table = fFontTables->Extract(i);
      // The dynamic_cast above has proved the type, so the static_cast is valid; ownership passes
      // straight into the new pointer.
      aList.Add(std::unique_ptr<TTable>(static_cast<TTable*>(table.release())));
    }
  };
  handOver(font.UnknownTables());
  handOver(font.HintingTables());
}

void TOpenTypeImporter::ReleaseVarImporter() {
  if (!fVarImporter) return;
  // Moving the importer out leaves the member null, so the second call that DoImport makes after
  // RunSteps does nothing and no warning is added twice.
  std::unique_ptr<TVarImporter> importer = std::move(fVarImporter);
  // Passed as an argument rather than as the format, so a percent sign in the warning is taken
  // literally.
  for (const std::string& warning : importer->Warnings()) Warn("%s", {warning});
}

void TOpenTypeImporter::RunSteps(TStream& aStream, TImportContext aContext) {
  TFontContainer& font = *fFontContainer;
  const bool autoNames = fFixGlyphNames == TFixGlyphNames::fgnAlways;
  TWarningCollector::Clear();
  font.ClearAll();
  ReadTableDirectory(aStream, aStream.GetPosition());
  const TTableMaxp* maxp = Table<TTableMaxp>("maxp");
  // The steps below rely on head and maxp, so both are required before the container is given its
  // glyph count.
  if (!Table<TTableHead>("head"))
    RaiseFontException(fSignatureKnown ? "The font is not valid, as the head table is missing." : kNoFontSignature);
  if (!maxp) RaiseFontException("The font is not valid, as the maxp table is missing.");
  if (const TTablePost* post = Table<TTablePost>("post"))
    if (post->NumberOfEntries() != 0 && post->NumberOfEntries() != maxp->NumGlyphs())
      Warn("Post numberOfGlyphs (%d) does not equal Maxp numGlyphs (%d).",
           {int64_t{post->NumberOfEntries()}, int64_t{maxp->NumGlyphs()}});
  // An abort returns without raising: the container keeps what was imported so far, and DoImport
  // still ends the update.
  if (CheckAbort()) return;

  font.SetGlyphCount(maxp->NumGlyphs());
  ImportCharacters();
  ImportGlobalMetrics();
  // Must come before fvar is looked up below: with these tables gone, a project import loads no
  // axes from the file.
  if (aContext == TImportContext::FromProject)
    for (const char* tag : {"avar", "cvar", "fvar", "gvar", "HVAR", "MVAR", "STAT", "VVAR"})
      fFontTables->DeleteTableByName(TTag(tag));
  HandOverRawTables();
  // The kept tables' glyph ids are by the file's glyph order: bound to it
  // while the glyphs still stand in that order.
  BindKeptTables(font);
  ImportGaspRanges();
  fVarImporter = std::make_unique<TVarImporter>(font);
  if (TStreamTable* fvar = Table<TStreamTable>("fvar")) {
    // The table was kept as raw bytes, so its stream is rewound before it is parsed.
    fvar->MemoryStream().SetPosition(0);
    fVarImporter->LoadFromStreamFvar(fvar->MemoryStream());
  }
  font.ForceDefaultInstance();
  ImportDefaultInstance();
  ImportDefaultMasterMetrics();

  RetrieveOutlines();
  if (CheckAbort()) return;
  // Advance widths are set at one of two points: here, or by ImportLegacyAdvanceWidths near the
  // end when non-zero offsets are allowed.
  if (!fAllowNonZeroOffset) {
    ImportAdvanceWidths();
    if (CheckAbort()) return;
  }
  if (!ImportVariations()) return;
  ReleaseVarImporter();
  // This context ends with outlines, metrics and variations; colour, features and names are not
  // imported.
  if (aContext == TImportContext::ForWoffExport) return;

  ImportPalettes();
  ImportColorLayers();
  ImportSVGDocuments();
  font.UpdateIndexes();
  ImportOpenTypeFeatures();
  if (CheckAbort()) return;
  // The automatic setting names glyphs only in a normal import of a font that is not CFF and has
  // no post names. The "always" setting names them in each context that gets this far.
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
    // The kern pairs are imported before MergeKernTableFeature, which works on the result.
    ImportKernTable();
    MergeKernTableFeature();
    if (CheckAbort()) return;
  }
  if (fAllowNonZeroOffset) ImportLegacyAdvanceWidths();
  // Comes last, once widths and kerning are in place; an aborted or shortened import returns
  // before reaching it.
  font.ProcessFontMasters();
}

// ---------------------------------------------------------------- validity test

bool TOpenTypeImporter::IsValidTrueType(const std::string& aFilename) {
  // Walks the directory up to the head table and tests the magic number there. The signature is
  // skipped, so other sfnt fonts pass as well. Nothing is raised: a short read throws inside and
  // ends as false.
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
      // Assembles big-endian values, so bytes 0x01 0x02 give 0x0102.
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
      // Added in 64 bits so the sum cannot wrap. Only records up to and including head are
      // checked, because the loop ends there.
      if (offset + length > static_cast<uint64_t>(size)) return false;
      if (tag == 0x68656164u) {  // 'head'
        file.seekg(static_cast<std::streamoff>(offset + 12));
        // The head table stores its magic number at byte 12, after three 4-byte fields.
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
  // Both callbacks run on the thread that executes the import and refer to this object, so it has
  // to outlive the import.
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

// The stream is held by plain pointer and read here, so it must stay alive until the work has
// ended.
void TFontLoadThread::DoWork() { fOpenTypeImporter->ImportFromStream(*fStream, TImportContext::Normal); }

}  // namespace vc
