// The shell's own controls and helpers, driven as a user would.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include "app/advanced_combobox.h"
#include "app/drop_handler.h"
#include "app/filesystem_selectfolder.h"
#include "app/font_logger.h"
#include "app/qmc_advanced_virtual_draw_tree.h"
#include "app/qmc_clipboard_viewer.h"
#include "app/qmc_panel.h"
#include "app/qmc_size_grip_panel.h"
#include "app/shell_helpers.h"
#include "runtime/kbl_dialogs.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

// The panel is grabbed through its parent, so every pixel position is in parent coordinates. With
// geometry (10, 10, 80, 40) the panel covers x 10 to 89 and y 10 to 49, which is why the
// bottom-right bevel is sampled at (89, 49).
TEST(QmcPanel, DrawsBevelsAndBorderButTheClientAreaOnlyWhenAsked) {
  QWidget parent;
  parent.resize(100, 60);
  QPalette back = parent.palette();
  // The red parent behind a blue panel makes an unpainted client area distinguishable from a
  // painted one.
  back.setColor(QPalette::Window, Qt::red);
  parent.setPalette(back);
  parent.setAutoFillBackground(true);
  auto* panel = new TQmcPanel(&parent);
  panel->setGeometry(10, 10, 80, 40);
  panel->Color = Qt::blue;
  panel->BorderWidth = 2;
  QPalette p = panel->palette();
  // Pinning both bevel roles to pure colours keeps the pixel checks independent of the style's own
  // palette.
  p.setColor(QPalette::Light, Qt::white);
  p.setColor(QPalette::Dark, Qt::black);
  panel->setPalette(p);
  parent.show();

  QImage image = parent.grab().toImage();
  EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white));   // raised: light at the top left
  EXPECT_EQ(image.pixelColor(89, 49), QColor(Qt::black));   // dark at the bottom right
  // Column 12 is two pixels in from the panel's left edge: past the bevel, but still inside the
  // 2-pixel border.
  EXPECT_EQ(image.pixelColor(12, 20), QColor(Qt::blue));    // the border frame
  EXPECT_EQ(image.pixelColor(50, 30), QColor(Qt::red));     // the client area shows what lies beneath

  panel->SetPaintThePanel(true);
  panel->Caption = "W";
  image = parent.grab().toImage();
  EXPECT_EQ(image.pixelColor(20, 30), QColor(Qt::blue));
  // Lowering swaps the two bevel colours, so the corner that was white turns black.
  panel->BevelOuter = TPanelBevel::bvLowered;
  image = parent.grab().toImage();
  EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::black));
}

TEST(DropHandler, TakesLocalFilesOnly) {
  QWidget target;
  target.resize(100, 100);
  target.show();
  TDropHandler* handler = new TDropHandler(target);
  std::vector<std::string> dropped;
  handler->OnDrop = [&](const std::vector<std::string>& aFiles) { dropped = aFiles; };

  // The drop is sent even when the enter event was refused, so the handler has to filter the files
  // in both events. The events only point at data, which therefore has to live until both have
  // been sent.
  auto drag = [&](const QList<QUrl>& aUrls) {
    QMimeData data;
    data.setUrls(aUrls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &enter);
    const bool accepted = enter.isAccepted();
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &drop);
    return accepted;
  };
  EXPECT_FALSE(drag({QUrl("https://example.org/a.ttf")}));
  EXPECT_TRUE(dropped.empty());
  // One local file is enough for the drag to be accepted, but the remote address is still left out
  // of the list. The path arrives with plain spaces, not in URL encoding.
  EXPECT_TRUE(drag({QUrl("https://example.org/a.ttf"), QUrl::fromLocalFile("/tmp/my fonts/a b.otf")}));
  EXPECT_EQ(dropped, std::vector<std::string>{"/tmp/my fonts/a b.otf"});
  EXPECT_TRUE(handler->Load("/tmp/x.ttf"));
  EXPECT_EQ(handler->TargetFile(), "/tmp/x.ttf");
  EXPECT_FALSE(handler->IsDirty());
}

