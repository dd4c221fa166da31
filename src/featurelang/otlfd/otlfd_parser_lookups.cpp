// Lookup declarations of the feature-definition parser: the name, the
// flags, the division into subtable sections, the option statement and the
// lookup the sections fill.

#include "featurelang/otlfd/otlfd_parser.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_glyphclass.h"

namespace vc {

namespace {

// Reads one lookup declaration, from its name to its closing brace. ParseLookupDeclaration resets
// the state kept per lookup and reads the flags, then ParseLookupBody walks the subtable blocks
// and hands rule keywords to ParseSection, which picks the section parser. The lookup type is
// unknown until the first rule, so the parsers for context, positioning and mark rules create the
// lookup through PrepareLookup, which on later calls checks that the type stays the same. Flags,
// filter class and section name wait in parser fields until there is a lookup to take them.
struct TFlagWord {
  const char* Text;
  TOTLFLookupFlags Bit;
};

constexpr TFlagWord kFlagWords[] = {
    {"RightToLeft", lfRightToLeft},
    {"IgnoreBaseGlyphs", lfIgnoreBaseGlyphs},
    {"IgnoreLigatures", lfIgnoreLigatures},
    {"IgnoreMarks", lfIgnoreMarks},
};

}  // namespace

// Tells whether a token can start a rule section. Keep the list in step with ParseSection: a
// keyword added here but not named there ends up in ParseContextLookup.
bool TOTLFDParser::IsRuleKeyword(const TOTLFDToken* aToken) {
  if (aToken->TokenType() != TOTLFTokenType::ttKeyword) return false;
  switch (aToken->Keyword()) {
    case TOTLFKeyword::kwContext:
    case TOTLFKeyword::kwIgnore:
    case TOTLFKeyword::kwInclude:
    case TOTLFKeyword::kwReverse:
    case TOTLFKeyword::kwSub:
    case TOTLFKeyword::kwPos:
    case TOTLFKeyword::kwAnchor:
    case TOTLFKeyword::kwMark:
    case TOTLFKeyword::kwCursive: return true;
    default: return false;
  }
}

// Sets up the state for one lookup but creates none, as the type is still open. fDeclaredLookup
// and fDeclaredClass must be null before the body is read, because PrepareLookup takes a non-null
// fDeclaredLookup for the lookup of an earlier section.
void TOTLFDParser::ParseLookupDeclaration() {
  const std::string name = NextName("\"%s\" is not a valid lookup name");
  fLookupNameToken = Pivot();
  fLookupOrderList.push_back(name);
  fLookupFlags = 0;
  fDeclaredLookup = nullptr;
  fDeclaredClass = nullptr;
  fWalker.NextExpectType(TOTLFTokenType::ttCurlyBracketOpen);
  Next();
  const auto checkNotEmpty = [&] {
    if (PivotIs(TOTLFTokenType::ttCurlyBracketClose))
      Errors().RaiseSyntaxError(Pivot(), std::string("Cannot declare empty lookup tables"));
  };
  checkNotEmpty();
  fWalker.CheckPivotKeyword();
  fFlagFilterClass = nullptr;
  if (Pivot()->IsKeyword(TOTLFKeyword::kwLookupFlags)) {
    ParseLookupFlags();
    Next();
    // Flags alone do not make a lookup, so the closing brace is tested again after them.
    checkNotEmpty();
  }
  ParseLookupBody();
}

// Starts with the pivot on the flags keyword and ends on the semicolon, which the caller steps
// over. Simple flags become bits at once; the two flags that carry a class are settled after the
// loop, when it is known whether both were given.
void TOTLFDParser::ParseLookupFlags() {
  TGlyphClass* attachmentClass = nullptr;
  TOTLFDToken* attachmentToken = nullptr;
  bool filteringSet = false, attachmentType = false;
  // A flag class: "@" and a class name; null when it is missing and that
  // is a warning.
  const auto readClass = [&]() -> TGlyphClass* {
    fWalker.NextExpectType(TOTLFTokenType::ttAt);
    TOTLFDToken* nameToken = Next();
    std::string className;
    if (nameToken->TokenType() == TOTLFTokenType::ttQuotedText) className = UnquoteInPlace(nameToken);
    else if (nameToken->TokenType() == TOTLFTokenType::ttIdentifier) className = nameToken->Value();
    else Errors().RaiseUnExpectError(nameToken);
    TGlyphClass* found = GetGlyphClass(className, false);
    if (found && fParseMode == TParseMode::pmFeatureSet && found != fFeatureSet->GlyphClasses().Class0())
      MarkReferenced(found, nameToken);
    return found;
  };
  // Advances just when an identifier follows, so the semicolon is left for the check at the end.
  while (fWalker.NextIfType(TOTLFTokenType::ttIdentifier)) {
    TOTLFDToken* flag = Pivot();
    const std::string& text = flag->Value();
    bool known = false;
    for (const TFlagWord& word : kFlagWords) {
      if (text != word.Text) continue;
      // The bits gathered so far serve as the record of used words, so a repeated word is an
      // error.
      if (fLookupFlags & word.Bit)
        Errors().RaiseSyntaxError(flag, "Lookup flag \"%s\" already used", {std::string(word.Text)});
      fLookupFlags |= word.Bit;
      known = true;
    }
    if (known) continue;
    if (text == "UseMarkFilteringSet") {
      // A repeat is tracked in a bool, as the class may come back null and the bit is not set
      // until after the loop.
      if (filteringSet) Errors().RaiseSyntaxError(flag, "Lookup flag \"%s\" already used", {std::string("MarkFilteringSet")});
      filteringSet = true;
      fFlagFilterClass = readClass();
    } else if (text == "MarkAttachmentType") {
      if (attachmentType)
        Errors().RaiseSyntaxError(flag, "Lookup flag \"%s\" already used", {std::string("MarkAttachmentType")});
      attachmentType = true;
      attachmentToken = flag;
      attachmentClass = readClass();
    } else {
      Errors().RaiseSyntaxError(flag, "\"%s\" is not a known lookup flag", {text});
    }
  }
  // The model keeps one class per lookup: an attachment type alone filters
  // the marks as a filtering set of the same class does.
  if (attachmentType && filteringSet)
    Errors().RaiseHint(attachmentToken, std::string("MarkAttachmentType is ignored, as UseMarkFilteringSet is given"));
  else if (attachmentType)
    fFlagFilterClass = attachmentClass;
  if (filteringSet || attachmentType) fLookupFlags |= lfUseMarkFilteringSet;
  // Without a class the bit would promise a filtering set that does not exist. With
  // "IgnoreLigatures MarkAttachmentType @x" and no class x, only lfIgnoreLigatures stays set.
  if (!fFlagFilterClass) fLookupFlags &= static_cast<TOTLFLookupFlags>(~lfUseMarkFilteringSet);
  fWalker.NextExpectType(TOTLFTokenType::ttSemicolon);
}

// Runs over the body one statement at a time; each branch leaves the pivot on the first token of
// the next statement. inBlock tells the closing brace of a subtable from that of the lookup, which
// ends the loop.
void TOTLFDParser::ParseLookupBody() {
  fPairPosFormat1 = false;
  fSectionName.clear();
  bool inBlock = false;
  for (;;) {
    TOTLFDToken* token = Pivot();
    if (token->TokenType() == TOTLFTokenType::ttCurlyBracketClose) {
      if (!inBlock) break;
      Next();
      fSectionName.clear();
      inBlock = false;
      continue;
    }
    if (token->TokenType() != TOTLFTokenType::ttKeyword) Errors().RaiseUnExpectError(token);
    if (token->IsKeyword(TOTLFKeyword::kwSubTable)) {
      if (inBlock) Errors().RaiseSyntaxError(token, std::string("Subtables cannot be nested"));
      TOTLFDToken* nameToken = Next();
      fSectionName.clear();
      if (nameToken->TokenType() == TOTLFTokenType::ttIdentifier) {
        if (!IsOTLFDIdentifier(nameToken->Value()))
          Errors().RaiseSyntaxError(nameToken, "\"%s\" is not a valid subtable name", {nameToken->Value()});
        fSectionName = nameToken->Value();
        fWalker.NextExpectType(TOTLFTokenType::ttCurlyBracketOpen);
      } else if (nameToken->TokenType() == TOTLFTokenType::ttQuotedText) {
        fSectionName = UnquoteInPlace(nameToken);
        // The name is optional: in each accepted form the pivot now stands on the opening brace,
        // and an unnamed subtable keeps the cleared fSectionName.
        fWalker.NextExpectType(TOTLFTokenType::ttCurlyBracketOpen);
      } else if (nameToken->TokenType() != TOTLFTokenType::ttCurlyBracketOpen) {
        Errors().RaiseUnExpectError(nameToken);
      }
      TOTLFDToken* open = Pivot();
      Next();
      if (PivotIs(TOTLFTokenType::ttCurlyBracketClose)) Errors().RaiseWarning(open, std::string("Empty subtable"));
      // The option holds for one subtable, so each new block starts without it.
      fPairPosFormat1 = false;
      inBlock = true;
      continue;
    }
    if (token->IsKeyword(TOTLFKeyword::kwoption)) {
      ParseOption();
      continue;
    }
    if (IsRuleKeyword(token)) {
      // Rules may stand directly in the lookup body as its first section. Once a lookup exists,
      // further rules need a subtable block of their own.
      if (fDeclaredLookup && !inBlock)
        Errors().RaiseSyntaxError(token, std::string("Declaration not allowed outside subtable section"));
      ParseSection();
      continue;
    }
    Errors().RaiseUnExpectError(token);
  }
  // Null when no rule was read, for example when the body holds nothing but an empty subtable.
  if (fDeclaredLookup) {
    // Must come before the filter class is set: it can replace fDeclaredLookup with a ligature
    // lookup, and the class belongs on the final one.
    FinishMarkAttachmentLookup();
    fDeclaredLookup->SetFilterClass(fFlagFilterClass);
  }
}

// Reads "option PairPosFormat1;". ParsePairLookup copies the flag when it makes its subtable, so
// the option has to come before the pair rules. If no identifier follows, the pivot stays on the
// keyword and the comparison below reports it.
void TOTLFDParser::ParseOption() {
  fWalker.NextIfType(TOTLFTokenType::ttIdentifier);
  if (Pivot()->Value() != "PairPosFormat1")
    Errors().RaiseSyntaxError(Pivot(), "\"%s\" is not a known option", {Pivot()->Value()});
  fPairPosFormat1 = true;
  fWalker.NextExpectType(TOTLFTokenType::ttSemicolon);
  Next();
}

void TOTLFDParser::ParseSection() {
  switch (Pivot()->Keyword()) {
    case TOTLFKeyword::kwPos: ParsePositioningLookup(); break;
    case TOTLFKeyword::kwCursive: ParseCursiveLookup(); break;
    case TOTLFKeyword::kwAnchor:
    case TOTLFKeyword::kwMark: ParseMarkAttachmentLookup(); break;
    case TOTLFKeyword::kwSub: ParseSubstitutionLookup(); break;
    default: ParseContextLookup(); break;
  }
}

// Makes sure fDeclaredLookup is a lookup of the given class. The first section creates or finds
// it; later sections pass through if they ask for the same class, which is what lets them
// static_cast fDeclaredLookup.
void TOTLFDParser::PrepareLookup(TLookupClass aClass) {
  if (fDeclaredLookup) {
    if (fDeclaredClass != aClass)
      Errors().RaiseSyntaxError(fLookupNameToken, std::string("Cannot mix different lookup types"));
    return;
  }
  const std::string name = GetNameText(fLookupNameToken);
  TAbstractFeatureSetLookup* lookup = nullptr;
  switch (fParseMode) {
    case TParseMode::pmLookup:
      lookup = fFeatureSet->AddLookup(aClass);
      lookup->SetFlags(fLookupFlags);
      lookup->SetName(name);
      SetDeclarationData(lookup, fLookupNameToken);
      // In this mode the declared lookup is itself the result of the parse, so fLookup follows it.
      fLookup = lookup;
      break;
    case TParseMode::pmFeatureSet:
      lookup = fFeatureSet->Lookups().FindByName(name);
      if (lookup) {
        TCompilerData<TOTLFDToken>& data = GetTypedCompilerData(lookup);
        // An entry without a declaration token has only been referred to so far, as by a context
        // rule placed before this declaration. One that has a token was already declared.
        if (data.DeclToken())
          Errors().RaiseSyntaxError(fLookupNameToken, "Duplicate declaration of lookup \"%s\"", {name});
        data.SetDeclToken(fLookupNameToken);
        lookup->SetFlags(fLookupFlags);
        // A placeholder has no real type; now that the first rule has shown it, a lookup of the
        // right class takes its place.
        if (dynamic_cast<TCompilerLookup*>(lookup) && aClass != &TCompilerLookup::New) {
          TAbstractFeatureSetLookup* concrete = fFeatureSet->AddLookup(aClass);
          ReplacePlaceholder(lookup, concrete);
        }
      } else {
        lookup = fFeatureSet->AddLookup(aClass);
        lookup->SetFlags(fLookupFlags);
        lookup->SetName(name);
        SetDeclarationData(lookup, fLookupNameToken);
      }
      break;
    default: Errors().RaiseInternalError(std::string("Unknown parsemode"));
  }
  fDeclaredLookup = lookup;
  fDeclaredClass = aClass;
}

}  // namespace vc
