#pragma once
// The cursor a parser reads its token list with. The walker stands on one
// token (the pivot; none before the first step), moves over the links, never
// beyond the list's final end-of-data token, notices cancellation at every
// move and reports progress by line. Each language derives a walker with
// typed tests for its keywords and token kinds:
//
//   TTokenWalker<TMyToken> walker(tokens, errors);
//   while (walker.Next()) { ... walker.Pivot() ... }   // false on the final token
//   walker.NextCheckEOF();  // the same step, but raises "Unexpected EOF" there
//
// Statement readers are entered with the pivot on the statement's first
// token and return with it on the statement's last one. The walked list and
// the error handler belong to the parser and must outlive the walker.
// Cancel may be called from any thread; everything else belongs to the
// parsing thread.

#include <atomic>
#include <cstdint>
#include <string>

#include "featurelang/framework/parser_errors.h"
#include "featurelang/framework/tokenizer.h"
#include "runtime/utils_exceptions.h"

namespace vc {

VC_DECLARE_EXCEPTION(ETokenWalkerException, Exception)
// A step reached the final token where more was required.
VC_DECLARE_EXCEPTION(ETokenWalkerEOFException, ETokenWalkerException)
// A move after Cancel.
VC_DECLARE_EXCEPTION(ETokenWalkerCancelled, ETokenWalkerException)

template <class T>
class TTokenWalker : public TObjectEx {
  VC_EXCEPTION_CLASS(ETokenWalkerException)

public:
  TTokenWalker(TTokenList<T>& aTokens, TParserErrorHandler<T>& aErrorHandler)
      : fTokens(&aTokens), fErrors(&aErrorHandler) {
    UpdateLastLine();
  }
  TTokenWalker(const TTokenWalker&) = delete;
  TTokenWalker& operator=(const TTokenWalker&) = delete;

  TTokenList<T>& Tokens() const { return *fTokens; }
  TParserErrorHandler<T>& Errors() const { return *fErrors; }

  // The current token; null before the first step (and on an empty list).
  T* Pivot() const { return fPivot; }
  // Raises ETokenWalkerCancelled after Cancel; else moves the pivot to
  // aValue, which must be a token of the walked list or null.
  void SetPivot(T* aValue) {
    CheckCancelled();
    fPivot = aValue;
  }

  // A step (see Step); true when the new pivot is not the final token.
  bool Next() {
    Step();
    return fPivot && fPivot->Next();
  }
  // Moves back one token: false (and no move) when there is no pivot or it
  // is the first token. Raises after Cancel.
  bool Prev() {
    CheckCancelled();
    if (!fPivot || !fPivot->Prev()) return false;
    fPivot = TTokenList<T>::PrevOf(fPivot);
    return true;
  }
  // A step; raises ETokenWalkerEOFException "Unexpected EOF" when the new
  // pivot is the final token (or the list is empty).
  void NextCheckEOF() {
    Step();
    if (AtEnd()) RaiseClassError<ETokenWalkerEOFException>("Unexpected EOF");
  }
  // True when the pivot is the final token, or there is none on an empty
  // list.
  bool AtEnd() const { return fPivot ? fPivot->Next() == nullptr : fTokens->Empty(); }

  // Every later move raises ETokenWalkerCancelled "TokenWalker cancelled".
  void Cancel() { fCancelled.store(true, std::memory_order_relaxed); }
  bool Cancelled() const { return fCancelled.load(std::memory_order_relaxed); }
  void CheckCancelled() const {
    if (Cancelled()) RaiseClassError<ETokenWalkerCancelled>("TokenWalker cancelled");
  }

  // Moves every token of aTokens, in order, into the walked list right after
  // the pivot (first when there is none); aTokens ends empty. The pivot
  // stays, so the next step reaches the first inserted token. Whether
  // aTokens ends with its own end-of-data token is the caller's concern.
  // Inserting the walked list into itself raises ETokenWalkerException.
  void InsertTokens(TTokenList<T>& aTokens) {
    if (&aTokens == fTokens) RaiseError("InsertTokens: a list cannot be inserted into itself");
    while (T* last = aTokens.Last()) fTokens->AddAfter(fPivot, last);
    UpdateLastLine();
  }

  // The line of the last token before the final one; 0 when there is none.
  int LastLine() const { return fLastLine; }
  // The pivot's line in percent of LastLine (integer division); 0 without a
  // pivot or while LastLine is 0.
  int GetProgress() const {
    if (!fPivot || fLastLine <= 0) return 0;
    return static_cast<int>(int64_t{fPivot->Line()} * 100 / fLastLine);
  }

protected:
  // Raises after Cancel; then moves to the pivot's next token if there is
  // one (never beyond the final token), or to the first token without a
  // pivot.
  void Step() {
    CheckCancelled();
    if (fPivot) {
      if (fPivot->Next()) fPivot = TTokenList<T>::NextOf(fPivot);
    } else {
      fPivot = fTokens->First();
    }
  }

