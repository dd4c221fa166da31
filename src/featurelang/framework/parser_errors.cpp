/*
 * Turns a parser's complaints into entries in the shared output and, for errors, into exceptions.
 * The expect, unexpected and end-of-file forms, and any warning the output refuses, all end in the
 * plain-message RaiseSyntaxError, so prefix and position are built in one place. Internal errors
 * take a separate path with their own exception class. Each format overload builds its text first
 * and then calls its plain-message twin.
 */
#include "featurelang/framework/parser_errors.h"

namespace vc {

void TParserErrorHandlerBase::RaiseSyntaxError(const TAbstractToken* aToken, const std::string& aMessage) {
  // The entry must be added before the raise, since nothing after RaiseClassError runs.
  fOutput->AddError(aToken, "Syntax error: " + aMessage);
  std::string text = "Syntax error ";
  if (aToken) text += SafeFormat("line %d at position %d ", {aToken->Line(), aToken->Col()});
  text += aMessage;
  RaiseClassError<EParserException>(text);
}

void TParserErrorHandlerBase::RaiseSyntaxError(const TAbstractToken* aToken, const std::string& aFormat,
                                               const TVarRecs& aArgs) {
  RaiseSyntaxError(aToken, SafeFormat(aFormat, aArgs));
}

void TParserErrorHandlerBase::RaiseExpectError(const TAbstractToken* aToken, const std::string& aMessage) {
  // The message travels as an argument, not as part of the format, so a percent sign in it is not
  // formatted again. For ";" and a null token the text is: ";" expected but nothing found.
  RaiseSyntaxError(aToken, "\"%s\" expected but %s found",
                   {aMessage, aToken ? aToken->Description() : std::string("nothing")});
}

void TParserErrorHandlerBase::RaiseExpectError(const TAbstractToken* aToken, const std::string& aFormat,
                                               const TVarRecs& aArgs) {
  RaiseExpectError(aToken, SafeFormat(aFormat, aArgs));
}

void TParserErrorHandlerBase::RaiseUnExpectError(const TAbstractToken* aToken) {
  RaiseSyntaxError(aToken, "Unexpected %s", {aToken ? aToken->Description() : std::string("nothing")});
}

void TParserErrorHandlerBase::RaiseEOFError(const TAbstractToken* aToken) {
  RaiseSyntaxError(aToken, std::string("Declaration expected but end of file found"));
}

void TParserErrorHandlerBase::RaiseInternalError(const std::string& aMessage) {
  const std::string text = "Internal error: " + aMessage;
  fOutput->AddError(nullptr, text);
  RaiseClassError<EInternalParserError>(text);
}

void TParserErrorHandlerBase::RaiseInternalError(const std::string& aFormat, const TVarRecs& aArgs) {
  RaiseInternalError(SafeFormat(aFormat, aArgs));
}

void TParserErrorHandlerBase::RaiseWarning(const TAbstractToken* aToken, const std::string& aMessage) {
  // A refused warning does not return to the caller, so code after a RaiseWarning call may be
  // skipped.
  if (!fOutput->AddWarning(aToken, aMessage)) RaiseSyntaxError(aToken, aMessage);
}

void TParserErrorHandlerBase::RaiseWarning(const TAbstractToken* aToken, const std::string& aFormat,
                                           const TVarRecs& aArgs) {
  RaiseWarning(aToken, SafeFormat(aFormat, aArgs));
}

void TParserErrorHandlerBase::RaiseHint(const TAbstractToken* aToken, const std::string& aMessage) {
  fOutput->AddHint(aToken, aMessage);
}

void TParserErrorHandlerBase::RaiseHint(const TAbstractToken* aToken, const std::string& aFormat,
                                        const TVarRecs& aArgs) {
  RaiseHint(aToken, SafeFormat(aFormat, aArgs));
}

}  // namespace vc
