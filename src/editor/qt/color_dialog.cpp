/*
 * Keeps the program's custom colours as a table and as text lines built from it, and lends them to
 * Qt's colour dialog for each run. Parsed text or an accepted dialog replaces the table, after
 * which the lines are rebuilt for the callers that read the colours as text.
 */
#include "editor/qt/color_dialog.h"

#include <array>
#include <cstdio>
#include <sstream>

namespace vc {

namespace {

std::array<TColor, kCustomColorCount>& Table() {
  static std::array<TColor, kCustomColorCount> table = [] {
    std::array<TColor, kCustomColorCount> t{};
    t.fill(0xFFFFFF);
    return t;
  }();
  return table;
}

std::vector<std::string>& Lines() {
  static std::vector<std::string> lines;
  return lines;
}

// Has to follow every write to the table, since the text is served from these lines. Before the
// first rebuild they are empty, although the table already holds white.
void RebuildLines() {
  std::vector<std::string>& lines = Lines();
  lines.clear();
  for (int i = 0; i < kCustomColorCount; ++i) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "Color%c=%06X", 'A' + i, Table()[static_cast<size_t>(i)] & 0xFFFFFFu);
    lines.emplace_back(buffer);
  }
}

QColor ToQt(TColor c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }
TColor FromQt(const QColor& c) { return MakeRGB(c.red(), c.green(), c.blue()); }

}  // namespace

const std::vector<std::string>& CustomColors() { return Lines(); }

std::string CustomColorsText() {
  std::string text;
  for (const std::string& line : Lines()) {
    text += line;
    text += '\n';
  }
  return text;
}

void SetCustomColorsText(const std::string& aText) {
  // Starting from white resets the entries that the text leaves out; of several valid lines for
  // one letter the last wins.
  std::array<TColor, kCustomColorCount> table{};
  table.fill(0xFFFFFF);
  std::istringstream in(aText);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The length test guarantees that positions 5 to 7 exist. ColorB=0000FF passes and sets entry
    // 1 to 0000FF.
    if (line.size() < 8 || line.compare(0, 5, "Color") != 0 || line[6] != '=') continue;
    const char letter = line[5];
    if (letter < 'A' || letter > 'P') continue;
    const std::string hex = line.substr(7);
    // Eight hex digits fit in 32 bits, so with this test stoul cannot throw.
    if (hex.empty() || hex.size() > 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) continue;
    const auto value = static_cast<TColor>(std::stoul(hex, nullptr, 16));
    // The toolkit writes FFFFFFFF for an unset entry.
    table[static_cast<size_t>(letter - 'A')] = value > 0xFFFFFFu ? 0xFFFFFFu : value;
  }
  Table() = table;
  RebuildLines();
}

TColor CustomColor(int aIndex) {
  if (aIndex < 0 || aIndex >= kCustomColorCount) return 0xFFFFFF;
  return Table()[static_cast<size_t>(aIndex)];
}

bool ExecuteColorDialog(QColorDialog& aDialog, TColor aColor) {
  // Qt keeps one set of custom colours for all its colour dialogs; it is
  // loaded from the program's list before each run.
  for (int i = 0; i < kCustomColorCount; ++i) QColorDialog::setCustomColor(i, ToQt(Table()[static_cast<size_t>(i)]));
  aDialog.setCurrentColor(ToQt(ResolveColor(aColor)));
  const bool ok = aDialog.exec() == QDialog::Accepted;
  if (ok) {
    for (int i = 0; i < kCustomColorCount; ++i)
      Table()[static_cast<size_t>(i)] = FromQt(QColorDialog::customColor(i));
    RebuildLines();
  } else {
    // Custom colours changed during a cancelled run would otherwise stay in Qt's shared set; the
    // table still holds the values from before the run.
    for (int i = 0; i < kCustomColorCount; ++i)
      QColorDialog::setCustomColor(i, ToQt(Table()[static_cast<size_t>(i)]));
  }
  return ok;
}

}  // namespace vc