  T* fPivot = nullptr;
  TTokenList<T>* fTokens;
  TParserErrorHandler<T>* fErrors;
  std::atomic<bool> fCancelled{false};
  int fLastLine = 0;

private:
  void UpdateLastLine() {
    const T* last = fTokens->Last();
    fLastLine = last && last->Prev() ? TTokenList<T>::PrevOf(last)->Line() : 0;
  }
};

// The typed tests every language's walker offers, over its token kinds and
// keywords. Traits names them:
//
//   struct TMyTokenTraits {
//     using TType = TMyTokenType;
//     using TKeyword = TMyKeyword;
//     static constexpr TType kKeywordType = TMyTokenType::ttKeyword;
//     static constexpr const char* kAnyKeyword = "keyword";   // expected text
//     static std::string KeywordText(TKeyword aKeyword);       // in messages
//     static std::string TypeDescription(TType aType);
//   };
//   class TMyTokenWalker : public TLanguageTokenWalker<TMyToken, TMyTokenTraits> { ... };
//
// T provides TokenType() and IsKeyword(TKeyword). "Next..." operations step
// first; a step onto the end-of-data token raises ETokenWalkerEOFException
// ("Unexpected EOF"); a failed expectation is the expect error on the
// current token ("\"%s\" expected but %s found").
template <class T, class Traits>
class TLanguageTokenWalker : public TTokenWalker<T> {
public:
  using TType = typename Traits::TType;
  using TKeyword = typename Traits::TKeyword;
  using TTokenWalker<T>::TTokenWalker;

  // Steps onto the next token when it is that keyword (kind, or not that
  // kind) and not the end of data; true when it stepped.
  bool NextIfKeyword(TKeyword aKeyword) {
    return NextIf([&](const T& t) { return t.IsKeyword(aKeyword); });
  }
  bool NextIfType(TType aTokenType) {
    return NextIf([&](const T& t) { return t.TokenType() == aTokenType; });
  }
  bool NextIfNotType(TType aTokenType) {
    return NextIf([&](const T& t) { return t.TokenType() != aTokenType; });
  }

  void CheckPivotKeyword(TKeyword aKeyword) const {
    if (!this->fPivot || !this->fPivot->IsKeyword(aKeyword))
      this->fErrors->RaiseExpectError(this->fPivot, Traits::KeywordText(aKeyword));
  }
  void CheckPivotKeyword() const {
    if (!this->fPivot || this->fPivot->TokenType() != Traits::kKeywordType)
      this->fErrors->RaiseExpectError(this->fPivot, std::string(Traits::kAnyKeyword));
  }
  void CheckPivotType(TType aType) const { CheckPivotType(aType, Traits::TypeDescription(aType)); }
  void CheckPivotType(TType aType, const std::string& aTypeDesc) const {
    if (!this->fPivot || this->fPivot->TokenType() != aType) this->fErrors->RaiseExpectError(this->fPivot, aTypeDesc);
  }

  void NextExpectKeyword(TKeyword aKeyword) {
    this->NextCheckEOF();
    CheckPivotKeyword(aKeyword);
  }
  void NextExpectKeyword() {
    this->NextCheckEOF();
    CheckPivotKeyword();
  }
  void NextExpectType(TType aTokenType) {
    this->NextCheckEOF();
    CheckPivotType(aTokenType);
  }
  void NextExpectType(TType aTokenType, const std::string& aTypeDesc) {
    this->NextCheckEOF();
    CheckPivotType(aTokenType, aTypeDesc);
  }
  // NextExpectType, then one more step: the pivot ends on the token after
  // the expected one.
  void SkipNextExpectType(TType aTokenType) {
    NextExpectType(aTokenType);
    this->NextCheckEOF();
  }

  // The token after the pivot (the first token without a pivot), or null.
  T* PeekNext() const {
    if (!this->fPivot) return this->fTokens->First();
    return this->fPivot->Next() ? TTokenList<T>::NextOf(this->fPivot) : nullptr;
  }

protected:
  // Steps onto the next token when it passes aTest and is not the final
  // token (stepping to the first token first when there is no pivot).
  template <class F>
  bool NextIf(F aTest) {
    this->CheckCancelled();
    if (!this->fPivot) this->Step();
    if (!this->fPivot || !this->fPivot->Next()) return false;
    T* next = TTokenList<T>::NextOf(this->fPivot);
    if (!next->Next() || !aTest(*next)) return false;
    this->fPivot = next;
    return true;
  }
};

}  // namespace vc
