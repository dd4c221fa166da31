// The glyph grid on its own: cell sizes and zoom (the Part's tables), header
// heights, the white-text rule, hints, positioning, and selection as a user
// makes it with the mouse, keys and wheel.

#include <gtest/gtest.h>

#include <QTest>
#include <QScrollBar>
#include <QWheelEvent>

#include "model/font_palettes.h"
#include "views/qt/glyph_list_view.h"
#include "views/views_test_support.h"

namespace vc::testing {
namespace {

// The expected sizes hold at the default zoom with captions off. 144 PPI is 1.5 times 96, so 84 by
// 94 becomes 126 by 141.
TEST(GlyphListCellSize, FollowsZoomAndDensity) {
  struct Case {
    int Ppi;
    int Width, Height;
  };
  for (Case c : {Case{96, 84, 94}, Case{144, 126, 141}}) {
    TGlyphListView list;
    list.SetCaptionsVisible(false);
    list.ReinitDPIAwareness(c.Ppi);
    EXPECT_EQ(list.CellWidth(), c.Width) << c.Ppi;
    EXPECT_EQ(list.CellHeight(), c.Height) << c.Ppi;
  }
  // The unrounded size behind the 84 by 94 above: 48 * 1.546875 is 74.25, plus 10 gives 84.25, and
  // 94.15 loses its fraction in the same way.
  double w, h;
  TGlyphListView::CalcCellSize(48, 1, 96, w, h);
  EXPECT_DOUBLE_EQ(w, 48 * 1.5468749999999998 + 10);
  EXPECT_NEAR(h, 94.15, 1e-9);
}

// A font zoom changes the glyph size inside a cell of constant size. The font factor F goes from
// 48 to 49 and the grid factor G from 1 to 48/49, so F * G stays 48 and the cell stays 84 by 94.
TEST(GlyphListZoom, FontZoomKeepsTheCellAndIsRefusedAtTheGridLimits) {
  TGlyphListView list;
  list.ReinitDPIAwareness(96);
  int zoomed = 0;
  list.OnZoomChanged = [&] { ++zoomed; };
  list.ZoomFont(TZoomAction::zaZoomIn);
  EXPECT_EQ(list.FontZoomFactor(), 49);
  EXPECT_DOUBLE_EQ(list.GridZoomFactor(), 48.0 / 49.0);
  EXPECT_EQ(list.CellWidth(), 84);
  EXPECT_EQ(list.CellHeight(), 94);
  EXPECT_EQ(zoomed, 1);
  // In: g = G * F / (F + 1) would fall below 0.2; out: above 5.
  struct Case {
    int Font;
    double Grid;
    TZoomAction Action;
  };
  // 0.2 * 20 / 21 is about 0.19 and 5 * 40 / 39 about 5.13, so each step would leave the range.
  // Both factors must then keep their values: moving only one of them would resize the cells.
  for (Case c : {Case{20, 0.2, TZoomAction::zaZoomIn}, Case{40, 5.0, TZoomAction::zaZoomOut}}) {
    list.SetFontZoomFactor(c.Font);
    list.SetGridZoomFactor(c.Grid);
    list.ZoomFont(c.Action);
    EXPECT_EQ(list.FontZoomFactor(), c.Font);
    EXPECT_DOUBLE_EQ(list.GridZoomFactor(), c.Grid);
  }
  // Values outside 12 to 128 are set to the nearer limit, not refused as the zoom steps above are.
  for (auto [in, out] : {std::pair{200, 128}, std::pair{5, 12}}) {
    list.SetFontZoomFactor(in);
    EXPECT_EQ(list.FontZoomFactor(), out);
  }
  // The loop left the factor at its lower limit of 12. Zooming in is the direction that could
  // still change it, so an unchanged 12 shows that the switch blocks the step and not the limit.
  list.SetZoomEnabled(false);
  list.ZoomGrid(TZoomAction::zaZoomIn);
  EXPECT_EQ(list.FontZoomFactor(), 12);
}

TEST(GlyphListZoom, KeysAndCtrlWheel) {
  TGlyphListView list;
  list.resize(400, 300);
  list.show();
  for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
                                     Qt::KeyboardModifiers(Qt::ControlModifier)}) {
    // Both factors start away from 48 and 1 in each pass, so every modifier has to do the reset
    // itself.
    list.SetFontZoomFactor(60);
    list.SetGridZoomFactor(2);
    QTest::keyClick(&list, Qt::Key_0, mods);
    EXPECT_EQ(list.FontZoomFactor(), 48);
    EXPECT_DOUBLE_EQ(list.GridZoomFactor(), 1);
  }
  QTest::keyClick(&list, Qt::Key_Plus);
  EXPECT_EQ(list.FontZoomFactor(), 49);  // grid zoom: cells and glyphs grow
  EXPECT_DOUBLE_EQ(list.GridZoomFactor(), 1);
  QTest::keyClick(&list, Qt::Key_Minus);
  EXPECT_EQ(list.FontZoomFactor(), 48);
  QTest::keyClick(&list, Qt::Key_Plus, Qt::ShiftModifier);
  EXPECT_EQ(list.FontZoomFactor(), 49);  // font zoom: the grid compensates
  EXPECT_DOUBLE_EQ(list.GridZoomFactor(), 48.0 / 49.0);
  // Back to 48 and 1, because the Shift step left the grid at 48/49 and the wheel checks below
  // count from the defaults.
  QTest::keyClick(&list, Qt::Key_0);

