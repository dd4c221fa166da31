/*
 * Keeps a three-level list of variable fonts, their subsets and the subsets' axis values, and
 * stores it as nested binary records. Each level saves into a scratch buffer that is flushed into
 * the buffer of the level above, so the caller's stream is written once, at the end. Loading goes
 * the other way: each level reads into temporaries and changes its own object only after its whole
 * record has been read. The lists own their items on the heap, so pointers to items survive growth
 * and moves but not deletion, Clear or Assign.
 */
#include "variation/vf_subsets.h"

#include <cmath>

#include "fontdata/font_stream_helpers.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

// The smallest records: an empty name, four reals and the set; an entry of
// two empty names and no subsets.
constexpr int64_t kMinSubsetSize = 4 + 4 * 8 + 4;
constexpr int64_t kMinVariableFontSize = 4 + 4 + 4;

// A count that aMinSize-byte records after it could fill.
int32_t ReadCount(TStream& aStream, int64_t aMinSize, const char* aWhat) {
  // The check comes before the callers reserve memory, so a damaged count cannot ask for a huge
  // allocation. Dividing avoids an overflowing product: with 100 bytes left and 40-byte records, 2
  // passes and 3 raises. Zero is accepted.
  const int32_t count = ReadInt32(aStream);
  if (count < 0 || count > aStream.Remaining() / aMinSize)
    throw EReadException(Format("The %s count %d does not fit the stream", {aWhat, count}));
  return count;
}

// Moves one owned item to another position, the others keeping their order.
template <class T>
void MoveItem(std::vector<std::unique_ptr<T>>& aItems, int aFrom, int aTo) {
  // aTo is the position in the finished list. Moving item 0 of A, B, C, D to 2 first leaves B, C,
  // D and then gives B, C, A, D. Callers check both indexes beforehand.
  if (aFrom == aTo) return;
  std::unique_ptr<T> item = std::move(aItems[aFrom]);
  aItems.erase(aItems.begin() + aFrom);
  aItems.insert(aItems.begin() + aTo, std::move(item));
}

double ReadFiniteDouble(TStream& aStream) {
  const double v = ReadDouble(aStream);
  // Infinities are refused as well as NaN.
  if (!std::isfinite(v)) throw EReadException("A variable-font subset holds a value that is not a number");
  return v;
}

[[noreturn]] void RaiseIndex(int aIndex) { throw EListError(Format("List index out of bounds (%d)", {aIndex})); }

// Copies the scratch buffer to the stream once the whole record is built.
void Flush(TMemoryStream& aBuffer, TStream& aStream) {
  aStream.WriteBuffer(aBuffer.Bytes().data(), static_cast<int64_t>(aBuffer.Bytes().size()));
}

}  // namespace

// ---------------------------------------------------------------- TVFSubset

void TVFSubset::Assign(const TVFSubset& aSource) {
  // Fields are copied directly because the setters would mark all four values as included.
  fName = aSource.fName;
  fUserValue = aSource.fUserValue;
  fUserMinimum = aSource.fUserMinimum;
  fUserMaximum = aSource.fUserMaximum;
  fUserDefault = aSource.fUserDefault;
  fIncludes = aSource.fIncludes;
}

void TVFSubset::SetUserValue(double aValue) {
  // Membership in the set, not the number, marks a value as given, so a user value of 0 still
  // counts. Range members already in the set stay there.
  fUserValue = aValue;
  fIncludes.Include(TVFSubsetInclude::siUserValue);
}

void TVFSubset::SetUserMinimum(double aValue) {
  fUserMinimum = aValue;
  fIncludes.Include(TVFSubsetInclude::siUserMinimum);
}

void TVFSubset::SetUserMaximum(double aValue) {
  fUserMaximum = aValue;
  fIncludes.Include(TVFSubsetInclude::siUserMaximum);
}

void TVFSubset::SetUserDefault(double aValue) {
  fUserDefault = aValue;
  fIncludes.Include(TVFSubsetInclude::siUserDefault);
}

// All four values are written even when not included, which keeps the layout fixed. The order must
// match LoadFromStream.
void TVFSubset::SaveToStream(TStream& aStream) const {
  TMemoryStream buffer;
  WriteUnicodeString(buffer, fName);
  WriteDouble(buffer, fUserValue);
  WriteDouble(buffer, fUserMinimum);
  WriteDouble(buffer, fUserMaximum);
  WriteDouble(buffer, fUserDefault);
  // A subset with a user value and a user default stores bits 0 and 3, the word 9.
  WriteInt32(buffer, static_cast<int64_t>(fIncludes.Bits()));
  Flush(buffer, aStream);
}

void TVFSubset::LoadFromStream(TStream& aStream) {
  // A failed read leaves this subset as it was, though the stream has already advanced.
  TVFSubset read;
  read.fName = ReadUnicodeString(aStream);
  read.fUserValue = ReadFiniteDouble(aStream);
  read.fUserMinimum = ReadFiniteDouble(aStream);
  read.fUserMaximum = ReadFiniteDouble(aStream);
  read.fUserDefault = ReadFiniteDouble(aStream);
  read.fIncludes = TVFSubsetIncludes::FromBits(ReadCardinal(aStream) & 0x0F);
  Assign(read);
}

