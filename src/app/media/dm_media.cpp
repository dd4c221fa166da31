/*
 * Chooses and applies the program's look, starts its translation and corrects window positions
 * that lie off the screen. The TdmMedia constructor does the start-up work in order: reset
 * question, theme, language, then listening on the session bus. A desktop change arrives in
 * PortalSettingChanged, is filtered by SettingChanged and ends in the OnColorSchemeChanged
 * callback; applying the theme again takes another call of HandleThemes. Colour scheme and
 * modifier keys come from replaceable queries, with the real desktop as fallback. The geometry
 * functions work on plain rectangles and share no state with the rest.
 */
#include "app/media/dm_media.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <cmath>

#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/kbl_system.h"

namespace vc {

TdmMedia* dmMedia = nullptr;

namespace {

const TSnippetRec MediaResetSettings{
    "DataModules.dmMedia.ResetSettings",
    "Holding down the CTRL key on starting Vellumcraft allows you to reset several settings like window and tool bar "
    "positions and recent file lists.\r\n\r\nDo you want to reset these settings?"};
// Registers the text during static initialisation. It must stay below MediaResetSettings, because
// objects in one source file are initialised in the order they are defined.
struct TSnippetRegistrar {
  TSnippetRegistrar() { RegisterSnippet(MediaResetSettings); }
} gSnippetRegistrar;

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");

// Returned by reference so that the setter can assign to it. An empty function means that the
// portal is asked.
std::function<int()>& ColorSchemeQuery() {
  static std::function<int()> query;
  return query;
}

std::function<Qt::KeyboardModifiers()>& ModifiersQuery() {
  static std::function<Qt::KeyboardModifiers()> query;
  return query;
}

// The portal's answer, unwrapped from its variants; -1 without a portal.
int AskPortalColorScheme() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return -1;
  QDBusInterface settings(kPortalService, kPortalPath, kPortalSettings, bus);
  if (!settings.isValid()) return -1;
  // The call blocks the calling thread, so a portal that does not answer holds it up for a second
  // at most instead of the much longer D-Bus default.
  settings.setTimeout(1000);
  const QDBusMessage reply = settings.call(QStringLiteral("Read"), kAppearance, kColorScheme);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return -1;
  QVariant value = reply.arguments().first();
  // Read may wrap its value more than once: a variant in a variant holding 1 takes two passes to
  // reach the number. The limit of three ends the loop on any odder reply.
  for (int depth = 0; depth < 3 && value.canConvert<QDBusVariant>(); ++depth)
    value = value.value<QDBusVariant>().variant();
  bool ok = false;
  const uint scheme = value.toUInt(&ok);
  return ok ? static_cast<int>(scheme) : -1;
}

// The platform's style as the program started, for the desktop's theme.
QString& NativeStyleName() {
  // Has to be filled before HandleThemes first sets a style; afterwards the application would
  // report that style instead.
  static QString name;
  return name;
}

// Converts a length at 96 PPI to aPPI, rounded to the nearest pixel: 32 at 144 PPI gives 48.
int Scale(int aValue, int aPPI) { return static_cast<int>(std::lround(static_cast<double>(aValue) * aPPI / 96.0)); }

}  // namespace

// aDesktopDark counts only in mode 0. Modes 2 and 3 are fixed, and every other value, unknown ones
// included, gives the light styles.
TThemeStyles ThemeStylesForMode(int aThemeMode, bool aDesktopDark) {
  const TThemeStyles light{"Windows11 Impressive Light QM", "VS2012", false, false};
  const TThemeStyles dark{"Windows11 Polar Dark", "VS2012Dark", true, false};
  switch (aThemeMode) {
    case 0: return aDesktopDark ? dark : light;
    case 2: return dark;
    case 3: return {"Windows", "VCLStyle", false, true};
    default: return light;
  }
}

QString DesktopStyleName() {
  if (NativeStyleName().isEmpty() && QApplication::style()) NativeStyleName() = QApplication::style()->name();
  return NativeStyleName().isEmpty() ? QStringLiteral("Fusion") : NativeStyleName();
}

QPalette LightThemePalette() {
  QPalette p;
  const QColor window(243, 243, 243), base(255, 255, 255), text(26, 26, 26), button(251, 251, 251);
  // Disabled text stays readable (4.5:1 on the window colour).
  const QColor highlight(0, 95, 184), disabled(110, 110, 110);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, QColor(247, 247, 247));
  p.setColor(QPalette::ToolTipBase, base);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, disabled);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, button);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, Qt::white);
  p.setColor(QPalette::Light, Qt::white);
  p.setColor(QPalette::Midlight, QColor(229, 229, 229));
  p.setColor(QPalette::Mid, QColor(204, 204, 204));
  p.setColor(QPalette::Dark, QColor(160, 160, 160));
  p.setColor(QPalette::Shadow, QColor(118, 118, 118));
  p.setColor(QPalette::Highlight, highlight);
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Link, highlight);
  // Must come after the calls above: setColor without a group writes all colour groups and would
  // overwrite the disabled colours.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, disabled);
  return p;
}

