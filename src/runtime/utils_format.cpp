#include "runtime/utils_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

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

std::string FormatFixed(double v, int aPrec) {
  if (!std::isfinite(v)) return SpecialReal(v);
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", aPrec, v);
  std::string s = buf;
  if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

std::string FormatScientific(double v, int aPrec) {
  if (!std::isfinite(v)) return SpecialReal(v);
  if (aPrec < 1) aPrec = 1;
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
      if (a.GetKind() != TVarRec::Kind::Integer) InvalidFormat(aFormat);
      return a.AsInteger();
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
        if (prec >= 0 && static_cast<size_t>(prec) < text.size()) text.resize(static_cast<size_t>(prec));
        break;
      case 'p':
        if (a.GetKind() != TVarRec::Kind::Pointer) InvalidFormat(aFormat);
        text = ToHex(reinterpret_cast<uintptr_t>(a.AsPointer()), 16);
        break;
      default:
        InvalidFormat(aFormat);
    }
    if (width > 0 && static_cast<int64_t>(text.size()) < width) {
      std::string pad(static_cast<size_t>(width) - text.size(), ' ');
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

}  // namespace vc
