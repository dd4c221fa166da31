/*
 * Implements anchor points, the slot lists that hold them, and the named classes that group them,
 * along with their stored forms. Readers parse into temporaries and change the target only
 * afterwards, so a failed read leaves it as it was. A slot's index carries meaning, so most list
 * operations make an anchor null instead of shifting its neighbours. A class list either owns its
 * classes or merely refers to them, and creating or loading classes needs an owning one. Cursive
 * classes live apart from the ordinary ones and have negative ids, with -1 for the built-in
 * entry/exit class.
 */
#include "layout/otlf_anchors.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "fontdata/font_stream_helpers.h"
#include "fontdata/unicode_names.h"
#include "runtime/streams_stream.h"
#include "runtime/types_mapping.h"
#include "runtime/utils_format.h"
#include "runtime/utils_textconv.h"

namespace vc {

namespace {

[[noreturn]] void RaiseIndex(int aIndex) { throw EListError(Format("List index out of bounds (%d)", {aIndex})); }

// Saturates instead of wrapping: 40000 becomes 32767.
int16_t Clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// NaN gives 0 and an infinity gives the nearer end of the range. The clamp to 1e9 comes before
// rounding because converting a huge double to an integer is undefined.
int16_t Clamp16(double v) {
  if (!std::isfinite(v)) return v > 0 ? INT16_MAX : (v < 0 ? INT16_MIN : 0);
  return Clamp16(RoundToInt(std::clamp(v, -1e9, 1e9)));
}

// A stored float32 coordinate rounded (halves to even); it must be finite
// and round into the 16-bit range.
int16_t StoredCoordinate(float aValue) {
  if (!std::isfinite(aValue)) throw EReadException("Invalid anchor coordinate");
  // The clamp only protects the conversion and cannot make a bad value pass: 5e12 becomes 1e9,
  // which the range test below still refuses. Stored coordinates are rejected where Clamp16 would
  // saturate.
  const int64_t v = RoundToInt(std::clamp(double(aValue), -1e9, 1e9));
  if (v < INT16_MIN || v > INT16_MAX) throw EReadException(Format("Anchor coordinate out of range (%d)", {v}));
  return static_cast<int16_t>(v);
}

// Any byte but 0 or 1 is taken as damaged data, which catches a misaligned stream early.
bool ReadNullFlag(TStream& aStream) {
  const uint8_t b = ReadByte(aStream);
  if (b > 1) throw EReadException(Format("Invalid anchor null flag (%d)", {b}));
  return b == 1;
}

// Carries the result of a reader to an anchor, so that the same readers serve both single anchors
// and lists.
struct TStoredAnchor {
  bool IsNULL = false;
  int16_t X = 0;
  int16_t Y = 0;
};

TStoredAnchor ReadVL14(TStream& aStream) {
  TStoredAnchor a;
  a.IsNULL = ReadNullFlag(aStream);
  a.X = StoredCoordinate(ReadSingle(aStream));
  a.Y = StoredCoordinate(ReadSingle(aStream));
  return a;
}

// Format 2 has one more word, which is read and dropped so that the stream stands at the next
// item. This form has no null flag, so IsNULL stays false.
TStoredAnchor ReadInternal(TStream& aStream) {
  TStoredAnchor a;
  const uint16_t format = ReadUInt16BE(aStream);
  a.X = ReadInt16BE(aStream);
  a.Y = ReadInt16BE(aStream);
  if (format == 2) ReadUInt16BE(aStream);
  return a;
}

// The flag byte comes first, and the result is assigned after ReadInternal because that returns a
// whole new record.
TStoredAnchor ReadProject(TStream& aStream) {
  const bool isNull = ReadNullFlag(aStream);
  TStoredAnchor a = ReadInternal(aStream);
  a.IsNULL = isNull;
  return a;
}

std::unique_ptr<TOTGPOSAnchor> MakeAnchor(const TStoredAnchor& a) {
  auto anchor = std::make_unique<TOTGPOSAnchor>();
  anchor->SetIsNULL(a.IsNULL);
  anchor->SetXCoord(a.X);
  anchor->SetYCoord(a.Y);
  return anchor;
}

// Shared by all lists in the process; being atomic, it gives classes constructed on different
// threads different numbers.
std::atomic<uint32_t> gProvisionalClassCounter{0};

}  // namespace

// ---- TOTGPOSAnchor ----------------------------------------------------------

void TOTGPOSAnchor::Assign(const TOTGPOSAnchor& aSource) {
  // Only the null flag and the coordinates are copied. The target keeps its own flags, such as a
  // lock.
  fIsNULL = aSource.fIsNULL;
  fXCoord = aSource.fXCoord;
  fYCoord = aSource.fYCoord;
}

bool TOTGPOSAnchor::Matches(const TOTGPOSAnchor& aOther) const {
  // Two null anchors match whatever coordinates they still hold; a null one and a set one do not.
  if (fIsNULL || aOther.fIsNULL) return fIsNULL == aOther.fIsNULL;
  return fXCoord == aOther.fXCoord && fYCoord == aOther.fYCoord;
}

bool TOTGPOSAnchor::SameCoord(int32_t aXCoord, int32_t aYCoord) const {
  return !fIsNULL && fXCoord == aXCoord && fYCoord == aYCoord;
}

TPoint TOTGPOSAnchor::Diff(const TOTGPOSAnchor& aAnchor) const {
  // Widened before subtracting, since 32767 - (-32768) = 65535 does not fit in 16 bits. Null flags
  // are not considered.
  return {int32_t(fXCoord) - aAnchor.fXCoord, int32_t(fYCoord) - aAnchor.fYCoord};
}

// The result is rounded on every call, so small steps do not add up: moving 10 by 0.4 twice still
// gives 10. A locked anchor stays put without an error.
void TOTGPOSAnchor::Move(double aDiffX, double aDiffY) {
  if (Locked()) return;
  fXCoord = Clamp16(double(fXCoord) + aDiffX);
  fYCoord = Clamp16(double(fYCoord) + aDiffY);
}

void TOTGPOSAnchor::TransMatrix(const TCM& aMatrix, bool aInheritedOnly) {
  if (Locked() || (aInheritedOnly && !AutoAttach())) return;
  // Both new coordinates are computed from the old pair before either is stored; writing fXCoord
  // first would feed the new X into Y.
  const TCoordinatePoint p = TransformPoint(aMatrix, {double(fXCoord), double(fYCoord)});
  fXCoord = Clamp16(p.X);
  fYCoord = Clamp16(p.Y);
}

void TOTGPOSAnchor::Lock(bool aLock) {
  if (aLock)
    fFlags.Include(TAnchorFlag::afLocked);
  else
    fFlags.Exclude(TAnchorFlag::afLocked);
}

void TOTGPOSAnchor::ClearInternalFlags() {
  // The whole flag set is replaced, so a lock is dropped too. AutoAttach is evaluated before the
  // old flags are overwritten, and its answer survives as afWasInherited.
  fFlags = AutoAttach() ? TAnchorFlags{TAnchorFlag::afWasInherited} : TAnchorFlags{};
}

// Nine bytes: the flag and two float32 values. Each 16-bit integer is exact in float32, so the
// coordinates come back unchanged.
void TOTGPOSAnchor::SaveToStreamVL14(TStream& aStream) const {
  WriteByte(aStream, fIsNULL ? 1 : 0);
  WriteSingle(aStream, float(fXCoord));
  WriteSingle(aStream, float(fYCoord));
}

void TOTGPOSAnchor::LoadFromStreamVL14(TStream& aStream) {
  const TStoredAnchor a = ReadVL14(aStream);
  fIsNULL = a.IsNULL;
  fXCoord = a.X;
  fYCoord = a.Y;
}

// The internal form says nothing about null, so fIsNULL keeps its earlier value.
void TOTGPOSAnchor::LoadFromStreamInternal(TStream& aStream) {
  const TStoredAnchor a = ReadInternal(aStream);
  fXCoord = a.X;
  fYCoord = a.Y;
}

void TOTGPOSAnchor::LoadFromStreamProject(TStream& aStream) {
  const TStoredAnchor a = ReadProject(aStream);
  fIsNULL = a.IsNULL;
  fXCoord = a.X;
  fYCoord = a.Y;
}

// Writes format 1, six bytes, which LoadFromStreamInternal can read back. The null flag is not
// stored, so a null anchor is written like a set one.
void TOTGPOSAnchor::SaveToStream(TStream& aStream) const {
  WriteUInt16BE(aStream, 1);
  WriteInt16BE(aStream, fXCoord);
  WriteInt16BE(aStream, fYCoord);
}

// ---- TOTGPOSAnchorList --------------------------------------------------------

TOTGPOSAnchor& TOTGPOSAnchorList::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndex(aIndex);
  return *fItems[static_cast<size_t>(aIndex)];
}

