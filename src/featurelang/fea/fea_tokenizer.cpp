/*
 * Turns feature-file text into typed tokens on top of a general tokenizer. The settings name the
 * blanks, the command characters and the keywords; the overrides then fill in the token for what
 * was found. Command characters go through ParseCommandChar, which consumes its own input, while
 * words arrive already cut out and become keywords or identifiers. Small helpers check identifier
 * spelling, convert octal text and describe tokens for messages and dumps.
 */
#include "featurelang/fea/fea_tokenizer.h"

#include "runtime/utils_exceptions.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsBlankOrBreak(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// Accepts 1 to 63 characters. Digits and most signs are allowed only after the first character, so
// ".notdef" and "a-b" pass while "1a" and "-a" fail.
bool IsFEAIdentifier(std::string_view aWord) {
  if (aWord.empty() || aWord.size() > 63) return false;
  const char first = aWord[0];
  if (!(first == '.' || first == '_' || IsAsciiLetter(first))) return false;
  for (size_t i = 1; i < aWord.size(); ++i) {
    const char c = aWord[i];
    if (IsAsciiLetter(c) || IsDigit(c)) continue;
    switch (c) {
      case '*': case '+': case '-': case '.': case '\\': case '^': case '_': case '|': case '~': continue;
      default: return false;
    }
  }
  return true;
}

int64_t OctalToInt(std::string_view aText) {
  if (aText.empty()) throw Exception("Invalid string for conversion to octal");
  uint64_t value = 0;
  for (char c : aText) {
    // The limit is tested before multiplying: a value of at most 2^60 - 1 gives at most 2^63 - 1
    // after times 8 plus 7, so the result fits int64_t. "17" goes 1, then 1 * 8 + 7 = 15.
    if (c < '0' || c > '7' || value > (uint64_t{INT64_MAX} >> 3))
      throw Exception("Invalid string for conversion to octal");
    value = value * 8 + static_cast<uint64_t>(c - '0');
  }
  return static_cast<int64_t>(value);
}

std::string TFEAToken::GetDescription() const {
  if (fTokenType == TFEATokenType::ttKeyword)
    return SafeFormat("keyword \"%s\"", {std::string(FEAKeywordText(Keyword()))});
  return "\"" + fValue + "\"";
}

std::string TFEAToken::GetDumpLine() const {
  const std::string text = fTokenType == TFEATokenType::ttKeyword ? std::string(FEAKeywordText(Keyword())) : fValue;
  // The type's numeric value indexes the name table, so the table must keep the order of the enum.
  return SafeFormat("[%d:%d] [%s] [%s]\r\n",
                    {Line(), Col(), std::string(kFEATokenTypeDumpNames[static_cast<size_t>(fTokenType)]), text});
}

TFEATokenizerSettings::TFEATokenizerSettings() {
  fWhiteSpaceChars = TAnsiCharSet("\t ");
  // Every character listed here has a case in ParseCommandChar. One added without a case would end
  // in its "Unimplemented tokenizer input!" error.
  fCommandChars = TAnsiCharSet("\"#'(),-:;<=>@[]{}");
  for (std::string_view keyword : kFEAKeywords) fKeywords1.Add(std::string(keyword));
}

TFEATokenizer::TFEATokenizer() : TTokenizer(&CreateTokenizerSettings<TFEATokenizerSettings>) {}

void TFEATokenizer::ParseCommandChar(char aChar, TFEAToken& aToken) {
  switch (aChar) {
    case '"':
      Advance();
      aToken.SetValue(ReadQuoted(), TFEATokenType::ttQuotedText);
      return;
    case '#': {
      // There is no Advance before this, so the line still begins with "#", which the prefix tests
      // below rely on. The token keeps the whole line, directive or comment.
      const std::string& text = ReadToEndOfLine();
      const std::string_view view(text);
      TFEATokenType type = TFEATokenType::ttLineComment;
      if (view.starts_with("#ifdef")) type = TFEATokenType::ttIfDef;
      else if (view.starts_with("#ifndef")) type = TFEATokenType::ttIfNotDef;
      else if (view.starts_with("#endif")) type = TFEATokenType::ttEndIf;
      aToken.SetValue(text, type);
      return;
    }
    case '-': {
      const bool before = fPrevIsSA;
      Advance();
      // The right side can be judged only after stepping past the dash. A dash that ends the text
      // counts as having no blank after it.
      const bool after = HasData() && IsBlankOrBreak(CurrentChar());
      TFEATokenType type = TFEATokenType::ttDash;
      if (before && after) type = TFEATokenType::ttDashSABoth;
      else if (before) type = TFEATokenType::ttDashSALeft;
      else if (after) type = TFEATokenType::ttDashSARight;
      aToken.SetValue("-", type);
      return;
    }
    default:
      break;
  }
  TFEATokenType type = TFEATokenType::ttUnknown;
  switch (aChar) {
    case '(': type = TFEATokenType::ttParenthesisOpen; break;
    case ')': type = TFEATokenType::ttParenthesisClose; break;
    case '[': type = TFEATokenType::ttBracketOpen; break;
    case ']': type = TFEATokenType::ttBracketClose; break;
    case '{': type = TFEATokenType::ttCurlyBracketOpen; break;
    case '}': type = TFEATokenType::ttCurlyBracketClose; break;
    case '@': type = TFEATokenType::ttAt; break;
    case ':': type = TFEATokenType::ttColon; break;
    case ';': type = TFEATokenType::ttSemicolon; break;
    case ',': type = TFEATokenType::ttComma; break;
    case '=': type = TFEATokenType::ttEqual; break;
    case '<': type = TFEATokenType::ttLesserThan; break;
    case '>': type = TFEATokenType::ttGreaterThan; break;
    case '\'': type = TFEATokenType::ttContextual; break;
    default: RaiseError("Unimplemented tokenizer input!");
  }
  aToken.SetValue(std::string(1, aChar), type);
  Advance();
}

// Called with the opening quote already consumed; it puts that quote back into the result. A
// doubled quote stands for one quote inside the text, so the input "a""b" yields "a"b" with the
// outer quotes kept.
std::string TFEATokenizer::ReadQuoted() {
  std::string text = "\"";
  for (;;) {
    text += ReadUntil('"');
    if (!HasData()) return text;  // unterminated: the rest of the text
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

void TFEATokenizer::MakeIdentifier(std::string_view aWord, TFEAToken& aToken) {
  aToken.SetValue(std::string(aWord), TFEATokenType::ttIdentifier);
}

void TFEATokenizer::MakeKeyword(int aIndex, std::string_view aWord, TFEAToken& aToken) {
  // The spelling must match the table exactly. A word matched to a keyword but written
  // differently, for instance in another letter case, becomes an identifier.
  if (aWord != kFEAKeywords[static_cast<size_t>(aIndex)]) {
    MakeIdentifier(aWord, aToken);
    return;
  }
  // The index is stored in eight bits, so the keyword table must not grow beyond 256 entries.
  aToken.SetKeyword(static_cast<uint8_t>(aIndex), aWord);
}

void TFEATokenizer::MakeOperand(int aIndex, std::string_view aWord, TFEAToken& aToken) {
  (void)aWord;
  aToken.SetValue(std::string(), TFEATokenType::ttOperand);
  (void)aIndex;
}

void TFEATokenizer::MakeEndOfData(TFEAToken& aToken) { aToken.SetEndOfData(); }

}  // namespace vc
