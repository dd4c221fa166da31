#pragma once
// The outline checks' findings of one glyph layer (TOutlineIssues) and the
// program-wide settings the checks run with (TValidationParameters).
//
// The glyph painter, the validation panel, overlap removal and the glyf
// writer read the findings; all fifteen lists are computed together on the
// first read and kept until the layer's outline changes (Invalidate). Large
// glyphs are kept out of validation by the outline's AllowValidation, which
// the painter and the panel consult; the issues object does not.

#include <cstdint>
#include <mutex>
#include <string>

#include "geometry/coordinate_list.h"
#include "geometry/point_selection.h"
#include "layout/otlf_block_pool.h"
#include "outline/glyph_layer_selection.h"

namespace vc {

class TAppSettings;
class TBaseGlyphLayer;

// The validation settings, copied from the application settings at start
// and after the options change.
struct TValidationParameters {
  int32_t ValidationMaxNumberOfPoints = 1000;
  int32_t ValidationMaxNumberOfContours = 100;
  int32_t ValidationMaxNumberOfCompositeGlyphMembers = 25;
  bool LocalExtremeCoordinatesDetection = true;
  bool DiagonalRedundantOnCurvePointsDetection = false;
  bool DiagonalRedundantOffCurvePointsDetection = false;
  double MaximumRedundantOnCurvePointsDistance = 0.8;
  double MaximumRedundantOffCurvePointsDistance = 0.2;

  static TValidationParameters FromSettings(const TAppSettings& aSettings);
};

// A copy of the program-wide parameters (safe from any thread).
TValidationParameters ValidationParameters();
void SetValidationParameters(const TValidationParameters& aParameters);

class TOutlineIssues : public TObjectEx {
public:
  // Made by the thousand when a font opens: from a block pool.
  VC_POOLED_OBJECT(TOutlineIssues)
  // aOwner: the layer whose outline is checked (not owned).
  explicit TOutlineIssues(TBaseGlyphLayer* aOwner) : fOwner(aOwner) {}
  TOutlineIssues(const TOutlineIssues&) = delete;
  TOutlineIssues& operator=(const TOutlineIssues&) = delete;

  TBaseGlyphLayer* Owner() const { return fOwner; }
  bool Calculated() const { return fFieldsCalculated; }
  // Marks the results not calculated and empties every list.
  void Invalidate();

  // Reading any list first computes all of them (once until Invalidate).
  // A check that raises ends the computation: the exception reaches the
  // read that started it, the failed check's lists stay empty, the results
  // stay calculated and Failed holds the message until Invalidate.
  const TElementSelection& IntersectingElements() { return Ensure(), fIntersectingElements; }
  const TCoordinateList& IntersectingContoursPoints() { return Ensure(), fIntersectingContoursPoints; }
  const TElementSelection& IntersectingComponents() { return Ensure(), fIntersectingComponents; }
  const TCoordinateList& IntersectingComponentsPoints() { return Ensure(), fIntersectingComponentsPoints; }
  const TPointSelection& DuplicateKnots() { return Ensure(), fDuplicateKnots; }
  const TCoordinateList& OffCurveExtremePoints() { return Ensure(), fOffCurveExtremePoints; }
  const TPointSelection& RedundantPoints() { return Ensure(), fRedundantPoints; }
  const TPointSelection& SuspiciousPoints() { return Ensure(), fSuspiciousPoints; }
  const TElementSelection& OneAndTwoPointsContours() { return Ensure(), fOneAndTwoPointsContours; }
  const TElementSelection& ContoursWrongDirection() { return Ensure(), fContoursWrongDirection; }
  const TElementSelection& ContoursOverlapping() { return Ensure(), fContoursOverlapping; }
  const TElementSelection& DuplicateGlyphs() { return Ensure(), fDuplicateGlyphs; }
  const TElementSelection& EmptyComposites() { return Ensure(), fEmptyComposites; }
  const TElementSelection& ScaledComponents() { return Ensure(), fScaledComponents; }
  const TElementSelection& DuplicateContours() { return Ensure(), fDuplicateContours; }

  // The last computation ended with a raising check.
  bool Failed() const { return fFailed; }
  const std::string& FailedMessage() const { return fFailedMessage; }
  // Whether any element intersects another or itself, for readers that
  // need a verdict (the glyf writer's overlap flag): computes the results
  // first and raises FontException when they failed, rather than read the
  // empty lists as "no overlap".
  bool HasIntersections();

private:
  void Ensure() {
    if (!fFieldsCalculated) Calculate();
  }
  void Calculate();

  TBaseGlyphLayer* fOwner;
  bool fFieldsCalculated = false;
  TElementSelection fIntersectingElements;
  TCoordinateList fIntersectingContoursPoints;
  TElementSelection fIntersectingComponents;
  TCoordinateList fIntersectingComponentsPoints;
  TPointSelection fDuplicateKnots;
  TCoordinateList fOffCurveExtremePoints;
  TPointSelection fRedundantPoints;
  TPointSelection fSuspiciousPoints;
  TElementSelection fOneAndTwoPointsContours;
  TElementSelection fContoursWrongDirection;
  TElementSelection fContoursOverlapping;
  TElementSelection fDuplicateGlyphs;
  TElementSelection fEmptyComposites;
  TElementSelection fScaledComponents;
  TElementSelection fDuplicateContours;
  bool fFailed = false;
  std::string fFailedMessage;
};

}  // namespace vc
