/*
 * Converts between the raw bytes of CFF data and the values the font code works with. Reading goes
 * through a bounds-checked cursor that raises EReadException, while the number writers put the
 * matching byte forms on a stream. Operators are translated by tables whose positions double as
 * enum ordinals, so a table and its enum must change together. The standard strings and predefined
 * charsets work the same way, with the position being the SID or the glyph index.
 */
#include "tables/cff/cff_primitives.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

namespace vc {

// ---- cursor ------------------------------------------------------------------

void TCFFCursor::RaiseReadPastEnd() { throw EReadException("CFF data ends too early"); }

// The position just past the last byte is accepted, so a cursor may stand at the end of its data;
// only the next read raises then.
void TCFFCursor::Seek(size_t aPosition) {
  if (aPosition > Size()) RaiseReadPastEnd();
  Pos = Begin + aPosition;
}

void TCFFCursor::Need(size_t aCount) const {
  if (aCount > Remaining()) RaiseReadPastEnd();
}

// Reads a big-endian unsigned number; any size outside 1 to 3 is read as 4 bytes. The length is
// checked once before the loop, so a short read raises with the cursor unmoved. With size 2 the
// bytes 01 2C give 1 * 256 + 44 = 300.
uint32_t TCFFCursor::Offset(int aSize) {
  if (aSize < 1 || aSize > 3) aSize = 4;
  Need(static_cast<size_t>(aSize));
  uint32_t v = 0;
  for (int i = 0; i < aSize; ++i) v = (v << 8) | *Pos++;
  return v;
}

// ---- numbers -----------------------------------------------------------------

int32_t ReadDictInteger(uint8_t b0, TCFFCursor& c) {
  // The caller has already consumed b0, which alone decides how many more bytes follow: none, one,
  // two or four.
  if (b0 >= 32 && b0 <= 246) return b0 - 139;
  // The two-byte forms carry on where the one-byte form ends at 107. Bytes 248, 136 give 256 + 136
  // + 108 = 500, and 252, 136 give -500.
  if (b0 >= 247 && b0 <= 250) return (b0 - 247) * 256 + c.Byte() + 108;
  if (b0 >= 251 && b0 <= 254) return -(b0 - 251) * 256 - c.Byte() - 108;
  // The cast to int16_t restores the sign: F8 30 is read as 63536 and becomes -2000.
  if (b0 == 28) return static_cast<int16_t>(c.UInt16());
  if (b0 == 29) return static_cast<int32_t>(c.Offset(4));
  RaiseFontExceptionFmt("Wrong DICT byte %d", {static_cast<int>(b0)});
}

// Collects the packed nibbles as text and parses that text at the end. The bytes 2A 5F give the
// nibbles 2, point, 5, end, which is 2.5. The leading byte 30 must already be consumed.
double ReadDictReal(TCFFCursor& c) {
  std::string text;
  for (;;) {
    const uint8_t b = c.Byte();
    bool done = false;
    for (int nibble : {b >> 4, b & 15}) {
      if (nibble <= 9)
        text += static_cast<char>('0' + nibble);
      else if (nibble == 10)
        text += '.';
      else if (nibble == 11)
        text += 'E';
      else if (nibble == 12)
        text += "E-";
      else if (nibble == 14)
        text += '-';
    }
    // Only the low nibble is tested for the end mark 15. That covers both endings, a last digit
    // followed by 15 and a whole byte FF; a 15 in the high half adds no text.
    if ((b & 15) == 15) done = true;
    if (done) break;
  }
  double value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [ptr, ec] = std::from_chars(first, last, value);
  // Text that is empty, malformed, only partly a number or out of range for a double counts as 0
  // instead of raising, so a bad real does not stop the DICT from being read. Only running out of
  // bytes raises.
  if (ec != std::errc() || ptr != last || !std::isfinite(value)) return 0;
  return value;
}

// Reads a signed 16.16 number. Only the upper half has a sign and the fraction is always added, so
// -1.5 is stored as -2 and 32768: -2 + 0.5.
double ReadFixed(TCFFCursor& c) {
  const int16_t major = static_cast<int16_t>(c.UInt16());
  const uint16_t minor = c.UInt16();
  return major + minor / 65536.0;
}

// Counterpart of TCFFCursor::Offset with the same rule for sizes. Bytes are filled from the last
// to the first, and whatever does not fit in aSize bytes is dropped, so the caller has to choose a
// size that holds the value.
void WriteOffset(TStream& aStream, int aSize, uint32_t aValue) {
  if (aSize < 1 || aSize > 3) aSize = 4;
  uint8_t bytes[4];
  for (int i = aSize - 1; i >= 0; --i) {
    bytes[i] = static_cast<uint8_t>(aValue & 0xFF);
    aValue >>= 8;
  }
  aStream.WriteBuffer(bytes, aSize);
}

namespace {

// The forms shared by DICT integers and charstring integers; false when v
// needs the 16-bit or 32-bit form.
bool WriteShortInteger(TStream& aStream, int32_t v) {
  uint8_t bytes[2];
  // The bias of 139 maps -107..107 onto the bytes 32..246, leaving the values below 32 for
  // operators and prefixes.
  if (v >= -107 && v <= 107) {
    bytes[0] = static_cast<uint8_t>(v + 139);
    aStream.WriteBuffer(bytes, 1);
    return true;
  }
  // Ten bits remain after subtracting 108: the upper two go into the first byte, the rest into the
  // second. 500 gives 392, hence 248 and 136; the limit 1131 gives 1023, hence 250 and 255.
  if (v >= 108 && v <= 1131) {
    bytes[0] = static_cast<uint8_t>((v - 108) / 256 + 247);
    bytes[1] = static_cast<uint8_t>((v - 108) % 256);
    aStream.WriteBuffer(bytes, 2);
    return true;
  }
  // Mirrors the positive range on the negated value with first bytes 251 to 254, so -1131 becomes
  // 254, 255.
  if (v >= -1131 && v <= -108) {
    bytes[0] = static_cast<uint8_t>((-v - 108) / 256 + 251);
    bytes[1] = static_cast<uint8_t>((-v - 108) % 256);
    aStream.WriteBuffer(bytes, 2);
    return true;
  }
  return false;
}

// Stores the low 16 bits in two's complement after the prefix 28. Nothing is checked here: both
// callers make sure that v lies in -32768..32767.
void WriteInt16Form(TStream& aStream, int32_t v) {
  const uint8_t bytes[3] = {28, static_cast<uint8_t>((v >> 8) & 0xFF), static_cast<uint8_t>(v & 0xFF)};
  aStream.WriteBuffer(bytes, 3);
}

}  // namespace

// Uses the shortest form that holds the value.
void WriteDictInteger(TStream& aStream, int32_t aValue) {
  if (WriteShortInteger(aStream, aValue)) return;
  if (aValue < -32768 || aValue > 32767) {
    // The unsigned copy keeps the shifts free of sign bits. 40000 is written as 29, 0, 0, 9C, 40
    // (the last two in hexadecimal).
    const uint32_t u = static_cast<uint32_t>(aValue);
    const uint8_t bytes[5] = {29, static_cast<uint8_t>(u >> 24), static_cast<uint8_t>(u >> 16),
                              static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u)};
    aStream.WriteBuffer(bytes, 5);
    return;
  }
  WriteInt16Form(aStream, aValue);
}

