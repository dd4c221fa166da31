#pragma once
// Reading and writing single values on any stream: the big-endian number
// types of font files, the little-endian forms of the program's own streams,
// the conversions of the font number types, checksum/padding/search-header
// helpers for writing font files, the `loca` offset array and FontException.
//
// Readers raise EReadException when the stream ends inside a value and check
// stored counts against the bytes that remain. Writers raise EWriteException
// when a value does not fit its field; nothing is wrapped or cut silently.

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "fontdata/font_data_types_geometry.h"
#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"

namespace vc {

VC_DECLARE_EXCEPTION(FontException, Exception)
VC_DECLARE_EXCEPTION(FontExceptionComplete, Exception)

[[noreturn]] void RaiseFontException(const std::string& aMsg);
[[noreturn]] void RaiseFontExceptionFmt(const std::string& aMsg, const TVarRecs& aArgs);

// ---- tags ----------------------------------------------------------------

// An OpenType tag: up to four one-byte characters. Shorter tags count as
// padded with blanks wherever they are written or compared.
class TTag {
public:
  TTag() = default;
  // Takes the first four characters.
  TTag(std::string_view aText);
  TTag(const char* aText) : TTag(std::string_view(aText ? aText : "")) {}
  TTag(const std::string& aText) : TTag(std::string_view(aText)) {}

  size_t Length() const { return fLength; }
  bool Empty() const { return fLength == 0; }
  char operator[](size_t aIndex) const { return aIndex < fLength ? fChars[aIndex] : ' '; }
  // Appends a character unless the tag holds four already.
  void Append(char aChar);
  // The characters as stored (not padded).
  std::string Raw() const { return std::string(fChars.data(), fLength); }

  friend bool operator==(const TTag& a, const TTag& b);
  friend std::strong_ordering operator<=>(const TTag& a, const TTag& b);

private:
  std::array<char, 4> fChars{};
  uint8_t fLength = 0;
};

TTag PadTag(const TTag& t);
std::string TagToString(const TTag& t);
// Characters 3 and 4 (the digits of ss01, cv01).
std::string TagNumberPart(const TTag& t);
TTag StringToTag(std::string_view s);
TTag StringToTagEx(std::string_view s);
// First character in the most significant byte.
uint32_t TagToULong(const TTag& t);
// The bytes of v from the least significant up (a tag read as a
// little-endian number).
TTag ULongToTag(uint32_t v);
bool SameTag(const TTag& a, const TTag& b);
int CompareTags(const TTag& a, const TTag& b);

// ---- number records ----------------------------------------------------

// A 16.16 fixed value: Major + Minor / 65536.
struct TFixedRec {
  uint16_t Minor = 0;
  int16_t Major = 0;

