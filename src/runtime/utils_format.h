#pragma once
// Delphi-style formatting ("%d", "%s", "%.2f", "%0:s", "%*d", ...) over a list
// of typed arguments.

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

}  // namespace vc
