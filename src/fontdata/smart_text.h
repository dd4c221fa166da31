#pragma once
// The editable sample text of the text-preview and proofing views.
//
// A smart text is a list of items: characters, glyphs addressed by their
// stable id (glyphs without a code point), line breaks, placeholders for the
// glyph a view is editing, and cleared items. It has a cursor and a
// selection, answers the keyboard and clipboard actions of a text field, and
// reads and writes a plain-text form in which a glyph given by name is
// written "/name":
//
//   "/" + name      a glyph by name; a backslash after the name ends it when
//                   anything but another "/name" follows
//   "//"            the character "/"
//   "/?"            a placeholder
//   CR LF           a line break (reading takes a line feed; other control
//                   characters are skipped)
//
// The shaping engine turns the items into positioned glyphs and links them
// both ways through TSmartTextDestination: a shaped glyph names the item it
// was shaped from (its source), an item names the glyph it produced (its
// destination). The links are many to many: the items of a ligature's
// components all have the ligature as destination, and every glyph of a
// multiple substitution names the one input item as source. Either side
// unlinks itself when it is freed, so neither is left pointing at freed
// memory.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/lists_inlinevector.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TSmartChar;
class TSmartText;

enum class TCharType {
  ctChar,         // a Unicode code point
  ctStableId,     // a glyph given by its stable id
  ctEmpty,        // a cleared item; produces nothing
  ctNewline,
  ctPlaceholder,  // stands for the view's current glyph
};

enum class TCursorAction {
  caCut,
  caCopy,
  caPaste,
  caSelectAll,
  caSelectNone,
  caLeftChar,
  caRightChar,
  caUp,
  caDown,
  caLeft,
  caRight,
  caBOL,
  caEOL,
  caHome,
  caEnd,
  caBack,
  caDelete,
};

// Gives the name of the glyph with the stable id and true, or false.
using TGetGlyphNameByStableId = std::function<bool(int64_t aStableId, std::string& aGlyphName)>;
// Gives the stable id of the glyph with the name and true, or false.
using TGetStableIdByGlyphName = std::function<bool(const std::string& aGlyphName, int64_t& aStableId)>;
// Called with the text after each edit operation.
using TSmartTextChangeEvent = std::function<void(TSmartText* aSender)>;

// One glyph shaped from an item, as ForceCharacter asks for it.
struct TSmartShapedGlyph {
  int32_t CodePoint = -1;  // the glyph's preferred code point; 0 or less: none
  int64_t StableId = 0;
  bool IsGiven = false;    // the glyph ForceCharacter was given
};

// A shaped glyph as the smart text sees it. The shaping engine's positioned
// glyph derives from it; this base keeps both sides of the links.
class TSmartTextDestination {
public:
  TSmartTextDestination() = default;
  TSmartTextDestination(const TSmartTextDestination&) = delete;
  TSmartTextDestination& operator=(const TSmartTextDestination&) = delete;
  // Clears the destination of every item pointing here and leaves the
  // source item's list.
  virtual ~TSmartTextDestination();

  // The item this glyph was shaped from, or none (a glyph the shaping
  // inserted, or one whose item was freed).
  TSmartChar* SourceItem() const { return fSourceItem; }
  // Names aItem (or none) as this glyph's source; both sides are updated.
  void SetSourceItem(TSmartChar* aItem);
  // The items whose destination this glyph is, in the order they were linked.
  const TInlineVector<TSmartChar*, 2>& DestinationItems() const { return fDestinationItems; }

  // The glyphs of this glyph's segment shaped from its source item, in
  // order, each with its preferred code point and stable id; this glyph is
  // marked IsGiven. Only called while SourceItem() is set.
  virtual std::vector<TSmartShapedGlyph> GetGlyphsOfSource() const = 0;

private:
  friend class TSmartChar;
  TSmartChar* fSourceItem = nullptr;
  TInlineVector<TSmartChar*, 2> fDestinationItems;
};

