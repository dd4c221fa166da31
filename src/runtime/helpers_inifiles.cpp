/*
 * Converts between the UTF-8 text of an in-memory ini file and its UTF-16 little-endian form in a
 * stream.
 */
#include "runtime/helpers_inifiles.h"

#include <vector>

#include "runtime/mem_ini_file.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_textconv.h"

namespace vc {

void TMemIniFileHelper::LoadFromStream(TMemIniFile& aIni, TStream& aStream) {
  const int64_t count = aStream.Remaining();
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  // An empty remainder skips the read and sets an empty text.
  if (count > 0) aStream.ReadBuffer(bytes.data(), count);
  std::u16string units;
  units.reserve(bytes.size() / 2);
  // The bytes 41 00 become U+0041, and a leading FF FE becomes 0xFEFF, which is erased below.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) units.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
  if (!units.empty() && units[0] == 0xFEFF) units.erase(0, 1);
  aIni.SetText(Utf16ToUtf8(units));
}

void TMemIniFileHelper::SaveToStream(const TMemIniFile& aIni, TStream& aStream) {
  const std::u16string units = Utf8ToUtf16(aIni.GetText());
  std::vector<uint8_t> bytes{0xFF, 0xFE};
  bytes.reserve(2 + 2 * units.size());
  // The low byte goes first, matching the mark FF FE already placed in front.
  for (char16_t u : units) {
    bytes.push_back(static_cast<uint8_t>(u));
    bytes.push_back(static_cast<uint8_t>(u >> 8));
  }
  aStream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TMemIniFileHelper::SetText(TMemIniFile& aIni, const std::string& aText) { aIni.SetText(aText); }

std::string TMemIniFileHelper::GetText(const TMemIniFile& aIni) { return aIni.GetText(); }

}  // namespace vc
