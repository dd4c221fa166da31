#pragma once
// Flat-to-class conversion of GPOS adjustments.
//
// A single adjustment subtable that moves many glyphs by the same value, or
// a pair adjustment subtable of many glyph-to-glyph kerning pairs, is
// smaller and easier to edit as class entries. The converters turn flat
// entries into class entries inside the same subtable:
//  - single adjustment: every group of four or more one-glyph entries with
//    the same value becomes one entry on a glyph class ("SingleClass...");
//  - pair adjustment: left glyphs are grouped by right side bearing, right
//    glyphs by left side bearing; for each pair of groups the largest
//    rectangles of pairs with the same values (four pairs or more) become
//    class pairs ("PairClass..."), found with a kerning grid.
// Values match only when their layers match master by master, and the new
// entries copy every layer, so the kerning of every master stays as it
// was. The subtables' AutoClass runs a converter on the subtable itself.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "layout/font_kerning_classes.h"
#include "layout/kern_grid.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TAbstractFeatureSetLookup;
class TFontContainer;
class TGlyphClass;
class TGPOSPairLookupSub;
class TGPOSSingle;
class TGPOSSingleLookupSub;
class TGPOSValueLayers;
class TOpenTypeFeatureSet;

VC_DECLARE_EXCEPTION(EKernConverterException, Exception)

class TAbstractKernConverter : public TObjectEx {
  VC_EXCEPTION_CLASS(EKernConverterException)
  VC_LOG_TAG("KernConverter")

public:
  explicit TAbstractKernConverter(TOpenTypeFeatureSet* aFeatureSet);
  ~TAbstractKernConverter() override = default;
  TAbstractKernConverter(const TAbstractKernConverter&) = delete;
  TAbstractKernConverter& operator=(const TAbstractKernConverter&) = delete;

  // Converts every single (pair) adjustment lookup of the feature set, in
  // list order, and sorts the items of each converted lookup; other lookups
  // stay as they are.
  void Convert();
  // Convert one subtable in place; the base converts nothing.
  virtual void ConvertPairLookupSub(TGPOSPairLookupSub&) {}
  virtual void ConvertSingleLookupSub(TGPOSSingleLookupSub&) {}
  // Every subtable of the lookup, in order.
  virtual void ConvertPairLookup(TAbstractFeatureSetLookup& aLookup);
  virtual void ConvertSingleLookup(TAbstractFeatureSetLookup& aLookup);

protected:
  // The pass over the lookup list (Convert calls it first).
  virtual void ConvertLookups();
  // After the pass; empty.
  virtual void AfterConvert() {}
  // A class of the feature set with aGlyphs' glyphs in their order: an
  // equal class already listed, else a new automatic class named from
  // aPrefix.
  TGlyphClass* SharedClass(const std::vector<TGlyphContainer*>& aGlyphs, bool aSortByGlyphId, const char* aPrefix);
  // Removes aItems (items of aList, freed by it) in one pass.
  template <class TList, class TItem>
  static void RemoveItems(TList& aList, const std::vector<TItem*>& aItems);

  TFontContainer* fFontContainer;
  TOpenTypeFeatureSet* fFeatureSet;
};

// ---- single adjustment -------------------------------------------------------------

class TSingleAdjArrayEntry {
public:
  explicit TSingleAdjArrayEntry(TGPOSSingle* aEntry) : Entry(aEntry) {}
  TGPOSSingle* Entry;  // an item of the subtable (not owned)
};

// The one-glyph items of one value.
class TSingeAdjArrayRow : public TObjectEx {
public:
  explicit TSingeAdjArrayRow(const TGPOSValueLayers& aValue);
  ~TSingeAdjArrayRow() override;

  std::unique_ptr<TGPOSValueLayers> Value;  // a copy, every master
  std::vector<TSingleAdjArrayEntry> Entries;
};

