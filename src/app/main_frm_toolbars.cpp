// The frame of the main window: which toolbars, panels, tab bar and status
// bar show, the toolbar lock, the colour theme and the colours that follow
// it, the status bar's layout and its progress display.

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QWindow>

#include <cmath>

#include "app/chrome_tabs.h"
#include "app/main_frm.h"
#include "app/main_frm_chrome_icons.h"
#include "app/main_frm_property_panels.h"
#include "dialogs/qt/font_properties_frame.h"
#include "dialogs/qt/frames_validation.h"
#include "app/media/dm_media.h"
#include "fontdata/color_utils.h"
#include "runtime/gui_applicationprogress.h"
#include "runtime/qt/dm_unit.h"
#include "views/qt/frame_palette.h"
#include "views/qt/frames_layers.h"

namespace vc {

namespace {

// Each pair is an action and the object name of its toolbar. The table drives the toggle commands,
// the check marks and the context menu, so a new entry gets all three, and the order here is the
// order in that menu.
constexpr const char* kToolbarActions[][2] = {
    {"acToolbarsStandard", "tbStandard"}, {"acToolbarsTools", "tbTools"},     {"acToolbarsDrawing", "tbDrawing"},
    {"acToolbarsOverview", "tbOverview"}, {"acToolbarsGlyph", "tbGlyph"},     {"acToolbarsGrid", "tbGrid"},
    {"acToolbarsAlignment", "tbAlignment"}};

// The same for the docks. The context menu puts a separator before acPanelsAnchors, so an entry's
// place here also decides on which side of that line it appears.
constexpr const char* kPanelActions[][2] = {
    {"acPanelsFontProperties", "dpFontProperties"}, {"acPanelsMasters", "dpMasters"},
    {"acPanelsVariations", "dpVariations"},         {"acPanelsGlyphProperties", "dpGlyphProperties"},
    {"acPanelsTransformation", "dpTransform"},      {"acPanelsValidation", "dpValidation"},
    {"acPanelsPreview", "dpPreview"},               {"acPanelsAnchors", "dpAnchors"},
    {"acPanelsPalette", "dpPalette"}};

// Scales from 96 dpi and rounds halves away from zero: at 144 dpi 4 becomes 6, and 151 becomes
// 226.5 and then 227.
int ScaleToPPI(int aValue, int aPPI) { return static_cast<int>(std::lround(static_cast<double>(aValue) * aPPI / 96.0)); }

// Only red, green and blue are carried over; the alpha of the colour is dropped.
uint32_t UIColor(const QColor& aColor) { return MakeRGB(aColor.red(), aColor.green(), aColor.blue()); }

// The status bar's resize lays it out.
class TStatusBarResizeFilter : public QObject {
public:
  TStatusBarResizeFilter(QObject* aParent, std::function<void()> aLayout) : QObject(aParent), fLayout(std::move(aLayout)) {}
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override {
    // Show counts as well, so a bar that was hidden while the window changed is laid out when it
    // appears.
    if (aEvent->type() == QEvent::Resize || aEvent->type() == QEvent::Show) fLayout();
    return QObject::eventFilter(aWatched, aEvent);
  }

private:
  std::function<void()> fLayout;
};

}  // namespace

// The application progress on the status bar.
class TMainProgressListener : public IApplicationProcessListener {
public:
  // Forwards to the window only what the bar can display, the percentage and the state; the sender
  // and the message text are ignored.
  explicit TMainProgressListener(TMainFormVellumcraft& aWindow) : fWindow(aWindow) {}
  void ProgressBegin(TObjectEx*) override { fWindow.ProgressBegun(); }
  void ProgressEnd(TObjectEx*) override { fWindow.ProgressEnded(); }
  void ProgressChanged(TObjectEx*, const std::string&, int32_t aProgress) override { fWindow.ProgressPosition(aProgress); }
  void ProgressStateChanged(TObjectEx*, TApplicationProgressState aState) override {
    fWindow.ProgressStateChange(aState);
  }

private:
  TMainFormVellumcraft& fWindow;
};

// To be run once per window: a second run would add another filter to the status bar and replace a
// listener that the progress object still holds by pointer.
void TMainFormVellumcraft::ConnectFrameActions() {
  for (const auto& [action, bar] : kToolbarActions) {
    // The name is copied into a string of its own for the handler, which looks the toolbar up when
    // it is triggered; if there is none by then, nothing happens.
    const QString name = QString::fromLatin1(bar);
    Connect(action, [this, name] {
      if (auto* toolbar = findChild<QToolBar*>(name)) ToggleToolbar(*toolbar);
    });
  }
  Connect("acToolbarsStatusbar", [this] { ToggleToolbar(*sb); });
  Connect("acToolbarsTabbar", [this] { ToggleToolbar(*ChromeTabs1); });
  Connect("acToolbarsLock", [this] {
    fSettings.LockToolbars = !fSettings.LockToolbars;
    ApplyToolbarLock();
  });
  for (const auto& [action, dock] : kPanelActions) {
    const QString name = QString::fromLatin1(dock);
    const bool preview = name == QLatin1String("dpPreview");
    Connect(action, [this, name, preview] {
      auto* panel = findChild<QDockWidget*>(name);
      if (!panel) return;
      TogglePanel(*panel, false);
      // A closed preview gives the keyboard focus back to the window.
      if (preview && !PanelVisible(*panel)) {
        activateWindow();
        setFocus(Qt::OtherFocusReason);
      }
    });
  }
  // The font's properties command opens its panel and never closes it.
  if (QAction* properties = Action("acFontProperties"); properties && !fConnected.contains(properties))
    Connect("acFontProperties", [this] { TogglePanel(*dpFontProperties, true); });
  const std::pair<const char*, int> themes[] = {
      {"acThemeAuto", 0}, {"acThemeLight", 1}, {"acThemeDark", 2}, {"acThemeWindows", 3}};
  // The capture mode = mode makes a plain copy, since a C++17 lambda cannot capture a structured
  // binding by its name alone.
  for (const auto& [action, mode] : themes)
    Connect(action, [this, mode = mode] {
      // ApplyTheme takes no mode, so the setting has to be stored before the call. The menu is
      // updated last, with the new mode in place.
      fSettings.ThemeMode = mode;
      ApplyTheme();
      UpdateMenuAndToolWindows({TModelChange::mcMenu});
    });
  if (auto* menu = findChild<QMenu*>(QStringLiteral("miViewToolbars")))
    connect(menu, &QMenu::aboutToShow, this, &TMainFormVellumcraft::SubmenuPopupToolbars);
  if (auto* menu = findChild<QMenu*>(QStringLiteral("miViewPanels")))
    connect(menu, &QMenu::aboutToShow, this, &TMainFormVellumcraft::SubmenuPopupPanels);

  // The Find panel only floats: dragged, it offers no dock area.
  dpFind->setAllowedAreas(Qt::NoDockWidgetArea);

  // The status bar lays itself out on every resize.
  sb->installEventFilter(new TStatusBarResizeFilter(sb, [this] { LayoutStatusBar(); }));
  // Gives ProgressState() an answer before the first progress has run.
  ProgressBar1->setProperty("progressState", QStringLiteral("normal"));
  fProgressListener = std::make_unique<TMainProgressListener>(*this);
  if (TApplicationProgress* progress = TApplicationProgressManager::Instance()) {
    progress->AddListener(fProgressListener.get());
    connect(this, &QObject::destroyed, [listener = fProgressListener.get()] {
      if (TApplicationProgress* instance = TApplicationProgressManager::Instance()) instance->RemoveListener(listener);
    });
  }

  // The desktop's colour scheme re-applies the theme at once.
  if (dmMedia) {
    // Uses the same entry as a settings message, so both ways end in ApplyTheme.
    dmMedia->OnColorSchemeChanged = [this] { SettingChangeMessage(QStringLiteral("ImmersiveColorSet")); };
    fDockStyleName = dmMedia->DPStyle();
  }
  ApplyStyleColors();
  LayoutStatusBar();
}

bool TMainFormVellumcraft::PanelVisible(const QDockWidget& aPanel) const {
  // Open means docked, floating or as a tab, whether or not its tab is the
  // current one.
  return aPanel.toggleViewAction()->isChecked();
}

// isHidden tells whether the bar itself was hidden, whereas isVisible is also false while the
// window is not on screen. With isVisible, toggling an open bar in a window not yet shown would
// leave it open.
void TMainFormVellumcraft::ToggleToolbar(QWidget& aBar) { aBar.setVisible(aBar.isHidden()); }

// With aForce the panel ends up open and in front, even if it was open behind another tab. Without
// it an open panel is closed, also when its tab is not the current one.
void TMainFormVellumcraft::TogglePanel(QDockWidget& aPanel, bool aForce) {
  if (!PanelVisible(aPanel) || aForce) {
    // Moved before it is shown, so a floating panel does not first appear at a place off the
    // screens.
    BringPanelIntoView(aPanel);
    aPanel.show();
    aPanel.raise();
  } else {
    aPanel.close();
  }
}

void TMainFormVellumcraft::BringPanelIntoView(QDockWidget& aPanel) {
  if (!aPanel.isFloating()) return;
  const QRect frame = aPanel.geometry();
  // The centre of the frame chooses the screen. It lies on none when, for example, the monitor
  // that held the panel has been disconnected.
  QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (!screen) {
    // The screen nearest to the frame.
    long best = -1;
    for (QScreen* s : QGuiApplication::screens()) {
      const QRect r = s->geometry();
      // The distance on an axis is 0 while the centre is within the screen's span. For a screen
      // from 0 to 1919 and a centre at x 2100 inside its height, dx is 181, dy is 0 and the
      // squared distance is 32761.
      const long dx = std::max({0, r.left() - frame.center().x(), frame.center().x() - r.right()});
      const long dy = std::max({0, r.top() - frame.center().y(), frame.center().y() - r.bottom()});
      // The negative start value makes the first screen count at once; on equal distances the
      // earlier screen stays.
      if (best < 0 || dx * dx + dy * dy < best) {
        best = dx * dx + dy * dy;
        screen = s;
      }
    }
  }
  // Still null only when there are no screens at all; the panel then stays where it is.
  if (!screen) return;
  // The available geometry leaves out the areas the desktop reserves, such as a taskbar, so the
  // panel is not put behind them.
  const QPoint at = BringFrameIntoView(frame, screen->availableGeometry(),
                                       static_cast<int>(screen->logicalDotsPerInch()));
  if (at != frame.topLeft()) aPanel.move(at);
}

void TMainFormVellumcraft::ApplyToolbarLock() {
  for (QToolBar* toolbar : findChildren<QToolBar*>()) toolbar->setMovable(!fSettings.LockToolbars);
}

// The marks are read from the widgets each time the menu opens, because bars can also be shown or
// hidden without these commands. An action or toolbar that is not found is skipped.
void TMainFormVellumcraft::SubmenuPopupToolbars() {
  for (const auto& [action, bar] : kToolbarActions)
    if (QAction* a = Action(action))
      if (auto* toolbar = findChild<QToolBar*>(QString::fromLatin1(bar))) a->setChecked(!toolbar->isHidden());
  if (QAction* a = Action("acToolbarsStatusbar")) a->setChecked(!sb->isHidden());
  if (QAction* a = Action("acToolbarsTabbar")) a->setChecked(!ChromeTabs1->isHidden());
  if (QAction* a = Action("acToolbarsLock")) a->setChecked(fSettings.LockToolbars);
}

void TMainFormVellumcraft::SubmenuPopupPanels() {
  for (const auto& [action, dock] : kPanelActions)
    if (QAction* a = Action(action))
      if (auto* panel = findChild<QDockWidget*>(QString::fromLatin1(dock))) a->setChecked(PanelVisible(*panel));
}

// Qt calls this for the context menu of toolbars and docks and hands the menu over to the caller,
// so a new one is built each time. Only the menus are new; the actions are the window's shared
// ones.
QMenu* TMainFormVellumcraft::createPopupMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("TBpmToolbars"));
  QMenu* toolbars = menu->addMenu(QStringLiteral("Toolbars"));
  toolbars->setObjectName(QStringLiteral("TBpmToolbarsToolbars"));
  for (const auto& [action, bar] : kToolbarActions) toolbars->addAction(Action(action));
  toolbars->addSeparator();
  toolbars->addAction(Action("acToolbarsStatusbar"));
  toolbars->addAction(Action("acToolbarsTabbar"));
  toolbars->addSeparator();
  toolbars->addAction(Action("acToolbarsLock"));
  QMenu* panels = menu->addMenu(QStringLiteral("Panels"));
  panels->setObjectName(QStringLiteral("TBpmToolbarsPanels"));
  for (const auto& [action, dock] : kPanelActions) {
    // Sets the last two entries of the table, anchors and palette, apart from the others.
    if (QLatin1String(action) == QLatin1String("acPanelsAnchors")) panels->addSeparator();
    panels->addAction(Action(action));
  }
  connect(toolbars, &QMenu::aboutToShow, this, &TMainFormVellumcraft::SubmenuPopupToolbars);
  connect(panels, &QMenu::aboutToShow, this, &TMainFormVellumcraft::SubmenuPopupPanels);
  // Sets the marks at once as well, so they are right even before a submenu is opened.
  SubmenuPopupToolbars();
  SubmenuPopupPanels();
  return menu;
}

