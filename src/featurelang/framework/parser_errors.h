#pragma once
// The one way a parser reports what is wrong with its text. Each error is
// first written to the compiler output at the token's line and column, then
// raised as EParserException, which ends the parse; the compiler driver
// catches it and the message is already listed:
//
//   TParserErrorHandler<TMyToken> errors(output);
//   if (!IsSemicolon(t)) errors.RaiseExpectError(t, ";");
//   // output: [Error] (3: 7): Syntax error: ";" expected but "}" found
//
// Warnings and hints are recorded and parsing goes on; a warning becomes an
// error (and raises) when the output refuses it (bcoWarningIsError). Every
// operation with a message has a twin taking a format and its arguments
// (SafeFormat), which formats first. A null token means "no place": the
// message gets line 0 and column 0 and the exception text no position.

#include <string>

#include "featurelang/framework/compiler_output.h"
#include "featurelang/framework/tokenizer.h"
#include "runtime/utils_exceptions.h"

namespace vc {

// Every reported error in the text.
VC_DECLARE_EXCEPTION(EParserException, Exception)
// An inconsistency of the compiler itself.
VC_DECLARE_EXCEPTION(EInternalParserError, Exception)

// The handler over any token class; TParserErrorHandler<T> below is the
// typed form the parsers hold.
class TParserErrorHandlerBase : public TObjectEx {
public:
  // aOutput is the compiler's and must outlive the handler.
  explicit TParserErrorHandlerBase(TCompilerOutputBase& aOutput) : fOutput(&aOutput) {}

  TCompilerOutputBase& Output() const { return *fOutput; }

  // Adds the error "Syntax error: " + aMessage at the token, then raises
  // EParserException "<class>.Syntax error line L at position C <message>"
  // (without the "line ... position ..." part when aToken is null).
  [[noreturn]] void RaiseSyntaxError(const TAbstractToken* aToken, const std::string& aMessage);
  [[noreturn]] void RaiseSyntaxError(const TAbstractToken* aToken, const std::string& aFormat,
                                     const TVarRecs& aArgs);
  // The syntax error "\"<aMessage>\" expected but <description> found", with
  // the token's Description (what stands there; "nothing" for a null token).
  [[noreturn]] void RaiseExpectError(const TAbstractToken* aToken, const std::string& aMessage);
  [[noreturn]] void RaiseExpectError(const TAbstractToken* aToken, const std::string& aFormat,
                                     const TVarRecs& aArgs);
  // The syntax error "Unexpected <description>".
  [[noreturn]] void RaiseUnExpectError(const TAbstractToken* aToken);
  // The syntax error "Declaration expected but end of file found".
  [[noreturn]] void RaiseEOFError(const TAbstractToken* aToken);
  // Adds the error "Internal error: " + aMessage without a place, then
  // raises EInternalParserError with that text (class-name prefixed).
  [[noreturn]] void RaiseInternalError(const std::string& aMessage);
  [[noreturn]] void RaiseInternalError(const std::string& aFormat, const TVarRecs& aArgs);
  // Adds the warning; when the output refuses it (warnings are errors),
  // raises it as a syntax error instead.
  void RaiseWarning(const TAbstractToken* aToken, const std::string& aMessage);
  void RaiseWarning(const TAbstractToken* aToken, const std::string& aFormat, const TVarRecs& aArgs);
  // Adds the hint; never raises.
  void RaiseHint(const TAbstractToken* aToken, const std::string& aMessage);
  void RaiseHint(const TAbstractToken* aToken, const std::string& aFormat, const TVarRecs& aArgs);

private:
  TCompilerOutputBase* fOutput;
};

// The error handler of a parser over the token class T.
template <class T>
class TParserErrorHandler : public TParserErrorHandlerBase {
public:
  using TParserErrorHandlerBase::TParserErrorHandlerBase;
};

}  // namespace vc
