#include "layout/binary/otlf_featureset_optimizer.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureparams.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otspec_features.h"
#include "model/fontcontainer.h"

namespace vc {

namespace {

// The anchor class that holds a font's ligature carets.
constexpr const char* kCaretAnchorClass = "caret";

// One row of a naming table: the class is named aName when the font's
// glyph of one of the code points has a mark anchor of it. A row marked
// Otherwise is only tried when the row before it did not hold.
struct TNamingRow {
  std::vector<int32_t> CodePoints;
  const char* Name;
  bool Otherwise = false;
};

// Named right after a merge.
const std::vector<TNamingRow> kMergeNaming = {
    {{0x0301}, "top"},
    {{0x0323}, "bottom"},
};

const std::vector<TNamingRow> kFirstNaming = {
    {{0x0301, 0x030C, 0x030F}, "top"},
    {{0x0312}, "top", true},
    {{0x0323, 0x0347, 0x035F}, "bottom"},
};

// For the classes not called "top" or "bottom" after the first naming.
const std::vector<TNamingRow> kSecondNaming = {
    {{0x0326}, "bottom"},
    {{0x031B}, "horn"},
    {{0x0327}, "cedilla"},
    {{0x0328}, "ogonek"},
    {{0x0315}, "caronslovak"},
    {{0x0309}, "hook"},
    {{0x0338}, "center"},
    {{0x0335}, "stroke"},
    {{0x0653, 0x0654}, "top-arab"},
    {{0x064D, 0x0650, 0x0655, 0x0656}, "bottom-arab"},
    {{0x05BF}, "top-hebr"},
    {{0x05B9, 0x05BA, 0x05C2}, "topleft-hebr"},
    {{0x05C1}, "topright-hebr"},
    {{0x05BC}, "center-hebr"},
    {{0x05B0, 0x05C7}, "bottom-hebr"},
    {{0x0591, 0x05AD}, "bottomleft-hebr"},
    {{0x10EAB, 0x0BCD}, "top-tml2"},
    {{0x0B82, 0x10EAC}, "top-yezi"},
};

// The font's glyph of aCodePoint has a set mark anchor of aClass at
// component 0 in the default master.
bool MarkUsesClass(TOpenTypeFeatureSet& aSet, int32_t aCodePoint, const TAnchorClass* aClass) {
  TFontContainer* font = aSet.FontContainer();
  TGlyphContainer* glyph = nullptr;
  if (!font || !font->GlyphByCodepoint(aCodePoint, glyph) || !glyph) return false;
  return TOTGPOSAnchor::IsSet(aSet.Anchors().FindAnchor(glyph, aClass, true, 0, nullptr));
}

// Gives aClass the name of the last row that holds, unless no row holds or
// some anchor class is called so already.
void NameAnchorClass(TOpenTypeFeatureSet& aSet, TAnchorClass* aClass, const std::vector<TNamingRow>& aTable) {
  std::string name;
  bool previous = false;
  for (const TNamingRow& row : aTable) {
    if (row.Otherwise && previous) continue;
    previous = false;
    for (const int32_t codePoint : row.CodePoints)
      if (MarkUsesClass(aSet, codePoint, aClass)) {
        previous = true;
        break;
      }
    if (previous) name = row.Name;
  }
  if (!name.empty() && !aSet.AnchorClasses().FindClass(name)) aClass->SetName(name);
}

// Both sets hold the same anchors for the same masters, layer by layer.
bool SameAnchorLayers(const TVarAnchorSet& aA, const TVarAnchorSet& aB) {
  const TVarAnchorLayers& a = aA.AnchorsLayers();
  const TVarAnchorLayers& b = aB.AnchorsLayers();
  if (!a.SameEx(b)) return false;
  // SameEx compares layers by position only; equal anchors of different
  // masters are different anchors.
  for (int i = 0; i < a.Count(); ++i)
    if (a.Items(i).Master() != b.Items(i).Master()) return false;
  return true;
}

}  // namespace

// ---- public operations ------------------------------------------------------------------

void TOpenTypeFeatureSetOptimizer::OptimizeAfterFontLoad() {
  TFeatureSetUpdate update(*fFeatureSet);
  DeleteZNumberTags();
  DeleteEmptyLookups();
  DeleteEmptyFeatures();
  DeleteEmptyLanguages();
  DeleteEmptyScripts();
  OptimizeDuplicateFeatures();
  PrepareVariations();
  OptimizeAnchorClasses();
  fFeatureSet->CreatePrettyNamesEx(false, false);
  fFeatureSet->GlyphClasses().CleanClasses({TGlyphClassCleanFlag::gcfSingleOnly, TGlyphClassCleanFlag::gcfEmpty});
  fFeatureSet->DeleteEmptyGlyphClasses();
}

void TOpenTypeFeatureSetOptimizer::OptimizeAfterFontCompile() {
  TFeatureSetUpdate update(*fFeatureSet);
  DeleteZNumberTags();
  DeleteEmptyLookups();
  DeleteEmptyFeatures();
  OptimizeDuplicateFeatures();
  PrepareVariations();
  CompactAnchors();
  fFeatureSet->CreatePrettyNamesEx(false, false);
  fFeatureSet->GlyphClasses().CleanClasses({TGlyphClassCleanFlag::gcfSingleOnly, TGlyphClassCleanFlag::gcfEmpty});
  fFeatureSet->DeleteEmptyGlyphClasses();
}

void TOpenTypeFeatureSetOptimizer::OptimizeForSave() {
  TFeatureSetUpdate update(*fFeatureSet);
  DeleteEmptyFeatures();
  DeleteUnreferencedFeatures();
  OptimizeDuplicateFeatures();
}

void TOpenTypeFeatureSetOptimizer::OptimizeBeforeSplit() {
  struct TEnd {
    TOpenTypeFeatureSetOptimizer& Optimizer;
    ~TEnd() {
      Optimizer.LogDebug("OptimizeBeforeSplit -> fFeatureSet.EndUpdate", {});
      Optimizer.fFeatureSet->EndUpdate();
    }
  };
  fFeatureSet->BeginUpdate();
  TEnd end{*this};
  PrepareRevChainLookups();
  OptimizeDuplicateFeatures();
  DeleteUnreferenced();
}

void TOpenTypeFeatureSetOptimizer::OptimizeGeneric() { DeleteUnreferenced(); }

// ---- passes ----------------------------------------------------------------------------

void TOpenTypeFeatureSetOptimizer::DeleteZNumberTags() {
  TFeatureSetUpdate update(*fFeatureSet);
  TOpenTypeFeatureScriptList& scripts = fFeatureSet->Scripts();
  for (int32_t s = scripts.Count() - 1; s >= 0; --s) {
    TOpenTypeFeatureLanguageList& languages = scripts.Get(s)->Languages();
    for (int32_t l = languages.Count() - 1; l >= 0; --l)
      if (IsZNumberTag(languages.Get(l)->Tag().Signature)) fFeatureSet->DeleteLanguage(languages.Get(l));
  }
  TOpenTypeFeatureList& features = fFeatureSet->Features();
  for (int32_t i = features.Count() - 1; i >= 0; --i)
    if (IsZNumberTag(features.Get(i)->Tag().Signature)) fFeatureSet->DeleteFeature(features.Get(i));
}

void TOpenTypeFeatureSetOptimizer::DeleteEmptyLookups() { fFeatureSet->Lookups().DeleteEmptyLookups(); }

void TOpenTypeFeatureSetOptimizer::DeleteEmptySubTables() { fFeatureSet->Lookups().DeleteEmptySubTables(); }

void TOpenTypeFeatureSetOptimizer::DeleteEmptyFeatures() {
  TFeatureSetUpdate update(*fFeatureSet);
  const bool keepSize = fFeatureSet->FeatureParams().OpticalSize().IncludesContent();
  TOpenTypeFeatureList& features = fFeatureSet->Features();
  for (int32_t i = features.Count() - 1; i >= 0; --i) {
    TOpenTypeFeature* feature = features.Get(i);
    if (feature->Lookups().Count() > 0 || fFeatureSet->Variations().FeatureInUse(feature)) continue;
    // A split part has no parameters of its own: its size feature carries
    // the parameter bytes the whole set wrote for it.
    if ((keepSize || feature->FeatureParams().Size() > 0) &&
        GetFeatureParamType(feature->Tag()) == TFeatureParamGroup::fpgOpticalSize)
      continue;
    fFeatureSet->DeleteFeature(feature);
  }
}

void TOpenTypeFeatureSetOptimizer::DeleteEmptyLanguages() { fFeatureSet->Scripts().DeleteEmptyLanguages(); }

void TOpenTypeFeatureSetOptimizer::DeleteEmptyScripts() { fFeatureSet->Scripts().DeleteEmptyScripts(); }

void TOpenTypeFeatureSetOptimizer::DeleteUnreferencedFeatures() {
  fFeatureSet->UpdateReferenceCounters();
  TOpenTypeFeatureList& features = fFeatureSet->Features();
  for (int32_t i = features.Count() - 1; i >= 0; --i)
    if (features.Get(i)->RefCount() == 0) fFeatureSet->DeleteFeature(features.Get(i));
}

void TOpenTypeFeatureSetOptimizer::DeleteUselessVariations() {
  TOpenTypeFeatureVariationList& variations = fFeatureSet->Variations();
  for (int32_t i = variations.Count() - 1; i >= 0; --i)
    if (variations.Get(i)->Substitutions().Useless()) fFeatureSet->DeleteVariation(variations.Get(i));
}

void TOpenTypeFeatureSetOptimizer::OptimizeDuplicateFeatures() {
  TFeatureSetUpdate update(*fFeatureSet);
  TOpenTypeFeatureList& features = fFeatureSet->Features();
  for (int32_t i = features.Count() - 1; i >= 1; --i) {
    TOpenTypeFeature* old = features.Get(i);
    for (int32_t j = i - 1; j >= 0; --j) {
      TOpenTypeFeature* other = features.Get(j);
      // Matches checks only that old's lookups are among other's; a feature
      // listing one lookup twice would pass against a feature with one more
      // lookup, so the two are compared both ways.
      if (!old->Matches(*other) || !other->Matches(*old)) continue;
      if (!fFeatureSet->Variations().CanReplaceFeature(old, other)) continue;
      LogDebug("OptimizeDuplicateFeatures found, removing %s", {old->Name()});
      fFeatureSet->ReplaceFeature(old, other);
      fFeatureSet->DeleteFeature(old);
      break;
    }
  }
}

void TOpenTypeFeatureSetOptimizer::PrepareVariations() { fFeatureSet->Variations().PrepareForFontSave(); }

void TOpenTypeFeatureSetOptimizer::OptimizeLookups() { fFeatureSet->Optimize(); }

void TOpenTypeFeatureSetOptimizer::CompactAnchors() { fFeatureSet->Anchors().CompactAll(); }

// Per anchor class, the first base set and the first mark set of each
// glyph (what TVarAnchorSetList::FindAnchorSet answers there), ordered by
// glyph position and base before mark. Built in one pass over the anchors
// so that comparing two classes walks their uses, not every glyph.
struct TOpenTypeFeatureSetOptimizer::TAnchorUses {
  struct TUse {
    int64_t Key;  // 2 * the glyph's position in the anchors + mark
    const TVarAnchorSet* Set;
  };
  std::unordered_map<const TAnchorClass*, std::vector<TUse>> ByClass;
  bool Valid = false;

