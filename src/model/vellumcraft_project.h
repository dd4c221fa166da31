#pragma once
// The project of one open font document: its file name and state, the
// export settings (an in-memory ini file), the editor settings kept with
// the font, the meta data and a reference to the document's font
// container. LoadFromFile and SaveToFile read and write the project file
// block by block; the document runs them on a TProjectLoadThread or
// TProjectSaveThread under a progress dialog.
//
// The writer stores META, FONT, XPRT and PSET in that order. The reader
// takes the FONT block (a font section, or in files of format 14 or older an
// OpenType font) and, when present, META, XPRT, NOTE, PSET and the legacy
// blocks PROP, LUTL, GLYF, ANCH and KERN.
//
// Saving is atomic: the file is built in memory, written to a new temporary
// file beside the target, flushed and renamed over it, so an interrupted or
// failed save leaves the previous file as it was. A target that is a
// symbolic link is saved onto the file it points to (the link stays a link)
// and a replaced file keeps its mode.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_data_types.h"
#include "fontdata/font_options.h"
#include "model/vellumcraft_project_data_types.h"
#include "model/vellumcraft_project_meta.h"
#include "model/vellumcraft_project_settings.h"
#include "runtime/threading_progressthread.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_meminifileex.h"

namespace vc {

class TFontContainer;
class TStream;
class TVellumcraftProject;
class TVellumcraftProjectFile;

enum class TVLProjectState : uint8_t {
  psNewProject, psProjectFromFont, psSavedProject, psOlderProject, psProjectFromIges
};

using TOnFontModifiedClearNeeded = std::function<void(TVellumcraftProject& aSender)>;

class TVellumcraftProject : public TObjectEx {
public:
  // The export settings get their defaults (which mark nothing dirty).
  TVellumcraftProject();
  ~TVellumcraftProject() override;
  TVellumcraftProject(const TVellumcraftProject&) = delete;
  TVellumcraftProject& operator=(const TVellumcraftProject&) = delete;

  // Reads FileName into FontContainer (an empty font), the meta data, the
  // export settings and the settings. The font's update bracket and the
  // file are closed on every way out and ProjectIsLoading is false again.
  // Raises Exception "Could not open font project %s" when the container
  // refuses the file, "Project does not contain a valid font!" without a
  // FONT block, and passes on the container's and the block readers'
  // errors; the font may then be partly filled and is to be discarded. An
  // abort (LoadAbort) stops between blocks and returns normally, also
  // leaving a font to discard.
  void LoadFromFile();
  // Writes the project to FileName atomically and returns true. Raises what
  // a block writer raises and EInOutError/EFCreateError when the file
  // cannot be written; the previous file is then untouched and no
  // temporary file stays.
  bool SaveToFile();
  // Asks a running load to stop at its next check (any thread).
  void LoadAbort() { fAborted.store(true); }
  bool LoadAborted() const { return fAborted.load(); }
  // Copies FileName (when it exists) to the same name with the extension
  // ".bck", replacing an older backup atomically. Raises EInOutError when
  // it cannot be copied.
  void CreateBackup();

  void FontDirtyChanged(bool aValue);
  // A change of the font that has no undo step: the project counts as
  // changed until it is saved (FontDirtyChanged does not clear it).
  void MarkSettingsChanged() { SettingsChanged(); }
  void ClearDirtyAfterLoad();
  // Old projects kept a font file in "path" and other component and
  // contour defaults: for "options.ttf" and "options.woff", "path" becomes
  // its folder ("/" and "\" both separate), "components" 2, "contours" 0,
  // "files" 0.
  void UpgradeExportSettings();

  // The four parts of the settings.
  TAnchorSettings& Anchors() { return fSettings->Anchors(); }
  TGridSettings& Grid() { return fSettings->Grid(); }
  TGuideLineSettings& GuideLines() { return fSettings->GuideLines(); }
  TMetricsSettings& Metrics() { return fSettings->Metrics(); }
  TVellumcraftProjectSettings& Settings() { return *fSettings; }
  TMemIniFileEx& ExportSettings() { return *fExportSettings; }
  TVellumcraftProjectMeta& Meta() { return *fMeta; }

  const std::string& FileName() const { return fFileName; }
  // A different name is stored and reported to OnNameChange.
  void SetFileName(const std::string& aValue);
  TFontContainer* FontContainer() const { return fFontContainer; }
  void SetFontContainer(TFontContainer* aValue) { fFontContainer = aValue; }
  bool BackgroundSnapTo() const { return fBackgroundSnapTo; }
  void SetBackgroundSnapTo(bool aValue) { fBackgroundSnapTo = aValue; }
  bool ElementsSnapTo() const { return fElementsSnapTo; }
  void SetElementsSnapTo(bool aValue) { fElementsSnapTo = aValue; }
  TCompatibilityOptions ShowCompatibility() const { return fShowCompatibility; }
  void SetShowCompatibility(TCompatibilityOptions aValue) { fShowCompatibility = aValue; }
  // "opencontours" of "options.ttf" (default 1); a value outside the
  // enumeration reads as the default.
  TOpenContours OpenContours() const;
  bool HasWarnings() const { return !fWarnings.empty(); }
  const std::vector<std::string>& Warnings() const { return fWarnings; }
  bool IsDirty() const { return fProjectDirty; }
  // "New Font Project" for psProjectFromIges, the file name without folder
  // for psProjectFromFont, else without folder and extension.
  std::string Name() const;
  int32_t Progress() const { return fProgress; }
  bool ProjectIsLoading() const { return fProjectIsLoading.load(); }
  void SetProjectIsLoading(bool aValue) { fProjectIsLoading.store(aValue); }
  TVLProjectState State() const { return fState; }
  void SetState(TVLProjectState aValue) { fState = aValue; }
  // The lines of a legacy NOTE block read by the last load.
  const std::vector<std::string>& UserNotesLegacy() const { return fUserNotesLegacy; }

