#pragma once
// The numbers by which the glyph editor chooses its mouse cursors: the
// program's own cursors (5, 7 ... 24) and the toolkit's standard cursors
// (negative). The window turns a number into a cursor (editor_cursors.h);
// the controller's pointer logic only passes numbers.

namespace vc {

namespace cursors {
// The program's cursors.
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
// The toolkit's cursors.
constexpr int crDefault = 0;
constexpr int crSizeNESW = -6;
constexpr int crSizeNS = -7;
constexpr int crSizeNWSE = -8;
constexpr int crSizeWE = -9;
constexpr int crHSplit = -14;
constexpr int crVSplit = -15;
constexpr int crHandPoint = -21;
constexpr int crSizeAll = -22;
}  // namespace cursors

}  // namespace vc
