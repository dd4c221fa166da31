// The shared form routines: the image-list walk (nested frames reached,
// other windows not, toolbars by their tag), spin-edit values and splitter
// snapping.

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "runtime/kbl_language_manager.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/qt/form_utils.h"
#include "runtime/qt/kbl_language_manager_qt.h"
#include "runtime/qt/vcl_forms_qmbase.h"

namespace vc {
namespace {

// Puts a button one level down, so the walk over the form has to descend into a nested frame to
// find it.
class TButtonsFrame : public TQMBaseFrame {
public:
  explicit TButtonsFrame(QWidget* aParent) : TQMBaseFrame(aParent) {
    btnFrame = new QPushButton("In frame", this);
    btnFrame->setObjectName("btnFrame");
  }
  QPushButton* btnFrame;
};

class TIconForm : public TQMBaseDialog {
public:
  explicit TIconForm(const Tdm& aDm) {
    auto* layout = new QVBoxLayout(this);
    menuBar = new QMenuBar(this);
    mnuFile = menuBar->addMenu("&File");
    actOpen = new QAction("&Open", this);
    // The same action sits in the menu and on the toolbar, so its icon has to serve two sizes.
    mnuFile->addAction(actOpen);
    tbMain = new QToolBar(this);
    tbMain->addAction(actOpen);
    tbSmall = new QToolBar(this);
    // Tag 1 marks a toolbar that takes the menu-size list instead of the toolbar-size one.
    tbSmall->setProperty("Tag", 1);
    tbPlain = new QToolBar(this);  // no list: keeps none
    frame = new TButtonsFrame(this);
    btnPlain = new QPushButton("Plain", this);
    tabs = new QTabWidget(this);
    tabs->addTab(new QWidget, "One");
    tabs->addTab(new QWidget, "Two");
    // A tab widget shows one picture per tab, so the positions are kept as a list in tab order:
    // kCut for the first, kCopy for the second.
    tabs->setProperty("vcImageIndexes", QVariantList{icons::kCut, icons::kCopy});
    tree = new QTreeView(this);
    for (QWidget* w : std::initializer_list<QWidget*>{menuBar, tbMain, tbSmall, tbPlain, frame, btnPlain, tabs, tree})
      layout->addWidget(w);
    // A window of its own owned by the form.
    other = new QDialog(this);
    btnOther = new QPushButton("Other", other);

    AssignImageList(*actOpen, aDm.ilIcons16, icons::kOpen, &aDm.ilIcons24);
    AssignImageList(*tbMain, aDm.ilIcons24);
    AssignImageList(*tbSmall, aDm.ilIcons16);
    // Lists are assigned only to some controls; tbPlain and btnPlain are left out to show that
    // replacing never gives a list to a control that had none.
    AssignImageList(*frame->btnFrame, aDm.ilIcons16, icons::kSave);
    AssignImageList(*tabs, aDm.ilIcons16);
    AssignImageList(*tree, aDm.ilIcons16);
    AssignImageList(*btnOther, aDm.ilIcons16, icons::kClose);
  }
  QMenuBar* menuBar;
  QMenu* mnuFile;
  QAction* actOpen;
  QToolBar *tbMain, *tbSmall, *tbPlain;
  TButtonsFrame* frame;
  QPushButton *btnPlain, *btnOther;
  QTabWidget* tabs;
  QTreeView* tree;
  QDialog* other;
};

TEST(FormUtils, ReplaceFormImageListsWalksTheWindowOnly) {
  Tdm module;
  TIconForm form(module);
  EXPECT_EQ(TopLevelParent(*form.frame->btnFrame), &form);
  // The search stops at the first window on the way up, so it ends at the inner dialog and not at
  // the form owning it.
  EXPECT_EQ(TopLevelParent(*form.btnOther), form.other);
  // The menu-size list comes first, the toolbar-size list second.
  ReplaceFormImageLists(form, module.ilIcons32, module.ilIcons48);

  EXPECT_EQ(ImageListName(*form.tbMain), "ilIcons48");
  EXPECT_EQ(form.tbMain->iconSize(), QSize(48, 48));
  EXPECT_EQ(ImageListName(*form.tbSmall), "ilIcons32");  // Tag 1: menu size
  EXPECT_EQ(form.tbSmall->iconSize(), QSize(32, 32));
  EXPECT_EQ(ImageListName(*form.tbPlain), "");
  EXPECT_EQ(ImageListName(*form.btnPlain), "");
  EXPECT_TRUE(form.btnPlain->icon().isNull());
  // Inside the nested frame.
  EXPECT_EQ(ImageListName(*form.frame->btnFrame), "ilIcons32");
  EXPECT_EQ(form.frame->btnFrame->iconSize(), QSize(32, 32));
  // Comparing the picture as well proves that the button kept its position in the new list, not
  // just the new size.
  EXPECT_EQ(form.frame->btnFrame->icon().pixmap(32, 32).toImage(), module.ilIcons32.Pixmap(icons::kSave).toImage());
  // The menu action: menu size, with the toolbar size beside it.
  EXPECT_EQ(ImageListName(*form.actOpen), "ilIcons32");
  const QList<QSize> sizes = form.actOpen->icon().availableSizes();
  EXPECT_TRUE(sizes.contains(QSize(32, 32)));
  EXPECT_TRUE(sizes.contains(QSize(48, 48)));
  EXPECT_EQ(form.tabs->iconSize(), QSize(32, 32));
  EXPECT_EQ(form.tabs->tabIcon(1).pixmap(32, 32).toImage(), module.ilIcons32.Pixmap(icons::kCopy).toImage());
  EXPECT_EQ(form.tree->iconSize(), QSize(32, 32));
  // The other window keeps its list.
  EXPECT_EQ(ImageListName(*form.btnOther), "ilIcons16");
  EXPECT_EQ(form.btnOther->iconSize(), QSize(16, 16));

  // Buttons only.
  ReplaceButtonImageLists(form, module.ilIcons24);
  EXPECT_EQ(ImageListName(*form.frame->btnFrame), "ilIcons24");
  EXPECT_EQ(ImageListName(*form.btnOther), "ilIcons24");
  EXPECT_EQ(ImageListName(*form.btnPlain), "");
  EXPECT_EQ(ImageListName(*form.tbMain), "ilIcons48");
}

TEST(FormUtils, EnableAllToolbarItems) {
  QWidget form;
  auto* toolbar = new QToolBar(&form);
  QAction* a = toolbar->addAction("a");
  QAction* b = toolbar->addAction("b");
  a->setEnabled(false);
  b->setEnabled(false);
  // Not a child of the form and on no toolbar, so its action must stay disabled until
  // EnableAllItems is called for the menu itself.
  QMenu menu;
  QAction* m = menu.addAction("m");
  m->setEnabled(false);
  EnableAllToolbarItems(form);
  EXPECT_TRUE(a->isEnabled());
  EXPECT_TRUE(b->isEnabled());
  EXPECT_FALSE(m->isEnabled());
  EnableAllItems(menu);
  EXPECT_TRUE(m->isEnabled());
}

TEST(FormUtils, SnapSplitterSize) {
  struct TCase {
    int Ppi, Size, Expected;
  };
  // The limits 100 and 400 are for 96 dpi and grow with the density, to 200 and 800 at 192. Below
  // half the minimum the size snaps to 0, from half on to the minimum: 49 gives 0 and 50 gives
  // 100. At 192 dpi the half is 100, so 99 gives 0 and 150 gives 200. Anything above the maximum
  // is cut to it.
  const TCase cases[] = {{96, 450, 400}, {96, 120, 120}, {96, 60, 100}, {96, 40, 0},
                         {96, 50, 100},  {96, 49, 0},    {192, 150, 200}, {192, 99, 0}, {192, 900, 800}};
  for (const TCase& c : cases) EXPECT_EQ(SnapSplitterSize(c.Ppi, c.Size, 100, 400), c.Expected) << c.Ppi << " " << c.Size;
}

TEST(FormUtils, SpinValues) {
  // The fields are the value, the minimum and the maximum. With both limits zero, any number is
  // accepted and stored.
  TSpinOptions free{5, 0, 0};
  EXPECT_EQ(ClampSpinValue(-1e6, free), -1e6);
  EXPECT_EQ(free.Value, -1e6);
  TSpinOptions capped{5, 0, 10};
  // The number passed in comes back unchanged even when it breaks a limit; what the limit protects
  // is the stored Value, which stays 5.
  EXPECT_EQ(ClampSpinValue(12, capped), 12);
  EXPECT_EQ(capped.Value, 5);
  EXPECT_EQ(ClampSpinValue(-3, capped), -3);  // a zero minimum is no limit
  EXPECT_EQ(capped.Value, -3);
  TSpinOptions floor{5, 2, 0};
  // A minimum other than zero does count: 1 is below 2, so Value is not updated.
  EXPECT_EQ(ClampSpinValue(1, floor), 1);
  EXPECT_EQ(floor.Value, 5);

  // The typed text of a spin edit, read before the spin edit takes it.
  QDoubleSpinBox spin;
  spin.setRange(1, 10);
  spin.setValue(3);
  // Writes to the inner line edit to imitate typing.
  spin.findChild<QLineEdit*>()->setText("7.5");
  EXPECT_EQ(SpinEditValueFromText(spin), 7.5);
  EXPECT_EQ(spin.value(), 7.5);
  spin.findChild<QLineEdit*>()->setText("12");
  // 12 is above the maximum of 10: the typed number is still returned, but the spin edit keeps
  // 7.5.
  EXPECT_EQ(SpinEditValueFromText(spin), 12);
  EXPECT_EQ(spin.value(), 7.5);
  spin.findChild<QLineEdit*>()->setText("x");
  // Text that is no number falls back to the value the spin edit holds.
  EXPECT_EQ(SpinEditValueFromText(spin), 7.5);
  // On a toolbar.
  QWidgetAction item(nullptr);
  // Has no parent because setDefaultWidget hands it to the action, which deletes it.
  auto* itemSpin = new QDoubleSpinBox;
  itemSpin->setRange(1, 100);
  item.setDefaultWidget(itemSpin);
  itemSpin->findChild<QLineEdit*>()->setText("42");
  EXPECT_EQ(SpinEditItemValueFromText(item), 42);
  EXPECT_EQ(itemSpin->value(), 42);
}

}  // namespace
}  // namespace vc