// A charstring has no counterpart to the DICT's 32-bit form, since byte 29 is an operator there. A
// value beyond 16 bits therefore raises, before anything is written.
void WriteCharStringInteger(TStream& aStream, int32_t aValue) {
  if (aValue < -32768 || aValue > 32767) throw Exception(SafeFormat("Can't store this value %d", {aValue}));
  if (!WriteShortInteger(aStream, aValue)) WriteInt16Form(aStream, aValue);
}

// NaN is tested first because it would pass both comparisons and reach the rounding. Limiting
// before rounding keeps the result in range for huge values and infinities as well.
int32_t ClampToInt16(double aValue) {
  if (std::isnan(aValue)) return 0;
  if (aValue < -32768) return -32768;
  if (aValue > 32767) return 32767;
  return static_cast<int32_t>(RoundToInt(aValue));
}

// Gives the text that WriteDictReal packs into nibbles, at most 11 characters long. It uses only
// digits, a point, a minus sign and E, because the packing accepts nothing else.
std::string DictRealText(double aValue) {
  constexpr size_t kMaxChars = 11;
  if (!std::isfinite(aValue)) throw EWriteException("A CFF real must be a finite number");
  // Handles negative zero too, which would otherwise come out with a sign.
  if (aValue == 0) return "0";
  // 15 significant digits: d.dddddddddddddde[+-]x
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", aValue);
  std::string s(buf);
  const size_t ePos = s.find('e');
  int exponent = std::atoi(s.c_str() + ePos + 1);
  std::string mantissa = s.substr(0, ePos);
  const bool negative = mantissa[0] == '-';
  if (negative) mantissa.erase(0, 1);
  // From here on the value is its significant digits without point or trailing zeros, plus the
  // decimal exponent of the first digit: 1500 is "15" with exponent 3.
  std::string digits;
  for (char ch : mantissa)
    if (ch != '.') digits += ch;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string text = negative ? "-" : "";
  const double magnitude = std::fabs(aValue);
  // Plain notation would spend the limited characters on zeros here. A positive exponent gets no
  // plus sign, as there is no nibble for one.
  if (magnitude < 0.00001 || exponent >= 15) {
    std::string exp = "E";
    if (exponent < 0) exp += '-';
    exp += std::to_string(std::abs(exponent));
    std::string man = digits.substr(0, 1);
    if (digits.size() > 1) man += "." + digits.substr(1);
    // The mantissa gives way to the exponent; a cut never leaves a bare point.
    const size_t room = kMaxChars - exp.size() - text.size();
    // Digits are cut, not rounded. For 1.2345678E-7 the exponent part takes 3 of the 11
    // characters, so the mantissa keeps 8 and the result is 1.234567E-7.
    if (man.size() > room) man.resize(room);
    if (!man.empty() && man.back() == '.') man.pop_back();
    return text + man + exp;
  }
  // The integer part has exponent + 1 digits and is filled up with zeros when fewer are
  // significant: "15" with exponent 3 becomes 1500, with exponent 0 it becomes 1.5.
  if (exponent >= 0) {
    const size_t intDigits = static_cast<size_t>(exponent) + 1;
    std::string whole = digits.substr(0, std::min(intDigits, digits.size()));
    while (whole.size() < intDigits) whole += '0';
    text += whole;
    if (digits.size() > intDigits) text += "." + digits.substr(intDigits);
  } else {
    // An exponent of -2 needs one zero after the point, so the digits 39625 become 0.039625.
    text += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  }
  if (text.size() > kMaxChars) text.resize(kMaxChars);
  return text;
}

