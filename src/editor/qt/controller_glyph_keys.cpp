// The glyph editor's key map: tool switches, selection commands, nudges,
// zoom and navigation from key-down, key-up and typed characters.

#include "document/true_type_font_manager.h"
#include "editor/glyph_selection_helper_base.h"
#include "editor/qt/controller_glyph.h"
#include "editor/qt/key_codes.h"
#include "fontdata/smart_text.h"
#include "geometry/contour.h"
#include "geometry/point_selection.h"
#include "geometry/true_type_point.h"
#include "model/glyphcontainer.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "variation/base_layer.h"

namespace vc {

namespace {

// Routes key events to editor commands through a chain of blocks in which the first match wins:
// sketch, text run, navigation and view keys, then the commands that need a valid glyph. The Form
// methods turn characters into key codes, and most of them zero a key or character that was
// handled, to mark it as used. ProcessKeyDown hands arrows to ProcessArrowKey and what is left to
// ProcessLetterKeys. The KeyAlreadyDown flags and fPreviousKey keep auto-repeat from running a
// command again, and ProcessKeyUp resets them, so both halves of a press matter.
constexpr TShiftState kShift = ShiftBit(TShiftStateItem::ssShift);
constexpr TShiftState kAlt = ShiftBit(TShiftStateItem::ssAlt);
constexpr TShiftState kCtrl = ShiftBit(TShiftStateItem::ssCtrl);

bool CtrlHeld(TShiftState s) { return (s & kCtrl) != 0; }
bool AltHeld(TShiftState s) { return (s & kAlt) != 0; }
bool ShiftHeld(TShiftState s) { return (s & kShift) != 0; }

// Covers ASCII only, where the upper-case character can serve directly as the key code.
bool IsLetterOrDigitOrSpace(char32_t c) {
  return c == U' ' || (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}
// Lower and upper case lie 32 apart in ASCII: 'a' is 97 and becomes 65, 'A'. Characters outside a
// to z come back unchanged.
char32_t Upper(char32_t c) { return c >= U'a' && c <= U'z' ? c - 32 : c; }

bool IsArrow(uint16_t k) { return k == keys::Left || k == keys::Up || k == keys::Right || k == keys::Down; }

}  // namespace

// ---------------------------------------------------------------- entries

void TControllerGlyph::FormKeyDown(uint16_t& aKey, TShiftState aShift) {
  const uint16_t key = aKey;
  if (ProcessKeyDown(aKey, aShift)) aKey = 0;
  // Stored after processing, and from the copy because aKey may be zero by now. During
  // ProcessKeyDown fLastKey still names the key before, which is how the X command tells a new
  // press from a repeat.
  fLastKey = key;
}

void TControllerGlyph::FormKeyDown(uint16_t& aKey, char32_t& aKeyChar, TShiftState aShift) {
  // The character overrides the key code that came with it, so a typed 'p' reaches the key map as
  // 'P'; whether Shift was held is told by aShift alone.
  if (IsLetterOrDigitOrSpace(aKeyChar)) {
    aKey = static_cast<uint16_t>(Upper(aKeyChar));
  } else {
    switch (aKeyChar) {
      case U',': aKey = keys::Comma; break;
      case U'.': aKey = keys::Period; break;
      // The slash arrives as the numpad key. The view keys accept NumpadDivide and Slash alike, so
      // both centre the glyph.
      case U'/': aKey = keys::NumpadDivide; break;
      case U';': aKey = keys::Semicolon; break;
      case U'[': aKey = keys::BracketLeft; break;
      case U']': aKey = keys::BracketRight; break;
      default: break;
    }
  }
  if (aKey != 0 && ProcessKeyDown(aKey, aShift)) aKey = 0;
  // Runs even when the key was handled above. The text tool reports every key-down as handled, and
  // its typed letters are inserted only through this character pass. With Ctrl or Alt held the
  // character is not offered at all.
  if (aKeyChar != 0 && (aShift == 0 || aShift == kShift))
    if (ProcessKeyPress(aKeyChar)) aKeyChar = 0;
}

void TControllerGlyph::FormKeyUp(uint16_t& aKey, TShiftState aShift) {
  ProcessKeyUp(aKey, aShift);
  // Forgetting the key lets a second press of the same key count as new.
  fLastKey = 0;
}

void TControllerGlyph::FormKeyUp(uint16_t& aKey, char32_t& aKeyChar, TShiftState aShift) {
  // Only letters and the space are mapped, because ProcessKeyUp looks at no other keys.
  if (aKeyChar == U' ' || (Upper(aKeyChar) >= U'A' && Upper(aKeyChar) <= U'Z'))
    aKey = static_cast<uint16_t>(Upper(aKeyChar));
  if (aKey != 0) ProcessKeyUp(aKey, aShift);
}

void TControllerGlyph::FormKeyPress(char32_t& aChar) {
  if (ProcessKeyPress(aChar)) aChar = 0;
}

// ---------------------------------------------------------------- key down

bool TControllerGlyph::ProcessKeyDown(uint16_t K, TShiftState S) {
  // ProcessKeyPress gets no modifier state of its own; it reads this one to turn away characters
  // typed with Ctrl or Alt.
  fKeyDownShiftState = S;

  // Block 1: the sketch tool between strokes takes every key.
  if (fGlyphMode == TGlyphMode::GM_FreeDrawRestart) {
    if (K == keys::BracketLeft && fControllerGlyphActions) fControllerGlyphActions->FreeDrawGlobalDec();
    if (K == keys::BracketRight && fControllerGlyphActions) fControllerGlyphActions->FreeDrawGlobalInc();
    return true;
  }

  // Block 2: editing the text run.
  if (fGlyphMode == TGlyphMode::GM_TextToolStarted) {
    const bool extend = ShiftHeld(S);
    TSmartText& t = *fSmartText;
    if (CtrlHeld(S) && K == keys::Letter('P')) {
      t.AddPlaceholder();
    } else if (CtrlHeld(S) && K == keys::Space) {
      TextToolAddGlyphs();
    } else if (CtrlHeld(S) && K == keys::Letter('A')) {
      t.ChangeCurrent(TCursorAction::caSelectAll, false);
    } else {
      switch (K) {
        case keys::Home: t.ChangeCurrent(CtrlHeld(S) ? TCursorAction::caHome : TCursorAction::caBOL, extend); break;
        case keys::End: t.ChangeCurrent(CtrlHeld(S) ? TCursorAction::caEnd : TCursorAction::caEOL, extend); break;
        case keys::PgUp:
        case keys::Up: t.ChangeCurrent(TCursorAction::caUp, extend); break;
        case keys::PgDn:
        case keys::Down: t.ChangeCurrent(TCursorAction::caDown, extend); break;
        case keys::Left: t.ChangeCurrent(TCursorAction::caLeft, extend); break;
        case keys::Right: t.ChangeCurrent(TCursorAction::caRight, extend); break;
        case keys::Enter: t.AddNewline(); break;
        case keys::Esc: SetGlyphMode(TGlyphMode::GM_None); break;
        case keys::Backspace: t.ChangeCurrent(TCursorAction::caBack, extend); break;
        case keys::Delete: t.ChangeCurrent(TCursorAction::caDelete, extend); break;
        default: break;
      }
    }
    // Keys without a function here count as handled too. Otherwise typing a word would set off the
    // single-letter tool commands below; the letters themselves arrive through ProcessKeyPress.
    return true;
  }

  // Block 3: navigation and tool keys.
  if ((S == kAlt && K == keys::Left) || K == keys::Comma || (S == kCtrl && K == keys::BracketLeft)) {
    GlyphPrevious();
    return true;
  }
  // Comma and Period step through the glyphs whatever modifiers are held, while the arrows need
  // exactly Alt and the brackets exactly Ctrl. Alt+Shift+Right therefore goes on to the later
  // blocks.
  if ((S == kAlt && K == keys::Right) || K == keys::Period || (S == kCtrl && K == keys::BracketRight)) {
    GlyphNext();
    return true;
  }
  // Bare brackets walk along the characters of the text run, while the Ctrl combinations above go
  // to the neighbouring glyph.
  if (S == 0 && (K == keys::BracketLeft || K == keys::BracketRight)) {
    fSmartText->ChangeCurrent(K == keys::BracketLeft ? TCursorAction::caLeftChar : TCursorAction::caRightChar, false);
    FollowTextCursor();
    return true;
  }
  if (K == keys::Esc) {
    ResetMode();
    return true;
  }
  if (S == kShift && K == keys::Letter('P')) {
    if (FSetPreviewText) FSetPreviewText(this, fSmartText->GetText(), true);
    return true;
  }
  if (K == keys::Letter('T')) {
    // Only arms the tool; releasing T moves it on to GM_TextToolStarted. As ProcessKeyPress
    // inserts characters only in the started mode, the 't' that opens the tool does not end up in
    // the text.
    SetGlyphMode(TGlyphMode::GM_TextToolStart);
    if (fControllerGlyphActions) fControllerGlyphActions->DoResetToolBar();
    return true;
  }

  // The temporary marquee zoom takes every key while it runs.
  if (fTemporaryMarqueeZoom || (K == keys::Space && CtrlHeld(S))) {
    // Later key-downs come here again with the current Alt state, so Alt can be pressed after the
    // zoom has begun.
    StartTemporaryMarqueeZoom(AltHeld(S));
    return true;
  }

  // View keys.
  if (S == 0 && (K == keys::NumpadDivide || K == keys::Slash)) {
    CenterAndZoomGlyph();
    return true;
  }
  if (S == 0 && K == keys::Space) {
    StartSpacePan();
    return true;
  }
  if (S == 0 || CtrlHeld(S)) {
    if (K == keys::Digit0 || K == keys::Numpad0) {
      CenterAndZoomGlyph();
      return true;
    }
    if (K == keys::Equal || K == keys::NumpadPlus) {
      // 1.25 and the 0.8 below are reciprocals (1.25 * 0.8 = 1), so one step in and one step out
      // cancel each other.
      ZoomBy(1.25);
      return true;
    }
    if (K == keys::Minus || K == keys::NumpadMinus) {
      ZoomBy(0.8);
      return true;
    }
  }

  // The commands above work without a glyph. False leaves the key unhandled, so the caller does
  // not zero it.
  if (!ValidGlyph()) return false;

  if (S == 0) {
    switch (K) {
      case keys::Semicolon:
        fSelection.ActionAutoSideBearings();
        return true;
      case keys::Letter('Z'):
        if (!AutoCenterAndZoomGlyph)
          CenterAndZoomGlyph();
        else if (HasSelectionOfCurrentKind())
          ZoomToSelection(0.75);
        return true;
      case keys::Letter('J'):
        if (fControllerFontActions) fControllerFontActions->ToggleShowBackgroundNodes();
        return true;
      case keys::Letter('S'):
        // Auto-repeat would flip the mode back and forth while S is held. The flag lets one change
        // through per press, and ProcessKeyUp clears it.
        if (!KeyAlreadyDown_S) {
          KeyAlreadyDown_S = true;
          const TElementSelectionMode mode = SelectionMode();
          if (mode == TElementSelectionMode::smElement) {
            SetContourSelectionMode(ContourSelectionMode() == TContourSelectionMode::csmResize
                                        ? TContourSelectionMode::csmRotateAndSkew
                                        : TContourSelectionMode::csmResize);
          } else if (mode == TElementSelectionMode::smPoint) {
            // Swaps move and resize; a point mode other than these two stays as it is.
            const TPointSelectionMode p = PointSelectionMode();
            if (p == TPointSelectionMode::psmMove)
              SetPointSelectionMode(TPointSelectionMode::psmResize);
            else if (p == TPointSelectionMode::psmResize)
              SetPointSelectionMode(TPointSelectionMode::psmMove);
          }
          InvalidateCanvas();
        }
        return true;
      default:
        break;
    }
  }

  // fPreviousKey keeps its value until a key-up clears it, so a held key passes this block once.
  if (fGlyphMode == TGlyphMode::GM_None && K != fPreviousKey) {
    fPreviousKey = K;
    if (K == keys::Letter('H') && !CtrlHeld(S)) {
      // Releasing H ends only the temporary mode. After Shift+H the canvas stays hidden until a
      // plain H: its press switches to hmTemporary and its release to hmNone.
      CanvasHideMode = S == kShift ? TCanvasHideMode::hmPermanent : TCanvasHideMode::hmTemporary;
      InvalidateCanvas();
      return true;
    }
    // A new modifier state changes hover and cursor: a fresh pointer move.
    if (fControllerGlyphActions) fControllerGlyphActions->RepeatMousePosition();
  }

  // A modifier alone has done its work with the pointer refresh above, so the key is left
  // unhandled.
  if (K == keys::Shift || K == keys::Ctrl || K == keys::Alt) return false;

  if (IsArrow(K)) return ProcessArrowKey(K, S);

  return ProcessLetterKeys(K, S);
}

bool TControllerGlyph::ProcessArrowKey(uint16_t K, TShiftState S) {
  TFontUpdate update(*this);
  // Shift is tested first, so Ctrl+Shift gives 100 and not 1. The same number serves as the
  // distance of a selection move and as the pixel count when the canvas scrolls.
  const double step = ShiftHeld(S) ? 100 : CtrlHeld(S) ? 1 : 10;
  double dx = 0, dy = 0;
  switch (K) {
    case keys::Up: dy = step; break;
    case keys::Down: dy = -step; break;
    case keys::Left: dx = -step; break;
    default: dx = step; break;
  }
  if (HasEditableElements()) {
    const TElementSelectionMode mode = SelectionMode();
    if (mode == TElementSelectionMode::smElement && NumberOfSelectedElements() > 0) {
      // With a locked layer nothing moves, yet the key still counts as handled, so the arrow does
      // not start to scroll the canvas instead.
      if (LayerUnlocked()) fSelection.GlyphMoveSelectedElements(dx, dy);
      return true;
    }
    if (mode == TElementSelectionMode::smPoint && NumberOfSelectedPoints() > 0) {
      if (LayerUnlocked()) {
        TPointActions actions;
        // Alt exchanges the two smoothness rules for paKeepOnInLine; the two kinds are not
        // combined.
        if (AltHeld(S))
          actions.Include(TPointAction::paKeepOnInLine);
        else
          actions.Include(TPointAction::paKeepG1).Include(TPointAction::paKeepC1);
        fSelection.GlyphMoveSelectedPoints(dx, dy, actions);
      }
      return true;
    }
  }
  // With nothing selected to move, the arrows scroll. The vertical sign flips because dy grows
  // upwards in the glyph: Up has dy = 10 and scrolls by -10.
  if (fControllerGlyphActions)
    fControllerGlyphActions->ScrollByPixels(static_cast<int32_t>(dx), static_cast<int32_t>(-dy));
  return true;
}

bool TControllerGlyph::ProcessLetterKeys(uint16_t K, TShiftState S) {
  TFontUpdate update(*this);
  // 1. The paint bucket ends on any key.
  if (fGlyphMode == TGlyphMode::GM_PaintBucket) {
    // The key that ends the bucket does nothing else. B pressed again therefore switches the
    // bucket off instead of choosing it anew.
    SetGlyphMode(TGlyphMode::GM_None);
    return true;
  }
  if (!InNormalMode()) return false;
  // 4. Selection kinds and tools.
  if (S == 0) {
    const TElementSelectionMode kind = SelectionMode();
    const bool colour = kind == TElementSelectionMode::smColorCOLR || kind == TElementSelectionMode::smColorSVG;
    switch (K) {
      // P leads to the point mode from the colour modes too, and back to elements only from
      // points.
      case keys::Letter('P'):
        SetSelectionMode(kind == TElementSelectionMode::smPoint ? TElementSelectionMode::smElement
                                                                : TElementSelectionMode::smPoint);
        return true;
      case keys::Letter('C'):
        // Cycles from elements or points to COLR, then SVG, then elements. Started from points,
        // three presses therefore end at elements.
        SetSelectionMode(kind == TElementSelectionMode::smElement || kind == TElementSelectionMode::smPoint
                             ? TElementSelectionMode::smColorCOLR
                         : kind == TElementSelectionMode::smColorCOLR ? TElementSelectionMode::smColorSVG
                                                                      : TElementSelectionMode::smElement);
        return true;
      case keys::Letter('K'):
        if (!colour) {
          if (fGlyphMode != TGlyphMode::GM_KnifeStart) SetGlyphMode(TGlyphMode::GM_KnifeStart);
          if (fControllerGlyphActions) fControllerGlyphActions->DoResetToolBar();
          return true;
        }
        // In a colour mode no later step takes K, so the method returns false and the key stays
        // unhandled.
        break;
      case keys::Letter('M'):
        if (fGlyphMode != TGlyphMode::GM_MeasureStart) {
          SetGlyphMode(TGlyphMode::GM_MeasureStart);
          if (fControllerGlyphActions) fControllerGlyphActions->DoResetToolBar();
          return true;
        }
        break;
      case keys::Letter('B'):
        if (kind == TElementSelectionMode::smColorCOLR) {
          SetGlyphMode(TGlyphMode::GM_PaintBucket);
          if (fControllerGlyphActions) fControllerGlyphActions->DoResetToolBar();
        }
        // B counts as handled in the other selection kinds as well, where it changes nothing.
        return true;
      default:
        break;
    }
  }
  // 5. Point commands, each once per press.
  bool ran = false;
  const TElementSelectionMode kind = SelectionMode();
  if (kind == TElementSelectionMode::smPoint && S == 0) {
    switch (K) {
      case keys::Letter('X'):
        // Cuts along the line between exactly two selected points. fLastKey still holds K while
        // the key repeats, which keeps one press to one cut.
        if (K != fLastKey && NumberOfSelectedPoints() == 2) {
          TBaseGlyphLayer* layer = ActiveLayer();
          const TPointSelection& points = layer->GetSelection().PointSelection();
          TCoordinatePoint p[2];
          bool found = true;
          for (int i = 0; i < 2; ++i) {
            // A selected point is looked up step by step: the element index must be valid, the
            // element must be a path and the point index must lie within its contour. One failure
            // for either point cancels the cut.
            TOutlineElement* element = layer->Outline().Elements().ValidIndex(points[i].ElementIndex)
                                           ? layer->Outline().Elements().Items(points[i].ElementIndex)
                                           : nullptr;
            TOutlinePath* path = element ? element->AsPath() : nullptr;
            if (!path || points[i].PointIndex < 0 || points[i].PointIndex >= path->Contour().Count()) {
              found = false;
              break;
            }
            // The coordinates are copied out because the selection is held by reference and the
            // cut works on the outline it points into.
            p[i] = path->Contour().Items(points[i].PointIndex)->Coordinate;
          }
          if (found) {
            fSelection.KnifeOperation(p[0], p[1]);
            ran = true;
          }
        }
        break;
      case keys::Letter('A'):
        // Holding A would otherwise add points again at each repeat. N, F, D and G below have a
        // flag of their own for the same reason.
        if (!KeyAlreadyDown_A) {
          KeyAlreadyDown_A = true;
          fSelection.AddSelectedPoints();
          ran = true;
        }
        break;
      case keys::Letter('N'):
        if (!KeyAlreadyDown_N) {
          KeyAlreadyDown_N = true;
          fSelection.GlyphSelectedPointsChangeCurveKind(true);
          ran = true;
        }
        break;
      case keys::Letter('F'):
        if (!KeyAlreadyDown_F) {
          KeyAlreadyDown_F = true;
          fSelection.GlyphSelectedPointsChangeCurveKind(false);
          ran = true;
        }
        break;
      case keys::Letter('D'):
        if (!KeyAlreadyDown_D) {
          KeyAlreadyDown_D = true;
          TPointActions actions;
          actions.Include(TPointAction::paForceAlign);
          // A move by zero: the points change only through what paForceAlign does.
          fSelection.GlyphMoveSelectedPoints(0, 0, actions);
          ran = true;
        }
        break;
      case keys::Backspace:
        fSelection.DeleteSelectedPoints(true);
        ran = true;
        break;
      default:
        break;
    }
  } else if (kind == TElementSelectionMode::smPoint && S == kShift) {
    if (K == keys::Delete) {
      fSelection.ActionContourBreakAtSelectedPoint();
      ran = true;
    } else if (K == keys::Letter('F') && !KeyAlreadyDown_F) {
      KeyAlreadyDown_F = true;
      // A contour can have only one first point, so another number of selected points leaves it
      // alone; the key counts as handled in both cases.
      if (NumberOfSelectedPoints() == 1) fSelection.SetFirstPoint();
      ran = true;
    }
  }
  // 6. Guidelines at the selection.
  if (!ran && S == 0 && K == keys::Letter('G') && !KeyAlreadyDown_G) {
    // Stands outside the point commands, so G works in every selection kind.
    KeyAlreadyDown_G = true;
    AddGuidelinesFromSelection();
    ran = true;
  }
  return ran;
}

// ---------------------------------------------------------------- space pan

void TControllerGlyph::StartSpacePan() {
  // Space pans only from GM_None, so it cannot break off a running tool. The flag ignores
  // auto-repeat and tells EndSpacePan that there is a pan to end.
  if (fGlyphMode != TGlyphMode::GM_None || KeyAlreadyDown_Spacebar) return;
  KeyAlreadyDown_Spacebar = true;
  SetGlyphMode(TGlyphMode::GM_HandStart);
  SetCanvasCursor(crHandPoint);
}

void TControllerGlyph::EndSpacePan() {
  // Releasing Space without a pan must not go on, as the lines below would reset the mode of
  // whatever tool is active.
  if (!KeyAlreadyDown_Spacebar) return;
  KeyAlreadyDown_Spacebar = false;
  SetGlyphMode(TGlyphMode::GM_None);
  SetCanvasCursor(crDefault);
  if (fControllerGlyphActions) fControllerGlyphActions->RepeatMousePosition();
}

// ---------------------------------------------------------------- key up

bool TControllerGlyph::ProcessKeyUp(uint16_t& aKey, TShiftState) {
  // Comes before the early returns, so releasing a key in any mode lets the next press pass the
  // fPreviousKey test.
  fPreviousKey = 0;
  const uint16_t K = aKey;
  if (fGlyphMode == TGlyphMode::GM_TextToolStart && K == keys::Letter('T')) {
    aKey = 0;
    // Second half of the switch that the key-down of T began; from here on typed characters go
    // into the text.
    SetGlyphMode(TGlyphMode::GM_TextToolStarted);
    if (fControllerGlyphActions) fControllerGlyphActions->DoResetToolBar();
    return true;
  }
  if (fGlyphMode == TGlyphMode::GM_TextToolStarted) {
    RestartCaret();
    return false;
  }
  if (K == keys::Space) {
    // Asks which tool Space had started, not which modifiers are held, so Ctrl may be released
    // before Space.
    if (fTemporaryMarqueeZoom)
      EndTemporaryMarqueeZoom();
    else
      EndSpacePan();
    aKey = 0;
    return true;
  }
  if (!ValidGlyph()) return false;
  TFontUpdate update(*this);
  if (fControllerGlyphActions) fControllerGlyphActions->RepeatMousePosition();
  switch (K) {
    case keys::Letter('A'): KeyAlreadyDown_A = false; break;
    case keys::Letter('F'): KeyAlreadyDown_F = false; break;
    case keys::Letter('G'): KeyAlreadyDown_G = false; break;
    case keys::Letter('D'): KeyAlreadyDown_D = false; break;
    case keys::Letter('N'): KeyAlreadyDown_N = false; break;
    case keys::Letter('Q'): KeyAlreadyDown_Q = false; break;
    case keys::Letter('S'): KeyAlreadyDown_S = false; break;
    case keys::Letter('W'): KeyAlreadyDown_W = false; break;
    case keys::Letter('H'):
      if (CanvasHideMode == TCanvasHideMode::hmTemporary) {
        CanvasHideMode = TCanvasHideMode::hmNone;
        SetCanvasCursor(crDefault);
        RefreshGlyph();
      }
      break;
    default:
      break;
  }
  return false;
}

// ---------------------------------------------------------------- typed characters

bool TControllerGlyph::ProcessKeyPress(char32_t C) {
  // Codes below 32 are control characters, such as 8 for Backspace and 13 for Enter. The key-down
  // block edits the text for these keys, so they must not be inserted as characters.
  if (C < 32) return false;
  if (fGlyphMode == TGlyphMode::GM_TextToolStarted) {
    // Ctrl+P, for example, has already added a placeholder on key-down; its character must not
    // follow it into the text.
    if (AltHeld(fKeyDownShiftState) || CtrlHeld(fKeyDownShiftState)) return false;
    fSmartText->AddCharacter(static_cast<int32_t>(C), 0, true);
    return true;
  }
  if (C == U't') {
    // When the key-down of T came first the mode is already set, and the test keeps it from being
    // entered twice.
    if (fGlyphMode != TGlyphMode::GM_TextToolStart) SetGlyphMode(TGlyphMode::GM_TextToolStart);
    if (fControllerGlyphActions) fControllerGlyphActions->DoResetToolBar();
    return true;
  }
  return false;
}

}  // namespace vc
