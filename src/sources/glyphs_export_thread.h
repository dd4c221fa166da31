#pragma once
// Saving a font as a .glyphs source file in a worker thread under the
// progress dialog: the thread owns one writer, forwards its progress and
// passes an abort request on to it.
//
// The end state says what happened to the file. An abort the writer noticed
// at one of its checkpoints (nothing written) ends the thread as aborted by
// the user; an abort requested once the glyphs were being written is too late
// for the writer, the file is written and the thread ends completed. A
// failure ends it in the error state with the writer's message.

#include <memory>
#include <string>

#include "runtime/threading_progressthread.h"
#include "sources/glyphs_decompiler.h"

namespace vc {

class TFontContainer;
class TMemIniFileEx;

class TGlyphsExportThread : public TProgressThreadEx {
public:
  // Writes aFontContainer to aFile; the font is not owned and must outlive
  // the thread. aExportSettings is not used.
  TGlyphsExportThread(TFontContainer& aFontContainer, TMemIniFileEx* aExportSettings, const std::string& aFile);
  ~TGlyphsExportThread() override;

  // Asks the writer to stop (any thread).
  void Abort() override;
  TGlyphsDecompiler& Exporter() { return *fExporter; }

protected:
  void DoWork() override;

private:
  std::unique_ptr<TGlyphsDecompiler> fExporter;
  TFontContainer& fFontContainer;
  std::string fFile;
};

}  // namespace vc
