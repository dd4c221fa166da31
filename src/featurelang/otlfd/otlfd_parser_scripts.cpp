// Scripts, languages, features and feature parameters of the
// feature-definition parser.

#include "featurelang/otlfd/otlfd_parser.h"
#include "fontdata/opentype_script_tags.h"
#include "layout/otlf_featureparams.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otspec_features.h"

namespace vc {

namespace {

// The name kinds of a character variant's names.
constexpr int32_t kCvLabel = 1, kCvTooltip = 2, kCvSampleText = 3, kCvFirstParameter = 100;
// The largest code point, 1114111, is hexadecimal 10FFFF, where Unicode ends.
constexpr int64_t kMaxUInt16 = 65535, kMaxCodePoint = 1114111;

}  // namespace

// Starts with the pivot on the script keyword and ends with it on the closing brace. Both kinds of
// entry also stop on their own last token, a semicolon for a feature reference and a brace for a
// language, so the one Next() at the end of the loop serves both.
void TOTLFDParser::ParseScript() {
  const std::string text = NextName("\"%s\" is not a valid script name", "<scripttag>");
  TOTLFDToken* tagToken = Pivot();
  const uint32_t tag = ConvertTag(tagToken, text, "\"%s\" is not a valid <script tag> identifier");
  if (!IsValidScriptTag(tag)) ReportUnknownTag(tagToken, "\"%s\" is not a known script tag", text);
  if (fFeatureSet->Scripts().FindByTag(TOpenTypeScriptTag(tag)))
    Errors().RaiseSyntaxError(tagToken, "Duplicate declaration of script \"%s\"", {text});
  TOpenTypeFeatureScript* script = fFeatureSet->AddScript(tag);
  SetDeclarationData(script, tagToken);
  fWalker.NextExpectType(TOTLFTokenType::ttCurlyBracketOpen);
  Next();
  while (!PivotIs(TOTLFTokenType::ttCurlyBracketClose)) {
    TOTLFDToken* keyword = Pivot();
    if (keyword->IsKeyword(TOTLFKeyword::kwFeature)) {
      if (script->Languages().Count() > 0)
        Errors().RaiseSyntaxError(keyword, std::string("Default language feature references not allowed after languages"));
      // The default language is made at the first feature reference, with tag 0, and later
      // references reuse it. A script that holds only language blocks gets no default language
      // from here.
      if (!script->DefaultLanguage()) SetDeclarationData(fFeatureSet->AddLanguage(script, 0), keyword);
      ParseLanguageFeatureReference(*script->DefaultLanguage());
    } else if (keyword->IsKeyword(TOTLFKeyword::kwLanguage)) {
      ParseLanguage(*script);
    } else {
      Errors().RaiseUnExpectError(keyword);
    }
    Next();
  }
}

// Leaves the pivot on the closing brace for ParseScript to step over. The keyword token is kept
// from the start because reading the name moves the pivot, and both the declaration data and the
// hint at the end point to it.
void TOTLFDParser::ParseLanguage(TOpenTypeFeatureScript& aScript) {
  TOTLFDToken* keyword = Pivot();
  const std::string text = NextName("\"%s\" is not a valid language name", "<languagetag>");
  TOTLFDToken* tagToken = Pivot();
  const uint32_t tag = ConvertTag(tagToken, text, "\"%s\" is not a valid <language tag> identifier");
  if (!IsKnownLanguageTag(TOpenTypeLanguageTag(tag)))
    ReportUnknownTag(tagToken, "\"%s\" is not a known language tag", text);
  // Two language systems of one tag would make an invalid script record.
  if (aScript.Languages().FindByTag(TOpenTypeLanguageTag(tag)))
    Errors().RaiseSyntaxError(tagToken, "Duplicate declaration of language \"%s\"", {text});
  TOpenTypeFeatureLanguage* language = fFeatureSet->AddLanguage(&aScript, tag);
  SetDeclarationData(language, keyword);
  fWalker.NextExpectType(TOTLFTokenType::ttCurlyBracketOpen);
  for (;;) {
    // The first pass steps off the opening brace. Later passes step off the semicolon where
    // ParseLanguageFeatureReference stopped.
    Next();
    if (PivotIs(TOTLFTokenType::ttCurlyBracketClose)) break;
    fWalker.CheckPivotKeyword(TOTLFKeyword::kwFeature);
    ParseLanguageFeatureReference(*language);
  }
  if (language->Features().Count() == 0) Errors().RaiseHint(keyword, std::string("Empty language declared"));
}

// A language may name a feature before that feature is declared. The feature is then created here
// with its name and tag 0, and ParseFeatureDeclaration later finds the same object by name and
// fills in the tag, so the language's list needs no second pass.
void TOTLFDParser::ParseLanguageFeatureReference(TOpenTypeFeatureLanguage& aLanguage) {
  TOTLFDToken* keyword = Pivot();
  const std::string name = NextName();
  TOTLFDToken* nameToken = Pivot();
  TOpenTypeFeature* feature = fFeatureSet->Features().FindByName(name);
  if (feature) {
    // This test is needed only for a feature that already exists, since one created in the other
    // branch cannot be in the list yet.
    if (aLanguage.Features().FindByName(name))
      Errors().RaiseSyntaxError(nameToken, "Duplicate reference to feature \"%s\"", {name});
    GetTypedCompilerData(feature).SetRefToken(keyword);
  } else {
    feature = fFeatureSet->AddFeature(0, false);
    feature->SetName(name);
    SetReferenceData(feature, keyword);
  }
  aLanguage.Features().Add(feature);
  fWalker.NextExpectType(TOTLFTokenType::ttSemicolon);
}

// Accepts both a new name and one that a language has already referred to. Ends with the pivot on
// the closing brace.
void TOTLFDParser::ParseFeatureDeclaration() {
  const std::string name = NextName("\"%s\" is not a valid feature name");
  TOTLFDToken* nameToken = Pivot();
  TOTLFDToken* tagToken = Next();
  // A quoted tag keeps the blanks that a word cannot hold and that other
  // quoted texts lose (the tag " RQD").
  const bool quoted = tagToken->TokenType() == TOTLFTokenType::ttQuotedText;
  // "mark" is a keyword of this language and also a feature tag, so it arrives as a keyword token
  // and has to be let through by name.
  if (!quoted && tagToken->TokenType() != TOTLFTokenType::ttIdentifier && !tagToken->IsKeyword(TOTLFKeyword::kwMark))
    Errors().RaiseUnExpectError(tagToken);
  std::string text = tagToken->Value();
  if (quoted) {
    ParseString(tagToken);  // the errors of a damaged literal
    // Cuts the quotes from the raw token text: " RQD" with its quotes is 6 characters, and the 4
    // from index 1 are the tag with its leading blank. The result of ParseString is not used
    // because it would lose that blank.
    text = text.substr(1, text.size() - 2);
  }
  const uint32_t tag = ConvertTag(tagToken, text, "\"%s\" is not a valid <feature tag> identifier");
  if (!IsKnownFeatureTag(TOpenTypeFeatureTagRec(tag)))
    ReportUnknownTag(tagToken, "\"%s\" is not a known feature tag", text);
  else if (IsFeatureTagDeprecated(TOpenTypeFeatureTagRec(tag)))
    Errors().RaiseHint(tagToken, "Feature \"%s\" is deprecated", {text});
  TOpenTypeFeature* feature = fFeatureSet->Features().FindByName(name);
  if (feature) {
    TCompilerData<TOTLFDToken>& data = GetTypedCompilerData(feature);
    // The feature may exist merely because a language referred to it. Only a declaration token
    // that is already set makes this a second declaration.
    if (const TOTLFDToken* earlier = data.DeclToken())
      Errors().RaiseSyntaxError(nameToken, "Feature \"%s\" already declared at: %d:%d",
                                {name, earlier->Line(), earlier->Col()});
    data.SetDeclToken(nameToken);
  } else {
    feature = fFeatureSet->AddFeature(tag, false);
    feature->SetName(name);
    SetDeclarationData(feature, nameToken);
  }
  // Needed for a feature first seen in a reference, which has carried tag 0 until now.
  feature->SetTag(TOpenTypeFeatureTagRec(tag));
  fWalker.NextExpectType(TOTLFTokenType::ttCurlyBracketOpen);
  Next();
  bool empty = true;
  // The loop has no Next() of its own, because both reference parsers move past their semicolon.
  // Adding one would skip the first token of every second entry.
  while (!PivotIs(TOTLFTokenType::ttCurlyBracketClose)) {
    empty = false;
    if (Pivot()->IsKeyword(TOTLFKeyword::kwFParams)) ParseFeatureParamsReference(*feature);
    else if (Pivot()->IsKeyword(TOTLFKeyword::kwLookup)) ParseFeatureLookupReference(*feature);
    else Errors().RaiseUnExpectError(Pivot());
  }
  if (empty) Errors().RaiseWarning(nameToken, std::string("Empty feature declared"));
}

// Unlike ParseLanguageFeatureReference, this ends on the token after the semicolon, as the loop in
// ParseFeatureDeclaration expects.
void TOTLFDParser::ParseFeatureLookupReference(TOpenTypeFeature& aFeature) {
  TOTLFDToken* keyword = Pivot();
  const std::string name = NextName();
  TAbstractFeatureSetLookup* lookup = fFeatureSet->Lookups().FindByName(name);
  bool add = true;
  if (lookup) {
    if (aFeature.Lookups().FindByName(name)) {
      Errors().RaiseWarning(Pivot(), "Skip duplicate reference to lookup \"%s\"", {name});
      // A repeated lookup is only left out of the list. The function goes on, so that the
      // semicolon is still checked and passed.
      add = false;
    } else {
      MarkReferenced(lookup, keyword);
    }
  } else {
    // The lookup is not declared yet, so a placeholder of that name takes its place in the
    // feature's list.
    lookup = AddPlaceholderLookup(name, TCompilerLookupType::cltContextRef, keyword);
  }
  if (add) aFeature.Lookups().Add(lookup);
  fWalker.NextExpectType(TOTLFTokenType::ttSemicolon);
  Next();
}

// Links a feature to its parameters by name, creating the parameters if their declaration has not
// been read yet. Like the lookup reference, it ends after the semicolon.
void TOTLFDParser::ParseFeatureParamsReference(TOpenTypeFeature& aFeature) {
  TOTLFDToken* keyword = Pivot();
  const std::string name = NextName();
  TFeatureParam* param = fFeatureParamList.FindByName(name);
  if (param) {
    MarkReferenced(param, keyword);
  } else {
    param = fFeatureParamList.AddFeatureParam(fFeatureSet, name);
    SetReferenceData(param, keyword);
  }
  // The dictionary is keyed by feature, so each feature has at most one parameter set. When the
  // key is already there, emplace inserts nothing and returns false in second.
  if (!fFeatureFeatureParamDictionary.emplace(&aFeature, param).second)
    Errors().RaiseSyntaxError(keyword, "Duplicate FeatureParams reference in feature \"%s\"", {aFeature.Name()});
  fWalker.NextExpectType(TOTLFTokenType::ttSemicolon);
  Next();
}

void TOTLFDParser::ParseFeatureParamsDeclaration() {
  const std::string name = NextName("\"%s\" is not a valid FeatureParams name");
  TOTLFDToken* nameToken = Pivot();
  TOTLFDToken* kindToken = Next();
  // The keyword "mark" passes this test but matches none of the kinds below, so it gets the
  // message about an invalid identifier instead of the one about an unexpected token.
  if (kindToken->TokenType() != TOTLFTokenType::ttIdentifier && !kindToken->IsKeyword(TOTLFKeyword::kwMark))
    Errors().RaiseUnExpectError(kindToken);
  const std::string& kind = kindToken->Value();
  TFeatureParamType type = TFeatureParamType::fptUnknown;
  // These comparisons respect case, unlike those for keywords: "sizeparams" is accepted and
  // "SizeParams" is not.
  if (kind == "sizeparams") type = TFeatureParamType::fptsize;
  else if (kind == "ssetparams") type = TFeatureParamType::fptsset;
  else if (kind == "cvarparams") type = TFeatureParamType::fptcvar;
  else Errors().RaiseSyntaxError(kindToken, "\"%s\" is not a valid <FeatureParams> identifier", {kind});
  TFeatureParam* param = fFeatureParamList.FindByName(name);
  if (param) {
    TCompilerData<TOTLFDToken>& data = GetTypedCompilerData(param);
    // As with features, an entry without a declaration token was created by a reference and is
    // completed here.
    if (const TOTLFDToken* earlier = data.DeclToken())
      Errors().RaiseSyntaxError(nameToken, "FeatureParam \"%s\" already declared at: %d:%d",
                                {name, earlier->Line(), earlier->Col()});
    data.SetDeclToken(nameToken);
  } else {
    param = fFeatureParamList.AddFeatureParam(fFeatureSet, name);
    SetDeclarationData(param, nameToken);
  }
  // Must come before the switch, whose parsers dereference the record that belongs to the type. It
  // also covers parameters created by a reference, which were given no type there.
  param->SetFeatureParamType(type);
  fWalker.NextExpectType(TOTLFTokenType::ttCurlyBracketOpen);
  Next();
  switch (type) {
    case TFeatureParamType::fptsize: ParseSizeParams(*param); break;
    case TFeatureParamType::fptsset: ParseStylisticSetParams(*param); break;
    default: ParseCharacterVariantParams(*param); break;
  }
  if (param->IsEmpty()) Errors().RaiseWarning(nameToken, std::string("Empty FeatureParams declared"));
}

// Entries may come in any order. A repeated number entry overwrites the earlier one, so
// "designsize 100; designsize 120;" leaves 120, while each name entry is passed on to AddNaming.
void TOTLFDParser::ParseSizeParams(TFeatureParam& aParam) {
  TFeatureParamOpticalSize& size = *aParam.OpticalSize();
  while (!PivotIs(TOTLFTokenType::ttCurlyBracketClose)) {
    TOTLFDToken* entry = Pivot();
    if (entry->IsKeyword(TOTLFKeyword::kwdesignsize)) {
      size.DesignSize = static_cast<uint16_t>(NextInteger(0, kMaxUInt16));
    } else if (entry->IsKeyword(TOTLFKeyword::kwsubfamily)) {
      size.SubfamilyValue = static_cast<uint16_t>(NextInteger(0, kMaxUInt16));
    } else if (entry->IsKeyword(TOTLFKeyword::kwrange)) {
      // Two numbers follow the keyword: "range 80 120;" sets the start to 80 and the end to 120.
      size.RangeStartAfter = static_cast<uint16_t>(NextInteger(0, kMaxUInt16));
      size.RangeEndAt = static_cast<uint16_t>(NextInteger(0, kMaxUInt16));
    } else if (entry->IsKeyword(TOTLFKeyword::kwname)) {
      // Read in a statement of its own because C++ does not fix the order in which arguments are
      // evaluated, and the language number stands before the text.
      const auto language = static_cast<int32_t>(NextInteger(0, kMaxUInt16));
      size.AddNaming(language, GetNameText(Next()));
    } else {
      Errors().RaiseUnExpectError(entry);
    }
    fWalker.NextExpectType(TOTLFTokenType::ttSemicolon);
    Next();
  }
}

// Stylistic set names all use kind 0, which none of the character variant kinds has.
void TOTLFDParser::ParseStylisticSetParams(TFeatureParam& aParam) { ParseNames(*aParam.StylisticSet(), 0); }

void TOTLFDParser::ParseCharacterVariantParams(TFeatureParam& aParam) {
  TCharacterVariant& variant = *aParam.CharacterVariant();
  // Each variant block takes the next number as its name kind: the first gets 100, the second 101.
  // The order of the blocks in the source therefore decides which parameter a name belongs to.
  int32_t nextParameter = kCvFirstParameter;
  while (!PivotIs(TOTLFTokenType::ttCurlyBracketClose)) {
    TOTLFDToken* entry = Pivot();
    // Stays at -1 for an entry that is not a block of names.
    int32_t kind = -1;
    if (entry->IsKeyword(TOTLFKeyword::kwlabel)) kind = kCvLabel;
    else if (entry->IsKeyword(TOTLFKeyword::kwtooltip)) kind = kCvTooltip;
    else if (entry->IsKeyword(TOTLFKeyword::kwsampletext)) kind = kCvSampleText;
    else if (entry->IsKeyword(TOTLFKeyword::kwvariant)) kind = nextParameter++;
    if (kind >= 0) {
      fWalker.NextExpectType(TOTLFTokenType::ttCurlyBracketOpen);
      Next();
      // Stops on the block's closing brace, as the characters entry stops on its semicolon, so the
      // Next() at the end of the loop suits both.
      ParseNames(variant.Names, kind);
    } else if (entry->IsKeyword(TOTLFKeyword::kwcharacters)) {
      fWalker.NextExpectType(TOTLFTokenType::ttBracketOpen);
      // The closing bracket is looked for before each number, so an empty list adds no characters.
      while (!fWalker.NextIfType(TOTLFTokenType::ttBracketClose))
        variant.Characters.Add(static_cast<int32_t>(NextInteger(0, kMaxCodePoint)));
      fWalker.NextExpectType(TOTLFTokenType::ttSemicolon);
    } else {
      Errors().RaiseUnExpectError(entry);
    }
    Next();
  }
}

// Expects the pivot on the first entry or on the closing brace, and leaves it on that brace for
// the caller.
void TOTLFDParser::ParseNames(TNameInfoList& aNames, int32_t aNameKind) {
  while (!PivotIs(TOTLFTokenType::ttCurlyBracketClose)) {
    if (!Pivot()->IsKeyword(TOTLFKeyword::kwname)) Errors().RaiseUnExpectError(Pivot());
    const auto language = static_cast<int32_t>(NextInteger(0, kMaxUInt16));
    TOTLFDToken* textToken = Next();
    std::string text;
    if (textToken->TokenType() == TOTLFTokenType::ttIdentifier) text = textToken->Value();
    else if (textToken->TokenType() == TOTLFTokenType::ttQuotedText) text = ParseString(textToken);
    else Errors().RaiseUnExpectError(textToken);
    fWalker.NextExpectType(TOTLFTokenType::ttSemicolon);
    // The first name for a language and kind wins, and a later one is parsed but dropped without a
    // message. The same language may appear again under another kind, for example in both a label
    // and a tooltip block.
    if (!aNames.FindByLangName(language, aNameKind)) aNames.AddName(language, aNameKind, text);
    Next();
  }
}

}  // namespace vc
