#pragma once
// Tokens of the OpenStep property-list text that `.glyphs` sources (and each
// file of a `.glyphspackage`) are written in: braces, parentheses, bare
// words, quoted strings, data in angle brackets.
//
// A token keeps a view of its text: into the source text for words and for
// quoted strings without escapes, into a string of its own only when the
// quoted string had escapes to resolve. The source text must therefore
// outlive its token list.
//
//   TTokenList<TGlyphsToken> tokens;
//   TGlyphsTokenizer().Tokenize(text, tokens);   // ends with ttEndOfData
//   tokens.First()->Text();                      // "{"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "featurelang/framework/tokenizer.h"
#include "featurelang/framework/tokenizer_walker.h"

namespace vc {

enum class TGlyphsTokenType : uint8_t {
  ttUnknown,
  ttLineComment,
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

enum class TGlyphsKeyword : uint8_t { gkNone };
enum class TGlyphsOperand : uint8_t { opNone };

struct TGlyphsTokenData {
  TGlyphsKeyword Keyword = TGlyphsKeyword::gkNone;
  TGlyphsOperand Operand = TGlyphsOperand::opNone;
};

// The text naming a token kind in messages ("{", "<identifier>").
const std::string& GlyphsTokenTypeDescription(TGlyphsTokenType aType);
// The name of a token kind in token dumps ("CurlyBracketOpen").
const std::string& GlyphsTokenTypeDisplayName(TGlyphsTokenType aType);

class TGlyphsToken : public TAbstractToken {
public:
  TGlyphsToken(int aLine, int aCol) : TAbstractToken(aLine, aCol) {}

  TGlyphsTokenType TokenType() const { return fTokenType; }
  TGlyphsKeyword Keyword() const { return fTokenData.Keyword; }
  TGlyphsOperand Operand() const { return fTokenData.Operand; }
  bool IsKeyword(TGlyphsKeyword aKeyword) const {
    return fTokenType == TGlyphsTokenType::ttKeyword && fTokenData.Keyword == aKeyword;
  }

  // The token's text without allocation: the word as written, the text of a
  // quoted string without its quotes (escapes resolved).
  std::string_view Text() const { return fText; }
  // The token's value: as Text, but quoted text keeps its double quotes.
  const std::string& GetValue() const override;
  // Sets the value (owned) and makes the token an identifier.
  void SetValue(const std::string& aValue) override { SetValue(aValue, TGlyphsTokenType::ttIdentifier); }
  void SetValue(const std::string& aValue, TGlyphsTokenType aType);
  // The value between double quotes.
  std::string GetDescription() const override;
  // "[line:col] [display name] [value]" and CR LF.
  std::string GetDumpLine() const override;

  // The tokenizer's setters: a view into the source text, or an owned text.
  void SetView(TGlyphsTokenType aType, std::string_view aText) {
    fTokenType = aType;
    fText = aText;
  }
  void SetOwned(TGlyphsTokenType aType, std::string aText);

private:
  TGlyphsTokenType fTokenType = TGlyphsTokenType::ttUnknown;
  TGlyphsTokenData fTokenData;
  std::string_view fText;
  std::unique_ptr<std::string> fOwned;
  // GetValue's text, made on first request.
  mutable std::unique_ptr<std::string> fValueCache;
};

class TGlyphsTokenizerSettings : public TTokenizerSettings {
public:
  TGlyphsTokenizerSettings();
};

class TGlyphsTokenizer : public TTokenizer<TGlyphsToken> {
public:
  TGlyphsTokenizer();

protected:
  void ParseCommandChar(char aChar, TGlyphsToken& aToken) override;
  void MakeIdentifier(std::string_view aWord, TGlyphsToken& aToken) override;
  void MakeKeyword(int aIndex, std::string_view aWord, TGlyphsToken& aToken) override;
  void MakeOperand(int aIndex, std::string_view aWord, TGlyphsToken& aToken) override;
  void MakeEndOfData(TGlyphsToken& aToken) override;

private:
  void ParseQuotedText(TGlyphsToken& aToken);
};

struct TGlyphsTokenTraits {
  using TType = TGlyphsTokenType;
  using TKeyword = TGlyphsKeyword;
  static constexpr TType kKeywordType = TGlyphsTokenType::ttKeyword;
  static constexpr const char* kAnyKeyword = "keyword";
  static std::string KeywordText(TKeyword) { return {}; }
  static std::string TypeDescription(TType aType) { return GlyphsTokenTypeDescription(aType); }
};

class TGlyphsTokenWalker : public TLanguageTokenWalker<TGlyphsToken, TGlyphsTokenTraits> {
public:
  using TLanguageTokenWalker::TLanguageTokenWalker;
  // Steps; a token text longer than four characters raises the expect error
  // "\"%s\" is not a valid %s tag".
  void NextExpectTag(const std::string& aDesc);
};

}  // namespace vc