// The list keeps ownership. The pointer stays valid while other slots are added, until this slot
// is removed or the list is replaced.
TOTGPOSAnchor* TOTGPOSAnchorList::Add() {
  fItems.push_back(std::make_unique<TOTGPOSAnchor>());
  return fItems.back().get();
}

// The lenient counterpart of Items: an index outside the list gives nullptr and no exception.
TOTGPOSAnchor* TOTGPOSAnchorList::FindAnchor(int aIndex) const {
  return aIndex >= 0 && aIndex < Count() ? fItems[static_cast<size_t>(aIndex)].get() : nullptr;
}

bool TOTGPOSAnchorList::ValidAnchor(int aIndex, TOTGPOSAnchor*& aAnchor) const {
  // aAnchor is filled in even when the result is false: nullptr outside the list, or the null
  // anchor found in the slot.
  aAnchor = FindAnchor(aIndex);
  return TOTGPOSAnchor::IsSet(aAnchor);
}

bool TOTGPOSAnchorList::ValidAnchor(int aIndex) const { return TOTGPOSAnchor::IsSet(FindAnchor(aIndex)); }

// Missing slots are added as null anchors and only the requested one is made set. On an empty
// list, index 2 creates slots 0 to 2, of which 0 and 1 stay null. A slot that was null keeps its
// old coordinates.
TOTGPOSAnchor* TOTGPOSAnchorList::ForceAnchor(int aIndex) {
  if (aIndex < 0) RaiseIndex(aIndex);
  while (Count() <= aIndex) Add()->SetIsNULL(true);
  TOTGPOSAnchor& anchor = Items(aIndex);
  anchor.SetIsNULL(false);
  return &anchor;
}

