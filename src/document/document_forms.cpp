// The program's set of dialog slots.

#include "document/document_forms.h"

#include "runtime/global_texts.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"

namespace vc {

TDocumentForms& DocumentForms() {
  // Built on the first call, so units that fill slots during program start find the set ready,
  // whatever order they run in.
  static TDocumentForms forms;
  return forms;
}

void ReportFormNotAvailable() {
  MessageDlgTranslated(TranslateSnippet(GlobalTextNotAvailableYet), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK},
                       0);
}

}  // namespace vc
