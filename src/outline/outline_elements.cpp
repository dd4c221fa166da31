/*
 * Holds the ordered elements of an outline, which the list owns, and edits, copies, streams and
 * hit tests them. Additions and removals report through Changed, which marks the derived contour
 * and component lists stale and then fires OnChange; the derived lists are rebuilt when next asked
 * for. They point into the elements, so they must not be used past an edit. Whole-list reads into
 * a list with elements or a listener fill a scratch list first and hand it over with TakeOver, so
 * a failed read keeps the old elements. Placing a component by name goes through the owner's glyph
 * and font, which refuses glyphs that would contain themselves.
 */
#include "outline/outline_elements.h"

#include <algorithm>

#include "fontdata/font_stream_helpers.h"
#include "geometry/coordinate_list.h"
#include "outline/outline_base.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

// Frees the decomposition caches of every element when it goes out of scope.
class TDecompositionBracket {
public:
  // Components decompose once here and then answer the tests inside the bracket from that cache;
  // paths inherit the empty BuildDecomposed.
  explicit TDecompositionBracket(TOutlineElements& aList) : fList(aList) {
    for (const auto& e : fList) e->BuildDecomposed();
  }
  ~TDecompositionBracket() {
    for (const auto& e : fList) e->FreeDecomposed();
  }
  TDecompositionBracket(const TDecompositionBracket&) = delete;
  TDecompositionBracket& operator=(const TDecompositionBracket&) = delete;

private:
  TOutlineElements& fList;
};

[[noreturn]] void RaiseListIndex(int32_t aIndex) {
  throw EListError(Format("List index out of bounds (%d)", {aIndex}));
}

}  // namespace

// Refuses a placement that would close a cycle: if the owner has index 5, a candidate that uses
// glyph 5 is rejected, and so is the owner itself. Without an owner there is no cycle to close, so
// a non-null candidate passes.
bool MayPlaceGlyph(const IComponentGlyph* aOwner, const IComponentGlyph* aCandidate) {
  if (!aCandidate) return false;
  if (!aOwner) return true;
  return aCandidate != aOwner && !aCandidate->UsesGlyph(aOwner->GlyphIndex());
}

namespace {
// One pointer per thread, so a capture set on one thread is not seen by loads on another.
thread_local TDeferredLoadCapture* tDeferredLoadCapture = nullptr;
}  // namespace

TDeferredLoadCapture* ActiveDeferredLoadCapture() { return tDeferredLoadCapture; }

// Remembers the capture that was active, so scopes can nest. They have to end in reverse order on
// the thread that made them, and aCapture must outlive its scope because only its address is kept.
TDeferredLoadScope::TDeferredLoadScope(TDeferredLoadCapture& aCapture) : fPrevious(tDeferredLoadCapture) {
  tDeferredLoadCapture = &aCapture;
}

TDeferredLoadScope::~TDeferredLoadScope() { tDeferredLoadCapture = fPrevious; }

TOutlineElements::TOutlineElements(TObjectEx* aParent) : fParent(aParent), fOutlineContours(false) {}

// With the owner known at construction, Owner() needs no cast; the constructor that takes only a
// TObjectEx leaves it to be found on each call.
TOutlineElements::TOutlineElements(TOutlineBase* aParent)
    : fParent(aParent), fOwner(aParent), fOutlineContours(false) {}

TOutlineElements::TOutlineElements(TObjectEx* aParent, IOutlineElementsOwner* aOwner)
    : fParent(aParent), fOwner(aOwner), fOutlineContours(false) {}

// The derived lists go first because they point at contours and members that the elements own.
// OnChange is dropped before the elements are freed, so their destruction cannot reach the
// handler.
TOutlineElements::~TOutlineElements() {
  fOutlineContours.Clear();
  fOutlineComponents.Clear();
  OnChange = nullptr;
  fItems.clear();
}

TOutlineElement* TOutlineElements::Items(int32_t aIndex) const {
  if (!ValidIndex(aIndex)) RaiseListIndex(aIndex);
  return fItems[static_cast<size_t>(aIndex)].get();
}

// Falls back to a cast of the parent; a null parent, or one that is not an owner, raises
// EInvalidCast. ListGlyph, ListFont and GetBaseLayer raise the same way since they go through
// here.
IOutlineElementsOwner& TOutlineElements::Owner() const {
  if (fOwner) return *fOwner;
  auto* owner = dynamic_cast<IOutlineElementsOwner*>(fParent);
  if (!owner) throw EInvalidCast("Invalid class typecast");
  return *owner;
}

