#pragma once
// One compile request on a worker thread: the front door's operation,
// chosen by a TCompilerAction, runs as the work method of a progress
// thread; the compiler's messages reach the main thread in order, and the
// font of the input set stays in one update bracket for the thread's whole
// life (its listeners see one change, when the thread is destroyed).
//
//   auto thread = TThreadEx::New<TOpenTypeCompilerThread>(&set, &font);
//   thread->CompilerAction = TCompilerAction::caCompileScript;
//   thread->Script = text;
//   thread->OnMessage = [](TCompilerMessageLevel, const std::string&, int, int) { ... };
//   thread->Start();                 // or ExecuteDirect() on a worker of one's own
//   ... wait; Abort() from the main thread cancels ...
//   if (thread->CompilerStatus() == TCompileStatus::csSucceeded) {
//     std::unique_ptr<TOpenTypeFeatureSet> result = thread->TakeFeatureSetOutput();
//     thread->FontChangesOutput().Apply(font);   // on the font's thread
//   }
//
// The worker never writes the font or anything shown: it reads the input
// set and the font and builds the new set (or a new lookup in the input
// set, caCompileLookup). Messages are queued and handed to the main thread
// in batches (at most one synchronised call per 50 ms or 256 messages, and
// always before a progress report and at the end of the work); OnMessage
// is still called once per message, in order.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "featurelang/framework/otlf_compiler.h"
#include "runtime/threading_progressthread.h"

namespace vc {

enum class TCompilerAction : uint8_t { caCompileScript, caCompileLookup, caSyntaxCheckScript, caSyntaxCheckLookup };

// A compiler message on the main thread: level, text, line, column.
using TOnThreadCompilerMessage =
    std::function<void(TCompilerMessageLevel aLevel, const std::string& aMessage, int aLine, int aCol)>;

class TOpenTypeCompilerThread : public TProgressThreadEx {
public:
  // Made suspended on the creating thread, which also opens the update
  // bracket of aFeatureSet's font. aFontContainer is the font FEA text
  // names (often the same).
  TOpenTypeCompilerThread(TOpenTypeFeatureSet* aFeatureSet, TFontContainer* aFontContainer);
  // On the creating thread: stops and waits for the worker, closes the
  // bracket (one dispatch), then frees the front door.
  ~TOpenTypeCompilerThread() override;

  TCompilerAction CompilerAction = TCompilerAction::caCompileScript;
  TOpenTypeCompilerType CompilerType = TOpenTypeCompilerType::dcOTLFD;
  std::string Script;
  TAbstractFeatureSetLookup* LookupInput = nullptr;
  TOnThreadCompilerMessage OnMessage;
  // Called instead of OnMessage when set, with the name of the included
  // file the message came from (empty for the compiled text).
  TOnCompilerMessage OnMessageWithFile;
  bool UseGlyphIds = false;
  std::string FEAPath;
  // Missing glyphs become warnings (loMissingGlyphIsWarning).
  bool IgnoreUnknownGlyphs = false;
  bool CaseSensitive = false;

  TCompileStatus CompilerStatus() const { return GetCompilerStatus(); }
  TCompileStatus GetCompilerStatus() const { return fOpenTypeCompiler->Status(); }
  // The result of caCompileScript (null unless csSucceeded); the caller
  // takes it.
  TOpenTypeFeatureSet* FeatureSetOutput() const { return fFeatureSetOutput.get(); }
  std::unique_ptr<TOpenTypeFeatureSet> TakeFeatureSetOutput() { return std::move(fFeatureSetOutput); }
  // The result of caCompileLookup, a lookup of the input set (null unless
  // csSucceeded).
  TAbstractFeatureSetLookup* LookupOutput() const { return fLookupOutput; }
  // What the compile would write into the font (empty unless a compile
  // succeeded); apply it on the font's thread.
  TCompilerFontChanges& FontChangesOutput() { return fOpenTypeCompiler->FontChanges(); }
  TOpenTypeCompiler& Compiler() { return *fOpenTypeCompiler; }

  // Main thread: reports "Aborting..." (OnProgress, at once) and cancels
  // the compile. The
  // progress thread's own aborted flag is left alone, so a cancelled
  // compile still ends the thread normally.
  void Abort() override;
  // Runs the work on the calling thread, without the thread's finished
  // state; every exception reaches the caller (a cancel that escapes the
  // compiler as EProgressThreadAborted).
  void ExecuteDirect() { DoWork(); }

protected:
  void DoWork() override;

private:
  struct TQueuedMessage {
    TCompilerMessageLevel Level;
    std::string Message;
    int Line;
    int Col;
    std::string FileName;
  };
  void CompilerProgress(const std::string& aTitle, int aPercentage);
  void SetProgress(const std::string& aTitle, int aPercentage);
  void CompilerMessage(TCompilerMessageLevel aLevel, const std::string& aMessage, int aLine, int aCol,
                       const std::string& aFileName);
  // Hands the queued messages to the main thread in one synchronised call.
  void FlushMessages();
  void DoOnMessage(const TQueuedMessage& aMessage);

  std::unique_ptr<TOpenTypeCompiler> fOpenTypeCompiler;
  TFontContainer* fFontContainer;
  TOpenTypeFeatureSet* fFeatureSetInput;
  // The font whose bracket the constructor opened (the input set's).
  TFontContainer* fBracketFont = nullptr;
  std::unique_ptr<TOpenTypeFeatureSet> fFeatureSetOutput;
  TAbstractFeatureSetLookup* fLookupOutput = nullptr;

  std::mutex fMessageLock;
  std::vector<TQueuedMessage> fQueuedMessages;
  std::chrono::steady_clock::time_point fLastFlush = std::chrono::steady_clock::now();
};

}  // namespace vc