// The slot stays, so later components keep their index; RemoveSlot is the one that shifts them.
void TOTGPOSAnchorList::DeleteAnchor(int aIndex) { Items(aIndex).SetIsNULL(true); }

void TOTGPOSAnchorList::RemoveSlot(int aIndex) {
  // Called for its bounds check only: erasing outside the vector would be undefined behaviour.
  Items(aIndex);
  fItems.erase(fItems.begin() + aIndex);
}

// Cuts null slots from the end only. Set, null, set, null shrinks to three slots, because dropping
// the inner null would renumber the third.
void TOTGPOSAnchorList::Compact() {
  while (!fItems.empty() && fItems.back()->IsNULL()) fItems.pop_back();
}

bool TOTGPOSAnchorList::ContainsExistingAnchors() const {
  return std::any_of(fItems.begin(), fItems.end(), [](const auto& a) { return a->IsSet(); });
}

void TOTGPOSAnchorList::Assign(const TOTGPOSAnchorList& aSource) {
  if (&aSource == this) return;
  // The copy is complete before the old items go, so a failed allocation leaves the list intact.
  // Pointers to this list's former anchors are invalid afterwards.
  TItems copy;
  copy.reserve(aSource.fItems.size());
  for (const auto& a : aSource.fItems) {
    copy.push_back(std::make_unique<TOTGPOSAnchor>());
    copy.back()->Assign(*a);
  }
  fItems = std::move(copy);
}

