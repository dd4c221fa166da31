#pragma once
// The drawing path of the outline painters: a path sink that builds a
// QPainterPath from the segments an outline element emits.

#include <QPainterPath>

#include "outline/outline_element.h"

namespace vc {

class TQPainterPathData : public TPathData {
public:
  void MoveTo(const TPointF& aPoint) override;
  void LineTo(const TPointF& aPoint) override;
  void QuadCurveTo(const TPointF& aControl, const TPointF& aPoint) override;
  void CurveTo(const TPointF& aControl1, const TPointF& aControl2, const TPointF& aPoint) override;
  void ClosePath() override;

  // The path built so far.
  const QPainterPath& Path() const { return fPath; }
  QPainterPath& Path() { return fPath; }

private:
  QPainterPath fPath;
};

}  // namespace vc
