// Opening fonts: classifying a path, running the matching reader under the
// progress window, recording what the source implies for the export, and
// turning failures into one message. Also the whole-font conversions that
// belong to a freshly opened font (template fonts, encoding conversion).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>

#include "document/collection_load.h"
#include "document/document_ui.h"
#include "document/true_type_font_manager.h"
#include "export/woff_importer.h"
#include "fontdata/font_stream_helpers.h"
#include "fontdata/fontglobalmetrics.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/vellumcraft_project.h"
#include "runtime/application_settings.h"
#include "runtime/background_tasks.h"
#include "runtime/global_texts.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/kbl_system.h"
#include "runtime/memory_use.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_clock.h"
#include "runtime/utils_exceptionhandler.h"
#include "runtime/utils_format.h"
#include "runtime/utils_meminifileex.h"
#include "tables/open_type_importer.h"
#include "tables/true_type_collection.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/var_instances.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace fs = std::filesystem;

namespace {

// RegisterOpenSaveTexts hands each of these captions to RegisterSnippet, so a caption added here
// has to join the list there as well.
const TSnippetRec kCaptionLoadFontFile{"Dialogs.LoadFontFile", "Loading font"};
const TSnippetRec kCaptionLoadFontProject{"Dialogs.LoadFontProject", "Loading font project"};
const TSnippetRec kCaptionLoadDesignspace{"Dialogs.LoadDesignspace", "Loading designspace"};
const TSnippetRec kCaptionLoadUFO{"Dialogs.LoadUFO", "Loading UFO"};
const TSnippetRec kCaptionSourceWarnings{"Dialogs.SourceImportWarnings", "Source imported with warnings"};
const TSnippetRec kCaptionImportGlyphsFile{"Dialogs.ImportGlyphsFile", "Importing glyphs file"};
const TSnippetRec kCaptionImportGlyphsPackage{"Dialogs.ImportGlyphsPackage", "Importing glyphs package"};

// Declared first in a font file's load: when the load ends, after the file's
// bytes, the importer and its tables went, the allocators hand back what the
// import freed (most of it on the import's worker threads, whose heaps and
// caches would keep it resident).
struct TReturnFreeMemoryAtEnd {
  // Copying is deleted because a second object would run the destructor, and with it
  // ReturnFreeMemory, a second time.
  TReturnFreeMemoryAtEnd() = default;
  TReturnFreeMemoryAtEnd(const TReturnFreeMemoryAtEnd&) = delete;
  TReturnFreeMemoryAtEnd& operator=(const TReturnFreeMemoryAtEnd&) = delete;
  ~TReturnFreeMemoryAtEnd() { ReturnFreeMemory(); }
};

// The global metrics in the undo records are written by this program in
// its current block form, which every project version after 14 reads.
constexpr int32_t kUndoMetricsVersion = TGlobalMetrics::kLastDoubleRevisionProject + 1;

// Changes the bytes A to Z and leaves every other byte alone, so UTF-8 sequences stay intact and
// the length is unchanged. ReplaceAllIgnoreCase depends on that equal length.
std::string LowerAscii(std::string aText) {
  std::transform(aText.begin(), aText.end(), aText.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return aText;
}

std::string LowerExtension(const fs::path& aPath) { return LowerAscii(aPath.extension().string()); }

// The path without trailing separators, so that "x.ufo/" has the
// extension ".ufo".
fs::path WithoutTrailingSeparators(const std::string& aPath) {
  // The size test keeps one character, so "/" stays "/" while "x.ufo//" becomes "x.ufo".
  std::string s = aPath;
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return fs::path(s);
}

// The first four bytes, or "" when the file cannot be read.
std::string Magic(const fs::path& aPath) {
  // A file shorter than four bytes fails the read and gives "" like an unreadable one. The
  // explicit length on the last line keeps zero bytes, at which a plain C string would end.
  std::ifstream in(aPath, std::ios::binary);
  char magic[4] = {};
  if (!in.read(magic, 4)) return "";
  return std::string(magic, 4);
}

// Files under 100 bytes are turned down before they are opened, and so is a file whose size cannot
// be read. The error code overload keeps such a failure from throwing during classification.
bool StartsAsWOFF(const fs::path& aPath) {
  std::error_code ec;
  const auto size = fs::file_size(aPath, ec);
  if (ec || size < 100) return false;
  const std::string m = Magic(aPath);
  return m == "wOFF" || m == "wOF2";
}

// Used for the paths in messages. When the path cannot be made absolute, the text as given is
// better than a second failure while reporting the first.
std::string AbsolutePath(const std::string& aPath) {
  std::error_code ec;
  fs::path p = fs::absolute(aPath, ec);
  return ec ? aPath : p.string();
}

// Replaces every occurrence of aKey (any ASCII case) in aText by aValue.
std::string ReplaceAllIgnoreCase(const std::string& aText, const std::string& aKey, const std::string& aValue) {
  // The search runs in lowered copies and the pieces are cut from the original text, which works
  // because both have the same offsets. With "(c) <YEAR> X", key "<year>" and value "2024", the
  // match is at 4, "(c) " and "2024" are appended, and from becomes 10, giving "(c) 2024 X". An
  // inserted value is not searched again. The key must not be empty, since from would then not
  // move on.
  const std::string lowerText = LowerAscii(aText);
  const std::string lowerKey = LowerAscii(aKey);
  std::string result;
  size_t from = 0;
  for (size_t at = lowerText.find(lowerKey); at != std::string::npos; at = lowerText.find(lowerKey, from)) {
    result.append(aText, from, at - from);
    result += aValue;
    from = at + aKey.size();
  }
  result.append(aText, from, std::string::npos);
  return result;
}

// Writes inside an update bracket of the export settings that reports
// nothing, also when a write fails.
template <typename F>
void WriteSettingsQuietly(TMemIniFileEx& aSettings, F aWrites) {
  // The bracket has to be closed on both ways out, or the settings would stay in the update state
  // after a failed write. The exception still reaches the caller.
  aSettings.BeginUpdate();
  try {
    aWrites(aSettings);
  } catch (...) {
    aSettings.EndUpdateNoNotify();
    throw;
  }
  aSettings.EndUpdateNoNotify();
}

void WriteBothSections(TMemIniFileEx& aSettings, const std::string& aKey, int32_t aValue) {
  aSettings.WriteInteger("options.ttf", aKey, aValue);
  aSettings.WriteInteger("options.woff", aKey, aValue);
}

// The export settings that follow an imported sfnt.
void WriteImportedFontSettings(TMemIniFileEx& aSettings, bool aCFF, bool aPSNames, bool aLegacyKern,
                               const std::vector<std::string>& aTables) {
  // Tags are compared as four characters, so a short one carries its space, as in "SVG ".
  const auto has = [&](const char* aTag) { return std::find(aTables.begin(), aTables.end(), aTag) != aTables.end(); };
  // Apart from "contours", a key is written only when the font calls for it; otherwise the
  // settings keep the value they had. A font that has PostScript names, for example, leaves
  // "psnames" untouched.
  WriteSettingsQuietly(aSettings, [&](TMemIniFileEx& s) {
    WriteBothSections(s, "contours", 0);
    if (!aPSNames) s.WriteInteger("options.ttf", "psnames", 0);
    if (aLegacyKern) s.WriteInteger("options.ttf", "kerning", 1);
    if (aCFF) WriteBothSections(s, "outlinefmt", 1);
    // The order decides: COLR wins over SVG, so a font with COLR, SVG and CPAL gets 1. SVG with
    // CPAL gets 3, SVG alone gets 2, and a font with neither COLR nor SVG leaves the key as it
    // was.
    if (has("COLR"))
      WriteBothSections(s, "color", 1);
    else if (has("SVG ") && has("CPAL"))
      WriteBothSections(s, "color", 3);
    else if (has("SVG "))
      WriteBothSections(s, "color", 2);
  });
}

TFixGlyphNames FixGlyphNamesOnOpen(const TAppSettings& aSettings) {
  return aSettings.FontOpenFriendlyGlyphNames ? TFixGlyphNames::fgnAlways : TFixGlyphNames::fgnAuto;
}

// Null when the font has no default master, so callers must test the result before using it.
TVarInstance* DefaultInstanceOf(TFontContainer& aFont) {
  TVarInstance* instance = nullptr;
  if (TFontMaster* master = aFont.FontMasters().DefaultMaster())
    aFont.VarInstances().FindByCoordinates(master->Coordinates(), instance);
  return instance;
}

}  // namespace

void RegisterSaveTexts();

void TTrueTypeFontManager::RegisterOpenSaveTexts() {
  // The flag makes repeated calls harmless, also from several threads: one call registers the
  // texts and the others wait for it or pass by.
  static std::once_flag once;
  std::call_once(once, [] {
    for (const TSnippetRec* s : {&kCaptionLoadFontFile, &kCaptionLoadFontProject, &kCaptionLoadDesignspace,
                                 &kCaptionLoadUFO, &kCaptionSourceWarnings, &kCaptionImportGlyphsFile, &kCaptionImportGlyphsPackage})
      RegisterSnippet(*s);
    RegisterSaveTexts();
  });
}

// ---------------------------------------------------------------------------
// Classification

bool TTrueTypeFontManager::IsProjectFileName(const std::string& aFileName) {
  // Judges by the name alone, in any ASCII case, and does not touch the disk, so it also answers
  // for files that do not exist yet.
  const std::string ext = LowerExtension(fs::path(aFileName));
  return ext == ".vlp" || ext == ".bck";
}

// Decides in a fixed order: file or folder first, then the extension, and the content only for
// files whose extension settles nothing. Whatever is left counts as an sfnt, so a file that is no
// font at all is found out by the reader, not here. Nothing is thrown for a missing path; it comes
// back as fskNotFound.
TTrueTypeFontManager::TFontSource TTrueTypeFontManager::ClassifyFontSource(const std::string& aPath) {
  TFontSource result;
  result.Path = aPath;
  std::error_code ec;
  const fs::path path = WithoutTrailingSeparators(aPath);
  const fs::file_status status = fs::status(path, ec);
  if (!ec && fs::exists(status) && !fs::is_directory(status)) {
    const std::string ext = LowerExtension(path);
    if (IsProjectFileName(aPath)) {
      result.Kind = TFontSourceKind::fskProject;
    } else if (ext == ".glyphs") {
      result.Kind = TFontSourceKind::fskGlyphsFile;
    } else if (ext == ".plist") {
      // A .plist stands for the folder around it, and Path is changed to that folder.
      // "A.glyphspackage/fontinfo.plist" gives "A.glyphspackage" as a glyphs package, while a
      // .plist in a folder with another extension is taken as part of a UFO.
      fs::path folder = path.parent_path();
      // A bare file name has an empty parent path, so the current folder is named explicitly.
      if (folder.empty()) folder = fs::path(".");
      result.Path = folder.string();
      result.Kind = LowerExtension(folder) == ".glyphspackage" ? TFontSourceKind::fskGlyphsPackage
                                                                : TFontSourceKind::fskUFO;
    } else if (ext == ".designspace") {
      result.Kind = TFontSourceKind::fskDesignspace;
    } else if (ext == ".bak") {
      result.Kind = TFontSourceKind::fskBackupFont;
    } else if (StartsAsWOFF(path)) {
      // The content is looked at here, so WOFF data in a file named .ttf still goes to the WOFF
      // reader.
      result.Kind = TFontSourceKind::fskWOFF;
    } else if (Magic(path) == "ttcf") {
      result.Kind = TFontSourceKind::fskCollection;
    } else {
      result.Kind = TFontSourceKind::fskSfnt;
    }
    return result;
  }
  if (!ec && fs::is_directory(status)) {
    // A folder starts as unknown and is recognised only when its extension and the expected file
    // inside agree. An empty folder named "x.ufo" therefore stays unknown and gets the message for
    // folders.
    result.Kind = TFontSourceKind::fskUnknownFolder;
    const std::string ext = LowerExtension(path);
    if (ext == ".ufo" && fs::exists(path / "metainfo.plist", ec)) result.Kind = TFontSourceKind::fskUFO;
    if (ext == ".glyphspackage" && fs::exists(path / "fontinfo.plist", ec))
      result.Kind = TFontSourceKind::fskGlyphsPackage;
    return result;
  }
  result.Kind = TFontSourceKind::fskNotFound;
  return result;
}

// ---------------------------------------------------------------------------
// Entry points

void TTrueTypeFontManager::LoadFontFromFileEx(const std::string& aFileName, TActionStatus& aStatus) {
  // Turns the exceptions of a load into one status message. Handlers are tried in order, so the
  // specific ones must stay ahead of Exception, or a type derived from it would get the general
  // "cannot be identified" text. An exception that matches none of them passes on to the caller.
  try {
    LoadFontFromFile(aFileName, aStatus);
  } catch (const FontException& e) {
    aStatus.Error(SafeFormat("Cannot open file %s. %s", {AbsolutePath(aFileName), e.Message()}));
  } catch (const FontExceptionComplete& e) {
    // This exception carries a complete sentence, so no path or prefix is put around it.
    aStatus.Error(e.Message());
  } catch (const std::bad_alloc&) {
    aStatus.Error(SafeFormat(
        "Cannot open file %s. The system is out of memory. Close some applications and try again.",
        {AbsolutePath(aFileName)}));
  } catch (const EStreamError&) {
    aStatus.Error(SafeFormat("Cannot read font data from file %s.", {AbsolutePath(aFileName)}));
  } catch (const Exception&) {
    aStatus.Error(SafeFormat("%s cannot be identified as a font file.", {AbsolutePath(aFileName)}));
  }
}

void TTrueTypeFontManager::LoadFontFromFile(const std::string& aFileName, TActionStatus& aStatus) {
  const TReturnFreeMemoryAtEnd returnFreeMemory;
  // Recorded before the path is even classified, so the details are there whichever later step
  // fails.
  TExceptionHandler::StoreInfo("FileOpen.Font", aFileName);
  TExceptionHandler::StoreTrail("File.open", fs::path(aFileName).filename().string(), "font");
  aStatus.ResetStatus();

  const TFontSource source = ClassifyFontSource(aFileName);
  // The name has to be set before the switch: LoadFontFromProject gets no path and passes only the
  // project to its worker. State and name are therefore already changed when a load fails.
  fProject->SetState(TVLProjectState::psProjectFromFont);
  fProject->SetFileName(source.Path);

  switch (source.Kind) {
    case TFontSourceKind::fskNotFound: aStatus.Error(SafeFormat("File not found: %s", {aFileName})); break;
    case TFontSourceKind::fskUnknownFolder:
      aStatus.Error(SafeFormat("%s cannot be identified as a font folder.", {aFileName}));
      break;
    case TFontSourceKind::fskUFO: ImportFontFromUfo(source.Path, aStatus); break;
    case TFontSourceKind::fskSfnt: {
      // Read from the file as the import needs it (each table once, into
      // memory of its own), not held whole through the import; a file
      // changed meanwhile reads as a damaged font.
      TFileStream stream(source.Path, TFileMode::fmOpenRead);
      LoadFontFromStreamEx(stream, aStatus);
      break;
    }
    case TFontSourceKind::fskCollection: {
      // The sfnt reader cannot read a collection header: the first member
      // is opened, as the collection entry point would.
      TFileStream stream(source.Path, TFileMode::fmOpenRead);
      LoadFontFromCollectionStream(stream, 0, aStatus);
      // A status still at arInit means that the member lookup returned without a message of its
      // own, for instance for an unreadable header. Without this line the load would end with no
      // outcome to show.
      if (aStatus.fResult == TActionResult::arInit)
        aStatus.Error(SafeFormat("Failed to load font %d from collection %s.", {0, AbsolutePath(source.Path)}));
      break;
    }
    case TFontSourceKind::fskProject: LoadFontFromProject(aStatus); break;
    case TFontSourceKind::fskBackupFont: {
      TMemoryStream stream;
      stream.LoadFromFile(source.Path);
      // The 32-bit value at byte 4 gives the place of the font in the file, so at least 8 bytes
      // are needed to read it. In a file of 5000 bytes an offset of 4999 passes this check and
      // 5000 is refused, before the stream is moved there.
      if (stream.GetSize() < 8) throw EReadException("The backup file holds no font offset.");
      stream.SetPosition(4);
      const int64_t offset = ReadInt32(stream);
      if (offset < 0 || offset >= stream.GetSize())
        throw EReadException("The backup file's font offset lies outside the file.");
      stream.SetPosition(offset);
      LoadFontFromStreamEx(stream, aStatus);
      break;
    }
    case TFontSourceKind::fskWOFF: ImportFontFromWoff(source.Path, aStatus); break;
    case TFontSourceKind::fskDesignspace: ImportFontFromDesignSpace(source.Path, aStatus); break;
    case TFontSourceKind::fskGlyphsFile: ImportFontFromGlyphs(source.Path, aStatus); break;
    case TFontSourceKind::fskGlyphsPackage: ImportFontFromGlyphsPackage(source.Path, aStatus); break;
  }
  // A failed or cancelled load stops here, so the change marks and the document's file name are
  // left alone.
  if (!aStatus.StatusSucceeded()) return;

  TFontMasters& masters = fFontContainer->FontMasters();
  // These checks hold for every kind of source, since later code counts on a default master.
  // FontExceptionComplete is used because the text already names the file.
  if (masters.Count() == 0) throw FontExceptionComplete(SafeFormat("%s has no masters.", {aFileName}));
  if (!masters.DefaultMaster()) throw FontExceptionComplete(SafeFormat("%s has no default master.", {aFileName}));
  // Comes after the switch because several importers, the UFO one among them, write export
  // settings and do not clear the marks themselves.
  fProject->ClearDirtyAfterLoad();
  SetFilename(source.Path);
}

void TTrueTypeFontManager::LoadFontFromCollection(const std::string& aFileName, int32_t aIndex,
                                                  TActionStatus& aStatus) {
  // Unlike LoadFontFromFile, this sets the project's state and name after the import has
  // succeeded, so a failure leaves them as they were.
  const TReturnFreeMemoryAtEnd returnFreeMemory;
  try {
    // Read from the file as the import needs it (see LoadFontFromFile).
    TFileStream stream(aFileName, TFileMode::fmOpenRead);
    LoadFontFromCollectionStream(stream, aIndex, aStatus);
    if (aStatus.fResult == TActionResult::arInit) {
      aStatus.Error(SafeFormat("Failed to load font %d from collection %s.", {aIndex, AbsolutePath(aFileName)}));
    } else if (aStatus.StatusSucceeded()) {
      fProject->SetState(TVLProjectState::psProjectFromFont);
      fProject->SetFileName(aFileName);
    }
  } catch (const Exception&) {
    aStatus.Error(SafeFormat("%s cannot be identified as a font collection file.", {AbsolutePath(aFileName)}));
  }
}

namespace {

// Imports the members of a collection: the first alone, then the others
// together, each on a worker thread of the engine into its own font
// container, from its own copy of the file's bytes. The work method reports
// the members' mean progress, hands each
// member imported to the main thread as soon as every member before it has
// been handed (OnReady, a synchronised call), and ends when every member
// has ended; a member that fails stops the members after it (as opening
// them in turn would not have tried them), and its failure is the worker's.
// An abort stops every member; those imported before it are still handed.
class TCollectionLoadThread final : public TProgressThreadEx {
public:
  struct TJob {
    // Not owned: the caller's document holds the container, which must stay alive until the worker
    // has ended.
    TFontContainer* Font = nullptr;
    int64_t Offset = 0;
    // Kept in the job rather than inside Import, because the caller's ready step reads the
    // importer's findings after the import has returned.
    std::unique_ptr<TOpenTypeImporter> Importer;
    // Atomic, because the importing thread writes it while ReportProgress reads it without the
    // lock.
    std::atomic<int32_t> Percent{0};
    bool Done = false;    // imported to its end
    bool Ended = false;  // done, stopped or failed
  };

