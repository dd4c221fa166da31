// The STAT block of the feature-file parser: design axes, axis values and
// the elided fallback name, recorded as font changes of the compile. An
// axis that an earlier DesignAxis of the same compile adds counts as the
// font's, and ElidedFallbackNameID sees the names an earlier name block
// set.

#include <memory>

#include "featurelang/fea/fea_parser.h"
#include "model/fontcontainer.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc {

namespace {

using K = TCompilerFontChangeKind;

// The values a STAT table stores as 16.16 fixed numbers.
constexpr double kFixedMin = -32768.0;
// Largest 16.16 value: 65535/65536 is the highest fraction, giving about 32767.99998. A limit of
// 32767.0 would turn away valid fractions above it.
constexpr double kFixedMax = 32767.0 + 65535.0 / 65536.0;

}  // namespace

// The clearing entry is recorded before the body is read, so it precedes the block's own AxisValue
// entries, and it is recorded even for an empty block. With fIgnoreTables set the statements are
// still parsed and checked, but record nothing.
void TFEAParser::ParseSTATTable() {
  if (!fIgnoreTables) RecordFontChange({K::fcStatClearValues});
  ReadTableBody([this](TFEAToken* aToken) {
    if (aToken->TokenType() != TFEATokenType::ttIdentifier) Errors().RaiseUnExpectError(aToken);
    const std::string& word = aToken->Value();
    if (word == "ElidedFallbackName") {
      ParseElidedFallbackName();
    } else if (word == "ElidedFallbackNameID") {
      TFEAToken* number = Next();
      const int64_t id = ParseNumberInRange(number, 0, 65535);
      // ParseNumberInRange has already stepped past the number, so the semicolon is checked at the
      // pivot instead of being fetched.
      fWalker.CheckPivotType(TFEATokenType::ttSemicolon);
      if (fIgnoreTables) return;
      TSingleNameList names;
      // If the font container has no name list for the id, the statement ends here and no change
      // is recorded.
      if (!fFontContainer->GetSingleNameListByNameID(static_cast<int32_t>(id))) return;
      fFontContainer->AssignNameValuesByID(names, static_cast<int32_t>(id));
      TCompilerFontChange change{K::fcElidedFallbackNames, nullptr, {}, 1};
      for (int i = 0; i < names.Count(); ++i) change.Names.emplace_back(names.Items(i).Language, names.Items(i).Value);
      // Names from an earlier name block are still pending and not in the font yet, so they are
      // gathered from the record. ParseNameTable stores the language in Value, the string in Text
      // and the name id in Id. They are appended after the font's names, so a language present in
      // both appears twice, the pending one last.
      if (fFontChanges)
        for (const TCompilerFontChange* pending : fFontChanges->EntriesOf(K::fcNamingRecord))
          if (pending->Id == id) change.Names.emplace_back(pending->Value, pending->Text);
      RecordFontChange(std::move(change));
    } else if (word == "DesignAxis") {
      ParseStatDesignAxis();
    } else if (word == "AxisValue") {
      ParseStatAxisValue();
    } else {
      Errors().RaiseUnExpectError(aToken);
    }
  });
}

// Expects the pivot on the word "name" and leaves it on the line's end, from where the callers
// step on. A record for another platform is read in full and then dropped with a warning. A null
// aNames reads the line without keeping it.
void TFEAParser::ParseStatNameLine(TCompilerNames* aNames) {
  TFEAToken* token = Pivot();
  if (token->TokenType() != TFEATokenType::ttIdentifier || token->Value() != "name")
    Errors().RaiseUnExpectError(token);
  TFEAToken* start = Next();
  TFEANameRecord record;
  ParseNameRecordSpec(record);
  if (record.PlatformId != 3) {
    Errors().RaiseWarning(start, std::string("Ignoring obsolete name platform; only Windows platform (3) is used"));
    return;
  }
  if (aNames) aNames->emplace_back(record.LanguageId, record.Content);
}

void TFEAParser::ParseStatDesignAxis() {
  fWalker.NextExpectType(TFEATokenType::ttIdentifier);
  const std::string tag = ParseTagValue();
  Next();
  const int64_t ordering = ParseIntegerValue();
  if (ordering < 0 || ordering > 65535)
    Errors().RaiseSyntaxError(Pivot(), "Value out of bounds (%d..%d)", {int64_t{0}, int64_t{65535}});
  fWalker.NextExpectType(TFEATokenType::ttCurlyBracketOpen);
  // The tag goes into Text, where ParseStatAxisValue looks for it when a location names an axis
  // that the font does not have yet.
  TCompilerFontChange change{K::fcStatAxis, nullptr, tag, static_cast<int32_t>(ordering)};
  while (Next()->TokenType() != TFEATokenType::ttCurlyBracketClose) ParseStatNameLine(&change.Names);
  // Steps from the closing brace to the token after it, since ReadTableBody advances once more
  // before the next statement.
  Next();
  if (!fIgnoreTables) RecordFontChange(std::move(change));
}

