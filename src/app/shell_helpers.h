#pragma once
// Small routines the windows share: enabling and checking whole control
// trees, showing all tabs, choosing a folder, scroll-bar set-up, paths
// shortened for display, the maker's web pages and non-antialiased text.

#include <functional>
#include <string>

class QPainter;
class QPoint;
class QScrollBar;
class QTabWidget;
class QWidget;

namespace vc {

// Enables or disables aControl and every widget below it, depth first; item
// views get the base colour when enabled and the button colour when not.
void SetControlTreeEnabled(QWidget& aControl, bool aEnabled);
// Checks or unchecks every check box of the tree (aControl included).
void SetCheckBoxTree(QWidget& aControl, bool aChecked);
// Shows or hides every page's tab, first to last / last to first.
void SetAllTabsVisibleForward(QTabWidget& aPages, bool aVisible);
void SetAllTabsVisible(QTabWidget& aPages, bool aVisible);

// Lets the user choose a folder, starting in aFolder; aFolder becomes the
// choice. Cancelling answers false with aFolder unchanged; a choice that is
// no existing folder shows "The selected folder is not valid. Please try
// again." and answers false.
bool SelectFolder(std::string& aFolder, const std::string& aCaption);

// aScreenPoint lies in aControl's client area.
bool PointInClient(const QWidget& aControl, const QPoint& aScreenPoint);

// Below aMin: aMin; otherwise the smaller of aPosition and
// aMax - aPageSize + 1.
int ClampScrollPosition(int aMin, int aMax, int aPageSize, int aPosition);

// A scroll bar's range as the windows think of it: aMax is the last unit of
// the range (a page of aPageSize units ends there at the last position).
struct TScrollBarParams {
  int Min = 0;
  int Max = 0;
  int PageSize = 0;
  int SmallChange = 1;
  int LargeChange = 1;
  int Position = 0;
  bool Enabled = true;
};
// The parameters after setting them on a bar that held aCurrent: aMax raised
// to aMin, the page no larger than aMax, the large change at least the small
// one, the position clamped; a range of 0 to 1 gives an all-zero bar that is
// disabled.
TScrollBarParams ScrollBarParams(const TScrollBarParams& aCurrent, int aMin, int aMax, int aPageSize,
                                 int aSmallChange, int aLargeChange);
// Applies them to a Qt scroll bar (its maximum is the last position).
void SetScrollBarParams(QScrollBar& aBar, int aMin, int aMax, int aPageSize, int aSmallChange, int aLargeChange);

// Shortens a "/" path from the front, one folder per step, until aWidthOf of
// the text is at most aWidth: "/.../fonts/a.ttf", ".../a.ttf", then the file
// name alone, which is never shortened.
std::string ShortenPathToWidth(const std::function<int(const std::string&)>& aWidthOf, int aWidth,
                               const std::string& aPath);
// The same measured with aPainter's font.
std::string ShortenPathToWidth(const QPainter& aPainter, int aWidth, const std::string& aPath);

// The address of a page of the maker (0 home, 1 support, 2 news, 7 forum, 8
// product, 9 questions, 10 manual, 11-13 Shelfkeeper pages, 14 e-mail to
// support); any other number gives the home page.
std::string MakerWebPageAddress(int aPage);
// Opens it through OpenSafeWebAddress (and so through the program's
// launcher); true when that started.
bool OpenMakerWebPage(int aPage);

// Opens an https or mailto address (schemes compared without regard to
// case) with the desktop's opener; any other address does nothing and
// answers false.
bool OpenSafeWebAddress(const std::string& aAddress);

// The painter's font without antialiasing.
void SetCanvasFontNonAntialiased(QPainter& aPainter);

}  // namespace vc