TBaseLayer* TOutlineElements::GetBaseLayer() const { return Owner().GetBaseLayer(); }
IComponentGlyph* TOutlineElements::ListGlyph() const { return Owner().ElementsGlyph(); }

IComponentFont* TOutlineElements::ListFont() const {
  IComponentGlyph* glyph = ListGlyph();
  return glyph ? glyph->ComponentFont() : nullptr;
}

// The stale mark comes before the handler, so a handler that asks for OutlineContours gets a
// rebuilt list.
void TOutlineElements::Changed() {
  fListsValid = false;
  if (OnChange) OnChange(*this);
}

// The valid flag is set last: if a rebuild raises half way, the lists stay stale and the next call
// starts over.
void TOutlineElements::UpdateLists() {
  if (fListsValid) return;
  fOutlineContours.Clear();
  fOutlineComponents.Clear();
  // Each list grows once: an element is a path or a component.
  int32_t paths = 0;
  for (const auto& e : fItems)
    if (e->AsPath()) ++paths;
  fOutlineContours.Reserve(paths);
  fOutlineComponents.Reserve(Count() - paths);
  for (const auto& e : fItems) {
    if (TOutlinePath* p = e->AsPath())
      fOutlineContours.Add(&p->Contour());
    else if (TOutlineComponent* c = e->AsComponent())
      fOutlineComponents.Add(&c->Component());
  }
  fListsValid = true;
}

// The reference is to a member that is refilled in place. Its entries point at contours owned by
// the path elements, so ask again after an edit instead of keeping them.
TOutlineContours& TOutlineElements::OutlineContours() {
  UpdateLists();
  return fOutlineContours;
}

TOutlineComponents& TOutlineElements::OutlineComponents() {
  UpdateLists();
  return fOutlineComponents;
}

// ---------------------------------------------------------------- adding

TOutlineElement* TOutlineElements::InsertItem(int32_t aIndex, std::unique_ptr<TOutlineElement> aElement) {
  // Count() itself is allowed and appends: with three elements 0 to 3 are accepted, while -1 and 4
  // raise before the list is touched, and the element is freed with the call.
  if (aIndex < 0 || aIndex > Count()) RaiseListIndex(aIndex);
  TOutlineElement* raw = aElement.get();
  // Set before Changed, so a handler already sees the element as part of this list.
  raw->fParent = this;
  fItems.insert(fItems.begin() + aIndex, std::move(aElement));
  Changed();
  return raw;
}

TOutlinePath* TOutlineElements::AddPath(TBezierCurve aBezierCurve) { return InsertPath(Count(), aBezierCurve); }

TOutlinePath* TOutlineElements::InsertPath(int32_t aIndex, TBezierCurve aBezierCurve) {
  return static_cast<TOutlinePath*>(InsertItem(aIndex, std::make_unique<TOutlinePath>(this, aBezierCurve)));
}

TOutlinePath* TOutlineElements::AddPath(std::unique_ptr<TContour> aContour) {
  return static_cast<TOutlinePath*>(InsertItem(Count(), std::make_unique<TOutlinePath>(this, std::move(aContour))));
}

TOutlineComponent* TOutlineElements::AddComponent() { return InsertComponent(Count()); }

TOutlineComponent* TOutlineElements::InsertComponent(int32_t aIndex) {
  return static_cast<TOutlineComponent*>(InsertItem(aIndex, std::make_unique<TOutlineComponent>(this)));
}

// Copies the contours, so the source keeps its own. Each added path reports separately: three
// contours give three changes.
void TOutlineElements::AddContours(const TOutlineContours& aOutlineContours) {
  for (const TContour* c : aOutlineContours) {
    auto copy = std::make_unique<TContour>(c->BezierCurve());
    copy->Assign(*c);
    AddPath(std::move(copy));
  }
}

// Looks the glyph up by name in this list's own font, which lets a component from another font
// find its counterpart here. Null when there is no font, no such glyph, or when placing it would
// make the list's glyph contain itself.
IComponentGlyph* TOutlineElements::PlaceableGlyph(const std::string& aName) const {
  IComponentFont* font = ListFont();
  if (!font) return nullptr;
  IComponentGlyph* glyph = font->GlyphByName(aName);
  return MayPlaceGlyph(ListGlyph(), glyph) ? glyph : nullptr;
}

