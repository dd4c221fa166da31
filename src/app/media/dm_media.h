#pragma once
// The media module: made by the program's main body before the start window.
// At creation it offers to reset the user's layout settings (Ctrl held),
// applies the colour theme of the settings and brings up the translation.
// It keeps the dock style that matches the theme, which the main window
// takes for its docks and tab bar.
//
// Themes: the light and dark ones are the Fusion style with our light or
// dark palette; the desktop's own theme is the platform style with its own
// palette. "Auto" follows the desktop's colour scheme as the desktop portal
// reports it ("org.freedesktop.appearance" "color-scheme", 1 = dark); when
// the portal cannot be reached the light theme is used.

#include <QObject>
#include <QPalette>
#include <QRect>

#include <functional>
#include <string>
#include <vector>

class QDBusVariant;

namespace vc {

class TAppSettings;

// The styles of one theme mode: 1 light, 2 dark, 3 the desktop's own, 0 the
// light or dark pair by aDesktopDark; anything else light.
struct TThemeStyles {
  std::string WindowStyle;
  std::string DockStyle;  // "VS2012", "VS2012Dark" or "VCLStyle"
  bool Dark = false;
  bool Native = false;  // the platform style and palette
};
TThemeStyles ThemeStylesForMode(int aThemeMode, bool aDesktopDark);

// The name of the desktop's own style (the one the program started with, as
// the platform chose it: "Fusion", "Breeze", …), which the desktop theme
// applies.
QString DesktopStyleName();

// The palettes of the light and dark themes.
QPalette LightThemePalette();
QPalette DarkThemePalette();

// The desktop's colour scheme: 0 no preference, 1 dark, 2 light; -1 when
// the portal cannot be reached. Tests replace the question; an empty
// function asks the portal again.
void SetDesktopColorSchemeQuery(std::function<int()> aQuery);
int DesktopColorScheme();
// The modifier keys held now (tests replace the question).
void SetKeyboardModifiersQuery(std::function<Qt::KeyboardModifiers()> aQuery);
Qt::KeyboardModifiers KeyboardModifiersNow();

// The dock-site guard for floating panels after a layout was loaded. Each
// site (in order) has its frame; a frame wider or higher than 20000 px
// becomes 200 x 200 (at its place); a floating frame whose top middle or
// centre lies outside the work area of the screen nearest its centre moves,
// keeping its size, to that screen's left + i x width / 20, top + i x
// height / 20. aScreens are the screens' full areas, aWorkAreas their work
// areas (same order).
struct TDockSiteFrame {
  QRect Frame;
  bool Floating = false;
};
std::vector<QRect> GuardDockSites(const std::vector<TDockSiteFrame>& aSites, const std::vector<QRect>& aScreens,
                                  const std::vector<QRect>& aWorkAreas);

// Where a floating panel's frame aFrame goes so that its top lies in the
// work area and at least 2 x 32 px (scaled to aPPI) of its width show.
QPoint BringFrameIntoView(const QRect& aFrame, const QRect& aWorkArea, int aPPI);

class TdmMedia : public QObject {
  Q_OBJECT
public:
  // The creation steps: the reset question when Ctrl is held (Yes sets
  // FactoryDefaults), the theme unless FactoryDefaults, the translation.
  explicit TdmMedia(TAppSettings& aSettings, QObject* aParent = nullptr);
  ~TdmMedia() override;

  // Picks and applies the styles for the settings' ThemeMode.
  void HandleThemes();
  // The dock style of the theme applied last ("VS2012" before any).
  const std::string& DPStyle() const { return fDPStyle; }
  const std::string& WindowStyle() const { return fWindowStyle; }
  bool DarkTheme() const { return fDark; }

  // Raised when the desktop's colour scheme changed (the portal's
  // SettingChanged of "color-scheme").
  std::function<void()> OnColorSchemeChanged;

public Q_SLOTS:
  // The portal's signal.
  void PortalSettingChanged(const QString& aNamespace, const QString& aKey, const QDBusVariant& aValue);

public:
  // The same from its plain parts (tests call it).
  void SettingChanged(const QString& aNamespace, const QString& aKey);

private:
  TAppSettings& fSettings;
  std::string fDPStyle = "VS2012";
  std::string fWindowStyle;
  bool fDark = false;
};

// The program's media module while it exists, else null.
extern TdmMedia* dmMedia;

}  // namespace vc
