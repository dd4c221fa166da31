/*
 * Works out per-user folders as plain strings and, separately, creates folders on disk. Each base
 * folder comes from its environment variable or else from a fixed place below the home folder, and
 * the product folders are joined onto those. Asking for a path creates nothing, so a caller must
 * use ForceFolders or ForcePrivateFolder before writing there.
 */
#include "platform/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "vc_build_info.h"

namespace vc::platform {
namespace {

// An environment value counts only when it is an absolute path, as the XDG
// scheme asks; relative values are ignored.
std::string AbsoluteEnv(const char* aName) {
  const char* v = std::getenv(aName);
  if (v == nullptr || v[0] != '/') return {};
  std::string s(v);
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string ProductSubPath() {
  return "Quillmark/Vellumcraft/" + std::to_string(VC_VERSION_MAJOR) + "." +
         std::to_string(VC_VERSION_MINOR);
}

}  // namespace

// Slashes at the joint are reduced to one: "/a/" and "/b" give "/a/b". The folder "/" is kept as
// it is, so "/" and "b" give "/b".
std::string JoinPath(const std::string& aFolder, const std::string& aName) {
  if (aFolder.empty()) return aName;
  if (aName.empty()) return aFolder;
  std::string r = aFolder;
  while (r.size() > 1 && r.back() == '/') r.pop_back();
  size_t i = 0;
  while (i < aName.size() && aName[i] == '/') ++i;
  if (r != "/") r += '/';
  return r + aName.substr(i);
}

std::string UserHomeFolder() {
  std::string h = AbsoluteEnv("HOME");
  if (!h.empty()) return h;
  struct passwd pw;
  struct passwd* res = nullptr;
  std::vector<char> buf(16384);
  // Success alone is not enough: for a user without an entry the call returns 0 and leaves res
  // null.
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &res) == 0 && res != nullptr &&
      res->pw_dir != nullptr && res->pw_dir[0] == '/')
    return res->pw_dir;
  return "/";
}

std::string UserConfigFolder() {
  std::string v = AbsoluteEnv("XDG_CONFIG_HOME");
  return v.empty() ? JoinPath(UserHomeFolder(), ".config") : v;
}

std::string UserDataFolder() {
  std::string v = AbsoluteEnv("XDG_DATA_HOME");
  return v.empty() ? JoinPath(UserHomeFolder(), ".local/share") : v;
}

std::string UserCacheFolder() {
  std::string v = AbsoluteEnv("XDG_CACHE_HOME");
  return v.empty() ? JoinPath(UserHomeFolder(), ".cache") : v;
}

std::string UserRuntimeFolder() { return AbsoluteEnv("XDG_RUNTIME_DIR"); }

std::string ProductConfigFolder() { return JoinPath(UserConfigFolder(), ProductSubPath()); }

std::string ProductDataFolder() { return JoinPath(UserDataFolder(), ProductSubPath()); }

std::string ProductRuntimeFolder() {
  std::string r = UserRuntimeFolder();
  if (!r.empty()) return JoinPath(r, "Vellumcraft");
  return JoinPath(UserCacheFolder(), "Quillmark/Vellumcraft/run");
}

bool ForceFolders(const std::string& aPath, unsigned aMode) {
  if (aPath.empty()) return false;
  struct stat st;
  if (stat(aPath.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  // Create every missing component from the top down.
  std::string partial;
  size_t pos = 0;
  while (pos <= aPath.size()) {
    size_t next = aPath.find('/', pos);
    if (next == std::string::npos) next = aPath.size();
    partial = aPath.substr(0, next);
    pos = next + 1;
    if (partial.empty()) continue;
    // For "/a/b/c" this tries "/a", "/a/b" and "/a/b/c". EEXIST is normal for parents that are
    // there already and when another process creates the same folder at that moment.
    if (mkdir(partial.c_str(), aMode) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is also reported for a plain file, so the result is checked once more.
  return stat(aPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForcePrivateFolder(const std::string& aPath) {
  std::string path = aPath;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (!ForceFolders(path, 0700)) return false;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (st.st_uid != geteuid()) return false;
  // Takes away the rights of group and others and adds none: 0750 becomes 0700.
  if ((st.st_mode & 077) != 0 && chmod(path.c_str(), st.st_mode & 0700) != 0) return false;
  return true;
}

}  // namespace vc::platform
