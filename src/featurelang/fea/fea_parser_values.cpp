// Value records, anchor coordinates, named anchors and value records, and
// the end-of-parse report of the names nothing used.

#include "featurelang/fea/fea_parser.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "variation/font_masters.h"

namespace vc {

namespace {

// Reads metrics and anchor coordinates from feature text into layers, one per font master, and
// files the named ones by label. The value and anchor parsers start with the pivot on the first
// token of their construct and leave it on the last, so callers step on with Next or
// NextExpectType. A definition is parsed into fresh layers and then stored under its label. A
// reference finds the label, marks the definition as used and assigns its layers. SetGlyphAnchor
// hands parsed anchors to a glyph master by master, and CheckOtherItems relies on the reference
// marks, so it belongs after all parsing.
constexpr TValueFormat kRecordFormats[] = {TValueFormat::vfXPlacement, TValueFormat::vfYPlacement,
                                           TValueFormat::vfXAdvance, TValueFormat::vfYAdvance};

// Packs four characters with the first in the highest byte, so "vhal" gives 0x7668616C. The array
// of five is the four letters and the terminating zero; any other length fails to compile. The
// casts to uint8_t keep a negative char from spreading its sign bits.
constexpr uint32_t MakeTag(const char (&aText)[5]) {
  return (uint32_t{static_cast<uint8_t>(aText[0])} << 24) | (uint32_t{static_cast<uint8_t>(aText[1])} << 16) |
         (uint32_t{static_cast<uint8_t>(aText[2])} << 8) | uint32_t{static_cast<uint8_t>(aText[3])};
}

}  // namespace

// Callers use the result without a null test, so they count on the raise for a missing font or
// default master not returning.
TFontMaster* TFEAParser::DefaultMasterAt(TFEAToken* aToken) {
  TFontContainer* font = fFeatureSet->FontContainer();
  TFontMaster* master = font ? font->FontMasters().DefaultMaster() : nullptr;
  if (!master) Errors().RaiseSyntaxError(aToken, std::string("Variable values need a font with masters"));
  return master;
}

// Outside a feature there is no tag to judge by, and the answer is false, which makes a lone
// number horizontal.
bool TFEAParser::InVerticalFeature() const {
  if (!fProvider->FeatureToken()) return false;
  const uint32_t tag = fProvider->FeatureTag().Signature;
  return tag == MakeTag("vhal") || tag == MakeTag("vpal") || tag == MakeTag("vkrn") || tag == MakeTag("valt");
}

// Reads "location:" before a value and leaves the pivot on the first token after the colon, where
// the value begins. The first token is kept so that a location without a master is reported at its
// start.
TFontMaster* TFEAParser::ParseEntryLocation() {
  TFEAToken* at = Pivot();
  TFontMaster* master = nullptr;
  if (at->TokenType() == TFEATokenType::ttAt) {
    Next();
    master = MasterForLocation(ParseNamedLocation(), at);
  } else {
    TDSLocation location;
    ParseLocation(location);
    master = MasterForLocation(location, at);
  }
  fWalker.NextExpectType(TFEATokenType::ttColon);
  Next();
  return master;
}

void TFEAParser::ParseValueForMaster(TGPOSValueLayers& aLayers, TFontMaster* aMaster) {
  if (Pivot()->TokenType() == TFEATokenType::ttLesserThan) {
    ParseValueRecordForMaster(aLayers, aMaster);
    return;
  }
  // A lone number is an advance and leaves the other three fields alone: -20 sets the y advance in
  // vkrn, but the x advance in kern.
  const int16_t value = ParseSignedValue();
  aLayers.ForceMaster(aMaster, false)
      ->Value()
      .SetValueByFormat(InVerticalFeature() ? TValueFormat::vfYAdvance : TValueFormat::vfXAdvance, value);
}

void TFEAParser::ParseValueRecordForMaster(TGPOSValueLayers& aLayers, TFontMaster* aMaster) {
  TOTGPOSValue& value = aLayers.ForceMaster(aMaster, false)->Value();
  // The order of kRecordFormats is the order of the numbers in the text: <1 2 3 4> gives x
  // placement 1, y placement 2, x advance 3 and y advance 4. The pivot is still on "<" here, hence
  // Next before each number.
  for (TValueFormat format : kRecordFormats) {
    Next();
    value.SetValueByFormat(format, ParseSignedValue());
  }
  fWalker.NextExpectType(TFEATokenType::ttGreaterThan);
}

// Accepts four forms: a number, a list in parentheses with an entry per master, four fields in
// angle brackets, or a name in angle brackets. The old content of aLayers is dropped first.
void TFEAParser::ParseValueRecord(TGPOSValueLayers& aLayers) {
  aLayers.Clear();
  TFEAToken* start = Pivot();
  TFontMaster* defaultMaster = DefaultMasterAt(start);
  // Making the default layer before reading means that a list naming only other masters still
  // leaves a default layer behind.
  aLayers.ForceMaster(defaultMaster, false);
  if (IsNumberStart()) {
    ParseValueForMaster(aLayers, defaultMaster);
    return;
  }
  if (start->TokenType() == TFEATokenType::ttParenthesisOpen) {
    bool defaultGiven = false;
    for (TFEAToken* token = Next(); token->TokenType() != TFEATokenType::ttParenthesisClose; token = Next()) {
      // An entry without a location belongs to the default master, and a second one of these is an
      // error.
      if (IsNumberStart() || token->TokenType() == TFEATokenType::ttLesserThan) {
        if (defaultGiven)
          Errors().RaiseExpectError(token, std::string("Can not set value for default instance twice"));
        defaultGiven = true;
        ParseValueForMaster(aLayers, defaultMaster);
        continue;
      }
      TFontMaster* master = ParseEntryLocation();
      ParseValueForMaster(aLayers, master);
    }
    return;
  }
  if (start->TokenType() != TFEATokenType::ttLesserThan) Errors().RaiseUnExpectError(start);
  Next();
  if (IsValueStart()) {
    // Each field may be a number for the default master or a list of its own. In <0 0 (10
    // @Bold:20) 0> the third field sets the x advance to 10 in the default master and to 20 in the
    // master at Bold.
    for (TValueFormat format : kRecordFormats) {
      if (Pivot()->TokenType() != TFEATokenType::ttParenthesisOpen) {
        aLayers.ForceMaster(defaultMaster, false)->Value().SetValueByFormat(format, ParseSignedValue());
        Next();
        continue;
      }
      for (Next(); Pivot()->TokenType() != TFEATokenType::ttParenthesisClose; Next()) {
        TFontMaster* master = IsNumberStart() ? defaultMaster : ParseEntryLocation();
        aLayers.ForceMaster(master, false)->Value().SetValueByFormat(format, ParseSignedValue());
      }
      // Steps over the closing parenthesis, as the Next after a plain number does, so that each
      // round starts on its field. After the fourth the pivot is already on the closing bracket,
      // which is why it is checked below without advancing.
      Next();
    }
    if (Pivot()->TokenType() == TFEATokenType::ttLesserThan)
      Errors().RaiseSyntaxError(Pivot(), std::string("Not supported"));
    fWalker.CheckPivotType(TFEATokenType::ttGreaterThan);
    return;
  }
  TFEAToken* nameToken = Pivot();
  // Tested before the label is read, or NULL would be looked up as a name.
  if (nameToken->IsKeyword(TFEAKeyword::kwNULL))
    Errors().RaiseSyntaxError(nameToken, std::string("Null value record not implemented"));
  if (nameToken->TokenType() != TFEATokenType::ttIdentifier) Errors().RaiseUnExpectError(nameToken);
  const std::string name = ParseLabel();
  TValueRecordDef* definition = fValueRecordDefs.ByName(name);
  if (!definition) Errors().RaiseSyntaxError(nameToken, "Named value record \"%s\" not found", {name});
  // The mark is what keeps CheckOtherItems from listing this definition as unreferenced.
  MarkReferenced(definition, nameToken);
  aLayers.Assign(definition->ValueLayers());
  fWalker.NextExpectType(TFEATokenType::ttGreaterThan);
}

// Reads x and then y, each as a number or a per-master list, or one list of <x y> pairs. The state
// tells which coordinate a bare number means and when to stop; aXOnly stops after x. In "100 (50
// @Bold:60)" the 100 is x for the default master, and the list gives y 50 there and y 60 at Bold.
void TFEAParser::ParseAnchorCoordinates(TVarAnchorLayers& aLayers, bool aXOnly) {
  enum class TRead { rNothing, rX, rY, rPair } state = TRead::rNothing;
  TFontMaster* defaultMaster = DefaultMasterAt(Pivot());
  auto anchorOf = [&](TFontMaster* aMaster) -> TOTGPOSAnchor& {
    // Parsed coordinates always go to anchor 0 of a layer, which is also where SetGlyphAnchor
    // picks them up, whatever component they are meant for.
    return *aLayers.ForceMaster(aMaster, false)->Anchors().ForceAnchor(0);
  };
  auto single = [&](TFontMaster* aMaster) {
    const int16_t value = ParseSignedValue();
    if (state == TRead::rNothing) state = TRead::rX;
    if (state == TRead::rX) anchorOf(aMaster).SetXCoord(value);
    else if (state == TRead::rY) anchorOf(aMaster).SetYCoord(value);
  };
  auto pair = [&](TFontMaster* aMaster) {
    // Pairs carry both coordinates, so they can not follow bare numbers that have already set the
    // state to x or y.
    if (state != TRead::rNothing && state != TRead::rPair)
      Errors().RaiseSyntaxError(Pivot(), std::string("Invalid format"));
    state = TRead::rPair;
    TOTGPOSAnchor& anchor = anchorOf(aMaster);
    Next();
    anchor.SetXCoord(ParseSignedValue());
    Next();
    anchor.SetYCoord(ParseSignedValue());
    fWalker.NextExpectType(TFEATokenType::ttGreaterThan);
  };
  for (;;) {
    if (Pivot()->TokenType() == TFEATokenType::ttParenthesisOpen) {
      // The list before this one, or a plain number, gave x. The switch has to come before the
      // entries are read, since all of them share one coordinate.
      if (state == TRead::rX) state = TRead::rY;
      for (TFEAToken* token = Next(); token->TokenType() != TFEATokenType::ttParenthesisClose; token = Next()) {
        TFontMaster* master = token->TokenType() == TFEATokenType::ttLesserThan || IsNumberStart()
                                  ? defaultMaster
                                  : ParseEntryLocation();
        // Looks at the pivot and not at token: after a location the pivot has moved past the colon
        // to the value itself.
        if (Pivot()->TokenType() == TFEATokenType::ttLesserThan) pair(master);
        else single(master);
      }
    } else {
      const int16_t value = ParseSignedValue();
      if (state == TRead::rNothing) {
        anchorOf(defaultMaster).SetXCoord(value);
        state = TRead::rX;
      } else if (state == TRead::rX) {
        anchorOf(defaultMaster).SetYCoord(value);
        state = TRead::rY;
      } else {
        Errors().RaiseSyntaxError(Pivot(), std::string("Invalid format"));
      }
    }
    // Leaves before Next, so the pivot stays on the last token of the coordinates and ParseAnchor
    // can peek at what follows.
    if (state == TRead::rY || state == TRead::rPair || (aXOnly && state == TRead::rX)) break;
    Next();
  }
  // Every layer holds the anchor, also the default one a list left out.
  anchorOf(defaultMaster);
}

void TFEAParser::ParseAnchorRef(TVarAnchorLayers& aLayers) {
  if (Pivot()->TokenType() != TFEATokenType::ttLesserThan) Errors().RaiseUnExpectError(Pivot());
  fWalker.NextExpectKeyword(TFEAKeyword::kwanchor);
  Next();
  ParseAnchor(aLayers, true);
  fWalker.NextExpectType(TFEATokenType::ttGreaterThan);
}

// aAllowName is false for definitions, which must give coordinates; a reference may also be a name
// or NULL. NULL returns with the layers just emptied.
void TFEAParser::ParseAnchor(TVarAnchorLayers& aLayers, bool aAllowName) {
  aLayers.SetEmpty();
  TFEAToken* token = Pivot();
  if (!IsNumberStart() && token->TokenType() != TFEATokenType::ttParenthesisOpen) {
    if (!aAllowName) Errors().RaiseSyntaxError(token, std::string("Failed to parse anchor"));
    if (token->Value() == "NULL") return;
    const std::string name = ParseLabel();
    TAnchorDef* definition = fAnchorDefs.ByName(name);
    if (!definition) Errors().RaiseSyntaxError(token, "Named anchor \"%s\" not found", {name});
    MarkReferenced(definition, token);
    aLayers.Assign(definition->AnchorsLayers());
    return;
  }
  ParseAnchorCoordinates(aLayers, false);
  // Only peeks, because the token after a plain anchor is the caller's: a closing bracket for a
  // reference, a label for a definition.
  const TFEAToken* next = fWalker.PeekNext();
  if (next && next->IsKeyword(TFEAKeyword::kwcontourpoint)) {
    Errors().RaiseWarning(Next(), std::string("Anchor format B not supported"));
    Next();
    // The contour point is read and range checked as a signed 16-bit number and then dropped; the
    // coordinates already read stay in force.
    ParseIntegerInRange(Pivot(), -32768, 32767);
  } else if (next && next->TokenType() == TFEATokenType::ttLesserThan) {
    TFEAToken* open = Next();
    // Both ways out are errors; the peek only picks the clearer message for a device table.
    const TFEAToken* after = fWalker.PeekNext();
    if (after && after->IsKeyword(TFEAKeyword::kwdevice))
      Errors().RaiseSyntaxError(open, std::string("Anchor format C not supported"));
    Errors().RaiseSyntaxError(open, std::string("Failed to parse anchor"));
  }
}

void TFEAParser::ParseAnchorDef() {
  TFEAToken* keyword = Pivot();
  Next();
  auto layers = std::make_unique<TVarAnchorLayers>(fFeatureSet);
  ParseAnchor(*layers, false);
  Next();
  const std::string name = ParseLabel();
  if (TAnchorDef* existing = fAnchorDefs.ByName(name)) {
    Errors().RaiseWarning(keyword, "Redefining named anchor \"%s\"", {name});
    // The object stays and only its layers change, so it keeps its first declaration token and any
    // reference mark it has.
    existing->ReplaceLayers(std::move(layers));
  } else {
    DeclareObject(fAnchorDefs.AddAnchor(name, std::move(layers)), keyword);
  }
  fWalker.NextExpectType(TFEATokenType::ttSemicolon);
}

void TFEAParser::ParseValueRecordDef() {
  TFEAToken* keyword = Pivot();
  if (fProvider->FeatureToken())
    Errors().RaiseWarning(keyword, std::string("Suspicious place to define a named value record"));
  Next();
  auto layers = std::make_unique<TGPOSValueLayers>(fFeatureSet);
  // The direction of a lone number is settled here and not at the place of use: -10 defined
  // outside a feature is an x advance, even if a vkrn rule names it later.
  ParseValueRecord(*layers);
  Next();
  const std::string name = ParseLabel();
  if (TValueRecordDef* existing = fValueRecordDefs.ByName(name)) {
    Errors().RaiseWarning(keyword, "Redefining named value record \"%s\"", {name});
    existing->ReplaceLayers(std::move(layers));
  } else {
    DeclareObject(fValueRecordDefs.AddValueRecord(name, std::move(layers)), keyword);
  }
  fWalker.NextExpectType(TFEATokenType::ttSemicolon);
}

namespace {

// The anchor of component aIndex in each layer, by master.
bool SameAnchors(const TVarAnchorLayers& aOld, const TVarAnchorLayers& aNew, int aIndex) {
  if (aOld.Count() != aNew.Count()) return false;
  // Layers are paired by master, since their positions may differ. The new anchor is at index 0
  // and the old one at aIndex: for the second component of a ligature, old anchor 1 is compared
  // with new anchor 0.
  for (int i = 0; i < aNew.Count(); ++i) {
    const TVarAnchorLayerPrimary& layer = aNew.Items(i);
    const TVarAnchorLayerPrimary* old = aOld.FindByLayer(layer.BaseLayer());
    if (!old || old->Anchors().Count() <= aIndex || layer.Anchors().Count() == 0) return false;
    if (!old->Anchors()[aIndex].Matches(layer.Anchors()[0])) return false;
  }
  return true;
}

// A slot that exists but is NULL in every layer does not count, so filling it raises no report.
bool HoldsComponent(const TVarAnchorLayers& aLayers, int aIndex) {
  for (int i = 0; i < aLayers.Count(); ++i)
    if (aLayers.Items(i).Anchors().Count() > aIndex && !aLayers.Items(i).Anchors()[aIndex].IsNULL()) return true;
  return false;
}

}  // namespace

void TFEAParser::SetGlyphAnchor(TGlyphContainer* aGlyph, TAnchorClass* aAnchorClass, bool aMark, int aComponentIndex,
                                const TVarAnchorLayers& aLayers, bool aQuiet) {
  // The reports need the anchors as they were, so they come before the writing loop. A changed
  // anchor is always reported in this mode, a repeated one only without aQuiet; both are then
  // written.
  if (fParseMode == TParseMode::pmFeatureSet) {
    const TVarAnchorSet* set = fFeatureSet->Anchors().FindAnchorSet(aGlyph, aAnchorClass, aMark);
    if (set && HoldsComponent(set->AnchorsLayers(), aComponentIndex)) {
      if (!SameAnchors(set->AnchorsLayers(), aLayers, aComponentIndex))
        Errors().RaiseWarning(Pivot(), "overriding anchor point \"%s\" for glyph \"%s\"",
                              {aAnchorClass->Name(), aGlyph->Name()});
      else if (!aQuiet)
        Errors().RaiseWarning(Pivot(), "duplicate anchor point \"%s\" for glyph \"%s\"",
                              {aAnchorClass->Name(), aGlyph->Name()});
    }
  }
  for (int i = 0; i < aLayers.Count(); ++i) {
    const TVarAnchorLayerPrimary& layer = aLayers.Items(i);
    // Guards the access to anchor 0 in the next line.
    if (layer.Anchors().Count() == 0) continue;
    const TOTGPOSAnchor& anchor = layer.Anchors()[0];
    SetGlyphAnchorJournaled(aGlyph, aAnchorClass, aMark, aComponentIndex, layer.Master(), anchor.XCoord(),
                            anchor.YCoord());
  }
}

void TFEAParser::CheckOtherItems() {
  const bool warn = Options().Contains(TOTLFCompilerOption::loUnreferencedItemIsWarning);
  auto report = [&](const TObjectExData& aObject, const char* aFormat) {
    const TCompilerDataBase& data = GetCompilerData(&aObject);
    // A reference token means that something used the name.
    if (data.BaseRefToken()) return;
    if (warn) Errors().RaiseWarning(data.BaseDeclToken(), aFormat, {aObject.Name()});
    else Errors().RaiseHint(data.BaseDeclToken(), aFormat, {aObject.Name()});
  };
  for (int i = 0; i < fAnchorDefs.Count(); ++i) report(fAnchorDefs[i], "Unreferenced named anchor \"%s\"");
  for (int i = 0; i < fValueRecordDefs.Count(); ++i)
    report(fValueRecordDefs[i], "Unreferenced named value record \"%s\"");
}

}  // namespace vc