  // Sends one wheel event straight to the viewport. The delta goes into the vertical angle, where
  // 120 is one notch of a common mouse wheel, and sendEvent handles it before returning, so the
  // event can live on the stack.
  auto wheel = [&](int aDelta, Qt::KeyboardModifiers aMods) {
    QPoint pos(10, 10);
    QWheelEvent e(pos, list.viewport()->mapToGlobal(pos), QPoint(), QPoint(0, aDelta), Qt::NoButton, aMods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(list.viewport(), &e);
  };
  wheel(120, Qt::ControlModifier);
  EXPECT_EQ(list.FontZoomFactor(), 49);
  wheel(0, Qt::ControlModifier);  // a delta of 0 zooms out
  EXPECT_EQ(list.FontZoomFactor(), 48);
  wheel(-120, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(list.FontZoomFactor(), 47);
  // 48/47 follows from a grid factor of 1, so this also shows that the two steps with Ctrl alone
  // left the grid factor untouched.
  EXPECT_DOUBLE_EQ(list.GridZoomFactor(), 48.0 / 47.0);
  wheel(-120, Qt::NoModifier);  // scrolls, no zoom
  EXPECT_EQ(list.FontZoomFactor(), 47);
}

// The four heights fit the text height plus 2 with a floor of 21: 15 and 18 are raised to 21, 19
// is where both rules meet, and 25 gives 27. Pure white text becomes 0xFEFEFE, while another
// colour passes through unchanged.
TEST(GlyphListLooks, HeaderHeightsAndTextColour) {
  EXPECT_EQ(TGlyphListView::GroupHeaderHeightFor(15), 21);
  EXPECT_EQ(TGlyphListView::GroupHeaderHeightFor(18), 21);
  EXPECT_EQ(TGlyphListView::GroupHeaderHeightFor(19), 21);
  EXPECT_EQ(TGlyphListView::GroupHeaderHeightFor(25), 27);
  EXPECT_EQ(TGlyphListView::TextColor(Qt::white).rgb(), 0xFFFEFEFEu);
  EXPECT_EQ(TGlyphListView::TextColor(QColor(0x10, 0x20, 0x30)).rgb(), QColor(0x10, 0x20, 0x30).rgb());
  TGlyphListView list;
  list.SetShowGroupHeaders(false);
  EXPECT_EQ(list.GroupTopMargin(), 0);
}

// A shown list of 40 glyphs, g0 to g39, in one group and four columns. The tests' coordinates and
// item numbers rest on this layout: item i lies in column i % 4 and row i / 4.
class GlyphListCells : public ViewsFont {
protected:
  void SetUp() override {
    ViewsFont::SetUp();
    for (int i = 0; i < 40; ++i) Glyph("g" + std::to_string(i), {0x100 + i});
    fList.AssignFont(&fFont);
    // Fixes the density, so that cells are 84 by 94 pixels whatever the screen.
    fList.ReinitDPIAwareness(96);
    // Room for four columns and the scroll bar, with 10 pixels to spare: too little for a fifth
    // column, but enough for a hit test right of the last one.
    fList.resize(84 * 4 + 10 + fList.verticalScrollBar()->sizeHint().width(), 300);
    fList.show();
    auto set = std::make_unique<TResultSet>(true);
    for (TGlyphContainer* g : fFont.List()) set->AddGlyphRow(g);
    set->SetCaption("Test");
    fList.SetResultSet(std::move(set));
    // Hooked up only after the rows are in, so reports made inside SetResultSet are not counted.
    fList.OnSelectionsChanged = [this] { ++fReports; };
    QApplication::processEvents();
  }
  // Clicks the centre of the cell, which must be in view. Unscrolled, item 10 in the third row has
  // its centre 235 pixels below the header, still inside the 300 pixel window.
  void Click(int32_t aItem, Qt::MouseButton aButton = Qt::LeftButton, Qt::KeyboardModifiers aMods = {}) {
    QTest::mouseClick(fList.viewport(), aButton, aMods, fList.GetItemRect(aItem).center());
  }
  std::vector<int32_t> Selected() const { return fList.SelectedItems(); }
  TGlyphListView fList;
  int fReports = 0;
};

TEST_F(GlyphListCells, ArithmeticLayoutAndHitTests) {
  ASSERT_EQ(fList.ColumnCount(), 4);
  ASSERT_EQ(fList.CellCount(), 40);
  const int header = fList.GroupTopMargin();
  EXPECT_EQ(fList.CellBounds(0), QRect(0, header, 84, 94));
  EXPECT_EQ(fList.CellBounds(5), QRect(84, header + 94, 84, 94));
  // 90 / 84 gives column 1 and 100 / 94 gives row 1, so the item is 1 * 4 + 1 = 5.
  EXPECT_EQ(fList.GetItemAt(90, header + 100), 5);
  EXPECT_EQ(fList.GetItemAt(5, 2), -1);   // on the header
  EXPECT_EQ(fList.GetItemNear(5, 2), 0);  // one header lower
  EXPECT_EQ(fList.GetItemAt(84 * 4 + 2, header + 5), -1);  // right of the last column
  EXPECT_THROW(fList.ForceNodeIntoViewByPosition(3, TItemViewPosition::ivpBottom, 0), Exception);
  // Item 20 starts row 5 of 10, far enough from the end that the scroll range does not cut the
  // offset. The extra 7 scrolls past the top of the cell by that much.
  fList.ForceNodeIntoViewByPosition(20, TItemViewPosition::ivpTop, 7);
  EXPECT_EQ(fList.VerticalOffset(), fList.CellBounds(20).top() + 7);
}

// Each click builds on the selection, anchor and focus left by the one before, so the order of the
// steps matters.
TEST_F(GlyphListCells, ClicksShiftCtrlAndRightClicksSelect) {
  Click(2);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{2}));
  EXPECT_EQ(fList.FocusedItem(), 2);
  Click(5, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{2, 3, 4, 5}));
  Click(3, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{2, 4, 5}));
  // The new range replaces the old selection: item 2 drops out, and item 3, just deselected,
  // returns as the start of the range.
  Click(7, Qt::LeftButton, Qt::ShiftModifier);  // the anchor moved to the Ctrl click
  EXPECT_EQ(Selected(), (std::vector<int32_t>{3, 4, 5, 6, 7}));
  Click(4, Qt::RightButton);  // a selected cell keeps the selection
  EXPECT_EQ(Selected(), (std::vector<int32_t>{3, 4, 5, 6, 7}));
  EXPECT_EQ(fList.FocusedItem(), 4);
  Click(10, Qt::RightButton);  // an unselected cell is selected alone
  EXPECT_EQ(Selected(), (std::vector<int32_t>{10}));
  EXPECT_GT(fReports, 0);
}

