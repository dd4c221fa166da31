/*
 * Implements the pair adjustment (GPOS LookupType 2) subtable: project and undo streams, font
 * reading and writing, splitting by size, shaping and class building. A subtable keeps a list of
 * pairs, each with two glyph classes and a set of value layers per side. For a font save
 * PrepareSaveFormat picks glyph or class records, the pairs are numbered and sorted so that
 * repeats can be told, SplitLargeSubTable divides what is too big, and SaveToFontStream writes in
 * the format picked. List order carries meaning: where two pairs cover the same two glyphs, the
 * earlier one applies.
 */
#include "layout/lookups/otlf_gpos_pair.h"

#include "layout/class_kern_converter.h"
#include "layout/otlf_explorer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "layout/shaping/otlf_shapingengine.h"
#include "fontdata/font_stream_helpers.h"
#include "layout/binary/otlf_common_coverage.h"
#include "layout/binary/otlf_reader.h"
#include "layout/binary/otlf_table_optimizer.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/lookups/otlf_repeat_runs.h"
#include "layout/otlf_common_classdef.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/utils_format.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"

namespace vc {

namespace {

// The smallest stored pair: two class ids and two empty value sets.
constexpr int64_t kMinPairBytes = 16;
// Offsets in the subtable are 16-bit fields and reach no further than byte 65535.
// SplitLargeSubTable compares this with the subtable plus the tables the optimizer holds for it.
constexpr int64_t kMaxSubTableSize = 65535;

// Program-wide number of the subtables splitting has made.
int32_t gAutoSplitCounter = 0;

// A side without a class counts as not marked. SaveToUndoStream and DeleteMarkedGlyphs both ask
// here, so the pairs recorded for undo are the pairs deleted.
bool MarkedForDeletion(const TGlyphClass* aClass) {
  return aClass && aClass->Flags().Contains(TGlyphClassFlag::kgfMarkedForDeletion);
}

bool Uses(const TGPOSPair& aPair, const TGlyphClass* aClass) {
  return aPair.ClassFirst() == aClass || aPair.ClassSecond() == aClass;
}

// RemoveInvalidItems deletes pairs by this test and WriteFormat2 leaves them out by it, so a
// missing class and an empty one are treated alike.
bool Usable(const TGlyphClass* aClass) { return aClass && aClass->Glyphs().Count() > 0; }

// The -1 for a missing class puts such a pair before those of glyph 0 and up in SortByGlyphIndex.
int32_t PrimaryIndex(const TGlyphClass* aClass) { return aClass ? aClass->PrimaryGlyphIndex() : -1; }

void SeekInside(TStream& aStream, int64_t aStart, int64_t aOffset) {
  // An offset right at the end is refused as well, since at least one field has to follow. With a
  // stream of 100 bytes and a start of 40, offset 59 passes and 60 throws.
  if (aStart + aOffset >= aStream.Size()) throw EReadException("Offset lies outside the table");
  aStream.SetPosition(aStart + aOffset);
}

// A map from class addresses to positions: open addressing over a
// power-of-two table, for the look-ups of every pair of a subtable.
class TClassPositions {
public:
  // The position of aClass; -1 when not entered.
  int32_t Find(const TGlyphClass* aClass) const {
    // Without slots the mask below would wrap round to all ones and the first probe would read
    // outside the vector.
    if (fSlots.empty()) return -1;
    const size_t mask = fSlots.size() - 1;
    // Insert keeps at least half of the slots empty, so the probe is bound to meet the class or an
    // empty slot; the loop needs no other end.
    for (size_t slot = Slot(aClass, mask);; slot = (slot + 1) & mask) {
      if (fSlots[slot].Class == aClass) return fSlots[slot].Position;
      if (!fSlots[slot].Class) return -1;
    }
  }
  // Enters aClass (not null, not entered yet) at aPosition.
  void Insert(const TGlyphClass* aClass, int32_t aPosition) {
    // The table doubles before it is more than half full: with 64 slots the 32nd class still fits,
    // and the 33rd (2 * 33 > 64) makes it grow to 128. The first insertion also comes through
    // here, as the table starts without slots.
    if (2 * (fCount + 1) > fSlots.size()) Grow();
    const size_t mask = fSlots.size() - 1;
    size_t slot = Slot(aClass, mask);
    while (fSlots[slot].Class) slot = (slot + 1) & mask;
    // A second entry for the same class would land behind the first and never be found, which is
    // why the caller has to look it up before inserting.
    fSlots[slot] = {aClass, aPosition};
    ++fCount;
  }
  void Clear() {
    fSlots.clear();
    fCount = 0;
  }

private:
  struct TEntry {
    const TGlyphClass* Class = nullptr;
    int32_t Position = -1;
  };
  static size_t Slot(const TGlyphClass* aClass, size_t aMask) {
    // The mask keeps only the low bits, and the lowest bits of object addresses are alike because
    // of alignment. The shifts and the multiplication bring the higher bits down, so that classes
    // spread over the slots.
    uint64_t hash = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(aClass));
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    return static_cast<size_t>(hash) & aMask;
  }
  void Grow() {
    // The size starts at 64 and doubles, so it stays a power of two; the masks used for probing
    // depend on that.
    std::vector<TEntry> old(std::max<size_t>(64, 2 * fSlots.size()));
    old.swap(fSlots);
    const size_t mask = fSlots.size() - 1;
    for (const TEntry& entry : old) {
      if (!entry.Class) continue;
      // A slot depends on the mask, so each entry has to be placed afresh in the larger table. The
      // positions go along unchanged, and so does fCount.
      size_t slot = Slot(entry.Class, mask);
      while (fSlots[slot].Class) slot = (slot + 1) & mask;
      fSlots[slot] = entry;
    }
  }

  std::vector<TEntry> fSlots;
  size_t fCount = 0;
};

// Distinct classes in order of first use: a class with the same glyphs in
// the same order as a listed one counts as that one. Look-ups go through a
// hash of the glyphs, so big subtables stay linear; a class met before is
// found by its address (the classes do not change while the list is used).
class TDistinctClasses {
public:
  explicit TDistinctClasses(TOpenTypeFeatureSet* aSet) : fList(aSet) {}
  const TGlyphClassReferenceList& List() const { return fList; }
  TGlyphClassReferenceList& List() { return fList; }
  int32_t Count() const { return fList.Count(); }
  // The position of the listed class equal to aClass, aClass appended when
  // there is none; -1 for nullptr.
  int32_t Add(TGlyphClass* aClass) {
    if (!aClass) return -1;
    // Pairs sorted by their first class repeat it from pair to pair.
    if (aClass == fLastClass) return fLastPosition;
    // The address table answers for a class object met before. Only a miss pays for hashing the
    // glyphs, in AddNew.
    int32_t position = fByClass.Find(aClass);
    if (position < 0) position = AddNew(aClass);
    fLastClass = aClass;
    fLastPosition = position;
    return position;
  }
  // The position of the listed class equal to aClass, or -1.
  int32_t Find(const TGlyphClass* aClass) const {
    if (!aClass) return -1;
    // A class known by address is answered at once. Otherwise an equal class may be listed under
    // another address, which only the look-up by glyphs can tell.
    if (const int32_t known = fByClass.Find(aClass); known >= 0) return known;
    const auto it = fByGlyphs.find(aClass);
    if (it == fByGlyphs.end()) return -1;
    // The answer is kept under this address too, so the glyphs are hashed once per class object.
    // This changes the mutable cache in a const method, so one list is not for use by several
    // threads at a time.
    fByClass.Insert(aClass, it->second);
    return it->second;
  }
  // Positions again after the list was reordered (the first of equals).
  void Reindex() {
    // All three look-up paths hold positions from before the reordering, so all three are emptied.
    // emplace keeps the entry already there, hence the first of equal classes.
    fByGlyphs.clear();
    fByClass.Clear();
    fLastClass = nullptr;
    for (int32_t i = 0; i < fList.Count(); ++i) fByGlyphs.emplace(fList[i], i);
  }

private:
  // A class not met before (kept out of line: Add is inlined into the
  // loops over the pairs).
  [[gnu::noinline]] int32_t AddNew(TGlyphClass* aClass) {
    // When an equal class is listed, emplace adds nothing and answers its entry. If A stands at
    // position 0 and B has the same glyphs in the same order, B gets position 0 and the list does
    // not grow.
    const auto [it, added] = fByGlyphs.emplace(aClass, fList.Count());
    if (added) fList.Add(aClass);
    fByClass.Insert(aClass, it->second);
    return it->second;
  }
  // Classes are keyed by their glyphs (the same objects in the same order).
  struct TGlyphsHash {
    // The hash depends on the order of the glyphs, in line with TGlyphsEqual: two classes with the
    // same glyphs in another order are two entries.
    size_t operator()(const TGlyphClass* aClass) const {
      uint64_t hash = 1469598103934665603ull;
      for (const TGlyphContainer* glyph : aClass->Glyphs().Items()) {
        hash ^= static_cast<uint64_t>(reinterpret_cast<uintptr_t>(glyph));
        hash *= 1099511628211ull;
      }
      return static_cast<size_t>(hash ^ (hash >> 29));
    }
  };
  struct TGlyphsEqual {
    bool operator()(const TGlyphClass* a, const TGlyphClass* b) const {
      // Compares glyph addresses, so equality means the same glyph objects and not glyphs that
      // look alike.
      return a->Glyphs().Items() == b->Glyphs().Items();
    }
  };

  TGlyphClassReferenceList fList;
  std::unordered_map<const TGlyphClass*, int32_t, TGlyphsHash, TGlyphsEqual> fByGlyphs;
  mutable TClassPositions fByClass;
  // The class Add met last and its position.
  const TGlyphClass* fLastClass = nullptr;
  int32_t fLastPosition = -1;
};

// The default-master values and value formats of both sides of every pair
// of a list, read in one pass in list order (the pairs' layers lie in that
// order in memory), for the writers: the subtable's value formats and the
// records come from it without going through the layers again.
class TPairValues {
public:
  struct TSide {
    int16_t Fields[4];  // XPlacement, YPlacement, XAdvance, YAdvance
    uint16_t Format;    // TGPOSValueLayers::GetValueFormats as a word
  };
  explicit TPairValues(const TGPOSPairList& aPairs) {
    const size_t count = static_cast<size_t>(aPairs.Count());
    // Pair p has its first side at 2 * p and its second at 2 * p + 1. Readers ask by the pair's
    // place in the list, so the list must keep its order as long as this object is in use.
    fSides.resize(2 * count);
    for (size_t p = 0; p < count; ++p) {
      const TGPOSPair* pair = aPairs.Items()[p];
      Read(pair->LayersFirst(), fSides[2 * p]);
      Read(pair->LayersSecond(), fSides[2 * p + 1]);
      fFormat1 |= fSides[2 * p].Format;
      fFormat2 |= fSides[2 * p + 1].Format;
    }
  }
  size_t Count() const { return fSides.size() / 2; }
  const TSide& First(size_t aIndex) const { return fSides[2 * aIndex]; }
  const TSide& Second(size_t aIndex) const { return fSides[2 * aIndex + 1]; }
  // The OR of the first sides' and of the second sides' formats.
  uint16_t Format1() const { return fFormat1; }
  uint16_t Format2() const { return fFormat2; }

private:
  static void Read(const TGPOSValueLayers& aLayers, TSide& aSide) {
    // A single layer is the default one, and nothing varies: its format is
    // the fields that are not zero.
    const bool single = aLayers.Count() == 1;
    const TGPOSValueLayerMasterPrimary* layer = single ? &aLayers[0] : aLayers.DefaultMaster();
    // Layers without a default master count as four zeros.
    const TOTGPOSValue value = layer ? layer->Value() : TOTGPOSValue();
    aSide.Fields[0] = value.XPlacement();
    aSide.Fields[1] = value.YPlacement();
    aSide.Fields[2] = value.XAdvance();
    aSide.Fields[3] = value.YAdvance();
    // One layer with only an XAdvance of -50 gives format 4. With several layers the format comes
    // from GetValueFormats, which can also set the device bits 4 to 7.
    if (single)
      aSide.Format = static_cast<uint16_t>((aSide.Fields[0] != 0 ? 1 : 0) | (aSide.Fields[1] != 0 ? 2 : 0) |
                                           (aSide.Fields[2] != 0 ? 4 : 0) | (aSide.Fields[3] != 0 ? 8 : 0));
    else
      aSide.Format = ValueFormatsToWord(aLayers.GetValueFormats());
  }

