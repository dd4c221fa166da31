#pragma once
// The sfnt table objects of one font file while it is read or written.
//
// The importer adds one table object per table-directory entry and looks
// tables up by tag; the exporter adds every table it builds, asks for the
// writing order and writes the table directory in container order. The
// container owns its tables and keeps them sorted by tag as the table
// directory wants them: padded tags compared as big-endian numbers, so
// capitals sort before lower case ("GPOS" < "OS/2" < "cmap" < "glyf").
//
// The writing order is a snapshot: it names tables by plain pointer and by
// their directory slot, so every change of the table list (Add, Delete,
// Extract, RemoveEmptyTables, Clear) empties it, and the exporter rebuilds
// it right before use.

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/table_base.h"

namespace vc {

// One position of the writing order.
struct TPreferredTableOffsetOrderItem {
  // The table written at this position; owned by the container.
  TFontTable* FontTable = nullptr;
  // The table's index in the container when the order was built: the slot
  // of its record in the table directory.
  uint16_t OffsetTableIndex = 0;
};

// The order in which the tables' data is laid out in the file.
class TPreferredTableOffsetOrder {
 public:
  int Count() const { return static_cast<int>(PreferredTableOffsetOrderList.size()); }
  // Raises EListError outside 0 .. Count - 1.
  const TPreferredTableOffsetOrderItem& Get(int aIndex) const;
  void Add(const TPreferredTableOffsetOrderItem& aItem) { PreferredTableOffsetOrderList.push_back(aItem); }
  void Clear() { PreferredTableOffsetOrderList.clear(); }

  std::vector<TPreferredTableOffsetOrderItem> PreferredTableOffsetOrderList;
};

class TFontTables {
 public:
  TFontTables() = default;
  TFontTables(const TFontTables&) = delete;
  TFontTables& operator=(const TFontTables&) = delete;

  int Count() const { return static_cast<int>(TheFontTables.size()); }
  // The table at aIndex, still owned by the container. Raises EListError
  // outside 0 .. Count - 1.
  TFontTable* Get(int aIndex) const;

  // Takes the table and inserts it at its sorted place. Raises FontException
  // "Table <tag> already exists!" when a table of the same (blank-padded) tag
  // is present, or EListError for a null table; aTable is then left with the
  // caller and the container is unchanged.
  void Add(std::unique_ptr<TFontTable>&& aTable);
  // The same for a table of a derived class: the pointer moves only once the
  // table is accepted, so a refused table stays with the caller here too.
  template <class T>
  requires(std::derived_from<T, TFontTable> && !std::same_as<T, TFontTable>) void Add(std::unique_ptr<T>&& aTable) {
    if (aTable) CheckCanAdd(aTable->TableTag());
    std::unique_ptr<TFontTable> table(std::move(aTable));
    Add(std::move(table));
  }
  // The table whose tag is the same as aTag once both are padded with
  // blanks ("cvt" finds "cvt "); null when there is none.
  TFontTable* TableByName(const TTag& aTag) const;
  // The index of that table; -1 when there is none.
  int IndexOfTag(const TTag& aTag) const;

  // Frees the table at aIndex. Raises EListError outside 0 .. Count - 1.
  void Delete(int aIndex);
  // Removes the table at aIndex and hands it over. Raises EListError outside
  // 0 .. Count - 1.
  std::unique_ptr<TFontTable> Extract(int aIndex);
  // Frees the table of that tag; does nothing when there is none.
  void DeleteTableByName(const TTag& aTag);
  // Removes the table of that tag and hands it over; null (and nothing
  // changed) when there is none.
  std::unique_ptr<TFontTable> ExtractTableByName(const TTag& aTag);
  // Lets every table drop its empty parts, then frees every table that is
  // empty.
  void RemoveEmptyTables();
  // Frees every table.
  void Clear();

  // Rebuilds the writing order: first the tables named by the list, in list
  // order (an entry names a table when it equals the table's four-character
  // tag exactly, so "cvt" names no table; a table is placed once, at its
  // first entry; entries naming no table are skipped), then every other
  // table in container order. Raises EWriteException when the container
  // holds more tables than a table directory can name (65,535).
  void InitialisePreferredTableOffsetOrder(const std::vector<std::string>& aPreferredTableOffsetOrderStringList);
  const TPreferredTableOffsetOrder& PreferredTableOffsetOrder() const { return fPreferredTableOffsetOrder; }

 private:
  // Raises the duplicate error of Add when a table of aTag is present.
  void CheckCanAdd(const TTag& aTag) const;

  std::vector<std::unique_ptr<TFontTable>> TheFontTables;
  TPreferredTableOffsetOrder fPreferredTableOffsetOrder;
};

}  // namespace vc
