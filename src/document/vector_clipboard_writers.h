#pragma once
// The outline documents the clipboard hands to drawing programs: EPS in the
// dialect drawing programs put on the clipboard, and SVG with the Inkscape
// clipboard element. Both are lists of ASCII lines, each ended by CR LF.
//
// Coordinates are first put into exchange units: s = PixelsPerEm / units per
// em, moved by the exchange origin (see the two document builders). A
// written coordinate v is RoundToInt(v * f * 100) / 100 (halves to even), f
// the path writer's scale; a midpoint rounds (a + b) * 0.5 * f the same
// way. Numbers use "." whatever the locale: EPS path coordinates with two
// decimals, SVG path coordinates in their shortest form (up to 15
// significant digits).

#include <ctime>
#include <string>
#include <vector>

#include "fontdata/font_data_types.h"

namespace vc {

class TContour;
class TOutlineContours;
class TStream;

// The vector exchange settings and the font's units per em.
struct TVectorExchangeSettings {
  double PixelsPerEm = 512;
  double OriginX = 100;
  double OriginY = 600;
  double UnitsPerEm = 1000;
  double Scale() const { return UnitsPerEm > 0 ? PixelsPerEm / UnitsPerEm : 1; }
};

// The EPS path of one contour, appended to aLines: "x y m" for point 0 (on
// curve), "x y l" for later on-curve points, one "x1 y1 x2 y2 x3 y3 c" per
// off-curve pair (indexes taken round the contour), then point 0 again with
// "l" and the line "s". An empty contour writes nothing.
void WriteAIContour(std::vector<std::string>& aLines, const TContour& aContour, double aScale);
// The SVG path attribute of one contour: d="M ... Z" (closed) or d="M ..."
// (open); d="" for a contour without points. A closed contour starting off
// curve is read from its first on-curve point; one of off-curve points only
// starts at the midpoint of its last and first points. An open contour
// stops before a curve it cannot complete.
std::string ContourToSvgPathData(const TContour& aContour, double aScale);

// The EPS document of aContours (changed: made cubic and moved into
// exchange units, x' = s x + OriginX, y' = s y - OriginY). aTime is the
// creation date written. No contours: no lines.
std::vector<std::string> EPSDocumentLines(TOutlineContours& aContours, const TVectorExchangeSettings& aSettings,
                                          const std::tm& aTime);
// The SVG document: null contours give the empty document (width and
// height 0); otherwise aContours (changed: curves by aFormat, moved to
// x' = s x + OriginX, y' = -s y + (Top + Bottom of their box before) +
// OriginY, then to start at (0, 0)) become the subpaths of one path filled
// "000000" by the non-zero rule, as the editor fills them.
std::vector<std::string> SVGDocumentLines(TOutlineContours* aContours, const TVectorExchangeSettings& aSettings,
                                          TPreferredBezierCurve aFormat, const std::string& aMakerWebAddress);

// The lines as 8-bit text, each followed by CR LF.
void WriteTextLines(TStream& aStream, const std::vector<std::string>& aLines);

// A number with exactly two decimals, and in its shortest form, both with
// "." and never "-0".
std::string ExchangeFixed2(double aValue);
std::string ExchangeShortest(double aValue);
// v rounded to hundredths, halves to even.
double ExchangeRound(double aValue);

}  // namespace vc
