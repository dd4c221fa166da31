/*
 * Keeps the counts of a category tree in step with a font and fills result sets through the same
 * predicates that produce those counts. In a pass, due glyph-local categories get their count from
 * one bit mask per glyph, while the other due ones recalculate unless their input fingerprint is
 * unchanged. A mask bit stands for a position in fSeenLocal, so that list has to be collected
 * before masks are built, updated or dropped. Each pass also advances a token before it visits the
 * tree, which makes the shared fingerprints compute afresh on their first request.
 */
#include "views/categories.h"

#include <algorithm>

#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/character_container.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_format.h"
#include "runtime/utils_hash.h"
#include "views/resultset.h"

namespace vc {

uint64_t FingerprintText(const std::string& aText) { return Fnv1a64(aText); }

// ---------------------------------------------------------------- list

TCategoryList::~TCategoryList() {
  // Last first, each listed no more while it and its subtree go.
  while (!fItems.empty()) {
    std::unique_ptr<TAbstractCategory> last(fItems.back());
    fItems.pop_back();
  }
}

void TCategoryList::Add(std::unique_ptr<TAbstractCategory> aCategory) {
  // Room is made while the unique_ptr still owns the category: if the allocation throws, the
  // category is freed and the list is unchanged. After release, push_back needs no allocation and
  // cannot lose the pointer.
  fItems.reserve(fItems.size() + 1);
  fItems.push_back(aCategory.release());
}

TAbstractCategory* TCategoryList::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EListError(SafeFormat("List index out of bounds (%d)", {aIndex}));
  return fItems[static_cast<size_t>(aIndex)];
}

bool TCategoryList::Visible() const {
  return std::any_of(fItems.begin(), fItems.end(), [](const TAbstractCategory* c) { return c->Visible(); });
}

// A pointer not listed here is left alone and not freed. A listed one leaves the list before its
// destructor runs, so the list does not hold a dying child.
void TCategoryList::Remove(TAbstractCategory* aCategory) {
  const auto found = std::find(fItems.begin(), fItems.end(), aCategory);
  if (found == fItems.end()) return;
  fItems.erase(found);
  delete aCategory;
}

// ---------------------------------------------------------------- base

namespace {

// Serials start at 1 and grow, so a new category placed at a freed one's address still differs
// from it. The manager relies on this to notice that the tree changed.
uint64_t NextCategorySerial() {
  static uint64_t serial = 0;  // categories are made on the main thread only
  return ++serial;
}

}  // namespace

TAbstractCategory::TAbstractCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : fParent(aParent), fManager(aManager), fSerial(NextCategorySerial()) {}

TAbstractCategory::~TAbstractCategory() = default;

std::string TAbstractCategory::GetName() const { return GetClassName(); }

std::string TAbstractCategory::SnippetCategory() const {
  std::string path;
  // The walk goes from the parent upward, so each name is put in front. It stops at the ancestor
  // without a parent, leaving the root out: root > "Glyphs" > virtual node > "Marks" > this
  // category gives "FontCategories.Glyphs.Marks".
  for (const TAbstractCategory* a = fParent; a && a->fParent; a = a->fParent) {
    if (a->fProperties.Contains(TCategoryFlag::cfVirtual)) continue;
    const std::string name = a->Name();
    if (name.empty()) continue;
    path = path.empty() ? name : name + "." + path;
  }
  return path.empty() ? std::string("FontCategories") : "FontCategories." + path;
}

std::string TAbstractCategory::DisplayName() const {
  if (fProperties.Contains(TCategoryFlag::cfDoNotLocalize)) return Name();
  return LanguageManager().GetSnippet(SnippetCategory(), Name());
}

std::string TAbstractCategory::DisplayProgress() const {
  if (!fProperties.Contains(TCategoryFlag::cfExecutable)) return {};
  if (fProperties.Contains(TCategoryFlag::cfShowProgress)) {
    int32_t p = 0, u = 0, m = 0;
    GetProgress(p, u, m);
    // With 3 available, 2 undefined and 10 in total this reads "3(2!)/10"; with none undefined it
    // would be "3/10".
    if (u != 0) return SafeFormat("%d(%d!)/%d", {p, u, m});
    return std::to_string(p) + "/" + std::to_string(m);
  }
  if (fProperties.Contains(TCategoryFlag::cfCounter)) return std::to_string(Count());
  return {};
}

void TAbstractCategory::Execute(TResultSet& aResultSet, TFontContainer& aFontContainer) {
  aResultSet.SetCaption(DisplayName());
  DoExecute(aResultSet, aFontContainer);
}