bool TOTGPOSAnchorList::Matches(const TOTGPOSAnchorList& aOther) const {
  // Slot counts are compared first, so a list with an extra null slot at the end differs from one
  // without it.
  if (Count() != aOther.Count()) return false;
  for (size_t i = 0; i < fItems.size(); ++i)
    if (!fItems[i]->Matches(*aOther.fItems[i])) return false;
  return true;
}

void TOTGPOSAnchorList::LockAnchors(bool aLock) {
  for (auto& a : fItems) a->Lock(aLock);
}

void TOTGPOSAnchorList::ClearInternalFlags() {
  for (auto& a : fItems) a->ClearInternalFlags();
}

void TOTGPOSAnchorList::ClearReferences() {
  for (auto& a : fItems) a->ClearReferences();
}

void TOTGPOSAnchorList::TransMatrix(const TCM& aMatrix, bool aInheritedOnly) {
  for (auto& a : fItems) a->TransMatrix(aMatrix, aInheritedOnly);
}

// An index outside the list and a null anchor are both passed over silently.
void TOTGPOSAnchorList::ReferenceAnchor(int aComponentIndex) {
  TOTGPOSAnchor* anchor = nullptr;
  if (ValidAnchor(aComponentIndex, anchor)) anchor->Ref();
}

// Every inherited slot becomes null, even the last, so the count does not change;
// TAnchorClassManagerEntry's method of this name cuts trailing ones off.
void TOTGPOSAnchorList::RemoveInheritedAnchors() {
  for (auto& a : fItems)
    if (a->WasInherited()) a->SetIsNULL(true);
}

void TOTGPOSAnchorList::SaveToStreamVL14(TStream& aStream) const {
  WriteInteger(aStream, Count());
  for (const auto& a : fItems) a->SaveToStreamVL14(aStream);
}

// aMinSize is the fewest bytes one anchor can take, so a forged count is refused before memory is
// reserved for it. With a size of 9, a count of 100 needs 900 bytes left. The product is 64-bit
// and cannot overflow.
template <typename ReadOne>
TOTGPOSAnchorList::TItems TOTGPOSAnchorList::ReadCounted(TStream& aStream, int64_t aMinSize, ReadOne aReadOne) {
  const int32_t count = ReadInteger(aStream);
  if (count < 0 || int64_t{count} * aMinSize > aStream.Remaining())
    throw EReadException(Format("Invalid anchor count (%d)", {count}));
  TItems items;
  items.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) items.push_back(MakeAnchor(aReadOne(aStream)));
  return items;
}

void TOTGPOSAnchorList::LoadFromStreamVL14(TStream& aStream) {
  TItems items = ReadCounted(aStream, 9, ReadVL14);
  // Appended: into an empty list the read list is taken as it is.
  if (fItems.empty()) {
    fItems = std::move(items);
    return;
  }
  // Slots already present keep their indexes, and the ones read follow them.
  fItems.Append(std::move(items));
}

// Replaces the list. The minimum of 7 is the null flag plus a six-byte format 1 anchor; the legacy
// list below has no flag and so uses 6.
void TOTGPOSAnchorList::LoadFromStream(TStream& aStream) { fItems = ReadCounted(aStream, 7, ReadProject); }

void TOTGPOSAnchorList::LoadFromStreamLegacyV2(TStream& aStream) { fItems = ReadCounted(aStream, 6, ReadInternal); }

// Reads a single anchor without a count and appends it, so only an empty list ends with one slot.
void TOTGPOSAnchorList::LoadFromStreamLegacyV1(TStream& aStream) {
  fItems.push_back(MakeAnchor(ReadInternal(aStream)));
}

// ---- TAnchorClass -------------------------------------------------------------

TAnchorClass::TAnchorClass() {
  const uint32_t number = ++gProvisionalClassCounter;
  // A placeholder name with the number as eight hex digits: number 26 gives "Anchor_0000001a".
  fName = Format("Anchor_%.8x", {number});
}

void TAnchorClass::ForceValidName() { fName = ValidPostScriptName(fName); }

std::string TAnchorClass::TypeName(bool aMark) const {
  if (fIsCursive) return aMark ? "Entry" : "Exit";
  return aMark ? "Mark" : "Base";
}