TEST(ClipboardViewer, ReportsChangesWhileActiveAndOnlyOnWindows) {
  QWidget form;
  TqmcClipboardViewer* viewer = new TqmcClipboardViewer(form);
  int changes = 0;
  viewer->OnClipboardChanged = [&] { ++changes; };
  EXPECT_TRUE(viewer->Active());
  QGuiApplication::clipboard()->setText("one");
  // The count is read straight after setText with no turn of the event loop, so the notification
  // has to arrive synchronously.
  EXPECT_EQ(changes, 1);
  viewer->SetActive(false);
  QGuiApplication::clipboard()->setText("two");
  EXPECT_EQ(changes, 1);

  QWidget control(&form);
  // A child widget is not a window, so the viewer starts inactive here. Construction itself does
  // not throw; only the attempt to activate it does.
  TqmcClipboardViewer onControl(control);
  EXPECT_FALSE(onControl.Active());
  // The message is checked as well as the type, hence the explicit try block. ADD_FAILURE covers
  // the case where SetActive returns normally.
  try {
    onControl.SetActive(true);
    ADD_FAILURE() << "no exception";
  } catch (const EClipboardViewerException& e) {
    EXPECT_STREQ(e.what(), "Can't attach TqmcClipboardViewer component to something else than a TForm.");
  }
}

TEST(SizeGripPanel, KeepsTheGripInTheCorner) {
  TSizeGripPanel panel;
  panel.resize(200, 100);
  panel.show();
  const int extent = panel.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &panel);
  EXPECT_EQ(panel.Grip()->geometry(), QRect(200 - extent, 100 - extent, extent, extent));
  panel.resize(300, 150);
  // QRect::bottomRight is the last pixel inside the rectangle, so a 300 by 150 panel has its
  // corner at (299, 149).
  EXPECT_EQ(panel.Grip()->geometry().bottomRight(), QPoint(299, 149));
}

TEST(AdvancedVirtualDrawTree, HandlerMayStopTheMousePress) {
  QStandardItemModel model;
  for (const char* text : {"one", "two"}) model.appendRow(new QStandardItem(text));
  TAdvancedVirtualDrawTree tree;
  tree.setModel(&model);
  tree.resize(200, 200);
  tree.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
  bool allow = false;
  QModelIndex seen;
  // The handler reads allow by reference, so changing the flag later alters its answer without
  // installing it again.
  tree.OnHandleMouseDown = [&](TAdvancedVirtualDrawTree&, const QModelIndex& aHit, QMouseEvent&, bool& aContinue) {
    seen = aHit;
    aContinue = allow;
  };
  // visualRect gives viewport coordinates, so the clicks go to the viewport and not to the tree
  // itself.
  const QPoint second = tree.visualRect(model.index(1, 0)).center();
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, second);
  EXPECT_EQ(seen, model.index(1, 0));
  // The handler saw the hit, yet the row stays unselected: clearing aContinue keeps the press from
  // the tree's normal handling.
  EXPECT_FALSE(tree.selectionModel()->isSelected(model.index(1, 0)));
  allow = true;
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, second);
  EXPECT_TRUE(tree.selectionModel()->isSelected(model.index(1, 0)));
}

// A combo box on a screen of 144 dots per inch.
class TDenseCombo : public TSpTBXComboBoxEx {
protected:
  // Only the logical resolution is overridden; sizes, depth and the other metrics still come from
  // the real device.
  int metric(PaintDeviceMetric aMetric) const override {
    if (aMetric == PdmDpiX || aMetric == PdmDpiY) return 144;
    return TSpTBXComboBoxEx::metric(aMetric);
  }
};

TEST(ComboBoxes, DroppedWidthAndCaretOnFocus) {
  // The width scales from 96 dots per inch, and the third argument is a lower limit: 200 * 144 /
  // 96 = 300 exceeds 250 and stands, while at 96 the result of 200 is raised to 250.
  EXPECT_EQ(ScaledDroppedWidth(200, 144, 250), 300);
  EXPECT_EQ(ScaledDroppedWidth(200, 96, 250), 250);
  TDenseCombo dense;
  dense.resize(250, 24);
  dense.SetDroppedWidth(200);
  EXPECT_EQ(dense.ListWidth(), 300);
  EXPECT_EQ(dense.view()->minimumWidth(), 300);

  TComboBoxAdv plain;
  const int systemWidth = plain.view()->minimumWidth();
  // Zero means no width of its own, so the list keeps the minimum it had before.
  plain.SetDroppedWidth(0);
  EXPECT_EQ(plain.view()->minimumWidth(), systemWidth);
  plain.SetDroppedWidth(150);
  // This class adds the scroll bar's extent to the requested 150, whereas the dense box above ends
  // at exactly the scaled 300.
  EXPECT_EQ(plain.view()->minimumWidth(), 150 + plain.style()->pixelMetric(QStyle::PM_ScrollBarExtent));

  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  auto* box = new TComboBoxAdv(&form);
  box->setEditable(true);
  box->setEditText("Sample text");
  layout->addWidget(box);
  auto* other = new QLineEdit(&form);
  layout->addWidget(other);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.activateWindow();
  other->setFocus();
  // Focus has to arrive by keyboard, because a line edit normally selects all its text on Tab or
  // Shift+Tab. That makes the missing selection and the caret at 0 the combo box's own doing.
  QTest::keyClick(other, Qt::Key_Tab, Qt::ShiftModifier);
  QTest::qWait(10);
  // An editable combo box is the focus proxy of its line edit, so the box itself reports the
  // focus.
  ASSERT_TRUE(box->hasFocus());
  EXPECT_FALSE(box->lineEdit()->hasSelectedText());
  EXPECT_EQ(box->lineEdit()->cursorPosition(), 0);
}

