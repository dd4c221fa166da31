/*
 * Supplies the editor's mouse cursors by number: positive numbers are pictures painted at run
 * time, the rest map to standard Qt shapes. Each row of kCursors becomes one picture, for which
 * MakeCursor paints the base and DrawSign adds the sign. The results are kept in a single map that
 * is filled on the first request for a positive number and only read after that. Painting a pixmap
 * needs a running Qt GUI application, so such a request must not come earlier. The map has no
 * lock, so calls belong on the GUI thread.
 */
#include "editor/qt/editor_cursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <map>

namespace vc {

namespace {

// How a picture is made: a pointer arrow with a small tool sign beside it,
// or a centred sign with the hot spot at its centre.
enum class TBase { Arrow, Cross };

// Rows are filled in by position, so the order of the fields must match the table below.
struct TCursorDef {
  int Number;
  const char* Resource;
  TBase Base;
  char Sign;  // the tool sign drawn beside or at the hot spot
};

// Numbers must be unique, since the map keeps the first entry for a number and ignores later ones.
// Signs are case sensitive: 'o' is a white dot and 'O' a black one, while 'm' is a plain letter
// and 'M' a drawn line.
constexpr TCursorDef kCursors[] = {
    {5, "QMZOOMIN", TBase::Cross, '+'},       {7, "QMSELECTCONTOUR", TBase::Arrow, 'c'},
    {8, "QMSELECTPOINT", TBase::Arrow, 'p'},  {9, "QMMOVECONTOUR", TBase::Arrow, 'm'},
    {10, "QMMOVEPOINT", TBase::Arrow, 'n'},   {11, "QMROTATE", TBase::Arrow, 'r'},
    {12, "QMADDCONTOUR", TBase::Cross, 'a'},  {13, "QMGUIDELINED", TBase::Arrow, 'g'},
    {14, "QMDUPLICATE", TBase::Arrow, 'd'},   {15, "QMFREEHAND", TBase::Arrow, 'l'},
    {16, "QMMEASURE", TBase::Cross, 'M'},     {17, "QMZOOMOUT", TBase::Cross, '-'},
    {18, "QMKNIFE", TBase::Cross, 'k'},       {19, "QMNEWRECTANGLE", TBase::Cross, 'R'},
    {20, "QMNEWELLIPSE", TBase::Cross, 'E'},  {21, "QMFREEDRAW", TBase::Cross, 'o'},
    {22, "QMFREEDRAWBUSY", TBase::Cross, 'O'}, {23, "QMPAINTBUCKET", TBase::Arrow, 'b'},
    {24, "QMSEGMENT", TBase::Arrow, 's'},
};

// The arrow's outline and the place of its sign are fixed pixel values chosen within this size, so
// they do not follow if it is changed.
constexpr int kSize = 32;

// Expects a square r, because h is half its width but is also used vertically.
void DrawSign(QPainter& p, char aSign, const QRectF& r) {
  QPen pen(Qt::black, 1.5);
  p.setPen(pen);
  p.setBrush(Qt::white);
  const QPointF c = r.center();
  const double h = r.width() / 2;
  switch (aSign) {
    case '+':
    case '-': {
      // The lens sits 2 pixels up and left of the centre to make room for the handle, which runs
      // to the lower right corner of r. For a 12 pixel square h is 6, so the radius is 3 and the
      // handle goes from 1 to 6 pixels off the centre.
      p.drawEllipse(QPointF(c.x() - 2, c.y() - 2), h - 3, h - 3);
      p.drawLine(QPointF(c.x() + h - 5, c.y() + h - 5), QPointF(c.x() + h, c.y() + h));
      p.drawLine(QPointF(c.x() - 6, c.y() - 2), QPointF(c.x() + 2, c.y() - 2));
      if (aSign == '+') p.drawLine(QPointF(c.x() - 2, c.y() - 6), QPointF(c.x() - 2, c.y() + 2));
      break;
    }
    case 'R': p.drawRect(r.adjusted(2, 3, -2, -3)); break;
    case 'E': p.drawEllipse(r.adjusted(2, 3, -2, -3)); break;
    case 'o':
    case 'O':
      p.setBrush(aSign == 'O' ? Qt::black : Qt::white);
      p.drawEllipse(c, h / 2, h / 2);
      break;
    case 'k': p.drawLine(r.topRight(), r.bottomLeft()); break;
    case 'M': p.drawLine(r.topLeft(), r.bottomRight()); p.drawEllipse(r.topLeft(), 2, 2); p.drawEllipse(r.bottomRight(), 2, 2); break;
    case 'a': p.drawEllipse(c, 3, 3); break;
    // Signs without a case of their own are drawn as bold letters as high as r, so a new letter in
    // the table needs no code here.
    default: {
      QFont f;
      f.setPixelSize(static_cast<int>(r.height()));
      f.setBold(true);
      p.setFont(f);
      p.drawText(r, Qt::AlignCenter, QString(QChar(aSign)));
      break;
    }
  }
}

QCursor MakeCursor(const TCursorDef& aDef) {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  if (aDef.Base == TBase::Arrow) {
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 17);
    arrow.lineTo(5, 13);
    arrow.lineTo(8, 19);
    arrow.lineTo(10, 18);
    arrow.lineTo(7, 12);
    arrow.lineTo(12, 12);
    arrow.closeSubpath();
    // The white edge around the black fill keeps the arrow visible on dark and light backgrounds
    // alike.
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    p.drawPath(arrow);
    DrawSign(p, aDef.Sign, QRectF(15, 15, 14, 14));
    // Painting must be finished before the pixmap is handed to the cursor. The hot spot (1, 1) is
    // the tip of the arrow.
    p.end();
    return QCursor(pixmap, 1, 1);
  }
  p.setPen(QPen(Qt::black, 1));
  // The four arms stop 3 pixels short of the centre, for example at 13 and 19 around 16, so the
  // spot being pointed at stays uncovered.
  p.drawLine(QPointF(kSize / 2.0, 4), QPointF(kSize / 2.0, kSize / 2.0 - 3));
  p.drawLine(QPointF(kSize / 2.0, kSize / 2.0 + 3), QPointF(kSize / 2.0, kSize - 4));
  p.drawLine(QPointF(4, kSize / 2.0), QPointF(kSize / 2.0 - 3, kSize / 2.0));
  p.drawLine(QPointF(kSize / 2.0 + 3, kSize / 2.0), QPointF(kSize - 4, kSize / 2.0));
  // Placed below and to the right of the centre, from 18 to 30, which keeps the sign off the hot
  // spot and inside the picture.
  DrawSign(p, aDef.Sign, QRectF(kSize / 2.0 + 2, kSize / 2.0 + 2, 12, 12));
  p.end();
  return QCursor(pixmap, kSize / 2, kSize / 2);
}

// Being local to the function, the map is created on first use and not during program start.
std::map<int, QCursor>& Registered() {
  static std::map<int, QCursor> table;
  return table;
}

}  // namespace

