/*
 * Wraps a blob in a payload that starts with a recognisable banner, and unwraps it again.
 * WriteData puts the banner before the bytes; ReadData checks it and takes everything after it as
 * the blob, or stores a readable message when the check fails. The banner helpers also serve the
 * resource group.
 */
#include "runtime/qmc_resource_inline.h"

#include <cstring>

namespace vc {
namespace inline_resource_detail {

std::string MakeBanner(const std::string& aUnitName) {
  std::string banner = aUnitName + " v1.0 Quillmark";
  // Pads or cuts to the fixed length. "qmcResourceInline v1.0 Quillmark" has 32 characters and
  // gets 31 blanks; a unit name above 48 characters would lose part of the maker's name, and
  // ReadBanner would then refuse the payload.
  banner.resize(kBannerLength, ' ');
  return banner;
}

bool ReadBanner(TStream& aStream) {
  if (aStream.Remaining() <= 0) return false;
  uint8_t n = 0;
  aStream.ReadBuffer(&n, 1);
  // Checked before reading, so a truncated payload gives false here.
  if (aStream.Remaining() < n) return false;
  std::string banner(n, '\0');
  if (n > 0) aStream.ReadBuffer(banner.data(), n);
  // The unit name is not compared, so a banner written for the other payload kind passes as well.
  return banner.find("Quillmark") != std::string::npos;
}

void WriteBanner(TStream& aStream, const std::string& aUnitName) {
  const std::string banner = MakeBanner(aUnitName);
  const uint8_t n = static_cast<uint8_t>(banner.size());
  aStream.WriteBuffer(&n, 1);
  aStream.WriteBuffer(banner.data(), n);
}

void WriteCorruptRecord(TMemoryStream& aStream) {
  static const char kMessage[] = "Corrupt resource data.";
  // sizeof counts the terminating null, hence the 1 taken off: 22 bytes, stored as 0x16 0x00.
  const uint16_t n = sizeof kMessage - 1;
  aStream.Clear();
  const uint8_t len[2] = {static_cast<uint8_t>(n & 0xFF), static_cast<uint8_t>(n >> 8)};
  aStream.WriteBuffer(len, 2);
  aStream.WriteBuffer(kMessage, n);
  aStream.SetPosition(0);
}

}  // namespace inline_resource_detail

using namespace inline_resource_detail;

TqmcResourceInline::TqmcResourceInline(void*) {}

void TqmcResourceInline::SetResource(const TqmcResource& aResource) {
  const auto& bytes = aResource.MemoryStream.Bytes();
  if (!bytes.empty()) fqmcResource.MemoryStream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TqmcResourceInline::ReadData(TStream& aStream) {
  TMemoryStream& s = fqmcResource.MemoryStream;
  if (!ReadBanner(aStream)) {
    WriteCorruptRecord(s);
    return;
  }
  s.Clear();
  const int64_t rest = aStream.Remaining();
  if (rest > 0) s.CopyFrom(aStream, rest);
  s.SetPosition(0);
}

void TqmcResourceInline::WriteData(TStream& aStream) const {
  WriteBanner(aStream, "qmcResourceInline");
  const auto& bytes = fqmcResource.MemoryStream.Bytes();
  if (!bytes.empty()) aStream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TqmcResourceInline::LoadFromPayload(const void* aData, size_t aSize) {
  TBytesStream payload(std::string(static_cast<const char*>(aData), aSize));
  ReadData(payload);
}

}  // namespace vc