  std::vector<TSide> fSides;
  uint16_t fFormat1 = 0;
  uint16_t fFormat2 = 0;
};

// The two value records of each pair of a subtable in the subtable's value
// formats. A record the same in every layer is encoded from the values; a
// record that varies somewhere is written through WriteValueRecord, which
// stores its device tables at its place in the stream.
class TPairRecords {
public:
  TPairRecords(const TPairValues& aValues, uint16_t aFormat1, uint16_t aFormat2)
      : fValues(aValues), fFormat1(aFormat1), fFormat2(aFormat2), fSide1(aFormat1), fSide2(aFormat2) {}
  size_t Size() const { return fSide1.Size + fSide2.Size; }
  // Neither record of pair aIndex varies: both encoded at aOut (Size()
  // bytes).
  bool EncodeFixed(size_t aIndex, uint8_t* aOut) const {
    const TPairValues::TSide& first = fValues.First(aIndex);
    const TPairValues::TSide& second = fValues.Second(aIndex);
    // Both sides are checked before either is encoded, so on false nothing has been written to
    // aOut and the caller can send the whole pair through Write.
    if (fSide1.Varies(first) || fSide2.Varies(second)) return false;
    fSide1.Encode(first, aOut);
    fSide2.Encode(second, aOut + fSide1.Size);
    return true;
  }
  // Appends the records of pair aIndex (of the list given) to aRun.
  void Write(TOpenTypeFeatureFontStream& aStream, std::vector<uint8_t>& aRun, size_t aIndex, const TGPOSPair& aPair,
             const TAbstractGPOSLookupSub& aSub, TTableOptimizer& aOptimizer) const {
    const TPairValues::TSide& first = fValues.First(aIndex);
    const TPairValues::TSide& second = fValues.Second(aIndex);
    if (fSide1.Varies(first)) {
      // WriteValueRecord writes straight into the stream. The bytes gathered so far belong in
      // front of its record, so they have to go out first.
      Flush(aStream, aRun);
      aSub.WriteValueRecord(aStream, fFormat1, aPair.LayersFirst(), aOptimizer);
    } else {
      fSide1.Encode(first, Grow(aRun, fSide1.Size));
    }
    if (fSide2.Varies(second)) {
      Flush(aStream, aRun);
      aSub.WriteValueRecord(aStream, fFormat2, aPair.LayersSecond(), aOptimizer);
    } else {
      fSide2.Encode(second, Grow(aRun, fSide2.Size));
    }
  }
  static void Flush(TOpenTypeFeatureFontStream& aStream, std::vector<uint8_t>& aRun) {
    if (!aRun.empty()) aStream.WriteBuffer(aRun.data(), static_cast<int64_t>(aRun.size()));
    // The emptied run is filled again by the caller; bytes left in it would be written twice.
    aRun.clear();
  }

private:
  // One side's record: the fields of its format in order.
  struct TLayout {
    // Bits 4 to 7 of a value format stand for device offsets. Format 0x0005 gives the bits 0 and
    // 2, a Count of 2 and a Size of 4 bytes without devices.
    explicit TLayout(uint16_t aFormat) : Devices((aFormat & 0x00F0) != 0) {
      for (uint8_t bit = 0; bit < 8; ++bit)
        if (aFormat & (1u << bit)) Bits[Count++] = bit;
      Size = 2 * Count;
    }
    // A side varies exactly when the format and its own format have a
    // device bit (some layer differs from the default in that field).
    bool Varies(const TPairValues::TSide& aSide) const { return Devices && (aSide.Format & 0x00F0) != 0; }
    // The bytes WriteValueRecord writes for a record that varies nowhere.
    void Encode(const TPairValues::TSide& aSide, uint8_t* aOut) const {
      for (size_t k = 0; k < Count; ++k) {
        // Bits 4 to 7 are written as zero offsets, since nothing varies in this record. With
        // format 0x0014 and an XAdvance of -10 the bytes are FF F6 for the advance and 00 00 for
        // the device.
        const uint16_t word = Bits[k] < 4 ? static_cast<uint16_t>(aSide.Fields[Bits[k]]) : 0;
        aOut[2 * k] = static_cast<uint8_t>(word >> 8);
        aOut[2 * k + 1] = static_cast<uint8_t>(word);
      }
    }
    bool Devices;
    uint8_t Bits[8] = {};
    size_t Count = 0;
    size_t Size = 0;
  };
  // aCount more bytes at the end of aRun, answered for writing.
  static uint8_t* Grow(std::vector<uint8_t>& aRun, size_t aCount) {
    // The position is kept as an index because resize may move the bytes. The pointer answered
    // holds only until the run grows again.
    const size_t at = aRun.size();
    aRun.resize(at + aCount);
    return aRun.data() + at;
  }

  // Held by reference: the TPairValues must outlive this object, and pair indices given here are
  // places in the list it was made from.
  const TPairValues& fValues;
  uint16_t fFormat1, fFormat2;
  TLayout fSide1, fSide2;
};

// A pair's sort key: its glyph word, its ItemIndex and its position.
struct TPairSortKey {
  uint64_t Glyphs;
  int32_t Index;
  uint32_t Position;
};

// Sorts aKeys by Glyphs, equal words keeping their order: a counting pass
// per digit of 11 bits, lowest first, the digits placed over the bits of
// the word that are not the same in every key (glyph words differ in few
// bits); short lists by merging.
void StableSortByGlyphs(std::vector<TPairSortKey>& aKeys) {
  const auto byGlyphs = [](const TPairSortKey& a, const TPairSortKey& b) { return a.Glyphs < b.Glyphs; };
  // Every digit pass walks 2048 buckets whatever the number of keys, which does not pay for a
  // short list.
  if (aKeys.size() < 512) {
    std::stable_sort(aKeys.begin(), aKeys.end(), byGlyphs);
    return;
  }
  constexpr int kDigitBits = 11;
  constexpr size_t kDigits = size_t{1} << kDigitBits;
  uint64_t differing = 0;
  // A bit ends up set when some key differs from the first key in it. Bits left at zero are the
  // same in all keys and cannot change the order.
  for (const TPairSortKey& key : aKeys) differing |= key.Glyphs ^ aKeys.front().Glyphs;
  std::vector<int> shifts;
  // Each digit starts at the next differing bit. If the keys differ in all of the bits 3 to 20,
  // the shifts are 3 and 14: two passes for a 64-bit word. Equal keys give no shift, and the list
  // stays as it is.
  for (int shift = 0; shift < 64 && (differing >> shift) != 0; shift += kDigitBits)
    shift += std::countr_zero(differing >> shift), shifts.push_back(shift);
  // The starts of every digit's buckets, counted in one pass.
  std::vector<uint32_t> starts(shifts.size() * kDigits, 0);
  // The counts can be taken for all digits beforehand because a pass only reorders the keys; how
  // many have a given digit value does not change.
  for (const TPairSortKey& key : aKeys)
    for (size_t d = 0; d < shifts.size(); ++d) ++starts[d * kDigits + ((key.Glyphs >> shifts[d]) & (kDigits - 1))];
  std::vector<TPairSortKey> sorted(aKeys.size());
  for (size_t d = 0; d < shifts.size(); ++d) {
    uint32_t* start = starts.data() + d * kDigits;
    uint32_t total = 0;
    // Turns counts into start positions: counts 2, 0, 3 become 0, 2, 2, and total ends at 5.
    for (size_t k = 0; k < kDigits; ++k) total += std::exchange(start[k], total);
    const int shift = shifts[d];
    // Keys are taken front to back and each bucket fills upwards, so keys with the same digit keep
    // their order. The passes from the lowest digit up depend on that.
    for (const TPairSortKey& key : aKeys) sorted[start[(key.Glyphs >> shift) & (kDigits - 1)]++] = key;
    aKeys.swap(sorted);
  }
}

// The first two of aClasses (i < j, by position, i first) that share a
// glyph; false when no two do.
bool FirstOverlap(const TGlyphClassReferenceList& aClasses, int32_t& aFirst, int32_t& aSecond) {
  std::unordered_map<const TGlyphContainer*, std::vector<int32_t>> owners;
  for (int32_t c = 0; c < aClasses.Count(); ++c)
    for (const TGlyphContainer* glyph : aClasses[c]->Glyphs().Items()) {
      // Classes are visited by rising position, so each glyph's list of owners is ascending and
      // its first two entries are the earliest two classes with that glyph.
      std::vector<int32_t>& list = owners[glyph];
      // A glyph that occurs twice in one class must not look like an overlap of the class with
      // itself.
      if (list.empty() || list.back() != c) list.push_back(c);
    }
  // The map has no useful order, so the smallest positions are searched for. With classes {a, b},
  // {c} and {b, c}, b has the owners 0 and 2 and c has 1 and 2: the answer is 0 and 2.
  aFirst = aSecond = INT32_MAX;
  for (const auto& entry : owners)
    if (entry.second.size() > 1) aFirst = std::min(aFirst, entry.second[0]);
  if (aFirst == INT32_MAX) return false;
  // Every glyph of class aFirst shared with another has aFirst as its
  // first owner.
  for (const auto& entry : owners)
    if (entry.second.size() > 1 && entry.second[0] == aFirst) aSecond = std::min(aSecond, entry.second[1]);
  return true;
}

// Whether two classes of one side of the pairs share a glyph, the classes
// taken as OverlappingClasses takes them (one with the same glyphs in the
// same order as another is that one). Reads the classes only, so that
// asking edits nothing.
bool SideOverlaps(const TGPOSPairList& aPairs, bool aFirstSide) {
  using TGlyphs = TGlyphContainerList::TItems;
  // Maps each glyph to the glyph list of the class that claimed it first. The pointers lead into
  // the classes themselves, which must not change during the check.
  std::unordered_map<const TGlyphContainer*, const TGlyphs*> owners;
  std::unordered_map<const TGlyphClass*, bool> seen;
  for (const TGPOSPair* pair : aPairs) {
    const TGlyphClass* cls = aFirstSide ? pair->ClassFirst() : pair->ClassSecond();
    // Pairs repeat the same class objects many times; each object's glyphs are gone through once.
    if (!cls || !seen.emplace(cls, true).second) continue;
    const TGlyphs& glyphs = cls->Glyphs().Items();
    for (const TGlyphContainer* glyph : glyphs) {
      // A glyph claimed before is an overlap only if the claiming list differs from this one. {a,
      // b} and another {a, b} pass as one class, while {a, b} and {b, a} overlap.
      const auto [it, added] = owners.emplace(glyph, &glyphs);
      if (!added && it->second != &glyphs &&
          !std::equal(glyphs.begin(), glyphs.end(), it->second->begin(), it->second->end()))
        return true;
    }
  }
  return false;
}

}  // namespace

// ---- TGPOSPair ------------------------------------------------------------------------------

TGPOSPair::TGPOSPair(TOpenTypeFeatureSet* aFeatureSet, TGlyphClass* aFirst, TGlyphClass* aSecond)
    : TAbstractFeatureSetObject(aFeatureSet),
      fClassFirst(aFirst),
      fClassSecond(aSecond),
      fLayersFirst(std::make_unique<TGPOSValueLayers>(aFeatureSet)),
      fLayersSecond(std::make_unique<TGPOSValueLayers>(aFeatureSet)) {}

TGPOSPair::~TGPOSPair() = default;

uint16_t TGPOSPair::GetValueFormatsFirst() const { return ValueFormatsToWord(fLayersFirst->GetValueFormats()); }

uint16_t TGPOSPair::GetValueFormatsSecond() const { return ValueFormatsToWord(fLayersSecond->GetValueFormats()); }

bool TGPOSPair::Matches(const TGPOSPair& aOther) const {
  // A pair that lacks a class matches nothing, not even another pair that lacks the same one.
  if (!fClassFirst || !fClassSecond || !aOther.fClassFirst || !aOther.fClassSecond) return false;
  return fClassFirst->Matches(*aOther.fClassFirst) && fClassSecond->Matches(*aOther.fClassSecond) &&
         fLayersFirst->Matches(*aOther.fLayersFirst) && fLayersSecond->Matches(*aOther.fLayersSecond);
}

bool TGPOSPair::AllEmpty() const { return fLayersFirst->AllEmpty() && fLayersSecond->AllEmpty(); }

