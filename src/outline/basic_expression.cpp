/*
 * Evaluates short arithmetic texts such as "min(a, 3)*2" to a 32-bit integer, leaving names and
 * functions other than min, max, abs and round to a callback. Evaluate runs a recursive descent
 * with one token of lookahead: Expression handles sums, Term products and Factor single values,
 * while NextToken reads the text or replays the tokens of an earlier Scan. An error sets fFailed,
 * which stays set until the next Process and keeps Factor from making further callbacks.
 * TScannedExpressionCache keeps scans by text for the current thread, so a repeated text need not
 * be split again.
 */
#include "outline/basic_expression.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>

#include "fontdata/unicode_names.h"
#include "runtime/utils_textconv.h"

namespace vc {

namespace {

using ET = TExpressionTokenType;

// Joins surrogate pairs so that one position is one character: D83D DE00 gives 10000 + (3D << 10)
// + 200 = 1F600 (hex). An unpaired surrogate is kept as its own value.
std::u32string ToCodePoints(const std::string& aText) {
  const std::u16string units = Utf8ToUtf16(aText);
  std::u32string result;
  result.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      result.push_back(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      result.push_back(u);
    }
  }
  return result;
}

// Inverse of the decoding, for text handed to the callback. U+00E9 takes the two-byte branch: C0 |
// 3 = C3, then 80 | 29 = A9 (hex).
void AppendUtf8(std::string& aTarget, char32_t c) {
  if (c < 0x80) {
    aTarget.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    aTarget.push_back(static_cast<char>(0xC0 | (c >> 6)));
    aTarget.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    aTarget.push_back(static_cast<char>(0xE0 | (c >> 12)));
    aTarget.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    aTarget.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    aTarget.push_back(static_cast<char>(0xF0 | (c >> 18)));
    aTarget.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    aTarget.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    aTarget.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool IsAsciiLetter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Letters of any script (general category L*). Beyond ASCII the program's
// Unicode database decides; without one loaded only ASCII letters count.
bool IsUnicodeLetter(char32_t c) {
  if (c < 0x80) return IsAsciiLetter(c);
  if (!UnicodeNames) return false;
  const TUnicodeMapping* entry = UnicodeNames->GetUnicodeCodePointInfo(static_cast<int32_t>(c));
  if (!entry) return false;
  using GC = TGeneralCategory;
  switch (entry->GeneralCategory) {
    case GC::gcUppercaseLetter:
    case GC::gcLowercaseLetter:
    case GC::gcTitlecaseLetter:
    case GC::gcModifierLetter:
    case GC::gcOtherLetter:
      return true;
    default:
      return false;
  }
}

// Rounds to nearest, halves to even.
double RoundHalfEven(double x) { return std::nearbyint(x); }

}  // namespace

TBasicExpression::TBasicExpression(TBasicExpressionCallback aCallback, TExpressionDestination aDestination)
    : fDestination(aDestination), fCallback(std::move(aCallback)) {}

// Positions count from 1. Outside the text the answer is 0, which is neither digit nor letter, so
// the scanning loops for those stop at the end without a length test of their own.
char32_t TBasicExpression::CharAt(int32_t aPos) const {
  if (aPos < 1 || aPos > static_cast<int32_t>(fInput.size())) return 0;
  return fInput[static_cast<size_t>(aPos - 1)];
}

void TBasicExpression::SkipBlanks() {
  while (fNextCharPos <= static_cast<int32_t>(fInput.size()) && CharAt(fNextCharPos) == U' ') ++fNextCharPos;
}

// A digit may not come first, so "a1" is a name while "1a" is not; hyphen, dot and underscore may
// stand anywhere, also in front.
bool TBasicExpression::IsParameterChar(char32_t c, bool aHasChars) const {
  if (c == U'-' || c == U'.' || c == U'_') return true;
  if (IsDigit(c)) return aHasChars;
  return IsUnicodeLetter(c);
}

// Reads one parameter at fNextCharPos and appends it when not empty. False
// (and fFailed) for a quoted parameter without its closing quote.
bool TBasicExpression::ReadParameter() {
  SkipBlanks();
  const bool quoted = CharAt(fNextCharPos) == U'"';
  if (quoted) ++fNextCharPos;
  std::string param;
  bool hasChars = false;
  // Quotes inside a parameter list do not widen the character set: a blank or a leading digit ends
  // the loop there too, and the missing closing quote then fails the parameter.
  while (fNextCharPos <= static_cast<int32_t>(fInput.size()) && IsParameterChar(CharAt(fNextCharPos), hasChars)) {
    AppendUtf8(param, CharAt(fNextCharPos));
    hasChars = true;
    ++fNextCharPos;
  }
  if (quoted) {
    if (CharAt(fNextCharPos) != U'"') {
      fFailed = true;
      return false;
    }
    ++fNextCharPos;
  }
  SkipBlanks();
  // An empty parameter leaves no trace: "f(a,,b)" passes two parameters and "self()" none.
  if (!param.empty()) {
    fCallbackParams.push_back(std::move(param));
    fParamCount = static_cast<int32_t>(fCallbackParams.size());
  }
  return true;
}

void TBasicExpression::NextToken() {
  if (!fScanned) {
    ReadToken();
    return;
  }
  const std::vector<TScannedExpression::TToken>& tokens = fScanned->Tokens;
  // Once the list is used up, its last token is repeated. Scan ends every complete list with
  // etEOS, so reading on keeps answering the end, as ReadToken does for text.
  fToken = &tokens[fNextToken < tokens.size() ? fNextToken++ : tokens.size() - 1];
  fTokenType = fToken->Type;
  fNumber = fToken->Number;
  if (fToken->Failed) fFailed = true;
}

// Each call either consumes at least one character or answers etEOS; the loop in Scan ends because
// of this. Errors set fFailed but still leave a token type and a position to go on from.
void TBasicExpression::ReadToken() {
  const int32_t length = static_cast<int32_t>(fInput.size());
  for (;;) {
    fTokenStart = fNextCharPos;
    if (fNextCharPos > length) {
      fTokenType = ET::etEOS;
      fTokenLength = 0;
      return;
    }
    const char32_t c = CharAt(fNextCharPos);
    if (c != U' ') break;
    SkipBlanks();  // a run of blanks is one skipped token
  }
  const char32_t c = CharAt(fNextCharPos);
  if (IsDigit(c)) {
    int32_t end = fNextCharPos;
    while (IsDigit(CharAt(end))) ++end;
    if (CharAt(end) == U'.') {
      ++end;
      while (IsDigit(CharAt(end))) ++end;
    }
    // Only digits with an optional dot are gathered, so "5." is a number, ".5" is not, and "1e3"
    // splits into the number 1 and the name "e3".
    std::string text;
    for (int32_t i = fNextCharPos; i < end; ++i) text.push_back(static_cast<char>(CharAt(i)));
    fNextCharPos = end;
    fTokenLength = end - fTokenStart;
    fTokenType = ET::etNumber;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value)) {
      fFailed = true;
      fNumber = 0;
    } else {
      fNumber = value;
    }
    return;
  }
  if (c == U'"') {
    // A quoted name: everything up to the next quote.
    int32_t end = fNextCharPos + 1;
    while (end <= length && CharAt(end) != U'"') ++end;
    // Unlike a bare name, a quoted one may hold blanks, leading digits and letters of any script.
    // The empty fFunction tells the callback that it gets a name and not a function call.
    fFunction.clear();
    fCallbackParams.clear();
    fParamCount = 0;
    fTokenType = ET::etCallback;
    if (end > length) {
      fFailed = true;
      fNextCharPos = end;
      fTokenLength = end - fTokenStart;
      return;
    }
    std::string param;
    for (int32_t i = fNextCharPos + 1; i < end; ++i) AppendUtf8(param, CharAt(i));
    fCallbackParams.push_back(std::move(param));
    fParamCount = 1;
    fNextCharPos = end + 1;
    fTokenLength = fNextCharPos - fTokenStart;
    return;
  }
  if (IsAsciiLetter(c)) {
    int32_t end = fNextCharPos;
    while (IsAsciiLetter(CharAt(end))) ++end;
    fFunction.clear();
    fCallbackParams.clear();
    fParamCount = 0;
    // The parenthesis must follow the letters directly and becomes part of the token. "min (" with
    // a blank is therefore the bare name "min" followed by a separate parenthesis.
    if (CharAt(end) == U'(') {
      for (int32_t i = fNextCharPos; i < end; ++i) fFunction.push_back(static_cast<char>(CharAt(i)));
      fNextCharPos = end + 1;
      SkipBlanks();
    }
    fTokenType = ET::etCallback;
    if (fFunction == "min") fTokenType = ET::etMin;
    else if (fFunction == "max") fTokenType = ET::etMax;
    else if (fFunction == "abs") fTokenType = ET::etAbs;
    else if (fFunction == "round") fTokenType = ET::etRound;
    else if (fFunction.empty()) {
      // fNextCharPos still stands on the first letter, so the whole name is read again under the
      // wider parameter rules. Hyphens belong to it: "n-5" is one name, "n - 5" a subtraction.
      ReadParameter();  // a bare name is its own single parameter
    } else {
      // The parameter list: optional parameters separated by "," up to ")".
      for (;;) {
        if (!ReadParameter()) break;
        const char32_t next = CharAt(fNextCharPos);
        if (next == U',') {
          ++fNextCharPos;
          continue;
        }
        if (next == U')') ++fNextCharPos;
        else fFailed = true;  // end of input or a stray character
        break;
      }
    }
    fTokenLength = fNextCharPos - fTokenStart;
    return;
  }
  ++fNextCharPos;
  fTokenLength = 1;
  switch (c) {
    case U'(': fTokenType = ET::etLeftParenthesis; break;
    case U')': fTokenType = ET::etRightParenthesis; break;
    case U'*': fTokenType = ET::etMultiply; break;
    case U'+': fTokenType = ET::etPlus; break;
    case U',': fTokenType = ET::etComma; break;
    case U'-': fTokenType = ET::etMinus; break;
    case U'/': fTokenType = ET::etDivide; break;
    default: fTokenType = ET::etUnknown; break;
  }
}