void TAbstractCategory::NeedExecute() {
  if (fManager && fManager->fOnChange) fManager->fOnChange(fManager, this);
}

void TAbstractCategory::GetProgress(int32_t& aProgress, int32_t& aUndefined, int32_t& aMax) const {
  aProgress = 0;
  aUndefined = 0;
  aMax = 0;
}

uint64_t TAbstractCategory::GetInputFingerprint(TFontContainer&) { return 0; }

TVirtualCategory::TVirtualCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TAbstractCategory(aParent, aManager) {
  Include(TCategoryFlag::cfVirtual);
}

// ---------------------------------------------------------------- executable

TExecutableCategory::TExecutableCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TAbstractCategory(aParent, aManager) {
  Include(TCategoryFlag::cfExecutable);
  Include(TCategoryFlag::cfImplicitCalculateFull);
  Include(TCategoryFlag::cfCounter);
}

bool TExecutableCategory::AcceptsGlyph(TGlyphContainer*, bool& aStop) {
  aStop = true;
  return false;
}

bool TExecutableCategory::AcceptsCharacter(TCharacterContainer*, bool& aStop) {
  aStop = true;
  return false;
}

// Acceptance is handled before the stop flag is tested, so an element that is accepted and also
// sets the flag still counts as the last one. The flag is cleared between the loops because
// stopping the glyphs must not suppress the characters.
template <class G, class C>
void TExecutableCategory::ForEachAccepted(TFontContainer& aFontContainer, const G& aGlyph, const C& aChar) {
  bool stop = false;
  for (TGlyphContainer* glyph : aFontContainer.List()) {
    if (AcceptsGlyph(glyph, stop)) aGlyph(glyph);
    if (stop) break;
  }
  stop = false;
  TCharacterList& characters = aFontContainer.Characters();
  const int32_t count = characters.Count();
  for (int32_t k = 0; k < count; ++k) {
    TCharacterContainer* character = characters.GetItem(k);
    if (AcceptsCharacter(character, stop)) aChar(character);
    if (stop) break;
  }
}

void TExecutableCategory::DoExecute(TResultSet& aResultSet, TFontContainer& aFontContainer) {
  if (Properties().Contains(TCategoryFlag::cfExplicitCalculate)) Recalculate(aFontContainer);
  // The count may date from an earlier pass, so it serves as a capacity hint and the predicates
  // decide the rows. The clamp keeps a negative count from turning into a huge size_t.
  aResultSet.Reserve(aResultSet.List().size() + static_cast<size_t>(std::max(fCount, 0)));
  ForEachAccepted(
      aFontContainer, [&](TGlyphContainer* g) { aResultSet.AddGlyphRow(g); },
      [&](TCharacterContainer* c) { aResultSet.AddCharacterRow(c); });
}

// A category with neither mode flag keeps the visibility it has. If both flags are set, the
// Unicode test runs last and decides.
void TExecutableCategory::UpdateModeVisibility(TFontContainer& aFontContainer) {
  if (Properties().Contains(TCategoryFlag::cfSymbolMode)) fVisible = aFontContainer.IsSymbol();
  if (Properties().Contains(TCategoryFlag::cfUnicodeMode)) fVisible = !aFontContainer.IsSymbol();
}

void TExecutableCategory::DoRecalculate(TFontContainer& aFontContainer) {
  fCount = 0;
  UpdateModeVisibility(aFontContainer);
  ForEachAccepted(
      aFontContainer, [&](TGlyphContainer*) { ++fCount; }, [&](TCharacterContainer*) { ++fCount; });
}

TDynamicParentCategory::TDynamicParentCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TExecutableCategory(aParent, aManager) {
  Include(TCategoryFlag::cfDynamicParent);
}

TDynamicChildCategory::TDynamicChildCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TExecutableCategory(aParent, aManager) {
  Include(TCategoryFlag::cfDynamicChild);
  // The base constructor has just included this flag, so it has to be taken out again here;
  // otherwise a full pass would recalculate the child a second time beside its parent.
  Exclude(TCategoryFlag::cfImplicitCalculateFull);
}

// ---------------------------------------------------------------- manager

TCategoryManager::TCategoryManager() : fRootItem(std::make_unique<TRootCategory>(nullptr, this)) {}

TCategoryManager::~TCategoryManager() = default;

// ---------------------------------------------------------------- changes

void TCategoryGlyphChanges::AddTouched(TGlyphContainer* aGlyph) {
  // The set filters duplicates while the vector keeps the order of first mention. Null is ignored.
  if (aGlyph && fTouchedSet.insert(aGlyph).second) fTouched.push_back(aGlyph);
}

