#pragma once
// The lowest layer of the CFF code: the operand stack shared by the DICT
// readers and the Type 2 charstring interpreter, the number forms of DICT
// data and charstrings (read and write), the operator enumerations with
// their byte codes and display names, the 391 standard strings and the
// predefined charsets.
//
// Everything else in src/tables/cff encodes numbers and operators only
// through these routines. Reading works on TCFFCursor, a bounds-checked view
// of bytes in memory: every read past its end raises EReadException, so no
// reader of untrusted CFF data can leave the data it was given.

#include <cstdint>
#include <string>
#include <string_view>

#include "fontdata/font_stream_helpers.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"

namespace vc {

// ---- reading ---------------------------------------------------------------

// A read position inside a block of bytes that stay alive elsewhere.
struct TCFFCursor {
  const uint8_t* Begin = nullptr;
  const uint8_t* Pos = nullptr;
  const uint8_t* End = nullptr;

  TCFFCursor() = default;
  TCFFCursor(const uint8_t* aBegin, size_t aSize) : Begin(aBegin), Pos(aBegin), End(aBegin + aSize) {}

  size_t Size() const { return static_cast<size_t>(End - Begin); }
  size_t Position() const { return static_cast<size_t>(Pos - Begin); }
  size_t Remaining() const { return static_cast<size_t>(End - Pos); }
  bool AtEnd() const { return Pos >= End; }
  // Moves to aPosition (0 .. Size); raises EReadException beyond the end.
  void Seek(size_t aPosition);
  // Raises EReadException unless aCount bytes remain.
  void Need(size_t aCount) const;
  void Skip(size_t aCount) {
    Need(aCount);
    Pos += aCount;
  }
  uint8_t Byte() {
    if (Pos >= End) RaiseReadPastEnd();
    return *Pos++;
  }
  uint16_t UInt16() {
    Need(2);
    const uint16_t v = static_cast<uint16_t>((Pos[0] << 8) | Pos[1]);
    Pos += 2;
    return v;
  }
  // A big-endian offset of aSize bytes; sizes other than 1, 2 and 3 read 4.
  uint32_t Offset(int aSize);

  [[noreturn]] static void RaiseReadPastEnd();
};

// The integer forms shared by DICT data and charstrings; b0 has been read.
// 29 is a 32-bit integer here (DICT data only). Raises FontException "Wrong
// DICT byte %d" for a b0 that starts no integer.
int32_t ReadDictInteger(uint8_t b0, TCFFCursor& c);
// The DICT real form after byte 30: nibbles up to the byte whose low nibble
// is 15; a text that is no number reads as 0.
double ReadDictReal(TCFFCursor& c);
// The charstring 16.16 form after byte 255.
double ReadFixed(TCFFCursor& c);

// ---- writing ---------------------------------------------------------------

// Big-endian offsets of 1, 2, 3 or 4 bytes (other sizes write 4).
void WriteOffset(TStream& aStream, int aSize, uint32_t aValue);
// The shortest DICT integer form.
void WriteDictInteger(TStream& aStream, int32_t aValue);
// The DICT real form: byte 30, then the nibbles of the value's general text
// (at most 15 significant digits, fixed notation unless below 0.00001 or
// above 15 integer digits) cut to 11 characters. A scientific text is cut in
// its mantissa, never in its exponent. Raises EWriteException for an
// infinite or undefined value, before writing anything.
void WriteDictReal(TStream& aStream, double aValue);
// The text WriteDictReal encodes (after the cut to 11 characters).
std::string DictRealText(double aValue);
// The Type 2 integer forms (never byte 29 or 255). Raises Exception "Can't
// store this value %d" outside -32768 .. 32767, before writing anything.
void WriteCharStringInteger(TStream& aStream, int32_t aValue);
int32_t ClampToInt16(double aValue);

// ---- operand stack ---------------------------------------------------------

// The operands of one DICT entry or one glyph's charstring. Operands are
// doubles; the bottom one is the first pushed. HintCount, MaskBytes and
// SubrDepth belong to the whole glyph being interpreted.
class TCFFOperandStack {
public:
  static constexpr int32_t kMaxItems = 48;

  int32_t Count = 0;
  int32_t HintCount = 0;
  int32_t MaskBytes = 0;
  int32_t SubrDepth = 0;

  // Count, HintCount, MaskBytes and SubrDepth to 0.
  void Init() {
    Count = HintCount = MaskBytes = SubrDepth = 0;
    fFirst = 0;
  }
  void Clear() {
    Count = 0;
    fFirst = 0;
  }
  // Raises FontException "Stack overflow" when 48 operands are held.
  void Push(double aValue) {
    if (Count >= kMaxItems) Overflow();
    if (fFirst + Count >= kMaxItems) Compact();
    fItems[fFirst + Count++] = aValue;
  }
  // Removes and returns the top operand; FontException "Stack underflow" when empty.
  double Pop() {
    if (Count <= 0) Underflow();
    return fItems[fFirst + --Count];
  }
  // Removes and returns the bottom operand; FontException "Stack underflow" when empty.
  double Shift() {
    if (Count <= 0) Underflow();
    --Count;
    const double v = fItems[fFirst++];
    if (Count == 0) fFirst = 0;
    return v;
  }
  // The operand at aIndex from the bottom (0 .. Count - 1, unchecked).
  double Item(int32_t aIndex) const { return fItems[fFirst + aIndex]; }
  // Nothing when empty; otherwise raises FontException "Expected empty stack
  // but still %d items left" (strict) or leaves the operands alone.
  void CheckEmpty(bool aStrict) const;

private:
  [[noreturn]] static void Overflow();
  [[noreturn]] static void Underflow();
  void Compact();

