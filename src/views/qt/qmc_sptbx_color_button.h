#pragma once
// A drop-down button showing a colour swatch. Its menu offers "Default"
// (the default colour, checked while it is the active one), a grid of
// colours and "More Colors..." (the colour dialog); picking any of them
// sets ColorActive, which raises OnChange when the colour changes.
// Colours are user-interface colours (0x00BBGGRR or a system colour).

#include <QToolButton>

#include <functional>

#include "fontdata/color_utils.h"

class QMenu;
class QWidgetAction;

namespace vc {

class TSpTBXColorButton : public QToolButton {
  Q_OBJECT
public:
  explicit TSpTBXColorButton(QWidget* aOwner = nullptr);

  TColor ColorActive() const { return FColorActive; }
  // A new value is stored, checks "Default" when it equals the default,
  // repaints and raises OnChange (unless aLoading); the same value does
  // nothing.
  void SetColorActive(TColor aValue, bool aLoading = false);
  TColor ColorDefault() const { return FColorDefault; }
  // No event.
  void SetColorDefault(TColor aValue);
  std::function<void()> OnChange;

  QMenu* pmColor = nullptr;
  QAction* btnColorDefault = nullptr;
  QWidgetAction* btnColorPalette = nullptr;
  QAction* btnColorMore = nullptr;
  // The colours of the grid, in order.
  static const TColor kPaletteColors[40];
  // The colour the face is filled with: the colour, or when disabled a
  // blend of 96/256 of it and 160/256 of the button face.
  TColor FaceColor() const;
  // The colour dialog of "More Colors..." (tests replace it).
  std::function<bool(TColor& aColor)> ChooseMoreColor;

protected:
  void paintEvent(QPaintEvent* aEvent) override;

private:
  void MoreColors();
  TColor FColorDefault = 0;
  TColor FColorActive = 0;
};

}  // namespace vc
