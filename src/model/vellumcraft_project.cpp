/*
 * Loads and saves a font project as a container of tagged blocks, and lets worker threads run
 * either job. Loading opens the container, hands the blocks in a fixed order to the objects that
 * keep their data, looks for an abort between steps and ends with adjustments for older formats.
 * Saving collects the blocks through callbacks into memory and only then replaces the file on
 * disk. Separate dirty flags for settings, font and export settings combine into one project flag,
 * and a finished save clears them. Progress goes through a single project handler, which a worker
 * borrows for its lifetime.
 */
#include "model/vellumcraft_project.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "layout/otlf_anchormanager.h"
#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "model/vellumcraft_project_file.h"
#include "platform/file_io.h"
#include "runtime/helpers_inifiles.h"
#include "runtime/kbl_system.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptionhandler.h"
#include "runtime/utils_format.h"
#include "runtime/utils_textconv.h"
#include "tables/open_type_importer.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"

namespace vc {

namespace {

// FONT is required for loading; the other blocks are read when present. AddSaveBlocks writes only
// META, FONT, XPRT and PSET.
const TBlockTagRec cTagMETA("META");
const TBlockTagRec cTagFONT("FONT");
const TBlockTagRec cTagXPRT("XPRT");
const TBlockTagRec cTagPSET("PSET");
const TBlockTagRec cTagNOTE("NOTE");
const TBlockTagRec cTagPROP("PROP");
const TBlockTagRec cTagLUTL("LUTL");
const TBlockTagRec cTagGLYF("GLYF");
const TBlockTagRec cTagANCH("ANCH");
const TBlockTagRec cTagKERN("KERN");

// Files of this format major or older carry an OpenType font in FONT.
constexpr uint16_t cLastOpenTypeFontFormat = 14;
// Files of an older format major than this are of an older project.
constexpr uint16_t cCurrentFormatMajor = 21;
// Bounds the walk in ResolveSaveTarget, so links that form a cycle end in an error instead of an
// endless loop.
constexpr int cMaxLinkDepth = 40;

[[noreturn]] void RaiseInOut(const std::string& aWhat, int aErrno) {
  throw EInOutError(aWhat + ": " + std::strerror(aErrno));
}

// The file a save of aPath writes: aPath, or the file its chain of
// symbolic links ends at (which need not exist yet).
std::string ResolveSaveTarget(const std::string& aPath) {
  // Replacing a file through a temporary one would put a plain file where the link stood, so the
  // write must aim at the end of the chain.
  std::string path = aPath;
  for (int depth = 0; depth < cMaxLinkDepth; ++depth) {
    struct stat st {};
    // lstat looks at the link itself, not at what it points to. Its failure also ends the walk,
    // which lets a new file or the missing target of a link be the result.
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    // readlink neither terminates the text nor reports truncation, so a completely filled buffer
    // is treated below as a link that is too long.
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0) RaiseInOut("Cannot read the link " + path, errno);
    if (static_cast<size_t>(n) >= buffer.size()) throw EInOutError("The link " + path + " is too long.");
    std::string target(buffer.data(), static_cast<size_t>(n));
    if (target.empty()) throw EInOutError("The link " + path + " is empty.");
    // A relative target counts from the link's own folder, not the working directory: "/a/b/p"
    // pointing to "../c/p" continues as "/a/b/../c/p". The root folder already ends in a slash and
    // gets no second one.
    if (target[0] != '/') {
      const std::string folder = platform::ExtractFolder(path);
      if (!folder.empty()) target = (folder == "/" ? folder : folder + "/") + target;
    }
    path = target;
  }
  throw EInOutError("Too many levels of symbolic links: " + aPath);
}

// The process's file-creation mask, read without changing it.
unsigned CurrentUmask() {
  // The umask call can read the mask only by setting it, which would briefly affect files created
  // by other threads. The status line holds the mask in octal, hence base 8; if it is absent or
  // unreadable, 022 is assumed.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Umask:", 0) == 0) {
      try {
        return static_cast<unsigned>(std::stoul(line.substr(6), nullptr, 8)) & 0777u;
      } catch (const std::exception&) {
        break;
      }
    }
  return 022;
}

