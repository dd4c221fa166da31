/*
 * Maps command names to pictures and puts those pictures on the actions, tool buttons and toolbars
 * below a widget. The object name is the only link between a widget and its table row, so renaming
 * one without the other silently loses the picture. ApplyCommandIcons looks each name up through a
 * hash index built over the table and has dm draw the row's theme name or badge. It works in a
 * fixed order, actions, then buttons, then toolbars, because the later steps check which icons the
 * earlier ones have set.
 */
#include "app/main_frm_chrome_icons.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <unordered_map>

#include "runtime/qt/dm_unit.h"

namespace vc {

namespace {

// clang-format off
const std::vector<TCommandIcon> kCommandIcons = {
    // ---- File
    {"acFileNewProject", "document-new", nullptr},
    {"acFileOpenFont", "document-open", nullptr},
    {"acFileOpenInstalledFont", "preferences-desktop-font", nullptr},
    {"acFileReopenClear", "edit-clear-history", nullptr},
    {"acFileClose", "document-close", nullptr},
    {"acFileCloseAll", "tab-close-other", nullptr},
    {"acFileSaveProject", "document-save", nullptr},
    {"acFileSaveProjectAs", "document-save-as", nullptr},
    {"acFileSaveAll", "document-save-all", nullptr},
    {"acFileExportSettings", "configure", nullptr},
    {"acFileExportTTF", "application-x-font-ttf", nullptr},
    {"acFileExportTTFAs", "document-export", nullptr},
    {"acFileExportWoff", "text-html", nullptr},
    {"acFileExportWoffAs", nullptr, "W"},
    {"acFileExportAllFormats", "document-save-all", nullptr},
    {"acFileExportAsGlyphs", nullptr, "G"},
    {"acFileExportAsUFO", nullptr, "U"},
    {"acFileExportDesignspace", nullptr, "DS"},
    {"acFileExportAllFontsTTF", "application-x-font-ttf", nullptr},
    {"acFileExportAllFontsWoff", "text-html", nullptr},
    {"acFileExportAllFontsAllFormats", "document-save-all", nullptr},
    {"acFilePrint", "document-print", nullptr},
    {"acFileExit", "application-exit", nullptr},
    // ---- Edit and Find
    {"acEditUndo", "edit-undo", nullptr},
    {"acEditRedo", "edit-redo", nullptr},
    {"acEditRepeat", "media-playlist-repeat", nullptr},
    {"acEditCut", "edit-cut", nullptr},
    {"acEditCopy", "edit-copy", nullptr},
    {"acEditPaste", "edit-paste", nullptr},
    {"acEditPasteSpecial", "edit-paste-style", nullptr},
    {"acEditDelete", "edit-delete", nullptr},
    {"acEditSelectAll", "edit-select-all", nullptr},
    {"acEditSelectComposites", nullptr, "C"},
    {"acEditClearSelection", "edit-select-none", nullptr},
    {"acEditInvertSelection", "edit-select-invert", nullptr},
    {"miEditSelectTaggedGlyphs", "tag", nullptr},
    {"acSearch", "edit-find", nullptr},
    {"acSearchNext", "go-down-search", nullptr},
    {"acSearchPrevious", "go-up-search", nullptr},
    // ---- Window
    {"acTabNext", "go-next-view", nullptr},
    {"acTabPrevious", "go-previous-view", nullptr},
    {"acLayerNext", "go-down", nullptr},
    {"acLayerPrevious", "go-up", nullptr},
    {"acWindowClose", "window-close", nullptr},
    {"acWindowRestoreOverviewSplitter", "view-split-left-right", nullptr},
    // ---- View
    {"acViewModeContour", "draw-path", nullptr},
    {"acViewModePoint", "node", nullptr},
    {"acViewZoomIn", "zoom-in", nullptr},
    {"acViewZoomOut", "zoom-out", nullptr},
    {"acViewZoomReset", "zoom-fit-best", nullptr},
    {"acViewZoomToSelection", "zoom-fit-selection", nullptr},
    {"acViewFillOutline", "fill-color", nullptr},
    {"acViewShowConnections", "show-path-outline", nullptr},
    {"acViewShowContourDirection", "path-reverse", nullptr},
    {"acViewShowCurvatureComb", "format-node-curve", nullptr},
    {"acViewRulers", "measure", nullptr},
    {"acViewPointsSnapTo", "snap-nodes-cusp", nullptr},
    {"acViewShowGrid", "view-grid", nullptr},
    {"acViewSnapToGrid", "snap-grid-guide-intersections", nullptr},
    {"acViewShowGuidelines", "snap-guideline", nullptr},
    {"acViewLockGuidelines", "object-locked", nullptr},
    {"acViewSnapToGuidelines", "snap-extension", nullptr},
    {"acViewShowMetrics", "distribute-horizontal-margin", nullptr},
    {"acViewLockMetrics", "lock", nullptr},
    {"acViewShowAnchors", "anchor", nullptr},
    {"acViewLockAnchors", nullptr, "AL"},
    {"miViewTheme", "color-management", nullptr},
    {"miViewZoom", "zoom", nullptr},
    {"miViewToolbars", "configure-toolbars", nullptr},
    // ---- Background
    {"acBackgroundSetAs", nullptr, "BG"},
    {"acBackgroundAddTo", nullptr, "B+"},
    {"acBackgroundClear", "edit-clear", nullptr},
    {"acBackgroundSwap", "document-swap", nullptr},
    // ---- Glyph
    {"acGlyphInsertComponent", "insert-link", nullptr},
    {"acGlyphInsertPoints", "format-add-node", nullptr},
    {"miInsertContour", "draw-bezier-curves", nullptr},
    {"miInsertFreeDraw", "draw-freehand", nullptr},
    {"acGlyphCompositesAuto", "tools-wizard", nullptr},
    {"acGlyphCompositesAnchor", "anchor", nullptr},
    {"acGlyphCompositesAnchorEx", nullptr, "AR"},
    {"acGlyphCompositesCC", "code-variable", nullptr},
    {"miEditCompositesNew", "tools-wizard", nullptr},
    {"acGlyphDecomposeComponents", "object-ungroup", nullptr},
    {"acGlyphFlattenOutlines", "format-convert-to-path", nullptr},
    {"acGlyphCustomFormula", "code-function", nullptr},
    {"acGlyphClearGlyph", "edit-clear", nullptr},
    {"acGlyphConvertContoursQuadratic", nullptr, "Q"},
    {"acGlyphConvertContoursCubic", nullptr, "C"},
    {"acGlyphChangeDirection", "path-reverse", nullptr},
    {"acGlyphOptimizeContours", "path-simplify", nullptr},
    {"acGlyphMSIContoursMerge", "path-union", nullptr},
    {"acGlyphMSIContoursIntersect", "path-intersection", nullptr},
    {"acGlyphMSIContoursExclusion", "path-exclusion", nullptr},
    {"acGlyphCurveOn", "format-node-line", nullptr},
    {"acGlyphCurveOff", "format-node-curve", nullptr},
    {"acGlyphPathDecorationAddCorner", "node-type-cusp", nullptr},
    {"acGlyphPathDecorationAddCap", "node-type-smooth", nullptr},
    {"acGlyphPathDecorationRemove", "node-delete", nullptr},
    {"acGlyphPathDecorationGoToSource", "go-jump", nullptr},
    // ---- Font
    {"acFontInsertCharacter", "character-set", nullptr},
    {"acFontInsertGlyphs", "list-add", nullptr},
    {"acFontProperties", "document-properties", nullptr},
    {"acFontInformation", "documentinfo", nullptr},
    {"acFontOpenTypeDesigner", "format-text-code", nullptr},
    {"acFontAnchorManager", "anchor", nullptr},
    {"acFontUVS", nullptr, "VS"},
    {"acFontValidate", "tools-check-spelling", nullptr},
    {"acFontTestTTFOTF", "document-preview", nullptr},
    {"acFontTestWOFF", "internet-services", nullptr},
    {"acFontInstall", "run-install", nullptr},
    // ---- Tools
    {"acToolsGlyphTransformer", "transform-scale", nullptr},
    {"acToolsAutoMetrics", "distribute-horizontal-gaps", nullptr},
    {"acToolsAutoKern", nullptr, "AV"},
    {"acToolsImportImage", "insert-image", nullptr},
    {"acToolsSaveSVG", "image-svg+xml", nullptr},
    {"acToolsSortRecommended", "view-sort", nullptr},
    {"acToolsSortUnicode", "view-sort-ascending", nullptr},
    {"acToolsExportGlyphProperties", "document-export-table", nullptr},
    {"acToolsExtractFromTTC", "archive-extract", nullptr},
    {"acToolsLaunchFontsFolder", "document-open-folder", nullptr},
    {"acToolsLaunchCharacterMap", "accessories-character-map", nullptr},
    {"acToolsConfigureExternals", "configure", nullptr},
    {"acToolsGlyphNamesSearchReplace", "edit-find-replace", nullptr},
    {"acToolsTags", "tag", nullptr},
    {"acToolsOptions", "configure", nullptr},
    {"acToolsGridOptions", "view-grid", nullptr},
    {"acToolsGuideLinesOptions", "snap-guideline", nullptr},
    {"acToolsMetricsOptions", "measure", nullptr},
    // ---- Help
    {"acHelpContents", "help-contents", nullptr},
    {"acHelpUserManual", "help-browser", nullptr},
    {"acHelpQuillmarkWebSite", "globe", nullptr},
    {"acHelpOnlineSupport", "internet-services", nullptr},
    {"acHelpAbout", "help-about", nullptr},
    // ---- Panels
    {"acPanelsFontProperties", "document-properties", nullptr},
    {"acPanelsGlyphProperties", "documentinfo", nullptr},
    {"acPanelsTransformation", "transform-move", nullptr},
    {"acPanelsValidation", "tools-check-spelling", nullptr},
    {"acPanelsPreview", "document-preview", nullptr},
    {"acPanelsAnchors", "anchor", nullptr},
    {"acPanelsPalette", "color-management", nullptr},
    // ---- Drawing tools and the glyph window's toolbars
    {"btnSelection", "tool-pointer", nullptr},
    {"btnFreehand", "edit-select-lasso", nullptr},
    {"btnHand", "hand", nullptr},
    {"acDrawingTextTool", "draw-text", nullptr},
    {"btnMeasure", "tool-measure", nullptr},
    {"btnMSIKnife", nullptr, "Kn"},
    {"btnPaintBucket", "color-fill", nullptr},
    {"btnZoomIn", "zoom-in", nullptr},
    {"btnZoomOut", "zoom-out", nullptr},
    {"btnContour", "draw-path", nullptr},
    {"btnPoint", "node", nullptr},
    {"btnFreeDraw", "draw-freehand", nullptr},
    {"btnNewContour", "draw-bezier-curves", nullptr},
    {"btnNewRectangle", "draw-rectangle", nullptr},
    {"btnNewEllipse", "draw-ellipse", nullptr},
    {"btnPreviousGlyph", "go-previous", nullptr},
    {"btnNextGlyph", "go-next", nullptr},
    {"miGlyphDisplayMode", "view-preview", nullptr},
    {"btnFilledOutline", "fill-color", nullptr},
    {"btnColor", "color-picker", nullptr},
    {"btnCompositesNew", "tools-wizard", nullptr},
    {"miGlyphOverviewGrouping", "view-group", nullptr},
    {"miGlyphOverviewSorting", "view-sort", nullptr},
    {"miGlyphOverviewCaption", "format-text-capitalize", nullptr},
    {"btnFlip", "object-flip-vertical", nullptr},
    {"btnMirror", "object-flip-horizontal", nullptr},
    {"btnRotateLeft", "object-rotate-left", nullptr},
    {"btnRotateRight", "object-rotate-right", nullptr},
    {"btnPointsForceG1", nullptr, "S"},
    {"btnPointsForceAlign", nullptr, "SA"},
    {"btnPointsForceHarmonize", nullptr, "H"},
    {"btnPointsForceRound", nullptr, "R"},
    {"btnBringToFront", "object-order-front", nullptr},
    {"btnSendToBack", "object-order-back", nullptr},
    {"btnBringForward", "object-order-raise", nullptr},
    {"btnSendBackward", "object-order-lower", nullptr},
    {"btnAlignLeft", "align-horizontal-left", nullptr},
    {"btnAlignCenter", "align-horizontal-center", nullptr},
    {"btnAlignRight", "align-horizontal-right", nullptr},
    {"btnAlignTop", "align-vertical-top", nullptr},
    {"btnAlignMiddle", "align-vertical-center", nullptr},
    {"btnAlignBottom", "align-vertical-bottom", nullptr},
    {"btnDistributeHorizontally", "distribute-horizontal", nullptr},
    {"btnDistributeVertically", "distribute-vertical", nullptr},
    // ---- The glyph window's menus and pen bar
    {"miNewContour", "draw-bezier-curves", nullptr},
    {"miDelete", "edit-delete", nullptr},
    {"miChangeDirection", "path-reverse", nullptr},
    {"miUnion", "path-union", nullptr},
    {"miIntersection", "path-intersection", nullptr},
    {"miExclusion", "path-exclusion", nullptr},
    {"miBringToFront", "object-order-front", nullptr},
    {"miSendToBack", "object-order-back", nullptr},
    {"miBringForward", "object-order-raise", nullptr},
    {"miSendBackward", "object-order-lower", nullptr},
    {"miAlignLeft", "align-horizontal-left", nullptr},
    {"miAlignCenter", "align-horizontal-center", nullptr},
    {"miAlignRight", "align-horizontal-right", nullptr},
    {"miAlignTop", "align-vertical-top", nullptr},
    {"miAlignMiddle", "align-vertical-center", nullptr},
    {"miAlignBottom", "align-vertical-bottom", nullptr},
    {"miDistributeHorizontally", "distribute-horizontal", nullptr},
    {"miDistributeVertically", "distribute-vertical", nullptr},
    {"miConvertQuadratic", nullptr, "Q"},
    {"miConvertCubic", nullptr, "C"},
    {"miCut", "edit-cut", nullptr},
    {"miCopy", "edit-copy", nullptr},
    {"miPaste", "edit-paste", nullptr},
    {"miTag", "tag", nullptr},
    {"miImportImage", "insert-image", nullptr},
    {"miAddPoints", "format-add-node", nullptr},
    {"miOnCurve", "format-node-line", nullptr},
    {"miOffCurve", "format-node-curve", nullptr},
    {"miJoinPoints", "format-join-node", nullptr},
    {"miSplitContour", "format-break-node", nullptr},
    {"miRoundXY", nullptr, "R"},
    {"miSmoothCurves", "format-node-smooth", nullptr},
    {"miDecorationAddCorner", "node-type-cusp", nullptr},
    {"miDecorationAddCap", "node-type-smooth", nullptr},
    {"miDecorationRemove", "node-delete", nullptr},
    {"miDecorationGoToSource", "go-jump", nullptr},
    {"miAddComponent", "insert-link", nullptr},
    {"miReplaceComponent", "document-replace", nullptr},
    {"acDecomposeComponents", "object-ungroup", nullptr},
    {"btnNewContourApply", "dialog-ok-apply", nullptr},
    {"btnNewContourBack", "edit-undo", nullptr},
    {"btnNewContourCancel", "dialog-cancel", nullptr},
    // ---- Anchors panel
    {"acAddAnchor", "list-add", nullptr},
    {"acDeleteAnchor", "list-remove", nullptr},
    {"acEdit", "document-edit", nullptr},
    {"acAnchorManager", "anchor", nullptr},
    {"acAnchorsShow", "view-visible", nullptr},
    {"acAnchorsLock", "object-locked", nullptr},
    // ---- Masters and layers panel
    {"acLayerInterpolate", "view-refresh", nullptr},
    {"acLayerDeleteLayer", "list-remove", nullptr},
    {"acLayerEditAcrossLayers", "emblem-shared", nullptr},
    {"acLayerShowCompatibility", "view-visible", nullptr},
    {"acLayerMakeCompatible", "tools-wizard", nullptr},
    {"acDuplicate", "edit-duplicate", nullptr},
    {"acOrderBringToFront", "object-order-front", nullptr},
    {"acOrderBringForward", "object-order-raise", nullptr},
    {"acOrderSendBackward", "object-order-lower", nullptr},
    {"acOrderSendToBack", "object-order-back", nullptr},
    {"acAddRefArtworkFromFile", "insert-image", nullptr},
    {"acAddRefArtworkFromClipboard", "edit-paste", nullptr},
    {"acCopyToBackground", nullptr, "BG"},
    {"acSwapWithBackground", "document-swap", nullptr},
    {"acClearBackground", "edit-clear", nullptr},
    {"miToolbarAdd", "list-add", nullptr},
    // ---- Palette panel
    {"btnAddPalette", "list-add", nullptr},
    {"btnDeletePalette", "list-remove", nullptr},
    {"btnHelp", "help-contextual", nullptr},
    {"sbLoad", "document-open", nullptr},
    {"sbSave", "document-save", nullptr},
    {"btnAddColor", "list-add", nullptr},
    {"btnDeleteColor", "list-remove", nullptr},
    {"btnSelectColor", "color-picker", nullptr},
    {"btnApply", "dialog-ok-apply", nullptr},
};
// clang-format on

const std::unordered_map<std::string_view, const TCommandIcon*>& CommandIndex() {
  // Builds the lookup map on the first call and keeps it for the rest of the run. Keys are views
  // of the table's string literals and values point into kCommandIcons, so nothing is copied; this
  // holds because the vector is const and its elements never move.
  static const auto index = [] {
    std::unordered_map<std::string_view, const TCommandIcon*> map;
    // If a command were listed twice, emplace would keep the first row and ignore the later one
    // without any message.
    for (const TCommandIcon& entry : kCommandIcons) map.emplace(entry.Command, &entry);
    return map;
  }();
  return index;
}

}  // namespace

// Works on its own copy of the text, so the caller's caption is unchanged. The steps depend on
// their order: double ampersands are hidden behind a control character, the single ones that mark
// shortcut keys are removed, and then the hidden ones come back as one. For example, "Save &&
// &Close..." becomes "Save \x01 &Close...", then "Save \x01 Close...", then "Save & Close...", and
// ends as "Save & Close".
QString CaptionOfCommand(QString aText) {
  // "&Open…" reads "Open" on a tooltip; "&&" stays one ampersand.
  aText.replace(QLatin1String("&&"), QStringLiteral("\x01"));
  aText.remove(QLatin1Char('&'));
  aText.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  // The ellipsis may be the single character or three dots, hence one character cut in the first
  // case and three in the second. Only an ellipsis at the very end counts; one inside the caption,
  // or one followed by a space, stays.
  if (aText.endsWith(QStringLiteral("…"))) aText.chop(1);
  if (aText.endsWith(QLatin1String("..."))) aText.chop(3);
  // Trimming comes last so that a space left in front of a removed ellipsis goes too: "Open ..."
  // gives "Open".
  return aText.trimmed();
}

const std::vector<TCommandIcon>& CommandIcons() { return kCommandIcons; }

// Matching is exact and case-sensitive, and an empty or unknown name gives null. The result points
// into the static table, so it stays valid after the string behind aCommand is gone; callers here
// rely on that when they pass a temporary string. The caller must not delete it.
const TCommandIcon* FindCommandIcon(std::string_view aCommand) {
  const auto& index = CommandIndex();
  const auto found = index.find(aCommand);
  return found == index.end() ? nullptr : found->second;
}

// Can be run repeatedly on the same widgets: icons are set anew from dm on each pass, while
// tooltips that already exist on buttons are kept. Since it walks the widgets present at the time
// of the call, anything added afterwards has no picture until the next pass.
void ApplyCommandIcons(QWidget& aRoot) {
  // Without the icon module nothing is changed at all. Leaving before the toolbar step matters, as
  // toolbars switched to icons only would otherwise lose their captions with no pictures to
  // replace them.
  if (!dm) return;
  // One picture per table entry and pass, shared by its users.
  std::unordered_map<const TCommandIcon*, QIcon> drawn;
  // Gives the icon for an object name, or a null icon when the table doesn't know the name; the
  // callers take null as "leave this widget alone". The cache lives for one pass only, so a later
  // pass asks dm again and can pick up a changed theme.
  auto picture = [&drawn](const QString& aName) -> QIcon {
    const TCommandIcon* entry = FindCommandIcon(aName.toStdString());
    if (!entry) return {};
    // The key is the table row and not the theme name, so two commands with the same picture, such
    // as acViewShowGrid and acToolsGridOptions, are drawn separately. What is shared is the
    // picture of one command name that occurs on several objects.
    auto [it, added] = drawn.try_emplace(entry);
    // Draws only when the row was newly inserted. A null result is cached as well, so a picture
    // that couldn't be made is not tried again in this pass.
    if (added) it->second = dm->CommandIcon(entry->ThemeName, entry->Badge);
    return it->second;
  };
  // findChildren searches the whole tree below aRoot but finds only actions whose parent lies in
  // it. The next two lines add actions that are merely attached to aRoot or to one of its menus
  // and may be owned elsewhere. An action can therefore be in the list more than once, which is
  // harmless because it gets the same cached icon each time.
  QList<QAction*> actions = aRoot.findChildren<QAction*>();
  actions += aRoot.actions();
  for (QMenu* menu : aRoot.findChildren<QMenu*>()) actions += menu->actions();
  for (QAction* action : actions) {
    if (!action || action->isSeparator()) continue;
    const QIcon icon = picture(action->objectName());
    // An action that isn't in the table keeps whatever icon it already had.
    if (!icon.isNull()) action->setIcon(icon);
  }
  for (QToolButton* button : aRoot.findChildren<QToolButton*>()) {
    // A tool button shows the icon of its default action, so one whose action already has an icon
    // needs none of its own. This is why the actions are handled before the buttons. The buttons a
    // toolbar creates for its actions are also passed over here.
    if (button->defaultAction() && !button->defaultAction()->icon().isNull()) continue;
    const QIcon icon = picture(button->objectName());
    if (icon.isNull()) continue;
    // The text disappears from the button once it shows icons only, so it is kept as the tooltip.
    // A tooltip that is already there is more specific and wins, which also means a second pass
    // doesn't overwrite it.
    if (button->toolTip().isEmpty()) button->setToolTip(CaptionOfCommand(button->text()));
    button->setIcon(icon);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  }
  // Toolbars: the picture alone, the caption as tooltip (the hint stays on
  // the status bar). An action without a hint keeps its own tooltip, which
  // follows its caption (Undo's step name).
  for (QToolBar* bar : aRoot.findChildren<QToolBar*>()) {
    // A toolbar set to text only is left out entirely, its tooltips included, since its captions
    // are already readable.
    if (bar->toolButtonStyle() == Qt::ToolButtonTextOnly) continue;
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (QAction* action : bar->actions()) {
      // Skips actions that still show no picture and those the table doesn't name, so their
      // tooltips stay as they are. The icon test relies on the action loop above having run.
      if (action->isSeparator() || action->icon().isNull() || !FindCommandIcon(action->objectName().toStdString()))
        continue;
      const QString caption = CaptionOfCommand(action->text());
      // Without an explicit tooltip, QAction derives one from its text, and setting one ends that
      // link. The comparison avoids fixing a tooltip that already reads the same, so it goes on
      // following later changes of the caption.
      if (!action->statusTip().isEmpty() && action->toolTip() != caption) action->setToolTip(caption);
    }
  }
}

}  // namespace vc