// Can be called any number of times; once the map has entries it returns at once.
void RegisterEditorCursors() {
  std::map<int, QCursor>& table = Registered();
  if (!table.empty()) return;
  for (const TCursorDef& d : kCursors) table.emplace(d.Number, MakeCursor(d));
}

// Only looks and does not register, so it gives false for every number until the map is filled.
// Standard cursors with negative numbers are never in it.
bool IsEditorCursorRegistered(int aNumber) { return Registered().count(aNumber) > 0; }

// Always returns a usable cursor. A positive number without a row, such as 6, gives the plain
// arrow, and so do 0 and unknown negative numbers.
QCursor EditorCursor(int aNumber) {
  if (aNumber > 0) {
    RegisterEditorCursors();
    auto it = Registered().find(aNumber);
    return it != Registered().end() ? it->second : QCursor(Qt::ArrowCursor);
  }
  // Several numbers share a shape where Qt has no separate one, such as -12 and -16, so a number
  // cannot be recovered from the cursor's shape.
  switch (aNumber) {
    case -1: return QCursor(Qt::BlankCursor);          // crNone
    case -2: return QCursor(Qt::ArrowCursor);          // crArrow
    case -3: return QCursor(Qt::CrossCursor);          // crCross
    case -4: return QCursor(Qt::IBeamCursor);          // crIBeam
    case -6: return QCursor(Qt::SizeBDiagCursor);      // crSizeNESW
    case -7: return QCursor(Qt::SizeVerCursor);        // crSizeNS
    case -8: return QCursor(Qt::SizeFDiagCursor);      // crSizeNWSE
    case -9: return QCursor(Qt::SizeHorCursor);        // crSizeWE
    case -10: return QCursor(Qt::UpArrowCursor);       // crUpArrow
    case -11: return QCursor(Qt::WaitCursor);          // crHourGlass
    case -12: return QCursor(Qt::DragCopyCursor);      // crDrag
    case -13: return QCursor(Qt::ForbiddenCursor);     // crNoDrop
    case -14: return QCursor(Qt::SplitHCursor);        // crHSplit
    case -15: return QCursor(Qt::SplitVCursor);        // crVSplit
    case -16: return QCursor(Qt::DragCopyCursor);      // crMultiDrag
    case -17: return QCursor(Qt::WaitCursor);          // crSQLWait
    case -18: return QCursor(Qt::ForbiddenCursor);     // crNo
    case -19: return QCursor(Qt::BusyCursor);          // crAppStart
    case -20: return QCursor(Qt::WhatsThisCursor);     // crHelp
    case -21: return QCursor(Qt::PointingHandCursor);  // crHandPoint
    case -5:
    case -22: return QCursor(Qt::SizeAllCursor);       // crSize, crSizeAll
    default: return QCursor(Qt::ArrowCursor);
  }
}

}  // namespace vc
