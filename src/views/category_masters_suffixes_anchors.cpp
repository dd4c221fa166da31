/*
 * Lists glyphs by master, name suffix and anchor class through fixed pools of places. Each root
 * makes kCategoryPoolSize children once, and its recalculation hands them the font's current items
 * in order and empties the places left over. A root therefore has to be recalculated before its
 * children, which select by whatever item they hold at that moment. Items beyond the pool size get
 * no place. Fingerprints of the inputs cover the item held as well as the font data, because a
 * place can change its item between passes.
 */
#include "views/category_masters_suffixes_anchors.h"

#include <algorithm>
#include <set>

#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_helpers.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "runtime/utils_format.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "views/resultset.h"

namespace vc {

// ---------------------------------------------------------------- masters

TMasterCategory::TMasterCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TExecutableCategory(aParent, aManager) {
  Include(TCategoryFlag::cfDoNotLocalize);
}

std::string TMasterCategory::GetName() const { return fFontMaster ? fFontMaster->GetName() : std::string(); }

bool TMasterCategory::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) {
  return fFontMaster && aGlyph->Layers()->FindByMaster(fFontMaster) != nullptr;
}

void TMasterCategory::DoRecalculate(TFontContainer& aFontContainer) {
  if (fFontMaster)
    TExecutableCategory::DoRecalculate(aFontContainer);
  else
    fCount = 0;  // an empty place selects nothing
}

TMastersCategory::TMastersCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TExecutableCategory(aParent, aManager) {
  // The recalculation below only fills the places and leaves fCount alone, so this category has no
  // count of its own.
  Exclude(TCategoryFlag::cfCounter);
  for (int32_t k = 0; k < kCategoryPoolSize; ++k) AddChild<TMasterCategory>();
}

void TMastersCategory::DoRecalculate(TFontContainer& aFontContainer) {
  TFontMasters& masters = aFontContainer.FontMasters();
  // A font that is not variable is treated as having no masters, which empties every place.
  const int count = aFontContainer.IsVariable() ? masters.Count() : 0;
  int k = 0;
  for (TAbstractCategory* child : SubCategories()) {
    // With 3 masters, places 0 to 2 receive them and the others nullptr, so no place keeps a
    // pointer from an earlier pass.
    static_cast<TMasterCategory*>(child)->SetFontMaster(k < count ? &masters[k] : nullptr);
    ++k;
  }
}

// ---------------------------------------------------------------- suffixes

std::vector<std::string> GlyphNameSuffixes(const std::string& aName) {
  // Everything after the first dot is split: "a.sc.ss01" gives "sc" and "ss01", ".notdef" gives
  // "notdef", and a name without a dot gives nothing.
  const size_t dot = aName.find('.');
  if (dot == std::string::npos) return {};
  return SplitDelimitedText(aName.substr(dot + 1), '.');
}

TSuffixCategory::TSuffixCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TExecutableCategory(aParent, aManager) {
  Include(TCategoryFlag::cfDoNotLocalize);
}

bool TSuffixCategory::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) {
  const std::vector<std::string> parts = GlyphNameSuffixes(aGlyph->Name());
  // Whole parts are compared, case-sensitively: "sc" matches "a.sc" but not "a.scalt".
  return std::find(parts.begin(), parts.end(), fSuffix) != parts.end();
}

uint64_t TSuffixCategory::GetInputFingerprint(TFontContainer& aFontContainer) {
  if (!Manager()) return 0;
  // The suffix is part of the value because a new suffix sorted ahead of this one moves the items
  // along the places. FingerprintNonZero keeps a real result apart from the 0 returned without a
  // manager.
  return FingerprintNonZero(
      FingerprintCombine(Manager()->GetGlyphNamesFingerprint(aFontContainer), FingerprintText(fSuffix)));
}

void TSuffixCategory::DoRecalculate(TFontContainer& aFontContainer) {
  const auto* root = dynamic_cast<const TSuffixRootCategory*>(Parent());
  // Takes the root's count when it was made in the current pass, which saves a walk over the
  // glyphs per place; -1 leads to the base class's recalculation instead.
  const int32_t counted = root && Manager() ? root->SuffixCount(fSuffix, Manager()->CurrentPassToken()) : -1;
  if (fSuffix.empty())
    fCount = 0;  // an empty place
  else if (counted >= 0)
    fCount = counted;
  else
    TExecutableCategory::DoRecalculate(aFontContainer);
}

