/*
 * Turns flat GPOS single and pair adjustment entries into entries on glyph classes, inside the
 * subtable that holds them. The base class walks the feature set's lookups, hands each fitting
 * subtable to a virtual method and re-sorts the lookup afterwards. The single converter buckets
 * one-glyph items by value and replaces large buckets. The pair converter groups glyphs by side
 * bearing, lays every left group against every right group in a grid, and repeatedly cuts out a
 * block of equal values. The grid, the search tree and the current subtable are shared state,
 * valid only during one subtable's conversion.
 */
#include "layout/class_kern_converter.h"

#include <algorithm>
#include <unordered_set>

#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_gposvalues.h"
#include "layout/otlf_lookuptypes.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/outline_metrics.h"

namespace vc {

namespace {

// A key equal for value sets that match: the layer count and the default
// layer's four values.
uint64_t ValueKey(const TGPOSValueLayers& aValue) {
  const TGPOSValueLayerMasterPrimary* layer = aValue.DefaultMaster();
  // Without a default layer all such values share key 0; callers tell them apart with Matches.
  if (!layer) return 0;
  const TOTGPOSValue& v = layer->Value();
  // Going through uint16_t stops sign extension: -10 becomes 0xFFF6 and fills only its own 16
  // bits. An XAdvance of -10 with the other three at 0 packs to 0x0000FFF600000000.
  const auto u = [](int16_t x) { return static_cast<uint64_t>(static_cast<uint16_t>(x)); };
  const uint64_t key = u(v.XPlacement()) | u(v.YPlacement()) << 16 | u(v.XAdvance()) << 32 | u(v.YAdvance()) << 48;
  // Values of the other masters are not part of the key, so equal keys only select a bucket and a
  // match must still be confirmed.
  return key ^ (static_cast<uint64_t>(aValue.Count()) * 0x9E3779B97F4A7C15ull);
}

// The two keys are mixed unequally, so swapping the first and second value normally lands in
// another bucket. A collision costs time only, since Reference compares the values themselves.
uint64_t PairKey(const TGPOSValueLayers& aValue1, const TGPOSValueLayers& aValue2) {
  const uint64_t a = ValueKey(aValue1), b = ValueKey(aValue2);
  return a ^ (b * 0xC2B2AE3D27D4EB4Full + 0x165667B19E3779F9ull + (a << 6) + (a >> 2));
}

// The copy is independent of the subtable item it was read from. The converters need this because
// they free those items and still use the value.
std::unique_ptr<TGPOSValueLayers> CopyOf(const TGPOSValueLayers& aValue) {
  auto copy = std::make_unique<TGPOSValueLayers>(aValue.FeatureSet());
  copy->Assign(aValue);
  return copy;
}

// The glyph of a one-glyph class, else nullptr.
TGlyphContainer* SingleGlyph(const TGlyphClass* aClass) {
  TGlyphContainer* glyph = nullptr;
  if (!aClass || !aClass->IsSingleClass() || !aClass->TryGetPrimaryGlyph(glyph)) return nullptr;
  return glyph;
}

}  // namespace

// ---- base ------------------------------------------------------------------------------------

TAbstractKernConverter::TAbstractKernConverter(TOpenTypeFeatureSet* aFeatureSet)
    : fFontContainer(aFeatureSet->FontContainer()), fFeatureSet(aFeatureSet) {}

void TAbstractKernConverter::Convert() {
  ConvertLookups();
  AfterConvert();
}

void TAbstractKernConverter::ConvertLookups() {
  for (TAbstractFeatureSetLookup* lookup : fFeatureSet->Lookups()) {
    const TLookupKind kind = lookup->GetLookupKind();
    if (kind == lkGPOSSingleAdjustment)
      ConvertSingleLookup(*lookup);
    else if (kind == lkGPOSPairAdjustment)
      ConvertPairLookup(*lookup);
    else
      continue;
    // Reached only by converted lookups. The converters append their class items at the end of a
    // subtable, so the order has to be restored here; calling a subtable method directly leaves
    // them unsorted.
    lookup->SortItems();
  }
}

void TAbstractKernConverter::ConvertPairLookup(TAbstractFeatureSetLookup& aLookup) {
  for (TAbstractFeatureSetLookupSub* sub : aLookup.SubTables())
    if (auto* pairs = dynamic_cast<TGPOSPairLookupSub*>(sub)) ConvertPairLookupSub(*pairs);
}

void TAbstractKernConverter::ConvertSingleLookup(TAbstractFeatureSetLookup& aLookup) {
  for (TAbstractFeatureSetLookupSub* sub : aLookup.SubTables())
    if (auto* singles = dynamic_cast<TGPOSSingleLookupSub*>(sub)) ConvertSingleLookupSub(*singles);
}

TGlyphClass* TAbstractKernConverter::SharedClass(const std::vector<TGlyphContainer*>& aGlyphs, bool aSortByGlyphId,
                                                 const char* aPrefix) {
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  TGlyphClass* cls = classes.AddGlyphClass(TGlyphClassSource::gcsAuto, "").release();
  cls->Glyphs().Reserve(aGlyphs.size());
  for (TGlyphContainer* glyph : aGlyphs) cls->Glyphs().Add(glyph);
  if (aSortByGlyphId) cls->SortByGlyphId();
  // A name is made only when ForceByClass returns true; otherwise the class keeps the name it has.
  if (classes.ForceByClass(cls)) classes.CreateUniqueAutoClassName(cls, aPrefix);
  return cls;
}

// Linear in the list and the removed items. The pointers in the set are only compared, never
// followed, so it does not matter that items are freed while the loop runs.
template <class TList, class TItem>
void TAbstractKernConverter::RemoveItems(TList& aList, const std::vector<TItem*>& aItems) {
  if (aItems.empty()) return;
  const std::unordered_set<const TItem*> gone(aItems.begin(), aItems.end());
  // Putting nullptr instead of deleting keeps the indexes steady during the loop; Pack then closes
  // the gaps once.
  for (int32_t i = 0; i < aList.Count(); ++i)
    if (gone.count(aList[i])) aList.Put(i, nullptr);
  aList.Pack();
}

// ---- single adjustment -------------------------------------------------------------

TSingeAdjArrayRow::TSingeAdjArrayRow(const TGPOSValueLayers& aValue) : Value(CopyOf(aValue)) {}

TSingeAdjArrayRow::~TSingeAdjArrayRow() = default;

// Both containers go together, because fByKey holds positions in fRows.
void TSingeAdjArray::Clear() {
  fRows.clear();
  fByKey.clear();
}

// The row found stays owned by the array. Its address survives later calls of Add, since rows live
// on the heap, but not Clear.
bool TSingeAdjArray::FindByValue(const TGPOSValueLayers& aValue, TSingeAdjArrayRow*& aRow) const {
  aRow = nullptr;
  const auto it = fByKey.find(ValueKey(aValue));
  if (it == fByKey.end()) return false;
  for (const size_t i : it->second)
    if (fRows[i]->Value->Matches(aValue)) {
      aRow = fRows[i].get();
      return true;
    }
  return false;
}

TSingeAdjArrayRow* TSingeAdjArray::Add(const TGPOSValueLayers& aValue) {
  // The size before the push is the position the new row will get, so this line must come before
  // the push. Add does not look for an equal row; the caller asks FindByValue first.
  fByKey[ValueKey(aValue)].push_back(fRows.size());
  fRows.push_back(std::make_unique<TSingeAdjArrayRow>(aValue));
  return fRows.back().get();
}

// Works in three steps: collect rows by value, build the class items from them, then swap old
// items for new. Changes to the item list wait until the scan is over, so nothing is added or
// freed while it is being iterated.
void TAdvancedSingleToClassKernConverter::ConvertSingleLookupSub(TGPOSSingleLookupSub& aLookup) {
  fLookup = &aLookup;
  fArray.Clear();
  for (TGPOSSingle* item : aLookup.Items()) {
    // Items on a larger class, or without a class, are left as they are.
    if (!SingleGlyph(item->GlyphClass())) continue;
    TSingeAdjArrayRow* row = nullptr;
    if (!fArray.FindByValue(item->Layers(), row)) row = fArray.Add(item->Layers());
    row->Entries.emplace_back(item);
  }
  std::vector<TGPOSSingle*> gone;
  std::vector<std::unique_ptr<TGPOSSingle>> made;
  for (const auto& row : fArray.Rows()) {
    // Three items of one value stay flat; four are replaced by a single class item.
    if (row->Entries.size() <= 3) continue;
    std::vector<TGlyphContainer*> glyphs;
    glyphs.reserve(row->Entries.size());
    for (const TSingleAdjArrayEntry& entry : row->Entries) {
      glyphs.push_back(SingleGlyph(entry.Entry->GlyphClass()));
      gone.push_back(entry.Entry);
    }
    auto item = std::make_unique<TGPOSSingle>(fFeatureSet, SharedClass(glyphs, false, "SingleClass"));
    item->Layers().Assign(*row->Value);
    made.push_back(std::move(item));
  }
  // The row entries point at items that are about to be freed, so the rows go first. The new items
  // already hold their own values.
  fArray.Clear();
  RemoveItems(aLookup.Items(), gone);
  // The list takes over each new item here; until then the unique_ptr in made owns it.
  for (auto& item : made) aLookup.Items().Add(item.release());
  fLookup = nullptr;
}

// ---- pair adjustment --------------------------------------------------------------------

TValuePair::TValuePair(const TGPOSValueLayers& aValue1, const TGPOSValueLayers& aValue2)
    : Value1(CopyOf(aValue1)), Value2(CopyOf(aValue2)) {}

TValuePair::~TValuePair() = default;

void TValuePairList::Clear() {
  fItems.clear();
  fByKey.clear();
}

// Equal keys may hide different values, so both values are compared with each entry in the bucket
// before its count goes up.
void TValuePairList::Reference(const TGPOSValueLayers& aValue1, const TGPOSValueLayers& aValue2) {
  std::vector<size_t>& bucket = fByKey[PairKey(aValue1, aValue2)];
  for (const size_t i : bucket) {
    TValuePair& entry = *fItems[i];
    if (entry.Value1->Matches(aValue1) && entry.Value2->Matches(aValue2)) {
      ++entry.Count;
      return;
    }
  }
  bucket.push_back(fItems.size());
  fItems.push_back(std::make_unique<TValuePair>(aValue1, aValue2));
  fItems.back()->Count = 1;
}

// Counts 5, 7, 5 become 7, 5, 5 with the two fives in their former order. Call Clear before
// referencing again: without buckets, a value already listed would get a second entry.
void TValuePairList::SortByCountHighToLow() {
  std::stable_sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) { return a->Count > b->Count; });
  // The positions changed: the buckets are of no use any more.
  fByKey.clear();
}

