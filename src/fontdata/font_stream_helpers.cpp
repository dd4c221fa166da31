/*
 * Converts between C++ values and their byte forms in a stream, in a big-endian family built on
 * ReadBE and WriteBE and a little-endian family built on ReadLE and WriteLE. Integer writers take
 * 64-bit arguments, so a value too large for its field reaches the range check and throws instead
 * of being cut. Text is UTF-8 in memory and is converted to UTF-16 or ANSI before its length is
 * checked or written. Conversions, checksum and search-header helpers complete the set, and
 * TOffsets combines them: Finalize picks the short or long offset form that Size and
 * SaveToFontStream then follow.
 */
#include "fontdata/font_stream_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

#include "runtime/utils_numbers.h"
#include "runtime/utils_textconv.h"

namespace vc {

void RaiseFontException(const std::string& aMsg) { throw FontException(aMsg); }

void RaiseFontExceptionFmt(const std::string& aMsg, const TVarRecs& aArgs) {
  throw FontException(Format(aMsg, aArgs));
}

namespace {

[[noreturn]] void DoesNotFit(const char* aWhat, int64_t aValue) {
  throw EWriteException(Format("Value %d does not fit %s", {aValue, aWhat}));
}

void CheckRange(int64_t v, int64_t lo, int64_t hi, const char* what) {
  if (v < lo || v > hi) DoesNotFit(what, v);
}

template <size_t N>
void ReadBytes(TStream& s, uint8_t (&b)[N]) {
  s.ReadBuffer(b, N);
}

// Shifts the bytes in from the most significant end without extending the sign; callers restore it
// by casting to the exact width. FF FE read with n = 2 gives 65534, which ReadInt16BE turns into
// -2. The buffer limits n to 8.
uint64_t ReadBE(TStream& s, int n) {
  uint8_t b[8];
  s.ReadBuffer(b, n);
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | b[i];
  return v;
}

// Fills the buffer from its last byte backwards and keeps the low n bytes of v, so a negative
// number cast to uint64_t comes out in two's complement. Higher bytes are dropped silently;
// callers check the range first.
void WriteBE(TStream& s, uint64_t v, int n) {
  uint8_t b[8];
  for (int i = n - 1; i >= 0; --i) {
    b[i] = static_cast<uint8_t>(v & 0xFF);
    v >>= 8;
  }
  s.WriteBuffer(b, n);
}

// Copies the bytes in the host's own order, so the little-endian layout holds on a little-endian
// host.
template <class T>
T ReadLE(TStream& s) {
  T v;
  s.ReadBuffer(&v, sizeof v);
  return v;
}

template <class T>
void WriteLE(TStream& s, T v) {
  s.WriteBuffer(&v, sizeof v);
}

std::string DecodeUtf16BE(const uint8_t* bytes, size_t units) {
  // Names and most other texts are ASCII: their bytes are taken as they are.
  size_t ascii = 0;
  while (ascii < units && bytes[2 * ascii] == 0 && bytes[2 * ascii + 1] < 0x80) ++ascii;
  // Also true for zero units, which gives an empty string.
  if (ascii == units) {
    std::string out(units, '\0');
    for (size_t i = 0; i < units; ++i) out[i] = static_cast<char>(bytes[2 * i + 1]);
    return out;
  }
  std::u16string u(units, u'\0');
  for (size_t i = 0; i < units; ++i) u[i] = static_cast<char16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
  return Utf16ToUtf8(u);
}

// Reads aCount bytes of UTF-16BE text (aCount / 2 units decoded) through a
// buffer on the stack where they fit.
std::string ReadUtf16BE(TStream& s, size_t aCount) {
  if (aCount == 0) return {};
  uint8_t small[256];
  std::vector<uint8_t> large;
  uint8_t* bytes = small;
  if (aCount > sizeof small) {
    large.resize(aCount);
    bytes = large.data();
  }
  s.ReadBuffer(bytes, static_cast<int64_t>(aCount));
  // With an odd aCount the last byte has been read but is not decoded, so the stream still ends up
  // behind the whole field.
  return DecodeUtf16BE(bytes, aCount / 2);
}

void WriteUtf16BE(TStream& s, const std::u16string& u) {
  std::vector<uint8_t> b(u.size() * 2);
  for (size_t i = 0; i < u.size(); ++i) {
    b[2 * i] = static_cast<uint8_t>(u[i] >> 8);
    b[2 * i + 1] = static_cast<uint8_t>(u[i] & 0xFF);
  }
  if (!b.empty()) s.WriteBuffer(b.data(), static_cast<int64_t>(b.size()));
}

}  // namespace

// ---- tags ----------------------------------------------------------------

TTag::TTag(std::string_view aText) {
  // Text beyond four characters is cut off, and shorter text keeps its real length until PadTag
  // fills it with spaces.
  fLength = static_cast<uint8_t>(std::min<size_t>(aText.size(), 4));
  std::memcpy(fChars.data(), aText.data(), fLength);
}

void TTag::Append(char aChar) {
  // A fifth character is dropped without an error.
  if (fLength < 4) fChars[fLength++] = aChar;
}

// Equality and order both go through the packed number, with the first character in the highest
// byte, so tags sort by unsigned character codes from left to right.
bool operator==(const TTag& a, const TTag& b) { return TagToULong(a) == TagToULong(b); }

std::strong_ordering operator<=>(const TTag& a, const TTag& b) { return TagToULong(a) <=> TagToULong(b); }

TTag PadTag(const TTag& t) {
  TTag r = t;
  while (r.Length() < 4) r.Append(' ');
  return r;
}

std::string TagToString(const TTag& t) { return PadTag(t).Raw(); }

// Padding first keeps substr in range for short tags: "ss07" gives "07", and "ss7" gives "7" and a
// space.
std::string TagNumberPart(const TTag& t) { return TagToString(t).substr(2, 2); }

TTag StringToTag(std::string_view s) { return PadTag(TTag(s)); }
TTag StringToTagEx(std::string_view s) { return StringToTag(s); }

uint32_t TagToULong(const TTag& t) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(t[i]);
  return v;
}

