#include "featurelang/framework/otlf_compiler_thread.h"

#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "runtime/threading_threadlist.h"

namespace vc {

namespace {

constexpr size_t kMessageBatch = 256;
constexpr auto kMessageInterval = std::chrono::milliseconds(50);

}  // namespace

TOpenTypeCompilerThread::TOpenTypeCompilerThread(TOpenTypeFeatureSet* aFeatureSet, TFontContainer* aFontContainer)
    : TProgressThreadEx("TOpenTypeCompilerThread", true),
      fOpenTypeCompiler(std::make_unique<TOpenTypeCompiler>(aFeatureSet)),
      fFontContainer(aFontContainer),
      fFeatureSetInput(aFeatureSet) {
  fOpenTypeCompiler->OnUpdateProgress = [this](TObjectEx*, const std::string& aTitle, int32_t aPercentage) {
    CompilerProgress(aTitle, aPercentage);
  };
  fOpenTypeCompiler->OnCheckAbortEx = [this](TObjectEx* aSender, bool& aAbort) { DoCheckAbort(aSender, aAbort); };
  fBracketFont = aFeatureSet ? aFeatureSet->FontContainer() : nullptr;
  if (fBracketFont) fBracketFont->BeginUpdate();
}

TOpenTypeCompilerThread::~TOpenTypeCompilerThread() {
  // The worker reads the font and the front door: both must outlive it.
  Terminate();
  WaitFor(INFINITE);
  if (fBracketFont) fBracketFont->EndUpdate(true);
  fFeatureSetOutput.reset();
  fOpenTypeCompiler.reset();
}

void TOpenTypeCompilerThread::Abort() {
  // Told to the dialog directly: the worker owns the progress fields and
  // the message queue (a flush from here could overtake a batch the worker
  // is handing over).
  if (OnProgress && IsMainThread()) OnProgress(this, "Aborting...", 100);
  fOpenTypeCompiler->Abort();
}

void TOpenTypeCompilerThread::DoWork() {
  TOpenTypeCompiler& compiler = *fOpenTypeCompiler;
  compiler.Output().SetOnMessage([this](TCompilerMessageLevel aLevel, const std::string& aMessage, int aLine,
                                        int aCol, const std::string& aFileName) {
    CompilerMessage(aLevel, aMessage, aLine, aCol, aFileName);
  });
  if (IgnoreUnknownGlyphs) {
    TOTLFCompilerOptions options = compiler.Options();
    options.Include(TOTLFCompilerOption::loMissingGlyphIsWarning);
    compiler.SetOptions(options);
  }
  compiler.UseGlyphIds = UseGlyphIds;
  compiler.CaseSensitive = CaseSensitive;
  compiler.FEAPath = FEAPath;
  compiler.FontContainer = fFontContainer;
  try {
    switch (CompilerAction) {
      case TCompilerAction::caCompileScript:
        SetProgress("Compiling script...", 0);
        fFeatureSetOutput = compiler.CompileFeatureSet(CompilerType, Script);
        break;
      case TCompilerAction::caCompileLookup:
        SetProgress("Compiling lookup...", 0);
        fLookupOutput = compiler.CompileLookup(CompilerType, LookupInput, Script);
        break;
      case TCompilerAction::caSyntaxCheckScript:
        SetProgress("Syntax check script...", 0);
        compiler.SyntaxCheckFeatureSet(CompilerType, Script);
        break;
      case TCompilerAction::caSyntaxCheckLookup:
        SetProgress("Syntax check lookup...", 0);
        compiler.SyntaxCheckLookup(CompilerType, LookupInput, Script);
        break;
    }
    // Forced: the parser may have reported 100 a moment ago, and the
    // closing title must still reach the dialog.
    FlushMessages();
    UpdateProgress("Done.", 100, true);
  } catch (const ECompilerAborted&) {
    FlushMessages();
    RaiseAborted();
  } catch (...) {
    FlushMessages();
    throw;
  }
  FlushMessages();
}

void TOpenTypeCompilerThread::CompilerProgress(const std::string& aTitle, int aPercentage) {
  SetProgress(aTitle, aPercentage);
}

void TOpenTypeCompilerThread::SetProgress(const std::string& aTitle, int aPercentage) {
  FlushMessages();
  UpdateProgress(aTitle, aPercentage, false);
}

void TOpenTypeCompilerThread::CompilerMessage(TCompilerMessageLevel aLevel, const std::string& aMessage, int aLine,
                                              int aCol, const std::string& aFileName) {
  bool flush = false;
  {
    std::lock_guard<std::mutex> lock(fMessageLock);
    fQueuedMessages.push_back({aLevel, aMessage, aLine, aCol, aFileName});
    flush = fQueuedMessages.size() >= kMessageBatch ||
            std::chrono::steady_clock::now() - fLastFlush >= kMessageInterval;
  }
  if (flush) FlushMessages();
}

void TOpenTypeCompilerThread::FlushMessages() {
  std::vector<TQueuedMessage> batch;
  {
    std::lock_guard<std::mutex> lock(fMessageLock);
    batch.swap(fQueuedMessages);
  }
  if (!batch.empty()) {
    Synchronize(
        [this, &batch] {
          for (const TQueuedMessage& message : batch) DoOnMessage(message);
        },
        "DoOnMessage");
  }
  // The interval counts from the end of the hand-over: a main thread slow
  // to answer gets bigger batches, not more calls.
  std::lock_guard<std::mutex> lock(fMessageLock);
  fLastFlush = std::chrono::steady_clock::now();
}

void TOpenTypeCompilerThread::DoOnMessage(const TQueuedMessage& aMessage) {
  // A thread being destroyed has no one left to tell.
  if (IsTerminated()) return;
  if (OnMessageWithFile)
    OnMessageWithFile(aMessage.Level, aMessage.Message, aMessage.Line, aMessage.Col, aMessage.FileName);
  else if (OnMessage)
    OnMessage(aMessage.Level, aMessage.Message, aMessage.Line, aMessage.Col);
}

}  // namespace vc
