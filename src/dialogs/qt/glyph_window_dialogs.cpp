#include "dialogs/qt/glyph_window_dialogs.h"

#include <mutex>

#include "dialogs/qt/advanced_edit_frm.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"

namespace vc {

namespace {

const TSnippetRec DialogsEditSvgCaption{"Dialogs.EditSvgCaption", "Edit SVG"};

}  // namespace

TGlyphWindowDialogs::TGlyphWindowDialogs(QWidget* aOwner, TAppSettings* aSettings)
    : fOwner(aOwner), fSettings(aSettings) {
  static std::once_flag once;
  std::call_once(once, [] { RegisterSnippet(DialogsEditSvgCaption); });
}

TGuideline* TGlyphWindowDialogs::ModifyGuideline(TGuideLineSettings& /*aSettings*/, TGuideline* /*aGuideline*/) {
  ShowGlyphCommandNotAvailable();
  return nullptr;
}

bool TGlyphWindowDialogs::EditGuidelines(TTrueTypeFontManager& /*aDocument*/) {
  ShowGlyphCommandNotAvailable();
  return false;
}

bool TGlyphWindowDialogs::EditSvgText(std::string& aSvg) {
  TAdvancedEditForm form(fOwner);
  form.AppSettings = fSettings;
  form.SetCaption(TranslateSnippet(DialogsEditSvgCaption));
  form.SetFileFilters({"SVG Files (*.svg)", "All Files (*)"}, "svg");
  form.SetText(aSvg);
  if (form.exec() != mrOk) return false;
  aSvg = form.Text();
  return true;
}

}  // namespace vc
