/*
 * Frames binary values as tokens and keeps integers, strings and string lists in streams and text
 * files. The serializer and deserializer add the head and end mark around a payload, so reads must
 * follow the order of the writes. The stream helpers build on one another: a list is a count and
 * its strings, a string is a count and its UTF-16 units, and both counts pass through the integer
 * helpers. These stream forms carry no type mark, so the reader must know what comes next.
 */
#include "runtime/utils_serialization.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "runtime/utils_textconv.h"

namespace vc {

namespace {
// Both BeginToken methods ask this, so writer and reader agree on which kinds carry four size
// bytes; a change here alters the stored layout.
bool HasSize(char aKind) {
  return aKind == 'A' || aKind == 'U' || aKind == 'W' || aKind == 'r' || aKind == 'x';
}

// Empty input still gets one byte, because malloc(0) may return null, which would pass for
// exhausted memory.
void* CopyBlock(const void* aData, size_t aSize) {
  void* p = std::malloc(aSize ? aSize : 1);
  if (!p) throw std::bad_alloc();
  if (aSize) std::memcpy(p, aData, aSize);
  return p;
}
}  // namespace

// A 'U' value of 5 bytes starts as 55 05 00 00 00; for kinds without a size aSize is ignored.
void TBinarySerializer::BeginToken(char aKind, int64_t aSize) {
  InternalWrite(&aKind, 1);
  if (HasSize(aKind)) {
    if (aSize < 0 || aSize > int64_t(UINT32_MAX))
      RaiseError("Value of %d bytes is too large for its 32-bit size", {aSize});
    const uint32_t size = static_cast<uint32_t>(aSize);
    InternalWrite(&size, 4);
  }
}

void TBinarySerializer::EndToken(char) {
  const char bar = '|';
  InternalWrite(&bar, 1);
}

TBinaryDeSerializer::TBinaryDeSerializer(const std::string& aBytes)
    : TBinaryReader(CopyBlock(aBytes.data(), aBytes.size()), static_cast<int64_t>(aBytes.size()), true) {}

TBinaryDeSerializer::TBinaryDeSerializer(const std::vector<uint8_t>& aBytes)
    : TBinaryReader(CopyBlock(aBytes.data(), aBytes.size()), static_cast<int64_t>(aBytes.size()), true) {}

// For kinds without a stored size aSize keeps the caller's value.
void TBinaryDeSerializer::BeginToken(char& aKind, int64_t& aSize) {
  InternalRead(&aKind, 1);
  if (HasSize(aKind)) {
    uint32_t size = 0;
    InternalRead(&size, 4);
    aSize = size;
  }
}

// A payload read too short usually shows up here, since a payload byte then stands where the bar
// belongs.
void TBinaryDeSerializer::EndToken(char) {
  char c = 0;
  InternalRead(&c, 1);
  if (c != '|') RaiseError("Expecting \"|\"");
}

char TBinaryDeSerializer::NextTokenType() const {
  char c = 0;
  InternalPeek(&c, 1);
  return c;
}

// ---- stream helpers ------------------------------------------------------

void WriteAt(TStream& aStream, const void* aBuffer, int64_t aCount, int64_t aPosition) {
  // Restoring the position lets a caller fill in an earlier field and go on writing where it was.
  const int64_t pos = aStream.Position();
  aStream.SetPosition(aPosition);
  aStream.WriteBuffer(aBuffer, aCount);
  aStream.SetPosition(pos);
}

int64_t WriteStreamInteger(TStream& aStream, int32_t aValue) {
  aStream.WriteBuffer(&aValue, 4);
  return 4;
}

// The count is in code units, not characters or bytes: U+1F600 is stored as count 2 and four
// bytes.
void WriteStreamString(TStream& aStream, const std::string& aValue) {
  const std::u16string u = Utf8ToUtf16(aValue);
  if (u.size() > size_t(INT32_MAX)) throw EWriteException("String too long for its 32-bit count");
  WriteStreamInteger(aStream, static_cast<int32_t>(u.size()));
  if (!u.empty()) aStream.WriteBuffer(u.data(), static_cast<int64_t>(u.size() * 2));
}

int32_t ReadStreamInteger(TStream& aStream) {
  int32_t v = 0;
  aStream.ReadBuffer(&v, 4);
  return v;
}

std::string ReadStreamString(TStream& aStream) {
  const int32_t count = ReadStreamInteger(aStream);
  if (count < 0) throw EReadException("Invalid string length");
  // Checked before the string is allocated, so a damaged count does not first claim gigabytes. The
  // product is 64-bit because doubling a count above 1073741823 overflows 32 bits.
  aStream.CheckRemaining(int64_t(count) * 2);
  std::u16string u(static_cast<size_t>(count), u'\0');
  if (count > 0) aStream.ReadBuffer(u.data(), int64_t(count) * 2);
  return Utf16ToUtf8(u);
}

void SaveStringsToStream(const TStringList& aList, TStream& aStream) {
  if (aList.size() > size_t(INT32_MAX)) throw EWriteException("Too many strings for a 32-bit count");
  WriteStreamInteger(aStream, static_cast<int32_t>(aList.size()));
  for (const std::string& s : aList) WriteStreamString(aStream, s);
}

// The old entries go first, so a load that fails leaves the list empty or with the strings read so
// far.
void LoadStringsFromStream(TStringList& aList, TStream& aStream) {
  aList.clear();
  const int32_t count = ReadStreamInteger(aStream);
  if (count < 0) throw EReadException("Invalid string count");
  // Every string takes at least its 4-byte count.
  aStream.CheckRemaining(int64_t(count) * 4);
  aList.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) aList.push_back(ReadStreamString(aStream));
}