// Basic means plain kerning: nothing on the second glyph and only a horizontal advance on the
// first, in every layer. From right to left the placement has to go along with the advance: -40
// and -40 is basic there, 0 and -40 is not.
bool TGPOSPair::IsBasic(bool aRightToLeft) const {
  if (GetValueFormatsSecond() != 0) return false;
  for (int i = 0; i < fLayersFirst->Count(); ++i) {
    const TOTGPOSValue& v = (*fLayersFirst)[i].Value();
    if (v.YPlacement() != 0 || v.YAdvance() != 0) return false;
    if (aRightToLeft ? v.XPlacement() != v.XAdvance() : v.XPlacement() != 0) return false;
  }
  return true;
}

TDeleteRange TGPOSPair::ContainsMasterMarkedForDeletion() const {
  // std::max compares the enumerators by value, so the answer for the pair depends on their order
  // in TDeleteRange.
  return std::max(fLayersFirst->ContainsMasterMarkedForDeletion(), fLayersSecond->ContainsMasterMarkedForDeletion());
}

void TGPOSPair::LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) {
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  TGlyphClass* sides[2] = {nullptr, nullptr};
  for (TGlyphClass*& side : sides) {
    const int32_t id = ReadInteger(aStream);
    // -1 is what SaveToProjectStreamVL14 writes for a side without a class. Any other id has to be
    // valid in the feature set's class list.
    if (id != -1 && !classes.ValidIndex(id)) throw EReadException(Format("Invalid glyph class id (%d)", {id}));
    side = classes.GetItem(id);
  }
  // Everything is read into locals first. If the stream ends or an id is refused, the pair keeps
  // its old classes and values.
  TGPOSValueLayers first(fFeatureSet), second(fFeatureSet);
  for (TGPOSValueLayers* layers : {&first, &second}) {
    // Streams of version 11 and up hold the layers in the layout that SaveToStreamVL14 writes.
    if (aVersion > 10)
      layers->LoadFromStreamVL14(aStream);
    else
      layers->LoadFromStreamVL13(aStream);
  }
  // The class members are set directly below, so the edit is noted by hand. ApplyFacts compares
  // the epoch of these edits to tell whether its stored answers still hold.
  TFeatureSetEdits::Note();
  fClassFirst = sides[0];
  fClassSecond = sides[1];
  fLayersFirst->Assign(first);
  fLayersSecond->Assign(second);
}

void TGPOSPair::SaveToProjectStreamVL14(TStream& aStream) const {
  // Classes are stored by id, so the class list has to be in place before the pair can be loaded
  // again.
  WriteInteger(aStream, fClassFirst ? fClassFirst->Id234() : -1);
  WriteInteger(aStream, fClassSecond ? fClassSecond->Id234() : -1);
  fLayersFirst->SaveToStreamVL14(aStream);
  fLayersSecond->SaveToStreamVL14(aStream);
}

// ---- TGPOSPairList ---------------------------------------------------------------------------

void TGPOSPairList::AssignVL14(const TGPOSPairList& aOther) {
  if (&aOther == this) return;
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  // The copies refer to classes of this list's own feature set, looked up through GetClass. They
  // are complete before Clear, so a failure on the way leaves the old pairs in place.
  std::vector<std::unique_ptr<TGPOSPair>> copies;
  for (const TGPOSPair* source : aOther.Items()) {
    auto pair = std::make_unique<TGPOSPair>(fFeatureSet,
                                            source->ClassFirst() ? classes.GetClass(source->ClassFirst()) : nullptr,
                                            source->ClassSecond() ? classes.GetClass(source->ClassSecond()) : nullptr);
    pair->LayersFirst().Assign(source->LayersFirst());
    pair->LayersSecond().Assign(source->LayersSecond());
    copies.push_back(std::move(pair));
  }
  Clear();
  for (auto& pair : copies) Add(pair.release());
}

TGPOSPair* TGPOSPairList::FindPair(const TGlyphClass* aFirst, const TGlyphClass* aSecond) const {
  if (!aFirst || !aSecond) return nullptr;
  for (TGPOSPair* pair : fItems)
    if (pair->ClassFirst() && pair->ClassSecond() && pair->ClassFirst()->Matches(*aFirst) &&
        pair->ClassSecond()->Matches(*aSecond))
      return pair;
  return nullptr;
}

uint16_t TGPOSPairList::GetValueFormatsLeft() const {
  uint16_t formats = 0;
  for (const TGPOSPair* pair : fItems) formats |= pair->GetValueFormatsFirst();
  return formats;
}

uint16_t TGPOSPairList::GetValueFormatsRight() const {
  uint16_t formats = 0;
  for (const TGPOSPair* pair : fItems) formats |= pair->GetValueFormatsSecond();
  return formats;
}

// Compares only with the glyph added last, so the pairs have to be sorted by first glyph. First
// glyphs 5, 5, 7 give the coverage 5, 7, but 5, 7, 5 would enter 5 twice.
void TGPOSPairList::BuildCoverageTable(TOpenTypeCoverageTable& aCoverage) const {
  aCoverage.Clear();
  int32_t last = -1;
  for (const TGPOSPair* pair : fItems)
    if (pair->ClassFirst())
      for (const TGlyphContainer* glyph : pair->ClassFirst()->Glyphs().Items())
        if (glyph->GlyphIndex() != last) {
          last = glyph->GlyphIndex();
          aCoverage.Add(static_cast<GlyphID>(last));
        }
}

void TGPOSPairList::DeleteMarkedGlyphs() {
  // Goes from the end, so that a deletion moves only pairs already looked at.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (MarkedForDeletion(Get(i)->ClassFirst()) || MarkedForDeletion(Get(i)->ClassSecond())) Delete(i);
}

void TGPOSPairList::RemoveInvalidItems() {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (!Usable(Get(i)->ClassFirst()) || !Usable(Get(i)->ClassSecond())) Delete(i);
}

void TGPOSPairList::NumberItems() {
  int32_t index = 0;
  // Numbering replaces whatever ItemIndex held, including the -1 by which AutoClass knows a
  // repeat. SortByGlyphIndex uses the numbers to decide between pairs for the same glyphs.
  for (TGPOSPair* pair : fItems) pair->SetItemIndex(index++);
}

void TGPOSPairList::SortByGlyphIndex() {
  // Each pair's first and second glyph index in one word (sign bits
  // flipped, so that unsigned order is signed order), its ItemIndex as it
  // stands while sorting, and its position, which keeps equal keys in
  // their order.
  const auto word = [](int32_t aValue) { return static_cast<uint32_t>(aValue) ^ 0x80000000u; };
  std::vector<TPairSortKey> keys;
  keys.reserve(fItems.size());
  bool indexRises = true;  // ItemIndex never falls from one pair to the next
  for (size_t i = 0; i < fItems.size(); ++i) {
    const TGPOSPair* pair = fItems[i];
    // The first glyph takes the upper half of the word, so it decides and the second glyph only
    // breaks ties.
    keys.push_back({(uint64_t{word(PrimaryIndex(pair->ClassFirst()))} << 32) | word(PrimaryIndex(pair->ClassSecond())),
                    pair->ItemIndex(), static_cast<uint32_t>(i)});
    if (i > 0 && keys[i].Index < keys[i - 1].Index) indexRises = false;
  }
  const auto less = [](const TPairSortKey& a, const TPairSortKey& b) {
    if (a.Glyphs != b.Glyphs) return a.Glyphs < b.Glyphs;
    if (a.Index != b.Index) return a.Index < b.Index;
    return a.Position < b.Position;
  };
  // A list sorted before (each save sorts it again) stays as it is. With
  // ItemIndex rising along the list (numbered just before) the order of
  // equal words is the list order: a stable sort by the word alone.
  if (!std::is_sorted(keys.begin(), keys.end(), less)) {
    // With falling indices a sort by glyphs alone would keep the list order where ItemIndex asks
    // for another one, so the full comparison is needed there.
    if (indexRises)
      StableSortByGlyphs(keys);
    else
      std::sort(keys.begin(), keys.end(), less);
  }
  // fItems is overwritten in place below, while the keys refer to the positions before the sort.
  const std::vector<TGPOSPair*> unsorted(fItems.begin(), fItems.end());
  // In each run of equal keys the first pair not yet marked stays.
  MarkRepeatsInRuns(
      keys.size(), [&](size_t aStart, size_t aAt) { return keys[aAt].Glyphs == keys[aStart].Glyphs; },
      [&](size_t aAt) { return unsorted[keys[aAt].Position]; });
  NoteEdit();
  for (size_t i = 0; i < keys.size(); ++i) fItems[i] = unsorted[keys[i].Position];
}

void TGPOSPairList::RemoveDuplicates() {
  // One pass that closes the list up, not a deletion per item; the stamped
  // items are freed afterwards, last first.
  if (!HasMarkedRepeats(fItems)) return;
  NoteEdit();
  // The marked pairs leave the list first and are freed after that, so the list never holds a
  // pointer to a freed pair.
  const auto leaving = TakeMarkedRepeats(fItems);
  for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) Release(*it);
}

void TGPOSPairList::LoadFromProjectStream(TStream& aStream, uint32_t aVersion) {
  const int32_t count = ReadInteger(aStream);
  if (count < 0) throw EReadException(Format("Invalid pair count (%d)", {count}));
  // A count the rest of the stream cannot hold is refused before any pair is made: 1000 pairs need
  // at least 16000 bytes.
  aStream.CheckRemaining(int64_t{count} * kMinPairBytes);
  std::vector<std::unique_ptr<TGPOSPair>> read;
  for (int32_t i = 0; i < count; ++i) {
    read.push_back(std::make_unique<TGPOSPair>(fFeatureSet, nullptr, nullptr));
    read.back()->LoadFromProjectStreamVL13(aStream, aVersion);
  }
  // The old pairs go only after all new ones have been read, so a broken stream leaves the list as
  // it was.
  Clear();
  for (auto& pair : read) Add(pair.release());
}

// ---- TGPOSPairLookupSub: model -----------------------------------------------------------------

TGPOSPairLookupSub::TGPOSPairLookupSub(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookup* aParent)
    : TAbstractGPOSLookupSub(aFeatureSet, aParent), fItems(aFeatureSet, true) {}

void TGPOSPairLookupSub::RemoveDuplicatePairs() {
  // Sorting comes first because it brings pairs for the same glyphs together and marks the
  // repeats.
  SortItems();
  RemoveUnresolvedItems();
}

// Replaces the pair at aIndex by one pair per glyph combination and answers whether the list
// changed. A pair already made of two single classes stays and gives false; a pair that lacks a
// class is removed without replacement and gives true.
bool TGPOSPairLookupSub::BreakPair(int32_t aIndex) {
  TGPOSPair* pair = fItems[aIndex];
  TGlyphClass* first = pair->ClassFirst();
  TGlyphClass* second = pair->ClassSecond();
  if (first && second && first->IsSingleClass() && second->IsSingleClass()) return false;
  // The extracted pair stays alive until the end, since its layers are the source for every new
  // pair and its destruction then frees it.
  std::unique_ptr<TGPOSPair> old(fItems.Extract(pair));
  if (!first || !second) return true;
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  const auto& firsts = first->Glyphs().Items();
  const auto& seconds = second->Glyphs().Items();
  // Each new pair is inserted at the same index and pushes the earlier ones back, so the walk is
  // in reverse. For A, B against x, y the insertions By, Bx, Ay, Ax leave Ax, Ay, Bx, By.
  for (auto g1 = firsts.rbegin(); g1 != firsts.rend(); ++g1)
    for (auto g2 = seconds.rbegin(); g2 != seconds.rend(); ++g2) {
      auto glyphPair = std::make_unique<TGPOSPair>(FeatureSet(), classes.ForceByGlyph(*g1), classes.ForceByGlyph(*g2));
      glyphPair->LayersFirst().Assign(old->LayersFirst());
      glyphPair->LayersSecond().Assign(old->LayersSecond());
      fItems.Insert(aIndex, glyphPair.release());
    }
  return true;
}

