#pragma once
// The token class and tokenizer of the feature-definition language. Blanks
// are tab and space; the 14 characters " # ( ) - / ; < > @ [ ] { } end a
// word and make tokens of their own: "->" is the operator, "#" and "//"
// start a comment to the end of the line, a double quote starts quoted
// text (a doubled quote inside stands for one). Every other word is a
// keyword (ignoring case; the token keeps the word as written) or an
// identifier. The list always ends with the end-of-data token.
//
//   TTokenList<TOTLFDToken> tokens;
//   TOTLFDTokenizer().Tokenize("lookup -> x;", tokens);
//   // keyword "lookup", operator "->", identifier "x", ";", end of data

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "featurelang/framework/tokenizer.h"
#include "featurelang/framework/tokenizer_settings.h"
#include "featurelang/otlfd/otlfd_tokens.h"

namespace vc {

class TOTLFDToken : public TAbstractToken {
public:
  TOTLFDToken(int aLine, int aCol) : TAbstractToken(aLine, aCol) {}

  TOTLFTokenType TokenType() const { return fTokenType; }
  // The keyword or operator index; 0 for other kinds.
  TOTLFKeyword Keyword() const { return static_cast<TOTLFKeyword>(fTokenData); }
  TOTLFOperand Operand() const { return static_cast<TOTLFOperand>(fTokenData); }
  bool IsKeyword(TOTLFKeyword aKeyword) const {
    return fTokenType == TOTLFTokenType::ttKeyword && Keyword() == aKeyword;
  }

  void SetValue(const std::string& aValue, TOTLFTokenType aType) {
    fValue = aValue;
    fTokenType = aType;
  }
  // The value, as an identifier.
  void SetValue(const std::string& aValue) override { SetValue(aValue, TOTLFTokenType::ttIdentifier); }
  void SetComment(const std::string& aText) { SetValue(aText, TOTLFTokenType::ttLineComment); }
  void SetOperand(uint8_t aIndex) {
    fTokenType = TOTLFTokenType::ttOperand;
    fTokenData = aIndex;
  }
  void SetKeyword(uint8_t aIndex, std::string_view aWord) {
    fTokenType = TOTLFTokenType::ttKeyword;
    fTokenData = aIndex;
    fValue.assign(aWord);
  }
  void SetEndOfData() { fTokenType = TOTLFTokenType::ttEndOfData; }

  // The text as written (quoted text with its quotes, a comment with its
  // "#" or "//"); empty for the operator and the end of data.
  const std::string& GetValue() const override { return fValue; }
  // 'operator "->"', 'keyword "script"' (the keyword's own text), else the
  // value in double quotes.
  std::string GetDescription() const override;
  // "[line:col] [kind] [text]" and CR LF.
  std::string GetDumpLine() const override;

private:
  TOTLFTokenType fTokenType = TOTLFTokenType::ttUnknown;
  uint8_t fTokenData = 0;
  std::string fValue;
};

class TOTLFDTokenizerSettings : public TTokenizerSettings {
public:
  TOTLFDTokenizerSettings();
};

class TOTLFDTokenizer : public TTokenizer<TOTLFDToken> {
public:
  TOTLFDTokenizer();

protected:
  void ParseCommandChar(char aChar, TOTLFDToken& aToken) override;
  void MakeIdentifier(std::string_view aWord, TOTLFDToken& aToken) override;
  void MakeKeyword(int aIndex, std::string_view aWord, TOTLFDToken& aToken) override;
  void MakeOperand(int aIndex, std::string_view aWord, TOTLFDToken& aToken) override;
  void MakeEndOfData(TOTLFDToken& aToken) override;

private:
  // The quoted text after the opening quote (already passed): the quotes
  // and the text between, a doubled quote read as one. An unterminated
  // text runs to the end and has no closing quote, so the parser can say
  // so.
  std::string ReadQuoted();
};

}  // namespace vc
