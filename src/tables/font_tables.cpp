/*
 * Holds the tables in a vector sorted by tag and derives the writing order from it on request. Add
 * finds the sorted place and rejects duplicates in one pass; the delete methods are built on the
 * extract methods. The writing order stores plain pointers and indexes, so it has to be rebuilt
 * after a change to the list.
 */
#include "tables/font_tables.h"

#include <algorithm>

#include "runtime/lists_integerlist.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

[[noreturn]] void RaiseIndexError(int aIndex) {
  throw EListError(SafeFormat("List index out of bounds (%d)", {aIndex}));
}

}  // namespace

const TPreferredTableOffsetOrderItem& TPreferredTableOffsetOrder::Get(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexError(aIndex);
  return PreferredTableOffsetOrderList[static_cast<size_t>(aIndex)];
}

TFontTable* TFontTables::Get(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexError(aIndex);
  return TheFontTables[static_cast<size_t>(aIndex)].get();
}

void TFontTables::CheckCanAdd(const TTag& aTag) const {
  if (IndexOfTag(aTag) >= 0) RaiseFontExceptionFmt("Table %s already exists!", {aTag.Raw()});
}

void TFontTables::Add(std::unique_ptr<TFontTable>&& aTable) {
  if (!aTable) throw EListError("Cannot add a null table");
  const TTag& tag = aTable->TableTag();
  // Stays at the end when no present tag is greater, which also covers the empty list.
  auto insertAt = TheFontTables.end();
  for (auto it = TheFontTables.begin(); it != TheFontTables.end(); ++it) {
    // In a sorted list an equal tag comes before any greater one, so the search can stop at the
    // first greater tag without missing a duplicate. Adding "cmap" to "GPOS", "glyf" stops at
    // "glyf" and inserts at index 1.
    if (SameTag((*it)->TableTag(), tag)) RaiseFontExceptionFmt("Table %s already exists!", {tag.Raw()});
    if (CompareTags((*it)->TableTag(), tag) > 0) {
      insertAt = it;
      break;
    }
  }
  TheFontTables.insert(insertAt, std::move(aTable));
  fPreferredTableOffsetOrder.Clear();
}

int TFontTables::IndexOfTag(const TTag& aTag) const {
  for (size_t i = 0; i < TheFontTables.size(); ++i)
    if (SameTag(TheFontTables[i]->TableTag(), aTag)) return static_cast<int>(i);
  return -1;
}

TFontTable* TFontTables::TableByName(const TTag& aTag) const {
  const int index = IndexOfTag(aTag);
  return index < 0 ? nullptr : TheFontTables[static_cast<size_t>(index)].get();
}

// The returned owner is discarded at once, which frees the table.
void TFontTables::Delete(int aIndex) { Extract(aIndex); }

std::unique_ptr<TFontTable> TFontTables::Extract(int aIndex) {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexError(aIndex);
  fPreferredTableOffsetOrder.Clear();
  std::unique_ptr<TFontTable> table = std::move(TheFontTables[static_cast<size_t>(aIndex)]);
  TheFontTables.erase(TheFontTables.begin() + aIndex);
  return table;
}

void TFontTables::DeleteTableByName(const TTag& aTag) { ExtractTableByName(aTag); }

std::unique_ptr<TFontTable> TFontTables::ExtractTableByName(const TTag& aTag) {
  const int index = IndexOfTag(aTag);
  return index < 0 ? nullptr : Extract(index);
}

void TFontTables::RemoveEmptyTables() {
  fPreferredTableOffsetOrder.Clear();
  // Parts go first, because losing them can make a table empty and due for removal in the next
  // step.
  for (auto& table : TheFontTables) table->RemoveEmptyParts();
  std::erase_if(TheFontTables, [](const std::unique_ptr<TFontTable>& t) { return t->IsEmpty(); });
}

void TFontTables::Clear() {
  fPreferredTableOffsetOrder.Clear();
  TheFontTables.clear();
}

void TFontTables::InitialisePreferredTableOffsetOrder(
    const std::vector<std::string>& aPreferredTableOffsetOrderStringList) {
  fPreferredTableOffsetOrder.Clear();
  // The slot is stored in 16 bits, so a larger index would be cut off.
  if (TheFontTables.size() > 0xFFFF)
    throw EWriteException(SafeFormat("Too many tables for a table directory (%d)", {Count()}));
  std::vector<bool> placed(TheFontTables.size(), false);
  auto place = [&](size_t i) {
    placed[i] = true;
    fPreferredTableOffsetOrder.Add({TheFontTables[i].get(), static_cast<uint16_t>(i)});
  };
  // With "cmap", "glyf", "head" in slots 0, 1, 2 and the list "head", "glyf", the order becomes
  // slots 2, 1, 0. The placed flags keep a repeated entry from adding a table twice.
  for (const std::string& entry : aPreferredTableOffsetOrderStringList)
    for (size_t i = 0; i < TheFontTables.size(); ++i)
      if (!placed[i] && TagToString(TheFontTables[i]->TableTag()) == entry) place(i);
  for (size_t i = 0; i < TheFontTables.size(); ++i)
    if (!placed[i]) place(i);
}

}  // namespace vc