void TGPOSPairLookupSub::BreakAllItems() {
  // One pass over the list: a pair at a time, erasing in place, would
  // move the rest of a big list for every pair.
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  // result is the new list in order, broken the old pairs to drop, and made owns the new pairs
  // until the list has them all.
  std::vector<TGPOSPair*> result;
  std::vector<TGPOSPair*> broken;
  std::vector<std::unique_ptr<TGPOSPair>> made;
  result.reserve(static_cast<size_t>(fItems.Count()));
  for (TGPOSPair* pair : fItems) {
    TGlyphClass* first = pair->ClassFirst();
    TGlyphClass* second = pair->ClassSecond();
    if (first && second && first->IsSingleClass() && second->IsSingleClass()) {
      result.push_back(pair);
      continue;
    }
    broken.push_back(pair);
    // A pair that lacks a class yields no glyph pairs and is dropped, as in BreakPair.
    if (!first || !second) continue;
    for (TGlyphContainer* g1 : first->Glyphs().Items())
      for (TGlyphContainer* g2 : second->Glyphs().Items()) {
        auto glyphPair = std::make_unique<TGPOSPair>(FeatureSet(), classes.ForceByGlyph(g1), classes.ForceByGlyph(g2));
        glyphPair->LayersFirst().Assign(pair->LayersFirst());
        glyphPair->LayersSecond().Assign(pair->LayersSecond());
        result.push_back(glyphPair.get());
        made.push_back(std::move(glyphPair));
      }
  }
  if (broken.empty()) return;
  const bool owns = fItems.OwnsObjects();
  // Clear must not free the pairs that go back into the list from result, so ownership is switched
  // off around it.
  fItems.SetOwnsObjects(false);
  fItems.Clear();
  fItems.SetOwnsObjects(owns);
  for (TGPOSPair* pair : result) fItems.Add(pair);
  // The list holds these pairs now; without the release they would be freed a second time with
  // made.
  for (auto& pair : made) pair.release();
  if (owns)
    for (TGPOSPair* pair : broken) delete pair;
}

void TGPOSPairLookupSub::BreakClass(TGlyphClass* aClass) {
  for (int32_t i = fItems.Count() - 1; i >= 0; --i) {
    if (!Uses(*fItems[i], aClass)) continue;
    const int32_t before = fItems.Count();
    // The pair is broken at the end of the list, where inserting moves nothing behind it. Pairs
    // that slide down into place i have been visited already. The glyph pairs stay at the end; a
    // pair that cannot be broken goes back to where it was.
    fItems.Move(i, before - 1);
    if (!BreakPair(before - 1)) fItems.Move(before - 1, i);
  }
}

TOverlappingClasses TGPOSPairLookupSub::OverlappingClasses() const {
  TOverlappingClasses result;
  for (const bool firstSide : {true, false}) {
    // Equal classes are merged first, so two classes with the same glyphs in the same order are
    // not reported as overlapping.
    TDistinctClasses distinct(FeatureSet());
    for (TGPOSPair* pair : fItems) {
      TGlyphClass* cls = firstSide ? pair->ClassFirst() : pair->ClassSecond();
      if (cls) distinct.Add(cls);
    }
    int32_t i = 0, j = 0;
    // The first side is checked before the second, and the message names only the earliest two
    // classes found.
    if (FirstOverlap(distinct.List(), i, j)) {
      result.IsOverlapping = true;
      result.Info = Format(firstSide ? "First Classes %s and %s overlap" : "Second Classes %s and %s overlap",
                           {distinct.List()[i]->DisplayName(), distinct.List()[j]->DisplayName()});
      return result;
    }
  }
  return result;
}

// Goes by the classes alone: one class that is not single on either side is enough for class
// records, unless glyph pairs are demanded. PrepareSaveFormat also looks at the following subtable
// and at overlaps.
void TGPOSPairLookupSub::DetermineFormat() {
  fSaveFormat = TPairLookupSaveFormat::plsfSingle;
  if (fPairPosFormat1) return;
  for (const TGPOSPair* pair : fItems)
    if ((pair->ClassFirst() && !pair->ClassFirst()->IsSingleClass()) ||
        (pair->ClassSecond() && !pair->ClassSecond()->IsSingleClass())) {
      fSaveFormat = TPairLookupSaveFormat::plsfClasses;
      return;
    }
}

bool TGPOSPairLookupSub::Followed() const {
  if (!fParent) return false;
  const TFeatureSetLookupSubList& subs = fParent->SubTables();
  const int32_t at = subs.IndexOf(this);
  // IndexOf gives a negative answer for a subtable the parent does not list; that one counts as
  // not followed.
  return at >= 0 && at + 1 < subs.Count();
}

// Decides between class and glyph records. A class with two or more glyphs always asks for class
// records. A class of one glyph that is not a single class asks for them only when another
// subtable follows, because there the difference shows: class records end the search for their
// first glyphs.
bool TGPOSPairLookupSub::ClassPairsRule(bool aFollowed) const {
  if (fPairPosFormat1) return false;
  bool several = false, classes = false;
  for (const TGPOSPair* pair : fItems)
    for (const TGlyphClass* cls : {pair->ClassFirst(), pair->ClassSecond()})
      if (cls) {
        several = several || cls->Glyphs().Count() > 1;
        classes = classes || !cls->IsSingleClass();
      }
  return several || (classes && aFollowed);
}

bool TGPOSPairLookupSub::WritesClassPairs() const {
  // Overlapping classes are broken into glyph pairs before writing. Only
  // reads the model: asking stales no glyph index.
  return ClassPairsRule(Followed()) && !SideOverlaps(fItems, true) && !SideOverlaps(fItems, false);
}

void TGPOSPairLookupSub::PrepareSaveFormat() {
  fSaveFormat = TPairLookupSaveFormat::plsfSingle;
  if (!ClassPairsRule(Followed())) return;
  if (OverlappingClasses().IsOverlapping) {
    // The format set at the top stays, so the subtable is written as glyph pairs after the
    // breaking.
    BreakReferencedClasses();
    return;
  }
  fSaveFormat = TPairLookupSaveFormat::plsfClasses;
}

uint16_t TGPOSPairLookupSub::GetValueFormatsLeft() const {
  const uint16_t left = fItems.GetValueFormatsLeft();
  // The right side's formats matter only when the left has none, so the second walk over the pairs
  // is saved otherwise.
  return left != 0 ? left : LeftFormat(left, fItems.GetValueFormatsRight());
}

// Keeps both formats from being zero in a subtable that another one follows: it gets 0x0004, an
// XAdvance field holding zeros. For two subtables without values the first writes 0x0004 and the
// last 0. ReadFormat2 makes no pairs when both formats are zero.
uint16_t TGPOSPairLookupSub::LeftFormat(uint16_t aLeft, uint16_t aRight) const {
  const uint16_t left = aLeft;
  if (left != 0 || aRight != 0 || !fParent) return left;
  const TFeatureSetLookupSubList& siblings = fParent->SubTables();
  const int32_t index = siblings.IndexOf(this);
  return siblings.Count() > 1 && index >= 0 && index < siblings.Count() - 1 ? 0x0004 : left;
}

void TGPOSPairLookupSub::LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) {
  TAbstractGPOSLookupSub::LoadFromProjectStreamVL13(aStream, aVersion);
  fItems.LoadFromProjectStream(aStream, aVersion);
  // The choice of glyph pairs is stored as a bit of the internal flags, so it can be taken up only
  // after the base class has read them.
  fPairPosFormat1 = (fInternalFlags & ilsfPairFormat1) != 0;
}

void TGPOSPairLookupSub::SaveToProjectStreamVL14(TStream& aStream) const {
  // Collected in memory first, so a failure while saving leaves no half subtable in aStream.
  TMemoryStream scratch;
  TAbstractGPOSLookupSub::SaveToProjectStreamVL14(scratch);
  fItems.SaveToProjectStream(scratch);
  scratch.SaveToStream(aStream);
}

void TGPOSPairLookupSub::ClearInternalFlags(TMemoryStream& aExtraData) {
  TAbstractGPOSLookupSub::ClearInternalFlags(aExtraData);
  // Set after the base class has run, so that the bit survives whatever it does to the flags;
  // loading takes fPairPosFormat1 from it.
  if (fPairPosFormat1) fInternalFlags |= ilsfPairFormat1;
}

void TGPOSPairLookupSub::SaveToUndoStream(TStream& aStream) const {
  TMemoryStream scratch;
  // Holds the place of the record count, which is known only after the loop and then written over
  // these bytes.
  WriteInteger(scratch, 0);
  int32_t count = 0;
  for (int32_t i = 0; i < fItems.Count(); ++i) {
    const TGPOSPair* pair = fItems[i];
    if (!MarkedForDeletion(pair->ClassFirst()) && !MarkedForDeletion(pair->ClassSecond())) continue;
    // The index is the pair's place before the deletion, and the records come in ascending order.
    // LoadFromUndoStream depends on both.
    WriteInteger(scratch, i);
    pair->SaveToProjectStreamVL14(scratch);
    ++count;
  }
  scratch.SetPosition(0);
  WriteInteger(scratch, count);
  scratch.SaveToStream(aStream);
}

void TGPOSPairLookupSub::LoadFromUndoStream(TStream& aStream) {
  const int32_t count = ReadInteger(aStream);
  if (count < 0) throw EReadException(Format("Undo/Redo stream error: invalid record count (%d)", {count}));
  // A record is at least a 4-byte index and the smallest pair.
  aStream.CheckRemaining(int64_t{count} * (4 + kMinPairBytes));
  for (int32_t i = 0; i < count; ++i) {
    const int32_t index = ReadInteger(aStream);
    // An index equal to the count is allowed and appends. With pairs 1 and 3 of five deleted,
    // three are left; inserting at 1 and then at 3 puts both back in their old places.
    if (index < 0 || index > fItems.Count()) RaiseError("Undo/Redo stream error: Pair index out of bounds (%d)", {index});
    auto pair = std::make_unique<TGPOSPair>(fFeatureSet, nullptr, nullptr);
    // Version 12 is above 10, so the layers are read in the VL14 layout that SaveToUndoStream
    // wrote.
    pair->LoadFromProjectStreamVL13(aStream, 12);
    fItems.Insert(index, pair.release());
  }
}

void TGPOSPairLookupSub::Clear() {
  TAbstractGPOSLookupSub::Clear();
  fItems.Clear();
}

void TGPOSPairLookupSub::AssignVL14(const TAbstractFeatureSetObject& aSource) {
  TAbstractGPOSLookupSub::AssignVL14(aSource);
  // From a source of another class only the base part is taken, and the pairs here stay.
  if (const auto* source = dynamic_cast<const TGPOSPairLookupSub*>(&aSource)) {
    fPairPosFormat1 = source->fPairPosFormat1;
    fItems.AssignVL14(source->fItems);
  }
}

void TGPOSPairLookupSub::ForceDefault(TFontMaster* aMaster) {
  for (TGPOSPair* pair : fItems) {
    pair->LayersFirst().ForceDefault(aMaster);
    pair->LayersSecond().ForceDefault(aMaster);
  }
}

void TGPOSPairLookupSub::ForceIntersections() {
  for (TGPOSPair* pair : fItems) {
    pair->LayersFirst().ForceIntersections();
    pair->LayersSecond().ForceIntersections();
  }
}

void TGPOSPairLookupSub::DeleteVarLayers() {
  for (TGPOSPair* pair : fItems) {
    pair->LayersFirst().DeleteVarLayers();
    pair->LayersSecond().DeleteVarLayers();
  }
}

void TGPOSPairLookupSub::DeleteMaster(TFontMaster* aMaster) {
  for (int32_t i = fItems.Count() - 1; i >= 0; --i) {
    TGPOSPair* pair = fItems[i];
    pair->LayersFirst().DeleteMaster(aMaster);
    pair->LayersSecond().DeleteMaster(aMaster);
    // A pair needs layers on both sides. Once the deletion leaves one side with none, the whole
    // pair goes; the backward walk keeps the places still to visit right.
    if (pair->LayersFirst().Count() == 0 || pair->LayersSecond().Count() == 0) fItems.Delete(i);
  }
}

void TGPOSPairLookupSub::Reinterpolate(TFontMaster* aMaster) {
  for (TGPOSPair* pair : fItems) {
    pair->LayersFirst().Reinterpolate(aMaster);
    pair->LayersSecond().Reinterpolate(aMaster);
  }
}

void TGPOSPairLookupSub::ClearValues() {
  for (TGPOSPair* pair : fItems) {
    pair->LayersFirst().ClearValues();
    pair->LayersSecond().ClearValues();
  }
}

