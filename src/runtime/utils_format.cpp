#include "runtime/utils_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include <langinfo.h>
#include <locale.h>
#include <wctype.h>

#include "runtime/utils_exceptions.h"

namespace vc {
namespace {

[[noreturn]] void InvalidFormat(const std::string& aFormat) {
  throw EConvertError("Format '" + aFormat + "' invalid or incompatible with argument");
}

[[noreturn]] void ArgumentMissing(const std::string& aFormat) {
  throw EConvertError("No argument for format '" + aFormat + "'");
}

std::string GroupThousands(const std::string& aDigits) {
  // aDigits: optional '-', integer digits, optional ".fraction".
  size_t start = (!aDigits.empty() && aDigits[0] == '-') ? 1 : 0;
  size_t dot = aDigits.find('.');
  size_t intEnd = dot == std::string::npos ? aDigits.size() : dot;
  std::string out = aDigits.substr(0, start);
  const size_t n = intEnd - start;
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += aDigits[start + i];
  }
  out += aDigits.substr(intEnd);
  return out;
}

std::string SpecialReal(double v) {
  if (std::isnan(v)) return "NAN";
  return v < 0 ? "-INF" : "INF";
}

// Whether v lies exactly halfway between two numbers of aPrec decimals. The
// 40 further digits reach past the last non-zero digit of any double whose
// digit after the cut is a 5 (its precision is 17 significant digits).
bool IsDecimalTie(double v, int aPrec) {
  char buf[512];
  const int len = std::snprintf(buf, sizeof buf, "%.*f", aPrec + 40, std::fabs(v));
  if (len <= 0 || len >= static_cast<int>(sizeof buf)) return false;
  const char* dot = std::strchr(buf, '.');
  if (!dot || dot[aPrec + 1] != '5') return false;
  for (const char* c = dot + aPrec + 2; *c; ++c)
    if (*c != '0') return false;
  return true;
}

std::string FormatFixed(double v, int aPrec) {
  if (!std::isfinite(v)) return SpecialReal(v);
  // Halves round away from zero, as decimal formatting does, where printf
  // would round an exact tie to even.
  if (IsDecimalTie(v, aPrec)) v = std::nextafter(v, v < 0 ? -HUGE_VAL : HUGE_VAL);
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", aPrec, v);
  std::string s = buf;
  if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

std::string FormatScientific(double v, int aPrec) {
  if (!std::isfinite(v)) return SpecialReal(v);
  if (aPrec < 1) aPrec = 1;
  if (aPrec > 18) aPrec = 18;
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*E", aPrec - 1, v);
  std::string s = buf;
  // Exponent with sign and at least three digits.
  size_t e = s.find('E');
  std::string mant = s.substr(0, e);
  int exp = std::atoi(s.c_str() + e + 1);
  char ebuf[16];
  std::snprintf(ebuf, sizeof ebuf, "E%c%03d", exp < 0 ? '-' : '+', std::abs(exp));
  return mant + ebuf;
}

std::string FormatGeneral(double v, int aPrec) {
  if (!std::isfinite(v)) return SpecialReal(v);
  if (aPrec < 1 || aPrec > 18) aPrec = 15;
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*G", aPrec, v);
  std::string s = buf;
  size_t e = s.find('E');
  if (e == std::string::npos) return s;
  std::string mant = s.substr(0, e);
  int exp = std::atoi(s.c_str() + e + 1);
  return mant + "E" + std::to_string(exp);
}

std::string ToHex(uint64_t v, int aMinDigits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
  std::string s = buf;
  if (aMinDigits > 0 && static_cast<int>(s.size()) < aMinDigits) s.insert(0, aMinDigits - s.size(), '0');
  return s;
}

// Negative integers print as their two's complement in 32 bits when they
// fit, else in 64 bits.
uint64_t AsUnsignedBits(const TVarRec& a) {
  if (a.GetKind() == TVarRec::Kind::Unsigned) return a.AsUnsigned();
  const int64_t v = a.AsInteger();
  if (v < 0 && v >= INT32_MIN) return static_cast<uint32_t>(static_cast<int32_t>(v));
  return static_cast<uint64_t>(v);
}

bool IsIntegral(const TVarRec& a) {
  return a.GetKind() == TVarRec::Kind::Integer || a.GetKind() == TVarRec::Kind::Unsigned;
}

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Number of characters (code points) of UTF-8 text.
size_t CharCount(const std::string& aText) {
  size_t n = 0;
  for (char c : aText)
    if (!IsUtf8Continuation(c)) ++n;
  return n;
}

// The first aCount characters of UTF-8 text; never cuts inside a character.
std::string CutChars(const std::string& aText, size_t aCount) {
  size_t chars = 0;
  for (size_t i = 0; i < aText.size(); ++i) {
    if (IsUtf8Continuation(aText[i])) continue;
    if (chars == aCount) return aText.substr(0, i);
    ++chars;
  }
  return aText;
}

std::string PadDigits(std::string aDigits, int aMin) {
  bool neg = !aDigits.empty() && aDigits[0] == '-';
  if (neg) aDigits.erase(0, 1);
  if (aMin > 0 && static_cast<int>(aDigits.size()) < aMin) aDigits.insert(0, aMin - aDigits.size(), '0');
  return neg ? "-" + aDigits : aDigits;
}

}  // namespace

std::string Format(const std::string& aFormat, const TVarRecs& aArgs) {
  std::string out;
  size_t argIndex = 0;
  const size_t n = aFormat.size();
  auto nextArg = [&]() -> const TVarRec& {
    if (argIndex >= aArgs.size()) ArgumentMissing(aFormat);
    return aArgs[argIndex++];
  };
  // Reads a number or '*' (taken from the arguments); -1 when absent.
  auto readNumber = [&](size_t& i) -> int64_t {
    if (i < n && aFormat[i] == '*') {
      ++i;
      const TVarRec& a = nextArg();
      int64_t v;
      if (a.GetKind() == TVarRec::Kind::Integer) v = a.AsInteger();
      else if (a.GetKind() == TVarRec::Kind::Unsigned && a.AsUnsigned() <= 100000) v = static_cast<int64_t>(a.AsUnsigned());
      else InvalidFormat(aFormat);
      // Same bound as a written number; a negative value counts as absent.
      if (v > 100000) InvalidFormat(aFormat);
      return v < 0 ? -1 : v;
    }
    if (i >= n || aFormat[i] < '0' || aFormat[i] > '9') return -1;
    int64_t v = 0;
    while (i < n && aFormat[i] >= '0' && aFormat[i] <= '9') {
      v = v * 10 + (aFormat[i] - '0');
      if (v > 100000) InvalidFormat(aFormat);
      ++i;
    }
    return v;
  };

  for (size_t i = 0; i < n;) {
    char c = aFormat[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    ++i;
    if (i >= n) InvalidFormat(aFormat);
    if (aFormat[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    bool leftJustify = false;
    int64_t width = -1, prec = -1;
    // [index ":"]
    {
      size_t save = i;
      int64_t num = (i < n && aFormat[i] == '*') ? -1 : readNumber(i);
      if (i < n && aFormat[i] == ':') {
        if (num < 0) num = 0;
        argIndex = static_cast<size_t>(num);
        ++i;
      } else {
        i = save;
      }
    }
    if (i < n && aFormat[i] == '-') {
      leftJustify = true;
      ++i;
    }
    width = readNumber(i);
    if (i < n && aFormat[i] == '.') {
      ++i;
      prec = readNumber(i);
      if (prec < 0) prec = 0;
    }
    if (i >= n) InvalidFormat(aFormat);
    const char type = static_cast<char>(aFormat[i] | 0x20);  // lower case
    ++i;
    const TVarRec& a = nextArg();
    std::string text;
    switch (type) {
      case 'd':
        if (!IsIntegral(a)) InvalidFormat(aFormat);
        text = a.GetKind() == TVarRec::Kind::Unsigned ? std::to_string(a.AsUnsigned())
                                                       : std::to_string(a.AsInteger());
        text = PadDigits(text, static_cast<int>(prec));
        break;
      case 'u':
        if (!IsIntegral(a)) InvalidFormat(aFormat);
        text = PadDigits(std::to_string(AsUnsignedBits(a)), static_cast<int>(prec));
        break;
      case 'x':
        if (!IsIntegral(a)) InvalidFormat(aFormat);
        text = ToHex(AsUnsignedBits(a), static_cast<int>(prec));
        break;
      case 'e':
      case 'f':
      case 'g':
      case 'n':
      case 'm': {
        if (a.GetKind() != TVarRec::Kind::Real) InvalidFormat(aFormat);
        const double v = a.AsReal();
        if (type == 'e') text = FormatScientific(v, prec < 0 ? 15 : static_cast<int>(prec));
        else if (type == 'g') text = FormatGeneral(v, prec < 0 ? 15 : static_cast<int>(prec));
        else {
          int p = prec < 0 ? 2 : static_cast<int>(std::min<int64_t>(prec, 18));
          text = FormatFixed(v, p);
          if (type != 'f' && std::isfinite(v)) text = GroupThousands(text);
        }
        break;
      }
      case 's':
        if (a.GetKind() != TVarRec::Kind::Text && a.GetKind() != TVarRec::Kind::Char) InvalidFormat(aFormat);
        text = a.AsText();
        if (prec >= 0) text = CutChars(text, static_cast<size_t>(prec));
        break;
      case 'p':
        if (a.GetKind() != TVarRec::Kind::Pointer) InvalidFormat(aFormat);
        text = ToHex(reinterpret_cast<uintptr_t>(a.AsPointer()), 16);
        break;
      default:
        InvalidFormat(aFormat);
    }
    const size_t chars = CharCount(text);
    if (width > 0 && static_cast<int64_t>(chars) < width) {
      std::string pad(static_cast<size_t>(width) - chars, ' ');
      text = leftJustify ? text + pad : pad + text;
    }
    out += text;
  }
  return out;
}

std::string SafeFormat(const std::string& aFormat, const TVarRecs& aArgs) {
  try {
    return Format(aFormat, aArgs);
  } catch (const EConvertError& e) {
    return "Format raised an EConvertError exception for " + aFormat + " Message: " + e.Message();
  } catch (const Exception& e) {
    return "Format raised an Exception for " + aFormat + " Message: " + e.Message();
  }
}

std::string CompiledPlatformName() {
#if defined(__x86_64__)
  return "x64";
#elif defined(__aarch64__)
  return "arm64";
#elif defined(__i386__)
  return "x86";
#else
  return "unknown";
#endif
}

// ---------------------------------------------------------------------------
// Byte counts

namespace {

// Whole units: the ceiling when the quotient lies within 1 % below it, else
// the quotient rounded by the format.
std::string WholeUnits(double aQuotient, const char* aFormat) {
  const double ceiling = std::ceil(aQuotient);
  const double shown = ceiling - aQuotient <= aQuotient / 100 ? ceiling : aQuotient;
  return Format(aFormat, {0, shown});
}

struct TPrefixRec {
  const char* fPrefix;
  uint64_t fValue;
};

constexpr TPrefixRec kDecimalPrefixes[] = {
    {"", 1}, {"k", 1000ULL}, {"M", 1000000ULL}, {"G", 1000000000ULL},
    {"T", 1000000000000ULL}, {"P", 1000000000000000ULL}, {"E", 1000000000000000000ULL}};
constexpr TPrefixRec kIecPrefixes[] = {{"", 1},          {"Ki", 1ULL << 10}, {"Mi", 1ULL << 20}, {"Gi", 1ULL << 30},
                                       {"Ti", 1ULL << 40}, {"Pi", 1ULL << 50}, {"Ei", 1ULL << 60}};
constexpr TPrefixRec kLetterPrefixes[] = {{"", 1},         {"K", 1ULL << 10}, {"M", 1ULL << 20}, {"G", 1ULL << 30},
                                          {"T", 1ULL << 40}, {"P", 1ULL << 50}, {"E", 1ULL << 60}};

}  // namespace

std::string BytesToSizeText(uint64_t aValue) {
  if (aValue < 1024) return Format(aValue == 1 ? "%d byte" : "%d bytes", {aValue});
  const double v = static_cast<double>(aValue);
  if (aValue < (1ULL << 20)) return WholeUnits(v / 1024.0, "%.*f KB");
  if (aValue < (1ULL << 30)) return WholeUnits(v / 1048576.0, "%.*f MB");
  return WholeUnits(v / 1073741824.0, "%.*f GB");
}

std::string BytesToKBText(int64_t aValue) {
  const int64_t kb = aValue <= 0 ? 0 : (aValue - 1) / 1024 + 1;
  return Format("%.0n KB", {static_cast<double>(kb)});
}

std::string BytesToUnitText(uint64_t aValue, int aScheme, int aDigits) {
  if (aScheme < 0 || aScheme > 2) throw Exception(Format("Invalid unit scheme %d", {aScheme}));
  const TPrefixRec* table = aScheme == 1 ? kIecPrefixes : aScheme == 2 ? kLetterPrefixes : kDecimalPrefixes;
  size_t chosen = 0;
  for (size_t i = 1; i < std::size(kDecimalPrefixes); ++i)
    if (table[i].fValue <= aValue) chosen = i;
  if (chosen == 0) return std::to_string(aValue) + " ";
  const int digits = std::clamp(aDigits, 0, 18);
  return Format("%.*f", {digits, static_cast<double>(aValue) / static_cast<double>(table[chosen].fValue)}) + " " +
         table[chosen].fPrefix;
}

// ---------------------------------------------------------------------------
// Text utilities

namespace {

// The user's character classification, or C.UTF-8 where the user's locale
// does not use UTF-8 (the texts here always do).
locale_t CaseLocale() {
  static const locale_t loc = [] {
    locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (user) {
      const char* codeset = nl_langinfo_l(CODESET, user);
      if (codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0)) return user;
      freelocale(user);
    }
    return newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  }();
  return loc;
}

// Decodes UTF-8 into code points; a byte that does not start a valid
// sequence stands for itself above the code-point range, so it matches only
// the same byte.
std::u32string DecodeUtf8(const std::string& aText) {
  std::u32string out;
  out.reserve(aText.size());
  const size_t n = aText.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = static_cast<unsigned char>(aText[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = len > 0 && i + len <= n;
    for (int k = 1; ok && k < len; ++k) {
      const unsigned char cc = static_cast<unsigned char>(aText[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (ok && (cp > 0x10FFFF || (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)))
      ok = false;
    if (!ok) {
      out.push_back(0x110000 + c);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

std::u32string UpperCase(std::u32string aText) {
  const locale_t loc = CaseLocale();
  for (char32_t& c : aText)
    if (c <= 0x10FFFF && loc) c = static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), loc));
  return aText;
}

}  // namespace

std::u32string LowerCaseCodePoints(const std::string& aText) {
  std::u32string points = DecodeUtf8(aText);
  const locale_t loc = CaseLocale();
  for (char32_t& c : points)
    if (c <= 0x10FFFF && loc) c = static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), loc));
  return points;
}

bool ContainsTextEx(const std::string& aText, const std::string& aSubText, bool aCaseSensitive) {
  if (aSubText.empty()) return false;
  if (aCaseSensitive) return aText.find(aSubText) != std::string::npos;
  return UpperCase(DecodeUtf8(aText)).find(UpperCase(DecodeUtf8(aSubText))) != std::u32string::npos;
}

std::string NormalizeSpaces(const std::string& aText) {
  auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20; };
  std::string out;
  out.reserve(aText.size());
  bool afterText = false;  // the previous character was not a control character
  for (char c : aText) {
    if (isControl(c)) {
      if (afterText) out += ' ';
      afterText = false;
    } else {
      out += c;
      afterText = true;
    }
  }
  auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  size_t b = 0, e = out.size();
  while (b < e && isBlank(out[b])) ++b;
  while (e > b && isBlank(out[e - 1])) --e;
  return out.substr(b, e - b);
}

// ---------------------------------------------------------------------------
// Byte order

void SwapInPlace16(void* aAddress) {
  uint16_t v;
  std::memcpy(&v, aAddress, sizeof v);
  v = SwapBytes16(v);
  std::memcpy(aAddress, &v, sizeof v);
}

void SwapInPlace32(void* aAddress) {
  uint32_t v;
  std::memcpy(&v, aAddress, sizeof v);
  v = SwapBytes32(v);
  std::memcpy(aAddress, &v, sizeof v);
}

void SwapBuffer16(void* aAddress, size_t aByteCount) {
  if (aByteCount % 2 != 0) throw Exception("Invalid swap count");
  unsigned char* p = static_cast<unsigned char*>(aAddress);
  for (size_t i = 0; i < aByteCount; i += 2) std::swap(p[i], p[i + 1]);
}

void SwapBuffer32(void* aAddress, size_t aByteCount) {
  if (aByteCount % 4 != 0) throw Exception("Invalid swap count");
  unsigned char* p = static_cast<unsigned char*>(aAddress);
  for (size_t i = 0; i < aByteCount; i += 4) {
    std::swap(p[i], p[i + 3]);
    std::swap(p[i + 1], p[i + 2]);
  }
}

std::vector<std::string> SplitDelimitedText(const std::string& aText, char aDelimiter) {
  std::vector<std::string> parts;
  const size_t n = aText.find('\0') == std::string::npos ? aText.size() : aText.find('\0');
  auto isBlank = [&](size_t i) { return i < n && static_cast<unsigned char>(aText[i]) <= ' '; };
  size_t p = 0;
  while (isBlank(p)) ++p;
  while (p < n) {
    std::string part;
    if (aText[p] == '"') {
      ++p;
      while (p < n) {
        if (aText[p] == '"') {
          if (p + 1 < n && aText[p + 1] == '"') {
            part += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        part += aText[p++];
      }
    } else {
      const size_t start = p;
      while (p < n && static_cast<unsigned char>(aText[p]) > ' ' && aText[p] != aDelimiter) ++p;
      part.assign(aText, start, p - start);
    }
    parts.push_back(std::move(part));
    while (isBlank(p)) ++p;
    if (p < n && aText[p] == aDelimiter) {
      if (p + 1 >= n) parts.emplace_back();
      do ++p;
      while (isBlank(p));
    }
  }
  return parts;
}

std::string JoinDelimitedText(const std::vector<std::string>& aParts, char aDelimiter) {
  if (aParts.size() == 1 && aParts[0].empty()) return "\"\"";
  std::string out;
  for (size_t k = 0; k < aParts.size(); ++k) {
    const std::string& part = aParts[k];
    if (k > 0) out += aDelimiter;
    const bool quote = std::any_of(part.begin(), part.end(), [&](char c) {
      return static_cast<unsigned char>(c) <= ' ' || c == '"' || c == aDelimiter;
    });
    if (!quote) {
      out += part;
      continue;
    }
    out += '"';
    for (char c : part) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out;
}

}  // namespace vc