void TBasicExpression::Expect(TExpressionTokenType aType) {
  if (fTokenType != aType) {
    fFailed = true;
    return;
  }
  NextToken();
}

// The callback has to set its valid flag, which starts as false. In a replay the name and
// parameters come from fToken, because fFunction and fCallbackParams are filled only by ReadToken.
double TBasicExpression::CallFunction() {
  if (!fCallback) {
    fFailed = true;
    return 0;
  }
  bool valid = false;
  double value = 0;
  if (fToken) fCallback(*this, fDestination, fToken->Function, fToken->Params, valid, value);
  else fCallback(*this, fDestination, fFunction, fCallbackParams, valid, value);
  if (!valid || !std::isfinite(value)) {
    fFailed = true;
    return 0;
  }
  return value;
}

// The loop makes operators of equal rank group from the left: 10-4-3 is (10-4)-3 = 3.
double TBasicExpression::Expression(int32_t aDepth) {
  double result = Term(aDepth);
  while (!fFailed && (fTokenType == ET::etPlus || fTokenType == ET::etMinus)) {
    const bool plus = fTokenType == ET::etPlus;
    NextToken();
    const double right = Term(aDepth);
    result = plus ? result + right : result - right;
  }
  return result;
}

double TBasicExpression::Term(int32_t aDepth) {
  double result = Factor(aDepth);
  while (!fFailed && (fTokenType == ET::etMultiply || fTokenType == ET::etDivide)) {
    const bool multiply = fTokenType == ET::etMultiply;
    NextToken();
    const double right = Factor(aDepth);
    if (multiply) {
      result *= right;
    } else if (right == 0) {
      fFailed = true;  // the dividend stays
    } else {
      result /= right;
    }
  }
  return result;
}

