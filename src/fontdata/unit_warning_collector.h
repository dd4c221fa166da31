#pragma once
// The program-wide sink for non-fatal import warnings. Table readers format
// their warnings for it; the collector keeps none of them, so its list stays
// empty.

#include <string>

#include "runtime/utils_exceptions.h"
#include "runtime/utils_format.h"
#include "runtime/utils_serialization.h"

namespace vc {

class TWarningCollector : public TObjectEx {
public:
  // Drops the warning.
  static void Add(const std::string& aText);
  // Formats the warning (raising the format routine's error for a format
  // that does not match its arguments), then Add.
  static void AddFmt(const std::string& aFormat, const TVarRecs& aArgs);
  static void Clear();
  static const TStringList& Warnings();

private:
  TWarningCollector() = default;
  static TWarningCollector& Instance();

  TStringList FWarnings;
};

}  // namespace vc
