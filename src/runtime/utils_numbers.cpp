/*
 * Converts integers, code points and real numbers to and from text, and scales lengths to pixel
 * densities. Integer parsing goes through ParseInt64 and real parsing through ParseFloat; both
 * accept a text only as a whole and leave the caller's variable untouched on failure. The wrappers
 * add the range, the separator or the default value. The one piece of shared state is the code
 * point notation, which is atomic.
 */
#include "runtime/utils_numbers.h"

#include <langinfo.h>
#include <atomic>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cctype>
#include <cstdio>

#include "runtime/utils_exceptions.h"

namespace vc {

namespace {
// Starts as 1, the "$" notation; used by CodePointToStr and CodePointFromStr when the caller names
// none.
std::atomic<uint8_t> gCodePointNotation{1};

bool ParseInt64(const std::string& s, int64_t& out) {
  size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    neg = s[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A lone sign or a bare "$" or "0x" has no digits and fails.
  if (i >= s.size()) return false;
  uint64_t mag = 0;
  const char* first = s.data() + i;
  const char* last = s.data() + s.size();
  // Parsing into an unsigned type accepts no further sign, so "--5" fails, as does anything left
  // after the digits.
  const auto r = std::from_chars(first, last, mag, base);
  if (r.ec != std::errc() || r.ptr != last) return false;
  if (base == 16) {
    // Hexadecimal texts denote the bit pattern, as "$FFFFFFFF" is -1 for 32 bits.
    out = static_cast<int64_t>(neg ? (0 - mag) : mag);
    return true;
  }
  if (neg) {
    // The negative side reaches one further: 9223372036854775808 is accepted only with a minus
    // sign.
    if (mag > uint64_t(INT64_MAX) + 1) return false;
    out = static_cast<int64_t>(0 - mag);
  } else {
    if (mag > uint64_t(INT64_MAX)) return false;
    out = static_cast<int64_t>(mag);
  }
  return true;
}

// The unsigned comparison keeps UTF-8 bytes from 0x80 up from counting as blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

std::string Trim(const std::string& aText) {
  size_t b = 0, e = aText.size();
  while (b < e && IsBlank(aText[b])) ++b;
  while (e > b && IsBlank(aText[e - 1])) --e;
  return aText.substr(b, e - b);
}

bool TryStrToInt64(const std::string& aText, int64_t& aValue) { return ParseInt64(aText, aValue); }

bool TryStrToInt(const std::string& aText, int32_t& aValue) {
  int64_t v = 0;
  if (!ParseInt64(aText, v)) return false;
  // The text has already parsed, so these marks can only be its prefix.
  const bool hex = aText.find('$') != std::string::npos || aText.find("0x") != std::string::npos ||
                   aText.find("0X") != std::string::npos;
  if (hex) {
    // Up to 32 bits of pattern.
    if (v < INT32_MIN || v > int64_t(UINT32_MAX)) return false;
    // "$FFFFFFFF" thus gives -1, while the decimal "4294967295" is refused below.
    aValue = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
  }
  if (v < INT32_MIN || v > INT32_MAX) return false;
  aValue = static_cast<int32_t>(v);
  return true;
}

int32_t StrToIntDef(const std::string& aText, int32_t aDefault) {
  int32_t v = 0;
  return TryStrToInt(aText, v) ? v : aDefault;
}

// ---- code points -------------------------------------------------------

uint8_t GetCodePointNotation() { return gCodePointNotation.load(); }
void SetCodePointNotation(uint8_t aNotation) { gCodePointNotation.store(aNotation); }

std::string HexDigitsFor(int64_t aValue) {
  int digits = 6;
  // The width is only a minimum: 0x41 gives "41", 0x1F600 gives "01F600", and -1, though it takes
  // this branch, still prints "FFFFFFFF".
  if (aValue < 256) digits = 2;
  else if (aValue <= 0xFFFF) digits = 4;
  else if (aValue > 0xFFFFFF) digits = 8;
  char buf[32];
  // Negative values show their 32-bit pattern.
  std::snprintf(buf, sizeof buf, "%0*llX", digits,
                static_cast<unsigned long long>(aValue < 0 ? uint32_t(aValue) : uint64_t(aValue)));
  return buf;
}

std::string CodePointToStrEx(uint8_t aNotation, int64_t aValue) {
  switch (aNotation) {
    case 0: return std::to_string(aValue);
    case 1: return "$" + HexDigitsFor(aValue);
    case 2: return "0x" + HexDigitsFor(aValue);
    // Notation 3 and any unlisted value give bare digits.
    default: return HexDigitsFor(aValue);
  }
}

std::string CodePointToStr(int64_t aValue) { return CodePointToStrEx(GetCodePointNotation(), aValue); }

std::string CodePointRangeToStr(uint8_t aNotation, int64_t aFirst, int64_t aLast) {
  // An empty or reversed range shows just its first value.
  if (aFirst < aLast) return CodePointToStrEx(aNotation, aFirst) + "-" + CodePointToStrEx(aNotation, aLast);
  return CodePointToStrEx(aNotation, aFirst);
}

int32_t CodePointFromStrEx(uint8_t aNotation, const std::string& aText) {
  std::string s = Trim(aText);
  // Bare digits would parse as decimal, so notation 3 adds the prefix: "41" gives 65 here and 41
  // in the other notations.
  if (aNotation == 3) s = "$" + s;
  int32_t v = 0;
  return TryStrToInt(s, v) ? v : -1;
}

int32_t CodePointFromStr(const std::string& aText) { return CodePointFromStrEx(GetCodePointNotation(), aText); }

std::string IntToStrOrEmpty(int64_t aValue) { return aValue < 0 ? std::string() : std::to_string(aValue); }

// ---- real numbers ------------------------------------------------------

std::string FormatFloatDecimals(double aValue, int aDecimals, char aDecimalSeparator) {
  if (std::isnan(aValue)) return "NAN";
  if (std::isinf(aValue)) return aValue > 0 ? "INF" : "-INF";
  // The largest double has 309 digits before the point, so the buffer leaves room for the decimals
  // used here; snprintf cuts off anything longer.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", aDecimals, aValue);
  std::string s = buf;
  const size_t dot = s.find('.');
  if (dot != std::string::npos) {
    size_t e = s.size();
    while (e > dot + 1 && s[e - 1] == '0') --e;
    // When only zeros followed the point, it goes too: "3.00" becomes "3", while "2.50" becomes
    // "2.5".
    if (e == dot + 1) e = dot;
    s.erase(e);
    if (dot < s.size()) s[dot] = aDecimalSeparator;
  }
  // Small negatives can round to zero: -0.001 with two decimals ends up as "-0" and is shown as
  // "0".
  if (s == "-0") s = "0";
  return s;
}

std::string FloatToStrInvariant(double aValue) { return FormatFloatDecimals(aValue, 10, '.'); }

char UserDecimalSeparator() {
  const lconv* lc = std::localeconv();
  return lc && lc->decimal_point && lc->decimal_point[0] ? lc->decimal_point[0] : '.';
}

char UserTimeSeparator() {
  const char* format = nl_langinfo(T_FMT);
  if (format) {
    const std::string text = format;
    // Takes the character right after %H or %I, so "%H:%M:%S" gives ":". A format without such a
    // pair, like "%T", falls back to the colon.
    for (size_t i = 0; i + 2 < text.size(); ++i) {
      if (text[i] != '%' || (text[i + 1] != 'H' && text[i + 1] != 'I')) continue;
      const char separator = text[i + 2];
      if (separator != '%' && separator != '\0') return separator;
    }
  }
  return ':';
}

std::string FloatToDisplayStr(double aValue, bool aPrecise) {
  return FormatFloatDecimals(aValue, aPrecise ? 5 : 2, UserDecimalSeparator());
}

namespace {
bool ParseFloat(const std::string& aText, char aSeparator, double& aValue) {
  std::string s = Trim(aText);
  if (s.empty()) return false;
  if (aSeparator != '.') {
    // A point is refused rather than ignored: with a comma as separator "1,5" is 1.5, but "1.5"
    // fails.
    if (s.find('.') != std::string::npos) return false;
    for (char& c : s)
      if (c == aSeparator) c = '.';
  }
  size_t i = 0;
  // from_chars accepts no leading plus, so it is skipped here; without the next check "+-5" would
  // then read as -5.
  if (s[0] == '+') {
    i = 1;
    if (s.size() > 1 && s[1] == '-') return false;
  }
  // Keeps out "inf" and "nan", which from_chars would accept.
  for (size_t k = i; k < s.size(); ++k) {
    const char c = s[k];
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+'))
      return false;
  }
  double v = 0;
  const auto r = std::from_chars(s.data() + i, s.data() + s.size(), v, std::chars_format::general);
  // Rejects leftovers such as the second point of "1.2.3", and values out of range such as
  // "1e999".
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  aValue = v;
  return true;
}
}  // namespace

bool TryStrToFloatLocal(const std::string& aText, double& aValue) {
  return ParseFloat(aText, UserDecimalSeparator(), aValue);
}

bool TryStrToFloatWithSeparator(const std::string& aText, char aSeparator, double& aValue) {
  return ParseFloat(aText, aSeparator, aValue);
}

double StrToFloatDefLocal(const std::string& aText, double aDefault) {
  double v = 0;
  return TryStrToFloatLocal(aText, v) ? v : aDefault;
}

bool TryStrToFloatInvariant(const std::string& aText, double& aValue) { return ParseFloat(aText, '.', aValue); }

double StrToFloatInvariant(const std::string& aText) {
  double v = 0;
  if (!TryStrToFloatInvariant(aText, v))
    throw EConvertError("'" + aText + "' is not a valid floating point value");
  return v;
}

double StrToFloatDefInvariant(const std::string& aText, double aDefault) {
  double v = 0;
  return TryStrToFloatInvariant(aText, v) ? v : aDefault;
}

// ---- pixel densities ----------------------------------------------------

int32_t ScaleToPPI(int32_t aLength, int32_t aPixelsPerInch) {
  // In the default rounding mode ties go to the even number: at 144 PPI a length of 1 gives 2
  // (from 1.5) and 3 gives 4 (from 4.5).
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(aLength) * aPixelsPerInch / 96.0));
}

double ScaleToPPIFloat(double aLength, int32_t aPixelsPerInch) { return aLength * aPixelsPerInch / 96.0; }

int32_t MulDivInt(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  // The 64-bit product cannot overflow; only the final quotient is narrowed to 32 bits.
  const int64_t p = static_cast<int64_t>(a) * b;
  const int64_t q = p / c;
  // Division truncates toward zero and the remainder takes the sign of p, so -7 / 2 leaves -3 and
  // -1, which the rounding step turns into -4.
  const int64_t r = p % c;
  int64_t v = q;
  // Round half away from zero.
  if (2 * (r < 0 ? -r : r) >= (c < 0 ? -int64_t(c) : int64_t(c))) v += ((p < 0) != (c < 0)) ? -1 : 1;
  return static_cast<int32_t>(v);
}

// ---- export options ----------------------------------------------------

bool GlyphIsExported(uint16_t aFlags) { return (aFlags & 0x5) != 0; }

int32_t ExportVarFromIni(int32_t aValue) {
  // Values 3 and 4 trade places; anything outside 1 to 4 becomes 0.
  switch (aValue) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    case 4: return 3;
    default: return 0;
  }
}

uint8_t ExportVarFromIniByte(int32_t aValue) {
  // Only the low byte counts: 257 is read as 1, and -1 as 255, which gives 0.
  return static_cast<uint8_t>(ExportVarFromIni(static_cast<uint8_t>(aValue & 0xFF)));
}

}  // namespace vc
