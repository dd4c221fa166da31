/*
 * Supplies the pictures for numbered icon and indicator positions in several pixel sizes. Icons
 * come from a fixed table that names a theme icon or a drawn badge for each position, while
 * indicators are painted from shapes scaled to the size. TImageList renders a position on first
 * request and caches it; Tdm picks the list that suits a display scale and switches between the
 * light and dark theme. The theme choice is process-wide state behind DarkIconTheme and
 * UseIconTheme, so a change of it must be followed by dropping the cached icons, as SetDarkIcons
 * does.
 */
#include "runtime/qt/dm_unit.h"

#include <QColor>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>
#include <iterator>

#include "runtime/qt/form_utils.h"
#include "runtime/qt/utils_screen.h"
#include "runtime/utils_numbers.h"

namespace vc {

// The current instance: set by the Tdm constructor, and null before that and after that instance
// is destroyed.
Tdm* dm = nullptr;

namespace {

// The theme the icon pictures come from, and its variant for dark windows.
constexpr const char* kIconTheme = "breeze";
constexpr const char* kDarkIconTheme = "breeze-dark";

// One icon position: a theme icon, or a badge drawn here (a short text on a
// rounded square of the colour), or neither (a blank position).
struct TIconSource {
  // Takes precedence over Badge when set; RenderIcon looks at the badge only when this is null.
  const char* ThemeName;
  const char* Badge;
  // Written as 0xRRGGBB and used only for a badge, so theme rows leave it 0.
  unsigned Color;
};

// clang-format off
const TIconSource kIconSources[Tdm::kIconCount] = {
    {"document-new", nullptr, 0},  // 0
    {"preferences-desktop-font", nullptr, 0},  // 1
    {"document-open", nullptr, 0},  // 2
    {"document-save", nullptr, 0},  // 3
    {"document-export", nullptr, 0},  // 4
    {"document-save-all", nullptr, 0},  // 5
    {"document-close", nullptr, 0},  // 6
    {"document-print", nullptr, 0},  // 7
    {"document-print-preview", nullptr, 0},  // 8
    {"edit-find", nullptr, 0},  // 9
    {"edit-cut", nullptr, 0},  // 10
    {"edit-copy", nullptr, 0},  // 11
    {"edit-paste", nullptr, 0},  // 12
    {"edit-undo", nullptr, 0},  // 13
    {"edit-redo", nullptr, 0},  // 14
    {"edit-redo-symbolic", nullptr, 0},  // 15
    {"edit-delete", nullptr, 0},  // 16
    {"edit-clear", nullptr, 0},  // 17
    {"configure", nullptr, 0},  // 18
    {"format-text-capitalize", nullptr, 0},  // 19
    {"edit-clear-all", nullptr, 0},  // 20
    {"help-contents", nullptr, 0},  // 21
    {"help-about", nullptr, 0},  // 22
    {"internet-services", nullptr, 0},  // 23
    {"globe", nullptr, 0},  // 24
    {"go-previous", nullptr, 0},  // 25
    {"go-next", nullptr, 0},  // 26
    {"format-stroke-color", nullptr, 0},  // 27
    {"document-edit", nullptr, 0},  // 28
    {"dialog-ok-apply", nullptr, 0},  // 29
    {"media-playback-start", nullptr, 0},  // 30
    {"applications-graphics", nullptr, 0},  // 31
    {"application-pdf", nullptr, 0},  // 32
    {"format-justify-left", nullptr, 0},  // 33
    {"format-justify-center", nullptr, 0},  // 34
    {"format-justify-right", nullptr, 0},  // 35
    {"measure", nullptr, 0},  // 36
    {"draw-path", nullptr, 0},  // 37
    {"format-text-bold", nullptr, 0},  // 38
    {"format-text-italic", nullptr, 0},  // 39
    {"format-text-underline", nullptr, 0},  // 40
    {"format-text-strikethrough", nullptr, 0},  // 41
    {"zoom-in", nullptr, 0},  // 42
    {"zoom-out", nullptr, 0},  // 43
    {"object-order-front", nullptr, 0},  // 44
    {"object-order-back", nullptr, 0},  // 45
    {"checkmark", nullptr, 0},  // 46
    {"view-list-tree", nullptr, 0},  // 47
    {"password-show-on", nullptr, 0},  // 48
    {"code-function", nullptr, 0},  // 49
    {"dialog-information", nullptr, 0},  // 50
    {"object-rotate-left", nullptr, 0},  // 51
    {"object-rotate-right", nullptr, 0},  // 52
    {"select-rectangular", nullptr, 0},  // 53
    {"zoom-fit-best", nullptr, 0},  // 54
    {"data-warning", nullptr, 0},  // 55
    {"view-grid", nullptr, 0},  // 56
    {"object-flip-vertical", nullptr, 0},  // 57
    {"object-flip-horizontal", nullptr, 0},  // 58
    {"system-run", nullptr, 0},  // 59
    {"window-duplicate", nullptr, 0},  // 60
    {"view-split-left-right", nullptr, 0},  // 61
    {"view-grid", nullptr, 0},  // 62
    {"insert-image", nullptr, 0},  // 63
    {"remove-link", nullptr, 0},  // 64
    {"align-vertical-top", nullptr, 0},  // 65
    {"align-vertical-center", nullptr, 0},  // 66
    {"align-vertical-bottom", nullptr, 0},  // 67
    {"align-horizontal-left", nullptr, 0},  // 68
    {"align-horizontal-center", nullptr, 0},  // 69
    {"align-horizontal-right", nullptr, 0},  // 70
    {"distribute-horizontal", nullptr, 0},  // 71
    {"distribute-vertical", nullptr, 0},  // 72
    {"object-order-front", nullptr, 0},  // 73
    {"object-order-back", nullptr, 0},  // 74
    {"object-order-raise", nullptr, 0},  // 75
    {"object-order-lower", nullptr, 0},  // 76
    {"snap-nodes-cusp", nullptr, 0},  // 77
    {"object-locked", nullptr, 0},  // 78
    {"fill-color", nullptr, 0},  // 79
    {"split", nullptr, 0},  // 80
    {"preview", nullptr, 0},  // 81
    {"document-share", nullptr, 0},  // 82
    {"zoom-fit-selection", nullptr, 0},  // 83
    {"draw-bezier-curves", nullptr, 0},  // 84
    {"list-add", nullptr, 0},  // 85
    {"insert-link", nullptr, 0},  // 86
    {"view-split-top-bottom", nullptr, 0},  // 87
    {"snap-guideline", nullptr, 0},  // 88
    {"view-split-left-right", nullptr, 0},  // 89
    {"draw-path", nullptr, 0},  // 90
    {"format-add-node", nullptr, 0},  // 91
    {"transform-browse", nullptr, 0},  // 92
    {"edit-select-lasso", nullptr, 0},  // 93
    {"path-union", nullptr, 0},  // 94
    {"path-intersection", nullptr, 0},  // 95
    {"path-exclusion", nullptr, 0},  // 96
    {"format-connect-node", nullptr, 0},  // 97
    {"format-break-node", nullptr, 0},  // 98
    {"format-number-percent", nullptr, 0},  // 99
    {"configure", nullptr, 0},  // 100
    {"view-grid", nullptr, 0},  // 101
    {"object-locked", nullptr, 0},  // 102
    {"list-add-font", nullptr, 0},  // 103
    {"format-add-node", nullptr, 0},  // 104
    {"tag", nullptr, 0},  // 105
    {"tag-new", nullptr, 0},  // 106
    {"transform-scale", nullptr, 0},  // 107
    {"document-edit", nullptr, 0},  // 108
    {"format-justify-fill", nullptr, 0},  // 109
    {"view-list-details", nullptr, 0},  // 110
    {"media-playback-start", nullptr, 0},  // 111
    {"edit-cut", nullptr, 0},  // 112
    {"format-add-node", nullptr, 0},  // 113
    {"format-remove-node", nullptr, 0},  // 114
    {"edit-delete-remove", nullptr, 0},  // 115
    {"data-warning", nullptr, 0},  // 116
    {"edit-clear-list", nullptr, 0},  // 117
    {"path-intersection", nullptr, 0},  // 118
    {"input-keyboard", nullptr, 0},  // 119
    {"document-save-as", nullptr, 0},  // 120
    {"path-reverse", nullptr, 0},  // 121
    {"list-add", nullptr, 0},  // 122
    {"path-reverse", nullptr, 0},  // 123
    {"view-refresh", nullptr, 0},  // 124
    {"draw-rectangle", nullptr, 0},  // 125
    {"draw-ellipse", nullptr, 0},  // 126
    {"font", nullptr, 0},  // 127
    {"format-join-node", nullptr, 0},  // 128
    {"bookmarks", nullptr, 0},  // 129
    {"view-sort-ascending", nullptr, 0},  // 130
    {"draw-freehand", nullptr, 0},  // 131
    {"object-group", nullptr, 0},  // 132
    {"view-sort", nullptr, 0},  // 133
    {"tag", nullptr, 0},  // 134
    {"tag-edit", nullptr, 0},  // 135
    {"character-set", nullptr, 0},  // 136
    {"document-edit", nullptr, 0},  // 137
    {"text-html", nullptr, 0},  // 138
    {"preferences-desktop-font", nullptr, 0},  // 139
    {"documentinfo", nullptr, 0},  // 140
    {"list-add", nullptr, 0},  // 141
    {"list-remove", nullptr, 0},  // 142
    {"go-up", nullptr, 0},  // 143
    {"go-down", nullptr, 0},  // 144
    {"fill-color", nullptr, 0},  // 145
    {"view-preview", nullptr, 0},  // 146
    {"color-management", nullptr, 0},  // 147
    {"edit-paste-style", nullptr, 0},  // 148
    {"insert-link", nullptr, 0},  // 149
    {"object-locked", nullptr, 0},  // 150
    {"edit-find", nullptr, 0},  // 151
    {"go-down-search", nullptr, 0},  // 152
    {"go-up-search", nullptr, 0},  // 153
    {"edit-find-replace", nullptr, 0},  // 154
    {"view-list-details", nullptr, 0},  // 155
    {"edit-find-replace", nullptr, 0},  // 156
    {"link", nullptr, 0},  // 157
    {"dialog-warning", nullptr, 0},  // 158
    {"archive-insert", nullptr, 0},  // 159
    {"folder", nullptr, 0},  // 160
    {"font", nullptr, 0},  // 161
    {"dialog-information", nullptr, 0},  // 162
    {"character-set", nullptr, 0},  // 163
    {"search", nullptr, 0},  // 164
    {"media-album-track", nullptr, 0},  // 165
    {"flag", nullptr, 0},  // 166
    {"flag-red", nullptr, 0},  // 167
    {"flag-blue", nullptr, 0},  // 168
    {"flag-green", nullptr, 0},  // 169
    {"flag-yellow", nullptr, 0},  // 170
    {nullptr, "A", 0x607d8b},  // 171
    {nullptr, "?", 0x9e9e9e},  // 172
    {nullptr, "B", 0x3f51b5},  // 173
    {nullptr, "L", 0x009688},  // 174
    {nullptr, "M", 0xe91e63},  // 175
    {nullptr, "C", 0x795548},  // 176
    {"format-stroke-color", nullptr, 0},  // 177
    {"color-management", nullptr, 0},  // 178
    {"view-preview", nullptr, 0},  // 179
    {nullptr, "Sc", 0x5c6bc0},  // 180
    {nullptr, "Sd", 0x5c6bc0},  // 181
    {nullptr, "F", 0x8d6e63},  // 182
    {nullptr, "Lk", 0x546e7a},  // 183
    {nullptr, "P1", 0x1e88e5},  // 184
    {nullptr, "P2", 0x1e88e5},  // 185
    {nullptr, "MB", 0x1e88e5},  // 186
    {nullptr, "MM", 0x1e88e5},  // 187
    {nullptr, "ML", 0x1e88e5},  // 188
    {nullptr, "Cu", 0x1e88e5},  // 189
    {nullptr, "PC", 0x1e88e5},  // 190
    {nullptr, "S", 0x43a047},  // 191
    {nullptr, "M", 0x43a047},  // 192
    {nullptr, "A", 0x43a047},  // 193
    {nullptr, "L", 0x43a047},  // 194
    {nullptr, "SC", 0x43a047},  // 195
    {"view-list-tree", nullptr, 0},  // 196
    {"view-form", nullptr, 0},  // 197
    {"tag", nullptr, 0},  // 198
    {nullptr, nullptr, 0},  // 199
    {nullptr, "TT", 0x546e7a},  // 200
    {nullptr, "OT", 0x1565c0},  // 201
    {nullptr, "OV", 0x1565c0},  // 202
    {nullptr, "CF", 0x6a1b9a},  // 203
    {nullptr, "CV", 0x6a1b9a},  // 204
    {nullptr, "TC", 0x00695c},  // 205
    {nullptr, "TV", 0x00695c},  // 206
    {nullptr, nullptr, 0},  // 207
    {nullptr, "*", 0xe65100},  // 208
    {nullptr, nullptr, 0},  // 209
    {nullptr, nullptr, 0},  // 210
    {"media-playback-stop", nullptr, 0},  // 211
    {"media-playback-pause", nullptr, 0},  // 212
    {"go-first", nullptr, 0},  // 213
    {"media-seek-backward", nullptr, 0},  // 214
    {"go-previous", nullptr, 0},  // 215
    {"go-next", nullptr, 0},  // 216
    {"media-seek-forward", nullptr, 0},  // 217
    {"go-last", nullptr, 0},  // 218
    {nullptr, nullptr, 0},  // 219
    {"code-variable", nullptr, 0},  // 220
    {"code-function", nullptr, 0},  // 221
    {"code-function", nullptr, 0},  // 222
    {"code-block", nullptr, 0},  // 223
    {"code-block", nullptr, 0},  // 224
    {"document-share", nullptr, 0},  // 225
    {"dialog-warning", nullptr, 0},  // 226
    {"object-locked", nullptr, 0},  // 227
    {"measure", nullptr, 0},  // 228
    {"transform-move", nullptr, 0},  // 229
    {"draw-text", nullptr, 0},  // 230
    {"tools-wizard", nullptr, 0},  // 231
    {"go-next", nullptr, 0},  // 232
    {"go-down", nullptr, 0},  // 233
    {"cloud-upload", nullptr, 0},  // 234
    {"anchor", nullptr, 0},  // 235
    {"transform-shear-left", nullptr, 0},  // 236
    {"object-rotate-left", nullptr, 0},  // 237
    {"distribute-horizontal-x", nullptr, 0},  // 238
    {"distribute-vertical-y", nullptr, 0},  // 239
    {"view-list-icons", nullptr, 0},  // 240
};
// clang-format on

static_assert(std::size(kIconSources) == Tdm::kIconCount);

// Tells whether a position has no picture in this size. The index is not checked here;
// TImageList::IsBlank does that first. A row with neither name nor badge must be caught here,
// because RenderIcon would pass its null badge on to DrawBadge.
bool IsBlankIcon(int aIndex, int aSize) {
  const TIconSource& source = kIconSources[aIndex];
  if (!source.ThemeName && !source.Badge) return true;
  // The font-type badges do not exist in the smallest size; the glyph-type,
  // colour-member, layout-feature and modified badges not in the largest.
  if (aSize == 16 && aIndex >= 200 && aIndex <= 206) return true;
  // Position 171 is drawn at 24 pixels but blank at 48. The range also takes in the theme rows 177
  // to 179, which are therefore blank at 48 as well.
  if (aSize == 48 && ((aIndex >= 171 && aIndex <= 195) || aIndex == 208)) return true;
  return false;
}

bool IsBlankIndicator(int aIndex, int aSize) {
  // These three positions are blank in every size.
  if (aIndex >= 12 && aIndex <= 14) return true;
  // The movable-metrics arrows exist in 16 pixels only.
  if ((aIndex == indicators::kMetricsMovableHorizontal || aIndex == indicators::kMetricsMovableVertical) &&
      aSize != 16)
    return true;
  return false;
}

QPixmap Transparent(int aSize) {
  QPixmap pixmap(aSize, aSize);
  // A new QPixmap has undefined content, so it must be filled before anything is painted over it
  // or it is used as a blank.
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// The program's icon theme: breeze (breeze-dark for a dark window) when it
// is installed, else whatever theme Qt found (its pictures then fall back
// to badges).
bool& DarkIconTheme() {
  // Returned by reference so that Tdm can set it. It only records the wish; the theme changes at
  // the next UseIconTheme.
  static bool dark = false;
  return dark;
}

// Brings Qt's theme in line with DarkIconTheme. The render functions call it freely because the
// folder search runs once and the theme is chosen again only when the flag has changed.
void UseIconTheme() {
  static bool searched = false;
  static bool applied = false;
  static bool appliedDark = false;
  if (!searched) {
    searched = true;
    // Some platforms (the offscreen one) name no icon folders: the XDG data
    // folders' "icons" folders join the search paths.
    QStringList paths = QIcon::themeSearchPaths();
    // Folders found here go after those Qt already had, and ones already listed are skipped, so
    // Qt's own order of search is kept.
    for (const QString& folder :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, "icons", QStandardPaths::LocateDirectory))
      if (!paths.contains(folder)) paths << folder;
    QIcon::setThemeSearchPaths(paths);
  }
  // The applied flag is needed for the first call: the wish and appliedDark both start as false,
  // and comparing them alone would skip setting the theme.
  if (applied && appliedDark == DarkIconTheme()) return;
  applied = true;
  appliedDark = DarkIconTheme();
  // An icon theme folder counts as installed only with its index.theme file, which the icon theme
  // standard requires.
  auto installed = [](const char* aTheme) {
    for (const QString& path : QIcon::themeSearchPaths())
      if (QFile::exists(path + "/" + aTheme + "/index.theme")) return true;
    return false;
  };
  // A dark wish without the dark variant falls back to the light one. With neither installed the
  // theme name is left untouched.
  if (appliedDark && installed(kDarkIconTheme))
    QIcon::setThemeName(kDarkIconTheme);
  else if (installed(kIconTheme))
    QIcon::setThemeName(kIconTheme);
}

// The colour of a command's drawn picture: readable with white text on
// light and dark windows alike.
constexpr unsigned kCommandBadgeColor = 0x3d6a99;

// Draws white bold text on a rounded square, with all measures derived from the size. At 24 pixels
// the margin is 1.5, the box 21 by 21 and the corner radius 4.8.
QPixmap DrawBadge(const char* aText, unsigned aColor, int aSize) {
  QPixmap pixmap = Transparent(aSize);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const qreal margin = aSize / 16.0;
  const QRectF box(margin, margin, aSize - 2 * margin, aSize - 2 * margin);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgb(aColor));
  painter.drawRoundedRect(box, aSize / 5.0, aSize / 5.0);
  QFont font;
  font.setBold(true);
  // Counts bytes of the UTF-8 text, not characters, so one accented letter is already set in the
  // smaller font.
  const int length = static_cast<int>(std::char_traits<char>::length(aText));
  // At 24 pixels one letter gets a 16 pixel font (16.32 cut off) and two letters get 12; at 16
  // pixels they get 10 and 8. The floor of 6 keeps very small badges from asking for a font size
  // of 0.
  font.setPixelSize(std::max(6, static_cast<int>(aSize * (length > 1 ? 0.5 : 0.68))));
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(box, Qt::AlignCenter, QString::fromUtf8(aText));
  return pixmap;
}

// Returns a null pixmap when the theme has no such icon, which the callers take as the signal to
// draw a badge.
QPixmap RenderThemeIcon(const char* aName, int aSize) {
  const QIcon icon = QIcon::fromTheme(QString::fromLatin1(aName));
  if (icon.isNull()) return {};
  // The ratio of 1.0 asks for real pixels. The lists hold one picture per pixel size, so no
  // further scaling by the screen's ratio is wanted.
  QPixmap pixmap = icon.pixmap(QSize(aSize, aSize), 1.0);
  if (pixmap.isNull()) return {};
  if (pixmap.width() == aSize && pixmap.height() == aSize) return pixmap;
  // A theme without this size: centre the nearest picture, scaled to fit.
  QPixmap canvas = Transparent(aSize);
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The proportions are kept, so a picture of 32 by 16 asked for at 48 becomes 48 by 24 and is
  // drawn 12 pixels from the top.
  const QPixmap fitted = pixmap.scaled(aSize, aSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  painter.drawPixmap((aSize - fitted.width()) / 2, (aSize - fitted.height()) / 2, fitted);
  return canvas;
}

// Expects a position that IsBlankIcon has not ruled out, so a row without a theme name has a
// badge.
QPixmap RenderIcon(int aIndex, int aSize) {
  const TIconSource& source = kIconSources[aIndex];
  if (source.ThemeName) {
    UseIconTheme();
    QPixmap pixmap = RenderThemeIcon(source.ThemeName, aSize);
    if (!pixmap.isNull()) return pixmap;
    // Never a missing image: the first letter of the name on a badge.
    const char text[2] = {static_cast<char>(source.ThemeName[0] & ~0x20), 0};
    // Clearing bit 0x20 turns an ASCII lower-case letter into its capital: "document-new" gives
    // 'd' (0x64) and so "D" (0x44).
    return DrawBadge(text, 0x607d8b, aSize);
  }
  return DrawBadge(source.Badge, source.Color, aSize);
}

// The markers of the glyph canvas, drawn at any size.
QPixmap RenderIndicator(int aIndex, int aSize) {
  // Coordinates below are fractions of the size, so one set of shapes serves all sizes. Anything
  // not painted stays transparent.
  QPixmap pixmap = Transparent(aSize);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = aSize;
  // The line width is a twelfth of the size, 2 at 24 pixels, and never below 1, so that small
  // markers keep a visible outline.
  const qreal pen = std::max(1.0, s / 12.0);
  const QRectF inner(s * 0.25, s * 0.25, s * 0.5, s * 0.5);
  const QColor selected(0x1e, 0x88, 0xe5);
  const QColor outline(0x30, 0x30, 0x30);
  // Sets only the pen. The brush keeps its last value, so each case sets it before drawing a shape
  // that can be filled.
  auto stroke = [&](const QColor& aColor) { p.setPen(QPen(aColor, pen)); };
  auto diamond = [&](const QRectF& aBox) {
    QPainterPath path;
    path.moveTo(aBox.center().x(), aBox.top());
    path.lineTo(aBox.right(), aBox.center().y());
    path.lineTo(aBox.center().x(), aBox.bottom());
    path.lineTo(aBox.left(), aBox.center().y());
    path.closeSubpath();
    return path;
  };
  switch (aIndex) {
    case indicators::kAnchor:
    case indicators::kAnchorSelected: {
      // A plain marker and its selected twin share one case: the plain one has a coloured outline
      // on white, the selected one is filled with the selection blue. The point markers further
      // down follow the same scheme.
      const QColor c = aIndex == indicators::kAnchor ? QColor(0xd3, 0x2f, 0x2f) : selected;
      stroke(c);
      p.setBrush(aIndex == indicators::kAnchor ? QColor(Qt::white) : c);
      p.drawPath(diamond(QRectF(s * 0.15, s * 0.15, s * 0.7, s * 0.7)));
      p.drawLine(QPointF(s * 0.5, s * 0.3), QPointF(s * 0.5, s * 0.7));
      break;
    }
    case indicators::kPointIssue:
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0xd3, 0x2f, 0x2f));
      p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
      stroke(Qt::white);
      // The line and the point below it form an exclamation mark; drawPoint makes a dot as wide as
      // the pen.
      p.drawLine(QPointF(s * 0.5, s * 0.28), QPointF(s * 0.5, s * 0.56));
      p.drawPoint(QPointF(s * 0.5, s * 0.72));
      break;
    case indicators::kPointWarning: {
      QPainterPath triangle;
      triangle.moveTo(s * 0.5, s * 0.1);
      triangle.lineTo(s * 0.92, s * 0.88);
      triangle.lineTo(s * 0.08, s * 0.88);
      triangle.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0xf5, 0x7c, 0x00));
      p.drawPath(triangle);
      stroke(Qt::white);
      p.drawLine(QPointF(s * 0.5, s * 0.38), QPointF(s * 0.5, s * 0.62));
      p.drawPoint(QPointF(s * 0.5, s * 0.76));
      break;
    }
    case indicators::kPointFirst: {
      QPainterPath triangle;
      // The tip is at the right edge, half way down, so the triangle points right.
      triangle.moveTo(s * 0.2, s * 0.15);
      triangle.lineTo(s * 0.85, s * 0.5);
      triangle.lineTo(s * 0.2, s * 0.85);
      triangle.closeSubpath();
      stroke(QColor(0x2e, 0x7d, 0x32));
      p.setBrush(QColor(0x66, 0xbb, 0x6a));
      p.drawPath(triangle);
      break;
    }
    case indicators::kPointLast:
      stroke(QColor(0xc6, 0x28, 0x28));
      p.setBrush(QColor(0xef, 0x53, 0x50));
      p.drawRect(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6));
      break;
    case indicators::kPointOnCurve:
    case indicators::kPointOnCurveSelected:
      stroke(aIndex == indicators::kPointOnCurve ? outline : selected);
      p.setBrush(aIndex == indicators::kPointOnCurve ? QColor(Qt::white) : selected);
      p.drawRect(inner);
      break;
    case indicators::kPointOffCurve:
    case indicators::kPointOffCurveSelected:
      stroke(aIndex == indicators::kPointOffCurve ? outline : selected);
      p.setBrush(aIndex == indicators::kPointOffCurve ? QColor(Qt::white) : selected);
      p.drawEllipse(inner);
      break;
    case indicators::kPointSmooth:
    case indicators::kPointSmoothSelected:
      stroke(aIndex == indicators::kPointSmooth ? QColor(0x2e, 0x7d, 0x32) : selected);
      p.setBrush(aIndex == indicators::kPointSmooth ? QColor(Qt::white) : selected);
      p.drawPath(diamond(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6)));
      break;
    case indicators::kMetricsMovableHorizontal:
    case indicators::kMetricsMovableVertical: {
      p.save();
      if (aIndex == indicators::kMetricsMovableVertical) {
        // The vertical arrow is the horizontal one turned by 90 degrees. The origin is moved to
        // the centre and back, because rotate turns about the origin and would carry the arrow off
        // the picture. At 16 pixels the line's left end (1.92, 8) lands at (8, 1.92), the top.
        p.translate(s / 2, s / 2);
        p.rotate(90);
        p.translate(-s / 2, -s / 2);
      }
      stroke(outline);
      p.drawLine(QPointF(s * 0.12, s * 0.5), QPointF(s * 0.88, s * 0.5));
      QPainterPath heads;
      heads.moveTo(s * 0.1, s * 0.5);
      heads.lineTo(s * 0.35, s * 0.25);
      heads.lineTo(s * 0.35, s * 0.75);
      heads.closeSubpath();
      // The second head is a further subpath of the same path, so one drawPath fills both.
      heads.moveTo(s * 0.9, s * 0.5);
      heads.lineTo(s * 0.65, s * 0.25);
      heads.lineTo(s * 0.65, s * 0.75);
      heads.closeSubpath();
      p.setBrush(outline);
      p.drawPath(heads);
      p.restore();
      break;
    }
    case indicators::kMetricsLock:
      stroke(outline);
      p.setBrush(Qt::NoBrush);
      // drawArc counts in sixteenths of a degree, starting at three o'clock and going
      // counter-clockwise, so 180 * 16 is the upper half of the ellipse. The two lines below carry
      // its ends down to the body.
      p.drawArc(QRectF(s * 0.3, s * 0.12, s * 0.4, s * 0.45), 0, 180 * 16);
      p.drawLine(QPointF(s * 0.3, s * 0.34), QPointF(s * 0.3, s * 0.45));
      p.drawLine(QPointF(s * 0.7, s * 0.34), QPointF(s * 0.7, s * 0.45));
      p.setBrush(QColor(0xff, 0xb3, 0x00));
      // Drawn after the arc and its legs, so the body covers their lower ends.
      p.drawRect(QRectF(s * 0.2, s * 0.45, s * 0.6, s * 0.42));
      break;
    case indicators::kMetricsLinked:
      stroke(QColor(0x15, 0x65, 0xc0));
      p.setBrush(Qt::NoBrush);
      // The two outlines overlap between 0.42 and 0.58 of the width, which makes them look like
      // links of a chain.
      p.drawRoundedRect(QRectF(s * 0.08, s * 0.32, s * 0.5, s * 0.36), s * 0.18, s * 0.18);
      p.drawRoundedRect(QRectF(s * 0.42, s * 0.32, s * 0.5, s * 0.36), s * 0.18, s * 0.18);
      break;
    default:
      // An index without a shape yields the transparent picture rather than a null one.
      break;
  }
  return pixmap;
}

}  // namespace