  double fItems[kMaxItems] = {};
  int32_t fFirst = 0;
};

// ---- operators -------------------------------------------------------------

enum class TType2Operator : uint8_t {
  tt2hstem, tt2vstem, tt2vmoveto, tt2rlineto, tt2hlineto, tt2vlineto, tt2rrcurveto, tt2callsubr,
  tt2return, tt2endchar, tt2hstemhm, tt2hintmask, tt2cntrmask, tt2rmoveto, tt2hmoveto, tt2vstemhm,
  tt2rcurveline, tt2rlinecurve, tt2vvcurveto, tt2hhcurveto, tt2callgsubr, tt2vhcurveto,
  tt2hvcurveto, tt2dotsection, tt2and, tt2or, tt2not, tt2abs, tt2add, tt2sub, tt2div, tt2neg,
  tt2eq, tt2drop, tt2put, tt2get, tt2ifelse, tt2random, tt2mul, tt2sqrt, tt2dup, tt2exch,
  tt2index, tt2roll, tt2hflex, tt2flex, tt2hflex1, tt2flex1, tt2NoOperator, tt2Reserved,
};

// The charstring bytes of an operator: the code, or 12 and the second byte
// (Escaped). False for tt2NoOperator and tt2Reserved.
bool Type2OperatorBytes(TType2Operator aOperator, uint8_t& aCode, bool& aEscaped);
// The operator of a one-byte code (not 12, 28, 32..255) or of an escape pair
// (aEscaped, second byte aCode). Reserved codes give tt2Reserved; an escape
// pair with a second byte of 38 or more raises FontException "Wrong Type 2
// Operator bytes %d %d".
TType2Operator Type2OperatorOf(uint8_t aCode, bool aEscaped);

enum class TCFFTopDictOperator : uint8_t {
  tdoVersion, tdoNotice, tdoCopyright, tdoFullName, tdoFamilyName, tdoWeight, tdoIsFixedPitch,
  tdoItalicAngle, tdoUnderlinePosition, tdoUnderlineThickness, tdoPaintType, tdoCharstringType,
  tdoFontMatrix, tdoUniqueID, tdoFontBBox, tdoStrokeWidth, tdoXUID, tdoCharset, tdoEncoding,
  tdoCharStrings, tdoPrivate, tdoSyntheticBase, tdoPostScript, tdoBaseFontName, tdoBaseFontBlend,
  tdoROS, tdoCIDFontVersion, tdoCIDFontRevision, tdoCIDFontType, tdoCIDCount, tdoUIDBase,
  tdoFDArray, tdoFDSelect, tdoFontName, tdoETC, tdoNoOperator, tdoUnknown,
};

enum class TCFFPrivateDictOperator : uint8_t {
  pdoBlueValues, pdoOtherBlues, pdoFamilyBlues, pdoFamilyOtherBlues, pdoBlueScale, pdoBlueShift,
  pdoBlueFuzz, pdoStdHW, pdoStdVW, pdoStemSnapH, pdoStemSnapV, pdoForceBold, pdo12_15,
  pdoLanguageGroup, pdoExpansionFactor, pdoInitialRandomSeed, pdoSubrs, pdoDefaultWidthX,
  pdoNominalWidthX, pdoNoOperator, pdoUnknown,
};

// The display names (debug output); an ordinal beyond the enumeration gives
// "Out of bounds %d".
std::string TopDictOperatorName(int aOrdinal);
std::string PrivateDictOperatorName(int aOrdinal);

// The operator of a DICT code (aEscaped: 12 and aCode); tdoUnknown /
// pdoUnknown when the code is not one of the table.
TCFFTopDictOperator TopDictOperatorOf(uint8_t aCode, bool aEscaped);
TCFFPrivateDictOperator PrivateDictOperatorOf(uint8_t aCode, bool aEscaped);
// The DICT bytes of a member that can be written; false for the others.
bool TopDictOperatorBytes(TCFFTopDictOperator aOperator, uint8_t& aCode, bool& aEscaped);
bool PrivateDictOperatorBytes(TCFFPrivateDictOperator aOperator, uint8_t& aCode, bool& aEscaped);

// ---- standard strings and predefined charsets ------------------------------

constexpr int32_t kCFFStandardStringCount = 391;

// The standard string of SID 0 .. 390 (".notdef" .. "Semibold"); empty outside.
std::string_view CFFStandardString(int32_t aSID);
// The SID of a standard string (case-sensitive); -1 for any other text.
int32_t CFFStandardStringSID(std::string_view aText);

enum class TCFFPredefinedCharset : uint8_t { pcISOAdobe, pcExpert, pcExpertSubset };

// Number of glyphs a predefined charset names (229, 166, 87), .notdef included.
int32_t CFFPredefinedCharsetCount(TCFFPredefinedCharset aCharset);
// The SID of glyph aGlyph in a predefined charset; -1 past its end.
int32_t CFFPredefinedCharsetSID(TCFFPredefinedCharset aCharset, int32_t aGlyph);

}  // namespace vc
