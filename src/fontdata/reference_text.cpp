/*
 * Turns raw reference files into UTF-8 text and supplies the field parsers for it. Bytes come in
 * through ReadFileBytes or ReadStreamBytes and go through DecodeTextBytes before being cut,
 * trimmed and converted. The functions keep no state between calls.
 */
#include "fontdata/reference_text.h"

#include <sys/stat.h>

#include "runtime/streams_stream.h"
#include "runtime/utils_textconv.h"

namespace vc {

std::string DecodeTextBytes(std::string_view aBytes, TDefaultTextEncoding aDefault) {
  auto byteAt = [&](size_t i) { return static_cast<unsigned char>(aBytes[i]); };
  if (aBytes.size() >= 3 && byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF)
    return std::string(aBytes.substr(3));
  if (aBytes.size() >= 2 && ((byteAt(0) == 0xFF && byteAt(1) == 0xFE) || (byteAt(0) == 0xFE && byteAt(1) == 0xFF))) {
    const bool little = byteAt(0) == 0xFF;
    std::u16string units;
    units.reserve(aBytes.size() / 2);
    // Starts behind the mark and takes whole pairs only, so an odd last byte is dropped. With FF
    // FE 41 00 the one pair gives lo 0x41 and hi 0, which is "A".
    for (size_t i = 2; i + 1 < aBytes.size(); i += 2) {
      const unsigned lo = little ? byteAt(i) : byteAt(i + 1);
      const unsigned hi = little ? byteAt(i + 1) : byteAt(i);
      units.push_back(static_cast<char16_t>(hi << 8 | lo));
    }
    return Utf16ToUtf8(units);
  }
  // Passed through as it is; the bytes are not checked for valid UTF-8.
  if (aDefault == TDefaultTextEncoding::teUtf8) return std::string(aBytes);
  // Pure ASCII needs no conversion (the Unicode database files are ASCII).
  bool ascii = true;
  for (char c : aBytes)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  return ascii ? std::string(aBytes) : AnsiToUtf8(aBytes);
}

std::string ReadStreamBytes(TStream& aStream) {
  const int64_t remaining = aStream.Remaining();
  std::string bytes(static_cast<size_t>(remaining), '\0');
  if (remaining > 0) aStream.ReadBuffer(bytes.data(), remaining);
  return bytes;
}

std::string ReadFileBytes(const std::string& aFileName) {
  TFileStream stream(aFileName, TFileMode::fmOpenRead);
  return ReadStreamBytes(stream);
}

bool ReferenceFileExists(const std::string& aFileName) {
  struct stat st {};
  // stat follows links, so a link to a regular file passes while a directory does not.
  return !aFileName.empty() && ::stat(aFileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int32_t HexTextToInt(std::string_view aText) {
  // Eight digits fill 32 bits exactly, so the shift below never pushes out a digit.
  if (aText.empty() || aText.size() > 8) return -1;
  uint32_t v = 0;
  for (char c : aText) {
    unsigned d;
    if (c >= '0' && c <= '9') d = unsigned(c - '0');
    else if (c >= 'A' && c <= 'F') d = unsigned(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') d = unsigned(c - 'a' + 10);
    else return -1;
    // "1F" gives 1 and then 1 * 16 + 15 = 31.
    v = v << 4 | d;
  }
  return static_cast<int32_t>(v);
}

// Called repeatedly to walk a line: "0041;A;Lu" with ";" returns "0041" and leaves "A;Lu". An
// exhausted text returns empty fields, which look the same as fields that were empty in the file.
std::string CutField(std::string& aText, std::string_view aSeparator) {
  const size_t p = aText.find(aSeparator);
  std::string field;
  if (p == std::string::npos) {
    field.swap(aText);
    aText.clear();
  } else {
    field = aText.substr(0, p);
    aText.erase(0, p + aSeparator.size());
  }
  return field;
}

// The result points into the caller's text and must not outlive it. Control characters count as
// blanks too; the unsigned comparison keeps UTF-8 bytes from 0x80 up from being trimmed as
// negative values.
std::string_view TrimView(std::string_view aText) {
  size_t b = 0, e = aText.size();
  while (b < e && static_cast<unsigned char>(aText[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(aText[e - 1]) <= ' ') --e;
  return aText.substr(b, e - b);
}

std::string TrimLeftText(std::string_view aText) {
  size_t b = 0;
  while (b < aText.size() && static_cast<unsigned char>(aText[b]) <= ' ') ++b;
  return std::string(aText.substr(b));
}

// Independent of the locale, and multi-byte UTF-8 sequences come through intact.
std::string AsciiUpper(std::string_view aText) {
  std::string s(aText);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

std::string AsciiLower(std::string_view aText) {
  std::string s(aText);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

}  // namespace vc
