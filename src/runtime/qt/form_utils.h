#pragma once
// Routines many windows share: giving a window's icon users the image lists
// of a new scale, enabling every toolbar item, reading typed spin-edit
// values with range protection, and the snapping rule of resizable
// splitters. They hold no state.
//
// Icon users. A widget or action uses an image list when it was given one
// with AssignImageList: the dynamic property "vcImageList" then holds the
// list's name and "vcImageIndex" the image it shows (buttons and actions;
// tab bars keep one index per tab in "vcImageIndexes"). ReplaceFormImageLists
// swaps lists only where such a property is set; a widget without one keeps
// having none. A toolbar whose dynamic property "Tag" is 1 counts as a menu
// bar (small images).

#include <QString>

class QAction;
class QDoubleSpinBox;
class QObject;
class QSpinBox;
class QWidget;
class QWidgetAction;

namespace vc {

class TImageList;

// Gives aObject the list: a toolbar, tab bar or tab widget and an item view
// take its size as icon size; a button or action (aIndex >= 0) also shows
// the image at aIndex; a tab bar or tab widget shows the images named in
// "vcImageIndexes". An action's icon holds the image in this list's size
// and, when aSecond is given, in that list's size too (for an action shown
// both in a menu and on a toolbar).
void AssignImageList(QObject& aObject, const TImageList& aList, int aIndex = -1,
                     const TImageList* aSecond = nullptr);
// The name of the list aObject uses; empty when it uses none.
QString ImageListName(const QObject& aObject);
// The image index a button or action shows; -1 when none.
int ImageIndexOf(const QObject& aObject);

// Walks the objects owned by aControl (its descendants, frames nested in it
// included) that lie in aControl's window, and gives each that uses an image
// list the menu-size list, except toolbars, which get the toolbar-size list
// (a toolbar with Tag 1 or a menu bar the menu-size list). Objects inside
// another top-level window (a dialog owned by the form) are not reached.
void ReplaceFormImageLists(QWidget& aControl, const TImageList& aMenuList, const TImageList& aToolbarList);
// Gives every button owned by aForm that uses an image list aList; nothing
// else changes.
void ReplaceButtonImageLists(QWidget& aForm, const TImageList& aList);

// The window aControl lies in (aControl itself when it is a window).
QWidget* TopLevelParent(QWidget& aControl);

// Enables each direct item (action) of a menu or toolbar.
void EnableAllItems(QWidget& aItem);
// Enables every item of every toolbar owned by aForm.
void EnableAllToolbarItems(QWidget& aForm);

// A spin edit's current value and limits; a limit of 0 is no limit.
struct TSpinOptions {
  double Value = 0;
  double MinValue = 0;
  double MaxValue = 0;
};

// Stores aValue as aOptions.Value unless it exceeds a non-zero maximum or
// falls below a non-zero minimum; returns aValue in every case.
double ClampSpinValue(double aValue, TSpinOptions& aOptions);
// Reads the typed text of the spin edit as a number in the user's locale
// (the current value when it is not a number), stores it when it lies in
// the spin edit's limits (as ClampSpinValue) and returns it.
double SpinEditValueFromText(QDoubleSpinBox& aSpinEdit);
double SpinEditValueFromText(QSpinBox& aSpinEdit);
// The same for a spin edit placed on a toolbar; the current value (0 without
// a spin edit) when the action holds none.
double SpinEditItemValueFromText(QWidgetAction& aItem);

// The size a splitter snaps to: aMinimum and aMaximum are 96-dpi lengths,
// scaled to aPixelsPerInch first; the size is capped at the maximum, a size
// at or above the minimum stays, a smaller one becomes 0 when under half the
// minimum (integer halving), else the minimum.
int SnapSplitterSize(int aPixelsPerInch, int aSize, int aMinimum, int aMaximum);

}  // namespace vc
