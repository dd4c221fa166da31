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

// A formula scanned into its tokens once, to be evaluated any number of
// times (TBasicExpression::Process). Scanning does not depend on the
// callback or the destination, only on the text.
struct TScannedExpression {
  struct TToken {
    TExpressionTokenType Type = TExpressionTokenType::etUnknown;
    bool Failed = false;  // reading the token failed the formula
    double Number = 0;
    std::string Function;
    std::vector<std::string> Params;
  };
  std::vector<TToken> Tokens;  // up to and including the end of the input
};

// Scanned formulas keyed by their text, kept while a scope is active on
// this thread (the font's end-of-update passes open one). A formula text
// changed in between is a different key and is scanned again.
class TScannedExpressionCache {
public:
  TScannedExpressionCache();
  ~TScannedExpressionCache();
  TScannedExpressionCache(const TScannedExpressionCache&) = delete;
  TScannedExpressionCache& operator=(const TScannedExpressionCache&) = delete;

  // The active cache's scan of aText; nullptr when no cache is active or
  // the text cannot be kept (its scan reads the Unicode database, which
  // may be loaded in between).
  static const TScannedExpression* Find(const std::string& aText);

private:
  struct TImpl;
  TImpl* fImpl;
  TScannedExpressionCache* fOuter;
};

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
  // Evaluates a formula scanned before: the same result as Process on its
  // text.
  bool Process(const TScannedExpression& aScanned);
  // Scans aInput as Process would; false when the scan raised.
  static bool Scan(const std::string& aInput, TScannedExpression& aScanned);
  int32_t Value() const { return fValue; }
  TExpressionDestination Destination() const { return fDestination; }

private:
  void NextToken();
  void ReadToken();
  void Start(const std::string& aInput);
  bool Evaluate();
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
  // Replaying a scanned formula: its tokens and the next one's index.
  const TScannedExpression* fScanned = nullptr;
  size_t fNextToken = 0;
  const TScannedExpression::TToken* fToken = nullptr;
};

}  // namespace vc
