#pragma once
// Byte helpers shared by the table tests.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "fontdata/table_base.h"

namespace vc::testing {

// Big-endian bytes of values of the given byte widths: {{2, 1}, {4, 14}}.
inline std::string BE(std::initializer_list<std::pair<int, int64_t>> aFields) {
  std::string out;
  for (const auto& [width, value] : aFields)
    for (int i = width - 1; i >= 0; --i) out += static_cast<char>((uint64_t(value) >> (8 * i)) & 0xFF);
  return out;
}

inline std::string Saved(const TFontTable& aTable) {
  TMemoryStream stream;
  aTable.SaveToStream(stream);
  return std::string(stream.Bytes().begin(), stream.Bytes().end());
}

inline void Load(TFontTable& aTable, const std::string& aBytes) {
  TBytesStream stream(aBytes);
  aTable.LoadFromStream(stream);
}

}  // namespace vc::testing