// Writes the prefix 30 and then two characters of the text per byte, high nibble first. The bytes
// are gathered in a string and written in one call, so a failure while packing leaves the stream
// untouched.
void WriteDictReal(TStream& aStream, double aValue) {
  const std::string text = DictRealText(aValue);
  std::string bytes(1, static_cast<char>(30));
  // Holds a high nibble until its partner arrives; -1 means that the next nibble starts a new
  // byte.
  int pending = -1;
  auto put = [&](int nibble) {
    if (pending < 0) {
      pending = nibble;
    } else {
      bytes += static_cast<char>((pending << 4) | nibble);
      pending = -1;
    }
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '-')
      put(14);
    else if (ch == '.')
      put(10);
    else if (ch >= '0' && ch <= '9')
      put(ch - '0');
    else if (ch == 'E' && i + 1 < text.size() && text[i + 1] == '-') {
      // "E-" is a single nibble, so the minus sign is skipped here; otherwise it would be packed a
      // second time as 14.
      put(12);
      ++i;
    } else if (ch == 'E')
      put(11);
    else
      throw EWriteException("A CFF real must be a finite number");
  }
  // The last byte must have 15 in its low half, where ReadDictReal looks for it. "0.5" has three
  // nibbles and ends as 0A 5F; "-2.5" has four, E2 A5, and needs an extra FF.
  if (pending >= 0)
    put(15);
  else
    bytes += static_cast<char>(0xFF);
  aStream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// ---- operand stack -----------------------------------------------------------

void TCFFOperandStack::Overflow() { RaiseFontException("Stack overflow"); }
void TCFFOperandStack::Underflow() { RaiseFontException("Stack underflow"); }

// The live items are the Count values starting at fFirst. They move to the front in unchanged
// order, with memmove because the two ranges can overlap.
void TCFFOperandStack::Compact() {
  std::memmove(fItems, fItems + fFirst, sizeof(double) * static_cast<size_t>(Count));
  fFirst = 0;
}

