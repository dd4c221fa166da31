#pragma once
// The glyph editor's mouse cursors, chosen by number: the numbers of the
// program's own cursors (5, 7 ... 24) give our own pictures, drawn once and
// kept for the process; negative numbers are the toolkit's standard
// cursors (crArrow -2, crCross -3, crHandPoint -21 and so on) and map to
// Qt's shapes. Main thread only.

#include <QCursor>

namespace vc {

// The program's cursor numbers.
namespace cursors {
constexpr int crZoomIn = 5;
constexpr int crSelectContour = 7;
constexpr int crSelectPoint = 8;
constexpr int crMoveContour = 9;
constexpr int crMovePoint = 10;
constexpr int crRotate = 11;
constexpr int crAddContour = 12;
constexpr int crGuideline = 13;
constexpr int crDuplicate = 14;
constexpr int crFreehand = 15;
constexpr int crMeasure = 16;
constexpr int crZoomOut = 17;
constexpr int crKnife = 18;
constexpr int crNewRectangle = 19;
constexpr int crNewEllipse = 20;
constexpr int crFreeDraw = 21;
constexpr int crFreeDrawBusy = 22;
constexpr int crPaintBucket = 23;
constexpr int crSegment = 24;
}  // namespace cursors

// Draws and registers the program's cursors (once; later calls do nothing).
void RegisterEditorCursors();
// Whether aNumber names a registered cursor of the program.
bool IsEditorCursorRegistered(int aNumber);
// The cursor for aNumber: a registered cursor, a toolkit cursor for a
// negative number, the arrow for anything else (0 and 6 included).
QCursor EditorCursor(int aNumber);

}  // namespace vc
