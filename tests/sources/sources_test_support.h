#pragma once
// Dumps of converted contours for the table tests of the source readers.

#include <cmath>
#include <cstdio>
#include <string>

#include "geometry/contour.h"
#include "geometry/outline_contours.h"

namespace vc::test {

// A coordinate rounded to 4 decimals, without trailing zeros ("-0" is "0").
inline std::string DumpNumber(double v) {
  double r = std::round(v * 10000) / 10000;
  if (r == 0) r = 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", r);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// "x,y" for on-curve points, "(x,y)" for off-curve points, contours
// separated by " | ".
inline std::string ContoursDump(const TOutlineContours& aContours) {
  std::string s;
  for (int32_t i = 0; i < aContours.Count(); ++i) {
    if (i > 0) s += " | ";
    const TContour& c = *aContours[i];
    for (int32_t k = 0; k < c.Count(); ++k) {
      if (k > 0) s += ' ';
      const std::string p = DumpNumber(c[k]->Coordinate.X) + "," + DumpNumber(c[k]->Coordinate.Y);
      s += c[k]->OnCurve ? p : "(" + p + ")";
    }
  }
  return s;
}

// "bounds minx,miny maxx,maxy" of every point.
inline std::string BoundsDump(const TOutlineContours& aContours) {
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (int32_t i = 0; i < aContours.Count(); ++i)
    for (const TTrueTypePoint* p : *aContours[i]) {
      x0 = std::fmin(x0, p->Coordinate.X);
      y0 = std::fmin(y0, p->Coordinate.Y);
      x1 = std::fmax(x1, p->Coordinate.X);
      y1 = std::fmax(y1, p->Coordinate.Y);
    }
  return "bounds " + DumpNumber(x0) + "," + DumpNumber(y0) + " " + DumpNumber(x1) + "," + DumpNumber(y1);
}

}  // namespace vc::test
