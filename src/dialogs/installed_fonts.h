#pragma once
// The catalogue of installed fonts: every font file the system's font
// configuration lists (fontdata/fontconfig_files.h), each face with its
// family, style, weight, italic and regular flags and font type, in one
// program-wide list, InstalledFonts().
//
// TOpenTypeLight classifies one sfnt file quickly: it reads the table
// directory, the `cmap` encoding records, `name` and `OS/2`, and nothing
// else. TRegistryFontFileItem holds the faces of one file (one for a font
// file, one per face for a collection). TInstalledFontsThread scans the
// listed files on a worker and hands the faces to the main thread in
// batches; TInstalledFonts merges them into the catalogue, keeping the
// entries of an earlier scan where the new one meets them again.
//
// Threads: the catalogue, its counters and its events belong to the main
// thread. The worker reads files only and reaches the catalogue through
// synchronised calls, which do nothing once the worker is terminated.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "fontdata/font_data_types.h"
#include "fontdata/general_font_info.h"
#include "runtime/threading_progressthread.h"
#include "tables/font_tables.h"

namespace vc {

class TStream;
class TTableHead;
class TTableName;
class TTableOS_2;

class TOpenTypeLight : public TObjectEx {
public:
  TOpenTypeLight();
  ~TOpenTypeLight() override;

  // True when the file is an sfnt font with a `head` entry inside the file:
  // at least 200 bytes, at least one table and, unless the extension is
  // ".ttf" or ".otf" (any case), 6 to 40 tables and the version 1.0,
  // 'OTTO' or 'TOOT'. Never raises.
  static bool IsValidOpenTypeFont(const std::string& aFilename);

  // Classifies the file (opened read-only). Raises as the stream form does
  // and EFOpenError for a file that cannot be opened.
  void ExtractFontInfoFromFile(const std::string& aFilename);
  // Classifies the sfnt at the stream's position (table offsets count from
  // the stream's start): font type from the tables present, names from
  // `name` (with the Windows encoding `cmap` prefers), weight and flags from
  // `OS/2`. Raises FontException "This is not a valid font file." for a
  // directory or table that reaches past the end of the stream, and the
  // errors of the `name` and `OS/2` readers; the names and flags of the
  // tables read before the fault are in the result then.
  void ExtractFontInfoFromStream(TStream& aFont);

  // The table of that tag read by the last classification, or null (`head`
  // is never read).
  TTableHead* FontTableHead() const;
  TTableName* FontTableName() const;
  TTableOS_2* FontTableOS_2() const;
  int64_t FontDataSize() const { return fFontDataSize; }
  TGeneralFontInfoItem& GeneralFontInfoItem() { return *fGeneralFontInfoItem; }

private:
  void ApplyTables();

  uint32_t fVersion = 0;
  TFontTables fFontTables;
  int64_t fFontDataSize = 0;
  int32_t fPrefPlatformID = -1;
  int32_t fPrefPlatformSpecificEncodingID = -1;
  std::unique_ptr<TGeneralFontInfoItem> fGeneralFontInfoItem;
};

// The facts of one face that the catalogue shows and compares.
class TBaseFontItem : public TObjectEx {
public:
  void Assign(const TBaseFontItem& aSource);
  // The type's display text ("OpenType TT", ...) and its sort key ("A", ...).
  std::string FontTypeToString() const;
  std::string FontTypeToSortString() const;

  std::string FontFamilyName;
  std::string Style;
  TFontDataType FVFontType = TFontDataType::fdtUnknown;
  int32_t Weight = 0;
  bool Regular = false;
  bool Italic = false;
};

// One face found in a listed file.
class TRegistryFontInfoItem : public TBaseFontItem {
public:
  std::string FullFontNameKnownByWindows;
  std::string FontNameForRegistry;
  // -1 for a file that holds one font, else the face number (from 0).
  int32_t CollectionIndex = -1;
};

// The faces of one listed file.
class TRegistryFontFileItem : public TObjectEx {
public:
  explicit TRegistryFontFileItem(std::string aFileName) : fFileName(std::move(aFileName)) {}

  // Fills the list with the file's faces: none for a missing file or one
  // that is neither an sfnt font nor a collection; one, typed fdtError,
  // for an sfnt whose classification failed; for a collection the faces in
  // face order (those read before a damaged face). Never raises for the
  // file's content.
  void ProcessFiles();

