#pragma once
// Test-only region checks for boolean operations on contours.
//
// Everything here is deliberately independent of the boolean engine: contours
// are read straight from their point lists (TrueType implied on-curve points
// included), flattened finely by our own uniform subdivision, and regions are
// compared by sampling a grid of points away from every boundary.
//
// Winding convention (font coordinates, y up): a clockwise contour adds +1 to
// the points it encloses, a counter-clockwise one -1. The rules of the three
// operations on the winding sum w of the inputs:
//   union        w != 0
//   intersection |w| >= 2
//   exclusion    |w| == 1
// A result outline (filled regions clockwise or counter-clockwise, holes the
// other way) contains a point when its own winding sum there is not 0.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fontdata/font_data_types.h"
#include "geometry/contour.h"

namespace vc::oracle {

// A closed polygon; the last point connects back to the first.
using TFlatPolygon = std::vector<TCoordinatePoint>;
using TFlatShape = std::vector<TFlatPolygon>;

enum class TRegionRule { Union, Intersection, Exclusion };

const char* RegionRuleName(TRegionRule aRule);
// The rule on the winding sum of the inputs.
bool RuleKeeps(TRegionRule aRule, int aWinding);

// ---- flattening

// Largest distance between a curve and its flattening, in font units.
inline constexpr double kDefaultFlatness = 0.02;

// The contour as a closed polygon (an open contour is closed by a line).
// Quadratic contours follow the TrueType rule (two off-curve points imply an
// on-curve point half-way); in a cubic contour a run of one off-curve point is
// a quadratic and a run of two a cubic. Raises std::invalid_argument for a
// cubic contour with a longer run or without on-curve points. An empty
// contour gives an empty polygon.
TFlatPolygon FlattenContour(const TContour& aContour, double aFlatness = kDefaultFlatness);

// Every contour of a list (TOutlineContours, a vector of contour pointers...),
// contours with fewer than three points left out (they enclose nothing).
template <class TContourRange>
TFlatShape FlattenContours(const TContourRange& aContours, double aFlatness = kDefaultFlatness) {
  TFlatShape shape;
  for (const TContour* c : aContours) {
    if (c == nullptr || c->Count() < 3) continue;
    shape.push_back(FlattenContour(*c, aFlatness));
  }
  return shape;
}

// ---- measures on flattened shapes

// Twice the signed area by the shoelace formula; negative for a clockwise
// polygon in y-up coordinates.
double SignedArea2(const TFlatPolygon& aPolygon);
// Winding sum with the clockwise = +1 convention.
int WindingSum(const TFlatShape& aShape, const TCoordinatePoint& aPoint);
// The result's fill test (non-zero winding).
bool InsideShape(const TFlatShape& aShape, const TCoordinatePoint& aPoint);
// Shortest distance from the point to any edge of the shape (infinity for an empty shape).
double DistanceToBoundary(const TFlatShape& aShape, const TCoordinatePoint& aPoint);
// Bounding box of all points; the zero rectangle for an empty shape.
TDoubleRect ShapeBounds(const TFlatShape& aShape);
// Area of the region a shape fills by the non-zero rule, estimated on a fine
// grid of aSteps x aSteps cells (for rough comparisons only).
double FilledAreaEstimate(const TFlatShape& aShape, int aSteps = 400);

// ---- grid comparison

struct TGridOptions {
  int Steps = 96;         // samples per axis
  double Margin = 0.75;   // samples closer than this to any boundary are skipped
  double Padding = 5.0;   // the grid covers the shapes' bounds grown by this much
};

struct TRegionMismatch {
  TCoordinatePoint Point;
  int InputWinding = 0;  // winding sum of the inputs (0 when comparing two shapes)
  bool Expected = false;
  bool Actual = false;
};

struct TRegionReport {
  int Sampled = 0;  // grid points compared
  int Skipped = 0;  // grid points within the margin of a boundary
  std::vector<TRegionMismatch> Mismatches;

  bool Ok() const { return Mismatches.empty(); }
  // A readable list of the first aMax mismatches with their coordinates.
  std::string Describe(size_t aMax = 12) const;
};

// Checks that "inside aResult" equals aRule on the winding sum of aInputs at
// every grid point away from the boundaries of both shapes.
TRegionReport CheckOperation(const TFlatShape& aInputs, const TFlatShape& aResult, TRegionRule aRule,
                             const TGridOptions& aOptions = {});
// Checks that two shapes fill the same region (non-zero rule for both).
TRegionReport CompareShapes(const TFlatShape& aExpected, const TFlatShape& aActual,
                            const TGridOptions& aOptions = {});

// ---- second opinion: Clipper on the flattened inputs

// The region aRule keeps, computed by the Clipper library on the flattened
// inputs (coordinates scaled by aScale to integers and back). Output polygons
// are in Clipper's orientation; test them with InsideShape/CompareShapes.
TFlatShape ClipperRegion(const TFlatShape& aInputs, TRegionRule aRule, double aScale = 1024.0);

// ---- two operands

// Operations between two operands, each filled by the non-zero rule on its
// own (so a glyph's overlapping contours count once, not as an intersection).
enum class TBinaryOperation { Union, Intersection, Difference, Exclusion };
const char* BinaryOperationName(TBinaryOperation aOperation);
bool BinaryKeeps(TBinaryOperation aOperation, bool aInSubject, bool aInClip);

// Checks that "inside aResult" equals the operation on "inside aSubject" and
// "inside aClip" at every grid point away from the boundaries of all three.
// A mismatch's InputWinding is the subject's winding plus 100 times the clip's.
TRegionReport CheckBinaryOperation(const TFlatShape& aSubject, const TFlatShape& aClip, const TFlatShape& aResult,
                                   TBinaryOperation aOperation, const TGridOptions& aOptions = {});
// The same region by Clipper (non-zero fills, subject and clip).
TFlatShape ClipperBinaryRegion(const TFlatShape& aSubject, const TFlatShape& aClip, TBinaryOperation aOperation,
                               double aScale = 1024.0);
// The area a result shape fills: |sum of signed areas| (outer contours one
// way, holes the other, none overlapping).
double ShapeArea(const TFlatShape& aShape);

// ---- seeded random simple contours

struct TRandomContourOptions {
  TCoordinatePoint Center{0, 0};
  double MinRadius = 100;
  double MaxRadius = 400;
  int Vertices = 8;  // on-curve points, at least 3
  TBezierCurve Curve = TBezierCurve::bcQuadraticTTF;
  // Share of the edges that become curves (0: a polygon).
  double CurveShare = 0.5;
  bool Clockwise = true;
  // RandomContourSet only: each contour's direction is drawn at random.
  bool RandomDirection = false;
  // Round every coordinate to an integer (as in a font file).
  bool IntegerCoordinates = true;
};

// A simple (non-self-intersecting) contour: star-shaped around Center, with
// on-curve points at sorted random angles (no gap of 150 degrees or more) and
// random radii; each curve's control points stay inside the angular wedge of
// its edge, so no two edges cross. Cubic contours get cubic segments, quadratic
// contours quadratic ones. The same generator state gives the same contour.
std::unique_ptr<TContour> RandomSimpleContour(std::mt19937& aRandom, const TRandomContourOptions& aOptions);

// Seeded random input sets: aCount contours whose centres are spread over a
// square of aSpread units, so that most of them overlap some other.
std::vector<std::unique_ptr<TContour>> RandomContourSet(uint32_t aSeed, int aCount, double aSpread,
                                                        const TRandomContourOptions& aBase);

}  // namespace vc::oracle
