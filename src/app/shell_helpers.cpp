/*
 * Sets the state of whole control trees, tabs and scroll bars, and checks a chosen folder or a web
 * address before going on with it. The tree routines share ForTree, which does the walking while
 * the function passed in does the work. For scroll bars the arithmetic is kept apart from the
 * widget: ScrollBarParams works on plain numbers and SetScrollBarParams carries its result to Qt.
 * Path shortening likewise takes its measure as a function, so it needs no painter.
 */
#include "app/shell_helpers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QUrl>

#include <algorithm>

#include "app/filesystem_selectfolder.h"
#include "platform/file_io.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_system.h"

namespace vc {

namespace {

// Visits aControl first and then its children, at any depth. A child that is a window, such as a
// dialog owned by a control, is left out together with everything below it.
template <class F>
void ForTree(QWidget& aControl, const F& aVisit) {
  aVisit(aControl);
  for (QObject* child : aControl.children())
    if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow()) ForTree(*widget, aVisit);
}

}  // namespace

// Each widget gets its own setEnabled call, so enabling the tree also enables a control that had
// been disabled singly.
void SetControlTreeEnabled(QWidget& aControl, bool aEnabled) {
  ForTree(aControl, [aEnabled](QWidget& aWidget) {
    aWidget.setEnabled(aEnabled);
    // A disabled list shows the button face of the active theme; enabled it
    // keeps following the theme's base colour.
    if (auto* view = qobject_cast<QAbstractItemView*>(&aWidget)) {
      QPalette p = view->palette();
      p.setColor(QPalette::Disabled, QPalette::Base, QApplication::palette().color(QPalette::Button));
      view->setPalette(p);
    }
  });
}

// setChecked emits toggled where the state changes, so connected handlers run during the walk.
void SetCheckBoxTree(QWidget& aControl, bool aChecked) {
  ForTree(aControl, [aChecked](QWidget& aWidget) {
    if (auto* box = qobject_cast<QCheckBox*>(&aWidget)) box->setChecked(aChecked);
  });
}

void SetAllTabsVisibleForward(QTabWidget& aPages, bool aVisible) {
  for (int i = 0; i < aPages.count(); ++i) aPages.setTabVisible(i, aVisible);
}

void SetAllTabsVisible(QTabWidget& aPages, bool aVisible) {
  for (int i = aPages.count() - 1; i >= 0; --i) aPages.setTabVisible(i, aVisible);
}

bool SelectFolder(std::string& aFolder, const std::string& aCaption) {
  TSelectFolderEx dialog;
  if (!dialog.SelectSingleDirectory(aFolder, aCaption)) return false;
  // Taken over before the check: after a refused choice aFolder holds that folder although the
  // answer is false. Only a cancel leaves it as it was.
  aFolder = dialog.Folder();
  if (platform::DirectoryExists(aFolder)) return true;
  MessageDlgTranslated("The selected folder is not valid. Please try again.", TMsgDlgType::mtError,
                       {TMsgDlgBtn::mbOK}, 0);
  return false;
}

bool PointInClient(const QWidget& aControl, const QPoint& aScreenPoint) {
  return aControl.rect().contains(aControl.mapFromGlobal(aScreenPoint));
}

int ClampScrollPosition(int aMin, int aMax, int aPageSize, int aPosition) {
  if (aPosition < aMin) return aMin;
  return std::min(aPosition, aMax - aPageSize + 1);
}

TScrollBarParams ScrollBarParams(const TScrollBarParams& aCurrent, int aMin, int aMax, int aPageSize,
                                 int aSmallChange, int aLargeChange) {
  TScrollBarParams p = aCurrent;
  if (aMax < aMin) aMax = aMin;
  if (aPageSize > aMax) aPageSize = aMax;
  p.Min = aMin;
  p.Max = aMax;
  p.PageSize = aPageSize;
  p.SmallChange = aSmallChange;
  p.LargeChange = std::max(aLargeChange, aSmallChange);
  if (aMin == 0 && aMax == 1) {
    // Nothing to scroll: an empty, disabled bar.
    p.Max = 0;
    p.PageSize = 0;
    p.Position = 0;
    p.Enabled = false;
  } else {
    // With aMin 0, aMax 99 and a page of 10, an old position of 95 becomes 90, the last one that
    // shows a full page (units 90 to 99).
    p.Position = ClampScrollPosition(aMin, aMax, aPageSize, aCurrent.Position);
    p.Enabled = true;
  }
  return p;
}

