/*
 * Works out from a snapshot of the program's state which commands are enabled or checked and which
 * captions and status texts they show. DeriveMenuFlags first condenses the snapshot into a few
 * conditions that build on one another, and DeriveMenuState turns these into entries by item name.
 * Both depend on the snapshot and touch no widgets; captions also depend on the translated texts.
 * Within DeriveMenuState the order counts, since later blocks override entries of earlier ones.
 * The helpers at the end convert zoom texts, settings, fill choices and tag names.
 */
#include "app/main_frm_menu_state.h"

#include <cmath>

#include "runtime/global_texts.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/utils_format.h"
#include "runtime/utils_numbers.h"

namespace vc {

namespace {

using GM = TGlyphMode;

// The count goes in twice: as the number the snippet is translated for and as the argument of its
// format.
std::string NumberText(const TNumberSnippetRec& aSnippet, int64_t aCount) {
  return TranslateNumberSnippetFmt(aSnippet, aCount, {TVarRec(aCount)});
}

// The order capabilities: front, back, forward, backward.
void DeriveOrder(const TMenuStateSnapshot& s, TMenuFlags& f) {
  auto set = [&f](bool aFront, bool aBack, bool aForward, bool aBackward) {
    f.BringToFront = aFront;
    f.SendToBack = aBack;
    f.BringForward = aForward;
    f.SendBackward = aBackward;
  };
  set(false, false, false, false);
  if (f.ColorEdit) {
    // Exactly one member must be selected and its index must lie in the list; otherwise all four
    // flags stay false.
    if (s.SelectedColorMembers == 1 && s.SelectedColorIndex >= 0 && s.SelectedColorIndex < s.ColorMemberCount) {
      // Color members count from back to front. With three members, index 0 can go to front and
      // forward but not back, index 2 the reverse, and a single member cannot move at all.
      const int32_t i = s.SelectedColorIndex, n = s.ColorMemberCount;
      set(i < n - 1, i > 0, i < n - 1, i > 0);
    }
    return;
  }
  if (f.ContourMode && f.OutlineNotEmpty) {
    // With one contour its position decides. With several but not all selected, all four commands
    // are on; with all of them selected there is nothing left to move past, so the flags stay
    // false.
    const int32_t k = s.SelectedElements, n = s.ElementCount;
    if (k == 1 && s.SelectedElementIndex >= 0 && s.SelectedElementIndex < n) {
      // Contours count the other way round from color members: index 0 is at the front. With three
      // contours, index 0 can go to back and backward only.
      const int32_t i = s.SelectedElementIndex;
      set(i > 0, i < n - 1, i > 0, i < n - 1);
    } else if (k > 1 && k < n) {
      set(true, true, true, true);
    }
  }
}

}  // namespace

// A name without an entry gives a default state, so asking never adds to the map.
TMenuItemState TMenuState::Item(const std::string& aName) const {
  auto it = Items.find(aName);
  return it == Items.end() ? TMenuItemState{} : it->second;
}

// These are the modes in which a drag is under way; DeriveMenuState then stops after its first
// block.
bool IsDragGlyphMode(TGlyphMode aMode) {
  return aMode == GM::GM_MovePointsStarted || aMode == GM::GM_MoveElementsStarted || aMode == GM::GM_FreeDrawStarted;
}

// Each flag builds on those set before it, so the order of the lines matters. Without an available
// font every flag ends up false, because each chain starts at FontAvailable.
TMenuFlags DeriveMenuFlags(const TMenuStateSnapshot& s) {
  TMenuFlags f;
  f.FontAvailable = s.FontAvailable;
  // The snapshot has one document kind, so OverviewActive and GlyphValid are never both true.
  f.OverviewActive = f.FontAvailable && s.Kind == TActiveForm::tafFont;
  f.GlyphsSelected = f.OverviewActive && s.SelectedGlyphs > 0;
  f.GlyphValid = f.FontAvailable && s.Kind == TActiveForm::tafGlyph && s.ValidGlyph;
  f.LayerValid = f.GlyphValid && s.ValidLayer;
  f.ColorEdit = f.LayerValid && s.InColorEditMode;
  f.ColorCOLR = f.ColorEdit && s.SelectionMode == TElementSelectionMode::smColorCOLR;
  f.ColorSVG = f.ColorEdit && s.SelectionMode == TElementSelectionMode::smColorSVG;
  // Color editing excludes both outline modes, so at most one of ColorEdit, ContourMode and
  // PointMode is set.
  f.ContourMode = f.LayerValid && !f.ColorEdit && s.SelectionMode == TElementSelectionMode::smElement;
  f.PointMode = f.LayerValid && !f.ColorEdit && s.SelectionMode == TElementSelectionMode::smPoint;
  f.MasterLayer = f.LayerValid && !f.ColorEdit && s.ActiveLayerIsMaster;
  // OutlineNotEmpty and MasterEmpty split MasterLayer in two by the glyph type. Other layers set
  // neither, which keeps the contour commands off there.
  f.OutlineNotEmpty = f.MasterLayer && s.GlyphType != TGlyphType::gtEmpty;
  f.MasterEmpty = f.MasterLayer && s.GlyphType == TGlyphType::gtEmpty;
  // An overview needs a selection and the document's consent, while a master layer in a glyph
  // window is enough by itself.
  f.InsertComponent = (f.GlyphsSelected && s.AllowAddCompositeGlyphMember) || f.MasterLayer;
  f.ContourOps = f.GlyphsSelected || f.OutlineNotEmpty;
  f.PointTools = f.OutlineNotEmpty && f.PointMode;
  f.PointsSelected = f.PointTools && s.SelectedPoints > 0;
  f.ChangeDirection = f.OutlineNotEmpty && f.ContourMode && s.SelectedElements > 0;
  // DeriveOrder reads ColorEdit, ContourMode and OutlineNotEmpty, so it must come after them.
  DeriveOrder(s, f);
  if (f.OutlineNotEmpty && f.ContourMode) {
    // Aligning takes at least two elements and distributing at least three, since two have no
    // element between them to space out. With two selected, Align is on and Distribute off; points
    // below follow the same rule.
    f.Align = s.SelectedElements > 1;
    f.Distribute = s.SelectedElements > 2;
  } else if (f.OutlineNotEmpty && f.PointMode) {
    f.Align = s.SelectedPoints > 1;
    f.Distribute = s.SelectedPoints > 2;
  }
  f.BackgroundSet = f.BackgroundSwap = f.BackgroundClear = f.GlyphsSelected || f.MasterLayer;
  f.BackgroundAdd = f.MasterLayer;
  return f;
}

// The entries are written in blocks, and a later call for the same name replaces what an earlier
// one said. A new rule that restricts a command therefore has to follow the line that enables it.
TMenuState DeriveMenuState(const TMenuStateSnapshot& s) {
  const TMenuFlags f = DeriveMenuFlags(s);
  TMenuState m;
  // This is weaker than GlyphValid: it also holds for a glyph window that shows no valid glyph.
  const bool glyphActive = f.FontAvailable && s.Kind == TActiveForm::tafGlyph;
  const GM mode = s.GlyphMode;

  // ---- first block (applied also while dragging)
  for (const char* n : {"miSortingOrderToggle", "miGlyphOverviewGrouping", "miGlyphOverviewSorting",
                        "miGlyphOverviewCaption"})
    m.Enable(n, f.OverviewActive);
  // The three mode buttons share one condition for being enabled, and at most one of them is
  // checked.
  m.EnableCheck("btnColor", f.LayerValid, f.ColorEdit);
  m.EnableCheck("btnContour", f.LayerValid, f.ContourMode);
  m.EnableCheck("btnPoint", f.LayerValid, f.PointMode);
  m.Enable("acBackgroundSetAs", f.BackgroundSet);
  m.Enable("acBackgroundAddTo", f.BackgroundAdd);
  m.Enable("acBackgroundSwap", f.BackgroundSwap);
  m.Enable("acBackgroundClear", f.BackgroundClear);
  m.EnableCheck("btnFilledOutline", f.FontAvailable, s.FilledOutline);
  m.Enable("miViewOutlineFill", f.FontAvailable);
  for (const char* n : {"miViewGlyphDisplayMode", "miGlyphDisplayMode", "acViewDrawModeColorAuto", "acViewDrawModeMono",
                        "acViewDrawModeColorCOLR", "acViewDrawModeColorSVG"})
    m.Enable(n, f.FontAvailable);
  for (const char* n :
       {"acFileExportSettings", "acFileExportTTF", "acFileExportTTFAs", "acFileExportWoff", "acFileExportWoffAs",
        "acFileExportAllFormats", "acFileExportAllFontsTTF", "acFileExportAllFontsWoff",
        "acFileExportAllFontsAllFormats", "miFileExport", "miFileExportAllFonts", "acToolsGuideLinesOptions",
        "acToolsGridOptions", "acToolsMetricsOptions", "acToolsTags", "acFileSaveProject", "acFileSaveProjectAs"})
    m.Enable(n, f.FontAvailable);
  m.CloseFind = !f.FontAvailable;

  // During a drag the result ends here. Entries of the later blocks are then absent, not disabled,
  // and DragOnly tells the caller so; it must not take a missing entry as a state to apply.
  if (glyphActive && IsDragGlyphMode(mode)) {
    m.DragOnly = true;
    return m;
  }

  // ---- status texts
  if (f.OverviewActive) {
    m.Status3 = NumberText(GlobalTextGlyphsNumber, s.GlyphCount);
    // Without a selection the second text stays empty.
    if (f.GlyphsSelected) m.Status2 = NumberText(GlobalTextItemsSelected, s.SelectedGlyphs);
  } else if (f.GlyphValid) {
    if (f.ColorEdit) {
      // Color editing has two texts, so whatever is not SVG reads as COLR.
      m.Status3 = f.ColorSVG ? "Color mode SVG" : "Color mode COLR";
    } else {
      if (s.HasStatus) {
        m.Status1 = CleanStatusText(s.StatusHint);
        m.Status2 = CleanStatusText(s.StatusHintInfo);
      }
      // Any selection mode other than points reads as contour mode here.
      m.Status3 = s.SelectionMode == TElementSelectionMode::smPoint ? "Point mode" : "Contour mode";
    }
  }

  // ---- second block
  for (const char* n : {"sePreviewSize", "cbFeatures", "edPreviewText"}) m.Enable(n, f.FontAvailable);
  m.Enable("acBackgroundShow", f.FontAvailable);
  m.Enable("acBackgroundNodesShow", f.FontAvailable);
  m.Enable("acBackgroundSnapTo", f.FontAvailable);
  m.Enable("acViewPointsSnapTo", f.FontAvailable);
  m.Enable("acToolsAutoUpdateMetrics", f.FontAvailable);
  // Without a font no check state is written for these items; they are merely disabled or left to
  // later blocks.
  if (f.FontAvailable) {
    m.Check("acBackgroundShow", s.ShowBackground);
    m.Check("acBackgroundNodesShow", s.ShowBackgroundNodes);
    m.Check("acBackgroundSnapTo", s.BackgroundSnapTo);
    m.Check("acViewPointsSnapTo", s.ElementsSnapTo);
    m.Check("acToolsAutoUpdateMetrics", s.AutoUpdateLinkedMetrics);
    m.Check("acViewShowGuidelines", s.ShowGuideLines);
    m.Check("acViewSnapToGuidelines", s.SnapGuideLines);
    m.Check("acViewLockGuidelines", s.LockGuideLines);
    m.Check("acViewShowGrid", s.GridVisible);
    m.Check("acViewSnapToGrid", s.SnapToGrid);
    m.Check("acViewShowAnchors", s.ShowAnchors);
    m.Check("acViewLockAnchors", s.LockAnchors);
  }
  // These view settings belong to the program, so their check marks are set with or without a
  // font.
  m.Check("acViewRulers", s.ShowRulers);
  m.Check("acViewScrollbars", s.ShowScrollbars);
  m.Check("acViewShowConnections", s.ShowConnections);
  m.Check("acViewShowContourDirection", s.ShowContourDirection);
  m.Check("acViewShowCurvatureComb", s.ShowCurvatureComb);

  // ---- per document kind
  const bool overview = f.OverviewActive;
  const bool glyphLayer = glyphActive && f.LayerValid;
  // Zooming in and zooming out share one glyph mode. The snapshot's ZoomInTool and ZoomOutTool
  // tell which of the two buttons is checked.
  const bool zoomTool = mode == GM::GM_ZoomInStart;
  for (const char* n : {"btnZoomIn", "acViewZoomIn"})
    m.EnableCheck(n, overview || glyphLayer, glyphLayer && zoomTool && s.ZoomInTool);
  for (const char* n : {"btnZoomOut", "acViewZoomOut"})
    m.EnableCheck(n, overview || glyphLayer, glyphLayer && zoomTool && s.ZoomOutTool);
  m.EnableCheck("btnSelection", glyphLayer, glyphLayer && mode == GM::GM_None);
  m.EnableCheck("btnFreehand", glyphLayer, glyphLayer && mode == GM::GM_FreehandStart);
  m.EnableCheck("btnHand", glyphLayer, glyphLayer && mode == GM::GM_HandStart);
  m.EnableCheck("btnMeasure", glyphLayer, glyphLayer && mode == GM::GM_MeasureStart);
  m.EnableCheck("acDrawingTextTool", glyphLayer, glyphLayer && IsTextToolMode(mode));
  // The bucket needs color editing to be enabled, but its check mark follows the mode alone.
  m.EnableCheck("btnPaintBucket", glyphLayer && f.ColorEdit, glyphLayer && mode == GM::GM_PaintBucket);
  // Only the check mark is set here; whether the knife is enabled is decided further down with the
  // other outline tools.
  m.Check("btnMSIKnife", glyphLayer && mode == GM::GM_KnifeStart);
  // The whole entry is replaced, text included. An overview shows its zoom as a bare number, such
  // as 48, a glyph window a percentage, such as 150.00% for a factor of 1.5, and anything else an
  // empty, disabled box.
  if (overview)
    m.Items["edZoomFactor"] = {true, std::nullopt, std::nullopt, std::nullopt, std::to_string(s.OverviewZoom)};
  else if (glyphLayer)
    m.Items["edZoomFactor"] = {true, std::nullopt, std::nullopt, std::nullopt,
                               FormatZoomFactor(s.ActualZoomFactor, false)};
  else
    m.Items["edZoomFactor"] = {false, std::nullopt, std::nullopt, std::nullopt, std::string()};
  m.EnableCheck("acViewZoomReset", overview || glyphLayer, glyphLayer && s.AutoCenterAndZoom);
  m.Enable("acViewZoomToSelection", glyphLayer && s.HasSelection);
  for (const char* n : {"acViewShowGrid", "acViewShowGuidelines", "acViewLockGuidelines", "acViewShowAnchors",
                        "acViewLockAnchors", "btnAnchorsShow", "btnAnchorsLock"})
    m.Enable(n, glyphLayer);
  // These aids serve outline work and are off while colors are edited.
  for (const char* n : {"acViewSnapToGrid", "acViewSnapToGuidelines", "acViewShowConnections",
                        "acViewShowCurvatureComb", "acViewShowContourDirection"})
    m.Enable(n, glyphLayer && !f.ColorEdit);
  m.EnableCheck("acViewShowMetrics", glyphLayer, glyphLayer && s.MetricsVisible);
  m.EnableCheck("acViewLockMetrics", glyphLayer, glyphLayer && s.MetricsLocked);
  if (glyphLayer) {
    m.Enable("btnPreviousGlyph", !s.IsFirstGlyph);
    m.Enable("btnNextGlyph", !s.IsLastGlyph);
  } else {
    // A valid glyph without a valid layer keeps both buttons on, without the test for the first
    // and last glyph made above.
    m.Enable("btnPreviousGlyph", !overview && f.GlyphValid);
    m.Enable("btnNextGlyph", !overview && f.GlyphValid);
  }
  // The first block enabled the fill items for any font. Here they are taken back when neither an
  // overview nor a glyph layer is there to show the fill.
  if (!overview && !glyphLayer) {
    m.Enable("btnFilledOutline", false);
    m.Enable("miViewOutlineFill", false);
  }

  // ---- third block
  m.Enable("acFileSaveAll", s.AnyProjectModified);
  for (const char* n : {"acFileClose", "acFileCloseAll", "acFilePrint", "acSearch", "acSearchNext", "acSearchPrevious",
                        "acFileExportAsUFO", "acFileExportDesignspace", "acFileExportAsGlyphs"})
    m.Enable(n, f.FontAvailable);
  const std::vector<std::string>& defaults = DefaultTagNames();
  // Item names count from 1 and the lists from 0, so i = 0 fills acEditSelectTaggedGlyphs1. With
  // two descriptions in the snapshot, the first two items show them and the other three keep their
  // default names.
  for (size_t i = 0; i < defaults.size(); ++i) {
    const std::string name = "acEditSelectTaggedGlyphs" + std::to_string(i + 1);
    m.Enable(name, f.FontAvailable);
    m.Items[name].Caption = i < s.TagDescriptions.size() ? s.TagDescriptions[i] : defaults[i];
  }
  m.Enable("acEditSelectTaggedGlyphs0", f.OverviewActive);
  // An overview deletes its selected glyphs; a glyph window needs a valid glyph and the snapshot's
  // consent.
  m.Enable("acEditDelete", overview ? s.SelectedGlyphs > 0 : (f.GlyphValid && s.CanDelete));
  for (const char* n : {"acEditSelectAll", "acEditClearSelection", "acEditInvertSelection"})
    m.Enable(n, overview || f.GlyphValid);
  m.Enable("acEditSelectComposites", overview);
  // Nothing is written here outside an overview, so the submenu then has no entry from this line.
  if (overview) m.Enable("miEditSelectTaggedGlyphs", true);
  if (f.GlyphValid) {
    m.Check("acViewDrawModeColorAuto", s.GlyphDrawMode == TGlyphDrawMode::gdmColorIfAvailable);
    m.Check("acViewDrawModeColorCOLR", s.GlyphDrawMode == TGlyphDrawMode::gdmColorCOLR);
    m.Check("acViewDrawModeColorSVG", s.GlyphDrawMode == TGlyphDrawMode::gdmColorSVG);
    m.Check("acViewDrawModeMono", s.GlyphDrawMode == TGlyphDrawMode::gdmMonochrome);
  }
  // Either outline mode counts as the monochrome one, so one of the three color mode items is
  // checked whenever contours, points or a known color format are edited.
  m.Check("acViewColorModeMono", f.ContourMode || f.PointMode);
  m.Check("acViewColorModeCOLR", f.ColorCOLR);
  m.Check("acViewColorModeSVG", f.ColorSVG);
  m.Check("acViewModePoint", f.PointMode);
  m.Check("acViewModeContour", f.ContourMode);

  // ---- the Glyph menu and the tool buttons
  m.Enable("acGlyphClearGlyph", f.GlyphsSelected || f.ColorEdit || f.OutlineNotEmpty);
  for (const char* n : {"acGlyphDecomposeComponents", "acGlyphDecomposePathDecorations", "acGlyphFlattenOutlines",
                        "miEditConvertContours", "acGlyphConvertContoursQuadratic", "acGlyphConvertContoursCubic"})
    m.Enable(n, f.GlyphsSelected || f.OutlineNotEmpty);
  for (const char* n : {"acGlyphOptimizeContours", "acGlyphMSIContoursMerge", "acGlyphMSIContoursExclusion",
                        "acGlyphMSIContoursIntersect"})
    m.Enable(n, f.ContourOps);
  // These point tools need point mode on a master layer with an outline, but no selected point;
  // the commands in the next line need one as well.
  for (const char* n : {"btnPointsForceG1", "btnPointsForceAlign", "btnPointsForceHarmonize", "btnPointsForceRound"})
    m.Enable(n, f.PointTools);
  for (const char* n : {"acGlyphCurveOn", "acGlyphCurveOff", "acGlyphInsertPoints"}) m.Enable(n, f.PointsSelected);
  for (const char* n : {"miEditCompositesNew", "acGlyphCompositesAuto", "acGlyphCompositesAnchor",
                        "acGlyphCompositesAnchorEx", "acGlyphCompositesCC", "btnCompositesNew", "acGlyphCustomFormula"})
    m.Enable(n, f.GlyphsSelected || f.MasterLayer);
  m.Enable("acToolsImportImage", f.MasterLayer);
  m.Enable("acToolsSaveSVG", f.GlyphsSelected || f.LayerValid);
  m.Enable("acGlyphInsertComponent", f.InsertComponent);
  for (const char* n : {"btnSearchList", "acFontInsertCharacter", "acFontInsertGlyphs"}) m.Enable(n, f.OverviewActive);
  for (const char* n : {"miViewModeSelection", "acViewModePoint", "acViewModeContour", "miViewModeColor",
                        "acViewColorModeMono", "acViewColorModeCOLR", "acViewColorModeSVG"})
    m.Enable(n, f.GlyphValid);
  m.Enable("acGlyphChangeDirection", f.ChangeDirection);
  // Removing a decoration changes the outline and so needs a master layer. Going to its source,
  // below, asks for point mode and a decorated point but no master layer.
  m.Enable("acGlyphPathDecorationRemove", f.MasterLayer && f.PointMode && s.DecorationAtSelectedPoint);
  for (const char* n : {"acGlyphPathDecorationAddCorner", "acGlyphPathDecorationAddCap"})
    m.Enable(n, f.MasterLayer && f.PointMode);
  m.Enable("acGlyphPathDecorationGoToSource", f.PointMode && s.DecorationAtSelectedPoint);
  for (const char* n : {"miInsertFreeDraw", "miInsertContour", "btnNewRectangle", "btnNewEllipse", "btnFreeDraw",
                        "btnNewContour"})
    m.Enable(n, f.MasterLayer);
  for (const char* n : {"btnFlip", "btnMirror", "btnRotateLeft", "btnRotateRight", "btnMSIKnife"})
    m.Enable(n, f.OutlineNotEmpty);
  m.Enable("btnBringToFront", f.BringToFront);
  m.Enable("btnSendToBack", f.SendToBack);
  m.Enable("btnBringForward", f.BringForward);
  m.Enable("btnSendBackward", f.SendBackward);
  for (const char* n : {"btnAlignLeft", "btnAlignCenter", "btnAlignRight", "btnAlignTop", "btnAlignMiddle",
                        "btnAlignBottom"})
    m.Enable(n, f.Align);
  m.Enable("btnDistributeHorizontally", f.Distribute);
  m.Enable("btnDistributeVertically", f.Distribute);
  // The menu item and the button stand for the same tool and are checked together.
  const bool penTool = glyphActive && mode == GM::GM_UserDefinedContour;
  m.Check("miInsertContour", penTool);
  m.Check("btnNewContour", penTool);

  // ---- the Font and Tools menus
  for (const char* n :
       {"acFontProperties", "acFontInformation", "acFontOpenTypeDesigner", "acFontAnchorManager", "acFontUVS", "acFontTestTTFOTF",
        "acFontTestWOFF", "acFontInstall", "acFontValidate", "acToolsSortRecommended", "acToolsSortUnicode",
        "acToolsSortName", "acToolsSortGlyphType", "acToolsSortAlpha", "acToolsSortFromFile",
        "acToolsGlyphTransformer", "acToolsAutoMetrics", "acToolsAutoKern", "acToolsGlyphNamesClear",
        "acToolsGlyphNamesGenerate", "acToolsGlyphNamesEdit", "acToolsGlyphNamesSearchReplace",
        "acToolsExportGlyphProperties"})
    m.Enable(n, f.FontAvailable);
  // The two conversions exclude each other: a symbol font can go to Unicode, any other font to
  // symbol.
  m.Enable("acToolsConvertFontToUnicode", f.FontAvailable && s.IsSymbolFont);
  m.Enable("acToolsConvertFontToSymbol", f.FontAvailable && !s.IsSymbolFont);

  // ---- the clipboard
  bool cut = false, copy = false, paste = false, pasteSpecial = false;
  // In an overview cut and copy stand or fall together, so AllowCut without AllowCopy enables
  // neither. A glyph window takes each by itself and has no special paste. For any other state all
  // four stay off.
  if (overview) {
    cut = copy = s.AllowCut && s.AllowCopy;
    paste = s.AllowPaste;
    pasteSpecial = s.AllowPasteSpecial;
  } else if (glyphActive) {
    cut = s.AllowCut;
    copy = s.AllowCopy;
    paste = s.AllowPaste;
  }
  m.Enable("acEditCut", cut);
  m.Enable("acEditCopy", copy);
  m.Enable("acEditPaste", paste);
  m.Enable("acEditPasteSpecial", pasteSpecial);

  // ---- what the document cannot do stays disabled
  if (!s.EditCommands && !s.ClipboardCommands)
    for (const char* n : {"acEditCut", "acEditCopy", "acEditPaste", "acEditPasteSpecial"}) m.Enable(n, false);
  // These calls can only disable, so they must follow the blocks that enable the same names. The
  // tag items are written out from 0 to 5; a further default tag name would need its item added
  // here.
  if (!s.EditCommands)
    for (const char* n : {"acEditDelete", "acEditSelectAll", "acEditSelectComposites", "acEditSelectTaggedGlyphs0",
                          "acEditSelectTaggedGlyphs1", "acEditSelectTaggedGlyphs2", "acEditSelectTaggedGlyphs3",
                          "acEditSelectTaggedGlyphs4", "acEditSelectTaggedGlyphs5", "acEditClearSelection",
                          "acEditInvertSelection", "miEditSelectTaggedGlyphs"})
      m.Enable(n, false);
  if (!s.CanFind)
    for (const char* n : {"acSearchNext", "acSearchPrevious", "btnSearchList"}) m.Enable(n, false);
  if (!s.CanCompleteComposites)
    for (const char* n : {"miEditCompositesNew", "acGlyphCompositesAuto", "acGlyphCompositesAnchor",
                          "acGlyphCompositesAnchorEx", "acGlyphCompositesCC", "btnCompositesNew"})
      m.Enable(n, false);

  // ---- undo and redo
  std::string undoCaption = TranslateSnippet(GlobalTextUndo);
  std::string redoCaption = TranslateSnippet(GlobalTextRedo);
  bool undo = false, redo = false;
  if (f.FontAvailable) {
    // While a contour is drawn with the pen, undo and redo are off and their captions stay without
    // a step name.
    const bool pen = glyphActive && (mode == GM::GM_UserDefinedContour || mode == GM::GM_UserDefinedContourDragging);
    undo = s.CanUndo && !pen;
    redo = s.CanRedo && !pen;
    // The name of the step is appended only when the command is enabled; otherwise the bare
    // translated word is shown.
    if (undo) undoCaption += " " + s.UndoName;
    if (redo) redoCaption += " " + s.RedoName;
  }
  if (glyphActive && (mode == GM::GM_FreeDrawStart || mode == GM::GM_FreeDrawStarted || mode == GM::GM_FreeDrawRestart))
    undo = redo = false;
  m.Enable("acEditUndo", undo);
  m.Items["acEditUndo"].Caption = undoCaption;
  m.Enable("acEditRedo", redo);
  // The caption is set after Enable and goes into the same entry.
  m.Items["acEditRedo"].Caption = redoCaption;

  // ---- theme and complete composites
  m.Check("acThemeAuto", s.ThemeMode == 0);
  // One value drives the four theme items, so at most one is checked; a value outside 0 to 3
  // checks none.
  m.Check("acThemeLight", s.ThemeMode == 1);
  m.Check("acThemeDark", s.ThemeMode == 2);
  m.Check("acThemeWindows", s.ThemeMode == 3);
  static const char* const kVariants[] = {"btnCompositesNewAuto", "btnCompositesNewAnchor",
                                          "btnCompositesNewAnchorEx", "btnCompositesNewCC"};
  // The setting is turned into an action whose number is used as an index into kVariants, so that
  // table must keep the order of the enumeration. An unknown setting falls back to the automatic
  // variant.
  const int chosen = static_cast<int>(CompleteCompositesFromSetting(s.CompleteCompositesAction));
  for (int i = 0; i < 4; ++i) m.Check(kVariants[i], i == chosen);
  return m;
}

// Makes a hint fit one line in two passes: line breaks become spaces, then double spaces are
// reduced.
std::string CleanStatusText(const std::string& aText) {
  const std::string trimmed = Trim(aText);
  std::string joined;
  joined.reserve(trimmed.size());
  for (size_t i = 0; i < trimmed.size(); ++i) {
    // Only a carriage return followed by a line feed counts as a break; the pair gives one space
    // and the index skips its second half. Either character alone is copied unchanged.
    if (trimmed[i] == '\r' && i + 1 < trimmed.size() && trimmed[i + 1] == '\n') {
      joined += ' ';
      ++i;
    } else {
      joined += trimmed[i];
    }
  }
  std::string result;
  result.reserve(joined.size());
  for (size_t i = 0; i < joined.size(); ++i) {
    result += joined[i];
    // Spaces are reduced pair by pair in a single pass: two become one, while three or four become
    // two.
    if (joined[i] == ' ' && i + 1 < joined.size() && joined[i + 1] == ' ') ++i;
  }
  return result;
}

// Large factors are shown as whole percents, others with two decimals. The two callers differ just
// at the limit: 9.99 gives 999% from an event and 999.00% otherwise.
std::string FormatZoomFactor(double aFactor, bool aFromEvent) {
  const bool whole = aFromEvent ? aFactor >= 9.99 : aFactor > 9.99;
  const double percent = aFactor * 100.0;
  if (whole) return std::to_string(static_cast<long long>(std::llround(percent))) + "%";
  // Two decimals, invariant: "." whatever the locale.
  const long long hundredths = std::llround(percent * 100.0);
  // Working on whole hundredths of a percent avoids a locale's decimal sign. A factor of 0.125 is
  // 12.5 percent, so hundredths is 1250, units 12 and rest 50, giving 12.50%.
  const long long units = hundredths / 100, rest = std::llabs(hundredths % 100);
  // Integer division loses the sign when units is 0, so it is put back by hand: -50 hundredths
  // gives -0.50%.
  std::string text = (hundredths < 0 && units == 0 ? "-" : "") + std::to_string(units) + ".";
  // A rest below 10 needs a leading zero, or 5 hundredths would read as 50.
  if (rest < 10) text += '0';
  return text + std::to_string(rest) + "%";
}

// Reads a percentage, with or without the sign, back into a factor: 150% and 150 both give 1.5.
double ParseZoomFactor(const std::string& aText) {
  std::string text = Trim(aText);
  if (!text.empty() && text.back() == '%') text.pop_back();
  double value = 0;
  // Text that is no number, or one that is infinite or not a number, is reported as -1.
  if (!TryStrToFloatInvariant(text, value) || !std::isfinite(value)) return -1;
  return value / 100.0;
}

// An overview's zoom is a whole number, not a factor, so nothing is divided here. The result tells
// whether the text could be read; the range of the value is left to the caller.
bool ParseOverviewZoom(const std::string& aText, int32_t& aValue) {
  std::string text = Trim(aText);
  if (!text.empty() && text.back() == '%') text.pop_back();
  // The second Trim removes a space that stood before the percent sign, so "48 %" is read as 48.
  return TryStrToInt(Trim(text), aValue);
}

// Settings count from 1. The value 1 has no case of its own and reaches the automatic action
// through the default, as do 0 and unknown values.
TCompleteCompositesAction CompleteCompositesFromSetting(int32_t aValue) {
  switch (aValue) {
    case 2: return TCompleteCompositesAction::ccAnchorBased;
    case 3: return TCompleteCompositesAction::ccAnchorBasedReposition;
    case 4: return TCompleteCompositesAction::ccCompositeData;
    default: return TCompleteCompositesAction::ccAuto;
  }
}

// This is the inverse of CompleteCompositesFromSetting as long as the enumeration counts from 0 in
// the order of its cases; reordering it would change the meaning of stored settings.
int32_t CompleteCompositesToSetting(TCompleteCompositesAction aAction) { return static_cast<int32_t>(aAction) + 1; }

TCompatibilityOptions ToggleCompatibilityOption(TCompatibilityOptions aOptions, TCompatibilityOption aOption) {
  using C = TCompatibilityOption;
  // Switching an option off removes just that one; copVisible and the others stay as they were.
  if (aOptions.Contains(aOption)) return aOptions.Exclude(aOption);
  // Switching any option on also turns on copVisible, so that the choice shows. copAllMasters and
  // copIncompatible exclude each other: with copVisible and copIncompatible set, toggling
  // copAllMasters leaves copVisible and copAllMasters.
  aOptions.Include(aOption).Include(C::copVisible);
  if (aOption == C::copAllMasters) aOptions.Exclude(C::copIncompatible);
  if (aOption == C::copIncompatible) aOptions.Exclude(C::copAllMasters);
  return aOptions;
}

// Alpha is the percentage of 255, rounded: 10% is 25.5 and becomes 26, 40% is 102. The -1 marks
// the entry for no fill, which lies outside the range of real alpha values.
const std::vector<TFillItem>& FillItems() {
  static const std::vector<TFillItem> kItems = {
      {"miFillNone", "No Fill", -1},          {"miFill5", "5% Opacity", 13},   {"miFill10", "10% Opacity", 26},
      {"miFill20", "20% Opacity", 51},        {"miFill40", "40% Opacity", 102}, {"miFillSolid", "Solid", 255},
  };
  return kItems;
}

// Without a fill the entry with the negative alpha is chosen whatever aAlpha says. With one the
// alpha must match exactly, so 102 gives miFill40 while 100 gives null and no item is checked.
const char* CheckedFillItem(bool aFilled, int32_t aAlpha) {
  for (const TFillItem& item : FillItems())
    if (aFilled ? item.Alpha == aAlpha : item.Alpha < 0) return item.Name;
  return nullptr;
}

// The position of a name decides its menu item, the first one going to acEditSelectTaggedGlyphs1,
// so reordering the list moves the captions.
const std::vector<std::string>& DefaultTagNames() {
  static const std::vector<std::string> kNames = {"Important", "Incomplete", "Completed", "Review", "Workspace"};
  return kNames;
}

}  // namespace vc
