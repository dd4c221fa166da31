/*
 * Routes the documents' user-interface requests to one process-wide host pointer and falls back to
 * a silent headless object while that pointer is null. DocumentUI reads the pointer on each call,
 * so a newly installed host serves the next request, and a host must be uninstalled before it is
 * destroyed. The headless host declines questions and hands workers to RunWorkerHeadless, which
 * pumps synchronised calls until the worker ends. ParseFileFilters uses none of this state.
 */
#include "document/document_ui.h"

#include "runtime/threading_threadex.h"

#include "runtime/threading_progressthread.h"
#include "runtime/utils_numbers.h"

namespace vc {
namespace {

class THeadlessDocumentUI final : public IDocumentUI {
public:
  void Beep() override {}
  void RunWorker(TActionStatus& aStatus, TProgressThreadEx& aWorker, const std::string&, bool) override {
    RunWorkerHeadless(aStatus, aWorker);
  }
  std::optional<std::string> AskOpenFile(const TFileQuestion&) override { return std::nullopt; }
  std::optional<std::string> AskSaveFile(const TFileQuestion&) override { return std::nullopt; }
  std::optional<std::string> AskFolder(const TFileQuestion&) override { return std::nullopt; }
  void* MainWindow() override { return nullptr; }
};

THeadlessDocumentUI gHeadless;
IDocumentUI* gHost = nullptr;

std::vector<std::string> SplitAt(const std::string& aText, char aSeparator) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : aText) {
    if (c == aSeparator) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  // The last part is pushed even when blank, so "a||b" gives three parts and an empty text gives
  // one.
  parts.push_back(part);
  return parts;
}

}  // namespace

std::vector<TFileFilter> ParseFileFilters(const std::string& aFilter) {
  std::vector<TFileFilter> filters;
  if (aFilter.empty()) return filters;
  const std::vector<std::string> parts = SplitAt(aFilter, '|');
  // Steps over caption and pattern pairs: "A|*.a;*.b|B" has three parts, so i = 0 yields A with
  // two patterns and i = 2 fails the test.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    TFileFilter filter;
    filter.Caption = Trim(parts[i]);
    for (const std::string& pattern : SplitAt(parts[i + 1], ';')) {
      const std::string p = Trim(pattern);
      if (!p.empty()) filter.Patterns.push_back(p);
    }
    if (!filter.Patterns.empty()) filters.push_back(std::move(filter));
  }
  return filters;
}

IDocumentUI& DocumentUI() { return gHost ? *gHost : static_cast<IDocumentUI&>(gHeadless); }

IDocumentUI* InstallDocumentUI(IDocumentUI* aHost) {
  IDocumentUI* previous = gHost;
  gHost = aHost;
  return previous;
}

void RunWorkerHeadless(TActionStatus& aStatus, TProgressThreadEx& aWorker) {
  aWorker.Init();
  aWorker.Start();
  // The worker's synchronised calls (progress reports) are answered as soon
  // as they are queued, not once per slice of WaitFor.
  while (!aWorker.Finished()) {
    TMainThreadSynchronizer::CheckSynchronize();
    TMainThreadSynchronizer::WaitForPending(5);
  }
  aWorker.WaitFor();  // at its end: serves what is left
  switch (aWorker.FinishedState()) {
    case TProgressThreadState::tfCompleted: aStatus.Success(); break;
    case TProgressThreadState::tfAbortedByUser: aStatus.Abort(); break;
    case TProgressThreadState::tfError:
      aStatus.Failed();
      aStatus.fInfo = aWorker.FinishedText();  // nobody has seen it yet
      break;
    // The thread has ended without recording an outcome, so the abort flag decides between
    // cancelled and a reset status.
    case TProgressThreadState::tfBusy:
      if (aWorker.Aborted())
        aStatus.Abort();
      else
        aStatus.ResetStatus();
      break;
  }
}

}  // namespace vc
