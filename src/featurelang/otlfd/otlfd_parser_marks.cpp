// Mark attachment sections of the feature-definition parser: anchor
// groups of marks and their bases, base marks or ligature components.

#include <memory>

#include "featurelang/otlfd/otlfd_parser.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/lookups/otlf_gpos_marklig.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"
#include "model/glyphcontainer.h"

namespace vc {

namespace {

// Turns groups of mark and base entries into one mark attachment subtable per section. Each group
// has one anchor class: ParseMarkEntries builds the mark class for it and ParseBaseEntries stores
// the anchors of the bases. The groups share one base list, which the first group gathers and
// later groups must repeat in the same order. The entries also decide the mark type of the lookup
// as they are read, and FinishMarkAttachmentLookup moves a ligature lookup to its own class after
// the whole body.
constexpr int64_t kMaxComponent = 255;

}  // namespace

// Turns gathered glyphs into a class of the feature set. Callers must go on with the returned
// pointer: a single glyph gives the class for that glyph, and the gathered one is destroyed.
// Otherwise a name and a declaration place are set only if ForceByClass returns true, and an
// existing name is kept.
TGlyphClass* TOTLFDParser::FinishGatheredClass(std::unique_ptr<TGlyphClass> aClass, TOTLFDToken* aToken,
                                               bool aMarkToBase, bool aBase) {
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  if (aClass->Glyphs().Count() == 1) return classes.ForceByGlyph(aClass->Glyphs()[0]);
  TGlyphClass* finished = aClass.release();
  if (classes.ForceByClass(finished)) {
    if (finished->Name().empty()) classes.CreateUniqueM2XClassName(finished, aMarkToBase, aBase);
    SetDeclarationData(finished, aToken)->SetRefToken(aToken);
  }
  return finished;
}

void TOTLFDParser::ParseMarkAttachmentLookup() {
  PrepareLookup(&TGPOSMarkToXXXLookup::New);
  auto* lookup = static_cast<TGPOSMarkToXXXLookup*>(fDeclaredLookup);
  // Has to be read before AddSubTable, which would make the count at least one.
  const bool firstSubTable = lookup->SubTables().Count() == 0;
  auto* subTable = static_cast<TGPOSMarkToXXXLookupSub*>(lookup->AddSubTable());
  SetDeclarationData(subTable, Pivot());
  std::unique_ptr<TGlyphClass> gathered;
  TOTLFDToken* baseToken = nullptr;
  TGlyphClass* baseClass = nullptr;  // after the first group
  bool firstGroup = true;
  while (!PivotIs(TOTLFTokenType::ttCurlyBracketClose)) {
    TAnchorClass* anchorClass = nullptr;
    if (Pivot()->IsKeyword(TOTLFKeyword::kwAnchor)) {
      TOTLFDToken* nameToken = Next();
      std::string name;
      if (nameToken->TokenType() == TOTLFTokenType::ttIdentifier) name = nameToken->Value();
      else if (nameToken->TokenType() == TOTLFTokenType::ttQuotedText) name = ParseString(nameToken);
      else Errors().RaiseUnExpectError(nameToken);
      anchorClass = fFeatureSet->AnchorClasses().ForceClass(name);
      fWalker.NextExpectType(TOTLFTokenType::ttSemicolon);
      Next();
    } else {
      // A group without an anchor name gets an anchor class of its own.
      anchorClass = fFeatureSet->AnchorClasses().CreateUniqueClass();
    }
    ParseMarkEntries(*subTable, anchorClass);
    if (firstGroup) {
      gathered = std::make_unique<TGlyphClass>(fFeatureSet, TGlyphClassSource::gcsFont);
      baseToken = Pivot();
    }
    ParseBaseEntries(*lookup, firstSubTable, anchorClass, firstGroup ? *gathered : *baseClass, firstGroup);
    if (firstGroup) {
      // Later groups check their bases against the first group's list.
      if (gathered->Glyphs().Count() == 1) {
        baseClass = fFeatureSet->GlyphClasses().ForceByGlyph(gathered->Glyphs()[0]);
        gathered.reset();
      } else {
        // A plain view of the list: gathered keeps ownership while later groups compare against
        // it, so it may be finished only after the loop.
        baseClass = gathered.get();
      }
      firstGroup = false;
    }
  }
  // Null here when the first group had exactly one base, whose class was already settled in the
  // loop.
  if (gathered) baseClass = FinishGatheredClass(std::move(gathered), baseToken, lookup->MarkType() != TMarkType::mtMarkToMark, true);
  if (baseClass) subTable->Bases().Add(baseClass);
}

// Reads the run of mark entries that opens a group; at least one is required. Entries whose glyph
// is not found are still read to their semicolon, and if no glyph is left the subtable gets no
// mark class for this group.
void TOTLFDParser::ParseMarkEntries(TGPOSMarkToXXXLookupSub& aSubTable, TAnchorClass* aAnchorClass) {
  auto marks = std::make_unique<TGlyphClass>(fFeatureSet, TGlyphClassSource::gcsUser);
  TOTLFDToken* classToken = Pivot();
  fWalker.CheckPivotKeyword(TOTLFKeyword::kwMark);
  while (Pivot()->IsKeyword(TOTLFKeyword::kwMark)) {
    Next();
    if (!PivotIs(TOTLFTokenType::ttIdentifier) && !PivotIs(TOTLFTokenType::ttQuotedText))
      fWalker.NextExpectType(TOTLFTokenType::ttIdentifier);
    TGlyphContainer* glyph = FindGlyphAtPivot();
    if (glyph) marks->Glyphs().Add(glyph);
    ParseAnchor(glyph, true, aAnchorClass, 0);
    fWalker.CheckPivotType(TOTLFTokenType::ttSemicolon);
    Next();
  }
  if (marks->Glyphs().Count() == 0) return;
  auto* lookup = static_cast<TGPOSMarkToXXXLookup*>(fDeclaredLookup);
  TGlyphClass* markClass =
      FinishGatheredClass(std::move(marks), classToken, lookup->MarkType() != TMarkType::mtMarkToMark, false);
  aSubTable.Pairs().ForceAnchor(markClass, aAnchorClass);
  aSubTable.Marks().Add(markClass);
}

// Reads the base entries of one group. position counts bases, not entries: it moves on at
// component 1, so further components of a ligature belong to the base before it.
void TOTLFDParser::ParseBaseEntries(TGPOSMarkToXXXLookup& aLookup, bool aFirstSubTable, TAnchorClass* aAnchorClass,
                                    TGlyphClass& aBaseClass, bool aFirstGroup) {
  int32_t position = 0;
  fWalker.CheckPivotKeyword(TOTLFKeyword::kwPos);
  while (Pivot()->IsKeyword(TOTLFKeyword::kwPos)) {
    Next();
    const bool markToMark = aLookup.MarkType() == TMarkType::mtMarkToMark;
    if (Pivot()->IsKeyword(TOTLFKeyword::kwMark)) {
      // Only the first entry of a group in the first subtable can make the
      // lookup mark-to-mark.
      const bool allowed = markToMark || (aFirstSubTable && position == 0);
      if (!allowed) Errors().RaiseUnExpectError(Pivot());
      aLookup.SetMarkType(TMarkType::mtMarkToMark);
      Next();
    } else if (markToMark) {
      fWalker.CheckPivotKeyword(TOTLFKeyword::kwMark);
    }
    TOTLFDToken* glyphToken = Pivot();
    TGlyphContainer* glyph = FindGlyphAtPivot();
    int64_t component = 1;
    if (aLookup.MarkType() != TMarkType::mtMarkToMark) {
      // The first index turns the lookup into a ligature lookup, and from then on each base entry
      // must give one. Entries read before it count as component 1.
      if (fWalker.NextIfKeyword(TOTLFKeyword::kwIndex)) {
        aLookup.SetMarkType(TMarkType::mtMarkToLigature);
        component = NextInteger(1, kMaxComponent);
      } else if (aLookup.MarkType() == TMarkType::mtMarkToLigature) {
        fWalker.NextExpectKeyword(TOTLFKeyword::kwIndex);
      }
    }
    if (glyph) {
      if (aFirstGroup) {
        // Further components repeat a ligature already in the list, so only component 1 adds a
        // glyph.
        if (component == 1) {
          if (aBaseClass.Glyphs().Contains(glyph))
            Errors().RaiseWarning(glyphToken, std::string("Duplicate glyph entry - Ignored"));
          else
            aBaseClass.Glyphs().Add(glyph);
        }
      } else {
        // With entries f_i 1, f_i 2, f_l 1, the position is 0, then 1, then 1. The second entry
        // looks back to index 0 and finds f_i; the third looks at index 1 and finds f_l.
        const int32_t index = component == 1 ? position : position - 1;
        if (index < 0 || index >= aBaseClass.Glyphs().Count()) Errors().RaiseUnExpectError(glyphToken);
        TGlyphContainer* expected = aBaseClass.Glyphs()[index];
        if (expected != glyph)
          Errors().RaiseSyntaxError(glyphToken, "Unexpected glyph \"%s\", expecting \"%s\"",
                                    {glyph->Name(), expected->Name()});
      }
    }
    if (component == 1) ++position;
    fWalker.NextExpectKeyword(TOTLFKeyword::kwMark);
    // Components are written from 1 and stored from 0: component 2 goes to index 1.
    if (glyph) ParseAnchor(glyph, false, aAnchorClass, static_cast<int>(component - 1));
    else SkipAnchor();
    fWalker.CheckPivotType(TOTLFTokenType::ttSemicolon);
    Next();
  }
}

// Called for each declared lookup, so other kinds, and mark lookups without ligature components,
// return here unchanged.
void TOTLFDParser::FinishMarkAttachmentLookup() {
  auto* lookup = dynamic_cast<TGPOSMarkToXXXLookup*>(fDeclaredLookup);
  if (!lookup || lookup->MarkType() != TMarkType::mtMarkToLigature || dynamic_cast<TGPOSMarkToLigatureLookup*>(lookup))
    return;
  // Compared before the move, as fDeclaredLookup can point to a different lookup afterwards;
  // fLookup must then follow it.
  const bool isResult = fLookup == fDeclaredLookup;
  MoveToMarkToLigatureLookup(fDeclaredLookup);
  if (isResult) fLookup = fDeclaredLookup;
  fDeclaredClass = &TGPOSMarkToLigatureLookup::New;
}

}  // namespace vc
