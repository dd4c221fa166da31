#pragma once
// A small feature language for the framework's tests and benchmarks: the
// character sets of feature files (blanks: tab and space; 17 command
// characters), their keyword list, two operands, and a tokenizer that reads
// quoted text, "#" comments to the end of the line and one-character
// symbols. Every token records the blank flag (fPrevIsSA) it was made with,
// and a dash also the raw byte after it.

#include <array>
#include <string>
#include <string_view>

#include "featurelang/framework/tokenizer.h"
#include "featurelang/framework/tokenizer_settings.h"
#include "runtime/utils_format.h"

namespace vc::test {

enum class TTestTokenType { ttUnknown, ttIdentifier, ttKeyword, ttOperand, ttSymbol, ttQuotedText, ttComment, ttEndOfData };

inline const char* TestTokenTypeName(TTestTokenType aType) {
  static constexpr std::array<const char*, 8> kNames{"Unknown", "Identifier", "Keyword", "Operand",
                                                     "Symbol",  "QuotedText", "Comment", "EndOfData"};
  return kNames[static_cast<size_t>(aType)];
}

inline constexpr std::array<const char*, 44> kTestKeywords{
    "anchor",  "anchorDef", "anon",     "anonymous",  "base",           "by",          "conditionset",
    "contourpoint", "cursive", "device", "enum",      "enumerate",      "exclude_dflt", "feature",
    "from",    "ignore",    "include",  "include_dflt", "language",     "languagesystem", "ligature",
    "locationDef", "lookup", "lookupflag", "mark",    "markClass",      "nameid",      "NULL",
    "parameters", "pos",    "position", "required",   "reversesub",     "rsub",        "script",
    "sub",     "substitute", "subtable", "table",     "useExtension",   "valueRecordDef", "variation",
    "excludeDFLT", "includeDFLT"};
inline constexpr std::array<const char*, 2> kTestOperands{"plus", "minus"};

class TTestToken : public TAbstractToken {
public:
  TTestToken(int aLine, int aCol) : TAbstractToken(aLine, aCol) {}

  TTestTokenType Type = TTestTokenType::ttUnknown;
  int Index = -1;          // keyword or operand index
  bool PrevIsSA = false;   // the tokenizer's blank flag when the token was made
  char NextRaw = '\0';     // for a dash: the byte right after it (0 at the end)

  void Set(TTestTokenType aType, std::string aValue) {
    Type = aType;
    fValue = std::move(aValue);
  }
  std::string GetDescription() const override {
    if (Type == TTestTokenType::ttKeyword) return SafeFormat("keyword \"%s\"", {kTestKeywords[static_cast<size_t>(Index)]});
    if (Type == TTestTokenType::ttEndOfData) return "<end-of-data>";
    return "\"" + fValue + "\"";
  }
  const std::string& GetValue() const override { return fValue; }
  void SetValue(const std::string& aValue) override { fValue = aValue; }
  std::string GetDumpLine() const override {
    return SafeFormat("[%d:%d] [%s] [%s]\r\n", {Line(), Col(), TestTokenTypeName(Type), fValue});
  }

private:
  std::string fValue;
};

class TTestTokenizerSettings : public TTokenizerSettings {
public:
  TTestTokenizerSettings() {
    fWhiteSpaceChars = TAnsiCharSet(" \t");
    fCommandChars = TAnsiCharSet("\"#'(),-:;<=>@[]{}");
    for (const char* k : kTestKeywords) fKeywords1.Add(k);
    for (const char* o : kTestOperands) fKeywords2.Add(o);
  }
};

class TTestTokenizer : public TTokenizer<TTestToken> {
public:
  TTestTokenizer() : TTokenizer(&CreateTokenizerSettings<TTestTokenizerSettings>) {}

  // The protected readers, for tests that drive them on a text directly.
  void Start(std::string_view aText) {
    Reset();
    fTokenData = aText;
  }
  using TTokenizer::Advance;
  using TTokenizer::CurrentChar;
  using TTokenizer::HasData;
  using TTokenizer::ReadToEndOfLine;
  using TTokenizer::ReadUntil;
  using TTokenizer::ReadUntilAny;
  using TTokenizer::ReadWord;
  using TTokenizer::SkipWhitespace;
  int CurLine() const { return fCurrentLine; }
  int CurCol() const { return fCurrentCol; }
  size_t CurPos() const { return fCurrentPos; }

protected:
  void ParseCommandChar(char aChar, TTestToken& aToken) override {
    aToken.PrevIsSA = fPrevIsSA;
    if (aChar == '"') {
      Advance();
      std::string text = "\"" + ReadUntil('"');
      if (HasData()) {
        Advance();
        text += '"';
      }
      aToken.Set(TTestTokenType::ttQuotedText, std::move(text));
    } else if (aChar == '#') {
      aToken.Set(TTestTokenType::ttComment, ReadToEndOfLine());
    } else {
      if (aChar == '-') aToken.NextRaw = PeekChar();
      Advance();
      aToken.Set(TTestTokenType::ttSymbol, std::string(1, aChar));
    }
  }
  void MakeIdentifier(std::string_view aWord, TTestToken& aToken) override {
    aToken.PrevIsSA = fPrevIsSA;
    aToken.Set(TTestTokenType::ttIdentifier, std::string(aWord));
  }
  void MakeKeyword(int aIndex, std::string_view aWord, TTestToken& aToken) override {
    aToken.PrevIsSA = fPrevIsSA;
    aToken.Set(TTestTokenType::ttKeyword, std::string(aWord));
    aToken.Index = aIndex;
  }
  void MakeOperand(int aIndex, std::string_view aWord, TTestToken& aToken) override {
    aToken.PrevIsSA = fPrevIsSA;
    aToken.Set(TTestTokenType::ttOperand, std::string(aWord));
    aToken.Index = aIndex;
  }
  void MakeEndOfData(TTestToken& aToken) override {
    aToken.PrevIsSA = fPrevIsSA;
    aToken.Set(TTestTokenType::ttEndOfData, "");
  }
};

}  // namespace vc::test