QPalette DarkThemePalette() {
  QPalette p;
  const QColor window(32, 32, 32), base(43, 43, 43), text(240, 240, 240), button(55, 55, 55);
  // The highlight is a bright blue here, so the text on it is black, where the light palette puts
  // white on a darker blue.
  const QColor highlight(76, 194, 255), disabled(145, 145, 145);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, QColor(50, 50, 50));
  p.setColor(QPalette::ToolTipBase, QColor(43, 43, 43));
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, disabled);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, button);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, Qt::white);
  p.setColor(QPalette::Light, QColor(80, 80, 80));
  p.setColor(QPalette::Midlight, QColor(66, 66, 66));
  p.setColor(QPalette::Mid, QColor(48, 48, 48));
  p.setColor(QPalette::Dark, QColor(20, 20, 20));
  p.setColor(QPalette::Shadow, Qt::black);
  p.setColor(QPalette::Highlight, highlight);
  p.setColor(QPalette::HighlightedText, Qt::black);
  p.setColor(QPalette::Link, highlight);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, disabled);
  return p;
}

void SetDesktopColorSchemeQuery(std::function<int()> aQuery) { ColorSchemeQuery() = std::move(aQuery); }

// Callers compare with 1, which stands for a dark desktop; -1 means that no answer was obtained.
int DesktopColorScheme() { return ColorSchemeQuery() ? ColorSchemeQuery()() : AskPortalColorScheme(); }

void SetKeyboardModifiersQuery(std::function<Qt::KeyboardModifiers()> aQuery) { ModifiersQuery() = std::move(aQuery); }

Qt::KeyboardModifiers KeyboardModifiersNow() {
  // Asks the window system for the present key state. The state Qt keeps from past events would
  // not yet know of a key held down during start-up.
  return ModifiersQuery() ? ModifiersQuery()() : QGuiApplication::queryKeyboardModifiers();
}

// Gives back one rectangle per site in the same order. aWorkAreas runs parallel to aScreens; a
// screen without an entry uses its full rectangle.
std::vector<QRect> GuardDockSites(const std::vector<TDockSiteFrame>& aSites, const std::vector<QRect>& aScreens,
                                  const std::vector<QRect>& aWorkAreas) {
  std::vector<QRect> result;
  result.reserve(aSites.size());
  for (size_t i = 0; i < aSites.size(); ++i) {
    QRect frame = aSites[i].Frame;
    // One oversized side resets both: 30000 by 50 becomes 200 by 200 with the top left corner
    // kept. This applies to docked sites too.
    if (frame.width() > 20000 || frame.height() > 20000) frame.setSize(QSize(200, 200));
    if (aSites[i].Floating && !aScreens.empty()) {
      const QPoint topMiddle(frame.left() + frame.width() / 2, frame.top());
      const QPoint centre(frame.left() + frame.width() / 2, frame.top() + frame.height() / 2);
      // The screen nearest to the centre: the one holding it, else the one
      // whose edge is closest.
      size_t nearest = 0;
      long best = -1;
      for (size_t s = 0; s < aScreens.size(); ++s) {
        const QRect& r = aScreens[s];
        // Zero while the centre lies within the screen's span, else the distance to the nearer
        // edge. For a screen from 0 to 1919, a centre at 2000 gives 81.
        const long dx = std::max({0, r.left() - centre.x(), centre.x() - r.right()});
        const long dy = std::max({0, r.top() - centre.y(), centre.y() - r.bottom()});
        const long d = dx * dx + dy * dy;
        // The strict comparison lets the earlier screen win a tie, and -1 marks that none has been
        // measured yet.
        if (best < 0 || d < best) {
          best = d;
          nearest = s;
        }
      }
      const QRect& work = nearest < aWorkAreas.size() ? aWorkAreas[nearest] : aScreens[nearest];
      const QRect& screen = aScreens[nearest];
      if (!work.contains(topMiddle) || !work.contains(centre)) {
        const int index = static_cast<int>(i);
        // Each site steps by a twentieth of the screen times its position in the list, so several
        // rescued windows do not cover each other exactly. Site 3 on a 1920 by 1080 screen at the
        // origin goes to 288, 162.
        frame.moveTo(screen.left() + index * (screen.width() / 20), screen.top() + index * (screen.height() / 20));
      }
    }
    result.push_back(frame);
  }
  return result;
}

