#pragma once
// The glyph canvas's pointer input delivered to the glyph editor's
// controller: the canvas button becomes the controller's button, positions
// and shift state pass unchanged. An exception raised by what the pointer
// does (a document command refusing, say) goes to the application's
// exception handler, which shows its text; it never leaves the toolkit's
// event handler. Main thread only.

#include "editor/glyph_canvas_input.h"

namespace vc {

class TControllerGlyph;

class TControllerGlyphCanvasInput final : public IGlyphCanvasInput {
public:
  // aController must outlive the object.
  explicit TControllerGlyphCanvasInput(TControllerGlyph& aController) : fController(aController) {}

  void DblClick() override;
  void MouseDown(TCanvasMouseButton aButton, TShiftState aShift, int32_t aX, int32_t aY) override;
  void MouseMove(TShiftState aShift, int32_t aX, int32_t aY) override;
  void MouseUp(TCanvasMouseButton aButton, TShiftState aShift, int32_t aX, int32_t aY) override;

private:
  TControllerGlyph& fController;
};

}  // namespace vc
