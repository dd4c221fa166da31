/*
 * Condenses glyph id lists into runs, and flattens classes into glyph-to-class entries, for
 * writing layout tables. The base class cuts the runs and calls the virtual InitRangeData as each
 * one closes, which is where a derived class supplies the run's data. Runs and entries accumulate
 * over several calls, so sorting belongs after the last list has been added.
 */
#include "layout/otlf_common_rangelist.h"

#include <algorithm>

#include "runtime/lists_integerlist.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {
[[noreturn]] void RaiseIndex(int32_t aIndex) { throw EListError(Format("List index out of bounds (%d)", {aIndex})); }
}  // namespace

// ---- TAbstractGlyphRangeList ---------------------------------------------

const TGlyphRangeEntry& TAbstractGlyphRangeList::Get(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndex(aIndex);
  return fItems[static_cast<size_t>(aIndex)];
}

// Ids 3, 4, 5, 9, 10 give the runs 3 to 5 and 9 to 10. A repeated id also breaks the run: 4, 4
// gives two runs of 4 to 4.
void TAbstractGlyphRangeList::Assign(const TGlyphIdList& aIds) {
  const std::vector<GlyphID>& ids = aIds.Items();
  if (ids.empty()) return;
  TGlyphRangeEntry current;
  current.StartGlyph = ids[0];
  int32_t previous = ids[0];
  for (size_t i = 1; i < ids.size(); ++i) {
    const int32_t id = ids[i];
    if (id != previous + 1) {
      current.EndGlyph = previous;
      InitRangeData(current);
      fItems.push_back(current);
      current = TGlyphRangeEntry{};
      current.StartGlyph = id;
    }
    previous = id;
  }
  // The last run has no following id to close it, so it is closed after the loop.
  current.EndGlyph = previous;
  InitRangeData(current);
  fItems.push_back(current);
}

void TAbstractGlyphRangeList::InitRangeData(TGlyphRangeEntry& aEntry) { aEntry.Data = 0; }

void TAbstractGlyphRangeList::SortByRange() {
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const TGlyphRangeEntry& a, const TGlyphRangeEntry& b) { return a.StartGlyph < b.StartGlyph; });
}

// ---- TClassRangeList / TCoverageRangeList --------------------------------

void TClassRangeList::InitRangeData(TGlyphRangeEntry& aEntry) { aEntry.Data = fClassId; }

// Data takes the counter before it advances: runs 3 to 5 and 9 to 10 get 0 and 3. The counter
// carries on across Assign calls, so a second list continues the numbering.
void TCoverageRangeList::InitRangeData(TGlyphRangeEntry& aEntry) {
  aEntry.Data = fCoverageIndex;
  fCoverageIndex += aEntry.EndGlyph - aEntry.StartGlyph + 1;
}

void TCoverageRangeList::SortByRange() {
  TAbstractGlyphRangeList::SortByRange();
  RenumberCoverageIndexes();
}

// Sorting leaves the indexes in the order the runs were added. Runs 9 to 10 (index 0) and 3 to 5
// (index 2) become 3 to 5 with 0 and 9 to 10 with 3.
void TCoverageRangeList::RenumberCoverageIndexes() {
  int32_t index = 0;
  for (TGlyphRangeEntry& entry : fItems) {
    entry.Data = index;
    index += entry.EndGlyph - entry.StartGlyph + 1;
  }
}

// ---- rangelist::TGlyphClassList ------------------------------------------

namespace rangelist {

const TGlyphClassEntry& TGlyphClassList::Get(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndex(aIndex);
  return fItems[static_cast<size_t>(aIndex)];
}

void TGlyphClassList::Clear() {
  fItems.clear();
  fIndexValid = false;
}

void TGlyphClassList::AddGlyphList(const TGlyphIdList& aIds, int32_t aClassId) {
  fItems.reserve(fItems.size() + aIds.Items().size());
  for (const GlyphID id : aIds.Items()) fItems.push_back(TGlyphClassEntry{id, aClassId});
  fIndexValid = false;
}

// Changes to the entries only mark the hash index stale, so adding many lists costs one rebuild at
// the next lookup.
int32_t TGlyphClassList::GlyphClass(int32_t aGlyphId) const {
  if (!fIndexValid) {
    fIndex.clear();
    fIndex.reserve(fItems.size());
    // try_emplace keeps the first entry of each glyph.
    for (const TGlyphClassEntry& entry : fItems) fIndex.try_emplace(entry.GlyphId, entry.ClassId);
    fIndexValid = true;
  }
  const auto it = fIndex.find(aGlyphId);
  return it == fIndex.end() ? 0 : it->second;
}

// The stable order keeps GlyphClass's answer: glyph 7 added with class 2 and then 5 still gives 2.
void TGlyphClassList::SortByGlyphId() {
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const TGlyphClassEntry& a, const TGlyphClassEntry& b) { return a.GlyphId < b.GlyphId; });
  fIndexValid = false;
}

}  // namespace rangelist
}  // namespace vc