// Each text found anywhere in the name sets its bit, and the search is case-sensitive. "topright"
// gets bits 15 and 12, 32768 + 4096 = 36864, and so ranks above "top" with 32768. "stacked" alone
// outweighs all the other parts together.
uint32_t TAnchorClass::Importance() const {
  static const struct {
    const char* Text;
    int Bit;
  } kParts[] = {{"stacked", 20}, {"top", 15},    {"bottom", 14}, {"left", 13}, {"right", 12}, {"cedilla", 11},
                {"ogonek", 10},  {"horn", 9},    {"hook", 8},    {"ring", 7},  {"caron", 6},  {"overlay", 5}};
  uint32_t result = 0;
  for (const auto& part : kParts)
    if (fName.find(part.Text) != std::string::npos) result |= 1u << part.Bit;
  return result;
}

TAnchorClassCursive::TAnchorClassCursive() : TAnchorClassCursive("Cursive") {}

TAnchorClassCursive::TAnchorClassCursive(const std::string& aName) : TAnchorClass(aName) {
  fIsCursive = true;
  fId = -1;
}

// ---- TAnchorClassList -----------------------------------------------------------

TAnchorClassList::TAnchorClassList(bool aOwnsObjects)
    : fOwnsObjects(aOwnsObjects), fEntryExitClass(std::make_unique<TAnchorClassCursive>()) {}

TAnchorClassList::~TAnchorClassList() { Clear(); }

TAnchorClass* TAnchorClassList::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndex(aIndex);
  return fItems[static_cast<size_t>(aIndex)];
}

// Cursive classes are not in fItems, so for them the result is -1 as well.
int TAnchorClassList::IndexOf(const TAnchorClass* aClass) const {
  const auto it = std::find(fItems.begin(), fItems.end(), aClass);
  return it == fItems.end() ? -1 : static_cast<int>(it - fItems.begin());
}

void TAnchorClassList::Add(TAnchorClass* aClass) {
  // An owning list frees the class even when appending fails.
  std::unique_ptr<TAnchorClass> owned(fOwnsObjects ? aClass : nullptr);
  fItems.push_back(aClass);
  owned.release();
}

// The class is taken out but not freed; from an owning list, responsibility for it passes to the
// caller.
bool TAnchorClassList::Extract(TAnchorClass* aClass) {
  const int index = IndexOf(aClass);
  if (index < 0) return false;
  fItems.erase(fItems.begin() + index);
  return true;
}

void TAnchorClassList::Move(int aCurIndex, int aNewIndex) {
  TAnchorClass* item = Items(aCurIndex);
  // Checks the target index before anything is erased. The item then lands at aNewIndex as counted
  // after its removal: in A, B, C, moving 0 to 2 gives B, C, A. Ids are not renumbered.
  Items(aNewIndex);
  fItems.erase(fItems.begin() + aCurIndex);
  fItems.insert(fItems.begin() + aNewIndex, item);
}

// Extra cursive classes are freed by their unique_ptr, ordinary ones by delete if the list owns
// them. The built-in entry/exit class is in neither vector, so passing it does nothing. Ordinary
// ids keep their gaps until RebuildIds.
void TAnchorClassList::Remove(TAnchorClass* aClass) {
  const auto cursive = std::find_if(fCursiveClasses.begin(), fCursiveClasses.end(),
                                    [aClass](const auto& c) { return c.get() == aClass; });
  if (cursive != fCursiveClasses.end()) {
    fCursiveClasses.erase(cursive);
    RebuildCursiveIds();
    return;
  }
  if (Extract(aClass) && fOwnsObjects) delete aClass;
}

void TAnchorClassList::Clear() {
  std::vector<TAnchorClass*> items;
  // The list is already empty while its classes are being deleted. The entry/exit class outlives
  // Clear.
  items.swap(fItems);
  if (fOwnsObjects)
    for (TAnchorClass* c : items) delete c;
  fCursiveClasses.clear();
}