void TGPOSPairLookupSub::SaveToUndoStreamMasters(TStream& aStream) const {
  TMemoryStream scratch;
  WriteInteger(scratch, 0);
  int32_t count = 0;
  for (int32_t i = 0; i < fItems.Count(); ++i) {
    const TDeleteRange range = fItems[i]->ContainsMasterMarkedForDeletion();
    if (range == TDeleteRange::drNone) continue;
    // The flag tells LoadFromUndoStreamMasters whether the pair will be gone, and has to be
    // inserted again, or is still there and only lacks layers.
    WriteBoolean(scratch, range == TDeleteRange::drAll);
    WriteInteger(scratch, i);
    fItems[i]->SaveToProjectStreamVL14(scratch);
    ++count;
  }
  scratch.SetPosition(0);
  WriteInteger(scratch, count);
  scratch.SaveToStream(aStream);
}

void TGPOSPairLookupSub::LoadFromUndoStreamMasters(TStream& aStream) {
  const int32_t count = ReadInteger(aStream);
  if (count < 0) throw EReadException(Format("Undo/Redo stream error: invalid record count (%d)", {count}));
  // The 5 extra bytes are the flag and the index.
  aStream.CheckRemaining(int64_t{count} * (5 + kMinPairBytes));
  for (int32_t i = 0; i < count; ++i) {
    const bool whole = ReadBoolean(aStream);
    const int32_t index = ReadInteger(aStream);
    if (whole) {
      auto pair = std::make_unique<TGPOSPair>(fFeatureSet, nullptr, nullptr);
      pair->LoadFromProjectStreamVL13(aStream, 12);
      fItems.Insert(index, pair.release());
    } else {
      // The pair is still in the list, so its classes and layers are overwritten in place with the
      // state saved.
      fItems[index]->LoadFromProjectStreamVL13(aStream, 12);
    }
  }
}

void TGPOSPairLookupSub::RemoveClass(TGlyphClass* aClass) {
  for (int32_t i = fItems.Count() - 1; i >= 0; --i)
    if (Uses(*fItems[i], aClass)) fItems.Delete(i);
}

// Adds the glyphs of one side of all pairs to aClass, each glyph once, keeping what aClass already
// holds. Position 0 is the first glyph and 1 the second; a pair has no others.
bool TGPOSPairLookupSub::GetInputClass(int32_t aPosition, TGlyphClass* aClass) {
  if (aPosition != 0 && aPosition != 1) return false;
  for (const TGPOSPair* pair : fItems) {
    const TGlyphClass* cls = aPosition == 0 ? pair->ClassFirst() : pair->ClassSecond();
    if (cls)
      for (TGlyphContainer* glyph : cls->Glyphs().Items()) aClass->AddUniqueByGlyph(glyph);
  }
  return true;
}

int32_t TGPOSPairLookupSub::GetFullItemCount() const {
  // Counted in 64 bits and capped at the end: two classes of 60000 glyphs alone make 3.6 billion
  // glyph pairs, more than an int32_t can hold.
  int64_t count = 0;
  for (const TGPOSPair* pair : fItems)
    if (pair->ClassFirst() && pair->ClassSecond())
      count += int64_t{pair->ClassFirst()->Glyphs().Count()} * pair->ClassSecond()->Glyphs().Count();
  return static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
}

bool TGPOSPairLookupSub::Matches(const TAbstractFeatureSetLookupSub& aOther) const {
  // A subtable does not match itself, so a search for a twin among siblings does not find the one
  // it started from.
  if (&aOther == this) return false;
  const auto* other = dynamic_cast<const TGPOSPairLookupSub*>(&aOther);
  if (!other || !fParent || !other->Parent() || fParent->GetLookupKind() != other->Parent()->GetLookupKind()) return false;
  if (fItems.Count() != other->fItems.Count()) return false;
  // Compared place by place, so the same pairs in another order do not match.
  for (int32_t i = 0; i < fItems.Count(); ++i)
    if (!fItems[i]->Matches(*other->fItems[i])) return false;
  return true;
}

void TGPOSPairLookupSub::ReferenceClasses(bool aIncludeSingle) {
  // Counted in place (no class derives from TGlyphClass).
  for (TGPOSPair* pair : fItems)
    for (TGlyphClass* cls : {pair->ClassFirst(), pair->ClassSecond()})
      if (cls && (aIncludeSingle || !cls->IsSingleClass())) cls->TGlyphClass::Reference();
}

void TGPOSPairLookupSub::PrepareForFontSave() {
  SortItems();
  RemoveUnresolvedItems();
}

void TGPOSPairLookupSub::SortItems() {
  // Fresh numbers rise along the list. That makes the earlier of two pairs for the same glyphs
  // win, clears old repeat marks and lets the sort go by the glyph word alone.
  fItems.NumberItems();
  fItems.SortByGlyphIndex();
}

// ---- reading ---------------------------------------------------------------------------------

void TGPOSPairLookupSub::LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) {
  // All offsets of the subtable count from here. A format other than 1 and 2 leaves the subtable
  // without pairs.
  const int64_t start = aStream.Position();
  const uint16_t format = ReadUInt16BE(aStream);
  if (format == 1)
    ReadFormat1(aStream, start);
  else if (format == 2)
    ReadFormat2(aStream, start);
}

void TGPOSPairLookupSub::ReadFormat1(TOpenTypeFeatureFontStream& aStream, int64_t aStart) {
  const uint16_t coverageOffset = ReadUInt16BE(aStream);
  const uint16_t format1 = ReadUInt16BE(aStream);
  const uint16_t format2 = ReadUInt16BE(aStream);
  const uint16_t setCount = ReadUInt16BE(aStream);
  aStream.CheckRemaining(int64_t{setCount} * 2);
  std::vector<uint16_t> setOffsets(setCount);
  for (uint16_t& offset : setOffsets) offset = ReadUInt16BE(aStream);
  TOpenTypeCoverageTable coverage(FeatureSet());
  SeekInside(aStream, aStart, coverageOffset);
  coverage.LoadFromStream(aStream);
  // PairSet i belongs to coverage glyph i, so the two counts have to agree before the sets are
  // gone through.
  if (coverage.Count() != setCount) RaiseError("Expecting coverage table to be the same size as number of kerning pairs");

  const TFontContainer* font = FeatureSet()->FontContainer();
  const auto valid = [&](int32_t aId) { return font && font->ValidGlyphId(aId); };
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  // A record is the second glyph's id and the two value records. With formats 0x0004 and 0 that is
  // 2 + 2 + 0 = 4 bytes.
  const int64_t recordSize = 2 + ValueRecordSize(format1) + ValueRecordSize(format2);
  std::vector<std::unique_ptr<TGPOSPair>> read;
  for (uint16_t i = 0; i < setCount; ++i) {
    const int64_t setStart = aStart + setOffsets[i];
    SeekInside(aStream, setStart, 0);
    const uint16_t count = ReadUInt16BE(aStream);
    aStream.CheckRemaining(count * recordSize);
    CountLayoutReadItems(count);
    const GlyphID first = coverage.Items()[i];
    for (uint16_t r = 0; r < count; ++r) {
      const uint16_t second = ReadUInt16BE(aStream);
      auto pair = std::make_unique<TGPOSPair>(FeatureSet(), nullptr, nullptr);
      // Device offsets in glyph records count from the PairSet, not from the subtable, hence
      // setStart.
      pair->LayersFirst().ReadValueRecord(aStream, setStart, ValueFormatsFromWord(format1));
      pair->LayersSecond().ReadValueRecord(aStream, setStart, ValueFormatsFromWord(format2));
      // Checked only after both value records have been read: they must be passed in the stream
      // even when the pair is dropped.
      if (!valid(first) || !valid(second)) continue;
      pair->SetClassFirst(classes.ForceByGlyphId(first));
      pair->SetClassSecond(classes.ForceByGlyphId(second));
      read.push_back(std::move(pair));
    }
  }
  // The pairs join the list once the whole subtable has been read, so an error part way adds none
  // of them.
  for (auto& pair : read) fItems.Add(pair.release());
}

void TGPOSPairLookupSub::ReadFormat2(TOpenTypeFeatureFontStream& aStream, int64_t aStart) {
  const uint16_t coverageOffset = ReadUInt16BE(aStream);
  const uint16_t format1 = ReadUInt16BE(aStream);
  const uint16_t format2 = ReadUInt16BE(aStream);
  const uint16_t classDef1Offset = ReadUInt16BE(aStream);
  const uint16_t classDef2Offset = ReadUInt16BE(aStream);
  const uint16_t class1Count = ReadUInt16BE(aStream);
  const uint16_t class2Count = ReadUInt16BE(aStream);
  TOpenTypeCoverageTable coverage(FeatureSet());
  SeekInside(aStream, aStart, coverageOffset);
  coverage.LoadFromStream(aStream);

  TOTClassDef classDef1;
  if (classDef1Offset != 0) {
    SeekInside(aStream, aStart, classDef1Offset);
    classDef1.LoadFromStream(aStream);
    // A ClassDef need not list glyphs for the highest classes. If the header says 5 classes and
    // the table names glyphs up to class 3, class 4 has to be added, or the count check below
    // would turn the subtable away.
    if (class1Count > 0) classDef1.ForceClass(class1Count - 1);
  }
  if (classDef1.ClassCount() != class1Count) return;
  TOTClassDef classDef2;
  if (classDef2Offset != 0) {
    SeekInside(aStream, aStart, classDef2Offset);
    classDef2.LoadFromStream(aStream);
    if (class2Count > 0) classDef2.ForceClass(class2Count - 1);
  }
  if (classDef2.ClassCount() != class2Count) return;
  // Records without fields carry nothing: no pair can come of them.
  if (format1 == 0 && format2 == 0) return;
  // The header is eight 16-bit fields, so the records start at byte 16, wherever reading the class
  // definitions has left the stream.
  aStream.SetPosition(aStart + 16);
  // Covers the whole matrix at once: 10 by 20 classes with one field per record need 400 bytes.
  // zeroRecord reads the memory directly on the strength of this check.
  aStream.CheckRemaining(int64_t{class1Count} * class2Count * (ValueRecordSize(format1) + ValueRecordSize(format2)));

  const TFontContainer* font = FeatureSet()->FontContainer();
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  // A first glyph must be covered: ClassDef1's classes keep only coverage
  // glyphs, and class 0 is the coverage glyphs no class from 1 up holds
  // (whatever the ClassDef lists for it).
  std::vector<TGlyphIdList> firstClasses(class1Count);
  // One flag for each possible 16-bit glyph id, so that a glyph repeated in the coverage enters
  // its class once.
  std::vector<bool> seen(0x10000, false);
  for (const GlyphID id : coverage.Items()) {
    // A covered glyph for which ClassOf gives no class from 0 up belongs to class 0. Without a
    // first class definition no glyph is assigned.
    const int32_t cls = classDef1Offset != 0 ? std::max(classDef1.ClassOf(id), 0) : -1;
    if (cls < 0 || seen[id]) continue;
    seen[id] = true;
    firstClasses[static_cast<size_t>(cls)].Add(id);
  }
  // The class of the font's glyphs of class aIndex (invalid ids left out),
  // nullptr when none is left; made or shared on first use.
  const auto classOf = [&](const TOTClassDef* aDef, int32_t aIndex, std::vector<int8_t>& aDone,
                           std::vector<TGlyphClass*>& aMade) -> TGlyphClass* {
    // aDone is kept apart from aMade because nullptr is a result too: a class without valid glyphs
    // is not worked out again for every record.
    if (aDone[static_cast<size_t>(aIndex)]) return aMade[static_cast<size_t>(aIndex)];
    aDone[static_cast<size_t>(aIndex)] = 1;
    TGlyphIdList ids;
    const TGlyphIdList& source =
        aDef ? static_cast<const TGlyphIdList&>(aDef->GetClass(aIndex)) : firstClasses[static_cast<size_t>(aIndex)];
    for (const GlyphID id : source.Items())
      if (font && font->ValidGlyphId(id)) ids.Add(id);
    if (ids.IsEmpty()) return nullptr;
    TGlyphClass* cls = nullptr;
    // Only a class that had to be made gets a generated name; an existing class with these glyphs
    // keeps its own.
    if (classes.ForceByGlyphIds(ids, cls)) classes.CreateUniqueAutoClassName(cls, "KernClass");
    aMade[static_cast<size_t>(aIndex)] = cls;
    return cls;
  };
  std::vector<int8_t> done1(class1Count, 0), done2(class2Count, 0);
  std::vector<TGlyphClass*> made1(class1Count, nullptr), made2(class2Count, nullptr);
  std::vector<std::unique_ptr<TGPOSPair>> read;
  // A record of zero bytes only (no values, no device offsets) reads as an
  // empty pair, which is skipped: it is stepped over without making one.
  // The first record is always read in full (it raises what reading any
  // record would, such as a font without a default master).
  const int64_t recordSize = ValueRecordSize(format1) + ValueRecordSize(format2);
  // aAt is a position in the stream. The record there must lie within the range checked above, as
  // the bytes are compared without moving the stream.
  const auto zeroRecord = [&](int64_t aAt) {
    const uint8_t* bytes = aStream.Memory() + aAt;
    return std::all_of(bytes, bytes + recordSize, [](uint8_t b) { return b == 0; });
  };
  for (int32_t i = 0; i < class1Count; ++i) {
    TGlyphClass* first = classOf(nullptr, i, done1, made1);
    for (int32_t j = 0; j < class2Count; ++j) {
      if ((i > 0 || j > 0) && zeroRecord(aStream.Position())) {
        // The step has to be exactly one record, or the following records would be read out of
        // line.
        aStream.SetPosition(aStream.Position() + recordSize);
        continue;
      }
      auto pair = std::make_unique<TGPOSPair>(FeatureSet(), nullptr, nullptr);
      pair->LayersFirst().ReadValueRecord(aStream, aStart, ValueFormatsFromWord(format1));
      pair->LayersSecond().ReadValueRecord(aStream, aStart, ValueFormatsFromWord(format2));
      // Column 0 makes no pair: it stands for the second glyphs that no class of ClassDef2 holds.
      // The record has been read all the same, so the stream stands at the next one.
      if (j == 0 || !first || pair->AllEmpty()) continue;
      // The second class is made only when a record needs it, so a column of empty records adds no
      // class to the feature set.
      TGlyphClass* second = classOf(&classDef2, j, done2, made2);
      if (!second) continue;
      CountLayoutReadItems(1);
      pair->SetClassFirst(first);
      pair->SetClassSecond(second);
      read.push_back(std::move(pair));
    }
  }
  for (auto& pair : read) fItems.Add(pair.release());
}

