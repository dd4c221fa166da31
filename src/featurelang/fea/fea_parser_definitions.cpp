// Glyph class definitions, anonymous blocks and condition sets of the
// feature-file parser, and the features of one tag across the scripts.

#include <algorithm>
#include <unordered_set>

#include "featurelang/fea/fea_parser.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_scripts.h"
#include "model/fontcontainer.h"
#include "variation/variation_axes.h"

namespace vc {

// Reads declarations that later rules refer to by name, and lists the features of a tag.
// ParseClassDefinition fills a class in fFeatureSet from a bracketed body or from another class,
// and ParseConditionSet fills a set in fConditionSets with axis ranges; both leave the shared
// pivot on the semicolon that ends the declaration. ParseAnonymousBlock warns and passes its block
// over. CollectFeaturesByTag reads no tokens and walks the scripts already built.
void TFEAParser::ParseClassDefinition() {
  TFEAToken* token = Next();
  // A word that is a keyword elsewhere may still serve as a class name after the "@".
  if (token->TokenType() != TFEATokenType::ttIdentifier && token->TokenType() != TFEATokenType::ttKeyword)
    Errors().RaiseUnExpectError(token);
  std::string lower = token->Value();
  // Lowering the case makes @CLASS0 refused like @class0. Taking each character as unsigned keeps
  // the argument of tolower in its valid range.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (lower == "class0")
    Errors().RaiseSyntaxError(token, std::string("Class 0 is a system class and cannot be user-defined"));
  TFEAToken* nameToken = token;
  const std::string name = ParseLabel();
  if (!IsGlyphNameAllowed(name, false)) Errors().RaiseWarning(nameToken, "Invalid class name \"%s\"", {name});
  fWalker.NextExpectType(TFEATokenType::ttEqual);
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  // The older class is renamed, not emptied, so pointers to it keep their glyphs while the name
  // becomes free for the new class. With @A defined three times, the first becomes A_1 and the
  // second A_2.
  if (TGlyphClass* older = classes.GetClassByName(name)) {
    Errors().RaiseWarning(nameToken, "Glyph class %s redefined", {name});
    int number = 1;
    while (classes.GetClassByName(name + "_" + std::to_string(number))) ++number;
    older->SetName(name + "_" + std::to_string(number));
    if (fParseMode == TParseMode::pmFeatureSet) {
      if (older->UserData()) GetTypedCompilerData(older).SetRefToken(nameToken);
      else SetReferenceData(older, nameToken);
    }
  }
  TGlyphClass* glyphClass = classes.ForceByName(name);
  SetDeclarationData(glyphClass, nameToken);
  if (const TFEAToken* next = fWalker.PeekNext(); next && next->TokenType() == TFEATokenType::ttBracketOpen) {
    // Repeated glyphs are accepted, and the body's own check for an empty class is off, since
    // CheckDeclaredClass below looks at the result of either form.
    ParseClassBody(Next(), *glyphClass, true, false);
  } else {
    fWalker.NextExpectType(TFEATokenType::ttAt);
    ReadClassNameToken(false);
    if (TGlyphClass* source = ParseNamedClassRef(true)) {
      glyphClass->AddByClass(*source);
      if (fParseMode == TParseMode::pmFeatureSet) MarkReferenced(source, Pivot());
    }
  }
  CheckDeclaredClass(*glyphClass, nameToken);
  fWalker.NextExpectType(TFEATokenType::ttSemicolon);
}

void TFEAParser::ParseAnonymousBlock() {
  TFEAToken* token = Next();
  if (token->TokenType() != TFEATokenType::ttIdentifier) Errors().RaiseExpectError(token, std::string("<tag>"));
  const std::string tag = token->Value();
  if (!IsFEAIdentifier(tag)) Errors().RaiseSyntaxError(token, "\"%s\" is not a valid tag", {tag});
  Errors().RaiseWarning(token, "Anonymous tagged blocks not supported; ignoring \"%s\"", {tag});
  SkipBlock(tag);
}

void TFEAParser::ParseConditionSet() {
  TFEAToken* keyword = Pivot();
  const std::string name = ReadLabel();
  TFEAToken* nameToken = Pivot();
  if (!IsFEAIdentifier(name)) Errors().RaiseWarning(nameToken, "\"%s\" is not a valid label", {name});
  // A condition set cannot be redefined the way a glyph class can. The search must come before
  // Add, or the name would find itself.
  if (fConditionSets.FindByName(name))
    Errors().RaiseSyntaxError(nameToken, "Duplicate declaration of condition set \"%s\"", {name});
  TConditionSet* conditions = fConditionSets.Add(name);
  SetDeclarationData(conditions, nameToken);
  fWalker.NextExpectType(TFEATokenType::ttCurlyBracketOpen);
  // With no font container there are no axes, so the conditions all end up dropped, each with a
  // warning.
  TVariationAxes* axes = fFontContainer ? &fFontContainer->VariationAxes() : nullptr;
  for (TFEAToken* token = Next(); token->TokenType() != TFEATokenType::ttCurlyBracketClose; token = Next()) {
    if (token->TokenType() != TFEATokenType::ttIdentifier) Errors().RaiseUnExpectError(token);
    const std::string tag = ParseTagValue();
    TVariationAxis* axis = axes ? axes->FindByTag(TTag(tag)) : nullptr;
    if (!axis) Errors().RaiseWarning(token, "Axis %s not found", {tag});
    // Conditions are user coordinates; on an axis the font lacks they
    // have no range and are dropped.
    double bounds[2] = {0, 0};
    // Both numbers are read even when the axis is missing, because the pivot has to reach the
    // semicolon.
    for (double& bound : bounds) {
      TFEAToken* number = Next();
      bound = axis ? ParseFloatInRange(number, axis->minValue, axis->maxValue) : ParseFloat(number);
    }
    fWalker.NextExpectType(TFEATokenType::ttSemicolon);
    if (axis) conditions->Conditions().push_back({axis, bounds[0], bounds[1]});
    else conditions->CountDropped();
  }
  const std::string closing = ReadLabel();
  if (closing != name) Errors().RaiseSyntaxError(Pivot(), "label mismatch \"%s\" \"%s\"", {name, closing});
  fWalker.NextExpectType(TFEATokenType::ttSemicolon);
  // Dropped conditions count here: a set whose only axis is missing has had its warning already
  // and is not called empty as well.
  if (conditions->Conditions().empty() && conditions->DroppedCount() == 0)
    Errors().RaiseWarning(keyword, "Condition set \"%s\" is empty", {name});
}

void TFEAParser::CollectFeaturesByTag(std::vector<TOpenTypeFeature*>& aList, TOpenTypeFeatureTagRec aTag) const {
  // Seeding the set from the list lets a caller gather several tags into one list by repeated
  // calls without listing a feature twice.
  std::unordered_set<const TOpenTypeFeature*> listed(aList.begin(), aList.end());
  TOpenTypeFeatureScriptList& scripts = fFeatureSet->Scripts();
  for (int32_t s = 0; s < scripts.Count(); ++s)
    scripts[s]->ForEachLanguage([&](TOpenTypeFeatureLanguage* aLanguage) {
      for (int32_t f = 0; f < aLanguage->Features().Count(); ++f) {
        TOpenTypeFeature* feature = aLanguage->Features()[f];
        // The insert tells whether the feature is new, so one object shared by several languages
        // is listed once, at its first place. Identity is the address: two separate features with
        // the same tag both get in.
        if (feature->Tag() == aTag && listed.insert(feature).second) aList.push_back(feature);
      }
    });
}

}  // namespace vc
