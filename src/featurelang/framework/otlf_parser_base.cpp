// The layout parser base: entry-point passes, glyph and class look-up with
// "not found" reports, string literals, progress and the checks of new
// rules.

#include "featurelang/framework/otlf_parser_base.h"

#include <algorithm>

#include "layout/lookups/otlf_gpos_marklig.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "layout/otlf_lookuptypes.h"
#include "layout/otspec_features.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "variation/font_masters.h"

namespace vc {

namespace {

// The cast keeps bytes above 127, such as the parts of a UTF-8 character, from counting as blank:
// where char is signed, byte 0xC3 is -61 and would compare below the space.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

TGlyphContainer* TAbstractOTLFParser<void>::FindGlyph(const std::string& aName) {
  // The pointer stays null both when there is no font to search and when the font lacks the name,
  // so both cases end in the same report.
  TGlyphContainer* glyph = nullptr;
  TFontContainer* font = fFeatureSet ? fFeatureSet->FontContainer() : nullptr;
  if (font) font->GlyphByName(aName, glyph);
  if (!glyph) ReportNotFound(aName, TNotFoundKind::nfGlyphNotFound, false);
  return glyph;
}

TGlyphClass* TAbstractOTLFParser<void>::GetGlyphClassOfGlyph(const std::string& aName) {
  TGlyphContainer* glyph = FindGlyph(aName);
  // A null glyph has already been reported by FindGlyph, so it is passed on without a second
  // message.
  return glyph ? fFeatureSet->GlyphClasses().ForceByGlyph(glyph) : nullptr;
}

TGlyphClass* TAbstractOTLFParser<void>::GetGlyphClass(const std::string& aName, bool aForceError) {
  TGlyphClass* found = fFeatureSet->GlyphClasses().GetClassByName(aName);
  if (!found) ReportNotFound(aName, TNotFoundKind::nfClassNotFound, aForceError);
  return found;
}

void TAbstractOTLFParser<void>::ReportUnknownTag(const TAbstractToken* aToken, const char* aFormat,
                                                 const std::string& aText) {
  if (Options().Contains(TOTLFCompilerOption::loUnknownTagIsHint))
    fErrors->RaiseHint(aToken, aFormat, {aText});
  else
    fErrors->RaiseWarning(aToken, aFormat, {aText});
}

uint32_t TAbstractOTLFParser<void>::ConvertTag(const TAbstractToken* aToken, const std::string& aText,
                                               const char* aInvalidFormat) {
  uint32_t tag = 0;
  if (!TryStringToLayoutTag(aText, tag)) fErrors->RaiseSyntaxError(aToken, aInvalidFormat, {aText});
  return tag;
}

void TAbstractOTLFParser<void>::ReportNotFound(const std::string& aName, TNotFoundKind aKind, bool aForceError) {
  const char* format = "";
  bool mayWarn = true;
  switch (aKind) {
    case TNotFoundKind::nfInvalidClassName:
      format = "\"%s\" is not a valid class name";
      mayWarn = false;
      break;
    case TNotFoundKind::nfClassNotFound:
      format = "Class \"%s\" not found";
      break;
    case TNotFoundKind::nfGlyphNotFound:
      format = "Glyph \"%s\" not found";
      break;
    case TNotFoundKind::nfInvalidCodepoint:
      format = "\"%s\" is not a valid codepoint";
      mayWarn = false;
      break;
    case TNotFoundKind::nfCodepointNotFound:
      format = "Codepoint \"%s\" not found";
      break;
    case TNotFoundKind::nfGlyphIndexNotFound:
      format = "Glyph index \"%s\" not found";
      break;
  }
  TAbstractToken* at = GetCurrentToken();
  // An option can only soften a "not found" kind, and aForceError overrides that option. The
  // warning goes to the output directly and the caller carries on with a null result.
  if (mayWarn && !aForceError && fOptions.Contains(TOTLFCompilerOption::loMissingGlyphIsWarning)) {
    fErrors->Output().AddWarning(at, format, {aName});
    return;
  }
  fErrors->RaiseSyntaxError(at, format, {aName});
}

std::string TAbstractOTLFParser<void>::ParseString(const TAbstractToken* aToken) {
  const std::string& text = aToken->Value();
  // The length comes first because back() needs a non-empty text. A lone quote is also its own
  // last character, so it would pass the closing-quote test and leave end (0) below begin (1).
  if (text.size() <= 1) fErrors->RaiseUnExpectError(aToken);
  if (text.back() != '"') fErrors->RaiseSyntaxError(aToken, std::string("Unterminated string"));
  // Trims inside the quotes by moving two bounds towards each other. For a five-character token of
  // quote, blank, a, blank, quote, begin goes from 1 to 2 and end from 4 to 3, which leaves "a".
  // With nothing but blanks the bounds meet and the value is empty. The first character is dropped
  // untested, so the token must start with a quote.
  size_t begin = 1, end = text.size() - 1;
  while (begin < end && IsBlankOrControl(text[begin])) ++begin;
  while (end > begin && IsBlankOrControl(text[end - 1])) --end;
  std::string value = text.substr(begin, end - begin);
  if (value.empty()) fErrors->RaiseWarning(aToken, std::string("Empty string"));
  return value;
}

void TAbstractOTLFParser<void>::UpdateProgress(int aPercentage) {
  if (aPercentage == fLastProgress) return;
  // Stored before the handler runs and also when none is set, so a handler attached later does not
  // get the current percentage again.
  fLastProgress = aPercentage;
  if (fOnUpdateProgress) fOnUpdateProgress(nullptr, "Parsing", aPercentage);
}

void TAbstractOTLFParser<void>::CheckPairOverlap(const TAbstractToken* aToken, const TGPOSPairLookupSub& aSubTable,
                                                 const TGPOSPair& aPair) {
  // Class overlap matters only where the subtable is stored by classes; a format 1 subtable lists
  // glyph pairs and may name a glyph in many of them.
  if (aSubTable.PairPosFormat1()) return;
  for (const TGPOSPair* p : aSubTable.Items()) {
    const TGlyphClass* newFirst = aPair.ClassFirst();
    const TGlyphClass* newSecond = aPair.ClassSecond();
    // A class definition gives a glyph one class per side, so classes on the same side must match
    // or share nothing. With {A,B} already used first, another {A,B} or a {C,D} passes, while
    // {B,C} is reported because of B. A pair without a class on this side is passed over.
    if (newFirst && p->ClassFirst() && !newFirst->Matches(*p->ClassFirst()) && newFirst->OverlapsWith(*p->ClassFirst())) {
      fErrors->RaiseWarning(aToken, "Class overlap detected in first of pair \"%s\", \"%s\"",
                            {newFirst->DisplayName(), p->ClassFirst()->DisplayName()});
      return;
    }
    if (newSecond && p->ClassSecond() && !newSecond->Matches(*p->ClassSecond()) &&
        newSecond->OverlapsWith(*p->ClassSecond())) {
      fErrors->RaiseWarning(aToken, "Class overlap detected in second of pair \"%s\", \"%s\"",
                            {newSecond->DisplayName(), p->ClassSecond()->DisplayName()});
      return;
    }
  }
}

TOTGPOSValue& TAbstractOTLFParser<void>::DefaultMasterValue(TGPOSValueLayers& aLayers) {
  // Unlike FindGlyph, this does not test for a missing font, so the feature set must have its font
  // container.
  return aLayers.AddMaster(fFeatureSet->FontContainer()->FontMasters().DefaultMaster())->Value();
}

void TAbstractOTLFParser<void>::MoveToMarkToLigatureLookup(TAbstractFeatureSetLookup*& aLookup) {
  auto* lookup = dynamic_cast<TGPOSMarkToXXXLookup*>(aLookup);
  // The last test makes a repeated call harmless: a lookup that already has the ligature class is
  // left as it is. A null aLookup ends here too, since the cast gives null.
  if (!lookup || lookup->MarkType() != TMarkType::mtMarkToLigature || dynamic_cast<TGPOSMarkToLigatureLookup*>(lookup))
    return;
  TAbstractFeatureSetLookup* ligature = fFeatureSet->AddLookup(&TGPOSMarkToLigatureLookup::New);
  for (TAbstractFeatureSetLookupSub* sub : lookup->SubTables()) {
    auto* from = static_cast<TGPOSMarkToXXXLookupSub*>(sub);
    auto* to = static_cast<TGPOSMarkToXXXLookupSub*>(ligature->AddSubTable(from->Name()));
    // The tokens must move before ReplacePlaceholder deletes the old lookup, or messages about the
    // new subtable would have no place to point to. A subtable without compiler data is no error
    // here; Move then changes nothing.
    fCompilerData->Move(from, to);
    for (TGlyphClass* bases : from->Bases()) to->Bases().Add(bases);
    for (TGlyphClass* marks : from->Marks()) to->Marks().Add(marks);
    // The pairs carry over only a mark class and an anchor class, so the bases need their own loop
    // above.
    for (TMarkBaseSetAnchorPair* pair : from->Pairs()) to->Pairs().ForceAnchor(pair->MarkClass(), pair->AnchorClass());
  }
  // Deletes the old lookup, so neither lookup nor its subtables may be used after this call.
  ReplacePlaceholder(aLookup, ligature);
}

bool TAbstractOTLFParser<void>::CheckEmptySubstitution(const TAbstractToken* aToken, const TGSUBSimpleItem& aItem) {
  // Counts glyphs, not classes, so an input made only of empty classes is empty as well. The item
  // is rejected either way; only the severity depends on whether the output has glyphs.
  if (aItem.Input().GetTotalGlyphCount() > 0) return false;
  if (aItem.Output().GetTotalGlyphCount() > 0)
    fErrors->RaiseWarning(aToken, std::string("Incomplete substitution declaration"));
  else
    fErrors->RaiseHint(aToken, std::string("Empty substitution declaration"));
  return true;
}

bool TAbstractOTLFParser<void>::CheckUselessSubstitution(const TAbstractToken* aToken, const TGSUBSimpleItem& aItem) {
  if (aItem.Output().GetTotalGlyphCount() == 0) {
    fErrors->RaiseHint(aToken, std::string("Glyph deletion is not recommended"));
    // A deletion gets a hint but is still added, hence false.
    return false;
  }
  if (aItem.Input().Matches(aItem.Output())) {
    fErrors->RaiseWarning(aToken, "Possible useless entry as input and output are the same: " + aItem.Input().Description());
    return true;
  }
  return false;
}

bool TAbstractOTLFParser<void>::CheckSimpleItem(const TAbstractToken* aToken, const TAbstractGSUBSimpleLookupSub& aSubTable,
                                                const TGSUBSimpleItem& aItem, bool aIgnoreSingleDuplicates) {
  // The emptiness check must run first: the second one takes an empty output for a deletion, which
  // holds only if the input has glyphs. The short circuit also limits a rejected item to one
  // message.
  if (CheckEmptySubstitution(aToken, aItem) || CheckUselessSubstitution(aToken, aItem)) return true;
  // With the flag set, a second single rule for the same glyph gets through, while a repeated
  // ligature input is still rejected below.
  if (aIgnoreSingleDuplicates && aItem.ItemType() == TGSUBSimpleItemType::sitSingle) return false;
  if (aSubTable.Items().InputExists(aItem)) {
    fErrors->RaiseWarning(aToken, "Unreachable entry due to duplicate input: " + aItem.Input().Description());
    return true;
  }
  return false;
}

void TAbstractOTLFParser<void>::RunFeatureSetPasses() {
  fFeatureSet->Lookups().RemoveInvalidItems();
  CheckAbort();
  // Must precede the order and the checks, which work on concrete lookups. An abort raised between
  // passes skips the rest, and the guard in ParseFeatureSet still ends the update.
  ProcessUnknownLookups();
  CheckAbort();
  ApplyLookupOrder();
  CheckAbort();
  CheckScripts();
  CheckAbort();
  CheckFeatures();
  CheckAbort();
  CheckFeatureParams();
  CheckAbort();
  CheckLookups();
  CheckAbort();
  CheckGlyphClasses();
  CheckAbort();
  CheckOtherItems();
  CheckAbort();
}

void TAbstractOTLFParser<void>::FinishLookup(TAbstractFeatureSetLookup*& aLookup) {
  if (!aLookup) return;
  if (aLookup->GetLookupKind() == lkUnknown) {
    // Forced, because no later sweep follows in a lookup parse: a context lookup whose rules
    // decide nothing becomes GSUB here.
    ResolveUnknownLookup(aLookup, true);
    // Resolution may have deleted the placeholder, so fLookup has to follow the updated reference.
    fLookup = aLookup;
  }
  if (auto* pairs = dynamic_cast<TGPOSPairLookup*>(aLookup)) CheckPairLookup(*pairs);
}

TOTGPOSAnchor* TAbstractOTLFParser<void>::SetGlyphAnchorJournaled(TGlyphContainer* aGlyph, TAnchorClass* aAnchorClass,
                                                                  bool aMark, int aComponentIndex,
                                                                  TFontMaster* aMaster, int16_t aXCoord,
                                                                  int16_t aYCoord) {
  TGlyphAnchors& anchors = fFeatureSet->Anchors();
  // The insert stands last so that a glyph is marked only when it is really journaled. It succeeds
  // once per glyph: if the parse writes two anchors of A, only the first write records, as a later
  // copy would already hold the parse's own change.
  if (fParseMode == TParseMode::pmLookup && fJournal && fAnchorJournaledGlyphs.insert(aGlyph).second) {
    TOpenTypeFeatureSet* set = fFeatureSet;
    TVarAnchorSetList* existing = nullptr;
    if (anchors.FindByGlyph(aGlyph, existing)) {
      // A copy of the glyph's sets, and where its container stood: undoing
      // a newer change (deleting an anchor class the parse added) may drop
      // the container.
      auto saved = std::make_shared<TVarAnchorSetList>(set);
      saved->Assign(*existing);
      const int index = anchors.IndexOfGlyph(aGlyph);
      fJournal->Record([set, aGlyph, saved, index] {
        TGlyphAnchors& live = set->Anchors();
        // Forces the container again in case it was dropped, and its position is looked up afresh
        // before it moves back.
        TVarAnchorSetList& list = live.ForceByGlyph(aGlyph);
        list.Assign(*saved);
        live.MoveContainer(live.IndexOfGlyph(aGlyph), index);
      });
    } else {
      fJournal->Record([set, aGlyph] { set->Anchors().DeleteByGlyph(aGlyph); });
    }
  }
  // Must come after the journaling, since it creates the very entries whose earlier absence the
  // undo step restores.
  TOTGPOSAnchor* anchor = anchors.ForceAnchor(aGlyph, aAnchorClass, aMark, aComponentIndex, aMaster);
  anchor->SetXCoord(aXCoord);
  anchor->SetYCoord(aYCoord);
  return anchor;
}

TAbstractOTLFParser<void>::TSetSnapshot TAbstractOTLFParser<void>::Snapshot() const {
  TSetSnapshot s;
  for (const TAbstractFeatureSetLookup* l : fFeatureSet->Lookups()) s.Lookups.push_back(l);
  for (const TGlyphClass* c : fFeatureSet->GlyphClasses()) s.Classes.push_back(c);
  for (const TAnchorClass* a : fFeatureSet->AnchorClasses().List()) s.AnchorClasses.push_back(a);
  // Starts at 1, as does the loop in JournalAdditions. The two must agree, or a cursive class that
  // was there before would count as new and be deleted on rollback.
  for (int i = 1; i < fFeatureSet->AnchorClasses().CursiveCount(); ++i)
    s.AnchorClasses.push_back(fFeatureSet->AnchorClasses().CursiveClass(i));
  // JournalAdditions searches these lists with binary_search, which needs them sorted. The
  // pointers serve only as identities and are not followed.
  for (std::vector<const void*>* v : {&s.Lookups, &s.Classes, &s.AnchorClasses}) std::sort(v->begin(), v->end());
  return s;
}

void TAbstractOTLFParser<void>::JournalAdditions(const TSetSnapshot& aBefore, const TAbstractFeatureSetLookup* aResult) {
  if (!fJournal) return;
  auto isNew = [](const std::vector<const void*>& aOld, const void* aObject) {
    return !std::binary_search(aOld.begin(), aOld.end(), aObject);
  };
  TOpenTypeFeatureSet* set = fFeatureSet;
  // Undo runs from the newest entry back, so the order here matters: lookups, recorded last, go
  // first, then the glyph classes and finally the anchor classes they may use.
  for (TAnchorClass* a : set->AnchorClasses().List())
    if (isNew(aBefore.AnchorClasses, a)) fJournal->Record([set, a] { set->DeleteAnchorClass(a); });
  // The cursive classes a cursive lookup of the parse kept for its anchors.
  for (int i = 1; i < set->AnchorClasses().CursiveCount(); ++i) {
    TAnchorClass* a = set->AnchorClasses().CursiveClass(i);
    if (isNew(aBefore.AnchorClasses, a)) fJournal->Record([set, a] { set->DeleteAnchorClass(a); });
  }
  for (TGlyphClass* c : set->GlyphClasses())
    if (isNew(aBefore.Classes, c))
      // The set keeps one-glyph classes when asked to remove them; the
      // list frees them.
      fJournal->Record([set, c] {
        if (c->IsSingleClass()) set->GlyphClasses().RemoveClass(c);
        else set->RemoveClass(c);
      });
  for (TAbstractFeatureSetLookup* l : set->Lookups())
    if (l != aResult && isNew(aBefore.Lookups, l)) fJournal->Record([set, l] { set->DeleteLookup(l); });
}

}  // namespace vc
