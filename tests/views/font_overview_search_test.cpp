// Find in the overview over DejaVu Sans, the list and tree played by a
// double that shows a category's rows in order, against fontTools' glyph
// order and names.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "category_tree.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/model_test_support.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"
#include "tables/open_type_importer.h"
#include "views/font_overview_search.h"
#include "views/resultset.h"

namespace vc::testing {
namespace {

// Drives the overview's search helper against a double of the view and compares the cells it
// selects with the glyph order fontTools reads from the same font file. Find passes a query to the
// helper, which reads rows and selection through the view interface and answers by selecting a
// cell, executing another category or asking through the message dialog. The tests then look at
// the double's fields and at the recorded messages. The imported font is shared by the tests of
// this program, while the view, the helper and the dialog replacement are made anew for each
// fixture test.
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The font is imported on the first call and lives until the process ends. Later tests get the
// same object, so a test that changed it would affect those after it.
TFontContainer& DejaVu() {
  static TFontContainer* font = [] {
    auto* f = new TFontContainer;
    TOpenTypeImporter importer(f);
    // The expected names come from the font file itself, so the importer must not rewrite them.
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(kDejaVuSans);
    return f;
  }();
  return *font;
}

// The overview as the search sees it: the tree executes a category into the
// list's rows; one selected cell at most.
class OverviewDouble : public IFontOverviewSearchView {
public:
  explicit OverviewDouble(TFontContainer& aFont) : fFont(aFont) {
    fTree = BuildCategoryTree(fManager);
    // A change without a category is ignored, because there would be nothing to execute and the
    // rows on show stay as they are.
    fManager.SetOnChange([this](TCategoryManager*, TAbstractCategory* aCategory) {
      if (aCategory) SearchExecuteCategory(*aCategory);
    });
    fManager.RecalculateCategories(fFont, true);
    SearchExecuteCategory(*fTree.Glyphs);
  }
  TFontContainer& SearchFontContainer() override { return fFont; }
  TRootCategory& SearchRootCategory() override { return *fManager.RootItem(); }
  TAbstractCategory* SearchGlyphsCategory() override { return fTree.Glyphs; }
  TAbstractCategory* SearchSelectedCategory() override { return fShown; }
  // Stands in for both the tree and the list. The category is recalculated before it fills the new
  // row set, and the selection goes back to -1 because an old position would point into rows that
  // are gone. The constructor ends with one such call, so fRows is set before the helper asks for
  // cells.
  void SearchExecuteCategory(TAbstractCategory& aCategory) override {
    fShown = &aCategory;
    fRows = std::make_unique<TResultSet>(true);
    aCategory.Recalculate(fFont);
    aCategory.Execute(*fRows, fFont);
    fSelected = -1;
    ++fExecuted;
  }
  int32_t SearchCellCount() override { return fRows->Count(); }
  TGlyphContainer* SearchCellGlyph(int32_t aPosition) override {
    return fRows->Items(aPosition)->RowData()->GlyphContainer();
  }
  int32_t SearchFirstSelectedCell() override { return fSelected; }
  void SearchSelectCell(int32_t aPosition) override { fSelected = aPosition; }

  std::string SelectedName() { return fSelected < 0 ? std::string() : SearchCellGlyph(fSelected)->Name(); }

