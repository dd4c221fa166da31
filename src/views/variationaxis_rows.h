#pragma once
// What the rows of the variations panel show, free of widgets: one row per
// axis in use at the axis's location index, with its range and value in
// design or user space, the slider's integer steps for that range, and the
// design coordinates the rows stand for once the user moved one.

#include <string>
#include <vector>

#include "fontdata/var_tuple.h"

namespace vc {

class TVariationAxes;

enum class TDisplayMode : uint8_t { dmDesign, dmUser };

struct TVariationRowData {
  int Row = 0;  // the axis's location index
  std::string Name;
  double Minimum = 0;
  double Default = 0;
  double Maximum = 0;
  double Value = 0;
};

// The rows of the axes in use, in list order; aCoordinates holds design
// values at the location indexes. Raises EListError when it is shorter.
std::vector<TVariationRowData> VariationRows(const TVariationAxes& aAxes, const TVarCoordinates& aCoordinates,
                                             TDisplayMode aMode);

// "name [min - max] (default)", each number written with up to five
// decimals in the user's decimal separator.
std::string VariationRowCaption(const TVariationRowData& aRow);

// The slider of a row: Factor steps per axis unit (1, 10, 100 or 1000: the
// smallest power of ten, up to 1000, that gives the range 256 steps or
// more), its bounds and sizes, and the position of a value.
struct TVariationSliderRange {
  int Factor = 1;
  int Minimum = 0;
  int Maximum = 0;
  int LineSize = 0;
  int PageSize = 0;
  int Position = 0;
};
TVariationSliderRange VariationSliderRange(double aMinimum, double aMaximum, double aValue);

// The design coordinates of the rows: every axis in use at its design
// default, then each used axis's row value (aRowValues by location index,
// user values in dmUser) at its location index. Raises EListError when a
// location index lies beyond aRowValues.
TVarCoordinates CoordinatesOfRows(const TVariationAxes& aAxes, const std::vector<double>& aRowValues,
                                  TDisplayMode aMode);

}  // namespace vc
