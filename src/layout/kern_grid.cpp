/*
 * Indexes glyph-to-glyph kerning pairs in a two-level sorted tree and arranges them in a grid that
 * can be cut down to a block of marked cells. The grid keeps its visible lines at the front of
 * each line vector, and a line's cell list follows the order of the crossing axis, so a cell is
 * reached by line positions alone. Weights are stored, not live: CalculateWeights has to run again
 * after a line is hidden or a mark changes, before the lightest line is asked for. ExtractPairs
 * takes the visible pairs out and marks their tree nodes, which RemoveMarked then deletes.
 */
#include "layout/kern_grid.h"

#include <algorithm>

#include "layout/lookups/otlf_gpos_pair.h"
#include "model/glyphcontainer.h"

namespace vc {

namespace {

// The one glyph of a one-glyph class, else nullptr.
TGlyphContainer* SingleGlyph(const TGlyphClass* aClass) {
  TGlyphContainer* glyph = nullptr;
  if (!aClass || !aClass->IsSingleClass() || !aClass->TryGetPrimaryGlyph(glyph)) return nullptr;
  return glyph;
}

// Needs aNodes ascending by glyph index and aGlyph not null. The pointer is compared after the
// search, so another glyph that carries the same index is not taken for a hit.
template <class TNode>
const TNode* FindByGlyph(const std::vector<std::unique_ptr<TNode>>& aNodes, const TGlyphContainer* aGlyph) {
  const int32_t key = aGlyph->GlyphIndex();
  const auto it = std::lower_bound(aNodes.begin(), aNodes.end(), key,
                                   [](const std::unique_ptr<TNode>& n, int32_t k) { return n->Glyph->GlyphIndex() < k; });
  return it != aNodes.end() && (*it)->Glyph == aGlyph ? it->get() : nullptr;
}

}  // namespace

// ---- search tree ---------------------------------------------------------------

void TKernPairSearchTree::BuildFromLookup(TGPOSPairLookupSub& aLookup) {
  Clear();
  // The searches need ascending nodes, and the pairs of a left glyph must stand together, as the
  // loop compares only with the previous left glyph: pairs (A,V), (A,W), (T,o) give node A with
  // two entries and node T with one.
  aLookup.SortItems();
  TGlyphContainer* previousLeft = nullptr;
  for (TGPOSPair* pair : aLookup.Items()) {
    TGlyphContainer* left = SingleGlyph(pair->ClassFirst());
    TGlyphContainer* right = left ? SingleGlyph(pair->ClassSecond()) : nullptr;
    if (!right) continue;
    if (left != previousLeft) {
      fLevel1.push_back(std::make_unique<TSearchTreeLevel1Node>(left));
      previousLeft = left;
    }
    fLevel1.back()->fLevel2.push_back(std::make_unique<TSearchTreeLevel2Node>(right, pair));
  }
}

bool TKernPairSearchTree::FindPair(const TGlyphContainer* aLeft, const TGlyphContainer* aRight,
                                   TSearchTreeLevel2Node*& aNode) const {
  aNode = nullptr;
  if (!aLeft || !aRight) return false;
  const TSearchTreeLevel1Node* level1 = FindByGlyph(fLevel1, aLeft);
  if (!level1) return false;
  aNode = const_cast<TSearchTreeLevel2Node*>(FindByGlyph(level1->fLevel2, aRight));
  return aNode != nullptr;
}

// Erasing keeps the order, so the binary searches still hold. The nodes are destroyed, so a
// pointer got from FindPair before may dangle afterwards.
void TKernPairSearchTree::RemoveMarked() {
  for (auto& level1 : fLevel1) {
    auto& nodes = level1->fLevel2;
    nodes.erase(std::remove_if(nodes.begin(), nodes.end(), [](const auto& n) { return n->Marked; }), nodes.end());
  }
  fLevel1.erase(std::remove_if(fLevel1.begin(), fLevel1.end(), [](const auto& n) { return n->fLevel2.empty(); }),
                fLevel1.end());
}

// ---- grid ----------------------------------------------------------------------------

void TKernGrid::Clear() {
  fColumns.clear();
  fRows.clear();
  fCells.clear();
}

TKernGridColumn* TKernGrid::AddRow(TFontKerningClass* aClass, TGlyphContainer* aGlyph) {
  fRows.push_back(std::make_unique<TKernGridColumn>(aClass, aGlyph));
  // The line goes to the end of the vector, so it is the one that becomes visible only while no
  // line is hidden.
  ++fRowCount;
  return fRows.back().get();
}

TKernGridColumn* TKernGrid::AddColumn(TFontKerningClass* aClass, TGlyphContainer* aGlyph) {
  fColumns.push_back(std::make_unique<TKernGridColumn>(aClass, aGlyph));
  ++fColumnCount;
  return fColumns.back().get();
}

// The call order fixes a cell's place in both lines: add cells row by row, or column by column, in
// line order, or positions no longer agree between the axes.
TKernGridCell* TKernGrid::AddCell(TKernGridColumn* aRow, TKernGridColumn* aColumn) {
  auto cell = std::make_unique<TKernGridCell>();
  cell->Row = aRow;
  cell->Col = aColumn;
  aRow->Cells.push_back(cell.get());
  aColumn->Cells.push_back(cell.get());
  fCells.push_back(std::move(cell));
  return fCells.back().get();
}

TKernGridColumn* TKernGrid::GetColumn(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= fColumnCount) RaiseError("Column index out of bounds (%d)", {aIndex});
  return fColumns[static_cast<size_t>(aIndex)].get();
}

