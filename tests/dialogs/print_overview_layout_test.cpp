// The glyph overview printout's cell geometry and page layout as tables.

#include <gtest/gtest.h>

#include <vector>

#include "dialogs/print_overview_layout.h"

namespace vc {
namespace {

TEST(PrintOverviewLayout, GeometryScalesWithTheResolution) {
  struct TCase {
    int32_t LPX, Label, Width, Height, Gap;
  };
  const TCase cases[] = {
      {600, 80, 350, 430, 40},
      {300, 40, 175, 195, 20},  // the label height is scaled twice
      {1200, 160, 700, 1020, 80},
      {72, 9, 42, 43, 4},  // truncated toward zero
  };
  for (const TCase& c : cases) {
    const TPrintOverviewGeometry g = PrintOverviewGeometry(c.LPX);
    EXPECT_EQ(g.LabelHeight, c.Label) << c.LPX;
    EXPECT_EQ(g.CellWidth, c.Width) << c.LPX;
    EXPECT_EQ(g.CellHeight, c.Height) << c.LPX;
    EXPECT_EQ(g.CellWidthSpacing, c.Gap) << c.LPX;
    EXPECT_EQ(g.CellHeightSpacing, c.Gap) << c.LPX;
  }
}

// A 600-dpi page of 2800 x 3450 pixels holds 7 x 7 cells; its last row
// ends exactly at the bottom (200 + 6 * 470 + 430 = 3450).
constexpr int32_t kWidth = 2800;
constexpr int32_t kHeight = 3450;

TEST(PrintOverviewLayout, PageCounts) {
  const TPrintOverviewGeometry g = PrintOverviewGeometry(600);
  struct TCase {
    int32_t Count, Pages;
  };
  for (const TCase& c : {TCase{0, 0}, TCase{-1, 0}, TCase{1, 1}, TCase{49, 1}, TCase{50, 2}, TCase{98, 2},
                         TCase{3000, 62}})
    EXPECT_EQ(LayoutPrintOverview(g, kWidth, kHeight, c.Count), c.Pages) << c.Count;
  // One pixel less and the seventh row moves to the next page.
  EXPECT_EQ(LayoutPrintOverview(g, kWidth, kHeight - 1, 49), 2);
}

TEST(PrintOverviewLayout, CellsRowsAndNewPages) {
  const TPrintOverviewGeometry g = PrintOverviewGeometry(600);
  std::vector<TPrintOverviewCell> cells;
  const int32_t pages = LayoutPrintOverview(g, kWidth, kHeight, 50, [&](const TPrintOverviewCell& aCell) {
    cells.push_back(aCell);
    return true;
  });
  ASSERT_EQ(pages, 2);
  ASSERT_EQ(cells.size(), 50u);
  struct TCase {
    int32_t Index, Page, X, Y;
    bool NewPage;
  };
  const TCase cases[] = {
      {0, 1, 100, 200, true},  {1, 1, 490, 200, false},   {6, 1, 2440, 200, false},
      {7, 1, 100, 670, false}, {48, 1, 2440, 3020, false}, {49, 2, 100, 200, true},
  };
  for (const TCase& c : cases) {
    const TPrintOverviewCell& cell = cells[static_cast<size_t>(c.Index)];
    EXPECT_EQ(cell.Index, c.Index);
    EXPECT_EQ(cell.Page, c.Page) << c.Index;
    EXPECT_EQ(cell.X, c.X) << c.Index;
    EXPECT_EQ(cell.Y, c.Y) << c.Index;
    EXPECT_EQ(cell.NewPage, c.NewPage) << c.Index;
  }
  // The cells stay on the page.
  for (const TPrintOverviewCell& cell : cells) {
    EXPECT_LE(cell.X + g.CellWidth, kWidth);
    EXPECT_LE(cell.Y + g.CellHeight, kHeight);
  }
}

TEST(PrintOverviewLayout, StopsWhenTheVisitorSaysSo) {
  const TPrintOverviewGeometry g = PrintOverviewGeometry(600);
  int32_t visited = 0;
  const int32_t page = LayoutPrintOverview(g, kWidth, kHeight, 3000, [&](const TPrintOverviewCell& aCell) {
    ++visited;
    return aCell.Index < 60;
  });
  EXPECT_EQ(visited, 61);
  EXPECT_EQ(page, 2);
}

}  // namespace
}  // namespace vc
