/*
 * Finds the help page beside the program and opens it, or reports that it could not.
 */
#include "app/help_contents.h"

#include "platform/file_io.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/kbl_system.h"

namespace vc {
namespace {
const TSnippetRec DialogsCannotOpenHelpFile{"Dialogs.CannotOpenHelpFile", "%s could not open the help file %s."};
}  // namespace

std::string HelpFileName() { return TSystemUtils::AppPath() + "help/index.html"; }

void ShowHelpContents() {
  const std::string path = HelpFileName();
  // A missing file and a failed launch end in the same message, since either one makes this test
  // false.
  if (platform::FileExists(path) && TSystemUtils::LaunchFile(path)) return;
  MessageDlgTranslated(TranslateSnippetFmt(DialogsCannotOpenHelpFile, {TSystemUtils::AppName(), path}),
                       TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
}

}  // namespace vc