// The mode a file written over aTarget gets: the old file's, else the one
// a newly created file would have.
unsigned ModeForTarget(const std::string& aTarget) {
  struct stat st {};
  // The mask 07777 keeps the set-user, set-group and sticky bits along with the permissions. For a
  // new file under umask 022 the result below is 0666 & ~022 = 0644.
  if (stat(aTarget.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  return 0666u & ~CurrentUmask();
}

// Writes aBytes over aFileName through a temporary file in the target's
// folder (see platform::WriteFileAtomic), links resolved and the mode kept.
void WriteFileReplacing(const std::string& aFileName, const std::vector<uint8_t>& aBytes) {
  // The mode is taken from the resolved target, while the error message names the path the caller
  // passed.
  const std::string target = ResolveSaveTarget(aFileName);
  std::string error;
  const std::string_view bytes(reinterpret_cast<const char*>(aBytes.data()), aBytes.size());
  if (!platform::WriteFileAtomic(target, bytes, ModeForTarget(target), &error))
    throw EFCreateError(Format("Cannot create file \"%s\". %s", {aFileName, error}));
}

// aFileName with its extension (after the last "." of the name) replaced.
std::string ChangeFileExt(const std::string& aFileName, const std::string& aExt) {
  const size_t slash = aFileName.rfind('/');
  const size_t dot = aFileName.rfind('.');
  // A dot before the last slash belongs to a folder: "/a.b/font" with ".bck" gives
  // "/a.b/font.bck", not "/a.bck".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return aFileName + aExt;
  return aFileName.substr(0, dot) + aExt;
}

// The folder part of a path that may use "/" or "\" (old projects carry
// Windows paths): the text before the last separator; a root or drive
// root keeps its separator; "" without a separator.
std::string ExtractFolderAnySeparator(const std::string& aPath) {
  const size_t p = aPath.find_last_of("/\\");
  if (p == std::string::npos) return {};
  // "C:\x.ttf" has its separator at index 2 after a colon and gives "C:\", whereas
  // "C:\fonts\x.ttf" gives "C:\fonts".
  if (p == 0 || (p == 2 && aPath[1] == ':')) return aPath.substr(0, p + 1);
  return aPath.substr(0, p);
}

// Reads from the stream's current position to its end; an empty remainder gives an empty vector
// without a read.
std::vector<uint8_t> ReadAll(TStream& aStream) {
  std::vector<uint8_t> bytes(static_cast<size_t>(aStream.Remaining()));
  if (!bytes.empty()) aStream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  return bytes;
}

// Closes the font's update bracket when the load leaves, dispatching; on
// the way out of an exception a listener's error cannot replace the load's.
class TUpdateBracket {
public:
  explicit TUpdateBracket(TFontContainer& aFont) : fFont(aFont) { fFont.BeginUpdate(); }
  // Destructors are noexcept by default, so without noexcept(false) a listener's error on the
  // normal path would end the process instead of reaching the caller.
  ~TUpdateBracket() noexcept(false) {
    // Compares with the count taken at construction rather than with zero, so a bracket opened
    // while another exception is already unwinding still recognises a normal exit.
    if (std::uncaught_exceptions() > fUncaught) {
      try {
        fFont.EndUpdate(true);
      } catch (...) {
      }
    } else {
      fFont.EndUpdate(true);
    }
  }
  TUpdateBracket(const TUpdateBracket&) = delete;
  TUpdateBracket& operator=(const TUpdateBracket&) = delete;

private:
  TFontContainer& fFont;
  int fUncaught = std::uncaught_exceptions();
};

}  // namespace

// ---------------------------------------------------------------------------
// TVellumcraftProject

TVellumcraftProject::TVellumcraftProject()
    : fExportSettings(std::make_unique<TMemIniFileEx>()),
      fMeta(std::make_unique<TVellumcraftProjectMeta>()),
      fSettings(std::make_unique<TVellumcraftProjectSettings>()),
      fShowCompatibility{TCompatibilityOption::copOffset, TCompatibilityOption::copIncompatible} {
  // The defaults are written before the change listeners are attached, so creating a project does
  // not mark it dirty.
  InitExportSettings();
  fExportSettings->SetOnChange([this](TMemIniFileEx&) { ExportSettingsChanged(); });
  fSettings->SetOnChange([this](TVellumcraftProjectSettings&) { SettingsChanged(); });
}

TVellumcraftProject::~TVellumcraftProject() = default;

void TVellumcraftProject::InitExportSettings() {
  for (const char* section : {"options.ttf", "options.woff"}) {
    const bool ttf = std::strcmp(section, "options.ttf") == 0;
    fExportSettings->WriteInteger(section, "instances", 0);
    fExportSettings->WriteInteger(section, "psnames", ttf ? 1 : 0);
    fExportSettings->WriteInteger(section, "hinting", 2);
    fExportSettings->WriteInteger(section, "files", 0);
  }
}

void TVellumcraftProject::SetFileName(const std::string& aValue) {
  if (aValue == fFileName) return;
  fFileName = aValue;
  if (fOnNameChange) fOnNameChange(this, fFileName);
}

TOpenContours TVellumcraftProject::OpenContours() const {
  // A missing entry reads as 1; a stored number outside the enumeration falls back to ocExclude,
  // so the cast below only sees values in range.
  const int32_t value = fExportSettings->ReadInteger("options.ttf", "opencontours", 1);
  if (value < 0 || value > static_cast<int32_t>(TOpenContours::ocDoubleStroke)) return TOpenContours::ocExclude;
  return static_cast<TOpenContours>(value);
}

std::string TVellumcraftProject::Name() const {
  if (fState == TVLProjectState::psProjectFromIges) return "New Font Project";
  const std::string name = platform::ExtractName(fFileName);
  // An imported font keeps its extension in the name; for the remaining states the text from the
  // last dot on is cut off.
  if (fState == TVLProjectState::psProjectFromFont) return name;
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

void TVellumcraftProject::ReportProgress(const std::string& aActivity, int32_t aPercentage) {
  fProgress = aPercentage;
  if (fOnProgress) fOnProgress(this, aActivity, aPercentage, false);
}

void TVellumcraftProject::UpdateProjectDirty() {
  // The project flag is derived, so code that changes one of the three parts must call this
  // afterwards.
  fProjectDirty = fSettingsDirty || fFontDirty || fExportSettingsDirty;
}

void TVellumcraftProject::ExportSettingsChanged() {
  fExportSettingsDirty = true;
  UpdateProjectDirty();
}

void TVellumcraftProject::SettingsChanged() {
  fSettingsDirty = true;
  UpdateProjectDirty();
}

void TVellumcraftProject::FontDirtyChanged(bool aValue) {
  if (aValue == fFontDirty) return;
  fFontDirty = aValue;
  UpdateProjectDirty();
}

// Unlike ClearDirtyAfterSave, this does not call fOnFontModifiedClearNeeded.
void TVellumcraftProject::ClearDirtyAfterLoad() {
  fSettingsDirty = false;
  fFontDirty = false;
  fExportSettingsDirty = false;
  UpdateProjectDirty();
}

void TVellumcraftProject::ClearDirtyAfterSave() {
  fSettingsDirty = false;
  fFontDirty = false;
  fExportSettingsDirty = false;
  // Runs before the project flag is recomputed, so any part flag the listener changes is counted
  // in the result.
  if (fOnFontModifiedClearNeeded) fOnFontModifiedClearNeeded(*this);
  UpdateProjectDirty();
}

// Applied by AfterLoadVersion once the XPRT block is in; run earlier, its values could be
// overwritten by the loaded ones. A stored path is reduced to its folder, and an empty one is left
// alone.
void TVellumcraftProject::UpgradeExportSettings() {
  for (const char* section : {"options.ttf", "options.woff"}) {
    const std::string path = fExportSettings->ReadString(section, "path", "");
    if (!path.empty()) fExportSettings->WriteString(section, "path", ExtractFolderAnySeparator(path));
    fExportSettings->WriteInteger(section, "components", 2);
    fExportSettings->WriteInteger(section, "contours", 0);
    fExportSettings->WriteInteger(section, "files", 0);
  }
}

// The byte order mark selects the decoding: UTF-8, UTF-16 in either byte order, or ANSI when there
// is none.
std::vector<std::string> TVellumcraftProject::DecodeNoteLines(const std::vector<uint8_t>& aBytes) {
  std::string text;
  const size_t n = aBytes.size();
  if (n >= 3 && aBytes[0] == 0xEF && aBytes[1] == 0xBB && aBytes[2] == 0xBF) {
    // Through UTF-16, so invalid sequences become U+FFFD.
    text = Utf16ToUtf8(Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(aBytes.data()) + 3, n - 3)));
  } else if (n >= 2 && ((aBytes[0] == 0xFF && aBytes[1] == 0xFE) || (aBytes[0] == 0xFE && aBytes[1] == 0xFF))) {
    const bool little = aBytes[0] == 0xFF;
    std::u16string units;
    units.reserve(n / 2);
    // Starts after the two mark bytes and drops an odd last byte. After FE FF, the bytes 00 41
    // combine to 0x0041, "A".
    for (size_t i = 2; i + 1 < n; i += 2)
      units.push_back(little ? static_cast<char16_t>(aBytes[i] | aBytes[i + 1] << 8)
                             : static_cast<char16_t>(aBytes[i] << 8 | aBytes[i + 1]));
    text = Utf16ToUtf8(units);
  } else {
    text = AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(aBytes.data()), n));
  }
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    // Skips the second half of a CR LF pair, so it counts as one break: "a", CR LF, CR LF, "b"
    // gives "a", an empty line and "b".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Only a remainder with text is added, so a final line break does not produce an extra empty
  // line.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

