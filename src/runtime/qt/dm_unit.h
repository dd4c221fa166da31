#pragma once
// The program's pictures: every toolbar, menu, tree and indicator image in
// the pixel sizes the windows need, held by one icon data module, `dm`.
//
// An image is chosen once by its index (the k... constants below name the
// ones code refers to); the four icon lists hold the same picture at the
// same index in 16, 24, 32 and 48 pixels, so an index stays valid in every
// size. A window asks GetScaledIcons for the list that fits its scale (menu
// images one step smaller than toolbar images) and GetScaledIndicators for
// the markers of the glyph canvas. The icon pictures come from the
// freedesktop icon theme "breeze" where one fits; the rest (layout lookup
// kinds, glyph types, font-type badges) and all indicators are drawn here.
// Blank positions are transparent images that keep the numbering.
//
// Main thread only: the lists render a picture when it is first asked for
// and keep it; a list handed out stays valid as long as the module.

#include <QFont>
#include <QIcon>
#include <QPixmap>

#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace vc {

// A fixed-size list of square images.
class TImageList {
public:
  enum class TKind { ikIcons, ikIndicators };

  TImageList(std::string aName, TKind aKind, int aSize);
  TImageList(const TImageList&) = delete;
  TImageList& operator=(const TImageList&) = delete;

  // "ilIcons16" and so on: the field name, used to tell lists apart.
  const std::string& Name() const { return fName; }
  int Count() const;
  // Width and height in pixels.
  int Size() const { return fSize; }
  // Forgets the rendered pictures: the next ask draws them again (after the
  // icon theme changed).
  void Reset() const;
  // The image at aIndex, Size x Size pixels (a transparent one at a blank
  // position); a null pixmap outside 0 .. Count - 1.
  QPixmap Pixmap(int aIndex) const;
  // The image as an icon (Qt derives the disabled picture: greyed); a null
  // icon outside the list.
  QIcon Icon(int aIndex) const;
  // The position holds an empty image in this list.
  bool IsBlank(int aIndex) const;

private:
  std::string fName;
  TKind fKind;
  int fSize;
  mutable std::vector<QPixmap> fCache;
};

// The icon data module. Creating it makes `dm` point at it (one instance is
// made at start-up and lives until the program ends); destroying it clears
// `dm`.
class Tdm {
public:
  static constexpr int kIconCount = 241;
  static constexpr int kIndicatorCount = 19;

  Tdm();
  ~Tdm();
  Tdm(const Tdm&) = delete;
  Tdm& operator=(const Tdm&) = delete;

  TImageList ilIcons16{"ilIcons16", TImageList::TKind::ikIcons, 16};
  TImageList ilIcons24{"ilIcons24", TImageList::TKind::ikIcons, 24};
  TImageList ilIcons32{"ilIcons32", TImageList::TKind::ikIcons, 32};
  TImageList ilIcons48{"ilIcons48", TImageList::TKind::ikIcons, 48};
  TImageList ilIndicators16{"ilIndicators16", TImageList::TKind::ikIndicators, 16};
  TImageList ilIndicators24{"ilIndicators24", TImageList::TKind::ikIndicators, 24};
  TImageList ilIndicators32{"ilIndicators32", TImageList::TKind::ikIndicators, 32};

  // The icon list for a window at aScalePercentage (100 at 96 pixels per
  // inch): menus, buttons and trees (aMenu) get 16 below 125, 24 below 175,
  // else 32 pixels; toolbars one step larger (24, 32, 48). Any percentage,
  // also 0 or negative, maps to a list.
  const TImageList& GetScaledIcons(int aScalePercentage, bool aMenu) const;
  // The indicators: 16 pixels below 150, 24 below 200, else 32.
  const TImageList& GetScaledIndicators(int aScalePercentage) const;
  // After aControl's pixels per inch changed: gives its window's icon users
  // the lists of the new scale (ReplaceFormImageLists) and aFont the message
  // font at that density.
  void ReinitDPIAwareness(QWidget& aControl, QFont& aFont) const;

  // A command's picture in the menu and toolbar sizes: the icon theme's
  // picture aThemeName where the theme has one, else aBadge (a short text)
  // drawn on a rounded square; a null icon when neither is given or found.
  QIcon CommandIcon(const char* aThemeName, const char* aBadge) const;
  // Pictures for a dark window: the dark variant of the icon theme (light
  // strokes), else the light one; every list draws its pictures again.
  void SetDarkIcons(bool aDark);
  bool DarkIcons() const { return fDarkIcons; }

private:
  bool fDarkIcons = false;
};

// The program's icon data module; null before start-up made it.
extern Tdm* dm;

// A widget's scale in percent: 100 * its logical dots per inch / 96, rounded
// as MulDiv rounds.
int ScalePercentage(const QWidget& aWidget);

// The icon theme the pictures come from now ("breeze", "breeze-dark"), empty
// when neither is installed.
std::string IconThemeInUse();

// The theme icon name the icon at aIndex is taken from; empty where the
// picture is drawn here or the position is blank.
std::string IconThemeName(int aIndex);

// Indices of the icon lists used by code.
namespace icons {
constexpr int kFontNew = 0;
constexpr int kOpen = 2;
constexpr int kSave = 3;
constexpr int kFontExport = 4;
constexpr int kSaveAll = 5;
constexpr int kClose = 6;
constexpr int kPrint = 7;
constexpr int kSearch = 9;
constexpr int kCut = 10;
constexpr int kCopy = 11;
constexpr int kPaste = 12;
constexpr int kUndo = 13;
constexpr int kRedo = 14;
constexpr int kDeleteRed = 16;
constexpr int kSettings = 18;
constexpr int kHelp = 21;
constexpr int kAbout = 22;
constexpr int kEdit = 28;
constexpr int kUnderline = 40;
constexpr int kStrikeOut = 41;
constexpr int kZoomIn = 42;
constexpr int kZoomOut = 43;
constexpr int kPlus = 141;
constexpr int kMinus = 142;
constexpr int kArrowUpBlue = 143;
constexpr int kArrowDownBlue = 144;
constexpr int kWarning = 158;
constexpr int kFolderClosed = 160;
constexpr int kInformation = 162;
// The layout-feature icons start here (OTLFImageIndex adds this).
constexpr int kOTLFBase = 180;
}  // namespace icons

// Indices of the indicator lists.
namespace indicators {
constexpr int kAnchor = 0;
constexpr int kAnchorSelected = 1;
constexpr int kPointIssue = 2;
constexpr int kPointWarning = 3;
constexpr int kPointFirst = 4;
constexpr int kPointLast = 5;
constexpr int kPointOnCurve = 6;
constexpr int kPointOnCurveSelected = 7;
constexpr int kPointOffCurve = 8;
constexpr int kPointOffCurveSelected = 9;
constexpr int kPointSmooth = 10;
constexpr int kPointSmoothSelected = 11;
constexpr int kMetricsMovableHorizontal = 15;
constexpr int kMetricsMovableVertical = 16;
constexpr int kMetricsLock = 17;
constexpr int kMetricsLinked = 18;
}  // namespace indicators

}  // namespace vc
