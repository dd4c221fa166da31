#pragma once
// The program's wall clock as date-time values, with a replaceable source so
// that reports and listings can be reproduced in tests, and the few
// date-time text forms the runtime prints.

#include <functional>
#include <string>

namespace vc {

// Date-time values: days since 1899-12-30, the fraction being the time of day.
using TDateTime = double;

class TClock {
public:
  using TNowProvider = std::function<TDateTime()>;

  // The current local time (or the provider's value when one is set).
  static TDateTime Now();
  // Replaces the clock (tests); an empty provider restores the system clock.
  static void SetNowProvider(TNowProvider aProvider);

  // The local date-time of a moment given in seconds since 1970 (UTC).
  static TDateTime FromUnixLocal(double aSeconds);
  static TDateTime EncodeDateTime(int aYear, int aMonth, int aDay, int aHour, int aMinute, int aSecond,
                                  int aMilliSecond);

  // Formats with the tokens "yyyy", "mm" (month), "dd", "hh", "nn"
  // (minutes), "ss" and "zzz" (milliseconds); every other character is copied.
  static std::string Format(const std::string& aFormat, TDateTime aValue);
};

}  // namespace vc
