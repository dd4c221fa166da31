/*
 * DumpLookups walks a set's lookups in order and joins the text DumpLookup makes of each.
 * DumpLookup chooses a word for the lookup's kind in one chain of tests, then casts every subtable
 * in a second chain to find how its contents are laid out. Small helpers turn values, classes,
 * anchors and context rules into text, with fixed placeholders where an object is absent. Mark and
 * cursive subtables supply only the classes; their anchors are looked up in the feature set, so
 * the set is passed along with the lookup.
 */
#pragma once
// A text dump of compiled lookups for the language tests: one line a
// lookup (name, kind, flags, filtering class), one a subtable, one an item
// or rule, with the values of the default master and the glyph anchors.

#include <cstdio>
#include <string>

#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gpos_cursive.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/lookups/otlf_gpos_marklig.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "model/glyphcontainer.h"

namespace vc::test {

// Always four numbers in the order x placement, y placement, x advance, y advance, so a kern of
// -50 reads "0 0 -50 0". A lone "-" means there is no default master layer, which differs from a
// layer of zeros.
inline std::string ValueText(const TGPOSValueLayers& aLayers) {
  const TGPOSValueLayerMasterPrimary* layer = aLayers.DefaultMaster();
  if (!layer) return "-";
  const TOTGPOSValue& v = layer->Value();
  return std::to_string(v.XPlacement()) + " " + std::to_string(v.YPlacement()) + " " + std::to_string(v.XAdvance()) +
         " " + std::to_string(v.YAdvance());
}

// A one-glyph class prints as the bare glyph name, while a named class caps holding A and V prints
// as "@caps[A V]". The brackets stay when a named class is empty; "?" stands for a null class.
inline std::string ClassText(const TGlyphClass* aClass) {
  if (!aClass) return "?";
  std::string out = aClass->IsSingleClass() ? "" : "@" + aClass->Name() + "[";
  for (int32_t g = 0; g < aClass->Glyphs().Count(); ++g) out += (g ? " " : "") + aClass->Glyphs()[g]->Name();
  return aClass->IsSingleClass() ? out : out + "]";
}

// Keeps two cases apart: "none" when the lookup found no anchor object, "NULL" when an anchor
// exists but is marked as null.
inline std::string AnchorText(const TOTGPOSAnchor* aAnchor) {
  if (!aAnchor) return "none";
  if (aAnchor->IsNULL()) return "NULL";
  return std::to_string(aAnchor->XCoord()) + "," + std::to_string(aAnchor->YCoord());
}

// A context rule: its lists as stored (the backtrack nearest glyph first)
// and its records as index:lookup.
inline std::string RuleText(const TContextRule& aRule) {
  const auto list = [](const TGlyphClassReferenceList& aList) {
    std::string out;
    for (int32_t i = 0; i < aList.Count(); ++i) out += (i ? " " : "") + ClassText(aList[i]);
    return out;
  };
  // All three lists are printed even when empty: input f i with one record reads "bt() in(f i)
  // la() -> 0:L2". A record without a lookup shows "?" after its index.
  std::string out = "bt(" + list(aRule.BackTrack()) + ") in(" + list(aRule.Input()) + ") la(" +
                    list(aRule.LookAhead()) + ") ->";
  for (const TContextSubstTable* record : aRule.SubstTables())
    out += " " + std::to_string(record->Sequence()) + ":" + (record->Table() ? record->Table()->Name() : "?");
  return out;
}

// One line a lookup (name, kind, flags, filtering class), one a subtable,
// one a rule.
inline std::string DumpLookup(TOpenTypeFeatureSet& aSet, TAbstractFeatureSetLookup& aLookup) {
  std::string out = "lookup " + aLookup.Name();
  // Mark-to-ligature is tested ahead of the general mark type, whose branch can only answer
  // mark-to-mark or mark-to-base. A kind that no test matches becomes "other".
  if (dynamic_cast<TGPOSSingleLookup*>(&aLookup)) out += " single";
  else if (dynamic_cast<TGPOSPairLookup*>(&aLookup)) out += " pair";
  else if (dynamic_cast<TGPOSCursiveLookup*>(&aLookup)) out += " cursive";
  else if (aLookup.GetLookupKind() == lkGSUBSingle) out += " single-sub";
  else if (aLookup.GetLookupKind() == lkGSUBMultiple) out += " multiple-sub";
  else if (aLookup.GetLookupKind() == lkGSUBAlternate) out += " alternate-sub";
  else if (aLookup.GetLookupKind() == lkGSUBLigature) out += " ligature-sub";
  else if (aLookup.GetLookupKind() == lkGSUBChainedContext) out += " chain-sub";
  else if (aLookup.GetLookupKind() == lkGPOSChainedContext) out += " chain-pos";
  else if (aLookup.GetLookupKind() == lkGSUBReverseChainingContext) out += " reverse-sub";
  else if (dynamic_cast<TGPOSMarkToLigatureLookup*>(&aLookup)) out += " mark-to-ligature";
  else if (auto* mark = dynamic_cast<TGPOSMarkToXXXLookup*>(&aLookup))
    out += mark->MarkType() == TMarkType::mtMarkToMark ? " mark-to-mark" : " mark-to-base";
  else out += " other";
  // Eight bytes hold any 16-bit value, the longest being "0xffff" and its terminator. The "#" form
  // puts no "0x" before zero, so a lookup without flags reads "flags 0".
  char flags[8];
  std::snprintf(flags, sizeof flags, "%#x", aLookup.Flags());
  out += std::string(" flags ") + flags;
  if (aLookup.FilterClass()) out += " filter " + ClassText(aLookup.FilterClass());
  out += "\n";
  for (TAbstractFeatureSetLookupSub* sub : aLookup.SubTables()) {
    out += "  sub \"" + sub->Name() + "\"";
    if (auto* single = dynamic_cast<TGPOSSingleLookupSub*>(sub)) {
      out += "\n";
      for (TGPOSSingle* item : single->Items())
        out += "    " + ClassText(item->GlyphClass()) + ": " + ValueText(item->Layers()) + "\n";
    } else if (auto* pair = dynamic_cast<TGPOSPairLookupSub*>(sub)) {
      out += pair->PairPosFormat1() ? " format1\n" : "\n";
      for (TGPOSPair* item : pair->Items())
        out += "    " + ClassText(item->ClassFirst()) + " " + ClassText(item->ClassSecond()) + ": " +
               ValueText(item->LayersFirst()) + " | " + ValueText(item->LayersSecond()) + "\n";
    } else if (auto* marks = dynamic_cast<TGPOSMarkToXXXLookupSub*>(sub)) {
      // Marks per anchor class with their anchors, then the bases with
      // theirs (components of a ligature lookup separated by "/").
      const bool ligature = dynamic_cast<TGPOSMarkToLigatureLookup*>(&aLookup) != nullptr;
      out += "\n";
      // The bases are listed again for every anchor class, since a base may have a different
      // anchor for each; one without an anchor for this class shows "none".
      for (TMarkBaseSetAnchorPair* pair : marks->Pairs()) {
        TAnchorClass* anchorClass = pair->AnchorClass();
        out += "    " + anchorClass->Name() + ": marks " + ClassText(pair->MarkClass());
        for (int32_t g = 0; g < pair->MarkClass()->Glyphs().Count(); ++g)
          out += " " + AnchorText(aSet.Anchors().FindAnchor(pair->MarkClass()->Glyphs()[g], anchorClass, true, 0, nullptr));
        for (TGlyphClass* bases : marks->Bases()) {
          out += "; bases " + ClassText(bases);
          for (int32_t g = 0; g < bases->Glyphs().Count(); ++g) {
            out += " ";
            // The first component is always printed, even as "none". For ligatures up to two more
            // follow, ending at the first without an anchor object: anchors at 120,500 and 380,500
            // give "120,500/380,500". A NULL anchor is an object, so it prints and the loop goes
            // on.
            for (int c = 0; c < (ligature ? 3 : 1); ++c) {
              TOTGPOSAnchor* anchor = aSet.Anchors().FindAnchor(bases->Glyphs()[g], anchorClass, false, c, nullptr);
              if (c > 0 && !anchor) break;
              out += (c ? "/" : "") + AnchorText(anchor);
            }
          }
        }
        out += "\n";
      }
    } else if (auto* cursive = dynamic_cast<TGPOSCursiveLookupSub*>(sub)) {
      out += "\n";
      // In a cursive subtable the Bases list holds the exit classes and the Marks list the entry
      // classes.
      for (TGlyphClass* exitClass : cursive->Bases()) {
        out += "    exit " + ClassText(exitClass) + ":";
        for (int32_t g = 0; g < exitClass->Glyphs().Count(); ++g)
          out += " " + AnchorText(aSet.Anchors().FindExit(exitClass->Glyphs()[g], nullptr));
        out += "\n";
      }
      for (TGlyphClass* entryClass : cursive->Marks()) {
        out += "    entry " + ClassText(entryClass) + ":";
        for (int32_t g = 0; g < entryClass->Glyphs().Count(); ++g)
          out += " " + AnchorText(aSet.Anchors().FindEntry(entryClass->Glyphs()[g], nullptr));
        out += "\n";
      }
    } else if (auto* simple = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(sub)) {
      out += "\n";
      for (TGSUBSimpleItem* item : simple->Items()) {
        // Three blanks here, because each class adds its own leading blank; the line then has the
        // same four-blank indent as other items, as in "    f i -> f_i".
        out += "   ";
        for (int32_t i = 0; i < item->Input().Count(); ++i) out += " " + ClassText(item->Input()[i]);
        out += " ->";
        for (int32_t i = 0; i < item->Output().Count(); ++i) out += " " + ClassText(item->Output()[i]);
        out += "\n";
      }
    } else if (auto* context = dynamic_cast<TAbstractContextBaseLookupSub*>(sub)) {
      out += "\n";
      // An empty list gives no line at all, so only lists with classes show up ahead of the rules.
      const auto include = [&](const char* aWord, const TGlyphClassReferenceList& aList) {
        if (aList.Count() == 0) return;
        out += std::string("    include ") + aWord + ":";
        for (int32_t i = 0; i < aList.Count(); ++i) out += " " + ClassText(aList[i]);
        out += "\n";
      };
      include("backtrack", context->BackTrackExcl());
      include("input", context->InputExcl());
      include("lookahead", context->LookAheadExcl());
      for (const TContextRule* rule : context->Rules()) out += "    " + RuleText(*rule) + "\n";
    } else if (auto* reverse = dynamic_cast<TGSUBRevChainingContextLookupSub*>(sub)) {
      // This subtable has a single rule rather than a list; the leading line break closes the
      // "sub" line first.
      out += "\n    " + RuleText(reverse->Rule()) + "\n";
    } else {
      // A subtable of any other type still gets its name line.
      out += "\n";
    }
  }
  return out;
}

// Each lookup's text ends in a line break, so the pieces join without a separator; a set without
// lookups gives an empty string.
inline std::string DumpLookups(TOpenTypeFeatureSet& aSet) {
  std::string out;
  for (TAbstractFeatureSetLookup* lookup : aSet.Lookups()) out += DumpLookup(aSet, *lookup);
  return out;
}

}  // namespace vc::test
