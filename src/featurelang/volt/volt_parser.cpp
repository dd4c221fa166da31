// The statement loop of the VOLT parser, glyph-name resolution and the
// passes after the statements.

#include "featurelang/volt/volt_parser.h"

#include <unordered_map>

#include "fontdata/glyph_names.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "model/unique_glyph_name.h"
#include "runtime/utils_numbers.h"

namespace vc {

namespace {

// Folds only A to Z and leaves other bytes alone, so the result does not depend on the locale and
// multi-byte characters stay intact.
std::string FoldAscii(std::string aText) {
  for (char& c : aText)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  return aText;
}

}  // namespace

TVOLTParser::TVOLTParser(TTokenList<TVOLTToken>& aTokens, TCompilerOutputBase& aOutput)
    : TAbstractOTLFParser(aTokens, aOutput), fWalker(aTokens, Errors()) {}

bool TVOLTParser::DoParseLookup(TTokenList<TVOLTToken>& aTokens, TAbstractFeatureSetLookup*& aLookup) {
  (void)aTokens;
  (void)aLookup;
  Errors().RaiseInternalError(std::string("Compiling single lookups is not supported for VOLT scripts"));
}

bool TVOLTParser::DoParseFeatureSet(TTokenList<TVOLTToken>& aTokens, TOpenTypeFeatureSet& aFeatureSet) {
  (void)aTokens;
  fEnumCount = 0;
  fEnumLevel = 0;
  // One-glyph classes are found through the glyph-index table while the
  // statements are read.
  TGlyphClassList& classes = aFeatureSet.GlyphClasses();
  classes.BeginFastGlyphId();
  // The destructor ends the fast look-up on every way out of the method, including an exception
  // thrown while a statement is read.
  struct TEnd {
    TGlyphClassList& Classes;
    ~TEnd() { Classes.EndFastGlyphId(); }
  } end{classes};
  fWalker.NextCheckEOF();
  for (;;) {
    fWalker.CheckPivotKeyword();
    ParseStatement();
    CheckAbort();
    UpdateProgress(fWalker.GetProgress());
    // ParseStatement leaves the pivot on the last token of its block, so this matches only the
    // closing END statement. A text that simply runs out of tokens ends the loop through Next
    // instead.
    if (Pivot()->IsKeyword(TVOLTKeyword::kwEnd)) break;
    if (!fWalker.Next()) break;
  }
  // Groups defined after the last lookup block are complete too.
  FlattenClasses();
  CheckClasses();
  MergeSplitLookups();
  if (aFeatureSet.Scripts().Count() > 0) ApplyLinkerData();
  return true;
}

void TVOLTParser::ParseStatement() {
  switch (Pivot()->Keyword()) {
    case TVOLTKeyword::kwDefGlyph: ParseGlyphDefinitions(); break;
    case TVOLTKeyword::kwDefScript: ParseScriptDefinition(); break;
    case TVOLTKeyword::kwDefGroup: ParseGroupDefinitions(); break;
    case TVOLTKeyword::kwDefLookup:
      // Lookup items work with the glyphs of a group, so the groups read so far must have their
      // sub-classes resolved before a lookup refers to them.
      FlattenClasses();
      ParseLookupDefinitions();
      break;
    case TVOLTKeyword::kwDefAnchor: ParseAnchorDefinitions(); break;
    case TVOLTKeyword::kwEnd: break;
    case TVOLTKeyword::kwGridPPEM:
    case TVOLTKeyword::kwPresentationPPWM:
    case TVOLTKeyword::kwPositioningPPWM:
    case TVOLTKeyword::kwCMAPFormat:
    case TVOLTKeyword::kwCompilerUseExtensionLookups:
    case TVOLTKeyword::kwCompilerUsePairPosFormat2:
    case TVOLTKeyword::kwDoNotTouchCMAP: SkipSettings(); break;
    default: Errors().RaiseUnExpectError(Pivot());
  }
}

void TVOLTParser::SkipSettings() {
  // Stops in front of the first token that is not data, so a setting without any value consumes
  // nothing more than its keyword.
  while (fWalker.NextIfType(TVoltTokenType::ttData)) {
  }
}

int32_t TVOLTParser::ReadBoundedInt(TVOLTToken* aToken, int32_t aMin, int32_t aMax) {
  int32_t value = 0;
  if (!TryStrToInt(Pivot()->Value(), value)) Errors().RaiseUnExpectError(Pivot());
  if (value < aMin || value > aMax) Errors().RaiseSyntaxError(aToken, "Value out of bounds (%d..%d)", {aMin, aMax});
  return value;
}

TGlyphContainer* TVOLTParser::FindGlyph(const std::string& aName) {
  TFontContainer* font = fFeatureSet ? fFeatureSet->FontContainer() : nullptr;
  TVOLTLinkerEntry* entry = nullptr;
  if (font && !fVOLTOptions.Contains(TVOLTParserOption::vpoUseGlyphIds)) {
    TGlyphContainer* glyph = nullptr;
    // A font glyph of that name wins over a declaration of the same name, even if the
    // declaration's Unicode value points to another glyph.
    if (font->GlyphByName(aName, glyph) && glyph) return glyph;
    if (fLinkerData.FindByVoltName(aName, entry)) {
      if (entry->Glyph()) return entry->Glyph();
      if (entry->VoltUnicode != 0 && font->GlyphByCodepoint(entry->VoltUnicode, glyph) && glyph) {
        // Keeping the match spares the next look-up the search, and ApplyLinkerData passes over
        // declarations that have no glyph.
        fLinkerData.SetGlyph(entry, glyph);
        return glyph;
      }
    }
  } else if (font && fLinkerData.FindByVoltName(aName, entry)) {
    // With vpoUseGlyphIds the font's own glyph names are not consulted, so a name without a
    // declaration is reported even when the font has a glyph called that.
    if (entry->Glyph()) return entry->Glyph();
    if (font->ValidGlyphId(entry->VoltGlyphId)) {
      if (TGlyphContainer* glyph = font->Items(entry->VoltGlyphId)) {
        fLinkerData.SetGlyph(entry, glyph);
        return glyph;
      }
    }
  }
  ReportNotFound(aName, TNotFoundKind::nfGlyphNotFound, false);
  return nullptr;
}

TGlyphClass* TVOLTParser::GetGroupByName(const std::string& aName) const {
  if (fVOLTOptions.Contains(TVOLTParserOption::vpoCaseSensitive)) {
    if (aName == "class0") return fFeatureSet->GlyphClasses().Class0();
    const auto it = fClassByName.find(aName);
    return it == fClassByName.end() ? nullptr : it->second;
  }
  const auto it = fClassByFoldedName.find(FoldAscii(aName));
  return it == fClassByFoldedName.end() ? nullptr : it->second;
}

TGlyphClass* TVOLTParser::AddClass(TGlyphClassSource aSource, const std::string& aName) {
  // The unique_ptr gives up the class here because the list receives it as a raw pointer on the
  // next line.
  TGlyphClass* glyphClass = fFeatureSet->GlyphClasses().AddGlyphClass(aSource, aName).release();
  fFeatureSet->GlyphClasses().Add(glyphClass);
  IndexClassName(glyphClass);
  return glyphClass;
}

void TVOLTParser::IndexClassName(TGlyphClass* aClass) {
  // Anonymous classes are entered once they are named.
  if (aClass->Name().empty()) return;
  // The first class keeps a key. After "Caps" and "CAPS" the exact index holds both, while the
  // folded index holds one key, "caps", for the first of them.
  fClassByName.try_emplace(aClass->Name(), aClass);
  fClassByFoldedName.try_emplace(FoldAscii(aClass->Name()), aClass);
}

TVOLTToken* TVOLTParser::DeclTokenOf(const TObjectExData* aObject) const {
  // The typed accessor below is used only once the cast has shown that the user data really is
  // compiler data.
  if (!aObject || !dynamic_cast<TCompilerDataBase*>(aObject->UserData())) return nullptr;
  return GetTypedCompilerData(aObject).DeclToken();
}

void TVOLTParser::CheckGlyphClasses() {
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  for (TGlyphClass* glyphClass : classes) {
    if (FoldAscii(glyphClass->Name()) != "class0") continue;
    glyphClass->SetName(std::string());
    classes.CreateUniqueAutoClassName(glyphClass, "class");
  }
}

void TVOLTParser::ApplyLinkerData() {
  if (!fFontChanges) return;
  TFontContainer* font = fFeatureSet->FontContainer();
  if (!font) return;
  const bool copyNames = fVOLTOptions.Contains(TVOLTParserOption::vpoCopyGlyphNames);
  // The names the font will have after the renames recorded so far: how
  // many glyphs hold each, and each renamed glyph's new name.
  std::unordered_map<std::string, int32_t> holders;
  std::unordered_map<const TGlyphContainer*, std::string> renamed;
  if (copyNames)
    for (int32_t i = 0; i < font->Count(); ++i) ++holders[font->Items(i)->Name()];
  for (int32_t i = 0; i < fLinkerData.Count(); ++i) {
    const TVOLTLinkerEntry* entry = fLinkerData[i];
    TGlyphContainer* glyph = entry->Glyph();
    if (!glyph) continue;
    if (copyNames) {
      // When no valid name can be made from the VOLT name the glyph is not renamed, but its type
      // and component count are still recorded below.
      const std::string valid = MakeValidGlyphName(entry->VoltName());
      if (!valid.empty()) {
        auto current = renamed.find(glyph);
        // The glyph gives up its present name before a new one is sought, so that it does not
        // clash with itself. For a glyph "a" declared as "a" the count goes from 1 to 0, "a" is
        // free, and the count returns to 1. If two declarations share a glyph, the second gives up
        // the name recorded for the first.
        --holders[current == renamed.end() ? glyph->Name() : current->second];
        const std::string name = UniqueGlyphName(valid, [&](const std::string& aCandidate) {
          // Names that were given up stay in the map with a count of 0, so being present is not
          // enough to make a name taken.
          const auto it = holders.find(aCandidate);
          return it != holders.end() && it->second > 0;
        });
        // Later declarations see this name as taken. Renames follow the list order, so a name
        // still held by a glyph further down is not free yet, even if that glyph is about to lose
        // it.
        ++holders[name];
        renamed[glyph] = name;
        if (name != entry->VoltName())
          Errors().RaiseWarning(DeclTokenOf(entry), "Glyph name \"%s\" changed to \"%s\"", {entry->VoltName(), name});
        fFontChanges->SetGlyphName(glyph, name);
      }
    }
    // Recorded for every matched declaration, so one without a type or component count records
    // gotUnassigned and 0.
    fFontChanges->SetGlyphType(glyph, entry->VoltType);
    fFontChanges->SetLigatureCount(glyph, entry->Components);
  }
}

}  // namespace vc