// The lowest byte becomes the first character, so 0x64636261 gives "abcd", while TagToULong packs
// "abcd" as 0x61626364.
TTag ULongToTag(uint32_t v) {
  TTag t;
  for (int i = 0; i < 4; ++i) t.Append(static_cast<char>((v >> (8 * i)) & 0xFF));
  return t;
}

bool SameTag(const TTag& a, const TTag& b) { return TagToULong(a) == TagToULong(b); }
int CompareTags(const TTag& a, const TTag& b) { return CompareInt(TagToULong(a), TagToULong(b)); }

// ---- TFixedRec -----------------------------------------------------------

TFixedRec TFixedRec::FromInt32(int32_t v) {
  // The high half is the signed whole part and the low half a fraction that is added to it. -1.5
  // is 0xFFFE8000: Major is -2 and Minor 0x8000, thus -2 + 0.5.
  TFixedRec r;
  r.Major = static_cast<int16_t>(static_cast<uint32_t>(v) >> 16);
  r.Minor = static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFF);
  return r;
}

void TFixedRec::SetValue(double x) { *this = FromInt32(DoubleToFixed(x)); }

int32_t TFixedRec::GetMinor() const {
  // Minor counts 65536ths and the result thousandths, hence the division by 65.536: 0x8000 gives
  // 500. 0xFFFF rounds to 1000, which would need a fourth digit, so it is held at 999.
  const int64_t r = RoundToInt(Minor / 65.536);
  return r >= 1000 ? 999 : static_cast<int32_t>(r);
}

void TFixedRec::SetMinor(int32_t n) {
  // Values outside 0 to 999 become 0 rather than the nearest limit. The largest accepted one, 999,
  // gives 65470 and still fits 16 bits.
  if (n < 0 || n > 999) n = 0;
  Minor = static_cast<uint16_t>(RoundToInt(n * 65.536) & 0xFFFF);
}

std::string TFixedRec::ToFontVersionString() const {
  // The fraction is padded to three digits, so 5 thousandths after a Major of 1 read "1.005" and
  // not "1.5".
  return Format("%d.%.3d", {Major, GetMinor()});
}

std::string TFixedRec::ToStringDec() const {
  if (GetIsMin()) return "-INF";
  if (GetIsMax()) return "INF";
  return FloatToStrInvariant(GetValue());
}

std::string TFixedRec::ToStringUI() const {
  if (GetIsMin()) return "-INF";
  if (GetIsMax()) return "INF";
  return FloatToDisplayStr(GetValue(), true);
}

// ---- big-endian family -------------------------------------------------

uint8_t ReadByte(TStream& s) { return static_cast<uint8_t>(ReadBE(s, 1)); }
uint8_t ReadUInt8(TStream& s) { return ReadByte(s); }
uint8_t ReadUInt8Ex(TStream& s) { return ReadByte(s); }
int16_t ReadInt16BE(TStream& s) { return static_cast<int16_t>(ReadBE(s, 2)); }
int16_t ReadFWord(TStream& s) { return ReadInt16BE(s); }
uint16_t ReadUInt16BE(TStream& s) { return static_cast<uint16_t>(ReadBE(s, 2)); }
uint16_t ReadUFWord(TStream& s) { return ReadUInt16BE(s); }
uint32_t ReadUInt24BE(TStream& s) { return static_cast<uint32_t>(ReadBE(s, 3)); }
int32_t ReadInt32BE(TStream& s) { return static_cast<int32_t>(ReadBE(s, 4)); }
int32_t ReadLongBE(TStream& s) { return ReadInt32BE(s); }
uint32_t ReadUInt32BE(TStream& s) { return static_cast<uint32_t>(ReadBE(s, 4)); }
int64_t ReadInt64BE(TStream& s) { return static_cast<int64_t>(ReadBE(s, 8)); }
double ReadF2Dot14(TStream& s) { return F2Dot14ToDouble(ReadInt16BE(s)); }

