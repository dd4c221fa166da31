#pragma once
// The program's one printer. It starts as the system's default printer;
// "&Setup..." of the print dialogs edits it (RunPrinterSetup), and the
// glyph page, the properties report and the glyph overview all print on
// it, so what the user chose there is what the next job uses.

class QPrinter;
class QWidget;

namespace vc {

// Made on first use (on the main thread) and kept for the program's life.
QPrinter& ProgramPrinter();
// Raises FontException "There is no printer installed." when the program
// printer has no PDF file to write and the system has no printer (Qt makes
// a printer without a system printer a PDF printer without a file).
void RequireProgramPrinter();
// The printer setup dialog on the program printer; true on OK.
bool RunPrinterSetup(QWidget* aOwner);

}  // namespace vc
