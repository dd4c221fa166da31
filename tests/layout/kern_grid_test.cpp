/*
 * Drives a kerning pair search tree and a weighted grid with hand-made glyph pairs. The fixture
 * keeps one pair subtable on a 16-glyph font; tests add pairs to it and build the tree from it,
 * and the last one fills grid cells from the tree's nodes. Hiding a line takes its cells out of
 * the weights and counts. Extraction empties the visible cells and marks their tree nodes, which
 * RemoveMarked then drops. Weights are read after CalculateWeights, so it runs again once a line
 * is hidden.
 */
#include "layout/kern_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/lookups/lookup_writer_fixture.h"
#include "layout/lookups/otlf_gpos_pair.h"

namespace vc {
namespace {

class KernGridTest : public testing::LookupWriterTest {
protected:
  // The test does not delete the pair; it keeps the pointer to check identity later.
  TGPOSPair* Pair(TGlyphClass* aFirst, TGlyphClass* aSecond) {
    auto* pair = new TGPOSPair(&Set(), aFirst, aSecond);
    fSub->Items().Add(pair);
    return pair;
  }
  // Gives the glyph itself, which tree searches and grid lines take, where Glyph gives the
  // one-glyph class a pair is built from.
  TGlyphContainer* G(int aId) { return fFont->Items(aId); }
  // The glyph ids of the lines, all of them, visible first.
  static std::vector<int> Ids(const std::vector<std::unique_ptr<TKernGridColumn>>& aLines) {
    std::vector<int> ids;
    for (const auto& line : aLines) ids.push_back(line->Glyph->GlyphIndex());
    return ids;
  }
  // The tree as "left:right,right ..." per level-1 node.
  std::vector<std::string> Tree(const TKernPairSearchTree& aTree) {
    std::vector<std::string> out;
    for (const auto& l1 : aTree.Level1()) {
      std::string s = std::to_string(l1->Glyph->GlyphIndex()) + ":";
      for (const auto& l2 : l1->fLevel2) s += std::to_string(l2->Glyph->GlyphIndex()) + ",";
      out.push_back(s);
    }
    return out;
  }
  void SetUp() override {
    // Creates the font, which Set() below dereferences, so it has to come first.
    LookupWriterTest::SetUp();
    fLookup = std::make_unique<TGPOSPairLookup>(&Set());
    fSub = static_cast<TGPOSPairLookupSub*>(fLookup->AddSubTable());
  }
  void TearDown() override {
    // The lookup was built on the font's feature set, so it goes before the base class destroys
    // the font.
    fLookup.reset();
    LookupWriterTest::TearDown();
  }

