// The glyphs touched since the font's last reset of the states, and the index
// of dependants that lets the end of an update bracket visit those glyphs and
// what depends on them instead of every glyph of the font.

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "model/fontcontainer.h"
#include "model/glyph_dependants.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "runtime/parallel_for.h"
#include "runtime/threading_threadlist.h"

namespace vc {

namespace {

// Beyond this many touched glyphs (and a quarter of the font) the end of
// the bracket walks every glyph: the walk costs less than the look-ups.
constexpr size_t kMinTouchedForEverything = 4096;

bool OnMainThread() {
  thread_local const bool main = IsMainThread();
  return main;
}

TGlyphContainer* AsGlyph(IComponentGlyph* aGlyph) { return dynamic_cast<TGlyphContainer*>(aGlyph); }

void SortUnique(std::vector<TGlyphContainer*>& aGlyphs) {
  std::sort(aGlyphs.begin(), aGlyphs.end());
  aGlyphs.erase(std::unique(aGlyphs.begin(), aGlyphs.end()), aGlyphs.end());
}

void SortByIndex(std::vector<TGlyphContainer*>& aGlyphs) {
  std::sort(aGlyphs.begin(), aGlyphs.end(),
            [](const TGlyphContainer* a, const TGlyphContainer* b) { return a->GlyphIndex() < b->GlyphIndex(); });
}

// The glyphs whose states aGlyph's end-of-bracket answers read: those its
// layers place, its colour layers show and its path decorations bind.
std::vector<TGlyphContainer*> UsesOf(TGlyphContainer& aGlyph) {
  std::vector<TGlyphContainer*> uses;
  TGlyphLayers& layers = *aGlyph.Layers();
  for (int32_t i = 0; i < layers.Count(); ++i) {
    TGlyphLayerNew* layer = layers.Items(i);
    for (const TCompositeMember* m : layer->Outline().Elements().OutlineComponents())
      if (TGlyphContainer* g = AsGlyph(m->GetGlyph())) uses.push_back(g);
    const TPathDecorations& decorations = layer->PathDecorations();
    for (int32_t k = 0; k < decorations.Count(); ++k)
      if (TGlyphContainer* g = AsGlyph(decorations[k]->Glyph)) uses.push_back(g);
  }
  if (TOutlineBase* main = aGlyph.MainOutline())
    for (const TCompositeMember* m : main->Elements().OutlineComponents())
      if (TGlyphContainer* g = AsGlyph(m->GetGlyph())) uses.push_back(g);
  for (int32_t i = 0; i < aGlyph.ColorGlyphs().Count(); ++i)
    if (TGlyphContainer* g = aGlyph.ColorGlyphs().Items(i).fGlyph) uses.push_back(g);
  SortUnique(uses);
  return uses;
}

// Every word of aText that may name a glyph: the runs between blanks,
// brackets, commas, quotes and operators, and each run's parts between
// hyphens and between dots (a hyphen may be a minus, a dot may start a
// field); the text between quotes as it stands. More words than names is
// harmless: a glyph is then visited that did not need to be.
void AddFormulaWords(const std::string& aText, std::vector<std::string>& aOut) {
  auto delimiter = [](unsigned char c) {
    return c <= ' ' || std::strchr("()[]{},;+*/=<>!?:'\"|&^%~", c) != nullptr;
  };
  size_t i = 0;
  while (i < aText.size()) {
    if (aText[i] == '\'' || aText[i] == '"') {
      const size_t end = aText.find(aText[i], i + 1);
      if (end == std::string::npos) break;
      aOut.push_back(aText.substr(i + 1, end - i - 1));
    }
    if (delimiter(static_cast<unsigned char>(aText[i]))) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < aText.size() && !delimiter(static_cast<unsigned char>(aText[end]))) ++end;
    const std::string run = aText.substr(i, end - i);
    aOut.push_back(run);
    for (const char separator : {'-', '.'})
      for (size_t from = 0; from <= run.size();) {
        size_t to = run.find(separator, from);
        if (to == std::string::npos) to = run.size();
        if (to > from && (from > 0 || to < run.size())) aOut.push_back(run.substr(from, to - from));
        from = to + 1;
      }
    i = end;
  }
}

// The words of aGlyph's metric formulas, glyph-wide and of every layer.
std::vector<std::string> FormulaWordsOf(TGlyphContainer& aGlyph) {
  std::vector<std::string> words;
  constexpr int32_t kMetrics = 6;
  for (int32_t m = 0; m < kMetrics; ++m) AddFormulaWords(aGlyph.HostExpression(m), words);
  TGlyphLayers& layers = *aGlyph.Layers();
  for (int32_t i = 0; i < layers.Count(); ++i) {
    const TOutlineMetrics& metrics = layers.Items(i)->Metrics();
    if (!metrics.HasAnyFormula()) continue;
    for (int32_t m = 0; m < kMetrics; ++m)
      AddFormulaWords(metrics.ActiveExpression(static_cast<TOutlineMetrics::TMetric>(m)), words);
  }
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return words;
}

template <class K, class V>
void EraseOne(std::unordered_map<K, std::vector<V>>& aMap, const K& aKey, const V& aValue) {
  auto found = aMap.find(aKey);
  if (found == aMap.end()) return;
  std::vector<V>& values = found->second;
  auto it = std::find(values.begin(), values.end(), aValue);
  if (it != values.end()) {
    *it = values.back();
    values.pop_back();
  }
  if (values.empty()) aMap.erase(found);
}

// The glyph's states are only the marks the hinting walk of a document
// step sets on every layer of the font (and clears before it starts).
bool OnlyHintingMarks(const TGlyphContainer& aGlyph) {
  using LS = TLayerState;
  const TLayerStates marks{LS::lsCustom, LS::lsRemoveHinting, LS::lsHasMemberRemoveHinting};
  if (!aGlyph.States().Empty() || !aGlyph.ColorGlyphs().States().Empty()) return false;
  const TGlyphLayers& layers = *aGlyph.Layers();
  if (!(layers.States() - marks).Empty()) return false;
  for (int32_t i = 0; i < layers.Count(); ++i)
    if (!(layers.Items(i)->States() - marks).Empty()) return false;
  return true;
}

// Clears a list and a map of marks (std::vector<uint8_t>) kept beside it.
template <class L, class M>
void ForgetMarkedOnly(L& aList, M& aMarks) {
  aList.clear();
  aMarks.clear();
}

}  // namespace

