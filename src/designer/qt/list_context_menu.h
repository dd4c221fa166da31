#pragma once
// The context menu the designer's lookup page lists share. A right press on
// one of them first makes the entry under the pointer the current one (a
// press below the last entry selects none), so the list's own selection
// handler runs and the menu acts on that entry. The menu has six fixed
// entries; on opening, each takes the caption, state and command of the
// list's action for its place, and entries the list has no action for are
// hidden.

#include <QObject>

#include <array>
#include <vector>

class QAction;
class QListWidget;
class QMenu;
class QWidget;

namespace vc {

class TListContextMenu : public QObject {
  Q_OBJECT
public:
  // The places of the menu, in menu order.
  enum TEntry { ceSelect = 0, ceCodeEditor, ceAdd, ceDelete, ceMoveUp, ceMoveDown, ceCount };

  // aWindow holds the lists and their actions (found by object name).
  explicit TListContextMenu(QWidget& aWindow);

  // The actions of aList for the six places (nullptr: hidden).
  void Attach(QListWidget* aList, const std::array<QAction*, ceCount>& aActions);
  // Every list of the window named in the fixed table, with its actions by
  // name; lists not in the table get the menu with every entry hidden.
  void AttachWindowLists();

  // The menu opened on aList at aGlobal (not waiting for it to close).
  void Popup(QListWidget& aList, const QPoint& aGlobal);
  QMenu* pmContext;
  std::array<QAction*, ceCount> Entries{};

protected:
  bool eventFilter(QObject* aObject, QEvent* aEvent) override;

private:
  struct TBinding {
    QListWidget* List;
    std::array<QAction*, ceCount> Actions;
  };
  const TBinding* Find(const QObject* aViewport) const;
  void TriggerEntry(int aEntry);

  QWidget& fWindow;
  std::vector<TBinding> fBindings;
  std::array<QAction*, ceCount> fCurrent{};
};

}  // namespace vc
