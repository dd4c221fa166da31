// The .fea lookup writer: lookup blocks, lookupflag, value records,
// variable values, anchors and the rules of every lookup type.

#include <algorithm>

#include "featurelang/decompiler/otlf_decompiler_fea.h"
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gpos_cursive.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "model/glyphcontainer.h"
#include "runtime/utils_numbers.h"
#include "variation/font_master.h"

namespace vc {

namespace {

constexpr uint32_t kTagAalt = MakeOTTag('a', 'a', 'l', 't');

// The part numbers follow the order of the four numbers in a value record. FormatValueRecord
// depends on 2 being the horizontal and 3 the vertical advance.
int ValueComponent(const TOTGPOSValue& aValue, int aPart) {
  switch (aPart) {
    case 0: return aValue.XPlacement();
    case 1: return aValue.YPlacement();
    case 2: return aValue.XAdvance();
    default: return aValue.YAdvance();
  }
}

// Masters may hold fewer components than others, or unset ones. Both count as having no anchor, so
// callers test this before they read the component.
bool ValidAnchor(const TVarAnchorLayerPrimary& aLayer, int aComponent) {
  const TOTGPOSAnchorList& anchors = aLayer.Anchors();
  return aComponent >= 0 && aComponent < anchors.Count() && anchors.Items(aComponent).IsSet();
}

}  // namespace

// ---- lookup blocks -----------------------------------------------------------------

void TFEADecompiler::ResetLookupFlags() {
  // This is the state in which a feature, a script or a named lookup block begins in the feature
  // language.
  fActiveFlags = 0;
  fActiveFilterClass = nullptr;
}

void TFEADecompiler::BeginLookup(TAbstractFeatureSetLookup* aLookup) {
  // With leInlineSingle the rules stand directly in the feature block, without a frame. Otherwise
  // the flags are forgotten first, so that the block states its own lookupflag whatever the lookup
  // before it used.
  if (fInline != TLookupExposure::leInlineSingle) {
    ResetLookupFlags();
    WriteLineFormat("lookup %s { # %s lookup type %s",
                    {LookupPartName(aLookup, fCurrentPart), std::string(aLookup->IsGPOS() ? "GPOS" : "GSUB"),
                     LookupTypeToString(aLookup->GetLookupKind())});
    Indent();
  }
  // Has to follow the opening line: the statement then belongs to this block and not to the
  // surrounding feature.
  WriteLookupFlag(aLookup);
  // When a single lookup is the whole output, the locations that its variable values name are
  // written along with it. Substitution lookups have no such values.
  if (fDecompilerMode == TDecompilerMode::dmLookup && !aLookup->IsGSUB()) WriteNamedLocations(false);
}

void TFEADecompiler::EndLookup(TAbstractFeatureSetLookup* aLookup) {
  // Tests the same fInline as BeginLookup, so it must not change between the two calls, or the
  // indentation and the braces no longer match. The same holds for fCurrentPart and the block
  // name.
  if (fInline != TLookupExposure::leInlineSingle) {
    Unindent();
    WriteLine("} " + LookupPartName(aLookup, fCurrentPart) + ";");
  }
  EmptyLine();
}

// The comparison is with SubTableFirst() and not with 0, because a lookup may be written in parts:
// where a part starts at subtable 3, that one gets no break and subtable 4 does.
void TFEADecompiler::BeginSubTable(TAbstractFeatureSetLookup* aLookup, TAbstractFeatureSetLookupSub*,
                                   int32_t aIndex) {
  // Every subtable after the first starts with a break, so that the
  // compiler gives the lookup back with the same subtables. Reverse
  // chaining rules start their own subtables, and the block of the
  // Access All Alternates feature is rebuilt from its rules anyway.
  if (aIndex > SubTableFirst() && aLookup->GetLookupKind() != lkGSUBReverseChainingContext && fActiveFeature != kTagAalt)
    WriteLine("subtable;");
}

void TFEADecompiler::WriteLookupFlag(TAbstractFeatureSetLookup* aLookup) {
  if (fActiveFeature == kTagAalt) return;
  // Only the four flags that have a keyword are kept. The mark filter is taken from the filter
  // class instead, so other bits neither show in the text nor count as a change.
  const TOTLFLookupFlags flags = aLookup->Flags() & (lfRightToLeft | lfIgnoreBaseGlyphs | lfIgnoreLigatures | lfIgnoreMarks);
  const TGlyphClass* filter = aLookup->FilterClass();
  if (flags == fActiveFlags && filter == fActiveFilterClass) return;
  std::string line = "lookupflag";
  static const char* const kNames[4] = {"RightToLeft", "IgnoreBaseGlyphs", "IgnoreLigatures", "IgnoreMarks"};
  // The names stand in bit order, lowest first: with bits 0 and 3 set the line reads "lookupflag
  // RightToLeft IgnoreMarks".
  for (int bit = 0; bit < 4; ++bit)
    if (flags & (1u << bit)) line += std::string(" ") + kNames[bit];
  if (filter) line += " UseMarkFilteringSet " + ClassReference(filter, true);
  // Going back to no flags has to be said outright: after a lookup with IgnoreMarks in the same
  // scope, the next plain one needs "lookupflag 0;" or it would inherit the flag.
  if (flags == 0 && !filter) line += " 0";
  WriteLine(line + ";");
  fActiveFlags = flags;
  fActiveFilterClass = filter;
}

// ---- values and anchors ---------------------------------------------------------------

std::string TFEADecompiler::FormatVariableValue(const TGPOSValueLayers& aLayers, int aPart) {
  std::string text;
  for (int i = 0; i < aLayers.Count(); ++i) {
    const TGPOSValueLayerMasterPrimary& layer = aLayers.Items(i);
    const TOTGPOSValue& value = layer.Value();
    // Parts 0 to 3 give one number; 4 gives the whole record, which is used when too many of its
    // numbers vary to write them one by one.
    const std::string part =
        aPart < 4 ? std::to_string(ValueComponent(value, aPart))
                  : Format("<%d %d %d %d>", {static_cast<int>(value.XPlacement()), static_cast<int>(value.YPlacement()),
                                             static_cast<int>(value.XAdvance()), static_cast<int>(value.YAdvance())});
    // The default value goes in front wherever its layer stands in the list, and a layer without a
    // master counts as default. With 20 for a location Bold and then 10 for the default, the text
    // grows from "@Bold:20" to "10 @Bold:20".
    if (layer.Master() == nullptr || layer.Master()->GetIsDefault())
      text = part + " " + text;
    else
      text = text + " @" + LocationName(layer.Master()) + ":" + part;
    // Removes the blank left over at one end when the text was still empty.
    text = Trim(text);
  }
  return "(" + text + ")";
}

std::string TFEADecompiler::FormatValueRecord(const TGPOSValueLayers& aLayers) {
  bool constant[4] = {true, true, true, true};
  int number[4] = {0, 0, 0, 0};
  for (int part = 0; part < 4; ++part) {
    // The first layer sets the number to compare with. A list without layers leaves four constant
    // zeros, which end up as the plain value "0".
    for (int i = 0; i < aLayers.Count(); ++i) {
      const int value = ValueComponent(aLayers.Items(i).Value(), part);
      if (i == 0)
        number[part] = value;
      else if (value != number[part])
        constant[part] = false;
    }
  }
  const auto zero = [&](int aPart) { return constant[aPart] && number[aPart] == 0; };
  const auto single = [&](int aPart) {
    return constant[aPart] ? std::to_string(number[aPart]) : FormatVariableValue(aLayers, aPart);
  };
  // The short form needs the other three numbers to be 0 in every master; the advance itself may
  // still vary. An advance of -40 throughout gives "-40", one that changes in Bold gives "(-40
  // @Bold:-60)".
  if (fIsVertical && zero(0) && zero(1) && zero(2)) return single(3);
  if (!fIsVertical && zero(0) && zero(1) && zero(3)) return single(2);
  const int constants = constant[0] + constant[1] + constant[2] + constant[3];
  // With at most one varying number only that one is spelled out by location, as in "<(0 @Bold:5)
  // 0 -20 0>". From two on, whole records are listed per location: "(<0 0 10 0> @Bold:<5 0 20
  // 0>)".
  if (constants < 3) return FormatVariableValue(aLayers, 4);
  return "<" + single(0) + " " + single(1) + " " + single(2) + " " + single(3) + ">";
}

std::string TFEADecompiler::FormatVariableAnchorValue(const TVarAnchorLayers& aLayers, int aComponent, int aPart) {
  std::string text;
  for (int i = 0; i < aLayers.Count(); ++i) {
    const TVarAnchorLayerPrimary& layer = aLayers.Items(i);
    // A master without this component is left out of the list; no 0 is written in its place.
    if (!ValidAnchor(layer, aComponent)) continue;
    const TOTGPOSAnchor& anchor = layer.Anchors().Items(aComponent);
    // Part 0 is the x coordinate, 1 the y coordinate, and anything else both as a pair.
    const std::string part = aPart == 0   ? std::to_string(anchor.XCoord())
                             : aPart == 1 ? std::to_string(anchor.YCoord())
                                          : Format("<%d %d>", {static_cast<int>(anchor.XCoord()),
                                                               static_cast<int>(anchor.YCoord())});
    if (layer.Master() == nullptr || layer.Master()->GetIsDefault())
      text = part + " " + text;
    else
      text = text + " @" + LocationName(layer.Master()) + ":" + part;
    text = Trim(text);
  }
  return "(" + text + ")";
}

std::string TFEADecompiler::FormatAnchor(const TVarAnchorLayers* aLayers, int aComponent) {
  if (aLayers == nullptr) return "<anchor NULL>";
  bool any = false;
  bool sameX = true;
  bool sameY = true;
  int x = 0;
  int y = 0;
  for (int i = 0; i < aLayers->Count(); ++i) {
    const TVarAnchorLayerPrimary& layer = aLayers->Items(i);
    if (!ValidAnchor(layer, aComponent)) continue;
    const TOTGPOSAnchor& anchor = layer.Anchors().Items(aComponent);
    // The first master that has the component supplies the coordinates to compare with, which need
    // not be the default master.
    if (!any) {
      x = anchor.XCoord();
      y = anchor.YCoord();
      any = true;
      continue;
    }
    sameX = sameX && anchor.XCoord() == x;
    sameY = sameY && anchor.YCoord() == y;
  }
  // Layers may exist without any of them holding this component; that is written like a missing
  // anchor.
  if (!any) return "<anchor NULL>";
  if (sameX && sameY) return Format("<anchor %d %d>", {x, y});
  // Only the coordinate that varies gets the variable form: x 250 everywhere with y 500, and 520
  // in Bold, gives "<anchor 250 (500 @Bold:520)>".
  if (sameX) return Format("<anchor %d %s>", {x, FormatVariableAnchorValue(*aLayers, aComponent, 1)});
  if (sameY) return Format("<anchor %s %d>", {FormatVariableAnchorValue(*aLayers, aComponent, 0), y});
  // When both vary, the pairs stay together: "<anchor (<250 500> @Bold:<260 520>)>".
  return "<anchor " + FormatVariableAnchorValue(*aLayers, aComponent, 2) + ">";
}

// ---- rules --------------------------------------------------------------------------------

void TFEADecompiler::DecompileGPOSSingle(TAbstractFeatureSetLookupSub* aSubTable, int32_t) {
  auto* sub = dynamic_cast<TGPOSSingleLookupSub*>(aSubTable);
  if (!sub) return;
  for (const TGPOSSingle* item : sub->Items()) {
    // An item without a glyph class has nothing to position and would leave a broken statement.
    if (!item->GlyphClass()) continue;
    WriteLine("pos " + ClassReference(item->GlyphClass(), false) + " " + FormatValueRecord(item->Layers()) + ";");
  }
}

void TFEADecompiler::DecompileGPOSPair(TAbstractFeatureSetLookupSub* aSubTable, int32_t) {
  auto* sub = dynamic_cast<TGPOSPairLookupSub*>(aSubTable);
  if (!sub) return;
  for (const TGPOSPair* pair : sub->Items()) {
    if (!pair->ClassFirst() || !pair->ClassSecond()) continue;
    BeginLine();
    // In a glyph pair subtable "enum" makes the compiler expand the classes into single pairs.
    // Without it, a rule with a class would come back as a class pair and land in another kind of
    // subtable.
    if (sub->PairPosFormat1() && (!pair->ClassFirst()->IsSingleClass() || !pair->ClassSecond()->IsSingleClass()))
      Append("enum ");
    Append("pos " + ClassReference(pair->ClassFirst(), false) + " ");
    // The second value is left out only when it is empty in every master.
    bool secondEmpty = true;
    const TGPOSValueLayers& second = pair->LayersSecond();
    // Stops at the first master with a value; a second list without layers counts as empty.
    for (int i = 0; i < second.Count() && secondEmpty; ++i) secondEmpty = second.Items(i).Value().Empty();
    // The two forms place the first value differently: "pos A V -40;" has it after both glyphs,
    // while "pos A -40 V 10;" puts each value behind its own glyph.
    if (secondEmpty)
      Append(ClassReference(pair->ClassSecond(), false) + " " + FormatValueRecord(pair->LayersFirst()));
    else
      Append(FormatValueRecord(pair->LayersFirst()) + " " + ClassReference(pair->ClassSecond(), false) + " " +
             FormatValueRecord(second));
    Append(";");
    EndLine();
  }
}

void TFEADecompiler::DecompileGPOSCursive(TAbstractFeatureSetLookupSub* aSubTable, int32_t) {
  auto* sub = dynamic_cast<TGPOSXXXLookupSub*>(aSubTable);
  if (!sub) return;
  const TGlyphAnchors& anchors = fFeatureSet->Anchors();
  std::vector<TGlyphContainer*> glyphs;
  std::unordered_set<const TGlyphContainer*> seen;
  std::unordered_set<const TGlyphContainer*> exitSide;
  std::unordered_set<const TGlyphContainer*> entrySide;
  // Bases fill the exit side and marks the entry side. A glyph found on both sides enters the list
  // once, at its first place, and so gets a single rule with both anchors.
  const auto collect = [&](const TGlyphClassReferenceList& aClasses, std::unordered_set<const TGlyphContainer*>& aSide) {
    for (const TGlyphClass* glyphClass : aClasses) {
      if (!glyphClass) continue;
      const TGlyphContainerList& members = glyphClass->Glyphs();
      for (int32_t i = 0; i < members.Count(); ++i) {
        aSide.insert(members[i]);
        if (seen.insert(members[i]).second) glyphs.push_back(members[i]);
      }
    }
  };
  collect(sub->Bases(), exitSide);
  collect(sub->Marks(), entrySide);
  const auto* cursiveSub = dynamic_cast<const TGPOSCursiveLookupSub*>(sub);
  // A subtable of another class type has no anchor class of its own here, so the feature set's
  // entry and exit class is used.
  const TAnchorClass* cursive = cursiveSub ? cursiveSub->AnchorClass() : fFeatureSet->AnchorClasses().EntryExitClass();
  for (TGlyphContainer* glyph : glyphs) {
    // An anchor is looked up only for the side on which the subtable lists the glyph. One listed
    // only as a base gets "<anchor NULL>" as its entry, even if the font has an entry anchor for
    // it.
    TVarAnchorSet* entry = entrySide.count(glyph) ? anchors.FindAnchorSet(glyph, cursive, true) : nullptr;
    TVarAnchorSet* exit = exitSide.count(glyph) ? anchors.FindAnchorSet(glyph, cursive, false) : nullptr;
    NoteWrittenAnchors(entry);
    NoteWrittenAnchors(exit);
    // The syntax wants the entry anchor first, then the exit anchor. A cursive anchor has one
    // component, hence the 0.
    WriteLine("pos cursive " + GlyphName(glyph) + " " + FormatAnchor(entry ? &entry->AnchorsLayers() : nullptr, 0) +
              " " + FormatAnchor(exit ? &exit->AnchorsLayers() : nullptr, 0) + ";");
  }
}

void TFEADecompiler::DecompileGPOSMarkAttachment(TAbstractFeatureSetLookupSub* aSubTable, int32_t) {
  auto* sub = dynamic_cast<TGPOSMarkToXXXLookupSub*>(aSubTable);
  if (!sub) return;
  const TLookupKind kind = aSubTable->Parent()->GetLookupKind();
  const std::string word = kind == lkGPOSMarkToBase ? "base" : kind == lkGPOSMarkToMark ? "mark" : "ligature";
  const TGlyphAnchors& anchors = fFeatureSet->Anchors();
  // A lookup written on its own needs its mark classes in front of the rules that name them. The
  // handled set writes a class once even if several pairs use it.
  if (fDecompilerMode == TDecompilerMode::dmLookup) {
    std::unordered_set<const TAnchorClass*> handled;
    for (const TMarkBaseSetAnchorPair* pair : sub->Pairs())
      if (pair->AnchorClass() && handled.insert(pair->AnchorClass()).second) WriteMarkClass(pair->AnchorClass());
  }
  std::unordered_set<const TAnchorClass*> handled;
  for (const TMarkBaseSetAnchorPair* pair : sub->Pairs()) {
    TAnchorClass* anchorClass = pair->AnchorClass();
    // An anchor class that is not among the active mark classes gets no rule, since the rule would
    // refer to it by "@".
    if (!anchorClass || fActiveMarkClasses.count(anchorClass) == 0) continue;
    // Several pairs may share an anchor class. The inner loops already cover all bases of the
    // subtable, so a second pass would repeat the rules.
    if (!handled.insert(anchorClass).second) continue;
    // The group may differ from the class name, because a subtable can have a mark group of its
    // own; the rule has to name that group.
    const std::string group = MarkGroupName(aSubTable, anchorClass);
    for (const TGlyphClass* baseClass : sub->Bases()) {
      if (!baseClass) continue;
      const TGlyphContainerList& bases = baseClass->Glyphs();
      for (int32_t g = 0; g < bases.Count(); ++g) {
        TGlyphContainer* glyph = bases[g];
        TVarAnchorSet* set = anchors.FindAnchorSetBase(glyph, anchorClass);
        NoteWrittenAnchors(set);
        BeginLine();
        Append("pos " + word + " " + GlyphName(glyph));
        const bool ligature = kind == lkGPOSMarkToLigature;
        if (ligature) {
          EndLine();
          Indent();
        }
        // A base without anchors keeps its rule with "<anchor NULL>", so the glyph stays listed in
        // the subtable.
        if (!set) {
          if (ligature) BeginLine(); else Append(" ");
          Append("<anchor NULL> mark @" + group);
        } else {
          // Bases and marks use component 0 only. A ligature takes the highest component count
          // found in its layers, and at least one, so the statement never ends without an anchor.
          const int components = ligature ? std::max(1, set->AnchorsLayers().MaxComponents()) : 1;
          for (int c = 0; c < components; ++c) {
            // The separator stands between components: three components give two "ligComponent"
            // lines.
            if (c > 0) {
              EndLine();
              WriteLine("ligComponent");
            }
            if (ligature) BeginLine(); else Append(" ");
            Append(FormatAnchor(&set->AnchorsLayers(), c) + " mark @" + group);
          }
        }
        Append(";");
        EndLine();
        if (ligature) Unindent();
      }
    }
  }
}

void TFEADecompiler::WriteContextRule(const TContextRule& aRule, const std::string& aKeyword) {
  const TGlyphClassReferenceList& input = aRule.Input();
  // A rule without input has no position to mark, so nothing is written, not even its context.
  if (input.Count() == 0) return;
  const TContextSubstTableList& records = aRule.SubstTables();
  BeginLine();
  // A rule that applies no lookup blocks later rules from matching; the language writes this as
  // "ignore sub" or "ignore pos".
  if (records.Count() == 0) Append("ignore ");
  Append(aKeyword);
  const TGlyphClassReferenceList& backtrack = aRule.BackTrack();
  // The backtrack is stored from the input outwards, while the text reads from left to right: a
  // stored list of b, a is written "a b" before the input.
  for (int32_t i = backtrack.Count() - 1; i >= 0; --i)
    if (backtrack[i]) Append(" " + ClassReference(backtrack[i], false));
  // Stays -1 without records, so the filling loop further down does not run.
  int32_t highest = -1;
  for (const TContextSubstTable* record : records) highest = std::max(highest, record->Sequence());
  // One position may carry several records; their lookups follow the glyph in record order, a
  // split lookup with all its parts.
  const auto lookupsAt = [&](int32_t aPosition) {
    for (const TContextSubstTable* record : records)
      if (record->Sequence() == aPosition && record->Table())
        for (size_t part = 0; part < LookupParts(record->Table()).size(); ++part)
          Append(" lookup " + LookupPartName(record->Table(), static_cast<int32_t>(part)));
  };
  for (int32_t p = 0; p < input.Count(); ++p) {
    // The quote marks the glyph as input and not as context. A missing class is written as NULL to
    // keep its place, or the lookups after it would move to the wrong glyph.
    Append(" " + (input[p] ? ClassReference(input[p], false) : std::string("NULL")) + "'");
    lookupsAt(p);
  }
  // Records may point past the input. With two input glyphs and a record at position 3, "NULL'" is
  // written for positions 2 and 3, so that the lookup keeps its position.
  for (int32_t p = input.Count(); p <= highest; ++p) {
    Append(" NULL'");
    lookupsAt(p);
  }
  const TGlyphClassReferenceList& lookahead = aRule.LookAhead();
  // Unlike the backtrack, the lookahead is stored in reading order.
  for (int32_t i = 0; i < lookahead.Count(); ++i)
    if (lookahead[i]) Append(" " + ClassReference(lookahead[i], false));
  Append(";");
  EndLine();
}

void TFEADecompiler::DecompileGPOSContext(TAbstractFeatureSetLookupSub* aSubTable, int32_t) {
  auto* sub = dynamic_cast<TAbstractContextBaseLookupSub*>(aSubTable);
  if (!sub) return;
  for (const TContextRule* rule : sub->Rules()) WriteContextRule(*rule, "pos");
}

void TFEADecompiler::DecompileGSUBContext(TAbstractFeatureSetLookupSub* aSubTable, int32_t) {
  auto* sub = dynamic_cast<TAbstractContextBaseLookupSub*>(aSubTable);
  if (!sub) return;
  for (const TContextRule* rule : sub->Rules()) WriteContextRule(*rule, "sub");
}

void TFEADecompiler::DecompileGSUBSimple(TAbstractFeatureSetLookupSub* aSubTable, int32_t) {
  auto* sub = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(aSubTable);
  if (!sub) return;
  // One form serves several lookup types, depending on the counts: "sub f i by f_i;" joins glyphs
  // and "sub f_i by f i;" splits them.
  for (const TGSUBSimpleItem* item : sub->Items()) {
    if (item->Input().Count() == 0) continue;
    std::string line = "sub";
    for (const TGlyphClass* glyphClass : item->Input()) line += " " + ClassReference(glyphClass, false);
    line += " by";
    // No output means that the glyph is deleted, which the language writes as "by NULL".
    if (item->Output().Count() == 0) line += " NULL";
    for (const TGlyphClass* glyphClass : item->Output()) line += " " + ClassReference(glyphClass, false);
    WriteLine(line + ";");
  }
}

void TFEADecompiler::DecompileGSUBAlternate(TAbstractFeatureSetLookupSub* aSubTable, int32_t) {
  auto* sub = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(aSubTable);
  if (!sub) return;
  for (const TGSUBSimpleItem* item : sub->Items()) {
    // Checked before Input()[0] is read below; an item without alternates would also give an empty
    // list in the brackets.
    if (item->Input().Count() == 0 || item->Output().Count() == 0) continue;
    std::string alternates;
    for (const TGlyphClass* glyphClass : item->Output()) {
      if (!alternates.empty()) alternates += ' ';
      alternates += ClassReference(glyphClass, false);
    }
    // An alternate rule replaces one glyph, so only the first input class is used: "sub a from
    // [a.alt1 a.alt2];".
    WriteLine("sub " + ClassReference(item->Input()[0], false) + " from [" + alternates + "];");
  }
}

void TFEADecompiler::DecompileGSUBReverseChain(TAbstractFeatureSetLookupSub* aSubTable, int32_t) {
  auto* sub = dynamic_cast<TGSUBRevChainingContextLookupSub*>(aSubTable);
  if (!sub) return;
  const TContextRule& rule = sub->Rule();
  // The rule itself holds only the context. The replacements are in the single substitution
  // lookups that its records point to, and are written out here, since "rsub" names input and
  // output in the statement and calls no lookup.
  for (const TContextSubstTable* record : rule.SubstTables()) {
    TAbstractFeatureSetLookup* single = record->Table();
    if (!single || single->GetLookupKind() != lkGSUBSingle) continue;
    for (TAbstractFeatureSetLookupSub* singleSub : single->SubTables()) {
      auto* simple = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(singleSub);
      if (!simple) continue;
      // Each replacement becomes a complete statement that repeats the whole context; an item
      // without input or output is passed over.
      for (const TGSUBSimpleItem* item : simple->Items()) {
        if (item->Input().Count() == 0 || item->Output().Count() == 0) continue;
        std::string line = "rsub";
        const TGlyphClassReferenceList& backtrack = rule.BackTrack();
        // Turned round for the same reason as in WriteContextRule: the stored list starts next to
        // the input.
        for (int32_t i = backtrack.Count() - 1; i >= 0; --i)
          if (backtrack[i]) line += " " + ClassReference(backtrack[i], false);
        line += " " + ClassReference(item->Input()[0], false) + "'";
        const TGlyphClassReferenceList& lookahead = rule.LookAhead();
        for (int32_t i = 0; i < lookahead.Count(); ++i)
          if (lookahead[i]) line += " " + ClassReference(lookahead[i], false);
        // With a before and d after the input c, the finished line reads "rsub a c' d by c.alt;".
        line += " by " + ClassReference(item->Output()[0], false) + ";";
        WriteLine(line);
      }
    }
  }
}

}  // namespace vc