TSuffixRootCategory::TSuffixRootCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TExecutableCategory(aParent, aManager) {
  Exclude(TCategoryFlag::cfCounter);
  for (int32_t k = 0; k < kCategoryPoolSize; ++k) AddChild<TSuffixCategory>();
}

uint64_t TSuffixRootCategory::GetInputFingerprint(TFontContainer& aFontContainer) {
  return Manager() ? Manager()->GetGlyphNamesFingerprint(aFontContainer) : 0;
}

int32_t TSuffixRootCategory::SuffixCount(const std::string& aSuffix, uint64_t aPassToken) const {
  // Token 0 has to be refused explicitly, since fCountedPass is also 0 when the counting ran
  // without a manager. Once the pass matches, a suffix missing from the map is a true 0, not -1.
  if (aPassToken == 0 || aPassToken != fCountedPass) return -1;
  const auto found = fSuffixCounts.find(aSuffix);
  return found == fSuffixCounts.end() ? 0 : found->second;
}

void TSuffixRootCategory::DoRecalculate(TFontContainer& aFontContainer) {
  // Counts every glyph, as the children select ".notdef" and ".null" too
  // when another name shares their part; lists the suffixes of the others.
  fSuffixCounts.clear();
  std::set<std::string> listed;
  std::vector<std::string> parts;
  for (const TGlyphContainer* glyph : aFontContainer.List()) {
    const std::string& name = glyph->Name();
    parts = GlyphNameSuffixes(name);
    // Repeated parts are dropped so that "a.alt.alt" adds one to "alt", in line with AcceptsGlyph,
    // which accepts a glyph once however often the part occurs.
    std::sort(parts.begin(), parts.end());
    parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
    for (const std::string& part : parts) ++fSuffixCounts[part];
    if (name != ".notdef" && name != ".null") listed.insert(parts.begin(), parts.end());
  }
  // Stamps the counts with their pass, so that SuffixCount does not hand them out in a later one.
  fCountedPass = Manager() ? Manager()->CurrentPassToken() : 0;
  std::vector<std::string> suffixes(listed.begin(), listed.end());
  // Suffixes that compare equal keep the byte order of the set, so the same names always fill the
  // places in the same order.
  std::stable_sort(suffixes.begin(), suffixes.end(), [](const std::string& a, const std::string& b) {
    return NaturalCompareText(a, b) < 0;
  });
  size_t k = 0;
  for (TAbstractCategory* child : SubCategories()) {
    static_cast<TSuffixCategory*>(child)->SetSuffix(k < suffixes.size() ? suffixes[k] : std::string());
    ++k;
  }
}

// ---------------------------------------------------------------- anchors

void TAnchorCategoryBase::Run(TResultSet* aResultSet, TFontContainer& aFontContainer) {
  // Shared by counting and listing, so both apply the same test; a null result set means count
  // only. The reset comes before the early return so that an emptied place does not keep its old
  // count.
  fCount = 0;
  if (!fAnchor) return;
  const TAnchorTypes sides = Sides();
  const TGlyphAnchors& anchors = aFontContainer.FeatureSet().Anchors();
  for (int k = 0; k < anchors.Count(); ++k) {
    const TAnchorContainer& container = anchors.Items(k);
    const TVarAnchorSetList& sets = container.VarAnchorSetList();
    bool counts = false;
    // Stops at the first matching set, so a glyph container with several sets of this class gives
    // one row and one count.
    for (int s = 0; s < sets.Count() && !counts; ++s) {
      const TVarAnchorSet& set = sets.Items(s);
      // Classes are compared by pointer, and a set without used anchors does not count.
      if (set.AnchorClass() != fAnchor || set.UsedAnchorCount() <= 0) continue;
      // For atBase the right-hand comparison is false, so a set passes when Mark() is false; for
      // atMark it passes when Mark() is true.
      counts = sides == TAnchorTypes::atBoth || set.Mark() == (sides == TAnchorTypes::atMark);
    }
    if (!counts) continue;
    if (aResultSet) aResultSet->AddGlyphRow(container.Glyph());
    ++fCount;
  }
}

void TAnchorCategoryBase::DoExecute(TResultSet& aResultSet, TFontContainer& aFontContainer) {
  Run(&aResultSet, aFontContainer);
}