  TFontContainer& fFont;
  TCategoryManager fManager;
  TCategoryTree fTree;
  TAbstractCategory* fShown = nullptr;
  std::unique_ptr<TResultSet> fRows;
  int32_t fSelected = -1;
  int fExecuted = 0;
};

class OverviewSearch : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureReferenceData();
    TGarbageCollector::SetActive(false);
    // The helper is given a reference to the view and uses it in later calls, so the view is made
    // first. As the later member, the helper is also destroyed first.
    fView = std::make_unique<OverviewDouble>(DejaVu());
    fHelper = std::make_unique<TFontOverViewFrmSearchHelper>(*fView);
    // Each dialog is recorded and answered at once with fAnswer, which is No unless a test changes
    // it. The function captures the fixture, so TearDown has to remove it.
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      fMessages.push_back(aMessage);
      return fAnswer;
    });
  }
  void TearDown() override {
    SetMessageDlgFunction({});
    TGarbageCollector::SetActive(true);
  }
  // A failing script is reported without stopping the test; the callers' size checks then stop it
  // before a short list is indexed.
  static std::vector<std::string> GlyphOrder() {
    const TOracleResult r = RunOracleCached(VC_SOURCE_DIR "/tests/views/oracle/glyph_order.py", {kDejaVuSans});
    EXPECT_EQ(r.Status, 0) << r.Output;
    return r.Lines();
  }
  void Find(const std::string& aQuery, TSearchPerformAction aAction, TSearchFields aFields = {TSearchField::sfiGlyphName},
            TSearchFlags aFlags = {}, TSearchScope aScope = TSearchScope::sscCategory) {
    fHelper->Find(aQuery, aFields, aFlags, aScope, aAction);
  }

  std::unique_ptr<OverviewDouble> fView;
  std::unique_ptr<TFontOverViewFrmSearchHelper> fHelper;
  std::vector<std::string> fMessages;
  int fAnswer = mrNo;
};

using A = TSearchPerformAction;

TEST_F(OverviewSearch, GlyphIndexSelectsThatGlyph) {
  const std::vector<std::string> order = GlyphOrder();
  ASSERT_GT(order.size(), 66u);
  // The frame's SelectGlyph(65).
  fHelper->Find("#65", {TSearchField::sfiGlyphIndex}, {TSearchFlag::sflQueryChanged}, TSearchScope::sscGlobal,
                A::spaFindFirst);
  EXPECT_EQ(fView->SelectedName(), order[65]);
  EXPECT_TRUE(fMessages.empty());
}

TEST_F(OverviewSearch, FindNextWalksTheMatchesInDisplayOrder) {
  std::vector<std::string> expected;
  // The default search ignores case, so names beginning with "a" or "A" are both expected, in font
  // order.
  for (const std::string& name : GlyphOrder())
    if (!name.empty() && std::tolower(static_cast<unsigned char>(name[0])) == 'a') expected.push_back(name);
  ASSERT_GT(expected.size(), 10u);
  std::vector<std::string> walked;
  Find("a*", A::spaFindNext);  // nothing selected: from the first cell
  // The restart question normally ends the walk. The size limit ends it one match past the
  // expected number if the question never comes, so the test fails instead of looping for ever.
  while (fMessages.empty() && walked.size() <= expected.size()) {
    walked.push_back(fView->SelectedName());
    Find("a*", A::spaFindNext);
  }
  EXPECT_EQ(walked, expected);
  // Past the last match the restart question; No keeps the last match.
  ASSERT_EQ(fMessages.size(), 1u);
  EXPECT_EQ(fMessages[0], "Could not find next occurrence of \"a*\". Do you want to restart from the beginning?");
  EXPECT_EQ(fView->SelectedName(), expected.back());
  // Yes starts again from the top.
  fAnswer = mrYes;
  // The selection is still on the last match, so this call asks again; the answer Yes wraps it
  // round to the first.
  Find("a*", A::spaFindNext);
  EXPECT_EQ(fView->SelectedName(), expected.front());
  // Backwards from the first match: restart from the end.
  Find("a*", A::spaFindPrevious);
  EXPECT_EQ(fMessages.back(), "Could not find previous occurrence of \"a*\". Do you want to restart from the end?");
  EXPECT_EQ(fView->SelectedName(), expected.back());
  Find("a*", A::spaFindFirst);
  EXPECT_EQ(fView->SelectedName(), expected.front());
}