  // The callbacks capture this and the member's index, and fJobs refers to the caller's vector.
  // That vector must therefore outlive the thread and keep its size, and it must hold at least one
  // job, since DoWork reads the first without asking.
  TCollectionLoadThread(std::vector<uint8_t> aBytes, std::vector<TJob>& aJobs, TFixGlyphNames aFix,
                        std::function<void(size_t)> aOnReady)
      : TProgressThreadEx("TCollectionLoadThread", true),
        fBytes(std::move(aBytes)),
        fJobs(aJobs),
        fOnReady(std::move(aOnReady)) {
    for (size_t i = 0; i < fJobs.size(); ++i) {
      TJob& job = fJobs[i];
      job.Importer = std::make_unique<TOpenTypeImporter>(job.Font);
      job.Importer->SetFixGlyphNames(aFix);
      job.Importer->SetOnCheckAbortEx([this, i](TObjectEx*, bool& aAbort) { aAbort = Stopped(i); });
      job.Importer->SetOnProgress([this, i](void*, const std::string& aActivity, int aPercentage, bool) {
        fJobs[i].Percent = aPercentage;
        // Percentages are stored for all members, but text is taken from one at a time, or the
        // line shown would jump between members importing side by side.
        const std::lock_guard<std::mutex> guard(fLock);
        if (i == fActivityOf) fActivity = aActivity;
      });
    }
  }
  // The thread is ended here because the base destructor runs after the lock, the bytes and the
  // other members it uses are already destroyed.
  ~TCollectionLoadThread() override { DestroyThread(); }

protected:
  void DoWork() override {
    {
      // The first member alone, its own parallel steps on every worker, so
      // that it is in use after about the time of one face; the others
      // together once it has ended, while it docks.
      TBackgroundTasks tasks;
      tasks.Run([this] { Import(0); });
      // A single member has nobody to wait for it, so the step that starts the others is marked as
      // done from the outset.
      bool othersStarted = fJobs.size() == 1;
      while (true) {
        bool all = false, firstEnded = false;
        {
          std::unique_lock<std::mutex> lock(fLock);
          // Wakes when there is something to do, and after 100 ms at the latest so that the
          // progress display moves. The last condition holds also when the first member failed:
          // the others must still be started, because each has to be counted in fEnded. With three
          // members and the first failing, the other two find themselves stopped, read nothing,
          // and bring the count to 3.
          fChanged.wait_for(lock, std::chrono::milliseconds(100), [&] {
            return fEnded == fJobs.size() || NextReady() < fJobs.size() || (!othersStarted && fJobs[0].Ended);
          });
          // Taken before HandReady on purpose. If everything had ended by now, the call below
          // hands over all that can be handed and the loop may end; a member that ends after this
          // point is dealt with in the next round.
          all = fEnded == fJobs.size();
          firstEnded = fJobs[0].Ended;
        }
        if (!othersStarted && firstEnded) {
          othersStarted = true;
          for (size_t i = 1; i < fJobs.size(); ++i) tasks.Run([this, i] { Import(i); });
        }
        // Called after the others were started, so that they import while the main thread is busy
        // with the first member.
        HandReady();
        if (all) break;
        ReportProgress();
      }
    }
    // Can be read without the lock, since the loop ends only after every member was counted, and
    // Import sets the failure before it counts. A recorded failure takes precedence over a
    // cancellation that came later.
    if (fFailure) std::rethrow_exception(fFailure);
    if (Aborted()) RaiseAborted();
  }

private:
  // Member aIndex is to stop: the user cancelled or a member before it failed.
  bool Stopped(size_t aIndex) const { return Aborted() || fFailed.load() < aIndex; }