// Keys go to the viewport once and to the list itself otherwise, and both must work. Down adds the
// column count, 1 + 4 = 5.
TEST_F(GlyphListCells, ArrowsHomeEndAndPages) {
  Click(1);
  QTest::keyClick(fList.viewport(), Qt::Key_Down);
  EXPECT_EQ(fList.FocusedItem(), 5);
  QTest::keyClick(&fList, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{5, 6}));
  QTest::keyClick(&fList, Qt::Key_End);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{39}));
  EXPECT_TRUE(fList.IsItemInView(39, false));
  QTest::keyClick(&fList, Qt::Key_PageUp);
  const int32_t page = fList.FocusedItem();
  EXPECT_LT(page, 39);
  // A page may move by the whole rows that fit plus one. With three rows of 94 in the window that
  // is at most 16 cells, so the focus lands on 23 or later.
  EXPECT_GE(page, 39 - 4 * (fList.viewport()->height() / fList.CellHeight() + 1));
  QTest::keyClick(&fList, Qt::Key_Home, Qt::ShiftModifier);  // from the anchor the page key left
  // The range runs from item 0 to the anchor inclusive, hence one more than its index.
  EXPECT_EQ(static_cast<int>(Selected().size()), page + 1);
  EXPECT_EQ(fList.VerticalOffset(), 0);  // the first row brings its header into view
}

