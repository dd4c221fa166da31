#pragma once
// Key events of the glyph window as the editor's key map reads them: a key
// code (the virtual-key numbering below), the typed character and the
// modifier state.
//
// Letters and digits map by key; the numeric keypad by Qt's keypad
// modifier; the punctuation keys , . / ; [ ] = - by the character they type,
// so that other keyboard layouts act on the printed signs. Ctrl is Qt's
// control modifier.

#include <QKeyEvent>

#include <cstdint>

#include "runtime/kbl_system.h"

namespace vc {

namespace keys {
constexpr uint16_t Backspace = 8, Tab = 9, Enter = 13, Shift = 16, Ctrl = 17, Alt = 18, Esc = 27, Space = 32,
                   PgUp = 33, PgDn = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40,
                   Delete = 46, Digit0 = 48, Numpad0 = 96, NumpadPlus = 107, NumpadMinus = 109,
                   NumpadDivide = 111, Semicolon = 186, Equal = 187, Comma = 188, Minus = 189, Period = 190,
                   Slash = 191, BracketLeft = 219, BracketRight = 221;
constexpr uint16_t Letter(char aUpper) { return static_cast<uint16_t>(aUpper); }
}  // namespace keys

struct TKeyInput {
  uint16_t Key = 0;        // 0 when the key has no code of the map
  char32_t KeyChar = 0;    // the typed character, 0 for none
  TShiftState Shift = 0;   // Shift, Alt, Ctrl
};

// The code, character and modifiers of a key event.
TKeyInput KeyInputOf(const QKeyEvent& aEvent);
// The modifier state of Qt modifiers (Shift, Alt, Ctrl).
TShiftState ShiftStateOf(Qt::KeyboardModifiers aModifiers);

}  // namespace vc
