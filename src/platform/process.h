#pragma once
// Starting other programs without a shell.

#include <string>
#include <vector>

namespace vc::platform {

// Splits a parameter text into arguments the way a POSIX shell splits words,
// but with quoting only: blanks separate words; '...' keeps everything
// literally; "..." keeps everything except that a backslash escapes ", \, $
// and `; outside quotes a backslash keeps the next character. Nothing is
// expanded or substituted ($HOME, *, ~ and `cmd` stay as they are). An
// unterminated quote runs to the end of the text.
std::vector<std::string> SplitCommandLine(const std::string& aText);

// The full path of a program found in $PATH (or aName itself when it holds a
// "/" and is executable); empty when there is none.
std::string FindProgram(const std::string& aName);

// Starts aArgv[0] with the given arguments, standard input from /dev/null,
// detached from this process (it is reaped in the background). True when
// the program was started.
bool SpawnDetached(const std::vector<std::string>& aArgv, std::string* aError = nullptr);

// Starts the program and waits for it; returns its exit status, or -1 when it
// could not be started or ended by a signal.
int SpawnAndWait(const std::vector<std::string>& aArgv);

}  // namespace vc::platform
