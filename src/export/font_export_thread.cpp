/*
 * Runs one OpenType export on a worker thread and translates between exporter and thread: progress
 * passes up through a callback, an abort request passes down, and the exporter's abort exception
 * becomes the thread's own. The constructor prepares options and exporter while the thread is
 * still suspended, and the derived classes then adjust the options. The outcome is read from the
 * exporter afterwards, by CheckStatus among others.
 */
#include "export/font_export_thread.h"

#include <mutex>

#include "model/fontcontainer.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/mem_ini_file.h"

namespace vc {

namespace {

// Guards gOpenForum, which is shared by all export threads of the process.
std::mutex gForumLock;
TAbstractFontExportThread::TOpenForumFunction gOpenForum;

}  // namespace

void TAbstractFontExportThread::SetOpenForumFunction(TOpenForumFunction aFunction) {
  std::lock_guard<std::mutex> guard(gForumLock);
  gOpenForum = std::move(aFunction);
}

TAbstractFontExportThread::TAbstractFontExportThread(TFontContainer& aFontContainer, const TMemIniFile* aSettings,
                                                     const std::string& aSection)
    : TAbstractFontExportThread(aFontContainer, aSettings, aSection, "TAbstractFontExportThread") {}

TAbstractFontExportThread::TAbstractFontExportThread(TFontContainer& aFontContainer, const TMemIniFile* aSettings,
                                                     const std::string& aSection, const std::string& aThreadName)
    : TProgressThreadEx(aThreadName, true), fFontContainer(aFontContainer) {
  // The options come before the exporter because it is constructed on them.
  if (aSettings)
    fOptions = std::make_unique<TIniFileTTFExportOptions>(*aSettings, aSection);
  else
    fOptions = std::make_unique<TCustomTTFExportOptions>();
  fExporter = std::make_unique<TOpenTypeExporter>(fFontContainer, *fOptions, fFontContainer.LayerInstance().Layer());
  fExporter->SetOnProgress([this](TOpenTypeExporter*, const std::string& aActivity, int aPercent, bool aForce) {
    UpdateProgress(aActivity, aPercent, aForce);
  });
}

TAbstractFontExportThread::~TAbstractFontExportThread() {
  // The work uses the exporter: the thread ends before it goes.
  Terminate();
  WaitFor(INFINITE);
  DestroyThread();
}

void TAbstractFontExportThread::Abort() { fExporter->Abort(); }

std::string TAbstractFontExportThread::HinterFailMsg() const {
  return Format("(%.8x) %s", {fExporter->HintExitCode(), fExporter->HintErrorMsg()});
}

void TAbstractFontExportThread::DoWork() {
  try {
    // The stream wins over a file name, and a file name over the folder alone. Folder "/out" with
    // FileName "a.ttf" gives "/out/a.ttf"; a name that contains a slash is used as it stands.
    if (fExportToStream)
      fExporter->ExportToStream(fStream);
    else if (!fOptions->FileName.empty())
      // The options keep the file's name; it goes into the chosen folder,
      // never into the process's working folder.
      fExporter->ExportToFile(fOptions->Folder.empty() || fOptions->FileName.find('/') != std::string::npos
                                  ? fOptions->FileName
                                  : fOptions->Folder + "/" + fOptions->FileName);
    else
      fExporter->ExportToFolder(fOptions->Folder);
  } catch (const ETTFExportAborted&) {
    // Only an abort is translated here; other exceptions leave DoWork unchanged.
    RaiseAborted();
  }
}

void TAbstractFontExportThread::CheckStatus() {
  if (Aborted() || !HinterFailed()) return;
  const std::string text = Format(
      "The font file has been exported, but hinting could not be added. Do you want to go to our forum for "
      "possible solutions?\r\n\r\nThe error message was: %s",
      {HinterFailMsg()});
  // Any answer but Yes ends here.
  if (MessageDlgTranslated(text, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes) return;
  TOpenForumFunction open;
  {
    // The function is copied under the lock and called after its release, so it may itself call
    // SetOpenForumFunction without a deadlock on this non-recursive mutex.
    std::lock_guard<std::mutex> guard(gForumLock);
    open = gOpenForum;
  }
  if (open)
    open();
  else
    LogWarning("No support forum page is set up");
}

TTrueTypeFontExportThread::TTrueTypeFontExportThread(TFontContainer& aFontContainer, const TMemIniFile* aSettings)
    : TAbstractFontExportThread(aFontContainer, aSettings, "options.ttf", "TTrueTypeFontExportThread") {
  // The base constructor has already read the settings section, so these assignments override what
  // it says.
  Options().ExportOption = TGlyphExportOption::eoDesktop;
  Options().FontDestination = TFontDestination::fdDesktop;
}

TWoffExportThread::TWoffExportThread(TFontContainer& aFontContainer, const TMemIniFile* aSettings)
    : TAbstractFontExportThread(aFontContainer, aSettings, "options.woff", "TWoffExportThread") {
  Options().ExcludeLegacyFontData = true;
  Options().ExcludeDSIG = true;
  Options().ExportOption = TGlyphExportOption::eoWeb;
  Options().FontDestination = TFontDestination::fdWeb;
}

}  // namespace vc