TAdvancedPairToClassKernConverter::TAdvancedPairToClassKernConverter(TOpenTypeFeatureSet* aFeatureSet)
    : TAbstractKernConverter(aFeatureSet),
      fSearchTree(std::make_unique<TKernPairSearchTree>()),
      fGrid(std::make_unique<TKernGrid>()),
      fClassesLeft(std::make_unique<TFontKerningClasses>(fFontContainer)),
      fClassesRight(std::make_unique<TFontKerningClasses>(fFontContainer)) {}

TAdvancedPairToClassKernConverter::~TAdvancedPairToClassKernConverter() = default;

// Sorting brings equal bearings together, so one pass can cut the list into runs: right side
// bearings 10, 10, 12 give a group of two and a group of one. A glyph without metrics joins the
// group that is open at that point.
void TAdvancedPairToClassKernConverter::BuildGroups(const std::vector<TGlyphContainer*>& aGlyphs, bool aLeft,
                                                    TFontKerningClasses& aClasses) {
  TGlyphContainerList sorted;
  sorted.Reserve(aGlyphs.size());
  for (TGlyphContainer* glyph : aGlyphs) sorted.Add(glyph);
  if (aLeft)
    sorted.SortByRSB();
  else
    sorted.SortByLSB();
  TFontKerningClass* group = nullptr;
  bool groupHasValue = false;
  int32_t groupValue = 0;
  for (TGlyphContainer* glyph : sorted.Items()) {
    TOutlineMetrics* metrics = glyph->DefaultMetrics();
    if (metrics) {
      const int32_t value = aLeft ? metrics->IntValueRSB() : metrics->IntValueLSB();
      // groupHasValue matters when a glyph without metrics opened the group: groupValue is then
      // still 0, and a glyph whose bearing really is 0 would otherwise join it.
      if (!group || !groupHasValue || value != groupValue) {
        group = aClasses.Add(std::make_unique<TFontKerningClass>());
        groupHasValue = true;
        groupValue = value;
      }
    } else if (!group) {
      // Nothing to join yet: the glyph starts a group of its own.
      group = aClasses.Add(std::make_unique<TFontKerningClass>());
      groupHasValue = false;
    }
    group->Glyphs.Add(glyph);
  }
}

