#pragma once
// Where windows were: position, size and the maximized state, kept as a short
// text ("visible,maximized,left,top,width,height") in the registry value
// "Position" under Software\Quillmark\Vellumcraft\16.0\Position\<window>.
//
// The decisions (which monitor, centring, default bounds) are pure functions
// over the monitors' areas, so they are tested without screens; the Qt
// routines below read the screens and apply them.

#include <QRect>

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace vc {

// "Software\Quillmark\Vellumcraft\16.0\Position"; a window's key adds "\" and
// its name ("Main Window").
extern const char* const kPositionKey;
std::string PositionKey(const std::string& aWindow);

// One monitor: its whole area and its work area (without panels).
struct TMonitorArea {
  QRect Bounds;
  QRect WorkArea;
};

// Takes the next comma-separated field off aText: the text before the first
// comma, aText keeping what follows it. Without a comma the whole text is the
// field and aText stays as it is; with the comma first the field is empty and
// aText stays. False (aValue unchanged) when the field is empty or not a
// decimal integer.
bool NextIntField(std::string& aText, int& aValue);

// "1,0,100,120,640,480".
std::string FormatPlacement(bool aVisible, bool aMaximized, const QRect& aBounds);

// 5 % of the work area's width and height from its top-left corner, 90 % of
// its size (halves to even), on the monitor nearest to aTopLeft.
QRect DefaultMainWindowBounds(const QPoint& aTopLeft, const std::vector<TMonitorArea>& aMonitors);

// The monitor whose area contains aPoint, or -1.
int MonitorAt(const QPoint& aPoint, const std::vector<TMonitorArea>& aMonitors);

struct TPlacementDecision {
  bool Applied = false;  // the stored placement was taken
  QRect Bounds;          // the bounds to set (normal bounds when maximized)
  bool Maximize = false;
};

// An ordinary form: the stored text over aCurrent (fields that cannot be read
// keep the current value), or centred on aMainWorkArea (Applied false) when
// the text or its first field is missing or the centre lies on no monitor's
// work area. The top is raised to the work area's top.
TPlacementDecision DecideFormPlacement(const std::string& aText, const QRect& aCurrent, bool aAllowMaximize,
                                       const std::vector<TMonitorArea>& aMonitors, const QRect& aMainWorkArea);

// The main window: all six fields must be read and the centre must lie in a
// monitor's work area; otherwise the default bounds (Applied false).
TPlacementDecision DecideMainWindowPlacement(const std::string& aText, const QRect& aCurrent, bool aAllowMaximize,
                                             const std::vector<TMonitorArea>& aMonitors);

// The screens of the running application.
std::vector<TMonitorArea> ScreenAreas();

// Registry access of the placement routines: read only without creating the
// key; write creating it. Never raise.
bool ReadRegistryString(const std::string& aKey, const std::string& aName, std::string& aValue);
bool WriteRegistryString(const std::string& aKey, const std::string& aName, const std::string& aValue);

// Ordinary forms: saved from the form's bounds (its normal bounds when it is
// maximized and aStoreMaximized is set); loading returns false when the form
// was centred instead.
bool SaveFormPlacement(QWidget& aForm, const std::string& aKey, bool aStoreMaximized);
bool LoadFormPlacement(QWidget& aForm, const std::string& aKey, bool aAllowMaximize);

// The main window: always its normal bounds. Loading falls back to
// SetDefaultMainWindowBounds (and returns false). With aApplyShowState the
// stored maximized state is applied.
bool SaveMainWindowPlacement(QWidget& aForm, const std::string& aKey, bool aStoreMaximized);
bool LoadMainWindowPlacement(QWidget& aForm, const std::string& aKey, bool aAllowMaximize, bool aApplyShowState);
void SetDefaultMainWindowBounds(QWidget& aForm);

// Where a window's placement is read and written (the program's placement
// store under the window's key); a window given empty hooks keeps its
// designed bounds.
struct TFormPlacementHooks {
  std::function<void(QWidget& aForm)> Load;
  std::function<void(QWidget& aForm)> Save;
};
// Load and Save of an ordinary form under PositionKey(aWindow); aMaximize
// allows the maximized state on load and stores it on save.
TFormPlacementHooks FormPlacementHooks(const std::string& aWindow, bool aMaximize);

}  // namespace vc