TEST(ShellHelpers, ControlTreesAndTabs) {
  QWidget root;
  auto* a = new QCheckBox(&root);
  auto* inner = new QWidget(&root);
  // This box sits one level deeper than the other, so checking it shows that the helpers descend
  // into nested widgets.
  auto* b = new QCheckBox(inner);
  SetCheckBoxTree(root, true);
  EXPECT_TRUE(a->isChecked());
  EXPECT_TRUE(b->isChecked());
  SetControlTreeEnabled(root, false);
  EXPECT_FALSE(b->isEnabled());
  // A widget that was disabled explicitly stays disabled when only its parents are enabled, so the
  // call has to reach the nested box too.
  SetControlTreeEnabled(root, true);
  EXPECT_TRUE(b->isEnabled());

  QTabWidget pages;
  for (const char* t : {"a", "b", "c"}) pages.addTab(new QWidget, t);
  SetAllTabsVisible(pages, false);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(pages.isTabVisible(i));
  SetAllTabsVisibleForward(pages, true);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(pages.isTabVisible(i));
}

TEST(ShellHelpers, ScrollBars) {
  // The last position is the maximum less the page plus one: 100 - 10 + 1 = 91, so 95 is pulled
  // back to 91.
  EXPECT_EQ(ClampScrollPosition(0, 100, 10, 95), 91);
  EXPECT_EQ(ClampScrollPosition(0, 100, 10, -5), 0);
  EXPECT_EQ(ClampScrollPosition(0, 100, 10, 40), 40);

  TScrollBarParams start;
  start.Position = 50;
  // A maximum of 2 below the minimum of 5 is raised to the minimum.
  TScrollBarParams p = ScrollBarParams(start, 5, 2, 1, 1, 1);
  EXPECT_EQ(p.Max, 5);
  // The page of 30 is cut to the maximum of 20, which leaves 20 - 20 + 1 = 1 as the last position,
  // so the starting 50 becomes 1.
  p = ScrollBarParams(start, 0, 20, 30, 4, 2);
  EXPECT_EQ(p.PageSize, 20);
  EXPECT_EQ(p.LargeChange, 4);
  EXPECT_EQ(p.Position, 1);
  // Clamping alone would allow position 1 - 1 + 1 = 1, but a bar with nothing to scroll is
  // disabled and goes back to 0.
  p = ScrollBarParams(start, 0, 1, 1, 1, 1);
  EXPECT_FALSE(p.Enabled);
  EXPECT_EQ(p.Position, 0);

  QScrollBar bar(Qt::Vertical);
  bar.setRange(0, 1000);
  bar.setValue(95);
  SetScrollBarParams(bar, 0, 100, 10, 1, 10);
  // QScrollBar's maximum is the last value it can reach, without the page, so a range up to 100
  // with a page of 10 is set as 91, and the old value of 95 follows it down.
  EXPECT_EQ(bar.maximum(), 91);
  EXPECT_EQ(bar.pageStep(), 10);
  EXPECT_EQ(bar.value(), 91);
  EXPECT_TRUE(bar.isEnabled());
  SetScrollBarParams(bar, 0, 1, 1, 1, 1);
  EXPECT_FALSE(bar.isEnabled());
}

