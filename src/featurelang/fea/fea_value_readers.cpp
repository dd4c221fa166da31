// Small value readers of the feature-file parser shared by the table
// blocks, condition sets, design axes and locations: tags, integers,
// integer runs and bit sets.

#include "featurelang/fea/fea_convert.h"
#include "featurelang/fea/fea_parser.h"

namespace vc {

std::string TFEAParser::ParseTagValue() {
  std::string tag = TokenName(Pivot());
  if (tag.size() > 4) tag.resize(4);
  return tag;
}

int64_t TFEAParser::ParseIntegerValue() {
  int64_t value = 0;
  if (!fea::ConvertWhole(Pivot()->Value(), value)) Errors().RaiseUnExpectError(Pivot());
  return value;
}

int64_t TFEAParser::ParseHexOrDecimalValue() {
  const std::string& text = Pivot()->Value();
  int64_t value = 0;
  const bool ok = text.starts_with("0x") ? fea::ConvertWhole(std::string_view(text).substr(2), value, 16)
                                         : fea::ConvertWhole(text, value);
  if (!ok) Errors().RaiseUnExpectError(Pivot());
  return value;
}

void TFEAParser::ParseIntegers(std::vector<int64_t>& aList, int aCount, int64_t aMinimum, int64_t aMaximum) {
  for (int i = 0; i < aCount; ++i) {
    const int64_t value = ParseIntegerValue();
    if (value < aMinimum || value > aMaximum)
      Errors().RaiseSyntaxError(Pivot(), "Value out of bounds (%d..%d)", {aMinimum, aMaximum});
    aList.push_back(value);
    Next();
  }
}

TFEABitWords TFEAParser::ParseBitNumbers(uint32_t aLowest, uint32_t aHighest) {
  TFEABitWords words{};
  while (Pivot()->TokenType() != TFEATokenType::ttSemicolon) {
    int64_t value = 0;
    TFEAToken* start = Pivot();
    // A negative number compares as a large unsigned one: above any bound.
    const bool negative = ReadMinus(start);
    if (!fea::ConvertWhole(Pivot()->Value(), value)) Errors().RaiseUnExpectError(Pivot());
    if (negative) value = -value;
    const auto bit = static_cast<uint64_t>(value);
    if (negative || bit < aLowest || bit > aHighest || bit >= 128)
      Errors().RaiseSyntaxError(start, "Bit number out of range: %d", {value});
    words[bit / 32] |= uint32_t{1} << (bit % 32);
    Next();
  }
  return words;
}

}  // namespace vc