TKernGridColumn* TKernGrid::GetRow(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= fRowCount) RaiseError("Row index out of bounds (%d)", {aIndex});
  return fRows[static_cast<size_t>(aIndex)].get();
}

void TKernGrid::Reset() {
  fColumnCount = static_cast<int32_t>(fColumns.size());
  fRowCount = static_cast<int32_t>(fRows.size());
}

void TKernGrid::CalculateWeights() {
  // Cells of hidden crossing lines lie behind the first aOtherCount ones and are left out.
  const auto weigh = [](std::vector<std::unique_ptr<TKernGridColumn>>& aLines, int32_t aCount, int32_t aOtherCount) {
    int32_t total = 0;
    for (int32_t i = 0; i < aCount; ++i) {
      TKernGridColumn& line = *aLines[static_cast<size_t>(i)];
      line.Weight = static_cast<int32_t>(
          std::count_if(line.Cells.begin(), line.Cells.begin() + aOtherCount, [](const TKernGridCell* c) { return c->Marked; }));
      total += line.Weight;
    }
    return total;
  };
  fColumnWeight = weigh(fColumns, fColumnCount, fRowCount);
  fRowWeight = weigh(fRows, fRowCount, fColumnCount);
}

// With weights 2, 1, 1 and code points 65, 66, 67 the third line wins: it ties with the second and
// has the greater code point.
TKernGridColumn* TKernGrid::LowestWeight(const std::vector<std::unique_ptr<TKernGridColumn>>& aLines,
                                         int32_t aCount) {
  if (aCount <= 0) return nullptr;
  TKernGridColumn* best = aLines[0].get();
  int32_t bestCode = best->Glyph ? best->Glyph->FirstCodePoint() : -1;
  for (int32_t i = 1; i < aCount; ++i) {
    TKernGridColumn* line = aLines[static_cast<size_t>(i)].get();
    const int32_t code = line->Glyph ? line->Glyph->FirstCodePoint() : -1;
    if (line->Weight < best->Weight || (line->Weight == best->Weight && code > bestCode)) {
      best = line;
      bestCode = code;
    }
  }
  return best;
}

TKernGridColumn* TKernGrid::LowestWeightCol() const { return LowestWeight(fColumns, fColumnCount); }

TKernGridColumn* TKernGrid::LowestWeightRow() const { return LowestWeight(fRows, fRowCount); }

// Hiding index 1 of A B C D gives A C D B with three visible. The crossing lines' cells turn the
// same way, hidden lines included, or Reset would show lines whose cells no longer fit their
// positions.
void TKernGrid::Hide(std::vector<std::unique_ptr<TKernGridColumn>>& aLines, int32_t& aCount,
                     std::vector<std::unique_ptr<TKernGridColumn>>& aOthers, int32_t aIndex) {
  const auto moveBack = [aIndex, last = aCount - 1](auto& aList) {
    auto first = aList.begin() + aIndex;
    std::rotate(first, first + 1, aList.begin() + last + 1);
  };
  moveBack(aLines);
  for (auto& other : aOthers) moveBack(other->Cells);
  --aCount;
}

void TKernGrid::HideColumn(int32_t aIndex) {
  // Called for its range check alone, which raises before anything moves.
  GetColumn(aIndex);
  Hide(fColumns, fColumnCount, fRows, aIndex);
}

void TKernGrid::HideRow(int32_t aIndex) {
  GetRow(aIndex);
  Hide(fRows, fRowCount, fColumns, aIndex);
}

void TKernGrid::HideColumn(TKernGridColumn* aColumn) {
  const auto end = fColumns.begin() + fColumnCount;
  const auto it = std::find_if(fColumns.begin(), end, [aColumn](const auto& c) { return c.get() == aColumn; });
  if (it == end) RaiseError("DeleteColumn failed, column not in columnlist!!");
  HideColumn(static_cast<int32_t>(it - fColumns.begin()));
}

void TKernGrid::HideRow(TKernGridColumn* aRow) {
  const auto end = fRows.begin() + fRowCount;
  const auto it = std::find_if(fRows.begin(), end, [aRow](const auto& r) { return r.get() == aRow; });
  if (it == end) RaiseError("DeleteRow failed, row not in rowlist!!");
  HideRow(static_cast<int32_t>(it - fRows.begin()));
}

void TKernGrid::ExtractPairs(std::vector<TGPOSPair*>& aPairs) {
  for (int32_t r = 0; r < fRowCount; ++r) {
    TKernGridColumn& row = *fRows[static_cast<size_t>(r)];
    for (int32_t c = 0; c < fColumnCount; ++c) {
      TKernGridCell* cell = row.Cells[static_cast<size_t>(c)];
      if (cell->Pair) aPairs.push_back(cell->Pair);
      // Cleared so that a later call, after Reset, does not hand out the same pair again.
      cell->Pair = nullptr;
      if (cell->Data) {
        cell->Data->Mark();
        cell->Data = nullptr;
      }
    }
  }
}

}  // namespace vc
