/*
 * Translates a Qt key event into the editor's own key code, typed character and shift state.
 * KeyInputOf sets the shift state and character first, so they are filled in whichever return is
 * taken. The key code then comes from the first match among keypad, letters and digits, named keys
 * and punctuation.
 */
#include "editor/qt/key_codes.h"

namespace vc {

// Only Shift, Alt and Ctrl are carried over; other modifiers, the keypad flag among them, are
// dropped.
TShiftState ShiftStateOf(Qt::KeyboardModifiers aModifiers) {
  TShiftState s = 0;
  if (aModifiers & Qt::ShiftModifier) s |= ShiftBit(TShiftStateItem::ssShift);
  if (aModifiers & Qt::AltModifier) s |= ShiftBit(TShiftStateItem::ssAlt);
  if (aModifiers & Qt::ControlModifier) s |= ShiftBit(TShiftStateItem::ssCtrl);
  return s;
}

namespace {

uint16_t PunctuationCode(char32_t aChar) {
  switch (aChar) {
    case U',': return keys::Comma;
    case U'.': return keys::Period;
    case U'/': return keys::Slash;
    case U';': return keys::Semicolon;
    case U'[': return keys::BracketLeft;
    case U']': return keys::BracketRight;
    case U'=': return keys::Equal;
    case U'-': return keys::Minus;
    default: return 0;
  }
}

}  // namespace

TKeyInput KeyInputOf(const QKeyEvent& aEvent) {
  TKeyInput r;
  r.Shift = ShiftStateOf(aEvent.modifiers());
  const QString text = aEvent.text();
  if (!text.isEmpty()) {
    // Only the first code point counts. Control characters and 127 become 0: text holding
    // character 1 leaves KeyChar at 0, while the key code is still worked out below.
    const uint c = text.toUcs4().value(0);
    r.KeyChar = c >= 32 && c != 127 ? static_cast<char32_t>(c) : 0;
  }
  const int k = aEvent.key();
  const bool keypad = aEvent.modifiers() & Qt::KeypadModifier;
  // Qt uses the same key values for both sets of digits, so the keypad must be checked before the
  // plain digits, or keypad 5 would come out as '5'. Keypad keys not listed here fall through to
  // the general cases.
  if (keypad) {
    if (k >= Qt::Key_0 && k <= Qt::Key_9) {
      r.Key = static_cast<uint16_t>(keys::Numpad0 + (k - Qt::Key_0));
      return r;
    }
    if (k == Qt::Key_Plus) { r.Key = keys::NumpadPlus; return r; }
    if (k == Qt::Key_Minus) { r.Key = keys::NumpadMinus; return r; }
    if (k == Qt::Key_Slash) { r.Key = keys::NumpadDivide; return r; }
  }
  if (k >= Qt::Key_A && k <= Qt::Key_Z) {
    r.Key = static_cast<uint16_t>('A' + (k - Qt::Key_A));
    return r;
  }
  if (k >= Qt::Key_0 && k <= Qt::Key_9) {
    r.Key = static_cast<uint16_t>('0' + (k - Qt::Key_0));
    return r;
  }
  switch (k) {
    case Qt::Key_Backspace: r.Key = keys::Backspace; return r;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; the Shift bit in r.Shift still tells the two apart.
    case Qt::Key_Backtab: r.Key = keys::Tab; return r;
    case Qt::Key_Return:
    case Qt::Key_Enter: r.Key = keys::Enter; return r;
    case Qt::Key_Shift: r.Key = keys::Shift; return r;
    case Qt::Key_Control: r.Key = keys::Ctrl; return r;
    case Qt::Key_Alt: r.Key = keys::Alt; return r;
    case Qt::Key_Escape: r.Key = keys::Esc; return r;
    case Qt::Key_Space: r.Key = keys::Space; return r;
    case Qt::Key_PageUp: r.Key = keys::PgUp; return r;
    case Qt::Key_PageDown: r.Key = keys::PgDn; return r;
    case Qt::Key_End: r.Key = keys::End; return r;
    case Qt::Key_Home: r.Key = keys::Home; return r;
    case Qt::Key_Left: r.Key = keys::Left; return r;
    case Qt::Key_Up: r.Key = keys::Up; return r;
    case Qt::Key_Right: r.Key = keys::Right; return r;
    case Qt::Key_Down: r.Key = keys::Down; return r;
    case Qt::Key_Delete: r.Key = keys::Delete; return r;
    default: break;
  }
  // Punctuation by the printed sign: the typed character, else Qt's key
  // for it (with Ctrl held some platforms type nothing).
  if (uint16_t p = PunctuationCode(r.KeyChar)) {
    r.Key = p;
    return r;
  }
  // Qt's values for printable ASCII keys equal the character codes, so the comma key is 0x2C. The
  // upper bound keeps out Qt's special keys, which start at 0x01000000. A key in range that is not
  // listed punctuation gets code 0.
  if (k > 0 && k < 0x110000) r.Key = PunctuationCode(static_cast<char32_t>(k));
  return r;
}

}  // namespace vc
