/*
 * Builds the about dialog from the version record, the system and the memory size, and leaves what
 * depends on fonts and widths until it is shown. The credits are drawn as a picture into a label
 * inside a scroll area. ArrangeControls sets the headline fonts and redraws that picture on each
 * show and mouse press. Key presses drive a small state that uncovers the crash button.
 */
#include "app/dialogs_about.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSysInfo>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/dialogs_richview.h"
#include "app/shell_helpers.h"
#include "app/sysinfo.h"
#include "runtime/kbl_system.h"
#include "runtime/qt/utils_screen.h"
#include "runtime/utils_exceptionhandler.h"
#include "runtime/utils_format.h"

namespace vc {
namespace {

// aParent may be null when the label is handed to an owner later, as imgCredits is to the scroll
// area.
QLabel* NamedLabel(const char* aName, const QString& aText, QWidget* aParent) {
  auto* label = new QLabel(aText, aParent);
  label->setObjectName(QString::fromLatin1(aName));
  return label;
}

// aFont aFactor times as large, in the unit it is sized in: the dialog's
// font is sized in pixels, and its point size then reads -1.
QFont ScaledFont(const QFont& aFont, double aFactor) {
  // A font with neither size above 0 comes back unchanged. Pixel sizes are rounded: 13 at a factor
  // of 1.5 gives 20, at 0.8 it gives 10.
  QFont font = aFont;
  if (aFont.pixelSize() > 0)
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(aFont.pixelSize() * aFactor))));
  else if (aFont.pointSizeF() > 0)
    font.setPointSizeF(aFont.pointSizeF() * aFactor);
  return font;
}

std::string VersionText(const TVersionRec& aVersion) {
  // Four numbers of up to 11 characters and the fixed text make 64, so 96 holds the longest
  // result.
  char text[96];
  // The pointer size tells how the program was built, not what the operating system is.
  std::snprintf(text, sizeof text, "Version %d.%d.%d.%d (%s)", aVersion.Major, aVersion.Minor, aVersion.Release,
                aVersion.Build, sizeof(void*) == 8 ? "64-bit" : "32-bit");
  return text;
}

}  // namespace

// Plain text shaped by its line feeds alone: DrawCredits paints it as it stands, so the addresses
// in it are not links.
std::string AboutCredits() {
  return "Vellumcraft is built with these open-source libraries:\n"
         "\n"
         "Qt (LGPL-3.0) https://www.qt.io/\n"
         "QScintilla (GPL-3.0) https://riverbankcomputing.com/software/qscintilla/\n"
         "zlib (zlib License) https://zlib.net/\n"
         "Brotli (MIT License) https://github.com/google/brotli\n"
         "Clipper (Boost Software License 1.0) https://sourceforge.net/projects/polyclipping/\n"
         "PCRE2 (BSD License) https://www.pcre.org/\n"
         "libjpeg-turbo (IJG and BSD licenses) https://libjpeg-turbo.org/\n"
         "pugixml (MIT License) https://pugixml.org/\n"
         "JSON for Modern C++ (MIT License) https://github.com/nlohmann/json\n"
         "FreeType (FreeType License) https://freetype.org/\n"
         "Fontconfig (MIT License) https://www.freedesktop.org/wiki/Software/fontconfig/\n"
         "OpenSSL (Apache License 2.0) https://www.openssl.org/\n"
         "\n"
         "Thank you to everyone who works on them.";
}

