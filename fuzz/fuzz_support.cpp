/*
 * Makes a temporary folder, points the XDG directories into it and loads the reference data. File
 * writes build on the folder's path, which is empty until Setup has run, so Setup comes first.
 */
#include "fuzz_support.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "fontdata/reference_data.h"
#include "runtime/utils_garbagecollector.h"

namespace vc::fuzz {

namespace {

std::string gFolder;

}  // namespace

void Setup() {
  // A throw in here leaves the static uninitialised, so the next call starts over.
  static const bool done = [] {
    std::string path = (std::filesystem::temp_directory_path() / "vc-fuzz-XXXXXX").string();
    // Overwrites the six X in place, so path then holds the real name.
    if (!mkdtemp(path.data())) throw std::runtime_error("mkdtemp failed");
    gFolder = path;
    // VC_FUZZ_KEEP_TEMP keeps the folder, to look at what a target wrote.
    if (!getenv("VC_FUZZ_KEEP_TEMP")) {
      // Registered after gFolder was constructed, so it runs before gFolder is destroyed.
      std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(gFolder, ignored);
      });
    }
    setenv("XDG_CONFIG_HOME", (gFolder + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (gFolder + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (gFolder + "/cache").c_str(), 1);
    TGarbageCollector::SetActive(false);
    // Lives until the process ends, like the program's own.
    auto* module = new TdmGlobalNon();
    module->InitFontData();
    return true;
  }();
  (void)done;
}

const std::string& TempFolder() { return gFolder; }

std::string WriteTempFile(const std::string& aName, const uint8_t* aData, size_t aSize) {
  const std::string path = gFolder + "/" + aName;
  const std::string part = path + ".part";
  FILE* file = std::fopen(part.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + part);
  // Empty input skips the write and still yields a zero-byte file.
  if (aSize && std::fwrite(aData, 1, aSize, file) != aSize) {
    std::fclose(file);
    throw std::runtime_error("cannot write " + part);
  }
  std::fclose(file);
  // Replaces an earlier input of the same name.
  std::filesystem::rename(part, path);
  return path;
}

}  // namespace vc::fuzz
