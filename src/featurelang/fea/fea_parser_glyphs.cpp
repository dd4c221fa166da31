// Glyph references, class bodies and glyph sequences of the feature-file
// parser.

#include "featurelang/fea/fea_parser.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"
#include "model/glyphcontainer.h"
#include "model/utils_loop.h"

namespace vc {

// Resolves glyph names, class names and bracketed classes to glyph classes and strings them into
// sequences for the rule parsers. ReadGlyphSequence calls ParseGlyphOrClass for each element,
// which branches to a single glyph, an in-line class or a named one; ParseClassBody fills
// bracketed classes and expands ranges. Token position is shared through the pivot, and
// fLastGlyphName carries the name as written from ParseGlyphName to the range code. Classes either
// belong to the feature set's list or, when the caller asks for a new one, to the unique_ptr it
// passed in.
std::string TFEAParser::StripEscape(const std::string& aText) {
  if (!aText.empty() && aText[0] == '\\') return aText.substr(1);
  return aText;
}

// Only the first character is judged: a leading digit or dot is refused, apart from ".notdef" and
// ".null". So "a.alt" passes while ".alt" and "1a" do not.
bool TFEAParser::IsGlyphNameAllowed(const std::string& aName, bool aWarn) {
  if (aName.empty()) return false;
  if (aName == ".notdef") return true;
  const char first = aName[0];
  if (first != '.' && !(first >= '0' && first <= '9')) return true;
  if (aName == ".null") {
    if (aWarn) Errors().RaiseWarning(Pivot(), std::string("Invalid glyph name, but since it is a very special name, we will accept it."));
    return true;
  }
  return false;
}

// A dash may be part of a name or mark a range. The parts are first joined as far as the dashes
// reach, so "a-b" is tried as one glyph; if the font has none, the pivot returns to "a" and the
// caller meets the dash as a range.
TGlyphContainer* TFEAParser::ParseGlyphName() {
  TFEAToken* first = Pivot();
  const std::string firstName = TokenName(first);
  std::string name = firstName;
  bool joined = false;
  for (const TFEAToken* next = fWalker.PeekNext(); next && next->TokenType() == TFEATokenType::ttDash;
       next = fWalker.PeekNext()) {
    Next();  // the dash
    name += "-" + Next()->Value();
    joined = true;
  }
  if (joined) {
    if (TGlyphContainer* glyph = LookUpGlyph(name)) {
      if (!IsGlyphNameAllowed(name, false)) Errors().RaiseWarning(first, "Invalid glyph name \"%s\"", {name});
      fLastGlyphName = name;
      return glyph;
    }
    // Without this step back the dash and the last name would be swallowed, and ParseClassBody
    // would see no range.
    fWalker.SetPivot(first);
  }
  // Set before the lookup, so the name is available even when the glyph is not found.
  fLastGlyphName = firstName;
  TGlyphContainer* glyph = LookUpGlyph(firstName);
  if (glyph) {
    if (!IsGlyphNameAllowed(firstName, false)) Errors().RaiseWarning(first, "Invalid glyph name \"%s\"", {firstName});
    return glyph;
  }
  return FindGlyph(firstName);
}

// The pointer returned for a new class stays valid only as long as aOwned holds it; otherwise the
// class comes from the feature set's list, and changing it would affect its other users.
TGlyphClass* TFEAParser::ParseSingleGlyph(bool aAsNewClass, std::unique_ptr<TGlyphClass>& aOwned) {
  TGlyphContainer* glyph = ParseGlyphName();
  if (!glyph) return nullptr;
  if (!aAsNewClass) return fFeatureSet->GlyphClasses().ForceByGlyph(glyph);
  aOwned = fFeatureSet->GlyphClasses().AddGlyphClass(TGlyphClassSource::gcsSingle, std::string());
  aOwned->Glyphs().Add(glyph);
  return aOwned.get();
}

TGlyphClass* TFEAParser::ParseInlineClass(bool aAsNewClass, bool aAllowDuplicates,
                                          std::unique_ptr<TGlyphClass>& aOwned) {
  TFEAToken* open = Pivot();
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  std::unique_ptr<TGlyphClass> created = classes.AddGlyphClass(TGlyphClassSource::gcsFont, std::string());
  // The body has to be filled before the search below, which compares the class with the ones
  // already listed.
  ParseClassBody(open, *created, aAllowDuplicates, true);
  if (aAsNewClass) {
    aOwned = std::move(created);
    return aOwned.get();
  }
  TGlyphClass* existing = nullptr;
  // When an equal class is listed, the one just built is discarded on return and the listed one is
  // shared.
  if (classes.FindByClass(created.get(), existing)) return existing;
  // Ownership passes from the unique_ptr to the list here, so the class must not be freed by this
  // method any more.
  TGlyphClass* listed = created.release();
  classes.ForceByClass(listed);
  classes.CreateUniqueContextClassName(listed);
  MarkReferenced(listed, open);
  return listed;
}

TFEAToken* TFEAParser::ReadClassNameToken(bool aRequireIdentifier) {
  const TFEAToken* next = fWalker.PeekNext();
  if (next && next->TokenType() == TFEATokenType::ttQuotedText) {
    TFEAToken* quoted = Next();
    // The parsed string replaces the token's value, so that code reading the name from the token
    // later gets the finished text.
    quoted->SetValue(ParseString(quoted));
    return quoted;
  }
  if (aRequireIdentifier) fWalker.NextExpectType(TFEATokenType::ttIdentifier);
  else Next();
  return Pivot();
}

TGlyphClass* TFEAParser::LookUpNamedClass(const std::string& aName, bool aMustExist) {
  return GetGlyphClass(aName, aMustExist);
}

TGlyphClass* TFEAParser::ParseNamedClassRef(bool aMustExist) {
  return LookUpNamedClass(ParseLabel(), aMustExist);
}

// A true result with a null aClass means NULL was written, while false means a glyph or class was
// not found. Callers must test both, since NULL does not spoil a rule and an unknown name does.
bool TFEAParser::ParseGlyphOrClass(bool aAsNewClass, TFEAToken* aToken, bool aAllowClassRef, bool aAllowClass0,
                                   bool aAllowDuplicates, TGlyphClass*& aClass,
                                   std::unique_ptr<TGlyphClass>& aOwned) {
  aClass = nullptr;
  switch (aToken->TokenType()) {
    case TFEATokenType::ttBracketOpen:
      aClass = ParseInlineClass(aAsNewClass, aAllowDuplicates, aOwned);
      break;
    case TFEATokenType::ttAt: {
      if (!aAllowClassRef) Errors().RaiseSyntaxError(aToken, std::string("Class reference not allowed here"));
      ReadClassNameToken(false);
      TGlyphClass* found = ParseNamedClassRef(false);
      if (!found) break;
      if (!aAllowClass0 && found == fFeatureSet->GlyphClasses().Class0())
        Errors().RaiseSyntaxError(aToken, std::string("Class0 reference not allowed here"));
      // A class copied into a new one is used all the same.
      if (found != fFeatureSet->GlyphClasses().Class0() && fParseMode == TParseMode::pmFeatureSet)
        MarkReferenced(found, aToken);
      if (aAsNewClass) {
        aOwned = fFeatureSet->GlyphClasses().AddGlyphClass(found->Source(), std::string());
        // The glyphs are assigned to a separate class, so the caller can change it without
        // touching the named one.
        aOwned->Glyphs().Assign(found->Glyphs());
        aClass = aOwned.get();
      } else {
        aClass = found;
      }
      break;
    }
    case TFEATokenType::ttKeyword:
      if (!aToken->IsKeyword(TFEAKeyword::kwNULL)) Errors().RaiseUnExpectError(aToken);
      return true;
    case TFEATokenType::ttIdentifier:
      aClass = ParseSingleGlyph(aAsNewClass, aOwned);
      break;
    default:
      Errors().RaiseUnExpectError(aToken);
  }
  return aClass != nullptr;
}

// Names are rebuilt from the running number, so glyphs missing between the two ends are passed
// over and the rest still go in. A range written backwards, or two names that form no series, adds
// nothing.
void TFEAParser::AddRange(TGlyphClass& aClass, const std::string& aFirst, const std::string& aLast) {
  const TLoopInfo loop = GetLoopInfo(aFirst, aLast);
  if (loop.vLoopType == TLoopType::ltNone || loop.vLast < loop.vFirst) return;
  for (int32_t value = loop.vFirst; value <= loop.vLast; ++value) {
    if (TGlyphContainer* glyph = FindGlyph(loop.NameOf(value))) aClass.Glyphs().Add(glyph);
    // Long ranges give the user a chance to stop at numbers divisible by 256.
    if ((value & 0xFF) == 0) CheckAbort();
  }
}

void TFEAParser::ParseClassBody(TFEAToken* aToken, TGlyphClass& aClass, bool aAllowDuplicates, bool aCheckEmpty) {
  for (;;) {
    TFEAToken* token = Next();
    if (token->TokenType() == TFEATokenType::ttBracketClose) break;
    if (token->TokenType() == TFEATokenType::ttAt) {
      TFEAToken* name = ReadClassNameToken(true);
      if (const TGlyphClass* found = LookUpNamedClass(TokenName(name), false))
        aClass.AddByClass(*found);  // copies first: a class may name itself
      continue;
    }
    TGlyphContainer* first = ParseGlyphName();
    // Copied now, because reading the other end of a range overwrites fLastGlyphName.
    const std::string firstName = fLastGlyphName;
    const TFEAToken* after = fWalker.PeekNext();
    if (after && after->IsDash()) {
      Next();  // the dash
      Next();
      TGlyphContainer* last = ParseGlyphName();
      // The names as written: "uni0041 - uni0043" ranges over code points.
      if (first && last) AddRange(aClass, firstName, fLastGlyphName);
      continue;
    }
    if (first) aClass.Glyphs().Add(first);
  }
  // Made after the whole body, since unknown glyphs are left out and a class with written names
  // can still end up with none. An option turns the error into a warning.
  if (aCheckEmpty && aClass.Glyphs().Count() == 0) {
    if (Options().Contains(TOTLFCompilerOption::loMissingGlyphIsWarning))
      Errors().RaiseWarning(aToken, std::string("Class is empty as it does not contain known glyphs"));
    else
      Errors().RaiseSyntaxError(aToken, std::string("Class cannot be empty"));
  }
  // The check covers the expanded class, so a glyph named once and also covered by a range counts
  // as repeated.
  if (!aAllowDuplicates) {
    std::string repeated;
    if (!aClass.GetIsUnique(repeated))
      Errors().RaiseSyntaxError(aToken, "Class does not contain unique glyphs, duplicates are not allowed: " + repeated);
  }
}

bool TFEAParser::ReadGlyphSequence(TGlyphClassReferenceList& aList, bool aAllowDuplicates) {
  aList.Clear();
  // A failed element does not end the loop: the remaining ones are read so that the pivot ends
  // behind the sequence, on the first token that cannot continue it. The caller learns from the
  // result that the list is incomplete.
  bool result = true;
  for (;;) {
    TGlyphClass* glyphClass = nullptr;
    std::unique_ptr<TGlyphClass> owned;
    const bool resolved = ParseGlyphOrClass(false, Pivot(), true, false, aAllowDuplicates, glyphClass, owned);
    // NULL takes neither branch: nothing is added, and the result stays true.
    if (glyphClass) aList.Add(glyphClass);
    else if (!resolved) result = false;
    TFEAToken* next = Next();
    const TFEATokenType type = next->TokenType();
    if (type == TFEATokenType::ttBracketOpen || type == TFEATokenType::ttAt) continue;
    if (type == TFEATokenType::ttIdentifier && IsGlyphNameAllowed(TokenName(next))) continue;
    return result;
  }
}

std::string TFEAParser::ReadLabel() {
  Next();
  return ParseLabel();
}

}  // namespace vc
