#pragma once
// UFO and designspace export in a worker thread under the progress
// dialog: each thread owns its writer, runs it in the work method,
// forwards the writer's progress and passes an abort request on to it.

#include <memory>
#include <string>

#include "export/designspace_exporter.h"
#include "export/ufo_exporter.h"
#include "runtime/threading_progressthread.h"

namespace vc {

class TBaseLayer;
class TFontContainer;
class TMemIniFileEx;

class TUFOExportThread : public TProgressThreadEx {
public:
  // Writes aLayer of aFontContainer into aFolder; neither is owned, both
  // must outlive the thread. aExportSettings is not used.
  TUFOExportThread(TFontContainer& aFontContainer, TBaseLayer* aLayer, TMemIniFileEx* aExportSettings,
                   const std::string& aFolder);
  ~TUFOExportThread() override;

  void Abort() override;
  TUFOExporter& Exporter() { return *fUFOExporter; }

protected:
  void DoWork() override;

private:
  std::unique_ptr<TUFOExporter> fUFOExporter;
  TFontContainer& fFontContainer;
  TBaseLayer* fLayer;
  std::string fFolder;
};

class TDesignspaceExportThread : public TProgressThreadEx {
public:
  // Writes the designspace document aFile and the master UFOs beside it.
  TDesignspaceExportThread(TFontContainer& aFontContainer, TMemIniFileEx* aExportSettings, const std::string& aFile);
  ~TDesignspaceExportThread() override;

  void Abort() override;
  TDesignSpaceExporter& Exporter() { return *fExporter; }

protected:
  void DoWork() override;

private:
  std::unique_ptr<TDesignSpaceExporter> fExporter;
  TFontContainer& fFontContainer;
  std::string fFile;
};

}  // namespace vc
