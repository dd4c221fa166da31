// The driver of a fuzz target in the normal (GCC) builds: runs the target
// once over every file named on the command line, folders walked
// recursively in name order, and reports how many it ran. A fault aborts
// the run under the sanitizers; the file being run is printed first, so
// the report names it. Paths after "--optional" may be missing.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize);

namespace {

void Collect(const std::filesystem::path& aPath, std::vector<std::filesystem::path>& aFiles) {
  if (std::filesystem::is_directory(aPath)) {
    std::vector<std::filesystem::path> inside;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(aPath))
      if (entry.is_regular_file()) inside.push_back(entry.path());
    std::sort(inside.begin(), inside.end());
    aFiles.insert(aFiles.end(), inside.begin(), inside.end());
  } else if (std::filesystem::is_regular_file(aPath)) {
    aFiles.push_back(aPath);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> files;
  bool optional = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--optional") {
      optional = true;
      continue;
    }
    if (optional && !std::filesystem::exists(argv[i])) continue;
    if (!std::filesystem::exists(argv[i])) {
      std::fprintf(stderr, "replay: %s does not exist\n", argv[i]);
      return 2;
    }
    Collect(argv[i], files);
  }
  for (const auto& file : files) {
    std::fprintf(stderr, "replay: %s\n", file.c_str());
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  std::printf("replay: %zu inputs ran\n", files.size());
  return files.empty() ? 1 : 0;
}
