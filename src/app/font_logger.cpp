/*
 * Builds the text of a log line from kind, value and message; Log formats it and then drops it.
 */
#include "app/font_logger.h"

#include <cstdio>

namespace vc {

std::string TFontLogger::FormatLine(uint32_t aKind, uint32_t aValue, const std::string& aText) {
  static const char* const kKinds[] = {"Info", "Hint", "Warning", "Error", "User1", "User2", "User3", "User4"};
  char hex[16];
  std::snprintf(hex, sizeof hex, "%.8x", aValue);
  // This test guards the array index; larger kinds fall to the switch, where an unknown one such
  // as 8 gives an empty string.
  if (aKind < 8) return "[" + std::string(kKinds[aKind]) + "] [" + hex + "] - " + aText;
  switch (aKind) {
    case 0xFFFD: return "## NEW LOGGER REGISTERED! Object: [" + std::string(hex) + "] Name: " + aText;
    case 0xFFFE: return "## LOGGER UN REGISTERED! Object: [" + std::string(hex) + "] Name: " + aText;
    case 0xFFFF: return "## LOGGER NAME CHANGED! Object: [" + std::string(hex) + "] New name: " + aText;
    default: return {};
  }
}

void TFontLogger::Log(uint32_t aKind, uint32_t aValue, const std::string& aText) {
  // The line store of this program keeps nothing.
  [[maybe_unused]] const std::string line = FormatLine(aKind, aValue, aText);
}

}  // namespace vc
