/*
 * Hands a font to a UFO or designspace writer on a worker thread that is created suspended, so its
 * owner can hook events first. Control enters the writer once, in DoWork; progress comes back
 * through a callback. The font is held by reference and must outlive the run.
 */
#include "export/font_export_thread_ufo.h"

namespace vc {

TUFOExportThread::TUFOExportThread(TFontContainer& aFontContainer, TBaseLayer* aLayer, TMemIniFileEx*,
                                   const std::string& aFolder)
    : TProgressThreadEx("TUFOExportThread", true),
      fUFOExporter(std::make_unique<TUFOExporter>()),
      fFontContainer(aFontContainer),
      fLayer(aLayer),
      fFolder(aFolder) {
  fUFOExporter->SetOnProgress(
      [this](const std::string& aActivity, int32_t aPercent) { UpdateProgress(aActivity, aPercent, false); });
}

TUFOExportThread::~TUFOExportThread() {
  // The worker uses the writer: it ends before the writer goes.
  Terminate();
  WaitFor(INFINITE);
}

void TUFOExportThread::Abort() {
  // Both need the request: the base class for the thread's own state, the writer because it knows
  // nothing of the thread.
  TProgressThreadEx::Abort();
  fUFOExporter->Abort();
}

void TUFOExportThread::DoWork() { fUFOExporter->ExportToFolder(fFontContainer, fLayer, fFolder); }

TDesignspaceExportThread::TDesignspaceExportThread(TFontContainer& aFontContainer, TMemIniFileEx*,
                                                   const std::string& aFile)
    : TProgressThreadEx("TDesignspaceExportThread", true),
      fExporter(std::make_unique<TDesignSpaceExporter>()),
      fFontContainer(aFontContainer),
      fFile(aFile) {
  fExporter->SetOnProgress(
      [this](const std::string& aActivity, int32_t aPercent) { UpdateProgress(aActivity, aPercent, false); });
}

TDesignspaceExportThread::~TDesignspaceExportThread() {
  // Members are destroyed only after this body, so the exporter still exists while the worker
  // finishes.
  Terminate();
  WaitFor(INFINITE);
}

void TDesignspaceExportThread::Abort() {
  TProgressThreadEx::Abort();
  fExporter->Abort();
}

void TDesignspaceExportThread::DoWork() { fExporter->ExportToFile(fFontContainer, fFile); }

}  // namespace vc
