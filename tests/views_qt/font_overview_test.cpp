// The overview as a user meets it, through the recording host: DejaVu Sans
// opened, categories picked in vstTree, the dispatch after edits of a real
// font made in update brackets, the tree's fallbacks, stored collapsed
// names, drops, widths, previous/next glyph and closing.

#include <gtest/gtest.h>

#include <QMimeData>
#include <QPainter>
#include <QSplitter>
#include <QTest>
#include <QUrl>

#include <algorithm>

#include "document/document_forms.h"
#include "fontdata/character_mappings.h"
#include "fontdata/unicode_blocks.h"
#include "fontdata/unicode_names.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/selected_glyph_list.h"
#include "model/vellumcraft_project.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "overview_test_support.h"
#include "runtime/kbl_dialogs.h"
#include "variation/font_masters.h"
#include "views/categories.h"
#include "views/category_characters.h"
#include "views/category_glyphs.h"
#include "views/qt/categoryframe.h"
#include "views/qt/font_overview_selection.h"
#include "views/qt/glyph_list_view.h"
#include "views/resultset.h"

namespace vc::testing {
namespace {

// Depth first, and a child's own name is tested before its descendants, so with duplicate names
// the first one in tree order wins. aFrom itself is not compared, and an empty subtree yields
// nullptr.
TAbstractCategory* Find(TAbstractCategory* aFrom, const std::string& aName) {
  for (TAbstractCategory* c : aFrom->SubCategories()) {
    if (c->Name() == aName) return c;
    if (TAbstractCategory* f = Find(c, aName)) return f;
  }
  return nullptr;
}

// Searches from the root item. The nullptr for an unknown name is passed on, and several tests
// dereference the result at once, so the names they use must exist in the tree.
TAbstractCategory* Find(TFrameFont* aFrame, const std::string& aName) {
  return Find(aFrame->FrameCategory()->CategoryManager().RootItem(), aName);
}

// Picks a category by a real mouse click, so the tree's own selection handling runs. The ASSERT
// leaves only this helper: the calling test goes on after a failed lookup, with the failure
// recorded.
void ClickCategory(TFrameFont* aFrame, const std::string& aName) {
  TFrameCategory* tree = aFrame->FrameCategory();
  QModelIndex index = tree->Model().IndexOf(Find(aFrame, aName));
  ASSERT_TRUE(index.isValid()) << aName;
  // Must precede visualRect below: the click goes to a point of the viewport, and a row scrolled
  // out of it has no clickable rectangle there.
  tree->vstTree()->scrollTo(index);
  QTest::mouseClick(tree->vstTree()->viewport(), Qt::LeftButton, {}, tree->vstTree()->visualRect(index).center());
}

// A small document: glyphs "a" (U+0061) and "b" (unmapped), 1000 units.
std::unique_ptr<TTrueTypeFontManager> SmallDocument() {
  auto doc = std::make_unique<TTrueTypeFontManager>();
  TFontContainer& font = doc->FontContainer();
  font.GlobalMetrics().fUnitsPerEm = 1000;
  font.ForceDefaultInstance();
  // Both glyphs are added and mapped inside one update bracket. It is closed before any overview
  // is attached, so the tests start from a settled font.
  font.BeginUpdate();
  for (const char* name : {"a", "b"}) {
    TGlyphContainer* g = font.AddGlyph();
    g->SetName(name);
    g->DefaultMetrics()->InitAW(500);
  }
  // Maps U+0061 to glyph index 0, which is "a" because it was added first. "b" at index 1 stays
  // without a character, which is what the tests of "Unused" and "Unmapped" rely on.
  font.AddCharacter(0x61, 0);
  font.EndUpdate();
  doc->Project().SetState(TVLProjectState::psProjectFromFont);
  // The closing test expects the project to be called "Sample" in its question, which matches this
  // file name without folder and extension.
  doc->Project().SetFileName("/tmp/Sample.ttf");
  return doc;
}

// Opens DejaVu Sans anew for each test and starts with cell 0 selected. Tests that add to the
// selection without clearing it therefore count that cell too.
class FontOverviewDejaVu : public ::testing::Test {
protected:
  void SetUp() override {
    o = OpenOverview(host, ImportDocument(kDejaVuSans));
    list = o.Frame->findChild<TGlyphListView*>("fGlyphListView");
    // A fatal failure here returns before font is set. GoogleTest then skips the test body, so no
    // test runs with a null list or font.
    ASSERT_NE(list, nullptr);
    font = &o.Document->FontContainer();
  }
  // Runs aEdit inside one update bracket of the font: one dispatch.
  template <class F>
  void Edit(const F& aEdit) {
    // The tests check the tree and the list straight after EndUpdate without processing events, so
    // they depend on the dispatch having finished when it returns.
    font->BeginUpdate();
    aEdit();
    font->EndUpdate();
  }
  // Translates a glyph index into the cell now showing it, by a linear scan. The two numbers
  // differ once the list is sorted, grouped or filtered, so the result holds only until the next
  // rebuild. A glyph that isn't listed gives -1.
  int32_t CellOf(int32_t aGlyphIndex) const {
    for (int32_t i = 0; i < list->CellCount(); ++i)
      if (list->CellGlyph(i)->GlyphIndex() == aGlyphIndex) return i;
    return -1;
  }
  // Declared before the overview so that it is destroyed after it: the frame still stores settings
  // and removes its tab through the host while it is being torn down.
  TRecordingHost host;
  TOverview o;
  // Not owned. The list belongs to the frame and the font to the document, both kept alive by o.
  TGlyphListView* list = nullptr;
  TFontContainer* font = nullptr;
};

TEST_F(FontOverviewDejaVu, OpensWithGlyphsSelectedAndOneCellPerGlyph) {
  TFrameCategory* tree = o.Frame->FrameCategory();
  ASSERT_NE(tree->GetSelectedCategory(), nullptr);
  EXPECT_EQ(tree->GetSelectedCategory()->Name(), "Glyphs");
  EXPECT_EQ(tree->GetSelectedCategory(), tree->GetGlyphsCategory());
  EXPECT_EQ(list->CellCount(), font->Count());
  EXPECT_EQ(list->SelectedItems(), (std::vector<int32_t>{0}));
  EXPECT_TRUE(o.Frame->Available());
  ASSERT_EQ(host.fTabs.size(), 1u);
  EXPECT_EQ(host.fTabs[0]->Caption, "DejaVuSans.ttf");
  EXPECT_EQ(o.Frame->windowTitle().toStdString(), "DejaVuSans.ttf - " + font->DisplayName());
  // The count is a literal, so this check is tied to the exact DejaVu Sans file used by the tests.
  EXPECT_EQ(list->Group(0).Caption, "Glyphs, 6253 items");
  // Leaves a picture for a person to look at, in TMPDIR or else /tmp. The result of save is
  // ignored, so an unwritable folder doesn't fail the test.
  o.Panel->grab().save(QString::fromStdString(std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") +
                                              "/vc-overview-dejavu.png"));
}

TEST_F(FontOverviewDejaVu, UnicodeGivesOneGroupPerBlockAndTheListFollowsEveryPick) {
  ClickCategory(o.Frame, "Unicode");
  TAbstractCategory* unicode = Find(o.Frame, "Unicode");
  EXPECT_EQ(o.Frame->FrameCategory()->GetSelectedCategory(), unicode);
  // The expected number of groups is taken from the tree: visible children of "Unicode" that are
  // block categories. Hidden blocks and children of other types are left out, as they get no group
  // in the list.
  int blocks = 0;
  for (TAbstractCategory* c : unicode->SubCategories())
    if (dynamic_cast<TUnicodeBlockCategory*>(c) && c->Visible()) ++blocks;
  EXPECT_GT(blocks, 50);
  EXPECT_EQ(list->GroupCount(), blocks);
  EXPECT_EQ(list->Group(0).Caption, "Basic Latin");
  ClickCategory(o.Frame, "Unmapped");
  EXPECT_EQ(list->CellCount(), Find(o.Frame, "Unmapped")->Count());
  // A new pick replaces the cells and leaves one of them selected; the earlier selection does not
  // pile up.
  EXPECT_EQ(list->SelectedCount(), 1);
}

TEST_F(FontOverviewDejaVu, ZoomIsStoredAndSharedThroughTheHost) {
  int updates = 0;
  o.Frame->UpdateAllOverviewForms = [&] { ++updates; };
  QTest::keyClick(list, Qt::Key_Plus);
  // One key press moves the font zoom to 49 and leaves the grid zoom at 1.0, so the two zooms are
  // stored separately. The other overviews are told once through UpdateAllOverviewForms.
  EXPECT_EQ(host.fSettings.OverviewFontZoom, 49);
  EXPECT_DOUBLE_EQ(host.fSettings.OverviewGridZoom, 1.0);
  EXPECT_EQ(updates, 1);
}

TEST_F(FontOverviewDejaVu, RenameRunsAFullPassAndKeepsTheSelection) {
  std::vector<std::string> recalculated;
  // Records which categories are recalculated. The names tell a full pass from an outline pass:
  // "Unused" appears after a rename but not after an outline edit.
  o.Frame->FrameCategory()->CategoryManager().SetOnRecalculated(
      [&](TAbstractCategory* c) { recalculated.push_back(c->Name()); });
  // Adds to the selection rather than replacing it: cell 0 is selected from opening, hence {0, 5}
  // at the end.
  list->SetSelected(5, true);
  const int64_t rebuilds = list->RebuildCount();
  Edit([&] { font->Items(5)->SetName("renamed"); });
  EXPECT_NE(std::find(recalculated.begin(), recalculated.end(), "Suffixes"), recalculated.end());
  EXPECT_NE(std::find(recalculated.begin(), recalculated.end(), "Unused"), recalculated.end());
  EXPECT_GT(list->RebuildCount(), rebuilds);  // "Glyphs" was executed again
  EXPECT_EQ(list->CellRow(5)->Name(), "renamed");
  EXPECT_EQ(list->SelectedItems(), (std::vector<int32_t>{0, 5}));
}

TEST_F(FontOverviewDejaVu, OutlineEditRunsAnOutlinePassAndKeepsTheAnchorsOffset) {
  std::vector<std::string> recalculated;
  o.Frame->FrameCategory()->CategoryManager().SetOnRecalculated(
      [&](TAbstractCategory* c) { recalculated.push_back(c->Name()); });
  // Puts the view 17 pixels below the top edge of cell 400, so that row is cut by the upper
  // border. Merely scrolling the cell back into view after the rebuild would lose these 17 pixels
  // and fail the offset check.
  const int offset = list->CellBounds(400).top() + 17;
  list->SetVerticalOffset(offset);
  const int32_t top = list->GetItemNear(0, 0);
  for (int32_t i = top; i < top + 3; ++i) list->SetSelected(i, true);
  // MetricsChanged on a layer reports an outline change without altering the glyph's name or
  // mapping, so "Simple" is recalculated while "Unused" is left alone.
  Edit([&] { font->Items(top)->Layers()->Items(0)->MetricsChanged(); });
  EXPECT_NE(std::find(recalculated.begin(), recalculated.end(), "Simple"), recalculated.end());
  EXPECT_EQ(std::find(recalculated.begin(), recalculated.end(), "Unused"), recalculated.end());
  EXPECT_EQ(list->VerticalOffset(), offset);
  EXPECT_TRUE(list->IsSelected(top + 2));

  // With every visible cell selected the anchor is found before them.
  list->SelectAll();
  Edit([&] { font->Items(top + 1)->Layers()->Items(0)->MetricsChanged(); });
  EXPECT_EQ(list->VerticalOffset(), offset);
  EXPECT_EQ(list->SelectedCount(), list->CellCount());
}

TEST_F(FontOverviewDejaVu, ElementSelectionOnlyRaisesItsEventWithoutRebuilding) {
  int elementEvents = 0, selectionEvents = 0, fontChanges = 0;
  o.Frame->OnElementSelectionChanged = [&](TFrameFont*) { ++elementEvents; };
  o.Frame->OnGlyphSelectionChanged = [&](TFrameFont*) { ++selectionEvents; };
  o.Frame->OnFontChanged = [&](void*, TModelChanges) { ++fontChanges; };
  const int64_t rebuilds = list->RebuildCount();
  // Only elements inside the glyph's layer are reported as selected. That must reach the element
  // event alone; a glyph selection event, a font change or a rebuild here would mean needless work
  // on each click in an outline.
  Edit([&] { font->Items(3)->Layers()->Items(0)->SelectionChanged(); });
  EXPECT_EQ(elementEvents, 1);
  EXPECT_EQ(selectionEvents, 0);
  EXPECT_EQ(fontChanges, 0);
  EXPECT_EQ(list->RebuildCount(), rebuilds);
}

TEST_F(FontOverviewDejaVu, SyncRaisesTheSelectionEventThenSelectsTheDocumentsGlyphs) {
  std::vector<int> seen;
  // Stores the size of the list's selection at the moment of the event, which makes the order of
  // event and refresh visible afterwards.
  o.Frame->OnGlyphSelectionChanged = [&](TFrameFont*) { seen.push_back(list->SelectedCount()); };
  Edit([&] {
    o.Document->SelectedGlyphList().Clear();
    o.Document->SelectedGlyphList().SetSelected(7, true);
    o.Document->SelectedGlyphList().SetSelected(9, true);
    font->ForceSyncSelection();
  });
  ASSERT_FALSE(seen.empty());
  // The 1 is cell 0 from opening. Had the list been refreshed first, the handler would have seen
  // the two glyphs 7 and 9 and stored 2.
  EXPECT_EQ(seen.front(), 1);  // raised before the refresh
  EXPECT_EQ(list->SelectedItems(), (std::vector<int32_t>{CellOf(7), CellOf(9)}));
}

// Stands in for a glyph window and counts the calls it gets. FreeDockPanel must not delete
// anything here, because the tests create these objects on the stack. The flag passed in decides
// whether the window claims that its glyph is about to be deleted.
class TWindowDouble : public IOverviewGlyphWindow {
public:
  explicit TWindowDouble(bool aDeleted) : fDeleted(aDeleted) {}
  void PublicInvalidateGlyph() override { ++fInvalidated; }
  bool GlyphDeletedPending() const override { return fDeleted; }
  void CloseDockPanel() override { ++fClosed; }
  void FreeDockPanel() override { ++fFreed; }
  bool fDeleted;
  int fInvalidated = 0, fClosed = 0, fFreed = 0;
};

TEST_F(FontOverviewDejaVu, DeleteLeavesNothingSelectedAndClosesTheDeletedGlyphsWindows) {
  TWindowDouble deleted(true), kept(false);
  o.Frame->WindowManager().Add(&deleted);
  o.Frame->WindowManager().Add(&kept);
  const int32_t count = font->Count();
  // Cells 0 and 10 are now both selected. After the deletion even the surviving cell 0 must be
  // deselected, as the count of 0 below shows.
  list->SetSelected(CellOf(10), true);
  Edit([&] { font->Items(10)->MarkForDeletion(); });
  EXPECT_EQ(font->Count(), count - 1);
  EXPECT_EQ(list->CellCount(), count - 1);
  EXPECT_EQ(list->SelectedCount(), 0);
  EXPECT_EQ(deleted.fClosed, 1);
  EXPECT_EQ(kept.fClosed, 0);
  o.Frame->InvalidateGlyphWindows();
  EXPECT_EQ(kept.fInvalidated, 1);
  // Empties the manager while both doubles still exist. They are locals and go before the
  // fixture's frame does, so their pointers must not stay registered past the end of the test.
  o.Frame->WindowManager().CloseAll();
  EXPECT_EQ(deleted.fFreed + kept.fFreed, 2);
  EXPECT_EQ(o.Frame->WindowManager().Count(), 0);
}

TEST_F(FontOverviewDejaVu, InsertSelectsExactlyTheInsertedGlyphsFocusedAndInView) {
  list->SetSelected(3, true);
  TGlyphContainer* first = nullptr;
  TGlyphContainer* second = nullptr;
  // The pointers are kept for the checks after the bracket, which compare glyphs by identity and
  // so need no assumption about the cells where the new glyphs end up.
  Edit([&] {
    first = font->AddGlyph();
    first->SetName("new1");
    second = font->AddGlyph();
    second->SetName("new2");
  });
  // Before the insert the selection was {0, 3}. Neither cell may remain: the two new glyphs
  // replace it, in the order they were added, and the first gets the focus.
  std::vector<int32_t> selected = list->SelectedItems();
  ASSERT_EQ(selected.size(), 2u);
  EXPECT_EQ(list->CellGlyph(selected[0]), first);
  EXPECT_EQ(list->CellGlyph(selected[1]), second);
  EXPECT_EQ(list->FocusedItem(), selected[0]);
  EXPECT_TRUE(list->IsItemInView(selected[0], true));
}

TEST_F(FontOverviewDejaVu, OrderingCommandsKeepTheSelection) {
  const int32_t cell = CellOf(100);
  list->SetSelected(cell, true);
  // Grouping and sorting move glyphs to other cells, so the glyph itself is remembered. The cell
  // number would point at something else after the first command.
  TGlyphContainer* glyph = list->CellGlyph(cell);
  o.Frame->SetGroupColumn(TGroupColumn::gcAdvanceWidth);
  EXPECT_GT(list->GroupCount(), 100);
  // Cell 0 from opening plus the cell selected above. The number must stay 2 through all three
  // commands.
  ASSERT_EQ(list->SelectedCount(), 2);
  o.Frame->SetSortColumn(TSortColumn::scGlyphName);
  o.Frame->ReverseSorting();
  bool found = false;
  for (int32_t i : list->SelectedItems()) found = found || list->CellGlyph(i) == glyph;
  EXPECT_TRUE(found);
  EXPECT_EQ(list->SelectedCount(), 2);
  EXPECT_EQ(o.Frame->BestSelectedGlyph(), list->CellGlyph(list->FocusedItem()));
}

TEST_F(FontOverviewDejaVu, SyncNeededCopiesTheSelectionIntoTheDocument) {
  // Without this, the glyph of cell 0 would be copied too and the count below would be 3.
  list->ClearSelection();
  list->SetSelected(CellOf(20), true);
  list->SetSelected(CellOf(4), true);
  o.Frame->SyncNeeded();
  TSelectedGlyphList& selected = o.Document->SelectedGlyphList();
  ASSERT_EQ(selected.Count(), 2);
  EXPECT_TRUE(selected.GetSelected(4));
  EXPECT_TRUE(selected.GetSelected(20));
  // A null document is rejected with an exception instead of being ignored.
  EXPECT_THROW(o.Frame->Selection()->CopyGlyphsToDocument(nullptr), EArgumentException);
}

// Draws nothing and records what the list asks of it. The fixed caption height of 20 makes the
// cell height predictable, independent of any font on the machine. The glyph pointers in fChanged
// are not owned and are only compared.
class TRecordingPainter : public IGlyphListCellPainter {
public:
  int CaptionHeight(TGlyphListView&) override { return 20; }
  void DropCaptionHeight() override {}
  void MarkTextHeightDirty() override {}
  void SettingsChanged() override { ++fSettings; }
  void GlyphsChanged(const TGlyphListEx& aGlyphs) override {
    for (TGlyphContainer* g : aGlyphs.List()) fChanged.push_back(g);
  }
  void PaintCell(QPainter&, const QRect&, const TRow&, const TGlyphCellState&, TGlyphListView&) override {
    ++fPainted;
  }
  int fSettings = 0, fPainted = 0;
  std::vector<TGlyphContainer*> fChanged;
};

TEST_F(FontOverviewDejaVu, ThePainterDrawsVisibleCellsAndHearsWhatChanged) {
  auto owned = std::make_unique<TRecordingPainter>();
  // SetPainter takes over the ownership, so this raw pointer is the only way to read the counters
  // afterwards. It is valid as long as the list keeps this painter.
  TRecordingPainter* painter = owned.get();
  // Fixes the density before the sizes are checked: at 96 the glyph part is 94 high, and with the
  // caption of 20 a cell measures 114.
  list->ReinitDPIAwareness(96);
  list->SetPainter(std::move(owned));
  EXPECT_EQ(list->CellHeight(), 94 + 20);  // the caption below the glyph
  list->SetVerticalOffset(list->CellBounds(3000).top());
  QImage image(list->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  list->viewport()->render(&image);
  // Upper bound for the rows touched by the viewport: the whole ones plus one cut at the top and
  // one at the bottom. With a height of 600 and cells of 114 that is 5 + 2 = 7. Painting cells
  // outside the view would exceed it.
  const int rows = list->viewport()->height() / list->CellHeight() + 2;
  EXPECT_GT(painter->fPainted, 0);
  EXPECT_LE(painter->fPainted, rows * list->ColumnCount());
  const int settings = painter->fSettings;
  list->SetSelected(3001, true);
  list->ClearSelection();
  EXPECT_EQ(painter->fSettings, settings);  // selection keeps the cached pictures
  Edit([&] { font->Items(5)->Layers()->Items(0)->MetricsChanged(); });
  // The glyph, and the composites placing it, as the font reports them.
  EXPECT_NE(std::find(painter->fChanged.begin(), painter->fChanged.end(), font->Items(5)), painter->fChanged.end());
  // Glyph 6 was not edited and must not be reported; a painter told of too many glyphs would redo
  // pictures that are still right.
  EXPECT_EQ(std::find(painter->fChanged.begin(), painter->fChanged.end(), font->Items(6)), painter->fChanged.end());
  list->SetCaptionType(TGlyphCaptionType::gctGlyphIndex);
  // Exactly one notice for the new caption type, counted from the value taken before the selection
  // changes.
  EXPECT_EQ(painter->fSettings, settings + 1);
}

// ---------------------------------------------------------------- the tree

TEST(FontOverviewTree, AHiddenSelectedCategoryFallsBackAndIsExecuted) {
  TRecordingHost host;
  TOverview o = OpenOverview(host, SmallDocument());
  // "Troubleshooting" (the first row) is visible, yet "Glyphs" was picked.
  ASSERT_TRUE(Find(o.Frame, "Troubleshooting")->Visible());
  EXPECT_EQ(o.Frame->FrameCategory()->GetSelectedCategory()->Name(), "Glyphs");
  TAbstractCategory* unused = Find(o.Frame, "Unused");
  ASSERT_TRUE(unused->Visible());
  ClickCategory(o.Frame, "Unused");
  TGlyphListView* list = o.Frame->GlyphListView();
  // "a" has a character, so "b" is the one glyph listed.
  EXPECT_EQ(list->CellCount(), 1);  // "b"
  TFontContainer& font = o.Document->FontContainer();
  font.BeginUpdate();
  // Gives glyph 1, "b", the character U+0062. "Unused" has nothing left to list and hides itself
  // while it is the selected category, which forces the tree to choose another.
  font.AddCharacter(0x62, 1);
  font.EndUpdate();
  EXPECT_FALSE(unused->Visible());
  TAbstractCategory* now = o.Frame->FrameCategory()->GetSelectedCategory();
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->Name(), "Unmapped");  // the next visible sibling
  // The fallback has to be executed as well as highlighted. Otherwise the list would still show
  // the cells of the hidden category.
  EXPECT_EQ(list->CellCount(), now->Count());
}

TEST(FontOverviewTree, ThePopupIsEnabledForIncompleteBlocksOnlyAndNodesFollowTheDensity) {
  TRecordingHost host;
  TOverview o = OpenOverview(host, ImportDocument(kDejaVuSans));
  TFrameCategory* tree = o.Frame->FrameCategory();
  TAbstractCategory* incomplete = nullptr;
  for (TAbstractCategory* c : Find(o.Frame, "Unicode")->SubCategories())
    if (auto* block = dynamic_cast<TUnicodeBlockCategory*>(c); block && block->Visible() && !block->IsComplete()) {
      incomplete = block;
      break;
    }
  ASSERT_NE(incomplete, nullptr);
  struct Case {
    TAbstractCategory* Category;
    bool Enabled;
  };
  for (Case c : {Case{incomplete, true}, Case{Find(o.Frame, "Glyphs"), false}}) {
    tree->vstTree()->setCurrentIndex(tree->Model().IndexOf(c.Category));
    // The items are enabled or disabled in answer to this signal, from the current row. Emitting
    // it directly runs that code without opening a menu, which would wait for the user.
    emit tree->PopupMenu()->aboutToShow();
    EXPECT_EQ(tree->PopupMenu()->miAddCharacters->isEnabled(), c.Enabled) << c.Category->Name();
    EXPECT_EQ(tree->PopupMenu()->miCompleteCategory->isEnabled(), c.Enabled) << c.Category->Name();
  }
  tree->ReinitDPIAwareness(144);
  QModelIndex glyphs = tree->Model().IndexOf(Find(o.Frame, "Glyphs"));
  // The arithmetic is in integers from left to right: 16 * 144 / 96 is 24, and the 2 added
  // afterwards is not scaled, so the row is 26 high.
  EXPECT_EQ(tree->vstTree()->visualRect(glyphs).height(), 16 * 144 / 96 + 2);
}

TEST(FontOverviewTree, ThePopupAddsCharactersFromTheBlockStartAndCompletesTheBlock) {
  TRecordingHost host;
  TOverview o = OpenOverview(host, ImportDocument(kDejaVuSans));
  TFrameCategory* tree = o.Frame->FrameCategory();
  TUnicodeBlockCategory* incomplete = nullptr;
  for (TAbstractCategory* c : Find(o.Frame, "Unicode")->SubCategories())
    if (auto* block = dynamic_cast<TUnicodeBlockCategory*>(c); block && block->Visible() && !block->IsComplete()) {
      incomplete = block;
      break;
    }
  ASSERT_NE(incomplete, nullptr);
  const TUnicodeBlock& block = *incomplete->UnicodeBlock();
  TFontContainer& font = o.Document->FontContainer();
  int32_t missing = -1;
  // Finds the first code point of the block that has no glyph but is known to the Unicode names;
  // unassigned codes are passed over. The second loop condition ends the search at the first hit.
  for (int32_t cp = block.StartCode; cp <= block.EndCode && missing < 0; ++cp)
    if (font.GlyphIndexByCodepoint(cp) < 0 && UnicodeNames->GetUnicodeCodePointInfo(cp)) missing = cp;
  ASSERT_GE(missing, 0);
  TDocumentFormsRestorer restorer;
  int32_t asked = -1;
  // Replaces the dialog: it notes the code point it was opened with and answers at once with the
  // one missing character. It captures locals by reference, so it must not be called after this
  // test has ended.
  DocumentForms().AddCharactersForm = [&](const TAddCharactersFormInput& aInput) -> std::optional<TAddCharactersFormResult> {
    asked = aInput.Codepoint;
    return TAddCharactersFormResult{{missing}};
  };
  const int32_t count = font.Count();
  tree->vstTree()->setCurrentIndex(tree->Model().IndexOf(incomplete));
  emit tree->PopupMenu()->aboutToShow();
  tree->PopupMenu()->miAddCharacters->trigger();
  // The dialog is offered the start of the block, even when the first missing character lies
  // further on.
  EXPECT_EQ(asked, block.StartCode);
  EXPECT_EQ(font.Count(), count + 1);
  EXPECT_GE(font.GlyphIndexByCodepoint(missing), 0);
  const int32_t undo = o.Document->UndoRedoRepeat().UndoCount();
  tree->PopupMenu()->miCompleteCategory->trigger();
  // Completing the block may add many glyphs, yet it makes a single undo step.
  EXPECT_EQ(o.Document->UndoRedoRepeat().UndoCount(), undo + 1);
  // Holds only if the block still lacked a character after the one added above, so the font must
  // offer a block with at least two gaps.
  EXPECT_GT(font.Count(), count + 1);
  for (int32_t cp = block.StartCode; cp <= block.EndCode; ++cp) {
    // Codes without a Unicode entry and non-printing ones are not demanded, so a block counts as
    // completed without them.
    if (UnicodeNames->GetUnicodeCodePointInfo(cp) && !IsNonPrintingCodePoint(cp)) {
      EXPECT_GE(font.GlyphIndexByCodepoint(cp), 0) << std::hex << cp;
    }
  }
}

TEST(FontOverviewTree, CollapsedNamesAreStoredQuotedAndRestored) {
  TRecordingHost host;
  {
    // Lives in its own scope because the stored setting is read after the overview has been
    // destroyed; the second overview then starts from the same host.
    TOverview o = OpenOverview(host, SmallDocument());
    TFrameCategory* tree = o.Frame->FrameCategory();
    for (const char* name : {"Tags", "Masters and Layers"}) {
      QModelIndex index = tree->Model().IndexOf(Find(o.Frame, name));
      ASSERT_TRUE(index.isValid());
      tree->vstTree()->collapse(index);
    }
  }
  // Names are separated by a bar, and the one containing spaces is quoted. The order is not that
  // of collapsing, since "Tags" was collapsed first.
  EXPECT_EQ(host.fSettings.OverviewColCat, "\"Masters and Layers\"|Tags");
  TOverview o = OpenOverview(host, SmallDocument());
  TFrameCategory* tree = o.Frame->FrameCategory();
  EXPECT_FALSE(tree->vstTree()->isExpanded(tree->Model().IndexOf(Find(o.Frame, "Tags"))));
  EXPECT_FALSE(tree->vstTree()->isExpanded(tree->Model().IndexOf(Find(o.Frame, "Masters and Layers"))));
  EXPECT_TRUE(tree->vstTree()->isExpanded(tree->Model().IndexOf(Find(o.Frame, "Glyphs"))));
  EXPECT_EQ(tree->Collapsed(), (std::vector<std::string>{"Masters and Layers", "Tags"}));
}

TEST(FontOverviewTree, CountsOnlyBeyond150Pixels) {
  TRecordingHost host;
  TOverview o = OpenOverview(host, SmallDocument());
  TFrameCategory* tree = o.Frame->FrameCategory();
  QModelIndex glyphs = tree->Model().IndexOf(Find(o.Frame, "Glyphs"));
  // Paints the row of "Glyphs" through the tree's delegate onto a white image of the given width,
  // then counts the dark pixels from column aFrom to the right edge. This tests the drawing at any
  // width without resizing the tree.
  auto inkRightOf = [&](int aWidth, int aFrom) {
    QImage image(aWidth, 19, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QStyleOptionViewItem option;
    option.initFrom(tree->vstTree());
    option.rect = QRect(0, 0, aWidth, 19);
    option.state = QStyle::State_Enabled;
    tree->vstTree()->itemDelegate()->paint(&p, option, glyphs);
    // The painter must be finished before the pixels of its image are read.
    p.end();
    int ink = 0;
    for (int x = aFrom; x < aWidth; ++x)
      for (int y = 0; y < 19; ++y) ink += qGray(image.pixel(x, y)) < 128;
    return ink;
  };
  // At width 300 the columns 250 to 299 must hold the count. At width 140, below the limit,
  // columns 100 to 139 must be blank.
  EXPECT_GT(inkRightOf(300, 250), 0);   // "2" right-aligned
  EXPECT_EQ(inkRightOf(140, 100), 0);  // only "Glyphs" at the left
}

TEST(FontOverviewTree, DropsOfFilesAndGlyphs) {
  TRecordingHost host;
  TOverview o = OpenOverview(host, ImportDocument(kDejaVuSans));
  std::vector<std::string> files;
  o.Frame->DragFontFiles = [&](void*, const std::vector<std::string>& aFiles) { files = aFiles; };
  std::vector<TCategoryGlyphDrop> drops;
  TFrameCategory* tree = o.Frame->FrameCategory();
  tree->OnGlyphsDropped = [&](TFrameCategory*, const TCategoryGlyphDrop& aDrop) { drops.push_back(aDrop); };
  // Sends enter, move and drop to the centre of the category's row and returns whether the move
  // was accepted. The drop is sent even after a refused move, which a real drag would not do, so
  // the tree's own refusal in the drop handler is tested too.
  auto drop = [&](QMimeData& aData, const std::string& aCategory) {
    QModelIndex index = tree->Model().IndexOf(Find(o.Frame, aCategory));
    tree->vstTree()->scrollTo(index);
    const QPoint pos = tree->vstTree()->visualRect(index).center();
    QDragEnterEvent enter(pos, Qt::CopyAction, &aData, Qt::LeftButton, {});
    QApplication::sendEvent(tree->vstTree()->viewport(), &enter);
    QDragMoveEvent move(pos, Qt::CopyAction, &aData, Qt::LeftButton, {});
    QApplication::sendEvent(tree->vstTree()->viewport(), &move);
    QDropEvent dropEvent(pos, Qt::CopyAction, &aData, Qt::LeftButton, {});
    QApplication::sendEvent(tree->vstTree()->viewport(), &dropEvent);
    return move.isAccepted();
  };
  QMimeData urls;
  // The web address in the middle has no local path and must be filtered out, leaving the two
  // local files in their order.
  urls.setUrls({QUrl::fromLocalFile("/tmp/a.ttf"), QUrl("https://example.com/b.ttf"), QUrl::fromLocalFile("/tmp/c.otf")});
  EXPECT_TRUE(drop(urls, "Glyphs"));
  EXPECT_EQ(files, (std::vector<std::string>{"/tmp/a.ttf", "/tmp/c.otf"}));

  std::unique_ptr<QMimeData> glyphs(CreateGlyphListMimeData({o.Document->FontContainer().FontId(), {3, 4}}));
  EXPECT_TRUE(drop(*glyphs, "Web"));
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].Kind, TCategoryGlyphDrop::TKind::cgdIncludeExports);
  EXPECT_EQ(drops[0].Value, 3);
  EXPECT_TRUE(drop(*glyphs, "No Tag"));
  EXPECT_EQ(drops.back().Kind, TCategoryGlyphDrop::TKind::cgdTag);
  // "No Tag" is a valid target, told apart from real tags by the value -1.
  EXPECT_EQ(drops.back().Value, -1);
  EXPECT_FALSE(drop(*glyphs, "Unmapped"));
  EXPECT_FALSE(TFrameCategory::CategoryAcceptsGlyphs(Find(o.Frame, "Custom")));
  // The data carries the id of its font. One higher than the open font's id makes it foreign,
  // since glyph indices mean nothing in another font.
  std::unique_ptr<QMimeData> foreign(CreateGlyphListMimeData({o.Document->FontContainer().FontId() + 1, {3}}));
  EXPECT_FALSE(drop(*foreign, "Web"));  // glyphs of another font
  // Still the two from "Web" and "No Tag": the drops on "Unmapped" and of the foreign glyphs
  // raised no event.
  EXPECT_EQ(drops.size(), 2u);
}

// ---------------------------------------------------------------- widths, next and previous, closing

TEST(FontOverviewFrame, CategoryWidthFromTheSettings) {
  struct Case {
    int Stored, Ppi, Width;
  };
  // A stored 260 is used unchanged at both densities. A stored 200 is too narrow and gives way to
  // the minimum of 250, which is scaled: 250 * 144 / 96 = 375 at 144 ppi.
  for (Case c : {Case{260, 96, 260}, Case{260, 144, 260}, Case{200, 96, 250}, Case{200, 144, 375}}) {
    TRecordingHost host;
    host.fSettings.OverviewCategoryWidth = c.Stored;
    TOverview o;
    o.Panel = std::make_unique<TDockPanelFont>();
    o.Frame = o.Panel->CreateFrameFont(host);
    o.Panel->SetFontManager(SmallDocument());
    o.Panel->resize(1200, 700);
    o.Panel->show();
    // The density must be known before Initialize, which applies the stored width. That is why
    // this test builds the panel step by step.
    o.Frame->ReinitDPIAwareness(c.Ppi);
    o.Frame->Initialize();
    EXPECT_EQ(o.Frame->Splitter()->sizes().at(0), c.Width) << c.Stored << " at " << c.Ppi;
  }
}

TEST(FontOverviewFrame, NextAndPreviousGlyphWalkTheCells) {
  TRecordingHost host;
  auto doc = SmallDocument();
  TFontContainer& font = doc->FontContainer();
  font.BeginUpdate();
  TGlyphContainer* c = font.AddGlyph();
  c->SetName("c");
  font.EndUpdate();
  TOverview o = OpenOverview(host, std::move(doc));
  // The rows are the glyph indices 0, 0 and 2. Glyph 1 exists in the font but is in no cell, which
  // the last two cases below make use of.
  auto set = std::make_unique<TResultSet>(true);
  set->AddGlyphRow(font.Items(0));
  set->AddGlyphRow(font.Items(0));  // one glyph listed twice in a row
  set->AddGlyphRow(font.Items(2));
  o.Frame->GlyphListView()->SetResultSet(std::move(set));
  struct Case {
    bool Next;
    int32_t Index, Expected;
  };
  // Next of 0 is 2, because the second row of the same glyph is skipped. At either end the index
  // stays as it is. For the unlisted glyph 1 the nearest listed neighbour is taken: 2 forwards, 0
  // backwards.
  for (Case k : {Case{true, 0, 2}, Case{true, 2, 2}, Case{false, 2, 0}, Case{false, 0, 0}, Case{true, 1, 2},
                 Case{false, 1, 0}}) {
    // Matches none of the expected values, so a call that leaves the result unset is noticed.
    int32_t result = -5;
    if (k.Next) o.Frame->GetNextGlyphIndex(k.Index, result);
    else o.Frame->GetPrevGlyphIndex(k.Index, result);
    EXPECT_EQ(result, k.Expected) << (k.Next ? "next of " : "previous of ") << k.Index;
  }
  EXPECT_TRUE(o.Frame->IsFirstGlyph(0));
  EXPECT_TRUE(o.Frame->IsLastGlyph(2));
  EXPECT_FALSE(o.Frame->IsLastGlyph(0));
}

TEST(FontOverviewFrame, ClosingAsksToSaveAModifiedProject) {
  // Dirty, Force, Answer and SaveResult go in; the other two are the expected outcome, with Saves
  // counting the attempts, failed ones included.
  struct Case {
    bool Dirty, Force;
    int Answer;
    bool SaveResult;
    bool Closes;
    int Saves;
  };
  // A clean project closes unasked. Cancel keeps a changed one open, and so does Yes when the save
  // fails. With Force the same failed save no longer prevents closing, though it is still tried
  // once.
  const std::vector<Case> cases = {
      {false, false, mrCancel, true, true, 0}, {true, false, mrCancel, true, false, 0},
      {true, false, mrNo, true, true, 0},      {true, false, mrYes, true, true, 1},
      {true, false, mrYes, false, false, 1},   {true, true, mrYes, false, true, 1},
      {true, true, mrNo, true, true, 0},
  };
  for (const Case& c : cases) {
    TRecordingHost host;
    host.fSaveResult = c.SaveResult;
    TOverview o = OpenOverview(host, SmallDocument(), false);
    if (c.Dirty) o.Document->Project().MarkSettingsChanged();
    std::vector<std::string> questions;
    TMsgDlgButtons buttons;
    SetMessageDlgFunction([&](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons aButtons, int) {
      questions.push_back(aMessage);
      buttons = aButtons;
      return c.Answer;
    });
    const bool closes = o.Panel->CanClose(c.Force);
    // Removed at once, because the function refers to locals of this loop pass and would otherwise
    // outlive them.
    SetMessageDlgFunction({});
    EXPECT_EQ(closes, c.Closes) << c.Dirty << c.Force << c.Answer;
    EXPECT_EQ(o.Frame->Available(), !c.Closes);
    EXPECT_EQ(static_cast<int>(host.fSavedFrames.size()), c.Saves);
    if (c.Saves) {
      EXPECT_EQ(host.fSavedFrames[0], o.Frame);
    }
    // Force does not suppress the question for a changed project; it only takes away the Cancel
    // button, as checked below.
    ASSERT_EQ(questions.size(), c.Dirty ? 1u : 0u);
    if (!c.Dirty) continue;
    EXPECT_EQ(questions[0], "Do you want to save the changes you made to project \u201CSample\u201D?");
    EXPECT_EQ(buttons.Contains(TMsgDlgBtn::mbCancel), !c.Force);
  }
}

TEST(FontOverviewFrame, FocusStartsTheActivationAndTheTabGoesWithTheFrame) {
  TRecordingHost host;
  {
    TOverview o = OpenOverview(host, SmallDocument());
    o.Panel->activateWindow();
    o.Frame->GlyphListView()->setFocus();
    // Focus changes arrive as events, so the host hears of the activation only once they have been
    // processed.
    QApplication::processEvents();
    ASSERT_FALSE(host.fActivated.empty());
    EXPECT_EQ(host.fActivated.back(), o.Frame);
    EXPECT_GE(host.fPosted, 1);
    o.Document->Project().MarkSettingsChanged();
    o.Frame->InvalidateFontModified();
    EXPECT_TRUE(host.fTabs.at(0)->Modified);
    EXPECT_EQ(host.fTabs.at(0)->ImageIndex, 208);
    EXPECT_NE(o.Frame->RenewGlyphRun(), nullptr);
  }
  // Checked after the inner scope has destroyed the overview: the frame itself removes its tab
  // from the host, exactly once.
  EXPECT_EQ(host.fDeletedTabs, 1);
  EXPECT_TRUE(host.fTabs.empty());
}

}  // namespace
}  // namespace vc::testing
