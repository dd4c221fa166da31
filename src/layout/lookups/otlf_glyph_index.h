#pragma once
// Which rules of a subtable can apply to a glyph.
//
// A subtable's apply step used to walk all its rules and test each rule's
// key class (the input of a substitution, the class of a single adjustment,
// the first class of a pair) for the glyph. The index answers, for a glyph,
// the rules whose key class holds it, in rule order, each with the glyph's
// first position in that class, so the step tests only those; the first
// rule the walk would have chosen is the first of them that passes the
// step's other tests.
//
// The index is built on first use and built again once a list of the layout
// model or a glyph class was edited since (TFeatureSetEdits,
// TGlyphClass::EditEpoch); answering allocates nothing. Shaping threads may
// share a subtable (TStampedTable).

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace vc {

class TGlyphClass;
class TGlyphContainer;

// A glyph's first slot in an open addressing table of 2^(64 - aShift) slots.
inline size_t GlyphSlot(const TGlyphContainer* aGlyph, int aShift) {
  return static_cast<size_t>((reinterpret_cast<uintptr_t>(aGlyph) * 0x9E3779B97F4A7C15ull) >> aShift);
}

// What a table built from the layout model was built at: the edit epochs
// (TFeatureSetEdits, TGlyphClass::EditEpoch) and the number of rules or
// subtables it stands for.
struct TEditStamp {
  uint64_t ClassEpoch = 0;
  uint64_t ListEpoch = 0;
  int32_t Count = -1;
  // Watches the epochs before the table is filled (an edit while filling
  // makes it stale at once) and notes aCount.
  void Watch(int32_t aCount);
  bool Fresh(int32_t aCount) const;
};

// A table built on first use and built again once an edit made it stale:
// TTable::Watch(key) notes what it is built at before it is filled,
// TTable::Fresh(key) says whether it still stands for the key (TEditStamp
// with a rule or subtable count as the key). Shaping threads may share it:
// one builds while the others wait, and the table that was current before
// stays alive for a reader that still holds it. A copy starts empty: it
// belongs to another owner.
template <class TTable, class TKey = int32_t>
class TStampedTable {
public:
  TStampedTable() = default;
  TStampedTable(const TStampedTable&) {}
  TStampedTable& operator=(const TStampedTable&) { return *this; }

  // The table for aKey as it stands now; aFill(table) fills a new one.
  template <class TFill>
  const TTable& Current(const TKey& aKey, const TFill& aFill) const {
    const TTable* table = fCurrent.load(std::memory_order_acquire);
    if (table && table->Fresh(aKey)) return *table;
    return Build(aKey, std::function<void(TTable&)>(aFill));
  }
  // How many tables of this kind have been built.
  static uint64_t BuildCount() { return sBuilds.load(std::memory_order_relaxed); }

private:
  const TTable& Build(const TKey& aKey, const std::function<void(TTable&)>& aFill) const {
    const std::lock_guard<std::mutex> lock(fBuild);
    if (const TTable* table = fCurrent.load(std::memory_order_acquire); table && table->Fresh(aKey)) return *table;
    auto table = std::make_unique<TTable>();
    table->Watch(aKey);
    aFill(*table);
    sBuilds.fetch_add(1, std::memory_order_relaxed);
    fRetired = std::move(fOwned);
    fOwned = std::move(table);
    fCurrent.store(fOwned.get(), std::memory_order_release);
    return *fOwned;
  }

  mutable std::atomic<const TTable*> fCurrent{nullptr};
  mutable std::unique_ptr<TTable> fOwned;
  mutable std::unique_ptr<TTable> fRetired;
  mutable std::mutex fBuild;
  static inline std::atomic<uint64_t> sBuilds{0};
};

class TGlyphRuleIndex {
public:
  struct TEntry {
    int32_t Rule;
    // First position of the glyph in the rule's key class.
    int32_t Position;
  };
  // The rules of one glyph, in rule order.
  struct TRules {
    const TEntry* First = nullptr;
    const TEntry* Last = nullptr;
    const TEntry* begin() const { return First; }
    const TEntry* end() const { return Last; }
    bool empty() const { return First == Last; }
    size_t size() const { return static_cast<size_t>(Last - First); }
  };
  // The key of a rule: its class (none: the rule never applies), or, with
  // Walk, a rule the index cannot stand for (the step would raise there, or
  // test it otherwise): from that rule on the step walks the rules itself.
  struct TKey {
    const TGlyphClass* Class = nullptr;
    bool Walk = false;
    // A mark of the rule's own the step asks about all rules at once
    // (TTable::AnyMarked).
    bool Marked = false;
    // The rule is a candidate for every glyph (its key class holds all
    // glyphs but some; the step tests it).
    bool Always = false;
  };
  using TKeyOf = std::function<TKey(int32_t aRule)>;

  // A copy starts empty: it belongs to another subtable.
  TGlyphRuleIndex() = default;
  ~TGlyphRuleIndex();

  struct TTable;
  // The table for the aRuleCount rules (keys from aKeyOf) as they stand now,
  // built when edits made the last one stale.
  template <class TKeys>
  const TTable& Current(int32_t aRuleCount, const TKeys& aKeyOf) const {
    return fTables.Current(aRuleCount, [&](TTable& aTable) { Fill(aTable, TKeyOf(aKeyOf)); });
  }
  // The rules of the table whose key class holds aGlyph.
  static TRules RulesIn(const TTable& aTable, const TGlyphContainer* aGlyph);
  // Appends the glyphs some rule of the table is indexed for; false (and
  // nothing appended) when a rule may apply to a glyph the index does not
  // list (a rule for every glyph, rules past the barrier).
  static bool AddKeyGlyphs(const TTable& aTable, std::vector<const TGlyphContainer*>& aGlyphs);
  // The first rule of both, or -1 (two rule lists in rule order).
  static int32_t FirstCommonRule(TRules aOne, TRules aOther);
  // aTry(rule) for the rules of aGlyph and the rules for every glyph, in
  // rule order, until it answers true; whether one did.
  template <class TTry>
  static bool TryInOrder(const TTable& aTable, const TGlyphContainer* aGlyph, const TTry& aTry) {
    const TRules own = RulesIn(aTable, aGlyph);
    const TEntry* mine = own.First;
    const TEntry* every = aTable.Always.data();
    const TEntry* everyEnd = every + aTable.Always.size();
    while (mine != own.Last || every != everyEnd) {
      const bool takeMine = every == everyEnd || (mine != own.Last && mine->Rule < every->Rule);
      if (aTry((takeMine ? mine++ : every++)->Rule)) return true;
    }
    return false;
  }
  // The first rule holding aGlyph: the index's first for it, else the
  // first rule from the table's barrier on (rules the index does not stand
  // for) that aHolds(rule); -1 for none.
  template <class THolds>
  static int32_t FirstRule(const TTable& aTable, const TGlyphContainer* aGlyph, const THolds& aHolds) {
    const TRules rules = RulesIn(aTable, aGlyph);
    if (!rules.empty()) return rules.First->Rule;
    for (int32_t r = aTable.Barrier; r < aTable.Count; ++r)
      if (aHolds(r)) return r;
    return -1;
  }
  template <class TKeys>
  TRules RulesOf(const TGlyphContainer* aGlyph, int32_t aRuleCount, const TKeys& aKeyOf) const {
    return RulesIn(Current(aRuleCount, aKeyOf), aGlyph);
  }
  // How many tables all indexes have built (for tests that check that
  // shaping itself edits nothing).
  static uint64_t BuildCount() { return TStampedTable<TTable>::BuildCount(); }
  // Off: tables built from now on stand for no rule, so the apply steps
  // walk every rule (the tests' yardstick for the index).
  static void SetEnabled(bool aEnabled) {
    sEnabled.store(aEnabled, std::memory_order_relaxed);
    StaleAll();
  }

  // Count: the number of rules.
  struct TTable : TEditStamp {
    // The first rule with a Walk key, else Count: the entries stop before
    // it.
    int32_t Barrier = 0;
    // Some rule's key is Marked.
    bool AnyMarked = false;
    // Each glyph's rules: Entries [First, Last). The slots are an open
    // addressing table by glyph (a power of two in size, at most half
    // full, no glyph: an empty slot).
    struct TSlot {
      const TGlyphContainer* Glyph = nullptr;
      uint32_t First = 0;
      uint32_t Last = 0;
    };
    std::vector<TSlot> Slots;
    int Shift = 64;
    std::vector<TEntry> Entries;
    // The rules with an Always key, in rule order.
    std::vector<TEntry> Always;
    size_t SlotOf(const TGlyphContainer* aGlyph) const { return GlyphSlot(aGlyph, Shift); }
  };

private:
  static void Fill(TTable& aTable, const TKeyOf& aKeyOf);

  TStampedTable<TTable> fTables;
  // Makes every table stale.
  static void StaleAll();
  static inline std::atomic<bool> sEnabled{true};
};

// The glyphs at which one of a lookup's subtables may apply: a glyph
// outside them is not offered to the subtables at all (a lookup of CJK
// contextual rules holds hundreds of subtables, each of which would look the
// glyph up in its own index).
//
// Built on first use from the subtables' answers and built again once a
// list of the layout model or a glyph class was edited since, or the number
// of subtables changed; shared by shaping threads like TGlyphRuleIndex.
class TLookupCoverage {
public:
  // Count: the number of subtables.
  struct TTable : TEditStamp {
    // Some subtable may apply at any glyph: nothing is skipped.
    bool Any = true;
    // Open addressing by glyph, as TGlyphRuleIndex::TTable.
    std::vector<const TGlyphContainer*> Slots;
    int Shift = 64;
    bool Holds(const TGlyphContainer* aGlyph) const;
  };
  // Appends the glyphs at which the subtables may apply; false when one may
  // apply at any glyph.
  using TCollect = std::function<bool(std::vector<const TGlyphContainer*>& aGlyphs)>;

  // A copy starts empty: it belongs to another lookup.
  TLookupCoverage() = default;
  ~TLookupCoverage();

  template <class TFill>
  const TTable& Current(int32_t aSubTableCount, const TFill& aCollect) const {
    return fTables.Current(aSubTableCount, [&](TTable& aTable) { Fill(aTable, TCollect(aCollect)); });
  }
  // How many digests have been built (for the tests of their staleness).
  static uint64_t BuildCount() { return TStampedTable<TTable>::BuildCount(); }

private:
  static void Fill(TTable& aTable, const TCollect& aCollect);

  TStampedTable<TTable> fTables;
};

}  // namespace vc