TEST_F(OverviewSearch, NoMatchAndOnlyMatch) {
  Find("zzzz", A::spaFindFirst);
  EXPECT_EQ(fMessages, std::vector<std::string>{"Could not find \"zzzz\"."});
  // Find next on the only match: Yes selects it again; then nothing else.
  Find("Aring", A::spaFindFirst, {TSearchField::sfiGlyphName}, {TSearchFlag::sflWholeWords, TSearchFlag::sflCaseSensitive});
  const int32_t cell = fView->fSelected;
  ASSERT_GE(cell, 0);
  fAnswer = mrYes;
  fMessages.clear();
  // The search goes past the single match, asks, and on Yes wraps round to the cell it started
  // from, hence one message and the same cell.
  Find("Aring", A::spaFindNext, {TSearchField::sfiGlyphName},
       {TSearchFlag::sflWholeWords, TSearchFlag::sflCaseSensitive});
  EXPECT_EQ(fView->fSelected, cell);
  EXPECT_EQ(fView->SelectedName(), "Aring");
  EXPECT_EQ(fMessages.size(), 1u);
  // Yes on a query that finds nothing at all: the question, then the message.
  fMessages.clear();
  Find("zzzz", A::spaFindPrevious);
  EXPECT_EQ(fMessages.size(), 2u);
  EXPECT_EQ(fMessages.back(), "Could not find \"zzzz\".");
  EXPECT_EQ(fView->fSelected, cell);
}

TEST_F(OverviewSearch, GlobalFindFromABlockSwitchesToGlyphs) {
  TAbstractCategory* block = FindCategory(fView->fTree.Unicode, "Cyrillic");
  ASSERT_NE(block, nullptr);
  fView->SearchExecuteCategory(*block);
  // Executing a category clears the selection, so the cell is selected after the block is shown.
  fView->SearchSelectCell(3);
  // Within the category "A" finds nothing there.
  Find("A", A::spaFindNext, {TSearchField::sfiGlyphName}, {TSearchFlag::sflWholeWords});
  EXPECT_EQ(fView->fShown, block);
  // Messages from the search within the block are dropped, so the check below sees just those of
  // the global one.
  fMessages.clear();
  // Globally: the tree shows "Glyphs" and a find next becomes a find first.
  Find("A", A::spaFindNext, {TSearchField::sfiGlyphName}, {TSearchFlag::sflWholeWords}, TSearchScope::sscGlobal);
  EXPECT_EQ(fView->fShown, fView->fTree.Glyphs);
  EXPECT_EQ(fView->SelectedName(), "A");
  EXPECT_TRUE(fMessages.empty());
}

TEST_F(OverviewSearch, ListingShowsTheSearchCategoryAndReportsQueryChanges) {
  int raised = 0;
  fHelper->OnQueryChanged = [&](TFontOverViewFrmSearchHelper& aSender) {
    ++raised;
    EXPECT_EQ(aSender.ActiveQuery(), "a*");
    EXPECT_TRUE(aSender.ActiveFlags().Contains(TSearchFlag::sflCaseSensitive));
  };
  Find("a*", A::spaList, {TSearchField::sfiGlyphName}, {TSearchFlag::sflCaseSensitive});
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(fView->fShown, fView->fTree.Search);
  const int32_t lower = fView->SearchCellCount();
  // The same listing with sflQueryChanged raises the event once; without the flag it raised none.
  // The handler already sees the new query and flags as active.
  Find("a*", A::spaList, {TSearchField::sfiGlyphName},
       {TSearchFlag::sflCaseSensitive, TSearchFlag::sflQueryChanged});
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(fView->SearchCellCount(), lower);
  for (int32_t i = 0; i < lower; ++i) EXPECT_EQ(fView->SearchCellGlyph(i)->Name()[0], 'a');
}

TEST(OverviewSearchSetUp, ATreeWithoutSearchCategoryIsRefused) {
  // Hands the helper the root of a manager with no categories added, while the inherited tree
  // stays complete. The helper's constructor therefore fails on the root it is given.
  struct Empty : OverviewDouble {
    using OverviewDouble::OverviewDouble;
    TRootCategory& SearchRootCategory() override { return *fEmpty.RootItem(); }
    TCategoryManager fEmpty;
  };
  EnsureReferenceData();
  Empty view(DejaVu());
  try {
    TFontOverViewFrmSearchHelper helper(view);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Could not locate search category!!");
  }
}

}  // namespace
}  // namespace vc::testing