// Appends a copy, including the element's flags, and returns it. A component without a placeable
// glyph in this font adds nothing and gives null, so callers must not expect one copy per source
// element.
TOutlineElement* TOutlineElements::AddElement(const TOutlineElement& aElement) {
  TOutlineElement* added = nullptr;
  if (const TOutlinePath* path = aElement.AsPath()) {
    TOutlinePath* p = AddPath(TBezierCurve::bcQuadraticTTF);
    p->Flags = path->Flags;
    p->Contour().Assign(path->Contour());
    added = p;
  } else if (const TOutlineComponent* comp = aElement.AsComponent()) {
    const IComponentGlyph* source = comp->Component().GetGlyph();
    IComponentGlyph* glyph = source ? PlaceableGlyph(source->GlyphName()) : nullptr;
    if (!glyph) return nullptr;
    TOutlineComponent* c = AddComponent();
    c->Flags = comp->Flags;
    c->Component().Assign(comp->Component());
    // Linked after Assign, so that the glyph found in this list's font is the one that remains.
    c->Component().SetGlyph(glyph);
    added = c;
  }
  if (added) added->CopyAttributesFrom(aElement);
  return added;
}

void TOutlineElements::AddElements(const TOutlineElements& aElements) {
  // Appending to the list being walked would invalidate the loop's iterators.
  if (&aElements == this) return;
  for (const auto& e : aElements.fItems) AddElement(*e);
}

void TOutlineElements::AddComponents(const TOutlineElements& aSrc) {
  if (&aSrc == this) return;
  for (const auto& e : aSrc.fItems)
    if (e->AsComponent()) AddElement(*e);
}

// Clear reports once per removed element and the copying once in total: replacing two elements
// with three gives three reports. An empty source adds no report of its own.
void TOutlineElements::Assign(const TOutlineElements& aSource) {
  if (&aSource == this) return;
  Clear();
  if (aSource.fItems.empty()) return;
  // The copies join the list quietly; it reports one change at the end
  // (also when a copy fails part way).
  try {
    CopyItemsFrom(aSource);
  } catch (...) {
    // Copies made before the failure stay in the list, so the derived lists have to be marked
    // stale here too.
    Changed();
    throw;
  }
  Changed();
}

// For a list that is still empty; otherwise it raises EListError before changing anything. The
// handler is not called, so a caller with listeners has to tell them itself.
void TOutlineElements::AssignUnreported(const TOutlineElements& aSource) {
  if (&aSource == this) return;
  if (!fItems.empty()) throw EListError("Unreported copy into a list that holds elements");
  // An empty list may already have built its derived lists as empty, and CopyItemsFrom does not
  // mark them stale.
  fListsValid = false;
  CopyItemsFrom(aSource);
}

// Appends without touching the valid flag or the handler; both callers see to that. Unlike
// AddElement it does not copy Flags, and it hands components to AssignEx without looking up their
// glyph by name.
void TOutlineElements::CopyItemsFrom(const TOutlineElements& aSource) {
  fItems.reserve(fItems.size() + aSource.fItems.size());
  for (const auto& e : aSource.fItems) {
    std::unique_ptr<TOutlineElement> added;
    if (const TOutlinePath* path = e->AsPath()) {
      auto p = std::make_unique<TOutlinePath>(this, TBezierCurve::bcQuadraticTTF);
      p->Contour().Assign(path->Contour());
      added = std::move(p);
    } else {
      auto c = std::make_unique<TOutlineComponent>(this);
      c->Component().AssignEx(e->AsComponent()->Component());
      added = std::move(c);
    }
    added->fParent = this;
    added->CopyAttributesFrom(*e);
    fItems.push_back(std::move(added));
  }
}

// Lists of the same font copy directly. Across fonts, components are matched by glyph name and
// those that cannot be placed are left out: four elements, one of them a component whose glyph
// this font lacks, arrive as three.
void TOutlineElements::AssignUniversal(const TOutlineElements& aSource) {
  if (&aSource == this) return;
  if (ListFont() == aSource.ListFont()) {
    Assign(aSource);
    return;
  }
  Clear();
  for (const auto& e : aSource.fItems) AddElement(*e);
}

// aNewIndex is the final position, counted after the removal: moving 0 to 2 in A B C D first
// leaves B C D and then gives B C A D. Equal indexes leave the order alone but still report a
// change.
void TOutlineElements::MoveEx(int32_t aCurIndex, int32_t aNewIndex) {
  if (!ValidIndex(aCurIndex)) RaiseListIndex(aCurIndex);
  if (!ValidIndex(aNewIndex)) RaiseListIndex(aNewIndex);
  if (aCurIndex != aNewIndex) {
    auto item = std::move(fItems[static_cast<size_t>(aCurIndex)]);
    fItems.erase(fItems.begin() + aCurIndex);
    fItems.insert(fItems.begin() + aNewIndex, std::move(item));
  }
  Changed();
}

