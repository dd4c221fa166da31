// Grouping and sorting of the glyph list, through a list stand-in that keeps
// the groups the sorter makes: bucket captions, default groups, empty sets,
// the code-point order, re-sorting without rebuilding, and DejaVu Sans
// against fontTools (oracle/overview.py, data/overview.json).

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>

#include "tables/open_type_importer.h"
#include "views/categoryfactory.h"
#include "views/category_glyphs.h"
#include "views/glyph_list_view_sorter.h"
#include "views_test_support.h"

namespace vc::testing {
namespace {

// What the glyph list does for the sorter, without a window.
class TSortTarget : public IGlyphListSortTarget {
public:
  // The grouped set is built on a bare pointer to the new result set, so it is replaced together
  // with it. The groups already made stay as they are until the sorter is told to refresh or gets
  // another column.
  void SetResultSet(std::unique_ptr<TResultSet> aSet) {
    fSet = std::move(aSet);
    fGroupSet = std::make_unique<TGroupedVirtualResultSet>(fSet.get());
  }
  TGroupedVirtualResultSet* GroupSet() const override { return fGroupSet.get(); }
  // Counts open updates instead of suspending any drawing; a sorter that pairs its calls leaves
  // the counter at 0.
  void BeginUpdate() override { ++fUpdates; }
  void EndUpdate(bool) override { --fUpdates; }
  TEasyGroups& EasyGroups() override { return fGroups; }
  void GroupsRebuilt() override { ++fRebuilds; }
  void CellsReordered(const std::vector<int32_t>& aOldPosition) override { fLastOrder = aOldPosition; }

  // Flattens the groups into captions and glyph names, in the order they would be shown, so that
  // one comparison covers bucket, caption and item order.
  std::vector<std::pair<std::string, std::vector<std::string>>> Groups() const {
    std::vector<std::pair<std::string, std::vector<std::string>>> result;
    for (const auto& g : fGroups) {
      std::vector<std::string> names;
      for (TRow* row : g->Items) names.push_back(row->Name());
      result.emplace_back(g->Caption, names);
    }
    return result;
  }
  // Joins the groups into one run of glyph indices; where a group ends is lost, which suits the
  // tests of pure order.
  std::vector<int32_t> GlyphOrder() const {
    std::vector<int32_t> result;
    for (const auto& g : fGroups)
      for (TRow* row : g->Items) result.push_back(row->GlyphIndex());
    return result;
  }

