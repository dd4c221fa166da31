#pragma once
// Reading hexadecimal digits from untrusted text.

#include <cstdint>
#include <string_view>

namespace vc {

// The value of a text of 1 to 8 hexadecimal digits (no prefix, no blanks);
// -1 for anything else, a longer text included.
inline int64_t HexDigitsValue(std::string_view aDigits) {
  if (aDigits.empty() || aDigits.size() > 8) return -1;
  int64_t value = 0;
  for (char c : aDigits) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return -1;
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace vc
