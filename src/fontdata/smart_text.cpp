/*
 * Keeps an editable sequence of characters, glyph references, newlines and placeholders, with a
 * selection whose moving end is the caret. Edits go through InsertItem, DeleteSelection and
 * RemoveAt, and public operations report them with Changed() once they are finished. ReadText and
 * TextOf convert between the items and a plain text in which "/name" stands for a glyph; the
 * clipboard uses the same form. Items and destination glyphs point at each other, and both sides
 * unlink themselves when destroyed, so either may go first.
 */
#include "fontdata/smart_text.h"

#include <algorithm>

#include "runtime/lists_integerlist.h"
#include "runtime/utils_textconv.h"

namespace vc {

namespace {

template <class T>
void EraseValue(TInlineVector<T*, 2>& aList, T* aValue) {
  auto it = std::find(aList.begin(), aList.end(), aValue);
  if (it != aList.end()) aList.erase(it);
}

// A function-local static exists from its first use, so the slot does not depend on the
// initialisation order of other units. It holds null until SetClipboard is called.
std::shared_ptr<ISmartTextClipboard>& ClipboardSlot() {
  static std::shared_ptr<ISmartTextClipboard> slot;
  return slot;
}

// A glyph name reads back from "/name" when it is not empty, holds only the
// characters 0021 to 007E without "/" and backslash, and does not start with
// "?" ("/?" is a placeholder).
bool NameReadsBack(const std::string& aName) {
  if (aName.empty() || aName[0] == '?') return false;
  for (const char c : aName) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x21 || u > 0x7E || c == '/' || c == '\\') return false;
  }
  return true;
}

// Accepts "?" as well: ReadText handles a leading one before it starts collecting a name, so here
// it can only be a later character.
bool IsNameChar(char32_t aChar) { return aChar >= 0x21 && aChar <= 0x7E && aChar != '\\' && aChar != '/'; }

}  // namespace

// ---- TSmartTextDestination ----

TSmartTextDestination::~TSmartTextDestination() {
  SetSourceItem(nullptr);
  // Writes the pointer directly instead of calling SetDestination(nullptr), which would erase from
  // the very list this loop walks.
  for (TSmartChar* item : fDestinationItems) item->fDestination = nullptr;
}

// Keeps both directions in step: a glyph stands in fSourceOf of exactly the item it names as
// source. The early return prevents a second entry when the same item is set again.
void TSmartTextDestination::SetSourceItem(TSmartChar* aItem) {
  if (aItem == fSourceItem) return;
  if (fSourceItem) EraseValue(fSourceItem->fSourceOf, this);
  fSourceItem = aItem;
  if (aItem) aItem->fSourceOf.push_back(this);
}

// ---- TSmartChar ----

TSmartChar::~TSmartChar() {
  // Leaves the destination's list before the memory goes away; the glyphs that use this item as
  // their source then lose it.
  SetDestination(nullptr);
  for (TSmartTextDestination* glyph : fSourceOf) glyph->fSourceItem = nullptr;
}

void TSmartChar::SetDestination(TSmartTextDestination* aDestination) {
  if (aDestination == fDestination) return;
  if (fDestination) EraseValue(fDestination->fDestinationItems, this);
  fDestination = aDestination;
  if (aDestination) aDestination->fDestinationItems.push_back(this);
}

int32_t TSmartChar::AsUCS4() const {
  switch (fCharType) {
    case TCharType::ctChar: return fCodePoint;
    case TCharType::ctNewline: return 13;
    default: return 63;
  }
}

void TSmartChar::Update(int32_t aCodePoint, int64_t aStableId) {
  // The sign alone decides the type, so code point 0 becomes a character here, whereas
  // AddCharacter treats it as a stable-id item.
  fCharType = aCodePoint < 0 ? TCharType::ctStableId : TCharType::ctChar;
  fCodePoint = aCodePoint;
  fStableId = aStableId;
}

// ---- TSmartText ----

TSmartText::~TSmartText() = default;

std::shared_ptr<ISmartTextClipboard> TSmartText::SetClipboard(std::shared_ptr<ISmartTextClipboard> aClipboard) {
  // After the swap the parameter holds the former clipboard, which goes back to the caller so that
  // it can be restored later.
  std::swap(ClipboardSlot(), aClipboard);
  return aClipboard;
}

