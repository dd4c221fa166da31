// Feature blocks of the feature-file parser: the block frame, the general
// body, the bodies of "aalt" and "size", and the feature-parameter blocks
// of stylistic sets ("featureNames") and character variants
// ("cvParameters").

#include <charconv>
#include <cmath>

#include "featurelang/fea/fea_convert.h"
#include "featurelang/fea/fea_parser.h"
#include "layout/otlf_featureparams.h"
#include "layout/otspec_features.h"

namespace vc {

namespace {

// Parses feature blocks and stores the parameters of "size", stylistic sets and character
// variants. ParseFeatureBlock owns the frame: it reads the tag, opens the feature in fProvider,
// hands over to one of three bodies and then checks the closing tag and clears the lookup state. A
// body starts with the shared pivot on the first token after the brace and returns with it on the
// closing brace. Statement parsers stop on the last token of their statement, and the body's loop
// makes the next step. Name blocks are read by one helper that files names under the id it is
// given.
constexpr uint32_t kTagAalt = MakeOTTag('a', 'a', 'l', 't');
constexpr uint32_t kTagSize = MakeOTTag('s', 'i', 'z', 'e');
constexpr const char* kObsoletePlatform = "Ignoring obsolete name platform; only Windows platform (3) is used";

// The name ids of a character variant's name blocks.
constexpr int32_t kCvLabel = 1, kCvTooltip = 2, kCvSampleText = 3, kCvFirstParameter = 100;
constexpr int64_t kMaxCodePoint = 0x10FFFF;

// "ss01".."ss20" (aPrefix "ss", aLast 20) or "cv01".."cv99".
bool IsNumberedTag(uint32_t aTag, char aFirst, char aSecond, int aLast) {
  // The cast to char keeps only the lowest byte of the shifted tag. For "ss07" the two casts give
  // s and s, and the digits 0 and 7 give the number 7; "ss00" and "ss21" are refused by the range.
  if (static_cast<char>(aTag >> 24) != aFirst || static_cast<char>(aTag >> 16) != aSecond) return false;
  const int tens = static_cast<int>((aTag >> 8) & 0xFF) - '0', ones = static_cast<int>(aTag & 0xFF) - '0';
  if (tens < 0 || tens > 9 || ones < 0 || ones > 9) return false;
  const int number = tens * 10 + ones;
  return number >= 1 && number <= aLast;
}

bool IsStylisticSet(uint32_t aTag) { return IsNumberedTag(aTag, 's', 's', 20); }
bool IsCharacterVariant(uint32_t aTag) { return IsNumberedTag(aTag, 'c', 'v', 99); }

}  // namespace

// The deprecation hint is given only for tags that are known; an unknown tag gets the one report.
void TFEAParser::CheckFeatureTagKnown(TFEAToken* aToken, uint32_t aTag) {
  if (!IsKnownFeatureTag(TOpenTypeFeatureTagRec(aTag)))
    ReportUnknownTag(aToken, "\"%s\" is not a known feature tag", aToken->Value());
  else if (IsFeatureTagDeprecated(TOpenTypeFeatureTagRec(aTag)))
    Errors().RaiseHint(aToken, "Feature \"%s\" is deprecated", {aToken->Value()});
}

void TFEAParser::ReadClosingFeatureTag(uint32_t aTag) {
  Next();
  const uint32_t closing = ParseFeatureTag();
  // A wrong closing tag brings just a hint, and the block is closed under the tag it was opened
  // with.
  if (closing != aTag)
    Errors().RaiseHint(Pivot(), "Feature tag mismatch \"%s\" vs \"%s\"", {OTTagToUnicodeText(aTag), Pivot()->Value()});
}

void TFEAParser::ImplyDefaultLanguageSystem(TFEAToken* aToken) {
  // The insert succeeds only while no languagesystem has been recorded, so DFLT/dflt is added at
  // most once and not on top of systems the source declared. It also records the keyword, which
  // makes later feature blocks skip this.
  if (fProcessedKeywords.insert(TFEAKeyword::kwlanguagesystem).second) AddLanguageSystem(aToken, "DFLT", "dflt");
}

void TFEAParser::ParseFeatureBlock() {
  TFEAToken* keyword = Pivot();
  ResetLookupFlags();
  ImplyDefaultLanguageSystem(keyword);
  Next();
  const uint32_t tag = ParseFeatureTag();
  TFEAToken* tagToken = Pivot();
  CheckFeatureTagKnown(tagToken, tag);
  // Has to precede the bodies: ParseSizeBody asks fProvider for the token of the current feature.
  fProvider->FeatureStart(tagToken, tag);
  // The keyword is an error outside "aalt"; inside it, it has no effect beyond a warning.
  if (const TFEAToken* next = fWalker.PeekNext(); next && next->IsKeyword(TFEAKeyword::kwuseExtension)) {
    Next();
    const std::string text = tagToken->Value();
    if (tag != kTagAalt) Errors().RaiseSyntaxError(Pivot(), "useExtension not allowed in feature declaration \"%s\"", {text});
    Errors().RaiseWarning(Pivot(), "useExtension is silently ignored \"%s\"", {text});
  }
  fWalker.NextExpectType(TFEATokenType::ttCurlyBracketOpen);
  Next();
  if (tag == kTagSize) ParseSizeBody();
  else if (tag == kTagAalt) ParseAaltBody();
  else ParseFeatureBody(tagToken, tag);
  ReadClosingFeatureTag(tag);
  fWalker.NextExpectType(TFEATokenType::ttSemicolon);
  // Both the active and the helper lookup have their subtables closed while the feature is still
  // open. The flags and active lookups are cleared last, so that the next block starts without
  // them.
  CloseSubtable(fActiveLookup);
  CloseSubtable(fHelperLookup);
  fProvider->FeatureEnd();
  ResetLookupFlags();
  ClearActiveLookups();
}

void TFEAParser::ParseFeatureBody(TFEAToken* aTagToken, uint32_t aTag) {
  if (Pivot()->TokenType() == TFEATokenType::ttCurlyBracketClose)
    Errors().RaiseWarning(aTagToken, std::string("Empty feature declared"));
  // The statement must leave the pivot on its own last token, since the Next() below steps to the
  // start of the following one.
  while (Pivot()->TokenType() != TFEATokenType::ttCurlyBracketClose) {
    DispatchFeatureStatement(aTag);
    Next();
  }
}

// These two words are plain identifiers to the tokenizer and get a meaning only from the tag:
// featureNames is accepted in "ss05" but is unexpected in "liga" or "cv05".
void TFEAParser::ParseFeatureIdentifier(uint32_t aFeatureTag) {
  TFEAToken* token = Pivot();
  const std::string& text = token->Value();
  if (text == "featureNames" && IsStylisticSet(aFeatureTag)) ParseFeatureNames(OTTagToUnicodeText(aFeatureTag));
  else if (text == "cvParameters" && IsCharacterVariant(aFeatureTag)) ParseCvParameters(OTTagToUnicodeText(aFeatureTag));
  else Errors().RaiseUnExpectError(token);
}

void TFEAParser::ParseAaltBody() {
  // Runs before the first statement, so that the preparation is done even for an empty body.
  PrepareAalt();
  for (TFEAToken* token = Pivot(); token->TokenType() != TFEATokenType::ttCurlyBracketClose; token = Next()) {
    if (token->TokenType() == TFEATokenType::ttAt) {
      ParseClassDefinition();
      continue;
    }
    if (token->IsKeyword(TFEAKeyword::kwanchorDef)) {
      Errors().RaiseWarning(token, std::string("Suspicious place to define a named anchor"));
      ParseAnchorDef();
    } else if (token->IsKeyword(TFEAKeyword::kwfeature)) {
      Next();
      const uint32_t tag = ParseFeatureTag();
      if (tag == kTagAalt)
        Errors().RaiseSyntaxError(Pivot(), std::string("Can not include aalt feature to itself; all single and "
                                                       "alternate substitutions will be added"));
      // Only the tag is noted at this point; naming "aalt" itself has been refused just above.
      AddAaltFeature(tag);
      fWalker.NextExpectType(TFEATokenType::ttSemicolon);
    } else if (token->IsKeyword(TFEAKeyword::kwinclude)) {
      ParseInclude();
    } else if (token->IsKeyword(TFEAKeyword::kwmarkClass)) {
      ParseMarkClass();
    } else if (token->IsKeyword(TFEAKeyword::kwsub) || token->IsKeyword(TFEAKeyword::kwsubstitute)) {
      ParseAaltSubstitution();
    } else if (token->IsKeyword(TFEAKeyword::kwvalueRecordDef)) {
      ParseValueRecordDef();
    } else {
      Errors().RaiseUnExpectError(token);
    }
  }
}

// The decimal point decides the unit: "12.5" is points and gives 125, while "125" is already in
// decipoints and gives 125 too. So "10" and "10.0" differ, as 10 and 100.
uint16_t TFEAParser::ParseSizeValue() {
  TFEAToken* token = Pivot();
  const std::string& text = token->Value();
  double value = 0;
  if (text.find('.') != std::string::npos) {
    double points = 0;
    // from_chars reads "." as the decimal point in any locale. It may stop early, so the end is
    // compared with the end of the text, which refuses "12.5x".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), points);
    if (text[0] == '-' || error != std::errc() || end != text.data() + text.size() || !std::isfinite(points))
      Errors().RaiseUnExpectError(token);
    // Decipoints; halves go to the even neighbour (the default rounding).
    value = std::nearbyint(points * 10);
  } else {
    int64_t decipoints = 0;
    if (!fea::ConvertWhole(text, decipoints)) Errors().RaiseUnExpectError(token);
    value = static_cast<double>(decipoints);
  }
  // Tested after rounding and before the cast, which would not keep a larger value: 6553.5 points
  // just fit as 65535, 6553.6 do not.
  if (value > 65535) Errors().RaiseSyntaxError(token, "Value out of bounds (%d..%d)", {int64_t{0}, int64_t{65535}});
  return static_cast<uint16_t>(value);
}

void TFEAParser::ParseSizeBody() {
  TFeatureParam* param = ForceFeatureParam(fProvider->FeatureToken(), "size", TFeatureParamType::fptsize);
  TFeatureParamOpticalSize& size = *param->OpticalSize();
  for (TFEAToken* token = Pivot(); token->TokenType() != TFEATokenType::ttCurlyBracketClose; token = Next()) {
    // For parameters 10.0 3 8.0 12.0; the design size is 100, the subfamily 3 and the range 80 to
    // 120.
    if (token->IsKeyword(TFEAKeyword::kwparameters)) {
      Next();
      size.DesignSize = ParseSizeValue();
      TFEAToken* subfamily = Next();
      uint16_t subfamilyValue = 0;
      if (!fea::ConvertWhole(subfamily->Value(), subfamilyValue)) Errors().RaiseUnExpectError(subfamily);
      size.SubfamilyValue = subfamilyValue;
      // The range is read whenever a number follows, also for subfamily 0.
      if (const TFEAToken* next = fWalker.PeekNext(); next && next->TokenType() != TFEATokenType::ttSemicolon) {
        Next();
        size.RangeStartAfter = ParseSizeValue();
        Next();
        size.RangeEndAt = ParseSizeValue();
      }
      fWalker.NextExpectType(TFEATokenType::ttSemicolon);
    } else if (token->TokenType() == TFEATokenType::ttIdentifier && token->Value() == "sizemenuname") {
      Next();
      TFEANameRecord record;
      ParseNameRecordSpec(record);
      // The record is parsed in full before its platform is judged, so a name for another platform
      // is dropped without upsetting the token position.
      if (record.PlatformId == 3) size.Names.AddName(record.LanguageId, 0, record.Content);
      else Errors().RaiseWarning(token, std::string(kObsoletePlatform));
    } else {
      Errors().RaiseUnExpectError(token);
    }
  }
}

// ---- featureNames and cvParameters -------------------------------------------------

void TFEAParser::ParseNameBlock(TNameInfoList& aList, int32_t aNameId) {
  fWalker.NextExpectType(TFEATokenType::ttCurlyBracketOpen);
  for (TFEAToken* token = Next(); token->TokenType() != TFEATokenType::ttCurlyBracketClose; token = Next()) {
    if (token->TokenType() != TFEATokenType::ttIdentifier || token->Value() != "name")
      Errors().RaiseUnExpectError(token);
    Next();
    // Declared inside the loop so that no field carries over from the previous name.
    TFEANameRecord record;
    ParseNameRecordSpec(record);
    if (record.PlatformId == 3) aList.AddName(record.LanguageId, aNameId, record.Content);
    else Errors().RaiseWarning(token, std::string(kObsoletePlatform));
  }
  Next();
}

void TFEAParser::ParseFeatureNames(const std::string& aTag) {
  TFEAToken* keyword = Pivot();
  TFeatureParam* param = ForceFeatureParam(keyword, aTag, TFeatureParamType::fptsset);
  ParseNameBlock(*param->StylisticSet(), 0);
  // Asked after the block has been read, so the warning reflects what was stored and not what was
  // written.
  if (param->IsEmpty()) Errors().RaiseWarning(keyword, std::string("Empty FeatureParams declared"));
}

void TFEAParser::ParseCvParameters(const std::string& aTag) {
  TFEAToken* keyword = Pivot();
  TFeatureParam* param = ForceFeatureParam(keyword, aTag, TFeatureParamType::fptcvar);
  TCharacterVariant& variant = *param->CharacterVariant();
  fWalker.NextExpectType(TFEATokenType::ttCurlyBracketOpen);
  // Numbers the ParamUILabelNameID blocks in the order they appear: the first gets id 100, the
  // second 101. The order in the source therefore matters.
  int32_t parameter = 0;
  for (TFEAToken* token = Next(); token->TokenType() != TFEATokenType::ttCurlyBracketClose; token = Next()) {
    if (token->TokenType() != TFEATokenType::ttIdentifier) Errors().RaiseUnExpectError(token);
    const std::string& text = token->Value();
    if (text == "FeatUILabelNameID") {
      ParseNameBlock(variant.Names, kCvLabel);
    } else if (text == "FeatUITooltipTextNameID") {
      ParseNameBlock(variant.Names, kCvTooltip);
    } else if (text == "SampleTextNameID") {
      ParseNameBlock(variant.Names, kCvSampleText);
    } else if (text == "ParamUILabelNameID") {
      ParseNameBlock(variant.Names, kCvFirstParameter + parameter++);
    } else if (text == "Character") {
      std::vector<int64_t> characters;
      ParseIntegerList(characters);
      // The statement may occur more than once; its characters are added to those already there.
      // Each is checked against the last Unicode code point before it is narrowed to 32 bits.
      for (int64_t code : characters) {
        if (code > kMaxCodePoint)
          Errors().RaiseSyntaxError(token, "Value out of bounds (%d..%d)", {int64_t{0}, kMaxCodePoint});
        variant.Characters.Add(static_cast<int32_t>(code));
      }
    } else {
      Errors().RaiseUnExpectError(token);
    }
  }
  Next();
  if (param->IsEmpty()) Errors().RaiseWarning(keyword, std::string("Empty FeatureParams declared"));
}

}  // namespace vc
