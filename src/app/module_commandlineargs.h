#pragma once
// Command lines turned into entries and handed to the one handler the main
// window registers: the program's own arguments (once, at the first idle
// moment), arguments handed over by another instance, and command-line texts
// made inside the program. Main thread only.

#include <functional>
#include <string>
#include <vector>

namespace vc {

enum class TCommandLineArgsSource { casUnknown, casShell, casOtherInstance, casInternal };

// "Unknown", "Shell", "Other instance", "Internal".
const char* CommandLineArgsSourceName(TCommandLineArgsSource aSource);

using TProcessArgsEvent =
    std::function<void(TCommandLineArgsSource aSource, const std::vector<std::string>& aArgs)>;

class TCommandLineArgsProcessor {
public:
  TCommandLineArgsProcessor() = delete;

  // The registered handler; registering again replaces it, an empty function
  // removes it.
  static void SetOnProcessArgs(TProcessArgsEvent aHandler);
  static const TProcessArgsEvent& OnProcessArgs();

  // The program's own arguments, as the system split them, program name
  // excluded (SetProgramArguments gives them; main does so at start).
  static void ProcessDefault();
  static void SetProgramArguments(std::vector<std::string> aArgs);
  static const std::vector<std::string>& ProgramArguments();

  // Splits aCommandLine (blanks and tabs end an entry outside double quotes;
  // the quotes are dropped; entries are trimmed and empty ones left out) and
  // processes the entries.
  static void ProcessManually(TCommandLineArgsSource aSource, const std::string& aCommandLine);
  static std::vector<std::string> SplitCommandLine(const std::string& aCommandLine);

  // Calls the handler when one is registered; otherwise does nothing.
  static void ProcessArgs(TCommandLineArgsSource aSource, const std::vector<std::string>& aArgs);
};

}  // namespace vc