// Marks the derived lists stale, since their order follows the elements, but does not fire
// OnChange as MoveEx does.
void TOutlineElements::Exchange(int32_t aIndex1, int32_t aIndex2) {
  if (!ValidIndex(aIndex1)) RaiseListIndex(aIndex1);
  if (!ValidIndex(aIndex2)) RaiseListIndex(aIndex2);
  std::swap(fItems[static_cast<size_t>(aIndex1)], fItems[static_cast<size_t>(aIndex2)]);
  fListsValid = false;
}

void TOutlineElements::Delete(int32_t aIndex) {
  if (!ValidIndex(aIndex)) RaiseListIndex(aIndex);
  // The element leaves the list before it is freed and the change reported.
  std::unique_ptr<TOutlineElement> item = std::move(fItems[static_cast<size_t>(aIndex)]);
  fItems.erase(fItems.begin() + aIndex);
  // The derived lists may still point into the element, so they are marked stale before it is
  // freed; anything that asks for them from then on gets a rebuild.
  fListsValid = false;
  item.reset();
  Changed();
}

// Works from the end, so no elements have to shift, and reports once per element; an empty list
// reports nothing.
void TOutlineElements::Clear() {
  while (!fItems.empty()) Delete(Count() - 1);
}

void TOutlineElements::DeleteElementsOfType(TElementType aType) {
  // Runs backwards because Delete shifts the later elements down, which would make a forward loop
  // skip the one after each deletion.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (fItems[static_cast<size_t>(i)]->GetElementType() == aType) Delete(i);
}

void TOutlineElements::TakeOver(TOutlineElements& aSource) {
  Clear();
  if (&aSource == this || aSource.fItems.empty()) return;
  // This list is empty by now, so the swap moves the elements across without copying and leaves
  // aSource empty. Pointers to the elements remain valid.
  fItems.swap(aSource.fItems);
  // Elements report to their parent list. A scratch source ends soon after this call, so leaving
  // the old parent would leave them with a dangling pointer.
  for (auto& e : fItems) e->fParent = this;
  Changed();
  aSource.fItems.clear();
  aSource.fListsValid = false;
}

// ---------------------------------------------------------------- lookups

bool TOutlineElements::ElementAsPath(int32_t aElementIndex, TOutlinePath*& aElement) const {
  // An index out of range gives null and false instead of raising as Items does, so callers can
  // probe freely.
  aElement = ValidIndex(aElementIndex) ? fItems[static_cast<size_t>(aElementIndex)]->AsPath() : nullptr;
  return aElement != nullptr;
}

bool TOutlineElements::ElementAsComponent(int32_t aElementIndex, TOutlineComponent*& aElement) const {
  aElement = ValidIndex(aElementIndex) ? fItems[static_cast<size_t>(aElementIndex)]->AsComponent() : nullptr;
  return aElement != nullptr;
}

bool TOutlineElements::FindFirstPath(TOutlinePath*& aElement) {
  // Renumbers the elements first, so ElementIndex() of the one found matches its position.
  ForceValidIndexes();
  aElement = nullptr;
  for (const auto& e : fItems)
    if ((aElement = e->AsPath())) return true;
  return false;
}

bool TOutlineElements::FindFirstComponent(TOutlineComponent*& aElement) {
  ForceValidIndexes();
  aElement = nullptr;
  for (const auto& e : fItems)
    if ((aElement = e->AsComponent())) return true;
  return false;
}

// Returns a position in the list, or -1. Components without a glyph are passed over, since they
// have no name to compare.
int32_t TOutlineElements::FindFirst(const std::string& aGlyphName) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (const TOutlineComponent* c = fItems[static_cast<size_t>(i)]->AsComponent())
      if (c->Component().GetGlyph() && c->Component().GetGlyph()->GlyphName() == aGlyphName) return i;
  return -1;
}

int32_t TOutlineElements::FindLast(const std::string& aGlyphName) const {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (const TOutlineComponent* c = fItems[static_cast<size_t>(i)]->AsComponent())
      if (c->Component().GetGlyph() && c->Component().GetGlyph()->GlyphName() == aGlyphName) return i;
  return -1;
}

bool TOutlineElements::GetNode(int32_t aElementIndex, int32_t aPointIndex, TTrueTypePoint*& aNode) const {
  aNode = nullptr;
  TOutlinePath* path;
  if (!ElementAsPath(aElementIndex, path)) return false;
  if (!path->Contour().ValidIndex(aPointIndex)) return false;
  aNode = path->Contour()[aPointIndex];
  return true;
}