ISmartTextClipboard* TSmartText::Clipboard() { return ClipboardSlot().get(); }

TSmartChar* TSmartText::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EListError("List index out of bounds (" + std::to_string(aIndex) + ")");
  return fItems[static_cast<size_t>(aIndex)].get();
}

int TSmartText::IndexOf(const TSmartChar* aItem) const {
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i].get() == aItem) return static_cast<int>(i);
  return -1;
}

void TSmartText::Changed() {
  if (fOnChange) fOnChange(this);
}

void TSmartText::UpdateSelectionFlags() {
  // The selection may run backwards, so the ends are ordered first. The upper end is exclusive:
  // start 4 and end 1 flag items 1, 2 and 3.
  const int lo = std::min(fSelStart, fSelEnd), hi = std::max(fSelStart, fSelEnd);
  for (int i = 0; i < Count(); ++i) fItems[static_cast<size_t>(i)]->fInSelection = i >= lo && i < hi;
}

// Both ends may equal Count(), the position behind the last item. The flags are recomputed even
// when the ends stay the same, because the items beneath them may have changed.
void TSmartText::SetSelection(int aStart, int aEnd) {
  fSelStart = std::clamp(aStart, 0, Count());
  fSelEnd = std::clamp(aEnd, 0, Count());
  UpdateSelectionFlags();
}

void TSmartText::SetSelStart(int aValue) { SetSelection(aValue, aValue); }

void TSmartText::SetSelEnd(int aValue) { SetSelection(fSelStart, aValue); }

void TSmartText::SetSelCount(int aValue) {
  // Added in 64 bits so that a huge count cannot overflow before it is clamped. A negative count
  // selects backwards: start 3 with -2 ends at 1.
  const int64_t end = static_cast<int64_t>(fSelStart) + aValue;
  SetSelection(fSelStart, static_cast<int>(std::clamp<int64_t>(end, 0, Count())));
}

// The caret is the selection's end, and behind the last item there is no current character.
TSmartChar* TSmartText::CurrentChar() const { return fSelEnd < Count() ? fItems[static_cast<size_t>(fSelEnd)].get() : nullptr; }

void TSmartText::SetCurrentChar(const TSmartChar* aItem) {
  const int index = IndexOf(aItem);
  if (index >= 0) SetSelStart(index);
}

// Frees the item, which unlinks it from its glyphs, but leaves the selection alone. Callers pass a
// valid index and set the selection afterwards.
void TSmartText::RemoveAt(int aIndex) { fItems.erase(fItems.begin() + aIndex); }

bool TSmartText::DeleteSelection() {
  if (!HasSelection()) return false;
  const int lo = std::min(fSelStart, fSelEnd), hi = std::max(fSelStart, fSelEnd);
  fItems.erase(fItems.begin() + lo, fItems.begin() + hi);
  SetSelection(lo, lo);
  return true;
}

// Replaces the selection, if there is one, and does not notify, so that a caller can insert many
// items and report once. Null means that the text is full.
TSmartChar* TSmartText::InsertItem(TCharType aCharType, int32_t aCodePoint, int64_t aStableId, bool aMakeCurrent) {
  DeleteSelection();
  if (Count() >= cMaxItems) return nullptr;
  auto item = std::make_unique<TSmartChar>(aCharType, aCodePoint, aStableId);
  TSmartChar* result = item.get();
  fItems.insert(fItems.begin() + fSelEnd, std::move(item));
  // With the caret at 2 the new item gets index 2; the caret then moves to 3, or stays at 2 and so
  // stands on the new item. The call is needed in both cases to refresh the selection flags.
  SetSelStart(aMakeCurrent ? fSelEnd + 1 : fSelEnd);
  return result;
}

TSmartChar* TSmartText::AddCharacter(int32_t aCodePoint, int64_t aStableId, bool aMakeCurrent) {
  TSmartChar* item = aCodePoint > 0 ? InsertItem(TCharType::ctChar, aCodePoint, aStableId, aMakeCurrent)
                                    : InsertItem(TCharType::ctStableId, -1, aStableId, aMakeCurrent);
  // Sent even when the text was full and the item is null.
  Changed();
  return item;
}