// Leftover operands are an error only in strict mode; otherwise they are accepted silently and
// stay on the stack.
void TCFFOperandStack::CheckEmpty(bool aStrict) const {
  if (Count == 0) return;
  if (aStrict) RaiseFontExceptionFmt("Expected empty stack but still %d items left", {Count});
}

// ---- operators ---------------------------------------------------------------

namespace {

// How an operator is encoded: Code alone, or Code after the escape byte 12 when Escaped is set.
// The same code can mean different operators in the two forms.
struct TOpBytes {
  uint8_t Code;
  bool Escaped;
};

// An entry's position is its TType2Operator ordinal, so the order must follow the enum.
constexpr TOpBytes kType2Bytes[] = {
    {1, false},   {3, false},   {4, false},   {5, false},   {6, false},   {7, false},   {8, false},
    {10, false},  {11, false},  {14, false},  {18, false},  {19, false},  {20, false},  {21, false},
    {22, false},  {23, false},  {24, false},  {25, false},  {26, false},  {27, false},  {29, false},
    {30, false},  {31, false},  {0, true},    {3, true},    {4, true},    {5, true},    {9, true},
    {10, true},   {11, true},   {12, true},   {14, true},   {15, true},   {18, true},   {20, true},
    {21, true},   {22, true},   {23, true},   {24, true},   {26, true},   {27, true},   {28, true},
    {29, true},   {30, true},   {34, true},   {35, true},   {36, true},   {37, true},
};
// Catches an entry added on one side only. It cannot notice two entries in the wrong order.
static_assert(std::size(kType2Bytes) == static_cast<size_t>(TType2Operator::tt2NoOperator));

// The reverse of kType2Bytes, for direct look-up by code. Plain operators lie below 32, where the
// numbers begin, and the highest escaped code is 37. A higher escaped code needs a larger array
// and a new limit in Type2OperatorOf.
struct TType2Tables {
  TType2Operator Single[32];
  TType2Operator Escaped[38];
  TType2Tables() {
    // Codes without an entry in kType2Bytes keep this value, so reading them yields tt2Reserved.
    for (auto& op : Single) op = TType2Operator::tt2Reserved;
    for (auto& op : Escaped) op = TType2Operator::tt2Reserved;
    for (size_t i = 0; i < std::size(kType2Bytes); ++i) {
      const TOpBytes& b = kType2Bytes[i];
      (b.Escaped ? Escaped : Single)[b.Code] = static_cast<TType2Operator>(i);
    }
  }
};

// Built on the first call; the language guarantees that this happens once, even with several
// threads.
const TType2Tables& Type2Tables() {
  static const TType2Tables tables;
  return tables;
}

// One DICT operator. With Written false it is still recognised when reading, but the functions
// that supply bytes for writing refuse it.
struct TDictOp {
  const char* Name;
  uint8_t Code;
  bool Escaped;
  bool Written;
};

// Positions are TCFFTopDictOperator ordinals: look-ups cast the index straight to the enum, so
// entries must not be reordered or inserted on one side only.
constexpr TDictOp kTopDictOps[] = {
    {"Version (0)", 0, false, true},
    {"Notice (1)", 1, false, true},
    {"Copyright (12.0)", 0, true, true},
    {"FullName (2)", 2, false, true},
    {"FamilyName (3)", 3, false, true},
    {"Weight (4)", 4, false, true},
    {"IsFixedPitch (12.1)", 1, true, true},
    {"ItalicAngle (12.2)", 2, true, true},
    {"UnderlinePosition (12.3)", 3, true, true},
    {"UnderlineThickness (12.3)", 4, true, true},
    {"PaintType (12.5)", 5, true, true},
    {"CharstringType (12.6)", 6, true, true},
    {"FontMatrix (12.7)", 7, true, true},
    {"UniqueID (13)", 13, false, true},
    {"FontBBox (5)", 5, false, true},
    {"StrokeWidth (12.8)", 8, true, true},
    {"XUID (14)", 14, false, true},
    {"Charset (15)", 15, false, true},
    {"Encoding (16)", 16, false, true},
    {"CharStrings (17)", 17, false, true},
    {"Private (18)", 18, false, true},
    {"SyntheticBase (12.20)", 20, true, true},
    {"PostScript (12.21)", 21, true, true},
    {"BaseFontName (12.22)", 22, true, true},
    {"BaseFontBlend (12.23)", 23, true, true},
    {"ROS (12.30)", 30, true, true},
    {"CIDFontVersion (12.31)", 31, true, false},
    {"CIDFontRevision (12.32)", 32, true, false},
    {"CIDFontType (12.33)", 33, true, false},
    {"CIDCount (12.34)", 34, true, true},
    {"UIDBase (12.35)", 35, true, false},
    {"FDArray (12.36)", 36, true, true},
    {"FDSelect (12.37)", 37, true, true},
    {"FontName (12.38)", 38, true, false},
};

// Names for the ordinals that follow the table. The table fills 0 to 33, so these are 34, 35 and
// 36.
constexpr const char* kTopDictExtraNames[] = {"ETC", "NoOperator", "Unknown"};

// Positions are TCFFPrivateDictOperator ordinals, under the same rule as the Top DICT table.
constexpr TDictOp kPrivateDictOps[] = {
    {"BlueValues (6)", 6, false, true},
    {"OtherBlues (7)", 7, false, true},
    {"FamilyBlues (8)", 8, false, true},
    {"FamilyOtherBlue (9)", 9, false, true},
    {"BlueScale (12.9)", 9, true, true},
    {"BlueShift (12.10)", 10, true, true},
    {"BlueFuzz (12.11)", 11, true, true},
    {"StdHW (10)", 10, false, true},
    {"StdVW (11)", 11, false, true},
    {"StemSnapH (12.12)", 12, true, true},
    {"StemSnapV (12.13)", 13, true, true},
    {"ForceBold (12.14)", 14, true, true},
    {"12_15 (12.15)", 15, true, false},
    {"LanguageGroup (12.17)", 17, true, true},
    {"ExpansionFactor (12.18)", 18, true, true},
    {"InitialRandomSeed (12.19)", 19, true, true},
    {"Subrs (19)", 19, false, true},
    {"DefaultWidthX (20)", 20, false, true},
    {"NominalWidthX (21)", 21, false, true},
};

constexpr const char* kPrivateDictExtraNames[] = {"NoOperator", "Unknown"};

// Code and escape flag must both match: in the Private DICT, 9 alone is FamilyOtherBlue, while 9
// after the escape byte is BlueScale. Returns -1 when there is no such entry.
template <size_t N>
int DictOperatorIndex(const TDictOp (&aTable)[N], uint8_t aCode, bool aEscaped) {
  for (size_t i = 0; i < N; ++i)
    if (aTable[i].Code == aCode && aTable[i].Escaped == aEscaped) return static_cast<int>(i);
  return -1;
}

}  // namespace

