/*
 * Converts between the axes of a font and the rows and sliders that show them. VariationRows goes
 * from design coordinates to rows, and CoordinatesOfRows goes back, both skipping unused axes and
 * both using the location index, not the loop index, as the key. Coordinates are held in design
 * space, so dmUser converts on the way out and again on the way in.
 */
#include "views/variationaxis_rows.h"

#include <cmath>

#include "runtime/lists_integerlist.h"
#include "runtime/utils_numbers.h"
#include "variation/variation_axes.h"

namespace vc {

std::vector<TVariationRowData> VariationRows(const TVariationAxes& aAxes, const TVarCoordinates& aCoordinates,
                                             TDisplayMode aMode) {
  std::vector<TVariationRowData> rows;
  for (int i = 0; i < aAxes.Count(); ++i) {
    const TVariationAxis& axis = aAxes.Items(i);
    if (!axis.axisUsed) continue;
    TVariationRowData row;
    row.Row = axis.LocationIndex();
    row.Name = axis.Names.DefaultName();
    const double value = aCoordinates.Get(row.Row);
    if (aMode == TDisplayMode::dmUser) {
      row.Minimum = axis.minValue;
      row.Default = axis.defaultValue;
      row.Maximum = axis.maxValue;
      row.Value = axis.DesignSpaceToUser(value);
    } else {
      // The axis stores its limits in user space, so here the three limits are converted and the
      // value is not, the reverse of the dmUser branch.
      row.Minimum = axis.UserToDesignSpace(axis.minValue);
      row.Default = axis.UserToDesignSpace(axis.defaultValue);
      row.Maximum = axis.UserToDesignSpace(axis.maxValue);
      row.Value = value;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string VariationRowCaption(const TVariationRowData& aRow) {
  return aRow.Name + " [" + FloatToDisplayStr(aRow.Minimum, true) + " - " + FloatToDisplayStr(aRow.Maximum, true) +
         "] (" + FloatToDisplayStr(aRow.Default, true) + ")";
}

TVariationSliderRange VariationSliderRange(double aMinimum, double aMaximum, double aValue) {
  // For 75 to 100 the products are 25, 250 and 2500, so Factor ends at 100. The cap ends the loop
  // for an empty range, whose product stays 0.
  TVariationSliderRange range;
  while (range.Factor * (aMaximum - aMinimum) < 256 && range.Factor < 1000) range.Factor *= 10;
  // Rounding outwards keeps fractional ends within the slider's reach, and the max below keeps the
  // bounds in order.
  range.Minimum = static_cast<int>(std::floor(range.Factor * aMinimum));
  range.Maximum = std::max(range.Minimum, static_cast<int>(std::ceil(range.Factor * aMaximum)));
  const int span = range.Maximum - range.Minimum;
  range.LineSize = span / 100;
  range.PageSize = span / 10;
  range.Position = static_cast<int>(std::lround(range.Factor * aValue));
  return range;
}

TVarCoordinates CoordinatesOfRows(const TVariationAxes& aAxes, const std::vector<double>& aRowValues,
                                  TDisplayMode aMode) {
  TVarCoordinates coordinates;
  aAxes.DefaultCoordinates(coordinates);
  for (int i = 0; i < aAxes.Count(); ++i) {
    const TVariationAxis& axis = aAxes.Items(i);
    if (!axis.axisUsed) continue;
    const int index = axis.LocationIndex();
    // The sign is tested first, because a negative index cast to size_t would become a huge
    // number.
    if (index < 0 || static_cast<size_t>(index) >= aRowValues.size())
      throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    double value = aRowValues[static_cast<size_t>(index)];
    if (aMode == TDisplayMode::dmUser) value = axis.UserToDesignSpace(value);
    coordinates.Put(index, static_cast<float>(value));
  }
  return coordinates;
}

}  // namespace vc
