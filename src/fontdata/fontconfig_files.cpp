/*
 * Answers questions about installed fonts from a freshly loaded fontconfig configuration. The font
 * queries ask for patterns holding just the needed properties, copy the strings out, then destroy
 * the font set, object set and pattern by hand, while TConfig destroys the configuration on
 * return. IsListedFontFile builds on the sorted result of ListInstalledFontFiles.
 */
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
  // An empty pattern matches every font; the object set decides which properties come back.
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, static_cast<char*>(nullptr));
  FcFontSet* fonts = FcFontList(config.get(), pattern, objects);
  if (fonts) {
    files.reserve(fonts->nfont);
    for (int i = 0; i < fonts->nfont; ++i) {
      FcChar8* file = nullptr;
      // The string belongs to the pattern, so it is copied before the font set is destroyed.
      if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch && file)
        files.emplace_back(reinterpret_cast<const char*>(file));
    }
    FcFontSetDestroy(fonts);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  // std::unique drops only adjacent repeats, so the sort must come first; the binary search in
  // IsListedFontFile relies on this order too.
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

bool IsListedFontFile(const std::string& aPath) {
  if (aPath.empty()) return false;
  std::error_code ec;
  std::string path = std::filesystem::weakly_canonical(aPath, ec).string();
  // A path that cannot be resolved is looked up as given.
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

std::string FindFontFileByName(const std::string& aFolder, const std::string& aName) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::weakly_canonical(aFolder, ec);
  if (ec || aName.empty()) return {};
  TConfig config = LoadConfig();
  if (!config) return {};
  // Collects every value of one property, since a font may carry a name in several languages; the
  // loop ends at the first index that yields no string.
  const auto values = [](FcPattern* aFont, const char* aObject) {
    std::vector<std::string> texts;
    FcChar8* text = nullptr;
    for (int i = 0; FcPatternGetString(aFont, aObject, i, &text) == FcResultMatch; ++i)
      if (text) texts.emplace_back(reinterpret_cast<const char*>(text));
    return texts;
  };
  // Tries the full names first, then each family with each style: "Foo" and "Bold Italic" match
  // "Foo Bold Italic".
  const auto named = [&](FcPattern* aFont) {
    for (const std::string& full : values(aFont, FC_FULLNAME))
      if (full == aName) return true;
    const std::vector<std::string> styles = values(aFont, FC_STYLE);
    for (const std::string& family : values(aFont, FC_FAMILY))
      for (const std::string& style : styles)
        if (family + " " + style == aName) return true;
    return false;
  };
  std::vector<std::string> found;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects =
      FcObjectSetBuild(FC_FILE, FC_FULLNAME, FC_FAMILY, FC_STYLE, static_cast<char*>(nullptr));
  FcFontSet* fonts = FcFontList(config.get(), pattern, objects);
  if (fonts) {
    for (int i = 0; i < fonts->nfont; ++i) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
      const std::string path(reinterpret_cast<const char*>(file));
      // Comparing the parent for equality leaves subfolders out: for folder /a, /a/x.ttf passes
      // and /a/b/x.ttf does not.
      if (std::filesystem::weakly_canonical(path, ec).parent_path() != folder || ec) continue;
      if (named(fonts->fonts[i])) found.push_back(path);
    }
    FcFontSetDestroy(fonts);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  // Sorting makes the choice among several matches independent of fontconfig's listing order: the
  // smallest path in byte order wins.
  std::sort(found.begin(), found.end());
  return found.empty() ? std::string() : found.front();
}

}  // namespace vc
