/*
 * Stores a grid in one row-by-row vector and guards access to it: GetValue and SetValue both put
 * the cell through IsAdmittedOutside first, and compute an index for cells inside the grid only.
 */
#include "geometry/dynamic_integer_array_unit.h"

namespace vc {

TDynamicIntegerArray::TDynamicIntegerArray(int32_t aRows, int32_t aColumns, int32_t aInitialValue)
    : fRows(aRows), fColumns(aColumns) {
  // Checked before the casts to size_t below, which would turn a negative size into a huge one.
  if (aRows < 0 || aColumns < 0)
    throw EGridRangeError(SafeFormat("Invalid grid size %d x %d", {aRows, aColumns}));
  fMatrix.assign(static_cast<size_t>(aRows) * static_cast<size_t>(aColumns), aInitialValue);
}

bool TDynamicIntegerArray::IsAdmittedOutside(int32_t aRow, int32_t aColumn) const {
  const bool inside = aRow >= 0 && aRow < fRows && aColumn >= 0 && aColumn < fColumns;
  if (fAllowOneBorderAroundActualArray && (aRow == -1 || aRow == fRows || aColumn == -1 || aColumn == fColumns))
    return true;
  if (inside) return false;
  if (fAllowOutOfBoundingBox) return true;
  throw EGridRangeError(SafeFormat("Grid cell (%d, %d) outside the %d x %d grid", {aRow, aColumn, fRows, fColumns}));
}

int32_t TDynamicIntegerArray::GetValue(int32_t aRow, int32_t aColumn) const {
  if (IsAdmittedOutside(aRow, aColumn)) return fOutOfBoundingValue;
  // Cell (2, 3) of a grid with 5 columns is element 2 * 5 + 3 = 13.
  return fMatrix[static_cast<size_t>(aRow) * static_cast<size_t>(fColumns) + static_cast<size_t>(aColumn)];
}

void TDynamicIntegerArray::SetValue(int32_t aRow, int32_t aColumn, int32_t aValue) {
  if (IsAdmittedOutside(aRow, aColumn)) return;
  fMatrix[static_cast<size_t>(aRow) * static_cast<size_t>(fColumns) + static_cast<size_t>(aColumn)] = aValue;
}

}  // namespace vc