TSmartChar* TSmartText::AddNewline() {
  TSmartChar* item = InsertItem(TCharType::ctNewline, -1, 0, true);
  Changed();
  return item;
}

TSmartChar* TSmartText::AddPlaceholder() {
  TSmartChar* item = InsertItem(TCharType::ctPlaceholder, -1, 0, true);
  Changed();
  return item;
}

void TSmartText::ClearCurrentChar() {
  if (TSmartChar* item = CurrentChar()) item->Clear();
  Changed();
}

void TSmartText::SetCurrentCharEx(int32_t aCodePoint, int64_t aStableId) {
  // Overwrites the item at the caret. At the end of the text a new item is appended and the caret
  // is not moved, so it then stands on that item.
  if (TSmartChar* item = CurrentChar()) {
    item->Update(aCodePoint, aStableId);
  } else if (Count() < cMaxItems) {
    auto added = std::make_unique<TSmartChar>();
    added->Update(aCodePoint, aStableId);
    fItems.push_back(std::move(added));
    UpdateSelectionFlags();
  }
  Changed();
}

void TSmartText::SetText(const std::string& aText) {
  // Inserts at the caret in place of the selection; items outside the selection stay.
  ReadText(aText);
  Changed();
}

// Reads the form TextOf writes: "A/alpha B" gives the character A, the glyph "alpha" and the
// character B, the blank being used up as the end of the name. "//" is a slash and "/?" a
// placeholder.
void TSmartText::ReadText(const std::string& aText) {
  const std::string_view text(aText);
  size_t pos = 0;
  // Reads the code point at aAt into aChar and returns the position after
  // it; false at the end.
  auto peek = [&](size_t aAt, char32_t& aChar, size_t& aNext) {
    if (aAt >= text.size()) return false;
    aNext = aAt;
    aChar = Utf8NextCodePoint(text, aNext);
    return true;
  };
  // A full text with a selection still has room, because the first insertion deletes the
  // selection.
  auto full = [&] { return Count() >= cMaxItems && !HasSelection(); };
  auto insertChar = [&](char32_t aChar) { InsertItem(TCharType::ctChar, static_cast<int32_t>(aChar), 0, true); };
  auto insertGlyph = [&](const std::string& aName) {
    int64_t stableId = 0;
    // A name the handler cannot resolve, or a missing handler, inserts nothing; the main loop goes
    // on behind the name.
    if (!fOnGetStableIdByGlyphName || !fOnGetStableIdByGlyphName(aName, stableId)) return;
    if (TSmartChar* item = InsertItem(TCharType::ctStableId, -1, stableId, true)) item->fGlyphName = aName;
  };

  char32_t c = 0;
  size_t next = 0;
  while (!full() && peek(pos, c, next)) {
    if (c == '\n') {
      InsertItem(TCharType::ctNewline, -1, 0, true);
      pos = next;
      continue;
    }
    // Other control characters are dropped, so the "\r\n" written by TextOf comes back as a single
    // newline item.
    if (c < 0x20) {
      pos = next;
      continue;
    }
    if (c != '/') {
      insertChar(c);
      pos = next;
      continue;
    }
    // A reference: "/" and what follows.
    pos = next;
    if (!peek(pos, c, next)) break;  // open at the end: nothing
    if (c == '/') {
      insertChar('/');
      pos = next;
      continue;
    }
    if (c == '?') {
      InsertItem(TCharType::ctPlaceholder, -1, 0, true);
      pos = next;
      continue;
    }
    std::string name;
    while (IsNameChar(c)) {
      name += static_cast<char>(c);
      pos = next;
      if (!peek(pos, c, next)) return;  // open at the end: nothing
    }
    // c ends the reference and lies at pos.
    if (c == '\n') {
      insertChar('/');
      if (!full()) InsertItem(TCharType::ctNewline, -1, 0, true);
      pos = next;
    } else if (name.empty()) {
      // Whatever follows a lone "/" is read again as text.
      insertChar('/');
    } else {
      // Any other character that ends the name, for instance a non-ASCII letter, stays at pos and
      // is read as ordinary text in the next round.
      insertGlyph(name);
      // A "/" starts the next reference; blank and backslash are consumed.
      if (c == ' ' || c == '\\') pos = next;
    }
  }
}