void TMainFormVellumcraft::ApplyTheme() {
  // The focused control gets its focus-out before the style changes, so an edit that ends on
  // losing the focus ends under the old style.
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  if (dmMedia) {
    dmMedia->HandleThemes();
    // Read after HandleThemes, since the style may be a different one by then.
    fDockStyleName = dmMedia->DPStyle();
  }
  ApplyStyleColors();
}

// Brings everything that depends on the application's palette into line with it. The system
// colours and the widget palettes are set first, and the panels, the preview and the overviews are
// told to redraw last, so they do not paint with a mix of old and new colours.
void TMainFormVellumcraft::ApplyStyleColors() {
  // The system colours follow the palette of the style.
  const QPalette p = QApplication::palette();
  SetSystemColorValue(4, UIColor(p.color(QPalette::Window)));            // menu
  SetSystemColorValue(5, UIColor(p.color(QPalette::Base)));              // window
  SetSystemColorValue(8, UIColor(p.color(QPalette::Text)));              // window text
  SetSystemColorValue(13, UIColor(p.color(QPalette::Highlight)));        // highlight
  SetSystemColorValue(14, UIColor(p.color(QPalette::HighlightedText)));  // highlight text
  SetSystemColorValue(15, UIColor(p.color(QPalette::Button)));           // button face
  SetSystemColorValue(16, UIColor(p.color(QPalette::Dark)));             // button shadow
  SetSystemColorValue(17, UIColor(p.color(QPalette::Disabled, QPalette::Text)));  // grey text
  SetSystemColorValue(18, UIColor(p.color(QPalette::ButtonText)));       // button text
  SetSystemColorValue(20, UIColor(p.color(QPalette::Light)));            // button highlight

  // The window's own text and face colours (taken from the palette when the
  // window was made) follow the theme: its labels inherit them.
  QPalette own = palette();
  // A role set explicitly on a widget no longer follows the application's palette, so it has to be
  // set again on each theme change. The same holds for the toolbars, the docks and the tab bar
  // below.
  own.setColor(QPalette::WindowText, p.color(QPalette::WindowText));
  own.setColor(QPalette::Window, p.color(QPalette::Button));
  setPalette(own);

  // The menu bar on the button face, the other toolbars and the docks on
  // the menu colour.
  auto paint = [](QWidget& aWidget, const QColor& aColor) {
    // Starts from the widget's own palette, so only the window role changes and the other roles
    // stay.
    QPalette own = aWidget.palette();
    own.setColor(QPalette::Window, aColor);
    aWidget.setPalette(own);
  };
  for (QToolBar* toolbar : findChildren<QToolBar*>())
    paint(*toolbar, toolbar == tbMenuBar ? p.color(QPalette::Button) : p.color(QPalette::Window));
  for (QDockWidget* dock : findChildren<QDockWidget*>()) paint(*dock, p.color(QPalette::Window));

  // The command pictures in the theme's variant: light strokes on a dark
  // window.
  if (dm) dm->SetDarkIcons(p.color(QPalette::Window).lightness() < 128);
  // Has to follow the choice of the variant, or the actions would keep pictures of the previous
  // one. A window of grey 32 has lightness 32, below 128, and counts as dark; grey 240 does not.
  ApplyCommandIcons(*this);

  // The tab bar's text in the button text colour; its tabs from the
  // shadow (active), face (inactive) and highlight (hot) colours.
  QPalette tabs = ChromeTabs1->palette();
  tabs.setColor(QPalette::WindowText, p.color(QPalette::ButtonText));
  tabs.setColor(QPalette::ButtonText, p.color(QPalette::ButtonText));
  tabs.setColor(QPalette::Button, p.color(QPalette::Button));
  tabs.setColor(QPalette::Dark, p.color(QPalette::Dark));
  tabs.setColor(QPalette::Light, p.color(QPalette::Light));
  ChromeTabs1->setPalette(tabs);

  // The panels that paint with style colours.
  if (FramePalette1) FramePalette1->StyleChanged();
  // The null tests allow a call during the window's set-up, from ConnectFrameActions, when a panel
  // may not exist yet.
  if (FrameLayers1) FrameLayers1->StyleChanged();
  if (FrameValidation1) FrameValidation1->StyleChanged();
  if (fPropertyPanels) fPropertyPanels->FontProperties().StyleChanged();
  UpdatePreviewScripts({TModelChange::mcAny});
  UpdateAllOverviews();
}