// Returns false for tt2NoOperator and all ordinals after it, leaving both output parameters as
// they were.
bool Type2OperatorBytes(TType2Operator aOperator, uint8_t& aCode, bool& aEscaped) {
  const size_t i = static_cast<size_t>(aOperator);
  if (i >= std::size(kType2Bytes)) return false;
  aCode = kType2Bytes[i].Code;
  aEscaped = kType2Bytes[i].Escaped;
  return true;
}

// The two forms treat large codes differently: an escaped code of 38 or more raises, a plain code
// of 32 or more is reported as reserved.
TType2Operator Type2OperatorOf(uint8_t aCode, bool aEscaped) {
  const TType2Tables& t = Type2Tables();
  if (aEscaped) {
    if (aCode >= 38) RaiseFontExceptionFmt("Wrong Type 2 Operator bytes %d %d", {12, static_cast<int>(aCode)});
    return t.Escaped[aCode];
  }
  return aCode < 32 ? t.Single[aCode] : TType2Operator::tt2Reserved;
}

// Accepts any ordinal, negative ones included, so it can be used in messages about bad data: 35
// gives "NoOperator" and 37 gives "Out of bounds 37".
std::string TopDictOperatorName(int aOrdinal) {
  if (aOrdinal >= 0 && aOrdinal < static_cast<int>(std::size(kTopDictOps))) return kTopDictOps[aOrdinal].Name;
  const int extra = aOrdinal - static_cast<int>(std::size(kTopDictOps));
  if (extra >= 0 && extra < static_cast<int>(std::size(kTopDictExtraNames))) return kTopDictExtraNames[extra];
  return SafeFormat("Out of bounds %d", {aOrdinal});
}