// The depth grows with each parenthesis, function and unary sign, so kMaxDepth bounds the
// recursion for long runs of "(" or "-" too. Signs may follow an operator: "2--3" gives 5.
double TBasicExpression::Factor(int32_t aDepth) {
  if (fFailed) return 0;
  if (aDepth >= kMaxDepth) {
    fFailed = true;
    return 0;
  }
  const int32_t depth = aDepth + 1;
  switch (fTokenType) {
    case ET::etNumber: {
      const double value = fNumber;
      NextToken();
      return value;
    }
    case ET::etCallback: {
      // The call must come before NextToken, which replaces the name and parameters it uses.
      const double value = CallFunction();
      NextToken();
      return value;
    }
    case ET::etPlus:
      NextToken();
      return Factor(depth);
    case ET::etMinus:
      NextToken();
      return -Factor(depth);
    case ET::etLeftParenthesis: {
      NextToken();
      const double value = Expression(depth);
      Expect(ET::etRightParenthesis);
      return value;
    }
    case ET::etMin:
    case ET::etMax: {
      const bool isMin = fTokenType == ET::etMin;
      // The opening parenthesis was consumed with the function name, so the first argument follows
      // at once.
      NextToken();
      const double first = Expression(depth);
      Expect(ET::etComma);
      const double second = Expression(depth);
      Expect(ET::etRightParenthesis);
      if (isMin) return first > second ? second : first;
      return second > first ? second : first;
    }
    case ET::etAbs:
    case ET::etRound: {
      const bool isAbs = fTokenType == ET::etAbs;
      NextToken();
      const double value = Expression(depth);
      Expect(ET::etRightParenthesis);
      return isAbs ? std::fabs(value) : RoundHalfEven(value);
    }
    default:
      fFailed = true;
      return 0;
  }
}