  // The first member not handed yet when it is imported and every member
  // before it has been handed; else the count of members. Under fLock.
  size_t NextReady() const {
    // A member that ended without being done blocks all those after it for good. If member 1
    // fails, 0 is handed and 2 is not, even if its import was complete.
    return fHanded < fJobs.size() && fJobs[fHanded].Ended && fJobs[fHanded].Done ? fHanded : fJobs.size();
  }

  // Takes the next member under the lock but makes the call without it. Holding the lock while the
  // main thread works would block every import that wants to report progress or end. Only DoWork
  // calls this, so the order of the members is kept.
  void HandReady() {
    while (true) {
      size_t next;
      {
        const std::lock_guard<std::mutex> guard(fLock);
        next = NextReady();
        if (next == fJobs.size()) return;
        ++fHanded;
      }
      if (fOnReady) Synchronize([this, next] { fOnReady(next); }, "TCollectionLoadThread.Ready");
    }
  }

  // Runs on a worker thread and has to reach the counting at its end in every case, stopped and
  // failed imports included, because DoWork waits until all members are counted.
  void Import(size_t aIndex) {
    TJob& job = fJobs[aIndex];
    std::exception_ptr failure;
    bool done = false;
    if (!Stopped(aIndex)) {
      try {
        // Each import has a stream of its own, because the position in a shared one would be moved
        // by the other members.
        TBytesStream stream(fBytes);
        stream.SetPosition(job.Offset);
        job.Importer->ImportFromStream(stream, TImportContext::Normal);
        // An import that was asked to stop returns with what it did so far.
        done = !Stopped(aIndex);
      } catch (...) {
        // An exception that arrives after the member was told to stop is taken as a result of
        // stopping and is not reported.
        if (!Stopped(aIndex)) failure = std::current_exception();
      }
    }
    const std::lock_guard<std::mutex> guard(fLock);
    job.Done = done;
    // The lowest index wins, whichever fails first in time. If member 3 fails and then member 1,
    // the failure of 1 replaces that of 3, which is the one that opening them in turn would have
    // met.
    if (failure && aIndex < fFailed.load()) {
      fFailed = aIndex;
      fFailure = failure;
    }
    // The activity shown is that of the first member still importing.
    job.Ended = true;
    while (fActivityOf < fJobs.size() && fJobs[fActivityOf].Ended) ++fActivityOf;
    // Counted under the same lock as the writes above, so whoever sees the full count also sees
    // Done, Ended and the failure of every member.
    ++fEnded;
    fChanged.notify_all();
  }

