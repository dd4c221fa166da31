/*
 * Runs each property dialog as a local form over the owner: the caller's values go into the form's
 * fields, Initialize prepares it, and exec blocks until the user closes it. Results are copied
 * back only after mrOk; on any other answer the method returns false before its write-back lines.
 * The gasp and axis value forms need Finalize between exec and reading their fields.
 */
#include "dialogs/qt/font_properties_dialogs.h"

#include "runtime/kbl_dialogs.h"

#include "dialogs/qt/add_gasp_frm.h"
#include "dialogs/qt/axis_value_multi_frm.h"
#include "dialogs/qt/code_page_range_frm.h"
#include "dialogs/qt/localized_edit_frm.h"
#include "dialogs/qt/unicode_range_frm.h"

namespace vc {

bool TFontPropertiesDialogs::EditLocalizedNames(QWidget* aOwner, TFontContainer& aFont, TVarInstance* aInstance,
                                                const std::string& aCaption, bool aSingleLine, int32_t aNameID,
                                                TSingleNameList& aNames) {
  TLocalizedEditForm form(aOwner);
  form.FontContainer = &aFont;
  form.VarInstance = aInstance;
  form.NameID = aNameID;
  form.AppSettings = fSettings;
  form.SetCaption(aCaption);
  form.SingleLine = aSingleLine;
  form.SingleNameList = aNames;
  form.Initialize();
  if (form.exec() != mrOk) return false;
  aNames = form.SingleNameList;
  return true;
}

bool TFontPropertiesDialogs::EditUnicodeRanges(QWidget* aOwner, std::array<uint32_t, 4>& aRanges, bool aSort,
                                               int aVersion) {
  TUnicodeRangeForm form(aOwner);
  form.OS2Version = aVersion;
  form.UnicodeRanges = aRanges;
  form.Initialize(aSort);
  if (form.exec() != mrOk) return false;
  aRanges = form.UnicodeRanges;
  return true;
}

bool TFontPropertiesDialogs::EditCodePageRanges(QWidget* aOwner, std::array<uint32_t, 2>& aRanges, bool aSort) {
  TCodePageRangeForm form(aOwner);
  form.CodePageRanges = aRanges;
  form.Initialize(aSort);
  if (form.exec() != mrOk) return false;
  aRanges = form.CodePageRanges;
  return true;
}

bool TFontPropertiesDialogs::EditGaspRange(QWidget* aOwner, const TGaspRanges& aRanges, int aIndex,
                                           int32_t& aMaxPPEM, int32_t& aBehavior) {
  TAddGaspForm form(aOwner);
  // The form gets a pointer to the caller's table, not a copy, so aRanges has to stay alive until
  // exec returns.
  form.GaspRanges = &aRanges;
  form.GaspRangeIndex = aIndex;
  form.RangeMaxPPEM = aMaxPPEM;
  form.RangeGaspBehavior = aBehavior;
  form.Initialize();
  if (form.exec() != mrOk) return false;
  // Has to come before the two reads below, which take the values as Finalize leaves them.
  form.Finalize();
  aMaxPPEM = form.RangeMaxPPEM;
  aBehavior = form.RangeGaspBehavior;
  return true;
}

bool TFontPropertiesDialogs::EditAxisValueCombination(QWidget* aOwner, TVariationAxes& aAxes, TVariationAxis*& aAxis,
                                                      double& aValue) {
  TAxisValueMultiForm form(aOwner);
  form.VariationAxes = &aAxes;
  form.VariationAxis = aAxis;
  form.Value = aValue;
  form.Initialize();
  if (form.exec() != mrOk) return false;
  form.Finalize();
  // aAxis is a reference to a pointer, so this makes the caller's pointer refer to the form's
  // axis; no axis is copied.
  aAxis = form.VariationAxis;
  aValue = form.Value;
  return true;
}

}  // namespace vc
