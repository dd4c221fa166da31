#include "runtime/utils_textconv.h"

#include <gtest/gtest.h>

#include <string>

namespace vc {
namespace {

TEST(AnsiToUtf8, AsciiStaysAndTheCodePageAboveIsEncoded) {
  struct TCase {
    std::string Ansi;
    std::string Utf8;
  };
  const TCase cases[] = {
      {"", ""},
      {"uni0041.sc", "uni0041.sc"},
      {std::string("a\0b\x7F", 4), std::string("a\0b\x7F", 4)},  // NUL and DEL are ASCII too
      {"\x80", "\xE2\x82\xAC"},                                    // the euro sign of the 0x80 row
      {"x\x81y", "x\xC2\x81y"},                                    // unassigned: the C1 control
      {"caf\xE9", "caf\xC3\xA9"},                                  // Latin-1 above 0xA0
      {"\x9F" "A", "\xC5\xB8" "A"},                                // the last of the 0x80 row
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Ansi);
    EXPECT_EQ(AnsiToUtf8(c.Ansi), c.Utf8);
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(c.Ansi)), c.Ansi);
  }
}

}  // namespace
}  // namespace vc
