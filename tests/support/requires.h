#pragma once
// What a test needs from the machine: a Debian font, a tool, a Python
// module, a locale. On a developer's machine a test whose need is missing
// skips; in CI (the environment variable CI set, as `CI=true ./test.sh`
// sets it) it fails and names the Debian package to install, so a package
// missing from scripts/debian-packages.txt cannot make tests pass silently.
//
//   VC_REQUIRE_FILE(kDejaVuSans);                 // a file of a known package
//   VC_REQUIRE(font != nullptr, "fonts-cantarell", "Cantarell Regular");
//   if (!Installed(path)) continue;               // in a loop over fonts
//
// VC_REQUIRE and VC_REQUIRE_FILE return from the (void) function they are
// used in, like GTEST_SKIP; nothing may be streamed into them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vc::testing {

// Whether the tests run for CI: CI is set to anything but "", "0" or "false".
inline bool RunningInCI() {
  const char* ci = std::getenv("CI");
  if (!ci) return false;
  const std::string value = ci;
  return !value.empty() && value != "0" && value != "false";
}

// The Debian package that installs aPath (a font of the system or one of
// the tools the tests run); "" when no package is known for it.
inline std::string DebianPackageOf(const std::string& aPath) {
  struct TRow {
    const char* Prefix;
    const char* Package;
  };
  // The few DejaVu faces of the core package; the others come with -extra.
  static const TRow kRows[] = {
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fonts-dejavu-core"},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "fonts-dejavu-core"},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "fonts-dejavu-core"},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf", "fonts-dejavu-core"},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "fonts-dejavu-core"},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", "fonts-dejavu-core"},
      {"/usr/share/fonts/truetype/dejavu/", "fonts-dejavu-extra"},
      {"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf", "fonts-noto-color-emoji"},
      {"/usr/share/fonts/truetype/noto/", "fonts-noto-core"},
      {"/usr/share/fonts/opentype/noto/", "fonts-noto-cjk"},
      {"/usr/share/fonts/opentype/cantarell/", "fonts-cantarell"},
      {"/usr/share/fonts/truetype/inter-vf/", "fonts-inter-variable"},
      {"/usr/share/fonts/opentype/fonts-hosny-amiri/", "fonts-hosny-amiri"},
      {"/usr/share/fonts/truetype/open-sans/", "fonts-open-sans"},
      {"/usr/share/fonts/truetype/droid/", "fonts-droid-fallback"},
      {"/usr/share/fonts/type1/urw-base35/", "fonts-urw-base35"},
      {"/usr/share/fonts/opentype/urw-base35/", "fonts-urw-base35"},
      {"/usr/bin/python3", "python3"},
      {"/usr/bin/gs", "ghostscript"},
      {"/usr/bin/fontmake", "fontmake"},
      {"/usr/bin/hb-shape", "libharfbuzz-bin"},
      {"/usr/bin/hb-view", "libharfbuzz-bin"},
      {"/usr/bin/ots-sanitize", "opentype-sanitizer"},
      {"/usr/bin/ttfautohint", "ttfautohint"},
      {"/usr/bin/potrace", "potrace"},
      {"/usr/bin/woff2_compress", "woff2"},
      {"/usr/bin/woff2_decompress", "woff2"},
      {"/usr/share/unicode/", "unicode-data"},
  };
  for (const TRow& row : kRows) {
    const std::string prefix = row.Prefix;
    const bool folder = prefix.back() == '/';
    if (folder ? aPath.rfind(prefix, 0) == 0 : aPath == prefix) return row.Package;
  }
  return "";
}

// The text of a missing need: "<what> is missing: install the Debian
// package <package>".
inline std::string MissingText(const std::string& aPackage, const std::string& aWhat) {
  std::string text = aWhat + " is missing";
  if (!aPackage.empty()) text += ": install the Debian package " + aPackage;
  return text;
}

// For loops over optional fonts: whether aPath exists; in CI a missing one
// is also reported as a failure of the running test.
inline bool Installed(const std::string& aPath) {
  if (std::filesystem::exists(aPath)) return true;
  if (RunningInCI()) ADD_FAILURE() << MissingText(DebianPackageOf(aPath), aPath);
  return false;
}

}  // namespace vc::testing

#define VC_REQUIRE(aPresent, aPackage, aWhat)                                      \
  if (aPresent) {                                                                  \
  } else if (::vc::testing::RunningInCI())                                         \
    GTEST_FAIL() << ::vc::testing::MissingText(aPackage, aWhat);                   \
  else                                                                             \
    GTEST_SKIP() << ::vc::testing::MissingText(aPackage, aWhat)

#define VC_REQUIRE_FILE(aPath) \
  VC_REQUIRE(std::filesystem::exists(aPath), ::vc::testing::DebianPackageOf(aPath), std::string(aPath))
