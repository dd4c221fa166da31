#pragma once
// Hints one TrueType font file with the outside program ttfautohint: the
// command line comes from the settings file "ttfautohint.ini" (data folder
// "ttfautohint", the user's copy first), the program's verbose output
// becomes progress values, and the end of the run reports its exit code and
// message.
//
// One runner per file: add parameters of your own (they come first), set
// the events, call HintFont, wait for the thread (or Terminate it) and free
// it. The events fire on the runner's thread.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "export/ipc_console_app_runner.h"

namespace vc {

class TMemIniFile;

using TOnWriteComplete = std::function<void(const std::string& aData)>;
using TOnHintingDone = std::function<void(uint32_t aCode, const std::string& aMessage)>;
using TOnHintingProgress = std::function<void(uint8_t aProgress)>;

class TTTFAutoHintRunner : public TThreadedConsoleAppRunner {
  VC_LOG_TAG("TTTFAutoHintRunner")

public:
  // The program found on the search path (the bare name when there is
  // none, so that the run reports it missing) and the settings file.
  TTTFAutoHintRunner();
  ~TTTFAutoHintRunner() override;

  // Appends the settings' parameters, then the two files made absolute
  // (the program runs in its own folder), and starts the thread.
  void HintFont(const std::string& aInputFileName, const std::string& aOutputFileName);
  // Appends the parameters of the settings file fCFGName (a missing or
  // unreadable file gives the defaults).
  void ReadParameters();
  // The parameters of the settings in aIni, in the program's order.
  static std::vector<std::string> ParametersOf(const TMemIniFile& aIni);

  TOnWriteComplete fWriteComplete;
  TOnHintingDone fOnHintingDone;
  TOnHintingProgress fOnHintingProgress;
  std::string fCFGName;

  // The collected output not yet completed by a blank chunk; at most
  // kWriteDataLimit bytes are kept (the newest).
  static constexpr size_t kWriteDataLimit = 64 * 1024;
  const std::string& WriteData() const { return fWriteData; }

  // Output to progress: a chunk that is not blank after trimming is
  // collected; a blank chunk completes the collected text (fWriteComplete),
  // and a completed text of three characters ending in "%" reports its first
  // two as a percentage (0 when they are no number).
  void DataAvailable(const std::string& aChunk) override;

protected:
  // Reports 100 after a successful run, then the end.
  void AppTerminated(uint32_t aExitCode, const std::string& aMessage) override;
  virtual void DoHintingDone(uint32_t aCode, const std::string& aMessage);
  virtual void DoHintingProgress(uint8_t aProgress);

private:
  std::string fWriteData;
};

}  // namespace vc