void TAdvancedPairToClassKernConverter::ConvertPairLookupSub(TGPOSPairLookupSub& aLookup) {
  fLookup = &aLookup;
  fClassesLeft->Clear();
  fClassesRight->Clear();
  std::vector<TGlyphContainer*> left, right;
  std::unordered_set<const TGlyphContainer*> seenLeft, seenRight;
  // Each side is tested on its own, so a pair with a class on one side still contributes its glyph
  // on the other. The sets keep a glyph from being listed twice, while the vectors keep the order
  // of first appearance.
  for (const TGPOSPair* pair : aLookup.Items()) {
    if (TGlyphContainer* g = SingleGlyph(pair->ClassFirst()); g && seenLeft.insert(g).second) left.push_back(g);
    if (TGlyphContainer* g = SingleGlyph(pair->ClassSecond()); g && seenRight.insert(g).second) right.push_back(g);
  }
  BuildGroups(left, true, *fClassesLeft);
  BuildGroups(right, false, *fClassesRight);
  // Built once for the subtable and used by every grid; BuildGroupsFromGrid updates it whenever
  // pairs leave the subtable.
  fSearchTree->BuildFromLookup(aLookup);
  for (TFontKerningClass* l : fClassesLeft->Items())
    for (TFontKerningClass* r : fClassesRight->Items()) {
      BuildGrid(*l, *r);
      ProcessGrid();
    }
  // Cells and nodes refer to pairs of this subtable, so they are dropped before it is let go. The
  // class lists stay filled for ClassesLeft and ClassesRight.
  fGrid->Clear();
  fSearchTree->Clear();
  fLookup = nullptr;
}