void SaveStringsUTF8(const TStringList& aList, const std::string& aFileName) {
  std::string text;
  for (size_t i = 0; i < aList.size(); ++i) {
    if (i) text += "\r\n";
    text += aList[i];
  }
  TBytesStream m(text);
  m.SaveToFile(aFileName);
}

// Empty lines in the middle are kept: "a\r\n\r\nb" gives "a", "" and "b".
TStringList SplitLines(const std::string& aText) {
  TStringList lines;
  size_t start = 0;
  size_t i = 0;
  while (i < aText.size()) {
    const char c = aText[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(aText.substr(start, i - start));
      // Steps onto the LF of a CR LF pair, so that the pair ends one line and not two.
      if (c == '\r' && i + 1 < aText.size() && aText[i + 1] == '\n') ++i;
      start = i + 1;
    }
    ++i;
  }
  if (start < aText.size()) lines.push_back(aText.substr(start));
  return lines;
}

void LoadStringsUTF8(TStringList& aList, const std::string& aFileName) {
  TMemoryStream m;
  m.LoadFromFile(aFileName);
  const std::vector<uint8_t>& b = m.Bytes();
  std::string text;
  if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    text.assign(b.begin() + 3, b.end());
  } else if (b.size() >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
    const bool le = b[0] == 0xFF;
    // An odd byte at the end is dropped by the division.
    std::u16string u((b.size() - 2) / 2, u'\0');
    for (size_t i = 0; i < u.size(); ++i) {
      const uint8_t x = b[2 + 2 * i], y = b[3 + 2 * i];
      u[i] = static_cast<char16_t>(le ? (x | (y << 8)) : ((x << 8) | y));
    }
    text = Utf16ToUtf8(u);
  } else {
    text.assign(b.begin(), b.end());
  }
  // The list is replaced only after the file is read and decoded, so an exception before this
  // leaves it unchanged.
  aList = SplitLines(text);
}

void StringsAddFmt(TStringList& aList, const std::string& aFormat, const TVarRecs& aArgs) {
  aList.push_back(Format(aFormat, aArgs));
}

}  // namespace vc
