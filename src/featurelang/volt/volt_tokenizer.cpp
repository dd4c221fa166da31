/*
 * Turns the text of a VOLT project into tokens and renders tokens as text for messages and dumps.
 * The settings name the blanks, the one command character and the keywords; the tokenizer's
 * overrides then fill in the token they are handed for each piece of text found.
 */
#include "featurelang/volt/volt_tokenizer.h"

#include "runtime/utils_format.h"

namespace vc {

std::string TVOLTToken::GetDescription() const {
  if (fTokenType == TVoltTokenType::ttKeyword)
    return SafeFormat("keyword \"%s\"", {std::string(VOLTKeywordText(fKeyword))});
  return "\"" + fValue + "\"";
}

std::string TVOLTToken::GetDumpLine() const {
  const std::string text = fTokenType == TVoltTokenType::ttKeyword ? std::string(VOLTKeywordText(fKeyword)) : fValue;
  return SafeFormat("[%d:%d] [%s] [%s]\r\n",
                    {Line(), Col(), std::string(kVOLTTokenTypeDumpNames[static_cast<size_t>(fTokenType)]), text});
}

TVOLTTokenizerSettings::TVOLTTokenizerSettings() {
  fWhiteSpaceChars = TAnsiCharSet("\t ");
  fCommandChars = TAnsiCharSet("\"");
  // Added in enum order, because MakeKeyword casts the keyword's index straight to TVOLTKeyword.
  for (std::string_view keyword : kVOLTKeywordTexts) fKeywords1.Add(std::string(keyword));
}

TVOLTTokenizer::TVOLTTokenizer() : TTokenizer(&CreateTokenizerSettings<TVOLTTokenizerSettings>) {}

void TVOLTTokenizer::ParseCommandChar(char aChar, TVOLTToken& aToken) {
  (void)aChar;  // the double quote, the only command character
  // Steps over the opening quote first; otherwise ReadUntil would stop on it at once.
  Advance();
  aToken.Set(TVoltTokenType::ttQuotedText, ReadUntil('"'));
  if (HasData()) Advance();  // the closing quote
}

void TVOLTTokenizer::MakeIdentifier(std::string_view aWord, TVOLTToken& aToken) {
  aToken.Set(TVoltTokenType::ttData, aWord);
}

void TVOLTTokenizer::MakeKeyword(int aIndex, std::string_view aWord, TVOLTToken& aToken) {
  aToken.SetKeyword(static_cast<TVOLTKeyword>(aIndex), aWord);
}

void TVOLTTokenizer::MakeEndOfData(TVOLTToken& aToken) { aToken.SetEndOfData(); }

}  // namespace vc
