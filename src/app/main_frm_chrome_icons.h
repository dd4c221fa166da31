#pragma once
// The pictures of the program's commands: one table from a command's object
// name (an action of the main window, the glyph window or a panel, or a
// tool button without an action) to its picture. Pictures come from the
// freedesktop icon theme through the icon module (`dm`); commands without a
// fitting theme picture get a short text drawn as a badge. Toolbars show the
// picture alone with the caption as tooltip, menus the picture beside the
// caption.

#include <QString>

#include <string_view>
#include <vector>

class QWidget;

namespace vc {

struct TCommandIcon {
  const char* Command;    // the action's or tool button's object name
  const char* ThemeName;  // freedesktop icon name, or null
  const char* Badge;      // drawn text where the theme has no fitting picture
};

// Every command with a picture, each once.
const std::vector<TCommandIcon>& CommandIcons();
// The table's entry for aCommand; null for a command without a picture.
const TCommandIcon* FindCommandIcon(std::string_view aCommand);

// A command's caption as a tooltip reads it: "&Open…" gives "Open".
QString CaptionOfCommand(QString aText);

// Gives every action and tool button under aRoot (aRoot's own actions
// included) that the table names its picture, and makes the toolbars under
// aRoot show pictures only, captions as tooltips. Run again after the icon
// theme changed (light or dark) and when new windows were added under aRoot.
void ApplyCommandIcons(QWidget& aRoot);

}  // namespace vc
