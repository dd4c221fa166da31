#pragma once
// Small helpers of the metric-table tests: table bytes built field by
// field, a table's saved bytes, and checks of raised messages.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "fontdata/font_stream_helpers.h"
#include "fontdata/table_base.h"
#include "runtime/streams_stream.h"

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
