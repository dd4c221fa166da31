/*
 * Runs the glyph window's dialogs over one owner window: the two guideline calls forward to the
 * functions of those dialogs and pass their answer on, while the SVG text is edited in a form
 * built here and written back after OK.
 */
#include "dialogs/qt/glyph_window_dialogs.h"

#include <mutex>

#include "dialogs/qt/advanced_edit_frm.h"
#include "dialogs/qt/guide_lines_frm.h"
#include "document/true_type_font_manager.h"
#include "model/vellumcraft_project.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"

namespace vc {

namespace {

const TSnippetRec DialogsEditSvgCaption{"Dialogs.EditSvgCaption", "Edit SVG"};

}  // namespace

TGlyphWindowDialogs::TGlyphWindowDialogs(QWidget* aOwner, TAppSettings* aSettings)
    : fOwner(aOwner), fSettings(aSettings) {
  // The caption is registered once per process however many instances are made, and before
  // EditSvgText can ask for its translation.
  static std::once_flag once;
  std::call_once(once, [] { RegisterSnippet(DialogsEditSvgCaption); });
}

TGuideline* TGlyphWindowDialogs::ModifyGuideline(TGuideLineSettings& aSettings, TGuideline* aGuideline) {
  return EditGuideline(fOwner, aSettings, aGuideline);
}

bool TGlyphWindowDialogs::EditGuidelines(TTrueTypeFontManager& aDocument) {
  return ExecuteGuideLinesForm(fOwner, aDocument.Project().GuideLines());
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
