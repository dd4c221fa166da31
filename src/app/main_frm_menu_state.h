#pragma once
// The enabled, checked and caption state of the main window's menus,
// toolbar buttons and status texts, and the small text rules around them.
//
// The window reads what it needs of the active document into a
// TMenuStateSnapshot (plain values, no pointers) and DeriveMenuState turns
// it into a TMenuState: one entry per item, named by the item's objectName
// (an action's name for an action, its menu entry and its toolbar button
// alike). The window then writes that state to its actions and widgets; an
// item the state leaves out keeps what it had. Deriving is a pure function,
// so every rule can be checked without a window.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fontdata/font_data_types.h"

namespace vc {

// What the menus know of the program, the active document and its font.
struct TMenuStateSnapshot {
  // ---- the active document
  TActiveForm Kind = TActiveForm::tafNone;
  // The active document's overview is available (also for a glyph window of
  // that font).
  bool FontAvailable = false;
  int32_t GlyphCount = 0;
  // Selected overview cells.
  int32_t SelectedGlyphs = 0;
  bool AllowAddCompositeGlyphMember = false;
  bool IsSymbolFont = false;
  // The font's tag descriptions, tag index 0 first.
  std::vector<std::string> TagDescriptions;
  bool AnyProjectModified = false;
  // The project's view settings.
  bool GridVisible = false, SnapToGrid = false;
  bool ShowGuideLines = false, SnapGuideLines = false, LockGuideLines = false;
  bool MetricsVisible = false, MetricsLocked = false;
  bool ElementsSnapTo = false, BackgroundSnapTo = false;
  bool AutoUpdateLinkedMetrics = false;
  // The overview's own font zoom (12..128).
  int32_t OverviewZoom = 0;

  // ---- the glyph window (Kind tafGlyph)
  bool ValidGlyph = false;
  bool ValidLayer = false;
  bool InColorEditMode = false;
  bool ActiveLayerIsMaster = false;
  TElementSelectionMode SelectionMode = TElementSelectionMode::smUnknown;
  TGlyphType GlyphType = TGlyphType::gtEmpty;
  int32_t ElementCount = 0;
  int32_t SelectedElements = 0;
  // The index of the selected element when exactly one is selected.
  int32_t SelectedElementIndex = -1;
  int32_t SelectedPoints = 0;
  // A path decoration sits at the one selected point.
  bool DecorationAtSelectedPoint = false;
  int32_t ColorMemberCount = 0;
  int32_t SelectedColorMembers = 0;
  int32_t SelectedColorIndex = -1;
  TGlyphMode GlyphMode = TGlyphMode::GM_None;
  // The zoom tool was picked by the zoom-in (zoom-out) button.
  bool ZoomInTool = false, ZoomOutTool = false;
  bool CanDelete = false;
  bool HasSelection = false;
  bool AutoCenterAndZoom = false;
  bool IsFirstGlyph = false, IsLastGlyph = false;
  double ActualZoomFactor = 1.0;
  // The controller's status: a hint and its detail, when it reports one.
  bool HasStatus = false;
  std::string StatusHint, StatusHintInfo;

  // ---- what the active document can do (a command it cannot carry out
  // stays disabled)
  // Cut, copy, paste, paste special, delete, the selection commands.
  bool EditCommands = false;
  // Cut, copy, paste and paste special alone (a document whose other edit
  // commands are not there yet).
  bool ClipboardCommands = false;
  bool CanFind = false;
  bool CanCompleteComposites = false;

  // ---- the clipboard, as the active document answers
  bool AllowCut = false, AllowCopy = false, AllowPaste = false, AllowPasteSpecial = false;

  // ---- the font document's undo history
  bool CanUndo = false, CanRedo = false;
  std::string UndoName, RedoName;