void TMainFormVellumcraft::SettingChangeMessage(const QString& aText) {
  // ImmersiveColorSet is the text Windows sends with a settings message when its colour scheme
  // changes; messages with other texts are ignored here.
  if (aText.compare(QLatin1String("ImmersiveColorSet"), Qt::CaseInsensitive) == 0) ApplyTheme();
}

void TMainFormVellumcraft::LayoutStatusBar() {
  if (!sb) return;
  // The widths are upper bounds that the fields stretch to: as minimums they
  // would keep the window from getting narrower again.
  if (!fStatusBarStretched) {
    // Set before the fields are moved, so a resize caused by the moves does not start the
    // rearrangement again.
    fStatusBarStretched = true;
    // removeWidget hides a field without deleting it. That is why it can be inserted again, and
    // why the permanent fields need an explicit show() below.
    sb->removeWidget(sppnl);
    sb->insertWidget(0, sppnl, 1);
    // A permanent widget's index counts the normal widgets before it: both
    // permanent fields are added again, in their order, sbp2 stretching.
    sb->removeWidget(sbp2);
    sb->removeWidget(sbp3);
    sb->addPermanentWidget(sbp2, 1);
    sb->addPermanentWidget(sbp3);
    sppnl->setVisible(false);
    sbp2->show();
    sbp3->show();
    for (QWidget* w : {static_cast<QWidget*>(sppnl), static_cast<QWidget*>(ProgressBar1), static_cast<QWidget*>(sbp1),
                       static_cast<QWidget*>(sbp2)})
      w->setMinimumWidth(0);
  }
  const int ppi = logicalDpiX();
  const int client = sb->contentsRect().width();
  // At 96 dpi with bar and contents both 900 wide, sbp1 may take 300, sppnl and the progress bar
  // 896, and sbp2 900 - 300 - 151 = 449. In a bar 200 wide the last sum is 200 - 66 - 151 = -17,
  // which is raised to 0.
  const int first = client / 3;
  sbp1->setMaximumWidth(first);
  sppnl->setMaximumWidth(std::max(0, client - ScaleToPPI(4, ppi)));
  ProgressBar1->setMaximumWidth(std::max(0, client - ScaleToPPI(4, ppi)));
  sbp2->setMaximumWidth(std::max(0, sb->width() - first - ScaleToPPI(151, ppi)));
  ProgressBar1->setMaximumHeight(std::max(1, sb->height() - ScaleToPPI(3, ppi)));
}

