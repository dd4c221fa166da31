/*
 * Keeps a catalogue of the installed font faces and refreshes it from a background thread.
 * TInstalledFonts::Update starts the thread, which lists the font files, reads each through
 * TRegistryFontFileItem::ProcessFiles and hands over results in batches by way of Synchronize.
 * Single fonts are classified by TOpenTypeLight from their table directory and a few tables,
 * collections by TTrueTypeCollection. The catalogue merges each batch into its entries and marks
 * them as touched; when the scan finishes, entries left unmarked are removed. fItems owns the
 * entries, while fIndex holds plain pointers to them by file name and has to follow every removal.
 */
#include "dialogs/installed_fonts.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "fontdata/font_stream_helpers.h"
#include "fontdata/fontconfig_files.h"
#include "fontdata/table_name.h"
#include "runtime/streams_stream.h"
#include "tables/table_head.h"
#include "tables/table_os2.h"
#include "tables/true_type_collection.h"

namespace vc {

namespace {

constexpr const char* kNotValid = "This is not a valid font file.";
constexpr uint32_t kVersionTrueType = 0x00010000;
constexpr uint32_t kVersionOTTO = 0x4F54544F;  // 'OTTO'
constexpr uint32_t kVersionTOOT = 0x544F4F54;  // 'TOOT'
// Of these 16 bytes the code uses the tag at 0, the offset at 8 and the length at 12.
constexpr int64_t kDirectoryEntrySize = 16;

// Font files store numbers with the high byte first. The casts come before the shifts because a
// uint8_t is promoted to a signed int, which a shift by 24 could overflow.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// aCount bytes at aOffset of aFont; the caller has checked them against the
// stream's size.
std::vector<uint8_t> ReadBytes(TStream& aFont, int64_t aOffset, int64_t aCount) {
  std::vector<uint8_t> bytes(static_cast<size_t>(aCount));
  aFont.SetPosition(aOffset);
  if (aCount > 0) aFont.ReadBuffer(bytes.data(), aCount);
  return bytes;
}

// One table's bytes in memory, for the table readers: one read of the
// file instead of one per field.
void LoadTable(TStream& aFont, int64_t aOffset, int64_t aLength, TMemoryStream& aTable) {
  const std::vector<uint8_t> bytes = ReadBytes(aFont, aOffset, aLength);
  if (!bytes.empty()) aTable.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Writing leaves the position at the end, so it is set back for the table reader, which starts
  // at the table's first byte.
  aTable.SetPosition(0);
}

// The result includes the dot, as in ".ttf", and is empty for a name without an extension.
std::string LowerExtension(const std::string& aFilename) {
  std::string ext = std::filesystem::path(aFilename).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

// ---- light classification --------------------------------------------------

TOpenTypeLight::TOpenTypeLight() : fGeneralFontInfoItem(std::make_unique<TGeneralFontInfoItem>()) {}

TOpenTypeLight::~TOpenTypeLight() = default;

// The three getters give null when the list has no table of that name or one of another class, so
// callers have to test the result.
TTableHead* TOpenTypeLight::FontTableHead() const {
  return dynamic_cast<TTableHead*>(fFontTables.TableByName(TTag("head")));
}

TTableName* TOpenTypeLight::FontTableName() const {
  return dynamic_cast<TTableName*>(fFontTables.TableByName(TTag("name")));
}

TTableOS_2* TOpenTypeLight::FontTableOS_2() const {
  return dynamic_cast<TTableOS_2*>(fFontTables.TableByName(TTag("OS/2")));
}

// A cheap test made before the full reading: it looks at the header and the directory and wants a
// "head" table that lies within the file. Each failure, including a file that cannot be opened,
// comes back as false and not as an exception.
bool TOpenTypeLight::IsValidOpenTypeFont(const std::string& aFilename) {
  try {
    const std::string ext = LowerExtension(aFilename);
    // A file with another extension could be anything, so its table count and version have to look
    // plausible as well; .ttf and .otf files skip that check.
    const bool strict = ext != ".ttf" && ext != ".otf";
    TFileStream file(aFilename, TFileMode::fmOpenRead);
    const int64_t size = file.Size();
    if (size < 200) return false;
    uint8_t header[12];
    file.ReadBuffer(header, sizeof header);
    const uint32_t version = U32(header);
    const uint16_t numTables = U16(header + 4);
    if (strict && (numTables < 6 || numTables > 40 ||
                   (version != kVersionTrueType && version != kVersionOTTO && version != kVersionTOOT)))
      return false;
    if (numTables == 0) return false;
    // Entries past the end of the file end the walk (not valid).
    const int64_t entries = std::min<int64_t>(numTables, (size - 12) / kDirectoryEntrySize);
    const std::vector<uint8_t> directory = ReadBytes(file, 12, entries * kDirectoryEntrySize);
    for (int64_t i = 0; i < entries; ++i) {
      const uint8_t* entry = directory.data() + i * kDirectoryEntrySize;
      if (TTag(std::string(reinterpret_cast<const char*>(entry), 4)) != TTag("head")) continue;
      // The sum is done in 64 bits, since offset and length are both 32-bit values and could wrap
      // past the comparison. A "head" entry that does not fit is passed over and the walk goes on.
      if (int64_t(U32(entry + 8)) + int64_t(U32(entry + 12)) <= size) return true;
    }
    return false;
  } catch (...) {
    return false;
  }
}

void TOpenTypeLight::ExtractFontInfoFromFile(const std::string& aFilename) {
  TFileStream file(aFilename, TFileMode::fmOpenRead);
  ExtractFontInfoFromStream(file);
}

// Reads the directory at the stream's current position but takes table offsets from the start of
// the stream, as OpenType defines them. A caller can thus place the stream at the header of one
// face among several. It throws on a malformed font, with the information gathered so far still
// available.
void TOpenTypeLight::ExtractFontInfoFromStream(TStream& aFont) {
  // Everything from an earlier run is reset first, so the object can be used for one font after
  // another.
  fPrefPlatformID = -1;
  fPrefPlatformSpecificEncodingID = -1;
  fFontTables.Clear();
  fGeneralFontInfoItem = std::make_unique<TGeneralFontInfoItem>();
  TGeneralFontInfoItem& info = *fGeneralFontInfoItem;
  fFontDataSize = aFont.Size();
  const int64_t start = aFont.Position();
  if (fFontDataSize - start < 12) RaiseFontException(kNotValid);
  const std::vector<uint8_t> header = ReadBytes(aFont, start, 12);
  fVersion = U32(header.data());
  // A provisional type taken from the version alone. It stands when the font has no tables or when
  // reading throws; otherwise the choice after the loop replaces it.
  if (fVersion != kVersionTrueType && (fVersion == kVersionOTTO || fVersion == kVersionTOOT))
    info.SetFontType(TFontDataType::fdtOpenTypeCFF);
  const uint16_t numTables = U16(header.data() + 4);
  if (numTables == 0) return;
  // Checked before the read, because the count comes from the file: 10 tables need 160 bytes
  // behind the 12 of the header.
  if (int64_t(numTables) * kDirectoryEntrySize > fFontDataSize - start - 12) RaiseFontException(kNotValid);
  const std::vector<uint8_t> directory = ReadBytes(aFont, start + 12, int64_t(numTables) * kDirectoryEntrySize);
  bool glyf = false;
  bool fvar = false;
  bool layout = false;
  try {
    for (int i = 0; i < numTables; ++i) {
      const uint8_t* entry = directory.data() + i * kDirectoryEntrySize;
      const TTag tag(std::string(reinterpret_cast<const char*>(entry), 4));
      const int64_t offset = U32(entry + 8);
      const int64_t length = U32(entry + 12);
      // One table reaching past the end rejects the font, even a table whose contents are not used
      // here.
      if (offset + length > fFontDataSize) RaiseFontException(kNotValid);
      if (tag == TTag("cmap")) {
        if (length < 4) continue;
        const std::vector<uint8_t> head = ReadBytes(aFont, offset, 4);
        // Only the records the table holds.
        const int64_t records = std::min<int64_t>(U16(head.data() + 2), (length - 4) / 8);
        const std::vector<uint8_t> encodings = ReadBytes(aFont, offset + 4, records * 8);
        for (int64_t k = 0; k < records; ++k) {
          const uint16_t platform = U16(encodings.data() + 8 * k);
          const uint16_t encoding = U16(encodings.data() + 8 * k + 2);
          // Platform 3 is Windows; records of other platforms have no influence on which names are
          // preferred later.
          if (platform != 3) continue;
          fPrefPlatformID = 3;
          // The first encoding found is taken, and encoding 1 (Unicode BMP) replaces whatever came
          // before. With 0, 1, 10 in that order the result is 1; with 10 alone it is 10.
          if (fPrefPlatformSpecificEncodingID == -1 || encoding == 1) fPrefPlatformSpecificEncodingID = encoding;
        }
      } else if (tag == TTag("glyf")) {
        glyf = true;
      } else if (tag == TTag("name")) {
        // The first table of a kind counts, and a repeated entry is skipped. The same goes for
        // "OS/2" below.
        if (FontTableName()) continue;
        auto name = std::make_unique<TTableName>();
        TMemoryStream table;
        LoadTable(aFont, offset, length, table);
        name->LoadFromStreamLight(table);
        fFontTables.Add(std::move(name));
      } else if (tag == TTag("OS/2")) {
        if (FontTableOS_2()) continue;
        auto os2 = std::make_unique<TTableOS_2>();
        TMemoryStream table;
        LoadTable(aFont, offset, length, table);
        os2->LoadFromStream(table);
        fFontTables.Add(std::move(os2));
      } else if (tag == TTag("fvar")) {
        fvar = true;
      } else if (tag == TTag("GPOS") || tag == TTag("GSUB") || tag == TTag("DSIG")) {
        // One flag for three tables: finding any of them is enough to call a font with "glyf"
        // outlines OpenType TT rather than plain TrueType.
        layout = true;
      }
    }
  } catch (...) {
    // What was read before the fault is kept.
    ApplyTables();
    // Passed on so that the caller learns of the damage. ProcessFiles then sets the type to
    // fdtError but keeps the names applied here.
    throw;
  }
  // Decided after the loop because the flags depend on the whole directory, whatever the order of
  // its entries. fvar goes before layout, so a variable font with GSUB is reported as variable.
  if (glyf)
    info.SetFontType(fvar     ? TFontDataType::fdtOpenTypeTTVar
                     : layout ? TFontDataType::fdtOpenTypeTT
                              : TFontDataType::fdtTrueType);
  else
    info.SetFontType(fvar ? TFontDataType::fdtOpenTypeCFFVar : TFontDataType::fdtOpenTypeCFF);
  ApplyTables();
}

// Moves the loaded tables into the info item. It has to run after the font type and the preferred
// encoding are known, since the encoding picks the names and the type picks the suffix of the
// registry name.
void TOpenTypeLight::ApplyTables() {
  TGeneralFontInfoItem& info = *fGeneralFontInfoItem;
  if (const TTableName* name = FontTableName()) {
    name->AddFontNameInfo(info, fPrefPlatformID, fPrefPlatformSpecificEncodingID);
    const bool cff =
        info.FontType() == TFontDataType::fdtOpenTypeCFF || info.FontType() == TFontDataType::fdtOpenTypeCFFVar;
    // A full name of "Sample Bold" becomes "Sample Bold (OpenType)" for a CFF font and "Sample
    // Bold (TrueType)" for the other types.
    info.SetFontNameForRegistry(info.FullFontName() + (cff ? " (OpenType)" : " (TrueType)"));
  }
  if (const TTableOS_2* os2 = FontTableOS_2()) os2->AddGeneralFontInfo(info);
}

// ---- rows ----------------------------------------------------------------------

void TBaseFontItem::Assign(const TBaseFontItem& aSource) {
  // Copies just the fields of the base class, so file name, selection and touch count of a derived
  // item keep their values when DoFontProcessed refreshes it.
  FontFamilyName = aSource.FontFamilyName;
  Style = aSource.Style;
  FVFontType = aSource.FVFontType;
  Weight = aSource.Weight;
  Regular = aSource.Regular;
  Italic = aSource.Italic;
}

namespace {

// The shown text and the sort key of a font type. The keys define an order of their own: "AV" puts
// variable TT fonts right behind "A" and before "B".
struct TTypeTexts {
  const char* Text;
  const char* Sort;
};

TTypeTexts TypeTexts(TFontDataType aType) {
  switch (aType) {
    case TFontDataType::fdtRaster: return {"Raster", "F"};
    case TFontDataType::fdtVector: return {"Vector", "G"};
    case TFontDataType::fdtPostScript: return {"PostScript Type 1", "E"};
    case TFontDataType::fdtTrueTypeCollectionTT: return {"OpenType Collection TT", "D"};
    case TFontDataType::fdtTrueTypeCollectionCFF: return {"OpenType Collection CFF", "D"};
    case TFontDataType::fdtTrueType: return {"TrueType", "C"};
    case TFontDataType::fdtOpenTypeTT: return {"OpenType TT", "A"};
    case TFontDataType::fdtOpenTypeTTVar: return {"OpenType TT (VAR)", "AV"};
    case TFontDataType::fdtOpenTypeCFF: return {"OpenType CFF", "B"};
    case TFontDataType::fdtOpenTypeCFFVar: return {"OpenType CFF (VAR)", "BV"};
    case TFontDataType::fdtPostScriptMM: return {"Multiple master", "H"};
    // Also covers fdtError, so a font that could not be read completely is shown as unknown and
    // sorted last.
    default: return {"Unknown type", "H"};
  }
}

}  // namespace

std::string TBaseFontItem::FontTypeToString() const { return TypeTexts(FVFontType).Text; }

std::string TBaseFontItem::FontTypeToSortString() const { return TypeTexts(FVFontType).Sort; }

// Fills the list with one item per face: one for a single font, one per face for a collection,
// none when the file is missing or is neither. A file without items leaves its old catalogue
// entries untouched, and they are removed when the scan ends.
void TRegistryFontFileItem::ProcessFiles() {
  fItems.clear();
  std::error_code ec;
  // The error_code overload reports a failure as false instead of throwing, so a file deleted
  // since the listing simply gives no items.
  if (!std::filesystem::is_regular_file(fFileName, ec)) return;
  const auto size = std::filesystem::file_size(fFileName, ec);
  fFileSize = ec ? 0 : static_cast<int64_t>(size);
  const auto add = [this](const TGeneralFontInfoItem& aInfo, int32_t aIndex) {
    auto item = std::make_unique<TRegistryFontInfoItem>();
    item->FullFontNameKnownByWindows = aInfo.FullFontNameKnownByWindows();
    item->FontNameForRegistry = aInfo.FontNameForRegistry();
    item->FontFamilyName = aInfo.FontFamilyName();
    item->Style = aInfo.FontStyle();
    item->Weight = aInfo.Weight;
    item->Italic = aInfo.Italic != 0;
    item->Regular = aInfo.IsRegular;
    item->FVFontType = aInfo.FontType();
    item->CollectionIndex = aIndex;
    fItems.push_back(std::move(item));
  };
  if (TOpenTypeLight::IsValidOpenTypeFont(fFileName)) {
    TOpenTypeLight light;
    try {
      light.ExtractFontInfoFromFile(fFileName);
    } catch (const std::exception&) {
      // The item is still added below, with the names that could be read, so a damaged font shows
      // up in the list instead of vanishing.
      light.GeneralFontInfoItem().SetFontType(TFontDataType::fdtError);
    }
    // -1 marks a face that does not come from a collection; faces of a collection are numbered
    // from 0.
    add(light.GeneralFontInfoItem(), -1);
    return;
  }
  uint32_t faces = 0;
  if (!TTrueTypeCollection::IsValidTrueTypeCollection(fFileName, faces)) return;
  TTrueTypeCollection collection;
  try {
    collection.ExtractFontInfoFromFile(fFileName);
  } catch (const std::exception&) {
    // The faces read before the fault stay.
  }
  TGeneralFontInfoList& list = collection.FontInfoList();
  for (int i = 0; i < list.Count(); ++i) add(*list.GetGeneralFontInfo(i), i);
}

void TActiveFontFiles::ReadAll() { fFiles = ListInstalledFontFiles(); }

bool TActiveFontFiles::Contains(const std::string& aFileName) const {
  // A binary search, so the list from ListInstalledFontFiles has to be sorted by plain string
  // order. The comparison is exact, including upper and lower case.
  return std::binary_search(fFiles.begin(), fFiles.end(), aFileName);
}

// ---- the scanner -----------------------------------------------------------------

TInstalledFontsThread::TInstalledFontsThread() : TProgressThreadEx("TInstalledFontsThread", true) {}

// The thread is ended here, while the file list, the batch and the callbacks used by DoWork still
// exist; a base class destructor would run after they are gone.
TInstalledFontsThread::~TInstalledFontsThread() { DestroyThread(); }

void TInstalledFontsThread::DoWork() {
  // The list is read and announced before the first font, so the catalogue knows the total and can
  // drop vanished files at once.
  fFileNames.ReadAll();
  Synchronize(
      [this] {
        if (OnFontFilesRetrieved && !IsTerminated()) OnFontFilesRetrieved(this, fFileNames);
      },
      "DoFontFilesRetrieved");
  for (const std::string& fileName : fFileNames.Files()) {
    // Tested between files, so a stop request takes effect once the file in hand is finished.
    if (Terminated()) break;
    try {
      auto item = std::make_unique<TRegistryFontFileItem>(fileName);
      item->ProcessFiles();
      fFontFileItems.push_back(std::move(item));
    } catch (const std::exception&) {
      continue;  // this file only
    }
    Flush(false);
  }
  // Hands over the last batch, which the interval may have held back.
  Flush(true);
}

// Collects results and passes them on at intervals, so a scan of many files does not call into the
// receiver for each one.
void TInstalledFontsThread::Flush(bool aForce) {
  if (!aForce && !ProgressIntervalElapsed(250)) return;
  Synchronize(
      [this] {
        // Checked again inside the synchronized call, since the stop request may have come while
        // it was waiting.
        if (OnFontProcessed && !IsTerminated()) OnFontProcessed(this, fFontFileItems);
      },
      "DoFontProcessed");
  // The batch goes to the receiver by reference and is emptied here, which relies on Synchronize
  // returning after the call has run. A receiver has to copy what it wants to keep.
  fFontFileItems.clear();
  RestartProgressClock();
}

// ---- the catalogue ----------------------------------------------------------------

TInstalledFonts::TInstalledFonts() = default;

TInstalledFonts::~TInstalledFonts() { Stop(); }

void TInstalledFonts::Update() {
  // The previous scan is ended before counters and marks are reset, so its results cannot mix with
  // those of the new one.
  fInstalledFontsThread.reset();
  fUpdating = true;
  fNumberOfFilesProcessed = 0;
  fNumberOfFilesFound = 0;
  for (const auto& item : fItems) {
    item->Selected = false;
    // 0 means not seen in this scan. DoFontProcessed sets 1 and DoFinished removes the entries
    // that are still 0.
    item->TouchCount = 0;
  }
  auto thread = std::make_unique<TInstalledFontsThread>();
  // The callbacks are in place before Start, as the thread may report right away. They capture
  // this, so the catalogue has to end the thread before it goes, which the destructor does through
  // Stop.
  thread->OnFinished = [this](TObjectEx*, TProgressThreadState, const std::string&) { DoFinished(); };
  thread->OnFontFilesRetrieved = [this](TObjectEx*, const TActiveFontFiles& aFiles) { DoFontFilesRetrieved(aFiles); };
  thread->OnFontProcessed = [this](TObjectEx*, const TRegistryFontFileItems& aItems) { DoFontProcessed(aItems); };
  fInstalledFontsThread = std::move(thread);
  fInstalledFontsThread->Start();
}

void TInstalledFonts::Stop() {
  // The listeners are detached before the thread is ended, so nothing that happens during shutdown
  // reaches them. They have to be set again before a later Update can report.
  OnUpdated = nullptr;
  OnProgress = nullptr;
  fInstalledFontsThread.reset();
}

void TInstalledFonts::ClearSelection() {
  for (const auto& item : fItems) item->Selected = false;
}

// Gives null for an index out of range. The entry stays owned by the catalogue, so the pointer is
// good only until the entry is removed.
TFontItem* TInstalledFonts::GetSafeItem(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) return nullptr;
  return fItems[aIndex].get();
}

// Finds the entry that stands for the same face as in an earlier scan. Style and font type are not
// compared, as Assign refreshes them. A face whose weight has changed is not found: it gets a new
// entry, and the old one goes at the end of the scan.
TFontItem* TInstalledFonts::FindSimilar(const std::string& aFileName, int32_t aCollectionIndex,
                                        const TBaseFontItem& aFontItem) const {
  const auto found = fIndex.find(aFileName);
  if (found == fIndex.end()) return nullptr;
  for (TFontItem* item : found->second)
    if (item->Weight == aFontItem.Weight && item->Regular == aFontItem.Regular && item->Italic == aFontItem.Italic &&
        item->CollectionIndex == aCollectionIndex && item->FontFamilyName == aFontItem.FontFamilyName)
      return item;
  return nullptr;
}

bool TInstalledFonts::InFontsRegistry(const std::string& aFileName) { return IsListedFontFile(aFileName); }

void TInstalledFonts::DeleteWhere(const std::function<bool(const TFontItem&)>& aPredicate) {
  const auto end = std::remove_if(fItems.begin(), fItems.end(), [&](const auto& aItem) { return aPredicate(*aItem); });
  // With nothing removed the index is still right, and rebuilding it is spared.
  if (end == fItems.end()) return;
  fItems.erase(end, fItems.end());
  // The erased entries are destroyed, so the index would otherwise keep dangling pointers to them.
  RebuildIndex();
}

void TInstalledFonts::RebuildIndex() {
  fIndex.clear();
  // The pointers stay valid when fItems grows, because growing moves the unique_ptrs and not the
  // items they own.
  for (const auto& item : fItems) fIndex[item->FileName].push_back(item.get());
}

void TInstalledFonts::DoFontFilesRetrieved(const TActiveFontFiles& aFileNames) {
  fNumberOfFilesFound = static_cast<uint32_t>(aFileNames.Count());
  // Entries of files no longer installed go at once; entries of files still listed wait for
  // DoFinished.
  DeleteWhere([&](const TFontItem& aItem) { return !aFileNames.Contains(aItem.FileName); });
  if (OnProgress) OnProgress(this);
}

void TInstalledFonts::DoFontProcessed(const TRegistryFontFileItems& aFontFileItems) {
  // Counts files, not faces: a collection of four faces adds 1, and so does a file that gave no
  // face.
  fNumberOfFilesProcessed += static_cast<int32_t>(aFontFileItems.size());
  for (const auto& file : aFontFileItems)
    for (int i = 0; i < file->Count(); ++i) {
      const TRegistryFontInfoItem& face = (*file)[i];
      TFontItem* entry = FindSimilar(file->FileName(), face.CollectionIndex, face);
      if (!entry) {
        auto item = std::make_unique<TFontItem>();
        item->FileName = file->FileName();
        item->CollectionIndex = face.CollectionIndex;
        // The plain pointer is taken before the move below, which leaves item null.
        entry = item.get();
        fItems.push_back(std::move(item));
        // The index is extended by hand, so a later face in the same batch can already find this
        // entry.
        fIndex[entry->FileName].push_back(entry);
      }
      entry->Assign(face);
      entry->FileSize = file->FileSize();
      // Marks old and new entries alike, so that DoFinished keeps them.
      entry->TouchCount = 1;
    }
  if (OnProgress) OnProgress(this);
}

void TInstalledFonts::DoFinished() {
  // Cleared before OnUpdated is called, so a listener that asks finds the update finished.
  fUpdating = false;
  // Removes the faces that this scan did not meet, such as those of a file that was replaced by
  // another font under the same name.
  DeleteWhere([](const TFontItem& aItem) { return aItem.TouchCount == 0; });
  if (OnUpdated) OnUpdated(this);
}

TInstalledFonts& InstalledFonts() {
  // Created at the first call and shared by all callers; it is destroyed at program exit, where
  // its destructor stops a scan that is still running.
  static TInstalledFonts instance;
  return instance;
}

}  // namespace vc
