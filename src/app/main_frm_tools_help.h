#pragma once
// Helpers of the Tools and Help commands shared with their tests.

#include <string>

namespace vc {

// The question before converting a font to the symbol format.
extern const char* const kConvertToSymbolQuestion;

// The shell's own text widgets (the panel's caption) join run-time
// translation. Once.
void RegisterShellTextObjects();

}  // namespace vc
