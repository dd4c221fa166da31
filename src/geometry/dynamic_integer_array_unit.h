#pragma once
// A rows x columns grid of 32-bit integers with optional tolerant access
// outside the grid.

#include <cstdint>
#include <vector>

#include "runtime/utils_exceptions.h"

namespace vc {

// Raised for a cell outside the grid that no allowance admits.
VC_DECLARE_EXCEPTION(EGridRangeError, Exception)

class TDynamicIntegerArray {
public:
  // Both allowances off, every cell set to aInitialValue. Negative sizes raise.
  TDynamicIntegerArray(int32_t aRows, int32_t aColumns, int32_t aInitialValue);

  int32_t Rows() const { return fRows; }
  int32_t Columns() const { return fColumns; }

  bool AllowOneBorderAroundActualArray() const { return fAllowOneBorderAroundActualArray; }
  void SetAllowOneBorderAroundActualArray(bool aValue) { fAllowOneBorderAroundActualArray = aValue; }
  bool AllowOutOfBoundingBox() const { return fAllowOutOfBoundingBox; }
  void SetAllowOutOfBoundingBox(bool aValue) { fAllowOutOfBoundingBox = aValue; }
  int32_t OutOfBoundingValue() const { return fOutOfBoundingValue; }
  void SetOutOfBoundingValue(int32_t aValue) { fOutOfBoundingValue = aValue; }

  // An admitted cell outside the grid reads OutOfBoundingValue and ignores
  // writes; a cell outside the grid that no allowance admits raises
  // EGridRangeError.
  int32_t GetValue(int32_t aRow, int32_t aColumn) const;
  void SetValue(int32_t aRow, int32_t aColumn, int32_t aValue);

private:
  // False inside the grid, true for an admitted cell outside it; raises for any other cell.
  bool IsAdmittedOutside(int32_t aRow, int32_t aColumn) const;

  std::vector<int32_t> fMatrix;  // row by row
  int32_t fRows;
  int32_t fColumns;
  bool fAllowOneBorderAroundActualArray = false;
  bool fAllowOutOfBoundingBox = false;
  int32_t fOutOfBoundingValue = 0;
};

}  // namespace vc
