/*
 * Indexes a font's glyphs once, then creates or refills named lookups and classes and appends
 * substitution rules to them. The constructor puts the font into fast name search and snapshots
 * names, scripts and code points for the later searches; the destructor ends that mode. Glyph
 * pairs are gathered in two parallel lists, ligature parts and code points in an input sequence,
 * and both routes end in AppendRule. A lookup is replaced under its name, whereas a class is
 * emptied in place. The index of rules by input is dropped whenever a lookup is created or deleted
 * here.
 */
#include "featurelang/builder/featurebuilder.h"

#include <cmath>

#include "fontdata/opentype_script_tags.h"
#include "fontdata/unicode_blocks.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "model/glyph_name_algebra.h"
#include "model/glyph_name_data.h"
#include "model/glyphcontainer.h"
#include "runtime/types_mapping.h"

namespace vc {

TOpenTypeFeatureBuilder::TOpenTypeFeatureBuilder(TFontContainer& aFontContainer)
    : FeatureSet(&aFontContainer.FeatureSet()), fFontContainer(aFontContainer) {
  fFontContainer.BeginFastGlyphNameSearch();
  fFastSearch = true;
  try {
    fScripts = std::make_unique<TOpenTypeScripts>(fFontContainer);
    const int32_t count = fFontContainer.Count();
    fGlyphs.reserve(static_cast<size_t>(count));
    fIndexOf.reserve(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) {
      TGlyphContainer* glyph = fFontContainer.Items(k);
      fGlyphs.push_back(
          TGlyphInfo{glyph, TComplexGlyphName(glyph->Name()), glyph->GetScriptEnum(), glyph->PreferredCodePoint()});
      // The position stored here equals the glyph's position in fGlyphs, so IndexOf leads straight
      // to the cached name, script and code point.
      fIndexOf.emplace(glyph, k);
    }
    // A second pass measures the mark that has a narrow variant, not the variant itself: for a
    // name such as "x.narrow" the box of "x" counts, if "x" is a mark. Widths round to whole
    // units, halves to even in the default rounding mode (250.5 gives 250). Empty boxes are
    // skipped, so fNarrowWidth stays -1 when nothing qualifies.
    for (int32_t k = 0; k < count; ++k) {
      const TGlyphInfo& info = fGlyphs[static_cast<size_t>(k)];
      if (!info.Name.LastSuffixEquals("narrow")) continue;
      TGlyphContainer* base = GlyphByName(info.Name.GlyphNameWithoutSuffix());
      if (!base || !base->IsMarkEx()) continue;
      const TDoubleRect box = base->BoundingBoxInk(nullptr);
      const auto width = static_cast<int32_t>(std::nearbyint(box.Right - box.Left));
      if (width > 0 && width > fNarrowWidth) fNarrowWidth = width;
    }
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the fast search has
    // to be ended here before the error goes on.
    fFontContainer.EndFastGlyphNameSearch();
    throw;
  }
}

TOpenTypeFeatureBuilder::~TOpenTypeFeatureBuilder() {
  // Members would otherwise be destroyed only after this body; the reset frees the scripts while
  // the font is still in fast search.
  fScripts.reset();
  if (fFastSearch) fFontContainer.EndFastGlyphNameSearch();
}

const TComplexGlyphName& TOpenTypeFeatureBuilder::ParsedName(int32_t aIndex) const {
  // An index out of range raises std::out_of_range; a negative one does too, since the cast turns
  // it into a huge value.
  return fGlyphs.at(static_cast<size_t>(aIndex)).Name;
}
uint32_t TOpenTypeFeatureBuilder::GlyphScript(int32_t aIndex) const {
  return fGlyphs.at(static_cast<size_t>(aIndex)).Script;
}
int32_t TOpenTypeFeatureBuilder::GlyphCodePoint(int32_t aIndex) const {
  return fGlyphs.at(static_cast<size_t>(aIndex)).CodePoint;
}

std::vector<uint32_t> TOpenTypeFeatureBuilder::OwnScripts() const {
  std::vector<uint32_t> scripts;
  for (int32_t s = 0; s < fScripts->Count(); ++s) {
    const uint32_t script = fScripts->Items(s).OpenTypeScriptEnum();
    if (!IsSpecialTagValue(script) && IsKnownScriptTag(script)) scripts.push_back(script);
  }
  return scripts;
}

TGlyphContainer* TOpenTypeFeatureBuilder::GlyphByName(const std::string& aName) const {
  if (aName.empty()) return nullptr;
  TGlyphContainer* glyph = nullptr;
  return fFontContainer.GlyphByName(aName, glyph) ? glyph : nullptr;
}

TGlyphContainer* TOpenTypeFeatureBuilder::GlyphByCodePoint(int32_t aCodePoint) const {
  TGlyphContainer* glyph = nullptr;
  return fFontContainer.GlyphByCodepoint(aCodePoint, glyph) ? glyph : nullptr;
}

int32_t TOpenTypeFeatureBuilder::IndexOf(const TGlyphContainer* aGlyph) const {
  const auto found = fIndexOf.find(aGlyph);
  return found == fIndexOf.end() ? -1 : found->second;
}

TAbstractFeatureSetLookup* TOpenTypeFeatureBuilder::CreateLookup(TLookupClass aClass, const std::string& aName) {
  // A subtable made from here on may take the address of a freed one.
  fItemIndexes.clear();
  // The search comes before the new lookup gets the name, so it can only find the earlier one. The
  // replacement must also precede the deletion, because it needs the old lookup's places to hand
  // over.
  TAbstractFeatureSetLookup* old = FeatureSet->Lookups().FindByName(aName);
  TAbstractFeatureSetLookup* lookup = FeatureSet->AddLookup(aClass);
  lookup->SetName(aName);
  if (old) {
    FeatureSet->ReplaceLookup(old, lookup, true, true);
    FeatureSet->DeleteLookup(old);
  }
  return lookup;
}

TGlyphClass* TOpenTypeFeatureBuilder::CreateClass(const std::string& aName) {
  // Refilled in place: removing the class would strip it from every rule
  // that uses it (a context rule would lose its lookahead).
  if (TGlyphClass* existing = FeatureSet->GlyphClasses().GetClassByName(aName)) {
    existing->Glyphs().Clear();
    return existing;
  }
  return FeatureSet->GlyphClasses().ForceByName(aName);
}

void TOpenTypeFeatureBuilder::DeleteLookupByName(const std::string& aName) {
  // The indexes are keyed by subtable address and hold rule pointers, both of which may go stale
  // with the deleted lookup.
  fItemIndexes.clear();
  if (TAbstractFeatureSetLookup* lookup = FeatureSet->Lookups().FindByName(aName)) FeatureSet->DeleteLookup(lookup);
}

void TOpenTypeFeatureBuilder::SetScriptLookupFlags(TAbstractFeatureSetLookup& aLookup, uint32_t aScript) {
  // Flags are only added: those already set on the lookup stay, including a right-to-left flag
  // when aScript is not right to left.
  TOTLFLookupFlags flags = aLookup.Flags() | lfIgnoreMarks;
  if (IsRightToLeftScript(aScript)) flags |= lfRightToLeft;
  aLookup.SetFlags(flags);
}

size_t TOpenTypeFeatureBuilder::TGlyphSequenceHash::operator()(const std::vector<const TGlyphContainer*>& aKey) const {
  // The hash depends on glyph order, as does the key comparison, so the same glyphs in another
  // order are another input. A collision costs time only, since the map still compares the whole
  // sequence.
  size_t hash = aKey.size();
  for (const TGlyphContainer* glyph : aKey)
    hash ^= std::hash<const TGlyphContainer*>()(glyph) + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
  return hash;
}

TGSUBSimpleItem* TOpenTypeFeatureBuilder::FindItemByInput(TAbstractFeatureSetLookupSub& aSubTable,
                                                          const TGlyphClass& aClass) {
  auto* simple = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(&aSubTable);
  if (!simple) return nullptr;
  const auto& items = simple->Items().Items();
  TItemIndex& index = fItemIndexes[simple];
  // Rules are appended between calls; anything else (removed or reordered
  // rules) shows as a shorter list or a moved last rule, and the index is
  // made anew.
  if (index.Indexed > items.size() || (index.Indexed > 0 && items[index.Indexed - 1] != index.Last)) index = {};
  // Only rules not yet seen are read: with 3 indexed and 5 in the list, this visits positions 3
  // and 4. Rules whose input is not exactly one class are passed over but still counted as
  // indexed.
  for (; index.Indexed < items.size(); ++index.Indexed) {
    TGSUBSimpleItem* item = items[index.Indexed];
    if (item->Input().Count() != 1) continue;
    const TGlyphContainerList& glyphs = item->Input().Items()[0]->Glyphs();
    // emplace leaves an existing key alone, so the earliest of several rules with the same input
    // is the one found.
    index.First.emplace(std::vector<const TGlyphContainer*>(glyphs.Items().begin(), glyphs.Items().end()), item);
  }
  index.Last = items.empty() ? nullptr : items.back();
  const TGlyphContainerList& glyphs = aClass.Glyphs();
  const auto found =
      index.First.find(std::vector<const TGlyphContainer*>(glyphs.Items().begin(), glyphs.Items().end()));
  return found == index.First.end() ? nullptr : found->second;
}

TGlyphContainer* TOpenTypeFeatureBuilder::FindLigaturePart(const TComplexGlyphName& aName, int32_t aIndex) {
  if (TGlyphContainer* glyph = GlyphByName(aName.LigatureWithSuffix(aIndex))) return glyph;
  if (TGlyphContainer* glyph = GlyphByName(aName.LigatureWithoutSuffix(aIndex)))
    return glyph->IsMarkEx() ? glyph : nullptr;
  return GlyphByName(aName.Ligatures().at(static_cast<size_t>(aIndex)));
}

void TOpenTypeFeatureBuilder::AppendRule(TAbstractFeatureSetLookupSub& aSubTable,
                                         const std::vector<TGlyphContainer*>& aInput, TGlyphContainer* aOutput) {
  // The reference cast raises std::bad_cast for a subtable that is no simple substitution, where
  // FindItemByInput returns nullptr instead.
  auto& simple = dynamic_cast<TAbstractGSUBSimpleLookupSub&>(aSubTable);
  auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet);
  TGlyphClassList& classes = FeatureSet->GlyphClasses();
  // Each glyph becomes its own class at its own input position, so two glyphs make a two-step
  // sequence and not one class of two.
  for (TGlyphContainer* glyph : aInput) item->Input().Add(classes.ForceByGlyph(glyph));
  item->Output().Add(classes.ForceByGlyph(aOutput));
  simple.Items().Add(item.release());
}