// Index 0 is the built-in class and the extra ones start at 1, so index 1 is fCursiveClasses[0].
TAnchorClass* TAnchorClassList::CursiveClass(int aIndex) const {
  if (aIndex == 0) return fEntryExitClass.get();
  if (aIndex < 0 || aIndex >= CursiveCount()) return nullptr;
  return fCursiveClasses[static_cast<size_t>(aIndex - 1)].get();
}

TAnchorClass* TAnchorClassList::CreateCursiveClass() {
  std::string name;
  // The empty test forces a first pass; the loop then stops at the first free name, beginning with
  // "Cursive_2".
  for (int n = 2; name.empty() || FindCursiveClass(name); ++n) name = "Cursive_" + std::to_string(n);
  return CreateCursiveClass(name);
}

TAnchorClass* TAnchorClassList::CreateCursiveClass(const std::string& aName) {
  if (!fOwnsObjects) throw EListError("A reference list cannot create anchor classes");
  // An empty name is refused because ForceCursiveClass uses it for the built-in class.
  if (aName.empty() || FindCursiveClass(aName)) throw EListError("The cursive anchor class \"" + aName + "\" exists");
  fCursiveClasses.push_back(std::make_unique<TAnchorClassCursive>(aName));
  // Set after the append, so that the new class is already counted.
  fCursiveClasses.back()->SetId(-CursiveCount());
  return fCursiveClasses.back().get();
}

TAnchorClass* TAnchorClassList::FindCursiveClass(const std::string& aName) const {
  for (int i = 0; i < CursiveCount(); ++i)
    if (CursiveClass(i)->Name() == aName) return CursiveClass(i);
  return nullptr;
}

TAnchorClass* TAnchorClassList::ForceCursiveClass(const std::string& aName) {
  if (aName.empty()) return fEntryExitClass.get();
  TAnchorClass* found = FindCursiveClass(aName);
  return found ? found : CreateCursiveClass(aName);
}

void TAnchorClassList::RebuildCursiveIds() {
  // Ids start at -2 because -1 belongs to the built-in class. FindClassByIndex reverses this: id
  // -2 gives -1 - (-2) = 1, which is fCursiveClasses[0].
  for (size_t i = 0; i < fCursiveClasses.size(); ++i) fCursiveClasses[i]->SetId(-2 - static_cast<int32_t>(i));
}

TAnchorClass* TAnchorClassList::CreateClass(const std::string& aName) {
  // A reference list cannot keep what it would create alive.
  if (!fOwnsObjects) throw EListError("A reference list cannot create anchor classes");
  auto cls = std::make_unique<TAnchorClass>(aName);
  // The count before the append is the new class's position. Duplicate names are not checked here;
  // ForceClass is the call that looks first.
  cls->SetId(Count());
  fItems.push_back(cls.get());
  return cls.release();
}

// The counter keeps its value between calls, and the loop skips numbers whose names are already
// taken.
TAnchorClass* TAnchorClassList::CreateUniqueClass() {
  std::string name;
  do {
    ++fAnchorCounter;
    name = "Anchor_" + std::to_string(fAnchorCounter);
  } while (FindClass(name));
  return CreateClass(name);
}

// The first class of that name wins, and cursive classes are not searched.
TAnchorClass* TAnchorClassList::FindClass(const std::string& aName) const {
  for (TAnchorClass* c : fItems)
    if (c->Name() == aName) return c;
  return nullptr;
}

TAnchorClass* TAnchorClassList::FindClassByIndex(int aIndex) const {
  if (aIndex < 0) return CursiveClass(-1 - aIndex);
  return aIndex >= 0 && aIndex < Count() ? fItems[static_cast<size_t>(aIndex)] : nullptr;
}

TAnchorClass* TAnchorClassList::ForceClass(const std::string& aName) {
  TAnchorClass* c = FindClass(aName);
  return c ? c : CreateClass(aName);
}

void TAnchorClassList::ForceValidNames() {
  for (TAnchorClass* c : fItems) c->ForceValidName();
}

