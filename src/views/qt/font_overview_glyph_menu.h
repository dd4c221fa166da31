#pragma once
// The overview's cell context menu ("pmGlyph"). Every item is a QAction
// with an objectName of its own; the popup sets enabling and check marks
// from the list's selection. Items whose document command is not part of
// the program yet stay disabled.

#include <QMenu>

#include <functional>

#include "fontdata/font_data_types.h"

namespace vc {

class TFrameFont;
class TFontOverViewFrmSelectionHelper;

class TGlyphCellMenu final : public QMenu {
  Q_OBJECT

public:
  TGlyphCellMenu(TFrameFont& aFrame, QWidget* aParent);
  // The enabling and check marks of the current selection (run on popup).
  void UpdateItems();

private:
  QAction* Item(QMenu* aMenu, const char* aName, const char* aCaption);
  // Runs aRun on the item's trigger while the overview has a document.
  void On(QAction* aAction, std::function<void()> aRun);
  TFontOverViewFrmSelectionHelper& Helper();
  // After a colour command: the window draws in colour when the draw mode
  // setting is aWhen.
  void ColorDrawModeAfter(TGlyphDrawMode aWhen);
  void SetCaption(bool aAuto, int aType);
  void UpdateTagItems();

  TFrameFont& fFrame;
  QMenu* fTagMenu = nullptr;
};

}  // namespace vc
