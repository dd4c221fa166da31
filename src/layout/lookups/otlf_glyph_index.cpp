#include "layout/lookups/otlf_glyph_index.h"

#include <algorithm>
#include <unordered_map>

#include "layout/otlf_featureset_objects.h"
#include "layout/otlf_glyphclass.h"

namespace vc {

TGlyphRuleIndex::~TGlyphRuleIndex() = default;

void TGlyphRuleIndex::StaleAll() {
  // Every table goes stale.
  TFeatureSetEdits::Watch();
  TFeatureSetEdits::Note();
}

bool TGlyphRuleIndex::Fresh(const TTable* aTable, int32_t aRuleCount) {
  return aTable && aTable->RuleCount == aRuleCount && aTable->ListEpoch == TFeatureSetEdits::Epoch() &&
         aTable->ClassEpoch == TGlyphClass::EditEpoch();
}

TGlyphRuleIndex::TRules TGlyphRuleIndex::RulesIn(const TTable& aTable, const TGlyphContainer* aGlyph) {
  if (aTable.Slots.empty()) return {};
  const size_t mask = aTable.Slots.size() - 1;
  for (size_t at = aTable.SlotOf(aGlyph);; at = (at + 1) & mask) {
    const TTable::TSlot& slot = aTable.Slots[at];
    if (slot.Glyph == aGlyph) return {aTable.Entries.data() + slot.First, aTable.Entries.data() + slot.Last};
    if (!slot.Glyph) return {};
  }
}

bool TGlyphRuleIndex::AddKeyGlyphs(const TTable& aTable, std::vector<const TGlyphContainer*>& aGlyphs) {
  if (aTable.Barrier < aTable.RuleCount || !aTable.Always.empty()) return false;
  for (const TTable::TSlot& slot : aTable.Slots)
    if (slot.Glyph) aGlyphs.push_back(slot.Glyph);
  return true;
}

int32_t TGlyphRuleIndex::FirstCommonRule(TRules aOne, TRules aOther) {
  const TEntry* a = aOne.First;
  const TEntry* b = aOther.First;
  const auto byRule = [](const TEntry& aEntry, int32_t aRule) { return aEntry.Rule < aRule; };
  while (a != aOne.Last && b != aOther.Last) {
    if (a->Rule == b->Rule) return a->Rule;
    // The list behind skips ahead by a search: one side is often short.
    if (a->Rule < b->Rule) a = std::lower_bound(a + 1, aOne.Last, b->Rule, byRule);
    else b = std::lower_bound(b + 1, aOther.Last, a->Rule, byRule);
  }
  return -1;
}

const TGlyphRuleIndex::TTable& TGlyphRuleIndex::Build(int32_t aRuleCount, const TKeyOf& aKeyOf) const {
  const std::lock_guard<std::mutex> lock(fBuild);
  if (const TTable* table = fCurrent.load(std::memory_order_acquire); Fresh(table, aRuleCount)) return *table;
  auto table = std::make_unique<TTable>();
  // Watched before the classes are read: an edit while building makes the
  // table stale at once.
  table->ListEpoch = TFeatureSetEdits::Watch();
  table->ClassEpoch = TGlyphClass::WatchEdits();
  table->RuleCount = aRuleCount;
  table->Barrier = sEnabled.load(std::memory_order_relaxed) ? aRuleCount : 0;
  for (int32_t r = 0; r < table->Barrier; ++r) {
    const TKey key = aKeyOf(r);
    if (key.Walk) {
      table->Barrier = r;
      break;
    }
    table->AnyMarked = table->AnyMarked || key.Marked;
    if (key.Always) table->Always.push_back({r, 0});
  }
  // Counted per glyph first, then placed: one array, each glyph's rules in
  // rule order.
  std::unordered_map<const TGlyphContainer*, std::pair<uint32_t, uint32_t>> ranges;
  // A glyph a class lists twice counts at its first position; repeats are
  // found by the glyph's last rule, not by a search within the class (some
  // classes hold thousands of glyphs).
  std::unordered_map<const TGlyphContainer*, int32_t> last;
  uint32_t total = 0;
  for (int32_t r = 0; r < table->Barrier; ++r) {
    const TGlyphClass* key = aKeyOf(r).Class;
    if (!key) continue;
    for (const TGlyphContainer* glyph : key->Glyphs().Items()) {
      auto [slot, added] = last.try_emplace(glyph, r);
      if (!added && slot->second == r) continue;
      slot->second = r;
      ++ranges[glyph].second;
      ++total;
    }
  }
  uint32_t start = 0;
  for (auto& [glyph, range] : ranges) {
    const uint32_t count = range.second;
    range = {start, start};
    start += count;
  }
  table->Entries.resize(total);
  last.clear();
  for (int32_t r = 0; r < table->Barrier; ++r) {
    const TGlyphClass* key = aKeyOf(r).Class;
    if (!key) continue;
    const auto& glyphs = key->Glyphs().Items();
    for (size_t p = 0; p < glyphs.size(); ++p) {
      auto [slot, added] = last.try_emplace(glyphs[p], r);
      if (!added && slot->second == r) continue;
      slot->second = r;
      std::pair<uint32_t, uint32_t>& range = ranges[glyphs[p]];
      table->Entries[range.second++] = {r, static_cast<int32_t>(p)};
    }
  }
  if (!ranges.empty()) {
    size_t size = 2;
    int bits = 1;
    while (size < 2 * ranges.size()) {
      size *= 2;
      ++bits;
    }
    table->Slots.resize(size);
    table->Shift = 64 - bits;
    for (const auto& [glyph, range] : ranges) {
      size_t at = table->SlotOf(glyph);
      while (table->Slots[at].Glyph) at = (at + 1) & (size - 1);
      table->Slots[at] = {glyph, range.first, range.second};
    }
  }
  sBuilds.fetch_add(1, std::memory_order_relaxed);
  fRetired = std::move(fOwned);
  fOwned = std::move(table);
  fCurrent.store(fOwned.get(), std::memory_order_release);
  return *fOwned;
}

// ---- the lookup's digest --------------------------------------------------------------

TLookupCoverage::~TLookupCoverage() = default;

bool TLookupCoverage::Fresh(const TTable* aTable, int32_t aSubTableCount) {
  return aTable && aTable->SubTableCount == aSubTableCount && aTable->ListEpoch == TFeatureSetEdits::Epoch() &&
         aTable->ClassEpoch == TGlyphClass::EditEpoch();
}

bool TLookupCoverage::TTable::Holds(const TGlyphContainer* aGlyph) const {
  if (Any) return true;
  if (Slots.empty()) return false;
  const size_t mask = Slots.size() - 1;
  for (size_t at = GlyphSlot(aGlyph, Shift);;
       at = (at + 1) & mask) {
    if (Slots[at] == aGlyph) return true;
    if (!Slots[at]) return false;
  }
}

const TLookupCoverage::TTable& TLookupCoverage::Build(int32_t aSubTableCount, const TCollect& aCollect) const {
  const std::lock_guard<std::mutex> lock(fBuild);
  if (const TTable* table = fCurrent.load(std::memory_order_acquire); Fresh(table, aSubTableCount)) return *table;
  auto table = std::make_unique<TTable>();
  table->ListEpoch = TFeatureSetEdits::Watch();
  table->ClassEpoch = TGlyphClass::WatchEdits();
  table->SubTableCount = aSubTableCount;
  std::vector<const TGlyphContainer*> glyphs;
  table->Any = !aCollect(glyphs);
  if (!table->Any) {
    std::sort(glyphs.begin(), glyphs.end());
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
    size_t size = 2;
    int bits = 1;
    while (size < 2 * glyphs.size()) {
      size *= 2;
      ++bits;
    }
    table->Slots.assign(size, nullptr);
    table->Shift = 64 - bits;
    for (const TGlyphContainer* glyph : glyphs) {
      size_t at = GlyphSlot(glyph, table->Shift);
      while (table->Slots[at]) at = (at + 1) & (size - 1);
      table->Slots[at] = glyph;
    }
  }
  sBuilds.fetch_add(1, std::memory_order_relaxed);
  fRetired = std::move(fOwned);
  fOwned = std::move(table);
  fCurrent.store(fOwned.get(), std::memory_order_release);
  return *fOwned;
}

}  // namespace vc
