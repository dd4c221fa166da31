#pragma once
// One linked-metrics formula: "H", "aw(O)+20", "+=10", "base()",
// "snap(capheight)". The expression scans the formula once, evaluates it in
// doubles and rounds the result (halves to even). Every name or call it
// meets ("H", "lsb(H, Bold)", "\"1.alt\"") is handed to a callback, which
// gives the language its vocabulary; min, max, abs and round are built in.
//
// Formulas come from project files and the clipboard, so the evaluator is
// bounded: nesting deeper than kMaxDepth fails instead of recursing further,
// numbers that cannot be read or are not finite fail, and a result outside
// the 32-bit range fails. Failures carry no message: Process returns false.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/utils_exceptions.h"

namespace vc {

// The metric a formula is evaluated for.
enum class TExpressionDestination : uint8_t { edLSB, edRSB, edAW, edTSB, edBSB, edAH };

enum class TExpressionTokenType : uint8_t {
  etUnknown, etEOS, etSpace, etComma, etNumber, etCallback, etPlus, etMinus, etMultiply, etDivide,
  etMin, etMax, etAbs, etRound, etLeftParenthesis, etRightParenthesis
};

class TBasicExpression;

// Resolves a call: aFunction is the call's name (empty for a bare or quoted
// name), aParams its non-empty parameters. Sets aValid and aValue when it
// can resolve the call; leaving aValid false makes the formula fail.
using TBasicExpressionCallback =
    std::function<void(TBasicExpression& aSender, TExpressionDestination aDestination, const std::string& aFunction,
                       const std::vector<std::string>& aParams, bool& aValid, double& aValue)>;

class TBasicExpression : public TObjectEx {
public:
  // Nesting of parentheses, signs and built-in functions beyond this depth
  // fails the formula.
  static constexpr int32_t kMaxDepth = 256;

  // aCallback may be empty: every call then fails.
  TBasicExpression(TBasicExpressionCallback aCallback, TExpressionDestination aDestination);

  // Evaluates aInput ("+=" and "-=" at the start stand for "self()+" and
  // "self()-", a leading "=" is dropped). True when the whole input was
  // read and nothing failed; the rounded result is then in Value. Never
  // raises for any input (exceptions of the callback included).
  bool Process(const std::string& aInput);
  int32_t Value() const { return fValue; }
  TExpressionDestination Destination() const { return fDestination; }

private:
  void NextToken();
  bool ReadParameter();
  bool IsParameterChar(char32_t c, bool aHasChars) const;
  char32_t CharAt(int32_t aPos) const;
  void SkipBlanks();
  double Expression(int32_t aDepth);
  double Term(int32_t aDepth);
  double Factor(int32_t aDepth);
  double CallFunction();
  void Expect(TExpressionTokenType aType);

  TExpressionDestination fDestination;
  TBasicExpressionCallback fCallback;
  std::u32string fInput;
  bool fFailed = false;
  int32_t fValue = 0;
  std::string fFunction;
  int32_t fParamCount = 0;
  std::vector<std::string> fCallbackParams;
  TExpressionTokenType fTokenType = TExpressionTokenType::etUnknown;
  double fNumber = 0;
  // 1-based code-point positions in fInput.
  int32_t fNextCharPos = 1;
  int32_t fTokenStart = 1;
  int32_t fTokenLength = 0;
};

}  // namespace vc