bool TOutlineElements::GetNode(const TPointSelectionItem& aItem, TTrueTypePoint*& aNode) const {
  return GetNode(aItem.ElementIndex, aItem.PointIndex, aNode);
}

// Numbers the points of the paths in one run, passing over components. With paths of 4 and 3
// points, index 5 leaves 1 after the first path and gives the second point of the second; index 7
// finds nothing.
bool TOutlineElements::GetNode(int32_t aPointIndex, TTrueTypePoint*& aNode) const {
  aNode = nullptr;
  if (aPointIndex < 0) return false;
  int64_t rest = aPointIndex;
  for (const auto& e : fItems) {
    const TOutlinePath* p = e->AsPath();
    if (!p) continue;
    if (rest < p->Contour().Count()) {
      aNode = p->Contour()[static_cast<int32_t>(rest)];
      return true;
    }
    rest -= p->Contour().Count();
  }
  return false;
}

// ---------------------------------------------------------------- indexes

void TOutlineElements::ForceValidIndexes() {
  // Inserting, moving and deleting do not maintain the stored indexes, so this has to run before
  // ElementIndex() is relied on.
  for (int32_t i = 0; i < Count(); ++i) fItems[static_cast<size_t>(i)]->fElementIndex = i;
}

// Writes the stored indexes, not the current positions. Numbered as A B C and then reordered to C
// A B, the list writes 2, 0, 1, which is what leads back to the old order.
void TOutlineElements::SaveIndexesToStream(TStream& aStream) const {
  for (const auto& e : fItems) WriteInteger(aStream, e->fElementIndex);
}

void TOutlineElements::RestoreIndexesFromStream(TStream& aStream) {
  // The stream holds no count, so the list must have as many elements as when the indexes were
  // saved. The keys are read in full before anything changes, so a short stream leaves the order
  // alone.
  aStream.CheckRemaining(static_cast<int64_t>(Count()) * 4);
  std::vector<int32_t> keys(fItems.size());
  for (int32_t& k : keys) k = ReadInteger(aStream);
  // Records the positions from before the sort, so saving afterwards gives the way back. Restoring
  // C A B with 2, 0, 1 yields A B C with stored indexes 1, 2, 0, and sorting by those gives C A B
  // again.
  ForceValidIndexes();
  for (size_t i = 0; i < fItems.size(); ++i) fItems[i]->fRevertIndex = keys[i];
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const auto& a, const auto& b) { return a->fRevertIndex < b->fRevertIndex; });
  Changed();
}

// ---------------------------------------------------------------- marks

void TOutlineElements::ClearMarks() {
  for (const auto& e : fItems) e->ClearFlags();
}

void TOutlineElements::MarkAllSelected() {
  for (const auto& e : fItems) e->MarkSelected();
}

void TOutlineElements::DeleteMarkedElements() {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (fItems[static_cast<size_t>(i)]->Flags.Contains(TElementFlag::efMarkedForDeletion)) Delete(i);
}

void TOutlineElements::DeleteElements(const TElementSelection& aSelection) {
  // Checks the whole selection first, so a bad index raises before any mark or element has
  // changed.
  for (const TElementSelectionItem& item : aSelection.Items())
    if (!ValidIndex(item.ElementIndex)) RaiseListIndex(item.ElementIndex);
  // Old deletion marks would take elements outside aSelection along. Selection flags are cleared
  // as well.
  ClearMarks();
  // Marking before deleting keeps the indexes valid while they are used, and an element listed
  // twice is still deleted once.
  for (const TElementSelectionItem& item : aSelection.Items())
    fItems[static_cast<size_t>(item.ElementIndex)]->MarkForDeletion();
  DeleteMarkedElements();
}

void TOutlineElements::UpdateSelection(TElementSelection& aSelection) {
  aSelection.Clear();
  // The selection is filled from the stored indexes, which may be out of date after edits.
  ForceValidIndexes();
  for (const auto& e : fItems)
    if (e->Selected()) aSelection.AddSelection(e->fElementIndex);
}

TElementSelectionInfo TOutlineElements::SelectionInfo(const TElementSelection& aSelection) const {
  TElementSelectionInfo info;
  for (const TElementSelectionItem& item : aSelection.Items()) {
    // Indexes the list no longer has are not counted, so the totals can be lower than the size of
    // the selection.
    if (!ValidIndex(item.ElementIndex)) continue;
    if (fItems[static_cast<size_t>(item.ElementIndex)]->AsComponent())
      ++info.SelectedComponents;
    else
      ++info.SelectedContours;
  }
  return info;
}

