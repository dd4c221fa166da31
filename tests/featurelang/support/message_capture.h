#pragma once
// Test helpers shared by the feature-language tests: a compiler-message
// receiver that records every message, and a token dump for any token class.

#include <string>
#include <vector>

#include "featurelang/framework/compiler_output.h"
#include "featurelang/framework/tokenizer.h"
#include "runtime/utils_format.h"

namespace vc::test {

struct TCapturedMessage {
  TCompilerMessageLevel Level;
  std::string Text;
  int Line;
  int Col;
  std::string File;
};

// Records the messages of a compile; Lines() prints them one a line as the
// code editor lists them (with "file: " in front for an included file), for
// comparison with an expected text.
class TMessageCapture {
public:
  std::vector<TCapturedMessage> Messages;

  TOnCompilerMessage Handler() {
    return [this](TCompilerMessageLevel aLevel, const std::string& aText, int aLine, int aCol,
                  const std::string& aFile) { Messages.push_back({aLevel, aText, aLine, aCol, aFile}); };
  }
  std::string Lines() const {
    std::string out;
    for (const TCapturedMessage& m : Messages) {
      if (!m.File.empty()) out += m.File + ": ";
      out += FormatCompilerMessage(m.Level, m.Text, m.Line, m.Col) + "\n";
    }
    return out;
  }
  void Clear() { Messages.clear(); }
};

// One line per token: "line:col description".
template <class T>
std::string DumpTokens(const TTokenList<T>& aTokens) {
  std::string out;
  for (const T* t : aTokens) out += SafeFormat("%d:%d %s\n", {t->Line(), t->Col(), t->Description()});
  return out;
}

}  // namespace vc::test
