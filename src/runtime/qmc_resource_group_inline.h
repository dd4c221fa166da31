#pragma once
// A named set of data files carried inside the program in one compressed
// blob; one file is handed out by name.
//
// "Data" payload: the banner of qmc_resource_inline.h (with the unit name
// "QmcResourceGroupInline"), then the group image compressed by
// CompressMemoryStream (nothing for an empty group). The group image,
// little-endian:
//   u16 entry count
//   per entry: u16 length + name (Windows-1252), u16 length + source path
//              (ignored when read), u32 offset from the image start, u32 size
//   the files' bytes

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "runtime/qmc_resource_inline.h"

namespace vc {

class TqmcResourceGroup : public TObjectEx {
public:
  TMemoryStream MemoryStream;  // the decompressed group image
  std::function<void()> OnChange;  // nothing uses it
};

// One file of a group being built.
struct TResourceGroupEntry {
  std::string Name;        // UTF-8; stored in Windows-1252
  std::string SourcePath;  // where the file came from
  std::string Data;
};

class TqmcResourceGroupInline : public TObjectEx {
public:
  explicit TqmcResourceGroupInline(void* AOwner = nullptr);

  TqmcResourceGroup& Resource() { return fqmcResourceGroup; }
  void SetResource(const TqmcResourceGroup& aResource);

  // Copies the named file (ASCII case ignored) into aResourceStream, which is
  // emptied first. Raises "Resource <name> not found." when the directory
  // has no such entry, and EReadException when an entry points outside the
  // image.
  void SaveResourceToStream(const std::string& ResourceName, TStream& ResourceStream);

  void ReadData(TStream& aStream);
  void WriteData(TStream& aStream) const;
  void LoadFromPayload(const void* aData, size_t aSize);

  // Builds a group image from files, back to back in the given order.
  static void BuildGroupImage(const std::vector<TResourceGroupEntry>& aEntries, TMemoryStream& aImage);

private:
  TqmcResourceGroup fqmcResourceGroup;
};

}  // namespace vc