  const TOnFontModifiedClearNeeded& OnFontModifiedClearNeeded() const { return fOnFontModifiedClearNeeded; }
  void SetOnFontModifiedClearNeeded(TOnFontModifiedClearNeeded aValue) {
    fOnFontModifiedClearNeeded = std::move(aValue);
  }
  const TUpdateFileName& OnNameChange() const { return fOnNameChange; }
  void SetOnNameChange(TUpdateFileName aValue) { fOnNameChange = std::move(aValue); }
  const TOnExtendedProgress& OnProgress() const { return fOnProgress; }
  void SetOnProgress(TOnExtendedProgress aValue) { fOnProgress = std::move(aValue); }

  // The text of a NOTE block as lines: a byte-order mark (UTF-8, UTF-16 LE
  // or BE) decides the encoding, else the bytes are Windows-1252. Lines end
  // at CR LF, LF or CR.
  static std::vector<std::string> DecodeNoteLines(const std::vector<uint8_t>& aBytes);

private:
  void InitExportSettings();
  void ReportProgress(const std::string& aActivity, int32_t aPercentage);
  void StepProgress(int32_t aStep) { ReportProgress("Processing", fProgress + aStep); }
  void UpdateProjectDirty();
  void ExportSettingsChanged();
  void SettingsChanged();
  void ClearDirtyAfterSave();
  void AddSaveBlocks(TVellumcraftProjectFile& aFile);
  bool SaveBlockCallback(const TBlockTagRec& aTag, TStream& aStream);
  // The load steps after the font bracket was opened; false when stopped by
  // an abort.
  bool LoadBlocks(TVellumcraftProjectFile& aFile);
  void AfterLoadVersion(const TVLPVersionRec& aVersion);

  std::unique_ptr<TMemIniFileEx> fExportSettings;
  bool fExportSettingsDirty = false;
  std::string fFileName;
  TFontContainer* fFontContainer = nullptr;  // not owned
  bool fFontDirty = false;
  std::unique_ptr<TVellumcraftProjectMeta> fMeta;
  TOnFontModifiedClearNeeded fOnFontModifiedClearNeeded;
  TUpdateFileName fOnNameChange;
  TOnExtendedProgress fOnProgress;
  int32_t fProgress = 0;
  bool fProjectDirty = false;
  std::atomic<bool> fProjectIsLoading{false};
  std::unique_ptr<TVellumcraftProjectSettings> fSettings;
  bool fSettingsDirty = false;
  TVLProjectState fState = TVLProjectState::psNewProject;
  std::vector<std::string> fUserNotesLegacy;
  std::vector<std::string> fWarnings;
  bool fBackgroundSnapTo = false;
  bool fElementsSnapTo = false;
  TCompatibilityOptions fShowCompatibility;
  std::atomic<bool> fAborted{false};
};

// A worker that loads or saves a project. While it exists the project's
// progress goes to the worker's (throttled, synchronised) progress report;
// destroying the worker waits for it and gives the project back the
// progress handler it had.
class TProjectThread : public TProgressThreadEx {
public:
  TProjectThread(TVellumcraftProject& aProject, const std::string& aName);
  ~TProjectThread() override;

  // The worker's abort, then the project's LoadAbort.
  void Abort() override;
  TVellumcraftProject& Project() const { return *fProject; }

protected:
  TVellumcraftProject* fProject;

private:
  TOnExtendedProgress fPreviousOnProgress;
};

// Runs TVellumcraftProject::LoadFromFile. An aborted load ends as
// tfAbortedByUser, an error as tfError with its message.
class TProjectLoadThread : public TProjectThread {
public:
  explicit TProjectLoadThread(TVellumcraftProject& aProject) : TProjectThread(aProject, "TProjectLoadThread") {}
  ~TProjectLoadThread() override { DestroyThread(); }

protected:
  void DoWork() override;
};

// Runs TVellumcraftProject::SaveToFile.
class TProjectSaveThread : public TProjectThread {
public:
  explicit TProjectSaveThread(TVellumcraftProject& aProject) : TProjectThread(aProject, "TProjectSaveThread") {}
  ~TProjectSaveThread() override { DestroyThread(); }

protected:
  void DoWork() override;
};

}  // namespace vc