void TOpenTypeFeatureBuilder::AddPartsRule(TAbstractFeatureSetLookupSub& aSubTable, TGlyphContainerList& aDone,
                                           TGlyphContainer* aGlyph, const TComplexGlyphName& aName, int32_t aCount,
                                           bool aExact) {
  if (aDone.Contains(aGlyph)) return;
  const auto parts = static_cast<int32_t>(aName.Ligatures().size());
  // With aCount 2, a name of three parts is refused when aExact is set and accepted otherwise.
  if (aExact ? parts != aCount : parts < aCount) return;
  const std::vector<TGlyphContainer*> input = PartsInput(aName);
  if (input.empty()) return;
  AppendRule(aSubTable, input, aGlyph);
  // A glyph joins aDone only after its rule exists, so one whose parts did not resolve can still
  // be tried by a later pass.
  aDone.Add(aGlyph);
}

std::vector<TGlyphContainer*> TOpenTypeFeatureBuilder::PartsInput(const TComplexGlyphName& aName) {
  std::vector<TGlyphContainer*> input;
  for (int32_t i = 0; i < static_cast<int32_t>(aName.Ligatures().size()); ++i) {
    TGlyphContainer* part = FindLigaturePart(aName, i);
    // One unresolved part discards the whole sequence, so callers never see a shortened input.
    // Marks are accepted from the second part on.
    if (!part || (i == 0 && part->IsMarkEx())) return {};
    input.push_back(part);
  }
  return input;
}

