/*
 * Stores values through the base class and reports them through Changed, which stays silent while
 * fUpdateCount is above zero.
 */
#include "runtime/utils_meminifileex.h"

namespace vc {

void TMemIniFileEx::WriteString(const std::string& aSection, const std::string& aKey, const std::string& aValue) {
  TMemIniFile::WriteString(aSection, aKey, aValue);
  if (aSection != "temp") Changed();
}

void TMemIniFileEx::EndUpdate() {
  if (fUpdateCount > 0) --fUpdateCount;
  // Reports even if nothing was written inside the bracket.
  Changed();
}

void TMemIniFileEx::EndUpdateNoNotify() {
  if (fUpdateCount > 0) --fUpdateCount;
}

void TMemIniFileEx::Changed() {
  if (fUpdateCount == 0) DoChange();
}

void TMemIniFileEx::DoChange() {
  if (fOnChange) fOnChange(*this);
}

}  // namespace vc