// Every combination of the two groups gets a cell, so 3 left and 4 right glyphs give 12 cells.
// Combinations the search tree does not find get no pair assigned; later steps neither count nor
// mark a cell without one.
void TAdvancedPairToClassKernConverter::BuildGrid(TFontKerningClass& aLeft, TFontKerningClass& aRight) {
  fGrid->Clear();
  fGrid->Reset();
  std::vector<TKernGridColumn*> columns;
  columns.reserve(static_cast<size_t>(aRight.Glyphs.Count()));
  for (TGlyphContainer* rightGlyph : aRight.Glyphs.Items()) columns.push_back(fGrid->AddColumn(&aRight, rightGlyph));
  for (TGlyphContainer* leftGlyph : aLeft.Glyphs.Items()) {
    TKernGridColumn* row = fGrid->AddRow(&aLeft, leftGlyph);
    for (TKernGridColumn* column : columns) {
      TKernGridCell* cell = fGrid->AddCell(row, column);
      TSearchTreeLevel2Node* node = nullptr;
      if (fSearchTree->FindPair(leftGlyph, column->Glyph, node)) {
        cell->Pair = node->Pair;
        cell->Data = node;
      }
    }
  }
}

void TAdvancedPairToClassKernConverter::CalculateReferences(TValuePairList& aList) const {
  aList.Clear();
  for (const auto& cell : fGrid->Cells())
    if (cell->Pair) aList.Reference(cell->Pair->LayersFirst(), cell->Pair->LayersSecond());
  aList.SortByCountHighToLow();
}

