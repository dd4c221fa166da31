#include "fontdata/fontconfig_files.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace vc {

namespace {

struct TConfigFree {
  void operator()(FcConfig* aConfig) const { FcConfigDestroy(aConfig); }
};
using TConfig = std::unique_ptr<FcConfig, TConfigFree>;

TConfig LoadConfig() { return TConfig(FcInitLoadConfigAndFonts()); }

}  // namespace

std::vector<std::string> ListInstalledFontFiles() {
  std::vector<std::string> files;
  TConfig config = LoadConfig();
  if (!config) return files;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, static_cast<char*>(nullptr));
  FcFontSet* fonts = FcFontList(config.get(), pattern, objects);
  if (fonts) {
    files.reserve(fonts->nfont);
    for (int i = 0; i < fonts->nfont; ++i) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch && file)
        files.emplace_back(reinterpret_cast<const char*>(file));
    }
    FcFontSetDestroy(fonts);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

bool IsListedFontFile(const std::string& aPath) {
  if (aPath.empty()) return false;
  std::error_code ec;
  std::string path = std::filesystem::weakly_canonical(aPath, ec).string();
  if (ec) path = aPath;
  const std::vector<std::string> files = ListInstalledFontFiles();
  return std::binary_search(files.begin(), files.end(), path);
}

std::vector<std::string> ListInstalledFontFolders() {
  std::vector<std::string> folders;
  TConfig config = LoadConfig();
  if (!config) return folders;
  if (FcStrList* dirs = FcConfigGetFontDirs(config.get())) {
    while (FcChar8* dir = FcStrListNext(dirs)) folders.emplace_back(reinterpret_cast<const char*>(dir));
    FcStrListDone(dirs);
  }
  return folders;
}

}  // namespace vc