// ---------------------------------------------------------------------------
// TImageList

TImageList::TImageList(std::string aName, TKind aKind, int aSize)
    : fName(std::move(aName)), fKind(aKind), fSize(aSize) {
  // The entries start as null pixmaps, which Pixmap reads as not rendered yet.
  fCache.resize(static_cast<size_t>(Count()));
}

int TImageList::Count() const { return fKind == TKind::ikIcons ? Tdm::kIconCount : Tdm::kIndicatorCount; }

// False for an index out of range, so false alone does not promise a picture; Pixmap returns a
// null pixmap there.
bool TImageList::IsBlank(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) return false;
  return fKind == TKind::ikIcons ? IsBlankIcon(aIndex, fSize) : IsBlankIndicator(aIndex, fSize);
}

// Renders on first use and then answers from the cache. Blank positions are stored as transparent
// pixmaps, which are not null, so they too are made only once. An index out of range gives a null
// pixmap and touches no entry.
QPixmap TImageList::Pixmap(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) return {};
  QPixmap& cached = fCache[static_cast<size_t>(aIndex)];
  if (cached.isNull()) {
    // Asked before rendering, because RenderIcon relies on blank rows being filtered out.
    if (IsBlank(aIndex))
      cached = Transparent(fSize);
    else
      cached = fKind == TKind::ikIcons ? RenderIcon(aIndex, fSize) : RenderIndicator(aIndex, fSize);
  }
  return cached;
}

