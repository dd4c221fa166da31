#pragma once
// The token class and tokenizer of the Adobe feature-file language. Blanks
// are tab and space; the 17 characters " # ' ( ) , - : ; < = > @ [ ] { }
// end a word and make tokens of their own. "#" starts a comment to the end
// of the line (a line starting "#ifdef", "#ifndef" or "#endif" is a
// directive token instead); a double quote starts quoted text (a doubled
// quote inside stands for one). A dash gets one of four kinds from the
// blanks on its two sides, which the parser needs to tell glyph-name
// hyphens, minus signs and class ranges apart. Every other word is a
// keyword (only as the table spells it: "Feature" is an identifier) or an
// identifier; numbers, tags and glyph names are identifiers. The list
// always ends with the end-of-data token.
//
//   TTokenList<TFEAToken> tokens;
//   TFEATokenizer().Tokenize("sub a-b by c;", tokens);
//   // keyword "sub", "a", dash, "b", keyword "by", "c", ";", end of data

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "featurelang/fea/fea_tokens.h"
#include "featurelang/framework/tokenizer.h"
#include "featurelang/framework/tokenizer_settings.h"

namespace vc {

enum class TFEATokenType : uint8_t {
  ttUnknown,
  ttLineComment,
  ttIfDef,
  ttIfNotDef,
  ttEndIf,
  ttCurlyBracketOpen,
  ttCurlyBracketClose,
  ttParenthesisOpen,
  ttParenthesisClose,
  ttBracketOpen,
  ttBracketClose,
  ttAt,
  ttColon,
  ttSemicolon,
  ttComma,
  ttDash,         // no blank on either side
  ttDashSALeft,   // a blank before only
  ttDashSARight,  // a blank after only
  ttDashSABoth,   // blanks on both sides
  ttEqual,
  ttGreaterThan,
  ttLesserThan,
  ttContextual,
  ttOperand,
  ttKeyword,
  ttIdentifier,
  ttQuotedText,
  ttEndOfData,
};

enum class TFEAOperand : uint8_t { opNone };

// The description of each token kind in "... expected" errors.
inline constexpr std::array<std::string_view, 28> kFEATokenTypeDescriptions{
    "<unknown>", "#", "#ifdef", "#ifndef", "#endif", "{", "}", "(", ")", "[", "]", "@", ":", ";", ",",
    "-", "-", "-", "-", "=", ">", "<", "<contextual>", "<operator>", "<keyword>", "<identifier>",
    "<quotedtext>", "<end-of-data>"};
// The name of each token kind in the token dump.
inline constexpr std::array<std::string_view, 28> kFEATokenTypeDumpNames{
    "<UNKNOWN>",       "LineComment",  "#ifdef",         "#ifndef",     "#endif",
    "CurlyBracketOpen", "CurlyBracketClose", "ParenthesisOpen", "ParenthesisClose", "BracketOpen",
    "BracketClose",    "At",           "Colon",          "Semicolon",   "Comma",
    "Dash",            "Dash",         "Dash",           "Dash",        "Equal",
    "Greater-Than",    "Lesser-Than",  "SingleQuote",    "Operator",    "Keyword",
    "Identifier",      "QuotedText",   "<END-OF-DATA>"};

inline std::string_view FEATokenTypeDescription(TFEATokenType aType) {
  return kFEATokenTypeDescriptions[static_cast<size_t>(aType)];
}

// True when aWord has 1 to 63 characters, starts with ".", "_" or an ASCII
// letter, and every further character is a letter, a digit or one of
// * + - . \ ^ _ | ~.
bool IsFEAIdentifier(std::string_view aWord);
// The octal number aText (most significant digit first); any character
// outside 0..7, or an empty text, raises Exception "Invalid string for
// conversion to octal", as does a value beyond 64 bits.
int64_t OctalToInt(std::string_view aText);

class TFEAToken : public TAbstractToken {
public:
  TFEAToken(int aLine, int aCol) : TAbstractToken(aLine, aCol) {}

  TFEATokenType TokenType() const { return fTokenType; }
  // The keyword index for a keyword token, else 0.
  TFEAKeyword Keyword() const { return static_cast<TFEAKeyword>(fTokenData); }
  TFEAOperand Operand() const { return static_cast<TFEAOperand>(fTokenData); }
  bool IsKeyword(TFEAKeyword aKeyword) const { return fTokenType == TFEATokenType::ttKeyword && Keyword() == aKeyword; }
  bool Is(TFEATokenType aType) const { return fTokenType == aType; }
  // Any of the four dash kinds.
  bool IsDash() const {
    return fTokenType >= TFEATokenType::ttDash && fTokenType <= TFEATokenType::ttDashSABoth;
  }
  // A dash that can be a minus sign: none or a blank before it, none after.
  bool IsMinus() const { return fTokenType == TFEATokenType::ttDash || fTokenType == TFEATokenType::ttDashSALeft; }

  void SetValue(const std::string& aValue, TFEATokenType aType) {
    fValue = aValue;
    fTokenType = aType;
    fTokenData = 0;
  }
  // The value, as an identifier.
  void SetValue(const std::string& aValue) override { SetValue(aValue, TFEATokenType::ttIdentifier); }
  void SetKeyword(uint8_t aIndex, std::string_view aWord) {
    fTokenType = TFEATokenType::ttKeyword;
    fTokenData = aIndex;
    fValue.assign(aWord);
  }
  void SetEndOfData() {
    fTokenType = TFEATokenType::ttEndOfData;
    fValue.clear();
  }

  // The text as written (quoted text with its quotes, a comment with its
  // "#"); empty for the end of data.
  const std::string& GetValue() const override { return fValue; }
  // 'keyword "feature"' (the table's text), else the value in double
  // quotes.
  std::string GetDescription() const override;
  // "[line:col] [kind] [text]" and CR LF; a keyword shows the table's text.
  std::string GetDumpLine() const override;

private:
  TFEATokenType fTokenType = TFEATokenType::ttUnknown;
  uint8_t fTokenData = 0;
  std::string fValue;
};

class TFEATokenizerSettings : public TTokenizerSettings {
public:
  TFEATokenizerSettings();
};

class TFEATokenizer : public TTokenizer<TFEAToken> {
public:
  TFEATokenizer();

protected:
  void ParseCommandChar(char aChar, TFEAToken& aToken) override;
  void MakeIdentifier(std::string_view aWord, TFEAToken& aToken) override;
  // A word the case-insensitive list found is a keyword only when it is
  // spelled as the table spells it; otherwise an identifier.
  void MakeKeyword(int aIndex, std::string_view aWord, TFEAToken& aToken) override;
  void MakeOperand(int aIndex, std::string_view aWord, TFEAToken& aToken) override;
  void MakeEndOfData(TFEAToken& aToken) override;

private:
  std::string ReadQuoted();
};

}  // namespace vc
