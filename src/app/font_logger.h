#pragma once
// The developer font log of the main window. Lines are formatted but the
// store keeps nothing in this program: LogLines stays empty and OnChanged is
// never called.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vc {

class TFontLogger {
public:
  // Kinds 0-7 ("Info", "Hint", "Warning", "Error", "User1" ... "User4"):
  // "[Info] [0000002a] - text"; 0xFFFD, 0xFFFE and 0xFFFF: the register,
  // unregister and rename lines. Empty for any other kind.
  static std::string FormatLine(uint32_t aKind, uint32_t aValue, const std::string& aText);

  void Log(uint32_t aKind, uint32_t aValue, const std::string& aText);
  const std::vector<std::string>& LogLines() const { return fLogLines; }
  std::function<void(TFontLogger& aSender)> OnChanged;

private:
  std::vector<std::string> fLogLines;
};

}  // namespace vc