void TFontContainer::NoteGlyphTouched(TGlyphContainer& aGlyph) {
  if (fTouchedAll.load(std::memory_order_relaxed) || aGlyph.fTouched) return;
  if (!OnMainThread()) {
    // The list is the main thread's: the end walks every glyph instead.
    fTouchedAll.store(true, std::memory_order_relaxed);
    return;
  }
  const int32_t index = aGlyph.fGlyphIndex;
  if (index < 0 || size_t(index) >= fItems.size() || fItems[size_t(index)] != &aGlyph) {
    // Not (or not yet) a glyph of the list; with stale indexes it may be.
    if (fDirtyGlyphIndexes) TouchEverything();
    return;
  }
  if (OnlyHintingMarks(aGlyph)) {
    if (!fDependants) fDependants = std::make_unique<TGlyphDependants>();
    std::vector<uint8_t>& marked = fDependants->MarkedOnly;
    if (marked.size() != fItems.size()) marked.assign(fItems.size(), 0);
    if (!marked[size_t(index)]) {
      marked[size_t(index)] = 1;
      fDependants->MarkedOnlyGlyphs.push_back(&aGlyph);
    }
    return;
  }
  aGlyph.fTouched = true;
  fTouched.push_back(&aGlyph);
  if (fTouched.size() > kMinTouchedForEverything && fTouched.size() > fItems.size() / 4) TouchEverything();
}