void TAnchorClassList::Assign(const TAnchorClassList& aSource) {
  if (&aSource == this) return;
  if (!fOwnsObjects) {
    // A reference list shares the source's objects, so it is usable only as long as they live.
    // Cursive classes are not taken over.
    fItems = aSource.fItems;
    return;
  }
  std::vector<std::unique_ptr<TAnchorClass>> copies;
  for (const TAnchorClass* c : aSource.fItems) {
    copies.push_back(std::make_unique<TAnchorClass>(c->Name()));
    copies.back()->SetId(c->Id());
  }
  TakeOver(copies);
  // Has to follow TakeOver, whose Clear would otherwise delete the new cursive classes again.
  for (const auto& c : aSource.fCursiveClasses) CreateCursiveClass(c->Name());
}

void TAnchorClassList::Merge(const TAnchorClassList& aSource) {
  // Iterating over a copy keeps the loop valid should ForceClass append to the same vector. A
  // reference list can merge only names it already has, since creating one raises EListError.
  const std::vector<TAnchorClass*> source = aSource.fItems;
  for (const TAnchorClass* c : source) ForceClass(c->Name());
  if (fOwnsObjects && &aSource != this)
    for (const auto& c : aSource.fCursiveClasses) ForceCursiveClass(c->Name());
}

// Compares addresses in order, so separate classes with equal names do not match.
bool TAnchorClassList::Matches(const TAnchorClassList& aOther) const { return fItems == aOther.fItems; }

void TAnchorClassList::RebuildIds() {
  for (size_t i = 0; i < fItems.size(); ++i) fItems[i]->SetId(static_cast<int32_t>(i));
  RebuildCursiveIds();
}

void TAnchorClassList::ClearReferences() {
  for (TAnchorClass* c : fItems) c->ClearReferences();
}

// Chooses classes by canonical combining class, for nonspacing marks only. U+0301 has class 230
// and gets "top" on both sides. A name absent from the list gives nullptr.
TMarkAnchorClasses TAnchorClassList::GetMarkAnchorClasses(int32_t aMasterCodePoint) const {
  TMarkAnchorClasses result;
  const TUnicodeMapping* entry = UnicodeNames ? UnicodeNames->GetUnicodeCodePointInfo(aMasterCodePoint) : nullptr;
  if (!entry || entry->GeneralCategory != TGeneralCategory::gcNonspacingMark) return result;
  auto both = [&](const char* aName) {
    result.AnchorClassBase = FindClass(aName);
    result.AnchorClassMark = result.AnchorClassBase;
  };
  switch (entry->CanonicalCombiningClass) {
    case 1:
      result.AnchorClassMark = FindClass("center");
      break;
    case 202:
      result.AnchorClassMark = FindClass("bottom");
      // Class 202 covers several marks, so U+0327 and U+0328 override the "bottom" chosen just
      // above; only the cedilla sets the base class too.
      if (aMasterCodePoint == 0x0327) both("cedilla");
      if (aMasterCodePoint == 0x0328) result.AnchorClassMark = FindClass("ogonek");
      break;
    case 216:
      result.AnchorClassMark = FindClass("horn");
      break;
    case 220:
      both("bottom");
      break;
    case 230:
      both("top");
      break;
    case 232:
      result.AnchorClassMark = FindClass("topright");
      break;
    default:
      break;
  }
  return result;
}

void TAnchorClassList::TakeOver(std::vector<std::unique_ptr<TAnchorClass>>& aClasses) {
  Clear();
  // Reserving first means the appends cannot throw, so no class is lost between release and the
  // vector. Clear has also dropped the extra cursive classes.
  fItems.reserve(aClasses.size());
  for (auto& c : aClasses) fItems.push_back(c.release());
}

