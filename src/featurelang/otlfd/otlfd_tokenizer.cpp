/*
 * Turns feature-definition text into typed tokens and gives those tokens their message and dump
 * texts. The settings tell the base tokenizer which characters separate words and which words are
 * keywords; ParseCommandChar handles the separators that form tokens, and the Make functions store
 * the outcome for whole words. Keywords and the operator are stored as indexes into the tables of
 * otlfd_tokens.h, so enums, tables and the settings' list must keep the same order.
 */
#include "featurelang/otlfd/otlfd_tokenizer.h"

#include "runtime/utils_format.h"

namespace vc {

std::string TOTLFDToken::GetDescription() const {
  if (fTokenType == TOTLFTokenType::ttOperand)
    return SafeFormat("operator \"%s\"", {std::string(OTLFOperandText(Operand()))});
  if (fTokenType == TOTLFTokenType::ttKeyword)
    return SafeFormat("keyword \"%s\"", {std::string(OTLFKeywordText(Keyword()))});
  return "\"" + fValue + "\"";
}

std::string TOTLFDToken::GetDumpLine() const {
  std::string text = fValue;
  // SetOperand stores only the index, so the operator's text has to come from the table.
  if (fTokenType == TOTLFTokenType::ttOperand) text = OTLFOperandText(Operand());
  else if (fTokenType == TOTLFTokenType::ttKeyword) text = OTLFKeywordText(Keyword());
  return SafeFormat("[%d:%d] [%s] [%s]\r\n",
                    {Line(), Col(), std::string(kOTLFTokenTypeDumpNames[static_cast<size_t>(fTokenType)]), text});
}

TOTLFDTokenizerSettings::TOTLFDTokenizerSettings() {
  fWhiteSpaceChars = TAnsiCharSet("\t ");
  fCommandChars = TAnsiCharSet("\"#()-/;<>@[]{}");
  // Added in table order, because MakeKeyword casts the index it receives straight to a keyword.
  for (std::string_view keyword : kOTLFKeywordTexts) fKeywords1.Add(std::string(keyword));
  // No word can match it: "-" always ends a word.
  fKeywords1.Add(std::string(kOTLFOperandTexts[0]));
}

TOTLFDTokenizer::TOTLFDTokenizer() : TTokenizer(&CreateTokenizerSettings<TOTLFDTokenizerSettings>) {}

void TOTLFDTokenizer::ParseCommandChar(char aChar, TOTLFDToken& aToken) {
  switch (aChar) {
    case '"':
      Advance();
      aToken.SetValue(ReadQuoted(), TOTLFTokenType::ttQuotedText);
      return;
    case '#':
      aToken.SetComment(ReadToEndOfLine());
      return;
    case '-':
      Advance();
      // The dash may be the last character, so HasData() comes before CurrentChar(). "a->b" gives
      // the operator, "a-b" a dash between two identifiers.
      if (HasData() && CurrentChar() == '>') {
        Advance();
        aToken.SetOperand(static_cast<uint8_t>(TOTLFOperand::opAssign));
      } else {
        aToken.SetValue("-", TOTLFTokenType::ttDash);
      }
      return;
    case '/':
      Advance();
      // The first slash has already been passed, so it is put back in front of the rest of the
      // line.
      if (HasData() && CurrentChar() == '/') aToken.SetComment("/" + ReadToEndOfLine());
      else aToken.SetValue("/", TOTLFTokenType::ttSlash);
      return;
    default:
      break;
  }
  TOTLFTokenType type = TOTLFTokenType::ttUnknown;
  switch (aChar) {
    case '(': type = TOTLFTokenType::ttParenthesisOpen; break;
    case ')': type = TOTLFTokenType::ttParenthesisClose; break;
    case '[': type = TOTLFTokenType::ttBracketOpen; break;
    case ']': type = TOTLFTokenType::ttBracketClose; break;
    case '{': type = TOTLFTokenType::ttCurlyBracketOpen; break;
    case '}': type = TOTLFTokenType::ttCurlyBracketClose; break;
    case '@': type = TOTLFTokenType::ttAt; break;
    case ';': type = TOTLFTokenType::ttSemicolon; break;
    case '<': type = TOTLFTokenType::ttLesserThan; break;
    case '>': type = TOTLFTokenType::ttGreaterThan; break;
    default: RaiseError("Unimplemented tokenizer input!");
  }
  aToken.SetValue(std::string(1, aChar), type);
  Advance();
}

// For the source text "a""b" the loop reads a, turns the doubled quote into one, goes on to b and
// returns "a"b" with the outer quotes kept.
std::string TOTLFDTokenizer::ReadQuoted() {
  std::string text = "\"";
  for (;;) {
    text += ReadUntil('"');
    if (!HasData()) return text;  // unterminated
    Advance();                    // the closing quote
    if (HasData() && CurrentChar() == '"') {
      Advance();
      text += '"';
      continue;
    }
    text += '"';
    return text;
  }
}

void TOTLFDTokenizer::MakeIdentifier(std::string_view aWord, TOTLFDToken& aToken) {
  aToken.SetValue(std::string(aWord), TOTLFTokenType::ttIdentifier);
}

void TOTLFDTokenizer::MakeKeyword(int aIndex, std::string_view aWord, TOTLFDToken& aToken) {
  aToken.SetKeyword(static_cast<uint8_t>(aIndex), aWord);
}

void TOTLFDTokenizer::MakeOperand(int aIndex, std::string_view aWord, TOTLFDToken& aToken) {
  (void)aWord;
  aToken.SetOperand(static_cast<uint8_t>(aIndex));
}

void TOTLFDTokenizer::MakeEndOfData(TOTLFDToken& aToken) { aToken.SetEndOfData(); }

}  // namespace vc