  // The display shows the plain mean: members at 100, 50 and 0 percent give 150 / 3 = 50. The
  // percentages may be from slightly different moments, which is good enough for a display.
  void ReportProgress() {
    int64_t sum = 0;
    for (const TJob& job : fJobs) sum += job.Percent.load();
    std::string activity;
    {
      const std::lock_guard<std::mutex> guard(fLock);
      activity = fActivity;
    }
    UpdateProgress(activity, static_cast<int32_t>(sum / static_cast<int64_t>(fJobs.size())));
  }

  const std::vector<uint8_t> fBytes;
  std::vector<TJob>& fJobs;
  const std::function<void(size_t)> fOnReady;
  std::atomic<size_t> fFailed{SIZE_MAX};  // the first member that failed
  // Written under fLock together with fFailed, so that index and exception belong to the same
  // member.
  std::exception_ptr fFailure;
  std::mutex fLock;
  std::condition_variable fChanged;
  // This count, the two indices below and the activity text are guarded by fLock.
  size_t fEnded = 0;
  size_t fHanded = 0;
  size_t fActivityOf = 0;
  std::string fActivity;
};

}  // namespace

void LoadCollectionMembers(const std::string& aFileName, std::vector<TCollectionMember>& aMembers,
                           const TCollectionMemberReady& aReady) {
  // Every status is reset first, so after a failure the members behind the failing one are left
  // without an outcome rather than with an old one.
  for (TCollectionMember& m : aMembers) m.Status.ResetStatus();
  if (aMembers.empty()) return;
  const std::string path = AbsolutePath(aFileName);
  auto collectionError = [&](TActionStatus& aStatus) {
    aStatus.Error(SafeFormat("%s cannot be identified as a font collection file.", {path}));
  };
  // The members up to the first one that cannot be found in the file are
  // imported; that one's message comes after them.
  TBytesStream file;
  // The whole file is read into memory because several imports read from it at the same time, each
  // at its own position.
  try {
    file.LoadFromFile(aFileName);
  } catch (const Exception&) {
    collectionError(aMembers.front().Status);
    return;
  }
  // Offsets are collected up to the first member that has none, so offsets[i] belongs to
  // aMembers[i] without a separate index.
  std::vector<int64_t> offsets;
  TActionStatus notFound;
  for (const TCollectionMember& m : aMembers) {
    int64_t offset = -1;
    try {
      // The lookup reads the header from the current position and moves the stream, so each round
      // has to start at the beginning again.
      file.SetPosition(0);
      offset = CollectionMemberOffset(file, m.Member, notFound);
    } catch (const Exception&) {
      collectionError(notFound);
      break;
    }
    if (offset < 0) {
      if (notFound.fResult == TActionResult::arInit)
        notFound.Error(SafeFormat("Failed to load font %d from collection %s.", {m.Member, path}));
      break;
    }
    offsets.push_back(offset);
  }
  const size_t started = offsets.size();
  // Built at its full size at once: a job holds an atomic and cannot be moved, so the vector could
  // not grow by adding jobs.
  std::vector<TCollectionLoadThread::TJob> jobs(started);
  for (size_t i = 0; i < started; ++i) {
    jobs[i].Offset = offsets[i];
    jobs[i].Font = &aMembers[i].Document->FontContainer();
  }
  // On the calling thread, in the members' order, while the others import.
  auto ready = [&](size_t aIndex) {
    // Settings, font index and project name are in place and the status is a success before aReady
    // runs, so the receiver gets a finished document. Members handed before a later failure stay
    // open.
    TCollectionMember& m = aMembers[aIndex];
    TTrueTypeFontManager& document = *m.Document;
    FinishSfntImport(document, *jobs[aIndex].Importer);
    document.SetFontIndex(m.Member);
    document.Project().SetState(TVLProjectState::psProjectFromFont);
    document.Project().SetFileName(aFileName);
    m.Status.Success();
    if (aReady) aReady(m);
  };
  TActionStatus run;
  if (!jobs.empty()) {
    // The worker takes the bytes over, which is why all offsets had to be looked up before. The
    // glyph name setting of the first member's document applies to all members.
    TCollectionLoadThread worker(file.TakeBytes(), jobs, FixGlyphNamesOnOpen(aMembers.front().Document->AppSettings()),
                                 ready);
    DocumentUI().RunWorkerModeless(run, worker, TranslateSnippet(kCaptionLoadFontFile));
    // After the members opened: the first that did not.
    for (size_t i = 0; i < jobs.size(); ++i) {
      // Only the first member that did not open gets a message. If member 2 of 0 to 3 fails, 0 and
      // 1 are successes, 2 gets the run's error, and 3 stays reset. Where the run left no outcome
      // for the member, it is marked as aborted.
      TCollectionMember& m = aMembers[i];
      if (m.Status.StatusSucceeded()) continue;
      m.Status = run.StatusSucceeded() ? TActionStatus{} : run;
      if (m.Status.fResult == TActionResult::arInit) m.Status.Abort();
      return;
    }
  }
  // Reached when all members that were started have opened, so the message about the missing one
  // does not hide an earlier failure.
  if (started < aMembers.size()) aMembers[started].Status = notFound;
}

// Returns -1 in two ways that callers must tell apart: an index out of bounds sets an error, while
// a header that is unreadable or lists no fonts leaves the status at arInit for the caller to fill
// in.
int64_t CollectionMemberOffset(TStream& aStream, int32_t aIndex, TActionStatus& aStatus) {
  aStatus.ResetStatus();
  // The whole offset table must be there before any member is looked up.
  TCollectionHeader header;
  if (!ReadCollectionHeader(aStream, header) || header.Count == 0) return -1;
  // The negative test comes first because the cast would turn -1 into a huge number. With a count
  // of 2, the indices 0 and 1 pass and 2 is refused.
  if (aIndex < 0 || static_cast<uint32_t>(aIndex) >= header.Count) {
    aStatus.Error(SafeFormat("Font collection index out of bounds %d", {aIndex}));
    return -1;
  }
  return ReadCollectionMemberOffset(aStream, header, static_cast<uint32_t>(aIndex));
}

void TTrueTypeFontManager::LoadFontFromCollectionStream(TStream& aStream, int32_t aIndex, TActionStatus& aStatus) {
  const int64_t offset = CollectionMemberOffset(aStream, aIndex, aStatus);
  if (offset < 0) return;
  // Set once the member is known to exist, so a failed lookup keeps the previous index.
  fFontIndex = aIndex;
  aStream.SetPosition(offset);
  LoadFontFromStreamEx(aStream, aStatus);
}

void TTrueTypeFontManager::LoadFontFromStreamEx(TStream& aStream, TActionStatus& aStatus) {
  // The worker is kept here beyond its run because its importer is asked afterwards what the font
  // contained. The stream is used by the worker and has to stay open until RunWorker returns.
  auto worker = std::make_unique<TFontLoadThread>(aStream, fFontContainer.get(), FixGlyphNamesOnOpen(AppSettings()));
  DocumentUI().RunWorker(aStatus, *worker, TranslateSnippet(kCaptionLoadFontFile), true);
  if (aStatus.StatusSucceeded()) FinishSfntImport(*this, worker->OpenTypeImporter());
}

// Shared by the single load and the collection load, on the main thread in the latter case. The
// change marks are cleared after the settings were written, or a font just opened would count as
// changed.
void FinishSfntImport(TTrueTypeFontManager& aDocument, const TOpenTypeImporter& aImporter) {
  WriteImportedFontSettings(aDocument.Project().ExportSettings(), aImporter.FontWasCFF(),
                            aImporter.HasPostscriptNames(), aImporter.LegacyKern(),
                            aDocument.FontContainer().ImportedTables().Tables);
  aDocument.Project().ClearDirtyAfterLoad();
  // The font opened with the features of its GSUB and GPOS: its TSIV
  // project did not compile.
  if (!aImporter.VOLTSourceError().empty())
    MessageDlgTranslated(aImporter.VOLTSourceError(), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, 0);
}

void TTrueTypeFontManager::WriteImportExportSettings(bool aCFF, bool aPSNames, bool aLegacyKern,
                                                     const std::vector<std::string>& aTables) {
  WriteImportedFontSettings(fProject->ExportSettings(), aCFF, aPSNames, aLegacyKern, aTables);
}

void TTrueTypeFontManager::LoadFontFromStream(TStream& aStream, TBezierCurve aConvertTo, bool aIncludeOutlines) {
  // Works directly on the calling thread, without a progress window or a status: failures reach
  // the caller as exceptions, after the update bracket has been closed.
  fFontContainer->BeginUpdate();
  try {
    TOpenTypeImporter importer(fFontContainer.get());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnAlways);
    importer.ImportFromStream(aStream, TImportContext::Normal);
    // Outlines are dropped before any conversion, so ForceFont below does not convert or scale
    // shapes that are not wanted.
    if (!aIncludeOutlines) fFontContainer->RemoveAllGlyphOutlines();
    if (aConvertTo == TBezierCurve::bcCubicCFF) {
      ForceFont();
    } else if (aConvertTo == TBezierCurve::bcQuadraticTTF) {
      // The quadratic case changes a setting and no curves; any other value of aConvertTo than
      // these two leaves font and settings as imported.
      WriteBothSections(fProject->ExportSettings(), "hinting", 1);
    }
  } catch (...) {
    fFontContainer->EndUpdate(true);
    throw;
  }
  fFontContainer->EndUpdate(true);
  fProject->ClearDirtyAfterLoad();
}

