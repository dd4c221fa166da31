// Numbers, locations, tags, labels and name strings of the feature-file
// parser.

#include <charconv>
#include <cmath>

#include "featurelang/fea/fea_convert.h"
#include "featurelang/fea/fea_parser.h"
#include "layout/otspec_features.h"
#include "runtime/utils_textconv.h"

namespace vc {

namespace {

using fea::ConvertWhole;

// Turns token text into checked numbers, tags, labels and name strings. A minus may be a token of
// its own, so number readers call ReadMinus or test for it themselves, then read Pivot() again for
// the digits. The Convert helpers only report failure; the parser methods raise the error at a
// token. ParseNumberInRange steps past its number, while the integer, signed and float readers
// stay on theirs, so a caller must know which it uses before it moves on.
bool ConvertFloat(std::string_view aText, double& aValue) {
  // Signs are the caller's business; from_chars alone would accept a leading minus.
  if (aText.empty() || aText[0] == '-' || aText[0] == '+') return false;
  const auto [end, error] = std::from_chars(aText.data(), aText.data() + aText.size(), aValue);
  // The whole text must be used up, so "1.5x" fails, and isfinite rejects the words "inf" and
  // "nan", which from_chars accepts.
  return error == std::errc() && end == aText.data() + aText.size() && std::isfinite(aValue);
}

// Decimal, or hexadecimal after "$", "x" or "0x".
bool ConvertInteger(std::string_view aText, int64_t& aValue) {
  // "$1F" and "x1F" both lose one character and give 31. "0x1F" starts with a digit and is caught
  // by the next test.
  if (aText.starts_with("$") || aText.starts_with("x") || aText.starts_with("X"))
    return ConvertWhole(aText.substr(1), aValue, 16);
  if (aText.starts_with("0x") || aText.starts_with("0X")) return ConvertWhole(aText.substr(2), aValue, 16);
  return ConvertWhole(aText, aValue);
}

}  // namespace

// On true the pivot has moved from the minus to the token after it, so callers must fetch Pivot()
// again and not go on with aToken.
bool TFEAParser::ReadMinus(TFEAToken* aToken) {
  if (!aToken->IsMinus()) return false;
  fWalker.NextExpectType(TFEATokenType::ttIdentifier);
  return true;
}

int64_t TFEAParser::ParseIntegerInRange(TFEAToken* aToken, int64_t aMinimum, int64_t aMaximum) {
  const bool negative = ReadMinus(aToken);
  TFEAToken* number = Pivot();
  const std::string& text = number->Value();
  int64_t value = 0;
  if (text.starts_with("$")) {
    // The value stays 0 after this warning and still goes through the range check, so a range that
    // excludes 0 raises an error.
    Errors().RaiseWarning(number, "Ignore unoffical fea code \"%s\"", {text});
  } else if (!ConvertWhole(text, value)) {
    Errors().RaiseUnExpectError(number);
  }
  if (negative) value = -value;
  // Checked after the sign is applied: "-5" fails for 0..10.
  if (value < aMinimum || value > aMaximum)
    Errors().RaiseSyntaxError(aToken, "Value out of bounds (%d..%d)", {aMinimum, aMaximum});
  return value;
}

int16_t TFEAParser::ParseSignedValue() {
  TFEAToken* start = Pivot();
  const bool negative = start->IsMinus();
  if (negative) fWalker.NextExpectType(TFEATokenType::ttIdentifier, "<identifier>");
  TFEAToken* number = Pivot();
  const std::string& text = number->Value();
  int64_t value = 0;
  if (text.starts_with("$")) {
    Errors().RaiseWarning(number, "Ignore unoffical fea code \"%s\"", {text});
  } else {
    // Optional leading blanks and sign, then the digits; 32 bits at most.
    std::string_view digits = text;
    while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
    bool minus = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
      minus = digits.front() == '-';
      digits.remove_prefix(1);
    }
    // Larger numbers are refused as an unexpected token, smaller ones by the range check below:
    // 3000000000 fails here, 40000 there.
    if (!ConvertInteger(digits, value) || value > int64_t{0x7FFFFFFF}) Errors().RaiseUnExpectError(number);
    if (minus) value = -value;
  }
  if (negative) value = -value;
  // The check comes after the signs because the range is lopsided: 32768 is refused but -32768
  // fits. It also keeps the cast to 16 bits from changing the value.
  if (value < -32768 || value > 32767)
    Errors().RaiseSyntaxError(start, "Value out of bounds (%d..%d)", {int64_t{-32768}, int64_t{32767}});
  return static_cast<int16_t>(value);
}