std::string PrivateDictOperatorName(int aOrdinal) {
  if (aOrdinal >= 0 && aOrdinal < static_cast<int>(std::size(kPrivateDictOps)))
    return kPrivateDictOps[aOrdinal].Name;
  const int extra = aOrdinal - static_cast<int>(std::size(kPrivateDictOps));
  if (extra >= 0 && extra < static_cast<int>(std::size(kPrivateDictExtraNames)))
    return kPrivateDictExtraNames[extra];
  return SafeFormat("Out of bounds %d", {aOrdinal});
}

// An unlisted code is reported as tdoUnknown and does not raise, which leaves the decision to the
// caller.
TCFFTopDictOperator TopDictOperatorOf(uint8_t aCode, bool aEscaped) {
  const int i = DictOperatorIndex(kTopDictOps, aCode, aEscaped);
  return i < 0 ? TCFFTopDictOperator::tdoUnknown : static_cast<TCFFTopDictOperator>(i);
}

TCFFPrivateDictOperator PrivateDictOperatorOf(uint8_t aCode, bool aEscaped) {
  const int i = DictOperatorIndex(kPrivateDictOps, aCode, aEscaped);
  return i < 0 ? TCFFPrivateDictOperator::pdoUnknown : static_cast<TCFFPrivateDictOperator>(i);
}

// Fails both for the ordinals behind the table and for operators marked as not written, so the
// result must be checked before the bytes are used.
bool TopDictOperatorBytes(TCFFTopDictOperator aOperator, uint8_t& aCode, bool& aEscaped) {
  const size_t i = static_cast<size_t>(aOperator);
  if (i >= std::size(kTopDictOps) || !kTopDictOps[i].Written) return false;
  aCode = kTopDictOps[i].Code;
  aEscaped = kTopDictOps[i].Escaped;
  return true;
}

bool PrivateDictOperatorBytes(TCFFPrivateDictOperator aOperator, uint8_t& aCode, bool& aEscaped) {
  const size_t i = static_cast<size_t>(aOperator);
  if (i >= std::size(kPrivateDictOps) || !kPrivateDictOps[i].Written) return false;
  aCode = kPrivateDictOps[i].Code;
  aEscaped = kPrivateDictOps[i].Escaped;
  return true;
}

// ---- standard strings ----------------------------------------------------------

