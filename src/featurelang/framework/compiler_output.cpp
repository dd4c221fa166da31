/*
 * Turns message calls into calls of the one receiver and renders messages and durations as text.
 * The overloads with arguments build the text with SafeFormat and pass it to the plain overload of
 * the same name, which tests the option, if the level has one, and hands the text to Deliver. The
 * two free functions at the end use no sink state, so a receiver can call them on what it is
 * given.
 */
#include "featurelang/framework/compiler_output.h"

#include <array>
#include <utility>

namespace vc {

void TCompilerOutputBase::Deliver(TCompilerMessageLevel aLevel, const TAbstractToken* aToken,
                                  const std::string& aMessage) const {
  // Without a receiver the message is dropped, yet AddWarning still returns true, so its result
  // does not show that the text was received.
  if (!fOnMessage) return;
  static const std::string kNoFile;
  if (aToken) fOnMessage(aLevel, aMessage, aToken->Line(), aToken->Col(), aToken->SourceFileName());
  else fOnMessage(aLevel, aMessage, 0, 0, kNoFile);
}

void TCompilerOutputBase::AddError(const TAbstractToken* aToken, const std::string& aMessage) {
  Deliver(TCompilerMessageLevel::cmlError, aToken, aMessage);
}

void TCompilerOutputBase::AddError(const TAbstractToken* aToken, const std::string& aFormat,
                                   const TVarRecs& aArgs) {
  AddError(aToken, SafeFormat(aFormat, aArgs));
}

bool TCompilerOutputBase::AddWarning(const TAbstractToken* aToken, const std::string& aMessage) {
  // Returning before Deliver keeps the text from being listed as a warning in addition to the
  // error the caller raises.
  if (Has(TBaseCompilerOption::bcoWarningIsError)) return false;
  Deliver(TCompilerMessageLevel::cmlWarning, aToken, aMessage);
  return true;
}

bool TCompilerOutputBase::AddWarning(const TAbstractToken* aToken, const std::string& aFormat,
                                     const TVarRecs& aArgs) {
  return AddWarning(aToken, SafeFormat(aFormat, aArgs));
}

void TCompilerOutputBase::AddHint(const TAbstractToken* aToken, const std::string& aMessage) {
  if (Has(TBaseCompilerOption::bcoOutputHints)) Deliver(TCompilerMessageLevel::cmlHint, aToken, aMessage);
}

void TCompilerOutputBase::AddHint(const TAbstractToken* aToken, const std::string& aFormat,
                                  const TVarRecs& aArgs) {
  // The text is formatted even when hints are switched off, because the option is tested only in
  // the plain overload.
  AddHint(aToken, SafeFormat(aFormat, aArgs));
}

void TCompilerOutputBase::AddInfo(const std::string& aMessage) {
  if (Has(TBaseCompilerOption::bcoOutputInfo)) Deliver(TCompilerMessageLevel::cmlInfo, nullptr, aMessage);
}

void TCompilerOutputBase::AddInfo(const std::string& aFormat, const TVarRecs& aArgs) {
  AddInfo(SafeFormat(aFormat, aArgs));
}

void TCompilerOutputBase::AddStatus(const std::string& aMessage) {
  if (Has(TBaseCompilerOption::bcoOutputStatus)) Deliver(TCompilerMessageLevel::cmlStatus, nullptr, aMessage);
}

void TCompilerOutputBase::AddStatus(const std::string& aFormat, const TVarRecs& aArgs) {
  AddStatus(SafeFormat(aFormat, aArgs));
}

std::string FormatCompilerMessage(TCompilerMessageLevel aLevel, const std::string& aMessage, int aLine, int aCol) {
  const char* name = "";
  switch (aLevel) {
    case TCompilerMessageLevel::cmlInfo:
    case TCompilerMessageLevel::cmlStatus:
      return aMessage;
    case TCompilerMessageLevel::cmlHint:
      name = "[Hint]";
      break;
    case TCompilerMessageLevel::cmlWarning:
      name = "[Warning]";
      break;
    case TCompilerMessageLevel::cmlError:
      name = "[Error]";
      break;
    default:
      break;
  }
  if (aLine <= 0 || aCol <= 0) return SafeFormat("%s : %s", {name, aMessage});
  return SafeFormat("%s (%u: %u): %s", {name, aLine, aCol, aMessage});
}

namespace {

// aFrom must not be empty: an empty search text matches at every position and the loop would not
// end.
void ReplaceAll(std::string& aText, const std::string& aFrom, const std::string& aTo) {
  size_t pos = 0;
  while ((pos = aText.find(aFrom, pos)) != std::string::npos) {
    aText.replace(pos, aFrom.size(), aTo);
    // Continuing behind the inserted text keeps a replacement that contains aFrom from being
    // replaced again.
    pos += aTo.size();
  }
}

}  // namespace

std::string FormatElapsedTime(const std::string& aTemplate, int64_t aMilliseconds) {
  const int64_t ms = aMilliseconds;
  // These are running totals, each rounded down; the table below takes the remainders. For 3723456
  // ms they are 3723 seconds, 62 minutes and 1 hour, so "%hh:%mm:%ss.%ms" gives "01:02:03.456".
  const int64_t seconds = ms / 1000;
  const int64_t minutes = seconds / 60;
  const int64_t hours = minutes / 60;
  const int64_t days = hours / 24;
  const int64_t years = days / 365;
  struct TPlaceholder {
    const char* Name;
    int64_t Value;
    bool TwoDigits;
  };
  // The order matters: a longer name must come before a shorter one that it starts with. If "%m"
  // were tried before "%ms", a "%ms" in the template would turn into the minutes followed by a
  // stray "s".
  const std::array<TPlaceholder, 22> placeholders{{
      {"%MS", ms, true},
      {"%ms", ms % 1000, true},
      {"%SS", seconds, true},
      {"%ss", seconds % 60, true},
      {"%S", seconds, false},
      {"%s", seconds % 60, false},
      {"%MM", minutes, true},
      {"%mm", minutes % 60, true},
      {"%M", minutes, false},
      {"%m", minutes % 60, false},
      {"%HH", hours, true},
      {"%hh", hours % 24, true},
      {"%H", hours, false},
      {"%h", hours % 24, false},
      {"%DD", days, true},
      {"%dd", days % 365, true},
      {"%D", days, false},
      {"%d", days % 365, false},
      {"%YY", years, true},
      {"%yy", years % 365, true},
      {"%Y", years, false},
      {"%y", years % 365, false},
  }};
  std::string out = aTemplate;
  for (const TPlaceholder& p : placeholders) {
    if (out.find(p.Name) == std::string::npos) continue;
    ReplaceAll(out, p.Name, SafeFormat(p.TwoDigits ? "%.2d" : "%d", {p.Value}));
  }
  return out;
}

}  // namespace vc
