// Lookup bodies and anchor definitions of the VOLT parser:
//
//   AS_SUBSTITUTION SUB GLYPH "a" WITH GLYPH "a.sc" END_SUB END_SUBSTITUTION
//   AS_POSITION ADJUST_SINGLE GLYPH "a" BY POS ADV 20 END_POS END_ADJUST END_POSITION
//   AS_POSITION ADJUST_PAIR FIRST GLYPH "A" SECOND GLYPH "V"
//     1 1 BY POS ADV -80 END_POS POS END_POS END_ADJUST END_POSITION
//   AS_POSITION ATTACH_CURSIVE EXIT GLYPH "a" ENTER GLYPH "b" END_ATTACH END_POSITION
//   AS_POSITION ATTACH GLYPH "a" TO GLYPH "acute" AT ANCHOR "top" END_ATTACH END_POSITION
//   DEF_ANCHOR "MARK_top" ON 7 GLYPH acute COMPONENT 1 AT POS DX 250 DY 700 END_POS END_ANCHOR
//
// Values are those of the font's default master.

#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "featurelang/framework/otlf_compiler_utils.h"
#include "featurelang/volt/volt_parser.h"
#include "layout/lookups/otlf_gpos_cursive.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/lookups/otlf_gsub_alternate.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/lookups/otlf_gsub_single.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"

