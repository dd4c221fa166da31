#pragma once
// Sets an update status for the scope and gives back the one before, also
// when the scope is left by an exception.

#include "fontdata/font_data_types.h"

namespace vc {

class TStatusScope {
public:
  TStatusScope(TUpdateStatus& aStatus, TUpdateStatus aValue) : fStatus(aStatus), fOld(aStatus) { fStatus = aValue; }
  ~TStatusScope() { fStatus = fOld; }
  TStatusScope(const TStatusScope&) = delete;
  TStatusScope& operator=(const TStatusScope&) = delete;

private:
  TUpdateStatus& fStatus;
  TUpdateStatus fOld;
};

}  // namespace vc
