// Glyph references and glyph classes of the feature-definition parser.

#include "featurelang/otlfd/otlfd_parser.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "model/utils_loop.h"

namespace vc {

namespace {

// Folds only ASCII letters of aLeft, so aRight must be given in lower case. Both texts must end
// together: "Class0" equals "class0", while "class" and "class01" do not.
bool EqualsIgnoringCase(const std::string& aLeft, const char* aRight) {
  size_t i = 0;
  for (; i < aLeft.size() && aRight[i]; ++i) {
    char c = aLeft[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    if (c != aRight[i]) return false;
  }
  return i == aLeft.size() && !aRight[i];
}

}  // namespace

TGlyphContainer* TOTLFDParser::FindGlyph(const std::string& aName) {
  if (aName == "<delete>") return nullptr;
  TFontContainer* font = fFeatureSet ? fFeatureSet->FontContainer() : nullptr;
  TGlyphContainer* glyph = nullptr;
  // An exact glyph name wins over the other readings: in a font with a glyph named "12", that
  // glyph is returned and index 12 is not tried. Without a feature set there is no font, and every
  // name except "<delete>" ends in a report.
  if (font && font->GlyphByName(aName, glyph) && glyph) return glyph;
  glyph = nullptr;
  int32_t code = -1;
  // A name that parses as a code point is settled here, found or not; it never falls through to
  // the glyph index.
  if (TryParseUniName(aName, code)) {
    if (font && font->GlyphByCodepoint(static_cast<uint32_t>(code), glyph) && glyph) return glyph;
    ReportNotFound(aName, TNotFoundKind::nfCodepointNotFound, false);
    return nullptr;
  }
  int32_t index = -1;
  if (TryParseGlyphId(aName, index)) {
    if (font && font->ValidGlyphId(index)) return font->Items(index);
    ReportNotFound(aName, TNotFoundKind::nfGlyphIndexNotFound, false);
    return nullptr;
  }
  ReportNotFound(aName, TNotFoundKind::nfGlyphNotFound, false);
  return nullptr;
}

TGlyphClass* TOTLFDParser::ReadGlyphOperand(bool aAllowClass0) {
  TOTLFDToken* token = Pivot();
  switch (token->TokenType()) {
    case TOTLFTokenType::ttAt: {
      // Kept because Next moves the pivot on to the name, while the class 0 error is placed at the
      // "@".
      TOTLFDToken* at = token;
      TOTLFDToken* name = Next();
      if (name->TokenType() == TOTLFTokenType::ttQuotedText) UnquoteInPlace(name);
      TGlyphClass* found = GetGlyphClass(name->Value(), false);
      if (!found) return nullptr;
      const bool isClass0 = found == fFeatureSet->GlyphClasses().Class0();
      if (isClass0 && !aAllowClass0) Errors().RaiseSyntaxError(at, std::string("Class0 reference not allowed here"));
      if (fParseMode == TParseMode::pmFeatureSet && !isClass0) MarkReferenced(found, name);
      return found;
    }
    case TOTLFTokenType::ttQuotedText:
      UnquoteInPlace(token);
      return GetGlyphClassOfGlyph(token->Value());
    case TOTLFTokenType::ttIdentifier:
      return GetGlyphClassOfGlyph(token->Value());
    default:
      Errors().RaiseUnExpectError(token);
  }
}

void TOTLFDParser::ParseGroupDeclaration() {
  Errors().RaiseHint(Pivot(), std::string("Use of keyword \"group\" is deprecated. Use \"class\" instead."));
  // The pivot may stand on either keyword, as the declaration reader begins by stepping past it.
  ParseClassDeclaration();
}

void TOTLFDParser::ParseClassDeclaration() {
  fWalker.NextExpectType(TOTLFTokenType::ttAt);
  const std::string name = NextName();
  TOTLFDToken* nameToken = Pivot();
  // The name is already unquoted here, so a quoted "CLASS0" is refused as well.
  if (EqualsIgnoringCase(name, "class0"))
    Errors().RaiseSyntaxError(nameToken, std::string("Class 0 is a system class and cannot be user-defined"));
  fWalker.NextExpectType(TOTLFTokenType::ttBracketOpen);
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  // This test must come before ForceByName, which puts the name into the list.
  if (classes.GetClassByName(name)) Errors().RaiseSyntaxError(nameToken, "Duplicate declaration of class %s", {name});
  // The class is listed before its glyphs are read, so its own list can refer to it.
  TGlyphClass* glyphClass = classes.ForceByName(name);
  SetDeclarationData(glyphClass, nameToken);
  ParseGlyphList(*glyphClass);
  CheckDeclaredClass(*glyphClass, nameToken);
  fWalker.NextExpectType(TOTLFTokenType::ttSemicolon);
}

void TOTLFDParser::ParseGlyphList(TGlyphClass& aClass) {
  for (;;) {
    // A list without its closing bracket ends with "Unexpected EOF" from this step, so the loop
    // cannot run on past the text.
    TOTLFDToken* token = Next();
    switch (token->TokenType()) {
      case TOTLFTokenType::ttBracketClose:
        return;
      case TOTLFTokenType::ttAt: {
        TOTLFDToken* name = Next();
        if (name->TokenType() == TOTLFTokenType::ttQuotedText) UnquoteInPlace(name);
        else fWalker.CheckPivotType(TOTLFTokenType::ttIdentifier);
        const TGlyphClass* found = GetGlyphClass(name->Value(), false);
        // An unknown class that was only warned about adds nothing, and the list goes on.
        if (found) aClass.AddByClass(*found);  // copies first: a class may name itself
        break;
      }
      // A dash met where an entry could start is skipped. In "A - C - E" the range A to C is read
      // first, then the second dash is passed over and E is added as a single glyph.
      case TOTLFTokenType::ttDash:
        break;
      default: {
        const std::string first = GetNameText(token);
        TGlyphContainer* firstGlyph = FindGlyph(first);
        // Only peeks, so that without a dash the pivot stays on this glyph and the next round
        // begins with the token after it.
        const TOTLFDToken* after = fWalker.PeekNext();
        if (!after || after->TokenType() != TOTLFTokenType::ttDash) {
          if (firstGlyph) aClass.Glyphs().Add(firstGlyph);
          break;
        }
        Next();  // the dash
        const TOTLFDToken* end = fWalker.PeekNext();
        if (end && end->TokenType() == TOTLFTokenType::ttBracketClose) {
          // A dash before the closing bracket stands alone; the bracket
          // still ends the list.
          if (firstGlyph) aClass.Glyphs().Add(firstGlyph);
          break;
        }
        const std::string last = GetNameText(Next());
        TGlyphContainer* lastGlyph = FindGlyph(last);
        // When one end names no glyph the whole range is dropped, including the end that was
        // found.
        if (!firstGlyph || !lastGlyph) break;
        const TLoopInfo loop = GetLoopInfo(first, last);
        // Ends that form no series, or that run downwards, add nothing and raise no error here.
        if (loop.vLoopType == TLoopType::ltNone || loop.vLast < loop.vFirst) break;
        // The range runs over names and not over the order of glyphs in the font. Both ends are
        // included, so equal ends give one glyph. Each name is looked up on its own: where a
        // missing glyph is just a warning, a gap leaves out that glyph and the rest are still
        // added.
        for (int32_t value = loop.vFirst; value <= loop.vLast; ++value)
          if (TGlyphContainer* glyph = FindGlyph(loop.NameOf(value))) aClass.Glyphs().Add(glyph);
        break;
      }
    }
  }
}

}  // namespace vc
