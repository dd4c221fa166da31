/*
 * Cuts property-list text into typed tokens that view the source where they can. The base
 * tokenizer hands command characters to ParseCommandChar, which sends a double quote to
 * ParseQuotedText, turns a hash into a line comment and looks the rest up in CommandCharType;
 * words arrive through the Make methods. Each of these paths ends in SetView or SetOwned, which
 * set type and text together. GetValue builds the string form later, on demand, and the
 * description and dump line are made from it.
 */
#include "sources/glyphs/glyphs_tokens.h"

#include "runtime/utils_format.h"
#include "runtime/utils_textconv.h"

namespace vc {

namespace {

// Both arrays are indexed by the numeric value of TGlyphsTokenType, so their order must follow the
// enum: ttComma is 11 and finds "," and "Comma". A new token kind needs an entry in both at the
// same place; a list that is too short still compiles and leaves empty strings at its end.
struct TTypeTexts {
  std::array<std::string, 21> Descriptions;
  std::array<std::string, 21> DisplayNames;
};

const TTypeTexts& TypeTexts() {
  // Built on the first call and kept for the rest of the program, so the two lookup functions can
  // return references into it.
  static const TTypeTexts texts{
      {"<unknown>", "#", "{", "}", "(", ")", "[", "]", "@", ":", ";", ",", "=", ">", "<", "<contextual>",
       "<operator>", "<keyword>", "<identifier>", "<quotedtext>", "<end-of-data>"},
      {"<UNKNOWN>", "LineComment", "CurlyBracketOpen", "CurlyBracketClose", "ParenthesisOpen", "ParenthesisClose",
       "BracketOpen", "BracketClose", "At", "Colon", "Semicolon", "Comma", "Equal", "Greater-Than", "Lesser-Than",
       "SingleQuote", "Operator", "Keyword", "Identifier", "QuotedText", "<END-OF-DATA>"}};
  return texts;
}

// Covers the single-character tokens. The double quote and the hash have no case here because
// ParseCommandChar takes them first.
TGlyphsTokenType CommandCharType(char aChar) {
  switch (aChar) {
    case '{': return TGlyphsTokenType::ttCurlyBracketOpen;
    case '}': return TGlyphsTokenType::ttCurlyBracketClose;
    case '(': return TGlyphsTokenType::ttParenthesisOpen;
    case ')': return TGlyphsTokenType::ttParenthesisClose;
    case '[': return TGlyphsTokenType::ttBracketOpen;
    case ']': return TGlyphsTokenType::ttBracketClose;
    case '@': return TGlyphsTokenType::ttAt;
    case ':': return TGlyphsTokenType::ttColon;
    case ';': return TGlyphsTokenType::ttSemicolon;
    case ',': return TGlyphsTokenType::ttComma;
    case '=': return TGlyphsTokenType::ttEqual;
    case '>': return TGlyphsTokenType::ttGreaterThan;
    case '<': return TGlyphsTokenType::ttLesserThan;
    case '\'': return TGlyphsTokenType::ttContextual;
    default: return TGlyphsTokenType::ttUnknown;
  }
}

// Returns 0 to 15, or -1 for a character that is no hexadecimal digit; both letter cases are
// accepted.
int HexDigit(char aChar) {
  if (aChar >= '0' && aChar <= '9') return aChar - '0';
  if (aChar >= 'a' && aChar <= 'f') return aChar - 'a' + 10;
  if (aChar >= 'A' && aChar <= 'F') return aChar - 'A' + 10;
  return -1;
}

// Four hexadecimal digits at aText[aPos..aPos+3], or -1.
int HexQuad(std::string_view aText, size_t aPos) {
  // The whole quad must lie inside the text, so the loop below can index without further checks.
  if (aPos + 4 > aText.size()) return -1;
  int value = 0;
  for (size_t i = 0; i < 4; ++i) {
    const int d = HexDigit(aText[aPos + i]);
    if (d < 0) return -1;
    // The first digit is the most significant: "00E9" gives 14 * 16 + 9 = 233.
    value = value * 16 + d;
  }
  return value;
}

void AppendUtf8(std::string& aText, uint32_t aCodePoint) { aText += Utf8OfCodePoint(aCodePoint); }

}  // namespace

const std::string& GlyphsTokenTypeDescription(TGlyphsTokenType aType) {
  return TypeTexts().Descriptions[static_cast<size_t>(aType)];
}

const std::string& GlyphsTokenTypeDisplayName(TGlyphsTokenType aType) {
  return TypeTexts().DisplayNames[static_cast<size_t>(aType)];
}

// ---------------------------------------------------------------------------
// TGlyphsToken

const std::string& TGlyphsToken::GetValue() const {
  // The cache is filled on the first request and lasts until SetOwned drops it, so a returned
  // reference must not be kept across a change of the token's text.
  if (!fValueCache) {
    if (fTokenType == TGlyphsTokenType::ttQuotedText) {
      std::string value;
      value.reserve(fText.size() + 2);
      value += '"';
      value += fText;
      value += '"';
      fValueCache = std::make_unique<std::string>(std::move(value));
    } else {
      fValueCache = std::make_unique<std::string>(fText);
    }
  }
  return *fValueCache;
}

void TGlyphsToken::SetValue(const std::string& aValue, TGlyphsTokenType aType) {
  SetOwned(aType, aValue);
}

// The text comes in by value, so a caller may pass a string that belongs to this token: it is
// copied before the old text and the cached value are released.
void TGlyphsToken::SetOwned(TGlyphsTokenType aType, std::string aText) {
  fTokenType = aType;
  fOwned = std::make_unique<std::string>(std::move(aText));
  // The view points into the string held by fOwned, so it has to be set again whenever that string
  // is replaced.
  fText = *fOwned;
  fValueCache.reset();
}

std::string TGlyphsToken::GetDescription() const { return "\"" + GetValue() + "\""; }

std::string TGlyphsToken::GetDumpLine() const {
  return SafeFormat("[%d:%d] [%s] [%s]\r\n", {Line(), Col(), GlyphsTokenTypeDisplayName(fTokenType), GetValue()});
}

// ---------------------------------------------------------------------------
// Tokenizer

TGlyphsTokenizerSettings::TGlyphsTokenizerSettings() {
  fWhiteSpaceChars = TAnsiCharSet("\t ");
  // Each character here except the double quote and the hash needs a case in CommandCharType;
  // without one it becomes a ttUnknown token.
  fCommandChars = TAnsiCharSet("\"#'(),:;<=>@[]{}");
}

TGlyphsTokenizer::TGlyphsTokenizer() : TTokenizer(&CreateTokenizerSettings<TGlyphsTokenizerSettings>) {}

void TGlyphsTokenizer::ParseCommandChar(char aChar, TGlyphsToken& aToken) {
  if (aChar == '"') {
    ParseQuotedText(aToken);
  } else if (aChar == '#') {
    const size_t start = fCurrentPos;
    const std::string& line = ReadToEndOfLine();
    // The returned line supplies only the length. The token views fTokenData itself and so does
    // not depend on the string that ReadToEndOfLine returned.
    aToken.SetView(TGlyphsTokenType::ttLineComment, fTokenData.substr(start, line.size()));
  } else {
    aToken.SetView(CommandCharType(aChar), fTokenData.substr(fCurrentPos, 1));
    Advance();
  }
}

// The string is read in place: as long as nothing needs changing, the text
// is a view of the source; the first escape (or dropped line feed) copies
// what was read so far into an owned text, which the rest is appended to.
void TGlyphsTokenizer::ParseQuotedText(TGlyphsToken& aToken) {
  Advance();  // the opening quote
  const std::string_view src = fTokenData;
  const size_t n = src.size();
  const size_t start = fCurrentPos;
  bool owned = false;
  std::string text;
  // Copies the source from the start of the string up to fCurrentPos, once. Callers must therefore
  // run it before stepping over an escape, or the raw escape would land in the text as well.
  const auto own = [&]() {
    if (!owned) {
      text.assign(src.data() + start, fCurrentPos - start);
      owned = true;
    }
  };
  const auto endsWithCR = [&]() {
    return owned ? (!text.empty() && text.back() == '\r') : (fCurrentPos > start && src[fCurrentPos - 1] == '\r');
  };
  // Adds a decoded escape value. Zero is dropped, and a line feed becomes CR LF unless a CR
  // already stands before it, so \015\012 gives one CR LF and a lone \012 gives one too.
  const auto appendUnit = [&](uint32_t aValue) {
    if (aValue == 0) return;
    if (aValue == 10) {
      if (endsWithCR()) text += '\n';
      else text += "\r\n";
      return;
    }
    AppendUtf8(text, aValue);
  };
  while (fCurrentPos < n) {
    const char c = src[fCurrentPos];
    if (c == '"') {
      ++fCurrentPos;
      ++fCurrentCol;
      break;
    }
    if (c == '\\') {
      // A backslash at the very end of the text ends the string.
      if (fCurrentPos + 1 >= n) {
        // Switching to an owned text here keeps the backslash out of the result; a view would
        // include it.
        own();
        ++fCurrentPos;
        ++fCurrentCol;
        break;
      }
      const char e = src[fCurrentPos + 1];
      if (e == '\\' || e == '"') {
        own();
        text += e;
        fCurrentPos += 2;
        fCurrentCol += 2;
        continue;
      }
      const auto octal = [&](size_t aPos) { return aPos < n && src[aPos] >= '0' && src[aPos] <= '7'; };
      // Only a zero followed by two octal digits counts: \012 is 1 * 8 + 2 = 10, a line feed. The
      // largest value is \077, which is 63.
      if (e == '0' && octal(fCurrentPos + 2) && octal(fCurrentPos + 3)) {
        own();
        const auto value = static_cast<uint32_t>((src[fCurrentPos + 2] - '0') * 8 + (src[fCurrentPos + 3] - '0'));
        fCurrentPos += 4;
        fCurrentCol += 4;
        appendUnit(value);
        continue;
      }
      // Needs the backslash, the U and four more characters. With less text left, the backslash is
      // kept as for any other escape.
      if (e == 'U' && fCurrentPos + 6 <= n) {
        own();
        int value = HexQuad(src, fCurrentPos + 2);
        // Each of the five characters is ASCII or counts as text anyway.
        fCurrentCol += featurelang_detail::ColumnsOfSpan(src, fCurrentPos, fCurrentPos + 6);
        fCurrentPos += 6;
        if (value < 0) continue;
        // \UD83D\UDE00 is one character: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high
        // surrogate without its partner becomes U+FFFD, and whatever follows it is read on its own
        // in the next pass.
        if (value >= 0xD800 && value <= 0xDBFF) {
          // A high surrogate pairs with a low one written right after it.
          const int low = fCurrentPos + 6 <= n && src[fCurrentPos] == '\\' && src[fCurrentPos + 1] == 'U'
                              ? HexQuad(src, fCurrentPos + 2)
                              : -1;
          if (low >= 0xDC00 && low <= 0xDFFF) {
            fCurrentPos += 6;
            fCurrentCol += 6;
            AppendUtf8(text, 0x10000 + ((static_cast<uint32_t>(value) - 0xD800) << 10) +
                                 (static_cast<uint32_t>(low) - 0xDC00));
          } else {
            AppendUtf8(text, 0xFFFD);
          }
          continue;
        }
        // A low surrogate that reaches this point has no high one before it and cannot be encoded
        // alone.
        if (value >= 0xDC00 && value <= 0xDFFF) value = 0xFFFD;
        appendUnit(static_cast<uint32_t>(value));
        continue;
      }
      // Any other escape: the backslash stays and the character after it is
      // read as ordinary text.
      if (owned) text += c;
      ++fCurrentPos;
      ++fCurrentCol;
      continue;
    }
    if (c == '\r') {
      if (owned) text += c;
      ++fCurrentPos;
      ++fCurrentLine;
      fCurrentCol = 1;
      // The line feed is consumed together with its CR, so the pair counts as one line; left for
      // the next pass, it would count a second one.
      if (fCurrentPos < n && src[fCurrentPos] == '\n') {
        // Only the CR of a CR LF pair enters the text.
        own();
        ++fCurrentPos;
      }
      continue;
    }
    if (owned) text += c;
    if (c == '\n') {
      ++fCurrentPos;
      ++fCurrentLine;
      fCurrentCol = 1;
      continue;
    }
    // The column is worked out from the byte at fCurrentPos, so this must come before the position
    // moves on.
    fCurrentCol += static_cast<unsigned char>(c) < 0x80 ? 1 : featurelang_detail::ColumnsOfByte(src, fCurrentPos);
    ++fCurrentPos;
  }
  if (owned) {
    aToken.SetOwned(TGlyphsTokenType::ttQuotedText, std::move(text));
  } else {
    // Up to (not including) the closing quote, when there was one.
    size_t end = fCurrentPos;
    // A quote in this place can only be the closing one, since an escaped quote would have made
    // the text owned. For an empty string, end steps back to start and the view is empty.
    if (end > start && src[end - 1] == '"') --end;
    aToken.SetView(TGlyphsTokenType::ttQuotedText, src.substr(start, end - start));
  }
}

void TGlyphsTokenizer::MakeIdentifier(std::string_view aWord, TGlyphsToken& aToken) {
  aToken.SetView(TGlyphsTokenType::ttIdentifier, aWord);
}

// The index is ignored, here and in MakeOperand: the keyword and operand enums hold nothing but a
// None value, so fTokenData keeps its defaults.
void TGlyphsTokenizer::MakeKeyword(int, std::string_view aWord, TGlyphsToken& aToken) {
  aToken.SetView(TGlyphsTokenType::ttKeyword, aWord);
}

void TGlyphsTokenizer::MakeOperand(int, std::string_view aWord, TGlyphsToken& aToken) {
  aToken.SetView(TGlyphsTokenType::ttOperand, aWord);
}

void TGlyphsTokenizer::MakeEndOfData(TGlyphsToken& aToken) {
  aToken.SetView(TGlyphsTokenType::ttEndOfData, std::string_view());
}

void TGlyphsTokenWalker::NextExpectTag(const std::string& aDesc) {
  Step();
  // The limit counts bytes of the text without quotes, while the message shows the value with
  // them. Shorter tags pass, and so does a step that leaves no current token.
  if (fPivot && fPivot->Text().size() > 4)
    fErrors->RaiseExpectError(fPivot, "\"%s\" is not a valid %s tag", {fPivot->GetValue(), aDesc});
}

}  // namespace vc
