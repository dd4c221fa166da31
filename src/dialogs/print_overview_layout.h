#pragma once
// Where the glyph overview printout puts its cells: the cell geometry for a
// printer resolution and the page layout routine that both the counting
// pass and the printing pass run, so the page count printed in every
// header is the number of pages the printing pass makes.

#include <cstdint>
#include <functional>

namespace vc {

// Cell geometry in printer pixels. The nominal cell (GlyphWidth x
// GlyphHeight) is given at 600 pixels per inch and scaled by LPX / 600,
// truncating; the cell height scales the label height a second time.
struct TPrintOverviewGeometry {
  int32_t LPX = 600;
  int32_t LabelHeight = 0;
  int32_t CellWidth = 0;
  int32_t CellHeight = 0;
  int32_t CellWidthSpacing = 0;
  int32_t CellHeightSpacing = 0;
};
TPrintOverviewGeometry PrintOverviewGeometry(int32_t aLPX, int32_t aGlyphWidth = 350, int32_t aGlyphHeight = 350);

// The page header's and the first row's places.
constexpr int32_t kPrintOverviewLeft = 100;
constexpr int32_t kPrintOverviewTop = 200;
constexpr int32_t kPrintOverviewHeaderX = 100;
constexpr int32_t kPrintOverviewHeaderY = 60;

// One cell of the layout: the aIndex-th glyph to print at (X, Y) on page
// Page (from 1); NewPage for the first cell of every page.
struct TPrintOverviewCell {
  int32_t Index = 0;
  int32_t Page = 1;
  int32_t X = 0;
  int32_t Y = 0;
  bool NewPage = false;
};

// Lays out aCount cells row by row from (100, 200) on pages of aPageWidth x
// aPageHeight pixels and answers the number of pages (0 for no cells).
// aCell (may be empty: the counting pass) is called for every cell in
// order; when it answers false the layout stops there and answers the page
// reached.
int32_t LayoutPrintOverview(const TPrintOverviewGeometry& aGeometry, int32_t aPageWidth, int32_t aPageHeight,
                            int32_t aCount, const std::function<bool(const TPrintOverviewCell&)>& aCell = {});

}  // namespace vc
