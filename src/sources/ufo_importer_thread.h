#pragma once
// A whole UFO import on a worker thread: the importer's progress (through
// the font's progress event) reaches the progress dialog, and a cancel
// there ends the import at its next abort check.

#include <memory>
#include <string>
#include <vector>

#include "runtime/threading_progressthread.h"

namespace vc {

class TFontContainer;
class TUFOImporter;

class TUFOImporterThread : public TProgressThreadEx {
public:
  // Suspended. aFontContainer (not owned) must outlive the thread; it is
  // filled on the worker and must not be shown while the thread runs. The
  // font stays in an update bracket from here to the destructor, so its
  // change events go out on the creating thread.
  TUFOImporterThread(TFontContainer* aFontContainer, const std::string& aFolder);
  ~TUFOImporterThread() override;

  // After a successful run: the source's outlines were cubic.
  bool FontWasCFF() const { return fFontWasCFF; }
  // After the run: what the importer warned of, in order.
  std::vector<std::string> Warnings() const;
  TUFOImporter& Importer() { return *fImporter; }

protected:
  void DoWork() override;

private:
  void FontProgress(const std::string& aActivity, int aPercentage, bool aForced);

  TFontContainer* fFontContainer;  // not owned
  std::string fFolder;
  std::unique_ptr<TUFOImporter> fImporter;
  bool fFontWasCFF = false;
};

}  // namespace vc