// ---------------------------------------------------------------- streams

std::unique_ptr<TOutlineElement> TOutlineElements::ReadElementRecord(TStream& aStream, uint32_t aVersion) {
  // The type byte is the TElementType value that SaveElementToStream writes before the record: 0
  // for a path, 1 for a component.
  const uint8_t type = ReadUInt8(aStream);
  std::unique_ptr<TOutlineElement> element;
  if (type == 0)
    element = std::make_unique<TOutlinePath>(this, TBezierCurve::bcQuadraticTTF);
  else if (type == 1)
    element = std::make_unique<TOutlineComponent>(this);
  else
    throw EReadException("Unexpected element type");
  element->LoadFromStream(aStream, aVersion);
  // A component whose glyph could not be linked (it would contain itself) is dropped.
  if (element->AsComponent() && !element->AsComponent()->Component().GetGlyph()) return nullptr;
  return element;
}

void TOutlineElements::ReadElement(TStream& aStream, uint32_t aVersion) {
  if (std::unique_ptr<TOutlineElement> element = ReadElementRecord(aStream, aVersion))
    InsertItem(Count(), std::move(element));
}

TOutlineElement* TOutlineElements::LoadElementFromStream(TStream& aStream, uint32_t aVersion, int32_t aIndex) {
  // Checked before reading, so a bad index leaves the stream where it was. A null result later on
  // means the record was consumed but its component dropped.
  if (aIndex < 0 || aIndex > Count()) RaiseListIndex(aIndex);
  std::unique_ptr<TOutlineElement> element = ReadElementRecord(aStream, aVersion);
  if (!element) return nullptr;
  return InsertItem(aIndex, std::move(element));
}

void TOutlineElements::LoadFromStreamEx(TStream& aStream, uint32_t aVersion) {
  // The count is checked against the remaining bytes before space is reserved, so a damaged count
  // raises instead of causing a huge allocation. Widening to 64 bits first keeps the doubling from
  // overflowing.
  const uint32_t count = ReadCardinal(aStream);
  // Every record holds at least its type byte and a few bytes more.
  aStream.CheckRemaining(static_cast<int64_t>(count) * 2);
  if (fItems.empty() && !OnChange) {
    // Nothing to keep and no one to tell (a list being built aside, such as
    // an outline's): read in place, emptied again when the read raises.
    fItems.reserve(count);
    try {
      for (uint32_t i = 0; i < count; ++i) ReadElement(aStream, aVersion);
    } catch (...) {
      fItems.clear();
      fListsValid = false;
      throw;
    }
    return;
  }
  // The scratch list shares the parent and owner, so components find their glyphs as they would
  // here. If a record raises, this list still has its old elements; dropped components can make
  // the result shorter than count.
  TOutlineElements scratch(fParent, fOwner);
  scratch.fItems.reserve(count);
  for (uint32_t i = 0; i < count; ++i) scratch.ReadElement(aStream, aVersion);
  TakeOver(scratch);
}

void TOutlineElements::SaveElementToStream(TStream& aStream, int32_t aIndex) const {
  const TOutlineElement* e = Items(aIndex);
  WriteUInt8(aStream, static_cast<uint8_t>(e->GetElementType()));
  e->SaveToStream(aStream);
}

void TOutlineElements::SaveToStreamEx(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (int32_t i = 0; i < Count(); ++i) SaveElementToStream(aStream, i);
}

void TOutlineElements::ReadElementUniversal(TStream& aStream) {
  // The stream of universal records carries no version, so a fixed one is used; it is late enough
  // for the attribute record to hold both mask and stroke.
  constexpr uint32_t kUniversalVersion = 27;
  const uint8_t type = ReadUInt8(aStream);
  if (type == 0) {
    auto path = std::make_unique<TOutlinePath>(this, TBezierCurve::bcQuadraticTTF);
    path->LoadFromStream(aStream, kUniversalVersion);
    InsertItem(Count(), std::move(path));
    return;
  }
  if (type != 1) throw EReadException("Unexpected element type");
  // Components are stored by glyph name, not index, so the record can be read into another font.
  // The fields have to be read in exactly this order.
  const std::string name = ReadUnicodeString(aStream);
  const TCM matrix = ReadFiniteMatrix(aStream);
  const bool opposite = ReadBoolean(aStream);
  TVarCoordinates smart;
  ReadFiniteVarCoordinates(aStream, smart);
  IComponentGlyph* glyph = PlaceableGlyph(name);
  if (!glyph) {
    // The rest of the record is still consumed; otherwise the next element would be read from the
    // middle of this one.
    TOutlineElement::SkipAttributesInStream(aStream, kUniversalVersion);
    return;
  }
  auto comp = std::make_unique<TOutlineComponent>(this);
  comp->Component().SetGlyph(glyph);
  comp->Component().SetMatrix(matrix);
  comp->Component().OppositeDirection = opposite;
  comp->Component().SetSmartCoordinates(smart);
  // Read before the component joins the list, so an error here adds nothing.
  comp->LoadAttributesFromStream(aStream, kUniversalVersion);
  InsertItem(Count(), std::move(comp));
}

