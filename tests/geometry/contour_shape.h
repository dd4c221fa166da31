/*
 * Measures how far two outlines lie apart, so that tests can compare shapes whose points differ in
 * number or position. Polyline samples each contour, TPolylineIndex files the pieces of one
 * polyline in a grid, and OutlineDistance looks up the samples of each outline in the index of the
 * other. GlyphContours supplies real glyph outlines as plain data, from which Make builds a fresh
 * contour for each call.
 */
#pragma once
// Test helpers: glyph contours of the committed fixtures, contours as
// dense polylines, and the distance between the outlines of two contours.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <utility>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "geometry/bezier_records.h"
#include "geometry/contour.h"
#include "geometry/intersecting.h"

namespace vc {

struct TGlyphContour {
  std::string What;  // "font glyph #contour"
  TBezierCurve Kind;
  // The on-curve state is stored as 1.0 or 0.0 to fit the array; Make turns it back into a bool.
  std::vector<std::array<double, 3>> Points;  // x, y, on-curve

  std::unique_ptr<TContour> Make() const {
    auto c = std::make_unique<TContour>(Kind);
    for (const auto& p : Points) c->AddNewPointDouble(p[0], p[1], p[2] != 0);
    return c;
  }
};

// Every contour of tests/data/geometry_contours.json (DejaVu Sans and
// Cantarell, written by tests/geometry/oracle/contour_fixtures.py).
inline std::vector<TGlyphContour> GlyphContours() {
  std::ifstream in(std::string(VC_TEST_DATA_DIR) + "/geometry_contours.json");
  // Parsing throws if the file can't be opened, so a missing fixture doesn't pass as an empty
  // list.
  const nlohmann::json glyphs = nlohmann::json::parse(in);
  std::vector<TGlyphContour> out;
  for (const auto& g : glyphs) {
    // Any kind other than "cubic" is read as quadratic.
    const TBezierCurve kind = g["kind"] == "cubic" ? TBezierCurve::bcCubicCFF : TBezierCurve::bcQuadraticTTF;
    // Restarts for each glyph, so the second contour of a glyph ends in "#1".
    int n = 0;
    for (const auto& contour : g["contours"]) {
      TGlyphContour c{g["font"].get<std::string>() + " " + g["glyph"].get<std::string>() + " #" + std::to_string(n++),
                      kind,
                      {}};
      for (const auto& p : contour) c.Points.push_back({p[0].get<double>(), p[1].get<double>(), p[2].get<bool>() ? 1.0 : 0.0});
      out.push_back(std::move(c));
    }
  }
  return out;
}

// The closed outline sampled densely: aSteps points per curve segment.
inline std::vector<TCoordinatePoint> Polyline(const TContour& c, int aSteps = 200) {
  std::vector<TCoordinatePoint> pts;
  c.IterateSegments(
      [&](const TContourSegment& s, void*, bool&) {
        switch (s.SegmentType) {
          // Points and lines add just their start; the end is the start of the next segment.
          case TSegmentType::stPoint: pts.push_back(s.fPoint1); break;
          case TSegmentType::stLine: pts.push_back(s.fPoint1); break;
          case TSegmentType::stQuadratic:
            // The parameter stops one step short of 1 (0.995 with 200 steps), because the next
            // segment adds the shared end point.
            for (int i = 0; i < aSteps; ++i)
              pts.push_back(QuadraticBezierPoint(s.ToBezierRecQuadratic(), static_cast<double>(i) / aSteps));
            break;
          case TSegmentType::stCubic:
            for (int i = 0; i < aSteps; ++i)
              pts.push_back(CubicBezierPoint(s.ToBezierRecCubic(), static_cast<double>(i) / aSteps));
            break;
          default: break;
        }
      },
      nullptr);
  // Repeats the first point to close the line, for an open contour as well.
  if (!pts.empty()) pts.push_back(pts.front());
  return pts;
}

// A polyline with its pieces filed in a grid, for nearest-distance queries.
class TPolylineIndex {
public:
  // Files each piece under every cell its bounding box touches, so no cell it crosses is missed. A
  // piece from (10,10) to (20,10) goes into columns 0 and 1.
  explicit TPolylineIndex(std::vector<TCoordinatePoint> aLine) : fLine(std::move(aLine)) {
    for (size_t i = 0; i + 1 < fLine.size(); ++i) {
      const TCoordinatePoint a = fLine[i], b = fLine[i + 1];
      for (long gx = Cell(std::min(a.X, b.X)); gx <= Cell(std::max(a.X, b.X)); ++gx)
        for (long gy = Cell(std::min(a.Y, b.Y)); gy <= Cell(std::max(a.Y, b.Y)); ++gy) fCells[{gx, gy}].push_back(i);
    }
  }
  // Searches square rings of cells outwards from the cell of p. If nothing is found within 4096
  // rings, as with an empty line, the result stays 1e300.
  double Distance(const TCoordinatePoint& p) const {
    // A single point forms no piece, so the grid would be empty.
    if (fLine.size() == 1) return PointDistance(p, fLine[0]);
    const long cx = Cell(p.X), cy = Cell(p.Y);
    double best = 1e300;
    for (long r = 0; r < 4096; ++r) {
      for (long gx = cx - r; gx <= cx + r; ++gx)
        for (long gy = cy - r; gy <= cy + r; ++gy) {
          // Visits just the border of the square; the cells inside belong to earlier rings.
          if (std::max(std::labs(gx - cx), std::labs(gy - cy)) != r) continue;
          auto it = fCells.find({gx, gy});
          if (it == fCells.end()) continue;
          for (size_t i : it->second) {
            double t = 0;
            best = std::min(best, TIntersecting::DistancePointToSegment(p, TLineDouble{fLine[i], fLine[i + 1]}, t));
          }
        }
      // Pieces not met so far lie outside the searched square, at least r * 16 from p. With a best
      // of 20 the search goes on after ring 1 (16) and stops after ring 2 (32).
      if (best <= r * kCell) break;
    }
    return best;
  }

private:
  static constexpr double kCell = 16;
  // Rounds down rather than towards zero, so -1 falls into cell -1 and the cells around zero are
  // as wide as the others.
  static long Cell(double v) { return static_cast<long>(std::floor(v / kCell)); }
  std::vector<TCoordinatePoint> fLine;
  // Maps a cell to indexes i of pieces running from fLine[i] to fLine[i + 1].
  std::map<std::pair<long, long>, std::vector<size_t>> fCells;
};

// Largest distance of either outline from the other (sampled).
inline double OutlineDistance(const TContour& a, const TContour& b) {
  const std::vector<TCoordinatePoint> pa = Polyline(a), pb = Polyline(b);
  const TPolylineIndex ia(pa), ib(pb);
  double worst = 0;
  for (const TCoordinatePoint& p : pa) worst = std::max(worst, ib.Distance(p));
  for (const TCoordinatePoint& p : pb) worst = std::max(worst, ia.Distance(p));
  return worst;
}

// True for a contour without points.
inline bool AllFinite(const TContour& c) {
  return std::all_of(c.begin(), c.end(), [](const TTrueTypePoint* p) {
    return std::isfinite(p->Coordinate.X) && std::isfinite(p->Coordinate.Y);
  });
}

}  // namespace vc
