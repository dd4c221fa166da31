// The paint surface beside a line edit, driven by keys and clicks, and the
// draw grid's hooks, flicker-free switch and item-count rule.

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTest>

#include <string>
#include <vector>

#include "editor/qt/qmc_paint_box.h"
#include "editor_qt/painter_test_support.h"

namespace vc::testing {
namespace {

TEST(PaintBox, KeysAndFocusStayWithTheCanvas) {
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  auto* edit = new QLineEdit;
  auto* box = new TQmcPaintBox;
  box->setObjectName("PaintBox1");
  box->setMinimumSize(100, 100);
  // The layout hands both widgets to the window, which deletes them when it goes out of scope.
  layout->addWidget(edit);
  layout->addWidget(box);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  std::vector<int> keys;
  bool focusedAtPress = false;
  box->OnKeyDown = [&](QKeyEvent* e) { keys.push_back(e->key()); };
  // Focus is recorded inside the handler, which shows that the box already has it when the press
  // is reported, not merely after the click.
  box->OnMouseDown = [&](QMouseEvent*) { focusedAtPress = box->hasFocus(); };

  // Focus starts in the line edit, so the click has to move it.
  edit->setFocus();
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_TRUE(focusedAtPress);
  EXPECT_TRUE(box->hasFocus());

  // Qt normally uses Tab and often the arrows to move focus between widgets. With the line edit as
  // a neighbour, a key spent that way would be missing from the list or leave the box unfocused.
  const std::vector<int> sent = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down,
                                 Qt::Key_Tab,  Qt::Key_Return, Qt::Key_Escape};
  for (int k : sent) QTest::keyClick(box, static_cast<Qt::Key>(k));
  EXPECT_EQ(keys, sent);
  EXPECT_TRUE(box->hasFocus());
  EXPECT_TRUE(box->testAttribute(Qt::WA_OpaquePaintEvent));
}

TEST(DrawGrid, HooksItemCountAndFlickerFree) {
  // Four rows of five columns, so item = row * 5 + column.
  QStandardItemModel model(4, 5);
  TAdvancedGlyphDrawGrid grid;
  grid.setModel(&model);
  grid.resize(300, 200);
  std::vector<std::string> order;
  grid.OnBeforePaint = [&](QObject*) { order.push_back("before"); };
  grid.OnAfterPaint = [&](QObject*) { order.push_back("after"); };
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  // Showing the grid has already painted it, so those entries are dropped. repaint() draws before
  // it returns, leaving exactly one pair to check.
  order.clear();
  grid.viewport()->repaint();
  ASSERT_EQ(order, (std::vector<std::string>{"before", "after"}));

  // Current item 3 * 5 + 4 = 19; 12 items leave item 11: row 2, column 1.
  grid.doFocusCell(4, 3);
  // doFocusCell takes the column first, then the row.
  grid.SetItemCount(12);
  EXPECT_EQ(grid.currentIndex().row(), 2);
  EXPECT_EQ(grid.currentIndex().column(), 1);
  // An item before the last one stays.
  grid.doFocusCell(0, 1);
  // Cell (0, 1) is item 1 * 5 + 0 = 5, below 12, so the current cell must not move.
  grid.SetItemCount(12);
  EXPECT_EQ(grid.currentIndex(), model.index(1, 0));

  EXPECT_FALSE(grid.FlickerFree());
  grid.SetFlickerFree(true);
  EXPECT_TRUE(grid.FlickerFree());
}

}  // namespace
}  // namespace vc::testing
