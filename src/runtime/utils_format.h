#pragma once
// Delphi-style formatting ("%d", "%s", "%.2f", "%0:s", "%*d", ...) over a list
// of typed arguments.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace vc {

// One formatting argument: an integer, an unsigned integer, a real, a text,
// a character or a pointer.
class TVarRec {
public:
  enum class Kind { Integer, Unsigned, Real, Text, Char, Pointer, Boolean };

  template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T> &&
                                          !std::is_same_v<T, char> && !std::is_same_v<T, bool>,
                                      int> = 0>
  TVarRec(T v) : fKind(Kind::Integer), fInt(v) {}
  template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T> &&
                                          !std::is_same_v<T, bool>,
                                      int> = 0>
  TVarRec(T v) : fKind(Kind::Unsigned), fUInt(v) {}
  template <class T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
  TVarRec(T v) : fKind(Kind::Integer), fInt(static_cast<int64_t>(v)) {}
  TVarRec(bool v) : fKind(Kind::Boolean), fInt(v ? 1 : 0) {}
  TVarRec(double v) : fKind(Kind::Real), fReal(v) {}
  TVarRec(float v) : fKind(Kind::Real), fReal(v) {}
  TVarRec(long double v) : fKind(Kind::Real), fReal(static_cast<double>(v)) {}
  TVarRec(char c) : fKind(Kind::Char), fText(1, c) {}
  TVarRec(const char* s) : fKind(Kind::Text), fText(s ? s : "") {}
  TVarRec(std::string s) : fKind(Kind::Text), fText(std::move(s)) {}
  TVarRec(std::string_view s) : fKind(Kind::Text), fText(s) {}
  TVarRec(const void* p) : fKind(Kind::Pointer), fPtr(p) {}

  Kind GetKind() const { return fKind; }
  int64_t AsInteger() const { return fInt; }
  uint64_t AsUnsigned() const { return fUInt; }
  double AsReal() const { return fReal; }
  const std::string& AsText() const { return fText; }
  const void* AsPointer() const { return fPtr; }

private:
  Kind fKind;
  union {
    int64_t fInt = 0;
    uint64_t fUInt;
    double fReal;
    const void* fPtr;
  };
  std::string fText;
};

using TVarRecs = std::vector<TVarRec>;

// Formats like Delphi's Format: raises EConvertError when a placeholder does
// not fit its argument or an argument is missing. Numbers use "." as decimal
// separator and "," as thousands separator, whatever the locale.
std::string Format(const std::string& aFormat, const TVarRecs& aArgs);

// Format that never raises for a misfit: returns the diagnostic text
// "Format raised an EConvertError exception for <format> Message: <message>"
// (or "Format raised an Exception for ..." for any other exception of ours).
std::string SafeFormat(const std::string& aFormat, const TVarRecs& aArgs);

// The platform this build targets, as error reports and the about box show
// it: "x64" on x86-64.
std::string CompiledPlatformName();

// Byte counts as text -------------------------------------------------------

// "1 byte", "%d bytes" below 1024, else whole KB, MB or GB (binary units); a
// quotient within 1 % below its ceiling shows the ceiling.
std::string BytesToSizeText(uint64_t aValue);
// Whole kilobytes rounded up, thousands grouped: "1,234 KB"; "0 KB" for zero
// and negative values.
std::string BytesToKBText(int64_t aValue);
// The count with a unit prefix of the scheme: 0 decimal (k, M, G, ...), 1
// binary IEC (Ki, Mi, Gi, ...), 2 binary letters (K, M, G, ...). Below the
// first prefix the whole count and a blank ("512 "); otherwise the quotient
// with aDigits decimals, a blank and the prefix ("1.50 Ki"). The caller adds
// the unit letter.
std::string BytesToUnitText(uint64_t aValue, int aScheme, int aDigits);

// Text utilities ------------------------------------------------------------

// Whether aSubText occurs in aText; without aCaseSensitive, letters compare
// without regard to case (Unicode simple case mapping of the user's locale).
// An empty aSubText occurs nowhere.
bool ContainsTextEx(const std::string& aText, const std::string& aSubText, bool aCaseSensitive);
// The code points of the UTF-8 text with letters lower-cased (Unicode simple
// case mapping); a byte that starts no valid sequence stands for itself above
// the code-point range (0x110000 + byte).
std::u32string LowerCaseCodePoints(const std::string& aText);
// Line breaks, tabs and other control characters (runs of them) become one
// blank; leading and trailing blanks and control characters are trimmed;
// runs of ordinary blanks stay.
std::string NormalizeSpaces(const std::string& aText);

// Splits a delimited text as the run-time string list reads one (quote
// character '"', blanks separate too): leading blanks and control characters
// are skipped; a part starting with '"' runs to the closing quote, a doubled
// quote inside standing for one (an unclosed quote runs to the end); any
// other part runs to the next blank, control character or delimiter; blanks
// around a delimiter are skipped, two delimiters in a row give an empty part
// between them and a final delimiter an empty last part. A NUL ends the text.
// An empty text gives no parts.
std::vector<std::string> SplitDelimitedText(const std::string& aText, char aDelimiter);
// The parts joined by the delimiter; a part holding a blank, a control
// character, '"' or the delimiter is quoted (inner quotes doubled). A single
// empty part is written as "" so that it reads back.
std::string JoinDelimitedText(const std::vector<std::string>& aParts, char aDelimiter);

// Byte order ----------------------------------------------------------------

constexpr uint16_t SwapBytes16(uint16_t aValue) { return static_cast<uint16_t>((aValue << 8) | (aValue >> 8)); }
constexpr uint32_t SwapBytes32(uint32_t aValue) {
  return (aValue << 24) | ((aValue & 0xFF00u) << 8) | ((aValue >> 8) & 0xFF00u) | (aValue >> 24);
}
// The same on a value in memory (any alignment).
void SwapInPlace16(void* aAddress);
void SwapInPlace32(void* aAddress);
// Swaps every 16-bit word (every 4-byte group) of a buffer in place. A byte
// count that is not a multiple of 2 (of 4) raises Exception("Invalid swap
// count") before anything changes.
void SwapBuffer16(void* aAddress, size_t aByteCount);
void SwapBuffer32(void* aAddress, size_t aByteCount);

}  // namespace vc
