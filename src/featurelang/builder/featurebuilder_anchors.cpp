// Mark, mark-to-mark, mark-to-ligature and cursive attachment from the
// glyphs' anchors, and the composition of stacked marks.

#include "featurelang/builder/featurebuilder.h"
#include "fontdata/opentype_script_tags.h"
#include "fontdata/unicode_blocks.h"
#include "fontdata/unicode_names.h"
#include "layout/lookups/otlf_gpos_cursive.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "model/glyph_name_algebra.h"
#include "model/glyph_name_data.h"
#include "model/glyphcontainer.h"
#include "runtime/types_mapping.h"

namespace vc {

// Per script, mark attachment is built first, one anchor class at a time, then the Latin-only
// forms, then the stacked marks. The mark pass also sets fClassMarkTop for Latin, so it has to
// stay ahead of any step that reads that class.
void TOpenTypeFeatureBuilder::AddAnchorBased() {
  for (const uint32_t script : OwnScripts()) {
    // Copied: building may not add anchor classes, but the list is the set's.
    const std::vector<TAnchorClass*> anchorClasses = FeatureSet->AnchorClasses().List();
    for (TAnchorClass* anchorClass : anchorClasses) AddMarkLookups(script, *anchorClass);
    if (script == MakeOTTag("latn")) {
      AddDotlessForms();
      AddNarrowForms();
      AddCaseForms();
      AddCapForms();
    }
    AddStackedMarks(script);
  }
}

void TOpenTypeFeatureBuilder::AddCursivePositioning() {
  for (const uint32_t script : OwnScripts()) AddCursive(script);
}

// Sorts the glyphs that carry this anchor into five classes, then builds mark-to-base,
// mark-to-mark and mark-to-ligature lookups from those that are filled. For script latn and anchor
// top, the classes are latn_base_top, latn_liga_top, latn_mark_top and so on. Classes that end up
// in no lookup are removed again.
void TOpenTypeFeatureBuilder::AddMarkLookups(uint32_t aScript, TAnchorClass& aAnchorClass) {
  const std::string& anchorName = aAnchorClass.Name();
  // Anchor classes whose name starts with # get no lookups. The empty test comes first because the
  // name's first character is read next.
  if (!anchorName.empty() && anchorName[0] == '#') return;
  // Counted once: the classes made below are removed at the end only when
  // no other lookup uses them.
  RecountClassReferences();
  const std::string prefix = OTTagBytes(aScript) + "_";
  TGlyphClass* baseClass = CreateClass(prefix + "base_" + anchorName);
  TGlyphClass* ligaClass = CreateClass(prefix + "liga_" + anchorName);
  TGlyphClass* markClass = CreateClass(prefix + "mark_" + anchorName);
  TGlyphClass* mkmkBaseClass = CreateClass(prefix + "mkmk_base_" + anchorName);
  TGlyphClass* mkmkMarkClass = CreateClass(prefix + "mkmk_mark_" + anchorName);

  const TGlyphAnchors& anchors = FeatureSet->Anchors();
  // Counts the glyphs of exactly this script, as the match in the loop can also let in glyphs
  // shared with other scripts.
  int32_t ownScript = 0;
  for (const TGlyphInfo& info : fGlyphs) {
    if (!ScriptMatches(aScript, info.Script, false)) continue;
    TGlyphContainer* glyph = info.Glyph;
    const TGlyphOpenTypeType type = glyph->OTTypeUsed();
    // A mark enters both mark classes, because it may attach to a base or ligature and also to
    // another mark.
    if (type == TGlyphOpenTypeType::gotMark && anchors.FindAnchorSetMark(glyph, &aAnchorClass)) {
      markClass->Glyphs().Add(glyph);
      mkmkMarkClass->Glyphs().Add(glyph);
    }
    if (anchors.FindAnchorSetBase(glyph, &aAnchorClass)) {
      // The glyph type picks the class for a glyph that others attach to. A mark in this role is a
      // base for further marks, and a glyph of any other type is left out.
      TGlyphClass* target = type == TGlyphOpenTypeType::gotBase       ? baseClass
                            : type == TGlyphOpenTypeType::gotLigature ? ligaClass
                            : type == TGlyphOpenTypeType::gotMark     ? mkmkBaseClass
                                                                      : nullptr;
      if (target) {
        target->Glyphs().Add(glyph);
        // Marks that serve as bases are not counted here; a mark counts below, through its
        // attaching anchor.
        if (info.Script == aScript && target != mkmkBaseClass) ++ownScript;
      }
    }
    if (info.Script == aScript && type == TGlyphOpenTypeType::gotMark &&
        anchors.FindAnchorSetMark(glyph, &aAnchorClass))
      ++ownScript;
  }
  // A script whose anchored glyphs are all shared with other scripts gets
  // no lookups of its own.
  if (ownScript == 0) markClass->Glyphs().Clear();

  bool usedBase = false, usedLiga = false, usedMark = false, usedMkmk = false;
  const bool rightToLeft = IsRightToLeftScript(aScript);
  if ((baseClass->Glyphs().Count() + ligaClass->Glyphs().Count()) > 0 && markClass->Glyphs().Count() > 0) {
    // Kept in a member for use beyond this call, and only when the class has marks and something
    // to attach them to, so it is not one of the classes removed below.
    if (aScript == MakeOTTag("latn") && anchorName == "top") fClassMarkTop = markClass;
    if (baseClass->Glyphs().Count() > 0) {
      TAbstractFeatureSetLookup* lookup =
          CreateLookup(FeatureSet->LookupClassOfKind(lkGPOSMarkToBase), prefix + "mark_" + anchorName);
      if (rightToLeft) lookup->SetFlags(lookup->Flags() | lfRightToLeft);
      Register(aScript, "mark", lookup);
      auto& sub = dynamic_cast<TGPOSMarkToXXXLookupSub&>(*lookup->AddSubTable());
      sub.Bases().Add(baseClass);
      sub.Marks().Add(markClass);
      // Ties the mark class to the anchor class whose positions the lookup uses.
      sub.Pairs().ForceAnchor(markClass, &aAnchorClass);
      usedBase = usedMark = true;
      // Mark-to-mark is built only next to a mark-to-base lookup; an anchor class with ligatures
      // and no bases does not get one.
      if (mkmkBaseClass->Glyphs().Count() > 0 && mkmkMarkClass->Glyphs().Count() > 0) {
        TAbstractFeatureSetLookup* mkmk =
            CreateLookup(FeatureSet->LookupClassOfKind(lkGPOSMarkToMark), prefix + "mkmk_" + anchorName);
        if (rightToLeft) mkmk->SetFlags(mkmk->Flags() | lfRightToLeft);
        Register(aScript, "mkmk", mkmk);
        auto& mkmkSub = dynamic_cast<TGPOSMarkToXXXLookupSub&>(*mkmk->AddSubTable());
        mkmkSub.Bases().Add(mkmkBaseClass);
        mkmkSub.Marks().Add(mkmkMarkClass);
        mkmkSub.Pairs().ForceAnchor(mkmkMarkClass, &aAnchorClass);
        usedMkmk = true;
      }
    }
    // Registered under the same feature as mark-to-base and using the same mark class, so either
    // lookup alone is reason to keep that class.
    if (ligaClass->Glyphs().Count() > 0) {
      TAbstractFeatureSetLookup* lookup =
          CreateLookup(FeatureSet->LookupClassOfKind(lkGPOSMarkToLigature), prefix + "mklg_" + anchorName);
      if (aScript == MakeOTTag("arab")) lookup->SetFlags(lookup->Flags() | lfRightToLeft);
      Register(aScript, "mark", lookup);
      auto& sub = dynamic_cast<TGPOSMarkToXXXLookupSub&>(*lookup->AddSubTable());
      sub.Bases().Add(ligaClass);
      sub.Marks().Add(markClass);
      sub.Pairs().ForceAnchor(markClass, &aAnchorClass);
      usedLiga = usedMark = true;
    }
  }
  // Each class is released by its own flag: with bases but no ligatures, for example, the base and
  // mark classes stay and the ligature class goes.
  if (!usedBase) RemoveIfUnused(baseClass);
  if (!usedLiga) RemoveIfUnused(ligaClass);
  if (!usedMark) RemoveIfUnused(markClass);
  if (!usedMkmk) {
    RemoveIfUnused(mkmkBaseClass);
    RemoveIfUnused(mkmkMarkClass);
  }
}

// Composes sequences of marks into one glyph, from two sources: glyph names made of several
// ligature parts, and Unicode decompositions for glyphs whose name does not begin with a suitable
// mark.
void TOpenTypeFeatureBuilder::AddStackedMarks(uint32_t aScript) {
  TAbstractFeatureSetLookup* lookup =
      CreateLookup(FeatureSet->LookupClassOfKind(lkGSUBLigature), OTTagBytes(aScript) + "_ccmp_mark_stacked");
  if (IsRightToLeftScript(aScript)) lookup->SetFlags(lookup->Flags() | lfRightToLeft);
  TAbstractFeatureSetLookupSub& sub = *lookup->AddSubTable();
  const bool arabic = aScript == MakeOTTag("arab");
  for (const TGlyphInfo& info : fGlyphs) {
    const TComplexGlyphName& name = info.Name;
    // Only the first part is tested for being a mark of this script; the other parts merely have
    // to exist.
    TGlyphContainer* first = name.Ligatures().size() >= 2 ? GlyphByName(name.LigatureWithoutSuffix(0)) : nullptr;
    if (first && first->IsMarkEx() && first->UsedWithScript(aScript)) {
      std::vector<TGlyphContainer*> parts;
      for (int32_t i = 0; i < static_cast<int32_t>(name.Ligatures().size()); ++i) {
        TGlyphContainer* part = FindLigaturePart(name, i);
        if (!part) break;
        parts.push_back(part);
      }
      // The loop stops at the first part not found, which leaves the list short. Such a glyph gets
      // no rule, because a partial sequence would compose too early, and its decomposition is not
      // tried either.
      if (parts.size() != name.Ligatures().size()) continue;
      AppendRule(sub, parts, info.Glyph);
      if (arabic) {
        // Arabic marks compose in the reverse order too: parts x, y, z also give z, y, x, but no
        // other permutation.
        std::vector<TGlyphContainer*> reversed(parts.rbegin(), parts.rend());
        AppendRule(sub, reversed, info.Glyph);
      }
      continue;
    }
    if (!UnicodeNames || info.CodePoint < 0 || !info.Glyph->IsMarkEx() || !info.Glyph->UsedWithScript(aScript))
      continue;
    const TUnicodeMapping* entry = UnicodeNames->GetUnicodeCodePointInfo(info.CodePoint);
    // Accepts an isolated form that decomposes to a space and two further characters, as U+FC5E
    // does with 0020 064C 0651. The last two tests reject entries with just one mark after the
    // space, such as U+FE70.
    if (!entry || entry->DecompositionType != TDecompositionType::dtIsolated || entry->DecompositionMapping1 != 0x20 ||
        entry->DecompositionMapping2 <= 0x20 || entry->DecompositionMapping3 <= 0x20)
      continue;
    TGlyphContainer* x = GlyphByCodePoint(entry->DecompositionMapping2);
    TGlyphContainer* y = GlyphByCodePoint(entry->DecompositionMapping3);
    if (!x || !y) continue;
    // Both orders are added, so the result does not depend on which mark was typed first.
    AppendRule(sub, {x, y}, info.Glyph);
    AppendRule(sub, {y, x}, info.Glyph);
  }
  // The lookup joins the feature only after this test, so an empty one can be deleted without
  // having been registered.
  if (sub.GetItemCount() == 0) {
    FeatureSet->DeleteLookup(lookup);
    return;
  }
  lookup->SortItems();
  Register(aScript, "ccmp", lookup);
}

// Lists glyphs with an exit anchor in Bases and those with an entry anchor in Marks. A glyph that
// joins on both sides stands in both lists.
void TOpenTypeFeatureBuilder::AddCursive(uint32_t aScript) {
  TAbstractFeatureSetLookup* lookup =
      CreateLookup(FeatureSet->LookupClassOfKind(lkGPOSCursive), OTTagBytes(aScript) + "_curs");
  SetScriptLookupFlags(*lookup, aScript);
  auto& sub = dynamic_cast<TGPOSCursiveLookupSub&>(*lookup->AddSubTable());
  const TGlyphAnchors& anchors = FeatureSet->Anchors();
  TGlyphClassList& classes = FeatureSet->GlyphClasses();
  for (const TGlyphInfo& info : fGlyphs) {
    if (!ScriptMatchesGroupEx(aScript, info.Script)) continue;
    const bool exit = anchors.FindExit(info.Glyph, nullptr) != nullptr;
    const bool entry = anchors.FindEntry(info.Glyph, nullptr) != nullptr;
    if (!exit && !entry) continue;
    // Made only after the anchor test, so glyphs without cursive anchors do not add classes to the
    // set.
    TGlyphClass* single = classes.ForceByGlyph(info.Glyph);
    if (exit) sub.Bases().AddUnique(single);
    if (entry) sub.Marks().AddUnique(single);
  }
  // The lookup is kept when just one side is filled and goes only if no glyph has either anchor.
  if (sub.Bases().Count() == 0 && sub.Marks().Count() == 0) {
    FeatureSet->DeleteLookup(lookup);
    return;
  }
  Register(aScript, "curs", lookup);
}

}  // namespace vc
