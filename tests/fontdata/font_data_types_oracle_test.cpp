// The reference tables against fontTools' glyph order and StandardEncoding
// and Python's Mac Roman codec, with the differences the tables choose.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "fontdata/font_data_types.h"

namespace vc {
namespace {

struct TOracle {
  std::map<int, std::string> glyphs;
  std::map<int, int> standard;
  std::map<int, int> mac;
  int status = -1;
};

TOracle RunEncodingsOracle() {
  TOracle o;
  const std::string cmd = "/usr/bin/python3 '" + std::string(VC_SOURCE_DIR) + "/tests/fontdata/oracle/encodings.py'";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return o;
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  o.status = pclose(p);
  std::istringstream in(out);
  std::string kind;
  int key = 0;
  while (in >> kind >> key) {
    if (kind == "glyph") {
      in >> o.glyphs[key];
    } else {
      int value = 0;
      in >> value;
      (kind == "std" ? o.standard : o.mac)[key] = value;
    }
  }
  return o;
}

TEST(FontDataReferenceTablesOracle, AgreeWithFontToolsAndPython) {
  const TOracle o = RunEncodingsOracle();
  ASSERT_EQ(o.status, 0);
  ASSERT_EQ(o.glyphs.size(), 258u);
  ASSERT_EQ(o.mac.size(), 256u);

  // Glyph names: the table spells three names its own way.
  const std::map<int, std::string> renamed = {{172, "nbspace"}, {210, "Apple"}, {250, "Idot"}};
  for (const auto& [index, name] : o.glyphs) {
    const auto it = renamed.find(index);
    EXPECT_EQ(kMacintoshCharacterSets[static_cast<size_t>(index)].PostScriptName,
              it == renamed.end() ? name : it->second)
        << index;
  }

  // StandardEncoding: periodcentered is the bullet operator here, and the
  // ligatures fi and fl (left out of the AGL) are the presentation forms.
  const std::map<int, int> own = {{180, 0x2219}, {174, 0xFB01}, {175, 0xFB02}};
  for (int code = 0; code < 256; ++code) {
    const auto it = o.standard.find(code);
    const auto mine = own.find(code);
    const int expected = mine != own.end() ? mine->second : it == o.standard.end() ? -1 : it->second;
    EXPECT_EQ(StandardEncodingToUnicode(code), expected) << code;
  }

  // Mac Roman: the table keeps Omega, fraction, currency and
  // periodcentered as the glyph order names them, and Apple has no value.
  const std::map<int, int> differs = {{189, 0x2126}, {218, 0x2215}, {219, 0x00A4}, {225, 0x2219}, {240, -1}};
  for (int code = 32; code < 256; ++code) {
    if (code == 127) continue;  // no Mac Roman glyph in the standard order
    const auto it = differs.find(code);
    EXPECT_EQ(MacRomanToUnicode(code), it == differs.end() ? o.mac.at(code) : it->second) << code;
  }
}

}  // namespace
}  // namespace vc