void TFontContainer::TouchEverything() {
  fTouchedAll.store(true, std::memory_order_relaxed);
  // The flags of the glyphs listed are cleared as the states are reset.
  fTouched.clear();
  fTouchedIndexed = 0;
  // The glyph list may change: the full reset clears every mark.
  if (fDependants) ForgetMarkedOnly(fDependants->MarkedOnlyGlyphs, fDependants->MarkedOnly);
  if (fDependants) fDependants->Clear();
  // Member flags due of single glyphs become due for every glyph.
  if (!fMemberFlagsDue.empty()) fMemberFlagsDueAll = true;
  fMemberFlagsDue.clear();
}

bool TFontContainer::NarrowBracketEnd() {
  if (fTouchedAll.load(std::memory_order_relaxed)) {
    // Also when a worker thread set it: the index may have missed a change.
    if (fDependants) fDependants->Clear();
    return false;
  }
  return fDependants && fDependants->Valid;
}

void TFontContainer::IndexTouchedGlyphs() {
  std::vector<TGlyphContainer*>& affected = fMemberFlagsDue;
  if (!fDependants || !fDependants->Valid || fTouchedAll.load(std::memory_order_relaxed)) return;
  TGlyphDependants& index = *fDependants;
  for (; fTouchedIndexed < fTouched.size(); ++fTouchedIndexed) {
    TGlyphContainer* glyph = fTouched[fTouchedIndexed];
    std::vector<TGlyphContainer*> uses = UsesOf(*glyph);
    auto old = index.Uses.find(glyph);
    const std::vector<TGlyphContainer*> none;
    const std::vector<TGlyphContainer*>& before = old == index.Uses.end() ? none : old->second;
    if (before != uses) {
      affected.insert(affected.end(), before.begin(), before.end());
      affected.insert(affected.end(), uses.begin(), uses.end());
      for (TGlyphContainer* used : before) EraseOne(index.UsedBy, static_cast<const TGlyphContainer*>(used), glyph);
      for (TGlyphContainer* used : uses) index.UsedBy[used].push_back(glyph);
      if (uses.empty()) index.Uses.erase(old);
      else index.Uses[glyph] = std::move(uses);
    }
    std::vector<std::string> words = FormulaWordsOf(*glyph);
    auto oldWords = index.Names.find(glyph);
    const std::vector<std::string> noWords;
    const std::vector<std::string>& wordsBefore = oldWords == index.Names.end() ? noWords : oldWords->second;
    if (wordsBefore != words) {
      for (const std::string& w : wordsBefore) EraseOne(index.NamedBy, w, glyph);
      for (const std::string& w : words) index.NamedBy[w].push_back(glyph);
      if (words.empty()) index.Names.erase(oldWords);
      else index.Names[glyph] = std::move(words);
    }
  }
  SortUnique(affected);
}

std::vector<TGlyphContainer*> TFontContainer::TouchedDependants(bool aFormulas) const {
  std::vector<TGlyphContainer*> result(fTouched.begin(), fTouched.end());
  std::unordered_set<const TGlyphContainer*> seen(result.begin(), result.end());
  const TGlyphDependants& index = *fDependants;
  auto add = [&](const std::vector<TGlyphContainer*>& aGlyphs) {
    for (TGlyphContainer* g : aGlyphs)
      if (seen.insert(g).second) result.push_back(g);
  };
  for (size_t i = 0; i < result.size(); ++i) {
    const TGlyphContainer* glyph = result[i];
    if (auto found = index.UsedBy.find(glyph); found != index.UsedBy.end()) add(found->second);
    if (!aFormulas) continue;
    if (auto found = index.NamedBy.find(glyph->Name()); found != index.NamedBy.end()) add(found->second);
  }
  SortByIndex(result);
  return result;
}

bool TFontContainer::GlyphsWithStates(std::vector<TGlyphContainer*>& aGlyphs) const {
  aGlyphs.clear();
  if (fTouchedAll.load(std::memory_order_relaxed) || !fDependants || !fDependants->Valid || fDirtyGlyphIndexes)
    return false;
  aGlyphs.assign(fTouched.begin(), fTouched.end());
  aGlyphs.insert(aGlyphs.end(), fDependants->MarkedOnlyGlyphs.begin(), fDependants->MarkedOnlyGlyphs.end());
  SortUnique(aGlyphs);
  SortByIndex(aGlyphs);
  return true;
}

