#pragma once
// A stroke expander for tests that need stroked paths measured or
// expanded: each stroked contour becomes one closed band, its points
// shifted up by half the width and then, in reverse, down by half the
// width (so equal point counts give equal expansions). Installed for the
// lifetime of the guard.

#include "geometry/outline_contours.h"
#include "outline/outline_element.h"

namespace vc::testing {

class TBandStrokeExpander {
public:
  TBandStrokeExpander() {
    SetStrokeExpandHook([](const TContour& aContour, const TStrokeAttrs& aAttrs, TBezierCurve aCurve,
                           TOutlineContours& aDest) {
      auto band = std::make_unique<TContour>(aCurve);
      const double h = aAttrs.Width / 2;
      for (int32_t i = 0; i < aContour.Count(); ++i)
        band->AddNewPointDouble(aContour[i]->Coordinate.X, aContour[i]->Coordinate.Y + h, true);
      for (int32_t i = aContour.Count() - 1; i >= 0; --i)
        band->AddNewPointDouble(aContour[i]->Coordinate.X, aContour[i]->Coordinate.Y - h, true);
      band->SetClosed(true);
      aDest.Add(band.release());
    });
  }
  ~TBandStrokeExpander() { SetStrokeExpandHook(nullptr); }
  TBandStrokeExpander(const TBandStrokeExpander&) = delete;
  TBandStrokeExpander& operator=(const TBandStrokeExpander&) = delete;
};

}  // namespace vc::testing