TEST(ShellHelpers, ShortenPathStepByStep) {
  const std::string path = "/home/ann/fonts/drafts/Sample.ttf";
  // Each character counts as one unit, so the widths below are plain string lengths.
  auto width = [](const std::string& aText) { return static_cast<int>(aText.size()); };
  // The full path has 33 characters. At 32 the first folder gives way to dots, which fits exactly;
  // at 30 the next folder goes too, leaving 28. The leading slash is dropped at 14 and the dots at
  // 12. The bare file name is the last step, returned even when it is wider than the limit, as at
  // 3.
  const std::pair<int, const char*> steps[] = {
      {100, "/home/ann/fonts/drafts/Sample.ttf"}, {32, "/.../ann/fonts/drafts/Sample.ttf"},
      {30, "/.../fonts/drafts/Sample.ttf"},       {22, "/.../drafts/Sample.ttf"},
      {17, "/.../Sample.ttf"},                   {14, ".../Sample.ttf"},
      {12, "Sample.ttf"},                        {3, "Sample.ttf"},
  };
  for (const auto& [w, expected] : steps) EXPECT_EQ(ShortenPathToWidth(width, w, path), expected) << w;
  EXPECT_EQ(ShortenPathToWidth(width, 3, "/a.ttf"), "a.ttf");
  EXPECT_EQ(ShortenPathToWidth(width, 3, "a.ttf"), "a.ttf");
}

class TScriptedPicker : public IFolderPicker {
public:
  bool Answer = true;
  std::string Choice;
  std::string SeenStart, SeenTitle;
  // A refusal leaves aChosen untouched, as a cancelled dialog would.
  bool PickFolder(const std::string& aStart, const std::string& aTitle, std::string& aChosen) override {
    SeenStart = aStart;
    SeenTitle = aTitle;
    if (Answer) aChosen = Choice;
    return Answer;
  }
};

TEST(ShellHelpers, SelectFolder) {
  testing::TTempFolder folder;
  TScriptedPicker picker;
  SetFolderPicker(&picker);
  std::vector<std::string> messages;
  // Messages are recorded instead of shown, and the returned 1 stands in for the user's button.
  SetMessageDlgFunction([&](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
    messages.push_back(aMessage);
    return 1;
  });
  std::string chosen = "/start";
  picker.Answer = false;
  EXPECT_FALSE(SelectFolder(chosen, "Pick"));
  EXPECT_EQ(chosen, "/start");
  EXPECT_EQ(picker.SeenTitle, "Pick");
  picker.Answer = true;
  picker.Choice = folder.Path();
  EXPECT_TRUE(SelectFolder(chosen, "Pick"));
  EXPECT_EQ(chosen, folder.Path());
  // Neither the cancelled nor the successful choice may produce a message.
  EXPECT_TRUE(messages.empty());
  // This folder was never created, so the picker succeeds but SelectFolder rejects the path and
  // reports it once.
  picker.Choice = folder.Path() + "/deleted";
  EXPECT_FALSE(SelectFolder(chosen, "Pick"));
  EXPECT_EQ(messages, std::vector<std::string>{"The selected folder is not valid. Please try again."});
  // Both hooks refer to locals of this test and must be cleared before it ends. The checks above
  // are all EXPECT, so a failed one still reaches this reset.
  SetFolderPicker(nullptr);
  SetMessageDlgFunction({});
}

TEST(ShellHelpers, FontLoggerLinesAndPages) {
  // The object number is printed as eight hexadecimal digits, so 42 becomes 0000002a.
  EXPECT_EQ(TFontLogger::FormatLine(2, 42, "text"), "[Warning] [0000002a] - text");
  EXPECT_EQ(TFontLogger::FormatLine(0xFFFD, 0xabc, "n"), "## NEW LOGGER REGISTERED! Object: [00000abc] Name: n");
  EXPECT_EQ(TFontLogger::FormatLine(0xFFFF, 1, "m"), "## LOGGER NAME CHANGED! Object: [00000001] New name: m");
  // A kind without a format yields an empty line.
  EXPECT_EQ(TFontLogger::FormatLine(8, 1, "x"), "");
  TFontLogger logger;
  bool changed = false;
  logger.OnChanged = [&](TFontLogger&) { changed = true; };
  // A message of kind 0 adds no line, and OnChanged must stay silent when nothing was added.
  logger.Log(0, 1, "x");
  EXPECT_TRUE(logger.LogLines().empty());
  EXPECT_FALSE(changed);
  EXPECT_EQ(MakerWebPageAddress(3), MakerWebPageAddress(0));
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(MakerWebPageAddress(14).rfind("mailto:", 0), 0u);
}

}  // namespace
}  // namespace vc
