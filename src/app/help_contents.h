#pragma once
// The program's help: "help/index.html" beside the program.

#include <string>

namespace vc {

std::string HelpFileName();
// Opens the help file with the desktop's opener when it exists; else tells
// the user "<title> could not open the help file <path>.".
void ShowHelpContents();

}  // namespace vc
