/*
 * Keeps a list of colours with descriptions, and tag objects that hold a type and one integer,
 * read as a position in that list or as a colour by itself. An indexed tag stores no colour: it
 * asks its list each time, so recolouring an entry recolours the tags pointing at it. Both parts
 * save to and load from a stream, and their read order must mirror their write order. Tag objects
 * report changes of type or data through OnChange, while the list reports only from Assign.
 */
#include "fontdata/glyph_tags.h"

#include <cstdint>
#include <cstring>

#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"
#include "fontdata/font_stream_helpers.h"

namespace vc {

const TTagRecord kDefaultTags[5] = {
    {0xFFFF6666, "Important"}, {0xFFFFC066, "Incomplete"}, {0xFF99FF9A, "Completed"},
    {0xFFCD99FF, "Review"},    {0xFF99FEFF, "Workspace"},
};

const TTagRecord kColorTags[12] = {
    {0xFFE1683F, "Red"},         {0xFFFDB149, "Orange"},     {0xFFB8955C, "Brown"},
    {0xFFF9EB33, "Yellow"},      {0xFFBCF581, "Light Green"}, {0xFF3BA73B, "Dark Green"},
    {0xFF3FADFB, "Cyan"},        {0xFF335CE6, "Blue"},       {0xFF9945D4, "Purple"},
    {0xFFFB7DBC, "Pink"},        {0xFFCCCCCC, "Light Gray"}, {0xFF666666, "Dark Gray"},
};

namespace {
constexpr int32_t kTagListVersion = 1;
}

int TTagEntry::DefaultIndex() const {
  int result = -1;
  for (int i = 0; i < 5; ++i)
    if (kDefaultTags[i].TagColor == fTagColor) result = i;
  return result;
}

bool DefaultTagColorIndex(TAlphaColor aColor, int& aIndex) {
  for (int i = 0; i < 12; ++i)
    if (kColorTags[i].TagColor == aColor) {
      aIndex = i;
      return true;
    }
  aIndex = -1;
  return false;
}

// ---- TTagSettings

TTagSettings::TTagSettings() { Reset(); }

// Const covers the list, not its entries: the caller gets a mutable entry that the list still owns
// and destroys on Clear, Reset or Assign.
TTagEntry& TTagSettings::Items(int aIndex) const {
  if (!ValidIndex(aIndex)) throw EListError(SafeFormat("List index out of bounds (%d)", {aIndex}));
  return *fItems[static_cast<size_t>(aIndex)];
}

void TTagSettings::Reset() {
  fItems.clear();
  for (const auto& row : kDefaultTags) {
    TTagEntry& e = AddTag();
    e.fTagColor = row.TagColor;
    e.fTagDescription = row.TagDescription;
  }
}

void TTagSettings::InitGlyphs() {
  fItems.clear();
  for (const auto& row : kColorTags) {
    TTagEntry& e = AddTag();
    e.fTagColor = row.TagColor;
    e.fTagDescription = row.TagDescription;
  }
}

// Entries live on the heap, so a returned reference survives later growth of the vector.
TTagEntry& TTagSettings::AddTag() {
  fItems.push_back(std::make_unique<TTagEntry>());
  return *fItems.back();
}

void TTagSettings::Assign(const TTagSettings& aSettings) {
  // Without this test, assigning a list to itself would clear the source before copying. OnChange
  // runs either way.
  if (&aSettings != this) {
    fItems.clear();
    for (const auto& src : aSettings.fItems) {
      TTagEntry& e = AddTag();
      e.fTagColor = src->fTagColor;
      e.fTagDescription = src->fTagDescription;
    }
  }
  if (OnChange) OnChange(this);
}

TAlphaColor TTagSettings::TagColor(int aTagIndex) const {
  return ValidIndex(aTagIndex) ? fItems[static_cast<size_t>(aTagIndex)]->fTagColor : 0;
}

int TTagSettings::ForceColor(TAlphaColor aColor) {
  for (int i = 0; i < Count(); ++i)
    if (fItems[static_cast<size_t>(i)]->fTagColor == aColor) return i;
  TTagEntry& e = AddTag();
  // Taken after AddTag, so it is the new entry's position: with the five default tags and an
  // unlisted colour it is 5, and the fallback description is "Tag 5".
  const int index = Count() - 1;
  e.fTagColor = aColor;
  e.fTagDescription = ColorNameOf(aColor);
  if (e.fTagDescription.empty()) e.fTagDescription = "Tag " + std::to_string(index);
  return index;
}

// Positions are not kept up to date by adding or loading; a new entry reports -1 until this runs.
void TTagSettings::RebuildIds() {
  for (size_t i = 0; i < fItems.size(); ++i) fItems[i]->fItemIndex = static_cast<int32_t>(i);
}

void TTagSettings::SaveToStream(TStream& aStream) const {
  WriteInteger(aStream, kTagListVersion);
  WriteInteger(aStream, Count());
  for (const auto& e : fItems) {
    WriteCardinal(aStream, e->fTagColor);
    WriteUnicodeString(aStream, e->fTagDescription);
  }
}

void TTagSettings::LoadFromStream(TStream& aStream) {
  fItems.clear();
  // Any other version leaves the list empty, with nothing read beyond the version number.
  if (ReadInteger(aStream) != kTagListVersion) return;
  // Checked before any entry is made: with 40 bytes left, a count of 5 passes and 6 raises.
  const int32_t count = ReadInteger(aStream);
  // Each entry takes at least eight bytes (colour and text length).
  if (count < 0 || count > (aStream.GetSize() - aStream.GetPosition()) / 8)
    throw EReadException(SafeFormat("Invalid tag count %d", {count}));
  for (int32_t i = 0; i < count; ++i) {
    TTagEntry& e = AddTag();
    e.fTagColor = ReadCardinal(aStream);
    e.fTagDescription = ReadUnicodeString(aStream);
  }
}

// ---- TTagObject

void TTagObject::SetTagType(TTagType aType) {
  if (fTagType == aType) return;
  fTagType = aType;
  DoChange();
}

void TTagObject::SetTagData(int32_t aData) {
  if (fTagData == aData) return;
  fTagData = aData;
  DoChange();
}

TAlphaColor TTagObject::TagColor() const {
  switch (fTagType) {
    // The cast undoes the one in SetTagColor: 0xFFFF6666 is held as -39322 and comes back
    // unchanged.
    case TTagType::ttCustom: return static_cast<TAlphaColor>(fTagData);
    case TTagType::ttIndex: return fTags ? fTags->TagColor(fTagData) : 0;
    default: return 0;
  }
}

void TTagObject::SetTagColor(TAlphaColor aColor) {
  // Type and data are set separately, so OnChange can run twice, the first time with the new type
  // and the old data.
  SetTagType(TTagType::ttCustom);
  SetTagData(static_cast<int32_t>(aColor));
}

int TTagObject::TagIndex() const { return fTagType == TTagType::ttIndex ? fTagData : -1; }

void TTagObject::SetTagIndex(int aIndex) {
  if (aIndex < 0) {
    // The data stays: after index 3, a negative index gives no type but data 3, so IsUntagged is
    // false.
    SetTagType(TTagType::ttNone);
    return;
  }
  SetTagType(TTagType::ttIndex);
  SetTagData(aIndex);
}

// Sets both fields before a single report. The list pointer is not copied, so an index is looked
// up in this tag's own list.
void TTagObject::Assign(const TTagObject& aSource) {
  if (fTagType == aSource.fTagType && fTagData == aSource.fTagData) return;
  fTagType = aSource.fTagType;
  fTagData = aSource.fTagData;
  DoChange();
}

void TTagObject::LoadOnFirstUse(TStream& aStream, TTagObject* aTag, const std::function<TTagObject&()>& aMake) {
  if (aTag) {
    aTag->LoadFromStream(aStream);
    return;
  }
  // Needs no list, as only type and data are read. The record is consumed even when no tag gets
  // made.
  TTagObject read(nullptr);
  read.LoadFromStream(aStream);
  if (read.IsUntagged()) return;
  // Loaded again into the new tag, so that it sees the same changes.
  TMemoryStream record;
  read.SaveToStream(record);
  record.SetPosition(0);
  aMake().LoadFromStream(record);
}

bool TTagObject::EqualsEx(const TTagObject& aTagObject) const {
  // Leftover data is ignored between two tags without a type. Two custom tags never compare equal,
  // even with the same colour.
  if (fTagType == TTagType::ttNone && aTagObject.fTagType == TTagType::ttNone) return true;
  return fTagType == TTagType::ttIndex && aTagObject.fTagType == TTagType::ttIndex &&
         fTagData == aTagObject.fTagData;
}

void TTagObject::SaveToStream(TStream& aStream) const {
  // Both fields in one write, as WriteWord and WriteInteger write them.
  const uint16_t type = static_cast<uint16_t>(fTagType);
  const int32_t data = fTagData;
  // Six bytes, two for the type and four for the data; copying field by field keeps struct padding
  // out.
  uint8_t bytes[sizeof type + sizeof data];
  std::memcpy(bytes, &type, sizeof type);
  std::memcpy(bytes + sizeof type, &data, sizeof data);
  aStream.WriteBuffer(bytes, sizeof bytes);
}

void TTagObject::LoadFromStream(TStream& aStream) {
  const uint16_t type = ReadWord(aStream);
  if (type > static_cast<uint16_t>(TTagType::ttIndex))
    throw EReadException(SafeFormat("Invalid tag type %d", {type}));
  // Read before either setter runs, so a read that throws leaves the tag unchanged and reports
  // nothing.
  const int32_t data = ReadInteger(aStream);
  SetTagType(static_cast<TTagType>(type));
  SetTagData(data);
}

}  // namespace vc