// Sets the mark of every cell anew, so marks from an earlier pass do not linger. Both values have
// to match; agreement on the first glyph's value alone is not enough.
void TAdvancedPairToClassKernConverter::MarkGrid(const TValuePair& aEntry) {
  for (const auto& cell : fGrid->Cells())
    cell->Marked = cell->Pair && aEntry.Value1->Matches(cell->Pair->LayersFirst()) &&
                   aEntry.Value2->Matches(cell->Pair->LayersSecond());
}

// Greedy reduction: while the total weights differ from the cell count, the lightest row or column
// is hidden. Weights are recalculated every round because hiding a line changes those that cross
// it.
void TAdvancedPairToClassKernConverter::DoAlgorithm() {
  const auto firstCode = [](const TKernGridColumn* aLine) { return aLine->Glyph ? aLine->Glyph->FirstCodePoint() : -1; };
  while (true) {
    fGrid->CalculateWeights();
    const int32_t cells = fGrid->CellCount();
    if (fGrid->TotalColWeight() == cells && fGrid->TotalRowWeight() == cells) return;
    TKernGridColumn* column = fGrid->LowestWeightCol();
    TKernGridColumn* row = fGrid->LowestWeightRow();
    // On equal weight the line whose glyph has the higher code point goes, which keeps the result
    // repeatable: row 65 against column 86 hides the column. Equal code points hide the row, and a
    // line without a glyph counts as -1.
    if (column->Weight < row->Weight || (column->Weight == row->Weight && firstCode(row) < firstCode(column)))
      fGrid->HideColumn(column);
    else
      fGrid->HideRow(row);
  }
}

// Each pass resets the grid, picks the commonest value pair and tries to cut one block for it.
// With nine pairs of one value and three of another, the nine come first and the three never
// qualify.
void TAdvancedPairToClassKernConverter::ProcessGrid() {
  TValuePairList references;
  while (true) {
    fGrid->Reset();
    CalculateReferences(references);
    // The list is sorted by count, so if the front entry has fewer than four pairs, no other entry
    // has more.
    if (references.Items().empty() || references.Items().front()->Count < 4) return;
    // A reference into the list, valid until CalculateReferences refills it in the next pass.
    const TValuePair& entry = *references.Items().front();
    MarkGrid(entry);
    DoAlgorithm();
    // Nothing visible: another pass would see the same grid.
    if (fGrid->RowCount() == 0 || fGrid->ColumnCount() == 0) return;
    BuildGroupsFromGrid(entry);
  }
}

// Replaces the block left in the grid by one pair. The values come from aEntry, which holds
// copies, because the block's own pairs are freed before the new pair is filled.
void TAdvancedPairToClassKernConverter::BuildGroupsFromGrid(const TValuePair& aEntry) {
  std::vector<TGPOSPair*> extracted;
  fGrid->ExtractPairs(extracted);
  RemoveItems(fLookup->Items(), extracted);
  fSearchTree->RemoveMarked();

  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  const auto sideClass = [&](int32_t aCount, const auto& aLines) {
    // A side with one glyph uses that glyph's class instead of a new named one, so a block of 1
    // row and 4 columns becomes a glyph-to-class pair.
    if (aCount == 1) return classes.ForceByGlyph(aLines[0]->Glyph);
    std::vector<TGlyphContainer*> glyphs;
    glyphs.reserve(static_cast<size_t>(aCount));
    // Only the first aCount lines are read, so the lines still visible have to stand at the front.
    for (int32_t i = 0; i < aCount; ++i) glyphs.push_back(aLines[static_cast<size_t>(i)]->Glyph);
    return SharedClass(glyphs, true, "PairClass");
  };
  TGlyphClass* second = sideClass(fGrid->ColumnCount(), fGrid->Columns());
  TGlyphClass* first = sideClass(fGrid->RowCount(), fGrid->Rows());
  auto* pair = new TGPOSPair(fFeatureSet, first, second);
  pair->LayersFirst().Assign(*aEntry.Value1);
  pair->LayersSecond().Assign(*aEntry.Value2);
  // The subtable takes ownership. The new pair is not entered in the search tree, so later grids
  // of this conversion do not pick it up.
  fLookup->Items().Add(pair);
}

}  // namespace vc