  // The result set is declared before the grouped set that points to it. Members are destroyed in
  // reverse order, so the pointer's user goes first.
  std::unique_ptr<TResultSet> fSet;
  std::unique_ptr<TGroupedVirtualResultSet> fGroupSet;
  TEasyGroups fGroups;
  int fUpdates = 0;
  int fRebuilds = 0;
  std::vector<int32_t> fLastOrder;
};

using Groups = std::vector<std::pair<std::string, std::vector<std::string>>>;

class OverviewSorting : public ViewsFont {
protected:
  // A box glyph whose outline starts at aLeft, with the advance width aWidth.
  TGlyphContainer* BoxAt(const std::string& aName, int aLeft, int aWidth, std::vector<int32_t> aCodePoints = {}) {
    TGlyphContainer* g = fFont.AddGlyph();
    g->SetName(aName);
    auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    c->AddNewPointDouble(aLeft, 0, true);
    c->AddNewPointDouble(aLeft, 700, true);
    c->AddNewPointDouble(aLeft + 100, 700, true);
    c->AddNewPointDouble(aLeft + 100, 0, true);
    c->SetClosed(true);
    g->MainOutline()->Elements().AddPath(std::move(c));
    g->DefaultMetrics()->InitAW(aWidth);
    // The glyph's index is known only after AddGlyph. Without code points the loop does nothing
    // and the glyph stays unmapped.
    for (int32_t cp : aCodePoints) fFont.AddCharacter(cp, g->GlyphIndex());
    return g;
  }
  // Rows follow the font's glyph order. The caption is the text that a single default group later
  // extends with its count.
  std::unique_ptr<TResultSet> AllGlyphs(const std::string& aCaption) {
    auto set = std::make_unique<TResultSet>(true);
    for (TGlyphContainer* g : fFont.List()) set->AddGlyphRow(g);
    set->SetCaption(aCaption);
    return set;
  }
  TSortTarget fTarget;
  // Declared after the target it points to, so it is built later and destroyed earlier.
  TGlyphListViewSorter fSorter{&fTarget};
};

// Buckets are 10 units wide: 0 and 9 share bucket 0, 10 opens the next and 1000 falls into bucket
// 100. Buckets without glyphs get no group, and within a bucket the glyph order holds, so w9 stays
// ahead of w0.
TEST_F(OverviewSorting, MetricBucketsAndTheirCaptions) {
  BoxAt("w1000", 50, 1000);
  BoxAt("w9", 50, 9);
  BoxAt("w0", 50, 0);
  BoxAt("w10", 50, 10);
  fTarget.SetResultSet(AllGlyphs("Latin"));
  fSorter.SetGroupColumn(TGroupColumn::gcAdvanceWidth);
  EXPECT_EQ(fTarget.Groups(), (Groups{{"Width 0 - 9", {"w9", "w0"}},
                                      {"Width 10 - 19", {"w10"}},
                                      {"Width 1000 - 1009", {"w1000"}}}));
  EXPECT_EQ(fTarget.fUpdates, 0);
}

TEST_F(OverviewSorting, NegativeSideBearingsRoundDown) {
  BoxAt("m15", -15, 500);
  BoxAt("m5", -5, 500);
  BoxAt("z0", 0, 500);
  BoxAt("p5", 5, 500);
  fFont.EndUpdate(false);
  fFont.BeginUpdate();
  fTarget.SetResultSet(AllGlyphs("Latin"));
  fSorter.SetGroupColumn(TGroupColumn::gcLeftSideBearing);
  EXPECT_EQ(fTarget.Groups(), (Groups{{"Left side bearing -20 - -11", {"m15"}},
                                      {"Left side bearing -10 - -1", {"m5"}},
                                      {"Left side bearing 0 - 9", {"z0", "p5"}}}));
  // Division rounds down, not towards zero. Otherwise -1 would land in bucket 0 beside the
  // bearings from 0 to 9. -10 is the last value of bucket -1, and -11 starts bucket -2.
  EXPECT_EQ(MetricBucket(-1), -1);
  EXPECT_EQ(MetricBucket(-10), -1);
  EXPECT_EQ(MetricBucket(-11), -2);
}

TEST_F(OverviewSorting, OneGroupCaptionedWithItsCount) {
  struct Case {
    int Glyphs;
    const char* Caption;
  };
  // The font is filled up to the wanted count and never emptied, so the cases have to stay in
  // ascending order.
  for (Case c : {Case{0, "Latin, 0 items"}, Case{1, "Latin, 1 item"}, Case{2, "Latin, 2 items"}}) {
    while (fFont.Count() < c.Glyphs) Glyph("g" + std::to_string(fFont.Count()));
    // A new set each time, because the previous one has rows only for the glyphs that existed
    // then.
    fTarget.SetResultSet(AllGlyphs("Latin"));
    fSorter.Refresh();  // gcDefaultGroup on a set without groups of its own
    // An empty set still produces one group, with a caption and no items.
    ASSERT_EQ(fTarget.fGroups.size(), 1u) << c.Caption;
    EXPECT_EQ(fTarget.fGroups[0]->Caption, c.Caption);
    EXPECT_EQ(fTarget.fGroups[0]->Items.size(), static_cast<size_t>(c.Glyphs));
    EXPECT_FALSE(fSorter.HasDefault());
  }
}

TEST_F(OverviewSorting, DefaultGroupsFollowTheSetsGroups) {
  TGlyphContainer* a = Glyph("a");
  TGlyphContainer* b = Glyph("b");
  TGlyphContainer* c = Glyph("c");
  auto set = std::make_unique<TResultSet>(true);
  // Rows go in as c, a, b, but group "Two" is expected as b, c: items are sorted by glyph index,
  // not by insertion. The ids tie each row to a group added below.
  set->AddGlyphRow(c)->SetGroupId(2);
  set->AddGlyphRow(a)->SetGroupId(1);
  set->AddGlyphRow(b)->SetGroupId(2);
  set->Groups().Add(1, "One");
  set->Groups().Add(2, "Two");
  fTarget.SetResultSet(std::move(set));
  fSorter.Refresh();
  EXPECT_TRUE(fSorter.HasDefault());
  EXPECT_EQ(fTarget.Groups(), (Groups{{"One", {"a"}}, {"Two", {"b", "c"}}}));
  fSorter.SetGroupSortDirection(TSortDirection::sdDescending);
  // The group direction reverses the groups only; b still comes before c.
  EXPECT_EQ(fTarget.Groups(), (Groups{{"Two", {"b", "c"}}, {"One", {"a"}}}));
}

TEST_F(OverviewSorting, CodePointOrderAndResortingWithoutRebuilding) {
  BoxAt("unmapped2", 50, 500);
  BoxAt("B", 50, 500, {0x42});
  BoxAt("unmapped1", 50, 500);
  BoxAt("A", 50, 500, {0x41, 0x61});
  fTarget.SetResultSet(AllGlyphs("Latin"));
  fSorter.Refresh();
  // Kept as a bare pointer to compare identity later: a new sort order must reuse this group
  // object, not make an equal one.
  const TEasyGroupUnicodeBlock* group = fTarget.fGroups.at(0).get();
  const int rebuilds = fTarget.fRebuilds;
  fSorter.SetSortColumn(TSortColumn::scCodePoint);
  // The indices are unmapped2 0, B 1, unmapped1 2 and A 3. A counts with its lowest code point,
  // 0x41, and so precedes B at 0x42; the unmapped glyphs follow in index order.
  EXPECT_EQ(fTarget.GlyphOrder(), (std::vector<int32_t>{3, 1, 0, 2}));
  // The cells moved: old positions of the new order.
  EXPECT_EQ(fTarget.fLastOrder, (std::vector<int32_t>{3, 1, 0, 2}));
  fSorter.SetItemSortDirection(TSortDirection::sdDescending);
  // Descending is the full reverse, so the unmapped glyphs come first and their own order flips
  // too.
  EXPECT_EQ(fTarget.GlyphOrder(), (std::vector<int32_t>{2, 0, 1, 3}));
  fSorter.SetSortColumn(TSortColumn::scGlyphName);
  EXPECT_EQ(fTarget.GlyphOrder(), (std::vector<int32_t>{0, 2, 1, 3}));  // unmapped2, unmapped1, B, A
  EXPECT_EQ(fTarget.fGroups.at(0).get(), group);
  EXPECT_EQ(fTarget.fRebuilds, rebuilds);
  fSorter.SetGroupColumn(TGroupColumn::gcAdvanceWidth);
  // Another group column needs other groups, so here exactly one rebuild is expected.
  EXPECT_EQ(fTarget.fRebuilds, rebuilds + 1);
}

TEST(OverviewSorter, NeedsAList) {
  EXPECT_THROW(TGlyphListViewSorter(nullptr), EArgumentException);
}

// ---------------------------------------------------------------- against fontTools

const nlohmann::json& Oracle() {
  // A static local: the file is read and parsed at the first call only, and the returned reference
  // stays valid for later callers.
  static const nlohmann::json j = [] {
    std::ifstream in(std::string(VC_SOURCE_DIR) + "/tests/views/data/overview.json");
    return nlohmann::json::parse(in);
  }();
  return j;
}

TEST(OverviewSortingDejaVu, WidthGroupsAndCodePointOrderMatchFontTools) {
  EnsureReferenceData();
  const nlohmann::json& expected = Oracle();
  TFontContainer font;
  TOpenTypeImporter importer(&font);
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile(expected.at("path").get<std::string>());
  // Stops here if the installed font has another number of glyphs, since the expected groups and
  // indices would then mean nothing.
  ASSERT_EQ(font.Count(), expected.at("glyphs").get<int>());
  std::unique_ptr<TCategoryManager> manager = CreateCategoryManager();
  TAbstractCategory* glyphs = nullptr;
  // Finds the category by its type among the direct children of the root, not by caption. The
  // plain pointer is used again further down, so the manager has to live until then.
  for (TAbstractCategory* c : manager->RootItem()->SubCategories())
    if (dynamic_cast<TAllGlyphCategory*>(c)) glyphs = c;
  ASSERT_NE(glyphs, nullptr);
  auto set = std::make_unique<TResultSet>(true);
  glyphs->Execute(*set, font);

  TSortTarget target;
  target.SetResultSet(std::move(set));
  TGlyphListViewSorter sorter(&target);
  sorter.SetGroupColumn(TGroupColumn::gcAdvanceWidth);
  std::vector<std::pair<std::string, int>> groups;
  // Only caption and size are compared for each width group; the exact glyph order is checked
  // below.
  for (const auto& g : target.fGroups) groups.emplace_back(g->Caption, static_cast<int>(g->Items.size()));
  std::vector<std::pair<std::string, int>> wanted;
  for (const auto& g : expected.at("widthGroups")) wanted.emplace_back(g[0].get<std::string>(), g[1].get<int>());
  EXPECT_EQ(groups, wanted);

  // Without grouping the order runs through the whole font instead of starting anew in each width
  // group.
  sorter.SetGroupColumn(TGroupColumn::gcNone);
  sorter.SetSortColumn(TSortColumn::scCodePoint);
  std::vector<int32_t> order = expected.at("byCodePoint").get<std::vector<int32_t>>();
  EXPECT_EQ(target.GlyphOrder(), order);
  sorter.SetItemSortDirection(TSortDirection::sdDescending);
  // Reversing the whole expected list also reverses glyphs that tie, so the tie-break must follow
  // the direction as well.
  std::reverse(order.begin(), order.end());
  EXPECT_EQ(target.GlyphOrder(), order);

  // The sorter reads each cell's values once for its own comparer; a
  // comparer of another class is asked pair by pair. Both give one order.
  class TPairwise : public TGlyphListViewSortComparer {
    using TGlyphListViewSortComparer::TGlyphListViewSortComparer;
  };
  TSortTarget pairwiseTarget;
  // The second target takes ownership of its set, so the category is run again rather than sharing
  // the first one.
  auto again = std::make_unique<TResultSet>(true);
  glyphs->Execute(*again, font);
  pairwiseTarget.SetResultSet(std::move(again));
  TGlyphListViewSorter pairwise(&pairwiseTarget);
  // The subclass adds nothing; its different type alone is what sends the sorter down the
  // pair-by-pair path.
  pairwise.SetComparer(std::make_unique<TPairwise>(&pairwise));
  pairwise.SetGroupColumn(TGroupColumn::gcNone);
  for (TSortColumn column : {TSortColumn::scGlyphIndex, TSortColumn::scCodePoint, TSortColumn::scGlyphName,
                             TSortColumn::scAdvanceWidth, TSortColumn::scLeftSideBearing,
                             TSortColumn::scRightSideBearing})
    for (TSortDirection direction : {TSortDirection::sdAscending, TSortDirection::sdDescending}) {
      // Column and direction are set on both sorters in every round, because the first one still
      // carries the settings made above. Six columns in two directions give twelve comparisons,
      // ties included.
      sorter.SetSortColumn(column);
      sorter.SetItemSortDirection(direction);
      pairwise.SetSortColumn(column);
      pairwise.SetItemSortDirection(direction);
      EXPECT_EQ(target.GlyphOrder(), pairwiseTarget.GlyphOrder())
          << "column " << static_cast<int>(column) << " direction " << static_cast<int>(direction);
    }
}

}  // namespace
}  // namespace vc::testing