void TOutlineElements::LoadFromStreamUniversal(TStream& aStream) {
  const uint32_t count = ReadCardinal(aStream);
  aStream.CheckRemaining(static_cast<int64_t>(count) * 2);
  TOutlineElements scratch(fParent, fOwner);
  for (uint32_t i = 0; i < count; ++i) scratch.ReadElementUniversal(aStream);
  TakeOver(scratch);
}

// ReadElementUniversal returns nothing, so the count tells whether an element was added; false
// means a component was read but could not be placed.
bool TOutlineElements::LoadElementFromStreamUniversal(TStream& aStream) {
  const int32_t before = Count();
  ReadElementUniversal(aStream);
  return Count() > before;
}

void TOutlineElements::SaveElementToStreamUniversal(TStream& aStream, int32_t aIndex) const {
  Items(aIndex)->SaveToStreamUniversal(aStream);
}

void TOutlineElements::SaveToStreamUniversal(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (const auto& e : fItems) e->SaveToStreamUniversal(aStream);
}

void TOutlineElements::LoadMaskFlagsFromStream(TStream& aStream) {
  const uint32_t count = ReadCardinal(aStream);
  aStream.CheckRemaining(count);
  std::vector<bool> masks(count);
  for (uint32_t i = 0; i < count; ++i) masks[i] = ReadBoolean(aStream);
  // Surplus records are ignored and surplus elements keep their mask: five records for three
  // elements apply the first three. The stroke attributes are passed back as they are, and no
  // change is reported.
  for (size_t i = 0; i < masks.size() && i < fItems.size(); ++i)
    fItems[i]->SetAttributesQuiet(masks[i], fItems[i]->StrokeAttrs());
}

void TOutlineElements::SaveMaskFlagsToStream(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (const auto& e : fItems) WriteBoolean(aStream, e->Mask());
}

void TOutlineElements::LoadStrokeAttrsFromStream(TStream& aStream) {
  const uint32_t count = ReadCardinal(aStream);
  // A record takes at least its flag byte, so this bounds the count before the vector is made.
  aStream.CheckRemaining(count);
  std::vector<TStrokeAttrs> records(count);
  for (TStrokeAttrs& r : records) {
    // Unstroked records stay at the default. MiterLimit is not in the stream, so it is 4.0 after
    // loading for stroked ones as well.
    r = TStrokeAttrs::Default();
    if (!ReadBoolean(aStream)) continue;
    r.Width = ReadFiniteDouble(aStream);
    r.Height = ReadFiniteDouble(aStream);
    r.Pos = ReadInteger(aStream);
    const uint8_t capStart = ReadUInt8(aStream);
    const uint8_t capEnd = ReadUInt8(aStream);
    constexpr auto kLast = static_cast<uint8_t>(TCapKind::ckCalligraphic);
    // Tested before the casts, so no value outside TCapKind gets through: 4 is the last kind, 5
    // raises. No element has been changed at this point.
    if (capStart > kLast || capEnd > kLast) throw EReadException("Invalid cap kind in stream");
    r.CapStart = static_cast<TCapKind>(capStart);
    r.CapEnd = static_cast<TCapKind>(capEnd);
    r.Fill = ReadBoolean(aStream);
  }
  for (size_t i = 0; i < records.size() && i < fItems.size(); ++i)
    fItems[i]->SetAttributesQuiet(fItems[i]->Mask(), records[i]);
}

void TOutlineElements::SaveStrokeAttrsToStream(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (const auto& e : fItems) {
    const TStrokeAttrs& a = e->StrokeAttrs();
    // An element with zero width writes only this flag, so its height, position and caps are not
    // kept.
    WriteBoolean(aStream, e->IsStroked());
    if (!e->IsStroked()) continue;
    WriteDouble(aStream, a.Width);
    WriteDouble(aStream, a.Height);
    WriteInteger(aStream, a.Pos);
    WriteUInt8(aStream, static_cast<uint8_t>(a.CapStart));
    WriteUInt8(aStream, static_cast<uint8_t>(a.CapEnd));
    WriteBoolean(aStream, a.Fill);
  }
}

