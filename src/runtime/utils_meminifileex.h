#pragma once
// An in-memory ini file that reports its changes: every write calls the
// OnChange handler, except writes into the scratch section "temp" and
// writes inside an update bracket, which report once when the outermost
// bracket closes. A project's export settings are such a file: a change
// marks the project modified.

#include <functional>

#include "runtime/mem_ini_file.h"

namespace vc {

class TMemIniFileEx;

using TOnMemIniFileChanged = std::function<void(TMemIniFileEx& aSender)>;

class TMemIniFileEx : public TMemIniFile {
public:
  // Stores the value like the base, then reports the change unless the
  // section is exactly "temp" (case included). Typed writes pass here too.
  void WriteString(const std::string& aSection, const std::string& aKey, const std::string& aValue) override;

  void BeginUpdate() { ++fUpdateCount; }
  // Closes a bracket and reports the change (when no bracket stays open).
  void EndUpdate();
  // Closes a bracket without reporting.
  void EndUpdateNoNotify();
  // Calls DoChange when no bracket is open.
  void Changed();

  const TOnMemIniFileChanged& OnChange() const { return fOnChange; }
  void SetOnChange(TOnMemIniFileChanged aHandler) { fOnChange = std::move(aHandler); }

protected:
  // Calls OnChange when set.
  virtual void DoChange();

private:
  int fUpdateCount = 0;
  TOnMemIniFileChanged fOnChange;
};

}  // namespace vc