// Empties the entries but keeps their number, so each picture is rendered anew when next asked
// for. Pixmaps already handed out are unaffected, since QPixmap copies are independent values.
void TImageList::Reset() const {
  for (QPixmap& pixmap : fCache) pixmap = QPixmap();
}

// A blank position still gives a usable icon with a transparent picture, which keeps its place in
// a menu or toolbar; only an index out of range gives a null icon.
QIcon TImageList::Icon(int aIndex) const {
  const QPixmap pixmap = Pixmap(aIndex);
  return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

// ---------------------------------------------------------------------------
// Tdm

Tdm::Tdm() {
  // The flag outlives any one instance, so a dark wish left by an earlier one is cleared before
  // the theme is chosen.
  DarkIconTheme() = false;
  UseIconTheme();
  dm = this;
}

Tdm::~Tdm() {
  // A newer instance may have taken the pointer over; destroying the older one must not clear it.
  if (dm == this) dm = nullptr;
}

// Menus get the next smaller size than other uses. A scale of 100 gives 16 for menus and 24
// otherwise, 125 and 150 give 24 and 32, and 175 or more gives 32 and 48.
const TImageList& Tdm::GetScaledIcons(int aScalePercentage, bool aMenu) const {
  if (aScalePercentage < 125) return aMenu ? ilIcons16 : ilIcons24;
  if (aScalePercentage < 175) return aMenu ? ilIcons24 : ilIcons32;
  return aMenu ? ilIcons32 : ilIcons48;
}

// The steps lie higher than those for icons: a scale of 125 still uses 16 pixels, 150 moves to 24
// and 200 to 32.
const TImageList& Tdm::GetScaledIndicators(int aScalePercentage) const {
  if (aScalePercentage < 150) return ilIndicators16;
  if (aScalePercentage < 200) return ilIndicators24;
  return ilIndicators32;
}

// Swaps the image lists of the control for those of its current scale and refreshes aFont for its
// dpi. To be called again when the dpi changes, since nothing here watches for that.
void Tdm::ReinitDPIAwareness(QWidget& aControl, QFont& aFont) const {
  const int scale = ScalePercentage(aControl);
  ReplaceFormImageLists(aControl, GetScaledIcons(scale, true), GetScaledIcons(scale, false));
  // Needed only as an argument of the call below; the colour it receives is dropped.
  QColor color;
  AssignSystemMessageFont(aFont, color, aControl.logicalDpiX());
}

// Builds an icon holding one picture per size. The fallback is decided for each size separately:
// the theme picture if there is one, else the badge. Null and empty strings both count as absent,
// and with neither available the icon stays null.
QIcon Tdm::CommandIcon(const char* aThemeName, const char* aBadge) const {
  UseIconTheme();
  QIcon icon;
  // The menu, toolbar and high-density sizes.
  for (const int size : {16, 22, 24, 32, 48}) {
    QPixmap pixmap;
    if (aThemeName && *aThemeName) pixmap = RenderThemeIcon(aThemeName, size);
    if (pixmap.isNull() && aBadge && *aBadge) pixmap = DrawBadge(aBadge, kCommandBadgeColor, size);
    if (!pixmap.isNull()) icon.addPixmap(pixmap);
  }
  return icon;
}

void Tdm::SetDarkIcons(bool aDark) {
  // Without a change the cached pictures are still right, so they are not thrown away.
  if (aDark == fDarkIcons) return;
  fDarkIcons = aDark;
  // Must be set before UseIconTheme, which compares this flag with the theme applied last.
  DarkIconTheme() = aDark;
  UseIconTheme();
  // Only the icon lists are emptied; the indicators are painted in fixed colours and do not depend
  // on the theme. Icons handed out earlier keep their old pictures, so their users have to fetch
  // them again.
  for (const TImageList* list : {&ilIcons16, &ilIcons24, &ilIcons32, &ilIcons48}) list->Reset();
}

// Gives the name only if it is one of the two themes the table is meant for, and an empty string
// when Qt is using another theme or none.
std::string IconThemeInUse() {
  UseIconTheme();
  const QString name = QIcon::themeName();
  return name == QLatin1String(kIconTheme) || name == QLatin1String(kDarkIconTheme) ? name.toStdString()
                                                                                    : std::string();
}

// Treats 96 dpi as 100 percent, so 120 dpi gives 125, 144 gives 150 and 192 gives 200, the unit
// that GetScaledIcons and GetScaledIndicators expect.
int ScalePercentage(const QWidget& aWidget) { return MulDivInt(100, aWidget.logicalDpiX(), 96); }

std::string IconThemeName(int aIndex) {
  // The range test comes first because the table is indexed in the same condition. Badge rows and
  // blank rows also give an empty string, since a null pointer must not be turned into a
  // std::string.
  if (aIndex < 0 || aIndex >= Tdm::kIconCount || !kIconSources[aIndex].ThemeName) return {};
  return kIconSources[aIndex].ThemeName;
}

}  // namespace vc
