/*
 * Runs ten outline checks in a fixed order and keeps their results until they are invalidated. The
 * check limits come from one process-wide parameter set, guarded by a mutex and copied at the
 * start of a run. Results and the failure state belong to each TOutlineIssues object and have no
 * lock here. A check that throws ends the run, and its message is kept so that later reads can
 * report the same failure.
 */
#include "outline/outline_issues.h"

#include <exception>

#include "fontdata/font_stream_helpers.h"
#include "outline/base_glyph_layer.h"
#include "runtime/application_settings.h"

namespace vc {

namespace {

// Guards gParameters, which is read and written only through the two functions below.
std::mutex gParametersLock;
TValidationParameters gParameters;

}  // namespace

// Only builds a set from the settings; it takes effect once passed to SetValidationParameters.
TValidationParameters TValidationParameters::FromSettings(const TAppSettings& aSettings) {
  TValidationParameters p;
  p.ValidationMaxNumberOfPoints = aSettings.ValidationMaxNumberOfPoints;
  p.ValidationMaxNumberOfContours = aSettings.ValidationMaxNumberOfContours;
  p.ValidationMaxNumberOfCompositeGlyphMembers = aSettings.ValidationMaxNumberOfCompositeGlyphMembers;
  p.LocalExtremeCoordinatesDetection = aSettings.LocalExtremeCoordinatesDetection;
  p.DiagonalRedundantOnCurvePointsDetection = aSettings.DiagonalRedundantOnCurvePointsDetection;
  p.DiagonalRedundantOffCurvePointsDetection = aSettings.DiagonalRedundantOffCurvePointsDetection;
  p.MaximumRedundantOnCurvePointsDistance = aSettings.MaximumRedundantOnCurvePointsDistance;
  p.MaximumRedundantOffCurvePointsDistance = aSettings.MaximumRedundantOffCurvePointsDistance;
  return p;
}

// Returns a copy made under the lock, so a caller works with one consistent set even if another
// thread replaces it meanwhile.
TValidationParameters ValidationParameters() {
  std::lock_guard<std::mutex> lock(gParametersLock);
  return gParameters;
}

// Does not touch results already calculated; those keep reflecting the old limits until Invalidate
// is called and they are computed again.
void SetValidationParameters(const TValidationParameters& aParameters) {
  std::lock_guard<std::mutex> lock(gParametersLock);
  gParameters = aParameters;
}

// Resets the failure along with the results. Calculate does not empty the lists before filling
// them, so a new result list must be cleared here too, or old findings could mix with new ones.
void TOutlineIssues::Invalidate() {
  fFieldsCalculated = false;
  fFailed = false;
  fFailedMessage.clear();
  fIntersectingElements.Clear();
  fIntersectingContoursPoints.Clear();
  fIntersectingComponents.Clear();
  fIntersectingComponentsPoints.Clear();
  fDuplicateKnots.Clear();
  fOffCurveExtremePoints.Clear();
  fRedundantPoints.Clear();
  fSuspiciousPoints.Clear();
  fOneAndTwoPointsContours.Clear();
  fContoursWrongDirection.Clear();
  fContoursOverlapping.Clear();
  fDuplicateGlyphs.Clear();
  fEmptyComposites.Clear();
  fScaledComponents.Clear();
  fDuplicateContours.Clear();
}

void TOutlineIssues::Calculate() {
  // Marked first, so that a read during the computation does not start it again.
  fFieldsCalculated = true;
  TOutlineBase& outline = fOwner->Outline();
  const TValidationParameters params = ValidationParameters();
  // Tells the catch block which check was running. Each number must match its case below, so a
  // check that is inserted needs both places changed.
  int step = 0;
  try {
    step = 1;
    outline.CheckIntersectingElements(fIntersectingElements, fIntersectingComponents, &fIntersectingContoursPoints,
                                      &fIntersectingComponentsPoints);
    fIntersectingContoursPoints.SortHorizontal();
    fIntersectingComponentsPoints.SortHorizontal();
    step = 2;
    outline.CheckDuplicateKnots(fDuplicateKnots);
    fDuplicateKnots.SortByIndex();
    step = 3;
    outline.NeedsAddOnCurveExtremes(fOffCurveExtremePoints, params.LocalExtremeCoordinatesDetection);
    fOffCurveExtremePoints.SortHorizontal();
    step = 4;
    outline.CheckRedundantPoints(fRedundantPoints, fSuspiciousPoints, params.DiagonalRedundantOnCurvePointsDetection,
                                 params.DiagonalRedundantOffCurvePointsDetection,
                                 params.MaximumRedundantOnCurvePointsDistance,
                                 params.MaximumRedundantOffCurvePointsDistance);
    fRedundantPoints.SortByIndex();
    step = 5;
    outline.NeedsRemoveContoursWithOneAndTwoPoints(fOneAndTwoPointsContours);
    fOneAndTwoPointsContours.SortByIndex();
    step = 6;
    outline.CheckContourDirection(fContoursWrongDirection, fContoursOverlapping);
    fContoursWrongDirection.SortByIndex();
    step = 7;
    outline.CheckDuplicateCompositeGlyphs(fDuplicateGlyphs);
    fDuplicateGlyphs.SortByIndex();
    step = 8;
    outline.CheckEmptyComposites(fEmptyComposites);
    fEmptyComposites.SortByIndex();
    step = 9;
    outline.CheckScaledComponents(fScaledComponents);
    fScaledComponents.SortByIndex();
    step = 10;
    outline.CheckDuplicateContours(fDuplicateContours);
    fDuplicateContours.SortByIndex();
  } catch (const std::exception& e) {
    // Drops the possibly half-filled results of the failing check only. If step 4 throws, steps 1
    // to 3 keep their sorted results, both point lists of step 4 are emptied, and steps 5 to 10
    // have not run. An empty list therefore means no findings only when fFailed is false.
    switch (step) {
      case 1:
        fIntersectingElements.Clear();
        fIntersectingComponents.Clear();
        fIntersectingContoursPoints.Clear();
        fIntersectingComponentsPoints.Clear();
        break;
      case 2: fDuplicateKnots.Clear(); break;
      case 3: fOffCurveExtremePoints.Clear(); break;
      case 4:
        fRedundantPoints.Clear();
        fSuspiciousPoints.Clear();
        break;
      case 5: fOneAndTwoPointsContours.Clear(); break;
      case 6:
        fContoursWrongDirection.Clear();
        fContoursOverlapping.Clear();
        break;
      case 7: fDuplicateGlyphs.Clear(); break;
      case 8: fEmptyComposites.Clear(); break;
      case 9: fScaledComponents.Clear(); break;
      default: fDuplicateContours.Clear(); break;
    }
    // fFieldsCalculated stays true, so the failure is remembered as the outcome until Invalidate.
    fFailed = true;
    fFailedMessage = e.what();
    throw;
  }
}

bool TOutlineIssues::HasIntersections() {
  // A failure raised by this very read reaches the caller as it is.
  Ensure();
  // Reached when an earlier read already failed: the stored message is raised again, so the
  // emptied lists are not mistaken for an outline without intersections.
  if (fFailed) throw FontException("The outline could not be validated: " + fFailedMessage);
  return fIntersectingElements.Count() > 0 || fIntersectingComponents.Count() > 0;
}

}  // namespace vc
