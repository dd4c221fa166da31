// Lookup blocks, lookup references and the lookupflag statement of the
// feature-file parser.

#include <cstdlib>

#include "featurelang/fea/fea_parser.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"

namespace vc {

namespace {

// Parses lookup blocks, references to named lookups and the lookupflag statement. A block sets the
// token and label in fActiveLookup, hands each inner statement to DispatchLookupStatement, then
// closes the open subtables and clears the record. The flag statement leaves its result in
// fActiveFlags, fActiveFilterClass and fActiveAttachClass, apart from the lookup record.
// References go through FindNamedLookup, so a lookup has to be declared before it is used. When a
// single lookup is parsed, the result is handed out through fLookup.
struct TFlagWord {
  const char* Word;
  // Zero for the word that has no bit of its own; ParseLookupFlag tests for zero to take the
  // attachment-class path.
  TOTLFLookupFlags Bit;
  const char* Name;  // as the "already used" error names it
};

constexpr TFlagWord kFlagWords[] = {
    {"RightToLeft", lfRightToLeft, "RightToLeft"},
    {"IgnoreBaseGlyphs", lfIgnoreBaseGlyphs, "IgnoreBaseGlyphs"},
    {"IgnoreLigatures", lfIgnoreLigatures, "IgnoreLigatures"},
    {"IgnoreMarks", lfIgnoreMarks, "IgnoreMarks"},
    {"UseMarkFilteringSet", lfUseMarkFilteringSet, "MarkFilteringSet"},
    {"MarkAttachmentType", 0, "MarkAttachmentType"},
};

// The word as a decimal integer, -1 when it is not one.
int DecimalOrMinusOne(const std::string& aText) {
  // Nine digits give at most 999999999, which fits an int, so atoi cannot overflow. A sign fails
  // the digit test below, so "-1" gives -1 as not a number, while "007" gives 7.
  if (aText.empty() || aText.size() > 9) return -1;
  for (char c : aText)
    if (c < '0' || c > '9') return -1;
  return std::atoi(aText.c_str());
}

}  // namespace

// Returns null for an unknown name and raises nothing: a block wants its name to be free, while a
// reference treats null as an error.
TAbstractFeatureSetLookup* TFEAParser::FindNamedLookup(const std::string& aName) const {
  const auto found = fNamedLookups.find(aName);
  return found == fNamedLookups.end() ? nullptr : found->second;
}

void TFEAParser::ParseLookupStatement() {
  ClearActiveLookups();
  ResetLookupFlags();
  TFEAToken* lookupToken = Pivot();
  const std::string label = ReadLabel();
  TAbstractFeatureSetLookup* existing = FindNamedLookup(label);
  TFEAToken* extension = nullptr;
  if (const TFEAToken* next = fWalker.PeekNext(); next && next->IsKeyword(TFEAKeyword::kwuseExtension))
    extension = Next();
  // The token after the label and the optional useExtension decides the form: ";" makes this a
  // reference, anything else must be the "{" of a block.
  if (const TFEAToken* next = fWalker.PeekNext(); next && next->TokenType() == TFEATokenType::ttSemicolon) {
    Next();
    if (fParseMode == TParseMode::pmLookup)
      Errors().RaiseSyntaxError(lookupToken,
                                std::string("lookup reference statement not allowed while editing a single lookup"));
    if (extension)
      Errors().RaiseSyntaxError(extension, "useExtension not allowed in lookup reference \"%s\"", {label});
    if (!existing) Errors().RaiseSyntaxError(lookupToken, "lookup name \"%s\" not defined", {label});
    // A lookup from an empty block, or a context lookup whose type was never settled, has nothing
    // to apply. Referring to it is accepted but adds nothing to the feature.
    if (existing->GetLookupKind() == lkUnknown) {
      const auto* simple = dynamic_cast<const TCompilerLookup*>(existing);
      const auto* context = dynamic_cast<const TCompilerLookupContext*>(existing);
      if ((simple && simple->CompilerLookupType() == TCompilerLookupType::cltEmpty) ||
          (context && context->LookupContextType() == TLookupContextType::ctUnknown))
        return;
    }
    // The lookup order is recorded only for a reference inside a feature; AddLookup is called in
    // either case.
    if (fProvider->FeatureToken()) AddLookupOrder(existing);
    fProvider->AddLookup(existing);
    return;
  }
  fWalker.NextExpectType(TFEATokenType::ttCurlyBracketOpen);
  if (extension) Errors().RaiseWarning(extension, "useExtension is silently ignored \"%s\"", {label});
  // Only a parse of the whole feature set refuses a repeated name. In other modes the block may
  // carry the name of a lookup that exists already.
  if (fParseMode == TParseMode::pmFeatureSet && existing)
    Errors().RaiseSyntaxError(lookupToken, "Duplicate declaration of lookup \"%s\"", {label});
  if (!IsFEAIdentifier(label)) Errors().RaiseWarning(lookupToken, "\"%s\" is not a valid label", {label});
  fActiveLookup.fLookupToken = lookupToken;
  fActiveLookup.fLookupLabel = label;
  // The destructor runs on every way out of the block, also when an error is thrown, so a
  // single-lookup parse still gets the lookup built so far. On the normal way out fLookup is set
  // explicitly below, before the record is cleared.
  struct TLeave {
    TFEAParser& Parser;
    ~TLeave() {
      if (Parser.fParseMode == TParseMode::pmLookup && Parser.fActiveLookup.fLookup)
        Parser.fLookup = Parser.fActiveLookup.fLookup;
    }
  } leave{*this};
  for (TFEAToken* token = Next(); token->TokenType() != TFEATokenType::ttCurlyBracketClose; token = Next()) {
    if (token->IsKeyword(TFEAKeyword::kwlanguage) || token->IsKeyword(TFEAKeyword::kwscript)) {
      const bool language = token->IsKeyword(TFEAKeyword::kwlanguage);
      if (!fProvider->FeatureToken())
        Errors().RaiseSyntaxError(token, language
                                             ? std::string("Language statements are not allowed within standalone lookup blocks")
                                             : std::string("Script statements are not allowed within standalone lookup blocks"));
      Errors().RaiseWarning(token, language ? std::string("We recommend to avoid using language statements within lookup blocks")
                                            : std::string("We recommend to avoid using script statements within lookup blocks"));
      // The statement clears the records; the block goes on with its name.
      if (language) ParseLanguageStatement();
      else ParseScript();
      fActiveLookup.fLookupToken = lookupToken;
      fActiveLookup.fLookupLabel = label;
      continue;
    }
    DispatchLookupStatement();
  }
  const std::string closing = ReadLabel();
  // The label after "}" must repeat the opening one exactly, joiners included.
  if (closing != label)
    Errors().RaiseSyntaxError(Pivot(), "Lookup label mismatch \"%s\" \"%s\"", {label, closing});
  fWalker.NextExpectType(TFEATokenType::ttSemicolon);
  if (!fActiveLookup.fLookup) {
    Errors().RaiseWarning(lookupToken, "Lookup \"%s\" is empty", {label});
    // An empty block still gets a lookup, marked cltEmpty, which is one of the cases the reference
    // branch above skips.
    PrepareLookup(lookupToken, &TCompilerLookup::New, fActiveLookup);
    static_cast<TCompilerLookup*>(fActiveLookup.fLookup)->SetCompilerLookupType(TCompilerLookupType::cltEmpty);
    // Must come before Clear, which drops the pointer; the same assignment further down would then
    // find none.
    if (fParseMode == TParseMode::pmLookup) fLookup = fActiveLookup.fLookup;
    fActiveLookup.Clear();
  }
  CloseSubtable(fActiveLookup);
  CloseSubtable(fHelperLookup);
  if (fParseMode == TParseMode::pmLookup && fActiveLookup.fLookup) fLookup = fActiveLookup.fLookup;
  ClearActiveLookups();
}

// Accepts a bracketed inline class or a named class after "@". Any other token is an error.
TGlyphClass* TFEAParser::ParseFlagClass() {
  TFEAToken* token = Next();
  TGlyphClass* glyphClass = nullptr;
  if (token->TokenType() == TFEATokenType::ttBracketOpen) {
    std::unique_ptr<TGlyphClass> owned;
    glyphClass = ParseInlineClass(false, true, owned);
  } else {
    fWalker.CheckPivotType(TFEATokenType::ttAt);
    ReadClassNameToken(false);
    glyphClass = ParseNamedClassRef(true);
  }
  // Only in a full parse, and only while the class has no user data yet, is it marked as
  // referenced.
  if (glyphClass && fParseMode == TParseMode::pmFeatureSet && !glyphClass->UserData())
    MarkReferenced(glyphClass, Pivot());
  return glyphClass;
}

void TFEAParser::ParseLookupFlag() {
  // Outside a lookup block no token is set, so the record is cleared and the new flags do not fall
  // on a lookup already under way. Inside a block the record is kept.
  if (!fActiveLookup.fLookupToken) fActiveLookup.Clear();
  // Each statement replaces the former flags instead of adding to them; the checks for repeated
  // words below count on this fresh start.
  ResetLookupFlags();
  bool attachGiven = false;
  TFEAToken* attachToken = nullptr;
  for (const TFEAToken* next = fWalker.PeekNext(); next && next->TokenType() == TFEATokenType::ttIdentifier;
       next = fWalker.PeekNext()) {
    TFEAToken* word = Next();
    const std::string text = word->Value();
    const TFlagWord* flag = nullptr;
    for (const TFlagWord& row : kFlagWords)
      if (text == row.Word) flag = &row;
    if (flag) {
      // The attachment word has no bit to test, so attachGiven remembers it.
      const bool given = flag->Bit ? (fActiveFlags & flag->Bit) != 0 : attachGiven;
      if (given) Errors().RaiseSyntaxError(word, "Lookup flag \"%s\" already used", {std::string(flag->Name)});
      if (flag->Bit == lfUseMarkFilteringSet) {
        fActiveFlags |= lfUseMarkFilteringSet;
        fActiveFilterClass = ParseFlagClass();
      } else if (!flag->Bit) {
        attachGiven = true;
        attachToken = word;
        fActiveAttachClass = ParseFlagClass();
      } else {
        fActiveFlags |= flag->Bit;
      }
      continue;
    }
    const int value = DecimalOrMinusOne(text);
    // A number outside 0..15 is only warned about and the loop goes on, so words after it still
    // count.
    if (value < 0 || value > 15) {
      Errors().RaiseWarning(word, "lookup flag value \"%s\" is not supported", {text});
      continue;
    }
    // A number stands for the whole flag set and cannot follow flag words: "IgnoreMarks 8" is an
    // error. After a number the loop ends, so "8 IgnoreMarks" fails at the semicolon check.
    if (fActiveFlags != 0 || attachGiven)
      Errors().RaiseSyntaxError(word, "Lookup flag value \"%s\" not allowed here", {text});
    fActiveFlags = static_cast<TOTLFLookupFlags>(value);
    break;
  }
  if (fActiveAttachClass && fActiveFilterClass)
    Errors().RaiseHint(attachToken, std::string("MarkAttachmentType is ignored, as UseMarkFilteringSet is given"));
  fWalker.NextExpectType(TFEATokenType::ttSemicolon);
}

// Reads a label and returns its lookup, never null: an undeclared name is a syntax error.
TAbstractFeatureSetLookup* TFEAParser::ResolveLookupReference() {
  const std::string label = ReadLabel();
  TAbstractFeatureSetLookup* lookup = FindNamedLookup(label);
  if (!lookup) Errors().RaiseSyntaxError(Pivot(), "lookup \"%s\" is not declared", {label});
  return lookup;
}

}  // namespace vc
