#pragma once
// Result sets: the rows one overview category yields and the glyph list
// shows, one row per glyph or per character (a code point mapped to a
// glyph), with optional group captions and a caption.
//
// A set that owns its rows makes them itself (AddGlyphRow, AddCharacterRow,
// AddColorGlyphRow): rows and their row data come from one growing arena of
// the set, so that executing a category over tens of thousands of glyphs
// costs a few allocations, and freeing the set frees them all. A view
// (TVirtualResultSet, or any set made not owning) refers to rows of another
// set, which must outlive it. Row destructors touch no font object, so a
// replaced set may be freed on the collector's thread (DisposeResultSet).

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fontdata/font_data_types.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TBaseLayer;
class TCharacterContainer;
class TGlyphContainer;
class TResultSet;

// What a row refers to: a glyph, a character or a glyph in one palette entry.
class TAbstractRowData {
public:
  explicit TAbstractRowData(TGlyphContainer* aGlyph) : fGlyphContainer(aGlyph) {}
  virtual ~TAbstractRowData() = default;
  TAbstractRowData(const TAbstractRowData&) = delete;
  TAbstractRowData& operator=(const TAbstractRowData&) = delete;

  TGlyphContainer* GlyphContainer() const { return fGlyphContainer; }

  virtual bool MissingOutlines() const = 0;
  // The glyph index of a glyph row, the code point of a character row.
  virtual int32_t Id() const = 0;
  // The lowest mapped code point of a glyph row (-1 unmapped), the code point
  // of a character row.
  virtual int32_t CodePoint() const = 0;
  // A glyph row: its code points in the user's notation (unsorted) while
  // there are at most 2500, else the count and " code-points"; a character
  // row: its code point in the user's notation.
  virtual std::string CodePointsAsString() const = 0;
  virtual bool IsIncomplete() const = 0;
  // The character of a character row; null otherwise.
  virtual TCharacterContainer* CharacterContainer() const = 0;

  // Read from the glyph. The metrics are those of the default master layer
  // (advance width rounded, slanted side bearings), 0 without one.
  int32_t GlyphIndex() const;
  TGlyphType MasterOutlineType() const;
  TTagType GlyphTagType() const;
  // The tag index of an index tag, else -1.
  int32_t GlyphTagData() const;
  const std::string& Name() const;
  int32_t LSB() const;
  int32_t RSB() const;
  int32_t Width() const;
  bool HasColor() const;

  // "Glyph #<index> - <kind> - <name>": the kind of the glyph's master layer
  // for aLayer ("Empty", "Simple", "Composite", "Hybrid"), else
  // "Interpolating" when the glyph has layers and "No Layers" when not. A
  // negative index shows as nothing.
  std::string GetHint(TBaseLayer* aLayer) const;
  // CodePoint as displayable text (symbol mode shows F020..F07E as ASCII).
  std::string CodePointsAsChar(bool aSymbol) const;

private:
  TGlyphContainer* fGlyphContainer;  // not owned
};

class TRowGlyphData : public TAbstractRowData {
public:
  using TAbstractRowData::TAbstractRowData;
  bool MissingOutlines() const override;
  int32_t Id() const override;
  int32_t CodePoint() const override;
  std::string CodePointsAsString() const override;
  bool IsIncomplete() const override;
  TCharacterContainer* CharacterContainer() const override { return nullptr; }
};

class TRowCharacterData final : public TAbstractRowData {
public:
  explicit TRowCharacterData(TCharacterContainer* aCharacter);
  bool MissingOutlines() const override;
  int32_t Id() const override;
  int32_t CodePoint() const override;
  std::string CodePointsAsString() const override;
  bool IsIncomplete() const override;
  TCharacterContainer* CharacterContainer() const override { return fCharacterContainer; }

private:
  TCharacterContainer* fCharacterContainer;  // not owned
};

// A glyph drawn in one palette entry of a colour font.
class TRowColorGlyphData final : public TRowGlyphData {
public:
  TRowColorGlyphData(TGlyphContainer* aGlyph, int32_t aPaletteEntryIndex)
      : TRowGlyphData(aGlyph), fPaletteEntryIndex(aPaletteEntryIndex) {}
  int32_t PaletteEntryIndex() const { return fPaletteEntryIndex; }

private:
  int32_t fPaletteEntryIndex;
};

class TRow {
public:
  // Makes a row of the matching kind in aResultSet (appended to it); the set
  // frees it.
  static TRow* Create(TResultSet& aResultSet, TCharacterContainer* aChar);
  static TRow* Create(TResultSet& aResultSet, TGlyphContainer* aGlyph);
  static TRow* Create(TResultSet& aResultSet, TGlyphContainer* aGlyph, int32_t aPaletteEntryIndex);