void TMainFormVellumcraft::ProgressBegun() {
  // Value and state are reset before the bar is shown, so the end or the error colour of an
  // earlier run does not flash up. ProgressEnded only hides the bar and leaves both as they were.
  ProgressBar1->setValue(0);
  ProgressStateChange(TApplicationProgressState::apsNormal);
  SetShowProgressBar(true);
}

void TMainFormVellumcraft::ProgressPosition(int32_t aPercent) { ProgressBar1->setValue(aPercent); }

void TMainFormVellumcraft::ProgressEnded() { SetShowProgressBar(false); }

// The state is kept twice, as a property that ProgressState() reads and as the bar's colour.
// States other than pause and error count as normal.
void TMainFormVellumcraft::ProgressStateChange(TApplicationProgressState aState) {
  const char* state = aState == TApplicationProgressState::apsPause   ? "paused"
                      : aState == TApplicationProgressState::apsError ? "error"
                                                                       : "normal";
  ProgressBar1->setProperty("progressState", QString::fromLatin1(state));
  // Paused shows yellow, error red, normal the style's highlight.
  QPalette p = ProgressBar1->palette();
  // The normal colour comes from the application's palette, because the bar's own highlight may
  // still be the yellow or red of an earlier state.
  p.setColor(QPalette::Highlight, aState == TApplicationProgressState::apsPause   ? QColor(218, 165, 32)
                                  : aState == TApplicationProgressState::apsError ? QColor(196, 43, 28)
                                                                                   : QApplication::palette().color(QPalette::Highlight));
  ProgressBar1->setPalette(p);
}