// Two changes inside nested updates give one report, sent when the outer EndUpdate brings the
// nesting back to zero. The inner one must stay silent.
TEST_F(GlyphListCells, SelectionReportsAreDeferredToTheOutermostUpdate) {
  fReports = 0;
  fList.BeginUpdate();
  fList.BeginUpdate();
  fList.SetSelected(1, true);
  fList.SetSelected(2, true);
  fList.EndUpdate();
  EXPECT_EQ(fReports, 0);
  fList.EndUpdate();
  EXPECT_EQ(fReports, 1);
}

TEST_F(GlyphListCells, HintLinesAndTheCodePointCut) {
  // This glyph gets 400 code points, far more text than the hint's limit, and is not a row of the
  // grid, so the hint is built from its data directly.
  TGlyphContainer* many = Glyph("many");
  // Every other code point, so that no range shortens the text.
  for (int32_t cp = 0x4E00; cp < 0x4E00 + 800; cp += 2) fFont.AddCharacter(cp, many->GlyphIndex());
  TRowGlyphData data(many);
  fList.HintWindow().BuildHintLines(&data);
  std::vector<QString> lines = fList.HintWindow().Lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "many");
  EXPECT_EQ(lines[3], QString("Index: %1").arg(many->GlyphIndex()));
  // The limit applies to the code points alone; the label comes on top of it.
  EXPECT_EQ(lines[4].size(), QString("Code-point(s): ").size() + TGlyphListViewHintWindow::kMaxCodePointsLength);
  EXPECT_FALSE(lines[1].isEmpty());  // the block of U+4E00
  EXPECT_GE(fList.HintWindow().width(), 200);
  EXPECT_LE(fList.HintWindow().width(), 800);
}