// One item of a smart text.
class TSmartChar : public TObjectEx {
public:
  TSmartChar() = default;
  TSmartChar(TCharType aCharType, int32_t aCodePoint, int64_t aStableId)
      : fCharType(aCharType), fCodePoint(aCodePoint), fStableId(aStableId) {}
  TSmartChar(const TSmartChar&) = delete;
  TSmartChar& operator=(const TSmartChar&) = delete;
  // Clears the source of every shaped glyph naming this item and leaves the
  // destination's list.
  ~TSmartChar() override;

  TCharType CharType() const { return fCharType; }
  int32_t CodePoint() const { return fCodePoint; }
  int64_t StableId() const { return fStableId; }
  // The name a glyph item was read with from the plain form; empty otherwise.
  const std::string& GlyphName() const { return fGlyphName; }
  // True exactly when the item's index lies inside its text's selection.
  bool InSelection() const { return fInSelection; }

  // The glyph shaping produced for this item, or none.
  TSmartTextDestination* Destination() const { return fDestination; }
  // Links the item to aDestination (or none); the previous destination
  // drops the item, the new one lists it.
  void SetDestination(TSmartTextDestination* aDestination);
  // The shaped glyphs that name this item as their source.
  const TInlineVector<TSmartTextDestination*, 2>& SourceOf() const { return fSourceOf; }

  // The code point for ctChar, 13 for ctNewline, 63 ("?") for the others.
  int32_t AsUCS4() const;
  // ctChar or ctStableId.
  bool IsCharacter() const { return fCharType == TCharType::ctChar || fCharType == TCharType::ctStableId; }
  // The item becomes ctEmpty.
  void Clear() { fCharType = TCharType::ctEmpty; }
  // ctStableId when aCodePoint is negative, else ctChar; both values stored.
  void Update(int32_t aCodePoint, int64_t aStableId);

private:
  friend class TSmartText;
  friend class TSmartTextDestination;

  TCharType fCharType = TCharType::ctEmpty;
  int32_t fCodePoint = -1;
  int64_t fStableId = 0;
  std::string fGlyphName;
  bool fInSelection = false;
  TSmartTextDestination* fDestination = nullptr;
  TInlineVector<TSmartTextDestination*, 2> fSourceOf;
};

// Where cut, copy and paste take their text. The user interface installs
// one over the system clipboard; without one the clipboard actions do
// nothing.
class ISmartTextClipboard {
public:
  virtual ~ISmartTextClipboard() = default;
  // The clipboard's text and true, or false when it holds none.
  virtual bool ReadText(std::string& aText) = 0;
  // Puts the text on the clipboard; false when that failed.
  virtual bool WriteText(const std::string& aText) = 0;
};

// The editable text: an owning list of items with a cursor and a selection.
class TSmartText : public TObjectEx {
public:
  static constexpr int cMaxItems = 1024;

  TSmartText() = default;
  TSmartText(const TSmartText&) = delete;
  TSmartText& operator=(const TSmartText&) = delete;
  ~TSmartText() override;

  // The clipboard of every smart text; none by default. Returns the one it
  // replaces.
  static std::shared_ptr<ISmartTextClipboard> SetClipboard(std::shared_ptr<ISmartTextClipboard> aClipboard);
  static ISmartTextClipboard* Clipboard();

  int Count() const { return static_cast<int>(fItems.size()); }
  // The item at aIndex; raises EListError outside 0 ... Count - 1.
  TSmartChar* Items(int aIndex) const;
  // The item's index, or -1 when it is not in this text.
  int IndexOf(const TSmartChar* aItem) const;

  void SetOnChange(TSmartTextChangeEvent aHandler) { fOnChange = std::move(aHandler); }
  void SetOnGetGlyphNameByStableId(TGetGlyphNameByStableId aHandler) { fOnGetGlyphNameByStableId = std::move(aHandler); }
  void SetOnGetStableIdByGlyphName(TGetStableIdByGlyphName aHandler) { fOnGetStableIdByGlyphName = std::move(aHandler); }

  // Edit operations. Each ends with one change notification.