void TVellumcraftProject::LoadFromFile() {
  // Being a local object, the flag is cleared on each way out: success, abort or exception.
  struct TLoadingFlag {
    explicit TLoadingFlag(TVellumcraftProject& aProject) : fProject(aProject) { fProject.SetProjectIsLoading(true); }
    ~TLoadingFlag() { fProject.SetProjectIsLoading(false); }
    TVellumcraftProject& fProject;
  } loading(*this);
  // Set at the start as the normal outcome; AfterLoadVersion may change it to psOlderProject.
  fState = TVLProjectState::psSavedProject;
  // The overload with an error code does not throw for a failed lookup; the file name as given is
  // then recorded instead.
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(fFileName, ec);
  TExceptionHandler::StoreInfo("FileOpen.Project", ec ? fFileName : absolute.string());
  TExceptionHandler::StoreTrail("File.open", platform::ExtractName(fFileName), "project");
  if (fFontContainer == nullptr) throw Exception("Internal error: FontContainer not assigned");

  TVellumcraftProjectFile file;
  if (!file.LoadFromFile(fFileName)) throw Exception(Format("Could not open font project %s", {fFileName}));
  fWarnings = file.Warnings();
  if (!file.FileExists(cTagFONT)) throw Exception("Project does not contain a valid font!");
  {
    // The usage flags and version adjustments also run inside the bracket, so listeners hear of
    // the changes when it closes, before the file is closed.
    TUpdateBracket bracket(*fFontContainer);
    // An abort returns without an exception; the bracket still closes, but the usage flags and the
    // version adjustments are skipped.
    if (!LoadBlocks(file)) return;
    // The glyphs the features and composites use are not stored: marked
    // again from the loaded feature set (the "Unused" category reads them).
    fFontContainer->UpdateUsageFlags(false);
    AfterLoadVersion(file.Version());
  }
  file.Close();
}