// ---- writing ---------------------------------------------------------------------------------

void TGPOSPairLookupSub::SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) const {
  // The format must have been set before, by PrepareSaveFormat or DetermineFormat, or taken over
  // from the subtable this one was split from.
  if (fSaveFormat == TPairLookupSaveFormat::plsfClasses)
    WriteFormat2(aStream, *aOptimizer);
  else
    WriteFormat1(aStream, *aOptimizer);
}

void TGPOSPairLookupSub::WriteFormat1(TOpenTypeFeatureFontStream& aStream, TTableOptimizer& aOptimizer) const {
  const int64_t start = aStream.Position();
  // Every pair as its glyph pairs, sorted by first and second glyph; the
  // first of repeats stays.
  struct TGlyphPair {
    int32_t First;
    int32_t Second;
    const TGPOSPair* Pair;
    int32_t Index;  // of Pair in fItems
  };
  // Pairs of classes are multiplied out: classes of 3 and 4 glyphs become 12 entries that share
  // one TGPOSPair and its values.
  std::vector<TGlyphPair> pairs;
  for (int32_t p = 0; p < fItems.Count(); ++p) {
    const TGPOSPair* pair = fItems[p];
    if (!pair->ClassFirst() || !pair->ClassSecond()) continue;
    for (const TGlyphContainer* g1 : pair->ClassFirst()->Glyphs().Items())
      for (const TGlyphContainer* g2 : pair->ClassSecond()->Glyphs().Items())
        pairs.push_back({g1->GlyphIndex(), g2->GlyphIndex(), pair, p});
  }
  // Pairs already in order (a subtable split for its size was sorted so)
  // are only checked.
  const auto before = [](const TGlyphPair& a, const TGlyphPair& b) {
    return a.First != b.First ? a.First < b.First : a.Second < b.Second;
  };
  // The stable sort keeps entries for the same two glyphs in list order, so that std::unique below
  // drops the later ones and the pair that applies in shaping is the one written.
  if (!std::is_sorted(pairs.begin(), pairs.end(), before)) std::stable_sort(pairs.begin(), pairs.end(), before);
  pairs.erase(std::unique(pairs.begin(), pairs.end(),
                          [](const TGlyphPair& a, const TGlyphPair& b) { return a.First == b.First && a.Second == b.Second; }),
              pairs.end());

  // The scan runs over fItems and not over the sorted glyph pairs, which is why each entry carries
  // the index of its pair.
  const TPairValues scan(fItems);
  const uint16_t format2 = scan.Format2();
  const uint16_t format1 = LeftFormat(scan.Format1(), format2);
  // PairSets: runs of one first glyph.
  struct TPairSet {
    size_t From;
    size_t To;
    int64_t Offset = 0;
  };
  std::vector<TPairSet> sets;
  TOpenTypeCoverageTable coverage(FeatureSet());
  for (size_t i = 0; i < pairs.size(); ++i)
    if (i == 0 || pairs[i].First != pairs[i - 1].First) {
      // A new set starts where the first glyph changes. Coverage gets its glyph at the same
      // moment, so set and coverage positions agree, and in ascending order.
      sets.push_back({i, i});
      coverage.Add(static_cast<GlyphID>(pairs[i].First));
    }
  // Each set ends where the next begins. First glyphs 4, 4, 9 give the sets 0 to 2 and 2 to 3.
  for (size_t s = 0; s < sets.size(); ++s) sets[s].To = s + 1 < sets.size() ? sets[s + 1].From : pairs.size();
  if (sets.size() > 0xFFFF) RaiseError("Pair adjustment subtable has too many first glyphs (%d)", {static_cast<int64_t>(sets.size())});

  WriteUInt16BE(aStream, 1);
  WriteUInt16BE(aStream, aOptimizer.OptStoreCoverage(aStream, static_cast<int32_t>(start + 2), TOffsetFormat::ofuint16, coverage));
  WriteUInt16BE(aStream, format1);
  WriteUInt16BE(aStream, format2);
  WriteUInt16BE(aStream, static_cast<int64_t>(sets.size()));
  // Places for the set offsets, which are not known yet; they are filled in after the sets have
  // been written.
  for (size_t s = 0; s < sets.size(); ++s) WriteUInt16BE(aStream, 0);

  // An equal PairSet written before is shared.
  const auto sameSet = [&](const TPairSet& a, const TPairSet& b) {
    if (a.To - a.From != b.To - b.From) return false;
    for (size_t k = 0; k < a.To - a.From; ++k) {
      const TGlyphPair& p = pairs[a.From + k];
      const TGlyphPair& q = pairs[b.From + k];
      if (p.Second != q.Second || !p.Pair->LayersFirst().Matches(q.Pair->LayersFirst()) ||
          !p.Pair->LayersSecond().Matches(q.Pair->LayersSecond()))
        return false;
    }
    return true;
  };
  std::unordered_map<uint64_t, std::vector<size_t>> written;
  const int32_t subOffset = aOptimizer.SubOffset();
  const TPairRecords values(scan, format1, format2);
  std::vector<uint8_t> run;
  for (TPairSet& set : sets) {
    uint64_t hash = set.To - set.From;
    for (size_t k = set.From; k < set.To; ++k) hash = hash * 1000003u + static_cast<uint64_t>(pairs[k].Second);
    bool shared = false;
    for (const size_t earlier : written[hash])
      if (sameSet(sets[earlier], set)) {
        // Device offsets count from the start of the PairSet, so a set can serve several first
        // glyphs unchanged.
        set.Offset = sets[earlier].Offset;
        shared = true;
        break;
      }
    if (shared) continue;
    // The position in sets is kept and not the set itself, as the offset and range are looked up
    // there later.
    written[hash].push_back(static_cast<size_t>(&set - sets.data()));
    set.Offset = aStream.Position() - start;
    if (set.Offset > 0xFFFF) RaiseError("PairSet offset out of bounds (%d)", {set.Offset});
    // The optimizer has to measure the device offsets of this set from its start, as ReadFormat1
    // reads them.
    aOptimizer.SetSubOffset(static_cast<int32_t>(aStream.Position()));
    WriteUInt16BE(aStream, static_cast<int64_t>(set.To - set.From));
    for (size_t k = set.From; k < set.To; ++k) {
      run.push_back(static_cast<uint8_t>(pairs[k].Second >> 8));
      run.push_back(static_cast<uint8_t>(pairs[k].Second));
      values.Write(aStream, run, static_cast<size_t>(pairs[k].Index), *pairs[k].Pair, *this, aOptimizer);
    }
    // The bytes must be in the stream before the next set takes its offset from the stream
    // position.
    TPairRecords::Flush(aStream, run);
  }
  aOptimizer.SetSubOffset(subOffset);
  const int64_t end = aStream.Position();
  // The offsets begin after the five header fields, at byte 10. Afterwards the stream goes back to
  // the end, so that later writing does not fall into the sets.
  aStream.SetPosition(start + 10);
  for (const TPairSet& set : sets) WriteUInt16BE(aStream, set.Offset);
  aStream.SetPosition(end);
}

void TGPOSPairLookupSub::WriteFormat2(TOpenTypeFeatureFontStream& aStream, TTableOptimizer& aOptimizer) const {
  const int64_t start = aStream.Position();
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  TDistinctClasses distinct1(FeatureSet()), distinct2(FeatureSet());
  // Position 0 of the second list is kept for class 0, so that a class's position in the list is
  // its number in the font.
  distinct2.Add(classes.Class0());
  // Per pair its first class's place before the sort and its second
  // class's place (-1 for a pair left out).
  std::vector<std::pair<int32_t, int32_t>> places(static_cast<size_t>(fItems.Count()), {-1, -1});
  for (int32_t p = 0; p < fItems.Count(); ++p) {
    const TGPOSPair* pair = fItems[p];
    if (!Usable(pair->ClassFirst()) || !Usable(pair->ClassSecond())) continue;
    places[static_cast<size_t>(p)] = {distinct1.Add(pair->ClassFirst()), distinct2.Add(pair->ClassSecond())};
  }
  // The sort below changes the positions, while places still holds the old ones; this copy
  // connects the two.
  const std::vector<TGlyphClass*> unsorted1(distinct1.List().Items().begin(), distinct1.List().Items().end());
  distinct1.List().Sort4PairAdjustmentFormat2();
  distinct1.Reindex();
  std::vector<int32_t> sorted1(unsorted1.size());
  // For each old position the new one: if A, B is sorted to B, A, sorted1 is 1, 0.
  for (size_t k = 0; k < unsorted1.size(); ++k) sorted1[k] = distinct1.Find(unsorted1[k]);
  const TGlyphClassReferenceList& list1 = distinct1.List();
  const TGlyphClassReferenceList& list2 = distinct2.List();

  TOTClassDef classDef1;
  // Row i of the records belongs to position i of list1, so the first side numbers its classes
  // from 0. The second side starts at 1 below, because its position 0 is taken by class 0.
  classDef1.ClearFull();
  for (const TGlyphClass* cls : list1) classDef1.AddFromGlyphClass(*cls);
  TOTClassDef classDef2;
  for (int32_t j = 1; j < list2.Count(); ++j) classDef2.AddFromGlyphClass(*list2[j]);
  std::vector<GlyphID> covered;
  for (const TGlyphClass* cls : list1)
    for (const TGlyphContainer* glyph : cls->Glyphs().Items()) covered.push_back(static_cast<GlyphID>(glyph->GlyphIndex()));
  // Coverage needs ascending ids without repeats, and std::unique removes only neighbours, so the
  // sort has to come first.
  std::sort(covered.begin(), covered.end());
  covered.erase(std::unique(covered.begin(), covered.end()), covered.end());
  TOpenTypeCoverageTable coverage(FeatureSet());
  for (const GlyphID id : covered) coverage.Add(id);

  // The pair of each (class 1, class 2) record: the first pair with those
  // glyphs.
  const size_t width = static_cast<size_t>(list2.Count());
  // One cell per class combination, row by row. With 3 second classes, first class 2 and second
  // class 1 meet in cell 2 * 3 + 1 = 7. A cell left at -1 is written as zeros.
  std::vector<int32_t> records(static_cast<size_t>(list1.Count()) * width, -1);
  for (int32_t p = 0; p < fItems.Count(); ++p) {
    const auto [first, j] = places[static_cast<size_t>(p)];
    if (first < 0 || j < 0) continue;
    const int32_t i = sorted1[static_cast<size_t>(first)];
    if (i < 0) continue;
    int32_t& cell = records[static_cast<size_t>(i) * width + static_cast<size_t>(j)];
    // Only an empty cell is filled, so of several pairs with the same two classes the first in the
    // list is written.
    if (cell < 0) cell = p;
  }

  const TPairValues scan(fItems);
  const uint16_t format2 = scan.Format2();
  const uint16_t format1 = LeftFormat(scan.Format1(), format2);
  WriteUInt16BE(aStream, 2);
  WriteUInt16BE(aStream, aOptimizer.OptStoreCoverage(aStream, static_cast<int32_t>(start + 2), TOffsetFormat::ofuint16, coverage));
  WriteUInt16BE(aStream, format1);
  WriteUInt16BE(aStream, format2);
  // The numbers 8 and 10 are the places of the two class definition offsets in the header, given
  // to the optimizer together with the tables.
  WriteUInt16BE(aStream, aOptimizer.OptStoreClassDefinition(aStream, static_cast<int32_t>(start + 8), TOffsetFormat::ofuint16, classDef1));
  WriteUInt16BE(aStream, aOptimizer.OptStoreClassDefinition(aStream, static_cast<int32_t>(start + 10), TOffsetFormat::ofuint16, classDef2));
  WriteUInt16BE(aStream, list1.Count());
  WriteUInt16BE(aStream, list2.Count());
  const TPairRecords values(scan, format1, format2);
  // The records go into one buffer of all cells (empty cells stay zero);
  // a record that varies is written through the stream, after the cells
  // before it.
  const size_t cellSize = values.Size();
  std::vector<uint8_t> run(records.size() * cellSize, 0);
  size_t flushed = 0;  // cells already in the stream
  for (size_t c = 0; c < records.size(); ++c) {
    const int32_t p = records[c];
    // An empty cell keeps its zeros and a fixed one is encoded in place. Only a cell that varies
    // goes on to the stream writing below.
    if (p < 0 || values.EncodeFixed(static_cast<size_t>(p), run.data() + c * cellSize)) continue;
    // Out of 5 cells with a varying cell 2, cells 0 and 1 are written here, cell 2 through the
    // stream, and cells 3 and 4 after the loop. The zeros that cell 2 has in run are skipped.
    if (c > flushed) aStream.WriteBuffer(run.data() + flushed * cellSize, static_cast<int64_t>((c - flushed) * cellSize));
    std::vector<uint8_t> cell;
    values.Write(aStream, cell, static_cast<size_t>(p), *fItems[p], *this, aOptimizer);
    TPairRecords::Flush(aStream, cell);
    flushed = c + 1;
  }
  if (records.size() > flushed)
    aStream.WriteBuffer(run.data() + flushed * cellSize, static_cast<int64_t>((records.size() - flushed) * cellSize));
}

