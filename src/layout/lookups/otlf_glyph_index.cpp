/*
 * Builds the glyph tables of a subtable's rules and of a lookup's subtables, and answers queries
 * on them by probing from a slot hashed out of the glyph's address. Watch must stamp a table
 * before its Fill runs, because the rule Fill takes Count from that stamp; afterwards the queries
 * only read. At least half the slots of a filled table stay empty, and every probe loop relies on
 * that to end when a glyph is absent.
 */
#include "layout/lookups/otlf_glyph_index.h"

#include <algorithm>
#include <unordered_map>

#include "layout/otlf_featureset_objects.h"
#include "layout/otlf_glyphclass.h"

namespace vc {

void TEditStamp::Watch(int32_t aCount) {
  ListEpoch = TFeatureSetEdits::Watch();
  ClassEpoch = TGlyphClass::WatchEdits();
  Count = aCount;
}

bool TEditStamp::Fresh(int32_t aCount) const {
  // Count starts at -1, so a stamp that was never watched matches no real count, not even 0.
  return Count == aCount && ListEpoch == TFeatureSetEdits::Epoch() && ClassEpoch == TGlyphClass::EditEpoch();
}

TGlyphRuleIndex::~TGlyphRuleIndex() = default;

void TGlyphRuleIndex::StaleAll() {
  // Every table goes stale.
  TFeatureSetEdits::Watch();
  TFeatureSetEdits::Note();
}

TGlyphRuleIndex::TRules TGlyphRuleIndex::RulesIn(const TTable& aTable, const TGlyphContainer* aGlyph) {
  if (aTable.Slots.empty()) return {};
  // The slot count is a power of two, so the mask wraps the probe: with 8 slots, slot 7 is
  // followed by (7 + 1) & 7 = 0.
  const size_t mask = aTable.Slots.size() - 1;
  for (size_t at = aTable.SlotOf(aGlyph);; at = (at + 1) & mask) {
    const TTable::TSlot& slot = aTable.Slots[at];
    // A null aGlyph matches an empty slot, whose First and Last are both 0, so it gets an empty
    // range as well.
    if (slot.Glyph == aGlyph) return {aTable.Entries.data() + slot.First, aTable.Entries.data() + slot.Last};
    if (!slot.Glyph) return {};
  }
}

bool TGlyphRuleIndex::AddKeyGlyphs(const TTable& aTable, std::vector<const TGlyphContainer*>& aGlyphs) {
  if (aTable.Barrier < aTable.Count || !aTable.Always.empty()) return false;
  // Glyphs come out in slot order, once per table; tables appended to the same vector can repeat a
  // glyph, which TLookupCoverage::Fill removes.
  for (const TTable::TSlot& slot : aTable.Slots)
    if (slot.Glyph) aGlyphs.push_back(slot.Glyph);
  return true;
}

int32_t TGlyphRuleIndex::FirstCommonRule(TRules aOne, TRules aOther) {
  const TEntry* a = aOne.First;
  const TEntry* b = aOther.First;
  const auto byRule = [](const TEntry& aEntry, int32_t aRule) { return aEntry.Rule < aRule; };
  // For rules 1, 4, 9 and 4, 6 the first list leaps from 1 to 4 and 4 is the answer. Both lists
  // must ascend, since the search is binary.
  while (a != aOne.Last && b != aOther.Last) {
    if (a->Rule == b->Rule) return a->Rule;
    // The list behind skips ahead by a search: one side is often short.
    if (a->Rule < b->Rule) a = std::lower_bound(a + 1, aOne.Last, b->Rule, byRule);
    else b = std::lower_bound(b + 1, aOther.Last, a->Rule, byRule);
  }
  return -1;
}

void TGlyphRuleIndex::Fill(TTable& aTable, const TKeyOf& aKeyOf) {
  // When disabled the barrier is 0: nothing is indexed and FirstRule walks from rule 0.
  aTable.Barrier = sEnabled.load(std::memory_order_relaxed) ? aTable.Count : 0;
  for (int32_t r = 0; r < aTable.Barrier; ++r) {
    const TKey key = aKeyOf(r);
    if (key.Walk) {
      // Lowering the barrier also bounds the two passes below, and keeps this rule's own mark out
      // of AnyMarked.
      aTable.Barrier = r;
      break;
    }
    aTable.AnyMarked = aTable.AnyMarked || key.Marked;
    if (key.Always) aTable.Always.push_back({r, 0});
  }
  // Counted per glyph first, then placed: one array, each glyph's rules in
  // rule order.
  std::unordered_map<const TGlyphContainer*, std::pair<uint32_t, uint32_t>> ranges;
  // A glyph a class lists twice counts at its first position; repeats are
  // found by the glyph's last rule, not by a search within the class (some
  // classes hold thousands of glyphs).
  std::unordered_map<const TGlyphContainer*, int32_t> last;
  uint32_t total = 0;
  for (int32_t r = 0; r < aTable.Barrier; ++r) {
    const TGlyphClass* key = aKeyOf(r).Class;
    if (!key) continue;
    for (const TGlyphContainer* glyph : key->Glyphs().Items()) {
      auto [slot, added] = last.try_emplace(glyph, r);
      // Rules are visited in ascending order, so a last rule equal to r can only come from this
      // same class.
      if (!added && slot->second == r) continue;
      slot->second = r;
      ++ranges[glyph].second;
      ++total;
    }
  }
  uint32_t start = 0;
  for (auto& [glyph, range] : ranges) {
    const uint32_t count = range.second;
    // Counts of 2 and 3 give starts 0 and 2. The second member restarts at the start and serves as
    // the write cursor, ending as the range's end.
    range = {start, start};
    start += count;
  }
  aTable.Entries.resize(total);
  // Left over from counting, a glyph's last rule would make its entry for that rule look like a
  // repeat and be skipped.
  last.clear();
  for (int32_t r = 0; r < aTable.Barrier; ++r) {
    const TGlyphClass* key = aKeyOf(r).Class;
    if (!key) continue;
    const auto& glyphs = key->Glyphs().Items();
    for (size_t p = 0; p < glyphs.size(); ++p) {
      auto [slot, added] = last.try_emplace(glyphs[p], r);
      if (!added && slot->second == r) continue;
      slot->second = r;
      std::pair<uint32_t, uint32_t>& range = ranges[glyphs[p]];
      aTable.Entries[range.second++] = {r, static_cast<int32_t>(p)};
    }
  }
  if (!ranges.empty()) {
    size_t size = 2;
    int bits = 1;
    // Three glyphs grow the table to 8 slots with 3 bits, so Shift is 61 and the hash's top 3 bits
    // pick the slot. Starting at 2 slots keeps the shift below 64.
    while (size < 2 * ranges.size()) {
      size *= 2;
      ++bits;
    }
    aTable.Slots.resize(size);
    aTable.Shift = 64 - bits;
    for (const auto& [glyph, range] : ranges) {
      size_t at = aTable.SlotOf(glyph);
      while (aTable.Slots[at].Glyph) at = (at + 1) & (size - 1);
      aTable.Slots[at] = {glyph, range.first, range.second};
    }
  }
}

// ---- the lookup's digest --------------------------------------------------------------

TLookupCoverage::~TLookupCoverage() = default;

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

void TLookupCoverage::Fill(TTable& aTable, const TCollect& aCollect) {
  std::vector<const TGlyphContainer*> glyphs;
  aTable.Any = !aCollect(glyphs);
  if (!aTable.Any) {
    // Subtables can share glyphs, and the insertion below does not look for equal ones, so a
    // repeat would take a second slot.
    std::sort(glyphs.begin(), glyphs.end());
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
    size_t size = 2;
    int bits = 1;
    while (size < 2 * glyphs.size()) {
      size *= 2;
      ++bits;
    }
    // With no glyphs collected this still makes two empty slots and leaves Any false, so the
    // subtables are offered no glyph.
    aTable.Slots.assign(size, nullptr);
    aTable.Shift = 64 - bits;
    for (const TGlyphContainer* glyph : glyphs) {
      size_t at = GlyphSlot(glyph, aTable.Shift);
      while (aTable.Slots[at]) at = (at + 1) & (size - 1);
      aTable.Slots[at] = glyph;
    }
  }
}

}  // namespace vc
