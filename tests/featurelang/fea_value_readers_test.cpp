// The feature-file value readers (tags, integers, integer runs, bit sets),
// driven at the first token of a text through the parser harness: what
// each read, the token the pivot ends on, and the messages.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "runtime/utils_format.h"
#include "support/fea_harness.h"
#include "support/otlfd_fixture.h"

namespace vc {
namespace {

using test::TFEAHarnessParser;

// Turns a function that returns text into a harness reader which also shows where parsing stopped.
// If aRead raises, no text is returned, which is why the failing rows expect an empty result.
template <class F>
test::TFEAReader Reader(F aRead) {
  return [aRead](TFEAHarnessParser& p) {
    // The read needs its own statement: within one "+" expression the pivot could be evaluated
    // before aRead has moved it.
    const std::string text = aRead(p);
    return text + " @" + p.Pivot()->Value();
  };
}

std::string Join(const std::vector<int64_t>& aList) {
  std::string out;
  for (int64_t v : aList) out += (out.empty() ? "" : ",") + std::to_string(v);
  return out;
}

// Built on the first call and kept for the whole run, so the returned reference stays valid. The
// keys are the names used in the rows' Reader field.
const std::map<std::string, test::TFEAReader>& Readers() {
  static const std::map<std::string, test::TFEAReader> readers{
      {"tag", Reader([](TFEAHarnessParser& p) { return p.ParseTagValue(); })},
      {"int", Reader([](TFEAHarnessParser& p) { return std::to_string(p.ParseIntegerValue()); })},
      {"hexdec", Reader([](TFEAHarnessParser& p) { return std::to_string(p.ParseHexOrDecimalValue()); })},
      {"ints10",
       Reader([](TFEAHarnessParser& p) {
         // The -1 already in the list shows that ParseIntegers appends and does not clear what the
         // caller passes.
         std::vector<int64_t> list{-1};
         p.ParseIntegers(list, 10);
         return Join(list);
       })},
      {"ints0",
       Reader([](TFEAHarnessParser& p) {
         std::vector<int64_t> list;
         p.ParseIntegers(list, 0);
         // The brackets make an empty list visible. With a count of 0 nothing is read, and the
         // pivot stays on "7".
         return "[" + Join(list) + "]";
       })},
      {"bits63",
       Reader([](TFEAHarnessParser& p) {
         // The bounds limit the numbers accepted, not the words returned: there are four words of
         // 32 bits, lowest bits first. Thus 31 sets the top bit of w[0] and 32 the bottom bit of
         // w[1].
         const TFEABitWords w = p.ParseBitNumbers(0, 63);
         return SafeFormat("%.8X %.8X %.8X %.8X", {w[0], w[1], w[2], w[3]});
       })},
      {"bits5-127",
       Reader([](TFEAHarnessParser& p) {
         // Bits are not shifted by the lower bound: 5 sets 0x20 in w[0], 64 the bottom bit of w[2]
         // and 127 the top bit of w[3].
         const TFEABitWords w = p.ParseBitNumbers(5, 127);
         return SafeFormat("%.8X %.8X %.8X %.8X", {w[0], w[1], w[2], w[3]});
       })},
  };
  return readers;
}

struct TCase {
  const char* Reader;
  const char* Text;
  const char* Result;   // empty when the reader raised
  const char* Reports;  // errors, warnings, hints in order
};

// Single-value readers leave the pivot on the token they read, while the run readers end on the
// ";". A tag loses its leading backslash and is cut to four characters, but a short one is not
// padded. "0410" reads as decimal 410, not octal, and 0x409 is 4*256 + 9 = 1033.
TEST(FEAValueReaders, TagsIntegersAndBitSets) {
  const std::vector<TCase> cases{
      {"tag", "wght;", "wght @wght", ""},
      {"tag", "\\wdth;", "wdth @\\wdth", ""},
      {"tag", "opszX;", "opsz @opszX", ""},
      {"tag", "ab;", "ab @ab", ""},
      {"int", "1033;", "1033 @1033", ""},
      {"int", "0x10;", "", "[Error] (1: 1): Syntax error: Unexpected \"0x10\"\n"},
      {"int", "12a;", "", "[Error] (1: 1): Syntax error: Unexpected \"12a\"\n"},
      {"hexdec", "0x409;", "1033 @0x409", ""},
      {"hexdec", "0410;", "410 @0410", ""},
      {"hexdec", "0xZ;", "", "[Error] (1: 1): Syntax error: Unexpected \"0xZ\"\n"},
      {"ints10", "2 11 6 3 5 4 2 2 4 2;", "-1,2,11,6,3,5,4,2,2,4,2 @;", ""},
      // Nine numbers before ";": the tenth read meets ";".
      {"ints10", "2 11 6 3 5 4 2 2 4;", "", "[Error] (1: 19): Syntax error: Unexpected \";\"\n"},
      {"ints0", "7;", "[] @7", ""},
      {"bits63", "0 31 32 63;", "80000001 80000001 00000000 00000000 @;", ""},
      {"bits63", ";", "00000000 00000000 00000000 00000000 @;", ""},
      {"bits63", "0 64;", "", "[Error] (1: 3): Syntax error: Bit number out of range: 64\n"},
      {"bits63", "-1;", "", "[Error] (1: 1): Syntax error: Bit number out of range: -1\n"},
      {"bits63", "1 x;", "", "[Error] (1: 3): Syntax error: Unexpected \"x\"\n"},
      {"bits63", "1 2", "", "[Error] (1: 4): Syntax error: Declaration expected but end of file found\n"},
      {"bits5-127", "5 64 127;", "00000020 00000000 00000001 80000000 @;", ""},
      {"bits5-127", "4;", "", "[Error] (1: 1): Syntax error: Bit number out of range: 4\n"},
  };
  test::TOpenedFont font;
  for (const TCase& c : cases) {
    test::TFEARun run = test::RunFEAReader(*font, c.Text, Readers().at(c.Reader));
    const std::string where = std::string(c.Reader) + ": " + c.Text;
    EXPECT_EQ(run.Result, c.Result) << where;
    EXPECT_EQ(run.Reports, c.Reports) << where;
    // The expected status follows from the expected result. This works because Reader adds " @" to
    // whatever was read, so a successful read cannot give an empty result.
    EXPECT_EQ(run.Status, *c.Result ? TCompileStatus::csSucceeded : TCompileStatus::csFailed) << where;
  }
}

}  // namespace
}  // namespace vc