  // ---- program settings
  int32_t ThemeMode = 0;
  int32_t CompleteCompositesAction = 1;
  bool FilledOutline = false;
  bool ShowBackground = false, ShowBackgroundNodes = false;
  bool ShowRulers = false, ShowScrollbars = false;
  bool ShowConnections = false, ShowContourDirection = false, ShowCurvatureComb = false;
  bool ShowAnchors = false, LockAnchors = false;
  TGlyphDrawMode GlyphDrawMode = TGlyphDrawMode::gdmColorIfAvailable;
};

// What the state sets on one item; an empty field is left as it is.
struct TMenuItemState {
  std::optional<bool> Enabled;
  std::optional<bool> Checked;
  std::optional<std::string> Caption;
  std::optional<std::string> Hint;
  // The text of an edit control (the zoom box).
  std::optional<std::string> Text;
};

struct TMenuState {
  std::map<std::string, TMenuItemState> Items;
  // The three status-bar texts (written unless DragOnly).
  std::string Status1, Status2, Status3 = " ";
  // Without an available font the Find panel closes.
  bool CloseFind = false;
  // A glyph window is dragging: only the first block was derived.
  bool DragOnly = false;

  // The entry of aName; tests read it, a missing one is empty.
  TMenuItemState Item(const std::string& aName) const;
  bool Enabled(const std::string& aName) const { return Item(aName).Enabled.value_or(false); }
  bool Checked(const std::string& aName) const { return Item(aName).Checked.value_or(false); }

  void Enable(const std::string& aName, bool aValue) { Items[aName].Enabled = aValue; }
  void Check(const std::string& aName, bool aValue) { Items[aName].Checked = aValue; }
  void EnableCheck(const std::string& aName, bool aEnabled, bool aChecked) {
    Enable(aName, aEnabled);
    Check(aName, aChecked);
  }
};

// The flags every rule is made of (derived first, then the items).
struct TMenuFlags {
  bool FontAvailable = false, OverviewActive = false, GlyphsSelected = false;
  bool GlyphValid = false, LayerValid = false, ColorEdit = false, ColorCOLR = false, ColorSVG = false;
  bool ContourMode = false, PointMode = false, MasterLayer = false;
  bool OutlineNotEmpty = false, MasterEmpty = false;
  bool InsertComponent = false, ContourOps = false, PointTools = false, PointsSelected = false;
  bool ChangeDirection = false;
  bool BringToFront = false, SendToBack = false, BringForward = false, SendBackward = false;
  bool Align = false, Distribute = false;
  bool BackgroundSet = false, BackgroundSwap = false, BackgroundClear = false, BackgroundAdd = false;
};

TMenuFlags DeriveMenuFlags(const TMenuStateSnapshot& aSnapshot);
TMenuState DeriveMenuState(const TMenuStateSnapshot& aSnapshot);

// The glyph modes in which a glyph window drags (the refresh stops after
// its first block).
bool IsDragGlyphMode(TGlyphMode aMode);

// Trims; every CR LF becomes one blank; then every pair of blanks becomes
// one, in a single pass (four blanks give two).
std::string CleanStatusText(const std::string& aText);

// The zoom box's text for a factor (1.0 = 100 %): no decimals from 9.99
// upwards (aFromEvent) or above 9.99 (the refresh from a glyph window),
// else two, then "%".
std::string FormatZoomFactor(double aFactor, bool aFromEvent);
// A glyph window's zoom entry: trimmed, one trailing "%" dropped, read as an
// invariant number and divided by 100; -1 when it is not a number.
double ParseZoomFactor(const std::string& aText);
// The overview's zoom entry: a whole number after one trailing "%" is
// dropped; false when it is not one.
bool ParseOverviewZoom(const std::string& aText, int32_t& aValue);

// The stored complete-composites choice (1..4) as the variant it repeats;
// anything else gives ccAuto.
TCompleteCompositesAction CompleteCompositesFromSetting(int32_t aValue);
int32_t CompleteCompositesToSetting(TCompleteCompositesAction aAction);

// The compatibility display options after toggling aOption: an option in
// the set is removed alone; otherwise it is added with copVisible, and
// copAllMasters and copIncompatible exclude each other.
TCompatibilityOptions ToggleCompatibilityOption(TCompatibilityOptions aOptions, TCompatibilityOption aOption);

// The outline-fill items: "No Fill" (alpha -1), then the opacities.
struct TFillItem {
  const char* Name;
  const char* Caption;
  int32_t Alpha;  // -1: no fill
};
const std::vector<TFillItem>& FillItems();
// The item a fill drop-down checks: "No Fill" without fill, else the item
// of that alpha; null when none matches.
const char* CheckedFillItem(bool aFilled, int32_t aAlpha);

// The default names of the five glyph tags.
const std::vector<std::string>& DefaultTagNames();

}  // namespace vc