uint32_t ReadUIntN(TStream& s, int n) {
  // Checked before ReadBE, which trusts n to fit its buffer.
  if (n < 1 || n > 4) throw EReadException(Format("Invalid integer size %d", {n}));
  return static_cast<uint32_t>(ReadBE(s, n));
}

// Codes below 253 are the value itself. 253 announces a full 16-bit value, 255 a byte added to 253
// (253 to 508) and 254 a byte added to 506 (506 to 761). The two byte ranges overlap, so 506 to
// 508 can arrive in either form.
uint16_t Read255UInt16(TStream& s) {
  const uint8_t code = ReadByte(s);
  switch (code) {
    case 253: return ReadUInt16BE(s);
    case 255: return static_cast<uint16_t>(ReadByte(s) + 253);
    case 254: return static_cast<uint16_t>(ReadByte(s) + 506);
    default: return code;
  }
}

uint32_t ReadUIntBase128(TStream& s) {
  uint32_t acc = 0;
  for (int i = 0; i < 5; ++i) {
    const uint8_t b = ReadByte(s);
    // A first byte of 0x80 would be a leading zero group, which the format forbids. The mask tests
    // the top seven bits before the shift, since those would be lost from the 32-bit result.
    if ((i == 0 && b == 0x80) || (acc & 0xFE000000u) != 0) throw Exception("Invalid UintBase128-encoded");
    // Seven bits per byte, high group first: 81 00 gives 1, then 1 * 128 + 0 = 128. The clear top
    // bit of the second byte ends the number.
    acc = (acc << 7) | (b & 0x7F);
    if ((b & 0x80) == 0) return acc;
  }
  throw Exception("Invalid UintBase128-encoded");
}

TTag ReadTag(TStream& s) {
  uint8_t b[4];
  ReadBytes(s, b);
  TTag t;
  for (uint8_t c : b) t.Append(static_cast<char>(c));
  return t;
}

std::string ReadWideStringBE(TStream& s) {
  // The prefix counts bytes, not characters.
  const uint16_t len = ReadUInt16BE(s);
  s.CheckRemaining(len);
  return ReadUtf16BE(s, len);
}

std::string ReadWideCharsBE(TStream& s, int32_t byteLength) {
  // Just the low 16 bits of byteLength count, and an odd length is rounded down before reading: 7
  // consumes 6 bytes and leaves the seventh in the stream, unlike ReadWideStringBE.
  const size_t units = static_cast<uint16_t>(byteLength) / 2;
  s.CheckRemaining(static_cast<int64_t>(units * 2));
  return ReadUtf16BE(s, units * 2);
}

void ReadMemoryStream(TStream& s, TMemoryStream& aTarget) {
  const uint32_t count = ReadUInt32BE(s);
  // Checked before Clear, so a count that fails here leaves aTarget as it was.
  s.CheckRemaining(count);
  aTarget.Clear();
  // CopyFrom moves the bytes in blocks of 1 MiB; a count of 0 copies nothing.
  if (count > 0) aTarget.CopyFrom(s, count);
}

void ReadIntegerListBE(TIntegerList& aList, TStream& s) {
  aList.Clear();
  const int32_t count = ReadInt32BE(s);
  if (count < 0) throw EReadException("Invalid integer list count");
  // The product is formed in 64 bits because a count above 536870911 times 4 would overflow
  // int32_t. The list is already empty if this fails.
  s.CheckRemaining(int64_t(count) * 4);
  for (int32_t i = 0; i < count; ++i) aList.Add(ReadInt32BE(s));
}

void WriteByte(TStream& s, int64_t v) {
  CheckRange(v, 0, 255, "a byte");
  WriteBE(s, static_cast<uint64_t>(v), 1);
}
void WriteUInt8(TStream& s, int64_t v) { WriteByte(s, v); }
void WriteUInt8Ex(TStream& s, int64_t v) { WriteByte(s, v); }
void WriteUInt8Alt(TStream& s, int64_t v) { WriteByte(s, v); }

void WriteInt16BE(TStream& s, int64_t v) {
  CheckRange(v, INT16_MIN, INT16_MAX, "a signed 16-bit field");
  WriteBE(s, static_cast<uint64_t>(v), 2);
}
void WriteFWord(TStream& s, int64_t v) { WriteInt16BE(s, v); }

