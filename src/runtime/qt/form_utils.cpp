/*
 * Ties widgets and actions to image lists through dynamic Qt properties, so their pictures can be
 * swapped for another scale, and adds helpers for toolbars, spin boxes and splitters.
 * AssignImageList records the list name and image index on the object itself;
 * ReplaceFormImageLists later walks the object tree and reassigns just the objects that carry a
 * name, so an assignment has to come first.
 */
#include "runtime/qt/form_utils.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVariant>
#include <QWidget>
#include <QWidgetAction>

#include <algorithm>

#include "runtime/qt/dm_unit.h"
#include "runtime/utils_numbers.h"

namespace vc {

namespace {

constexpr const char* kListProperty = "vcImageList";
constexpr const char* kIndexProperty = "vcImageIndex";
constexpr const char* kIndexesProperty = "vcImageIndexes";

QSize ListSize(const TImageList& aList) { return QSize(aList.Size(), aList.Size()); }

// The indexes property holds one image index per tab, in tab order. With five tabs and three
// indexes the last two tabs keep their icons; surplus indexes are ignored.
void ApplyTabIcons(QObject& aObject, const TImageList& aList) {
  const QVariantList indexes = aObject.property(kIndexesProperty).toList();
  if (auto* tabs = qobject_cast<QTabWidget*>(&aObject)) {
    tabs->setIconSize(ListSize(aList));
    for (int i = 0; i < std::min<int>(tabs->count(), indexes.size()); ++i)
      tabs->setTabIcon(i, aList.Icon(indexes[i].toInt()));
  } else if (auto* bar = qobject_cast<QTabBar*>(&aObject)) {
    bar->setIconSize(ListSize(aList));
    for (int i = 0; i < std::min<int>(bar->count(), indexes.size()); ++i)
      bar->setTabIcon(i, aList.Icon(indexes[i].toInt()));
  }
}

bool IsMenuSizeToolbar(const QToolBar& aToolbar) { return aToolbar.property("Tag").toInt() == 1; }

// Gives one object that uses a list the list that fits its kind.
void ReplaceOne(QObject& aObject, const TImageList& aMenuList, const TImageList& aToolbarList) {
  if (ImageListName(aObject).isEmpty()) return;
  const int index = ImageIndexOf(aObject);
  if (auto* toolbar = qobject_cast<QToolBar*>(&aObject)) {
    AssignImageList(aObject, IsMenuSizeToolbar(*toolbar) ? aMenuList : aToolbarList);
  } else if (qobject_cast<QAction*>(&aObject)) {
    // An action can show in a menu and on a toolbar at once, so its icon carries both sizes; the
    // name recorded is the menu list's.
    AssignImageList(aObject, aMenuList, index, &aToolbarList);
  } else {
    AssignImageList(aObject, aMenuList, index);
  }
}

// Follows QObject children rather than widgets, because actions are not widgets. aOwner itself is
// not reassigned.
void Walk(QObject& aOwner, QWidget* aTopLevel, const TImageList& aMenuList, const TImageList& aToolbarList) {
  const QObjectList children = aOwner.children();
  for (QObject* child : children) {
    if (auto* widget = qobject_cast<QWidget*>(child)) {
      // Another top-level window owned by this one keeps its lists.
      if (widget->window() != aTopLevel) continue;
    }
    ReplaceOne(*child, aMenuList, aToolbarList);
    Walk(*child, aTopLevel, aMenuList, aToolbarList);
  }
}

// Text that does not parse falls back to the box's current value. The result can lie outside the
// range: with limits 1 to 100 and value 50, the text 150 returns 150 while the box stays at 50.
template <class TSpin>
double ValueFromText(TSpin& aSpinEdit) {
  double value = aSpinEdit.value();
  double typed = 0;
  if (TryStrToFloatLocal(aSpinEdit.cleanText().trimmed().toStdString(), typed)) value = typed;
  TSpinOptions options{static_cast<double>(aSpinEdit.value()), static_cast<double>(aSpinEdit.minimum()),
                       static_cast<double>(aSpinEdit.maximum())};
  const double result = ClampSpinValue(value, options);
  if (options.Value != aSpinEdit.value()) aSpinEdit.setValue(options.Value);
  return result;
}

}  // namespace

void AssignImageList(QObject& aObject, const TImageList& aList, int aIndex, const TImageList* aSecond) {
  aObject.setProperty(kListProperty, QString::fromStdString(aList.Name()));
  if (aIndex >= 0) aObject.setProperty(kIndexProperty, aIndex);
  // Read back after the store, so a negative aIndex means the index recorded earlier, or -1 if
  // there is none.
  const int index = ImageIndexOf(aObject);
  if (auto* action = qobject_cast<QAction*>(&aObject)) {
    if (index < 0) return;
    QIcon icon = aList.Icon(index);
    if (aSecond && aSecond != &aList) icon.addPixmap(aSecond->Pixmap(index));
    action->setIcon(icon);
  } else if (auto* button = qobject_cast<QAbstractButton*>(&aObject)) {
    button->setIconSize(ListSize(aList));
    if (index >= 0) button->setIcon(aList.Icon(index));
  } else if (auto* toolbar = qobject_cast<QToolBar*>(&aObject)) {
    toolbar->setIconSize(ListSize(aList));
  } else if (qobject_cast<QTabWidget*>(&aObject) || qobject_cast<QTabBar*>(&aObject)) {
    ApplyTabIcons(aObject, aList);
  } else if (auto* view = qobject_cast<QAbstractItemView*>(&aObject)) {
    view->setIconSize(ListSize(aList));
    view->viewport()->update();
  }
}

QString ImageListName(const QObject& aObject) { return aObject.property(kListProperty).toString(); }

int ImageIndexOf(const QObject& aObject) {
  // The validity check is needed because 0 is a real image index and an unset property would also
  // convert to 0.
  const QVariant value = aObject.property(kIndexProperty);
  return value.isValid() ? value.toInt() : -1;
}

void ReplaceFormImageLists(QWidget& aControl, const TImageList& aMenuList, const TImageList& aToolbarList) {
  Walk(aControl, TopLevelParent(aControl), aMenuList, aToolbarList);
}

// Unlike Walk, findChildren also reaches buttons in other windows owned by aForm.
void ReplaceButtonImageLists(QWidget& aForm, const TImageList& aList) {
  for (QAbstractButton* button : aForm.findChildren<QAbstractButton*>())
    if (!ImageListName(*button).isEmpty()) AssignImageList(*button, aList);
}

QWidget* TopLevelParent(QWidget& aControl) { return aControl.window(); }

void EnableAllItems(QWidget& aItem) {
  for (QAction* action : aItem.actions()) action->setEnabled(true);
}

void EnableAllToolbarItems(QWidget& aForm) {
  for (QToolBar* toolbar : aForm.findChildren<QToolBar*>()) EnableAllItems(*toolbar);
}

// Returns aValue unchanged; the range decides only whether aOptions.Value takes it. A limit of 0
// counts as no limit: with 0 to 100, -5 is stored, with 1 to 100 it is not.
double ClampSpinValue(double aValue, TSpinOptions& aOptions) {
  const bool above = aOptions.MaxValue != 0 && aValue > aOptions.MaxValue;
  const bool below = aOptions.MinValue != 0 && aValue < aOptions.MinValue;
  if (!above && !below) aOptions.Value = aValue;
  return aValue;
}

double SpinEditValueFromText(QDoubleSpinBox& aSpinEdit) { return ValueFromText(aSpinEdit); }

double SpinEditValueFromText(QSpinBox& aSpinEdit) { return ValueFromText(aSpinEdit); }

double SpinEditItemValueFromText(QWidgetAction& aItem) {
  // A null or different widget fails both casts and gives 0.
  QWidget* widget = aItem.defaultWidget();
  if (auto* spin = qobject_cast<QDoubleSpinBox*>(widget)) return SpinEditValueFromText(*spin);
  if (auto* spin = qobject_cast<QSpinBox*>(widget)) return SpinEditValueFromText(*spin);
  return 0;
}

// aSize is compared as it comes, while both limits are scaled first. With scaled limits 100 and
// 400, 500 gives 400, 250 stays, 50 to 99 snap up to 100, and anything below 50 gives 0.
int SnapSplitterSize(int aPixelsPerInch, int aSize, int aMinimum, int aMaximum) {
  const int minimum = ScaleToPPI(aMinimum, aPixelsPerInch);
  const int maximum = ScaleToPPI(aMaximum, aPixelsPerInch);
  const int size = std::min(aSize, maximum);
  if (size >= minimum) return size;
  return size < minimum / 2 ? 0 : minimum;
}

}  // namespace vc
