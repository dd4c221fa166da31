/*
 * Shows marked-up text in a browser view and fits the dialog's height to it. BuildContent takes
 * the markup from the virtual GetContent, lets the parser fill the view and stores the addresses
 * it reports in fURLs. A clicked link brings back a number, which LinkClicked looks up there and
 * passes to DoJump or OpenURL. A change of language or screen density runs the build again. The
 * welcome dialogs add the bottom row's controls, the markup and the jump targets.
 */
#include "app/dialogs_richview.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "app/help_contents.h"
#include "app/shell_helpers.h"
#include "app/sysinfo.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_system.h"
#include "runtime/qt/utils_screen.h"

namespace vc {
namespace {

std::string ProductName() {
  const std::string name = ProgramVersionInfo().ProductName;
  return name.empty() ? TSystemUtils::AppName() : name;
}

}  // namespace

QPixmap DialogHeaderPicture(int aWidth, int aHeight, const QString& aTitle) {
  // At least one pixel each way, since a painter can't work on an empty pixmap.
  QPixmap picture(std::max(aWidth, 1), std::max(aHeight, 1));
  QPainter p(&picture);
  QLinearGradient fill(0, 0, aWidth, aHeight);
  fill.setColorAt(0, QColor(24, 40, 84));
  fill.setColorAt(1, QColor(70, 110, 170));
  p.fillRect(picture.rect(), fill);
  QFont font = p.font();
  // A height of 120 gives a title of 40 pixels; below 24 the floor of 8 applies.
  font.setPixelSize(std::max(aHeight / 3, 8));
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(picture.rect().adjusted(20, 0, -20, 0), Qt::AlignLeft | Qt::AlignVCenter, aTitle);
  return picture;
}

// TRichViewDialog -----------------------------------------------------------

TRichViewDialog::TRichViewDialog(QWidget* aParent) : TQMBaseDialog(aParent) {
  setObjectName(QStringLiteral("RichViewDialog"));
  setWindowTitle(QStringLiteral("RichViewDialog"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  ApplySystemFont(*this, 0);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  pnlBackground = new QWidget(this);
  pnlBackground->setObjectName(QStringLiteral("pnlBackground"));
  pnlBackground->setAutoFillBackground(true);
  pnlBackground->setBackgroundRole(QPalette::Base);
  auto* inner = new QVBoxLayout(pnlBackground);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(0);
  imgHeader = new QLabel(pnlBackground);
  imgHeader->setObjectName(QStringLiteral("imgHeader"));
  imgHeader->setFixedHeight(120);
  imgHeader->setScaledContents(true);
  imgHeader->hide();
  inner->addWidget(imgHeader);
  rvContent = new QTextBrowser(pnlBackground);
  rvContent->setObjectName(QStringLiteral("rvContent"));
  rvContent->setFrameShape(QFrame::NoFrame);
  rvContent->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rvContent->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rvContent->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // Otherwise the view would try to load the link as its next document and lose the text;
  // anchorClicked is still emitted.
  rvContent->setOpenLinks(false);
  rvContent->setOpenExternalLinks(false);
  rvContent->setContentsMargins(10, 0, 10, 0);
  inner->addWidget(rvContent, 1);
  outer->addWidget(pnlBackground, 1);
  fBottomRow = new QWidget(this);
  fBottomRow->setObjectName(QStringLiteral("pnlBottom"));
  auto* bottom = new QHBoxLayout(fBottomRow);
  bottom->setContentsMargins(10, 8, 10, 8);
  outer->addWidget(fBottomRow);
  // The anchor's address stands for a number only; the real target is in fURLs.
  connect(rvContent, &QTextBrowser::anchorClicked, this,
          [this](const QUrl& aUrl) { LinkClicked(TRichUBBParser::JumpNumber(aUrl.toString())); });
  resize(560, 480);
  // The text styles at the density of the monitor the dialog starts on.
  fPixelsPerInch = MonitorPixelsPerInch();
  // Only the styles are prepared. The content isn't built here, because a virtual call made in
  // this constructor would reach this class's empty GetContent.
  fStyles = ScaledStyles(fPixelsPerInch);
}

TRichTextStyles TRichViewDialog::ScaledStyles(int aPixelsPerInch) {
  TRichTextStyles styles = DefaultRichTextStyles();
  for (QTextCharFormat& style : styles) {
    // A style without a point size counts as 10 points, which is 13 pixels at 96 per inch (13.33
    // rounded).
    const double points = style.fontPointSize() > 0 ? style.fontPointSize() : 10.0;
    // The size at the screen's density, then scaled to the monitor's.
    const int screenPixels = static_cast<int>(std::lround(points * ScreenPixelsPerInch() / 72.0));
    // The point size is removed so that the pixel size alone decides.
    style.clearProperty(QTextFormat::FontPointSize);
    style.setProperty(QTextFormat::FontPixelSize, std::max(1, ScaleFromScreenPPI(screenPixels, aPixelsPerInch)));
  }
  return styles;
}

int TRichViewDialog::MonitorPixelsPerInch() const {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  return s ? static_cast<int>(std::lround(s->logicalDotsPerInch())) : ScreenPixelsPerInch();
}

void TRichViewDialog::ChangeScale(int aPixelsPerInch) {
  // An unchanged density stops here, which spares a rebuild when WatchScreen first reports the
  // screen the dialog was made for.
  if (aPixelsPerInch <= 0 || aPixelsPerInch == fPixelsPerInch) return;
  fPixelsPerInch = aPixelsPerInch;
  ApplySystemFont(*this, aPixelsPerInch);
  // Before BuildContent, which hands fStyles to the parser.
  fStyles = ScaledStyles(aPixelsPerInch);
  BuildContent();
}

void TRichViewDialog::WatchScreen() {
  // The window handle exists only once the native window does, hence the call from showEvent. A
  // later show finds fScreenConnection set and connects nothing twice.
  QWindow* window = windowHandle();
  if (!window || fScreenConnection) return;
  auto follow = [this](QScreen* aScreen) {
    // Drops the watch on the previous screen, whose density changes would otherwise still rescale
    // the dialog.
    QObject::disconnect(fDpiConnection);
    if (!aScreen) return;
    fDpiConnection = connect(aScreen, &QScreen::logicalDotsPerInchChanged, this,
                             [this](qreal aDpi) { ChangeScale(static_cast<int>(std::lround(aDpi))); });
    ChangeScale(static_cast<int>(std::lround(aScreen->logicalDotsPerInch())));
  };
  fScreenConnection = connect(window, &QWindow::screenChanged, this, follow);
  // Run once by hand, as screenChanged reports later moves only and the dialog may have opened on
  // another monitor than the constructor assumed.
  follow(window->screen());
}

void TRichViewDialog::LanguageChanged(const std::string&) { BuildContent(); }

void TRichViewDialog::OpenURL(const std::string& aURL) { OpenSafeWebAddress(aURL); }

// Jumps do nothing here; a derived class gives its targets a meaning.
void TRichViewDialog::DoJump(const std::string&) {}

void TRichViewDialog::GetContent(std::string& aText) { aText.clear(); }

void TRichViewDialog::BuildContent() {
  TRichUBBParser parser(*rvContent);
  parser.SetStyles(fStyles);
  parser.OnRegisterURL = [this](int aId, const std::string& aURL) {
    // The id is held to 0 .. size and the address inserted there, moving later ones up: id 1 put
    // into [a, b] gives [a, new, b]. An id past the end appends.
    const size_t at = std::min(static_cast<size_t>(std::max(aId, 0)), fURLs.size());
    fURLs.insert(fURLs.begin() + static_cast<std::ptrdiff_t>(at), aURL);
  };
  std::string text;
  try {
    GetContent(text);
    parser.LoadFromString(text);
    parser.Parse();
  } catch (const std::exception&) {
    // What was parsed stays; the height still fits it.
  }
  FitHeight();
}

// Finds the height at which the whole text shows, in steps of 10 between a scaled minimum and the
// screen's height less 100. The view has no scroll bars, so the dialog itself has to be tall
// enough.
void TRichViewDialog::FitHeight() {
  // Laid out now, also before the dialog is first shown.
  if (QLayout* l = layout()) {
    l->activate();
    l->setGeometry(rect());
  }
  // A hidden panel lays out its children only once it is resized on show.
  if (QLayout* inner = pnlBackground->layout()) inner->setGeometry(pnlBackground->rect());
  QTextDocument* doc = rvContent->document();
  // The view has no frame and no scroll bars: its text area is its contents
  // rectangle (also before the dialog is first shown).
  const QRect area = rvContent->contentsRect();
  // The text must be wrapped to the view's width first, as its height depends on that.
  doc->setTextWidth(area.width());
  const int content = static_cast<int>(std::ceil(doc->size().height()));
  // Everything but the view's height stays as the dialog grows.
  const int extra = height() - area.height();
  const int minimum = static_cast<int>(std::lround(kMinimumHeight * logicalDpiY() / 96.0));
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  // Without a screen the limit is 668.
  const int maximum = (s ? s->availableGeometry().height() : 768) - 100;
  auto visible = [&](int aHeight) { return content <= aHeight - extra; };
  // With 300 of content and 180 extra, a start at 480 shrinks to 470, where the text no longer
  // fits, grows back to 480 and ends at 500. A very long text stops at the first step that reaches
  // the maximum.
  int h = height();
  while (visible(h) && h > minimum) h -= 10;
  while (!visible(h) && h < maximum) h += 10;
  h += 20;
  resize(width(), h);
  // Called directly too, because a resize to the same size, or of a hidden dialog, brings no
  // immediate resizeEvent.
  TRichUBBParser::PlaceControls(*rvContent);
}

void TRichViewDialog::LinkClicked(int aJump) {
  // The number comes out of the link's text, so one that matches no entry is ignored.
  if (aJump < 0 || static_cast<size_t>(aJump) >= fURLs.size()) return;
  // A copy, so the target outlives a handler that rebuilds the content and thereby changes fURLs.
  const std::string target = fURLs[static_cast<size_t>(aJump)];
  if (target.empty()) return;
  // An entry "$pdf" calls DoJump with "pdf"; an entry without the dollar sign goes to OpenURL
  // whole.
  if (target[0] == '$')
    DoJump(target.substr(1));
  else
    OpenURL(target);
}

void TRichViewDialog::showEvent(QShowEvent* aEvent) {
  TQMBaseDialog::showEvent(aEvent);
  WatchScreen();
  // Centred on the first show only, so a dialog shown again stays where the user moved it.
  if (fCentred) return;
  fCentred = true;
  // Centred on the main window (the owner), else on the screen.
  const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  const QRect around = owner ? owner->frameGeometry() : (s ? s->availableGeometry() : QRect());
  // For an owner centred at (800, 500) and a dialog of 560 by 480, whose centre is (279, 239), the
  // corner goes to (521, 261).
  if (around.isValid()) move(around.center() - rect().center());
}

void TRichViewDialog::resizeEvent(QResizeEvent* aEvent) {
  TQMBaseDialog::resizeEvent(aEvent);
  TRichUBBParser::PlaceControls(*rvContent);
}

// Welcome -------------------------------------------------------------------

TAbstractWelcomeDialog::TAbstractWelcomeDialog(QWidget* aParent) : TRichViewDialog(aParent) {
  setObjectName(QStringLiteral("WelcomeDialog"));
  // Replaces the base class's flags to add a system menu and a close button.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // The dialog frees itself on closing, so it must be created with new and its pointer not used
  // afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  const QString product = QString::fromStdString(ProductName());
  setWindowTitle(QStringLiteral("Welcome to ") + product);
  cbShowStartup = new QCheckBox(QStringLiteral("Show this Welcome dialog next time you start ") + product, BottomRow());
  cbShowStartup->setObjectName(QStringLiteral("cbShowStartup"));
  btnClose = new QPushButton(QStringLiteral("&Close"), BottomRow());
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setDefault(true);
  // The cast relies on the base constructor giving the bottom row a QHBoxLayout.
  auto* row = static_cast<QHBoxLayout*>(BottomRow()->layout());
  row->addWidget(cbShowStartup, 1);
  row->addWidget(btnClose);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Keeps a reference to aSettings, which must outlive the dialog because the destructor writes to
// it.
TWelcomeForm::TWelcomeForm(TAppSettings& aSettings, QWidget* aParent)
    : TAbstractWelcomeDialog(aParent), fSettings(aSettings) {
  setObjectName(QStringLiteral("WelcomeForm"));
  imgHeader->setPixmap(DialogHeaderPicture(560, 120, windowTitle()));
  imgHeader->show();
  // Set before the connection below, so that loading the value doesn't count as a change by the
  // user.
  cbShowStartup->setChecked(fSettings.OnStartupShowWelcome);
  // Stored at once too: the main window saves the settings before its
  // children (this dialog among them) are destroyed.
  connect(cbShowStartup, &QCheckBox::toggled, this, [this](bool aChecked) { fSettings.OnStartupShowWelcome = aChecked; });
  // Built here, where the virtual GetContent already reaches this class's markup.
  BuildContent();
}

TWelcomeForm::~TWelcomeForm() { fSettings.OnStartupShowWelcome = cbShowStartup->isChecked(); }

// The words after "j=" have to match those DoJump compares, "help" and "pdf"; the "a=" links carry
// full addresses.
std::string TWelcomeForm::WelcomeMarkup() {
  return "Thank you for using the most advanced and easiest to use font editor on the market today![br][br]"
         "[h2]User Manual and Tutorials[/h2][br]"
         "Vellumcraft comes with a robust [j=help]help system[/j] covering all aspects of the software. "
         "The user manual and several tutorials are available [a=" + MakerWebPageAddress(1) + "]online[/a]. "
         "For those who prefer to read a hard copy, there is a [j=pdf]printable PDF manual[/j].[br][br]"
         "[h2]FAQ[/h2][br]"
         "View answers to the most frequently asked questions about Vellumcraft [a=" + MakerWebPageAddress(9) +
         "]here[/a].[br][br]"
         "[h2]Forum[/h2][br]"
         "The [a=" + MakerWebPageAddress(7) + "]forum[/a] is available to you for support and information about "
         "managing and designing fonts and has become a place where all users of Vellumcraft can share their "
         "knowledge.[br][br]"
         "[h2]Email Support[/h2][br]"
         "If you have any questions, please don't hesitate to [a=" + MakerWebPageAddress(14) +
         "]email our support team[/a]!";
}

void TWelcomeForm::GetContent(std::string& aText) { aText = WelcomeMarkup(); }

// Any other target is ignored.
void TWelcomeForm::DoJump(const std::string& aTarget) {
  if (aTarget == "pdf")
    TSystemUtils::OpenUserManualPDF();
  else if (aTarget == "help")
    ShowHelpContents();
}

}  // namespace vc
