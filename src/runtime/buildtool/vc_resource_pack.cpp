// Build-time tool: packs data files into the "Data" payload of an inline
// resource (one blob) or of a resource group (named files, compressed).
//
//   vc_resource_pack single <payload-out> <file>
//   vc_resource_pack group  <payload-out> <file>...
//
// A group entry is named after its file's base name.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "runtime/qmc_resource_group_inline.h"
#include "runtime/qmc_resource_inline.h"

namespace {

std::string ReadWholeFile(const std::string& aPath) {
  vc::TFileStream in(aPath, vc::TFileMode::fmOpenRead);
  std::string data(static_cast<size_t>(in.Size()), '\0');
  if (!data.empty()) in.ReadBuffer(data.data(), static_cast<int64_t>(data.size()));
  return data;
}

std::string BaseName(const std::string& aPath) {
  const size_t slash = aPath.find_last_of('/');
  return slash == std::string::npos ? aPath : aPath.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: vc_resource_pack single|group <payload-out> <file>...\n");
    return 2;
  }
  const std::string mode = argv[1];
  const std::string outPath = argv[2];
  try {
    vc::TMemoryStream payload;
    if (mode == "single" && argc == 4) {
      vc::TqmcResourceInline resource;
      const std::string data = ReadWholeFile(argv[3]);
      resource.Resource().MemoryStream.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
      resource.WriteData(payload);
    } else if (mode == "group") {
      std::vector<vc::TResourceGroupEntry> entries;
      for (int i = 3; i < argc; ++i) entries.push_back({BaseName(argv[i]), BaseName(argv[i]), ReadWholeFile(argv[i])});
      vc::TqmcResourceGroupInline group;
      vc::TqmcResourceGroupInline::BuildGroupImage(entries, group.Resource().MemoryStream);
      group.WriteData(payload);
    } else {
      std::fprintf(stderr, "vc_resource_pack: unknown mode or wrong file count: %s\n", mode.c_str());
      return 2;
    }
    payload.SaveToFile(outPath);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vc_resource_pack: %s\n", e.what());
    return 1;
  }
  return 0;
}