// The flags combine as bits: naming both words gives 1 | 2 = 3. An unknown word is warned about
// and adds no bit.
uint16_t TFEAParser::ParseStatFlags() {
  uint16_t flags = 0;
  for (;;) {
    // Peeking keeps the pivot on the last flag word, so the semicolon remains for NextExpectType
    // below.
    const TFEAToken* next = fWalker.PeekNext();
    if (!next || !next->Next() || next->TokenType() != TFEATokenType::ttIdentifier) break;
    TFEAToken* name = Next();
    if (name->Value() == "OlderSiblingFontAttribute") flags |= 1;
    else if (name->Value() == "ElidableAxisValueName") flags |= 2;
    else Errors().RaiseWarning(name, "axis flag value \"%s\" is not supported", {name->Value()});
  }
  fWalker.NextExpectType(TFEATokenType::ttSemicolon);
  return flags;
}

// The number of values and of location lines decides the format. "location wght 400;" gives format
// 1, "location wght 400 700;" format 3 with 700 as the linked value, and "location wght 400 300
// 500;" format 2 with the range 300 to 500. A second location line with one number gives format 4.
void TFEAParser::ParseStatAxisValue() {
  auto value = std::make_shared<TCompilerStatAxisValue>();
  fWalker.NextExpectType(TFEATokenType::ttCurlyBracketOpen);
  // A number of a location line: range-checked when aAxis is given, and
  // always within what the table's 16.16 fields hold.
  auto number = [this](const TVariationAxis* aAxis) {
    TFEAToken* start = Pivot();
    const double result = aAxis ? ParseFloatInRange(start, aAxis->DesignSpaceMin(), aAxis->DesignSpaceMax())
                                : ParseFloat(start);
    if (result < kFixedMin || result > kFixedMax)
      Errors().RaiseSyntaxError(start, "Value out of bounds (%d..%d)", {int64_t{-32768}, int64_t{32767}});
    return result;
  };
  // Looks ahead without moving, so the pivot stays on the number just read while the count of
  // numbers is found out.
  auto nextIsSemicolon = [this] {
    const TFEAToken* next = fWalker.PeekNext();
    return next && next->TokenType() == TFEATokenType::ttSemicolon;
  };
  for (TFEAToken* token = Next(); token->TokenType() != TFEATokenType::ttCurlyBracketClose; token = Next()) {
    if (token->IsKeyword(TFEAKeyword::kwinclude)) {
      ParseInclude();
      continue;
    }
    if (token->TokenType() != TFEATokenType::ttIdentifier) Errors().RaiseUnExpectError(token);
    if (token->Value() == "flag") {
      value->Flags = ParseStatFlags();
    } else if (token->Value() == "name") {
      ParseStatNameLine(&value->Names);
    } else if (token->Value() == "location") {
      TFEAToken* tagToken = Next();
      fWalker.CheckPivotType(TFEATokenType::ttIdentifier);
      const std::string tag = ParseTagValue();
      // The font's axis, else one an earlier DesignAxis of this compile adds.
      const TVariationAxis* axis = fIgnoreTables ? nullptr : fFontContainer->VariationAxes().FindByTag(TTag(tag));
      bool known = axis != nullptr;
      // A pending axis makes the tag known but leaves axis null. Its numbers are then checked
      // against the 16.16 limits alone, as no design space is at hand.
      if (!known && !fIgnoreTables && fFontChanges)
        for (const TCompilerFontChange* pending : fFontChanges->EntriesOf(K::fcStatAxis))
          known = known || pending->Text == tag;
      if (!known && !fIgnoreTables) Errors().RaiseWarning(tagToken, "Axis %s not found", {tag});
      Next();
      // Numbers are read for an unknown axis too, so that the line is consumed; known decides
      // whether they are stored.
      const double first = number(axis);
      if (known) {
        // Must be evaluated before the pair is appended: an empty list means this is the first
        // location. The branches below may replace the result with 2 or 3.
        value->Format = value->Pairs.empty() ? 1 : 4;
        value->Pairs.emplace_back(tag, first);
      }
      if (!nextIsSemicolon()) {
        Next();
        // The second number is held to the axis's design space when axisUsed is set; otherwise the
        // 16.16 limits apply.
        const double second = number(axis && axis->axisUsed ? axis : nullptr);
        if (!nextIsSemicolon()) {
          Next();
          const double third = number(axis);
          if (known) {
            value->Format = 2;
            value->RangeMin = second;
            value->RangeMax = third;
          }
        } else if (known) {
          value->Format = 3;
          value->Linked = second;
        }
      }
      fWalker.NextExpectType(TFEATokenType::ttSemicolon);
    } else {
      Errors().RaiseUnExpectError(token);
    }
  }
  Next();
  // A value on no axis the font has would be an empty record of no format.
  if (fIgnoreTables || value->Pairs.empty()) return;
  // The value is built up in shared storage and attached at the end, so an error inside the braces
  // leaves no half-read axis value in the record.
  TCompilerFontChange change{K::fcStatAxisValue};
  change.AxisValue = std::move(value);
  RecordFontChange(std::move(change));
}

// Carries the names written in the block itself, whereas ElidedFallbackNameID in ParseSTATTable
// collects names stored under an id. Both record the same kind of change.
void TFEAParser::ParseElidedFallbackName() {
  fWalker.NextExpectType(TFEATokenType::ttCurlyBracketOpen);
  TCompilerFontChange change{K::fcElidedFallbackNames};
  while (Next()->TokenType() != TFEATokenType::ttCurlyBracketClose) ParseStatNameLine(&change.Names);
  Next();
  if (!fIgnoreTables) RecordFontChange(std::move(change));
}

}  // namespace vc
