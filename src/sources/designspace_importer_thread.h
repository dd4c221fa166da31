#pragma once
// A whole designspace import on a worker thread: the importer's progress
// (through the font's progress event, scaled over the sources) reaches the
// progress dialog, and a cancel there ends the import at its next abort
// check, the thread finishing as aborted.

#include <memory>
#include <string>
#include <vector>

#include "runtime/threading_progressthread.h"

namespace vc {

class TDesignSpaceImporter;
class TFontContainer;

class TDesignSpaceImporterThread : public TProgressThreadEx {
public:
  // Suspended. aFontContainer (not owned) must outlive the thread; it is
  // filled on the worker and must not be shown while the thread runs. The
  // font stays in an update bracket from here to the destructor, so its
  // change events go out on the creating thread.
  TDesignSpaceImporterThread(TFontContainer* aFontContainer, const std::string& aFileName);
  ~TDesignSpaceImporterThread() override;

  // After the run: what the import warned of, in order.
  std::vector<std::string> Warnings() const;
  TDesignSpaceImporter& Importer() { return *fImporter; }

protected:
  void DoWork() override;

private:
  TFontContainer* fFontContainer;  // not owned
  std::unique_ptr<TDesignSpaceImporter> fImporter;
};

}  // namespace vc
