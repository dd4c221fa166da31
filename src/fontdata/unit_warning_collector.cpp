/*
 * Formats each warning and then drops it, so a call can still raise a format error while the one
 * shared list, built on first use, stays empty.
 */
#include "fontdata/unit_warning_collector.h"

namespace vc {

TWarningCollector& TWarningCollector::Instance() {
  static TWarningCollector instance;
  return instance;
}

void TWarningCollector::Add(const std::string&) {}

void TWarningCollector::AddFmt(const std::string& aFormat, const TVarRecs& aArgs) { Add(Format(aFormat, aArgs)); }

void TWarningCollector::Clear() { Instance().FWarnings.clear(); }

const TStringList& TWarningCollector::Warnings() { return Instance().FWarnings; }

}  // namespace vc
