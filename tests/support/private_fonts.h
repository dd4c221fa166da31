#pragma once
// A private font configuration for tests that depend on the installed
// fonts: FONTCONFIG_FILE names a configuration that lists one folder of
// the test's own (and keeps fontconfig's cache in the test's folder), so
// the machine's font list never decides a result. The previous value is
// restored at the end. The program reads the variable whenever it loads a
// configuration of its own (fontdata/fontconfig_files.h); fontconfig's
// process-wide configuration, which Qt draws text with, is loaded before
// the variable changes and stays the machine's.

#include <fontconfig/fontconfig.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_folder.h"

namespace vc::testing {

class TPrivateFonts {
public:
  TPrivateFonts() : fFonts(fRoot.Path() + "/fonts") {
    std::filesystem::create_directories(fFonts);
    FcInit();
    if (const char* old = getenv("FONTCONFIG_FILE")) fOld = old;
    const std::string config = fRoot.Write(
        "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + fFonts + "</dir><cachedir>" + fRoot.Path() +
                          "/cache</cachedir></fontconfig>\n");
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
  }
  ~TPrivateFonts() {
    if (fOld)
      setenv("FONTCONFIG_FILE", fOld->c_str(), 1);
    else
      unsetenv("FONTCONFIG_FILE");
  }
  TPrivateFonts(const TPrivateFonts&) = delete;
  TPrivateFonts& operator=(const TPrivateFonts&) = delete;

  // The listed folder.
  const std::string& Folder() const { return fFonts; }
  // Copies aSource into the folder (as aName, else under its own name);
  // returns the new path.
  std::string Add(const std::string& aSource, const std::string& aName = {}) const {
    const std::string target =
        fFonts + "/" + (aName.empty() ? std::filesystem::path(aSource).filename().string() : aName);
    std::filesystem::copy_file(aSource, target, std::filesystem::copy_options::overwrite_existing);
    Touch();
    return target;
  }
  void Remove(const std::string& aPath) const {
    std::filesystem::remove(aPath);
    Touch();
  }
  // Gives the folder a modification time it never had, so that fontconfig
  // reads it again rather than trusting a cache written within the same
  // second.
  void Touch() const {
    fStamp += std::chrono::seconds(10);
    std::filesystem::last_write_time(fFonts, fStamp);
  }

private:
  TTempFolder fRoot{"vc-fonts"};
  std::string fFonts;
  std::optional<std::string> fOld;
  mutable std::filesystem::file_time_type fStamp = std::filesystem::file_time_type::clock::now();
};

}  // namespace vc::testing