double TFEAParser::ParseFloat(TFEAToken* aToken) {
  const bool negative = ReadMinus(aToken);
  double value = 0;
  if (!ConvertFloat(Pivot()->Value(), value)) Errors().RaiseUnExpectError(Pivot());
  return negative ? -value : value;
}

double TFEAParser::ParseFloatInRange(TFEAToken* aToken, double aMinimum, double aMaximum) {
  const double value = ParseFloat(aToken);
  // Only warns, unlike the integer version; the value is returned as read and not clamped.
  if (value < aMinimum || value > aMaximum)
    Errors().RaiseWarning(aToken, "Value (%f) out of bounds (%f..%f)", {value, aMinimum, aMaximum});
  return value;
}

// Reads one axis value with its unit letter and an optional side: "900d" is 900 in design units,
// "80u+" is 80 in user units with psPlus. A missing or different unit letter is an error.
TFEALocationValue TFEAParser::ParseLocationValue(TFEAToken* aToken) {
  TFEALocationValue result;
  const bool negative = ReadMinus(aToken);
  TFEAToken* number = Pivot();
  std::string_view text = number->Value();
  // The plus stands last in the same token, so it has to go before the unit letter can be seen.
  if (text.ends_with('+')) {
    result.Specifier = TPositionSpecifier::psPlus;
    text.remove_suffix(1);
  }
  const char unit = text.empty() ? '\0' : text.back();
  switch (unit) {
    case 'u': result.Unit = TLocationUnit::luUser; break;
    case 'd': result.Unit = TLocationUnit::luDesign; break;
    case 'n': result.Unit = TLocationUnit::luNormalized; break;
    default: Errors().RaiseSyntaxError(aToken, std::string("\"unit suffix\" expected"));
  }
  // Without its unit the rest must be a plain number, as ConvertFloat accepts no trailing
  // characters.
  text.remove_suffix(1);
  if (!ConvertFloat(text, result.Value)) Errors().RaiseUnExpectError(number);
  if (negative) result.Value = -result.Value;
  const TFEAToken* next = fWalker.PeekNext();
  // The minus side arrives as a separate dash token. A token with no successor is the end of the
  // data and is not taken. Plus and minus together are an error.
  if (next && next->Next() &&
      (next->TokenType() == TFEATokenType::ttDash || next->TokenType() == TFEATokenType::ttDashSARight)) {
    TFEAToken* dash = Next();
    if (result.Specifier == TPositionSpecifier::psPlus) Errors().RaiseUnExpectError(dash);
    result.Specifier = TPositionSpecifier::psMinus;
  }
  return result;
}

// Judges by the first character only. ParseMetricValue uses it to tell a value for the default
// instance from a location.
bool TFEAParser::IsNumberStart() const {
  const std::string& text = Pivot()->Value();
  return !text.empty() && (text[0] == '-' || (text[0] >= '0' && text[0] <= '9'));
}