void WriteUInt16BE(TStream& s, int64_t v) {
  CheckRange(v, 0, UINT16_MAX, "an unsigned 16-bit field");
  WriteBE(s, static_cast<uint64_t>(v), 2);
}
void WriteUFWord(TStream& s, int64_t v) { WriteUInt16BE(s, v); }

void WriteUInt24BE(TStream& s, int64_t v) {
  CheckRange(v, 0, 0xFFFFFF, "an unsigned 24-bit field");
  WriteBE(s, static_cast<uint64_t>(v), 3);
}

void WriteInt32BE(TStream& s, int64_t v) {
  CheckRange(v, INT32_MIN, INT32_MAX, "a signed 32-bit field");
  WriteBE(s, static_cast<uint64_t>(v), 4);
}
void WriteLongBE(TStream& s, int64_t v) { WriteInt32BE(s, v); }

void WriteUInt32BE(TStream& s, int64_t v) {
  CheckRange(v, 0, UINT32_MAX, "an unsigned 32-bit field");
  WriteBE(s, static_cast<uint64_t>(v), 4);
}

void WriteInt64BE(TStream& s, int64_t v) { WriteBE(s, static_cast<uint64_t>(v), 8); }
// Out-of-range input is clamped here, so 2.5 is stored as 0x7FFF, whereas WriteFixed throws
// through DoubleToFixed.
void WriteF2Dot14(TStream& s, double x) { WriteBE(s, DoubleToF2Dot14(x), 2); }
void WriteFixed(TStream& s, double x) { WriteBE(s, static_cast<uint32_t>(DoubleToFixed(x)), 4); }

void WriteUIntN(TStream& s, int64_t v, int n) {
  // Zero and negative sizes are written as one byte, while ReadUIntN rejects them.
  if (n < 2) n = 1;
  if (n > 4) throw EWriteException(Format("Invalid integer size %d", {n}));
  // The limit is the largest number n bytes hold, 65535 for n = 2. The 64-bit 1 keeps the shift by
  // 32 defined when n is 4.
  CheckRange(v, 0, (int64_t(1) << (8 * n)) - 1, "its integer field");
  WriteBE(s, static_cast<uint64_t>(v), n);
}

// Picks the shortest form. 508 becomes 255 255, 761 becomes 254 255, and 762 needs three bytes,
// 253 02 FA. For 506 to 508, where two forms would do, the 255 form wins because it is tested
// first.
void Write255UInt16(TStream& s, int64_t v) {
  CheckRange(v, 0, UINT16_MAX, "a 255UInt16 value");
  if (v < 253) {
    WriteByte(s, v);
  } else if (v <= 508) {
    WriteByte(s, 255);
    WriteByte(s, v - 253);
  } else if (v <= 761) {
    WriteByte(s, 254);
    WriteByte(s, v - 506);
  } else {
    WriteByte(s, 253);
    WriteUInt16BE(s, v);
  }
}