// Components are replaced by the contours of the glyph they place. aDest has to be another list,
// since appending to this one would invalidate the loop's iterators.
void TOutlineElements::Decompose(TOutlineElements& aDest) {
  for (const auto& e : fItems) e->CopyDecomposed(aDest);
}

// ---------------------------------------------------------------- drawing

void TOutlineElements::AddToPath(TPathData& aPathDataClosed, TPathData& aPathDataOpen,
                                 const TOutlineDrawOptions& aOutlineDrawOptions, const TCM& aMatrix) {
  for (const auto& e : fItems) e->AddToPath(aPathDataClosed, aPathDataOpen, aOutlineDrawOptions, aMatrix);
}

// ---------------------------------------------------------------- hit tests

bool TOutlineElements::ElementsAtPos(const TCoordinatePoint& aPos, double aMargin, TElementSelection& aSelection,
                                     TElementTypes aElementTypes) {
  aSelection.Clear();
  // Has to live as long as best is used, because a component answers through its decomposition
  // cache.
  TDecompositionBracket bracket(*this);
  TContour* best = nullptr;
  TCoordinateList touching;
  for (int32_t i = 0; i < Count(); ++i) {
    TOutlineElement* e = fItems[static_cast<size_t>(i)].get();
    if (!aElementTypes.Contains(e->GetElementType())) continue;
    TContour* hit = e->PointInElement(aPos, aMargin);
    if (!hit) continue;
    if (!best) {
      best = hit;
      aSelection.AddFirstSelection(i);
      continue;
    }
    touching.Clear();
    bool wins;
    // Where the two contours overlap, the shorter one wins: a new hit of length 900 replaces a
    // best of 1200, and an equal length keeps the earlier one.
    if (best->OverlapsWithContourInternaly(*hit, false, nullptr, &touching)) {
      wins = hit->CalcContourLength() < best->CalcContourLength();
    } else {
      // Without an overlap, the new hit wins when it lies inside the best one, as a counter does
      // in its bowl. A point where the two touch would not tell which is inside, so one outside
      // the touching list is tested; if there is none, the earlier hit stays.
      TCoordinatePoint inner;
      wins = hit->GetPointNotInList(touching, inner) && best->PointInContourInternally(inner, aMargin);
    }
    if (wins) {
      best = hit;
      aSelection.AddFirstSelection(i);
    } else {
      aSelection.AddSelection(i);
    }
  }
  return aSelection.Count() > 0;
}

// Adds to aSelection without clearing it first, and tests the elements to the end so the selection
// is complete. With aAll an empty list answers true, since 0 of 0 are inside; without aAll it
// answers false.
bool TOutlineElements::ElementsInContour(const TContour& aContour, TElementSelection* aSelection, bool aAll) {
  TDecompositionBracket bracket(*this);
  int32_t inside = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    if (!fItems[static_cast<size_t>(i)]->ElementInContour(aContour)) continue;
    ++inside;
    if (aSelection) aSelection->AddSelection(i);
  }
  return aAll ? inside == Count() : inside > 0;
}

bool TOutlineElements::IntersectsWithContour(const TContour& aContour, TCoordinateList* aPoints) {
  TDecompositionBracket bracket(*this);
  bool any = false;
  // Does not stop at the first match, so aPoints can gather the intersections of the later
  // elements too.
  for (const auto& e : fItems)
    if (e->IntersectsWithContour(aContour, aPoints)) any = true;
  return any;
}

bool TOutlineElements::IntersectsWithElement(TOutlineElement& aElement, TCoordinateList* aPoints) {
  TDecompositionBracket bracket(*this);
  bool any = false;
  for (const auto& e : fItems)
    if (e->IntersectsWithElement(aElement, aPoints)) any = true;
  return any;
}

// ---------------------------------------------------------------- compatibility

TInterpolationIssues TOutlineElements::Compatible(TOutlineElements& aElements) {
  // Compares paths with paths and components with components, each in list order, so how the two
  // kinds are interleaved does not matter: path, component against component, path still pairs
  // like with like. Either list may rebuild its derived lists here, hence the non-const argument.
  return OutlineContours().Compatible(aElements.OutlineContours()) +
         OutlineComponents().Compatible(aElements.OutlineComponents());
}

TInterpolationIssuesExtended TOutlineElements::CompatibleEx(TOutlineElements& aElements) {
  return OutlineContours().CompatibleExtended(aElements.OutlineContours()) +
         OutlineComponents().CompatibleExtended(aElements.OutlineComponents());
}

}  // namespace vc