  // Inserts a ctChar item for a code point above 0, else a ctStableId item
  // for the stable id, replacing a selection; with aMakeCurrent the cursor
  // moves past it. Returns the item, or none when the text is full.
  TSmartChar* AddCharacter(int32_t aCodePoint, int64_t aStableId, bool aMakeCurrent);
  // Insert a line break or a placeholder (as AddCharacter) and move past it.
  TSmartChar* AddNewline();
  TSmartChar* AddPlaceholder();
  // Inserts the items of a plain text at the cursor (the selection is
  // replaced by the first item). Reading stops once the text is full; any
  // bytes are safe (invalid UTF-8 reads as U+FFFD).
  void SetText(const std::string& aText);
  // The item at the cursor, when there is one, becomes ctEmpty.
  void ClearCurrentChar();
  // Updates the item at the cursor (TSmartChar::Update); at the end of the
  // text appends such an item without moving the cursor, unless the text
  // is full.
  void SetCurrentCharEx(int32_t aCodePoint, int64_t aStableId);
  // Replaces the source item of aGlyph, and every item whose destination
  // aGlyph is, by one item for each glyph shaped from that source item (the
  // preferred code point where the glyph has one, else its stable id),
  // and puts the cursor on the item for aGlyph. Returns false and changes
  // nothing when aGlyph has no source item in this text, when it reports
  // no glyphs, or when the result would exceed cMaxItems.
  bool ForceCharacter(TSmartTextDestination* aGlyph);

  // Applies a cursor action; aSelection extends the selection instead of
  // moving both ends. True when anything changed (for caCopy: when the
  // text was copied), and then the change notification fires.
  bool ChangeCurrent(TCursorAction aAction, bool aSelection);

  // The plain form of the whole text, and of the items in [aFrom, aTo)
  // (clamped to the text).
  std::string GetText() const { return TextOf(0, Count()); }
  std::string TextOf(int aFrom, int aTo) const;

  // The cursor is the selection's end; setting it collapses the selection.
  int Current() const { return fSelEnd; }
  void SetCurrent(int aValue) { SetSelStart(aValue); }
  // The item at the cursor, or none at the end of the text.
  TSmartChar* CurrentChar() const;
  // Puts the cursor on the item; an item of another text is ignored.
  void SetCurrentChar(const TSmartChar* aItem);
  int SelStart() const { return fSelStart; }
  // Clamped to 0 ... Count; sets both ends (collapses the selection).
  void SetSelStart(int aValue);
  int SelEnd() const { return fSelEnd; }
  // Clamped to 0 ... Count.
  void SetSelEnd(int aValue);
  // The number of items selected.
  int SelCount() const { return fSelEnd > fSelStart ? fSelEnd - fSelStart : fSelStart - fSelEnd; }
  // The end becomes start + aValue, clamped to 0 ... Count.
  void SetSelCount(int aValue);
  bool HasSelection() const { return fSelStart != fSelEnd; }

private:
  // Inserts a new item at the cursor after deleting a selection; none when
  // the text is full. No notification.
  TSmartChar* InsertItem(TCharType aCharType, int32_t aCodePoint, int64_t aStableId, bool aMakeCurrent);
  // Removes the selection's items; true when there were any.
  bool DeleteSelection();
  void RemoveAt(int aIndex);
  // Both ends at once, clamped; refreshes the flags.
  void SetSelection(int aStart, int aEnd);
  void UpdateSelectionFlags();
  void ReadText(const std::string& aText);
  // The name a stable-id item is written with; false when it has none that
  // reads back as the same glyph.
  bool WritableName(int64_t aStableId, std::string& aName) const;
  void Changed();

  std::vector<std::unique_ptr<TSmartChar>> fItems;
  int fSelStart = 0;
  int fSelEnd = 0;
  TSmartTextChangeEvent fOnChange;
  TGetGlyphNameByStableId fOnGetGlyphNameByStableId;
  TGetStableIdByGlyphName fOnGetStableIdByGlyphName;
};

}  // namespace vc
