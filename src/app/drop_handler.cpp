/*
 * Filters the events of one widget so that it takes file drops: while a drag is over it the
 * carried URLs are checked, and on the drop the same check yields the list given to OnDrop. The
 * handler is a child of the widget and goes with it.
 */
#include "app/drop_handler.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace vc {

TDropHandler::TDropHandler(QWidget& aTarget) : QObject(&aTarget), fTarget(&aTarget) {
  aTarget.setAcceptDrops(true);
  aTarget.installEventFilter(this);
}

std::vector<std::string> TDropHandler::LocalFiles(const QMimeData& aData) {
  std::vector<std::string> files;
  if (!aData.hasUrls()) return files;
  // A mixed drag keeps its usable part: one web link and two files give two paths. Links alone
  // give an empty list, which the filter refuses.
  for (const QUrl& url : aData.urls())
    if (url.isLocalFile() && !url.toLocalFile().isEmpty()) files.push_back(url.toLocalFile().toStdString());
  return files;
}

bool TDropHandler::Load(const std::string& aFileName) {
  FTargetFile = aFileName;
  return true;
}

bool TDropHandler::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aWatched != fTarget) return QObject::eventFilter(aWatched, aEvent);
  switch (aEvent->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so this cast fits both cases.
      auto* drag = static_cast<QDragMoveEvent*>(aEvent);
      if (drag->mimeData() && !LocalFiles(*drag->mimeData()).empty()) {
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
      } else {
        drag->ignore();
      }
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(aEvent);
      const std::vector<std::string> files =
          drop->mimeData() ? LocalFiles(*drop->mimeData()) : std::vector<std::string>{};
      if (files.empty()) {
        drop->ignore();
        return true;
      }
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      if (OnDrop) OnDrop(files);
      return true;
    }
    default:
      return QObject::eventFilter(aWatched, aEvent);
  }
}

}  // namespace vc