void TOpenTypeFeatureBuilder::AddSequenceRule(TAbstractFeatureSetLookupSub& aSubTable, TGlyphContainerList& aDone,
                                              bool aAllowRepeats, TGlyphContainer* aGlyph,
                                              const std::vector<int32_t>& aCodePoints) {
  if (!aGlyph || aCodePoints.empty() || aCodePoints.size() > 5) return;
  if (!aAllowRepeats && aDone.Contains(aGlyph)) return;
  std::vector<TGlyphContainer*> input;
  for (const int32_t codePoint : aCodePoints) {
    TGlyphContainer* glyph = GlyphByCodePoint(codePoint);
    if (!glyph) return;
    input.push_back(glyph);
  }
  // With aAllowRepeats a glyph can get several rules from different sequences, yet it is listed in
  // aDone once.
  aDone.AddUnique(aGlyph);
  AppendRule(aSubTable, input, aGlyph);
}

void TOpenTypeFeatureBuilder::CollectSuffixPairs(TGlyphContainerList& aSource, TGlyphContainerList& aTarget,
                                                 const std::string& aSuffix, uint32_t aCategoryMask) {
  std::unordered_set<const TGlyphContainer*> sources;
  // Bases already in aSource are loaded first, so calls with several suffixes can fill the same
  // lists and the first suffix to claim a base keeps it.
  for (int32_t i = 0; i < aSource.Count(); ++i) sources.insert(aSource[i]);
  for (const TSuffixEntry& entry : GlyphsWithSuffix(aSuffix)) {
    if (!entry.Last) continue;
    const TGlyphInfo& info = fGlyphs[static_cast<size_t>(entry.Glyph)];
    TComplexGlyphName baseName = info.Name;
    // Only the last suffix goes: for suffix "sc", "a.alt.sc" is paired with "a.alt", not with "a".
    baseName.RemoveLastSuffix();
    TGlyphContainer* base = GlyphByName(baseName.GlyphName());
    if (!base || sources.count(base)) continue;
    if (aCategoryMask != 0) {
      const int32_t index = IndexOf(base);
      const int32_t codePoint = index >= 0 ? fGlyphs[static_cast<size_t>(index)].CodePoint : -1;
      // With a category mask, a base without a code point is left out; with mask 0 it is accepted.
      if (codePoint < 0) continue;
      const TGeneralCategory category = base->GeneralCategory();
      if (category == TGeneralCategory::gcUnassigned) continue;
      const auto bit = static_cast<uint32_t>(category);
      // The range test comes first because shifting a 32-bit value by 32 or more is undefined. A
      // category of value 5 needs mask bit 5, that is 0x20.
      if (bit >= 32 || (aCategoryMask & (1u << bit)) == 0) continue;
    }
    sources.insert(base);
    // Both lists grow together, which keeps them aligned by index as AddSingleRules needs.
    aSource.Add(base);
    aTarget.Add(info.Glyph);
  }
}