void TAnchorClassList::LoadFromStreamVL13(TStream& aStream) {
  const int32_t count = ReadInteger(aStream);
  // Each name needs at least its four-byte length, and each character two bytes; both products are
  // 64-bit.
  if (count < 0 || int64_t{count} * 4 > aStream.Remaining())
    throw EReadException(Format("Invalid anchor class count (%d)", {count}));
  std::vector<std::unique_ptr<TAnchorClass>> classes;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t length = ReadInteger(aStream);
    if (length < 0 || int64_t{length} * 2 > aStream.Remaining())
      throw EReadException(Format("Invalid anchor class name length (%d)", {length}));
    std::u16string text(static_cast<size_t>(length), u'\0');
    if (length) aStream.ReadBuffer(text.data(), int64_t{length} * 2);
    // The first name is read to advance the stream and then dropped. Stored class k gets index k -
    // 1, which agrees with the records' references, where 0 means the cursive class.
    if (k == 0) continue;
    auto cls = std::make_unique<TAnchorClass>();
    // A class with an empty stored name keeps the placeholder from its constructor.
    if (length) cls->SetName(Utf16ToUtf8(text));
    cls->SetId(k - 1);
    classes.push_back(std::move(cls));
  }
  if (!fOwnsObjects) throw EListError("A reference list cannot load anchor classes");
  TakeOver(classes);
}

void TAnchorClassList::LoadFromStreamVL14(TStream& aStream) {
  const int32_t count = ReadInteger(aStream);
  if (count < 0 || int64_t{count} * 2 > aStream.Remaining())
    throw EReadException(Format("Invalid anchor class count (%d)", {count}));
  std::vector<std::unique_ptr<TAnchorClass>> classes;
  for (int32_t i = 0; i < count; ++i) classes.push_back(std::make_unique<TAnchorClass>(ReadWideStringBE(aStream)));
  if (!fOwnsObjects) throw EListError("A reference list cannot load anchor classes");
  TakeOver(classes);
  // The classes were built from names alone, so their ids are set here from their positions.
  RebuildIds();
}

void TAnchorClassList::SaveToStreamVL14(TStream& aStream) const {
  // Collected in memory first, so an exception while encoding a name leaves aStream without a
  // partial list. The position is reset because the copy starts from there.
  TMemoryStream scratch;
  WriteInteger(scratch, Count());
  for (const TAnchorClass* c : fItems) WriteWideStringBE(scratch, c->Name());
  scratch.SetPosition(0);
  aStream.CopyFrom(scratch, scratch.Size());
}

void TAnchorClassList::SaveCursiveClassesToStream(TStream& aStream) const {
  TMemoryStream scratch;
  // The built-in class is not counted or written, as every list constructs its own.
  WriteInteger(scratch, static_cast<int32_t>(fCursiveClasses.size()));
  for (const auto& c : fCursiveClasses) WriteWideStringBE(scratch, c->Name());
  scratch.SetPosition(0);
  aStream.CopyFrom(scratch, scratch.Size());
}

void TAnchorClassList::LoadCursiveClassesFromStream(TStream& aStream) {
  const int32_t count = ReadInteger(aStream);
  if (count < 0 || int64_t{count} * 2 > aStream.Remaining())
    throw EReadException(Format("Invalid cursive anchor class count (%d)", {count}));
  std::vector<std::string> names;
  for (int32_t i = 0; i < count; ++i) {
    std::string name = ReadWideStringBE(aStream);
    // CreateCursiveClass would refuse these names too, but only after the old classes were
    // cleared. Checking here reports damaged data while the list is still untouched.
    if (name.empty() || name == fEntryExitClass->Name() || std::find(names.begin(), names.end(), name) != names.end())
      throw EReadException("Invalid cursive anchor class name \"" + name + "\"");
    names.push_back(std::move(name));
  }
  if (!fOwnsObjects) throw EListError("A reference list cannot load anchor classes");
  fCursiveClasses.clear();
  for (const std::string& name : names) CreateCursiveClass(name);
}

// ---- TAnchorClassRefs -----------------------------------------------------------

bool TAnchorClassRefs::Contains(const TAnchorClass* aClass) const {
  return std::find(fItems.begin(), fItems.end(), aClass) != fItems.end();
}

void TAnchorClassRefs::SortByImportance() {
  // The sort is stable, so classes of equal importance, such as two names with none of the known
  // parts, keep their order.
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const TAnchorClass* a, const TAnchorClass* b) { return a->Importance() > b->Importance(); });
}

}  // namespace vc