  const std::string& FileName() const { return fFileName; }
  int64_t FileSize() const { return fFileSize; }
  int Count() const { return static_cast<int>(fItems.size()); }
  TRegistryFontInfoItem& operator[](int aIndex) const { return *fItems[aIndex]; }

private:
  std::string fFileName;
  int64_t fFileSize = 0;
  std::vector<std::unique_ptr<TRegistryFontInfoItem>> fItems;
};
using TRegistryFontFileItems = std::vector<std::unique_ptr<TRegistryFontFileItem>>;

// The full paths of the listed font files; sorted, each once.
class TActiveFontFiles : public TObjectEx {
public:
  // Replaces the list with the files the font configuration lists now.
  void ReadAll();
  bool Contains(const std::string& aFileName) const;
  int Count() const { return static_cast<int>(fFiles.size()); }
  const std::string& operator[](int aIndex) const { return fFiles[aIndex]; }
  const std::vector<std::string>& Files() const { return fFiles; }

private:
  std::vector<std::string> fFiles;
};

// One catalogue entry.
class TFontItem : public TBaseFontItem {
public:
  std::string FileName;
  int64_t FileSize = 0;
  int32_t CollectionIndex = -1;
  // 0 once a scan starts, 1 when the running scan has met the entry.
  int32_t TouchCount = 0;
  // The installed-fonts dialog's selection mark; Update clears it.
  bool Selected = false;
};
using TFontItemList = std::vector<TFontItem*>;

class TInstalledFontsThread;

class TInstalledFonts : public TObjectEx {
public:
  using TNotifyEvent = std::function<void(TObjectEx* aSender)>;

  TInstalledFonts();
  ~TInstalledFonts() override;

  // Starts a scan and returns at once; a running scan is ended first (its
  // finished step runs). Clears every Selected mark and both counters.
  void Update();
  // Detaches OnUpdated and OnProgress, then ends a running scan; the
  // entries met so far stay.
  void Stop();
  void ClearSelection();

  int Count() const { return static_cast<int>(fItems.size()); }
  TFontItem& operator[](int aIndex) const { return *fItems[aIndex]; }
  // The entry, or null outside 0 ... Count - 1.
  TFontItem* GetSafeItem(int aIndex) const;
  // The first entry of that file (case-sensitive path) and face number with
  // aFontItem's family (case-sensitive), weight, regular and italic flags;
  // the style is not compared. Null when there is none.
  TFontItem* FindSimilar(const std::string& aFileName, int32_t aCollectionIndex,
                         const TBaseFontItem& aFontItem) const;
  // Whether the font configuration lists aFileName now (canonical path),
  // whatever the catalogue holds.
  static bool InFontsRegistry(const std::string& aFileName);

  bool Updating() const { return fUpdating; }
  int32_t NumberOfFilesProcessed() const { return fNumberOfFilesProcessed; }
  uint32_t NumberOfFilesFound() const { return fNumberOfFilesFound; }

  TNotifyEvent OnUpdated;
  TNotifyEvent OnProgress;

private:
  void DoFontFilesRetrieved(const TActiveFontFiles& aFileNames);
  void DoFontProcessed(const TRegistryFontFileItems& aFontFileItems);
  void DoFinished();
  void DeleteWhere(const std::function<bool(const TFontItem&)>& aPredicate);
  void RebuildIndex();

  std::vector<std::unique_ptr<TFontItem>> fItems;
  // The entries of each file in catalogue order, for FindSimilar.
  std::unordered_map<std::string, std::vector<TFontItem*>> fIndex;
  std::unique_ptr<TInstalledFontsThread> fInstalledFontsThread;
  int32_t fNumberOfFilesProcessed = 0;
  uint32_t fNumberOfFilesFound = 0;
  bool fUpdating = false;
};

// The program-wide catalogue, created on first use and living until the
// program ends.
TInstalledFonts& InstalledFonts();

// The scanner: lists the files, then classifies them in list order.
class TInstalledFontsThread : public TProgressThreadEx {
public:
  using TNotifyFontProcessedEvent = std::function<void(TObjectEx* aSender, const TRegistryFontFileItems& aItems)>;
  using TNotifyFontFilesRetrievedEvent =
      std::function<void(TObjectEx* aSender, const TActiveFontFiles& aFileNames)>;

  TInstalledFontsThread();
  // Terminates the worker and waits for it (serving its main-thread calls).
  ~TInstalledFontsThread() override;

  // Set before Start; called in the main thread, never once terminated.
  TNotifyFontProcessedEvent OnFontProcessed;
  TNotifyFontFilesRetrievedEvent OnFontFilesRetrieved;

protected:
  void DoWork() override;

private:
  void Flush(bool aForce);

  TRegistryFontFileItems fFontFileItems;
  TActiveFontFiles fFileNames;
};

}  // namespace vc
