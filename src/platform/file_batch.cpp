/*
 * Stages files with Add and puts them in place with Commit. The shared list fFiles holds the
 * temporary and target paths still waiting for their rename; Discard unlinks whatever is left
 * there, and both the destructor and the failure paths of Commit rely on it. Contents are flushed
 * before the first rename, so that a target name does not come to refer to data still missing from
 * the disk.
 */
#include "platform/file_batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "platform/file_io.h"

namespace vc::platform {
namespace {

void SetError(std::string* aError, const std::string& aWhat, int aErrno) {
  if (aError != nullptr) *aError = aWhat + ": " + std::strerror(aErrno);
}

std::string FolderOf(const std::string& aPath) {
  std::string folder = ExtractFolder(aPath);
  return folder.empty() ? std::string(".") : folder;
}

}  // namespace

TFileBatch::~TFileBatch() { Discard(); }

bool TFileBatch::Add(const std::string& aPath, std::string_view aBytes, std::string* aError) {
  // The temporary file shares the target's folder because rename works only within one file
  // system. Target "a/b.txt" gives "a/.b.txt.XXXXXX", whose last six characters mkostemp replaces
  // in place.
  std::string name = FolderOf(aPath) + "/." + ExtractName(aPath) + ".XXXXXX";
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    SetError(aError, "Cannot create a temporary file beside " + aPath, errno);
    return false;
  }
  auto fail = [&](const char* aWhat) {
    // Saved first, since close and unlink may overwrite errno.
    const int e = errno;
    close(fd);
    unlink(name.c_str());
    SetError(aError, std::string(aWhat) + " " + aPath, e);
    return false;
  };
  size_t done = 0;
  while (done < aBytes.size()) {
    const ssize_t n = write(fd, aBytes.data() + done, aBytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("Cannot write");
    }
    done += static_cast<size_t>(n);
  }
  // mkostemp creates the file with mode 0600, whatever the target had.
  if (fchmod(fd, 0644) != 0) return fail("Cannot set the mode of");
  if (close(fd) != 0) {
    const int e = errno;
    unlink(name.c_str());
    SetError(aError, "Cannot close " + aPath, e);
    return false;
  }
  // Recorded only once completely written and closed, so Commit has no partial file to rename.
  fFiles.push_back({std::move(name), aPath});
  return true;
}

bool TFileBatch::Commit(std::string* aError) {
  if (fFiles.empty()) return true;
  std::set<std::string> folders;
  for (const TFile& f : fFiles) folders.insert(FolderOf(f.Target));
  // One flush of the file system holding the files (they may span
  // folders, not file systems: a UFO is one folder tree).
  {
    const int fd = open(folders.begin()->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || syncfs(fd) != 0) {
      const int e = errno;
      if (fd >= 0) close(fd);
      SetError(aError, "Cannot flush " + *folders.begin(), e);
      Discard();
      return false;
    }
    close(fd);
  }
  for (size_t i = 0; i < fFiles.size(); ++i) {
    if (rename(fFiles[i].Temp.c_str(), fFiles[i].Target.c_str()) != 0) {
      SetError(aError, "Cannot replace " + fFiles[i].Target, errno);
      // Entries before i have lost their temporary name to the rename. Failing at i = 2 of 5 drops
      // entries 0 and 1 and leaves 2 to 4 for Discard to unlink.
      fFiles.erase(fFiles.begin(), fFiles.begin() + static_cast<std::ptrdiff_t>(i));
      Discard();
      return false;
    }
  }
  fFiles.clear();
  // Flushing a folder makes the renames in it durable; the set visits each folder once, however
  // many files it received.
  for (const std::string& folder : folders) {
    const int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      fsync(dfd);
      close(dfd);
    }
  }
  return true;
}

void TFileBatch::Discard() {
  for (const TFile& f : fFiles) unlink(f.Temp.c_str());
  fFiles.clear();
}

}  // namespace vc::platform
