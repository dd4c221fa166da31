// The language-system, script, language and subtable-break statements of
// the feature-file parser.

#include "featurelang/fea/fea_parser.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_scripts.h"

namespace vc {

// Reads the statements that choose the script and language for the rules that follow, and the one
// that splits a lookup into subtables. The two tag readers step to the next token, check it and
// leave the pivot on it, so a caller can still take the text from there. The chosen script and
// language go to fProvider, which keeps the active script between statements. The script and
// language statements clear the active lookups before they change that state. Each statement
// method also consumes its closing semicolon.
uint32_t TFEAParser::ParseScriptTag() {
  TFEAToken* token = Next();
  const std::string text = token->Value();
  if (text.size() > 4) Errors().RaiseExpectError(token, "\"%s\" is not a valid %s tag", {text, std::string("script")});
  if (text == "dflt")
    Errors().RaiseSyntaxError(token, std::string("\"dflt\" is not a valid script tag; use \"DFLT\" instead"));
  uint32_t tag = 0;
  if (!TryStringToLayoutTag(text, tag))
    Errors().RaiseSyntaxError(token, "\"%s\" is not a valid <script tag> identifier", {text});
  // An unknown but well-formed tag is only reported; the packed tag is still returned to the
  // caller.
  if (!IsValidScriptTag(tag)) ReportUnknownTag(token, "\"%s\" is not a known script tag", text);
  return tag;
}

// The default is spelled the other way round than for scripts: "dflt" passes here and "DFLT" is
// refused. "dflt" also skips the check against known languages, since it names no language.
uint32_t TFEAParser::ParseLanguageTag() {
  TFEAToken* token = Next();
  const std::string text = token->Value();
  if (text.size() > 4)
    Errors().RaiseExpectError(token, "\"%s\" is not a valid %s tag", {text, std::string("language")});
  if (text == "DFLT")
    Errors().RaiseSyntaxError(token, std::string("\"DFLT\" is not a valid language tag; use \"dflt\" instead"));
  uint32_t tag = 0;
  if (!TryStringToLayoutTag(text, tag))
    Errors().RaiseSyntaxError(token, "\"%s\" is not a valid <language tag> identifier", {text});
  if (text != "dflt" && !IsKnownLanguageTag(TOpenTypeLanguageTag(tag)))
    ReportUnknownTag(token, "\"%s\" is not a known language tag", text);
  return tag;
}

void TFEAParser::ParseLanguageSystem() {
  TFEAToken* keyword = Pivot();
  // Once a feature keyword has been processed, a new language system comes too late and is an
  // error.
  if (fProcessedKeywords.count(TFEAKeyword::kwfeature))
    Errors().RaiseSyntaxError(keyword, "\"%s\" must be defined before feature blocks", {keyword->Value()});
  ParseScriptTag();
  // The packed tag returned above is not needed: AddLanguageSystem takes the text, which must be
  // copied before ParseLanguageTag moves the pivot on.
  const std::string script = Pivot()->Value();
  ParseLanguageTag();
  const std::string language = Pivot()->Value();
  AddLanguageSystem(keyword, script, language);
  fWalker.NextExpectType(TFEATokenType::ttSemicolon);
}

void TFEAParser::ParseLanguageStatement() {
  TFEAToken* keyword = Pivot();
  ClearActiveLookups();
  // A language needs a script to belong to. Without one a script is forced first, because the
  // warning and SetActiveLanguage below rely on an active script.
  if (!fProvider->ActiveScript()) {
    fProvider->ForceActiveScript(keyword);
    Errors().RaiseWarning(keyword, "No script statement found, so use first script from defined language systems \"%s\"",
                          {fProvider->ActiveScript()->Script()->Tag().ToString()});
  }
  TFEAToken* token = Next();
  if (token->TokenType() != TFEATokenType::ttIdentifier) Errors().RaiseExpectError(token, std::string("<language tag>"));
  const std::string text = TokenName(token);
  if (!IsFEAIdentifier(text)) Errors().RaiseSyntaxError(token, "\"%s\" is not a valid language name", {text});
  uint32_t tag = 0;
  if (!TryStringToLayoutTag(text, tag))
    Errors().RaiseSyntaxError(token, "\"%s\" is not a valid <language tag> identifier", {text});
  if (text != "dflt" && !IsKnownLanguageTag(TOpenTypeLanguageTag(tag)))
    ReportUnknownTag(token, "\"%s\" is not a known language tag", text);
  bool includeDefaults = true;
  // Options may come in any order and the last include or exclude word wins: "exclude_dflt
  // include_dflt" ends with true. The loop itself consumes the semicolon, so no check for one
  // follows.
  for (TFEAToken* word = Next(); word->TokenType() != TFEATokenType::ttSemicolon; word = Next()) {
    const bool deprecated = word->IsKeyword(TFEAKeyword::kwincludeDFLT) || word->IsKeyword(TFEAKeyword::kwexcludeDFLT);
    if (deprecated)
      Errors().RaiseWarning(word, std::string("Use of includeDFLT and excludeDFLT keywords has been deprecated; it "
                                              "will work, but please use \"include_dflt\" and \"exclude_dflt\" "
                                              "instead"));
    if (word->IsKeyword(TFEAKeyword::kwinclude_dflt) || word->IsKeyword(TFEAKeyword::kwincludeDFLT))
      includeDefaults = true;
    else if (word->IsKeyword(TFEAKeyword::kwexclude_dflt) || word->IsKeyword(TFEAKeyword::kwexcludeDFLT))
      includeDefaults = false;
    else if (word->IsKeyword(TFEAKeyword::kwrequired))
      Errors().RaiseWarning(word, std::string("The keyword required is currently not implemented"));
    else
      Errors().RaiseUnExpectError(word);
  }
  // Called only after all options are read, as includeDefaults must be final. "dflt" is passed as
  // tag 0, not as its four packed letters.
  fProvider->SetActiveLanguage(keyword, TOpenTypeLanguageTag(text == "dflt" ? 0 : tag), includeDefaults);
}

void TFEAParser::ParseScript() {
  TFEAToken* keyword = Pivot();
  // A new script also drops the lookup flags; a language statement leaves them in force.
  ResetLookupFlags();
  ClearActiveLookups();
  const uint32_t tag = ParseScriptTag();
  fProvider->SetActiveScript(keyword, TOpenTypeScriptTag(tag));
  fWalker.NextExpectType(TFEATokenType::ttSemicolon);
}

void TFEAParser::ParseSubtableBreak() {
  TFEAToken* keyword = Pivot();
  if (fActiveLookup.Available()) {
    // The running subtable must be closed before the next one starts in the same record. The
    // lookup itself stays active, so later rules go on in it.
    CloseSubtable(fActiveLookup);
    StartSubtable(fActiveLookup, nullptr);
    fActiveLookup.fLastSubtableToken = keyword;
  } else {
    Errors().RaiseWarning(keyword, std::string("Subtable break not allowed here"));
  }
  fWalker.NextExpectType(TFEATokenType::ttSemicolon);
}

}  // namespace vc