// ---- splitting -------------------------------------------------------------------------------

namespace {
// Shared by all threads so that no two scopes get the same number. The current scope is kept per
// thread, so a measurement belongs to the thread that opened the scope.
std::atomic<uint64_t> gPairMeasureScopes{0};
thread_local uint64_t tPairMeasureScope = 0;
}  // namespace

// Numbers start at 1, which leaves 0 for no scope. The previous number is kept and restored, so
// scopes can be nested as long as they end in reverse order on their own thread.
TPairMeasureScope::TPairMeasureScope() : fPrevious(tPairMeasureScope) { tPairMeasureScope = ++gPairMeasureScopes; }

TPairMeasureScope::~TPairMeasureScope() { tPairMeasureScope = fPrevious; }

uint64_t TPairMeasureScope::Current() { return tPairMeasureScope; }

// The finished output of one measurement with its tables, kept so that TakeMeasured can use it in
// place of writing again. Stream has to be declared before Optimizer, which is given its address
// on construction.
struct TGPOSPairLookupSub::TMeasured {
  TMeasured() : Optimizer(&Stream, 0) {}
  TOpenTypeFeatureFontStream Stream;
  TTableOptimizer Optimizer;
  uint64_t Scope = 0;
  int32_t ItemCount = 0;
};

// Defined here because TMeasured is complete only from this point on, and destroying fMeasured
// needs the full type.
TGPOSPairLookupSub::~TGPOSPairLookupSub() = default;

// Finds the size by really writing the subtable, into a stream of its own and with the optimizer
// in dummy mode. The size is the sum of the subtable's bytes and the optimizer's tables.
int64_t TGPOSPairLookupSub::MeasureSize() const {
  fMeasured.reset();
  auto measured = std::make_unique<TMeasured>();
  measured->Optimizer.SetDummyMode(true);
  SaveToFontStream(measured->Stream, &measured->Optimizer);
  const int64_t size = measured->Stream.Size() + measured->Optimizer.StreamSize();
  // The result is kept only inside a TPairMeasureScope; outside one it would have no number to be
  // recognised by.
  if (const uint64_t scope = TPairMeasureScope::Current(); scope != 0) {
    measured->Scope = scope;
    measured->ItemCount = fItems.Count();
    fMeasured = std::move(measured);
  }
  return size;
}

bool TGPOSPairLookupSub::TakeMeasured(TOpenTypeFeatureFontStream& aStream, TTableOptimizer& aOptimizer) const {
  // Moved out at once, so a measurement serves one call at most, whether it is accepted or not.
  std::unique_ptr<TMeasured> measured = std::move(fMeasured);
  // The measurement must come from the current scope, and the target has to be empty because the
  // stored positions count from 0. Of the pairs only the number is compared, so within a scope
  // they must not be edited between measuring and writing.
  if (!measured || measured->Scope == 0 || measured->Scope != TPairMeasureScope::Current() ||
      measured->ItemCount != fItems.Count() || aStream.Size() != 0)
    return false;
  const std::vector<uint8_t>& bytes = measured->Stream.Bytes();
  if (!bytes.empty()) aStream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  aOptimizer.TakeOver(measured->Optimizer, 0, measured->Optimizer.Count(), 0);
  return true;
}

TGPOSPairLookupSub* TGPOSPairLookupSub::InsertSplitSubTable(int32_t aOffset) {
  std::unique_ptr<TAbstractFeatureSetLookupSub> created = fParent->CreateSubTable();
  auto* sub = dynamic_cast<TGPOSPairLookupSub*>(created.get());
  if (!sub) RaiseError("SplitLargeSubTable: the lookup's subtable class holds no pairs");
  sub->SetName(Format("AutoSplit_%d", {gAutoSplitCounter++}));
  // The new subtable gets the same format, since it holds pairs of the same kind and is written
  // without a new decision.
  sub->fSaveFormat = fSaveFormat;
  TFeatureSetLookupSubList& siblings = fParent->SubTables();
  // Inserted at a place relative to this subtable: offsets 1, 2 and 3 in turn give the order A, B,
  // C right behind it.
  siblings.Insert(siblings.IndexOf(this) + aOffset, created.release());
  return sub;
}

bool TGPOSPairLookupSub::SplitOnce() {
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  const bool byClass = fSaveFormat == TPairLookupSaveFormat::plsfClasses;
  // The distinct first and second classes (for glyph subtables with the
  // class-0 entry first, which counts for the halves).
  TDistinctClasses distinct1(FeatureSet()), distinct2(FeatureSet());
  // The extra entry shifts the halves. Four first glyphs make 5 entries and a half of 2, so the
  // class-0 entry and one glyph stay below the middle.
  if (!byClass) {
    distinct1.Add(classes.Class0());
    distinct2.Add(classes.Class0());
  }
  for (const TGPOSPair* pair : fItems) {
    distinct1.Add(pair->ClassFirst());
    distinct2.Add(pair->ClassSecond());
  }
  const int32_t half1 = distinct1.Count() / 2;
  const int32_t half2 = distinct2.Count() / 2;
  // Destination of each pair: 0 here, 1 to 3 the new subtables A, B, C.
  std::vector<int> destination(static_cast<size_t>(fItems.Count()), 0);
  bool moves = false;
  for (int32_t p = 0; p < fItems.Count(); ++p) {
    const int32_t f = distinct1.Find(fItems[p]->ClassFirst());
    if (byClass) {
      // Class subtables are divided by first class only, so all pairs of a first class stay
      // together. That matters because class records end the search for their first glyphs and a
      // later subtable would not be reached.
      destination[static_cast<size_t>(p)] = f >= half1 ? 1 : 0;
    } else {
      const int32_t s = distinct2.Find(fItems[p]->ClassSecond());
      // Glyph pairs are divided in four: the lower halves of both sides stay, an upper first half
      // goes to A, both upper halves to B and only an upper second half to C. A missing class has
      // position -1 and falls in the lower half.
      destination[static_cast<size_t>(p)] = f < half1 ? (s < half2 ? 0 : 3) : (s < half2 ? 1 : 2);
    }
    moves = moves || destination[static_cast<size_t>(p)] != 0;
  }
  // Nothing moves, or everything would come back here.
  const bool allToA = std::all_of(destination.begin(), destination.end(), [](int d) { return d == 1; });
  // False tells SplitLargeSubTable to stop; going on with the same pairs would never end.
  if (!moves || allToA) return false;

  // Glyph subtables make A, B and C (in that order after this one), class
  // subtables A alone; the empty ones go again.
  TGPOSPairLookupSub* targets[4] = {this, nullptr, nullptr, nullptr};
  for (int d = 1; d <= (byClass ? 1 : 3); ++d) targets[d] = InsertSplitSubTable(d);
  std::vector<TGPOSPair*> kept;
  for (int32_t p = 0; p < fItems.Count(); ++p) {
    const int d = destination[static_cast<size_t>(p)];
    if (d == 0)
      kept.push_back(fItems[p]);
    else
      targets[d]->fItems.Add(fItems[p]);
  }
  // The pairs are already in their new lists or in kept, so clearing this list must not free them.
  const bool owns = fItems.OwnsObjects();
  fItems.SetOwnsObjects(false);
  fItems.Clear();
  fItems.SetOwnsObjects(owns);
  for (TGPOSPair* pair : kept) fItems.Add(pair);
  // When no pair stays, those of A move back, so that this subtable goes on with them and not with
  // an empty list.
  if (fItems.Count() == 0) {
    TGPOSPairList& a = targets[1]->fItems;
    for (TGPOSPair* pair : a) fItems.Add(pair);
    // For a moment both lists hold the same pairs; A must let go of them without freeing them.
    a.SetOwnsObjects(false);
    a.Clear();
    a.SetOwnsObjects(true);
  }
  TFeatureSetLookupSubList& siblings = fParent->SubTables();
  for (int d = 1; d <= 3; ++d)
    if (targets[d] && targets[d]->fItems.Count() == 0) siblings.Remove(targets[d]);
  return true;
}

void TGPOSPairLookupSub::SplitLargeSubTable() {
  if (!fParent || fItems.Count() == 0) return;
  // The division into quarters works on single glyphs, so larger classes are broken up first. The
  // broken pairs then have to be sorted and the repeats resolved again, as they can collide with
  // pairs already there.
  if (fSaveFormat != TPairLookupSaveFormat::plsfClasses) {
    BreakAllItems();
    SortItems();
    RemoveUnresolvedItems();
  }
  // Each round writes the subtable afresh, because shared tables make its size hard to foresee.
  // The loop measures this subtable only, not the ones split off.
  while (MeasureSize() > kMaxSubTableSize)
    if (!SplitOnce()) return;
}

// ---- the lookup ------------------------------------------------------------------------------

void TGPOSPairLookup::Optimize() {
  for (TAbstractFeatureSetLookupSub* sub : SubTables()) sub->RemoveInvalidItems();
}

void TGPOSPairLookup::PrepareForFontSave() {
  // The format comes first, since it can break overlapping classes into glyph pairs, and those
  // have to be there when the base class prepares the subtables.
  for (TAbstractFeatureSetLookupSub* sub : SubTables())
    if (auto* pairs = dynamic_cast<TGPOSPairLookupSub*>(sub)) pairs->PrepareSaveFormat();
  TAbstractGPOSLookup::PrepareForFontSave();
}

