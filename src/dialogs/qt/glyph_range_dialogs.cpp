/*
 * Fills the slots of DocumentForms with lambdas that run one modal dialog each and turn its state
 * into a plain result struct; Paste Special is registered through a function of its own. The four
 * slots follow one order: construct the form on the stack, hand it the input, Initialize, exec,
 * Finalize, then read the results. An exec that does not end in Accepted returns nullopt before
 * Finalize, so the caller can tell Cancel from an answer. The lambdas run after the installing
 * call has returned, so they capture pointers by value and no local references.
 */
#include "dialogs/qt/glyph_range_dialogs.h"

#include <QPointer>

#include "dialogs/qt/auto_metrics_frm.h"
#include "dialogs/qt/insert_glyphs_frm.h"
#include "dialogs/qt/paste_special_frm.h"
#include "dialogs/qt/select_composite_glyph_member_frm.h"
#include "dialogs/qt/used_by_frm.h"
#include "document/clipboard_import_slots.h"
#include "document/document_forms.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/selected_glyph_list.h"

namespace vc {

void InstallGlyphRangeDialogs(TAppSettings& aSettings, QWidget* aOwner, TFormPlacementHooks aPickerPlacement) {
  TDocumentForms& forms = DocumentForms();
  // Becomes null when the window is destroyed, so a slot called after that opens its dialog
  // without a parent instead of using a dangling pointer.
  QPointer<QWidget> owner(aOwner);
  // A plain pointer that nothing resets: aSettings must stay alive as long as the slots can be
  // called.
  TAppSettings* settings = &aSettings;

  forms.FormInsertGlyphs = [owner, settings](const TInsertGlyphsFormInput& aInput)
      -> std::optional<TInsertGlyphsFormResult> {
    TFormInsertGlyphs form(aInput.Font, *settings, owner.data());
    form.Initialize();
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    form.Finalize();
    TInsertGlyphsFormResult result;
    result.Operation = form.InsertGlyphOperation();
    result.Target = form.InsertGlyphTarget();
    result.GlyphNames = form.GlyphNames();
    result.Count = form.GetNumberOfGlyphs();
    return result;
  };

  forms.SelectCompositeGlyphMemberForm = [owner, settings, aPickerPlacement](
                                             const TSelectCompositeGlyphMemberFormInput& aInput)
      -> std::optional<TSelectCompositeGlyphMemberFormResult> {
    TSelectCompositeGlyphMemberForm form(*settings, aPickerPlacement, owner.data());
    form.fFontContainer = &aInput.Font;
    form.fLayer = aInput.Layer;
    form.fOpenContours = aInput.OpenContours;
    form.fStyle = aInput.Style;
    form.fNameFilter = aInput.NameFilter;
    // Indices outside the font are skipped before Items is asked for them: with 10 glyphs, 9 is
    // hidden while -1 and 10 are ignored.
    for (int32_t index : aInput.HiddenGlyphs)
      if (index >= 0 && index < aInput.Font.Count()) form.HiddenGlyphs().Add(aInput.Font.Items(index));
    form.Initialize();
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    form.Finalize();
    TSelectedGlyphList glyphs;
    form.GetMultiGlyphSelection(glyphs);
    // A glyph deleted while the picker ran is not handed back.
    TSelectCompositeGlyphMemberFormResult result;
    // Count is read again after exec: if the font shrank from 10 glyphs to 8, the indices 8 and 9
    // are dropped. The list can end up empty and is still returned as a result, unlike the nullopt
    // of Cancel.
    for (int32_t i = 0; i < glyphs.Count(); ++i)
      if (glyphs.Items(i) >= 0 && glyphs.Items(i) < aInput.Font.Count()) result.Glyphs.push_back(glyphs.Items(i));
    return result;
  };

  forms.UsedByForm = [owner](const TUsedByFormInput& aInput) -> std::optional<TUsedByFormResult> {
    TUsedByForm form(aInput.Font, owner.data());
    form.SelectedGlyphList = &aInput.SelectedGlyphList;
    form.Initialize();
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    form.Finalize();
    return TUsedByFormResult{form.NewSelectedGlyph};
  };

  forms.AutoMetricsForm = [owner, settings](const TAutoMetricsFormInput& aInput)
      -> std::optional<TAutoMetricsFormResult> {
    TAutoMetricsForm form(aInput.Document, *settings, owner.data());
    form.Initialize();
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    form.Finalize();
    TAutoMetricsFormResult result;
    result.Option = form.AutoMetricsOption();
    result.RangeGlyphs = form.RangeGlyphs();
    result.Target = form.GetTarget();
    result.Data = form.AutoMetricsData();
    return result;
  };

  RegisterPasteSpecialDialog([owner, settings](bool aSourceIsVariable, TPasteSpecialChoice& aChoice) {
    return ExecutePasteSpecial(owner.data(), *settings, aSourceIsVariable, aChoice);
  });
}

}  // namespace vc