void TAnchorCategoryBase::DoRecalculate(TFontContainer& aFontContainer) { Run(nullptr, aFontContainer); }

TAnchorTypeCategory::TAnchorTypeCategory(TAbstractCategory* aParent, TCategoryManager* aManager,
                                         TAnchorTypes aAnchorTypes)
    : TAnchorCategoryBase(aParent, aManager), fAnchorTypes(aAnchorTypes) {
  Include(TCategoryFlag::cfDoNotLocalize);
}

std::string TAnchorTypeCategory::GetName() const {
  // An empty place has no class to ask for a type name, so this test must come first.
  if (!fAnchor) return {};
  if (fAnchorTypes == TAnchorTypes::atBoth) return "Both";
  return fAnchor->TypeName(fAnchorTypes == TAnchorTypes::atMark);
}

uint64_t TAnchorTypeCategory::GetInputFingerprint(TFontContainer& aFontContainer) {
  if (!Manager()) return 0;
  // The side is mixed in because the base and mark children of one class share both the anchor
  // data and the class.
  return FingerprintNonZero(FingerprintCombine(
      FingerprintCombine(Manager()->GetAnchorsDataFingerprint(aFontContainer), FingerprintIdentity(fAnchor)),
      static_cast<uint64_t>(fAnchorTypes)));
}

TAnchorCategory::TAnchorCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TAnchorCategoryBase(aParent, aManager) {
  Include(TCategoryFlag::cfDoNotLocalize);
  fAnchorTypeCategory2 = AddChild<TAnchorTypeCategory>(TAnchorTypes::atBase);
  fAnchorTypeCategory3 = AddChild<TAnchorTypeCategory>(TAnchorTypes::atMark);
}

void TAnchorCategory::SetAnchor(TAnchorClass* aValue) {
  fAnchor = aValue;
  // The children hold their own pointer, so the class must be passed on here to keep all three on
  // the same one.
  fAnchorTypeCategory2->SetAnchor(aValue);
  fAnchorTypeCategory3->SetAnchor(aValue);
}

std::string TAnchorCategory::GetName() const { return fAnchor ? fAnchor->Name() : std::string(); }

uint64_t TAnchorCategory::GetInputFingerprint(TFontContainer& aFontContainer) {
  if (!Manager()) return 0;
  return FingerprintNonZero(
      FingerprintCombine(Manager()->GetAnchorsDataFingerprint(aFontContainer), FingerprintIdentity(fAnchor)));
}

TAnchorRootCategory::TAnchorRootCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TExecutableCategory(aParent, aManager) {
  Exclude(TCategoryFlag::cfCounter);
  for (int32_t k = 0; k < kCategoryPoolSize; ++k) AddChild<TAnchorCategory>();
}

uint64_t TAnchorRootCategory::GetInputFingerprint(TFontContainer& aFontContainer) {
  // Only the classes matter here, as this category hands them out and does not look at the glyphs'
  // anchors.
  return Manager() ? Manager()->GetAnchorClassesFingerprint(aFontContainer) : 0;
}

void TAnchorRootCategory::DoRecalculate(TFontContainer& aFontContainer) {
  const TAnchorClassList& list = aFontContainer.FeatureSet().AnchorClasses();
  // Sorts a copy of the pointers, leaving the font's own list in its order.
  std::vector<TAnchorClass*> classes(list.List().begin(), list.List().end());
  std::stable_sort(classes.begin(), classes.end(), [](const TAnchorClass* a, const TAnchorClass* b) {
    return NaturalCompareText(a->Name(), b->Name()) < 0;
  });
  // The cursive classes first (the entry/exit class, then one per cursive
  // subtable whose anchors differ), then the others by name.
  int32_t k = 0;
  const int32_t cursive = list.CursiveCount();
  for (TAbstractCategory* child : SubCategories()) {
    TAnchorClass* assigned = nullptr;
    // With 1 cursive class and 3 others, place 0 gets the cursive class, places 1 to 3 get
    // classes[0] to classes[2], and the rest get nullptr. Testing k against cursive first keeps k
    // - cursive from being negative when it is cast to size_t.
    if (k < cursive)
      assigned = list.CursiveClass(k);
    else if (static_cast<size_t>(k - cursive) < classes.size())
      assigned = classes[static_cast<size_t>(k - cursive)];
    static_cast<TAnchorCategory*>(child)->SetAnchor(assigned);
    ++k;
  }
}

}  // namespace vc
