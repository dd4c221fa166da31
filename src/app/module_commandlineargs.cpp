/*
 * Keeps one handler and the program's own arguments, and funnels each source of arguments into
 * ProcessArgs. ProcessDefault passes the stored list on and ProcessManually first splits a text;
 * both then reach the handler with a source tag. Handler and list are unguarded shared state, and
 * entries processed while no handler is registered are not kept for later.
 */
#include "app/module_commandlineargs.h"

#include "app/app_state.h"
#include "runtime/utils_numbers.h"

namespace vc {

namespace {

TProcessArgsEvent& Handler() {
  static TProcessArgsEvent handler;
  return handler;
}

std::vector<std::string>& Arguments() {
  static std::vector<std::string> args;
  return args;
}

}  // namespace

const char* CommandLineArgsSourceName(TCommandLineArgsSource aSource) {
  switch (aSource) {
    case TCommandLineArgsSource::casShell:
      return "Shell";
    case TCommandLineArgsSource::casOtherInstance:
      return "Other instance";
    case TCommandLineArgsSource::casInternal:
      return "Internal";
    case TCommandLineArgsSource::casUnknown:
      break;
  }
  return "Unknown";
}

void TCommandLineArgsProcessor::SetOnProcessArgs(TProcessArgsEvent aHandler) { Handler() = std::move(aHandler); }

const TProcessArgsEvent& TCommandLineArgsProcessor::OnProcessArgs() { return Handler(); }

void TCommandLineArgsProcessor::SetProgramArguments(std::vector<std::string> aArgs) { Arguments() = std::move(aArgs); }

const std::vector<std::string>& TCommandLineArgsProcessor::ProgramArguments() { return Arguments(); }

void TCommandLineArgsProcessor::ProcessDefault() {
  // Copied, so a handler that calls SetProgramArguments does not change the list it is being
  // given.
  const std::vector<std::string> args = Arguments();
  ProcessArgs(TCommandLineArgsSource::casShell, args);
}

// Quotes only switch blanks between separator and text, so they may sit inside an entry: a x"b c"
// gives "a" and "xb c". A backslash is an ordinary character, and a quote left open runs to the
// end of the text.
std::vector<std::string> TCommandLineArgsProcessor::SplitCommandLine(const std::string& aCommandLine) {
  std::vector<std::string> result;
  std::string current;
  bool quoted = false;
  auto finish = [&] {
    std::string entry = Trim(current);
    if (!entry.empty()) result.push_back(std::move(entry));
    current.clear();
  };
  for (const char c : aCommandLine) {
    if (c == '"')
      quoted = !quoted;
    else if ((c == ' ' || c == '\t') && !quoted)
      finish();
    else
      current += c;
  }
  // The last entry has no separator after it.
  finish();
  return result;
}

void TCommandLineArgsProcessor::ProcessManually(TCommandLineArgsSource aSource, const std::string& aCommandLine) {
  ProcessArgs(aSource, SplitCommandLine(aCommandLine));
}

void TCommandLineArgsProcessor::ProcessArgs(TCommandLineArgsSource aSource, const std::vector<std::string>& aArgs) {
  if (ProgramTraceEnabled()) {
    std::string line = std::string("args: ") + CommandLineArgsSourceName(aSource) + ":";
    for (const std::string& arg : aArgs) line += " [" + arg + "]";
    ProgramTrace(line);
  }
  // Copied first: the handler may register another one while it runs.
  const TProcessArgsEvent handler = Handler();
  if (handler) handler(aSource, aArgs);
}

}  // namespace vc