void TCategoryGlyphChanges::AddTouched(const TGlyphListEx& aGlyphs) {
  for (TGlyphContainer* glyph : aGlyphs.List()) AddTouched(glyph);
}

void TCategoryGlyphChanges::AddDeleted(const TGlyphListEx& aGlyphs) {
  // A glyph already recorded as touched stays in that list too; the pass checks the deleted set
  // before it uses a touched pointer.
  for (const TGlyphContainer* glyph : aGlyphs.List()) fDeleted.insert(glyph);
}

void TCategoryGlyphChanges::Clear() {
  fTouched.clear();
  fTouchedSet.clear();
  fDeleted.clear();
  fFontWide = false;
}

// ---------------------------------------------------------------- manager

namespace {

// The outline flag makes a category due whatever aFull says; the full flag counts in full passes
// alone.
bool DueIn(TCategoryFlags aFlags, bool aFull) {
  return aFlags.Contains(TCategoryFlag::cfImplicitCalculateOutline) ||
         (aFull && aFlags.Contains(TCategoryFlag::cfImplicitCalculateFull));
}

// A glyph-local category the membership table keeps: due in full passes.
TExecutableCategory* AsLocal(TAbstractCategory& aCategory) {
  // Tested as for a full pass even during an outline pass, so both kinds of pass collect the same
  // categories and give them the same bits. Whether one is due in the current pass is recorded
  // separately in its entry.
  if (!DueIn(aCategory.Properties(), true)) return nullptr;
  auto* executable = dynamic_cast<TExecutableCategory*>(&aCategory);
  return executable && executable->IsGlyphLocal() ? executable : nullptr;
}

}  // namespace

void TCategoryManager::RecalculateCategories(TFontContainer& aFontContainer, bool aFull) {
  // A new token makes the cached shared fingerprints stale, so they must not be requested for this
  // pass before this point.
  ++fCurrentPassToken;
  fLastPassIncremental = false;
  if (!aFull) {
    // The glyph-local categories recalculate by themselves: the table no
    // longer describes them.
    fLocalValid = false;
    Visit(*fRootItem, aFontContainer, aFull, false);
    return;
  }
  fSeenLocal.clear();
  CollectLocal(*fRootItem, aFull);
  // The table and its counts must be complete before the visit, because Visit reports these
  // categories without recalculating them.
  RebuildLocal(aFontContainer);
  Visit(*fRootItem, aFontContainer, aFull, true);
}

void TCategoryManager::RecalculateCategories(TFontContainer& aFontContainer, bool aFull,
                                             const TCategoryGlyphChanges& aChanges) {
  fSeenLocal.clear();
  CollectLocal(*fRootItem, aFull);
  // The table can be reused only for the same font and the same categories in the same order.
  // Serials are compared rather than addresses, since a reordered or replaced category would give
  // the bits another meaning.
  bool same = fLocalValid && fLocalFont == &aFontContainer && !aChanges.FontWide() &&
              fSeenLocal.size() == fLocalSerials.size();
  for (size_t i = 0; same && i < fSeenLocal.size(); ++i) same = fSeenLocal[i].Serial == fLocalSerials[i];
  if (!same) {
    // Full even when an outline pass was asked for, because an outline pass builds no table and
    // the next call would end up here again. The token advances once, as this call returns before
    // the increment below.
    RecalculateCategories(aFontContainer, true);
    return;
  }
  ++fCurrentPassToken;
  fLastPassIncremental = true;
  uint64_t due = 0;
  for (size_t i = 0; i < fSeenLocal.size(); ++i)
    if (fSeenLocal[i].Due) due |= uint64_t{1} << i;
  // One bit per collected category: three give binary 111, or 7. Shifting a 64-bit value by 64 is
  // undefined, so a full table of 64 is handled apart.
  const uint64_t all = fSeenLocal.size() == 64 ? ~uint64_t{0} : (uint64_t{1} << fSeenLocal.size()) - 1;
  for (const TGlyphContainer* glyph : aChanges.Deleted()) {
    DropLocal(glyph);
    // A deleted glyph may already be freed, so it serves purely as a key here. It must leave the
    // pending set as well, or the next full pass would hand it to the predicates.
    fPendingFull.erase(const_cast<TGlyphContainer*>(glyph));
  }
  for (TGlyphContainer* glyph : aChanges.Touched()) {
    if (aChanges.Deleted().count(glyph) > 0) continue;
    UpdateLocal(glyph, due);
    // With categories 0 and 2 due out of three, due is 5 and all is 7, so bit 1 of this glyph may
    // be out of date until the pending glyphs are caught up.
    if (due != all) fPendingFull.insert(glyph);
  }
  if (aFull) {
    // What outline passes left for the categories they did not visit.
    for (TGlyphContainer* glyph : fPendingFull) UpdateLocal(glyph, all);
    fPendingFull.clear();
  }
  Visit(*fRootItem, aFontContainer, aFull, true);
}

