#pragma once
// The glyph canvas's markers by position: anchors, point kinds, point issues
// and the metrics handles, 19 entries at 16, 24 and 32 pixels (the two
// movable-metrics arrows at 16 pixels only; positions 12 to 14 are empty and
// only keep the later ones). The pictures are the program's one indicator
// set, drawn by the icon lists' indicator code. One instance (`DMFMX`) is
// made at start-up.

#include <QPixmap>

#include "runtime/qt/dm_unit.h"

namespace vc {

class TDMFMX {
public:
  static constexpr int kCount = Tdm::kIndicatorCount;

  TDMFMX();
  ~TDMFMX();
  TDMFMX(const TDMFMX&) = delete;
  TDMFMX& operator=(const TDMFMX&) = delete;

  // The list for 16, 24 or 32 pixels (other sizes: the largest not above
  // them, at least 16).
  const TImageList& ilIndicators(int aSize) const;
  // The picture at aIndex in aSize pixels; a null pixmap where the entry has
  // no picture of that size or the index is outside the list.
  QPixmap Picture(int aIndex, int aSize) const;

private:
  TImageList fIndicators16{"ilIndicators", TImageList::TKind::ikIndicators, 16};
  TImageList fIndicators24{"ilIndicators", TImageList::TKind::ikIndicators, 24};
  TImageList fIndicators32{"ilIndicators", TImageList::TKind::ikIndicators, 32};
};

extern TDMFMX* DMFMX;

}  // namespace vc
