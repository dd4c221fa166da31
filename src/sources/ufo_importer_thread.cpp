#include "sources/ufo_importer_thread.h"

#include "model/fontcontainer.h"
#include "sources/ufo_importer.h"

namespace vc {

TUFOImporterThread::TUFOImporterThread(TFontContainer* aFontContainer, const std::string& aFolder)
    : TProgressThreadEx("TUFOImporterThread", true),
      fFontContainer(aFontContainer),
      fFolder(aFolder),
      fImporter(std::make_unique<TUFOImporter>(aFontContainer, aFolder)) {
  fFontContainer->SetOnProgress([this](void*, const std::string& aActivity, int aPercentage, bool aForced) {
    FontProgress(aActivity, aPercentage, aForced);
  });
  fImporter->OnCheckAbort = [this](TObjectEx* aSender, bool& aAbort) { DoCheckAbort(aSender, aAbort); };
  // The font's change events go out on this thread, when the thread goes:
  // the worker's own brackets are nested in this one.
  fFontContainer->BeginUpdate();
}

TUFOImporterThread::~TUFOImporterThread() {
  // The worker uses the importer and the font's progress event: it ends
  // before either goes.
  Terminate();
  WaitFor(INFINITE);
  fImporter.reset();
  fFontContainer->SetOnProgress(nullptr);
  fFontContainer->EndUpdate();
}

std::vector<std::string> TUFOImporterThread::Warnings() const { return fImporter->Warnings(); }

void TUFOImporterThread::DoWork() {
  fImporter->Import(false, false);
  if (fImporter->Aborted()) RaiseAborted();
  fFontWasCFF = fImporter->FontWasCFF();
}

void TUFOImporterThread::FontProgress(const std::string& aActivity, int aPercentage, bool aForced) {
  UpdateProgress(aActivity, aPercentage, aForced);
}

}  // namespace vc
