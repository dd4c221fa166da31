/*
 * Turns glyph contours into the text lines of an EPS or SVG document and writes such lines to a
 * stream. Both document functions work on the contours passed in: they convert curves, then scale
 * and move them, so a caller that still needs the original must pass a copy. The transformed
 * contours then go one by one to a contour writer, which walks the points with wrapping indices so
 * that a closing curve can end on the first point. Path coordinates are rounded to hundredths
 * before they are formatted.
 */
#include "document/vector_clipboard_writers.h"

#include <charconv>
#include <string_view>
#include <cmath>

#include "fontdata/font_data_types_geometry.h"
#include "geometry/contour.h"
#include "geometry/outline_contours.h"
#include "runtime/streams_stream.h"

namespace vc {

namespace {

// std::to_chars ignores the locale, so the decimal separator is a point on every system, as both
// formats require. Infinity and NaN are written as zero. With two fixed decimals, -0.001 first
// becomes "-0.00" and then "0.00".
std::string ToChars(double aValue, std::chars_format aFormat, int aPrecision) {
  if (!std::isfinite(aValue)) aValue = 0;
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, aValue, aFormat, aPrecision);
  std::string text(buffer, result.ptr);
  // A value that rounds to zero at this precision is written without sign.
  if (text.size() > 1 && text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

TCoordinatePoint RoundedPoint(const TCoordinatePoint& aPoint, double aScale) {
  return {ExchangeRound(aPoint.X * aScale), ExchangeRound(aPoint.Y * aScale)};
}

// The midpoint is taken from the unrounded points and rounded once, so rounding errors of the two
// ends do not add up.
TCoordinatePoint RoundedMidpoint(const TCoordinatePoint& a, const TCoordinatePoint& b, double aScale) {
  return {ExchangeRound((a.X + b.X) * 0.5 * aScale), ExchangeRound((a.Y + b.Y) * 0.5 * aScale)};
}

std::string SvgPoint(const TCoordinatePoint& aPoint) {
  return ExchangeShortest(aPoint.X) + "," + ExchangeShortest(aPoint.Y);
}

std::string EpsPoint(const TCoordinatePoint& aPoint) {
  return ExchangeFixed2(aPoint.X) + " " + ExchangeFixed2(aPoint.Y);
}

// Rotates a closed contour to start at its first on-curve point.
void StartAtFirstOnCurve(TContour& aContour) {
  // Open contours are left alone because rotating one would move its ends. A contour without any
  // on-curve point also stays as it is, and ContourToSvgPathData handles that case itself.
  if (!aContour.Closed() || aContour.Count() == 0 || aContour.Items(0)->OnCurve) return;
  for (int32_t i = 1; i < aContour.Count(); ++i)
    if (aContour.Items(i)->OnCurve) {
      aContour.SetFirstPoint(i);
      return;
    }
}

// The box of the contours' curves (the zero rectangle for none).
TDoubleRect Box(const TOutlineContours& aContours) { return aContours.CalculateContourVisualBoundings(); }

}  // namespace

// Rounds to two decimals through an integer: 12.346 becomes 1235 and then 12.35.
double ExchangeRound(double aValue) { return static_cast<double>(RoundToInt(aValue * 100)) / 100; }

std::string ExchangeFixed2(double aValue) { return ToChars(aValue, std::chars_format::fixed, 2); }

// Fifteen significant digits hide binary noise, and the general format drops trailing zeros, so
// 12.5 stays "12.5" and 0.1 stays "0.1".
std::string ExchangeShortest(double aValue) { return ToChars(aValue, std::chars_format::general, 15); }

// Expects cubic contours that start on an on-curve point, with off-curve points in pairs;
// EPSDocumentLines prepares them so. Starting off-curve would leave the path without its "m"
// operator.
void WriteAIContour(std::vector<std::string>& aLines, const TContour& aContour, double aScale) {
  const int32_t n = aContour.Count();
  if (n == 0) return;
  auto at = [&](int32_t aIndex) { return RoundedPoint(aContour.Items(aIndex % n)->Coordinate, aScale); };
  int32_t i = 0;
  while (i < n) {
    if (aContour.Items(i)->OnCurve) {
      aLines.push_back(EpsPoint(at(i)) + (i == 0 ? " m" : " l"));
      i += 1;
    } else {
      // A curve takes two control points and its end point. For on, off, off, on, off, off the
      // second curve starts at index 4 and ends at index 6, which wraps to the first point.
      aLines.push_back(EpsPoint(at(i)) + " " + EpsPoint(at(i + 1)) + " " + EpsPoint(at(i + 2)) + " c");
      i += 3;
    }
  }
  aLines.push_back(EpsPoint(at(0)) + " l");
  aLines.push_back("s");
}

std::string ContourToSvgPathData(const TContour& aSource, double aScale) {
  if (aSource.Count() == 0) return "d=\"\"";
  // Works on a copy, because StartAtFirstOnCurve may rotate the contour and the source is const.
  TContour contour(aSource.BezierCurve());
  contour.Assign(aSource);
  StartAtFirstOnCurve(contour);
  const int32_t n = contour.Count();
  const bool closed = contour.Closed();
  auto point = [&](int32_t aIndex) { return contour.Items(aIndex % n)->Coordinate; };
  auto on = [&](int32_t aIndex) { return contour.Items(aIndex % n)->OnCurve; };

  std::string d = "d=\"";
  int32_t i = 1;
  if (!closed || on(0)) {
    d += "M " + SvgPoint(RoundedPoint(point(0), aScale));
  } else {
    // A closed contour with no on-curve point starts at the implied point between its last and
    // first points. Index 0 is then still to be drawn as a control point, so the loop starts there
    // instead of at 1.
    d += "M " + SvgPoint(RoundedMidpoint(point(n - 1), point(0), aScale));
    i = 0;
  }
  const bool cubic = contour.BezierCurve() == TBezierCurve::bcCubicCFF;
  while (i < n) {
    if (on(i)) {
      d += " L " + SvgPoint(RoundedPoint(point(i), aScale));
      i += 1;
      continue;
    }
    if (cubic) {
      // On an open contour the indices must not wrap to the start. With on, off, off the curve has
      // no end point, so the loop stops and the two trailing points are not drawn.
      if (!closed && i + 2 >= n) break;
      d += " C " + SvgPoint(RoundedPoint(point(i), aScale)) + " " + SvgPoint(RoundedPoint(point(i + 1), aScale)) +
           " " + SvgPoint(RoundedPoint(point(i + 2), aScale));
      i += 3;
      continue;
    }
    if (!closed && i + 1 >= n) break;
    if (on(i + 1)) {
      d += " Q " + SvgPoint(RoundedPoint(point(i), aScale)) + " " + SvgPoint(RoundedPoint(point(i + 1), aScale));
      i += 2;
    } else {
      // Between two neighbouring quadratic control points lies an implied on-curve point: controls
      // (0,100) and (100,100) give the end (50,100). The index advances by one, so the second
      // control starts the next curve.
      d += " Q " + SvgPoint(RoundedPoint(point(i), aScale)) + " " +
           SvgPoint(RoundedMidpoint(point(i), point(i + 1), aScale));
      i += 1;
    }
  }
  d += closed ? " Z\"" : "\"";
  return d;
}

std::vector<std::string> EPSDocumentLines(TOutlineContours& aContours, const TVectorExchangeSettings& aSettings,
                                          const std::tm& aTime) {
  std::vector<std::string> lines;
  if (aContours.Count() == 0) return lines;
  // PostScript curves are cubic, so quadratic contours are converted before anything is measured
  // or written.
  aContours.SetAllBezierCurves(TBezierCurve::bcCubicCFF, 1);
  const double s = aSettings.Scale();
  aContours.TransMatrix(AffineMatrix(aSettings.OriginX, -aSettings.OriginY, s, s, 0, 0));
  // Measured after the transformation, so the bounding box comment is in the same coordinates as
  // the path.
  const TDoubleRect box = Box(aContours);

  // Hours 0 and 12 both become 12, and 13 becomes 1. Minutes get two digits, so 7 is written as
  // "07".
  const int hour12 = aTime.tm_hour % 12 == 0 ? 12 : aTime.tm_hour % 12;
  char minutes[3] = {char('0' + aTime.tm_min / 10 % 10), char('0' + aTime.tm_min % 10), 0};
  const std::string date = std::to_string(aTime.tm_mon + 1) + "/" + std::to_string(aTime.tm_mday) + "/" +
                           std::to_string(aTime.tm_year + 1900) + " " + std::to_string(hour12) + ":" + minutes +
                           (aTime.tm_hour < 12 ? " AM" : " PM");
  lines = {"%!PS-Adobe-3.0",
           "%%Creator: Vellumcraft",
           "%%Title: Glyph outline",
           "%%CreationDate: " + date,
           "%%Canvassize: 16383",
           "%%BoundingBox: " + std::to_string(RoundToInt(box.Left)) + " " + std::to_string(RoundToInt(box.Top)) +
               " " + std::to_string(RoundToInt(box.Right)) + " " + std::to_string(RoundToInt(box.Bottom)),
           "%%DocumentNeededResources: procset Adobe_packedarray 2.0 0",
           "%%+ procset Adobe_IllustratorA_AI3 1.0 1",
           "%AI3_ColorUsage: Color",
           "%AI3_TemplateBox: 298 -421 298 -421",
           "%AI5_ArtSize: 595.28 841.89",
           "%%PageOrigin:0 0",
           "%%EndComments",
           "%%BeginProlog",
           "%%EndProlog",
           "%%BeginSetup",
           "%%EndSetup",
           "0 A",
           "u",
           "0 O",
           "1 1 0 0 k",
           "0 J 0 j 1 w 10 M []0 d"};
  for (TContour* contour : aContours) {
    contour->StartWithON();
    StartAtFirstOnCurve(*contour);
    // The contours were already scaled by the matrix above, hence the factor 1.
    WriteAIContour(lines, *contour, 1);
  }
  for (const char* line : {"U", "%%PageTrailer", "showpage", "%%Trailer", "%%EOF"}) lines.emplace_back(line);
  return lines;
}

// Null contours yield a valid document of zero size. A format other than the two tested below
// keeps the curves as they are.
std::vector<std::string> SVGDocumentLines(TOutlineContours* aContours, const TVectorExchangeSettings& aSettings,
                                          TPreferredBezierCurve aFormat, const std::string& aMakerWebAddress) {
  std::vector<std::string> lines = {R"(<?xml version="1.0" encoding="UTF-8" standalone="no"?>)",
                                    "<!-- Created with Vellumcraft (" + aMakerWebAddress + ") -->"};
  if (!aContours) {
    lines.emplace_back(R"(<svg version="1.1" xmlns="http://www.w3.org/2000/svg" width="0" height="0">)");
    lines.emplace_back("</svg>");
    return lines;
  }
  if (aFormat == TPreferredBezierCurve::pbcQuadraticTTF)
    aContours->SetAllBezierCurves(TBezierCurve::bcQuadraticTTF, 1);
  else if (aFormat == TPreferredBezierCurve::pbcCubicCFF)
    aContours->SetAllBezierCurves(TBezierCurve::bcCubicCFF, 1);
  const double s = aSettings.Scale();
  const TDoubleRect b0 = Box(*aContours);
  // SVG's y axis points down, so the outline is mirrored within its own box: at scale 1 with zero
  // origin and a box from 0 to 700, y 700 becomes 0 and 0 becomes 700.
  aContours->TransMatrix(AffineMatrix(aSettings.OriginX, b0.Top + b0.Bottom + aSettings.OriginY, s, -s, 0, 0));
  const TDoubleRect b1 = Box(*aContours);
  lines.push_back(R"(<svg version="1.1" xmlns="http://www.w3.org/2000/svg" )"
                  R"(xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape" width=")" +
                  std::to_string(RoundToInt(b1.GetWidth())) + "\" height=\"" +
                  std::to_string(RoundToInt(b1.Bottom - b1.Top)) + "\">");
  // The box must be written before the next step moves the contours to (0, 0), which loses their
  // position.
  lines.push_back("<inkscape:clipboard min=\"" + ExchangeFixed2(b1.Left) + "," + ExchangeFixed2(b1.Top) +
                  "\" max=\"" + ExchangeFixed2(b1.Right) + "," + ExchangeFixed2(b1.Bottom) + "\" />");
  aContours->TransMatrix(AffineMatrix(-b1.Left, -b1.Top, 1, 1, 0, 0));
  // The editor fills a glyph's contours together by the non-zero rule, so
  // counters running against their outer contour stay empty whichever way
  // the outer one runs: one path of all contours filled the same way shows
  // the glyph as the editor does.
  std::string data;
  for (int32_t i = 0; i < aContours->Count(); ++i) {
    const std::string d = ContourToSvgPathData(*aContours->Items(i), 1);
    // Strips the three characters before the data and the closing quote. An empty contour returns
    // four characters, which leaves an empty view that is skipped below.
    const std::string_view subpath = std::string_view(d).substr(3, d.size() - 4);  // inside d="..."
    if (subpath.empty()) continue;
    if (!data.empty()) data += ' ';
    data += subpath;
  }
  lines.push_back(R"(<path id="path0" fill="#000000" fill-rule="nonzero" stroke="none" d=")" + data + "\" />");
  lines.emplace_back("</svg>");
  return lines;
}

// Each line ends in CR LF, the last one included. An empty list writes nothing.
void WriteTextLines(TStream& aStream, const std::vector<std::string>& aLines) {
  std::string text;
  for (const std::string& line : aLines) {
    text += line;
    text += "\r\n";
  }
  if (!text.empty()) aStream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

}  // namespace vc