  void Build(const TGlyphAnchors& aAnchors) {
    ByClass.clear();
    for (int c = 0; c < aAnchors.Count(); ++c) {
      const TVarAnchorSetList& sets = aAnchors.Items(c).VarAnchorSetList();
      for (int i = 0; i < sets.Count(); ++i) {
        const TVarAnchorSet& set = sets.Items(i);
        std::vector<TUse>& uses = ByClass[set.AnchorClass()];
        const int64_t key = 2 * int64_t{c} + (set.Mark() ? 1 : 0);
        // Only the first set of a class and kind in a glyph counts.
        if (!uses.empty() && uses.back().Key == key) continue;
        if (uses.size() >= 2 && uses[uses.size() - 2].Key == key) continue;
        uses.push_back({key, &set});
        // A mark set seen before the base set of the same glyph.
        if (uses.size() >= 2 && uses[uses.size() - 2].Key > key) std::swap(uses[uses.size() - 2], uses.back());
      }
    }
    Valid = true;
  }

  const std::vector<TUse>& Of(const TAnchorClass* aClass) const {
    static const std::vector<TUse> kNone;
    const auto found = ByClass.find(aClass);
    return found == ByClass.end() ? kNone : found->second;
  }
};

void TOpenTypeFeatureSetOptimizer::OptimizeAnchorClasses() {
  CompactAnchors();
  TAnchorClassList& classes = fFeatureSet->AnchorClasses();
  TAnchorUses uses;
  // After a merge A stands one place earlier and is tried again against
  // the classes before it: equivalent classes end in the last of them.
  for (int i = classes.Count() - 1; i >= 1; --i) {
    TAnchorClass* a = classes.Items(i);
    for (int j = i - 1; j >= 0; --j) {
      TAnchorClass* b = classes.Items(j);
      if (!uses.Valid) uses.Build(fFeatureSet->Anchors());
      if (!TryMergeAnchorClass(a, b, uses)) continue;
      // The merge moved sets between classes: the uses are read again.
      uses.Valid = false;
      fFeatureSet->ReplaceAnchorClass(b, a);
      NameAnchorClass(*fFeatureSet, a, kMergeNaming);
      fFeatureSet->DeleteAnchorClass(b);
      break;
    }
  }
  for (int i = 0; i < classes.Count(); ++i) NameAnchorClass(*fFeatureSet, classes.Items(i), kFirstNaming);
  for (int i = 0; i < classes.Count(); ++i) {
    TAnchorClass* cls = classes.Items(i);
    if (cls->Name() != "top" && cls->Name() != "bottom") NameAnchorClass(*fFeatureSet, cls, kSecondNaming);
  }
}

void TOpenTypeFeatureSetOptimizer::PrepareRevChainLookups() {
  for (TAbstractFeatureSetLookup* lookup : fFeatureSet->Lookups())
    if (auto* reverse = dynamic_cast<TGSUBRevChainingContextLookup*>(lookup)) reverse->SaveToInternalStream();
}

void TOpenTypeFeatureSetOptimizer::DeleteUnreferenced() {
  fFeatureSet->UpdateReferenceCounters();
  TOpenTypeFeatureList& features = fFeatureSet->Features();
  for (int32_t i = features.Count() - 1; i >= 0; --i) {
    TOpenTypeFeature* feature = features.Get(i);
    if (feature->RefCount() != 0) continue;
    fFeatureSet->Variations().DeleteFeature(feature);
    fFeatureSet->DeleteFeature(feature);
  }
  TFeatureSetLookupList& lookups = fFeatureSet->Lookups();
  for (int32_t i = lookups.Count() - 1; i >= 0; --i) {
    TAbstractFeatureSetLookup* lookup = lookups.Get(i);
    if (lookup->RefCount() != 0) continue;
    LogDebug("DeleteUnreferenced Lookups found, removing %d %s", {i, lookup->Name()});
    fFeatureSet->DeleteLookup(lookup);
  }
  DeleteEmptySubTables();
  OptimizeLookups();
  DeleteEmptyLookups();
  DeleteUselessVariations();
  DeleteEmptyFeatures();
  DeleteEmptyLanguages();
  DeleteEmptyScripts();

  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  classes.ClearReferences();
  lookups.ReferenceClasses(true);
  for (int32_t i = classes.Count() - 1; i >= 0; --i)
    if (classes.Get(i)->RefCount() == 0) classes.RemoveClass(classes.Get(i));
}

bool TOpenTypeFeatureSetOptimizer::TryMergeAnchorClass(TAnchorClass* aA, TAnchorClass* aB,
                                                       const TAnchorUses& aUses) {
  if (aA == aB || aA->IsCursive() || aB->IsCursive()) return false;
  // The GDEF reader keeps ligature carets as anchors of this class; they
  // are no attachment anchors, and the GDEF writer finds them by the name.
  if (aA->Name() == kCaretAnchorClass || aB->Name() == kCaretAnchorClass) return false;
  TGlyphAnchors& anchors = fFeatureSet->Anchors();
  // [0] base sets, [1] mark sets: of A, and of those shared with B.
  int64_t countA[2] = {0, 0};
  int64_t shared[2] = {0, 0};
  const std::vector<TAnchorUses::TUse>& usesA = aUses.Of(aA);
  const std::vector<TAnchorUses::TUse>& usesB = aUses.Of(aB);
  size_t b = 0;
  for (const TAnchorUses::TUse& useA : usesA) {
    const size_t mark = static_cast<size_t>(useA.Key & 1);
    ++countA[mark];
    while (b < usesB.size() && usesB[b].Key < useA.Key) ++b;
    if (b == usesB.size() || usesB[b].Key != useA.Key) continue;
    // One glyph where the two differ keeps them apart, whatever the
    // other glyphs show.
    if (!SameAnchorLayers(*useA.Set, *usesB[b].Set)) return false;
    ++shared[mark];
  }
  if (shared[0] == 0 && shared[1] == 0) return false;
  // At least a tenth of A's glyphs of one kind are shared with B.
  if (10 * shared[0] < countA[0] && 10 * shared[1] < countA[1]) return false;
  anchors.ReplaceAnchorClass(aB, aA);
  return true;
}

}  // namespace vc