// Moves the frame without resizing it, so that part of it stays reachable. At 96 PPI in a 1920 by
// 1040 area at the origin, top is held within 0 to 1008 and, for a frame 400 wide, left within
// -336 to 1856.
QPoint BringFrameIntoView(const QRect& aFrame, const QRect& aWorkArea, int aPPI) {
  const int m = Scale(32, aPPI);
  int top = aFrame.top();
  int left = aFrame.left();
  // Computed from top and height because QRect::bottom() is one less than this edge.
  const int workBottom = aWorkArea.top() + aWorkArea.height();
  const int workRight = aWorkArea.left() + aWorkArea.width();
  if (top < aWorkArea.top())
    top = aWorkArea.top();
  else if (top > workBottom - m)
    top = workBottom - m;
  if (left < aWorkArea.left() + 2 * m - aFrame.width())
    left = aWorkArea.left() + 2 * m - aFrame.width();
  else if (left > workRight - 2 * m)
    left = workRight - 2 * m;
  return {left, top};
}

TdmMedia::TdmMedia(TAppSettings& aSettings, QObject* aParent) : QObject(aParent), fSettings(aSettings) {
  setObjectName(QStringLiteral("dmMedia"));
  if (NativeStyleName().isEmpty() && QApplication::style()) NativeStyleName() = QApplication::style()->name();
  // Ctrl at start offers the reset of the layout settings.
  if (KeyboardModifiersNow() & Qt::ControlModifier) {
    if (MessageDlgTranslated(TranslateSnippet(MediaResetSettings), TMsgDlgType::mtWarning,
                             {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == static_cast<int>(TModalResult::mrYes))
      fSettings.FactoryDefaults = true;
  }
  // With a reset to factory defaults pending, whether just chosen or already set, the stored theme
  // is not applied.
  if (!fSettings.FactoryDefaults) HandleThemes();
  // The translation: the language files beside the program, then the
  // user's language.
  std::string folder;
  if (!TSystemUtils::GetAppResourceFolder("Lang", folder)) folder.clear();
  LanguageManager().InitCollect(folder, "");
  if (!fSettings.Language.empty()) LanguageManager().TrySetLang(fSettings.Language, true);
  // The desktop tells about a change of its colour scheme.
  QDBusConnection bus = QDBusConnection::sessionBus();
  // The slot is named by text, so its name and parameter types must match PortalSettingChanged; a
  // mismatch shows up only at run time, as a failed connection.
  if (bus.isConnected())
    bus.connect(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("SettingChanged"), this,
                SLOT(PortalSettingChanged(QString, QString, QDBusVariant)));
  // The first living instance keeps the global pointer; a further one works without being
  // published.
  if (!dmMedia) dmMedia = this;
}

TdmMedia::~TdmMedia() {
  if (dmMedia == this) dmMedia = nullptr;
}

void TdmMedia::HandleThemes() {
  const int mode = fSettings.ThemeMode;
  // The desktop is asked only in mode 0, which spares the other modes a possibly slow bus call.
  const bool desktopDark = mode == 0 && DesktopColorScheme() == 1;
  const TThemeStyles styles = ThemeStylesForMode(mode, desktopDark);
  fWindowStyle = styles.WindowStyle;
  fDPStyle = styles.DockStyle;
  fDark = styles.Dark;
  // The style names and the dark flag are already stored, so they can be used without a widget
  // application; only the look itself needs one.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  if (styles.Native) {
    QStyle* style = QStyleFactory::create(DesktopStyleName());
    if (!style) {
      ShowErrorMessage("The style \"" + styles.WindowStyle + "\" cannot be applied.");
      return;
    }
    // The application takes ownership of the style, so it is not deleted here. Its standard
    // palette then replaces whatever an earlier light or dark theme had set.
    QApplication::setStyle(style);
    QApplication::setPalette(style->standardPalette());
    return;
  }
  // Fusion draws from the palette, so the light and dark themes need only different colours and no
  // style of their own.
  QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
  if (!fusion) {
    ShowErrorMessage("The style \"" + styles.WindowStyle + "\" cannot be applied.");
    return;
  }
  QApplication::setStyle(fusion);
  QApplication::setPalette(styles.Dark ? DarkThemePalette() : LightThemePalette());
}

// The new value is dropped: the signal only says that something changed, and the scheme is read
// afresh when it is needed.
void TdmMedia::PortalSettingChanged(const QString& aNamespace, const QString& aKey, const QDBusVariant&) {
  SettingChanged(aNamespace, aKey);
}

void TdmMedia::SettingChanged(const QString& aNamespace, const QString& aKey) {
  // The portal sends this signal for every setting, so all others are filtered out here.
  if (aNamespace != kAppearance || aKey.compare(kColorScheme, Qt::CaseInsensitive) != 0) return;
  if (OnColorSchemeChanged) OnColorSchemeChanged();
}

}  // namespace vc
