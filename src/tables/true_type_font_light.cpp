#include "tables/true_type_font_light.h"

#include <algorithm>

#include "runtime/lists_integerlist.h"
#include "runtime/streams_memoryview.h"

namespace vc {

namespace {

[[noreturn]] void OutOfBounds() { throw EReadException("Stream index out of bounds"); }

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

TTag TTrueTypeTableInfo::Tag() const {
  const char chars[4] = {static_cast<char>(Entry.Tag >> 24), static_cast<char>(Entry.Tag >> 16),
                         static_cast<char>(Entry.Tag >> 8), static_cast<char>(Entry.Tag)};
  return TTag(std::string_view(chars, 4));
}

TTrueTypeTableInfo* TTrueTypeTableInfoList::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EListError(Format("List index out of bounds (%d)", {aIndex}));
  return fItems[static_cast<size_t>(aIndex)].get();
}

TTrueTypeTableInfo* TTrueTypeTableInfoList::Add() {
  fItems.push_back(std::make_unique<TTrueTypeTableInfo>(++fLastId));
  return fItems.back().get();
}

TTrueTypeTableInfo* TTrueTypeTableInfoList::GetTableByTag(const TTag& aTag) const {
  const uint32_t tag = TagToULong(aTag);
  for (const auto& item : fItems)
    if (item->Entry.Tag == tag) return item.get();
  return nullptr;
}

void TTrueTypeTableInfoList::SortByIndex() {
  std::sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) { return a->Id() < b->Id(); });
}

void TTrueTypeTableInfoList::SortByOffset() {
  std::sort(fItems.begin(), fItems.end(),
            [](const auto& a, const auto& b) { return a->Entry.Offset < b->Entry.Offset; });
}

void TTrueTypeTableInfoList::SortByWOFF2Order() {
  std::sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) { return a->Entry.Tag < b->Entry.Tag; });
}

uint32_t TSimpleTrueTypeFont::SFNTVersion() const { return BigEndian32(fHeader.SFNTVersion); }

bool TSimpleTrueTypeFont::LoadFromStream(TStream& aStream) {
  fSize = aStream.Size();
  if (fSize < 12) RaiseError("Not a valid TrueTypeFont");
  aStream.SetPosition(0);
  aStream.ReadBuffer(fHeader.SFNTVersion, 4);
  fHeader.numTables = ReadUInt16BE(aStream);
  fHeader.searchRange = ReadUInt16BE(aStream);
  fHeader.entrySelector = ReadUInt16BE(aStream);
  fHeader.rangeShift = ReadUInt16BE(aStream);
  if (int64_t(fHeader.numTables) * 16 > aStream.Remaining()) OutOfBounds();
  std::vector<TTrueTypeTableInfo*> read;
  read.reserve(fHeader.numTables);
  for (int i = 0; i < fHeader.numTables; ++i) {
    TTrueTypeTableInfo* info = fTables.Add();
    info->Entry.Tag = ReadUInt32BE(aStream);
    info->Entry.CheckSum = ReadUInt32BE(aStream);
    info->Entry.Offset = ReadUInt32BE(aStream);
    info->Entry.Length = ReadUInt32BE(aStream);
    LogInfo("Table found: %-4s", {TagToString(info->Tag())});
    read.push_back(info);
  }
  const uint8_t* memory = StreamMemory(aStream);
  for (TTrueTypeTableInfo* info : read) {
    if (info->Entry.Length == 0) continue;
    if (int64_t(info->Entry.Offset) + int64_t(info->Entry.Length) > fSize) OutOfBounds();
    TMemoryStream& s = info->Stream();
    if (memory) {
      s.WriteBuffer(memory + info->Entry.Offset, info->Entry.Length);
    } else {
      aStream.SetPosition(info->Entry.Offset);
      s.CopyFrom(aStream, info->Entry.Length);
    }
    s.SetPosition(0);
  }
  return true;
}

bool TSimpleTrueTypeFont::LoadFromFile(const std::string& aFileName) {
  TMemoryStream s;
  s.LoadFromFile(aFileName);
  return LoadFromStream(s);
}

void TSimpleTrueTypeFont::SetHeaderFields(uint32_t aSFNTVersion, uint16_t aNumTables) {
  fHeader.SFNTVersion[0] = static_cast<uint8_t>(aSFNTVersion >> 24);
  fHeader.SFNTVersion[1] = static_cast<uint8_t>(aSFNTVersion >> 16);
  fHeader.SFNTVersion[2] = static_cast<uint8_t>(aSFNTVersion >> 8);
  fHeader.SFNTVersion[3] = static_cast<uint8_t>(aSFNTVersion);
  fHeader.numTables = aNumTables;
}

void TSimpleTrueTypeFont::SaveToStream(TStream& aStream) {
  const int count = fTables.Count();
  const TBinarySearchHeader search = CalcBinarySearchHeader(count, 16);
  // The whole font is built in memory first, so that nothing partial reaches
  // aStream when a table does not fit.
  int64_t total = 12 + 16 * int64_t(count);
  for (int i = 0; i < count; ++i) total += (fTables[i]->Stream().Size() + 3) & ~int64_t(3);
  if (total > int64_t(0xFFFFFFFF)) throw EWriteException("The font is too large for 32-bit table offsets");
  std::vector<uint8_t> out(static_cast<size_t>(total), 0);
  uint8_t* p = out.data();
  const auto put16 = [&](size_t at, uint32_t v) {
    p[at] = static_cast<uint8_t>(v >> 8);
    p[at + 1] = static_cast<uint8_t>(v);
  };
  const auto put32 = [&](size_t at, uint32_t v) {
    put16(at, v >> 16);
    put16(at + 2, v & 0xFFFF);
  };
  std::copy(fHeader.SFNTVersion, fHeader.SFNTVersion + 4, p);
  put16(4, fHeader.numTables);
  put16(6, search.searchRange);
  put16(8, search.entrySelector);
  put16(10, search.rangeShift);
  size_t at = 12 + 16 * size_t(count);
  for (int i = 0; i < count; ++i) {
    TTrueTypeTableInfo* info = fTables[i];
    TMemoryStream& s = info->Stream();
    info->Entry.Offset = static_cast<uint32_t>(at);
    info->Entry.Length = static_cast<uint32_t>(s.Size());
    if (s.Size() > 0) std::copy(s.Memory(), s.Memory() + s.Size(), p + at);
    at += (static_cast<size_t>(s.Size()) + 3) & ~size_t(3);
    const size_t record = 12 + 16 * size_t(i);
    put32(record, info->Entry.Tag);
    put32(record + 4, info->Entry.CheckSum);
    put32(record + 8, info->Entry.Offset);
    put32(record + 12, info->Entry.Length);
  }
  aStream.SetPosition(0);
  aStream.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
}

void TSimpleTrueTypeFont::SaveToFile(const std::string& aFileName) {
  TMemoryStream s;
  SaveToStream(s);
  s.SaveToFile(aFileName);
}

}  // namespace vc
