#pragma once
// What the main window needs of the program in a benchmark process: the
// offscreen application, the font data and the data module, made at the
// first call and kept to the end (taking the application down among the
// exit handlers ran Qt's post routines after statics they use were gone).
// No question stops a run: message boxes answer No.

#include <memory>
#include <string>

#include "bench_offscreen_app.h"
#include "fontdata/reference_data.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/dm_unit.h"

namespace vc::bench {

struct TMainWindowProgram {
  TMainWindowProgram() {
    OffscreenApplication();
    FontData = std::make_unique<TdmGlobalNon>();
    FontData->InitFontData();
    Dm = std::make_unique<Tdm>();
    SetMessageDlgFunction([](const std::string&, TMsgDlgType, TMsgDlgButtons, int) { return 7; });
  }
  std::unique_ptr<TdmGlobalNon> FontData;
  std::unique_ptr<Tdm> Dm;
};

inline TMainWindowProgram& MainWindowProgram() {
  static TMainWindowProgram* program = new TMainWindowProgram;
  return *program;
}

}  // namespace vc::bench