// The font comes first because later blocks add outlines, properties, anchors and kerning to it.
// Returns false as soon as an abort is seen, leaving what was loaded so far in the container.
bool TVellumcraftProject::LoadBlocks(TVellumcraftProjectFile& aFile) {
  TFontContainer& font = *fFontContainer;
  const bool openTypeFont = aFile.Version().VerMajor <= cLastOpenTypeFontFormat;
  // The pointer can be dereferenced unchecked because LoadFromFile has already refused a project
  // without FONT; the optional blocks below are tested one by one.
  TStream& fontStream = *aFile.GetStream(cTagFONT);
  if (!openTypeFont) {
    font.LoadFromProjectStreamEx(fontStream);
  } else {
    // The importer reads a font held in a memory stream in place: an
    // unpacked block's view is copied into one.
    TMemoryStream copy;
    if (fontStream.ViewMemory()) copy.LoadFromStream(fontStream);
    TStream& fontFile = fontStream.ViewMemory() ? static_cast<TStream&>(copy) : fontStream;
    TOpenTypeImporter importer(&font);
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.SetAllowNonZeroOffset(true);
    // Combines with the incoming value, so an abort already requested by someone else is not
    // cancelled.
    importer.SetOnCheckAbortEx([this](TObjectEx*, bool& aAbort) { aAbort = aAbort || LoadAborted(); });
    importer.ImportFromStream(fontFile, TImportContext::FromProject);
  }
  if (LoadAborted()) return false;
  // The steps in this method add up to 100 (seven of 5, one of 45, one of 20). They are taken even
  // when a block is absent, which keeps the total the same for each project.
  StepProgress(5);

  if (TStream* s = aFile.GetStream(cTagMETA)) fMeta->LoadFromStream(*s);
  if (TStream* s = aFile.GetStream(cTagXPRT)) TMemIniFileHelper::LoadFromStream(*fExportSettings, *s);
  StepProgress(5);

  if (TStream* s = aFile.GetStream(cTagNOTE)) {
    fUserNotesLegacy = DecodeNoteLines(ReadAll(*s));
    std::string note;
    // Joins the lines with plain line feeds whatever breaks the file used. The text goes to the
    // default master, if there is one, while the separate lines remain in fUserNotesLegacy.
    for (const std::string& line : fUserNotesLegacy) note += line + "\n";
    if (TFontMaster* master = font.FontMasters().DefaultMaster()) master->SetNote(note);
  }
  StepProgress(5);

  if (TStream* s = aFile.GetStream(cTagPSET)) fSettings->LoadFromStream(*s);
  StepProgress(5);

  if (TStream* s = aFile.GetStream(cTagPROP)) font.LoadFontNamesFromStream(*s);
  StepProgress(5);
  if (LoadAborted()) return false;

  if (TStream* s = aFile.GetStream(cTagLUTL)) font.LoadGlyphOutlinesFromStreamVL13(*s, true);
  StepProgress(45);
  if (LoadAborted()) return false;

  // Takes the glyph count from the font loaded above, so this step cannot move ahead of FONT.
  if (TStream* s = aFile.GetStream(cTagGLYF)) font.LoadGlyphPropsFromStreamVL13(*s, font.Count());
  StepProgress(5);
  if (LoadAborted()) return false;

  if (TStream* s = aFile.GetStream(cTagANCH)) {
    TAnchorManager anchors(&font);
    anchors.LoadFromStream(*s);
  }
  StepProgress(5);
  if (LoadAborted()) return false;

  if (TStream* s = aFile.GetStream(cTagKERN)) font.FeatureSet().LoadFromProjectStreamEx(*s);
  StepProgress(20);
  if (LoadAborted()) return false;

  // Only the imported OpenType form needs this, and it runs after the outline and glyph property
  // blocks have been applied.
  if (openTypeFont) {
    font.FixLSB();
    if (LoadAborted()) return false;
  }
  return true;
}