QString TMainFormVellumcraft::ProgressState() const { return ProgressBar1->property("progressState").toString(); }

// Corrects the dock frames after a saved layout has been loaded, for instance one stored with
// other screens. All frames are collected first and handed over together, and only then are docks
// moved.
void TMainFormVellumcraft::GuardDockSitesAfterLoad() {
  const QList<QDockWidget*> list = findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly);
  const std::vector<QDockWidget*> docks(list.begin(), list.end());
  std::vector<TDockSiteFrame> sites;
  for (QDockWidget* dock : docks) sites.push_back({dock->geometry(), dock->isFloating()});
  std::vector<QRect> screens, work;
  for (QScreen* s : QGuiApplication::screens()) {
    screens.push_back(s->geometry());
    work.push_back(s->availableGeometry());
  }
  const std::vector<QRect> fixed = GuardDockSites(sites, screens, work);
  // docks, sites and fixed share one index, so GuardDockSites has to return one frame per site in
  // the same order. Docks whose frame did not change are left untouched.
  for (size_t i = 0; i < docks.size(); ++i)
    if (fixed[i] != sites[i].Frame) docks[i]->setGeometry(fixed[i]);
  // The allowed areas limit only where the user can drag the panel, so a loaded layout may still
  // have docked it.
  if (!dpFind->isFloating()) dpFind->setFloating(true);
}

}  // namespace vc
