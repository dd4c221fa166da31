/*
 * Turns a printer resolution into cell sizes and then walks the cells across rows and pages; the
 * counting and printing passes differ only in whether a callback is given.
 */
#include "dialogs/print_overview_layout.h"

namespace vc {

TPrintOverviewGeometry PrintOverviewGeometry(int32_t aLPX, int32_t aGlyphWidth, int32_t aGlyphHeight) {
  const double s = aLPX / 600.0;
  TPrintOverviewGeometry g;
  g.LPX = aLPX;
  g.LabelHeight = static_cast<int32_t>(80 * s);
  g.CellWidth = static_cast<int32_t>(aGlyphWidth * s);
  g.CellHeight = static_cast<int32_t>((aGlyphHeight + g.LabelHeight) * s);
  g.CellWidthSpacing = static_cast<int32_t>(40 * s);
  g.CellHeightSpacing = static_cast<int32_t>(40 * s);
  return g;
}

int32_t LayoutPrintOverview(const TPrintOverviewGeometry& aGeometry, int32_t aPageWidth, int32_t aPageHeight,
                            int32_t aCount, const std::function<bool(const TPrintOverviewCell&)>& aCell) {
  if (aCount < 1) return 0;
  TPrintOverviewCell cell;
  cell.X = kPrintOverviewLeft;
  cell.Y = kPrintOverviewTop;
  for (int32_t i = 0; i < aCount; ++i) {
    cell.Index = i;
    cell.NewPage = i == 0;
    if (i > 0) cell.X += aGeometry.CellWidth + aGeometry.CellWidthSpacing;
    // The limit is the last X at which a whole cell still fits. With 350 wide cells, 40 spacing
    // and a 1000 pixel page it is 650: cells land at 100 and 490, and 880 wraps to the next row.
    if (cell.X > aPageWidth - aGeometry.CellWidth) {
      cell.Y += aGeometry.CellHeight + aGeometry.CellHeightSpacing;
      if (cell.Y > aPageHeight - aGeometry.CellHeight) {
        ++cell.Page;
        cell.NewPage = true;
        cell.Y = kPrintOverviewTop;
      }
      cell.X = kPrintOverviewLeft;
    }
    if (aCell && !aCell(cell)) break;
  }
  return cell.Page;
}

}  // namespace vc