// Besides a digit or minus, a value may start with "(", which opens a list of values per location.
bool TFEAParser::IsValueStart() const {
  const TFEAToken* token = Pivot();
  if (token->TokenType() == TFEATokenType::ttParenthesisOpen || token->IsMinus()) return true;
  const std::string& text = token->Value();
  return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

uint32_t TFEAParser::ParseFeatureTag() {
  TFEAToken* token = Pivot();
  // "mark" is a keyword token but also a feature tag, so it is the one keyword let through.
  if (token->TokenType() != TFEATokenType::ttIdentifier && !token->IsKeyword(TFEAKeyword::kwmark))
    Errors().RaiseUnExpectError(token);
  uint32_t tag = 0;
  if (!TryStringToLayoutTag(token->Value(), tag))
    Errors().RaiseSyntaxError(token, "\"%s\" is not a valid <feature tag> identifier", {token->Value()});
  return tag;
}

// Joins the pieces that the tokenizer split at dashes and colons: "my", "-", "lookup" become
// "my-lookup". The pivot ends on the last piece taken.
std::string TFEAParser::ParseLabel() {
  std::string label = TokenName(Pivot());
  for (;;) {
    const TFEAToken* next = fWalker.PeekNext();
    if (!next || !next->Next()) return label;
    const TFEATokenType type = next->TokenType();
    if (type == TFEATokenType::ttDashSARight) {
      // "name- ": the dash belongs to the label, which may go on only
      // with another joiner.
      Next();
      label += "-";
      continue;
    }
    if (type != TFEATokenType::ttDash && type != TFEATokenType::ttColon) return label;
    Next();
    label += type == TFEATokenType::ttColon ? ":" : "-";
    // The piece after a joiner is any word ("my-lookup": "lookup" is a
    // keyword token).
    const TFEAToken* piece = fWalker.PeekNext();
    // With no word after the joiner, the label keeps the trailing "-" or ":" and the next round
    // decides whether it goes on.
    if (piece && piece->Next() &&
        (piece->TokenType() == TFEATokenType::ttIdentifier || piece->TokenType() == TFEATokenType::ttKeyword))
      label += Next()->Value();
  }
}

void TFEAParser::ParseIntegerList(std::vector<int64_t>& aList) {
  for (TFEAToken* token = Next(); token->TokenType() != TFEATokenType::ttSemicolon; token = Next()) {
    int64_t value = 0;
    if (!ConvertInteger(token->Value(), value)) Errors().RaiseUnExpectError(token);
    // Keeps the order of first appearance: "3 1 3;" gives 3, 1. Values already in the caller's
    // list count as duplicates too.
    if (std::find(aList.begin(), aList.end(), value) == aList.end()) aList.push_back(value);
  }
}

// Takes C-style numbers: "0x10" is 16, "010" is octal and gives 8, "10" is 10. The "0x" test must
// come before the one for a leading zero.
int64_t TFEAParser::ParseNumberInRange(TFEAToken* aToken, int64_t aMinimum, int64_t aMaximum) {
  TFEAToken* token = Pivot();
  const std::string& text = token->Value();
  int64_t value = 0;
  bool ok = false;
  if (text.size() > 1 && text.starts_with("0x")) {
    ok = ConvertWhole(std::string_view(text).substr(2), value, 16);
  } else if (text.starts_with("0")) {
    try {
      value = OctalToInt(text);
      ok = true;
    } catch (const Exception&) {
      ok = false;
    }
  } else {
    ok = ConvertInteger(text, value);
  }
  if (!ok) Errors().RaiseUnExpectError(token);
  if (value < aMinimum || value > aMaximum)
    Errors().RaiseSyntaxError(aToken, "Value out of bounds (%d..%d)", {aMinimum, aMaximum});
  // Stepping past the number lets ParseNameRecordSpec look at the next token straight away.
  Next();
  return value;
}

// Up to three numbers may precede the string: 1 2 3 "text" sets platform 1, script 2, language 3.
// Numbers left out keep the defaults of a fresh record. A fourth number meets DecodeNameString,
// which raises an error because it is not quoted text.
void TFEAParser::ParseNameRecordSpec(TFEANameRecord& aRecord) {
  aRecord = TFEANameRecord();
  if (Pivot()->TokenType() != TFEATokenType::ttQuotedText) {
    aRecord.PlatformId = static_cast<int32_t>(ParseNumberInRange(Pivot(), 0, 65535));
    if (Pivot()->TokenType() != TFEATokenType::ttQuotedText) {
      aRecord.ScriptId = static_cast<int32_t>(ParseNumberInRange(Pivot(), 0, 65535));
      if (Pivot()->TokenType() != TFEATokenType::ttQuotedText)
        aRecord.LanguageId = static_cast<int32_t>(ParseNumberInRange(Pivot(), 0, 65535));
    }
  }
  aRecord.Content = DecodeNameString(Pivot(), aRecord.PlatformId);
  fWalker.NextExpectType(TFEATokenType::ttSemicolon);
}

std::string TFEAParser::DecodeNameString(TFEAToken* aToken, int32_t aPlatform) {
  (void)aPlatform;
  if (aToken->TokenType() != TFEATokenType::ttQuotedText) Errors().RaiseUnExpectError(aToken);
  const std::string text = ParseString(aToken);
  std::u16string units;
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Line breaks inside the quotes are dropped, so a string may be wrapped over several lines.
    if (c == '\r' || c == '\n') continue;
    if (c != '\\') {
      plain += c;
      continue;
    }
    // Plain bytes are converted a whole run at a time, so a character of several UTF-8 bytes is
    // never split.
    units += Utf8ToUtf16(plain);
    plain.clear();
    std::string_view digits = std::string_view(text).substr(i + 1, 4);
    // Fewer than four characters are left only at the end of the string. They are still converted
    // after the warning, so a final "\e9" gives U+00E9.
    if (digits.size() < 4) Errors().RaiseWarning(aToken, std::string("Expecting four hexadecimal numbers"));
    uint32_t value = 0;
    if (!ConvertWhole(digits, value, 16) || value == 0)
      Errors().RaiseSyntaxError(aToken, std::string("Invalid special character sequence"));
    // Four hexadecimal digits give at most 0xFFFF, so the cast loses nothing. Escapes are kept as
    // UTF-16 units until the end so that two can form a pair: "\d83d\de00" becomes U+1F600.
    units += static_cast<char16_t>(value);
    i += digits.size();
  }
  units += Utf8ToUtf16(plain);
  // A lone surrogate becomes U+FFFD; a pair becomes its character.
  return Utf16ToUtf8(units);
}

}  // namespace vc
