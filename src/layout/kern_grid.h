#pragma once
// Working structures of the flat-to-class pair kerning converter.
//
// TKernPairSearchTree indexes the glyph-to-glyph pairs of one pair
// adjustment subtable by left glyph, then right glyph, both levels ascending
// by glyph index, so a pair is found by two binary searches instead of a
// scan of the subtable.
//
// TKernGrid lays a group of left glyphs (rows) against a group of right
// glyphs (columns), one cell per glyph pair, and shrinks itself by hiding
// the least marked line until every visible cell is marked: the visible
// rectangle is then a block of pairs that can become one class pair.
// Lines are hidden by moving them behind the visible ones (most recently
// hidden first), never by deleting them; Reset shows them all again in
// their permuted order.

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/utils_exceptions.h"

namespace vc {

class TFontKerningClass;
class TGlyphContainer;
class TGPOSPair;
class TGPOSPairLookupSub;

// ---- search tree ---------------------------------------------------------------

class TSearchTreeLevel2Node : public TObjectEx {
public:
  TSearchTreeLevel2Node(TGlyphContainer* aGlyph, TGPOSPair* aPair) : Glyph(aGlyph), Pair(aPair) {}
  void Mark() { Marked = true; }

  TGlyphContainer* Glyph;  // the right glyph
  bool Marked = false;
  TGPOSPair* Pair;  // the subtable's pair (not owned)
};

class TSearchTreeLevel1Node : public TObjectEx {
public:
  explicit TSearchTreeLevel1Node(TGlyphContainer* aGlyph) : Glyph(aGlyph) {}

  // Ascending by the right glyph's index.
  std::vector<std::unique_ptr<TSearchTreeLevel2Node>> fLevel2;
  TGlyphContainer* Glyph;  // the left glyph
};

class TKernPairSearchTree : public TObjectEx {
public:
  // Clears the tree, sorts the subtable's pairs (its item sort: by the
  // first glyph of the first class, then of the second) and indexes every
  // pair whose two classes are one-glyph classes with a glyph.
  void BuildFromLookup(TGPOSPairLookupSub& aLookup);
  // The node of the pair (aLeft, aRight); false and nullptr when the tree
  // has none.
  bool FindPair(const TGlyphContainer* aLeft, const TGlyphContainer* aRight, TSearchTreeLevel2Node*& aNode) const;
  void Clear() { fLevel1.clear(); }
  // Drops the marked level-2 nodes and the level-1 nodes left without any.
  void RemoveMarked();

  const std::vector<std::unique_ptr<TSearchTreeLevel1Node>>& Level1() const { return fLevel1; }

private:
  // Ascending by the left glyph's index.
  std::vector<std::unique_ptr<TSearchTreeLevel1Node>> fLevel1;
};

// ---- grid ----------------------------------------------------------------------------

class TKernGridColumn;

class TKernGridCell {
public:
  TKernGridColumn* Col = nullptr;
  bool Marked = false;
  TGPOSPair* Pair = nullptr;               // the pair of this row and column glyph, or nullptr
  TSearchTreeLevel2Node* Data = nullptr;  // that pair's node in the search tree, or nullptr
  TKernGridColumn* Row = nullptr;
};

// A column or a row of the grid.
class TKernGridColumn : public TObjectEx {
public:
  TKernGridColumn(TFontKerningClass* aGlyphClass, TGlyphContainer* aGlyph) : GlyphClass(aGlyphClass), Glyph(aGlyph) {}

  TFontKerningClass* GlyphClass;  // the group the line came from
  TGlyphContainer* Glyph;
  // The line's cells, in the current order of the other axis (not owned).
  std::vector<TKernGridCell*> Cells;
  int32_t Weight = 0;
};

class TKernGrid : public TObjectEx {
public:
  // Empties lines and cells; the visible counts hold again after Reset.
  void Clear();
  // Appends a line, visible.
  TKernGridColumn* AddRow(TFontKerningClass* aClass, TGlyphContainer* aGlyph);
  TKernGridColumn* AddColumn(TFontKerningClass* aClass, TGlyphContainer* aGlyph);
  // A new cell, appended to the grid's, the row's and the column's cells.
  TKernGridCell* AddCell(TKernGridColumn* aRow, TKernGridColumn* aColumn);

  // The visible line at aIndex. Raises Exception "Column index out of
  // bounds (%d)" / "Row index out of bounds (%d)" outside the visible ones.
  TKernGridColumn* GetColumn(int32_t aIndex) const;
  TKernGridColumn* GetRow(int32_t aIndex) const;
  // Everything visible again; the order of the lines stays as hiding left
  // it.
  void Reset();

  // Each visible line's weight: its marked cells among the visible cells
  // of the other axis; the totals of the two axes.
  void CalculateWeights();
  // The visible line of smallest weight; of equal weights the one whose
  // glyph's lowest code point (-1 unmapped) is greater, and of those the
  // earlier. nullptr when no line is visible.
  TKernGridColumn* LowestWeightCol() const;
  TKernGridColumn* LowestWeightRow() const;

  // Moves the visible line at aIndex behind the visible ones (its cells in
  // the lines of the other axis with it) and makes it hidden. Raises
  // Exception "Column index out of bounds (%d)" / "Row index out of bounds
  // (%d)" for an index outside the visible lines.
  void HideColumn(int32_t aIndex);
  void HideRow(int32_t aIndex);
  // The same for a line found in the grid; raises Exception "DeleteColumn
  // failed, column not in columnlist!!" / "DeleteRow failed, row not in
  // rowlist!!" for one that is not a visible line of it.
  void HideColumn(TKernGridColumn* aColumn);
  void HideRow(TKernGridColumn* aRow);

  // For each visible cell, rows in order, then columns: appends its pair
  // to aPairs and clears it; a search-tree node it holds is marked and
  // cleared.
  void ExtractPairs(std::vector<TGPOSPair*>& aPairs);

  int32_t ColumnCount() const { return fColumnCount; }
  int32_t RowCount() const { return fRowCount; }
  int32_t CellCount() const { return fColumnCount * fRowCount; }
  int32_t TotalColWeight() const { return fColumnWeight; }
  int32_t TotalRowWeight() const { return fRowWeight; }
  // All lines, the visible ones first.
  const std::vector<std::unique_ptr<TKernGridColumn>>& Columns() const { return fColumns; }
  const std::vector<std::unique_ptr<TKernGridColumn>>& Rows() const { return fRows; }
  // Every cell, in creation order.
  const std::vector<std::unique_ptr<TKernGridCell>>& Cells() const { return fCells; }

private:
  static TKernGridColumn* LowestWeight(const std::vector<std::unique_ptr<TKernGridColumn>>& aLines, int32_t aCount);
  static void Hide(std::vector<std::unique_ptr<TKernGridColumn>>& aLines, int32_t& aCount,
                   std::vector<std::unique_ptr<TKernGridColumn>>& aOthers, int32_t aIndex);

  std::vector<std::unique_ptr<TKernGridCell>> fCells;
  std::vector<std::unique_ptr<TKernGridColumn>> fColumns;
  std::vector<std::unique_ptr<TKernGridColumn>> fRows;
  int32_t fColumnWeight = 0;
  int32_t fRowWeight = 0;
  int32_t fColumnCount = 0;
  int32_t fRowCount = 0;
};

}  // namespace vc