  bool Equals(const TFixedRec& aValue) const { return Minor == aValue.Minor && Major == aValue.Major; }
  double GetValue() const { return Major + Minor / 65536.0; }
  // Raises EWriteException when x does not fit 16.16.
  void SetValue(double x);
  int32_t AsInt32() const { return static_cast<int32_t>((uint32_t(uint16_t(Major)) << 16) | Minor); }
  static TFixedRec FromInt32(int32_t v);
  // The fraction as three decimal digits (0 .. 999).
  int32_t GetMinor() const;
  void SetMinor(int32_t n);
  bool GetIsMax() const { return Major == 0x7FFF && Minor == 0xFFFF; }
  void SetIsMax() { Major = 0x7FFF; Minor = 0xFFFF; }
  bool GetIsMin() const { return Major == -32768 && Minor == 0; }
  void SetIsMin() { Major = -32768; Minor = 0; }
  // "1.500"
  std::string ToFontVersionString() const;
  // "-INF", "INF" or up to ten decimals with ".".
  std::string ToStringDec() const;
  // "-INF", "INF" or up to five decimals in the user's number format.
  std::string ToStringUI() const;
};

struct TPanose {
  uint8_t FamilyType = 0;
  uint8_t SerifStyle = 0;
  uint8_t Weight = 0;
  uint8_t Proportion = 0;
  uint8_t Contrast = 0;
  uint8_t StrokeVariation = 0;
  uint8_t ArmStyle = 0;
  uint8_t Letterform = 0;
  uint8_t Midline = 0;
  uint8_t XHeight = 0;
  friend bool operator==(const TPanose&, const TPanose&) = default;
};

// ---- big-endian family (font files) ------------------------------------

uint8_t ReadByte(TStream& s);
uint8_t ReadUInt8(TStream& s);
uint8_t ReadUInt8Ex(TStream& s);
int16_t ReadInt16BE(TStream& s);
int16_t ReadFWord(TStream& s);
uint16_t ReadUInt16BE(TStream& s);
uint16_t ReadUFWord(TStream& s);
uint32_t ReadUInt24BE(TStream& s);
int32_t ReadInt32BE(TStream& s);
int32_t ReadLongBE(TStream& s);
uint32_t ReadUInt32BE(TStream& s);
int64_t ReadInt64BE(TStream& s);
double ReadF2Dot14(TStream& s);
// n = 1 .. 4 bytes.
uint32_t ReadUIntN(TStream& s, int n);
uint16_t Read255UInt16(TStream& s);
// Raises Exception "Invalid UintBase128-encoded" for a malformed value.
uint32_t ReadUIntBase128(TStream& s);
TTag ReadTag(TStream& s);
// A 16-bit byte length, then UTF-16BE text.
std::string ReadWideStringBE(TStream& s);
// byteLength div 2 UTF-16BE code units (byteLength taken as 16 bits).
std::string ReadWideCharsBE(TStream& s, int32_t byteLength);
// A 32-bit byte count, then the bytes, into aTarget (cleared first).
void ReadMemoryStream(TStream& s, TMemoryStream& aTarget);
// Clears the list, reads a 32-bit count and that many 32-bit values.
void ReadIntegerListBE(TIntegerList& aList, TStream& s);

// The writers check that the value fits the field.
void WriteByte(TStream& s, int64_t v);
void WriteUInt8(TStream& s, int64_t v);
void WriteUInt8Ex(TStream& s, int64_t v);
void WriteUInt8Alt(TStream& s, int64_t v);
void WriteInt16BE(TStream& s, int64_t v);
void WriteFWord(TStream& s, int64_t v);
void WriteUInt16BE(TStream& s, int64_t v);
void WriteUFWord(TStream& s, int64_t v);
void WriteUInt24BE(TStream& s, int64_t v);
void WriteInt32BE(TStream& s, int64_t v);
void WriteLongBE(TStream& s, int64_t v);
void WriteUInt32BE(TStream& s, int64_t v);
void WriteInt64BE(TStream& s, int64_t v);
// Saturates to the 2.14 range.
void WriteF2Dot14(TStream& s, double x);
void WriteFixed(TStream& s, double x);
// n < 2 writes one byte; n up to 4.
void WriteUIntN(TStream& s, int64_t v, int n);
void Write255UInt16(TStream& s, int64_t v);
void WriteUIntBase128(TStream& s, int64_t v);
void WriteTag(TStream& s, const TTag& t);
void WriteWideStringBE(TStream& s, std::string_view aText);
void WriteWideCharsBE(TStream& s, std::string_view aText);
// Copies the whole source from its start after its 32-bit byte count.
void WriteMemoryStream(TStream& s, TMemoryStream& aSource);

// ---- little-endian family (project and undo streams) -------------------

bool ReadBoolean(TStream& s);
uint16_t ReadWord(TStream& s);
uint16_t ReadUInt16(TStream& s);
int32_t ReadInteger(TStream& s);
int32_t ReadInt32(TStream& s);
uint32_t ReadCardinal(TStream& s);
int64_t ReadInt64(TStream& s);
float ReadSingle(TStream& s);
double ReadDouble(TStream& s);
TCoordinatePoint ReadCoordinatePoint(TStream& s);
TDoubleRect ReadDoubleRect(TStream& s);
TCM ReadMatrix(TStream& s);
TPanose ReadPanose(TStream& s);
// A 32-bit count of UTF-16 code units, then the code units.
std::string ReadUnicodeString(TStream& s);
// A length byte, then Windows-1252 characters.
std::string ReadPascalString(TStream& s);
std::string ReadAnsiChars(TStream& s, int64_t n);

void WriteBoolean(TStream& s, bool v);
void WriteWord(TStream& s, int64_t v);
void WriteUInt16(TStream& s, int64_t v);
void WriteInteger(TStream& s, int64_t v);
void WriteInt32(TStream& s, int64_t v);
void WriteCardinal(TStream& s, int64_t v);
void WriteInt64(TStream& s, int64_t v);
void WriteSingle(TStream& s, float v);
void WriteDouble(TStream& s, double v);
void WriteCoordinatePoint(TStream& s, const TCoordinatePoint& p);
void WriteMatrix(TStream& s, const TCM& m);
void WritePanose(TStream& s, const TPanose& p);
void WriteUnicodeString(TStream& s, std::string_view aText);
// Raises EWriteException for a text longer than 255 code-page characters.
void WritePascalString(TStream& s, std::string_view aText);
void WriteAnsiChars(TStream& s, std::string_view aText);

// ---- conversions and checks --------------------------------------------

double FixedToDouble(int32_t v);
// Raises EWriteException when x is outside the 16.16 range.
int32_t DoubleToFixed(double x);
double F2Dot14ToDouble(int16_t v);
// Rounded and saturated to [-32768, 32767], as a 16-bit word.
uint16_t DoubleToF2Dot14(double x);
int32_t MakeFixedValue(int32_t hi, int32_t lo);
uint16_t AsUInt16(int64_t v);
int16_t AsInt16(int64_t v);
// 0 when v < 0, -1 when v > 65535, else v.
int32_t CheckUInt16(int64_t v);
int16_t ClampInt16(int64_t v);
bool IsInt8Range(int64_t v);
bool IsInt16Range(int64_t v);
bool IsUInt16Range(int64_t v);
bool IsUInt32Range(int64_t v);
bool IsF2Dot14Range(double x);
int CompareF2Dot14(double a, double b);
bool GreaterOrEqualF2Dot14(double a, double b);
bool LessOrEqualF2Dot14(double a, double b);
bool SameFixedVersion(uint32_t a, uint32_t b);
uint16_t Swap16(uint16_t v);
int16_t SwapInt16(int16_t v);
int32_t SwapInt32(int32_t v);
int32_t SwapLongInt(int32_t v);
uint32_t SwapLong(uint32_t v);
uint64_t Swap64(uint64_t v);
bool IsBitSet(uint32_t v, int n);
uint32_t SetBit(uint32_t v, int n);
uint32_t ClearBit(uint32_t v, int n);
uint32_t ChangeBit(uint32_t v, int n, bool flag);

// Date-time values count days since 1899-12-30; LONGDATETIME counts
// seconds since 1904-01-01.
double LongDateTimeToDateTime(int64_t s);
int64_t DateTimeToLongDateTime(double d);
double LocalTimeToUTC(double d);
double UTCToLocalTime(double d);
bool SameStreamContent(const TMemoryStream& a, const TMemoryStream& b);

// ---- font-file writing helpers -----------------------------------------

// Writes zero bytes until the position is a multiple of n (n taken as a byte).
void PadStreamToBoundary(TStream& s, int n);
// Sum of the length div 4 big-endian words at pos, modulo 2^32.
uint32_t CalcTableChecksum(TStream& s, int64_t pos, int64_t length);

struct TBinarySearchHeader {
  uint16_t searchRange = 0;
  uint16_t entrySelector = 0;
  uint16_t rangeShift = 0;
};
// Raises EWriteException when a field does not fit 16 bits.
TBinarySearchHeader CalcBinarySearchHeader(int64_t n, int64_t size);
void CalcBinarySearchHeader(int64_t n, int64_t size, uint16_t& searchRange, uint16_t& entrySelector,
                            uint16_t& rangeShift);

// ---- loca offsets ------------------------------------------------------

enum class TOffsetFormat : uint8_t { ofuint16, ofuint32 };

// Byte offsets of the glyph records of a glyf table (one per glyph and one
// for the end) and the stored form chosen for them.
class TOffsets : public TIntegerList {
public:
  const TIntegerList& Offsets16() const { return fOffsets16; }
  TOffsetFormat Format() const { return fFormat; }
  void Finalize();
  int64_t Size() const;
  // Appends aCount + 1 offsets (the list is not cleared, the format kept).
  void LoadFromFontStream(TStream& aStream, int32_t aCount, TOffsetFormat aFormat);
  void SaveToFontStream(TStream& aStream) const;
  void LoadFromStreamVL13(TStream& aStream);

private:
  TIntegerList fOffsets16;
  TOffsetFormat fFormat = TOffsetFormat::ofuint16;
};

}  // namespace vc

template <>
struct std::hash<vc::TTag> {
  size_t operator()(const vc::TTag& t) const noexcept { return vc::TagToULong(t); }
};
