// The main window's action catalogue, its menus and toolbars, the Find
// panel, and the Edit, Find and tab commands.

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/chrome_tabs.h"
#include "app/main_frm.h"
#include "app/undo_redo_dropdown.h"
#include "runtime/utils_exceptionhandler.h"
#include "runtime/utils_numbers.h"

namespace vc {

namespace {

}  // namespace

// Builds the table on the first call and returns a reference to that same vector afterwards, so
// callers may keep the reference. The name in each entry is the key that ties things together:
// CreateActions registers the action under it, and menus, toolbars and Connect find it again by
// that text. Renaming an entry means changing its name in those places too, because a mismatch is
// discovered only at run time, if at all.
const std::vector<TActionDef>& ActionCatalogue() {
  // The fields are positional: name, category, caption, hint, shortcuts, checkable. Several
  // shortcuts are separated by semicolons, so "Ctrl+Y;Ctrl+Shift+Z" gives Redo two key sequences,
  // and an empty string gives none. The category is stored on the action but does not decide its
  // menu: acToolsGridOptions has category Tools and sits in the View menu's Grid submenu. Captions
  // hold non-ASCII characters such as the ellipsis and are therefore decoded as UTF-8.
  static const std::vector<TActionDef> kCatalogue = {
      // ---- Edit
      {"acEditUndo", "Edit", "&Undo", "", "Ctrl+Z", false},
      {"acEditRedo", "Edit", "&Redo", "", "Ctrl+Y;Ctrl+Shift+Z", false},
      {"acEditRepeat", "Edit", "Repeat", "", "Ctrl+R", false},
      {"acEditCut", "Edit", "Cu&t", "Cut to clipboard", "Ctrl+X;Shift+Del", false},
      {"acEditCopy", "Edit", "&Copy", "Copy to clipboard", "Ctrl+C", false},
      {"acEditPaste", "Edit", "&Paste", "Paste from clipboard", "Ctrl+V;Shift+Ins", false},
      {"acEditPasteSpecial", "Edit", "Paste &Special…", "Paste special from clipboard", "Ctrl+Alt+V", false},
      {"acEditDelete", "Edit", "&Delete", "Delete selection", "Del", false},
      {"acEditSelectAll", "Edit", "Select &All", "Select all", "Ctrl+A", false},
      {"acEditSelectComposites", "Edit", "Select C&omposites", "Select all composite glyphs", "", false},
      {"acEditSelectTaggedGlyphs0", "Edit", "No Tag", "", "", false},
      {"acEditSelectTaggedGlyphs1", "Edit", "Important", "", "", false},
      {"acEditSelectTaggedGlyphs2", "Edit", "Incomplete", "", "", false},
      {"acEditSelectTaggedGlyphs3", "Edit", "Completed", "", "", false},
      {"acEditSelectTaggedGlyphs4", "Edit", "Review", "", "", false},
      {"acEditSelectTaggedGlyphs5", "Edit", "Workspace", "", "", false},
      {"acEditClearSelection", "Edit", "C&lear Selection", "Clear selection", "Ctrl+U", false},
      {"acEditInvertSelection", "Edit", "I&nvert Selection", "Invert selection", "Ctrl+T", false},
      {"acSearch", "", "&Find…", "Find a glyph", "Ctrl+F", false},
      {"acSearchNext", "", "Find Ne&xt", "Find next matching glyph", "F3", false},
      {"acSearchPrevious", "", "Find Previous", "Find previous matching glyph", "Shift+F3", false},
      // ---- Window
      {"acTabNext", "Window", "Next Tab", "", "Ctrl+Tab", false},
      {"acTabPrevious", "Window", "Previous Tab", "", "Ctrl+Shift+Tab", false},
      {"acLayerNext", "Window", "Next Layer", "", "Alt+.", false},
      {"acLayerPrevious", "Window", "Previous Layer", "", "Alt+,", false},
      {"acWindowClose", "Window", "&Close", "", "Ctrl+F4;Ctrl+W", false},
      {"acWindowRestoreOverviewSplitter", "Window", "Restore Overview Splitter", "", "Ctrl+L", false},
      // ---- File
      {"acFileNewProject", "File", "&New Project…", "Create a new font project", "Ctrl+N", false},
      {"acFileOpenFont", "File", "&Open…", "Open a font or project", "Ctrl+O", false},
      {"acFileOpenInstalledFont", "File", "Open &Installed Font…", "Open an installed font", "Ctrl+I", false},
      {"acFileReopenClear", "File", "Clear recent file lists", "", "", false},
      {"acFileClose", "File", "&Close", "Close current project", "", false},
      {"acFileCloseAll", "File", "C&lose All", "Close all projects", "", false},
      {"acFileSaveProject", "File", "&Save Project", "Save current project", "Ctrl+S", false},
      {"acFileSaveProjectAs", "File", "Save Pro&ject As…", "Save current project as", "", false},
      {"acFileSaveAll", "File", "Sa&ve All", "Save all projects", "Ctrl+Shift+S", false},
      {"acFileExportSettings", "File", "Export &Settings…", "Show and change export settings", "Ctrl+E", false},
      {"acFileExportTTF", "File", "&Desktop Font (ttf/otf)", "Export the font project as .ttf or .otf font file",
       "Ctrl+Shift+E", false},
      {"acFileExportTTFAs", "File", "Desktop Font As (ttf/otf)…",
       "Export the font project as .ttf or .otf with the export settings dialog", "", false},
      {"acFileExportWoff", "File", "&Web Font (woff/woff2)", "Export the font project as .woff or .woff2 font file",
       "Ctrl+Shift+W", false},
      {"acFileExportWoffAs", "File", "Web Font As (woff/woff2)…",
       "Export the font project as .woff or .woff2 with the export settings dialog", "", false},
      {"acFileExportAllFormats", "File", "&All Formats", "Export all", "Ctrl+Shift+A", false},
      {"acFileExportAsGlyphs", "File", "&Glyphs Source File…", "Save current font as Glyphs source file", "", false},
      {"acFileExportAsUFO", "File", "&UFO…", "Save current font as Unified Font Object", "", false},
      {"acFileExportDesignspace", "File", "Designspace and UFOs…",
       "Save current variable font as designspace and UFOs", "", false},
      {"acFileExportAllFontsTTF", "File", "&Desktop Font (ttf/otf)", "Export all fonts as .ttf or .otf font file", "",
       false},
      {"acFileExportAllFontsWoff", "File", "&Web Font (woff/woff2)", "Export all fonts as .woff or .woff2 font file",
       "", false},
      {"acFileExportAllFontsAllFormats", "File", "&All Formats", "Export all fonts in all formats", "", false},
      {"acFilePrint", "File", "&Print…", "Print", "Ctrl+P", false},
      {"acFileExit", "File", "E&xit", "", "", false},
      // ---- Glyph
      {"acGlyphInsertComponent", "Glyph", "Insert &Component…",
       "Insert a glyph as a component (composite glyph member)", "", false},
      {"acGlyphInsertPoints", "Glyph", "Insert &Points", "Add points to contours", "", false},
      {"acGlyphCompositesAuto", "Glyph", "&Auto (recommended)",
       "Uses anchor based wherever possible, the remaining glyphs will be processed through complete composites.", "",
       false},
      {"acGlyphCompositesAnchor", "Glyph", "Anchor &Based", "Create and use anchors to make composite glyphs", "",
       false},
      {"acGlyphCompositesAnchorEx", "Glyph", "Anchor Based &Reposition",
       "Forces new anchors to be used to make composite glyphs", "", false},
      {"acGlyphCompositesCC", "Glyph", "&Composite Data",
       "Generates composites based on definitions from CompositeData.xml", "", false},
      {"acGlyphDecomposeComponents", "Glyph", "&Components", "Decompose composite glyphs into outline contours", "",
       false},
      {"acGlyphDecomposePathDecorations", "Glyph", "Path &Decorations",
       "Decompose corner, cap, and segment components into outlines", "", false},
      {"acGlyphDecomposeMask", "Glyph", "&Mask", "Bake the mask flag on the selected paths into geometry", "", false},
      {"acGlyphDecomposeStroke", "Glyph", "&Stroke", "Expand the selected stroked paths into envelope contours", "",
       false},
      {"acGlyphPathDecorationDecompose", "Glyph", "Selected Co&rner",
       "Decompose the corner component on the selected point into outline geometry", "", false},
      {"acGlyphFlattenOutlines", "Glyph", "Flatten &Outlines (everything)",
       "Decompose components, path decorations, strokes, and masks in one step", "", false},
      {"acGlyphCustomFormula", "Glyph", "Custom F&ormula…", "Rebuild composite out of formula", "", false},
      {"acGlyphClearGlyph", "Glyph", "Clear Glyph", "Make empty", "Ctrl+Del", false},
      {"acGlyphConvertContoursQuadratic", "Glyph", "Convert to &Quadratic (TrueType based Outlines)", "", "", false},
      {"acGlyphConvertContoursCubic", "Glyph", "Convert to &Cubic (CFF based Outlines)", "", "", false},
      {"acGlyphChangeDirection", "Glyph", "Change Contour D&irection", "Change contour direction", "", false},
      {"acGlyphOptimizeContours", "Glyph", "Optimi&ze Contours", "Optimize contours", "", false},
      {"acGlyphMSIContoursMerge", "Glyph", "&Union", "Get union of contours", "", false},
      {"acGlyphMSIContoursIntersect", "Glyph", "&Intersection", "Get intersection of contours", "", false},
      {"acGlyphMSIContoursExclusion", "Glyph", "&Exclusion", "Get exclusion of contours", "", false},
      {"acGlyphCurveOn", "Glyph", "&On Curve", "Set selected points on-curve", "", false},
      {"acGlyphCurveOff", "Glyph", "O&ff Curve", "Set selected points off-curve", "", false},
      {"acGlyphPathDecorationAddCorner", "Glyph", "Add &Corner Component…",
       "Add a corner component to the selected on-curve point", "", false},
      {"acGlyphPathDecorationAddCap", "Glyph", "Add Ca&p Component…",
       "Add a cap component to the selected on-curve point", "", false},
      {"acGlyphPathDecorationRemove", "Glyph", "&Remove Decoration",
       "Remove the path decoration on the selected point", "", false},
      {"acGlyphPathDecorationGoToSource", "Glyph", "&Go to Source Glyph", "Open the glyph used as decoration source",
       "", false},
      // ---- Background
      {"acBackgroundSetAs", "Background", "Set as Background", "Set the selected contours as background", "Ctrl+J",
       false},
      {"acBackgroundAddTo", "Background", "Add to Background", "Add the selected contours to background",
       "Ctrl+Shift+J", false},
      {"acBackgroundClear", "Background", "Clear Background", "Clear background", "Ctrl+Shift+M", false},
      {"acBackgroundSwap", "Background", "Swap with Background", "Swap layer with background", "Ctrl+M", false},
      {"acBackgroundShow", "Background", "Show Background", "Show background layer behind main outline", "", true},
      {"acBackgroundNodesShow", "Background", "Show Background Nodes", "Show nodes on the background layer (J)", "",
       true},
      {"acBackgroundSnapTo", "Background", "Snap to Background", "", "", true},
      // ---- Font
      {"acFontInsertCharacter", "Font", "Insert Ch&aracters…", "Insert characters", "", false},
      {"acFontInsertGlyphs", "Font", "Insert &Glyphs…", "Insert glyphs", "", false},
      {"acFontProperties", "Font", "&Properties…", "Font properties", "Alt+Return", false},
      {"acFontInformation", "Font", "&Information", "Font information", "", false},
      {"acFontOpenTypeDesigner", "Font", "&OpenType Designer…",
       "OpenType Designer: Edit Kerning and OpenType Layout Features", "Ctrl+F8", false},
      {"acFontAnchorManager", "Font", "&Anchor Manager…", "", "", false},
      {"acFontUVS", "Font", "&Unicode Variation Sequences…", "", "", false},
      {"acFontValidate", "Font", "&Validate…", "Validate", "", false},
      {"acFontTestTTFOTF", "Font", "Test &Desktop Font (ttf/otf)", "Test current font as TTF/OTF", "F5", false},
      {"acFontTestWOFF", "Font", "Test &Web Font (woff/woff2)", "Test current font as WOFF", "Ctrl+F5", false},
      {"acFontInstall", "Font", "I&nstall…", "Install current font", "", false},
      // ---- Tools
      {"acToolsGlyphTransformer", "Tools", "&Glyph Transformer…", "Open the Glyph Transformer", "", false},
      {"acToolsAutoMetrics", "Tools", "A&utoMetrics…", "Open AutoMetrics", "", false},
      {"acToolsAutoKern", "Tools", "Auto &Kern…", "AutoKern", "", false},
      {"acToolsImportImage", "Tools", "&Import Artwork…", "Import image", "", false},
      {"acToolsSaveSVG", "Tools", "&Save as SVG…", "Save glyph outlines as SVG", "", false},
      {"acToolsConvertFontToUnicode", "Tools", "Convert to &Unicode Font", "", "", false},
      {"acToolsConvertFontToSymbol", "Tools", "Convert to &Symbol Font", "", "", false},
      {"acToolsSortRecommended", "Tools", "&Design Mode", "", "", false},
      {"acToolsSortUnicode", "Tools", "&Unicode Code-points", "", "", false},
      {"acToolsSortName", "Tools", "&Name", "", "", false},
      {"acToolsSortGlyphType", "Tools", "&Glyph Type", "", "", false},
      {"acToolsSortAlpha", "Tools", "&Alphanumeric", "", "", false},
      {"acToolsSortFromFile", "Tools", "&From File…", "", "", false},
      {"acToolsGlyphNamesClear", "Tools", "&Clear", "", "", false},
      {"acToolsGlyphNamesGenerate", "Tools", "&Generate", "", "", false},
      {"acToolsGlyphNamesEdit", "Tools", "&Edit…", "", "", false},
      {"acToolsGlyphNamesSearchReplace", "Tools", "&Find and Replace…", "", "", false},
      {"acToolsExportGlyphProperties", "Tools", "Export Glyph Properties…", "", "", false},
      {"acToolsExtractFromTTC", "Tools", "&Extract from Collection…",
       "Extract TrueType fonts from TrueType collection", "", false},
      {"acToolsLaunchShelfkeeper", "Tools", "&Shelfkeeper", "", "Ctrl+F10", false},
      {"acToolsLaunchFontsFolder", "Tools", "&Fonts Folder", "", "Ctrl+F11", false},
      {"acToolsLaunchCharacterMap", "Tools", "&Character Map", "", "Ctrl+F12", false},
      {"acToolsLaunchCustom1", "Tools", "Custom 1", "", "", false},
      {"acToolsLaunchCustom2", "Tools", "Custom 2", "", "", false},
      {"acToolsLaunchCustom3", "Tools", "Custom 3", "", "", false},
      {"acToolsConfigureExternals", "Tools", "Configure &Externals…", "", "", false},
      {"acToolsAutoUpdateMetrics", "Tools", "Auto Update Metrics", "", "", true},
      {"acToolsTags", "Tools", "Tags Settings…", "Change tag name and color", "", false},
      {"acToolsOptions", "Tools", "&Options…", "Vellumcraft options", "", false},
      {"acToolsGridOptions", "Tools", "&Grid Options…", "Change grid options", "", false},
      {"acToolsGuideLinesOptions", "Tools", "Guide&lines Settings…", "Change guideline settings", "", false},
      {"acToolsMetricsOptions", "Tools", "&Metrics Options…", "Change metrics and reference lines options", "",
       false},
      // ---- Help
      {"acHelpContents", "Help", "&Contents and Index", "Show helpfile", "F1", false},
      {"acHelpUserManual", "Help", "User &Manual", "", "", false},
      {"acHelpQuillmarkWebSite", "Help", "&Quillmark Web Site", "Visit our web site", "", false},
      {"acHelpOnlineSupport", "Help", "&Online Support", "Go to our online forum for support", "", false},
      {"acHelpAbout", "Help", "&About", "Show about box", "", false},
      // ---- Toolbars, panels, theme
      {"acToolbarsStandard", "Toolbars", "&Standard", "The main toolbar", "", true},
      {"acToolbarsTools", "Toolbars", "&Tools", "The tools toolbar", "", true},
      {"acToolbarsDrawing", "Toolbars", "&Drawing", "The drawing toolbar", "", true},
      {"acToolbarsOverview", "Toolbars", "&Overview", "The overview toolbar", "", true},
      {"acToolbarsGlyph", "Toolbars", "&Glyph", "The glyph toolbar", "", true},
      {"acToolbarsGrid", "Toolbars", "G&rid", "The grid toolbar", "", true},
      {"acToolbarsAlignment", "Toolbars", "&Align or Distribute", "The align and distribute toolbar", "", true},
      {"acToolbarsStatusbar", "Toolbars", "Stat&us bar", "The status bar", "", true},
      {"acToolbarsTabbar", "Toolbars", "Ta&b bar", "The tab bar", "", true},
      {"acToolbarsLock", "Toolbars", "&Lock Docked Toolbars", "Lock all docked toolbars", "", true},
      {"acPanelsFontProperties", "Panels", "&Font Properties", "The font properties panel", "Ctrl+F2", true},
      {"acPanelsMasters", "Panels", "&Masters and Layers", "The masters and layers panel", "Ctrl+F6", true},
      {"acPanelsVariations", "Panels", "Va&riations", "The variations panel", "Ctrl+F7", true},
      {"acPanelsGlyphProperties", "Panels", "&Glyph Properties", "The glyph properties panel", "F4", true},
      {"acPanelsTransformation", "Panels", "&Transform", "The transform panel", "F6", true},
      {"acPanelsValidation", "Panels", "&Validation", "The validation panel", "F7", true},
      {"acPanelsPreview", "Panels", "Previe&w", "The preview panel", "F8", true},
      {"acPanelsAnchors", "Panels", "&Anchors", "The anchors panel", "Shift+F4", true},
      {"acPanelsPalette", "Panels", "&Palette", "The palette panel", "Shift+F2", true},
      {"acThemeAuto", "View.Theme", "&Auto", "Use light or dark theme based on the desktop's settings", "", true},
      {"acThemeLight", "View.Theme", "&Light", "Set the light theme", "", true},
      {"acThemeDark", "View.Theme", "&Dark", "Set the dark theme", "", true},
      {"acThemeWindows", "View.Theme", "&System", "Use the desktop's own style and colours", "", true},
      // ---- View
      {"acViewModeContour", "View", "&Contour", "Contour mode", "", true},
      {"acViewModePoint", "View", "&Point", "Point mode", "", true},
      {"acViewZoomIn", "View", "Zoom &In", "Zoom in", "Ctrl+=", false},
      {"acViewZoomOut", "View", "Zoom &Out", "Zoom out", "Ctrl+-", false},
      {"acViewZoomReset", "View", "Zoom &Reset", "Fit to Window", "Ctrl+0", true},
      {"acViewZoomToSelection", "View", "&Zoom to Selection", "Zoom to selected", "", false},
      {"acViewDrawModeColorAuto", "View", "&Auto", "Shows color glyphs if available", "", true},
      {"acViewDrawModeMono", "View", "&Monochrome", "", "", true},
      {"acViewDrawModeColorCOLR", "View", "&Color COLR", "", "", true},
      {"acViewDrawModeColorSVG", "View", "Color &SVG", "", "", true},
      {"acViewColorModeMono", "View", "Monochrome", "", "", true},
      {"acViewColorModeCOLR", "View", "Color COLR", "", "", true},
      {"acViewColorModeSVG", "View", "Color SVG", "", "", true},
      {"acViewFillOutline", "View", "&Fill Outline", "Fill outlines", "Ctrl+H", false},
      {"acViewShowConnections", "View", "Show Connection Lines", "Show connection lines between points", "", true},
      {"acViewShowContourDirection", "View", "Show Contour Direction", "Show contour direction arrow at start point",
       "", true},
      {"acViewShowCurvatureComb", "View", "Show Curvature Comb", "Show curvature comb visualization on curves", "",
       true},
      {"acViewRulers", "View", "Show Rulers", "Show rulers", "", true},
      {"acViewScrollbars", "View", "Show Scrollbars", "Show scrollbars", "", true},
      {"acViewPointsSnapTo", "View", "Snap to Points", "", "", true},
      {"acViewShowGrid", "View", "Show &Grid", "Show grid", "", true},
      {"acViewSnapToGrid", "View", "Sna&p to Grid", "Snap to grid", "", true},
      {"acViewShowGuidelines", "View", "Show G&uidelines", "Show guidelines", "", true},
      {"acViewLockGuidelines", "View", "&Lock Guidelines", "Lock guidelines", "", true},
      {"acViewSnapToGuidelines", "View", "S&nap to Guidelines", "Snap to guidelines", "", true},
      {"acViewShowMetrics", "View", "Show &Metrics", "Show metrics and reference lines", "", true},
      {"acViewLockMetrics", "View", "Lock M&etrics", "Lock metrics", "", true},
      {"acViewShowAnchors", "View", "Show &Anchors", "", "", true},
      {"acViewLockAnchors", "View", "Loc&k Anchors", "", "", true},
      // ---- Drawing
      {"acDrawingTextTool", "Drawing", "Text Tool", "Type text inside the glyph edit panel", "", true},
      // ---- Hidden: Ctrl+1 … Ctrl+5 tag the glyph of the glyph window
      {"acHiddenTag1", "Hidden", "Hidden", "", "Ctrl+1", false},
      {"acHiddenTag2", "Hidden", "Hidden", "", "Ctrl+2", false},
      {"acHiddenTag3", "Hidden", "Hidden", "", "Ctrl+3", false},
      {"acHiddenTag4", "Hidden", "Hidden", "", "Ctrl+4", false},
      {"acHiddenTag5", "Hidden", "Hidden", "", "Ctrl+5", false},
  };
  return kCatalogue;
}

namespace {

// Toolbar and menu items that are not catalogue actions: name, caption,
// hint, checkable.
struct TButtonDef {
  // Key in fActions and object name of the action. It shares one name space with the catalogue,
  // the fill items, the menus and the toolbar drop-downs; a repeated name would take over the
  // lookup from the earlier action.
  const char* Name;
  // Decoded as UTF-8; an ampersand marks the mnemonic letter in menus.
  const char* Caption;
  // May be empty but not null, since CreateActions looks at its first character. An empty hint
  // leaves tooltip and status tip unset.
  const char* Hint;
  // Whether the action carries an on/off state, which the action groups and the check marks in
  // menus depend on.
  bool Checkable;
};

// These entries go through the same creation step as the catalogue but get neither a category nor
// a shortcut. A name may be used in more than one place, for example btnPreviousGlyph in the
// Navigation menu and on the drawing toolbar; both show one shared action, so its enabled and
// checked state stays the same in both.
const TButtonDef kButtons[] = {
    // Glyph toolbar
    {"btnFlip", "Flip", "Flip", false},
    {"btnMirror", "Mirror", "Mirror", false},
    {"btnRotateLeft", "Rotate Left", "Rotate to the left", false},
    {"btnRotateRight", "Rotate Right", "Rotate to the right", false},
    {"btnPointsForceG1", "S", "S", false},
    {"btnPointsForceAlign", "SA", "SA", false},
    {"btnPointsForceHarmonize", "H", "H", false},
    {"btnPointsForceRound", "R", "R", false},
    // Align or Distribute
    {"btnBringToFront", "Bring to Front", "Bring to front", false},
    {"btnSendToBack", "Send to Back", "Send to back", false},
    {"btnBringForward", "Bring Forward", "Bring forward", false},
    {"btnSendBackward", "Send Back", "Send back", false},
    {"btnAlignLeft", "Align Left", "Align left", false},
    {"btnAlignCenter", "Align Center", "Align center", false},
    {"btnAlignRight", "Align Right", "Align right", false},
    {"btnAlignTop", "Align Top", "Align top", false},
    {"btnAlignMiddle", "Align Middle", "Align middle", false},
    {"btnAlignBottom", "Align Bottom", "Align bottom", false},
    {"btnDistributeHorizontally", "Distribute Horizontally", "Distribute horizontally", false},
    {"btnDistributeVertically", "Distribute Vertically", "Distribute vertically", false},
    // Drawing toolbar
    {"btnSelection", "Selection", "Selection", true},
    {"btnFreehand", "Freehand", "Freehand selection", true},
    {"btnHand", "Hand", "Move around the Glyph Edit window", true},
    {"btnMeasure", "Measure", "Measure length and angle", true},
    {"btnMSIKnife", "Knife", "Cut contours", true},
    {"btnPaintBucket", "Paint Bucket", "Paint Bucket", true},
    {"btnZoomIn", "Zoom In", "Zoom In", true},
    {"btnZoomOut", "Zoom Out", "Zoom Out", true},
    {"btnContour", "Contour Mode", "Contour Mode", true},
    {"btnPoint", "Point Mode", "Point Mode", true},
    {"btnFreeDraw", "Free Draw", "Free Draw - Left mouse button to draw, right mouse button to erase", true},
    {"btnNewContour", "Insert Contour", "Insert Contour", true},
    {"btnNewRectangle", "Rectangle", "Add rectangle", true},
    {"btnNewEllipse", "Ellipse", "Add ellipse", true},
    {"btnPreviousGlyph", "&Previous Glyph", "Previous glyph", false},
    {"btnNextGlyph", "&Next Glyph", "Next glyph", false},
    // Glyph menu drawing tools
    {"miInsertContour", "Insert C&ontour", "Insert contour to simple glyph", true},
    {"miInsertFreeDraw", "&Free Draw Contours…", "Free draw - left click to draw, right click to erase", false},
    // Outline fill
    {"miFillApplyAll", "Apply Everywhere", "Use fill everywhere or solely Glyph panel", true},
    // Overview grouping, sorting and captions
    {"miGroupNone", "No Grouping", "", true},
    {"miGroupDefault", "Default Grouping", "", true},
    {"miGroupAdvanceWidth", "Advance Width", "", true},
    {"miGroupLSB", "Left Side Bearing", "", true},
    {"miGroupRSB", "Right Side Bearing", "", true},
    {"miSortGlyphName", "Glyph Name", "", true},
    {"miSortGlyphIndex", "Glyph Index", "", true},
    {"miSortCodePoint", "Code-point", "", true},
    {"miSortAdvanceWidth", "Advance Width", "", true},
    {"miSortLSB", "Left Side Bearing", "", true},
    {"miSortRSB", "Right Side Bearing", "", true},
    {"miSortingOrderToggle", "Toggle Sorting Order", "", false},
    {"miCaptionAuto", "Automatic", "", true},
    {"miCaptionGlyphName", "Glyph Name", "", true},
    {"miCaptionGlyphIndex", "Glyph Index", "", true},
    {"miCaptionCodePoint", "Code-points", "", true},
    {"miCaptionUnicodeName", "Unicode Name", "", true},
    {"miCaptionCharacter", "Character", "", true},
    // The complete-composites split button
    {"btnCompositesNewAuto", "&Auto", "", true},
    {"btnCompositesNewAnchor", "Anchor &Based", "", true},
    {"btnCompositesNewAnchorEx", "Anchor Based &Reposition", "", true},
    {"btnCompositesNewCC", "&Composite Data", "", true},
};

}  // namespace

// Looks up an action by name and gives null for a name that was never registered. Submenus and
// toolbar drop-downs are found here as well, because AddMenu and the drop-down helper register
// their menu actions. Many callers in the setup code use the result without testing it, so the
// names they pass must exist by the time they run.
QAction* TMainFormVellumcraft::Action(const std::string& aName) const {
  return fActions.value(QString::fromStdString(aName), nullptr);
}

// Asks the source function anew on each call, so the answer follows whatever document the source
// reports at that moment. The result is null both when no source has been set and when the source
// has nothing to offer; callers have to test it before use.
IActionDocument* TMainFormVellumcraft::ActionDocument() const {
  return fActionDocumentSource ? fActionDocumentSource() : nullptr;
}

// Records the trigger of an action in the exception handler's trail. An action without an object
// name is skipped, since it would leave an entry that identifies nothing.
void TMainFormVellumcraft::ActionListTrailHook(const QAction& aAction) {
  const QString name = aAction.objectName();
  if (!name.isEmpty()) TExceptionHandler::StoreTrail("Action", name.toStdString(), "");
}

// Creates the actions in three passes (catalogue, buttons, fill items) and then groups them. It
// has to run before the menus and toolbars are built, because those refer to actions by name and
// AddItems silently leaves out a name it cannot find.
void TMainFormVellumcraft::CreateActions() {
  // Shared by the three passes, so each action starts in the same state: owned by the window,
  // named, registered and disabled. aHint is dereferenced and must therefore be a string, even if
  // an empty one.
  auto add = [this](const char* aName, const char* aCaption, const char* aHint, bool aCheckable) {
    auto* action = new QAction(QString::fromUtf8(aCaption), this);
    action->setObjectName(QString::fromLatin1(aName));
    // Without a tooltip of its own a QAction falls back on its caption, whereas the status tip
    // simply stays empty. Setting an empty hint is therefore avoided rather than passed on.
    if (*aHint) {
      action->setToolTip(QString::fromUtf8(aHint));
      action->setStatusTip(QString::fromUtf8(aHint));
    }
    action->setCheckable(aCheckable);
    // Disabled until connected to its command and enabled by the refresh.
    action->setEnabled(false);
    // The map key is the object name just set, so the name must be assigned before this line.
    // Inserting a second action under the same name would replace the first in the map, although
    // the first would still belong to the window and keep its shortcuts.
    fActions.insert(action->objectName(), action);
    addAction(action);  // the window's shortcuts work wherever the focus is
    return action;
  };
  for (const TActionDef& def : ActionCatalogue()) {
    QAction* action = add(def.Name, def.Caption, def.Hint, def.Checkable);
    // Only catalogue actions carry this property; on a button or fill action it reads as an
    // invalid QVariant.
    action->setProperty("category", QString::fromLatin1(def.Category));
    QList<QKeySequence> keys;
    // SkipEmptyParts turns an empty shortcut text into no keys instead of one empty sequence.
    // Because the split is at semicolons, the comma in "Alt+," stays part of its key. PortableText
    // keeps the parsing independent of the user's language.
    for (const QString& key : QString::fromLatin1(def.Shortcuts).split(';', Qt::SkipEmptyParts))
      keys << QKeySequence(key, QKeySequence::PortableText);
    // The first sequence is the primary one, which Qt shows next to the menu item. Redo therefore
    // displays Ctrl+Y while Ctrl+Shift+Z works as well, so the order inside the shortcut text
    // matters.
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
  }
  for (const TButtonDef& def : kButtons) add(def.Name, def.Caption, def.Hint, def.Checkable);
  // Fill items get no hint and are always checkable. Their names have to match the miFill names
  // listed in CreateMenus and CreateToolbars, or the entry will be absent from those menus.
  for (const TFillItem& item : FillItems()) add(item.Name, item.Caption, "", true);

  // One tool at a time in the glyph window.
  auto* tools = new QActionGroup(this);
  tools->setObjectName(QStringLiteral("agDrawingTools"));
  // ExclusiveOptional lets the user click the active tool again to switch it off, so code that
  // asks for the current tool must allow for none being checked. The plain Exclusive policy would
  // keep one checked after the first choice.
  tools->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  // The text tool comes from the catalogue and the others from kButtons, yet they exclude each
  // other here. btnContour and btnPoint are checkable but stay outside the group, so checking one
  // of them does not drop the selected tool.
  for (const char* n : {"btnSelection", "btnFreehand", "btnHand", "btnMeasure", "btnMSIKnife", "btnPaintBucket",
                        "btnZoomIn", "btnZoomOut", "btnFreeDraw", "btnNewContour", "btnNewRectangle", "btnNewEllipse",
                        "acDrawingTextTool"})
    tools->addAction(Action(n));
  // Selection is the starting tool. setChecked emits toggled but not triggered, so no command
  // handler runs, and the action may be checked while it is still disabled.
  Action("btnSelection")->setChecked(true);
  // Makes a group with Qt's default Exclusive policy: once an item is checked, clicking it again
  // leaves it checked. Nothing is checked here, so each of these groups starts without a choice
  // until other code sets one. The group belongs to the window and needs no pointer kept.
  auto group = [this](std::initializer_list<const char*> aNames) {
    auto* g = new QActionGroup(this);
    for (const char* n : aNames) g->addAction(Action(n));
  };
  // These four are separate from the acGlyphComposites actions of the Glyph menu. The menu ones
  // are plain commands, while these are checkable and remember one choice for the split button on
  // the tools toolbar.
  group({"btnCompositesNewAuto", "btnCompositesNewAnchor", "btnCompositesNewAnchorEx", "btnCompositesNewCC"});
  group({"acViewDrawModeColorAuto", "acViewDrawModeMono", "acViewDrawModeColorCOLR", "acViewDrawModeColorSVG"});
  group({"acViewColorModeMono", "acViewColorModeCOLR", "acViewColorModeSVG"});
  group({"acThemeAuto", "acThemeLight", "acThemeDark", "acThemeWindows"});
  // The hint of a split-button item is that of its action.
  Action("btnCompositesNewAuto")->setStatusTip(Action("acGlyphCompositesAuto")->statusTip());
  // Source and target come from different tables, so both creation loops must have finished before
  // the hint is copied. Only the status tip is taken over; the tooltip still falls back on the
  // caption.
  Action("btnCompositesNewAnchor")->setStatusTip(Action("acGlyphCompositesAnchor")->statusTip());
  Action("btnCompositesNewAnchorEx")->setStatusTip(Action("acGlyphCompositesAnchorEx")->statusTip());
  Action("btnCompositesNewCC")->setStatusTip(Action("acGlyphCompositesCC")->statusTip());
}

// Adds a submenu to aParent, or a top-level menu to the menu bar when aParent is null, in which
// case fMenuBar must already exist. The menu is appended at the current end, so the order of
// AddMenu and AddItems calls is the order on screen. The parent widget owns the returned menu.
QMenu* TMainFormVellumcraft::AddMenu(QMenu* aParent, const char* aName, const char* aCaption, const char* aHint) {
  auto* menu = aParent ? aParent->addMenu(QString::fromUtf8(aCaption))
                       : fMenuBar->addMenu(QString::fromUtf8(aCaption));
  menu->setObjectName(QString::fromLatin1(aName));
  // The menu and its action get the same name: the menu can be found as a child object, the action
  // through Action. That makes it possible to enable or hide a whole submenu by name like an
  // ordinary item.
  menu->menuAction()->setObjectName(QString::fromLatin1(aName));
  // The hint belongs on the menu's action, because that is the item the parent menu or the menu
  // bar highlights.
  if (*aHint) menu->menuAction()->setStatusTip(QString::fromUtf8(aHint));
  // Menus do not show the tooltips of their items unless this is switched on.
  menu->setToolTipsVisible(true);
  // Registers the submenu alongside the ordinary actions, so its name must not repeat one from the
  // tables.
  fActions.insert(menu->objectName(), menu->menuAction());
  return menu;
}

// Appends items in the order given. A "|" becomes a separator; a name without an action is skipped
// without any message, so a mistyped name shows up just as an absent item. It can be called
// repeatedly on one menu, which is how submenus end up between ordinary items.
void TMainFormVellumcraft::AddItems(QMenu* aMenu, std::initializer_list<const char*> aNames) {
  for (const char* n : aNames) {
    // The second test makes sure the text is exactly one bar, so a longer name that starts with a
    // bar would still be looked up as an action.
    if (n[0] == '|' && n[1] == 0) {
      aMenu->addSeparator();
    } else if (QAction* action = Action(n)) {
      // The action is shared, not copied. acToolsImportImage, for example, sits in the Tools menu
      // and on two toolbars, and enabling or checking it once changes all three.
      aMenu->addAction(action);
    }
  }
}

// Builds the menu tree from the registered actions. The menu bar comes first, since AddMenu with a
// null parent writes to it, and CreateActions must have run before. Handlers are attached later by
// name, so apart from the fill menu nothing is connected here.
void TMainFormVellumcraft::CreateMenus() {
  // The menu bar is a toolbar of its own, docked at the top or the bottom.
  tbMenuBar = new QToolBar(QStringLiteral("Menu Bar"), this);
  // QMainWindow's saveState and restoreState identify a toolbar by its object name, so this one
  // should stay stable and unique among the toolbars.
  tbMenuBar->setObjectName(QStringLiteral("tbMenuBar"));
  tbMenuBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
  fMenuBar = new QMenuBar(tbMenuBar);
  fMenuBar->setObjectName(QStringLiteral("mmMainMenu"));
  // On platforms with a system-wide menu bar Qt would otherwise move the menus there and leave
  // this toolbar empty.
  fMenuBar->setNativeMenuBar(false);
  tbMenuBar->addWidget(fMenuBar);
  addToolBar(Qt::TopToolBarArea, tbMenuBar);

  QMenu* file = AddMenu(nullptr, "miFile", "&File", "File related commands");
  // The closing separator divides the save commands from the export submenus that are appended
  // next. The last part of the menu, Print and Exit, is added by a further AddItems call after
  // those submenus.
  AddItems(file, {"acFileNewProject", "acFileOpenFont", "acFileOpenInstalledFont", "|", "acFileClose",
                  "acFileCloseAll", "|", "acFileSaveProject", "acFileSaveProjectAs", "acFileSaveAll", "|"});
  QMenu* fileExport = AddMenu(file, "miFileExport", "&Export Font", "Export the current font");
  AddItems(fileExport, {"acFileExportTTF", "acFileExportTTFAs", "acFileExportWoff", "acFileExportWoffAs",
                        "acFileExportAllFormats", "|", "acFileExportAsUFO", "acFileExportDesignspace",
                        "acFileExportAsGlyphs", "|", "acFileExportSettings"});
  QMenu* fileExportAll = AddMenu(file, "miFileExportAllFonts", "Export All &Fonts", "Export every open font");
  AddItems(fileExportAll, {"acFileExportAllFontsTTF", "acFileExportAllFontsWoff", "acFileExportAllFontsAllFormats"});
  AddItems(file, {"|", "acFilePrint", "|", "acFileExit"});

  QMenu* edit = AddMenu(nullptr, "miEdit", "&Edit", "Edit related commands");
  AddItems(edit, {"acEditUndo", "acEditRedo", "acEditRepeat", "|", "acEditCut", "acEditCopy", "acEditPaste",
                  "acEditPasteSpecial", "|", "acEditDelete", "|", "acEditSelectAll", "acEditSelectComposites"});
  QMenu* tagged = AddMenu(edit, "miEditSelectTaggedGlyphs", "Select Ta&gged", "Select tagged glyphs");
  // The digit at the end of each name is turned into a tag argument in ConnectActions, so the
  // numbering must run without a gap from 0 to 5.
  AddItems(tagged, {"acEditSelectTaggedGlyphs0", "acEditSelectTaggedGlyphs1", "acEditSelectTaggedGlyphs2",
                    "acEditSelectTaggedGlyphs3", "acEditSelectTaggedGlyphs4", "acEditSelectTaggedGlyphs5"});
  AddItems(edit, {"acEditClearSelection", "acEditInvertSelection", "|", "acSearch", "acSearchNext",
                  "acSearchPrevious"});
  // The repeat item is hidden (its toolbar button shows it); the Find item
  // has a hint of its own.
  for (QAction* a : edit->actions())
    if (a == Action("acEditRepeat")) a->setVisible(false);

  QMenu* view = AddMenu(nullptr, "miView", "&View", "View related commands");
  QMenu* selectionMode = AddMenu(view, "miViewModeSelection", "&Selection Mode", "");
  AddItems(selectionMode, {"acViewModeContour", "acViewModePoint"});
  QMenu* toolbars = AddMenu(view, "miViewToolbars", "&Toolbars", "All available toolbars");
  // These are the checkable entries that stand for the toolbars themselves, kept as catalogue
  // actions rather than taken from each toolbar's own toggle action. The same holds for the panel
  // entries below.
  AddItems(toolbars, {"acToolbarsStandard", "acToolbarsTools", "acToolbarsDrawing", "acToolbarsOverview",
                      "acToolbarsGlyph", "acToolbarsGrid", "acToolbarsAlignment", "|", "acToolbarsStatusbar",
                      "acToolbarsTabbar", "|", "acToolbarsLock"});
  QMenu* panels = AddMenu(view, "miViewPanels", "&Panels", "");
  AddItems(panels, {"acPanelsFontProperties", "acPanelsMasters", "acPanelsVariations", "acPanelsGlyphProperties",
                    "acPanelsTransformation", "acPanelsValidation", "acPanelsPreview", "|", "acPanelsAnchors",
                    "acPanelsPalette"});
  QMenu* theme = AddMenu(view, "miViewTheme", "T&heme", "");
  AddItems(theme, {"acThemeAuto", "|", "acThemeLight", "acThemeDark", "|", "acThemeWindows"});
  view->addSeparator();
  QMenu* zoom = AddMenu(view, "miViewZoom", "Zoo&m", "Zoom commands");
  AddItems(zoom, {"acViewZoomIn", "acViewZoomOut", "acViewZoomReset", "acViewZoomToSelection"});
  QMenu* navigation = AddMenu(view, "miViewNavigation", "&Navigation", "Navigate between glyphs");
  // Both items come from kButtons, not from the catalogue, and therefore have no shortcut to show.
  AddItems(navigation, {"btnPreviousGlyph", "btnNextGlyph"});
  view->addSeparator();
  QMenu* displayMode = AddMenu(view, "miViewGlyphDisplayMode", "Glyph &Display Mode", "");
  // Display mode and the colour layer menu below look alike but use two separate exclusive groups,
  // so choosing COLR in one leaves the choice in the other as it was.
  AddItems(displayMode,
           {"acViewDrawModeColorAuto", "acViewDrawModeMono", "acViewDrawModeColorCOLR", "acViewDrawModeColorSVG"});
  QMenu* colorLayer = AddMenu(view, "miViewModeColor", "Edit Color &Layer",
                              "Choose which color layer to edit (Monochrome, COLR, or SVG)");
  AddItems(colorLayer, {"acViewColorModeMono", "acViewColorModeCOLR", "acViewColorModeSVG"});
  QMenu* fill = AddMenu(view, "miViewOutlineFill", "&Outline Fill", "Outline fill commands");
  AddItems(fill, {"miFillNone", "miFill5", "miFill10", "miFill20", "miFill40", "miFillSolid", "|", "miFillApplyAll"});
  // The fill menu is handed to the handler just before it opens, so its items can be brought up to
  // date at that moment. The toolbar builds a second menu with the same items and uses the same
  // handler, which is why the menu is passed as an argument. With this as context, the connection
  // ends when the window is destroyed.
  connect(fill, &QMenu::aboutToShow, this, [this, fill] { btnFilledOutlinePopup(*fill); });
  AddItems(view, {"|", "acViewShowConnections", "acViewShowContourDirection", "acViewShowCurvatureComb", "acViewRulers",
                  "acViewScrollbars", "|", "acViewPointsSnapTo"});
  QMenu* grid = AddMenu(view, "miViewGridMenu", "&Grid", "");
  AddItems(grid, {"acViewShowGrid", "acViewSnapToGrid", "|", "acToolsGridOptions"});
  view->addSeparator();
  QMenu* background = AddMenu(view, "miViewBackground", "&Background", "");
  // This submenu holds the checkable background settings. The commands that change the background
  // layer are in the Glyph menu's submenu of the same caption; the two have different names,
  // miViewBackground and miEditBackground, so that both can be registered.
  AddItems(background, {"acBackgroundShow", "acBackgroundNodesShow", "acBackgroundSnapTo"});
  QMenu* guidelines = AddMenu(view, "miViewGuidelinesMenu", "G&uidelines", "");
  AddItems(guidelines,
           {"acViewShowGuidelines", "acViewLockGuidelines", "acViewSnapToGuidelines", "|", "acToolsGuideLinesOptions"});
  QMenu* metrics = AddMenu(view, "miViewMetricsMenu", "&Metrics", "");
  AddItems(metrics, {"acViewShowMetrics", "acViewLockMetrics", "|", "acToolsMetricsOptions"});
  QMenu* anchors = AddMenu(view, "miViewAnchorsMenu", "&Anchors", "");
  AddItems(anchors, {"acViewShowAnchors", "acViewLockAnchors"});

  QMenu* font = AddMenu(nullptr, "miFont", "Fon&t", "Font related commands");
  AddItems(font, {"acFontInsertCharacter", "acFontInsertGlyphs", "|", "acFontProperties", "acFontInformation",
                  "acFontOpenTypeDesigner", "acFontAnchorManager", "acFontUVS", "|", "acFontValidate", "|",
                  "acFontTestTTFOTF", "acFontTestWOFF", "|", "acFontInstall"});

  QMenu* glyph = AddMenu(nullptr, "miGlyph", "&Glyph", "Glyph editing commands");
  // Items of the catalogue and of kButtons can be mixed freely, because both kinds live in the
  // same map.
  AddItems(glyph, {"acGlyphInsertComponent", "miInsertContour", "acGlyphInsertPoints", "miInsertFreeDraw", "|"});
  QMenu* composites = AddMenu(glyph, "miEditCompositesNew", "Co&mplete Composites", "");
  AddItems(composites, {"acGlyphCompositesAuto", "|", "acGlyphCompositesAnchor", "acGlyphCompositesAnchorEx", "|",
                        "acGlyphCompositesCC"});
  QMenu* decompose = AddMenu(glyph, "miEditDecompose", "&Decompose", "Bake compound elements into outline geometry");
  AddItems(decompose, {"acGlyphDecomposeComponents", "acGlyphDecomposePathDecorations", "|", "acGlyphDecomposeMask",
                       "acGlyphDecomposeStroke", "acGlyphPathDecorationDecompose", "|", "acGlyphFlattenOutlines"});
  AddItems(glyph, {"acGlyphCustomFormula", "acGlyphClearGlyph", "|"});
  QMenu* convert = AddMenu(glyph, "miEditConvertContours", "Convert Contours", "");
  AddItems(convert, {"acGlyphConvertContoursQuadratic", "acGlyphConvertContoursCubic"});
  AddItems(glyph, {"acGlyphChangeDirection", "acGlyphOptimizeContours"});
  QMenu* join = AddMenu(glyph, "miEditJoinContours", "&Join Contours", "");
  AddItems(join, {"acGlyphMSIContoursMerge", "acGlyphMSIContoursIntersect", "acGlyphMSIContoursExclusion"});
  QMenu* curve = AddMenu(glyph, "miEditCurve", "Cur&ve", "");
  AddItems(curve, {"acGlyphCurveOn", "acGlyphCurveOff"});
  glyph->addSeparator();
  QMenu* decoration =
      AddMenu(glyph, "miEditPathDecoration", "Path Deco&ration", "Corner, cap, and segment decorations on points");
  // Six groups of glyph commands end up as nested menus, and this one collects those that add,
  // remove or locate a decoration. Decomposing a decoration is found under Decompose instead.
  AddItems(decoration, {"acGlyphPathDecorationAddCorner", "acGlyphPathDecorationAddCap", "|",
                        "acGlyphPathDecorationRemove", "|", "acGlyphPathDecorationGoToSource"});
  glyph->addSeparator();
  QMenu* glyphBackground = AddMenu(glyph, "miEditBackground", "&Background", "Background layer commands");
  AddItems(glyphBackground, {"acBackgroundSetAs", "acBackgroundAddTo", "acBackgroundClear", "acBackgroundSwap"});

  QMenu* tools = AddMenu(nullptr, "miTools", "Too&ls", "Tool related commands");
  AddItems(tools, {"acToolsGlyphTransformer", "acToolsAutoMetrics", "acToolsAutoKern", "|", "acToolsImportImage",
                   "acToolsSaveSVG", "|"});
  QMenu* convertFont = AddMenu(tools, "miToolsConvertFont", "&Convert Font", "");
  AddItems(convertFont, {"acToolsConvertFontToUnicode", "acToolsConvertFontToSymbol"});
  QMenu* sort = AddMenu(tools, "miToolsSortGlyphs", "&Sort Glyphs", "Sort glyphs");
  AddItems(sort, {"acToolsSortRecommended", "acToolsSortUnicode", "acToolsSortName", "acToolsSortGlyphType",
                  "acToolsSortAlpha", "|", "acToolsSortFromFile"});
  QMenu* names = AddMenu(tools, "miToolsGlyphNames", "Glyph &Names", "");
  AddItems(names, {"acToolsGlyphNamesClear", "acToolsGlyphNamesGenerate", "acToolsGlyphNamesEdit",
                   "acToolsGlyphNamesSearchReplace"});
  // The separator at the end sets off the externals submenu, which AddMenu appends next; the call
  // after it opens with a separator for the other side.
  AddItems(tools, {"acToolsExportGlyphProperties", "|", "acToolsExtractFromTTC", "|"});
  QMenu* externals = AddMenu(tools, "miToolsLaunchExternals", "Launch E&xternals", "Launch external applications");
  AddItems(externals, {"acToolsLaunchShelfkeeper", "acToolsLaunchFontsFolder", "acToolsLaunchCharacterMap", "|",
                       "acToolsLaunchCustom1", "acToolsLaunchCustom2", "acToolsLaunchCustom3", "|",
                       "acToolsConfigureExternals"});
  AddItems(tools, {"|", "acToolsAutoUpdateMetrics", "|", "acToolsTags", "|", "acToolsOptions"});

  QMenu* help = AddMenu(nullptr, "miHelp", "&Help", "Help commands");
  AddItems(help, {"acHelpContents", "acHelpUserManual", "|", "acHelpQuillmarkWebSite", "acHelpOnlineSupport", "|",
                  "acHelpAbout"});
}

// Creates the toolbars in their order on screen, each one appended to the current row and a
// toolbar break starting the next. Besides bars it creates actions of its own, the drop-down
// buttons, and the widgets recorded in fActionWidgets. It needs the actions from CreateActions.
void TMainFormVellumcraft::CreateToolbars() {
  // Builds a toolbar with the same item rules as AddItems: "|" is a separator and an unknown name
  // is skipped. Bars that hold widgets or drop-downs are created with a short or empty list and
  // filled afterwards through the returned pointer.
  auto toolbar = [this](const char* aName, const char* aCaption, std::initializer_list<const char*> aItems) {
    auto* bar = new QToolBar(QString::fromUtf8(aCaption), this);
    bar->setObjectName(QString::fromLatin1(aName));
    for (const char* n : aItems) {
      if (n[0] == '|' && n[1] == 0)
        bar->addSeparator();
      else if (QAction* action = Action(n))
        bar->addAction(action);
    }
    // Appends the bar to the last row of the top area, so the moment of this call fixes the bar's
    // place, not the moment its items are added.
    addToolBar(Qt::TopToolBarArea, bar);
    return bar;
  };
  // Three rows, so a narrow window still shows every toolbar's first
  // items: the menu bar; the standard, tools, overview and alignment bars;
  // the drawing, glyph and grid bars.
  addToolBarBreak(Qt::TopToolBarArea);
  // Undo and redo with their step lists.
  QToolBar* standard = toolbar("tbStandard", "Standard", {});
  // Makes a button with two parts: the face triggers the given action, the arrow opens the step
  // list. The button is added as a widget because a toolbar's automatic button for the action
  // would not have the list attached.
  auto splitButton = [this, standard](const char* aName, const char* aAction, TUndoRedoDropDown* aDropDown) {
    auto* button = new QToolButton(standard);
    button->setObjectName(QString::fromLatin1(aName));
    // With a default action the button takes over its text, tooltip and enabled state, and
    // clicking it is the same as choosing the menu item.
    button->setDefaultAction(Action(aAction));
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setMenu(aDropDown);
    standard->addWidget(button);
    // Widgets that are not actions are kept in a map of their own, so they too can be reached by
    // name, for instance to enable or disable them.
    fActionWidgets.insert(button->objectName(), button);
  };
  // The first argument tells the two lists apart, false for undo and true for redo. Both are owned
  // by the window, not by the button that shows them.
  fUndoDropDown = new TUndoRedoDropDown(false, this);
  fRedoDropDown = new TUndoRedoDropDown(true, this);
  splitButton("btnUndo", "acEditUndo", fUndoDropDown);
  splitButton("btnRedo", "acEditRedo", fRedoDropDown);
  for (TUndoRedoDropDown* list : {fUndoDropDown, fRedoDropDown}) {
    const bool redo = list == fRedoDropDown;
    // The list is filled each time it opens, so it reflects the document that is current at that
    // time and not the one from an earlier opening.
    connect(list, &QMenu::aboutToShow, this, [this, list] { FillUndoRedoDropDown(*list); });
    // The list calls back with the number of steps. If the redo list reports 3, this becomes
    // PerformUndoSteps(true, 3). The direction is captured as a value, since the loop variable is
    // gone by then.
    list->OnPerform = [this, redo](int aCount) { PerformUndoSteps(redo, aCount); };
  }
  standard->addSeparator();
  for (const char* n : {"acEditCut", "acEditCopy", "acEditPaste"}) standard->addAction(Action(n));

  QToolBar* tools = toolbar("tbTools", "Tools", {});
  // Unlike undo and redo, this button has no default action: its face emits its own clicked
  // signal, while the arrow opens a menu with four mutually exclusive methods. Its text and
  // enabled state must therefore be handled on the widget itself.
  btnCompositesNew = new QToolButton(tools);
  btnCompositesNew->setObjectName(QStringLiteral("btnCompositesNew"));
  btnCompositesNew->setText(QStringLiteral("Complete Composites"));
  btnCompositesNew->setToolTip(QStringLiteral("Generate composites"));
  btnCompositesNew->setPopupMode(QToolButton::MenuButtonPopup);
  auto* compositesMenu = new QMenu(btnCompositesNew);
  compositesMenu->setObjectName(QStringLiteral("pmCompositesNew"));
  AddItems(compositesMenu,
           {"btnCompositesNewAuto", "|", "btnCompositesNewAnchor", "btnCompositesNewAnchorEx", "|", "btnCompositesNewCC"});
  btnCompositesNew->setMenu(compositesMenu);
  // Starts disabled just like the actions; the entry in fActionWidgets below is what lets other
  // code find and enable it.
  btnCompositesNew->setEnabled(false);
  tools->addWidget(btnCompositesNew);
  fActionWidgets.insert(btnCompositesNew->objectName(), btnCompositesNew);
  for (const char* n : {"acFontInsertCharacter", "acFontInsertGlyphs", "acToolsImportImage", "acGlyphCustomFormula"})
    tools->addAction(Action(n));

  // Created empty at this point only to take its place in the row before the alignment bar. Its
  // drop-downs are added further down, once the helper for them has been defined.
  QToolBar* overview = toolbar("tbOverview", "Overview", {});
  // The alignment bar ends the first row: the drawing, glyph and grid bars
  // fill the second one at 1920 pixels.
  toolbar("tbAlignment", "Align or Distribute",
          {"btnBringToFront", "btnSendToBack", "btnBringForward", "btnSendBackward", "|", "btnAlignLeft",
           "btnAlignCenter", "btnAlignRight", "|", "btnAlignTop", "btnAlignMiddle", "btnAlignBottom", "|",
           "btnDistributeHorizontally", "btnDistributeVertically"});
  addToolBarBreak(Qt::TopToolBarArea);
  QToolBar* drawing = toolbar("tbDrawing", "Drawing",
                              {"btnSelection", "btnFreehand", "btnHand", "acDrawingTextTool", "btnMeasure",
                               "btnMSIKnife", "btnPaintBucket", "|"});
  // Puts a menu on a toolbar as a single button. The menu's own action becomes the button and is
  // registered under aName, so it can be looked up, enabled or given an icon like other actions.
  // The menu itself is owned by the window.
  auto dropDown = [this](QToolBar* aBar, const char* aName, const char* aCaption, const char* aHint,
                         std::initializer_list<const char*> aItems) {
    auto* menu = new QMenu(this);
    // The suffix keeps the object names of menu and button apart: for btnColor the menu is called
    // btnColorMenu and the action btnColor.
    menu->setObjectName(QString::fromLatin1(aName) + QStringLiteral("Menu"));
    AddItems(menu, aItems);
    QAction* action = menu->menuAction();
    action->setText(QString::fromUtf8(aCaption));
    action->setObjectName(QString::fromLatin1(aName));
    if (*aHint) action->setStatusTip(QString::fromUtf8(aHint));
    aBar->addAction(action);
    // The toolbar creates the tool button when the action is added, so it can be fetched only
    // after that call. InstantPopup makes a press anywhere on the button open the menu, and in
    // this mode the button's own action is not triggered.
    if (auto* button = qobject_cast<QToolButton*>(aBar->widgetForAction(action)))
      button->setPopupMode(QToolButton::InstantPopup);
    // Registration comes before the return, which is why the lines below can use
    // Action("btnFilledOutline") straight after creating the drop-down.
    fActions.insert(action->objectName(), action);
    return menu;
  };
  // The items are the very actions of the View menu's display mode submenu, so the check mark
  // moves in both places at once.
  dropDown(drawing, "miGlyphDisplayMode", "Glyph Display Mode", "",
           {"acViewDrawModeColorAuto", "acViewDrawModeMono", "acViewDrawModeColorCOLR", "acViewDrawModeColorSVG"});
  QMenu* fill = dropDown(drawing, "btnFilledOutline", "Fill Outline", "",
                         {"miFillNone", "miFill5", "miFill10", "miFill20", "miFill40", "miFillSolid", "|",
                          "miFillApplyAll"});
  // Checkable only so that the button can look pressed. As a press opens the menu instead of
  // triggering the action, the checked state has to be set by code.
  Action("btnFilledOutline")->setCheckable(true);
  connect(fill, &QMenu::aboutToShow, this, [this, fill] { btnFilledOutlinePopup(*fill); });
  dropDown(drawing, "btnColor", "Color Mode", "", {"acViewColorModeMono", "acViewColorModeCOLR", "acViewColorModeSVG"});
  Action("btnColor")->setCheckable(true);
  drawing->addSeparator();
  drawing->addAction(Action("btnZoomIn"));
  drawing->addAction(Action("btnZoomOut"));
  // The zoom box offers presets and accepts typed text. It is a widget without an action, hence
  // the entry in fActionWidgets and the separate setEnabled call.
  edZoomFactor = new QComboBox(drawing);
  edZoomFactor->setObjectName(QStringLiteral("edZoomFactor"));
  edZoomFactor->setEditable(true);
  // Typed factors are not added to the list, so it keeps just the presets below in descending
  // order.
  edZoomFactor->setInsertPolicy(QComboBox::NoInsert);
  edZoomFactor->setToolTip(QStringLiteral("Current zooming factor"));
  for (const char* z : {"1000%", "800%", "400%", "300%", "200%", "100%", "75%", "50%", "25%", "10%", "5%", "1%"})
    edZoomFactor->addItem(QString::fromLatin1(z));
  // Adding the first entry to an empty combo box selects it, so the text would read 1000%. This
  // call changes the text alone and leaves the current index at 0; code that wants the factor
  // should read the text, not the index.
  edZoomFactor->setEditText(QStringLiteral("100%"));
  edZoomFactor->setEnabled(false);
  drawing->addWidget(edZoomFactor);
  fActionWidgets.insert(edZoomFactor->objectName(), edZoomFactor);
  // The names are passed to addAction without a null test, so each must be registered, in contrast
  // to the toolbar helper, which skips unknown names. No action name starts with a bar, so testing
  // the first character is enough here.
  for (const char* n : {"acViewZoomReset", "acViewZoomToSelection", "|", "btnContour", "btnPoint", "|",
                        "acToolsImportImage", "btnFreeDraw", "btnNewContour", "btnNewRectangle", "btnNewEllipse", "|",
                        "btnPreviousGlyph", "btnNextGlyph"}) {
    if (n[0] == '|')
      drawing->addSeparator();
    else
      drawing->addAction(Action(n));
  }

  // The grouping and sorting items are checkable but belong to no action group, so nothing in this
  // setup keeps them mutually exclusive; their check marks depend on the code that handles them.
  dropDown(overview, "miGlyphOverviewGrouping", "Glyph Grouping", "Group items in the current glyph list view by",
           {"miGroupNone", "miGroupDefault", "miGroupAdvanceWidth", "miGroupLSB", "miGroupRSB"});
  dropDown(overview, "miGlyphOverviewSorting", "Glyph Sorting",
           "Contains commands for sorting items in the current glyph list view",
           {"miSortGlyphName", "miSortGlyphIndex", "miSortCodePoint", "miSortAdvanceWidth", "miSortLSB", "miSortRSB",
            "|", "miSortingOrderToggle"});
  // The returned menu is needed for the connection below, which sets the check marks.
  QMenu* captions = dropDown(overview, "miGlyphOverviewCaption", "Glyph Caption", "Captions as shown in all glyph list views",
                             {"miCaptionAuto", "miCaptionGlyphName", "miCaptionGlyphIndex", "miCaptionCodePoint",
                              "miCaptionUnicodeName", "miCaptionCharacter"});
  // Derives the check marks from the settings each time the menu opens. The caption items are in
  // no exclusive group and toggle individually when clicked, so without this step more than one
  // could appear checked at the next opening.
  connect(captions, &QMenu::aboutToShow, this, [this] {
    // The position in this array is compared with the numeric value of GlyphCaptionType, so the
    // order must follow that enumeration, and the loop limit of 5 must match the number of names.
    // With automatic captions off and a type value of 2, miCaptionCodePoint is checked; with
    // automatic on, none of the five is.
    static const char* const kItems[] = {"miCaptionGlyphName", "miCaptionGlyphIndex", "miCaptionCodePoint",
                                         "miCaptionUnicodeName", "miCaptionCharacter"};
    Action("miCaptionAuto")->setChecked(fSettings.GlyphCaptionAuto);
    for (int i = 0; i < 5; ++i)
      Action(kItems[i])->setChecked(!fSettings.GlyphCaptionAuto && static_cast<int>(fSettings.GlyphCaptionType) == i);
  });

  toolbar("tbGlyph", "Glyph",
          {"acGlyphInsertComponent", "|", "acGlyphChangeDirection", "acGlyphOptimizeContours", "|", "btnFlip",
           "btnMirror", "btnRotateLeft", "btnRotateRight", "|", "acGlyphMSIContoursMerge",
           "acGlyphMSIContoursIntersect", "acGlyphMSIContoursExclusion", "|", "btnPointsForceG1",
           "btnPointsForceAlign", "btnPointsForceHarmonize", "btnPointsForceRound"});
  // All nine items also appear in submenus of the View menu and share their state with them.
  toolbar("tbGrid", "Grid",
          {"acViewShowGrid", "acViewSnapToGrid", "acViewShowGuidelines", "acViewSnapToGuidelines",
           "acViewLockGuidelines", "acViewShowMetrics", "acViewLockMetrics", "acViewShowAnchors", "acViewLockAnchors"});
}

// Fills pnlFind with the search controls. The panel must already exist and have a QVBoxLayout,
// since the layout is fetched from it and used directly. The controls that DoSearch reads later
// are kept in members; the rest are local pointers owned by their parent widgets.
void TMainFormVellumcraft::CreateFindPanel() {
  auto* layout = qobject_cast<QVBoxLayout*>(pnlFind->layout());
  cbSearchText = new QComboBox(pnlFind);
  cbSearchText->setObjectName(QStringLiteral("cbSearchText"));
  cbSearchText->setEditable(true);
  // Stops Qt from adding the typed text to the list on Enter. The history is maintained by
  // AddSearchHistory, which puts the latest text first and avoids duplicates.
  cbSearchText->setInsertPolicy(QComboBox::NoInsert);
  layout->addWidget(cbSearchText);
  auto* buttons = new QHBoxLayout;
  auto* btnSearch = new QPushButton(QStringLiteral("&Find"), pnlFind);
  btnSearch->setObjectName(QStringLiteral("btnSearch"));
  auto* btnSearcHelp = new QPushButton(QStringLiteral("?"), pnlFind);
  btnSearcHelp->setObjectName(QStringLiteral("btnSearcHelp"));
  btnSearcHelp->setProperty("helpContext", 186);
  // The help file is not part of this program.
  btnSearcHelp->setEnabled(false);
  buttons->addWidget(btnSearch);
  buttons->addWidget(btnSearcHelp);
  layout->addLayout(buttons);
  auto* options = new QGroupBox(QStringLiteral(" Options "), pnlFind);
  options->setObjectName(QStringLiteral("gbFindOptions"));
  auto* optionsLayout = new QVBoxLayout(options);
  cbFindCaseSens = new QCheckBox(QStringLiteral("&Case sensitive"), options);
  cbFindCaseSens->setObjectName(QStringLiteral("cbFindCaseSens"));
  cbFindWholeWords = new QCheckBox(QStringLiteral("&Exact match"), options);
  cbFindWholeWords->setObjectName(QStringLiteral("cbFindWholeWords"));
  optionsLayout->addWidget(cbFindCaseSens);
  optionsLayout->addWidget(cbFindWholeWords);
  layout->addWidget(options);
  rgFindScope = new QGroupBox(QStringLiteral(" Scope "), pnlFind);
  rgFindScope->setObjectName(QStringLiteral("rgFindScope"));
  auto* scopeLayout = new QVBoxLayout(rgFindScope);
  fScopeGlobal = new QRadioButton(QStringLiteral("&Global (whole font)"), rgFindScope);
  fScopeGlobal->setObjectName(QStringLiteral("rbFindScopeGlobal"));
  fScopeCategory = new QRadioButton(QStringLiteral("&Selected category"), rgFindScope);
  fScopeCategory->setObjectName(QStringLiteral("rbFindScopeCategory"));
  // The two radio buttons exclude each other because they share a parent. DoSearch looks at the
  // category button alone and treats any other state as a search of the whole font.
  fScopeGlobal->setChecked(true);
  scopeLayout->addWidget(fScopeGlobal);
  scopeLayout->addWidget(fScopeCategory);
  // The scope box starts hidden, but it has to be created all the same, because DoSearch reads
  // fScopeCategory regardless of visibility. As long as the choice is not changed, the search
  // covers the whole font.
  rgFindScope->hide();
  layout->addWidget(rgFindScope);
  auto* btnSearchList = new QPushButton(QStringLiteral("&List in search category"), pnlFind);
  btnSearchList->setObjectName(QStringLiteral("btnSearchList"));
  // Disabled at the start and registered in fActionWidgets below, so it can be switched on by name
  // once listing is possible.
  btnSearchList->setEnabled(false);
  layout->addWidget(btnSearchList);
  // The stretch takes up the spare height, so the controls stay together at the top of a tall
  // panel.
  layout->addStretch(1);
  fActionWidgets.insert(btnSearchList->objectName(), btnSearchList);

  // The Find button does the same as the Find Next command, so repeated clicks step through the
  // matches.
  connect(btnSearch, &QPushButton::clicked, this, [this] { DoSearch(TSearchPerformAction::spaFindNext); });
  connect(btnSearchList, &QPushButton::clicked, this, [this] { DoSearch(TSearchPerformAction::spaList); });
  // Enter in the search text is swallowed and clicks Find.
  cbSearchText->installEventFilter(new TEventHook(cbSearchText, [btnSearch](QEvent* aEvent) {
    if (aEvent->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(aEvent)->key();
    // Key_Return is the main key and Key_Enter the one on the keypad; both must be tested.
    // Returning false passes the event on, so ordinary typing is not affected.
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    // Going through click instead of calling DoSearch means that Enter does nothing while the
    // button is disabled.
    btnSearch->click();
    return true;
  }));
}

// Attaches a handler to a named action and enables the action; until this is called it stays
// disabled from CreateActions. It may be called more than once for one action, and the handlers
// then run in the order they were connected. An unknown name gives null and connects nothing.
QAction* TMainFormVellumcraft::Connect(const char* aName, std::function<void()> aHandler) {
  QAction* action = Action(aName);
  if (!action) return nullptr;
  // One trail item per trigger, however many document kinds the action
  // serves (each handler acts only on its own kind).
  if (!fConnected.contains(action))
    connect(action, &QAction::triggered, this, [action] { ActionListTrailHook(*action); });
  // Remembers the action so that a later Connect for it adds a handler but no second trail entry.
  // The trail connection is made before the first handler's, and Qt calls slots in connection
  // order, so the trigger is already recorded if the handler throws.
  fConnected.insert(action);
  action->setEnabled(true);
  // The handler is moved into the lambda and lives as long as the connection. Exceptions are
  // caught here because they must not travel through Qt's signal delivery and event loop.
  connect(action, &QAction::triggered, this, [handler = std::move(aHandler)] {
    try {
      handler();
    } catch (const std::exception& e) {
      // Covers exceptions derived from std::exception; anything else thrown by a handler is not
      // caught at this point. After the report, further handlers of the same action still run.
      TExceptionHandler::HandleApplicationException(e);
    }
  });
  return action;
}

// Runs aRun between a Begin and an End call, so that control changes made by the program can be
// told from those made by the user. The two calls must stay paired on every way out, including an
// exception.
void TMainFormVellumcraft::RunIgnoringControlChanges(const std::function<void()>& aRun) {
  BeginIgnoreControlChanges();
  try {
    aRun();
  } catch (...) {
    // Ends the ignore state before passing the exception on; otherwise a failing aRun would leave
    // it switched on for good. The bare throw keeps the original exception type.
    EndIgnoreControlChanges();
    throw;
  }
  EndIgnoreControlChanges();
}

// Binds the edit, find, tab and exit commands and then lets ConnectViewActions add its own.
// Connecting also enables, so listing an action here makes it available until a later refresh
// decides otherwise. The names must match the catalogue, since Connect reports an unknown one only
// through its return value, which is not used here.
void TMainFormVellumcraft::ConnectActions() {
  using EC = TEditCommand;
  Connect("acEditUndo", [this] { acEditUndoExecute(); });
  Connect("acEditRedo", [this] { acEditRedoExecute(); });
  Connect("acEditCut", [this] { DoEditCommand(EC::ecCut); });
  Connect("acEditCopy", [this] { DoEditCommand(EC::ecCopy); });
  Connect("acEditPaste", [this] { DoEditCommand(EC::ecPaste); });
  Connect("acEditPasteSpecial", [this] { DoEditCommand(EC::ecPasteSpecial); });
  Connect("acEditDelete", [this] { DoEditCommand(EC::ecDelete); });
  Connect("acEditSelectAll", [this] { DoEditCommand(EC::ecSelectAll); });
  Connect("acEditSelectComposites", [this] { DoEditCommand(EC::ecSelectComposites); });
  for (int i = 0; i <= 5; ++i) {
    const std::string name = "acEditSelectTaggedGlyphs" + std::to_string(i);
    // The tag argument is one less than the digit in the name: acEditSelectTaggedGlyphs0,
    // captioned No Tag, passes -1, Important passes 0 and Workspace passes 4. The loop variable is
    // captured by value, so each handler keeps its own number.
    Connect(name.c_str(), [this, i] { DoEditCommand(EC::ecSelectTaggedGlyphs, i - 1); });
  }
  Connect("acEditClearSelection", [this] { DoEditCommand(EC::ecClearSelection); });
  Connect("acEditInvertSelection", [this] { DoEditCommand(EC::ecInvertSelection); });
  Connect("acSearch", [this] { acSearchExecute(); });
  Connect("acSearchNext", [this] { DoSearch(TSearchPerformAction::spaFindNext); });
  Connect("acSearchPrevious", [this] { DoSearch(TSearchPerformAction::spaFindPrevious); });
  Connect("acTabNext", [this] { acTabNextExecute(); });
  Connect("acTabPrevious", [this] { acTabPreviousExecute(); });
  // Closing the window sends it a close event, which can still be refused, unlike ending the
  // application directly.
  Connect("acFileExit", [this] { close(); });
  ConnectViewActions();
}

// ---- Edit commands

void TMainFormVellumcraft::acEditUndoExecute() { PerformUndoSteps(false, 1); }

// A single step, used by the menu item, the shortcut and the face of the toolbar button. The step
// list beside the button calls PerformUndoSteps with a larger count instead.
void TMainFormVellumcraft::acEditRedoExecute() { PerformUndoSteps(true, 1); }

// Common path for single steps and the step lists. Without a document, or with a count of zero or
// less, it returns before anything happens, including the refresh.
void TMainFormVellumcraft::PerformUndoSteps(bool aRedo, int32_t aCount) {
  IActionDocument* document = ActionDocument();
  if (!document || aCount <= 0) return;
  if (aRedo)
    document->PerformRedo(aCount);
  else
    document->PerformUndo(aCount);
  // Undoing or redoing changes what can be undone next, so the items are refreshed right away.
  UpdateMenuItems();
}

// Decides who receives an edit command. Five commands go first to the focused text control, so
// that Ctrl+C in an input field copies its text and not glyphs; the remaining ones, and those no
// control has taken, go to the current document. aArgument matters only on the document path.
void TMainFormVellumcraft::DoEditCommand(TEditCommand aCommand, int32_t aArgument) {
  using EC = TEditCommand;
  // Only commands with a counterpart in a text control are listed. Paste Special, for example, is
  // not among them and reaches the document even while an input field has the focus.
  const bool textCommand = aCommand == EC::ecCut || aCommand == EC::ecCopy || aCommand == EC::ecPaste ||
                           aCommand == EC::ecDelete || aCommand == EC::ecSelectAll;
  if (textCommand) {
    QWidget* focused = QApplication::focusWidget();
    // Nothing at all without a focused control.
    if (!focused) return;
    QLineEdit* line = qobject_cast<QLineEdit*>(focused);
    // In an editable combo box the combo itself holds the focus, so its inner line edit has to be
    // fetched. For a combo box without editing this gives null.
    if (auto* combo = qobject_cast<QComboBox*>(focused)) line = combo->lineEdit();
    auto* text = qobject_cast<QTextEdit*>(focused);
    auto* plain = qobject_cast<QPlainTextEdit*>(focused);
    // The last test catches combo boxes that cannot be edited. They have no text to act on, but
    // the command still ends here, so pressing Del with such a box focused does not delete
    // something in the document.
    if (line || text || plain || qobject_cast<QComboBox*>(focused)) {
      switch (aCommand) {
        // At most one of the three pointers is set. The closing void() gives the chain a matching
        // type and does nothing, which is the case for a combo box that has no line edit.
        case EC::ecCut: line ? line->cut() : text ? text->cut() : plain ? plain->cut() : void(); break;
        case EC::ecCopy: line ? line->copy() : text ? text->copy() : plain ? plain->copy() : void(); break;
        case EC::ecPaste: line ? line->paste() : text ? text->paste() : plain ? plain->paste() : void(); break;
        // Removes the selection or, if there is none, the character after the cursor. For the two
        // multi-line editors textCursor returns a copy, but deleting through that copy still
        // changes the shared text document.
        case EC::ecDelete:
          if (line) line->del();
          else if (text) text->textCursor().deleteChar();
          else if (plain) plain->textCursor().deleteChar();
          break;
        // Only the five text commands get this far, so the default stands for Select All. A
        // command added to the list above needs a case of its own, or it would select everything.
        default:
          if (line) line->selectAll();
          else if (text) text->selectAll();
          else if (plain) plain->selectAll();
          break;
      }
      // The control has taken the command, so it must not reach the document as well.
      return;
    }
    // A focused list or table handles Select All itself. The other four text commands have no
    // general meaning for such a view and fall through to the document.
    if (aCommand == EC::ecSelectAll) {
      if (auto* view = qobject_cast<QAbstractItemView*>(focused)) {
        view->selectAll();
        return;
      }
    }
  }
  // Reached by commands that are not text commands and by text commands whose focused widget is no
  // text control. Without a document the command has no effect.
  if (IActionDocument* document = ActionDocument()) document->EditCommand(aCommand, aArgument);
}

// ---- Find

void TMainFormVellumcraft::acSearchExecute() {
  // show makes a closed panel visible, and raise brings it to the front when it is tabbed behind
  // another one. Both come before setFocus, so that the input goes to a field the user can see.
  dpFind->show();
  dpFind->raise();
  cbSearchText->setFocus();
  // Selecting the previous search text lets the user type over it at once, or press Enter to
  // repeat it.
  if (QLineEdit* line = cbSearchText->lineEdit()) line->selectAll();
}

// Moves the current text to the top of the history. With the list b, a and a new search for a, the
// old entry is removed and the list becomes a, b. An empty text is not recorded.
void TMainFormVellumcraft::AddSearchHistory() {
  // The text is copied first, because removing and inserting entries below can change what the
  // edit field shows.
  const QString text = cbSearchText->currentText();
  if (text.isEmpty()) return;
  // The comparison is exact and respects case, so "A" and "a" are kept as two entries. That
  // matters because a search can be case sensitive.
  const int found = cbSearchText->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (found >= 0) cbSearchText->removeItem(found);
  cbSearchText->insertItem(0, text);
  cbSearchText->setCurrentIndex(0);
  // Puts the searched text back in the field, whatever the changes to the list have done to it;
  // DoSearch reads the field again straight afterwards.
  cbSearchText->setEditText(text);
}

// Common path of the Find button, the list button and the Find Next and Find Previous commands. It
// reads text and options from the Find panel's controls whether or not the panel is visible, so F3
// repeats the last search with the panel closed.
void TMainFormVellumcraft::DoSearch(TSearchPerformAction aAction) {
  IActionDocument* document = ActionDocument();
  if (!document) return;
  TMenuStateSnapshot state;
  // The document fills the snapshot with its present state. The check for a font comes before the
  // history update, so a search that cannot start leaves no entry behind.
  document->ReadMenuState(state);
  if (!state.FontAvailable) return;
  AddSearchHistory();
  // Trimming happens after the text went into the history, so the list keeps it as typed while the
  // search ignores blanks at either end. If nothing is left after trimming, no search is started.
  const std::string query = Trim(cbSearchText->currentText().toStdString());
  if (query.empty()) return;
  TSearchFlags flags;
  if (cbFindCaseSens->isChecked()) flags.Include(TSearchFlag::sflCaseSensitive);
  if (cbFindWholeWords->isChecked()) flags.Include(TSearchFlag::sflWholeWords);
  using F = TSearchField;
  // The set of fields is fixed and has no control in the panel: each search looks at these six,
  // whichever command started it.
  const TSearchFields fields{F::sfiAnchor,    F::sfiGlyphName, F::sfiUnicode, F::sfiPostcriptName,
                             F::sfiCharacter, F::sfiGlyphIndex};
  const TSearchScope scope = fScopeCategory->isChecked() ? TSearchScope::sscCategory : TSearchScope::sscGlobal;
  document->Find(query, fields, flags, scope, aAction);
}

// ---- tabs

void TMainFormVellumcraft::acTabNextExecute() {
  // Wraps around at the end, so the command can be repeated through the whole row. An empty tab
  // bar is left alone.
  const int count = ChromeTabs1->count();
  if (count == 0) return;
  const int current = ChromeTabs1->currentIndex();
  // With three tabs, index 0 leads to 1 and index 2 back to 0. A current index of -1, meaning no
  // tab is selected, also leads to 0.
  ChromeTabs1->setCurrentIndex(current >= 0 && current < count - 1 ? current + 1 : 0);
}

void TMainFormVellumcraft::acTabPreviousExecute() {
  const int count = ChromeTabs1->count();
  if (count == 0) return;
  const int current = ChromeTabs1->currentIndex();
  // The mirror case: with three tabs, index 2 leads to 1, while both 0 and -1 lead to the last
  // tab, index 2.
  ChromeTabs1->setCurrentIndex(current <= 0 ? count - 1 : current - 1);
}

}  // namespace vc

namespace vc {

// Runs the setup in the order its steps depend on: actions, then the menus and toolbars that refer
// to them by name, then the Find panel, and only then the handlers, which need the actions. The
// window's dock panels must exist beforehand, since the Find panel is filled here and the hint
// hook is installed on the panels found.
void TMainFormVellumcraft::CreateActionsPart() {
  CreateActions();
  CreateMenus();
  CreateToolbars();
  CreateFindPanel();
  ConnectActions();
  // Hints go to the first status field, also from floating panels (a hint
  // travels up to its window only).
  auto* hints = new TEventHook(this, [this](QEvent* aEvent) {
    if (aEvent->type() != QEvent::StatusTip) return false;
    ApplicationHint(static_cast<QStatusTipEvent*>(aEvent)->tip().toStdString());
    // Marks the hint as handled; otherwise QMainWindow would also show it as a temporary message
    // in its status bar. Qt sends an empty hint when the pointer leaves an item, and that is
    // passed on too, which clears the text.
    return true;
  });
  installEventFilter(hints);
  // Covers the dock widgets that exist at this moment; a panel created later needs the hook
  // installed separately. A floating panel is a window of its own, so the main window's filter
  // would not see its hints.
  for (QDockWidget* panel : findChildren<QDockWidget*>()) panel->installEventFilter(hints);
  // A first refresh that names no particular change, run last because it needs the actions and
  // widgets created above. It brings them from their starting state in line with the current
  // situation.
  UpdateMenuAndToolWindows({TModelChange::mcAny});
}

}  // namespace vc
