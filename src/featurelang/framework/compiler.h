#pragma once
// The compile skeleton every feature-language compiler shares, and the
// place of a listed message.
//
// TAbstractCompiler<T> holds what one compile run needs whatever it builds:
// the message sink over the language's token class, the base message
// options, the status and the stopwatch. A compiler object serves one
// compile:
//
//   StartCompile();                 // status csFailed, stopwatch running
//   ... tokenize and parse; on success fStatus = csSucceeded ...
//   ReportResult();                 // "Elapsed time: 00:00:01.234", then "Succeeded"
//
// The layout compilers build on it (otlf_compiler_base.h); the `.glyphs`
// reader uses it alone, so nothing here depends on the layout model.

#include <atomic>
#include <cstdint>

#include "featurelang/framework/compiler_output.h"
#include "runtime/threading_progressthread.h"
#include "runtime/utils_exceptions.h"

namespace vc {

enum class TCompileStatus : uint8_t { csInit, csSucceeded, csFailed, csCancelled };

// The exception class of the layout compilers.
VC_DECLARE_EXCEPTION(EAbstractCompilerError, Exception)
// Raised by an abort check to stop a compile; the driver turns it into the
// status csCancelled.
VC_DECLARE_EXCEPTION(ECompilerAborted, Exception)

template <class T>
class TAbstractCompiler : public TObjectEx {
public:
  // Status csInit, base options kDefaultBaseCompilerOptions (7).
  TAbstractCompiler() : fOutput(fBaseOptions) {}
  TAbstractCompiler(const TAbstractCompiler&) = delete;
  TAbstractCompiler& operator=(const TAbstractCompiler&) = delete;

  // The message options; the sink reads them at every message.
  const TBaseCompilerOptions& BaseOptions() const { return fBaseOptions; }
  void SetBaseOptions(TBaseCompilerOptions aOptions) { fBaseOptions = aOptions; }
  // The status; SetCompileStatus lets a caller that cancels from another
  // thread mark the run cancelled.
  TCompileStatus CompileStatus() const { return fStatus.load(); }
  void SetCompileStatus(TCompileStatus aStatus) { fStatus.store(aStatus); }
  TCompilerOutput<T>& Output() { return fOutput; }
  const TCompilerOutput<T>& Output() const { return fOutput; }

  // The info line "Elapsed time: %s" (the stopwatch as "%hh:%mm:%ss.%ms"),
  // then the status line of the status at this moment: "Succeeded",
  // "Failed" or "Cancelled" (none for csInit).
  virtual void ReportResult() {
    fOutput.AddInfo("Elapsed time: %s", {FormatElapsedTime("%hh:%mm:%ss.%ms", fStopwatch.ElapsedMilliseconds())});
    switch (fStatus.load()) {
      case TCompileStatus::csSucceeded:
        fOutput.AddStatus("Succeeded");
        break;
      case TCompileStatus::csFailed:
        fOutput.AddStatus("Failed");
        break;
      case TCompileStatus::csCancelled:
        fOutput.AddStatus("Cancelled");
        break;
      case TCompileStatus::csInit:
        break;
    }
  }
  // Status csFailed until the run succeeds; the stopwatch starts anew.
  virtual void StartCompile() {
    fStatus.store(TCompileStatus::csFailed);
    fStopwatch.Start();
  }
  // Status csCancelled.
  virtual void CancelCompile() { fStatus.store(TCompileStatus::csCancelled); }

protected:
  TStopwatch fStopwatch;
  TBaseCompilerOptions fBaseOptions = kDefaultBaseCompilerOptions;
  TCompilerOutput<T> fOutput;
  std::atomic<TCompileStatus> fStatus{TCompileStatus::csInit};
};

// The place of one listed compiler message: the feature code editor keeps
// one per message to jump to its line and column.
class TLineColItem {
public:
  TLineColItem(int aLine, int aCol) : fLine(aLine), fCol(aCol) {}
  int Line() const { return fLine; }
  int Col() const { return fCol; }

private:
  int fLine;
  int fCol;
};

}  // namespace vc
