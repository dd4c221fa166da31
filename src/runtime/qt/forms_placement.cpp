/*
 * Turns a window's position into a short comma-separated text in the registry and back into bounds
 * that fit the screens now present. Saving reads the widget, formats the text and writes it.
 * Loading reads the text, lets a decision function check it against the monitors' areas, then sets
 * the geometry and, where allowed, the maximized state. Ordinary forms fall back to centring and
 * accept partly readable text, while the main window needs all six fields and otherwise takes
 * default bounds. Registry errors surface only as a false result, so a failed read ends in the
 * fallback.
 */
#include "runtime/qt/forms_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/registry_store.h"

namespace vc {

// Saving and loading both build on this path, so a change to it makes placements stored earlier
// unreachable.
const char* const kPositionKey = "Software\\Quillmark\\Vellumcraft\\16.0\\Position";

std::string PositionKey(const std::string& aWindow) { return std::string(kPositionKey) + "\\" + aWindow; }

// Consumes aText from the front, so callers must ask for the fields in stored order. A field that
// is not a number but is followed by a comma has already been removed when false is returned, so
// the next call reads the field after it.
bool NextIntField(std::string& aText, int& aValue) {
  const size_t comma = aText.find(',');
  std::string field;
  if (comma == std::string::npos) {
    field = aText;
  } else if (comma == 0) {
    return false;
  } else {
    field = aText.substr(0, comma);
    aText.erase(0, comma + 1);
  }
  if (field.empty()) return false;
  size_t i = 0;
  bool negative = false;
  if (field[0] == '-' || field[0] == '+') {
    negative = field[0] == '-';
    i = 1;
  }
  // A sign alone is not a number.
  if (i == field.size()) return false;
  long long value = 0;
  for (; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return false;
    value = value * 10 + (field[i] - '0');
    // Stopping here keeps the long long from overflowing on long digit runs. The limit is one
    // above INT_MAX so that the digits of -2147483648 get through; a positive 2147483648 is
    // refused by the range check below.
    if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return false;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) return false;
  aValue = static_cast<int>(value);
  return true;
}

std::string FormatPlacement(bool aVisible, bool aMaximized, const QRect& aBounds) {
  // The longest text is two flags, five commas and four numbers of 11 characters, 51 in all plus
  // the terminator, so 96 bytes cannot be exceeded.
  char text[96];
  std::snprintf(text, sizeof text, "%s,%s,%d,%d,%d,%d", aVisible ? "1" : "0", aMaximized ? "1" : "0", aBounds.left(),
                aBounds.top(), aBounds.width(), aBounds.height());
  return text;
}

// Where areas overlap, as with mirrored screens, the first in the list wins. QRect::contains
// counts the edge pixels as inside.
int MonitorAt(const QPoint& aPoint, const std::vector<TMonitorArea>& aMonitors) {
  for (size_t i = 0; i < aMonitors.size(); ++i)
    if (aMonitors[i].Bounds.contains(aPoint)) return static_cast<int>(i);
  return -1;
}

namespace {

// Under the default rounding mode nearbyint takes halves to the even neighbour: 2.5 gives 2 and
// 3.5 gives 4.
int RoundHalfEven(double aValue) { return static_cast<int>(std::nearbyint(aValue)); }

// Returns -1 only for an empty list, which DefaultMainWindowBounds relies on.
int NearestMonitor(const QPoint& aPoint, const std::vector<TMonitorArea>& aMonitors) {
  const int hit = MonitorAt(aPoint, aMonitors);
  if (hit >= 0 || aMonitors.empty()) return hit;
  int best = 0;
  long long bestDistance = std::numeric_limits<long long>::max();
  for (size_t i = 0; i < aMonitors.size(); ++i) {
    const QRect& r = aMonitors[i].Bounds;
    // Distance to the rectangle's edge, 0 while the point is within its span on that axis. For a
    // monitor spanning 0 to 1919, a point at x 2019 gives dx 100; with y inside, the squared
    // distance is 10000.
    const long long dx = aPoint.x() < r.left() ? r.left() - aPoint.x() : aPoint.x() > r.right() ? aPoint.x() - r.right() : 0;
    const long long dy = aPoint.y() < r.top() ? r.top() - aPoint.y() : aPoint.y() > r.bottom() ? aPoint.y() - r.bottom() : 0;
    const long long distance = dx * dx + dy * dy;
    // The strict comparison keeps the earlier monitor on a tie.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// With left 100, top 120 and size 640 x 480 the centre is (420, 360).
QPoint CentreOf(const QRect& aRect) {
  return QPoint(aRect.left() + aRect.width() / 2, aRect.top() + aRect.height() / 2);
}

// The work area that holds aCentre, or null.
const QRect* WorkAreaHolding(const QPoint& aCentre, const std::vector<TMonitorArea>& aMonitors) {
  const int monitor = MonitorAt(aCentre, aMonitors);
  if (monitor < 0) return nullptr;
  const QRect& work = aMonitors[static_cast<size_t>(monitor)].WorkArea;
  // A centre on the monitor but under a panel counts as not held. The result points into aMonitors
  // and is valid only as long as that vector is unchanged.
  return work.contains(aCentre) ? &work : nullptr;
}

}  // namespace

QRect DefaultMainWindowBounds(const QPoint& aTopLeft, const std::vector<TMonitorArea>& aMonitors) {
  const int monitor = NearestMonitor(aTopLeft, aMonitors);
  if (monitor < 0) return QRect(0, 0, 800, 600);
  const QRect& work = aMonitors[static_cast<size_t>(monitor)].WorkArea;
  // A work area of 1920 x 1040 at the origin gives left 96, top 52 and size 1728 x 936.
  return QRect(work.left() + RoundHalfEven(work.width() * 0.05), work.top() + RoundHalfEven(work.height() * 0.05),
               RoundHalfEven(work.width() * 0.9), RoundHalfEven(work.height() * 0.9));
}

TPlacementDecision DecideFormPlacement(const std::string& aText, const QRect& aCurrent, bool aAllowMaximize,
                                       const std::vector<TMonitorArea>& aMonitors, const QRect& aMainWorkArea) {
  auto centred = [&] {
    TPlacementDecision d;
    // The outer max keeps a form larger than the work area at its left edge: a width of 2000 in
    // 1920 would give -40 and becomes 0. A width of 640 gives 640. The top follows the same rule.
    const int left = std::max(aMainWorkArea.left() + (aMainWorkArea.width() - aCurrent.width()) / 2,
                              aMainWorkArea.left());
    const int top = std::max(aMainWorkArea.top() + (aMainWorkArea.height() - aCurrent.height()) / 2,
                             aMainWorkArea.top());
    d.Bounds = QRect(left, top, aCurrent.width(), aCurrent.height());
    return d;
  };
  std::string text = aText;
  int field = 0;
  // The visible flag only has to be readable; its value has no effect on the decision.
  if (text.empty() || !NextIntField(text, field)) return centred();
  int left = aCurrent.left(), top = aCurrent.top(), width = aCurrent.width(), height = aCurrent.height();
  bool maximize = false;
  if (NextIntField(text, field)) {
    maximize = field != 0 && aAllowMaximize;
    // The pointers stand in stored order. A failed read leaves its target untouched, so that one
    // value stays as in aCurrent.
    for (int* value : {&left, &top, &width, &height}) NextIntField(text, *value);
  }
  const QRect bounds(left, top, width, height);
  const QRect* work = WorkAreaHolding(CentreOf(bounds), aMonitors);
  if (!work) return centred();
  TPlacementDecision d;
  d.Applied = true;
  // A stored top of 10 with a work area starting at 30 becomes 30; left and size are kept as
  // stored.
  d.Bounds = QRect(left, std::max(top, work->top()), width, height);
  d.Maximize = maximize;
  return d;
}

TPlacementDecision DecideMainWindowPlacement(const std::string& aText, const QRect& aCurrent, bool aAllowMaximize,
                                             const std::vector<TMonitorArea>& aMonitors) {
  TPlacementDecision fallback;
  // Worked out first because each check below can end in it.
  fallback.Bounds = DefaultMainWindowBounds(aCurrent.topLeft(), aMonitors);
  std::string text = aText;
  int fields[6] = {};
  if (text.empty()) return fallback;
  for (int& f : fields)
    if (!NextIntField(text, f)) return fallback;
  const QRect bounds(fields[2], fields[3], fields[4], fields[5]);
  // A rectangle without extent is refused here, before its centre is looked up.
  if (bounds.width() <= 0 || bounds.height() <= 0) return fallback;
  if (!WorkAreaHolding(CentreOf(bounds), aMonitors)) return fallback;
  TPlacementDecision d;
  d.Applied = true;
  d.Bounds = bounds;
  d.Maximize = fields[1] != 0 && aAllowMaximize;
  return d;
}

// Bounds come from the full screen and WorkArea from what panels leave free; the first finds the
// monitor, the second decides whether a placement is accepted.
std::vector<TMonitorArea> ScreenAreas() {
  std::vector<TMonitorArea> result;
  for (const QScreen* screen : QGuiApplication::screens())
    result.push_back(TMonitorArea{screen->geometry(), screen->availableGeometry()});
  return result;
}

bool ReadRegistryString(const std::string& aKey, const std::string& aName, std::string& aValue) {
  try {
    platform::TRegistry registry;
    if (!registry.OpenKeyReadOnly("\\" + aKey) || !registry.ValueExists(aName)) return false;
    // Assigned only after a successful read, so on false the caller's value survives. The load
    // routines pass an empty string and ignore the result: still empty means no placement.
    aValue = registry.ReadString(aName);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool WriteRegistryString(const std::string& aKey, const std::string& aName, const std::string& aValue) {
  try {
    platform::TRegistry registry;
    if (!registry.OpenKey("\\" + aKey, true)) return false;
    registry.WriteString(aName, aValue);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

namespace {

QRect MainWorkArea(const QWidget& aForm) {
  const QScreen* screen = aForm.screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

}  // namespace

bool SaveFormPlacement(QWidget& aForm, const std::string& aKey, bool aStoreMaximized) {
  const bool maximized = aStoreMaximized && aForm.isMaximized();
  // While the form is maximized its geometry is the enlarged one, so the normal geometry is stored
  // for the later return to normal size.
  const QRect bounds = maximized ? aForm.normalGeometry() : aForm.geometry();
  return WriteRegistryString(aKey, "Position", FormatPlacement(aForm.isVisible(), maximized, bounds));
}

bool LoadFormPlacement(QWidget& aForm, const std::string& aKey, bool aAllowMaximize) {
  std::string text;
  ReadRegistryString(aKey, "Position", text);
  const TPlacementDecision d =
      DecideFormPlacement(text, aForm.geometry(), aAllowMaximize, ScreenAreas(), MainWorkArea(aForm));
  // The state is cleared before the bounds are set and maximizing comes last, so that d.Bounds
  // become the normal size the window returns to.
  aForm.setWindowState(aForm.windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
  aForm.setGeometry(d.Bounds);
  if (d.Maximize) aForm.setWindowState(aForm.windowState() | Qt::WindowMaximized);
  return d.Applied;
}

bool SaveMainWindowPlacement(QWidget& aForm, const std::string& aKey, bool aStoreMaximized) {
  const QRect normal = aForm.isMaximized() || aForm.isMinimized() || aForm.isFullScreen() ? aForm.normalGeometry()
                                                                                         : aForm.geometry();
  const bool maximized = aStoreMaximized && aForm.isMaximized();
  return WriteRegistryString(aKey, "Position", FormatPlacement(aForm.isVisible(), maximized, normal));
}

void SetDefaultMainWindowBounds(QWidget& aForm) {
  aForm.setWindowState(aForm.windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
  aForm.setGeometry(DefaultMainWindowBounds(aForm.geometry().topLeft(), ScreenAreas()));
}

bool LoadMainWindowPlacement(QWidget& aForm, const std::string& aKey, bool aAllowMaximize, bool aApplyShowState) {
  std::string text;
  ReadRegistryString(aKey, "Position", text);
  const TPlacementDecision d = DecideMainWindowPlacement(text, aForm.geometry(), aAllowMaximize, ScreenAreas());
  if (!d.Applied) {
    SetDefaultMainWindowBounds(aForm);
    return false;
  }
  aForm.setWindowState(aForm.windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
  aForm.setGeometry(d.Bounds);
  // Without aApplyShowState the bounds are restored but a stored maximized flag is dropped.
  if (aApplyShowState && d.Maximize) aForm.setWindowState(aForm.windowState() | Qt::WindowMaximized);
  return true;
}

TFormPlacementHooks FormPlacementHooks(const std::string& aWindow, bool aMaximize) {
  const std::string key = PositionKey(aWindow);
  // The key is captured by value because the hooks outlive this call.
  return {[key, aMaximize](QWidget& aForm) { LoadFormPlacement(aForm, key, aMaximize); },
          [key, aMaximize](QWidget& aForm) { SaveFormPlacement(aForm, key, aMaximize); }};
}

}  // namespace vc