void TVellumcraftProject::AfterLoadVersion(const TVLPVersionRec& aVersion) {
  // The two limits are independent: major 14 is marked older and gets new export settings, 18 is
  // only marked older, and 21 gets neither.
  if (aVersion.VerMajor < cCurrentFormatMajor) fState = TVLProjectState::psOlderProject;
  if (aVersion.VerMajor <= cLastOpenTypeFontFormat) UpgradeExportSettings();
}

void TVellumcraftProject::AddSaveBlocks(TVellumcraftProjectFile& aFile) {
  // Only registers the blocks; their content is produced when SaveToFile calls SaveToStream. The
  // callbacks capture this, so the project must outlive aFile's use of them.
  for (const TBlockTagRec& tag : {cTagMETA, cTagFONT, cTagXPRT, cTagPSET})
    aFile.AddFileFromCallback(tag, [this](const TBlockTagRec& aTag, TStream& aStream) {
      return SaveBlockCallback(aTag, aStream);
    });
}

// Returns true when the block was written and false for a tag it does not know.
bool TVellumcraftProject::SaveBlockCallback(const TBlockTagRec& aTag, TStream& aStream) {
  if (aTag == cTagMETA) {
    fMeta->SaveToStream(aStream);
    return true;
  }
  if (aTag == cTagFONT) {
    TFontContainer& font = *fFontContainer;
    // The font's own handler is borrowed for the save and put back on both the normal and the
    // exception path; otherwise the font would keep a callback that captures this project.
    TOnExtendedProgress previous = font.OnProgress();
    font.SetOnProgress([this](void*, const std::string&, int aPercentage, bool) {
      // Maps the font's 0 to 100 onto the first 45 percent of the save. At 50 the product 22.5
      // becomes 22, since nearbyint rounds halves to even in the default rounding mode.
      ReportProgress("Processing", static_cast<int32_t>(std::nearbyint(0.45 * aPercentage)));
    });
    try {
      font.SaveToProjectStreamEx(aStream);
    } catch (...) {
      font.SetOnProgress(std::move(previous));
      throw;
    }
    font.SetOnProgress(std::move(previous));
    StepProgress(5);
    return true;
  }
  if (aTag == cTagXPRT) {
    TMemIniFileHelper::SaveToStream(*fExportSettings, aStream);
    StepProgress(5);
    return true;
  }
  if (aTag == cTagPSET) {
    fSettings->SaveToStream(aStream);
    StepProgress(5);
    return true;
  }
  return false;
}