TAbstractAboutDialog::TAbstractAboutDialog(QWidget* aParent) : TQMBaseDialog(aParent) {
  setObjectName(QStringLiteral("AboutDialog"));
  // The title bar gets no close button, so the dialog is left by btnClose or the Escape key.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  ApplySystemFont(*this, 0);
  const TVersionInfo& info = ProgramVersionInfo();
  const QString product =
      QString::fromStdString(info.ProductName.empty() ? TSystemUtils::AppName() : info.ProductName);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  pnlBackground = new QWidget(this);
  pnlBackground->setObjectName(QStringLiteral("pnlBackground"));
  pnlBackground->setAutoFillBackground(true);
  pnlBackground->setBackgroundRole(QPalette::Base);
  auto* layout = new QVBoxLayout(pnlBackground);
  layout->setContentsMargins(0, 0, 0, 10);
  imgHeader = NamedLabel("imgHeader", QString(), pnlBackground);
  imgHeader->setFixedHeight(120);
  imgHeader->setScaledContents(true);
  // Stays hidden, taking no room in the layout, until a derived class gives it a picture.
  imgHeader->hide();
  layout->addWidget(imgHeader);
  lblAppName = NamedLabel("lblAppName", product, pnlBackground);
  lblVersion = NamedLabel("lblVersion", QString::fromStdString(VersionText(info.FileVersionEx)), pnlBackground);
  lblCopyright = NamedLabel("lblCopyright", QString::fromStdString(info.LegalCopyright), pnlBackground);
  for (QLabel* l : {lblAppName, lblVersion, lblCopyright}) layout->addWidget(l, 0, Qt::AlignHCenter);
  lblWinVersion = NamedLabel("lblWinVersion", QSysInfo::prettyProductName() + QStringLiteral(" (") +
                                                  QSysInfo::kernelType() + QStringLiteral(" ") +
                                                  QSysInfo::kernelVersion() + QStringLiteral(")"),
                             pnlBackground);
  layout->addWidget(lblWinVersion, 0, Qt::AlignHCenter);
  auto* memoryRow = new QHBoxLayout;
  memoryRow->setContentsMargins(20, 0, 20, 0);
  lblMemAvailable = NamedLabel("lblMemAvailable", QStringLiteral("Physical memory available to Linux:"), pnlBackground);
  uint64_t total = 0;
  // A failed memory query must not keep the dialog from opening; the size shown is then that of 0
  // bytes.
  try {
    total = TSysInfoMemory().Physical().Total;
  } catch (const std::exception&) {
  }
  lblMemory = NamedLabel("lblMemory", QString::fromStdString(BytesToSizeText(total)), pnlBackground);
  lblMemory->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  memoryRow->addWidget(lblMemAvailable);
  memoryRow->addWidget(lblMemory, 1);
  layout->addLayout(memoryRow);
  sbCrash = new QToolButton(pnlBackground);
  sbCrash->setObjectName(QStringLiteral("sbCrash"));
  sbCrash->setText(QStringLiteral("Crash"));
  sbCrash->setAutoRaise(true);
  // keyPressEvent shows it.
  sbCrash->hide();
  layout->addWidget(sbCrash, 0, Qt::AlignHCenter);
  const QString site = QString::fromStdString(MakerWebPageAddress(0));
  // Escaped because the address lands both in an attribute and in the text, where a quote or an
  // ampersand would upset the markup.
  llblDomainName = NamedLabel("llblDomainName", QStringLiteral("<a href=\"%1\">%1</a>").arg(site.toHtmlEscaped()),
                              pnlBackground);
  llblDomainName->setTextFormat(Qt::RichText);
  llblDomainName->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // The label then emits linkActivated instead of opening the address itself, and the slot
  // connected below does the opening.
  llblDomainName->setOpenExternalLinks(false);
  layout->addWidget(llblDomainName, 0, Qt::AlignHCenter);
  pnlCredits = new QScrollArea(pnlBackground);
  pnlCredits->setObjectName(QStringLiteral("pnlCredits"));
  pnlCredits->setFrameShape(QFrame::NoFrame);
  pnlCredits->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pnlCredits->setFixedHeight(140);
  imgCredits = NamedLabel("imgCredits", QString(), nullptr);
  pnlCredits->setWidget(imgCredits);
  // The label keeps the size DrawCredits gives it, and the area scrolls over whatever is taller
  // than its 140 pixels.
  pnlCredits->setWidgetResizable(false);
  layout->addWidget(pnlCredits);
  outer->addWidget(pnlBackground, 1);
  btnClose = new QPushButton(QStringLiteral("Close"), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(10, 8, 10, 10);
  buttons->addStretch(1);
  buttons->addWidget(btnClose);
  buttons->addStretch(1);
  outer->addLayout(buttons);

  setWindowTitle(QStringLiteral("About ") + product);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
  connect(llblDomainName, &QLabel::linkActivated, this, [] { OpenMakerWebPage(0); });
  // Thrown and caught within the slot: the handler receives an exception that was really raised,
  // and none travels through Qt's event loop.
  connect(sbCrash, &QToolButton::clicked, this, [] {
    try {
      throw Exception(kCrashMessage);
    } catch (const std::exception& e) {
      TExceptionHandler::HandleApplicationException(e);
    }
  });
  resize(460, 520);
  // Set last, as ArrangeControls uses labels that must all exist by then.
  fCreated = true;
}

// May be called before the dialog is shown, as ShowModalEx does; showEvent then draws the credits
// again at the final width.
void TAbstractAboutDialog::SetCredits(const std::string& aCredits) {
  fCredits = aCredits;
  DrawCredits();
}

void TAbstractAboutDialog::ArrangeControls() {
  if (!fCreated) return;
  // Every size is derived from the dialog's own font and not from the label's present one, so
  // repeated calls don't make the texts grow.
  const QFont base = font();
  QFont name = ScaledFont(base, 1.5);
  name.setBold(true);
  lblAppName->setFont(name);
  const QFont larger = ScaledFont(base, 1.2);
  lblVersion->setFont(larger);
  lblCopyright->setFont(larger);
  DrawCredits();
}

void TAbstractAboutDialog::DrawCredits() {
  if (!imgCredits) return;
  // The floor of 100 keeps the picture usable while the viewport is still narrow.
  const int width = std::max(pnlCredits->viewport()->width(), 100);
  QFont font = ScaledFont(this->font(), 0.8);
  font.setFamily(QStringLiteral("Arial"));
  const QString text = QString::fromStdString(fCredits);
  const QFontMetrics metrics(font);
  // Measured with the same font, width and flags as the drawing below. No word wrap is asked for,
  // so lines break only at line feeds; the height of 100000 merely leaves room.
  const QRect needed = metrics.boundingRect(QRect(0, 0, width, 100000), Qt::AlignHCenter | Qt::AlignTop, text);
  // Empty credits measure 0 high, and a pixmap without height is null and can't be painted on.
  const int textHeight = std::max(needed.height(), 1);
  QPixmap picture(width, textHeight);
  // A new pixmap's contents are undefined; the panel's own colour makes the picture blend in with
  // its surroundings.
  picture.fill(pnlBackground->palette().color(pnlBackground->backgroundRole()));
  QPainter p(&picture);
  p.setFont(font);
  p.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
  p.drawText(QRect(0, 0, width, textHeight), Qt::AlignHCenter | Qt::AlignTop, text);
  // Painting has to end before the picture is passed on to the label.
  p.end();
  imgCredits->setPixmap(picture);
  // The scroll area doesn't size its widget, so the label is fitted to the picture here.
  imgCredits->resize(width, textHeight);
}

void TAbstractAboutDialog::showEvent(QShowEvent* aEvent) {
  TQMBaseDialog::showEvent(aEvent);
  ArrangeControls();
}

void TAbstractAboutDialog::mousePressEvent(QMouseEvent* aEvent) {
  TQMBaseDialog::mousePressEvent(aEvent);
  ArrangeControls();
}

void TAbstractAboutDialog::keyPressEvent(QKeyEvent* aEvent) {
  const int key = aEvent->key();
  // Tested before the state is updated: 4 sets it to 1, and 2 then finds 1 and shows the button.
  // 4, 4, 2 works too, while 4, 5, 2 doesn't, because 5 puts the state back to 0.
  if (key == Qt::Key_2 && fCrashCount == 1) sbCrash->show();
  fCrashCount = key == Qt::Key_4 ? 1 : 0;
  TQMBaseDialog::keyPressEvent(aEvent);
}

TAboutDialog::TAboutDialog(QWidget* aParent) : TAbstractAboutDialog(aParent) {
  // As large as the base class makes the dialog wide and the header high, so at the starting size
  // the picture is hardly stretched.
  imgHeader->setPixmap(DialogHeaderPicture(460, 120, lblAppName->text()));
  imgHeader->show();
}

}  // namespace vc
