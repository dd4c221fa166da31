#include "sources/designspace_importer_thread.h"

#include "model/fontcontainer.h"
#include "sources/designspace_importer.h"

namespace vc {

TDesignSpaceImporterThread::TDesignSpaceImporterThread(TFontContainer* aFontContainer, const std::string& aFileName)
    : TProgressThreadEx("TDesignSpaceImporterThread", true),
      fFontContainer(aFontContainer),
      fImporter(std::make_unique<TDesignSpaceImporter>(aFontContainer, aFileName)) {
  fFontContainer->SetOnProgress([this](void*, const std::string& aActivity, int aPercentage, bool aForced) {
    UpdateProgress(aActivity, aPercentage, aForced);
  });
  fImporter->OnCheckAbortEx = [this](TObjectEx* aSender, bool& aAbort) { DoCheckAbort(aSender, aAbort); };
  // The font's change events go out on this thread, when the thread goes:
  // the worker's own brackets are nested in this one.
  fFontContainer->BeginUpdate();
}

TDesignSpaceImporterThread::~TDesignSpaceImporterThread() {
  // The worker uses the importer and the font's progress event: it ends
  // before either goes.
  Terminate();
  WaitFor(INFINITE);
  fImporter.reset();
  fFontContainer->SetOnProgress(nullptr);
  fFontContainer->EndUpdate();
}

std::vector<std::string> TDesignSpaceImporterThread::Warnings() const { return fImporter->Warnings(); }

void TDesignSpaceImporterThread::DoWork() {
  fImporter->Import();
  if (fImporter->Aborted()) RaiseAborted();
}

}  // namespace vc