// Requires a name that ReadText would accept again. On false aName may still hold a rejected name
// and must not be used.
bool TSmartText::WritableName(int64_t aStableId, std::string& aName) const {
  aName.clear();
  return fOnGetGlyphNameByStableId && fOnGetGlyphNameByStableId(aStableId, aName) && NameReadsBack(aName);
}

// pending means that the last thing written was a glyph name still open at its end. Two glyphs
// followed by B give "/alpha/beta\B": the second slash closes the first name, the backslash the
// second.
std::string TSmartText::TextOf(int aFrom, int aTo) const {
  const int from = std::clamp(aFrom, 0, Count()), to = std::clamp(aTo, 0, Count());
  std::string out;
  std::string name;
  bool pending = false;
  for (int i = from; i < to; ++i) {
    const TSmartChar& item = *fItems[static_cast<size_t>(i)];
    if (item.fCharType == TCharType::ctStableId && WritableName(item.fStableId, name)) {
      out += '/';
      out += name;
      pending = true;
      continue;
    }
    if (pending) out += '\\';
    pending = false;
    switch (item.fCharType) {
      case TCharType::ctChar:
        if (item.fCodePoint == '/') out += "//";
        else if (item.fCodePoint >= 0) out += Utf8OfCodePoint(static_cast<char32_t>(item.fCodePoint));
        break;
      // A glyph without a usable name is written as a question mark and reads back as that
      // character, not as the glyph.
      case TCharType::ctStableId: out += '?'; break;
      case TCharType::ctNewline: out += "\r\n"; break;
      case TCharType::ctPlaceholder: out += "/?"; break;
      case TCharType::ctEmpty: break;
    }
  }
  // ReadText ignores a reference left open at the end of the text, so the last name has to be
  // closed as well.
  if (pending) out += '\\';
  return out;
}

// Replaces the source item, and the items whose destination is aGlyph, with the glyphs shaped from
// that source. The early returns leave the text untouched and send no notification.
bool TSmartText::ForceCharacter(TSmartTextDestination* aGlyph) {
  if (!aGlyph || !aGlyph->SourceItem()) return false;
  TSmartChar* source = aGlyph->SourceItem();
  const int sourceIndex = IndexOf(source);
  if (sourceIndex < 0) return false;
  // Fetched before the removal, which clears the glyph's link to its source.
  const std::vector<TSmartShapedGlyph> glyphs = aGlyph->GetGlyphsOfSource();
  if (glyphs.empty()) return false;

  std::vector<int> removed;
  for (int i = 0; i < Count(); ++i)
    if (i == sourceIndex || fItems[static_cast<size_t>(i)]->fDestination == aGlyph) removed.push_back(i);
  if (Count() - static_cast<int>(removed.size()) + static_cast<int>(glyphs.size()) > cMaxItems) return false;

  // The index shifts down by the removed items in front of it: with 2 and 4 removed and the source
  // at 4, insertion starts at 3. Removal then runs from the back so that the remaining indices
  // stay correct.
  const int at = sourceIndex - static_cast<int>(std::count_if(removed.begin(), removed.end(), [&](int i) { return i < sourceIndex; }));
  // Removing the items frees them, which unlinks aGlyph; it stays valid.
  for (auto it = removed.rbegin(); it != removed.rend(); ++it) RemoveAt(*it);
  // Collapses the selection, so the insertions below have nothing to delete.
  SetSelStart(at);
  int given = at;
  for (const TSmartShapedGlyph& glyph : glyphs) {
    if (glyph.IsGiven) given = fSelEnd;
    if (glyph.CodePoint > 0) InsertItem(TCharType::ctChar, glyph.CodePoint, glyph.StableId, true);
    else InsertItem(TCharType::ctStableId, -1, glyph.StableId, true);
  }
  // The caret ends on the glyph marked as given, or on the first new item when none is marked.
  SetSelStart(given);
  Changed();
  return true;
}