class TSingeAdjArray {
public:
  void Clear();
  // The first row whose value matches aValue master by master.
  bool FindByValue(const TGPOSValueLayers& aValue, TSingeAdjArrayRow*& aRow) const;
  // Appends a row with a copy of aValue.
  TSingeAdjArrayRow* Add(const TGPOSValueLayers& aValue);
  const std::vector<std::unique_ptr<TSingeAdjArrayRow>>& Rows() const { return fRows; }

private:
  std::vector<std::unique_ptr<TSingeAdjArrayRow>> fRows;
  // Row positions by a key of the default value, to find rows fast.
  std::unordered_map<uint64_t, std::vector<size_t>> fByKey;
};

class TAdvancedSingleToClassKernConverter : public TAbstractKernConverter {
public:
  using TAbstractKernConverter::TAbstractKernConverter;
  // Groups the subtable's one-glyph items by value; each group of more than
  // three becomes one item on a glyph class (an equal class of the set
  // reused) with the group's value, appended; the group's items go.
  void ConvertSingleLookupSub(TGPOSSingleLookupSub& aLookup) override;

private:
  TGPOSSingleLookupSub* fLookup = nullptr;
  TSingeAdjArray fArray;
};

// ---- pair adjustment --------------------------------------------------------------------

// A first-glyph and a second-glyph value and how many pairs have them.
class TValuePair : public TObjectEx {
public:
  TValuePair(const TGPOSValueLayers& aValue1, const TGPOSValueLayers& aValue2);
  ~TValuePair() override;

  std::unique_ptr<TGPOSValueLayers> Value1;
  std::unique_ptr<TGPOSValueLayers> Value2;
  int32_t Count = 0;
};

class TValuePairList {
public:
  void Clear();
  // Counts one more pair of the two values (master by master): the first
  // entry holding both, or a new entry with copies of them.
  void Reference(const TGPOSValueLayers& aValue1, const TGPOSValueLayers& aValue2);
  // Highest count first; entries of equal count keep their order.
  void SortByCountHighToLow();
  const std::vector<std::unique_ptr<TValuePair>>& Items() const { return fItems; }

private:
  std::vector<std::unique_ptr<TValuePair>> fItems;
  std::unordered_map<uint64_t, std::vector<size_t>> fByKey;
};

class TAdvancedPairToClassKernConverter : public TAbstractKernConverter {
  VC_LOG_TAG("DEBUG:CONVERT-SORTING")

public:
  explicit TAdvancedPairToClassKernConverter(TOpenTypeFeatureSet* aFeatureSet);
  ~TAdvancedPairToClassKernConverter() override;

  // Turns blocks of glyph pairs with equal values, between groups of
  // glyphs of equal side bearing, into class pairs appended to the
  // subtable; the block's pairs go. Pairs with a class side stay.
  void ConvertPairLookupSub(TGPOSPairLookupSub& aLookup) override;

  // The groups of the last conversion (left: by right side bearing;
  // right: by left side bearing).
  const TFontKerningClasses& ClassesLeft() const { return *fClassesLeft; }
  const TFontKerningClasses& ClassesRight() const { return *fClassesRight; }

private:
  void BuildGroups(const std::vector<TGlyphContainer*>& aGlyphs, bool aLeft, TFontKerningClasses& aClasses);
  void BuildGrid(TFontKerningClass& aLeft, TFontKerningClass& aRight);
  void ProcessGrid();
  void CalculateReferences(TValuePairList& aList) const;
  void MarkGrid(const TValuePair& aEntry);
  void DoAlgorithm();
  void BuildGroupsFromGrid(const TValuePair& aEntry);

  std::unique_ptr<TKernPairSearchTree> fSearchTree;
  std::unique_ptr<TKernGrid> fGrid;
  TGPOSPairLookupSub* fLookup = nullptr;
  std::unique_ptr<TFontKerningClasses> fClassesLeft;
  std::unique_ptr<TFontKerningClasses> fClassesRight;
};

}  // namespace vc
