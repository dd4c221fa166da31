#pragma once
// A tree view that asks before it handles a mouse press: OnHandleMouseDown
// gets the item under the mouse and may stop the tree's own handling by
// clearing aContinue.

#include <QModelIndex>
#include <QTreeView>

#include <functional>

namespace vc {

class TAdvancedVirtualDrawTree : public QTreeView {
  Q_OBJECT

public:
  using QTreeView::QTreeView;

  std::function<void(TAdvancedVirtualDrawTree& aSender, const QModelIndex& aHit, QMouseEvent& aEvent,
                     bool& aContinue)>
      OnHandleMouseDown;

protected:
  void mousePressEvent(QMouseEvent* aEvent) override;
};

}  // namespace vc
