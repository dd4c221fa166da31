/*
 * Takes files dropped on the glyph list and turns them into image imports or font openings. The
 * event filter on the list's viewport claims drags that carry local files, and a drop goes on to
 * DropFiles, which sorts the files by kind. Images go through ImportDroppedImages to the
 * ImportImageFiles callback; fonts go to the frame's DragFontFiles callback.
 */
#include "views/qt/font_overview_drops.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "fontdata/font_data_types.h"
#include "model/glyphcontainer.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/utils_exceptionhandler.h"
#include "views/qt/font_overview.h"
#include "views/qt/glyph_list_view.h"

namespace vc {

std::vector<std::string> LocalDropFiles(const QMimeData* aData) {
  std::vector<std::string> files;
  if (!aData || !aData->hasUrls()) return files;
  for (const QUrl& url : aData->urls())
    if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
  return files;
}

TOverviewFileDropTarget::TOverviewFileDropTarget(TFrameFont& aFrame, TGlyphListView& aList)
    : QObject(&aFrame), fFrame(aFrame), fList(aList) {
  // Qt sends drag events to the viewport of a scroll area, so both the drop flag and the filter go
  // there.
  fList.viewport()->setAcceptDrops(true);
  fList.viewport()->installEventFilter(this);
}

bool TOverviewFileDropTarget::eventFilter(QObject* aObject, QEvent* aEvent) {
  switch (aEvent->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent and QDragMoveEvent both derive from QDropEvent, so one cast serves both
      // cases.
      auto* e = static_cast<QDropEvent*>(aEvent);
      if (LocalDropFiles(e->mimeData()).empty()) return QObject::eventFilter(aObject, aEvent);
      // Copy is set even when the source proposes a move, so the source has no reason to remove
      // its files.
      e->setDropAction(Qt::CopyAction);
      e->accept();
      return true;
    }
    case QEvent::Drop: {
      auto* e = static_cast<QDropEvent*>(aEvent);
      const std::vector<std::string> files = LocalDropFiles(e->mimeData());
      if (files.empty()) return QObject::eventFilter(aObject, aEvent);
      e->setDropAction(Qt::CopyAction);
      e->accept();
      DropFiles(files, e->position().toPoint());
      return true;
    }
    default: return QObject::eventFilter(aObject, aEvent);
  }
}

void TOverviewFileDropTarget::DropFiles(const std::vector<std::string>& aFiles, const QPoint& aPos, bool aOnList) {
  try {
    std::vector<std::string> fonts, images;
    for (const std::string& file : aFiles) (IsSupportedFontFile(file) ? fonts : images).push_back(file);
    bool imported = false;
    if (!images.empty()) {
      if (aOnList)
        imported = ImportDroppedImages(images, aPos);
      else
        ShowErrorMessage("You have to drop the image into a cell in order to import it.");
    }
    // Fonts wait for the outcome of the images. With a.png and b.ttf dropped on a cell, a
    // successful import leaves b.ttf unopened; dropped on the category tree, the message appears
    // and b.ttf is still handed on.
    if (!imported && !fonts.empty() && fFrame.DragFontFiles) fFrame.DragFontFiles(&fFrame, fonts);
  } catch (const std::exception& e) {
    TExceptionHandler::HandleApplicationException(e);
  }
}

bool TOverviewFileDropTarget::ImportDroppedImages(const std::vector<std::string>& aImages, const QPoint& aPos) {
  const int32_t first = fList.GetItemAt(aPos.x(), aPos.y());
  if (first < 0) {
    ShowErrorMessage("You have to drop the image into a cell in order to import it.");
    return false;
  }
  // The cells from the one under the point, one per image (display order).
  std::vector<int32_t> glyphs;
  fList.BeginUpdate();
  fList.ClearSelection();
  // Stops at the last cell or when each image has one. With 12 cells, a drop on cell 10 and 3
  // images, only cells 10 and 11 are taken, so nothing is imported, but those two stay selected.
  for (int32_t i = first; i < fList.CellCount() && glyphs.size() < aImages.size(); ++i) {
    fList.SetSelected(i, true);
    glyphs.push_back(fList.CellGlyph(i)->GlyphIndex());
  }
  fList.EndUpdate(true);
  if (glyphs.size() < aImages.size()) {
    ShowErrorMessage("The number of images exceeds the number of available cells.");
    return false;
  }
  return ImportImageFiles ? ImportImageFiles(glyphs, aImages) : false;
}

}  // namespace vc
