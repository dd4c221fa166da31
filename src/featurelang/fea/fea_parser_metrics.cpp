// Font metric values of the feature file's table blocks: one value for
// every master, or a "(" list of values per location. The values are
// recorded as font changes for the masters, applied after the compile.

#include "featurelang/fea/fea_parser.h"
#include "featurelang/framework/otlf_compiler_font_changes.h"
#include "model/fontcontainer.h"
#include "variation/font_masters.h"

namespace vc {

void TFEAParser::ParseMetricValue(TFEAToken* aToken, int32_t aMetric) {
  (void)aToken;
  // Pairs of master and value; without a font only read and checked.
  std::vector<std::pair<TFontMaster*, int32_t>> values;
  TFEAToken* start = Next();
  if (start->TokenType() == TFEATokenType::ttParenthesisOpen) {
    bool defaultGiven = false;
    for (TFEAToken* token = Next(); token->TokenType() != TFEATokenType::ttParenthesisClose; token = Next()) {
      TFontMaster* master = nullptr;
      if (IsNumberStart()) {
        if (defaultGiven)
          Errors().RaiseExpectError(token, std::string("Can not set value for default instance twice"));
        defaultGiven = true;
        if (!fIgnoreTables) master = DefaultMasterAt(token);
      } else if (token->TokenType() == TFEATokenType::ttAt || token->TokenType() == TFEATokenType::ttIdentifier) {
        const bool named = token->TokenType() == TFEATokenType::ttAt;
        if (named) Next();
        TDSLocation literal;
        const TDSLocation* location = &literal;
        if (named) location = &ParseNamedLocation();
        else ParseLocation(literal);
        if (!fIgnoreTables) master = MasterForLocation(*location, token);
        fWalker.NextExpectType(TFEATokenType::ttColon);
        Next();
      } else {
        Errors().RaiseUnExpectError(token);
      }
      const int32_t value = ParseSignedValue();
      if (master) values.emplace_back(master, value);
    }
  } else {
    const int32_t value = ParseSignedValue();
    if (!fIgnoreTables) {
      TFontMasters& masters = fFontContainer->FontMasters();
      for (int m = 0; m < masters.Count(); ++m) values.emplace_back(&masters.Items(m), value);
    }
  }
  fWalker.NextExpectType(TFEATokenType::ttSemicolon);
  if (fFontChanges)
    for (const auto& [master, value] : values) fFontChanges->SetMetric(master, aMetric, value);
}

}  // namespace vc
