#pragma once
// Sfnt tables a font keeps as raw bytes from import through project files
// to export: the TrueType hinting tables (`cvt `, `fpgm`, `prep`) and the
// tables the program does not model (`BASE`, `MATH`, `EBDT`, ...).
//
// TTableStream is a TStreamTable with an extended form for project files
// (an int32 byte count, then the bytes); TTableHinting and TTableUnknown
// are its two kinds, held by the font container in THintingTables and
// TUnknownTables. A list's stream form is an int32 version (2), an int32
// count, then per table its four-byte tag and its extended form; version 1
// holds no tables. Integers are little-endian.
//
// Project files are untrusted: counts and byte counts are checked against
// the stream before anything is allocated (EReadException), and a list
// that cannot be read whole adds no table.

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/table_base.h"

namespace vc {

class TTableStream : public TStreamTable {
public:
  // Any tag (its first four characters); no bytes.
  explicit TTableStream(const TTag& aTag) : TStreamTable(aTag) {}

  // Empties the table, then reads an int32 byte count and that many bytes.
  // Raises EReadException for a negative count or one beyond the stream;
  // the table is left empty then.
  void LoadFromStreamEx(TStream& aStream);
  // The int32 byte count, then the bytes. Raises EWriteException, writing
  // nothing, for a table of more than 2^31 - 1 bytes.
  void SaveToStreamEx(TStream& aStream) const;
};

// A TrueType hinting table: `cvt `, `fpgm` or `prep`.
class TTableHinting : public TTableStream {
public:
  using TTableStream::TTableStream;
};

// A table the program keeps without interpreting it.
class TTableUnknown : public TTableStream {
public:
  using TTableStream::TTableStream;
};

// An owning list of raw tables of kind T, in the order added.
template <class T>
class TRawTableList : public TObjectEx {
public:
  int Count() const { return static_cast<int>(fItems.size()); }
  // Raises EListError outside 0 .. Count - 1.
  T& Items(int aIndex) const;
  T& operator[](int aIndex) const { return Items(aIndex); }
  void Clear() { fItems.clear(); }
  // Appends aTable and returns it.
  T* Add(std::unique_ptr<T> aTable);
  // Appends a new table with aSource's tag and a copy of its bytes.
  T* AddTableCopy(const TFontTable& aSource);
  // Clears, then copies every table of aSource in order.
  void Assign(const TRawTableList& aSource);
  // The first table whose tag is aTag; null when there is none.
  T* TableByTag(const TTag& aTag) const;

  // Appends the tables of a list stream (see the unit's comment); the list
  // is not cleared first. Raises EReadException, appending nothing, when
  // the stream is damaged.
  void LoadFromStream(TStream& aStream);
  // Version 2, the count, then every table. Raises EWriteException,
  // writing nothing, when a table is too large for its byte count.
  void SaveToStream(TStream& aStream) const;

protected:
  std::vector<std::unique_ptr<T>> fItems;
};

class THintingTables : public TRawTableList<TTableHinting> {};

class TUnknownTables : public TRawTableList<TTableUnknown> {
public:
  // Removes and frees every table tagged aTag.
  void RemoveTable(const TTag& aTag);
  // Removes every table and the bound glyph order.
  void Clear() {
    TRawTableList::Clear();
    fGlyphOrder.clear();
  }

  // The glyphs the tables' glyph ids name, by stable id: glyph id g of a
  // table is the glyph GlyphOrder()[g] (an id no glyph holds once that
  // glyph is deleted). Empty: the ids follow the font's glyph order as it
  // is. The font binds the order when it reads its glyphs and tables
  // (kept_table_order.h), so sorting, inserting or deleting glyphs later
  // changes no table byte; exports and project saves renumber the ids to
  // the order they write. Not part of the stream form.
  const std::vector<int64_t>& GlyphOrder() const { return fGlyphOrder; }
  void SetGlyphOrder(std::vector<int64_t> aOrder) { fGlyphOrder = std::move(aOrder); }

private:
  std::vector<int64_t> fGlyphOrder;
};

extern template class TRawTableList<TTableHinting>;
extern template class TRawTableList<TTableUnknown>;

}  // namespace vc
