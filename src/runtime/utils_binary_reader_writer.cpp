#include "runtime/utils_binary_reader_writer.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "runtime/utils_textconv.h"

namespace vc {

// ---- TCustomWriter -------------------------------------------------------

TCustomWriter::TCustomWriter() {
  fDataOrg = static_cast<uint8_t*>(std::calloc(kGrowth, 1));
  if (!fDataOrg) throw std::bad_alloc();
  fMaxSize = kGrowth;
}

TCustomWriter::~TCustomWriter() { std::free(fDataOrg); }

void TCustomWriter::InternalWrite(const void* aData, int64_t n) {
  if (n <= 0) return;
  if (fMaxSize - fSize < n) {
    const int64_t grow = n > 65535 ? n : kGrowth;
    int64_t newMax = 0;
    if (__builtin_add_overflow(fMaxSize, grow, &newMax)) throw std::bad_alloc();
    auto* p = static_cast<uint8_t*>(std::realloc(fDataOrg, static_cast<size_t>(newMax)));
    if (!p) throw std::bad_alloc();  // the old buffer and fSize stay as they were
    fDataOrg = p;
    fMaxSize = newMax;
  }
  std::memcpy(fDataOrg + fSize, aData, static_cast<size_t>(n));
  fSize += n;
}

void TCustomWriter::BeginToken(char, int64_t) {}
void TCustomWriter::EndToken(char) {}

std::string TCustomWriter::AsRawByteString() const {
  return std::string(reinterpret_cast<const char*>(fDataOrg), static_cast<size_t>(fSize));
}

std::vector<uint8_t> TCustomWriter::GetBytes() const { return std::vector<uint8_t>(fDataOrg, fDataOrg + fSize); }

// ---- TCustomReader -------------------------------------------------------

TCustomReader::TCustomReader(const void* aData, int64_t aSize, bool aOwns)
    : fData(static_cast<const uint8_t*>(aData)),
      fCursor(static_cast<const uint8_t*>(aData)),
      fSize(aData && aSize > 0 ? aSize : 0),
      fOwns(aOwns) {}

TCustomReader::~TCustomReader() {
  if (fOwns && fData) std::free(const_cast<uint8_t*>(fData));
}

void TCustomReader::InternalRead(void* aDest, int64_t n) {
  if (n < 0 || n > fSize - fPos) RaiseError("InternalRead: Insufficient data available");
  if (n == 0) return;
  std::memcpy(aDest, fCursor, static_cast<size_t>(n));
  fCursor += n;
  fPos += n;
}

void TCustomReader::InternalPeek(void* aDest, int64_t n) const {
  if (n < 0 || n > fSize - fPos) RaiseError("InternalPeek: Insufficient data available");
  if (n > 0) std::memcpy(aDest, fCursor, static_cast<size_t>(n));
}

void TCustomReader::InternalSkip(int64_t n) {
  if (n < 0 || n > fSize - fPos) RaiseError("InternalRead: Insufficient data available");
  fCursor += n;
  fPos += n;
}

void TCustomReader::EndToken(char) {}
void TCustomReader::BeginToken(char&, int64_t&) {}

char TCustomReader::ReadAnsiChar() { char v = 0; Read(v); return v; }
std::string TCustomReader::ReadAnsiString() { std::string v; ReadAnsiString(v, 0); return v; }
bool TCustomReader::ReadBoolean() { bool v = false; Read(v); return v; }
uint8_t TCustomReader::ReadByte() { uint8_t v = 0; Read(v); return v; }
uint32_t TCustomReader::ReadCardinal() { uint32_t v = 0; Read(v); return v; }
double TCustomReader::ReadExtended() { double v = 0; Read(v); return v; }
int32_t TCustomReader::ReadInteger() { int32_t v = 0; Read(v); return v; }
int64_t TCustomReader::ReadInt64() { int64_t v = 0; Read(v); return v; }
std::string TCustomReader::ReadRawByteString() { std::string v; ReadRawByteString(v, 0); return v; }
int8_t TCustomReader::ReadShortInt() { int8_t v = 0; Read(v); return v; }
float TCustomReader::ReadSingle() { float v = 0; Read(v); return v; }
int16_t TCustomReader::ReadSmallInt() { int16_t v = 0; Read(v); return v; }
char16_t TCustomReader::ReadWideChar() { char16_t v = 0; Read(v); return v; }
std::string TCustomReader::ReadString() { std::string v; Read(v); return v; }
uint16_t TCustomReader::ReadWord() { uint16_t v = 0; Read(v); return v; }
uint64_t TCustomReader::ReadUInt64() { uint64_t v = 0; Read(v); return v; }
std::u16string TCustomReader::ReadWideString() { return Utf8ToUtf16(ReadString()); }

// ---- TBinaryWriter -------------------------------------------------------

void TBinaryWriter::Put(char aKind, const void* aData, int64_t aSize) {
  BeginToken(aKind, aSize);
  InternalWrite(aData, aSize);
  EndToken(aKind);
}

void TBinaryWriter::WriteNull() {
  BeginToken('0', 0);
  EndToken('0');
}

void TBinaryWriter::Write(char aValue) { Put('a', &aValue, 1); }

void TBinaryWriter::WriteAnsiString(const std::string& aValue) {
  const std::string bytes = Utf8ToAnsi(aValue);
  Put('A', bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TBinaryWriter::Write(bool aValue) {
  const uint8_t b = aValue ? 1 : 0;
  Put('b', &b, 1);
}

void TBinaryWriter::Write(uint8_t aValue) { Put('B', &aValue, 1); }
void TBinaryWriter::Write(uint32_t aValue) { Put('c', &aValue, 4); }
void TBinaryWriter::Write(const void* aData, int64_t aSize) { Put('x', aData, aSize < 0 ? 0 : aSize); }
void TBinaryWriter::Write(double aValue) { Put('E', &aValue, 8); }
void TBinaryWriter::Write(int32_t aValue) { Put('i', &aValue, 4); }
void TBinaryWriter::Write(int64_t aValue) { Put('I', &aValue, 8); }

void TBinaryWriter::WriteRawByteString(const std::string& aValue) {
  Put('r', aValue.data(), static_cast<int64_t>(aValue.size()));
}

void TBinaryWriter::Write(int8_t aValue) { Put('S', &aValue, 1); }
void TBinaryWriter::Write(float aValue) { Put('f', &aValue, 4); }
void TBinaryWriter::Write(int16_t aValue) { Put('s', &aValue, 2); }
void TBinaryWriter::Write(char16_t aValue) { Put('w', &aValue, 2); }

void TBinaryWriter::Write(const std::string& aValue) {
  const std::u16string u = Utf8ToUtf16(aValue);
  Put('U', u.data(), static_cast<int64_t>(u.size() * 2));
}

void TBinaryWriter::Write(uint16_t aValue) { Put('m', &aValue, 2); }
void TBinaryWriter::Write(uint64_t aValue) { Put('C', &aValue, 8); }

// ---- TBinaryReader -------------------------------------------------------

char TBinaryReader::Begin(char aExpected, int64_t& aSize) {
  char token = aExpected;
  BeginToken(token, aSize);
  return token;
}

void TBinaryReader::Unconvertible(char aFound, char aExpected) const {
  RaiseError("Unable to convert \"%s\" to \"%s\"", {std::string(1, aFound), std::string(1, aExpected)});
}

bool TBinaryReader::ReadIntegral(char aFound, int64_t& aValue, bool& aUnsigned64) {
  aUnsigned64 = false;
  switch (aFound) {
    case 'B': { uint8_t v; InternalRead(&v, 1); aValue = v; return true; }
    case 'S': { int8_t v; InternalRead(&v, 1); aValue = v; return true; }
    case 'm': { uint16_t v; InternalRead(&v, 2); aValue = v; return true; }
    case 's': { int16_t v; InternalRead(&v, 2); aValue = v; return true; }
    case 'c': { uint32_t v; InternalRead(&v, 4); aValue = v; return true; }
    case 'i': { int32_t v; InternalRead(&v, 4); aValue = v; return true; }
    case 'I': { int64_t v; InternalRead(&v, 8); aValue = v; return true; }
    case 'C': { int64_t v; InternalRead(&v, 8); aValue = v; aUnsigned64 = true; return true; }
    default: return false;
  }
}

std::string TBinaryReader::ReadLimited(int64_t aSize, int64_t aLimit) {
  if (aSize < 0 || aSize > Remaining()) RaiseError("InternalRead: Insufficient data available");
  const int64_t take = (aLimit != 0 && aLimit < aSize) ? aLimit : aSize;
  std::string s(static_cast<size_t>(take), '\0');
  InternalRead(s.data(), take);
  // The rest of a limited value is skipped so the next value is read where it is.
  InternalSkip(aSize - take);
  return s;
}

void TBinaryReader::Read(char& aValue) {
  int64_t size = 0;
  const char t = Begin('a', size);
  if (t != 'a') Unconvertible(t, 'a');
  InternalRead(&aValue, 1);
  EndToken(t);
}

void TBinaryReader::ReadAnsiString(std::string& aValue, int64_t aLimit) {
  int64_t size = 0;
  const char t = Begin('A', size);
  if (t == 'A') {
    aValue = AnsiToUtf8(ReadLimited(size, aLimit));
  } else if (t == 'a') {
    char c;
    InternalRead(&c, 1);
    aValue = AnsiToUtf8(std::string(1, c));
  } else {
    Unconvertible(t, 'A');
  }
  EndToken(t);
}

void TBinaryReader::Read(bool& aValue) {
  int64_t size = 0;
  const char t = Begin('b', size);
  if (t != 'b') Unconvertible(t, 'b');
  uint8_t b;
  InternalRead(&b, 1);
  aValue = b != 0;
  EndToken(t);
}

void TBinaryReader::Read(uint8_t& aValue) {
  int64_t size = 0;
  const char t = Begin('B', size);
  if (t != 'B' && t != 'S') Unconvertible(t, 'B');
  InternalRead(&aValue, 1);
  EndToken(t);
}

void TBinaryReader::Read(uint32_t& aValue) {
  int64_t size = 0;
  const char t = Begin('c', size);
  switch (t) {
    case 'B': case 'S': { uint8_t v; InternalRead(&v, 1); aValue = v; break; }
    case 'm': case 's': { uint16_t v; InternalRead(&v, 2); aValue = v; break; }
    case 'c': case 'i': InternalRead(&aValue, 4); break;
    default: Unconvertible(t, 'c');
  }
  EndToken(t);
}

int64_t TBinaryReader::Read(void* aData, int64_t aSize) {
  int64_t size = aSize;
  const char t = Begin('x', size);
  if (t != 'x') Unconvertible(t, 'x');
  if (size < 0 || size > aSize)
    RaiseError("Stored data of %d bytes does not fit a buffer of %d bytes", {size, aSize});
  InternalRead(aData, size);
  EndToken(t);
  return size;
}

void TBinaryReader::Read(double& aValue) {
  int64_t size = 0;
  const char t = Begin('E', size);
  int64_t iv = 0;
  bool u64 = false;
  if (t == 'E') {
    InternalRead(&aValue, 8);
  } else if (t == 'f') {
    float f;
    InternalRead(&f, 4);
    aValue = f;
  } else if (ReadIntegral(t, iv, u64)) {
    aValue = u64 ? static_cast<double>(static_cast<uint64_t>(iv)) : static_cast<double>(iv);
  } else {
    Unconvertible(t, 'E');
  }
  EndToken(t);
}

void TBinaryReader::Read(int32_t& aValue) {
  int64_t size = 0;
  const char t = Begin('i', size);
  switch (t) {
    case 'B': { uint8_t v; InternalRead(&v, 1); aValue = v; break; }
    case 'S': { int8_t v; InternalRead(&v, 1); aValue = v; break; }
    case 'm': { uint16_t v; InternalRead(&v, 2); aValue = v; break; }
    case 's': { int16_t v; InternalRead(&v, 2); aValue = v; break; }
    case 'c': case 'i': InternalRead(&aValue, 4); break;
    default: Unconvertible(t, 'i');
  }
  EndToken(t);
}

void TBinaryReader::Read(int64_t& aValue) {
  int64_t size = 0;
  const char t = Begin('I', size);
  switch (t) {
    case 'B': { uint8_t v; InternalRead(&v, 1); aValue = v; break; }
    case 'm': { uint16_t v; InternalRead(&v, 2); aValue = v; break; }
    case 'c': { uint32_t v; InternalRead(&v, 4); aValue = v; break; }
    case 'S': { int8_t v; InternalRead(&v, 1); aValue = v; break; }
    case 's': { int16_t v; InternalRead(&v, 2); aValue = v; break; }
    case 'i': { int32_t v; InternalRead(&v, 4); aValue = v; break; }
    case 'C': case 'I': InternalRead(&aValue, 8); break;
    default: Unconvertible(t, 'I');
  }
  EndToken(t);
}

void TBinaryReader::ReadRawByteString(std::string& aValue, int64_t aLimit) {
  int64_t size = 0;
  const char t = Begin('r', size);
  if (t != 'r') Unconvertible(t, 'r');
  aValue = ReadLimited(size, aLimit);
  EndToken(t);
}

void TBinaryReader::Read(int8_t& aValue) {
  int64_t size = 0;
  const char t = Begin('S', size);
  if (t != 'B' && t != 'S') Unconvertible(t, 'S');
  InternalRead(&aValue, 1);
  EndToken(t);
}

void TBinaryReader::Read(float& aValue) {
  int64_t size = 0;
  const char t = Begin('f', size);
  int64_t iv = 0;
  bool u64 = false;
  if (t == 'f') {
    InternalRead(&aValue, 4);
  } else if (ReadIntegral(t, iv, u64)) {
    aValue = u64 ? static_cast<float>(static_cast<uint64_t>(iv)) : static_cast<float>(iv);
  } else {
    Unconvertible(t, 'f');
  }
  EndToken(t);
}

void TBinaryReader::Read(int16_t& aValue) {
  int64_t size = 0;
  const char t = Begin('s', size);
  switch (t) {
    case 'B': { uint8_t v; InternalRead(&v, 1); aValue = v; break; }
    case 'S': { int8_t v; InternalRead(&v, 1); aValue = v; break; }
    case 'm': case 's': InternalRead(&aValue, 2); break;
    default: Unconvertible(t, 's');
  }
  EndToken(t);
}

void TBinaryReader::Read(char16_t& aValue) {
  int64_t size = 0;
  const char t = Begin('w', size);
  if (t == 'a') {
    uint8_t b;
    InternalRead(&b, 1);
    aValue = b;
  } else if (t == 'w') {
    InternalRead(&aValue, 2);
  } else {
    Unconvertible(t, 'w');
  }
  EndToken(t);
}

void TBinaryReader::ReadWideStringSlot(std::u16string&) {
  RaiseError("Abstract error: use ReadWideString");
}

void TBinaryReader::Read(std::string& aValue) {
  int64_t size = 0;
  const char t = Begin('U', size);
  switch (t) {
    case 'A': aValue = AnsiToUtf8(ReadLimited(size, 0)); break;
    case 'U':
    case 'W': {
      const std::string bytes = ReadLimited(size, 0);
      std::u16string u(bytes.size() / 2, u'\0');
      if (!u.empty()) std::memcpy(u.data(), bytes.data(), u.size() * 2);
      aValue = Utf16ToUtf8(u);
      break;
    }
    case 'a': {
      char c;
      InternalRead(&c, 1);
      aValue = AnsiToUtf8(std::string(1, c));
      break;
    }
    case 'w': {
      char16_t c;
      InternalRead(&c, 2);
      aValue = Utf16ToUtf8(std::u16string(1, c));
      break;
    }
    default: Unconvertible(t, 'U');
  }
  EndToken(t);
}

void TBinaryReader::Read(uint16_t& aValue) {
  int64_t size = 0;
  const char t = Begin('m', size);
  switch (t) {
    case 'B': case 'S': { uint8_t v; InternalRead(&v, 1); aValue = v; break; }
    case 'm': case 's': InternalRead(&aValue, 2); break;
    default: Unconvertible(t, 'm');
  }
  EndToken(t);
}

void TBinaryReader::Read(uint64_t& aValue) {
  int64_t size = 0;
  const char t = Begin('C', size);
  switch (t) {
    case 'B': case 'S': { uint8_t v; InternalRead(&v, 1); aValue = v; break; }
    case 'm': case 's': { uint16_t v; InternalRead(&v, 2); aValue = v; break; }
    case 'c': case 'i': { uint32_t v; InternalRead(&v, 4); aValue = v; break; }
    case 'C': case 'I': InternalRead(&aValue, 8); break;
    default: Unconvertible(t, 'C');
  }
  EndToken(t);
}

void TBinaryReader::ReadNull() {
  int64_t size = 0;
  const char t = Begin('0', size);
  if (t != '0') Unconvertible(t, '0');
  EndToken(t);
}

}  // namespace vc