void TTrueTypeFontManager::LoadFontFromProject(TActionStatus& aStatus) {
  // The path is not a parameter here: callers have to set the project's file name before, as
  // LoadFontFromFile does.
  auto worker = std::make_unique<TProjectLoadThread>(*fProject);
  DocumentUI().RunWorker(aStatus, *worker, TranslateSnippet(kCaptionLoadFontProject), true);
}

void TTrueTypeFontManager::ImportFontFromUfo(const std::string& aFolder, TActionStatus& aStatus) {
  const TUFOImporterCreator& creator = UFOImporter();
  if (!creator) {
    // The program registers the importer at start; an empty slot is a fault
    // of the program.
    aStatus.Error("Internal error: no UFO importer is registered");
    return;
  }
  TSourceImportWorker worker = creator(*fFontContainer, aFolder);
  DocumentUI().RunWorker(aStatus, *worker.Thread, TranslateSnippet(kCaptionLoadUFO), true);
  if (!aStatus.StatusSucceeded()) return;
  // Replaces the folder name that LoadFontFromFile had put into the project with one computed from
  // the imported font, so it has to come after the import.
  fProject->SetFileName(fFontContainer->CalcFileName() + ".ufo");
  MarkAutoMetricsIfUnset();
  // The callback is optional, hence the two tests: the first asks whether it is set, the second
  // calls it.
  if (worker.FontWasCFF && worker.FontWasCFF())
    WriteSettingsQuietly(fProject->ExportSettings(), [](TMemIniFileEx& s) { WriteBothSections(s, "outlinefmt", 1); });
  ShowSourceImportWarnings(worker);
}

