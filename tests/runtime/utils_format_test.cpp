#include <gtest/gtest.h>

#include "runtime/utils_exceptions.h"

namespace vc {
namespace {

TEST(SafeFormat, FormatsLikeDelphi) {
  struct Case {
    const char* fmt;
    TVarRecs args;
    const char* expected;
  } cases[] = {
      {"%d items", {42}, "42 items"},
      {"%.4d", {-7}, "-0007"},
      {"%5s|%-5s|", {"ab", "cd"}, "   ab|cd   |"},
      {"%.2f", {3.14159}, "3.14"},
      {"%n", {1234567.891}, "1,234,567.89"},
      {"%x", {255}, "FF"},
      {"%u", {-1}, "4294967295"},
      {"%1:s %0:s %s", {"a", "b"}, "b a b"},
      {"%*d", {4, 7}, "   7"},
      {"%e", {1.5}, "1.50000000000000E+000"},
      {"%g", {0.5}, "0.5"},
      {"100%%", {}, "100%"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.fmt, c.args), c.expected) << c.fmt;
}

TEST(SafeFormat, MisfitGivesDiagnosticText) {
  EXPECT_EQ(SafeFormat("%d", {"text"}),
            "Format raised an EConvertError exception for %d Message: Format '%d' invalid or "
            "incompatible with argument");
  EXPECT_EQ(SafeFormat("%s %s", {"one"}),
            "Format raised an EConvertError exception for %s %s Message: No argument for format '%s %s'");
  EXPECT_THROW(Format("%f", {1}), EConvertError);
}

}  // namespace
}  // namespace vc