void SetScrollBarParams(QScrollBar& aBar, int aMin, int aMax, int aPageSize, int aSmallChange, int aLargeChange) {
  TScrollBarParams current;
  current.Position = aBar.value();
  const TScrollBarParams p = ScrollBarParams(current, aMin, aMax, aPageSize, aSmallChange, aLargeChange);
  aBar.setSingleStep(p.SmallChange);
  // Qt keeps one step for paging and for the slider's length: the page size.
  aBar.setPageStep(std::max(p.PageSize, 1));
  // Turns the last unit into the last position: 0 to 99 with a page of 10 gives Qt 0 to 90. The
  // range is set before the value, because Qt keeps a value within the range in force.
  aBar.setRange(p.Min, std::max(p.Min, p.Max - std::max(p.PageSize, 1) + 1));
  aBar.setEnabled(p.Enabled);
  if (aBar.value() != p.Position) aBar.setValue(p.Position);
  aBar.update();
}

std::string ShortenPathToWidth(const std::function<int(const std::string&)>& aWidthOf, int aWidth,
                               const std::string& aPath) {
  const size_t slash = aPath.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : aPath.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? aPath : aPath.substr(slash + 1);
  std::string text = aPath;
  // For "/usr/share/a.ttf" the texts tried are the path itself, "/.../share/a.ttf", "/.../a.ttf",
  // ".../a.ttf" and "a.ttf". The loop ends at the first that fits, or when folder is empty, so the
  // result can still be wider than aWidth.
  while (aWidthOf(text) > aWidth && !folder.empty()) {
    if (folder == "/.../") {
      folder = ".../";
    } else if (folder == "/") {
      folder.clear();
    } else {
      const bool leading = folder[0] == '/';
      if (leading) folder.erase(0, 1);
      if (folder[0] == '.') folder.erase(0, std::min<size_t>(4, folder.size()));
      const size_t next = folder.find('/');
      folder = next == std::string::npos ? std::string() : ".../" + folder.substr(next + 1);
      if (leading) folder = "/" + folder;
    }
    text = folder + name;
  }
  return text;
}

std::string ShortenPathToWidth(const QPainter& aPainter, int aWidth, const std::string& aPath) {
  const QFontMetrics metrics = aPainter.fontMetrics();
  return ShortenPathToWidth(
      [&metrics](const std::string& aText) { return metrics.horizontalAdvance(QString::fromStdString(aText)); },
      aWidth, aPath);
}

std::string MakerWebPageAddress(int aPage) {
  static const char* const kHome = "https://www.quillmark.com/";
  switch (aPage) {
    case 1: return "https://www.quillmark.com/support/";
    case 2: return "https://www.quillmark.com/news/";
    case 7: return "https://forum.quillmark.com/";
    case 8: return "https://www.quillmark.com/vellumcraft/";
    case 9: return "https://www.quillmark.com/vellumcraft/faq/";
    case 10: return "https://www.quillmark.com/vellumcraft/manual/";
    case 11: return "https://www.quillmark.com/shelfkeeper/";
    case 12: return "https://www.quillmark.com/shelfkeeper/try/";
    case 13: return "https://www.quillmark.com/shelfkeeper/compare/";
    case 14: return "mailto:support@quillmark.com";
    default: return kHome;
  }
}

bool OpenMakerWebPage(int aPage) { return OpenSafeWebAddress(MakerWebPageAddress(aPage)); }

bool OpenSafeWebAddress(const std::string& aAddress) {
  const QUrl url(QString::fromStdString(aAddress), QUrl::StrictMode);
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  // An address without a scheme, a file address and plain http all end here, before the launcher
  // sees them. The launcher gets the caller's text, not the parsed form.
  if (scheme != QLatin1String("https") && scheme != QLatin1String("mailto")) return false;
  return TSystemUtils::LaunchFile(aAddress);
}

// Changes a copy of the font and sets it back, so the painter's later text is affected too, until
// another font is set or an earlier state restored. The call replaces the font's whole style
// strategy.
void SetCanvasFontNonAntialiased(QPainter& aPainter) {
  QFont font = aPainter.font();
  font.setStyleStrategy(QFont::NoAntialias);
  aPainter.setFont(font);
}

}  // namespace vc
