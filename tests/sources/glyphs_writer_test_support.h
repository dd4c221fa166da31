#pragma once
// What the .glyphs writer's tests share.

#include <string>

namespace vc::testing {

// The text with "|" for every CR LF, so that a golden text fits a line.
inline std::string Bars(std::string aText) {
  for (size_t at = aText.find("\r\n"); at != std::string::npos; at = aText.find("\r\n", at + 1))
    aText.replace(at, 2, "|");
  return aText;
}

}  // namespace vc::testing
