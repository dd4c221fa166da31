#include "sources/glyphs_export_thread.h"

namespace vc {

TGlyphsExportThread::TGlyphsExportThread(TFontContainer& aFontContainer, TMemIniFileEx*, const std::string& aFile)
    : TProgressThreadEx("TGlyphsExportThread", true),
      fExporter(std::make_unique<TGlyphsDecompiler>()),
      fFontContainer(aFontContainer),
      fFile(aFile) {
  fExporter->SetOnProgress(
      [this](const std::string& aActivity, int32_t aPercent) { UpdateProgress(aActivity, aPercent, false); });
}

TGlyphsExportThread::~TGlyphsExportThread() {
  // The worker uses the writer: it ends before the writer goes.
  Terminate();
  WaitFor(INFINITE);
}

// Only the writer learns of the request: whether the export ended aborted is
// its answer, not the request's.
void TGlyphsExportThread::Abort() { fExporter->Abort(); }

void TGlyphsExportThread::DoWork() {
  if (!fExporter->ExportToFile(fFontContainer, fFile)) RaiseAborted();
}

}  // namespace vc
