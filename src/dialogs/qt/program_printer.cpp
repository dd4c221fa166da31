#include "dialogs/qt/program_printer.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "fontdata/font_stream_helpers.h"

namespace vc {

QPrinter& ProgramPrinter() {
  // Deliberately never destroyed: a QPrinter must not outlive the
  // application object in a static destructor.
  static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
  return *printer;
}

void RequireProgramPrinter() {
  QPrinter& printer = ProgramPrinter();
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) return;
  if (QPrinterInfo::availablePrinters().isEmpty()) throw FontException("There is no printer installed.");
}

bool RunPrinterSetup(QWidget* aOwner) {
  QPrintDialog dialog(&ProgramPrinter(), aOwner);
  dialog.setObjectName("PrintDialog");
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace vc
