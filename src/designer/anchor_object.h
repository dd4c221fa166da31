#pragma once
// The cross marker the visual glyph view draws at an anchor and hit-tests
// under the mouse. It keeps its size in pixels at every zoom.

#include <cstdint>

#include "fontdata/color_utils.h"
#include "fontdata/font_data_types_geometry.h"

class QPainter;

namespace vc {

class TAnchorObject {
public:
  // Red, at (0, 0), size 15, width 1, visible.
  TAnchorObject() = default;

  TColor Color() const { return fColor; }
  void SetColor(TColor aColor) { fColor = aColor; }
  TPoint Position() const { return fPosition; }
  void SetPosition(TPoint aPosition) { fPosition = aPosition; }
  int32_t Size() const { return fSize; }
  void SetSize(int32_t aSize) { fSize = aSize; }
  int32_t Width() const { return fWidth; }
  void SetWidth(int32_t aWidth) { fWidth = aWidth; }
  bool Visible() const { return fVisible; }
  void SetVisible(bool aVisible) { fVisible = aVisible; }

  // When visible: a vertical bar (x - Width .. x + Width, y - Size ..
  // y + Size) and a horizontal bar (x - Size .. x + Size, y - Width ..
  // y + Width) filled in Color (0x00BBGGRR) without outline.
  void Draw(QPainter& aPainter) const;
  // Visible, and aPoint inside the square Position - Size .. Position + Size
  // (right and bottom edges excluded).
  bool HitTest(TPoint aPoint) const;

private:
  TColor fColor = 0x000000FF;  // red
  TPoint fPosition;
  int32_t fSize = 15;
  int32_t fWidth = 1;
  bool fVisible = true;
};

}  // namespace vc
