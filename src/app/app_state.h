#pragma once
// The program's state as error reports show it (the information value
// "Vellumcraft": Initialize, Running, Done, Stopping, Stopped) and the
// start-up trace: when the environment variable VELLUMCRAFT_TRACE names a
// file, the program appends one line per state change and per start-window
// step to it (the start-up tests read it); otherwise nothing is written.

#include <string>

namespace vc {

// Stores aValue under "Vellumcraft" and traces "state: <aValue>".
void StoreProgramState(const std::string& aValue);

// Appends aLine and a line feed to the trace file; nothing without one.
void ProgramTrace(const std::string& aLine);
bool ProgramTraceEnabled();

}  // namespace vc
