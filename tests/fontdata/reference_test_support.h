/*
 * Gives the tests real reference data and small file helpers. Each loader builds its object from a
 * file on the first call and returns that same object afterwards, so a test program parses each
 * file once. The objects are never freed and so stay valid until the process ends. The block list
 * also needs the character names, and loads them through RealUnicodeNames when its sizes are
 * calculated.
 */
#pragma once
// Shared fixtures of the reference-data tests: the system's Unicode database
// files (Debian package unicode-data), the built-in resource texts, and the
// Python reference script.

#include "oracle_runner.h"
#include <stdlib.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "fontdata/character_mappings.h"
#include "fontdata/glyph_names.h"
#include "fontdata/unicode_blocks.h"
#include "fontdata/unicode_names.h"

namespace vc::testing {

inline std::string SystemUnicodeFile(const std::string& aName) { return "/usr/share/unicode/" + aName; }
inline std::string ResourceFile(const std::string& aName) {
  return std::string(VC_SOURCE_DIR) + "/src/fontdata/resources/" + aName;
}

inline const TUnicodeNames& RealUnicodeNames() {
  // The lambda runs only once, when the static is first initialised, and later calls skip straight
  // to the return.
  static const TUnicodeNames* names = [] {
    auto* n = new TUnicodeNames();
    n->LoadFromFile(SystemUnicodeFile("UnicodeData.txt"));
    return n;
  }();
  return *names;
}

inline const TUnicodeScripts& RealUnicodeScripts() {
  static const TUnicodeScripts* scripts = [] {
    auto* s = new TUnicodeScripts();
    s->LoadFromFile(SystemUnicodeFile("Scripts.txt"));
    return s;
  }();
  return *scripts;
}

// Unlike the other loaders this returns a reference that can be changed, and a change is seen by
// later tests in the same process.
inline TUnicodeBlocks& RealUnicodeBlocks() {
  static TUnicodeBlocks* blocks = [] {
    auto* b = new TUnicodeBlocks();
    b->LoadFromFile(SystemUnicodeFile("Blocks.txt"));
    // The sizes depend on which characters have names, so the blocks must be loaded first and then
    // measured against the names.
    b->CalculateBlockSizes(RealUnicodeNames());
    return b;
  }();
  return *blocks;
}

inline const TGlyphNames& BuiltinAglfn() {
  static const TGlyphNames* list = [] {
    auto* l = new TGlyphNames();
    l->LoadFromFile(ResourceFile("aglfn.txt"));
    return l;
  }();
  return *list;
}

// Runs tests/fontdata/oracle/unicode_reference.py.
inline std::vector<std::string> RunUnicodeOracle(const std::vector<std::string>& aArgs, int& aStatus) {
  return RunPythonOracle("unicode_reference.py", aArgs, aStatus);
}

// Splits "a;b;c" into its fields.
inline std::vector<std::string> Fields(const std::string& aLine) {
  // There is one more field than there are semicolons, and empty fields are kept: "a;;b" gives
  // "a", "" and "b", and an empty line gives one empty field.
  std::vector<std::string> f;
  std::string cur;
  for (char c : aLine) {
    if (c == ';') {
      f.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  f.push_back(cur);
  return f;
}

// A private temporary folder.
inline std::string MakeTempFolder() {
  std::string tmpl = "/tmp/vc_reference_XXXXXX";
  const char* dir = mkdtemp(tmpl.data());
  // An empty string tells the caller that no folder was made.
  return dir ? std::string(dir) : std::string();
}

inline void WriteFile(const std::string& aPath, const std::string& aText) {
  FILE* f = std::fopen(aPath.c_str(), "wb");
  // A file that cannot be opened is skipped without a report, so the folder must exist before the
  // call.
  if (!f) return;
  std::fwrite(aText.data(), 1, aText.size(), f);
  std::fclose(f);
}

}  // namespace vc::testing