void WriteUIntBase128(TStream& s, int64_t v) {
  CheckRange(v, 0, UINT32_MAX, "a UIntBase128 value");
  uint8_t b[5];
  int n = 0;
  uint64_t u = static_cast<uint64_t>(v);
  // Collects groups of seven bits, lowest first; running at least once makes 0 a single byte.
  // Stopping at the last nonzero group avoids the leading 0x80 that ReadUIntBase128 rejects.
  do {
    b[n++] = static_cast<uint8_t>(u & 0x7F);
    u >>= 7;
  } while (u != 0);
  uint8_t out[5];
  // Reverses the groups and sets the top bit on each but the last: 128 is collected as 0, 1 and
  // written as 81 00. A 32-bit value needs at most five groups, which is the buffer size.
  for (int i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(b[n - 1 - i] | (i < n - 1 ? 0x80 : 0));
  s.WriteBuffer(out, n);
}

void WriteTag(TStream& s, const TTag& t) {
  // Padding guarantees the four bytes written below even for a shorter tag.
  const std::string raw = TagToString(t);
  s.WriteBuffer(raw.data(), 4);
}

void WriteWideStringBE(TStream& s, std::string_view aText) {
  const std::u16string u = Utf8ToUtf16(aText);
  // The prefix holds a byte length, so the longest text is 32767 UTF-16 units. A character outside
  // the basic plane takes two of them.
  if (u.size() * 2 > UINT16_MAX)
    throw EWriteException(Format("Text of %d characters is too long for its 16-bit length", {u.size()}));
  WriteUInt16BE(s, static_cast<int64_t>(u.size() * 2));
  WriteUtf16BE(s, u);
}

void WriteWideCharsBE(TStream& s, std::string_view aText) {
  // No length goes into the stream; the caller has to store it where the reader can find it. The
  // limit below counts units, not bytes.
  const std::u16string u = Utf8ToUtf16(aText);
  if (u.size() > UINT16_MAX)
    throw EWriteException(Format("Text of %d characters is too long for its 16-bit count", {u.size()}));
  WriteUtf16BE(s, u);
}

void WriteMemoryStream(TStream& s, TMemoryStream& aSource) {
  const int64_t size = aSource.Size();
  // A size beyond 32 bits throws here, before anything is written.
  WriteUInt32BE(s, size);
  if (size > 0) s.CopyFrom(aSource, 0);
}

// ---- little-endian family ------------------------------------------------

bool ReadBoolean(TStream& s) { return ReadLE<uint8_t>(s) != 0; }
uint16_t ReadWord(TStream& s) { return ReadLE<uint16_t>(s); }
uint16_t ReadUInt16(TStream& s) { return ReadLE<uint16_t>(s); }
int32_t ReadInteger(TStream& s) { return ReadLE<int32_t>(s); }
int32_t ReadInt32(TStream& s) { return ReadLE<int32_t>(s); }
uint32_t ReadCardinal(TStream& s) { return ReadLE<uint32_t>(s); }
int64_t ReadInt64(TStream& s) { return ReadLE<int64_t>(s); }
float ReadSingle(TStream& s) { return ReadLE<float>(s); }
double ReadDouble(TStream& s) { return ReadLE<double>(s); }

TCoordinatePoint ReadCoordinatePoint(TStream& s) {
  TCoordinatePoint p;
  p.X = ReadDouble(s);
  p.Y = ReadDouble(s);
  return p;
}

TDoubleRect ReadDoubleRect(TStream& s) {
  TDoubleRect r;
  r.Left = ReadDouble(s);
  r.Top = ReadDouble(s);
  r.Right = ReadDouble(s);
  r.Bottom = ReadDouble(s);
  return r;
}

TCM ReadMatrix(TStream& s) {
  TCM m;
  // The values follow the array order of TCM, the same order in which WriteMatrix copies them out.
  for (double& v : m) v = ReadDouble(s);
  return m;
}

TPanose ReadPanose(TStream& s) {
  uint8_t b[10];
  ReadBytes(s, b);
  // The braces pass the bytes by position, while WritePanose names the members, so both must keep
  // one order for a value to survive a round trip.
  return {b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9]};
}

std::string ReadUnicodeString(TStream& s) {
  // The count is in UTF-16 units, not bytes: "ab" is stored as 02 00 00 00 61 00 62 00.
  const uint32_t count = ReadCardinal(s);
  if (count == 0) return {};
  s.CheckRemaining(int64_t(count) * 2);
  std::u16string u(count, u'\0');
  if (count) s.ReadBuffer(u.data(), int64_t(count) * 2);
  return Utf16ToUtf8(u);
}

std::string ReadPascalString(TStream& s) { return ReadAnsiChars(s, ReadByte(s)); }

std::string ReadAnsiChars(TStream& s, int64_t n) {
  // A zero or negative length gives empty text and leaves the stream untouched.
  if (n <= 0) return std::string();
  s.CheckRemaining(n);
  std::string bytes(static_cast<size_t>(n), '\0');
  s.ReadBuffer(bytes.data(), n);
  return AnsiToUtf8(bytes);
}

void WriteBoolean(TStream& s, bool v) { WriteLE<uint8_t>(s, v ? 1 : 0); }

void WriteWord(TStream& s, int64_t v) {
  CheckRange(v, 0, UINT16_MAX, "an unsigned 16-bit field");
  WriteLE<uint16_t>(s, static_cast<uint16_t>(v));
}
void WriteUInt16(TStream& s, int64_t v) { WriteWord(s, v); }

void WriteInteger(TStream& s, int64_t v) {
  CheckRange(v, INT32_MIN, INT32_MAX, "a signed 32-bit field");
  WriteLE<int32_t>(s, static_cast<int32_t>(v));
}
void WriteInt32(TStream& s, int64_t v) { WriteInteger(s, v); }

void WriteCardinal(TStream& s, int64_t v) {
  CheckRange(v, 0, UINT32_MAX, "an unsigned 32-bit field");
  WriteLE<uint32_t>(s, static_cast<uint32_t>(v));
}

void WriteInt64(TStream& s, int64_t v) { WriteLE<int64_t>(s, v); }
void WriteSingle(TStream& s, float v) { WriteLE<float>(s, v); }
void WriteDouble(TStream& s, double v) { WriteLE<double>(s, v); }

void WriteCoordinatePoint(TStream& s, const TCoordinatePoint& p) {
  WriteDouble(s, p.X);
  WriteDouble(s, p.Y);
}

void WriteMatrix(TStream& s, const TCM& m) {
  // The nine values in one write, each as WriteDouble writes it.
  static_assert(sizeof(TCM) == 9 * sizeof(double));
  s.WriteBuffer(m.data(), sizeof(TCM));
}

