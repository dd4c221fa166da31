#pragma once
// The stored form of an in-memory ini file inside a project block: the
// ini text in UTF-16 little-endian, beginning with the byte-order mark
// FF FE. Replacing the content this way does not report a change.

#include <cstdint>
#include <string>

namespace vc {

class TMemIniFile;
class TStream;

struct TMemIniFileHelper {
  // Reads the rest of the stream as UTF-16LE text (a leading byte-order
  // mark is skipped, an odd last byte ignored, a lone surrogate read as
  // U+FFFD) and replaces the content with it.
  static void LoadFromStream(TMemIniFile& aIni, TStream& aStream);
  // Writes the byte-order mark and the text at the stream's position.
  static void SaveToStream(const TMemIniFile& aIni, TStream& aStream);
  static void SetText(TMemIniFile& aIni, const std::string& aText);
  static std::string GetText(const TMemIniFile& aIni);
};

}  // namespace vc
