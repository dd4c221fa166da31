#pragma once
// A data file carried inside the program: one blob, stored unchanged.
//
// Its persisted "Data" payload (shared with the resource group):
//   1 byte     banner length (63)
//   63 bytes   banner: "qmcResourceInline v1.0 Quillmark" padded with blanks
//   rest       the blob
// A payload that is empty or whose banner lacks the maker's name gives, instead
// of raising, the data "Corrupt resource data." as a 16-bit length and its
// bytes, so the consumer sees the message.

#include <cstddef>
#include <functional>
#include <string>

#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TqmcResource : public TObjectEx {
public:
  TMemoryStream MemoryStream;
  std::function<void()> OnChange;  // nothing uses it
};

namespace inline_resource_detail {
constexpr int kBannerLength = 63;
std::string MakeBanner(const std::string& aUnitName);
// Reads the banner of a payload; false for an empty payload, a short one or
// a banner without the maker's name. aStream is then after the banner.
bool ReadBanner(TStream& aStream);
void WriteBanner(TStream& aStream, const std::string& aUnitName);
void WriteCorruptRecord(TMemoryStream& aStream);
}  // namespace inline_resource_detail

class TqmcResourceInline : public TObjectEx {
public:
  explicit TqmcResourceInline(void* AOwner = nullptr);

  TqmcResource& Resource() { return fqmcResource; }
  // Appends a copy of the other resource's data at this stream's position.
  void SetResource(const TqmcResource& aResource);

  // The "Data" payload: reading replaces the blob (positioned at 0).
  void ReadData(TStream& aStream);
  void WriteData(TStream& aStream) const;
  // ReadData from a block of memory (a payload compiled into the program).
  void LoadFromPayload(const void* aData, size_t aSize);

private:
  TqmcResource fqmcResource;
};

}  // namespace vc
