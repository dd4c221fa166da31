/*
 * Reads whole files and replaces them atomically, with small path helpers that work on the text
 * alone. WriteFileAtomic runs in a fixed order: write the temporary file, set its mode, flush,
 * close, rename, then flush the folder. Its failure exits before the rename takes effect unlink
 * the temporary file, and errno is saved before any cleanup call can change it.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace vc::platform {
namespace {

void SetError(std::string* aError, const std::string& aWhat, int aErrno) {
  if (aError != nullptr) *aError = aWhat + ": " + std::strerror(aErrno);
}

}  // namespace

std::string ExtractFolder(const std::string& aPath) {
  size_t p = aPath.rfind('/');
  if (p == std::string::npos) return {};
  // "/b" needs its own case: the general substr would give "", which stands for a bare name in the
  // current folder.
  if (p == 0) return "/";
  return aPath.substr(0, p);
}

std::string ExtractName(const std::string& aPath) {
  size_t p = aPath.rfind('/');
  return p == std::string::npos ? aPath : aPath.substr(p + 1);
}

bool FileExists(const std::string& aPath) {
  struct stat st;
  return !aPath.empty() && stat(aPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& aPath) {
  struct stat st;
  return !aPath.empty() && stat(aPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ReadFileBytes(const std::string& aPath, std::string& aBytes) {
  aBytes.clear();
  int fd = open(aPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // Checking the open descriptor rather than the path guarantees that the file tested is the file
  // read; folders and devices are refused.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      // Bytes read before the error are dropped, so a false result comes with an empty aBytes.
      aBytes.clear();
      return false;
    }
    if (n == 0) break;
    aBytes.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

bool WriteFileAtomic(const std::string& aPath, std::string_view aBytes, unsigned aMode,
                     std::string* aError) {
  std::string folder = ExtractFolder(aPath);
  std::string tmpl = (folder.empty() ? std::string(".") : folder) + "/." + ExtractName(aPath) + ".XXXXXX";
  // mkostemp writes the chosen name into its argument, hence a writable, zero-terminated copy.
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    SetError(aError, "Cannot create a temporary file beside " + aPath, errno);
    return false;
  }
  auto fail = [&](const char* aWhat) {
    int e = errno;
    close(fd);
    unlink(name.data());
    SetError(aError, std::string(aWhat) + " " + aPath, e);
    return false;
  };
  size_t done = 0;
  while (done < aBytes.size()) {
    ssize_t n = write(fd, aBytes.data() + done, aBytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("Cannot write");
    }
    done += static_cast<size_t>(n);
  }
  // Set before the rename, so the target never appears under its name with the temporary file's
  // mode.
  if (fchmod(fd, aMode) != 0) return fail("Cannot set the mode of");
  // Has to precede the rename; otherwise a crash could leave the new name on incomplete content.
  if (fsync(fd) != 0) return fail("Cannot flush");
  // The fail helper is not used from here on, as it would close the descriptor a second time.
  if (close(fd) != 0) {
    int e = errno;
    unlink(name.data());
    SetError(aError, "Cannot close " + aPath, e);
    return false;
  }
  if (rename(name.data(), aPath.c_str()) != 0) {
    int e = errno;
    unlink(name.data());
    SetError(aError, "Cannot replace " + aPath, e);
    return false;
  }
  // Make the rename itself durable.
  int dfd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return true;
}

std::string KeepAside(const std::string& aPath) {
  // Tries ".damaged", then ".damaged.1" up to ".damaged.999", and gives up with "" when all are
  // taken.
  for (int i = 0; i < 1000; ++i) {
    std::string candidate = aPath + ".damaged" + (i == 0 ? std::string() : "." + std::to_string(i));
    struct stat st;
    // lstat does not follow links, so a dangling symbolic link also counts as a taken name.
    if (lstat(candidate.c_str(), &st) == 0) continue;
    // link + unlink never replaces a file that appeared meanwhile.
    if (link(aPath.c_str(), candidate.c_str()) == 0) {
      unlink(aPath.c_str());
      return candidate;
    }
    // EEXIST means another file took the name after the lstat, so the next number is tried; a
    // different error would not go away with another name.
    if (errno != EEXIST) return {};
  }
  return {};
}

bool RenameReplace(const std::string& aFrom, const std::string& aTo, std::string* aError) {
  if (rename(aFrom.c_str(), aTo.c_str()) != 0) {
    SetError(aError, "Cannot move " + aFrom + " to " + aTo, errno);
    return false;
  }
  return true;
}

}  // namespace vc::platform
