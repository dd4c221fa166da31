#pragma once
// The measures of interpolation kinks between two master contours with the
// same point structure: a smooth node whose arms have different length
// ratios in the two masters bends when the glyph is interpolated between
// them. The kink repair of the layer stack and the problem report share
// these steps.

#include <cstdint>

namespace vc {

class TContour;
class TGlyphLayerMaster;
class TGlyphLayerNew;

// Two design-space coordinates are equal when closer than this (just under
// one F2Dot14 step).
constexpr double kKinkTupleTolerance = 6.097412109375e-5;

// Of an adjacent pair, the layer nearer to the default master (aDefault;
// null when the stack has none) and the one farther away: the default
// master itself is near; else the layer whose location is not farther from
// the default's (Euclidean), aLayer1 on a tie or without locations.
void SelectKinkLayerPair(TGlyphLayerMaster* aLayer1, TGlyphLayerMaster* aLayer2, TGlyphLayerNew* aDefault,
                         TGlyphLayerMaster*& aNear, TGlyphLayerMaster*& aFar);

// The turn angle in degrees at node aIndex of the contour interpolated at
// aFactor between aFirst and aSecond (the previous, the node and the next
// point each interpolated linearly). Both contours need more than aIndex
// points.
double InterpolatedKinkTurnAngle(const TContour& aFirst, const TContour& aSecond, int32_t aIndex, double aFactor);

// The worst turn angle (degrees) at node aIndex over the interpolations at
// 0.25, 0.5 and 0.75; 0 unless both contours exist with the same number of
// points (more than 2), compatible nodes and curve kind, aIndex is no end
// point of an open contour and neither has a collapsed arm there.
double MaxInterpolatedKinkAngle(const TContour* aFirst, const TContour* aSecond, int32_t aIndex);

// Node aIndex is a smooth on-curve node in both contours, its neighbours
// agree on being on or off the curve, and interpolating bends it: the worst
// interpolated turn is at least 6 degrees and 3 degrees beyond both
// contours' own turns.
bool ContoursHaveInterpolationKink(const TContour* aFirst, const TContour* aSecond, int32_t aIndex);

// How far two arm-length ratios disagree: the larger over the smaller, the
// largest double when the smaller is at most 1e-6.
double KinkSeverityRatio(double aRatio1, double aRatio2);

}  // namespace vc
