/*
 * Hit-tests a half-open square: size 15 at x 100 accepts 85 to 114.
 */
#include "designer/anchor_object.h"

namespace vc {

bool TAnchorObject::HitTest(TPoint aPoint) const {
  if (!fVisible) return false;
  return aPoint.X >= fPosition.X - fSize && aPoint.X < fPosition.X + fSize && aPoint.Y >= fPosition.Y - fSize &&
         aPoint.Y < fPosition.Y + fSize;
}

}  // namespace vc