void TGPOSPairLookup::ImportMaster(TFontMaster* aTargetMaster, const TAbstractFeatureSetLookup& aSource,
                                   TFontMaster* aSourceMaster) {
  const auto* source = dynamic_cast<const TGPOSPairLookup*>(&aSource);
  if (!source || SubTables().Count() == 0) return;
  TFontContainer* font = FeatureSet()->FontContainer();
  // Classes are compared by name, as the source font has class objects of its own. All subtables
  // are searched, so a pair is updated wherever it stands in this lookup.
  const auto find = [&](const std::string& aFirst, const std::string& aSecond) -> TGPOSPair* {
    for (TAbstractFeatureSetLookupSub* sub : SubTables())
      for (TGPOSPair* pair : static_cast<TGPOSPairLookupSub*>(sub)->Items())
        if (pair->ClassFirst() && pair->ClassSecond() && pair->ClassFirst()->Name() == aFirst &&
            pair->ClassSecond()->Name() == aSecond)
          return pair;
    return nullptr;
  };
  for (int32_t i = 0; i < source->SubTables().Count(); ++i) {
    // Surplus source subtables go to the last target. With three in the source and two here,
    // source subtables 1 and 2 both add their new pairs to target 1.
    auto* target = static_cast<TGPOSPairLookupSub*>(SubTables()[std::min(i, SubTables().Count() - 1)]);
    for (const TGPOSPair* sourcePair : static_cast<const TGPOSPairLookupSub*>(source->SubTables()[i])->Items()) {
      if (!sourcePair->ClassFirst() || !sourcePair->ClassSecond()) continue;
      TGPOSPair* pair = find(sourcePair->ClassFirst()->Name(), sourcePair->ClassSecond()->Name());
      if (!pair) {
        TGlyphClass* first = ResolveImportedClass(*FeatureSet(), *sourcePair->ClassFirst());
        // The second class is not resolved when the first could not be, since the pair is skipped
        // then.
        TGlyphClass* second = first ? ResolveImportedClass(*FeatureSet(), *sourcePair->ClassSecond()) : nullptr;
        if (!first || !second) continue;
        pair = new TGPOSPair(FeatureSet(), first, second);
        target->Items().Add(pair);
        // A new pair gets a layer for each master of this font, so that it is complete for the
        // masters the import does not touch.
        for (int m = 0; m < font->FontMasters().Count(); ++m) {
          pair->LayersFirst().ForceMaster(&font->FontMasters()[m], false);
          pair->LayersSecond().ForceMaster(&font->FontMasters()[m], false);
        }
      }
      // The source values are taken for the source master through InstanceNeededEx and written
      // over the target master's value on each side.
      const std::unique_ptr<TGPOSLayerInstance> first = sourcePair->LayersFirst().InstanceNeededEx(aSourceMaster);
      const std::unique_ptr<TGPOSLayerInstance> second = sourcePair->LayersSecond().InstanceNeededEx(aSourceMaster);
      pair->LayersFirst().ForceMaster(aTargetMaster, false)->Value().Assign(first->Value());
      pair->LayersSecond().ForceMaster(aTargetMaster, false)->Value().Assign(second->Value());
    }
  }
}


// Answers facts that need a walk over all pairs but are asked for during shaping. They stay valid
// while the three edit epochs and fPairPosFormat1 are the same as when they were worked out.
TGPOSPairLookupSub::TApplyFacts TGPOSPairLookupSub::ApplyFacts() const {
  // The method is const and may run in several threads at once; the facts are answered by value,
  // so they can be used after the lock is gone.
  std::lock_guard<std::mutex> lock(fApplyFactsLock);
  if (fApplyFactsKnown && fApplyFacts.Lists == TFeatureSetEdits::Epoch() &&
      fApplyFacts.Classes == TGlyphClass::EditEpoch() && fApplyFacts.Values == TGPOSValueEdits::Epoch() &&
      fApplyFacts.Format1 == fPairPosFormat1)
    return fApplyFacts;
  TApplyFacts facts;
  // The epochs are taken before the facts are worked out. An edit in between leaves an older epoch
  // stored, and the next call works them out again.
  facts.Lists = TFeatureSetEdits::Watch();
  facts.Classes = TGlyphClass::WatchEdits();
  facts.Values = TGPOSValueEdits::Watch();
  facts.Format1 = fPairPosFormat1;
  facts.RightFormats = GetValueFormatsRight() != 0;
  facts.ClassPairs = WritesClassPairs();
  fApplyFacts = facts;
  fApplyFactsKnown = true;
  return facts;
}

const TGlyphRuleIndex::TTable& TGPOSPairLookupSub::FirstIndex() const {
  // The rules of this index are places in fItems, keyed by first class, so a rule found can be
  // used directly to get the pair.
  return fFirstIndex.Current(fItems.Count(),
                             [this](int32_t aPair) { return TGlyphRuleIndex::TKey{fItems.Get(aPair)->ClassFirst()}; });
}

// Applies the first matching pair at aIndex. True ends the search in this lookup, and that also
// happens without a match when class pairs cover the first glyph. False lets the next subtable
// try.
bool TGPOSPairLookupSub::ApplyToRun(TScriptSegment& aSegment, int32_t aIndex, int32_t aAlternateIndex) {
  (void)aAlternateIndex;
  const uint16_t flags = fParent ? fParent->Flags() : 0;
  const TGlyphClass* filter = fParent ? fParent->FilterClass() : nullptr;
  // Pair positioning needs a glyph after this one, so the last position is turned away before any
  // look-up.
  if (aSegment.AtBreakPoint() || !aSegment.ValidIndex(aIndex) || aIndex >= aSegment.Count() - 1) return false;
  if (aSegment.OperateRangeActive() && aSegment.OperateRangeLength() < 2) return false;
  if (aSegment.IgnoreGlyph(aIndex, flags, filter)) return false;
  const int32_t next = aSegment.GetNextCompGlyph(aIndex, flags, filter);
  if (next < 0) return false;
  TGlyphContainer* first = aSegment.Items(aIndex)->Glyph();
  TGlyphContainer* second = aSegment.Items(next)->Glyph();
  // The first pair whose first class holds the first glyph and whose second
  // class holds the second.
  const TGlyphRuleIndex::TTable& firsts = FirstIndex();
  const TGlyphRuleIndex::TRules withFirst = TGlyphRuleIndex::RulesIn(firsts, first);
  int32_t matched = -1;
  const TGlyphClass* lastFirstClass = nullptr;
  if (!withFirst.empty()) {
    // The index by second class is asked for only when some pair has the first glyph, so most
    // glyphs without kerning cost one look-up.
    const TGlyphRuleIndex::TRules withSecond = TGlyphRuleIndex::RulesIn(
        fSecondIndex.Current(fItems.Count(),
                             [this](int32_t aPair) { return TGlyphRuleIndex::TKey{fItems.Get(aPair)->ClassSecond()}; }),
        second);
    // Both lists hold places in the pair list; the first place common to them is the earliest pair
    // for the two glyphs.
    matched = TGlyphRuleIndex::FirstCommonRule(withFirst, withSecond);
    // Remembers that the first glyph is covered, even if no pair has the second one. Last points
    // behind the final entry, so -1 gives the last indexed pair with this glyph.
    lastFirstClass = fItems.Get(withFirst.Last[-1].Rule)->ClassFirst();
  }
  // The pairs the index does not stand for are walked.
  for (int32_t r = firsts.Barrier; matched < 0 && r < fItems.Count(); ++r) {
    const TGlyphClass* firstClass = fItems.Get(r)->ClassFirst();
    const TGlyphClass* secondClass = fItems.Get(r)->ClassSecond();
    if (!firstClass || !firstClass->HasGlyph(first)) continue;
    // Noted before the second class is checked, for the same reason as above: a covered first
    // glyph can end the search without a match.
    lastFirstClass = firstClass;
    if (secondClass && secondClass->HasGlyph(second)) matched = r;
  }
  if (matched >= 0) {
    TGPOSPair* pair = fItems.Get(matched);
    const TBaseLayer* layer = aSegment.LayerInstance().Layer();
    // A master's own values need no copy; values between masters are
    // computed.
    const TOTGPOSValue* valueFirst = pair->LayersFirst().MasterValue(layer);
    const TOTGPOSValue* valueSecond = pair->LayersSecond().MasterValue(layer);
    std::unique_ptr<TGPOSLayerInstance> computedFirst, computedSecond;
    if (!valueFirst) {
      // The computed instance is held by a local that lives past StorePair, since only a pointer
      // to its value is passed on.
      computedFirst = pair->LayersFirst().InstanceNeededEx(layer);
      valueFirst = &computedFirst->Value();
    }
    if (!valueSecond) {
      computedSecond = pair->LayersSecond().InstanceNeededEx(layer);
      valueSecond = &computedSecond->Value();
    }
    aSegment.StorePair(aIndex, next, pair, first, second, *valueFirst, *valueSecond, ApplyFacts().RightFormats);
    return true;
  }
  // No pair has the first glyph, so the subtable does not cover it in either format.
  if (!lastFirstClass) return false;
  // The font's subtable of glyph pairs lets the next subtable try.
  if (!ApplyFacts().ClassPairs) return false;
  // Reaching this point means class records without a pair for the second glyph. If A has a class
  // pair with x only, A followed by y ends here with no change, and a later subtable with A and y
  // is not asked.
  if (TOTLFDebugData* trace = aSegment.DebugData())
    trace->StoreInfo(SafeFormat("Class based match for first %s - Index %d : %s",
                                {lastFirstClass->Name(), aIndex, first->Name()}));
  return true;
}

}  // namespace vc

// ---- explorer ------------------------------------------------------------------------

namespace vc {

void TGPOSPairLookupSub::BuildExplorer(TOTLFExplorerGroup& aGroup, TGlyphContainer* aGlyph, TGlyphClass* aClass) {
  // Without a glyph the caller checks aGlyph first, so this never looks for nullptr. A pair with
  // the glyph on both sides still gives one leaf.
  const auto holds = [aGlyph](const TGlyphClass* aSide) { return aSide && aSide->Glyphs().Contains(aGlyph); };
  for (TGPOSPair* pair : fItems) {
    if (aGlyph && (holds(pair->ClassFirst()) || holds(pair->ClassSecond())))
      aGroup.AddLeaf<TOTLFExplorerGPOSPair>()->fGPOSPair = pair;
    if (aClass && (pair->ClassFirst() == aClass || pair->ClassSecond() == aClass))
      aGroup.AddLeaf<TOTLFExplorerGPOSPair>()->fGPOSPair = pair;
  }
}

}  // namespace vc

// ---- automatic classes -------------------------------------------------------------

namespace vc {

void TGPOSPairLookupSub::AutoClass() {
  // Sorting marks the repeats with an ItemIndex of -1, which the loop below looks for.
  SortItems();
  // A repeated glyph pair never applies: the earlier pair of the two glyphs
  // does. Repeats with a larger class stay, their other glyphs need them.
  const auto single = [](const TGlyphClass* aClass) { return aClass && aClass->IsSingleClass(); };
  for (int32_t i = 0; i < fItems.Count(); ++i) {
    const TGPOSPair* pair = fItems[i];
    // The place is only emptied here and closed by Pack afterwards, so the indices of the loop
    // stay right.
    if (pair->ItemIndex() == -1 && single(pair->ClassFirst()) && single(pair->ClassSecond())) fItems.Put(i, nullptr);
  }
  fItems.Pack();
  const auto classPair = [&single](const TGPOSPair* aPair) {
    return !single(aPair->ClassFirst()) || !single(aPair->ClassSecond());
  };
  // Asked before the conversion, because afterwards it could not be told whether the classes were
  // there already. A subtable that had class pairs from the start is not switched to glyph pairs
  // below.
  const bool glyphPairs = std::none_of(fItems.begin(), fItems.end(), classPair);
  TAdvancedPairToClassKernConverter converter(FeatureSet());
  converter.ConvertPairLookupSub(*this);
  // The conversion changes the pairs, so their numbers and order have to be set up again.
  SortItems();
  // Glyph pairs let the next subtable kern the pairs they lack; written as
  // class pairs the subtable would stop the search for every glyph of its
  // first classes. Followed by another subtable, it stays glyph pairs in
  // the font.
  if (glyphPairs && fParent && std::any_of(fItems.begin(), fItems.end(), classPair)) {
    const TFeatureSetLookupSubList& subs = fParent->SubTables();
    // The last subtable has nothing after it to block and may be written with class records. For
    // the others the flag makes ClassPairsRule answer false, which leads to glyph records.
    if (subs.IndexOf(this) + 1 < subs.Count()) SetPairPosFormat1(true);
  }
}

}  // namespace vc