  TRow(TResultSet* aResultSet, TAbstractRowData* aRowData, bool aRowDataInArena)
      : fResultSet(aResultSet), fRowData(aRowData), fRowDataInArena(aRowDataInArena) {}
  ~TRow();
  TRow(const TRow&) = delete;
  TRow& operator=(const TRow&) = delete;

  int32_t GroupId() const { return fGroupId; }
  void SetGroupId(int32_t aValue) { fGroupId = aValue; }
  TResultSet* ResultSet() const { return fResultSet; }
  TAbstractRowData* RowData() const { return fRowData; }
  // Frees the previous row data and takes aRowData over.
  void SetRowData(std::unique_ptr<TAbstractRowData> aRowData);

  int32_t GlyphIndex() const { return fRowData->GlyphIndex(); }
  int32_t Id() const { return fRowData->Id(); }
  const std::string& Name() const { return fRowData->Name(); }
  int32_t Width() const { return fRowData->Width(); }
  int32_t LSB() const { return fRowData->LSB(); }
  int32_t RSB() const { return fRowData->RSB(); }
  // The caption its result set's groups hold for its group id.
  std::string GroupName() const;

private:
  void FreeRowData();

  int32_t fGroupId = 0;
  TResultSet* fResultSet;  // not owned
  TAbstractRowData* fRowData;
  bool fRowDataInArena;
};

// (caption, group id) pairs in insertion order; an id may repeat.
class TResultSetGroups {
public:
  const std::string& Name() const { return fName; }
  void SetName(const std::string& aValue) { fName = aValue; }
  int32_t Count() const { return static_cast<int32_t>(fGroups.size()); }
  bool HasGrouping() const { return !fGroups.empty(); }
  const std::pair<std::string, int32_t>& Items(int32_t aIndex) const { return fGroups.at(static_cast<size_t>(aIndex)); }
  void Add(int32_t aIndex, const std::string& aCaption);
  // The caption of the first pair of that id; empty when none.
  std::string GetGroupCaption(int32_t aIndex) const;

private:
  std::vector<std::pair<std::string, int32_t>> fGroups;
  std::unordered_map<int32_t, size_t> fFirst;  // id -> its first pair
  std::string fName;
};

class TResultSet : public TObjectEx {
public:
  // An empty set; an owning set makes and frees its rows.
  explicit TResultSet(bool aOwns);
  ~TResultSet() override;
  TResultSet(const TResultSet&) = delete;
  TResultSet& operator=(const TResultSet&) = delete;

  bool OwnsObjects() const { return fOwns; }
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  bool ValidIndex(int32_t aIndex) const { return aIndex >= 0 && aIndex < Count(); }
  // Raises EListError outside 0 .. Count - 1.
  TRow* Items(int32_t aIndex) const;
  TRow* operator[](int32_t aIndex) const { return Items(aIndex); }
  const std::vector<TRow*>& List() const { return fItems; }
  // Room for aCount rows in all.
  void Reserve(size_t aCount) { fItems.reserve(aCount); }

  TResultSetGroups& Groups() { return fGroups; }
  const TResultSetGroups& Groups() const { return fGroups; }
  const std::string& Caption() const { return fCaption; }
  void SetCaption(const std::string& aValue) { fCaption = aValue; }

  // New rows of this set, appended (TRow::Create). A set that does not own
  // its rows still frees the rows it made.
  TRow* AddGlyphRow(TGlyphContainer* aGlyph);
  TRow* AddCharacterRow(TCharacterContainer* aChar);
  TRow* AddColorGlyphRow(TGlyphContainer* aGlyph, int32_t aPaletteEntryIndex);
  // Appends a row of another set by reference; raises EListError on an
  // owning set.
  void AddReference(TRow* aRow);

protected:
  std::vector<TRow*> fItems;

private:
  template <class D, class... A>
  TRow* MakeRow(A... aArgs);

  bool fOwns;
  TResultSetGroups fGroups;
  std::string fCaption;
  // Rows made here, and the arena they live in (made on the first row).
  std::vector<TRow*> fMade;
  std::unique_ptr<std::pmr::monotonic_buffer_resource> fArena;
};

// A set that never owns its rows: a view over the rows of another set.
class TVirtualResultSet : public TResultSet {
public:
  TVirtualResultSet() : TResultSet(false) {}
  // Refers to every row of aResultSet, in order (the same row objects).
  static std::unique_ptr<TVirtualResultSet> CreateFrom(const TResultSet& aResultSet);
  // Ascending group id; rows of one group keep their order.
  void SortByGroupId();
};

// Hands a result set no longer shown to the garbage collector, which frees
// it on its own thread (a set of 65,535 rows takes a while to free).
void DisposeResultSet(std::unique_ptr<TResultSet> aResultSet);

}  // namespace vc