void TCategoryManager::CollectLocal(TAbstractCategory& aCategory, bool aFull) {
  // The position in the list becomes the bit number. When the list is full the walk goes on but
  // adds nothing, and IsTableCategory then answers false for the rest, which sends them through
  // the ordinary recalculation.
  if (fSeenLocal.size() < kMaxLocal)
    if (TExecutableCategory* local = AsLocal(aCategory))
      fSeenLocal.push_back({local, local->Serial(), DueIn(local->Properties(), aFull)});
  for (const auto& child : aCategory.SubCategories()) CollectLocal(*child, aFull);
}

bool TCategoryManager::IsTableCategory(const TAbstractCategory& aCategory) const {
  for (const TLocalEntry& entry : fSeenLocal)
    if (entry.Category == &aCategory) return true;
  return false;
}

void TCategoryManager::RebuildLocal(TFontContainer& aFontContainer) {
  fMembership.clear();
  fPendingFull.clear();
  fLocalSerials.clear();
  for (const TLocalEntry& entry : fSeenLocal) {
    fLocalSerials.push_back(entry.Serial);
    entry.Category->UpdateModeVisibility(aFontContainer);
    // Counts and masks have to be emptied together: UpdateLocal adjusts a count by differences, so
    // a count kept beside empty masks would include its members twice.
    entry.Category->fCount = 0;
  }
  fMembership.reserve(static_cast<size_t>(aFontContainer.Count()));
  const uint64_t all = fSeenLocal.size() == 64 ? ~uint64_t{0} : (uint64_t{1} << fSeenLocal.size()) - 1;
  for (TGlyphContainer* glyph : aFontContainer.List()) UpdateLocal(glyph, all);
  fLocalValid = true;
  fLocalFont = &aFontContainer;
}

// Brings one glyph's mask in line with the predicates and moves each count by the difference, so
// repeating the call for an unchanged glyph has no effect. The stop flag is ignored, as there is
// no loop over glyphs to end.
void TCategoryManager::UpdateLocal(TGlyphContainer* aGlyph, uint64_t aDue) {
  // A glyph not yet in the table gets mask 0 here, so inserted glyphs need no path of their own.
  uint64_t& mask = fMembership[aGlyph];
  for (size_t i = 0; i < fSeenLocal.size(); ++i) {
    const uint64_t bit = uint64_t{1} << i;
    if (!(aDue & bit)) continue;
    bool stop = false;
    const bool member = fSeenLocal[i].Category->AcceptsGlyph(aGlyph, stop);
    if (member == ((mask & bit) != 0)) continue;
    // The bit differs from the new answer at this point, so flipping it is right both ways: mask
    // 101 with bit 1 newly accepted becomes 111 and the count rises by one; losing bit 0 makes it
    // 100 and the count falls by one.
    mask ^= bit;
    fSeenLocal[i].Category->fCount += member ? 1 : -1;
  }
}

// Takes the glyph out of the counts by its stored mask, without asking the predicates, so the
// glyph itself is not read. A glyph the table does not hold changes nothing.
void TCategoryManager::DropLocal(const TGlyphContainer* aGlyph) {
  const auto found = fMembership.find(aGlyph);
  if (found == fMembership.end()) return;
  for (size_t i = 0; i < fSeenLocal.size(); ++i)
    if (found->second & (uint64_t{1} << i)) --fSeenLocal[i].Category->fCount;
  fMembership.erase(found);
}

void TCategoryManager::Visit(TAbstractCategory& aCategory, TFontContainer& aFontContainer, bool aFull, bool aLocal) {
  const TCategoryFlags flags = aCategory.Properties();
  if (DueIn(flags, aFull)) {
    if (aLocal && IsTableCategory(aCategory)) {
      // Kept by the membership table, brought up to date before the visit.
      if (fOnRecalculated) fOnRecalculated(&aCategory);
    } else {
      const uint64_t fp = aCategory.GetInputFingerprint(aFontContainer);
      // Zero means the category offers no fingerprint and recalculates each time it is due. The
      // separate flag covers the first visit, when the stored value does not come from a
      // recalculation yet.
      if (fp == 0 || !aCategory.fHasFingerprint || fp != aCategory.fLastFingerprint) {
        aCategory.Recalculate(aFontContainer);
        aCategory.fLastFingerprint = fp;
        aCategory.fHasFingerprint = true;
        if (fOnRecalculated) fOnRecalculated(&aCategory);
      }
    }
  }
  // The children are read after the parent's own recalculation, so ones it has just added are
  // visited in this same pass.
  for (const auto& child : aCategory.SubCategories()) Visit(*child, aFontContainer, aFull, aLocal);
}

