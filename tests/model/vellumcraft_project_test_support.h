#pragma once
// Helpers of the project load and save tests: the blocks of a project file
// as bytes, the folder listing, and a project bound to its own font.

#include <dirent.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/fontcontainer.h"
#include "model/vellumcraft_project.h"
#include "model/vellumcraft_project_file.h"
#include "platform/file_io.h"

namespace vc::testing {

struct TBlockInfo {
  std::string Tag;
  bool Packed = false;
  std::vector<uint8_t> Content;  // unpacked
};

// The blocks of a project file in directory order.
inline std::vector<TBlockInfo> ReadProjectBlocks(const std::string& aPath) {
  TVellumcraftProjectFile file;
  std::vector<TBlockInfo> blocks;
  if (!file.LoadFromFile(aPath)) return blocks;
  for (int32_t i = 0; i < file.Blocks().Count(); ++i) {
    TVLPFileBlock& block = file.Blocks().Get(i);
    TBlockInfo info;
    info.Tag = block.BlockTag().ToString();
    info.Packed = block.BlockFlags().Contains(TBlockFlag::bfZlibScrambled);
    TStream& s = block.Stream();
    info.Content.resize(static_cast<size_t>(s.Size()));
    if (!info.Content.empty()) s.ReadBuffer(info.Content.data(), s.Size());
    blocks.push_back(std::move(info));
  }
  file.Close();
  return blocks;
}

inline const TBlockInfo* FindBlock(const std::vector<TBlockInfo>& aBlocks, const std::string& aTag) {
  for (const TBlockInfo& b : aBlocks)
    if (b.Tag == aTag) return &b;
  return nullptr;
}

// The bytes of the file at aPath, empty when it cannot be read. (Named
// apart from the importer tests' FileBytes, which returns a byte vector and
// raises: two inline functions of one signature in one test program would
// be one function to the linker.)
inline std::string FileText(const std::string& aPath) {
  std::string bytes;
  platform::ReadFileBytes(aPath, bytes);
  return bytes;
}

// The names in a folder, sorted, without "." and "..".
inline std::vector<std::string> FolderEntries(const std::string& aFolder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(aFolder.c_str())) {
    while (dirent* e = readdir(dir)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A project with a font of its own, named aFileName.
struct TProjectWithFont {
  std::unique_ptr<TFontContainer> Font = std::make_unique<TFontContainer>();
  std::unique_ptr<TVellumcraftProject> Project = std::make_unique<TVellumcraftProject>();

  explicit TProjectWithFont(const std::string& aFileName) {
    Project->SetFontContainer(Font.get());
    Project->SetFileName(aFileName);
  }
};

}  // namespace vc::testing
