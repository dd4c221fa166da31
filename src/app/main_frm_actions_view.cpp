// The main window's view options, outline fill, display mode, captions and
// the complete-composites commands: the commands that change settings of
// the program or of the active font's project.

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include "app/main_frm.h"
#include "document/true_type_font_manager.h"
#include "model/vellumcraft_project.h"

namespace vc {

// Ties the command names to handlers that follow one pattern: change fSettings, then refresh the
// views that read it. ConnectViewActions makes the connections, and the handlers funnel into a few
// setters so that each kind of setting has one place that picks its refresh. The check marks of
// the display modes and the fill menu are worked out from fSettings when a menu opens, so the
// setters don't touch them. Two paths leave fSettings alone at the end: completing composites acts
// on the active document, and the compatibility options are kept in the font's project.
void TMainFormVellumcraft::ConnectViewActions() {
  const std::pair<const char*, bool TAppSettings::*> toggles[] = {
      {"acViewRulers", &TAppSettings::ShowRulers},
      {"acViewScrollbars", &TAppSettings::ShowScrollbars},
      {"acViewShowConnections", &TAppSettings::ShowConnectionsBetweenPoints},
      {"acViewShowContourDirection", &TAppSettings::ShowContourDirection},
      {"acViewShowCurvatureComb", &TAppSettings::ShowCurvatureComb},
      {"acViewShowAnchors", &TAppSettings::ShowAnchors},
      {"acViewLockAnchors", &TAppSettings::LockAnchors},
      {"acBackgroundShow", &TAppSettings::ShowBackground},
      {"acBackgroundNodesShow", &TAppSettings::ShowBackgroundNodes},
  };
  // The init-capture copies the member pointer into the lambda; a structured binding can't be
  // captured by its plain name in C++17, and the local array is gone when the command fires.
  for (const auto& [name, field] : toggles) Connect(name, [this, field = field] { ToggleSetting(field); });

  for (const TFillItem& item : FillItems()) Connect(item.Name, [this, alpha = item.Alpha] { SetFill(alpha); });
  Connect("acViewFillOutline", [this] {
    fSettings.FilledOutline = !fSettings.FilledOutline;
    ApplyFillChange(false);
  });
  Connect("miFillApplyAll", [this] {
    fSettings.GlyphFillApplyAll = !fSettings.GlyphFillApplyAll;
    ApplyFillChange(true);
  });

  using D = TGlyphDrawMode;
  Connect("acViewDrawModeColorAuto", [this] { SetGlyphDrawMode(D::gdmColorIfAvailable); });
  Connect("acViewDrawModeMono", [this] { SetGlyphDrawMode(D::gdmMonochrome); });
  Connect("acViewDrawModeColorCOLR", [this] { SetGlyphDrawMode(D::gdmColorCOLR); });
  Connect("acViewDrawModeColorSVG", [this] { SetGlyphDrawMode(D::gdmColorSVG); });
  // The display-mode drop-downs check the setting's item when they open.
  for (const char* n : {"miGlyphDisplayMode", "miViewGlyphDisplayMode"}) {
    // An action without a drop-down has a null menu and gets no connection.
    if (QMenu* menu = Action(n)->menu())
      connect(menu, &QMenu::aboutToShow, this, [this] {
        Action("acViewDrawModeColorAuto")->setChecked(fSettings.GlyphDrawMode == D::gdmColorIfAvailable);
        Action("acViewDrawModeColorCOLR")->setChecked(fSettings.GlyphDrawMode == D::gdmColorCOLR);
        Action("acViewDrawModeColorSVG")->setChecked(fSettings.GlyphDrawMode == D::gdmColorSVG);
        Action("acViewDrawModeMono")->setChecked(fSettings.GlyphDrawMode == D::gdmMonochrome);
      });
  }

  using C = TGlyphCaptionType;
  // Automatic mode passes the current type back in, so the last explicit choice survives in the
  // settings.
  Connect("miCaptionAuto", [this] { SetGlyphCaption(true, fSettings.GlyphCaptionType); });
  Connect("miCaptionGlyphName", [this] { SetGlyphCaption(false, C::gctGlyphName); });
  Connect("miCaptionGlyphIndex", [this] { SetGlyphCaption(false, C::gctGlyphIndex); });
  Connect("miCaptionCodePoint", [this] { SetGlyphCaption(false, C::gctCodePoint); });
  Connect("miCaptionUnicodeName", [this] { SetGlyphCaption(false, C::gctUnicodeName); });
  Connect("miCaptionCharacter", [this] { SetGlyphCaption(false, C::gctCharacter); });

  using A = TCompleteCompositesAction;
  Connect("acGlyphCompositesAuto", [this] { DoCompleteComposites(A::ccAuto); });
  Connect("acGlyphCompositesAnchor", [this] { DoCompleteComposites(A::ccAnchorBased); });
  Connect("acGlyphCompositesAnchorEx", [this] { DoCompleteComposites(A::ccAnchorBasedReposition); });
  Connect("acGlyphCompositesCC", [this] { DoCompleteComposites(A::ccCompositeData); });
  const std::pair<const char*, A> variants[] = {{"btnCompositesNewAuto", A::ccAuto},
                                                {"btnCompositesNewAnchor", A::ccAnchorBased},
                                                {"btnCompositesNewAnchorEx", A::ccAnchorBasedReposition},
                                                {"btnCompositesNewCC", A::ccCompositeData}};
  for (const auto& [name, variant] : variants)
    Connect(name, [this, variant = variant] {
      // The drop-down variants store their choice before running it, so the next plain click on
      // the button repeats it. The acGlyphComposites commands above run once and leave the stored
      // choice as it is.
      fSettings.CompleteCompositesAction = CompleteCompositesToSetting(variant);
      DoCompleteComposites(variant);
    });
  connect(btnCompositesNew, &QToolButton::clicked, this, [this] { btnCompositesNewClick(); });
}

void TMainFormVellumcraft::ToggleSetting(bool TAppSettings::*aField) {
  fSettings.*aField = !(fSettings.*aField);
  UpdateMenuAndToolWindows({TModelChange::mcMenu});
}

void TMainFormVellumcraft::SetFill(int32_t aAlpha) {
  fSettings.FilledOutline = aAlpha >= 0;
  // A negative alpha means no fill and leaves the stored alpha alone, so switching the fill on
  // again brings back the last one: SetFill(128) and then SetFill(-1) gives FilledOutline false
  // with GlyphFillAlpha still 128.
  if (aAlpha >= 0) fSettings.GlyphFillAlpha = aAlpha;
  ApplyFillChange(false);
}

void TMainFormVellumcraft::ApplyFillChange(bool aApplyAllChanged) {
  UpdateAllOverviews();
  // The argument is needed when the apply-all option has just been switched off: the setting
  // already reads false here, yet what was drawn under it still has to be refreshed with mcAny.
  if (aApplyAllChanged || fSettings.GlyphFillApplyAll)
    UpdateMenuAndToolWindows({TModelChange::mcAny});
  else
    UpdateMenuAndToolWindows({TModelChange::mcMenu});
}

void TMainFormVellumcraft::btnFilledOutlinePopup(QMenu& /*aMenu*/) {
  const char* checked = CheckedFillItem(fSettings.FilledOutline, fSettings.GlyphFillAlpha);
  // CheckedFillItem's result may be null, in which case every item is unchecked; the test for null
  // must come first because std::string can't be built from a null pointer.
  for (const TFillItem& item : FillItems()) Action(item.Name)->setChecked(checked && std::string(checked) == item.Name);
  Action("miFillApplyAll")->setChecked(fSettings.GlyphFillApplyAll);
}

void TMainFormVellumcraft::SetGlyphDrawMode(TGlyphDrawMode aMode) {
  fSettings.GlyphDrawMode = aMode;
  UpdateAllOverviews();
  UpdateMenuAndToolWindows({TModelChange::mcAny});
}

void TMainFormVellumcraft::SetGlyphCaption(bool aAuto, TGlyphCaptionType aType) {
  fSettings.GlyphCaptionAuto = aAuto;
  fSettings.GlyphCaptionType = aType;
  UpdateAllOverviews();
  UpdateMenuAndToolWindows({TModelChange::mcMenu});
}

void TMainFormVellumcraft::DoCompleteComposites(TCompleteCompositesAction aAction) {
  // Does nothing when there is no active document.
  if (IActionDocument* document = ActionDocument()) document->CompleteComposites(aAction);
}

void TMainFormVellumcraft::btnCompositesNewClick() {
  DoCompleteComposites(CompleteCompositesFromSetting(fSettings.CompleteCompositesAction));
}

void TMainFormVellumcraft::ToggleCompatibility(TCompatibilityOption aOption) {
  IActionDocument* document = ActionDocument();
  // Either the document or its font manager may be missing, and both cases end in the same early
  // return.
  TTrueTypeFontManager* font = document ? document->DocumentFontManager() : nullptr;
  if (!font) return;
  TVellumcraftProject& project = font->Project();
  project.SetShowCompatibility(ToggleCompatibilityOption(project.ShowCompatibility(), aOption));
  UpdateMenuAndToolWindows({TModelChange::mcMenu});
}

}  // namespace vc
