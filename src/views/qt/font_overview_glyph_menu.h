#pragma once
// The overview's cell context menu ("pmGlyph"). Every item is a QAction
// with an objectName of its own; the popup sets enabling and check marks
// from the list's selection. Items whose document command is not part of
// the program yet stay disabled.

#include <QMenu>

namespace vc {

class TFrameFont;

class TGlyphCellMenu final : public QMenu {
  Q_OBJECT

public:
  TGlyphCellMenu(TFrameFont& aFrame, QWidget* aParent);
  // The enabling and check marks of the current selection (run on popup).
  void UpdateItems();

private:
  QAction* Item(QMenu* aMenu, const char* aName, const char* aCaption);
  void SetCaption(bool aAuto, int aType);
  void UpdateTagItems();

  TFrameFont& fFrame;
  QMenu* fTagMenu = nullptr;
};

}  // namespace vc