bool TFontContainer::GlyphsPlacing(const std::vector<TGlyphContainer*>& aGlyphs,
                                   std::vector<TGlyphContainer*>& aResult) const {
  aResult.clear();
  if (fTouchedAll.load(std::memory_order_relaxed) || !fDependants || !fDependants->Valid || fDirtyGlyphIndexes)
    return false;
  // The index knows what every glyph placed at its last update; a glyph
  // touched since may place others now, so it is taken as a placer too
  // (the walk then looks at what it places).
  aResult.assign(aGlyphs.begin(), aGlyphs.end());
  aResult.insert(aResult.end(), fTouched.begin() + static_cast<std::ptrdiff_t>(fTouchedIndexed), fTouched.end());
  std::unordered_set<const TGlyphContainer*> seen;
  size_t kept = 0;
  for (TGlyphContainer* g : aResult)
    if (seen.insert(g).second) aResult[kept++] = g;
  aResult.resize(kept);
  const TGlyphDependants& index = *fDependants;
  for (size_t i = 0; i < aResult.size(); ++i)
    if (auto found = index.UsedBy.find(aResult[i]); found != index.UsedBy.end())
      for (TGlyphContainer* placer : found->second)
        if (seen.insert(placer).second) aResult.push_back(placer);
  SortByIndex(aResult);
  return true;
}

void TFontContainer::RebuildDependants() {
  if (!fDependants) fDependants = std::make_unique<TGlyphDependants>();
  TGlyphDependants& index = *fDependants;
  index.Clear();
  std::vector<std::vector<TGlyphContainer*>> uses(fItems.size());
  std::vector<std::vector<std::string>> words(fItems.size());
  // Each glyph on its own: its element lists, as their first reader builds
  // them, and its formulas' words.
  ParallelForEachIndex(fItems.size(), 256, SIZE_MAX, [&](size_t aIndex) {
    uses[aIndex] = UsesOf(*fItems[aIndex]);
    words[aIndex] = FormulaWordsOf(*fItems[aIndex]);
  });
  for (size_t i = 0; i < fItems.size(); ++i) {
    TGlyphContainer* glyph = fItems[i];
    for (TGlyphContainer* used : uses[i]) index.UsedBy[used].push_back(glyph);
    if (!uses[i].empty()) index.Uses[glyph] = std::move(uses[i]);
    for (const std::string& w : words[i]) index.NamedBy[w].push_back(glyph);
    if (!words[i].empty()) index.Names[glyph] = std::move(words[i]);
  }
  index.Valid = true;
}

void TFontContainer::ResetGlyphStates() {
  if (fTouchedAll.load(std::memory_order_relaxed) || !fDependants || !fDependants->Valid) {
    for (TGlyphContainer* glyph : fItems) {
      glyph->ResetStates();
      glyph->fTouched = false;
    }
    if (fDependants) ForgetMarkedOnly(fDependants->MarkedOnlyGlyphs, fDependants->MarkedOnly);
    fTouched.clear();
    fTouchedIndexed = 0;
    fTouchedAll.store(false, std::memory_order_relaxed);
    return;
  }
  // What the passes after the dispatch's look at the index touched.
  IndexTouchedGlyphs();
  for (size_t i = 0; i < fTouched.size(); ++i) {
    fTouched[i]->ResetStates();
    fTouched[i]->fTouched = false;
  }
  for (TGlyphContainer* glyph : fDependants->MarkedOnlyGlyphs) {
    glyph->ResetStates();
    fDependants->MarkedOnly[size_t(glyph->GlyphIndex())] = 0;
  }
  fDependants->MarkedOnlyGlyphs.clear();
  fTouched.clear();
  fTouchedIndexed = 0;
}

}  // namespace vc