// ---------------------------------------------------------------- TVFVariableFont

TVFSubset& TVFVariableFont::Items(int aIndex) const {
  // The sign must be tested before the cast, which would turn a negative index into a huge one.
  if (aIndex < 0 || aIndex >= Count()) RaiseIndex(aIndex);
  return *fItems[static_cast<size_t>(aIndex)];
}

void TVFVariableFont::Delete(int aIndex) {
  // Called only for its range check; erasing at a bad position would be undefined behaviour.
  Items(aIndex);
  fItems.erase(fItems.begin() + aIndex);
}

void TVFVariableFont::Move(int aFrom, int aTo) {
  // Both indexes are checked before anything is taken out. Count itself is not a valid target; the
  // last position is Count - 1.
  Items(aFrom);
  Items(aTo);
  MoveItem(fItems, aFrom, aTo);
}

TVFSubset* TVFVariableFont::AddSubset() {
  fItems.push_back(std::make_unique<TVFSubset>());
  return fItems.back().get();
}

TVFSubset* TVFVariableFont::FindSubset(const std::string& aName) const {
  // Names are not kept unique, and searching from the back lets a later duplicate hide an earlier
  // one.
  for (auto it = fItems.rbegin(); it != fItems.rend(); ++it)
    if ((*it)->Name() == aName) return it->get();
  return nullptr;
}

void TVFVariableFont::Assign(const TVFVariableFont& aSource) {
  // Without this test, assigning an entry to itself would clear the very subsets it is about to
  // copy.
  if (&aSource == this) return;
  fItems.clear();
  fName = aSource.fName;
  fFileName = aSource.fFileName;
  for (const auto& s : aSource.fItems) AddSubset()->Assign(*s);
}

void TVFVariableFont::SaveToStream(TStream& aStream) const {
  TMemoryStream buffer;
  WriteUnicodeString(buffer, fName);
  WriteUnicodeString(buffer, fFileName);
  WriteInt32(buffer, Count());
  for (const auto& s : fItems) s->SaveToStream(buffer);
  Flush(buffer, aStream);
}

void TVFVariableFont::LoadFromStream(TStream& aStream) {
  const std::string name = ReadUnicodeString(aStream);
  const std::string fileName = ReadUnicodeString(aStream);
  const int32_t count = ReadCount(aStream, kMinSubsetSize, "subset");
  // Subsets collect here first, so an exception halfway through frees them and leaves the entry's
  // names and list alone.
  std::vector<std::unique_ptr<TVFSubset>> read;
  read.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    read.push_back(std::make_unique<TVFSubset>());
    read.back()->LoadFromStream(aStream);
  }
  fName = name;
  fFileName = fileName;
  // Names are replaced but subsets are added: loading two subsets into an entry that holds one
  // leaves three.
  for (auto& s : read) fItems.push_back(std::move(s));
}

// ---------------------------------------------------------------- TVFVariableFonts

TVFVariableFont& TVFVariableFonts::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndex(aIndex);
  return *fItems[static_cast<size_t>(aIndex)];
}

TVFVariableFont* TVFVariableFonts::Add() {
  fItems.push_back(std::make_unique<TVFVariableFont>());
  return fItems.back().get();
}

void TVFVariableFonts::Delete(int aIndex) {
  Items(aIndex);
  fItems.erase(fItems.begin() + aIndex);
}

void TVFVariableFonts::Move(int aFrom, int aTo) {
  Items(aFrom);
  Items(aTo);
  MoveItem(fItems, aFrom, aTo);
}

void TVFVariableFonts::Assign(const TVFVariableFonts& aSource) {
  if (&aSource == this) return;
  fItems.clear();
  // Copies every entry with its subsets, so later edits to either list do not reach the other.
  for (const auto& f : aSource.fItems) Add()->Assign(*f);
}

// One entry with empty names and one unnamed subset takes 60 bytes: 8 for version and count, 12
// for the entry and 40 for the subset.
void TVFVariableFonts::SaveToStream(TStream& aStream) const {
  TMemoryStream buffer;
  WriteInt32(buffer, kVersion);
  WriteInt32(buffer, Count());
  for (const auto& f : fItems) f->SaveToStream(buffer);
  Flush(buffer, aStream);
}

void TVFVariableFonts::LoadFromStream(TStream& aStream) {
  // A newer record leaves the stream just after the version word, with the rest unread. Versions
  // below 1 are read in the same layout as 1.
  if (ReadInt32(aStream) > kVersion) return;
  const int32_t count = ReadCount(aStream, kMinVariableFontSize, "variable font");
  std::vector<std::unique_ptr<TVFVariableFont>> read;
  read.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    read.push_back(std::make_unique<TVFVariableFont>());
    read.back()->LoadFromStream(aStream);
  }
  // Reached only when every entry has loaded. A caller that wants to replace the list must call
  // Clear first.
  for (auto& f : read) fItems.push_back(std::move(f));
}

}  // namespace vc