namespace {

// The position is the SID, so the order is part of the file format.
constexpr const char* kStandardStrings[kCFFStandardStringCount] = {
    ".notdef", "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand",
    "quoteright", "parenleft", "parenright", "asterisk", "plus", "comma", "hyphen", "period",
    "slash", "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine",
    "colon", "semicolon", "less", "equal", "greater", "question", "at", "A", "B", "C", "D", "E",
    "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X",
    "Y", "Z", "bracketleft", "backslash", "bracketright", "asciicircum", "underscore", "quoteleft",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s",
    "t", "u", "v", "w", "x", "y", "z", "braceleft", "bar", "braceright", "asciitilde",
    "exclamdown", "cent", "sterling", "fraction", "yen", "florin", "section", "currency",
    "quotesingle", "quotedblleft", "guillemotleft", "guilsinglleft", "guilsinglright", "fi", "fl",
    "endash", "dagger", "daggerdbl", "periodcentered", "paragraph", "bullet", "quotesinglbase",
    "quotedblbase", "quotedblright", "guillemotright", "ellipsis", "perthousand", "questiondown",
    "grave", "acute", "circumflex", "tilde", "macron", "breve", "dotaccent", "dieresis", "ring",
    "cedilla", "hungarumlaut", "ogonek", "caron", "emdash", "AE", "ordfeminine", "Lslash",
    "Oslash", "OE", "ordmasculine", "ae", "dotlessi", "lslash", "oslash", "oe", "germandbls",
    "onesuperior", "logicalnot", "mu", "trademark", "Eth", "onehalf", "plusminus", "Thorn",
    "onequarter", "divide", "brokenbar", "degree", "thorn", "threequarters", "twosuperior",
    "registered", "minus", "eth", "multiply", "threesuperior", "copyright", "Aacute",
    "Acircumflex", "Adieresis", "Agrave", "Aring", "Atilde", "Ccedilla", "Eacute", "Ecircumflex",
    "Edieresis", "Egrave", "Iacute", "Icircumflex", "Idieresis", "Igrave", "Ntilde", "Oacute",
    "Ocircumflex", "Odieresis", "Ograve", "Otilde", "Scaron", "Uacute", "Ucircumflex", "Udieresis",
    "Ugrave", "Yacute", "Ydieresis", "Zcaron", "aacute", "acircumflex", "adieresis", "agrave",
    "aring", "atilde", "ccedilla", "eacute", "ecircumflex", "edieresis", "egrave", "iacute",
    "icircumflex", "idieresis", "igrave", "ntilde", "oacute", "ocircumflex", "odieresis", "ograve",
    "otilde", "scaron", "uacute", "ucircumflex", "udieresis", "ugrave", "yacute", "ydieresis",
    "zcaron", "exclamsmall", "Hungarumlautsmall", "dollaroldstyle", "dollarsuperior",
    "ampersandsmall", "Acutesmall", "parenleftsuperior", "parenrightsuperior", "twodotenleader",
    "onedotenleader", "zerooldstyle", "oneoldstyle", "twooldstyle", "threeoldstyle",
    "fouroldstyle", "fiveoldstyle", "sixoldstyle", "sevenoldstyle", "eightoldstyle",
    "nineoldstyle", "commasuperior", "threequartersemdash", "periodsuperior", "questionsmall",
    "asuperior", "bsuperior", "centsuperior", "dsuperior", "esuperior", "isuperior", "lsuperior",
    "msuperior", "nsuperior", "osuperior", "rsuperior", "ssuperior", "tsuperior", "ff", "ffi",
    "ffl", "parenleftinferior", "parenrightinferior", "Circumflexsmall", "hyphensuperior",
    "Gravesmall", "Asmall", "Bsmall", "Csmall", "Dsmall", "Esmall", "Fsmall", "Gsmall", "Hsmall",
    "Ismall", "Jsmall", "Ksmall", "Lsmall", "Msmall", "Nsmall", "Osmall", "Psmall", "Qsmall",
    "Rsmall", "Ssmall", "Tsmall", "Usmall", "Vsmall", "Wsmall", "Xsmall", "Ysmall", "Zsmall",
    "colonmonetary", "onefitted", "rupiah", "Tildesmall", "exclamdownsmall", "centoldstyle",
    "Lslashsmall", "Scaronsmall", "Zcaronsmall", "Dieresissmall", "Brevesmall", "Caronsmall",
    "Dotaccentsmall", "Macronsmall", "figuredash", "hypheninferior", "Ogoneksmall", "Ringsmall",
    "Cedillasmall", "questiondownsmall", "oneeighth", "threeeighths", "fiveeighths",
    "seveneighths", "onethird", "twothirds", "zerosuperior", "foursuperior", "fivesuperior",
    "sixsuperior", "sevensuperior", "eightsuperior", "ninesuperior", "zeroinferior", "oneinferior",
    "twoinferior", "threeinferior", "fourinferior", "fiveinferior", "sixinferior", "seveninferior",
    "eightinferior", "nineinferior", "centinferior", "dollarinferior", "periodinferior",
    "commainferior", "Agravesmall", "Aacutesmall", "Acircumflexsmall", "Atildesmall",
    "Adieresissmall", "Aringsmall", "AEsmall", "Ccedillasmall", "Egravesmall", "Eacutesmall",
    "Ecircumflexsmall", "Edieresissmall", "Igravesmall", "Iacutesmall", "Icircumflexsmall",
    "Idieresissmall", "Ethsmall", "Ntildesmall", "Ogravesmall", "Oacutesmall", "Ocircumflexsmall",
    "Otildesmall", "Odieresissmall", "OEsmall", "Oslashsmall", "Ugravesmall", "Uacutesmall",
    "Ucircumflexsmall", "Udieresissmall", "Yacutesmall", "Thornsmall", "Ydieresissmall", "001.000",
    "001.001", "001.002", "001.003", "Black", "Bold", "Book", "Light", "Medium", "Regular",
    "Roman", "Semibold",
};

// The Expert and ExpertSubset charsets of the CFF specification, as SIDs.
constexpr int16_t kExpertCharset[] = {
    0, 1, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 13, 14, 15, 99, 239, 240, 241, 242,
    243, 244, 245, 246, 247, 248, 27, 28, 249, 250, 251, 252, 253, 254, 255, 256, 257, 258, 259,
    260, 261, 262, 263, 264, 265, 266, 109, 110, 267, 268, 269, 270, 271, 272, 273, 274, 275, 276,
    277, 278, 279, 280, 281, 282, 283, 284, 285, 286, 287, 288, 289, 290, 291, 292, 293, 294, 295,
    296, 297, 298, 299, 300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314,
    315, 316, 317, 318, 158, 155, 163, 319, 320, 321, 322, 323, 324, 325, 326, 150, 164, 169, 327,
    328, 329, 330, 331, 332, 333, 334, 335, 336, 337, 338, 339, 340, 341, 342, 343, 344, 345, 346,
    347, 348, 349, 350, 351, 352, 353, 354, 355, 356, 357, 358, 359, 360, 361, 362, 363, 364, 365,
    366, 367, 368, 369, 370, 371, 372, 373, 374, 375, 376, 377, 378,
};

constexpr int16_t kExpertSubsetCharset[] = {
    0, 1, 231, 232, 235, 236, 237, 238, 13, 14, 15, 99, 239, 240, 241, 242, 243, 244, 245, 246,
    247, 248, 27, 28, 249, 250, 251, 253, 254, 255, 256, 257, 258, 259, 260, 261, 262, 263, 264,
    265, 266, 109, 110, 267, 268, 269, 270, 272, 300, 301, 302, 305, 314, 315, 158, 155, 163, 320,
    321, 322, 323, 324, 325, 326, 150, 164, 169, 327, 328, 329, 330, 331, 332, 333, 334, 335, 336,
    337, 338, 339, 340, 341, 342, 343, 344, 345, 346,
};

// This charset needs no table, because its SIDs equal the glyph indexes 0 to 228.
constexpr int32_t kISOAdobeCount = 229;

}  // namespace

