/*
 * Keeps a group of files as one uncompressed image in memory and looks files up in its directory.
 * ReadData checks the banner and unpacks a payload into the image, WriteData does the reverse, and
 * LoadFromPayload feeds ReadData from memory. SaveResourceToStream scans the directory from the
 * start on each call, moving the image stream's position. BuildGroupImage produces the layout that
 * this scan expects, so the two must change together.
 */
#include "runtime/qmc_resource_group_inline.h"

#include "runtime/qmc_stream_compression.h"
#include "runtime/utils_textconv.h"

namespace vc {
namespace {

using namespace inline_resource_detail;

uint16_t ReadU16(TStream& s) {
  uint8_t b[2];
  s.ReadBuffer(b, 2);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t ReadU32(TStream& s) {
  uint8_t b[4];
  s.ReadBuffer(b, 4);
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
         (static_cast<uint32_t>(b[3]) << 24);
}

std::string ReadShortText(TStream& s) {
  const uint16_t n = ReadU16(s);
  s.CheckRemaining(n);
  std::string r(n, '\0');
  if (n > 0) s.ReadBuffer(r.data(), n);
  return r;
}

void WriteU16(TStream& s, uint64_t v) {
  // Raises instead of cutting the value: an entry count of 65536 would otherwise be stored as 0.
  if (v > 0xFFFF) throw EWriteException("Resource group: value does not fit 16 bits");
  const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  s.WriteBuffer(b, 2);
}

void WriteU32(TStream& s, uint64_t v) {
  if (v > 0xFFFFFFFFull) throw EWriteException("Resource group: value does not fit 32 bits");
  const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                        static_cast<uint8_t>(v >> 24)};
  s.WriteBuffer(b, 4);
}

}  // namespace

TqmcResourceGroupInline::TqmcResourceGroupInline(void*) {}

void TqmcResourceGroupInline::SetResource(const TqmcResourceGroup& aResource) {
  const auto& bytes = aResource.MemoryStream.Bytes();
  if (!bytes.empty()) fqmcResourceGroup.MemoryStream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TqmcResourceGroupInline::ReadData(TStream& aStream) {
  TMemoryStream& s = fqmcResourceGroup.MemoryStream;
  if (!ReadBanner(aStream)) {
    WriteCorruptRecord(s);
    return;
  }
  TMemoryStream image;
  // Nothing after the banner means an empty group, which is what WriteData produces for one; the
  // image then ends up empty.
  const int64_t rest = aStream.Remaining();
  if (rest > 0) {
    image.CopyFrom(aStream, rest);
    DecompressMemoryStream(image);  // damaged data raise here; the group stays as it was
  }
  s.Clear();
  if (image.Size() > 0) s.WriteBuffer(image.Memory(), image.Size());
  s.SetPosition(0);
}

void TqmcResourceGroupInline::WriteData(TStream& aStream) const {
  WriteBanner(aStream, "QmcResourceGroupInline");
  const auto& bytes = fqmcResourceGroup.MemoryStream.Bytes();
  if (bytes.empty()) return;
  // CompressMemoryStream works in place, so it gets a copy and the group's own image stays
  // uncompressed.
  TMemoryStream copy;
  copy.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  CompressMemoryStream(copy);
  aStream.WriteBuffer(copy.Memory(), copy.Size());
}

void TqmcResourceGroupInline::LoadFromPayload(const void* aData, size_t aSize) {
  TBytesStream payload(std::string(static_cast<const char*>(aData), aSize));
  ReadData(payload);
}

void TqmcResourceGroupInline::SaveResourceToStream(const std::string& ResourceName, TStream& ResourceStream) {
  // Emptied before the search, so the target is left empty when the name is not found.
  ResourceStream.SetSize(0);
  TMemoryStream& s = fqmcResourceGroup.MemoryStream;
  if (s.Size() > 0) {
    // The previous call left the position somewhere in the image, so the scan has to rewind to the
    // entry count.
    s.SetPosition(0);
    const uint16_t count = ReadU16(s);
    for (uint16_t i = 0; i < count; ++i) {
      const std::string name = AnsiToUtf8(ReadShortText(s));
      // Read only to move past it to the offset field.
      ReadShortText(s);  // source path
      const uint32_t offset = ReadU32(s);
      const uint32_t size = ReadU32(s);
      // Tested after all fields of the entry are read, since the stream must stand at the next
      // entry when the loop goes on. With duplicate names the first entry wins.
      if (!SameTextAscii(name, ResourceName)) continue;
      // Added in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32 bits and pass.
      if (static_cast<int64_t>(offset) + size > s.Size())
        throw EReadException("Resource " + ResourceName + " lies outside its group.");
      s.SetPosition(offset);
      if (size > 0) ResourceStream.CopyFrom(s, size);
      ResourceStream.SetPosition(0);
      return;
    }
  }
  throw Exception("Resource " + ResourceName + " not found.");
}

void TqmcResourceGroupInline::BuildGroupImage(const std::vector<TResourceGroupEntry>& aEntries,
                                              TMemoryStream& aImage) {
  aImage.Clear();
  WriteU16(aImage, aEntries.size());
  // The directory's size is needed before the first offset can be written: 2 bytes for the count,
  // then per entry two length fields, both texts and 8 bytes for offset and size. Two entries with
  // one-letter names and empty paths take 2 + 2 * 13 = 28 bytes, so with 10 bytes of data in the
  // first file the offsets are 28 and 38. Names count in their converted form, which can be
  // shorter than the UTF-8 one.
  uint64_t directory = 2;
  for (const auto& e : aEntries) directory += 2 + Utf8ToAnsi(e.Name).size() + 2 + e.SourcePath.size() + 8;
  uint64_t offset = directory;
  for (const auto& e : aEntries) {
    const std::string name = Utf8ToAnsi(e.Name);
    WriteU16(aImage, name.size());
    aImage.WriteBuffer(name.data(), static_cast<int64_t>(name.size()));
    WriteU16(aImage, e.SourcePath.size());
    aImage.WriteBuffer(e.SourcePath.data(), static_cast<int64_t>(e.SourcePath.size()));
    WriteU32(aImage, offset);
    WriteU32(aImage, e.Data.size());
    offset += e.Data.size();
  }
  // The data must follow in the same order as the entries, as the offsets were summed in that
  // order.
  for (const auto& e : aEntries) aImage.WriteBuffer(e.Data.data(), static_cast<int64_t>(e.Data.size()));
  aImage.SetPosition(0);
}

}  // namespace vc