TEST_F(GlyphListCells, TheHintWindowShowsTheCellUnderTheMouse) {
  const QPoint pos = fList.GetItemRect(6).center();
  // Sent by hand, so the test does not wait for the hover delay.
  QHelpEvent help(QEvent::ToolTip, pos, fList.viewport()->mapToGlobal(pos));
  QApplication::sendEvent(fList.viewport(), &help);
  EXPECT_TRUE(fList.HintWindow().isVisible());
  EXPECT_EQ(fList.HintWindow().Lines()[0], "g6");
  EXPECT_EQ(fList.toolTip().toStdString(), fList.CellHint(6));
  EXPECT_NE(fList.CellHint(6).find("g6"), std::string::npos);
  QHelpEvent nowhere(QEvent::ToolTip, QPoint(2, 2), fList.viewport()->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(fList.viewport(), &nowhere);  // the header: no cell
  EXPECT_FALSE(fList.HintWindow().isVisible());
}

TEST_F(GlyphListCells, ActiveGroupScrollsToItsHeaderAndSelectsItsFirstCell) {
  auto set = std::make_unique<TResultSet>(true);
  for (int32_t i = 0; i < fFont.Count(); ++i) set->AddGlyphRow(fFont.Items(i))->SetGroupId(i < 30 ? 1 : 2);
  set->Groups().Add(1, "First");
  set->Groups().Add(2, "Second");
  fList.SetResultSet(std::move(set));
  ASSERT_EQ(fList.GroupCount(), 2);
  // There are two groups, counted from 0, so 5 is out of range and must leave the selection empty.
  fList.SetActiveGroupIndex(5);  // outside: nothing
  EXPECT_EQ(fList.SelectedCount(), 0);
  fList.SetActiveGroupIndex(1);
  EXPECT_EQ(fList.SelectedItems(), (std::vector<int32_t>{30}));
  EXPECT_EQ(fList.FocusedItem(), 30);
  EXPECT_EQ(fList.AnchorItem(), 30);
  // The second group's 10 cells fill three rows, 282 pixels plus the header, which is about the
  // window's height. The end of the scroll range may therefore stop the header short of the top.
  EXPECT_EQ(fList.VerticalOffset(), std::min(fList.CellBounds(30).top() - fList.GroupTopMargin(),
                                             fList.verticalScrollBar()->maximum()));
}

TEST_F(GlyphListCells, PaletteBackgroundOfTheFontsPalette) {
  EXPECT_EQ(fList.ColorBackground(), QColor(Qt::white));  // no palettes
  // The two palettes differ in colour, so the result shows that the font's chosen index is
  // followed and not simply the first palette.
  fFont.Palettes().Add().BackgroundColor = 0xFF102030u;
  fFont.Palettes().Add().BackgroundColor = 0xFF405060u;
  fFont.SetColorPaletteIndex(1);
  EXPECT_EQ(fList.PaletteIndex(), 1);
  EXPECT_EQ(fList.ColorBackground(), QColor(0x40, 0x50, 0x60));
}

// The helper remembers a glyph and the distance of the view from it, so the view can return to the
// same place after it has moved.
TEST_F(GlyphListCells, PositionHelperAnchorsOnAnUnselectedCell) {
  fList.SetVerticalOffset(fList.CellBounds(8).top() + 5);
  TFontOverViewFrmPositionHelper position(&fList);
  for (int32_t i = 8; i < 40; ++i) fList.SetSelected(i, true);  // every visible cell and beyond
  position.Store(false);
  // The cells from 8 on are selected, so the nearest unselected one before them.
  ASSERT_EQ(position.StoredGlyph(), fList.CellGlyph(7));
  // The view stands 5 pixels into the row of item 8, one row below item 7, so the distance is 94 +
  // 5 = 99. It is copied here because Restore clears the stored position's glyph.
  const int offset = position.Offset();
  EXPECT_EQ(offset, fList.VerticalOffset() - fList.CellBounds(7).top());
  fList.SetVerticalOffset(0);
  position.Restore();
  EXPECT_EQ(fList.VerticalOffset(), fList.CellBounds(7).top() + offset);
  EXPECT_EQ(position.StoredGlyph(), nullptr);
}

}  // namespace
}  // namespace vc::testing
