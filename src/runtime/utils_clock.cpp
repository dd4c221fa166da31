/*
 * Produces date-time values (a count of days in which 1970-01-01 is 25569) and prints them as
 * text. Now asks the replaceable provider first and otherwise sends the system clock through
 * FromUnixLocal, which adds the zone offset. EncodeDateTime and Format run the same calendar
 * arithmetic in opposite directions. The provider is the only state, and one mutex guards it.
 */
#include "runtime/utils_clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

namespace vc {
namespace {

constexpr double kUnixEpochDays = 25569.0;  // 1970-01-01 as a date-time value
constexpr int64_t kMsPerDay = 86400000;

// Neither this mutex nor the provider is ever freed, so both still exist for code that runs during
// static destruction.
std::mutex& ProviderLock() {
  static std::mutex* m = new std::mutex;
  return *m;
}
TClock::TNowProvider& Provider() {
  static TClock::TNowProvider* p = new TClock::TNowProvider;
  return *p;
}

// Days from civil date (proleptic Gregorian), relative to 1970-01-01.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years run from March here, which puts the leap day last. For 1970-01-01 y becomes 1969, era 4,
  // yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468 gives 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

std::string Pad(int64_t aValue, int aWidth) {
  std::string s = std::to_string(aValue);
  if (static_cast<int>(s.size()) < aWidth) s.insert(0, static_cast<size_t>(aWidth) - s.size(), '0');
  return s;
}

}  // namespace

TDateTime TClock::Now() {
  {
    std::lock_guard<std::mutex> guard(ProviderLock());
    // The provider runs with the lock held. The mutex is not recursive, so a provider must not
    // call Now or SetNowProvider.
    if (Provider()) return Provider()();
  }
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return FromUnixLocal(std::chrono::duration<double>(now).count());
}

void TClock::SetNowProvider(TNowProvider aProvider) {
  std::lock_guard<std::mutex> guard(ProviderLock());
  Provider() = std::move(aProvider);
}

TDateTime TClock::FromUnixLocal(double aSeconds) {
  // floor keeps moments before 1970 in their own second: -0.5 becomes -1, where a plain cast would
  // give 0.
  const std::time_t t = static_cast<std::time_t>(std::floor(aSeconds));
  std::tm tm{};
  long offset = 0;
  if (localtime_r(&t, &tm) != nullptr) offset = tm.tm_gmtoff;
  return (aSeconds + static_cast<double>(offset)) / 86400.0 + kUnixEpochDays;
}

TDateTime TClock::EncodeDateTime(int aYear, int aMonth, int aDay, int aHour, int aMinute, int aSecond,
                                 int aMilliSecond) {
  const int64_t days = DaysFromCivil(aYear, static_cast<unsigned>(aMonth), static_cast<unsigned>(aDay));
  const int64_t ms = ((static_cast<int64_t>(aHour) * 60 + aMinute) * 60 + aSecond) * 1000 + aMilliSecond;
  return static_cast<double>(days) + kUnixEpochDays + static_cast<double>(ms) / static_cast<double>(kMsPerDay);
}

std::string TClock::Format(const std::string& aFormat, TDateTime aValue) {
  // Whole milliseconds since the epoch of the value, rounded so that a
  // value made from whole milliseconds prints them back unchanged.
  const int64_t total = std::llround((aValue - kUnixEpochDays) * static_cast<double>(kMsPerDay));
  int64_t days = total / kMsPerDay;
  int64_t msOfDay = total % kMsPerDay;
  // Division rounds toward zero, so a value before 1970 can leave a negative rest: a total of -1
  // becomes day -1 and 86399999 ms.
  if (msOfDay < 0) {
    msOfDay += kMsPerDay;
    --days;
  }
  int y = 0, m = 0, d = 0;
  CivilFromDays(days, y, m, d);
  const int64_t hh = msOfDay / 3600000, nn = msOfDay / 60000 % 60, ss = msOfDay / 1000 % 60, zzz = msOfDay % 1000;

  std::string out;
  size_t i = 0;
  // compare stops at the end of the string, so a cut-off token such as a final "yy" does not match
  // and is copied.
  auto at = [&](const char* token) { return aFormat.compare(i, std::char_traits<char>::length(token), token) == 0; };
  while (i < aFormat.size()) {
    if (at("yyyy")) {
      out += Pad(y, 4);
      i += 4;
    } else if (at("zzz")) {
      out += Pad(zzz, 3);
      i += 3;
    } else if (at("mm")) {
      out += Pad(m, 2);
      i += 2;
    } else if (at("dd")) {
      out += Pad(d, 2);
      i += 2;
    } else if (at("hh")) {
      out += Pad(hh, 2);
      i += 2;
    } else if (at("nn")) {
      out += Pad(nn, 2);
      i += 2;
    } else if (at("ss")) {
      out += Pad(ss, 2);
      i += 2;
    } else {
      out += aFormat[i++];
    }
  }
  return out;
}

}  // namespace vc
