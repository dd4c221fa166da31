#pragma once
// Small helpers of the metric-table tests: table bytes built field by
// field, a table's saved bytes, and checks of raised messages.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "fontdata/font_stream_helpers.h"
#include "fontdata/table_base.h"
#include "runtime/streams_stream.h"
#include "support/temp_folder.h"

namespace vc::testing {

// Big-endian table bytes, appended field by field.
class TBytes {
public:
  TBytes& U16(uint16_t v) {
    fBytes += static_cast<char>(v >> 8);
    fBytes += static_cast<char>(v & 0xFF);
    return *this;
  }
  TBytes& U32(uint32_t v) { return U16(static_cast<uint16_t>(v >> 16)).U16(static_cast<uint16_t>(v)); }
  TBytes& Text(const std::string& aText) {
    fBytes += aText;
    return *this;
  }
  const std::string& Str() const { return fBytes; }
  operator const std::string&() const { return fBytes; }

private:
  std::string fBytes;
};

inline std::string SavedBytes(const TFontTable& aTable) {
  TMemoryStream stream;
  aTable.SaveToStream(stream);
  return std::string(stream.Bytes().begin(), stream.Bytes().end());
}

inline void LoadBytes(TFontTable& aTable, const std::string& aBytes) {
  TBytesStream stream(aBytes);
  aTable.LoadFromStream(stream);
}

// Lower-case hex digits of the bytes.
inline std::string ToHex(const std::string& aBytes) {
  static const char* kDigits = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : aBytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}


// Runs aAction and expects a FontException with exactly aMessage.
inline void ExpectFontException(const std::function<void()>& aAction, const std::string& aMessage) {
  try {
    aAction();
    ADD_FAILURE() << "no FontException, expected \"" << aMessage << "\"";
  } catch (const FontException& e) {
    EXPECT_EQ(e.Message(), aMessage);
  }
}

}  // namespace vc::testing
