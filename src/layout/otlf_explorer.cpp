/*
 * Builds a tree showing where a searched glyph or glyph class is used in a feature set. Update
 * resolves the search text and adds a branch for classes and one for lookups; Find then descends
 * from lookups to subtables, whose BuildExplorer fills in the results. Nodes are added before it
 * is known whether they match, and the empty ones are pruned afterwards. Display texts are
 * composed from the model objects whenever they are asked for.
 */
#include "layout/otlf_explorer.h"

#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_gposvalues.h"
#include "layout/otlf_lookuptypes.h"
#include "model/fontcontainer.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_format.h"
#include "runtime/utils_numbers.h"

namespace vc {

namespace {

// The short text of the default master's value; "" for an empty set.
std::string DefaultValueText(const TGPOSValueLayers& aLayers) {
  const TGPOSValueLayerMasterPrimary* layer = aLayers.DefaultMaster();
  return layer ? layer->Value().ToInfoString() : std::string();
}

// A missing class gives an empty text, so a rule with only one class set can still be shown.
std::string ClassName(const TGlyphClass* aClass) { return aClass ? aClass->DisplayName() : std::string(); }

}  // namespace

// ---- groups -------------------------------------------------------------------------

TOTLFExplorerBase* TOTLFExplorerGroup::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EListError(Format("List index out of bounds (%d)", {aIndex}));
  return fItems[static_cast<size_t>(aIndex)].get();
}

// A group without items is empty, and so is one that holds nothing but empty groups, however deep.
bool TOTLFExplorerGroup::IsEmpty() const {
  for (const auto& item : fItems)
    if (!item->IsEmpty()) return false;
  return true;
}

void TOTLFExplorerGroup::RemoveUnused() {
  // Runs from the back so that an erase shifts only items already visited. The test comes before
  // the decrement, so three items are visited as 2, 1, 0 and an empty list ends at once. Kept
  // items have something in them and are pruned in turn.
  for (size_t i = fItems.size(); i-- > 0;) {
    if (fItems[i]->IsEmpty())
      fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(i));
    else
      fItems[i]->RemoveUnused();
  }
}

void TOTLFExplorerRoot::SetSearchString(const std::string& aText) { fSearchString = Trim(aText); }

void TOTLFExplorerRoot::Update() {
  // Comes before the empty-text return, so clearing the search also removes the old results.
  Clear();
  if (fSearchString.empty()) return;
  TGlyphContainer* glyph = nullptr;
  TGlyphClass* glyphClass = nullptr;
  if (fFontContainer && fFontContainer->GlyphByName(fSearchString, glyph)) {
    auto* classes = Add(std::make_unique<TOTLFExplorerClasses>(fFontContainer, fFeatureSet, this));
    classes->Find(glyph);
  }
  // A glyph name takes precedence: the class is looked up only when no glyph was found, so at most
  // one of the two pointers is set. "@A" searches for class "A". Reading the first character
  // relies on the empty-text return above.
  if (!glyph && fSearchString[0] == '@' && fFeatureSet)
    glyphClass = fFeatureSet->GlyphClasses().GetClassByName(fSearchString.substr(1));
  // Added even when neither a glyph nor a class was found; a branch that gathers nothing goes in
  // RemoveUnused.
  auto* lookups = Add(std::make_unique<TOTLFExplorerLookups>(fFontContainer, fFeatureSet, this));
  lookups->Find(glyph, glyphClass);
  // Must precede the Count test, because the lookups branch has just been added and the count
  // would never be 0.
  RemoveUnused();
  if (Count() == 0) {
    // Added after the pruning, so the message stays whatever its own IsEmpty answers.
    auto* info = AddLeaf<TOTLFExplorerInfo>();
    info->fInfo = glyph ? "Glyph not used" : glyphClass ? "Glyph class not used" : "Search string not found";
  }
}

void TOTLFExplorerClasses::Find(TGlyphContainer* aGlyph) {
  if (fFeatureSet) fFeatureSet->GlyphClasses().BuildExplorer(*this, aGlyph);
}

// Makes a node for each lookup without testing for a match. Without a feature set the branch stays
// empty and Update prunes it.
void TOTLFExplorerLookups::Find(TGlyphContainer* aGlyph, TGlyphClass* aClass) {
  if (!fFeatureSet) return;
  for (TAbstractFeatureSetLookup* lookup : fFeatureSet->Lookups()) {
    auto* node = Add(std::make_unique<TOTLFExplorerLookup>(fFontContainer, fFeatureSet, this, lookup));
    node->Find(aGlyph, aClass);
  }
}

void TOTLFExplorerLookup::Find(TGlyphContainer* aGlyph, TGlyphClass* aClass) {
  for (TAbstractFeatureSetLookupSub* sub : fLookup->SubTables()) {
    auto* node = Add(std::make_unique<TOTLFExplorerLookupSub>(fFontContainer, fFeatureSet, this, sub));
    node->Find(aGlyph, aClass);
  }
}

std::string TOTLFExplorerLookup::DisplayName() const { return fLookup->DisplayName(); }

int32_t TOTLFExplorerLookup::GetIcon() const { return LookupKindImageIndex(fLookup->GetLookupKind()); }

// The subtable itself decides what matches and adds the result nodes under this one.
void TOTLFExplorerLookupSub::Find(TGlyphContainer* aGlyph, TGlyphClass* aClass) {
  fLookupSub->BuildExplorer(*this, aGlyph, aClass);
}

std::string TOTLFExplorerLookupSub::DisplayName() const { return fLookupSub->DisplayName(); }

// ---- leaves ----------------------------------------------------------------------------

std::string TOTLFExplorerClass::DisplayName() const { return ClassName(fGlyphClass); }

std::string TOTLFExplorerGSUBSimple::DisplayName() const {
  return fGSUBSimple->Input().Description() + " -> " + fGSUBSimple->Output().Description();
}

std::string TOTLFExplorerGPOSSingle::DisplayName() const {
  return SafeFormat("%s - %s", {ClassName(fGPOSSingle->GlyphClass()), DefaultValueText(fGPOSSingle->Layers())});
}

// Shows both classes, then both default master values. A missing class or value leaves its place
// blank while the separators stay.
std::string TOTLFExplorerGPOSPair::DisplayName() const {
  return SafeFormat("%s %s - %s %s",
                    {ClassName(fGPOSPair->ClassFirst()), ClassName(fGPOSPair->ClassSecond()),
                     DefaultValueText(fGPOSPair->LayersFirst()), DefaultValueText(fGPOSPair->LayersSecond())});
}

std::string TOTLFExplorerContextRule::DisplayName() const {
  return SafeFormat("%s -> Backtrack: %s Input: %s Lookahead: %s",
                    {fContextRule->DisplayName(), fContextRule->BackTrack().DescriptionRev(),
                     fContextRule->Input().Description(), fContextRule->LookAhead().Description()});
}

// Only one side of the pairing is named: a first class A reads "A - ...", a second class A reads
// "... - A". The second test replaces the text of the first, and with neither class the text is
// empty.
std::string TOTLFExplorerGPOSXXX::DisplayName() const {
  std::string text;
  if (fGlyphClassFirst) text = SafeFormat("%s - ...", {fGlyphClassFirst->DisplayName()});
  if (fGlyphClassSecond) text = SafeFormat("... - %s", {fGlyphClassSecond->DisplayName()});
  return text;
}

}  // namespace vc
