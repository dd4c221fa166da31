#pragma once
// The glyph editor's mouse cursors, chosen by number: the numbers of the
// program's own cursors (5, 7 ... 24) give our own pictures, drawn once and
// kept for the process; negative numbers are the toolkit's standard
// cursors (crArrow -2, crCross -3, crHandPoint -21 and so on) and map to
// Qt's shapes. Main thread only.

#include <QCursor>

#include "editor/editor_cursor_numbers.h"

namespace vc {


// Draws and registers the program's cursors (once; later calls do nothing).
void RegisterEditorCursors();
// Whether aNumber names a registered cursor of the program.
bool IsEditorCursorRegistered(int aNumber);
// The cursor for aNumber: a registered cursor, a toolkit cursor for a
// negative number, the arrow for anything else (0 and 6 included).
QCursor EditorCursor(int aNumber);

}  // namespace vc