bool TVellumcraftProject::SaveToFile() {
  if (fFontContainer == nullptr) throw Exception("Internal Error: FontContainer not assigned");
  if (fFileName.empty()) throw EFCreateError("Cannot save the project: it has no file name.");
  ReportProgress("Save", 0);
  TMemoryStream bytes;
  {
    // The container builds the whole file aside (the block callbacks run
    // here), so a failing block writes nothing.
    TVellumcraftProjectFile file;
    AddSaveBlocks(file);
    file.SaveToStream(bytes);
    file.Close();
  }
  // Throws when the write fails, so the state and the dirty flags below change only after the file
  // is in place and a failed save leaves the project marked as modified.
  WriteFileReplacing(fFileName, bytes.Bytes());
  fState = TVLProjectState::psSavedProject;
  ReportProgress("Done", 100);
  ClearDirtyAfterSave();
  return true;
}

void TVellumcraftProject::CreateBackup() {
  // A project that has not been written to disk yet has nothing to back up, which is not an error.
  if (!platform::FileExists(fFileName)) return;
  std::string bytes;
  if (!platform::ReadFileBytes(fFileName, bytes)) RaiseInOut("Cannot read " + fFileName, errno);
  // The backup sits beside the project with its extension replaced; if that name is a link, the
  // file it leads to is written.
  const std::string backup = ResolveSaveTarget(ChangeFileExt(fFileName, ".bck"));
  struct stat st {};
  // The backup takes the project file's permissions, not those of an earlier backup, so the copy
  // is no more widely readable than the project. ModeForTarget serves only if stat fails.
  const unsigned mode = stat(fFileName.c_str(), &st) == 0 ? (st.st_mode & 07777) : ModeForTarget(backup);
  std::string error;
  if (!platform::WriteFileAtomic(backup, bytes, mode, &error)) throw EInOutError(error);
}

// ---------------------------------------------------------------------------
// Workers

TProjectThread::TProjectThread(TVellumcraftProject& aProject, const std::string& aName)
    : TProgressThreadEx(aName, true), fProject(&aProject), fPreviousOnProgress(aProject.OnProgress()) {
  // The initializer list has already copied the previous handler, so it can be restored later. The
  // new one captures this and must not outlive the thread object.
  aProject.SetOnProgress([this](void*, const std::string& aActivity, int aPercentage, bool aForced) {
    UpdateProgress(aActivity, aPercentage, aForced);
  });
}

TProjectThread::~TProjectThread() {
  // The thread is ended before the handler is restored, because DoWork may still be reporting
  // through the callback that captures this object.
  DestroyThread();
  fProject->SetOnProgress(std::move(fPreviousOnProgress));
}

void TProjectThread::Abort() {
  // Both calls are needed: the first tells the thread, the second the project, whose state
  // LoadBlocks checks between blocks.
  TProgressThreadEx::Abort();
  fProject->LoadAbort();
}

void TProjectLoadThread::DoWork() { fProject->LoadFromFile(); }

// The result can be ignored because SaveToFile returns true or throws.
void TProjectSaveThread::DoWork() { fProject->SaveToFile(); }

}  // namespace vc
