/*
 * Each override passes its event to the controller method of the same name, wrapped in Guarded so
 * that an exception derived from std::exception ends at the application's handler. Button events
 * first go through ControllerButton. The object keeps nothing but the controller reference, so no
 * state carries over between events.
 */
#include "editor/qt/controller_glyph_canvas_input.h"

#include <exception>

#include "editor/qt/controller_glyph.h"
#include "runtime/utils_exceptionhandler.h"

namespace vc {

namespace {

// There is no default case: mbLeft, and a value outside the enumerators, reach the final return.
TMouseButton ControllerButton(TCanvasMouseButton aButton) {
  switch (aButton) {
    case TCanvasMouseButton::mbRight: return TMouseButton::mbRight;
    case TCanvasMouseButton::mbMiddle: return TMouseButton::mbMiddle;
    case TCanvasMouseButton::mbLeft: break;
  }
  return TMouseButton::mbLeft;
}

template <typename F>
void Guarded(F&& aCall) {
  // Exceptions of other types still propagate.
  try {
    aCall();
  } catch (const std::exception& e) {
    TExceptionHandler::HandleApplicationException(e);
  }
}

}  // namespace

void TControllerGlyphCanvasInput::DblClick() {
  Guarded([&] { fController.DblClick(); });
}

void TControllerGlyphCanvasInput::MouseDown(TCanvasMouseButton aButton, TShiftState aShift, int32_t aX,
                                            int32_t aY) {
  Guarded([&] { fController.MouseDown(ControllerButton(aButton), aShift, aX, aY); });
}

void TControllerGlyphCanvasInput::MouseMove(TShiftState aShift, int32_t aX, int32_t aY) {
  Guarded([&] { fController.MouseMove(aShift, aX, aY); });
}

void TControllerGlyphCanvasInput::MouseUp(TCanvasMouseButton aButton, TShiftState aShift, int32_t aX, int32_t aY) {
  Guarded([&] { fController.MouseUp(ControllerButton(aButton), aShift, aX, aY); });
}

}  // namespace vc
