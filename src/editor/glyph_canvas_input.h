#pragma once
// The pointer input of a glyph window's canvas as the glyph editor takes
// it: positions in canvas pixels (y down), the modifier and button state of
// the event (ssDouble on the press that follows a double click). The glyph
// window forwards its canvas's mouse events here in the order they arrive;
// a double click reaches DblClick first, then MouseDown with ssDouble.

#include <cstdint>

#include "runtime/kbl_system.h"

namespace vc {

enum class TCanvasMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

class IGlyphCanvasInput {
public:
  virtual ~IGlyphCanvasInput() = default;
  virtual void DblClick() = 0;
  virtual void MouseDown(TCanvasMouseButton aButton, TShiftState aShift, int32_t aX, int32_t aY) = 0;
  virtual void MouseMove(TShiftState aShift, int32_t aX, int32_t aY) = 0;
  virtual void MouseUp(TCanvasMouseButton aButton, TShiftState aShift, int32_t aX, int32_t aY) = 0;
};

}  // namespace vc
