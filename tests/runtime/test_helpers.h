#pragma once
// Temporary folders and environment overrides for the runtime tests.

#include <stdlib.h>

#include <cstdlib>
#include <string>

namespace vc::testing {

// A private temporary folder, removed with its contents afterwards.
class TempDir {
public:
  TempDir() {
    char tmpl[] = "/tmp/vc-runtime-XXXXXX";
    fPath = mkdtemp(tmpl);
  }
  ~TempDir() { std::system(("rm -rf '" + fPath + "'").c_str()); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return fPath; }
  std::string operator/(const std::string& aName) const { return fPath + "/" + aName; }

private:
  std::string fPath;
};

// Sets an environment variable for one scope.
class ScopedEnv {
public:
  ScopedEnv(const char* aName, const char* aValue) : fName(aName) {
    if (const char* old = std::getenv(aName)) fOld = old, fHad = true;
    if (aValue)
      setenv(aName, aValue, 1);
    else
      unsetenv(aName);
  }
  ScopedEnv(const char* aName, const std::string& aValue) : ScopedEnv(aName, aValue.c_str()) {}
  ~ScopedEnv() {
    if (fHad)
      setenv(fName.c_str(), fOld.c_str(), 1);
    else
      unsetenv(fName.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  std::string fName, fOld;
  bool fHad = false;
};

// Points HOME and the XDG folders into a fresh temporary folder.
class ScopedUserFolders {
public:
  ScopedUserFolders()
      : fHome("HOME", fDir / "home"),
        fConfig("XDG_CONFIG_HOME", fDir / "config"),
        fData("XDG_DATA_HOME", fDir / "data"),
        fCache("XDG_CACHE_HOME", fDir / "cache"),
        fRuntime("XDG_RUNTIME_DIR", fDir / "run") {}
  const TempDir& Dir() const { return fDir; }
  std::string operator/(const std::string& aName) const { return fDir / aName; }

private:
  TempDir fDir;
  ScopedEnv fHome, fConfig, fData, fCache, fRuntime;
};

}  // namespace vc::testing
