/*
 * Passes a mouse press on to QTreeView unless OnHandleMouseDown clears proceed; the press is then
 * accepted, so no parent widget gets it.
 */
#include "app/qmc_advanced_virtual_draw_tree.h"

#include <QMouseEvent>

namespace vc {

void TAdvancedVirtualDrawTree::mousePressEvent(QMouseEvent* aEvent) {
  bool proceed = true;
  if (OnHandleMouseDown) OnHandleMouseDown(*this, indexAt(aEvent->position().toPoint()), *aEvent, proceed);
  if (proceed) QTreeView::mousePressEvent(aEvent);
  else aEvent->accept();
}

}  // namespace vc