std::string_view CFFStandardString(int32_t aSID) {
  if (aSID < 0 || aSID >= kCFFStandardStringCount) return {};
  return kStandardStrings[aSID];
}

// Returns -1 for a text that is not a standard string. The map's keys are views of the string
// literals, which live as long as the program.
int32_t CFFStandardStringSID(std::string_view aText) {
  static const std::unordered_map<std::string_view, int32_t> map = [] {
    std::unordered_map<std::string_view, int32_t> m;
    // Running downwards lets the lowest SID win if a text occurs more than once.
    for (int32_t i = kCFFStandardStringCount - 1; i >= 0; --i) m[kStandardStrings[i]] = i;
    return m;
  }();
  const auto it = map.find(aText);
  return it == map.end() ? -1 : it->second;
}

int32_t CFFPredefinedCharsetCount(TCFFPredefinedCharset aCharset) {
  switch (aCharset) {
    case TCFFPredefinedCharset::pcISOAdobe: return kISOAdobeCount;
    case TCFFPredefinedCharset::pcExpert: return static_cast<int32_t>(std::size(kExpertCharset));
    case TCFFPredefinedCharset::pcExpertSubset: return static_cast<int32_t>(std::size(kExpertSubsetCharset));
  }
  // Reached only for a value outside the enum; the count 0 then makes CFFPredefinedCharsetSID
  // answer -1 for every glyph.
  return 0;
}

// Returns -1 outside the charset, a value that no SID has. Glyph 2 is SID 2 in ISOAdobe, 229 in
// Expert and 231 in ExpertSubset.
int32_t CFFPredefinedCharsetSID(TCFFPredefinedCharset aCharset, int32_t aGlyph) {
  if (aGlyph < 0 || aGlyph >= CFFPredefinedCharsetCount(aCharset)) return -1;
  switch (aCharset) {
    case TCFFPredefinedCharset::pcISOAdobe: return aGlyph;
    case TCFFPredefinedCharset::pcExpert: return kExpertCharset[aGlyph];
    case TCFFPredefinedCharset::pcExpertSubset: return kExpertSubsetCharset[aGlyph];
  }
  return -1;
}

}  // namespace vc