void TTrueTypeFontManager::ShowSourceImportWarnings(const TSourceImportWorker& aWorker) {
  if (!aWorker.Warnings) return;
  const std::vector<std::string> warnings = aWorker.Warnings();
  if (warnings.empty()) return;
  std::string text;
  // Builds one bulleted line per warning with the break in front of all but the first, so the text
  // neither starts nor ends with an empty line.
  for (const std::string& line : warnings) text += (text.empty() ? "- " : "\r\n- ") + line;
  DocumentUI().ShowWideWarning(TranslateSnippet(kCaptionSourceWarnings), text, false);
}

void TTrueTypeFontManager::ImportFontFromDesignSpace(const std::string& aFileName, TActionStatus& aStatus) {
  const TDesignSpaceImporterCreator& creator = DesignSpaceImporter();
  if (!creator) {
    aStatus.Error(TranslateSnippet(GlobalTextNotAvailableYet));
    return;
  }
  TSourceImportWorker worker = creator(*fFontContainer, aFileName);
  DocumentUI().RunWorker(aStatus, *worker.Thread, TranslateSnippet(kCaptionLoadDesignspace), true);
  if (!aStatus.StatusSucceeded()) return;
  // The project keeps the path set before the import, and no outline format is derived here,
  // unlike in the UFO import.
  MarkAutoMetricsIfUnset();
  ShowSourceImportWarnings(worker);
}

void TTrueTypeFontManager::MarkAutoMetricsIfUnset() {
  WriteSettingsQuietly(fProject->ExportSettings(), [&](TMemIniFileEx& s) {
    const TFontMaster* master = fFontContainer->FontMasters().DefaultMaster();
    // Both values have to be zero: a font with one of them set keeps its settings. The option is
    // switched on here but not off, so an existing value survives otherwise.
    if (master && master->Metrics().f_sbxs == 0 && master->Metrics().f_spxs == 0)
      s.WriteBool("options", "autometrics", true);
  });
}

void TTrueTypeFontManager::ImportFontFromGlyphs(const std::string& aFileName, TActionStatus& aStatus) {
  ImportFontFromGlyphsGeneric(TranslateSnippet(kCaptionImportGlyphsFile), false, aFileName, aStatus);
}

void TTrueTypeFontManager::ImportFontFromGlyphsPackage(const std::string& aFolder, TActionStatus& aStatus) {
  ImportFontFromGlyphsGeneric(TranslateSnippet(kCaptionImportGlyphsPackage), true, aFolder, aStatus);
}

void TTrueTypeFontManager::ImportFontFromGlyphsGeneric(const std::string& aCaption, bool aPackage,
                                                       const std::string& aSource, TActionStatus& aStatus) {
  const TGlyphsCompilerCreator& creator = GlyphsCompiler();
  if (!creator) {
    aStatus.Error("Internal error: no .glyphs reader is registered");
    return;
  }
  {
    // Errors left from an earlier import would otherwise be shown with this one.
    std::lock_guard<std::mutex> lock(fCompilerMessagesLock);
    fCompilerErrors.clear();
  }
  std::unique_ptr<TProgressThreadEx> worker = creator(
      *fFontContainer, aSource, aPackage, [this](const TGlyphsCompilerMessage& m) { OnGlyphsCompilerMessage(m); });
  try {
    DocumentUI().RunWorker(aStatus, *worker, aCaption, true);
  } catch (...) {
    // The worker goes first so that no message can be queued while the errors are being shown. The
    // errors are shown even though the exception goes on, as they may explain it.
    worker.reset();
    ShowQueuedCompilerErrors();
    throw;
  }
  // The worker has ended; nothing queues messages any more once it is gone.
  worker.reset();
  // Shown before the status is checked, so that a failed import tells its reasons too.
  ShowQueuedCompilerErrors();
  if (!aStatus.StatusSucceeded()) return;
  WriteSettingsQuietly(fProject->ExportSettings(), [&](TMemIniFileEx& s) {
    WriteBothSections(s, "contours", 0);
    // A font with palettes gets the colour setting. One without gets an initial palette instead,
    // and its colour setting is left alone.
    if (fFontContainer->Palettes().Count() > 0) {
      WriteBothSections(s, "color", 3);
    } else {
      fFontContainer->BeginUpdate();
      try {
        fFontContainer->InitPalette();
      } catch (...) {
        fFontContainer->EndUpdate(true);
        throw;
      }
      fFontContainer->EndUpdate(true);
    }
  });
}

