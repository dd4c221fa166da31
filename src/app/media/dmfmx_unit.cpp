/*
 * Hands out the marker pictures by size and publishes the newest instance in DMFMX; a destructor
 * clears that pointer only while it still names its own object.
 */
#include "app/media/dmfmx_unit.h"

namespace vc {

TDMFMX* DMFMX = nullptr;

TDMFMX::TDMFMX() { DMFMX = this; }

TDMFMX::~TDMFMX() {
  if (DMFMX == this) DMFMX = nullptr;
}

const TImageList& TDMFMX::ilIndicators(int aSize) const {
  if (aSize >= 32) return fIndicators32;
  if (aSize >= 24) return fIndicators24;
  return fIndicators16;
}

QPixmap TDMFMX::Picture(int aIndex, int aSize) const {
  const TImageList& list = ilIndicators(aSize);
  if (aIndex < 0 || aIndex >= kCount || list.IsBlank(aIndex)) return {};
  return list.Pixmap(aIndex);
}

}  // namespace vc