// A leading "+=" or "-=" is rewritten as a call of self, which the callback answers: "+=10"
// becomes "self()+10". The prefix counts only at the very start; after a blank, "=" is an unknown
// token.
void TBasicExpression::Start(const std::string& aInput) {
  std::string input = aInput;
  if (input.starts_with("+=")) input.replace(0, 2, "self()+");
  else if (input.starts_with("-=")) input.replace(0, 2, "self()-");
  else if (input.starts_with("=")) input.erase(0, 1);
  fInput = ToCodePoints(input);
  fFailed = false;
  fValue = 0;
  fFunction.clear();
  fCallbackParams.clear();
  fParamCount = 0;
  fNextCharPos = 1;
}

// Exceptions, also those from the callback, end here as a false answer. Arithmetic stays in double
// until the end, so 5/2*2 gives 5.
bool TBasicExpression::Evaluate() {
  try {
    NextToken();
    const double result = Expression(0);
    if (fFailed) return false;
    if (!std::isfinite(result)) return false;
    const double rounded = RoundHalfEven(result);
    // Tested before the cast, since converting a double outside the int32_t range is undefined.
    if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max()) return false;
    fValue = static_cast<int32_t>(rounded);
  } catch (...) {
    fFailed = true;
    return false;
  }
  // Left-over input is refused here: "5 5" answers false although fValue is already 5 and fFailed
  // is unset.
  return fTokenType == ET::etEOS;
}

bool TBasicExpression::Process(const std::string& aInput) {
  fScanned = nullptr;
  fToken = nullptr;
  Start(aInput);
  return Evaluate();
}

// aScanned is used in place and must stay unchanged during the call; the pointers to it are
// dropped before returning.
bool TBasicExpression::Process(const TScannedExpression& aScanned) {
  fScanned = &aScanned;
  fNextToken = 0;
  fToken = nullptr;
  fFailed = false;
  fValue = 0;
  const bool result = Evaluate();
  fScanned = nullptr;
  fToken = nullptr;
  return result;
}

// Needs no callback because nothing is evaluated. Syntax errors do not make it answer false; they
// are stored in their tokens.
bool TBasicExpression::Scan(const std::string& aInput, TScannedExpression& aScanned) {
  TBasicExpression scanner(nullptr, TExpressionDestination::edLSB);
  scanner.Start(aInput);
  aScanned.Tokens.clear();
  try {
    do {
      // Reset per token, so that a replay fails only when the parser reaches the faulty token, as
      // it would with the text.
      scanner.fFailed = false;
      scanner.fFunction.clear();
      scanner.fCallbackParams.clear();
      scanner.ReadToken();
      TScannedExpression::TToken& token = aScanned.Tokens.emplace_back();
      token.Type = scanner.fTokenType;
      token.Failed = scanner.fFailed;
      token.Number = scanner.fNumber;
      if (token.Type == ET::etCallback) {
        token.Function = std::move(scanner.fFunction);
        token.Params = std::move(scanner.fCallbackParams);
      }
    } while (scanner.fTokenType != ET::etEOS);
  } catch (...) {
    return false;
  }
  return true;
}

struct TScannedExpressionCache::TImpl {
  // The scans are held by pointer, so a result of Find stays valid when the map grows, until the
  // cache is destroyed.
  std::unordered_map<std::string, std::unique_ptr<TScannedExpression>> Scans;
};

namespace {
thread_local TScannedExpressionCache* gActiveScannedExpressions = nullptr;
}  // namespace

// Caches nest per thread: the newest is the active one and its destructor reinstates fOuter. They
// must be destroyed in reverse order on the thread that made them.
TScannedExpressionCache::TScannedExpressionCache() : fImpl(nullptr), fOuter(gActiveScannedExpressions) {
  gActiveScannedExpressions = this;
}

TScannedExpressionCache::~TScannedExpressionCache() {
  gActiveScannedExpressions = fOuter;
  delete fImpl;
}

// Looks only in the innermost cache. Null means that there is no cache or no scan for this text,
// so the text itself has to be processed.
const TScannedExpression* TScannedExpressionCache::Find(const std::string& aText) {
  TScannedExpressionCache* cache = gActiveScannedExpressions;
  if (!cache) return nullptr;
  if (!cache->fImpl) cache->fImpl = new TImpl;
  // A text that gets no scan keeps its null entry, so it is not tried again.
  auto [it, added] = cache->fImpl->Scans.try_emplace(aText);
  if (added) {
    // Letters beyond ASCII are told by the Unicode database: such texts are
    // scanned where they are evaluated.
    bool ascii = true;
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would pass
    // as ASCII.
    for (const char c : aText) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    auto scanned = std::make_unique<TScannedExpression>();
    if (ascii && TBasicExpression::Scan(aText, *scanned)) it->second = std::move(scanned);
  }
  return it->second.get();
}

}  // namespace vc
