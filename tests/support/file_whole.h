#pragma once
// Writes a file that another process may be waiting for or reading: the bytes
// go to a temporary name beside it, renamed into place when complete. And
// reads a whole file.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace vc::testing {

// False when the file could not be written (nothing is left behind then).
inline bool WriteFileWhole(const std::string& aPath, const std::string& aBytes) {
  namespace fs = std::filesystem;
  const fs::path target(aPath);
  std::string tmp = (target.parent_path() / ("." + target.filename().string() + "-XXXXXX")).string();
  const int fd = mkstemp(tmp.data());
  if (fd < 0) return false;
  close(fd);
  bool written = false;
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << aBytes;
    out.close();
    written = !out.fail();
  }
  std::error_code ec;
  if (written) fs::rename(tmp, target, ec);
  if (!written || ec) {
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

// The file's bytes; empty when it cannot be read.
inline std::string ReadFileWhole(const std::string& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace vc::testing