namespace {

template <class F>
uint64_t Cached(uint64_t& aHash, uint64_t& aToken, uint64_t aPass, const F& aCompute) {
  // Before the first pass the token is 0, which equals the initial token of an empty cache entry;
  // the second test makes such calls compute instead of returning the initial hash.
  if (aToken != aPass || aPass == 0) {
    aHash = FingerprintNonZero(aCompute());
    aToken = aPass;
  }
  return aHash;
}

}  // namespace

uint64_t TCategoryManager::GetGlyphNamesFingerprint(TFontContainer& aFontContainer) {
  return Cached(fGlyphNamesHash.Hash, fGlyphNamesHash.Token, fCurrentPassToken, [&] {
    uint64_t a = 0;
    // Each step multiplies the running value, so the order of the glyphs counts as well as their
    // names: swapping two differently named glyphs normally changes the result.
    for (const TGlyphContainer* glyph : aFontContainer.List()) a = FingerprintCombine(a, FingerprintText(glyph->Name()));
    return FingerprintCombine(a, static_cast<uint64_t>(aFontContainer.Count()));
  });
}

uint64_t TCategoryManager::GetAnchorClassesFingerprint(TFontContainer& aFontContainer) {
  return Cached(fAnchorClassesHash.Hash, fAnchorClassesHash.Token, fCurrentPassToken, [&] {
    const TAnchorClassList& classes = aFontContainer.FeatureSet().AnchorClasses();
    uint64_t a = 0;
    for (const TAnchorClass* c : classes.List())
      a = FingerprintCombine(FingerprintCombine(a, FingerprintText(c->Name())), FingerprintIdentity(c));
    for (int i = 0; i < classes.CursiveCount(); ++i)
      a = FingerprintCombine(FingerprintCombine(a, FingerprintText(classes.CursiveClass(i)->Name())),
                             FingerprintIdentity(classes.CursiveClass(i)));
    return FingerprintCombine(a, static_cast<uint64_t>(classes.Count()));
  });
}

uint64_t TCategoryManager::GetAnchorsDataFingerprint(TFontContainer& aFontContainer) {
  return Cached(fAnchorsDataHash.Hash, fAnchorsDataHash.Token, fCurrentPassToken, [&] {
    const TGlyphAnchors& anchors = aFontContainer.FeatureSet().Anchors();
    uint64_t a = 0;
    uint64_t sets = 0;
    for (int k = 0; k < anchors.Count(); ++k) {
      const TAnchorContainer& container = anchors.Items(k);
      a = FingerprintCombine(a, FingerprintIdentity(container.Glyph()));
      const TVarAnchorSetList& list = container.VarAnchorSetList();
      for (int s = 0; s < list.Count(); ++s) {
        const TVarAnchorSet& set = list.Items(s);
        // Class, number of used anchors and mark side are what counts here; coordinates are not
        // mixed in, so moving an anchor leaves this fingerprint as it was.
        a = FingerprintCombine(FingerprintCombine(FingerprintCombine(a, FingerprintIdentity(set.AnchorClass())),
                                                  static_cast<uint64_t>(static_cast<int64_t>(set.UsedAnchorCount()))),
                               set.Mark() ? 1 : 0);
        ++sets;
      }
    }
    return FingerprintCombine(FingerprintCombine(a, static_cast<uint64_t>(anchors.Count())), sets);
  });
}

uint64_t TCategoryManager::GetScriptEnumsFingerprint(TFontContainer& aFontContainer) {
  return Cached(fScriptEnumsHash.Hash, fScriptEnumsHash.Token, fCurrentPassToken, [&] {
    uint64_t a = 0;
    for (TGlyphContainer* glyph : aFontContainer.List()) a = FingerprintCombine(a, glyph->GetScriptEnum());
    // Leading zeros leave the running value at 0, so the glyph count is needed to tell two glyphs
    // with value 0 from three. For an empty font the result is 0, which Cached turns into 1.
    return FingerprintCombine(a, static_cast<uint64_t>(aFontContainer.Count()));
  });
}

}  // namespace vc
