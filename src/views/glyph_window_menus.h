#pragma once
// Which items of a glyph window's element menu are enabled: the flags
// derived from the shown layer's selection. Qt-free.

#include <cstdint>
#include <vector>

#include "fontdata/font_data_types.h"

namespace vc {

// The selection the element menu looks at.
struct TElementMenuInput {
  bool Master = false;  // the shown layer is a master layer
  TElementSelectionMode Mode = TElementSelectionMode::smElement;
  int32_t ElementCount = 0;               // elements of the outline
  std::vector<int32_t> SelectedElements;  // their indexes, ascending
  bool SingleIsComponent = false;         // exactly one selected and it is a component
  int32_t SelectedPoints = 0;
  bool PointsOnOneContour = false;  // every selected point lies on the same contour
};

struct TElementMenuFlags {
  // Element flags: only for a master in element mode.
  bool Any = false;
  bool OneComponent = false;
  bool ToFront = false;  // also Forward
  bool ToBack = false;   // also Backward
  bool ElementAlign = false;
  bool ElementDistribute = false;
  // Point flags: only for a master in point mode.
  bool Points = false;
  bool PointAlign = false;
  bool PointDistribute = false;
  bool Join = false;
  bool Split = false;
  bool Overlap = false;
  bool PointOps = false;
  // The align and distribute items: the element or the point flag.
  bool Align() const { return ElementAlign || PointAlign; }
  bool Distribute() const { return ElementDistribute || PointDistribute; }
};

TElementMenuFlags ElementMenuFlags(const TElementMenuInput& aInput);

}  // namespace vc