// Performs one cursor or editing command and notifies at most once, at the end. The result tells
// whether the text or the selection changed.
bool TSmartText::ChangeCurrent(TCursorAction aAction, bool aSelection) {
  const int oldStart = fSelStart, oldEnd = fSelEnd;
  bool acted = false;
  auto moveTo = [&](int aPos) {
    if (aSelection) SetSelEnd(aPos);
    else SetSelStart(aPos);
  };
  const int cur = fSelEnd;
  const int count = Count();
  switch (aAction) {
    case TCursorAction::caCut:
    case TCursorAction::caCopy: {
      ISmartTextClipboard* clipboard = Clipboard();
      // Cutting deletes only after the clipboard has accepted the text, so a failed write loses
      // nothing.
      if (HasSelection() && clipboard &&
          clipboard->WriteText(TextOf(std::min(fSelStart, fSelEnd), std::max(fSelStart, fSelEnd)))) {
        if (aAction == TCursorAction::caCut) DeleteSelection();
        acted = true;
      }
      break;
    }
    case TCursorAction::caPaste: {
      ISmartTextClipboard* clipboard = Clipboard();
      std::string text;
      if (clipboard && clipboard->ReadText(text) && !text.empty()) {
        DeleteSelection();
        // ReadText rather than SetText, which would send a notification of its own.
        ReadText(text);
        acted = true;
      }
      break;
    }
    case TCursorAction::caSelectAll: SetSelection(0, count); break;
    case TCursorAction::caSelectNone: SetSelection(0, 0); break;
    case TCursorAction::caLeftChar:
      if (cur >= count) {
        moveTo(0);
      } else {
        // Skips items that are not characters; when none is left on this side, the caret stays
        // where it is.
        for (int i = cur - 1; i >= 0; --i)
          if (fItems[static_cast<size_t>(i)]->IsCharacter()) {
            moveTo(i);
            break;
          }
      }
      break;
    case TCursorAction::caRightChar:
      if (cur >= count) {
        moveTo(0);
      } else {
        for (int i = cur + 1; i < count; ++i)
          if (fItems[static_cast<size_t>(i)]->IsCharacter()) {
            moveTo(i);
            break;
          }
      }
      break;
    case TCursorAction::caUp:
    case TCursorAction::caHome: moveTo(0); break;
    case TCursorAction::caDown:
    case TCursorAction::caEnd: moveTo(count); break;
    case TCursorAction::caLeft:
      if (cur > 0) moveTo(cur - 1);
      break;
    case TCursorAction::caRight:
      if (cur < count) moveTo(cur + 1);
      break;
    case TCursorAction::caBOL: {
      int pos = 0;
      // Starts in front of the caret, so a caret on a newline belongs to the line which that
      // newline ends. For a, newline, b, c with the caret at 3, the newline at 1 gives position 2.
      for (int i = std::min(cur, count) - 1; i >= 0; --i)
        if (fItems[static_cast<size_t>(i)]->fCharType == TCharType::ctNewline) {
          pos = i + 1;
          break;
        }
      moveTo(pos);
      break;
    }
    case TCursorAction::caEOL: {
      int pos = count;
      for (int i = cur; i < count; ++i)
        if (fItems[static_cast<size_t>(i)]->fCharType == TCharType::ctNewline) {
          pos = i;
          break;
        }
      moveTo(pos);
      break;
    }
    case TCursorAction::caBack:
      if (DeleteSelection()) {
        acted = true;
      } else if (cur > 0) {
        RemoveAt(cur - 1);
        SetSelStart(cur - 1);
        acted = true;
      }
      break;
    case TCursorAction::caDelete:
      if (DeleteSelection()) {
        acted = true;
      } else if (cur < count) {
        RemoveAt(cur);
        // The caret keeps its position, but the call refreshes the flags after the items have
        // moved up.
        SetSelStart(cur);
        acted = true;
      }
      break;
  }
  // acted is needed besides the comparison: deleting the item at the caret changes the text while
  // both ends stay the same.
  const bool changed = acted || fSelStart != oldStart || fSelEnd != oldEnd;
  if (changed) Changed();
  return changed;
}

}  // namespace vc