void TOpenTypeFeatureBuilder::AddSingleRules(TAbstractFeatureSetLookupSub& aSubTable,
                                             const TGlyphContainerList& aSource, const TGlyphContainerList& aTarget) {
  if (aSource.Count() != aTarget.Count()) return;
  for (int32_t i = 0; i < aSource.Count(); ++i) AppendRule(aSubTable, {aSource[i]}, aTarget[i]);
}

void TOpenTypeFeatureBuilder::RecountClassReferences() {
  // The old counts are cleared first, or each recount would add to the last one.
  FeatureSet->GlyphClasses().ClearReferences();
  FeatureSet->Lookups().ReferenceClasses(false);
}

void TOpenTypeFeatureBuilder::RemoveIfUnused(TGlyphClass* aClass) {
  // The count is only as fresh as the latest RecountClassReferences, so run that after changing
  // rules and before calling this. A null class is ignored.
  if (aClass && aClass->RefCount() == 0) FeatureSet->RemoveClass(aClass);
}

void TOpenTypeFeatureBuilder::Register(uint32_t aScript, const char* aFeature, TAbstractFeatureSetLookup* aLookup) {
  FeatureSet->AddLookupToFeature(aScript, MakeOTTag(aFeature), aLookup, false);
}

}  // namespace vc