void WritePanose(TStream& s, const TPanose& p) {
  const uint8_t b[10] = {p.FamilyType, p.SerifStyle, p.Weight,     p.Proportion, p.Contrast,
                         p.StrokeVariation, p.ArmStyle, p.Letterform, p.Midline,    p.XHeight};
  s.WriteBuffer(b, 10);
}

void WriteUnicodeString(TStream& s, std::string_view aText) {
  const std::u16string u = Utf8ToUtf16(aText);
  WriteCardinal(s, static_cast<int64_t>(u.size()));
  if (!u.empty()) s.WriteBuffer(u.data(), static_cast<int64_t>(u.size() * 2));
}

void WritePascalString(TStream& s, std::string_view aText) {
  // Converted first because the length byte counts ANSI bytes, whose number can differ from that
  // of the UTF-8 text.
  const std::string bytes = Utf8ToAnsi(aText);
  if (bytes.size() > 255)
    throw EWriteException(Format("Text of %d characters is too long for its length byte", {bytes.size()}));
  WriteByte(s, static_cast<int64_t>(bytes.size()));
  if (!bytes.empty()) s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void WriteAnsiChars(TStream& s, std::string_view aText) {
  const std::string bytes = Utf8ToAnsi(aText);
  if (!bytes.empty()) s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// ---- conversions and checks ----------------------------------------------

double FixedToDouble(int32_t v) { return v / 65536.0; }

int32_t DoubleToFixed(double x) {
  const double scaled = x * 65536;
  // Written as a negated test so that NaN fails too, and done before rounding so that RoundToInt
  // gets a value near the 32-bit range. The half-unit margin admits values that still round into
  // it; a result of 2147483648 is caught by the second check.
  if (!(scaled >= -2147483648.5 && scaled <= 2147483647.5))
    throw EWriteException(Format("Value %g does not fit a 16.16 fixed value", {x}));
  const int64_t v = RoundToInt(scaled);
  if (v < INT32_MIN || v > INT32_MAX) throw EWriteException(Format("Value %g does not fit a 16.16 fixed value", {x}));
  return static_cast<int32_t>(v);
}

double F2Dot14ToDouble(int16_t v) { return v / 16384.0; }

uint16_t DoubleToF2Dot14(double x) {
  // 2.0 scales to 32768 and is held at 32767, the largest value the format has. The result is the
  // bit pattern of the signed number: -1.0 gives 0xC000.
  const int64_t a = std::clamp<int64_t>(RoundToInt(x * 16384), -32768, 32767);
  return static_cast<uint16_t>(a);
}

int32_t MakeFixedValue(int32_t hi, int32_t lo) {
  // Only the low 16 bits of each argument survive: 1 and 0x8000 give 0x00018000, which is 1.5.
  return static_cast<int32_t>((static_cast<uint32_t>(hi) << 16) | (static_cast<uint32_t>(lo) & 0xFFFF));
}

// This and AsInt16 wrap instead of failing: 65537 becomes 1 here, and 40000 becomes -25536 there.
uint16_t AsUInt16(int64_t v) { return static_cast<uint16_t>(v); }
int16_t AsInt16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// Negative input becomes 0, but input above 65535 gives -1, which the wider return type keeps
// distinct from every valid result.
int32_t CheckUInt16(int64_t v) {
  if (v < 0) return 0;
  if (v > 65535) return -1;
  return static_cast<int32_t>(v);
}

int16_t ClampInt16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }
bool IsInt8Range(int64_t v) { return v >= -128 && v <= 127; }
bool IsInt16Range(int64_t v) { return v >= -32768 && v <= 32767; }
bool IsUInt16Range(int64_t v) { return v >= 0 && v <= 65535; }
bool IsUInt32Range(int64_t v) { return v >= 0 && v <= 4294967295LL; }
bool IsF2Dot14Range(double x) { return RoundsIntoInt16(x * 16384); }

// Compares the values as they would be rounded for storage, so a difference too small to store
// counts as equal: 0.5 and 0.50001 both give 8192.
int CompareF2Dot14(double a, double b) { return CompareInt(RoundToInt(a * 16384), RoundToInt(b * 16384)); }
bool GreaterOrEqualF2Dot14(double a, double b) { return CompareF2Dot14(a, b) >= 0; }
bool LessOrEqualF2Dot14(double a, double b) { return CompareF2Dot14(a, b) <= 0; }
bool SameFixedVersion(uint32_t a, uint32_t b) { return a == b; }

uint16_t Swap16(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }
int16_t SwapInt16(int16_t v) { return static_cast<int16_t>(Swap16(static_cast<uint16_t>(v))); }
uint32_t SwapLong(uint32_t v) { return __builtin_bswap32(v); }
int32_t SwapInt32(int32_t v) { return static_cast<int32_t>(SwapLong(static_cast<uint32_t>(v))); }
int32_t SwapLongInt(int32_t v) { return SwapInt32(v); }
uint64_t Swap64(uint64_t v) { return __builtin_bswap64(v); }

// Shifting a 32-bit value by 32 or more, or by a negative count, is undefined, hence the guard on
// n. Outside 0 to 31 a bit reads as clear, and SetBit and ClearBit return v unchanged.
bool IsBitSet(uint32_t v, int n) { return n >= 0 && n < 32 && ((v >> n) & 1u) != 0; }
uint32_t SetBit(uint32_t v, int n) { return n >= 0 && n < 32 ? v | (1u << n) : v; }
uint32_t ClearBit(uint32_t v, int n) { return n >= 0 && n < 32 ? v & ~(1u << n) : v; }
uint32_t ChangeBit(uint32_t v, int n, bool flag) { return flag ? SetBit(v, n) : ClearBit(v, n); }

double LongDateTimeToDateTime(int64_t s) {
  // Zero, negative and too large inputs all give day 1462, the zero point of the seconds count.
  // 86400 seconds give 1463.0.
  if (s <= 0 || s > 255485145599LL) return 1462.0;
  return 1462 + static_cast<double>(s) / 86400;
}

// Applies no limits: a date before day 1462 yields a negative count, which LongDateTimeToDateTime
// would turn into day 1462.
int64_t DateTimeToLongDateTime(double d) { return RoundToInt((d - 1462) * 86400); }

namespace {
// 1970-01-01 as a date-time value.
constexpr double kUnixEpoch = 25569.0;

long OffsetFromUTC(double d) {
  // Floor rounds toward the past on both sides of 1970, where a plain cast would round earlier
  // times up.
  const double secs = std::floor((d - kUnixEpoch) * 86400);
  // Keeps the cast to time_t within range; NaN fails both comparisons and ends here as well.
  if (!(secs > -6e10 && secs < 6e10)) return 0;
  const time_t t = static_cast<time_t>(secs);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return 0;
  return tm.tm_gmtoff;
}
}  // namespace

double LocalTimeToUTC(double d) {
  // The offset that applies at the local time d: found from d read as UTC and
  // corrected once, which settles across a change of offset.
  long off = OffsetFromUTC(d);
  // Take a zone going from +1 to +2 hours at 01:00 UTC, and local time 01:30 that day. The first
  // lookup reads it as 01:30 UTC and finds +2; the second looks at 23:30 UTC of the day before and
  // finds +1, so the result is 00:30 UTC.
  off = OffsetFromUTC(d - off / 86400.0);
  return d - static_cast<double>(off) * 1000 / 86400000.0;
}

// One lookup is enough, as d is already UTC.
double UTCToLocalTime(double d) { return d + static_cast<double>(OffsetFromUTC(d)) * 1000 / 86400000.0; }

bool SameStreamContent(const TMemoryStream& a, const TMemoryStream& b) { return a.Bytes() == b.Bytes(); }

// ---- font-file writing helpers -------------------------------------------

void PadStreamToBoundary(TStream& s, int n) {
  // Only the low byte of n counts, so 256 acts like 0 and pads nothing. It also keeps the padding
  // below the size of the zero block.
  const int b = n & 0xFF;
  if (b <= 1) return;
  const int64_t pos = s.Position();
  // The outer remainder turns a full step into 0 at a boundary: with b = 4, position 10 needs 2
  // bytes and position 8 none.
  const int64_t pad = (b - pos % b) % b;
  static const uint8_t zeros[256] = {};
  if (pad > 0) s.WriteBuffer(zeros, pad);
}

uint32_t CalcTableChecksum(TStream& s, int64_t pos, int64_t length) {
  s.SetPosition(pos);
  // Only whole 32-bit words are summed: a length of 10 covers 8 bytes. For the tail of a table to
  // count, length has to include its padding.
  int64_t words = length / 4;
  if (words <= 0) return 0;
  s.CheckRemaining(words * 4);
  uint32_t sum = 0;
  std::vector<uint8_t> buf;
  while (words > 0) {
    // Reads at most 65536 words, 256 KiB, at a time, so a large table needs no buffer of its own
    // size.
    const int64_t n = std::min<int64_t>(words, 1 << 16);
    buf.resize(static_cast<size_t>(n * 4));
    s.ReadBuffer(buf.data(), n * 4);
    for (int64_t i = 0; i < n; ++i) {
      const uint8_t* p = buf.data() + i * 4;
      // Adds big-endian words; the unsigned sum wraps at 32 bits, as the checksum requires. The
      // stream is left behind the last word summed, so callers that go on using it must set the
      // position.
      sum += (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    }
    words -= n;
  }
  return sum;
}

TBinarySearchHeader CalcBinarySearchHeader(int64_t n, int64_t size) {
  TBinarySearchHeader h;
  if (n <= 0) return h;
  int64_t p = 1;
  int64_t log = 0;
  // Finds the largest power of two not above n and its exponent. With n = 10 and size = 16, p is 8
  // and log 3, giving searchRange 128, entrySelector 3 and rangeShift 32.
  while (p * 2 <= n) {
    p *= 2;
    ++log;
  }
  const int64_t searchRange = size * p;
  const int64_t rangeShift = size * (n - p);
  // Throws when the table has outgrown its 16-bit header fields: 4096 entries of 16 bytes would
  // need 65536.
  CheckRange(searchRange, 0, UINT16_MAX, "the 16-bit searchRange");
  CheckRange(rangeShift, 0, UINT16_MAX, "the 16-bit rangeShift");
  h.searchRange = static_cast<uint16_t>(searchRange);
  h.entrySelector = static_cast<uint16_t>(log);
  h.rangeShift = static_cast<uint16_t>(rangeShift);
  return h;
}

void CalcBinarySearchHeader(int64_t n, int64_t size, uint16_t& searchRange, uint16_t& entrySelector,
                            uint16_t& rangeShift) {
  const TBinarySearchHeader h = CalcBinarySearchHeader(n, size);
  searchRange = h.searchRange;
  entrySelector = h.entrySelector;
  rangeShift = h.rangeShift;
}

// ---- TOffsets --------------------------------------------------------------

void TOffsets::Finalize() {
  // Selects the short form first; every path that cannot use it switches to the long form. It has
  // to run after the last change to the offsets and before Size or SaveToFontStream. An empty list
  // stays short.
  fFormat = TOffsetFormat::ofuint16;
  fOffsets16.Clear();
  if (IsEmpty()) return;
  // The short form stores half of each offset in 16 bits, so 0x20000 would need 65536. Testing the
  // last entry alone relies on ascending offsets.
  if (Last() >= 0x20000) {
    fFormat = TOffsetFormat::ofuint32;
    return;
  }
  int64_t pad = 0;
  for (int32_t o : fItems) {
    // Halving needs even offsets, so each is raised by the padding gathered so far and rounded up.
    // 0, 5, 12 become 0, 6, 14: the lengths 5 and 7 grow to 6 and 8. Glyph data saved with these
    // offsets must be padded the same way.
    const int64_t a = (int64_t(o) + pad + 1) & ~int64_t(1);
    // Adjusted values beyond the short form's reach switch to the long form below.
    if (a > INT32_MAX) {
      fOffsets16.Clear();
      fFormat = TOffsetFormat::ofuint32;
      return;
    }
    fOffsets16.Add(static_cast<int32_t>(a));
    pad = a - o;
  }
  // Rounding can push the end past the limit although the unpadded offsets fitted. The long form
  // then uses the original offsets in fItems, without padding.
  if (fOffsets16.Last() >= 0x20000) {
    fFormat = TOffsetFormat::ofuint32;
    fOffsets16.Clear();
  }
}

int64_t TOffsets::Size() const { return int64_t(Count()) * (fFormat == TOffsetFormat::ofuint16 ? 2 : 4); }

void TOffsets::LoadFromFontStream(TStream& aStream, int32_t aCount, TOffsetFormat aFormat) {
  if (aCount < 0) throw EReadException("Invalid glyph count");
  // One offset more than there are glyphs: the last marks the end of the last glyph's data.
  const int64_t n = int64_t(aCount) + 1;
  aStream.CheckRemaining(n * (aFormat == TOffsetFormat::ofuint16 ? 2 : 4));
  // Entries are appended to those already present, and fFormat is not touched by aFormat.
  fItems.reserve(fItems.size() + static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) {
    if (aFormat == TOffsetFormat::ofuint16) {
      // Stored halved, so doubled again here; fItems holds byte offsets in both formats.
      Add(ReadUInt16BE(aStream) * 2);
    } else {
      // Offsets above 2 GiB cannot address any real glyf table; they are
      // kept as their bit pattern for the table reader to reject.
      Add(static_cast<int32_t>(ReadUInt32BE(aStream)));
    }
  }
}

void TOffsets::SaveToFontStream(TStream& aStream) const {
  if (fFormat == TOffsetFormat::ofuint16) {
    // Finalize has made these entries even, so halving loses nothing.
    for (int32_t v : fOffsets16.Items()) WriteUInt16BE(aStream, v / 2);
  } else {
    // An offset that was loaded as a negative bit pattern fails the range check here and throws.
    for (int32_t v : fItems) WriteUInt32BE(aStream, v);
  }
}

// Unlike LoadFromFontStream, this takes the count from the stream and replaces the present
// entries.
void TOffsets::LoadFromStreamVL13(TStream& aStream) { ReadIntegerListBE(*this, aStream); }

}  // namespace vc
