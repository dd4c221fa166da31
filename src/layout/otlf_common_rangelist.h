#pragma once
// Range records from glyph id lists, for the binary layout writers.
//
// A ClassDef of format 2 and a Coverage table of format 2 both store runs of
// consecutive glyph ids as (start, end, data) records. TClassRangeList builds
// the runs of one class (data = the class number), TCoverageRangeList the
// runs of a coverage list (data = the coverage index of the run's first
// glyph). rangelist::TGlyphClassList is the flat glyph-to-class table a
// ClassDef of format 1 is written from; it is unrelated to the layout
// model's class list and lives in its own namespace for that reason.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "layout/otspec_common.h"

namespace vc {

// One run of glyph ids, StartGlyph to EndGlyph inclusive, and what the run
// maps to.
struct TGlyphRangeEntry {
  int32_t StartGlyph = 0;
  int32_t EndGlyph = 0;
  int32_t Data = 0;
};

// An owning list of runs.
class TAbstractGlyphRangeList {
public:
  TAbstractGlyphRangeList() = default;
  virtual ~TAbstractGlyphRangeList() = default;
  TAbstractGlyphRangeList(const TAbstractGlyphRangeList&) = delete;
  TAbstractGlyphRangeList& operator=(const TAbstractGlyphRangeList&) = delete;

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError "List index out of bounds (<index>)" outside the list.
  const TGlyphRangeEntry& Get(int32_t aIndex) const;
  const TGlyphRangeEntry& operator[](int32_t aIndex) const { return Get(aIndex); }
  const std::vector<TGlyphRangeEntry>& Items() const { return fItems; }
  void Clear() { fItems.clear(); }

  // Appends the runs that cover aIds, taken in the given order: a run ends
  // wherever an id is not the previous id plus 1, and each run is closed
  // through InitRangeData. The list is not cleared first and an empty list
  // appends nothing. Pass the ids sorted ascending without repeats when the
  // runs must be disjoint.
  void Assign(const TGlyphIdList& aIds);

  // Fills in Data of a run that was just closed. The base sets 0.
  virtual void InitRangeData(TGlyphRangeEntry& aEntry);
  // Sorts the runs by StartGlyph, ascending (stable).
  virtual void SortByRange();

protected:
  std::vector<TGlyphRangeEntry> fItems;
};

// The runs of one ClassDef class: every run's Data is ClassId at the time it
// was closed.
class TClassRangeList : public TAbstractGlyphRangeList {
public:
  int32_t ClassId() const { return fClassId; }
  void SetClassId(int32_t aClassId) { fClassId = aClassId; }

  void InitRangeData(TGlyphRangeEntry& aEntry) override;

private:
  int32_t fClassId = 0;
};

// The runs of a coverage list: every run's Data is the coverage index of its
// first glyph (the start coverage index of a Coverage format-2 record).
class TCoverageRangeList : public TAbstractGlyphRangeList {
public:
  // Data becomes the running coverage index, which then advances by the
  // run's length.
  void InitRangeData(TGlyphRangeEntry& aEntry) override;
  // Sorts the runs, then renumbers them (RenumberCoverageIndexes).
  void SortByRange() override;
  // Each run's Data becomes the total length of the runs before it.
  void RenumberCoverageIndexes();

private:
  int32_t fCoverageIndex = 0;
};

// One glyph id and its class.
struct TGlyphClassEntry {
  int32_t GlyphId = 0;
  int32_t ClassId = 0;
};

namespace rangelist {

// A flat glyph-to-class table. GlyphClass answers from an index that is
// rebuilt after the entries change, so a lookup per glyph stays cheap.
class TGlyphClassList {
public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError "List index out of bounds (<index>)" outside the list.
  const TGlyphClassEntry& Get(int32_t aIndex) const;
  const std::vector<TGlyphClassEntry>& Items() const { return fItems; }
  void Clear();

  // Appends one entry (id, aClassId) per id of aIds, in order.
  void AddGlyphList(const TGlyphIdList& aIds, int32_t aClassId);
  // The class of the first entry holding aGlyphId; 0 when none does.
  int32_t GlyphClass(int32_t aGlyphId) const;
  // Sorts the entries by glyph id, ascending (stable: of the entries of one
  // glyph, the first added stays first).
  void SortByGlyphId();

private:
  std::vector<TGlyphClassEntry> fItems;
  mutable std::unordered_map<int32_t, int32_t> fIndex;
  mutable bool fIndexValid = false;
};

}  // namespace rangelist
}  // namespace vc