  std::unique_ptr<TGPOSPairLookup> fLookup;
  TGPOSPairLookupSub* fSub = nullptr;
};

TEST_F(KernGridTest, SearchTreeIndexesGlyphPairsInGlyphOrder) {
  // Added out of order; pairs with a class side are not indexed.
  TGPOSPair* p53 = Pair(Glyph(5), Glyph(3));
  TGPOSPair* p21 = Pair(Glyph(2), Glyph(1));
  TGPOSPair* p59 = Pair(Glyph(5), Glyph(9));
  Pair(Glyph(7), Class("cls", {1, 2}));
  Pair(Class("cls2", {3, 4}), Glyph(1));
  TGPOSPair* p51 = Pair(Glyph(5), Glyph(1));
  TKernPairSearchTree tree;
  tree.BuildFromLookup(*fSub);
  EXPECT_EQ(Tree(tree), (std::vector<std::string>{"2:1,", "5:1,3,9,"}));

  // 5-2 misses on the second level, 1-5 is an existing pair reversed, and 15 is the font's last
  // glyph id, with no pair.
  const struct {
    int left, right;
    TGPOSPair* pair;
  } cases[] = {{5, 3, p53}, {2, 1, p21}, {5, 9, p59}, {5, 1, p51}, {5, 2, nullptr},
               {7, 1, nullptr},  // only class second sides
               {3, 1, nullptr},  // only as a class first side
               {1, 5, nullptr}, {15, 1, nullptr}};
  for (const auto& c : cases) {
    // The non-null start value shows that a failed search sets node to null; were it left alone,
    // the next check would read Pair through address 1.
    TSearchTreeLevel2Node* node = reinterpret_cast<TSearchTreeLevel2Node*>(1);
    EXPECT_EQ(tree.FindPair(G(c.left), G(c.right), node), c.pair != nullptr) << c.left << "-" << c.right;
    EXPECT_EQ(node ? node->Pair : nullptr, c.pair) << c.left << "-" << c.right;
  }

  // Marking: a level-1 node loses its marked level-2 nodes and goes when
  // none is left.
  TSearchTreeLevel2Node* node = nullptr;
  // Marking 2-1 empties glyph 2's node, so it goes; 5 loses 3 and keeps 1 and 9.
  ASSERT_TRUE(tree.FindPair(G(2), G(1), node));
  node->Mark();
  ASSERT_TRUE(tree.FindPair(G(5), G(3), node));
  node->Mark();
  tree.RemoveMarked();
  EXPECT_EQ(Tree(tree), (std::vector<std::string>{"5:1,9,"}));
  EXPECT_FALSE(tree.FindPair(G(5), G(3), node));
  EXPECT_TRUE(tree.FindPair(G(5), G(9), node));
  tree.Clear();
  EXPECT_TRUE(tree.Level1().empty());
}

TEST_F(KernGridTest, LowestWeightPrefersTheHigherCodePointThenTheEarlierLine) {
  fFont->AddCharacter(65, 1);
  fFont->AddCharacter(66, 2);
  fFont->AddCharacter(97, 3);
  // Glyphs 1, 2 and 3 carry code points 65, 66 and 97, while 4 and 5 have none. In the last case
  // glyphs 3 and 1 tie at weight 0, and 97 beats 65.
  const struct {
    std::vector<int> glyphs;
    std::vector<int> marks;  // marked cells per column (rows = max)
    int lowest;
  } cases[] = {
      {{1, 2}, {2, 2}, 2},        // equal weights: code point 66 over 65
      {{2, 1}, {2, 2}, 2},        // the same in the other order
      {{4, 5}, {2, 2}, 4},        // both unmapped: the earlier one
      {{5, 3, 4}, {2, 2, 2}, 3},  // mapped beats unmapped (-1)
      {{1, 2}, {1, 2}, 1},        // a smaller weight decides first
      {{3, 2, 1}, {0, 1, 0}, 3},
  };
  for (const auto& c : cases) {
    TKernGrid grid;
    const int rows = 2;
    std::vector<TKernGridColumn*> rowLines;
    for (int r = 0; r < rows; ++r) rowLines.push_back(grid.AddRow(nullptr, G(10 + r)));
    for (size_t i = 0; i < c.glyphs.size(); ++i) {
      TKernGridColumn* column = grid.AddColumn(nullptr, G(c.glyphs[i]));
      // Marks the first marks[i] rows, so that number becomes the column's weight: 1 marks row 0
      // but not row 1.
      for (int r = 0; r < rows; ++r) grid.AddCell(rowLines[r], column)->Marked = r < c.marks[i];
    }
    grid.CalculateWeights();
    ASSERT_NE(grid.LowestWeightCol(), nullptr);
    EXPECT_EQ(grid.LowestWeightCol()->Glyph->GlyphIndex(), c.lowest);
    // A marked cell counts once in its column and once in its row, so both totals equal the sum of
    // the marks, 6 for {2, 2, 2}.
    int total = 0;
    for (int m : c.marks) total += m;
    EXPECT_EQ(grid.TotalColWeight(), total);
    EXPECT_EQ(grid.TotalRowWeight(), total);
  }
  TKernGrid empty;
  EXPECT_EQ(empty.LowestWeightCol(), nullptr);
  EXPECT_EQ(empty.LowestWeightRow(), nullptr);
}

TEST_F(KernGridTest, HidingMovesLinesAndTheirCellsBehindTheVisibleOnes) {
  TKernGrid grid;
  // Rows 1, 2; columns 3 (A), 4 (B), 5 (C).
  TKernGridColumn* r1 = grid.AddRow(nullptr, G(1));
  TKernGridColumn* r2 = grid.AddRow(nullptr, G(2));
  for (int c = 3; c <= 5; ++c) {
    TKernGridColumn* column = grid.AddColumn(nullptr, G(c));
    grid.AddCell(r1, column);
    grid.AddCell(r2, column);
  }
  const auto rowCells = [](TKernGridColumn* aRow) {
    std::vector<int> ids;
    for (TKernGridCell* cell : aRow->Cells) ids.push_back(cell->Col->Glyph->GlyphIndex());
    return ids;
  };
  grid.HideColumn(0);
  EXPECT_EQ(Ids(grid.Columns()), (std::vector<int>{4, 5, 3}));
  EXPECT_EQ(grid.ColumnCount(), 2);
  EXPECT_EQ(rowCells(r1), (std::vector<int>{4, 5, 3}));
  EXPECT_EQ(rowCells(r2), (std::vector<int>{4, 5, 3}));
  // Counts visible cells: two rows by two columns, although six cells exist.
  EXPECT_EQ(grid.CellCount(), 4);
  // Makes hidden lines visible again but does not restore their old order.
  grid.Reset();
  EXPECT_EQ(Ids(grid.Columns()), (std::vector<int>{4, 5, 3}));
  EXPECT_EQ(grid.ColumnCount(), 3);

  // Most recently hidden first behind the visible ones.
  grid.HideColumn(grid.GetColumn(0));
  // The call before moved 4 to the back and left 5, 3 visible. This one hides 5, which lands
  // behind 3 but ahead of 4.
  grid.HideColumn(grid.GetColumn(0));
  EXPECT_EQ(Ids(grid.Columns()), (std::vector<int>{3, 5, 4}));
  EXPECT_EQ(rowCells(r1), (std::vector<int>{3, 5, 4}));
  grid.HideRow(r1);
  EXPECT_EQ(Ids(grid.Rows()), (std::vector<int>{2, 1}));
  // Covers the hidden columns too, whose cells must follow the row order as well.
  for (const auto& column : grid.Columns())
    EXPECT_EQ(column->Cells[0]->Row, r2) << column->Glyph->GlyphIndex();

  // One row and one column are visible here, so index 1 is out of bounds though three columns are
  // stored. Passing a hidden line or null by pointer gives the other message.
  const struct {
    std::function<void()> call;
    std::string message;
  } errors[] = {
      {[&] { grid.GetColumn(1); }, "Column index out of bounds (1)"},
      {[&] { grid.GetColumn(-1); }, "Column index out of bounds (-1)"},
      {[&] { grid.GetRow(1); }, "Row index out of bounds (1)"},
      {[&] { grid.HideColumn(1); }, "Column index out of bounds (1)"},
      {[&] { grid.HideRow(2); }, "Row index out of bounds (2)"},
      {[&] { grid.HideColumn(grid.Columns()[2].get()); }, "DeleteColumn failed, column not in columnlist!!"},
      {[&] { grid.HideRow(r1); }, "DeleteRow failed, row not in rowlist!!"},
      {[&] { grid.HideColumn(nullptr); }, "DeleteColumn failed, column not in columnlist!!"},
  };
  for (const auto& e : errors) {
    try {
      e.call();
      ADD_FAILURE() << "no exception for " << e.message;
    } catch (const Exception& ex) {
      EXPECT_EQ(std::string(ex.what()), e.message);
    }
  }
  // Nothing moved.
  EXPECT_EQ(Ids(grid.Columns()), (std::vector<int>{3, 5, 4}));
  EXPECT_EQ(grid.ColumnCount(), 1);
  EXPECT_EQ(grid.RowCount(), 1);
}

TEST_F(KernGridTest, WeightsAndExtractionSeeOnlyTheVisibleCells) {
  // 2 x 2 pairs over rows 1, 2 and columns 3, 4; cell (2, 4) has no pair.
  TGPOSPair* p13 = Pair(Glyph(1), Glyph(3));
  TGPOSPair* p14 = Pair(Glyph(1), Glyph(4));
  TGPOSPair* p23 = Pair(Glyph(2), Glyph(3));
  TKernPairSearchTree tree;
  tree.BuildFromLookup(*fSub);
  TKernGrid grid;
  std::vector<TKernGridColumn*> rows = {grid.AddRow(nullptr, G(1)), grid.AddRow(nullptr, G(2))};
  std::vector<TKernGridColumn*> columns = {grid.AddColumn(nullptr, G(3)), grid.AddColumn(nullptr, G(4))};
  for (TKernGridColumn* row : rows)
    for (TKernGridColumn* column : columns) {
      TKernGridCell* cell = grid.AddCell(row, column);
      // FindPair puts the node in cell->Data. Cell (2, 4) finds none, so its Pair is null and it
      // stays unmarked.
      if (tree.FindPair(row->Glyph, column->Glyph, cell->Data)) cell->Pair = cell->Data->Pair;
      cell->Marked = cell->Pair != nullptr;
    }
  grid.CalculateWeights();
  EXPECT_EQ(rows[0]->Weight, 2);
  EXPECT_EQ(rows[1]->Weight, 1);
  EXPECT_EQ(columns[0]->Weight, 2);
  EXPECT_EQ(columns[1]->Weight, 1);
  EXPECT_EQ(grid.TotalColWeight(), 3);
  EXPECT_EQ(grid.CellCount(), 4);

  // Leaves cells (1, 3) and (2, 3), both marked, so each total equals the cell count of 2.
  grid.HideColumn(columns[1]);
  grid.CalculateWeights();
  EXPECT_EQ(rows[0]->Weight, 1);
  EXPECT_EQ(grid.TotalRowWeight(), 2);
  EXPECT_EQ(grid.TotalColWeight(), grid.CellCount());

  std::vector<TGPOSPair*> pairs;
  // Returns the pairs of the visible cells row by row and marks their tree nodes, which is why
  // just 1-4 survives RemoveMarked below.
  grid.ExtractPairs(pairs);
  EXPECT_EQ(pairs, (std::vector<TGPOSPair*>{p13, p23}));
  // Includes hidden cells: (1, 4) keeps its pair, while (2, 4) had none to begin with.
  for (const auto& cell : grid.Cells()) {
    const bool extracted = cell->Col == columns[0];
    EXPECT_EQ(cell->Pair == nullptr, extracted || cell->Row == rows[1]);
    EXPECT_EQ(cell->Data, extracted ? nullptr : cell->Data);
  }
  tree.RemoveMarked();
  EXPECT_EQ(Tree(tree), (std::vector<std::string>{"1:4,"}));
  TSearchTreeLevel2Node* node = nullptr;
  ASSERT_TRUE(tree.FindPair(G(1), G(4), node));
  EXPECT_EQ(node->Pair, p14);

  grid.Clear();
  grid.Reset();
  EXPECT_EQ(grid.CellCount(), 0);
  EXPECT_TRUE(grid.Cells().empty());
}

}  // namespace
}  // namespace vc
