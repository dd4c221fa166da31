// Lookup definitions of the VOLT parser: the header (flags, mark
// filtering, direction, reversal), the contexts, the lookup a body fills,
// the chained context lookup that calls a body with contexts, and the
// joining of split lookups after the parse.

#include <algorithm>
#include <memory>

#include "featurelang/framework/otlf_compiler_utils.h"
#include "featurelang/volt/volt_parser.h"
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/lookups/otlf_gsub_single.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_glyphclass.h"

namespace vc {

namespace {

// Compares the last four characters without regard to ASCII case: "kern_REF" matches, while "ref"
// is too short. The suffix marks the body of a contextual lookup.
bool EndsWithRef(const std::string& aName) {
  if (aName.size() < 4) return false;
  std::string tail = aName.substr(aName.size() - 4);
  for (char& c : tail)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  return tail == "_ref";
}

}  // namespace

// A lookup without contexts ends up as one lookup, the body. With contexts there are two: the
// context lookup takes the declared name and the body the name with "_ref", and
// FinishContextLookup then links them.
void TVOLTParser::ParseLookupDefinitions() {
  do {
    fDeviceWarned = false;
    fWalker.NextExpectType(TVoltTokenType::ttQuotedText);
    TVOLTToken* nameToken = Pivot();
    TOTLFLookupFlags flags = 0;
    TGlyphClass* markAttachClass = nullptr;
    TGlyphClass* filterClass = nullptr;
    bool reversal = false;
    ParseLookupHeader(flags, markAttachClass, filterClass, reversal);
    // A plain group filters the marks as a mark glyph set does when no set
    // is named (the binary reader reads attachment classes so too).
    if (!filterClass) filterClass = markAttachClass;
    bool hasContext = false;
    TAbstractContextBaseLookup* contextLookup = nullptr;
    // Must run before the name token is changed below: the context lookup is created under the
    // plain name, and the name of the called lookup is derived from it.
    ParseContexts(nameToken, flags, hasContext, contextLookup);
    fWalker.NextExpectKeyword();
    if (hasContext) {
      // The body parsers receive this token, so the body is declared under the name that the
      // context rules already call. "kern" becomes "kern_ref", for which ParseContexts has left a
      // placeholder.
      nameToken->SetValue(nameToken->Value() + "_ref");
      contextLookup->SetFilterClass(filterClass);
    }
    TAbstractFeatureSetLookup* body = nullptr;
    if (Pivot()->IsKeyword(TVOLTKeyword::kwAsSubstitution))
      body = ParseSubstitution(nameToken, flags);
    else if (Pivot()->IsKeyword(TVOLTKeyword::kwAsPosition))
      body = ParsePosition(nameToken, flags);
    else
      Errors().RaiseExpectError(Pivot(), std::string("AS_SUBSTITUTION or AS_POSITION"));
    if (body) {
      // Body and context lookup get the same flags and filter class, so both pass over the same
      // glyphs when matching.
      body->SetFilterClass(filterClass);
      if (hasContext) FinishContextLookup(body, contextLookup, reversal);
    }
    CheckAbort();
  } while (fWalker.NextIfKeyword(TVOLTKeyword::kwDefLookup));
}

// The parts are read in a fixed order: base, marks, direction, then the optional REVERSAL and
// COMMENTS. PROCESS_BASE, PROCESS_MARKS and LTR are the defaults and set no flag; they only have
// to be present.
void TVOLTParser::ParseLookupHeader(TOTLFLookupFlags& aFlags, TGlyphClass*& aMarkAttachClass,
                                    TGlyphClass*& aFilterClass, bool& aReversal) {
  aFlags = 0;
  aMarkAttachClass = nullptr;
  aFilterClass = nullptr;
  aReversal = false;
  // An unknown name gives null, which leaves the output class unset. A class that is found is
  // marked as referenced, or CheckClasses would report it as unused.
  const auto findClass = [&](TVOLTToken* aToken, const std::string& aName) -> TGlyphClass* {
    TGlyphClass* found = GetGlyphClass(aName, false);
    if (found) MarkReferenced(found, aToken);
    return found;
  };
  fWalker.NextExpectKeyword();
  if (Pivot()->IsKeyword(TVOLTKeyword::kwSkipBase)) aFlags |= lfIgnoreBaseGlyphs;
  else if (!Pivot()->IsKeyword(TVOLTKeyword::kwProcessBase))
    Errors().RaiseExpectError(Pivot(), std::string("PROCESS_BASE or SKIP_BASE"));
  fWalker.NextExpectKeyword();
  if (Pivot()->IsKeyword(TVOLTKeyword::kwSkipMarks)) {
    aFlags |= lfIgnoreMarks;
  } else if (Pivot()->IsKeyword(TVOLTKeyword::kwProcessMarks)) {
    // ALL has an empty branch because it changes nothing but must be consumed, or the DIRECTION
    // check below would meet it. With none of these forms present, no flag or class is set and all
    // marks are processed.
    if (fWalker.NextIfKeyword(TVOLTKeyword::kwMarkGlyphSet)) {
      fWalker.NextExpectType(TVoltTokenType::ttQuotedText);
      aFilterClass = findClass(Pivot(), Pivot()->Value());
    } else if (fWalker.NextIfKeyword(TVOLTKeyword::kwAll)) {
    } else if (fWalker.NextIfKeyword(TVOLTKeyword::kwNone)) {
      // The reference parser's spelling of "NONE" without quotes.
      aFlags |= lfIgnoreMarks;
    } else if (fWalker.NextIfType(TVoltTokenType::ttQuotedText)) {
      // The quoted text has three readings: "NONE" ignores marks, "*top" names top as the mark
      // filter class, and "top" names it as the attachment class.
      const std::string& text = Pivot()->Value();
      if (text == "NONE") aFlags |= lfIgnoreMarks;
      else if (!text.empty() && text[0] == '*') aFilterClass = findClass(Pivot(), text.substr(1));
      else aMarkAttachClass = findClass(Pivot(), text);
    }
  } else {
    Errors().RaiseExpectError(Pivot(), std::string("PROCESS_MARKS or SKIP_MARKS"));
  }
  fWalker.NextExpectKeyword(TVOLTKeyword::kwDirection);
  fWalker.NextExpectKeyword();
  if (Pivot()->IsKeyword(TVOLTKeyword::kwRTL)) aFlags |= lfRightToLeft;
  else if (!Pivot()->IsKeyword(TVOLTKeyword::kwLTR)) Errors().RaiseExpectError(Pivot(), std::string("LTR or RTL"));
  aReversal = fWalker.NextIfKeyword(TVOLTKeyword::kwReversal);
  // The comment text is optional and is dropped after reading.
  if (fWalker.NextIfKeyword(TVOLTKeyword::kwComments)) fWalker.NextIfType(TVoltTokenType::ttQuotedText);
}

// Exceptions are read first, then the IN_CONTEXT blocks. An EXCEPT_CONTEXT after an IN_CONTEXT is
// not read here and fails the caller's check for AS_SUBSTITUTION or AS_POSITION.
void TVOLTParser::ParseContexts(TVOLTToken* aNameToken, TOTLFLookupFlags aFlags, bool& aHasContext,
                                TAbstractContextBaseLookup*& aContextLookup) {
  aHasContext = false;
  aContextLookup = nullptr;
  // The lookup is created at the first context that needs a rule, and once only, since
  // PrepareLookup records the name in the order list and rejects a second declaration. If all
  // contexts are empty, aHasContext stays false and the lookup remains a plain one.
  const auto ensureLookup = [&] {
    if (aContextLookup) return;
    aContextLookup =
        dynamic_cast<TAbstractContextBaseLookup*>(PrepareLookup(aNameToken, aFlags, &TCompilerLookupContext::New));
    if (!aContextLookup) Errors().RaiseInternalError(std::string("Context definition without a context lookup"));
    aHasContext = true;
  };
  const auto addRule = [&](TVOLTToken* aToken) -> TContextRule& {
    ensureLookup();
    // Each rule gets a subtable of its own. OpenType tries subtables in order and stops at the
    // first that matches, so the order of the calls to addRule is the priority of the rules.
    auto* subTable = dynamic_cast<TAbstractContextBaseLookupSub*>(aContextLookup->AddSubTable());
    if (!subTable) Errors().RaiseInternalError(std::string("Context definition without a context subtable"));
    SetDeclarationData(subTable, aToken);
    auto* rule = new TContextRule(fFeatureSet);
    subTable->Rules().Add(rule);
    // The rule's place also stands for it where the passes report on the
    // lookups it calls.
    SetDeclarationData(rule, aToken)->SetRefToken(aToken);
    return *rule;
  };
  // The first rule creates the placeholder and later rules find it by name, so all of them call
  // the same lookup. The body declared afterwards takes its place through PrepareLookup.
  const auto calledLookup = [&](TVOLTToken* aToken) {
    const std::string name = aNameToken->Value() + "_ref";
    TAbstractFeatureSetLookup* called = fFeatureSet->Lookups().FindByName(name);
    if (!called) {
      called = AddPlaceholderLookup(name, TCompilerLookupType::cltReference, aToken);
      called->SetFlags(aFlags);
    }
    return called;
  };
  bool exceptions = false, inContexts = false;
  while (fWalker.NextIfKeyword(TVOLTKeyword::kwExceptContext)) {
    TVOLTToken* token = Pivot();
    if (fWalker.NextIfKeyword(TVOLTKeyword::kwEndContext)) continue;
    // An exception rule gets no lookup record: when it matches, nothing is applied and the later
    // subtables are not tried. This is why exceptions must come before the other rules.
    TContextRule& rule = addRule(token);
    exceptions = true;
    ParseContextSides(rule);
  }
  while (fWalker.NextIfKeyword(TVOLTKeyword::kwInContext)) {
    TVOLTToken* token = Pivot();
    // An empty context sets no condition and adds no rule.
    if (fWalker.NextIfKeyword(TVOLTKeyword::kwEndContext)) continue;
    TContextRule& rule = addRule(token);
    inContexts = true;
    TContextSubstTable* record = rule.SubstTables().Add(calledLookup(token), 0);
    SetDeclarationData(record, token);
    ParseContextSides(rule);
  }
  if (exceptions && !inContexts) {
    // Everywhere else the body applies.
    TVOLTToken* token = Pivot();
    // This rule has neither left nor right side and so matches anywhere. With one exception "after
    // a", subtable 0 stops the lookup after a and subtable 1 calls the body in every other place.
    // It must be added last, or it would hide the exceptions.
    TContextRule& rule = addRule(token);
    TContextSubstTable* record = rule.SubstTables().Add(calledLookup(token), 0);
    SetReferenceData(record, token);
  }
}

// Reads until END_CONTEXT; LEFT and RIGHT may each occur several times and add to the same rule.
// Items are parsed outside enum mode, so an ENUM yields one class and takes up one position.
void TVOLTParser::ParseContextSides(TContextRule& aRule) {
  for (;;) {
    fWalker.NextExpectKeyword();
    TGlyphClass* item = nullptr;
    switch (Pivot()->Keyword()) {
      case TVOLTKeyword::kwEndContext: return;
      // LEFT a LEFT b describes the text "a b" before the input. Inserting at the front stores b,
      // a, the order in which OpenType walks back from the input. The right side is already in
      // reading order and is appended.
      case TVOLTKeyword::kwLeft:
        // Nearest glyph first.
        while (ParseGlyphItem(false, item))
          if (item) aRule.BackTrack().Insert(0, item);
        break;
      case TVOLTKeyword::kwRight:
        while (ParseGlyphItem(false, item))
          if (item) aRule.LookAhead().Add(item);
        break;
      default: Errors().RaiseUnExpectError(Pivot());
    }
  }
}

TAbstractFeatureSetLookup* TVOLTParser::PrepareLookup(TVOLTToken* aNameToken, TOTLFLookupFlags aFlags,
                                                      TLookupClass aClass) {
  const std::string name = aNameToken->Value();
  // The name is recorded at the declaration and not at a first reference, so the list follows the
  // order of the definitions in the source.
  fLookupOrderList.push_back(name);
  TAbstractFeatureSetLookup* lookup = fFeatureSet->Lookups().FindByName(name);
  // A lookup that exists without a declaration token was only referred to so far, and this
  // declaration completes it. One that has the token was declared before.
  if (lookup) {
    TCompilerData<TVOLTToken>& data = GetTypedCompilerData(lookup);
    if (data.DeclToken()) Errors().RaiseSyntaxError(aNameToken, "Duplicate declaration of lookup \"%s\"", {name});
    data.SetDeclToken(aNameToken);
    lookup->SetFlags(aFlags);
    // A placeholder must give way to a lookup of the requested class. If the request is itself for
    // TCompilerLookup, the existing object already fits and is kept.
    if (dynamic_cast<TCompilerLookup*>(lookup) && aClass != &TCompilerLookup::New)
      ReplacePlaceholder(lookup, fFeatureSet->AddLookup(aClass));
    return lookup;
  }
  lookup = fFeatureSet->AddLookup(aClass);
  lookup->SetFlags(aFlags);
  lookup->SetName(name);
  SetDeclarationData(lookup, Pivot());
  return lookup;
}

// Without reversal the context lookup stays and receives its input classes from the body. With
// reversal it is replaced by a reverse chaining lookup, which OpenType limits to single
// substitutions.
void TVOLTParser::FinishContextLookup(TAbstractFeatureSetLookup* aBodyLookup,
                                      TAbstractContextBaseLookup* aContextLookup, bool aReversal) {
  if (aBodyLookup->GetItemCount() == 0)
    Errors().RaiseSyntaxError(DeclTokenOf(aBodyLookup), std::string("No context items"));
  if (aReversal) {
    // A body whose kind is still open is resolved first, since the test below recognises only a
    // TGSUBSingleLookup.
    if (aBodyLookup->GetLookupKind() == lkUnknown && dynamic_cast<TCompilerLookup*>(aBodyLookup))
      ResolveSimpleGSUBLookup(aBodyLookup);
    if (!dynamic_cast<TGSUBSingleLookup*>(aBodyLookup)) {
      Errors().RaiseWarning(DeclTokenOf(aBodyLookup),
                            std::string("Reverse Chaining Context does not contain single substitutions - Ignoring"));
      return;
    }
    TAbstractFeatureSetLookup* reverse = fFeatureSet->AddLookup(&TGSUBRevChainingContextLookup::New);
    // Tokens, name, flags, filter class and rules are all taken over while the old context lookup
    // still exists; it is replaced and deleted only after that.
    fCompilerData->Move(aContextLookup, reverse);
    reverse->SetName(aContextLookup->Name());
    reverse->SetFlags(aContextLookup->Flags());
    reverse->SetFilterClass(aContextLookup->FilterClass());
    CopyReverseChainRules(*aContextLookup, *reverse);
    fFeatureSet->ReplaceLookup(aContextLookup, reverse, false, true);
    fFeatureSet->DeleteLookup(aContextLookup);
    return;
  }
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  // The body reports how many input positions it has, and each position becomes one class. With
  // two positions, each rule ends up with two input classes, in the order of the positions.
  const int32_t inputCount = aBodyLookup->ContextInputCount();
  bool warned = false;
  for (int32_t i = 0; i < inputCount; ++i) {
    auto input = std::make_unique<TGlyphClass>(fFeatureSet, TGlyphClassSource::gcsFont);
    if (!aBodyLookup->GetInputClass(i, input.get()))
      Errors().RaiseSyntaxError(Pivot(), std::string("Failed to get input class!"));
    TGlyphClass* glyphClass = input.release();
    // Tokens are set for a class newly taken into the list, so that CheckClasses finds it both
    // declared and referenced. A name is made up only if it has none.
    if (classes.ForceByClass(glyphClass)) {
      SetDeclarationData(glyphClass, Pivot())->SetRefToken(Pivot());
      if (glyphClass->Name().empty()) classes.CreateUniqueContextClassName(glyphClass);
    }
    for (TAbstractFeatureSetLookupSub* sub : aContextLookup->SubTables()) {
      auto* contextSub = dynamic_cast<TAbstractContextBaseLookupSub*>(sub);
      if (!contextSub) continue;
      // This is met again for each input position, so the flag keeps it to one warning per lookup.
      if (contextSub->Rules().Count() == 0) {
        if (!warned) Errors().RaiseWarning(DeclTokenOf(sub), std::string("Context needs at least 1 rule"));
        warned = true;
        continue;
      }
      // The rules share the one class object instead of holding copies.
      for (TContextRule* rule : contextSub->Rules()) rule->Input().Add(glyphClass);
    }
  }
  fFeatureSet->ReplaceLookup(aBodyLookup, aContextLookup, false, true);
}

// The order list holds names, not pointers, so it has to change along with the lookup. The search
// uses the old name and must come before SetName.
void TVOLTParser::RenameLookup(TAbstractFeatureSetLookup* aLookup, const std::string& aNewName) {
  const auto it = std::find(fLookupOrderList.begin(), fLookupOrderList.end(), aLookup->Name());
  if (it != fLookupOrderList.end()) *it = aNewName;
  aLookup->SetName(aNewName);
}

// Joins lookups whose names share the part before a backslash. From "liga\1", "liga\1_ref",
// "liga\2", "kern" the first is renamed "liga", the "_ref" body is left alone, "liga\2" is merged
// and deleted, and "kern" ends the run. Only parts that follow in one run are joined.
void TVOLTParser::MergeSplitLookups() {
  TFeatureSetLookupList& lookups = fFeatureSet->Lookups();
  int32_t i = 0;
  while (i < lookups.Count()) {
    TAbstractFeatureSetLookup* lookup = lookups[i++];
    const std::string name = lookup->Name();
    const size_t slash = name.find('\\');
    if (slash == std::string::npos || EndsWithRef(name)) continue;
    // The prefix keeps the backslash, so "kern\" matches "kern\2" but not "kern2\1".
    const std::string prefix = name.substr(0, slash + 1);
    lookup->MergeWith(lookup);
    RenameLookup(lookup, name.substr(0, slash));
    while (i < lookups.Count()) {
      TAbstractFeatureSetLookup* part = lookups[i];
      if (part->Name().compare(0, prefix.size(), prefix) != 0) break;
      if (EndsWithRef(part->Name())) {
        ++i;
        continue;
      }
      lookup->MergeWith(part);
      // The name is taken out of the order list before the part is deleted, because it is read
      // from the part. The index i stays put after the deletion, as the next lookup moves into
      // that place.
      const auto it = std::find(fLookupOrderList.begin(), fLookupOrderList.end(), part->Name());
      if (it != fLookupOrderList.end()) fLookupOrderList.erase(it);
      fFeatureSet->DeleteLookup(part);
    }
  }
}

}  // namespace vc