void TTrueTypeFontManager::OnGlyphsCompilerMessage(const TGlyphsCompilerMessage& aMessage) {
  // Messages of other kinds are dropped. Those kept are queued, not shown, because the reader may
  // send them from its own thread, and ShowQueuedCompilerErrors shows them later.
  if (aMessage.Kind != 3) return;
  std::lock_guard<std::mutex> lock(fCompilerMessagesLock);
  fCompilerErrors.push_back(aMessage.Text);
}

void TTrueTypeFontManager::ShowQueuedCompilerErrors() {
  std::vector<std::string> errors;
  {
    std::lock_guard<std::mutex> lock(fCompilerMessagesLock);
    // The swap empties the queue and frees the lock before the first dialog opens, so the lock is
    // not held while the user reads. A second call then finds nothing to show.
    errors.swap(fCompilerErrors);
  }
  for (const std::string& text : errors) MessageDlgTranslated(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

void TTrueTypeFontManager::ImportFontFromWoff(const std::string& aFileName, TActionStatus& aStatus) {
  TMemoryStream sfnt;
  try {
    TWOFFImporter importer;
    importer.LoadWOFFFromFile(aFileName);
    importer.SaveTTFToStream(sfnt);
  } catch (const EWOFFException& e) {
    // Rethrown as FontException so that LoadFontFromFileEx adds the path in front and keeps the
    // reader's own explanation.
    throw FontException(e.Message());
  }
  // Writing left the position at the end of the stream, and the load starts reading from the
  // current position.
  sfnt.SetPosition(0);
  LoadFontFromStreamEx(sfnt, aStatus);
}

// ---------------------------------------------------------------------------
// New projects

std::string TTrueTypeFontManager::ExpandNamingPlaceholders(const std::string& aText, int32_t aYear) const {
  // The family name goes in first and the year is replaced in the result. For the family "Demo"
  // and the year 2024, "<Year> <Font Family>" becomes "2024 Demo".
  std::string result =
      ReplaceAllIgnoreCase(aText, "<font family>", fFontContainer->GlobalMetrics().fFontName.DefaultName());
  return ReplaceAllIgnoreCase(result, "<year>", std::to_string(aYear));
}

void TTrueTypeFontManager::InitializeNewProjectProperties(const std::string& aDefaultName,
                                                          TFontSubfamilyStyle aFontSubfamily) {
  // The time is read once, so the stamps and the year in the names come from the same moment. The
  // stamp is converted to UTC, while the year is that of the local calendar.
  const TDateTime now = TClock::Now();
  const int64_t stamp = DateTimeToLongDateTime(LocalTimeToUTC(now));
  const int32_t year = std::stoi(TClock::Format("yyyy", now));
  const TAppSettings& settings = AppSettings();

  TGlobalMetrics& gm = fFontContainer->GlobalMetrics();
  fFontContainer->BeginUpdate();
  try {
    // Must come before the naming texts are applied, because ExpandNamingPlaceholders takes the
    // family name from these metrics.
    gm.fFontName.SetDefaultName(aDefaultName);
    std::string base = aDefaultName;
    switch (aFontSubfamily) {
      case TFontSubfamilyStyle::fsfsItalic: base += " Italic"; break;
      case TFontSubfamilyStyle::fsfsBold: base += " Bold"; break;
      case TFontSubfamilyStyle::fsfsBoldItalic: base += " Bold Italic"; break;
      default: break;
    }
    // The style goes into the file names but not into the family name: "Demo" in bold gives "Demo
    // Bold.ttf" and "Demo Bold.vlp", while fFontName stays "Demo".
    SetFilename(base + ".ttf");
    fProject->SetFileName(base + ".vlp");

    gm.fCreated = stamp;
    gm.fModified = stamp;
    gm.fFontRevision.Major = 1;
    gm.fFontRevision.Minor = 0;
    switch (settings.DefaultPersFontEmbeddingItemIndex) {
      case 1: gm.fFontEmbedding = 8; break;
      case 2: gm.fFontEmbedding = 4; break;
      case 3: gm.fFontEmbedding = 2; break;
      default: gm.fFontEmbedding = 0; break;
    }
    // Names that the default instance brought along are emptied, so that they do not carry over
    // into the new project.
    if (TVarInstance* instance = DefaultInstanceOf(*fFontContainer)) {
      instance->StyleName.ClearNonDefault();
      instance->NameFullFontName.SetDefaultName("");
      instance->NameVersion.SetDefaultName("");
      instance->NameUniqueFontID.SetDefaultName("");
      instance->NamePostScript.SetDefaultName("");
    }
    // A text that is switched off in the settings leaves the name already in the font; it does not
    // clear it.
    const auto apply = [&](bool aIncluded, const std::string& aText, TSingleNameList& aName) {
      if (aIncluded) aName.SetDefaultName(ExpandNamingPlaceholders(aText, year));
    };
    apply(settings.DefaultNamingCopyrightIncluded, settings.DefaultNamingCopyrightText, gm.fNameCopyright);
    apply(settings.DefaultNamingTrademarkIncluded, settings.DefaultNamingTrademarkText, gm.fNameTrademark);
    apply(settings.DefaultNamingFontDesignerIncluded, settings.DefaultNamingFontDesignerText, gm.fNameDesigner);
    apply(settings.DefaultNamingFontDesignerLinkIncluded, settings.DefaultNamingFontDesignerLinkText,
          gm.fNameDesignerURL);
    apply(settings.DefaultNamingLicenseAgreementIncluded, settings.DefaultNamingLicenseAgreementText,
          gm.fNameLicense);
    apply(settings.DefaultNamingLicenseAgreementLinkIncluded, settings.DefaultNamingLicenseAgreementLinkText,
          gm.fNameLicenseURL);
    gm.fNameDescription.SetDefaultName("This font was created using " + TSystemUtils::AppNameVersion() + " from " +
                                       TSystemUtils::MakerWebAddress());
  } catch (...) {
    fFontContainer->EndUpdate(true);
    throw;
  }
  fFontContainer->EndUpdate(true);
}

// ---------------------------------------------------------------------------
// Template fonts

void TTrueTypeFontManager::ConvertAllGlyphCurves(TBezierCurve aCurve) {
  // One bracket around the loop groups the changes of all glyphs. ForceFont calls this inside a
  // bracket of its own, so the two nest and each closes what it opened.
  fFontContainer->BeginUpdate();
  try {
    for (int32_t i = 0; i < fFontContainer->Count(); ++i)
      fFontContainer->Items(i)->SetAllBezierCurves(aCurve, 0.5, true);
  } catch (...) {
    fFontContainer->EndUpdate(true);
    throw;
  }
  fFontContainer->EndUpdate(true);
}

void TTrueTypeFontManager::ForceFont() {
  TGlobalMetrics& gm = fFontContainer->GlobalMetrics();
  // Read before fUnitsPerEm is overwritten below, since the scale is derived from the old value.
  // Zero or negative units give no scaling, which also rules out a division by zero.
  const int32_t units = gm.fUnitsPerEm;
  const bool scale = units > 0 && units != 1000;
  // Refused before anything changes when the scale is needed and missing.
  if (scale && !GlyphScale()) throw FontException(TranslateSnippet(GlobalTextNotAvailableYet));

  fFontContainer->BeginUpdate();
  try {
    gm.fUnitsPerEm = 1000;
    ConvertAllGlyphCurves(TBezierCurve::bcCubicCFF);
    if (scale) {
      // The factor is in percent: a font of 2048 units gives 1000 / 2048 * 100 = 48.828125, so a
      // height of 2048 becomes 1000.
      const double percent = 1000.0 / units * 100.0;
      for (int32_t i = 0; i < fFontContainer->Count(); ++i)
        GlyphScale()(*fFontContainer, *fFontContainer->Items(i), percent, percent);
    }
    // The metrics are replaced by fixed values for a 1000 unit em, not scaled from the old ones,
    // and this happens also when the font already had 1000 units. Other masters are not touched.
    if (TFontMaster* master = fFontContainer->FontMasters().DefaultMaster()) {
      TVariationMetrics& m = master->Metrics();
      m.f_hasc = 750;
      m.f_hdsc = -250;
      m.f_hlgp = 0;
      m.f_xhgt = 450;
      m.f_cpht = 680;
      m.f_hcla = 800;
      m.f_hcld = -200;
      m.f_stro = 250;
      m.f_strs = 50;
      m.f_unds = 50;
      m.f_sbxs = 700;
      m.f_sbys = 650;
      m.f_sbxo = 0;
      m.f_sbyo = 140;
      m.f_spxs = 700;
      m.f_spys = 650;
      m.f_spxo = 100;
      m.f_spyo = 350;
      m.f_undo = -75;
      TMetricsExtended& ex = master->MetricsEx();
      ex.fAscender = 750;
      ex.fDescender = -250;
      ex.fLineGap = 0;
    }
  } catch (...) {
    fFontContainer->EndUpdate(true);
    throw;
  }
  fFontContainer->EndUpdate(true);
  // Written after the update has ended well, so a failed conversion does not leave the settings
  // asking for the new outline format.
  WriteBothSections(fProject->ExportSettings(), "outlinefmt", 1);
}

// ---------------------------------------------------------------------------
// Encoding conversion and the variation sequences' restore step

namespace {

// The character map, the global metrics, then each instance's PANOSE and
// family class.
void WriteEncodingState(TFontContainer& aFont, TStream& aStream) {
  // ReadEncodingState reads the same fields in the same order, so the two have to change together.
  // The number of instances is not recorded, which means that a record fits only a font with as
  // many instances as when it was written.
  aFont.SaveCharactersToStream(aStream);
  aFont.GlobalMetrics().SaveToStream(aStream);
  TVarInstances& instances = aFont.VarInstances();
  for (int i = 0; i < instances.Count(); ++i) {
    WritePanose(aStream, instances[i].Panose);
    WriteCardinal(aStream, static_cast<uint32_t>(instances[i].FamilyClass));
  }
}

void ReadEncodingState(TFontContainer& aFont, TStream& aStream) {
  aFont.LoadChararactersFromStream(aStream);
  aFont.GlobalMetrics().LoadFromStream(aStream, kUndoMetricsVersion);
  TVarInstances& instances = aFont.VarInstances();
  for (int i = 0; i < instances.Count(); ++i) {
    instances[i].Panose = ReadPanose(aStream);
    // The cast undoes the one made when writing, so a negative value comes back unchanged: -1 is
    // stored as 4294967295 and read as -1 again.
    instances[i].FamilyClass = static_cast<int32_t>(ReadCardinal(aStream));
  }
  // Comes last, when the map, the metrics and the instances all hold the restored state.
  aFont.EncodingChanged();
}

}  // namespace

void TTrueTypeFontManager::ConvertToSymbol() {
  // Leaves before an undo step is opened, so a font that is already a symbol font gets no empty
  // entry in the history.
  if (fFontContainer->IsSymbol()) return;
  UndoBeginUpdate("Convert to Symbol font");
  try {
    // The state must be recorded before the conversion changes it. Both directions register the
    // same restore method, because that one flips the symbol flag.
    WriteEncodingState(*fFontContainer, *fUndoRedoRepeat->Add(OnRestoreSymbolConversion()));
    fFontContainer->ConvertToSymbolEx();
  } catch (...) {
    UndoEndUpdate();
    throw;
  }
  UndoEndUpdate();
}

void TTrueTypeFontManager::ConvertToUnicode() {
  if (!fFontContainer->IsSymbol()) return;
  UndoBeginUpdate("Convert to Unicode font");
  try {
    WriteEncodingState(*fFontContainer, *fUndoRedoRepeat->Add(OnRestoreSymbolConversion()));
    fFontContainer->ConvertToUnicodeEx();
  } catch (...) {
    UndoEndUpdate();
    throw;
  }
  UndoEndUpdate();
}

void TTrueTypeFontManager::RestoreSymbolConversion(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  // The current state is written to a new record first, which is what makes the step reversible in
  // the other direction. The flag is not part of the record: a record always belongs to the
  // opposite kind of font, so flipping is enough. It is flipped before the state is read, so that
  // EncodingChanged already sees the right kind.
  WriteEncodingState(*fFontContainer, *fUndoRedoRepeat->Add(OnRestoreSymbolConversion()));
  fFontContainer->SetIsSymbol(!fFontContainer->IsSymbol());
  ReadEncodingState(*fFontContainer, aRecord);
}

void TTrueTypeFontManager::RestoreUniVarSequences(TUndoRedoRepeatItem*, TMemoryStream& aRecord) {
  // The present sequences are saved before the record replaces them, so that this step can be
  // reversed in turn.
  fFontContainer->UniVarSequences().SaveToStream(*fUndoRedoRepeat->Add(OnRestoreUniVarSequences()));
  fFontContainer->LoadUVSFromStream(aRecord);
  fFontContainer->EncodingChanged();
}

TOnUndoRedoRepeat TTrueTypeFontManager::OnRestoreSymbolConversion() {
  // The function holds a plain pointer to the manager, so an undo record that keeps it must not be
  // run after the manager is gone.
  return [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { RestoreSymbolConversion(aSender, aStream); };
}

TOnUndoRedoRepeat TTrueTypeFontManager::OnRestoreUniVarSequences() {
  return [this](TUndoRedoRepeatItem* aSender, TMemoryStream& aStream) { RestoreUniVarSequences(aSender, aStream); };
}

}  // namespace vc
