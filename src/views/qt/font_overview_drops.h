#pragma once
// Files dropped on the overview's glyph list: local files only, split into
// font files (the kinds the program opens) and others (images). Images go
// into the glyphs of consecutive visible cells from the cell under the drop
// point, one image a cell in drop order; font files are handed on for
// opening when no image was imported.

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QDropEvent;
class QMimeData;

namespace vc {

// The local files of dropped data, in drop order; empty for other data.
std::vector<std::string> LocalDropFiles(const QMimeData* aData);

class TFrameFont;
class TGlyphListView;

// The import of image files into glyphs (the main window's, around the
// selection helper's ImportFromFiles); true when it imported.
using TImportImageFiles =
    std::function<bool(const std::vector<int32_t>& aGlyphIndexes, const std::vector<std::string>& aFileNames)>;

class TOverviewFileDropTarget final : public QObject {
  Q_OBJECT

public:
  // Accepts drops on the list's viewport.
  TOverviewFileDropTarget(TFrameFont& aFrame, TGlyphListView& aList);

  // Handles dropped local files at aPos (list viewport coordinates), or
  // dropped elsewhere (the category tree) without aOnList: images there
  // are refused with the cell message.
  void DropFiles(const std::vector<std::string>& aFiles, const QPoint& aPos, bool aOnList = true);
  // Without it images are not imported (and the font files are opened).
  TImportImageFiles ImportImageFiles;

protected:
  bool eventFilter(QObject* aObject, QEvent* aEvent) override;

private:
  bool ImportDroppedImages(const std::vector<std::string>& aImages, const QPoint& aPos);

  TFrameFont& fFrame;
  TGlyphListView& fList;
};

}  // namespace vc