namespace vc {

namespace {

// Only the text is folded, so the suffix must be given in upper case: "Kern_ppf1" matches "_PPF1",
// but nothing containing a letter would match "_ppf1".
bool EndsWithFolded(const std::string& aText, const char* aSuffix) {
  const std::string suffix(aSuffix);
  if (aText.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    char c = aText[aText.size() - suffix.size() + i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    if (c != suffix[i]) return false;
  }
  return true;
}

// The prefix must be in upper case, as only the text is folded. A text shorter than the prefix
// fails when it runs out, as "MARK" does against "MARK_" at index 4.
bool StartsWithFolded(const std::string& aText, const char* aPrefix) {
  for (size_t i = 0; aPrefix[i]; ++i) {
    if (i >= aText.size()) return false;
    char c = aText[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    if (c != aPrefix[i]) return false;
  }
  return true;
}

}  // namespace

// ---- substitutions -------------------------------------------------------------------

TAbstractFeatureSetLookup* TVOLTParser::ParseSubstitution(TVOLTToken* aNameToken, TOTLFLookupFlags aFlags) {
  // The kind of substitution depends on the items, which are not read yet. The lookup therefore
  // starts as a placeholder with simple items, and ResolveSimpleGSUBLookup settles its final class
  // later.
  TAbstractFeatureSetLookup* lookup = PrepareLookup(aNameToken, aFlags, &TCompilerLookup::New);
  auto* placeholder = dynamic_cast<TCompilerLookup*>(lookup);
  if (!placeholder) Errors().RaiseInternalError(std::string("Substitution without a substitution lookup"));
  placeholder->SetCompilerLookupType(TCompilerLookupType::cltSimpleGSUB);
  auto* subTable = static_cast<TAbstractGSUBSimpleLookupSub*>(lookup->AddSubTable());
  SetDeclarationData(subTable, Pivot());
  while (fWalker.NextIfKeyword(TVOLTKeyword::kwSub)) {
    TVOLTToken* subToken = Pivot();
    auto item = std::make_unique<TGSUBSimpleItem>(fFeatureSet);
    SetDeclarationData(item.get(), subToken);
    TGlyphClass* glyphClass = nullptr;
    // A glyph that was not found comes back as a null class with a true result, so it is left out
    // while the rest of the list is still read. The list ends at the first token that starts no
    // item.
    while (ParseGlyphItem(false, glyphClass))
      if (glyphClass) item->Input().Add(glyphClass);
    fWalker.NextExpectKeyword(TVOLTKeyword::kwWith);
    while (ParseGlyphItem(false, glyphClass))
      if (glyphClass) item->Output().Add(glyphClass);
    // The unique_ptr owns the item until both checks accept it, so a refused substitution is freed
    // at the end of the round.
    if (!CheckEmptySubstitution(subToken, *item) && !CheckUselessSubstitution(subToken, *item))
      subTable->Items().Add(item.release());
    fWalker.NextExpectKeyword(TVOLTKeyword::kwEndSub);
  }
  fWalker.NextExpectKeyword(TVOLTKeyword::kwEndSubstitution);
  return lookup;
}

void TVOLTParser::ResolveSimpleGSUBLookup(TAbstractFeatureSetLookup*& aLookup) {
  TAbstractOTLFParser<void>::ResolveSimpleGSUBLookup(aLookup);
  // The base may have exchanged aLookup for a lookup of its final class, so the test has to come
  // after that call. Other kinds than single substitutions stay as the base left them.
  if (!dynamic_cast<TGSUBSingleLookup*>(aLookup)) return;
  bool repeated = false;
  for (TAbstractFeatureSetLookupSub* sub : aLookup->SubTables()) {
    // Sorting puts equal input glyphs next to each other, so comparing neighbours is enough: a, b,
    // a becomes a, a, b. Every subtable is sorted even after a repeat was found, because
    // ResolveAlternates also groups by neighbours. A glyph repeated only across two subtables does
    // not count.
    sub->SortItems();
    const TGSUBSimpleList& items = static_cast<TAbstractGSUBSimpleLookupSub*>(sub)->Items();
    for (int32_t i = 1; i < items.Count() && !repeated; ++i)
      repeated = items[i]->Input().FirstGlyph() == items[i - 1]->Input().FirstGlyph();
  }
  if (repeated) ResolveAlternates(aLookup);
}

void TVOLTParser::ResolveAlternates(TAbstractFeatureSetLookup*& aLookup) {
  TAbstractFeatureSetLookup* alternates = fFeatureSet->AddLookup(&TGSUBAlternateLookup::New);
  // Every subtable (the parts of a split lookup among them) becomes its own
  // alternate subtable: per input glyph one item whose outputs are all the
  // substitutes given for it, in item order.
  for (TAbstractFeatureSetLookupSub* sub : aLookup->SubTables()) {
    TGSUBSimpleList& from = static_cast<TAbstractGSUBSimpleLookupSub*>(sub)->Items();
    auto* to = static_cast<TAbstractGSUBSimpleLookupSub*>(alternates->AddSubTable(sub->Name()));
    std::vector<TGSUBSimpleItem*> items(from.begin(), from.end());
    // The list must not own its items while it is cleared, or Clear would delete the objects that
    // the copied pointers still need.
    from.SetOwnsObjects(false);
    from.Clear();
    from.SetOwnsObjects(true);
    std::vector<TGSUBSimpleItem*> kept;
    TGSUBSimpleItem* current = nullptr;
    // Walking backwards makes the last item of each group the survivor, and the earlier outputs
    // are inserted in front of its own. For a to x, a to y, a to z the outputs grow from z to y z
    // and then x y z, which is the item order.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      TGSUBSimpleItem* item = *it;
      if (current && item->Input().FirstGlyph() == current->Input().FirstGlyph()) {
        if (item->Output().Count() > 0) current->Output().Insert(0, item->Output()[0]);
        // No list owns the item any more, so a merged one has to be deleted here.
        delete item;
        continue;
      }
      current = item;
      kept.push_back(item);
    }
    // The survivors were collected from last to first, so a second reversal restores the ascending
    // order. The new list takes them over.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) to->Items().Add(*it);
  }
  alternates->SortItems();
  ReplacePlaceholder(aLookup, alternates);
}

// ---- positioning -----------------------------------------------------------------------

TAbstractFeatureSetLookup* TVOLTParser::ParsePosition(TVOLTToken* aNameToken, TOTLFLookupFlags aFlags) {
  Next();
  TAbstractFeatureSetLookup* lookup = nullptr;
  // Keyword is read only from a keyword token. Anything else is mapped to kwEnd, which has no case
  // below and so ends in the error branch.
  const TVOLTKeyword keyword = Pivot()->TokenType() == TVoltTokenType::ttKeyword ? Pivot()->Keyword()
                                                                                  : TVOLTKeyword::kwEnd;
  switch (keyword) {
    case TVOLTKeyword::kwAdjustSingle: lookup = ParseAdjustSingle(aNameToken, aFlags); break;
    case TVOLTKeyword::kwAdjustPair: lookup = ParseAdjustPair(aNameToken, aFlags); break;
    case TVOLTKeyword::kwAttachCursive: lookup = ParseAttachCursive(aNameToken, aFlags); break;
    case TVOLTKeyword::kwAttach: lookup = ParseAttach(aNameToken, aFlags); break;
    case TVOLTKeyword::kwAttachCaretOn:
      // Caret positions are read and dropped; no lookup is made.
      for (;;) {
        if (fWalker.NextIfKeyword(TVOLTKeyword::kwEndAttach)) break;
        TGlyphClass* item = nullptr;
        if (!ParseGlyphItem(false, item)) Errors().RaiseUnExpectError(fWalker.PeekNext());
      }
      break;
    default: Errors().RaiseUnExpectError(aNameToken);
  }
  // The branches above stop at their own END_ADJUST or END_ATTACH, which leaves END_POSITION to be
  // read here for all of them. After caret positions the lookup returned is null.
  fWalker.NextExpectKeyword(TVOLTKeyword::kwEndPosition);
  return lookup;
}

// The parts are optional but their order is fixed: with DY before DX, the DX would meet the check
// for END_POS and fail. A part that is absent leaves its field of aValue untouched, so "ADV -80
// END_POS" sets the advance alone.
void TVOLTParser::ParsePosValue(TOTGPOSValue& aValue) {
  const auto read = [&]() {
    fWalker.NextExpectType(TVoltTokenType::ttData);
    // The bounds are exactly those of int16_t, so the cast cannot change the number.
    const auto value = static_cast<int16_t>(ReadBoundedInt(Pivot(), -32768, 32767));
    // Adjustments belong to the number just read and stand before the next part, so they must be
    // consumed here for the following keyword to be seen.
    SkipDeviceAdjustments();
    return value;
  };
  if (fWalker.NextIfKeyword(TVOLTKeyword::kwAdv)) aValue.SetXAdvance(read());
  if (fWalker.NextIfKeyword(TVOLTKeyword::kwDX)) aValue.SetXPlacement(read());
  if (fWalker.NextIfKeyword(TVOLTKeyword::kwDY)) aValue.SetYPlacement(read());
  fWalker.NextExpectKeyword(TVOLTKeyword::kwEndPos);
}

void TVOLTParser::SkipDeviceAdjustments() {
  while (fWalker.NextIfKeyword(TVOLTKeyword::kwAdjustBy)) {
    // The model keeps no device tables.
    if (!fDeviceWarned) Errors().RaiseWarning(Pivot(), std::string("Device adjustments are not supported - Ignored"));
    // Limits the warning to one until the flag is reset, however many adjustments follow.
    fDeviceWarned = true;
    fWalker.NextExpectType(TVoltTokenType::ttData);
    fWalker.NextExpectKeyword(TVOLTKeyword::kwAt);
    fWalker.NextExpectType(TVoltTokenType::ttData);
  }
}

TAbstractFeatureSetLookup* TVOLTParser::ParseAdjustSingle(TVOLTToken* aNameToken, TOTLFLookupFlags aFlags) {
  TAbstractFeatureSetLookup* lookup = PrepareLookup(aNameToken, aFlags, &TGPOSSingleLookup::New);
  auto* subTable = static_cast<TGPOSSingleLookupSub*>(lookup->AddSubTable());
  SetDeclarationData(subTable, Pivot());
  for (;;) {
    if (fWalker.NextIfKeyword(TVOLTKeyword::kwEndAdjust)) return lookup;
    TGlyphClass* glyphClass = nullptr;
    if (!ParseGlyphItem(false, glyphClass)) Errors().RaiseUnExpectError(fWalker.PeekNext());
    // Takes the numbers of an entry without a glyph, so that the parsing below is the same for
    // both cases and the pivot still ends after END_POS.
    TOTGPOSValue dropped;
    TOTGPOSValue* value = &dropped;
    // An entry whose glyph was not found is read to its end and dropped.
    if (glyphClass) {
      auto* item = new TGPOSSingle(fFeatureSet, glyphClass);
      // The subtable holds the item before its value is read; the value pointer then refers to the
      // layers of that stored item.
      subTable->Items().Add(item);
      value = &DefaultMasterValue(item->Layers());
    }
    fWalker.NextExpectKeyword(TVOLTKeyword::kwBy);
    fWalker.NextExpectKeyword(TVOLTKeyword::kwPos);
    ParsePosValue(*value);
  }
}

TAbstractFeatureSetLookup* TVOLTParser::ParseAdjustPair(TVOLTToken* aNameToken, TOTLFLookupFlags aFlags) {
  TAbstractFeatureSetLookup* lookup = PrepareLookup(aNameToken, aFlags, &TGPOSPairLookup::New);
  auto* subTable = static_cast<TGPOSPairLookupSub*>(lookup->AddSubTable());
  SetDeclarationData(subTable, Pivot());
  // The pair lines name these entries by number, counted from 1 across all FIRST and all SECOND
  // blocks. With FIRST EMPTY followed by FIRST GLYPH "A", the column 2 means "A", which is why an
  // empty entry takes up a place as well.
  std::vector<TPairEntry> firsts, seconds;
  // Every item is an entry, a glyph that was not found too, so the indexes
  // of the pairs keep naming the entries written.
  const auto readEntries = [&](std::vector<TPairEntry>& aEntries) {
    if (fWalker.NextIfKeyword(TVOLTKeyword::kwEmpty)) {
      aEntries.push_back({nullptr, true});
      return;
    }
    TGlyphClass* glyphClass = nullptr;
    while (ParseGlyphItem(false, glyphClass)) aEntries.push_back({glyphClass, false});
  };
  while (fWalker.NextIfKeyword(TVOLTKeyword::kwFirst)) readEntries(firsts);
  while (fWalker.NextIfKeyword(TVOLTKeyword::kwSecond)) readEntries(seconds);
  while (!fWalker.NextIfKeyword(TVOLTKeyword::kwEndAdjust)) ParsePairItem(*subTable, firsts, seconds);
  const std::string& name = lookup->Name();
  // The suffix, in any case, selects the subtable format and is cut off the name: "kern_PPF1"
  // becomes "kern" with format 1 set. The 5 is the length of the suffix.
  if (EndsWithFolded(name, "_PPF1")) {
    RenameLookup(lookup, name.substr(0, name.size() - 5));
    subTable->SetPairPosFormat1(true);
  } else if (EndsWithFolded(name, "_PPF2")) {
    // Only the name changes here; the format setting of the subtable stays as it was created.
    RenameLookup(lookup, name.substr(0, name.size() - 5));
  }
  return lookup;
}

void TVOLTParser::ParsePairItem(TGPOSPairLookupSub& aSubTable, const std::vector<TPairEntry>& aFirsts,
                                const std::vector<TPairEntry>& aSeconds) {
  // This is the token before the pair's first number. It serves as the position for the pair's
  // messages and as its declaration.
  TVOLTToken* token = Pivot();
  fWalker.NextExpectType(TVoltTokenType::ttData);
  const int32_t column = ReadBoundedInt(Pivot(), 0, 65536);
  fWalker.NextExpectType(TVoltTokenType::ttData);
  const int32_t row = ReadBoundedInt(Pivot(), 0, 65536);
  // Entries are numbered from 1, so 0 is refused as well as anything above the count. The message
  // shows the number less one: column 3 with two entries is reported as 2.
  if (column == 0 || column > static_cast<int32_t>(aFirsts.size()))
    Errors().RaiseSyntaxError(token, "Column ID is out of bounds (%d)", {column - 1});
  if (row == 0 || row > static_cast<int32_t>(aSeconds.size()))
    Errors().RaiseSyntaxError(token, "Row ID is out of bounds (%d)", {row - 1});
  const TPairEntry& first = aFirsts[static_cast<size_t>(column - 1)];
  const TPairEntry& second = aSeconds[static_cast<size_t>(row - 1)];
  // The pair is made even when a class is null, since its layers receive the two values read
  // below. The unique_ptr frees it if it is not kept.
  auto pair = std::make_unique<TGPOSPair>(fFeatureSet, first.Class, second.Class);
  TOTGPOSValue& firstValue = DefaultMasterValue(pair->LayersFirst());
  TOTGPOSValue& secondValue = DefaultMasterValue(pair->LayersSecond());
  fWalker.NextExpectKeyword(TVOLTKeyword::kwBy);
  fWalker.NextExpectKeyword(TVOLTKeyword::kwPos);
  ParsePosValue(firstValue);
  fWalker.NextExpectKeyword(TVOLTKeyword::kwPos);
  ParsePosValue(secondValue);
  // Pairs are dropped only after both values have been read, because the caller expects the next
  // pair or END_ADJUST right after the second END_POS.
  if (first.Empty || second.Empty) {
    Errors().RaiseWarning(token, "Pair with an empty class ignored (%d, %d)", {column - 1, row - 1});
    return;
  }
  // A glyph that was not found has been reported.
  if (!first.Class || !second.Class) return;
  // The check runs before the pair is added, so the subtable holds only the earlier pairs at that
  // point.
  CheckPairOverlap(token, aSubTable, *pair);
  SetDeclarationData(pair.get(), token);
  aSubTable.Items().Add(pair.release());
}

TAbstractFeatureSetLookup* TVOLTParser::ParseAttachCursive(TVOLTToken* aNameToken, TOTLFLookupFlags aFlags) {
  TAbstractFeatureSetLookup* lookup = PrepareLookup(aNameToken, aFlags, &TGPOSCursiveLookup::New);
  auto* subTable = static_cast<TGPOSCursiveLookupSub*>(lookup->AddSubTable());
  SetDeclarationData(subTable, Pivot());
  for (;;) {
    fWalker.NextExpectKeyword();
    TGlyphClassReferenceList* target = nullptr;
    switch (Pivot()->Keyword()) {
      case TVOLTKeyword::kwEndAttach: return lookup;
      // Entry glyphs take the mark side and exit glyphs the base side, matching
      // ParseAnchorDefinitions, which stores "entry" anchors as marks and "exit" anchors as bases.
      case TVOLTKeyword::kwEnter: target = &subTable->Marks(); break;
      case TVOLTKeyword::kwExit: target = &subTable->Bases(); break;
      default: Errors().RaiseUnExpectError(Pivot());
    }
    TGlyphClass* glyphClass = nullptr;
    // A glyph that was not found only loses its entry. If no item follows at all, the next round
    // expects a keyword and reports whatever stands there.
    if (!ParseGlyphItem(false, glyphClass) || !glyphClass) continue;
    // Repeats are looked for within one side only, so the same glyph may have both an entry and an
    // exit.
    if (target->Contains(glyphClass))
      Errors().RaiseWarning(Pivot(), std::string("Duplicate glyph entry - Ignored"));
    else
      target->Add(glyphClass);
  }
}

TAbstractFeatureSetLookup* TVOLTParser::ParseAttach(TVOLTToken* aNameToken, TOTLFLookupFlags aFlags) {
  TAbstractFeatureSetLookup* lookup = PrepareLookup(aNameToken, aFlags, &TGPOSMarkToXXXLookup::New);
  auto* markLookup = dynamic_cast<TGPOSMarkToXXXLookup*>(lookup);
  if (!markLookup) Errors().RaiseInternalError(std::string("Attachment without a mark attachment lookup"));
  auto* subTable = static_cast<TGPOSMarkToXXXLookupSub*>(lookup->AddSubTable());
  SetDeclarationData(subTable, Pivot());
  // Collects every base glyph accepted so far, from single glyphs and groups alike, to recognise
  // repeats between them.
  std::unordered_set<const TGlyphContainer*> bases;
  bool first = true;
  TGlyphClass* glyphClass = nullptr;
  while (ParseGlyphItem(false, glyphClass)) {
    TGlyphContainer* primary = nullptr;
    // Items without a primary glyph are passed over before the type is chosen, so an unknown first
    // glyph leaves that choice to the next usable one.
    if (!glyphClass || !glyphClass->TryGetPrimaryGlyph(primary)) continue;
    if (first) {
      // The first usable base decides the kind of the whole lookup, by its declared type and not
      // by the font's. A base declared as neither mark nor ligature leaves the mark type as it was
      // created.
      if (fLinkerData.IsGlyphMarkGlyph(primary)) markLookup->SetMarkType(TMarkType::mtMarkToMark);
      else if (fLinkerData.IsGlyphLigatureGlyph(primary)) markLookup->SetMarkType(TMarkType::mtMarkToLigature);
      first = false;
    }
    const TGlyphContainerList& glyphs = std::as_const(*glyphClass).Glyphs();
    bool shared = false;
    for (int32_t g = 0; g < glyphs.Count() && !shared; ++g) shared = bases.count(glyphs[g]) > 0;
    // A repeated single glyph adds nothing and is dropped, but a group may bring other glyphs and
    // is kept with a warning. After GLYPH "a", a second "a" is ignored, while a group of a and b
    // is added and b joins the set.
    if (shared && glyphClass->IsSingleClass()) {
      Errors().RaiseWarning(Pivot(), std::string("Duplicate glyph entry - Ignored"));
      continue;
    }
    if (shared) Errors().RaiseWarning(Pivot(), std::string("Duplicate glyph entry in groups"));
    for (int32_t g = 0; g < glyphs.Count(); ++g) bases.insert(glyphs[g]);
    subTable->Bases().Add(glyphClass);
  }
  fWalker.NextExpectKeyword(TVOLTKeyword::kwTo);
  for (;;) {
    if (fWalker.NextIfKeyword(TVOLTKeyword::kwEndAttach)) break;
    if (!ParseGlyphItem(false, glyphClass)) Errors().RaiseUnExpectError(fWalker.PeekNext());
    // A mark that was not found is read to its anchor name and dropped.
    if (glyphClass) subTable->Marks().Add(glyphClass);
    // The anchor part is read for a mark that was not found too, otherwise the loop would meet AT
    // where it expects an item or END_ATTACH.
    fWalker.NextExpectKeyword(TVOLTKeyword::kwAt);
    fWalker.NextExpectKeyword(TVOLTKeyword::kwAnchor);
    fWalker.NextExpectType(TVoltTokenType::ttQuotedText);
    if (glyphClass)
      subTable->Pairs().ForceAnchor(glyphClass, fFeatureSet->AnchorClasses().ForceClass(Pivot()->Value()));
  }
  // Comes last, when the bases, marks and anchor pairs are complete. The lookup returned is
  // whatever this call leaves in the variable.
  MoveToMarkToLigatureLookup(lookup);
  return lookup;
}

// ---- anchors ----------------------------------------------------------------------------

void TVOLTParser::ParseAnchorDefinitions() {
  // Lets each block of anchor definitions warn once about device adjustments, independent of
  // warnings given earlier.
  fDeviceWarned = false;
  do {
    fWalker.NextExpectType(TVoltTokenType::ttQuotedText);
    const std::string& name = Pivot()->Value();
    TAnchorClassList& anchorClasses = fFeatureSet->AnchorClasses();
    TAnchorClass* anchorClass = nullptr;
    bool mark = false;
    // These two names are matched exactly, in lower case, and share one anchor class; the mark
    // flag alone tells the entry side from the exit side.
    if (name == "entry" || name == "exit") {
      anchorClass = anchorClasses.EntryExitClass();
      mark = name == "entry";
    } else if (StartsWithFolded(name, "MARK_")) {
      // Removes the five characters of "MARK_", so "MARK_top" and "top" lead to the same class
      // with the first on the mark side. ParseAttach asks for its class by the name "top" as well.
      anchorClass = anchorClasses.ForceClass(name.substr(5));
      mark = true;
    } else {
      anchorClass = anchorClasses.ForceClass(name);
    }
    fWalker.NextExpectKeyword(TVOLTKeyword::kwOn);
    // The number after ON is required but not used; the glyph is found by the name that follows.
    fWalker.NextExpectType(TVoltTokenType::ttData);
    fWalker.NextExpectKeyword(TVOLTKeyword::kwGlyph);
    // Any token is accepted as the glyph name, so it may stand without quotes.
    fWalker.NextCheckEOF();
    TGlyphContainer* glyph = FindGlyph(Pivot()->Value());
    fWalker.NextExpectKeyword(TVOLTKeyword::kwComponent);
    fWalker.NextExpectType(TVoltTokenType::ttData);
    TVOLTToken* componentToken = Pivot();
    // Components count from 1 in the text and from 0 when stored, so 1..256 becomes 0..255 below.
    const int32_t component = ReadBoundedInt(componentToken, 1, 256);
    // The keyword is optional and has no effect, so the result is not looked at.
    fWalker.NextIfKeyword(TVOLTKeyword::kwLocked);
    TOTGPOSValue value;
    fWalker.NextExpectKeyword(TVOLTKeyword::kwAt);
    fWalker.NextExpectKeyword(TVOLTKeyword::kwPos);
    // The position is read before deciding whether the anchor is kept, so an ignored anchor still
    // leaves the pivot in front of END_ANCHOR.
    ParsePosValue(value);
    bool stored = false;
    // A mark anchor is accepted for component 1 only. This test comes first, so the warning is
    // given even if the glyph was not found.
    if (mark && component != 1) {
      Errors().RaiseWarning(componentToken, std::string("Mark glyphs cannot have multiple components - Ignored"));
    } else if (glyph) {
      // A caret has only a horizontal position, taken from ADV: "ADV 300" gives the point 300, 0.
      // Other anchors use DX and DY, so "DX 250 DY 700" gives 250, 700.
      const bool caret = anchorClass->Name() == "caret";
      SetGlyphAnchorJournaled(glyph, anchorClass, mark, component - 1, nullptr,
                              caret ? value.XAdvance() : value.XPlacement(), caret ? 0 : value.YPlacement());
      stored = true;
    }
    // Only an anchor that was stored may add a reference to its class, and only from the second
    // component on.
    if (stored && component >= 2) anchorClass->Reference();
    fWalker.NextExpectKeyword(TVOLTKeyword::kwEndAnchor);
  } while (fWalker.NextIfKeyword(TVOLTKeyword::kwDefAnchor));
}

}  // namespace vc
